// Openings of the outline toward the four corners (the prone values) and
// their share in the wing search of the secondary pass.
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The pointer aims into the list itself, so it holds only while that list is unchanged; nullptr
// means no region of the kind, and callers test for it before looking at rows.
const FRE_REGION* firstOfKind(const FRE_REGION_LIST* l, int kind)
{
    for (int i = 0; i < l->count; ++i)
        if (l->regions[i].kind == kind)
            return &l->regions[i];
    return nullptr;
}

const FRE_REGION* lastOfKind(const FRE_REGION_LIST* l, int kind)
{
    for (int i = l->count - 1; i >= 0; --i)
        if (l->regions[i].kind == kind)
            return &l->regions[i];
    return nullptr;
}

// The first step of a jump list going the given way (+1 outward, -1 inward)
// whose row passes the test and that is no blip; its row, or 0.
template <typename Test>
int stepRow(FRE_CHAR_STATE* s, int16_t* jumps, int sign, Test test)
{
    // The cap of 8 matches the layout of a jump list: the count in slot 0, signed rows in 1 to 8,
    // their sizes in 9 to 16. A larger count would make sizes be read as rows.
    for (int i = 1; i <= jumps[0] && i <= 8; ++i) {
        const int row = jumps[i];
        // A row of 0 counts as inward here, and returning it gives the caller the same 0 as
        // finding nothing.
        if ((row > 0 ? 1 : -1) != sign || !test(std::abs(row)))
            continue;
        if (noise_detect(s, jumps, i))
            continue;
        return std::abs(row);
    }
    return 0;
}

} // namespace

extern "C" {

// Tells whether step i is a blip: a step out and back in, or the reverse, that cancels itself. It
// looks at the neighbours in the list on both sides. Steps 7 and -8, each of size width_ladder[1],
// lie one row apart with opposite signs, so either one is reported as noise; 7 and -9 are two rows
// apart and both stay.
int noise_detect(FRE_CHAR_STATE* s, const int16_t* jumps, int i)
{
    const int n = jumps[0];
    if (i < 1 || i > n || i > 8)
        return 0;
    const int unit = s->width_ladder[1];
    auto pair = [&](int j) {
        // i - 1 may be 0, the count slot, and i + 1 may run past the last step or into the sizes,
        // so the neighbour is bounded like i itself.
        if (j < 1 || j > n || j > 8)
            return false;
        const bool opposite = (jumps[i] > 0) != (jumps[j] > 0);
        return opposite && jumps[8 + i] == unit && jumps[8 + j] == unit &&
               std::abs(std::abs(jumps[i]) - std::abs(jumps[j])) <= 1;
    };
    return pair(i - 1) || pair(i + 1) ? 1 : 0;
}

// Tries three kinds of evidence from strongest to weakest: a bay, a step, then a mere difference
// in the profile. The first two give a row, the last gives 1, and 0 means no opening; corner later
// compares the value with a wing's top row, so it must stay a row number.
int16_t eight_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    // Just the first bay of kind 6 is tested. If it ends too low, the search moves on to the steps
    // and does not try a later bay of that kind.
    if (const FRE_REGION* b = firstOfKind(s->left_bays, 6); b && b->last_row <= hl[11])
        return b->last_row;
    if (const int r = stepRow(s, s->left_jumps, -1, [&](int row) { return row <= hl[6]; }))
        return static_cast<int16_t>(r);
    return s->left_profile[1] > s->left_profile[0] + s->width_ladder[2] ? 1 : 0;
}

// The lower counterpart of eight_prone: it takes the last bay of its kind and demands that it
// begins below hl[14], then looks for an outward step below hl[15].
int16_t six_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = lastOfKind(s->left_bays, 8); b && b->first_row > hl[14])
        return b->first_row;
    if (const int r = stepRow(s, s->left_jumps, 1, [&](int row) { return row > hl[15]; }))
        return static_cast<int16_t>(r);
    return s->left_profile[3] > s->left_profile[4] + s->width_ladder[2] ? 1 : 0;
}

// Works like eight_prone on the right side. Right columns grow outward, so the profile test is
// turned round: the top must stick out further than the value after it by more than
// width_ladder[2].
int16_t two_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = firstOfKind(s->right_bays, 4); b && b->last_row <= hl[11])
        return b->last_row;
    if (const int r = stepRow(s, s->right_jumps, -1, [&](int row) { return row <= hl[7]; }))
        return static_cast<int16_t>(r);
    return s->right_profile[0] > s->right_profile[1] + s->width_ladder[2] ? 1 : 0;
}

int16_t four_prone(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (const FRE_REGION* b = lastOfKind(s->right_bays, 2); b && b->first_row > hl[14])
        return b->first_row;
    if (const int r = stepRow(s, s->right_jumps, 1, [&](int row) { return row > hl[15]; }))
        return static_cast<int16_t>(r);
    return s->right_profile[4] > s->right_profile[3] + s->width_ladder[2] ? s->right_profile[9] : 0;
}

