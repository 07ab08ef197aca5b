// Verifier of the small letter a, in the five shapes an a arrives in: a
// bowl open below without a loop, one loop, two loops one above the other,
// two loops over a deep bottom bay, and two black parts with kern regions.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// The verifiers below accept only ka. The other character codes serve purely as alternatives
// handed over with an accepted a, so adding one here changes nothing until an accept call lists
// it.
constexpr uint16_t ka = 97, kd = 100, ke = 101, kn = 110, ko = 111, kO = 79, k0 = 48, kQ = 81, ks = 115, k8 = 56;
// the a's height against its width
constexpr double kTall = 2.5;

// The third argument of accept is a code. In this file 8 and 9 go with a list of alternative
// characters, while 1, 2 and 32 go without one.
int accept1(FRE_CHAR_STATE* s) { return accept(s, ka, 1); }
int accept32(FRE_CHAR_STATE* s) { return accept(s, ka, 32); }
// an a that may be a round letter
int acceptO(FRE_CHAR_STATE* s, uint16_t third = k0) { return accept(s, ka, 8, {ko, kO, third}); }

// The right margin of a row (its last white run).
int rightMargin(const Edges& G, int r) { return G.length(r, G.n(r) - 1); }

// Works by elimination: after the counts are checked, the smaller part must look like a detached
// upper left tip of the larger one. A return of 0 means the shape is not taken for an a.
int smallATwoParts(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_BLACK_PARTS* bp = s->black_parts;
    const FRE_REGION& loop = reg(s->loops, 0);
    // 1.
    if (!(bp->count == 2 && s->blank_bands[0] == 0 && s->loops->count == 1 && loop.first_row > hl[7] &&
          s->left_bays->count == 0 && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 &&
          s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count <= 1 && s->foot_left <= 1 &&
          s->top_foot_right == 0 && Profile{s->right_profile}.n() == 0 && s->waist_width == 0 &&
          loop.first_row > s->kern_regions[0].last_row))
        return 0;
    // 2. the smaller and the larger part
    const FRE_BLACK_PART &sm = partByArea(bp, 0), &lg = partByArea(bp, 1);
    // The small part must start left of wl[7], have at least 3 pixels and end no further right
    // than the loop's mid_right. The large part must start no further right than the small one and
    // reach past the loop, so it overhangs the small part on both sides.
    if (sm.left_col >= wl[7] || sm.area < 3 || lg.left_col > sm.left_col || sm.right_col > loop.mid_right ||
        lg.right_col <= loop.mid_right)
        return 0;
    // 3.
    if (sm.top_row > 2 && (sm.top_row > 3 || sm.area > 4))
        return 0;
    // 4.
    if (within((sm.bottom_row - sm.top_row) - (sm.right_col - sm.left_col), 1) && sm.right_col <= wl[7])
        return 0;
    return accept1(s);
}

// Takes two loops of similar width, one above the other, where the single deep bottom bay starts
// to the right of the end of the lower loop. Every condition must hold; the only later test looks
// for a step high on the right side.
int smallALoopsOverBay(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const Jumps rj{s->right_jumps};
    const FRE_REGION_LIST *LP = s->loops, *RB = s->right_bays, *DB = s->deep_bottom_bays;
    // The regions are bound before the list counts are known. In the conditions below the count
    // test stands first, so a region's fields are read only when the list holds it; keep that
    // order when adding a test.
    const FRE_REGION &l0 = reg(LP, 0), &l1 = reg(LP, 1), &db = reg(DB, 0);
    if (!(onePartClean(s) && LP->count == 2 && (RB->count == 0 || (RB->count == 1 && reg(RB, 0).first_row > l1.mid_row)) &&
          DB->count == 1 && db.first_row > l1.first_row && db.first_start > l1.last_end &&
          s->deep_top_bays->count == 0 && l1.first_row > l0.last_row && Profile{s->right_profile}.n() == 0 &&
          std::abs(l0.wide_len - l1.wide_len) <= 6))
        return 0;
    // A jump's row is signed: the sign is tested apart from the absolute value, which is the
    // place. Here a negative first jump of size above 2 that lies above hl[7] rejects the shape.
    if (rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[7] && rj.size(1) > 2)
        return 0;
    return accept32(s);
}

