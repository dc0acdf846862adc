#pragma once

// Cuts the next line out of a script held in memory (writable, NUL-terminated).
// Runs of CR/LF separate lines, a line starting with a space is a comment, and
// trailing spaces are dropped. Returns 1 with *line set and the cursor moved past
// it, or 0 at the end of the text. Writes NULs into the text.
int NextScriptLine(char** cursor, char** line);
// The same, counting lines: the cursor also holds the line ends passed, and
// *lineNumber gets the 1-based number of the line returned (a CR LF pair is
// one line end, so is a lone CR or LF).
struct NumberedScriptCursor {
    char* at;
    int lineEnds = 0;
};
int NextNumberedScriptLine(NumberedScriptCursor* cursor, char** line, int* lineNumber);
