// O and U with diaeresis, both cases in one verifier each: the dots standing
// apart (closed by the accent check) or joined to the body (accepted by the
// structure, the other case offered second).
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// These are character codes: ko and ku are the plain letters handed to accentCheck, the rest are
// results. Each accented capital lies 32 below its small letter, as 214 and 246 do.
constexpr uint16_t ko = 111, ku = 117, kOGrave = 210, kOAcute = 211, kOCirc = 212, kOTilde = 213, kOUml = 214,
                   kUUml = 220, koGrave = 242, koAcute = 243, koCirc = 244, koTilde = 245, koUml = 246, kuGrave = 249,
                   kuAcute = 250, kuCirc = 251, kuUml = 252;

bool onePart(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0; }

// Makes no test of its own and no accent check, so a caller must have settled the whole structure
// before coming here.
int oJoined(FRE_CHAR_STATE* s) { return accept(s, koUml, 16, {kOUml}); }

// The steps of a side lie between two rows: none, or the first at or below
// `from` and the last at or above `to`.
bool stepsBetween(const int16_t* j, int from, int to)
{
    // Rows may carry a sign, so only their size is compared. With `from` 5 and `to` 12, steps at
    // -6 and 12 pass, while 4 and 9 fail on the first.
    return stepCount(j) == 0 || (std::abs(stepRow(j, 0)) >= from && std::abs(lastStepRow(j)) <= to);
}

// Keys 2331 and 1131: the dots joined over a top bay, the waist between bay
// and loop accepting at once; otherwise the edges and the bay's bottom width
// (at least a quarter for 2331, at most for 1131).
int overTopBay(FRE_CHAR_STATE* s, bool wideBottom)
{
    const Ladder q(s);
    const FRE_REGION &dt = reg(s->deep_top_bays, 0), &l0 = reg(s->loops, 0);
    // The result is read back from s by the test below, so this call has to come first. It narrows
    // the search to the rows from the bay's middle to the loop's middle.
    FRE_waist(s, dt.mid_row, l0.mid_row);
    // A waist row of 0 counts as none. Both sides need one, no lower than the loop's top row, or
    // the edge and width test decides instead.
    if (waist(s) && leftWaistRow(s) != 0 && rightWaistRow(s) != 0 && leftWaistRow(s) <= l0.first_row &&
        rightWaistRow(s) <= l0.first_row)
        return oJoined(s);
    const int bottom = dt.last_end - dt.last_start;
    // Both bounds include the quarter itself: if w_1_4() is 6, a bottom of 8 suits only 2331, 4
    // only 1131, and 6 either one.
    if (wideBottom ? !(strokes(s, -5, 4) && bottom >= q.w_1_4()) : !(strokes(s, -2, 2) && bottom <= q.w_1_4()))
        return 0;
    return oJoined(s);
}

bool topBayAndLoop(const FRE_CHAR_STATE* s, const Ladder& q)
{
    // l0 is bound before the loops are counted, but its row is read last in the chain, once
    // exactly one loop is known. Keep that order.
    const FRE_REGION& l0 = reg(s->loops, 0);
    return onePart(s) && count(s->deep_top_bays) == 1 &&
           none({s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays}) &&
           count(s->loops) == 1 && l0.first_row < q.h_1_2();
}

bool lowerSlopes(const FRE_CHAR_STATE* s, const Ladder& q)
{
    return s->diff_sum_bottom_left >= q.w_1_8() && s->diff_sum_bottom_right <= -q.w_1_8();
}

