// Verifiers of s and u, whose small and capital forms share one shape: both
// write the small letter first and leave the case to the line's heights.
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// ASCII codes of the letters and digits these rules can write. The s and u lead their results, and
// the digits, capitals, a, b and v appear as alternatives.
constexpr uint16_t ks = 115, kS = 83, k3 = 51, k9 = 57, k8 = 56, k6 = 54, kb = 98, k5 = 53, ka = 97;
constexpr uint16_t ku = 117, kU = 85, kv = 118;
// columns or rows the rules allow as noise of an outline
constexpr int kLoopSlack = 6, kTipLength = 4, kSmallTipLength = 2;
// images up to this height allow the small tip and the short left tip of s
constexpr int kSmallS = 18;
// the height from which the foot of u is measured one row higher
constexpr int kTallU = 25;
// tail of a short s
constexpr int kShortS = 15;

// Both ends are excluded: in(6, 6, 10) is false and in(7, 6, 10) is true. A band whose ends are
// equal or adjacent admits nothing, which can happen when an image is small and its fractions
// round down.
bool in(int v, int lo, int hi) { return lo < v && v < hi; }

// Shared result of the open s, with 5 offered beside the capital because the two shapes differ
// little once the upper corner is rounded.
int acc5(FRE_CHAR_STATE* s) { return accept(s, ks, 24, {kS, k5}); }

// An s whose one end closed on its middle stroke is an 8 that lost the thin
// stroke on the other side (small serif digits at low resolution drop it):
// when the open side is a bowl, as tall as a sixth of the image and more,
// not the short hook of an s's end, the 8 is listed with the s, so a number
// can take it.
bool bowlSized(const FRE_REGION& open, const Rungs& q) { return height(open) >= q.h6; }

// A second of 0 means that there is no further alternative. The zero is tested here and never put
// in the list, so accWith8(s, 16, 0, true) offers S and 8, and with false just S.
int accWith8(FRE_CHAR_STATE* s, uint16_t flag, uint16_t second, bool eight)
{
    if (!eight)
        return second ? accept(s, ks, flag, {kS, second}) : accept(s, ks, flag, {kS});
    return second ? accept(s, ks, flag, {kS, second, k8}) : accept(s, ks, flag, {kS, k8});
}

// ---- s ----

// The s with its upper right end cut off as a second part.
int sCutEnd(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    const int16_t* le = s->left_profile;
    // The cut end has to be a part of its own, so exactly two black parts are needed here, where
    // the other s rules demand one.
    if (!(s->black_parts->count == 2 && s->blank_bands[0] == 0))
        return 0;
    // The lower curve serves as the reference, either as the single loop with no left bay or,
    // without a loop, as the single left bay of kind 8. Other combinations return, so ref is set
    // when it is read below.
    const FRE_REGION* ref = nullptr;
    if (count(s->loops) == 1) {
        if (count(s->left_bays) != 0)
            return 0;
        ref = &reg(s->loops, 0);
    } else if (count(s->loops) == 0 && count(s->left_bays) == 1 && reg(s->left_bays, 0).kind == 8)
        ref = &reg(s->left_bays, 0);
    else
        return 0;
    if (!(ref->first_row > q.h2 && ref->mid_right >= q.w2 && count(s->right_bays) == 0 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0))
        return 0;
    // The index comes from the order table and is compared with FRE_MAX_PARTS before the parts
    // array is read with it.
    const int smallest = s->black_parts->order[0];
    if (smallest >= FRE_MAX_PARTS)
        return 0;
    const FRE_BLACK_PART& P = s->black_parts->parts[smallest];
    if (P.left_col < q.w2)
        return 0;
    // The part must begin at most 3 columns right of g.start on its own row or on the row above;
    // one of them is enough. A distance of 5 on its row and 2 above it passes. The row above is
    // looked at from row 1 on, so row -1 is never asked for.
    if (P.left_col - g.start(P.left_row, 1) > 3 && !(P.left_row >= 1 && P.left_col - g.start(P.left_row - 1, 1) <= 3))
        return 0;
    // An image 18 rows high lets a tip with an extent of 2 pass, one 19 rows high asks for 4. The
    // same limit holds for the columns and the rows of the part.
    const int least = q.h > kSmallS ? kTipLength : kSmallTipLength;
    if (!(P.right_col >= q.w2 + q.w3 && P.bottom_row < q.h2 && P.right_col - P.left_col >= least &&
          P.bottom_row - P.top_row >= least))
        return 0;
    // A left foot at the bottom is tolerated as long as the profile does not move left from le[3]
    // to le[4]; the other three feet must be absent.
    if (!(s->top_foot_left == 0 && s->top_foot_right == 0 && !(s->foot_left != 0 && le[4] < le[3]) &&
          s->foot_right == 0))
        return 0;
    // The upper left must curve inward: a negative sum or a first profile step of one column shows
    // it. In small images the black of row 0 standing right of le[1] is accepted as the same sign.
    if (s->diff_sum_top_left >= 0 && le[0] - le[1] < 1 &&
        !(q.h <= kSmallS && fre::LeftmostBk(s, 0) - le[1] >= 1))
        return 0;
    return accept(s, ks, 17, {kS});
}

