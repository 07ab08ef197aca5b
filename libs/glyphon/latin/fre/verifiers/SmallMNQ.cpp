// Verifiers of the small letters m, n and q: arches over bottom bays (and
// the r + n pair that looks like an m), and the bowl with a descender (and
// the ring of a percent sign that looks like a q).
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::verify;

namespace {

// Apart from kHalfPercent below, the codes are plain ASCII values: 109 is m and 57 is the digit 9.
// They serve both as results and as the rival candidates handed to accept.
constexpr uint16_t km = 109, kn = 110, kq = 113, kr = 114, kM = 77, ka = 97, ko = 111, kg = 103, k9 = 57, k4 = 52;
// the ring of a percent sign with its slash, joined with the other ring later
constexpr uint16_t kHalfPercent = 25;
// inner white runs longer than this many columns count as a ring's gap
constexpr int kRingGap = 2;

// Row r holds three black runs whose second gap is a ring's (at least h/8
// and more than two columns long).
bool ringGap(const Edges& G, int r, int minLength)
{
    // A count of 4 means three black runs, so white runs 1 and 2 are the two inner gaps. kRingGap
    // puts a floor under minLength: on a low glyph where the caller's limit is 1 or 2, a gap of
    // two columns still fails and one of three passes.
    return G.n(r) == 4 && G.length(r, 2) >= minLength && G.length(r, 2) > kRingGap;
}

// The first gap of row r is longer than the second by more than d.
bool firstGapWider(const Edges& G, int r, int d) { return G.n(r) == 4 && G.length(r, 1) - G.length(r, 2) > d; }

// ---- q ----

int smallQLoop(FRE_CHAR_STATE* s)
{
    // A gate returns 0 to reject the shape or lets it fall through. toTwelve splits the path:
    // regular shapes try steps 7 to 11 first, the rest jump to step 12. Shapes that steps 7 to 11
    // leave undecided also reach step 12, so the later tests must suit both groups.
    const int h = s->height, w = s->width;
    // Thresholds come from these ladders so that the tests scale with the glyph; hl[2], for
    // example, is h/8. Bare limits such as 1, 2 or 3 are rows or columns and do not scale.
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *DT = s->deep_top_bays, *ST = s->shallow_top_bays,
                          *SB = s->shallow_bottom_bays;
    const FRE_REGION &loop = reg(s->loops, 0), &top1 = reg(DT, 0), &left1 = reg(LB, 0), &stop1 = reg(ST, 0),
                     &sbot1 = reg(SB, 0);
    // 1.
    if (!onePartClean(s) || s->loops->count != 1)
        return 0;
    // The one deep top bay that is tolerated is the notch between bowl and stem: it lies right of
    // the loop's gravity column and ends above the loop's middle row.
    if (!(DT->count == 0 || (DT->count == 1 && top1.gravity_col > loop.gravity_col && top1.last_row < loop.mid_row)))
        return 0;
    if (s->deep_bottom_bays->count > 0 || SB->count > 1 || LB->count > 1 || s->right_bays->count > 0 || rp.n() != 0)
        return 0;
    // 2.
    if (loop.mid_row >= hl[11] || (loop.first_row + loop.last_row) / 2 >= hl[12] || s->top_foot_left != 0)
        return 0;
    // 3. the descender
    const int k = oneRunRows(s, loop.last_row + 1, h - 1);
    // 4.
    if (LB->count > 0 && left1.first_row > hl[11] && lastReg(LB).kind == 8)
        return 0;
    // 5.
    const int fl = s->foot_left, fr = s->foot_right;
    // A long left foot is harmless if the right foot nearly matches it, as serifs under a stem do.
    // With wl[2] = 4 and wl[7] = 9, feet of 12 and 10 pass, while 12 and 3 are rejected.
    if (fl > 0 && std::abs(fl - fr) > wl[2] && fl > wl[7])
        return 0;
    if (fr == 0 && s->diff_sum_bottom_right < -wl[2] && s->bottom_left_col < wl[9] && loop.last_row <= hl[15])
        return 0;
    // A kind 6 bay that starts under the loop's middle row is the space left of the descender,
    // under the bowl.
    const bool leftBayBelow = LB->count == 1 && left1.kind == 6 && left1.first_row > loop.mid_row;
    // True when the loop spans more rows than the left bay: loop rows 2 to 12 and bay rows 14 to
    // 20 give 10 - 6 = 4. The value means something only with a left bay, so both uses test
    // leftBayBelow as well.
    const bool bayOutgrows = (loop.last_row - loop.first_row) + (left1.first_row - left1.last_row) > 0;
    // 6.
    const bool toTwelve = k < hl[2] || s->right_stroke == -5 || s->right_stroke == -4 || s->has_waist != 0 ||
                          (s->waist_row != 0 && s->waist_row < hl[15]) ||
                          (s->waist_width != 0 && s->waist_width < hl[15]) || s->wing_row2 != 0 ||
                          s->single_wing_row_a != 0 || s->single_wing_row_b >= hl[5];
    if (!toTwelve) {
        // 7.
        for (int i = 1; i <= rj.n(); ++i) {
            // The sign of a jump's row gives its direction, so the row itself needs abs. A step of
            // more than 3 columns strictly between hl[7] and hl[17], in or out, breaks the
            // straight right side that a q's stem gives.
            const int r = std::abs(rj.row(i));
            if (hl[7] < r && r < hl[17] && rj.size(i) > 3)
                return 0;
        }
        // 8.
        if (LB->count == 1) {
            // The right side drifts outwards in both halves, so it is a slant and not a stem.
            // Columns 20, 22, 24 are rejected; 20, 22, 23 pass because the second drift is only 1.
            if (rp.mid() - rp.q1() > 1 && rp.q3() - rp.mid() > 1)
                return 0;
            // Here the right side does not move out on the way down, while the left edge at the
            // bay's end lies further left than at its start. The lower part therefore curls back
            // under the bowl like the tail of a g or 9.
            if (rp.mid() <= rp.q1() && rp.q3() <= rp.mid() && left1.last_row - left1.first_row > 1 &&
                G.L(left1.first_row) > G.L(left1.last_row))
                return 0;
        }
        // 9.
        if (leftBayBelow && bayOutgrows) {
            if (w > h && lp.n() > 0 && loop.first_row < lp.row(1) && lp.row(1) < hl[13] && lp.size(1) > hl[9])
                return 0;
            // The value 8 with a candidate list marks a doubtful q and names its rivals; a sure
            // one is written with 32 and no list, as in steps 12 and 15.
            return accept(s, kq, 8, {ka, kg, k9});
        }
        // 10.
        const bool lastStepIn = (lp.n() == 1 || lp.n() == 2) && LB->count == 0 && lp.row(lp.n()) < 0 &&
                                std::abs(lp.row(lp.n())) >= loop.last_row;
        // This is the q without a left bay: the bowl's foot shows as a last left step inwards, at
        // or under the loop's last row. The count test has to stay in front, since it makes lp.n()
        // a usable index for lp.row.
        if (lastStepIn) {
            // 11.
            const int b = s->single_wing_row_b;
            // The left outline moves steadily left from the top over q1 to the middle, for example
            // columns 9, 6, 3, which is the diagonal of a 4 rather than the round side of a bowl.
            if ((b == 1 || b == 2) && lp.top() > lp.q1() && lp.mid() < lp.q1() && lp.q1() > wl[3])
                return 0;
            return accept(s, kq, 8, {k4, kg, k9, ka});
        }
    }
    // 12.
    if (loop.last_row + 1 >= hl[11] && strokes(s, -1, 4) && s->top_left_col <= loop.mid_left &&
        s->bottom_left_col > wl[11] && s->bottom_left_col >= loop.mid_right && s->top_foot_right == 0 && fr == 0)
        return accept(s, kq, 32);
    // 13.
    if (fl == 0 && fr == 0 && leftBayBelow && s->bottom_left_col >= wl[7] && k >= hl[5] && bayOutgrows)
        return accept(s, kq, 8, {k9});
    // 14.
    if (4 * (rp.q1() - rp.q3()) <= rp.rq3() - rp.rq1() || lp.n() != 0)
        return 0;
    // The left profile has no steps left at this point, so the foot of the bowl must show in the
    // jumps instead: exactly one, inwards, and below the loop.
    if (!(lj.n() == 1 && lj.row(1) < 0 && std::abs(lj.row(1)) > loop.last_row))
        return 0;
    // 15.
    if (loop.first_row < hl[5] && loop.last_row > hl[15] && loop.first_start > loop.mid_left &&
        loop.last_start < loop.mid_left && SB->count == 1 && sbot1.last_row < hl[21])
        return accept(s, kq, 32);
    // 16.
    if (s->diff_sum_top_right > -wl[1] || s->top_right_col < wl[21])
        return 0;
    // 17.
    if (s->right_stroke == -2 && ST->count == 1 && stop1.mid_right - stop1.mid_left >= wl[4] &&
        ringGap(G, loop.mid_row, hl[2]))
        return accept(s, kHalfPercent, 8, {kq, k9});
    // 18.
    return accept(s, kq, 8, {k9});
}

// Handles a q whose bowl is not closed. With no loop to measure, the single left bay stands in for
// the inside of the bowl: its end gives the bowl's foot, and the one-run rows under it give the
// descender. The last steps separate a percent sign's ring from the q.
int smallQLeftBay(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Jumps rj{s->right_jumps};
    const FRE_REGION_LIST* ST = s->shallow_top_bays;
    const FRE_REGION &left1 = reg(s->left_bays, 0), &stop1 = reg(ST, 0);
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0 ||
        ST->count > 1 || s->shallow_bottom_bays->count > 1 || s->wing_row2 != 0 || s->single_wing_row_a != 0 ||
        s->single_wing_row_b >= hl[5] || s->left_bays->count != 1)
        return 0;
    // 2.
    const int fl = s->foot_left, fr = s->foot_right;
    if (fl > 0 && std::abs(fl - fr) > wl[2] && fl > wl[7])
        return 0;
    // Same idea as in smallQLoop, but without the condition on the loop's last row, because this
    // path has no loop.
    if (fr == 0 && s->diff_sum_bottom_right < -wl[2] && s->bottom_left_col < wl[13])
        return 0;
    // 3.
    if (left1.kind == 6 && left1.last_row < hl[7] && s->top_hbar && s->top_hbar_width >= w - 1)
        return 0;
    // 4.
    const int k = oneRunRows(s, left1.last_row + 1, h - 1);
    // The bay must end by hl[17] and leave more than hl[3] one-run rows below it. Without that
    // lower stem the shape would be just an open bowl.
    if (!(left1.kind == 6 && left1.last_row <= hl[17] && k > hl[3] && s->top_foot_left == 0))
        return 0;
    // 5.
    const int o = left1.open_end - left1.open_start;
    // A bowl with a gap in its wall is wider inside than at its mouth. A mouth of 3 against an
    // inside of 7 passes if wl[5] is at least 2; 7 against 7 is an open side and fails.
    if (!(o < left1.mid_right - left1.mid_left && o - 1 <= wl[5]))
        return 0;
    // 6.
    if (rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[7] &&
        (rj.size(1) > left1.wide_len || rj.size(1) > 3))
        return 0;
    // 6b. The right side steps out where the bay ends: a bar across the
    // bay's foot reaching past the stem, the 4's crossbar under its
    // triangle (a hairline diagonal or a crossbar broken by scan noise
    // opens the triangle's loop to the left); a q's stem runs straight
    // past its bowl's foot.
    if (rj.n() > 0 && rj.row(1) > 0 && std::abs(rj.row(1) - left1.last_row) <= hl[2])
        return 0;
    // 7.
    if (left1.last_row - left1.first_row <= hl[1])
        return 0;
    // 8. the ring of a percent sign
    if (s->right_stroke == -2 && ST->count == 1 && stop1.mid_right - stop1.mid_left >= wl[4]) {
        // The bracket is minus the thickness of the left wall when that wall stands at the bay's
        // middle row, so r lies that far above the bay's end: end 14, ink from 2, inside from 5
        // gives row 11. The ring's gap is looked for there, provided r is still under the middle,
        // and at the middle row itself.
        const int r = left1.last_row + (G.L(left1.mid_row) - left1.mid_left);
        if ((r > left1.mid_row && ringGap(G, r, hl[2])) || ringGap(G, left1.mid_row, hl[2]))
            return accept(s, kHalfPercent, 8, {kq, kg, k9, k4});
    }
    // 9.
    return accept(s, kq, 8, {kg, k9, k4});
}

