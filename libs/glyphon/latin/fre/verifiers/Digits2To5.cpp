// Verifiers of the digits 2, 3, 4 and 5; the Latin and the Greek tables
// call them alike (none reads the language).
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

constexpr uint16_t k2 = 50, kZ = 90, kz = 122, k3 = 51, k8 = 56, kS = 83, k4 = 52, kq = 113, kQ = 81, k5 = 53,
                   ks = 115;
// small images whose right edge is read more strictly
constexpr int kSmallW = 12, kSmallH = 15, kNarrow3 = 11, kTallLoop4 = 23;
// columns that make a step or an arm more than outline noise
constexpr int kStrokeGap = 5, kStepSize = 3;
constexpr double kTall5 = 2.5;

bool in(int v, int lo, int hi) { return lo < v && v < hi; }
bool near1(int d) { return d >= -1 && d <= 1; }

// Leading white length and the start of the trailing white run of a row.
int lead(const FRE_CHAR_STATE* s, int r) { return fre::LeftmostBk(s, r); }
int trail(const FRE_CHAR_STATE* s, int r) { return fre::RightmostBk(s, r) + 1; }

// Smallest leftmost black column (x) and largest black span (s) of rows
// a..b; both 0 when a > b.
struct RowWidth {
    int x = 0, s = 0;
};
RowWidth rowWidth(const FRE_CHAR_STATE* st, int a, int b)
{
    a = std::max(a, 0);
    b = std::min<int>(b, st->height - 1);
    if (a > b)
        return {};
    int16_t first = 0, last = 0, widest = 0, average = 0;
    FRE_row_width(st->gap_table, &first, &last, &widest, &average, a, b);
    return {first, widest};
}

bool noRegions(std::initializer_list<const FRE_REGION_LIST*> lists)
{
    for (const FRE_REGION_LIST* l : lists)
        if (count(l) != 0)
            return false;
    return true;
}

// The places a digit takes on its line (the character types of
// FRE_char_type): as tall as the capitals on the baseline, or reaching a
// little below it on a tilted or noisy line.
constexpr int kTallOnBaseline = 5, kTallPastBaseline = 6;

bool tallDigitPlace(const FRE_CHAR_STATE* s)
{
    const int type = static_cast<int8_t>(s->char_type);
    return type == kTallOnBaseline || type == kTallPastBaseline;
}

// ---- 2 ----

// A 2's arch has a round shoulder: its top rows end a twelfth of the width
// short of the right edge, where a Z's or z's bar meets its diagonal in a
// corner.
bool roundShoulder(const FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    int shoulder = 0;
    for (int r = 0; r <= q.h12; ++r)
        shoulder = std::max(shoulder, fre::RightmostBk(s, r) + 1);
    return shoulder <= q.w - q.w12;
}

// The diagonal runs down to the left: a quarter of the height below the
// middle it starts a quarter of the width further left, where a stem stands
// upright.
bool diagonalDownLeft(const FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    // a row that a break left white holds no edge: the nearest inked row above
    int upper = q.h2;
    while (upper > q.h2 - q.h8 && g.n(upper) < 2)
        --upper;
    const int lower = q.h2 + q.h4;
    return g.n(upper) >= 2 && g.n(lower) >= 2 && g.L(upper) - g.L(lower) >= q.w4;
}

// The base is flat: a bottom row is one run across the width, where a 3
// ends in a bowl, narrower at its bottom and with its lower terminal apart
// on the rows above.
bool flatBase(const FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    for (int r = q.h - 1; r >= q.h - 1 - q.h8; --r)
        if (g.n(r) == 2 && g.L(r) <= q.w8 && g.E(r) >= q.w - q.w8)
            return true;
    return false;
}

// A serif 2 whose hairline arch scan noise broke: its hook stands apart, a
// small piece in the upper left, and the body is the rest of the arch, which
// comes down the right side, the diagonal and the base. Read without the
// hook the body passed for an L (or t, l); the hook alone for a mark.
int twoInPieces(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_BLACK_PARTS* bp = s->black_parts;
    if (bp->count != 2 || s->blank_bands[0] != 0 || count(s->loops) != 0 || !tallDigitPlace(s))
        return 0;
    const int small = bp->order[0], large = bp->order[1];
    if (small >= FRE_MAX_PARTS || large >= FRE_MAX_PARTS)
        return 0;
    const FRE_BLACK_PART &hook = bp->parts[small], &body = bp->parts[large];
    // the hook: in the upper left, hanging from the top quarter and ending
    // above the middle, left of where the body's arch begins
    if (!(hook.top_row <= q.h4 && hook.bottom_row < q.h2 && hook.left_col <= q.w3 && hook.right_col < q.w2 + q.w6 &&
          hook.right_col < body.top_col))
        return 0;
    // the body: the whole height, its right side a quarter down at the right
    // edge, its leftmost ink the base's, and the base under the whole width
    const bool base = s->bottom_hbar != 0 && s->bottom_hbar_width > q.w2 + q.w6;
    if (!(body.top_row <= q.h8 && body.bottom_row >= q.h - 1 - q.h12 && body.left_row > q.h2 + q.h4 &&
          body.left_col <= q.w6 && body.right_col >= q.w - 1 - q.w8 && fre::upperInkReachesRight(s) && base))
        return 0;
    // the base flat (a 3's terminal breaks off alike)
    if (!flatBase(s))
        return 0;
    const Edges g{s};
    // across the middle the diagonal alone (two stems, as of "il" with the
    // i's dot for the hook, cross it twice), and it runs down to the left: a
    // quarter of the height lower it starts a quarter of the width further
    // left, where a 1's stem (its flag broken off for the hook) stands upright
    bool diagonal = false;
    for (int r = q.h2 - 1; r <= q.h2 + 1 && !diagonal; ++r)
        diagonal = g.n(r) == 2;
    // the shoulder round (a Z's or z's serifs break off alike)
    if (!diagonal || !diagonalDownLeft(s) || !roundShoulder(s))
        return 0;
    return accept(s, k2, 8, {kZ, kz});
}

