// Verifiers of the capitals A, B, D and E (E also for the Greek table).
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// ASCII codes of the letters and digits that the verifiers write as first reading or as
// alternatives.
constexpr uint16_t kA = 65, kB = 66, kD = 68, kE = 69, kF = 70, kO = 79, kR = 82, kS = 83, k0 = 48, k8 = 56,
                   kf = 102, kn = 110, ko = 111, ks = 115;
// images up to this width read the top-left drift one column more kindly
constexpr int kNarrowD = 24;
// E below this height refuses a middle bar low down
constexpr int kShortE = 18;
// the small E of the arms route
constexpr int kSmallEH = 9, kSmallEW = 12;

// Both ends are excluded: in(5, 5, 9) is false. The neighbour within() includes its limit, so
// within(3, 5, 2) is true. Swapping one for the other moves a threshold by one.
bool in(int v, int lo, int hi) { return lo < v && v < hi; }
bool within(int a, int b, int d) { return std::abs(a - b) <= d; }
int L(const FRE_CHAR_STATE* s, int r) { return fre::LeftmostBk(s, r); }
int Rb(const FRE_CHAR_STATE* s, int r) { return fre::RightmostBk(s, r); }
int s1(const FRE_CHAR_STATE* s, int r) { return Edges{s}.start(r, 1); }
int l1(const FRE_CHAR_STATE* s, int r) { return Edges{s}.length(r, 1); }
int n(const FRE_CHAR_STATE* s, int r) { return Edges{s}.n(r); }
// The five size helpers are plain differences with nothing added: first_row 4 and last_row 9 give
// a height of 5, not 6. The thresholds compared with them are set against that measure.
int firstW(const FRE_REGION& r) { return r.first_end - r.first_start; }
int midW(const FRE_REGION& r) { return r.mid_right - r.mid_left; }
int lastW(const FRE_REGION& r) { return r.last_end - r.last_start; }
int opening(const FRE_REGION& r) { return r.open_end - r.open_start; }
int height(const FRE_REGION& r) { return r.last_row - r.first_row; }


// ---- A ----

// A or R by the crossbar: a bowl row wider than the crossbar row suggests R.
int aOrR(FRE_CHAR_STATE* s, const FRE_REGION& lower)
{
    const FRE_REGION& lo = reg(s->loops, 0);
    // Takes the row halfway between the end of the loop and the start of the white region below as
    // the crossbar: a loop ending at row 12 over a notch starting at row 17 gives row 14. Equal
    // widths still count as a plain A, since the sides of an A spread downward while the bowl of
    // an R is wider than its bar.
    const int a = (lower.first_row + lo.last_row) / 2;
    if (Rb(s, lo.mid_row) - L(s, lo.mid_row) <= Rb(s, a) - L(s, a))
        return accept(s, kA, 32);
    return accept(s, kA, 8, {kR});
}

int aOpen(FRE_CHAR_STATE* s)
{
    // Handles an A whose loop did not close. The region references are bound before the counts are
    // known, here and in the other routes, and are read after a count test has shown that the slot
    // is in use.
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &b = reg(s->deep_bottom_bays, 0), &l0 = reg(s->left_bays, 0), &l1b = reg(s->left_bays, 1);
    if (!(onePartClean(s) && count(s->loops) == 0 && count(s->deep_bottom_bays) == 1 &&
          count(s->shallow_bottom_bays) == 0 && count(s->deep_top_bays) == 0 && count(s->shallow_top_bays) == 0))
        return 0;
    // With two left bays, one above the other, the shape must pass this one long test. Any other
    // count of left bays is refused, so the code below deals with shapes that have none.
    if (count(s->left_bays) != 0) {
        if (count(s->left_bays) == 2 && s->top_foot_right == 0 && l0.kind == 6 && l1b.kind == 8 &&
            l0.last_row < l1b.first_row && b.first_row < q.h2 + q.h4 && l1b.last_row > q.h3 &&
            s->top_left_col > q.w3 && s->top_right_col < q.w2 + q.w6 && b.mid_left < q.w4 && b.mid_right > q.w2 + q.w12 &&
            l1b.open_start <= l0.open_start && l1b.open_start >= b.mid_left && b.mid_right > l1b.open_end &&
            l1b.open_end >= q.w3 + q.w12)
            return accept(s, kA, 9, {kR});
        return 0;
    }
    // The single bottom bay has to start high and have its narrowest row between q.h2 and q.h2 +
    // q.h4. That pinch stands for the crossbar, and the white above it for the loop.
    if (!(s->left_profile[10] == 0 && b.first_row <= q.h4 && q.h2 <= b.narrow_row && b.narrow_row < q.h2 + q.h4))
        return 0;
    // The width of the pinch sets how much more proof is wanted. From column 9 to 10 it is 1,
    // nearly closed, and a top left foot above 1 is enough with the right corner in place. Up to
    // q.w524 the bay must also widen downward and the stroke codes must fit.
    const int nw = b.narrow_end - b.narrow_start;
    if (!(le[1] > le[2] && le[2] > s->bottom_left_col && s->top_foot_right == 0 &&
          q.w - s->bottom_left_col - s->bottom_right_col <= 2))
        return 0;
    if (nw < 2 && s->top_right_col <= b.mid_right && s->top_foot_left > 1)
        return accept(s, kA, 9, {kR});
    if (nw <= q.w524 && b.mid_right <= b.first_end && lastW(b) >= q.w2 + q.w4 && strokes(s, -3, 2) &&
        s->top_right_col < re[2] - b.first_row)
        return accept(s, kA, 9, {kR});
    return 0;
}

int aLoopOverNotch(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &sb = reg(s->shallow_bottom_bays, 0);
    if (!(onePartClean(s) && count(s->loops) == 1 && count(s->deep_top_bays) == 0 &&
          count(s->deep_bottom_bays) == 0 && count(s->shallow_bottom_bays) == 1 && count(s->shallow_top_bays) == 0 &&
          count(s->left_bays) == 0 && count(s->right_bays) == 0))
        return 0;
    // The notch must lie under the loop, reach at least as far on both sides at mid height, and
    // extend into both halves of the glyph.
    if (!(lo.last_row < q.h2 + q.h4 && sb.mid_left <= lo.mid_left && lo.mid_right <= sb.mid_right &&
          sb.mid_left <= q.w3 + q.w12 && sb.mid_right >= q.w2 + q.w12))
        return 0;
    // Both profiles hold columns counted from the left, top rung first. Left values that fall and
    // right values that rise therefore describe two sides spreading downward. Equal neighbours are
    // allowed except at the top rung.
    if (!(le[0] > le[1] && le[1] >= le[2] && le[2] >= le[3] && s->bottom_left_col <= le[3] && re[0] < re[1] &&
          re[1] <= re[2] && re[2] <= re[3] && s->bottom_right_col >= re[3]))
        return 0;
    return aOrR(s, sb);
}

int aLoopOverBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &b = reg(s->deep_bottom_bays, 0), &sb = reg(s->shallow_bottom_bays, 0),
                     &st = reg(s->shallow_top_bays, 0);
    if (bigHook(s))
        return 0;
    if (!(onePartClean(s) && count(s->loops) == 1 && count(s->deep_top_bays) == 0 &&
          count(s->deep_bottom_bays) == 1 && count(s->shallow_bottom_bays) <= 1 && count(s->shallow_top_bays) <= 1))
        return 0;
    if (!(lo.last_start >= b.mid_left && lo.gravity_col <= b.mid_right + q.w12))
        return 0;
    if ((count(s->shallow_bottom_bays) == 1 && height(sb) > q.h6) ||
        (count(s->shallow_top_bays) == 1 && height(st) > q.h6))
        return 0;
    // The loop of an A is narrow at the top, so a top wider than q.w6 is refused, and so is a loop
    // that shrinks by more than q.w8 on the way to its middle.
    const int fw = firstW(lo), mw = midW(lo);
    if ((mw < fw && fw - mw > q.w8) || fw > q.w6)
        return 0;
    if (!(lo.last_row < q.h2 + q.h4 && lo.last_row < b.first_row && s->has_waist == 0 && s->wing_row2 == 0 &&
          count(s->left_bays) == 0 && count(s->right_bays) == 0))
        return 0;
    // symmetric legs
    if (s->top_foot_left == 0 && s->top_foot_right == 0 && s->top_left_col > q.w12 && le[0] > le[1] &&
        le[1] >= le[2] && le[2] >= le[3] && re[0] <= re[1] && re[1] <= re[2] && re[2] <= re[3]) {
        // Row a lies between loop and bay, on the crossbar. If the left edge there sticks out more
        // than one column beyond the edge both above and below, the side is not a straight leg.
        // Left edges of 5, 2 and 4 give 3 and 2, and the shape is refused.
        const int a = (lo.last_row + b.first_row) / 2;
        if (L(s, lo.mid_row) - L(s, a) > 1 && L(s, b.mid_row) - L(s, a) > 1)
            return 0;
        // The left edge at the loop's end may lie at most one column right of the edge at its
        // middle, or at most q.w12 right of the edge beside the bay. Failing both ends the
        // function, so these shapes do not go on to the bar and feet tests.
        if (L(s, lo.last_row) - L(s, lo.mid_row) <= 1 || L(s, lo.last_row) - L(s, b.mid_row) <= q.w12)
            return aOrR(s, b);
        return 0;
    }
    // bar route
    if (s->left_stroke == 2 && (s->right_stroke == -3 || s->right_stroke == -2 || s->right_stroke == -1) &&
        s->bottom_hbar_width - s->top_hbar_width > q.w2)
        return aOrR(s, b);
    // Three clear feet, top left and both at the bottom, replace the stroke code test. Without
    // them no bottom foot may be negative and the codes must be -3 and 2.
    const bool feet = s->top_foot_left > q.w12 && s->foot_left >= q.w12 && s->foot_right >= q.w12;
    if (!feet && !(s->foot_left >= 0 && s->foot_right >= 0 && strokes(s, -3, 2)))
        return 0;
    if (!(s->top_foot_right == 0 && s->top_left_col > q.w12 && s->top_right_col > q.w12 && re[1] > s->top_right_col &&
          re[2] > re[1] && re[3] > re[2] && height(lo) <= q.h2 + q.h12))
        return 0;
    return aOrR(s, b);
}

// ---- B ----

int bOpenLowerBowl(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION& lo = reg(s->loops, 0);
    if (!(onePartClean(s) && count(s->loops) == 1 && count(s->deep_top_bays) == 0 &&
          count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) <= 1 && count(s->shallow_bottom_bays) <= 1))
        return 0;
    // waist_width is the row of the right side's waist, hence the comparison with heights. With
    // waist_row 0 the dent is on the right alone, as on a letter with a straight stem.
    if (!(q.h3 <= s->waist_width && s->waist_width <= q.h2 + q.h6 && s->waist_row == 0))
        return 0;
    // One loop covers both bowls here, because the middle bar does not reach across. It must pinch
    // to q.w8 or less in the same band of rows as the waist. D stays as the alternative, being the
    // same outline without the pinch.
    if (!(q.h3 <= lo.narrow_row && lo.narrow_row <= q.h2 + q.h6 && lo.narrow_end - lo.narrow_start <= q.w8))
        return 0;
    if (!((s->left_stroke == 1 || s->left_stroke == 2) && s->top_foot_right == 0 && s->foot_right == 0))
        return 0;
    return accept(s, kB, 8, {kD});
}

int bLoopAndBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &t = reg(s->deep_top_bays, 0), &b = reg(s->deep_bottom_bays, 0);
    if (!onePartClean(s) || count(s->loops) != 1)
        return 0;
    const bool stem = s->left_stroke == 1 || s->left_stroke == 2;
    // Upper bowl open at the top: the bay t takes its place and the loop is the lower bowl. Both
    // need a minimum size, lie at most q.h4 apart, and be as wide in the middle as at the ends
    // that face each other.
    if (count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 0 && count(s->left_bays) == 0 &&
        count(s->right_bays) == 0 && opening(t) <= q.w8 && lo.first_row - t.last_row <= q.h4 && midW(t) >= q.w8 &&
        midW(lo) >= q.w8 && height(t) >= q.h8 && height(lo) >= q.h8 && midW(t) >= lastW(t) && midW(lo) >= firstW(lo) &&
        lo.first_row > t.last_row && stem) {
        // Plain means that the stem has no foot at one end and its edge does not step outward
        // there, so that corner may be rounded. Such a shape is not accepted. It then fails the
        // test below as well, which wants no top bay.
        const bool plain = (s->top_foot_left < 1 && le[0] >= L(s, q.h6)) || (s->foot_left < 1 && le[4] >= le[3]);
        if (!plain && re[0] < re[1] && re[4] < re[3])
            return accept(s, kB, 1);
    }
    // The same shape with the lower bowl open at the bottom. The tests on size, distance, stem
    // corners and right corners match those above, so a threshold changed in one belongs in the
    // other too.
    if (!(count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 1 && count(s->left_bays) == 0 &&
          count(s->right_bays) == 0 && opening(b) <= q.w8 && b.first_row - lo.last_row <= q.h4 && midW(lo) >= q.w8 &&
          midW(b) >= q.w8 && height(lo) >= q.h8 && height(b) >= q.h8 && midW(lo) >= lastW(lo) &&
          midW(b) >= firstW(b) && stem && !(s->top_foot_left < 1 && le[0] >= L(s, q.h6)) &&
          !(s->foot_left < 1 && le[4] >= le[3]) && re[0] < re[1] && re[4] < re[3]))
        return 0;
    return accept(s, kB, 1);
}