// The steps run from clear cases to doubtful ones. Up to step 10 an accepted a carries at most an
// e as alternative; from step 11 on it is accepted only together with s and 8, since two stacked
// loops fit those characters as well.
int smallATwoLoops(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LP = s->loops, *RB = s->right_bays, *SB = s->shallow_bottom_bays;
    const FRE_REGION &l0 = reg(LP, 0), &l1 = reg(LP, 1), &rb0 = reg(RB, 0), &sb0 = reg(SB, 0);
    const int L1 = lp.q1(), L2 = lp.mid(), L3 = lp.q3(), R1 = rp.q1(), R2 = rp.mid(), R3 = rp.q3(), R4 = rp.bot();
    auto lm = [&](int r) { return G.L(r); };
    auto rmc = [&](int r) { return G.E(r) - 1; };
    // 1.
    if (!(onePartClean(s) && LP->count == 2 && l0.first_row <= hl[7] && l0.last_row < hl[11] &&
          l0.last_start < wl[15] && hl[7] < l1.first_row && l1.first_row <= hl[15] && l1.last_row >= hl[15] &&
          std::abs(l0.wide_len - l1.wide_len) < wl[10] && s->left_bays->count == 0 &&
          (RB->count == 0 || (RB->count == 1 && rb0.kind == 2)) && s->deep_top_bays->count == 0 &&
          s->deep_bottom_bays->count == 0 && rp.n() == 0 && s->waist_width == 0))
        return 0;
    // 2. a shallow bay under the lower loop
    if (SB->count == 1 && sb0.first_start >= l1.gravity_col - 1 && std::abs(R1 - R2) <= wl[2]) {
        if (lj.n() > 0) {
            const int j1 = lj.row(1), j2 = lj.row(2);
            // Rejects two steps of opposite sign on the left that both lie between the loops,
            // close together and each larger than 3. With the loops ending at row 8 and starting
            // at row 12, jumps 9 and -11 qualify when hl[3] is above 2.
            if (j1 > 0 && j1 >= l0.last_row && j2 < 0 && std::abs(j2) <= l1.first_row && std::abs(j2) - j1 < hl[3] &&
                lj.size(1) > 3 && lj.size(2) > 3)
                return 0;
        }
        if (s->wing_row2 != 0 && s->wing_lim_a > 0 && s->wing_lim_b > 0)
            return 0;
        if (s->single_wing_row_b != 0 && s->wing_lim_b > 0)
            return 0;
        if (RB->count == 1 && rb0.kind == 2 && rb0.last_row < hl[14])
            return 0;
        // The sum is the thickness of the right wall less that of the left wall at the middle of
        // the lower loop. For ink from 2 to 18 and a loop from 5 to 12 it is (18 - 12) + (2 - 5) =
        // 3. A right wall that is much heavier rejects the shape.
        if ((rmc(l1.mid_row) - l1.mid_right) + (lm(l1.mid_row) - l1.mid_left) > hl[5])
            return 0;
        return accept32(s);
    }
    // 3.
    if (RB->count == 1 && rb0.first_row > l1.first_row && rb0.last_row > l1.mid_row && s->waist_row != 0)
        return accept32(s);
    // Common ending of steps 5 and 6: it accepts unless one of two patterns is found. The first is
    // a single large right jump beside the upper loop; the second is a straight left side with the
    // right wall clearly heavier than the left at both loops.
    auto step13 = [&]() -> int {
        if (rj.n() == 1 && hl[1] < std::abs(rj.row(1)) && std::abs(rj.row(1)) < l0.last_row && rj.size(1) > 3)
            return 0;
        // The hl[1] > 1 test keeps this rejection to shapes tall enough for that ladder entry to
        // exceed one row; on smaller ones the wall differences are not held against the a.
        if (strokes(s, -1, 1) && std::abs(s->top_left_col - L2) <= 1 && std::abs(s->bottom_left_col - L2) <= 1 &&
            (rmc(l0.mid_row) - l0.mid_right) + (lm(l0.mid_row) - l0.mid_left) > hl[3] &&
            (rmc(l1.mid_row) - l1.mid_right) - (l1.mid_left - lm(l1.mid_row)) > hl[3] && hl[1] > 1)
            return 0;
        return accept32(s);
    };
    // A value of zero or more can never lead straight to step 6. A negative one does so if any of
    // the four side conditions holds, and below -2 it needs no further support.
    const int dsbr = s->diff_sum_bottom_right;
    // 4.
    const bool toSix = dsbr < 0 && (s->diff_sum_top_right <= wl[2] || R1 - R4 <= wl[1] || dsbr < -2 ||
                                    s->diff_sum_top_left >= -wl[3]);
    // 5.
    if (!toSix && (FRE_sa_hook_detect(s, 6) != 0 ||
                   l0.last_start - lm(l0.last_row) <= (rmc(l0.last_row) - l0.last_end) / 2))
        return step13();
    // 6.
    if ((rmc(l0.last_row) - l0.last_end) - (l0.last_start - lm(l0.last_row)) >= wl[3])
        return step13();
    // 7. the waist between the loops
    FRE_waist(s, l0.last_row, l1.first_row);
    // The FRE_waist call has to come first, because this test and steps 9 and 12 read has_waist
    // and waist_row after it, whereas step 3 used the waist_row found on entry. Two narrow loops
    // with no waist, no feet and a left side that bulges inward at the middle are accepted here.
    if (l0.mid_right - l0.mid_left <= 3 && l1.mid_right - l1.mid_left < 4 && s->has_waist == 0 && s->waist_row == 0 &&
        s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 && s->right_stroke == -1 && L1 <= L2 &&
        L2 > L3 && s->bottom_right_col >= R3 && s->bottom_left_col - L3 >= wl[2])
        return accept32(s);
    // 8. margin scans between the loops
    int16_t A = -1, rowA = -1, B = -1, rb = -1, C = -1, rowC = -1, D = -1, rowD = -1;
    // The order of the four scans matters: the row rb found for the right maximum B splits the
    // range, and the minima C and D are then taken above and below it. A scan value still at -1
    // counts as no value in step 9. C = 1, B = 4, D = 2 makes a right waist, as B exceeds both by
    // more than 1.
    FRE_h_max_w(s, &A, &rowA, l0.mid_row, l1.mid_row, 0);
    FRE_h_max_w(s, &B, &rb, l0.mid_row, l1.mid_row, 1);
    FRE_h_min_w(s, &C, &rowC, l0.mid_row, rb, 1);
    FRE_h_min_w(s, &D, &rowD, rb + 1, l1.mid_row, 1);
    // 9.
    const bool rightWaist = C != -1 && B != -1 && D != -1 && B - C > 1 && B - D > 1;
    // Smooth sides, no waist and a left edge that lies further in between the loops than at either
    // loop's middle settle the letter. If any one of these fails, steps 11 and 12 decide.
    if (!(lj.n() != 0 || rj.n() != 0 || s->has_waist != 0 || s->waist_row != 0 || A - lm(l0.mid_row) < 1 ||
          A - lm(l1.mid_row) < 1 || rightWaist || s->top_foot_right != 0)) {
        // 10.
        return R3 - R4 > 1 ? accept(s, ka, 8, {ke}) : accept32(s);
    }
    // 11.
    if (l1.first_end <= wl[7])
        return 0;
    if (lp.n() > 0 && lp.row(1) < 0 && hl[17] < std::abs(lp.row(1)) && std::abs(lp.row(1)) < hl[19] &&
        lp.size(1) > R2)
        return 0;
    auto s8 = [&] { return accept(s, ka, 8, {ks, k8}); };
    if ((s->right_stroke == -2 || s->right_stroke == -1) && lj.n() > 0 && l0.first_row < std::abs(lj.row(1)) &&
        std::abs(lj.row(1)) < l1.first_row && rj.n() < 2 && std::abs(rj.row(1)) > l1.mid_row)
        return s8();
    // 12.
    const int wr = s->waist_row;
    // Zero means no waist was found. Otherwise its row must lie from the end of the upper loop to
    // the start of the lower one, both included: for loops ending at 7 and starting at 10, row 8
    // passes and row 6 does not.
    if (wr == 0 || l0.last_row > wr || l1.first_row < wr)
        return 0;
    // A foot that runs out to the right edge is enough, and the bottom right slope is then not
    // looked at. For a width of 16 the last two rows must reach at least columns 14 and 13.
    if (rmc(h - 2) >= w - 2 && rmc(h - 1) >= w - 3)
        return s8();
    if (dsbr < -wl[1])
        return 0;
    return s8();
}