// A serif 2 whose hairline diagonal scan noise broke where it meets the
// base: the base lies apart under the rest, a bar across the bottom, and the
// rest is the hook, the arch coming down the right side and the diagonal
// ending low on the left. Read together the two pieces passed for a question
// mark over its dot, which is no wider than the stroke.
int twoWithBaseApart(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_BLACK_PARTS* bp = s->black_parts;
    if (bp->count != 2 || count(s->loops) != 0 || !tallDigitPlace(s))
        return 0;
    const int a = bp->order[0], b = bp->order[1];
    if (a >= FRE_MAX_PARTS || b >= FRE_MAX_PARTS)
        return 0;
    const FRE_BLACK_PART& base = bp->parts[a].bottom_row > bp->parts[b].bottom_row ? bp->parts[a] : bp->parts[b];
    const FRE_BLACK_PART& rest = &base == &bp->parts[a] ? bp->parts[b] : bp->parts[a];
    // the base: a bar in the bottom quarter (its serif included) from the
    // left edge across two thirds of the width or more
    if (!(base.top_row >= q.h - 1 - q.h4 && base.bottom_row >= q.h - 1 - q.h12 && base.left_col <= q.w6 &&
          base.right_col - base.left_col + 1 >= q.w2 + q.w6 && rest.area > base.area))
        return 0;
    // the rest: from the top down to the base, the hook reaching the left
    // side, the arch the right, and the diagonal's end low on the left
    if (!(rest.top_row <= q.h12 && rest.bottom_row <= base.top_row && rest.left_col <= q.w4 &&
          rest.right_col >= q.w - 1 - q.w8 && rest.left_row < q.h2 && 2 * rest.bottom_col < q.w &&
          fre::upperInkReachesRight(s) && diagonalDownLeft(s) && roundShoulder(s)))
        return 0;
    return accept(s, k2, 8, {kZ, kz});
}

// A serif 2 whose hairline diagonal scan noise broke across: white rows
// part the upper piece, the hook and the arch coming down the right side,
// from the lower one, the rest of the diagonal and the base. Read together
// the two pieces passed for a colon.
int twoBrokenAcross(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_BLACK_PARTS* bp = s->black_parts;
    if (bp->count != 2 || s->blank_bands[0] != 1 || count(s->loops) != 0 || !tallDigitPlace(s))
        return 0;
    const int a = bp->order[0], b = bp->order[1];
    if (a >= FRE_MAX_PARTS || b >= FRE_MAX_PARTS)
        return 0;
    const FRE_BLACK_PART& upper = bp->parts[a].top_row < bp->parts[b].top_row ? bp->parts[a] : bp->parts[b];
    const FRE_BLACK_PART& lower = &upper == &bp->parts[a] ? bp->parts[b] : bp->parts[a];
    // the upper piece: from the top, the hook on the left above the middle
    // and the arch at the right edge, ending where the diagonal broke, right
    // of the middle (a 3 broken at its waist ends there left of it); the
    // lower one: down to the bottom, its leftmost ink the base's (a 3's
    // lower terminal stands higher)
    if (!(upper.top_row <= q.h12 && upper.left_col <= q.w4 && upper.left_row < q.h2 &&
          upper.right_col >= q.w - 1 - q.w8 && 2 * upper.bottom_col > q.w && upper.bottom_row < lower.top_row &&
          lower.top_row > q.h4 && lower.bottom_row >= q.h - 1 - q.h12 && lower.left_col <= q.w6 &&
          lower.left_row >= q.h - 1 - q.h6))
        return 0;
    if (!(fre::upperInkReachesRight(s) && flatBase(s) && diagonalDownLeft(s) && roundShoulder(s)))
        return 0;
    return accept(s, k2, 8, {kZ, kz});
}

