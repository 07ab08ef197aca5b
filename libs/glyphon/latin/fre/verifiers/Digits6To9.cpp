// Verifiers of the digits 6 to 9; the Latin and the Greek tables call them
// alike (none reads the language).
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>
#include <initializer_list>

using namespace fre::verify;

namespace {

// The values are ASCII codes, so the lower and upper case of a letter are separate candidates: ks
// is 115 and kS is 83. In the accept calls the digit comes first, and the letters or marks it can
// be confused with follow in the braces.
constexpr uint16_t k9 = 57, kS = 83, kq = 113, k8 = 56, ks = 115, kg = 103, kB = 66, k6 = 54, kG = 71, kb = 98, ke = 101, k7 = 55, kT = 84, kQuestion = 63, k1 = 49;
// rows up to which a 7 without a flag also offers the 1
constexpr int kShort7 = 24;

// lead and rb give the outer ink columns of one row on the left and the right. Most edge and wall
// comparisons below are differences between these two and a loop's or a bay's own columns.
int lead(const FRE_CHAR_STATE* s, int r) { return fre::LeftmostBk(s, r); }

// An empty list passes as well. The verifiers of the 7 tolerate one shallow bay at the top and one
// at the bottom this way, while those of the 6 demand none through noShallowBays.
bool oneRegionAtMost(const FRE_REGION_LIST* l) { return l->count <= 1; }

int rb(const FRE_CHAR_STATE* s, int r) { return fre::RightmostBk(s, r); }

bool noShallowBays(const FRE_CHAR_STATE* s)
{
    return s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count == 0;
}

// A bowl open at the bottom, no loop (keys 1600, 1602, 2600, 2602, 2700).
int sixOpenBowl(FRE_CHAR_STATE* s)
{
    // Two routes lead to a 6. Step 2 judges a single bay on the right; if it does not decide,
    // control falls through to steps 3 to 7, which need exactly one deep bay at the bottom and
    // offer b as the second reading. Missing a condition of step 2 is therefore no refusal, apart
    // from its one explicit return of 0.
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps};
    // 1
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 || s->left_bays->count != 0 ||
        s->deep_top_bays->count != 0 || !noShallowBays(s) || s->top_foot_left != 0 || s->foot_right != 0 ||
        le.n() != 0 || s->has_waist != 0 || s->waist_row != 0 || s->wing_row2 != 0)
        return 0;
    // 2
    if (s->right_bays->count == 1) {
        const FRE_REGION& r = s->right_bays->regions[0];
        if (r.narrow_end - r.narrow_start <= wl[6] && s->top_right_col > r.open_end && s->bottom_right_col < re.q3()) {
            if (r.kind == 2 && hl[7] < r.first_row && r.first_row <= hl[11] && r.last_row > hl[17]) {
                // d is how far the right edge moves outwards from the bay's first row to its
                // middle row. With wl[1] = 2 and wl[3] = 5, d = 6 gives a plain 6, d = 3 gives a 6
                // with G as alternative, and d = 1 falls on to step 3. The larger limit has to be
                // tested first, or d = 6 would also get the G.
                const int d = rb(s, r.mid_row) - rb(s, r.first_row);
                if (d >= wl[3])
                    return accept(s, k6, 32);
                if (d >= wl[1])
                    return accept(s, k6, 8, {kG});
            } else if (r.kind == 4 && r.first_row > hl[7] && r.last_row > hl[17]) {
                // A first left jump larger than 1 between hl[5] and hl[19] refuses at once instead
                // of falling through. The count is tested before row(1) is read, and the row goes
                // through std::abs because jump rows carry a sign.
                if (r.last_row < hl[19] && ls.n() > 0 && hl[5] < std::abs(ls.row(1)) &&
                    std::abs(ls.row(1)) < hl[19] && ls.size(1) > 1)
                    return 0;
                return accept(s, k6, 32);
            }
        }
    }
    // 3
    if (s->deep_bottom_bays->count != 1)
        return 0;
    const FRE_REGION& bb = s->deep_bottom_bays->regions[0];
    // Both limits are exclusive: with hl[5] = 8, a bowl starting in row 8 is refused and one
    // starting in row 9 goes on.
    if (bb.first_row <= hl[5] || bb.last_row <= hl[17])
        return 0;
    // 4
    const int mouth = bb.open_end - bb.open_start;
    const int innerFoot = s->inner_foot[2];
    // A wide mouth is refused when the inner foot is short or stays well below the bay's wide_len,
    // unless left_stroke is 4 and the mouth is narrower than wl[9]. With wl[3] = 4, wl[4] = 5 and
    // wl[9] = 12, a mouth of 8 over an inner foot of 3 passes with left_stroke 4 and is refused
    // with any other value.
    if (mouth > wl[3] && (innerFoot <= wl[4] || bb.wide_len - innerFoot > wl[3]) &&
        (s->left_stroke != 4 || mouth >= wl[9]))
        return 0;
    // 5
    if (bb.mid_left >= s->top_left_col || lead(s, hl[3]) > s->top_left_col || s->top_right_col <= bb.gravity_col ||
        re.q3() <= s->bottom_right_col)
        return 0;
    // 6
    if (re.n() == 1 && hl[5] < std::abs(re.row(1)) && std::abs(re.row(1)) < bb.first_row)
        return accept(s, k6, 8, {kb});
    // 7
    if (s->right_bays->count == 0)
        return accept(s, k6, 8, {kb});
    // The list is not empty here, since step 7 has already accepted that case. A single bay of
    // kind 4 is tolerated only if it ends above the bowl's first row; a second bay, or one
    // reaching down beside the bowl, refuses.
    const FRE_REGION& r = s->right_bays->regions[0];
    if (!(s->right_bays->count == 1 && r.kind == 4 && r.last_row < bb.first_row))
        return 0;
    return accept(s, k6, 8, {kb});
}