// Sorts by which bay forms the bowl: a deep bottom bay (steps 2 to 8), a deep top bay (step 9) or
// a left bay (steps 10 to 10.2). A bottom bay shape that fails its own tests is not rejected there
// but goes on, and is stopped later because the left bay steps want no deep bottom bay.
int smallANoLoop(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays, *DB = s->deep_bottom_bays,
                          *ST = s->shallow_top_bays, *SB = s->shallow_bottom_bays;
    const FRE_REGION &db = reg(DB, 0), &dt = reg(DT, 0), &lb0 = reg(LB, 0), &lb1 = reg(LB, 1), &rb0 = reg(RB, 0),
                     &st0 = reg(ST, 0), &sb0 = reg(SB, 0);
    const int L0 = lp.top(), L3 = lp.q3(), L4 = lp.bot(), R0 = rp.top(), R1 = rp.q1(), R2 = rp.mid(), R3 = rp.q3(),
              R4 = rp.bot();
    const int16_t* inner = s->inner_foot;
    const int tfl = s->top_foot_left, tfr = s->top_foot_right, fl = s->foot_left;
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || rp.n() != 0)
        return 0;
    // 2. - 8. the bowl as a deep bottom bay
    if (DT->count == 0 && DB->count == 1) {
        // Holds the step to go on with. It only moves forward, and S8 matches no block because the
        // open-bowl tests follow for every shape that has not returned.
        enum { S5, S6, S8 } next = S5;
        // 3.
        if (db.first_row < hl[7] || db.mid_right - db.mid_left + 1 < wl[4] || ST->count != 0 ||
            !(SB->count == 0 || (SB->count == 1 && sb0.first_start > db.gravity_col)))
            next = S8;
        // 4. a hook above the bowl
        if (next == S5 && LB->count >= 1 && lb0.kind == 6 && lb0.last_row < db.first_row &&
            lb0.last_start < db.gravity_col && std::abs(R1 - R2) <= wl[7]) {
            // The left jumps must lie between the end of the hook and the start of the bowl. With
            // the hook ending at row 5 and the bowl starting at 10, jumps at -6 and -9 pass, and a
            // first jump at -4 fails.
            const bool holds = (lj.n() == 1 || lj.n() == 2) && lj.row(1) < 0 &&
                               std::abs(lj.row(1)) >= lb0.last_row && std::abs(lj.row(lj.n())) <= db.first_row;
            bool toFour3 = holds;
            // Without fitting jumps the same bracket is tried on the left profile. No usable step
            // there leads to step 8, a step in the wrong place to step 6, and a fitting one to the
            // same tests as the jumps.
            if (!holds) {
                if (!(lp.n() == 1 || lp.n() == 2))
                    next = S8;
                else if (lp.row(1) >= 0 || std::abs(lp.row(1)) < lb0.last_row ||
                         std::abs(lp.row(lp.n())) > db.first_row)
                    next = S6;
                else
                    toFour3 = true;
            }
            if (toFour3) {
                // Either both inner feet are present, or the only one is longer than half the
                // bowl. For a bowl 8 wide, feet of 5 and 0 pass and feet of 4 and 0 do not.
                if (R4 > R3 && ((inner[2] > 0 && inner[3] > 0) || (inner[2] > db.wide_len / 2 && inner[3] == 0) ||
                                (inner[2] == 0 && inner[3] > db.wide_len / 2)))
                    return accept32(s);
                int16_t a = 0, ra = 0, b = 0, rb = 0;
                FRE_real_neck(s, &a, &ra, &b, &rb, 2, 4, 0, 0, db.mid_row, h - 1);
                // Any one of three signs is enough: a long inner foot, a neck whose ends are close
                // in row and column, or a bowl that opens far to the right. If none holds, next is
                // still S5 and the shape continues with step 5.
                if (inner[2] >= wl[4] || (std::abs(ra - rb) <= 1 && b - a <= 3) ||
                    (db.open_start > wl[9] && db.gravity_col <= db.open_start))
                    return accept1(s);
            }
        }
        // 5.
        if (next == S5)
            next = lp.n() == 1 || lp.n() == 2 ? S6 : S8;
        // 6.
        if (next == S6) {
            const bool foot = (inner[2] > 0 && (inner[3] >= 1 || (inner[3] == 0 && inner[2] > db.wide_len / 2))) ||
                              (inner[2] == 0 && inner[3] >= 1 && inner[3] > db.wide_len / 2);
            // All of these must be right for step 7: the last profile step no lower than the start
            // of the bowl, a top left corner not too far right, at most one right jump and that
            // one low and positive, and a foot that extends to the right. A failure leads to the
            // open-bowl tests, not to a rejection.
            if (std::abs(lp.row(lp.n())) > db.first_row ||
                (lp.row(1) >= 0 && (L0 < 1 || s->top_left_col > wl[11])) ||
                !(rj.n() == 0 || (rj.n() == 1 && rj.row(1) > db.mid_row)) || R4 <= R3 || !foot) {
                next = S8;
            } else {
                // 7.
                if (h > (w * 4) / 3 && lp.n() == 1 && lp.row(1) > 0 && lp.row(1) > hl[3] &&
                    s->top_left_col >= db.gravity_col)
                    return accept(s, ka, 8, {kd});
                // Shapes that are not tall, or lack the step down on the left, come here and get
                // no d as alternative. The height limit is in whole numbers: a width of 12 gives
                // 48 / 3 = 16, so a height of 16 still ends here.
                return accept1(s);
            }
        }
        // 8. open-bowl tests
        if (db.first_row > hl[17] && LB->count == 1 && lb0.kind == 8 && lb0.first_row >= hl[5] &&
            lb0.last_row > hl[15] && lb0.open_start > wl[9] && lb0.open_end - lb0.open_start <= wl[4] && lp.n() > 0 &&
            std::abs(lp.row(lp.n())) <= lb0.first_row && L0 < wl[13])
            return accept1(s);
        if (db.first_row < hl[5] && db.last_row > hl[17] && db.open_end - db.open_start <= wl[7] &&
            (ST->count == 0 || (ST->count == 1 && st0.last_start > db.gravity_col)) && L0 > wl[7]) {
            const bool longStep =
                rj.n() == 1 && std::abs(rj.row(1)) >= hl[19] && rj.size(1) >= wl[5];
            // Read without the negations, the top right must reach column w - 2, or at least
            // wl[19] if the right side has its one long step near the bottom; in both cases the
            // left feet must be absent. For a width of 20 the first limit is column 18.
            if (!(R0 < w - 2 && !(longStep && R0 >= wl[19])) && tfl == 0 && fl == 0) {
                if (RB->count == 1 && rb0.kind == 2 && rb0.first_row > db.mid_row &&
                    rb0.first_start > db.gravity_col)
                    return accept1(s);
                if (db.open_end - db.open_start < 3 && s->diff_sum_bottom_left > 0 && s->diff_sum_bottom_right > 0 &&
                    longStep)
                    return accept1(s);
                // The alternative follows the bottom left slope: n when the sum is below 1,
                // otherwise o. A right bay that failed the test above gets no acceptance here.
                if (RB->count == 0)
                    return accept(s, ka, 9, {s->diff_sum_bottom_left < 1 ? kn : ko});
            }
        }
    }
    // 9. a top bay
    if (DT->count == 1) {
        if (dt.single_bay != 0)
            return 0;
        if (DB->count == 1 && dt.open_start >= wl[15]) {
            // A bottom bay wholly left of the top bay and more than 5 rows taller rules the a out:
            // heights of 14 and 8 differ by 6 and are rejected, 13 and 8 are not.
            if (db.mid_right < dt.mid_left && (height(db) - height(dt)) > 5)
                return 0;
            if (s->top_left_col >= wl[7] && tfl == 0 && fl == 0) {
                if (s->left_stroke == 4 && SB->count == 1 && sb0.first_start > dt.gravity_col)
                    return accept1(s);
                if (db.first_row > dt.mid_row && dt.open_end - dt.open_start < wl[3])
                    return accept1(s);
            }
        }
        // A shape with a bottom bay can be accepted only by the two returns above, since any such
        // bay ends here. What remains is a top bay alone, reaching far down and nearly closed,
        // with an opening of at most 2 columns.
        if (dt.last_row <= hl[13] || dt.open_end - dt.open_start > 2 || dt.mid_right - dt.mid_left + 1 < wl[5] ||
            DB->count != 0 || ST->count != 0 || LB->count != 0 || RB->count != 0 ||
            !(SB->count == 0 || (SB->count == 1 && sb0.first_start >= dt.gravity_col - 2)))
            return 0;
        if (!((s->left_stroke == 2 || s->left_stroke == 4) && (s->right_stroke == -2 || s->right_stroke == -1)) ||
            lj.n() != 0)
            return 0;
        if (rj.n() != 0) {
            // One long right jump near the foot is tolerated if the top right reaches wl[19].
            // Without any jump the corner must be within three columns of the width, so at column
            // 13 or beyond for a width of 16.
            if (!(rj.n() == 1 && std::abs(rj.row(1)) >= hl[19] && rj.size(1) >= wl[5]) || s->top_right_col < wl[19])
                return 0;
        } else if (s->top_right_col < w - 3) {
            return 0;
        }
        if (s->top_left_col < dt.mid_left || tfl != 0)
            return 0;
        if (inner[0] > 0 && inner[1] > 0)
            return accept1(s);
        // Here at least one of the two feet is missing. The first must then cover two thirds of
        // the bay, 6 columns for one 9 wide, and the second must not be negative.
        if (inner[0] < (dt.wide_len * 2) / 3)
            return 0;
        return inner[1] >= 0 ? accept1(s) : 0;
    }
    // 10. left bays
    if (DT->count >= 2 || DB->count != 0 || LB->count > 2)
        return 0;
    if (LB->count == 2) {
        // 11. a double hook
        if (!(lb0.kind == 6 && lb1.kind == 8 && ST->count == 0 &&
              (SB->count == 0 || (SB->count == 1 && sb0.first_start >= lb1.gravity_col - 1))))
            return 0;
        // Collects the conditions for hook and bowl on one stem. Failing them does not reject the
        // shape: it falls through to the split form in step 12, so keep this a flag and not an
        // early return.
        bool joined = lb0.open_end - lb0.open_start >= wl[4] && lb0.last_row < lb1.first_row &&
                      lb1.first_row <= hl[15] && lb1.last_row > hl[15];
        if (joined) {
            // Where the hook ends decides how the two openings must lie. If it ends below hl[7],
            // the bowl must open at least as far left as the hook; if it ends higher, the bowl
            // must open further right than the hook.
            if (lb0.last_row > hl[7])
                joined = lb0.last_row < hl[11] && lb1.open_start < lb0.gravity_col - 2 &&
                         lb1.open_start <= lb0.open_start && lb1.open_start < wl[5];
            else
                joined = lb1.open_start >= lb1.gravity_col - 2 && lb0.open_start < lb1.open_start &&
                         lb1.open_start >= wl[7];
        }
        joined = joined && lb1.mid_right - lb1.mid_left + 1 >= wl[4] && rp.n() == 0 && s->has_waist == 0 &&
                 s->waist_width == 0 && tfl == 0 && fl == 0 && tfr == 0 &&
                 (rj.n() == 0 || (rj.n() == 1 && rj.row(1) >= lb1.mid_row)) && (lj.n() == 1 || lj.n() == 2) &&
                 lj.row(1) < 0 && std::abs(lj.row(1)) >= lb0.last_row && std::abs(lj.row(lj.n())) <= lb1.first_row;
        if (joined) {
            if (!s->middle_hbar)
                return accept1(s);
            // The centre row is rounded down, so a bar on rows 8 to 9 gives 8. It matters only
            // when it falls between hook and bowl; then neither opening may end more than one
            // column right of the ink's left edge on that row.
            const int cb = (s->middle_hbar_first + s->middle_hbar_last) / 2;
            if (lb0.last_row >= cb || lb1.first_row <= cb)
                return accept1(s);
            if (lb0.open_end - G.L(cb) > 1 || lb1.open_end - G.L(cb) > 1)
                return 0;
            return accept1(s);
        }
        // 12. the split form
        if (lb0.open_end <= wl[7] || lb0.last_row >= hl[11] || lb1.first_row <= hl[9] || lb1.open_end <= wl[7] ||
            lb1.open_end - lb1.open_start > wl[2] || lb1.open_end - lb1.open_start >= lb1.mid_right - lb1.mid_left ||
            lb1.first_row - lb0.last_row >= hl[9])
            return 0;
        if ((RB->count == 1 && rb0.kind == 2 && rb0.first_row > lb1.first_row) ||
            (SB->count == 1 && sb0.first_start > lb1.last_end))
            return accept1(s);
        // Last chance of the split form when neither a right bay nor a shallow bottom bay shows
        // the tail: a right jump near the bottom together with a right foot longer than wl[3].
        if (!(rj.n() >= 1 && std::abs(rj.row(1)) >= hl[17] && tfr == 0 && s->foot_right > wl[3]))
            return 0;
        return accept1(s);
    }
    if (LB->count == 0 || (LB->count == 1 && lb0.kind == 6 && lb0.last_row <= std::abs(lj.row(1)))) {
        // the hook test
        const int p1 = rp.row(1), p2 = rp.row(2);
        if (RB->count == 1 && rb0.kind == 2 && rb0.first_row >= p2 && fl == 0 && tfr == 0 && lp.n() == 2 &&
            rp.n() == 2 && lp.row(1) < 0 && 0 < lp.row(2) && lp.row(2) < hl[11] && p1 < 0 && 0 < p2 &&
            std::abs(p1) > hl[11] && p2 - std::abs(p1) <= hl[5] && s->bottom_right_col - rb0.open_end >= wl[4])
            return accept1(s);
    }
    // Past this line there is exactly one left bay: more than two were rejected at step 10, and
    // two have returned in one way or the other.
    if (LB->count == 0)
        return 0;
    // 10.1
    if ((RB->count == 0 || (RB->count == 1 && rb0.kind == 2)) && lb0.kind == 8 && lb0.first_row >= hl[5] &&
        lb0.last_row > hl[15] && lb0.open_start >= wl[9] && lb0.open_end - lb0.open_start <= wl[4] && lp.n() > 0 &&
        std::abs(lp.row(lp.n())) <= lb0.first_row && std::abs(lp.row(lp.n())) < hl[9] && L0 < wl[13])
        return accept1(s);
    // 10.2 the small a
    if (lb0.kind != 6)
        return 0;
    // The pixel counts that follow are used only for sizes from 11 to 19 in both directions with
    // sides differing by at most 4. The hook must end in the upper part, and the right side must
    // have no jumps.
    if (lb0.last_row >= hl[11] || ST->count != 0 || !(SB->count == 0 || (SB->count == 1 && sb0.first_row > hl[17])) ||
        w < 11 || h < 11 || w > 19 || h > 19 || std::abs(w - h) > 4 || !(lj.n() == 1 || lj.n() == 2) ||
        std::abs(lj.row(lj.n())) > hl[11] || rj.n() != 0)
        return 0;
    const long black = static_cast<long>(s->black_count);
    // Compares the ink with boxes derived from the size. For 15 by 15 and a hook ending at row 3,
    // more than 12 * 12 = 144 and fewer than 15 * 13 = 195 black pixels are needed, along with a
    // wide bar at the bottom.
    if (black > static_cast<long>(w - 3) * (h - 3) && black < static_cast<long>(w) * (h - lb0.last_row + 1) &&
        s->bottom_hbar && s->bottom_hbar_width > wl[19])
        return accept32(s);
    // Without that bar the sides must be straight and far apart, no foot may stick out, and the
    // ink must fill more than the rows below the hook less one: over 15 * 11 = 165 pixels in the
    // same case.
    if (tfl != 0 || tfr != 0 || fl != 0 || R3 - L3 < wl[19] || std::abs(R1 - R2) > wl[1] || std::abs(R2 - R3) > wl[1] ||
        std::abs(L3 - L4) > wl[1] || black <= static_cast<long>(w) * (h - lb0.last_row - 1))
        return 0;
    return accept(s, ka, 2);
}

