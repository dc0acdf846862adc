#include "host/base/text_helpers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/base/scrambled_text.h"

namespace {

constexpr int separatorsLength = 3;
constexpr int modeLength = 3;

constexpr ScrambledText<separatorsLength> separatorsStored = Scramble<separatorsLength>("\\/");
constexpr ScrambledText<modeLength> readModeStored = Scramble<modeLength>("rb");
constexpr ScrambledText<modeLength> writeModeStored = Scramble<modeLength>("wb");

template <typename Char> Char* FindFileNamePart(Char* path)
{
    char separators[separatorsLength];
    Descramble(separatorsStored.bytes, separators, separatorsLength);
    Char* p = path + std::strlen(path);
    while (p > path && !IsInSet(separators, p[-1]))
        --p;
    return p;
}

}  // namespace

char* Descramble(const unsigned char* stored, char* out, int n)
{
    // Volatile reads keep the optimiser from folding the plain text back into
    // the binary when the stored bytes are compile-time constants.
    const volatile unsigned char* storedBytes = stored;
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<char>(storedBytes[i] - scrambleKey[static_cast<std::size_t>(i) % scrambleKeyLength]);
    return out;
}

const char* FileNamePart(const char* path) { return FindFileNamePart(path); }

char* FileNamePart(char* path) { return FindFileNamePart(path); }

void SplitPath(char* folder, char* name, char* path)
{
    char* fileName = FileNamePart(path);
    std::strcpy(name, fileName);
    *fileName = '\0';
    std::strcpy(folder, path);
}

int JoinPath(char* out, std::size_t size, const char* folder, const char* name)
{
    std::size_t folderLength = std::strlen(folder);
    std::size_t nameLength = std::strlen(name);
    if (size == 0 || folderLength + nameLength >= size) {
        if (size > 0)
            out[0] = '\0';
        return 0;
    }
    std::memmove(out, folder, folderLength);
    std::memmove(out + folderLength, name, nameLength + 1);
    return 1;
}

int GetExtension(const char* path, const char** extension)
{
    const char* fileName = FileNamePart(path);
    for (const char* p = path + std::strlen(path); p > fileName; --p) {
        if (p[-1] == '.') {
            *extension = p;
            return 1;
        }
    }
    return 0;
}

int ReadWholeFile(char** buffer, const char* path, int* size, int terminate)
{
    char mode[modeLength];
    std::FILE* file = std::fopen(path, Descramble(readModeStored.bytes, mode, modeLength));
    if (file == nullptr)
        return readWholeFileNoFile;

    // A length we cannot learn counts as a file we cannot read.
    long fileLength = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        fileLength = std::ftell(file);
    if (fileLength < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return readWholeFileNoFile;
    }
    const int extra = terminate ? 1 : 0;
    if (fileLength > INT_MAX - extra) {
        std::fclose(file);
        return readWholeFileNoMemory;
    }

    const std::size_t bufferSize = static_cast<std::size_t>(fileLength) + extra;
    // malloc(0) may give null; an empty file still gets a real block.
    char* data = static_cast<char*>(std::malloc(bufferSize > 0 ? bufferSize : 1));
    if (data == nullptr) {
        std::fclose(file);
        return readWholeFileNoMemory;
    }

    // The file may shrink between the length and the read: report only what arrived.
    const std::size_t bytesRead = std::fread(data, 1, static_cast<std::size_t>(fileLength), file);
    std::fclose(file);
    if (terminate)
        data[bytesRead] = '\0';

    *buffer = data;
    *size = static_cast<int>(bytesRead) + extra;
    return readWholeFileDone;
}

int WriteWholeFile(const char* path, int count, const void* data)
{
    char mode[modeLength];
    std::FILE* file = std::fopen(path, Descramble(writeModeStored.bytes, mode, modeLength));
    if (file == nullptr)
        return 0;
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    const std::size_t written = wanted > 0 ? std::fwrite(data, 1, wanted, file) : 0;
    // A full disk may show only at the flush, and some runtimes then still
    // close with success: every step is checked before the file is trusted.
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written == wanted && flushed && closed ? 1 : 0;
}

int ContainsText(const char* text, const char* pattern)
{
    for (; *text != '\0'; ++text) {
        const char* t = text;
        const char* p = pattern;
        while (*p != '\0' && *t == *p) {
            ++t;
            ++p;
        }
        if (*p == '\0')
            return 1;
        if (*t == '\0')
            return 0;  // the text ran out: no later start can hold the pattern
    }
    return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

std::string FormatTextV(const char* format, va_list arguments)
{
    va_list again;
    va_copy(again, arguments);
    const int length = vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::string text;
    if (length > 0) {
        text.resize(length + 1);
        vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(length);
    }
    return text;
}

#pragma GCC diagnostic pop

std::string FormatText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatTextV(format, arguments);
    va_end(arguments);
    return text;
}
