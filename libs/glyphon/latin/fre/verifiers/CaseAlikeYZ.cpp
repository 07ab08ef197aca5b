// Verifiers of y and z, whose small and capital forms share one shape: z is
// always written small; y puts the capital first only where the shape shows
// a Y (a deep fork, both feet, symmetric arms over a shallow bay).
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

constexpr uint16_t ky = 121, kY = 89, kV = 86, kr = 114, kv = 118;
constexpr uint16_t kz = 122, kZ = 90, k2 = 50, k7 = 55, kl = 108, kI = 73, k1 = 49;
// width from which the y's tolerance depends on its bay depth
constexpr int kWideY = 19;
// columns an edge must stand out to count as a real notch or arm
constexpr int kArm = 5, kStepSum = 8;

// Both bounds are exclusive: with lo 5 and hi 9, the values 6 to 8 pass while 5 and 9 fail.
bool in(int v, int lo, int hi) { return lo < v && v < hi; }

// Compares the sideways travel of the left edge above the middle with its travel below. Columns 2,
// 8 and 4 at rows 1, h2 and h - 1 give |6 - 4| = 2. Directions are dropped, so an even slant (2,
// 6, 10) and an edge that moves in and back equally (2, 8, 2) both give 0.
int unevenLeft(const FRE_CHAR_STATE* s, const Rungs& q)
{
    const int a = fre::LeftmostBk(s, q.h2), b = fre::LeftmostBk(s, 1), c = fre::LeftmostBk(s, q.h - 1);
    return std::abs(std::abs(a - b) - std::abs(c - a));
}

// ---- y ----

int yForkAsBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    // The reference is taken before the number of right bays is known. The long condition below
    // tests for exactly one bay before it reads a field of rb, so that order has to stay.
    const FRE_REGION& rb = reg(s->right_bays, 0);
    const Profile L{s->left_profile};
    // The bay must lie in the upper half and narrow from both sides as it goes down, as a fork
    // seen through the right edge does. Left edge samples of 3, 8 and 2 at the top, middle and
    // bottom pass the arm tests, since 8 - 3 reaches kArm and 8 - 2 exceeds it; a middle of 7
    // fails at the top arm. L.row(1) >= 1 also turns away steps of negative sign.
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->left_bays) == 0 &&
          count(s->right_bays) == 1 && rb.kind == 2 && rb.first_row < q.h4 && rb.last_row < q.h2 &&
          rb.first_start < rb.last_start && rb.first_end > rb.last_end && L.n() == 1 && L.row(1) >= 1 &&
          L.row(1) > q.h2 + q.h4 && le[2] - le[0] >= kArm && le[2] - le[4] >= kArm &&
          fre::RightmostBk(s, rb.first_row) - re[2] >= 2 && re[2] - re[4] >= 3 && s->top_foot_right == 0 &&
          s->foot_right == 0))
        return 0;
    return accept(s, ky, 16, {kY});
}

