/*
 * Builds a recent file's menu label. The path is shortened before its ampersands are doubled, so
 * the width limit counts characters as shown and a cut cannot split a pair.
 */
#include "host/shell/recent_menu_text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kCut = "...";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The root: "C:\", "\\server\" or the first folder of a relative path.
std::size_t RootLength(const std::string& path)
{
    std::size_t start = path.compare(0, 2, "\\\\") == 0 ? 2 : 0;
    for (std::size_t i = start; i < path.size(); ++i) {
        if (IsSeparator(path[i]))
            return i + 1;
    }
    return 0;
}

std::string ShortPath(const std::string& path)
{
    if (path.size() <= kRecentMenuWidth)
        return path;
    std::size_t root = RootLength(path);
    // A root of 57 characters or more would leave nothing for the end, so it is dropped. This also
    // keeps the unsigned subtraction below from wrapping.
    if (root + std::strlen(kCut) >= kRecentMenuWidth)
        root = 0;
    // For an 80-character path with root "C:\", room is 60 - 3 - 3 = 54 and tail starts at 26. If
    // the next separator is at 31, the label's path has 3 + 3 + 49 = 55 characters.
    std::size_t room = kRecentMenuWidth - root - std::strlen(kCut);
    std::size_t tail = path.size() - room;
    // Start the end part at a separator where one lies in it.
    for (std::size_t i = tail; i < path.size(); ++i) {
        if (IsSeparator(path[i])) {
            tail = i;
            break;
        }
    }
    return path.substr(0, root) + kCut + path.substr(tail);
}

}  // namespace

void FormatRecentMenuText(int number, const char* path, char* out)
{
    std::string text = "&" + std::to_string(number) + " ";
    for (char c : ShortPath(path)) {
        if (c == '&')
            text += '&';
        text += c;
    }
    std::snprintf(out, kRecentMenuTextSize, "%s", text.c_str());
}
