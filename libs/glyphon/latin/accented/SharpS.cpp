// Sharp s: the stem on the left, the upper bowl (a loop, or a deep bottom
// bay narrowing at the waist between the bowls), the waist of the right side
// and the slope of the upper left edge. Forms that cannot tell it from B
// offer B second.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Filters the glyph by shape key, measures it once, and hands it to the single test for that key.
// The entry function takes the counts, the stem rows and the three-run stretch first, and for one
// loop without a deep bottom bay it also runs FRE_waist over the loop's rows, before any test
// reads the waist. Each test matches the exact structure, then the proportions and the edges, and
// ends in sure, orB or 0. There is no fallback from one test to another.
constexpr uint16_t kSharpS = 223, kB = 66;
// Rows in a row with three black runs that make the lower bowl's stretch.
constexpr int kThreeRunRows = 3;

int sure(FRE_CHAR_STATE* s) { return accept(s, kSharpS, 32); }
// twoLoops and loopWithRightBay accept only through here, and openBowl does so when its stronger
// signs are missing.
int orB(FRE_CHAR_STATE* s) { return accept(s, kSharpS, 8, {kB}); }

// The counts are copied when the object is built, so later changes to the state do not show in
// them.
struct Counts {
    int P, B, L, DT, DB, ST, SB, LB, RB;
    explicit Counts(const FRE_CHAR_STATE* s)
        : P(s->black_parts->count), B(Bands{s->blank_bands}.n()), L(count(s->loops)), DT(count(s->deep_top_bays)),
          DB(count(s->deep_bottom_bays)), ST(count(s->shallow_top_bays)), SB(count(s->shallow_bottom_bays)),
          LB(count(s->left_bays)), RB(count(s->right_bays))
    {
    }
};

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }
bool noHeads(const FRE_CHAR_STATE* s) { return s->top_foot_left == 0 && s->top_foot_right == 0; }
// Wants a waist on the right side alone; one on the left as well makes it false.
bool waistRing(const FRE_CHAR_STATE* s) { return rightWaistRow(s) != 0 && leftWaistRow(s) == 0; }
int upperLeftSlope(const FRE_CHAR_STATE* s) { return s->diff_sum_top_left; }

// Rows of the lower half holding one narrow black run on the left: the stem.
int stemRows(const FRE_CHAR_STATE* s, const Ladder& q)
{
    int n = 0;
    for (int r = s->height - 1; r >= q.h_1_2() && r >= 0; --r) {
        // The runs counted are the white ones, margins included, so two of them mean a single
        // black run.
        if (runCount(s, r) != 2)
            continue;
        const int left = runLength(s, r, 0), right = runLength(s, r, 1);
        // The white to the right must fill half the width and the black may take about a third. At
        // width 30 with 2 columns white on the left and 20 on the right, 29 - 22 = 7 is within 10,
        // so the row counts.
        if (right >= q.w_1_2() && (s->width - 1) - left - right <= q.w_1_3())
            ++n;
    }
    return n;
}

// Three rows in a row with three black runs, from the bottom up to 2H/3.
bool threeRunStretch(const FRE_CHAR_STATE* s, const Ladder& q)
{
    int run = 0;
    for (int r = s->height - 1; r >= q.h_2_3() && r >= 0; --r) {
        // Four white runs enclose three black ones. Any other count resets the tally, so from the
        // bottom 4, 4, 2, 4, 4 is not enough, and one more 4 is.
        run = runCount(s, r) == 4 ? run + 1 : 0;
        if (run >= kThreeRunRows)
            return true;
    }
    return false;
}

