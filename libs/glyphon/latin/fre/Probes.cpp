// Hook, neck and cross probes of the verifier toolkit: bays open to the
// side, the narrowest passage of a region or a stroke, crossing strokes, a
// bar across a stem and a small notch at the top. They write only the
// caller's variables.
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Judges a character's shape from the table of white runs per row, from lists of bays and loops,
// and from its pixels. The small helpers turn a row's runs into margins, edges and stroke widths,
// and the probes compare these between rows. Row limits come mostly from the height ladder, so
// they follow the character's size. Most probes answer through the caller's variables or the
// return value, but two store their findings in the state. The state's tables must be filled
// before a probe runs.
int n(const FRE_CHAR_STATE* s, int r) { return s->gap_table[r].count; }
// White margin at the left of the row, 0 when the row starts black.
int L(const FRE_CHAR_STATE* s, int r) { return s->gap_table[r].runs[0].length; }
// One past the end of the first black run. A row with fewer than two white runs gives 0, which is
// not a real edge.
int S(const FRE_CHAR_STATE* s, int r) { return n(s, r) > 1 ? s->gap_table[r].runs[1].start : 0; }
// Width of the first black run: a left margin of 3 and a second white run starting at 8 give 5.
// With fewer than two white runs the result is minus the margin, so the callers check the run
// count first.
int F(const FRE_CHAR_STATE* s, int r) { return S(s, r) - L(s, r); }
// White margin at the right, taken from the last run; with a single run it equals the left margin.
int R(const FRE_CHAR_STATE* s, int r)
{
    return n(s, r) > 0 ? s->gap_table[r].runs[n(s, r) - 1].length : s->gap_table[r].runs[0].length;
}
// Width of the second black run (between white runs 1 and 2), or 0.
int secondBlack(const FRE_CHAR_STATE* s, int r)
{
    if (n(s, r) < 3)
        return 0;
    // With white run 1 starting at 8 for 4 columns and white run 2 starting at 15, the stroke
    // between them covers columns 12 to 14 and the result is 3.
    const FRE_GAP_ROW& g = s->gap_table[r];
    return g.runs[2].start - (g.runs[1].start + g.runs[1].length);
}

void hooks(FRE_CHAR_STATE* s, int16_t* o8, int16_t* o6, int16_t* o2, int16_t* o4, bool big)
{
    *o8 = *o6 = *o2 = *o4 = 0;
    const FRE_REGION_LIST* lb = s->left_bays;
    const FRE_REGION_LIST* rb = s->right_bays;
    // Three bays on one side settle the matter: the four answers are set without looking at kinds
    // or sizes.
    if (lb->count >= 3 || rb->count >= 3) {
        *o8 = *o6 = *o2 = *o4 = 1;
        return;
    }
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    auto set = [&](int kind) {
        (kind == 8 ? *o8 : kind == 6 ? *o6 : kind == 2 ? *o2 : *o4) = 1;
    };
    // Two bays of the same kind on one side count whatever their size, in the big and the small
    // check alike.
    if (lb->count == 2 && lb->regions[0].kind == lb->regions[1].kind && (lb->regions[0].kind == 8 || lb->regions[0].kind == 6))
        set(lb->regions[0].kind);
    if (rb->count == 2 && rb->regions[0].kind == rb->regions[1].kind && (rb->regions[0].kind == 2 || rb->regions[0].kind == 4))
        set(rb->regions[0].kind);
    for (const FRE_REGION_LIST* l : {lb, rb})
        for (int i = 0; i < l->count; ++i) {
            const FRE_REGION& r = l->regions[i];
            if (r.kind != 8 && r.kind != 6 && r.kind != 2 && r.kind != 4)
                continue;
            // Big asks for extent: with h = 40, rows 5 to 25 are enough. Small asks for position
            // instead, the first row for kinds 8 and 2 and the last row for kinds 6 and 4.
            if (big) {
                if (r.last_row - r.first_row >= h / 2)
                    set(r.kind);
            } else if (((r.kind == 8 || r.kind == 2) && r.first_row < h / 2 - hl[2]) ||
                       ((r.kind == 6 || r.kind == 4) && r.last_row > hl[14])) {
                set(r.kind);
            }
        }
}

} // namespace