// Runs numbered tests in a fixed order, and the first accept or return 0 settles the answer. Steps
// 7, 8, 10, 12 and 14 can accept, the others just reject or pass on, and later steps rely on what
// earlier ones ruled out. tol, hb, o1 and o2 come ready from FRE_latin_Y; tol is the limit for the
// unevenness of the left edge.
int yFork(FRE_CHAR_STATE* s, int tol, int hb, int o1, int o2)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    // These references are bound before the bays are counted. tb is read after the test for
    // exactly one deep top bay, lb where nLb is not 0, and sb after its own count is found to be
    // 1; a new use needs the same guard.
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &lb = reg(s->left_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps rsj{s->right_jumps};
    const int h = q.h, w = q.w;
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 0))
        return 0;
    const int nLb = count(s->left_bays);
    // 1.
    if (nLb != 0) {
        if (nLb > 2)
            return 0;
        // A first left bay that starts above h2 + h6 and ends at h3 + h12 or lower survives if it
        // passes all six inner tests: it starts no higher than h3 + h8, covers the h3 span, the
        // figure is nearly square, the bottom right corner stays left, the right line is -2 and
        // the fork ends by row h3 + 1.
        if (lb.last_row >= q.h3 + q.h12 && lb.first_row < q.h2 + q.h6 &&
            (lb.first_row < q.h3 + q.h8 || lb.last_row - lb.first_row < q.h3 || std::abs(h - w) > q.w8 ||
             s->bottom_right_col >= q.w2 + q.w12 || s->right_stroke != -2 || tb.last_row > q.h3 + 1))
            return 0;
    }
    // 2.
    if (count(s->right_bays) != 0)
        return 0;
    // One shallow bottom bay is tolerated when it covers at most two rows, since last_row -
    // first_row may be 1, and when it is narrower than the fork and centred to its left.
    if (count(s->shallow_bottom_bays) != 0 &&
        !(count(s->shallow_bottom_bays) == 1 && sb.last_row - sb.first_row <= 1 && sb.gravity_col < tb.gravity_col &&
          sb.wide_len < tb.wide_len))
        return 0;
    // 3.
    if (tb.last_row > q.h2 + q.h12 && (tb.last_row > q.h2 + q.h6 || h <= w))
        return 0;
    // 4.
    if (tb.last_row <= q.h3 && !(tb.last_row >= q.h724 && ext(s, q.h3) >= q.w3) &&
        (tb.last_row < q.h524 || ext(s, q.h3) < q.w3 + q.w12))
        return 0;
    // 5.
    if (s->right_stroke != -2 && s->right_stroke != -1)
        return 0;
    // 6.
    if (tb.last_end - tb.last_start > q.w524 &&
        (tb.first_end - tb.first_start > q.w724 || tb.wide_len < q.w3 + q.w12 || L.n() != 2 ||
         std::abs(L.row(1)) <= tb.last_row || s->bottom_hbar == 0 || L.row(2) > s->bottom_hbar_first || R.n() != 0))
        return 0;
    // 7.
    const int D = std::abs((tb.open_end - tb.last_end) - (tb.last_start - tb.open_start));
    // The sign of this value steers three steps: a negative one sends step 7 to its symmetry test,
    // keeps step 8 from accepting and makes step 11 reject, while zero brings in the comparison of
    // the fork's two slopes.
    const int ift = s->inner_foot[1];
    // With no right foot, three outcomes are possible: toA alone ends the function here, toB may
    // accept a y whose left edge is symmetric, and a failed toB falls through to step 8.
    if (s->foot_right == 0) {
        // The first measure decides alone when it holds: le[2] 9, le[4] 3 and w6 4 give 6 >= 4,
        // and the weaker signs below are not tried.
        bool toA = le[2] - le[4] >= q.w6;
        if (!toA)
            toA = (le[3] - s->bottom_left_col > q.w524 && le[3] - s->top_left_col > q.w8) ||
                  (re[2] - re[4] > q.w3 && le[3] - s->bottom_left_col > 1 && le[3] - s->top_left_col > 1) ||
                  (nLb == 1 && lb.kind == 8 && lb.gravity_col < tb.gravity_col && s->bottom_right_col < q.w2 + q.w4);
        bool toB = !toA;
        if (toA) {
            // Two leading right-edge steps, both negative and the second above the middle, reject
            // once their sizes add up to more than kStepSum: 5 and 4 reject, 4 and 4 do not.
            if (rsj.n() > 1 && rsj.row(1) < 0 && rsj.row(2) < 0 && std::abs(rsj.row(2)) < q.h2 &&
                rsj.size(1) + rsj.size(2) > kStepSum)
                return 0;
            // toB can be switched on here although toA holds, which gives such a shape the
            // symmetry test instead of a final answer. Otherwise the arms must be wider at the
            // fork's middle row than the figure is at its foot: 12 against 5 accepts, equal widths
            // return 0 without trying later steps.
            if (ift < 0 || (ift == 0 && D >= q.w524 && re[2] - le[4] < q.w2))
                toB = true;
            else
                return fre::RightmostBk(s, tb.mid_row) - fre::LeftmostBk(s, tb.mid_row) > re[4] - le[4]
                           ? accept(s, ky, 16, {kY})
                           : 0;
        }
        // The left edge must lie more than w6 further right in the middle than at either end, with
        // the two ends at most 2 columns apart. This is accepted without an alternate.
        if (toB && le[2] - le[0] > q.w6 && le[2] - le[4] > q.w6 && std::abs(le[0] - le[4]) <= 2)
            return accept(s, ky, 32);
    }
    // 8.
    if (nLb == 0 && count(s->right_bays) == 0 && ift >= 0 && !(ift == 0 && D >= q.w524) && s->foot_left > 0 &&
        s->foot_right > 0 && std::abs(s->foot_right - s->foot_left) < q.w524)
        return tb.last_row < q.h3 ? accept(s, kY, 8, {kr}) : accept(s, kY, 32);
    // 9.
    if (hb <= q.h3 && o1 - o2 < q.h524)
        return 0;
    // Steps 10 and 12 both weigh dl against tol. After a deep fork, dl must exceed tol for a y; in
    // step 12, dl <= tol together with T < 2 withholds the Y and leaves the shape to step 13.
    const int dl = unevenLeft(s, q);
    // 10.
    if (tb.last_row > q.h2 + q.h12) {
        if (s->foot_right != 0 || le[0] >= le[2] || le[4] >= le[2] || re[4] > re[3])
            return 0;
        // The limit itself rejects: with tol 3, dl 4 gives y with V as the alternate and dl 3
        // gives 0.
        return dl > tol ? accept(s, ky, 8, {kV}) : 0;
    }
    // 11.
    if (ift < 0)
        return 0;
    if (ift == 0) {
        // a is how far the fork's right wall moves in from its mouth to its last row, and b the
        // same for the left wall. With a 9, b 2 and w3 6 the difference of 7 rejects, unless there
        // is exactly one left bay.
        const int a = tb.open_end - tb.last_end, b = tb.last_start - tb.open_start;
        if (a >= b && nLb != 1 && std::abs(a - std::abs(b)) > q.w3)
            return 0;
    }
    // 12.
    const int T = h - tb.last_row - 2 * (tb.mid_left - fre::LeftmostBk(s, tb.mid_row));
    // T is the number of rows below the fork less twice the thickness of the left arm: h 30,
    // last_row 14 and an arm of 5 columns give 30 - 14 - 10 = 6. The condition asks for arms that
    // close in on both sides above the middle while the left edge does not move out again below
    // it, which is the case for a capital Y.
    if (le[0] < le[2] && le[4] >= le[2] && re[0] > re[2]) {
        // A right edge that comes back out by more than one column below the middle has a foot
        // there, so the Y tests are skipped, not failed.
        if (re[2] < re[4] && re[4] - re[2] > 1) {
            // on to step 13
        } else if (std::abs((tb.open_end - tb.last_end) - std::abs(tb.last_start - tb.open_start)) < q.w524) {
            if (tb.last_row - tb.first_row > q.h2) {
                // accept gets flag 0 because the flags depend on T and are added below. The
                // candidate slots are also written after the call, so that nothing accept stores
                // can replace v and V.
                accept(s, kY, 0, {ky});
                // The T test amounts to T <= 4: |T - 2| <= 2 covers 0 to 4, and T < 0 covers the
                // rest. With longer stems v and V are not offered.
                if (le[4] > le[2] && re[4] < re[2] && (std::abs(T - 2) <= 2 || T < 0)) {
                    s->candidates[1] = kv;
                    s->candidates[2] = kV;
                    s->verifier_flags |= 8;
                }
                s->verifier_flags |= 16;
                return 1;
            }
            // A shape that is even on the left and also has T below 2 leaves this block without an
            // answer and goes on to step 13.
            if (!(dl <= tol && T < 2)) {
                accept(s, kY, 8, {kr});
                // Here the limit is one row looser than in the tall case: T 5 gives |5 - 2| = 3
                // and still adds v and V, T 6 gives 4 and does not.
                if (le[4] > le[2] && re[4] < re[2] && !(std::abs(T - 2) > 3 && T >= 2)) {
                    s->candidates[1] = kv;
                    s->candidates[2] = kV;
                }
                return 1;
            }
        }
    }
    // 13.
    const bool toFourteen = (nLb == 0 && le[1] < le[2]) ||
                            (nLb > 0 && lb.kind == 6 && le[2] > fre::LeftmostBk(s, lb.last_row + 1));
    // The left edge has to show a tail: without a left bay it moves right from le[1] to le[2],
    // with a bay of kind 6 it lies further left just below the bay than in the middle, or there is
    // a single bay of kind 8.
    if (!toFourteen && !(nLb == 1 && lb.kind == 8))
        return 0;
    // 14.
    if (le[3] <= le[4])
        return 0;
    // The depth of the fork picks the alternates. With h3 at 10, a fork ending in row 10 offers Y,
    // while one ending in row 9 is shallow enough to offer r as well.
    return tb.last_row >= q.h3 ? accept(s, ky, 16, {kY}) : accept(s, ky, 8, {kY, kr});
}

