/*
 * Exercises the queue that keeps menu commands, typed lines and dropped paths to be carried out
 * later. Hold fills a queue from a short list of requests, and CarriedOut empties it record by
 * record into one line of text, so a row can compare order and content at once. The remaining
 * tests cover what is left after a fault and which commands qualify for holding.
 */
#include "host/shell/held_work.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/resources/resource.h"

namespace {

// One request as it reaches the queue: a menu command, or 'L' a typed line
// and 'D' a dropped path with their text.
struct Request {
    char kind;  // 'C' command, 'L' line, 'D' drop
    int commandId;
    const char* text;
};

Request Command(int commandId) { return {'C', commandId, ""}; }
Request Line(const char* text) { return {'L', 0, text}; }
Request Drop(const char* path) { return {'D', 0, path}; }

HeldQueue Hold(const std::vector<Request>& requests)
{
    HeldQueue queue;
    for (const Request& request : requests) {
        if (request.kind == 'C')
            AddHeldCommand(&queue, request.commandId);
        else
            AddHeldText(&queue, request.kind == 'L' ? HeldKind::typedLine : HeldKind::droppedPath, request.text);
    }
    return queue;
}

// The queue as it is carried out, oldest first, taken one record at a time.
std::string CarriedOut(HeldQueue queue)
{
    // The queue came in by value, so emptying it here leaves the caller's copy as it was.
    std::string done;
    HeldWork work;
    while (TakeFirstHeld(&queue, &work)) {
        if (!done.empty())
            done += ' ';
        switch (work.kind) {
        case HeldKind::command:
            // Commands without a word here show their number, so a recent-file entry can be told
            // from its neighbours.
            done += work.commandId == IDM_RELOAD   ? "Reload"
                    : work.commandId == IDM_UNLOAD ? "Unload"
                    : work.commandId == IDM_LOAD   ? "Load"
                                                   : "command " + std::to_string(work.commandId);
            break;
        case HeldKind::typedLine:
            done += "line[" + work.text + "]";
            break;
        case HeldKind::droppedPath:
            done += "drop[" + work.text + "]";
            break;
        // IDM_EXIT goes in as a command id but comes out as this kind of its own, and not as a
        // command.
        case HeldKind::close:
            done += "close";
            break;
        }
    }
    EXPECT_TRUE(queue.empty());
    return done;
}

struct QueueCase {
    const char* name;
    std::vector<Request> requests;
    const char* carriedOut;
};

TEST(HeldWork, RecordsAreCarriedOutInTheirOrderByTheQueuesRules)
{
    // A Reload is added only if none is waiting, and the earlier one keeps its place. A close
    // request removes the Reloads already held but no other work: Reload, line x, Exit leaves the
    // line and then the close. It does not bar a Reload that arrives afterwards. Loads are not
    // merged.
    const QueueCase cases[] = {
        {"nothing held", {}, ""},
        {"every kind in its order",
         {Line("a b"), Command(IDM_UNLOAD), Drop("C:\\x.kvs"), Command(IDM_RECENT_FIRST + 2)},
         "line[a b] Unload drop[C:\\x.kvs] command 3122"},
        {"a second Reload is the first one", {Command(IDM_RELOAD), Command(IDM_RELOAD)}, "Reload"},
        {"also with other work between",
         {Command(IDM_RELOAD), Line("x"), Command(IDM_UNLOAD), Command(IDM_RELOAD)},
         "Reload line[x] Unload"},
        {"two Loads are two dialogs", {Command(IDM_LOAD), Command(IDM_LOAD)}, "Load Load"},
        {"a close request goes before the Reloads",
         {Command(IDM_RELOAD), Line("x"), Command(IDM_EXIT)},
         "line[x] close"},
        {"a Reload after the close request stays behind it", {Command(IDM_EXIT), Command(IDM_RELOAD)}, "close Reload"},
        {"an empty line is a line", {Line("")}, "line[]"},
    };
    for (const QueueCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CarriedOut(Hold(row.requests)), row.carriedOut);
    }
}

// Close requests are not merged either, so both come through while the lines, drops and other
// commands go.
TEST(HeldWork, AfterAFaultOnlyCloseRequestsStay)
{
    HeldQueue queue =
        Hold({Command(IDM_RELOAD), Line("x"), Command(IDM_EXIT), Drop("p"), Command(IDM_LOAD), Command(IDM_EXIT)});
    KeepOnlyCloseRequests(&queue);
    EXPECT_EQ(CarriedOut(queue), "close close");
}

// The recent-file ids are a range with both ends included; the id just past its end and the
// separator are outside it.
TEST(HeldWork, OnlyCommandsThatUnloadOrOpenAreHeld)
{
    const struct {
        int commandId;
        bool held;
    } cases[] = {
        {IDM_LOAD, true},         {IDM_RELOAD, true},      {IDM_UNLOAD, true},           {IDM_EXIT, true},
        {IDM_RECENT_FIRST, true}, {IDM_RECENT_LAST, true}, {IDM_RECENT_LAST + 1, false}, {IDM_RECENT_SEPARATOR, false},
        {IDM_EDIT, false},        {IDM_ABOUT, false},      {IDC_ENTER, false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(UnloadsOrOpens(row.commandId), row.held) << "command " << row.commandId;
}

}  // namespace
