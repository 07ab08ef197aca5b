// R and D with caron. The R's take a caron or a breve alike (the two look
// much the same at text sizes): the capital over a closed or open bowl, the
// small r by its arm's right margins against its stem's, or by the two bays
// of a caron over the r's own. The D's need a caron alone: the capital's
// bowl under a mark apart, and the small d's apostrophe-like caron, apart,
// beside the ascender or joined to it, read from the outline alone.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kR = 82, kr = 114, kRCaron = 344, krCaron = 345, kD = 68, kd = 100, kDCaron = 270, kdCaron = 271;

// A top bay is allowed only inside the mark, above the band.
bool topBayInMark(const FRE_REGION_LIST* l, const Bands& band)
{
    return count(l) == 0 || (count(l) == 1 && reg(l, 0).last_row < band.first());
}

bool closedBowl(const FRE_CHAR_STATE* s, const Bands& band)
{
    const FRE_REGION &L0 = reg(s->loops, 0), &RB0 = reg(s->right_bays, 0), &DB0 = reg(s->deep_bottom_bays, 0);
    const int RB = count(s->right_bays);
    return count(s->loops) == 1 && L0.first_row > band.last() && count(s->left_bays) == 0 &&
           (RB == 0 || (RB == 1 && RB0.kind == 2 && RB0.first_row > L0.last_row)) &&
           topBayInMark(s->deep_top_bays, band) && count(s->deep_bottom_bays) == 1 && DB0.first_row > L0.last_row &&
           topBayInMark(s->shallow_top_bays, band) && count(s->shallow_bottom_bays) == 0 && secondWingRow(s) == 0 &&
           waist(s) == 0;
}

// The bowl open at the bottom: the legs' outline below the bay's narrowest
// row spreads as an R's leg does.
bool openBowl(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION &DT0 = reg(s->deep_top_bays, 0), &DB0 = reg(s->deep_bottom_bays, 0);
    if (!(none({s->loops, s->left_bays, s->right_bays, s->shallow_bottom_bays}) &&
          topBayInMark(s->deep_top_bays, band) && count(s->deep_bottom_bays) == 1 &&
          std::abs(DT0.narrow_row - DT0.mid_row) < q.h_1_6() && topBayInMark(s->shallow_top_bays, band) &&
          secondWingRow(s) == 0 && waist(s) == 0))
        return false;
    int16_t t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    FRE_upper_line_detect(s, DB0.first_row, DB0.narrow_row, &t1, &t2);
    FRE_upper_line_detect(s, DB0.narrow_row, DB0.last_row, &t3, &t4);
    return ((t1 == 1 && t3 == 1) || oneOf(s->left_stroke, {1, 2})) && t2 == -2 && t4 == -3;
}

} // namespace

extern "C" int FRE_latin_capital_R_caron(FRE_CHAR_STATE* s)
{
    const Bands band{s->blank_bands};
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && band.n() == 1))
        return 0;
    Check c;
    if (!(closedBowl(s, band) && (c = accentCheck(s, kR)).fitted) && !(openBowl(s, band) && (c = accentCheck(s, kR)).fitted))
        return 0;
    if (!(c.mask & (kCaron | kBreve)))
        return 0;
    return accept(s, kRCaron, 32);
}

