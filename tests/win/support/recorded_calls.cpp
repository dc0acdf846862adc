/*
 * Builds the call sequences that tests expect and turns a sequence into text for a failure
 * message.
 */
#include "tests/win/support/recorded_calls.h"

RecordedCalls Joined(std::initializer_list<RecordedCalls> parts)
{
    RecordedCalls all;
    for (const RecordedCalls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string DescribeCalls(const RecordedCalls& calls)
{
    // Quotes and a trailing comma give a printed log the form of the lists below; an empty log
    // gives an empty string.
    std::string all;
    for (const std::string& call : calls)
        all += "  \"" + call + "\",\n";
    return all;
}

RecordedCalls FixtureLoadCalls()
{
    return {
        "call: DllMain",
        "status: A DLL is loaded.",
        "status: The Load handler is called.",
        "call: KalvosH_Load",
        "numbered reply: d0: ready",
        "input: 1",
        "session: 1",
    };
}

RecordedCalls FixtureUnloadCalls()
{
    // The handler runs before DllMain, the reverse of loading, and the front end's resets follow
    // both.
    return {
        "status: The Unload handler is called.",
        "call: KalvosH_Unload",
        "call: DllMain",
        "unlock",
        "refresh: all",
        "console cleared",
        "input: 0",
        "session: 0",
        "title: 0",
    };
}
