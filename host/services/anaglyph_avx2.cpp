// The anaglyph kernel on AVX2, sixteen pixels a step. Built with -mavx2 and run
// only where the processor and the system support AVX2.
#include "host/services/anaglyph_kernel.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include "host/services/anaglyph_simd.h"

namespace {

// Packs and unpacks work within each 128-bit half; the kernel packs and
// unpacks alike, so pixels come back in their order.
struct Avx2 {
    using Vec = __m256i;
    static constexpr int pixels = 8;
    static Vec Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::uint32_t* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec Set16(short value) { return _mm256_set1_epi16(value); }
    static Vec Set32(int value) { return _mm256_set1_epi32(value); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static Vec Add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    template <int bits> static Vec ShiftRight16(Vec a) { return _mm256_srli_epi16(a, bits); }
    template <int bits> static Vec ShiftLeft16(Vec a) { return _mm256_slli_epi16(a, bits); }
    static Vec MultiplyAdd16(Vec a, Vec b) { return _mm256_madd_epi16(a, b); }
    static Vec MultiplyHigh16(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
    static Vec Pack32(Vec a, Vec b) { return _mm256_packs_epi32(a, b); }
    static Vec UnpackLow16(Vec a, Vec b) { return _mm256_unpacklo_epi16(a, b); }
    static Vec UnpackHigh16(Vec a, Vec b) { return _mm256_unpackhi_epi16(a, b); }
};

}  // namespace

void ComposeBlockAvx2(const AnaglyphBlock& block) { anaglyph_simd::Kernel<Avx2>::ComposeBlock(block); }

#else

// Without AVX2 in the compiler this kernel is never chosen; the scalar one stands in.
void ComposeBlockAvx2(const AnaglyphBlock& block) { ComposeBlockScalar(block); }

#endif
