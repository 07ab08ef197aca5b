// Verifier of the small letter e, by the shape it arrives in: a closed eye
// with an opening to the right below it, an eye broken open at the top, two
// loops, no loop at all, and two black parts.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// Decides whether a character shape can be a small e. FRE_latin_small_E picks one verifier from
// the shape key, and that verifier runs numbered tests over the ready-measured features in
// FRE_CHAR_STATE: loops, bays, edge profiles, jumps, bars and strokes. A failed test usually
// returns 0 at once; a surviving shape ends in accept with a flag and, where the evidence also
// fits other characters, their codes. Limits come from the height and width ladders, so they scale
// with the shape, though a few are plain column or row counts. The features must be filled in
// before the call, because nothing here measures them from scratch except a few helper scans.
constexpr uint16_t ke = 101, k8 = 56, ks = 115, kAt = 64, kp = 112, kP = 80, ka = 97, kc = 99;

int accept1(FRE_CHAR_STATE* s) { return accept(s, ke, 1); }
int accept32(FRE_CHAR_STATE* s) { return accept(s, ke, 32); }
int eightS(FRE_CHAR_STATE* s) { return accept(s, ke, 8, {k8, ks}); }
// The rivals are p and P in both uses; the flag varies with the caller, 8 from the open-top route
// and 9 from the closed-eye route.
int pP(FRE_CHAR_STATE* s, uint16_t flag) { return accept(s, ke, flag, {kp, kP}); }

// Widest black extent over the upper bar's rows, 0 without the bar.
int upperBarWidth(const FRE_CHAR_STATE* s)
{
    // The 0 for a missing bar lets callers compare the width directly: it fails a minimum such as
    // wl[19] whenever that step is above 0, and it cannot equal the shape's width in
    // smallETwoLoops.
    return s->upper_hbar ? band(s, s->upper_hbar_first, s->upper_hbar_last).widest : 0;
}

// Average right margin over the rows from 3h/4 down.
int lowRightMargin(const FRE_CHAR_STATE* s)
{
    int16_t average = 0, widest = 0;
    // The call fills two outputs but the average alone is returned, so one ragged row near the
    // foot shifts the result little. The row range includes the last row, hence height - 1.
    FRE_left_right_w(s, &average, &widest, s->height_ladder[17], s->height - 1, 0);
    return average;
}

bool looseLists(const FRE_CHAR_STATE* s)
{
    // One shallow bay at each end is tolerated, a deep one is not. The routes where a deep top bay
    // stands in for the eye cannot use this test and spell out their own counts.
    return s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count <= 1 &&
           s->shallow_bottom_bays->count <= 1;
}

// A left edge bulging at the top and bottom against its middle.
bool roundLeft(const FRE_CHAR_STATE* s, const Profile& lp)
{
    // Margins are columns, so a smaller value lies further left. Tops and bottoms of 6 around a
    // middle of 4 pass the second test (2 and 2, both above 1). A top of 5 over 1 and 1 passes the
    // third (4 > 3, 0 >= 0), while a top of 4 over 1 and 1 fails both and needs left_stroke 4.
    const int L0 = lp.top(), L2 = lp.mid(), L4 = lp.bot();
    return s->left_stroke == 4 || (L0 - L2 > 1 && L4 - L2 > 1) || (L0 - L2 > 3 && L4 - L2 >= 0);
}

