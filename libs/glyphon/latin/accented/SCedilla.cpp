// S with cedilla, both cases in one verifier. The cedilla hangs below the
// body, where no accent check looks, so it is read from the structure
// alone: a hook that adds a loop or bay at the bottom of the S, a separate
// part under a blank band, or a step of the side edges below the S. The two
// cases share one shape: the small letter comes first, the capital second.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Picks one structural test by the glyph's shape key and runs only that one, so a glyph that fails
// there is rejected without a second try. A test first matches the counts of black parts, loops
// and bays, then compares their rows with the height and with the turns and steps of the side
// edges. Turns and steps are signed rows: the absolute value is the row, the sign the direction. A
// match ends in acceptS, and every failure returns 0.
constexpr uint16_t kSmall = 351, kCapital = 350;
constexpr uint16_t kStructureFlag = 16;
constexpr int kLeftOpen = 8, kRightOpen = 4;

int acceptS(FRE_CHAR_STATE* s) { return accept(s, kSmall, kStructureFlag, {kCapital}); }

// No wing, no second wing, no waist.
bool quiet(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0 && waist(s) == 0; }
int acceptIfQuiet(FRE_CHAR_STATE* s) { return quiet(s) ? acceptS(s) : 0; }

// Shared by all the tests except cedillaApart, which wants two parts and one band instead.
bool onePart(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0; }
int H(const FRE_CHAR_STATE* s) { return s->height; }

// One more than the first row from 1 down that does not hold a single black
// run; the height when every row down to the last does.
int belowSingleRuns(const FRE_CHAR_STATE* s)
{
    // Row 0 is never looked at. If rows 1 to 3 hold single runs and row 4 does not, the result is
    // 5, and the callers' (3 * k - 3) / 2 gives 6, one and a half times row 4.
    for (int r = 1; r < s->height; ++r)
        if (!oneRun(s, r))
            return std::min(r + 1, static_cast<int>(s->height));
    return s->height;
}

// One more than the first single-run row at or below `from`; the height
// when there is none above the last row.
int belowFirstSingleRun(const FRE_CHAR_STATE* s, int from)
{
    // A negative start is raised to row 0, and a start at or past the height skips the loop.
    for (int r = std::max(from, 0); r < s->height; ++r)
        if (oneRun(s, r))
            return std::min(r + 1, static_cast<int>(s->height));
    return s->height;
}

// ST = 0, or one shallow top bay above and to the right of the upper right
// bay (the S's upper terminal).
bool topBayBesideRightBay(const FRE_CHAR_STATE* s, const FRE_REGION& rb0)
{
    // Bound before the count is known, but its fields are read only once the count has proved to
    // be 1.
    const FRE_REGION& st0 = reg(s->shallow_top_bays, 0);
    return count(s->shallow_top_bays) == 0 ||
           (count(s->shallow_top_bays) == 1 && st0.last_row <= rb0.first_row && st0.gravity_col > rb0.gravity_col);
}

// Two loops, one above the other: the hook closes a second loop below.
int twoLoops(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    if (!(onePart(s) && count(s->loops) == 2 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays,
                s->right_bays})))
        return 0;
    // The last condition measures the hook: the distance from the lower loop's end to the height
    // must be at least one and a half times the upper loop's first row. With that row at 5, the
    // distance must be at least 15 / 2 = 7.
    if (!(l0.last_row < l1.first_row && near(q.w_1_2(), l0.gravity_col, q.w_1_6()) &&
          near(q.w_1_2(), l1.gravity_col, q.w_1_6()) && l1.last_row + l0.first_row >= q.h_2_3() &&
          H(s) - l1.last_row >= 3 * l0.first_row / 2))
        return 0;
    if (!(turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0))
        return 0;
    const int ls0 = stepAt(lj, 0), rs0 = stepAt(rj, 0);
    // Both sides must step between the loops, the left with a positive row and the right with a
    // negative one. With the upper loop ending at row 18 and the lower starting at 24, a left step
    // of 20 and a right step of -22 pass.
    if (!(stepCount(lj) == 1 && ls0 >= 1 && l0.last_row <= ls0 && ls0 <= l1.first_row))
        return 0;
    if (!(oneOf(stepCount(rj), {1, 2}) && rs0 < 0 && l0.last_row <= -rs0 && -rs0 <= l1.first_row))
        return 0;
    return acceptIfQuiet(s);
}

