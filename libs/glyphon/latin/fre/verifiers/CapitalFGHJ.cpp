// Verifiers of the capitals F, G, H and J.
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// Decides whether a measured character image can be read as a capital F, G, H or J in the French
// Latin set. Each of the four exported functions switches on shape_key and hands the state to one
// static verifier, which compares bays, loops, bars, feet and edge profiles with limits scaled to
// the image size. A verifier returns 0 to reject or the result of accept, sometimes passing along
// codes of similar characters. Verifiers keep no state between calls; most of them build a Rungs
// object first, because its fields supply the scaled limits.
constexpr uint16_t kF = 70, kG = 71, kH = 72, kJ = 74, kC = 67, kE = 69, kP = 80, kT = 84, kI = 73, k1 = 49, k3 = 51,
                   k7 = 55, kParen = 41, kBracket = 93, kc = 99, kf = 102, kl = 108;
// column and row noise the capital rules allow
constexpr int kSpurStep = 3, kSpurRise = 8, kTallG = 5, kThickStem = 10, kParenCurve = 5;
// small images whose J stroke is read more strictly, and tall ones that
// look one row further for the top
constexpr int kSmallJH = 18, kSmallJW = 12, kTallJ = 25, kNarrowBracket = 10;
// Floating-point factor, so comparisons are not truncated: a reference length of 5 needs at least
// 7.5, which whole columns meet at 8.
constexpr double kSpurRatio = 1.5;

// Both ends are excluded, so in(5, 5, 9) is false. Use within when a limit itself should pass.
bool in(int v, int lo, int hi) { return lo < v && v < hi; }
// The distance d itself passes: within(10, 13, 3) is true.
bool within(int a, int b, int d) { return std::abs(a - b) <= d; }
int L(const FRE_CHAR_STATE* s, int r) { return fre::LeftmostBk(s, r); }
int Rb(const FRE_CHAR_STATE* s, int r) { return fre::RightmostBk(s, r); }
// One column past the rightmost black column, so it compares directly with widths and exclusive
// ends, while Rb is the column itself.
int E(const FRE_CHAR_STATE* s, int r) { return fre::RightmostBk(s, r) + 1; }
int s1(const FRE_CHAR_STATE* s, int r) { return Edges{s}.start(r, 1); }
int l1(const FRE_CHAR_STATE* s, int r) { return Edges{s}.length(r, 1); }
int n(const FRE_CHAR_STATE* s, int r) { return Edges{s}.n(r); }
int midW(const FRE_REGION& r) { return r.mid_right - r.mid_left; }
int height(const FRE_REGION& r) { return r.last_row - r.first_row; }

// Columns from the start of run 1 to the end of the second-to-last white run.
int innerExtent(const FRE_CHAR_STATE* s, int r)
{
    const Edges g{s};
    const int k = g.n(r) - 2;
    return k >= 1 ? g.start(r, k) + g.length(r, k) - g.start(r, 1) : 0;
}

// ---- H ----

bool allFeet(const FRE_CHAR_STATE* s, int least)
{
    return s->top_foot_left >= least && s->top_foot_right >= least && s->foot_left >= least && s->foot_right >= least;
}

// Reads H as two stacked loops, formed when the serifs close both gaps between the stems. The
// loops must not share a row, and their heights may differ by at most 3.
int hTwoLoops(FRE_CHAR_STATE* s)
{
    // The regions are fetched before the counts are known, so the condition below has to test a
    // count before it reads the fields of that region.
    const FRE_REGION &o0 = reg(s->loops, 0), &o1 = reg(s->loops, 1), &st = reg(s->shallow_top_bays, 0),
                     &sb = reg(s->shallow_bottom_bays, 0);
    // A shallow bay is tolerated only as a notch of at most two rows, since height is last row
    // minus first row. The top notch must also end above the upper loop.
    if (!(onePartClean(s) && count(s->loops) == 2 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          count(s->left_bays) == 0 && count(s->right_bays) == 0 && count(s->shallow_top_bays) <= 1 &&
          (count(s->shallow_top_bays) == 0 || (height(st) <= 1 && o0.first_row > st.last_row)) &&
          count(s->shallow_bottom_bays) <= 1 && (count(s->shallow_bottom_bays) == 0 || height(sb) <= 1) &&
          o0.last_row < o1.first_row && within(height(o0), height(o1), 3) && allFeet(s, 2)))
        return 0;
    return accept(s, kH, 32);
}

// Reads H with its upper gap open and its lower gap closed into a loop. The bay must open well
// inside both sides and end above the loop, so that a bar lies between them.
int hSlitOverLoop(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &o = reg(s->loops, 0), &t = reg(s->deep_top_bays, 0);
    if (!(onePartClean(s) && count(s->loops) == 1 && count(s->deep_top_bays) == 1 &&
          count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) == 0 && count(s->shallow_bottom_bays) == 0 &&
          count(s->left_bays) == 0 && count(s->right_bays) == 0 && t.open_start > q.w3 && t.open_end < q.w2 + q.w6 &&
          o.first_row > t.last_row && s->top_foot_left >= 2 && s->top_foot_right >= q.w12 && s->foot_left >= 2 &&
          s->foot_right >= q.w12))
        return 0;
    return accept(s, kH, 32);
}

