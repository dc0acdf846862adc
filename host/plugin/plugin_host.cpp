#include "host/plugin/plugin_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/base/front_end.h"
#include "host/base/resource_text.h"
#include "host/plugin/command_words.h"
#include "host/plugin/number_text.h"
#include "host/resources/resource.h"
#include "host/services/pause_box.h"
#include "host/services/service_tables.h"

static HMODULE pluginModule;
static KalvosH_CommandProc commandEntry;
static int commandNumber;
static const char* lastReply;
static PluginBlock pluginBlock;

static int runDepth;

PluginRun::PluginRun() { ++runDepth; }

PluginRun::~PluginRun()
{
    if (--runDepth == 0)
        CurrentFrontEnd().runEnded();
}

bool IsPluginRunning() { return runDepth > 0; }

bool IsPluginLoaded() { return pluginModule != nullptr; }

int CommandNumber() { return commandNumber; }

const char* LastReply() { return lastReply; }

const char* PluginTitle() { return pluginBlock.title; }

HMODULE PluginModule() { return pluginModule; }

PluginBlock* CurrentPluginBlock() { return &pluginBlock; }

void ForgetPlugin()
{
    if (pluginModule != nullptr)
        FreeLibrary(pluginModule);
    pluginModule = nullptr;
    commandEntry = nullptr;
}

template <typename Entry> static Entry FindEntry(const char* name)
{
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(pluginModule, name)));
}

static void ShowStatus(UINT textId) { ShowStatusResText(textId); }

// The input box follows the plug-in, and so does the record of typed lines.
static void StartOrEndSession(int loaded)
{
    CurrentFrontEnd().enableInput(loaded);
    CurrentFrontEnd().pluginSession(loaded);
}

// The current generation gets KalvosH_Load alone; the older one the graphics
// group and KalvosH_Start, each when present.
static void CallLoadEntries(int reserved)
{
    if (auto load = FindEntry<KalvosH_LoadProc>("KalvosH_Load")) {
        ShowStatus(IDS_LOAD_CALLED);
        ShowReply(load(reserved, &pluginBlock, &hostServiceTable));
        return;
    }
    if (auto group = FindEntry<KalvosH_FunctionGroup_GraphicsProc>("KalvosH_FunctionGroup_Graphics")) {
        ShowStatus(IDS_GROUP_RAN);
        group(&graphicsFunctionGroup);
    }
    if (auto start = FindEntry<KalvosH_StartProc>("KalvosH_Start")) {
        ShowStatus(IDS_LOAD_CALLED);
        ShowReply(start(reserved, &pluginBlock));
    }
}

int LoadPlugin(const char* path, int reserved)
{
    PluginRun run;
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr)
        return 0;
    ShowStatus(IDS_DLL_LOADED);
    pluginModule = module;
    commandEntry = nullptr;
    commandNumber = 0;
    CallLoadEntries(reserved);
    StartOrEndSession(1);
    return 1;
}

// True when the plug-in agrees to go; its refusal stays in the status bar.
static bool AskPluginToUnload()
{
    if (auto unload = FindEntry<KalvosH_UnloadProc>("KalvosH_Unload")) {
        ShowStatus(IDS_UNLOAD_CALLED);
        const char* reply = unload();
        if (reply == nullptr)
            return true;
        ShowReply(reply);
        return false;
    }
    if (auto end = FindEntry<KalvosH_EndProc>("KalvosH_End")) {
        ShowStatus(IDS_UNLOAD_CALLED);
        return end() != 0;
    }
    return true;
}

int UnloadPlugin()
{
    PluginRun run;
    if (!IsPluginLoaded())
        return 1;
    if (!AskPluginToUnload())
        return 0;
    if (!FreeLibrary(pluginModule) && ShowResBox(IDS_WARNING_CAPTION, IDS_UNLOAD_FAILED, MB_YESNO) != IDNO)
        return 0;
    ResetServices();
    pluginBlock.title = nullptr;
    StartOrEndSession(0);
    CurrentFrontEnd().updateTitle(0, nullptr, 0);
    pluginModule = nullptr;
    commandEntry = nullptr;
    return 1;
}

constexpr int kShortLineWords = 32;

int SendCommand(char* line)
{
    PluginRun run;
    if (commandEntry == nullptr) {
        commandEntry = FindEntry<KalvosH_CommandProc>("KalvosH_Command");
        if (commandEntry == nullptr)
            return 0;
        commandNumber = 1;
    }
    int count = CountCommandWords(line);
    if (count == 0)
        return 0;
    // Short lines, nearly all of them, need no allocation. Without its word
    // array the line is not sent.
    char* shortLineWords[kShortLineWords];
    char** words = count <= kShortLineWords ? shortLineWords : static_cast<char**>(malloc(count * sizeof(char*)));
    if (words == nullptr)
        return 0;
    SplitCommandWords(line, words);
    ShowCommandStatus();
    const char* reply = commandEntry(count, words);
    lastReply = reply;
    ShowReply(reply);
    if (words != shortLineWords)
        free(words);
    ++commandNumber;
    const int goOn = AskPauseBox(reply);
    CurrentFrontEnd().commandEnded();
    return goOn;
}

void ShowReply(const char* reply)
{
    if (reply == nullptr)
        return;
    char prefix[32];
    int prefixLength = FormatNumberText(prefix, sizeof prefix, "d%d: ", commandNumber);
    size_t size = prefixLength + strlen(reply) + 1;
    // Only a long reply needs a block of its own.
    char shortText[2 * kTextSize];
    char* text = size <= sizeof shortText ? shortText : static_cast<char*>(malloc(size));
    if (text == nullptr)
        return;
    memcpy(text, prefix, prefixLength);
    memcpy(text + prefixLength, reply, size - prefixLength);
    CurrentFrontEnd().showReply(text);
    if (text != shortText)
        free(text);
}

void ShowCommandStatus()
{
    // Read once: a script shows it at every line.
    static char format[kTextSize];
    static bool formatRead;
    if (!formatRead)
        formatRead = LoadResText(AppInstance(), IDS_COMMAND_CALLED, format, kTextSize) != nullptr;
    char text[kTextSize + 16];
    FormatNumberText(text, sizeof text, format, commandNumber);
    ShowStatusText(text);
}
