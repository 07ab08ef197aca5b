// C with acute and with caron, and Z with caron; each verifier takes both
// cases, writing the small letter and offering the capital. The C's body is
// its two right bays (a third when the mark joins above the upper one), the
// z's the bays left by its bars or the steps of its diagonal. A mark apart
// is closed by the accent check; a mark joined by the top outline alone: a
// slant for the acute, a V for the caron. A breve found where a caron is
// expected is taken as the caron.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kSmallCAcute = 263, kCapitalCAcute = 262, kSmallCCaron = 269, kCapitalCCaron = 268;
constexpr uint16_t kSmallZCaron = 382, kCapitalZCaron = 381;
constexpr uint32_t kBaseC = 'C', kBaseZ = 'Z';
constexpr uint16_t kCertain = 16, kSeveral = 24;
constexpr uint16_t kCaronLike = kCaron | kBreve;
// Bay openings: at the upper right, the lower right, the lower left.
constexpr int kOpenUpperRight = 2, kOpenLowerRight = 4, kOpenLowerLeft = 6;
// A bay's outer stroke may thicken by this much toward the bay's tip.
constexpr int kThickening = 2;
// A caron's two arms leave three white runs in the row that crosses them.
constexpr int kCaronArmsRuns = 3;

int16_t s16(int v) { return static_cast<int16_t>(v); }

// The black right of a column in row r: from one past the column to the
// row's right end.
int16_t thickness(const FRE_CHAR_STATE* s, int r, int col) { return s16(rightEnd(s, r) - col); }

// The C's two right bays: the upper open at its lower right (its stroke no
// thicker at the tip than at the middle), the lower at its upper right.
bool thinTips(const FRE_CHAR_STATE* s, const FRE_REGION& upper, const FRE_REGION& lower)
{
    return thickness(s, upper.last_row, upper.last_end) <= thickness(s, upper.mid_row, upper.mid_right) + kThickening &&
           thickness(s, lower.first_row, lower.first_end) <= thickness(s, lower.mid_row, lower.mid_right) + kThickening;
}

// Both right bays near the middle column and, together with the bottom
// below the lower one counted twice, spanning `span` rows.
bool centredBays(const FRE_CHAR_STATE* s, const FRE_REGION& rb0, const FRE_REGION& rb1, int lowerSlack, int span)
{
    const Ladder q(s);
    return near(q.w_1_2(), rb0.gravity_col, q.w_1_6()) && near(q.w_1_2(), rb1.gravity_col, q.w_1_6() + lowerSlack) &&
           rb1.last_row - rb0.first_row + 2 * (s->height - rb1.last_row) >= span;
}


// The C under the mark apart read from the rows under the band: the row
// two below it holds one black run as wide as the letter's half; the
// acute's C also has its middle row's first run no longer than a stroke.
bool cUnderBand(const FRE_CHAR_STATE* s, bool middleRow)
{
    const Ladder q(s);
    const FRE_REGION_LIST* rb = s->right_bays;
    const FRE_REGION& rb0 = reg(rb, 0);
    if (!(count(rb) == 0 || (count(rb) == 1 && oneOf(rb0.kind, {kOpenUpperRight, kOpenLowerRight}))))
        return false;
    if (!(s->foot_left == 0 && secondWingRow(s) == 0 && waist(s) == 0 && s->bottom_hbar != 0 &&
          s->bottom_hbar_width > q.w_1_2()))
        return false;
    const int bandEnd = Bands{s->blank_bands}.last();
    const int r = bandEnd + 2;
    if (!(r <= q.h_last() && r < s->height && oneRun(s, r) && extent(s, r) >= q.w_11_24()))
        return false;
    if (middleRow) {
        const int m = (bandEnd + s->height) / 2;
        const int e = runStart(s, m, 1);
        if (e > q.w_1_4() + 1 && !(e - lm(s, m) >= q.w_1_3_p1() && e <= q.w_1_3() + 1))
            return false;
    }
    return true;
}

Check failed() { return {}; }