int two(FRE_CHAR_STATE* s)
{
    if (s->shape_key == -1 || s->shape_key == 0)
        return twoInPieces(s) == 1 || twoWithBaseApart(s) == 1 ? 1 : twoBrokenAcross(s);
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const Profile L{s->left_profile};
    const FRE_REGION &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0);
    if (bigHook(s))
        return 0;
    switch (s->shape_key) {
    case 3600:
    case 6100:
    case 6300:
    case 6600:
    case 6700: break;
    default: return 0;
    }
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 ||
        !noRegions({s->loops, s->deep_top_bays, s->deep_bottom_bays}))
        return 0;
    const int nLb = count(s->left_bays), nRb = count(s->right_bays);
    const bool bottomBar = s->bottom_hbar != 0 && s->bottom_hbar_width > q.w2 + q.w6;
    if (nLb == 0) {
        if (nRb != 0 || !bottomBar || s->diff_sum_top_right <= q.w12 || L.row(1) > 0 || le[4] > q.w524 ||
            re[1] < re[3] || le[2] <= le[3] || le[4] > le[3])
            return 0;
        if (q.w < kSmallW && q.h < kSmallH) {
            const int d = re[2] - re[4];
            if (d > 1 || (d > 0 && s->right_stroke == -5))
                return 0;
        }
        return accept(s, k2, 8, {kZ, kz});
    }
    if (nLb >= 2)
        return 0;
    if (nRb == 0) {
        if (lb.last_row >= q.h2 || lb.kind != 6 || !bottomBar || s->diff_sum_top_right < q.w12 || L.row(1) > 0 ||
            re[1] < q.w2 + q.w3 || le[4] > q.w524 || re[1] < re[3] || le[2] <= le[3] ||
            (le[4] > le[3] && lead(s, q.h - 2) > le[3]))
            return 0;
        if (near1(lb.last_end - le[3]) && near1(re[1] - re[3]) && s->foot_left > 2 && s->foot_right < s->foot_left)
            return 0;
        if (s->diff_sum_top_left <= -q.w8)
            return accept(s, k2, 32);
        return accept(s, k2, 8, {kZ, kz});
    }
    if (nRb >= 2)
        return 0;
    if (lb.last_row >= q.h2 || rb.first_row <= q.h2 + q.h12 || lb.kind != 6 || rb.kind != 2 || !bottomBar ||
        (s->diff_sum_top_left > -q.w8 && le[0] - le[1] < q.w8) || s->diff_sum_top_right < q.w12 || L.row(1) >= 0 ||
        le[4] > q.w524 || re[1] < re[2] || le[2] < le[3] || le[4] > le[3] ||
        (s->top_hbar != 0 && s->top_hbar_width > q.w - q.w12 &&
         q.w8 >= s->bottom_hbar_width - s->top_hbar_width))
        return 0;
    return accept(s, k2, 8, {kZ, kz});
}

// ---- 3 ----

int threeInPieces(FRE_CHAR_STATE* s)
{
    const FRE_BLACK_PARTS* bp = s->black_parts;
    const FRE_BLACK_PART *p = bp->parts;
    const FRE_REGION& lb = reg(s->left_bays, 0);
    if ((bp->count != 3 && bp->count != 4) || s->blank_bands[0] != 0 ||
        !noRegions({s->right_bays, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays,
                       s->shallow_bottom_bays}))
        return 0;
    if (bp->count == 4) {
        if (p[1].right_col >= p[0].left_col || p[2].top_row <= p[0].bottom_row || p[3].top_row <= p[0].bottom_row ||
            p[2].left_col <= p[3].right_col)
            return 0;
    } else if (count(s->left_bays) != 1 || lb.kind != 6 || lb.open_end <= p[1].right_col ||
               lb.open_start < p[1].left_col || p[2].right_col < p[1].left_col)
        return 0;
    return accept(s, k3, 32);
}

int threeWithLoop(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    const int16_t* re = s->right_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &lb = reg(s->left_bays, 0);
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || count(s->loops) != 1 || count(s->left_bays) > 1 ||
        !noRegions({s->right_bays, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays,
                       s->shallow_bottom_bays}) ||
        s->right_profile[10] != 0 || re[3] <= q.w2 || re[4] >= re[3] || lo.last_row >= q.h2)
        return 0;
    const int r = lo.last_row;
    const int leftStroke = g.start(r, 1) - lead(s, r);
    const int rightStroke = g.start(r, 2) - g.start(r, 1) - g.length(r, 1);
    if (!((s->waist_width != 0 || re[2] < re[1] - q.w12) && lo.last_row - lo.first_row < q.h3 + q.h12 &&
          g.n(r) == 3 && leftStroke < (4 * rightStroke) / 5 && (count(s->left_bays) == 0 || lb.kind == 8)))
        return 0;
    if (lo.last_start <= q.w2)
        return accept(s, k3, 8, {k8, kS});
    return accept(s, k3, 8, {kS, k8});
}

