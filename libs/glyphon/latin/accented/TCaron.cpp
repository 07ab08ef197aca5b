// T with caron, capital and small. The capital's caron stands over the
// bar: apart (the accent check over the bar's steps or the two bays under
// the bar), joined, or a separate part without a band (the V shape over the
// two bays). The small t's caron is a short stroke at the upper right of
// the stem: apart (the accent check), beside the stem in one part or in
// two, or joined to it, each over a one-run stem crossed by the bar.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kT = 84, kt = 116, kTCaron = 356, ktCaron = 357;

struct TView {
    FRE_CHAR_STATE* s;
    Ladder q;
    int DT, ST, LB, RB, nls, nrs;
    const FRE_REGION &LB0, &RB0;
    explicit TView(FRE_CHAR_STATE* st)
        : s(st), q(st), DT(count(st->deep_top_bays)), ST(count(st->shallow_top_bays)), LB(count(st->left_bays)),
          RB(count(st->right_bays)), nls(stepCount(st->left_jumps)), nrs(stepCount(st->right_jumps)),
          LB0(reg(st->left_bays, 0)), RB0(reg(st->right_bays, 0))
    {
    }
    int ls(int i) const { return std::abs(stepAt(s->left_jumps, i)); }
    int rs(int i) const { return std::abs(stepAt(s->right_jumps, i)); }
    int lsz(int i) const { return i >= 0 && i < nls ? stepSize(s->left_jumps, i) : 0; }
    int rsz(int i) const { return i >= 0 && i < nrs ? stepSize(s->right_jumps, i) : 0; }
    int PL(int i) const { return profileCol(s->left_profile, i); }
    int PR(int i) const { return profileCol(s->right_profile, i); }
    // Rows of one black run (the stem) from row a to the last.
    int hb(int a) const { return oneRunRows(s, a, q.h_last()); }
    // Some right step has its row in from..to-1.
    bool rightStepIn(int from, int to) const
    {
        for (int i = 0; i < nrs; ++i)
            if (rs(i) >= from && rs(i) < to)
                return true;
        return false;
    }
    // The two bays under the bar, left and right, level with each other.
    bool barBays() const
    {
        return LB0.kind == 6 && RB0.kind == 4 && std::abs(LB0.first_row - RB0.first_row) < q.h_1_8() &&
               std::abs(LB0.last_row - RB0.last_row) < q.h_1_8();
    }
};

// The stem's measures from row a: its end b is where the bay right of the
// stem starts (less `e`), or above a foot stepping right, or the last row;
// the stem must be a single run (mg) and the sides' white wide (sw).
struct Stem {
    bool found = false;
    int mg = 0, sw = 0;
};
Stem stem(const TView& v, int hbFrom, int a, int e, bool lastStepIsEnd)
{
    const Ladder& q = v.q;
    const int k = v.hb(hbFrom);
    int b = 0;
    if (v.RB >= 1 && v.RB0.kind == 2 && k > q.h_5_12())
        b = v.RB0.first_row - e;
    else if (k > q.h_11_24())
        b = v.nrs == 0 || v.rs(v.nrs - 1) < q.h_3_4() ? q.h_last() : v.rs(v.nrs - 1) - (lastStepIsEnd ? 0 : 1);
    else
        return {};
    Stem st;
    st.found = true;
    st.mg = FRE_max_gap_ctr(v.s, a, b);
    const int from = std::max(a, 0), to = std::min(b, v.s->height - 1);
    st.sw = FRE_side_w_sum(v.s->gap_table, from, to);
    return st;
}

// The small t's bar juts out left of the stem at its first row.
bool crossBar(const TView& v)
{
    const FRE_CHAR_STATE* s = v.s;
    const int r = s->upper_hbar_first, below = r + v.q.h_1_8();
    return r - 1 >= 1 && below < v.q.h_last() && lm(s, r - 1) <= v.q.w_1_2_p1() && lm(s, r - 1) > lm(s, r) &&
           lm(s, below) > lm(s, r);
}

