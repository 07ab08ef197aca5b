// Symbol verifiers of the arithmetic and typographic signs: the plus sign,
// the number sign and the asterisk (the ampersand, the percent sign and the
// star are still stand-ins).
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

constexpr uint16_t kPlus = 43, kNumber = 35, kAsterisk = 42, kt = 116, kr = 114, kl = 108, kFullStop = 46,
                   kApostrophe = 39;

// One black part, no blank band, loop or bay open at the top or bottom.
bool noLoopOrVerticalBay(const FRE_CHAR_STATE* s)
{
    return s->black_parts->count == 1 && s->blank_bands[0] == 0 && s->loops->count == 0 &&
           s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 &&
           s->shallow_bottom_bays->count == 0;
}

// Both shallow lists hold two bays, one left and one right of the middle.
bool shallowPairs(const FRE_CHAR_STATE* s, int half)
{
    const auto split = [half](const FRE_REGION_LIST* l) {
        return l->count == 2 && l->regions[0].mid_right < half && half <= l->regions[1].mid_left;
    };
    return split(s->shallow_top_bays) && split(s->shallow_bottom_bays);
}

int lead(const FRE_CHAR_STATE* s, int r) { return fre::LeftmostBk(s, r); }
int rightmost(const FRE_CHAR_STATE* s, int r) { return fre::RightmostBk(s, r); }

// The cross's upper arms keep the edges straight: the left edge over the
// top and the bottom quarter, the right edge over the top quarter.
bool straightArms(const FRE_CHAR_STATE* s, int w8)
{
    const Profile le{s->left_profile}, re{s->right_profile};
    return std::abs(le.q1() - le.top()) <= w8 && std::abs(le.q3() - le.bot()) <= w8 &&
           std::abs(re.q1() - re.top()) <= w8;
}

} // namespace

extern "C" {

int FRE_plus_sign(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    if (!keyIn(s->shape_key, {1100, 1600, 1700, 2300, 2700, 6100, 6300, 6600, 6700, 7600, 7700}) ||
        !noLoopOrVerticalBay(s) || std::abs(w - h) > q.h3)
        return 0;
    const bool barInMiddle = q.h3 < s->wing_row2 && s->wing_row2 < q.h2 + q.h6;
    if (s->wing_row2 != 0 && le.n() == 0 && re.n() == 0 && s->left_bays->count == 0 && s->right_bays->count == 0) {
        if (s->top_foot_left != 0) {
            if (s->prone_8 != 0)
                return 0;
        } else if (s->top_foot_right == 0 && s->foot_left == 0 && s->foot_right == 0 &&
                   FRE_cross_detect(s, 0, q.h2) == 1 && barInMiddle && straightArms(s, q.w8)) {
            return accept(s, kPlus, 8, {kt});
        }
    }
    // a foot where the same corner juts out is an arm of another letter
    if ((s->top_foot_left != 0 && s->prone_8 != 0) || (s->top_foot_right != 0 && s->prone_2 != 0) ||
        (s->foot_left != 0 && s->prone_6 != 0) || (s->foot_right != 0 && s->prone_4 != 0))
        return 0;
    if (s->upper_hbar == 0 || s->upper_vbar == 0 || s->left_bays->count != 0 || s->right_bays->count != 0)
        return 0;
    if (s->single_wing_row_a != 0 && s->single_wing_row_b != 0 && barInMiddle && strokes(s, -1, 1))
        return accept(s, kPlus, 32);
    if (FRE_cross_detect(s, q.h4, q.h2 + q.h4) == 0 || !straightArms(s, q.w8) || strokes(s, -5, 4))
        return 0;
    // a small, square cross whose arm ends sit inside its middle may be a star
    const bool star = w <= 14 && h <= 14 && std::abs(h - w) <= 2 && lead(s, 0) - le.mid() > 2 &&
                      lead(s, h - 1) >= le.mid() && lead(s, 0) > le.bot() && re.mid() - rightmost(s, 0) > 2 &&
                      re.mid() >= rightmost(s, h - 1) && re.bot() > rightmost(s, 0);
    return star ? accept(s, kPlus, 8, {kr, kAsterisk}) : accept(s, kPlus, 8, {kr});
}

int FRE_number_sign(FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    if ((s->shape_key != 1115 && s->shape_key != 1515) || s->black_parts->count != 1 || s->blank_bands[0] != 0 ||
        s->loops->count != 1 || s->deep_top_bays->count != 1 || s->deep_bottom_bays->count != 1)
        return 0;
    const FRE_REGION &loop = s->loops->regions[0], &top = s->deep_top_bays->regions[0],
                     &bottom = s->deep_bottom_bays->regions[0];
    const int v = FRE_v_bar(s, q.h4, q.h2 + q.h4);
    int c1 = 0, c2 = 0;
    if (s->upper_hbar != 0) {
        // the bar searches leave the bar they found in the upper-bar rows
        c1 = FRE_center_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, top.last_row, loop.first_row);
        c2 = FRE_center_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, loop.last_row, bottom.first_row);
    }
    if (top.last_row >= q.h3 + q.h12 || bottom.first_row <= q.h2 + q.h12 || v > 2 || c1 == 0 || c2 == 0 ||
        bottom.mid_left - loop.gravity_col > 2 || bottom.mid_left - loop.mid_left > 2 ||
        (loop.first_row - top.last_row) - (bottom.first_row - loop.last_row) >= q.h12)
        return 0;
    return accept(s, kNumber, 32);
}

