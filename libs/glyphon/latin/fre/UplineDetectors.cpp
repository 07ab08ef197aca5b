// The accent-mark detectors: one per bit of the accent-mark mask, each
// judging whether the ink above the letter body has the shape of its mark.
// A detector answers certain (its bit alone in the mask, more_marks 0),
// plausible (more_marks 1 or 2, one more in found_count) or reject (0).
// Every row, run and part is read through bounds-checked accessors, so a
// hand-built or damaged state reads zeros instead of running off a buffer.
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr FRE_REGION kNoRegion{};
constexpr FRE_BLACK_PART kNoPart{};
constexpr FRE_RUN kNoRun{};

// The upper-zone view of one character state.
struct Upper {
    FRE_CHAR_STATE* s;
    int h, w, rows;

    // Usable rows are limited by the allocated height when that is positive, and are none at all
    // without a gap table. The detectors test the state pointer before building this view, because
    // it is read here at once.
    explicit Upper(FRE_CHAR_STATE* st) : s(st), h(st->height), w(st->width)
    {
        rows = st->gap_table ? h : 0;
        if (st->alloc_height > 0)
            rows = std::min(rows, static_cast<int>(st->alloc_height));
        rows = std::max(rows, 0);
    }

    // The number of white runs, limited to the array's size, with 0 for rows outside the view. The
    // other row accessors go through this check, so they inherit its limits.
    int n(int r) const
    {
        return r >= 0 && r < rows ? std::clamp<int>(s->gap_table[r].count, 0, FRE_MAX_RUNS) : 0;
    }
    const FRE_RUN& run(int r, int i) const
    {
        return i >= 0 && i < n(r) ? s->gap_table[r].runs[i] : kNoRun;
    }
    // Left margin of the row, equal to the column of its first black pixel.
    int L(int r) const { return run(r, 0).length; }
    // One past the last column of the first black run.
    int e1(int r) const { return run(r, 1).start; }
    // The second white run. In a row with one black run it is the right margin, in a row with two
    // it is the gap between them, so callers have to know n(r) to read it properly.
    int g1(int r) const { return run(r, 1).length; }
    // The right margin of a row with two black runs.
    int g2(int r) const { return run(r, 2).length; }
    // Start of the right margin, one past the last black pixel. An empty row gives index -1 and so
    // reads 0.
    int E(int r) const { return run(r, n(r) - 1).start; }
    int R(int r) const { return run(r, n(r) - 1).length; }
    // The last white column before the row's last black run.
    int beforeLast(int r) const
    {
        const FRE_RUN& x = run(r, n(r) - 2);
        return x.start + x.length - 1;
    }
    int firstRunWidth(int r) const { return e1(r) - L(r); }
    int lastRunWidth(int r) const { return E(r) - (beforeLast(r) + 1); }
    // One less than the number of columns spanned: with L = 3 and E = 10 the ink covers columns 3
    // .. 9, and the answer is 6.
    int blackExtent(int r) const { return E(r) - 1 - L(r); }

    int hl(int i) const { return s->height_ladder[i]; }
    int wl(int i) const { return s->width_ladder[i]; }

    // Entry 0 of the band array holds the count, followed by pairs of first and last row: band 0
    // in entries 1 and 2, band 1 in entries 3 and 4.
    int bands() const { return s->blank_bands ? std::clamp<int>(s->blank_bands[0], 0, FRE_MAX_BANDS) : 0; }
    int bandFirst(int i) const { return i >= 0 && i < bands() ? s->blank_bands[1 + 2 * i] : 0; }
    int bandLast(int i) const { return i >= 0 && i < bands() ? s->blank_bands[2 + 2 * i] : 0; }
    // First row of the first blank band. Rows 0 .. b-1 are the zone of the mark, and 0 means that
    // there is no band.
    int b() const { return bandFirst(0); }
    int lastBand() const { return bands() - 1; }

    int parts() const
    {
        return s->black_parts ? std::clamp<int>(s->black_parts->count, 0, FRE_MAX_PARTS) : 0;
    }
    const FRE_BLACK_PART& P(int i) const { return i >= 0 && i < parts() ? s->black_parts->parts[i] : kNoPart; }

    // A null list counts as empty, so a missing list and one without regions behave alike.
    static int count(const FRE_REGION_LIST* l) { return l ? std::clamp<int>(l->count, 0, FRE_MAX_REGIONS) : 0; }
    static const FRE_REGION& first(const FRE_REGION_LIST* l) { return count(l) > 0 ? l->regions[0] : kNoRegion; }

    // Parts whose bottom row is above the first row of the reference band.
    int above(int bandRow) const
    {
        int c = 0;
        for (int i = 0; i < parts(); ++i)
            c += P(i).bottom_row < bandRow ? 1 : 0;
        return c;
    }
    // Rows 0 .. b-1 holding two black runs.
    int twoRunRows() const
    {
        int t = 0;
        for (int r = 0; r < b(); ++r)
            t += n(r) == 3 ? 1 : 0;
        return t;
    }
};

// Both spans are one less than the true size: a part on rows 2 .. 6 has hspan 4 and rowCount 5.
// The thresholds below depend on which of the two is used.
int wspan(const FRE_BLACK_PART& p) { return p.right_col - p.left_col; }
int hspan(const FRE_BLACK_PART& p) { return p.bottom_row - p.top_row; }
int rowCount(const FRE_BLACK_PART& p) { return hspan(p) + 1; }
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The left and right part of the upper zone's first two parts.
struct Pair {
    const FRE_BLACK_PART& L;
    const FRE_BLACK_PART& R;
};
Pair pairOf(const Upper& u)
{
    const FRE_BLACK_PART& p0 = u.P(0);
    const FRE_BLACK_PART& p1 = u.P(1);
    // The parts are swapped only if the second lies further left at both of its edges. Overlapping
    // or nested parts keep their stored order.
    if (p1.left_col < p0.left_col && p1.right_col < p0.right_col)
        return {p1, p0};
    return {p0, p1};
}