// Some sign of the small t's bar: a wing, a crossing, or a right step in
// the bar's rows.
bool barEvidence(const TView& v, int crossFrom, int stepFrom, int stepTo, bool cross)
{
    FRE_CHAR_STATE* s = v.s;
    return secondWingRow(s) != 0 || s->single_wing_row_a != 0 ||
           (cross && FRE_cross_detect(s, crossFrom, v.q.h_3_4()) != 0) || v.rightStepIn(stepFrom, stepTo);
}

// ---- the capital ----

int capitalApart(FRE_CHAR_STATE* s)
{
    const TView v(s);
    const Ladder& q = v.q;
    const Bands band{s->blank_bands};
    if (!(s->black_parts->count == 2 && band.n() == 1 && s->height >= 6 &&
          none({s->loops, s->deep_bottom_bays, s->shallow_bottom_bays}) && v.ST <= 2 && v.LB <= 1 && v.RB <= 1 &&
          v.nls >= 1 && v.nls <= 2 && v.nrs >= 1 && waist(s) == 0 && band.last() < q.h_5_12() &&
          caronNotch(s, v.DT)))
        return 0;
    // The stem's left edge is even below the band but for the bar's step.
    int16_t M = 0, Mrow = 0, m = 0, qrow = 0;
    FRE_h_max_w(s, &M, &Mrow, band.last() + 1, q.h_2_3(), 0);
    FRE_h_min_w(s, &m, &qrow, band.last() + 1, q.h_2_3(), 0);
    if (std::abs(M - m - v.lsz(0)) > q.w_1_6())
        return 0;
    const int l0 = v.ls(0);
    if (v.hb(l0) >= q.h_7_12() && v.LB == 0 && v.RB == 0 && v.lsz(0) + v.rsz(0) >= q.w_7_24() && band.last() < l0 &&
        l0 < q.h_1_2() && std::abs(l0 - v.rs(0)) < q.h_1_6() && caronAlone(s, kT)) {
        // The left edge bulging out at the narrowest row below a narrow bar.
        const int up = qrow - q.h_1_8(), down = qrow + q.h_1_8(), b1 = band.last() + 1;
        if (up > 0 && down < q.h_last() && lm(s, up) < q.w_7_12() && band.last() < up && lm(s, qrow) < lm(s, up) &&
            lm(s, qrow) < lm(s, down) && lm(s, b1) + innerGap(s, b1) > q.w_5_12())
            return 0;
        // A wide bottom bar with a long step low at the right is a foot.
        const bool foot = s->bottom_hbar_width >= q.w_3_4() && v.nrs >= 1 && v.rs(v.nrs - 1) >= q.h_19_24() &&
                          v.rsz(v.nrs - 1) >= q.w_1_2();
        return foot ? 0 : accept(s, kTCaron, 32);
    }
    if (!(v.hb(l0) >= q.h_1_3_p1() && v.LB == 1 && v.RB == 1 && v.barBays() && band.last() < v.LB0.first_row &&
          band.last() < v.RB0.first_row && v.LB0.last_row <= l0 && v.RB0.last_row <= v.rs(0) && l0 <= q.h_5_8()))
        return 0;
    return caronAlone(s, kT) ? accept(s, kTCaron, 32) : 0;
}

