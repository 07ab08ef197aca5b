// Hand-set states for the Greek verifier tests: a drawn image for the gap
// table and ladders, then the parts, bands and regions a path reads, set by
// hand so that one test changes one thing.
#pragma once

#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/greek/GreekVerifiers.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace greektest {

using fretest::ByteImage;
using fretest::StatePtr;

// A black part by its box; the run centres are the box's middle column.
struct Box {
    int left, top, right, bottom;
};

struct Drawn {
    ByteImage img;
    StatePtr s;
    Drawn(const std::vector<std::string>& rows, int16_t key) : img(rows), s(fretest::stateOf(img.image)) { init(key); }
    Drawn(int h, int w, int16_t key) : img(ByteImage::solid(h, w)), s(fretest::stateOf(img.image)) { init(key); }

    void init(int16_t key)
    {
        s->shape_key = key;
        s->language_mask = OCN_LANG_GREEK;
        s->black_parts->count = 1;
        s->left_stroke = 1;
        s->right_stroke = -1;
        clearResult();
    }
    void clearResult()
    {
        s->result_code = 0;
        s->verifier_flags = 0;
        for (uint16_t& c : s->candidates)
            c = 0;
    }
    // Parts in scan order, then their order by size (areas from the boxes).
    void parts(const std::vector<Box>& boxes)
    {
        FRE_BLACK_PARTS* bp = s->black_parts;
        bp->count = 0;
        for (const Box& b : boxes) {
            FRE_BLACK_PART& p = bp->parts[bp->count++];
            p.area = static_cast<int16_t>((b.right - b.left + 1) * (b.bottom - b.top + 1));
            p.left_col = static_cast<int16_t>(b.left);
            p.left_row = static_cast<int16_t>(b.top);
            p.right_col = static_cast<int16_t>(b.right);
            p.right_row = static_cast<int16_t>(b.top);
            p.top_col = p.bottom_col = static_cast<int16_t>((b.left + b.right) / 2);
            p.top_row = static_cast<int16_t>(b.top);
            p.bottom_row = static_cast<int16_t>(b.bottom);
        }
        for (int i = 0; i < FRE_MAX_PARTS; ++i)
            bp->order[i] = static_cast<uint16_t>(i < bp->count ? i : 0xFFFF);
        for (int i = 1; i < bp->count; ++i) // ascending area, the earlier on a tie
            for (int j = i; j > 0 && bp->parts[bp->order[j]].area < bp->parts[bp->order[j - 1]].area; --j)
                std::swap(bp->order[j], bp->order[j - 1]);
    }
    void bands(const std::vector<std::pair<int, int>>& list)
    {
        s->blank_bands[0] = 0;
        for (const auto& [first, last] : list) {
            const int i = s->blank_bands[0]++;
            s->blank_bands[1 + 2 * i] = static_cast<int16_t>(first);
            s->blank_bands[2 + 2 * i] = static_cast<int16_t>(last);
        }
    }
    // Appends a region to a list and answers it for further fields.
    static FRE_REGION& add(FRE_REGION_LIST* l, int first, int last, int kind = 0)
    {
        FRE_REGION& r = l->regions[l->count++];
        r = FRE_REGION{};
        r.kind = static_cast<int16_t>(kind);
        r.first_row = static_cast<int16_t>(first);
        r.last_row = static_cast<int16_t>(last);
        r.mid_row = static_cast<int16_t>((first + last) / 2);
        return r;
    }
};

// The marks a test draws above a body of rows 11..39 in a 40 x 20 image.
inline void tonosOver(Drawn& d)
{
    d.parts({{8, 2, 12, 7}, {2, 11, 18, 39}});
    d.bands({{8, 10}});
}
inline void dialytikaOver(Drawn& d)
{
    d.parts({{4, 3, 6, 5}, {13, 3, 15, 5}, {2, 9, 18, 39}});
    d.bands({{6, 8}});
}

} // namespace greektest