// Returns 0 when there is no upper bar, so a later minimum-length test fails without a separate
// check.
int upperBarSpan(const FRE_CHAR_STATE* s)
{
    if (!s->upper_hbar)
        return 0;
    return meanSpan(s, s->upper_hbar_first, s->upper_hbar_last);
}

// Reads H from one loop and one shallow top notch, in two stages: strong feet with a loop that
// ends high are enough, otherwise stricter tests of the stroke and the bar must all hold.
int hLoopAndNotch(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION& o = reg(s->loops, 0);
    if (!(onePartClean(s) && count(s->loops) == 1 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          count(s->shallow_top_bays) == 1 && count(s->shallow_bottom_bays) == 0 && count(s->left_bays) == 0 &&
          count(s->right_bays) == 0))
        return 0;
    const int A = upperBarSpan(s);
    if (o.last_row <= q.h2 && allFeet(s, q.w12))
        return accept(s, kH, 32);
    // Weaker feet, down to 1, are allowed here only because no waist may be present and the upper
    // bar must be longer than q.w2 + q.w6.
    if (!(strokes(s, -1, 1) && s->waist_row == 0 && s->waist_width == 0 && s->has_waist == 0 && allFeet(s, 1) &&
          s->upper_hbar != 0 && A > q.w2 + q.w6))
        return 0;
    return accept(s, kH, 32);
}