// A loop above a left bay opening up to the left.
int sLoopOverBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &lbl = lastReg(s->left_bays), &lb0 = reg(s->left_bays, 0);
    // The counts come before the fields of lo and lbl on purpose: a region says something about
    // the shape only once its list is known to hold it. Later tests can then use lo, lb0 and lbl
    // without asking again.
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 1 &&
          count(s->deep_bottom_bays) == 0 && count(s->deep_top_bays) == 0 && count(s->shallow_top_bays) <= 1 &&
          count(s->shallow_bottom_bays) <= 1 && s->top_foot_left == 0 &&
          !(s->top_foot_right != 0 && s->diff_sum_top_right < 0) && s->foot_left == 0 &&
          !(s->foot_right != 0 && s->diff_sum_bottom_right > 0) && le[1] <= q.w3 && re[3] >= q.w2 + q.w4 &&
          count(s->left_bays) >= 1 && lbl.kind == 8 && lbl.first_row >= q.h3 + q.h12 && lo.last_row < q.h2))
        return 0;
    const bool bowl = bowlSized(lbl, q);
    // With a waist, 3 is the rival and the loop needs no comparison with the bay. Without one the
    // rival is 9, and the two size tests below must hold first.
    if (s->waist_width != 0)
        return accWith8(s, 24, k3, bowl);
    // The loop may be at most 6 rows taller than the bay. A loop over rows 2 to 10 and a bay over
    // rows 14 to 27 give 8 - 13 = -5, which passes.
    if ((lo.last_row - lo.first_row) - (lbl.last_row - lbl.first_row) > kLoopSlack)
        return 0;
    // The second measure takes the room under the loop, less what the first left bay leaves free
    // at the bottom. With h = 30, a loop ending at row 10 and one bay ending at row 27, it is 27 -
    // 10 - 30 + 27 = 14. With a single left bay lb0 and lbl are the same region.
    if ((lo.last_row - lo.first_row) - (lbl.last_row - lo.last_row - q.h + lb0.last_row) > q.h6)
        return 0;
    return accWith8(s, 24, k9, bowl);
}

// One loop low in the image.
int sLowLoop(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &r0 = reg(s->right_bays, 0);
    const Profile L{s->left_profile};
    const Jumps rsj{s->right_jumps};
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 1 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) <= 1 &&
          count(s->shallow_bottom_bays) <= 1 && s->foot_right == 0 && le[1] <= q.w3 && re[3] >= q.w2 + q.w4 &&
          lo.last_row > q.h2 && s->wing_row2 == 0))
        return 0;
    const int nRb = count(s->right_bays);
    // Both fields are used as rows in the rules below, the left waist read from waist_row and the
    // right one from waist_width. Zero counts as no waist.
    const int leftWaist = s->waist_row, rightWaist = s->waist_width;
    if (nRb == 1) {
        if (!(r0.kind == 4 && r0.first_row <= q.h3 + q.h8 && r0.last_row <= q.h2 + 1))
            return 0;
        // The upper right bay ends no lower than the left waist, as in an s whose lower curve
        // alone has closed. The 8 joins the list when the bay is large enough for a lost stroke.
        if (r0.last_row <= leftWaist && rightWaist <= q.h2 && L.n() <= 1 && L.row(1) >= 0) {
            if (r0.single_bay != 0 && g.n(r0.mid_row) > 3 && g.n(lo.mid_row) > 3)
                return 0;
            return accWith8(s, 16, 0, bowlSized(r0, q));
        }
        // With no left waist the slant of the whole outline has to speak for s: the sums at the
        // top left and bottom right must both be clearly negative.
        if (leftWaist != 0 || s->diff_sum_top_left > -q.w8 || s->diff_sum_bottom_right > -q.w8)
            return 0;
        return accept(s, ks, 24, {kS, k8});
    }
    if (nRb > 1)
        return 0;
    // Neither a bay nor a jump marks the upper right opening, so the loop could equally be that of
    // 6 or b. Both are listed after the capital.
    if (rsj.n() == 0) {
        if (leftWaist == 0 || s->diff_sum_top_left > -q.w8 || s->diff_sum_bottom_right > -q.w8 ||
            s->top_right_col <= q.w2)
            return 0;
        return accept(s, ks, 24, {kS, k6, kb});
    }
    // The sign of the jump's row is dropped, as here its position alone matters.
    const int v = std::abs(rsj.row(1));
    if (v > q.h3 + q.h8)
        return 0;
    if (leftWaist != 0 && re[0] > q.w4) {
        if (lo.last_row - lo.first_row > q.h2 + q.h12 && lo.last_row - lo.first_row > 14 && v <= q.h724)
            return 0;
        // The jump must lie close to the height of the lower part, counted from the top. With h =
        // 30 and a loop from row 16 the part is 14 rows high: a jump at row 10 leaves 4 and
        // passes, one at row 8 leaves 6 and fails.
        if ((q.h - lo.first_row) - v > 5)
            return 0;
        return accept(s, ks, 16, {kS});
    }
    if (lineCodes(s, 0, lo.first_row).left != 4)
        return 0;
    if (lineCodes(s, v, q.h - 1).right != -5)
        return 0;
    // The four corners must alternate: negative sums at the top left and bottom right, positive
    // ones at the bottom left and top right. That is the diagonal balance of an s, and a shape
    // leaning to one side fails it.
    if (s->diff_sum_top_left > -q.w6 || s->diff_sum_bottom_left < q.w6 || s->diff_sum_top_right < q.w6 ||
        s->diff_sum_bottom_right > -q.w6)
        return 0;
    // Without a detected hook the left edge itself must show the notch above the loop. With le[1]
    // = 2, black from column 6 just above the loop and from column 3 at its last row, the edge
    // steps in by 4 and 3, so it passes. Entry 6 of the profile is compared with a row here, not
    // with a column.
    if (FRE_sa_hook_detect(s, 8) == 0) {
        if (lo.first_row - 1 <= s->left_profile[6])
            return 0;
        const int m = fre::LeftmostBk(s, lo.first_row - 1);
        if (m - le[1] < 1 || m - fre::LeftmostBk(s, lo.last_row) < 1)
            return 0;
    }
    return accept(s, ks, 16, {kS});
}

