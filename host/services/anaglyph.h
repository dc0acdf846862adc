#pragma once

#include <cstddef>
#include <cstdint>

// Red/cyan anaglyph arithmetic on 32-bit pixels as the display's device-independent
// reads give them: bytes in memory order blue, green, red, fourth, read as one
// little-endian word (blue in the low byte). A COLORREF has red in its low byte.

// Grey level s = blue + green + red scaled into each channel of the colour:
// channel = s * colour channel / 768. The fourth byte of the result is 0.
std::uint32_t TintPixel(std::uint32_t bgrxPixel, std::uint32_t colorref);

// Composes in place the w x h block left, copied from the left-eye canvas at
// (originX, originY), with the right-eye image: right holds its rows from row
// originY on, rightWidth pixels each, of an image rightWidth x rightHeight (rows
// at or past rightHeight are never read). A covered pixel becomes the OR of the
// left pixel tinted with leftColor and the right pixel tinted with rightColor; an
// uncovered one becomes a plain grey of the left pixel. Fourth bytes are kept.
// Any origin is allowed: the coverage is worked out without overflow.
void ComposeAnaglyph(std::uint32_t* left, int w, int h, const std::uint32_t* right, int rightWidth, int rightHeight,
                     int originX, int originY, std::uint32_t leftColor, std::uint32_t rightColor);

// The same on blocks held in wider images: row y of the left block starts
// y * leftStride pixels after its first, row y of the right image's rows
// y * rightStride after theirs. ComposeAnaglyph is this with the strides w and
// rightWidth.
struct AnaglyphImages {
    std::uint32_t* left;
    std::ptrdiff_t leftStride;
    int width;
    int height;
    const std::uint32_t* right;
    std::ptrdiff_t rightStride;
    int rightWidth;
    int rightHeight;
    int originX;
    int originY;
};

void ComposeAnaglyphImages(const AnaglyphImages& images, std::uint32_t leftColor, std::uint32_t rightColor);

// The kernels behind ComposeAnaglyph, which takes the fastest one the processor
// runs. The scalar kernel is the reference; every kernel gives its exact output.
enum AnaglyphKernel { anaglyphScalar, anaglyphSse2, anaglyphAvx2 };

bool AnaglyphKernelAvailable(AnaglyphKernel kernel);

// ComposeAnaglyph on the given kernel, which must be available.
void ComposeAnaglyphWith(AnaglyphKernel kernel, std::uint32_t* left, int w, int h, const std::uint32_t* right,
                         int rightWidth, int rightHeight, int originX, int originY, std::uint32_t leftColor,
                         std::uint32_t rightColor);
void ComposeAnaglyphImagesWith(AnaglyphKernel kernel, const AnaglyphImages& images, std::uint32_t leftColor,
                               std::uint32_t rightColor);
