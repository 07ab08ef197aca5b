// Capital and small eth. The capital's bar is part of the letter, not a
// mark, so there is no accent check: a D-shaped loop pinched near its middle
// with a bar found across the stem is the capital; the bowl alone, its stem
// twice its gap at both quarter rows, is the capital with D second. The
// small letter is told by the hooked ascender at its upper left.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kCapitalEth = 208, kSmallEth = 240, kCapitalD = 68;
constexpr uint16_t kCertainFlag = 32, kBowlFlag = 8;
constexpr int kOpenLowerLeft = 6, kOpenLeft = 8;
// Columns by which the loop's gap at its narrowest row may differ from its
// gap at a quarter row.
constexpr int kGapSlack = 2;
constexpr int kBarSearchDown = 1;

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }
bool onePart(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0; }

// The narrowest row of the loop near the middle of the height.
bool pinchNearMiddle(const FRE_CHAR_STATE* s, const FRE_REGION& l0)
{
    const Ladder q(s);
    return near(q.h_1_2(), l0.narrow_row, q.h_1_8());
}

// At a quarter row the stem is at least twice the loop's gap, and the gap
// at the narrowest row is about the same.
bool stemTwiceGap(const FRE_CHAR_STATE* s, const FRE_REGION& l0, int row)
{
    return firstRunWidth(s, row) >= 2 * innerGap(s, row) &&
           near(innerGap(s, l0.narrow_row), innerGap(s, row), kGapSlack);
}

} // namespace

extern "C" int FRE_latin_capital_ETH(FRE_CHAR_STATE* s)
{
    if (!keyIn(s->shape_key, {1109, 1309, 2309}))
        return 0;
    if (!(onePart(s) && count(s->loops) == 1 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays,
                s->right_bays}) &&
          stepCount(s->right_jumps) == 0 && oneOf(s->left_stroke, {1, 2}) && oneOf(s->right_stroke, {-1, -2, -5}) &&
          noWings(s) && waist(s) == 0 && s->top_hbar != 0 && s->bottom_hbar != 0))
        return 0;
    const FRE_REGION& l0 = reg(s->loops, 0);
    const int qa = (l0.mid_row + l0.first_row) / 2, qb = (l0.mid_row + l0.last_row) / 2;
    const int narrowest = l0.narrow_end - l0.narrow_start;
    if (pinchNearMiddle(s, l0) && narrowest <= (2 * innerGap(s, qa) + 2) / 3 &&
        narrowest <= (2 * innerGap(s, qb) + 2) / 3) {
        int16_t first = 0, last = 0, longest = 0;
        if (FRE_bar_locate(s, &first, &last, &longest, l0.first_row, l0.last_row, kBarSearchDown) == 1)
            return accept(s, kCapitalEth, kCertainFlag);
    }
    if (!(stemTwiceGap(s, l0, qa) && stemTwiceGap(s, l0, qb) && pinchNearMiddle(s, l0)))
        return 0;
    // Without the bar the bowl may as well be a D.
    return accept(s, kCapitalEth, kBowlFlag, {kCapitalD});
}

extern "C" int FRE_latin_small_Eth(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (!keyIn(key, {2310, 6110, 6310, 7110, 7310}))
        return 0;
    if (!(onePart(s) && count(s->loops) == 1 && none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays})))
        return 0;
    const FRE_REGION &l0 = reg(s->loops, 0), &st0 = reg(s->shallow_top_bays, 0), &lb0 = reg(s->left_bays, 0),
                     &lb1 = reg(s->left_bays, 1);
    const int st = count(s->shallow_top_bays), lb = count(s->left_bays), rb = count(s->right_bays);
    if (key == 7110 || key == 7310) {
        // The hook's two left bays, the upper one opening down and left.
        const bool hook = lb == 2 && lb0.kind == kOpenLowerLeft && lb1.first_row > lb0.last_row &&
                          ((st == 1 && lb1.kind == kOpenLeft && lb1.last_start > l0.gravity_col &&
                            st0.last_row < lb0.first_row) ||
                           (st == 0 && lb1.kind == kOpenLowerLeft && lb1.last_start < l0.gravity_col));
        if (!(hook && rb == 0 && s->foot_left == 0 && s->foot_right == 0 && noWings(s) && waist(s) == 0))
            return 0;
        return accept(s, kSmallEth, kCertainFlag);
    }
    if (key == 2310) {
        // The hook and the ascender side by side in the top row.
        if (!(st == 0 && lb == 0 && rb == 0 && s->foot_left == 0 && s->foot_right == 0 && noWings(s) &&
              waist(s) == 0 && runCount(s, 0) == 3))
            return 0;
        return accept(s, kSmallEth, kCertainFlag);
    }
    const int16_t* lj = s->left_jumps;
    const int steps = stepCount(lj);
    if (!(st == 1 && lb == 1 && lb0.kind == kOpenLowerLeft && rb == 0 && lb0.last_row < l0.first_row &&
          st0.last_row < lb0.first_row && steps >= 2 && steps <= 4))
        return 0;
    const int s0 = std::abs(stepRow(lj, 0)), s1 = std::abs(stepRow(lj, 1));
    if (!(s0 < s1 && s1 < l0.first_row))
        return 0;
    // The waist measured over the ascender alone stays for the verifiers
    // tried after this one, whatever this one answers.
    FRE_waist(s, 1, s1);
    if (!(s->foot_right == 0 && noWings(s)))
        return 0;
    return accept(s, kSmallEth, kCertainFlag);
}