// ---- z ----

int acc(FRE_CHAR_STATE* s) { return accept(s, kz, 16, {kZ}); }
// 24 joins the flag 16 of acc with 8, the flag that goes with an alternate of another letter or
// digit in these verifiers; 32 is passed where there are no alternates.
int acc2(FRE_CHAR_STATE* s) { return accept(s, kz, 24, {kZ, k2}); }

bool lineIs(std::initializer_list<int> codes, int code)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

int zOneLeftBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION& lb = reg(s->left_bays, 0);
    const Profile R{s->right_profile};
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    const int h = q.h;
    if (s->diff_sum_top_right >= q.w8 || lb.kind == 8 || lb.last_row >= q.h2 || s->top_hbar == 0 || s->bottom_hbar == 0)
        return 0;
    const int tspan = s->top_hbar_width, bspan = s->bottom_hbar_width;
    const bool rightBent = lineIs({-2, -5}, s->right_stroke);
    // 1.
    if (tspan > q.w2 + q.w6 && s->left_stroke == 2 && rightBent && s->diff_sum_top_left >= -q.w8 &&
        (std::abs(R.row(1)) > q.h2 + q.h12 || std::abs(rsj.row(1)) > q.h2 + q.h12) && s->top_right_col > re[1] &&
        re[1] > re[2]) {
        // Once the condition of step 1 holds, its exits are final and steps 2 and 3 are not
        // reached. Bars of nearly equal width give z with 2 as an alternate.
        if (bspan >= q.w2 + q.w6 && std::abs(tspan - bspan) <= q.w8)
            return acc2(s);
        // A short bottom bar or a bottom left column right of w/6 tells
        // nothing: the answer is a rejection, so the list goes on rather
        // than stopping on whatever the result fields held.
        if (bspan < q.w3 + q.w12 || s->bottom_left_col >= q.w6)
            return 0;
        // What arrives here has a bottom bar that is noticeably shorter than the top one, or
        // shorter than w2 + w6, yet still starts near the left side. With w2 10, w6 3 and w8 2,
        // bars of 18 and 14 differ by 4 and end here, with 7 as an alternate in place of 2.
        return accept(s, kz, 24, {kZ, k7});
    }
    // 2.
    const int ls = lsj.n(), rs = rsj.n();
    if (bspan < q.w2 + q.w4 || le[2] - le[3] < q.w8 || (le[3] - le[4] < q.w8 && le[2] - le[3] < q.w4) ||
        le[4] > q.w524 || (re[1] - re[2] < q.w6 && re[2] - re[3] < q.w6) || re[4] < q.w2 + q.w6 || ls < 1)
        return 0;
    // t is the row of the first left step, where the top bar ends, and b below is the row of the
    // last right step, where the bottom bar begins. Signs are dropped as just the position counts.
    // The tests for ls < 1 and rs < 1 must come before these reads.
    const int t = std::abs(lsj.row(1));
    if (t >= q.h2 || rs < 1)
        return 0;
    const int b = std::abs(rsj.row(rs));
    if (b <= q.h2 || rsj.size(rs) < q.w3 + q.w12)
        return 0;
    // 3.
    if (b - (h - 1) + t >= q.h8) {
        // This branch is for steps that are not placed evenly. With h 30, t 9 and b 22 the sum 22
        // - 29 + 9 is 2, and with h8 at 3 the shape is accepted at the end; b 26 gives 6 and needs
        // these stricter bar and line tests.
        if (tspan >= q.w2 + q.w4 && bspan > q.w2 + q.w3 && count(s->shallow_top_bays) == 0 &&
            count(s->shallow_bottom_bays) == 0 && s->left_stroke == 2 && rightBent && t <= q.h3 && b >= q.h2 + q.h6)
            return acc2(s);
        if (s->diff_sum_top_left < -q.w8 || std::abs(tspan - bspan) > q.w8 || std::abs(R.row(1)) <= q.h2 + q.h12 ||
            ls != 1 || rs != 1 || std::abs(rsj.row(1)) <= q.h2)
            return 0;
        return t - ((h - 1) - std::abs(rsj.row(1))) < q.h8 ? acc2(s) : 0;
    }
    return acc2(s);
}

