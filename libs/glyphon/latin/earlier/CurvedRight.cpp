// Shapes without a loop whose bays open to the right: E or f by the bars
// (keys 1900, 2900), and t, f, r, l or e (key 2600) before the curved-shape
// discriminator.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kE = 69, kf = 102, kt = 116, kr = 114, kl = 108, ke = 101;

} // namespace

extern "C" {

int FRE_1900(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const bool top = s->top_hbar != 0, mid = s->middle_hbar != 0, bottom = s->bottom_hbar != 0;
    const int ts = s->top_hbar_width, ms = s->middle_hbar_width, bs = s->bottom_hbar_width;
    auto one = [&](uint16_t c) { return exitCode(s, c, 32); };
    if (k.nRB() == 4) {
        if (k.nST() > 0 || !top || !mid || !bottom)
            return 0;
        const int d = bs - ts;
        if (std::abs(d) > q.w8 && d > q.w524 && (ms >= ts || ms >= bs || ms <= q.w2))
            return 0;
        return one(kE);
    }
    const bool three = top && mid && bottom;
    if (three && ts >= q.w2 + q.w3 && bs >= q.w2 + q.w3 &&
        (s->single_wing_row_a <= q.h4 || s->foot_left < q.w8))
        return one(kE);
    if (s->wing_row2 == 0) {
        if (!three)
            return 0;
        if (s->top_foot_right > 0 && s->foot_right > 0 && s->top_foot_left == 0 && s->foot_left == 0)
            return one(kE);
    }
    if (s->wing_row2 == 0 || three) {
        if (ts >= q.w2 + q.w6 && bs >= q.w2 + q.w6 && ts >= ms && bs >= ms)
            return one(kE);
        if (s->wing_row2 == 0)
            return 0;
    }
    if (s->prone_8 == 0 && s->top_foot_left == 0 && s->top_foot_right > 0 && s->foot_left > 0 && s->foot_right > 0)
        return one(kf);
    if (s->prone_2 != 0 && bottom)
        return one(kf);
    return 0;
}

int FRE_2600(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION& R1 = k.RB;
    const int h = k.h, w = k.w;
    auto one = [&](uint16_t c) { return exitCode(s, c, 32); };
    if (handOff(s, FRE_old_EURO_SIGN))
        return 1;
    if (s->wing_row2 != 0) {
        if (FRE_right_up_corner(s, 0, q.h524, w - 1) == 0) {
            if (k.type > 4 && s->prone_4 == 0 && s->top_right_col >= q.w2)
                return one(kf);
            if (w - h < -2 || w - h > 2)
                return one(kt);
            if (handOff(s, FRE_plus))
                return 1;
            return one(kt);
        }
        if (s->wing_row2 > q.h6 && k.nRB() == 1 && R1.kind == 2 && R1.first_row > q.h2)
            return one(kt);
        return one(k.type == 2 ? kr : kf);
    }
    if (h - w > q.h2 - q.h6 && s->foot_left > 0 && s->foot_right > 0)
        return one(kl);
    if (handOffFirst(s, {FRE_broken_e, FRE_left_arrow}))
        return 1;
    if (s->prone_8 == 0 && s->prone_6 == 0) {
        if (FRE_cross_detect(s, 0, q.h2) == 1 && k.g.lm(h - 1) > k.g.lm(q.h2))
            return one(kt);
        int16_t M = -1, row = 0;
        FRE_h_max_w(s, &M, &row, 0, h, 1);
        const int r = q.h2 - 1;
        if (M != -1 && M > q.w2 && k.g.runs(r) == 2 && black_width(s->gap_table, r, r) > q.w2 + q.w4) {
            if (k.nRB() == 1 && R1.kind == 2 && R1.first_row > q.w2)
                return one(ke);
            if ((k.sr.count() == 2 || k.sr.count() == 3) && k.sr.size(1) > q.w2)
                return one(ke);
        }
        if (handOff(s, FRE_CG))
            return 1;
    }
    return handOff(s, FRE_broken_o) ? 1 : 0;
}

} // extern "C"