// Handles a q whose bowl is open at the top, so the one deep top bay is the inside of the bowl.
// Step 3 accepts a shape with an inner foot and a bay opening towards the right; the others must
// pass the stricter limits of steps 4 and 5 to get the same result.
int smallQTopBay(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const FRE_REGION_LIST* LB = s->left_bays;
    const FRE_REGION &top1 = reg(s->deep_top_bays, 0), &left1 = reg(LB, 0);
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || s->deep_top_bays->count != 1 || s->deep_bottom_bays->count != 0 ||
        s->shallow_top_bays->count != 0 || s->shallow_bottom_bays->count != 0)
        return 0;
    // 2.
    if (top1.last_row > hl[15] || top1.mid_right - top1.mid_left + 1 < wl[9])
        return 0;
    if (!(s->right_stroke == -2 || s->right_stroke == -1) || !(lp.n() == 1 && rp.n() == 0))
        return 0;
    // The step count was fixed at one just above, so row 1 exists. It must go inwards and lie
    // below the bay, where the bowl's foot meets the descender.
    if (!(lp.row(1) < 0 && std::abs(lp.row(1)) > top1.last_row))
        return 0;
    // 3.
    if (s->bottom_right_col > wl[17] && s->bottom_left_col > wl[7] && s->top_foot_left == 0 && s->inner_foot[0] > 0 &&
        top1.open_start > top1.mid_left && top1.open_end <= top1.mid_right)
        return accept(s, kq, 8, {kg, k9});
    // 4.
    if (top1.last_row < hl[11] || s->top_foot_left != 0 || s->bottom_right_col < wl[15] ||
        s->bottom_left_col < wl[5] || top1.mid_left >= top1.open_start || top1.open_end - top1.open_start > wl[2] ||
        s->top_left_col < wl[7] || top1.mid_left >= s->top_left_col)
        return 0;
    // 5.
    if (!(LB->count == 0 ||
          (LB->count == 1 && left1.kind == 6 && left1.first_row > top1.mid_row && left1.first_start >= top1.gravity_col)))
        return 0;
    // 6.
    return accept(s, kq, 8, {kg, k9});
}

// ---- m ----

int sureM(FRE_CHAR_STATE* s) { return accept(s, km, 32); }
// The weaker m result: 16 with the capital as a rival, against 32 and no rival in sureM.
int mOrM(FRE_CHAR_STATE* s) { return accept(s, km, 16, {kM}); }

// A bay centred under the arches is an m/M doubt; one off-centre by more
// than h/8 is a sure m.
int decideOnBay(FRE_CHAR_STATE* s, const FRE_REGION& x)
{
    // a is the room right of the bay, to be compared with mid_left, the room left of it. With
    // width 30 and a bay from 12 to 17 it is 13, one off from 12, so M stays possible; a bay from
    // 6 to 14 gives 16 against 6, a clear m if h/8 is below 10.
    const int a = s->width - x.mid_right;
    return std::abs(x.mid_left - a) > s->height_ladder[2] ? sureM(s) : mOrM(s);
}

// The m's result over its top bays: m/M with both top feet, else by the
// top bay, or by the only shallow top bay when there is none.
int mByTopBays(FRE_CHAR_STATE* s)
{
    const FRE_REGION_LIST *DT = s->deep_top_bays, *ST = s->shallow_top_bays;
    const FRE_REGION& top1 = reg(DT, 0);
    if (s->top_foot_left > 0 && s->top_foot_right > 0)
        return mOrM(s);
    if (DT->count == 1) {
        // These two signs settle the m before depth or centring is looked at.
        if (top1.single_bay != 0 || ST->count > 0)
            return sureM(s);
        // A notch reaching below hl[11] is as deep as the V of a capital, so the doubt stands even
        // if the notch is off-centre.
        if (top1.last_row > s->height_ladder[11])
            return mOrM(s);
        return decideOnBay(s, top1);
    }
    if (DT->count >= 2)
        return sureM(s);
    // Only a lone shallow bay can be tested for centring. With none or several there is no single
    // notch to hold against the m, so it counts as sure.
    return ST->count == 1 ? decideOnBay(s, reg(ST, 0)) : sureM(s);
}