// The mark apart over a C: the frame of two right bays when the fields let
// it, else the rows under the band. A check that fails in the first form
// lets the second try.
Check cApart(FRE_CHAR_STATE* s, bool caron)
{
    const FRE_REGION_LIST* rb = s->right_bays;
    const FRE_REGION &rb0 = reg(rb, 0), &rb1 = reg(rb, 1);
    const FRE_REGION &st0 = reg(s->shallow_top_bays, 0), &st1 = reg(s->shallow_top_bays, 1),
                     &dt0 = reg(s->deep_top_bays, 0);
    const int ST = count(s->shallow_top_bays), DT = count(s->deep_top_bays);
    const Ladder q(s);
    const bool twoBays = count(rb) == 2 && rb0.kind == kOpenLowerRight && rb1.kind == kOpenUpperRight;
    bool entered = false;
    if (caron) {
        const int bandTop = Bands{s->blank_bands}.first();
        const bool notch = (ST == 1 && st0.last_row < bandTop) || (ST == 2 && st1.last_row < rb0.last_row) ||
                           (DT == 1 && dt0.last_row < rb0.last_row);
        entered = twoBays && notch && s->foot_right == 0 && s->wing_row == 0 && secondWingRow(s) == 0 && waist(s) == 0;
    } else {
        entered = twoBays && (ST == 0 || (ST == 1 && st0.last_row < rb0.last_row)) && s->foot_right == 0 &&
                  s->wing_row == 0 && secondWingRow(s) == 0 && waist(s) == 0 && s->bottom_hbar != 0;
    }
    if (entered &&
        (thinTips(s, rb0, rb1) || (caron ? centredBays(s, rb0, rb1, 0, q.h_3_4()) : centredBays(s, rb0, rb1, 1, q.h_2_3())))) {
        if (const Check c = accentCheck(s, kBaseC); c.fitted)
            return c;
    }
    return cUnderBand(s, !caron) ? accentCheck(s, kBaseC) : failed();
}

int closeCAcute(FRE_CHAR_STATE* s, const Check& c)
{
    return c.fitted ? acceptMark(s, c,
                                 {kAcute,
                                  kSmallCAcute,
                                  {{kCaronLike, kSmallCCaron, kCapitalCCaron}},
                                  kCertain,
                                  kSeveral,
                                  {kCapitalCAcute}})
                    : 0;
}

// The joined acute's last row, from the bays' reach, no lower than the row
// over the first bay; its slant on the top outline.
bool acuteOnTop(FRE_CHAR_STATE* s, int lastRow, const FRE_REGION& rb0)
{
    int r = s16(lastRow);
    if (r > rb0.first_row - 1)
        r = rb0.first_row - 1;
    const Trend t = upperTrend(s, 0, r);
    return t.left == 2 && t.right == -2;
}

// One part, no band, no loop and no bay but the right ones.
bool cJoinedFrame(const FRE_CHAR_STATE* s, int rightBays)
{
    return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 &&
           none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays,
                            s->shallow_bottom_bays, s->left_bays}) &&
           count(s->right_bays) == rightBays && turnCount(s->left_profile) == 0 &&
           oneOf(turnCount(s->right_profile), {2, 3});
}

// Keys 1700 and 2700: the acute joined over a C of two right bays.
int cAcuteTwoBays(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1);
    if (!(cJoinedFrame(s, 2) && rb0.kind == kOpenLowerRight && rb1.kind == kOpenUpperRight &&
          centredBays(s, rb0, rb1, 0, q.h_5_6())))
        return 0;
    if (!acuteOnTop(s, rb1.last_row - s->height + rb0.first_row - 1, rb0))
        return 0;
    return accept(s, kSmallCAcute, kCertain, {kCapitalCAcute});
}

