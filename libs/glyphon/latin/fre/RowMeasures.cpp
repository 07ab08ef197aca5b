// Row and column measures of the verifier toolkit: margins, widths, run and
// stroke counts and edge trends over a band of rows, and white columns.
// None writes the state; results go to the caller's variables.
//
// The functions that take the gap table alone cannot know the height: their
// callers pass rows inside the character. Those that take the state clip
// their ranges to it, which changes nothing for a range inside it.
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>

namespace {

// A row the build never reached (count 0) is read from its first slot.
int L(const FRE_GAP_ROW& g) { return g.runs[0].length; }
// Only the last run can be the right margin. A blank row has a single run, so L and R both return
// the full width for it.
int R(const FRE_GAP_ROW& g) { return g.count > 0 ? g.runs[g.count - 1].length : g.runs[0].length; }
int E(const FRE_GAP_ROW& g) { return g.count > 1 ? g.runs[g.count - 1].start : 0; }
// Span from the first black column up to the last one, inner gaps included. With runs {0,2},
// {5,2}, {8,2} (start, length), L is 2, E is 8 and X is 6. A blank row gives -w, so it stays below
// any real width.
int X(const FRE_GAP_ROW& g, int w) { return g.count > 1 ? E(g) - L(g) : -w; }

// Counts inner white runs one pixel wide. Runs 0 and count - 1 are the margins and are left out.
int thinCracks(const FRE_GAP_ROW& g)
{
    int n = 0;
    for (int k = 1; k <= g.count - 2; ++k)
        n += g.runs[k].length == 1;
    return n;
}

// Turns an edge walk over n rows into one of the caller's three codes, or 0 when no trend
// dominates. For n = 12, more than 8 unchanged rows read as straight. With 3 same, 7 left and 1
// right, the lean passes the mix test, and it counts as a lean only if 7 exceeds two thirds of
// longest. At longest = 11 that bound is 7, so the edge is still straight.
int classify(const fre::EdgeWalk& w, int n, int straight, int toLeft, int toRight)
{
    if (w.same > (2 * n) / 3)
        return straight;
    if (w.right <= w.left / 2 && w.left >= n / 3 && w.same + w.left >= (3 * n) / 5)
        return w.left > (2 * w.longest) / 3 ? toLeft : straight;
    if (w.left <= w.right / 2 && w.right >= n / 3 && w.same + w.right >= (3 * n) / 5)
        return w.right > (2 * w.longest) / 3 ? toRight : straight;
    return 0;
}

} // namespace