// No loop: the open s, by its side bays and the jumps of its outline.
int sOpen(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION_LIST *Lb = s->left_bays, *Rb = s->right_bays, *Sb = s->shallow_bottom_bays;
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &lb0 = reg(Lb, 0), &lb1 = reg(Lb, 1), &lbl = lastReg(Lb);
    const FRE_REGION &r0 = reg(Rb, 0), &r1 = reg(Rb, 1);
    const Profile L{s->left_profile}, R{s->right_profile};
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    const int dtl = s->diff_sum_top_left, dbl = s->diff_sum_bottom_left, dtr = s->diff_sum_top_right,
              dbr = s->diff_sum_bottom_right;
    // Of two shallow bottom bays the second is measured, otherwise the first; it has to lie well
    // to the left.
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) <= 1 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) <= 1 &&
          count(Sb) <= 2 && reg(Sb, count(Sb) == 2 ? 1 : 0).gravity_col < q.w3 + q.w12))
        return 0;
    if (count(s->deep_top_bays) == 1 && (tb.last_row > q.h4 || tb.gravity_col < q.h2 + q.h12))
        return 0;
    const int rs = rsj.n(), ls = lsj.n();
    if (rs > 1) {
        // Two right jumps of opposite sign close together just below the middle form a notch that
        // an s does not have. Rows 16 and -20 are 4 apart and are refused when h6 is 5, provided
        // row 20 lies in the band.
        const int v = rsj.row(rs);
        if (v < 0 && in(std::abs(v), q.h2, q.h2 + q.h724) && rsj.row(rs - 1) > 0 && std::abs(v) - rsj.row(rs - 1) <= q.h6)
            return 0;
    }
    const int nLb = count(Lb), nRb = count(Rb);
    if (nLb > 0 && nRb > 0) {
        // The core of the s is a last left bay of kind 8 in the lower part and a first right bay
        // of kind 4 in the upper part. A second bay on either side is tolerated as noise while it
        // is short or overlaps the first.
        if ((nLb == 2 && lb1.first_row > lb0.last_row && lb0.last_row - lb0.first_row > 3) ||
            (nRb == 2 && r0.last_row < r1.first_row && r1.last_row - r1.first_row > 3) ||
            (ls > 0 && lsj.row(1) < 0 && std::abs(lsj.row(1)) < r0.last_row && lsj.size(1) > 2) || lbl.kind != 8 ||
            r0.kind != 4 || lbl.first_row < q.h3 + q.h8 || r0.last_row > q.h2 + 1 || s->wing_row2 != 0 ||
            (nLb == 2 && lb0.kind == 6 && lb0.last_row < q.h3) ||
            (nRb == 2 && r1.kind == 2 && r1.first_row > q.h2 + q.h6))
            return 0;
        // Strong sums at both diagonal corners let the profiles decide directly. Weaker ones go on
        // to the stricter order of tests further down.
        if (dtl < -q.w8 && dbr < -q.w8) {
            if (le[1] <= q.w3 && re[3] >= q.w2 + q.w524) {
                if (nLb == 2 && lb0.kind == 6 && lb0.last_row > q.h2 &&
                    fre::LeftmostBk(s, lb0.last_row) < lb1.first_start)
                    return 0;
                return acc5(s);
            }
            // From here on the upper left edge stands a third of the width in or more. Such a form
            // needs the upper bay to lie right of the lower one, and gets no 5 among its
            // alternatives.
            if (le[1] < q.w3)
                return 0;
            if (re[3] > q.w2 + q.w4 || lb0.first_row >= q.h - q.h12 || r0.last_row <= q.h12)
                return 0;
            return r0.gravity_col > lb0.gravity_col ? accept(s, ks, 16, {kS}) : 0;
        }
        if (le[1] >= q.w3) {
            if (re[3] <= q.w2 + q.w4 && lb0.first_row < q.h - q.h12 && r0.last_row > q.h12 &&
                r0.gravity_col > lb0.gravity_col)
                return accept(s, ks, 16, {kS});
            // An le[1] of exactly q.w3 falls through to the ordinary test of the right edge;
            // anything larger ends here.
            if (le[1] > q.w3)
                return 0;
        }
        if (re[3] < q.w2 + q.w6)
            return 0;
        if (ls > 0 && lsj.row(1) < 0 && std::abs(lsj.row(1)) < q.h4 && lsj.size(1) > q.h4)
            return 0;
        return acc5(s);
    }
    if (nLb == 1 && nRb == 0) {
        // With no right bay, some entry in the right profile or the right jumps must still mark
        // the upper opening, or the right side is taken as plain.
        if (lb0.kind != 8 || lb0.first_row < q.h3 + q.h8 || s->top_foot_left != 0 || s->foot_right != 0 ||
            s->wing_row2 != 0 || (R.n() == 0 && rs == 0))
            return 0;
        if (dtl <= -q.w8 && dbr <= -q.w8) {
            if (dtr >= q.w12 && le[1] <= q.w3 && re[3] >= q.w2 + q.w4)
                return acc5(s);
            // The two corner sums must be of like size: with q.w8 = 3, sums of -8 and -10 pass,
            // while -8 and -12 differ by 4 and fail.
            if (std::abs(std::abs(dbr) - std::abs(dtl)) >= q.w8)
                return 0;
            // One step of the upper left edge beyond q.w12 is needed as proof of a curve, since a
            // straight stem would have none.
            if (std::abs(le[0] - le[1]) > q.w12 || std::abs(le[1] - le[2]) > q.w12)
                return acc5(s);
            return 0;
        }
        if (le[1] < q.w3 || re[3] > q.w2 + q.w3 || lb0.first_row <= q.h2 + q.h12 || lb0.first_row >= q.h - q.h12 ||
            R.n() != 1)
            return 0;
        return std::abs(R.row(1)) < q.h3 + q.h12 ? accept(s, ks, 16, {kS}) : 0;
    }
    if (nLb > 1 && nRb == 0)
        return 0;
    if (nLb == 0 && nRb == 0) {
        if (s->wing_row2 > q.h4)
            return 0;
        const int lj = L.n(), rj = R.n();
        // Common end of the branches without bays: the middle right edge must reach far enough and
        // both diagonal corners must be rounded. The callers have tested le[1] before.
        auto finalCheck = [&] { return re[3] >= q.w2 + q.w4 && dtl <= -q.w8 && dbr <= -q.w8 ? acc5(s) : 0; };
        // The lowest left jump should lie under the middle and be wide. When there are no left
        // jumps at all, the sum at the bottom left takes their place.
        auto lowLeftStep = [&] {
            return ls > 0 ? std::abs(lsj.row(ls)) > q.h2 && lsj.size(ls) > q.w4 : dbl < -q.w4;
        };
        // Counterpart for the upper right, reading the first jump because the list is searched
        // from the top there.
        auto highRightStep = [&] {
            return rs > 0 ? std::abs(rsj.row(1)) < q.h2 && rsj.size(1) > q.w4 : dtr < -q.w4;
        };
        // Profile steps on both sides are the best evidence: the last on the left must lie low and
        // the first on the right high. Swapped positions would describe the mirrored shape.
        if (lj > 0 && rj > 0) {
            if (!(std::abs(L.row(lj)) > q.h2 && std::abs(R.row(1)) < q.h2 && L.size(lj) > q.w4 && R.size(1) > q.w4 &&
                  le[1] <= q.w3 && re[3] >= q.w2 + q.w4 && le[4] <= q.w2 && re[0] >= q.w2))
                return 0;
            // A weak sum at the top left is forgiven when the left side has at most one jump and
            // le[0] is not right of le[2].
            if (dtl > -q.w8 && !(ls <= 1 && le[0] <= le[2]))
                return 0;
            return dbr <= -q.w8 ? acc5(s) : 0;
        }
        if (lj > 0) {
            if (!(std::abs(L.row(lj)) > q.h2 && L.size(lj) > q.w4 && highRightStep() && le[1] <= q.w3))
                return 0;
            return finalCheck();
        }
        if (rj > 0) {
            if (!(std::abs(R.row(1)) < q.h2 && R.size(1) > q.w4 && lowLeftStep() && le[1] <= q.w3))
                return 0;
            return finalCheck();
        }
        // Profile steps are missing on both sides, so the jumps stand in for them. If both sides
        // have jumps and this fails, the test after it fails too; that one adds the cases where a
        // side has no jump and its corner sum is used.
        if (rs > 0 && ls > 0 && std::abs(lsj.row(ls)) > q.h2 && std::abs(rsj.row(1)) < q.h2 && lsj.size(ls) > q.w4 &&
            rsj.size(1) > q.w4 && le[1] <= q.w3 && re[3] >= q.w2 + q.w4 && dtl <= -q.w8 && dbr <= -q.w8)
            return acc5(s);
        if (!(lowLeftStep() && highRightStep() && le[1] <= q.w3))
            return 0;
        return finalCheck();
    }
    if (nLb == 0 && nRb == 1) {
        // Below 15 rows the corner sums are too coarse to ask for, so a 14-row image passes on the
        // bay and the profiles alone.
        if (r0.kind == 4 && r0.first_row <= q.h3 + q.h8 && r0.last_row <= q.h2 + 1 && s->wing_row2 == 0 &&
            le[1] <= q.w3 && re[3] >= q.w2 + q.w4 && re[2] >= q.w3 && ((dtl <= -q.w8 && dbr <= -q.w8) || q.h < kShortS))
            return acc5(s);
        // Second chance for a weaker outline: both edges must have their rightmost profile entry
        // at index 3, with the upper bay opening no further right than the left edge does there.
        const LineCodes c = lineCodes(s, 0, q.h2);
        if (r0.kind != 4 || r0.first_row > q.h3 + q.h8 || r0.last_row > q.h2 + 1 || s->wing_row2 != 0 || c.left != 4 ||
            r0.open_start > le[3] || le[2] >= le[3] || le[4] > le[3] || re[2] >= re[3] || re[4] > re[3])
            return 0;
        return accept(s, ks, 16, {kS});
    }
    // Reached with no left bay and two or more right bays; the other combinations have returned
    // above.
    return 0;
}

