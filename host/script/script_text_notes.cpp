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

}  // namespace

ScriptTextNotes NoteScriptText(const char* bytes, int size)
{
    ScriptTextNotes notes = {DetectEncoding(reinterpret_cast<const unsigned char*>(bytes), size), 0};
    const void* nul = size > 0 ? memchr(bytes, '\0', static_cast<size_t>(size)) : nullptr;
    if (nul != nullptr)
        notes.nulLine = LineAt(bytes, static_cast<int>(static_cast<const char*>(nul) - bytes));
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