int loopOverBay(FRE_CHAR_STATE* s, const Counts& n, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &db = reg(s->deep_bottom_bays, 0);
    if (!(n.L == 1 && n.DB == 1 && n.DT == 0 && n.LB == 0 && n.RB == 0 && n.SB == 0 && n.ST == 0))
        return 0;
    // The loop is the upper bowl and must end in the upper half. The bay starts at or just below
    // the loop's end, by less than a sixth of the height, and runs through at least half the
    // height.
    if (!(l0.first_row <= q.h_1_6() && l0.last_row <= q.h_1_2() && l0.last_row - l0.first_row >= q.h_1_4() &&
          db.first_row >= l0.last_row && db.first_row - l0.last_row < q.h_1_6() &&
          db.last_row - db.first_row >= q.h_1_2()))
        return 0;
    const int v = db.mid_right - db.mid_left;
    // Where the second white run starts, less the length of the first, is the thickness of the
    // stroke left of the bay. With a margin of 3 and the bay starting at column 9 that is 6, so a
    // bay 5 wide over a mouth 4 wide passes the next check.
    const int firstRun = runStart(s, db.mid_row, 1) - runLength(s, db.mid_row, 0);
    if (!(v < firstRun && v >= db.last_end - db.last_start))
        return 0;
    if (!(strokes(s, -2, 2) && turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0 &&
          stepCount(s->left_jumps) == 0 && stepCount(s->right_jumps) == 0 && s->bottom_left_col < s->top_left_col &&
          s->foot_left > 0 && upperLeftSlope(s) < 0 && noWings(s) && waist(s) == 0))
        return 0;
    return sure(s);
}

int openBowl(FRE_CHAR_STATE* s, const Counts& n, const Ladder& q, bool T)
{
    const FRE_REGION& db = reg(s->deep_bottom_bays, 0);
    if (!(n.L == 0 && n.DB == 1 && n.DT == 0 && n.ST == 0 && n.SB == 0 && n.LB == 0 && n.RB == 0 &&
          db.first_row <= q.h_5_24() && s->top_left_col >= s->bottom_left_col))
        return 0;
    const int nr = db.narrow_row;
    // The narrowest row is the waist between the bowls, so it must lie strictly inside the bay and
    // around the middle of the letter.
    if (!(q.h_1_4() < nr && nr <= q.h_1_2() && db.first_row < nr && nr < q.h_7_12() && nr < db.last_row))
        return 0;
    const int k = db.narrow_end - db.narrow_start;
    const int g = innerGap(s, (nr + db.last_row) / 2);
    // The waist must be narrower than the bay halfway up and halfway down from it. Below, it must
    // stay under two thirds of the gap: with g = 9 the limit is 6, so k = 5 passes and k = 6
    // fails.
    if (!(k < innerGap(s, (db.first_row + nr) / 2) && k < (g * 2) / 3 && k < q.w_1_3()))
        return 0;
    // Without the three-run stretch, the lower bowl has to show itself by a narrow mouth with a
    // wider gap above it.
    if (!T && !(db.last_end - db.last_start <= q.w_7_24() && g > db.last_end - db.last_start))
        return 0;
    if (!(db.last_row - db.first_row >= q.h_2_3() && turnCount(s->left_profile) == 0 &&
          turnCount(s->right_profile) == 0 && oneOf(s->left_stroke, {1, 2})))
        return 0;
    // Two ways to a sure answer: a left foot with a clearly sloping upper left edge, or the
    // three-run stretch with no left waist and at most a small left foot.
    if (noWings(s) && waist(s) == 0 &&
        ((s->foot_left > 0 && std::abs(upperLeftSlope(s)) >= q.w_1_6() && noHeads(s) && s->foot_right == 0) ||
         (noHeads(s) && leftWaistRow(s) == 0 && bottomBayLeftFoot(s) <= q.w_1_8() && T)))
        return sure(s);
    const int leftWing = s->single_wing_row_a;
    if (((q.h_1_3() <= leftWing && leftWing < q.h_7_12()) || db.single_bay != 0) && waist(s) == 0 &&
        leftWaistRow(s) == 0 && q.h_1_3() <= rightWaistRow(s) && rightWaistRow(s) < q.h_7_12() &&
        s->top_foot_left == 0 && s->single_wing_row_b == 0 && noWings(s))
        return sure(s);
    // What is left has the right shape but none of the stronger signs, so B is offered too. A wing
    // or a waist still rejects it.
    if (noWings(s) && waist(s) == 0)
        return orB(s);
    return 0;
}