// One loop in the lower part (keys 1110 ... 2710).
int sixOneLoop(FRE_CHAR_STATE* s)
{
    // Steps 3 to 5 handle a loop whose left wall is thick enough and can accept a plain 6. What
    // they leave undecided, together with the loops sent on directly by step 2, goes through steps
    // 6 to 9, which end in a plain 6 (step 7), a 6 with b as alternative (step 9) or a refusal.
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    const Edges g{s};
    // Only a reference is taken here. The condition below tests the loop count before its first
    // use of loop, and that order has to stay.
    const FRE_REGION& loop = s->loops->regions[0];
    // 1
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 1 || loop.first_row <= hl[5] ||
        loop.first_row > hl[14] || loop.last_row < hl[17] || s->left_bays->count != 0 || s->right_bays->count > 2 ||
        lastReg(s->right_bays).last_row > loop.mid_row || s->deep_top_bays->count != 0 ||
        s->deep_bottom_bays->count != 0 || !noShallowBays(s) || s->top_foot_left != 0 || s->foot_right != 0 ||
        le.n() != 0 || le.q1() - le.mid() > wl[7] || s->has_waist != 0 || s->waist_row != 0)
        return 0;
    // 2: the left wall less than half as thick as the right wall
    const auto thinLeftWall = [&](int r, int innerLeft) {
        // The right wall is the gap between the last two runs, less one. Starts of 10 and 20 with
        // a length of 6 for the earlier run give 20 - 10 - 6 - 1 = 3; integer halving makes that
        // 1, so a left wall of 0 counts as thin and a wall of 1 does not. With fewer than two runs
        // the wall is taken as 0, which also keeps the index n - 2 from going negative.
        const int n = g.n(r);
        const int rightWall = n >= 2 ? g.start(r, n - 1) - g.start(r, n - 2) - g.length(r, n - 2) - 1 : 0;
        return innerLeft - lead(s, r) - 1 < rightWall / 2;
    };
    // One thin row is enough, either the loop's top row or its middle row. The jump then skips the
    // plain accepts of steps 4 and 5 and also step 5's refusal over left jumps.
    const bool toStep6 = thinLeftWall(loop.first_row, loop.first_start) || thinLeftWall(loop.mid_row, loop.mid_left);
    if (!toStep6) {
        // 3
        bool toStep5 = s->left_stroke != 4 && (le.q1() < le.mid() || le.mid() > le.q3() || le.bot() < le.q3());
        // This bars the accept in step 4. If step 5 does not settle the matter, step 6 applies the
        // same limit and refuses.
        if (s->top_right_col <= wl[11])
            toStep5 = true;
        // 4
        if (!toStep5) {
            // If the right edge gains no more than wl[4] from q1 to q3, a step of at least wl[7]
            // above the loop has to make up for it, taken from the last entry of either rs or re.
            // Entries count from 1, so row(n()) is the last one and is read only after n() is
            // known to be positive.
            if (re.q3() - re.q1() <= wl[4]) {
                const bool highStep = rs.n() > 0 && std::abs(rs.row(rs.n())) < loop.first_row &&
                                      rs.size(rs.n()) >= wl[7];
                if (!highStep && (re.n() < 1 || loop.first_row <= std::abs(re.row(re.n())) ||
                                  re.size(re.n()) < wl[7]))
                    toStep5 = true;
            }
            if (!toStep5) {
                // A zero lwr skips this test. Otherwise the character is refused if wing_lim_a is
                // positive or if the left edge in row lwr juts out past both reference columns:
                // with le.mid() = 6 and le.top() = 7, a lead of 4 refuses (2 > 1 and 3 > 2), while
                // a lead of 5 is accepted (1 is not > 1).
                const int lwr = s->single_wing_row_a;
                if (lwr != 0 && (s->wing_lim_a > 0 || (le.mid() - lead(s, lwr) > 1 && le.top() - lead(s, lwr) > 2)))
                    return 0;
                return accept(s, k6, 32);
            }
        }
        // 5
        for (int i = 1; i <= ls.n(); ++i)
            if (hl[5] < std::abs(ls.row(i)) && std::abs(ls.row(i)) < loop.last_row)
                return 0;
        // Here the first right jump may stand in for the missing gain of the right edge, whereas
        // step 4 looks at the last one. A character that fails this test is not refused but goes
        // on to step 6.
        if ((s->left_stroke == 4 || s->left_stroke == 2) && s->top_right_col > wl[17] &&
            (re.q3() - re.q1() > wl[4] ||
             (rs.n() > 0 && std::abs(rs.row(1)) < loop.first_row && rs.size(1) >= wl[7])))
            return accept(s, k6, 32);
    }
    // 6
    const FRE_REGION& rb0 = s->right_bays->regions[0];
    // No right bay, or a single one of kind 2, passes. The kind is read only after the count has
    // proved to be 1.
    if ((s->right_bays->count != 0 && (s->right_bays->count != 1 || rb0.kind != 2)) ||
        lead(s, hl[3]) > s->top_left_col || s->top_right_col <= wl[11] || re.q3() - re.q1() <= wl[4] ||
        le.bot() < le.q3())
        return 0;
    // 7
    if (re.top() - le.top() > wl[9]) {
        // When the ink starts left of the loop's interior, the second term is negative, so the sum
        // weighs the right wall against the left one. Distances of 4 on the right and 3 on the
        // left give 4 - 3 = 1 and pass; 5 and 3 give 2 and refuse.
        if ((rb(s, loop.mid_row) - loop.mid_right) + (lead(s, loop.first_row) - loop.first_start) > 1)
            return 0;
        return accept(s, k6, 32);
    }
    // 8
    if (ls.n() > 0 && hl[3] < ls.row(1) && ls.row(1) < loop.first_row && ls.size(1) > 5)
        return 0;
    const int v = rs.row(rs.n());
    if (rs.n() > 0 && v < 0 && loop.first_row < std::abs(v) && std::abs(v) < loop.last_row)
        return 0;
    // 9
    if (le.q3() - lead(s, h - 2) > 1 &&
        std::abs(s->top_left_col - le.mid() + (loop.mid_left - s->top_right_col)) < hl[1])
        return 0;
    return accept(s, k6, 8, {kb});
}

