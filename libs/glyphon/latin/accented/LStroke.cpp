// L with stroke, a verifier per case. The stroke slants across the stem,
// so it is found in the stem's rows: a three-step scan for a second black
// run beside the stem (or the edge jumping right), a single run after it,
// and the edge moving right again below; and, for the capital, the spread
// of the left and right margins. No accent check.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// These are the Unicode code points U+0141 and U+0142, passed to accept() once a form has matched.
constexpr uint16_t kCapital = 321, kSmall = 322;
constexpr uint16_t kFlag = 32;
// Values compared with a bay's kind field. Right bays must be kOpenAbove, and the left bay, where
// a case has one, kOpenLowerLeft.
constexpr int kOpenAbove = 2, kOpenLowerLeft = 6;
// Columns by which a row's edge must move to count as the stroke's.
constexpr int kEdgeJump = 2;
// A small l wider than this share of its height is too wide for the
// touching form.
constexpr double kTallRatio = 2.2;
// Upper limit for height / rp4 in capital case 6700. The division is integral, so at height 60 a
// column of 11 gives 5 and passes, while 10 gives 6 and fails.
constexpr int kMinStepsRatio = 5;

// Ladder entries run in 24ths, with index k standing for (k + 1)/24 of the size: 1/12 is 2/24,
// hence index 1, and 7/8 is 21/24, hence index 20.
int w_1_12(const FRE_CHAR_STATE* s) { return s->width_ladder[1]; }
int w_11_24(const FRE_CHAR_STATE* s) { return s->width_ladder[10]; }
int w_7_8(const FRE_CHAR_STATE* s) { return s->width_ladder[20]; }
int h_7_24(const FRE_CHAR_STATE* s) { return s->height_ladder[6]; }
int h_5_8(const FRE_CHAR_STATE* s) { return s->height_ladder[14]; }

bool twoOrThree(int n) { return n == 2 || n == 3; }

// A second black run beside the stem in row r.
bool besideStem(const FRE_CHAR_STATE* s, int r)
{
    // runCount is one higher than the number of black runs, so 3 means two of them. The length
    // limit keeps a row from counting when its run 1 takes up half the width or more.
    const Ladder q(s);
    return runCount(s, r) == 3 && runLength(s, r, 1) < q.w_1_2();
}

// The three searches run downwards, each starting from the row the one before it found, so the
// features must occur in this order. With a hit at row 8 and the next single-run row at 11, the
// last search begins at 11.
bool strokeScan(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    // Starting at the search limit leaves the second loop empty when the first finds nothing, so b
    // stays false and the scan fails.
    int rA = q.h_2_3();
    bool a = false;
    // The second alternative catches a stroke that touches the stem: the right margin must shrink
    // by at least three columns in one row. A fall from 9 to 6 counts, one from 9 to 7 does not.
    for (int r = q.h_1_4(); r < q.h_2_3(); ++r)
        if (besideStem(s, r) || (runCount(s, r) == 2 && twoOrThree(runCount(s, r + 1)) &&
                                 rightMargin(s, r) > rightMargin(s, r + 1) + kEdgeJump)) {
            a = true;
            rA = r;
            break;
        }
    int rB = q.h_2_3();
    bool b = false;
    // The search starts one row below the first hit, because that row may itself hold a single
    // run.
    for (int r = rA + 1; r < q.h_2_3(); ++r)
        if (runCount(s, r) == 2) {
            b = true;
            rB = r;
            break;
        }
    // This begins at rB itself, not below it: the row where the runs merge again is compared with
    // the row above and may already show the left edge's jump.
    for (int r = rB; r < q.h_3_4(); ++r)
        if (besideStem(s, r) ||
            (runCount(s, r) == 2 && twoOrThree(runCount(s, r - 1)) && lm(s, r) > lm(s, r - 1) + kEdgeJump))
            return a && b;
    return false;
}

// Margin extremes over rows from..to-1 (side 0 left, 1 right); rows before
// the table's first are never read.
struct Extreme {
    int value = 0, row = 0;
};
Extreme minMargin(const FRE_CHAR_STATE* s, int from, int to, int side)
{
    // The helper writes its results through int16_t pointers, so they land in locals of that type
    // before widening to int.
    int16_t v = 0, r = 0;
    FRE_h_min_w(s, &v, &r, std::max(from, 0), to, side);
    return {v, r};
}
Extreme maxMargin(const FRE_CHAR_STATE* s, int from, int to, int side)
{
    int16_t v = 0, r = 0;
    FRE_h_max_w(s, &v, &r, std::max(from, 0), to, side);
    return {v, r};
}
int spread(const FRE_CHAR_STATE* s, int from, int to, int side)
{
    return maxMargin(s, from, to, side).value - minMargin(s, from, to, side).value;
}

