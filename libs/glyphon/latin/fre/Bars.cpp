// Bar detectors of the verifier toolkit: horizontal bars (arms of E, F, T, Z,
// the strokes of a euro sign, the middle bar of B, 8, e, a) and long
// vertical bars. None writes the state; results go to the caller.
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Rows reads a row of the gap table as its white runs: the first run is the left margin, the last
// the right margin, the ones between are gaps in the ink. With w = 10 and runs (0,2), (5,1),
// (8,2), the ink lies in columns 2-4 and 6-7, so L is 2, F is 3, run1Start is 5, g1 is 1, E is 8,
// X is 6 and B is 5. The accessors do not check the row number, so callers keep it in 0..h-1.
struct Rows {
    const FRE_CHAR_STATE* s;
    int h, w;
    explicit Rows(const FRE_CHAR_STATE* st) : s(st), h(st->height), w(st->width) {}
    const FRE_GAP_ROW& g(int r) const { return s->gap_table[r]; }
    int n(int r) const { return g(r).count; }
    int L(int r) const { return g(r).runs[0].length; }
    int E(int r) const { return n(r) > 1 ? g(r).runs[n(r) - 1].start : 0; }
    // A row with a single white run has no ink extent, and -w puts it below a width threshold that
    // is zero or more.
    int X(int r) const { return n(r) > 1 ? E(r) - L(r) : -w; }
    // Counts ink as the width less all white runs, so unlike X it does not grow when a row is
    // merely spread out by gaps.
    int B(int r) const
    {
        int white = 0;
        for (int k = 0; k < n(r); ++k)
            white += g(r).runs[k].length;
        return w - white;
    }
    // Length of the first black run only. It is 0 for a row with a single white run, which is how
    // such a row ends a bar in FRE_bar_locate.
    int F(int r) const { return n(r) > 1 ? g(r).runs[1].start - L(r) : 0; }
    int g1(int r) const { return n(r) > 1 ? g(r).runs[1].length : 0; }
    int run1Start(int r) const { return n(r) > 1 ? g(r).runs[1].start : 0; }
    // Only the row is range-checked, so a caller may ask for a row past either edge and gets
    // false, but must keep the column in 0..w-1.
    bool px(int r, int c) const { return r >= 0 && r < h && s->pixel_map[static_cast<size_t>(r) * w + c]; }
};

// The division truncates: for b = 10 the limit is 7, so 6 passes and 7 does not. For b = 1 the
// limit is 0 and no length counts as below it.
bool below34(int a, int b) { return a < (3 * b) / 4; }

} // namespace

