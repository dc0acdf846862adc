/*
 * A timer on the constructing thread polls for visible dialogs of class #32770 and answers the
 * first it finds. The timer callback gets no object and reaches the instance through
 * activeAnswerer, so one instance at a time can be live. It must be built on the thread that will
 * show the boxes, because both the timer and the window search belong to that thread.
 */
#include "tests/win/support/box_answerer.h"

#include <cstring>

static BoxAnswerer* activeAnswerer;

constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kExplorerFileNameBox = 0x47C;
constexpr int kOldStyleFileNameBox = 0x480;
constexpr UINT kPollMs = 25;

BoxAnswerer::BoxAnswerer(std::vector<int> answerList, std::string typedName)
    : answers(answerList.begin(), answerList.end()), fileName(std::move(typedName))
{
    activeAnswerer = this;
    timer = SetTimer(nullptr, 0, kPollMs, Poll);
}

BoxAnswerer::~BoxAnswerer()
{
    KillTimer(nullptr, timer);
    activeAnswerer = nullptr;
}

void CALLBACK BoxAnswerer::Poll(HWND, UINT, UINT_PTR, DWORD)
{
    if (activeAnswerer != nullptr)
        EnumThreadWindows(GetCurrentThreadId(), Visit, 0);
}

BOOL CALLBACK BoxAnswerer::Visit(HWND window, LPARAM)
{
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    // The button press is only posted, so the box answered last may still be visible at the next
    // tick and must not use up a second answer.
    if (strcmp(className, "#32770") != 0 || !IsWindowVisible(window) || window == activeAnswerer->lastAnswered)
        return TRUE;
    activeAnswerer->Answer(window);
    return FALSE;
}

void BoxAnswerer::Answer(HWND box)
{
    char caption[512] = "";
    char text[1024] = "";
    GetWindowTextA(box, caption, sizeof caption);
    GetDlgItemTextA(box, kMessageBoxTextId, text, sizeof text);
    int answer = IDCANCEL;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    seen.push_back({caption, text, answer});
    // SetDlgItemTextA fails when the dialog has no control with that id, which selects the other
    // one.
    if (!fileName.empty() && !SetDlgItemTextA(box, kExplorerFileNameBox, fileName.c_str()))
        SetDlgItemTextA(box, kOldStyleFileNameBox, fileName.c_str());
    lastAnswered = box;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
}

std::string DescribeBoxes(const std::vector<SeenBox>& boxes)
{
    std::string list;
    for (const SeenBox& box : boxes)
        list += "[" + box.caption + ": " + box.text + " -> " + std::to_string(box.answer) + "] ";
    return list;
}
