// Reads what the host and kalvos-check need from a PE file: machine, format,
// exported names and imported DLLs. Portable: works on a byte buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint16_t kMachineI386 = 0x014C;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kMachineArm64 = 0xAA64;
inline constexpr std::uint16_t kMagicPe32 = 0x010B;
inline constexpr std::uint16_t kMagicPe32Plus = 0x020B;

struct PeImage {
    bool isPe = false;          // MZ header, PE signature and an optional header were found
    std::string error;          // why isPe is false, or why a table could not be read
    std::uint16_t machine = 0;  // COFF machine
    std::uint16_t magic = 0;    // optional header magic: PE32 or PE32+
    bool isDll = false;
    std::vector<std::string> exports;  // exported names, in table order
    std::vector<std::string> imports;  // imported DLL names, as written
};

PeImage ReadPeImage(const unsigned char* bytes, std::size_t size);
inline PeImage ReadPeImage(const std::vector<unsigned char>& bytes) { return ReadPeImage(bytes.data(), bytes.size()); }

// "i386", "x86-64", "ARM64" or the number in hex.
std::string MachineName(std::uint16_t machine);
