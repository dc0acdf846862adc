#include "host/plugin/shadow_name.h"

#include <cctype>
#include <cstring>

namespace {

constexpr char kCopyMark[] = ".kalvos-";
constexpr std::size_t kMarkLength = sizeof kCopyMark - 1;
constexpr std::size_t kExtensionLength = 4;  // ".dll"

bool SameLetters(const char* a, const char* b, std::size_t length)
{
    for (std::size_t at = 0; at < length; ++at) {
        if (std::tolower(static_cast<unsigned char>(a[at])) != std::tolower(static_cast<unsigned char>(b[at])))
            return false;
    }
    return true;
}

// The length of the name before ".dll", or 0 when it does not end so.
std::size_t StemLength(const char* name)
{
    const std::size_t length = std::strlen(name);
    if (length <= kExtensionLength || !SameLetters(name + length - kExtensionLength, ".dll", kExtensionLength))
        return 0;
    return length - kExtensionLength;
}

// Where the copy mark of a copy's name starts, or npos.
std::size_t CopyMarkAt(const char* fileName)
{
    const std::size_t stem = StemLength(fileName);
    if (stem == 0)
        return std::string::npos;
    std::size_t digits = stem;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(fileName[digits - 1])))
        --digits;
    // A number without leading zeros: each copy has one name.
    if (digits == stem || fileName[digits] == '0' || digits <= kMarkLength)
        return std::string::npos;
    const std::size_t mark = digits - kMarkLength;
    if (!SameLetters(fileName + mark, kCopyMark, kMarkLength) || mark == 0)
        return std::string::npos;
    return mark;
}

}  // namespace

std::string ShadowCopyName(const char* originalName, unsigned number)
{
    const std::size_t stem = StemLength(originalName);
    if (stem == 0 || number == 0)
        return "";
    std::string name(originalName, stem);
    name += kCopyMark;
    name += std::to_string(number);
    name += originalName + stem;
    return name;
}

bool IsShadowCopyName(const char* fileName, const char* originalName)
{
    const std::size_t mark = CopyMarkAt(fileName);
    const std::size_t stem = StemLength(originalName);
    return mark != std::string::npos && stem == mark && SameLetters(fileName, originalName, stem);
}

std::string ShadowCopyPattern(const char* originalName)
{
    const std::size_t stem = StemLength(originalName);
    if (stem == 0)
        return "";
    return std::string(originalName, stem) + kCopyMark + "*" + (originalName + stem);
}

std::string OriginalOfShadowCopy(const char* fileName)
{
    const std::size_t mark = CopyMarkAt(fileName);
    if (mark == std::string::npos)
        return "";
    return std::string(fileName, mark) + (fileName + std::strlen(fileName) - kExtensionLength);
}
