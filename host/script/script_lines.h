#pragma once

// Cuts the next line out of a script held in memory (writable, NUL-terminated).
// Runs of CR/LF separate lines, a line starting with a space is a comment, and
// trailing spaces are dropped. Returns 1 with *line set and the cursor moved past
// it, or 0 at the end of the text. Writes NULs into the text.
int NextScriptLine(char** cursor, char** line);