namespace {

bool caronOrBreve(const Check& c) { return (c.mask & (kCaron | kBreve)) != 0; }

// The margin extremes of the small r below the band: the left margin's
// from `fromLeft`, the right margin's from `fromRight`, to the last row.
struct Extremes {
    int16_t a0 = 0, a1 = 0, b0 = 0, b1 = 0, c0 = 0, c1 = 0, d0 = 0, d1 = 0;
    Extremes(const FRE_CHAR_STATE* s, int fromLeft, int fromRight)
    {
        FRE_h_min_w(s, &a0, &a1, fromLeft, s->height, 0);
        FRE_h_max_w(s, &b0, &b1, fromLeft, s->height, 0);
        FRE_h_min_w(s, &c0, &c1, fromRight, s->height, 1);
        FRE_h_max_w(s, &d0, &d1, fromRight, s->height, 1);
    }
};

// The two margin attempts: the arm leaves a right margin that narrows and
// widens much more than the stem's left margin does. Answers -1 when
// neither reaches the accent check.
int rMargins(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const int nl = stepCount(s->left_jumps), nr = stepCount(s->right_jumps);
    const bool plain = secondWingRow(s) == 0 && waist(s) == 0;
    const int s0 = band.last() + q.h_1_12(), s1 = band.last() + 1;
    if (nl == 0 && nr == 1 && s->foot_left == 0 && s->foot_right <= 1 && plain) {
        const Extremes e(s, s0, s1);
        if (e.c1 < e.d1 && e.d0 - e.c0 >= q.w_7_24() && e.d0 - e.c0 >= (e.b0 - e.a0) + q.w_1_8()) {
            const Check c = accentCheck(s, kr);
            if (c.fitted)
                return caronOrBreve(c) ? accept(s, krCaron, 32) : 0;
        }
    }
    if (nl <= 4 && nr >= 1 && nr <= 3 && plain) {
        Extremes e(s, s0, s1);
        // A widest right margin just under the band is the mark's shadow:
        // look for it again below the narrowest.
        if (e.d1 <= band.last() + q.h_unit() && e.d1 - e.c1 <= q.h_1_6())
            FRE_h_max_w(s, &e.d0, &e.d1, e.c1, s->height, 1);
        if (e.c1 < e.d1 && e.d0 - e.c0 >= q.w_1_3() && e.d0 - e.c0 >= (e.b0 - e.a0) + q.w_1_12() - 2) {
            const Check c = accentCheck(s, kr);
            if (c.fitted)
                return caronOrBreve(c) ? accept(s, krCaron, 32) : 0;
        }
    }
    return -1;
}

// The fallback: two top bays of one list, the first inside the caron and
// the second the r's own, short under the band, with side bays no lower.
int rTwoBays(FRE_CHAR_STATE* s, const Bands& band)
{
    const int DT = count(s->deep_top_bays), ST = count(s->shallow_top_bays);
    if (!(none({s->deep_bottom_bays, s->shallow_bottom_bays}) && ((DT == 2 && ST == 0) || (ST == 2 && DT == 0))))
        return 0;
    const bool deep = DT == 2;
    const FRE_REGION_LIST* X = deep ? s->deep_top_bays : s->shallow_top_bays;
    const int third = (s->height - band.last()) / 3;
    const FRE_REGION &X1 = reg(X, 1), &D1 = reg(s->deep_top_bays, 1), &S1 = reg(s->shallow_top_bays, 1);
    const FRE_REGION &LB0 = reg(s->left_bays, 0), &RB0 = reg(s->right_bays, 0);
    const int LB = count(s->left_bays), RB = count(s->right_bays);
    if (!(reg(X, 0).last_row < band.first() && X1.first_row >= band.last() &&
          X1.last_row - band.last() - (deep ? 1 : 0) <= third))
        return 0;
    const bool leftOk = LB == 0 || (LB == 1 && LB0.last_row - band.last() <= third &&
                                    !(D1.gravity_col < LB0.gravity_col && S1.gravity_col < LB0.gravity_col));
    const bool rightOk = RB == 0 || (RB == 1 && RB0.last_row - band.last() <= third &&
                                     !(D1.gravity_col > RB0.gravity_col && S1.gravity_col > RB0.gravity_col));
    if (!(leftOk && rightOk && turnCount(s->left_profile) == 0 && turnCount(s->right_profile) == 0 &&
          s->right_stroke == -2))
        return 0;
    const Check c = accentCheck(s, kr);
    return c.fitted && caronOrBreve(c) ? accept(s, krCaron, 32) : 0;
}

// The region the top-bay lists allow as the only one: the shallow bay with
// no deep one, or the single deep bay with no shallow one (null otherwise).
const FRE_REGION* topRegion(const FRE_CHAR_STATE* s)
{
    const int DT = count(s->deep_top_bays), ST = count(s->shallow_top_bays);
    if (DT == 0 && ST >= 1)
        return &reg(s->shallow_top_bays, 0);
    if (DT == 1 && ST == 0)
        return &reg(s->deep_top_bays, 0);
    return nullptr;
}

// No top bay, or the one allowed at most h_1_6 tall.
bool shortTop(const FRE_CHAR_STATE* s)
{
    if (count(s->deep_top_bays) == 0 && count(s->shallow_top_bays) == 0)
        return true;
    const FRE_REGION* t = topRegion(s);
    return t && height(*t) <= Ladder(s).h_1_6();
}

// The D's bowl under the band: the right edge runs out at the top and back
// in at the bottom, the left edge straight (or bending in only as the
// first form allows).
int capitalDForms(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const int u = band.last() + 1, v = band.last() + q.h_1_6() + 1;
    const int leftTop = FRE_diff_sum(s, u, v, 1), leftBottom = FRE_diff_sum(s, q.h_5_6(), q.h_last(), 1);
    const int rightTop = FRE_diff_sum(s, u, v, 0), rightBottom = FRE_diff_sum(s, q.h_5_6(), q.h_last(), 0);
    const LineCodes lc = lineCodes(s, u, q.h_last());
    if (rightTop >= q.w_1_8() && rightBottom <= -q.w_1_8()) {
        const bool edges = (oneOf(lc.left, {1, 2}) && lc.right != -4) ||
                           (lc.left == 0 && lc.right != -4 && leftBottom <= -q.w_1_8() &&
                            (leftTop >= q.w_1_12() || s->bottom_left_col == 0));
        if (edges && shortTop(s) && caronAlone(s, kD))
            return accept(s, kDCaron, 32);
    }
    const FRE_REGION& L0 = reg(s->loops, 0);
    if (L0.wide_len * 8 < s->height && rightTop >= q.w_1_12() && rightBottom <= -q.w_1_12() &&
        oneOf(lc.left, {1, 2}) && oneOf(lc.right, {-2, -1}) && shortTop(s) && caronAlone(s, kD))
        return accept(s, kDCaron, 32);
    return 0;
}

// ---- the small d ----

// The small d's common measures: the bowl's loop, counts and the profiles.
struct DView {
    FRE_CHAR_STATE* s;
    Ladder q;
    int L, DT, DB, ST, SB, LB, RB, nls;
    const FRE_REGION &L0, &L1;
    explicit DView(FRE_CHAR_STATE* st)
        : s(st), q(st), L(count(st->loops)), DT(count(st->deep_top_bays)), DB(count(st->deep_bottom_bays)),
          ST(count(st->shallow_top_bays)), SB(count(st->shallow_bottom_bays)), LB(count(st->left_bays)),
          RB(count(st->right_bays)), nls(stepCount(st->left_jumps)), L0(reg(st->loops, 0)), L1(reg(st->loops, 1))
    {
    }
    int rp(int i) const { return profileCol(s->right_profile, i); }
    int ls(int i) const { return std::abs(stepAt(s->left_jumps, i)); }
    // No wing or waist, and the stem standing right of the left third.
    bool stem() const { return secondWingRow(s) == 0 && waist(s) == 0 && profileCol(s->left_profile, 0) >= q.w_1_3(); }
    bool rightLine() const { return oneOf(s->right_stroke, {-2, -1}); }
    // The bowl's bottom: no bay under it, or one below the loop.
    bool bottomBays() const
    {
        const FRE_REGION &DB0 = reg(s->deep_bottom_bays, 0), &SB0 = reg(s->shallow_bottom_bays, 0);
        return (DB == 1 && SB == 0 && DB0.first_row >= q.h_17_24() && DB0.last_row > L0.last_row) ||
               (DB == 0 && SB == 0) || (DB == 0 && SB == 1 && SB0.first_row > q.h_5_6() && SB0.last_row > L0.last_row);
    }
    // The bowl's loop in the lower part of a letter as tall as the ascender.
    bool tallBowl(const FRE_REGION& l) const
    {
        return l.first_row >= q.h_1_4() && l.last_row >= q.h_19_24() && l.wide_len <= q.w_17_24();
    }

