// U with grave, both cases. The key says how the grave meets the U: apart
// over a blank band (the accent check reads the mark), joined without
// closing a bay (slanting top rows), or touching the right or the left arm
// and closing a bay under the mark (read from that bay and the top
// outline). The foot or tail of the right arm says small u; the other case
// comes second.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Decides whether a glyph is a U with grave and writes its code, capital or small.
// FRE_latin_U_grave routes on shape_key to a verifier, and each verifier measures the same
// FRE_CHAR_STATE against rows and columns from its Ladder. A verifier returns 0 to reject,
// otherwise what accept or acceptMark gives. The separate form confirms the mark through
// accentCheck, while the joined forms judge it from turns, steps, bays and the top outline. Bay
// counts are tested before a bay's fields are used, and new tests must keep that order.
constexpr uint16_t kU = 85, ku = 117;
constexpr uint16_t kUGrave = 217, kUAcute = 218, kUCirc = 219, kUUml = 220, kuGrave = 249, kuAcute = 250, kuCirc = 251,
                   kuUml = 252;
constexpr int kArmSlackApart = 4;  // inner-gap drift of straight arms under a separate mark
constexpr int kArmSlackJoined = 3; // the same with the mark joined
constexpr int kOpenUpperLeft = 8, kOpenUpperRight = 2;

int h_11_24(const FRE_CHAR_STATE* s) { return s->height_ladder[10]; }
bool oneClean(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0; }

// The arms run straight: the inner gap at each row given stays near the
// one at the middle row.
bool straightArms(const FRE_CHAR_STATE* s, std::initializer_list<int> rows, int slack)
{
    // The middle row is the reference and the slack is inclusive on both sides: with a middle gap
    // of 20 and slack 3, gaps 17 to 23 pass and 24 fails.
    const int mid = innerGap(s, Ladder(s).h_1_2());
    for (int r : rows)
        if (std::abs(innerGap(s, r) - mid) > slack)
            return false;
    return true;
}

bool trends(FRE_CHAR_STATE* s, int lastRow, std::initializer_list<int> left, std::initializer_list<int> right)
{
    // Both codes start at 0, a value that none of the callers' lists contain, so an outline the
    // detector leaves at 0 is refused.
    int16_t l = 0, r = 0;
    FRE_upper_line_detect(s, 0, lastRow, &l, &r);
    return oneOf(l, left) && oneOf(r, right);
}

// A foot-bay form's acceptance: the other marks as single small letters.
int acceptFootForm(FRE_CHAR_STATE* s, const Check& c, uint16_t ambiguousFlag)
{
    // The foot has already settled the case, so the other marks get one small code each, where the
    // forms without a foot pass a pair. The capital grave stays as the extra candidate.
    return acceptMark(s, c,
                      {kGrave,
                       kuGrave,
                       {{kAcute, kuAcute}, {kDiaeresis, kuUml}, {kCircumflex, kuCirc}},
                       16,
                       ambiguousFlag,
                       {kUGrave},
                       1});
}

// The body with foot and side bays, the last form of a separate grave.
int footAndSideBays(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &dt0 = reg(s->deep_top_bays, 0), &db0 = reg(s->deep_bottom_bays, 0);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0);
    // The counts come first, so short-circuiting keeps the position tests from reading a bay that
    // is not there. The positions then demand one order by gravity column: left bay, top bay,
    // bottom bay, right bay. Only the top and bottom bays may share a column. By middle row the
    // left bay is highest, then the top bay, then the bottom bay.
    if (!(count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 1 && count(s->shallow_top_bays) == 0 &&
          count(s->left_bays) == 1 && count(s->right_bays) == 1 && q.h_1_8() < dt0.first_row &&
          dt0.first_row < q.h_1_2() && dt0.last_row > q.h_3_4() && (dt0.last_row + dt0.first_row) / 2 >= q.h_1_2_p1() &&
          dt0.gravity_col > lb0.gravity_col && dt0.mid_row > lb0.mid_row && db0.gravity_col >= dt0.gravity_col &&
          db0.mid_row > dt0.mid_row && rb0.gravity_col > db0.gravity_col))
        return 0;
    const Check c = accentCheck(s, ku);
    if (!c.fitted)
        return 0;
    return acceptFootForm(s, c, 24);
}

