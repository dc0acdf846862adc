#include "tests/win/support/box_answerer.h"

#include <cstring>

static BoxAnswerer* activeAnswerer;

// The text control of a message box.
constexpr int kMessageBoxTextId = 0xFFFF;

BoxAnswerer::BoxAnswerer(std::vector<int> answerList) : answers(answerList.begin(), answerList.end())
{
    activeAnswerer = this;
    hook = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

BoxAnswerer::~BoxAnswerer()
{
    UnhookWindowsHookEx(hook);
    activeAnswerer = nullptr;
}

static bool IsDialogBox(HWND window)
{
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    return strcmp(className, "#32770") == 0;
}

LRESULT CALLBACK BoxAnswerer::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    BoxAnswerer* self = activeAnswerer;
    if (code == HCBT_ACTIVATE && self != nullptr) {
        HWND box = reinterpret_cast<HWND>(wParam);
        if (IsDialogBox(box)) {
            char caption[512] = "";
            char text[1024] = "";
            GetWindowTextA(box, caption, sizeof caption);
            GetDlgItemTextA(box, kMessageBoxTextId, text, sizeof text);
            int answer = IDCANCEL;
            if (!self->answers.empty()) {
                answer = self->answers.front();
                self->answers.pop_front();
            }
            self->seen.push_back({caption, text, answer});
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        }
    }
    return CallNextHookEx(self != nullptr ? self->hook : nullptr, code, wParam, lParam);
}