// The two-part shape: the left part smaller in every direction and ending higher.
bool twoPartShape(const Upper& u)
{
    const Pair p = pairOf(u);
    return p.L.bottom_row < p.R.bottom_row && wspan(p.L) < wspan(p.R) && hspan(p.L) < hspan(p.R);
}

// The detector's answer channel.
struct Answer {
    int32_t* more;
    uint16_t* mask;
    uint16_t* found;

    int certain(uint16_t bit) const
    {
        *mask = bit;
        *more = 0;
        return 1;
    }
    // Leaves the mask as it is and raises the count of possible marks; `narrowed` does the same
    // but also sets the mask to the detector's bit.
    int plausible(int32_t m) const
    {
        *more = m;
        ++*found;
        return 1;
    }
    int narrowed(uint16_t bit, int32_t m) const
    {
        *mask = bit;
        return plausible(m);
    }
};

// The common preamble: two parts, a blank band, a loop (if any) below the
// last band. Answers c counted against the band given, or -1 to reject.
int preamble(const Upper& u, bool loopGuard, bool lastBand)
{
    // One part must be left for the letter body, and a blank band must separate it from the mark.
    if (u.parts() < 2 || u.bands() < 1)
        return -1;
    // A loop that begins at or above the end of the last band would belong to the mark, which the
    // marks using this guard do not allow.
    if (loopGuard && Upper::count(u.s->loops) > 0 &&
        Upper::first(u.s->loops).first_row <= u.bandLast(u.lastBand()))
        return -1;
    // With several bands the choice matters: counting against the last band includes parts that
    // lie between bands, while the first band admits only the topmost ones.
    return u.above(lastBand ? u.bandFirst(u.lastBand()) : u.b());
}

// The late-turn walk of the grave (mirrored for the acute): whether each
// edge turns and keeps its new course beyond two thirds of the mark.
struct Turns {
    bool left = false, right = false;
};
Turns lateTurns(const Upper& u, int y, bool mirrored)
{
    // Two thirds of y, rounded to the nearest row: y = 6 gives 4 and y = 5 gives 3.
    const int k = static_cast<int>(std::floor(2.0f * static_cast<float>(y) / 3.0f + 0.5f));
    Turns t;
    // For the grave a turn is a step to the left, against the mark's slant. For the acute it is a
    // step to the right.
    auto turns = [&](int v, int prev) { return mirrored ? v > prev : v < prev; };
    auto keeps = [&](int v, int prev) { return mirrored ? v >= prev : v <= prev; };
    // Follows edge `edge` from row r while it keeps its course; answers the
    // last value read and sets `flag` when it kept it past row k.
    auto follow = [&](auto edge, int r, int v, bool& flag) {
        int j = r + 1;
        while (j <= y && keeps(edge(j), v)) {
            v = edge(j);
            ++j;
        }
        // j is the first row that breaks the course, so the flag needs the new course to hold at
        // least through row k. A short bump higher up leaves it unset.
        if (j > k)
            flag = true;
        return v;
    };
    auto Ledge = [&](int r) { return u.L(r); };
    auto Eedge = [&](int r) { return u.E(r); };
    int pl = u.L(0), pe = u.E(0);
    for (int r = 1; r <= y; ++r) {
        int l = u.L(r), e = u.E(r);
        if (turns(e, pe))
            e = follow(Eedge, r, e, t.right);
        if (turns(l, pl))
            l = follow(Ledge, r, l, t.left);
        pl = l;
        pe = e;
    }
    return t;
}

// The dominant part of a grave or acute: 0 or 1, or -1 to reject.
int dominant(const Upper& u)
{
    // One part must have at least eight times the area of the other, so that the small one can
    // pass as a speck. Areas 80 and 10 choose the first part; 80 and 11 reject the pair.
    const int a0 = u.P(0).area, a1 = u.P(1).area;
    if (a1 > a0 / 8)
        return a0 <= a1 / 8 ? 1 : -1;
    return 0;
}

// True when rows 1 .. y-1 hold at most one black run each. The first and last row are left out, so
// a ragged end does not count against the mark.
bool singleRunRows(const Upper& u, int y)
{
    for (int r = 1; r < y; ++r)
        if (u.n(r) > 2)
            return false;
    return true;
}

// True for a low mark of at most hl[3] rows over a blank band taller than the mark itself. The
// grave and acute detectors reject on it.
bool bandRule(const Upper& u)
{
    const FRE_BLACK_PART& p0 = u.P(0);
    const int bandRows = u.bandLast(0) - u.bandFirst(0) + 1;
    return bandRows > rowCount(p0) && rowCount(p0) <= u.hl(3);
}

// The hole walk over part 0: the first row (not the top) with two black
// runs and the first later row (not the bottom) with one again.
struct Hole {
    bool stopped = false;
    int s = -1, r = -1;
};
// Works on run counts alone, so it finds a hole even where no loop is listed. For counts 2, 3, 3,
// 2, 2 in rows 0 .. 4 it gives s = 1 and r = 3, and the hole covers rows s .. r-1. Without a
// closing row `stopped` stays false.
Hole holeWalk(const Upper& u)
{
    const FRE_BLACK_PART& p0 = u.P(0);
    Hole h;
    for (int r = p0.top_row + 1; r <= p0.bottom_row; ++r)
        if (u.n(r) == 3) {
            h.s = r;
            break;
        }
    if (h.s < 0)
        return h;
    for (int r = h.s + 1; r < p0.bottom_row; ++r)
        if (u.n(r) == 2) {
            h.stopped = true;
            h.r = r;
            break;
        }
    return h;
}
bool hasHole(const Hole& h) { return h.stopped && h.r - 1 != 0 && h.s <= h.r - 1; }