// Under row `bar` (and the rows of the bar itself) the ink is one narrow
// run down to the bottom: a stem at most half the width.
bool stemUnder(const FRE_CHAR_STATE* s, int bar)
{
    const Rungs q(s);
    const Edges g{s};
    int from = bar + 1;
    while (from < q.h && 2 * g.X(from) > q.w)
        ++from;
    if (from >= q.h - q.h8 || from > bar + q.h8)
        return false;
    for (int r = from; r < q.h; ++r)
        if (2 * g.X(r) > q.w)
            return false;
    return true;
}

// The row where the right side steps out in the lower half to a crossbar
// spanning nearly the whole width, with the stem alone under it: a 4's
// crossbar. -1 when there is none.
int crossbarOverStem(const FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    const Jumps rsj{s->right_jumps};
    if (rsj.n() < 1 || rsj.row(1) <= 0)
        return -1;
    const int step = rsj.row(1);
    if (step < q.h2 || step >= q.h - q.h6)
        return -1;
    for (int r = step; r <= step + q.h12 && r < q.h; ++r)
        if (g.X(r) >= q.w - q.w6 && stemUnder(s, r))
            return r;
    return -1;
}

int threeStrokes(FRE_CHAR_STATE* s)
{
    // A crossbar over a lone stem is a 4's, whose open triangle gives it
    // the left bays of a 3.
    if (crossbarOverStem(s) >= 0)
        return 0;
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const Jumps lsj{s->left_jumps};
    const FRE_REGION_LIST* Lb = s->left_bays;
    const FRE_REGION &b0 = reg(Lb, 0), &b1 = reg(Lb, 1), &b2 = reg(Lb, 2);
    const int n = count(Lb), h = q.h, w = q.w;
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || count(s->loops) != 0 || n > 3 ||
        !noRegions({s->right_bays, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays,
                       s->shallow_bottom_bays}) ||
        s->right_profile[10] != 0 || re[3] < re[4])
        return 0;
    if (n == 2 && b0.kind == 6) {
        if (b1.kind == 8 && b0.open_end >= q.w3 + q.w12 && b1.open_end > q.w3 && b0.last_row < q.h2 &&
            q.h2 < b1.first_row) {
            const RowWidth rw = rowWidth(s, b0.last_row + 1, b1.first_row - 1);
            if (s->middle_hbar != 0 && s->middle_hbar_width >= q.w4)
                return accept(s, k3, 32);
            if (rw.x < q.w2 + q.w4 && rw.x < b0.open_end && rw.x < b1.open_end + 1 &&
                lead(s, b1.open_row) - lead(s, b0.open_row) < q.w2)
                return accept(s, k3, 32);
        }
        if (b1.kind == 6 && b0.last_row < q.h4 && b1.first_row >= q.h3 && b1.last_row < q.h2 + q.h12 && lsj.n() == 3 &&
            lsj.row(1) < 0 && lsj.row(2) < 0 && lsj.row(3) > q.h2 + q.h4 && b0.last_row <= std::abs(lsj.row(1)) &&
            std::abs(lsj.row(1)) < b1.first_row && std::abs(lsj.row(2)) >= b1.last_row &&
            std::abs(lsj.row(1)) < q.h2 + q.h6)
            return accept(s, k3, 32);
    }
    if (n == 1) {
        if (b0.kind == 6 && b0.last_row < q.h2 && b0.open_end >= q.w3 + q.w12 &&
            b0.last_row - b0.first_row < q.h3 + q.h12 && le[3] >= q.w3 + q.w12) {
            if (le[2] - b0.last_start > kStrokeGap && le[4] - b0.last_start > 3 && near1(le[1] - le[2]) &&
                near1(le[3] - le[2]))
                return 0;
            const RowWidth rw = rowWidth(s, b0.last_row + 1, q.h2 + q.h8);
            if (rw.x <= q.w2 + q.w4 && rw.x < le[3] && rw.s > q.w8 &&
                (le[3] - rw.x >= q.w3 || s->bottom_left_col < q.w2))
                return accept(s, k3, 32);
        }
        if (b0.kind == 8 && b0.last_row > q.h2 && b0.open_end > q.w3 + q.w12 &&
            b0.last_row - b0.first_row < q.h3 + q.h12 && le[1] >= q.w3 + q.w12) {
            const RowWidth rw = rowWidth(s, q.h4, b0.first_row - 1);
            if (rw.x <= q.w2 + q.w4 && le[1] > rw.x && rw.s >= q.w8 &&
                (s->top_right_col < re[1] ||
                 (s->top_right_col > re[1] && s->top_hbar_width >= q.w3 + q.w12 &&
                  trail(s, q.h2 + 1) - trail(s, q.h3) > 2) ||
                 re[2] - re[1] > 2))
                return accept(s, k3, 32);
        }
    }
    if (n == 0) {
        const int ls = lsj.n();
        if (ls < 2 || lsj.row(1) >= 0 || std::abs(lsj.row(1)) >= q.h3 || lsj.row(ls) < 1 ||
            std::abs(lsj.row(ls)) <= q.h2 + q.h6 || le[1] < q.w3 + q.w12 || le[3] < q.w3 + q.w12)
            return 0;
        if (!(lsj.size(1) >= q.w3 + q.w12 && lsj.size(ls) >= q.w3 + q.w12) &&
            (lsj.size(1) < q.w3 || lsj.size(ls) < q.w3 || le[1] - le[0] <= q.w2 + q.w12 ||
             le[3] - le[4] <= q.w2 + q.w12))
            return 0;
        const RowWidth rw = rowWidth(s, q.h724, q.h2 + q.h6);
        if (le[1] <= rw.x || rw.x >= le[3] || rw.s < q.w8)
            return 0;
        if (le[1] - rw.x > 1 || le[3] - rw.x > 1 || w < kNarrow3 || h < 2 * w || std::abs(re[1] - re[2]) > 2 ||
            std::abs(re[3] - re[2]) > 2)
            return accept(s, k3, 32);
        return 0;
    }
    if (n == 1 || n == 2)
        return 0;
    if (b0.kind != 6 || (b1.kind != 6 && b1.kind != 8) || b2.kind != 8 || b0.last_row >= q.h2 ||
        b1.last_row < q.h3 + q.h12 || b1.last_row > q.h2 + q.h12 || b2.last_row <= q.h2 + q.h12)
        return 0;
    return accept(s, k3, 32);
}