int zSideBays(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    // FRE_latin_Z calls this with at least one bay on each side, so lb, rb and rbl name found
    // regions. rb and rbl are the same one when there is a single right bay. st is read after the
    // count of shallow top bays is found to be 1.
    const FRE_REGION &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0), &rbl = lastReg(s->right_bays),
                     &st = reg(s->shallow_top_bays, 0);
    const Profile L{s->left_profile}, R{s->right_profile};
    const int h = q.h, w = q.w;
    // 1.
    if (fre::RightmostBk(s, 1) - fre::LeftmostBk(s, 1) < q.w2 + q.w3 && s->diff_sum_top_right >= q.w8) {
        if (s->diff_sum_top_left < -q.w8)
            return 0;
        // d tells how far the left edge in row 1 lies to the right of the edge at the end of the
        // left bay. With w8 at 3, a d of 4 rejects, 3 rejects just when the top right sum is above
        // w524, and 2 passes.
        const int d = fre::LeftmostBk(s, 1) - fre::LeftmostBk(s, lb.last_row);
        if (d > q.w8 || (s->diff_sum_top_right > q.w524 && d >= q.w8))
            return 0;
    }
    // 2.
    if ((count(s->left_bays) == 1 && lb.kind == 6 && lb.last_row < q.h2 && lb.open_start - lb.mid_left > q.w12) ||
        lb.kind == 8 || rb.kind == 4 || (L.n() > 1 && R.n() > 1) || s->wing_row2 != 0)
        return 0;
    // 3.
    if (s->top_hbar != 0) {
        // With both bars present, a left bay wholly above the middle and a last right bay at or
        // below it settle a z early. A shape with a top bar that fits neither early form goes on
        // to step 4; one without any bar is rejected.
        if (s->bottom_hbar != 0 && s->top_hbar_width > q.w2 && s->top_foot_left == 0 && s->foot_right == 0 &&
            lb.last_row < q.h2 && rbl.first_row >= q.h2 && s->top_right_col >= re[1] && re[2] < re[1])
            return acc2(s);
        if (s->top_hbar_width > q.w2 + q.w3 && count(s->shallow_top_bays) == 1 && count(s->shallow_bottom_bays) == 0 &&
            st.last_start > lb.gravity_col && lb.last_row < q.h3 && rb.first_row > q.h2 + q.h6 &&
            s->bottom_left_col > q.w2 && le[2] < 3 && re[2] < q.w2 && q.h2 < w && w <= q.h2 + q.h4 &&
            s->foot_left == 0 && s->left_stroke == 4 && (s->right_stroke == -2 || s->right_stroke == -4))
            return acc2(s);
    } else if (s->bottom_hbar == 0)
        return 0;
    // 4.
    if (!(s->diff_sum_top_left <= -q.w8 && s->diff_sum_top_right >= q.w12 && s->bottom_hbar_width > q.w2 + q.w4) &&
        (lb.open_end <= q.w2 + q.w4 || lb.last_row - lb.first_row + 1 < 2 * (rb.last_row - rb.first_row) + 2))
        return 0;
    // 5.
    if (s->top_hbar != 0 && s->top_hbar_width > q.w2 + q.w4 &&
        !((w - 1) - s->top_right_col > q.w12 && s->top_foot_right < 3) && re[1] < s->top_right_col &&
        std::abs(lb.last_row - ((h - 1) - rb.first_row)) <= q.h12)
        return acc2(s);
    // 6.
    const int d1 = lb.last_row - lb.first_row, d2 = rb.last_row - rb.first_row;
    // The two bays should be about equally tall. A difference above h12 is forgiven for a slanted
    // stroke with wide bars whose overhangs match: le[3] 5 with bottom left 2, and top right 18
    // with re[1] 15, overhang by 3 on both sides.
    if (std::abs(d1 - d2) > q.h12 &&
        !(strokes(s, -2, 2) && s->top_right_col > re[1] && le[3] >= s->bottom_left_col &&
          std::abs(le[3] - s->bottom_left_col - s->top_right_col + re[1]) <= 1 && d1 <= d2 && s->top_hbar != 0 &&
          s->top_hbar_width >= q.w2 + q.w4 && s->bottom_hbar != 0 && s->bottom_hbar_width >= q.w2 + q.w3))
        return 0;
    return acc2(s);
}

int zNoSideBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    const int h = q.h, w = q.w;
    if (s->wing_row2 > q.h524 || s->top_hbar == 0)
        return 0;
    const int tspan = s->top_hbar_width, bspan = s->bottom_hbar_width;
    // 1.
    if (s->bottom_hbar != 0 && bspan >= q.w2 + q.w4) {
        if (L.n() == 1 && R.n() == 1 && std::abs(L.row(1)) < q.h3 + q.h12 && std::abs(R.row(1)) > q.h2 + q.h6 &&
            s->diff_sum_top_left > -q.w12) {
            // r is a row inside the top bar, halfway down to the left step: a step at row -7 gives
            // 3.
            const int r = std::abs(L.row(1)) / 2;
            const bool rightOpen = s->diff_sum_top_right >= q.w12 && g.start(r, g.n(r) - 1) < w - 1;
            if (!rightOpen && std::abs(tspan - bspan) < q.w8)
                return acc(s);
        }
        const int v = std::abs(tspan - (fre::RightmostBk(s, q.h2) + 1 - fre::LeftmostBk(s, q.h2)));
        // v sets the width of the top bar against the extent of the middle row. A large v means a
        // thin diagonal under a wide bar.
        if (v > q.w3 + q.w12 && s->top_right_col >= re[1] && re[1] > re[2]) {
            const int rs = rsj.n();
            bool toTwo = false;
            // toTwo stands for step 2 below, not for the digit: it skips the remaining tests of
            // step 1 without rejecting the shape.
            if (re[2] < re[3] &&
                !(rs >= 1 && s->right_profile[7] < rsj.row(rs) && rsj.row(rs) < s->right_profile[8] && rsj.row(rs) >= 1))
                toTwo = true;
            if (!toTwo && le[2] > le[3] && std::abs(tspan - bspan) <= q.w6) {
                // From here on a failed test is final: the returns of 0 below do not fall back to
                // step 2. Feet on both sides of the top bar are suspicious, and feet that differ
                // by no more than w8 reject at once.
                if (s->top_foot_right > 0 && s->top_foot_left > 0) {
                    const int d = s->top_foot_right - s->top_foot_left;
                    if (std::abs(d) <= q.w8)
                        return 0;
                    if (d > 2 && std::abs(le[1] - le[3]) <= 1 && std::abs(re[1] - re[3]) <= 1)
                        return 0;
                    const int r = std::abs(rsj.row(1)) + 1;
                    // r is the row just below the first right step. r < h stands ahead of the edge
                    // reads in the chain, so that a row past the figure is not looked up.
                    if (lsj.n() < 2 && rs > 0 && rsj.row(1) < 0 && std::abs(rsj.row(1)) < q.h3 &&
                        std::abs(le[1] - le[3]) <= 1 && std::abs(le[2] - le[3]) <= 1 && r < h &&
                        w - fre::RightmostBk(s, r) - fre::LeftmostBk(s, r) > 1 && std::abs(re[2] - re[3]) <= 1 &&
                        s->top_right_col - s->bottom_right_col > q.w12)
                        return 0;
                }
                if (std::abs(re[0] - re[1]) <= 1 && std::abs(re[1] - re[2]) <= 1 && std::abs(le[2] - le[3]) <= 1 &&
                    le[3] - le[4] > 2 && le[2] > le[4] && std::abs((le[2] - le[4]) - std::abs(re[0] - re[2])) > 2)
                    return 0;
                if (R.n() == 2 && R.row(1) < 0 && in(std::abs(R.row(1)), q.h3 + q.h12, q.h2 + q.h12))
                    return 0;
                // The entry's height limit still lets some figures of this shape in: h 24 and w
                // 11, with h2 12 and h12 2, give 13, which is not above 14, while 24 is above 22.
                if (h > 2 * w && s->top_hbar != 0) {
                    const int r = (s->top_hbar_first + s->top_hbar_last) / 2;
                    if (ext(s, r) < q.w2 + q.w4 && bspan + s->left_profile[8] - s->left_profile[9] <= q.h8)
                        return 0;
                }
                if ((re[4] - le[4]) + (s->right_profile[8] - s->right_profile[9]) < q.h6)
                    return 0;
                accept(s, kz, 16, {kZ});
                if (h > 2 * w && le[1] - le[3] > 2 && re[1] - re[3] > 2 && s->diff_sum_top_right < 1 &&
                    s->diff_sum_bottom_left < 0 && s->diff_sum_bottom_right > 0 &&
                    std::abs(s->diff_sum_bottom_left) - s->diff_sum_bottom_right > 1) {
                    s->candidates[1] = kl;
                    s->candidates[2] = kI;
                    s->candidates[3] = k1;
                    s->verifier_flags |= 8;
                    return 1;
                }
                s->candidates[1] = k2;
                s->verifier_flags |= 24;
                return 1;
            }
        }
    }
    // 2.
    if (R.n() < 1 || R.row(1) <= q.h2 + q.h8)
        return 0;
    // Without a usable bottom bar, the extent of the row below the right step stands in for its
    // width. A top bar of 20 against an extent of 18 with w8 at 3 passes, since 2 < 3.
    const int r = R.row(1) + 1;
    const int e = fre::RightmostBk(s, r) - fre::LeftmostBk(s, r);
    if (e <= q.w2 + q.w3 || L.n() != 1 || std::abs(L.row(1)) >= q.h3 + q.h12 || s->diff_sum_top_left <= -q.w12 ||
        s->diff_sum_top_right >= q.w12)
        return 0;
    return std::abs(tspan - e) < q.w8 ? acc(s) : 0;
}

int zOneRightBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION& rb = reg(s->right_bays, 0);
    const Profile L{s->left_profile}, R{s->right_profile};
    if (rb.kind == 4 || rb.last_row <= q.h2 || q.w <= q.h2 + q.h6)
        return 0;
    if (s->diff_sum_top_right < q.w8 && s->top_hbar != 0 && s->bottom_hbar != 0 &&
        s->top_hbar_width > q.w2 + q.w4 && s->bottom_hbar_width > q.w2 + q.w4 &&
        std::abs(s->top_hbar_width - s->bottom_hbar_width) <= q.w8 && s->top_right_col > re[1] && re[1] > re[2] &&
        re[2] >= re[3] && le[3] < le[2] && le[2] > q.w3)
        return acc2(s);
    // When the bars do not decide, one step on each side can: the left one negative and no lower
    // than h3, the right one positive and at h2 + h6 or lower.
    if (!(strokes(s, -2, 2) && L.n() == 1 && R.n() == 1 && L.row(1) < 0 && R.row(1) >= q.h2 + q.h6))
        return 0;
    return std::abs(L.row(1)) <= q.h3 ? acc2(s) : 0;
}

int zTwoSideBaysOneSide(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Profile L{s->left_profile}, R{s->right_profile};
    // What FRE_latin_Z leaves for this function has two or more bays on one side and none on the
    // other. The bays themselves are not read; steps larger than half the width and two wide bars
    // decide.
    if (!(L.n() == 1 && R.n() == 1 && L.row(1) < 0 && std::abs(L.row(1)) < q.h3 && L.size(1) > q.w2 &&
          R.row(1) >= 1 && R.row(1) > q.h2 + q.h6 && R.size(1) > q.w2 && s->top_hbar != 0 && s->bottom_hbar != 0 &&
          s->top_hbar_width > q.w2 + q.w4 && s->bottom_hbar_width > q.w2 + q.w4 && s->diff_sum_top_left > -1 &&
          s->diff_sum_top_right <= 1))
        return 0;
    return acc(s);
}

