// O with stroke, both cases in one verifier. The stroke is a diagonal
// through the ring and carries no mark apart, so there is no accent check:
// the diagonal cuts the ring into an upper-left and a lower-right loop that
// overlap in rows, and its ends leave small bays outside the ring. Every
// acceptance writes the small letter with the capital second.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kSmall = 248, kCapital = 216;
constexpr uint16_t kStructureFlag = 16;
// Columns by which the two loops' middle rows may overlap where the stroke
// is thinnest.
constexpr int kLoopOverlap = 2;

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }

int acceptO(FRE_CHAR_STATE* s) { return accept(s, kSmall, kStructureFlag, {kCapital}); }

// One part, no band, two loops: every form asks this first.
bool twoLoops(const FRE_CHAR_STATE* s)
{
    return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 2;
}

bool noSideOrDeepBays(const FRE_CHAR_STATE* s)
{
    return none({s->left_bays, s->right_bays, s->deep_top_bays, s->deep_bottom_bays});
}

// The two loops the stroke leaves, strictly placed: the upper-left one
// starting high, the lower-right one ending low, their columns apart but for
// the stroke's overlap.
bool splitRing(const FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    return l0.first_row < q.h_1_3() && l1.last_row > q.h_2_3() && l0.first_row <= l1.first_row &&
           l1.first_row < q.h_1_2() && q.h_1_2() < l0.last_row && l0.last_row < l1.last_row &&
           l0.first_end < l1.first_start && l0.mid_right - l1.mid_left <= kLoopOverlap &&
           l0.last_end < l1.last_start;
}

// A shallow bottom bay is the stroke's lower end: below the lower loop and
// left of it. `strictlyBelow` asks it to end under the loop rather than with it.
bool strokeFootBay(const FRE_CHAR_STATE* s, bool strictlyBelow)
{
    const FRE_REGION &l1 = reg(s->loops, 1), &sb0 = reg(s->shallow_bottom_bays, 0);
    const bool below = strictlyBelow ? sb0.last_row > l1.last_row : sb0.last_row >= l1.last_row;
    return below && l1.gravity_col > sb0.gravity_col && sb0.first_start <= l1.mid_left;
}

// The stroke's upper end as a shallow top bay right of the upper loop's top.
bool strokeHeadBay(const FRE_CHAR_STATE* s)
{
    return reg(s->shallow_top_bays, 0).last_start >= reg(s->loops, 0).first_end;
}

// The same head bay, also no lower than the upper loop and right of its centre.
bool strokeHeadBayPlaced(const FRE_CHAR_STATE* s)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &st0 = reg(s->shallow_top_bays, 0);
    return strokeHeadBay(s) && st0.mid_row <= l0.mid_row && st0.gravity_col >= l0.gravity_col;
}

bool strokeEndBays(const FRE_CHAR_STATE* s)
{
    const int sb = count(s->shallow_bottom_bays), st = count(s->shallow_top_bays);
    return sb == 1 && strokeFootBay(s, true) && (st == 0 || (st == 1 && strokeHeadBay(s)));
}

bool stepLimits(const FRE_CHAR_STATE* s)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    const int nl = stepCount(lj), nr = stepCount(rj);
    const int ls = stepAt(lj, 0), rs = stepAt(rj, 0);
    const bool left = nl == 0 || (nl == 1 && 1 <= ls && ls < l0.first_row);
    const bool right = nr == 0 || (nr == 1 && rs < 0 && -rs >= l1.last_row);
    return left && right;
}

bool tail(const FRE_CHAR_STATE* s) { return s->top_foot_left == 0 && s->foot_right == 0; }

// A waist row is harmless at the very top or bottom of the ring.
bool waistRowAtEnds(int row, const Ladder& q) { return row == 0 || row <= q.h_1_4() || row >= q.h_5_6(); }

// When the loops' middle rows overlap, by no more than a quarter width.
bool overlapWithinQuarter(const FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    return !(l0.mid_right > l1.mid_left) || l0.mid_right - l1.mid_left <= q.w_1_4();
}

// Keys 6612, 6614 and (with no right turn) 6112, 6312, 6314.
int ringWithBays(FRE_CHAR_STATE* s, bool noRightTurn)
{
    const Ladder q(s);
    if (!(noSideOrDeepBays(s) && splitRing(s, q) && strokeEndBays(s) && stepLimits(s) && waist(s) == 0 && noWings(s) &&
          (!noRightTurn || turnCount(s->right_profile) == 0) && tail(s)))
        return 0;
    return acceptO(s);
}

int key1614(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(noSideOrDeepBays(s) && splitRing(s, q) && strokeEndBays(s) && turnCount(s->left_profile) == 0 &&
          stepLimits(s) && waist(s) == 0 && noWings(s) && tail(s)))
        return 0;
    return acceptO(s);
}

