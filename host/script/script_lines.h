#pragma once

#include "host/script/script_text_notes.h"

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

// A script as every program reads it: its library line, its break line and
// a cursor at its first command line, with what its bytes said. The lines
// point into the text, cut in place.
enum class ScriptShape {
    noLine,          // only blanks and comments
    noExtension,     // the library line's file name has no extension
    wrongExtension,  // its extension is not "dll"
    libraryOnly,     // the library line alone: nothing is sent
    wrongBreak,      // the second line is not the break line
    commands,        // the break line, then the command lines (none, maybe)
};

struct ScriptStart {
    ScriptShape shape;
    char* libraryLine;              // null for noLine
    char* breakLine;                // the second line as written; null when there is none
    NumberedScriptCursor commands;  // at the line after the break line
    ScriptTextNotes notes;          // taken before the text was cut
};

// text holds size bytes as read and a NUL after them, writable. breakLine
// is the text the second line must equal. The shape is the first rule the
// script breaks, in the order they are checked.
ScriptStart StartScript(char* text, int size, const char* breakLine);

// A script file read whole (ReadWholeFile's result; *text is the caller's
// to free) and started as StartScript does.
int ReadScript(const char* path, const char* breakLine, char** text, ScriptStart* start);
