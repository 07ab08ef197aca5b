// C with cedilla, both cases in one verifier. The cedilla hangs below the
// body, where no accent check looks, so it is read from the structure: a
// part apart under a blank band, a part touching the c, or a tail that
// leaves a narrow single stroke at the bottom, turns of the right profile
// and steps of the edges. The small letter comes first, the capital second.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kSmall = 231, kCapital = 199;
constexpr uint16_t kStructureFlag = 16;
constexpr int kLeftOpen = 8, kRightOpen = 4, kRightOpenBelow = 2;
constexpr int kMaxJoinGap = 2; // white columns between the c and a touching cedilla's top

int acceptC(FRE_CHAR_STATE* s) { return accept(s, kSmall, kStructureFlag, {kCapital}); }

int h_11_24(const FRE_CHAR_STATE* s) { return s->height_ladder[10]; }
int h_17_24(const FRE_CHAR_STATE* s) { return s->height_ladder[16]; }

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }
bool onePart(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0; }

// Rejects a right foot reaching far right unless a left foot balances it.
bool footRulePasses(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    return !(s->foot_right != 0 && s->bottom_right_col > q.w_3_4() &&
             (s->foot_left <= q.w_1_3() || s->foot_right < 2));
}

// No shallow top bay, or one that is the c's upper terminal: right of the
// middle, its edge moving right going down, and narrow.
bool cedillaTop(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& st0 = reg(s->shallow_top_bays, 0);
    const int n = count(s->shallow_top_bays);
    return n == 0 || (n == 1 && st0.first_start > q.w_1_2() && st0.last_start > st0.first_start &&
                      st0.mid_right - st0.mid_left < q.w_1_3());
}

// A left bay whose mouth sits in the middle third, not above the first
// left step.
bool middleLeftBay(const FRE_CHAR_STATE* s, int stepRow)
{
    const Ladder q(s);
    const FRE_REGION& lb0 = reg(s->left_bays, 0);
    return count(s->left_bays) == 1 && lb0.kind == kLeftOpen && lb0.open_start > q.w_1_3() &&
           lb0.open_end < q.w_2_3() && lb0.first_row >= stepRow;
}

// The cedilla apart, under a blank band.
int cedillaApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    if (!(s->black_parts->count == 2 && band.n() == 1))
        return 0;
    const FRE_BLACK_PART &p0 = part(s, 0), &p1 = part(s, 1);
    if (!(p0.right_col - p0.left_col >= q.w_5_6() && p0.bottom_row - p0.top_row >= q.h_2_3() &&
          p1.top_row >= p0.bottom_row && count(s->loops) == 0 && count(s->left_bays) == 0 &&
          none({s->deep_bottom_bays, s->shallow_bottom_bays})))
        return 0;
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &dt0 = reg(s->deep_top_bays, 0),
                     &st0 = reg(s->shallow_top_bays, 0);
    const int dt = count(s->deep_top_bays), st = count(s->shallow_top_bays);
    const int16_t* rp = s->right_profile;
    const int t0 = turnAt(rp, 0), t1 = turnAt(rp, 1);
    switch (count(s->right_bays)) {
    case 1: {
        const int above = rb0.last_row;
        const bool lowerBay =
            (dt == 1 && st == 0 && h_11_24(s) < dt0.first_row && above < dt0.first_row && dt0.last_row < band.first()) ||
            (st == 1 && dt == 0 && st0.first_row >= q.h_1_2() && above < st0.first_row && st0.last_row < band.first());
        if (!(rb0.kind == kRightOpen && rb0.last_row < q.h_1_2() && rb0.last_end - rb0.last_start >= q.w_1_3_p1() &&
              lowerBay && oneOf(s->left_stroke, {4, 2}) && turnCount(rp) == 2 && t0 < 0 && t1 >= 1 &&
              rb0.last_row <= -t0 && -t0 < t1 && noWings(s) && waist(s) == 0))
            return 0;
        return acceptC(s);
    }
    case 0: {
        const bool lowerBay = (dt == 1 && st == 0 && h_11_24(s) < dt0.first_row && dt0.last_row < band.first()) ||
                              (st == 1 && dt == 0 && st0.first_row >= q.h_1_2() && st0.last_row < band.first());
        if (!(lowerBay && s->left_stroke == 4 && turnCount(rp) == 2 && t1 >= 1 && t0 < 0 && -t0 < q.h_1_6() &&
              q.h_5_12() < t1 && s->foot_right == 0 && secondWingRow(s) == 0 && waist(s) == 0))
            return 0;
        return acceptC(s);
    }
    default:
        return 0;
    }
}

