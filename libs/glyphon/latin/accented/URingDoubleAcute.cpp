// U with ring above and U with double acute, both cases in one verifier
// each. Once the body and the mark pass, one case decision reads the lower
// right corner: the small u's stem foot (a low bay open below, or a second
// run in the bottom row short of the right edge) gives the small letter; a
// right edge that hooks out or a tail left of the bottom edge gives the
// small letter with the capital second; anything else the capital.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t ku = 117;
constexpr uint16_t kURing = 366, kuRing = 367, kUDbl = 368, kuDbl = 369, kUUml = 220, kuUml = 252;
constexpr int kNearlyClosedGap = 3; // an inner gap this narrow is two arms all but touching
constexpr int kThinArmGap = 2;      // the arms' gap under a double acute apart, at most
constexpr int kLeftTouch = 5;       // left line code of a stroke touching the left side
constexpr int kRightTouch = -4;     // right line code of a stroke touching the right side

struct Codes {
    uint16_t small, capital;
};
constexpr Codes kRing{kuRing, kURing}, kDbl{kuDbl, kUDbl};

int PL(const FRE_CHAR_STATE* s, int i) { return profileCol(s->left_profile, i); }
int PR(const FRE_CHAR_STATE* s, int i) { return profileCol(s->right_profile, i); }
int n(const FRE_CHAR_STATE* s, int r) { return runCount(s, r); }
int g1(const FRE_CHAR_STATE* s, int r) { return innerGap(s, r); }
// First column of the second and of the third black run.
int secondRun(const FRE_CHAR_STATE* s, int r) { return runStart(s, r, 1) + runLength(s, r, 1); }
int thirdRun(const FRE_CHAR_STATE* s, int r) { return runStart(s, r, 2) + runLength(s, r, 2); }
int dR(FRE_CHAR_STATE* s, int a, int b) { return FRE_diff_sum(s, a, b, 0); }
int partHeight(const FRE_BLACK_PART& p) { return p.bottom_row - p.top_row; }

// The right edge reaches further out at the bottom sample than at the
// lower quarter.
bool hook(const FRE_CHAR_STATE* s) { return PR(s, 4) > PR(s, 3); }

// ---- the case decision's pieces ----

enum class Case { small, capital, both };

Case decide(bool small, bool both) { return small ? Case::small : both ? Case::both : Case::capital; }

// The gap under the small u's bowl beside its stem foot: one bay of the
// list, open below, low at the right; right of region R when one is named.
bool foot(const FRE_CHAR_STATE* s, const FRE_REGION_LIST* bays, const FRE_REGION* R = nullptr, bool strict = false)
{
    const Ladder q(s);
    const FRE_REGION& f = reg(bays, 0);
    if (!(count(bays) == 1 && f.first_start >= q.w_1_2() && f.last_end >= q.w_2_3() && f.first_row > q.h_5_6()))
        return false;
    if (!R)
        return true;
    return strict ? f.first_start > R->last_end : f.first_start >= R->last_end;
}

// The bottom row holds the stem foot apart from the bowl, left of the
// bottom right corner.
bool bottomRow(const FRE_CHAR_STATE* s)
{
    const int b = Ladder(s).h_last();
    return !hook(s) && n(s, b) == 3 && secondRun(s, b) < s->bottom_right_col;
}

// The same against region R, the only region of its list.
bool bottomRow(const FRE_CHAR_STATE* s, const FRE_REGION_LIST* list, const FRE_REGION& R)
{
    const Ladder q(s);
    const int b = q.h_last();
    return count(list) == 1 && n(s, b) == 3 &&
           secondRun(s, b) < std::max<int>(R.first_end, R.mid_right) + q.w_1_12();
}

bool slope(const FRE_CHAR_STATE* s, int t) { return s->diff_sum_bottom_right > -t; }

// Some row from `from` down to the row above the last holds a second run
// starting left of the right edge's bottom sample.
bool tailFrom(const FRE_CHAR_STATE* s, int from)
{
    const int last = Ladder(s).h_last();
    for (int r = std::max(from, 0); r < last; ++r)
        if (n(s, r) == 3 && secondRun(s, r) < PR(s, 4))
            return true;
    return false;
}

