// Works the host's modal dialogs as a user would. A thread timer, which also
// runs inside a dialog's own message loop, waits for the window each step is
// meant for to be visible and enabled (so not behind a box or file dialog it
// opened), then runs the step on it: set a control, read one, press a button.
// When a step's window has not come within giveUpMs, the driver
// gives up: it cancels every dialog and box of the thread, now and as they
// come, so the command that opened them returns and the test can fail.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

inline constexpr DWORD kDialogStepGiveUpMs = 30000;

struct DialogStep {
    const char* className;  // "IconDialog": the host's dialogs; "#32770": file dialogs and boxes
    std::function<void(HWND dialog)> act;
};

class DialogDriver {
public:
    explicit DialogDriver(std::vector<DialogStep> steps, DWORD giveUpMs = kDialogStepGiveUpMs);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    std::size_t StepsDone() const { return done; }
    // Whether the window of step StepsDone() never came and all was cancelled.
    bool GaveUp() const { return gaveUp; }

private:
    static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK Visit(HWND window, LPARAM);
    static BOOL CALLBACK Cancel(HWND window, LPARAM);

    UINT_PTR timer;
    std::vector<DialogStep> steps;
    std::size_t done = 0;
    DWORD giveUpMs;
    DWORD lastStepTime;
    bool gaveUp = false;
};

// What a user's click on a dialog's button sends.
void ClickButton(HWND dialog, int buttonId);
// Escape and the close box, as the dialog manager delivers them.
void PressEscape(HWND dialog);
void ClickCloseBox(HWND dialog);

std::string DialogItemText(HWND dialog, int controlId);
std::string WindowCaption(HWND window);

// The file dialog's file-name box and its file-type list.
void TypeFileName(HWND fileDialog, const std::string& name);
std::string FileNameShown(HWND fileDialog);
void ChooseFileType(HWND fileDialog, int zeroBasedIndex);
