// Punctuation: the small marks without loops or bays (period, comma, quotes,
// hyphen, underscore, middle dot) told apart by their size and their place
// against the line's baseline, x-height and tall height rather than by a
// shape key.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint16_t kPeriod = 0x2E, kComma = 0x2C, kDoubleQuote = 0x22, kApostrophe = 0x27, kHyphen = 0x2D,
                   kUnderscore = 0x5F, kMiddleDot = 0xB7;

bool between(int v, int lo, int hi) { return v >= lo && v <= hi; }

int leftMargin(const FRE_CHAR_STATE* s, int r) { return s->gap_table[r].runs[0].length; }

} // namespace

extern "C" {

int period_final_check(FRE_CHAR_STATE* s, int h, int w, uint16_t* code)
{
    *code = kPeriod;
    if (h < w)
        return 1;
    // Rows are counted in full: a byte-wide counter would wrap on an image
    // taller than 255 rows and never reach its end.
    const int rows = std::min<int>(h, s->height);
    // Phase 1: the margin shrinks or stays, up to the first row where it grows.
    int r = 1, prev = rows > 0 ? leftMargin(s, 0) : 0;
    while (r < rows && leftMargin(s, r) <= prev)
        prev = leftMargin(s, r++);
    if (r >= rows)
        return 1;
    // Phase 2: from the next row the margin grows or stays, up to the first
    // row where it shrinks; M is the margin of the row before that.
    prev = leftMargin(s, r++);
    while (r < rows && leftMargin(s, r) >= prev)
        prev = leftMargin(s, r++);
    if (r >= rows)
        return 1;
    const int M = prev;
    if (M >= (w + 2) / 3 || (M >= w / 4 && 3 * w <= 2 * h))
        *code = kComma;
    return 1;
}

int FRE_punc_recog(FRE_CHAR_STATE* s, uint16_t* code, int32_t xh, int32_t th, int32_t bl, int h, int top, int w,
                   uint16_t black)
{
    if (!s || !code || h <= 0 || w <= 0 || s->height <= 0)
        return 0;
    *code = 0;
    // 1
    if (s->black_parts->count > 1 && w > 30 && h > 20)
        return 0;
    if (s->defect_mark == 8)
        return 0;
    const int bottom = top + h;
    const int mid = bl - xh / 2 - 2;
    const bool low = top > mid;
    const int fill = h < w ? (w - 2) * (h - 1) : (w - 1) * (h - 2);
    const int16_t* hl = s->height_ladder;

    // 2: a period inside the line
    const bool skipInLine = top <= mid && (th < 3 * xh || mid > top + 2);
    if (!skipInLine && top < bl && bottom <= bl + 5 && bottom > bl - xh / 4 && between(w - h, -4, 4) && h <= 2 * w &&
        w <= 5 * h / 2 && h <= w + 3) {
        bool toComma = false;
        if (w > 14 || h > 14) {
            const int64_t product = static_cast<int64_t>(bl) * xh * th;
            if (product < 1 || xh >= th || th > bl || w >= bl / 3 || h >= bl / 3)
                toComma = true;
        }
        if (!toComma && w < 9 && h < 9 && h > w + 1 && black <= (h - 2) * (w - 1))
            toComma = true;
        if (!toComma) {
            const int k = bl / 24;
            if (fill <= black || (h <= 10 && w <= 10 && h < w + 3 && fill <= black + 1) ||
                (((w > 7 && h > 8) || (w > 8 && h > 7)) && between(w - h, -1, 1) && black >= (w - 2) * (h - 2)) ||
                (std::abs(w - h) <= k && black >= (w - k) * (h - k)))
                return period_final_check(s, h, w, code);
        }
    }
    // 3: comma
    const bool startsBelow = top >= bl + 1 && top - bl >= xh / 4;
    const bool endsAbove = bl > bottom && std::abs(bottom - bl) > xh / 24;
    if (!startsBelow && !endsAbove && h > 5) {
        if ((xh >= h && low) || (th + 1 >= 5 * xh / 2 && th > 2 * h && mid <= top + 2)) {
            *code = kComma;
            return 1;
        }
    }
    // 4: quotes
    if (top < bl - xh && (top < bl - th + th / 5 || (th > 0 && xh > 0 && xh < th && h < 2 * xh / 3)) &&
        between(bottom, bl - xh - (th - xh) / 2, bl - xh / 2) && h <= xh + 2 && h > 5 && w < 4 * h) {
        const int rows = std::min<int>(h, s->height);
        int twoRuns = 0;
        for (int r = rows - 1; r >= h / 2; --r)
            if (s->gap_table[r].count >= 3 && ++twoRuns >= hl[4]) {
                *code = kDoubleQuote;
                return 1;
            }
        bool apostrophe = true;
        if (h <= w && s->top_hbar == 0 && s->bottom_hbar != 0 && s->middle_hbar != 0)
            apostrophe = s->left_profile[1] - s->right_profile[1] + s->middle_hbar_width <= hl[7];
        if (apostrophe) {
            *code = kApostrophe;
            return 1;
        }
    }
    // 5: hyphen
    if (h <= w / 2 || h < xh / 2) {
        if (top > bl - th + xh / 4 && bottom > bl - th + th / 3 &&
            !(h > 14 && (th < 1 || th > bl || xh >= th || h >= th / 4)) && !(bottom > bl - xh / 6 && bottom - bl > 1) &&
            h <= xh / 2 && w > 4 * h / 3) {
            *code = kHyphen;
            return 1;
        }
    }
    // 6: underscore
    if (top > bl - xh / 4 && w > h + 5 && h < 10) {
        *code = kUnderscore;
        return 1;
    }
    // 7: middle dot
    if (top > bl - th + th / 4 && bottom <= bl - xh / 4 && between(h, xh / 8, 2 * xh / 3) && between(w - h, -3, 3)) {
        *code = kMiddleDot;
        return 1;
    }
    // 8: a period found late
    if (top <= th / 2 || top >= bl || bottom > bl + 5 || !between(w - h, -4, 4) || h > w + 3 || w > 14 || h > 14 ||
        w >= 2 * h)
        return 0;
    if (w <= 8 && h < 9 && h > w + 1 && black <= (h - 2) * (w - 1))
        return 0;
    if (fill <= black || (h <= 10 && w <= 10 && h < w + 3 && fill <= black + 1) ||
        (((w > 7 && h > 8) || (w > 8 && h > 7)) && between(w - h, -1, 1) && black >= (w - 2) * (h - 2))) {
        *code = kPeriod;
        return 1;
    }
    return 0;
}

} // extern "C"