extern "C" {

void FRE_check_big_hook(FRE_CHAR_STATE* s, int16_t* o8, int16_t* o6, int16_t* o2, int16_t* o4)
{
    hooks(s, o8, o6, o2, o4, true);
}

void FRE_check_small_hook(FRE_CHAR_STATE* s, int16_t* o8, int16_t* o6, int16_t* o2, int16_t* o4)
{
    hooks(s, o8, o6, o2, o4, false);
}

void FRE_real_neck(FRE_CHAR_STATE* s, int16_t* colA, int16_t* rowA, int16_t* colB, int16_t* rowB, int k,
                   int maxRuns, int listSel, int index, int from, int to)
{
    const int h = s->height;
    const FRE_REGION_LIST* list = listSel == 1   ? s->left_bays
                                  : listSel != 0 ? s->right_bays
                                  : from == 0    ? s->deep_top_bays
                                  : to == h - 1  ? s->deep_bottom_bays
                                                 : s->right_bays;
    // Leaving here writes none of the four results, so they keep what the caller put in them. The
    // limit on k keeps run k - 1 within the row's array.
    if (index < 0 || index >= FRE_MAX_REGIONS || k < 1 || k > FRE_MAX_RUNS)
        return;
    const FRE_REGION& reg = list->regions[index];
    *colA = reg.open_start;
    *colB = reg.open_end;
    *rowA = *rowB = reg.open_row;
    // Starts from the mouth of the bay and narrows it from each side separately, so the two ends
    // may come from different rows.
    int maxStart = *colA, maxRow = -1, minEnd = *colB, minRow = -1;
    for (int r = std::max(from, 0); r <= std::min(to, h - 1); ++r) {
        // The first row with too many runs ends the scan. With listSel 0 so does a row with fewer
        // than k + 1 runs, whereas for side bays a row lacking run k is passed over below.
        if (n(s, r) > maxRuns || (listSel == 0 && n(s, r) < k + 1))
            break;
        if (k - 1 >= n(s, r))
            continue;
        const FRE_RUN& run = s->gap_table[r].runs[k - 1];
        const int st = run.start, en = run.start + run.length - 1;
        if (st > maxStart) {
            maxStart = st;
            maxRow = r;
        }
        if (en < minEnd) {
            minEnd = en;
            minRow = r;
        }
    }
    // An extreme first found in row from is not taken: the value from the mouth stays, together
    // with the row of the mouth. Of equal extremes the first row counts.
    if (maxStart > *colA && maxRow >= 0 && maxRow != from) {
        *colA = static_cast<int16_t>(maxStart);
        *rowA = static_cast<int16_t>(maxRow);
    }
    if (minEnd < *colB && minRow >= 0 && minRow != from) {
        *colB = static_cast<int16_t>(minEnd);
        *rowB = static_cast<int16_t>(minRow);
    }
}

void FRE_top_bottom_neck(FRE_CHAR_STATE* s, int16_t* outRow, int band)
{
    *outRow = 0;
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    const int first = band == 0 ? hl[3] : hl[15], last = std::min<int>(band == 0 ? hl[7] : hl[19], h - 1);
    int m = -1, best = 1 << 30;
    for (int r = first; r <= last; ++r) {
        // One row with more than a single stroke rules out a neck, whatever was found before it.
        if (n(s, r) > 2)
            return;
        // Equality is accepted, so of several equally narrow rows the lowest one is kept.
        if (n(s, r) == 2 && F(s, r) <= best) {
            best = F(s, r);
            m = r;
        }
    }
    if (m < 3 || (h - 1) - m < 3)
        return;
    // Compares the neck with two rows about halfway to the top. For m = 12 these are rows 6 and 7,
    // and the row below is 17 unless the band ends sooner.
    const int q = m / 2;
    const int a = std::max(L(s, m) - L(s, q), L(s, m) - L(s, q + 1));
    const int b1 = S(s, m) - S(s, q), b2 = S(s, m) - S(s, q + 1);
    // Keeps the larger shift of the right edge with its sign. Negative means the edge at the neck
    // lies further left than above.
    const int b = std::abs(b1) > std::abs(b2) ? b1 : b2;
    const int lower = std::min(m + q - 1, last);
    const int c = L(s, m) - L(s, lower), d = S(s, m) - S(s, lower);
    if (m >= hl[19] && a <= 1 && c <= 1 && b > -2 && d > -2)
        return;
    // Positive a and c mean the left edge is drawn in at the neck compared with above and below;
    // negative b and d say the same of the right edge. A weaker shift in one place must be made up
    // by a clearer one elsewhere, or by the two stroke values of the state.
    if (((a > 0 || c > 2) && b < 0 && c > 0 && d < 0) || (c > 1 && d < -1 && (a > 1 || b <= -2)) ||
        (s->right_stroke == -2 && s->left_stroke == 2 && c >= 1 && b <= -2 && d <= -1))
        *outRow = static_cast<int16_t>(m);
}

int FRE_right_bottom_hook(FRE_CHAR_STATE* s, int16_t* outFirst, int16_t* outEnd, int16_t* outRow, int16_t* outSize,
                          int from, int to)
{
    const int h = s->height;
    if (from < 0 || from > h - 1 || to < 0 || to > h - 1)
        return 0;
    *outFirst = *outEnd = *outRow = -1;
    *outSize = 0;
    int r = from;
    // Looks for the first row with two strokes whose second is at least two pixels wide. If there
    // is none, the rows stay -1 and the size 0.
    while (r <= to && !(n(s, r) == 3 && secondBlack(s, r) > 1))
        ++r;
    if (r > to)
        return 0;
    *outFirst = static_cast<int16_t>(r);
    // The sign of the size tells the order of the extremes: widths 5, 2 give +3 because the
    // narrowest comes last, while 2, 5, 3 give -3. Equal widths give 0.
    int minW = secondBlack(s, r), minRow = r, maxW = minW, maxRow = r;
    int q = r + 1;
    for (; q <= to; ++q) {
        if (n(s, q) != 3)
            break;
        const int wd = secondBlack(s, q);
        if (wd < minW) {
            minW = wd;
            minRow = q;
        } else if (wd > maxW) {
            maxW = wd;
            maxRow = q;
        }
    }
    *outEnd = static_cast<int16_t>(std::min(q, to));
    *outRow = static_cast<int16_t>(maxRow);
    *outSize = static_cast<int16_t>(minRow >= maxRow ? maxW - minW : minW - maxW);
    return 1;
}

static void crossing(FRE_CHAR_STATE* s, int16_t* o1, int16_t* o2, int16_t* o3, int from, int to, bool three)
{
    *o1 = *o2 = *o3 = 0;
    const int h = s->height, w = s->width;
    const int mid = h / 2;
    // The middle row is the reference for the gap between the first two strokes, so it must have
    // that gap.
    if (h < 1 || n(s, mid) <= 2)
        return;
    const int a = S(s, mid), b = s->gap_table[mid].runs[1].length;
    int minB = 1 << 30, st = 0, m = 0;
    // Rows above 4 are left out, which also lets m == 0 stand for nothing found. A row with two
    // white runs or fewer ends the scan, while one with too many is just not measured.
    for (int r = std::max(from, 4); r <= std::min(to, h - 1); ++r) {
        if (n(s, r) <= 2)
            break;
        const bool admitted = n(s, r) == 3 || (three && n(s, r) == 4);
        if (admitted && s->gap_table[r].runs[1].length < minB) {
            minB = s->gap_table[r].runs[1].length;
            st = s->gap_table[r].runs[1].start;
            m = r;
        }
    }
    if (m == 0)
        return;
    const int t = st + minB - 1;
    // The gap must shrink to two thirds or less of its middle width: from 9 to at most 6.
    if (minB <= (2 * b) / 3) {
        const int e = a + b - 1;
        // Tells which side closes the gap. With the middle gap in columns 10 to 18, a narrow gap
        // in 13 to 16 is closed from the left and sets o1; one in 10 to 13 is closed from the
        // right and sets o2.
        const bool firstCase = three ? (st - a > 1 && e > st) : (st - a > 1 && e >= st);
        if (firstCase) {
            if (a < t)
                *o1 = static_cast<int16_t>(m);
        } else if (a < t && e > t && e - st > 1) {
            *o2 = static_cast<int16_t>(m);
        }
    } else if (m >= h / 3 && st > w / 2) {
        *o1 = static_cast<int16_t>(m);
    }
    // Decided apart from the other two: with a first stroke 4 wide, the second must be at least 7
    // wide.
    if (n(s, m) == 3 && secondBlack(s, m) + 1 >= 2 * F(s, m))
        *o3 = static_cast<int16_t>(m);
}

void FRE_cross(FRE_CHAR_STATE* s, int16_t* o1, int16_t* o2, int16_t* o3, int from, int to)
{
    crossing(s, o1, o2, o3, from, to, false);
}

void FRE_th_cross(FRE_CHAR_STATE* s, int16_t* o1, int16_t* o2, int16_t* o3, int from, int to)
{
    // Unlike FRE_cross, rows with four white runs may also supply the narrowest gap, and the gap
    // must start strictly before the end of the middle one.
    crossing(s, o1, o2, o3, from, to, true);
}

int FRE_cross_detect(FRE_CHAR_STATE* s, int from, int to)
{
    const int h = s->height, w = s->width;
    from = std::max(from, 0);
    to = std::min(to, h - 1);
    if (to - from + 1 < 3)
        return 0;
    int16_t minL, mL, maxL1, aL, maxL2, bL, minR, mR, maxR1, aR, maxR2, bR;
    // the measures' ranges leave out their last row
    FRE_h_min_w(s, &minL, &mL, from, to + 1, 0);
    // The row of the smallest margin splits the range, so it has to be measured before the largest
    // margins above and below it.
    FRE_h_max_w(s, &maxL1, &aL, from, mL + 1, 0);
    FRE_h_max_w(s, &maxL2, &bL, mL, to + 1, 0);
    // A bar in the very first row has no stem above it.
    if (mL == from || minL == maxL2)
        return 0;
    FRE_h_min_w(s, &minR, &mR, from, to + 1, 1);
    FRE_h_max_w(s, &maxR1, &aR, from, mR + 1, 1);
    FRE_h_max_w(s, &maxR2, &bR, mR, to + 1, 1);
    if (mR == from || minR == maxR2)
        return 0;
    if (maxL1 == minL && maxL2 == minL)
        return 0;
    if ((mL < aR && L(s, aR) == maxL2) || (mR < aL && R(s, aL) == maxR2))
        return 0;
    // The stem parts above and below must overlap sideways. With w = 20 and an upper right margin
    // of 12, the upper part ends before column 8, so a lower left margin of 9 fails.
    if (w - maxR1 < maxL2 || w - maxR2 < maxL1)
        return 0;
    if (n(s, from) == 3 || n(s, to) == 3)
        return 0;
    // On both sides the margin must be strictly smaller at the bar than above and below, with the
    // three rows in that order.
    return (maxL1 > minL && maxL2 > minL && maxR1 > minR && maxR2 > minR && aL < mL && mL < bL && aR < mR &&
            mR < bR)
               ? 1
               : 0;
}

int FRE_r_minorcut_detect(FRE_CHAR_STATE* s)
{
    if (s->shallow_top_bays->count == 1)
        return 1;
    if (s->height < 1)
        return 0;
    if (n(s, 0) >= 3)
        return 1;
    if (n(s, 0) <= 1)
        return 0;
    // Exactly two white runs remain here; with both margins 0 the row is black from side to side.
    if (L(s, 0) == 0 && R(s, 0) == 0)
        return 0;
    for (int r = 1; r <= s->height_ladder[3] - 1 && r < s->height; ++r) {
        if (n(s, r) != 3)
            continue;
        const FRE_RUN& w1 = s->gap_table[r].runs[1];
        // The gap counts when the first stroke of the row above does not cover it. With that
        // stroke in columns 10 to 19, a gap starting at 22 gives 1, while one in 14 to 16 is
        // roofed over and the search goes on.
        if (w1.start + w1.length < L(s, r - 1) || S(s, r - 1) < S(s, r))
            return 1;
    }
    return 0;
}

} // extern "C"