int zDetachedBar(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    // Within this function kr names the region between the parts and hides the letter code kr of
    // this file.
    const FRE_REGION &kr = s->kern_regions[0], &rb = reg(s->right_bays, 0);
    const FRE_BLACK_PARTS* bp = s->black_parts;
    // The order entries are used as indices into parts, so they are checked against its size
    // before the two parts are looked up.
    if (bp->order[0] >= FRE_MAX_PARTS || bp->order[1] >= FRE_MAX_PARTS)
        return 0;
    const FRE_BLACK_PART &p0 = bp->parts[bp->order[0]], &p1 = bp->parts[bp->order[1]];
    if (!(s->blank_bands[0] == 0 && kr.kind == 6 && kr.last_row <= q.h4 && std::abs(p0.right_col - p1.top_col) < q.w3 &&
          count(s->left_bays) == 0 && count(s->right_bays) == 1 && rb.kind == 2 && rb.first_row > q.h2 + q.h4 &&
          s->diff_sum_top_right < q.w8 && q.w > q.h2 + q.h6 && s->top_hbar != 0 && s->bottom_hbar != 0 &&
          s->top_hbar_width > q.w2 + q.w4 && s->bottom_hbar_width > q.w2 + q.w4 &&
          std::abs(s->top_hbar_width - s->bottom_hbar_width) <= q.w8 && s->top_right_col > re[1] && re[1] > re[2] &&
          re[3] <= re[2] && le[3] < le[2] && le[2] > q.w3))
        return 0;
    return acc2(s);
}

} // namespace

