// oldtext: a plug-in of the older interface. It prints every line the user
// types into a scrolling text area on a memory surface that the output area
// shows, with its own background brush and font.
#include "sdk/kalvos_plugin.h"

#include <cstring>

namespace {

GraphicsFunctionGroup* graphics = nullptr;

// The records belong to the plug-in; the host fills them. The text area
// begins with its surface, which the output area shows while registered.
TextArea area;
BrushSpec background = {nullptr, RGB(16, 40, 64)};
FontSpec font;

constexpr int kMargin = 8;
constexpr int kConsoleId = 22;

// The older interface has no call that shows the output area, so the
// plug-in brings it to the front itself: a plug-in before may have left
// the host's text console there.
void ShowOutputArea(HWND output)
{
    ShowWindow(GetDlgItem(GetParent(output), kConsoleId), SW_HIDE);
    ShowWindow(output, SW_SHOW);
}

void SetUpFont()
{
    std::memset(&font, 0, sizeof font);
    font.height = -16;
    font.weight = FW_NORMAL;
    std::strcpy(font.faceName, "Courier New");
    graphics->MakeFont(&font);
}

void SetUpArea()
{
    HWND output = graphics->GetOutputWindow();
    RECT client;
    GetClientRect(output, &client);
    area.surface.window = output;
    area.surface.width = client.right;
    area.surface.height = client.bottom;
    graphics->CreateSurface(&area.surface);
    graphics->MakeBrush(&background);
    graphics->ClearSurface(&area.surface, background.brush);
    SelectObject(area.surface.dc, font.font);
    SetTextColor(area.surface.dc, RGB(255, 220, 120));
    SetBkMode(area.surface.dc, TRANSPARENT);
    area.background = &background;
    area.line = RECT{kMargin, kMargin, client.right - kMargin, kMargin};
    area.format = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS;
    graphics->ShowSurface(&area.surface);
    ShowOutputArea(output);
}

}  // namespace

KALVOS_EXPORT void KALVOS_CALL KalvosH_FunctionGroup_Graphics(GraphicsFunctionGroup* group) { graphics = group; }

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Start(int reserved, PluginBlock* block)
{
    block->title = "Old Text";
    SetUpFont();
    SetUpArea();
    return "Type a line: it is printed in the output area. Type help for more.";
}

KALVOS_EXPORT const char* KALVOS_CALL KalvosH_Command(int count, char** words)
{
    if (count == 1 && std::strcmp(words[0], "help") == 0)
        return "Every line typed is printed in the output area; the area scrolls up when it is full.";
    // The host split the line at its spaces; one space between words rebuilds it.
    char line[KALVOS_TEXT_SIZE] = "";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            strncat(line, " ", sizeof line - std::strlen(line) - 1);
        strncat(line, words[i], sizeof line - std::strlen(line) - 1);
    }
    graphics->DrawTextLine(&area, line);
    return nullptr;
}

KALVOS_EXPORT int KALVOS_CALL KalvosH_End(void)
{
    graphics->HideSurface();
    graphics->DestroySurface(&area.surface);
    graphics->DeleteHandle(reinterpret_cast<HandleRecord*>(&background));
    graphics->DeleteHandle(reinterpret_cast<HandleRecord*>(&font));
    return 1;
}