// Handles dots standing apart: first the blank band and the parts above it, then the stray bays,
// then one centred loop of enough height, and last the accent check, which has two ways in.
int oKeyZero(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const int P = s->black_parts->count;
    if (!(bands.n() == 1 && (P == 3 || P == 4) && bands.first() < q.h_1_3_p1() && bands.last() < q.h_1_3_p1()))
        return 0;
    // The loop leaves out the last part, which is taken to be the body. With three parts, 0 and 1
    // must both end by h_5_24().
    for (int i = 0; i < P - 1; ++i)
        if (part(s, i).bottom_row > q.h_5_24())
            return 0;
    if (!none({s->deep_top_bays, s->deep_bottom_bays, s->right_bays}))
        return 0;
    const FRE_REGION &lb = reg(s->left_bays, 0), &st = reg(s->shallow_top_bays, 0), &l0 = reg(s->loops, 0);
    // One left bay is tolerated if it ends in the left half and no lower than the band's first
    // row, which places it among the marks and not in the ring.
    if (count(s->left_bays) != 0 &&
        !(count(s->left_bays) == 1 && lb.kind == 6 && lb.last_end < q.w_1_2() && lb.last_row <= bands.first()))
        return 0;
    // A single shallow top bay may lie wholly above the band or wholly below it; one that touches
    // the band's rows refuses.
    if (count(s->shallow_top_bays) != 0 &&
        !(count(s->shallow_top_bays) == 1 && st.first_start < q.w_1_2() &&
          (st.last_row < bands.first() || st.last_row > bands.last())))
        return 0;
    if (!(count(s->loops) == 1 && count(s->shallow_bottom_bays) == 0 && near(q.w_1_2(), l0.gravity_col, q.w_1_6())))
        return 0;
    // qq adds the rows from band to loop and from loop to bottom, and halving then doubling rounds
    // it down to even. With height 40, band end 10 and loop rows 14 to 35, qq is 9, counted as 8,
    // and 8 + 21 = 29 must exceed h_1_2().
    const int qq = l0.first_row - bands.last() + s->height - l0.last_row;
    if (!(2 * (qq / 2) + l0.last_row - l0.first_row > q.h_1_2()))
        return 0;
    // A side may turn once, no lower than the band's first row, where the marks are. With the band
    // starting at 8, a turn at row 6 is allowed and one at row 9 is not.
    auto turnsSkip = [&](const int16_t* p) {
        return turnCount(p) > 1 || (turnCount(p) == 1 && std::abs(turnRow(p, 0)) > bands.first());
    };
    // If the test below fails, c keeps its default state, and the second way in relies on that
    // reading as not fitted.
    Check c;
    if (!turnsSkip(s->left_profile) && !turnsSkip(s->right_profile) && secondWingRow(s) == 0 && waist(s) == 0 &&
        s->foot_left == 0 && s->foot_right == 0)
        c = accentCheck(s, ko);
    // Reached when the first check was skipped or did not fit. This way in drops the foot_left
    // condition but allows no turns at all and only the listed stroke values.
    if (!c.fitted) {
        if (!(turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0 &&
              oneOf(s->right_stroke, {-5, -2}) && oneOf(s->left_stroke, {2, 4}) && secondWingRow(s) == 0 &&
              waist(s) == 0 && s->foot_right == 0))
            return 0;
        c = accentCheck(s, ko);
        if (!c.fitted)
            return 0;
    }
    // Each row ties another mark to its own o, small letter before capital, so a new mark needs
    // both codes in that order.
    return acceptMark(s, c,
                      {kDiaeresis,
                       koUml,
                       {{kCircumflex, koCirc, kOCirc},
                        {kAcute, koAcute, kOAcute},
                        {kTilde, koTilde, kOTilde},
                        {kGrave, koGrave, kOGrave}},
                       32,
                       8,
                       {kOUml}});
}

} // namespace