// Rows going down from `from`: every row to `limit` is read, below it only
// rows of two black runs; `stop` is the first row below the limit that has
// not (-1 when the scan reaches `end`).
struct ArmScan {
    int counted = 0;
    int stop = -1;
};
template <class Counts> ArmScan armScan(const FRE_CHAR_STATE* s, int from, Counts counts, int limit, int end)
{
    ArmScan a;
    for (int r = std::max(from, 0); r <= end && r < s->height; ++r) {
        if (r > limit && n(s, r) != 3) {
            a.stop = r;
            break;
        }
        a.counted += counts(r) ? 1 : 0;
    }
    return a;
}

// The tail at the scan's stop row: a third run short of the right edge, or
// below a row of one run a tail further down.
bool stopTail(const FRE_CHAR_STATE* s, const ArmScan& a)
{
    if (a.stop < 0)
        return false;
    if (n(s, a.stop) == 4)
        return thirdRun(s, a.stop) < PR(s, 4);
    if (n(s, a.stop) == 2 && a.stop != 0)
        return tailFrom(s, a.stop + 1);
    return false;
}

int write(FRE_CHAR_STATE* s, Case c, Codes k)
{
    switch (c) {
    case Case::small:
        return accept(s, k.small, 32);
    case Case::capital:
        return accept(s, k.capital, 32);
    case Case::both:
        break;
    }
    return accept(s, k.small, 16, {k.capital});
}

bool noWaistOrWing(const FRE_CHAR_STATE* s) { return waist(s) == 0 && secondWingRow(s) == 0; }
bool plainSides(const FRE_CHAR_STATE* s) { return count(s->left_bays) <= 1 && count(s->right_bays) <= 1; }

// ---- U with ring above ----

bool ringCheck(FRE_CHAR_STATE* s)
{
    const Check c = accentCheck(s, ku);
    return c.fitted && c.ambiguous == 0 && (c.mask & kRingAbove);
}

// The ring a loop of its own at the upper middle, small against the letter.
bool ringLoop(const FRE_REGION& R, const Ladder& q, int maxWide)
{
    return R.last_row < q.h_5_12() && height(R) < q.h_1_3() && R.wide_len <= maxWide && R.first_start > q.w_5_24();
}

// The U's bay: open at the top from below the ring down to the bottom.
bool uBay(const FRE_REGION& T, const Ladder& q, int bandLast)
{
    return T.first_row > bandLast && T.first_row > q.h_1_6() && T.last_row >= q.h_19_24() && height(T) > q.h_1_3();
}

// The ring beside the U without a band between.
int ringBeside(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& R = reg(s->loops, 0);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 0 && s->height >= 6 && count(s->loops) == 1 &&
          count(s->shallow_top_bays) <= 1 && count(s->deep_bottom_bays) <= 1 && count(s->deep_top_bays) == 0))
        return 0;
    if (!(ringLoop(R, q, q.w_5_12()) && PL(s, 0) - PL(s, 1) >= q.w_1_8() && noWaistOrWing(s) && plainSides(s)))
        return 0;
    const ArmScan a = armScan(
        s, R.last_row + q.h_1_12(), [&](int r) { return n(s, r) == 3 && g1(s, r) >= q.w_1_3(); }, q.h_5_6(),
        q.h_last());
    if (a.counted <= q.h_5_12())
        return 0;
    return write(s, decide(foot(s, s->shallow_bottom_bays) || bottomRow(s), slope(s, 1) || hook(s) || stopTail(s, a)),
                 kRing);
}

// The U's arms all but touching (or the U as plain black parts): the mark
// a small part above the band over a part three times its height.
int ringArmsTouching(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const FRE_BLACK_PART &m = part(s, 0), &u = part(s, 1);
    if (!(count(s->deep_bottom_bays) <= 1 && count(s->deep_top_bays) == 0 && m.bottom_row < band.first() &&
          u.top_row > band.last() && partHeight(u) > 3 * partHeight(m) && m.left_col > 1 &&
          m.right_col <= q.w_11_12() && noWaistOrWing(s) && s->upper_vbar == 0 && plainSides(s) &&
          count(s->shallow_top_bays) <= 1))
        return 0;
    int closed = 0;
    for (int r = band.last() + 1; r < q.h_11_12(); ++r)
        closed += n(s, r) == 3 && g1(s, r) < kNearlyClosedGap;
    if (!(closed > q.h_5_12() && PL(s, 0) > PL(s, 2) && ringCheck(s)))
        return 0;
    return write(s, decide(foot(s, s->shallow_bottom_bays) || bottomRow(s), slope(s, q.w_1_6()) || hook(s)), kRing);
}

