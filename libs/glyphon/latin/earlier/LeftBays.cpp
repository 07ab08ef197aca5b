// Shapes cut in from the left without loop or deep top or bottom bay: one
// left bay and two right bays (5, 2, s, S, r, I, t, f, '+').
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t k5 = 53, k2 = 50, ks = 115, kS = 83, kr = 114, kI = 73, kt = 116, kf = 102, kPlus = 43;
constexpr int kDigitClass = 2;
// the star is looked for below these sides
constexpr int kStarHeight = 23, kStarWidth = 21;

// s for an x-height character, otherwise 5.
int sOr5(FRE_CHAR_STATE* s) { return exitCode(s, charType(s) == 2 ? ks : k5, 32); }

// The largest right margin of rows h/8 .. h/3 + h/12.
int upperRightMargin(FRE_CHAR_STATE* s, const fre::verify::Rungs& q)
{
    return fre::verify::trailingMargins(s, q.h8, q.h3 + q.h12).right;
}

// One left bay (step 2); -1 goes on to the broken d.
int oneLeftBay(Letter& k)
{
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &L1 = k.LB, &R1 = k.RB;
    const Side &PL = k.pl, &PR = k.pr;
    const int h = k.h, w = k.w;
    if (k.nRB() == 0 && L1.kind == 6) {
        if (std::abs(L1.first_row) >= q.h3 && std::abs(L1.last_row) <= q.h2 + q.h6 && PR.jumps() == 2 &&
            PR.jumpRow(0) < 0 && PR.jumpSize(0) > q.w2)
            return exitCode(s, k5, 32);
        if (L1.last_row <= q.h3 + q.h12 && PR.jumps() == 2 && PR.jumpRow(0) < 0 &&
            std::abs(PR.jumpRow(0)) > q.h2 + q.h12 && PR.jumpRow(1) > q.h2 + q.h6 && PL.jumps() == 1 &&
            PL.jumpRow(0) < 0 && L1.last_row <= std::abs(PL.jumpRow(0)) && std::abs(PL.jumpRow(0)) < q.h2 &&
            s->top_foot_left == 0 && s->top_foot_right == 0 && k.nST() == 0 && k.nSB() == 0 &&
            s->diff_sum_top_left < -q.w8 && s->diff_sum_top_right > q.w8 && s->bottom_hbar &&
            s->bottom_hbar_width > q.w2 + q.w3 && L1.open_end - L1.open_start > q.w3)
            return exitCode(s, k2, 32);
    } else if (k.nRB() == 0 && L1.kind == 8) {
        if (PR.jumps() != 2)
            return -1;
        if (PL.jumps() == 2 && PL.jumpRow(0) < 0 && std::abs(PL.jumpRow(0)) <= q.h2 && PR.jumpRow(0) < 0 &&
            0 < PR.jumpRow(1) && PR.jumpRow(1) < std::abs(PL.jumpRow(0)) && PR.jumpRow(1) < q.h3 &&
            std::abs(PR.jumpRow(0)) > 2 && (h - 1) - PL.jumpRow(1) >= 2 * std::abs(PR.jumpRow(0)))
            return exitCode(s, k5, 32);
        if (s->diff_sum_top_left < -q.w8 && s->diff_sum_bottom_right < -q.w8 && s->diff_sum_top_right >= q.w12) {
            if (k.type == 2)
                return exitCode(s, ks, 32);
            if (s->prev_char_class == kDigitClass)
                return exitCode(s, k5, 32);
            if (k.lines(-5, 1) && L1.last_row - L1.first_row > 2)
                return exitCode(s, k5, 32);
            return exitCode(s, kS, 32);
        }
        if (s->top_hbar && s->diff_sum_bottom_right <= -q.w8 && upperRightMargin(s, q) > q.w2)
            return sOr5(s);
        if (PL.jumps() == 2 && PR.jumps() == 2 && std::abs(PL.jumpRow(0)) >= std::abs(PR.jumpRow(1)) &&
            PL.jumpSize(1) > q.w2 && PR.jumpSize(0) > q.w2)
            return sOr5(s);
        return 0;
    } else if (k.nRB() == 0) {
        return -1;
    } else if (k.nRB() == 1 && L1.kind == 8 && R1.kind == 4) {
        if (s->diff_sum_top_left > -q.w12 || s->diff_sum_bottom_right > -q.w8 || s->diff_sum_top_right < q.w12)
            return 0;
        return exitWith(s, ks, kS, 16);
    }
    if (L1.kind == 6 && k.nRB() == 0 && k.sl.count() == 2 && PR.jumps() == 2 && s->top_foot_left == 0 &&
        s->top_foot_right == 0 && k.nST() == 0 && k.nSB() == 0 && L1.last_row > L1.first_row && L1.last_row < q.h2 &&
        k.sl.row(0) < 0 && k.sl.absRow(0) >= L1.last_row - 1 && 0 < k.sl.row(1) && k.sl.row(1) < q.h2 + q.h6 &&
        PR.jumpRow(0) < 0 && std::abs(PR.jumpRow(0)) > k.sl.row(1) && PR.jumpRow(1) >= q.h2 + q.h4 && s->top_hbar &&
        s->bottom_hbar && s->top_hbar_width > q.w2 + q.w6 && s->bottom_hbar_width > q.w2 + q.w3)
        return exitCode(s, k2, 32);
    (void)w;
    return -1;
}

} // namespace