extern "C" {

int FRE_latin_O_diaeresis(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &dt = reg(s->deep_top_bays, 0), &st = reg(s->shallow_top_bays, 0), &l0 = reg(s->loops, 0);
    const int16_t *lp = s->left_profile, *rp = s->right_profile, *lj = s->left_jumps, *rj = s->right_jumps;
    const bool noTurns = turnCount(lp) == 0 && turnCount(rp) == 0;
    switch (s->shape_key) {
    case 0:
        return oKeyZero(s);
    case 2331:
        if (!(topBayAndLoop(s, q) && dt.last_row < l0.first_row && near(dt.gravity_col, q.w_1_2(), q.w_1_8()) &&
              near(l0.gravity_col, q.w_1_2(), q.w_1_8()) && noTurns && stepCount(lj) == 0 && stepCount(rj) == 0 &&
              s->foot_left == 0 && s->foot_right == 0 && lowerSlopes(s, q)))
            return 0;
        return overTopBay(s, true);
    // Unlike 2331, this key wants exactly one step on each side, the bay within the top sixth and
    // right of the loop's centre, and it does not ask about foot_left.
    case 1131:
        if (!(topBayAndLoop(s, q) && l0.first_row > dt.last_row && dt.last_row <= q.h_1_6() &&
              dt.gravity_col > l0.gravity_col && near(l0.gravity_col, q.w_1_2(), q.w_1_8()) && noTurns &&
              stepCount(lj) == 1 && stepCount(rj) == 1 && s->foot_right == 0 && lowerSlopes(s, q)))
            return 0;
        return overTopBay(s, false);
    // The bay is shallow here and no waist is looked for. Instead it must be a quarter wide at
    // both its middle and its last row, with all side steps between its middle row and the loop's
    // top.
    case 2309:
    case 2310:
        if (!(onePart(s) && none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays, s->left_bays,
                                  s->right_bays}) &&
              count(s->shallow_top_bays) == 1 && count(s->loops) == 1 && l0.first_row < q.h_1_2() &&
              st.last_row < l0.first_row && near(st.gravity_col, q.w_1_2(), q.w_1_8()) &&
              near(l0.gravity_col, q.w_1_2(), q.w_1_8()) && st.mid_right - st.mid_left >= q.w_1_4() &&
              st.last_end - st.last_start >= q.w_1_4() && noTurns && stepsBetween(lj, st.mid_row, l0.first_row) &&
              stepsBetween(rj, st.mid_row, l0.first_row) && s->wing_row == 0 && secondWingRow(s) == 0 &&
              s->foot_left == 0 && s->foot_right == 0 && lowerSlopes(s, q)))
            return 0;
        return oJoined(s);
    case 1610:
    // This function and its left twin are defined further down, so the included header has to
    // declare them.
    case 2610:
        return FRE_latin_O_diaeresis_right_connected(s);
    case 6110:
    case 6310:
        return FRE_latin_O_diaeresis_left_connected(s);
    default:
        return 0;
    }
}

// The dots joined to one side of the o, leaving a bay open to that side
// above the loop.
static int sideJoined(FRE_CHAR_STATE* s, bool right)
{
    // One body serves both sides: `right` picks the bays, the steps and the expected bay kind, and
    // the opposite profile must then show no turns.
    const Ladder q(s);
    const FRE_REGION_LIST* bays = right ? s->right_bays : s->left_bays;
    const FRE_REGION_LIST* other = right ? s->left_bays : s->right_bays;
    const FRE_REGION &bay = reg(bays, 0), &l0 = reg(s->loops, 0);
    const int16_t* j = right ? s->right_jumps : s->left_jumps;
    const int16_t* otherProfile = right ? s->left_profile : s->right_profile;
    // The waist flag must be clear while both waist rows are set, whereas overTopBay wants flag
    // and rows together. For steps, a bay ending at row 7 and a loop starting at 12 allow rows 8
    // and 12 but not 6 and 12.
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() <= 1 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) &&
          count(s->loops) == 1 && count(other) == 0 && count(bays) == 1 && bay.kind == (right ? 4 : 6) &&
          bay.last_row < l0.first_row && l0.first_row < q.h_1_2() && (stepCount(j) == 1 || stepCount(j) == 2) &&
          turnCount(otherProfile) == 0 && std::abs(stepRow(j, 0)) >= bay.last_row &&
          std::abs(lastStepRow(j)) <= l0.first_row && s->foot_left == 0 && s->foot_right == 0 && waist(s) == 0 &&
          leftWaistRow(s) != 0 && rightWaistRow(s) != 0))
        return 0;
    return oJoined(s);
}

int FRE_latin_O_diaeresis_right_connected(FRE_CHAR_STATE* s) { return sideJoined(s, true); }
int FRE_latin_O_diaeresis_left_connected(FRE_CHAR_STATE* s) { return sideJoined(s, false); }