// Two loops (keys 2114, 2614, 2714).
int sixTwoLoops(FRE_CHAR_STATE* s)
{
    // Two arrangements pass: without right bays, a small loop well above a taller one (step 2,
    // with e as alternative); with two right bays, a main loop with a sliver of a second loop to
    // its left (step 3).
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const FRE_REGION_LIST* loops = s->loops;
    const FRE_REGION_LIST* rbs = s->right_bays;
    // 1
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || (loops->count != 1 && loops->count != 2) ||
        s->left_bays->count != 0 || (rbs->count != 0 && rbs->count != 2) || s->deep_top_bays->count != 0 ||
        s->deep_bottom_bays->count != 0 || !noShallowBays(s) || s->top_foot_left != 0 || s->top_foot_right != 0 ||
        s->foot_left != 0 || s->foot_right != 0 || le.n() != 0 || s->diff_sum_top_left > -wl[1] ||
        s->diff_sum_bottom_left < wl[1] || s->diff_sum_top_right < wl[1] ||
        (s->diff_sum_bottom_right > -wl[1] || s->has_waist != 0) || (s->waist_row != 0 || loops->count != 2))
        return 0;
    const FRE_REGION &l0 = loops->regions[0], &l1 = loops->regions[1];
    // 2
    if (rbs->count == 0 && l0.mid_right - l0.mid_left <= height(l0) + 1 && height(l1) > l1.mid_right - l1.mid_left &&
        l1.first_row - l0.last_row >= hl[3] && height(l0) < height(l1))
        return accept(s, k6, 8, {ke});
    // 3
    const FRE_REGION &r0 = rbs->regions[0], &r1 = rbs->regions[1];
    // The second loop has to lie left of the first at mid height, start below its top, end above
    // its bottom and be narrower than wl[1]. The test for two bays stands before any read of r0 or
    // r1, so a character without right bays that failed step 2 is refused here without touching
    // them.
    if (l1.mid_right >= l0.mid_left || l0.last_row <= l1.last_row || l1.first_row <= l0.first_row ||
        (l1.mid_right - l1.mid_left >= wl[1] || rbs->count != 2) || r0.kind != 4 || r1.kind != 2 ||
        l0.mid_row <= r1.last_row || s->left_stroke != 4 || re.q3() - r1.first_start <= wl[7])
        return 0;
    return accept(s, k6, 32);
}

// One loop over a bowl open at the bottom, or under one open at the top
// (keys 1113, 1131).
int eightLoopAndBowl(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 1 || s->left_bays->count != 0 ||
        s->right_bays->count != 0)
        return 0;
    const FRE_REGION& loop = s->loops->regions[0];
    // tb and bb are bound before it is known that such bays exist. Both conditions below test the
    // bay counts before they read a row or a column, and this order must be kept.
    const FRE_REGION& tb = s->deep_top_bays->regions[0];
    const FRE_REGION& bb = s->deep_bottom_bays->regions[0];
    // The waist has to cut in on both sides and about equally. With wl[1] = 2 and wl[3] = 4,
    // margins of 3 and 7 pass, 3 and 8 differ too much, and 1 and 3 fail on the left.
    const auto waistIndented = [&](int from, int to) {
        const Margins m = widestMargins(s, from, to);
        return m.left >= wl[1] && m.right >= wl[1] && std::abs(m.left - m.right) <= wl[3];
    };
    // Loop on top, bowl below. The rows given to waistIndented reach one row into each part, so
    // the span still holds rows when the two nearly touch: a loop ending in row 10 and a bowl
    // starting in row 11 are measured over 9 to 12.
    if (s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 1 && loop.first_row < hl[3] &&
        hl[10] < loop.last_row && loop.last_row < bb.first_row && bb.first_row <= hl[14] &&
        waistIndented(loop.last_row - 1, bb.first_row + 1) && bb.open_end - bb.open_start <= wl[5])
        return accept(s, k8, 1);
    // The mirrored arrangement, bowl above loop. A character with a bottom bay that missed the
    // first form also ends here, because this form allows no deep bottom bay.
    if (s->deep_top_bays->count != 1 || s->deep_bottom_bays->count != 0 || tb.last_row <= hl[10] ||
        tb.last_row >= loop.first_row || loop.first_row > hl[14])
        return 0;
    if (!waistIndented(tb.last_row - 1, loop.first_row + 1) || tb.open_end - tb.open_start > wl[5])
        return 0;
    return accept(s, k8, 1);
}

