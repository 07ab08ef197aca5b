// A and E with ogonek, each case its own verifier. The ogonek hangs joined
// below the body at the lower right, so there is no mark to check apart:
// each verifier finds the ogonek row (the hook's first row under the body)
// and asks the rows from there down to be a hook: a few rows long, white at
// both sides on average, leaving the body without moving left, and not
// turning left in its last row. The body's own tests come first.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kAOgonek = 260, kaOgonek = 261, kEOgonek = 280, keOgonek = 281;
constexpr int kMinHook = 2;    // a hook is at least this many rows below the ogonek row
constexpr int kNearRow = 1;    // margins or gaps this close are the same
constexpr int kEyeGap = 3;     // an open eye's gap below this is nearly closed
constexpr int kOpenEyeRows = 2; // nearly closed rows an open eye needs

int PL(const FRE_CHAR_STATE* s, int i) { return profileCol(s->left_profile, i); }
int PR(const FRE_CHAR_STATE* s, int i) { return profileCol(s->right_profile, i); }
int n(const FRE_CHAR_STATE* s, int r) { return runCount(s, r); }
int g1(const FRE_CHAR_STATE* s, int r) { return innerGap(s, r); }
int rm(const FRE_CHAR_STATE* s, int r) { return rightMargin(s, r); }
int dL(FRE_CHAR_STATE* s, int a, int b) { return FRE_diff_sum(s, a, b, 1); }
int nls(const FRE_CHAR_STATE* s) { return stepCount(s->left_jumps); }
int nrs(const FRE_CHAR_STATE* s) { return stepCount(s->right_jumps); }
int ls(const FRE_CHAR_STATE* s, int i) { return std::abs(stepAt(s->left_jumps, i)); }
int rs(const FRE_CHAR_STATE* s, int i) { return std::abs(stepAt(s->right_jumps, i)); }
int lsz(const FRE_CHAR_STATE* s, int i) { return i >= 0 && i < nls(s) ? stepSize(s->left_jumps, i) : 0; }
int rsz(const FRE_CHAR_STATE* s, int i) { return i >= 0 && i < nrs(s) ? stepSize(s->right_jumps, i) : 0; }

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }
bool noFlatBays(const FRE_CHAR_STATE* s)
{
    return none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays});
}
bool frame(const FRE_CHAR_STATE* s) { return onePartClean(s) && s->height >= 6; }

// The ogonek row from the first left step (in order) at least `size` wide
// below row `below`: the row under the step; 0 when there is none.
int firstStepRow(const FRE_CHAR_STATE* s, int size, int below)
{
    for (int i = 0; i < nls(s); ++i)
        if (lsz(s, i) >= size && ls(s, i) > below)
            return ls(s, i) + 1;
    return 0;
}

// The hook under the ogonek row y: more than (or, for the small letters,
// at least) max(2, h_1_12) rows below it; the caller's white test; the
// hook's left edge not moving left where it leaves the body and in its
// last row.
int hookLength(const FRE_CHAR_STATE* s) { return std::max(kMinHook, Ladder(s).h_1_12()); }
bool lastRowsHold(const FRE_CHAR_STATE* s) { return lm(s, s->height - 2) <= lm(s, s->height - 1); }
bool hookBelow(const FRE_CHAR_STATE* s, int y, bool longer, int minWhite)
{
    const Ladder q(s);
    const int rows = q.h_last() - y;
    if (!(longer ? rows > hookLength(s) : rows >= hookLength(s)))
        return false;
    return sideWhite(s, y, q.h_last()) >= minWhite && y != 0 && lm(s, y) >= lm(s, y + 1) && lastRowsHold(s);
}

// ---- capital A with ogonek ----

// Not an A: a slanted left edge beside a straight right one.
bool straightRightSlantedLeft(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    return PL(s, 0) > q.w_1_2() && s->top_left_col >= q.w_7_12() && PL(s, 1) >= q.w_5_12() && PL(s, 1) < PL(s, 0) &&
           PL(s, 2) < PL(s, 1) && PR(s, 0) <= q.w_5_6();
}

