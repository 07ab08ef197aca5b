// Verifiers of the small letters g and h: the g by its loops and tail in
// the one-storey and two-storey forms, the h as an arch over a bay or with
// the bay closed into a loop.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// Tests shapes for small g and small h. The two entry points at the end route a shape key to a
// verifier, which checks region counts first and then positions, edges and strokes from
// FRE_CHAR_STATE, returning 0 or the result of accept. The h has one route for an open arch and
// one for a closed loop; the g is split by its number of loops, with separate routes for an open
// eye or tail and for two parts. Step order matters, since later tests rely on the counts and row
// ranges settled by earlier ones. Rival letters are passed along where the evidence also fits
// them.
constexpr uint16_t kg = 103, kh = 104, kb = 98, kn = 110, kq = 113, ks = 115, k8 = 56, k9 = 57;
// height against width: a squat h, a wide h
constexpr double kSquatH = 1.4, kWideH = 1.2;

// The largest right margin over rows c .. c + 2 with c halfway between two
// rows (an arithmetic shift, as the measure is taken).
int rightMarginBetween(const FRE_CHAR_STATE* s, int upper, int lower)
{
    // Rows 10 and 15 give 25 >> 1 = 12, so rows 12 to 14 are measured. midRow agrees for that
    // order but not for the reverse: midRow(15, 10) is 13, so the two are not interchangeable.
    const int c = (upper + lower) >> 1;
    int16_t maxL = 0, maxR = 0;
    // Mode 2 delivers a left and a right maximum, of which the right one is returned.
    FRE_left_right_w(s, &maxL, &maxR, c, c + 2, 2);
    return maxR;
}

// mid(a, b): the row halfway, the halving truncated toward zero.
int midRow(int a, int b) { return a + (b - a) / 2; }

// ---- h ----