int rightBayBowl(FRE_CHAR_STATE* s, const Counts& n, const Ladder& q, int S)
{
    const FRE_REGION& rb = reg(s->right_bays, 0);
    if (!(n.L == 0 && n.DB == 0 && n.DT == 0 && n.ST == 0 && n.SB == 0 && n.LB == 0 && n.RB == 1 && rb.kind == 4 &&
          rb.first_row <= q.h_1_6() && s->top_left_col >= s->bottom_left_col))
        return 0;
    const int nr = rb.narrow_row;
    // S counts the lower rows that hold only the stem, and a sixth of the height is needed: the
    // bowl's end must stay clear of the stem near the bottom.
    if (!(q.h_1_4() < nr && nr <= q.h_2_3() && rb.first_row < nr && nr < rb.last_row &&
          rb.narrow_end - rb.narrow_start <= q.w_1_2() && rb.last_row - rb.first_row >= q.h_1_2() && S >= q.h_1_6()))
        return 0;
    const int16_t* rp = s->right_profile;
    // The right edge may turn once at most, and then only with a negative row at or below the end
    // of the bay.
    if (!(turnCount(s->left_profile) == 0 &&
          (turnCount(rp) == 0 || (turnCount(rp) == 1 && turnRow(rp, 0) < 0 && std::abs(turnRow(rp, 0)) >= rb.last_row))))
        return 0;
    if (!(oneOf(s->left_stroke, {1, 2}) && s->top_foot_left == 0 && upperLeftSlope(s) < 0 && noWings(s) &&
          waist(s) == 0))
        return 0;
    return sure(s);
}

int loopWithRightBay(FRE_CHAR_STATE* s, const Counts& n, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &rb = reg(s->right_bays, 0);
    const int16_t* rp = s->right_profile;
    // The bay may start up to two rows above the loop's end. The top left must be inset from the
    // bottom left by a third of the width, and the right waist must fall between a quarter and
    // 7/12 of the height, the same limits the entry function gives FRE_waist.
    if (!(n.L == 1 && n.DB == 0 && n.SB == 0 && n.DT == 0 && n.ST == 0 && n.RB == 1 && rb.kind == 4 &&
          rb.first_row >= l0.last_row - 2 && l0.first_row < q.h_1_4() && l0.last_row > q.h_7_12() &&
          l0.mid_left <= s->top_left_col && s->top_left_col - s->bottom_left_col >= q.w_1_3() && s->left_stroke == 2 &&
          turnCount(rp) == 1 && turnRow(rp, 0) < 0 && std::abs(turnRow(rp, 0)) >= rb.last_row && noHeads(s) &&
          s->foot_right == 0 && waist(s) == 0 && leftWaistRow(s) == 0 && q.h_1_4() < rightWaistRow(s) &&
          rightWaistRow(s) < q.h_7_12()))
        return 0;
    return orB(s);
}

int twoSideBays(FRE_CHAR_STATE* s, const Counts& n, const Ladder& q)
{
    const FRE_REGION &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    if (!(n.L == 0 && n.DB == 0 && n.SB == 0 && n.DT == 0 && n.ST == 0 && n.LB == 1 && lb.kind == 8 && n.RB == 1 &&
          rb.kind == 4 && rb.first_row < q.h_5_24() && rb.last_row > q.h_7_12() && rb.single_bay != 0 &&
          lb.first_row > rb.last_row && q.h_1_4() < rb.narrow_row && rb.narrow_row < q.h_1_2() &&
          s->left_stroke == 2 && stepCount(lj) == 1 && stepCount(rj) == 1))
        return 0;
    const int ls = stepRow(lj, 0), rs = stepRow(rj, 0);
    // Going down, the order is right bay end, right step, left step, left bay start: rows 20, 22,
    // 25 and 26 pass, with rs = -22. The two steps may not share a row.
    if (!(ls >= 1 && ls <= lb.first_row && rs < 0 && rb.last_row <= std::abs(rs) && std::abs(rs) < ls &&
          s->top_foot_left == 0 && s->foot_right == 0))
        return 0;
    return sure(s);
}

