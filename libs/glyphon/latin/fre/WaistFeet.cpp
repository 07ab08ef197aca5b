// Waist and feet: how far the black reaches out at the bottom and the top
// of the stems (feet and serifs), and the rows where both sides are pulled
// in (a waist).
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

namespace {

int runs(const FRE_CHAR_STATE* s, int r) { return s->gap_table[r].count; }
int L(const FRE_CHAR_STATE* s, int r) { return s->gap_table[r].runs[0].length; }
// A row with one run gives the same length here as L does. A row with no runs falls back to the
// first slot, so the index never becomes -1.
int R(const FRE_CHAR_STATE* s, int r)
{
    const FRE_GAP_ROW& g = s->gap_table[r];
    return g.count > 0 ? g.runs[g.count - 1].length : g.runs[0].length;
}
// Counts inner gaps exactly one pixel wide. The first and last runs are the side margins and are
// left out, so a row with fewer than three runs gives 0.
int thin(const FRE_CHAR_STATE* s, int r)
{
    const FRE_GAP_ROW& g = s->gap_table[r];
    int n = 0;
    for (int k = 1; k <= g.count - 2; ++k)
        n += g.runs[k].length == 1;
    return n;
}

// A list's first or last region; an empty list reads as zeros.
const FRE_REGION& firstOf(const FRE_REGION_LIST* l) { return l->regions[0]; }
const FRE_REGION& lastOf(const FRE_REGION_LIST* l)
{
    static const FRE_REGION kNone{};
    return l->count > 0 ? l->regions[l->count - 1] : kNone;
}

// The starting values matter even when walk is never called: FRE_small_foot's corrections read the
// rows of a band that found no start row, and then see -1.
struct Band {
    int16_t maxL = 0, rowMaxL = -1, maxR = 0, rowMaxR = -1, minL = 9999, rowMinL = -1, minR = 9999, rowMinR = -1;
    void walk(FRE_CHAR_STATE* s, int start, int stop)
    {
        FRE_max_min_w(s, &maxL, &rowMaxL, &maxR, &rowMaxR, &minL, &rowMinL, &minR, &rowMinR, start, stop);
    }
};

// Decides whether an outermost row is solid enough to start from. The differences are signed, so
// only an edge row pulled in by 2 or more against its neighbour fails the second test. With w =
// 20, margins 4 and 3 pass the width limit of 4, but a right margin of 0 in the next row refuses
// the row (3 - 0 is not below 2).
bool edgeRowTaken(const FRE_CHAR_STATE* s, int r, int next)
{
    const int w = s->width;
    return (w < 16 && L(s, r) + R(s, r) < s->width_ladder[15]) ||
           (L(s, r) <= w / 5 && R(s, r) <= w / 5 && L(s, r) - L(s, next) < 2 && R(s, r) - R(s, next) < 2);
}

} // namespace

