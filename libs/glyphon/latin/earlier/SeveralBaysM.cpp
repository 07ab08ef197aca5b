// The several-bays discriminator's m and M branch: the shapes its w tests
// did not take are read M, m, a late w or the touching pair r+m.
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/earlier/SeveralBays.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {

int type(const FRE_CHAR_STATE* s) { return static_cast<int8_t>(s->char_type); }
int rows(const FRE_REGION& r) { return r.last_row - r.first_row; }
int midWidth(const FRE_REGION& r) { return r.mid_right - r.mid_left; }
// The limit itself still counts as near: with the default k, 7 and 8 are near, 7 and 9 are not.
bool near(int a, int b, int k = 1) { return std::abs(a - b) <= k; }

int exitM(FRE_CHAR_STATE* s) { return accept(s, 'M', 32); }
int exitSmallM(FRE_CHAR_STATE* s) { return accept(s, 'm', 32); }
// Accepts at once, without the check of the lower right that exitW makes in SeveralBays.cpp.
int exitLateW(FRE_CHAR_STATE* s) { return accept(s, 'w', 16, 'W'); }

// Holds references to the Shape, the measures and the regions, so it must not outlive the call
// that builds it. It is filled by position, and the nine regions share one type, so swapping two
// of them would still compile: keep the field order and the initialiser in step. Control only
// moves to a higher step: 5 goes to 6 or 7, 7 to 8 or 9, and 8 to 9, while 4 and 6 decide by
// themselves.
struct Branch {
    FRE_CHAR_STATE* s;
    const Shape& f;
    const fre::earlier::SeveralBaysMeasures& m;
    const FRE_REGION &T1, &T2, &B1, &B2, &B3, &L1, &L2, &TS1, &BS1;
    int nT, nB, nL;

    // The count is tested first so that the last region of an empty list is not asked for.
    bool lastBottomSplit() const { return nB > 0 && fre::verify::lastReg(s->deep_bottom_bays).single_bay != 0; }
    int step4();
    int step5();
    int step6();
    int step6From(int item);
    int step7();
    int step8();
    int step9();
};

// Decides shapes with one shallow top bay whose two legs show as two bottom bays, a loop and a
// bottom bay, or two loops. It is a row of refusals, and what passes them all is M.
int Branch::step4()
{
    const auto& q = f.q;
    const int h = f.h;
    // The top bay has to lie between the bottom bays, in whichever order the list holds them. A
    // top centre of 20 passes between 10 and 30 but is refused beside 25 and 30.
    if (nB == 2 && f.nST == 0) {
        if ((T1.gravity_col < B1.gravity_col && B2.gravity_col > T1.gravity_col) ||
            (T1.gravity_col > B1.gravity_col && B2.gravity_col < T1.gravity_col))
            return 0;
        if (std::abs(B1.first_row - B2.first_row) > h / 3)
            return 0;
    }
    if (type(s) == 5 && nL == 0 && T1.open_start > q.w2 && std::abs(B1.first_row - B2.first_row) > q.h4)
        return 0;
    if (f.leftWingRow() >= q.h3 || (f.wingRow() != 0 && f.leftWingRow() > q.h524))
        return 0;
    if (T1.first_end <= q.w2 && f.footTR() == 0 && f.SR.count() == 1 && q.h6 <= std::abs(f.SR.row(0)) &&
        std::abs(f.SR.row(0)) <= q.h2)
        return 0;
    // Type 2 with one loop has stricter tests of its own: the loop and the bottom bay must also
    // agree in middle width to less than 3. Being first in the chain, it keeps such shapes from
    // the tests that follow.
    if (type(s) == 2 && nL == 1) {
        if (f.nST == 0 && f.footBL() == 0 && f.footTL() == 0)
            return 0;
        if (nB == 1 && (std::abs(midWidth(B1) - midWidth(L1)) >= 3 ||
                        (std::abs(B1.first_row - L1.first_row) >= 3 && T1.mid_right > B1.mid_right)))
            return 0;
    } else if (nL == 1 && nB == 1) {
        if (std::abs(B1.first_row - L1.first_row) >= 3 && T1.mid_right > B1.mid_right)
            return 0;
    } else if (nL == 2) {
        if (std::abs(rows(L1) - rows(L2)) > q.h2 || L1.last_row < L2.first_row)
            return 0;
    } else if (nL == 0 && nB == 2 && f.nST == 1 && m.Bl && m.Br) {
        // The top bay and the shallow top bay may not both lie over the same outer side, left of
        // Bl's right wall or right of Br's left wall. The pointers are tested first because they
        // are set only for two bottom bays.
        if (T1.last_end < m.Bl->mid_right && TS1.last_end < m.Bl->mid_right)
            return 0;
        if (T1.last_start > m.Br->mid_left && TS1.last_start > m.Br->mid_left)
            return 0;
    }
    if (std::abs(rows(L1) - rows(L2)) > q.h4)
        return 0;
    const int r = h / 2;
    if (runCount(s, r) == 4 && runLength(s, r, 1) - runLength(s, r, 2) > q.h6)
        return 0;
    if (nL == 2 && f.lines(-5, 4))
        return 0;
    // A tall top bay outside type 2 gets no provisional m and must instead have single_bay at 0
    // and no shallow top bay beside it.
    if (type(s) == 2 || rows(T1) < q.h3 + q.h12) {
        // provisional: stays when one of the next tests refuses
        FRE_write_result(s, 'm', 0, 0, 1);
    } else if (T1.single_bay != 0 || f.nST > 0) {
        return 0;
    }
    if (nL == 1 && nB == 1 && B1.last_start < B1.mid_left)
        return 0;
    // Refuses a left leg whose bay starts much lower and is much narrower than the right one. The
    // small-m exit for two top bays applies the same test.
    if (nB == 2 && B1.gravity_col > B2.gravity_col && B2.first_row - B1.first_row > q.h4 &&
        B1.wide_len - B2.wide_len > q.h6)
        return 0;
    if (nB == 2 && T1.first_end < std::max(B1.mid_left, B2.mid_left))
        return 0;
    return exitM(s);
}

// Sorts shapes whose single top bay has its middle below h6. Legs of the right number with bays
// set low enough go to step 6, splayed forms are taken as M here, and the rest falls to step 7.
int Branch::step5()
{
    const auto& q = f.q;
    const int w = f.w;
    if (T1.single_bay != 0)
        return step7();
    if (!(nB == 2 || (nB == 1 && nL == 1)))
        return step7();
    // The bottom bay's middle must lie at least h4 rows below the top bay's. With h4 at 7, middles
    // at rows 10 and 18 give 8 and go to step 6.
    if (B1.mid_row - T1.mid_row >= q.h4)
        return step6();
    if (nB != 2)
        return step7();
    if (f.lines(-2, 2) && T1.last_row > q.h2 + q.h6 && B1.first_row < q.h4 && B2.first_row < q.h4)
        return step6();
    // Top and bottom bays overlap across h2 here, which happens when the strokes between them are
    // slanted. The tips may be no wider than w8, and the top bay must narrow to a foot near the
    // middle.
    if (!(T1.last_row > q.h2 && B1.first_row < q.h2 && B2.first_row < q.h2 && T1.first_start < q.w3 &&
          T1.first_end > q.w2 + q.w6 && T1.last_start > q.w3 + 1 && T1.last_end < q.w2 + q.w8 &&
          T1.last_end - T1.last_start <= q.w8 && B1.first_end - B1.first_start <= q.w8 &&
          B2.first_end - B2.first_start <= q.w8))
        return step7();
    // The inner walls of the two bottom bays run towards each other on the way down, as they do
    // under a V-shaped middle. The next test is the same with B1 and B2 exchanged, since the list
    // may hold them either way.
    if (B1.first_end < q.w3 && B1.last_end <= q.w2 && B1.first_end < B1.last_end && B2.first_start > q.w2 + q.w6 &&
        B2.last_start >= q.w3 + q.w12 && B2.first_start > B2.last_start)
        return exitM(s);
    if (B2.first_end < q.w3 && B2.last_end <= q.w2 && B2.first_end < B2.last_end && B1.first_start > q.w2 + q.w6 &&
        B1.last_start >= q.w3 + q.w12 && B1.first_start > B1.last_start)
        return exitM(s);
    (void)w;
    return step7();
}

// First demands plain sides, without side bays or jumps, then chooses where step6From begins.
int Branch::step6()
{
    const auto& q = f.q;
    if (f.nLB > 0 || f.PL.jumps() > 0 || f.nRB > 0 || f.PR.jumps() > 0)
        return 0;
    if (f.topL() > q.w4 && f.topR() < q.w2 + q.w4 && s->prev_char_class == 3)
        return 0;
    if (nB > 0 && (B1.single_bay != 0 || lastBottomSplit()))
        return 0;
    const Steps &LS = f.SL, &RS = f.SR;
    if (LS.count() > 0 && std::abs(LS.row(0)) > q.h2 && LS.size(0) > q.w8)
        return 0;
    if (RS.count() > 0 && std::abs(RS.row(0)) > q.h2 && RS.size(0) > q.w8)
        return 0;
    // A second bay that starts much lower than the first is accepted only when it lies wholly left
    // of it and ends before w2.
    if (nB == 2 && B2.first_row - B1.first_row > q.h524 && !(B1.open_start > B2.open_end && B2.open_end < q.w2))
        return 0;
    if (f.leftWingRow() > q.h4) {
        if (T1.open_end < q.w2)
            return 0;
        if (nL == 0 && B1.gravity_col > B2.gravity_col && T1.last_start < B2.gravity_col && T1.last_end < q.w2 &&
            B2.first_row - B1.first_row > q.h524)
            return 0;
        return step6From(8);
    }
    // A top bay that closes before w2 and has a single step on the right is refused if that step
    // lies deeper than h8. Otherwise it enters at 9, past the test meant for a right side without
    // steps.
    if (T1.open_end < q.w2 && RS.count() == 1)
        return std::abs(RS.row(0)) > q.h8 ? 0 : step6From(9);
    return step6From(8);
}

int Branch::step6From(int item)
{
    const auto& q = f.q;
    const int w = f.w;
    const Side &LP = f.PL, &RP = f.PR;
    const Steps &LS = f.SL, &RS = f.SR;
    if (item <= 8) {
        if (RS.count() == 0 && f.footTR() == 0 && LS.count() > 0 && std::abs(LS.row(0)) < q.h3 && LS.size(0) > q.w6 &&
            f.innerBL() > q.w6)
            return 0;
    }
    // Three routes follow. Two bottom bays with a wide top mouth or with a loop are wide; two
    // bottom bays with a narrow mouth and no loop are decided in the next block, which always
    // returns; any other bay count goes on to 15. A wide shape that fails its M test also
    // continues to 15, so that failure is not yet a refusal.
    bool wide = false; // 14
    bool onToFifteen = false;
    if (mouth(T1) >= w / 3) {
        if (nB == 2)
            wide = true;
        else
            onToFifteen = true;
    } else if (nB != 2) {
        onToFifteen = true;
    } else if (nL > 0) {
        wide = true;
    }
    if (!wide && !onToFifteen) {
        if (T1.open_end <= q.w2 && std::abs(B1.first_row - B2.first_row) >= q.h524)
            return 0;
        // The outline never draws in on the way down, and both bottom bays start well below the
        // top bay's end. This is the one place in the step where the type chooses between m and M.
        if (B1.first_row - T1.last_row >= q.h524 && B2.first_row - T1.last_row >= q.h524 && LP.edge(0) >= LP.edge(1) &&
            LP.edge(1) >= LP.edge(2) && LP.edge(2) >= LP.edge(3) && RP.edge(0) <= RP.edge(1) &&
            RP.edge(1) <= RP.edge(2) && RP.edge(2) <= RP.edge(3))
            return type(s) == 2 ? exitSmallM(s) : exitM(s);
        // Upright sides: every sample lies within 1 of its top corner. The top bay must then sit
        // evenly between the bottom bays. With its centre at 30, B1.last_start at 10 and
        // B2.last_end at 48, the distances are 20 and 18, and their difference of 2 is within the
        // 9 allowed.
        if (T1.last_row > q.h3 && B1.first_row < q.h2 + q.h8 && B2.first_row < q.h2 + q.h8 &&
            near(LP.edge(1), f.topL()) && near(LP.edge(2), f.topL()) && near(LP.edge(3), f.topL()) &&
            near(f.botL(), f.topL()) && near(RP.edge(1), f.topR()) && near(RP.edge(2), f.topR()) &&
            near(RP.edge(3), f.topR()) && near(f.botR(), f.topR())) {
            if (B1.gravity_col < T1.gravity_col && B2.gravity_col < T1.gravity_col)
                return 0;
            if (T1.gravity_col <= B1.last_start || T1.gravity_col >= B2.last_end)
                return 0;
            return std::abs((T1.gravity_col - B1.last_start) - (B2.last_end - T1.gravity_col)) <= 9 ? exitM(s) : 0;
        }
        const bool centred = (B1.gravity_col <= T1.gravity_col && T1.gravity_col <= B2.gravity_col &&
                              B1.gravity_col < q.w2 && q.w2 < B2.gravity_col) ||
                             (B2.gravity_col <= T1.gravity_col && T1.gravity_col <= B1.gravity_col &&
                              B2.gravity_col < q.w2 && q.w2 < B1.gravity_col);
        if (T1.last_row >= q.h4 && B1.first_row <= q.h2 + q.h4 && B2.first_row <= q.h2 + q.h4 && centred &&
            LP.edge(1) >= LP.edge(2) && LP.edge(2) >= LP.edge(3) && LP.edge(3) >= f.botL() &&
            RP.edge(0) <= RP.edge(1) && RP.edge(1) <= RP.edge(2) && RP.edge(2) <= RP.edge(3)) {
            if (B2.first_row - B1.first_row <= q.h6)
                return exitM(s);
            // When B2 starts much lower than B1, the outer strokes are compared: w 40,
            // B2.mid_right 34 and B1.mid_left 5 leave 1, which stays under h3 and gives M. The
            // comparison is one-sided, as no absolute value is taken.
            return w - B2.mid_right - B1.mid_left <= q.h3 ? exitM(s) : 0;
        }
        // Both edges move left, or stay, on the way down, so this is an M leaning to the right.
        // Its bays must have narrow tips, and the foot of the top bay must fall between the tops
        // of the bottom bays.
        if (T1.last_end - T1.last_start <= 3 && B1.first_end - B1.first_start <= 3 &&
            B2.first_end - B2.first_start <= 3 && f.topL() >= LP.edge(1) && LP.edge(1) >= LP.edge(2) &&
            LP.edge(2) >= LP.edge(3) && LP.edge(3) >= f.botL() && f.topR() >= RP.edge(1) &&
            RP.edge(1) >= RP.edge(2) && RP.edge(2) >= RP.edge(3) && RP.edge(3) >= f.botR() &&
            ((T1.last_start > B1.first_end && T1.last_end < B2.first_start) ||
             (T1.last_start > B2.first_end && T1.last_end < B1.first_start)))
            return exitM(s);
        // The serifed M: feet of at least 2 at all four corners, matching from top to bottom
        // within 1 and from left to right within 2, with the top bay central.
        if (T1.last_row >= q.h3 + q.h12 && B1.first_row < q.h2 && B2.first_row < q.h2 &&
            B1.gravity_col < T1.gravity_col && T1.gravity_col < B2.gravity_col && B1.gravity_col < q.w2 &&
            q.w2 < B2.gravity_col && f.lines(-1, 1) && f.footTL() >= 2 && f.footTR() >= 2 && f.footBL() >= 2 &&
            f.footBR() >= 2 && near(f.footTL(), f.footBL()) && near(f.footTR(), f.footBR()) &&
            near(f.footBL(), f.footBR(), 2) && T1.mid_left > q.w3 && T1.mid_right < q.w2 + q.w6 &&
            B1.first_end < B1.mid_right && B2.first_start > B2.mid_left)
            return exitM(s);
        return 0;
    }
    if (wide) {
        if (T1.last_row > q.h3 && B1.first_row < q.h2 && B2.first_row < q.h2 && B1.gravity_col < T1.gravity_col &&
            T1.gravity_col < B2.gravity_col && B1.gravity_col < q.w2 && q.w2 < B2.gravity_col &&
            near(LP.edge(1), LP.edge(2)) && near(LP.edge(1), LP.edge(3)) && near(RP.edge(1), RP.edge(2)) &&
            near(RP.edge(3), RP.edge(2)))
            return exitM(s);
    }
    // 15
    if (nL == 1) {
        // deep means the bottom bay starts at least h3 below the loop. bulge is true when the
        // right edge pulls in at sample 2 against both samples 0 and 4: with w12 at 3, edges 30,
        // 24 and 31 give 6 and 7.
        const bool deep = B1.first_row - L1.first_row >= q.h3;
        const bool bulge = RP.edge(0) - RP.edge(2) > q.w12 && RP.edge(4) - RP.edge(2) > q.w12;
        if (deep && bulge)
            return 0;
        if (B1.open_start < q.w3 && L1.last_row < q.h2 && bulge)
            return 0;
        if (B1.single_bay != 0 && midWidth(B1) > q.w6)
            return 0;
        // The loop and the bottom bay stand for the two legs, so they must share rows; a loop that
        // ends above the bay is a bowl over an opening.
        if (L1.last_row < B1.first_row)
            return 0;
        if (L1.gravity_col < T1.gravity_col && B1.gravity_col < T1.gravity_col)
            return 0;
        if (deep && T1.open_end <= q.w2)
            return 0;
        if (f.lines(-1, 1) && T1.mid_left >= T1.last_start && T1.last_start <= q.w3)
            return 0;
    }
    if (type(s) == 2 && T1.last_row > q.h2 + q.h6)
        return 0;
    if (nB == 2) {
        if (T1.gravity_col < B1.gravity_col && B2.gravity_col > T1.gravity_col)
            return 0;
        if (T1.gravity_col - B1.gravity_col > q.w6 && T1.gravity_col - B2.gravity_col > q.w6)
            return 0;
        if (std::abs(B1.first_row - B2.first_row) > f.h / 3)
            return 0;
        if (std::abs(rows(B1) - rows(B2)) >= q.h3)
            return 0;
        if (T1.gravity_col > B1.gravity_col && B2.gravity_col < T1.gravity_col)
            return 0;
        // The same evenness limit of 9 as for upright sides. It also fixes the order: if B1 is the
        // right-hand bay, the top centre lies left of its last_start and the shape is refused.
        if (T1.gravity_col <= B1.last_start || T1.gravity_col >= B2.last_end ||
            std::abs((T1.gravity_col - B1.last_start) - (B2.last_end - T1.gravity_col)) > 9)
            return 0;
    } else if (nB == 1 && nL == 1) {
        if (std::abs(rows(B1) - rows(L1)) > 4)
            return 0;
        if (T1.first_row < T1.narrow_row && T1.narrow_row < T1.mid_row)
            return 0;
        if (B1.last_row > q.h2 && T1.mid_left < B1.mid_left)
            return 0;
    }
    // Refuses a top bay whose two walls both close in much faster above its middle than below,
    // like a funnel. A first_start of 2, mid_left of 20 and last_start of 24 give 18 - 4 = 14 for
    // the left wall.
    if ((T1.mid_left - T1.first_start) - (T1.last_start - T1.mid_left) > q.h3 &&
        (T1.first_end - T1.mid_right) - (T1.mid_right - T1.last_end) > q.h3)
        return 0;
    if (nL == 1 && nB == 1 && L1.gravity_col < B1.gravity_col && std::abs(T1.gravity_col - B1.gravity_col) < q.h12)
        return B1.first_row - L1.first_row <= q.h6 ? exitM(s) : 0;
    return exitM(s);
}

// Takes one top bay over two loops, an M whose legs are both closed at the foot. Other loop counts
// pass to step 8, and two loops with a bottom bay or with a top bay far to the right pass to step
// 9.
int Branch::step7()
{
    const auto& q = f.q;
    const int w = f.w;
    if (nL != 2)
        return step8();
    if (T1.single_bay != 0 || nB != 0 || T1.gravity_col >= q.w2 + q.w6)
        return step9();
    if (f.nLB > 0 || f.PL.jumps() > 0 || f.nRB > 0 || f.PR.jumps() > 0)
        return 0;
    // Accepts before the refusals below: a central top bay, a shallow bottom bay under it and feet
    // at both lower corners are enough.
    if (f.nSB > 0 && T1.open_start > q.w4 && T1.open_end < q.w2 + q.w4 && T1.last_end - T1.last_start <= 4 &&
        L1.first_row > q.h3 && L2.first_row > q.h3 && BS1.open_start > q.w4 && BS1.open_end < q.w2 + q.w4 &&
        f.footBL() > 0 && f.footBR() > 0)
        return exitM(s);
    // The loops must be clearly apart sideways and share rows, so loops stacked one above the
    // other are refused.
    if (f.nSB > 1 || mouth(T1) < w / 3 || std::abs(L2.gravity_col - L1.gravity_col) <= q.w8 ||
        L1.last_row < L2.first_row || L2.last_row < L1.first_row)
        return 0;
    if ((f.SL.count() > 0 && f.SL.size(0) > w / 3) || (f.SR.count() > 0 && f.SR.size(0) > w / 3))
        return 0;
    if (std::abs(L1.first_row - L2.first_row) > q.h524)
        return 0;
    if (T1.last_row > q.h2 + q.h4 && (rows(L1) < q.h3 + q.h12 || rows(L2) < q.h3 + q.h12))
        return 0;
    if (f.PL.edge(0) > q.w4 && f.PL.edge(1) > q.w4)
        return 0;
    if (s->prev_char_class == 3 &&
        ((L2.gravity_col > L1.gravity_col && L1.first_end >= L1.last_end && L2.first_start <= L2.last_start) ||
         f.nST > 0))
        return 0;
    // A top bay that spans from the left side of one loop to the right side of the other lies over
    // both legs, not between them.
    if ((L1.mid_left >= T1.mid_left && T1.mid_right >= L2.mid_right) ||
        (L2.mid_left >= T1.mid_left && T1.mid_right >= L1.mid_right))
        return 0;
    return exitM(s);
}

// Looks for a late w: a high loop on the left and two deep, narrow top bays. With one bottom bay
// it answers by itself, refusing a bay that starts above h2; without one, a single shallow bottom
// bay must stand in for it.
int Branch::step8()
{
    const auto& q = f.q;
    if (!(nL == 1 && nT == 2))
        return step9();
    if (L1.last_row > q.h2 || L1.gravity_col >= T1.gravity_col || mouth(T1) > q.w3 || mouth(T2) > q.w3 ||
        T1.last_row < q.h2 + q.h4 || T2.last_row < q.h2 + q.h4)
        return step9();
    if (nB == 1)
        return B1.first_row < q.h2 ? 0 : exitLateW(s);
    if (f.nSB != 1)
        return step9();
    return exitLateW(s);
}

// The last step, so 0 here is the branch's final refusal. It knows only r+m in type 2, which takes
// at most one top bay and exactly four strokes in the band, one for r and three for m.
int Branch::step9()
{
    const auto& q = f.q;
    if (type(s) != 2)
        return 0;
    if (nT == 1) {
        // The space between r and m is the first bottom bay: it lies left of the other two and is
        // at least 5 wider than each, while those two differ by at most 3. Widths of 14, 8 and 9
        // pass.
        if (!(nB == 3 && m.V == 4 && B2.gravity_col > B1.gravity_col && B3.gravity_col > B1.gravity_col &&
              T1.last_end < B1.gravity_col && std::abs(midWidth(B2) - midWidth(B3)) <= 3 &&
              midWidth(B1) - midWidth(B2) >= 5 && midWidth(B1) - midWidth(B3) >= 5))
            return 0;
        return acceptPair(s, 'r', 'm');
    }
    if (nT == 0) {
        if (!(nL + nB == 3 && m.V == 4 && near(f.PL.edge(2), f.PL.edge(1)) && near(f.PL.edge(2), f.PL.edge(3)) &&
              f.footBL() > 0))
            return 0;
        // Every opening has to run from above h3 to below h2 + h6, loops included. The second
        // bound keeps the index inside the region array whatever the count says.
        for (int i = 0; i < nB && i < FRE_MAX_REGIONS; ++i) {
            const FRE_REGION& b = s->deep_bottom_bays->regions[i];
            if (!(b.first_row < q.h3 && b.last_row > q.h2 + q.h6))
                return 0;
        }
        for (int i = 0; i < nL && i < FRE_MAX_REGIONS; ++i) {
            const FRE_REGION& l = s->loops->regions[i];
            if (!(l.first_row < q.h3 && l.last_row > q.h2 + q.h6))
                return 0;
        }
        // With two bottom bays and a loop to the right of B1, equal widths of B1 and B2 speak
        // against r+m, where the first space is the wider one.
        if (nB == 2 && B2.gravity_col > B1.gravity_col && L1.gravity_col > B1.gravity_col &&
            std::abs(midWidth(B1) - midWidth(B2)) <= 2)
            return 0;
        return acceptPair(s, 'r', 'm');
    }
    return 0;
}

} // namespace