// Keys 1800 and 2800: the acute joined over a C, leaving a third right bay
// under the mark.
int cAcuteThreeBays(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1), &rb2 = reg(s->right_bays, 2);
    if (!(cJoinedFrame(s, 3) && rb0.kind == kOpenUpperRight && rb1.kind == kOpenLowerRight &&
          rb2.kind == kOpenUpperRight))
        return 0;
    if (!(rb0.last_row < q.h_1_3() && rb0.gravity_col > q.w_1_2() && near(q.w_1_2(), rb1.gravity_col, q.w_5_24()) &&
          near(rb0.last_row, rb1.first_row, q.w_1_6()) && rb1.last_end - rb1.last_start >= q.w_5_12() &&
          near(q.w_1_2(), rb2.gravity_col, q.w_1_6()) && rb2.first_end - rb2.first_start >= q.w_5_12() &&
          rb2.last_row - rb1.first_row >= q.h_1_2()))
        return 0;
    if (!acuteOnTop(s, rb2.last_row - s->height + rb1.first_row - 1, rb0))
        return 0;
    return accept(s, kSmallCAcute, kCertain, {kCapitalCAcute});
}

// The z's measures: its steps, and the rows the diagonal's tests read.
struct ZView {
    FRE_CHAR_STATE* s;
    Ladder q;
    Bands band;
    int nls, nrs;
    explicit ZView(FRE_CHAR_STATE* st)
        : s(st), q(st), band{st->blank_bands}, nls(stepCount(st->left_jumps)), nrs(stepCount(st->right_jumps))
    {
    }
    int firstLeft() const { return std::abs(stepAt(s->left_jumps, 0)); }
    int firstRight() const { return std::abs(stepAt(s->right_jumps, 0)); }
    int lastLeft() const { return std::abs(stepAt(s->left_jumps, nls - 1)); }
    int lastRight() const { return std::abs(stepAt(s->right_jumps, nrs - 1)); }
    int leftSize(int i) const { return i >= 0 && i < nls ? stepSize(s->left_jumps, i) : 0; }
    int rightSize(int i) const { return i >= 0 && i < nrs ? stepSize(s->right_jumps, i) : 0; }

    // The diagonal's steps: the left one above the right one, both under
    // the band.
    bool stepTest() const { return lastLeft() < lastRight() && band.last() < lastLeft(); }
    // Unless the outline between the first steps already slants like a z's
    // diagonal, the top bar reaches further right than the middle row and
    // the bottom bar further left.
    bool zRows() const
    {
        const int a = firstLeft(), b = firstRight();
        const Trend t = upperTrend(s, a, b);
        if (t.left == 2 && t.right == -2)
            return true;
        return rightEnd(s, a) > rightEnd(s, q.h_7_12()) && lm(s, b) < rightMargin(s, q.h_7_12());
    }
    bool bars() const
    {
        return s->bottom_hbar != 0 && waist(s) == 0 && s->upper_vbar == 0 && s->bottom_hbar_width >= q.w_1_3();
    }
    // The bays under the top bar (open at the lower left) and over the
    // bottom bar (open at the upper right), centred, their reach balanced
    // against the body under the band.
    bool framedBays(const FRE_REGION& lb0, const FRE_REGION& rb0) const
    {
        const int H = s->height;
        return count(s->left_bays) == 1 && count(s->right_bays) == 1 && lb0.kind == kOpenLowerLeft &&
               rb0.kind == kOpenUpperRight && near(q.w_1_2(), lb0.gravity_col, q.w_1_6()) &&
               near(q.w_1_2(), rb0.gravity_col, q.w_1_6()) &&
               std::abs(rb0.last_row - lb0.first_row + 2 * (H - rb0.last_row) - (H - band.last())) <= q.h_1_12();
    }
    bool framedSteps() const
    {
        return nls == 1 && oneOf(nrs, {1, 2}) && stepTest() && leftSize(0) >= q.w_1_4() &&
               rightSize(nrs - 1) >= q.w_7_24();
    }
};

// The z framed by its bays, the caron's notch a deep top bay over the band.
bool zFramedDeep(const ZView& z)
{
    const FRE_CHAR_STATE* s = z.s;
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0), &dt0 = reg(s->deep_top_bays, 0),
                     &st0 = reg(s->shallow_top_bays, 0), &sb0 = reg(s->shallow_bottom_bays, 0);
    return count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) == 1 &&
           count(s->shallow_bottom_bays) == 1 && z.framedBays(lb0, rb0) && dt0.last_row < z.band.first() &&
           st0.first_row >= z.band.last() && st0.last_row <= z.q.h_1_2() && st0.last_row <= lb0.first_row &&
           sb0.first_row >= rb0.last_row && z.framedSteps() && z.bars() && z.zRows();
}