int FRE_asterisk(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width, key = s->shape_key;
    const Rungs q{s};
    if (keyIn(key, {1102, 2102, 2302, 2602, 6302, 6602})) {
        const FRE_REGION& bb = s->deep_bottom_bays->regions[0];
        if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
            s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 1 || h - w > q.h3 + q.h12 ||
            s->has_cap == 0 || bb.first_row <= q.h2 || bb.first_start <= q.w3 || bb.first_end >= q.w2 + q.w6 ||
            ((s->single_wing_row_a == 0 || s->single_wing_row_b == 0) && s->wing_row2 <= q.h4) ||
            s->top_left_col - s->bottom_left_col < q.w524)
            return 0;
        return s->bottom_right_col - s->top_right_col >= q.w524 ? accept(s, kAsterisk, 32) : 0;
    }
    if (!keyIn(key, {1100, 1300, 2300}))
        return 0;
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
        s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0)
        return 0;
    const Margins m = widestMargins(s, q.h3, q.h2 + q.h6);
    if (s->has_cap == 0)
        return 0;
    const long area = static_cast<long>(s->black_count);
    const bool fits = static_cast<long>(q.w2 + q.w4) * (q.h2 + q.h4) < area && area < static_cast<long>(w) * (q.h2 + q.h3);
    const bool armsOut = m.left >= q.w524 && m.right >= q.w524;
    if (s->has_boot != 0 && armsOut && fits) {
        if ((s->waist_row != 0 && s->waist_width != 0) || shallowPairs(s, q.w2))
            return accept(s, kAsterisk, 32);
        return accept(s, kAsterisk, 8, {kl});
    }
    const FRE_REGION& sb = s->shallow_bottom_bays->regions[0];
    if (s->shallow_bottom_bays->count == 1 && sb.first_start >= q.w3 && armsOut && sb.first_end <= q.w2 + q.w6 &&
        fits)
        return accept(s, kAsterisk, 32);
    if (s->shallow_bottom_bays->count >= 2 || !armsOut || !fits)
        return 0;
    const bool apostrophe = s->left_stroke == 4 && lineCodes(s, q.h3 + q.h12, h - 1).right == -5 &&
                            s->top_hbar == 0 && s->bottom_hbar != 0 && s->bottom_hbar_width >= w - 1;
    return accept(s, kAsterisk, 8, {apostrophe ? kApostrophe : kFullStop});
}

} // extern "C"
