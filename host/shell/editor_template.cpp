/*
 * Turns the editor's command-line template into the parameter text for one file. A single walk,
 * ExpandPrefix, serves both public functions: it writes what fits but counts the uncut length, and
 * the position it returns tells whether a %m was met. BuildEditorParameters checks that count
 * before it appends the path and the rest.
 */
#include "host/shell/editor_template.h"

#include <cstring>

#include "host/base/text_helpers.h"

namespace {

// Walks the template as ExpandEditorTemplate describes; writes at most
// outSize - 1 characters and a NUL, and reports in *fullLength how long the
// expansion is uncut.
const char* ExpandPrefix(const char* editorTemplate, char* out, std::size_t outSize, std::size_t* fullLength)
{
    std::size_t length = 0;
    const auto put = [&](char c) {
        if (length + 1 < outSize)
            out[length] = c;
        // Counts past the end of out too: "abcdef" with outSize 4 leaves "abc" in out and 6 in
        // *fullLength.
        ++length;
    };
    const auto finish = [&] {
        if (outSize > 0)
            out[length < outSize ? length : outSize - 1] = '\0';
        *fullLength = length;
    };

    bool percentSeen = false;
    for (const char* p = editorTemplate; *p != '\0'; ++p) {
        if (percentSeen) {
            percentSeen = false;
            if (*p == 'm') {
                finish();
                return p + 1;
            }
            if (*p == '%')
                put('%');
        } else if (*p == '%') {
            // Nothing is written until the next character decides, so a lone % at the template's
            // end is dropped.
            percentSeen = true;
        } else {
            put(*p);
        }
    }
    finish();
    return editorTemplate;
}

}  // namespace

const char* ExpandEditorTemplate(const char* editorTemplate, char* out, std::size_t outSize)
{
    std::size_t fullLength = 0;
    return ExpandPrefix(editorTemplate, out, outSize, &fullLength);
}

int BuildEditorParameters(const char* editorTemplate, const char* folder, const char* fileName, char* out,
                          std::size_t outSize)
{
    if (outSize == 0)
        return 0;
    std::size_t prefixLength = 0;
    const char* rest = ExpandPrefix(editorTemplate, out, outSize, &prefixLength);

    std::size_t totalLength = prefixLength;
    // After a %m the returned position is at least two past the start, so equality means there was
    // none.
    const bool hasPath = rest != editorTemplate;
    if (hasPath)
        totalLength += std::strlen(folder) + std::strlen(fileName) + std::strlen(rest);
    // Equality fails too, because of the NUL: 10 characters need an outSize of 11.
    if (totalLength >= outSize) {
        out[0] = '\0';  // a cut path would open the wrong file: refuse instead
        return 0;
    }
    if (hasPath) {
        char* path = out + prefixLength;
        JoinPath(path, outSize - prefixLength, folder, fileName);
        std::strcat(path, rest);
    }
    return 1;
}
