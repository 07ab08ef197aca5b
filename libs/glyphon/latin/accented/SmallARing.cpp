// Small a with ring above: the ring joined above the bowl (accepted by the
// structure), or standing apart over one band, where the ring shows as a
// loop of its own above the bowl.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// These are Unicode code points. Plain a is the base letter handed to accentCheck; the others are
// the result, kaRing, or the rival letters that closeF lists by mark.
constexpr uint16_t ka = 97, kaGrave = 224, kaAcute = 225, kaCirc = 226, kaTilde = 227, kaUml = 228, kaRing = 229;
// The loop's bottom against its left wall at the bottom of the box: an a's
// bowl ends this close to the box's corner.
constexpr int kBowlCorner = 11;

// Used by the paths that decide on structure alone and never run accentCheck. ringOnBowl has
// weaker evidence and calls accept itself, with 8 and plain a as a further argument.
int sure(FRE_CHAR_STATE* s) { return accept(s, kaRing, 32); }

// The close after a fitting accent check; some paths take the ring with
// acute for the ring.
int closeF(FRE_CHAR_STATE* s, const Check& c, bool ringWithAcute)
{
    // The ring with acute is required only when the caller allows it and the mask lacks the plain
    // ring bit. If the mask holds kRingAbove, the plain ring stays the required mark even with
    // ringWithAcute set.
    const uint16_t required = ringWithAcute && !(c.mask & kRingAbove) ? kRingAboveAcute : kRingAbove;
    return acceptMark(s, c,
                      {required,
                       kaRing,
                       {{kCircumflex, kaCirc}, {kTilde, kaTilde}, {kDiaeresis, kaUml}, {kAcute, kaAcute}, {kGrave, kaGrave}}});
}

bool bottomBayAside(const FRE_CHAR_STATE* s, const FRE_REGION& l1)
{
    // The reference is bound before the count is known, so its fields are read only after count is
    // found to be 1. Two or more bays fail; a single one must lie right of the lower loop's centre
    // and start below its middle row.
    const FRE_REGION& sb = reg(s->shallow_bottom_bays, 0);
    return count(s->shallow_bottom_bays) == 0 ||
           (count(s->shallow_bottom_bays) == 1 && sb.gravity_col > l1.gravity_col && sb.first_row > l1.mid_row);
}

// Tests run from topology to outline: one part with two loops, then the gap between them, then the
// left profile's notch. A failed test returns 0 at once, and accept is reached only when all hold.
int ringJoined(FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 2 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->right_bays, s->left_bays}) &&
          bottomBayAside(s, l1)))
        return 0;
    // Rows from the bottom of the ring's loop to the top of the bowl's. With loops ending at row
    // 14 and starting at row 32, g is 18, which passes when the quarter and half heights are 12
    // and 24.
    const int g = l1.first_row - l0.last_row;
    if (!(l0.last_row <= q.h_1_3() && q.h_1_4() <= g && g <= q.h_1_2() && near(q.w_1_2(), l1.gravity_col, q.w_1_6())))
        return 0;
    const int16_t* lp = s->left_profile;
    const int nl = stepCount(s->left_jumps);
    if (!(oneOf(s->right_stroke, {-1, -2}) && nl >= 1 && nl <= 3 && turnCount(s->right_profile) == 0))
        return 0;
    // Turn rows carry a direction in their sign. The first must be negative and the second
    // positive, and both must fall between the loops: turns -15 and 20 pass for loops ending at 14
    // and starting at 32. The values count only once turnCount is 2.
    const int t = std::abs(turnRow(lp, 0)), t1 = turnRow(lp, 1);
    if (!(turnCount(lp) == 2 && turnRow(lp, 0) < 0 && t1 >= 1 && l0.last_row <= t && t <= t1 && t1 <= l1.first_row))
        return 0;
    if (!(s->wing_row == 0 && secondWingRow(s) == 0 && waist(s) == 0))
        return 0;
    return sure(s);
}