// Two loops (keys 1114 ... 6514).
int eightTwoLoops(FRE_CHAR_STATE* s)
{
    // Steps 1 to 7 only refuse. Step 8 accepts an 8 with a waist on both sides; when the waist or
    // the walls do not fit, steps 9 and 10 try an 8 with a flat left side, for which B is the
    // alternative.
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const Edges g{s};
    const int ldt = s->diff_sum_top_left, ldb = s->diff_sum_bottom_left, rdt = s->diff_sum_top_right,
              rdb = s->diff_sum_bottom_right;
    // 1
    if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 2 ||
        s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0 || s->right_bays->count != 0)
        return 0;
    const FRE_REGION &l0 = s->loops->regions[0], &l1 = s->loops->regions[1];
    // 2
    const int mid0 = l0.mid_right - l0.mid_left, mid1 = l1.mid_right - l1.mid_left;
    // Each loop must be at least as wide at mid height as in the row facing the other loop: the
    // last row for the upper loop, the first row for the lower. Loops that widen towards the waist
    // are refused, as are very narrow or low ones.
    if (mid0 < wl[2] || mid0 < l0.last_end - l0.last_start || mid1 < wl[2] || mid1 < l1.first_end - l1.first_start ||
        height(l0) < hl[2] || height(l1) < hl[2])
        return 0;
    // 3
    if ((s->top_foot_left != 0 && ldt >= -1) || (s->foot_left != 0 && ldb < 1) || (s->top_foot_right != 0 && rdt < 1) ||
        (s->foot_right != 0 && rdb >= -1))
        return 0;
    // 4
    const int between = l0.last_row + (l1.first_row - l0.last_row) / 2;
    // The character is split halfway between the loops: an upper loop ending in row 10 and a lower
    // one starting in row 15 give 10 + 5 / 2 = 12, which ends one span and starts the other.
    const LineCodes upper = lineCodes(s, 0, between), lower = lineCodes(s, between, h - 1);
    if (le.n() != 0 || re.n() != 0)
        return 0;
    // 5
    const bool drifts = (ldt <= -wl[2] && ldb >= wl[2] && rdt >= wl[2] && rdb <= -wl[2]) ||
                        (l1.first_row - l0.last_row > hl[5] && ldt <= 0 && ldb >= 0 && rdt >= 0 && rdb <= 0);
    // Matching drift sums or matching line codes suffice; neither is needed if the other holds.
    // The looser form of drifts even admits sums of zero, but only when the gap between the loops
    // exceeds hl[5].
    if (!drifts && !(upper.left == 4 && lower.left == 4 && upper.right == -5 && lower.right == -5))
        return 0;
    // 6
    for (int corner : {2, 4, 6})
        if (FRE_sa_hook_detect(s, corner) == 1)
            return 0;
    // A hook at corner 8 refuses only when the lower loop is lower than hl[9], unlike the three
    // corners above. With a taller loop the character goes on, but the hook still blocks the early
    // accept in step 8.
    if (FRE_sa_hook_detect(s, 8) == 1 && height(l1) < hl[9])
        return 0;
    // 7
    const Margins waist = widestMargins(s, l0.last_row - 1, l1.first_row + 1);
    const int a = waist.left, b = waist.right;
    if (b > a && std::abs(a - b) > wl[3] && w - a - b <= wl[11])
        return 0;
    const int m = (l0.last_row + l1.first_row) / 2;
    // The g-test on row k: 's', 'g', or 0 for none.
    const auto gTest = [&](int k) -> uint16_t {
        // The gap must exceed both 3 and half the upper loop's height. A gap of 4 passes for a
        // height of 7 (7 / 2 = 3) and fails for a height of 8.
        const int d = l1.first_row - l0.last_row;
        if (!(d > 3 && d > height(l0) / 2))
            return 0;
        const int gl = lead(s, s->waist_row);
        // The s is tested before the g, so a character that fits both gets the s. The g needs a
        // left edge at the waist no further left than the lower loop's interior, and a right edge
        // in row k that lies inside both loops' right ends.
        if (l0.mid_left > gl && (wl[7] >= lead(s, l0.mid_row) || gl <= lead(s, l0.mid_row)))
            return ks;
        if (l1.mid_left <= gl && l0.mid_right > rb(s, k) && l1.mid_right > rb(s, k))
            return kg;
        return 0;
    };
    // 8
    bool toStep9 = !(a >= wl[1] && b >= wl[1] && std::abs(a - b) <= wl[3]);
    if (!toStep9) {
        // waist_width serves as a row number here: it is compared with the loops' rows and handed
        // to gTest as k. Both rows must be set, lie strictly between the loops and differ by at
        // most wl[1].
        const int lwr = s->waist_row, rwr = s->waist_width;
        if (lwr != 0 && rwr != 0 && std::abs(lwr - rwr) <= wl[1] && l0.last_row < lwr && lwr < l1.first_row &&
            l0.last_row < rwr && rwr < l1.first_row && FRE_sa_hook_detect(s, 4) != 1 &&
            FRE_sa_hook_detect(s, 8) != 1) {
            // When the g-test finds nothing, s is still offered, so this accept always carries one
            // alternative.
            const uint16_t alt = gTest(rwr);
            return accept(s, k8, 8, {alt ? alt : ks});
        }
        const auto walls = [&](int r, int& lw, int& rw) {
            // Wall thickness in one row: on the left from the outer edge to the start of run 1, on
            // the right from the end of run n - 2 to the outer edge.
            const int n = g.n(r);
            lw = g.start(r, 1) - lead(s, r);
            rw = n >= 2 ? rb(s, r) - (g.start(r, n - 2) + g.length(r, n - 2)) : 0;
        };
        int lw = 0, rw = 0, lw1 = 0, rw1 = 0;
        walls(l0.last_row, lw, rw);
        walls(l1.first_row, lw1, rw1);
        // The upper loop's left wall may not be thinner than its right by more than wl[3], nor the
        // lower loop's left wall thicker than its right by more than that. With wl[3] = 2, upper
        // walls of 3 and 5 pass and 2 and 5 do not. Failing this moves on to step 9 rather than
        // refusing.
        if (!(lw >= rw - wl[3] && lw1 <= rw1 + wl[3]))
            toStep9 = true;
        if (!toStep9) {
            if (l0.last_start >= wl[13] && lw >= 4 * rw)
                return 0;
            if (l1.first_end <= wl[9] && lw1 <= 4 * (rw1 + wl[9]))
                return 0;
            if ((s->left_stroke == 4 || s->right_stroke == -5) && s->has_waist == 0 &&
                std::abs(l0.last_start - l1.first_start) <= 1 && std::abs(l0.last_end - l1.first_end) <= 1 && a < 1 &&
                b < 1)
                return 0;
            if (s->right_stroke == -5 && l1.first_row > hl[14]) {
                if (height(l0) - height(l1) > hl[5] && m < h && lead(s, m) - lead(s, l0.mid_row) > 1 &&
                    lead(s, m) - lead(s, l1.mid_row) > 0)
                    return 0;
                // Both start at 0, so if the call leaves them untouched, the test for a width
                // above 1 fails and nothing is refused.
                int16_t width = 0, row = 0;
                FRE_h_max_w(s, &width, &row, l0.mid_row, l1.mid_row, 0);
                if (l0.last_row + 1 <= row && row <= l1.first_row && width > 1)
                    return 0;
            }
            int16_t rightWidth = 0, rightRow = 0;
            FRE_h_max_w(s, &rightWidth, &rightRow, l0.last_row, l1.first_row, 1);
            if (a > 1 && rightWidth <= 1 && ldb >= 1 && rdb >= -1 && ldt <= -wl[3] && rdt > wl[2])
                return 0;
            accept(s, k8, 8, {ks, kB});
            // Only a g changes the list, and it is stored after accept has run. An s or no finding
            // leaves the candidates as accept set them.
            if (gTest(m) == kg)
                s->candidates[2] = kg;
            return 1;
        }
    }
    // 9
    if (a != 0 || b < wl[1] || std::abs(b) > wl[7] || ldt > 0 || ldb < 0)
        return 0;
    // The right side needs sums of at least wl[6] in size, positive above and negative below. The
    // weaker limit wl[4] counts only when wl[2] is at most 1, that is, for very small ladder
    // values.
    if (!(rdt >= wl[6] && rdb <= -wl[6]) && (wl[2] > 1 || rdt < wl[4] || rdb > -wl[4]))
        return 0;
    if (w - b <= wl[11])
        return 0;
    // 10
    if (m < h && rb(s, m) >= rb(s, l0.mid_row) && rb(s, m) >= rb(s, l1.mid_row)) {
        if (strokes(s, -5, 4))
            return 0;
        // The right edge shows no indent at row m here. If the left edge shows none either,
        // although its sums swing out and back by wl[3], there is no waist on either side and the
        // character is refused.
        if (ldt <= -wl[3] && ldb >= wl[3] && lead(s, m) <= lead(s, l0.mid_row) && lead(s, m) <= lead(s, l1.mid_row))
            return 0;
    }
    return accept(s, k8, 8, {kB});
}

