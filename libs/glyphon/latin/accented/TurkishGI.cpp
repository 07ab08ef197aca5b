// The Turkish g with breve, dotless i and capital I with dot, decided from
// the structure without the accent check: the breve apart or joined over a
// two-storey g, a plain upright stroke for the dotless i (which no dot test
// separates from I, l and 1, so they follow as candidates), and a straight
// stroke under a second part for the capital with its dot.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kGBreve = 287, kCapitalIDot = 304, kDotlessI = 305, kSmallI = 105, kCapitalI = 73, kSmallL = 108,
                   kOne = 49;
constexpr int kLeftOpenAbove = 6, kLeftOpen = 8, kRightOpen = 4;

int acceptG(FRE_CHAR_STATE* s) { return accept(s, kGBreve, 32); }

// Both whole-height edges straight.
bool straightEdges(const FRE_CHAR_STATE* s) { return s->right_stroke == -1 && s->left_stroke == 1; }

// The upper storey: a loop high in the middle of the box.
bool upperLoop(const FRE_CHAR_STATE* s, const FRE_REGION& l0)
{
    const Ladder q(s);
    return l0.first_row <= q.h_5_12() && near(q.h_1_2(), l0.mid_row, q.h_1_6()) &&
           near(q.w_1_2(), l0.gravity_col, q.w_1_6());
}
// The lower storey closed below the upper one, reaching the bottom.
bool lowerLoop(const FRE_CHAR_STATE* s, const FRE_REGION& l0, const FRE_REGION& l1)
{
    const Ladder q(s);
    return l0.last_row <= l1.first_row && l1.last_row >= q.h_5_6() && near(q.w_1_2(), l1.gravity_col, q.w_5_24());
}

// The breve joined above the upper loop: one shallow top bay.
int breveJoined(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &st0 = reg(s->shallow_top_bays, 0);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 2 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->left_bays, s->shallow_bottom_bays, s->right_bays}) &&
          count(s->shallow_top_bays) == 1 && st0.last_row < l0.first_row && l0.first_row <= q.h_5_12()))
        return 0;
    // The black columns of the upper loop's middle row.
    const int r = l0.mid_row;
    const int k = s->width - runLength(s, r, 0) - runLength(s, r, 1) - runLength(s, r, 2);
    const int16_t *lp = s->left_profile, *rp = s->right_profile;
    const int lt0 = turnAt(lp, 0), t0 = turnAt(rp, 0), t1 = turnAt(rp, 1);
    if (!(near(q.h_1_2(), l0.mid_row, q.h_1_6()) && near(q.w_1_2(), l0.gravity_col, q.w_1_6()) &&
          lowerLoop(s, l0, l1) && l1.last_row - l0.first_row + 2 * (k / 2) >= q.h_7_12() && turnCount(lp) == 1 &&
          std::abs(lt0) <= l0.first_row - k / 2 && turnCount(rp) == 2 && t0 < 0 && t1 >= 1 && l0.last_row <= -t0 &&
          -t0 <= t1 && t1 <= l1.first_row && s->wing_row == 0 && secondWingRow(s) == 0 && waist(s) == 0))
        return 0;
    return acceptG(s);
}

// The breve apart over two closed storeys.
int apartTwoLoops(FRE_CHAR_STATE* s, int bandFirst)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &dt0 = reg(s->deep_top_bays, 0),
                     &st0 = reg(s->shallow_top_bays, 0), &st1 = reg(s->shallow_top_bays, 1);
    const int dt = count(s->deep_top_bays), st = count(s->shallow_top_bays);
    const bool topBays = st == 0 || (st == 1 && st0.last_row <= bandFirst) ||
                         (st == 2 && st0.last_row <= bandFirst && st1.first_row <= l0.first_row &&
                          st1.gravity_col >= l0.gravity_col);
    const int rsteps = stepCount(s->right_jumps);
    if (!(count(s->deep_bottom_bays) == 0 && (dt == 0 || (dt == 1 && dt0.last_row <= bandFirst)) &&
          count(s->shallow_bottom_bays) == 0 && count(s->left_bays) == 0 && upperLoop(s, l0) &&
          lowerLoop(s, l0, l1) && topBays && rsteps >= 1 && rsteps <= 4 && secondWingRow(s) == 0 && waist(s) == 0))
        return 0;
    return acceptG(s);
}