// The decision under a ring apart whose U is the deep top bay T.
int ringOverBay(FRE_CHAR_STATE* s, const FRE_REGION& T)
{
    return write(s,
                 decide(foot(s, s->shallow_bottom_bays, &T) || bottomRow(s, s->deep_top_bays, T),
                        slope(s, 1) || hook(s) || tailFrom(s, T.last_row + 1)),
                 kRing);
}

int ringApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    if (!(s->black_parts->count == 2 && band.n() == 1 && s->height >= 6))
        return 0;
    const int L = count(s->loops), DT = count(s->deep_top_bays);
    const FRE_REGION &R = reg(s->loops, 0), &T = reg(s->deep_top_bays, 0);
    if (L >= 2)
        return 0;
    if (L == 1) {
        const bool closedRing =
            count(s->shallow_top_bays) <= 1 && DT == 1 && count(s->deep_bottom_bays) <= 1 && uBay(T, q, band.last()) &&
            band.last() < q.h_11_24() && ringLoop(R, q, q.w_5_8()) && R.last_start > q.w_5_24() &&
            R.last_row < band.first() && noWaistOrWing(s) && s->upper_vbar == 0 && plainSides(s) &&
            PL(s, 0) > PL(s, 2) && ringCheck(s);
        return closedRing ? ringOverBay(s, T) : ringArmsTouching(s);
    }
    const auto sidesAtMostOne = [&] {
        return plainSides(s) && count(s->deep_bottom_bays) <= 1 && count(s->shallow_top_bays) <= 1 &&
               noWaistOrWing(s) && s->upper_vbar == 0;
    };
    if (DT == 1) {
        if (!(uBay(T, q, band.last()) && sidesAtMostOne() && PL(s, 2) < PL(s, 0) && ringCheck(s)))
            return 0;
        return ringOverBay(s, T);
    }
    if (DT == 2) {
        // An open ring T0 over the U's bay T1; no accent check.
        const FRE_REGION &T0 = T, &T1 = reg(s->deep_top_bays, 1);
        if (!(uBay(T1, q, band.last()) && T0.first_row < q.h_5_24() && T0.last_row < q.h_5_12() &&
              T0.wide_len < q.w_5_12() && height(T0) < q.h_1_3() && T0.last_row < band.first() && sidesAtMostOne() &&
              PL(s, 0) > PL(s, 2)))
            return 0;
        return write(s, decide(foot(s, s->shallow_bottom_bays, &T1), slope(s, q.w_1_12()) || hook(s)), kRing);
    }
    return DT == 0 ? ringArmsTouching(s) : 0;
}

// The ring joined to the U and the only loop.
int ringJoinedOpen(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& R = reg(s->loops, 0);
    if (!(onePartClean(s) && s->height >= 6 && count(s->loops) == 1 &&
          none({s->deep_top_bays, s->deep_bottom_bays}) && count(s->shallow_top_bays) <= 1 &&
          count(s->shallow_bottom_bays) <= 1 && ringLoop(R, q, q.w_5_12()) && R.last_start > q.w_5_24() &&
          PL(s, 0) - PL(s, 1) > q.w_1_8() && noWaistOrWing(s) && s->upper_vbar == 0 && plainSides(s)))
        return 0;
    int arms = 0;
    for (int r = R.last_row + q.h_1_12(); r < q.h_11_12(); ++r)
        arms += n(s, r) == 3 && g1(s, r) >= q.w_1_3();
    if (arms < q.h_1_2())
        return 0;
    return write(s, decide(foot(s, s->shallow_bottom_bays) || bottomRow(s), slope(s, 1) || hook(s)), kRing);
}