// Keys 1101 and 2101 are the joined forms. Key 0 has two routes: one accepts on structure alone,
// the other needs a fitted accent check.
int FRE_latin_U_diaeresis(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const FRE_REGION &dt = reg(s->deep_top_bays, 0), &db = reg(s->deep_bottom_bays, 0),
                     &sb = reg(s->shallow_bottom_bays, 0), &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0);
    if (s->shape_key == 1101 || s->shape_key == 2101) {
        if (!(onePart(s) && count(s->left_bays) == 0 && count(s->right_bays) == 0 && count(s->deep_top_bays) == 1 &&
              none({s->deep_bottom_bays, s->loops, s->shallow_top_bays, s->shallow_bottom_bays}) &&
              dt.last_row > q.h_2_3()))
            return 0;
        // Both start at 0, so a side the detector leaves unset fails the test for 1 and -1 below.
        // The rows searched end at the first left step.
        int16_t left = 0, right = 0;
        FRE_upper_line_detect(s, 0, stepRow(s->left_jumps, 0), &left, &right);
        const int a = stepRow(s->left_jumps, 0), b = stepRow(s->right_jumps, 0);
        // The steps must sit almost level in the upper third: rows 5 and 7 pass, 5 and 8 do not.
        // The sign is kept here, so a negative row refuses.
        if (!(stepCount(s->left_jumps) == 1 && stepCount(s->right_jumps) == 1 && left == 1 && right == -1 && a >= 1 &&
              b >= 1 && a < q.h_1_3() && b < q.h_1_3() && std::abs(a - b) <= 2 &&
              s->bottom_left_col > profileCol(s->left_profile, 3)))
            return 0;
        // Only one case is written here, chosen by the tail, while the key 0 route below can offer
        // the other case second.
        return accept(s, FRE_rightdowntail_detect(s) ? kuUml : kUUml, 32);
    }
    if (s->shape_key != 0)
        return 0;
    const int P = s->black_parts->count;
    if (!(bands.n() == 1 && (P == 3 || P == 4)))
        return 0;
    for (int i = 0; i < P - 1; ++i)
        if (part(s, i).bottom_row > bands.first())
            return 0;
    if (bands.first() < q.h_1_3_p1() && bands.last() < q.h_1_3_p1() && count(s->left_bays) == 0 &&
        count(s->right_bays) == 0 && count(s->deep_top_bays) == 1) {
        // A deep bottom bay is optional, but if present it must start within an eighth of the
        // height of the top bay's last row and not lie left of that bay.
        const bool bottomOk = count(s->deep_bottom_bays) == 0 ||
                              (count(s->deep_bottom_bays) == 1 && near(db.first_row, dt.last_row, q.h_1_8()) &&
                               db.gravity_col >= dt.gravity_col);
        if (bottomOk && dt.first_row <= q.h_1_3_p1() && dt.last_row >= q.h_3_4()) {
            if (count(s->loops) != 0)
                return 0;
            if (count(s->shallow_top_bays) == 0) {
                // A shallow bay this low and right of the top bay settles on the small letter
                // alone. Missing this test does not refuse; the tail then decides which case goes
                // first.
                if (count(s->shallow_bottom_bays) == 1 && s->height - sb.first_row <= q.h_1_6() &&
                    sb.gravity_col >= dt.last_end && sb.first_row > q.h_19_24())
                    return accept(s, kuUml, 32);
                return FRE_rightdowntail_detect(s) ? accept(s, kuUml, 16, {kUUml}) : accept(s, kUUml, 16, {kuUml});
            }
        }
    }
    // Exactly one right bay is required, and the structural route above requires none, so a glyph
    // that falls out of that route cannot be accepted here.
    if (!(count(s->loops) == 0 && count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 1 &&
          count(s->shallow_top_bays) == 0 && count(s->right_bays) == 1))
        return 0;
    // The top bay must also sit low as a whole: rows 12 to 40 give a middle of 26, which has to
    // reach h_1_2_p1().
    if (!(q.h_1_8() < dt.first_row && dt.first_row < q.h_1_2() && dt.last_row > q.h_3_4() &&
          (dt.first_row + dt.last_row) / 2 >= q.h_1_2_p1()))
        return 0;
    if (count(s->left_bays) != 0 &&
        !(count(s->left_bays) == 1 && dt.gravity_col > lb.gravity_col && lb.mid_row < dt.mid_row))
        return 0;
    // Together with the left bay test this fixes the order from left to right: left bay, top bay,
    // bottom bay, right bay. Only top and bottom may share a column.
    if (!(dt.gravity_col <= db.gravity_col && db.mid_row > dt.mid_row && rb.gravity_col > db.gravity_col))
        return 0;
    const Check c = accentCheck(s, ku);
    if (!c.fitted)
        return 0;
    // Unlike the o's table, these rows carry small letters only and have no tilde; the capital
    // appears just for the diaeresis.
    return acceptMark(s, c,
                      {kDiaeresis,
                       kuUml,
                       {{kAcute, kuAcute}, {kGrave, kuGrave}, {kCircumflex, kuCirc}},
                       16,
                       8,
                       {kUUml},
                       1});
}

} // extern "C"
