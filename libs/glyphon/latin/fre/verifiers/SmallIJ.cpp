// Verifiers of the small letters i and j: the dot apart from the stem
// (key 0) or one stroke.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

constexpr uint16_t kj = 106, ki = 105, kJ = 74;

// Edge terms of a row: L the first black column, E one past the last.
struct Edges {
    const FRE_CHAR_STATE* s;
    int L(int r) const { return fre::LeftmostBk(s, r); }
    int E(int r) const { return fre::RightmostBk(s, r) + 1; }
    int X(int r) const { return E(r) - L(r); }
};

// Profile terms: edge columns 0..4 (top, quarter, middle, three-quarter,
// bottom), slope changes k = 1..count.
struct Profile {
    const int16_t* p;
    int top() const { return p[0]; }
    int q1() const { return p[1]; }
    int mid() const { return p[2]; }
    int q3() const { return p[3]; }
    int bot() const { return p[4]; }
    int n() const { return std::clamp<int>(p[10], 0, 8); }
    int row(int k) const { return p[10 + std::clamp(k, 1, 8)]; }
};

struct Jumps {
    const int16_t* j;
    int n() const { return std::clamp<int>(j[0], 0, 8); }
    int row(int k) const { return j[std::clamp(k, 1, 8)]; }
};

// The stem's rows: between the bays and slope changes that bend its left
// edge; lo' is the smaller end.
void stemRange(const FRE_CHAR_STATE* s, int& loP, int& hi)
{
    const int16_t* hl = s->height_ladder;
    const FRE_REGION_LIST* lb = s->left_bays;
    const Profile lp{s->left_profile};
    int lo = hl[5];
    hi = hl[15];
    if (lb->count > 0) {
        if (lb->regions[0].kind == 6 && lb->regions[0].last_row >= lo)
            lo = lb->regions[0].last_row + 1;
        const FRE_REGION& last = lb->regions[std::min<int>(lb->count, FRE_MAX_REGIONS) - 1];
        if (last.kind == 8 && last.first_row <= hi)
            hi = last.first_row - 1;
    }
    if (lp.n() > 0) {
        if (std::abs(lp.row(1)) >= lo)
            lo = std::abs(lp.row(1)) + 1;
        if (std::abs(lp.row(lp.n())) <= hi)
            hi = std::abs(lp.row(lp.n())) - 1;
    }
    loP = std::min(lo, hi);
}

} // namespace