// Handles an m of which just one arch forms a deep bottom bay. Steps 1 and 2 settle the outline
// and the three strokes, then the number of deep top bays picks the branch: two give a sure m,
// none leads to the crossbar and right side tests, and one is checked for its place over the
// bottom bay.
int smallMOneBay(FRE_CHAR_STATE* s)
{
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Jumps rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays;
    const FRE_REGION &b1 = reg(s->deep_bottom_bays, 0), &left1 = reg(LB, 0), &right1 = reg(RB, 0),
                     &top1 = reg(DT, 0), &top2 = reg(DT, 1);
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || DT->count > 2 || s->deep_bottom_bays->count != 1)
        return 0;
    if (LB->count > 1 || (LB->count == 1 && left1.kind != 6))
        return 0;
    // A left bay this deep is normally a reject. The exception is an arch opened to the side: it
    // runs from above hl[5] to below hl[15], lies left of the bottom bay and is nearly as wide.
    // Widths 7 and 9 match, 7 and 10 do not.
    if (LB->count == 1 && left1.last_row >= hl[9] &&
        !(left1.first_row < hl[5] && left1.last_row > hl[15] && b1.gravity_col > left1.gravity_col &&
          std::abs(left1.wide_len - b1.wide_len) <= 2 && b1.single_bay == 0))
        return 0;
    if (RB->count > 1 || (RB->count == 1 && !(right1.kind == 2 && right1.first_row >= hl[15])))
        return 0;
    // G.E is one past the last black column, hence the - 1. Near the top the ink must start within
    // wl[5] and reach wl[19], because arches span almost the full width.
    if (!(G.L(hl[2]) <= wl[5] && G.E(hl[2]) - 1 >= wl[19]))
        return 0;
    // 2. three strokes over the bay
    const bool leftBay6 = LB->count == 1 && left1.kind == 6;
    // Rows f to t are where the three legs should stand apart. They start as the upper half of the
    // bay and lose the rows that other bays cut into. A bay from row 4 with middle 11, a left bay
    // ending at 5 and a top bay ending at 7 leave f = 8 and t = 11, if the ladder limits hold.
    int f = b1.first_row, t = b1.mid_row;
    if (leftBay6 && left1.last_row < hl[9] && f <= left1.last_row)
        f = left1.last_row + 1;
    if (RB->count == 1 && right1.kind == 2 && t >= right1.first_row)
        t = right1.first_row - 1;
    if (DT->count > 0) {
        const int a = top1.last_row, b = lastReg(DT).last_row;
        if (f <= a && f <= b && a <= hl[11] && b <= hl[11])
            f = std::max(a, b) + 1;
    }
    if (leftBay6 && left1.last_row > hl[15] && t >= left1.last_row)
        t = left1.last_row;
    // A range of one row or less is not measured and counts as no strokes. Such a shape can still
    // go on through the second way: a single_bay bay with at least three black runs at its middle
    // row.
    const int v = t > f ? FRE_v_bar(s, f, t) : 0;
    if (v != 3 && !(b1.single_bay != 0 && G.n(b1.mid_row) >= 4))
        return 0;
    // 3.
    if (DT->count == 2) {
        if (top1.last_row >= hl[11])
            return 0;
        return top2.last_row < hl[11] ? sureM(s) : 0;
    }
    // 4.
    if (DT->count == 0) {
        if (!(b1.first_row < hl[9] && G.n(b1.mid_row) == 4 && G.n(hl[11]) >= 4))
            return 0;
        // A wide bar at mid height whose row has fewer than three black runs ties the strokes
        // together, so they are not free legs.
        if (s->middle_hbar && s->middle_hbar_width > wl[11] && s->middle_hbar_first > hl[9] &&
            s->middle_hbar_last < hl[15] && G.n(s->middle_hbar_first) < 4)
            return 0;
        // An inward step of the right side above hl[5] rejects. No step at all, an outward first
        // step or one further down keeps the m/M result.
        if (rj.n() == 0 || rj.row(1) >= 0 || std::abs(rj.row(1)) >= hl[5])
            return mOrM(s);
        return 0;
    }
    // 5.
    if (top1.last_row >= hl[11])
        return 0;
    if (top1.single_bay != 0)
        return sureM(s);
    if (top1.open_end >= wl[15] && top1.open_start < wl[10] && top1.last_row >= hl[5])
        return 0;
    // The notch must stand over the mouth of the bottom bay. For a mouth from 6 to 20, gravity
    // columns 7 to 19 pass, while 6 and 20 themselves fail.
    if (b1.last_start >= top1.gravity_col || b1.last_end <= top1.gravity_col)
        return 0;
    // The notch must narrow on both sides on its way down. An opening from 8 to 16 with a middle
    // from 10 to 14 passes; one upright side, such as 8 to 14, fails.
    if (top1.mid_right >= top1.open_end || top1.mid_left <= top1.open_start)
        return 0;
    if (leftBay6 && left1.last_row < hl[17])
        return 0;
    return mOrM(s);
}

