// Verifiers of the small letters b, d and f: a bowl beside an ascender on
// either side, and the ascender with its arm and crossbar.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// ASCII codes of the characters these verifiers report. The first code handed to accept is the
// letter being verified, and the codes in braces are the other readings that the same shape still
// allows. A verifier that returns 0 has turned the shape down.
constexpr uint16_t kb = 98, kd = 100, kf = 102, kh = 104, ks = 115, k6 = 54, ko = 111, ka = 97, kE = 69, kF = 70,
                   kt = 116;
// height against width: a squat bowl, a tall stroke, a narrow b
constexpr double kSquat = 1.5, kTallStroke = 1.8, kNarrowB = 1.4;

// Average left (mode 1) and right (mode 0) margins of the rows 0..h/8.
void topMargins(const FRE_CHAR_STATE* s, int& aL, int& aR)
{
    // The helper writes through int16_t pointers while the callers hold int variables, so the
    // margins land in locals first and are widened on assignment. The third output is required by
    // the call but dropped here.
    int16_t l = 0, r = 0, widest = 0;
    FRE_left_right_w(s, &l, &widest, 0, s->height_ladder[2], 1);
    FRE_left_right_w(s, &r, &widest, 0, s->height_ladder[2], 0);
    aL = l;
    aR = r;
}

// The lower rows' right edge lies in the right quarter on most rows from
// the middle down to five sixths: the side of a bowl there, not an f's stem.
bool bowlAtLowerRight(const FRE_CHAR_STATE* s)
{
    // The ladders hold row and column thresholds for this glyph. Testing against a ladder entry
    // instead of a fixed count lets the same rule serve glyphs of different sizes.
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    int rows = 0, right = 0;
    // The extra bound on r keeps the scan inside the glyph even if the ladder entry reaches its
    // height. Each comparison adds 0 or 1. With a width of 20 and wl[5] equal to 5, a rightmost
    // column of 15 or more counts.
    for (int r = hl[13]; r <= hl[19] && r < s->height; ++r, ++rows)
        right += fre::RightmostBk(s, r) >= s->width - wl[5];
    // The majority is strict: 4 of 7 rows give 8 > 7 and pass, while 4 of 8 give 8 > 8 and fail.
    // An empty range answers false.
    return rows > 0 && 2 * right > rows;
}

// ---- b ----

int smallBLoopOverBay(FRE_CHAR_STATE* s)
{
    // Decides a b whose loop stands over one deep bottom bay. If the loop reaches below the row
    // where the bay starts, step 3 settles the matter with 6 as the other reading. Otherwise steps
    // 4 to 6 apply stricter position tests and can accept with no alternative.
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile rp{s->right_profile};
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &db = reg(s->deep_bottom_bays, 0), &rb0 = reg(RB, 0);
    auto rm = [&](int r) { return G.E(r) - 1; };
    // 2.
    if (!(onePartClean(s) && s->loops->count == 1 && s->deep_top_bays->count == 0 &&
          s->deep_bottom_bays->count == 1 && s->shallow_bottom_bays->count == 0))
        return 0;
    // Both accepting paths need this. The only right bay must be of kind 2, end above hl[11] and
    // end no lower than the loop's first row, so the space right of the ascender lies wholly over
    // the bowl.
    const bool armAbove = RB->count == 1 && rb0.kind == 2 && rb0.last_row < hl[11] && lo.first_row >= rb0.last_row;
    // 3. the bay starts inside the loop's rows
    if (lo.last_row > db.first_row)
        return db.first_end <= lo.gravity_col && lo.first_row >= hl[7] && armAbove && rp.q1() < wl[13]
                   ? accept(s, kb, 8, {k6})
                   : 0;
    // 4.
    if (db.first_end > lo.gravity_col || lo.first_row < hl[7] || lo.last_row <= hl[15] || !armAbove ||
        rp.q1() >= wl[13])
        return 0;
    // 5.
    if (rm(lo.first_row) - rm(db.first_row) > wl[3] && s->bottom_right_col - rm(db.first_row) > wl[3])
        return 0;
    // 6. a high, tall bay under a loop ending high would make a k the
    // second reading; such a shape is refused rather than accepted as b
    if (db.first_row >= hl[17] || height(db) <= hl[3] || lo.last_row >= hl[17])
        return accept(s, kb, 0);
    return 0;
}

// Decides a b whose bowl is not closed, using the deep bottom bay in place of a loop. Steps 7 and
// 8 reject, then step 9 chooses between a quick decision in steps 10 and 11 and the longer tests
// from step 12 on. Once step 11 is entered it always returns, so its shapes never see the later
// tests.
int smallBOpen(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps rj{s->right_jumps};
    const FRE_REGION_LIST *RB = s->right_bays, *DB = s->deep_bottom_bays;
    const FRE_REGION &db = reg(DB, 0), &rb0 = reg(RB, 0);
    const int16_t* inner = s->inner_foot;
    // Each acceptance in this method goes through here, so h is listed as the other reading
    // whichever step decides.
    auto bh = [&] { return accept(s, kb, 8, {kh}); };
    // 7.
    if (!(onePartClean(s) && s->foot_right == 0 && lp.n() == 0 && s->left_stroke != 4 && s->left_stroke != 5 &&
          s->top_right_col < wl[17]))
        return 0;
    // 8.
    if (RB->count > 0 && rb0.kind == 2 && DB->count == 1 && rb0.mid_left > db.mid_right && rb0.first_row < hl[11])
        return 0;
    // 9.
    bool toTwelve = s->inner_line_run == -1 && !(s->right_stroke == -5 && s->bottom_left_col > s->top_left_col &&
                                                 db.mid_right - db.mid_left + 1 > wl[9]);
    // A left foot of 2 or more also leads to step 12, even when toTwelve is false, because only
    // this block can return before it.
    if (!toTwelve && s->foot_left < 2) {
        // 10.
        const int d = db.mid_right - db.open_end;
        // d measures how far the bay at its middle row reaches right of its opening, that is, how
        // much the bowl curls back underneath. With mid_right 14 and open_end 12, d is 2 and the
        // inner foot breaks the tie. With 3 or more, only the test on the left side of the opening
        // can still send the shape to step 12.
        if (d <= 1 || (d == 2 && inner[2] <= wl[2]) ||
            (db.open_start <= db.mid_left && G.start(h - 2, 1) <= db.mid_left)) {
            toTwelve = true;
        } else {
            if (db.first_row < hl[5])
                return 0;
            // 11.
            if (RB->count > 0 && !(RB->count == 1 && rb0.kind == 2 && rb0.first_row < db.first_row))
                return bh();
            // Right bays are now either absent or a single kind 2 bay that starts above the bottom
            // bay, as other arrangements have just been accepted. That is why rb0 can be read in
            // the second branch.
            const bool t = RB->count == 0 ? G.n(db.mid_row) - 1 >= 3 : rb0.last_row > hl[19];
            return t ? 0 : bh();
        }
    }
    // 12.
    if (rp.top() >= wl[13] || rp.q3() <= wl[11] || DB->count != 1)
        return 0;
    // A wing row of 0 means there is none. A wing below hl[3] but above the bay's first row would
    // break the plain ascender, so the shape is rejected.
    const int wa = s->single_wing_row_a;
    if (wa != 0 && db.first_row > wa && wa > hl[3])
        return 0;
    // Jump rows carry a sign, so the position is compared through std::abs while the sign is
    // tested separately. Only a negative second jump strictly between the bay's first and middle
    // rows rejects the shape.
    if (rj.n() > 1 && rj.row(2) < 0 && db.first_row < std::abs(rj.row(2)) && std::abs(rj.row(2)) < db.mid_row)
        return 0;
    // 13.
    const int o = db.open_end - db.open_start;
    // The opening is narrow and the bay is clearly wider at its middle, so the bowl nearly closes.
    // For a bay spanning 4 to 14 with an opening from 7 to 9, the difference is 10 - 2 = 8, which
    // must exceed wl[3].
    if (o <= wl[4] && (db.mid_right - db.mid_left) - o > wl[3] && inner[2] == 0 && inner[3] == 0)
        return bh();
    // 14.
    if (s->foot_left != 0 && lp.bot() < lp.q3())
        return 0;
    // Either inner foot value may be the long one, but the other has its own minimum. If wl[4] is
    // 4, the pair 5 and 1 is accepted here and 1 and 5 is accepted below, while 3 and 3 or -1 and
    // 9 is turned down. The order matters, since the next test alone would reject 5 and 1.
    if (inner[2] >= wl[4] && inner[3] > 0)
        return bh();
    if (inner[2] < 0 || inner[3] < wl[4])
        return 0;
    return bh();
}