// ---- empty corners of the box and small corners at stroke ends ----
// Both of these keep their answers in the state, for the later verifiers of
// the same character; the two sharp-corner probes answer the caller only.

namespace {

// One past the last black pixel of the row. Rows with fewer than two white runs give 0, which
// passes the right-hand tests of FRE_super_fault.
int Eend(const FRE_CHAR_STATE* s, int r) { return n(s, r) > 1 ? s->gap_table[r].runs[n(s, r) - 1].start : 0; }

// Black pixels of column c counted from an end of the character: white
// pixels in the first `skip` rows are passed over, one white pixel further on
// is bridged when the next pixel is black, the count stops growing once it
// exceeds cap.
int columnWalk(const FRE_CHAR_STATE* s, int c, bool fromTop, int skip, int cap)
{
    const int h = s->height, w = s->width;
    auto black = [&](int r) { return s->pixel_map[static_cast<size_t>(r) * w + c] != 0; };
    int count = 0;
    for (int i = 0; i < h; ++i) {
        const int r = fromTop ? i : h - 1 - i;
        if (black(r)) {
            // The count can reach cap + 1, so the caller can tell a column over the limit from one
            // exactly at it.
            if (count <= cap)
                ++count;
            continue;
        }
        if (i < skip)
            continue;
        const int next = fromTop ? r + 1 : r - 1;
        // With skip 1, a column reading white, white, black, black, white, white gives 2: the
        // first white is skipped, the second bridged, and the fifth ends the walk.
        if (next < 0 || next >= h || !black(next))
            break;
    }
    return count;
}

int sharpCorner(const FRE_CHAR_STATE* s, int startCol, int lastCol, bool fromTop)
{
    const int w = s->width;
    if (w <= 0 || s->height <= 0)
        return 0;
    const int d = s->height_ladder[4];
    const int skip = fromTop ? 1 : 2;
    int c = std::min(startCol, w - 1);
    // Blank columns at the right are passed over, so the corner starts at the first column with
    // ink, which must lie right of lastCol.
    while (c > lastCol && c >= 0 && columnWalk(s, c, fromTop, skip, 2 * d) < 1)
        --c;
    if (c <= lastCol || c < 0)
        return 0;
    int depth = columnWalk(s, c, fromTop, skip, 2 * d);
    if (depth > d)
        return 0; // a stem, not a corner
    int width = 1;
    for (--c; c > lastCol && c >= 0; --c) {
        const int k = columnWalk(s, c, fromTop, skip, 2 * d);
        if (k < 1 || k > d)
            break;
        depth = std::max(depth, k);
        ++width;
    }
    // A corner needs at least two columns in a row with a depth from 1 to d, and one of them must
    // reach the ladder's step 1.
    return depth >= s->height_ladder[1] && width > 1 ? 1 : 0;
}

// An edge that stands out furthest at row r and recedes steadily toward the
// end of the character (top corners: going up; bottom corners: going down).
bool topCorner(const auto& M, int r, bool strictAbove)
{
    // M is a white margin, so a small value means the edge stands out. Margins 0, 0, 0, 1, 2 from
    // row r - 2 on pass by the first form; 0, 0, 0, 1, 1, 2 pass by the second. Rows r - 2 to r +
    // 3 must exist.
    const int m = M(r);
    const bool above = M(r - 1) >= m && (strictAbove ? M(r - 2) > m : M(r - 2) >= m);
    return above && M(r + 1) > m &&
           ((M(r + 2) - m > 1 && M(r + 1) < M(r + 2)) ||
            (M(r + 2) - m > 0 && M(r + 3) > 1 && M(r + 1) <= M(r + 2) && M(r + 2) < M(r + 3)));
}

bool bottomCorner(const auto& M, int r, bool looseBelow)
{
    // The mirror image: the margins grow upward from r. Rows r - 3 to r + 2 are read, so the
    // caller keeps them inside the character.
    const int m = M(r);
    const bool shape = M(r - 1) > m && M(r - 2) - m >= 1 &&
                       ((M(r - 2) - m > 1 && M(r - 1) < M(r - 2)) ||
                        (M(r - 3) - m > 1 && M(r - 1) <= M(r - 2) && M(r - 2) < M(r - 3)));
    return shape && M(r + 1) >= m && (looseBelow ? M(r + 2) >= m : M(r + 2) > m);
}

} // namespace