namespace fre::earlier {

// Sorts by the number of top bays. Two shallow ones suggest a small m; none needs three strokes
// for m, or four for r+m; one leads to step 4 when shallow and to step 5 when deep. It works out
// its own Shape from the same state and takes only the measures from the caller.
int severalBaysMBranch(FRE_CHAR_STATE* s, const SeveralBaysMeasures& meas)
{
    const Shape f(s);
    const auto& q = f.q;
    const int h = f.h, w = f.w;
    Branch b{s,
             f,
             meas,
             f.T,
             f.T2,
             f.B,
             f.at(s->deep_bottom_bays, 1),
             f.at(s->deep_bottom_bays, 2),
             f.LP,
             f.LP2,
             f.ST,
             f.SB,
             f.nT,
             f.nB,
             f.nLP};
    const FRE_REGION &T1 = b.T1, &T2 = b.T2, &B1 = b.B1, &B2 = b.B2, &L1 = b.L1, &L2 = b.L2;
    const int nT = b.nT, nB = b.nB, nL = b.nL;
    if (nT == 2) {
        // Becomes false only when both top bays are shallow dips between arches and the lower part
        // has the right mix of bays and loops; the small-m tests then decide and always return.
        bool toSix = true;
        if ((T1.mid_row <= q.h6 && T2.mid_row <= q.h6) ||
            (f.lines(-2, 2) && T1.mid_row <= q.h524 && T2.mid_row <= q.h524)) {
            toSix = !((nB == 1 && ((nL == 1 && B1.single_bay == 0) || nL == 2)) || nB == 2 ||
                      (nB != 1 && nB != 2 && nL == 2));
        }
        if (!toSix) {
            if (mouth(T1) > q.w2 || mouth(T2) > q.w2)
                return 0;
            if (nB == 2 && B1.first_row < q.h4 && B2.first_row >= q.h2)
                return 0;
            if (nL == 1 && (B1.first_row < L1.first_row || rows(L1) < q.h2))
                return 0;
            if (nL == 2 && (L1.first_row > B1.first_row || L2.first_row > B1.first_row || rows(L1) < q.h2 ||
                            L2.last_row - L1.first_row < q.h2))
                return 0;
            if (nB != 2 || B1.gravity_col <= B2.gravity_col || B2.first_row - B1.first_row <= q.h4 ||
                B1.wide_len - B2.wide_len <= q.h6)
                return exitSmallM(s);
            return 0;
        }
        // Only one bottom bay without loops stays here, and of these just the ones with shallow
        // top bays and a nonzero single_bay; the rest leaves for the later steps.
        if (nB != 1 || nL != 0)
            return b.step8();
        if (T1.mid_row > q.h6 || T2.mid_row > q.h6 || B1.single_bay == 0)
            return b.step9();
        if (mouth(T1) > q.w2 || mouth(T2) > q.w2)
            return 0;
        if (T1.last_row < q.h3 || T2.last_row < q.h3 || B1.first_row > q.h6)
            return exitSmallM(s);
        // Whichever top bay is on the right, its foot may not start beyond the middle right of the
        // bottom bay. The next line makes the same check for T1 when it is the right-hand one.
        if (T1.gravity_col < T2.gravity_col && T2.last_start > B1.mid_right)
            return 0;
        return T1.gravity_col <= T2.gravity_col || T1.last_start <= B1.mid_right ? exitSmallM(s) : 0;
    }
    if (nT == 0) {
        // Three strokes are what an m shows in the band. Other counts pass through step 8, which
        // needs two top bays, to step 9, where four strokes can still be r+m.
        if (meas.V != 3)
            return b.step8();
        if (nL == 0)
            return nB == 2 ? exitSmallM(s) : b.step9();
        if (nL == 2) {
            // An m with both arches closed into loops: the bottom bay is then only a low gap
            // within h524 of the last row, and both loops must be tall and well apart.
            if (nB == 1 && B1.first_row >= (h - 1) - q.h524 && L2.gravity_col - L1.gravity_col > q.w4 &&
                rows(L1) >= q.h3 + q.h12 && rows(L2) >= q.h3 + q.h12)
                return type(s) == 2 ? exitSmallM(s) : 0;
            return b.step9();
        }
        return b.step8();
    }
    // Ends in a refusal, as neither step 8 nor step 9 takes three or more top bays.
    if (nT >= 3)
        return b.step8();
    // one top bay
    if (nB == 1 && nL == 2 && B1.single_bay != 0 && f.nSB == 0 && f.nST == 0 && T1.open_start > q.w4 &&
        T1.open_end < q.w2 + q.w4 && T1.last_end - T1.last_start <= 4 && L1.first_row > q.h3 + q.h12 &&
        L2.first_row > q.h3 + q.h12 && B1.first_row > q.h2 + q.h724 && B1.first_start > q.w4 &&
        B1.first_end < q.w2 + q.w4 && f.footBL() > 0 && f.footBR() > 0)
        return exitM(s);
    // A deep top bay belongs to the M tests of step 5; from here down the bay is shallow unless
    // the last return is reached.
    if (T1.mid_row > q.h6)
        return b.step5();
    if ((nB == 1 && nL == 1) || (nB == 2 && nL == 0)) {
        if (B1.single_bay != 0 || b.lastBottomSplit())
            return 0;
        if (nL == 0)
            return b.step4();
        // A bottom bay on the left and a loop on the right, with the top bay between them and the
        // right edge pulling in by at least w8 towards the bottom. The shape is marked in the
        // state as well as refused.
        if (B1.mid_right < L1.mid_left && T1.first_end <= L1.mid_left && T1.last_start >= B1.mid_right &&
            f.PR.edge(2) - f.botR() >= q.w8) {
            s->defect_mark = 1;
            return 0;
        }
        if (L1.first_row > B1.first_row || rows(L1) < q.h2)
            return 0;
        if (T1.open_end < q.w2 && std::abs(B1.first_row - L1.first_row) > q.h524)
            return 0;
        if (B1.gravity_col < L1.gravity_col && T1.last_start < B1.gravity_col)
            return 0;
        // With the loop on the left, the bottom bay may not start much lower than the loop. How
        // far right the bay opens decides whether that alone refuses or whether the loop must also
        // start high and the bay low.
        if (B1.gravity_col > L1.gravity_col) {
            const int apart = std::abs(B1.first_row - L1.first_row);
            if (B1.open_start < q.w2 && apart >= q.h3)
                return 0;
            if (B1.open_start < q.w2 + q.w12 && apart >= q.h3 && L1.first_row < q.h4 && B1.first_row > q.h2 + q.h12)
                return 0;
        }
        if (f.PR.jumps() > 0)
            return 0;
        return b.step4();
    }
    if (nL == 2 && nB == 0) {
        if (rows(L1) < q.h2 || L2.last_row - L1.first_row < q.h2)
            return 0;
        return b.step4();
    }
    (void)w;
    return b.step5();
}

} // namespace fre::earlier
