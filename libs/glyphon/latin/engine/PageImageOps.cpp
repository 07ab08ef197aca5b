#include "libs/glyphon/latin/engine/PageImageOps.h"
#include "libs/glyphon/latin/engine/CharImageCopy.h"

#include <algorithm>
#include <new>
#include <vector>

extern "C" int ResizeRecongImage(const OCN_IMAGE* src, OCN_IMAGE* dst, int factor)
{
    if (factor < 2 || !src || !dst || !src->pixels || !dst->pixels || src->width == 0 || src->height == 0)
        return 0;
    const int W = src->width, H = src->height, s = factor;
    const int mw = W + 4, mh = H + 4, dw = mw * s, dh = mh * s;
    // Only what the enlargement holds is taken: a destination larger than
    // (W + 2) s x (H + 2) s keeps white beyond it.
    const int width = std::min<int>(dst->width, dw - 2 * s), height = std::min<int>(dst->height, dh - 2 * s);
    if (width <= 0 || height <= 0 || dst->row_bytes < (width + 7) / 8)
        return 0;
    try {
        std::vector<uint8_t> margin(static_cast<size_t>(mw) * mh, 0);
        for (int y = 0; y < H; ++y) {
            const uint8_t* row = src->pixels + static_cast<size_t>(y) * src->row_bytes;
            for (int x = 0; x < W && x / 8 < src->row_bytes; ++x)
                margin[static_cast<size_t>(y + 2) * mw + x + 2] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
        std::vector<uint8_t> big(static_cast<size_t>(dw) * dh, 0);
        CPNT_ocn_Smooth_Edge(margin.data(), mw, mh, big.data(), dw, dh);
        for (int y = 0; y < height; ++y) {
            const uint8_t* from = &big[static_cast<size_t>(y + 2 * s) * dw + 2 * s];
            uint8_t* to = dst->pixels + static_cast<size_t>(y) * dst->row_bytes;
            std::fill(to, to + (width + 7) / 8, 0);
            for (int x = 0; x < width; ++x)
                if (from[x])
                    to[x / 8] = static_cast<uint8_t>(to[x / 8] | (0x80 >> (x % 8)));
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

extern "C" int ProcessImageDataErosion(OCN_IMAGE* image)
{
    if (!image || !image->pixels)
        return 0;
    const int rows = image->height, bytes = image->row_bytes;
    auto at = [&](int y, int b) -> int {
        return y < rows ? image->pixels[static_cast<size_t>(y) * bytes + b] : 0;
    };
    auto bit = [](int v, int k) { return k >= 0 && k < 8 ? (v >> (7 - k)) & 1 : 0; };
    for (int y = 0; y < rows; ++y)
        for (int b = 0; b < bytes; ++b) {
            const int v = at(y, b);
            if (!v)
                continue;
            const int v1 = at(y + 1, b), v2 = at(y + 2, b);
            int out = v;
            // Neighbours are looked for inside the byte only, and every
            // decision of the byte sees its value before any clearing.
            for (int k = 0; k < 8; ++k) {
                if (!bit(v, k))
                    continue;
                const int score = 4 * (bit(v, k - 1) + bit(v, k + 1)) +
                                  2 * (bit(v1, k - 1) + bit(v1, k + 1) + bit(v2, k - 1) + bit(v2, k + 1)) +
                                  4 * (bit(v1, k) + bit(v2, k));
                if (score < 12)
                    out &= ~(0x80 >> k);
            }
            image->pixels[static_cast<size_t>(y) * bytes + b] = static_cast<uint8_t>(out);
        }
    return 1;
}
