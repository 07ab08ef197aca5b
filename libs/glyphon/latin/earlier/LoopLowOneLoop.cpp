// The loop-low discriminator's one-loop letters (a, d, o, b, h, n, m, s, e
// and 6), decided by how wide the top rows are, by the feet and heads, by
// the right edge and its steps; shapes none of these place go to the d
// recogniser.
#include "libs/glyphon/latin/earlier/LoopLow.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

namespace fre::earlier {

// Picks the letter for shapes with at most one loop that run left undecided. A small t is settled
// here; otherwise tw sends narrow tops to narrowTopRows, which may pass them on to tallLoop,
// closing and finally handToD, and wide tops to wideTop or wideTopOther, with feetOrCorners
// finishing part of wideTop's work. The order of tests is part of the decision, since each relies
// on the earlier ones having failed. run must have called measure and set tw beforehand, because
// hookFreeTop, notch and the branch on tw read them.
int LoopLow::fromTopRows()
{
    const FRE_REGION& DB = k.B;
    // 28: a thin ascender above the loop
    if (t < q.h6) {
        if (nST() != 0 && DB.first_row < L.mid_row)
            return 0;
        if (b < h712 && ct == 5)
            return 0;
        if (nB() == 1 && DB.first_row < q.h2 && ct != 2)
            return 0;
        if (nB() >= 1) {
            if (nSB() != 0)
                return 0;
            if (nB() == 1 && rsN() > 0 && std::abs(rsR(1)) < DB.first_row && std::abs(rsR(1)) <= q.h2)
                return 0;
        }
        // a is refused further down only when all the conditions hold together: more than twice as
        // tall as wide, a tall loop, and a large left step inside it. With H 40 and W 20 the first
        // test, 40 <= 40, already accepts.
        if (H <= 2 * W || b - t <= h56 || lsN() == 0)
            return accept(ka);
        const int last = lsR(lsN());
        // Lets through a negative step strictly between t and b. With t 5 and b 35, a last of -20
        // goes on to the size test, while 20 or -35 is accepted here.
        if (last >= 0 || t >= std::abs(last) || b <= std::abs(last))
            return accept(ka);
        return lsS(lsN()) > w512 ? 0 : accept(ka);
    }
    // 29: by the width of the top rows
    if (tw <= q.w2 - q.w6)
        return narrowTopRows();
    // wideTop can therefore count on ct being 2 and on at most one right step; its tests do not
    // check ct again.
    if (ct != 2 || rsN() > 1)
        return wideTopOther();
    return wideTop();
}

int LoopLow::wideTop()
{
    const FRE_REGION &DB = k.B, &RB = k.RB, &ST = k.ST, &SB = k.SB;
    // 29.1
    if (rpT() > 0)
        return 0;
    if (nB() == 1 && nRB() == 1 && RB.kind == 4)
        return 0;
    if (secondWing() != 0 && s->empty_top_right != 0 && rsN() == 1 && std::abs(rsR(1)) < q.h2)
        return 0;
    // 29.2: n and m with a right foot and a small upper-left corner
    if (rFoot() > 1 && topL() <= q.w8 && botL() <= q.w8 && 2 < t && t <= q.h3 && miniUL() != 0) {
        if (leftWing() != 0 && rightWing() != 0 && lines(-1, 1) && rsN() == 1 && rsR(1) < 0 &&
            std::abs(rsR(1)) < q.h2 && std::abs(rsR(1)) < DB.mid_row)
            return 0;
        // mTest compares the room right of the loop with three quarters of mid_left in whole
        // numbers. With W 40, mid_left 22 and mid_right 30, 9 is less than 66 / 4 = 16, so the
        // result is m if q.w2 is below 22.
        return accept(mTest() ? km : kn);
    }
    // 29.3: a loop in the lower half
    if (t >= q.h2) {
        // The row above the last has to reach column W - 2. The last row may fall short of it,
        // provided botR() is not left of rpC(3) too.
        if (rightLine() == -1 && rHead() == 0 && waist() == 0 && rightWaist() == 0 && in(H - 2) &&
            lb(H - 2) >= W - 2 && !(lb(H - 1) < W - 2 && botR() < rpC(3))) {
            // With exactly one nST(), its last row must not lie above either wing. A wing of 0
            // counts as absent and is not compared.
            if (nST() != 1)
                return accept(ka);
            if (leftWing() != 0 && ST.last_row < leftWing())
                return 0;
            if (rightWing() == 0 || ST.last_row >= rightWing())
                return accept(ka);
            return 0;
        }
        if (lines(-5, 4) && waist() == 0 && leftWaist() == 0 && rightWaist() == 0 && headsFeetClear() &&
            topL() >= lpC(2) && botL() >= lpC(2) && topR() < rpC(2) && botR() < rpC(2)) {
            // The same outline serves e and s, and hook(8) tells them apart. The s goes out with 8
            // as its alternative.
            if (!hook(8))
                return accept(ke);
            return fre::verify::accept(s, ks, 8, {k8});
        }
    }
    // 29.4
    if (nL() == 1 && t >= q.h2 && std::abs(L.mid_left - topL()) <= 1 && std::abs(L.mid_left - lpC(1)) <= 1 &&
        nST() == 0 && nSB() == 0 && lsN() == 0 && rsN() == 0 && lFoot() == 0)
        return accept(ka);
    // 29.5: the feet
    if (lFoot() > 0) {
        if (lpT() != 0 || rFoot() < 1)
            return feetOrCorners();
        // A left foot with a bay away from the middle column is not refused; it drops to 29.6 and
        // can still end as n.
        if (nSB() == 1 && std::abs(SB.gravity_col - q.w2) <= q.w8) {
            if (lsN() == 2 && lsR(1) < 0 && lsR(2) > 0 && t > lsR(2) && t > q.h2 &&
                (rightLine() == -1 || rightLine() == -3))
                return accept(ka);
            return accept(mTest() ? km : kn);
        }
    } else if (lpT() != 0 || rFoot() < 1 || lHead() < 2 || lHead() >= q.w4) {
        // Without a left foot, staying here takes a right foot, no left turns and a left head of
        // at least 2 but less than q.w4.
        return feetOrCorners();
    }
    // 29.6
    if (t < q.h2 && !mTest()) {
        if (nL() != 1)
            return accept(kn);
        // hookFreeTop and notch need the margins that measure takes for one loop whose middle row
        // is below q.h2, hence the test on L.mid_row in front. A shape that fails goes on to 29.7
        // and n.
        if (L.mid_row > q.h2 && between(h512, t, h34) && hookFreeTop() && !notch())
            return accept(ka);
    }
    // 29.7
    if (nL() == 1 && nB() == 1 && std::abs(L.first_row - DB.first_row) < q.h6 && b > h34)
        return 0;
    return accept(kn);
}

int LoopLow::feetOrCorners()
{
    const FRE_REGION &DB = k.B, &LB = k.LB, &SB = k.SB;
    // 30.1
    if (t >= q.h2 && b - t <= 4 && lHead() == 0 && rFoot() == 0 && nST() == 0 && nSB() == 0)
        return accept(ks);
    // 30.2
    if (lines(-1, 1)) {
        const bool marked = (lHead() > 0 && lFoot() > 0) || (miniUL() != 0 && miniLL() != 0);
        const bool leftBay = nSB() == 1 && SB.first_start <= L.gravity_col;
        if (marked || leftBay) {
            // m is decided before the wings are looked at, so the refusal below applies to n
            // alone.
            if (mTest())
                return accept(km);
            if (nL() == 1 && t > q.h3 && secondWing() != 0 && leftWing() != 0 && rightWing() != 0)
                return 0;
            return accept(kn);
        }
    }
    // 30.3
    if (lines(-5, 4) && miniUL() != 0 && miniLL() != 0 && miniUR() != 0 && miniLR() != 0 && nST() == 0 &&
        nSB() == 0 && headsFeetClear())
        return accept(ko);
    // 30.4
    if (nL() == 1 && nLB() == 1 && nRB() == 0 && nB() == 1 && LB.mid_row > L.mid_row && DB.first_row < L.mid_row)
        return 0;
    // 30.5, 30.6
    if (!hook(4) && !hook(8)) {
        if (nL() != 1)
            return accept(ka);
        if (nST() == 0 && nSB() == 0 && oTest())
            return accept(ko);
        if (rsN() > 0 && rsR(1) < 0 && std::abs(rsR(1)) < q.h3)
            return 0;
        // Sets t against the loop's distance from lm at its middle row. With t 9, mid_left 8 and
        // lm 3 the result is 9 - 5 = 4, accepted if q.h6 is more than 4.
        if (in(L.mid_row) && t - (L.mid_left - lm(L.mid_row)) < q.h6)
            return accept(ka);
        return 0;
    }
    return fre::verify::accept(s, ks, 8, {k8});
}

int LoopLow::wideTopOther()
{
    const FRE_REGION& RB = k.RB;
    // 31.1
    if (nST() != 0)
        return 0;
    if (nRB() == 1 && RB.kind == 2 && RB.last_row > L.mid_row)
        return 0;
    if (straightTop())
        return 0;
    // 31.2 to 31.4: b
    if (!(rpC(0) >= q.w2 || rpC(3) <= q.w2)) {
        // Feet that are both larger than 1 and nearly equal, or a lower right corner, support b
        // strongly enough to skip the search for right steps beside the loop. That search covers
        // at most eight steps.
        if (!(evenFeet(1) || miniLR() != 0)) {
            if (nL() != 1)
                return accept(kb);
            for (int i = 1; i <= std::min(rsN(), 8); ++i)
                if (between(t, std::abs(rsR(i)), b))
                    return 0;
        }
        const int m = L.mid_row;
        if (nL() != 1 || (in(m) && (lb(m) - L.mid_right) - (L.mid_left - lm(m)) <= q.h4))
            return accept(kb);
        // Every path in this block returns, so the tests for 6, $, a, o and d below never see a
        // right edge that starts left of q.w2 and ends right of it.
        return 0;
    }
    // 32.1, 32.2: 6
    if (lsN() == 0 && rpC(0) - rpC(1) > q.w524 && rpC(3) - rpC(1) > q.w524 && rpC(0) > w34)
        return accept(k6);
    if (leftLine() == 4 && lHead() == 0 && lFoot() == 0 && rFoot() == 0 && nST() == 0 && nSB() == 0 && lsN() == 0 &&
        rpT() == 0 && topL() >= q.w3 && L.gravity_col >= topL() && topR() > L.mid_right && rightWaist() != 0 &&
        leftWaist() == 0 && prevClass() <= 2)
        return accept(k6);
    // 32.3
    if (nRB() == 1 && RB.kind == 4 && RB.last_row > L.mid_row)
        return 0;
    if (leftWing() > q.h4 && lFoot() > 0)
        return 0;
    // 32.4: $
    if (narrowTop() && narrowBottom() && nST() == 0 && nSB() == 0 && nLB() == 0 && nRB() == 0 && t > q.h2 &&
        L.mid_left >= q.w2 && lsN() == 1 && rsN() == 1 && t <= lsR(1) && lsR(1) <= b && rsR(1) < 0 &&
        q.h6 <= std::abs(rsR(1)) && std::abs(rsR(1)) <= q.h3 && lsS(1) <= w512 && rsS(1) <= w512 && lpC(1) == 0 &&
        rpC(3) == wLast && topL() >= q.w3 && botL() >= q.w3 && botR() <= w23)
        return accept(kDollar);
    // 32.5: one loop
    if (nL() == 1) {
        if (L.mid_row > q.h2 && t < h34 && hookFreeTop() && !notch()) {
            if (hook(8))
                return 0;
            // Equal offsets at both ends of the loop cancel: 6 - 2 at the bottom and 3 - 7 at the
            // top add up to 0. A bottom offset of 9 would make the sum 5, refused once that
            // reaches q.w3.
            if (in(b) && in(t) && (L.last_start - lm(b)) + (lm(t) - L.first_start) >= q.w3)
                return 0;
            // The count is tested first so that rsR(1) is read only when a step exists. What gets
            // past this line is a positive step deeper than q.h6, and the next line refuses it if
            // it lies above t.
            if (rsN() < 1 || rsR(1) < 1 || rsR(1) <= q.h6)
                return accept(ka);
            return t > rsR(1) ? 0 : accept(ka);
        }
        if (nST() == 0 && nSB() == 0 && oTest())
            return accept(ko);
        if (rsN() > 0 && between(q.h6, rsR(1), t))
            return 0;
    }
    // 32.6
    if (std::abs(rpC(0) - rpC(1)) > q.w3 && std::abs(rpC(1) - rpC(2)) > q.w3)
        return 0;
    if (lines(-3, 1))
        return 0;
    if (lsN() == 0 && lines(-5, 4))
        return 0;
    if (nL() == 1 && H < W && rsN() > 0 && std::abs(rsR(1)) >= t)
        return 0;
    // 32.7
    if (lsN() != 0 || s->top_hbar == 0 || s->top_hbar_last > q.h524 || s->top_hbar_width <= q.w2)
        return accept(kd);
    // Reached when there is no left step and a top bar wider than q.w2 ends by row q.h524. Every
    // other shape that came this far is taken as d.
    return 0;
}

int LoopLow::narrowTopRows()
{
    const FRE_REGION &DB = k.B, &LB = k.LB;
    // Past this line the top is known to hold black, the shape is clearly taller than wide and
    // nST() is 0. Later tests here do not ask for these again.
    if (tw <= 0 || H - W <= q.h8 || nST() != 0)
        return tallLoop();
    // 33.1
    if (lsN() == 0 && 1 <= leftLine() && leftLine() <= 2 && lFoot() == 0 && rFoot() == 0 && topR() < w34) {
        if (miniLR() != 0)
            return accept(kh);
        if (rpT() != 0 || nLB() != 0 || nL() != 1)
            return accept(kb);
        return straightTop() ? 0 : accept(kb);
    }
    // 33.2 to 33.5: 6
    const int s1 = secondRunStart(q.h4);
    // secondRunStart gives -1 unless the row has exactly one black run, so the sign is tested
    // before s1 is used. The + 1 counts both end columns: s1 12 and topR() 20 leave 9.
    if (s1 >= 0 && s1 - lm(q.h4) <= q.w2 && topR() - s1 + 1 >= q.w8 && rpC(3) - s1 + 1 >= q.w3)
        return accept(k6);
    if (rsN() == 1 && topR() >= w58 && std::abs(rsR(1)) <= t && lFoot() == 0 && rFoot() == 0 && lsN() == 0 &&
        nSB() == 0)
        return accept(k6);
    if (leftLine() == 4 && lsN() == 0 && nLB() == 0 && nRB() == 0 && lFoot() == 0 && rFoot() == 0 && lHead() == 0 &&
        nSB() == 0 && topL() >= q.w3 && topR() >= w56 && waist() == 0 && leftWaist() == 0 &&
        between(q.h524, rightWaist(), t))
        return accept(k6);
    if (lines(-5, 4) && lFoot() == 0 && rFoot() == 0 && lsN() == 0 && nSB() == 0 &&
        ((topL() > q.w3 && topR() > q.w2) || (topL() > w512 && topR() > w712)))
        return accept(k6);
    // 33.6: b or h
    if (rpC(0) < q.w2 && q.w2 < rpC(3) && nB() == 0) {
        if (straightTop())
            return 0;
        // Even feet point to h here, whereas in wideTopOther they help b. This call has no minimum
        // beyond zero, so two feet of size 1 are enough.
        if (evenFeet() || rFoot() > 1)
            return accept(kh);
        return accept(miniLR() == 0 ? kb : kh);
    }
    // 33.7
    if (leftWing() > q.h4 && lFoot() > 0)
        return 0;
    if (rightWing() != 0 && rightWing() >= q.h4)
        return 0;
    // 33.8
    if (nL() == 1 && L.mid_row > q.h2 && t < h34 && hookFreeTop() && !notch()) {
        if (rsN() <= 0 || rsR(1) <= 0 || rsR(1) <= q.h6)
            return accept(ka);
        return t > rsR(1) ? 0 : accept(ka);
    }
    // 33.9 to 33.11
    if (leftLine() == 2 && rightLine() == -3 && rpC(3) - rpC(1) > 3)
        return 0;
    if (nB() == 1 && nL() == 1 && DB.mid_right < L.mid_left)
        return 0;
    if (nL() == 1) {
        if (nLB() == 1 && LB.kind == 8 && LB.mid_left > L.mid_right && LB.last_row > b)
            return 0;
        const int p = lsR(1);
        // p is used only if a left step exists. The row just below the step is measured, and in(p
        // + 1) guards the read there.
        if (lsN() > 0 && 0 < p && p < t && in(p + 1) && lb(p + 1) - rpC(0) > q.h12 && lb(p + 1) - rpC(2) > q.h12)
            return 0;
    }
    // A right step of size 2 or more in this band of rows speaks against the straight right edge
    // of a d. At most the first eight steps are examined.
    for (int i = 1; i <= std::min(rsN(), 8); ++i)
        if (between(q.h524, std::abs(rsR(i)), h34) && rsS(i) > 1)
            return 0;
    // 33.12
    const int mid = (LB.last_row + t) / 2;
    // mid lies halfway between the end of the left bay and t, rounded down: 4 and 11 give 7. It is
    // computed from LB in every case but has a bearing only when nLB() is 1.
    if (nLB() == 1 && LB.kind == 8 && nL() == 1 && LB.last_row < t && L.gravity_col > LB.last_start &&
        in(L.mid_row) && in(mid) && lm(L.mid_row) > lm(mid))
        return 0;
    return accept(kd);
}

int LoopLow::tallLoop()
{
    // Anything but a single tall loop without nST() goes to closing, so the nL() == 1 tests
    // further down in this method hold in any case.
    if (!(nL() == 1 && nST() == 0 && b - t >= q.h2 - q.h12))
        return closing();
    // 34.1: O offered beside whatever this call accepts; the offer stays
    // when it accepts nothing
    if (lines(-5, 4) && nLB() == 0 && nRB() == 0 && lsN() == 0 && rsN() == 0 && nSB() == 0 && nT() == 0 &&
        nB() == 0 && headsFeetClear()) {
        s->candidates[0] = kO;
        s->verifier_flags |= 16;
    }
    // 34.2 (a left step sends the shape on to 34.3 without it)
    if (lsN() == 0 && t > q.h4) {
        // Stricter than the similar test in narrowTopRows: s1 has to lie within q.w4 of lm instead
        // of q.w2, and bottom bays and nSB() rule it out.
        const int s1 = secondRunStart(q.h4);
        if (s1 >= 0 && s1 - lm(q.h4) <= q.w4 && topR() - s1 + 1 >= q.w8 && rpC(3) - s1 + 1 >= q.w3 && nB() == 0 &&
            nST() == 0 && nSB() == 0)
            return accept(k6);
    }
    // 34.3
    if (rpC(0) < q.w2 && q.w2 < rpC(3) && nB() == 0) {
        // The order matters, as the same right edge fits three letters: feet or a corner give h,
        // then a round loop gives o, and b takes what is left.
        if (evenFeet() || miniLR() != 0)
            return accept(kh);
        if (nL() == 1 && oTest())
            return accept(ko);
        return accept(kb);
    }
    // 34.4, 34.5
    if (!(leftWing() > q.h4 && lFoot() > 0) && lpC(0) >= q.w4 && rpT() == 0) {
        if (nL() == 1 && oTest())
            return accept(ko);
        // By now the loop has failed oTest, so d remains, and it must be taller than wide.
        return W >= H ? 0 : accept(kd);
    }
    return nL() == 1 && oTest() ? accept(ko) : 0;
}

int LoopLow::closing()
{
    const FRE_REGION& DB = k.B;
    if (ct == 2) {
        // 35
        if (rpT() != 0 || topL() >= w712)
            return handToD();
        if (secondWing() > q.h8 && t >= secondWing() && rsN() > 0 && std::abs(rsR(rsN())) < L.mid_row)
            return 0;
        const int r2 = secondRunStart(2);
        if (rightWing() == leftWing() && q.h8 < rightWing() && rightWing() <= t && nLB() == 0 && nRB() == 0 &&
            r2 >= 0 && r2 <= L.mid_left + 2)
            return 0;
        const int m = L.mid_row;
        // Four white runs mean three black ones, so start(m, 3) is where the last white run
        // begins. With s3 30, mid_right 18, mid_left 8 and lm 3 the next line gets 12 - 5 = 7,
        // refused if q.h4 is less than 7.
        if (nB() == 1 && nL() == 1 && DB.first_row < q.h3 && in(m) && runs(m) == 4) {
            const int s3 = k.g.start(m, 3);
            return (s3 - L.mid_right) - (L.mid_left - lm(m)) > q.h4 ? 0 : accept(ka);
        }
        return accept(ka);
    }
    // 36
    if (ct == 0 || ct == 1 || nST() != 0)
        return handToD();
    if (lsN() == 0 && rpC(0) > rpC(2) && rpC(0) > rpC(3) && rpC(0) - rpC(1) > q.w524 &&
        std::abs(rpC(1) - L.gravity_col) <= q.w8 && rpC(0) > w34 && nB() == 0 && nSB() == 0)
        return accept(k6);
    const bool e = rpC(0) < q.w2;
    if (e && rpC(1) < q.w2 && rpC(3) > q.w2 && nB() == 0) {
        if (evenFeet())
            return accept(kh);
        return accept(miniLR() == 0 ? kb : kh);
    }
    // The test above also needs rpC(1) on the left and rpC(3) on the right. A large right foot
    // makes up for both and gives h without looking at the corner.
    if (rFoot() >= q.w12 && e && nB() == 0)
        return accept(kh);
    // 37
    if (nB() == 1 && DB.first_end - DB.first_start > 5)
        return 0;
    if (rpT() > 0)
        return 0;
    if (q.h4 < rightWing() && rightWing() <= t)
        return 0;
    if (nL() == 1 && L.mid_row > q.h2 && t < h34 && hookFreeTop() && !notch())
        return accept(ka);
    if (b - t < q.h8 || W >= H)
        return 0;
    if (lpT() == 1) {
        const int p = std::abs(lpR(1));
        // Checks that the side right of the loop is about as wide as row p. With mid_right 14, lb
        // 20 and a row from 3 to 9, -6 + 6 = 0 passes; a difference of q.w4 or more is refused.
        if (in(L.mid_row) && in(p) && std::abs((L.mid_right - lb(L.mid_row)) + (lb(p) - lm(p))) >= q.w4)
            return 0;
    }
    return accept(kd);
}

int LoopLow::handToD()
{
    const FRE_REGION &DB = k.B, &ST = k.ST;
    const bool shape = nLB() != 0 || nRB() != 0 || rpT() != 0 || lpT() != 1 || nL() != 1;
    // The + 1 makes these counts of rows and columns: t 12 and b 20 are 9 rows, to be compared
    // with h512.
    const bool body = nST() != 1 || lpR(1) < 1 || t <= lpR(1) || t >= q.h2 || b - t + 1 < h512 ||
                      (rightLine() != -2 && rightLine() != -1) || L.mid_right - L.mid_left + 1 <= q.w3 ||
                      lHead() != 0 || lFoot() != 0;
    const bool bay = ST.last_start < q.w2 || ST.last_start <= L.gravity_col ||
                     (topL() < w34 && (topL() < q.w2 || L.gravity_col >= topL()));
    // One failed group is enough to leave the decision to the d recogniser, whose answer becomes 1
    // or 0. The groups are computed before the counts are known to be 1, which does no harm: a
    // wrong count sets shape or body, and the result no longer depends on the rest.
    if (shape || body || bay)
        return handOff(s, FRE_d) ? 1 : 0;
    // With all three groups clear, d is accepted here without the recogniser, unless a bottom bay
    // spans q.h2 rows or more.
    if (nB() == 1 && DB.last_row - DB.first_row >= q.h2)
        return 0;
    return accept(kd);
}

} // namespace fre::earlier