// The right margin widening over the bottom quarter: above 1 for a capital.
int bottomTrend(const FRE_CHAR_STATE* s)
{
    int trend = 0;
    // Starting at row 1 or later keeps r - 1 inside the glyph when the three-quarter row is 0.
    for (int r = std::max(Ladder(s).h_3_4(), 1); r < s->height; ++r) {
        const int now = rightMargin(s, r), before = rightMargin(s, r - 1);
        // Each row votes by direction, not by amount. Margins 2, 2, 3, 5, 4, 6 give 0, +1, +1, -1,
        // +1, a trend of 2 and so a capital. With a last margin of 4 the sum is 1, which is not
        // enough.
        trend += now > before ? 1 : now < before ? -1 : 0;
    }
    return trend;
}

// A foot bay under the right arm, shallow or deep, that a small u leaves.
bool footBay(const FRE_CHAR_STATE* s, const FRE_REGION& bay)
{
    const Ladder q(s);
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &dt0 = reg(s->deep_top_bays, 0);
    // A right bay is tolerated only when it is single, lies beyond the foot bay and starts no
    // higher than the middle of the top bay. The caller must already have found that top bay.
    const bool side = count(s->right_bays) == 0 ||
                      (count(s->right_bays) == 1 && rb0.mid_left >= bay.mid_right && rb0.first_row >= dt0.mid_row);
    return side && bay.first_row > q.h_5_6();
}

} // namespace

extern "C" {

int FRE_latin_U_grave_disconnected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1 && count(s->loops) == 0))
        return 0;
    const FRE_REGION& dt0 = reg(s->deep_top_bays, 0);
    // One top bay must start between an eighth and half of the height, reach below three quarters,
    // and have its middle in the lower half. The gap is compared at two more rows to rule out arms
    // that lean or bulge.
    const bool body = count(s->deep_top_bays) == 1 && count(s->shallow_top_bays) == 0 && count(s->left_bays) == 0 &&
                      q.h_1_8() < dt0.first_row && dt0.first_row < q.h_1_2() && dt0.last_row > q.h_3_4() &&
                      (dt0.last_row + dt0.first_row) / 2 >= q.h_1_2() &&
                      straightArms(s, {h_11_24(s), q.h_3_4()}, kArmSlackApart);
    // A single left bay fails the body test but is exactly what the side-bay form requires, so a
    // failure here is not yet a rejection.
    if (!body)
        return footAndSideBays(s);
    const FRE_REGION &sb0 = reg(s->shallow_bottom_bays, 0), &db0 = reg(s->deep_bottom_bays, 0);
    const int db = count(s->deep_bottom_bays), sb = count(s->shallow_bottom_bays);
    // The foot is read before the bottom trend, so it overrides what the margin says about case.
    // If the mark does not fit, control goes on to the later tests instead of rejecting.
    if (db == 0 && sb == 1 && footBay(s, sb0) && sb0.first_end >= q.w_1_2())
        if (const Check c = accentCheck(s, ku); c.fitted)
            return acceptFootForm(s, c, 8);
    // The limit is strict here and inclusive for the shallow bay: with a half width of 12, a
    // first_end of 12 passes there and fails here.
    if (db == 1 && sb == 0 && footBay(s, db0) && db0.first_end > q.w_1_2())
        if (const Check c = accentCheck(s, ku); c.fitted)
            return acceptFootForm(s, c, 8);
    if (bottomTrend(s) > 1) {
        // The mark is fitted against the capital here and against the small letter in the other
        // branches, so the base letter must change together with the code lists.
        if (const Check c = accentCheck(s, kU); c.fitted)
            return acceptMark(s, c,
                              {kGrave,
                               kUGrave,
                               {{kAcute, kUAcute, kuAcute}, {kDiaeresis, kUUml, kuUml}, {kCircumflex, kUCirc, kuCirc}},
                               16,
                               24,
                               {kuGrave},
                               1});
    } else if (const Check c = accentCheck(s, ku); c.fitted) {
        // A trend of 1 or less puts the small letter first, and each other mark carries its
        // capital as the second code.
        return acceptMark(s, c,
                          {kGrave,
                           kuGrave,
                           {{kAcute, kuAcute, kUAcute}, {kDiaeresis, kuUml, kUUml}, {kCircumflex, kuCirc, kUCirc}},
                           16,
                           24,
                           {kUGrave},
                           1});
    }
    return footAndSideBays(s);
}

