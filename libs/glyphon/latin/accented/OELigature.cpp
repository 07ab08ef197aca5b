// The OE ligature, one verifier per case, from the structure alone. The
// capital is the O's loop with the E's arms as bays and steps on its right;
// the small letter is two loops side by side with the e's mouth under the
// right one, and always offers the ae ligature second.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kCapitalOE = 338, kSmallOE = 339, kSmallAE = 230;
constexpr uint16_t kCapitalFlag = 32, kSmallFlag = 8;
constexpr int kOpenAbove = 2, kOpenBelow = 4;

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }
bool onePart(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0; }

// The difference between the lengths of the upper and the lower pair of
// right-edge steps: the E's arms.
int stepBalance(const FRE_CHAR_STATE* s)
{
    const int16_t* j = s->right_jumps;
    auto at = [&](int k) { return std::abs(stepAt(j, k)); };
    return std::abs((at(1) - at(0)) - (at(3) - at(2)));
}

// Each of the first four right steps at least `least` columns.
bool armsAtLeast(const FRE_CHAR_STATE* s, int least, std::initializer_list<int> which = {0, 1, 2, 3})
{
    for (int k : which)
        if (!(k < stepCount(s->right_jumps) && stepSize(s->right_jumps, k) >= least))
            return false;
    return true;
}

bool wideBars(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    return s->top_hbar != 0 && s->top_hbar_width > q.w_1_2() && s->bottom_hbar != 0 &&
           s->bottom_hbar_width > q.w_1_2();
}

// The E's top and bottom bars with a stem, no feet, wings or waist.
bool barTail(const FRE_CHAR_STATE* s)
{
    return s->top_foot_left == 0 && s->foot_left == 0 && noWings(s) && waist(s) == 0 && wideBars(s) &&
           s->top_vbar != 0;
}

// Four right bays opening below, above, below, above, all right of the loop.
bool bayWalk(const FRE_CHAR_STATE* s)
{
    const FRE_REGION& l0 = reg(s->loops, 0);
    const int kinds[] = {kOpenBelow, kOpenAbove, kOpenBelow, kOpenAbove};
    if (count(s->right_bays) != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!(reg(s->right_bays, i).kind == kinds[i] && reg(s->right_bays, i).first_start > l0.mid_right))
            return false;
    return true;
}

// Two or three right bays, the first and last wide, the right edge's middle
// right of the first bay.
bool endingTest(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int rb = count(s->right_bays);
    return (rb == 2 || rb == 3) && reg(s->right_bays, 0).wide_len >= q.w_1_4() &&
           lastReg(s->right_bays).wide_len >= q.w_1_4() &&
           profileCol(s->right_profile, 2) > reg(s->right_bays, 0).first_start;
}

// A bay above the loop's middle in the E's half, not reaching its right
// third; likewise below.
bool upperNotch(const FRE_CHAR_STATE* s, const FRE_REGION& b)
{
    const Ladder q(s);
    const FRE_REGION& l0 = reg(s->loops, 0);
    return b.last_row < l0.mid_row && b.mid_left >= l0.gravity_col && b.mid_right <= q.w_2_3();
}
bool lowerNotch(const FRE_CHAR_STATE* s, const FRE_REGION& b)
{
    const Ladder q(s);
    const FRE_REGION& l0 = reg(s->loops, 0);
    return b.first_row > l0.mid_row && b.mid_left >= l0.gravity_col && b.mid_right < q.w_2_3();
}

// Heads and feet on both sides all absent.
bool noHeadsOrFeet(const FRE_CHAR_STATE* s)
{
    return s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 && s->foot_right == 0;
}

// The E's arms as two to four right bays: the walk, else the ending test.
bool armsAsBays(const FRE_CHAR_STATE* s, int stepsFrom)
{
    const int rb = count(s->right_bays), rs = stepCount(s->right_jumps);
    if (!(count(s->left_bays) == 0 && rb >= 2 && rb <= 4 && stepCount(s->left_jumps) == 0 && rs >= stepsFrom &&
          rs <= 4 && noHeadsOrFeet(s) && barTail(s)))
        return false;
    return (rb == 4 && bayWalk(s)) || endingTest(s);
}