int smallHArch(FRE_CHAR_STATE* s)
{
    // Looks for a stem at the left and one deep bay opening at the bottom, with no loop. Shapes
    // that fail the stem, jump or shoulder tests are not refused straight away but go to
    // finalRoute; later contradictions return 0. Success is firm, or carries b or n as a rival
    // when the lower or upper right side suggests it.
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays;
    // The regions are bound before their counts are known, and right1 and the last right bay are
    // also read in step 25 without a fresh count test. reg and lastReg must therefore give
    // something readable for an empty list.
    const FRE_REGION &b1 = reg(s->deep_bottom_bays, 0), &left1 = reg(LB, 0), &right1 = reg(RB, 0),
                     &right2 = reg(RB, 1);
    const int ls = s->left_stroke, rs = s->right_stroke, trc = s->top_right_col;
    const int fl = s->foot_left, fr = s->foot_right, dsbl = s->diff_sum_bottom_left, dsbr = s->diff_sum_bottom_right;
    const int16_t* inner = s->inner_foot;
    auto L = [&](int r) { return G.L(r); };
    auto E = [&](int r) { return G.E(r); };
    auto sure = [&] { return accept(s, kh, 32); };
    // 1.
    if (!(onePartClean(s) && s->loops->count == 0 && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 1))
        return 0;
    // The bay gives the arch its rows: bf is where the opening begins under the arch, bm its
    // middle and bl its end. Most limits below are set against bf.
    const int bf = b1.first_row, bl = b1.last_row, bm = b1.mid_row;
    // 2.
    const int M = RB->count > 0 ? rightMarginBetween(s, right1.last_row, bf) : 0;
    // A single right bay must be of kind 2. If it starts at hl[15] or lower it is accepted as it
    // is; higher up it must end above the middle of the arch bay, be short, and leave the margin
    // measured between them within wl[5].
    if (RB->count == 1) {
        if (right1.kind != 2)
            return 0;
        if (right1.first_row < hl[15] && (bm <= right1.last_row || height(right1) > hl[5] || M > wl[5]))
            return 0;
    } else if (RB->count == 2) {
        if (!(right1.kind == 2 && right2.kind == 2 && height(right1) <= hl[5]))
            return 0;
        // The second bay is held tighter than the first: when it starts above hl[15] it must end
        // before the arch begins and have a height of at most 1.
        if (right2.first_row < hl[15] && (bf <= right2.last_row || height(right2) > 1))
            return 0;
        if (M > wl[5])
            return 0;
    } else if (RB->count > 2) {
        return 0;
    }
    // Fallback for a slanted stem. The left edge must drift left by more than a quarter of the
    // rows between the two profile points: over 12 rows a drift of 4 passes (16 > 12) and a drift
    // of 3 does not (12 > 12).
    auto finalRoute = [&]() -> int {
        // 31.
        if (ls != 2 || !(4 * (lp.q1() - lp.q3()) > lp.rq3() - lp.rq1()))
            return 0;
        // The jump is compared without abs, so it has to be positive as well as lying between
        // hl[2] and the start of the bay.
        if (!(bf < hl[9] && b1.first_end > b1.mid_right && rj.n() <= 1 && hl[2] < rj.row(1) && rj.row(1) < bf))
            return 0;
        // A top that reaches wl[17] or further right brings in n as a rival.
        return trc < wl[17] ? sure() : accept(s, kh, 8, {kn});
    };
    // 3. the stem
    const bool stem = (ls == 1 && trc <= wl[12] && std::abs(lp.mid() - lp.q3()) <= 2) ||
                      std::abs(lp.q3() - lp.bot()) <= 2 || (ls == 2 && E(hl[3]) - 1 <= wl[19]) ||
                      (std::abs(lp.q1() - lp.mid()) <= wl[1] && std::abs(lp.mid() - lp.q3()) <= wl[1] &&
                       trc <= wl[11]) ||
                      (LB->count == 1 && left1.kind == 6 && left1.last_row < hl[9] &&
                       left1.gravity_col < b1.gravity_col && left1.wide_len < b1.wide_len &&
                       std::abs(left1.last_end - lp.q3()) <= wl[1] && trc <= wl[11]);
    // Five alternatives make up the stem and one is enough; the weakest asks just that the left
    // edge move by no more than 2 columns between its lower quarter point and the bottom. Failure
    // leads to finalRoute, not to a refusal.
    if (!stem)
        return finalRoute();
    // 4.
    if (lp.n() != 0)
        return finalRoute();
    // 5.
    if (lj.n() != 0) {
        if (lj.n() > 4)
            return finalRoute();
        // Left jumps are tolerated in two places: a negative first one above the arch bay, or a
        // last one below hl[15]. With other positions the stem is not trusted and finalRoute
        // decides.
        if (!(lj.row(1) < 0 && std::abs(lj.row(1)) < bf) && lj.row(lj.n()) <= hl[15])
            return finalRoute();
    }
    // 6.
    if (rp.n() == 0) {
        const int r = std::abs(rj.row(1));
        const bool toSeven = rj.n() > 0 && r < bf && (w - rj.size(1) <= b1.mid_right || b1.mid_right >= E(r) - 1);
        if (!toSeven) {
            // Without a right step, a shoulder is told from a straight slope by its growth over
            // two halves. If the right edge goes from 4 to 8 and then to 12, both halves grow by
            // 4, the difference is under 4, and the shape goes to finalRoute. A sudden widening in
            // one half passes.
            const int q = bf / 2;
            if (rp.top() < E(q) - 1 && E(q) - 1 < E(bf) - 1 &&
                std::abs(((E(q) - 1) - rp.top()) - (E(bf) - E(q))) < 4)
                return finalRoute();
        }
    }
    // 7.
    const int k = bf < 2 ? 0 : oneRunRows(s, 0, bf - 2);
    // The arch must begin between hl[6] and hl[15]. Up to hl[7] it also needs enough one-run rows
    // above it, at least hl[4], as proof of an ascender. For a bay starting at row 0 or 1 the
    // count is set to 0, because bf - 2 would be negative.
    if (bf < hl[6] || bf > hl[15] || (bf <= hl[7] && k < hl[4]))
        return finalRoute();
    // 8.
    const int wa = s->single_wing_row_a, wb = s->single_wing_row_b;
    // These wing tests are skipped when the stem has a foot at the top left.
    if (s->top_foot_left == 0) {
        // A wing below hl[7] is refused outright with a positive limit. Otherwise it is refused if
        // the left edge at the wing lies more than 1 column left of the edge at hl[7] and also
        // left of the edge inside the bay, meaning it stands out on its own.
        if (wa != 0 && wa > hl[7]) {
            if (s->wing_lim_a > 0)
                return 0;
            const int a = L(wa);
            if (L(hl[7]) - a > 1 && L((bf + bm) / 2) - a > 0)
                return 0;
        }
        if (wb != 0 && wb > hl[7]) {
            if (s->wing_lim_b > 0)
                return 0;
            const int a = L(bf - 1);
            if (L(hl[7]) - a > 1 && L((bf + bm) / 2) - a > 0)
                return 0;
        }
    }
    // 9.
    if (G.n(bm) > 3)
        return 0;
    // 10.
    if (wa != 0 && hl[4] <= wa && wa < bf && (s->wing_lim_a > 0 || (lp.top() - L(wa) > 1 && L(bm) - L(wa) > 1)))
        return 0;
    // 11.
    for (int i = 1; i <= rj.n(); ++i)
        if (rj.row(i) < 0 && hl[7] <= std::abs(rj.row(i)) && std::abs(rj.row(i)) <= bm - 1)
            return 0;
    // 12.
    if (lp.top() - lp.q1() > 3 && lp.q1() - lp.mid() > 3 && lp.mid() - lp.q3() > 3 && rp.q1() - rp.mid() + 1 < 3 &&
        rp.mid() - rp.q3() + 1 < 3)
        return 0;
    // 13.
    if (RB->count == 1 && right1.kind == 2 && right1.last_start > b1.gravity_col && right1.first_row < bm)
        return 0;
    // 14.
    if (s->top_foot_left == 0 && s->wing_row2 != 0 && hl[4] <= s->wing_row2 && s->wing_row2 < bf &&
        s->wing_lim_a > 0 && s->wing_lim_b > 0)
        return 0;
    // 15.
    if (rp.n() == 1 && rp.row(1) > 0) {
        // p is the row of the one positive right step and d the thickness of the left leg at the
        // bay's middle. Because p is above 0, the read of row p - 1 below stays inside the shape.
        const int p = rp.row(1), d = b1.mid_left - L(bm);
        // The step should not exceed what is left of the width beyond the leg. With w = 20, L(p) =
        // 1 and d = 4, a step of 12 gives -3, but one of 18 gives 3 and fails at wl[4] = 3. The
        // second half refuses a leg more than 3 columns thicker than the row just above the step,
        // as 7 against 3.
        if (rp.size(1) - w + L(p) + d >= wl[4] || d - (E(p - 1) - 1 - L(p - 1)) > 3)
            return 0;
    }
    // 16.
    if (rp.top() >= wl[15] && rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < bf && rj.size(1) > 3)
        return 0;
    // 17.
    if (!(lp.q1() - lp.q3() + 1 > 2 && lp.mid() - lp.q3() + 1 > 2) && E(hl[1]) - 1 >= wl[21])
        return 0;
    // 18.
    const int v = L(bm) - b1.mid_left + bf;
    // v is the arch's starting row less the leg thickness: a bay from row 12 beside a leg 3 thick
    // leaves 9. This is what remains as ascender, and too little of it is refused.
    if (v < hl[1])
        return 0;
    // For shapes lower than 1.4 times their width (under 28 rows for a width of 20), a short
    // ascender is refused when the bay's mouth is narrowed more from the left than from the right.
    if (static_cast<double>(h) < kSquatH * w && v < hl[5] &&
        b1.open_start - b1.mid_left > b1.mid_right - b1.open_end)
        return 0;
    // 19.
    const int r = hl[19];
    // Near the foot, the first boundary must not lie more than 1 column to the right of both the
    // bay's last start and its middle left; that would mean the stem spreads into the arch.
    if (G.n(r) == 3 && dsbr >= -1) {
        const int st = G.start(r, 1);
        if (st - b1.last_start > 1 && st - b1.mid_left > 1)
            return 0;
    }
    // With four entries in the row the same comparison uses the next boundary, and only if the
    // bay's middle reaches beyond it.
    if (G.n(r) == 4 && b1.mid_right > G.start(r, 2)) {
        const int st = G.start(r, 2);
        if (st - b1.last_start > 1 && st - b1.mid_left > 1)
            return 0;
    }
    // 20.
    if (rj.n() > 0 && rj.row(1) > 0 && ls == 1 && b1.mid_right <= E(rj.row(1) - 1) - 1)
        return 0;
    // 21.
    if (!(fl < 1 && std::abs(lp.bot() - lp.q3()) > wl[3]) && !(fr < 1 && rp.bot() < rp.q3()))
        return sure();
    // 22.
    const int S = std::abs(std::abs(L(bf) - L(bl)) - std::abs((E(bf) - 1) - (E(bl) - 1)));
    // Unlike the mouth widths in the small e, this is the plain difference of the ends without the
    // 1 taken off, so the two measures are not directly comparable.
    const int opening = b1.open_end - b1.open_start;
    // A narrow mouth alone does not skip step 23. The bay must also change width by more than 3
    // columns between its middle and its last row, or the two outer edges must move by amounts
    // that differ by more than wl[2].
    const bool toTwentyFive =
        opening < wl[4] &&
        (std::abs((b1.mid_right - b1.mid_left) - (b1.last_end - b1.last_start)) > 3 || S > wl[2]);
    // 23.
    if (!toTwentyFive && inner[2] <= wl[3] && inner[3] <= wl[2] && rp.top() <= wl[19]) {
        // a is the left leg's thickness with a minus sign, b the right leg's thickness. Legs of 3
        // and 12 give 9 > 8 and 12 > 6, so the shape is refused as too heavy on the right.
        const int a = L(bm) - b1.mid_left, b = E(bm) - 1 - b1.mid_right;
        if (a + b > 8 && b > 2 * (b1.mid_left - L(bm)))
            return 0;
        if (w >= h && rs == -5 && rj.n() == 0)
            return 0;
        // The bottom right drawing in strongly beside a straight stem makes b a rival.
        if (ls == 1 && dsbr < -wl[3])
            return accept(s, kh, 8, {kb});
        return sure();
    }
    // 25.
    const FRE_REGION& z = lastReg(RB);
    // A low right bay that starts to the right of the arch bay's end settles the h, provided the
    // mouth is at least wl[3] wide.
    if (z.kind == 2 && right1.first_row > hl[15] && z.first_start > b1.last_end && opening >= wl[3])
        return sure();
    // 26.
    const bool narrow = opening <= wl[4];
    // Here a mouth equal to wl[4] counts as narrow, whereas toTwentyFive needs it to be strictly
    // smaller.
    const bool toTwentyEight =
        narrow && (b1.mid_right - b1.mid_left) - opening > wl[3] && std::abs(inner[2] - inner[3]) <= wl[3];
    if (!toTwentyEight) {
        // 27.
        if (!(ls == 2 || rs == -2))
            return 0;
        // What goes on to step 28 from here has a wide mouth, a bottom right drawing in, no inner
        // foot on the left and a long one on the right. Other shapes with a suitable stroke get
        // finalRoute.
        if (narrow || dsbr >= -1 || inner[2] != 0 || inner[3] <= wl[4])
            return finalRoute();
    }
    // 28.
    if (fr > 0 || rp.bot() > rp.q3() || (std::abs(lp.q1() - lp.q3()) <= 1 && fl > 1 && dsbl < -1))
        return sure();
    // 29.
    if (fr == 0 && dsbl <= wl[2] &&
        ((dsbr >= -wl[2] && S <= wl[3]) || (opening > wl[4] && dsbr < -wl[2] && S <= hl[3])))
        return accept(s, kh, 8, {kb});
    return finalRoute();
}