extern "C" {

int FRE_latin_Y(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    // The bay is read here for tol and for the row search before its count is checked. yFork makes
    // that check, and the 6600 branch is not given any value derived from tb.
    const FRE_REGION& tb = reg(s->deep_top_bays, 0);
    int tol = q.w524;
    if (q.w > kWideY)
        tol = tb.last_row > q.h2 + q.h12 ? q.w524 : q.w8;
    if (bigHook(s))
        return 0;
    if (count(s->right_bays) == 1 && reg(s->right_bays, 0).kind == 4)
        return 0;
    int16_t o1 = -1, o2 = -1;
    const int hb = oneRunRows(s, tb.last_row, q.h - 1, &o1, &o2);
    // The key alone selects the test: 6600 stands for a fork read as a right bay, the listed
    // others go to yFork, and any further key is rejected.
    switch (s->shape_key) {
    case 6600: return yForkAsBay(s);
    case 1101:
    case 1201:
    case 1301:
    case 1501:
    case 2101:
    case 2601:
    case 3101:
    case 4101:
    case 6101:
    case 7101: return yFork(s, tol, hb, o1, o2);
    default: return 0;
    }
}

int FRE_latin_Z(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    if (q.h - q.w > q.h2 + q.h12)
        return 0;
    switch (s->shape_key) {
    case -1:
    case 1100:
    case 1200:
    case 1600:
    case 3100:
    case 3200:
    case 3600:
    case 6100:
    case 6600:
    case 6700:
    case 7600: break;
    default: return 0;
    }
    int16_t ul = 0, ll = 0, ur = 0, lr = 0;
    FRE_check_big_hook(s, &ul, &ll, &ur, &lr);
    const FRE_REGION &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0);
    // Hooks reported in ul or lr reject outright. Those in ll and ur are tolerated while the first
    // bay on their side spans no more than h4, as a z's own corners can produce them.
    if (ul || lr || (ll && lb.last_row - lb.first_row > q.h4) || (ur && rb.last_row - rb.first_row > q.h4))
        return 0;
    if (s->left_stroke == 3 || s->right_stroke == -3)
        return 0;
    // Two-part figures leave before the single-part tests, since zDetachedBar makes its own check
    // of the blank bands and of the region between the parts.
    if (s->black_parts->count == 2)
        return zDetachedBar(s);
    if (s->black_parts->count != 1)
        return 0;
    if (!(s->blank_bands[0] == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0))
        return 0;
    // The bay counts are divided without overlap: one left bay alone, bays on both sides, none,
    // one right bay alone. What remains is two or more on a single side.
    const int nLb = count(s->left_bays), nRb = count(s->right_bays);
    if (nLb == 1 && nRb == 0)
        return zOneLeftBay(s);
    if (nLb >= 1 && nRb >= 1)
        return zSideBays(s);
    if (nLb == 0 && nRb == 0)
        return zNoSideBay(s);
    if (nLb == 0 && nRb == 1)
        return zOneRightBay(s);
    return zTwoSideBaysOneSide(s);
}

} // extern "C"