// Two loops: an s whose curves close.
int sTwoLoops(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &r0 = reg(s->right_bays, 0),
                     &sb = reg(s->shallow_bottom_bays, 0);
    const Profile R{s->right_profile};
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 2 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->left_bays) <= 1))
        return 0;
    // A right bay is optional, but it has to sit between the loops, further right than the upper
    // loop's middle and with less width than the lower loop.
    if (count(s->right_bays) != 0 &&
        !(count(s->right_bays) == 1 && r0.kind == 4 && r0.first_row > l0.first_row && r0.last_row < l1.first_row &&
          r0.gravity_col > l0.mid_right && r0.wide_len < l1.wide_len))
        return 0;
    if (!(s->top_foot_left == 0 && s->foot_right == 0 && s->top_foot_right == 0 && le[1] <= q.w3 &&
          re[3] >= q.w2 + q.w4))
        return 0;
    const Margins mx = widestMargins(s, l0.last_row - 1, l1.first_row + 1);
    const int Lmax = mx.left, Rmax = mx.right;
    // An s is open at the lower left, so a right margin much wider than the left one speaks for
    // another shape.
    if (Rmax > Lmax + q.h6)
        return 0;
    const int leftWaist = s->waist_row, rightWaist = s->waist_width;
    // 1.
    if (leftWaist >= q.h2 && rightWaist <= q.h2) {
        if (FRE_sa_hook_detect(s, 6) != 0)
            return 0;
        // d is the distance from the left edge to the upper loop at its last row. A thin spot
        // there is refused: d = 2 against 5 at the middle row gives 2 <= 2 and fails, while 2
        // against 3 gives 2 <= 1 and goes on.
        const int d = l0.last_start - fre::LeftmostBk(s, l0.last_row);
        if (d <= 2 && d <= (l0.mid_left - fre::LeftmostBk(s, l0.mid_row)) / 2)
            return 0;
        if (le[4] < q.w2 + q.w6 &&
            std::abs((l0.last_row - l0.first_row) - (l1.last_row - l1.first_row)) < q.h3 + q.h8) {
            // The result has to be written before the places are patched, because the code below
            // looks at what candidates[0] holds.
            FRE_write_result(s, ks, 0, 0, 1);
            // the 8 second, the first alternative kept; first when there is
            // none, as the candidates are read up to the first empty place
            s->candidates[s->candidates[0] == 0 ? 0 : 1] = k8;
            s->verifier_flags |= 8;
            return 1;
        }
    }
    // 2.
    if (leftWaist != 0 && rightWaist != 0)
        return 0;
    // 3.
    if (s->diff_sum_top_left <= -1 && s->diff_sum_bottom_right < 0) {
        if (std::abs(Lmax - Rmax) <= q.w6) {
            const bool hook4 = FRE_sa_hook_detect(s, 4) == 1;
            const bool hook8 = FRE_sa_hook_detect(s, 8) == 1;
            // Hook 4 wins when both are found. The capital is not offered in this or the later
            // rules, as with two closed loops 8 is the nearer rival.
            if (hook4 || hook8)
                return hook4 ? accept(s, ks, 8, {k8, ka}) : accept(s, ks, 32, {k8});
            const int r = fre::RightmostBk(s, l0.last_row), half = (l1.first_row - l0.last_row) / 2;
            const int gap = l1.first_start - fre::LeftmostBk(s, l1.first_row);
            // Both overhangs, right of the upper loop and left of the lower one, must exceed 2
            // columns and reach half the rows between the loops. With loops ending at 10 and
            // starting at 18, half is 4: overhangs of 4 lead to rule 4, one of 3 stays here.
            const bool toFour = r - l0.last_end > 2 && r - l0.last_end >= half && gap > 2 && gap >= half;
            if (!toFour) {
                if (R.n() > 0 && in(R.row(1), q.h6, l0.first_row) && R.size(1) > q.w2 + q.w6)
                    return 0;
                if (R.n() == 1 && in(R.row(1), q.h6, l0.first_row) &&
                    l0.mid_left - fre::LeftmostBk(s, l0.mid_row) > q.h2)
                    return 0;
                return accept(s, ks, 8, {k8, ka});
            }
        }
        // 4.
        if (std::abs(Lmax - Rmax) < q.w3 && count(s->shallow_bottom_bays) == 1 && sb.open_start < l1.gravity_col &&
            sb.open_end < q.w2)
            return accept(s, ks, 32, {k8});
    }
    // 5.
    if (s->has_waist != 0 || leftWaist != 0 || rightWaist != 0 || Lmax < 1 || Rmax < 1 || std::abs(Lmax - Rmax) > 1 ||
        l0.last_start < q.w2 || l1.first_end > q.w2 || l1.first_row - l0.last_row < q.h3 ||
        s->diff_sum_top_left >= -q.w6 || s->diff_sum_bottom_right >= -q.w6)
        return 0;
    return accept(s, ks, 8, {k8});
}