extern "C" {

// Finds a bar by jumps in the length of the first black run between neighbouring rows. With
// lengths 4, 4, 12, 11, 4 in rows 0 to 4, both directions give rows 2-3 and longest 12. Since each
// row is compared with its neighbour and not with the longest one, a bar that tapers slowly stays
// whole: 20, 16, 13 is no break. When nothing is found the outputs stay -1.
int FRE_bar_locate(const FRE_CHAR_STATE* s, int16_t* first, int16_t* last, int16_t* longest, int from, int to,
                   int direction)
{
    *first = *last = *longest = -1;
    const Rows R(s);
    from = std::max(from, 0);
    to = std::min(to, R.h - 1);
    if (from > to || (direction != 1 && direction != -1))
        return 0;
    int a = -1, b = -1;
    if (direction == -1) {
        // Going up, the bar's last row is the one whose lower neighbour is much shorter. The
        // search begins at to - 1 because it needs that neighbour, so a bar that runs on to the
        // end of the range is not taken here.
        for (int r = to - 1; r >= from; --r)
            if (below34(R.F(r + 1), R.F(r))) {
                b = r;
                break;
            }
        if (b < 0)
            return 0;
        int r = b - 1;
        while (r >= from && !below34(R.F(r), R.F(r + 1)))
            --r;
        // The loop stopped on the first row that no longer belongs, or on from - 1, so the bar
        // starts one row lower.
        a = r + 1;
    } else {
        // Going down, the jump is judged against the row above, so the range's first row can never
        // start a bar. The row above must also have white after its first stroke reaching at least
        // to where the new row's ink begins.
        for (int r = from + 1; r <= to; ++r)
            if (below34(R.F(r - 1), R.F(r)) && R.g(r - 1).count > 1 &&
                R.run1Start(r - 1) + R.g1(r - 1) >= R.L(r)) {
                a = r;
                break;
            }
        if (a < 0)
            return 0;
        b = a;
        // Unlike the upward search, this one may let the bar end on the range's last row.
        for (int r = a + 1; r <= to && !below34(R.F(r), R.F(r - 1)); ++r)
            b = r;
    }
    int longestF = 0;
    for (int r = a; r <= b; ++r)
        longestF = std::max(longestF, R.F(r));
    *first = static_cast<int16_t>(a);
    *last = static_cast<int16_t>(b);
    *longest = static_cast<int16_t>(longestF);
    return 1;
}

// Looks for the rightmost column at or left of startCol that is inked far enough down from the top
// row, then widens it to the left over columns that pass the same test. A from of -1 is accepted.
int FRE_big_v_bar(const FRE_CHAR_STATE* s, int16_t* firstCol, int16_t* lastCol, int from, int to, int startCol)
{
    *firstCol = *lastCol = -1;
    const Rows R(s);
    if (from < -1 || from > R.h - 1 || from > to)
        return 0;
    // The ink needed grows with the length of the range and is capped at h - 1, as the count must
    // exceed it and no column offers more than h rows.
    const int need = std::min(R.h - 1, (to - from + 1) + s->height_ladder[5]);
    auto passes = [&](int c) {
        int count = 0;
        for (int i = 0; i + from + 1 < R.h; ++i) {
            // Each step accepts ink in row i or the one below it, so a break of one row is bridged
            // while two empty rows together end the count. With from at -1 the second row can be
            // h, which px answers with false.
            if (!(R.px(i, c) || R.px(i + 1, c)))
                break;
            if (++count > need)
                return true;
        }
        return false;
    };
    int last = -1;
    for (int c = std::min(R.w - 1, startCol); c >= 0; --c)
        if (passes(c)) {
            last = c;
            break;
        }
    if (last < 0)
        return 0;
    int c = last - 1;
    while (c > 0 && passes(c))
        --c;
    const int first = std::max(c, 0) + 1;
    if (first < 0 || first > R.w - 1 || last < first)
        return 0;
    *firstCol = static_cast<int16_t>(first);
    *lastCol = static_cast<int16_t>(last);
    return 1;
}

// Works in three stages: trim the range around the right bays, find a run of wide rows, then rule
// the run out by shape. A range reaching into the bottom rows is searched upward and accepted
// without the shape tests; any other is searched downward and has to pass them.
int FRE_big_h_bar(const FRE_CHAR_STATE* s, int16_t* outFirst, int16_t* outLast, int16_t* outExtent, int from, int to)
{
    *outFirst = *outLast = *outExtent = -1;
    const Rows R(s);
    const int h = R.h, w = R.w;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    if (from < 0 || to > h - 1 || from > to)
        return 0;
    const FRE_REGION_LIST* rb = s->right_bays;
    const int nR = rb->count;
    // This only binds a reference; each later use of bay0 first checks that nR is above zero.
    // kNone does the same service for lastBay, whose index would be -1 with no bays.
    const FRE_REGION& bay0 = rb->regions[0];
    static const FRE_REGION kNone{};
    const FRE_REGION& lastBay = nR > 0 ? rb->regions[nR - 1] : kNone;
    const int nl = s->loops->count;
    // T is the least extent a bar row must have, and it is raised by wl[1] when right_profile[10]
    // is 4 or more.
    const int T = s->right_profile[10] < 4 ? wl[7] : wl[7] + wl[1];
    // A row qualifies by shape when its ink is one unbroken run, or when at least half of its
    // width is black in spite of gaps.
    auto solid = [&](int r) { return R.n(r) == 2 || R.B(r) >= w / 2; };
    // Cuts the range off above a low right bay of kind 2 that it runs into, so that rows beside
    // that bay are not taken for the bar. It changes the captured to, and is run again after to
    // has been lengthened.
    auto firstAdjust = [&]() {
        if ((nR == 1 || nR == 2) && nl == 0 && lastBay.kind == 2 && lastBay.first_row >= hl[11] &&
            lastBay.last_row > hl[13] && to >= lastBay.first_row && from < hl[11])
            to = lastBay.first_row - 1;
    };
    firstAdjust();
    // The mirror case: a range that starts within or above a high bay of kind 4 is moved to begin
    // just under it.
    if (from > hl[5] && to <= hl[15] && nR > 0 && bay0.kind == 4 && bay0.first_row < hl[7] && bay0.last_row < hl[11] &&
        from <= bay0.last_row && (bay0.last_row > bay0.open_row || bay0.single_bay))
        from = bay0.last_row + 1;
    // Both trims can push the ends past each other, which leaves nothing to search.
    if (from > to)
        return 0;
    if (to > (h - 1) - hl[3]) {
        int r = to, skipped = 0;
        while (r >= from && !(solid(r) && R.X(r) >= T)) {
            --r;
            ++skipped;
        }
        if (r < from)
            return 0;
        const int last = r;
        // When only one or two rows were passed over at the bottom, the top end moves up by as
        // many, so the search window keeps its height. The loop below clamps it to row 0.
        if (skipped < 3)
            from -= skipped;
        int first = last, extent = R.X(last);
        for (int q = last - 1; q >= std::max(from, 0) && solid(q) && R.X(q) >= T; --q) {
            first = q;
            extent = std::max(extent, R.X(q));
        }
        *outFirst = static_cast<int16_t>(first);
        *outLast = static_cast<int16_t>(last);
        *outExtent = static_cast<int16_t>(extent);
        return 1;
    }
    int r = from, skipped = 0;
    // The extent has to exceed T here, while the upward search also accepts an extent equal to it.
    while (r <= to && !(solid(r) && R.X(r) > T)) {
        ++r;
        ++skipped;
    }
    if (r > to)
        return 0;
    int first = r;
    int upper = std::max(first - 1, 0);
    // several records that some row of the bar has more than one black run. It decides below how a
    // failing row is treated and which vetoes apply.
    bool several = R.n(first) > 2;
    if (skipped < 3)
        to += skipped;
    to = std::min(to, h - 1);
    firstAdjust();
    // Taken after to has its final value, since a failing row in the lower half of the range ends
    // the bar instead of restarting it.
    const int mid = from + (to - from + 1) / 2;
    int widest = R.X(first), prevB = R.B(first), prevX = R.X(first), last = first;
    int ender = -1;
    for (int q = first + 1; q <= to && q < h; ++q) {
        const bool one = R.n(q) == 2;
        // A row fails when it is one run that shrank to half the previous extent or less, when it
        // has gaps and too little black, or when it is under T and more than 2 away from the
        // widest. With T = 20 and widest = 21, an extent of 19 is still kept by the last rule and
        // 18 is not.
        const bool bad = (one && R.X(q) <= prevX / 2 && R.B(q) < w / 2) || (!one && R.B(q) < w / 2) ||
                         (R.X(q) < T && std::abs(R.X(q) - widest) > 2);
        if (!bad) {
            widest = std::max(widest, R.X(q));
            if (R.n(q) > 2)
                several = true;
            prevB = R.B(q);
            prevX = R.X(q);
            last = q;
            continue;
        }
        // Once a row with gaps has been accepted, the first failing row closes the bar and no
        // restart is tried.
        if (several) {
            ender = q;
            break;
        }
        if (to <= hl[3] || q >= mid) {
            several = false;
            ender = q;
            break;
        }
        // In the upper half, the failing row closes the bar unless it holds clearly more black
        // than the row before: with prevB = 10 and 18 black now, the limit is 12, so the search
        // restarts under it. A rise of 0 to 2 in a row with gaps, within two rows of the start,
        // also restarts.
        if (prevB >= (2 * R.B(q)) / 3 &&
            !(R.n(q) > 2 && R.B(q) - prevB >= 0 && R.B(q) - prevB <= 2 && q <= first + 2)) {
            several = false;
            ender = q;
            break;
        }
        first = q + 1; // the bar restarts below this row
    }
    // After a restart last still points above first until another row is accepted, so this catches
    // a restart that found nothing.
    if (last < first)
        return 0;
    // These vetoes apply only to ranges in the middle of the height. Each matches a combination of
    // bays, jumps and strokes in which wide rows are not to be reported; they are independent, and
    // the outputs are still -1 when one of them fires.
    if (from > hl[5] && to < hl[17]) {
        const int16_t* rj = s->right_jumps;
        const bool noFeet = s->top_foot_left == 0 && s->foot_left == 0;
        if (s->left_stroke == 4 && noFeet &&
            (widest <= wl[7] + wl[1] || (rj[0] == 2 && rj[1] < 0 && rj[2] >= hl[13] && first >= rj[2])))
            return 0;
        if ((nR == 1 || nR == 2) && lastBay.kind == 2 && lastBay.first_row > hl[13] && lastBay.last_row > hl[15] &&
            last >= lastBay.first_row && first > hl[11] && several)
            return 0;
        if (nR == 1 && bay0.kind == 4 && bay0.last_row < hl[11] && bay0.first_row <= hl[7] && (rj[0] == 1 || rj[0] == 2) &&
            rj[1] < 0 && std::abs(rj[1]) > bay0.first_row && std::abs(rj[1]) <= bay0.last_row + 1 &&
            (s->char_type == 2 || s->prev_char_class == 3) && several && first > bay0.first_row &&
            last <= bay0.last_row && (s->left_stroke > 2 || s->left_stroke == 1))
            return 0;
        if (s->black_parts->count == 1 &&
            ((nR == 1 && bay0.kind == 4 && bay0.last_row <= hl[9] && bay0.first_row <= hl[7] &&
              s->right_profile[10] < 2 && bay0.first_row < first && first <= bay0.last_row) ||
             (rj[0] == 1 && rj[1] < 0 && std::abs(rj[1]) < hl[7] && w <= h / 2 && first > hl[13] &&
              s->left_stroke == 1 && widest <= w / 2)))
            return 0;
        if (nR > 0 && lastBay.kind == 2 && lastBay.first_row > hl[11] && lastBay.last_row > hl[15] &&
            first >= lastBay.first_row && last <= lastBay.last_row)
            return 0;
        if ((nR == 1 || nR == 2) && lastBay.kind == 2 && lastBay.first_row >= hl[15] && lastBay.last_row >= hl[17] &&
            last >= lastBay.first_row)
            return 0;
        if (s->left_stroke == 4 &&
            ((nR == 1 && bay0.kind == 4) ||
             (nR == 2 && bay0.kind == 4 && rb->regions[1].kind == 2 && rb->regions[1].first_row > hl[11])) &&
            noFeet && bay0.first_row < first && last <= bay0.last_row + 1 && bay0.last_row < hl[11] &&
            s->prev_char_class == 3)
            return 0;
        if (nR > 0 && bay0.kind == 4 && bay0.last_row < hl[15] && bay0.first_row < hl[7] && several &&
            first > bay0.first_row && last <= bay0.last_row)
            return 0;
    }
    *outFirst = static_cast<int16_t>(first);
    *outLast = static_cast<int16_t>(last);
    *outExtent = static_cast<int16_t>(widest);
    // The outputs are filled by now, so a return of 0 further down leaves the rejected rows in
    // them. Callers must go by the return value. A range confined to the top rows needs no further
    // proof.
    if (to <= hl[3])
        return 1;
    if (nR == 1 && bay0.kind == 4 && bay0.first_row < hl[4] && bay0.last_row >= hl[11] && last < bay0.last_row)
        return 0;
    // The last checks compare the bar with a row on either side. Where a bay ends or starts within
    // two rows of the bar, the row is taken inside that bay, where the outline has already drawn
    // back.
    if (nR > 0 && bay0.kind == 4 && bay0.last_row < hl[9] && first - bay0.last_row < 3)
        upper = std::max(bay0.last_row - 1, 0);
    int lower = std::min(h - 1, ender >= 0 ? ender : last + 1);
    if (nR > 0 && lastBay.kind == 2 && lastBay.first_row > hl[13] && lastBay.first_row - last < 3)
        lower = std::min(h - 1, lastBay.first_row + 1);
    // A neighbour row with a single white run gives no stroke to compare the bar with.
    if (R.n(upper) == 1 || R.n(lower) == 1)
        return 0;
    // The bar must outreach the first stroke of the row above by more than wl[2]. Failing that,
    // two right bays and a bar of at least half the width are enough.
    if (widest - R.F(upper) > wl[2])
        return 1;
    return (nR >= 2 && widest >= w / 2) ? 1 : 0;
}

// Finds a run of unbroken rows and accepts it when the rows above and below it split into strokes
// as the loops and bays lead one to expect. Early returns leave the outputs as the caller set
// them, so they count only after a return of 1.
int FRE_center_bar(const FRE_CHAR_STATE* s, int16_t* outFirst, int16_t* outLast, int from, int to)
{
    const Rows R(s);
    const int h = R.h, w = R.w;
    const int16_t* wl = s->width_ladder;
    const int nl = s->loops->count, dt = s->deep_top_bays->count, db = s->deep_bottom_bays->count;
    // k is the number of white runs expected in a row under the bar: 3 means two strokes, 2 means
    // one. With one loop, a single deep bay at the top or bottom gives 3; with no loop, both are
    // needed.
    const int k = nl == 2 ? 3 : nl == 1 ? ((db == 1 || dt == 1) ? 3 : 2) : ((dt == 1 && db == 1) ? 3 : 2);
    if (from < 0)
        return 0;
    to = std::min(to, h - 1);
    auto oneRun = [&](int r) { return r >= 0 && r < h && R.n(r) == 2; };
    // Two black runs parted by one white pixel, which is treated as a bar row with a flaw as long
    // as it touches an unbroken row.
    auto cracked = [&](int r) { return r >= 0 && r < h && R.n(r) == 3 && R.g1(r) == 1; };
    int first = -1, minF = 0, r = from;
    for (; r <= to; ++r) {
        if (oneRun(r) && R.F(r) >= wl[7]) {
            first = r;
            minF = R.F(r);
            break;
        }
        if (cracked(r) && oneRun(r + 1)) {
            first = r;
            // 999 stands for no length measured yet. It survives only if the cracked row is the
            // last of the range, because otherwise the unbroken row after it lowers it.
            minF = 999;
            break;
        }
    }
    if (first < 0)
        return 0;
    int q = r + 1, last = to;
    for (; q <= to; ++q) {
        if (oneRun(q)) {
            // The length is taken in before the test, so a short row that ends the bar lowers minF
            // too.
            minF = std::min(minF, R.F(q));
            if (R.F(q) >= wl[7])
                continue;
            last = q - 1;
            break;
        }
        // With two loops the bar lies between them, so it must stop where the second one opens.
        if (nl == 2 && q == s->loops->regions[1].first_row) {
            last = q - 1;
            break;
        }
        // A row that is not unbroken but has a long unbroken row under it restarts the bar there:
        // if row 8 is split and row 9 is whole, first becomes 9 and the scan goes on at row 10.
        if (q + 1 <= to && oneRun(q + 1) && R.F(q + 1) >= wl[7]) {
            first = q + 1;
            ++q;
            continue;
        }
        if (cracked(q) && oneRun(q - 1))
            continue;
        last = q - 1;
        break;
    }
    // Two rows must exist on each side, because the tests below read first - 2 and last + 2
    // without a check.
    if (first < 2 || last > h - 3 || last < first)
        return 0;
    // Counts white runs but leaves out inner ones a single pixel wide: lengths 3, 1, 6, 2 give 3,
    // not 4. The margins count at any width.
    auto effective = [&](int row) {
        int n = R.n(row);
        for (int j = 1; j <= R.n(row) - 2; ++j)
            n -= R.g(row).runs[j].length == 1;
        return n;
    };
    auto span = [&](int row) {
        if (R.n(row) < 3)
            return 0;
        const FRE_RUN& lastInner = R.g(row).runs[R.n(row) - 2];
        return lastInner.start + lastInner.length - R.g1(row);
    };
    auto test = [&](int aboveG1) {
        for (int row : {last + 1, last + 2})
            if (effective(row) == k && (aboveG1 >= wl[3] || span(row) >= wl[3]))
                return true;
        return false;
    };
    // Either of the two rows above may show the two strokes, and either of the two below may show
    // k runs, so one ragged row next to the bar does not spoil the match.
    bool ok = (R.n(first - 1) == 3 && test(R.g1(first - 1))) || (R.n(first - 2) == 3 && test(R.g1(first - 2)));
    if (!ok)
        ok = s->right_stroke == -1 && s->left_stroke == 1 && last > first && minF != 999 && minF >= w - 2;
    // With two loops, a bar without a cracked row is accepted even when the neighbouring rows give
    // no match.
    if (!ok && nl == 2) {
        ok = true;
        for (int row = first; row <= last; ++row)
            ok = ok && R.n(row) == 2;
    }
    *outFirst = static_cast<int16_t>(ok ? first : -1);
    *outLast = static_cast<int16_t>(ok ? last : -1);
    return ok ? 1 : 0;
}


// Needs two bars in the range and then checks the outline around them: the left edge must step out
// at each bar and draw back above, between and below them, and the ends of the curve must reach as
// far right as the bars.
int FRE_EURO_SIGN_BAR_DETECT(const FRE_CHAR_STATE* s, int from, int to)
{
    const Rows R(s);
    const int h = R.h;
    if (from < 0 || to > h - 1 || from > to)
        return 0;
    struct Bar {
        int16_t first = -1, last = -1, longest = -1;
    } b1, b2;
    if (!FRE_bar_locate(s, &b1.first, &b1.last, &b1.longest, from, to, 1) ||
        !FRE_bar_locate(s, &b2.first, &b2.last, &b2.longest, b1.last + 1, to, 1))
        return 0;
    // a third bar is allowed only when it ends on the range's last row
    int more = 0, thirdLast = -1;
    for (int start = b2.last + 1; start <= to;) {
        Bar b;
        if (FRE_bar_locate(s, &b.first, &b.last, &b.longest, start, to, 1)) {
            if (++more == 1)
                thirdLast = b.last;
            start = b.last + 2;
        } else {
            ++start;
        }
    }
    if (more > 1 || (more == 1 && thirdLast != to))
        return 0;
    if (b1.first < from || b2.last > to || b1.first > b1.last || b2.first > b2.last || b1.last > b2.first)
        return 0;
    auto S = [&](int r) { return R.run1Start(r); };
    auto leftmost = [&](const Bar& b) {
        int row = b.first;
        for (int r = b.first + 1; r <= b.last; ++r)
            if (R.L(r) < R.L(row))
                row = r;
        return row;
    };
    auto widest = [&](const Bar& b) {
        int row = b.first;
        for (int r = b.first + 1; r <= b.last; ++r)
            if (S(r) > S(row))
                row = r;
        return row;
    };
    const int lm1 = leftmost(b1), lm2 = leftmost(b2), w1 = widest(b1), w2 = widest(b2);
    // The row midway between the bars, rounded up: bars ending at 10 and starting at 14 give 12.
    const int mid = (b1.last + b2.first + 1) / 2;
    auto cracked = [&](int r) { return R.n(r) >= 3 && R.g1(r) <= 1; };
    // Steps away from the bar by the bar's own height, so a bar in rows 12-14 is compared with row
    // 9. Rows split by a gap of at most one pixel are passed over, as their first stroke length
    // would mislead.
    int above = std::max(from, b1.first - (b1.last - b1.first + 1));
    while (above >= 1 && cracked(above))
        --above;
    int below = std::min(to, b2.last + (b2.last - b2.first + 1));
    while (below < h - 1 && cracked(below))
        ++below;
    if (above < 0 || below > h - 1)
        return 0;

    const FRE_REGION_LIST* rb = s->right_bays;
    const FRE_REGION_LIST* lo = s->loops;
    // upper and lower are the rows where the curve's two ends reach furthest right. Which rows are
    // searched depends on whether an end is closed into a loop or open to a bay; an arrangement
    // not listed leaves both at -1 and is rejected below.
    int upper = -1, lower = -1;
    if (rb->count == 2 && (lo->count == 0 || (lo->count == 1 && lo->regions[0].last_row < h / 4)) &&
        rb->regions[0].kind == 4 && rb->regions[1].kind == 2) {
        upper = FRE_RIGHT_MOST_POS(s, 0, rb->regions[0].last_row);
        lower = FRE_RIGHT_MOST_POS(s, rb->regions[1].first_row, h - 2);
    } else if (rb->count == 1 && lo->count == 0) {
        const FRE_REGION& bay = rb->regions[0];
        if (bay.kind == 4) {
            upper = FRE_RIGHT_MOST_POS(s, 0, bay.last_row);
            lower = FRE_RIGHT_MOST_POS(s, b2.last + 1, h - 2);
        } else if (bay.kind == 2) {
            upper = FRE_RIGHT_MOST_POS(s, 0, b1.first - 1);
            lower = FRE_RIGHT_MOST_POS(s, bay.first_row, h - 2);
        }
    } else if (rb->count == 1 && lo->count == 1) {
        const FRE_REGION& bay = rb->regions[0];
        const FRE_REGION& loop = lo->regions[0];
        if (bay.kind == 4 && loop.first_row > h / 2) {
            upper = FRE_RIGHT_MOST_POS(s, 0, bay.last_row);
            lower = FRE_RIGHT_MOST_POS(s, loop.first_row, h - 2);
        } else if (bay.kind == 2 && loop.last_row < h / 2) {
            upper = FRE_RIGHT_MOST_POS(s, 0, loop.last_row);
            lower = FRE_RIGHT_MOST_POS(s, bay.first_row, h - 2);
        }
    } else if (rb->count == 0 && lo->count == 0) {
        upper = FRE_RIGHT_MOST_POS(s, 0, b1.first - 1);
        lower = FRE_RIGHT_MOST_POS(s, b2.last + 1, h - 2);
    }
    if (upper < 0 || upper > h - 1 || lower < 0 || lower > h - 1)
        return 0;

    // the left outline is a C, the right one steps out at each bar
    if (!(R.L(above) > R.L(lm1) && R.L(lm1) < R.L(mid) && R.L(mid) > R.L(lm2) && R.L(lm2) < R.L(below)))
        return 0;
    if (!(S(above) < R.E(w1) && R.E(w1) > R.E(mid) && R.E(mid) < R.E(w2) && R.E(w2) > S(below)))
        return 0;
    // The row's last ink must lie at or beyond the first stroke's end on both bars. The lower end
    // may also miss by up to width_ladder[1], measured against the first bar alone.
    auto reaches = [&](int r) { return R.E(r) - 1 >= S(w1) - 1 && R.E(r) - 1 >= S(w2) - 1; };
    if (!reaches(upper))
        return 0;
    if (!reaches(lower) && std::abs((R.E(lower) - 1) - (S(w1) - 1)) > s->width_ladder[1])
        return 0;
    const int lim = std::min(R.L(lm1), R.L(lm2));
    const int lim2 = std::min(S(w1), S(w2));
    // Above and below the bars no row may come as far left as they do; row 0 is not tested.
    for (int r = 1; r <= above; ++r)
        if (R.L(r) <= lim)
            return 0;
    // One row between the bars that draws back on both sides is enough to prove them separate.
    bool between = false;
    for (int r = b1.last + 1; r < b2.first; ++r)
        between = between || (R.L(r) > lim && S(r) < lim2);
    if (!between)
        return 0;
    for (int r = below; r <= h - 1; ++r)
        if (R.L(r) <= lim)
            return 0;
    return 1;
}

} // extern "C"
