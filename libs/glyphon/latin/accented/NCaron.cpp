// N with caron, capital and small. The capital's caron apart is closed by
// the accent check over the N's two bays of like size and place; a caron
// beside it without a band by the V shape over the wedge under the
// diagonal. The small n's arch open below, closed into a loop, or closed
// but for a pixel's gap: the first two closed by the accent check, the
// last by the V shape above the band.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

constexpr uint16_t kN = 78, kn = 110, kNCaron = 327, knCaron = 328;

int ls(const FRE_CHAR_STATE* s, int i) { return std::abs(stepAt(s->left_jumps, i)); }
int lastRowWidth(const FRE_REGION& r) { return r.last_end - r.last_start; }
int midWidth(const FRE_REGION& r) { return r.mid_right - r.mid_left; }
int firstRowWidth(const FRE_REGION& r) { return r.first_end - r.first_start; }

// The caron beside the N with no band between: the bay under the diagonal
// a wedge widening downwards, three strokes side by side along it.
int capitalBeside(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &D = reg(s->deep_bottom_bays, 0), &notch = reg(s->shallow_top_bays, 0);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 0 && s->height >= 6 &&
          none({s->loops, s->shallow_bottom_bays, s->deep_top_bays}) && count(s->shallow_top_bays) == 1 &&
          count(s->deep_bottom_bays) == 1))
        return 0;
    if (!(D.first_row > q.h_7_24() && D.last_row > q.h_5_6() && height(D) >= q.h_5_12()))
        return 0;
    if (!(lastRowWidth(D) >= q.w_1_3() && lastRowWidth(D) > midWidth(D) && midWidth(D) > firstRowWidth(D) &&
          firstRowWidth(D) <= q.w_1_12()))
        return 0;
    if (!(notch.last_row < q.h_5_24() && notch.last_row < D.first_row && none({s->left_bays, s->right_bays}) &&
          secondWingRow(s) == 0 && waist(s) == 0 && s->bottom_hbar == 0))
        return 0;
    if (!(stepCount(s->left_jumps) >= 1 && ls(s, 0) < D.first_row && oneOf(s->left_stroke, {1, 2}) &&
          oneOf(s->right_stroke, {-2, -1})))
        return 0;
    int threeStrokes = 0;
    for (int r = D.first_row; r < D.last_row; ++r)
        threeStrokes += runCount(s, r) == 4;
    if (threeStrokes < q.h_7_24() || !caronV(s, ls(s, 0)))
        return 0;
    return accept(s, kNCaron, 32);
}

// The caron apart: the N's bay under the diagonal and the one between the
// diagonal and the right stem agree in size and place.
int capitalApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const int DT = count(s->deep_top_bays);
    const FRE_REGION &D = reg(s->deep_bottom_bays, 0), &T = lastReg(s->deep_top_bays);
    if (!(s->black_parts->count == 2 && band.n() == 1 && s->height >= 6 &&
          none({s->loops, s->shallow_bottom_bays}) && count(s->deep_bottom_bays) == 1 && D.first_row > band.last() &&
          D.last_row > q.h_5_6() && height(D) >= q.h_5_24() && band.last() < q.h_5_12()))
        return 0;
    if (!((DT == 1 || DT == 2) && none({s->left_bays, s->right_bays}) && secondWingRow(s) == 0 && waist(s) == 0 &&
          caronNotch(s, DT - 1) && oneOf(s->left_stroke, {2, 5, 1}) && oneOf(s->right_stroke, {-2, -1})))
        return 0;
    if (!(band.last() < T.first_row && T.last_row < q.h_last() && std::abs(T.wide_len - D.wide_len) <= q.w_1_8() &&
          T.first_row < D.first_row && std::abs(height(T) - height(D)) <= q.h_5_24() && D.mid_right <= T.mid_right &&
          D.last_start < T.last_end && D.first_start < T.first_end && D.first_end < q.w_1_2()))
        return 0;
    return caronAlone(s, kN) ? accept(s, kNCaron, 32) : 0;
}

