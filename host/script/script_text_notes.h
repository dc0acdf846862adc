// What a script's bytes say before its lines are read: an encoding the host
// does not read, and a NUL byte that ends the text early.
#pragma once

enum class ScriptEncoding { ansi, utf8WithMark, utf16 };

struct ScriptTextNotes {
    ScriptEncoding encoding;
    int nulLine;  // 1-based line of the first NUL byte inside the text; 0 when none
};

// bytes holds size bytes, the file as read, without a NUL added after it.
ScriptTextNotes NoteScriptText(const char* bytes, int size);

// Copies text into out (outSize bytes), cut to at most limit characters.
void CutText(char* out, int outSize, const char* text, int limit);