// Handles the usual m with two deep bottom bays. The work is to tell it from a touching r and n,
// which shows the same regions. Step 3 accepts the standard form early; what it does not decide
// goes on to the foot and gap tests, and mByTopBays grades what is left.
int smallMTwoBays(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile rp{s->right_profile};
    const Jumps lj{s->left_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *DT = s->deep_top_bays, *DB = s->deep_bottom_bays;
    const FRE_REGION &b1 = reg(DB, 0), &b2 = reg(DB, 1), &left1 = reg(LB, 0), &right1 = reg(RB, 0),
                     &top1 = reg(DT, 0);
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || DT->count > 1)
        return 0;
    if (DT->count == 1) {
        if (top1.last_row > hl[15])
            return 0;
        // A top bay whose floor starts in the left part must also end there, and the next test
        // treats a floor reaching far right in the same way. With wl[7] = 10, wl[11] = 16 and
        // wl[15] = 21, floors 8 to 14 and 11 to 22 pass; 8 to 17 and 10 to 22 fail.
        if (top1.last_start < wl[7] && !(top1.last_end < wl[11]))
            return 0;
        if (top1.last_start >= wl[7] && top1.last_end >= wl[15] && !(top1.last_start > wl[7]))
            return 0;
    }
    // The count comes first because b2 describes a real bay only when there are two. Both arches
    // must then start and end within hl[3] rows of each other.
    if (DB->count != 2 || std::abs(b1.first_row - b2.first_row) > hl[3] || std::abs(b1.last_row - b2.last_row) > hl[3])
        return 0;
    if (std::abs((b1.mid_right - b1.mid_left) - (b2.mid_right - b2.mid_left)) > 3 && std::abs(rp.q1() - rp.top()) <= 1)
        return 0;
    // More than three black runs two rows into the bay means an extra stroke between the legs.
    if (b1.single_bay != 0 && b1.first_row + 2 < b1.mid_row && G.n(b1.first_row + 2) > 4)
        return 0;
    if (LB->count > 1 || (LB->count == 1 && !(left1.kind == 6 && left1.last_row <= hl[9])))
        return 0;
    if (LB->count == 1 && left1.last_row == hl[9] && G.L(b1.mid_row) - b1.mid_left + left1.last_row > hl[2])
        return 0;
    if (RB->count > 1 || (RB->count == 1 && !(right1.kind == 2 && right1.first_row >= hl[15])))
        return 0;
    if (!(G.L(hl[3]) <= wl[5] && G.E(hl[3]) - 1 >= wl[18]))
        return 0;
    // 2. three strokes over the bays
    int f = std::min(b1.first_row, b2.first_row), t = std::min(b1.last_row, b2.last_row);
    // This range runs to the earlier end of the two bays, not to a middle row as in smallMOneBay.
    // It is cut in the same way, so that the bars are counted where no side or top bay interrupts
    // a leg.
    if (LB->count == 1 && left1.kind == 6 && f <= left1.last_row)
        f = left1.last_row + 1;
    if (RB->count == 1 && right1.kind == 2 && t >= right1.first_row)
        t = right1.first_row - 1;
    if (DT->count == 1 && top1.last_row >= f && top1.last_row <= hl[11])
        f = top1.last_row + 1;
    // 3. the standard m
    if (t > f && FRE_v_bar(s, f, t) == 3 && top1.last_row < hl[7]) {
        // An r touching an n also shows three bars, so the gaps have to be compared before the
        // sure result. The first gap must be the wider one in both rows, which keeps a dent in a
        // single row from deciding.
        if (firstGapWider(G, hl[9], 1) && firstGapWider(G, hl[11], hl[1]))
            return 0;
        if (b1.first_row >= hl[8] && b2.first_row >= hl[8] && s->middle_hbar && s->middle_hbar_width >= wl[19] &&
            s->middle_hbar_first > hl[6] && s->middle_hbar_last <= std::min(b1.first_row, b2.first_row))
            return 0;
        // If both bays flare to the right at their foot by hl[2] or more, the three bars are not
        // enough and the shape goes on to step 4 instead of being accepted here.
        const bool feetWide = b1.last_end > b1.mid_right && b2.last_end > b2.mid_right &&
                              b1.last_end - b1.mid_right >= hl[2] && b2.last_end - b2.mid_right >= hl[2];
        if (!feetWide)
            return sureM(s);
    }
    // 4. feet of the arches; both bays are measured by white run 1 of their
    // first rows (the left arch's own run on rows with two inner runs) and
    // the right one by its last inner run
    const int r1 = (2 * (b1.first_row + b1.last_row)) / 3, r2 = (2 * (b2.first_row + b2.last_row)) / 3;
    // r1 and r2 are two thirds of first plus last row, not two thirds of the way down: rows 4 to
    // 19 give 46 / 3 = 15, but rows 15 to 22 give 24, outside a glyph 23 rows high. This guard
    // must therefore precede the row reads, and it also keeps q1 and q2 from going negative.
    if (!(r1 < h && r2 < h && b1.last_row >= 1 && b2.last_row >= 1))
        return 0;
    const int q1 = b1.last_row - 1, q2 = b2.last_row - 1;
    // The arch is rejected if it spreads only near its foot. With wl[2] = 3, gaps of 6 at the
    // middle, 6 at r1 and 10 near the end fail; if either upper gap is 7 or more, it passes.
    if (b1.mid_right - b1.mid_left < G.length(q1, 1) - wl[2] && G.length(r1, 1) < G.length(q1, 1) - wl[2])
        return 0;
    const int lastQ2 = G.length(q2, G.lastInner(q2));
    if (b2.mid_right - b2.mid_left < lastQ2 - wl[2] && G.length(r2, G.lastInner(r2)) < lastQ2 - wl[2])
        return 0;
    // 5.
    if (RB->count == 1 && right1.kind == 2 && right1.first_row > hl[11])
        return mByTopBays(s);
    // 6.
    if (DT->count >= 2 || top1.last_row >= hl[7])
        return 0;
    if (lj.n() > 0 && hl[5] < std::abs(lj.row(1)) && std::abs(lj.row(1)) < hl[13] &&
        b1.first_start - b1.mid_left < wl[4] && b2.first_start - b2.mid_left < wl[4])
        return 0;
    // 7. r touching n: the first gap much wider than the second
    if (firstGapWider(G, hl[9], 1) && firstGapWider(G, hl[11], std::max<int>(2, hl[1]))) {
        // One shape yields two letters here, so the result is written directly and 1 is returned
        // by hand. A shape with three clean bars does not get this far with such gaps: step 3 has
        // already turned it away by a test at least as loose.
        FRE_write_result(s, kr, kn, 0, 2);
        return 1;
    }
    // 8.
    return mByTopBays(s);
}

// Handles an m whose arches are closed at the foot, so that loops take the place of bottom bays.
// Two loops must form a matching pair; one loop needs an open bay of like width beside it, and its
// position tells which of the two arches is the closed one.
int smallMLoops(FRE_CHAR_STATE* s)
{
    const int w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const FRE_REGION_LIST *LP = s->loops, *LB = s->left_bays, *DT = s->deep_top_bays, *DB = s->deep_bottom_bays;
    const FRE_REGION &l1 = reg(LP, 0), &l2 = reg(LP, 1), &top1 = reg(DT, 0), &b1 = reg(DB, 0), &left1 = reg(LB, 0);
    // 1.
    if (!onePartClean(s) || LP->count < 1 || LP->count > 2)
        return 0;
    if (DT->count > 1 ||
        (DT->count == 1 && !(top1.last_row <= hl[11] && top1.last_start >= wl[7] && top1.last_end < wl[15])))
        return 0;
    if (DB->count > 1)
        return 0;
    if (b1.single_bay != 0 && b1.first_row + 2 < b1.mid_row && G.n(b1.first_row + 2) > 4)
        return 0;
    // The left bay allowed here is the small notch under a head serif: it ends above the loop's
    // middle, hugs the left side and is narrower than the loop.
    if (LB->count > 1 || (LB->count == 1 && !(left1.kind == 6 && left1.last_row < l1.mid_row &&
                                              left1.gravity_col < wl[3] && left1.wide_len < l1.wide_len)))
        return 0;
    if (!(G.L(hl[2]) <= wl[5] && G.E(hl[2]) - 1 >= wl[19]))
        return 0;
    const int mid = hl[11];
    // 2. both bays closed
    if (LP->count == 2) {
        // Both loops must reach from hl[11] or higher down to hl[15] or lower. Row mid thus
        // crosses both, which the stem measurement below depends on.
        if (!(l1.first_row <= mid && l2.first_row <= mid && l1.last_row >= hl[15] && l2.last_row >= hl[15] &&
              std::abs((l1.mid_right - l1.mid_left) - (l2.mid_right - l2.mid_left)) < wl[5] && DB->count == 0 &&
              DT->count == 0 && s->top_foot_right == 0 && !strokes(s, -5, 4) &&
              (s->single_wing_row_a == 0 || s->single_wing_row_a <= hl[4])))
            return 0;
        if (l1.gravity_col < wl[11] && wl[11] < l2.gravity_col) {
            // Small loops get more room for uneven widths. Widths 8 and 13 fail, since 5 is more
            // than half of 8. Widths 6 and 11 pass, as 6 is too small for the first rule and 5 is
            // less than 6; 6 and 12 fail by the second.
            const int a = l1.wide_len, b = l2.wide_len, d = std::abs(a - b), m = std::min(a, b);
            if ((d > m / 2 && m > 7) || (d >= m && m > 5))
                return 0;
            if (G.n(mid) != 4)
                return sureM(s);
            // The middle stem may not be twice as thick as the left one, as it would be where two
            // separate round shapes are pressed together. The measurement needs exactly three
            // black runs, which the line above ensures.
            const int middleStem = G.start(mid, 2) - G.end(mid, 1), leftStem = G.start(mid, 1) - G.L(mid);
            return middleStem < 2 * leftStem ? sureM(s) : 0;
        }
        // The loops may also be listed right one first. Then the left one may start at most 3 rows
        // lower, and neither the width rule nor the stem rule is applied.
        return l1.gravity_col > wl[11] && l2.gravity_col < wl[11] && l2.first_row - l1.first_row <= 3 ? sureM(s) : 0;
    }
    // 3. one bay closed, one open
    if (!(DB->count == 1 && l1.first_row <= hl[9] && l1.last_row > mid && b1.first_row < mid && mid < b1.last_row &&
          std::abs((l1.mid_right - l1.mid_left) - (b1.mid_right - b1.mid_left)) < wl[5] && s->left_stroke != 4))
        return 0;
    const int below = l1.last_row + 1;
    // The loop lies right of wl[11], so the right arch is the closed one and the bay is the left
    // arch.
    if (l1.mid_left > wl[11]) {
        const bool skip = b1.mid_right < b1.last_end && b1.mid_right < G.end(below, 1) + 1;
        // The room right of the loop must be less than three quarters of the room on its left. For
        // width 30 and a loop from 18 to 25 that is 4 against 13, clearly off-centre.
        if (!skip && (w - l1.mid_right) - 1 < (3 * l1.mid_left) / 4) {
            if (lp.mid() - lp.top() <= 2 || lp.mid() - lp.bot() <= 2 || std::abs(rp.q1() - rp.mid()) > 2 ||
                std::abs(rp.q3() - rp.mid()) > 2 || b1.mid_left < b1.last_end)
                return mOrM(s);
            return 0;
        }
    }
    // From here on the closed arch must be the left one. A loop on the right that missed the test
    // above ends here too, because its right edge is also beyond wl[11].
    if (l1.mid_right > wl[11])
        return 0;
    if (b1.last_start < b1.mid_left && G.start(below, G.lastInner(below)) < b1.mid_left)
        return 0;
    // The mirror of the margin test above, for a loop on the left. The second part limits how far
    // the open bay may outrun the loop: ends at 22 and 18 with the loop starting at row 2 give 4 -
    // 2 = 2, within the limit of 3.
    if (l1.mid_left - 1 >= (3 * (w - l1.mid_right)) / 4 || (b1.last_row - l1.last_row) - l1.first_row > 3)
        return 0;
    return mOrM(s);
}