int FRE_latin_U_grave_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (Bands{s->blank_bands}.n() != 0)
        return 0;
    const FRE_REGION& dt0 = reg(s->deep_top_bays, 0);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    const bool noBars = secondWingRow(s) == 0 && waist(s) == 0 && s->middle_hbar == 0 && s->upper_hbar == 0 &&
                        s->top_vbar == 0 && s->upper_vbar == 0;
    // The foot_left test is kept out of this flag because the form with no profile turns does not
    // ask for it, while the other two add it themselves.
    const bool noFeet = bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && s->foot_right == 0;
    if (s->black_parts->count == 1) {
        if (!(count(s->loops) == 0 && count(s->deep_top_bays) == 1 &&
              none({s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays}) &&
              straightArms(s, {q.h_5_12(), q.h_3_4()}, kArmSlackJoined)))
            return 0;
        // With a half width of 12 and an eighth of 3, gravity columns 9 to 15 count as centred.
        // The bay must also span two thirds of the height.
        const bool centred = std::abs(dt0.gravity_col - q.w_1_2()) <= q.w_1_8() && dt0.last_row - dt0.first_row >= q.h_2_3();
        // These become the rows where the slant ends, a on the left edge and b on the right, taken
        // from the first turn or, with no turns, from the first step.
        int a = 0, b = 0;
        if (turnCount(s->left_profile) == 1) {
            a = std::abs(turnRow(s->left_profile, 0));
            b = std::abs(turnAt(s->right_profile, 0));
            if (!(turnCount(s->right_profile) == 1 && a <= q.h_1_6() && b <= q.h_1_6() && stepCount(lj) >= 1 &&
                  stepCount(rj) >= 1 && a <= dt0.first_row && b <= dt0.first_row && centred && noFeet &&
                  s->foot_left == 0))
                return 0;
        } else if (turnCount(s->left_profile) == 0) {
            a = std::abs(stepAt(lj, 0));
            b = std::abs(stepAt(rj, 0));
            if (!(turnCount(s->right_profile) == 0 && stepCount(lj) == 1 && a <= q.h_1_6() && stepCount(rj) == 1 &&
                  b <= q.h_1_6() && s->right_stroke == -2 && s->left_stroke == 2 && dt0.first_row <= q.h_1_4() &&
                  centred && noFeet))
                return 0;
        } else {
            return 0;
        }
        // Three samples must change strictly, so a and b must each be at least 2: with a = 1, a /
        // 2 is row 0 and the margin is compared with itself. With a = 4, left margins 3, 5, 7 at
        // rows 0, 2 and 4 pass.
        const bool slanting = lm(s, 0) < lm(s, a / 2) && lm(s, a / 2) < lm(s, a) && innerGap(s, 0) > innerGap(s, b / 2) &&
                              innerGap(s, b / 2) > innerGap(s, b);
        if (!(slanting && noBars))
            return 0;
        // The tail only orders the two cases, since both are offered either way.
        if (FRE_rightdowntail_detect(s) == 0)
            return accept(s, kUGrave, 16, {kuGrave});
        return accept(s, kuGrave, 16, {kUGrave});
    }
    if (s->black_parts->count == 2) {
        // Two parts with no blank band overlap in height, so the mark sits beside the arms. The
        // step counts are checked before the last step is read, which keeps count - 1 from
        // becoming -1.
        if (!(none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays,
                    s->left_bays, s->right_bays}) &&
              straightArms(s, {q.h_5_12(), q.h_3_4()}, kArmSlackJoined) && stepCount(lj) >= 1 &&
              stepCount(rj) >= 1 && lm(s, 1) <= stepSize(lj, stepCount(lj) - 1) &&
              innerGap(s, 1) >= stepSize(rj, stepCount(rj) - 1) && noFeet && s->foot_left == 0 && noBars &&
              s->top_hbar == 0))
            return 0;
        return accept(s, kuGrave, 16, {kUGrave});
    }
    return 0;
}

