#pragma once

#include <cstddef>

// A few short built-in texts are kept out of the binary in plain form: each is
// stored with key byte i added to plain byte i (mod 256), every text starting at
// key byte 0, and turned back into plain text with Descramble just before use.

inline constexpr std::size_t scrambleKeyLength = 32;

inline constexpr unsigned char scrambleKey[scrambleKeyLength] = {
    0x6B, 0xD2, 0x1F, 0x94, 0x3A, 0xE7, 0x58, 0xC1, 0x0D, 0xA6, 0x72, 0x3F, 0xF9, 0x84, 0x2E, 0xB5,
    0x47, 0x9C, 0xE3, 0x16, 0x8A, 0x5D, 0xCF, 0x21, 0x7E, 0xB0, 0x09, 0x65, 0xDA, 0x33, 0x98, 0x4C,
};

template <std::size_t N> struct ScrambledText {
    unsigned char bytes[N];
};

// Usage: constexpr auto stored = Scramble<3>("rb"); only the scrambled bytes reach
// the binary, because the plain literal is consumed at compile time.
template <std::size_t N, std::size_t PlainSize> consteval ScrambledText<N> Scramble(const char (&plain)[PlainSize])
{
    static_assert(PlainSize <= N, "the text and its NUL must fit the stored size");
    static_assert(N <= scrambleKeyLength, "a scrambled text cannot be longer than the key");
    ScrambledText<N> stored{};
    for (std::size_t i = 0; i < N; ++i) {
        const unsigned char plainByte = i < PlainSize ? static_cast<unsigned char>(plain[i]) : 0;
        stored.bytes[i] = static_cast<unsigned char>(plainByte + scrambleKey[i]);
    }
    return stored;
}