// min(a) <= min(b) < max(a) < max(b): the upper gravity columns alternate
// with the lower ones.
bool interleave(int a1, int a2, int b1, int b2)
{
    // The order inside a pair does not matter, but the upper pair must come first. Upper 6 and 18
    // with lower 10 and 22 pass as 6, 10, 18, 22; swapping the pairs fails. Equal minima are
    // allowed, the other two ties are not.
    return std::min(a1, a2) <= std::min(b1, b2) && std::min(b1, b2) < std::max(a1, a2) &&
           std::max(a1, a2) < std::max(b1, b2);
}

// Handles the m seen as a zigzag, with notches on top alternating with openings at the bottom. The
// loop count picks the branch, since a closed arch appears as a loop and then takes the place of a
// bottom bay in the same comparison.
int smallMFourRegions(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const FRE_REGION_LIST *LP = s->loops, *DT = s->deep_top_bays, *DB = s->deep_bottom_bays;
    const FRE_REGION &l1 = reg(LP, 0), &l2 = reg(LP, 1), &t1 = reg(DT, 0), &t2 = reg(DT, 1), &b1 = reg(DB, 0),
                     &b2 = reg(DB, 1);
    if (!onePartClean(s))
        return 0;
    if (LP->count == 2) {
        // The loops must stand side by side at about the same height and be tall. Two loops
        // stacked like those of an 8 fail on both the column and the row test.
        if (!(std::abs(l2.gravity_col - l1.gravity_col) > wl[5] && std::abs(l1.mid_row - l2.mid_row) <= hl[3] &&
              l1.last_row - l1.first_row >= hl[9] && l2.last_row - l2.first_row >= hl[9]))
            return 0;
        if (DT->count == 0)
            return DB->count == 1 && b1.first_row >= (h - 1) - hl[4] ? sureM(s) : 0;
        if (DT->count == 1)
            return DB->count == 0 && t1.last_row - t1.first_row < hl[9] ? sureM(s) : 0;
        if (DT->count == 2) {
            if (!(DB->count == 0 && t1.last_row - t1.first_row < hl[9] && t2.last_row - t2.first_row < hl[9]))
                return 0;
            return interleave(t1.gravity_col, t2.gravity_col, l1.gravity_col, l2.gravity_col) ? sureM(s) : 0;
        }
        return 0;
    }
    if (LP->count == 1) {
        // The single loop and the single bottom bay are the two arches, so they must start and
        // centre at similar heights before their columns are compared with the notches.
        if (!(DT->count == 2 && DB->count == 1 && t1.last_row < hl[11] && t2.last_row < hl[11] &&
              b1.first_row < hl[7] && l1.first_row < hl[7] && std::abs(l1.mid_row - b1.mid_row) <= hl[3]))
            return 0;
        return interleave(t1.gravity_col, t2.gravity_col, l1.gravity_col, b1.gravity_col) ? sureM(s) : 0;
    }
    if (LP->count != 0)
        return 0;
    if (!(DT->count == 2 && DB->count == 2 && t1.last_row < hl[15] && t2.last_row < hl[15] && b1.first_row <= hl[7] &&
          b2.first_row <= hl[7] && std::abs(b1.mid_row - b2.mid_row) <= hl[3]))
        return 0;
    // Both accepting ways end here. If either bottom bay is marked single_bay, a row hl[11] with
    // more than three black runs shows one stroke too many and rejects.
    auto byMiddleRow = [&] {
        if (b1.single_bay == 0 && b2.single_bay == 0)
            return sureM(s);
        return G.n(hl[11]) > 4 ? 0 : sureM(s);
    };
    const bool bent = !strokes(s, -1, 1) &&
                      (std::abs(lp.mid() - lp.q3()) > 1 || std::abs(rp.q1() - rp.mid()) > 1);
    if (!bent && interleave(t1.gravity_col, t2.gravity_col, b1.gravity_col, b2.gravity_col))
        return byMiddleRow();
    // the second test
    if (!strokes(s, -2, 2) && lp.mid() - lp.q3() < 2 && rp.q1() - rp.mid() < 2)
        return 0;
    // A looser order test that uses bay edges instead of gravity columns. For bays 5 to 9 and 15
    // to 20 the left notch may lie no further right than 15, and the right notch must be past 9
    // but not past 20, so 12 and 19 pass.
    const int uMin = std::min(t1.gravity_col, t2.gravity_col), uMax = std::max(t1.gravity_col, t2.gravity_col);
    if (uMin > std::max(b1.mid_left, b2.mid_left) || std::min(b1.mid_right, b2.mid_right) >= uMax ||
        std::max(b1.mid_right, b2.mid_right) < uMax)
        return 0;
    return byMiddleRow();
}

// ---- n ----

struct NResult {
    // Bundles the glyph with its arch so that the n filters can grade a result without passing
    // both around. It only refers to them, so an instance must not outlive the call that made it.
    FRE_CHAR_STATE* s;
    const FRE_REGION& b1;
    int sure() const { return accept(s, kn, 32); }
    int doubt(uint16_t candidate) const { return accept(s, kn, 8, {candidate}); }
    // sure when the bay is hardly wider than its opening, else the doubt
    int byOpening(uint16_t candidate) const
    {
        // g is how much the inside is wider than the mouth; the local G is just its limit. An
        // inside of 10 with a mouth of 8 gives 2: sure at width 30, where 3 is allowed, but a
        // doubt at width 20, where only 1 is.
        const int g = (b1.mid_right - b1.mid_left) - (b1.open_end - b1.open_start);
        const int G = s->width > 24 ? 3 : 1;
        return g <= G ? sure() : doubt(candidate);
    }
};