int smallHLoop(FRE_CHAR_STATE* s)
{
    // Handles an h whose arch has closed into a loop. The loop takes the part the bay plays in
    // smallHArch, but the rules are stricter: nearly all failures return 0, with no fallback
    // route, and shapes lacking a right foot can at best be accepted with b as rival.
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *SB = s->shallow_bottom_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &left1 = reg(LB, 0), &right1 = reg(RB, 0), &sb1 = reg(SB, 0);
    auto L = [&](int r) { return G.L(r); };
    auto E = [&](int r) { return G.E(r); };
    const int ls = s->left_stroke;
    // 1.
    if (!(onePartClean(s) && s->loops->count == 1))
        return 0;
    // 2.
    if (LB->count > 1 ||
        (LB->count == 1 && !(((left1.kind == 6 && lo.first_row > left1.last_row) ||
                              (left1.kind == 8 && left1.first_row > hl[17])) &&
                             left1.gravity_col < lo.gravity_col && left1.wide_len < lo.wide_len)))
        return 0;
    // 3.
    if (RB->count > 1 || (RB->count == 1 && !(right1.kind == 2 && right1.last_row < lo.mid_row &&
                                              height(right1) <= hl[5] &&
                                              std::abs(right1.last_start - lo.mid_left) <= 2)))
        return 0;
    if (s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0)
        return 0;
    // 4. - 5.
    bool toSix = false;
    if (rp.n() == 0) {
        const int top = E(lo.first_row) - 1 - L(lo.first_row);
        // t is the width at the loop's first row less the width at the top. A row 14 wide under a
        // top from column 2 to column 6 gives 14 + 2 - 6 = 10, wide enough to stand for the
        // missing right step. Passing either limit is sufficient.
        const int t = top + (lp.top() - rp.top());
        if (std::abs(t) > wl[7] || std::abs(t) > 5) {
            toSix = true;
        } else if (LB->count == 1 && left1.kind == 6) {
            // The same difference, but with the top measured from the end of the left bay instead
            // of the left margin, so that what projects over the bay is left out.
            const int u = left1.last_end - rp.top() + top;
            toSix = std::abs(u) > wl[7] || std::abs(u) > 5;
        }
    }
    // If the widening is not proved, one positive right step above the loop must show the
    // shoulder.
    if (!toSix && !(rp.n() == 1 && 0 < rp.row(1) && rp.row(1) < lo.first_row))
        return 0;
    // 6.
    if (ls == 1) {
        if (s->top_right_col > wl[11] || lp.q1() >= wl[7])
            return 0;
    } else if (ls == 2) {
        // For left_stroke 2 the left edge may lean one way only: its column must not grow from the
        // upper quarter point to the lower one. Stroke values other than 1 and 2 are refused.
        if (E(hl[3]) - 1 > wl[19] || lp.q1() >= wl[9] || !(lp.q1() >= lp.mid() && lp.mid() >= lp.q3()) ||
            lp.q3() < lp.bot() - wl[1])
            return 0;
    } else {
        return 0;
    }
    // 7.
    if (lp.n() != 0)
        return 0;
    // 8.
    if (lj.n() != 0) {
        if (lj.n() > 2)
            return 0;
        if (!((lj.row(1) < 0 && std::abs(lj.row(1)) < lo.first_row) || lj.row(lj.n()) > hl[15])) {
            // Two left jumps elsewhere are let through as a small bump, positive and then
            // negative, both modest in size. With hl[5] = 6, rows 9 and -12 are 3 apart and pass.
            // The second row is read even for one jump, but steps demands two before using it.
            const int r1 = lj.row(1), r2 = lj.row(2);
            const bool steps = lj.n() == 2 && hl[5] < std::abs(r1) && std::abs(r1) <= hl[19] &&
                               hl[5] < std::abs(r2) && std::abs(r2) <= hl[19] && lj.size(1) <= wl[5] &&
                               lj.size(2) <= wl[5] && r1 > 0 && 0 > r2 && std::abs(r2) - r1 < hl[5];
            if (!steps)
                return 0;
        }
    }
    // 9.
    if (s->wing_row2 != 0 || s->single_wing_row_a != 0 || s->single_wing_row_b != 0)
        return 0;
    // 10.
    const int k = lo.first_row < 2 ? 0 : oneRunRows(s, 0, lo.first_row - 2);
    // Up to hl[3] one-run rows above the loop are too few for an ascender, whatever row the loop
    // begins on. In smallHArch that count matters just for high arches.
    if (lo.first_row < hl[7] || lo.first_row > hl[15] || k <= hl[3])
        return 0;
    // 11.
    if (RB->count == 1 && right1.kind == 2 && right1.first_row < hl[11] &&
        rightMarginBetween(s, right1.last_row, lo.first_row) > wl[7])
        return 0;
    // 12.
    if (s->foot_right < 1)
        return s->mini_corner[3] == 0 ? 0 : accept(s, kh, 8, {kb});
    // 13.
    const int p = rp.row(1);
    if (rp.n() == 1 && p > 0) {
        // The same two leg tests as step 15 of the arch, with the loop's middle row in place of
        // the bay's.
        const int d = lo.mid_left - L(lo.mid_row);
        if (rp.size(1) - w + L(p) + d >= wl[4] || d - (E(p - 1) - 1 - L(p - 1)) > 3)
            return 0;
    }
    // 14.
    for (int i = 1; i <= rj.n(); ++i)
        if (rj.row(i) < 0 && hl[7] <= std::abs(rj.row(i)) && std::abs(rj.row(i)) <= lo.mid_row - 1)
            return 0;
    // 15.
    if (LB->count == 0 && RB->count == 0 && lo.first_row > hl[14] && rp.q1() - lo.mid_right > 5)
        return 0;
    // 16.
    if (SB->count == 1 && height(sb1) > 1 && sb1.last_start < lo.mid_left && sb1.last_end > lo.mid_right &&
        strokes(s, -3, 2))
        return 0;
    // 17.
    if (static_cast<double>(h) < kWideH * w && lo.first_row < hl[8] && rp.n() == 1 && 0 < p && p < hl[5] &&
        L(lo.mid_row) - L(p + 1) > 0 && s->diff_sum_top_left < -wl[2])
        return 0;
    // 18.
    if (static_cast<double>(h) < kSquatH * w) {
        // d is the left leg's thickness at the loop. On a squat shape the loop's starting row less
        // d must reach hl[5], unless the leg itself is at least hl[6] thick.
        const int d = lo.mid_left - L(lo.mid_row);
        if (lo.first_row - d < hl[5] && d < hl[6])
            return 0;
    }
    // 19.
    if ((E(lo.mid_row) - 1 - lo.mid_right) - (lo.mid_left - L(lo.mid_row)) > hl[7])
        return 0;
    return accept(s, kh, 32);
}