// Fills the prone values and the wing rows together. The four prone values must be set before
// wing_detect runs, because its choice of band and its thin stem test read prone_4, prone_6 and
// prone_8.
void corner(FRE_CHAR_STATE* s)
{
    s->prone_8 = eight_prone(s);
    s->prone_6 = six_prone(s);
    s->prone_2 = two_prone(s);
    s->prone_4 = four_prone(s);
    int16_t top = 0, row = 0;
    wing_detect(s, &top, &row);
    // wing_detect leaves just a flag of 1 in wing_row2; here it becomes the wing's top row. When
    // nothing was found, top is 0 and the field is cleared by the same assignment.
    if (s->wing_row == 0)
        s->wing_row2 = top;
    if (s->wing_row2 == 0 && s->wing_row == 0)
        return;
    if (s->wing_row2 != 0 && top < 2) {
        s->wing_row2 = 0;
        if (s->wing_row == 0)
            return;
    }
    // An opening at or below the top of the wing belongs to the wing and is dropped. With top 5, a
    // prone_8 of 7 is cleared while one of 3 stays; the profile's value of 1 survives a top of 2
    // or more.
    if (s->prone_8 != 0 && top <= s->prone_8)
        s->prone_8 = 0;
    if (s->prone_2 != 0 && top <= s->prone_2)
        s->prone_2 = 0;
}

} // extern "C"

// ---- the thin neck and the two-sided wing ----

namespace {

// Gives measures of one row from its white runs, where runs[0] is the left margin and the last run
// the right margin. For runs (start, length) of (0,3), (7,2), (12,4): L is 3, S is 7, E is 12, R
// is 4, the first black run F is 4 and the whole span X is 9. Rows outside the glyph read as
// blank, so the searches may look past an edge.
struct Rows {
    const FRE_CHAR_STATE* s;
    int h, w;
    explicit Rows(const FRE_CHAR_STATE* st) : s(st), h(st->height), w(st->width) {}
    bool in(int r) const { return r >= 0 && r < h; }
    // A count is never above the row's run slots; the bound keeps a damaged
    // table from being read past them.
    int n(int r) const { return in(r) ? std::clamp<int>(s->gap_table[r].count, 0, FRE_MAX_RUNS) : 0; }
    int L(int r) const { return in(r) ? s->gap_table[r].runs[0].length : w; }
    int R(int r) const { return n(r) > 0 ? s->gap_table[r].runs[n(r) - 1].length : L(r); }
    int E(int r) const { return n(r) > 1 ? s->gap_table[r].runs[n(r) - 1].start : 0; }
    // A row without black gets -w, which is below any real span, so such a row passes every test
    // for narrowness.
    int X(int r) const { return n(r) > 1 ? E(r) - L(r) : -w; }
    // start of white run 1: one past the first black run
    int S(int r) const { return n(r) > 1 ? s->gap_table[r].runs[1].start : 0; }
    int F(int r) const { return S(r) - L(r); }
    // start of white run i (0 when the row has none)
    int runStart(int r, int i) const { return i >= 0 && i < n(r) ? s->gap_table[r].runs[i].start : 0; }
    // row moved up over the rows directly above with the same L and S, not above base
    int plateauTop(int r, int base) const
    {
        // The scans keep the last row among equals, so this finds where the equal stretch begins.
        // If rows 9 to 12 share L and S and row 8 differs, row 12 with base 0 gives 9.
        int top = r;
        while (top - 1 >= std::max(base, 0) && L(top - 1) == L(r) && S(top - 1) == S(r))
            --top;
        return top;
    }
};

int anyBay(const FRE_CHAR_STATE* s)
{
    // Callers compare the sum with zero; the total itself carries no meaning.
    return s->deep_top_bays->count + s->deep_bottom_bays->count + s->shallow_top_bays->count +
           s->shallow_bottom_bays->count + s->left_bays->count + s->right_bays->count;
}

// The one right bay of kind 4 in the upper half, when it is the only one.
const FRE_REGION* upperRightBay(const FRE_CHAR_STATE* s, int lastBelow, int firstBelow)
{
    const FRE_REGION_LIST* rb = s->right_bays;
    if (rb->count != 1 || rb->regions[0].kind != 4)
        return nullptr;
    const FRE_REGION& b = rb->regions[0];
    return b.last_row < lastBelow && b.first_row < firstBelow ? &b : nullptr;
}

} // namespace