// The right spread is measured from the row above the first right bay; a
// shape with no right bay is measured from the table's first row.
int rightSpread(const FRE_CHAR_STATE* s)
{
    // A bay starting in row 0 would give -1, which the clamp on the next line turns back into 0.
    const int from = count(s->right_bays) > 0 ? reg(s->right_bays, 0).first_row - 1 : 0;
    return spread(s, std::max(from, 0), s->height, 1);
}
int bottomSpread(const FRE_CHAR_STATE* s) { return spread(s, Ladder(s).h_5_6(), s->height, 0); }
bool bottomAgainstRight(const FRE_CHAR_STATE* s)
{
    // The foot makes an L's right margin vary widely while the left edge stays nearly straight
    // near the bottom. With spreads of 1 and 12 and a quarter width of 5, the difference of 11
    // passes.
    return std::abs(bottomSpread(s) - rightSpread(s)) > Ladder(s).w_1_4();
}
bool spreadTest(const FRE_CHAR_STATE* s)
{
    return spread(s, 0, s->height, 0) >= w_1_12(s) && bottomAgainstRight(s);
}

// Two wings high on both sides refuse unless the left one is lower.
bool wingCheck(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int l = s->single_wing_row_a, r = s->single_wing_row_b;
    // A zero row counts as no wing, and the test applies only when all three fields are set and
    // both wings lie in the top third. A left wing at row 8 against a right one at 5 passes, while
    // 7 against 5 refuses.
    if (s->wing_row2 != 0 && l != 0 && r != 0 && l < q.h_1_3() && r < q.h_1_3())
        return l > r + 2;
    return true;
}