// The ring joined to the U and the U closed into a second loop below it.
int ringJoinedClosed(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &R = reg(s->loops, 0), &U = reg(s->loops, 1);
    if (!(onePartClean(s) && s->height >= 6 && count(s->loops) == 2 &&
          none({s->deep_top_bays, s->deep_bottom_bays}) && count(s->shallow_top_bays) <= 1 &&
          count(s->shallow_bottom_bays) <= 1 && R.last_row < q.h_5_12() && height(R) < q.h_1_3() &&
          R.wide_len < q.w_5_12() && R.first_start > q.w_5_24() && R.last_row < U.first_row &&
          U.last_row > q.h_1_2() && height(U) > q.h_1_2() && PL(s, 0) - PL(s, 1) > q.w_1_8() && waist(s) == 0 &&
          plainSides(s)))
        return 0;
    return write(s,
                 decide(foot(s, s->shallow_bottom_bays, &R), slope(s, 1) || hook(s) || tailFrom(s, U.last_row + 1)),
                 kRing);
}

// ---- U with double acute ----

// The frame of the joined and beside keys: the U's left edge slanting in
// at the top, plain sides, and the double acute's top narrower than the U
// with the right edge not moving out below it; the line codes of a plain
// U except beside.
bool dblFrame(FRE_CHAR_STATE* s, bool lineCodes)
{
    const Ladder q(s);
    if (!(PL(s, 0) - PL(s, 1) > q.w_1_8() && plainSides(s) && noWaistOrWing(s)))
        return false;
    const std::optional<int> rM = doubleAcuteTop(s);
    if (!(rM && dR(s, *rM + 1, *rM + q.h_1_6()) <= 0))
        return false;
    return !lineCodes || (s->left_stroke >= 1 && s->left_stroke <= 3 && s->right_stroke >= -3 && s->right_stroke <= -1);
}

// The arms below the double acute's top: rows of two runs.
ArmScan dblArms(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const std::optional<int> rM = doubleAcuteTop(s);
    return armScan(s, rM.value_or(0) + 1, [&](int r) { return n(s, r) == 3; }, q.h_19_24(), q.h_7_8());
}

int dblJoined(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int key = s->shape_key;
    if (!(onePartClean(s) && s->height >= 6 && count(s->deep_bottom_bays) == 0 && dblFrame(s, true)))
        return 0;
    if (key == 1109 || key == 2109) {
        // The strokes close the U into a loop.
        const FRE_REGION& U = reg(s->loops, 0);
        if (!(count(s->loops) == 1 && count(s->deep_top_bays) == 0 && U.first_row < q.h_1_6() &&
              U.last_row >= q.h_3_4()))
            return 0;
        return write(s,
                     decide(foot(s, s->shallow_bottom_bays, &U, true) || bottomRow(s, s->loops, U),
                            slope(s, 1) || hook(s) || tailFrom(s, U.last_row + 1)),
                     kDbl);
    }
    if (key == 1101 || key == 2101) {
        const FRE_REGION& T = reg(s->deep_top_bays, 0);
        if (!(count(s->deep_top_bays) == 1 && count(s->loops) == 0 && T.first_row <= q.h_1_12() &&
              T.last_row >= q.h_3_4()))
            return 0;
        return write(s,
                     decide(foot(s, s->shallow_bottom_bays, &T) || bottomRow(s, s->deep_top_bays, T),
                            slope(s, 1) || hook(s) || tailFrom(s, T.last_row + 1)),
                     kDbl);
    }
    // 1600, 2600: no bay or loop, the arms counted.
    if (!(count(s->deep_top_bays) == 0 && count(s->loops) == 0))
        return 0;
    const ArmScan a = dblArms(s);
    if (a.counted < q.h_2_3())
        return 0;
    return write(s, decide(foot(s, s->shallow_bottom_bays) || bottomRow(s), slope(s, 1) || hook(s) || stopTail(s, a)),
                 kDbl);
}

// The mark a part or two beside the U with no band between.
int dblBeside(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int P = s->black_parts->count;
    if (!((P == 2 || P == 3) && Bands{s->blank_bands}.n() == 0 && q.h_last() >= 6 &&
          count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) <= 1 && count(s->loops) == 0 &&
          dblFrame(s, false)))
        return 0;
    const ArmScan a = dblArms(s);
    if (a.counted < q.h_2_3())
        return 0;
    if (P == 2) {
        const FRE_BLACK_PART& A = part(s, 1).bottom_row < part(s, 0).bottom_row ? part(s, 1) : part(s, 0);
        if (!(A.bottom_row < q.h_5_12()))
            return 0;
    }
    return write(s,
                 decide(foot(s, s->shallow_bottom_bays) || foot(s, s->deep_bottom_bays) || bottomRow(s),
                        slope(s, 1) || hook(s) || stopTail(s, a)),
                 kDbl);
}