// ---- u ----

struct UMeasures {
    // sw is a sum of side widths in the lower half, or -1 when there are too few rows. d is the
    // mean span of an upper band less that of a lower one: means of 20 and 17 give 3, so a
    // narrowing foot makes it positive. mg comes from the rows under the top bay.
    int sw, d, mg;
};

// The side bays u allows: a small left bay high up, a right bay low down.
bool uSideBays(const FRE_CHAR_STATE* s, const Rungs& q, bool closedFoot)
{
    const FRE_REGION &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0);
    const bool left = count(s->left_bays) == 0 ||
                      (count(s->left_bays) == 1 && lb.kind == 6 && lb.last_end < q.w3 + q.w12 && lb.last_row < q.h3 + q.h12);
    // False unless the list is empty or holds one bay of kind 2 that passes its limits, so a
    // different kind or a second bay refuses the u. The closed foot asks for a bay lying further
    // right and lower.
    bool right = count(s->right_bays) == 0;
    if (count(s->right_bays) == 1 && rb.kind == 2)
        right = closedFoot ? rb.first_start >= q.w2 + q.w6 && rb.first_row > q.h2 + q.h12
                           : rb.first_start >= q.w2 + q.w4 && rb.first_row > q.h2 + q.h6;
    return left && right;
}

