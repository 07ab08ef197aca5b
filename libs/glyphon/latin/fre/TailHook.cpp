// Tail and hook features shared by several verifier families: a tail to the
// right border in the lower half, and a stroke that goes on as a hook beside
// a loop at one of its corners.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Number of white runs in row y. Run 0 is read as the left margin and the last run as the right
// margin, so a count of 2 means one black run between them and 3 means two. The row must lie in 0
// .. height-1.
int n(const FRE_CHAR_STATE* s, int y) { return s->gap_table[y].count; }
// The length of the left margin, used throughout as the column of the row's first black pixel.
int L(const FRE_CHAR_STATE* s, int y) { return s->gap_table[y].runs[0].length; }
// The column where the right margin starts, which is one past the last black pixel. A row with
// fewer than two runs has no separate right margin and answers 0.
int E(const FRE_CHAR_STATE* s, int y) { return n(s, y) > 1 ? s->gap_table[y].runs[n(s, y) - 1].start : 0; }

// The row of a loop from which a corner is judged, with the loop's first and last column in that
// row. An anchor that stays unset means that no loop qualified for that side.
struct Anchor {
    bool set = false;
    int row = 0, start = 0, end = 0;
};

} // namespace

extern "C" {

int FRE_rightdowntail_detect(FRE_CHAR_STATE* s)
{
    // The search takes the right margin (side 1) and leaves out the bottom row. A smallest margin
    // found already on row h/2 is refused, so a right edge that runs straight down does not count
    // as a tail. With h = 24 the rows are 12 .. 22, and the minimum must first appear on row 13 or
    // later.
    const int h = s->height;
    int16_t value = 0, row = 0;
    FRE_h_min_w(s, &value, &row, h / 2, h - 2 + 1, 1); // rows h/2 .. h-2
    return value <= s->width_ladder[2] && row > h / 2 ? 1 : 0;
}

// Looks one row outside a loop and measures how far the ink there reaches sideways past the loop's
// corner. It answers 1 when that reach is under half the thickness of the stroke beside the loop.
// Corner 2 is upper right, 4 lower right, 6 lower left and 8 upper left; other codes answer 0.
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
    // Lower corners are judged from a loop's last row and upper corners from its first row.
    auto lowerOf = [&](const FRE_REGION& r) { lower = {true, r.last_row, r.last_start, r.last_end}; };
    auto upperOf = [&](const FRE_REGION& r) { upper = {true, r.first_row, r.first_start, r.first_end}; };
    const FRE_REGION& P0 = loops->regions[0];
    // A single loop sets at most one anchor: in the upper half it serves the lower corners, in the
    // lower half the upper corners. A loop whose middle row is exactly h/2 sets neither. With h =
    // 24, a loop with middle row 7 may end on row 12 but not on row 13.
    if (loops->count == 1) {
        if (P0.mid_row < h / 2 && P0.last_row < h / 2 + 1)
            lowerOf(P0);
        if (P0.mid_row > h / 2 && P0.first_row > hl[7] + hl[2])
            upperOf(P0);
    } else {
        const FRE_REGION& P1 = loops->regions[1];
        // The loops must be stored from top to bottom; a pair in the other order, or level with
        // each other, is refused.
        if (P1.mid_row <= P0.mid_row)
            return 0;
        // Two loops qualify in either of two ways: each one ends or begins inside its own range of
        // rows, or exactly one blank band exists and the loops lie on opposite sides of hl[13].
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
    // The corner asked for must have its own anchor. A lone loop in the upper half can therefore
    // answer only corners 4 and 6.
    const Anchor& a = upperCorner ? upper : lower;
    if (!a.set)
        return 0;
    // The row just outside the loop, above it for an upper corner and below it for a lower one.
    // The bounds test keeps the table lookup inside the box for a loop that touches the first or
    // last row.
    const int y = upperCorner ? a.row - 1 : a.row + 1;
    if (y < 0 || y >= h)
        return 0;
    const FRE_GAP_ROW& g = s->gap_table[y];
    const bool left = corner == 6 || corner == 8;
    // Taken in the loop's own row, between the outer margin and the loop, less one column.
    const int thickness = left ? a.start - L(s, a.row) - 1 : E(s, a.row) - a.end - 1;
    int distance;
    if (left) {
        // With a single black run the margin itself gives the reach. With more runs, the gap
        // nearest to the corner on its outer side has to be found first.
        if (g.count == 2) {
            distance = a.start - L(s, y);
        } else {
            int found = -1;
            // Scanned from the right, so the first hit is the closest gap that ends at or before
            // the loop's first column.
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
    // Integer halving makes the limit 0 for a thickness of 1, so a distance of 0 needs its own
    // test. With thickness 6, distances up to 2 pass and 3 fails. A negative distance, where the
    // ink stops short of the corner column, also passes such a limit.
    return (distance < thickness / 2 || distance == 0) ? 1 : 0;
}


// The decision between a small r and a capital T with a short arm. It writes
// its answer like a verifier: the code, a second candidate and the flags.
int FRE_r_feature_detect(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    if (h <= 0 || w <= 0)
        return 0;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int16_t* lp = s->left_profile;
    const int16_t* rp = s->right_profile;
    const int ls = s->left_stroke, rs = s->right_stroke;
    auto R = [&](int y) { return n(s, y) > 0 ? s->gap_table[y].runs[n(s, y) - 1].length : L(s, y); };
    // The width of a row between its two margins. Rows outside the box, or with fewer than two
    // runs, answer -w, which keeps them far from any real width in the comparisons of step 20.
    auto X = [&](int y) { return y >= 0 && y < h && n(s, y) > 1 ? E(s, y) - L(s, y) : -w; };
    // smallest (first row) and largest (last row) margin over rows from .. to-1
    struct Ext {
        int16_t v = 0, row = 0;
    };
    auto minOf = [&](int from, int to, int side) {
        Ext e{0, static_cast<int16_t>(from)};
        FRE_h_min_w(s, &e.v, &e.row, from, to, side);
        return e;
    };
    auto maxOf = [&](int from, int to, int side) {
        Ext e{0, static_cast<int16_t>(from)};
        FRE_h_max_w(s, &e.v, &e.row, from, to, side);
        return e;
    };
    struct Band {
        Ext minL, maxL, minR, maxR;
    };
    auto band = [&](int from, int to) {
        return Band{minOf(from, to, 0), maxOf(from, to, 0), minOf(from, to, 1), maxOf(from, to, 1)};
    };
    // The flags are added with OR, so those already set survive. Flag 32 goes with an answer that
    // has no second candidate, flag 8 with one that names the rival letter.
    auto accept = [&](uint16_t code, uint16_t second, uint16_t flag) {
        FRE_write_result(s, code, 0, 0, 1);
        if (second)
            s->candidates[0] = second;
        s->verifier_flags |= flag;
        return 1;
    };
    constexpr uint16_t kSmallR = 0x72, kCapitalT = 0x54;

    // 1. the top band
    int t = hl[5];
    // The band is rows 0 .. t-1. Step 6 may move t down, and the right arm in step 7 is then
    // searched over the longer band, so the order of these two steps matters.
    Ext Lmin = minOf(0, t, 0), Lmax = maxOf(0, t, 0);
    // 2. shapes that are no r at all
    if (rs == -4 && ls == 4)
        return 0;
    if (s->diff_sum_top_left <= -wl[5] && s->diff_sum_top_right <= -wl[5] && s->diff_sum_bottom_left >= wl[5] &&
        s->diff_sum_bottom_right >= wl[5])
        return 0;
    // 3. a right outline bowed like a C's mirror
    const bool bowedRight = rp[1] > rp[2] && rp[3] > rp[2] && rp[0] - rp[2] > 2 && rp[4] - rp[2] > 2;
    const bool noLeftFeet = s->top_foot_left == 0 && s->foot_left == 0;
    if (rs == -4) {
        if (noLeftFeet) {
            if (lp[0] - lp[2] >= wl[3] && lp[4] - lp[2] >= wl[3] && rp[0] - rp[2] >= wl[3] && rp[4] - rp[2] >= wl[3] &&
                s->diff_sum_bottom_left > 0 && s->diff_sum_bottom_right > 0 &&
                std::abs(s->diff_sum_bottom_left - s->diff_sum_bottom_right) >= wl[7])
                return 0;
            if (bowedRight)
                return 0;
        }
        if ((s->top_foot_left > 0 || s->foot_left >= 1) && lp[0] > lp[2] && lp[2] <= lp[4] && bowedRight)
            return 0;
    }
    // 4.
    if (w < hl[11] && noLeftFeet && ls == 2 && s->top_left_col >= wl[9] && s->bottom_left_col > lp[3] &&
        s->bottom_right_col <= wl[11] && s->top_right_col == w - 1 && rp[2] <= w - 1 && s->top_left_col >= lp[1] &&
        lp[2] <= lp[1])
        return 0;
    // 5. arms of the same size on both sides at top and bottom
    if (t - Lmin.row < 4) {
        const Ext allMinL = minOf(0, h, 0), allMaxR = maxOf(0, h, 1);
        // A1 and A2 are the swing of the left margin at the top and at the bottom, B1 and B2 that
        // of the right margin. All four must reach wl[7]. With swings 6 and 7 on the left and 8
        // and 5 on the right, the larger ones, 7 and 8, differ by 1, and the shape is refused if
        // wl[7] is at most 5.
        const int A1 = maxOf(0, t, 0).v - allMinL.v, A2 = maxOf(hl[18], h, 0).v - allMinL.v;
        const int B1 = allMaxR.v - minOf(0, t, 1).v, B2 = allMaxR.v - minOf(hl[18], h, 1).v;
        if (A1 >= wl[7] && A2 >= wl[7] && B1 >= wl[7] && B2 >= wl[7] &&
            std::abs(std::max(A1, A2) - std::max(B1, B2)) <= 2)
            return 0;
    }
    // 6. the left arm
    if (Lmax.row < Lmin.row)
        Lmax = maxOf(Lmin.row, t, 0);
    // A margin that grows by less than a column per row has not yet shown the underside of the
    // arm, so the walk goes on below the band to find a sudden jump. A margin of 1 on row 2 and 3
    // on row 4 gives 2 < 3 and starts the walk.
    if (Lmax.v - Lmin.v < (Lmax.row - Lmin.row) + 1)
        for (int y = Lmax.row + 1; y < hl[11] && y < h; ++y) {
            if (y < 1)
                continue;
            const int d = L(s, y) - L(s, y - 1);
            // An outline that moves back outward by more than one column, or passes the arm's own
            // tip by as much, ends the search and leaves Lmax as it was.
            if (d < -1 || L(s, y) - Lmin.v < -1)
                break;
            if (d > 2 && y < hl[7]) {
                Lmax = Ext{static_cast<int16_t>(L(s, y)), static_cast<int16_t>(y)};
                // The band now ends one row below the jump.
                t = y + 2;
                break;
            }
        }
    // 7. the right arm
    Ext Rmin = minOf(0, t, 1), Rmax = maxOf(0, t, 1);
    if (Rmin.row == t)
        return 0;
    if (Rmax.row < Rmin.row)
        Rmax = maxOf(Rmin.row, t, 1);
    // The same search for the right arm, but by the edge column E, which falls where the arm ends.
    // From 20 to 14 the difference is -6, and that row's right margin becomes the new Rmax. An
    // edge that moves right by more than one column stops the walk.
    if (Rmax.v - Rmin.v < (Rmax.row - Rmin.row) + 1) {
        const int limit = t + s->shallow_top_bays->regions[0].last_row + 4;
        for (int y = Rmax.row + 1; y < limit && y < h; ++y) {
            if (y < 1)
                continue;
            const int d = E(s, y) - E(s, y - 1);
            if (d > 1)
                break;
            if (d < -2) {
                Rmax = Ext{static_cast<int16_t>(R(y)), static_cast<int16_t>(y)};
                break;
            }
        }
    }
    // 8. a bar crossing the stem below the top
    if (FRE_cross_detect(s, 0, hl[11]) == 1 && Lmin.row > 2 && Rmin.row > 2)
        return 0;
    // 9. bands below the middle
    const int cut = FRE_r_minorcut_detect(s);
    const Band M1 = band(hl[11], hl[14]);
    // A minor cut shortens the second band to hl[16], so that the rows after it do not enter the
    // stem's extremes.
    const Band M2 = band(hl[14], cut == 1 ? hl[16] : hl[19]);
    const Band M3 = band(hl[17], h);
    const int lastL = L(s, h - 1), lastR = R(h - 1);
    // 10.
    if (FRE_cross_detect(s, 0, hl[9]) == 1 && M2.minL.v <= M1.maxL.v - M2.minL.v + lastL &&
        std::abs(Rmin.v - M3.minR.v) - (M2.maxR.v - M1.minR.v) < 3)
        return 0;
    // 11.
    const int L0 = std::min(M1.minL.v, M2.minL.v);
    if (std::abs(Lmin.v - L0) <= 2 && std::abs(Rmin.v - std::min(M1.minR.v, M2.minR.v)) > 1 && Rmin.row > 1 &&
        lastL >= L0 && std::abs(Rmin.v - M3.minR.v) <= 2)
        return 0;
    // 12.
    if (cut == 0 && FRE_cross_detect(s, Rmax.row, hl[14]) == 1)
        return 0;
    // 13.
    if (rs == -2 && ls == 2 && Rmax.row + 1 < h) {
        // Counts the rows from the top down to Rmax over which the right edge never falls by more
        // than a column per step. The count equals Rmax.row only if the walk was not cut short,
        // which means a smooth slope with no arm standing out.
        int count = 0;
        for (int y = 0; y < Rmax.row && E(s, y) - E(s, y + 1) <= 1; ++y)
            ++count;
        if (count == Rmax.row && E(s, Rmax.row) - E(s, Rmax.row + 1) < 2 &&
            Rmax.v - Rmin.v <= (Rmax.row - Rmin.row) + 1)
            return 0;
    }
    if (rs == -3 && ls == 3)
        return 0;
    // 14. the top is at least as wide as the stem below the middle
    const int Xt = w - Lmin.v - Rmin.v;
    // Each width is the box less the smallest margins of its band, so this compares the widest
    // reach of both bands. With w = 20, top margins 1 and 2 give 17, and stem margins 2 and 6 give
    // 12, which passes. Equal widths pass too.
    if (Xt < w - M1.minL.v - M1.minR.v)
        return 0;
    // 15.
    if (std::abs(Xt - (w - M3.minL.v - M3.minR.v)) <= 2) {
        // Reached when the foot is about as wide as the top. Deepest margins that nearly match on
        // both sides put the stem in the middle, and such a shape is refused.
        const int P = std::max(M1.maxL.v, M2.maxL.v), Q = std::max(M1.maxR.v, M2.maxR.v);
        if (std::abs(P - Q) <= 2)
            return 0;
        if (lp[1] - lp[3] > hl[1] && rp[1] - rp[3] > hl[1] && std::abs(P - Q) <= hl[2])
            return 0;
    }
    // 16.
    if (std::abs(Rmin.v - std::min(M1.minR.v, M2.minR.v)) <= 2 && lp[2] - Lmin.v >= std::abs(Rmin.v - rp[3]))
        return 0;
    // 17.
    if (std::abs((Lmax.v - Lmin.v) - (Rmax.v - Rmin.v)) <= 2 &&
        std::abs((w - M1.maxL.v - M1.maxR.v) - (w - M2.maxL.v - M2.maxR.v)) <= 2 && lastR > M2.maxR.v &&
        M3.maxL.v - M3.minL.v >= wl[7])
        return 0;
    // 18. the arm must stand out to the right
    if (M1.maxR.v - Rmin.v < wl[7])
        return 0;
    // 19. a straight stem through both middle bands
    const int slack = w < 15 ? 2 : 3;
    // The first two terms compare, side by side, how much the margin swings within each band; the
    // last two compare the deepest margins themselves. Left swings of 4 and 1 differ by 3, which
    // only a box at least 15 wide allows.
    if (std::abs((M2.minL.v - M2.maxL.v) + (M1.maxL.v - M1.minL.v)) > slack ||
        std::abs((M1.maxR.v - M1.minR.v) - (M2.maxR.v - M2.minR.v)) > slack ||
        std::abs(M1.maxL.v - M2.maxL.v) > slack || std::abs(M1.maxR.v - M2.maxR.v) > slack)
        return 0;
    // 20. the decision
    const bool shortTop = w - Rmax.v < wl[11];
    if (cut == 0 && shortTop)
        return accept(kSmallR, 0, 32);
    if (!shortTop) {
        const int bottomRow = std::min<int>(hl[21], h - 1);
        const int x1 = X(M1.maxL.row), x2 = X(M2.maxL.row);
        // The T test: the width left between the two arms, the stem's width in both middle bands
        // and the width near the bottom must agree within 2 columns, and both arms must end within
        // 2 rows of each other.
        if (Lmax.v <= wl[11] && std::abs(x1 - (w - Lmax.v - Rmax.v)) <= 2 && std::abs(x1 - x2) <= 2 &&
            std::abs(x2 - X(bottomRow)) <= 2 && std::abs(Lmax.row - Rmax.row) <= 2) {
            // The lengths of the left and right arm. Arms 12 and 10 are both long and alike, so T
            // comes first; 12 and 6 give r. Short arms need a difference of at most 2: 5 and 6
            // give T, 5 and 8 give r. A missing arm gives r as well. The rival letter is stored as
            // the second candidate each time.
            const int a = Lmax.v - Lmin.v, b = Rmax.v - Rmin.v;
            if (a > 9 && b > 9 && std::abs(a - b) <= 4)
                return accept(kCapitalT, kSmallR, 8);
            if (a > 10)
                return accept(kSmallR, kCapitalT, 8);
            if (b > 10 || a < 1 || b < 1 || std::abs(a - b) > 2)
                return accept(kSmallR, kCapitalT, 8);
            return accept(kCapitalT, kSmallR, 8);
        }
    }
    if (cut == 1)
        return accept(kSmallR, kCapitalT, 8);
    // T stays on as second candidate when the foot reaches no further out than the band above it
    // on either side, or when the margin extremes of both middle bands follow the order tested
    // here. Otherwise r stands alone.
    if ((M2.minL.v <= M3.minL.v && M2.minR.v <= M3.minR.v) ||
        (M1.maxL.row <= M1.minL.row && M2.maxL.row <= M2.minL.row && M1.minR.row <= M1.maxR.row &&
         M2.minR.row <= M2.maxR.row))
        return accept(kSmallR, kCapitalT, 8);
    return accept(kSmallR, 0, 32);
}

} // extern "C"