// The cedilla touching the c: two parts and no blank band.
int cedillaTouching(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 0))
        return 0;
    const int r0 = part(s, 0).top_row, r1 = part(s, 1).top_row;
    if (!(blackRuns(s, r0) == 2 || blackRuns(s, r1) == 2))
        return 0;
    // The white between the first two black runs of part 0's top row; a
    // row with one black run has none to measure.
    if (!(blackRuns(s, r0) >= 2 && innerGap(s, r0) <= kMaxJoinGap))
        return 0;
    const FRE_REGION& rb0 = reg(s->right_bays, 0);
    if (!(count(s->right_bays) == 1 && rb0.kind == kRightOpenBelow &&
          none({s->left_bays, s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays,
                s->shallow_bottom_bays})))
        return 0;
    const int16_t* rp = s->right_profile;
    const int t0 = turnAt(rp, 0), t1 = turnAt(rp, 1);
    if (!(rb0.first_row >= q.h_5_12() && rb0.last_row <= h_17_24(s) &&
          std::abs(q.w_1_2() - rb0.gravity_col) < q.w_1_6() && turnCount(s->left_profile) == 0 &&
          turnCount(rp) == 2 && std::abs(t0) < q.h_1_4() && q.h_5_12() < std::abs(t1) &&
          std::abs(t1) <= rb0.first_row && FRE_h_bar_tall(s) >= q.h_5_24() && waist(s) == 0 && s->foot_left == 0 &&
          s->foot_right == 0 && noWings(s)))
        return 0;
    return acceptC(s);
}

// What forms M and N ask first: one clean part with no loop and no bay
// above or below but the c's own terminal.
bool tailBase(const FRE_CHAR_STATE* s)
{
    return onePart(s) && none({s->shallow_bottom_bays, s->deep_top_bays, s->deep_bottom_bays, s->loops}) &&
           cedillaTop(s);
}

// The tail's trace in the right profile's turns and the edge steps.
int tailTurns(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!tailBase(s))
        return 0;
    const int16_t *lj = s->left_jumps, *rp = s->right_profile;
    const int ls0 = stepAt(lj, 0);
    if (s->foot_left < q.w_1_3()) {
        const bool bay = middleLeftBay(s, std::abs(ls0));
        const int bar = FRE_h_bar_tall(s);
        const bool stroke = count(s->left_bays) == 0 && q.h_1_8() < bar && bar < q.h_5_12();
        if (!(bay || stroke))
            return 0;
    }
    if (!footRulePasses(s))
        return 0;
    const int steps = stepCount(lj), lastStep = lastStepRow(lj);
    const bool fewSteps = steps >= 1 && steps <= 3;
    const bool plainLeft = s->has_waist == 0 && leftWaistRow(s) == 0 && s->top_foot_left == 0;
    const int t0 = turnAt(rp, 0), t1 = turnAt(rp, 1), t2 = turnAt(rp, 2);
    const int h = s->height;
    if (count(s->right_bays) == 1 && turnCount(rp) == 3 && t0 < 0 && 0 < t1 && -t0 <= q.h_1_2() && -t0 < t1 &&
        t1 < std::abs(t2) && -t0 + t1 >= q.h_7_12() && h - t1 >= 3 * -t0 / 2 && oneOf(s->left_stroke, {1, 4}) &&
        fewSteps && lastStep > 0 && t1 < std::abs(ls0) && plainLeft && noWings(s))
        return acceptC(s);
    if (!(turnCount(rp) == 2 && t0 < 0 && -t0 < q.h_1_2() && q.h_5_12() <= t1 && t1 < q.h_3_4() &&
          -t0 + t1 >= q.h_7_12() && h - t1 >= 3 * -t0 / 2))
        return 0;
    if (oneOf(s->left_stroke, {1, 4}) && fewSteps && lastStep > 0 && t1 < std::abs(ls0) && plainLeft)
        return acceptC(s);
    if (!(fewSteps && lastStep >= 1 && t1 < std::abs(ls0) && plainLeft && s->foot_left >= 1))
        return 0;
    return acceptC(s);
}

