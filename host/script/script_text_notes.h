// What a script's bytes say before its lines are read: an encoding the host
// does not read, and a NUL byte that ends the text before a line it holds.
#pragma once

enum class ScriptEncoding { ansi, utf8WithMark, utf16 };

struct ScriptTextNotes {
    ScriptEncoding encoding;
    // 1-based line of the first NUL byte inside the text when a line that the
    // script would read follows it (not blanks or comments only); else 0
    int nulLine;
};

// bytes holds size bytes, the file as read, without a NUL added after it.
ScriptTextNotes NoteScriptText(const char* bytes, int size);

// Copies text into out (outSize bytes), cut to at most limit characters.
void CutText(char* out, int outSize, const char* text, int limit);