int capitalAOpen(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& LB0 = reg(s->left_bays, 0);
    if (!(count(s->loops) == 0 && noFlatBays(s) && count(s->left_bays) == 1 && count(s->right_bays) == 0 &&
          noWings(s) && waist(s) == 0 && s->middle_hbar != 0))
        return 0;
    if (!(s->bottom_left_col >= q.w_1_2() && nls(s) >= 1 && LB0.first_row > q.h_5_12() && LB0.wide_len < q.w_5_6() &&
          s->middle_hbar_first > q.h_1_4() && s->middle_hbar_last <= q.h_3_4() && PL(s, 1) > PL(s, 3) &&
          PL(s, 1) > PL(s, 2) && s->right_stroke == -2 && s->left_stroke == 2))
        return 0;
    const int y = firstStepRow(s, q.w_11_24(), q.h_2_3());
    if (!hookBelow(s, y, true, q.w_5_8()))
        return 0;
    return accept(s, kAOgonek, 32);
}

int capitalALoop(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &L0 = reg(s->loops, 0), &LB0 = reg(s->left_bays, 0);
    if (!(count(s->loops) == 1 && noFlatBays(s) && L0.wide_row < q.h_3_4() && L0.mid_right - L0.mid_left <= L0.wide_len &&
          count(s->left_bays) == 1 && count(s->right_bays) <= 2 && noWings(s) && waist(s) == 0 &&
          s->middle_hbar != 0 && nls(s) >= 1))
        return 0;
    if (!(LB0.first_row >= L0.last_row && LB0.first_row > q.h_5_12() && LB0.wide_len < q.w_5_6() &&
          s->middle_hbar_width >= L0.wide_len && s->middle_hbar_first > q.h_1_4() &&
          s->middle_hbar_last <= q.h_3_4() && PL(s, 1) > PL(s, 2) && s->bottom_left_col > q.w_5_12() &&
          oneOf(s->left_stroke, {1, 2}) && oneOf(s->right_stroke, {-3, -2, -1})))
        return 0;
    const int y = firstStepRow(s, q.w_11_24(), q.h_2_3());
    // The legs: rows of two runs from the loop's bottom (less the first
    // run's width) down to the hook.
    const int w0 = firstRunWidth(s, L0.last_row) + 1;
    int k2 = 0;
    for (int r = std::max(L0.last_row + w0, 0); r < y; ++r)
        k2 += n(s, r) == 3;
    if (!(hookBelow(s, y, true, q.w_5_8()) && k2 >= 3 * (y - L0.last_row - w0) / 4 && k2 >= 2))
        return 0;
    // A long step high on the left is no A's leg.
    if (nls(s) > 1 && ((ls(s, 0) < q.h_5_12() && lsz(s, 0) >= q.w_1_3()) ||
                       (ls(s, 1) < q.h_5_12() && lsz(s, 1) >= q.w_1_3())))
        return 0;
    if (k2 <= q.h_1_12() && straightRightSlantedLeft(s) && near(PR(s, 0), PR(s, 1), q.w_1_12()) &&
        near(PR(s, 0), PR(s, 2), q.w_1_12()) && PR(s, 2) <= PR(s, 3) && PR(s, 3) >= q.w_5_6())
        return 0;
    return accept(s, kAOgonek, 32);
}

// ---- small a with ogonek ----

// The ogonek row of the small a: a wide left step low down, or else the
// first row going up from h_11_12 where the left margin doubles over the
// row above.
int smallARow(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (const int y = firstStepRow(s, q.w_7_24(), q.h_7_12()))
        return y;
    for (int r = q.h_11_12(); r > q.h_3_4(); --r)
        if (lm(s, r) >= q.w_5_12() && 2 * lm(s, r - 1) <= lm(s, r) && lm(s, r - 1) <= q.w_1_4())
            return r;
    return 0;
}

