// Verifiers of the digits 6 to 9; the Latin and the Greek tables call them
// alike (none reads the language). Built so far: the 7.
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

constexpr uint16_t k7 = 55, kT = 84, kQuestion = 63, k1 = 49;
// rows up to which a 7 without a flag also offers the 1
constexpr int kShort7 = 24;

int lead(const FRE_CHAR_STATE* s, int r) { return fre::LeftmostBk(s, r); }

bool oneRegionAtMost(const FRE_REGION_LIST* l) { return l->count <= 1; }

// A bar over a stroke (key 1100).
int sevenBarOverStroke(FRE_CHAR_STATE* s)
{
    const int16_t* wl = s->width_ladder;
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
        s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0 || !oneRegionAtMost(s->shallow_top_bays) ||
        !oneRegionAtMost(s->shallow_bottom_bays) || s->top_hbar == 0 || s->top_hbar_width <= wl[17] ||
        s->bottom_hbar_width >= wl[7] || ls.n() != 1 || rs.n() != 0 || s->wing_row2 != 0 || s->middle_hbar != 0 ||
        s->upper_hbar != 0 || s->top_hbar_width - s->bottom_hbar_width <= wl[7] || s->top_foot_left < wl[7] ||
        s->top_foot_right != 0)
        return 0;
    return accept(s, k7, 8, {kT});
}

// A bar over a stroke with a bay open to the left (key 6100), or a flag.
int sevenWithLeftBay(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    const FRE_REGION& lb0 = s->left_bays->regions[0];
    // 1
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
        s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0 || !oneRegionAtMost(s->shallow_top_bays) ||
        !oneRegionAtMost(s->shallow_bottom_bays) || s->top_hbar == 0 || s->top_hbar_width <= wl[17] ||
        (s->wing_row2 != 0 && s->wing_row2 >= hl[4]) || s->bottom_hbar_width >= wl[13] ||
        s->right_bays->count != 0 || re.n() != 0)
        return 0;
    // 2
    if (s->middle_hbar != 0 &&
        (rs.n() != 0 || re.bot() > wl[11] || (le.bot() < le.top() && le.bot() - lead(s, lb0.last_row) <= 0)))
        return 0;
    // 3
    if (w < h - w)
        return 0;
    // 4
    if (s->left_bays->count == 1) {
        if (lb0.kind != 6 || lb0.last_row >= hl[11] || lb0.last_end - lb0.last_start < wl[7] ||
            re.bot() - re.q3() > 1 || (s->diff_sum_top_left <= -wl[5] && s->right_stroke == -5) ||
            ((rs.n() == 1 || rs.n() == 2) && rs.row(1) < 0 && std::abs(rs.row(1)) < hl[9]))
            return 0;
        if (re.bot() < wl[15]) {
            const int a = FRE_diff_sum(s, 0, lb0.last_row, 1);
            const int b = FRE_diff_sum(s, 0, lb0.last_row, 0);
            const int c = FRE_diff_sum(s, lb0.last_row, hl[15], 0);
            const LineCodes codes = lineCodes(s, 0, hl[15]);
            if (a < -wl[6] && b > wl[6] && c < -wl[6] && codes.right == -5)
                return 0;
        }
        return accept(s, k7, 8, {kQuestion});
    }
    // 5
    if (s->left_bays->count > 1)
        return 0;
    // 6
    const int a = std::abs(le.row(1));
    if (le.n() != 1 || le.row(1) >= 0 || a > hl[5] || le.size(1) < wl[11] ||
        (s->left_stroke != 1 && s->left_stroke != 2))
        return 0;
    if (s->right_stroke != -2 && s->right_stroke != -1 && (re.q1() <= re.mid() || re.q3() >= re.mid()))
        return 0;
    if (re.mid() > re.q1() && re.q3() > re.mid() && re.bot() > re.q3())
        return 0;
    if (s->diff_sum_top_left < 0 && a > hl[4] && std::abs(lead(s, 1) - le.size(1)) < hl[2] && s->foot_left == 0 &&
        s->foot_right == 0 && re.top() == re.mid())
        return 0;
    if (strokes(s, -1, 1) && ls.n() == 1 && rs.n() == 1 && rs.row(1) < 0 &&
        std::abs(std::abs(ls.row(1)) - std::abs(rs.row(1))) <= 1 && ls.size(1) - rs.size(1) <= 1)
        return 0;
    if (h <= kShort7 && lead(s, 1) >= le.mid())
        return accept(s, k7, 8, {kT, k1});
    return accept(s, k7, 8, {kT});
}

} // namespace

extern "C" {

int FRE_digit_7(FRE_CHAR_STATE* s)
{
    if (s->height <= 0 || s->width <= 0)
        return 0;
    switch (s->shape_key) {
    case 1100:
        return sevenBarOverStroke(s);
    case 6100:
        return sevenWithLeftBay(s);
    default:
        return 0;
    }
}

} // extern "C"