extern "C" {

// Sums outer spans, not black pixels, since inner gaps are part of each span. Blank rows subtract
// their width, so a band with many of them can come out negative.
int16_t black_width(const FRE_GAP_ROW* g, int from, int to)
{
    int sum = 0;
    for (int r = from; r <= to; ++r) // a blank row's one run is w long
        sum += g[r].count > 1 ? E(g[r]) - L(g[r]) : -g[r].runs[0].length;
    return static_cast<int16_t>(sum);
}

// Average of both margins together, rounded down. A blank row counts its width twice, once for
// each side. A one-row band gives -1 just as an empty one does, because the test is to <= from.
int16_t FRE_side_w_sum(const FRE_GAP_ROW* g, int from, int to)
{
    if (to <= from)
        return -1;
    int sum = 0;
    for (int r = from; r <= to; ++r)
        sum += g[r].count == 1 ? 2 * g[r].runs[0].length : L(g[r]) + R(g[r]);
    return static_cast<int16_t>(sum / (to - from + 1));
}

// The mode selects what goes out: 0 gives the right margin's average and maximum, 1 the same for
// the left, 2 the left and right maxima. A band that starts outside the character or is reversed
// sets both outputs to 0, while an unknown mode leaves them as the caller had them.
void FRE_left_right_w(const FRE_CHAR_STATE* s, int16_t* out1, int16_t* out2, int from, int to, int mode)
{
    const int h = s->height;
    if (from < 0 || from > h - 1 || to < from) {
        *out1 = *out2 = 0;
        return;
    }
    to = std::min(to, h - 1);
    // After the clip the band holds at least one row, so the averages below cannot divide by zero.
    const int n = to - from + 1;
    int sumL = 0, sumR = 0, maxL = 0, maxR = 0;
    for (int r = from; r <= to; ++r) {
        const FRE_GAP_ROW& g = s->gap_table[r];
        sumL += L(g);
        sumR += R(g);
        maxL = std::max(maxL, L(g));
        maxR = std::max(maxR, R(g));
    }
    switch (mode) {
    case 0:
        *out1 = static_cast<int16_t>(sumR / n);
        *out2 = static_cast<int16_t>(maxR);
        break;
    case 1:
        *out1 = static_cast<int16_t>(sumL / n);
        *out2 = static_cast<int16_t>(maxL);
        break;
    case 2:
        *out1 = static_cast<int16_t>(maxL);
        *out2 = static_cast<int16_t>(maxR);
        break;
    default: break;
    }
}

// The four outputs keep 9999 and -1 unless some row spans more than 2 columns. Narrower rows still
// move first and last, but do not count towards widest or average.
void FRE_row_width(const FRE_GAP_ROW* g, int16_t* first, int16_t* last, int16_t* widest, int16_t* average,
                   int from, int to)
{
    *first = 9999;
    *last = *widest = *average = -1;
    int f = 9999, l = -1, wmax = -1, sum = 0, count = 0;
    for (int r = from; r <= to; ++r) {
        if (g[r].count <= 1)
            continue;
        f = std::min(f, L(g[r]));
        l = std::max(l, E(g[r]) - 1);
        const int x = E(g[r]) - L(g[r]);
        if (x > 2) {
            wmax = std::max(wmax, x);
            sum += x;
            ++count;
        }
    }
    // Rows of span 1 or 2 alone end here, so even their first and last columns are dropped.
    if (count == 0)
        return;
    *first = static_cast<int16_t>(f);
    *last = static_cast<int16_t>(l);
    *widest = static_cast<int16_t>(wmax);
    *average = static_cast<int16_t>(sum / count);
}

// Counts rows whose last black column reaches the middle of the image, less a small tolerance.
// With width 20 and a ladder entry of 1, column 9 is enough.
int16_t FRE_right_b(const FRE_CHAR_STATE* s, int from, int to)
{
    const int limit = s->width / 2 - s->width_ladder[1];
    int n = 0;
    for (int r = std::max(from, 0); r <= std::min(to, s->height - 1); ++r) {
        const FRE_GAP_ROW& g = s->gap_table[r];
        if (g.count > 1 && E(g) - 1 >= limit)
            ++n;
    }
    return static_cast<int16_t>(n);
}

// Here to is exclusive, unlike in most of the measures above, yet row from is read in any case.
// The strict comparison keeps the topmost of equal rows: margins 5, 3, 3 from row 0 give row 1. A
// bad side or start row leaves both outputs untouched.
void FRE_h_min_w(const FRE_CHAR_STATE* s, int16_t* value, int16_t* row, int from, int to, int side)
{
    if ((side != 0 && side != 1) || from < 0 || from > s->height - 1)
        return;
    auto m = [&](int r) { return side == 0 ? L(s->gap_table[r]) : R(s->gap_table[r]); };
    int v = m(from), at = from;
    for (int r = from + 1; r < std::min(to, static_cast<int>(s->height)); ++r)
        if (m(r) < v) {
            v = m(r);
            at = r;
        }
    *value = static_cast<int16_t>(v);
    *row = static_cast<int16_t>(at);
}

// Same range rules as the minimum, but >= makes the lowest of equal rows win: margins 3, 5, 5 from
// row 0 give row 2.
void FRE_h_max_w(const FRE_CHAR_STATE* s, int16_t* value, int16_t* row, int from, int to, int side)
{
    if ((side != 0 && side != 1) || from < 0 || from > s->height - 1)
        return;
    auto m = [&](int r) { return side == 0 ? L(s->gap_table[r]) : R(s->gap_table[r]); };
    int v = m(from), at = from;
    for (int r = from + 1; r < std::min(to, static_cast<int>(s->height)); ++r)
        if (m(r) >= v) {
            v = m(r);
            at = r;
        }
    *value = static_cast<int16_t>(v);
    *row = static_cast<int16_t>(at);
}

// Largest run count of a row in the band, margins included, so a single solid stroke gives 2.
// Inner runs that look like noise are taken off first. An empty band gives -1.
int16_t FRE_max_gap_ctr(const FRE_CHAR_STATE* s, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, s->height - 1);
    const bool oneLoop = s->loops->count == 1;
    const FRE_REGION& loop = s->loops->regions[0];
    int best = -1;
    for (int r = from; r <= to; ++r) {
        const FRE_GAP_ROW& g = s->gap_table[r];
        int n = g.count;
        for (int k = 1; k <= g.count - 2; ++k) {
            const FRE_RUN& run = g.runs[k];
            // Drops a one-pixel gap, and also a gap whose right-hand black stretch is one pixel
            // wide. Runs {0,2}, {4,3}, {8,2} have only column 7 black after the inner gap, so the
            // row counts 2 instead of 3.
            if (run.length == 1 || run.start + run.length + 1 == g.runs[k + 1].start)
                --n;
        }
        // With a single loop, a row above or below it may also lose its last inner gap if that gap
        // starts at or left of width_ladder[7]. The alreadyIgnored test keeps the same gap from
        // being subtracted twice.
        if (oneLoop && g.count - 1 > 1 && g.count >= 3) {
            const int k = g.count - 2;
            const FRE_RUN& run = g.runs[k];
            const bool alreadyIgnored = run.length == 1 || run.start + run.length + 1 == g.runs[k + 1].start;
            if (!alreadyIgnored && run.length > 1 && run.start <= s->width_ladder[7] &&
                (r < loop.first_row || r > loop.last_row))
                --n;
        }
        best = std::max(best, n);
    }
    return static_cast<int16_t>(best);
}