// Decides a b with a closed loop and no deep bays. Steps 15 to 18 are common rejections. After
// them the shape either stays on the main path of steps 19 to 26, where the right bays and the
// right profile choose the alternatives, or leaves through the ascender lambda, whose answer is
// final.
int smallBLoop(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *ST = s->shallow_top_bays,
                          *SB = s->shallow_bottom_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &lb0 = reg(LB, 0), &rb0 = reg(RB, 0), &rb1 = reg(RB, 1),
                     &st0 = reg(ST, 0), &sb0 = reg(SB, 0);
    auto lm = [&](int r) { return G.L(r); };
    auto rm = [&](int r) { return G.E(r) - 1; };
    const int L0 = lp.top(), L1 = lp.q1(), L2 = lp.mid(), L3 = lp.q3(), L4 = lp.bot(), R0 = rp.top(), R1 = rp.q1(),
              R2 = rp.mid(), R3 = rp.q3(), R4 = rp.bot();
    // 15.
    if (!(onePartClean(s) && s->loops->count == 1 && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0))
        return 0;
    // 16.
    if (LB->count == 1 && ((lb0.kind == 8 && lb0.first_row < hl[17]) || (lb0.kind == 6 && lb0.last_row > hl[5])))
        return 0;
    // 17.
    if (lp.n() == 1 && hl[3] < std::abs(lp.row(1)) && std::abs(lp.row(1)) < hl[19])
        return 0;
    // 18.
    if ((lo.first_row + lo.last_row) / 2 < hl[12] || s->foot_right != 0 || lp.n() != 0 || s->left_stroke == 4 ||
        s->left_stroke == 5 || s->top_right_col >= wl[17])
        return 0;
    // Common exit for steps 19, 21 and 22, reached when the right margins or right bays do not
    // suit the main path. It relies on steps 15 to 18 having passed and does not repeat them.
    auto ascender = [&]() -> int {
        // 27.
        const int j = rj.row(1);
        if (LB->count == 0 && rj.n() < 2 && hl[3] <= j && j < lo.first_row && ST->count == 1 &&
            st0.last_end < lo.gravity_col && s->top_right_col < lo.gravity_col && lo.first_row < hl[11] &&
            height(lo) + 1 >= hl[9] && lo.mid_right - lo.mid_left + 1 >= wl[9] && s->top_foot_right == 0)
            return accept(s, kb, 8, {k6});
        // 28.
        if (s->left_stroke != 2 && 5 * (L1 - L3) <= s->left_profile[8] - s->left_profile[6])
            return 0;
        // To pass, first_start must exceed mid_left and mid_left must exceed last_start, so the
        // loop's left side moves steadily left going down. The product drops tiny loops: a column
        // difference of 2 over a row difference of 2 gives 4 and fails, while 2 by 3 gives 6 and
        // passes.
        if (R0 > wl[17] || R3 <= wl[11] || lo.first_row >= hl[9] || lo.first_start <= lo.mid_left ||
            lo.mid_left <= lo.last_start || (lo.mid_right - lo.mid_left) * (lo.last_row - lo.first_row) < 6)
            return 0;
        // 29.
        if (!(RB->count == 1 && rb0.kind == 2 && rb0.last_row < lo.first_row))
            return 0;
        // At most one right jump may remain, at or below hl[2] and above the loop. A negative
        // first row falls under the lower limit and is rejected as well.
        if (rj.n() > 1 || rj.row(1) < hl[2] || rj.row(1) >= lo.first_row)
            return 0;
        // 30. (the first shallow bottom bay's column reads 0 without one)
        if (ST->count == 1 && sb0.gravity_col < lo.gravity_col)
            return accept(s, kb, 32);
        return accept(s, kb, 8, {k6});
    };
    // 19.
    if (R0 > wl[15] || R3 <= wl[11])
        return ascender();
    // 20.
    if (hl[9] <= lo.mid_row && lo.mid_row <= hl[13] && L0 - L2 > 1 && L4 - L2 > 1 && R2 - R0 > 1 && R2 - R4 > 1)
        return 0;
    // The left edge may move right by at most one column across the loop's first row: from 3 to 4
    // passes, from 3 to 5 does not. A larger step means the bowl does not continue the ascender's
    // edge.
    if (s->single_wing_row_a > hl[5] || lm(lo.first_row + 1) - lm(lo.first_row - 1) > 1)
        return 0;
    // Jump entries are read from index 1. A jump strictly inside the loop's rows rejects the shape
    // when it is larger than half the loop's widest run: for a wide_len of 10, a size of 5 passes
    // and 6 does not.
    for (int k = 1; k <= rj.n(); ++k) {
        const int r = std::abs(rj.row(k));
        if (lo.first_row < r && r < lo.last_row && 2 * rj.size(k) > lo.wide_len)
            return 0;
    }
    // 21.
    if (RB->count == 1) {
        // The main path expects the one right bay to finish above the loop's middle row and left
        // of the loop's right side. Other positions are left to the ascender tests rather than
        // rejected at once.
        if (!(rb0.kind == 2 && rb0.last_row < lo.mid_row && lo.mid_right > rb0.last_end))
            return ascender();
        // a and c are the distances from the loop to the left and right edges at its middle row.
        // Both tests must hold to reject: 16 against 4 gives 12 > 10 and 16 > 12 and fails the
        // shape, while 16 against 6 gives a difference of just 10 and passes.
        const int a = lo.mid_left - lm(lo.mid_row), c = rm(lo.mid_row) - lo.mid_right;
        if (a - c > 10 && a > 3 * c)
            return 0;
        // A low shallow bottom bay together with a wide right margin at the top rules out h, so
        // only s stays as the other reading.
        if (SB->count == 1 && sb0.mid_row > hl[17] && R0 > wl[13])
            return accept(s, kb, 8, {ks});
        return accept(s, kb, 8, {kh, ks});
    }
    // 22.
    if (RB->count >= 2) {
        // Two right bays are tolerated when they start within one row of each other and both end
        // above the loop's middle, as if one space had been split in two. No alternative is listed
        // in this case.
        if (RB->count == 2 && rb0.kind == 2 && rb1.kind == 2 && rb0.last_row < lo.mid_row &&
            rb1.last_row < lo.mid_row && std::abs(rb0.first_row - rb1.first_row) <= 1 &&
            rb0.last_end < lo.mid_right && rb1.last_end < lo.mid_right)
            return accept(s, kb, 8);
        return ascender();
    }
    // 23.
    if (LB->count == 0 && lo.first_row > hl[14] && R1 - lo.mid_right > 5)
        return 0;
    if (lj.n() > 0 && hl[3] < lj.row(1) && lj.row(1) < hl[15] && lj.size(1) > 3)
        return 0;
    // 24.
    const int p = rp.row(1);
    if ((rp.n() == 1 || rp.n() == 2) && std::abs(p) < lo.first_row) {
        // Compared with the loop's middle row, the right edge may stick out by at most one column
        // just above the loop and on its last row. Otherwise the bowl is not the outermost part
        // there.
        if (rm(lo.first_row - 1) - rm(lo.mid_row) > 1 || rm(lo.last_row) - rm(lo.mid_row) > 1)
            return 0;
        if (p > 0) {
            // The width less the jump and the left margin is what remains for the ascender at row
            // p. It has to agree with the loop's left wall to within wl[7]. For a width of 20, a
            // jump of 12 and a margin of 1, 7 remains, which differs by 2 from a wall of 5.
            if (rp.n() == 1 &&
                std::abs(w - rp.size(1) - lm(p) - (lo.mid_left - lm(lo.mid_row))) >= wl[7])
                return 0;
            // With left stroke 1 and a left foot above 1, the foot raises the required margin. If
            // wl[7] is 6 and the foot is 3, R0 has to be over 9. Shapes that miss this go on to
            // step 25 and are not rejected here.
            if (R0 > wl[7] &&
                (s->left_stroke != 1 || s->foot_left <= 1 || R0 > wl[7] + s->foot_left))
                return accept(s, kb, 8, {ks});
        }
        // 25.
        int16_t lc = 0, rc = 0;
        FRE_line_detect(s, p + 1, h, &lc, &rc);
        // Only glyphs that are wide for a b are held to this: at a width of 20 the limit is 28, so
        // a height of 27 is tested and 28 is not.
        if (static_cast<double>(h) < kNarrowB * w && lo.first_row + (lm(lo.mid_row) - lo.mid_left) < hl[5] &&
            rc == -1)
            return 0;
        if ((rm(lo.mid_row) - lo.mid_right) - (lo.mid_left - lm(lo.mid_row)) > hl[5])
            return 0;
        // A loop much wider than it is high leaves s as the other reading, and a rounder one
        // leaves h. If hl[5] is 5, a wide_len of 14 with a height of 8 gives 6 > 5 and selects s.
        return accept(s, kb, 8, {lo.wide_len - height(lo) > hl[5] ? ks : kh});
    }
    // 26.
    if (rp.n() == 0 && (rj.n() == 0 || lo.first_row <= std::abs(rj.row(1)))) {
        // Row m lies halfway between the top and the loop. If the right edge moves outward almost
        // in a straight line from the top through m to the loop, there is no distinct ascender.
        // Edges of 4, 8 and 13 give |4 - 5| = 1 and are rejected, while 4, 8 and 16 give |4 - 8| =
        // 4 and pass.
        const int m = lo.first_row / 2;
        if (R0 < rm(m) && rm(lo.first_row) > rm(m) && std::abs((rm(m) - R0) + (rm(m) - rm(lo.first_row))) <= 3)
            return 0;
    }
    // A top bar that reaches past the right side of a loop lying wholly below it does not fit a
    // bare ascender.
    if (s->top_hbar && lo.first_row > s->top_hbar_last && lo.mid_right < rm(s->top_hbar_last))
        return 0;
    return accept(s, kb, 8, {ko});
}