// The tail without a right bay: the right profile's two turns and the
// right steps going in and out.
int tailNoRightBay(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps, *rp = s->right_profile;
    const int t0 = turnAt(rp, 0), t1 = turnAt(rp, 1);
    const int rs0 = stepAt(rj, 0), rs1 = stepAt(rj, 1), rs2 = stepAt(rj, 2), ls0 = stepAt(lj, 0);
    if (!(s->height - t1 >= 3 * std::abs(t0) / 2 && oneOf(stepCount(rj), {3, 4}) && rs0 < 0 && rs1 > 0 &&
          stepCount(lj) == 1))
        return 0;
    if (turnCount(rp) == 2 && t0 < 0 && -t0 < q.h_1_2() && q.h_5_12() <= t1 && t1 < q.h_3_4() && rs1 <= q.h_3_4() &&
        std::abs(rs2) > rs1 && footRulePasses(s) && waist(s) == 0 && leftWaistRow(s) == 0 && noWings(s) &&
        s->top_foot_left == 0)
        return acceptC(s);
    if (!(ls0 > 0 && t1 < ls0))
        return 0;
    if (s->foot_left >= q.w_1_3() || middleLeftBay(s, ls0))
        return acceptC(s);
    if (s->foot_left >= q.w_1_4() && count(s->left_bays) == 0 && secondWingRow(s) == 0 && waist(s) == 0 &&
        s->wing_row == 0)
        return acceptC(s);
    return 0;
}

// The wide form of two right bays.
bool wideTwoBays(FRE_CHAR_STATE* s, const FRE_REGION& rb0, const FRE_REGION& rb1, int d)
{
    const Ladder q(s);
    const int16_t* lj = s->left_jumps;
    const int room = s->height - 1 - rb1.last_row;
    if (!(s->top_left_col >= q.w_1_6() && q.w_1_8() <= s->bottom_left_col && s->bottom_right_col <= q.w_5_6() &&
          rb0.last_row < q.h_1_2() && (rb0.first_row > 1 ? room >= d : room >= q.h_1_6())))
        return false;
    const bool barInstead = stepCount(lj) == 0 && FRE_h_bar_tall(s) > q.h_1_8();
    if (!barInstead && !(stepCount(lj) >= 1 && stepCount(lj) <= 3 && rb1.last_row <= std::abs(stepAt(lj, 0))))
        return false;
    return footRulePasses(s) && waist(s) == 0 && noWings(s) && s->top_foot_left == 0;
}

// The narrow form of two right bays.
int narrowTwoBays(FRE_CHAR_STATE* s, const FRE_REGION& rb0, const FRE_REGION& rb1, int d, int D)
{
    const Ladder q(s);
    const int16_t* lj = s->left_jumps;
    if (!(d + 2 <= D && rb1.last_row - rb0.first_row >= h_11_24(s) && d + 1 < D && s->top_left_col >= q.w_1_6() &&
          rb0.last_row < q.h_1_2() && rb1.last_row <= q.h_3_4() && rb0.first_row <= q.h_5_24() &&
          s->height - 1 - rb1.last_row >= q.h_5_24()))
        return 0;
    const int steps = stepCount(lj);
    if (steps == 0 && !(FRE_h_bar_tall(s) > q.h_1_8()))
        return 0;
    if (steps >= 1 && !(rb1.last_row < std::abs(stepAt(lj, 0))))
        return 0;
    if (steps >= 2 && !(rb1.last_row < std::abs(stepAt(lj, 1))))
        return 0;
    if (!(footRulePasses(s) && waist(s) == 0 && leftWaistRow(s) == 0 && noWings(s) && s->top_foot_left == 0))
        return 0;
    return acceptC(s);
}

