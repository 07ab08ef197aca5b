// E with caron, capital and small, and the tests the caron letters share:
// the notch of a separate caron, the V of a joined one, and the E's middle
// arm (a bar, or the narrowest right margin with a bay above and below it).
// The capital takes the caron apart (accent check) or joined to its top (the
// V shape alone); the small letter takes it apart over a closed or nearly
// closed eye.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace fre::accented {

bool caronAlone(FRE_CHAR_STATE* s, uint32_t letter)
{
    const Check c = accentCheck(s, letter);
    return c.fitted && c.ambiguous == 0 && (c.mask & kCaron);
}

bool caronNotch(const FRE_CHAR_STATE* s, int deepTops)
{
    const Ladder q(s);
    const FRE_REGION* notch = nullptr;
    if (deepTops == 0) {
        if (count(s->shallow_top_bays) == 0)
            return true;
        notch = &reg(s->shallow_top_bays, 0);
    } else if (deepTops == 1 && count(s->shallow_top_bays) == 0) {
        notch = &reg(s->deep_top_bays, 0);
    } else {
        return false;
    }
    return height(*notch) <= q.h_1_6() && Bands{s->blank_bands}.first() > notch->last_row;
}

bool caronV(FRE_CHAR_STATE* s, int a, int b, int x)
{
    return FRE_diff_sum(s, 0, a, 1) >= 0 && FRE_diff_sum(s, 0, b, 0) < 0 && lm(s, x) >= lm(s, 0) &&
           rightMargin(s, 0) < innerGap(s, x);
}

namespace {

bool bayRow(const FRE_CHAR_STATE* s, int from, int to, const BayGap& gap)
{
    from = std::max(from, 0);
    to = std::min(to, s->height - 1);
    for (int r = from; r <= to; ++r) {
        const int n = runCount(s, r), g = innerGap(s, r);
        if ((n == 2 && g >= gap.oneRun) || (n == 3 && g >= gap.twoRuns))
            return true;
    }
    return false;
}

} // namespace

EMiddleArm eMiddleArm(const FRE_CHAR_STATE* s, const EArmScan& scan)
{
    EMiddleArm arm;
    if (s->middle_hbar && s->middle_hbar_first >= scan.barFloor) {
        arm.row = s->middle_hbar_first;
        arm.fromBar = true;
        return arm;
    }
    if (s->upper_hbar && s->upper_hbar_first >= scan.barFloor) {
        arm.row = s->upper_hbar_first;
        arm.fromBar = true;
        return arm;
    }
    // A search over no row leaves the margin unmeasured, which no arm passes.
    int16_t w = static_cast<int16_t>(arm.margin), m = 0;
    FRE_h_min_w(s, &w, &m, scan.searchFrom, scan.searchTo, 1);
    arm.row = m;
    arm.margin = w;
    arm.upperBay = bayRow(s, scan.upperFrom, m + scan.upperLastOffset, scan.upper);
    arm.lowerBay = bayRow(s, m + 1, scan.lowerEnd - 1, scan.lower);
    return arm;
}

EArmScan eCaronArmScan(const FRE_CHAR_STATE* s, int t, int u, int v)
{
    const Ladder q(s);
    return {t, t + 1, q.h_7_12(), u, 0, v, {q.w_5_12(), q.w_11_24()}, {q.w_11_24(), q.w_11_24()}};
}

bool eBarOverride(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    return (s->middle_hbar && s->middle_hbar_first > q.h_1_4() && s->middle_hbar_last < q.h_17_24() &&
            s->middle_hbar_width >= q.w_1_4()) ||
           (s->upper_hbar && s->upper_hbar_first >= q.h_5_24() && s->upper_hbar_last < q.h_17_24() &&
            s->upper_hbar_width >= q.w_1_4());
}

bool eArmHolds(const FRE_CHAR_STATE* s, const EMiddleArm& arm)
{
    return eBarOverride(s) ||
           (!arm.fromBar && arm.margin <= Ladder(s).w_7_24() && arm.upperBay && arm.lowerBay);
}