// The caron joined to the bar: its notch above both bays under the bar.
int capitalJoined(FRE_CHAR_STATE* s)
{
    const TView v(s);
    const Ladder& q = v.q;
    const FRE_REGION& notch = reg(s->shallow_top_bays, 0);
    if (!(onePartClean(s) && s->height >= 6 &&
          none({s->loops, s->deep_bottom_bays, s->shallow_bottom_bays, s->deep_top_bays}) && v.LB == 1 &&
          v.ST >= 1 && v.RB == 1 && v.nls >= 1 && v.nrs >= 1 && s->middle_hbar == 0 && waist(s) == 0))
        return 0;
    if (!(v.lsz(0) + v.rsz(0) >= q.w_5_8() && height(notch) <= q.h_1_6() && v.ls(0) >= notch.last_row))
        return 0;
    int iL = 0, iR = 0;
    while (iL < v.nls && v.ls(iL) < v.LB0.last_row)
        ++iL;
    while (iR < v.nrs && v.rs(iR) < v.RB0.last_row)
        ++iR;
    iL = iL < v.nls ? iL : 0;
    iR = iR < v.nrs ? iR : 0;
    if (!(v.barBays() && v.LB0.first_row > notch.last_row && v.RB0.first_row > notch.last_row &&
          v.ls(iL) >= v.LB0.last_row && v.rs(iR) >= v.RB0.last_row && v.ls(iL) < q.h_5_8() &&
          v.hb(v.ls(iL)) >= q.h_1_3_p1()))
        return 0;
    return caronV(s, notch.last_row + 1) ? accept(s, kTCaron, 32) : 0;
}

// The caron a separate part without a band: the first step pair is the
// caron's, the second the bar's.
int capitalBeside(FRE_CHAR_STATE* s)
{
    const TView v(s);
    const Ladder& q = v.q;
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 0 && s->height >= 6 &&
          none({s->loops, s->deep_bottom_bays, s->shallow_bottom_bays}) && v.ST <= 2 && v.RB == 1 && v.LB == 1 &&
          v.nrs >= 2 && v.nls >= 2 && waist(s) == 0 && s->middle_hbar == 0))
        return 0;
    if (!(v.lsz(0) + v.rsz(0) >= q.w_5_8() && v.lsz(1) + v.rsz(1) >= q.w_5_8()))
        return 0;
    const FRE_REGION &ST0 = reg(s->shallow_top_bays, 0), &DT0 = reg(s->deep_top_bays, 0);
    if (v.DT == 0) {
        if (!(v.ST >= 1 && height(ST0) <= q.h_1_6() && v.ls(0) >= ST0.last_row))
            return 0;
    } else if (!(v.DT == 1 && v.ST == 0 && height(DT0) <= q.h_1_6() && v.rs(0) >= DT0.last_row)) {
        return 0;
    }
    if (!(v.barBays() && v.ls(0) < v.LB0.first_row && v.rs(0) < v.RB0.first_row && v.ls(1) >= v.LB0.last_row &&
          v.rs(1) >= v.RB0.last_row && v.ls(1) < q.h_1_2() && v.hb(v.ls(1)) >= q.h_1_2()))
        return 0;
    return caronV(s, v.ls(0), v.rs(0), v.ls(0)) ? accept(s, kTCaron, 32) : 0;
}

// ---- the small t ----

int smallApart(FRE_CHAR_STATE* s)
{
    const TView v(s);
    const Ladder& q = v.q;
    const Bands band{s->blank_bands};
    if (!(s->black_parts->count == 2 && band.n() == 1 && s->height >= 6 &&
          none({s->loops, s->shallow_bottom_bays, s->deep_bottom_bays}) && band.last() < q.h_1_2() && v.LB == 0 &&
          v.RB <= 1 && waist(s) == 0 && s->upper_hbar && s->upper_hbar_width >= q.w_1_2_p1() &&
          oneOf(s->left_stroke, {1, 2, 3, 4}) && oneOf(s->right_stroke, {-2, -1, 0}) && caronNotch(s, v.DT)))
        return 0;
    if (!barEvidence(v, band.last() + 1, band.last() + q.h_1_12(), q.h_2_3(), true))
        return 0;
    const Stem st = stem(v, band.last() + 1, s->upper_hbar_last + 1, q.h_1_12(), false);
    if (!(st.found && st.sw >= q.w_7_12() && st.mg == 2 && crossBar(v) && caronAlone(s, kt)))
        return 0;
    if (s->bottom_hbar_width >= q.w_3_4() && v.nrs >= 1 && v.rs(v.nrs - 1) >= q.h_19_24() &&
        v.rsz(v.nrs - 1) >= q.w_1_2())
        return 0;
    // A shallow bay just under the band, narrowing to the left at its
    // bottom, is the top of some other letter.
    if (v.ST >= 1) {
        const FRE_REGION& Z = lastReg(s->shallow_top_bays);
        if (band.last() < Z.first_row && Z.last_row <= band.last() + q.h_1_8() && height(Z) > q.h_1_12() &&
            Z.first_end <= q.w_17_24() && Z.last_end < Z.first_end)
            return 0;
    }
    return accept(s, ktCaron, 32);
}

