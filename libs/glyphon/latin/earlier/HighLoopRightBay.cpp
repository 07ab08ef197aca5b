// The discriminator of one loop in the upper part with bays open to the
// right (e, p, a, g, b, E, F, f, Q, @): the at sign and broken g and e are
// asked on the way.
#include "libs/glyphon/latin/earlier/LoopTerms.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

using namespace fre::earlier;

namespace {

constexpr uint16_t kAt = 64, kE = 69, kF = 70, kf = 102, kQ = 81, ka = 97, ke = 101, kg = 103, kb = 98, kp = 112,
                   kP = 80;
// Value of passMode() under which a thin foot does not count against b in lowBays().
constexpr int kCutPass = 8;

// Holds one glyph's measurements while a chain of tests runs. run() fills the derived fields, then
// each step either settles the answer or passes the glyph on. A 0 from a step after atSign() ends
// the search, so moving a test changes which glyphs the later ones see.
struct Ep : LoopTerms {
    const FRE_REGION &RB, &RB1, &RB2, &SB;
    int nR;
    // Placeholders: run() must store the real values before the first step. atSign() reads g, the
    // later steps read the others.
    int g = -1, hb = 0, mr = -1, aw = -1, kTurn = 0;

    explicit Ep(FRE_CHAR_STATE* st)
        : LoopTerms(st), RB(k.RB), RB1(k.RB2), RB2(k.RB3), SB(k.SB), nR(k.nRB())
    {
    }
    int accept(uint16_t c) { return exitCode(s, c, 32); }
    int acceptP() { return exitWith(s, kp, kP, 16); }
    // an arm on the left: a head or a foot of at least w/12
    bool leftArm() const { return lHead() >= q.w12 || lFoot() >= q.w12; }
    bool bars() const { return s->top_hbar != 0 && s->bottom_hbar != 0; }
    int topSpan() const { return s->top_hbar_width; }
    int botSpan() const { return s->bottom_hbar_width; }