int loopOverNarrowBay(FRE_CHAR_STATE* s, const Counts& n, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &db = reg(s->deep_bottom_bays, 0);
    // Here one loop holds both bowls, so it must reach down to two thirds of the height and narrow
    // in its middle third. The bay may overlap the loop's end by up to a sixth of the height,
    // unlike in loopOverBay, and must lie to the left of the loop's centre.
    if (!(n.L == 1 && n.DB == 1 && n.LB == 0 && n.RB == 0 && n.DT == 0 && n.ST == 0 && n.SB == 0 &&
          l0.first_row <= q.h_1_6() && l0.last_row >= q.h_2_3() && q.h_1_3() <= l0.narrow_row &&
          l0.narrow_row < q.h_2_3() && l0.narrow_end - l0.narrow_start < q.w_5_12() &&
          l0.last_row - l0.first_row >= q.h_7_12() && std::abs(db.first_row - l0.last_row) <= q.h_1_6() &&
          db.gravity_col < q.w_1_3() && l0.gravity_col > db.gravity_col && turnCount(s->left_profile) == 0 &&
          turnCount(s->right_profile) == 0 && strokes(s, -2, 2) && noWings(s) && waist(s) == 0))
        return 0;
    return sure(s);
}

int twoLoops(FRE_CHAR_STATE* s, const Counts& n, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &sb = reg(s->shallow_bottom_bays, 0);
    // The loops must nearly touch, with at most a sixth of the height between them. One shallow
    // bottom bay is allowed if its first row ends in the left half; sb is read only when that bay
    // exists.
    if (!(n.L == 2 && n.DB == 0 && n.DT == 0 && n.ST == 0 && n.LB == 0 && n.RB == 0 && l0.first_row < q.h_1_3() &&
          l0.last_row < q.h_1_2() && l1.first_row - l0.last_row <= q.h_1_6() &&
          (n.SB == 0 || (n.SB == 1 && sb.first_end < q.w_1_2()))))
        return 0;
    const int16_t* lp = s->left_profile;
    const int top = s->top_left_col, bottom = s->bottom_left_col;
    const int c1 = profileCol(lp, 1), c2 = profileCol(lp, 2), c3 = profileCol(lp, 3);
    const bool flatLeft = top == 0 && bottom == 0 && c2 == 0;
    if (bottom <= top && !flatLeft && turnCount(lp) == 0 && turnCount(s->right_profile) == 0 && s->left_stroke == 1) {
        // With both ends of the left edge within a column of the border, a straight edge is
        // rejected at once. Samples of 1, 1, 0 fail the first check, and 2, 2, 1 fail the second
        // when top + bottom is below 2.
        if (top <= 1 && bottom <= 1) {
            if (c1 < 2 && c2 < 2 && c3 < 2)
                return 0;
            if (top + bottom < 2 && std::abs(c2 - c1) <= 1 && std::abs(c2 - c3) <= 1)
                return 0;
        }
        if (waist(s) == 0 && waistRing(s) && noHeads(s) && s->foot_right == 0)
            return orB(s);
    }
    // Needs a left stroke of 2, so a glyph with 1 that found no answer above ends in 0. Also
    // refused is an edge that runs steadily left through its samples, stays above column 1 and
    // then drops to 0 at the bottom.
    if (!(top >= bottom && !flatLeft && s->left_stroke == 2 && !(top >= c1 && c1 >= c2 && c2 >= c3 && bottom == 0 && c3 > 1) &&
          std::abs(upperLeftSlope(s)) >= q.w_1_6() && waist(s) == 0 && waistRing(s) && noHeads(s) && s->foot_right == 0))
        return 0;
    return orB(s);
}

