// The two tables as plug-ins see them, and the reset at unload.
#include <gtest/gtest.h>

#include <string>

#include "host/resources/resource.h"
#include "tests/win/services/service_session.h"

using ServiceTables = ServiceSession;

// Reads each table as a bare array of pointers, so one loop can reach every slot without naming
// it. This holds only while every member is a single pointer, and the bounds 54 and 13 must follow
// the tables' slot counts.
TEST_F(ServiceTables, EverySlotOfBothTablesHoldsAFunction)
{
    auto* slots = reinterpret_cast<void* const*>(&hostServiceTable);
    for (int slot = 0; slot < 54; ++slot)
        EXPECT_NE(slots[slot], nullptr) << "slot " << slot;
    auto* groupSlots = reinterpret_cast<void* const*>(&graphicsFunctionGroup);
    for (int slot = 0; slot < 13; ++slot)
        EXPECT_NE(groupSlots[slot], nullptr) << "group slot " << slot;
}

TEST_F(ServiceTables, BothTablesGiveTheOutputWindow)
{
    HWND output = hostServiceTable.GetOutputWindow();
    EXPECT_EQ(output, GetDlgItem(mainWindow, IDC_OUTPUT));
    // GetDlgItem gives null for a missing control, and two nulls would pass the comparison above.
    EXPECT_NE(output, nullptr);
    EXPECT_EQ(graphicsFunctionGroup.GetOutputWindow(), output);
}

TEST_F(ServiceTables, UnloadReturnsEveryServiceToItsStartState)
{
    LoadFixturePlugin();
    CanvasBitmap* left = host.CreateCanvasBitmap(30, 20);
    CanvasBitmap* right = host.CreateCanvasBitmap(30, 20);
    ASSERT_EQ(host.CreateObjectTable(2), 1);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(3, 3, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 4, 4));
    // The table takes over the pen and brush: unloading deletes them, so the test never calls
    // DeleteObject.
    host.StoreObject1(0, pen);
    host.StoreObject1(1, brush);
    // Chosen before the canvas is selected, so the pen goes into the left canvas's DC, while the
    // brush stays in the table alone.
    host.SelectChannel1(0);
    host.SelectCanvas(left, 0);
    host.SelectRightEyeCanvas(right);
    host.SetAnaglyphColors(0x00123456, 0x00654321);
    host.SetPauseBox("m", "c", "t");
    ASSERT_NE(host.SetOutputSize(250, 180), 0);
    host.WriteConsoleText(1, "left behind");
    PumpMessages();
    // The console must hold text first, or the empty check after the unload would prove nothing.
    ASSERT_NE(ControlText(IDC_CONSOLE), "");

    ASSERT_EQ(UnloadPlugin(), 1);

    EXPECT_EQ(host.GetCanvas(), nullptr);
    EXPECT_EQ(host.GetRightEyeCanvas(), nullptr);
    EXPECT_EQ(host.IsPauseBoxSet(), 0);
    // COLORREF keeps red in the low byte: 0x000000FF is red, 0x00FFFF00 is cyan.
    EXPECT_EQ(host.GetLeftEyeColor(), 0x000000FFu);
    EXPECT_EQ(host.GetRightEyeColor(), 0x00FFFF00u);
    EXPECT_EQ(host.GetObjectTableSize(), 0);
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(IsOutputSizeLocked(), 0);
    EXPECT_EQ(MinTrackSize().width, InitialMinTrackSize().width);
    EXPECT_EQ(MinTrackSize().height, InitialMinTrackSize().height);
    EXPECT_EQ(ControlText(IDC_CONSOLE), "");
    RECT update = {};
    // Must come before any message pumping, since painting would empty the update region.
    EXPECT_TRUE(GetUpdateRect(host.GetOutputWindow(), &update, FALSE)) << "output not marked";
    for (const SelectionChannel& channel : selectionChannels) {
        EXPECT_EQ(channel.current, nullptr);
        EXPECT_EQ(channel.saved, nullptr);
    }
    // The plug-in's canvases are forgotten, not released; the pen went with
    // the table once the canvas that held it was forgotten.
    EXPECT_EQ(GetObjectType(left->dc), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetObjectType(right->bitmap), static_cast<DWORD>(OBJ_BITMAP));
    host.DeleteCanvasBitmap(left);
    host.DeleteCanvasBitmap(right);
    EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST_F(ServiceTables, UnloadKeepsWhichControlIsVisible)
{
    LoadFixturePlugin();
    // 0 shows the console and hides the output area; unlike the state above, this choice outlives
    // the plug-in.
    host.ShowCanvasOrConsole(0);
    ASSERT_EQ(UnloadPlugin(), 1);
    EXPECT_FALSE(IsWindowVisible(host.GetOutputWindow()));
    EXPECT_TRUE(IsWindowVisible(host.GetConsoleControl()));
}
