#include "host/services/object_table.h"

#include <cstdint>
#include <cstdlib>

#include "host/base/front_end.h"
#include "host/services/canvas.h"
#include "host/services/output_area.h"

ObjectTable objectTable = {};

namespace {

bool InRange(int index) { return index >= 0 && index < objectTable.size; }

// The brush of a fill: an existing entry, with a canvas to fill in.
HBRUSH FillBrush(int index)
{
    if (currentCanvas == nullptr || !InRange(index))
        return nullptr;
    return static_cast<HBRUSH>(objectTable.entries[index]);
}

// Deletes the object of an entry; a channel that has it selected first gets
// its saved object back into the canvas. The entry itself is left as it is.
bool DeleteEntryObject(int index)
{
    HGDIOBJ object = objectTable.entries[index];
    if (object == nullptr)
        return false;
    SelectionChannel* holder = nullptr;
    for (SelectionChannel& channel : selectionChannels) {
        if (channel.current == object)
            holder = &channel;
    }
    if (holder != nullptr) {
        if (currentCanvas != nullptr && holder->saved != nullptr) {
            SelectObject(currentCanvas->dc, holder->saved);
        }
        holder->current = nullptr;
    }
    return DeleteObject(object) != 0;
}

HGDIOBJ StoreObject(int index, HGDIOBJ object)
{
    if (!InRange(index))
        return nullptr;
    DeleteEntryObject(index);
    objectTable.entries[index] = object;
    return object;
}

int SelectChannel(SelectionChannel& channel, int index)
{
    if (!InRange(index))
        return 0;
    channel.current = objectTable.entries[index];
    if (currentCanvas != nullptr) {
        if (channel.current != nullptr) {
            // Keep what the first selection displaces, so the canvas can be
            // given it back: a table object left selected could never be deleted.
            HGDIOBJ displaced = SelectObject(currentCanvas->dc, channel.current);
            if (channel.saved == nullptr)
                channel.saved = displaced;
        } else if (channel.saved != nullptr) {
            SelectObject(currentCanvas->dc, channel.saved);
        }
    }
    return 1;
}

}  // namespace

int KALVOS_CALL CreateObjectTable(int size)
{
    if (objectTable.entries != nullptr) {
        for (int index = 0; index < objectTable.size; ++index)
            DeleteEntryObject(index);
        std::free(objectTable.entries);
        objectTable = ObjectTable{};
    }
    if (size <= 0)
        return 0;
    // A size whose bytes exceed the largest object is no table, not an
    // exception through the plug-in's stack.
    if (static_cast<std::uint64_t>(size) * sizeof(HGDIOBJ) > PTRDIFF_MAX)
        return 0;
    objectTable.entries = static_cast<HGDIOBJ*>(std::calloc(size, sizeof(HGDIOBJ)));
    if (objectTable.entries == nullptr)
        return 0;
    objectTable.size = size;
    return 1;
}

int KALVOS_CALL GetObjectTableSize() { return objectTable.size; }

HGDIOBJ KALVOS_CALL GetTableObject(int index) { return InRange(index) ? objectTable.entries[index] : nullptr; }

int KALVOS_CALL DeleteTableObject(int index)
{
    if (!InRange(index) || !DeleteEntryObject(index))
        return 0;
    objectTable.entries[index] = nullptr;
    return 1;
}

HGDIOBJ KALVOS_CALL StoreObject1(int index, HGDIOBJ object) { return StoreObject(index, object); }
HGDIOBJ KALVOS_CALL StoreObject2(int index, HGDIOBJ object) { return StoreObject(index, object); }
HGDIOBJ KALVOS_CALL StoreObject3(int index, HGDIOBJ object) { return StoreObject(index, object); }

int KALVOS_CALL SelectChannel1(int index) { return SelectChannel(selectionChannels[0], index); }
int KALVOS_CALL SelectChannel2(int index) { return SelectChannel(selectionChannels[1], index); }
int KALVOS_CALL SelectChannel3(int index) { return SelectChannel(selectionChannels[2], index); }

int KALVOS_CALL FillCanvasRect(const RECT* rect, int index)
{
    HBRUSH brush = FillBrush(index);
    if (brush == nullptr || rect == nullptr)
        return 0;
    return FillRect(currentCanvas->dc, rect, brush);
}

int KALVOS_CALL FrameCanvasRect(const RECT* rect, int index)
{
    HBRUSH brush = FillBrush(index);
    if (brush == nullptr || rect == nullptr)
        return 0;
    return FrameRect(currentCanvas->dc, rect, brush);
}

int KALVOS_CALL FillCanvasBox(int x, int y, int width, int height, int index)
{
    RECT box = {x, y, x + width, y + height};
    return FillCanvasRect(&box, index);
}

int KALVOS_CALL RefreshCanvasRect(const RECT* rect, int index)
{
    RECT local;
    const RECT* area = GetCanvasRect(&local, rect);
    if (area == nullptr)
        return 0;
    FillCanvasRect(area, index);
    // Canvas pixels are output-area pixels, so the rectangle needs no conversion.
    return FrontEndRefreshOutput(area);
}