// Handles a u with a deep bay at the bottom as well as at the top, as when the foot of the right
// stem leaves a space under the bowl. The top bay must remain the wider one.
int uClosedFoot(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t* le = s->left_profile;
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &bb = reg(s->deep_bottom_bays, 0), &rb = reg(s->right_bays, 0);
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 && uSideBays(s, q, true) &&
          count(s->deep_top_bays) == 1 && tb.single_bay == 0 && tb.first_row < q.h3 && tb.last_row > q.h2 + q.h12 &&
          count(s->deep_bottom_bays) == 1 && bb.first_row >= q.h2))
        return 0;
    // A left stroke of 1 with the bottom bay starting right of the top bay's centre is enough.
    // Otherwise another sign of the strokes or a left edge moving out by more than one column is
    // required.
    if (!(s->left_stroke == 1 && bb.first_start >= tb.gravity_col)) {
        if (s->left_stroke != 2 && s->right_stroke != -2 && le[1] - le[3] <= 1)
            return 0;
        if (bb.first_start < tb.mid_left)
            return 0;
    }
    if ((tb.mid_right - tb.mid_left) - (bb.mid_right - bb.mid_left) < 1)
        return 0;
    if (s->top_right_col - s->top_left_col < q.w2 + q.w12)
        return 0;
    // A visible foot at the right belongs to the small letter, so the capital is left out. If the
    // widths do not fit, the general test below still decides.
    if (s->foot_right >= 1 ||
        (count(s->right_bays) == 1 && rb.kind == 2 && rb.first_row >= q.h2 + q.h12 && rb.gravity_col > tb.gravity_col)) {
        if (s->bottom_right_col - s->bottom_left_col >= q.w2 + q.w12 && ext(s, q.h2) >= q.w2 + q.w12)
            return accept(s, ku, 32);
    }
    if (s->bottom_right_col - s->bottom_left_col < q.w2 + q.w12 || ext(s, q.h2) < q.w2 + q.w8 ||
        tb.last_end - tb.mid_right > q.h6)
        return 0;
    return accept(s, ku, 16, {kU});
}