// A pixel of the character; outside it reads white.
bool black(const FRE_CHAR_STATE* s, int r, int c)
{
    // The bounds are tested before the index is formed, so a probe above the top row, such as row
    // -1 for a loop starting in row 0, never reaches the map. Pixels are stored row by row: row 2,
    // column 3 at a width of 10 is index 23.
    return r >= 0 && r < s->height && c >= 0 && c < s->width &&
           s->pixel_map[static_cast<size_t>(r) * s->width + c] != 0;
}

// The probe above a loop's top at its right wall: white straight above is a
// closed 9 (A), white a row higher is a g-like tail, ink there refuses.
enum class Probe { A, G, Reject };
Probe probeAbove(const FRE_CHAR_STATE* s, const FRE_REGION& loop, bool fromSecondStage = false)
{
    const int c = rb(s, loop.mid_row), t = loop.first_row;
    // The second-stage caller has already found ink at exactly this pixel, so it skips the test
    // and can only get G or Reject.
    if (!fromSecondStage && !black(s, t - 1, c))
        return Probe::A;
    // The probe depends on the room above the loop. A top in row 6 looks at row 4 in two columns,
    // and white in either gives G; a top in row 3 looks at row 1 in one column; a top in row 2 or
    // higher up leaves nothing to probe and is rejected.
    if (t - 2 > 1)
        return !black(s, t - 2, c - 1) || !black(s, t - 2, c) ? Probe::G : Probe::Reject;
    if (t - 2 == 1)
        return !black(s, 1, c) ? Probe::G : Probe::Reject;
    return Probe::Reject;
}