// Takes two loops lying one above the other, divided near the middle by a wide upper or middle
// bar. The same build fits an 8, so the later steps look for a waist or a hook that speaks against
// e, and even success goes through eightS with 8 and s as rivals.
int smallEStacked(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps rj{s->right_jumps};
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    // 1.
    if (!(onePartClean(s) && s->loops->count == 2 && looseLists(s) && s->has_waist == 0 && s->waist_row == 0 &&
          s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0))
        return 0;
    // 2.
    if (l0.last_row > hl[11] || l1.first_row < hl[9] || l0.last_row >= l1.first_row)
        return 0;
    // 3.
    if (upperBarWidth(s) < wl[21] &&
        !(s->middle_hbar && s->middle_hbar_width >= wl[21] && s->middle_hbar_first >= l0.last_row &&
          s->middle_hbar_last <= l1.first_row))
        return 0;
    // 4.
    if (!strokes(s, -5, 4) &&
        (s->diff_sum_top_left >= -1 || s->diff_sum_bottom_left < 2 || s->diff_sum_top_right < 2 ||
         s->diff_sum_bottom_right > 0 || std::abs(lp.q1() - lp.q3()) > 1 || std::abs(rp.q1() - rp.q3()) > 1))
        return 0;
    // 5.
    if (std::abs(l0.wide_len - l1.wide_len) >= wl[10] && rj.n() > 0)
        return 0;
    // 6.
    int16_t A = -1, rowA = -1;
    // Step 7 uses A, so this scan has to come before it. rowA is there because the call writes it.
    // The range starts one row above the end of the upper loop and runs to the start of the lower
    // one.
    FRE_h_max_w(s, &A, &rowA, l0.last_row - 1, l1.first_row, 0);
    // The row midway between the loops. If the left edge lies further left both at the upper
    // loop's middle and at the lower loop's start, the shape is pinched there and is refused: with
    // loops ending at 9 and starting at 14, cw is 11, and left edges of 1, 3 and 1 fail. The cw <
    // h test must stay first, since it guards the row read.
    const int cw = (l0.last_row + l1.first_row) / 2;
    if (cw < h && G.L(l0.mid_row) < G.L(cw) && G.L(l1.first_row) < G.L(cw))
        return 0;
    // 7.
    const int t = l0.last_row;
    if (G.n(t) == 3) {
        // The wl[5] > 2 part keeps this off narrow shapes, where a difference of one or two
        // columns would already reach the limit.
        if ((G.L(t) - l0.last_start) + (G.start(t, 2) - l0.last_end) >= wl[5] && wl[5] > 2 && l0.last_end > wl[11])
            return 0;
        if ((A - G.start(t, 1)) + (G.start(l1.mid_row, 1) - G.L(l1.mid_row)) >= wl[3])
            return 0;
    }
    // 8.
    int16_t B = -1, rb = -1;
    FRE_h_max_w(s, &B, &rb, l0.last_row, l1.first_row, 1);
    // A lower loop whose height() is 0 skips both the hook test and the thickness test. In the
    // latter, a B found exactly on l1.first_row does not count, because the upper bound is strict.
    if (height(l1) > 0) {
        if (FRE_sa_hook_detect(s, 4) != 0)
            return 0;
        if (B > 1 && l0.last_row <= rb && rb < l1.first_row)
            return 0;
    }
    return eightS(s);
}

// Differs from smallEStacked in where the second loop begins, here at hl[9] or above instead of at
// hl[9] or below, and in needing one right bay of kind 2 that starts under the first loop. The
// count test stands before the reads of rb0, so keep that order in the chain. The rival is the at
// sign.
int smallELoopsRightBay(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &rb0 = reg(s->right_bays, 0);
    const bool ok = onePartClean(s) && s->loops->count == 2 && looseLists(s) && s->upper_hbar &&
                    upperBarWidth(s) >= wl[19] && s->has_waist == 0 && s->waist_row == 0 && s->top_foot_left == 0 &&
                    s->top_foot_right == 0 && s->foot_left == 0 && l0.last_row <= hl[11] && l1.first_row <= hl[9] &&
                    s->right_bays->count == 1 && rb0.kind == 2 && rb0.open_end > wl[15] && rb0.first_row > l0.last_row;
    return ok ? accept(s, ke, 8, {kAt}) : 0;
}

// With no side bays at all, the opening below the closed eye has to show in the right jumps: a
// negative one under the loop, then a positive one past hl[15]. The sign gives the direction and
// the magnitude the row, so a loop ending at 8 with a first jump of -10 passes, as 10 > 8. The
// foot must also reach back to within one column of the loop's right side.
int smallEOpenEye(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION& lo = reg(s->loops, 0);
    const bool ok = onePartClean(s) && s->loops->count == 1 && looseLists(s) && s->left_bays->count == 0 &&
                    s->right_bays->count == 0 && lj.n() == 0 && rj.n() == 2 && s->top_foot_left == 0 &&
                    s->foot_left == 0 && lo.last_row < hl[11] && lo.mid_left <= wl[7] && lo.mid_right >= wl[13] &&
                    rj.row(1) < 0 && std::abs(rj.row(1)) > lo.last_row && rj.row(2) > hl[15] &&
                    rj.size(1) > wl[13] && rj.size(2) >= wl[5] && s->bottom_right_col >= lo.mid_right - 1;
    return ok ? accept1(s) : 0;
}