// The shallow-top-bay tilde test of one part; true when it holds.
bool tildeBay(const Upper& u, const FRE_BLACK_PART& p)
{
    const FRE_REGION_LIST* st = u.s->shallow_top_bays;
    if (Upper::count(st) == 0)
        return false;
    const FRE_REGION& bay = Upper::first(st);
    const int Y = bay.last_row;
    // The bay must end inside the mark zone, or it belongs to the letter body.
    if (Y >= u.b())
        return false;
    // Either the part goes on below the bay and starts to its left, or the shape has exactly one
    // left bay, ending below the top bay but still above the band.
    if (p.bottom_row > Y && bay.first_start > p.left_col)
        return true;
    const FRE_REGION_LIST* lb = u.s->left_bays;
    return Upper::count(lb) == 1 && Upper::first(lb).last_row > Y && Upper::first(lb).last_row < u.b();
}

// True for a bay in the mark zone that closes in from both sides and ends at no more than
// 1/divisor of its first width. A bay 12 columns wide must shrink to 3 with divisor 4 and to 4
// with divisor 3, so the larger divisor is stricter.
bool narrowingBay(const Upper& u, const FRE_REGION_LIST* l, int divisor)
{
    if (Upper::count(l) == 0)
        return false;
    const FRE_REGION& bay = Upper::first(l);
    return bay.last_row < u.b() && bay.last_start > bay.first_start && bay.first_end > bay.last_end &&
           bay.last_end - bay.last_start + 1 <= (bay.first_end - bay.first_start + 1) / divisor;
}

} // namespace

extern "C" {

// Looks for a stroke that falls to the right. Some pairs of the side codes `left` and `right`,
// backed by a few margins in most cases, give a certain answer; other shapes must pass a test of
// the outline and are at best plausible. A mark broken into two parts is judged separately.
int FRE_upline_grave_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, int16_t left, int16_t right,
                            uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    const int c = preamble(u, true, true);
    const FRE_BLACK_PART& p0 = u.P(0);
    if (c == 1) {
        const int y = p0.bottom_row, t = p0.top_row, m = y / 2;
        if (!singleRunRows(u, y) || bandRule(u))
            return 0;
        // A mark about as wide as it is tall, over a body hardly wider than itself, looks like a
        // dot on a narrow stem and is refused.
        if (within(u.firstRunWidth(m), y - 1, y + 1) && wspan(u.P(1)) - wspan(p0) <= u.wl(2))
            return 0;
        if (left == 1 && right == -3 && u.n(1) == 2 && u.n(y) == 2 && u.g1(1) > u.g1(y))
            return a.certain(FRE_UPLINE_GRAVE);
        if (left == 3 && right == -3 && u.n(1) == 2 && u.n(y) == 2 && u.L(y) > u.L(1) && u.g1(1) > u.L(y))
            return a.certain(FRE_UPLINE_GRAVE);
        if (left == 3 && right == -1)
            return a.certain(FRE_UPLINE_GRAVE);
        if (left == 3 && right == 0 && u.g1(1) > 0 && u.g1(1) >= u.g1(m) && u.g1(y) <= u.g1(m))
            return a.certain(FRE_UPLINE_GRAVE);
        // The outline test: the left edge must move right on the way down and the right edge must
        // not move back. If the right edge ends where it began, the left one has to move by at
        // least a third of the span, for example 3 columns for a span of 9.
        if (y < 3 || p0.left_row > p0.right_row || u.L(y) <= u.L(t) || u.E(y) < u.E(t) ||
            (u.E(y) == u.E(t) && u.L(y) - u.L(t) < wspan(p0) / 3))
            return 0;
        const Turns turns = lateTurns(u, y, false);
        // Only a late turn on both edges refuses the mark; one edge alone may bend.
        if (turns.left && turns.right)
            return 0;
        return a.plausible(1);
    }
    if (c == 2) {
        const Pair p = pairOf(u);
        // The larger part must reach its leftmost column near its top and its rightmost near its
        // bottom, each within one row, which is the falling diagonal.
        if (twoPartShape(u) && within(p.R.left_row - p.R.top_row, -1, 1) &&
            within(p.R.right_row - p.R.bottom_row, -1, 1))
            return a.plausible(2);
        const int d = dominant(u);
        if (d < 0)
            return 0;
        const FRE_BLACK_PART& D = u.P(d);
        const int t = D.top_row, y = D.bottom_row, m = y / 2;
        // With a speck beside it, the large part must show the slant by itself: between top, m and
        // bottom the left margin never shrinks and the right margin never grows, and each changes
        // by at least one column overall.
        if (u.n(t) == 2 && u.n(y) == 2 && u.L(t) <= u.L(m) && u.L(m) <= u.L(y) && u.L(y) - u.L(t) >= 1 &&
            u.g1(t) >= u.g1(m) && u.g1(m) >= u.g1(y) && u.g1(t) - u.g1(y) >= 1 && u.firstRunWidth(m) < y)
            return a.narrowed(FRE_UPLINE_GRAVE, 2);
        return 0;
    }
    return 0;
}