// Here the notch between ring and bowl is recorded as a left bay of kind 6, so its position is
// tested in place of the left profile's turns that ringJoined reads.
int ringJoinedLeftBay(FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &lb = reg(s->left_bays, 0);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 2 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->right_bays}) &&
          count(s->left_bays) == 1 && lb.kind == 6 && bottomBayAside(s, l1)))
        return 0;
    // The bay must lie strictly between the loops; sharing a row with either one refuses the
    // image.
    if (!(l0.last_row <= q.h_1_3() && lb.first_row > l0.last_row && lb.last_row < l1.first_row))
        return 0;
    // Half the rows below the lower loop, used as the expected offset of the bay left of the
    // centre. With height 48 and the loop ending at row 44, e is 2, so a bay at column 14 of a
    // 32-column box matches exactly.
    const int e = (s->height - l1.last_row) / 2;
    if (!(near(q.w_1_2() - lb.gravity_col, e, q.w_1_6()) && near(q.w_1_2(), l1.gravity_col, q.w_1_6())))
        return 0;
    const int nl = stepCount(s->left_jumps);
    if (!(nl >= 1 && nl <= 3 && turnCount(s->right_profile) == 0 && s->wing_row == 0 && waist(s) == 0))
        return 0;
    return sure(s);
}

// Only one loop is present, so the ring is judged from a single pixel row near the top, after the
// outline has been found free of turns and feet.
int ringOnBowl(FRE_CHAR_STATE* s)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &rb = reg(s->right_bays, 0);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 1 &&
          count(s->left_bays) == 0))
        return 0;
    // A right bay is optional. If present it must be of kind 2, end above the loop, and have its
    // last row start right of the loop's centre.
    if (!(count(s->right_bays) == 0 || (count(s->right_bays) == 1 && rb.kind == 2 && rb.last_row < l0.first_row &&
                                        rb.last_start > l0.gravity_col)))
        return 0;
    if (!(turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0 && s->left_stroke == 4 &&
          oneOf(s->right_stroke, {-1, -2}) && count(s->shallow_top_bays) == 0))
        return 0;
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    // Both sides need one or two steps, the last of them above the loop, so that the outline runs
    // without a step from the loop's top downwards.
    if (!((stepCount(lj) == 1 || stepCount(lj) == 2) && (stepCount(rj) == 1 || stepCount(rj) == 2) &&
          std::abs(lastStepRow(lj)) < l0.first_row && std::abs(lastStepRow(rj)) < l0.first_row))
        return 0;
    if (!(s->foot_left == 0 && s->top_foot_left == 0 && s->top_foot_right == 0))
        return 0;
    // The first left step is taken as the height of the top piece, and r is the row halfway down
    // it: a step at row 12 gives row 6.
    const int st = std::abs(stepRow(lj, 0));
    const int r = st / 2;
    // Two runs are expected where the row crosses the piece; a third is tolerated only if run 1 is
    // at most one pixel long.
    const int n = runCount(s, r);
    if (!(n == 2 || (n == 3 && runLength(s, r, 1) <= 1)))
        return 0;
    // The piece must be about as wide as it is high. With st 12, a black extent of 11 differs by
    // -1 and lies within the window of 2.
    if (!near(blackExtent(s, r) - st, 0, 2))
        return 0;
    return accept(s, kaRing, 8, {ka});
}

// K1: two loops with a left bay at the bowl, from the structure.
bool pathK1(FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &lb0 = reg(s->left_bays, 0),
                     &lb1 = reg(s->left_bays, 1);
    const int nLB = count(s->left_bays);
    if (nLB == 2) {
        // With two left bays the second may not start above the first one's end nor reach below
        // the lower loop's middle. With one bay only the kind 6 conditions apply, and other counts
        // are refused.
        if (!(lb0.kind == 6 && lb1.kind == 8 && count(s->shallow_top_bays) == 0 && count(s->right_bays) <= 1 &&
              l0.last_row < q.h_1_3() && l1.first_row >= q.h_7_12() && l1.first_row > lb0.last_row &&
              lb1.first_row >= lb0.last_row && lb1.last_row <= l1.mid_row))
            return false;
    } else if (nLB == 1) {
        if (!(lb0.kind == 6 && count(s->shallow_top_bays) == 0 && count(s->right_bays) <= 1 &&
              l0.last_row < q.h_1_3() && l1.first_row >= q.h_7_12() && lb0.last_row < l1.first_row))
            return false;
    } else {
        return false;
    }
    const int r = l1.mid_row;
    // The white gap between the end of run 1 and the start of run 2 across the lower loop's
    // middle. Run 1 starting at 5 with length 4 and run 2 starting at 21 give 12, so the left bay
    // may stand 6 columns further from the centre than the base tolerance.
    const int b = static_cast<int16_t>(runStart(s, r, 2) - runStart(s, r, 1) - runLength(s, r, 1));
    return std::abs(q.w_1_2() - lb0.gravity_col) <= b / 2 + q.w_1_6() && near(q.w_1_2(), l1.gravity_col, q.w_1_6()) &&
           turnCount(s->right_profile) == 0;
}

