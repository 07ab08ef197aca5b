// Small a with diaeresis: the dots apart over one band, tried as the open a
// (bottom and left bay), the closed a (two loops) and the a with one loop
// below the band, most paths closing with the accent check; the dots joined
// to the body on the right, on the left or on top go to three verifiers that
// accept from the structure alone.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// kaUml is also what the joined forms return through accept; ka is only the bare letter for
// accentCheck.
constexpr uint16_t ka = 97, kaGrave = 224, kaAcute = 225, kaCirc = 226, kaTilde = 227, kaUml = 228, kaRing = 229;
// Path B's flag on an ambiguous mark: ambiguous and the rarer closed form.
constexpr uint16_t kClosedAmbiguous = 10;

// The close after a fitting accent check (F).
int closeF(FRE_CHAR_STATE* s, const Check& c, uint16_t ambiguousFlag = 8)
{
    // The certain flag stays at 32 for all callers; only the ambiguous one varies, and path B
    // passes kClosedAmbiguous for it.
    return acceptMark(s, c,
                      {kDiaeresis,
                       kaUml,
                       {{kGrave, kaGrave}, {kAcute, kaAcute}, {kCircumflex, kaCirc}, {kRingAbove, kaRing}, {kTilde, kaTilde}},
                       32,
                       ambiguousFlag});
}

// An accent check on a path whose failure moves on: fitted, or not.
bool check(FRE_CHAR_STATE* s, Check& c)
{
    // c is overwritten even when the check does not fit, so a caller may use it only after a true
    // result.
    c = accentCheck(s, ka);
    return c.fitted;
}

// Path A: the open a, a bottom bay and a left bay below the band.
bool pathA(FRE_CHAR_STATE* s, const Ladder& q, Check& c)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &lb = reg(s->left_bays, 0), &db = reg(s->deep_bottom_bays, 0);
    // Deep top bays are not tested here; keyZero calls this path only when there are none.
    if (!(none({s->shallow_top_bays, s->loops, s->right_bays, s->shallow_bottom_bays}) &&
          count(s->deep_bottom_bays) == 1 && count(s->left_bays) == 1 && lb.kind == 6))
        return false;
    if (!(bands.last() < lb.first_row && lb.last_row < db.first_row))
        return false;
    // The bay is refused only if it is wider than 3 at its narrowest row, on the row above its
    // last and on its last row; one narrow place is enough to keep it.
    if (db.narrow_end - db.narrow_start > 3 && runLength(s, db.last_row - 1, 1) > 3 && db.last_end - db.last_start > 3)
        return false;
    // From the top of the left bay to the end of the bottom bay, the body must cover at least
    // seven twelfths of the height.
    if (!(db.narrow_row <= db.last_row && db.last_row - lb.first_row >= q.h_7_12()))
        return false;
    const int16_t* lp = s->left_profile;
    if (!((turnCount(lp) == 1 || turnCount(lp) == 2) && turnCount(s->right_profile) == 0))
        return false;
    const int t = std::abs(turnRow(lp, 0));
    auto between = [&](int r) { return lb.last_row <= r && r <= db.first_row; };
    // The turn between the two bays may be the first one, or the second when the first lies up
    // among the dots. With the left bay ending on row 14, the bottom bay starting on 18 and the
    // band starting on 6, turns at 3 and 16 pass.
    if (!between(t) && !(t <= bands.first() && between(std::abs(turnRow(lp, 1)))))
        return false;
    if (!(secondWingRow(s) == 0 && waist(s) == 0 && s->foot_left == 0))
        return false;
    return check(s, c);
}

