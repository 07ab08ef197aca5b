// Verifiers of the capitals L, M and N.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

constexpr uint16_t kL = 76, kl = 108, ki = 105, kt = 116;
// the right slope change must stand out this many columns beyond a wing
constexpr int kWingMargin = 11;

} // namespace

extern "C" {

int FRE_latin_capital_L(FRE_CHAR_STATE* s)
{
    if (s->shape_key != 1600)
        return 0;
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const int16_t *lp = s->left_profile, *rp = s->right_profile, *rj = s->right_jumps;
    const int ls = s->left_stroke, rs = s->right_stroke;
    if (!onePartClean(s) || s->loops->count || s->deep_top_bays->count || s->deep_bottom_bays->count ||
        s->left_bays->count || lp[10] != 0)
        return 0;
    if (s->shallow_top_bays->count > 0 && height(s->shallow_top_bays->regions[0]) > hl[3])
        return 0;
    if (ls == 4 || ls == 5 || rs == -4 || rs == -5)
        return 0;
    if (!(s->bottom_hbar && s->bottom_hbar_width >= wl[19] && s->bottom_hbar_width - s->top_hbar_width > wl[5]))
        return 0;
    if ((s->wing_row2 && s->single_wing_row_a && s->single_wing_row_b) || s->has_waist)
        return 0;
    const int lastSize = lastChangeSize(rp);
    if (s->single_wing_row_a != 0 && lastSize - s->wing_lim_a < kWingMargin)
        return 0;
    if (s->single_wing_row_b != 0 && lastSize - s->wing_lim_b < kWingMargin)
        return 0;
    if (s->top_right_col >= wl[21])
        return 0;
    if (ls == 1 && s->foot_left > 0 && s->foot_left > wl[7])
        return 0;
    if (s->diff_sum_top_left < -wl[2] && s->diff_sum_bottom_left > wl[2])
        return 0;
    const bool tall = static_cast<double>(h) >= 2.5 * static_cast<double>(w);
    const FRE_REGION_LIST* rb = s->right_bays;
    if (rb->count == 0) {
        // the notch is a step of the right profile
        if (!(rp[10] == 1 && rp[11] >= 1 && rp[11] > hl[9]))
            return 0;
        if (w < h / 3)
            return 0;
        return tall ? accept(s, kL, 16, {kl, ki}) : accept(s, kL, 32);
    }
    if (rb->count != 1)
        return 0;
    // one bay open to the right
    const FRE_REGION& bay = rb->regions[0];
    if (!(bay.first_row >= hl[11] && bay.kind == 2 && s->foot_right == 0 && w >= h / 3))
        return 0;
    if (s->diff_sum_bottom_right <= -wl[10]) {
        if (h < 25)
            return 0;
        if (fre::RightmostBk(s, bay.first_row) - fre::RightmostBk(s, h - 2) >= wl[10])
            return 0;
    }
    const FRE_REGION_LIST* sb = s->shallow_bottom_bays;
    if (!(sb->count == 0 ||
          (sb->count == 1 && sb->regions[0].first_row > bay.last_row && height(sb->regions[0]) < height(bay))))
        return 0;
    if (rj[0] > 1 && rj[1] < 0 && hl[8] < std::abs(rj[1]) && std::abs(rj[1]) < hl[11] &&
        fre::RightmostBk(s, std::abs(rj[1]) - 1) - fre::RightmostBk(s, hl[1]) > wl[7])
        return 0;
    if (fre::RightmostBk(s, bay.first_row) - fre::LeftmostBk(s, bay.first_row) - (lp[9] - lp[8]) <= hl[2])
        return 0;
    if (rp[4] - bay.open_end > hl[3])
        return 0;
    if (!tall)
        return accept(s, kL, 32);
    if (ls != 2 && rs != -2)
        return accept(s, kL, 16, {kl});
    if (rp[0] >= rp[4] && FRE_cross_detect(s, 0, hl[11]) != 0)
        return accept(s, kL, 8, {kl, kt});
    return accept(s, kL, 16, {kl});
}

} // extern "C"