// Two right bays: the c's mouth and the tail's.
int tailTwoRightBays(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1);
    if (!(count(s->left_bays) == 0 ||
          (count(s->left_bays) == 1 && lb0.kind == kLeftOpen && lb0.first_row > rb1.last_row)))
        return 0;
    if (!(count(s->right_bays) == 2 && rb0.kind == kRightOpen && rb1.kind == kRightOpenBelow))
        return 0;
    const int d = 2 * rb0.first_row, D = s->height - rb1.last_row;
    const bool tallPair = s->bottom_left_col - profileCol(s->left_profile, 3) >= q.w_1_6() &&
                          q.h_1_4() <= rb0.last_row && rb1.last_row - rb1.first_row >= 2 &&
                          rb1.last_row - rb0.first_row >= q.h_1_2() && D > d + 1;
    bool wide = false;
    if (tallPair) {
        bool early = rb0.last_row - rb0.first_row + 1 >= 2 * (rb1.last_row - rb1.first_row);
        if (!early) {
            const bool lowAndNarrow =
                rb1.first_row > q.h_7_12() && q.w_5_24() <= s->bottom_left_col && s->bottom_right_col <= q.w_19_24();
            const bool noneHold = !(rb1.first_row < q.h_7_12()) && !(q.w_1_4() >= s->bottom_left_col) &&
                                  !(q.w_3_4() <= s->bottom_right_col);
            early = lowAndNarrow || noneHold;
        }
        // A clean two-bay outline with nothing at the left: a plain c or e
        // cut low, not a cedilla.
        if (early && s->left_stroke == 4 && stepCount(s->left_jumps) == 0 && noWings(s) && waist(s) == 0 &&
            leftWaistRow(s) == 0 && s->foot_left == 0 && s->top_foot_left == 0)
            return 0;
        wide = true;
    } else {
        wide = !(d + 1 > D || rb1.last_row - rb0.first_row < q.h_1_2());
    }
    if (wide && wideTwoBays(s, rb0, rb1, d))
        return acceptC(s);
    return narrowTwoBays(s, rb0, rb1, d, D);
}

int tailSteps(FRE_CHAR_STATE* s)
{
    if (!tailBase(s))
        return 0;
    if (count(s->right_bays) == 0)
        if (tailNoRightBay(s))
            return 1;
    return tailTwoRightBays(s);
}

// No region at all: the tail only in the outline.
int noRegion(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int16_t* rp = s->right_profile;
    const int t0 = turnAt(rp, 0), t1 = turnAt(rp, 1), t2 = turnAt(rp, 2);
    if (!(onePart(s) &&
          none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays,
                s->left_bays, s->right_bays}) &&
          s->right_stroke == -2 && s->left_stroke == 4 && turnCount(s->left_profile) == 0 && turnCount(rp) == 3 &&
          t0 < 0 && t1 >= 1 && -t0 <= q.h_1_2() && -t0 < t1 && t1 < std::abs(t2) && s->height - t1 >= 3 * -t0 &&
          s->diff_sum_bottom_left >= 1 && s->foot_left == 0 && s->foot_right == 0 && noWings(s) && waist(s) == 0))
        return 0;
    return acceptC(s);
}

} // namespace

extern "C" {

int FRE_latin_C_cedilla(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return cedillaApart(s);
    case -1:
        return cedillaTouching(s);
    case 1600:
    case 2600:
    case 6600:
        return tailTurns(s);
    case 1700:
    case 2700:
    case 6700:
        return tailSteps(s);
    case 1800:
        return noRegion(s);
    default:
        return 0;
    }
}

} // extern "C"