bool allEmpty(std::initializer_list<const FRE_REGION_LIST*> lists)
{
    // An empty argument list would give true; the callers use this to demand that no bay of the
    // named kinds exists.
    for (const FRE_REGION_LIST* l : lists)
        if (l->count != 0)
            return false;
    return true;
}

// Two loops: a 9 whose tail closes (keys 1114 ... 4514).
int nineTwoLoops(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t* hl = s->height_ladder;
    const Profile re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    if (s->blank_bands[0] != 0 || s->black_parts->count != 1 || s->loops->count != 2)
        return 0;
    const FRE_REGION &l0 = s->loops->regions[0], &l1 = s->loops->regions[1];
    if (l0.last_row < hl[9] || l0.last_row >= hl[13] ||
        !allEmpty({s->left_bays, s->right_bays, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays,
                          s->shallow_bottom_bays}) ||
        re.n() != 0 || s->top_foot_left != 0 || s->top_foot_right != 0 ||
        (s->foot_left != 0 && lead(s, l1.last_row) >= s->bottom_left_col) || s->foot_right != 0 ||
        s->has_waist != 0 || s->waist_width != 0)
        return 0;
    // Only the row k is used further on; the width is fetched because the call reports both. k
    // starts at 0, so without a reported row the test for k lying between the loops fails.
    int16_t widest = 0, k = 0;
    FRE_h_max_w(s, &widest, &k, l0.mid_row, l1.last_row, 0);
    if (s->right_stroke == -5 && ls.n() == 0 && rs.n() == 0) {
        if (s->waist_row >= hl[11] && l0.last_row <= s->waist_row && w < h)
            return accept(s, k9, 32);
        if (l0.last_row < k && k <= l1.first_row && w < h)
            return accept(s, k9, 32);
    }
    // The probe above the upper loop is reached only with a waist row below hl[11]; without a
    // waist row the character has to be accepted by the plain right-side test before this.
    if (s->waist_row <= hl[11])
        return 0;
    switch (probeAbove(s, l0)) {
    case Probe::A:
        return accept(s, k9, 32);
    case Probe::G:
        return accept(s, k9, 8, {kg});
    default:
        return 0;
    }
}

// One loop in the upper half (keys 1111 ... 7311).
int nineOneLoop(FRE_CHAR_STATE* s)
{
    // The bottom shape decides the result: steps 1 to 3 refuse, step 4 accepts a tail that turns
    // left, and steps 5 to 8 weigh the foot, the left bays and the pixel p above the loop to
    // choose between a plain 9 and one with g, s, S or q as alternatives.
    const int h = s->height;
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps};
    const FRE_REGION& loop = s->loops->regions[0];
    const int n = s->left_bays->count;
    const FRE_REGION& lb0 = s->left_bays->regions[0];
    // 1
    if (s->blank_bands[0] != 0 || s->black_parts->count != 1 || s->loops->count != 1 || loop.first_row >= hl[9] ||
        loop.last_row < hl[8] || loop.last_row > hl[14] || loop.last_row >= hl[15] || n > 2 ||
        !allEmpty({s->right_bays, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays,
                          s->shallow_bottom_bays}) ||
        re.n() != 0 || s->top_foot_left != 0 || s->top_foot_right != 0 || s->diff_sum_top_left > -wl[1] ||
        s->diff_sum_top_right < wl[1] || s->has_waist != 0 || s->waist_width != 0)
        return 0;
    // 2
    if ((s->foot_right != 0 || !(s->diff_sum_bottom_right <= -wl[1] || re.q3() - re.bot() > wl[1])) &&
        (s->bottom_hbar == 0 || s->bottom_hbar_width < wl[20] || s->right_stroke != -5 ||
         s->diff_sum_bottom_left > -wl[4]))
        return 0;
    // 3
    if (lead(s, loop.first_row) < lead(s, loop.mid_row) || lead(s, loop.last_row) < lead(s, loop.mid_row))
        return 0;
    // 4
    if (s->right_stroke == -5 && s->bottom_right_col < loop.mid_right &&
        !(s->bottom_left_col >= loop.mid_left && le.q3() <= s->bottom_left_col)) {
        if (ls.n() == 1 && ls.row(1) < 0 && loop.last_row < std::abs(ls.row(1)) && std::abs(ls.row(1)) < hl[17])
            return accept(s, k9, 32);
        if (le.q3() >= loop.mid_left)
            return accept(s, k9, 32);
    }
    // 5
    const bool p = black(s, loop.first_row - 1, rb(s, loop.mid_row));
    if (loop.last_row <= hl[13]) {
        if (loop.last_start < wl[13]) {
            // A foot counts as plain only if no bay of kind 8 comes last and the bottom left end
            // does not reach far left. A plain foot skips the g and s readings and leaves the q
            // test below.
            const bool plainFoot = (n == 0 || lastReg(s->left_bays).kind != 8) && s->foot_left < wl[3] &&
                                   le.q3() - s->bottom_left_col < wl[5] && le.mid() - s->bottom_left_col < wl[3];
            if (!plainFoot) {
                if (p) {
                    if (probeAbove(s, loop, true) == Probe::G)
                        return accept(s, k9, 8, {kg});
                    if (s->right_stroke == -1 && n == 1 && lb0.kind == 8 && height(lb0) > hl[1] &&
                        lb0.first_row < hl[17])
                        return accept(s, k9, 8, {kg});
                } else {
                    // p is false here, so the pixel above the loop at its right wall is white. A
                    // right edge that is further in at mid than at q1 and q3, or a left bay whose
                    // first row ends at or before the loop's centre column, adds s and S;
                    // otherwise the 9 stands alone.
                    if ((re.q1() > re.mid() && re.q3() > re.mid()) || (n > 0 && lb0.first_end <= loop.gravity_col))
                        return accept(s, k9, 8, {ks, kS});
                    return accept(s, k9, 32);
                }
            }
        }
        // Also reached when the inked branch above has accepted nothing, so the q test is the last
        // chance in this step before step 6 refuses on p.
        if ((n == 0 || (n == 1 && lb0.kind == 6)) && s->foot_left < wl[3] &&
            s->diff_sum_bottom_left < -wl[1] && re.q3() <= re.mid() + 1)
            return accept(s, k9, 8, {kq});
    }
    // 6
    if (loop.last_row > hl[13] || loop.last_start >= wl[13] ||
        ((h - 1) - loop.last_row < (loop.first_row + loop.last_row) / 3 - 1 && loop.last_row + 1 >= hl[11]) || p)
        return 0;
    // 7
    if (loop.last_start > wl[11])
        return accept(s, k9, 8, {ks, kg});
    // 8
    if (n == 2 || (n == 1 && lb0.kind != 8) || (n == 0 && s->bottom_left_col >= lead(s, loop.last_row + hl[1])))
        return 0;
    // What remains has one left bay of kind 8, or none and a bottom end left of the edge hl[1]
    // rows below the loop. The g comes before the s here, the reverse of step 7.
    return accept(s, k9, 8, {kg, ks});
}