// Path B: the closed a, two loops, the upper one the top of the bowl.
bool pathB(FRE_CHAR_STATE* s, const Ladder& q, Check& c)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &sb = reg(s->shallow_bottom_bays, 0);
    if (!(none({s->deep_top_bays, s->deep_bottom_bays, s->left_bays, s->right_bays, s->shallow_top_bays}) &&
          count(s->loops) == 2))
        return false;
    // A shallow bottom bay is allowed if it starts no higher than the end of the upper loop.
    if (!(count(s->shallow_bottom_bays) == 0 || (count(s->shallow_bottom_bays) == 1 && sb.first_row >= l0.last_row)))
        return false;
    // The loops must not overlap in rows, and both have to be centred to about a sixth of the
    // width. Touching the band's last row is allowed for the upper one.
    if (!(l0.first_row >= bands.last() && l0.last_row <= l1.first_row &&
          near(q.w_1_2(), l0.gravity_col, q.w_1_6()) && near(q.w_1_2(), l1.gravity_col, q.w_1_6()) &&
          oneOf(s->right_stroke, {-1, -2})))
        return false;
    const int16_t* lj = s->left_jumps;
    // The sign of the first left step counts here: it must be negative. Only then is its plain row
    // compared with the start of the lower loop.
    if (!(stepCount(lj) >= 1 && stepCount(lj) <= 3 && stepRow(lj, 0) < 0 && turnCount(s->right_profile) == 0 &&
          std::abs(stepRow(lj, 0)) <= l1.first_row))
        return false;
    if (!(s->foot_left == 0 && s->foot_right == 0 && secondWingRow(s) == 0 && waist(s) == 0))
        return false;
    return check(s, c);
}

// Path C1: one loop low under the band, no top bay.
bool pathC1(FRE_CHAR_STATE* s, const Ladder& q, int d, Check& c)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &l0 = reg(s->loops, 0), &rb = reg(s->right_bays, 0);
    // A right bay is tolerated only as the opening beside the bowl: kind 2, ending below the
    // loop's first row, and right of the loop's centre on its last row.
    if (!(count(s->right_bays) == 0 || (count(s->right_bays) == 1 && rb.kind == 2 && rb.last_row > l0.first_row &&
                                        rb.last_start > l0.gravity_col)))
        return false;
    // The distance in rows from the band to the loop is measured against a third of the width, so
    // the room needed above the loop grows with the letter's breadth.
    if (!(near(q.w_1_2(), l0.gravity_col, q.w_1_6()) && l0.first_row - bands.last() >= q.w_1_3()))
        return false;
    const int16_t* lp = s->left_profile;
    const int t = std::abs(turnRow(lp, 0));
    // One left turn is enough if it comes within d rows under the band, d being the rows from the
    // loop's end to the height. With the band ending on row 8 and d 4, the turn must lie on rows 9
    // to 12.
    const bool oneTurn = s->right_stroke == -1 && turnCount(lp) == 1 && stepRow(s->left_jumps, 0) < 0 &&
                         bands.last() < t && t <= bands.last() + d;
    if (!oneTurn) {
        const int t1 = turnRow(lp, 1);
        // With two turns the first may come later, up to 2 * d rows under the band, so on rows 9
        // to 16 for the same numbers. The signs must be negative, then positive, and the second
        // turn must still lie above the loop.
        if (!(turnCount(lp) == 2 && turnRow(lp, 0) < 0 && t1 >= 1 && bands.last() < t && t <= bands.last() + 2 * d &&
              t < t1 && t1 < l0.first_row))
            return false;
    }
    // A wing row must be present, but no second one.
    if (!(s->foot_left == 0 && s->wing_row != 0 && secondWingRow(s) == 0 && waist(s) == 0))
        return false;
    return check(s, c);
}