// ---- d ----

int smallDTinyLoop(FRE_CHAR_STATE* s)
{
    // Accepts a d whose ascender encloses a speck of white. The upper loop must be at most three
    // columns wide at its middle, since the difference may not exceed 2, and lie right of wl[11],
    // while the lower loop must be large enough to be the bowl. No alternative is listed.
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1);
    const bool ok = onePartClean(s) && s->loops->count == 2 && l0.last_row < l1.first_row && height(l0) <= 1 &&
                    l0.mid_right - l0.mid_left <= 2 && l0.mid_left >= wl[11] && l1.first_row < hl[11] &&
                    l1.last_row > hl[15] && l1.mid_right - l1.mid_left + 1 > wl[9] &&
                    l1.first_row > Jumps{s->left_jumps}.row(1);
    return ok ? accept(s, kd, 32) : 0;
}

// A left bay beside the loop that belongs to a d: the stem's own notch.
bool dLeftBayFits(const FRE_CHAR_STATE* s, const FRE_REGION& lo, bool kind8Above)
{
    // Only the first left bay is examined, and kinds other than 6 and 8 fail. A kind 6 bay needs
    // the ink at its middle row to start well to the right, and a kind 8 bay has to begin right of
    // the loop's left side. The flag adds the demand that a kind 8 bay end above the loop's
    // middle, which smallDLoop asks for and smallDLoopOverBay does not.
    const FRE_REGION_LIST* LB = s->left_bays;
    const FRE_REGION& lb0 = reg(LB, 0);
    if (LB->count == 0)
        return true;
    if (lb0.kind == 6)
        return fre::LeftmostBk(s, lb0.mid_row) > s->width_ladder[6];
    return lb0.kind == 8 && lb0.mid_left > lo.mid_left && (!kind8Above || lb0.last_row < lo.mid_row);
}

