// Builds small PE images in memory for the checker's tests: one section that
// holds the export and import tables.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/base/pe_image.h"

// Turns a short description into the bytes of a PE file with headers and one section, enough for a
// reader of export and import names. BuildPe starts from a zeroed buffer and writes the fields
// that matter, so terminators and unused fields are the zeros left standing. LayoutOf computes the
// offsets BuildPe writes to, and a test can ask it for the same offsets to overwrite a field
// afterwards. A default PeSpec is a 32-bit DLL without tables.
struct PeSpec {
    std::uint16_t machine = kMachineI386;
    std::uint16_t magic = kMagicPe32;
    bool dll = true;
    std::vector<std::string> exports;
    std::vector<std::string> imports;
};

// File offsets of fields that tests break on purpose.
struct PeLayout {
    std::size_t exportDirectoryEntry;  // data directory 0: RVA
    std::size_t importDirectoryEntry;  // data directory 1: RVA
    std::size_t exportNamesField;      // export directory: AddressOfNames
    std::size_t firstExportName;       // name pointer table: first entry
    std::size_t firstImportName;       // first import descriptor: Name
};

// Writes the low 16 bits of v, low byte first, and drops the rest, which Put32 relies on. The
// caller must see to it that at + 1 lies within b.
inline void Put16(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
inline void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v)
{
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

namespace pe_builder {
constexpr std::size_t kPeOffset = 0x40;
// The 4-byte signature and the 20-byte file header come first, which puts the optional header at
// 0x58.
constexpr std::size_t kOptional = kPeOffset + 24;
constexpr std::uint32_t kSectionRva = 0x1000;
constexpr std::size_t kSectionRaw = 0x400;
constexpr std::size_t kSectionSize = 0x1000;

inline std::size_t DirectoriesAt(const PeSpec& s) { return kOptional + (s.magic == kMagicPe32Plus ? 112 : 96); }
// The fixed part plus 16 directories of 8 bytes: 224 bytes for PE32, 240 for PE32+.
inline std::size_t OptionalSize(const PeSpec& s) { return (s.magic == kMagicPe32Plus ? 112 : 96) + 16 * 8; }
}  // namespace pe_builder

inline PeLayout LayoutOf(const PeSpec& s)
{
    using namespace pe_builder;
    const std::size_t exportDir = kSectionRaw;
    // The name pointers follow the 40-byte export directory and have room up to the strings at
    // 0x800, which is 246 entries.
    const std::size_t names = exportDir + 40;
    const std::size_t importDir = kSectionRaw + 0x800;
    return {DirectoriesAt(s), DirectoriesAt(s) + 8, exportDir + 32, names, importDir + 12};
}

inline std::vector<unsigned char> BuildPe(const PeSpec& s)
{
    using namespace pe_builder;
    std::vector<unsigned char> b(kSectionRaw + kSectionSize, 0);
    // File offset to RVA: 0x428 becomes 0x1028. It holds only for offsets inside the section.
    auto rva = [](std::size_t offset) { return static_cast<std::uint32_t>(offset - kSectionRaw + kSectionRva); };
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, kPeOffset);
    b[kPeOffset] = 'P';
    b[kPeOffset + 1] = 'E';
    Put16(b, kPeOffset + 4, s.machine);
    Put16(b, kPeOffset + 6, 1);  // one section
    Put16(b, kPeOffset + 20, static_cast<std::uint32_t>(OptionalSize(s)));
    // 0x2000 is the bit that marks a DLL.
    Put16(b, kPeOffset + 22, 0x0102 | (s.dll ? 0x2000 : 0));
    Put16(b, kOptional, s.magic);
    Put32(b, DirectoriesAt(s) - 4, 16);  // NumberOfRvaAndSizes

    const std::size_t section = kOptional + OptionalSize(s);
    std::copy_n(".rdata", 6, b.begin() + static_cast<std::ptrdiff_t>(section));
    Put32(b, section + 8, kSectionSize);
    Put32(b, section + 12, kSectionRva);
    Put32(b, section + 16, kSectionSize);
    Put32(b, section + 20, kSectionRaw);

    const PeLayout layout = LayoutOf(s);
    // The names of both tables share the 0x400 bytes up to the import descriptors at 0xC00, so a
    // spec must keep them shorter than that.
    std::size_t strings = kSectionRaw + 0x400;  // names live here, imports' descriptors further on
    auto putString = [&](const std::string& text) {
        std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(strings));
        const std::uint32_t at = rva(strings);
        // The extra byte skips a zero of the buffer, which serves as the terminator.
        // "KalvosH_Command" at 0x800 puts the next name at 0x810.
        strings += text.size() + 1;
        return at;
    };
    // Without exports the directory entry stays zero, which is how a PE file says it has no such
    // table.
    if (!s.exports.empty()) {
        const std::size_t dir = kSectionRaw;
        Put32(b, layout.exportDirectoryEntry, rva(dir));
        Put32(b, layout.exportDirectoryEntry + 4, 40);
        Put32(b, dir + 24, static_cast<std::uint32_t>(s.exports.size()));
        Put32(b, dir + 32, rva(layout.firstExportName));
        for (std::size_t i = 0; i < s.exports.size(); ++i)
            Put32(b, layout.firstExportName + 4 * i, putString(s.exports[i]));
    }
    if (!s.imports.empty()) {
        const std::size_t dir = layout.firstImportName - 12;
        Put32(b, layout.importDirectoryEntry, rva(dir));
        // One descriptor more than there are imports: the zeroed one that ends the list. Two
        // imports give 60 bytes.
        Put32(b, layout.importDirectoryEntry + 4, static_cast<std::uint32_t>(20 * (s.imports.size() + 1)));
        for (std::size_t i = 0; i < s.imports.size(); ++i) {
            Put32(b, dir + 20 * i, rva(dir));  // a lookup table; its contents are not read
            Put32(b, dir + 20 * i + 12, putString(s.imports[i]));
        }
    }
    return b;
}