// ---- 4 ----

int exitQ(FRE_CHAR_STATE* s, const FRE_REGION& lo)
{
    const int t = trail(s, lo.mid_row);
    if (trail(s, lo.last_row + 1) - t <= 2)
        return accept(s, k4, 8, {kq});
    if (trail(s, lo.last_row + 2) - t > 2)
        return accept(s, k4, 32);
    return accept(s, k4, 8, {kq});
}

int fourClosed(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t* le = s->left_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &lb = reg(s->left_bays, 0), &r0 = reg(s->right_bays, 0),
                     &r1 = reg(s->right_bays, 1);
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    const int h = q.h;
    if (s->blank_bands[0] != 0 || s->black_parts->count != 1 || count(s->loops) != 1 || lo.first_row >= q.h2)
        return 0;
    const int d = lo.last_row - lo.first_row;
    if (d < 1 || (d == 1 && h > kTallLoop4))
        return 0;
    if (count(s->left_bays) != 0 &&
        !(count(s->left_bays) == 1 && lb.kind == 6 && lo.last_row < lb.first_row && lb.last_row <= q.h2 + q.h724 &&
          lb.last_row - lb.first_row <= 1 && lb.first_start < q.w2))
        return 0;
    const int nRb = count(s->right_bays);
    if (nRb == 2) {
        if (!(r0.kind == 2 && r1.kind == 4 && r0.last_start > lo.last_end && lo.mid_row < r0.first_row &&
              r0.last_row <= lo.last_row + 1 && r0.last_row - r0.first_row <= q.h12 && r1.first_start > q.w2 + q.w6 &&
              in(r1.last_row, lo.last_row, lo.last_row + q.h524) && r1.last_row - r1.first_row <= q.h12))
            return 0;
    } else if (nRb == 1 && r0.kind == 4) {
        if (!(r0.first_start > q.w2 + q.w6 && in(r0.last_row, lo.last_row, lo.last_row + q.h4) &&
              r0.last_row - r0.first_row <= q.h12))
            return 0;
    } else if (nRb == 1 && r0.kind == 2) {
        if (!(r0.last_start > lo.last_end && lo.mid_row < r0.first_row && r0.last_row <= lo.last_row + 1 &&
              r0.last_row - r0.first_row <= q.h12))
            return 0;
    } else if (nRb != 0)
        return 0;
    if (!noRegions({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) ||
        s->top_foot_left != 0 || s->diff_sum_top_right > 3 || strokes(s, -5, 4) || R.n() != 0)
        return 0;
    if (L.n() > 1 && !(L.n() == 2 && L.row(1) < 0 && L.row(2) >= 1 && lo.last_row < std::abs(L.row(1)) &&
                       L.row(2) > q.h2 + q.h3 && s->foot_right >= 1 && s->foot_left > 0 &&
                       s->foot_left - s->foot_right < q.w6))
        return 0;
    // 6.
    if (lo.last_row >= q.h3 + q.h12 &&
        !(lo.last_row > q.h2 + q.h6 && (lo.last_row > q.h2 + q.h4 || (s->foot_left == 0 && s->foot_right > 0)))) {
        const int a = lead(s, lo.last_row), b = lead(s, lo.mid_row), c = lead(s, lo.first_row);
        const int tm = trail(s, lo.mid_row);
        if (a <= b && b <= c && a < c && lo.last_row + 2 <= h - 1 &&
            !(trail(s, lo.last_row + 1) - tm < q.w12 && trail(s, lo.last_row + 2) - tm < q.w12)) {
            if (L.n() == 0 && fre::RightmostBk(s, lo.mid_row) - lo.mid_right >= 2 * (lo.mid_left - lead(s, lo.mid_row)))
                return 0;
            if (rsj.n() == 1 && rsj.row(1) < 0 && std::abs(rsj.row(1)) < q.h4 && rsj.size(1) > 2)
                return 0;
            if (L.n() == 1 && L.row(1) < 0 && L.size(1) - lo.mid_right > 3)
                return 0;
            if (lsj.n() > 0 && lsj.row(1) > 0 && lo.mid_row < lsj.row(1) && lsj.row(1) <= lo.last_row &&
                lo.wide_len < lsj.size(1) && lsj.size(1) > kStrokeGap)
                return 0;
            return exitQ(s, lo);
        }
    }
    // 7.
    int16_t u = 0, v = 0, unused = 0;
    FRE_left_right_w(s, &u, &unused, 0, (lo.last_row + lo.first_row) / 3, 1);
    FRE_left_right_w(s, &v, &unused, h - q.h524, h - q.h12, 1);
    if (lo.last_row < q.h2 + q.h4) {
        if (s->foot_right == 0 && s->top_left_col > q.w2 + 1) {
            if (rsj.n() > 0 && std::abs(rsj.row(1)) < q.h2 + q.h3)
                return accept(s, k4, 32);
            if (s->foot_left == 0 && L.n() > 0 && std::abs(L.row(1)) > lo.last_row &&
                s->top_left_col - le[3] >= q.w2 + q.w6)
                return accept(s, k4, 32);
        }
        if (lo.first_end - lo.first_start <= q.w2 && u >= q.w524 && v >= q.w724 && s->foot_left > q.w6 &&
            s->foot_right > 0)
            return exitQ(s, lo);
    }
    // 8.
    if (le[0] <= q.w3 || lo.first_row <= q.h3 || lo.last_row >= q.h2 + q.h4 || lo.last_row - lo.first_row > q.h6)
        return 0;
    return accept(s, k4, 8, {kq, kQ});
}

// Widening arms: the body under a narrow top widens to the middle.
bool openArms(const int16_t* le, const int16_t* re, const Rungs& q)
{
    return re[4] - le[4] < q.w3 && re[0] - le[0] <= q.w3 + q.w12 && re[0] - le[0] < re[2] - le[2] &&
           re[2] - le[2] > re[1] - le[1];
}

int fourOpen(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0);
    const Profile L{s->left_profile};
    const Jumps rsj{s->right_jumps};
    if (s->blank_bands[0] != 0 || s->black_parts->count != 1 ||
        !noRegions({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}))
        return 0;
    const int nLb = count(s->left_bays), nRb = count(s->right_bays);
    const bool rightOnly = nLb == 0 && nRb == 1 && rb.first_row <= q.h2 && rb.last_row < q.h2 + q.h3 && rb.kind == 2;
    const bool leftOnly = nRb == 0 && nLb == 1 && lb.first_row <= q.h2 && lb.last_row < q.h2 + q.h3 && lb.kind == 8;
    // A closed 4 whose triangle leaked to the left under a hairline diagonal
    // or through its crossbar where scan noise took a pixel: its left bays
    // (the triangle's inside, and the pocket under a broken diagonal) lie
    // above the crossbar, which reaches past the stem on the right.
    if (const int bar = crossbarOverStem(s); bar >= 0 && nRb == 0 && (nLb == 1 || nLb == 2) && lb.kind == 6 &&
                                             lb.first_row < q.h2 && reg(s->left_bays, nLb - 1).last_row <= bar + q.h12 &&
                                             s->top_foot_left == 0 && tallDigitPlace(s))
        return accept(s, k4, 8, {kq});
    if (!rightOnly && !leftOnly)
        return 0;
    if (s->top_foot_left != 0)
        return 0;
    if (L.n() == 1 && L.row(1) < 0 && std::abs(L.row(1)) > q.h2 - q.h8 &&
        !(rsj.n() > 1 && rsj.row(1) < 0 && std::abs(rsj.row(1)) < q.h4 && std::abs(rsj.row(1)) < rb.first_row) &&
        re[4] - le[4] < q.w3 && re[0] - le[0] <= q.w3 + q.w12 && (re[0] - le[0]) + 1 < re[1] - le[1] &&
        (re[1] - le[1]) + 1 < re[2] - le[2])
        return accept(s, k4, 32);
    if ((L.n() == 1 || L.n() == 2) && L.row(L.n()) < 0 && std::abs(L.row(L.n())) > lb.last_row && openArms(le, re, q))
        return accept(s, k4, 32);
    const int e = rb.last_row, f = rb.first_row;
    if (e + 1 > q.h - 1 || e - 1 < f || trail(s, e + 1) <= trail(s, e - 1) ||
        (rsj.n() > 0 && rsj.row(1) < 0 && f > std::abs(rsj.row(1)) && rsj.size(1) > q.w3 && rsj.size(1) > kStrokeGap))
        return 0;
    return accept(s, k4, 32);
}