// One loop below a bay open to the right.
int loopUnderRightBay(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &rb0 = reg(s->right_bays, 0);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    if (!(onePart(s) && count(s->loops) == 1 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays}) &&
          count(s->right_bays) == 1 && rb0.kind == kRightOpen))
        return 0;
    // The loop may start on the row where the bay ends but not above it, and the space under the
    // loop is held against the space above the bay, as in twoLoops.
    if (!(std::abs(q.w_1_2() - l0.gravity_col) < q.w_1_6() && std::abs(q.w_1_2() - rb0.gravity_col) < q.w_1_6() &&
          l0.first_row >= rb0.last_row && H(s) - l0.last_row >= 3 * rb0.first_row / 2))
        return 0;
    const int ls0 = stepAt(lj, 0), ls1 = stepAt(lj, 1), rs0 = stepAt(rj, 0), rs1 = stepAt(rj, 1);
    switch (stepCount(rj)) {
    case 1:
        // Going down, the order must be bay end, right step, left step, loop start, ties allowed:
        // rows 14, 16, 18 and 20 pass, with rs0 = -16.
        if (!(stepCount(lj) == 1 && rs0 < 0 && ls0 >= 1 && rb0.last_row <= -rs0 && -rs0 <= ls0 &&
              ls0 <= l0.first_row))
            return 0;
        return acceptIfQuiet(s);
    case 2:
        // The first steps keep the order of the one-step form. The second step on each side must
        // be negative and lie at or below the loop's last row, where the hook begins.
        if (!(stepCount(lj) == 3 && rs0 < 0 && rs1 < 0 && ls0 >= 1 && ls1 < 0 && rb0.last_row <= -rs0 && -rs0 <= -rs1 &&
              l0.last_row <= -rs1 && -rs0 <= ls0 && ls0 <= l0.first_row && l0.last_row <= -ls1))
            return 0;
        return acceptIfQuiet(s);
    default:
        return 0;
    }
}

// The cedilla apart, under a blank band.
int cedillaApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    if (!(s->black_parts->count == 2 && band.n() == 1))
        return 0;
    const FRE_BLACK_PART &p0 = part(s, 0), &p1 = part(s, 1);
    const int h0 = p0.bottom_row - p0.top_row;
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &dt0 = reg(s->deep_top_bays, 0);
    // The upper part must be the S itself, tall and wide enough, and the other part must start no
    // higher than the band's end, so a mark above the letter does not pass.
    if (!(h0 >= q.h_2_3() && p0.right_col - p0.left_col >= q.w_1_2() && p1.top_row >= band.last()))
        return 0;
    if (!(count(s->loops) == 0 && count(s->left_bays) == 0 && count(s->right_bays) == 1 && rb0.kind == kRightOpen &&
          count(s->deep_top_bays) == 1 && none({s->shallow_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays})))
        return 0;
    // The right bay sits in the upper part of the S and the deep top bay in the lower half, with
    // no shared row, and the deep bay must end before the blank band starts.
    if (!(rb0.last_row <= q.h_5_12() && rb0.last_end - rb0.last_start >= q.w_7_24() && rb0.last_row < dt0.first_row &&
          dt0.first_row >= q.h_1_2() && dt0.last_row < band.first()))
        return 0;
    const int16_t *lp = s->left_profile, *rp = s->right_profile;
    const int rt0 = turnAt(rp, 0);
    if (!(oneOf(turnCount(rp), {1, 2}) && rt0 < 0 && rb0.last_row <= -rt0 && -rt0 <= h0 / 2))
        return 0;
    const int lt0 = turnAt(lp, 0), lt1 = turnAt(lp, 1);
    // This form needs a positive first left turn and the next one a negative first turn, so they
    // exclude each other. A glyph that matches here but is not quiet therefore still ends in 0
    // below.
    if (turnCount(lp) >= 1 && turnCount(lp) <= 3 && lt0 > 0 && h0 / 2 <= lt0 && lt0 <= dt0.first_row && quiet(s))
        return acceptS(s);
    if (!(turnCount(lp) == 2 && lt0 < 0 && lt1 >= 1 && rb0.last_row <= -lt0 && -lt0 <= lt1 && lt1 <= dt0.first_row))
        return 0;
    return acceptIfQuiet(s);
}