// ---- g ----

int sureG(FRE_CHAR_STATE* s) { return accept(s, kg, 32); }
int g1(FRE_CHAR_STATE* s) { return accept(s, kg, 1); }
int gWith9(FRE_CHAR_STATE* s) { return accept(s, kg, 8, {k9}); }

// Takes a g in two parts, where the gap between them forms the upper eye and a closed loop lies
// below. The parts must nearly meet at the top or at the bottom of the gap, and the gap must match
// the loop in height and width. The evidence also fits b, which is given as rival.
int smallGKern(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const FRE_REGION& lo = reg(s->loops, 0);
    const FRE_REGION& kr = s->kern_regions[0];
    // kern_count is tested before kr.kind, which keeps a region left over from other use from
    // being judged.
    if (!(s->black_parts->count == 2 && s->blank_bands[0] == 0 && s->loops->count == 1 && lo.first_row > hl[11] &&
          height(lo) >= hl[1] && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 &&
          s->left_bays->count == 0 && s->right_bays->count == 0 && s->shallow_top_bays->count == 0 &&
          s->shallow_bottom_bays->count == 0 && s->kern_count == 1 && kr.kind == 4))
        return 0;
    const FRE_BLACK_PART &sm = partByArea(s->black_parts, 0), &lg = partByArea(s->black_parts, 1);
    const int T = lg.top_row, S = sm.top_row;
    // 1. - 2.
    if (!(std::abs(kr.first_row - T) < hl[2] && kr.last_row > hl[7]))
        return 0;
    // There must be more than hl[5] rows between the end of the gap and the loop, so the two
    // cannot be one split eye.
    if (!(lo.first_row - kr.last_row > hl[5] && std::abs(height(kr) - height(lo)) <= hl[7]))
        return 0;
    // 3.
    const bool topRow = G.n(T) == 3 && (G.end(S, G.n(S) - 2) + 1) - G.start(T, 1) <= wl[5];
    const bool bottomRow = G.n(sm.bottom_row) == 3 && G.length(sm.bottom_row, 1) <= wl[5];
    if (!(topRow || bottomRow))
        return 0;
    // 4.
    const int m = kr.mid_row;
    // The gap's width in its middle row is compared with the loop's, and the stroke to its right
    // must begin at wl[19] or beyond.
    if (!(G.n(m) == 3 && std::abs(G.length(m, 1) - (lo.mid_right - lo.mid_left)) <= wl[7] && G.start(m, 2) >= wl[19]))
        return 0;
    // 5.
    if (s->top_foot_left != 0 || s->foot_right != 0 || s->wing_row2 != 0 || s->has_waist != 0 ||
        FRE_sa_hook_detect(s, 8) != 0)
        return 0;
    return accept(s, kg, 8, {kb});
}

// Relies on the order of the loop list: the first is the upper eye, the second and fourth lie
// below it side by side with the fourth to the right, and both end above the middle row of the
// third.
int smallGFourLoops(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const FRE_REGION_LIST* LP = s->loops;
    const FRE_REGION &l1 = reg(LP, 0), &l2 = reg(LP, 1), &l3 = reg(LP, 2), &l4 = reg(LP, 3);
    if (!(onePartClean(s) && LP->count == 4 && s->left_bays->count == 0 && s->deep_bottom_bays->count == 0 &&
          s->shallow_top_bays->count == 1))
        return 0;
    return l1.last_row < hl[11] && l2.first_row > hl[11] && l4.mid_left > l2.mid_right && l2.last_row < l3.mid_row &&
                   l4.last_row < l3.mid_row
               ? sureG(s)
               : 0;
}

