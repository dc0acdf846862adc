// The anaglyph kernel on SSE2, eight pixels a step. Built with -msse2 and run
// only where the processor has SSE2, so the rest of the host runs anywhere.
#include "host/services/anaglyph_kernel.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "host/services/anaglyph_simd.h"

namespace {

struct Sse2 {
    using Vec = __m128i;
    static constexpr int pixels = 4;
    static Vec Load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint32_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Vec Zero() { return _mm_setzero_si128(); }
    static Vec Set16(short value) { return _mm_set1_epi16(value); }
    static Vec Set32(int value) { return _mm_set1_epi32(value); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec Add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
    template <int bits> static Vec ShiftRight16(Vec a) { return _mm_srli_epi16(a, bits); }
    template <int bits> static Vec ShiftLeft16(Vec a) { return _mm_slli_epi16(a, bits); }
    static Vec MultiplyAdd16(Vec a, Vec b) { return _mm_madd_epi16(a, b); }
    static Vec MultiplyHigh16(Vec a, Vec b) { return _mm_mulhi_epu16(a, b); }
    static Vec Pack32(Vec a, Vec b) { return _mm_packs_epi32(a, b); }
    static Vec UnpackLow16(Vec a, Vec b) { return _mm_unpacklo_epi16(a, b); }
    static Vec UnpackHigh16(Vec a, Vec b) { return _mm_unpackhi_epi16(a, b); }
};

}  // namespace

void ComposeBlockSse2(const AnaglyphBlock& block) { anaglyph_simd::Kernel<Sse2>::ComposeBlock(block); }

#else

// Without SSE2 in the compiler this kernel is never chosen; the scalar one stands in.
void ComposeBlockSse2(const AnaglyphBlock& block) { ComposeBlockScalar(block); }

#endif