// The mirror image of the grave, with a stroke that falls to the left. Parts are counted against
// the first blank band here, where the grave uses the last.
int FRE_upline_acute_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, int16_t left, int16_t right,
                            uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    const int c = preamble(u, true, false);
    const FRE_BLACK_PART& p0 = u.P(0);
    if (c == 1) {
        const int y = p0.bottom_row, t = p0.top_row, m = y / 2;
        // The mark must also reach past wl[7] on the right.
        if (!singleRunRows(u, y) || p0.right_col <= u.wl(7) || bandRule(u))
            return 0;
        const FRE_BLACK_PART& p1 = u.P(1);
        // Refuses the dot of an i: a body at most a third as wide as tall, a mark about as wide as
        // tall, and a band no shorter than the mark's span.
        if (wspan(p1) <= rowCount(p1) / 3 && within(u.firstRunWidth(m), y - 1, y + 1) &&
            u.bandLast(0) - u.bandFirst(0) + 1 >= hspan(p0))
            return 0;
        // At least three rows for every two columns of stroke width. A width of 7 halves to 3, so
        // the mark needs 9 rows.
        const bool slim = y + 1 >= 3 * (u.firstRunWidth(m) / 2);
        if (left == 2 && right == -2 && u.n(1) == 2 && u.n(y) == 2 && u.L(1) > u.L(y))
            return a.certain(FRE_UPLINE_ACUTE);
        if (left == 2 && right == 0 && u.n(1) == 2 && u.n(y) == 2 && u.L(1) - u.L(y) >= 1 && slim &&
            u.g1(1) <= u.g1(m) && u.g1(y) >= u.g1(m))
            return a.certain(FRE_UPLINE_ACUTE);
        if (left == 0 && right == -2 && u.n(1) == 2 && u.n(y) == 2 && slim && u.L(m) <= u.L(1) && u.L(y) <= u.L(m))
            return a.certain(FRE_UPLINE_ACUTE);
        // With neither side code set, the outline decides alone. The last row is left out of the
        // slant and run-count tests, which use row y-1.
        if (left == 0 && right == 0 && s->diff_sum_top_left < 0 && s->diff_sum_top_right < 0 && u.n(t) == 2 &&
            u.n(y - 1) == 2 && (u.L(t) - u.L(y - 1) >= 1 || u.g1(y - 1) - u.g1(t) >= 1) && u.L(1) >= u.L(m) &&
            u.L(y) <= u.L(m) && u.g1(1) <= u.g1(m) && u.g1(y) >= u.g1(m))
            return a.certain(FRE_UPLINE_ACUTE);
        if (y < 3 || p0.right_row > p0.left_row || u.E(t) <= u.E(y) || u.L(t) < u.L(y) ||
            (u.L(t) == u.L(y) && u.E(t) - u.E(y) < wspan(p0) / 3))
            return 0;
        const Turns turns = lateTurns(u, y, true);
        if (turns.left && turns.right)
            return 0;
        const int b = u.b();
        // Margins that are smallest in the middle on both sides mean a blob that bulges, not a
        // slanted stroke.
        if (u.n(0) == 2 && u.n(b / 2) == 2 && u.n(b - 1) == 2 && u.L(0) > u.L(b / 2) && u.L(b - 1) > u.L(b / 2) &&
            u.g1(0) > u.g1(b / 2) && u.g1(b - 1) > u.g1(b / 2))
            return 0;
        return a.plausible(1);
    }
    if (c == 2) {
        const Pair p = pairOf(u);
        // The rising diagonal: the larger part is leftmost near its bottom and rightmost near its
        // top.
        if (twoPartShape(u) && within(p.R.left_row - p.R.bottom_row, -1, 1) &&
            within(p.R.right_row - p.R.top_row, -1, 1))
            return a.plausible(2);
        const int d = dominant(u);
        if (d < 0)
            return 0;
        const FRE_BLACK_PART& D = u.P(d);
        const int t = D.top_row, y = D.bottom_row, m = y / 2;
        if (u.L(t) >= u.L(m) && u.L(m) >= u.L(y) && u.L(t) - u.L(y) >= 1 && u.g1(t) <= u.g1(m) &&
            u.g1(m) <= u.g1(y) && u.g1(y) - u.g1(t) >= 1 && u.n(t) == 2 && u.n(y) == 2 && u.firstRunWidth(m) < y)
            return a.narrowed(FRE_UPLINE_ACUTE, 2);
        return 0;
    }
    return 0;
}

// Looks for an apex over two legs. The row above the mark's last one must hold two black runs, and
// the gap between the legs must lie under the mark's centre. A mark in two parts is at most
// plausible.
int FRE_upline_circumflex_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, int16_t left, int16_t right,
                                 uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    const int c = preamble(u, true, false);
    const bool V = left == 2 && right == -3;
    if (c == 2) {
        if (!twoPartShape(u))
            return 0;
        if (V)
            return a.plausible(2);
        const FRE_BLACK_PART& pr = pairOf(u).R;
        // Both extremes of the larger part must lie at its foot, where the legs are widest apart.
        if (within(pr.left_row - pr.bottom_row, -1, 1) && within(pr.right_row - pr.bottom_row, -1, 1) &&
            std::abs(pr.left_row - pr.right_row) <= 1)
            return a.plausible(2);
        return 0;
    }
    if (c != 1)
        return 0;
    const FRE_BLACK_PART& p0 = u.P(0);
    const int y = p0.bottom_row, t = p0.top_row;
    if (u.n(y - 1) != 3)
        return 0;
    // Without the matching side codes the spread has to be shown: one run at the top, a left leg
    // that moves out by about half the mark's rows, and a right margin no larger than at the top.
    // With 6 rows, left margins of 8 and 5 give 4, which meets the 3 required.
    if (!V && (u.n(t) != 2 || u.L(t) - u.L(y - 1) + 1 < rowCount(p0) / 2 || u.g2(y - 1) > u.g1(t)))
        return 0;
    const int c0 = (p0.left_col + p0.right_col) / 2;
    // The centre must fall in the left half of the gap between the legs, borders included.
    if (c0 < u.e1(y - 1) || c0 > u.e1(y - 1) + u.g1(y - 1) / 2)
        return 0;
    const int c2 = p0.left_col + (wspan(p0) + 1) / 2;
    int r = 0;
    // Finds the row where the legs first part. The gap there, widened by 2 columns on each side,
    // must contain the rounded-up centre.
    while (r <= y && u.n(r) <= 2)
        ++r;
    if (r > y)
        return 0;
    const int from = u.e1(r), to = u.beforeLast(r);
    // A shallow bay open to the top inside the mark zone contradicts an apex.
    if (Upper::count(s->shallow_top_bays) > 0 && Upper::first(s->shallow_top_bays).first_row < u.b())
        return 0;
    return from - 2 <= c2 && c2 <= to + 2 ? a.certain(FRE_UPLINE_CIRCUMFLEX) : 0;
}

