// The drawing-object table and its selection channels into the canvas.
#include <gtest/gtest.h>

#include "tests/win/services/service_session.h"

namespace {

using StoreFn = HGDIOBJ(KALVOS_CALL*)(int, HGDIOBJ);
using SelectFn = int(KALVOS_CALL*)(int);

// One store function to test. The name also becomes the suffix of the generated test, so it may
// hold only characters that are valid there.
struct StoreSlot {
    const char* name;
    StoreFn store;
};

}  // namespace

using ServiceObjectTable = ServiceSession;

// Adds the parameter to the ordinary session fixture, so one test body runs once for each store
// function.
class ServiceObjectStore : public ServiceSession, public ::testing::WithParamInterface<StoreSlot> {};

TEST_P(ServiceObjectStore, StoringOverAnOccupiedEntryDeletesTheOldObject)
{
    ASSERT_EQ(host.CreateObjectTable(3), 1);
    HBRUSH first = CreateSolidBrush(RGB(1, 2, 3));
    HBRUSH second = CreateSolidBrush(RGB(4, 5, 6));
    // A store returns the object just stored, not the one it displaced.
    EXPECT_EQ(GetParam().store(1, first), first);
    EXPECT_EQ(GetParam().store(1, second), second);
    // The table owns what it holds: replacing an entry deletes the earlier object, so a caller
    // must not go on using that handle.
    EXPECT_EQ(GetObjectType(first), 0u) << "the replaced object was not deleted";
    EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(host.GetTableObject(1), second);
}

