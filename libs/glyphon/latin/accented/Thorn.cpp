// Thorn, both cases in one verifier, from the structure alone: a bowl (a
// loop, or a bay open to the lower right) on the right of a stem, and the
// stem standing out above and below it, counted as thin rows over and under
// the bowl's middle. The small letter is easily taken for the capital or
// for p, so every acceptance offers those three.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kSmallThorn = 254, kCapitalThorn = 222, kSmallP = 112, kCapitalP = 80;
constexpr uint16_t kFlag = 24;
constexpr int kOpenAbove = 2, kOpenBelow = 4;

int h_1_12(const FRE_CHAR_STATE* s) { return s->height_ladder[1]; }
int h_7_24(const FRE_CHAR_STATE* s) { return s->height_ladder[6]; }

int acceptThorn(FRE_CHAR_STATE* s) { return accept(s, kSmallThorn, kFlag, {kCapitalThorn, kSmallP, kCapitalP}); }

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }
bool leftLineStraight(const FRE_CHAR_STATE* s) { return oneOf(s->left_stroke, {1, 2}); }
bool noBottomBayFeet(const FRE_CHAR_STATE* s) { return bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0; }
// A stem found at the top and no foot inside a bottom bay.
bool clean(const FRE_CHAR_STATE* s) { return s->top_vbar != 0 && noBottomBayFeet(s); }

// What the thorn measures around its bowl: the middle row, the stem's width
// there and the thin rows above and below it.
struct Stem {
    int m = 0, w = 0, t1 = 0, t2 = 0;
    Stem(const FRE_CHAR_STATE* s, int middle, bool stemAtMiddle) : m(middle)
    {
        if (stemAtMiddle)
            w = firstRunWidth(s, m);
        int16_t first = 0, last = 0;
        t1 = FRE_h_thin_bar(s, &first, &last, 1, m);
        t2 = FRE_h_thin_bar(s, &first, &last, m, s->height - 1);
    }
};

// The bars over and under the loop.
bool barRule(const FRE_CHAR_STATE* s, const FRE_REGION& l0)
{
    return s->top_hbar != 0 && s->top_hbar_last < l0.first_row && s->bottom_hbar != 0 &&
           s->bottom_hbar_first > l0.last_row;
}

// Enough stem above the bowl, or a bowl starting low enough with the stem
// about as long below.
int stemEnds(FRE_CHAR_STATE* s, const Stem& t, int bowlTop)
{
    const Ladder q(s);
    if (t.t1 >= h_1_12(s))
        return acceptThorn(s);
    if (bowlTop - t.w / 2 < h_1_12(s))
        return 0;
    return t.t2 - t.t1 <= q.h_1_4() ? acceptThorn(s) : 0;
}

// The loop's own second chances: stem above, or a low bowl with the stem
// about as long below.
bool stemEndsHold(const FRE_CHAR_STATE* s, const Stem& t, int bowlTop)
{
    const Ladder q(s);
    return t.t1 >= h_1_12(s) || (bowlTop - t.w / 2 >= h_1_12(s) && t.t2 - t.t1 <= q.h_1_4());
}

// A shallow bottom bay is allowed under the loop, left of its centre.
bool bottomBayUnder(const FRE_CHAR_STATE* s, const FRE_REGION& l0, int m)
{
    const FRE_REGION& sb0 = reg(s->shallow_bottom_bays, 0);
    const int sb = count(s->shallow_bottom_bays);
    return sb == 0 || (sb == 1 && sb0.first_row > m && sb0.gravity_col <= l0.gravity_col && sb0.last_row > l0.last_row);
}
// A shallow top bay is allowed over the loop (left of its centre when asked).
bool topBayOver(const FRE_CHAR_STATE* s, const FRE_REGION& l0, int m, bool leftOfCentre)
{
    const FRE_REGION& st0 = reg(s->shallow_top_bays, 0);
    const int st = count(s->shallow_top_bays);
    return st == 0 || (st == 1 && st0.first_row < l0.first_row && (!leftOfCentre || st0.gravity_col < l0.gravity_col) &&
                       st0.last_row < m);
}