// Covers a g with an open eye, an open tail or both. The counts of loops, deep top bays and deep
// bottom bays select among cases C1 to C7, in which a bay stands for the storey that is not
// closed. Success is mostly flag 1; the closed eye with a tail bay of kind 8 in C1 gives 32.
int smallGOpenTail(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays, *DB = s->deep_bottom_bays,
                          *ST = s->shallow_top_bays, *SB = s->shallow_bottom_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &t = reg(DT, 0), &b = reg(DB, 0), &left1 = reg(LB, 0),
                     &r1 = reg(RB, 0), &st = reg(ST, 0);
    const int16_t* inner = s->inner_foot;
    const int fl = s->foot_left, fr = s->foot_right, tfl = s->top_foot_left;
    const bool noSideOrShallow = LB->count == 0 && RB->count == 0 && ST->count == 0 && SB->count == 0;
    if (!onePartClean(s))
        return 0;
    if (s->loops->count == 1) {
        if (DT->count == 1 && DB->count == 0) {
            // C1
            if (lo.last_row < hl[17] && t.open_end - t.open_start > t.mid_right - t.mid_left &&
                t.last_row < lo.mid_row && LB->count > 0 && lastReg(LB).kind == 8 && lj.n() == 2 && rj.n() == 0 &&
                std::abs(lj.row(1)) > lo.last_row)
                return sureG(s);
            // C2
            if (lo.first_row > hl[13] && lo.first_row - t.last_row >= hl[5] && t.last_row < hl[11] &&
                t.open_end - t.open_start <= wl[4] && noSideOrShallow && lp.n() == 0 && tfl == 0 && fl == 0 &&
                fr == 0 &&
                ((inner[0] > 0 && inner[1] > 0) || inner[0] + inner[1] >= (2 * (t.mid_right - t.mid_left)) / 3) &&
                (rj.n() == 1 || ((rj.n() == 2 || rj.n() == 3) && rj.row(1) < 0))) {
                // The last right jump has to fall in the neck, at or below the eye's end and above
                // the loop. For an eye ending at 9 and a loop starting at 15, a jump at 9 to 14
                // passes, and the neck is then measured at midRow, row 12.
                const int r = std::abs(rj.row(rj.n()));
                if (t.last_row <= r && r < lo.first_row && G.X(midRow(t.last_row, lo.first_row)) <= wl[15])
                    return g1(s);
            }
            // C3
            if (t.last_row < hl[5] && t.mid_left < wl[11] && t.last_start > lo.gravity_col && lo.first_row < hl[7] &&
                lo.last_row < hl[15] && LB->count == 1 && left1.kind == 6 && left1.last_row > lo.last_row)
                return g1(s);
        }
        // C4
        if (DT->count == 0 && DB->count == 1 && lo.last_row < hl[11] && LB->count == 0) {
            // A shallow top bay is accepted just at or beyond the loop's right side, where an ear
            // would leave it. Elsewhere it refuses the shape.
            if (!(ST->count == 0 || (ST->count == 1 && st.last_start >= lo.mid_right)))
                return 0;
            if (SB->count == 0 && b.last_end - b.last_start <= b.mid_right - b.mid_left && b.first_row > hl[11] &&
                b.first_row - lo.last_row > hl[4] && G.X(midRow(lo.last_row, b.first_row)) <= wl[15]) {
                // One of four proofs for the open tail. It needs a negative step under the loop
                // and a positive one before the bay, both large, and a bay that straddles wl[11].
                const bool tail = rp.n() == 2 && rp.row(1) < 0 && 0 < rp.row(2) &&
                                  std::abs(rp.row(1)) > lo.last_row && rp.row(2) < b.first_row &&
                                  b.first_row - lo.last_row > hl[7] && b.mid_left < wl[11] && wl[11] < b.mid_right &&
                                  rp.size(1) >= wl[11] && rp.size(2) > wl[11];
                if ((inner[2] > 0 && inner[3] > 0) || (b.open_start > b.mid_left && b.open_end < b.mid_right) ||
                    (fl == 0 && fr == 0 && tfl == 0) || tail)
                    return g1(s);
            }
        }
        // Shapes with one loop end here, so C5 to C7 can count on having none.
        return 0;
    }
    if (s->loops->count != 0)
        return 0;
    if (DT->count == 1) {
        // C5
        if (DB->count == 1 && noSideOrShallow && t.last_row < hl[11] && t.mid_right - t.mid_left > wl[5] &&
            b.first_row > hl[11] && b.first_row - t.last_row >= hl[5] && b.mid_right - b.mid_left >= wl[11] &&
            lp.n() == 0 && tfl == 0 && fl == 0 && fr == 0 && G.X(midRow(t.last_row, b.first_row)) <= wl[15] &&
            ((inner[0] > 0 && inner[1] > 0 && inner[2] > 0 && inner[3] > 0) ||
             (t.open_start > t.mid_left && t.open_end < t.mid_right && b.open_start >= b.mid_left &&
              b.open_end <= b.mid_right)))
            return g1(s);
        // C6
        const bool ok = DB->count == 0 && LB->count == 0 && ST->count == 0 && SB->count == 0 && RB->count == 1 &&
                        r1.kind == 4 && r1.first_row > hl[11] && r1.first_row - t.last_row + 1 >= hl[7] &&
                        hl[5] < t.last_row && t.last_row <= hl[11] && rj.n() == 4 && rj.row(1) < 0 &&
                        std::abs(rj.row(1)) > t.last_row && 0 < rj.row(2) && rj.row(2) < r1.first_row &&
                        rj.row(3) < 0 && std::abs(rj.row(3)) >= r1.last_row && rj.row(4) > r1.last_row &&
                        rj.row(4) > hl[15] && rj.size(1) > wl[7] && rj.size(2) > wl[7] && rj.size(3) > wl[13] &&
                        rj.size(4) > wl[7];
        // C6 is decisive for a single deep top bay: a miss returns 0 without trying C7, which
        // needs a shape with no deep top bay. Its four right jumps must alternate in sign,
        // negative first.
        return ok ? g1(s) : 0;
    }
    if (DT->count != 0)
        return 0;
    // C7
    const bool ok = DB->count == 1 && LB->count == 0 && RB->count == 1 && r1.kind == 4 && hl[7] < r1.last_row &&
                    r1.last_row < b.first_row && r1.mid_right - r1.mid_left > wl[5] && b.first_row > hl[11] &&
                    b.mid_right - b.mid_left >= wl[11] && ST->count == 0 && SB->count == 0 && lp.n() == 0 &&
                    tfl == 0 && inner[2] >= 1 && inner[3] >= 1 && rj.n() >= 1 && rj.n() <= 3 &&
                    G.X(midRow(r1.last_row, b.first_row) - 1) <= wl[15];
    return ok ? g1(s) : 0;
}