// The loop sits low with a right bay, if any, under it to the right.
bool dRightBayFits(const FRE_CHAR_STATE* s, const FRE_REGION& lo)
{
    // Having no right bay passes without further tests, and two or more fail. A single bay must be
    // of kind 2, start below hl[11] and open to the right of the loop's centre column.
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION& rb0 = reg(RB, 0);
    return RB->count == 0 || (RB->count == 1 && rb0.kind == 2 && rb0.first_row > s->height_ladder[11] &&
                              rb0.open_start > lo.gravity_col);
}

// Decides a d whose loop is joined by a deep bottom bay to its right. Bays, loop size and top
// margin are checked first, and only then does the ratio of height to width matter. Acceptances
// list a as the other reading, because both letters share this lower part.
int smallDLoopOverBay(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile};
    const FRE_REGION_LIST* SB = s->shallow_bottom_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &db = reg(s->deep_bottom_bays, 0), &sb0 = reg(SB, 0);
    auto rm = [&](int r) { return G.E(r) - 1; };
    if (!(onePartClean(s) && s->loops->count == 1 && dLeftBayFits(s, lo, false)))
        return 0;
    if (!(s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 1 && db.first_row > hl[11] &&
          db.first_start > lo.mid_left &&
          (SB->count == 0 || (SB->count == 1 && sb0.last_row < hl[20] && sb0.gravity_col >= wl[20]))))
        return 0;
    if (!(hl[5] < lo.first_row && lo.first_row < hl[11] && height(lo) + 1 >= hl[9] &&
          lo.mid_right - lo.mid_left + 1 >= wl[5] && dRightBayFits(s, lo) && lp.top() >= wl[11]))
        return 0;
    auto withA = [&] { return accept(s, kd, 8, {ka}); };
    // At least two rows more than columns are enough to accept: 22 rows by 20 columns returns
    // here, while 22 by 21 must still pass the tests below.
    if (w <= h && h - w > 1)
        return withA();
    if (s->single_wing_row_b > hl[4] || rm(lo.first_row - 1) - rm(lo.first_row) > 2)
        return 0;
    // The row of the first left profile entry is compared with the thickness of the loop's left
    // wall. If the bowl begins within that many rows of the top, the ascender is too short to
    // count.
    if (lp.n() > 0 && lp.row(1) > 0 && lp.row(1) < lo.mid_left - G.L(lo.mid_row))
        return 0;
    // The row two below the loop's top is examined only while it lies above the bottom bay, so the
    // bay itself cannot add to what is found there.
    if (lo.first_row + 2 < db.first_row && G.n(lo.first_row + 2) - 1 >= 3)
        return 0;
    return withA();
}

// Decides a d with a closed loop and no deep bays. When the top margin on the left is large and
// the lower one small, as with an ascender over a bowl, steps 4 to 9 decide and always return.
// Other margins skip that block and must satisfy step 10 or 11.
int smallDLoop(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST* LB = s->left_bays;
    const FRE_REGION &lo = reg(s->loops, 0), &lb0 = reg(LB, 0), &lb1 = reg(LB, 1);
    auto lm = [&](int r) { return G.L(r); };
    auto rm = [&](int r) { return G.E(r) - 1; };
    const int L0 = lp.top(), L2 = lp.mid(), L3 = lp.q3(), L4 = lp.bot(), R0 = rp.top(), R1 = rp.q1(), R2 = rp.mid(),
              R3 = rp.q3(), R4 = rp.bot();
    // 1.
    if (!(onePartClean(s) && s->loops->count == 1 && (lo.first_row + lo.last_row) / 2 >= hl[12] &&
          dLeftBayFits(s, lo, true) && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 &&
          rp.n() == 0))
        return 0;
    // 2.
    if (std::abs(R0 - R1) > wl[3] && std::abs(rm(1) - R1) > wl[3])
        return 0;
    if (std::abs(R1 - R2) > wl[3] || s->bottom_left_col >= wl[13] || s->top_left_col <= wl[5])
        return 0;
    // 3.
    if (!(L0 < wl[11] || L3 >= wl[11])) {
        // 4.
        if (hl[9] <= lo.mid_row && lo.mid_row <= hl[13] && L0 - L2 > 1 && L4 - L2 > 1 && R2 - R0 > 1 && R2 - R4 > 1)
            return 0;
        if (lp.n() == 1 && lp.size(1) - rm(std::abs(lp.row(1))) + (rm(lo.mid_row) - lo.mid_right) >= wl[5])
            return 0;
        if (s->single_wing_row_b != 0 && s->wing_lim_b > 0)
            return 0;
        // 5.
        if (lp.n() == 1 && lp.row(1) > 0 && lp.row(1) < h - 1) {
            // p is strictly between 0 and h - 1 here, so the rows p - 1 and p + 1 read next both
            // exist.
            const int p = lp.row(1);
            // The right edge passes if it moves out by at most one column from above the bowl's
            // start to the loop. Failing that, it must not stand out past the loop's middle row by
            // more than one. Edges of 15 before p, 18 after it and 17 above the loop fail the
            // first part but pass with 17 at the middle, since 18 - 17 = 1; with 16 they are
            // rejected.
            if (!(rm(p + 1) - rm(p - 1) <= 1 && rm(lo.first_row - 1) - rm(p - 1) <= 1) &&
                (rm(p + 1) - rm(lo.mid_row) > 1 || rm(lo.first_row - 1) - rm(lo.mid_row) > 1))
                return 0;
        }
        // 6.
        if (strokes(s, -1, 1) && s->foot_left >= wl[3] && lm(lo.first_row) < lm(lo.mid_row))
            return 0;
        // The size limits for jumps, 3 on the left and 2 on the right, are fixed counts and do not
        // grow with the glyph.
        for (int k = 1; k <= lj.n(); ++k) {
            const int r = std::abs(lj.row(k));
            if (lo.first_row < r && r < lo.last_row && lj.size(k) > 3)
                return 0;
        }
        for (int k = 1; k <= rj.n(); ++k) {
            const int r = std::abs(rj.row(k));
            if (hl[5] < r && r < hl[15] && rj.size(k) > 2)
                return 0;
        }
        // 7.
        if (w > h) {
            // The two tests that smallDLoopOverBay also uses are applied only to glyphs wider than
            // they are high, where an ascender is least certain.
            if (s->single_wing_row_b > hl[4] || rm(lo.first_row - 1) - rm(lo.first_row) > 2)
                return 0;
            if (lp.n() > 0 && lp.row(1) > 0 && lp.row(1) < lo.mid_left - lm(lo.mid_row))
                return 0;
        }
        // 8.
        if (strokes(s, -3, 2) && R3 - R1 > 3)
            return 0;
        if (lj.n() > 0 && lj.row(1) > 0 && lj.row(1) < lo.first_row && rm(lj.row(1) + 1) - R0 > hl[1] &&
            rm(lj.row(1) + 1) - R2 > hl[1])
            return 0;
        // The lower of the two kind 8 bays has to end at least hl[1] rows above the loop's last
        // row. With a loop ending at row 20 and hl[1] equal to 2, a bay ending at 18 passes and
        // one ending at 19 does not.
        if (LB->count == 2 && lb0.kind == 8 && lb1.kind == 8 &&
            std::max(lb0.last_row, lb1.last_row) - lo.last_row > -hl[1])
            return 0;
        // 9. the ratio tests: strict from 25 rows
        const double dh = h, squat = kSquat * w;
        // Equality counts only for small glyphs. At 24 rows by 16 columns, 24 <= 24 can list a,
        // while at 30 by 20 the strict test 30 < 30 fails and the shape is accepted below without
        // an alternative.
        const bool withA = h > 24 ? (dh < squat && L0 < wl[13]) : (dh <= squat && L0 <= wl[13]);
        if (withA)
            return accept(s, kd, 8, {ka});
        if (dh <= squat || L0 > wl[11])
            return accept(s, kd, 32);
        // This block requires L0 to be at least wl[11], so after the previous test only a tall
        // glyph with L0 exactly equal to wl[11] arrives here.
        return accept(s, kd, 8, {ka});
    }
    // 10.
    if (hl[7] < lo.first_row && lo.first_row <= hl[11] && height(lo) + 1 >= hl[9] &&
        lo.mid_right - lo.mid_left + 1 >= wl[6] && L0 >= wl[9] && dRightBayFits(s, lo))
        return accept(s, kd, 8, {ka});
    // 11.
    if (LB->count == 1 && lb0.kind == 8 && lb0.last_row < lo.mid_row && lb0.last_start > lo.mid_left)
        return accept(s, kd, 32);
    if (!(lp.n() == 1 && std::abs(lp.row(1)) < lo.first_row))
        return 0;
    return accept(s, kd, 32);
}