int smallATwoLoops(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &L0 = reg(s->loops, 0), &L1 = reg(s->loops, 1);
    if (!(count(s->loops) == 2 && noFlatBays(s) && nls(s) >= 1))
        return 0;
    const bool formA = L0.first_row >= q.h_7_24() && q.h_2_3() <= L0.last_row && L0.last_row <= q.h_5_6() &&
                       L1.first_row > L0.last_row && L1.wide_len <= q.w_7_24() && height(L1) >= q.h_1_12() &&
                       L1.mid_left >= q.w_17_24();
    const bool formB = ls(s, 0) > L0.first_row && L1.first_row > L0.last_row && L0.wide_len <= q.w_1_6() &&
                       L1.wide_len <= q.w_1_6() && L0.last_row < q.h_5_12() && height(L0) <= q.h_1_4() &&
                       height(L1) <= q.h_1_4() && L1.last_row < q.h_5_6();
    if (!(formA || formB))
        return 0;
    if (!(count(s->left_bays) <= 1 && count(s->right_bays) == 0 && secondWingRow(s) == 0 && waist(s) == 0 &&
          s->bottom_left_col >= q.w_1_3()))
        return 0;
    if (!hookBelow(s, smallARow(s), false, q.w_7_12()))
        return 0;
    if (!(dL(s, 0, ls(s, 0)) <= 0 && s->diff_sum_top_right >= q.w_1_12()))
        return 0;
    const bool twoSteps = nls(s) >= 2 && ls(s, 0) <= q.h_1_3() && ls(s, 1) <= q.h_5_12() && lsz(s, 0) >= q.w_1_4() &&
                          ls(s, 1) < L1.first_row;
    if (!twoSteps && !(ls(s, 0) < q.h_5_12() && lsz(s, 0) >= q.w_1_4() && ls(s, 0) < L1.first_row))
        return 0;
    return accept(s, kaOgonek, 32);
}

// The right edge's guards against letters with the a's bowl: a straight
// right edge over the lower rows, a right edge bulging out at the middle,
// a slanted left edge beside a straight right one.
bool bowlGuardsRefuse(FRE_CHAR_STATE* s, const FRE_REGION& L0)
{
    const Ladder q(s);
    int16_t w = 0, qRow = static_cast<int16_t>(q.h_5_6());
    FRE_h_min_w(s, &w, &qRow, q.h_5_6(), q.h_last(), 1);
    const int r = q.h_19_24();
    if (L0.last_row <= q.h_5_8() && height(L0) > q.h_5_12() && (PL(s, 3) >= q.w_7_12() || PL(s, 4) >= q.w_17_24()) &&
        n(s, r) == 2 && n(s, qRow) == 2) {
        if (lm(s, qRow) < lm(s, r) && g1(s, qRow) < g1(s, r))
            return true;
        if (near(lm(s, qRow), lm(s, r), kNearRow) && near(g1(s, qRow), g1(s, r), kNearRow) &&
            near(PR(s, 0), PR(s, 1), q.w_1_12()) && near(PR(s, 0), PR(s, 3), q.w_1_12()) &&
            near(PR(s, 0), PR(s, 4), std::max(2, q.w_1_12())))
            return true;
    }
    if (height(L0) >= q.h_7_12() && L0.wide_len > q.w_1_2() && PR(s, 0) < PR(s, 2) && PR(s, 1) < PR(s, 2) &&
        PR(s, 3) < PR(s, 2) && s->diff_sum_top_right >= q.w_5_24())
        return true;
    if (straightRightSlantedLeft(s)) {
        const bool straight = near(PR(s, 0), PR(s, 1), q.w_1_12()) && near(PR(s, 0), PR(s, 2), q.w_1_12()) &&
                              PR(s, 2) <= PR(s, 3) && PR(s, 3) >= q.w_5_6();
        const bool upright = near(s->top_right_col, s->bottom_right_col, 1) && near(s->top_right_col, PR(s, 0), 1) &&
                             near(PR(s, 0), PR(s, 1), 1) && near(PR(s, 0), PR(s, 2), 1);
        if (straight || upright)
            return true;
    }
    return false;
}