extern "C" {

void FRE_super_fault(FRE_CHAR_STATE* s)
{
    s->empty_top_left = s->empty_bottom_left = s->empty_top_right = s->empty_bottom_right = 0;
    const int h = s->height, w = s->width;
    if (h <= 0 || w <= 0)
        return;
    // k is the last row tested, so 2 means three rows at the top and 3 means four.
    int k = s->loops->count == 1 && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 ? 2 : 3;
    int c = w / 2;
    if (s->deep_top_bays->count == 1 && h < 25 && s->char_type == 5) {
        k = 2;
        c = s->deep_top_bays->regions[0].gravity_col;
    }
    auto all = [&](int r0, int r1, auto test) {
        // The bottom tests cover the last four rows, so a character less than four rows high gets
        // 0 for them.
        if (r0 < 0 || r1 > h - 1)
            return 0u; // a row the character does not have fails
        for (int r = r0; r <= r1; ++r)
            if (!test(r))
                return 0u;
        return 1u;
    };
    // With w = 20 and the usual middle column, the left margin must be at least 10 in each row
    // tested.
    s->empty_top_left = all(0, k, [&](int r) { return L(s, r) >= c; });
    s->empty_bottom_left = all(h - 4, h - 1, [&](int r) { return L(s, r) >= w / 2; });
    s->empty_top_right = all(0, k, [&](int r) { return Eend(s, r) <= w / 2; });
    s->empty_bottom_right = all(h - 4, h - 1, [&](int r) { return Eend(s, r) <= w / 2; });
}

void FRE_mini_corner(FRE_CHAR_STATE* s)
{
    int16_t* mc = s->mini_corner;
    // The slots hold a row number, 0 meaning none: 0 is top left, 1 bottom left, 2 top right and 3
    // bottom right.
    mc[0] = mc[1] = mc[2] = mc[3] = 0;
    const int h = s->height;
    if (h <= 0 || s->width <= 0)
        return;
    const int16_t* hl = s->height_ladder;
    auto Lm = [&](int r) { return L(s, r); };
    auto Rm = [&](int r) { return R(s, r); };
    const FRE_REGION_LIST* lo = s->loops;
    if (s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && lo->count == 1) {
        const FRE_REGION& loop = lo->regions[0];
        const int f = loop.first_row, g = loop.last_row;
        // The loop must leave at least two rows above it, begin no lower than ladder step 7 and
        // reach down to step 15.
        if (f < 2 || f > hl[7] || g < hl[15])
            return;
        // the middle row of the band above (below) the loop, when both its
        // neighbours exist
        auto boxCorner = [&](int m, int16_t& left, int16_t& right) {
            if (m < 1 || m + 1 > h - 1)
                return;
            // The edge must touch the box in the middle row and in one neighbour, so a single
            // touching pixel row is not enough.
            if (Lm(m) == 0 && (Lm(m - 1) == 0 || Lm(m + 1) == 0))
                left = static_cast<int16_t>(m);
            if (Rm(m) == 0 && (Rm(m - 1) == 0 || Rm(m + 1) == 0))
                right = static_cast<int16_t>(m);
        };
        if (f > 2)
            boxCorner(f / 2, mc[0], mc[2]);
        // With g = 30 and h = 38 the band is rows 31 to 37 and its middle is 34.
        if ((h - 1) - g >= 3)
            boxCorner(g + ((h - 1) - g) / 2 + 1, mc[1], mc[3]);
        return;
    }
    // The edge tests below are meant for shapes without loops or listed bays; one such feature, a
    // larger jump or a nonzero profile value leaves the slots at 0.
    if (lo->count != 0 || s->deep_top_bays->count || s->deep_bottom_bays->count || s->shallow_top_bays->count ||
        s->shallow_bottom_bays->count || s->left_bays->count || s->right_bays->count || s->left_jumps[0] > 1 ||
        s->right_jumps[0] > 1 || s->left_profile[10] != 0 || s->right_profile[10] != 0)
        return;
    // The bounds keep the rows read by topCorner, from r - 2 to r + 3, inside the character. The
    // corner nearest the top is taken.
    for (int r = 2; r < hl[4] && r + 3 <= h - 1; ++r)
        if (topCorner(Lm, r, false)) {
            mc[0] = static_cast<int16_t>(r);
            break;
        }
    // The right edge is held to a stricter test: two rows above the corner its margin must be
    // larger, not merely equal.
    for (int r = 2; r < hl[4] && r + 3 <= h - 1; ++r)
        if (topCorner(Rm, r, true)) {
            mc[2] = static_cast<int16_t>(r);
            break;
        }
    // r + 2 <= h - 1 holds from h - 3 upward
    for (int r = h - 3; r > (h - 1) - hl[5] && r - 3 >= 0; --r)
        if (bottomCorner(Lm, r, false)) {
            mc[1] = static_cast<int16_t>(r);
            break;
        }
    // Going upward from the end, the lowest corner is taken. On this side the margin two rows
    // below may equal that of the corner.
    for (int r = h - 3; r > (h - 1) - hl[5] && r - 3 >= 0; --r)
        if (bottomCorner(Rm, r, true)) {
            mc[3] = static_cast<int16_t>(r);
            break;
        }
}

int FRE_right_up_corner(FRE_CHAR_STATE* s, int, int, int startCol)
{
    // The unnamed parameters have no effect; the search runs leftward from startCol and stops
    // before the ladder column.
    return sharpCorner(s, startCol, s->width_ladder[14], true);
}

int FRE_right_bottom_corner(FRE_CHAR_STATE* s, int, int, int startCol)
{
    // For a width of 30 the columns from startCol down to 21 are searched.
    return sharpCorner(s, startCol, (2 * s->width) / 3, false);
}

} // extern "C"