// The lower storey's left side: the bays and steps of an open hook.
bool openHookLeft(const FRE_CHAR_STATE* s, const FRE_REGION& l0)
{
    const Ladder q(s);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &lb1 = reg(s->left_bays, 1);
    const int lb = count(s->left_bays);
    const bool bays =
        (lb == 2 && lb0.kind == kLeftOpenAbove && lb1.kind == kLeftOpen && lb0.first_row >= l0.first_row &&
         lb1.first_row >= lb0.last_row && near(q.w_1_2(), lb1.gravity_col, q.w_1_4())) ||
        (lb == 1 && lb0.kind == kLeftOpenAbove && lb0.first_row >= l0.first_row &&
         near(q.w_1_2(), lb0.gravity_col, q.w_1_4())) ||
        (lb == 1 && lb0.kind == kLeftOpen && lb0.first_row >= l0.last_row &&
         lb0.last_row - l0.first_row >= q.h_1_2_p1());
    if (!bays)
        return false;
    const int16_t* lj = s->left_jumps;
    const int s0 = stepAt(lj, 0), s1 = stepAt(lj, 1), s2 = stepAt(lj, 2);
    bool steps = false;
    switch (stepCount(lj)) {
    case 1:
        steps = s0 >= 1 && s0 > l0.last_row;
        break;
    case 3:
        steps = s0 < 0 && s1 < 0 && s2 >= 1 && -s0 <= l0.first_row && l0.last_row < -s1 && -s1 < s2 && -s1 >= q.h_1_2();
        break;
    case 2:
        steps = s0 < 0 && s1 >= 1 && l0.last_row < -s0 && -s0 < s1 && s1 >= q.h_1_2();
        break;
    default:
        return false;
    }
    return steps && oneOf(s->right_stroke, {-2, -1});
}

// The breve apart over an upper loop whose lower storey is open.
int apartOneLoop(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &st0 = reg(s->shallow_top_bays, 0), &st1 = reg(s->shallow_top_bays, 1);
    if (!(none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays, s->right_bays}) &&
          l0.last_row >= q.h_1_2() && l0.first_row <= q.h_5_12() && near(q.w_1_2(), l0.gravity_col, q.w_1_6())))
        return 0;
    switch (count(s->shallow_top_bays)) {
    case 1:
        if (st0.last_row > band.first() && !(st0.first_row <= l0.first_row && st0.first_row >= band.last() &&
                                             st0.gravity_col >= l0.gravity_col))
            return 0;
        break;
    case 2:
        if (!(st0.first_row <= band.first() && st1.first_row <= l0.first_row && st1.gravity_col >= l0.gravity_col))
            return 0;
        break;
    default:
        return 0;
    }
    const bool plain = secondWingRow(s) == 0 && waist(s) == 0 && s->foot_right == 0;
    if (count(s->left_bays) != 0)
        return openHookLeft(s, l0) && plain ? acceptG(s) : 0;
    const int16_t* lp = s->left_profile;
    const int t0 = turnAt(lp, 0), t1 = turnAt(lp, 1);
    const bool turns =
        turnCount(lp) == 0 ||
        (turnCount(lp) == 2 && t0 < 0 && t1 >= 1 && -t0 >= q.h_2_3() && l0.last_row <= -t0 && -t0 < t1);
    if (!(s->height - l0.last_row >= q.h_1_6() && turns && oneOf(s->right_stroke, {-2, -1}) && plain))
        return 0;
    return acceptG(s);
}

int breveApart(FRE_CHAR_STATE* s)
{
    const Bands band{s->blank_bands};
    if (!(s->black_parts->count == 2 && band.n() == 1))
        return 0;
    switch (count(s->loops)) {
    case 2:
        return apartTwoLoops(s, band.first());
    case 1:
        return apartOneLoop(s, band);
    default:
        return 0;
    }
}

// The breve as shallow top bays over two loops well apart.
int breveAsTopBays(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &rb0 = reg(s->right_bays, 0);
    const int rb = count(s->right_bays);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 2 &&
          count(s->shallow_top_bays) >= 1 && l1.first_row - l0.last_row > q.h_5_24() &&
          (rb == 0 || (rb == 1 && rb0.kind == kRightOpen && rb0.open_start > l0.mid_right && rb0.last_row < l0.mid_row))))
        return 0;
    return acceptG(s);
}

} // namespace

extern "C" {

int FRE_latin_small_G_breve(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 6714:
        return breveJoined(s);
    case 0:
        return breveApart(s);
    case 1614:
    case 1714:
        return breveAsTopBays(s);
    default:
        return 0;
    }
}

int FRE_latin_small_I_dot_above(FRE_CHAR_STATE* s)
{
    if (!(s->shape_key == 1100 && s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 &&
          none({s->shallow_top_bays, s->shallow_bottom_bays}) && s->prone_2 == 0 && straightEdges(s)))
        return 0;
    if (s->top_foot_left < 1 && s->single_wing_row_a == 0 &&
        !(stepCount(s->left_jumps) == 0 && stepCount(s->right_jumps) == 0))
        return 0;
    if (!(s->foot_left >= 0 && s->top_foot_right == 0 && secondWingRow(s) == 0 && s->foot_right >= 0))
        return 0;
    return accept(s, kDotlessI, 8, {kCapitalI, kSmallL, kOne});
}

int FRE_latin_capital_I_dot_above(FRE_CHAR_STATE* s)
{
    if (!(s->shape_key == 0 && Bands{s->blank_bands}.n() == 1 && s->black_parts->count == 2 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->loops, s->shallow_top_bays, s->shallow_bottom_bays})))
        return 0;
    // A bottom jutting out only at the left is an L-like foot, not an I.
    if (s->prone_4 == 0 && s->prone_6 != 0)
        return 0;
    if (!straightEdges(s))
        return 0;
    return accept(s, kCapitalIDot, 8, {kSmallI});
}

} // extern "C"