    // The apostrophe at the top right: the narrowest right margin high up,
    // the right edge at the top far right and pulled in below.
    bool tail() const
    {
        int16_t w = 0, row = 0x7FFF;
        FRE_h_min_w(s, &w, &row, q.h_1_12(), q.h_last(), 1);
        if (!(row <= q.h_7_24() && rp(0) >= q.w_11_12() && rp(1) <= q.w_7_8() && rp(2) <= q.w_7_8() &&
              rp(3) <= q.w_7_8() && rp(4) <= q.w_7_8() && rp(0) > rp(1)))
            return false;
        if ((rp(0) - rp(1)) - (rp(1) - rp(2)) >= q.w_1_12())
            return true;
        return rp(1) > rp(2) && rp(2) > rp(3) && rp(2) > rp(4);
    }

    // Keys 1110, 1610 and 6610: the apostrophe joined to the ascender's top.
    bool joinedTop() const
    {
        return L == 1 && DB == 0 && SB <= 1 && DT == 0 && ST <= 1 && tallBowl(L0) && RB <= 1 && LB <= 1 && nls <= 1 &&
               stem() && rightLine() && oneOf(s->left_stroke, {1, 2, 4}) && tail();
    }
    // Key 1131: the apostrophe leaves a narrow notch at the top right.
    bool notchTop() const
    {
        const FRE_REGION& T = reg(s->deep_top_bays, 0);
        return L == 1 && DB == 0 && SB == 0 && DT == 1 && ST == 0 && L0.first_row > q.h_1_3() &&
               L0.last_row >= q.h_5_6() && L0.wide_len >= q.w_1_4() && T.wide_len <= q.w_1_8() &&
               T.first_start > q.w_3_4() && T.last_row < q.h_1_4() && height(T) <= q.h_1_6() && RB == 0 && LB == 0 &&
               nls <= 1 && stem() && rightLine() && s->left_stroke == 2 && tail();
    }
    // Key 1600: the bowl open at the right, its strokes side by side on
    // more than h_5_12 rows.
    bool openBowl() const
    {
        if (!(L == 0 && DB == 0 && SB == 0 && DT == 0 && ST == 0 && RB == 1 && LB == 0 && nls == 1 && stem() &&
              s->right_stroke == -2 && s->left_stroke == 2))
            return false;
        int sideBySide = 0;
        for (int r = ls(0); r < q.h_5_6(); ++r)
            sideBySide += runCount(s, r) == 3 && innerGap(s, r) <= 2;
        return sideBySide > q.h_5_12() && tail();
    }
    // Key 1114: the apostrophe closes a small loop right of the bowl's.
    bool apostropheLoop() const
    {
        return L == 2 && DB == 0 && SB == 0 && DT == 0 && ST <= 1 && tallBowl(L1) && height(L1) > q.h_5_12() &&
               L0.first_row <= q.h_1_6() && L0.last_row < q.h_1_3() && L0.wide_len <= q.w_1_8() &&
               L0.first_start > q.w_2_3() && L1.first_end < L0.first_start && RB == 0 && LB == 0 && nls <= 1 &&
               stem() && rightLine() && s->left_stroke == 2;
    }
    // Key 6110: a short top bay beside the apostrophe, the top rows
    // narrowing from the right.
    bool shortBowl() const
    {
        if (!(L == 1 && L0.first_row > q.h_1_3() && L0.last_row > q.h_5_6() && L0.wide_len >= q.w_7_24() && RB == 0 &&
              LB <= 1 && nls <= 2 && stem() && bottomBays() && rightLine() && oneOf(s->left_stroke, {1, 2, 4})))
            return false;
        const FRE_REGION* t = topRegion(s);
        if (!(t && height(*t) <= q.h_1_6() && t->last_row < q.h_7_24()))
            return false;
        const int r = t->last_row + q.h_1_12();
        if (!(FRE_diff_sum(s, 0, r, 1) >= 0 && FRE_diff_sum(s, 0, r, 0) < 0))
            return false;
        if (rp(1) < rp(0) && rp(2) < rp(0))
            return true;
        int16_t w = 0, m = 0x7FFF;
        FRE_h_max_w(s, &w, &m, 0, q.h_1_2(), 1);
        return m < q.h_7_24() && r <= m;
    }
    // Key 0: the caron apart above the band.
    bool apart(const Bands& band) const
    {
        if (!(s->black_parts->count == 2 && band.n() == 1 && L == 1 && L0.first_row > band.last() &&
              band.last() < q.h_1_3() && q.h_1_3() < L0.first_row && L0.last_row > q.h_5_6() &&
              L0.wide_len >= q.w_1_4() && RB == 0 && LB <= 1 && nls <= 2 && waist(s) == 0 &&
              profileCol(s->left_profile, 0) >= q.w_1_3() && bottomBays() &&
              oneOf(lineCodes(s, band.last() + 1, q.h_last()).right, {-2, -1}) &&
              oneOf(s->left_stroke, {0, 1, 2, 4})))
            return false;
        const FRE_REGION* t = topRegion(s);
        return (DT == 0 && ST == 0) || (t && t->last_row < band.first());
    }
    // Key -1: the apostrophe U a separate part beside (first variant) or
    // above the bowl's top (second variant), V the letter.
    bool beside() const
    {
        if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 0 && L == 1))
            return false;
        const FRE_BLACK_PART &p0 = part(s, 0), &p1 = part(s, 1);
        const bool zeroFirst = p0.bottom_row <= p1.bottom_row;
        const FRE_BLACK_PART &U = zeroFirst ? p0 : p1, &V = zeroFirst ? p1 : p0;
        const bool first = tallBowl(L0) && U.bottom_row - L0.first_row < q.h_1_12() && RB <= 1 && LB <= 1 &&
                           nls <= 2 && stem() && U.bottom_row < q.h_1_2() && U.top_row < q.h_1_12() &&
                           U.right_col > V.right_col && U.left_col >= q.w_5_24() && U.bottom_row - U.top_row > 2 &&
                           bottomBays() &&
                           oneOf(lineCodes(s, U.bottom_row + 1, q.h_last()).right, {-2, -1}) &&
                           oneOf(s->left_stroke, {1, 2, 4});
        if (first)
            return true;
        const int step = ls(0);
        const FRE_REGION* t = topRegion(s);
        return DB == 0 && SB <= 1 && p0.bottom_row < L0.first_row && L0.first_row >= q.h_1_3() &&
               L0.last_row >= q.h_5_6() && L0.wide_len <= q.w_17_24() && RB == 0 && LB <= 1 && nls <= 2 &&
               secondWingRow(s) == 0 && waist(s) == 0 && stepSize(s->left_jumps, 0) >= q.w_1_3_p1() && nls >= 1 &&
               step < L0.first_row && step >= U.bottom_row && U.bottom_row - U.top_row > 2 &&
               U.right_col - U.left_col > 2 && U.bottom_row < q.h_5_12() && U.bottom_row < L0.first_row &&
               U.top_row < q.h_1_12() && V.right_col > U.right_col && U.left_col <= q.w_7_24() &&
               std::abs(V.top_row - U.top_row) <= q.h_1_12() && t && height(*t) <= q.h_1_6() &&
               t->last_row < U.bottom_row && t->first_end < U.right_col &&
               oneOf(lineCodes(s, V.top_row, q.h_last()).right, {-2, -1}) &&
               FRE_diff_sum(s, U.top_row, U.bottom_row, 1) > 0;
    }
};

} // namespace