extern "C" {

int FRE_latin_small_J(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    const bool stroke = key == 1100 || key == 1300 || key == 3100 || key == 3300 || key == 6100 || key == 6300 ||
                        key == 7100 || key == 7300;
    if (key != 0 && !stroke)
        return 0;
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LP = s->loops, *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays,
                          *DB = s->deep_bottom_bays, *ST = s->shallow_top_bays, *SB = s->shallow_bottom_bays;
    const FRE_REGION &left1 = LB->regions[0], &left2 = LB->regions[1], &right1 = RB->regions[0];
    const int parts = s->black_parts->count, bands = s->blank_bands[0];
    const int rs = s->right_stroke, ls = s->left_stroke;

    if (key == 0) {
        // the dot apart
        const int bandFirst = s->blank_bands[1], b = s->blank_bands[2];
        if (!((parts == 2 || parts == 3) && bands == 1 && b < hl[9] && LP->count == 0 && LB->count <= 2 &&
              RB->count <= 1 && DT->count == 0 && DB->count == 0 && SB->count == 0))
            return 0;
        if (parts == 3) {
            const FRE_BLACK_PART &p1 = s->black_parts->parts[0], &p2 = s->black_parts->parts[1],
                                 &p3 = s->black_parts->parts[2];
            if (rs == -2 && ls == 2 && p3.left_col == 0 && rj.n() == 0 && lj.n() == 1 && lj.row(1) > hl[17])
                return accept(s, kj, 32);
            if (RB->count > 0 || s->foot_right != 0)
                return 0;
            const bool apart =
                (p1.right_col < p2.left_col && p1.bottom_row < bandFirst && p1.left_col == 0) ||
                (p2.right_col < p1.left_col && p2.bottom_row < bandFirst && p2.left_col == 0);
            if (!apart || G.L(h - 1) >= lp.mid())
                return 0;
            const int m = hl[19], d = G.E(m) - G.E(h - 1);
            if (d < G.X(m) / 3 || d <= wl[6])
                return 0;
            return accept(s, kj, 32);
        }
        if (s->foot_right != 0 || rp.mid() < rp.q3() - 1 || rp.q3() < G.E(h - 1) || G.E(h - 2) > rp.q3() + 1 ||
            rp.q3() + 1 < rp.bot())
            return 0;
        if ((LB->count == 1 || LB->count == 2) && RB->count == 0) {
            bool toFive = false;
            if (!(rs == -2 || rs == -1) &&
                (std::abs(G.E(hl[9]) - rp.mid()) > wl[2] || std::abs(G.E(hl[13]) - rp.mid()) > wl[2]))
                toFive = true;
            if (!toFive && s->bottom_right_col >= rp.q3() && s->diff_sum_bottom_right > -wl[2])
                toFive = true;
            if (!toFive) {
                if (LB->count == 2) {
                    if (!(left1.kind == 6 && left2.kind == 8 && b < left1.last_row && left1.last_row < hl[11] &&
                          left2.first_row > hl[11] && left2.first_start <= wl[11]))
                        return 0;
                    return left2.gravity_col < lp.mid() ? accept(s, kj, 32) : 0;
                }
                if (left1.kind == 8) {
                    if (!(left1.first_row > hl[11] && left1.first_start <= wl[11]))
                        return 0;
                    return left1.gravity_col < lp.mid() ? accept(s, kj, 32) : 0;
                }
                if (left1.kind == 6) {
                    if (!(b < left1.last_row && left1.last_row < hl[11]))
                        return 0;
                    return s->bottom_left_col < wl[7] ? accept(s, kj, 32) : 0;
                }
                return 0;
            }
        }
        if (LB->count > 0)
            return 0;
        if (RB->count == 0) {
            if (s->bottom_left_col >= wl[7] || lp.q3() <= s->bottom_left_col ||
                (G.L(h - 2) >= G.L(hl[11]) && G.L(h - 1) >= G.L(hl[11])))
                return 0;
            const int longStem = (7 * h) / 10;
            if (lj.n() > 0) {
                const int r = lj.row(lj.n());
                if (r > 0 && r > hl[19])
                    return h - b < longStem ? accept(s, kj, 32) : accept(s, kj, 8, {ki});
            }
            const int m = hl[19];
            if (G.L(m) - G.L(h - 1) > 1 && G.L(m) - G.L(h - 1) >= G.X(m) / 2 && h - b > longStem)
                return accept(s, kj, 8, {ki});
            if (G.L(hl[18]) > 1 && lp.mid() > G.L(h - 2) && rp.mid() == rp.q3()) {
                const int d = G.E(m) - G.E(h - 1);
                if (d >= G.X(m) / 3 && d >= wl[6] && d > 1)
                    return accept(s, kj, 8, {ki});
            }
            if ((rp.bot() - lp.bot()) - (rp.mid() - lp.mid()) < 3)
                return 0;
            return accept(s, kj, 8, {ki});
        }
        if (RB->count == 1 && right1.kind == 2 && right1.last_row < hl[16] && rj.n() == 1 && b < rj.row(1) &&
            rj.row(1) < hl[11] && rj.row(1) >= 1)
            return s->bottom_right_col < right1.gravity_col ? accept(s, kj, 32) : 0;
        return 0;
    }

    // one stroke
    if (!(parts == 1 && bands == 0 && LP->count == 0 && LB->count <= 2 && RB->count == 0 && DT->count == 0 &&
          DB->count == 0 && ST->count == 0 && SB->count == 0))
        return 0;
    int loP = 0, hi = 0;
    stemRange(s, loP, hi);
    int16_t v = 0, y = 0;
    FRE_h_min_w(s, &v, &y, loP, hi, 0);
    if (std::abs(v - G.L(loP)) > wl[2] || std::abs(v - G.L(hi)) > wl[2])
        return 0;
    if (s->wing_row == 0 || s->single_wing_row_a <= hl[3] || s->diff_sum_bottom_right > -wl[1] ||
        rp.q3() <= rp.bot())
        return 0;
    if (s->foot_left > wl[5])
        return accept(s, kj, 8, {kJ});
    if (LB->count == 1)
        return left1.kind == 8 && left1.first_row > hl[11] ? accept(s, kj, 16, {kJ}) : 0;
    if (LB->count == 2)
        return left1.kind == 6 && left2.kind == 8 && left1.first_row > s->wing_row && left1.last_row < hl[11] &&
                       left2.first_row > hl[11]
                   ? accept(s, kj, 16, {kJ})
                   : 0;
    return 0;
}

} // extern "C"