// Path C2: one loop under the band with a shallow bottom bay.
bool pathC2(FRE_CHAR_STATE* s, const Ladder& q, int d, Check& c)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &l0 = reg(s->loops, 0), &dt = reg(s->deep_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
    // The loop has to start within 2 * d rows of the band: with the band ending on row 8 and d 4,
    // no lower than row 16.
    if (!(std::abs(q.w_1_2() - l0.gravity_col) < q.w_1_6() && l0.first_row - 2 * d <= bands.last() &&
          count(s->shallow_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->shallow_bottom_bays) == 1))
        return false;
    // A deep top bay may only be a notch to the right of the loop's centre, starting no higher
    // than the band's last row, with its middle no lower than the loop's.
    if (!(count(s->deep_top_bays) == 0 ||
          (count(s->deep_top_bays) == 1 && dt.first_row >= bands.last() && dt.gravity_col > l0.gravity_col &&
           dt.mid_row <= l0.mid_row)))
        return false;
    if (!(sb.gravity_col >= l0.gravity_col && sb.mid_row >= l0.mid_row))
        return false;
    // Both outlines must run without a turn, so this path takes only bodies whose sides are
    // smooth, where C1 asks for one or two left turns.
    if (!(turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0 && oneOf(s->right_stroke, {-1, -2}) &&
          s->left_stroke == 2 && s->wing_row != 0 && secondWingRow(s) == 0 && waist(s) == 0))
        return false;
    return check(s, c);
}

// Path C3 with one left bay: accepted from the structure; a dot wider than a
// third of the width beside a sliver is no diaeresis.
int pathC3LeftBay(FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &lb = reg(s->left_bays, 0), &l0 = reg(s->loops, 0), &rb = reg(s->right_bays, 0);
    // The left bay must end above the loop, and the loop must start in the lower half.
    if (!(lb.kind == 6 && count(s->shallow_top_bays) == 0 && count(s->deep_top_bays) == 0 &&
          q.h_1_2_p1() < l0.first_row && lb.last_row < l0.first_row))
        return 0;
    if (!(count(s->right_bays) == 0 || (count(s->right_bays) == 1 && rb.kind == 2 && rb.last_row > l0.first_row &&
                                        rb.last_start > l0.gravity_col)))
        return 0;
    if (!(near(q.w_1_2(), lb.gravity_col, q.w_5_24()) && near(q.w_1_2(), l0.gravity_col, q.w_1_6())))
        return 0;
    // Only with three parts are the first two compared as a pair of dots; with four parts the test
    // is skipped.
    if (s->black_parts->count == 3) {
        const FRE_BLACK_PART &p0 = part(s, 0), &p1 = part(s, 1);
        // The first case has the second part as a sliver at the left edge and the first as the
        // wide one; the next test is its mirror, since the order of the two parts is not fixed.
        if (p1.right_col <= q.w_unit() && p0.right_col - p0.left_col >= q.w_1_3())
            return 0;
        if (p0.right_col <= q.w_unit() && p1.right_col - p1.left_col >= q.w_1_3())
            return 0;
    }
    // No accent check is made on this path, so the certain flag 32 rests on the bays, the loop and
    // the dots' widths.
    return accept(s, kaUml, 32);
}