extern "C" {

// Searches a band of rows for a wing and reports one of two results: wing_row for a neck or pinch,
// or wing_row2 set to 1 with the two limits for a two-sided wing. All results are cleared first,
// so an early return means that nothing was found. The steps go from the band, through one scan of
// it, to the pinch test and then the two-sided test.
void wing_detect(FRE_CHAR_STATE* s, int16_t* outTop, int16_t* outRow)
{
    s->wing_row = s->wing_row2 = s->wing_lim_a = s->wing_lim_b = 0;
    *outTop = *outRow = 0;
    const Rows G(s);
    const int h = G.h, w = G.w;
    if (h <= 0 || w <= 0)
        return;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int16_t* rp = s->right_profile;
    const int16_t* lj = s->left_jumps;
    const int16_t* rj = s->right_jumps;
    const FRE_REGION_LIST* rb = s->right_bays;
    const FRE_REGION_LIST* lo = s->loops;
    const int ls = s->left_stroke, rs = s->right_stroke;
    const int low = w >= hl[7] && hl[3] <= 6 ? hl[4] : hl[3];

    // 1. the band and the run limit
    int start = 0, end = hl[14], k = 2;
    // Two right bays are accepted in one arrangement: kind 4 above kind 2, both ending no lower
    // than the start of a single loop. The band then covers the short stretch from the second
    // bay's end to the loop's start.
    if (rb->count == 2) {
        const FRE_REGION &b0 = rb->regions[0], &b1 = rb->regions[1];
        if (!(b0.kind == 4 && b1.kind == 2 && lo->count == 1 && s->shallow_top_bays->count == 0 &&
              s->shallow_bottom_bays->count == 0 && b0.last_row < b1.first_row &&
              b1.last_row <= lo->regions[0].first_row))
            return;
        start = b1.last_row - 1;
        end = lo->regions[0].first_row + 1;
        // k is the number of white runs a row may have before it counts as broken up. With both
        // margins present, 2 leaves room for one black run and 3 for two.
        k = 3;
    } else if (rb->count >= 3) {
        return;
    } else if (const FRE_REGION* b = upperRightBay(s, hl[11], hl[6])) {
        start = s->char_type == 2 ? b->last_row + 1 : b->first_row + 2;
        k = 3;
    } else if (rb->count == 0 && rp[10] == 1 && s->top_right_col > wl[11] && std::abs(rp[11]) < hl[5] &&
               s->char_type > 2) {
        start = std::abs(rp[11]) + 2;
    } else {
        // jr is read before the count is known, but it is used only where step holds, and step
        // requires rj[0] > 0.
        const int jr = std::abs(rj[1]);
        const bool step = rj[0] > 0 && rj[1] < 0 && jr <= hl[5] && s->top_left_col >= wl[7] &&
                          s->top_right_col > wl[13] && s->foot_right - s->foot_left <= wl[5] &&
                          !(s->prone_6 == 0 && s->prone_4 != 0 && (s->char_type == 2 || s->top_offset > 5)) &&
                          (w <= hl[13] || (w < hl[15] && s->foot_left > 1 && s->foot_right > 1)) &&
                          (lj[0] == 0 || std::abs(lj[1]) > jr);
        if (step)
            start = ls == 2 && w < hl[11] && s->top_right_col <= w / 2 + wl[7] ? jr - 1 : jr + 1;
        else
            start = s->char_type > 4 ? hl[3] : hl[2];
    }
    // Two loops, one above the other, override the band chosen above: the wing is sought strictly
    // between them, so the rows of the loops do not take part.
    if (lo->count == 2 && lo->regions[0].last_row < lo->regions[1].first_row) {
        k = 2;
        start = lo->regions[0].last_row + 1;
        end = lo->regions[1].first_row - 1;
    } else if (anyBay(s) == 0 && lo->count == 0 && rs == -2 && ls == 2 && s->char_type == 4 && rj[0] == 1 &&
               rj[1] < 0 && std::abs(rj[1]) < hl[7]) {
        k = 2;
        start = std::abs(rj[1]) + 1;
    }
    // The band must lie inside the glyph. One whose start is past its end is not refused here; the
    // scan then sees no row, mn stays 9999 and maxF stays -1, and both later tests fail.
    if (start < 0 || end > h - 1)
        return;

    // 2. the scan for the longest first run and the narrowest row
    int base = 0, maxF = -1, rF = 0, mn = 9999, rM = 0, cross = -999;
    bool crossUsed = false;
    for (int r = start; r <= end && r + 2 < h; ++r) {
        // Three broken rows in a row end the stretch if a run was already measured. Before that
        // they just move base down, so that a wing's distance from the top is counted from usable
        // rows.
        if (G.n(r) > k && G.n(r + 1) > k && G.n(r + 2) > k) {
            if (maxF > 0)
                break;
            base = r + 1;
            continue;
        }
        // The >= keeps the lowest of equal rows. Lengths 4, 6, 6, 5 in rows 5 to 8 give rF = 7;
        // plateauTop later recovers row 6 if both edges agree.
        if (G.F(r) >= maxF) {
            maxF = G.F(r);
            rF = r;
        }
        // A row at most one column wide whose next row is wider settles the search on the spot.
        // Whether it is reported or turned down as plain, no pinch or two-sided wing is sought
        // afterwards.
        if (G.X(r) <= 1 && hl[3] < r && r <= hl[9] && rp[10] <= 1 && G.X(r + 1) > 1) {
            // 3. a thin neck
            const bool plain = (ls == 2 || rs == -2) && lj[0] == 0 && rj[0] == 0 && w > hl[13] &&
                               s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count == 0 &&
                               s->left_bays->count == 0 && rb->count == 0 && s->top_left_col >= wl[17] &&
                               s->bottom_right_col <= wl[5];
            if (!plain) {
                s->wing_row = static_cast<int16_t>(r);
                *outTop = *outRow = static_cast<int16_t>(r);
            }
            return;
        }
        // On a slanted pinch the left edge is deepest one row above the right edge, so the width
        // is also taken diagonally. With L = 6 and E = 10 the row is 4 wide, but if the next row
        // has E = 8, the diagonal width is 2 and wins. The value stays in force until another pair
        // of rows with two runs replaces it.
        if (G.n(r) == 2 && G.n(r + 1) == 2)
            cross = G.E(r + 1) - G.L(r);
        const bool viaCross = cross >= 0 && cross < G.X(r);
        const int cand = viaCross ? cross : G.X(r);
        if (cand <= mn) {
            mn = cand;
            rM = r;
            crossUsed = viaCross;
        }
    }

    // 4. a pinch of both outlines at the narrowest row
    if (rb->count == 0 || (rb->count == 1 && rb->regions[0].kind != 4)) {
        // The first pass accepts smaller notches but demands a width of 6 or less; the second
        // allows 7 but wants a notch of at least 2.
        const int steps[2][2] = {{wl[1], 6}, {std::max<int>(wl[2], 2), 7}};
        for (const auto& p : steps) {
            const int step = p[0];
            // The right edge may move one column less than the left, but a step of 1 is not
            // lowered to 0: step 3 gives a tolerance of 2, step 1 gives 1.
            int tol = step > 1 ? step - 1 : step;
            if (!(mn <= p[1] && rM <= hl[9]))
                continue;
            // The narrowest row is here level with or below a much wider one, which speaks for a
            // wing instead of a pinch. The break leaves the loop alone, so the two-sided search
            // still runs.
            if (rM >= rF && maxF - mn > 4 && rM >= hl[7])
                break;
            const int top = G.plateauTop(rM, base);
            if (!(rM >= low && rp[0] - G.S(rM) <= 3))
                continue;
            // Both edges must move inward at the pinch, measured two rows above and below. L of 2,
            // 4, 2 gives up and down of 2, and S of 9, 7, 9 gives eUp and eDown of -2; with step 2
            // and tolerance 1 this passes.
            const int up = top <= 1 ? 0 : G.L(top) - G.L(top - 2);
            const int down = top + 2 > h - 1 ? 0 : G.L(top) - G.L(top + 2);
            int eUp = 0, eDown = 0;
            // For a diagonal width the right edge is measured from two rows below rM, and one more
            // column is demanded. Without four rows below rM both values stay 0 and the pinch
            // fails.
            if (crossUsed) {
                if (rM + 4 <= h - 1) {
                    eUp = G.S(rM + 2) - G.S(rM);
                    eDown = G.S(rM + 2) - G.S(rM + 4);
                }
                ++tol;
            } else {
                eUp = top <= 1 ? 0 : G.S(top) - G.S(top - 2);
                eDown = top + 2 > h - 1 ? 0 : G.S(top) - G.S(top + 2);
            }
            if (!(up >= step && down >= step && eUp <= -tol && eDown <= -tol))
                continue;
            // A notch of one column on each side of a stem narrower than a third of its height is
            // too weak to count. The return gives up altogether and does not go on to the
            // two-sided search.
            const bool thinStem = rs == -1 && ls == 1 && 3 * w < h && hl[4] < w && up == 1 && eUp == -1 &&
                                  down == 1 && eDown == -1 &&
                                  !(s->top_foot_left <= 0 && s->prone_8 == 0 && (rM < hl[9] || rM < 2 * w)) &&
                                  s->top_foot_right == 0 && lj[0] == 0 && rj[0] == 0;
            if (thinStem)
                return;
            s->wing_row = static_cast<int16_t>(rM);
            *outTop = static_cast<int16_t>(top);
            *outRow = static_cast<int16_t>(rM);
            return;
        }
    }

    // 5. a two-sided wing at the row of the longest first run
    if (maxF < 0)
        return;
    const int top = G.plateauTop(rF, base);
    // The wing needs at least two rows of the usable stretch above it, otherwise there is nothing
    // to show that the outline recedes upward.
    if (top - base <= 1 || rF <= hl[2] ||
        (s->deep_bottom_bays->count > 0 && base == 0 && top <= hl[3] && s->char_type == 5))
        return;
    // t is how far the right edge must recede. The order of the adjustments matters: a lone deep
    // bottom bay sets it to 0 whatever the lines before it chose.
    int t = wl[2];
    const FRE_REGION* ub = upperRightBay(s, hl[11], hl[6]);
    if (maxF < wl[14] ||
        (ub && (ub->open_end - ub->open_start <= 3 || (maxF <= wl[15] && w / 8 > 1))))
        t = 1;
    if (s->deep_bottom_bays->count == 1 && s->deep_top_bays->count == 0)
        t = 0;
    const int t1 = t > 1 ? t - 1 : t;
    const int m = h > 16 || w > hl[13] ? 1 : 0;
    const bool oneKind4 = rb->count == 1 && rb->regions[0].kind == 4;
    // Refuses a change that is nearly all on one side. dL 1 with dE 6 fails because the difference
    // exceeds 4; dL 3 with dE 1 passes if 3 is within wl[11], while dL 5 with dE 1 fails because
    // the left leads by more than 2.
    auto edgeRule = [&](int dL, int dE) { // for a row beyond the wing's first rows
        if (dL <= 1 && (dE > wl[11] || dE - dL > 4))
            return false;
        return dE > 1 || (dL <= wl[11] && dL - dE <= 2);
    };
    int upper = -1, dL = 0, dE = 0;
    for (int r = top - 1; r >= std::max(top - hl[4], m) && r >= 0; --r) {
        // Beside the bay of kind 4 the last white run is left out of the count, so the right edge
        // is taken before the stroke beyond the bay. A row of three white runs then ends at the
        // start of run 1.
        const int np = G.n(r) - (oneKind4 && r <= rb->regions[0].last_row ? 1 : 0);
        const int a = G.L(r) - G.L(top), e = G.E(top) - G.runStart(r, np - 1);
        if (!(a >= wl[1] && e >= t1))
            continue;
        if (top <= hl[4] || edgeRule(a, e)) {
            upper = r;
            dL = a;
            dE = e;
            break;
        }
    }
    if (upper < 0)
        return;
    // This easing comes after the upper search on purpose of order: it changes only what is
    // demanded below the wing, since t1 was already fixed from the earlier t.
    if (t > 0) {
        const bool small = h <= 16 && w <= hl[13];
        const bool plainNarrow = h <= 26 && (h > 16 || w > hl[13]) && w <= 9 && w >= hl[7] && lj[0] == 0 &&
                                 (rj[0] == 0 || (rj[0] == 1 && rj[1] > hl[17])) && s->left_bays->count == 0 &&
                                 rb->count == 0 && s->deep_top_bays->count == 0 &&
                                 s->deep_bottom_bays->count == 0 && lo->count == 0 && rF >= hl[4];
        const bool underBay = !(h > 20 && w >= hl[11]) && oneKind4 && rb->regions[0].last_row < hl[11] &&
                              rF > hl[4] && rF > rb->regions[0].last_row;
        if (small || plainNarrow || underBay)
            t = 0;
    }
    int lower = -1, dL2 = 0, dE2 = 0;
    // The upper search started from the first row of the plateau; this one starts from rF, its
    // last row, so the equal rows between them are never compared.
    for (int r = rF + 1; r <= std::min<int>(rF + hl[4], hl[14]) && r < h; ++r) {
        const int a = G.L(r) - G.L(rF), e = G.E(rF) - G.E(r);
        // One edge must recede by t + 1 and the other by at least 1. With t = 1, changes of 2 and
        // 1 pass in either order, but 1 and 1 do not.
        if (!((a >= 1 && e >= t + 1) || (a >= t + 1 && e >= 1)))
            continue;
        if (rF <= hl[4] || edgeRule(a, e)) {
            lower = r;
            dL2 = a;
            dE2 = e;
            break;
        }
    }
    if (lower < 0)
        return;
    // Where the receding rows lie far apart, a change of a single column on either side below is
    // no longer enough.
    if (lower - upper >= hl[7] && hl[7] > 4 && (dL2 <= 1 || dE2 <= 1))
        return;
    *outTop = static_cast<int16_t>(top);
    *outRow = static_cast<int16_t>(rF);
    s->wing_row2 = 1; // corner puts the wing's top row here
    // Each limit keeps the stronger change of its side, left in a and right in b: 2 above and 4
    // below give 4. FRE_wing_check weighs the sides by them.
    s->wing_lim_a = static_cast<int16_t>(std::max(dL, dL2));
    s->wing_lim_b = static_cast<int16_t>(std::max(dE, dE2));
}

} // extern "C"