// Works through D1 to D7 with the loop as upper eye, until D7 turns it round and wants the loop
// low with a right bay above. D1 to D5 judge the closed body by its right stroke and may name 9 or
// q as rivals; D6 looks for a tail in the left bays, the right bays or the jumps.
int smallGOneLoop(FRE_CHAR_STATE* s)
{
    const int w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *ST = s->shallow_top_bays,
                          *SB = s->shallow_bottom_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &left1 = reg(LB, 0), &left2 = reg(LB, 1), &r1 = reg(RB, 0),
                     &r2 = reg(RB, 1), &st = reg(ST, 0);
    const int rs = s->right_stroke, blc = s->bottom_left_col;
    if (!(onePartClean(s) && s->loops->count == 1 && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0))
        return 0;
    const int e = lo.last_row;
    const bool lastLeft8 = LB->count > 0 && lastReg(LB).kind == 8;
    // D6 here means that D1 to D5 are skipped. The tail routes run in both cases unless an earlier
    // step has returned. A top-left foot, or a right foot with a positive bottom-right sum,
    // selects the skip.
    enum { D2, D6 } next = D2;
    if (s->top_foot_left != 0 || (s->foot_right != 0 && s->diff_sum_bottom_right > 0))
        next = D6;
    if (next == D2) {
        // D1
        if (lo.first_row <= hl[5] && hl[9] < e && e <= hl[19] && lo.last_start < wl[15] &&
            (RB->count == 0 || (RB->count == 1 && r1.kind == 4 && r1.last_row < hl[7] && r1.wide_len < lo.wide_len)) &&
            (rs == -2 || rs == -1) && (ST->count == 1 || s->top_right_col >= w - 1)) {
            if (lastLeft8)
                return sureG(s);
            // The last left jump stands for the tail: positive, below the loop and at least half
            // the loop's width, halved downward, so 4 for a width of 9. The rival q is added when
            // the right margin is equal at the bottom and the lower quarter and the bottom-left
            // column is not clearly left of the loop's last start.
            if (lp.bot() < wl[9] && rp.bot() <= rp.q3() && lj.n() > 0 && lj.row(lj.n()) > 0 && lj.row(lj.n()) > e &&
                lj.size(lj.n()) >= lo.wide_len / 2)
                return rp.bot() != rp.q3() || blc < lo.last_start - 1 ? accept(s, kg, 32) : accept(s, kg, 8, {kq});
        }
        // D2
        if (e < hl[11] && LB->count == 1 && left1.kind == 8 && RB->count == 0 && lj.n() == 2 && rj.n() == 2 &&
            e < std::abs(lj.row(1)) && std::abs(lj.row(1)) < left1.first_row && e < std::abs(rj.row(2)) &&
            std::abs(rj.row(2)) < left1.first_row && rj.size(2) > wl[7])
            return sureG(s);
        // D3
        if (e > hl[15] || rp.q1() < rp.mid() - 1 || (rs == -5 && !lastLeft8) || s->waist_width != 0)
            next = D6;
    }
    // Tested again because D3 may have switched the route in the block above.
    if (next == D2) {
        // D4
        if (e > hl[11] && lo.last_start <= wl[15] && std::abs(lo.first_end - lo.last_end) <= wl[3] &&
            rp.q1() - rp.top() <= wl[3]) {
            if (lp.n() == 2 && std::abs(lp.row(1)) > e)
                return gWith9(s);
            if (lastLeft8 && left1.mid_right > wl[11] && lp.n() == 0)
                return accept(s, kg, 32, {k9});
            // Here q joins 9 as a rival if the bottom-left column lies right of the loop's end,
            // leaving little tail to the left.
            if (ST->count == 1 && st.last_start > lo.gravity_col && lp.n() == 1 && std::abs(lp.row(1)) > e &&
                blc < wl[12] && rp.bot() - rp.q3() <= -wl[1])
                return blc > lo.last_end ? accept(s, kg, 8, {k9, kq}) : gWith9(s);
        }
        // D5
        if (e >= hl[11] && lj.n() == 2 && rj.n() == 0 && lj.size(2) >= wl[9] && s->diff_sum_bottom_right <= -1) {
            if (lo.first_end >= lo.mid_right && s->diff_sum_top_right <= wl[5]) {
                // For right_stroke -1 the shape is refused in one case: bottom and top left
                // margins both at or beyond the loop's middle right while the middle margin is 0.
                // That 0 is final, and the tail routes are not tried.
                if (rs != -1)
                    return gWith9(s);
                return lp.bot() < lo.mid_right || lp.top() < lo.mid_right || lp.mid() != 0 ? gWith9(s) : 0;
            }
            if (lo.first_end >= lo.mid_right - 1 && s->top_right_col >= wl[19])
                return gWith9(s);
        }
        next = D6;
    }
    // D6 the tail routes
    if (hl[2] < e && e < hl[12]) {
        // D6a
        if (lj.n() > 0 && rj.n() > 1 && LB->count == 1 && RB->count == 0 && left1.first_row - e >= hl[5]) {
            if (left1.kind == 6 && left1.first_row > hl[11] && std::abs(lj.row(lj.n())) >= left1.last_row)
                return g1(s);
            if (left1.kind == 8 && left1.first_row > hl[11] && e < std::abs(rp.row(1)) &&
                left1.first_row > std::abs(rp.row(rp.n()))) {
                // Refuses a small notch within the tail bay. With the bay starting at 13, hl[17] =
                // 18 and hl[3] = 4, jumps at 14 and -16 are 2 rows apart and return 0. If one
                // condition fails, as with a gap of more than 4 rows, the g is accepted.
                const int r = rj.row(rj.n()), p = rj.row(rj.n() - 1);
                if (r >= 0 || left1.first_row >= std::abs(r) || std::abs(r) >= hl[17] || p <= 0 ||
                    std::abs(r) - p > hl[3])
                    return g1(s);
                return 0;
            }
        }
        // D6b
        if (lo.mid_left < wl[11] && wl[11] < lo.mid_right && LB->count == 1 && left1.kind == 8 && RB->count == 0 &&
            left1.first_row > hl[11] && left1.first_row - e > hl[5] && left1.mid_left <= lo.mid_left &&
            (left1.mid_right >= lo.mid_right || (left1.mid_right > wl[11] && left1.mid_right > lo.gravity_col)) &&
            (rp.n() == 1 || rp.n() == 2) && e < std::abs(rp.row(1)) && left1.first_row > std::abs(rp.row(rp.n())))
            return g1(s);
        // D6c
        if (LB->count == 0 && ST->count == 0 && SB->count == 0 && s->top_foot_left == 0 &&
            lo.mid_right - lo.mid_left >= wl[5]) {
            // The tail shows here as the last two right jumps, negative then positive, both large
            // and at most hl[3] rows apart: -15 and 17 are 2 apart. The size of the jump before
            // them is tested as well, which is why n must be at least 3.
            const int n = rj.n();
            if (RB->count == 0 && (n == 3 || n == 4) && std::abs(rj.row(1)) >= e && rj.row(n) >= 1 &&
                rj.row(n - 1) < 0 && rj.size(n) > wl[13] && rj.size(n - 1) > wl[13] && rj.size(n - 2) > wl[9] &&
                rj.row(n) - std::abs(rj.row(n - 1)) <= hl[3])
                return g1(s);
            if (RB->count == 1 && r1.kind == 4 && r1.first_row > hl[11] && r1.last_row > hl[17] &&
                r1.mid_left < lo.mid_left && r1.mid_right > lo.mid_right && r1.first_row - e > hl[5] && rp.n() >= 1 &&
                rp.n() <= 4 && e <= std::abs(rp.row(1))) {
                // The last right step may lie above the bay or below it, but not within its rows;
                // below, it must also be past hl[15].
                const int r = std::abs(rp.row(rp.n()));
                if (r1.first_row > r || (r > r1.last_row && r > hl[15]))
                    return g1(s);
            }
        }
        // D6d
        if (LB->count == 2 && left1.first_row > e && left1.kind == 6 && left2.kind == 8 &&
            left1.first_start > left1.last_start && std::abs(left1.last_start - left2.first_start) <= wl[3] &&
            left2.first_row - left1.last_row <= hl[3] && lp.n() == 2 && lp.row(1) < 0 && 0 < lp.row(2) &&
            left1.last_row <= std::abs(lp.row(1)) && left2.first_row >= lp.row(2))
            return g1(s);
        // D6e
        if (RB->count == 2 && r1.first_row > e && r1.kind == 4 && r2.kind == 2 &&
            std::abs(r1.last_end - r2.first_end) <= wl[3] && r2.first_row - r1.last_row <= hl[3] && rp.n() > 1) {
            // D6d turned to the right side: a bay of kind 4 followed closely by one of kind 2,
            // with a negative step after the first and a positive one before the second. In
            // addition the right edge must already have drawn in at the loop's last row.
            const int p = rp.row(rp.n() - 1), q = rp.row(rp.n());
            if (p < 0 && 0 < q && r1.last_row <= std::abs(p) && r2.first_row >= q && G.E(e) < G.E(lo.mid_row) &&
                G.X(midRow(e, r1.first_row)) <= wl[9])
                return g1(s);
        }
    }
    // D7 the last route
    const bool ok = lo.first_row > hl[13] && lo.first_row - r1.last_row + 1 >= hl[5] &&
                    lo.mid_right - lo.mid_left >= wl[5] && LB->count == 0 && RB->count == 1 && r1.kind == 4 &&
                    r1.open_end - r1.open_start <= 3 && r1.open_end <= wl[13] && r1.open_end <= r1.mid_right &&
                    r1.last_row < hl[11] && r1.mid_right - r1.mid_left >= wl[3] && SB->count == 0 &&
                    (ST->count == 0 || (ST->count == 1 && st.last_start >= r1.mid_right)) &&
                    s->top_foot_left == 0 && s->foot_right == 0 && lp.n() == 0 && G.X(r1.last_row + 1) <= wl[15];
    return ok ? g1(s) : 0;
}