// The hook as a third left bay.
int thirdLeftBay(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &lb1 = reg(s->left_bays, 1), &lb2 = reg(s->left_bays, 2),
                     &rb0 = reg(s->right_bays, 0);
    if (!(onePart(s) && none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays}) &&
          count(s->right_bays) == 1 && rb0.kind == kRightOpen && topBayBesideRightBay(s, rb0) &&
          count(s->left_bays) == 3 && lb0.kind == kLeftOpen))
        return 0;
    // The second and third left bays must start well below the start of the first. With the first
    // starting at row 22 and the right bay ending at row 15, m is 22 + 7 = 29.
    const int m = lb0.first_row + rb0.last_row / 2;
    if (!(H(s) - lb0.last_row >= 3 * rb0.first_row / 2 && rb0.last_row < q.h_5_12() && lb0.first_row > rb0.last_row &&
          lb1.first_row >= m && lb2.first_row >= m))
        return 0;
    const int16_t *lp = s->left_profile, *rp = s->right_profile, *lj = s->left_jumps, *rj = s->right_jumps;
    const int lturns = turnCount(lp), rturns = turnCount(rp);
    const int ls0 = stepAt(lj, 0), ls1 = stepAt(lj, 1), rs0 = stepAt(rj, 0);
    // The two branches with no right turn accept by steps alone or by steps and one left turn. If
    // their conditions fail, control falls to the last test, which needs one or two right turns
    // and so rejects the glyph.
    if (rturns == 0 && lturns == 0) {
        if (stepCount(rj) >= 1 && stepCount(rj) <= 3 && std::abs(rs0) >= rb0.last_row && stepCount(lj) >= 1 &&
            stepCount(lj) <= 4 && ls0 > 0 && ls0 <= lb0.first_row && quiet(s))
            return acceptS(s);
    } else if (rturns == 0 && lturns == 1) {
        const int lt0 = turnAt(lp, 0);
        if (stepCount(rj) >= 1 && std::abs(rs0) >= rb0.last_row && stepCount(lj) >= 1 && ls0 < 0 && ls1 >= 1 &&
            rb0.last_row <= -ls0 && -ls0 <= ls1 && ls1 <= lb0.first_row && lt0 > 0 && lt0 <= lb0.first_row &&
            quiet(s))
            return acceptS(s);
    }
    const int rt0 = turnAt(rp, 0), lt0 = turnAt(lp, 0);
    if (!(oneOf(rturns, {1, 2}) && rt0 < 0 && -rt0 >= rb0.last_row && lturns >= 1 && lturns <= 3 && lt0 >= 1 &&
          lt0 <= lb0.first_row))
        return 0;
    return acceptIfQuiet(s);
}

// One left bay with its mouth at the upper left.
int oneLeftBay(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& lb0 = reg(s->left_bays, 0);
    if (!(onePart(s) &&
          none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays,
                s->right_bays}) &&
          count(s->left_bays) == 1 && lb0.kind == kLeftOpen))
        return 0;
    const int k = belowSingleRuns(s);
    const int16_t* rp = s->right_profile;
    const int t0 = turnAt(rp, 0), t1 = turnAt(rp, 1);
    // Here k stands for the top margin, since there is no right bay to measure it from. The right
    // edge must turn twice: first with a negative row above the left bay, then with a positive row
    // further down.
    if (!(H(s) - lb0.last_row >= (3 * k - 3) / 2 && k + lb0.last_row <= q.h_7_8() && turnCount(rp) == 2 && t0 < 0 &&
          -t0 < lb0.first_row && -t0 < t1))
        return 0;
    return acceptIfQuiet(s);
}