EArms eArms(const FRE_CHAR_STATE* s, int firstStep, int armRow, int upperFloor, int lowerFloor, int lowerEnd)
{
    const int minSize = Ladder(s).w_1_6() - 1;
    EArms arms;
    for (int i = std::max(firstStep, 0); i < stepCount(s->right_jumps); ++i) {
        const int r = std::abs(stepRow(s->right_jumps, i));
        if (stepSize(s->right_jumps, i) < minSize)
            continue;
        if (r < armRow && r > upperFloor)
            ++arms.upper;
        else if (r > armRow && r > lowerFloor && r < lowerEnd)
            ++arms.lower;
    }
    return arms;
}

} // namespace fre::accented

namespace {

constexpr uint16_t kE = 69, ke = 101, kECaron = 282, keCaron = 283;

int rs(const FRE_CHAR_STATE* s, int i) { return std::abs(stepAt(s->right_jumps, i)); }

// The E's frame with its bottom bar; the joined caron takes no left code 5
// (a left edge bent outwards at the top).
bool eFrame(const FRE_CHAR_STATE* s, std::initializer_list<int> leftCodes)
{
    const Ladder q(s);
    return s->height >= 6 && none({s->loops, s->deep_bottom_bays, s->shallow_bottom_bays, s->left_bays}) &&
           secondWingRow(s) == 0 && waist(s) == 0 && s->upper_vbar == 0 && s->bottom_hbar &&
           s->bottom_hbar_width >= q.w_1_2() && oneOf(s->left_stroke, leftCodes) &&
           oneOf(s->right_stroke, {-2, -1, 0});
}

// The left edge bulging out at the middle arm is no E.
bool middleDent(const FRE_CHAR_STATE* s, int m)
{
    const Ladder q(s);
    const int up = m - q.h_1_8(), down = m + q.h_1_8();
    return up > 0 && down < q.h_last() && lm(s, m) < lm(s, up) && lm(s, m) < lm(s, down);
}

// With the last two right steps far apart, a lower left corner that flares
// out while the top runs in is refused unless one of the shape's easings
// holds.
bool lowerCornerHolds(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const int n = stepCount(s->right_jumps);
    if (n < 2 || std::abs(rs(s, n - 1) - rs(s, n - 2)) < q.h_5_24())
        return true;
    const int b = band.last();
    const int d = FRE_diff_sum(s, b + 1, b + q.h_1_6(), 1);
    int16_t w = 0, row = 0;
    FRE_h_min_w(s, &w, &row, b + 1, q.h_last(), 0);
    return s->diff_sum_bottom_left < q.w_1_12() || s->diff_sum_bottom_right > -q.w_1_12() || d > -q.w_1_12() ||
           row < b + q.h_1_12() || row > q.h_5_6();
}

int capitalApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    if (!(s->black_parts->count == 2 && band.n() == 1 && eFrame(s, {1, 2, 5}) && band.last() < q.h_5_12() &&
          caronNotch(s, count(s->deep_top_bays))))
        return 0;
    const EMiddleArm arm = eMiddleArm(s, eCaronArmScan(s, rs(s, 0), band.last() + 1, s->bottom_hbar_first));
    if (!eArmHolds(s, arm))
        return 0;
    if (!eArms(s, 0, arm.row, band.last(), -1, s->bottom_hbar_first).both())
        return 0;
    if (!caronAlone(s, kE) || middleDent(s, arm.row) || !lowerCornerHolds(s, band))
        return 0;
    return accept(s, kECaron, 32);
}