extern "C" int FRE_6700(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const int h = k.h, w = k.w;
    if (h < kStarHeight && w < kStarWidth && std::abs(w - h) <= 3 && (k.nST() >= 1 || k.nSB() > 0) &&
        handOff(s, FRE_star))
        return 1;
    if (k.nLB() == 1) {
        const int r = oneLeftBay(k);
        if (r >= 0)
            return r;
    }
    if (handOff(s, FRE_broken_d))
        return 1;
    if (k.nLB() > 0 || k.nRB() > 0)
        return 0;
    if (k.nST() == 1)
        return exitCode(s, kr, 32);
    const int ftl = s->top_foot_left, ftr = s->top_foot_right, fbl = s->foot_left, fbr = s->foot_right;
    if (s->top_hbar && s->bottom_hbar && std::abs(s->top_hbar_width - s->bottom_hbar_width) <= 2 && ftl > 0 &&
        fbl > 0 && ftr > 0 && fbr > 0 && std::abs(fbl - fbr) <= 2 &&
        (std::abs(ftl - ftr) <= 2 || (s->left_stroke == 2 && std::abs(ftl - ftr) <= 3)))
        return exitCode(s, kI, 32);
    const int M = upperRightMargin(s, q);
    if (s->top_hbar && s->diff_sum_bottom_right <= -q.w8) {
        if (s->diff_sum_bottom_right < -q.w8 && s->diff_sum_top_left < -q.w8 && M > q.w2)
            return exitWith(s, ks, kS, 32);
        if (M >= q.w2) {
            if (s->wing_row2 > q.h4)
                return 0;
            return sOr5(s);
        }
    }
    const bool plus = s->upper_hbar && s->upper_vbar && std::abs(w - h) < q.h6;
    if (s->wing_row2 != 0) {
        if (FRE_right_up_corner(s, 0, q.h524, w - 1) == 1) {
            if (fbl == 0 && fbr > q.w3)
                return exitCode(s, kt, 32);
            return exitCode(s, k.type != 2 ? kf : kr, 32);
        }
        if (s->prone_8 == 0 && s->prone_2 == 0 && s->prone_6 == 0 && s->prone_4 == 0)
            return exitCode(s, plus ? kPlus : kt, 32);
        return exitCode(s, k.type <= 4 || s->prone_4 != 0 ? kt : kf, 32);
    }
    if (plus)
        return exitCode(s, kPlus, 32);
    if (k.type == 2 && s->bottom_hbar && fbl > 0 && fbr > 0)
        return exitCode(s, kr, 32);
    return handOff(s, FRE_left_arrow) ? 1 : 0;
}