bool onePart(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0; }
bool flatBaysEmpty(const FRE_CHAR_STATE* s)
{
    return none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays});
}
bool wideBottomBar(const FRE_CHAR_STATE* s, int least)
{
    return s->bottom_hbar != 0 && s->bottom_hbar_width > least;
}
bool openAbove(const FRE_REGION_LIST* l, int n)
{
    // The count must match exactly, so an extra bay refuses the shape even if the first n are of
    // the right kind.
    if (count(l) != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (reg(l, i).kind != kOpenAbove)
            return false;
    return true;
}

// The sign is dropped because callers use the magnitude as a row to compare with the height
// ladder; stepSize is what they compare with widths.
int absStep(const int16_t* j, int k) { return std::abs(stepAt(j, k)); }

// The left edge of an L's stem as its own slant, not a second letter.
bool leftEdgeChain(const FRE_CHAR_STATE* s, bool upper)
{
    const Ladder q(s);
    const int16_t* lp = s->left_profile;
    const int ls = stepCount(s->left_jumps);
    // Any one sign is enough here and below: this kink in the profile, a first left step that is
    // missing or not above the third of the height, a nearly level upper edge, or a small
    // bottom-left sum.
    if (s->left_stroke != 1 && std::abs(profileCol(lp, 2) - profileCol(lp, 3)) > 2)
        return true;
    if (upper)
        return ls == 0 || absStep(s->left_jumps, 0) >= q.h_1_3() ||
               (s->diff_sum_top_left >= -2 && profileCol(lp, 0) - profileCol(lp, 2) < 4) ||
               s->diff_sum_bottom_left < 3;
    return !(ls > 0 && absStep(s->left_jumps, 0) < q.h_1_3()) ||
           (s->diff_sum_top_left >= -2 && profileCol(lp, 0) - profileCol(lp, 2) <= 3) || s->diff_sum_bottom_left <= 2;
}

int capitalForm(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    const int ls = stepCount(lj), rs = stepCount(rj), lb = count(s->left_bays), rb = count(s->right_bays);
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1), &lb0 = reg(s->left_bays, 0);
    if (!(onePart(s) && count(s->loops) == 0))
        return 0;
    // The shape key selects one set of tests, and a key not listed is refused outright. The cases
    // differ in which bays must be present and which margin test backs the stroke scan.
    switch (s->shape_key) {
    case 1100:
        // The three right steps must follow one another downwards. With quarter and two-thirds
        // rows of 6 and 16, steps at 7, 12 and 20 pass.
        return lb == 0 && rb == 0 && flatBaysEmpty(s) && turnCount(s->left_profile) == 0 &&
               turnCount(s->right_profile) == 0 && ls == 0 && rs == 3 && absStep(rj, 0) >= q.h_1_4() &&
               absStep(rj, 0) >= q.h_1_6() && absStep(rj, 0) < absStep(rj, 1) && absStep(rj, 1) <= q.h_2_3() &&
               absStep(rj, 1) < absStep(rj, 2) && oneOf(s->left_stroke, {1, 2}) && s->right_stroke == -1 &&
               s->foot_right >= q.w_1_6() && s->wing_row == 0 && waist(s) == 0 && wideBottomBar(s, q.w_1_2()) &&
               spreadTest(s) && strokeScan(s);
    case 1600:
    case 2600: {
        if (!(lb == 0 && openAbove(s->right_bays, 1) && flatBaysEmpty(s)))
            return 0;
        if (rb0.first_row >= q.h_1_6()) {
            // With two right steps the first is the one tested, with three the second. Any other
            // count is refused by twoOrThree below.
            const int k = rs == 2 ? 0 : 1;
            const bool upper = rb0.last_row <= q.h_7_12() && twoOrThree(rs) && absStep(rj, k) >= q.h_1_6() &&
                               absStep(rj, k) < q.h_7_12() && absStep(rj, 0) <= rb0.first_row && s->wing_row == 0 &&
                               waist(s) == 0 && wideBottomBar(s, q.w_1_2()) && spreadTest(s) && strokeScan(s);
            // Once the upper form matches, its answer is final. Only shapes that miss it go on to
            // the lower form.
            if (upper)
                return wingCheck(s) && leftEdgeChain(s, true);
        }
        // In the lower form the edges must move in turn: right step, left step, second right step,
        // with the right profile's one turn between the first step and the bay. Steps at 8, 10 and
        // 14 with a turn at 11 and a bay from 15 keep that order.
        const int st = absStep(rj, 0);
        const int16_t* rp = s->right_profile;
        return rb0.first_row >= q.h_7_12() && rs == 2 && st >= q.h_1_6() && st < q.h_7_12() &&
               stepSize(rj, 0) <= q.w_1_3() && ls == 1 && st <= absStep(lj, 0) && absStep(lj, 0) <= absStep(rj, 1) &&
               turnCount(rp) == 1 && st < std::abs(turnAt(rp, 0)) && std::abs(turnAt(rp, 0)) <= rb0.first_row &&
               s->wing_row == 0 && waist(s) == 0 && wideBottomBar(s, q.w_2_3()) && spreadTest(s) && strokeScan(s);
    }
    case 1700:
    case 2700: {
        if (!(lb == 0 && openAbove(s->right_bays, 2) && flatBaysEmpty(s) && s->wing_row == 0 && waist(s) == 0 &&
              wideBottomBar(s, q.w_1_2()) && wingCheck(s) && leftEdgeChain(s, false)))
            return 0;
        // The slanting stroke reaches left lower down than it reaches right, so the left edge's
        // outermost row must come after the first right bay has ended.
        const Extreme lo = minMargin(s, q.h_1_6(), rb1.last_row, 0);
        return maxMargin(s, q.h_1_6(), rb1.last_row, 0).value - lo.value >= w_1_12(s) && lo.row > rb0.last_row &&
               strokeScan(s);
    }
    case 6600: {
        const int st = count(s->shallow_top_bays);
        const FRE_REGION& st0 = reg(s->shallow_top_bays, 0);
        // The space above the stroke's right arm shows up either as a shallow top bay or as a
        // right bay. In both cases the left bay under the stroke must start below its last row.
        const bool right = (st == 1 && rb == 0 && turnCount(s->right_profile) == 1 && lb0.first_row > st0.last_row) ||
                           (st == 0 && openAbove(s->right_bays, 1) && lb0.first_row > rb0.last_row);
        return lb == 1 && lb0.kind == kOpenLowerLeft && right &&
               none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays}) && (ls == 1 || ls == 2) &&
               twoOrThree(rs) && s->foot_right != 0 && s->wing_row == 0 && s->wing_row2 == 0 && waist(s) == 0 &&
               wideBottomBar(s, q.w_1_2()) && strokeScan(s) && bottomAgainstRight(s);
    }
    case 6601:
        return lb == 1 && lb0.kind == kOpenLowerLeft && count(s->deep_top_bays) == 1 &&
               lb0.first_row > reg(s->deep_top_bays, 0).last_row &&
               none({s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) && ls >= 1 && ls <= 3 &&
               twoOrThree(rs) && s->wing_row == 0 && waist(s) == 0 && wideBottomBar(s, q.w_1_2()) && strokeScan(s);
    case 6700: {
        // The check rp4 > 0 must stay ahead of the division in the return expression, since a
        // column of 0 would divide by zero.
        const int rp4 = profileCol(s->right_profile, 4);
        return lb == 1 && lb0.kind == kOpenLowerLeft && openAbove(s->right_bays, 2) && lb0.first_row > rb0.last_row &&
               flatBaysEmpty(s) && ls >= 1 && ls <= 3 && rs >= 2 && rs <= 4 && rp4 > 0 &&
               s->height / rp4 <= kMinStepsRatio && s->foot_right == 0 && s->wing_row == 0 && s->wing_row2 == 0 &&
               wideBottomBar(s, q.w_1_2()) && strokeScan(s);
    }
    default:
        return 0;
    }
}

