/*
 * Cuts bytes into lines one at a time, keeping its place in the caller's InputLines, so a line
 * split between two FeedInput calls still comes out whole.
 */
#include "runner/input_lines.h"

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// A run of line ends is one separation: only a line with text counts.
void EndLine(InputLines* input, std::vector<std::string>* lines)
{
    if (input->line.empty())
        return;
    lines->push_back(input->line);
    input->line.clear();
    ++input->lineNumber;
}

}  // namespace

void FeedInput(InputLines* input, const char* bytes, std::size_t size, std::vector<std::string>* lines)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (input->ended) {
            if (c != ' ' && c != '\0' && !IsLineEnd(c)) {
                input->textAfterNul = true;
                return;
            }
            continue;
        }
        if (c == '\0') {
            // Taken before EndLine, which raises lineNumber for a line with text: after two ended
            // lines, a NUL behind "abc" gives 3, not 4.
            input->nulLine = input->lineNumber + 1;
            EndLine(input, lines);
            input->ended = true;
        } else if (IsLineEnd(c)) {
            EndLine(input, lines);
        } else if (input->maxLine == 0 || input->line.size() < input->maxLine) {
            // Bytes past the cut are dropped up to the next line end, so a long line never spills
            // into a second one.
            input->line += c;
        }
    }
}

void EndInput(InputLines* input, std::vector<std::string>* lines)
{
    if (!input->ended)
        EndLine(input, lines);
}

bool InputWantsMore(const InputLines& input) { return !input.textAfterNul; }