// The deep top bay takes the place of the loop: its last row serves as the bottom of the eye, and
// its middle must straddle wl[11]. The right side then decides, by bays first, then by one, no or
// two profile steps.
int smallETopOpen(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile rp{s->right_profile};
    const Jumps rj{s->right_jumps};
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION& dt = reg(s->deep_top_bays, 0);
    auto rm = [&](int r) { return G.E(r) - 1; };
    // 1.
    if (!(onePartClean(s) && s->loops->count == 0 && s->deep_top_bays->count == 1 &&
          s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count <= 1 && s->shallow_bottom_bays->count <= 1 &&
          s->left_bays->count == 0 && s->top_foot_left == 0))
        return 0;
    // 2.
    if (s->top_foot_right != 0 && rm(s->right_profile[5]) > rm(dt.last_row / 3))
        return 0;
    if (s->foot_left != 0 || s->left_stroke == 5)
        return 0;
    // 3.
    if (dt.last_row >= hl[13] || dt.mid_left > wl[11] || dt.mid_right <= wl[11])
        return 0;
    // Counts the columns strictly between the ends of the break, so ends 10 and 13 give 2. With
    // wl[3] = 2 and wl[1] = 1 that still passes, because equality is forgiven on narrow shapes;
    // with wl[1] = 2 the same break is refused.
    const int o = dt.open_end - dt.open_start - 1;
    if (o >= wl[3] && (wl[1] > 1 || o > wl[3]))
        return 0;
    // 4.
    if (RB->count > 2)
        return 0;
    if (RB->count >= 1) {
        const FRE_REGION& z = lastReg(RB);
        if (!(z.kind == 2 && z.first_row > dt.last_row))
            return 0;
        // Once the last bay has the right kind and starts below the eye, the shape is no longer
        // refused. It is either a firm e or, lacking reach to the right or the bottom-left slope,
        // an e with p and P as rivals.
        if (z.first_end > wl[11] && s->diff_sum_bottom_left >= wl[2])
            return accept32(s);
        return pP(s, 8);
    }
    // 5.
    if (rp.n() == 1) {
        // The sign of the one step splits the cases. A large positive step below hl[13] gives e
        // outright. A negative one is kept with p and P as rivals, provided the top left slopes
        // enough and the low right margin averages under wl[11].
        const int p = rp.row(1);
        if (p > hl[13] && rp.size(1) > wl[9])
            return accept32(s);
        if (p < 0 && s->diff_sum_top_left < -wl[2] && lowRightMargin(s) < wl[11])
            return pP(s, 8);
        return 0;
    }
    // 6.
    if (rp.n() == 0) {
        // Without profile steps the jumps must supply the evidence: negative at or below the bay's
        // end, then positive past hl[13], with the edge one row after the second jump standing
        // well out from the lower profile.
        if (!(rj.n() == 2 && rj.row(1) < 0 && rj.row(2) > hl[13] && std::abs(rj.row(1)) >= dt.last_row &&
              s->left_stroke == 2 && rm(rj.row(2) + 1) - rp.q3() > wl[5]))
            return 0;
        // The shape must widen from the bay's first row to its middle row: extents of 5 and 9
        // pass, equal extents return 0.
        return rm(dt.first_row) - G.L(dt.first_row) < rm(dt.mid_row) - G.L(dt.mid_row) ? accept32(s) : 0;
    }
    // 7.
    if (rp.n() != 2 || !(rp.row(1) < 0 && rp.row(2) > hl[13] && std::abs(rp.row(1)) > dt.last_row))
        return 0;
    return accept32(s);
}