int fourOpenTop(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &t = reg(s->deep_top_bays, 0), &rb = reg(s->right_bays, 0);
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps rsj{s->right_jumps};
    const int tb = t.last_row;
    if (s->blank_bands[0] != 0 || s->black_parts->count != 1 || count(s->loops) != 0 || count(s->left_bays) != 0 ||
        count(s->right_bays) > 1 || count(s->deep_top_bays) != 1 ||
        !noRegions({s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) || s->top_foot_left != 0 ||
        s->foot_left < 0 || s->foot_right != 0 || s->inner_foot[0] < 0 || s->inner_foot[0] >= q.w3 ||
        s->inner_foot[1] != 0)
        return 0;
    // 2.
    if (L.n() == 1 && L.row(1) < 0 && in(std::abs(L.row(1)), tb, q.h2 + q.h3)) {
        if (q.h3 + q.h12 < tb && tb <= q.h2 + q.h6 && strokes(s, -1, 1) && R.n() == 1 && R.row(1) > 0 &&
            t.first_row >= R.row(1))
            return accept(s, k4, 32);
        if (in(tb, q.h2, q.h2 + q.h4) && t.open_start > q.w3 + q.w12 && t.open_start > t.mid_left &&
            s->top_left_col >= t.mid_left && t.mid_right > q.w2 && t.mid_right <= s->bottom_left_col &&
            count(s->right_bays) == 1 && rb.kind == 2 && rb.last_row <= tb && rb.first_row > t.mid_row &&
            rb.first_row > q.h2 && rb.mid_left > t.mid_right && s->top_foot_right == 0 && R.n() == 0 &&
            rsj.n() == 2 && rsj.row(2) < 0 && rsj.row(1) >= rb.first_row - 2 &&
            std::abs(L.row(1)) >= std::abs(rsj.row(2)) && (s->left_stroke == 2 || s->left_stroke == 4) &&
            s->right_stroke == -1)
            return accept(s, k4, 32);
    }
    // 3.
    if (tb <= q.h3 + q.h12)
        return 0;
    // 4.
    if (tb < q.h2 + q.h6) {
        if ((L.n() == 1 || L.n() == 2) && L.row(L.n()) < 0 && std::abs(L.row(L.n())) > tb && openArms(le, re, q))
            return accept(s, k4, 8, {kq});
    } else if (tb > q.h2 + q.h6)
        return 0;
    // 5.
    if (t.first_end - t.first_start > q.w6 || s->bottom_left_col < q.w4)
        return 0;
    // 6.
    if (!(t.open_start >= t.mid_left && t.last_start <= t.mid_left) &&
        (t.open_row >= t.wide_row || tb <= t.wide_row || t.last_start < t.gravity_col))
        return 0;
    // 7.
    if (L.n() != 0 && (L.n() != 1 || L.row(1) >= 0))
        return 0;
    // 8.
    if (R.n() != 0 && (R.n() != 1 || R.row(1) <= 0 || t.first_row < R.row(1)))
        return 0;
    return accept(s, k4, 8, {kq});
}

// ---- 5 ----

int acceptS(FRE_CHAR_STATE* s) { return accept(s, k5, 8, {ks, kS}); }

int five(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    const FRE_REGION &b0 = reg(s->left_bays, 0), &b1 = reg(s->left_bays, 1), &rb = reg(s->right_bays, 0);
    const int h = q.h, w = q.w;
    if (bigHook(s))
        return 0;
    int a = q.h8;
    if (R.n() > 0 && std::abs(R.row(1)) < q.h8)
        a = std::abs(R.row(1));
    const int span = rowWidth(s, a, q.h3 + q.h12).s;
    switch (s->shape_key) {
    case 6100:
    case 6600:
    case 6700:
    case 7100:
    case 7600:
    case 7700: break;
    default: return 0;
    }
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 ||
        !noRegions({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}))
        return 0;
    const int n = count(s->left_bays), m = count(s->right_bays);
    const int dbr = s->diff_sum_bottom_right;
    if (n == 0) {
        if (m != 0 || s->top_hbar == 0)
            return 0;
        if (dbr >= -q.w8 && q.w8 >= re[2] - re[4] &&
            (dbr >= 0 || le[3] - le[1] < q.w3 + q.w12 || re[3] - re[1] < q.w3 + q.w12))
            return 0;
        if (span <= q.w2)
            return 0;
        if (L.n() == 2 && R.n() > 0 && std::abs(L.row(1)) <= q.h2 + q.h12 && std::abs(R.row(1)) <= q.h4)
            return acceptS(s);
        if (L.n() == 1 && R.n() > 0 && lsj.n() == 2 && std::abs(lsj.row(1)) <= q.h2 + q.h12 &&
            std::abs(L.row(1)) > q.h2 + q.h12 && std::abs(R.row(1)) <= q.h4)
            return acceptS(s);
        if (lsj.n() < 1 || rsj.n() < 1 || std::abs(lsj.row(1)) <= q.h6 || std::abs(lsj.row(1)) > q.h2 + q.h12 ||
            std::abs(rsj.row(1)) > q.h4 || rsj.size(1) < kStepSize || re[0] <= q.w3 || re[0] <= q.w2 + q.w4 ||
            (s->wing_row2 != 0 && s->wing_row2 > q.h524 && s->single_wing_row_a != 0 && s->single_wing_row_b != 0 &&
             L.n() > 0 && L.row(1) < 0 && std::abs(L.row(1)) > q.h2 + q.h4))
            return 0;
        return acceptS(s);
    }
    if (n == 2 && m == 0) {
        if (b0.kind != 6 || b1.kind != 8 || b0.last_row <= q.h3 || dbr > -q.w8 || span <= q.w2 ||
            (s->top_hbar == 0 && (s->top_left_col >= q.w8 || std::abs(s->top_left_col - le[1]) > q.w12)) ||
            b0.first_row <= q.h724)
            return 0;
        return accept(s, k5, 32);
    }
    if (n == 2 && m == 1) {
        if (b0.kind != 6 || b1.kind != 8 || b0.last_row - b0.first_row >= q.h3 || dbr > -q.w8 || span < q.w3 ||
            rb.kind != 2 || rb.last_row >= b0.first_row || le[1] - le[0] > q.w12 || le[2] - le[1] > q.w12)
            return 0;
        return acceptS(s);
    }
    if (n >= 2)
        return 0;
    if (n == 1 && m == 1) {
        int c = 0;
        if (L.n() > 0 && L.row(1) < 0 && std::abs(L.row(1)) < q.h2 + q.h6)
            c = lineCodes(s, 0, std::abs(L.row(1)) - 1).left;
        if (dbr > -q.w8 || (std::abs(s->diff_sum_top_left) > q.w12 && c != 1) || le[1] >= q.w6 ||
            re[0] <= q.w2 + q.w4 || re[3] <= q.w2 + q.w4 || rb.first_row >= q.h2 + q.h6 || b0.last_row <= q.h4 ||
            (b0.kind == 6 && rb.kind == 2 && rb.mid_left > b0.mid_right && rb.first_row - b0.first_row > kStrokeGap))
            return 0;
        return acceptS(s);
    }
    if (n == 1 && m >= 2)
        return 0;
    if (b0.kind == 6) {
        if (std::abs(b0.first_row) < q.h3 || std::abs(b0.last_row) > q.h2 + q.h6 || R.n() != 2 || R.row(1) >= 0 ||
            R.size(1) <= q.w2)
            return 0;
        return acceptS(s);
    }
    if (b0.kind == 8) {
        if (b0.first_row <= q.h3 + q.h8 || dbr > -q.w8 || le[1] >= q.w3 + q.w12)
            return 0;
        if (std::abs(s->top_left_col) <= q.w4 && s->top_right_col >= q.w2 + q.w3 && std::abs(le[0] - le[1]) <= q.w12)
            return acceptS(s);
        if (s->top_hbar == 0 || span < q.w3 + q.w12 ||
            (static_cast<double>(h) > kTall5 * static_cast<double>(w) && strokes(s, -1, 1)))
            return 0;
        return acceptS(s);
    }
    return 0;
}

} // namespace

extern "C" {

int FRE_digit_2(FRE_CHAR_STATE* s) { return two(s); }

int FRE_digit_3(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case -1: return threeInPieces(s);
    case 6111:
    case 6211:
    case 6311:
    case 6511: return threeWithLoop(s);
    case 6100:
    case 6200:
    case 6300:
    case 6500:
    case 7100:
    case 7200:
    case 7300:
    case 7500:
    case 8100:
    case 8300:
    case 8500:
    case 9100:
    case 9200:
    case 9500: return threeStrokes(s);
    default: return 0;
    }
}

int FRE_digit_4(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 1109:
    case 1110:
    case 1111:
    case 2110:
    case 2111:
    case 6109:
    case 6110:
    case 6111:
    case 6511:
    case 6611:
    case 7111: return fourClosed(s);
    case 2600:
    case 6100:
    case 6600:
    case 7100: return fourOpen(s);
    case 1601:
    case 2101:
    case 6101:
    case 6601:
    case 7101: return fourOpenTop(s);
    default: return 0;
    }
}

int FRE_digit_5(FRE_CHAR_STATE* s) { return five(s); }

} // extern "C"