// Looks for two strokes side by side that both lean to the right. Three parts mean that the
// strokes are separate; with two parts the first one has to hold both. A positive answer is never
// certain here: it sets the mask but still counts as plausible.
int FRE_upline_double_acute_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    if (u.bands() != 1)
        return 0;
    const int b = u.b(), w = u.w;
    const FRE_BLACK_PART& p0 = u.P(0);
    const int q = hspan(p0) / 2;
    const int t2 = u.twoRunRows();
    const int w12 = u.wl(1);
    // Small pixel limits kept usable at any size: uu and x are never below 2, and v is never above
    // 2.
    const int uu = std::max(u.hl(1), 2), v = std::min(w12, 2), x = std::max(w12, 2);
    auto shapeS0 = [&] {
        const int z = hspan(p0);
        const int lt = u.L(p0.top_row), lb = u.L(p0.bottom_row);
        // A low part whose margin is no smaller at either end than at row q is bowed or upright,
        // not slanted. The second test refuses a part that leans by less than w12 unless it is at
        // least hl[3] tall.
        if (z <= u.hl(2) && lt >= u.L(q) && lb >= u.L(q))
            return false;
        return !(lt - lb < w12 && z < u.hl(3));
    };
    auto final = [&](int dL, int dR) {
        // Neither outline sum may be positive, and at least one must be negative. Two zero sums
        // show no slant at all.
        if (dL > 0 || dR > 0 || (dL == 0 && dR == 0))
            return 0;
        return a.narrowed(FRE_UPLINE_DOUBLE_ACUTE, 1);
    };
    if (u.parts() == 3) {
        // Both strokes must be visible side by side in most rows of the zone: with b = 8, in at
        // least 6. The test for t2 < 1 covers a zone so low that the fraction rounds to 0.
        if (t2 < 1 || t2 < 3 * b / 4)
            return 0;
        const FRE_BLACK_PART& p1 = u.P(1);
        // Orders the two strokes by their right edge, whatever order they are stored in.
        const bool swap = p0.right_col > p1.right_col;
        const FRE_BLACK_PART& PL = swap ? p1 : p0;
        const FRE_BLACK_PART& PR = swap ? p0 : p1;
        const int dL = FRE_diff_sum(s, PL.top_row, PL.bottom_row, 1);
        const int dR = FRE_diff_sum(s, PR.top_row, PR.bottom_row, 0);
        for (const FRE_BLACK_PART* p : {&PL, &PR})
            if (p->bottom_row < uu || p->bottom_row >= u.hl(9) || p->bottom_row >= b)
                return 0;
        // The left stroke must stay left of the other at the top and at the bottom, so crossing
        // strokes are refused.
        if (PL.top_col >= PR.top_col || PL.bottom_col >= PR.bottom_col)
            return 0;
        // If either stroke leans the wrong way and the two lie on opposite sides of the middle,
        // the shape is refused.
        if ((PL.top_col < PL.bottom_col || PR.top_col < PR.bottom_col) && PL.right_col < w / 2 &&
            PR.left_col > w / 2)
            return 0;
        if (!shapeS0())
            return 0;
        const int yb = PL.bottom_row;
        if (u.firstRunWidth(0) <= v && u.firstRunWidth(yb) >= u.wl(4) && u.firstRunWidth(yb / 2) >= u.wl(4) &&
            within(u.L(yb) - u.L(yb / 2), -1, 1) && within(u.e1(yb) - u.e1(0), -1, 1))
            return 0;
        if (b > 3 && b / 2 > 1) {
            const int l = u.L(b - 1);
            // Equal left margins in the three lowest rows and in two rows at the middle mean an
            // upright left edge.
            if (u.L(b - 2) == l && u.L(b - 3) == l && u.L(b / 2) == l && u.L(b / 2 - 1) == l)
                return 0;
        }
        const int lastRun = u.n(p1.top_row) - 1;
        // Tall strokes whose sums and end margins hardly change are upright bars.
        if (std::abs(dL) <= 1 && std::abs(dR) <= 1 && hspan(p0) > 5 && hspan(p1) > 5 &&
            std::abs(u.L(p0.top_row) - u.L(p0.bottom_row)) <= x &&
            std::abs(u.run(p1.top_row, lastRun).length - u.run(p1.bottom_row, lastRun).length) <= x)
            return 0;
        // Parts with a top row about as wide as the part is tall are blocks such as dots, unless
        // the slant is strong enough to take a sum below -w12.
        if (dL >= -w12 && dR >= -w12 && hspan(PL) > 3 && hspan(PR) > 3 && wspan(PL) > 3 && wspan(PR) > 3 &&
            std::abs(u.firstRunWidth(PL.top_row) - hspan(PL)) <= x &&
            std::abs(u.lastRunWidth(PR.top_row) - hspan(PR)) <= x)
            return 0;
        return final(dL, dR);
    }
    if (u.parts() == 2) {
        if (t2 < 1 || t2 < b / 2)
            return 0;
        // The strokes cannot be told apart here, so the sums run over the whole zone. Two-run rows
        // need to fill only half of it, since joined strokes share some rows.
        const int dL = FRE_diff_sum(s, 0, b - 1, 1);
        const int dR = FRE_diff_sum(s, 0, b - 1, 0);
        if (p0.bottom_row < u.hl(1) || p0.bottom_row >= u.hl(9) || p0.bottom_row >= b)
            return 0;
        // A part whose top lies left of its bottom is still accepted if row 0 begins or ends
        // further right than the last row above the band.
        if (p0.top_col < p0.bottom_col && !(u.L(0) > u.L(b - 1) || u.E(0) > u.E(b - 1)))
            return 0;
        if (!shapeS0())
            return 0;
        return final(dL, dR);
    }
    return 0;
}