// K2: three loops (the ring, and the bowl split), from the structure.
bool pathK2(FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &l2 = reg(s->loops, 2),
                     &sb = reg(s->shallow_bottom_bays, 0);
    // A shallow bottom bay is accepted only below the third loop, and only if it is no taller than
    // the space from that loop to the bottom of the box.
    if (!(count(s->shallow_bottom_bays) == 0 ||
          (count(s->shallow_bottom_bays) == 1 && sb.first_row > l2.last_row &&
           s->height - l2.last_row >= sb.last_row - sb.first_row)))
        return false;
    if (!(l0.last_row <= q.h_5_12() && l1.first_row >= q.w_5_12() && l1.last_row < l2.first_row &&
          near(q.w_1_2(), l1.gravity_col, q.w_1_2()) && near(q.w_1_2(), l2.gravity_col, q.w_1_2())))
        return false;
    if (!(turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0 && oneOf(s->right_stroke, {-1, -2})))
        return false;
    const int16_t* lj = s->left_jumps;
    // Signs matter as with turns: the first step must be negative and an optional second one
    // positive, both near half height. With half height 24 and tolerance 8, -20 and 27 pass.
    const int a = stepRow(lj, 0), b = stepRow(lj, 1);
    const bool steps = (stepCount(lj) == 1 && a < 0 && near(q.h_1_2(), std::abs(a), q.h_1_6())) ||
                       (stepCount(lj) == 2 && a < 0 && b >= 1 && near(q.h_1_2(), std::abs(a), q.h_1_6()) &&
                        near(q.h_1_2(), b, q.h_1_6()));
    // Unlike ringJoined, this path needs a nonzero wing_row.
    return steps && s->wing_row != 0 && secondWingRow(s) == 0 && waist(s) == 0 && s->foot_left == 0 &&
           s->foot_right == 0;
}

// K3c: one deep bottom bay beside the bowl with a right bay.
int pathK3c(FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &l1 = reg(s->loops, 1), &db = reg(s->deep_bottom_bays, 0), &rb = reg(s->right_bays, 0);
    if (!(count(s->right_bays) == 1 && bottomBayLeftFoot(s) == 0 && count(s->shallow_top_bays) <= 1 &&
          count(s->shallow_bottom_bays) <= 1 && l1.gravity_col < db.gravity_col && l1.mid_row < db.mid_row &&
          db.last_row - db.first_row < q.h_1_2() && rb.gravity_col > db.gravity_col &&
          rb.first_end - rb.first_start < q.w_1_2()))
        return 0;
    // The accent check comes after the structural tests, and false is passed on, so the ring with
    // acute cannot stand in for the ring here.
    const Check c = accentCheck(s, ka);
    return c.fitted ? closeF(s, c, false) : 0;
}