// Reads the open H: a deep bay from the top and one from the bottom with the bar between them.
// After the basic layout is established, a chain of rejections removes shapes with slanted sides,
// shifted bays or unequal halves; acceptance means that none of them fired.
int hTwoBays(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &t = reg(s->deep_top_bays, 0), &b = reg(s->deep_bottom_bays, 0), &lb = reg(s->left_bays, 0),
                     &rb = reg(s->right_bays, 0);
    const Jumps LJ{s->left_jumps}, RJ{s->right_jumps};
    const int h = q.h, w = q.w;
    if (!(onePartClean(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 1 &&
          count(s->shallow_top_bays) == 0))
        return 0;
    // The gap is normally measured at the middle of the top bay. When a left bay of kind 6 ends
    // clearly above the bay's floor, the row just below it is used, so the serif does not disturb
    // the measurement.
    const int a = count(s->left_bays) == 1 && lb.kind == 6 && lb.last_row < t.last_row - 1 ? lb.last_row + 1 : t.mid_row;
    if (!(t.mid_row < q.h2 && q.h2 < b.mid_row && t.last_row >= q.h3 - q.h12 && b.first_row <= q.h2 + q.h6))
        return 0;
    if (!within(midW(t), midW(b), q.w6))
        return 0;
    const int c = l1(s, a);
    // The upper gap must keep its width down to the bar. Either measure may confirm this, because
    // innerExtent still works when a speck splits the gap in its last row.
    if (!within(c, l1(s, t.last_row - 1), q.w8) && !within(c, innerExtent(s, t.last_row), q.w8))
        return 0;
    const int d = l1(s, b.mid_row);
    if (!within(d, l1(s, b.first_row + 1), q.w8) && d - innerExtent(s, b.first_row) > q.w8)
        return 0;
    // An image without any feet gets no serif evidence, so it passes only when the waist
    // measurements are absent or small.
    if (s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 && s->foot_right == 0 &&
        !(s->has_waist == 0 && s->waist_row <= q.w8 && s->waist_width <= q.w8))
        return 0;
    if (s->inner_foot[0] >= q.w8 && s->foot_right > q.w8 && (s->single_wing_row_a != 0 || LJ.n() >= 1) &&
        !(s->inner_foot[1] != 0 && !(count(s->deep_top_bays) == 1 && t.open_end >= t.mid_right)))
        return 0;
    if (!(s->upper_hbar != 0 && s->upper_hbar_first <= h / 2 && s->has_waist == 0))
        return 0;
    // Rejects an outline that pinches in from both sides towards the middle while both bays end
    // narrow, the upper one right of q.w2 and the lower one left of it. Parallel stems do not give
    // this pattern.
    if (t.last_end - t.last_start < q.w8 && b.first_end - b.first_start < q.w8 && t.last_start > q.w2 &&
        b.first_end < q.w2 && L(s, t.mid_row) < L(s, t.last_row) && L(s, b.mid_row) < L(s, b.first_row) &&
        Rb(s, t.mid_row) > Rb(s, t.last_row) && Rb(s, b.mid_row) > Rb(s, b.first_row))
        return 0;
    // Jump rows are signed: the sign tells the direction of the step and the absolute value is the
    // row. Drop the sign before comparing with a region's row, as is done here.
    const bool rightStepIn = RJ.n() > 0 && RJ.row(1) < 0 && std::abs(RJ.row(1)) > t.first_row && RJ.size(1) > 3;
    if (count(s->right_bays) == 1 && rb.kind == 4 && rightStepIn && s->diff_sum_top_left < 1)
        return 0;
    if (s->single_wing_row_a != 0 && s->single_wing_row_a >= q.h3)
        return 0;
    if (rightStepIn && s->diff_sum_top_left < -1)
        return 0;
    // Both height limits must be exceeded, so small images are not rejected for rounding. With
    // heights 12 and 6 the difference of 6 passes the fixed limit of 5, and q.h524 then decides.
    if (s1(s, t.mid_row - 1) - b.mid_left > 2 && s->diff_sum_top_left < -1 && height(b) - height(t) > kTallG &&
        height(b) - height(t) > q.h524)
        return 0;
    const int d0 = le[0] - le[4];
    if ((d0 >= 3 || re[0] - re[4] > 2) && t.last_start > b.gravity_col && b.first_end < t.gravity_col)
        return 0;
    // With nearly upright sides the two bays must overlap in columns. If their closed ends are
    // also shifted apart, one shared step is not enough: t.mid_left 9 and b.mid_right 10 pass the
    // first test, but 9 >= 9 rejects in the second.
    if (d0 < 2 && re[0] - re[4] <= 1) {
        if (!(t.mid_left < b.mid_right))
            return 0;
        if (t.last_start > b.first_end && t.mid_left >= b.mid_right - 1)
            return 0;
    }
    const int e = le[2] - le[0];
    if (!(e < 3 && e < q.h6) && le[4] - le[2] > 2 && re[3] - re[1] > 1 && t.last_end <= b.first_start)
        return 0;
    if (t.mid_left > q.w2 && t.mid_right > q.w2 + q.w4)
        return 0;
    if (t.first_row > 2 && height(b) - height(t) > q.h3 && height(b) - height(t) > kThickStem)
        return 0;
    if (count(s->right_bays) == 1 && rb.kind == 2 && height(rb) > q.h3 + q.h12)
        return 0;
    if (strokes(s, -1, 1) && w - re[2] - le[2] > q.h6 && q.h12 > 1)
        return 0;
    if (t.last_row - height(b) >= q.h3)
        return 0;
    if ((Rb(s, t.mid_row) - t.mid_right) - (t.mid_left - L(s, t.mid_row)) > q.h4)
        return 0;
    return accept(s, kH, 32);
}

// ---- F ----

int fUpperLoop(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &o = reg(s->loops, 0), &r0 = reg(s->right_bays, 0), &r1 = reg(s->right_bays, 1);
    const Jumps RJ{s->right_jumps};
    if (!(onePartClean(s) && count(s->loops) == 1 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0))
        return 0;
    // Slopes at both upper corners together mean a rounded top, which this reading excludes.
    if (s->diff_sum_top_left <= -q.w8 && s->diff_sum_top_right >= q.w8)
        return 0;
    const bool foot = s->top_foot_left >= q.w12 || s->foot_left >= q.w12;
    if (count(s->right_bays) == 1) {
        if (!(r0.kind == 4 && r0.first_row > o.last_row && o.last_row < q.h2 && foot && s->top_hbar != 0 &&
              s->bottom_hbar != 0 && s->top_hbar_width - s->bottom_hbar_width > q.w4 &&
              (s->left_stroke == 1 || s->left_stroke == 2)))
            return 0;
        // A right-hand step above the bay, together with a wide top bar, is enough by itself.
        // Without it the next test asks for a nearly full-width bar and a bay that reaches far
        // enough under the loop.
        if (RJ.n() > 0 && s->top_hbar_width > q.w2 + q.w4 && std::abs(RJ.row(1)) < r0.first_row)
            return accept(s, kF, 8, {kP, kG});
        if (!(s->top_hbar_width >= q.w - q.w12 && o.gravity_col <= r0.first_end && r0.first_end > q.w2 &&
              r0.first_end - r0.first_start > q.w6))
            return 0;
        return accept(s, kF, 8, {kP, kG});
    }
    // With two bays, the first must start no lower than the loop's last row and open to the right
    // of it, and the second must lie entirely below the loop.
    if (count(s->right_bays) == 2) {
        if (!(r0.kind == 4 && r0.last_row < q.h2 && r0.first_row <= o.last_row && r1.kind == 4 &&
              r1.first_row > o.last_row && r0.open_start > o.last_end && o.last_row < q.h2 &&
              height(o) <= q.h724 && foot && s->top_hbar != 0 && s->bottom_hbar != 0 &&
              s->top_hbar_width > q.w2 + q.w4 && s->top_hbar_width - s->bottom_hbar_width > q.w4))
            return 0;
        return accept(s, kF, 8, {kP, kG});
    }
    return 0;
}

// Final choice for bay layouts that fArms has already accepted; it has no rejection of its own and
// only decides whether E is passed along. With le[1] = 2, le[3] = 3, re[0] = 20 and re[4] = 12,
// the right side differs by 8, so the first test fails, and 2 - 3 < 2 gives F without E.
int fOrE(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    if (within(le[1], le[3], 1) && within(re[0], re[4], 2))
        return accept(s, kF, 8, {kE});
    if (le[1] - le[3] < 2)
        return accept(s, kF, 32);
    if (re[0] - re[4] >= q.h6 || re[0] - re[4] > 4)
        return accept(s, kF, 32);
    return accept(s, kF, 8, {kE});
}

// Reads F with open arms. The bay patterns are tried first and finish in fOrE; then comes a
// pattern of right-hand steps; only images that match neither must prove their middle bar in the
// remaining tests.
int fArms(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION_LIST* Rb_ = s->right_bays;
    const FRE_REGION &r0 = reg(Rb_, 0), &r1 = reg(Rb_, 1), &r2 = reg(Rb_, 2), &rz = lastReg(Rb_);
    const Profile Lp{s->left_profile}, Rp{s->right_profile};
    const Jumps RJ{s->right_jumps};
    const int h = q.h;
    if (!(onePartClean(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          Lp.n() == 0 && !(s->left_stroke == 3 || s->left_stroke == 4 || s->left_stroke == 5) && s->top_hbar != 0 &&
          s->single_wing_row_a == 0 && s->wing_row2 == 0))
        return 0;
    // A bottom bar almost as wide as the top one rejects. Both limits must hold: widths 20 and 17
    // differ by 3, which rejects if q.w4 is at least 3.
    if (s->bottom_hbar != 0 && s->top_hbar_width - s->bottom_hbar_width <= q.w4 &&
        s->top_hbar_width - s->bottom_hbar_width < 4)
        return 0;
    const int nRb = count(Rb_);
    if (nRb == 1) {
        const int o = r0.open_end - r0.open_start;
        if (o >= 1 && o < q.w6)
            return 0;
        if (o == 0 && midW(r0) > q.w6)
            return 0;
    }
    if (r0.last_row > q.h2)
        return 0;
    // Bays of kinds 4, 2 and 4 in strict order from top to bottom, with the last one ending before
    // the lower part, so the stem below the arms stays free.
    if (nRb == 3 && r0.kind == 4 && r1.kind == 2 && r2.kind == 4 && r0.first_row <= q.h524 &&
        r1.first_row > r0.last_row && r1.last_row < q.h2 && r2.first_row > r1.last_row && r2.last_row < q.h2 + q.h4)
        return fOrE(s);
    if (Rp.n() > 0 && Rp.row(Rp.n()) < 0 && std::abs(Rp.row(Rp.n())) > q.h4 && nRb > 0 &&
        std::abs(Rp.row(3)) >= rz.last_row && height(rz) > q.h3)
        return 0;
    if (nRb == 2 && r0.kind == 4) {
        if (r1.kind == 4 && r0.mid_row < r1.first_row && r0.last_row < r1.last_row && r0.first_row <= q.h524 &&
            r1.last_row < q.h2 + q.h3) {
            // A second bay much taller than the first does not fit the space around a middle arm,
            // so the pair is rejected before fOrE can accept it.
            if (height(r1) - height(r0) > q.h3)
                return 0;
            if (r1.first_row >= 1 && Rb(s, r1.first_row - 1) - Rb(s, r1.mid_row) > q.h6)
                return 0;
            return fOrE(s);
        }
        if (r1.kind == 2 && r0.first_row <= q.h524 && r1.last_row < q.h2 + q.h6) {
            if (height(r1) - height(r0) > kTallG)
                return 0;
            return fOrE(s);
        }
    }
    // The signs must alternate as negative, positive, negative: the right edge steps one way under
    // the top arm, back at the middle arm, and the first way again below it.
    if (Rp.n() == 3 && Rp.row(1) < 0 && Rp.row(2) > 0 && Rp.row(3) < 0 && std::abs(Rp.row(2)) > q.w3 + q.w12 &&
        std::abs(Rp.row(3)) > q.w3 + q.w12) {
        if (!within(le[1], le[3], 1) || re[0] - re[4] < 4)
            return accept(s, kF, 8, {kE});
        return accept(s, kF, 8, {kf});
    }
    const int tw = s->top_hbar_width, mw = s->middle_hbar_width;
    // Besides demanding a real middle bar, the limit on its last row keeps the row just below the
    // bar within the image for the comparison that follows.
    if (!(s->middle_hbar != 0 && mw > q.w3 && s->middle_hbar_last < h - 1))
        return 0;
    if (tw <= q.w2 + q.w4 && !(strokes(s, -2, 2) && tw > q.w2 + q.w6))
        return 0;
    if (s->diff_sum_top_left <= -q.w8 && L(s, 1) - le[1] > 1)
        return 0;
    const int a = q.h2 + q.h3;
    // A middle bar hardly wider than the black extent farther down is only the stem. If the top
    // bar also differs greatly from it, there is no second arm and the image is rejected.
    if (within(mw, Rb(s, a) - L(s, a) + 1, q.w4) && std::abs(tw - mw) >= q.w2 + q.w6)
        return 0;
    const int l = s->middle_hbar_last;
    // Without three right-hand jumps the arm has to show directly below the bar: exclusive right
    // edges 14 and 13 reject, 14 and 12 pass.
    if (RJ.n() < 3 && within(E(s, l), E(s, l + 1), 1))
        return 0;
    // Rejects a bar that sticks out to the left of the stem both above and below it, as a crossbar
    // does. The first comparisons keep the sampled rows away from the top bar and the foot.
    if (l - q.h4 > q.h3 && l + q.h6 < h - q.h8 && l + q.h6 < h && L(s, l - q.h4) > L(s, l) + q.w12 &&
        L(s, l + q.h6) > L(s, l) + q.w12)
        return 0;
    // Compares the profile width at index 0 with that at index 4. Widths 18 and 6 give 12 and
    // leave F alone; a difference from -3 to 3 passes E along.
    const int spread = (re[0] - le[0]) - (re[4] - le[4]);
    if (spread < -3 || spread > 3)
        return accept(s, kF, 32);
    return accept(s, kF, 8, {kE});
}

// ---- G ----

int gOnePart(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t* re = s->right_profile;
    const FRE_REGION_LIST* Rb_ = s->right_bays;
    const FRE_REGION &r0 = reg(Rb_, 0), &r1 = reg(Rb_, 1), &rz = lastReg(Rb_);
    const Profile Lp{s->left_profile}, Rp{s->right_profile};
    const Jumps RJ{s->right_jumps};
    if (!(count(s->loops) == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          count(s->shallow_top_bays) <= 1 && count(s->shallow_bottom_bays) <= 1 && count(s->left_bays) == 0 &&
          Lp.n() == 0 && s->diff_sum_top_left <= -q.w12 && s->diff_sum_bottom_left >= q.w12 &&
          s->single_wing_row_a == 0))
        return 0;
    // Rows a to b are the middle band given to the bar detector. It is narrowed past the bays at
    // either end so that their edges are not searched; any detected bar rejects.
    int a = q.h3, b = q.h2 + q.h6;
    if (count(Rb_) > 0 && r0.kind == 4 && r0.last_row >= a)
        a = r0.last_row + 1;
    if (count(Rb_) > 0 && rz.kind == 2 && rz.first_row <= b)
        b = rz.first_row - 1;
    if (FRE_EURO_SIGN_BAR_DETECT(s, a, b) != 0)
        return 0;
    if (count(Rb_) == 2 && r0.kind == 4 && r1.kind == 2 && r0.last_row <= q.h2 && r1.first_row > q.h3 &&
        r1.first_row - r0.last_row >= q.h12) {
        if (s->top_hbar != 0 && s->bottom_hbar != 0 && s->top_hbar_width > q.w2 + q.w3 &&
            s->bottom_hbar_width > q.w2 + q.w3 && s->upper_hbar != 0 && s->upper_hbar_width < q.w2 + q.w4)
            return 0;
        if (s->top_hbar == 0 && s->bottom_hbar != 0 && s->bottom_hbar_width > q.w2 + q.w4)
            return 0;
        if (re[4] - Rb(s, r1.mid_row) > 1 || s->diff_sum_bottom_right > 1)
            return 0;
        // The sign is kept here, so a negative jump cannot fall inside the bay's rows. The loop in
        // the one-bay route drops the sign and therefore counts steps in both directions.
        if (RJ.n() > 0 && in(RJ.row(RJ.n()), r1.first_row, r1.last_row) && RJ.size(RJ.n()) > kSpurStep)
            return 0;
        if (r1.first_end >= Rb(s, r0.last_row) && Rb(s, r1.first_row) - Rb(s, r0.last_row) > kSpurRise)
            return 0;
        // A lower bay at least three times as tall as the upper one is enough: heights 12 and 4
        // qualify. An upper bay of one row has height 0, so the comparison then holds for any
        // lower height.
        if (height(r1) >= 3 * height(r0))
            return accept(s, kG, 8, {kC, kc});
        const int u = lastBlack(s, r0.last_row - 1), v = lastBlack(s, r1.first_row + 1);
        // Otherwise the black at the lower opening must be at least 1.5 times that near the upper
        // one, for example 6 against 4, and the opening must not start too low. If neither test
        // holds, the image is rejected.
        if (static_cast<double>(v) >= kSpurRatio * static_cast<double>(u) && r1.first_row <= q.h2 + q.h6)
            return accept(s, kG, 8, {kC, kc});
        return 0;
    }
    if (count(Rb_) != 1)
        return 0;
    // One long bay of kind 4 must open around the middle and have a straight right side below it,
    // checked by two rows whose right edges differ by at most one column.
    if (r0.kind == 4) {
        if (!(r0.first_row < q.h4 && r0.last_row > q.h2 + q.h4 && q.h724 < r0.open_row && r0.open_row < q.h2 &&
              r0.open_row < r0.last_row && strokes(s, -1, 4) && within(Rb(s, q.h2 + q.h12), Rb(s, q.h2 + q.h4), 1) &&
              within(r0.last_end, r0.mid_right, 2)))
            return 0;
        return accept(s, kG, 32);
    }
    if (!(r0.kind == 2 && r0.first_row >= q.h4))
        return 0;
    // Selects which final tests apply. When the bay opens far to the right, close to the lower
    // right edge, the spur and middle-bar tests are skipped and size and edge limits are used
    // instead.
    const bool toThree = (r0.open_end >= q.w2 + q.w4 && (re[3] - r0.open_end < q.w524 || re[4] - r0.open_end < q.w6)) ||
                         (Rp.n() == 2 && Rp.row(1) < 0 &&
                          r0.first_row - r0.last_row + std::abs(Rp.row(1)) - 1 >= q.h4);
    if (!toThree) {
        // Zero means no such row. Otherwise a right edge that bulges past both upper profile
        // values, while those two nearly agree, rejects.
        const int r = s->single_wing_row_b;
        if (r != 0 && Rb(s, r) > re[0] && Rb(s, r) > re[2] && std::abs(re[0] - re[2]) < 4)
            return 0;
        for (int i = 1; i <= RJ.n(); ++i)
            if (in(std::abs(RJ.row(i)), r0.first_row, r0.last_row) && RJ.size(i) > kSpurStep)
                return 0;
        if (s->middle_hbar != 0 && s->middle_hbar_width >= q.w2 + q.w524 && s->middle_hbar_first > q.h3 &&
            s->middle_hbar_last < q.h2 + q.h6 && Rp.n() > 1 && std::abs(Rp.row(1)) < s->middle_hbar_first &&
            std::abs(Rp.row(Rp.n())) > s->middle_hbar_last)
            return 0;
        return accept(s, kG, 8, {kC, kc});
    }
    if (!(height(r0) > q.h4 && r0.first_row <= q.h2 + q.h6 && within(re[3], re[4], q.w6)))
        return 0;
    return accept(s, kG, 8, {kC, kc});
}

// Reads G when the image is split into separate parts. Both parts must end on the same row, and
// the one listed first in order must start just below the middle, where it can act as the upright
// at the lower right.
int gTwoParts(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &r0 = reg(s->right_bays, 0), &k = s->kern_regions[0];
    const FRE_BLACK_PARTS* bp = s->black_parts;
    if (!(count(s->right_bays) == 1 && r0.kind == 4 && r0.last_row <= q.h6 && k.kind == 2 && s->left_stroke == 4))
        return 0;
    // The entries of order are used as indices into parts, so values of FRE_MAX_PARTS or more must
    // be refused before the references are formed.
    if (bp->order[0] >= FRE_MAX_PARTS || bp->order[1] >= FRE_MAX_PARTS)
        return 0;
    const FRE_BLACK_PART &small = bp->parts[bp->order[0]], &second = bp->parts[bp->order[1]];
    const int rowB = bp->parts[0].bottom_row;
    // Exactly three runs on the bottom row with a narrow first gap show two pieces of black
    // standing close together.
    if (!(small.bottom_row == second.bottom_row && n(s, rowB) == 3 && l1(s, rowB) < q.w12))
        return 0;
    const int t = small.top_row;
    if (!(q.h2 <= t && t < q.h2 + q.h12))
        return 0;
    const int u = lastBlack(s, r0.last_row - 1);
    // The span from the small part's top column to the right edge must be at least 1.5 times the
    // black measured near the upper bay: with 6 there, at least 9 columns are needed.
    if (!(static_cast<double>(Rb(s, t) - small.top_col) >= kSpurRatio * static_cast<double>(u)))
        return 0;
    return accept(s, kG, 1);
}

// ---- J ----

int jFallback(FRE_CHAR_STATE* s, int M, int a, int b)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION_LIST* Lb = s->left_bays;
    const FRE_REGION &lbz = lastReg(Lb), &lb0 = reg(Lb, 0);
    const Jumps LJ{s->left_jumps}, RJ{s->right_jumps};
    const int R1 = re[1], R2 = re[2], R3 = re[3], R4 = re[4], L2 = le[2];
    const int h = q.h, w = q.w;
    if (!strokes(s, -2, 2) && !(R1 > R2 && R1 > R3))
        return 0;
    // M may differ more from the left edge at the top of the band than at the bottom, so a stroke
    // that drifts at the top still passes.
    if (!(E(s, h - q.h12) >= s->bottom_right_col && within(M, L(s, a), q.w3) && within(M, L(s, b), q.w12) &&
          !strokes(s, -1, 1)))
        return 0;
    // True when the lower left shows a hook, either as a bay of kind 8 or as a large jump. The
    // jump row is compared with its sign, so only a positive one counts.
    const bool bracket = (count(Lb) > 0 && lbz.kind == 8 && lbz.first_row >= q.h2) ||
                         (LJ.n() > 0 && LJ.row(LJ.n()) >= q.h2 && LJ.size(LJ.n()) >= q.w4);
    if (!bracket) {
        if (LJ.n() == 1) {
            if (!(std::abs(LJ.row(1)) < q.h724 && LJ.size(1) < w / 2 && le[3] - s->bottom_left_col >= 3))
                return 0;
            if (RJ.n() == 0)
                return accept(s, kJ, 8, {k7});
            if (std::abs(RJ.row(1)) < q.h3 && (R2 - L2) > 2 * (R4 - le[4]))
                return accept(s, kJ, 8, {kT});
            return 0;
        }
        if (LJ.n() == 0) {
            const int qd = le[3] - s->bottom_left_col;
            if (!(s->top_left_col < q.w3 + q.w8 ? qd >= 4 : qd > q.w3))
                return 0;
            // R2 cancels out of the first comparison, which really asks whether re[0] exceeds R4
            // by more than q.w6. The last comparison asks for an even bend: the steps R1 to R2 and
            // R2 to R3 must be of similar size.
            if (!(R2 - R4 > q.w6 + (R2 - re[0]) && Rb(s, q.h2) - Rb(s, q.h12) <= q.w12 &&
                  std::abs(std::abs(R1 - R2) - std::abs(R2 - R3)) < q.w4))
                return 0;
            return accept(s, kJ, 8, {kParen});
        }
        return 0;
    }
    // Two left jumps, one near each end and nearly equal, suggest a bracket. Sizes 5 and 8 count
    // only in a large narrow image: width 11 needs a height of at least 34.
    if (LJ.n() == 2 && std::abs(LJ.row(1)) < q.h4 && LJ.row(2) > q.h2 + q.h4) {
        const int d = std::abs(LJ.size(1) - LJ.size(2));
        if (d <= 2 || (d == 3 && w > kNarrowBracket && h > 3 * w))
            return accept(s, kJ, 8, {kBracket});
    }
    if (count(Lb) == 1 && lb0.kind == 8 && le[1] - lb0.last_end > 3 && s->right_stroke == -4)
        return 0;
    return accept(s, kJ, 32);
}

// Reads J as a single stroke without loops or deep bays. General limits reject first; the image
// then moves through the lettered steps below, where the left jumps and the right profile decide
// between J alone, J with similar codes, and jFallback.
int jStroke(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION_LIST* Lb = s->left_bays;
    const FRE_REGION &lb0 = reg(Lb, 0), &lbz = lastReg(Lb), &rb = reg(s->right_bays, 0),
                     &rbz = lastReg(s->right_bays);
    const Profile Lp{s->left_profile};
    const Jumps LJ{s->left_jumps}, RJ{s->right_jumps};
    const int h = q.h, w = q.w;
    if (!(onePartClean(s) && count(s->loops) == 0 && count(Lb) <= 2 && count(s->right_bays) <= 1 &&
          rb.last_row < q.h724 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0))
        return 0;
    // The band a to b should contain only the plain stem. It is trimmed past the left bays and
    // then past the first and last left profile steps, because serif or hook rows would distort M.
    int a = q.h4, b = q.h2 + q.h6;
    if (count(Lb) > 0 && lb0.kind == 6 && lb0.last_row >= a)
        a = lb0.last_row + 1;
    if (count(Lb) > 0 && lbz.kind == 8 && lbz.first_row <= b)
        b = lbz.first_row - 1;
    if (Lp.n() > 0) {
        if (std::abs(Lp.row(1)) >= a)
            a = std::abs(Lp.row(1)) + 1;
        if (std::abs(Lp.row(Lp.n())) <= b)
            b = std::abs(Lp.row(Lp.n())) - 1;
    }
    // Trimming can cross the limits. With a = 12 and b = 9 both become 9, leaving a one-row band
    // instead of an inverted one.
    if (b < a)
        a = b;
    int16_t M = -1, mRow = -1;
    FRE_h_min_w(s, &M, &mRow, a, b, 0);
    if (!(s->wing_row == 0 && s->wing_row2 == 0 && s->has_waist == 0))
        return 0;
    if (!(RJ.n() <= 2 && std::abs(RJ.row(1)) < q.h3))
        return 0;
    if (RJ.size(1) > q.w724 &&
        !(s->top_foot_left >= 2 && RJ.size(1) <= q.w3 + q.w12 && RJ.size(1) - s->top_foot_left <= 3))
        return 0;
    // The upper part must reach into the right half. Tall images may show this one row later,
    // since their first rows can still be faint or rounded.
    if (!(E(s, 1) > w / 2 || (h >= kTallJ && E(s, 2) > w / 2)))
        return 0;
    const int R1 = re[1], R2 = re[2], R3 = re[3], R4 = re[4], L1 = le[1], L2 = le[2];
    if (!(s->foot_right == 0 && R1 - L1 < 2 * (R2 - L2) && R2 - L2 < h / 2 && w / 2 <= h - q.h12))
        return 0;
    // Only a negative last left jump matters here. It rejects when it lies between q.h2 + q.h12
    // and q.h2 + q.h4, or higher if it is also below a right bay; from q.h2 + q.h4 down it is
    // accepted as part of the hook.
    if (LJ.n() > 0 && LJ.row(LJ.n()) < 0) {
        const int j = std::abs(LJ.row(LJ.n()));
        if (j > q.h2 + q.h12) {
            if (j < q.h2 + q.h4)
                return 0;
        } else if (count(s->right_bays) > 0 && j > rbz.last_row && j < q.h2 + q.h4)
            return 0;
    }
    if (h < kSmallJH && w < kSmallJW && LJ.n() > 0 && LJ.row(1) < 0 && std::abs(LJ.row(1)) >= h / 2 &&
        s->right_stroke == -5)
        return 0;
    // A stroke that is neither near vertical by its class nor straight by its profiles skips the
    // detailed steps.
    if (!strokes(s, -1, 1) && !(within(L1, L2, 1) && within(R1, R2, 1) && within(R2, R3, 2)))
        return jFallback(s, M, a, b);
    // Decides strokes without left jumps; any left jump sends the image straight to jFallback.
    auto stepEleven = [&]() -> int {
        if (LJ.n() > 0)
            return jFallback(s, M, a, b);
        const int dbr = s->diff_sum_bottom_right;
        // A steeper lower right corner needs less of a hook. With dbr = -1 an offset of 3 goes to
        // jFallback, while with dbr = -4 the same offset continues.
        if (dbr > 0 || (dbr > -3 ? L2 - s->bottom_left_col < 4 : L2 - s->bottom_left_col <= 1))
            return jFallback(s, M, a, b);
        if (Rb(s, q.h2) - Rb(s, q.h12) <= q.w12) {
            if (std::abs(std::abs(R1 - R2) - std::abs(R2 - R3)) < q.w4 && R2 - re[0] > 1 && R2 - R4 > 1)
                return accept(s, kJ, 8, {kParen});
            if (L2 - le[0] > 1 && re[0] - R2 > 1 && s->diff_sum_bottom_left < -2 && dbr < 0)
                return accept(s, kJ, 32);
        }
        return jFallback(s, M, a, b);
    };
    // Must be called only when there is at least one left jump, since it reads the last one; both
    // callers check this first. Its final call to stepEleven therefore always ends in jFallback.
    auto stepFive = [&]() -> int {
        const int j = LJ.row(LJ.n()), z = LJ.size(LJ.n());
        if (std::abs(j) >= q.h4 || z > q.w3 || L2 - s->bottom_left_col < q.w6)
            return jFallback(s, M, a, b);
        if (RJ.n() == 0)
            return s->diff_sum_top_right <= 1 ? accept(s, kJ, 8, {k1, kl, kI}) : jFallback(s, M, a, b);
        // Tests whether the lower stroke is centred left of q.w2. With le[4] = 8 and R4 = 13 the
        // integer centre is 10.
        if (std::abs(RJ.row(1)) < q.h4 && le[4] + (R4 - le[4]) / 2 < q.w2)
            return accept(s, kJ, 8, {kT});
        return stepEleven();
    };
    auto stepFour = [&]() -> int { return LJ.n() == 0 ? stepEleven() : stepFive(); };
    if (!(R3 >= R4 && within(M, L(s, a), q.w8) && within(M, L(s, b), q.w8)))
        return stepEleven();
    // 10.1
    if ((s->diff_sum_top_right >= q.w3 && s->top_foot_right < 2) || R2 - R4 < R2 - re[0] ||
        (R2 - R4 == R2 - re[0] && le[0] < q.w3 + q.w12))
        return stepFour();
    // 10.2
    if (!(count(Lb) > 0 && lbz.kind == 8 && lbz.first_row >= q.h2)) {
        if (LJ.n() == 0)
            return stepEleven();
        const int j = LJ.row(LJ.n()), z = LJ.size(LJ.n());
        if (j < 1 || j < q.h2 || (z < q.w4 && s->diff_sum_bottom_left > -q.w4))
            return stepFive();
    }
    // 10.3 the top bar
    if (s->top_left_col < q.w2 && (s->top_hbar == 0 || s->top_hbar_width <= q.w2))
        return stepFour();
    if (count(Lb) == 1 && lb0.kind == 8 && L(s, lb0.first_row) - L(s, h - 1) > 3)
        return 0;
    if (std::abs(std::abs(R1 - R2) - std::abs(R2 - R3)) < q.w4) {
        const int dtl = s->diff_sum_top_left, dbl = s->diff_sum_bottom_left;
        // Looks for matching ends on the left: corner sums of opposite sign such as 4 and -5, or
        // two feet that differ by at most one.
        const bool even = (dtl > 0 && dbl < 0 && within(std::abs(dtl), std::abs(dbl), 1)) ||
                          (s->top_foot_left >= 1 && s->foot_left >= 1 && within(s->top_foot_left, s->foot_left, 1));
        if (even && within(re[0], R4, 2) && within(le[0], le[4], 2))
            return accept(s, kJ, 8, {kBracket});
        // The order of these tests matters, because the last ones accept whatever remains: bracket
        // and 3 are considered before plain J, and only then does a right edge falling back by
        // more than 5 columns pass the parenthesis along.
        if (le[3] - L2 > 1 && R3 > R2)
            return accept(s, kJ, 8, {k3});
        if (s->right_stroke != -5 && (R2 - re[0] <= 1 || R2 - R4 < 2))
            return accept(s, kJ, 32);
        if (re[0] - R4 > kParenCurve)
            return accept(s, kJ, 8, {kParen});
        return accept(s, kJ, 32);
    }
    return stepFour();
}

} // namespace