int FRE_latin_U_grave_right_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!oneClean(s))
        return 0;
    if (count(s->left_bays) == 0 && stepCount(s->left_jumps) <= 1) {
        if (count(s->shallow_top_bays) != 0)
            return 0;
        const FRE_REGION& dt0 = reg(s->deep_top_bays, 0);
        // A miss here drops to the last test, which needs one left bay and therefore rejects this
        // glyph.
        if (count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 0 &&
            trends(s, dt0.first_row, {3}, {-3}) && waist(s) == 0 && s->foot_left == 0 && s->top_foot_right == 0) {
            const int sb = count(s->shallow_bottom_bays);
            // No bottom bay, or more than one, gives the capital alone.
            if (sb != 1)
                return accept(s, kUGrave, 32);
            const FRE_REGION& sb0 = reg(s->shallow_bottom_bays, 0);
            // A single bottom bay that is not a small u's foot names no
            // letter: this form then rejects, so the next verifier is tried.
            if (!(sb0.open_start > q.w_1_3_p1() && sb0.first_row > q.h_5_6()))
                return 0;
            return accept(s, kuGrave, 32);
        }
    }
    const FRE_REGION& lb0 = reg(s->left_bays, 0);
    // The left profile's turn must lie below the quarter row and no lower than the bay's first
    // row. With a quarter row of 8 and a bay starting at 12, turns at 9 to 12 pass.
    if (!(count(s->shallow_top_bays) == 0 && count(s->right_bays) == 0 && turnCount(s->right_profile) == 0 &&
          count(s->left_bays) == 1 && lb0.kind == kOpenUpperLeft && lb0.last_row > q.h_2_3() &&
          q.h_1_4() < lb0.first_row && lb0.first_row < q.h_1_2() && s->top_left_col < lb0.gravity_col &&
          s->top_right_col < lb0.mid_right && lb0.open_start < lb0.gravity_col && lb0.gravity_col < lb0.open_end &&
          trends(s, lb0.first_row, {3}, {-3}) && turnCount(s->left_profile) == 1 &&
          q.h_1_4() < turnRow(s->left_profile, 0) && turnRow(s->left_profile, 0) <= lb0.first_row &&
          s->foot_left == 0 && s->top_foot_right == 0))
        return 0;
    return accept(s, kuGrave, 16, {kUGrave});
}

int FRE_latin_U_grave_left_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& rb0 = reg(s->right_bays, 0);
    // The turn must be below the quarter row and not below the bay's first row, so the bay in
    // effect starts below a quarter, tighter than the 5/24 bound. With a quarter at 12 and a third
    // at 16, it can start at 13 to 15.
    if (!(oneClean(s) && count(s->shallow_top_bays) == 0 && count(s->left_bays) == 0 && count(s->right_bays) == 1 &&
          rb0.kind == kOpenUpperRight && rb0.last_row > q.h_2_3() && q.h_5_24() < rb0.first_row &&
          rb0.first_row < q.h_1_3() && s->top_left_col < rb0.mid_left && s->top_right_col < rb0.gravity_col &&
          rb0.open_start < rb0.gravity_col && rb0.gravity_col < rb0.open_end && turnCount(s->right_profile) == 1 &&
          turnCount(s->left_profile) == 0 && q.h_1_4() < turnRow(s->right_profile, 0) &&
          turnRow(s->right_profile, 0) <= rb0.first_row && trends(s, rb0.first_row, {3, 1}, {-3, -1}) &&
          s->foot_left == 0 && s->top_foot_left == 0))
        return 0;
    return accept(s, kuGrave, 16, {kUGrave});
}

int FRE_latin_U_grave(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 1600:
        return FRE_latin_U_grave_left_connected(s);
    case 6101:
        return FRE_latin_U_grave_right_connected(s);
    case 0:
        return FRE_latin_U_grave_disconnected(s);
    case 6601:
    case 6100:
    case 1301:
    case -1:
        // The order matters: the second verifier does not check that the arms are straight, so it
        // is tried only after the stricter one has rejected.
        return FRE_latin_U_grave_connected(s) ? 1 : FRE_latin_U_grave_right_connected(s);
    default:
        return 0;
    }
}

} // extern "C"
