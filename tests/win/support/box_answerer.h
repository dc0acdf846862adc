// Answers message boxes as a user would: a thread-local CBT hook sees each
// box as it activates, records its caption and text, and presses a button.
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

class BoxAnswerer {
public:
    // Each box gets the next answer (IDOK, IDYES, ...); boxes beyond the list get IDCANCEL.
    explicit BoxAnswerer(std::vector<int> answers = {});
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    const std::vector<SeenBox>& Seen() const { return seen; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK hook;
    std::deque<int> answers;
    std::vector<SeenBox> seen;
};