INSTANTIATE_TEST_SUITE_P(ServiceStoreSlots, ServiceObjectStore,
                         ::testing::Values(StoreSlot{"StoreObject1", StoreObject1},
                                           StoreSlot{"StoreObject2", StoreObject2},
                                           StoreSlot{"StoreObject3", StoreObject3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceObjectTable, IndicesOutsideTheTableAreRefused)
{
    ASSERT_EQ(host.CreateObjectTable(2), 1);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    // A table of 2 has the valid indices 0 and 1, so 2 is the first one past the end and -1 the
    // first one below.
    for (int index : {-1, 2, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(host.StoreObject1(index, brush), nullptr);
        EXPECT_EQ(host.GetTableObject(index), nullptr);
        EXPECT_EQ(host.DeleteTableObject(index), 0);
        EXPECT_EQ(host.SelectChannel2(index), 0);
    }
    // A refused store does not take ownership, so the brush is still the test's to delete.
    DeleteObject(brush);
}

TEST_F(ServiceObjectTable, CreatingWithSizeZeroDeletesEverythingAndLeavesNoTable)
{
    ASSERT_EQ(host.CreateObjectTable(2), 1);
    HBRUSH a = CreateSolidBrush(RGB(10, 0, 0));
    HPEN b = CreatePen(PS_SOLID, 1, RGB(0, 10, 0));
    host.StoreObject1(0, a);
    host.StoreObject2(1, b);

    // Size zero returns 0 where a created table returns 1, yet the old objects are deleted all the
    // same. A negative size also gives 0.
    EXPECT_EQ(host.CreateObjectTable(0), 0);
    EXPECT_EQ(host.GetObjectTableSize(), 0);
    EXPECT_EQ(GetObjectType(a), 0u);
    EXPECT_EQ(GetObjectType(b), 0u);
    EXPECT_EQ(host.GetTableObject(0), nullptr);
    EXPECT_EQ(host.CreateObjectTable(-3), 0);
}

TEST_F(ServiceObjectTable, ChannelsSelectedBeforeTheCanvasGoIntoItAndComeBackOut)
{
    CanvasBitmap* first = host.CreateCanvasBitmap(10, 10);
    CanvasBitmap* second = host.CreateCanvasBitmap(10, 10);
    // The canvas's own objects are noted before anything is selected, as these are what must come
    // back when the canvas is left.
    HGDIOBJ firstPen = GetCurrentObject(first->dc, OBJ_PEN);
    HGDIOBJ firstBrush = GetCurrentObject(first->dc, OBJ_BRUSH);
    HGDIOBJ firstFont = GetCurrentObject(first->dc, OBJ_FONT);

    ASSERT_EQ(host.CreateObjectTable(3), 1);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 200, 0));
    HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    // Everything is stored through the same function and then selected through three different
    // channels: the way an object was stored does not tie it to a channel.
    host.StoreObject1(0, pen);
    host.StoreObject1(1, brush);
    host.StoreObject1(2, font);
    // No canvas is current yet, so these calls succeed by remembering the choice. SelectCanvas
    // applies it later.
    EXPECT_EQ(host.SelectChannel1(0), 1);
    EXPECT_EQ(host.SelectChannel2(1), 1);
    EXPECT_EQ(host.SelectChannel3(2), 1);

    host.SelectCanvas(first, 0);
    EXPECT_EQ(GetCurrentObject(first->dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(first->dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(first->dc, OBJ_FONT), font);

    // Changing canvas does two things: the first gets its own pen, brush and font back, and the
    // second receives the channels' objects.
    host.SelectCanvas(second, 0);
    EXPECT_EQ(GetCurrentObject(first->dc, OBJ_PEN), firstPen);
    EXPECT_EQ(GetCurrentObject(first->dc, OBJ_BRUSH), firstBrush);
    EXPECT_EQ(GetCurrentObject(first->dc, OBJ_FONT), firstFont);
    EXPECT_EQ(GetCurrentObject(second->dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(second->dc, OBJ_FONT), font);

    host.SelectCanvas(nullptr, 0);
    // The white stock brush is the default of a new device context, so finding it shows that the
    // second canvas was restored too.
    EXPECT_EQ(GetCurrentObject(second->dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    host.DeleteCanvasBitmap(first);
    host.DeleteCanvasBitmap(second);
}

TEST_F(ServiceObjectTable, DeletingASelectedObjectPutsTheSavedOneBackFirst)
{
    CanvasBitmap* canvas = host.CreateCanvasBitmap(10, 10);
    HGDIOBJ original = GetCurrentObject(canvas->dc, OBJ_PEN);
    ASSERT_EQ(host.CreateObjectTable(1), 1);
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 1, 1));
    host.StoreObject1(0, pen);
    host.SelectChannel1(0);
    host.SelectCanvas(canvas, 0);
    ASSERT_EQ(GetCurrentObject(canvas->dc, OBJ_PEN), pen);

    // The pen is still selected at this point. The canvas must get its original pen back before
    // the deletion, and the two checks that follow look at both halves.
    EXPECT_EQ(host.DeleteTableObject(0), 1);
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(GetCurrentObject(canvas->dc, OBJ_PEN), original);
    EXPECT_EQ(host.GetTableObject(0), nullptr);
    // Deleting clears the entry, so a repeated call finds nothing and returns 0 instead of
    // deleting a stale handle.
    EXPECT_EQ(host.DeleteTableObject(0), 0) << "the entry is empty now";
    host.DeleteCanvasBitmap(canvas);
}

// An object selected after its canvas became current must not stay stuck in
// the canvas: the platform cannot delete a selected object, so it would leak.
TEST_F(ServiceObjectTable, ObjectSelectedIntoTheCurrentCanvasCanStillBeDeleted)
{
    CanvasBitmap* canvas = host.CreateCanvasBitmap(10, 10);
    HGDIOBJ original = GetCurrentObject(canvas->dc, OBJ_PEN);
    host.SelectCanvas(canvas, 0);
    ASSERT_EQ(host.CreateObjectTable(2), 1);
    HPEN first = CreatePen(PS_SOLID, 2, RGB(1, 1, 1));
    HPEN second = CreatePen(PS_SOLID, 3, RGB(2, 2, 2));
    host.StoreObject1(0, first);
    host.StoreObject1(1, second);
    host.SelectChannel1(0);
    // The second selection displaces the first pen, not the original. The object saved for the
    // canvas must remain the original, or deleting entry 1 would put the first pen back.
    host.SelectChannel1(1);
    ASSERT_EQ(GetCurrentObject(canvas->dc, OBJ_PEN), second);

    EXPECT_EQ(host.DeleteTableObject(1), 1);
    EXPECT_EQ(GetObjectType(second), 0u) << "the selected pen was not deleted";
    EXPECT_EQ(GetCurrentObject(canvas->dc, OBJ_PEN), original) << "the canvas gets its own pen back";
    EXPECT_EQ(host.DeleteTableObject(0), 1);
    EXPECT_EQ(GetObjectType(first), 0u);
    host.SelectCanvas(nullptr, 0);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceObjectTable, SelectingAnEmptyEntryPutsTheSavedObjectBack)
{
    CanvasBitmap* canvas = host.CreateCanvasBitmap(10, 10);
    HGDIOBJ original = GetCurrentObject(canvas->dc, OBJ_BRUSH);
    ASSERT_EQ(host.CreateObjectTable(2), 1);
    HBRUSH brush = CreateSolidBrush(RGB(7, 7, 7));
    host.StoreObject1(0, brush);
    host.SelectChannel2(0);
    host.SelectCanvas(canvas, 0);
    ASSERT_EQ(GetCurrentObject(canvas->dc, OBJ_BRUSH), brush);

    // Entry 1 is inside the table but was never filled. Selecting it succeeds with 1, unlike an
    // index outside the table, which gives 0.
    EXPECT_EQ(host.SelectChannel2(1), 1);
    EXPECT_EQ(GetCurrentObject(canvas->dc, OBJ_BRUSH), original);
    host.SelectCanvas(nullptr, 0);
    host.DeleteCanvasBitmap(canvas);
}

TEST_F(ServiceObjectTable, FillsUseTheEntryAsBrush)
{
    CanvasBitmap* canvas = host.CreateCanvasBitmap(12, 8);
    ASSERT_EQ(host.CreateObjectTable(2), 1);
    // The table takes over this brush, so the test keeps no handle to delete. Entry 1 stays empty
    // for the refusal below.
    host.StoreObject1(0, CreateSolidBrush(RGB(255, 0, 0)));
    RECT rect = {1, 1, 4, 3};
    EXPECT_EQ(host.FillCanvasRect(&rect, 0), 0) << "no canvas yet";
    host.SelectCanvas(canvas, 0);
    EXPECT_EQ(host.FillCanvasRect(&rect, 1), 0) << "empty entry";
    EXPECT_NE(host.FillCanvasRect(&rect, 0), 0);
    host.FillCanvasBox(6, 2, 0, 5, 0);  // width 0: nothing
    RECT frame = {6, 0, 12, 8};
    EXPECT_NE(host.FrameCanvasRect(&frame, 0), 0);

    Pixels pixels = ReadCanvas(canvas);
    // Pixels are read with red in bits 16 to 23, whereas RGB(255, 0, 0) as a COLORREF holds red in
    // the lowest byte.
    const std::uint32_t red = 0x00FF0000;
    // Right and bottom are exclusive: {1, 1, 4, 3} covers columns 1 to 3 and rows 1 to 2, so (3,
    // 2) is the last red pixel and (4, 2) is untouched.
    EXPECT_EQ(pixels.At(1, 1), red);
    EXPECT_EQ(pixels.At(3, 2), red);
    EXPECT_EQ(pixels.At(4, 2), 0u);
    EXPECT_EQ(pixels.At(6, 4), red) << "frame's left edge";
    EXPECT_EQ(pixels.At(7, 4), 0u) << "frame's inside";
    // The frame spans columns 6 to 11 and rows 0 to 7 with a border one pixel wide, so (11, 7) is
    // its bottom right corner.
    EXPECT_EQ(pixels.At(11, 7), red);
    host.DeleteCanvasBitmap(canvas);
}