// Decides a d with no closed loop, finding the bowl from its left bays or the deep bottom bay.
// Steps 2 and 3 accept clear shapes by themselves. What they leave undecided is routed by the
// number of left bays to step 6 or step 7. Since step 7 demands exactly two left bays, a shape
// with fewer that fails step 6 is rejected.
int smallDOpen(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *DB = s->deep_bottom_bays,
                          *SB = s->shallow_bottom_bays;
    const FRE_REGION &lb0 = reg(LB, 0), &lb1 = reg(LB, 1), &rb0 = reg(RB, 0), &rb1 = reg(RB, 1), &db = reg(DB, 0),
                     &sb0 = reg(SB, 0);
    const int rs = s->right_stroke;
    const bool noWings = s->wing_row2 == 0 && s->single_wing_row_a == 0 && s->single_wing_row_b == 0;
    // 1.
    if (!(onePartClean(s) && s->loops->count == 0 && s->deep_top_bays->count == 0 &&
          s->shallow_top_bays->count == 0) ||
        lp.top() <= wl[6])
        return 0;
    enum { S5, S6, S7 } next = S5;
    // 2. two lobes of the bowl
    if (LB->count == 2) {
        // The second lobe's opening must be either nearly shut or really wide. If wl[7] is 6, an
        // opening of 2 passes, one of 6 passes when its position fits, and one of 4 fails.
        const int o = lb1.open_end - lb1.open_start;
        const bool lobes = lb0.kind == 8 && lb1.kind == 8 && hl[4] < lb0.first_row && lb0.last_row < hl[11] &&
                           lb0.first_row <= lb1.first_row && lb1.first_row <= hl[11] && lb1.last_row >= hl[15] &&
                           lb0.last_start > lb1.gravity_col &&
                           (o <= 2 || (o >= wl[7] && lb1.open_start < wl[12] && lb1.mid_right > wl[11])) &&
                           lb1.mid_right - lb1.mid_left + 1 >= wl[7];
        if (lobes) {
            if (DB->count != 0) {
                next = S7;
            } else if ((SB->count == 0 || (SB->count == 1 && sb0.first_start >= lb1.mid_left - 1)) &&
                       lb1.gravity_col <= s->top_left_col && s->top_left_col >= wl[11] && noWings &&
                       s->foot_left == 0 && rp.n() == 0 && (rs == -2 || rs == -1)) {
                return accept(s, kd, 1);
            }
        }
    }
    // 3. one left bay
    if (LB->count == 1) {
        if (DB->count > 1)
            return 0;
        // These conditions are common to both kinds of bay handled below. Failing them does not
        // reject the shape; it goes on to the fallback.
        const bool frame = lb0.single_bay == 0 && hl[5] <= lb0.first_row && lb0.first_row < hl[11] &&
                           lb0.last_row > hl[17] && (DB->count == 0 || db.first_start >= lb0.gravity_col - 1) &&
                           (SB->count == 0 || (SB->count == 1 && sb0.first_start >= lb0.gravity_col - 1)) &&
                           s->top_left_col > wl[11] && s->top_left_col > lb0.gravity_col && noWings;
        if (frame && lb0.kind == 6) {
            // The right foot values at top and bottom may differ by at most 2 and no right jump is
            // allowed, so the stem's right side has to be close to straight.
            if (lb0.open_start < wl[7] && lb0.mid_right - lb0.mid_left + 1 > wl[11] && rs == -1 &&
                s->foot_right >= 0 && s->top_foot_right >= 0 && std::abs(s->top_foot_right - s->foot_right) <= 2 &&
                rj.n() == 0)
                return accept(s, kd, 1);
        } else if (frame && lb0.kind == 8) {
            // o is the width of the bay's opening and g its width at the middle. The opening must
            // start right of the bay's left side, by more than 2 columns if it is wider than 4, so
            // that the bowl's lower arm is visible.
            const int o = lb0.open_end - lb0.open_start, g = lb0.mid_right - lb0.mid_left + 1;
            bool ok = lb0.open_start > lb0.mid_left && !(o > 4 && lb0.open_start - lb0.mid_left <= 2);
            // A narrow bay is still allowed when g reaches wl[7] and the opening is at most 1.
            // Otherwise the right stroke must be -2 and the opening at most a third of the widest
            // run, in integer division: a wide_len of 11 permits 3.
            if (ok && g < wl[9] && !(g >= wl[7] && o <= 1))
                ok = rs == -2 && lb0.wide_len > wl[7] && o <= lb0.wide_len / 3;
            // j is the last left jump and marks where the bowl leaves the stem. With two jumps,
            // the first has to be a negative one close to the top, so it can be ignored as a
            // detail of the ascender's tip.
            const int j = lj.row(lj.n());
            ok = ok && s->foot_left == 0 &&
                 (lj.n() == 1 || (lj.n() == 2 && lj.row(1) < 0 && std::abs(lj.row(1)) < hl[2])) && hl[4] <= j &&
                 j <= lb0.first_row && (rs == -2 || rs == -1);
            if (ok)
                return accept(s, kd, 1);
        }
    }
    // 5. fallback
    if (next == S5) {
        // With neither a left bay nor a deep bottom bay, the pattern of right bays and profile
        // entries is the only evidence left, so this branch gives the final answer.
        if (LB->count == 0 && DB->count == 0) {
            const bool ok = RB->count == 2 && rb0.kind == 4 && rb1.kind == 2 && lp.n() == 1 && lp.row(1) > 0 &&
                            lp.row(1) < rb0.first_row && rp.n() == 2 && rp.row(1) < 0 && rp.row(2) > 0 &&
                            std::abs(rp.row(1)) >= rb0.last_row && rb1.first_row >= rp.row(2) && s->foot_left == 0 &&
                            s->top_left_col > wl[11];
            return ok ? accept(s, kd, 1) : 0;
        }
        if (LB->count == 1) {
            if (!(lb0.kind == 8 && lb0.last_row < hl[17]))
                return 0;
            next = S6;
        } else if (LB->count == 0) {
            next = S6;
        } else if (LB->count == 2) {
            next = S7;
        } else {
            return 0;
        }
    }
    // 6. the bowl below
    if (next == S6 && RB->count == 0 && DB->count == 1) {
        // span is the bay's width at its middle row. It must be at least the width of the opening,
        // so a bay that flares out downward is not taken for a bowl.
        const int span = db.mid_right - db.mid_left;
        if (db.first_row >= hl[6] && span >= wl[4] && span >= db.open_end - db.open_start && db.open_start >= wl[5] &&
            (lp.n() == 0 || (lp.n() == 1 && hl[5] <= lp.row(1) && lp.row(1) <= db.first_row)) && rp.n() == 0 &&
            (rs == -2 || rs == -1)) {
            if (strokes(s, -1, 1) && s->foot_left >= 1 && lp.n() == 1 && lp.row(1) > 0 && lp.row(1) < db.first_row) {
                // m is halfway between the bowl's start and the bay's first row: for p = 6 and a
                // first row of 12 it is 9. If the left edge at either m or the bay's first row
                // lies further left than at the bay's middle, the left side does not round out as
                // a bowl and the shape is rejected.
                const int p = lp.row(1), m = p + (db.first_row - p) / 2;
                if (G.L(db.first_row) < G.L(db.mid_row) || (m < h && G.L(m) < G.L(db.mid_row)))
                    return 0;
            }
            // The sign of a jump sets where it is forbidden: a positive one between hl[5] and the
            // bay's middle row, a negative one anywhere above hl[17].
            for (int k = 1; k <= rj.n(); ++k) {
                const int r = rj.row(k);
                if ((r > 0 && hl[5] < r && r < db.mid_row) || (r < 0 && std::abs(r) < hl[17]))
                    return 0;
            }
            return accept(s, kd, 9, {ka});
        }
    }
    // 7.
    if (!(LB->count == 2 && lb0.kind == 6 && lb1.kind == 8 && RB->count == 0 && DB->count == 1 &&
          db.first_start > lb1.gravity_col && lb0.first_row >= hl[6] && lb0.last_start < wl[11] &&
          wl[11] < lb0.last_end && lb1.first_start < wl[11] && lb1.first_end >= wl[7] && lb1.last_row > hl[15] &&
          lb1.first_row - lb0.last_row <= wl[6]))
        return 0;
    return accept(s, kd, 9, {ka});
}

