#include "host/script/script_text_notes.h"

#include <cstring>

namespace {

ScriptEncoding DetectEncoding(const unsigned char* bytes, int size)
{
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return ScriptEncoding::utf8WithMark;
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return ScriptEncoding::utf16;
    // Without a mark, Latin text in UTF-16 has a NUL beside its first letter.
    if (size >= 2 && (bytes[0] == 0) != (bytes[1] == 0))
        return ScriptEncoding::utf16;
    return ScriptEncoding::ansi;
}

// Lines as an editor counts them: CR LF, a lone CR and a lone LF each end one.
int LineAt(const char* bytes, int offset)
{
    int line = 1;
    for (int i = 0; i < offset; ++i) {
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= offset || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

// Whether the bytes after a NUL hold text the script would have read: the
// rest of the NUL's own line, or a later line that is no comment, with
// anything in it but spaces and NULs. Padding and blank lines lose nothing.
bool LineFollows(const char* bytes, int size)
{
    bool lineStart = false;  // the cut line's rest counts even when it starts with a space
    bool comment = false;
    for (int i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lineStart = true;
            comment = false;
            continue;
        }
        if (lineStart)
            comment = c == ' ';
        lineStart = false;
        if (!comment && c != ' ' && c != '\0')
            return true;
    }
    return false;
}

}  // namespace

ScriptTextNotes NoteScriptText(const char* bytes, int size)
{
    ScriptTextNotes notes = {DetectEncoding(reinterpret_cast<const unsigned char*>(bytes), size), 0};
    const void* nul = size > 0 ? memchr(bytes, '\0', static_cast<size_t>(size)) : nullptr;
    if (nul == nullptr)
        return notes;
    const int offset = static_cast<int>(static_cast<const char*>(nul) - bytes);
    if (LineFollows(bytes + offset + 1, size - offset - 1))
        notes.nulLine = LineAt(bytes, offset);
    return notes;
}

void CutText(char* out, int outSize, const char* text, int limit)
{
    if (outSize <= 0)
        return;
    size_t length = strlen(text);
    size_t room = static_cast<size_t>(outSize - 1);
    if (limit >= 0 && length > static_cast<size_t>(limit))
        length = static_cast<size_t>(limit);
    if (length > room)
        length = room;
    memcpy(out, text, length);
    out[length] = '\0';
}