// Also handles two loops divided near the middle, but here the right margin is the main evidence.
// A wide upper bar leads to steps 3 and 4, a wide middle bar without an upper one to step 5.
int smallETwoLoops(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile rp{s->right_profile};
    const Jumps rj{s->right_jumps};
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    auto rm = [&](int r) { return G.E(r) - 1; };
    const int R0 = rp.top(), R2 = rp.mid(), R4 = rp.bot();
    // 1.
    if (!(onePartClean(s) && s->loops->count == 2 && looseLists(s) && s->has_waist == 0 && s->waist_row == 0 &&
          s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 && l0.last_row <= hl[11] &&
          l1.first_row >= hl[9] && l1.first_row > l0.last_row))
        return 0;
    // 2.
    const int M = upperBarWidth(s);
    // Refuses a middle that stands out beyond the eye by more than the eye's own width: margins of
    // 20 and 12 with a loop 6 wide give 8 > 6.
    if (R2 - rm(l0.mid_row) > l0.wide_len)
        return 0;
    // True when the right margin is furthest out in the middle. With wl[2] = 2 and wl[3] = 3,
    // margins of 12, 15 and 11 qualify: 15 - 11 >= 3 and 12 - 15 <= -2.
    const bool bulging = R2 - R4 >= wl[3] && R0 - R2 <= -wl[2];
    // 3.
    if (M >= wl[19]) {
        if (strokes(s, -5, 4)) {
            if (std::abs(l0.wide_len - l1.wide_len) >= wl[10] && rj.n() > 0)
                return 0;
            return eightS(s);
        }
        // A wide bar with neither the stroke pair nor the bulge falls on to step 4, which can
        // still accept it with a as rival. Failing that, the upper_hbar test refuses it.
        if (bulging) {
            const int cw = (l0.last_row + l1.first_row) / 2;
            if (s->left_stroke == 4 && height(l1) - height(l0) > hl[5] && cw < h && rm(l0.mid_row) > rm(cw) &&
                rm(l1.mid_row) != rm(cw))
                return 0;
            return eightS(s);
        }
    }
    // 4.
    if (w == M && h - M < hl[3])
        return accept(s, ke, 8, {ka});
    // 5.
    if (s->upper_hbar)
        return 0;
    // The middle bar may overlap the lower loop's first row by one, a slack smallEStacked does not
    // give. The bulge is required here, as no stroke pair replaces it.
    if (!(s->middle_hbar && s->middle_hbar_width >= wl[19] && s->middle_hbar_first >= l0.last_row &&
          s->middle_hbar_last <= l1.first_row + 1 && bulging))
        return 0;
    return eightS(s);
}

// The eye of a shape in two parts is either a closed loop or a deep top bay; the first kern region
// has to begin beneath it. Two or more loops match neither branch, so ok stays false.
int smallEEyeTwoParts(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Profile rp{s->right_profile};
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &dt = reg(s->deep_top_bays, 0), &rb0 = reg(RB, 0);
    const FRE_REGION& kr = s->kern_regions[0];
    const bool rightOk = RB->count == 0 || (RB->count == 1 && rb0.kind == 2 && rb0.first_end > wl[11]);
    // t is the last row of whichever eye was found. With t = 7 and hl[11] = 12, steps at -8 and 14
    // pass if the second is also larger than wl[9].
    auto stepsBelow = [&](int t) {
        return rp.n() == 2 && rp.row(1) < 0 && std::abs(rp.row(1)) >= t && rp.row(2) >= hl[11] && rp.size(2) > wl[9];
    };
    bool ok = false;
    if (s->loops->count == 1)
        ok = looseLists(s) && kr.kind == 2 && rightOk && kr.first_row > lo.last_row && stepsBelow(lo.last_row);
    else if (s->loops->count == 0)
        ok = s->deep_top_bays->count == 1 && dt.last_row < hl[12] && dt.open_end - dt.open_start < wl[3] &&
             s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count <= 1 &&
             s->shallow_bottom_bays->count <= 1 && kr.kind == 2 && rightOk && kr.first_row > dt.last_row &&
             stepsBelow(dt.last_row);
    if (!ok)
        return 0;
    // the parts by area, whatever their storage order
    const FRE_BLACK_PARTS* bp = s->black_parts;
    // The absolute difference makes the test the same whichever part comes first; it asks that
    // both parts end at nearby columns.
    return std::abs(partByArea(bp, 0).bottom_col - partByArea(bp, 1).bottom_col) < wl[14] ? accept1(s) : 0;
}