// ---- f ----

int smallFRightBay(FRE_CHAR_STATE* s, bool& fallback)
{
    // Examines an f whose first right bay is the space under the hook. The caller guarantees that
    // this bay is of kind 4 and ends above hl[11]. The result is final unless fallback comes back
    // true, which means no decision was made and the caller should try its own crossbar test.
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION &rb0 = reg(RB, 0), &rb1 = reg(RB, 1);
    const int wr = s->wing_row2, wa = s->single_wing_row_a, dstl = s->diff_sum_top_left;
    auto lm = [&](int r) { return G.L(r); };
    // Cleared on entry so that each plain return of 0 below is a real rejection. Only the two
    // exits in step 4.7 set it again.
    fallback = false;
    enum { F47, F48 } next = F47;
    // 4.1
    if (lp.n() > 0 && lp.row(lp.n()) < 0 && hl[11] < std::abs(lp.row(lp.n())) &&
        std::abs(lp.row(lp.n())) < hl[21] && lp.size(lp.n()) > rp.mid())
        return 0;
    // 4.2
    if (wr != 0 && s->bottom_hbar && rb0.last_row + hl[1] < wr && wr < hl[15] && s->prone_2 != 0)
        return accept(s, kf, 8, {kt});
    // 4.3 - 4.5 the F-form's signs
    bool fForm = rb0.last_row < wa && wa < hl[17];
    if (!fForm && wa == 0 && s->middle_hbar) {
        // Two probe rows are taken around the middle bar. With the bar ending at row 20, hl[5] at
        // 8 and hl[3] at 5, they are rows 12 and 25. Their limits are tested before their left
        // edges are read, and both edges must lie right of the bar's by more than wl[1].
        const int m = s->middle_hbar_last, m1 = m - hl[5], m2 = m + hl[3];
        fForm = m1 > hl[7] && m2 < hl[20] && lm(m1) > lm(m) + wl[1] && lm(m2) > lm(m) + wl[1] &&
                (rj.n() == 3 || rj.n() == 4) && rj.row(1) < 0 && std::abs(rj.row(1)) >= rb0.last_row &&
                rj.row(2) > 0 && rj.row(3) < 0;
    }
    // Without those signs, the order of the jumps can still show the crossbar: negative, positive,
    // negative on the right below the hook, or a positive and a negative on the left less than
    // hl[3] rows apart.
    if (!fForm)
        fForm = ((rj.n() == 3 || rj.n() == 4) && rj.row(1) < 0 && std::abs(rj.row(1)) >= rb0.last_row &&
                 rj.row(2) > rb0.last_row && rj.row(3) < 0 && std::abs(rj.row(3)) < hl[11]) ||
                ((lj.n() == 2 || lj.n() == 3) && lj.row(1) > rb0.last_row && lj.row(2) < 0 &&
                 std::abs(lj.row(2)) < hl[11] && std::abs(lj.row(2)) - lj.row(1) < hl[3]);
    if (fForm)
        next = F48;
    // 4.6 three bars
    if (next == F47 && s->top_hbar && s->bottom_hbar && s->middle_hbar && s->middle_hbar_width >= wl[14] &&
        !(s->top_left_col < wl[5] && dstl >= -wl[2]) && s->top_right_col >= wl[17] && s->left_stroke != 4) {
        // From here on the three-bar case returns in every branch, so a shape rejected here does
        // not reach the caller's fallback.
        if (dstl < -wl[2] && s->diff_sum_bottom_left > wl[2])
            return 0;
        if (rj.n() > 1 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[11] && rj.row(2) > hl[11] &&
            s->middle_hbar_last > rj.row(2))
            return 0;
        if (lp.mid() - rp.q1() > 2)
            return 0;
        if (RB->count == 2 && rb1.kind == 2 && rb0.first_row < hl[3] && rb1.last_row > hl[19] && height(rb0) > 5 &&
            height(rb1) > 5)
            return 0;
        if (lp.row(1) < 0 && std::abs(lp.row(1)) < hl[13] && lm(std::abs(lp.row(1))) > rb0.open_start)
            return 0;
        return accept(s, kf, 8, {kE, kt});
    }
    if (next == F47) {
        // 4.7
        if (wr == 0) {
            // Without a wing row, only a tall stroke may be accepted: at a width of 20 the height
            // must exceed 36. A miss is handed back to the caller and not rejected.
            if (wa != 0 || s->single_wing_row_b != 0 || static_cast<double>(h) <= kTallStroke * w ||
                s->left_stroke != 1 || dstl >= -hl[1] || lm(rb0.mid_row) <= lp.mid()) {
                fallback = true;
                return 0;
            }
            return accept(s, kf, 32);
        }
        // The bay's narrowest row must lie below its middle and no lower than its last row, and
        // the bay must have narrowed there by at least 4 columns from the left. This is the hook
        // closing down onto the crossbar.
        if (rb0.last_row - wr > 3 || rb0.mid_row >= rb0.narrow_row || rb0.last_row < rb0.narrow_row ||
            rb0.narrow_start - rb0.mid_left < 4 || dstl >= -2) {
            fallback = true;
            return 0;
        }
        return accept(s, kf, 32);
    }
    // 4.8 the F-form
    const FRE_REGION& z = lastReg(RB);
    if (z.kind == 4 && height(z) > hl[7])
        return 0;
    return accept(s, kf, 16, {kF});
}