int key1709(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& l0 = reg(s->loops, 0);
    const Stem t(s, l0.mid_row, true);
    const int16_t* rp = s->right_profile;
    const int t0 = turnAt(rp, 0), t1 = std::abs(turnAt(rp, 1));
    if (!(count(s->loops) == 1 && none({s->deep_top_bays, s->deep_bottom_bays, s->left_bays, s->right_bays}) &&
          bottomBayUnder(s, l0, t.m) && topBayOver(s, l0, t.m, true) && near(q.w_1_2(), l0.gravity_col, q.w_7_12()) &&
          l0.first_row >= q.h_1_6() && l0.last_row <= q.h_5_6() && turnCount(s->left_profile) == 0 &&
          turnCount(rp) == 2 && leftLineStraight(s) && t0 <= q.h_1_4() && t0 <= l0.first_row && t1 > q.h_2_3() &&
          t1 >= l0.last_row && clean(s)))
        return 0;
    return stemEnds(s, t, l0.first_row);
}

int keys1710(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(count(s->loops) == 1 &&
          none({s->left_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->deep_top_bays, s->deep_bottom_bays})))
        return 0;
    const FRE_REGION& l0 = reg(s->loops, 0);
    const Stem t(s, l0.mid_row, true);
    const int16_t* rp = s->right_profile;
    const int t0 = turnAt(rp, 0), t1 = std::abs(turnAt(rp, 1));
    const bool leftClean = leftLineStraight(s) && turnCount(s->left_profile) == 0;
    // A top reaching far right is a P's bowl unless a top bar explains it.
    const bool pTop = s->top_right_col > q.w_5_8() &&
                      (s->top_hbar == 0 || s->top_right_col < q.w_1_2() || s->top_right_col > q.w_3_4());
    if (count(s->right_bays) == 0 && turnCount(rp) == 2 && t0 <= h_7_24(s) && t1 > q.h_2_3() && l0.first_row >= t0 &&
        t1 >= l0.last_row && near(q.w_1_2(), l0.gravity_col, q.w_1_6()) && leftClean && clean(s) &&
        s->bottom_right_col <= q.w_5_8() && !pTop && stemEndsHold(s, t, l0.first_row))
        return acceptThorn(s);
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1);
    if (!(count(s->right_bays) == 2 && rb0.kind == kOpenAbove && rb1.kind == kOpenBelow &&
          rb0.first_row < l0.first_row && rb1.last_row > l0.last_row && rb0.gravity_col <= l0.gravity_col + 1 &&
          rb1.gravity_col <= l0.gravity_col && rb0.last_row < t.m && rb1.first_row > t.m &&
          near(q.w_1_2(), l0.gravity_col, q.w_1_6()) && leftClean))
        return 0;
    if (clean(s) && stemEndsHold(s, t, l0.first_row))
        return acceptThorn(s);
    if (!(noWings(s) && waist(s) == 0 && oneOf(s->right_stroke, {-2, -5}) && noBottomBayFeet(s)))
        return 0;
    return stemEnds(s, t, l0.first_row);
}

int keys1609(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(count(s->loops) == 1 && none({s->deep_top_bays, s->deep_bottom_bays, s->left_bays})))
        return 0;
    const FRE_REGION &l0 = reg(s->loops, 0), &rb0 = reg(s->right_bays, 0);
    const Stem t(s, l0.mid_row, true);
    const int lowBowl = l0.first_row - t.w / 2;
    const bool leftClean = turnCount(s->left_profile) == 0 && leftLineStraight(s);
    const int rb = count(s->right_bays);
    const bool oneBay = rb == 1 && ((rb0.kind == kOpenAbove && bottomBayUnder(s, l0, t.m) &&
                                     rb0.first_row < l0.first_row) ||
                                    (rb0.kind == kOpenBelow && topBayOver(s, l0, t.m, true) &&
                                     rb0.last_row > l0.last_row));
    if (oneBay && near(q.w_1_2(), l0.gravity_col, q.w_1_6()) && leftClean && clean(s) &&
        ((t.t1 >= q.h_1_6() && t.t2 >= q.h_1_6() && barRule(s, l0)) ||
         (t.t1 >= q.h_1_8() && t.t2 >= q.h_1_8() - 1) || (q.h_1_6() <= t.t1 && t.t1 <= t.t2) ||
         (lowBowl > q.h_1_8() && t.t1 >= h_1_12(s) && t.t2 >= t.t1 && t.t2 - t.t1 <= q.h_5_24())))
        return acceptThorn(s);
    const int16_t* rp = s->right_profile;
    const int t0 = turnAt(rp, 0);
    const bool oneTurn = turnCount(rp) == 1 && ((t0 > 0 && l0.first_row > t0) || (t0 < 0 && -t0 > l0.last_row));
    if (!(none({s->shallow_top_bays, s->shallow_bottom_bays, s->right_bays}) &&
          near(q.w_1_2(), l0.gravity_col, q.w_5_24()) && leftClean && oneTurn))
        return 0;
    const bool lowBowlBalanced =
        lowBowl >= q.h_1_8() + 1 && h_1_12(s) < t.t1 && t.t1 <= t.t2 && t.t2 - t.t1 <= q.h_1_4();
    if (clean(s) && ((t.t1 >= q.h_1_8() && t.t2 >= q.h_1_8() && barRule(s, l0)) ||
                     (q.h_1_6() <= t.t1 && t.t1 <= t.t2) || lowBowlBalanced))
        return acceptThorn(s);
    if (!(noWings(s) && waist(s) == 0 && oneOf(s->right_stroke, {-2, -5}) && noBottomBayFeet(s)))
        return 0;
    if ((q.h_1_6() <= t.t1 && t.t1 <= t.t2) || (t.t1 >= q.h_1_4() && t.t2 >= q.h_5_24()) || lowBowlBalanced)
        return acceptThorn(s);
    return 0;
}