// Two parts without a blank band leave for smallEEyeTwoParts at once, since the tests here insist
// on one part. For one part, the way divides on right bays: without them the profile steps decide,
// with them the last bay does.
int smallEEye(FRE_CHAR_STATE* s)
{
    if (s->black_parts->count == 2 && s->blank_bands[0] == 0)
        return smallEEyeTwoParts(s);
    const int h = s->height;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &rb0 = reg(RB, 0);
    auto lm = [&](int r) { return G.L(r); };
    auto rm = [&](int r) { return G.E(r) - 1; };
    const int L2 = lp.mid(), L4 = lp.bot(), R0 = rp.top(), R1 = rp.q1(), R2 = rp.mid(), R4 = rp.bot();
    // 4.
    if (!(onePartClean(s) && s->loops->count == 1 && looseLists(s) && s->left_bays->count <= 1 &&
          s->left_stroke != 5 && s->top_foot_left == 0 && lo.last_row < hl[15]))
        return 0;
    // 5.
    if (s->wing_row2 == 0 && s->single_wing_row_a != 0 && s->wing_lim_a > 0)
        return 0;
    if (s->wing_row2 != 0 && s->single_wing_row_a != 0 && (s->single_wing_row_b != 0 || s->wing_lim_a > 0))
        return 0;
    // 6.
    if (G.n(lo.mid_row) - 1 >= 4 || (s->left_stroke == 1 && s->foot_left > 0) ||
        R2 - rm(lo.mid_row) > lo.wide_len)
        return 0;
    // 7.
    if (lp.n() > 0 && lp.row(lp.n()) < 0) {
        // Compares the last left step with the last right one. A left step at 18 against a right
        // one at 15 in a shape 24 high is refused, as it is lower and still 6 rows from the foot.
        const int u = std::abs(lp.row(lp.n()));
        if (u > std::abs(rp.row(rp.n())) && h - u > 3)
            return 0;
    }
    // Shared ending for the branch without right bays, called from several points of steps 8 and
    // 10. Step 11 looks for an opening between two right steps; step 12 falls back on the curve of
    // the left side.
    auto closing = [&]() -> int {
        // 11.
        if (rp.n() == 2 && rp.row(1) < 0 && std::abs(rp.row(1)) > lo.last_row && rp.row(2) >= hl[11] &&
            rp.size(2) > wl[9] && !(lo.mid_row < hl[11] && lp.n() != 0)) {
            // A positive jump between the eye's bottom and the first step contradicts the opening:
            // with the eye ending at 8 and the step at 13, a jump at +10 returns 0. Both bounds
            // are strict.
            for (int k = 1; k <= rj.n(); ++k)
                if (rj.row(k) > 0 && lo.last_row < rj.row(k) && rj.row(k) < std::abs(rp.row(1)))
                    return 0;
            return accept32(s);
        }
        // 12.
        if (!(s->left_stroke == 4 && s->diff_sum_top_left < -wl[2] && s->diff_sum_bottom_left > wl[2]))
            return 0;
        // The refusal covers one single step strictly between hl[3] and hl[11]. With limits 4 and
        // 12, a step at 7 returns 0, while -7, 12 or a different number of steps is accepted.
        const int p = rp.row(1);
        return rp.n() != 1 || p < 1 || p <= hl[3] || p >= hl[11] ? accept32(s) : 0;
    };
    if (RB->count == 0) {
        // 8.
        if (rp.n() != 1)
            return closing();
        const int p = rp.row(1), sz = rp.size(1);
        if (p > lo.last_row && sz > wl[9])
            return accept32(s);
        // The foot ends left of the eye's centre. A large negative step between the eye's end and
        // hl[12] then gives e with p and P; otherwise closing() decides.
        if (R4 < lo.gravity_col && s->diff_sum_bottom_left >= 3) {
            if (p >= 0 || std::abs(p) < lo.last_row || std::abs(p) >= hl[12] || sz <= wl[9])
                return closing();
            return pP(s, 9);
        }
        // 10.
        if (p >= 0 || std::abs(p) < lo.last_row)
            return closing();
        if (std::abs(p) < hl[15] && R4 >= lo.gravity_col) {
            if (roundLeft(s, lp))
                return accept32(s);
            // Second chance for a left side that roundLeft rejects. Over the eye's rows the left
            // edge must move left by at least 4 columns, and the right edge must lie at least 3
            // further out at the eye's middle than at its end.
            if (lm(lo.first_row) - lm(lo.last_row) > 3 && rm(lo.first_row) <= rm(lo.mid_row) &&
                rm(lo.mid_row) - rm(lo.last_row) > 2 && L4 - L2 >= 0)
                return accept32(s);
        }
        return closing();
    }
    // 9.
    if (lo.last_row >= rb0.first_row)
        return 0;
    const FRE_REGION& z = lastReg(RB);
    if (z.kind == 2 && (z.first_end > wl[11] || z.open_end > wl[11])) {
        if (s->top_hbar && s->bottom_hbar && s->top_hbar_width > wl[19] && s->bottom_hbar_width > wl[19] &&
            RB->count == 2 && rb0.kind == 4 && R1 <= R0 && R4 - rm(rb0.first_row - 1) > wl[1])
            return 0;
        // If the right edge just below the eye has drawn in by no more than wl[1], the bay alone
        // is enough: 18 against 17 with wl[1] = 1 passes. A deeper cut needs the left-side proof
        // that follows.
        if (rm(lo.mid_row) <= rm(lo.last_row + 1) + wl[1])
            return accept32(s);
        if (RB->count != 1 || rp.n() > 2 || lj.n() != 0)
            return 0;
        if (roundLeft(s, lp))
            return accept32(s);
        // The reverse of the conditions used without right bays (more than 3, more than 2), so a
        // change to one belongs in the other.
        if (lm(lo.first_row) - lm(lo.last_row) < 4 || rm(lo.first_row) > rm(lo.mid_row) ||
            rm(lo.mid_row) - rm(lo.last_row) <= 2)
            return 0;
        return L4 - L2 >= 0 ? accept32(s) : 0;
    }
    if (!(lowRightMargin(s) < wl[11]))
        return 0;
    // With a negative first row and a positive second, the sum is the distance between the steps:
    // -8 and 17 give 9 rows. A long gap under a tiny eye is refused.
    if (rp.n() == 2 && rp.row(1) < 0 && rp.row(2) > 0 && rp.row(1) + rp.row(2) > hl[7] && height(lo) < hl[1] &&
        lo.wide_len < wl[3])
        return 0;
    if (lo.mid_right <= wl[9] && lo.mid_left < wl[5])
        return 0;
    if (rp.n() > 3 || (height(lo) > 4 * lo.wide_len && R4 < lo.gravity_col))
        return 0;
    return accept(s, ke, 8, {kp});
}