// Path D: one loop and no left bay.
int pathD(FRE_CHAR_STATE* s, const Ladder& q)
{
    const Bands bands{s->blank_bands};
    const FRE_REGION &l0 = reg(s->loops, 0), &db = reg(s->deep_bottom_bays, 0), &rb = reg(s->right_bays, 0),
                     &st = reg(s->shallow_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
    if (!(count(s->loops) == 1 && count(s->deep_top_bays) == 0))
        return 0;
    const int nDB = count(s->deep_bottom_bays);
    if (nDB > 1)
        return 0;
    if (nDB == 1) {
        // The bottom bay lies right of the loop's centre and lower than its middle, the right bay
        // further right again. The bottom bay's right foot must read 0.
        if (!(count(s->right_bays) == 1 && rb.last_start > l0.gravity_col && bottomBayRightFoot(s) == 0 &&
              count(s->shallow_top_bays) <= 1 && count(s->shallow_bottom_bays) <= 1 && l0.gravity_col < db.gravity_col &&
              db.mid_row > l0.mid_row && db.last_row - db.first_row < q.h_1_2() && rb.gravity_col > db.gravity_col &&
              rb.first_end - rb.first_start < q.w_1_2()))
            return 0;
    } else {
        const int H = s->height, half = H / 2;
        // The body needs more than half the height, and the loop must start in the upper half of
        // the image. The near test keeps the loop as far from the left edge as from the bottom, to
        // within 4.
        if (!(count(s->right_bays) == 0 && (count(s->shallow_top_bays) == 1 || count(s->shallow_bottom_bays) == 1) &&
              secondWingRow(s) == 0 && waist(s) == 0 && H - bands.last() > half && l0.first_row < half &&
              near(H - l0.mid_left - l0.last_row, 0, 4)))
            return 0;
        // Whichever shallow bay is present must reach two thirds of the width, a top bay on its
        // last row, a bottom bay on its first.
        if (count(s->shallow_top_bays) == 1 && st.last_end < q.w_2_3())
            return 0;
        if (count(s->shallow_bottom_bays) == 1 && sb.first_end < q.w_2_3())
            return 0;
    }
    const Check c = accentCheck(s, ka);
    return c.fitted ? closeF(s, c) : 0;
}

int keyZero(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const int P = s->black_parts->count;
    // The body is one part, so three parts leave two above the band and four leave three.
    if (!(bands.n() == 1 && (P == 3 || P == 4)))
        return 0;
    // Each part but the last must end by the band's first row. The loop stops at P - 1 because the
    // last part is taken to be the body.
    for (int i = 0; i < P - 1; ++i)
        if (part(s, i).bottom_row > bands.first())
            return 0;
    Check c;
    // The paths are tried in a fixed order, and one that fails, in its shape or in its check, lets
    // the next one try. With three parts and no deep top bay, the open a comes first.
    if (P == 3 && count(s->deep_top_bays) == 0 && pathA(s, q, c))
        return closeF(s, c);
    if (!(P == 3 && count(s->deep_top_bays) != 0) && pathB(s, q, c))
        return closeF(s, c, kClosedAmbiguous);
    // Path C: one loop below the band.
    if (!(bands.first() < q.h_1_3_p1() && bands.last() < q.h_1_3_p1() && count(s->loops) == 1))
        return 0;
    const FRE_REGION& l0 = reg(s->loops, 0);
    // The distance from the loop's last row to the image's height, about the thickness of the
    // bottom stroke; C1 and C2 use it as their unit of distance.
    const int d = static_cast<int16_t>(s->height - l0.last_row);
    // C1 does not count left bays or top bays itself, so the tests for them must stay in this
    // condition. The loop must also start in the lower half.
    if (count(s->left_bays) == 0 && count(s->shallow_top_bays) == 0 && count(s->deep_top_bays) == 0 &&
        q.h_1_2_p1() < l0.first_row && pathC1(s, q, d, c))
        return closeF(s, c);
    if (count(s->left_bays) == 0 && pathC2(s, q, d, c))
        return closeF(s, c);
    if (count(s->left_bays) > 1)
        return 0;
    // A single left bay is decided by this path alone; its refusal is final and does not lead on
    // to path D.
    if (count(s->left_bays) == 1)
        return pathC3LeftBay(s, q);
    return pathD(s, q);
}

} // namespace