// The z framed by its bays, the caron's notch a shallow top bay over the
// band and a second under it.
bool zFramedShallow(const ZView& z)
{
    const FRE_CHAR_STATE* s = z.s;
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0), &st0 = reg(s->shallow_top_bays, 0),
                     &st1 = reg(s->shallow_top_bays, 1);
    return count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 && count(s->shallow_top_bays) == 2 &&
           count(s->shallow_bottom_bays) == 0 && z.framedBays(lb0, rb0) && st0.last_row < z.band.first() &&
           st1.first_row >= z.band.last() && st1.last_row <= z.q.h_1_3() && st1.last_row <= lb0.first_row &&
           z.framedSteps() && z.bars() && z.zRows();
}

// What the stepped form decides: accept through the check, reject the
// letter, or leave it to the last form.
enum class Stepped { Check, Reject, Next };

// The z without side bays: the diagonal's steps alone.
Stepped zStepped(const ZView& z)
{
    FRE_CHAR_STATE* s = z.s;
    const Ladder& q = z.q;
    if (!(count(s->left_bays) == 0 && count(s->right_bays) == 0 && oneOf(z.nls, {1, 2}) && oneOf(z.nrs, {1, 2, 3}) &&
          z.stepTest()))
        return Stepped::Next;
    const int row = q.h_2_3();
    const bool sizes = z.leftSize(z.nls - 1) >= q.w_1_4() && z.rightSize(z.nrs - 1) >= q.w_7_24();
    const bool longFoot = firstRunWidth(s, row) >= q.w_5_24() && z.lastLeft() < row &&
                          stepAt(s->right_jumps, 0) > row;
    if (!(sizes || longFoot))
        return Stepped::Next;
    if (z.nls == 2 && z.leftSize(0) > q.w_5_24())
        return Stepped::Reject;
    if (!z.bars())
        return Stepped::Next;
    const Trend t = upperTrend(s, z.firstLeft(), z.firstRight());
    if (oneOf(t.left, {1, 2, 3}) && oneOf(t.right, {-2, -1}))
        return Stepped::Check;
    return z.zRows() ? Stepped::Check : Stepped::Next;
}

// The last form: the bays under and over the bars, the bars reaching past
// each other's bay.
bool zLast(const ZView& z)
{
    FRE_CHAR_STATE* s = z.s;
    const Ladder& q = z.q;
    const FRE_REGION &lb0 = reg(s->left_bays, 0), &rb0 = reg(s->right_bays, 0);
    if (!(count(s->left_bays) == 1 && lb0.kind == kOpenLowerLeft && count(s->right_bays) == 1 &&
          rb0.kind == kOpenUpperRight && lb0.last_row < rb0.first_row && lb0.first_row > z.band.last()))
        return false;
    const bool upperReach = s16(lb0.first_end - lm(s, lb0.first_row)) >= q.w_1_3_p1() &&
                            s16(runStart(s, rb0.last_row, 2) - rb0.last_start) >= q.w_1_3_p1();
    const bool lowerReach = lb0.last_row >= 1 && s16(lb0.last_end - lm(s, lb0.last_row)) >= q.w_1_3_p1() &&
                            s16(runStart(s, rb0.first_row, 2) - rb0.first_start) >= q.w_1_3_p1();
    if (!(upperReach || lowerReach))
        return false;
    if (!(oneOf(z.nls, {1, 2}) && z.nrs >= 1 && z.stepTest() && z.leftSize(z.nls - 1) >= q.w_1_4() - 1 &&
          z.rightSize(z.nrs - 1) >= q.w_7_24() - 1))
        return false;
    if (!(s->bottom_hbar != 0 && s->bottom_hbar_width > q.w_1_2() && waist(s) == 0 && s->top_vbar == 0 &&
          s->upper_vbar == 0))
        return false;
    const Trend t = upperTrend(s, lb0.last_row, rb0.first_row);
    return (t.left == 2 && t.right == -2) ||
           (rightEnd(s, lb0.first_row) > rb0.last_start && lb0.first_end > lm(s, rb0.last_row));
}