int bZero(FRE_CHAR_STATE* s)
{
    // Reads two loops as a 0 with a stroke across it. The caller has already checked that there
    // are two. They must overlap in rows around q.h2, sit side by side on a slant, and share the
    // outer columns of one outline. The first reading written is then 0, with B as the
    // alternative.
    const Rungs q(s);
    const FRE_REGION &o0 = reg(s->loops, 0), &o1 = reg(s->loops, 1);
    if (!(o0.last_row > q.h2 && o1.first_row < q.h2 && o1.first_row < o0.last_row && o1.last_row - o0.last_row < q.h3 &&
          o1.first_row - o0.first_row < q.h3 && o0.last_end < o1.gravity_col && o1.first_start > o0.gravity_col &&
          o0.mid_left == o1.last_start && o0.first_end == o1.mid_right && s->left_jumps[0] == 0 &&
          s->right_jumps[0] == 0 && strokes(s, -1, 1)))
        return 0;
    return accept(s, k0, 8, {kB});
}

bool hook(FRE_CHAR_STATE* s, int corner) { return FRE_sa_hook_detect(s, corner) != 0; }

int bTwoLoops(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &o0 = reg(s->loops, 0), &o1 = reg(s->loops, 1), &lb = reg(s->left_bays, 0);
    const Profile Rp{s->right_profile};
    const Jumps LJ{s->left_jumps};
    const int w = q.w;
    if (!(onePartClean(s) && count(s->loops) == 2 && count(s->deep_top_bays) == 0 &&
          count(s->deep_bottom_bays) == 0 && count(s->shallow_bottom_bays) == 0))
        return 0;
    // -1 marks a measure that was not found. Several steps below test for it before they trust a
    // difference.
    int16_t Lmax = -1, LmaxRow = -1, Rmax = -1, rR = -1, RminU = -1, rowU = -1, RminL = -1, rowL = -1;
    FRE_h_max_w(s, &Lmax, &LmaxRow, o0.mid_row, o1.mid_row, 0);
    // The right side's maximum has to be found first, because its row rR splits the two searches
    // that follow. With loop middles at rows 5 and 15 and rR at 10, the minima come from rows 5 to
    // 10 and 11 to 15, one for each bowl.
    FRE_h_max_w(s, &Rmax, &rR, o0.mid_row, o1.mid_row, 1);
    FRE_h_min_w(s, &RminU, &rowU, o0.mid_row, rR, 1);
    FRE_h_min_w(s, &RminL, &rowL, rR + 1, o1.mid_row, 1);
    // well-formed loops, else the zero route
    const int m0 = midW(o0), m1 = midW(o1), h0 = height(o0), h1 = height(o1);
    bool formed = count(s->right_bays) == 0 && o0.last_row < o1.first_row;
    const int g = o1.first_row - o0.last_row;
    // A middle bar thicker than q.h4 passes if it is about as thick as the stem. With the left
    // edge at 2, the loop starting at 8 and a bar of 7, the sum is 2 - 8 + 7 = 1, within the 2
    // allowed.
    formed = formed && !(g > q.h4 && !within(L(s, o0.mid_row) - o0.mid_left + g, 0, 2));
    // On small images the q.w8 and q.h8 limits may fail, so a product of 6 with a height of 2 will
    // also do. A loop of 3 by 2 passes that way and one of 6 by 1 does not.
    formed = formed && ((m0 >= q.w8 && m1 >= q.w8 && h0 >= q.h8 && h1 >= q.h8) ||
                        (m0 * h0 >= 6 && h0 >= 2 && m1 * h1 >= 6 && h1 >= 2));
    formed = formed && m0 >= lastW(o0) && firstW(o1) <= m1;
    formed = formed && (s->left_stroke == 1 || s->left_stroke == 2 || (within(le[1], le[2], q.w12) && within(le[1], le[3], q.w12)));
    // A dent in the left side may be at most half as deep as the one on the right. The halving
    // drops the remainder: a right dent of 3 allows 1 on the left. The test is skipped when the
    // first left bay has kind 6 and lies left of the upper loop and above its middle.
    if (formed && s->waist_row != 0 &&
        !(count(s->left_bays) > 0 && lb.kind == 6 && lb.gravity_col < o0.gravity_col && lb.last_row < o0.mid_row))
        formed = std::abs(L(s, s->waist_row) - L(s, o0.mid_row)) <= (Rb(s, o0.mid_row) - Rb(s, s->waist_row)) / 2;
    formed = formed && re[4] <= re[3] && within(s1(s, o0.last_row - 1), o0.mid_left, q.w8);
    // Second chance when the lower loop's left edge drifts near its end: it must be in place near
    // its start, stay within the left third, and belong to a clearly wider lower loop.
    if (formed && !within(s1(s, o1.last_row - 1), o1.mid_left, q.w8))
        formed = within(s1(s, o1.first_row + 1), o1.mid_left, q.w8) && s1(s, o1.last_row - 1) < w / 3 + 1 &&
                 o0.wide_len + q.w4 <= o1.wide_len;
    if (!formed)
        return bZero(s);
    // These four sums describe how each corner drifts. The steps below refuse or accept in order
    // and return as soon as one decides, so moving a step changes which shapes reach the later
    // ones.
    const int dtl = s->diff_sum_top_left, dbl = s->diff_sum_bottom_left, dtr = s->diff_sum_top_right,
              dbr = s->diff_sum_bottom_right;
    // 4.
    if (dtl <= -q.w6 && dbl >= q.w6 && o0.last_row > q.h2 + q.h12 && (h1 <= q.h524 || o0.last_row > o1.first_row))
        return 0;
    // 5.
    if (re[1] - re[3] >= -1) {
        // The sign of a jump's row gives its direction and the absolute value is the row itself,
        // hence the abs before each comparison with a loop's rows.
        if (LJ.n() > 0 && LJ.row(1) < 0 && std::abs(LJ.row(1)) >= o0.mid_row)
            return 0;
        const int lim0 = q.w12, lim1 = q.w6;
        // A left side dented between the loops, with both bowls reaching equally far right, looks
        // like an 8 and not like a stem with bowls.
        if (Lmax > 0 && Lmax - L(s, o0.mid_row) >= lim0 && Lmax - L(s, o1.mid_row) >= lim1 &&
            Lmax - L(s, o1.mid_row) > 1 && RminU != -1 && Rmax != -1 && RminL != -1 && within(RminU, RminL, 1))
            return 0;
    }
    // 6.
    if (dtr >= q.w8 && dbr <= -q.w8 && s->top_foot_left > 0 && s->foot_left > 0)
        return accept(s, kB, 32);
    // 7.
    if (within(le[1], le[2], q.w12) && within(le[1], le[3], q.w12) &&
        (s->top_foot_left > q.w12 || s->foot_left > q.w12)) {
        // A jump one way at the end of the upper loop and back before the lower one, both larger
        // than 3 and close together, means that the left side is not one straight stem.
        if (LJ.n() > 0 && LJ.row(1) > 0 && LJ.row(2) < 0 && o0.last_row <= LJ.row(1) &&
            std::abs(LJ.row(2)) <= o1.first_row && std::abs(LJ.row(2)) - LJ.row(1) < q.h6 && LJ.size(1) > 3 &&
            LJ.size(2) > 3)
            return 0;
        // An upper loop taller than the lower by more than q.h524 is refused here outright instead
        // of being passed to the later steps.
        return h0 - h1 <= q.h524 ? accept(s, kB, 32) : 0;
    }
    // 8.
    if (within(le[0], le[1], q.w12) && within(le[0], le[2], q.w12) && within(le[0], le[3], q.w12)) {
        // A hook at corner 6, or a left edge dented by even one column, is tolerated if the right
        // side has a real waist, at least 2 deep against both bowls.
        if (hook(s, 6) || (Lmax - L(s, o0.mid_row) >= 1 && Lmax - L(s, o1.mid_row) >= 1)) {
            if (!(RminU != -1 && Rmax != -1 && RminL != -1 && Rmax - RminU >= 2 && Rmax - RminL >= 2))
                return 0;
        }
        if (hook(s, 2))
            return 0;
        if (dtl <= -q.w6 && dbl >= q.w6) {
            // Row m runs through the middle bar. If it reaches at least as far as both loop rows
            // on both sides, the outline has no waist at all and is refused.
            const int m = (o0.last_row + o1.first_row) / 2;
            if (m < q.h && L(s, o0.mid_row) >= L(s, m) && L(s, o1.mid_row) >= L(s, m) && Rb(s, m) >= Rb(s, o0.mid_row) &&
                Rb(s, m) >= Rb(s, o1.mid_row))
                return 0;
        }
        // L minus mid_left is negative, so each sum is the right wall's thickness less the stem's.
        // A wall of 6 against a stem of 3 gives 3. Both loops must exceed q.h6 for a refusal, and
        // the q.h12 test leaves out small images.
        if (strokes(s, -1, 1) && within(s->top_left_col, le[2], 1) && within(s->bottom_left_col, le[2], 1) &&
            (Rb(s, o0.mid_row) - o0.mid_right) + (L(s, o0.mid_row) - o0.mid_left) > q.h6 &&
            (Rb(s, o1.mid_row) - o1.mid_right) + (L(s, o1.mid_row) - o1.mid_left) > q.h6 && q.h12 > 1)
            return 0;
        // The 8 is added as an alternative when the left side shows a dent, the image is wide
        // enough to judge it, and both left corners drift inward. If one of these signs is missing
        // the B is certain.
        if (Lmax < 1 || q.w6 < 2 || dtl >= -q.w6 || dbl <= q.w6)
            return accept(s, kB, 32);
        return accept(s, kB, 8, {k8});
    }
    // 9.
    if (within(le[1], le[2], q.w12) && within(le[1], le[3], q.w12) && within(le[1], le[4], q.w12) && !hook(s, 4) &&
        !hook(s, 6) && !hook(s, 8)) {
        // Dents on both sides within two rows of each other make the waist of an 8, so the shape
        // is refused.
        if (Lmax - L(s, o0.mid_row) > 0 && Lmax - L(s, o1.mid_row) > 0 && Rmax - RminU > 0 && Rmax - RminL > 0 &&
            within(LmaxRow, rR, 2))
            return 0;
        // The opposite case: the left side is flat to one column and the right one dips between
        // the bowls. Three exceptions can still refuse it. A shape that fits neither this nor the
        // test above goes on to the corner route.
        if (within(Lmax, L(s, o0.mid_row), 1) && within(Lmax, L(s, o1.mid_row), 1) && Rmax - RminU >= 1 &&
            Rmax - RminL >= 1) {
            if (std::abs(o0.wide_len - o1.wide_len) >= q.w3 + q.w8 && s->right_jumps[0] > 0)
                return 0;
            if (Rp.n() == 1 && in(Rp.row(1), q.h6, o0.first_row) && o0.mid_left - L(s, o0.mid_row) > q.h2)
                return 0;
            if (strokes(s, -5, 4))
                return 0;
            return accept(s, kB, 32);
        }
    }
    // 10. the corner route
    bool checks = (dtl >= -q.w8 && dbl <= q.w12) ||
                  (dtl <= -q.w12 && dbl <= q.w12 && 5 * (le[1] - le[3]) > s->left_profile[8] - s->left_profile[6]);
    // Another way in for a left side of code 2: its corners drift slightly while the right corners
    // drift in opposite directions and by clearly more.
    if (!checks)
        checks = s->left_stroke == 2 && dtl < -1 && dbl <= -1 && dtr >= q.w6 && dbr <= -q.w6 &&
                 std::abs(dbr) - std::abs(dbl) > q.w12 && dtr - std::abs(dtl) > q.w12;
    if (!checks)
        return bZero(s);
    if (s->has_waist != 0 && !(s->waist_width != 0 && dtr >= 0 && dbr <= 0))
        return bZero(s);
    // Jumps are numbered from 1. One larger than 2 strictly between the loop middles breaks the
    // stem, and the shape is refused.
    for (int i = 1; i <= LJ.n(); ++i)
        if (in(std::abs(LJ.row(i)), o0.mid_row, o1.mid_row) && LJ.size(i) > 2)
            return 0;
    if ((s1(s, o0.mid_row) - L(s, o0.mid_row)) - (s1(s, o1.mid_row) - L(s, o1.mid_row)) > 2)
        return 0;
    // An upper loop much wider than the lower is allowed if the lower one still reaches far enough
    // right. With the upper loop from column 4 to 14 the limit is 18 * 2 / 3 = 12.
    if (o0.wide_len - o1.wide_len > q.h4 && !(o1.mid_right >= (o0.mid_left + o0.mid_right) * 2 / 3))
        return 0;
    // Hooks at corners 4 and 8 do not refuse the shape here, but they bring in s and S as
    // alternatives.
    if (!hook(s, 4) && !hook(s, 8))
        return accept(s, kB, 32);
    return accept(s, kB, 8, {ks, kS});
}