extern "C" {

int FRE_latin_small_A_diaeresis(FRE_CHAR_STATE* s)
{
    // The joined verifiers' result is reduced to 1 or 0 at the end, while keyZero's is returned as
    // it stands.
    int r = 0;
    switch (s->shape_key) {
    case 0:
        return keyZero(s);
    case 2710:
    case 6610:
        r = FRE_latin_small_A_diaeresis_right_connected(s);
        break;
    case 7110:
        r = FRE_latin_small_A_diaeresis_left_connected(s);
        break;
    case 2631:
    case 6131:
        r = FRE_latin_small_A_diaeresis_all_connected(s);
        break;
    default:
        return 0;
    }
    return r != 0 ? 1 : 0;
}

int FRE_latin_small_A_diaeresis_left_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &lb1 = reg(s->left_bays, 1), &l0 = reg(s->loops, 0),
                     &rb = reg(s->right_bays, 0);
    const int16_t* lj = s->left_jumps;
    const int n = stepCount(lj);
    // Two kind 6 bays on the left lie one under the other, the lower one between a quarter and two
    // thirds of the height. The right bay must start below the loop's first row.
    if (!(s->black_parts->count == 2 && count(s->shallow_top_bays) == 0 && count(s->left_bays) == 2 &&
          count(s->loops) == 1 && lb0.kind == 6 && lb1.kind == 6 && count(s->right_bays) == 1 && rb.kind == 2 &&
          q.h_1_4() < lb1.first_row && lb1.last_row < q.h_2_3() && lb1.first_row > lb0.last_row &&
          rb.first_row > l0.first_row))
        return 0;
    // The steps trace the neck between dots and body: in by a negative step once the upper bay has
    // ended, out by a positive one before the lower bay starts. With the upper bay ending on row
    // 6, the lower starting on 10 and the loop on 18, steps at -7 and 9 pass.
    if (!(n >= 2 && n <= 4 && stepRow(lj, 0) < 0 && stepRow(lj, 1) >= 1 && std::abs(stepRow(lj, 0)) >= lb0.last_row &&
          lb1.first_row >= stepRow(lj, 1) && std::abs(lastStepRow(lj)) <= l0.first_row))
        return 0;
    // The waist reading itself must be 0, while a waist row has to be set on both the left and the
    // right side.
    if (!(waist(s) == 0 && leftWaistRow(s) != 0 && rightWaistRow(s) != 0))
        return 0;
    return accept(s, kaUml, 32);
}

int FRE_latin_small_A_diaeresis_right_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1), &l0 = reg(s->loops, 0),
                     &lb = reg(s->left_bays, 0);
    if (s->black_parts->count != 2)
        return 0;
    if (count(s->left_bays) == 0) {
        // The upper right bay, of kind 4, starts on row 0 or 1 and is the gap beside the joined
        // dots. The lower one, of kind 2, must end before the loop starts.
        if (!(count(s->right_bays) == 2 && count(s->loops) == 1 &&
              none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays}) &&
              count(s->shallow_bottom_bays) <= 1 && rb0.kind == 4 && rb1.kind == 2 && rb0.first_row <= 1 &&
              rb0.first_end <= rb1.last_start && l0.gravity_col < rb1.last_start && rb1.last_row < l0.first_row &&
              l0.first_row < q.h_7_12() && rb1.first_row >= rb0.last_row && l0.mid_right - l0.mid_left > q.w_5_12()))
            return 0;
        // Both directions start at 0, and the test below wants 1 and -1, so a side left unset
        // refuses the image.
        int16_t left = 0, right = 0;
        FRE_upper_line_detect(s, 0, rb0.last_row, &left, &right);
        if (!(turnCount(s->left_profile) == 0 && s->right_stroke == -1 && s->left_stroke == 4 && left == 1 &&
              right == -1 && s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 &&
              s->foot_right == 0))
            return 0;
        return accept(s, kaUml, 32);
    }
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    const int nl = stepCount(lj);
    if (!(count(s->left_bays) == 1 && lb.kind == 6 && none({s->shallow_top_bays, s->deep_top_bays, s->deep_bottom_bays}) &&
          count(s->loops) == 1 && count(s->right_bays) == 1 && rb0.kind == 4 && q.h_1_4() < lb.first_row &&
          lb.last_row < q.h_2_3() && lb.first_row > rb0.last_row && rb0.gravity_col > l0.gravity_col &&
          std::abs(q.w_1_2() - l0.gravity_col) < q.w_1_6()))
        return 0;
    // Only the last two left steps are judged, a negative one followed by a positive one. With
    // three steps the first is ignored apart from the count.
    if (!((nl == 2 || nl == 3) && stepRow(lj, nl - 2) < 0 && stepRow(lj, nl - 1) > 0))
        return 0;
    // The right side may step twice, around the neck between the right bay and the left bay, or
    // only once, below the loop's first row.
    const bool rightSteps =
        (stepCount(rj) == 2 && stepRow(rj, 0) < 0 && std::abs(stepRow(rj, 0)) >= rb0.last_row && stepRow(rj, 1) >= 1 &&
         lb.first_row > stepRow(rj, 1)) ||
        (stepCount(rj) == 1 && stepRow(rj, 0) > l0.first_row);
    if (!(rightSteps && std::abs(stepRow(lj, nl - 2)) >= lb.last_row && l0.first_row >= lastStepRow(lj) &&
          waist(s) == 0 && leftWaistRow(s) != 0 && rightWaistRow(s) != 0))
        return 0;
    // Flag 2 is passed here, where the path without a left bay passes 32.
    return accept(s, kaUml, 2);
}