// The small l's margins over the stem's middle: the stroke leaves the left
// edge's narrowest row below the right's and both edges spread.
bool marginEnd(const FRE_CHAR_STATE* s, int leftLeast)
{
    const Ladder q(s);
    const Extreme a = minMargin(s, q.h_1_4(), q.h_3_4(), 0), c = minMargin(s, q.h_1_4(), q.h_3_4(), 1);
    // The right maximum is taken from slightly lower than the other three extremes, at 7/24
    // instead of 1/4 of the height.
    const int b = maxMargin(s, q.h_1_4(), q.h_3_4(), 0).value, d = maxMargin(s, h_7_24(s), q.h_3_4(), 1).value;
    return a.row > c.row && b - a.value >= leftLeast && d - c.value >= q.w_1_6() && strokeScan(s);
}

bool commonEnd(const FRE_CHAR_STATE* s)
{
    const int ls = stepCount(s->left_jumps), rs = stepCount(s->right_jumps);
    return ls >= 1 && ls <= 4 && rs >= 1 && rs <= 3 && s->wing_row == 0 && waist(s) == 0 && strokeScan(s);
}

bool smallForm(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps, *lp = s->left_profile;
    const int ls = stepCount(lj), rs = stepCount(rj), lb = count(s->left_bays), rb = count(s->right_bays);
    // These are bound before the bay counts are known. Each case reads their fields only after its
    // count or openAbove test has passed, so keep those tests first.
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1);
    const int H = s->height;
    if (!(onePart(s) && count(s->loops) == 0))
        return false;
    // A bent stem or an edge moving steadily right is not an l.
    if (runCount(s, h_5_8(s)) == 2 && lm(s, h_5_8(s)) > q.w_1_2() && lm(s, q.h_5_24()) < q.w_1_3() &&
        lm(s, q.h_5_6()) < lm(s, h_5_8(s)))
        return false;
    // Only a strict rise at both samples refuses: columns 1, 2, 3 are turned away, 1, 2, 2 are
    // kept.
    if (profileCol(lp, 0) < profileCol(lp, 2) && profileCol(lp, 2) < profileCol(lp, 4))
        return false;
    switch (s->shape_key) {
    case 1100:
    case 2100: {
        if (!(lb == 0 && rb == 0 && flatBaysEmpty(s) && oneOf(s->left_stroke, {1, 2}) &&
              oneOf(s->right_stroke, {-2, -1}) && ls <= 4 && rs >= 1 && rs <= 3 &&
              q.h_1_4() - 1 <= absStep(rj, 0) && absStep(rj, 0) <= q.h_2_3() && s->wing_row == 0 && waist(s) == 0))
            return false;
        // A second wing row is tolerated only if the first run is at least 11/24 of the width at
        // both quarter rows.
        if (s->wing_row2 != 0 && !(firstRunWidth(s, q.h_1_4()) >= w_11_24(s) && firstRunWidth(s, q.h_3_4()) >= w_11_24(s)))
            return false;
        if (!marginEnd(s, w_1_12(s)))
            return false;
        // The last hurdle needs just one of these four to hold.
        return s->wing_row2 < q.w_1_2_p1() || s->wing_height_a >= q.h_1_4() || s->diff_sum_bottom_left < q.w_1_6() ||
               s->bottom_right_col >= w_7_8(s);
    }
    case 1600:
    case 2600: {
        if (!(lb == 0 && openAbove(s->right_bays, 1) && flatBaysEmpty(s) && strokeScan(s)))
            return false;
        // A long right bay reaching from the upper half to near the bottom is refused. The fixed
        // floor of 10 rows spares small images: where 5/12 of the height is 8, a bay of 9 rows
        // still passes.
        if (rb0.first_row < q.h_1_2() && rb0.last_row > q.h_5_6() && height(rb0) > q.h_5_12() && height(rb0) > 10)
            return false;
        if (profileCol(lp, 2) - profileCol(lp, 0) > 2 && profileCol(lp, 4) - profileCol(lp, 2) > 2)
            return false;
        if (!(ls >= 1 && ls <= 4))
            return false;
        const bool clean = s->wing_row == 0 && s->wing_row2 == 0 && waist(s) == 0;
        if (rs >= 1 && rs <= 3 && s->foot_left != 0 && clean)
            return true;
        // Without a left foot the shape can still pass, but then it needs exactly one right step,
        // within a set range of rows, and no right foot.
        return rs == 1 && q.h_5_24() - 1 <= absStep(rj, 0) && absStep(rj, 0) <= q.h_2_3() && s->foot_right == 0 &&
               clean;
    }
    // The left bay is expected to start below the right bay's end. If it does not, the right bay
    // must lie wholly below the left one and the shape must be narrow: width 10 needs a height
    // above 22.
    case 6600:
        if (!(lb == 1 && lb0.kind == kOpenLowerLeft && openAbove(s->right_bays, 1) && flatBaysEmpty(s)))
            return false;
        // Where the bays overlap in rows only a tall narrow l is taken.
        if (lb0.first_row <= rb0.last_row &&
            !(static_cast<double>(s->width) * kTallRatio < static_cast<double>(H) && rb0.first_row > lb0.last_row))
            return false;
        return commonEnd(s);
    case 6700:
        return lb == 1 && lb0.kind == kOpenLowerLeft && openAbove(s->right_bays, 2) && flatBaysEmpty(s) &&
               lb0.first_row > q.h_1_2() && lb0.last_row < q.h_3_4() && rb0.first_row >= q.h_1_4() &&
               rb1.first_row > q.h_3_4() && rb1.first_end - rb1.first_start <= s->width_ladder[6] &&
               commonEnd(s);
    case 6100: {
        if (!(lb == 1 && lb0.kind == kOpenLowerLeft && rb == 0 && flatBaysEmpty(s) && lb0.first_row > q.h_1_2() &&
              lb0.last_row < q.h_3_4()))
            return false;
        const int w7 = s->width_ladder[6];
        bool toMargins = false;
        // The branches are tried in order, and a shape with one left step that misses the first
        // two falls through to the general limits at the end.
        if (ls == 1 && rs == 2 && s->right_stroke == -2 && s->left_stroke == 2)
            toMargins = true;
        else if (ls == 1 && rs == 1 && stepSize(lj, 0) <= q.w_1_3() && stepSize(rj, 0) <= q.w_1_3() &&
                 s->right_stroke == -1 && s->left_stroke == 1)
            toMargins = true;
        else if (ls == 3)
            toMargins = rs == 2 && stepSize(lj, 0) <= w7 && stepSize(lj, 1) <= q.w_1_3_p1() &&
                        stepSize(lj, 2) < q.w_1_4() && stepSize(rj, 0) <= q.w_1_3_p1() && stepSize(rj, 1) < q.w_1_4() &&
                        s->right_stroke == -1 && s->left_stroke == 1;
        else if (ls > 3)
            toMargins = false;
        else {
            // An absent step counts as size 0 and so passes any upper limit. With no left steps,
            // ls - 1 is -1 and also yields 0.
            auto size = [](const int16_t* j, int k) { return k >= 0 && k < stepCount(j) ? stepSize(j, k) : 0; };
            toMargins = rs <= 2 && size(lj, 0) <= q.w_1_3_p1() && size(lj, ls - 1) <= q.w_1_3_p1() &&
                        size(rj, 0) <= q.w_1_3_p1() && size(rj, rs - 1) <= q.w_1_3_p1() && s->right_stroke == -1 &&
                        s->left_stroke == 1;
        }
        // The left edge must spread by an eighth of the width here, against a twelfth for the
        // shapes without bays.
        return toMargins && marginEnd(s, q.w_1_8());
    }
    default:
        return false;
    }
}

} // namespace

extern "C" int FRE_latin_capital_L_stroke(FRE_CHAR_STATE* s)
{
    // accept() runs only after every test has passed, and its return value becomes the result; 0
    // means no match.
    return capitalForm(s) ? accept(s, kCapital, kFlag) : 0;
}

extern "C" int FRE_latin_small_L_stroke(FRE_CHAR_STATE* s) { return smallForm(s) ? accept(s, kSmall, kFlag) : 0; }