// ---- D ----

int dOReading(FRE_CHAR_STATE* s, uint16_t flags) { return accept(s, kD, flags, {kO, ko, k0}); }

int dOpen(FRE_CHAR_STATE* s)
{
    // Two forms of a D without a closed loop. In the first the bowl is open at the right, seen as
    // one right bay that spans most of the height. In the second it is open at the top, seen as
    // one deep top bay.
    const Rungs q(s);
    const int16_t *re = s->right_profile;
    const FRE_REGION &rb = reg(s->right_bays, 0), &t = reg(s->deep_top_bays, 0);
    const Profile Rp{s->right_profile};
    const Jumps LJ{s->left_jumps};
    if (onePartClean(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
        count(s->shallow_top_bays) == 0 && count(s->shallow_bottom_bays) == 0 && count(s->left_bays) == 0 &&
        count(s->right_bays) == 1 && rb.kind == 4 && rb.first_row <= q.h6 && rb.last_row > q.h2 + q.h4 &&
        Rp.n() == 1 && Rp.row(1) < 0 && std::abs(Rp.row(1)) >= rb.last_row && LJ.n() == 0 && s->top_foot_right == 0 &&
        rb.mid_right > s->bottom_right_col && s->bottom_right_col > q.w3 && s->top_left_col <= 3 &&
        s->bottom_left_col <= 3 && (s->left_stroke == 1 || s->left_stroke == 2) &&
        (s->right_stroke == -5 || s->right_stroke == -3) &&
        !(q.w <= q.h2 && strokes(s, -3, 1) && re[3] > re[2]))
        return accept(s, kD, 1);
    // The gap at the top must be narrow, and inner_foot[0] and [1], the ends reaching inward from
    // either side, must together exceed q.w4. This sets a D broken at the top apart from a plain U
    // shape, which has no such ends.
    if (!(s->top_left_col <= q.w4 && onePartClean(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 1 &&
          count(s->deep_bottom_bays) == 0 && opening(t) <= q.w8 && midW(t) + 1 >= q.w3 + q.w12 &&
          count(s->shallow_top_bays) == 0 && count(s->shallow_bottom_bays) == 0 && count(s->left_bays) == 0 &&
          count(s->right_bays) == 0 && LJ.n() == 0 && Rp.n() == 0 && strokes(s, -5, 1) && s->top_foot_right == 0 &&
          s->foot_right == 0 && s->top_foot_left >= 0 && s->foot_left >= 0 &&
          within(s->top_foot_left, s->foot_left, 2) && s->inner_foot[0] >= 1 && s->inner_foot[1] > 0 &&
          s->inner_foot[0] + s->inner_foot[1] > q.w4))
        return 0;
    return accept(s, kD, 1);
}

int dBowl(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION& lo = reg(s->loops, 0);
    const int h = q.h, w = q.w;
    if (!(onePartClean(s) && count(s->loops) == 1 && count(s->left_bays) == 0 && count(s->right_bays) == 0 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0))
        return 0;
    // The loop has to fill most of the height with its middle near the glyph's middle. The gap
    // measure stops one row short of the loop's end, so the bottom stroke does not enter it.
    if (!(q.h3 + q.h12 <= lo.mid_row && lo.mid_row <= q.h2 + q.h12 && lo.first_row < q.h3 &&
          lo.last_row > q.h2 + q.h6 && s->has_waist == 0 && FRE_max_gap_ctr(s, lo.mid_row, lo.last_row - 1) == 3))
        return 0;
    const int dtl = s->diff_sum_top_left, dbr = s->diff_sum_bottom_right;
    // the closing step: certain, or the O reading
    auto stepTen = [&] { return (w > kNarrowD ? dtl >= 0 : dtl > 0) ? accept(s, kD, 32) : dOReading(s, 8); };
    // True when the left edge is even and the right one bows gently, the outline that an n with
    // closed legs shares. The value `certain` in step five is the exact opposite written out, so
    // the limits of both must change together.
    auto roundRight = [&] {
        return within(le[0], le[4], 1) && !(le[1] - le[0] > 1 && le[3] - le[4] != 1) && within(re[1], re[2], 3) &&
               within(re[2], re[3], 1) && within(re[1], re[3], 3);
    };
    enum { Five, Six } next = Six;
    bool stem = true;
    // Stroke code 1 is taken as a stem without further tests. Otherwise the middle rungs must line
    // up with no rounded corner, or, failing that, rows q.h12 from both ends must line up too
    // while the right corners are cut well back.
    if (s->left_stroke != 1) {
        stem = within(le[1], le[2], 1) && within(le[2], le[3], 1) && !(s->top_foot_left < 1 && le[0] >= le[1]) &&
               !(s->foot_left < 1 && le[4] >= le[3]);
        if (!stem)
            stem = within(L(s, q.h12), le[1], 1) && within(le[1], le[2], 1) && within(le[2], le[3], 1) &&
                   within(le[3], L(s, h - q.h12), 1) && re[0] <= q.w2 + q.w4 && re[4] <= q.w2 + q.w4;
    }
    if (stem && re[1] <= re[2] && re[4] <= re[3] && dbr <= -q.w12) {
        // Weak rounding at the top right sends the shape to step six, and so do right corners that
        // reach too far. The second check is skipped when both bars are present and long, since
        // these already speak for a D.
        bool toSix = s->diff_sum_top_right < q.w12 && re[2] - re[0] < q.w3;
        if (!toSix && !(s->top_right_col <= w - q.w12 && s->bottom_right_col <= w - q.w12 && s->top_hbar != 0 &&
                        s->top_hbar_width >= q.w2 + q.w6 && s->bottom_hbar != 0 &&
                        s->bottom_hbar_width >= q.w2 + q.w8))
            toSix = s->top_right_col > q.w2 + q.w4 || s->bottom_right_col > q.w2 + q.w4;
        if (!toSix) {
            next = Five;
            if (s->top_foot_left == 0 && s->foot_left == 0 && within(s->top_left_col, le[3], q.w6) &&
                within(s->bottom_left_col, le[3], q.w6) && s->top_left_col <= q.w12 && s->bottom_left_col <= q.w12) {
                // The left edge at the first and last rows equals the middle one, so the stem has
                // square corners and an O is ruled out.
                if (le[2] == L(s, 0) && le[2] == L(s, h - 1))
                    return accept(s, kD, 32);
                if (lo.first_end <= q.w3 + q.w12 && Rb(s, lo.mid_row) >= Rb(s, lo.last_row)) {
                    // The white inside is rounded on the left if it starts more than 2 columns
                    // right of its middle at either end: 9 against 6 gives 3, and O is kept as an
                    // alternative.
                    if (lo.first_start - lo.mid_left > 2 || lo.last_start - lo.mid_left > 2)
                        return dOReading(s, 8);
                    return accept(s, kD, 32);
                }
                // Compares how far the right side bows with how far the left does. A bow of 6
                // against 4 leaves 2. A small difference means that both sides are curved much
                // alike, as on an O, unless one of the signs collected below sends the shape on to
                // step five.
                if ((re[2] - re[0]) - std::abs(le[0] - le[2]) < q.w4 &&
                    (re[2] - Rb(s, 1)) - std::abs(L(s, 1) - le[2]) < q.w524) {
                    const bool toFive = L(s, 1) > le[2] + q.w8 || L(s, h - 1) > le[2] + q.w8 ||
                                        std::abs(s1(s, lo.first_row + 1) - lo.mid_left) > q.w12 ||
                                        std::abs(s1(s, lo.last_row - 1) - lo.mid_left) > q.w12 ||
                                        (re[2] - re[0]) - std::abs(le[0] - le[2]) < q.w12;
                    if (!toFive)
                        return dOReading(s, 8);
                }
            }
        }
    }
    if (next == Five) {
        if (!(s->top_foot_left < 1 && s->foot_left < 1 && le[0] >= le[1] && le[4] >= le[3]) &&
            Rb(s, lo.mid_row) >= Rb(s, lo.last_row)) {
            // The limit depends on the width: at 24 columns a drift of 0 still counts as O-like,
            // at 25 it must be negative. stepTen splits at the same width with the comparison
            // turned round.
            if (s->top_foot_left == 0 && (w > kNarrowD ? dtl < 0 : dtl < 1))
                return dOReading(s, 8);
            const bool certain = !within(le[0], le[4], 1) || (le[1] - le[0] > 1 && le[3] - le[4] != 1) ||
                                 !within(re[1], re[2], 3) || !within(re[2], re[3], 1) || !within(re[1], re[3], 3);
            if (certain)
                return accept(s, kD, 32);
            // Written without accept() because n goes into slot 3 while the slots before it stay
            // empty. The flag that accompanies alternatives elsewhere therefore has to be set by
            // hand.
            FRE_write_result(s, kD, 0, 0, 1);
            s->candidates[3] = kn;
            s->verifier_flags |= 8;
            return 1;
        }
    }
    // 6.
    if (strokes(s, -1, 1) && dbr <= -q.w12 && q.w3 + q.w12 <= s->bottom_right_col &&
        s->bottom_right_col <= w - q.w12 && std::abs(dtl) < q.w12 && std::abs(s->diff_sum_bottom_left) < q.w12) {
        accept(s, kD, 8, {kO, ko, k0});
        // n is stored after accept() has run so that it is the last to write slot 3. In the other
        // order the list could replace it.
        if (roundRight())
            s->candidates[3] = kn;
        return 1;
    }
    // 7.
    const LineCodes c = lineCodes(s, lo.first_row, lo.last_row);
    // One of three signs is enough to go on: the stroke codes for the whole glyph, a left edge
    // that slants steadily while the right one bows, or a left code of 2 measured over the loop's
    // rows alone.
    if (!strokes(s, -5, 2) &&
        !(le[1] > le[2] && le[2] > le[3] && le[3] > le[4] && (re[2] - re[4]) + (le[0] - le[2]) >= q.w724) &&
        !(c.left == 2 && s->right_stroke == -5))
        return 0;
    // 8.
    if (s->bottom_right_col <= q.w3 + q.w12)
        return 0;
    // The bottom right must be rounded and the left corners must not be. A foot at the top left
    // then settles the D; without one the drift at that corner decides between certain and O-like.
    if (dbr <= -q.w12 && s->bottom_right_col <= w - q.w12 &&
        !((s->foot_left < 1 && le[0] >= L(s, lo.first_row + 1)) || (s->top_foot_left < 1 && le[4] >= le[3])))
        return s->top_foot_left != 0 ? accept(s, kD, 32) : stepTen();
    // 9.
    if (!(le[0] > le[2] && !(le[2] <= le[4] && s->bottom_left_col >= le[2]) &&
          (re[2] - re[4]) + (le[4] - le[2]) >= q.w724))
        return 0;
    return s->top_foot_left != 0 ? accept(s, kD, 32) : stepTen();
}

int dOpenBottom(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t* re = s->right_profile;
    const FRE_REGION& b = reg(s->deep_bottom_bays, 0);
    const int h = q.h;
    if (!(onePartClean(s) && count(s->loops) == 0 && count(s->deep_bottom_bays) == 1 && count(s->deep_top_bays) == 0 &&
          count(s->shallow_top_bays) == 0 && count(s->shallow_bottom_bays) == 0 && strokes(s, -5, 1) &&
          count(s->left_bays) == 0 && count(s->right_bays) == 0))
        return 0;
    // A gap of at most q.w8 goes straight to the result below. A wider one needs a sign that the
    // bowl turns in at the bottom: a late run close to the gap's end, a bay leaning right with the
    // lower right corner cut back, or inner feet that nearly meet.
    if (opening(b) > q.w8) {
        if ((n(s, h - 1) > 2 && s1(s, h - 1) >= q.w2 && b.open_end - s1(s, h - 1) <= q.w8) ||
            (b.gravity_col >= b.open_end && re[3] - s->bottom_right_col > q.w6))
            return dOReading(s, 9);
        if (!(s->foot_right == 0 && s->inner_foot[2] >= 1 && s->inner_foot[3] >= 1 &&
              s->inner_foot[2] + s->inner_foot[3] >= q.w524))
            return 0;
    }
    return dOReading(s, 9);
}

// ---- E ----

int eArms(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &r0 = reg(s->right_bays, 0), &r1 = reg(s->right_bays, 1);
    const Profile Rp{s->right_profile};
    const int h = q.h, w = q.w;
    // The looser test for an E, reached from eBars when its own limits on bars or left edge fail.
    // It still insists on three bars and left stroke code 2, and its result carries F and f as
    // alternatives.
    if (!(s->left_stroke == 2 && s->top_hbar != 0 && s->bottom_hbar != 0 && s->middle_hbar != 0 &&
          s->middle_hbar_width > q.w3))
        return 0;
    if (!(s->bottom_hbar_width > q.w2 + q.w4 && s->middle_hbar_width <= s->bottom_hbar_width) &&
        !(4 * (le[1] - le[3]) > s->left_profile[8] - s->left_profile[6] && s->bottom_hbar_width >= q.w2 + q.w6 &&
          s->bottom_right_col > q.w2 + q.w12))
        return 0;
    if (s->wing_row2 != 0 || s->single_wing_row_a != 0 ||
        (s->diff_sum_top_left <= -q.w8 && s->diff_sum_bottom_left >= q.w8))
        return 0;
    // Two right bays have to share columns at their openings, as the gaps between the arms of an E
    // do: 8 to 12 and 10 to 15 overlap, 8 to 10 and 10 to 15 do not. The test applies when the
    // upper bay has kind 2.
    if (count(s->right_bays) == 2 && r0.kind == 2 && !(r0.open_end > r1.open_start && r0.open_start < r1.open_end))
        return 0;
    if (h <= kSmallEH && w < kSmallEW && h < w && Rp.n() == 1 && Rp.row(1) < 0 && std::abs(Rp.row(1)) > 4 &&
        re[0] - re[4] > 6)
        return 0;
    // le[1] may be one column larger than in the matching test of eBars, which is how some shapes
    // refused there can pass here.
    if (!(le[1] <= q.w3 + 1 && le[2] < q.w3 && le[3] < q.w3 && w > q.h3))
        return 0;
    return accept(s, kE, 8, {kF, kf});
}

int eBars(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &t = reg(s->deep_top_bays, 0), &lb = reg(s->left_bays, 0), &k = s->kern_regions[0],
                     &r0 = reg(s->right_bays, 0);
    const Profile Rp{s->right_profile};
    const Jumps RJ{s->right_jumps};
    const int h = q.h, w = q.w;
    if (!(s->black_parts->count <= 2 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_bottom_bays) == 0))
        return 0;
    // A deep top bay is tolerated as a nick in the top bar: it starts within the first two rows,
    // is at most one column wide at both ends, and the bar ends between its first and middle rows.
    if (count(s->deep_top_bays) > 1 ||
        (count(s->deep_top_bays) == 1 &&
         !(t.first_row <= 1 && firstW(t) <= 1 && lastW(t) <= 1 && q.w4 <= t.wide_len && t.wide_len <= q.w3 + q.w12 &&
           s->top_hbar != 0 && s->top_hbar_width >= w - 1 && t.first_row < s->top_hbar_last &&
           s->top_hbar_last < t.mid_row)))
        return 0;
    if (count(s->left_bays) > 1 ||
        (count(s->left_bays) == 1 && !(lb.kind == 6 && lb.last_row < q.h3 && lb.gravity_col < q.w4 && lb.wide_len < q.w4)))
        return 0;
    if (s->black_parts->count == 2) {
        // When an arm has come loose as a second part, the region between the parts must lie low,
        // and its last row must still show black reaching far right of the stem.
        const int r = k.last_row;
        if (!(k.kind == 2 && k.first_row > q.h2 + q.h724 && le[0] < q.w6 && n(s, r) == 3 &&
              Rb(s, r) - L(s, r) - l1(s, r) > q.w2 + q.w3))
            return 0;
    }
    const int tw = s->top_hbar_width, bw = s->bottom_hbar_width, mw = s->middle_hbar_width;
    if (!(s->left_profile[10] == 0 && s->top_hbar != 0 && s->bottom_hbar != 0 && s->middle_hbar != 0 &&
          tw >= q.w2 + q.w4 && bw >= q.w2 + q.w4 && bw >= mw - 1 && mw > q.w3 && std::abs(tw - bw) < q.w4 &&
          s->wing_row2 == 0 && s->single_wing_row_a == 0))
        return eArms(s);
    const int f = s->middle_hbar_first, l = s->middle_hbar_last;
    // If the middle bar sticks out 2 columns or less beyond the rows just above and below it, it
    // is too weak to rely on and eArms decides. The bounds on f and l keep the neighbour rows
    // inside the image.
    if (f >= 1 && l + 1 < h && n(s, f - 1) == 2 && n(s, l + 1) == 2) {
        const int m = (f + l) / 2;
        if (m < h && Rb(s, m) - Rb(s, f - 1) <= 2 && Rb(s, m) - Rb(s, l + 1) <= 2)
            return eArms(s);
    }
    // A middle that reaches further right than both corners is a bulge and not an arm, so the
    // shape is refused.
    if (Rp.n() > 0 && in(std::abs(Rp.row(1)), q.h3, q.h2 + q.h6) &&
        Rb(s, std::abs(Rp.row(1)) + 1) > s->top_right_col && Rb(s, std::abs(Rp.row(1)) + 1) > s->bottom_right_col)
        return 0;
    if (count(s->right_bays) == 1 && r0.kind == 4 && height(r0) > q.h2 && r0.last_row > q.h2 + q.h4)
        return 0;
    if (s->diff_sum_top_left < -2 && s->diff_sum_bottom_left > 2 && s->diff_sum_top_right > 1 &&
        s->diff_sum_bottom_right < -1 && re[2] < q.w2)
        return 0;
    if ((f >= 1 && s1(s, f - 1) > s1(s, f)) || (l + 1 < h && s1(s, l + 1) > s1(s, l)))
        return 0;
    if (h < kShortE && f >= q.h2 && l > q.h2 + q.h4)
        return 0;
    // With no feet, edges that pull in towards the middle from both ends on both sides do not
    // belong to a stem. The second test looks at the right side alone, with fixed limits of 2
    // columns.
    if (s->right_stroke == -4 && s->top_foot_left == 0 && s->foot_left == 0) {
        if (le[0] - le[2] >= q.w6 && le[4] - le[2] >= q.w6 && re[0] - re[2] >= q.w6 && re[4] - re[2] >= q.w6 &&
            s->diff_sum_bottom_left > 0 && s->diff_sum_bottom_right > 0 &&
            std::abs(s->diff_sum_bottom_left - s->diff_sum_bottom_right) >= q.w3)
            return 0;
        if (re[1] > re[2] && re[3] > re[2] && re[0] - re[2] > 2 && re[4] - re[2] > 2)
            return 0;
    }
    if (!(le[1] < q.w3 && le[2] < q.w3 && le[3] < q.w3 && w > q.h3))
        return eArms(s);
    if (RJ.n() > 1 && RJ.row(1) < 0 && std::abs(RJ.row(1)) < q.h2 && RJ.row(2) > q.h2 && l >= RJ.row(2)) {
        // order[0] is an index into the parts. It is checked against FRE_MAX_PARTS before use,
        // which keeps the lookup inside the array. The part must start level with the middle bar's
        // end, so that it can be a piece of the lower arms.
        const int smallest = s->black_parts->order[0];
        if (smallest >= FRE_MAX_PARTS)
            return 0;
        const FRE_BLACK_PART& p = s->black_parts->parts[smallest];
        if (!(p.top_row >= q.h2 + q.h8 && within(p.top_row, l, q.h12) && p.right_col - p.left_col >= q.w724 &&
              s->middle_hbar != 0 && f >= q.h4 && l <= q.h2 + q.h4 && mw >= q.w2 + q.w8 && s->bottom_hbar != 0 &&
              bw >= q.w2 + q.w3))
            return 0;
    }
    if (strokes(s, -5, 4) && Rp.n() == 2 && Rp.row(1) < 0 && Rp.row(2) > 0 && std::abs(Rp.row(1)) > q.h2 &&
        s->diff_sum_top_left < 0 && s->diff_sum_top_right > 0 && s->diff_sum_bottom_left > 0 &&
        s->diff_sum_bottom_right < 0)
        return 0;
    // Nearly equal feet on both sides of the bottom, such as 3 and 4, may be the serif under the
    // stem of an F, so F is kept as the alternative.
    if (s->foot_left > 0 && s->foot_right > 0 && within(s->foot_left, s->foot_right, 2))
        return accept(s, kE, 8, {kF});
    return accept(s, kE, 32);
}

int eUpperLoop(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &r0 = reg(s->right_bays, 0), &r1 = reg(s->right_bays, 1);
    if (!(onePartClean(s) && count(s->loops) == 1 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0))
        return 0;
    if (s->diff_sum_top_left <= -q.w8 && s->diff_sum_top_right >= q.w8 && le[0] > re[1] && re[0] < re[1])
        return 0;
    // First form: the upper gap has closed into a loop, and the glyph has a straight stem with top
    // and bottom bars of nearly equal length. The rows at the loop's end must then measure below
    // q.w2 on side 1, otherwise the second form is tried.
    if ((s->left_stroke == 1 || s->left_stroke == 2) && lo.last_row < q.h2 && s->top_hbar != 0 &&
        s->bottom_hbar != 0 && s->top_hbar_width > q.w2 + q.w3 && s->bottom_hbar_width > q.w2 + q.w3 &&
        std::abs(s->top_hbar_width - s->bottom_hbar_width) <= q.w6 && std::abs(le[1] - le[2]) < q.w8 &&
        std::abs(le[2] - le[3]) < q.w8) {
        int16_t mean = 0, widest = 0;
        FRE_left_right_w(s, &mean, &widest, lo.last_row, lo.last_row + 2, 1);
        if (mean < q.w2)
            return accept(s, kE, 32);
    }
    // Second form, with serifs: the arm tips leave a small bay to the right of the closed gap,
    // starting within 3 rows of it, and the open lower gap forms the second bay.
    if (!(count(s->right_bays) == 2 && r0.kind == 4 && r0.last_row < q.h2 && r1.kind == 2 &&
          r1.first_row > lo.last_row && r0.open_start > lo.last_end && within(r0.first_row, lo.first_row, 3) &&
          lo.last_row < q.h2 && height(lo) < q.h724 && (s->top_foot_left >= q.w12 || s->foot_left >= q.w12) &&
          s->top_hbar != 0 && s->bottom_hbar != 0 && s->top_hbar_width > q.w2 + q.w4 &&
          s->bottom_hbar_width > q.w2 + q.w4))
        return 0;
    return accept(s, kE, 32);
}

} // namespace