extern "C" {

// Finds the widest and narrowest margin on each side, with their rows. The sign of start gives the
// direction: negative walks up from its absolute value, while zero or positive walks down. Rows
// outside the character end the walk, and if none is visited the outputs keep 0, 9999 and -1.
void FRE_max_min_w(FRE_CHAR_STATE* s, int16_t* maxL, int16_t* rowMaxL, int16_t* maxR, int16_t* rowMaxR,
                   int16_t* minL, int16_t* rowMinL, int16_t* minR, int16_t* rowMinR, int start, int stop)
{
    // The row outputs start unset here rather than trusting every caller to
    // have set them: the band's rules compare them before the first write.
    *rowMaxL = *rowMaxR = *rowMinL = *rowMinR = -1;
    *maxL = *maxR = 0;
    *minL = *minR = 9999;
    const int h = s->height;
    const int dir = start < 0 ? -1 : 1;
    start = std::abs(start);
    bool moved = false;
    for (int r = start; (dir < 0 ? r >= stop : r <= stop) && r >= 0 && r < h; r += dir) {
        const int l = L(s, r), rr = R(s, r);
        auto maxRule = [&](int v, int16_t* mx, int16_t* rowMx, const int16_t* rowMn) {
            // A tie moves the maximum on only while its row lies within three rows of the top or
            // bottom. The unset row -1 counts as near the end, so the first row visited is
            // recorded even when its margin is 0.
            const bool nearEnd = *rowMx <= 2 || *rowMx >= h - 3;
            if (!(v > *mx || (v == *mx && nearEnd)))
                return;
            // Once the minimum sits in the outer three rows with the maximum further in, a distant
            // maximum needs a clear gain. With h = 30, the minimum at row 28 and a maximum of 4 at
            // row 25, row 22 needs only 5 but row 20 needs 6.
            const bool guarded = (*rowMn >= h - 3 && *rowMx < *rowMn) || (*rowMn <= 2 && *rowMx > *rowMn);
            if (guarded && !(v >= *mx + 2 || std::abs(r - *rowMx) <= 3))
                return;
            *mx = static_cast<int16_t>(v);
            *rowMx = static_cast<int16_t>(r);
        };
        maxRule(l, maxL, rowMaxL, rowMinL);
        maxRule(rr, maxR, rowMaxR, rowMinR);
        // Runs after maxRule, so it sees the maximum already updated for this row. An equal
        // minimum may cross to the other side of a shallow maximum: walking up with a maximum of 3
        // at row 24 and a minimum of 2 at row 28, a margin of 2 at row 22 moves the minimum there,
        // and FRE_small_foot then reports no foot.
        auto minRule = [&](int v, int16_t* mn, int16_t* rowMn, const int16_t* mx, const int16_t* rowMx) {
            if (v < *mn) {
                *mn = static_cast<int16_t>(v);
                *rowMn = static_cast<int16_t>(r);
            } else if (v == *mn && *mx - v < 2 && *rowMx - r < 4 && *rowMn > *rowMx) {
                *rowMn = static_cast<int16_t>(r);
            }
        };
        minRule(l, minL, rowMinL, maxL, rowMaxL);
        minRule(rr, minR, rowMinR, maxR, rowMaxR);
        // On the way up, when either side has its minimum below its maximum and both spreads are
        // large enough, the walk goes on for at most height_ladder[2] more rows. This happens
        // once, and it can only shorten the caller's range.
        if (dir < 0 && !moved && (*rowMinL > *rowMaxL || *rowMinR > *rowMaxR) &&
            *maxL - *minL > s->width_ladder[2] && *maxR - *minR > s->width_ladder[2]) {
            moved = true;
            stop = std::max(stop, r - s->height_ladder[2]);
        }
    }
}

// A foot is the widest margin minus the narrowest one in a band at the end of the character,
// provided the narrow row is the outer one. Each end picks a row limit and the most runs a
// starting row may have, finds that row, walks the band and then discards differences that a bay
// or loop explains. The region lists, jumps, profiles, ladders and inner_foot are only read, so
// they must be filled before the call.
void FRE_small_foot(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int dt = s->deep_top_bays->count, db = s->deep_bottom_bays->count, nl = s->loops->count;
    const int nST = s->shallow_top_bays->count, nSB = s->shallow_bottom_bays->count;
    const int nL = s->left_bays->count, nR = s->right_bays->count;
    const FRE_REGION& loop = firstOf(s->loops);
    const FRE_REGION& T0 = firstOf(s->deep_top_bays);
    const FRE_REGION& B0 = firstOf(s->deep_bottom_bays);
    const int16_t* lj = s->left_jumps;
    const int16_t* rj = s->right_jumps;
    const int16_t* lp = s->left_profile;
    const int16_t* rp = s->right_profile;
    s->foot_left = s->foot_right = s->top_foot_left = s->top_foot_right = 0;

    // ---- bottom ----
    int lim = (h - 1) - (h / 3 + 1);
    // The limit moves to two rows above the middle of the space under the loop: with h = 30 and
    // the loop ending at row 20, (20 + 29) / 2 - 2 = 22.
    if (nl == 1 && nSB == 0 && loop.last_row < hl[18] && loop.first_row < hl[11] && static_cast<int8_t>(s->char_type) > 2)
        lim = (loop.last_row + h - 1) / 2 - 2;
    // Entry 0 is the count, so at least two entries are needed before the last pair can be read.
    // Entries carry a sign, and the row is the absolute value: -18 followed by 26 gives 18 + (26 -
    // 18) / 2 = 22 if the limit was no lower than row 19.
    if (lj[0] > 1) {
        const int out = lj[lj[0]], in = lj[lj[0] - 1];
        if (out > 0 && in < 0 && std::abs(out) >= std::abs(in) + 3 && lim <= std::abs(in) + 1)
            lim = std::abs(in) + (std::abs(out) - std::abs(in)) / 2;
    }
    int k;
    if (dt == 0 && db == 0) {
        if (nl == 1 && loop.last_row > hl[17] && loop.mid_row > hl[9]) {
            lim = loop.mid_row;
            k = 3;
        } else {
            k = nl == 3 ? 5 : 2;
        }
    } else if (!T0.single_bay && !B0.single_bay) {
        // The larger loop and bay total sets the allowance first: a sum of 3 allows five runs, a
        // sum of 2 allows four, anything else three. One top bay with two loops therefore gives 5.
        k = (dt + nl == 3 || nl + db == 3) ? 5 : (dt + nl != 2 && nl + db != 2) ? 3 : 4;
    } else {
        k = 4;
    }
    // For a shape whose only region is one tall side bay, the band starts just below that bay.
    // Otherwise the bay's own white would be the widest margin and would pass for a foot.
    if (dt == 0 && db == 0 && nl == 0 && nST == 0 && nSB == 0) {
        const FRE_REGION& R0 = firstOf(s->right_bays);
        const FRE_REGION& L0 = firstOf(s->left_bays);
        if (nL == 0 && nR == 1 && lj[0] == 0 && rp[10] == 1 && rp[11] < 0 && std::abs(rp[11]) >= R0.last_row &&
            R0.kind == 4 && R0.first_row <= hl[3] && R0.last_row > hl[13])
            lim = R0.last_row + 1;
        else if (nL == 1 && nR == 0 && rj[0] == 0 && lp[10] == 1 && lp[11] < 0 && std::abs(lp[11]) >= L0.last_row &&
                 L0.kind == 6 && L0.first_row <= hl[3] && L0.last_row > hl[13])
            lim = L0.last_row + 1;
    }
    int start = -1;
    for (int r = h - 1; r >= lim && r >= 0; --r) {
        if (runs(s, r) > k)
            continue;
        // A refused bottom row lowers lim by one, so the search still has as many rows to try. The
        // height test keeps h - 2 a valid row.
        if (r == h - 1 && h >= 2 && !edgeRowTaken(s, r, h - 2)) {
            --lim;
            continue;
        }
        start = r;
        break;
    }
    Band b;
    int fl = 0, fr = 0;
    if (start >= 0) {
        // A right jump inside the top three rows of the band would bring its step into the
        // measure, so the band begins below it. Only the first such jump counts: with lim 18 and a
        // jump at 19, lim becomes 20.
        for (int i = 1; i <= rj[0] && i <= 8; ++i) {
            const int row = std::abs(rj[i]);
            if (row >= lim && row < lim + 3) {
                lim = row + 1;
                break;
            }
        }
        // The first left jump cuts the band only when it is nearer to the loop than to the bottom
        // row by at least hl[1] rows. With h = 30, a loop ending at 12 and a jump at 18, the
        // difference is 11 - 6 = 5.
        if (nl == 1 && lj[0] > 0) {
            const int a = std::abs(lj[1]);
            if (a > loop.last_row && loop.last_row + (h - 1) - 2 * a >= hl[1] && a >= lim)
                lim = a + 1;
        }
        if (lim <= start) {
            // The negated row makes the walk go upwards from the bottom.
            b.walk(s, -start, lim);
            const FRE_REGION& lastLeft = lastOf(s->left_bays);
            const FRE_REGION& lastRight = lastOf(s->right_bays);
            // A widest margin below the narrowest means that the ink draws in towards the bottom,
            // which is no foot. The right side makes the same demand through rowMinR >= rowMaxR.
            if (b.rowMaxL > b.rowMinL) {
                fl = 0;
            } else if (w <= 10 && b.maxL - b.minL < 2 &&
                       (b.rowMaxR - b.rowMaxL > hl[4] ||
                        (b.rowMinL - b.rowMaxL >= hl[3] && b.rowMinL <= b.rowMaxR + 1))) {
                fl = 0;
            } else {
                const int d = b.maxL - b.minL;
                fl = d > 0 && !(lastLeft.kind == 8 && lastLeft.first_row > hl[11]) ? d : 0;
            }
            const int dr = b.maxR - b.minR;
            fr = (b.rowMinR >= b.rowMaxR && dr > 0 && !(lastRight.kind == 2 && lastRight.first_row > hl[11])) ? dr : 0;
        }
    }
    // corrections
    const FRE_REGION& lastLoop = lastOf(s->loops);
    if (nl >= 1 && nl <= 3 && db == 0) {
        // With one loop filling most of the height, a foot counts only if its widest margin lies
        // low enough. The bound is two thirds of the loop's last row, counted from row 0: a loop
        // ending at 27 needs row 18 or lower.
        if (nl == 1 && loop.first_row < hl[5] && loop.last_row > hl[15]) {
            if (b.rowMaxL < 2 * loop.last_row / 3)
                fl = 0;
            if (!(b.rowMaxR >= 2 * loop.last_row / 3))
                fr = 0;
        } else if (lastLoop.first_row >= hl[9] + 1 && lastLoop.first_row <= hl[18] &&
                   lastLoop.last_row - lastLoop.first_row >= 4) {
            // The two sides treat equality differently: a widest margin exactly on the loop's
            // middle row clears the left foot but keeps the right one.
            if (lastLoop.mid_row >= b.rowMaxL)
                fl = 0;
            if (lastLoop.mid_row > b.rowMaxR)
                fr = 0;
        }
    } else if (db != 1) {
        const FRE_REGION& lastLeft = lastOf(s->left_bays);
        const FRE_REGION& K0 = s->kern_regions[0];
        // When the widest left margin is no lower than the row after the bay's middle, it belongs
        // to the bay. The foot survives only if the narrow row is clear below the bay and the foot
        // is over one pixel or the step is short.
        if (lastLeft.kind == 8 && b.rowMaxL <= lastLeft.mid_row + 1 &&
            !(b.rowMinL > lastLeft.last_row + 1 && (fl > 1 || b.rowMinL - b.rowMaxL < hl[5]))) {
            fl = 0;
            if (!(fr > 1 || lastLeft.first_row <= b.rowMaxR))
                fr = 0;
        } else if (s->kern_count == 1 && K0.kind == 8 && K0.last_row >= h - 3 && K0.last_row - K0.first_row > 2 &&
                   b.rowMaxR <= K0.first_row && b.rowMinR <= K0.mid_row && fr < 2) {
            fr = 0;
        } else if (fl >= 1 && fr >= 1) {
            // When the widest rows of the two sides are at least four rows apart, the foot with
            // the higher one may be dropped in favour of a large opposite foot. The two tests need
            // opposite row orders, so at most one foot is cleared.
            if (b.rowMaxR - b.rowMaxL > 3 && fr > wl[11] && (fl <= 2 || fl > wl[15]))
                fl = 0;
            if (b.rowMaxL - b.rowMaxR >= 4 && fl > wl[11] && (fr <= 2 || fr > wl[15]))
                fr = 0;
        }
    } else {
        if (B0.first_row >= hl[9] + 1 && B0.first_row <= hl[18] && B0.last_row - B0.first_row > 3) {
            if (B0.first_row > hl[11] && b.rowMaxL <= B0.first_row)
                fl = 0;
            else if (s->inner_foot[2] > (B0.mid_right - B0.mid_left) / 2 && B0.mid_row > b.rowMaxL &&
                     (h - 1) - b.rowMinL > 1)
                fl = 0;
            if (B0.first_row > hl[11] && b.rowMaxR <= B0.first_row)
                fr = 0;
        }
        if (nl == 0 && dt == 0 && B0.first_row < hl[2]) {
            if (fl < 3 && b.rowMaxL <= hl[15])
                fl = 0;
            if (!(fr > 2 || b.rowMaxR > hl[15]))
                fr = 0;
        }
    }
    // A lone one-pixel foot is kept only when its widest margin lies within hl[5] rows of the
    // bottom; further up it is too weak a sign.
    if (fl == 1 && fr == 0 && (h - 1) - b.rowMaxL >= hl[5])
        fl = 0;
    if (fr == 1 && fl == 0 && (h - 1) - b.rowMaxR >= hl[5])
        fr = 0;
    s->foot_left = static_cast<int16_t>(fl);
    s->foot_right = static_cast<int16_t>(fr);

    // ---- top ----
    lim = hl[6];
    k = 2;
    if (dt == 1) {
        k = 3;
        if (nl == 0 && T0.last_row <= hl[6])
            lim = T0.last_row - 1;
    } else if (dt == 0 && db == 0 && nl == 0 && nST == 0 && nSB == 0) {
        const FRE_REGION& R0 = firstOf(s->right_bays);
        const FRE_REGION& L0 = firstOf(s->left_bays);
        // Mirror of the test used at the bottom: the band ends just above the side bay, so the
        // bay's white stays out of the measure.
        if (nL == 0 && nR == 1 && lj[0] == 0 && rp[10] == 1 && rp[11] > 0 && rp[11] <= R0.first_row &&
            R0.kind == 2 && R0.last_row >= hl[19] && R0.first_row < hl[9])
            lim = R0.first_row - 1;
        else if (nL == 1 && nR == 0 && rj[0] == 0 && lp[10] == 1 && lp[11] > 0 && lp[11] <= L0.first_row &&
                 L0.kind == 8 && L0.last_row >= hl[19] && L0.first_row < hl[9])
            lim = L0.first_row - 1;
    }
    // A row through a loop has three gaps, the two margins and the loop's inside, so a loop
    // starting in the first three rows needs the larger allowance.
    if (dt != 1 && nl == 1 && loop.first_row < 3)
        k = 3;
    start = -1;
    for (int r = 0; r <= lim && r < h; ++r) {
        if (runs(s, r) > k)
            continue;
        if (r == 0 && h >= 2 && !edgeRowTaken(s, 0, 1)) {
            ++lim;
            continue;
        }
        start = r;
        break;
    }
    // The bottom feet are already stored, and the top ones keep the zeros set at the start.
    if (start < 0)
        return;
    Band t;
    t.walk(s, start, lim);
    const FRE_REGION& firstLeft = firstOf(s->left_bays);
    const FRE_REGION& firstRight = firstOf(s->right_bays);
    const int dl = t.maxL - t.minL;
    // The top asks for a difference of at least 2, where the bottom accepts 1.
    if (t.rowMinL <= t.rowMaxL && dl > 1 && !(firstLeft.kind == 6 && firstLeft.last_row < hl[11]))
        s->top_foot_left = static_cast<int16_t>(dl);
    if (t.rowMaxR >= t.rowMinR) {
        const int dr = t.maxR - t.minR;
        if (t.rowMaxR > hl[5] && t.rowMinR >= hl[3] && hl[3] > 2 && std::abs(t.rowMaxL - t.rowMaxR) > 1)
            s->top_foot_right = 0;
        else if (dr > 1 && !(firstRight.kind == 4 && firstRight.last_row < hl[11]))
            s->top_foot_right = static_cast<int16_t>(dr);
    }
}

// Finds the row where each margin is widest, then compares it with one row above and one below.
// has_waist asks both sides to pull in together, while waist_row and waist_width are judged side
// by side and are written only at the end, so any earlier return leaves both 0.
void FRE_waist(FRE_CHAR_STATE* s, int from, int to)
{
    s->has_waist = 0;
    s->waist_row = 0;
    s->waist_width = 0;
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    // Callers may pass rows outside the character. After clamping, a range of fewer than two rows
    // finds nothing.
    from = std::max(from, 0);
    to = std::min(to, h - 1);
    const int nl = s->loops->count, dt = s->deep_top_bays->count, db = s->deep_bottom_bays->count;
    const int nST = s->shallow_top_bays->count;
    const FRE_REGION& P0 = s->loops->regions[0];
    const FRE_REGION& P1 = s->loops->regions[1];
    const FRE_REGION& T0 = s->deep_top_bays->regions[0];
    const FRE_REGION& B0 = s->deep_bottom_bays->regions[0];
    const bool english = s->language_mask == 1;
    int half = h / 6;
    // half is how far above and below the waist the comparison rows lie. With h = 40 and rows 12
    // to 25, two loops give 14, which exceeds 10 and is halved to 7.
    if (nl == 2) {
        half = to - from + 1;
        if (half > h / 4)
            half /= 2;
    }
    // k is the most runs a row may have and still belong to the waist. Two means just the margins
    // around one piece of ink, and three leaves room for one inner gap.
    int k;
    if (nl == 0 && dt == 0 && db == 1 && B0.first_row < h / 3)
        k = 3;
    else if (nl == 1 && dt == 0 && db == 0 && nST == 0 && P0.first_row < h / 3 && P0.last_row > hl[15])
        k = 3;
    else if (!english && nl == 1)
        k = (dt == 1 && T0.last_row < hl[11] && T0.last_row < P0.first_row && T0.last_row >= 0 && T0.last_row < h)
                ? runs(s, T0.last_row)
                : 2;
    else if (!english && nl == 0 && dt == 1)
        k = T0.last_row > hl[13] ? 3 : 2;
    else
        k = (nl == 2 && P0.last_row >= hl[11] && P0.last_row < P1.first_row && P1.last_row - P1.first_row <= h / 4) ? 3 : 2;
    int r = from;
    while (r < to && runs(s, r) > k)
        ++r;
    if (r >= to)
        return;
    int maxL = -1, rowL = -1, maxR = -1, rowR = -1;
    bool scanned = false;
    for (; r <= to; ++r) {
        // Inside the band, one-pixel inner gaps are forgiven: a row of 4 runs with two such gaps
        // counts as 2. The first row still above k ends the band, so it is always one unbroken
        // stretch.
        const int n = runs(s, r) > k ? runs(s, r) - thin(s, r) : runs(s, r);
        if (n > k)
            break;
        scanned = true;
        // Only a strictly wider margin replaces the old one, so the topmost of equal rows is kept.
        if (L(s, r) > maxL) {
            maxL = L(s, r);
            rowL = r;
        }
        if (R(s, r) > maxR) {
            maxR = R(s, r);
            rowR = r;
        }
    }
    if (!scanned || (rowL <= 1 && rowR <= 1))
        return;
    // Outside English alone, the upper comparison row may not lie above the middle of a single top
    // bay, whose opening would distort the margin there. This can push it past the lower row,
    // which is why a > b is tested after each use.
    auto raise = [&](int a) {
        if (english)
            return a;
        if (dt == 1)
            return std::max(a, static_cast<int>(T0.mid_row));
        if (nST == 1)
            return std::max(a, static_cast<int>(s->shallow_top_bays->regions[0].mid_row));
        return a;
    };
    const int d = rowL - rowR;
    if ((std::abs(d) <= 1 || (std::abs(d) <= 3 && maxL > 2 && maxR > 2)) && std::abs(maxL - maxR) <= 2) {
        // Rows 14 and 17 give 31 / 2 + 1 = 16; equal rows are used as they are.
        const int m = d == 0 ? rowR : (rowL + rowR) / 2 + 1;
        const int a = raise(std::max(m - half, 0)), b = std::min(m + half, h - 1);
        if (a > b)
            return;
        // Each margin at the waist must exceed the margins above and below by at least 1, which
        // rules out a straight side, and by at most width_ladder[5], which rules out a deep bay.
        auto in = [&](int v) { return v >= 1 && v <= s->width_ladder[5]; };
        if (in(L(s, m) - L(s, a)) && in(L(s, m) - L(s, b)) && in(R(s, m) - R(s, a)) && in(R(s, m) - R(s, b)))
            s->has_waist = 1;
    }
    const int nLb = s->left_bays->count, nRb = s->right_bays->count;
    const FRE_REGION& Rb0 = s->right_bays->regions[0];
    const bool plain2 = nl == 2 && nLb == 0 && nRb == 0 && s->left_profile[10] == 0 && s->right_profile[10] == 0 &&
                        dt == 0 && db == 0 && P0.last_row < P1.first_row;
    // Moves a comparison row to the middle of a loop, where the outline bulges most. Both sides
    // test against the left side's maxL.
    auto loopRule = [&](int& lo, int& hi, const FRE_REGION& chosen) {
        if (P0.mid_row < hl[9] && P0.mid_left <= maxL)
            lo = P0.mid_row;
        if (chosen.mid_row > hl[13] && chosen.mid_left <= maxL)
            hi = chosen.mid_row;
    };
    // left waist
    int aL = std::max(rowL - (half + 1), 1), bL = std::min(rowL + (half + 1), h - 1);
    // In small characters with two stacked loops, widely spaced loops are compared at their facing
    // ends, others at their middles. With h = 18, a loop ending at 6 and the next starting at 12,
    // the gap of 6 reaches h / 3, so the rows become 5 and 12.
    if (h < 20 && plain2) {
        const int gap = P1.first_row - P0.last_row;
        if (aL != P0.mid_row)
            aL = gap >= h / 3 ? (P0.last_row > P0.mid_row ? P0.last_row - 1 : P0.mid_row) : P0.mid_row;
        if (bL != P1.mid_row)
            bL = gap >= h / 3 ? P1.first_row : P1.mid_row;
    } else if (nl == 2) {
        if ((P0.last_row < P1.first_row && P1.first_row >= hl[11] &&
             P1.last_row - P1.first_row > 2 * (P0.last_row - P0.first_row)) ||
            (nRb == 1 && Rb0.kind == 2 && Rb0.first_row > P1.first_row))
            aL = P0.mid_row;
        else
            loopRule(aL, bL, P1);
    } else if (nl == 1) {
        if (nRb == 1 && Rb0.kind == 4 && Rb0.last_row < hl[11] && Rb0.last_row < P0.first_row && dt == 0 && db == 0 &&
            P0.mid_row > hl[11] && bL < P0.mid_row)
            bL = P0.mid_row;
        else
            loopRule(aL, bL, P0);
    }
    aL = raise(aL);
    if (aL > bL)
        return;
    int dA = L(s, rowL) - L(s, aL), dB = L(s, rowL) - L(s, bL);
    if (nl == 2) {
        // If the comparison row lies beyond the loop's middle, the larger of the two differences
        // counts.
        if (aL < P0.mid_row)
            dA = std::max(dA, L(s, rowL) - L(s, P0.mid_row));
        if (bL > P1.mid_row)
            dB = std::max(dB, L(s, rowL) - L(s, P1.mid_row));
    }
    // right waist
    const int sr = (nl == 1 && db == 1) ? half + 2 : half + 1;
    int aR = std::max(rowR - sr, 1), bR = std::min(rowR + sr, h - 1);
    if (nl == 2 && plain2) {
        aR = P0.mid_row;
        bR = P1.mid_row;
    } else if (nl == 2 && bR < P1.mid_row) {
        bR = P1.mid_row;
    } else if (nl >= 1) {
        loopRule(aR, bR, nl == 2 ? P1 : P0);
    }
    aR = raise(aR);
    if (aR > bR)
        return;
    int eA = R(s, rowR) - R(s, aR), eB = R(s, rowR) - R(s, bR);
    if (nl == 2) {
        if (aR < P0.mid_row)
            eA = std::max(eA, R(s, rowR) - R(s, P0.mid_row));
        if (bR > P1.mid_row)
            eB = std::max(eB, R(s, rowR) - R(s, P1.mid_row));
    }
    // One pixel is enough only in small characters with a loop that are no wider than tall;
    // elsewhere a side must pull in by 2.
    const int t = (h <= 16 && w <= h && nl > 0) ? 1 : 2;
    const bool shapes = nl == 2 || (nl == 1 && (db == 1 || (nRb == 1 && Rb0.kind == 4 && Rb0.last_row < P0.first_row))) ||
                        (nl == 0 && dt == 0 && db == 0 && nLb == 0 && nRb == 2 && Rb0.kind == 4 &&
                         s->right_bays->regions[1].kind == 2);
    // The left side may use the lower threshold only for the listed shapes; others need 2 pixels
    // both above and below.
    if (rowL > 1 && ((dA > 1 && dB > 1) || (shapes && dA >= t && dB >= t)))
        s->waist_row = static_cast<int16_t>(rowL);
    // waist_width receives a row number, that of the widest right margin. The right side also
    // accepts uneven steps: with t = 2, a difference of 1 above passes if the one below is at
    // least 3.
    if ((eA >= t && eB >= t) || (eA > 0 && eB > t) || (s->left_stroke == 2 && eA >= t && eB >= 1 && rowR > 1))
        s->waist_width = static_cast<int16_t>(rowR);
}

} // extern "C"