int closeZ(FRE_CHAR_STATE* s, const Check& c)
{
    // One candidate and one flag whatever else fits: no other letter of a
    // z's language takes a mark a caron could be read as.
    return c.fitted ? acceptMark(s, c, {kCaronLike, kSmallZCaron, {}, kCertain, kCertain, {kCapitalZCaron}}) : 0;
}

} // namespace

extern "C" {

int FRE_latin_C_acute(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        break;
    case 1700:
    case 2700:
        return cAcuteTwoBays(s);
    case 1800:
    case 2800:
        return cAcuteThreeBays(s);
    default:
        return 0;
    }
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1 &&
          none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays, s->left_bays})))
        return 0;
    return closeCAcute(s, cApart(s, false));
}

int FRE_latin_C_caron_connected(FRE_CHAR_STATE* s)
{
    const FRE_REGION_LIST* rb = s->right_bays;
    if (!(Bands{s->blank_bands}.n() == 0 && s->black_parts->count == 1 &&
          none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_bottom_bays, s->left_bays}) &&
          count(s->shallow_top_bays) == 1 && oneOf(count(rb), {2, 3})))
        return 0;
    if (!(bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && s->foot_left == 0 && s->foot_right == 0 &&
          s->middle_hbar == 0 && s->upper_vbar == 0 && s->bottom_hbar != 0 && s->upper_hbar != 0))
        return 0;
    const FRE_REGION &a = reg(rb, count(rb) - 2), &z = reg(rb, count(rb) - 1);
    if (!(a.kind == kOpenLowerRight && z.kind == kOpenUpperRight && thinTips(s, a, z)))
        return 0;
    const Ladder q(s);
    if (runCount(s, q.h_unit()) != kCaronArmsRuns)
        return 0;
    const int r = s16(a.first_row - (s->height - z.last_row) - 1);
    if (r < q.h_1_8())
        return 0;
    const Trend t = upperTrend(s, 0, r);
    if (!(t.left == 3 && t.right == -2))
        return 0;
    return accept(s, kSmallCCaron, kCertain, {kCapitalCCaron});
}

int FRE_latin_C_caron(FRE_CHAR_STATE* s)
{
    if (oneOf(s->shape_key, {1700, 1800, 2700, 2800}))
        return FRE_latin_C_caron_connected(s);
    if (s->shape_key != 0)
        return 0;
    const int ST = count(s->shallow_top_bays), DT = count(s->deep_top_bays);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1 &&
          none({s->loops, s->deep_bottom_bays, s->shallow_bottom_bays, s->left_bays}) &&
          (ST >= 1 || DT == 1)))
        return 0;
    const Check c = cApart(s, true);
    if (!c.fitted)
        return 0;
    return acceptMark(s, c,
                      {kCaronLike,
                       kSmallCCaron,
                       {{kAcute, kSmallCAcute, kCapitalCAcute}},
                       kCertain,
                       kSeveral,
                       {kCapitalCCaron}});
}

int FRE_latin_Z_caron(FRE_CHAR_STATE* s)
{
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1 &&
          count(s->loops) == 0))
        return 0;
    const ZView z(s);
    if (zFramedDeep(z) || zFramedShallow(z)) {
        if (const Check c = accentCheck(s, kBaseZ); c.fitted)
            return closeZ(s, c);
    }
    const FRE_REGION &dt0 = reg(s->deep_top_bays, 0), &st0 = reg(s->shallow_top_bays, 0);
    const bool notch = (count(s->deep_top_bays) == 1 && dt0.last_row < z.band.first()) ||
                       (count(s->shallow_top_bays) == 1 && st0.last_row < z.band.first());
    if (!notch || count(s->deep_bottom_bays) != 0 || count(s->shallow_bottom_bays) != 0)
        return 0;
    switch (zStepped(z)) {
    case Stepped::Reject:
        return 0;
    case Stepped::Check:
        if (const Check c = accentCheck(s, kBaseZ); c.fitted)
            return closeZ(s, c);
        break;
    case Stepped::Next:
        break;
    }
    return zLast(z) ? closeZ(s, accentCheck(s, kBaseZ)) : 0;
}

} // extern "C"