// Steps 1 to 5 reject outright. After them next carries the shape forward through a chain of
// blocks, each of which either returns or names a later step, and step 19 receives all that is
// left.
int smallAOneLoop(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays, *DB = s->deep_bottom_bays,
                          *ST = s->shallow_top_bays, *SB = s->shallow_bottom_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &lb0 = reg(LB, 0), &lb1 = reg(LB, 1), &rb0 = reg(RB, 0), &db = reg(DB, 0),
                     &dt = reg(DT, 0), &st0 = reg(ST, 0), &sb0 = reg(SB, 0);
    const int L0 = lp.top(), L1 = lp.q1(), L2 = lp.mid(), L3 = lp.q3(), R0 = rp.top(), R1 = rp.q1(), R2 = rp.mid(),
              R3 = rp.q3(), R4 = rp.bot();
    const int fl = s->foot_left, ls = s->left_stroke, rs = s->right_stroke;
    auto lm = [&](int r) { return G.L(r); };
    auto rm = [&](int r) { return G.E(r) - 1; };
    // 1.
    if (!(onePartClean(s) && s->loops->count == 1 && lo.mid_right >= wl[9] && lo.mid_left < wl[11]))
        return 0;
    // 2.
    const bool leftOk = LB->count == 0 ||
                        (LB->count == 1 && ((lb0.kind == 6 && lb0.last_row <= hl[10]) ||
                                            (lb0.kind == 8 && lb0.last_row < hl[9]))) ||
                        (LB->count == 2 && lb0.kind == 6 && lb1.kind == 8);
    if (!leftOk)
        return 0;
    // 3.
    if (RB->count > 1 || DT->count > 1 || !(DB->count == 0 || (DB->count == 1 && db.first_row > hl[9])))
        return 0;
    // The height must stay below kTall times the width: for a width of 10, 24 rows pass and 25 do
    // not.
    if (!(static_cast<double>(h) < kTall * static_cast<double>(w)))
        return 0;
    // 4.
    if (rp.n() != 0) {
        const int r = std::abs(rp.row(1));
        // The one step allowed in the right profile is a negative one below the loop, and the ink
        // on the next row must be narrow there, with its outer columns at most wl[3] apart.
        if (!(rp.n() == 1 && rp.row(1) < 0 && r > lo.last_row && rm(r + 1) - lm(r + 1) <= wl[3]))
            return 0;
    }
    // 5.
    if (std::abs(R1 - R2) > wl[3] || std::abs(R2 - R3) > wl[5])
        return 0;
    // Jumps count from 1. The second comparison keeps the sign, so with hl[2] = 2 and hl[13] = 13
    // a jump at 16 is allowed while one at -16 rejects the shape.
    for (int i = 1; i <= rj.n(); ++i)
        if (std::abs(rj.row(i)) > hl[2] && rj.row(i) < hl[13])
            return 0;
    // Shows how far the loop is from the vertical centre. For a height of 20 and a loop on rows 5
    // to 14 it is 20 - 14 - 5 = 1, a nearly centred loop.
    const int span = std::abs(h - lo.last_row - lo.first_row);
    // S19 matches no block and so leads directly to the final step. S18 also ends there when its
    // own test fails.
    enum Step { S8, S11, S14, S18, S19 };
    Step next = S8;
    // 6. the bowl form
    if (lo.first_row > hl[8] || lo.last_row <= hl[14] || lm(lo.first_row) < lm(lo.mid_row) || span > hl[4] ||
        lp.n() != 0 || L0 < lm(s->left_profile[8]) || L1 >= wl[13] || s->wing_row2 != 0 ||
        s->single_wing_row_a != 0)
        next = S14;
    if (next == S8) {
        // 7.
        int e = span > hl[1] ? lo.last_row : lo.last_row - hl[2];
        // The gap is to be measured beside the loop only, so the end row is pulled up above any
        // right, deep bottom or shallow bottom bay that it would touch.
        if (RB->count > 0 && rb0.kind == 2 && e >= rb0.first_row)
            e = rb0.first_row - 1;
        if (DB->count > 0 && e >= lastReg(DB).first_row)
            e = lastReg(DB).first_row - 1;
        if (SB->count > 0 && e >= lastReg(SB).first_row)
            e = lastReg(SB).first_row - 1;
        // The bays may have pushed the end above the middle of the loop; this keeps the range from
        // mid_row to e in order.
        e = std::max<int>(e, lo.mid_row);
        const int k = FRE_max_gap_ctr(s, lo.mid_row, e);
        // A gap of 1 to 3 keeps the bowl form. One of 4 or more does so only for a loop centred
        // within 2 rows and a top that reaches the right edge; all others continue at step 14.
        if (k <= 0 || (k >= 4 && !(span <= 2 && R0 >= w - 2)))
            next = S14;
    }
    if (next == S8) {
        // 8.
        if (s->top_foot_left != 0) {
            next = S11;
        } else {
            if (RB->count == 1 && rb0.kind == 2 && rb0.first_start > lo.last_end)
                return accept32(s);
            // 9.
            bool toTen = true;
            if (SB->count == 1) {
                const int sc = sb0.first_start;
                // A shallow bottom bay near the right side of the loop marks the notch between
                // bowl and tail. Once this holds, the block below settles the shape in every case,
                // and steps 10 and later are not reached.
                if (!(sc < lo.gravity_col && (ls != 2 || lo.mid_left > sc)) && std::abs(sc - lo.mid_right) < wl[6]) {
                    toTen = false;
                    if (h > (11 * w) / 10 && lj.n() > 0 && lj.row(1) > 0 && hl[4] < lj.row(1) &&
                        lj.row(1) < lo.first_row && lj.size(1) > hl[6])
                        return 0;
                    const int off = std::abs((rm(lo.mid_row) - lo.mid_right) + (lm(lo.mid_row) - lo.mid_left));
                    if (off > hl[5] && off > 2)
                        return 0;
                    // The alternative n is added only when both sides are even to within 2 columns
                    // and a single shallow top bay ends no further right than the loop's centre.
                    // Anything else is an a without alternatives.
                    if (std::abs(L3 - L1) > 2 || std::abs(R1 - R3) > 2 || ST->count != 1 ||
                        st0.first_end > lo.gravity_col)
                        return accept32(s);
                    return accept(s, ka, 8, {kn});
                }
            }
            if (toTen) {
                // 10.
                if (DB->count == 1 && db.first_row >= hl[15] && lo.last_end <= db.first_start &&
                    std::abs(db.first_start - lo.mid_right) < wl[7] && std::abs(db.mid_right - lo.mid_right) <= 3)
                    return accept32(s);
                if (ST->count == 1 && lo.first_end <= st0.last_start && std::abs(st0.last_start - lo.mid_right) < wl[6] &&
                    lo.mid_right - wl[1] <= st0.first_end) {
                    if (rj.n() > 0 && rj.row(1) > 0 && rj.row(1) >= hl[14] && fl == 0)
                        return accept32(s);
                    if (rj.n() == 0 && rightMargin(G, lo.first_row - 1) < 2)
                        return accept(s, ka, 8, {ko});
                }
                if (DT->count == 1 && dt.last_row <= hl[7] && dt.last_start >= lo.first_end &&
                    std::abs(dt.mid_right - lo.mid_right) <= 3)
                    return accept32(s);
                next = S11;
            }
        }
    }
    if (next == S11) {
        // 11.
        if (lo.first_row < lo.narrow_row && lo.narrow_row < lo.last_row) {
            if ((lj.n() == 1 || lj.n() == 2) && std::abs(lj.row(lj.n())) <= hl[11] && R4 >= R3 && fl == 0)
                return accept32(s);
            if (LB->count == 2 && lb0.kind == 6 && lb1.kind == 8 && lb0.last_row < lb1.first_row &&
                lb1.last_row < hl[11] && R4 >= R3 && fl == 0)
                return accept32(s);
        }
        // 12.
        const bool toThirteen = ls == 4 && (rs == -2 || rs == -1) &&
                                (rightMargin(G, h - 2) <= wl[2] || (s->right_profile[9] > hl[19] && R4 >= w - 1));
        // When the strokes do not point straight to step 13, the upper left has to be set back
        // from the bowl and the right side must not bulge at the middle; otherwise the form with a
        // hook is tried from step 14.
        if (!toThirteen && (s->top_left_col <= wl[5] || s->top_left_col <= L1 || s->top_left_col < lo.mid_left - 1 ||
                            s->top_right_col < R1 || R2 > R1)) {
            next = S14;
        } else {
            // 13.
            if (rj.n() > 0 && rj.row(1) > 0 && rj.row(1) > hl[17] && fl == 0)
                return accept32(s);
            // Set before the tests, so a shape that none of them settles goes on with step 14.
            next = S14;
            if (rm(lo.first_row - 1) >= w - 2 &&
                !(lo.first_end - lo.first_start > rm(lo.first_row) - lo.first_end ||
                  lo.last_end - lo.last_start > rm(lo.last_row) - lo.last_end || DT->count != 0 || DB->count != 0)) {
                // The last line of the condition measures how much wider the ink is at the loop's
                // end than at its start. Ink from 3 to 14 above and from 1 to 16 below gives -11 +
                // 15 = 4; a shape spreading that much is rejected when the strokes agree.
                if (strokes(s, -1, 2) && s->inner_line_code == 2 && std::abs(R1 - R4) <= 1 && hl[1] > 1 &&
                    L1 - L3 > hl[3] &&
                    (lm(lo.first_row) - rm(lo.first_row)) + (rm(lo.last_row) - lm(lo.last_row)) > hl[3])
                    return 0;
                if (lo.first_end - lo.mid_right > 1 && lo.last_end - lo.mid_right > 1)
                    return 0;
                const int r = lo.last_row - hl[1];
                // Looks slightly above the end of the loop, but never at or above its middle. If
                // the inner run already ends left of mid_right there, something cuts into the
                // lower right of the loop, and Q takes the place of 0 among the alternatives.
                const bool tail = r > lo.mid_row && G.start(r, 1) + G.length(r, 1) < lo.mid_right;
                return acceptO(s, tail ? kQ : k0);
            }
        }
    }
    if (next == S14) {
        // 14.
        if (lo.first_row <= hl[7])
            next = S19;
        else if (lo.mid_row < hl[11] || h - lo.last_row >= lo.first_row)
            next = S18;
    }
    // Only a low loop gets here: it starts below hl[7], its middle is at hl[11] or lower, and less
    // room is left under it than over it. For 24 rows, a loop on rows 10 to 18 leaves 6 against
    // 10.
    if (next == S14) {
        // 15. margin scans
        int16_t minL = -1, ra = -1, A = -1, rA = -1, B = -1, rB = -1, C = -1, rC = -1, D = -1, rD = -1;
        // Each scan starts from a row found by an earlier one: the leftmost point near the top,
        // the deepest indent below it, then the right side from there to the loop's middle.
        // Changing the order would search the wrong ranges.
        FRE_h_min_w(s, &minL, &ra, 0, hl[5], 0);
        FRE_h_max_w(s, &A, &rA, ra, lo.mid_row, 0);
        FRE_h_max_w(s, &B, &rB, rA, lo.mid_row, 1);
        FRE_h_min_w(s, &C, &rC, rA, rB, 1);
        FRE_h_min_w(s, &D, &rD, rB + 1, lo.mid_row, 1);
        // 16.
        const bool toSeventeen = lo.mid_row <= hl[11] || lo.first_row >= hl[17] || DT->count != 0 || lj.n() != 0 ||
                                 rj.n() != 0 || FRE_sa_hook_detect(s, 4) != 0 || FRE_sa_hook_detect(s, 8) != 0;
        if (!toSeventeen) {
            bool toThree = true;
            if (lm(ra) < wl[7] && A > lm(ra) && A > lm(lo.mid_row) &&
                !(C != -1 && B != -1 && D != -1 && B - C > 1 && B - D > 1)) {
                toThree = false;
                // A left side even to within 1 while the right side moves out by more than 1
                // twice, such as columns 10, 12 and 14, is no a.
                if (within(L1 - L2, 1) && within(L2 - L3, 1) && R2 - R1 > 1 && R3 - R2 > 1)
                    return 0;
                int16_t lc = 0, rc = 0;
                // The line search runs only if rB is a row inside the image below the top one.
                // Otherwise rc keeps its 0, which differs from -5, and the shape is accepted.
                if (0 < rB && rB < h)
                    FRE_line_detect(s, rB, h, &lc, &rc);
                return B < 1 || rB <= hl[7] || lo.first_row <= rB || rc != -5 ? accept32(s) : 0;
            }
            if (toThree && lp.n() == 0 && lo.first_end - lo.first_start <= rm(lo.first_row) - lo.first_end) {
                const bool onward = R2 - R4 > wl[1] && (R0 < w - 2 || L0 < wl[5]);
                if (!onward && std::abs(h - w) > hl[3]) {
                    if (strokes(s, -3, 2) || L1 - L2 >= wl[11] || (R0 > R1 && R3 - R1 > wl[5]) ||
                        (s->single_wing_row_a != 0 && s->single_wing_row_b != 0 && ST->count == 1 && st0.last_row > 1 &&
                         st0.mid_right <= lo.mid_right))
                        return 0;
                    // The loop's first row less the thickness of the left wall. A left edge at 2,
                    // a loop from column 5 and first row 7 give 2 - 5 + 7 = 4. A small result
                    // means a high loop in a heavy wall, which is accepted with the round letters
                    // as alternatives.
                    const int v = lm(lo.mid_row) - lo.mid_left + lo.first_row;
                    if (v < hl[4])
                        return acceptO(s);
                    if (v > 2)
                        return 0;
                    return acceptO(s);
                }
            }
        }
        // 17. hooks beside the loop
        if (LB->count > 0 && lb0.kind == 6 && lb0.first_row < hl[7] && lo.first_row > lb0.last_row && DT->count == 0 &&
            !(lm(lb0.last_row) >= wl[9] && lm(lb0.mid_row) >= wl[9])) {
            // From here each path returns, so a hook above the loop never reaches the later tests.
            // It is accepted unless the left profile has exactly two steps above the loop and the
            // slopes below speak against it.
            if (!(LB->count == 1 && lp.n() == 2 && lp.row(2) < lo.first_row))
                return accept32(s);
            if (rs == -4)
                return 0;
            if ((lo.first_end - lo.first_start) + (lo.mid_left - lo.mid_right) <= 1 ||
                s->diff_sum_bottom_left <= hl[2] || s->diff_sum_bottom_right >= -hl[2])
                return accept32(s);
            return 0;
        }
        // A tall step on the left above the loop may be the stem of a d. It must exceed two thirds
        // of the rows above the loop: for a first row of 9 the limit is 6, so 7 is enough.
        if ((lp.n() == 1 || lp.n() == 2) && lp.row(1) < 0 && std::abs(lp.row(1)) < hl[7] &&
            std::abs(lp.row(1)) < lo.first_row && L0 < wl[11] && lp.size(1) > (lo.first_row * 2) / 3 &&
            DT->count == 0)
            return accept(s, ka, 8, {kd});
        if (lj.n() == 2 && lj.row(1) < 0 && std::abs(lj.row(1)) < hl[7] && lj.size(1) >= wl[10] &&
            std::abs(lj.row(2)) < lo.first_row)
            return accept32(s);
        if (s->top_hbar && s->top_hbar_width > wl[11] - wl[3] && s->top_left_col < wl[5] && lj.n() >= 1 &&
            lj.n() <= 3 && std::abs(lj.row(lj.n())) <= hl[9] && R4 >= R3 && DT->count == 0) {
            // Under a wide top bar, a right side that moves outward at every sampled height
            // without a jump, such as 9, 10, 12, 13, is rejected.
            if (rj.n() == 0 && R1 > R0 && R2 > R1 && R3 > R2)
                return 0;
            return accept32(s);
        }
        next = S18;
    }
    if (next == S18) {
        // 18.
        if (lo.first_row > hl[7] && LB->count == 0 && DT->count == 0 && DB->count == 1 && ST->count == 0 &&
            SB->count <= 1 && db.first_row > hl[18] && db.first_start > lo.gravity_col && s->top_left_col < wl[11])
            return accept(s, ka, 8, {kd});
    }
    // 19. the loop above a bowl
    if (lo.last_row >= hl[11] || lo.mid_right - lo.mid_left > wl[5] || LB->count != 0 || RB->count != 0 ||
        DB->count != 1 || db.first_row < hl[11] || db.mid_right - db.mid_left > wl[7] || DT->count != 0 ||
        ST->count != 0 || SB->count != 0)
        return 0;
    // The left side must step once between the end of the loop and the start of the bay under it,
    // and the right foot must be long.
    if (rj.n() == 0 && lj.n() == 1 && lj.row(1) < 0 && lo.last_row <= std::abs(lj.row(1)) &&
        std::abs(lj.row(1)) < db.first_row && s->top_foot_right == 0 && s->foot_right >= wl[5])
        return accept1(s);
    // Without that step all five measures must agree. The last two require the left edge to lie
    // further in at the loop's end than at its middle and at the bay's middle: columns 5 against 2
    // and 1 pass the first by 3.
    if (s->diff_sum_top_left >= -wl[3] || s->diff_sum_top_right <= wl[3] || s->diff_sum_bottom_left <= 1 ||
        lm(lo.last_row) - lm(lo.mid_row) <= 1 || lm(lo.last_row) - lm(db.mid_row) <= wl[1])
        return 0;
    return accept1(s);
}

} // namespace