// Handles the plain n, one deep bottom bay between two legs. Steps 1 to 3 reject, steps 6 to 8
// send irregular outlines to lastTests, and steps 9 to 11 reject again. Step 12 grades what
// remains or hands it to lastTests, so a shape can reach those tests from several places.
int smallNArch(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *RB = s->right_bays, *ST = s->shallow_top_bays;
    const FRE_REGION &b1 = reg(s->deep_bottom_bays, 0), &left1 = reg(LB, 0), &left2 = reg(LB, 1),
                     &right1 = reg(RB, 0), &stop1 = reg(ST, 0);
    const NResult res{s, b1};
    const int fl = s->foot_left, fr = s->foot_right, if2 = s->inner_foot[2], if3 = s->inner_foot[3];
    const int dsbl = s->diff_sum_bottom_left, dsbr = s->diff_sum_bottom_right;
    // 1.
    if (!onePartClean(s) || s->loops->count != 0 || s->deep_top_bays->count != 0 ||
        s->deep_bottom_bays->count != 1 || b1.single_bay != 0)
        return 0;
    const int bf = b1.first_row, bm = b1.mid_row;
    // Halfway between the top and the middle of the arch, exactly two black runs must stand: the
    // legs. For bf = 4 and bm = 12 that is row 8.
    if (G.n((bf + bm) / 2) != 3)
        return 0;
    // 2.
    if (lp.bot() >= lp.q3() &&
        std::abs(std::abs(b1.open_start - b1.mid_left) - std::abs(b1.open_end - b1.mid_right)) > wl[6])
        return 0;
    // The bracket is minus the left leg's thickness, so the sum compares the arch's thickness with
    // the leg's: bf = 12 and a leg of 4 leave 8. A low-starting bay is rejected when that surplus
    // reaches hl[2].
    if (bf > hl[9] && bf + (G.L(bm) - b1.mid_left) >= hl[2])
        return 0;
    const int midWidth = b1.mid_right - b1.mid_left;
    if (midWidth < (b1.last_end - b1.last_start) - wl[6] && midWidth < G.length(hl[19], 1) - wl[2])
        return 0;
    if (ST->count > 2 || (s->top_foot_right != 0 && s->diff_sum_top_right < 0))
        return 0;
    // 3.
    const bool leftOk =
        LB->count == 0 ||
        (LB->count == 1 &&
         ((left1.kind == 6 && left1.last_row < bm) || (left1.kind == 8 && left1.first_row > bm)) &&
         left1.gravity_col < b1.gravity_col && left1.wide_len < b1.wide_len) ||
        (LB->count == 2 && left1.kind == 6 && left2.kind == 8 && left1.last_row < bm && left2.first_row > bm &&
         left1.wide_len < b1.wide_len && left2.wide_len < b1.wide_len && left1.gravity_col < b1.gravity_col &&
         left2.gravity_col < b1.gravity_col);
    // Two left bays are harmless: one of kind 6 above the arch's middle, under the head serif, and
    // one of kind 8 below it, over the foot. Both must lie left of the arch and be narrower, or
    // they would be openings of another letter.
    if (!leftOk)
        return 0;
    const bool rightBay2 = RB->count == 1 && right1.kind == 2;
    if (rightBay2 && right1.wide_len > b1.wide_len)
        return 0;
    // 4. one-run rows above the bay
    const int k = bf < 2 ? 0 : oneRunRows(s, 0, bf - 2);
    // 5.
    if (rightBay2 && right1.last_row > bm && right1.first_start > b1.last_start && ST->count == 1 &&
        stop1.last_end < b1.first_end && right1.wide_len < b1.wide_len) {
        // The shape is lost only if none of these clauses holds: a left foot without a right one,
        // a straight left side, and a right side and arch that spread by more than 2 columns. If
        // one holds, n is sure and the later steps are skipped.
        if (fl < 1 || if2 < 1 || fr != 0 || if3 != 0 || std::abs(lp.mid() - lp.q3()) > 1 ||
            b1.open_end - b1.mid_right <= 2 || rp.q3() - rp.q1() <= 2)
            return res.sure();
        return 0;
    }
    // Second chance for shapes that miss a condition of the main path. It can still return a sure
    // n, but otherwise ends in a doubt against a (step 15) or o (step 16), or in 0. It must come
    // before its first call in step 6 and relies on k and the bay values above.
    auto lastTests = [&]() -> int {
        // 13.
        if (k > hl[5])
            return 0;
        // The outlines must not spread or draw in around the middle. A drift of one column on the
        // lower right is forgiven on glyphs up to 23 rows high: 20 to 21 passes at height 20 and
        // fails at height 30.
        if (!strokes(s, -2, 2) && (lp.q3() - 1 >= lp.mid() || rp.q1() <= rp.mid() - 1 || rp.mid() < rp.q3() - 1 ||
                                   (rp.mid() == rp.q3() - 1 && h > 23)))
            return 0;
        if (s->top_right_col < wl[13])
            return 0;
        if (LB->count == 1 && left1.kind == 6 && left1.last_row < bm && left1.last_end < b1.first_start)
            return res.sure();
        if (b1.open_end - b1.open_start <= wl[4] && std::abs(G.X(hl[7]) - G.X(hl[15])) > wl[2])
            return 0;
        // 14.
        const bool toSixteen =
            (lp.top() > wl[7] && (3 * (lp.q1() - lp.q3()) <= lp.rq3() - lp.rq1() || lp.top() > wl[7] + 1)) ||
            rp.top() < wl[16] ||
            (rp.bot() < rp.q3() && lp.bot() >= lp.mid() && !(s->left_stroke == 2 && s->inner_line_code == 2));
        if (!toSixteen) {
            // 15.
            if (hl[11] < b1.narrow_row && b1.narrow_row < hl[19] && b1.narrow_start > w - b1.narrow_end)
                return 0;
            if (rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[7] && rj.size(1) > hl[4])
                return 0;
            // The arch surplus over the leg, as measured in step 2, must here stay below hl[3].
            if (s->wing_row2 > hl[3] || G.L(bm) - b1.mid_left + bf >= hl[3])
                return 0;
            return res.byOpening(ka);
        }
        // 16.
        if (lp.top() > wl[1] || dsbl > 1 || dsbr < -1)
            return 0;
        return res.byOpening(ko);
    };
    // 6.
    if (k >= hl[7] && k >= b1.mid_left - G.L(bm))
        return lastTests();
    // 7.
    if (!strokes(s, -1, 1) &&
        (strokes(s, -5, 4) || lp.q1() - lp.mid() > wl[1] ||
         (std::abs(lp.mid() - lp.q3()) > wl[1] && std::abs(lp.q1() - lp.q3()) > wl[1]) ||
         std::abs(rp.q1() - rp.mid()) > 2 ||
         (std::abs(rp.mid() - rp.q3()) > 2 && std::abs(rp.mid() - (G.E(hl[15]) - 1)) > 2)))
        return lastTests();
    // 8.
    if (s->top_right_col <= wl[11] || (rp.top() > rp.mid() && rp.top() - rp.mid() >= wl[5]))
        return lastTests();
    // 9.
    if (lp.n() == 1) {
        const int p = lp.row(1);
        // These bounds keep rows p - 1 and p + 1 inside the glyph, since both are read below. The
        // step must go outwards and must not lie near the top, and the right edge just above it
        // must agree with the one in row 1.
        if (p > 0 && hl[3] <= p && p < h - 1 && std::abs((G.E(1) - 1) - (G.E(p - 1) - 1)) <= wl[1]) {
            const bool held = (G.E(p - 1) >= G.E(bf - 1) && G.E(p - 1) >= G.E(p + 1)) ||
                              (rp.mid() >= G.E(bf - 1) - 1 && rp.mid() >= G.E(p + 1) - 1);
            if (!held && std::abs(rp.bot() - (G.E(bf - 1) - 1)) <= wl[2])
                return 0;
        }
    }
    // 10.
    if (ST->count == 1 && stop1.last_end - stop1.last_start > midWidth)
        return 0;
    // a and b are the widths of the left and right leg at the middle row. Ink from 2 with a bay
    // from 6 to 23 and G.E = 28 gives 4 and 4. Legs that differ by wl[5] or more are not those of
    // one n.
    const int a = b1.mid_left - G.L(bm), b = G.E(bm) - 1 - b1.mid_right;
    if (std::abs(b - a) >= wl[5])
        return 0;
    // The right leg is measured again lower down, where a hook or a bend would change its width,
    // and compared with the same left leg.
    const int r = (2 * (b1.last_row + bf)) / 3;
    if (G.n(r) == 3 && std::abs((G.start(r, 2) - G.end(r, 1) - 1) - a) >= wl[5])
        return 0;
    // An inward step on the right near the top means the shoulder falls away. Whatever its size,
    // such a step has led to 0 by the end of step 10, so the accepts can take it as absent.
    const bool highInStep = rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[7];
    if (highInStep && rj.size(1) >= wl[5])
        return 0;
    if (RB->count == 0 && G.n(hl[17]) > 3 && G.start(hl[17], 3) < rp.q3())
        return 0;
    if (highInStep)
        return 0;
    if (std::abs(lp.mid() - lp.q3()) <= 1 && std::abs(rp.mid() - rp.q3()) <= 1 && strokes(s, -1, 1) &&
        rp.top() - rp.mid() > 2)
        return 0;
    // 11.
    if (lj.n() > 0 && lj.row(lj.n()) > 0 && lj.size(lj.n()) > 3 && b1.last_end > b1.mid_right &&
        b1.last_start < b1.mid_left) {
        // One row above the foot the gap is compared with the arch's middle. If it is wider on
        // both sides, say 6 to 22 against 8 to 20, the legs turn outwards under a large left step
        // and the shape is rejected.
        const int q = b1.last_row - 1;
        const int st = G.start(q, 1);
        if (G.n(q) == 3 && b1.mid_left - st > 0 && st + G.length(q, 1) - b1.mid_right > 0)
            return 0;
    }
    if (fl > 0 && (if2 > 0 || b1.open_start - b1.mid_left > 1) && if3 == 0 && lp.mid() - lp.q3() < 2) {
        const int e = b1.open_end - b1.mid_right;
        if (!(e <= 2 && e <= hl[1]) && (rp.q3() - rp.q1() > 2 || rp.q3() - rp.q1() > hl[1]))
            return 0;
    }
    const int wa = s->single_wing_row_a, wb = s->single_wing_row_b;
    if (s->wing_row2 != 0 && wa != 0 && wb != 0)
        return 0;
    if (wa != 0) {
        if (s->wing_lim_a > 0)
            return 0;
        // In the upper half of the arch the gap may not start clearly further right than at the
        // middle. With mid_left = 8, a start at 10 rejects if first_start is below 10.
        if (bm > wa && G.n(wa) == 3) {
            const int t = G.start(wa, 1);
            if (t > b1.first_start && t - b1.mid_left > 1)
                return 0;
        }
    }
    if (wb != 0) {
        if (s->wing_lim_b > 0)
            return 0;
        // The same shift to the right, seen at the other end of the gap: it must not run more than
        // one column past both the arch's top and its middle.
        if (bm > wb && G.n(wb) == 3) {
            const int u = G.end(wb, 1) + 1;
            if (u - b1.first_end > 1 && u - b1.mid_right > 1)
                return 0;
        }
    }
    // d is how far the left leg's foot eats into the mouth, e2 the same on the right. A one-sided
    // foot rejects: 9 against 2 does, while 7 against 4 is just allowed. The floor of 5 keeps
    // small glyphs out of this test.
    const int d = b1.last_start - b1.mid_left;
    if (d > hl[5] && d > 5) {
        const int e2 = b1.mid_right - b1.last_end;
        if (e2 <= 4 && d - e2 > 3)
            return 0;
    }
    if (s->left_stroke == 1 && b1.last_end >= b1.first_end + wl[2] && b1.open_start - b1.mid_left > 1 &&
        b1.open_end - b1.mid_right > 1 && lastReg(ST).first_start >= wl[11] && rp.top() > rp.mid() &&
        rp.q1() > rp.mid() && rp.q3() > rp.mid() && rp.bot() > rp.mid() && lp.q1() == lp.q3())
        return 0;
    // 12. the accepts
    if ((fl > 0 || lp.bot() < lp.q3()) && (fr > 0 || rp.bot() > rp.q3() || G.E(hl[19]) > rp.q3()))
        return res.sure();
    if (if2 > wl[5] || if3 > wl[5] || (dsbl > wl[5] && G.L(h - 2) - lp.mid() > wl[5]))
        return lastTests();
    // With a narrow mouth the two sides must shift by similar amounts between hl[7] and hl[15].
    // Only sizes are compared, so a left side moving 3 columns in and a right side moving 3 in
    // balance each other.
    if (b1.open_end - b1.open_start <= wl[4] &&
        std::abs(std::abs(G.L(hl[7]) - G.L(hl[15])) - std::abs((G.E(hl[7]) - 1) - (G.E(hl[15]) - 1))) > wl[2])
        return lastTests();
    if ((b1.open_end - b1.open_start) - midWidth >= hl[7])
        return lastTests();
    if (dsbl >= 0 && if2 > 1 && (dsbr > 1 || rp.bot() - rp.q3() > 1 || rp.bot() - rp.mid() > 1) && if3 == 0)
        return 0;
    if (rj.n() > 0 && hl[3] < std::abs(rj.row(1)) && std::abs(rj.row(1)) < hl[13] && rj.size(1) > hl[5])
        return 0;
    if (lp.top() <= wl[6] && rp.top() >= wl[14] &&
        (rp.bot() > rp.q3() || (lp.bot() <= lp.q3() && rp.bot() >= rp.q3()) ||
         (ST->count == 1 && b1.first_end > stop1.last_end))) {
        // A shallow top bay at or left of the arch's gravity column is the dip between stem and
        // arch, which speaks for the n. Without it, or with one further right, an a stays possible
        // and the mouth decides.
        if (ST->count == 0 || (ST->count == 1 && stop1.gravity_col > b1.gravity_col))
            return res.byOpening(ka);
        return res.sure();
    }
    if (lp.top() < wl[3]) {
        if (dsbl <= 1)
            return dsbr < -wl[2] ? lastTests() : res.byOpening(ko);
        if (G.L(h - 2) - lp.q3() <= 1 && dsbr >= -wl[2])
            return res.byOpening(ko);
    }
    return lastTests();
}