    int run();
    int atSign();      // step 2
    int capitals();    // steps 3 to 7
    int fromShape();   // steps 8 to 12
    int rightSteps();  // steps 11, 12
    int lowBays();     // steps 13 to 19
    int stemOrTail();  // steps 16 to 19
};

int Ep::run()
{
    // Shapes this discriminator does not handle leave before anything is measured. A single nST()
    // or nSB() is let through because the a and Q tests need it.
    if (nLB() != 0 || nST() > 1 || nSB() > 1)
        return 0;
    const int m = L.mid_row;
    g = FRE_max_gap_ctr(s, std::max(0, m - 2), m + 2 > H ? hLast : m + 2);
    hb = fre::verify::oneRunRows(s, b, hLast);
    const fre::verify::Band bottom = fre::verify::band(s, hLast - q.h6, hLast);
    mr = bottom.right;
    aw = bottom.average;
    // Tells a bulging left side from a straight one: lpC values of 10, 4, 4, 10 give 6 - (-6) =
    // 12, while an evenly slanted 0, 1, 2, 3 gives 0. fromShape() and stemOrTail() compare it with
    // q.w8.
    kTurn = (lpC(0) - lpC(1)) - (lpC(2) - lpC(3));
    // Zero is a final refusal here; a negative result alone lets the glyph go on to capitals().
    if (const int r = atSign(); r >= 0)
        return r;
    return capitals();
}

// The at sign's shapes: an answer, or -1 to go on.
int Ep::atSign()
{
    if (nR == 2 && RB.kind == 4 && RB1.kind == 2 && RB.first_row < t && t <= RB.last_row && RB1.first_row > b &&
        RB.open_start < q.w2 && RB1.open_end > q.w2) {
        // A flat loop refuses the glyph outright when rpC(2) is small too. With q.h12 at 4, a loop
        // from row 10 to 13 counts as flat, one from 10 to 14 does not.
        if (nL() != 0 && b - t < q.h12 && rpC(2) < q.w3)
            return 0;
        return accept(kAt);
    }
    if ((nR == 2 || nR == 3) && RB.kind == 4 && RB1.kind == 4 && RB1.last_row == RB.last_row && RB1.first_row >= b &&
        RB.first_row < t && t < q.h2 && RB1.last_row > b && b > q.h2 && RB.mid_left < L.mid_left &&
        L.mid_left < w712 && RB.mid_right > L.mid_right && L.mid_right > w512 && g == 5 && ct > 1)
        return accept(kAt);
    if (nR == 3 && nL() == 1 && RB.kind == 4 && RB1.kind == 4 && RB2.kind == 2 && handOff(s, FRE_atsign))
        return 1;
    // A three-bay glyph that FRE_atsign turned down also leaves with -1 and stays open for the
    // letters.
    if (nR != 1)
        return -1;
    const int m = L.mid_row;
    if ((RB.kind == 4 || RB.kind == 2) && RB.first_row < t && t < q.h2 && RB.last_row > b && b > q.h2 &&
        RB.mid_left < L.mid_left && L.mid_left < botR() && !(rsN() > 0 && std::abs(rsR(1)) < m) &&
        RB.mid_right <= q.w2 && RB.mid_right < L.mid_left) {
        if (g == 4)
            return accept(kAt);
        // With g at 3 instead of 4, row m must also have four runs, the second exactly one column
        // wide. in(m) comes first because it guards the row reads.
        if (g == 3 && in(m) && runs(m) == 4 && k.g.length(m, 1) == 1)
            return accept(kAt);
    }
    return -1;
}

int Ep::capitals()
{
    // 3: E and F with two bays opening down-right
    if (nR == 2 && RB.kind == 4) {
        const bool capital = ct == 5 || prevClass() == 4;
        if (RB.last_row < q.h2 && RB1.kind == 2 && RB1.first_row > b && RB.open_start > L.last_end &&
            std::abs(RB.first_row - t) <= 3 && capital && b < q.h2 && b - t < q.h724 && leftArm() && bars() &&
            topSpan() > w34 && botSpan() > w34)
            return accept(kE);
        if (RB.first_row > b && RB1.first_row > RB.last_row && RB1.kind == 2 && b < RB1.first_row && capital &&
            b < q.h2 && leftArm() && bars() && topSpan() > w34 && botSpan() > w34)
            return accept(kE);
        // The short foot parts F from E: with q.w4 at 6, a top bar of 22 passes with a bottom bar
        // of 15 (7 > 6) but not with one of 16.
        if (RB.last_row < q.h2 && RB.first_row <= b && RB1.kind == 4 && RB1.first_row > b &&
            RB.open_start > L.last_end && ct == 5 && b < q.h2 && b - t <= q.h724 && leftArm() && bars() &&
            topSpan() > w34 && topSpan() - botSpan() > q.w4)
            return accept(kF);
    }
    // 4
    if (handOff(s, FRE_broken_g))
        return 1;
    // Stands after the broken g attempt, so that FRE_broken_g still sees a glyph this line would
    // refuse.
    if (nR == 2 && rpT() > 2)
        return 0;
    // 5: F with one bay opening down-right
    if (nR == 1 && RB.kind == 4 && RB.first_row > b && RB.first_row > q.h2 && ct == 5 && b < q.h2 &&
        b - t < q.h724 && leftArm() && bars() && topSpan() - botSpan() > q.w4) {
        if (rsN() > 0 && topSpan() > w34 && std::abs(rsR(1)) < RB.first_row)
            return accept(kF);
        if (topSpan() >= w1112 && L.gravity_col <= RB.first_end && RB.first_end > q.w2 &&
            RB.first_end - RB.first_start > q.w6)
            return accept(kF);
    }
    // 6: f
    if (lFoot() > 0 && rFoot() > 0 && b < q.h2 && b <= leftWing() && leftWing() < q.h2)
        return accept(kf);
    // Left and right steps must pair up within one row: left 2 with right 1 above q.h2, left 3
    // with right 2 below h23. The sign is part of the value and abs gives the row, so -14 and -15
    // pair up, -14 and -16 do not.
    if (lHead() == 0 && topL() >= q.w4 && nST() == 0 && nSB() == 0 && b < q.h2 && lsN() == 3 && rsN() == 2 &&
        0 < lsR(1) && lsR(1) <= b && lsR(2) < 0 && rsR(1) < 0 && std::abs(lsR(2)) < q.h2 &&
        std::abs(rsR(1)) < q.h2 && std::abs(lsR(2) - rsR(1)) <= 1 && lsR(3) > h23 && rsR(2) > h23 &&
        std::abs(lsR(3) - rsR(2)) <= 1 && rsS(1) > q.w3 && rsS(2) > q.w3)
        return accept(kf);
    // 7: a and Q with a bay opening up-right below the middle
    if (nR == 1 && RB.kind == 2 && RB.first_row > q.h2 && RB.open_start > L.gravity_col - q.w8 &&
        (nST() == 1 || nSB() == 1)) {
        if (ct == 4 && nSB() == 1 && nST() == 0 && (s->top_offset < 3 || SB.first_end < L.gravity_col))
            return accept(kQ);
        // From here the answer is a or nothing; a refused glyph does not reach fromShape().
        if (rpT() > 0 || rsN() > 1)
            return 0;
        return accept(ka);
    }
    return fromShape();
}

int Ep::fromShape()
{
    // 8
    if (rpT() == 2 && std::abs(rpR(1)) > b && rpR(2) > 0)
        FRE_waist(s, b, rpR(2));
    // 9: the shape switch
    if (kTurn < q.w8 || nST() != 0)
        return lowBays();
    const bool openLeft = nR == 1 && RB.kind == 2 && RB.first_row > b &&
                          (RB.open_start < q.w2 - q.w12 || L.gravity_col > RB.open_start);
    if (!openLeft && rpT() != 2) {
        // Without the signs of an e, a bay confined to the right third can still make an a if it
        // starts above b and reaches it. With W at 30 it has to open beyond column 20. Other
        // shapes go to lowBays().
        if (!(nR == 1 && RB.kind == 2 && RB.open_start > (2 * W) / 3 && RB.first_row < b))
            return lowBays();
        return RB.last_row < b ? 0 : accept(ka);
    }
    // 10: e with a flat left side
    if ((leftLine() == 4 || (leftLine() == 1 && topL() > lpC(2) + 1 && botL() > lpC(2) + 1)) &&
        (lsN() == 0 || (lsN() == 1 && 1 <= lsR(1) && lsR(1) <= t))) {
        if (nR == 0 && lHead() == 0 && lFoot() == 0 && rHead() == 0 && nSB() == 0 && rpT() == 2 && rsN() == 3 &&
            rpR(1) < 0 && std::abs(rpR(1)) > b) {
            // The sign of the first right step selects the rows it may lie in: a negative one
            // below mid row as far as b, a positive one at mid row or above. A step that fits
            // neither falls through to rightSteps().
            const int y = rsR(1);
            if (y < 0 && L.mid_row < std::abs(y) && std::abs(y) <= b)
                return accept(ke);
            if (y > 0 && y <= L.mid_row && topR() <= L.mid_right + 2)
                return accept(ke);
        }
    }
    return rightSteps();
}

int Ep::rightSteps()
{
    // the row of the widest right margin, the last row on ties
    const Margin widest = largestMargin(s, 0, H, 1);
    // Three-way result: 0 refuses, 1 is enough by itself, and -1 leaves the decision to the
    // caller's test of the second right step.
    auto wideOpening = [&]() {
        if (nL() != 1 || L.mid_row >= q.h2)
            return 0;
        if (nR == 1 && RB.kind == 2 && RB.mid_row > q.h2)
            return 1;
        return -1;
    };
    auto closing = [&]() {
        // 12
        const int below = b + 1;
        // Index 1 is read in the widest row, so that row needs two runs, and both rows must lie
        // inside the image before they are read.
        if (!in(below) || !in(widest.row) || runs(widest.row) < 2)
            return 0;
        // Start of run 1 less the length of run 0: a first run of 5 columns and a second starting
        // at 9 give 4. With a black width of 16 in the row below the loop, 16 - 4 + 1 = 13 passes
        // for a q.w2 of 12.
        const int first = k.g.start(widest.row, 1) - k.g.length(widest.row, 0);
        return black_width(s->gap_table, below, below) - first + 1 >= q.w2 ? accept(ke) : 0;
    };
    // 11.1
    if (rsN() > 0 && std::abs(rsR(1)) <= L.mid_row) {
        const int w = wideOpening();
        if (w == 0)
            return 0;
        // An undecided opening needs a second right step at h34 or lower and at least q.w2 long.
        // Step 11.7 asks the same but from h23 on.
        if (w < 0 && (rsR(2) < 1 || rsR(2) < h34 || rsS(2) < q.w2))
            return 0;
        return closing();
    }
    // 11.2 to 11.6
    if (rsN() > 2 && rsS(rsN() - 1) > 4 && rsR(rsN()) > 0)
        return 0;
    if (rpT() == 2 && std::abs(rpR(1)) >= h23 && between(q.h3, b, q.h2) && std::abs(rpR(1)) - b > q.h3)
        return 0;
    if (ct == 4 && b >= h23)
        return accept(kQ);
    if (nR != 0 && leftWaist() != 0)
        return 0;
    // A left waist with a bay was refused just above; without one it makes g. Both tests must
    // precede the e test below, which could otherwise take the glyph.
    if (nR == 0 && leftWaist() != 0)
        return accept(kg);
    if (lsN() < 1 || std::abs(lsR(1)) < L.mid_row)
        return accept(ke);
    // 11.7
    const int w = wideOpening();
    if (w == 0)
        return 0;
    if (w < 0 && (rsR(2) < 1 || rsR(2) < h23 || rsS(2) < q.w2))
        return 0;
    return closing();
}

int Ep::lowBays()
{
    // 13: bays opening right must lie low
    for (int i = 0; i < nR; ++i) {
        // One misplaced bay refuses the whole glyph; bays of other kinds pass.
        const FRE_REGION& r = fre::verify::reg(s->right_bays, i);
        if ((r.kind == 2 && r.first_row < q.h2) || (r.kind == 4 && r.first_row < L.mid_row))
            return 0;
    }
    // 14: a wide bottom reaching the right edge
    if (aw > q.w2 && wLast - mr <= q.w8) {
        // Every path through this block returns, so steps 15 to 19 see just the glyphs whose
        // bottom is narrow or stops short of the right edge.
        if (nR == 1 && RB.kind == 2 && between(L.mid_row, RB.first_row, b) && lHead() == 0 && lFoot() == 0)
            return accept(ka);
        if (nLB() == 0 && nR == 0 && lsN() == 0 && rpT() == 1 && leftLine() == 1 && between(0, rpR(1), t) &&
            b - t + 1 > q.h3 && L.mid_right - L.mid_left + 1 >= w512 && lHead() >= q.w8) {
            const bool thinFoot = lFoot() < q.w8 && passMode(s) != kCutPass && lpC(2) - botL() < q.w8;
            if (!thinFoot && rHead() == 0 && rFoot() == 0 && topR() <= L.mid_left && botR() <= rpC(3))
                return accept(kb);
        }
        if (nR == 1 && RB.kind == 2 && RB.first_row < b)
            return 0;
        if (rpT() > 0 && std::abs(rpR(1)) < t)
            return 0;
        // Head and foot on the left settle it as E or nothing: with the loop ending below h712,
        // the glyph is not offered to the Q and e tests.
        if (lHead() >= q.w12 && lFoot() >= q.w12)
            return b > h712 ? 0 : accept(kE);
        if (leftLine() == 1 && ct == 5 && topL() < lpC(1) && botL() < lpC(3))
            return b > h712 ? 0 : accept(kE);
        if (ct == 4 && b >= h23)
            return accept(kQ);
        if (nSB() == 1 && rHead() > 1 && SB.mid_left < L.mid_left && SB.mid_right > L.mid_right)
            return exitCode(s, kg, 1);
        if (secondWing() != 0)
            return 0;
        // e is the default at this point. It is withheld when nL() is 1, there is a right step,
        // and the first right turn is negative and lies below b.
        if (nL() != 1 || rpT() <= 0 || rsN() < 1 || rpR(1) >= 0 || std::abs(rpR(1)) <= b)
            return accept(ke);
        // Right steps all outside the rows from the loop's bottom to the
        // right edge's first turn would leave the shape accepted without a
        // character: it is refused, as one with a step inside those rows is.
        return 0;
    }
    // 15
    if (lFoot() == 0 && rFoot() > w512 && lsN() == 0 && nST() == 0 && nSB() == 0)
        return accept(ke);
    if (lFoot() == 0) {
        if (lHead() == 0 && nR == 1 && RB.kind == 2 && rpT() == 2) {
            // The first right turn has to fall between loop and bay: with b at 20 and the bay
            // starting at row 28, rows 21 to 27 qualify.
            const int a = std::abs(rpR(1));
            if (b < a && a < RB.first_row && RB.first_row > q.h2 && lsN() == 0)
                return accept(ke);
        } else if (nR == 0 && rpT() >= 1 && b < q.h2 && std::abs(rpR(rpT())) >= h58 && botR() >= q.w2 &&
            !(leftLine() == 1 && topL() == 0 && botL() == 0))
            return accept(ke);
    }
    if (nR == 1 && leftLine() == 4 && RB.kind == 2 && lsN() == 0 && RB.first_row > L.mid_row && nST() == 0 &&
        nSB() == 0)
        return accept(b >= h23 && ct > 3 ? kQ : ke);
    if (nR != 0 && RB.kind == 4 && RB.first_row < L.mid_row &&
        ((RB.last_row > b && RB.last_row > q.h2) || b > hLast - q.h524))
        return 0;
    return stemOrTail();
}

int Ep::stemOrTail()
{
    const int m = L.mid_row;
    // 16: F, then p with both feet
    if (lHead() >= q.w12 && lFoot() >= q.w12 && ct == 5 && nR == 1 && RB.kind == 4 && RB.first_row > b &&
        RB.last_start <= w512 && RB.last_end >= w23 && in(RB.first_row + 1) &&
        k.g.length(RB.first_row + 1, 1) >= q.w4)
        return accept(kF);
    // Feet on both sides end here in F, p or a refusal, so the tail and stem tests below never see
    // such a glyph.
    if (lFoot() > 0 && rFoot() >= 1) {
        if (leftLine() == 6 && botR() > q.w2 && L.mid_right < botR())
            return 0;
        if (ct == 5 && nR == 1 && RB.kind == 4 && RB.first_row > b && RB.first_start > q.w2 &&
            RB.first_end - RB.first_start > 1)
            return accept(kF);
        if (lsN() > 2)
            return 0;
        if (lpC(1) - lpC(3) > 3 && in(m) && in(b + 1) && lb(m) <= lb(b + 1))
            return 0;
        if (nL() != 1)
            return acceptP();
        if (nR == 1 && RB.kind == 4 && RB.first_end > L.gravity_col)
            return 0;
        if (rsN() < 1)
            return acceptP();
        const int y = rsR(1), a = std::abs(y);
        if (y < 0 && a < m && rsS(1) > 3)
            return 0;
        // Missing a single condition of the refusal makes p. With t at 10 and b at 30, a first
        // step on row 35 is p at once, while one on row 20 still has to fail a width or edge test.
        if (b <= a || t >= a || rsS(1) < q.w524 || topR() < wLast || L.mid_right > w1924 ||
            (in(b) && in(t) && rm(b) < rm(t) + q.w524))
            return acceptP();
        return 0;
    }
    // 17: p from the tail below the loop
    const bool tailShape = (nR == 0 && (rpT() == 1 || rpT() == 2) && std::abs(rpR(1)) > m) || (nR == 1 && RB.kind == 4);
    if (tailShape && kTurn < q.w8) {
        if (hb < q.h6 || b <= q.h8)
            return 0;
        if (rpT() == 2 && rpR(2) < 0 && rpR(1) > m)
            return 0;
        if (nR == 1 && RB.open_end > L.mid_right && topR() < rpC(1) && rpC(1) < rpC(2) && rpC(2) < rpC(3))
            return 0;
        // A left side that recedes at both ends is an e, not a stem: lm values of 6, 2 and 5 at
        // the top, middle and bottom rows pass, as the differences 4 and 3 both exceed 1.
        if (nL() == 1 && in(hLast) && in(q.h2) && lb(hLast) + 1 > q.w2 && lm(0) - lm(q.h2) > 1 &&
            lm(hLast) - lm(q.h2) > 1)
            return accept(ke);
        if (nR == 1) {
            // Compares the bay's width at its last row with the loop's at mid row: a loop from 8
            // to 20 and a bay from 5 to 27 give -12 + 22 = 10, refused for a q.w724 of 7.
            if ((L.mid_left - L.mid_right) + (RB.last_end - RB.last_start) > q.w724)
                return 0;
            if (RB.kind == 4 && RB.first_start > L.mid_right)
                return 0;
        }
        if (nL() == 1) {
            if (nR == 1 && RB.kind == 4 && RB.first_end > L.gravity_col)
                return 0;
            if (rsN() > 0 && rsR(1) < 0 && std::abs(rsR(1)) < m && rsS(1) > 3)
                return 0;
            if (in(m) && (lm(m) - L.mid_left) + (lb(m) - L.mid_right) > q.h3)
                return 0;
        }
        return acceptP();
    }
    // 18: p from the stem
    if (hb > q.h8 && leftLine() <= 2 && botR() < L.gravity_col) {
        if (nR > 0 && k.lastRightBay().kind == 2)
            return 0;
        if (rpT() > 1)
            return 0;
        if (nL() == 1) {
            if (rpT() == 1 && rpR(1) < 0 && std::abs(rpR(1)) < t)
                return 0;
            // The second line asks whether the loop is wider at its first row than at mid row:
            // columns 4 to 14 against 6 to 13 give 10 - 7 = 3, which is over 1.
            if (0 < rsR(1) && between(q.h6, rsR(1), t) &&
                (L.first_end - L.first_start) + (L.mid_left - L.mid_right) > 1)
                return 0;
            if (nR == 1 && RB.kind == 4 && (t - b) + (RB.last_row - RB.first_row) > q.h6)
                return 0;
        }
        return acceptP();
    }
    // 19: last chances
    const int lowerEnd = nL() >= 2 ? L1.last_row : 0;
    // With fewer than two loops lowerEnd is 0, so the test against h23 passes and L1 is not read.
    if (ct == 2 && nST() == 0 && mr > q.w2 && lsN() == 0 && lowerEnd < h23) {
        if (nL() == 1 && t < h512 && b > h23 && rpT() == 1 && between(q.h6, rpR(1), t))
            return 0;
        return accept(ke);
    }
    // The tail of Q needs at least twice as much room below the loop as there is above it: with t
    // at 3 and hLast at 40, b may be 34 at the lowest.
    if (t >= 2 && b > h23 && b - t + 1 >= h712 && L.mid_right - L.mid_left + 1 >= w23 && hLast - b >= 2 * t &&
        nR == 1 && RB.kind == 2 && RB.first_row > b && RB.open_start >= q.w2)
        return accept(kQ);
    return handOff(s, FRE_broken_e) ? 1 : 0;
}

} // namespace

extern "C" int FRE_ep(FRE_CHAR_STATE* s)
{
    // Has to pass before Ep is built, because the constructor already binds region references and
    // takes the bay count.
    if (!usable(s))
        return 0;
    Ep d(s);
    return d.run();
}