extern "C" {

int FRE_latin_small_R_caron(FRE_CHAR_STATE* s)
{
    const Bands band{s->blank_bands};
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && band.n() == 1 && count(s->loops) == 0))
        return 0;
    const int LB = count(s->left_bays), RB = count(s->right_bays);
    const bool rightBay = RB == 0 || (RB == 1 && reg(s->right_bays, 0).kind == 4);
    if (LB == 0 && rightBay && count(s->deep_top_bays) <= 2 && count(s->deep_bottom_bays) == 0 &&
        count(s->shallow_top_bays) <= 2 && count(s->shallow_bottom_bays) == 0) {
        const int answer = rMargins(s, band);
        if (answer >= 0)
            return answer;
    }
    return rTwoBays(s, band);
}

int FRE_latin_capital_D_caron(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const FRE_REGION& L0 = reg(s->loops, 0);
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && band.n() == 1 && s->height > 5 &&
          count(s->loops) == 1 && none({s->deep_bottom_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays}) &&
          L0.first_row > band.last() && L0.last_row > q.h_3_4() && height(L0) >= q.h_5_12() &&
          secondWingRow(s) == 0 && waist(s) == 0 && s->bottom_hbar != 0 && band.last() <= q.h_1_3()))
        return 0;
    return capitalDForms(s, band);
}

int FRE_latin_small_D_caron(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (s->height <= 5)
        return 0;
    if (key != 0 && key != -1 && !onePartClean(s))
        return 0;
    const DView d(s);
    bool found = false;
    switch (key) {
    case 1110:
    case 1610:
    case 6610:
        found = d.joinedTop();
        break;
    case 1131:
        found = d.notchTop();
        break;
    case 1600:
        found = d.openBowl();
        break;
    case 1114:
        found = d.apostropheLoop();
        break;
    case 6110:
        found = d.shortBowl();
        break;
    case 0:
        found = d.apart(Bands{s->blank_bands}) && caronAlone(s, kd);
        break;
    case -1:
        found = d.beside();
        break;
    default:
        break;
    }
    return found ? accept(s, kdCaron, 32) : 0;
}

} // extern "C"