// The caron beside the stem in one part: the row under the mark from its
// top bay or the top rows of two runs.
int smallBesideJoined(FRE_CHAR_STATE* s)
{
    const TView v(s);
    const Ladder& q = v.q;
    if (!(onePartClean(s) && s->height >= 6 &&
          none({s->loops, s->deep_bottom_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays}) &&
          waist(s) == 0 && s->upper_hbar && s->upper_hbar_width >= q.w_7_12() && oneOf(s->left_stroke, {1, 2}) &&
          oneOf(s->right_stroke, {-2, -1})))
        return 0;
    const FRE_REGION &DT0 = reg(s->deep_top_bays, 0), &ST0 = reg(s->shallow_top_bays, 0);
    int t0 = 0;
    if (v.DT == 1) {
        if (!(v.ST == 0 && height(DT0) <= q.h_1_6() && DT0.last_row < q.h_1_4()))
            return 0;
        t0 = DT0.last_row + 1;
    } else if (v.DT == 0 && v.ST >= 1) {
        if (!(height(ST0) <= q.h_1_6() && ST0.last_row < q.h_1_4()))
            return 0;
        t0 = v.ST == 1 ? ST0.last_row + 1 : q.h_1_6();
    } else if (v.DT == 0) {
        int twoRuns = 0;
        for (int r = 0; r < q.h_1_6(); ++r)
            twoRuns += runCount(s, r) == 3;
        if (twoRuns < 2)
            return 0;
        t0 = q.h_1_6();
    } else {
        return 0;
    }
    if (!barEvidence(v, t0, t0 + q.h_1_12(), q.h_2_3(), true))
        return 0;
    const Stem st = stem(v, t0, s->upper_hbar_last + 1, q.h_1_12(), false);
    if (!(st.found && st.sw >= q.w_7_12() && st.mg == 2 && crossBar(v)))
        return 0;
    return caronV(s, t0, t0, v.ls(0)) ? accept(s, ktCaron, 32) : 0;
}

// The caron a separate part right of the middle, at the top.
int smallBesideApart(FRE_CHAR_STATE* s)
{
    const TView v(s);
    const Ladder& q = v.q;
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 0 && s->height >= 6 &&
          none({s->loops, s->deep_bottom_bays, s->deep_top_bays, s->shallow_top_bays})))
        return 0;
    const FRE_BLACK_PART &p0 = part(s, 0), &p1 = part(s, 1);
    const bool oneIsMark = p1.bottom_row <= p0.bottom_row;
    const FRE_BLACK_PART &A = oneIsMark ? p1 : p0, &O = oneIsMark ? p0 : p1;
    if (!(A.bottom_row < q.h_1_2() && A.left_col >= q.w_1_2_p1() && A.bottom_row - A.top_row >= 3 &&
          A.top_row <= q.h_1_12()))
        return 0;
    if (!(v.LB == 0 && v.RB <= 1 && waist(s) == 0 && s->upper_hbar && s->upper_hbar_width >= q.w_1_2() &&
          oneOf(s->left_stroke, {0, 1, 2, 4}) && oneOf(s->right_stroke, {-2, -1, 0})))
        return 0;
    if (A.right_col <= O.right_col && O.right_col - A.right_col > q.w_1_12())
        return 0;
    if (!barEvidence(v, 0, A.bottom_row, q.h_7_12(), false))
        return 0;
    const int below = A.bottom_row + 1;
    const int sw = FRE_side_w_sum(s->gap_table, below, std::min(q.h_19_24(), s->height - 1));
    const Stem st = stem(v, below, below, 1, true);
    const int bar = s->upper_hbar_first;
    if (!(st.found && sw >= q.w_1_2() && st.mg == 2 && bar - q.h_1_12() >= 1 && lm(s, bar - 1) <= q.w_2_3()))
        return 0;
    return accept(s, ktCaron, 32);
}

