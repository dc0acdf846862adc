// Records every text the main window's status bar is given, in order, so a
// test can check the sequence and not only the last text.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class StatusRecorder {
public:
    // Subclasses the status bar of the running host; restores it on destruction.
    StatusRecorder();
    ~StatusRecorder();
    StatusRecorder(const StatusRecorder&) = delete;
    StatusRecorder& operator=(const StatusRecorder&) = delete;

    const std::vector<std::string>& Texts() const { return texts; }
    void Clear() { texts.clear(); }

private:
    static LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND status;
    WNDPROC previous;
    std::vector<std::string> texts;
};
