// The two-loop discriminator's closing rules: E, B, g, Q, 8, s, S, 9, a, e,
// o and d from the straightness of the left side, the edge slopes and the
// waist rows, ending with the last test of B against a.
#include "libs/glyphon/latin/earlier/TwoLoops.h"

#include <cstdlib>

namespace fre::earlier::twoloops {

namespace {

// Compares the size of the difference, whichever loop is taller, and a difference of exactly k is
// not enough: with k = 5, heights 9 and 4 answer false and 10 and 4 answer true.
bool loopsDifferBy(const Ctx& c, int k) { return std::abs(height(c.L0) - height(c.L1)) > k; }

// A right profile with one slope change, inward, in the middle rows.
bool middleTurn(const Ctx& c)
{
    // The row carries the direction of the turn in its sign, so 0 < t rejects a turn the other
    // way. The range is half open: h724 itself counts, h1724 does not.
    const int t = c.RP.jumpRow(0);
    return c.RP.jumps() == 1 && 0 < t && c.l.h724 <= t && t < c.l.h1724;
}

// The left edge below either loop steps out from its middle row.
bool leftStepsOutBelowALoop(const Ctx& c)
{
    // The count is tested first because L1 stands for a second loop only when L is 2. One loop
    // with such a step is enough.
    return c.L == 2 && (c.leftStepsOut(c.L0.last_row + 1, c.L0.mid_row) ||
                        c.leftStepsOut(c.L1.last_row + 1, c.L1.mid_row));
}

// Step 56: a large upper loop over a small lower one (g or Q).
int bigOverSmall(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    // The strict ratio sets the sizes this step takes: a lower loop of height 3 needs an upper one
    // of at least 7, since 6 is not more than twice 3. With any waist row or side jump the shape
    // goes on to the later steps.
    if (!(c.waist() == 0 && c.lwr() == 0 && c.rwr() == 0 && c.LS.count() == 0 && c.RS.count() == 0 &&
          L0.last_row > l.h2 && height(L1) >= 2 && height(L0) > 2 * height(L1)))
        return kGoOn;
    if (L0.gravity_col > L1.mid_right && L1.mid_right < l.w3 && L1.last_row >= l.hLast)
        return 0;
    if (leftStepsOutBelowALoop(c))
        return 0;
    // A gap below 2 also takes in loops that touch or overlap in rows. In this tight arrangement a
    // right foot or a shallow bottom bay puts Q first, unless a small letter stands before, which
    // keeps g first. Both readings are listed either way, so only their order changes.
    if (L0.last_row > l.h712 && L1.first_row - L0.last_row < 2) {
        if (c.rFoot > 1) {
            if (c.prevClass == kSmallClass)
                return fre::verify::accept(s, kg, kSeconds, {kg, kQ});
            return fre::verify::accept(s, kQ, kSeconds, {kQ, kg});
        }
        if (c.SB == 1 && c.prevClass != kSmallClass)
            return fre::verify::accept(s, kQ, kSeconds, {kQ, kg});
    }
    return fre::verify::accept(s, kg, kSeconds, {kg, kQ});
}

// Steps 57 to 59: B, a and 8 by a straight left side.
int straightLeft(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const Side& LP = c.LP;
    // 57
    if (near1(LP.edge(1), LP.edge(2)) && near1(LP.edge(1), LP.edge(3)) && !(c.lHead < 2 && c.lFoot < 2) &&
        c.lwr() == 0 && !middleTurn(c)) {
        // LP.edge(0) takes no part in step 57, so the step leans on a left head or foot of at
        // least 2 instead. What follows refuses shapes whose two loops are too unequal, or too far
        // out of line in a wide box, to be a B.
        if (c.L == 2 && loopsDifferBy(c, l.h512))
            return 0;
        if (c.L == 2 && c.W > c.H && c.leftLine() == 1 && std::abs(L0.gravity_col - L1.gravity_col) > l.h2)
            return 0;
        return fre::verify::accept(s, kB, kCertain);
    }
    // 58
    if (near1(LP.edge(0), LP.edge(1)) && near1(LP.edge(0), LP.edge(2)) && near1(LP.edge(0), LP.edge(3)) &&
        c.lwr() == 0) {
        // The a has to be tried before the refusals below, because the left side is equally
        // straight for both letters. Skip and Open settle nothing here and fall through towards B.
        if (c.L == 2) {
            const MarginRead m = marginRead(c);
            if (m == MarginRead::HookA || m == MarginRead::Close)
                return fre::verify::accept(s, ka, kCertain);
        }
        if (middleTurn(c))
            return 0;
        if (c.L == 2) {
            if (L0.last_row >= L1.first_row)
                return 0;
            // Both parts are signed. With left margin 1, mid_left 3, rightmostBk 12 and mid_right
            // 8 they are -2 and 4, so their sum is 2: how much further the loop stands from the
            // right side than from the left.
            const auto inset = [&](const FRE_REGION& r) {
                return std::pair{c.leftMargin(r.mid_row) - r.mid_left, c.rightmostBk(r.mid_row) - r.mid_right};
            };
            // The in() tests must come before inset is called, since it reads the margins of both
            // middle rows. The refusal then needs both loops shifted to the left; one alone still
            // gives B.
            if (c.rightLine() == -1 && c.leftLine() == 1 && std::abs(c.topL - LP.edge(2)) <= l.wUnit &&
                std::abs(c.botL - LP.edge(2)) <= l.wUnit && c.in(L0.mid_row) && c.in(L1.mid_row) && l.h12 > 1) {
                const auto [a0, b0] = inset(L0);
                const auto [a1, b1] = inset(L1);
                if (a0 + b0 > l.h6 && b1 + a1 > l.h6)
                    return 0;
            }
        }
        return fre::verify::accept(s, kB, kCertain);
    }
    // 59
    if (near1(LP.edge(1), LP.edge(2)) && near1(LP.edge(1), LP.edge(3)) && near1(LP.edge(1), LP.edge(4)) &&
        c.lwr() == 0 && c.ST == 0 && c.SB == 0 && c.L == 2 && c.sa(4) == 0 && c.sa(6) == 0 && c.sa(8) == 0 &&
        c.in(L0.mid_row) && c.in(L1.mid_row)) {
        // Measures how far the left side draws in between the loops. With LM at 5 and loop margins
        // 3 and 2, d0 and d1 are 2 and 3, a left waist as in an 8; with LM at 3 they are 0 and 1,
        // straight enough for B. When both are 1 the 8 is tried first, and B is left only if the
        // dents of the two sides lie more than 2 rows apart.
        const int d0 = c.LM.value - c.leftMargin(L0.mid_row), d1 = c.LM.value - c.leftMargin(L1.mid_row);
        const bool rightIn = c.RM.value - c.RN1.value > 0 && c.RM.value - c.RN2.value > 0;
        if (d0 > 0 && d1 > 0 && rightIn && std::abs(c.LM.row - c.RM.row) <= 2)
            return fre::verify::accept(s, k8, kCertain);
        if (-1 <= d0 && d0 <= 1 && std::abs(d1) <= 1 && rightIn)
            return fre::verify::accept(s, kB, kCertain);
    }
    return kGoOn;
}

// Steps 61 to 63: 8, g, s and S by the waists on both sides. Answers kGoOn
// for step 64.
int bothWaists(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const int lwr = c.lwr(), rwr = c.rwr();
    // 60
    if (c.upL > -l.w8 || c.loL < l.w8 || (c.waist() == 0 && rwr == 0) || c.SB != 0)
        return kGoOn;
    // 61
    bool toStep63 = false;
    // In these surroundings two waists close in height settle an 8 before step 62 can read a g.
    // Rows 12 and 10 pass; rows 13 and 10 are 3 apart and go on to the later tests.
    if ((c.prevClass == kDigitClass || c.prevCode == kHyphen || (c.upperBar() != 0 && c.BMX <= l.w34)) &&
        c.type == 5 && lwr != 0) {
        if (rwr == 0)
            toStep63 = true;
        else if (!(std::abs(lwr - rwr) > 2 || !c.headsFeetClear()))
            return fre::verify::accept(s, k8, kCertain);
    }
    // 62
    if (!toStep63 && rwr != 0 && c.rHead >= 2 && c.lFoot == 0 && c.lHead == 0 && c.rFoot == 0 && c.prevCode != kl &&
        c.prevClass != kDigitClass && !(c.type == 2 && rwr <= l.h512))
        return fre::verify::accept(s, kg, kCertain);
    // 63, which always decides
    if (c.waist() == 0 && lwr != 0 && rwr != 0) {
        // Positive when the left waist lies below the right one, as the two openings of an s do.
        // With lwr 12 and rwr 8 it is 4, and the upper loop's middle must then lie above row 8 and
        // the lower one's below row 12.
        const int e = lwr - rwr;
        if (e > 1 && L0.mid_row < rwr && L1.mid_row > lwr && c.lHead == 0 && near1(c.botL, c.LP.edge(3)) &&
            near1(c.topR, c.RP.edge(1)))
            return fre::verify::accept(s, ks, kOtherCase, {kS});
        // A second way to s that does without the loops' middle rows. It asks instead for a larger
        // offset, one jump on each side close to where the loops meet, and inner edges that run
        // straight down: the left one of the lower loop and the right one of the upper loop.
        if (e > l.h524 && c.LS.count() == 1 && c.RS.count() == 1 && c.LS.row(0) > 0 && c.RS.row(0) < 0 &&
            L1.first_row - c.LS.row(0) <= 2 && c.RS.absRow(0) - L0.last_row < 3 && L1.first_start == L1.mid_left &&
            L1.mid_left == L1.last_start && L0.first_end == L0.mid_right && L0.mid_right == L0.last_end &&
            c.prevClass != kDigitClass && c.prevCode != kl)
            return fre::verify::accept(s, ks, kOtherCase, {kS});
    }
    // A waist row of 0 means that side has none, so a waist on one side only also counts as
    // unequal here and gives s.
    if (c.type == 2 && c.prevCode != kl && c.prevClass != kDigitClass && lwr != rwr)
        return fre::verify::accept(s, ks, kCertain);
    // After a capital the offset must be at least 2: rows 11 and 9 give S with 8 listed beside it,
    // while 10 and 9 drop to the plain 8 below.
    if (c.prevClass == kCapitalClass && lwr != 0 && rwr != 0 && lwr - rwr >= 2)
        return fre::verify::accept(s, kS, kSeconds, {kS, k8});
    return fre::verify::accept(s, k8, kCertain);
}

// Step 74: the last test, B against a.
int bOrA(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    // A single loop, or a hook at an upper-left or lower-right corner, names
    // no character here: answering 1 without a result would leave whatever
    // the state held as the reading, so the shape is refused instead.
    if (c.L != 2 || c.sa(4) != 0 || c.sa(8) != 0)
        return 0;
    // sa(6) is not among the corners refused above, because marginRead needs it to find the hooked
    // a.
    const MarginRead m = marginRead(c);
    if (m == MarginRead::HookA || m == MarginRead::Close)
        return fre::verify::accept(s, ka, kCertain);
    // These refusals guard B alone. They stand after the a test, so an a may have loops of very
    // different heights.
    if (loopsDifferBy(c, c.l.h2) || leftStepsOutBelowALoop(c))
        return 0;
    return fre::verify::accept(s, kB, kCertain);
}

// Step 75, reached from step 66 only.
int eightOrS(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const int lwr = c.lwr(), rwr = c.rwr();
    if (lwr == 0)
        return fre::verify::accept(s, k8, kSeconds, {k8, ks});
    // The test on rwr matters because 0 means no right waist: without it a lone left waist at row
    // 9 would count as lower than row 0 and give s.
    if (rwr != 0 && lwr > rwr && c.prevClass != kDigitClass)
        return fre::verify::accept(s, ks, kOtherCase, {kS});
    // Level waists normally point to 8. Only in a very low box with tiny loops, where one row can
    // hide the offset, do they still give s.
    if (rwr != 0 && lwr == rwr && c.H <= 17 && c.type == 2 && c.prevClass != kDigitClass && height(c.L0) <= 2 &&
        height(c.L1) <= 2)
        return fre::verify::accept(s, ks, kCertain);
    return fre::verify::accept(s, k8, kSeconds, {k8, ks});
}

} // namespace

// Takes the shapes that the three earlier rule sets passed on, and leaves none open, since bOrA at
// the end either accepts or refuses. The order carries meaning: step 55 refuses left and right
// bays, so the steps after it can assume there are none, while step 54 stands before it because
// its g may still have a right bay.
int closingRules(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1, &RB0 = c.RB0;
    const Side &LP = c.LP, &RP = c.RP;
    // 53
    if (c.lHead >= 1 && c.lFoot >= 1 && s->top_hbar != 0 && s->bottom_hbar != 0 && c.W - s->top_hbar_width < l.w8 &&
        c.W - s->bottom_hbar_width < l.w8 && c.RS.count() == 2 && c.RS.absRow(0) > L0.mid_row &&
        c.RS.absRow(1) < L1.mid_row)
        return fre::verify::accept(s, kE, kCertain);
    // 54
    const bool big = L1.first_row - L0.last_row > l.h4;
    if (big && c.upR >= l.w8 && c.loR <= -l.w8 && c.lHead > 0 && c.lFoot > 0)
        return fre::verify::accept(s, kB, kCertain);
    if (c.type == 4 && (big || c.SR > l.w2)) {
        // A single right bay that reaches below the upper loop contradicts the g, so the shape is
        // refused here and not passed on.
        if (c.RB == 1 && RB0.last_row > L0.last_row)
            return 0;
        return fre::verify::accept(s, kg, kCertain);
    }
    // 55
    if (c.LB > 0 || c.RB > 0)
        return 0;
    // 56
    if (const int r = bigOverSmall(c); r != kGoOn)
        return r;
    // 57 to 59
    if (const int r = straightLeft(c); r != kGoOn)
        return r;
    // 60 to 63
    if (const int r = bothWaists(c); r != kGoOn)
        return r;
    const int lwr = c.lwr(), rwr = c.rwr();
    // 64
    if (lwr > l.h2 && rwr == 0 && (c.rightLine() == -5 || c.rightLine() == -1) && c.rFoot == 0) {
        if (c.prevClass == kDigitClass)
            return fre::verify::accept(s, k9, kSeconds, {k9, kg});
        // Applies only when no digit stands before, as the 9 has already been returned. in()
        // guards the margin read, and the shape is refused when the lower part begins to the right
        // of the upper loop's inner left edge.
        if (c.L == 2 && L0.last_row < L1.first_row && c.in(L1.mid_row) && c.leftMargin(L1.mid_row) > L0.mid_left)
            return 0;
        return fre::verify::accept(s, kg, kSeconds, {kg, k9});
    }
    // 65
    bool toStep67 = false;
    if (c.upL <= -l.w8) {
        // With both left slopes and a waist present, step 60 can have passed the shape on only
        // because SB is not 0, so this exit serves an 8 with a shallow bottom bay.
        if (c.loL >= l.w8) {
            if (c.waist() == 0) {
                toStep67 = true;
            } else {
                // the one exit that names the code alone
                FRE_write_result(s, k8, 0, 0, 1);
                return 1;
            }
        }
    } else if (c.loL <= l.w12 && lwr == 0) {
        if (c.waist() != 0 && rwr == 0)
            return fre::verify::accept(s, k8, kSeconds, {k8, ks});
        if (s->single_wing_row_b != 0)
            return 0;
        if (c.RS.count() > 0 && c.RS.row(0) < 0 && c.RS.absRow(0) < l.h3 && c.RS.size(0) > l.w6)
            return 0;
        // The height difference is signed: an upper loop of 9 over a lower one of 4 is refused, 8
        // over 4 is not, and a taller lower loop is not limited here.
        if (c.L == 2 && (L0.last_row > L1.first_row || height(L0) - height(L1) > 4))
            return 0;
        return fre::verify::accept(s, kB, kCertain);
    }
    // 66
    if (!toStep67 && c.waist() != 0)
        return eightOrS(c);
    // 67
    if (lwr != 0 && rwr != 0 && lwr > rwr && L0.mid_row < rwr && L1.mid_row > lwr && c.lHead == 0)
        return fre::verify::accept(s, ks, kOtherCase, {kS});
    // 68
    if (lwr < L1.first_row && rwr == 0 && c.rightLine() == -1 && c.rFoot >= 1 && c.lFoot == 0 && c.rHead == 0 &&
        L0.last_row < L1.first_row)
        return fre::verify::accept(s, ka, kCertain);
    // 69
    if (lwr == 0 && rwr == 0) {
        // The added 1 forgives a row in the size ratio: an upper loop of height 3 accepts a lower
        // one of 5, since 6 >= 6, but not one of 4.
        if (c.rightLine() == -1 && c.rFoot >= 0 && c.lFoot == 0 && c.lHead == 0 && c.rHead == 0 &&
            L1.first_row > L0.last_row && height(L1) + 1 >= 2 * height(L0) && c.botL - LP.edge(3) >= l.w6 &&
            near1(c.botR, RP.edge(3)) && LP.edge(1) <= LP.edge(2) && LP.edge(3) < LP.edge(2))
            return fre::verify::accept(s, ka, kCertain);
        // 70
        if (c.rightLine() == -5 && c.leftLine() == 4 && c.upperBar() != 0 && c.BMX >= l.w56 && c.ST == 0 &&
            c.SB == 0 && c.LS.count() == 0 && c.RS.count() == 0 && c.headsFeetClear() && height(L0) <= 2 &&
            height(L1) <= 2 && midWidth(L0) + 1 >= l.w512 && midWidth(L1) + 1 >= l.w512)
            return fre::verify::accept(s, ke, kCertain);
    }
    // 71
    if (c.upL <= -l.w6 && c.loL >= l.w6 && L0.last_row > l.h712 &&
        !(height(L1) > l.h524 && L1.first_row >= L0.last_row)) {
        const int bottom = c.H - 1;
        // A big loop centred in height is an o unless the last row leans to the right. The margin
        // difference is signed: 8 and 3 give 5 and lead to Q, while 3 and 8 give -5 and stay with
        // o.
        if (l.h512 <= L0.mid_row && L0.mid_row <= l.h712 && c.leftMargin(bottom) - c.rightMargin(bottom) < 3) {
            if (c.RS.count() > 0 && L0.first_row < c.RS.row(0) && c.RS.row(0) < L0.last_row && c.RS.size(0) > 5)
                return 0;
            return fre::verify::accept(s, ko, kCertain);
        }
        return fre::verify::accept(s, kQ, kCertain);
    }
    // 72
    if (LP.edge(0) > l.w512 && c.rFoot > 0 && height(L0) < 4)
        return fre::verify::accept(s, kd, kCertain);
    // 73
    if (c.rightLine() == -5 && c.leftLine() == 4 && c.topL >= 2 && c.botL >= 2 && l.wLast - c.topR >= 2 &&
        l.wLast - c.botR >= 2 && c.topL > LP.edge(1) && c.botL > LP.edge(3) && c.topR < RP.edge(1) &&
        c.botR < RP.edge(3) && LP.edge(1) <= LP.edge(2) && LP.edge(3) <= LP.edge(2) && RP.edge(1) >= RP.edge(2) &&
        RP.edge(3) >= RP.edge(2) && c.lFoot == 0 && c.lHead == 0)
        return fre::verify::accept(s, k8, kCertain);
    // 74
    return bOrA(c);
}

} // namespace fre::earlier::twoloops
