// The box of the ink of a character's image (one byte a pixel, nonzero ink).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// Whether pixels holds height rows of rowBytes bytes, each of at least width
// pixels: a character's image the shape rules may read.
inline bool holdsImage(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    return width > 0 && height > 0 && rowBytes >= width && pixels.size() >= static_cast<size_t>(rowBytes) * height;
}

// The box of the ink of a character's image; none when pixels does not hold
// the image or the image holds no ink.
inline std::optional<InkBox> inkedBoxOf(std::span<const uint8_t> pixels, int width, int height, int rowBytes)
{
    if (!holdsImage(pixels, width, height, rowBytes))
        return std::nullopt;
    const InkBox box = inkBoxOf(pixels, width, height, rowBytes);
    if (box.right < box.left)
        return std::nullopt;
    return box;
}

// How many runs of at least leastStroke inked pixels row r of the image
// holds between the box's left and right.
inline int strokesAcross(std::span<const uint8_t> pixels, int rowBytes, const InkBox& box, int r, int leastStroke)
{
    const uint8_t* row = pixels.data() + static_cast<size_t>(r) * rowBytes;
    int run = 0, n = 0;
    for (int c = box.left; c <= box.right + 1; ++c) {
        if (c <= box.right && row[c]) {
            ++run;
            continue;
        }
        n += run >= leastStroke;
        run = 0;
    }
    return n;
}

} // namespace ocn