extern "C" {

// bigHook is tested before the key, so such an image is refused whatever its shape. A key leads to
// one verifier only; if that rejects, no other is tried.
int FRE_latin_capital_H(FRE_CHAR_STATE* s)
{
    if (bigHook(s))
        return 0;
    switch (s->shape_key) {
    case 1114: return hTwoLoops(s);
    case 1131:
    case 1231:
    case 1631:
    case 2131:
    case 6131:
    case 6631: return hSlitOverLoop(s);
    case 1113:
    case 1213:
    case 1313:
    case 1513:
    case 1613:
    case 2113: return hLoopAndNotch(s);
    case 1106:
    case 1306:
    case 1506:
    case 1606:
    case 6106: return hTwoBays(s);
    default: return 0;
    }
}

// Unlisted keys give 0 without any measurement being made.
int FRE_latin_capital_F(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 1611: return fUpperLoop(s);
    case 1600:
    case 1700:
    case 1800:
    case 1900: return fArms(s);
    default: return 0;
    }
}

int FRE_latin_capital_G(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case -1:
    case 1700:
    case 2600:
    case 2700: break;
    default: return 0;
    }
    // The part count is checked here because gOnePart does not test it itself. A nonzero first
    // blank band rejects for both readings.
    if (s->black_parts->count > 2 || s->blank_bands[0] != 0)
        return 0;
    return s->black_parts->count == 1 ? gOnePart(s) : gTwoParts(s);
}

// All listed keys share one verifier, so differences between these shapes are settled inside
// jStroke and not by the key.
int FRE_latin_capital_J(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 1100:
    case 1300:
    case 3100:
    case 3300:
    case 6100:
    case 6300:
    case 6600:
    case 7100:
    case 7600: return jStroke(s);
    default: return 0;
    }
}

} // extern "C"
