// Capital G with breve. With the breve apart over one band the G's bays
// are checked and the accent check closes, the breve alone being accepted
// (a caron found there does not count). With the breve joined, the bays of
// the G and the turns of its right edge decide alone. No second candidate.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kCapitalGBreve = 286;
constexpr uint16_t kFlag = 32;
constexpr uint32_t kBaseG = 'G';
constexpr int kOpenBelow = 4, kOpenAbove = 2;

int w_1_12(const FRE_CHAR_STATE* s) { return s->width_ladder[1]; }
int h_1_12(const FRE_CHAR_STATE* s) { return s->height_ladder[1]; }

int twoThirds(int x) { return 2 * x / 3; }
int firstSpan(const FRE_REGION& r) { return r.first_end - r.first_start; }
int midSpan(const FRE_REGION& r) { return r.mid_right - r.mid_left; }
int lastSpan(const FRE_REGION& r) { return r.last_end - r.last_start; }

// The length of the second black run of a row with exactly three white runs.
int secondRun(const FRE_CHAR_STATE* s, int r)
{
    return runStart(s, r, 2) - (runStart(s, r, 1) + runLength(s, r, 1));
}
bool threeWhites(const FRE_CHAR_STATE* s, int r) { return runCount(s, r) == 3; }

// The black on both sides of a region on its middle row.
int wallSum(const FRE_CHAR_STATE* s, const FRE_REGION& r)
{
    return (r.mid_left - lm(s, r.mid_row)) + (runStart(s, r.mid_row, 2) - r.mid_right);
}

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }

// The breve must be among the marks found; several marks found still
// write the letter with the same flag.
int closeOnBreve(FRE_CHAR_STATE* s, const Check& c)
{
    if (!c.fitted)
        return 0;
    return acceptMark(s, c, {kBreve, kCapitalGBreve, {}, kFlag, kFlag});
}

// The right bays under the top arm and over the bar: open below, then above.
bool armAndBarBays(const FRE_CHAR_STATE* s)
{
    return count(s->right_bays) == 2 && reg(s->right_bays, 0).kind == kOpenBelow &&
           reg(s->right_bays, 1).kind == kOpenAbove;
}

// The closed G under the breve: its mouth a loop under the arm's bay.
bool closedForm(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &l0 = reg(s->loops, 0), &st0 = reg(s->shallow_top_bays, 0);
    if (!(count(s->loops) == 1 && count(s->left_bays) == 0 && count(s->right_bays) == 1 && rb0.kind == kOpenBelow &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays}) && count(s->shallow_top_bays) == 1))
        return false;
    const int16_t* rp = s->right_profile;
    const int t0 = std::abs(turnAt(rp, 0)), t1 = std::abs(turnAt(rp, 1));
    return st0.last_row < band.first() && band.last() < rb0.first_row && near(q.w_1_2(), rb0.gravity_col, q.w_1_8()) &&
           l0.first_row > rb0.last_row && near(q.w_1_2(), l0.gravity_col, q.w_1_8()) &&
           l0.last_row - rb0.first_row + 2 * (s->height - l0.last_row) >= q.h_3_4() &&
           turnCount(s->left_profile) == 0 && turnCount(rp) == 2 && rb0.last_row <= t0 && t0 < t1 &&
           t1 <= l0.first_row && s->foot_left == 0 && s->foot_right == 0 && noWings(s) && waist(s) == 0;
}

// The open G under the breve: two right bays, the bar's bay below the arm's.
bool openForm(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int st = count(s->shallow_top_bays), sb = count(s->shallow_bottom_bays), ls = stepCount(s->left_jumps),
              rs = stepCount(s->right_jumps);
    if (!(count(s->loops) == 0 && count(s->left_bays) == 0 && armAndBarBays(s) && count(s->deep_top_bays) == 0 &&
          count(s->deep_bottom_bays) <= 1 && (st == 1 || st == 2) && sb <= 1 && ls <= 1 && rs >= 2 && rs <= 5 &&
          s->foot_right == 0 && noWings(s) && waist(s) == 0))
        return false;
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1), &sb0 = reg(s->shallow_bottom_bays, 0),
                     &st0 = reg(s->shallow_top_bays, 0);
    // The bar's thick second run at the bay's top, or a bottom bay under
    // it, is enough.
    if ((threeWhites(s, rb1.first_row) && threeWhites(s, rb1.mid_row) &&
         secondRun(s, rb1.first_row) >= 2 * secondRun(s, rb1.mid_row)) ||
        (sb == 1 && sb0.first_row > rb1.last_row))
        return true;
    if (height(rb0) > height(rb1) / 3 &&
        !(st0.last_row <= q.h_1_8() && near(q.w_1_2(), rb0.gravity_col, q.w_1_6()) &&
          near(q.w_1_2(), rb1.gravity_col, q.w_5_24()) && firstSpan(rb1) <= twoThirds(lastSpan(rb0))))
        return false;
    if (std::abs(rb1.first_end - rb1.mid_right) > w_1_12(s) && !(firstSpan(rb1) <= twoThirds(midSpan(rb1)) + 1))
        return false;
    return true;
}