int capital(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &dt0 = reg(s->deep_top_bays, 0), &db0 = reg(s->deep_bottom_bays, 0),
                     &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0),
                     &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1);
    const int dt = count(s->deep_top_bays), db = count(s->deep_bottom_bays), st = count(s->shallow_top_bays),
              sb = count(s->shallow_bottom_bays), lb = count(s->left_bays), rb = count(s->right_bays);
    const int ls = stepCount(s->left_jumps), rs = stepCount(s->right_jumps);
    const int rt = turnCount(s->right_profile), lt = turnCount(s->left_profile);
    switch (s->shape_key) {
    case 2609:
        return dt == 0 && db == 0 && st == 1 && sb == 1 && rb == 0 && lb == 0 && height(l0) >= q.h_2_3() &&
               l0.mid_right <= q.w_7_12() && upperNotch(s, st0) && lowerNotch(s, sb0) && ls == 0 && rt == 1 &&
               rs == 4 && oneOf(s->left_stroke, {4, 2}) && barTail(s);
    case 2731:
        return dt == 1 && db == 0 && st == 0 && sb == 1 && lb == 0 && rb == 2 && height(l0) >= q.h_7_12() &&
               l0.mid_right <= q.w_7_12() && upperNotch(s, dt0) && lowerNotch(s, sb0) && rb0.kind == kOpenBelow &&
               rb1.kind == kOpenAbove && rb0.mid_left >= l0.mid_right && rb1.mid_left >= l0.mid_right &&
               rb0.last_row <= l0.mid_row && l0.mid_row <= rb1.first_row && s->left_stroke == 4 && lt == 0 &&
               rt == 0 && barTail(s);
    case 2913:
        return dt == 0 && db == 1 && st == 1 && sb == 0 && lb == 0 && rb == 0 && height(l0) >= q.h_7_12() &&
               l0.mid_right <= q.w_7_12() && upperNotch(s, st0) && lowerNotch(s, db0) && ls == 0 && rt == 4 &&
               rs == 4 && s->left_stroke == 4 && armsAtLeast(s, q.w_5_24()) && stepBalance(s) < q.h_1_6() &&
               barTail(s);
    case 1616:
    case 2616:
        // The third arm step is not asked: a small middle arm still passes.
        return l0.mid_right < q.w_3_4() && dt == 0 && db == 1 && db0.first_row > l0.mid_row && st == 1 &&
               st0.last_row < l0.mid_row && lb == 0 && rb == 1 && ls == 0 && rs == 4 &&
               armsAtLeast(s, q.w_5_24(), {0, 1, 3}) && stepBalance(s) < q.h_1_8() && s->top_foot_left == 0 &&
               noWings(s) && waist(s) == 0 && wideBars(s);
    case 2115:
    case 2715:
        if (!(l0.mid_right < q.w_3_4() && dt == 1 && dt0.last_row < l0.mid_row && db == 1))
            return false;
        if (db0.first_row > l0.mid_row && lb == 0 && rb == 0 && ls == 0 && rs == 4 && armsAtLeast(s, q.w_5_24()) &&
            stepBalance(s) < q.h_1_8() && barTail(s))
            return true;
        return db0.first_row > l0.mid_row && armsAsBays(s, 2);
    case 1109:
    case 1809:
    case 1811:
    case 1909:
    case 1911:
    case 2109:
    case 2709:
    case 2711:
    case 2811:
    case 2909:
    case 2911:
        if (!(l0.mid_right < q.w_3_4() && dt == 0))
            return false;
        if (height(l0) >= q.h_1_3() && db == 0 && lb == 0 && rb == 0 && ls == 0 && rs == 4 &&
            armsAtLeast(s, q.w_1_6()) && stepBalance(s) < q.h_1_6() && s->top_foot_left == 0 && noWings(s) &&
            waist(s) == 0 && wideBars(s))
            return true;
        return db == 0 && armsAsBays(s, 1);
    default:
        return false;
    }
}

// The two loops side by side, the e's mouth (a right bay) under the right
// one: left loop first in the list, or right loop first.
bool leftFirst(const FRE_CHAR_STATE* s)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &rb0 = reg(s->right_bays, 0);
    return l0.mid_right < l1.mid_left && l1.mid_row < l0.mid_row && rb0.first_row > l1.last_row;
}
bool rightFirst(const FRE_CHAR_STATE* s)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &rb0 = reg(s->right_bays, 0);
    return l1.mid_right < l0.mid_left && l0.mid_row < l1.mid_row && rb0.first_row > l0.last_row;
}

// The deep bays over and under the given loop's middle, where present.
bool deepBaysAround(const FRE_CHAR_STATE* s, const FRE_REGION& l, bool both)
{
    const int dt = count(s->deep_top_bays), db = count(s->deep_bottom_bays);
    const bool top = dt == 1 && reg(s->deep_top_bays, 0).last_row < l.mid_row;
    const bool bottom = db == 1 && reg(s->deep_bottom_bays, 0).first_row > l.mid_row;
    return both ? top && bottom : top || bottom;
}

bool smallTail(const FRE_CHAR_STATE* s)
{
    return stepCount(s->left_jumps) == 0 && s->top_foot_left == 0 && s->foot_left == 0 && noWings(s) &&
           waist(s) == 0;
}

bool small(const FRE_CHAR_STATE* s)
{
    const int dt = count(s->deep_top_bays), db = count(s->deep_bottom_bays), st = count(s->shallow_top_bays),
              sb = count(s->shallow_bottom_bays);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    if (!(count(s->loops) == 2 && count(s->left_bays) == 0 && count(s->right_bays) == 1 &&
          reg(s->right_bays, 0).kind == kOpenAbove))
        return false;
    switch (s->shape_key) {
    case 1614:
    case 2614:
        return dt == 0 && db == 0 && ((st < 2 && sb < 2 && leftFirst(s)) || rightFirst(s)) &&
               stepCount(s->left_jumps) == 0 && s->top_foot_left == 0 && noWings(s) && waist(s) == 0 &&
               s->middle_hbar != 0;
    case 1617:
    case 2617:
        return dt == 1 && db == 1 && st == 0 && sb == 0 &&
               ((leftFirst(s) && deepBaysAround(s, l0, true)) || (rightFirst(s) && deepBaysAround(s, l1, true))) &&
               smallTail(s);
    case 1618:
    case 2618: {
        if (!(dt <= 1 && db <= 1 && dt + db >= 1))
            return false;
        const bool tryLeft = st + dt <= 1 && sb + db <= 1;
        return ((tryLeft && leftFirst(s) && deepBaysAround(s, l0, false)) ||
                (rightFirst(s) && deepBaysAround(s, l1, false))) &&
               smallTail(s);
    }
    default:
        return false;
    }
}

} // namespace

extern "C" int FRE_latin_capital_OE(FRE_CHAR_STATE* s)
{
    if (!(onePart(s) && count(s->loops) == 1 && capital(s)))
        return 0;
    return accept(s, kCapitalOE, kCapitalFlag);
}

extern "C" int FRE_latin_small_OE(FRE_CHAR_STATE* s)
{
    if (!(onePart(s) && small(s)))
        return 0;
    return accept(s, kSmallOE, kSmallFlag, {kSmallAE});
}