// Number of strokes when every row of the band has the same number, otherwise 0. Row from sets the
// reference, and one differing row is enough to fail the band.
int16_t FRE_v_bar(const FRE_CHAR_STATE* s, int from, int to)
{
    if (from < 0 || to > s->height - 1 || to < from)
        return 0;
    const int h = s->height;
    const FRE_REGION_LIST* loops = s->loops;
    // Two loops that each fill a third of the height make one-pixel gaps count as real
    // separations. A row of three runs with one such gap then yields 2 strokes instead of 1.
    const bool twoTall = loops->count == 2 && loops->regions[0].last_row - loops->regions[0].first_row + 1 >= h / 3 &&
                         loops->regions[1].last_row - loops->regions[1].first_row + 1 >= h / 3;
    auto effective = [&](int r) {
        const FRE_GAP_ROW& g = s->gap_table[r];
        return twoTall ? g.count : g.count - thinCracks(g);
    };
    const int ref = effective(from);
    for (int r = from + 1; r <= to; ++r)
        if (effective(r) != ref)
            return 0;
    return static_cast<int16_t>(ref - 1);
}

// Counts the rows with exactly one black stretch. The outputs are left margins, not rows: first
// belongs to the topmost counted row, last to row to itself, whether or not that row was counted.
int16_t FRE_h_bar(const FRE_GAP_ROW* g, int16_t* first, int16_t* last, int from, int to)
{
    *first = *last = -1;
    if (from < 0)
        return 0;
    int count = 0, firstRow = -1;
    for (int r = from; r <= to; ++r)
        if (g[r].count == 2) {
            if (firstRow < 0)
                firstRow = r;
            ++count;
        }
    if (count == 0)
        return 0;
    *first = static_cast<int16_t>(L(g[firstRow]));
    *last = static_cast<int16_t>(L(g[to]));
    return static_cast<int16_t>(count);
}

int16_t FRE_h_thin_bar(const FRE_CHAR_STATE* s, int16_t* first, int16_t* last, int from, int to)
{
    *first = *last = -1;
    if (from < 0 || to > s->height - 1 || to < from)
        return 0;
    // Upper bound for a thin stroke's span. The lower bound of 1 in the loop shuts out rows with
    // no extent.
    const int limit = s->width_ladder[7] + s->width_ladder[1];
    int count = 0, firstRow = -1;
    for (int r = from; r <= to; ++r) {
        const FRE_GAP_ROW& g = s->gap_table[r];
        const int x = X(g, s->width);
        if (g.count == 2 && x >= 1 && x <= limit) {
            if (firstRow < 0)
                firstRow = r;
            ++count;
        }
    }
    if (count == 0)
        return 0;
    *first = static_cast<int16_t>(L(s->gap_table[firstRow]));
    *last = static_cast<int16_t>(L(s->gap_table[to]));
    return static_cast<int16_t>(count);
}