int uOpen(FRE_CHAR_STATE* s, const UMeasures& m)
{
    const Rungs q(s);
    const Edges g{s};
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &tb = reg(s->deep_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
    const Jumps lsj{s->left_jumps}, rsj{s->right_jumps};
    const int w = q.w, h = q.h, d = m.d;
    if (!(s->black_parts->count == 1 && s->blank_bands[0] == 0 && count(s->loops) == 0 &&
          count(s->deep_top_bays) == 1 && tb.single_bay == 0 && count(s->deep_bottom_bays) == 0 &&
          count(s->shallow_top_bays) == 0 && uSideBays(s, q, false) && tb.last_row >= q.h2 + q.h12 &&
          fre::RightmostBk(s, q.h6) >= q.w2 + q.w6))
        return 0;
    const int tw = tb.open_end - tb.open_start;
    const bool plainLines = strokes(s, -1, 1);
    const int ftl = s->top_foot_left, ftr = s->top_foot_right, fbl = s->foot_left, fbr = s->foot_right;
    // 1.
    if (!(tw >= q.w4 && s->inner_foot[0] <= q.w6 && s->inner_foot[1] <= q.w4)) {
        if (tw < 1)
            return 0;
        // 2.
        if (re[4] <= re[3] && fbr < 2 && le[0] >= le[1]) {
            const bool toFour =
                re[0] >= re[1] - 1 ||
                (count(s->shallow_bottom_bays) == 1 && sb.first_row > tb.last_row && sb.gravity_col > tb.gravity_col &&
                 sb.first_end - sb.first_start < sb.last_end - sb.last_start && s->diff_sum_bottom_right <= -q.w8 &&
                 s->diff_sum_bottom_left <= q.w8);
            if (!toFour && (tw >= q.w4 || s->inner_foot[0] > 1 || s->inner_foot[1] < 3 ||
                            std::abs(le[1] - le[3]) > 1 || std::abs(re[1] - re[3]) > 1))
                return 0;
        }
    }
    // 4.
    if (count(s->left_bays) == 0 && count(s->right_bays) == 0) {
        // Without side bays the sum is held tighter: with q.w2 = 12, q.w6 = 4, q.w3 = 8 and q.w12
        // = 2 the limit is 8, or 10 when both top feet exceed 3. The -1 of a low image counts as
        // small and passes.
        if (!(m.sw <= q.w2 - q.w6 || (ftl > 3 && ftr > 3 && m.sw <= q.w3 + q.w12)))
            return 0;
    } else if (m.sw > q.w2)
        return 0;
    // 5.
    if (ext(s, q.h8) < ext(s, q.h2) - 2 && ext(s, tb.open_row) < ext(s, q.h2) - 2)
        return 0;
    if (s->right_stroke == -4)
        return 0;
    // 6.
    bool straight = fbr == 0;
    // Both edges must stay within one column of their top corners at profile entries 1 to 3, and
    // there must be no foot at the bottom right.
    for (int i = 1; i <= 3 && straight; ++i)
        straight = std::abs(s->top_left_col - le[i]) <= 1 && std::abs(s->top_right_col - re[i]) <= 1;
    // Straight stems settle the matter early and skip the remaining rules. The last alternative
    // serves narrow images, where q.w8 is 0 or 1 and would reject a harmless narrowing of 2
    // columns.
    if (straight && (d <= q.w8 || s->bottom_left_col - s->top_left_col > q.w6 ||
                     (plainLines && std::abs(d) <= q.w12 && (w - 1) - s->bottom_right_col <= q.w8) ||
                     (q.w8 < 2 && d <= q.w6)))
        return accept(s, ku, 16, {kU});
    // 7. - 12.
    int next = 8;
    if (ftr == 0 && fbr > 0) {
        if (!(s->left_stroke == 1 || s->left_stroke == 3) || ftl < 1)
            next = 8;
        else if (std::abs(ftl - fbr) > q.w8)
            next = 9;
        else {
            if (rsj.n() > 0 && in(std::abs(rsj.row(1)), q.h4, q.h2 + q.h6) && rsj.size(1) > 2)
                return 0;
            if (std::abs(le[1] - le[2]) <= 1 && std::abs(le[2] - le[3]) <= 1 && std::abs(re[1] - re[2]) <= 1 &&
                std::abs(re[2] - re[3]) <= 1 && (le[3] - le[4] > 2 || s->diff_sum_bottom_left < -2))
                return 0;
            if (tb.last_row - tb.first_row <= 2 * tb.wide_len || std::abs(le[1] - le[3]) > 1 || fbl <= 1)
                return accept(s, ku, 32);
            return 0;
        }
    }
    if (next == 8)
        next = ftl < 0 || ftr != 0 ? 10 : 9;
    if (next == 9) {
        // Rule 9 can accept the small letter outright, but just for a right edge that stands out
        // at entry 3. An outline without that goes to rule 10.
        if (s->top_right_col > re[1] || re[2] <= re[3] || re[4] >= re[3] || m.mg != 2 || fbr != 0 ||
            count(s->shallow_bottom_bays) != 0)
            next = 10;
        else if (tb.open_end > tb.mid_right || tb.mid_right <= s->bottom_right_col)
            next = 11;
        else if (s->top_left_col <= s->bottom_left_col && !plainLines)
            next = 12;
        else {
            const int e = s->bottom_right_col - s->bottom_left_col;
            if (e > q.w2 + q.w12)
                next = 11;
            else if (!plainLines)
                next = 12;
            else if (e + 1 < q.w2 || g.n(q.h2) != 3 || g.length(q.h2, 1) >= q.w4)
                next = 11;
            else
                return accept(s, ku, 32);
        }
    }
    if (next == 10 || next == 11) {
        if (plainLines && count(s->shallow_bottom_bays) == 1 && sb.first_end < tb.gravity_col)
            return 0;
    }
    // 12.
    const bool evenRight = d < q.w6 && std::abs(fre::RightmostBk(s, q.h8) - fre::RightmostBk(s, q.h2)) < q.w4 &&
                           std::abs(fre::RightmostBk(s, q.h2) - fre::RightmostBk(s, q.h2 + q.h3)) <= q.w4;
    if (!evenRight) {
        if (!plainLines)
            return 0;
        // Columns left free at the right of the foot. With w = 24 and the corner at column 19, t
        // is 4: that passes with a top right foot, where the limit is 8, and fails without one,
        // where it is 3.
        const int t = (w - 1) - s->bottom_right_col;
        if (ftr > 0 && t > q.w3)
            return 0;
        if (ftr == 0 && t > q.w8)
            return 0;
        if (ftr < 0)
            return 0;
    }
    // 13.
    if (!(tb.mid_right - tb.mid_left > tb.last_end - tb.last_start - q.w8))
        return 0;
    // FRE_cross fills these with rows, and they start at 0 so that the tests below can take 0 as
    // nothing found. The search starts one row lower when the bay begins below row 3.
    int16_t xl = 0, xr = 0, xt = 0;
    FRE_cross(s, &xl, &xr, &xt, tb.first_row > 3 ? tb.first_row + 1 : tb.first_row, tb.mid_row);
    const int lb1 = fre::LeftmostBk(s, 1);
    if (lb1 >= tb.mid_left + 1 && tb.first_start < g.start(xl, 1) && xl > 0 && in(xl, tb.first_row, tb.mid_row) &&
        xr == 0)
        return 0;
    if (lb1 < tb.mid_left && tb.gravity_col > fre::RightmostBk(s, 1) && tb.first_start - tb.mid_left > 2 &&
        xl <= tb.first_row + 1 && tb.mid_row > xr && lb1 - fre::LeftmostBk(s, xl) > 1)
        return 0;
    if (lb1 < tb.mid_left && tb.gravity_col > fre::RightmostBk(s, 1) && in(xl, tb.first_row, tb.mid_row) &&
        xr < tb.mid_row)
        return 0;
    if (s->single_wing_row_a > q.h4 && s->wing_lim_a > 0)
        return 0;
    if (s->right_stroke == -1) {
        // Falls back to the narrowest row of the bay when no single wing was recorded.
        const int r = s->single_wing_row_a != 0 ? s->single_wing_row_a : tb.narrow_row;
        if (in(r, tb.first_row, tb.mid_row) && g.n(r) == 3 && g.start(r, 1) - tb.mid_left > q.h12)
            return 0;
    }
    if (xl == 0 && xr > 0 && xr > tb.first_row && xr > q.h6 && xr < tb.mid_row && g.n(xr) == 3 &&
        tb.mid_right - g.start(xr, 1) - g.length(xr, 1) > 0)
        return 0;
    // Stems of a u run smoothly through the middle, so one right jump in that band is enough to
    // refuse.
    for (int i = 1; i <= rsj.n(); ++i)
        if (in(std::abs(rsj.row(i)), q.h3, q.h2 + q.h6))
            return 0;
    for (int i = 1; i <= lsj.n(); ++i) {
        const int v = std::abs(lsj.row(i));
        // Left jumps are allowed in the upper third and in the bottom curve. With h = 30 and 5
        // columns from the left edge to the bay, the second limit is 25, so a jump at row 24 is
        // refused even when the bay has ended.
        if (v > q.h3 && (v < tb.last_row || v < h - (tb.mid_left - fre::LeftmostBk(s, tb.mid_row))))
            return 0;
    }
    // 14.
    if (fbr == 0 && s->diff_sum_bottom_right <= -q.w8 && re[0] >= re[1] - 1) {
        // Written with flag 0 first, because the confidence depends on the foot measured next.
        // Setting candidates[1] after this call makes v the second choice.
        accept(s, ku, 0, {kU});
        const int b = fre::RightmostBk(s, q.h2) - fre::LeftmostBk(s, q.h2);
        // With a middle span b of 20, an image of 20 rows has a narrow foot when row 18 spans at
        // most 15, and one of 30 rows when row 27 spans at most 10. A narrow foot could be the
        // point of a v.
        const bool narrowFoot = h < kTallU ? ext(s, h - 2) <= (3 * b) / 4 : !(ext(s, h - 3) > b / 2);
        if (narrowFoot) {
            s->candidates[1] = kv;
            s->verifier_flags |= 8;
        } else
            s->verifier_flags |= 16;
        return 1;
    }
    // 15.
    const int ls = lsj.n(), rs = rsj.n();
    if (ls > 0 && lsj.row(ls) > q.h2 + q.h8 && lsj.size(ls) >= q.w3)
        return 0;
    // Four wide right jumps of alternating sign describe a ragged or wavy edge, not a stem.
    if (rs == 4 && rsj.row(1) < 0 && rsj.row(2) > 0 && rsj.row(3) < 0 && rsj.row(4) > 0 && rsj.size(1) >= q.w3 &&
        rsj.size(2) >= q.w3 && rsj.size(3) >= q.w3 && rsj.size(4) >= q.w3)
        return 0;
    if (le[1] - le[0] > 2 && le[1] - le[2] > 2 && std::abs(le[0] - le[2]) <= 1)
        return 0;
    if (rs > 0 && in(std::abs(rsj.row(1)), q.h4, q.h2 + q.h6) && rsj.size(1) > 2)
        return 0;
    if (std::abs(le[1] - le[2]) <= 1 && std::abs(le[2] - le[3]) <= 1 && std::abs(re[1] - re[2]) <= 1 &&
        std::abs(re[2] - re[3]) <= 1 && le[3] - le[4] > 2)
        return 0;
    // A row two thirds of the way along the sum of the bay's ends: ends at 3 and 24 give (2 * 27)
    // / 3 = 18.
    const int r = (2 * (tb.first_row + tb.last_row)) / 3;
    if (g.n(r) == 3 &&
        (g.start(r, 1) - fre::LeftmostBk(s, r)) - (g.start(r, 2) - g.start(r, 1) - g.length(r, 1)) > q.w6)
        return 0;
    // A bay more than twice as tall as it is wide, beside a straight left stem with its own foot,
    // is too narrow for a u. Rule 7 uses the same limits.
    if (tb.last_row - tb.first_row > 2 * tb.wide_len && std::abs(le[1] - le[3]) <= 1 && fbl > 1)
        return 0;
    return accept(s, ku, 16, {kU});
}

} // namespace