// ---- one-sided wings, their heights and the wing verdict ----

namespace {

// Signed row of slope change i (from 0) of a side profile; the count is
// bounded by the profile's slots.
int changeRow(const int16_t* profile, int i) { return profile[11 + std::clamp(i, 0, 7)]; }
int changeCount(const int16_t* profile) { return std::clamp<int>(profile[10], 0, 8); } // rows [11..18], sizes [19..26]

} // namespace

extern "C" {

// Looks for a wing on each side separately, so that one edge may stay straight. The left one needs
// L to grow by more than 1 both above and below the longest first run; the right one needs the
// same of E around the widest black run number k - 1. A row of 0 means no wing on that side.
void FRE_single_wing(FRE_CHAR_STATE* s)
{
    s->single_wing_row_a = s->single_wing_row_b = 0;
    const Rows G(s);
    const int h = G.h, w = G.w;
    if (h <= 0 || w <= 0)
        return;
    const int16_t* hl = s->height_ladder;
    const FRE_REGION_LIST *RB = s->right_bays, *LB = s->left_bays, *DT = s->deep_top_bays,
                          *DB = s->deep_bottom_bays, *ST = s->shallow_top_bays, *SB = s->shallow_bottom_bays,
                          *LO = s->loops;
    const int mid = hl[14];
    const int16_t *lp = s->left_profile, *rp = s->right_profile;

    // 1. the band and the run limit
    int start = -1, end = mid, k = 3;
    if (RB->count == 2 || RB->count > 3)
        return;
    if (RB->count == 3) {
        const FRE_REGION &b0 = RB->regions[0], &b1 = RB->regions[1], &b2 = RB->regions[2];
        if (!(b0.kind == 4 && b1.kind == 4 && b2.kind == 2 && b2.first_row > b0.last_row &&
              b2.first_row > b1.last_row && DT->count == 0 && SB->count == 0 && LB->count == 0))
            return;
        const bool needBottom = LO->count != 1 || b2.last_row > LO->regions[0].first_row;
        if (needBottom && !(DB->count == 1 && b2.last_row <= DB->regions[0].first_row))
            return;
    }
    // The fallback sets all three values. The branches below that pick their own band leave k at
    // 3.
    auto deflt = [&] {
        start = s->char_type > 4 ? hl[3] : hl[2];
        end = mid;
        k = s->kern_count == 1 && s->kern_regions[0].kind == 0 ? 3 : 2;
    };
    // The reference is bound before the count is known; each read through it below stands behind a
    // test of RB->count.
    const FRE_REGION& b0 = RB->regions[0];
    if ((RB->count == 1 || RB->count == 3) && b0.kind == 4 && b0.last_row < hl[11] && s->char_type > 2 &&
        b0.first_row <= hl[3]) {
        start = b0.first_row + 2;
    } else if (LO->count == 2 && LO->regions[0].last_row < hl[11]) {
        start = LO->regions[0].last_row + 1;
        end = LO->regions[1].first_row - 1;
    } else if (LO->count == 0 && DT->count == 1 && DB->count == 2 &&
               DB->regions[1].gravity_col < DB->regions[0].gravity_col) {
        start = DT->regions[0].last_row - 1;
        end = DB->regions[1].first_row + 1;
    } else if (DT->count == 1 && DB->count == 1 && LO->count == 0 && DT->regions[0].last_row > hl[4] &&
               DT->regions[0].last_row < hl[11] && ST->count == 0 && SB->count == 0) {
        start = DT->regions[0].last_row - 2;
        end = DB->regions[0].mid_row;
    } else if (DT->count == 0 && DB->count == 1 && LO->count == 0) {
        // Beside the deep bottom bay, at most a left bay of kind 6 ending above its middle and a
        // right bay of kind 2 are tolerated. Any other side bay sends the choice to the fallback.
        const FRE_REGION& db = DB->regions[0];
        const bool leftOk = LB->count == 0 || (LB->count == 1 && LB->regions[0].kind == 6 &&
                                               LB->regions[0].last_row < db.mid_row);
        const bool rightOk = RB->count == 0 || (RB->count == 1 && b0.kind == 2);
        if (!leftOk || !rightOk)
            deflt();
        else if (LB->count == 0 && RB->count == 1)
            start = b0.first_row <= hl[11] ? b0.last_row : db.first_row + 2;
        else if (LB->count == 1 && RB->count == 0)
            start = LB->regions[0].last_row < db.mid_row && LB->regions[0].last_row < hl[11]
                        ? LB->regions[0].last_row + 1
                        : db.first_row + 2;
        else
            start = ST->count != 1 ? hl[3] : std::max(ST->regions[0].last_row, db.first_row) + 1;
    } else if (DT->count == 1 && (DB->count == 0 || (DB->count == 1 && DT->regions[0].single_bay)) &&
               LO->count == 0) {
        if (LB->count == 0 && RB->count == 0)
            start = hl[3];
        else
            deflt();
    } else if (LO->count == 1) {
        const FRE_REGION& loop = LO->regions[0];
        const int nl = changeCount(lp), nr = changeCount(rp);
        // Slope changes on one side only, all above the loop, narrow the band to the rows from the
        // last change to the loop's middle.
        if (nr > 0 && nl == 0 && std::abs(changeRow(rp, nr - 1)) < loop.first_row) {
            start = std::abs(changeRow(rp, nr - 1));
            end = loop.mid_row;
        } else if (nl == 0 && nr == 0 && LB->count == 0 && RB->count == 0 && DT->count == 0 && DB->count == 0 &&
                   ST->count == 0 && SB->count == 0) {
            start = loop.first_row < 0 ? hl[3] : loop.first_row;
        } else if (nl > 0 && nr == 0 && std::abs(changeRow(lp, nl - 1)) < loop.first_row) {
            start = std::abs(changeRow(lp, nl - 1));
            end = loop.mid_row;
        } else {
            deflt();
        }
    } else {
        deflt();
    }
    // Some branches subtract one or two rows from a bay's end, which can go below 0.
    start = std::max(start, 0);

    // 2. the longest first run and the widest (k-1)-th black run
    auto runEnds = [&](int r, int& a, int& b) { // the (k-1)-th black run of row r
        // This black run lies between white runs k - 2 and k - 1. With k = 3 and runs (0,3),
        // (7,2), (12,4) it spans 9 to 12 and is 3 wide. A row with fewer than k runs has no such
        // run and is passed over.
        if (G.n(r) < k || k < 2)
            return false;
        const FRE_RUN& before = s->gap_table[r].runs[k - 2];
        a = before.start + before.length;
        b = s->gap_table[r].runs[k - 1].start;
        return true;
    };
    int base = 0, maxF = -1, rF = 0, maxB = -1, rB = 1;
    for (int r = start; r <= end && r + 3 < h; ++r) {
        if (G.n(r) > k && G.n(r + 1) > k && G.n(r + 2) > k) {
            if (maxF > 0 || maxB > 0)
                break;
            base = r + 1;
            continue;
        }
        if (G.F(r) >= maxF) {
            maxF = G.F(r);
            rF = r;
        }
        int a = 0, b = 0;
        if (runEnds(r, a, b) && b - a >= maxB) {
            maxB = b - a;
            rB = r;
        }
    }
    // The receding rows above and below must be close enough to frame one wing; a distance of
    // exactly hl[7] is allowed only for a glyph under 24 rows whose upper row is below row 1.
    auto near = [&](int below, int above) {
        const int d = below - above;
        return d < hl[7] || (h < 24 && above > 1 && d <= hl[7]);
    };
    // 3. a wing to the left
    const int top = G.plateauTop(rF, base);
    // Failing here ends the whole function, so the right side is not tried either. Finding no
    // receding row further down merely leaves rowA at 0 and goes on.
    if (top - base <= 1 || (hl[2] < 2 && rF <= hl[2]))
        return;
    int rowA = 0;
    int above = -1;
    for (int r = top - 1; r >= std::max(top - hl[4], 0); --r)
        if (G.L(r) - G.L(top) > 1) {
            above = r;
            break;
        }
    if (above >= 0)
        for (int r = rF + 1; r <= std::min(rF + hl[4], mid) && r < h; ++r)
            if (G.L(r) - G.L(rF) > 1 && near(r, above)) {
                rowA = rF;
                // If the last row is the one above it shifted right by one column, the upper row
                // is reported. Left margins 4 then 5 with right margins 6 then 5 are such a case.
                if (rF > hl[7] && rF < hl[11] && G.n(rF) == 2 && G.n(rF - 1) == 2 && G.L(rF) - G.L(rF - 1) == 1 &&
                    G.R(rF - 1) - G.R(rF) == 1)
                    rowA = rF - 1;
                break;
            }
    // Stored before the right side is examined, because the returns below must keep the left
    // result.
    s->single_wing_row_a = static_cast<int16_t>(rowA);
    // 4. a wing to the right
    int topB = rB, a0 = 0, b0e = 0;
    // Does for the chosen black run what plateauTop does for L and S: it climbs while both ends
    // stay the same.
    if (runEnds(rB, a0, b0e))
        for (int a = 0, b = 0; topB - 1 >= std::max(base, 0) && runEnds(topB - 1, a, b) && a == a0 && b == b0e;)
            --topB;
    if (topB - base <= 1 || (hl[2] < 2 && rB <= hl[2]))
        return;
    int aboveB = -1;
    for (int r = topB - 1; r >= std::max(topB - hl[4], 0); --r)
        if (G.E(topB) - G.E(r) > 1) {
            aboveB = r;
            break;
        }
    if (aboveB < 0)
        return;
    int rowB = 0;
    for (int r = rB + 1; r <= std::min(rB + hl[4], mid) && r < h; ++r)
        if (G.E(rB) - G.E(r) > 1 && near(r, aboveB)) {
            rowB = rB;
            break;
        }
    if (rowB == 0)
        return;
    s->single_wing_row_b = static_cast<int16_t>(rowB);
    // 5. two wings far apart: the upper one is dropped
    if (rowA != 0) {
        if (rowB - rowA > hl[5])
            s->single_wing_row_a = 0;
        else if (rowA - rowB > hl[5])
            s->single_wing_row_b = 0;
    }
}

// Measures how many rows the wing takes up on each side. It reads the rows set by corner and
// FRE_single_wing, so both must have run before it. A height of 0 means that there is no wing, or
// that it lies too near the top or bottom to be measured.
void FRE_single_wing_ht(FRE_CHAR_STATE* s)
{
    s->wing_height_a = s->wing_height_b = 0;
    const Rows G(s);
    const int h = G.h;
    if (s->single_wing_row_a == 0 && s->single_wing_row_b == 0 && s->wing_row2 == 0)
        return;
    const int16_t* hl = s->height_ladder;
    const int16_t* lj = s->left_jumps;
    auto counts = [&](int r) { return r >= 3 && r < (h - 1) - 2; };
    // rows u above and d below v where the edge M stops receding from v
    struct Ends {
        int u, d;
        bool downToEnd;
    };
    // M is a margin that grows as the outline recedes. Each direction first crosses the rows equal
    // to v, then goes on until the margin shrinks, or until it stands still more than two rows
    // from v. Upward from v = 10, margins 2, 2, 3, 5, 5 stop at row 6.
    auto walk = [&](int v, auto M) {
        int u = v - 1;
        while (u > 0 && M(u) == M(v))
            --u;
        while (u > 0) {
            if (M(u) == M(u + 1) && v - u > 2)
                break;
            if (M(u - 1) < M(u))
                break;
            --u;
        }
        int d = v + 1;
        while (d < h - 1 && M(d) == M(v))
            ++d;
        // Recorded before the second loop moves d, since it must tell whether the equal rows alone
        // reach the bottom.
        const bool toEnd = d >= h - 1;
        while (d < h - 1) {
            if (M(d) == M(d - 1) && d - v > 2)
                break;
            if (M(d + 1) < M(d))
                break;
            ++d;
        }
        return Ends{u, d, toEnd};
    };
    // A two-sided wing takes precedence and stands for both sides; the single rows count only
    // without it.
    const int left = s->wing_row2 ? s->wing_row2 : s->single_wing_row_a;
    const int right = s->wing_row2 ? s->wing_row2 : s->single_wing_row_b;
    if (left != 0 && counts(left)) {
        const Ends e = walk(left, [&](int r) { return G.L(r); });
        int top = e.u + 2;
        // If the walk stopped below the first left step, the wing is extended upward to the row
        // just under that step.
        if (lj[0] > 0 && lj[1] > hl[3] && left > hl[7] && !(e.u <= lj[1]))
            top = lj[1] + 1;
        // Rows are counted inclusively. With left 9, u 5 and d 14 the wing reaches from 7 to 13
        // and is 7 rows high; with d 12 the distance is only 3, so it ends at 10.
        const int bottom = e.d - left > 3 ? e.d - 1 : e.d - 2;
        if (bottom >= top)
            s->wing_height_a = static_cast<int16_t>(bottom - top + 1);
    }
    if (right != 0 && counts(right)) {
        const Ends e = walk(right, [&](int r) { return G.R(r); });
        const int top = e.u + 2;
        const int bottom = e.downToEnd ? h - 3 : e.d - 2;
        if (bottom >= top)
            s->wing_height_b = static_cast<int16_t>(bottom - top + 1);
    }
}

// Returns 0 when a rule speaks against the wing and 1 otherwise, without changing the state. It
// weighs the rows, limits and heights of the other functions, so it must come after corner,
// FRE_single_wing and FRE_single_wing_ht.
int FRE_wing_check(FRE_CHAR_STATE* s)
{
    const int w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps, *lp = s->left_profile, *rp = s->right_profile;
    const int rowA = s->single_wing_row_a, rowB = s->single_wing_row_b, row2 = s->wing_row2;
    const int ha = s->wing_height_a, hb = s->wing_height_b, la = s->wing_lim_a, lb = s->wing_lim_b;
    const bool A = rowA != 0, B = rowB != 0;
    const int fl = s->foot_left, fr = s->foot_right, tfl = s->top_foot_left, tfr = s->top_foot_right;

    // The last resort for cases the wing rows do not decide. A 0 is possible only with strokes of
    // 1 and -1 and without side bays, deep bays or loops; anything else returns 1 at once.
    auto general = [&]() -> int {
        // a.
        if (!(s->right_stroke == -1 && s->left_stroke == 1))
            return 1;
        if (s->left_bays->count || s->right_bays->count || s->loops->count || s->deep_top_bays->count ||
            s->deep_bottom_bays->count)
            return 1;
        // b.
        if (w > hl[9] && wl[7] > 2 && fl >= wl[7] && fr >= wl[7])
            return 0;
        // c.
        if (lj[0] == 0 && rj[0] == 0 && wl[7] > 2 && fl >= 0 && fr >= 0 && tfr == 0 && std::abs(fl - fr) <= 2) {
            // row2 is 0 when no two-sided wing was found, and that also satisfies this upper
            // limit.
            if (hl[7] >= w && row2 <= hl[3])
                return 0;
            if (!(w > hl[9]) && row2 >= hl[11])
                return 0;
        }
        // d.
        if (w <= hl[9] && rj[0] == 0 && row2 <= hl[4] && A && !B && changeCount(rp) == 1 && changeRow(rp, 0) < 0 &&
            std::abs(changeRow(rp, 0)) <= hl[7] && s->top_right_col >= w - 2 && s->bottom_right_col >= w - 2 &&
            rp[2] >= w - 2 && tfr == 0 && fl == 0 && fr == 0)
            return 0;
        // e.
        if (w < hl[11] && rj[0] == 0 && row2 <= hl[5] && A && !B && hl[3] <= rowA && rowA < hl[7] && lj[0] == 1 &&
            lj[1] < 0 && rowA <= std::abs(lj[1]) && std::abs(lj[1]) < hl[9] && lj[9] >= wl[11] && tfl == 0 &&
            tfr == 0 && fl >= 0 && fr >= 0 && fl + fr <= 1 && s->top_right_col >= w - 2 &&
            s->bottom_right_col >= w - 2 && rp[1] >= w - 2 && rp[2] >= w - 2 && rp[3] >= w - 2)
            return 0;
        // f.
        if (fl != 0 || fr != 0 || w <= hl[15] || row2 >= hl[3] || lj[0] == 0 || rj[0] == 0)
            return 1;
        if (!(lj[1] < 0 && std::abs(lj[1]) <= hl[5] && rj[1] < 0 && std::abs(rj[1]) <= hl[5]))
            return 1;
        // Both outlines step inward near the top here; the size of the first left step decides,
        // and one above wl[7] gives 0.
        return lj[9] <= wl[7] ? 1 : 0;
    };
    auto leftSteps = [&]() -> int { // 4.
        if (rowA > hl[4] && lj[0] == 3 && rj[0] == 1 && rj[1] > hl[17])
            return 0;
        return general();
    };

    if (A && B)
        return 1;
    if (!A && !B)
        return general();
    if (B) { // 5. the right wing only
        if (hb > 2 && lb > 2 && ha < 2 && la < 2)
            return 0;
        // Allows a little more on the left than the rule before it, but then the right must be
        // three times as high: 6 against 2 gives 0, 5 against 2 does not match.
        if (hb > 4 && lb > 2 && ha < 3 && la < 2 && hb >= 3 * ha)
            return 0;
        // An outward change followed by an inward one, with the wing's row between them, already
        // explains the bulge on the right. The bound i + 1 < nr keeps the pair inside the list.
        const int nr = changeCount(rp);
        for (int i = 0; i + 1 < nr; ++i) {
            const int ji = changeRow(rp, i), jn = changeRow(rp, i + 1);
            if (ji > hl[5] && jn < 0 && ji <= rowB && rowB <= std::abs(jn))
                return 0;
        }
        return general();
    }
    // 2. the left wing only
    if (ha > 3) {
        // A right limit above 1 means the right edge moves too, so the rules for a purely left
        // wing are skipped.
        if (lb > 1)
            return leftSteps();
        if (la > 1 && hb < 2)
            return 0;
        if (ha > 2 * hb && row2 < hl[3] && w <= hl[4])
            return 0;
        if (la > wl[7] && wl[7] > 3)
            return 0;
    } else if (lb > 1) {
        return leftSteps();
    }
    // 3.
    if (changeCount(lp) == 2 && rj[0] == 0) {
        // The same bracket as on the right, but demanded of exactly two left changes, no right
        // step and all four foot values at 0.
        const int j1 = changeRow(lp, 0), j2 = changeRow(lp, 1);
        if (j1 > hl[4] && j2 < 0 && std::abs(j2) <= hl[7] && j1 <= rowA && rowA <= std::abs(j2) && tfl == 0 &&
            fl == 0 && tfr == 0 && fr == 0)
            return 0;
    }
    return leftSteps();
}

} // extern "C"
