#include "host/shell/held_work.h"

#include <algorithm>

#include "host/resources/resource.h"

bool UnloadsOrOpens(int commandId)
{
    switch (commandId) {
    case IDM_LOAD:
    case IDM_RELOAD:
    case IDM_UNLOAD:
    case IDM_EXIT:
        return true;
    }
    return commandId >= IDM_RECENT_FIRST && commandId <= IDM_RECENT_LAST;
}

static bool IsReload(const HeldWork& work) { return work.kind == HeldKind::command && work.commandId == IDM_RELOAD; }

void AddHeldCommand(HeldQueue* queue, int commandId)
{
    if (commandId == IDM_RELOAD && std::any_of(queue->begin(), queue->end(), IsReload))
        return;
    if (commandId == IDM_EXIT) {
        std::erase_if(*queue, IsReload);
        queue->push_back({HeldKind::close, 0, {}});
        return;
    }
    queue->push_back({HeldKind::command, commandId, {}});
}

void AddHeldText(HeldQueue* queue, HeldKind kind, const char* text) { queue->push_back({kind, 0, text}); }

bool TakeFirstHeld(HeldQueue* queue, HeldWork* work)
{
    if (queue->empty())
        return false;
    *work = std::move(queue->front());
    queue->erase(queue->begin());
    return true;
}

void KeepOnlyCloseRequests(HeldQueue* queue)
{
    std::erase_if(*queue, [](const HeldWork& work) { return work.kind != HeldKind::close; });
}