// Keys 6600 and 7600 with one right bay: by the count of left bays.
int besideRightBay(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &lb0 = reg(s->left_bays, 0), &lb1 = reg(s->left_bays, 1);
    // Shared by all three left bay counts. The caller has already made sure of one part, no loops
    // and exactly one right bay, so rb0 is real, while lb0 and lb1 count only in the cases that
    // have them.
    if (!(rb0.kind == kRightOpen && none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays}) &&
          topBayBesideRightBay(s, rb0)))
        return 0;
    const int f = rb0.first_row, h = H(s);
    const int16_t *lp = s->left_profile, *rp = s->right_profile, *lj = s->left_jumps, *rj = s->right_jumps;
    switch (count(s->left_bays)) {
    case 0: {
        const int lt0 = turnAt(lp, 0), rt0 = turnAt(rp, 0);
        if (!(rb0.last_row <= q.h_5_12() && rb0.gravity_col >= q.w_5_12() && turnCount(lp) == 1 &&
              turnCount(rp) == 1 && lt0 >= 1 && rt0 < 0 && rb0.last_row <= -rt0 && -rt0 <= lt0))
            return 0;
        // With no left bay to measure from, the first single-run row below the left turn stands
        // for the bottom of the S. At height 40 with that row at 32, j is 33 and 7 rows remain,
        // enough for f = 4, which needs 6. If no such row exists, j equals h and nothing remains.
        const int j = belowFirstSingleRun(s, lt0 + 1);
        return quiet(s) && h - j >= 3 * f / 2 ? acceptS(s) : 0;
    }
    case 1:
        // The sum f + lb0.last_row keeps the left bay's end within a range that moves with the top
        // margin. At height 48 it must be at least 28 and below 42, so with f = 4 the bay may end
        // on rows 24 to 37.
        if (!(lb0.kind == kLeftOpen && q.h_7_12() <= f + lb0.last_row && f + lb0.last_row < q.h_7_8() &&
              h - lb0.last_row >= 2 * f && rb0.last_row <= q.h_5_12() && rb0.last_row < lb0.first_row &&
              h - lb0.last_row >= 3 * f / 2 && stepCount(lj) >= 1 && stepCount(rj) >= 1 &&
              q.h_1_3() <= std::abs(stepAt(lj, 0)) && std::abs(stepAt(lj, 0)) <= lb0.first_row))
            return 0;
        return acceptIfQuiet(s);
    case 2:
        // The second left bay is the hook's, so it must be short, at most a quarter of the height.
        // The first must be wide, and the left edge needs two steps instead of one.
        if (!(lb0.kind == kLeftOpen && lb0.last_row + f >= q.h_1_2() && h - lb0.last_row >= 2 * f &&
              lb1.last_row - lb1.first_row <= q.h_1_4() && rb0.last_row <= q.h_5_12() && rb0.last_row < lb0.first_row &&
              h - lb0.last_row >= 3 * f / 2 && lb0.wide_len >= q.w_5_12() && stepCount(lj) >= 2 &&
              stepCount(rj) >= 1 && std::abs(stepAt(lj, 0)) >= q.h_1_3()))
            return 0;
        return acceptIfQuiet(s);
    default:
        return 0;
    }
}

// Keys 6600 and 7600 without a right bay: one left bay low down.
int leftBayOnly(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& lb0 = reg(s->left_bays, 0);
    if (!(none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) &&
          count(s->left_bays) == 1 && lb0.kind == kLeftOpen && lb0.first_row >= q.h_1_2()))
        return 0;
    const int k = belowSingleRuns(s);
    const int16_t *lp = s->left_profile, *rp = s->right_profile, *lj = s->left_jumps, *rj = s->right_jumps;
    const int rt0 = turnAt(rp, 0), lt0 = turnAt(lp, 0), lt1 = turnAt(lp, 1);
    if (!(H(s) - lb0.last_row >= (3 * k - 3) / 2 && turnCount(rp) == 1 && rt0 < 0 && -rt0 <= q.h_1_3()))
        return 0;
    // Stays false for any turn count but one or two. One turn must be positive and below the right
    // edge's turn; two must be a negative one at or below that turn, then a positive one no lower
    // than the bay's start.
    bool leftTurns = false;
    if (turnCount(lp) == 1)
        leftTurns = lt0 >= 1 && -rt0 < lt0;
    else if (turnCount(lp) == 2)
        leftTurns = lt0 < 0 && -rt0 <= -lt0 && -lt0 <= lt1 && lt1 <= lb0.first_row && lt1 >= 1;
    if (!(leftTurns && stepCount(lj) >= 2 && stepCount(rj) >= 1 && std::abs(stepAt(lj, 0)) >= q.h_1_3_p1()))
        return 0;
    return acceptIfQuiet(s);
}

// Makes the checks common to both keys before the count of right bays picks the test, so
// leftBayOnly and besideRightBay rely on it for the single part and the missing loops.
int sideSteps(FRE_CHAR_STATE* s)
{
    if (!(onePart(s) && count(s->loops) == 0))
        return 0;
    switch (count(s->right_bays)) {
    case 0:
        return leftBayOnly(s);
    case 1:
        return besideRightBay(s);
    default:
        return 0;
    }
}

} // namespace

extern "C" {

int FRE_latin_S_cedilla(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 1114:
        return twoLoops(s);
    case 1610:
        return loopUnderRightBay(s);
    case 0:
        // The only key whose test expects the cedilla to be detached.
        return cedillaApart(s);
    case 8600:
        return thirdLeftBay(s);
    case 6700:
        return oneLeftBay(s);
    case 6600:
    case 7600:
        return sideSteps(s);
    default:
        return 0;
    }
}

} // extern "C"