int smallAOneLoop(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& L0 = reg(s->loops, 0);
    const int DT = count(s->deep_top_bays);
    if (!(count(s->loops) == 1 && L0.last_row < q.h_5_6() && DT <= 1 && count(s->deep_bottom_bays) == 0 &&
          count(s->shallow_top_bays) <= 1 && count(s->shallow_bottom_bays) == 0 && count(s->left_bays) <= 3 &&
          count(s->right_bays) <= 2 && secondWingRow(s) == 0 && waist(s) == 0 && s->bottom_left_col >= q.w_1_3() &&
          nls(s) >= 1))
        return 0;
    const int y = smallARow(s);
    if (!(q.h_last() - y >= hookLength(s) && y != 0))
        return 0;
    const int sw = sideWhite(s, y, q.h_last());
    if (sw < q.w_7_12() && !(sw >= q.w_1_2_p1() && PR(s, 1) <= q.w_7_12()))
        return 0;
    if (lm(s, y) < lm(s, y + 1) && !(y + 2 < q.h_last() && lm(s, y + 1) >= lm(s, y + 2)))
        return 0;
    if (!lastRowsHold(s))
        return 0;
    // A bowl whose left edge runs out under a high first step: the a's
    // back at once, without the guards below.
    if (nls(s) > 1 && DT == 0 && dL(s, 0, ls(s, 0)) <= -q.w_1_12() && s->diff_sum_top_right >= 0 &&
        L0.first_row >= q.h_7_24() && ls(s, 0) <= q.h_1_3() &&
        ((ls(s, 1) <= q.h_5_12() && lsz(s, 0) >= q.w_1_3() && ls(s, 1) < L0.first_row) ||
         (lsz(s, 0) >= q.w_1_4() && ls(s, 0) < L0.first_row)))
        return accept(s, kaOgonek, 32);
    if (!(s->top_left_col >= q.w_1_6() && L0.first_row <= q.h_1_4() && L0.last_row >= q.h_7_12() &&
          PL(s, 3) > PL(s, 2)))
        return 0;
    if (DT == 1) {
        const FRE_REGION& T = reg(s->deep_top_bays, 0);
        if (!(T.last_row < q.h_1_3() && T.first_start >= L0.gravity_col && T.first_end >= q.w_2_3()))
            return 0;
    }
    if (bowlGuardsRefuse(s, L0))
        return 0;
    return accept(s, kaOgonek, 32);
}

// ---- E with ogonek ----

int capitalE(FRE_CHAR_STATE* s, bool loopKey)
{
    const Ladder q(s);
    if (!(frame(s) && noFlatBays(s) && count(s->left_bays) == 0 && noWings(s) && waist(s) == 0 && s->top_hbar != 0 &&
          s->top_hbar_width >= q.w_1_2() && nrs(s) >= 2 && oneOf(s->right_stroke, {-2, -1, 0})))
        return 0;
    const FRE_REGION& L0 = reg(s->loops, 0);
    if (loopKey) {
        if (!(count(s->loops) == 1 && L0.wide_len < q.w_1_3() && height(L0) <= q.h_7_24() && s->left_stroke == 2))
            return 0;
    } else if (!(count(s->loops) == 0 && oneOf(s->left_stroke, {1, 2}))) {
        return 0;
    }
    // The ogonek row: the last wide left step low down, or on the keys
    // without a loop the first mostly white row there.
    int y = 0;
    for (int i = nls(s) - 1; i >= 0 && y == 0; --i)
        if (ls(s, i) >= q.h_3_4() && lsz(s, i) >= q.w_1_6() - 1)
            y = ls(s, i) + 1;
    for (int r = q.h_3_4(); !loopKey && y == 0 && r <= q.h_11_12(); ++r)
        if (n(s, r) == 2 && lm(s, r) + g1(s, r) >= q.w_5_6() && lm(s, r) >= q.w_5_24())
            y = r;
    if (!hookBelow(s, y, true, q.w_5_8()))
        return 0;
    const EMiddleArm arm = eMiddleArm(s, {EArmScan::kAnyRow, q.h_1_3(), q.h_7_12(), q.h_1_12(), -1, y,
                                          {q.w_1_2_p1()}, {q.w_1_2_p1()}});
    if (!eArmHolds(s, arm))
        return 0;
    if (!eArms(s, 0, arm.row, -1, loopKey ? L0.last_row : -1, y).both())
        return 0;
    int16_t w2 = static_cast<int16_t>(q.w_1_2()), at = 0;
    FRE_h_min_w(s, &w2, &at, loopKey ? q.h_2_3() : q.h_3_4(), q.h_7_8(), 1);
    if (!(w2 < q.w_1_2()))
        return 0;
    return accept(s, kEOgonek, 32);
}