// Decides an f that has no right bay, by its crossbar. A nonzero wing_row2 is settled entirely in
// step 6.1. Otherwise a wing on one side is tried in steps 6.2 and 6.3, and a shape with no wing
// has to pass the tall-stroke and crossing tests of step 6.4.
int smallFNoRightBay(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps rj{s->right_jumps};
    const FRE_REGION_LIST* ST = s->shallow_top_bays;
    const FRE_REGION& st0 = reg(ST, 0);
    const int dstl = s->diff_sum_top_left, trc = s->top_right_col;
    auto lm = [&](int r) { return G.L(r); };
    auto rm = [&](int r) { return G.E(r) - 1; };
    auto withT = [&] { return accept(s, kf, 8, {kt}); };
    int aL = 0, aR = 0;
    topMargins(s, aL, aR);
    // 6.1 the crossbar's wing
    if (const int r = s->wing_row2; r != 0) {
        if (r <= hl[4] || r >= hl[15])
            return 0;
        if (s->top_left_col < wl[5] && dstl >= -wl[2])
            return 0;
        // The hook normally has to reach column wl[19]. wl[17] is enough if the first right jump
        // is negative, lies above hl[5] and is larger than wl[3].
        if (trc < wl[19] && !(rj.n() >= 1 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[5] && rj.size(1) > wl[3] &&
                              trc >= wl[17]))
            return 0;
        // The top must lean right, so its right margin has to be smaller than the left one. Equal
        // margins are tolerated up to a width of 11, where one column is a large share: margins of
        // 2 and 2 pass at width 11 and fail at 12.
        if (s->bottom_right_col > trc || aR > wl[7] || (aR >= aL && (w > 11 || aR > aL)))
            return 0;
        if (ST->count == 1 && height(st0) > 1 && r - st0.last_row < 2)
            return 0;
        if (w < 12 && s->wing_lim_a < 2 && s->wing_lim_b < 2 && lm(h - 2) >= wl[11])
            return 0;
        // If the crossbar reaches further right than the hook, the base is checked too. Nearly
        // straight sides at the bottom accept at once; otherwise a right foot longer than the left
        // by wl[5] or more rejects the shape.
        if (trc < rm(r)) {
            if (lp.bot() - lp.q3() < 1 && rp.bot() - rp.q3() < 1)
                return withT();
            if (s->foot_left < s->foot_right && s->foot_right - s->foot_left >= wl[5])
                return 0;
        }
        return withT();
    }
    // 6.2
    const int sa = s->single_wing_row_a, sb = s->single_wing_row_b;
    if (sa == 0 && hl[5] < sb && sb < hl[11] && s->prone_2 != 0) {
        // drop is how far the right edge falls back from the wing row to row hl[15]. With
        // wing_lim_b below 1, a small drop means the wing hardly stands out from the stem.
        const int drop = rm(sb) - rm(hl[15]);
        const bool toThree =
            (s->wing_lim_b < 1 && drop < 4 && drop <= hl[1]) || (s->top_left_col < wl[5] && dstl >= -wl[2]) ||
            (trc < wl[19] &&
             !(rp.row(1) < 0 && std::abs(rp.row(1)) < hl[5] && rm(std::abs(rp.row(1)) - 1) >= wl[19]));
        if (!toThree)
            return s->foot_left != 0 || s->foot_right < 11 ? withT() : 0;
    }
    // 6.3
    if (sa != 0 && sb == 0 && hl[4] < sa && sa < hl[11] && s->prone_2 != 0 &&
        !(s->wing_lim_a < 1 && lp.q3() - lm(sa - 1) < 1) && rj.n() > 0 && std::abs(rj.row(1)) < hl[7] &&
        !(trc <= s->bottom_right_col && s->top_foot_right - s->top_foot_left <= wl[3]) && dstl < -wl[2])
        return withT();
    // 6.4
    if (sa != 0 || sb != 0)
        return 0;
    // The row is signed, so j serves for the range tests while the sign is tested by itself.
    const int j = std::abs(rj.row(1));
    if (!(static_cast<double>(h) > kTallStroke * w && s->left_stroke == 1 && dstl < -hl[1] && rj.n() >= 1 &&
          rj.row(1) < 0 && hl[2] < j && j < hl[7]))
        return 0;
    // The search for a crossing starts just under the hook's jump and is made only if that row is
    // not already past hl[11]. An empty range counts as no crossing.
    const int crossed = j + 1 <= hl[11] ? FRE_cross_detect(s, j + 1, hl[11]) : 0;
    if (crossed == 0 || rp.top() - rp.mid() <= wl[7])
        return 0;
    // This exit records the result directly because it returns the value from the crossing test,
    // which is nonzero here, instead of what accept returns.
    FRE_write_result(s, kf, 0, 0, 1);
    s->verifier_flags |= 32;
    return crossed;
}

} // namespace