extern "C" {

// Returns 0 when nothing matches, leaving the character to others. Large hooks are sorted out
// first, since the rules below do not ask about them again.
int FRE_latin_S(FRE_CHAR_STATE* s)
{
    if (bigHook(s))
        return 0;
    // The key just chooses which rule to try. The rules check the parts, loops and bays
    // themselves, so sOpen refuses an image with a loop and sTwoLoops one without exactly two,
    // whatever key led there.
    switch (s->shape_key) {
    case -1: return sCutEnd(s);
    case 6111:
    case 6211:
    case 6311:
    case 6511:
    case 6611:
    case 7211: return sLoopOverBay(s);
    case 1110:
    case 1610:
    case 2110:
    case 2310:
    case 4610:
    case 6610: return sLowLoop(s);
    case 1100:
    case 1600:
    case 6100:
    case 6300:
    case 6600:
    case 6601:
    case 6700:
    case 7600:
    case 7700: return sOpen(s);
    case 1114:
    case 1314:
    case 1514:
    case 1614:
    case 2114:
    case 2314:
    case 2514:
    case 3114:
    case 4514:
    case 6114: return sTwoLoops(s);
    default: return 0;
    }
}

int FRE_latin_U(FRE_CHAR_STATE* s)
{
    if (bigHook(s))
        return 0;
    // A single right bay of kind 4 is the upper opening the s rules look for, so u is ruled out
    // before anything is measured.
    if (count(s->right_bays) == 1 && reg(s->right_bays, 0).kind == 4)
        return 0;
    const Rungs q(s);
    const int h = q.h;
    UMeasures m{};
    // The sum needs rows between the middle and h - 3: at h = 7 the test is 3 < 4 and it is taken,
    // at h = 6 it is 3 < 3 and gives -1.
    m.sw = h / 2 < h - 3 ? FRE_side_w_sum(s->gap_table, q.h2, h - 3) : -1;
    // With h = 30 the bands are rows 5 to 10 and 20 to 24, which leaves out the serifs at the top
    // and the curve at the bottom.
    m.d = meanSpan(s, q.h6, h / 3) - meanSpan(s, (2 * h) / 3, (h - 1) - q.h6);
    // Measured before the top bay is known to exist; uOpen insists on exactly one deep top bay
    // before it reads the value.
    m.mg = FRE_max_gap_ctr(s, reg(s->deep_top_bays, 0).last_row + 1, h - 1);
    // Keys for a deep bottom bay go to uClosedFoot, which needs none of the measures; those for an
    // open top alone go to uOpen with them.
    switch (s->shape_key) {
    case 1105:
    case 1106:
    case 1605:
    case 1606:
    case 6105:
    case 6106:
    case 6605:
    case 6606: return uClosedFoot(s);
    case 1101:
    case 1201:
    case 1301:
    case 1501:
    case 1601:
    case 2101:
    case 2601:
    case 4101:
    case 6101: return uOpen(s, m);
    default: return 0;
    }
}

} // extern "C"