int FRE_latin_small_A_diaeresis_all_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &dt = reg(s->deep_top_bays, 0), &lb = reg(s->left_bays, 0), &l0 = reg(s->loops, 0),
                     &rb = reg(s->right_bays, 0);
    // First path: top bay, left bay and loop stacked, split by a waist.
    if (Bands{s->blank_bands}.n() == 0 && s->black_parts->count == 1 && count(s->deep_top_bays) == 1 &&
        count(s->left_bays) == 1 && lb.kind == 6 && count(s->loops) == 1 && count(s->right_bays) == 0 &&
        count(s->shallow_top_bays) == 0 && dt.last_row <= q.h_1_4() && lb.first_row > dt.last_row &&
        l0.first_row > lb.last_row && near(dt.gravity_col, q.w_1_2(), q.w_1_8()) &&
        near(lb.gravity_col, q.w_1_2(), q.w_1_8()) && near(l0.gravity_col, q.w_1_2(), q.w_1_8()) &&
        oneOf(s->right_stroke, {-1, -2})) {
        // The return value is not used; the waist readings below are taken from the state
        // afterwards, so this call has to come before them. It covers the rows from the top bay's
        // middle to the left bay's end.
        FRE_waist(s, dt.mid_row, lb.last_row);
        // Compared as unsigned, a spread of up to 4 means the two waist rows lie within 2 of each
        // other. Rows 9 and 10 give 1; rows 5 and 8 give -1, which wraps to a huge number.
        const unsigned spread = static_cast<unsigned>(leftWaistRow(s) - rightWaistRow(s) + 2);
        // Waist rows far apart rule this path out only when the waist reading is 0. One side's
        // waist row above the left bay is then enough. If none qualifies, the result is 0, because
        // the second path allows no left bay and this image has one.
        if (!(waist(s) == 0 && spread > 4)) {
            if (leftWaistRow(s) != 0 && lb.first_row > leftWaistRow(s))
                return accept(s, kaUml, 32);
            if (rightWaistRow(s) != 0 && lb.first_row > rightWaistRow(s))
                return accept(s, kaUml, 32);
        }
    }
    // Second path: a top bay over the loop with a right bay beside it.
    if (!(count(s->deep_top_bays) == 1 && count(s->loops) == 1 &&
          none({s->deep_bottom_bays, s->shallow_top_bays, s->left_bays}) && count(s->right_bays) == 1 &&
          rb.kind == 2 && rb.last_row > l0.first_row && rb.first_row >= dt.last_row && l0.first_row > dt.last_row &&
          s->top_right_col - s->top_left_col >= 2 * dt.last_row && s->left_stroke == 4 &&
          oneOf(s->right_stroke, {-1, -2})))
        return 0;
    // Both sides follow the same rule: no step at all, or one or two that lie between the end of
    // the top bay and the start of the loop.
    for (const int16_t* j : {s->left_jumps, s->right_jumps})
        if (!(stepCount(j) == 0 || ((stepCount(j) == 1 || stepCount(j) == 2) && std::abs(stepRow(j, 0)) >= dt.last_row &&
                                    std::abs(lastStepRow(j)) < l0.first_row)))
            return 0;
    if (!(s->foot_left == 0 && s->top_foot_left == 0 && s->top_foot_right == 0))
        return 0;
    int16_t left = 0, right = 0;
    // The top outline is read one row beyond the end of the top bay.
    FRE_upper_line_detect(s, 0, dt.last_row + 1, &left, &right);
    if (!(left == 1 && right == -1))
        return 0;
    return accept(s, kaUml, 2);
}

} // extern "C"
