// Tail and hook features shared by several verifier families: a tail to the
// right border in the lower half, and a stroke that goes on as a hook beside
// a loop at one of its corners.
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>

namespace {

int n(const FRE_CHAR_STATE* s, int y) { return s->gap_table[y].count; }
int L(const FRE_CHAR_STATE* s, int y) { return s->gap_table[y].runs[0].length; }
int E(const FRE_CHAR_STATE* s, int y) { return n(s, y) > 1 ? s->gap_table[y].runs[n(s, y) - 1].start : 0; }

struct Anchor {
    bool set = false;
    int row = 0, start = 0, end = 0;
};

} // namespace

extern "C" {

int FRE_rightdowntail_detect(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    int16_t value = 0, row = 0;
    FRE_h_min_w(s, &value, &row, h / 2, h - 2 + 1, 1); // rows h/2 .. h-2
    return value <= s->width_ladder[2] && row > h / 2 ? 1 : 0;
}

int FRE_sa_hook_detect(FRE_CHAR_STATE* s, int corner)
{
    if (corner != 2 && corner != 4 && corner != 6 && corner != 8)
        return 0;
    const FRE_REGION_LIST* loops = s->loops;
    if (loops->count < 1 || loops->count > 2)
        return 0;
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    Anchor lower, upper;
    auto lowerOf = [&](const FRE_REGION& r) { lower = {true, r.last_row, r.last_start, r.last_end}; };
    auto upperOf = [&](const FRE_REGION& r) { upper = {true, r.first_row, r.first_start, r.first_end}; };
    const FRE_REGION& P0 = loops->regions[0];
    if (loops->count == 1) {
        if (P0.mid_row < h / 2 && P0.last_row < h / 2 + 1)
            lowerOf(P0);
        if (P0.mid_row > h / 2 && P0.first_row > hl[7] + hl[2])
            upperOf(P0);
    } else {
        const FRE_REGION& P1 = loops->regions[1];
        if (P1.mid_row <= P0.mid_row)
            return 0;
        const bool spread = P0.last_row > hl[5] && P0.last_row < h / 2 && P1.first_row > hl[7] + hl[2] &&
                            P1.first_row < hl[17];
        const bool banded = s->blank_bands[0] == 1 && P0.last_row < hl[13] && P1.first_row > hl[13];
        if (!spread && !banded)
            return 0;
        lowerOf(P0);
        upperOf(P1);
    }
    if (!lower.set && !upper.set)
        return 0;
    const bool upperCorner = corner == 2 || corner == 8;
    const Anchor& a = upperCorner ? upper : lower;
    if (!a.set)
        return 0;
    const int y = upperCorner ? a.row - 1 : a.row + 1;
    if (y < 0 || y >= h)
        return 0;
    const FRE_GAP_ROW& g = s->gap_table[y];
    const bool left = corner == 6 || corner == 8;
    const int thickness = left ? a.start - L(s, a.row) - 1 : E(s, a.row) - a.end - 1;
    int distance;
    if (left) {
        if (g.count == 2) {
            distance = a.start - L(s, y);
        } else {
            int found = -1;
            for (int k = g.count - 1; k >= 0; --k)
                if (g.runs[k].start + g.runs[k].length - 1 <= a.start) {
                    found = k;
                    break;
                }
            if (found < 0)
                distance = a.start + 1;
            else if (corner == 8)
                distance = a.start - (g.runs[found].start + g.runs[found].length);
            else
                distance = a.start - (g.runs[found].start + g.runs[found].length - 1);
        }
    } else {
        if (g.count == 2) {
            distance = g.runs[1].start - a.end;
        } else {
            int found = -1;
            for (int k = 0; k < g.count; ++k)
                if (g.runs[k].start >= a.end) {
                    found = k;
                    break;
                }
            distance = found < 0 ? -1 - a.end : g.runs[found].start - a.end;
        }
    }
    return (distance < thickness / 2 || distance == 0) ? 1 : 0;
}

} // extern "C"
