// kalvos-run's standard input cut into command lines by a script's rules:
// any run of carriage returns and line feeds ends a line, and a NUL ends the
// input there. Every other byte, 0x1A among them, belongs to its line.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct InputLines {
    std::string line;         // the line read so far, cut at maxLine bytes
    std::size_t maxLine = 0;  // 0: no cut
    int lineNumber = 0;       // lines ended so far (runs of line ends make no blank ones)
    bool ended = false;       // a NUL was read
    int nulLine = 0;          // the line that held the NUL
    bool textAfterNul = false;  // a byte other than a space or a line end came after it
};

// Takes the next bytes of the input and appends the lines they end to lines;
// once the input has ended, it only looks for text after the NUL.
void FeedInput(InputLines* input, const char* bytes, std::size_t size, std::vector<std::string>* lines);

// The input is over: its last line, when it had no line end.
void EndInput(InputLines* input, std::vector<std::string>* lines);

// Whether more bytes can change anything: not once text after a NUL is seen.
bool InputWantsMore(const InputLines& input);
