// Z with acute and with dot above, both cases in one verifier each: the
// small letter written and the capital offered. The z's body is read as a
// top bar stepping down-left to a bottom bar (the bar form) or as three
// left steps (the three-step form); the mark apart is closed by the accent
// check or by its own shape, the joined mark by the outline alone. A small
// mark that does not slant is a dot, so the acute's verifier then offers
// all four letters, dot above first.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kZ = 90, kZAcute = 377, kzAcute = 378, kZDot = 379, kzDot = 380;

// The z's measures under the verifiers' short names.
struct ZView {
    FRE_CHAR_STATE* s;
    Ladder q;
    Bands band;
    int LB, RB, nls, nrs, a, b;
    const FRE_REGION &LB0, &RB0;
    explicit ZView(FRE_CHAR_STATE* st)
        : s(st), q(st), band{st->blank_bands}, LB(count(st->left_bays)), RB(count(st->right_bays)),
          nls(stepCount(st->left_jumps)), nrs(stepCount(st->right_jumps)), a(ls(0)), b(rs(nrs - 1)),
          LB0(reg(st->left_bays, 0)), RB0(reg(st->right_bays, 0))
    {
    }
    int ls(int i) const { return std::abs(stepAt(s->left_jumps, i)); }
    int rs(int i) const { return std::abs(stepAt(s->right_jumps, i)); }
    int lsz(int i) const { return i >= 0 && i < nls ? stepSize(s->left_jumps, i) : 0; }
    int rsz(int i) const { return i >= 0 && i < nrs ? stepSize(s->right_jumps, i) : 0; }
    int n(int r) const { return runCount(s, r); }
    int g1(int r) const { return innerGap(s, r); }
    int PL(int i) const { return profileCol(s->left_profile, i); }
    int PR(int i) const { return profileCol(s->right_profile, i); }

    // A narrow side bay must still show a gap at its middle row.
    bool narrowBay(const FRE_REGION& x, bool left, int gap) const
    {
        const int v = left ? x.first_end - x.first_start : x.last_end - x.last_start;
        return v + 1 >= q.w_7_24() || (n(x.mid_row) == 3 && g1(x.mid_row) >= gap);
    }
    // The bay under the top bar open at its lower left above the bay over
    // the bottom bar open at its upper right.
    bool frame(bool oneLeftBay) const
    {
        return (oneLeftBay ? LB == 1 : LB >= 1) && LB0.kind == 6 && RB == 1 && RB0.kind == 2 &&
               RB0.first_row > LB0.last_row;
    }
    bool stepsUnderBand(int lastSize) const
    {
        return nrs >= 1 && band.last() < a && a < b && lsz(0) >= q.w_1_6() && rsz(nrs - 1) >= lastSize;
    }

    bool barGate() const
    {
        return s->left_stroke == 2 && oneOf(s->right_stroke, {-2, -1}) && waist(s) == 0 && s->upper_vbar == 0 &&
               s->bottom_hbar != 0 && s->bottom_hbar_width >= q.w_5_12() && nls >= 1 && nrs <= 2;
    }
    // The bar form without side bays: one step each side, far apart.
    bool barNoBay() const
    {
        return RB == 0 && nls == 1 && stepsUnderBand(q.w_1_6()) && a <= q.h_1_2() && b > q.h_2_3() &&
               PL(3) > PL(4) && PR(2) > PR(3) && PR(4) > PR(3);
    }
    // The bar form with a left bay: the full frame, or the left bay alone
    // with the right edge stepping out above the bottom bar.
    bool barLeftBay(bool oneLeftBay) const
    {
        const bool framed = frame(oneLeftBay) && LB0.first_row > band.last() && narrowBay(LB0, true, q.w_1_6()) &&
                            narrowBay(RB0, false, q.w_1_6());
        const bool open = LB == 1 && RB == 0 && LB0.kind == 6 && LB0.last_row < q.h_7_12() &&
                          LB0.first_row > band.last() && LB0.first_end - LB0.first_start + 1 >= q.w_1_8() &&
                          nrs >= 1 && b > q.h_2_3() && rsz(nrs - 1) >= q.w_1_6() && n(b + q.h_1_12()) == 3;
        return (framed || open) && stepsUnderBand(q.w_5_24());
    }
    bool threeStep() const
    {
        return nls == 3 && (nrs == 1 || nrs == 2) && oneOf(s->left_stroke, {2, 4}) &&
               oneOf(s->right_stroke, {-2, -1}) && waist(s) == 0 && s->bottom_hbar == 0 && s->upper_vbar == 0 &&
               LB <= 2 && LB0.kind == 6 && RB == 1 && RB0.kind == 2 && RB0.first_row > LB0.last_row &&
               LB0.first_row > band.last() && n(LB0.mid_row) == 4 && g1(LB0.mid_row) >= q.w_1_12() &&
               n(RB0.mid_row) == 3 && g1(RB0.mid_row) >= q.w_1_6() && stepsUnderBand(q.w_5_24());
    }
    bool apartGate(int maxST) const
    {
        return s->black_parts->count == 2 && band.n() == 1 && s->height >= 6 &&
               none({s->loops, s->deep_top_bays, s->deep_bottom_bays}) && count(s->shallow_top_bays) <= maxST &&
               count(s->shallow_bottom_bays) <= 1;
    }
    // The joined mark: the full frame over a wide bottom bar; the left
    // steps' count and the step sizes are the caller's.
    bool joined(int minBottomBar) const
    {
        return onePartClean(s) && s->height >= 6 &&
               none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays,
                     s->shallow_bottom_bays}) &&
               s->right_stroke == -2 && s->left_stroke == 2 && waist(s) == 0 && s->top_hbar == 0 &&
               s->bottom_hbar != 0 && s->upper_vbar == 0 && s->bottom_hbar_width >= minBottomBar && frame(true) &&
               narrowBay(LB0, true, q.w_5_24()) && narrowBay(RB0, false, q.w_5_24()) &&
               rightEnd(s, LB0.first_row) > RB0.last_start && LB0.first_end > lm(s, RB0.last_row) &&
               PL(0) > PL(1) && PL(3) > PL(4) && PR(1) > PR(0) && PR(1) > PR(2);
    }
};