// A shallow bay reaching less than two thirds across refuses the image.
bool narrowShallowBay(const FRE_CHAR_STATE* s, const Ladder& q)
{
    // pathK3 calls this after limiting both lists to one bay at most, so a single bay is the only
    // case measured.
    const FRE_REGION &st = reg(s->shallow_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
    return (count(s->shallow_top_bays) == 1 && st.last_end < q.w_2_3()) ||
           (count(s->shallow_bottom_bays) == 1 && sb.first_row < q.w_2_3());
}

// The first two-loop path wants a plain left side; K3b takes over when the left profile turns or
// when the first path fails to fit. Images whose deep bottom bay lies badly go to pathK3c instead.
int pathK3(FRE_CHAR_STATE* s, const Ladder& q)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &db = reg(s->deep_bottom_bays, 0),
                     &st = reg(s->shallow_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0), &rb = reg(s->right_bays, 0);
    if (!(l0.last_row <= q.h_1_4() && l0.last_row < bands.first() && l1.first_row > bands.last() &&
          count(s->deep_top_bays) == 0))
        return 0;
    const int nDB = count(s->deep_bottom_bays);
    if (nDB > 1)
        return 0;
    // A single deep bottom bay stays on this path only if it lies to the right, below the loop and
    // without a shallow companion. Otherwise pathK3c applies its own placement rules.
    if (nDB == 1 && (count(s->shallow_bottom_bays) != 0 || db.gravity_col < q.w_7_12() || db.mid_row < l1.last_row ||
                     std::abs(db.mid_left - l1.gravity_col) > q.w_1_8()))
        return pathK3c(s, q);
    // A badly placed shallow top bay is not final when a deep bottom bay exists, since pathK3c
    // accepts one shallow top bay wherever it lies.
    if (!(count(s->shallow_top_bays) == 0 || (count(s->shallow_top_bays) == 1 && st.first_row >= bands.last() &&
                                              st.mid_left >= l1.gravity_col && st.last_row <= l1.mid_row)))
        return nDB == 1 ? pathK3c(s, q) : 0;
    if (!(count(s->shallow_bottom_bays) == 0 ||
          (count(s->shallow_bottom_bays) == 1 && sb.mid_row >= l1.last_row && sb.mid_left >= l1.gravity_col)))
        return 0;
    if (!(count(s->right_bays) == 0 ||
          (count(s->right_bays) == 1 && rb.first_row >= l1.mid_row && rb.first_start >= l1.mid_right)))
        return 0;
    const int H = s->height;
    const int d = static_cast<int16_t>(H - bands.last());
    // How far the margin below the bowl's loop exceeds its left margin. With H 48, last_row 44 and
    // mid_left 4, m is 0. Both later tests allow m up to 5, as m + 5 < 11 and m + 5 <= 10 agree
    // for integers.
    const int m = H - l1.mid_left - l1.last_row;
    const int16_t* lp = s->left_profile;
    const bool skipA = (turnCount(lp) == 1 && std::abs(turnRow(lp, 0)) > bands.first()) || turnCount(lp) > 1;
    const bool calm = bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && secondWingRow(s) == 0 && waist(s) == 0;
    if (!skipA && calm && d > H / 2 && l1.first_row <= q.h_1_2_p1() + 1 && m + 5 < kBowlCorner) {
        if (narrowShallowBay(s, q))
            return 0;
        // An accent that does not fit falls through to K3b, while a narrow shallow bay has already
        // ended the search.
        if (const Check c = accentCheck(s, ka); c.fitted)
            return closeF(s, c, true);
    }
    // K3b
    const int t = std::abs(turnRow(lp, 0)), t1 = turnRow(lp, 1);
    // Stays false for zero or more than two left turns, so K3b needs a visible notch between ring
    // and bowl.
    bool turns = false;
    if (turnCount(lp) == 1)
        turns = turnRow(lp, 0) < 0 && l0.last_row < t && t < l1.first_row;
    else if (turnCount(lp) == 2)
        turns = turnRow(lp, 0) < 0 && t1 >= 1 && l0.last_row < t && t < l1.first_row && t1 > l0.last_row &&
                t1 < l1.first_row;
    if (!(turns && calm && d > H / 2))
        return 0;
    const int g = l1.first_row - bands.last();
    if (!(q.h_1_4() < g && g < q.h_1_2() && m + 5 <= kBowlCorner - 1))
        return 0;
    if (narrowShallowBay(s, q))
        return 0;
    const Check c = accentCheck(s, ka);
    return c.fitted ? closeF(s, c, true) : 0;
}

int keyZero(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    // One blank band is required, lying wholly in the upper part of the image, which gives the
    // later paths a single first and last row to measure from.
    if (!(s->black_parts->count <= 3 && bands.n() == 1 && bands.first() <= q.h_5_12() && bands.last() <= q.h_5_12()))
        return 0;
    // This must come before the next test: pathK1 needs one or two left bays, and the next test
    // refuses images with any.
    if (count(s->deep_top_bays) == 0 && count(s->loops) == 2 && pathK1(s, q))
        return sure(s);
    if (count(s->left_bays) != 0 || count(s->deep_top_bays) != 0)
        return 0;
    if (count(s->loops) == 3 && none({s->right_bays, s->deep_bottom_bays, s->shallow_top_bays}) && pathK2(s, q))
        return sure(s);
    if (count(s->loops) == 2)
        return pathK3(s, q);
    return 0;
}

} // namespace

extern "C" int FRE_latin_small_A_ring_above(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    // The key selects one routine, and its 0 is final; no other path is tried. Keys not listed are
    // refused.
    switch (s->shape_key) {
    case 0:
        return keyZero(s);
    case 7114:
    case 7314:
        return ringJoined(s, q);
    case 6114:
    case 6314:
        return ringJoinedLeftBay(s, q);
    case 2110:
        return ringOnBowl(s);
    default:
        return 0;
    }
}