int FRE_upline_tilde_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    const int c = preamble(u, true, true);
    // True when the part has no more than two columns per row, which is too tall for a tilde. Over
    // 5 rows, 10 columns are refused and 11 pass.
    auto flat = [](const FRE_BLACK_PART& p) { return wspan(p) + 1 <= 2 * hspan(p) + 2; };
    // The bay test comes first, so a mark with a fitting bay is certain even when its proportions
    // would fail.
    if (c == 1) {
        if (tildeBay(u, u.P(0)))
            return a.certain(FRE_UPLINE_TILDE);
        return flat(u.P(0)) ? 0 : a.plausible(1);
    }
    if (c == 2) {
        if (!twoPartShape(u))
            return 0;
        const FRE_BLACK_PART& pr = pairOf(u).R;
        if (tildeBay(u, pr))
            return a.plausible(2);
        return flat(pr) ? 0 : a.plausible(2);
    }
    return 0;
}

// Judges the loop in the mark first, then a hole found from run counts. The preamble runs without
// its loop guard because the ring itself brings a loop above the band.
int FRE_upline_ring_above_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    const int c = preamble(u, false, true);
    const bool hasLoop = Upper::count(s->loops) > 0;
    const FRE_REGION& loop = Upper::first(s->loops);
    const int b = u.b();
    if (c == 1) {
        const int M = loop.mid_row;
        // Compares the ink to the left of the loop at its middle with the number of rows above the
        // loop. With first_row 2, a side 2 to 4 columns thick passes.
        if (hasLoop && loop.last_row < b && within(loop.mid_left - u.L(M), loop.first_row, loop.first_row + 2))
            return a.certain(FRE_UPLINE_RING_ABOVE);
        // A small loop away from the left border whose outline is wider at its middle than at both
        // ends. The right margin is g1 in the end rows, which have one black run, but g2 in the
        // middle row, where the loop adds a gap.
        if (hasLoop && loop.last_row < u.hl(9) && loop.last_row - loop.first_row < u.hl(7) &&
            loop.wide_len <= u.wl(9) && loop.first_start > u.wl(4) && loop.last_start > u.wl(4) &&
            loop.last_row < b && u.L(0) > u.L(M) && u.L(b - 1) > u.L(M) && u.g1(0) > u.g2(M) &&
            u.g1(b - 1) > u.g2(M))
            return a.certain(FRE_UPLINE_RING_ABOVE);
        if (!hasHole(holeWalk(u)))
            return 0;
        const FRE_BLACK_PART& p0 = u.P(0);
        // Without a suitable loop the answer is at most plausible: a hole in a part about as wide
        // as tall, or the outline test below.
        if (within(hspan(p0) - wspan(p0), -1, 1))
            return a.plausible(1);
        if (b < 2) // the smallest-margin rows need rows 0 .. b-2
            return 0;
        int rowL = 0, rowR = 0;
        // The strict comparison keeps the first of equal rows. rowR is 0 when no later row reaches
        // further right than the top one, and such an outline does not swell like a ring.
        for (int r = 1; r <= b - 2; ++r) {
            if (u.L(r) < u.L(rowL))
                rowL = r;
            if (u.R(r) < u.R(rowR))
                rowR = r;
        }
        if (rowR == 0 || u.L(b - 1) >= u.L(0) || u.g1(0) >= u.g1(b - 1))
            return 0;
        return a.plausible(1);
    }
    if (c == 2) {
        if (!hasLoop || loop.last_row >= u.bandFirst(u.lastBand()))
            return 0;
        const Pair p = pairOf(u);
        auto box = [](const FRE_BLACK_PART& x) { return static_cast<int16_t>(wspan(x) * hspan(x)); };
        // The larger part must cover at least twice the box of the smaller one, so that the
        // smaller can count as a fragment.
        return box(p.R) >= 2 * box(p.L) ? a.plausible(2) : 0;
    }
    return 0;
}

