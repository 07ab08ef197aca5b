// The two-loop discriminator's waist rules: s, a, e, S, 8, B and g told
// apart by the dents of the two sides between the loops, the bar joining
// the loops, the edge profiles and a square bottom-right corner.
#include "libs/glyphon/latin/earlier/TwoLoops.h"

#include <cstdlib>

namespace fre::earlier::twoloops {

namespace {

// Where a group of these rules sends the shape next.
enum Next { kStep40 = 100, kStep41, kStep42, kStep45, kStep46, kStep48, kStep49 };

// kGoOn is -1 and the Next codes start at 100, so neither is taken for an answer. A new code must
// stay clear of 0 and 1.
bool isDecision(int r) { return r == 0 || r == 1; }

// Steps 37 and 38: s by the bar between the loops.
int sByTheBar(Ctx& c)
{
    // Besides accepting, this splits the shapes in two: kStep46 leads to the bay and corner rules,
    // and kGoOn to steps 39 to 45.
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const Side& LP = c.LP;
    // 37
    if (c.upperBar() == 0)
        return kStep46;
    if (c.botL == LP.edge(3) && c.topR == c.RP.edge(1)) {
        // The gap counts both border rows: last_row 9 and first_row 14 give 6. It must be at least
        // twice L0.first_row and twice the distance from L1.last_row to hLast, so a first_row of 3
        // passes here and 4 does not.
        const int g = L1.first_row - L0.last_row + 1;
        // Failing this test refuses nothing; the shape still goes through the tests of step 38.
        if (!(c.BMX < l.w56 || c.lHead != 0 || c.rFoot != 0 || c.ST != 0 || c.SB != 0 || c.botR > c.RP.edge(3) ||
              g < 2 * L0.first_row || g < 2 * (l.hLast - L1.last_row)))
            return fre::verify::accept(s, ks, kCertain);
    }
    // 38.1
    if (c.W - c.BME > 2 && c.W - c.BMX > 2 &&
        !(c.rightLine() == -5 && c.leftLine() == 4 && c.W - c.BME == 3))
        return kStep46;
    // 38.2
    if (c.ST != 0 || c.SB != 0 ||
        (c.topL == 0 && c.botL == 0 && LP.edge(1) == 0 && LP.edge(2) == 0 && LP.edge(3) == 0))
        return kStep46;
    // 38.3
    if (c.rwr() == L0.last_row + 1 && c.lwr() == 0 && L1.first_row - L0.last_row > 3)
        return fre::verify::accept(s, ks, kCertain);
    // 38.4
    if (c.rwr() == 0 && c.lwr() != 0 && c.topL < 2 && c.rFoot == 0 && height(L0) <= 2 && height(L1) <= 2 &&
        midWidth(L0) <= 2 && midWidth(L1) <= 2 && L1.first_row - c.lwr() < c.lwr() - L0.last_row)
        return fre::verify::accept(s, ks, kCertain);
    // What arrives here has an upper bar, ST and SB at 0, and a bar whose mean or largest extent
    // comes within 2 columns of W, or a mean exactly 3 short with line codes 4 and -5. Steps 39 to
    // 45 are reached only this way and can rely on it.
    return kGoOn;
}

// Steps 39 to 42: s and a without a waist.
int withoutWaist(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const Side &LP = c.LP, &RP = c.RP;
    // This variable stands in for jumps between the steps: kStep42 passes over step 41, while
    // kStep40 and kStep41 both allow it.
    int next = kStep40;
    // 39
    if (c.W <= c.H && c.waist() == 0 && c.rwr() == 0) {
        if (c.lwr() != 0 && c.lwr() < l.h2) {
            next = kStep41;
        } else if (c.lHead == 0 && c.rFoot == 0 && height(L0) > 1 && height(L1) > 1 && midWidth(L0) + 1 >= l.w3 &&
                   midWidth(L1) + 1 >= l.w3 && LP.edge(3) <= 1) {
            // A botL of 0 or 1 never needs step 40. A botL of 2 with edges 1, 3, 1 also stays,
            // because the middle edge exceeds both others and botL is only 1 past edge(3); a botL
            // of 3 goes to step 40.
            const bool toForty = c.botL > 1 && (LP.edge(1) >= LP.edge(2) || LP.edge(3) >= LP.edge(2) || c.botL > 2 ||
                                                c.botL - LP.edge(3) > 1);
            // A bar as wide as W is kept out of this s, because step 43 reads such a bar as e.
            if (!toForty && c.topR >= l.wLast - 1 && RP.edge(1) >= l.wLast - 1 && c.BMX >= l.w56 && c.BMX != c.W)
                return fre::verify::accept(s, ks, kCertain);
        }
    }
    // 40
    if (next == kStep40 && (c.lwr() == 0 || c.rwr() != 0))
        next = kStep42;
    // 41
    if (next != kStep42 && L1.first_row - L0.last_row > l.h6 && c.lwr() - L0.last_row < 2) {
        // The negation lets in shapes with right line code -1 or with a right foot. Inside, the
        // answer is always s or a, so nothing admitted here reaches step 42.
        if (!(c.rightLine() != -1 && c.rFoot <= 0)) {
            if (LP.edge(3) == 0 && c.botL == 0 && c.topR == RP.edge(1) && RP.edge(3) > c.botR)
                return fre::verify::accept(s, ks, kCertain);
            return fre::verify::accept(s, ka, kCertain);
        }
    }
    // 42
    if (c.waist() == 0 && c.lwr() == 0 && c.rwr() == 0) {
        // topL must lie strictly between the two edges: edge(1) 4, topL 3 and edge(2) 1 pass,
        // while topL 4 fails.
        if (LP.edge(2) < c.topL && c.topL < LP.edge(1) && c.rightLine() == -1 && c.rFoot > 1 && height(L0) < 2 &&
            height(L1) > 1)
            return fre::verify::accept(s, ka, kCertain);
        if (c.lHead == 0 && c.rHead == 0 && c.lFoot == 0 && LP.edge(2) >= LP.edge(1) && LP.edge(3) < LP.edge(2) &&
            c.rightLine() == -1 && c.botR >= RP.edge(3) && c.botL - LP.edge(3) >= l.w8 && midWidth(L0) < 4 &&
            midWidth(L1) < 4) {
            // A first right step of size over 2, strictly between rows h8 and h34, turns this
            // would-be a into a refusal.
            if (c.RS.count() > 0 && l.h8 < c.RS.absRow(0) && c.RS.absRow(0) < l.h34 && c.RS.size(0) > 2)
                return 0;
            return fre::verify::accept(s, ka, kCertain);
        }
    }
    return kGoOn;
}

// Step 44: the waists decide s (or a).
int sByTheWaists(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const Side &LP = c.LP, &RP = c.RP;
    const int lwr = c.lwr();
    if (lwr == 0)
        return kStep45;
    // Dents on both sides give s, unless a right foot reaches beyond edge(3), which leaves the
    // choice to the tests below.
    if (c.rwr() != 0 && !(c.rFoot > 0 && c.botR > RP.edge(3)))
        return fre::verify::accept(s, ks, kCertain);
    // This is the last exit to step 45. Past it the function always answers, with a as the default
    // once the tests for s have failed.
    if (c.loR >= l.w12)
        return kStep45;
    // The left dent must lie nearer to the lower loop than to the upper one. With L0.last_row 9
    // and L1.first_row 16, lwr 13 gives 3 against 4 and passes; lwr 12 gives 4 against 3 and
    // fails.
    if (L1.first_row - lwr < lwr - L0.last_row && c.loR < -l.w524 && c.rFoot == 0)
        return fre::verify::accept(s, ks, kCertain);
    if (lwr >= L1.first_row - 1 && c.botR <= L1.mid_right + 1)
        return fre::verify::accept(s, ks, kCertain);
    if (c.lHead == 0 && c.rFoot == 0 && lwr >= l.h2 && height(L0) > height(L1) && c.botL <= 1 && LP.edge(3) <= 1 &&
        c.topR >= l.wLast - 1 && RP.edge(1) >= l.wLast - 1)
        return fre::verify::accept(s, ks, kCertain);
    // The same edge pattern as in step 41 separates s from a: a flush lower left side, and a right
    // side that draws back at the bottom.
    if (LP.edge(3) == 0 && c.botL == 0 && c.topR == RP.edge(1) && RP.edge(3) > c.botR)
        return fre::verify::accept(s, ks, kCertain);
    return fre::verify::accept(s, ka, kCertain);
}

// Step 45: e by the line codes, always decides.
int eByTheLines(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const Side &LP = c.LP, &RP = c.RP;
    if (c.rightLine() == 0 && c.leftLine() == 1)
        return fre::verify::accept(s, ke, kCertain);
    // Left line code 4 only adds two ways to reach e early. Missing both leads on to the tests for
    // a and s below, not to a refusal.
    if (c.leftLine() == 4) {
        if (c.RS.count() == 1 && L1.first_row <= c.RS.absRow(0) && c.RS.absRow(0) <= L1.mid_row)
            return fre::verify::accept(s, ke, kCertain);
        if ((c.rightLine() == -3 || c.rightLine() == -5) && c.lwr() == 0 && c.rwr() == 0 && c.rFoot == 0 &&
            c.lHead == 0)
            return fre::verify::accept(s, ke, kCertain);
    }
    // Height is a difference, so 2 * d + 2 is twice the number of rows. A loop on rows 10 to 14
    // has d 4 and 5 rows, and must be under 10 columns wide to count as an a.
    const int d = height(L1);
    if (near1(RP.edge(1), RP.edge(2)) && near1(RP.edge(1), RP.edge(3)) && near1(RP.edge(1), c.botR) &&
        d > height(L0) + 1 && (d < 1 || midWidth(L1) + 1 < 2 * d + 2)) {
        // An upright right side would give a, but slopes this steep together with these line codes
        // end the shape instead.
        if (c.rightLine() == -5 && c.leftLine() == 1 && c.upR >= l.w6 && c.loR <= -l.w6)
            return 0;
        return fre::verify::accept(s, ka, kCertain);
    }
    if (midWidth(L0) <= 2 && midWidth(L1) <= 2 && c.leftLine() != 4 && c.topL <= 1 && LP.edge(1) <= 1 && c.W < c.H)
        return fre::verify::accept(s, ks, kCertain);
    const int t = RP.jumpRow(0);
    // The jump row is compared with its sign, unlike in the rules that take its absolute value, so
    // a negative row fails when h6 is not negative. The in() test must precede leftMargin, which
    // would otherwise be asked for a row outside the image.
    if (c.L == 2 && RP.jumps() == 1 && l.h6 < t && t < L0.first_row && c.in(L0.mid_row) &&
        L0.mid_left - c.leftMargin(L0.mid_row) > l.h2)
        return 0;
    return fre::verify::accept(s, ke, kCertain);
}

// Steps 46 and 47: one shallow bay open at the bottom.
int bottomBay(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1, &SB0 = c.SB0, &RB0 = c.RB0;
    const Side &LP = c.LP, &RP = c.RP;
    // Two kinds of shape reach step 47: those with lwr alone and SB neither 1 nor 2, and those
    // whose single bay starts left of L1.gravity_col.
    bool toFortySeven = false;
    // 46.1
    if (c.SB != 1) {
        // The waist test comes before the refusal of SB 2, so such a shape goes on to step 48 when
        // lwr is 0 or rwr is not.
        if (c.lwr() == 0 || c.rwr() != 0)
            return kStep48;
        if (c.SB == 2)
            return 0;
        toFortySeven = true;
    }
    if (!toFortySeven) {
        // 46.2
        if (c.loR <= -l.w12 && SB0.open_start < L1.gravity_col) {
            if (c.RB == 1 && RB0.kind == 2 && RB0.first_row > L1.first_row)
                return fre::verify::accept(s, ka, kCertain);
            if (c.rFoot > l.w8 && c.rHead == 0 && SB0.first_start >= l.w3 && SB0.first_end >= L1.mid_right)
                return fre::verify::accept(s, ka, kCertain);
            // The interim code depends on which dent lies lower: lwr 8 with rwr 8 writes s, while
            // lwr 8 with rwr 9 or 0 writes a.
            if (c.lwr() != 0 && c.lwr() < l.h2) {
                // written before the last test and kept even when it rejects
                const uint16_t code = c.rwr() != 0 && c.lwr() >= c.rwr() ? ks : ka;
                FRE_write_result(s, code, 0, 0, 1);
                // The flag is added with an or, so bits already set in verifier_flags survive.
                s->verifier_flags |= kCertain;
            }
            // An overlap of one row is tolerated: last_row 10 with first_row 9 passes, and with
            // first_row 8 the shape ends.
            if (c.L == 2 && L0.last_row - L1.first_row > 1)
                return 0;
            return fre::verify::accept(s, ks, kCertain);
        }
        // 46.3
        if (SB0.first_start < L1.gravity_col) {
            toFortySeven = true;
        } else {
            // 46.4 to 46.6
            if (c.RS.count() > 0 && l.h12 < c.RS.absRow(0) && c.RS.absRow(0) < l.h3 && c.RS.size(0) > 2)
                return 0;
            // The width test works one way only, refusing a second loop more than 5 wider than the
            // first, while heights may not differ by more than 5 either way.
            if (c.L == 2 && (L1.wide_len - L0.wide_len > 5 || std::abs(height(L0) - height(L1)) > 5))
                return 0;
            return fre::verify::accept(s, ka, kCertain);
        }
    }
    // 47
    if ((c.rFoot > 0 && c.rightLine() == -3) || c.rFoot > 1)
        return fre::verify::accept(s, ka, kCertain);
    // From here step 47 always answers. This branch takes shapes with a waist or without lwr, so
    // the tests after it can count on a waist of 0 and a nonzero lwr.
    if (c.waist() != 0 || c.lwr() == 0) {
        if (c.loL > 0 && std::abs(LP.edge(3) - c.botL) > 1)
            return fre::verify::accept(s, ka, kCertain);
        return fre::verify::accept(s, ks, kCertain);
    }
    if (c.lwr() < L1.first_row && c.botR - RP.edge(3) > 1)
        return fre::verify::accept(s, ka, kCertain);
    if (c.lHead == 0 && c.rFoot == 0 && c.RS.count() == 0 && RP.edge(3) >= c.botR && L1.first_row - c.lwr() <= 1)
        return fre::verify::accept(s, ks, kOtherCase, {kS});
    if (c.lwr() >= l.h2 || c.rwr() != 0)
        return fre::verify::accept(s, ks, kCertain);
    // The corner tests settle what the margins left open: with neither 4 nor 8 found the answer is
    // a, and otherwise corner 6 chooses between a and s.
    if (c.sa(4) == 0 && c.sa(8) == 0)
        return fre::verify::accept(s, ka, kCertain);
    return fre::verify::accept(s, c.sa(6) != 0 ? ka : ks, kCertain);
}

// Step 48: a square bottom-right corner.
int squareCorner(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION& L0 = c.L0;
    const Side& LP = c.LP;
    // The search is given the bottom rows and the column W - 1: with hLast 23 and h524 5, rows 18
    // to 23.
    const int corner = FRE_right_bottom_corner(s, l.hLast - l.h524, l.hLast, c.W - 1);
    if (corner != 0) {
        if (c.rwr() != 0 && c.lHead > 0 && c.lFoot > 0)
            return kStep49;
        // A right step no lower than the end of the first loop speaks against an a, even with a
        // square corner.
        if (c.RS.count() > 0 && c.RS.absRow(0) <= L0.last_row)
            return 0;
        return fre::verify::accept(s, ka, kCertain);
    }
    if (c.lHead != 0 || c.rFoot != 0)
        return kStep49;
    // rwr may lie at most 2 rows below L0.last_row: with last_row 9, 11 passes and 12 goes to step
    // 49. Everything that passes is decided below as 8, B or s.
    if (!(c.rwr() != 0 && c.rwr() - L0.last_row < 3))
        return kStep49;
    if (c.type == 5 && c.lwr() != 0 && std::abs(c.lwr() - c.rwr()) <= 2 && c.prevClass != kCapitalClass)
        return fre::verify::accept(s, k8, kCertain);
    // Adding 1 turns the height into a row count, so both loops need at least h4 rows. Without
    // that a straight left side gives s, not B.
    const bool tallLoops = height(L0) + 1 >= l.h4 && height(c.L1) + 1 >= l.h4;
    if (c.topL < 2 && LP.edge(1) < 2 && LP.edge(2) < 2 && LP.edge(3) < 2 && c.botL <= 1) {
        if (tallLoops)
            return fre::verify::accept(s, kB, kCertain);
        return fre::verify::accept(s, ks, kOtherCase, {kS});
    }
    // This second way to B allows edges set in from the margin, such as 3, 3, 3, as long as they
    // stay within 1 of edge(2) and topL and botL add up to no more than 1.
    if (c.leftLine() != 1 || c.topL > 1 || c.botL > 1 || c.topL + c.botL > 1 || !near1(LP.edge(2), LP.edge(1)) ||
        !near1(LP.edge(2), LP.edge(3)) || !tallLoops)
        return fre::verify::accept(s, ks, kOtherCase, {kS});
    return fre::verify::accept(s, kB, kCertain);
}

// Step 49: g by the right waist, a by the right steps.
int gOrAByTheRight(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const int rwr = c.rwr();
    if (L0.last_row <= rwr && rwr <= L1.first_row &&
        (c.rHead > 1 || (c.RS.count() > 0 && c.RS.absRow(0) <= L0.mid_row)))
        return fre::verify::accept(s, kg, kCertain);
    if (rwr != 0)
        return kGoOn;
    // rwr is 0 from here on. With a right foot, the absence of right steps already gives a;
    // without one, the first step must lie at or below L1.first_row.
    if (c.rFoot > 0) {
        if (c.RS.count() < 1)
            return fre::verify::accept(s, ka, kCertain);
    } else if (c.RS.count() < 1 || c.RS.absRow(0) < L1.first_row) {
        return kGoOn;
    }
    // The signed row is needed here, since absRow would hide the sign. With h2 12 and w6 3, row -8
    // with size 4 goes on, while row 8, or a size of 3, gives a.
    const int r = c.RS.row(0);
    if (r >= 0 || std::abs(r) >= l.h2 || c.RS.size(0) <= l.w6)
        return fre::verify::accept(s, ka, kCertain);
    return kGoOn;
}

} // namespace

// Step 36 lets unsuitable shapes out first. The branch through steps 39 to 45 always ends in an
// answer, so only step 36 and steps 49 to 52 can pass a shape to the next group.
int waistRules(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    // SR was stored by middleRules, which therefore has to run first. Subtracting it from wLast
    // turns the margin into a column: wLast 19 and SR 5 give 14, which must lie right of mid_right
    // in both loops.
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const Side& LP = c.LP;
    // 36
    if (l.wLast - c.SR <= L0.mid_right || l.wLast - c.SR <= L1.mid_right || c.SR >= l.w2 ||
        (c.type != 2 && c.prevClass != kSmallClass && c.H >= c.W) ||
        (c.lwr() == 0 && c.rwr() == 0 && c.waist() == 0 && L0.last_row > l.h712 && L1.first_row - L0.last_row <= 1))
        return kGoOn;
    // Only kStep46 is told apart from kGoOn here. The step codes of the later helpers need no
    // test, because falling through already leads to the step they name.
    int next = sByTheBar(c);
    if (isDecision(next))
        return next;
    if (next != kStep46) {
        // 39 to 42
        if (const int r = withoutWaist(c); r != kGoOn)
            return r;
        // 43
        if (c.BMX == c.W && c.waist() == 0 && c.lwr() == 0 && c.rwr() == 0 && c.headsFeetClear())
            return fre::verify::accept(s, ke, kCertain);
        // 44, 45
        if (const int r = sByTheWaists(c); isDecision(r))
            return r;
        return eByTheLines(c);
    }
    // 46, 47
    if (const int r = bottomBay(c); isDecision(r))
        return r;
    // 48
    if (const int r = squareCorner(c); isDecision(r))
        return r;
    // 49
    if (const int r = gOrAByTheRight(c); isDecision(r))
        return r;
    // 50
    if (c.H > 17 || c.prevClass == kCapitalClass || c.prevClass == kDigitClass || c.ST != 0 || c.SB != 0)
        return kGoOn;
    // The exit above also skips steps 51 and 52, so those see only H up to 17. The loops must be
    // flat for an e: a height of 2 needs a mid width of at least 4.
    if (c.upperBar() != 0 && c.W - c.BME < 3 && c.leftLine() == 4 && c.lFoot == 0 && c.lHead == 0 &&
        height(L0) >= 2 && height(L1) >= 2 && midWidth(L0) >= 2 * height(L0) && midWidth(L1) >= 2 * height(L1))
        return fre::verify::accept(s, ke, kCertain);
    // 51
    if (height(L0) < 3 && height(L1) < 3 && midWidth(L0) < 4 && midWidth(L1) < 4 &&
        !(c.topL > 1 && LP.edge(1) > 1) && c.rFoot == 0)
        return fre::verify::accept(s, ks, kCertain);
    // 52
    if (height(L0) >= 1 && height(L1) + 1 >= 2 * height(L0) + 2 && std::abs(LP.edge(1) - L1.mid_left) <= 1)
        return fre::verify::accept(s, ka, kCertain);
    // With L0 mid columns 4 to 7 the mid width is 3, so L1 needs 6 columns, such as 3 to 8.
    if (midWidth(L1) + 1 >= 2 * midWidth(L0) && c.topL > l.w6 && std::abs(LP.edge(1) - L1.mid_left) <= 1)
        return fre::verify::accept(s, ka, kCertain);
    return kGoOn;
}

} // namespace fre::earlier::twoloops
