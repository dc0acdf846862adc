// notes: a Kalvos plug-in in C++ to start from, with the standard library.
//   note TEXT...   keeps a note
//   notes          lists the notes in the console and replies with their number
//   forget         forgets them all
// Entry points have C linkage and KALVOS_CALL (kalvos_plugin.h does both);
// no exception may leave one, so each catches what the library can throw.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kalvos_plugin.h"

namespace {

struct Session {
    HostServiceTable* host = nullptr;
    std::vector<std::string> notes;
    // A reply must outlive the call: it lives here until the next one.
    std::string reply;
};

std::unique_ptr<Session> session;

const char* Command(Session& s, int count, char** words)
{
    const std::string command = words[0];
    if (command == "note" && count > 1) {
        std::string text = words[1];
        for (int i = 2; i < count; ++i)
            text += std::string(" ") + words[i];
        s.notes.push_back(text);
        return nullptr;
    }
    if (command == "notes" && count == 1) {
        s.host->WriteConsoleText(KALVOS_CONSOLE_REPLACE, "Notes:");
        for (const std::string& note : s.notes)
            s.host->WriteConsoleText(KALVOS_CONSOLE_APPEND, ("- " + note).c_str());
        s.reply = std::to_string(s.notes.size()) + (s.notes.size() == 1 ? " note" : " notes");
        return s.reply.c_str();
    }
    if (command == "forget" && count == 1) {
        s.notes.clear();
        return "Forgotten.";
    }
    return "Unknown command: try note TEXT, notes or forget";
}

}  // namespace

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Load(int reserved, PluginBlock* block, HostServiceTable* services)
{
    (void)reserved;
    try {
        session = std::make_unique<Session>();
    } catch (const std::bad_alloc&) {
        return "notes.dll: no memory for its notes";
    }
    session->host = services;
    block->title = "Notes";
    services->ShowCanvasOrConsole(0);
    services->WriteConsoleText(KALVOS_CONSOLE_REPLACE, "notes.dll is loaded. Type: note TEXT");
    return nullptr;
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (count < 1)
        return nullptr;
    try {
        return Command(*session, count, words);
    } catch (const std::exception&) {
        return "notes: out of memory";
    }
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Unload(void)
{
    session.reset();
    return nullptr; // null agrees to be unloaded
}