// An open bowl over a stroke, no loop (keys 1301 ... 8500).
int nineOpenBowl(FRE_CHAR_STATE* s)
{
    // The bowl may show as a bay on the left (step 2) or as a deep bay at the top (steps 3 to 6).
    // A left bay that does not fit step 2 is no refusal; the top bay is still tried.
    const int16_t* hl = s->height_ladder;
    const int16_t* wl = s->width_ladder;
    const Profile le{s->left_profile}, re{s->right_profile};
    // 1
    if (s->blank_bands[0] != 0 || s->black_parts->count != 1 || s->loops->count != 0 || s->right_bays->count != 0 ||
        s->left_bays->count > 1 || s->deep_top_bays->count > 1 ||
        !allEmpty({s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) || re.n() != 0 ||
        s->top_foot_left != 0 || s->top_foot_right != 0 || s->foot_right != 0 || s->diff_sum_top_left > -wl[1] ||
        s->diff_sum_top_right < wl[1] || s->diff_sum_top_right >= wl[8] || s->diff_sum_bottom_right > -wl[1] ||
        s->has_waist != 0 || s->waist_width != 0)
        return 0;
    // 2
    const FRE_REGION& lb = s->left_bays->regions[0];
    if (s->left_bays->count == 1 && lb.kind == 6 && lb.first_row < hl[5] && lb.last_row < hl[17] &&
        lb.mid_left <= lb.last_start) {
        // If the narrowest row lies below the middle, both the neck and the last row must exceed
        // wl[5] for the mouth to count as wide. With wl[5] = 6, a neck of 4 and a last row of 9
        // are then not wide, but would be if the narrowest row lay higher, where the last row
        // alone decides.
        const bool wideMouth = lb.narrow_row > lb.mid_row
                                   ? lb.narrow_end - lb.narrow_start > wl[5] && lb.last_end - lb.last_start > wl[5]
                                   : lb.last_end - lb.last_start > wl[5];
        if (!wideMouth && s->bottom_left_col < lb.last_start && s->bottom_right_col < lb.last_end)
            return accept(s, k9, 32);
    }
    // 3
    const FRE_REGION& tb = s->deep_top_bays->regions[0];
    if (s->deep_top_bays->count != 1 || tb.last_row < hl[11] || tb.mid_right - tb.mid_left + 1 < wl[9])
        return 0;
    // 4
    const bool lowInwardJump = le.n() == 1 && le.row(1) < 0 && tb.last_row < std::abs(le.row(1)) &&
                               std::abs(le.row(1)) < hl[17];
    // The low jump on the left edge allows a plain accept here if the tail ends left of the bowl
    // on both sides. If those columns do not fit, the same jump still counts in step 5 in place of
    // a left line code of 4.
    if (lowInwardJump && s->bottom_left_col < tb.mid_left && s->bottom_right_col < tb.mid_right &&
        s->top_right_col <= tb.mid_right + 1 && s->top_left_col > le.q1())
        return accept(s, k9, 32);
    // 5
    const LineCodes codes = lineCodes(s, 0, tb.last_row);
    if (s->right_stroke != -5)
        return 0;
    if (codes.left != 4 && !lowInwardJump)
        return 0;
    // 6
    if (s->bottom_left_col > tb.gravity_col)
        return 0;
    return accept(s, k9, 32);
}

// A 9 whose bowl's top hairline broke: the bowl is a deep top bay that opens
// through a slit at most half as wide as the bowl inside, and ends in the
// upper two thirds, over the stem that closes the right side down to the
// tail. A y's or a v's top bay opens widest at the top; a q's or a g's bowl
// hangs from the x-height over a descender, and this shape stands tall on
// the baseline.
constexpr int kSlitToBowl = 2;   // the bowl inside is at least this many slits wide
constexpr int kBowlEndThirds = 2; // the bowl ends within this many thirds of the height

int nineBowlSlitAtTop(FRE_CHAR_STATE* s)
{
    const int16_t* hl = s->height_ladder;
    if (!standsTallOnBaseline(s) || s->blank_bands[0] != 0 || s->black_parts->count != 1 || s->loops->count != 0 ||
        s->deep_top_bays->count != 1 || s->right_bays->count != 0 || s->deep_bottom_bays->count != 0)
        return 0;
    const FRE_REGION& tb = s->deep_top_bays->regions[0];
    // The width is inclusive: columns 12 to 14 make a slit of 3, which needs a bowl with a
    // wide_len of at least 6.
    const int slit = tb.open_end - tb.open_start + 1;
    // Multiplying both sides avoids rounding: at a height of 30 the bowl may end in row 20 (60 <=
    // 60) but not in row 21. The slit < 1 test refuses an opening whose end lies before its start,
    // which would otherwise pass the ratio.
    if (tb.first_row > hl[2] || slit < 1 || kSlitToBowl * slit > tb.wide_len ||
        3 * tb.last_row > kBowlEndThirds * s->height)
        return 0;
    return accept(s, k9, 32);
}

// A bar over a stroke (key 1100).
int sevenBarOverStroke(FRE_CHAR_STATE* s)
{
    const int16_t* wl = s->width_ladder;
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    // The top bar has to be wide, the bottom narrow, and their difference above wl[7]. The only
    // jump allowed is one on the left, matching a bar that overhangs on that side alone, since
    // top_foot_right must be 0.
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
    // One left bay leads to a 7 with a question mark as alternative (step 4), no left bay to the
    // flag tests of step 6, and more than one to a refusal. Before that, step 3 refuses characters
    // narrower than half their height.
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
            // These sums are taken only when the right profile's bottom lies left of wl[15]. All
            // three have to pass their limits with these signs, along with a right line code of
            // -5, to refuse; any one falling short keeps the 7.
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
    // With a right stroke other than -1 or -2, the right edge itself must lean inwards on the way
    // down: q1 = 20, mid = 17, q3 = 14 passes, and q3 = 17 refuses.
    if (s->right_stroke != -2 && s->right_stroke != -1 && (re.q1() <= re.mid() || re.q3() >= re.mid()))
        return 0;
    // This catches the opposite lean for the stroke codes let through above: an edge that moves
    // further right at every step from q1 down to the bottom is refused.
    if (re.mid() > re.q1() && re.q3() > re.mid() && re.bot() > re.q3())
        return 0;
    if (s->diff_sum_top_left < 0 && a > hl[4] && std::abs(lead(s, 1) - le.size(1)) < hl[2] && s->foot_left == 0 &&
        s->foot_right == 0 && re.top() == re.mid())
        return 0;
    if (strokes(s, -1, 1) && ls.n() == 1 && rs.n() == 1 && rs.row(1) < 0 &&
        std::abs(std::abs(ls.row(1)) - std::abs(rs.row(1))) <= 1 && ls.size(1) - rs.size(1) <= 1)
        return 0;
    // The limit is inclusive, so a height of 24 may still add the 1 and a height of 25 gets only
    // the T.
    if (h <= kShort7 && lead(s, 1) >= le.mid())
        return accept(s, k7, 8, {kT, k1});
    return accept(s, k7, 8, {kT});
}

} // namespace