int breveApart(FRE_CHAR_STATE* s)
{
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1))
        return 0;
    if (closedForm(s)) {
        const Check c = accentCheck(s, kBaseG);
        if (c.fitted)
            return closeOnBreve(s, c);
    }
    if (!openForm(s))
        return 0;
    return closeOnBreve(s, accentCheck(s, kBaseG));
}

bool joinedBase(const FRE_CHAR_STATE* s)
{
    return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 0 &&
           none({s->deep_top_bays, s->deep_bottom_bays, s->left_bays}) && count(s->shallow_top_bays) == 1;
}

// Two right bays, the breve joined over the arm.
int twoBays(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(joinedBase(s) && armAndBarBays(s)))
        return 0;
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1), &st0 = reg(s->shallow_top_bays, 0),
                     &sb0 = reg(s->shallow_bottom_bays, 0);
    const int sb = count(s->shallow_bottom_bays);
    const int16_t* rp = s->right_profile;
    const int t0 = std::abs(turnAt(rp, 0)), t1 = std::abs(turnAt(rp, 1));
    if (!((sb == 0 || (sb == 1 && sb0.first_row > rb1.last_row && sb0.mid_left >= rb1.gravity_col)) &&
          st0.last_row <= q.h_1_8() && rb0.first_row <= q.h_1_3() && near(q.w_1_2(), rb0.gravity_col, q.w_1_6()) &&
          near(q.w_1_2(), rb1.gravity_col, q.w_1_6()) && firstSpan(rb1) <= twoThirds(lastSpan(rb0)) &&
          rb1.last_row - rb0.first_row + 2 * (wallSum(s, rb0) / 2) >= q.h_5_6() &&
          turnCount(s->left_profile) == 0 && turnCount(rp) == 2 && rb0.last_row <= t0 && t0 < t1 &&
          t1 <= rb1.first_row && noWings(s) && waist(s) == 0))
        return 0;
    return accept(s, kCapitalGBreve, kFlag);
}

// Three right bays: the breve's own bay, then the arm's and the bar's.
int threeBays(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(joinedBase(s) && count(s->shallow_bottom_bays) == 1 && count(s->right_bays) == 3 &&
          reg(s->right_bays, 0).kind == kOpenAbove && reg(s->right_bays, 1).kind == kOpenBelow &&
          reg(s->right_bays, 2).kind == kOpenAbove))
        return 0;
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1), &rb2 = reg(s->right_bays, 2),
                     &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    const int16_t* rp = s->right_profile;
    const int t0 = std::abs(turnAt(rp, 0)), t1 = std::abs(turnAt(rp, 1)), t2 = std::abs(turnAt(rp, 2));
    const int turns = turnCount(rp);
    const bool turnsFit = (turns == 3 && t0 <= rb0.first_row && t1 >= rb1.last_row && t0 < t2 && t2 <= rb2.first_row) ||
                          (turns == 2 && rb1.last_row <= t0 && t0 < t1 && t1 <= rb2.first_row);
    if (!(st0.last_row <= h_1_12(s) && st0.last_row <= rb0.first_row && rb0.last_row <= q.h_1_4() &&
          rb0.first_row <= rb1.first_row && near(q.w_1_2(), rb1.gravity_col, q.w_1_8()) &&
          rb2.first_row > rb1.last_row && near(q.w_1_2(), rb2.gravity_col, q.w_1_6()) &&
          firstSpan(rb2) <= twoThirds(lastSpan(rb1)) && sb0.first_row >= rb2.last_row &&
          sb0.mid_left >= rb2.gravity_col && rb2.last_row - rb1.first_row + 2 * (wallSum(s, rb1) / 2) >= q.h_5_6() &&
          turnCount(s->left_profile) == 0 && turnsFit && noWings(s) && waist(s) == 0))
        return 0;
    return accept(s, kCapitalGBreve, kFlag);
}

} // namespace

extern "C" int FRE_latin_capital_G_breve(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return breveApart(s);
    case 1700:
    case 2700:
        return twoBays(s);
    case 1800:
    case 2800:
        return threeBays(s);
    default:
        return 0;
    }
}