// The caron joined to the E's top: its notch above the first right step,
// which is the caron's; the E's arms are the later steps.
int capitalJoined(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& notch = reg(s->shallow_top_bays, 0);
    if (!(onePartClean(s) && eFrame(s, {1, 2}) && count(s->deep_top_bays) == 0 && stepCount(s->right_jumps) >= 3 &&
          count(s->shallow_top_bays) >= 1 && height(notch) <= q.h_1_6() && notch.last_row <= rs(s, 0)))
        return 0;
    const EMiddleArm arm = eMiddleArm(s, eCaronArmScan(s, rs(s, 1), 1, s->bottom_hbar_first));
    if (!eArmHolds(s, arm) || !eArms(s, 1, arm.row, -1, -1, s->bottom_hbar_first).both())
        return 0;
    if (!caronV(s, notch.last_row + 1))
        return 0;
    return accept(s, kECaron, 32);
}

// The e's top under the band: the left edge runs out and the right edge in
// going down, and the lower sides close back in.
bool eTop(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const int from = band.last() + 1, to = band.last() + q.h_1_6();
    const int d1 = FRE_diff_sum(s, from, to, 1), d0 = FRE_diff_sum(s, from, to, 0);
    return s->diff_sum_bottom_left >= 0 && s->diff_sum_bottom_right <= 0 &&
           !(s->diff_sum_bottom_left == 0 && s->diff_sum_bottom_right == 0) && d1 <= -q.w_1_8() && d0 >= 1;
}

// Right step i (when there is one) lies strictly between rows lo and hi and
// is at least w_1_3 wide: the e's bottom stroke.
bool bottomStroke(const FRE_CHAR_STATE* s, int i, int lo, int hi)
{
    if (i < 0 || i >= stepCount(s->right_jumps))
        return false;
    const int r = rs(s, i);
    return r > lo && r < hi && stepSize(s->right_jumps, i) >= Ladder(s).w_1_3();
}

bool smallFrame(const FRE_CHAR_STATE* s, const Bands& band)
{
    return none({s->shallow_bottom_bays, s->deep_bottom_bays, s->left_bays}) && band.last() <= Ladder(s).h_5_12() &&
           stepCount(s->right_jumps) >= 1 && secondWingRow(s) == 0 && waist(s) == 0;
}

int smallClosedEye(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION& eye = reg(s->loops, 0);
    if (!(smallFrame(s, band) && band.last() < eye.first_row && eye.last_row < q.h_3_4() &&
          eye.first_end - eye.first_start < eye.wide_len && eTop(s, band)))
        return 0;
    const int n = stepCount(s->right_jumps);
    if (!(bottomStroke(s, 0, eye.last_row, q.h_7_8()) || bottomStroke(s, 1, eye.last_row, q.h_7_8()) ||
          bottomStroke(s, n - 1, eye.last_row, q.h_7_8())))
        return 0;
    if (!caronNotch(s, count(s->deep_top_bays)) || !caronAlone(s, ke))
        return 0;
    return accept(s, keCaron, 32);
}

// The eye closed but for a gap of a pixel or two.
int smallOpenEye(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    if (!smallFrame(s, band))
        return 0;
    int nearlyClosed = 0;
    for (int r = band.last() + 1; r < rs(s, 0); ++r)
        nearlyClosed += runCount(s, r) == 3 && innerGap(s, r) < 3;
    if (!(nearlyClosed >= 2 && eTop(s, band)))
        return 0;
    if (!(bottomStroke(s, 0, q.h_7_12(), q.h_7_8()) || bottomStroke(s, 1, q.h_7_12(), q.h_7_8())))
        return 0;
    if (!caronNotch(s, count(s->deep_top_bays)) || !caronAlone(s, ke))
        return 0;
    return accept(s, keCaron, 32);
}

} // namespace

extern "C" {

int FRE_latin_capital_E_caron(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return capitalApart(s);
    case 7700:
        return capitalJoined(s);
    default:
        return 0;
    }
}

int FRE_latin_small_E_caron(FRE_CHAR_STATE* s)
{
    const Bands band{s->blank_bands};
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && band.n() == 1 && s->height >= 6))
        return 0;
    switch (count(s->loops)) {
    case 0:
        return smallOpenEye(s, band);
    case 1:
        return smallClosedEye(s, band);
    default:
        return 0;
    }
}

} // extern "C"