// There is no eye to measure, so the proof rests on sloping upper corners and on the right bays,
// plus a last right step that is positive and large. An empty right-bay list therefore ends in 0.
int smallENoLoop(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps rj{s->right_jumps};
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION& rb0 = reg(RB, 0);
    // 1.
    if (!(onePartClean(s) && s->loops->count == 0 && s->deep_top_bays->count == 0 &&
          s->deep_bottom_bays->count == 0 && s->shallow_bottom_bays->count <= 1 && s->left_bays->count == 0 &&
          s->left_stroke != 5 && lp.n() == 0 && s->top_foot_left == 0 && s->top_foot_right == 0 &&
          s->foot_left == 0))
        return 0;
    // 2.
    if ((s->wing_row2 != 0 && s->wing_row2 < hl[7]) || (s->single_wing_row_a != 0 && s->single_wing_row_a < hl[9]))
        return 0;
    if (s->diff_sum_top_left > -wl[2] || s->diff_sum_top_right < wl[2])
        return 0;
    // Refuses just a short foot: 0 passes, and so does a foot of wl[9] or more.
    if (s->foot_right > 0 && s->foot_right < wl[9])
        return 0;
    // 3.
    if (!s->top_hbar && s->bottom_hbar && s->bottom_hbar_width > wl[17] && s->left_stroke != 4 &&
        !(rb0.kind == 4 && height(rb0) > 5))
        return 0;
    // 4.
    if (rj.n() > 0 && rj.row(1) > 0 && hl[3] <= rj.row(1) && rj.row(1) < hl[7] &&
        FRE_cross_detect(s, hl[2], hl[11]) != 0)
        return 0;
    const bool lastStepOut = rp.n() >= 1 && rp.row(rp.n()) >= 1;
    // 5.
    if (RB->count == 1) {
        if (rb0.kind == 2) {
            if (rb0.last_row <= hl[11] || rb0.first_end <= wl[11])
                return 0;
        } else if (rb0.kind == 4) {
            if (rb0.last_row >= hl[11])
                return 0;
            // A wide mouth is forgiven if left_stroke is 4 and the part beyond the next row's
            // first boundary stays within wl[3]. Failing either one refuses it.
            const int o = rb0.open_end - rb0.open_start - 1;
            if (o > wl[3] &&
                (rb0.open_end - G.start(rb0.open_row + 1, 1) > wl[3] || s->left_stroke != 4))
                return 0;
        } else {
            return 0;
        }
        if (!lastStepOut)
            return 0;
        return rp.size(rp.n()) > wl[11] ? accept32(s) : 0;
    }
    // 6.
    if (RB->count == 0)
        return 0;
    // 7.
    const FRE_REGION& z = lastReg(RB);
    // With two or more bays, the first must be of kind 4 and the last of kind 2; those between are
    // not looked at.
    if (!(rb0.kind == 4 && z.kind == 2) || rb0.last_row >= hl[17] || z.first_row <= hl[11])
        return 0;
    if (!(lastStepOut && rp.size(rp.n()) > wl[11]))
        return 0;
    // Compares how far right the two mouths end. With wl[5] = 5 and wl[3] = 3, ends 10 and 16 and
    // an upper mouth 3 wide accept directly, which spares the shape the hl[9] test below.
    // Otherwise the upper end may lead by 3 columns, or by 1 once it reaches wl[11].
    const int f = rb0.open_end, g = z.open_end;
    if (g - f >= wl[5] && rb0.open_end - rb0.open_start <= wl[3])
        return accept(s, ke, 9, {kc});
    if (rb0.last_row < hl[9] || f - g > 3 || (f >= wl[11] && f - g > 1))
        return 0;
    return accept(s, ke, 9, {kc});
}

