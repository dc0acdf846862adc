#include "host/base/pe_image.h"

#include <cstdio>

namespace {

// Every read is bounds-checked: a checker is handed broken files on purpose.
struct Bytes {
    const unsigned char* data;
    std::size_t size;
};

bool Read16(const Bytes& b, std::size_t at, std::uint16_t& out)
{
    if (at > b.size || b.size - at < 2)
        return false;
    out = static_cast<std::uint16_t>(b.data[at] | (b.data[at + 1] << 8));
    return true;
}

bool Read32(const Bytes& b, std::size_t at, std::uint32_t& out)
{
    if (at > b.size || b.size - at < 4)
        return false;
    out = static_cast<std::uint32_t>(b.data[at]) | (static_cast<std::uint32_t>(b.data[at + 1]) << 8)
          | (static_cast<std::uint32_t>(b.data[at + 2]) << 16) | (static_cast<std::uint32_t>(b.data[at + 3]) << 24);
    return true;
}

// A NUL-terminated name at a file offset; false when it runs off the file.
bool ReadName(const Bytes& b, std::size_t at, std::string& out)
{
    constexpr std::size_t maxName = 4096;
    out.clear();
    for (std::size_t i = at; i < b.size && out.size() < maxName; ++i) {
        if (b.data[i] == 0)
            return true;
        out.push_back(static_cast<char>(b.data[i]));
    }
    return false;
}

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

struct Layout {
    Bytes bytes;
    std::vector<Section> sections;
};

// The file offset of a relative virtual address, or false when no section's
// file data holds it.
bool RvaToOffset(const Layout& layout, std::uint32_t rva, std::size_t& offset)
{
    for (const Section& s : layout.sections) {
        const std::uint32_t extent = s.virtualSize > s.rawSize ? s.virtualSize : s.rawSize;
        if (rva < s.virtualAddress || rva - s.virtualAddress >= extent)
            continue;
        const std::uint32_t into = rva - s.virtualAddress;
        if (into >= s.rawSize)
            return false;
        offset = static_cast<std::size_t>(s.rawOffset) + into;
        return offset < layout.bytes.size;
    }
    return false;
}

bool ReadNameAtRva(const Layout& layout, std::uint32_t rva, std::string& out)
{
    std::size_t at = 0;
    return RvaToOffset(layout, rva, at) && ReadName(layout.bytes, at, out);
}

void ReadExports(const Layout& layout, std::uint32_t rva, PeImage& image)
{
    std::size_t dir = 0;
    std::uint32_t count = 0, namesRva = 0;
    if (!RvaToOffset(layout, rva, dir) || !Read32(layout.bytes, dir + 24, count)
        || !Read32(layout.bytes, dir + 32, namesRva)) {
        image.error = "the export table cannot be read";
        return;
    }
    std::size_t names = 0;
    if (count > 0 && !RvaToOffset(layout, namesRva, names)) {
        image.error = "the export name table cannot be read";
        return;
    }
    constexpr std::uint32_t maxExports = 65536;
    for (std::uint32_t i = 0; i < count && i < maxExports; ++i) {
        std::uint32_t nameRva = 0;
        std::string name;
        if (!Read32(layout.bytes, names + 4 * static_cast<std::size_t>(i), nameRva)
            || !ReadNameAtRva(layout, nameRva, name)) {
            image.error = "an exported name cannot be read";
            return;
        }
        image.exports.push_back(name);
    }
}

void ReadImports(const Layout& layout, std::uint32_t rva, PeImage& image)
{
    std::size_t at = 0;
    if (!RvaToOffset(layout, rva, at)) {
        image.error = "the import table cannot be read";
        return;
    }
    constexpr int maxImports = 4096;
    for (int i = 0; i < maxImports; ++i, at += 20) {
        std::uint32_t lookup = 0, nameRva = 0, thunks = 0;
        if (!Read32(layout.bytes, at, lookup) || !Read32(layout.bytes, at + 12, nameRva)
            || !Read32(layout.bytes, at + 16, thunks)) {
            image.error = "the import table runs past the end of the file";
            return;
        }
        if (lookup == 0 && nameRva == 0 && thunks == 0)
            return;  // the all-zero descriptor ends the table
        std::string name;
        if (!ReadNameAtRva(layout, nameRva, name)) {
            image.error = "an imported DLL name cannot be read";
            return;
        }
        image.imports.push_back(name);
    }
}

}  // namespace

PeImage ReadPeImage(const unsigned char* data, std::size_t size)
{
    PeImage image;
    const Bytes b{data, size};
    std::uint16_t mz = 0;
    std::uint32_t peOffset = 0, signature = 0;
    if (!Read16(b, 0, mz) || mz != 0x5A4D || !Read32(b, 0x3C, peOffset)) {
        image.error = "no MZ header: not a Windows executable or DLL";
        return image;
    }
    if (!Read32(b, peOffset, signature) || signature != 0x00004550) {
        image.error = "no PE signature: not a Windows executable or DLL";
        return image;
    }
    const std::size_t coff = static_cast<std::size_t>(peOffset) + 4;
    std::uint16_t sectionCount = 0, optionalSize = 0, characteristics = 0;
    if (!Read16(b, coff, image.machine) || !Read16(b, coff + 2, sectionCount) || !Read16(b, coff + 16, optionalSize)
        || !Read16(b, coff + 18, characteristics)) {
        image.error = "the file header is cut short";
        return image;
    }
    const std::size_t optional = coff + 20;
    if (optionalSize < 2 || !Read16(b, optional, image.magic)) {
        image.error = "no optional header";
        return image;
    }
    image.isPe = true;
    image.isDll = (characteristics & 0x2000) != 0;

    // Data directories follow the fixed part of the optional header, whose size depends on the format.
    std::size_t directories = 0, countAt = 0;
    if (image.magic == kMagicPe32) {
        countAt = optional + 92;
        directories = optional + 96;
    } else if (image.magic == kMagicPe32Plus) {
        countAt = optional + 108;
        directories = optional + 112;
    } else {
        image.error = "unknown optional header format";
        return image;
    }

    Layout layout{b, {}};
    const std::size_t sectionTable = optional + optionalSize;
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = sectionTable + 40 * static_cast<std::size_t>(i);
        Section s{};
        if (!Read32(b, at + 8, s.virtualSize) || !Read32(b, at + 12, s.virtualAddress) || !Read32(b, at + 16, s.rawSize)
            || !Read32(b, at + 20, s.rawOffset)) {
            image.error = "the section table is cut short";
            return image;
        }
        layout.sections.push_back(s);
    }

    std::uint32_t directoryCount = 0;
    if (!Read32(b, countAt, directoryCount)) {
        image.error = "the data directories are cut short";
        return image;
    }
    const std::size_t directoriesEnd = optional + optionalSize;
    auto directory = [&](std::uint32_t index, std::uint32_t& rva) {
        const std::size_t at = directories + 8 * static_cast<std::size_t>(index);
        return index < directoryCount && at + 8 <= directoriesEnd && Read32(b, at, rva) && rva != 0;
    };
    std::uint32_t rva = 0;
    if (directory(0, rva))
        ReadExports(layout, rva, image);
    if (directory(1, rva))
        ReadImports(layout, rva, image);
    return image;
}

std::string MachineName(std::uint16_t machine)
{
    switch (machine) {
    case kMachineI386:
        return "i386";
    case kMachineAmd64:
        return "x86-64";
    case kMachineArm64:
        return "ARM64";
    default: {
        char text[16];
        std::snprintf(text, sizeof text, "0x%04X", machine);
        return text;
    }
    }
}
