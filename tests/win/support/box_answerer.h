// Answers message boxes and dialogs as a user would. A thread timer, which
// also runs inside a box's own message loop, looks for this thread's boxes,
// records each one's caption and text, and presses a button.
#pragma once
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

struct SeenBox {
    std::string caption;
    std::string text;
    int answer;
};

// "[caption: text -> answer] ...", for failure messages.
std::string DescribeBoxes(const std::vector<SeenBox>& boxes);

class BoxAnswerer {
public:
    // Each box gets the next answer (IDOK, IDYES, ...); boxes beyond the list
    // get IDCANCEL. In a file dialog, fileName is typed before the button.
    explicit BoxAnswerer(std::vector<int> answers = {}, std::string fileName = "");
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    const std::vector<SeenBox>& Seen() const { return seen; }

private:
    static void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK Visit(HWND window, LPARAM);
    void Answer(HWND box);

    UINT_PTR timer;
    HWND lastAnswered = nullptr;
    std::deque<int> answers;
    std::string fileName;
    std::vector<SeenBox> seen;
};
