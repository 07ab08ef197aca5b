// The two-loop discriminator's middle rules: how far the sides recede
// between the loops, the touching pair ff, g, H, k, 0, s, 8, B and 9, and
// the hand-off to the 6/8/9 decider.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/TwoLoops.h"

#include <cstdlib>

namespace fre::earlier::twoloops {

namespace {

// Step 17: the largest left and right margins between the loops.
void sideWidths(Ctx& c)
{
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    // The rows strictly between the loops: with L0.last_row 9 and L1.first_row 14 the range is 10
    // to 13.
    const int a = L0.last_row + 1;
    int b = L1.first_row - 1;
    // A short second loop below a tall first one moves the end two rows down, into the second
    // loop. With L0.last_row 9 and L1.first_row 10 the plain range would run from 10 to 9 and hold
    // no row; this makes it 10 to 11.
    if (c.L == 2 && L0.last_row >= c.l.h2 && L0.first_row <= c.l.h4 && L0.last_row < L1.first_row &&
        height(L1) <= c.l.h4)
        b = L1.first_row + 1;
    // The helper writes through int16_t pointers while the context keeps ints, so the results pass
    // through locals.
    int16_t sl = 0, sr = 0;
    FRE_left_right_w(c.s, &sl, &sr, a, b, 2);
    c.SL = sl;
    c.SR = sr;
}

// Steps 18 to 20: the pair ff, and the wings between the loops.
int touchingF(Ctx& c)
{
    // Step 18 comes before the test that c.L is 2, so it also takes shapes with another value
    // there. Of the later steps only 20.4 answers 0; a miss anywhere else lets the shape go on.
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1, &RB0 = c.RB0;
    const int wing2 = s->wing_row2, lWing = s->single_wing_row_a, rWing = s->single_wing_row_b;
    // 18
    if ((wing2 != 0 || c.ST == 1) && c.RB == 1 && RB0.kind == 4 && RB0.last_row <= l.h3 && c.lFoot > 0 &&
        c.rFoot > 0 && std::abs(c.rFoot - c.lFoot) <= l.w8 &&
        !(c.type != 5 && RB0.open_start > l.w2 && RB0.open_start > L0.mid_right && RB0.open_end == RB0.open_start))
        return acceptPair(s, kf, kf);
    // 19
    if (c.L != 2)
        return kGoOn;
    // 20.1
    if (wing2 != 0 && lWing != 0 && rWing != 0 && L0.last_row <= wing2 && wing2 <= L1.first_row &&
        l.h524 <= L0.last_row && L0.last_row < l.h2 && c.LP.jumps() == 0 && c.RP.jumps() == 0 && c.lHead == 0 &&
        c.rHead >= l.w6 && c.lFoot >= l.w6 && c.rFoot == 0 && c.topL > l.w3 && c.botR < l.w23 &&
        c.rightLine() == -2 && c.leftLine() == 2)
        return acceptPair(s, kf, kf);
    // 20.2
    if (c.botL >= L1.mid_left - 1 && c.topR <= L0.mid_right + 1)
        return kGoOn;
    // 20.3
    const auto between = [&](int r) { return L0.last_row <= r && r <= L1.first_row; };
    // One wing on a row from L0.last_row to L1.first_row, both included, is enough to reach step
    // 20.4, which ends the shape unless the left line code is 4 and the mean bar extent equals W.
    // If the loops overlap, say last_row 12 and first_row 10, no row can satisfy the range and the
    // shape goes on.
    if (!between(lWing) && !between(rWing))
        return kGoOn;
    // 20.4
    if (!(c.leftLine() == 4 && c.upperBar() != 0 && c.BME == c.W))
        return 0;
    return kGoOn;
}

// Steps 22 to 24: g by a shallow top bay or by the right waist.
int gByTheBays(Ctx& c)
{
    // Step 22.1 stands before the waist test and so can accept a shape that has a waist. A miss at
    // step 23 is not final, since step 24 still gets its turn.
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1, &ST0 = c.ST0;
    const Side& RP = c.RP;
    if (c.ST == 1) {
        // 22.1
        if (c.RB == 0 && RP.jumps() == 1 && L0.last_row < std::abs(RP.jumpRow(0)) &&
            std::abs(RP.jumpRow(0)) < L1.first_row && L1.first_row - L0.last_row > l.h4)
            return fre::verify::accept(s, kg, kCertain);
        // 22.2
        if (c.waist() != 0)
            return kGoOn;
        // 22.3
        const bool toStep23 = c.rwr() != 0 || L0.last_row <= l.h2 || L0.last_row >= L1.first_row ||
                              height(L1) > l.h6 || c.LB != 0 || c.RB != 0 || RP.jumps() < 0 ||
                              (RP.jumps() > 0 && std::abs(RP.jumpRow(0)) < L0.last_row);
        // Past this test the block always decides. It holds only shapes with L0.last_row below h2,
        // while step 23 wants L0.last_row at or above h2, so the two cover separate cases.
        if (!toStep23) {
            // 22.4 to 22.6
            if (std::abs(midWidth(L0) - midWidth(L1)) > 6)
                return 0;
            // Heights are compared only when c.L is 2; the limit of 6 on the mid widths above
            // holds whatever c.L is.
            if (c.L == 2 && std::abs(height(L0) - height(L1)) > l.h512)
                return 0;
            return fre::verify::accept(s, kg, kCertain);
        }
        // 23
        if (ST0.last_start > L0.gravity_col && ST0.last_end >= L0.mid_right && c.type == 4 && L0.last_row <= l.h2 &&
            L1.first_row - L0.last_row + 1 >= l.h4 && c.LB == 0 && c.RB == 0)
            return fre::verify::accept(s, kg, kCertain);
    }
    // 24.1
    if (c.waist() != 0)
        return kGoOn;
    // 24.2
    if (c.rwr() != 0) {
        // The right side must recede further than the left by more than w6. With w6 at 3, SR 9
        // against SL 5 gives 4 and passes, while 8 against 5 gives 3 and fails. A miss here does
        // not try step 24.3, which belongs to shapes with rwr 0.
        if (c.SR - c.SL > l.w6 && ((c.lwr() != 0 && c.SR > l.w3) || c.SR >= l.w2) && L0.last_row < l.h2 &&
            L1.first_row - L0.last_row > l.h4 && (c.SR > l.w712 || c.SR >= l.w2) && c.LB == 0 && c.RB == 0)
            return fre::verify::accept(s, kg, kCertain);
    } else if (c.SB == 0 && c.leftLine() == 4) {
        // 24.3
        if (c.lHead == 0 && c.rFoot == 0 && c.LS.count() == 1 && c.RS.count() == 0 && L0.first_row < l.h3 &&
            L0.last_row > l.h512 && L0.first_row <= c.LS.row(0) && c.LS.row(0) < L1.last_row &&
            (c.ST == 0 || (c.ST == 1 && ST0.last_start > L0.gravity_col)))
            return fre::verify::accept(s, kg, kCertain);
    }
    return kGoOn;
}

// Step 28: s with a shallow top bay.
int sWithTopBay(Ctx& c)
{
    // Both ways to s below share this guard, and neither rejects: a shape that misses them goes on
    // to step 29.
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1, &ST0 = c.ST0;
    if (!(passMode(s) != kCutPass && c.ST == 1 && c.waist() == 0 && ST0.last_start >= L0.mid_right &&
          ST0.last_end <= l.w56 && height(L0) > 1 && height(L1) > 1 && L0.last_row >= l.h3 &&
          L1.first_row <= l.h34 && c.lHead == 0 && c.rFoot == 0))
        return kGoOn;
    // midWidth is a difference, so adding 1 counts columns: mid_left 5 and mid_right 9 give 5
    // columns, which is narrow when w512 is 6.
    const bool narrow = midWidth(L0) + 1 < l.w512;
    // Though rwr is read from waist_width, it is compared with rows here. With L0.last_row 9 and
    // L1.first_row 14, rwr 10 and lwr 13 pass; swapped they fail, because the left row must lie
    // below the right one.
    if (!narrow && midWidth(L1) + 1 >= l.w512 && c.lFoot == 0 && c.rHead == 0 && c.LS.count() == 0 &&
        c.RS.count() == 0 && c.botL < 2 && c.LP.edge(3) < 2 && c.topR >= l.wLast - 1 && c.RP.edge(1) >= l.wLast - 1 &&
        c.rwr() >= L0.last_row && c.lwr() <= L1.first_row && c.lwr() > c.rwr())
        return fre::verify::accept(s, ks, kCertain);
    // The counts are tested for 1 or 2 before absRow(ls - 1) is read, so the index cannot fall
    // below 0. With one step both bounds test that same step; with two, the first is held below
    // L0.mid_row and the last above L1.mid_row.
    const int ls = c.LS.count(), rs = c.RS.count();
    if (c.type == 2 && (ls == 1 || ls == 2) && (rs == 1 || rs == 2) && c.LS.absRow(0) > L0.mid_row &&
        c.LS.absRow(ls - 1) < L1.mid_row && c.RS.absRow(0) > L0.mid_row && c.RS.absRow(rs - 1) < L1.mid_row &&
        !(narrow && L0.last_end - L0.last_start + 1 < l.w512) &&
        (midWidth(L1) + 1 >= l.w512 || L0.first_end - L0.first_start + 1 >= l.w512))
        return fre::verify::accept(s, ks, kCertain);
    return kGoOn;
}

// Step 29: 8 or s by the edge slopes.
int eightBySlopes(Ctx& c)
{
    // Step 29.3 is the only way on to step 30; every other path accepts or returns 0. Shapes with
    // ST above 0 or more than one right jump therefore end here, and a rule moved across this step
    // would see different shapes.
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &ST0 = c.ST0, &RB0 = c.RB0;
    const bool toSix = (s->wing_row2 != 0 && c.lwr() == 0 && (c.leftLine() != 4 || c.lFoot != 0)) || c.ST > 0 ||
                       c.RP.jumps() > 1;
    // A shape with one right jump cannot become an 8 in this branch: unequal heights end it at
    // 29.2, and the rest leave at 29.3, which wants no jumps. The slopes there must turn on both
    // sides: with w8 at 3, upL -4, loL 4, upR 3 and loR -3 pass, while upL -2 goes on.
    if (!toSix) {
        // 29.2
        if (c.RP.jumps() == 1 && std::abs(height(L0) - height(c.L1)) > l.h524)
            return 0;
        // 29.3
        if (c.waist() == 0 || c.LP.jumps() != 0 || c.RP.jumps() != 0 || c.upL > -l.w8 || c.loL < l.w8 ||
            c.upR < l.w8 || c.loR > -l.w8)
            return kGoOn;
        // 29.4
        if (c.lHead == 0 && c.lFoot == 0 && c.lwr() != 0 && c.rwr() != 0 && std::abs(c.lwr() - c.rwr()) <= 1 &&
            (c.prevClass != kSmallClass || c.prevCode == kl || c.prevCode == ko))
            return fre::verify::accept(s, k8, kCertain);
        // 29.5
        if (c.prevClass == kDigitClass)
            return fre::verify::accept(s, k8, kSeconds, {k8, ks});
        // Without a digit before it, the corner tests choose which of 8 and s is accepted and
        // which is given as the second candidate.
        if (c.sa(4) == 0 && c.sa(8) == 0)
            return fre::verify::accept(s, k8, kSeconds, {ks});
        return fre::verify::accept(s, ks, kSeconds, {k8});
    }
    // 29.6
    if (!(c.L == 2 && c.ST == 1 && ST0.last_row < L0.first_row && (c.sa(4) != 0 || c.sa(8) != 0) &&
          (c.RB == 0 || (c.RB == 1 && RB0.kind == 4 && RB0.wide_len <= L0.wide_len))))
        return 0;
    return fre::verify::accept(s, ks, kCertain);
}

// Step 32: B by a straight left side.
int bByStraightLeft(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const Side &LP = c.LP, &RP = c.RP;
    if (!(c.RB == 0 && c.ST == 0 && c.SB == 0 && c.lwr() == 0 && c.rHead == 0 && c.rFoot == 0 &&
          (c.rwr() != 0 || (LP.edge(2) == 0 && RP.edge(1) > RP.edge(2) && RP.edge(3) > RP.edge(2)))))
        return kGoOn;
    // Each edge is compared with topL, not with its neighbour: topL 3 with edges 2, 4, 3 and botL
    // 4 passes although 2 and 4 differ by two. After a small letter this way is open only when the
    // left line code is 1.
    if (!(c.prevClass == kSmallClass && c.leftLine() != 1) && near1(c.topL, LP.edge(1)) &&
        near1(c.topL, LP.edge(2)) && near1(c.topL, LP.edge(3)) && near1(c.topL, c.botL))
        return fre::verify::accept(s, kB, kCertain);
    // This takes a left side that bulges inward and returns to 0 at the foot, such as topL 2,
    // edges 4, 3, 2 and botL 0. Since edge(2) is above 1 here, the guard at the top can only have
    // passed through a nonzero rwr.
    if (c.leftLine() == 2 && c.waist() == 0 && c.topL <= LP.edge(1) && LP.edge(1) >= LP.edge(2) &&
        LP.edge(2) >= LP.edge(3) && c.botL == 0 && LP.edge(3) > 1)
        return fre::verify::accept(s, kB, kCertain);
    return kGoOn;
}

// Step 34: descender shapes.
int descender(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    if (c.type != 4)
        return kGoOn;
    // A first loop whose middle lies below h2 is accepted at once, before the height and step
    // tests that could turn the shape away.
    if (L0.mid_row > l.h2)
        return fre::verify::accept(s, kg, kCertain);
    if (L0.last_row <= l.h2 &&
        (L0.last_row <= l.h512 ||
         (c.lwr() <= l.h712 && (c.LP.edge(2) >= c.LP.edge(3) || c.botL >= c.LP.edge(3)))))
        return kGoOn;
    if (height(L1) > l.h6)
        return kGoOn;
    // The clamp keeps the index within 0 to 7 whatever count is reported. One right step strictly
    // between L0.mid_row and L1.last_row is enough to refuse the g.
    for (int i = 0; i < std::clamp(c.RS.count(), 0, 8); ++i)
        if (L0.mid_row < c.RS.absRow(i) && c.RS.absRow(i) < L1.last_row)
            return 0;
    return fre::verify::accept(s, kg, kCertain);
}

} // namespace

// The first rule to answer 0 or 1 ends the group, so each rule sees only what the earlier ones let
// through. Step 17 has to run before steps 21, 24, 26 and 35, which read the side widths it
// stores. A hand-off at step 31 that does not succeed is no rejection; the shape goes on to step
// 32.
int middleRules(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    // The rules in this group read RB0 only after finding c.RB equal to 1; a new rule should keep
    // that order.
    const FRE_REGION &L0 = c.L0, &L1 = c.L1, &RB0 = c.RB0;
    // 16
    if (c.RB == 1 && RB0.kind == 2 && RB0.first_row < l.h2 - l.h12)
        return 0;
    // 17
    sideWidths(c);
    // 18 to 20
    if (const int r = touchingF(c); r != kGoOn)
        return r;
    // 21
    if (c.RB == 1 && RB0.kind == 4 && RB0.last_row < L0.mid_row) {
        // The difference is one more than the number of clear rows: 9 and 16 give 7 for six rows.
        // With h4 6, h524 5, w2 10 and w34 15, a difference of 7 needs SR above 10, but a
        // difference of 6 needs SR above 15.
        const int d = L1.first_row - L0.last_row;
        if ((d > l.h4 && c.SR > l.w2) || (d > l.h524 && c.SR > l.w34))
            return fre::verify::accept(s, kg, kCertain);
    }
    // 22 to 24
    if (const int r = gByTheBays(c); r != kGoOn)
        return r;
    // 25
    if (c.lHead > 1 && c.rHead > 1 && c.lFoot >= l.w12 && c.rFoot >= l.w12) {
        // Loops that share more than one row cannot stand above and below a crossbar, so they end
        // the shape; equal rows still pass.
        if (c.L == 2 && L0.last_row > L1.first_row)
            return 0;
        return fre::verify::accept(s, kH, kCertain);
    }
    // 26
    if (c.lwr() == 0 && c.RP.jumps() == 1 && c.RS.count() < 3 && std::abs(c.RP.jumpRow(0)) > l.h524 &&
        height(L0) <= l.h6 && height(L1) <= l.h6 && c.SR > l.w4)
        return fre::verify::accept(s, kk, kCertain);
    // 27
    if (c.LS.count() == 0 && c.RS.count() == 0 && c.waist() == 0 && c.lwr() == 0 && c.rwr() == 0 &&
        c.prevClass <= kDigitClass && L0.last_row > l.h512 && L1.first_row < l.h712 &&
        L0.last_row - L1.first_row >= l.h8 && L0.last_end < l.w2 && L1.first_start > l.w2)
        return fre::verify::accept(s, k0, kCertain);
    // 28
    if (const int r = sWithTopBay(c); r != kGoOn)
        return r;
    // 29
    if (const int r = eightBySlopes(c); r != kGoOn)
        return r;
    // 30
    if (c.H < 16 && c.upperBar() != 0 && c.BME >= c.W - 2 && c.ST == 0 && c.SB == 0 && c.lHead == 0 && c.rFoot == 0 &&
        c.LP.edge(3) < 2 && c.botL < 2 && c.LP.edge(3) == c.botL && c.topR == c.RP.edge(1) &&
        c.RP.edge(3) > c.botR && height(L0) > 0 && height(L1) > 0 && height(L0) < midWidth(L0) &&
        midWidth(L1) >= 2 * height(L1))
        return fre::verify::accept(s, ks, kSeconds, {ks, k8});
    // 31
    if (c.type != 4 && c.waist() == 0 && c.rwr() == 0 && c.upperBar() != 0 && c.BME >= l.w56 && handOff(s, FRE_689))
        return 1;
    // 32
    if (const int r = bByStraightLeft(c); r != kGoOn)
        return r;
    // 33
    if (c.LB == 0 && c.RB == 0 && c.RP.jumps() >= 1 && L0.last_row < std::abs(c.RP.jumpRow(0)) &&
        std::abs(c.RP.jumpRow(0)) < L1.first_row && L1.first_row - L0.last_row > l.h4 && c.waist() == 0 &&
        c.lwr() == 0 && c.rwr() != 0)
        return fre::verify::accept(s, kg, kCertain);
    // 34
    if (const int r = descender(c); r != kGoOn)
        return r;
    // 35
    if (c.L == 2 && c.LB == 0 && c.RB == 0 && c.ST == 0 && c.SB == 0 && c.waist() == 0 && c.rwr() == 0 &&
        c.LS.count() == 0 && c.RS.count() == 0 && c.headsFeetClear() && l.h512 < L0.last_row &&
        L0.last_row < l.h712 && c.lwr() >= l.h2 && c.lwr() >= L0.last_row && c.rightLine() == -5 && c.SR <= 2 &&
        c.SL > l.w8 && c.W < c.H &&
        (c.prevClass == kDigitClass || (c.prevCode == kl && c.type == 5) || c.SL >= l.w4))
        return fre::verify::accept(s, k9, kCertain);
    // Step 35 wants the recess on the left alone: SR at most 2 and SL above w8. Without a digit
    // before it, or an l before a type 5 shape, SL must also reach w4. A near miss is passed on,
    // not refused.
    return kGoOn;
}

} // namespace fre::earlier::twoloops