// Handles an n whose dip between stem and arch is deep enough to count as a deep top bay. Steps 1
// to 3 require a high notch on the left and a plain outline; step 4 accepts when the arch hangs
// well below the notch, and step 5 is a narrower way in for the rest.
int smallNNotch(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps rj{s->right_jumps};
    const FRE_REGION_LIST* RB = s->right_bays;
    const FRE_REGION &t1 = reg(s->deep_top_bays, 0), &b1 = reg(s->deep_bottom_bays, 0), &right1 = reg(RB, 0);
    const NResult res{s, b1};
    const int wa = s->single_wing_row_a, wb = s->single_wing_row_b;
    // 1.
    if (!onePartClean(s) || (RB->count == 1 && right1.kind == 2 && right1.first_row < hl[11]) ||
        s->loops->count != 0 || s->deep_top_bays->count != 1 || s->deep_bottom_bays->count != 1 ||
        t1.single_bay != 0 || b1.single_bay != 0 || t1.last_start > wl[11] || t1.mid_row > hl[4])
        return 0;
    // Low glyphs have coarse rows, so up to 23 rows the arch may start one ladder step later.
    if (b1.first_row > hl[9] && !(h <= 23 && b1.first_row <= hl[10]))
        return 0;
    if ((wa != 0 && wa >= hl[5]) || (wb != 0 && wb >= hl[5]))
        return 0;
    for (int i = 1; i <= rj.n(); ++i)
        if (rj.row(i) < 0 && std::abs(rj.row(i)) < hl[7] && rj.size(i) > 2)
            return 0;
    // 2.
    if (s->foot_left > 0 && !(s->inner_foot[2] < 1 && b1.last_start - b1.mid_left <= 3) && s->inner_foot[3] == 0 &&
        std::abs(lp.mid() - lp.q3()) <= 1 && b1.open_end - b1.mid_right > 2 && rp.q3() - rp.q1() > 2)
        return 0;
    // 3.
    if (b1.mid_left - t1.mid_left > 3 && lp.mid() - lp.q1() > 2 && lp.mid() - lp.bot() > 5 &&
        std::abs(rp.mid() - rp.q1()) <= 1 && std::abs(rp.mid() - rp.q3()) <= 1)
        return 0;
    // The left outline is dented by more than 2 columns between top and bottom while the right
    // side is straight, and the bay ends left of its own middle. That is not an n's upright left
    // leg.
    if (lp.mid() - lp.top() > 2 && lp.mid() - lp.bot() > 2 && std::abs(rp.q1() - rp.mid()) <= 2 &&
        std::abs(rp.q3() - rp.mid()) <= 2 && b1.last_end <= b1.mid_left)
        return 0;
    // 4.
    if (b1.mid_row - t1.mid_row >= hl[7] && s->wing_row2 == 0 && s->right_stroke != -5)
        return G.n(hl[11]) < 4 ? res.sure() : res.doubt(km);
    // 5.
    if (wa < hl[4] || b1.first_start <= t1.last_end)
        return 0;
    // wa is now at least hl[4] and, by step 1, below hl[5]. A shape with stroke -1 or -2 needs
    // differing wing rows on the two sides; with equal ones it falls through to 0.
    if ((s->right_stroke != -2 && s->right_stroke != -1) || wa != wb)
        return res.sure();
    return 0;
}

