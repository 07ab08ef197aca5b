// Test support for the structural recogniser: bitmaps drawn from strings,
// states built from them, and the engine's runtime and pools.
#pragma once

#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <memory>
#include <string>
#include <vector>

namespace fretest {

// A one-byte-a-pixel image drawn from rows of '#' (black) and '.' (white).
struct ByteImage {
    std::vector<uint8_t> pixels;
    OCN_CHAR_IMAGE image{};

    explicit ByteImage(const std::vector<std::string>& rows, int stride = 0)
    {
        const int h = static_cast<int>(rows.size());
        const int w = h ? static_cast<int>(rows[0].size()) : 0;
        stride = stride ? stride : w;
        pixels.assign(static_cast<size_t>(stride) * h + 32, 0);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                pixels[static_cast<size_t>(r) * stride + c] = rows[r][c] == '#' ? 1 : 0;
        image.pixels = pixels.data();
        image.bits = 8;
        image.width = static_cast<int16_t>(w);
        image.height = static_cast<int16_t>(h);
        image.row_bytes = static_cast<int16_t>(stride);
    }
    // A solid black rectangle.
    static ByteImage solid(int h, int w) { return ByteImage(std::vector<std::string>(h, std::string(w, '#'))); }
};

struct StateFree {
    void operator()(FRE_CHAR_STATE* s) const { FRE_free_state(s); }
};
using StatePtr = std::unique_ptr<FRE_CHAR_STATE, StateFree>;

// A state with its buffers for the image, the gap table built (r: result).
inline StatePtr stateOf(const OCN_CHAR_IMAGE& image, int* r = nullptr)
{
    StatePtr s(FRE_new_state());
    s->height = image.height;
    s->width = image.width;
    CharOCRInit(s.get());
    const int result = FRE_bit_to_gap(&image, s.get());
    FRE_HW_feature(s.get());
    if (r)
        *r = result;
    return s;
}

// A candidate no verifier path writes: candidates set to it show which a
// path wrote and which it left.
constexpr uint16_t kUntouchedCandidate = 0xEEEE;

// A solid h x w bar whose state a test then sets by hand for one verifier
// path: the key, one black part, straight sides (lines (-1, 1)), no result
// and every candidate untouched.
struct HandSetBar {
    ByteImage img;
    StatePtr s;
    HandSetBar(int h, int w, int16_t key) : img(ByteImage::solid(h, w)), s(stateOf(img.image))
    {
        s->shape_key = key;
        s->black_parts->count = 1;
        s->left_stroke = 1;
        s->right_stroke = -1;
        s->result_code = 0;
        s->verifier_flags = 0;
        for (uint16_t& c : s->candidates)
            c = kUntouchedCandidate;
    }
};

inline int px(const FRE_CHAR_STATE* s, int r, int c) { return s->pixel_map[static_cast<size_t>(r) * s->width + c]; }

using RecogTest = ocntest::EngineTest;

} // namespace fretest