extern "C" {

int FRE_digit_9(FRE_CHAR_STATE* s)
{
    if (s->height <= 0 || s->width <= 0)
        return 0;
    // The shape key picks the one structure worth testing, and an unlisted key refuses at once.
    // The verifiers still check the loop and bay counts themselves before relying on them.
    switch (s->shape_key) {
    case 1114: case 1314: case 1514: case 2112: case 2114: case 2314: case 2514: case 3114: case 4214: case 4314:
    case 4514:
        return nineTwoLoops(s);
    case 1111: case 1311: case 2111: case 2311: case 6111: case 6311: case 7111: case 7311:
        return nineOneLoop(s);
    case 1301: case 4300: case 4500: case 6100: case 6300: case 6301: case 7300: case 7500: case 8100: case 8500:
        // The slit form is tried only after the general one has refused, so it cannot change a
        // result already accepted.
        return nineOpenBowl(s) == 1 ? 1 : nineBowlSlitAtTop(s);
    default:
        return 0;
    }
}

int FRE_digit_6(FRE_CHAR_STATE* s)
{
    if (s->height <= 0 || s->width <= 0)
        return 0;
    switch (s->shape_key) {
    case 1600: case 1602: case 2600: case 2602: case 2700:
        return sixOpenBowl(s);
    case 1110: case 1310: case 1610: case 1710: case 2110: case 2310: case 2610: case 2710:
        return sixOneLoop(s);
    case 2114: case 2614: case 2714:
        return sixTwoLoops(s);
    default:
        return 0;
    }
}

int FRE_digit_8(FRE_CHAR_STATE* s)
{
    // The size is tested first, so bigHook is not run on an empty character. Of the four entry
    // points, only this one refuses on a big hook before looking at the key.
    if (s->height <= 0 || s->width <= 0 || bigHook(s))
        return 0;
    switch (s->shape_key) {
    case 1113: case 1131:
        return eightLoopAndBowl(s);
    // (1214: two loops whose right side a speck of noise bent)
    case 1114: case 1214: case 1314: case 1514: case 1614: case 2114: case 2514: case 3114: case 4114: case 4214:
    case 4314:
    case 4514: case 6514:
        return eightTwoLoops(s);
    default:
        return 0;
    }
}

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