// The usual two-storey form. E1 and E2 check that the loops lie one above the other with a real
// gap and drawn-in left edges, and E3 looks for the neck between them. The neck found decides
// between ECheck, which tests the lower loop, and ES, which accepts directly. Shapes without entry
// or neck go to the E4 tests.
int smallGTwoLoops(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *ST = s->shallow_top_bays;
    const FRE_REGION &l1 = reg(s->loops, 0), &l2 = reg(s->loops, 1), &r1 = reg(RB, 0), &st = reg(ST, 0);
    auto L = [&](int r) { return G.L(r); };
    auto E = [&](int r) { return G.E(r); };
    if (!(onePartClean(s) && s->loops->count == 2 && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0))
        return 0;
    if (s->top_foot_left != 0 && !(s->diff_sum_top_left < -1))
        return 0;
    enum { E4, ECheck, ES } next = E4;
    // E1
    bool entry = l1.last_row < hl[13] && hl[11] < l2.first_row && l2.first_row <= hl[19] &&
                 l1.mid_left <= l1.first_start + 1;
    // An upper loop that stops short of wl[10] loses the entry, except that shapes up to 17
    // columns wide are forgiven as long as it reaches wl[7]. Losing it leads to E4 and is not a
    // refusal.
    if (entry && l1.mid_right < wl[10] && (w > 17 || l1.mid_right < wl[7]))
        entry = false;
    entry = entry && std::abs(height(l1) - height(l2)) < hl[7] && l2.first_row - l1.last_row + 1 > hl[5] &&
            (RB->count == 0 || (RB->count == 1 && r1.kind == 4));
    // E2
    entry = entry &&
            (L(l1.last_row + 1) >= L(l1.mid_row) ||
             (s->left_stroke == 2 && L(l1.last_row + 1) >= L(l1.mid_row) - 1)) &&
            L(l2.first_row - 1) >= L(l2.mid_row) &&
            (L(l1.mid_row) < L(l1.last_row) + wl[1] ||
             (rp.n() >= 2 && LB->count == 0 && L(l1.mid_row) == L(l1.last_row) + wl[1])) &&
            rj.n() <= 4 && l1.mid_right > l2.mid_left;
    if (entry) {
        // E3 the neck between the loops
        auto neck = [&](int r) { return E(r) - 1 - L(r); };
        // Takes the jump before the last and the last profile step as candidate neck rows. Both
        // are computed before the counts are known, so the n() tests at the front of the
        // conditions below must stay there.
        const int rjr = std::abs(rj.row(rj.n() - 1)), rpr = std::abs(rp.row(rp.n()));
        const int m = midRow(l1.last_row, l2.first_row);
        if (rj.n() > 1 && l1.last_row <= rjr && rjr < l2.first_row && neck(rjr) < wl[15]) {
            // A bottom right sum of 6 or more refuses the shape, even though the neck itself fits.
            if (!(s->diff_sum_bottom_right < 6))
                return 0;
            next = ES;
        } else if (rp.n() > 0 && l1.last_row <= rpr && rpr < l2.first_row && neck(rpr) < wl[11]) {
            next = ES;
        } else if (E(m) < E(l1.mid_row) && neck(m) <= wl[11]) {
            next = ECheck;
        } else {
            const int r = rj.row(1);
            if (rj.n() == 1 && l1.last_row < r && r < l2.first_row && E(r) < E(l1.mid_row) && neck(r) <= wl[11])
                next = ECheck;
        }
    }
    if (next == ECheck) {
        const int c = E(l2.wide_row) - 1;
        // The g is settled here when the lower loop's right edge at its widest row stands out
        // beyond the foot and has not drawn in since the loop began. Otherwise control falls
        // through to the E4 tests.
        if (!((rp.bot() >= c && c <= E(h - 2) - 1) || E(l2.wide_row) < E(l2.first_row))) {
            if (ST->count == 1 && st.gravity_col > l1.gravity_col && st.mid_right - st.mid_left > l1.wide_len &&
                st.mid_right - st.mid_left > l2.wide_len)
                return 0;
            return sureG(s);
        }
    } else if (next == ES) {
        // A top-right column beyond the upper quarter margin acts as the ear and makes the g firm.
        // Without it the same outline also fits s.
        return s->top_right_col > rp.q1() ? sureG(s) : accept(s, kg, 8, {ks});
    }
    // E4 the final tests
    if (l1.last_row - l2.first_row <= 1 && l1.first_end >= l1.mid_right && l2.first_start > l2.gravity_col &&
        s->top_right_col >= w - 1) {
        if (rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[11])
            return 0;
        // Four alternatives, one of which suffices: a lower loop no wider than high, or one that
        // does not reach 6 columns past the upper, or a left edge with too little hollow above or
        // below its middle. Otherwise the result is 0.
        if (height(l2) >= l2.wide_len || l2.mid_right - l1.mid_right < 6 || lp.top() - lp.mid() < 1 ||
            lp.bot() - lp.mid() < 3)
            return sureG(s);
        return 0;
    }
    if (height(l2) > 2 * l2.wide_len && l1.wide_len > l2.wide_len && RB->count == 1 && r1.kind == 2 &&
        lj.n() == 1 && rj.n() == 1 && l1.last_row < std::abs(lj.row(1)) && std::abs(lj.row(1)) < l2.first_row &&
        std::abs(rj.row(1)) <= r1.first_row)
        return sureG(s);
    if (!(hl[9] < l1.last_row && l1.last_row < hl[17] && l1.last_start < wl[15] && l1.last_row <= l2.first_row &&
          RB->count == 0 && s->waist_width == 0 && L(l1.mid_row) < L(l1.last_row) + wl[1]))
        return 0;
    if (!strokes(s, -1, 4) &&
        !(std::abs(rp.q1() - rp.mid()) <= wl[1] && std::abs(rp.mid() - rp.q3()) <= wl[1] && lp.n() == 0))
        return 0;
    if (ST->count == 1 && st.last_start > l1.gravity_col) {
        // The left term is negative by the thickness of the left wall, so this is the right wall
        // less the left: walls of 3 and 5 give 2. A right side heavier by more than hl[3] is
        // refused.
        if ((L(l1.mid_row) - l1.mid_left) + (E(l1.mid_row) - 1 - l1.mid_right) > hl[3])
            return 0;
        return accept(s, kg, 2);
    }
    if (!(height(l1) >= 2 * height(l2) && l1.last_end - l1.last_start <= l1.mid_right - l1.mid_left &&
          ST->count == 0 && rp.bot() < rp.q3()))
        return 0;
    int16_t widest = -1, row = -1;
    // The row of the maximum between the two loops' middles selects the rival: at hl[15] or above
    // it is 8 with flag 10, lower down it is 9.
    FRE_h_max_w(s, &widest, &row, l1.mid_row, l2.mid_row, 0);
    return row <= hl[15] ? accept(s, kg, 10, {k8}) : gWith9(s);
}

