// Small inner feet: the serifs on the inner side of stems where they meet a
// deep bay (n, u, m, h in a serif face).
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>

namespace {

// The values double as indexes into inner_foot, and measure() tests idx >= kBottomLeft for the
// bottom pair, so the order must stay as it is.
enum Measure { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

int runEnd(const FRE_RUN& r) { return r.start + r.length - 1; }

// The stem's inner edge column of row y, or -1 when the row has no black.
int edgeOf(const FRE_GAP_ROW& g, bool left)
{
    if (g.count < 2)
        return -1;
    // Runs are the white gaps of a row, margins included. The left edge is thus the first column
    // after the first black run, and the right edge the last column before the last one.
    return left ? g.runs[1].start : runEnd(g.runs[g.count - 2]);
}

// Follows one stem edge from the open side of the bay towards limit and returns how far it moves
// sideways, or 0 when the shape is no foot. k is the gap count expected in a row: 3 with one bay,
// 4 with two.
int measure(const FRE_CHAR_STATE* s, int idx, const FRE_REGION& bay, int from, int limit, int k)
{
    const int h = s->height;
    const int16_t* wl = s->width_ladder;
    const int16_t* hl = s->height_ladder;
    const bool left = idx == kTopLeft || idx == kBottomLeft;
    const bool bottom = idx >= kBottomLeft;
    const int step = bottom ? -1 : 1;
    int maxV = -1, maxRow = -1, minV = 1 << 30, minRow = -1;
    bool tracking = false;
    int outside = 0;
    for (int y = from; bottom ? y >= limit : y <= limit; y += step) {
        if (y < 0 || y >= h)
            break;
        const FRE_GAP_ROW& g = s->gap_table[y];
        if (g.count < 2)
            continue;
        int x = edgeOf(g, left);
        // a bar row across the bay's opening
        const int L = g.runs[0].length, g1 = g.runs[1].length;
        // Two gaps mean one black run, and small margins mean it spans nearly the full width. This
        // voids the measure, except at bottom right, where the rows gathered so far still count.
        if (g.count == 2 && L + g1 <= wl[7] &&
            (left ? bay.open_end <= wl[7] : bay.open_start >= wl[15])) {
            if (idx != kBottomRight)
                return 0;
            break;
        }
        bool merged = false;
        // A gap of at most one column short of the bay's middle is jumped. With mid_left 10 and
        // mid_right 20, a one-wide gap at 5 followed by a gap at 12 gives x = 12.
        if (bottom && y != from && g.count > 2) {
            if (left && x < bay.mid_left - 1 && g1 <= 1) {
                if (g.runs[2].start <= bay.mid_right) {
                    x = g.runs[2].start;
                    merged = true;
                }
            } else if (!left && x > bay.mid_right + 1 && g.runs[g.count - 2].length <= 1 && g.count >= 3) {
                const int c = runEnd(g.runs[g.count - 3]);
                if (c >= bay.mid_left) {
                    x = c;
                    merged = true;
                }
            }
        }
        const bool inside = left ? x > bay.mid_left : x < bay.mid_right;
        if (inside) {
            if (!tracking) {
                const int side = left ? L : g.runs[g.count - 1].length;
                if (side > wl[7] && !(!bottom && g.count == k))
                    continue;
            }
        } else {
            // Only rows before tracking starts are counted here. Three of them already force 0 at
            // the end; a fourth just stops early.
            if (outside > 2)
                return 0;
            if (!tracking) {
                ++outside;
                continue;
            }
        }
        // An extra gap ends the scan, but the first tracked row is exempt because tracking is
        // still false there.
        if (tracking && g.count > k && !(bottom && merged))
            break;
        tracking = true;
        auto bigger = [&](bool keepFirst) { return keepFirst ? x > maxV : x >= maxV; };
        auto smaller = [&](bool keepFirst) { return keepFirst ? x < minV : x <= minV; };
        // Ties matter because the result depends on row order. Top edges 12, 12, 9, 9 from row 0
        // give maxRow 0 and minRow 3; bottom left, the same edges going up from row 40 give 39 and
        // 38, the closest pair.
        const bool maxFirst = idx == kTopLeft || idx == kBottomRight;
        const bool minFirst = idx == kTopRight || idx == kBottomLeft;
        if (bigger(maxFirst)) {
            maxV = x;
            maxRow = y;
        }
        if (smaller(minFirst)) {
            minV = x;
            minRow = y;
        }
    }
    const int d = maxV - minV;
    if (!tracking || d <= 0 || outside >= 3)
        return 0;
    // Shifts of 1 or 2 columns are dropped when the extremes lie far apart, or when they are close
    // but high in the glyph. Shifts of 3 or more pass.
    auto dropSmall = [&](int dr, int row) {
        if (dr >= hl[4] || (dr < 3 && row < hl[15]))
            return (d < 3 && hl[4] > 2) ? 0 : d;
        return d;
    };
    // The edge must reach furthest into the bay on the outer side: above the other extreme for top
    // feet, below it for bottom feet.
    switch (idx) {
    case kTopLeft: return minRow > maxRow ? d : 0;
    case kTopRight: return maxRow > minRow ? d : 0;
    case kBottomLeft: return maxRow > minRow ? dropSmall(maxRow - minRow, maxRow) : 0;
    default: return maxRow < minRow ? dropSmall(minRow - maxRow, minRow) : 0;
    }
}

} // namespace

extern "C" {

void FRE_small_inner_foot(FRE_CHAR_STATE* s)
{
    // Cleared first, so the early return and absent bays leave zeros.
    for (auto& f : s->inner_foot)
        f = 0;
    const FRE_REGION_LIST* top = s->deep_top_bays;
    const FRE_REGION_LIST* bot = s->deep_bottom_bays;
    if (top->count > 2 || bot->count > 2)
        return;
    const int h = s->height;
    auto pick = [](const FRE_REGION_LIST* l, const FRE_REGION*& leftBay, const FRE_REGION*& rightBay) {
        // With a single bay both pointers name the same region, whose two sides are then measured
        // separately.
        leftBay = rightBay = &l->regions[0];
        if (l->count == 2) {
            const bool firstLeft = l->regions[0].gravity_col <= l->regions[1].gravity_col;
            leftBay = firstLeft ? &l->regions[0] : &l->regions[1];
            rightBay = firstLeft ? &l->regions[1] : &l->regions[0];
        }
        return l->count == 2 ? 4 : 3;
    };
    const FRE_REGION *lb, *rb;
    if (top->count > 0) {
        const int k = pick(top, lb, rb);
        const int m = top->count == 2 ? std::max(top->regions[0].mid_row, top->regions[1].mid_row) : top->regions[0].mid_row;
        // The scan stops at mid-height at the latest: h = 40 with mid rows 12 and 15 gives 15,
        // with 24 it gives 20.
        const int limit = std::min(h / 2, m), from = top->regions[0].first_row;
        s->inner_foot[kTopLeft] = static_cast<int16_t>(measure(s, kTopLeft, *lb, from, limit, k));
        s->inner_foot[kTopRight] = static_cast<int16_t>(measure(s, kTopRight, *rb, from, limit, k));
    }
    if (bot->count > 0) {
        const int k = pick(bot, lb, rb);
        const int m = bot->count == 2 ? std::min(bot->regions[0].mid_row, bot->regions[1].mid_row) : bot->regions[0].mid_row;
        const int limit = std::max(h / 2, m), from = bot->regions[0].last_row;
        s->inner_foot[kBottomLeft] = static_cast<int16_t>(measure(s, kBottomLeft, *lb, from, limit, k));
        s->inner_foot[kBottomRight] = static_cast<int16_t>(measure(s, kBottomRight, *rb, from, limit, k));
    }
}

} // extern "C"