// Looks for a ring with an acute on top of it, either separated by a blank band or grown together.
// The common preamble is not used, because its loop guard and choice of band do not fit a mark
// with a loop inside it.
int FRE_upline_ring_above_acute_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    if (u.parts() < 2 || u.bands() < 1)
        return 0;
    const bool hasLoop = Upper::count(s->loops) > 0;
    const FRE_REGION& loop = Upper::first(s->loops);
    const FRE_BLACK_PART& p0 = u.P(0);
    const FRE_BLACK_PART& p1 = u.P(1);
    const int b = u.b();
    // With two bands the acute must lie above the first and the loop between them. The upper part
    // has to reach its rightmost column higher up than its leftmost one.
    if (u.bands() == 2) {
        if (!hasLoop || loop.last_row >= u.bandFirst(1) || loop.first_row <= u.bandLast(0) || p0.bottom_row >= b ||
            p0.left_row <= p0.right_row)
            return 0;
        return p0.right_col > p0.left_col ? a.certain(FRE_UPLINE_RING_ABOVE_ACUTE) : 0;
    }
    if (u.bands() != 1)
        return 0;
    const int c = u.above(b);
    if (hasLoop && loop.last_row < b) {
        if (c == 1) {
            const int M = loop.mid_row;
            // The tip of the acute must be less than half as wide as the ring at the loop's
            // middle.
            if (u.blackExtent(0) < u.blackExtent(M) / 2) {
                // The sum equals the ink rows above the loop minus those below it. With b = 16, a
                // part on rows 0 .. 15 and a loop on rows 8 .. 13, it is 8 above less 2 below, so
                // 6, more than 16 / 4. The surplus above the loop is the acute.
                if ((loop.first_row - p0.top_row) + (loop.last_row - b) + 1 > rowCount(p0) / 4)
                    return a.certain(FRE_UPLINE_RING_ABOVE_ACUTE);
                if (p0.top_col > p0.bottom_col && u.n(loop.last_row) > 3)
                    return a.certain(FRE_UPLINE_RING_ABOVE_ACUTE);
            }
        }
        // Ring and acute may also be separate parts side by side. The one on the right must then
        // lean to the right, with its top beyond its bottom.
        if (c == 2 && p0.right_col < p1.left_col && p0.top_col > p0.bottom_col)
            return a.plausible(1);
        if (p1.right_col < p0.left_col && p1.top_col > p1.bottom_col)
            return a.plausible(1);
        if (c == 2) {
            const Pair p = pairOf(u);
            // A small fragment beside a joined ring and acute: the larger part must show the same
            // surplus of rows above the loop.
            if (p.L.area >= std::abs(p.R.area / 2) || loop.first_row <= p.R.top_row ||
                (loop.last_row - b) + (loop.first_row - p.R.top_row) + 1 <= rowCount(p.R) / 4)
                return 0;
            return a.plausible(2);
        }
    }
    // The last chance measures the hole found from run counts instead of a listed loop, with rows
    // s .. r-1 in the loop's place and the same two tests.
    const Hole hole = holeWalk(u);
    if (!hole.stopped || hole.r - 1 == 0 || hole.s > hole.r - 1 || c != 1)
        return 0;
    if (u.blackExtent(0) >= u.blackExtent(hole.r - 1) / 2)
        return 0;
    return (hole.r - 1 - b) + (hole.s - p0.top_row) + 1 > rowCount(p0) / 4 ? a.certain(FRE_UPLINE_RING_ABOVE_ACUTE) : 0;
}

// Looks for a bay open to the top that narrows downward. The bay or the matching side codes decide
// first; a single part without such a bay can still pass by its outline.
int FRE_upline_caron_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, int16_t left, int16_t right,
                            uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    const int c = preamble(u, true, true);
    const bool funnel = left == 3 && right == -2;
    const bool deep = Upper::count(s->deep_top_bays) > 0;
    const bool shallow = Upper::count(s->shallow_top_bays) > 0;
    if (c == 1) {
        if (deep && (funnel || narrowingBay(u, s->deep_top_bays, 4)))
            return a.certain(FRE_UPLINE_CARON);
        if (shallow && (funnel || narrowingBay(u, s->shallow_top_bays, 3)))
            return a.certain(FRE_UPLINE_CARON);
        const int b = u.b();
        const int t2 = u.twoRunRows();
        const int dL = FRE_diff_sum(s, 0, b - 1, 1);
        const int dR = FRE_diff_sum(s, 0, b - 1, 0);
        // The fallback needs two black runs in at least a third of the rows, a left edge that does
        // not end further left than it began, and a right edge that ends further left.
        if (dL < 0 || dR >= 0 || t2 < b / 3 || u.L(0) > u.L(b - 1) || u.R(0) >= u.R(b - 1))
            return 0;
        return a.certain(FRE_UPLINE_CARON);
    }
    if (c == 2) {
        if (!twoPartShape(u))
            return 0;
        if (deep && (funnel || narrowingBay(u, s->deep_top_bays, 4)))
            return a.plausible(2);
        if (!shallow)
            return 0;
        // A broken mark needs the shallow bay to narrow to a quarter, where a whole mark passes
        // with a third.
        return funnel || narrowingBay(u, s->shallow_top_bays, 4) ? a.plausible(2) : 0;
    }
    return 0;
}

// Looks for a rounded bay open to the top. A whole mark is measured against a V drawn through the
// same three points; a broken one only needs a bay that narrows on both sides, and is at most
// plausible.
int FRE_upline_breve_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    const int c = preamble(u, true, true);
    const int b = u.b();
    if (c == 1) {
        if (Upper::count(s->shallow_top_bays) == 0)
            return 0;
        const FRE_REGION& bay = Upper::first(s->shallow_top_bays);
        const int Y = bay.last_row, C = bay.gravity_col, X1 = bay.first_start, X2 = bay.first_end;
        // The lowest point must not share a column with either corner, since the slope below
        // divides by that difference.
        if (Y >= b || C == X1 || C == X2)
            return 0;
        // Lines through the bay's top corners and its lowest middle point; a
        // rounded bay strays from both, a straight V follows them.
        auto lineCol = [](int x0, int xc, int yc, int y) {
            // The column where the line from (x0, 0) to (xc, yc) crosses row y. For x0 = 4, xc = 8
            // and yc = 4 the slope is 1, and row 2 gives column 6.
            const float slope = static_cast<float>(yc) / static_cast<float>(xc - x0);
            const float intercept = -slope * static_cast<float>(x0);
            return static_cast<int>((static_cast<float>(y) - intercept) / slope + 0.5f);
        };
        long D1 = 0, D2 = 0;
        for (int y = 1; y <= Y; ++y) {
            // The inner edges on both sides are compared with the lines: the last black column of
            // the left arm and the last white column before the right arm.
            D1 += std::abs((u.e1(y) - 1) - lineCol(X1, C, Y, y));
            D2 += std::abs(u.beforeLast(y) - lineCol(X2, C, Y, y));
        }
        // Each side must stray by more than one column per row on average. A bay that ends on row
        // 0 leaves both sums at 0 and is refused.
        return D1 > Y && D2 > Y ? a.certain(FRE_UPLINE_BREVE) : 0;
    }
    if (c == 2) {
        if (!twoPartShape(u))
            return 0;
        // A deep bay takes precedence; the shallow list is used only when there is none.
        const FRE_REGION_LIST* l = Upper::count(s->deep_top_bays) > 0 ? s->deep_top_bays : s->shallow_top_bays;
        if (Upper::count(l) == 0)
            return 0;
        const FRE_REGION& bay = Upper::first(l);
        return bay.last_row < b && bay.last_start > bay.first_start && bay.first_end > bay.last_end
                   ? a.plausible(2)
                   : 0;
    }
    return 0;
}