// Tries four arrangements of three loops in turn. In the first two the loops sit mostly one above
// the other, in the third a large upper loop stands over two small ones side by side, and in the
// fourth the second loop lies beside the top of the first. All end in the same firm acceptance.
int smallGThreeLoops(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays, *DB = s->deep_bottom_bays,
                          *ST = s->shallow_top_bays, *SB = s->shallow_bottom_bays;
    const FRE_REGION &l1 = reg(s->loops, 0), &l2 = reg(s->loops, 1), &l3 = reg(s->loops, 2), &r1 = reg(RB, 0),
                     &st = reg(ST, 0);
    if (!(onePartClean(s) && s->loops->count == 3))
        return 0;
    // 1.
    if (DB->count == 0 && (RB->count == 0 || (RB->count == 1 && r1.kind == 4 && r1.last_row < l1.mid_row)) &&
        l1.last_row < l2.first_row && l2.first_row > hl[11] && l2.mid_left > l3.mid_left &&
        l2.mid_right < l3.mid_right && height(l2) < l2.wide_len)
        return sureG(s);
    // 2.
    if (l1.last_row < l2.first_row && l2.last_row < l3.first_row && l1.last_row < hl[11] && hl[11] < l3.first_row &&
        height(l2) < hl[3] && l3.first_row - l1.last_row >= hl[4] && height(l1) + 1 > hl[3] &&
        height(l3) + 1 >= hl[3] && DT->count == 0 && DB->count == 0 && ST->count == 0 && SB->count == 0 &&
        LB->count == 0 && (RB->count == 0 || (RB->count == 1 && r1.kind == 4 && r1.last_row < l1.last_row)))
        return sureG(s);
    // 3.
    if (l1.first_row < hl[5] && l1.last_row > hl[11]) {
        // The two lower loops count as side by side when their first rows differ by at most 1, in
        // either direction.
        const int d = l2.first_row - l3.first_row;
        if (-1 <= d && d < 2 && l2.mid_right < l3.mid_left && l3.mid_right <= l1.mid_right &&
            l1.last_row < l2.first_row && l1.last_row < l3.first_row && ST->count == 1 &&
            st.last_start > l1.gravity_col && st.last_start > s->width_ladder[11] && SB->count == 0 &&
            DT->count == 0 && DB->count == 0) {
            // Falling out of this block instead would also end in 0, because arrangement 4 wants
            // the first loop to end above hl[11] and this block requires it to end below.
            if (LB->count > 0)
                return 0;
            if (RB->count == 0 && lj.n() == 0 && rj.n() == 0 && s->top_foot_left == 0 && s->top_foot_right == 0 &&
                s->foot_left == 0 && s->foot_right == 0)
                return sureG(s);
        }
    }
    // 4.
    const bool ok = LB->count == 0 && RB->count == 0 && l1.last_row < hl[11] && l2.last_row < l1.mid_row &&
                    l3.first_row > hl[11] && std::abs(l1.wide_len - l2.wide_len) > hl[3] &&
                    std::abs(l1.last_row - l2.last_row) > hl[5] && std::abs(l1.gravity_col - l3.gravity_col) < hl[1] &&
                    l3.wide_len > l1.wide_len && lp.n() == 0 && rp.n() >= 1 && s->top_foot_left == 0 &&
                    s->foot_left == 0 && s->foot_right == 0;
    return ok ? sureG(s) : 0;
}

} // namespace

extern "C" {

// Key -1 goes to the two-part verifier and 1617 to the four-loop one; the remaining lists follow
// the other loop counts. Each verifier checks its counts again, so a wrong entry in a list leads
// to a refusal, not to a misread region. Unlisted keys return 0.
int FRE_latin_small_G(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (key == -1)
        return smallGKern(s);
    if (key == 1617)
        return smallGFourLoops(s);
    if (keyIn(key, {1113, 1131, 1206, 1213, 1231, 1313, 1601, 1602, 1605, 1606, 1613, 1631, 1701, 1702,
                    1706, 1713, 1731, 2113, 2131, 2231, 2602, 2613, 2731, 3601, 3701, 4106, 4131, 4602,
                    4713, 6102, 6106, 6113, 6131, 6601, 6602, 6605, 6606, 6613, 6631, 6701, 7102, 7131}))
        return smallGOpenTail(s);
    if (keyIn(key, {1111, 1211, 1311, 1610, 1611, 1711, 2111, 2610, 2711, 4610, 4611, 6109, 6110,
                    6111, 6211, 6310, 6311, 6610, 6611, 6711, 7110, 7111, 7310, 7311, 7611}))
        return smallGOneLoop(s);
    if (keyIn(key, {1114, 1214, 1314, 1514, 1614, 1714, 2114, 2214, 2314, 2614, 2714, 3114, 3614, 4114, 4214, 4614,
                    4714, 6614}))
        return smallGTwoLoops(s);
    if (keyIn(key, {1118, 1218, 1618, 1718, 2218, 2318, 2618, 4118, 4218, 6618}))
        return smallGThreeLoops(s);
    return 0;
}

// The first list leads to the open arch with its bottom bay, the second to the arch closed into a
// loop. Both verifiers confirm that count in their first step, and the other keys return 0.
int FRE_latin_small_H(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (keyIn(key, {1102, 1302, 1502, 1602, 1702, 4602, 6102, 6602}))
        return smallHArch(s);
    if (keyIn(key, {1110, 1310, 1610, 2610, 6110, 6610}))
        return smallHLoop(s);
    return 0;
}

} // extern "C"