int acuteApart(FRE_CHAR_STATE* s)
{
    const ZView z(s);
    if (!z.apartGate(1))
        return 0;
    if (z.barGate()) {
        if (!(z.LB == 0 ? z.barNoBay() : z.LB == 1 && z.barLeftBay(true) && z.nls == 1))
            return 0;
    } else if (!z.threeStep()) {
        return 0;
    }
    const Ladder& q = z.q;
    const int bf = z.band.first(), e = bf - 1, mid = e / 2;
    int s1 = FRE_diff_sum(s, 0, e, 1), s0 = FRE_diff_sum(s, 0, e, 0);
    if (s1 == 0)
        for (int r = 1; r <= e; ++r)
            s1 += lm(s, 0) - lm(s, r);
    if (s0 == 0)
        for (int r = 1; r <= e; ++r)
            s0 += z.g1(0) - z.g1(r);
    const Check c = accentCheck(s, kZ);
    if (!(c.fitted && c.ambiguous == 0 && (c.mask & kAcute)) && !(lm(s, 0) > lm(s, e) && z.g1(e) > z.g1(0)))
        return 0;
    if (s1 == 0 || s1 == 1 || s0 >= 0)
        return 0;
    const FRE_BLACK_PART& m = part(s, 0);
    const int w = m.right_col - m.left_col;
    if (m.bottom_row <= q.h_5_24() && w <= q.w_1_3()) {
        const int lean = lm(s, 0) - lm(s, e), rise = std::max(2, q.w_1_8());
        const bool dot =
            (std::abs(lean) <= q.w_1_12() && std::abs(z.g1(0) - z.g1(e)) <= q.w_1_12()) ||
            (m.bottom_row >= q.h_1_6() && w >= q.w_5_24() && std::abs(lean) <= q.w_1_12() &&
             std::abs(z.g1(0) - z.g1(mid)) <= 2 && z.g1(e) - z.g1(mid) > rise && z.g1(e) - z.g1(0) > rise) ||
            (lean <= q.w_1_12() && lm(s, mid) <= lm(s, 0) && lm(s, mid) <= lm(s, e));
        if (dot)
            return accept(s, kzDot, 24, {kZDot, kzAcute, kZAcute});
    }
    return accept(s, kzAcute, 16, {kZAcute});
}

int dotApart(FRE_CHAR_STATE* s)
{
    const ZView z(s);
    if (!z.apartGate(3))
        return 0;
    const bool bar = z.barGate() && (z.LB == 0 ? z.barNoBay() : z.barLeftBay(false));
    if (!((z.nls == 3 && z.threeStep()) || bar))
        return 0;
    const Check c = accentCheck(s, kZ);
    if (!(c.fitted && c.ambiguous == 0 && (c.mask & kDot))) {
        const Ladder& q = z.q;
        const FRE_BLACK_PART& m = part(s, 0);
        const int p = m.bottom_row, bf = z.band.first();
        if (!(bf >= 1 && FRE_max_gap_ctr(s, 0, bf - 1) == 2 && p <= q.h_5_24() && m.right_col - m.left_col <= q.w_1_3() &&
              std::abs(lm(s, 0) - lm(s, p)) <= q.w_1_12() &&
              std::abs((lm(s, 0) + z.g1(0)) - (lm(s, p) + z.g1(p))) <= q.w_1_8()))
            return 0;
    }
    return accept(s, kzDot, 16, {kZDot});
}

} // namespace

extern "C" {

int FRE_latin_Z_acute(FRE_CHAR_STATE* s)
{
    if (s->shape_key == 0)
        return acuteApart(s);
    if (s->shape_key != 6600)
        return 0;
    const ZView z(s);
    if (!(z.nls == 2 && z.nrs >= 2 && z.joined(z.q.w_5_8()) && z.rs(z.nrs - 1) > z.ls(1) && z.lsz(1) >= z.q.w_7_24() &&
          z.rsz(z.nrs - 1) >= z.q.w_1_3()))
        return 0;
    return accept(s, kzAcute, 16, {kZAcute});
}

int FRE_latin_Z_dot_above(FRE_CHAR_STATE* s)
{
    if (s->shape_key == 0)
        return dotApart(s);
    if (s->shape_key != 6600)
        return 0;
    const ZView z(s);
    if (!(z.nls >= 1 && z.nrs >= 1 && z.joined(z.q.w_2_3()) && z.rs(z.nrs - 1) > z.ls(0) &&
          z.lsz(0) >= z.q.w_1_3_p1() && z.rsz(z.nrs - 1) >= z.q.w_1_3_p1() && runCount(s, 0) == 2 &&
          lm(s, 0) > z.q.w_1_4()))
        return 0;
    return accept(s, kzDot, 16, {kZDot});
}

} // extern "C"
