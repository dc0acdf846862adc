// Pictures as their files decode through the platform's imaging codecs, to
// compare what a program wrote with what it showed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> bgrx;  // top-down rows, fourth byte cleared
    std::uint32_t At(int x, int y) const { return bgrx[static_cast<size_t>(y) * width + x]; }
};

// The file decoded whatever its format; empty when the codecs cannot read it.
Pixels DecodePictureFile(const std::string& path);