// For a loop lying wholly below hl[11]. After the stroke and margin gates, one of three proofs is
// enough: slopes at the four corners, a long first stretch in the row above the loop, or a hook
// found by probe 2 and by none of 4, 6 and 8.
int smallELowEye(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile rp{s->right_profile};
    const FRE_REGION& lo = reg(s->loops, 0);
    // 1.
    if (!(onePartClean(s) && s->loops->count == 1 && lo.first_row > hl[11] && s->left_stroke == 4))
        return 0;
    // 2.
    if (s->right_stroke != -5 && (rp.mid() - rp.top() < wl[5] || rp.mid() - rp.bot() < wl[5]))
        return 0;
    // 3.
    if (s->diff_sum_top_left < -wl[5] && s->diff_sum_bottom_left > wl[5] && s->diff_sum_top_right > wl[5] &&
        s->diff_sum_bottom_right < -wl[5])
        return accept32(s);
    // 4.
    const int above = lo.first_row - 1;
    // The first_row test keeps the row above from becoming -1.
    if (lo.first_row >= 1 && G.n(above) == 2) {
        const int w1 = G.start(above, 1) - G.L(above);
        if (w1 >= G.X(hl[5]) - 1 && w1 >= G.X(lo.mid_row) - 1)
            return accept32(s);
    }
    // 5.
    if (!(FRE_sa_hook_detect(s, 2) == 1 && FRE_sa_hook_detect(s, 4) == 0 && FRE_sa_hook_detect(s, 6) == 0 &&
          FRE_sa_hook_detect(s, 8) == 0))
        return 0;
    return accept32(s);
}

} // namespace

extern "C" {

// The shape key chooses the verifier, and a key in none of the lists returns 0. No key stands in
// two lists, so the order of the tests does not matter; a key added twice would silently go to the
// earlier one.
int FRE_latin_small_E(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (key == 1114 || key == 2114)
        return smallEStacked(s);
    if (key == 2612)
        return smallELoopsRightBay(s);
    if (key == 2111 || key == 2311)
        return smallEOpenEye(s);
    if (keyIn(key, {1601, 1701, 1901, 2101, 2601, 2701}))
        return smallETopOpen(s);
    if (keyIn(key, {1314, 2314, 2514, 2614, 2714}))
        return smallETwoLoops(s);
    // Key -1 belongs here because smallEEye holds the branch for shapes in two parts.
    if (keyIn(key, {-1, 1331, 1611, 1711, 1811, 2611, 2711, 2811, 2911, 6711, 6811}))
        return smallEEye(s);
    if (keyIn(key, {1600, 1700, 2600, 2700, 2800}))
        return smallENoLoop(s);
    if (key == 1110 || key == 2310)
        return smallELowEye(s);
    return 0;
}

} // extern "C"