extern "C" {

int FRE_latin_capital_A(FRE_CHAR_STATE* s)
{
    // Two stroke codes rule an A out before any route runs. The shape key then picks the route,
    // which tests the region counts again for itself. Zero means refused; a route that accepts has
    // already written its reading into the state.
    if (s->left_stroke == 5 || s->right_stroke == -4)
        return 0;
    switch (s->shape_key) {
    case 1102:
    case 7102: return aOpen(s);
    case 1110:
    case 1111: return aLoopOverNotch(s);
    case 1113:
    case 1213:
    case 1313:
    case 1513:
    case 1613:
    case 2113: return aLoopOverBay(s);
    default: return 0;
    }
}

int FRE_latin_capital_B(FRE_CHAR_STATE* s)
{
    if (bigHook(s))
        return 0;
    switch (s->shape_key) {
    case 1109:
    case 1509: return bOpenLowerBowl(s);
    case 1113:
    // The keys 1113 and 1131 share one route because it handles a bowl open at the bottom and one
    // open at the top. Key 1113 also leads to a route of A, so the tests inside have to tell the
    // letters apart.
    case 1131: return bLoopAndBay(s);
    case 1114:
    case 1314:
    case 1514:
    case 1614:
    case 2114:
    case 2514:
    case 3114:
    case 4214:
    case 4314:
    case 4514:
    case 6514: return bTwoLoops(s);
    default: return 0;
    }
}

int FRE_latin_capital_D(FRE_CHAR_STATE* s)
{
    if (s->left_stroke == 4 || s->left_stroke == 5 || s->right_stroke == -4)
        return 0;
    switch (s->shape_key) {
    case 1301:
    case 1600: return dOpen(s);
    case 1109:
    case 1309:
    case 1311:
    case 1609: return dBowl(s);
    case 1102:
    // Open bowls are split by direction: the keys above lead to the top and right forms, these two
    // to the bottom form. Key 1102 is tried for an open A as well.
    case 1302: return dOpenBottom(s);
    default: return 0;
    }
}

int FRE_latin_capital_E(FRE_CHAR_STATE* s)
{
    if (s->left_stroke == 5 || s->right_stroke == 4)
        return 0;
    switch (s->shape_key) {
    // -1 is accepted as a key here, unlike in the other three verifiers, so eBars has to judge
    // such shapes by its own tests alone.
    case -1:
    case 1600:
    case 1700:
    case 1800:
    case 1900:
    case 2600:
    case 2700:
    case 6900: return eBars(s);
    case 1611:
    case 1711: return eUpperLoop(s);
    default: return 0;
    }
}

} // extern "C"