// The caron joined at the upper right of the stem: the rows beside it
// two-run, the right edge far right at the top and pulled in below, with
// guards against other letters with a top bay.
int smallJoined(FRE_CHAR_STATE* s)
{
    const TView v(s);
    const Ladder& q = v.q;
    if (!(onePartClean(s) && s->height >= 6 && none({s->loops, s->shallow_bottom_bays, s->deep_bottom_bays}) &&
          v.LB <= 1 && v.RB <= 1 && waist(s) == 0 && s->upper_hbar && s->upper_hbar_width >= q.w_5_8() - 2))
        return 0;
    if (s->single_wing_row_a == 0 && !v.rightStepIn(q.h_5_24(), q.h_2_3()))
        return 0;
    const Stem st = stem(v, q.h_7_24(), s->upper_hbar_last + 1, q.h_1_12(), false);
    if (!st.found)
        return 0;
    int k = 0;
    for (int r = 0; r < q.h_5_12(); ++r)
        k += runCount(s, r) == 3;
    int16_t w = 0, row = 0x7FFF;
    FRE_h_min_w(s, &w, &row, q.h_1_12(), q.h_2_3(), 1);
    if (row >= q.h_5_12() || k < q.h_1_8() || s->top_right_col < q.w_5_6() || v.PR(0) < q.w_5_6() ||
        v.PR(2) >= v.PR(0) || v.PR(2) >= v.PR(1) || st.sw < q.w_7_12() || st.mg != 2)
        return 0;
    const int hb = v.hb(q.h_7_24());
    const FRE_REGION &DT0 = reg(s->deep_top_bays, 0), &ST0 = reg(s->shallow_top_bays, 0);
    const bool F = hb >= q.h_2_3() && v.DT == 1 && DT0.last_row <= q.h_1_4() && DT0.last_end <= q.w_1_2_p1() &&
                   DT0.first_end >= q.w_5_8();
    const bool G = hb >= q.h_5_8() && v.ST == 1 && v.DT == 0 && ST0.last_row <= q.h_1_8() &&
                   ST0.last_end <= q.w_1_2_p1() && ST0.first_end >= q.w_11_24() &&
                   ST0.first_end - ST0.last_end >= q.w_1_8() && ST0.last_start - ST0.first_start <= q.w_1_12();
    if ((F || G) && std::abs(v.PL(1) - v.PL(2)) <= 1 && std::abs(v.PL(1) - v.PL(3)) <= 1)
        return 0;
    if (hb >= q.h_5_8() && v.ST == 1 && v.DT == 0 && ST0.last_row <= q.h_1_8() && ST0.last_end <= q.w_5_8() &&
        ST0.first_end >= q.w_3_4() && ST0.first_start - ST0.last_start <= q.w_1_12() && v.PR(2) <= q.w_1_2() &&
        v.PR(3) <= q.w_11_24() && v.PR(4) <= q.w_1_3())
        return 0;
    if (s->top_left_col >= q.w_1_2_p1() && v.PL(0) - v.PL(1) >= q.w_1_4() && lm(s, 0) - lm(s, q.h_1_6()) >= q.w_7_24())
        return 0;
    return accept(s, ktCaron, 32);
}

} // namespace

extern "C" {

int FRE_latin_capital_T_caron(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return capitalApart(s);
    case 6600:
        return capitalJoined(s);
    case -1:
        return capitalBeside(s);
    default:
        return 0;
    }
}

int FRE_latin_small_T_caron(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return smallApart(s);
    case 1100:
        return smallBesideJoined(s);
    case -1:
        return smallBesideApart(s);
    case 1101:
    case 1600:
    case 1601:
    case 1701:
    case 6600:
    case 6601:
        return smallJoined(s);
    default:
        return 0;
    }
}

} // extern "C"