extern "C" {

// Picks one verifier by shape_key; a key in no list gives 0. The lists share no key, so their
// order does not matter, but a key added to two of them would go to the first. Each verifier
// checks the loop count again, so a key put in the wrong list is likely to end in a rejection.
int FRE_latin_small_A(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (keyIn(key, {1101, 1102, 1103, 1105, 1106, 1201, 1301, 1302, 1303, 1501, 1502, 1503, 1602, 1603, 1605, 1606,
                    2101, 2103, 2301, 2601, 2602, 4101, 4103, 4502, 6100, 6102, 6103, 6602, 6603, 7100, 7102, 7600}))
        return smallANoLoop(s);
    if (keyIn(key, {1109, 1110, 1111, 1113, 1115, 1116, 1211, 1213, 1215, 1309, 1311, 1313, 1513, 1611,
                    1613, 1615, 1616, 2109, 2110, 2111, 2113, 2115, 2116, 2131, 2309, 2310, 2311, 2611,
                    2613, 2615, 2616, 4110, 4115, 6109, 6110, 6111, 6113, 6115, 6116, 6211, 6310, 6311,
                    6313, 6511, 6513, 6610, 6611, 6613, 6615, 6616, 7110, 7111, 7113, 7116, 7310, 7311}))
        return smallAOneLoop(s);
    if (keyIn(key, {1114, 1214, 1314, 1514, 1614, 2114, 2214, 2314, 2514, 2614, 3114, 4114, 4214, 4314, 4514, 4614,
                    6114}))
        return smallATwoLoops(s);
    if (keyIn(key, {1117, 1118, 1218, 1618, 2618, 4118, 4518, 6618}))
        return smallALoopsOverBay(s);
    // This key is in none of the lists; the verifier itself makes sure that there are two black
    // parts and one loop.
    if (key == -1)
        return smallATwoParts(s);
    return 0;
}

} // extern "C"