int oneLoopOpenBelow(FRE_CHAR_STATE* s, const Counts& n, const Ladder& q)
{
    const FRE_REGION &l0 = reg(s->loops, 0), &sb = reg(s->shallow_bottom_bays, 0);
    if (!(n.L == 1 && n.DB == 0 && n.DT == 0 && n.ST == 0 && n.LB == 0 && n.RB == 0))
        return 0;
    const int nr = l0.narrow_row;
    // Once true, it skips the remaining quick tests. Any path that has not returned reaches the
    // strict test at the end.
    bool second = true;
    if (s->height > s->width && nr > l0.first_row && nr <= q.h_7_12() && l0.first_row < q.h_1_3() &&
        l0.last_row > q.h_2_3()) {
        second = false;
        // A far inset top left with a loop narrower than 3 at its waist makes shallow bottom bays
        // irrelevant. Otherwise two or more reject the glyph, and one reaching the right half
        // leads to the strict test, which allows none.
        if (n.SB != 0 && !(s->top_left_col >= q.w_5_24() && l0.narrow_end - l0.narrow_start < 3)) {
            if (n.SB != 1)
                return 0;
            if (sb.first_end >= q.w_1_2())
                second = true;
        }
        if (!second && s->top_left_col < s->bottom_left_col)
            second = true;
        // A right waist with a sloping upper left edge settles it. If there is a left waist too,
        // the strict test follows, and that requires leftWaistRow to be 0.
        if (!second && rightWaistRow(s) > 0 && std::abs(upperLeftSlope(s)) > 1) {
            if (leftWaistRow(s) != 0)
                second = true;
            else
                return sure(s);
        }
        if (!second) {
            // In a row across the loop the third white run is the right margin. It must be wider
            // at the waist than halfway to either end of the loop: for a loop on rows 4 to 40 with
            // its waist at 18, rows 11 and 29 are compared.
            const int at = runLength(s, nr, 2);
            if (at > runLength(s, (nr + l0.first_row) / 2, 2) && at > runLength(s, (nr + l0.last_row) / 2, 2) &&
                leftWaistRow(s) == 0)
                return sure(s);
            second = true;
        }
    }
    const int16_t *lp = s->left_profile, *rp = s->right_profile, *lj = s->left_jumps;
    // Relies on the edges and the loop's narrowing together. A single left step is tolerated only
    // when it is positive and in the bottom third.
    if (!(n.SB == 0 && s->top_left_col > profileCol(lp, 1) && s->top_right_col < profileCol(rp, 1) &&
          s->bottom_right_col >= l0.mid_left && profileCol(lp, 2) <= q.w_1_4() && s->bottom_left_col <= 1 &&
          l0.first_row < q.h_1_6() && l0.last_row > q.h_7_12() && q.h_1_4() < l0.narrow_row &&
          l0.narrow_row < q.h_7_12() && l0.narrow_end <= q.w_1_2() && l0.narrow_end - l0.narrow_start <= q.w_1_4() &&
          oneOf(s->left_stroke, {1, 2}) && turnCount(rp) == 0 && turnCount(lp) == 0 &&
          (stepCount(lj) == 0 || (stepCount(lj) == 1 && stepRow(lj, 0) >= q.h_2_3())) && noHeads(s) &&
          waist(s) == 0 && leftWaistRow(s) == 0 && q.h_1_4() < rightWaistRow(s) && rightWaistRow(s) < q.h_7_12()))
        return 0;
    return sure(s);
}

} // namespace

extern "C" int FRE_latin_capital_B_sharp(FRE_CHAR_STATE* s)
{
    // Must agree with the switch below: a key listed here without a case of its own would go to
    // oneLoopOpenBelow.
    constexpr int16_t kKeys[] = {1102, 1109, 1112, 1113, 1114, 1116, 1202, 1302, 1309,
                                 1312, 1314, 1502, 1509, 1514, 1516, 1600, 1611, 6600};
    if (std::find(std::begin(kKeys), std::end(kKeys), s->shape_key) == std::end(kKeys))
        return 0;
    const Ladder q(s);
    const Counts n(s);
    const int S = stemRows(s, q);
    const bool T = threeRunStretch(s, q);
    if (n.L == 1 && n.DB == 0) {
        const FRE_REGION& l0 = reg(s->loops, 0);
        // The return value is dropped, so the call matters only for its effect on the state and
        // has to precede the tests. The loop's rows are cut to the middle zone: at height 48 a
        // loop on rows 4 to 40 is searched from 12 to 28.
        FRE_waist(s, std::max<int>(l0.first_row, q.h_1_4()), std::min<int>(l0.last_row, q.h_7_12()));
    }
    if (!(n.P == 1 && n.B == 0))
        return 0;
    switch (s->shape_key) {
    case 1113:
        return loopOverBay(s, n, q);
    case 1102:
    case 1202:
    case 1302:
    case 1502:
        return openBowl(s, n, q, T);
    case 1600:
        return rightBayBowl(s, n, q, S);
    case 1611:
        return loopWithRightBay(s, n, q);
    case 6600:
        return twoSideBays(s, n, q);
    case 1116:
    case 1516:
        return loopOverNarrowBay(s, n, q);
    case 1112:
    case 1114:
    case 1312:
    case 1314:
    case 1514:
        return twoLoops(s, n, q);
    default: // 1109, 1309, 1509
        return oneLoopOpenBelow(s, n, q);
    }
}