// Climbs from the bottom while rows hold one narrow stroke. The row that stops the climb is
// included in the result: with height 20, rows 19 to 15 passing and row 14 failing give 6. Row 0
// is not tested, and reaching it returns the full height.
int16_t FRE_h_bar_tall(const FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int limit = s->width_ladder[6] + 1;
    for (int r = h - 1; r >= 1; --r) {
        const FRE_GAP_ROW& g = s->gap_table[r];
        if (!(g.count == 2 && X(g, s->width) <= limit))
            return static_cast<int16_t>(h - r);
    }
    return static_cast<int16_t>(h);
}

// Finds the first fully white column band and reports it only if a black column closes it within
// the range. For columns 3 to 10 with 5 and 6 white it gives 5, 6 and returns 1. If white runs on
// to column 10, it returns 0 with both outputs at 5.
int FRE_v_spc(const FRE_CHAR_STATE* s, int16_t* first, int16_t* last, int fromCol, int toCol)
{
    *first = *last = 0;
    const int w = s->width, h = s->height;
    fromCol = std::max(fromCol, 0);
    toCol = std::min(toCol, w - 1);
    auto white = [&](int c) {
        for (int r = 0; r < h; ++r)
            if (s->pixel_map[static_cast<size_t>(r) * w + c])
                return false;
        return true;
    };
    int c = fromCol;
    while (c <= toCol && !white(c))
        ++c;
    if (c > toCol)
        return 0;
    *first = *last = static_cast<int16_t>(c);
    int d = c + 1;
    while (d <= toCol && white(d))
        ++d;
    if (d > toCol)
        return 0;
    *last = static_cast<int16_t>(d - 1);
    return 1;
}

// Row whose ink reaches furthest right, the topmost one on a tie. A result of 0 can mean row 0 or
// a band without ink.
int16_t FRE_RIGHT_MOST_POS(const FRE_CHAR_STATE* s, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, s->height - 1);
    if (from > to)
        return 0;
    // A blank first row starts at -1, so any later row with ink beats it.
    int bestRow = from, best = s->gap_table[from].count > 1 ? E(s->gap_table[from]) - 1 : -1;
    bool any = s->gap_table[from].count > 1;
    for (int r = from + 1; r <= to; ++r) {
        const FRE_GAP_ROW& g = s->gap_table[r];
        if (g.count <= 1)
            continue;
        any = true;
        if (E(g) - 1 > best) {
            best = E(g) - 1;
            bestRow = r;
        }
    }
    return any ? static_cast<int16_t>(bestRow) : 0;
}

// Classifies the left edge as 1, 2 or 3 and the right edge as -1, -2 or -3, with 0 for no clear
// trend. Either output may be null. The return value is the number of unchanged steps on the left
// edge alone.
int FRE_upper_line_detect(FRE_CHAR_STATE* s, int from, int to, int16_t* outLeft, int16_t* outRight)
{
    int16_t dummyL = 0, dummyR = 0;
    if (!outLeft)
        outLeft = &dummyL;
    if (!outRight)
        outRight = &dummyR;
    *outLeft = *outRight = 0;
    const int r0 = std::max(from, 0);
    const int r1 = std::min(to, s->height - 1);
    if (r1 < r0)
        return 0;
    const int n = r1 - r0 + 1;
    const fre::EdgeWalk left = fre::edgeWalk(r0, r1, [&](int r) { return L(s->gap_table[r]); });
    *outLeft = static_cast<int16_t>(classify(left, n, 1, 2, 3));
    const fre::EdgeWalk right = fre::edgeWalk(r0, r1, [&](int r) { return E(s->gap_table[r]); });
    *outRight = static_cast<int16_t>(classify(right, n, -1, -2, -3));
    return left.same;
}

} // extern "C"