// Handles an n whose feet touch, so that the arch is a loop. Since an o or a also has one loop,
// the path first asks for a regular outline and then lets the feet and corners choose between a
// sure n and a doubt.
int smallNLoop(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const int16_t *hl = s->height_ladder, *wl = s->width_ladder;
    const Edges G{s};
    const Profile lp{s->left_profile}, rp{s->right_profile};
    const Jumps lj{s->left_jumps}, rj{s->right_jumps};
    const FRE_REGION_LIST *LB = s->left_bays, *DT = s->deep_top_bays, *ST = s->shallow_top_bays;
    const FRE_REGION &loop = reg(s->loops, 0), &left1 = reg(LB, 0), &top1 = reg(DT, 0), &stop1 = reg(ST, 0);
    // This path requires that there is no deep bottom bay, so the bay passed here just fills the
    // struct. Only sure and doubt may be called on it, as they do not read b1; byOpening would.
    const NResult res{s, reg(s->deep_bottom_bays, 0)};
    const int fl = s->foot_left, fr = s->foot_right, dsbl = s->diff_sum_bottom_left, dsbr = s->diff_sum_bottom_right;
    // 1.
    if (!onePartClean(s) || s->loops->count != 1 || loop.first_row > hl[7] || s->deep_bottom_bays->count != 0 ||
        s->right_bays->count != 0)
        return 0;
    if (LB->count > 1 ||
        (LB->count == 1 &&
         !(((left1.kind == 8 && left1.first_row > hl[17]) || (left1.kind == 6 && left1.last_row < hl[11])) &&
           left1.gravity_col < loop.mid_left && left1.wide_len < loop.wide_len)))
        return 0;
    // Accepts by the dip between stem and arch, which must end left of the loop. Past step 2 the
    // count of deep top bays is 0, so the later calls of this lambda simply reject.
    auto topBay = [&]() -> int {
        // 7.
        return DT->count == 1 && top1.last_end < loop.first_start && strokes(s, -1, 1) && top1.last_row < hl[11]
                   ? res.sure()
                   : 0;
    };
    // 2.
    if (DT->count > 0)
        return topBay();
    // 3. symmetry
    const int d = G.X(hl[5]) - G.X(hl[17]);
    // A change of more than wl[2] between upper and lower part breaks the symmetry. It is excused
    // by a left bay that accounts for it, or by feet on both sides with nearly straight flanks
    // between them.
    if (std::abs(d) > wl[2]) {
        const bool leftBayHolds = LB->count == 1 && left1.kind == 6 && left1.last_row >= hl[7] &&
                                  std::abs((G.E(hl[7]) - 1 - left1.mid_right) - (G.X(hl[17]) - 1)) <= wl[2];
        const bool footed = fl > 0 && fr > 0 && s->diff_sum_top_left <= 0 && s->diff_sum_top_right >= 0 &&
                            lp.top() > lp.bot() && rp.top() < rp.bot() && std::abs(lp.q1() - lp.q3()) <= 2 &&
                            std::abs(rp.q1() - rp.q3()) <= 2;
        if (!leftBayHolds && !footed)
            return topBay();
    }
    // 4.
    if (!strokes(s, -1, 1) &&
        (strokes(s, -5, 4) || lp.q1() - lp.mid() > 2 || std::abs(lp.mid() - lp.q3()) > 2 ||
         std::abs(rp.q1() - rp.mid()) > 2 || std::abs(rp.mid() - rp.q3()) > 2))
        return topBay();
    if (s->top_right_col <= wl[11] || (rp.top() > rp.mid() && rp.top() - rp.mid() >= wl[5]))
        return topBay();
    // 5.
    if (ST->count == 1 && stop1.last_row < loop.first_row && stop1.last_end < loop.first_end && dsbl <= 1)
        return res.sure();
    // 6. feet and the o/a decision
    const bool highInStep = rj.n() > 0 && rj.row(1) < 0 && std::abs(rj.row(1)) < hl[7];
    // For shapes with a foot or an outward flare on both sides. On glyphs up to 24 rows high, ink
    // under the loop that is no wider than the loop's inside is a single tail and not two feet, so
    // it is rejected.
    auto loopTest = [&]() -> int {
        if (h <= 24 && lj.n() > 0 && rj.n() > 0) {
            const int p = lj.row(lj.n()), q = rj.row(rj.n());
            if (p > loop.last_row && q > loop.last_row && G.L(p) >= loop.mid_left && loop.mid_right >= G.E(q) - 1)
                return 0;
        }
        // The sum is right leg minus left leg, because the second bracket is negative: legs of 4
        // and 4 give 0. The row is measured only if it has exactly two black runs.
        const int r = (2 * (loop.last_row + loop.first_row)) / 3;
        if (G.n(r) == 3 &&
            std::abs((G.start(r, 2) - G.end(r, 1) - 1) + (G.L(loop.mid_row) - loop.mid_left)) >= wl[5])
            return 0;
        return res.sure();
    };
    // Without feet the shape may be an o. It survives as a doubtful n only if its left top corner
    // lies close to the edge and its bottom corners do not draw in.
    auto oTest = [&]() -> int {
        if (lp.top() > wl[1] || dsbl > 1 || dsbr < -1)
            return topBay();
        return res.doubt(ko);
    };
    // Both sides need a foot or must move outwards at the bottom; an o draws in there. An inward
    // step high on the right also bars this way to a sure result.
    if (!((fl <= 0 && lp.bot() >= lp.q3()) || (fr <= 0 && rp.bot() <= rp.q3())) && !highInStep)
        return loopTest();
    if (lp.top() <= wl[5]) {
        // A top right corner that reaches far right, with a lower right side that does not draw
        // in, is too square for an o, so the rival named is a.
        const bool tall = rp.top() >= wl[19] ||
                          (std::abs(lp.q1() - lp.q3()) <= 1 && std::abs(rp.q1() - rp.q3()) <= 1 && rp.top() >= wl[15]);
        if (tall && rp.bot() >= rp.q3() && dsbr >= 0 && !highInStep)
            return res.doubt(ka);
    }
    return oTest();
}

} // namespace

extern "C" {

// The key chooses which region plays the bowl: a loop, a left bay or a top bay. It is only a first
// sieve, since the filters check the region counts again themselves; a key outside the lists gives
// 0.
int FRE_latin_small_Q(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (keyIn(key, {1111, 2111, 6111, 6131, 6211, 6311, 6511, 7111, 7311}))
        return smallQLoop(s);
    if (key == 6100)
        return smallQLeftBay(s);
    if (key == 6101)
        return smallQTopBay(s);
    return 0;
}

// Some keys, such as 1102, 1105 and 6106, also appear in the lists for n. The key alone therefore
// does not separate the two letters; the stroke and gap tests in the filters do, so loosening one
// side can let it claim the other's shapes.
int FRE_latin_small_M(FRE_CHAR_STATE* s)
{
    const int key = s->shape_key;
    if (keyIn(key, {1102, 1105, 1106, 1108, 1602, 1605, 1606, 6105, 6106, 6605, 6606, 6608}))
        return smallMOneBay(s);
    if (keyIn(key, {1103, 1107, 1303, 1307, 1603, 1607, 6103, 6107, 6603, 6607}))
        return smallMTwoBays(s);
    if (keyIn(key, {1112, 1115, 1116, 6112, 6116, 6615}))
        return smallMLoops(s);
    if (keyIn(key, {1117, 1317, 1617, 6617}))
        return smallMFourRegions(s);
    return 0;
}

// The lists sort by how the arch shows itself: an open bay, an open bay with a deep notch above
// it, or a loop. The right bay test stands before them because it applies to all three.
int FRE_latin_small_N(FRE_CHAR_STATE* s)
{
    // a right bay of kind 4 is never an n
    if (s->right_bays->count == 1 && s->right_bays->regions[0].kind == 4)
        return 0;
    const int key = s->shape_key;
    if (keyIn(key, {1102, 1302, 1502, 1602, 2602, 4502, 6102, 7102}))
        return smallNArch(s);
    if (keyIn(key, {1105, 1106, 1306, 1605, 1606, 6105, 6106, 6605, 6606}))
        return smallNNotch(s);
    if (keyIn(key, {1109, 1110, 1131, 6110}))
        return smallNLoop(s);
    return 0;
}

} // extern "C"