extern "C" {

// Entry point for b. Large hooks in three of the four reported places, or a right stroke of -4,
// reject before the shape key is looked at. The key then picks one verifier, and unlisted keys
// give 0.
int FRE_latin_small_B(FRE_CHAR_STATE* s)
{
    int16_t o8 = 0, o6 = 0, o2 = 0, o4 = 0;
    FRE_check_big_hook(s, &o8, &o6, &o2, &o4);
    if (o8 != 0 || o6 != 0 || o4 != 0 || s->right_stroke == -4)
        return 0;
    const int key = s->shape_key;
    if (key == 1613)
        return smallBLoopOverBay(s);
    if (key == 1602)
        return smallBOpen(s);
    if (keyIn(key, {1110, 1310, 1610, 1710, 2610, 6610}))
        return smallBLoop(s);
    return 0;
}

// Entry point for d. The four key lists do not overlap, so the order of the tests has no effect,
// but a key added to two lists would go to the earlier one. Keys 1110, 1610, 1613 and 6610 are
// also handled for b, so both entry points may look at the same shape.
int FRE_latin_small_D(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (keyIn(key, {2114, 3217, 6118}))
        return smallDTinyLoop(s);
    if (keyIn(key, {1113, 1116, 1613, 1616, 6113, 6116, 6613, 6616}))
        return smallDLoopOverBay(s);
    if (keyIn(key, {1110, 1610, 2110, 6110, 6310, 6610, 7110}))
        return smallDLoop(s);
    if (keyIn(key, {1100, 1102, 6100, 6102, 6602, 6700, 7100, 7102}))
        return smallDOpen(s);
    return 0;
}

// Entry point for f. Unlike b and d, the key only admits the shape, and the bays then choose the
// path. A two-part glyph can be accepted early in step 2; if it is neither accepted nor rejected
// there, it continues with the ordinary tests.
int FRE_latin_small_F(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    if (!keyIn(s->shape_key, {-1, 1100, 1200, 1300, 1600, 1700, 1800, 1900, 2100, 2300, 2700, 6100, 6600, 6700, 6800}))
        return 0;
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays;
    const FRE_REGION &lb0 = reg(LB, 0), &rb0 = reg(RB, 0);
    // 1.
    if (LB->count == 1 && lb0.kind == 8 && lb0.first_end >= wl[7])
        return 0;
    // Shared by steps 2 and 3: no loop, no deep bay at top or bottom, and no left foot at the top.
    const bool noBowl = s->loops->count == 0 && s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 &&
                        s->top_foot_left == 0 && s->prone_8 == 0;
    // 2. a detached piece
    if (s->black_parts->count == 2 && s->blank_bands[0] == 0) {
        // Differences below 2 mean a piece of at most two rows by two columns, which is too small
        // to be part of the letter.
        const FRE_BLACK_PART& sm = partByArea(s->black_parts, 0);
        if (sm.bottom_row - sm.top_row < 2 && sm.right_col - sm.left_col < 2)
            return 0;
        const FRE_REGION& kr = s->kern_regions[0];
        if (noBowl && h - w >= wl[9] && kr.kind == 4 && RB->count == 0 && kr.last_row < hl[1]) {
            int aL = 0, aR = 0;
            topMargins(s, aL, aR);
            // These limits resemble step 6.1 but are stricter: the hook must reach wl[19] without
            // exception, and the right margin must be smaller than the left at every width.
            if (hl[4] < s->wing_row2 && s->wing_row2 < hl[15] &&
                !(s->top_left_col < wl[5] && s->diff_sum_top_left >= -wl[2]) && s->top_right_col >= wl[19] &&
                s->bottom_right_col <= s->top_right_col && aR <= wl[7] && aL > aR)
                return accept(s, kf, 1);
        }
    }
    // 3.
    if (!(onePartClean(s) && noBowl && h - w >= wl[5]) || (LB->count == 1 && lb0.kind == 6))
        return 0;
    // A small 5 whose thin end broke off has a top bar for the hook and the
    // start of its bowl for the crossbar; its bowl fills the right of the
    // lower rows, where an f has only its stem.
    if (bowlAtLowerRight(s))
        return 0;
    // 4.
    bool fallback = RB->count > 0;
    // Three routes start here. No right bay leads to step 6, a fitting first bay goes to
    // smallFRightBay, and other bays keep fallback true and go to step 5.
    if (RB->count > 0 && rb0.kind == 4 && rb0.last_row < hl[11]) {
        const int r = smallFRightBay(s, fallback);
        if (!fallback)
            return r;
    }
    if (fallback) {
        // 5.
        const Profile rp{s->right_profile};
        // The crossbar must lie more than hl[1] rows below the hook's first profile entry: with r1
        // at 4 and hl[1] at 2, wr has to be at least 7. The row is tested for a negative sign as
        // well, since r1 has lost it.
        const int wr = s->wing_row2, r1 = std::abs(rp.row(1));
        if (!(rp.n() >= 1 && wr != 0 && s->bottom_hbar && rp.row(1) < 0 && r1 < hl[9] && wr > r1 + hl[1] &&
              wr < hl[15]))
            return 0;
        return accept(s, kf, 8, {kt});
    }
    // 6.
    return smallFNoRightBay(s);
}

} // extern "C"