// The small n's top bays beside the caron's: which of them the caron made
// and where the arch's own lies. `inner` is the bay under the arch (or its
// loop); a second shallow bay may start up to `slack` columns right of the
// inner region's top.
bool smallTops(const FRE_CHAR_STATE* s, const Bands& band, const FRE_REGION& inner, int slack)
{
    const Ladder q(s);
    const int DT = count(s->deep_top_bays), ST = count(s->shallow_top_bays);
    const FRE_REGION &DT0 = reg(s->deep_top_bays, 0), &DT1 = reg(s->deep_top_bays, 1);
    const FRE_REGION &ST0 = reg(s->shallow_top_bays, 0), &ST1 = reg(s->shallow_top_bays, 1);
    if (DT == 0 && ST == 2)
        return ST0.last_row < band.first() && band.last() < ST1.first_row && height(ST0) <= q.h_1_6() &&
               height(ST1) <= q.h_1_6() && ST1.last_row <= inner.first_row + q.h_1_12() &&
               ST1.first_start <= inner.first_end + slack;
    if (DT == 0 && ST == 1)
        return ST0.last_row < band.first() && height(ST0) <= q.h_1_6();
    if (DT == 0 && ST == 0)
        return true;
    if (DT == 1 && ST == 0)
        return DT0.last_row < band.first() && height(DT0) <= q.h_1_6();
    if (DT == 1 && ST == 1 && DT0.last_row < band.first())
        return band.last() < ST0.first_row && height(DT0) <= q.h_1_6() && height(ST0) <= q.h_1_6() &&
               ST0.last_row <= inner.first_row + q.h_1_12() && ST0.first_start < inner.first_end;
    if (DT == 1 && ST == 1 && DT0.last_row > band.first())
        return ST0.last_row < band.first() && height(DT0) <= q.h_7_24() && height(ST0) <= q.h_1_6() &&
               DT0.last_row < inner.mid_row && DT0.first_start < inner.first_end;
    if (DT == 2 && ST == 0)
        return DT0.last_row < band.first() && band.last() < DT1.first_row && height(DT0) <= q.h_1_6() &&
               height(DT1) <= q.h_1_3() && DT1.last_row < inner.mid_row && DT1.first_start < inner.first_end;
    return false;
}

// Form A: the arch open below.
bool smallOpenArch(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION& D = reg(s->deep_bottom_bays, 0);
    return count(s->loops) == 0 && count(s->deep_bottom_bays) == 1 && count(s->shallow_bottom_bays) == 0 &&
           count(s->shallow_top_bays) <= 2 && band.last() < D.first_row && band.last() < q.h_11_24() &&
           height(D) > q.h_5_12() && D.first_row < q.h_7_12() && D.last_row > q.h_7_8() &&
           count(s->left_bays) <= 1 && count(s->right_bays) <= 1 && waist(s) == 0 && secondWingRow(s) == 0 &&
           s->upper_vbar == 0 && smallTops(s, band, D, q.w_1_12()) && caronAlone(s, kn);
}

// Form B: the arch closed into a loop, a foot at the right.
bool smallLoop(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    const FRE_REGION& L0 = reg(s->loops, 0);
    return count(s->loops) == 1 && none({s->deep_bottom_bays, s->shallow_bottom_bays, s->deep_top_bays}) &&
           count(s->shallow_top_bays) >= 1 && count(s->shallow_top_bays) <= 2 && band.last() < q.h_11_24() &&
           band.last() < L0.first_row && height(L0) > q.h_5_12() && L0.first_row < q.h_7_12() &&
           L0.last_row > q.h_5_6() && none({s->left_bays, s->right_bays}) && waist(s) == 0 &&
           secondWingRow(s) == 0 && s->foot_right > 1 && s->upper_vbar == 0 && smallTops(s, band, L0, 0) &&
           caronAlone(s, kn);
}

// Form C: the arch closed but for a gap of a pixel or two, the caron's V
// above the band.
bool smallNearlyClosed(FRE_CHAR_STATE* s, const Bands& band)
{
    const Ladder q(s);
    if (!(none({s->loops, s->shallow_bottom_bays, s->deep_bottom_bays, s->deep_top_bays, s->shallow_top_bays,
                s->left_bays, s->right_bays}) &&
          band.last() < q.h_11_24() && waist(s) == 0 && secondWingRow(s) == 0 && s->foot_left == 0 &&
          s->foot_right == 0 && s->upper_vbar == 0))
        return false;
    int nearlyClosed = 0;
    for (int r = band.last() + 1; r < q.h_last(); ++r)
        nearlyClosed += runCount(s, r) == 3 && innerGap(s, r) < 3;
    const int aboveBand = band.first() - 1;
    return nearlyClosed > q.h_5_12() && FRE_diff_sum(s, band.last() + 1, band.last() + q.h_1_6(), 0) >= 0 &&
           caronV(s, aboveBand, aboveBand, ls(s, 0));
}

} // namespace

extern "C" {

int FRE_latin_capital_N_caron(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case -1:
        return capitalBeside(s);
    case 0:
        return capitalApart(s);
    default:
        return 0;
    }
}

int FRE_latin_small_N_caron(FRE_CHAR_STATE* s)
{
    const Bands band{s->blank_bands};
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && band.n() == 1 && s->height >= 6))
        return 0;
    if (smallOpenArch(s, band) || smallLoop(s, band) || smallNearlyClosed(s, band))
        return accept(s, knCaron, 32);
    return 0;
}

} // extern "C"