int smallE(FRE_CHAR_STATE* s, bool loopKey)
{
    const Ladder q(s);
    if (!(frame(s) && noFlatBays(s) && count(s->left_bays) == 0 && count(s->right_bays) <= 3 && s->wing_row == 0 &&
          waist(s) == 0 && nrs(s) >= 1 && PL(s, 1) <= PL(s, 0) && PL(s, 2) <= PL(s, 0) && PL(s, 1) < q.w_1_3() &&
          PL(s, 2) < q.w_1_3() && near(PL(s, 1), PL(s, 2), q.w_5_24())))
        return 0;
    const FRE_REGION& L0 = reg(s->loops, 0);
    if (loopKey) {
        if (!(count(s->loops) == 1 && L0.last_row < q.h_1_2() && L0.first_end - L0.first_start < L0.wide_len))
            return 0;
    } else {
        int nearlyClosed = 0;
        for (int r = q.h_1_12(); r < q.h_5_12(); ++r)
            nearlyClosed += n(s, r) == 3 && g1(s, r) < kEyeGap;
        if (!(count(s->loops) == 0 && nearlyClosed >= kOpenEyeRows))
            return 0;
    }
    // The ogonek row: going up from the widest left margin low down, the
    // first row with more white beside the hook than the row above has.
    int16_t widest = 0, rX = 0;
    FRE_h_max_w(s, &widest, &rX, q.h_7_12(), q.h_7_8(), 0);
    int y = rX;
    for (int r = rX; r > q.h_5_8(); --r)
        if (lm(s, r - 1) + rm(s, r - 1) + 1 < lm(s, r) + g1(s, r)) {
            y = r;
            break;
        }
    if (q.h_last() - y == 1)
        --y;
    if (!(q.h_last() - y >= hookLength(s) && sideWhite(s, y, q.h_last()) >= q.w_5_8() - 1 && y != 0 &&
          lm(s, y) >= q.w_1_6() && lm(s, y) + g1(s, y) >= q.w_5_8() &&
          !(lm(s, y) < lm(s, y + 1) && lm(s, y + 1) < lm(s, y + 2)) && lastRowsHold(s)))
        return 0;
    if (!(dL(s, y - q.h_1_8(), y) >= q.w_1_8() && s->diff_sum_top_left <= -q.w_1_8() && s->diff_sum_top_right >= 0))
        return 0;
    // The e's bar: a wide right step between the eye and the hook.
    const auto bar = [&](int i, int above) {
        return i < nrs(s) && rs(s, i) > above && rs(s, i) < y && rsz(s, i) >= q.w_5_12();
    };
    bool barFound = false;
    if (loopKey) {
        for (int i = 0; i < nrs(s) && !barFound; ++i)
            barFound = bar(i, L0.last_row);
    } else {
        barFound = bar(0, q.h_5_12()) || (nrs(s) >= 2 && bar(1, q.h_5_12()));
    }
    if (!barFound)
        return 0;
    return accept(s, keOgonek, 32);
}

} // namespace

extern "C" {

int FRE_latin_capital_A_ogonek(FRE_CHAR_STATE* s)
{
    if (s->shape_key == 6100)
        return frame(s) ? capitalAOpen(s) : 0;
    if (keyIn(s->shape_key, {6111, 6311, 6611, 6711}))
        return frame(s) ? capitalALoop(s) : 0;
    return 0;
}

int FRE_latin_small_A_ogonek(FRE_CHAR_STATE* s)
{
    if (keyIn(s->shape_key, {2114, 6114}))
        return frame(s) ? smallATwoLoops(s) : 0;
    if (keyIn(s->shape_key,
              {2111, 6110, 6111, 6131, 6611, 6711, 7110, 7111, 7510, 7610, 7611, 7710, 7711, 8110, 8111}))
        return frame(s) ? smallAOneLoop(s) : 0;
    return 0;
}

int FRE_latin_capital_E_ogonek(FRE_CHAR_STATE* s)
{
    if (s->shape_key == 1610)
        return capitalE(s, true);
    if (keyIn(s->shape_key,
              {-2, 1100, 1600, 1700, 1800, 1900, 2000, 2600, 2800, 2900, 6100, 6600, 6700, 6800, 6900, 7000}))
        return capitalE(s, false);
    return 0;
}

int FRE_latin_small_E_ogonek(FRE_CHAR_STATE* s)
{
    if (keyIn(s->shape_key, {1100, 1600}))
        return smallE(s, false);
    if (keyIn(s->shape_key, {1611, 1711, 1811, 2611, 2711, 2811, 6611, 6711, 6811}))
        return smallE(s, true);
    return 0;
}

} // extern "C"