// The double acute apart over one band.
int dblApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const int P = s->black_parts->count, L = count(s->loops), DT = count(s->deep_top_bays);
    if (!((P == 2 || P == 3) && band.n() == 1 && q.h_last() >= 6))
        return 0;
    const FRE_REGION& T = reg(s->deep_top_bays, 0);
    bool mainForm = false, tail = false;
    if (DT == 0) {
        const ArmScan a = armScan(
            s, band.last() + 1, [&](int r) { return n(s, r) == 3 && g1(s, r) <= std::min(kThinArmGap, q.w_1_6()); },
            q.h_19_24(), q.h_7_8());
        tail = stopTail(s, a);
        mainForm = a.counted >= q.h_5_8() && L == 0;
    } else {
        tail = tailFrom(s, T.last_row + 1);
        mainForm = DT == 1 && count(s->deep_bottom_bays) <= 1 && T.first_row <= q.h_11_24() && T.last_row >= q.h_3_4() &&
               L == 0;
    }
    const int below = dR(s, band.last() + 1, band.last() + q.h_1_6() + 1);
    const auto smallFoot = [&] {
        return foot(s, s->shallow_bottom_bays, &T, true) || foot(s, s->deep_bottom_bays, &T, true);
    };
    if (mainForm) {
        if (!(plainSides(s) && noWaistOrWing(s) && band.last() <= q.h_5_12() && below <= q.w_1_8() &&
              (P == 3 || part(s, 0).bottom_row < q.h_5_12())))
            return 0;
        const Check c = accentCheck(s, ku);
        if (!(c.fitted && (c.mask & kDoubleAcute)))
            return 0;
        const Case k = decide(smallFoot() || (DT == 1 && bottomRow(s, s->deep_top_bays, T)), slope(s, 1) || hook(s) || tail);
        // An ambiguous detection that also fits two dots offers the u with
        // diaeresis in both cases after what the decision wrote.
        Candidates out;
        uint16_t flag = 0;
        if (k == Case::both) {
            out.put(kUDbl);
            flag = 16;
        }
        if (c.ambiguous == 1 && (c.mask & kDiaeresis)) {
            out.put(kuUml);
            out.put(kUUml);
            flag |= 8;
        } else if (((s->verifier_flags | flag) & 16) == 0) {
            flag |= 32;
        }
        return out.accept(s, k == Case::capital ? kUDbl : kuDbl, flag);
    }
    // The two strokes joined into a loop above the band.
    const FRE_REGION& M = reg(s->loops, 0);
    if (!(P == 2 && L == 1 && DT == 1 && count(s->deep_bottom_bays) <= 1 && T.first_row <= q.h_11_24() &&
          T.last_row >= q.h_3_4() && T.first_row > band.last() && M.last_row < band.first() &&
          band.last() <= q.h_5_12() && plainSides(s) && noWaistOrWing(s) && sideWhite(s, 0, band.first() - 1) >= q.w_1_2() && below <= 0))
        return 0;
    const Check c = accentCheck(s, ku);
    if (!(c.fitted && c.ambiguous == 0 && (c.mask & kDoubleAcute)))
        return 0;
    return write(s, decide(smallFoot() || bottomRow(s, s->deep_top_bays, T), slope(s, 1) || hook(s) || tail), kDbl);
}

} // namespace

extern "C" {

int FRE_latin_U_ring_above(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case -1:
        return ringBeside(s);
    case 0:
        return ringApart(s);
    case 1611:
    case 2611:
    case 4611:
    case 6111:
    case 6311:
    case 6611:
        return ringJoinedOpen(s);
    case 1114:
    case 1314:
    case 2114:
    case 2314:
    case 6314:
    case 6614:
        return ringJoinedClosed(s);
    default:
        return 0;
    }
}

int FRE_latin_U_double_acute(FRE_CHAR_STATE* s)
{
    if (!keyIn(s->shape_key, {-1, 0, 1101, 2101, 1109, 2109, 1600, 2600}))
        return 0;
    if (s->left_stroke == kLeftTouch || s->right_stroke == kRightTouch)
        return 0;
    switch (s->shape_key) {
    case -1:
        return dblBeside(s);
    case 0:
        return dblApart(s);
    default:
        return dblJoined(s);
    }
}

} // extern "C"
