// The box of the ink of a character's image (one byte a pixel, nonzero ink).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ocn {

// right < left when the image holds no ink.
struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;
};

// The caller has checked that pixels holds height rows of rowBytes.
inline InkBox inkBoxOf(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    InkBox b{width, height, -1, -1};
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            if (pixels[static_cast<size_t>(r) * rowBytes + c]) {
                b.left = std::min(b.left, c);
                b.right = std::max(b.right, c);
                b.top = std::min(b.top, r);
                b.bottom = std::max(b.bottom, r);
            }
    return b;
}

} // namespace ocn
