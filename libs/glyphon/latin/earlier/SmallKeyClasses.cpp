// Nine discriminators of single shape keys: '<', '(' and c; s, '&' and b;
// a G with two right bays; Q, g and '@' from three loops; y and v; w; x from
// wide middle margins; K, H, y, p and g from a loop under a top bay; and the
// touching pair f+i.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;
using fre::verify::Rungs;

namespace {

// In this file a lower-case and capital pair goes to exitWith with 16, and a single code goes to
// exitCode with 32. The joined f and i go to exitPair.
constexpr uint16_t kLess = 60, kParen = 40, kc = 99, kC = 67, ks = 115, kAmp = 38, kb = 98, kG = 71, kQ = 81,
                   kg = 103, kAt = 64, ky = 121, kv = 118, kV = 86, kw = 119, kW = 87, kx = 120, kX = 88, kK = 75,
                   kH = 72, kp = 112, kf = 102, ki = 105;

// Allows one column of wobble either way, for the straight-side test in FRE_w.
bool near1(int d) { return d >= -1 && d <= 1; }

} // namespace

extern "C" {

// The tests narrow in order: '<', the left arrow hand-off, three parenthesis tests, then c. The c
// tests rely on the parentheses having already left, so they do not rule them out again.
int FRE_2200(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Letter k(s);
    const Rungs& q = k.q;
    const int h = k.h, w = k.w;
    // The right profile must reach far right at both ends and fall back past the middle between
    // them, while the left profile does the reverse. The last column is w - 1: with w = 24 and
    // q.w8 = 3, edge(0) must be at least 20.
    if (k.pr.edge(0) >= (w - 1) - q.w8 && k.pr.edge(4) >= (w - 1) - q.w4 && std::abs(k.pr.edge(0) - k.pr.edge(4)) <= q.w4 &&
        k.pr.edge(2) < q.w2 && k.pl.edge(2) <= q.w8 && k.pl.edge(0) > q.w3 + q.w12 && k.pl.edge(4) > q.w3 + q.w12 &&
        std::abs(w - h) <= q.w524)
        return exitCode(s, kLess, 32);
    if (handOff(s, FRE_left_arrow))
        return 1;
    // A left side that recedes by more than half the width at both ends is too curved for c.
    if (k.pl.edge(0) - k.pl.edge(2) > q.w2 && k.pl.edge(4) - k.pl.edge(2) > q.w2)
        return exitCode(s, kParen, 32);
    // Narrow shapes are settled by size before any look at the right side.
    if (w < q.h3 + 4 || k.lines(-4, 4))
        return exitCode(s, kParen, 32);
    if (w <= q.h2 && k.type == 4)
        return exitCode(s, kParen, 32);
    if (k.sr.count() > 1)
        return exitWith(s, kc, kC, 16);
    const int r = q.h2;
    // This c test needs both right corners within two columns of the right edge, so with w = 20
    // they must be at column 17 or beyond. Both must also pass the middle of the right profile,
    // and the middle row must hold two runs starting near the left margin.
    if (k.type == 2 && q.h2 <= w && w < q.h2 + q.h6 && s->left_stroke == 4 && s->top_right_col >= (w - 1) - 2 &&
        s->bottom_right_col >= (w - 1) - 2 && s->top_right_col > k.pr.edge(2) && s->bottom_right_col > k.pr.edge(2) &&
        k.g.runs(r) == 2 && k.g.lm(r) <= 2 && k.g.length(r, 1) < q.w2)
        return exitCode(s, kc, 32);
    return 0;
}

// A right bay of kind 4 leads towards s and one of kind 2 towards '&' or b. What remains must show
// a lone right jump above the loop, or set toWing, to reach the b checks.
int FRE_bs(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Letter k(s);
    const Rungs& q = k.q;
    const FRE_REGION &LP = k.LP, &RB = k.RB, &SB = k.SB;
    if (k.nLP() == 1 && LP.first_row > q.h2 && k.nRB() == 1 && RB.kind == 4 &&
        RB.last_end - RB.last_start >= RB.mid_right - RB.mid_left &&
        (FRE_sa_hook_detect(s, 8) != 0 || LP.first_end < LP.gravity_col))
        return exitCode(s, ks, 32);
    if (k.sr.count() > 2)
        return 0;
    // The rows passed are the band between bay and loop. The condition guarantees it is not
    // inverted, since RB.last_row + 1 is at most LP.first_row. The return value is not used here.
    if (k.nLP() == 1 && k.nRB() == 1 && RB.kind == 4 && RB.last_row < LP.first_row)
        FRE_waist(s, RB.last_row + 1, LP.first_row);
    bool toWing = false;
    if (k.nRB() == 1) {
        // Every path in this branch returns, so code after it does not see a single bay of kind 4.
        if (RB.kind == 4) {
            if (k.pr.jumps() > 1)
                return k.type == 2 ? exitCode(s, ks, 32) : 0;
            if (k.type == 4 && RB.open_end <= LP.gravity_col)
                return 0;
            if (handOff(s, FRE_us_dollar))
                return 1;
            return exitCode(s, ks, 32);
        }
        if (RB.kind == 2) {
            if (RB.open_end > LP.gravity_col && LP.gravity_col < q.w2 && RB.open_start > LP.gravity_col &&
                RB.last_row > LP.first_row && k.nSB() == 1 && SB.open_start > LP.gravity_col &&
                s->top_foot_right > q.w8)
                return exitCode(s, kAmp, 32);
            // The second '&' form asks for a bay and a lower stem gap that both start no more than
            // two columns inside the loop's right side, with the gap no higher than the bay's end.
            if (k.nLP() == 1 && LP.first_row > q.h2 && RB.last_start >= LP.mid_right - 2 && q.h2 < RB.last_row &&
                RB.last_row <= LP.mid_row && k.nSB() == 1 && SB.first_row >= RB.last_row &&
                SB.first_start >= LP.mid_right - 2)
                return exitCode(s, kAmp, 32);
            // A bay that ends above the loop's middle and inside its right side fits a b, so it
            // skips the jump test below.
            toWing = RB.last_row < LP.mid_row && RB.last_end < LP.mid_right;
        }
    }
    const int c = k.nRB();
    // Going on without toWing takes exactly one right jump above the loop. With LP.first_row = 12,
    // a jump of -9 goes on, while -12 takes this branch and ends as s or nothing.
    if (!toWing && (k.pr.jumps() != 1 || std::abs(k.pr.jumpRow(0)) >= LP.first_row)) {
        if (c > 0 && RB.kind == 2)
            return 0;
        if (k.type != 2)
            return 0;
        return exitCode(s, ks, 32);
    }
    // A wing row of 0 means no objection; one lower than q.h4 rules out b.
    if (s->single_wing_row_a != 0 && s->single_wing_row_a > q.h4)
        return 0;
    if (k.nLP() == 1)
        for (int i = 0; i < std::clamp(k.sr.count(), 0, 8); ++i) {
            // Negative steps beside the loop break the smooth bowl of a b. With RB.last_row = 10
            // and LP.last_row = 25, a step at -18 rejects the shape and one at -26 does not.
            if (k.sr.row(i) >= 0)
                continue;
            const int x = k.sr.absRow(i);
            if (c == 1 && x >= RB.last_row) {
                if (x < LP.last_row)
                    return 0;
            } else if (k.pr.jumps() == 1 && x >= std::abs(k.pr.jumpRow(0)) && x < LP.last_row) {
                return 0;
            }
        }
    return exitCode(s, kb, 32);
}

// One condition decides everything, with no fallback. The two right jumps must lie between the
// bays: the first, negative, no higher than the upper bay's end, the second, positive, no lower
// than row 1 and no lower bay starting above it.
int FRE_2702G(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Letter k(s);
    const Rungs& q = k.q;
    const FRE_REGION &RB = k.RB, &RB2 = k.RB2;
    if (k.nRB() == 2 && RB.kind == 4 && RB2.kind == 2 && k.nB() == 1 && s->left_stroke == 4 && k.nST() == 0 &&
        k.nSB() == 0 && s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0 && s->foot_right == 0 &&
        s->inner_foot[2] == 0 && s->inner_foot[3] == 0 && k.sl.count() == 0 && k.pr.jumps() == 2 &&
        RB.last_row < q.h2 && k.pr.jumpRow(0) < 0 && std::abs(k.pr.jumpRow(0)) >= RB.last_row &&
        k.pr.jumpRow(1) >= 1 && RB2.first_row >= k.pr.jumpRow(1) && RB2.open_end < q.w2 + q.w12 &&
        RB2.mid_right - RB2.open_end > q.w524 && k.B.first_start >= RB2.mid_right)
        return exitCode(s, kG, 32);
    return 0;
}

// Three loops are read either as a stack or as nested. The stack is tested first and always
// returns a code once matched, so the '@' test sees just the other arrangements.
int FRE_2218g(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Letter k(s);
    const Rungs& q = k.q;
    const FRE_REGION &LP = k.LP, &LP2 = k.LP2, &LP3 = k.LP3;
    if (k.nLP() != 3)
        return 0;
    if (LP.last_row <= LP2.first_row && LP3.first_row > LP2.last_row && LP2.last_row - LP2.first_row <= q.h8) {
        // A wide first loop reaching well below the middle, with a small loop to its right, is Q
        // whatever the top offset. Otherwise an offset under 3 gives Q and 3 or more gives g.
        if (LP.last_row >= q.h2 + q.h6 && LP.mid_right - LP.mid_left + 1 >= q.w2 + q.w12 &&
            LP2.mid_right - LP2.mid_left < q.w6 && LP.gravity_col < LP2.mid_left && k.type == 6)
            return exitCode(s, kQ, 32);
        return exitCode(s, s->top_offset < 3 ? kQ : kg, 32);
    }
    // The first loop must enclose the second on both sides at mid-height, and the second must
    // straddle the middle row.
    if (LP.first_row < LP2.first_row && LP2.first_row < q.h2 && LP3.mid_row > LP2.mid_row && LP2.last_row > q.h2 &&
        LP.mid_left < LP2.mid_left && LP.mid_right > LP2.mid_right && LP.gravity_col > LP2.mid_left)
        return exitCode(s, kAt, 32);
    return 0;
}

int FRE_v(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Letter k(s);
    const Rungs& q = k.q;
    const FRE_REGION &T = k.T, &LB = k.LB;
    if (k.nLB() == 1) {
        // For y the top bay ends below the middle and the left bay starts below that, under the
        // fork.
        if (LB.kind == 8 && q.h2 < T.last_row && T.last_row < LB.first_row)
            return exitCode(s, ky, 32);
        // The negated clause turns away a short shape whose right corners, top and bottom, both
        // lie no further right than the top bay's centre.
        if (LB.kind == 6 && LB.last_row < q.h2 && T.open_end - T.open_start < q.w2 && T.single_bay == 0 &&
            !(k.h <= q.w2 + q.w6 && s->top_right_col <= T.gravity_col && s->bottom_right_col <= T.gravity_col))
            return exitWith(s, kv, kV, 16);
    }
    // Also reached by a single left bay that matched neither test above.
    return handOffFirst(s, {FRE_broken_o, FRE_broken_9}) ? 1 : 0;
}

// The left bay count steers the flow. With none, all later tests are open; with one, the shape
// must pass the narrow gate in its branch and can then match only the next test; two or more end
// at once.
int FRE_w(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Letter k(s);
    const Rungs& q = k.q;
    const FRE_REGION &T = k.T, &T2 = k.T2, &SB = k.SB, &LB = k.LB;
    const Side &pl = k.pl, &pr = k.pr;
    auto wW = [&] { return exitWith(s, kw, kW, 16); };
    if (k.nLB() == 0) {
        if (k.nRB() != 0)
            return 0;
        // The profiles must close in steadily from sample 1 to 4, with the lower gap centred
        // between two top bays. The bays may differ by at most two columns in width and must end
        // less than q.h6 rows apart.
        if (k.nT() == 2 && k.nB() == 0 && k.nLP() == 0 && k.nST() == 0 && k.nSB() == 1 &&
            between(T.gravity_col, SB.gravity_col, T2.gravity_col) && std::abs(T.last_row - T2.last_row) < q.h6 &&
            pl.edge(1) <= pl.edge(2) && pl.edge(2) <= pl.edge(3) && pl.edge(3) <= pl.edge(4) &&
            pr.edge(1) >= pr.edge(2) && pr.edge(2) >= pr.edge(3) && pr.edge(3) >= pr.edge(4) &&
            SB.last_row - SB.first_row > 1 &&
            std::abs((T.mid_right - T.mid_left) - (T2.mid_right - T2.mid_left)) <= 2)
            return wW();
    } else if (k.nLB() == 1) {
        if (!(LB.kind == 6 && LB.last_row < q.h2))
            return 0;
        if (k.B.first_row > q.h2 &&
            ((k.nT() == 1 && T.single_bay != 0) ||
             (k.nT() == 2 && std::abs((T.last_row - T.first_row) - (T2.last_row - T2.first_row)) < q.h2)))
            return wW();
        // A single left bay gets past this point only if its opening ends left of q.w4 and
        // right_stroke is -5.
        if (LB.open_end >= q.w4 || s->right_stroke != -5)
            return 0;
    } else {
        return 0;
    }
    if (k.nRB() == 0 && k.nT() == 2 && k.nB() == 0 && k.nLP() == 0 && k.nSB() == 1 &&
        std::abs(T.last_row - T2.last_row) < q.h6 && pr.edge(0) < pr.edge(1) && pr.edge(2) > pr.edge(3) &&
        pr.edge(3) > pr.edge(4)) {
        // The sum is the first bay's width minus the second's. A bay starting left of q.w3 may be
        // wider by one column but not two: 9 against 8 passes, 10 against 8 fails. The next test
        // applies the same limit with the bays swapped.
        if (T.mid_left < q.w3 && (T2.mid_left - T2.mid_right) + (T.mid_right - T.mid_left) > 1)
            return 0;
        if (T2.mid_left < q.w3 && (T2.mid_right - T2.mid_left) + (T.mid_left - T.mid_right) > 1)
            return 0;
        return wW();
    }
    // The remaining tests assume an unbroken left side.
    if (k.nLB() > 0)
        return 0;
    const int tl = s->top_left_col, tr = s->top_right_col;
    // Here the left side is straight to within one column down to the bottom corner, and the right
    // side is straight until it pulls in near the foot.
    if (k.nRB() == 0 && k.nST() == 0 && k.nSB() == 0 && k.nB() == 0 && k.nT() == 2 && near1(tl - pl.edge(1)) &&
        near1(tl - pl.edge(2)) && near1(tl - pl.edge(3)) && near1(tl - s->bottom_left_col) && near1(tr - pr.edge(1)) &&
        near1(tr - pr.edge(2)) && tr >= pr.edge(3) && pr.edge(4) < pr.edge(3) && pr.edge(3) > s->bottom_right_col + q.w8)
        return wW();
    // Two deep bays ending within two rows of each other, plus a single negative left step in the
    // upper half, replace the edge comparisons.
    if (!(k.nRB() == 0 && k.nST() == 0 && k.nSB() == 0 && pl.jumps() == 0 && k.sr.count() == 0 && k.nT() == 2 &&
          k.nB() == 0 && k.nLP() == 0 && k.sl.count() == 1 && k.sl.row(0) < 0 && k.sl.absRow(0) <= q.h2 &&
          T.last_row > q.h2 + q.h6 && T2.last_row > q.h2 + q.h6 && std::abs(T.last_row - T2.last_row) <= 2))
        return 0;
    // foot_left objects only together with prone_6, whereas either right foot objects by itself.
    if ((s->foot_left != 0 && s->prone_6 != 0) || s->top_foot_right != 0 || s->foot_right != 0 ||
        !(s->right_stroke == -1 || s->right_stroke == -2 || s->right_stroke == -5))
        return 0;
    return exitCode(s, kw, 32);
}

// The crossing row m defaults to the middle and is moved when a closed loop shows where the
// strokes meet: between loop and bay, or between two loops.
int FRE_3213x(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Letter k(s);
    const Rungs& q = k.q;
    int m = q.h2;
    // If mid gives 13 for a loop ending at 10 and a bay starting at 16, m becomes 14 and the
    // margins are taken over rows 13 to 15.
    if (k.nB() == 1 && k.nLP() == 1)
        m = mid(k.LP.last_row, k.B.first_row) + 1;
    else if (k.nLP() == 1 && k.nT() == 1)
        m = mid(k.LP.first_row, k.T.last_row) + 1;
    else if (k.nLP() == 2 && k.nT() == 0 && k.nB() == 0)
        m = mid(k.LP.last_row, k.LP2.first_row) + 1;
    const auto margins = fre::verify::widestMargins(s, m - 1, m + 1);
    if (k.nLP() == 2 && (k.nST() > 0 || k.nSB() > 0))
        return 0;
    // Both sides must be cut in by q.w4, so a letter with one straight stem fails.
    if (margins.left < q.w4 || margins.right < q.w4)
        return 0;
    return exitWith(s, kx, kX, 16);
}

// The touching pair is offered first. The letters follow, from those identified by four feet,
// through y and p, to g, and the broken shapes come last because they take what the letters left.
int FRE_H(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    if (handOff(s, FRE_2char_to))
        return 1;
    const Letter k(s);
    const Rungs& q = k.q;
    const FRE_REGION &T = k.T, &LP = k.LP, &LB = k.LB;
    // The gap row is used only when the loop really starts below the top bay; otherwise the middle
    // row serves.
    const int m = k.nT() == 1 && k.nLP() == 1 && LP.first_row > T.last_row ? mid(T.last_row, LP.first_row) + 1 : q.h2;
    const auto margins = fre::verify::widestMargins(s, m - 1, m + 1);
    const int lm = margins.left, rm = margins.right;
    const int ftl = s->top_foot_left, ftr = s->top_foot_right, fbl = s->foot_left, fbr = s->foot_right;
    // K needs feet at all four corners, a small left margin and a wide right one. A bay and loop
    // whose left sides are more than q.w4 apart cancel it.
    if (ftl >= q.w12 && ftr >= q.w12 && fbl >= q.w12 && fbr >= q.w12 && lm <= q.w6 && rm > q.w4 && LP.last_row > q.h2 &&
        !(k.nT() == 1 && k.nLP() == 1 && std::abs(T.mid_left - LP.mid_left) > q.w4))
        return exitCode(s, kK, 32);
    if (k.nT() == 1 && k.nSB() == 1 && T.open_start > q.w3 && T.open_end < q.w2 + q.w6 && LP.first_row > T.last_row &&
        ftl > 1 && ftr >= q.w12 && fbl > 1 && fbr >= q.w12)
        return exitCode(s, kH, 32);
    const int t = T.last_row;
    // The loop here is a sliver: rows 20 to 24 pass, 20 to 25 do not. It must start no higher than
    // the end of the deep top bay.
    if ((k.type == 4 || k.lines(-2, 2)) && t > q.h3 + q.h12 && LP.last_row - LP.first_row < 5 && fbr == 0 &&
        k.nSB() == 0 && t <= LP.first_row) {
        if (k.nLB() == 1 && LB.kind == 6 && LB.last_row > q.h2)
            return 0;
        return exitCode(s, ky, 32);
    }
    // Shared by both p tests: a shallow top bay ending left of the loop's centre, and a loop
    // confined to the upper part.
    const bool upperLoop = t < q.h4 && T.last_end < LP.gravity_col && LP.first_row < q.h3 && LP.last_row <= q.h2 + q.h6;
    if (k.type == 4 && upperLoop &&
        (k.pr.edge(4) < q.w3 || (fbr >= 1 && s->bottom_right_col < q.w3 + q.w12)))
        return exitCode(s, kp, 32);
    // Without type 4, p must be backed by a left stroke of 1 and a lone negative right jump below
    // the loop.
    if (upperLoop && fbr >= 0 && s->bottom_right_col < q.w2 && s->bottom_right_col < LP.gravity_col &&
        s->left_stroke == 1 && k.pr.jumps() == 1 && k.pr.jumpRow(0) < 0 &&
        std::abs(k.pr.jumpRow(0)) > LP.last_row &&
        (k.nLB() == 0 || (LB.kind == 6 && LB.last_row < LP.mid_row && LB.last_end < LP.mid_left))) {
        // This compares the wall left of the loop with the stem below it. Stem edges at 3 and 7
        // give -4, a loop at 9 with margin 2 gives 7, and the sum 3 is the extra thickness,
        // refused above q.h6.
        if ((k.pl.edge(3) - k.pr.edge(3)) + (LP.mid_left - k.g.lm(LP.mid_row)) > q.h6)
            return 0;
        return exitCode(s, kp, 32);
    }
    if (k.type == 4 && t < q.h4 && T.mid_left < q.w2 && T.last_start > LP.gravity_col && LP.first_row < q.h3 &&
        LP.last_row < q.h2 + q.h6 && k.nLB() == 1 && LB.kind == 6 && LB.last_row > LP.last_row)
        return exitCode(s, kg, 32);
    if (handOffFirst(s, {FRE_broken_g, FRE_broken_capital_B}))
        return 1;
    // Without a waist of two columns on both sides, the shape is not offered as a broken 8.
    if (lm < 2 || rm < 2)
        return 0;
    return handOff(s, FRE_broken_8) ? 1 : 0;
}

// All the checks must hold in turn, and they tie the rows together from top to bottom: two bays,
// the wing, then the lower bay or loop.
int FRE_fi(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Letter k(s);
    const FRE_REGION &RB = k.RB, &RB2 = k.RB2, &RB3 = k.RB3;
    const int lw = s->single_wing_row_a;
    if (!(k.nLB() == 0 && k.nRB() == 3 && RB.kind == 4 && RB2.kind == 4 && RB3.kind == 2 &&
          RB.last_row < RB3.first_row && RB2.last_row < RB3.first_row && s->wing_row2 == 0))
        return 0;
    // The wing must lie strictly below both upper bays, which also turns away a wing row of 0.
    if (!(lw > RB.last_row && lw > RB2.last_row))
        return 0;
    // A single bottom bay is judged alone; the loop is consulted only when the bay count is not
    // one.
    if (!((k.nB() == 1 && k.B.first_row >= lw) || (k.nB() != 1 && k.nLP() == 1 && k.LP.first_row >= lw)))
        return 0;
    const int steps = k.sr.count();
    // steps >= 1 is tested before the last index is formed, so it cannot become -1. The cap of 8
    // makes ten steps read slot 7.
    if (!(k.nSB() == 0 && steps >= 1 && k.sr.absRow(0) >= RB.last_row && k.sr.absRow(0) >= RB2.last_row &&
          k.sr.absRow(std::min(steps, 8) - 1) <= RB3.first_row))
        return 0;
    // Feet are wanted at both bottom corners, nearly equal in size, and none at the top.
    if (!(s->foot_left >= 1 && s->foot_right >= 1 && s->top_foot_left == 0 && s->top_foot_right == 0 &&
          std::abs(s->foot_left - s->foot_right) <= 2))
        return 0;
    return exitPair(s, kf, ki);
}

} // extern "C"