// Key 1118: the stroke's ends show as one shallow top bay and one deep
// bottom bay.
int key1118(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(none({s->left_bays, s->right_bays, s->deep_top_bays, s->shallow_bottom_bays}) &&
          count(s->shallow_top_bays) == 1 && count(s->deep_bottom_bays) == 1 && splitRing(s, q)))
        return 0;
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &st0 = reg(s->shallow_top_bays, 0),
                     &db0 = reg(s->deep_bottom_bays, 0);
    if (!(st0.last_row <= q.h_1_3() && l0.mid_row > st0.last_row && st0.gravity_col > l0.mid_right &&
          db0.first_row >= q.h_2_3() && db0.first_row > l1.mid_row && l1.mid_left > db0.gravity_col &&
          turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0 && oneOf(s->left_stroke, {2, 4}) &&
          oneOf(s->right_stroke, {-2, -5}) && noWings(s) && waist(s) == 0 && tail(s)))
        return 0;
    return acceptO(s);
}

bool noTurns(const FRE_CHAR_STATE* s)
{
    return turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0;
}

// Key 1114, second kind: no bottom bay, the loops looser.
int key1114Second(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    if (!(count(s->shallow_bottom_bays) == 0 && l0.first_row < q.h_1_3() && l1.last_row > q.h_2_3() &&
          l1.first_row >= l0.first_row && q.h_1_4() <= l0.last_row && l0.last_row < l1.last_row &&
          overlapWithinQuarter(s, q) && oneOf(s->left_stroke, {1, 2, 4}) && oneOf(s->right_stroke, {-2, -1}) &&
          noTurns(s) && stepLimits(s) && waist(s) == 0 && waistRowAtEnds(leftWaistRow(s), q) && noWings(s) &&
          tail(s)))
        return 0;
    return acceptO(s);
}

int key1114(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!noSideOrDeepBays(s))
        return 0;
    const int st = count(s->shallow_top_bays), sb = count(s->shallow_bottom_bays);
    if (st + sb == 0)
        return key1114Second(s);
    // A bottom bay that is not the stroke's end refuses at once.
    if (!(sb == 0 || (sb == 1 && strokeFootBay(s, false))))
        return 0;
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    const bool wideOverlap = l1.mid_right < l0.mid_left && l0.mid_right - l1.mid_left > q.w_1_4();
    // Where the loops' last rows cross, the stroke must be a solid run at
    // the upper loop's middle and the loops must not cross at the top.
    const bool crossing = l0.last_end > l1.last_start;
    const bool crossingHolds =
        !crossing || (firstRunWidth(s, l0.mid_row) >= l0.mid_right - l0.mid_left && l0.last_start <= l1.first_end);
    if ((st == 0 || (st == 1 && strokeHeadBayPlaced(s))) && l0.first_row < q.h_1_3() && l1.last_row > q.h_2_3() &&
        l1.first_row >= l0.first_row && q.h_1_3() <= l0.last_row && l0.last_row < l1.last_row && !wideOverlap &&
        crossingHolds && noTurns(s) && stepLimits(s) && waist(s) == 0 && noWings(s) && tail(s))
        return acceptO(s);
    return key1114Second(s);
}

// Keys 1112, 1312, 1314, 2112, 2114, 2312, 2314: the loops alone, or with
// the stroke's end bays.
int loopKeys(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!noSideOrDeepBays(s))
        return 0;
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    const int st = count(s->shallow_top_bays), sb = count(s->shallow_bottom_bays);
    const bool loopsPlaced = l0.first_row < q.h_1_3() && l1.last_row > q.h_2_3() && l0.first_row <= l1.first_row &&
                             l1.first_row < q.h_2_3() && q.h_1_3() <= l0.last_row && l0.last_row < l1.last_row &&
                             overlapWithinQuarter(s, q);
    const bool common = noTurns(s) && stepLimits(s) && waist(s) == 0 && noWings(s) && tail(s);
    if (st == 0 && sb == 0 && loopsPlaced && common && waistRowAtEnds(leftWaistRow(s), q) &&
        waistRowAtEnds(rightWaistRow(s), q))
        return acceptO(s);
    if (!(st + sb >= 1 && (sb == 0 || (sb == 1 && strokeFootBay(s, false))) &&
          (st == 0 || (st == 1 && strokeHeadBayPlaced(s))) && loopsPlaced && l0.first_end <= l1.first_start &&
          l0.last_end <= l1.last_start && common))
        return 0;
    return acceptO(s);
}

} // namespace

extern "C" int FRE_latin_O_stroke(FRE_CHAR_STATE* s)
{
    if (!twoLoops(s))
        return 0;
    switch (s->shape_key) {
    case 6612:
    case 6614:
        return ringWithBays(s, false);
    case 6112:
    case 6312:
    case 6314:
        return ringWithBays(s, true);
    case 1614:
        return key1614(s);
    case 1118:
        return key1118(s);
    case 1114:
        return key1114(s);
    case 1112:
    case 1312:
    case 1314:
    case 2112:
    case 2114:
    case 2312:
    case 2314:
        return loopKeys(s);
    default:
        return 0;
    }
}
