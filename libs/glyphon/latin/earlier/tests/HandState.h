// Hand-set states for the earlier classifier's recognisers: an image (a
// solid bar or rows drawn from strings) with its gap table, whose features
// a test then sets field by field for the path it proves.
#pragma once

#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <string>
#include <vector>

namespace earliertest {

struct Hand {
    fretest::ByteImage img;
    fretest::StatePtr s;

    Hand(int h, int w, int16_t key = 0) : img(fretest::ByteImage::solid(h, w)), s(fretest::stateOf(img.image))
    {
        init(key);
    }
    explicit Hand(const std::vector<std::string>& rows, int16_t key = 0) : img(rows), s(fretest::stateOf(img.image))
    {
        init(key);
    }
    void init(int16_t key)
    {
        s->shape_key = key;
        s->black_parts->count = 1;
        s->left_stroke = 1;
        s->right_stroke = -1;
        s->char_type = 2;
        s->pass_tag = 0x101;
        s->language_mask = 1;
        fretest::clearResult(s.get());
    }
    FRE_CHAR_STATE* get() const { return s.get(); }
    FRE_CHAR_STATE* operator->() const { return s.get(); }

    // Appends a region over rows first..last whose middle row spans ml..mr.
    FRE_REGION& add(FRE_REGION_LIST* list, int first, int last, int ml, int mr, int kind = 0)
    {
        FRE_REGION& r = list->regions[list->count++];
        r = fretest::region(first, last, (first + last) / 2, ml, mr);
        r.kind = static_cast<int16_t>(kind);
        r.gravity_col = static_cast<int16_t>((ml + mr + 1) / 2);
        return r;
    }
    // Black part i with its box, pixel count and the centres of its end runs.
    FRE_BLACK_PART& part(int i, int top, int bottom, int left, int right, int area)
    {
        FRE_BLACK_PART& p = s->black_parts->parts[i];
        p = FRE_BLACK_PART{};
        p.top_row = static_cast<int16_t>(top);
        p.bottom_row = static_cast<int16_t>(bottom);
        p.left_col = static_cast<int16_t>(left);
        p.right_col = static_cast<int16_t>(right);
        p.area = static_cast<int16_t>(area);
        p.top_col = p.bottom_col = static_cast<int16_t>((left + right) / 2);
        p.left_row = static_cast<int16_t>(top);
        if (s->black_parts->count <= i)
            s->black_parts->count = static_cast<int16_t>(i + 1);
        return p;
    }
    // Orders the parts by ascending area (lower index first on ties).
    void orderParts()
    {
        FRE_BLACK_PARTS* bp = s->black_parts;
        for (int i = 0; i < FRE_MAX_PARTS; ++i)
            bp->order[i] = 0xFFFF;
        std::vector<int> idx;
        for (int i = 0; i < bp->count; ++i)
            idx.push_back(i);
        std::stable_sort(idx.begin(), idx.end(),
                         [&](int a, int b) { return bp->parts[a].area < bp->parts[b].area; });
        for (size_t i = 0; i < idx.size(); ++i)
            bp->order[i] = static_cast<uint16_t>(idx[i]);
    }
    // One blank band over rows first..last.
    void band(int first, int last)
    {
        s->blank_bands[0] = 1;
        s->blank_bands[1] = static_cast<int16_t>(first);
        s->blank_bands[2] = static_cast<int16_t>(last);
    }
    // Steps (medium) of a side: signed rows and sizes.
    static void steps(int16_t* j, std::vector<int> rows, std::vector<int> sizes = {})
    {
        j[0] = static_cast<int16_t>(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            j[1 + i] = static_cast<int16_t>(rows[i]);
            j[9 + i] = static_cast<int16_t>(i < sizes.size() ? sizes[i] : 0);
        }
    }
    // Large jumps of a side profile, and its five edges.
    static void jumps(int16_t* p, std::vector<int> rows, std::vector<int> sizes = {})
    {
        p[10] = static_cast<int16_t>(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            p[11 + i] = static_cast<int16_t>(rows[i]);
            p[19 + i] = static_cast<int16_t>(i < sizes.size() ? sizes[i] : 0);
        }
    }
    static void edges(int16_t* p, std::vector<int> cols)
    {
        for (size_t i = 0; i < cols.size() && i < 5; ++i)
            p[i] = static_cast<int16_t>(cols[i]);
    }
    void cols(int topL, int topR, int botL, int botR)
    {
        s->top_left_col = static_cast<int16_t>(topL);
        s->top_right_col = static_cast<int16_t>(topR);
        s->bottom_left_col = static_cast<int16_t>(botL);
        s->bottom_right_col = static_cast<int16_t>(botR);
    }
};

} // namespace earliertest

namespace earliertest {

// A state featured from drawn rows as the normal pass features it (mask 1,
// the given character type).
inline fretest::StatePtr featured(const fretest::ByteImage& img, int charType)
{
    fretest::StatePtr s = fretest::stateOf(img.image);
    s->pass_tag = 0x101;
    s->language_mask = 1;
    s->char_type = static_cast<uint8_t>(charType);
    s->code_count = 1;
    if (FRE_coll_feature(s.get()))
        FRE_hook_init(s.get());
    fretest::clearResult(s.get());
    return s;
}

} // namespace earliertest