// Key 1600: the bowl open to the lower right, no loop.
int key1600(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& rb0 = reg(s->right_bays, 0);
    if (!(count(s->loops) == 0 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays}) &&
          count(s->right_bays) == 1 && rb0.kind == kOpenBelow && height(rb0) >= q.h_1_3() &&
          near(q.w_1_2(), rb0.gravity_col, q.w_1_6()) && near(q.h_1_2(), rb0.mid_row, q.h_1_6()) &&
          rb0.last_end - rb0.last_start <= q.w_1_6() && turnCount(s->left_profile) == 0))
        return 0;
    const Stem t(s, rb0.mid_row, false);
    const int16_t* rp = s->right_profile;
    const int t0 = turnAt(rp, 0), t1 = turnAt(rp, 1);
    const bool oneTurn = turnCount(rp) == 1 && leftLineStraight(s) &&
                         ((t0 > 0 && t0 <= q.h_1_4() && t0 < rb0.first_row) ||
                          (t0 < 0 && -t0 > q.h_2_3() && -t0 >= rb0.last_row));
    if (oneTurn && clean(s) &&
        (t.t1 >= h_1_12(s) || (rb0.first_row >= h_1_12(s) && t.t2 - t.t1 <= q.h_1_4())))
        return acceptThorn(s);
    if (!(turnCount(rp) == 2 && leftLineStraight(s) && t0 >= 1 && t0 <= q.h_1_4() && t1 < 0 && -t1 > q.h_2_3() &&
          rb0.first_row >= t0 && -t1 >= rb0.last_row && clean(s)))
        return 0;
    if (t.t1 >= h_1_12(s))
        return acceptThorn(s);
    if (rb0.first_row < h_1_12(s))
        return 0;
    return t.t2 - t.t1 <= q.h_1_4() ? acceptThorn(s) : 0;
}

int keys1309(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(count(s->loops) == 1 && none({s->left_bays, s->deep_top_bays, s->deep_bottom_bays, s->right_bays})))
        return 0;
    const FRE_REGION& l0 = reg(s->loops, 0);
    const Stem t(s, l0.mid_row, true);
    if (!(bottomBayUnder(s, l0, t.m) && topBayOver(s, l0, t.m, false) && near(q.w_1_2(), l0.gravity_col, q.w_5_24()) &&
          near(q.h_1_2(), t.m, q.h_1_6()) && l0.last_row - l0.first_row + 2 * t.w >= q.h_1_2() &&
          s->bottom_left_col <= q.w_5_24() && turnCount(s->left_profile) == 0 &&
          turnCount(s->right_profile) == 0 && leftLineStraight(s) && clean(s)))
        return 0;
    if (t.t1 >= q.h_1_8() && t.t2 >= h_1_12(s))
        return acceptThorn(s);
    if (l0.first_row - t.w / 2 < q.h_1_6() || t.t1 > t.t2)
        return 0;
    return t.t2 - t.t1 <= q.h_1_4() ? acceptThorn(s) : 0;
}

} // namespace

extern "C" int FRE_latin_thorn(FRE_CHAR_STATE* s)
{
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0))
        return 0;
    switch (s->shape_key) {
    case 1709:
        return key1709(s);
    case 1710:
    case 1711:
        return keys1710(s);
    case 1609:
    case 1610:
    case 1611:
        return keys1609(s);
    case 1600:
        return key1600(s);
    case 1309:
    case 1310:
    case 1311:
        return keys1309(s);
    default:
        return 0;
    }
}
