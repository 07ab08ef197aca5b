// Whether a word ends after a character, by the line's spacing segments or,
// on fixed-pitch lines, by the distance between character centres: the rule
// the word check list and the word list share (they differ in how the gap
// is counted, whether pitch mode needs the line's character width, and
// whether the small gaps after 'f' and 'y' count).
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"

namespace glyphon::latin::post {

struct BreakRule {
    bool gapLessOne;      // the gap is left - right - 1, else left - right
    bool pitchNeedsWidth; // pitch mode only with a known character width
    bool smallGaps;       // the 'f'/'y' rule decides gaps below the threshold
};

// c is the index-th character (from 1), d its successor, prev the one before.
inline bool wordBreakAfter(OCN_LINE* line, const OCN_CHAR* prev, const OCN_CHAR* c, const OCN_CHAR* d, int index,
                           const BreakRule& rule)
{
    const int segs = std::min<int>(line->gap_count, SPC_MAX_SEGMENTS);
    int k = 0;
    while (k < segs && line->seg_start[k] <= 2 * index)
        ++k;
    if (k == 0)
        return false;
    if (line->space_scale == 0.0f)
        line->space_scale = 1.0f;
    const float scale = line->space_scale;
    const int T = static_cast<int16_t>(static_cast<float>(line->gap_table[k - 1]) / scale * static_cast<float>(line->scale));
    int g = d->deskew_box.left - c->deskew_box.right - (rule.gapLessOne ? 1 : 0);
    if (code(c) == '1') {
        auto thin = [](const OCN_CHAR* k) {
            return k->deskew_box.bottom - k->deskew_box.top > 5 * (k->deskew_box.right - k->deskew_box.left);
        };
        if (thin(c))
            g = static_cast<int>(static_cast<float>(g) - 1.0f / scale);
        if (thin(d))
            g = static_cast<int>(static_cast<float>(g) - 1.0f / scale);
    }
    const int C = line->pitch;
    if (static_cast<float>(T) < static_cast<float>(C) * 0.25f && C > 0 && (!rule.pitchNeedsWidth || line->char_width)) {
        int P = (d->deskew_box.left + d->deskew_box.right) / 2 - (c->deskew_box.left + c->deskew_box.right) / 2;
        if (isDigit(code(c))) {
            P = 2 * P / 3;
        } else {
            const float R = line->char_width ? static_cast<float>(c->deskew_box.right - c->deskew_box.left) /
                                                   static_cast<float>(line->char_width)
                                             : 0.0f;
            if (R < 0.8f)
                P = 5 * P / 4;
        }
        return static_cast<float>(g) > static_cast<float>(C) * 0.25f && P > C;
    }
    return g >= T || (rule.smallGaps && SPC_small_gap_confirm(g, T, index, prev, c) == 0);
}

} // namespace glyphon::latin::post