int FRE_upline_dot_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    const int c = preamble(u, true, true);
    if (c < 0)
        return 0;
    const FRE_BLACK_PART& p0 = u.P(0);
    bool single = true;
    // Two black runs in a row above the part's last one rule out a whole dot. A mark counted as
    // two parts may still pass below.
    for (int r = 0; r < p0.bottom_row; ++r)
        if (u.n(r) > 2) {
            single = false;
            break;
        }
    if (single && c == 1) {
        // Height and width may differ by at most 2.
        if (!within(hspan(p0) - wspan(p0), -2, 2))
            return 0;
        *mask = FRE_UPLINE_DOT;
        return 1;
    }
    if (c != 2)
        return 0;
    const Pair p = pairOf(u);
    // The smaller part must be under a third of the larger one's area, and the larger has to be
    // almost square, now within 1.
    if (p.L.area >= p.R.area / 3 || !within(hspan(p.R) - wspan(p.R), -1, 1))
        return 0;
    return a.plausible(2);
}

// Looks for two similar parts beside each other above the band. Placement and likeness are tested
// first, then how well the pair is centred on the letter. Three parts are taken as a pair with one
// dot split.
int FRE_upline_diaeresis_detect(FRE_CHAR_STATE* s, int32_t* more, uint16_t* mask, uint16_t* found)
{
    if (!s || !more || !mask || !found)
        return 0;
    const Upper u(s);
    const Answer a{more, mask, found};
    const int c = preamble(u, true, true);
    if (c == 2) {
        const FRE_BLACK_PART& p0 = u.P(0);
        const FRE_BLACK_PART& p1 = u.P(1);
        const int b = u.b();
        if (p0.bottom_row >= b || p1.bottom_row >= b)
            return 0;
        const int third = u.wl(9), half = u.wl(11);
        // The parts must lie on opposite sides of the third or of the middle of the box. The
        // reverse order is accepted only at the middle.
        const bool sideBySide = (p0.right_col <= third && p1.left_col >= third) ||
                                (p0.right_col <= half && p1.left_col >= half) ||
                                (p1.right_col <= half && p0.left_col >= half);
        auto alike = [&](int spanSlack) {
            // Neither part may have less than half the other's area, and their tops and bottoms
            // must agree within 2 rows. Only the allowed difference in width varies between the
            // callers.
            return p0.area >= p1.area / 2 && p1.area >= p0.area / 2 && std::abs(p0.top_row - p1.top_row) <= 2 &&
                   std::abs(p0.bottom_row - p1.bottom_row) <= 2 && std::abs(wspan(p0) - wspan(p1)) <= spanSlack;
        };
        if (sideBySide) {
            if (alike(4)) {
                *mask = FRE_UPLINE_DIAERESIS;
                *more = 0;
                // cb is the middle of the first black run just below the band. Both the gap
                // between the dots and their outer edges must be centred on it within 3 columns.
                // Dots on columns 4 .. 8 and 14 .. 18 have both centres at 11, so cb may be 8 to
                // 14.
                const int r = u.bandLast(0) + 1;
                const int cb = (u.L(r) + u.e1(r)) / 2;
                if (std::abs((p0.right_col + p1.left_col) / 2 - cb) <= 3 &&
                    std::abs((p0.left_col + p1.right_col) / 2 - cb) <= 3)
                    return 1;
                // The mask set above stays, so an off-centre pair is plausible but already
                // narrowed to this mark.
                return a.plausible(1);
            }
            if (p0.area >= 2 * (p1.area / 3) && p1.area >= 2 * (p0.area / 3))
                return a.plausible(2);
        }
        if (p0.right_col == p1.right_col)
            return 0;
        const FRE_BLACK_PART& rightmost = p0.right_col > p1.right_col ? p0 : p1;
        // Pairs that straddle neither dividing line can still pass if the right part starts at
        // wl[14] or beyond and the widths agree more closely.
        if (rightmost.left_col < u.wl(14))
            return 0;
        return alike(2) ? a.certain(FRE_UPLINE_DIAERESIS) : 0;
    }
    if (c == 3) {
        std::array<int, 3> idx{0, 1, 2};
        // Puts the parts in order from left to right; equal left edges keep their stored order.
        std::stable_sort(idx.begin(), idx.end(), [&](int x, int y) { return u.P(x).left_col < u.P(y).left_col; });
        const FRE_BLACK_PART& A = u.P(idx[0]);
        const FRE_BLACK_PART& B = u.P(idx[1]);
        const FRE_BLACK_PART& C = u.P(idx[2]);
        // The second and third parts must lie closer together than the first and second, as the
        // halves of a split right dot would. Left columns 2, 12 and 14 give distances 10 and 2 and
        // pass.
        if (B.right_col <= A.right_col || C.right_col <= A.right_col ||
            std::abs(A.left_col - B.left_col) <= std::abs(B.left_col - C.left_col))
            return 0;
        return a.plausible(2);
    }
    return 0;
}

} // extern "C"
