// The two-loop discriminator's entry: the measures every rule reads, the
// waist and the bar between the loops recomputed for this character, and
// the first rules (E, F, a, &, %, $, e, s, 8, d, Q and the at sign).
#include "libs/glyphon/latin/earlier/TwoLoops.h"
#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>
#include <iterator>

namespace fre::earlier::twoloops {

namespace {

// The constructor asks for index 1 whatever the number of loops, so c.L, and not L1 itself, tells
// whether there is a second loop.
const FRE_REGION& region(const FRE_REGION_LIST* l, int i) { return fre::verify::reg(l, i); }

// The entry measures of the margins: between the loops' middles for two
// loops, above the middle of a low single loop; -1 where no case applies.
void takeMeasures(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    // On the right side RM has to be found first, because its row divides the search: RN1 runs
    // from the upper middle down to it, RN2 from the row after it to the lower middle.
    if (c.L == 2) {
        c.LM = extreme(s, true, c.L0.mid_row, c.L1.mid_row, 0);
        c.RM = extreme(s, true, c.L0.mid_row, c.L1.mid_row, 1);
        c.RN1 = extreme(s, false, c.L0.mid_row, c.RM.row, 1);
        // Without this test a missing RM, at row -1, would start the search at row 0 and give RN2
        // a value that belongs to no dent.
        if (c.RM.row != -1)
            c.RN2 = extreme(s, false, c.RM.row + 1, c.L1.mid_row, 1);
        c.RNA = extreme(s, false, 0, c.H, 1);
    } else if (c.L == 1 && c.L0.mid_row >= c.l.h2) {
        // With one loop there is no upper middle to start from, so the left side is searched from
        // h8, and the row found there starts the search on the right.
        c.LM = extreme(s, true, c.l.h8, c.L0.mid_row, 0);
        c.RM = extreme(s, true, c.LM.row, c.L0.mid_row, 1);
        c.RN1 = extreme(s, false, c.LM.row, c.RM.row, 1);
        if (c.RM.row != -1)
            c.RN2 = extreme(s, false, c.RM.row + 1, c.L0.mid_row, 1);
        c.RNA = extreme(s, false, 0, c.H, 1);
    }
}

// Step 4: the waist between the loops and the bar joining them, kept in
// the state for the later rules and for later discriminators.
void measureWaistAndBar(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    FRE_waist(s, c.L0.last_row, c.L1.first_row);
    // The bar is sought strictly between the loops: with the upper one ending at row 10 and the
    // lower starting at 15, in rows 11 to 14. Loops in adjoining rows leave an empty range.
    s->upper_hbar = FRE_center_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, c.L0.last_row + 1,
                                   c.L1.first_row - 1);
    // BMX and BME are set only when a bar was found, so a rule must test upperBar() before it
    // reads either of them.
    if (s->upper_hbar != 0) {
        const fre::verify::Band b = fre::verify::band(s, s->upper_hbar_first, s->upper_hbar_last);
        c.BMX = b.widest;
        c.BME = b.average;
    }
}

// Compares the loops at their middle rows only, ends included: columns 3 to 8 and 8 to 12 overlap,
// 3 to 7 and 8 to 12 do not.
bool overlapInColumns(const FRE_REGION& a, const FRE_REGION& b)
{
    return a.mid_right >= b.mid_left && b.mid_right >= a.mid_left;
}

// The bars of an E or F drawn with two small loops (steps 5 and 7.1).
bool smallLoopsAndBars(const Ctx& c)
{
    const FRE_CHAR_STATE* s = c.s;
    // A head or a foot on the left is enough; both are not needed. The width of the bottom bar is
    // left to the callers, which use it to tell E from F.
    return c.type == 5 && height(c.L0) < c.l.h524 && height(c.L1) < c.l.h524 &&
           !(c.lHead < c.l.w12 && c.lFoot < c.l.w12) && s->top_hbar != 0 && s->bottom_hbar != 0 &&
           s->top_hbar_width > c.l.w34;
}

// Step 7: one right bay.
int oneRightBay(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1, &RB0 = c.RB0;
    if (RB0.kind == 4) {
        if (RB0.last_row < l.h2 && L0.last_row < l.h2 && l.h2 < L1.first_row && smallLoopsAndBars(c) &&
            s->top_hbar_width - s->bottom_hbar_width >= l.w524)
            return fre::verify::accept(s, kF, kCertain);
        return kGoOn;
    }
    if (RB0.kind != 2 || RB0.first_row <= L0.last_row)
        return kGoOn;
    // 7.1
    if (RB0.open_start > l.w2 && L0.last_row < l.h2 && l.h2 < L1.first_row && smallLoopsAndBars(c)) {
        // E is tried first, as its bottom bar nearly fills the box: with W at 24 and w8 at 3 it
        // must be at least 21 wide. A shorter bar gives F only if the top bar is clearly longer;
        // otherwise step 7.2 follows.
        if (c.W - s->bottom_hbar_width <= l.w8)
            return fre::verify::accept(c.s, kE, kCertain);
        if (s->top_hbar_width - s->bottom_hbar_width >= l.w524)
            return fre::verify::accept(c.s, kF, kCertain);
    }
    // 7.2
    const int turns = c.RP.jumps();
    // A right profile without turns passes, and so does one whose first turn lies below the upper
    // loop's middle, in either direction. Anything else leaves step 7 undecided.
    if (c.type < 5 || c.LS.count() != 0 || L1.first_row < L0.last_row ||
        (turns != 0 && (turns < 0 || std::abs(c.RP.jumpRow(0)) <= L0.mid_row)))
        return kGoOn;
    // 7.3
    if (c.L == 2) {
        switch (marginRead(c)) {
        case MarginRead::HookA: return fre::verify::accept(c.s, ka, kCertain);
        case MarginRead::Close:
            // A right bay that opens above the half height speaks against the a that the margins
            // suggest, so the shape is refused.
            if (RB0.kind == 2 && RB0.first_row < l.h2)
                return 0;
            return fre::verify::accept(c.s, ka, kCertain);
        case MarginRead::Skip:
        case MarginRead::Open: break;
        }
    }
    // 7.4
    if (c.LP.edge(1) - c.LP.edge(0) > 2)
        return 0;
    return fre::verify::accept(c.s, kAmp, kCertain);
}

// Step 8: two small loops far apart, a percent sign drawn with its bar.
int farApart(Ctx& c)
{
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    if (!(L1.first_row - L0.last_row >= c.l.h3 && height(L0) <= c.l.h4 && height(L1) <= c.l.h4))
        return kGoOn;
    // A wing row is taken as evidence of the slanting bar. Without one the side jumps must supply
    // it: they have to lie between the loops, and the lower loop has to sit further right than the
    // upper.
    if (c.s->single_wing_row_a == 0 && c.s->single_wing_row_b == 0) {
        const int rs = c.RS.count();
        if (!(L1.gravity_col > L0.gravity_col && c.LS.count() == 2 && (rs == 1 || rs == 2) &&
              c.LS.row(0) > L0.last_row && c.LS.absRow(1) < L1.first_row && c.RS.absRow(0) > L0.last_row &&
              c.RS.absRow(rs - 1) < L1.first_row))
            return kGoOn;
    }
    // A hook at one of these corners only leaves the question to the later steps, whereas a second
    // wing row ends the whole discriminator with a refusal.
    if (c.sa(4) == 0 && c.sa(8) == 0) {
        if (c.s->wing_row2 != 0)
            return 0;
        return fre::verify::accept(c.s, kPercent, kCertain);
    }
    return kGoOn;
}

// Step 11: an e whose middle bar spans the box.
int fullBarE(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const Side &LP = c.LP, &RP = c.RP;
    if (!(c.upperBar() != 0 && c.W - c.BME <= 3 && c.headsFeetClear() && c.ST == 0 && c.SB == 0 &&
          c.waist() == 0 && c.lwr() == 0 && c.LS.count() == 0 && c.RS.count() == 0))
        return kGoOn;
    // True only when both left corners lie to the right of the middle edge: corners at 4 and 3
    // with edge(2) at 1 qualify. Both branches below leave the step without it, so 11.3 can count
    // on a bulging left side.
    const bool leftBulges = !(c.topL <= LP.edge(2) || c.botL <= LP.edge(2));
    if (c.rwr() == 0 && c.topL >= l.w6 && LP.edge(3) <= c.botL && RP.edge(1) >= c.topR &&
        (l.w6 <= l.wLast - c.botR || (c.botR < RP.edge(2) && c.W == c.BME))) {
        if (!leftBulges)
            return kGoOn;
        // Each loop must be at least w4 wide either at its middle or in its row next to the bar. A
        // shape that fails here is not lost, but gets a second chance in 11.3.
        if (!(c.topR >= RP.edge(2) || c.botR >= RP.edge(2)) &&
            !(midWidth(L0) < l.w4 && L0.last_end - L0.last_start < l.w4) &&
            (midWidth(L1) >= l.w4 || L1.first_end - L1.first_start >= l.w4))
            return fre::verify::accept(c.s, ke, kCertain);
    } else if (!leftBulges) {
        return kGoOn;
    }
    // 11.3
    if (L0.last_row > l.h2 || L1.first_row < l.h512 || L1.first_row <= L0.last_row || L0.mid_right > l.w2 ||
        L1.mid_left >= l.w2 || L1.mid_right <= l.w2 || c.topR > L1.mid_right + 1 || c.botR > L1.mid_right + 1)
        return kGoOn;
    // What is left has an upper loop whose middle row ends by w2 and a lower loop whose middle row
    // spans w2, with no right corner more than a column beyond it.
    return fre::verify::accept(s, ke, kCertain);
}

// Step 12: s, 8 and a read from the two black runs of the row under the
// upper loop. Answers kGoOn for step 13 and 14 for step 14.
constexpr int kToStep14 = 14;
// Weighs the strokes on either side of the upper loop in its last row. A left stroke about twice
// the right one points to s or 8, the reverse to a. An answer of 0 or 1 is final for frameRules;
// the other two values only choose where it continues.
int rowUnderUpperLoop(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1;
    const Rows g{s};
    // 12.1
    if (c.topL >= l.w2)
        return kToStep14;
    if (c.L != 2)
        return kGoOn;
    // 12.2
    const int r = L0.last_row;
    // The row must have exactly three runs, because the widths below are worked out from runs 1
    // and 2.
    if (c.LB != 0 || c.RB != 0 || c.RS.count() != 0 || c.ST != 0 || L1.first_row <= L0.last_row ||
        L0.last_row >= l.h2 || g.runs(r) != 3)
        return kGoOn;
    // A black stroke is the gap between two runs, and run 0 is taken to start at column 0. With
    // run 0 of length 2, run 1 at 6 with length 4 and run 2 at 12, w1 is 4 and w2 is 2.
    const int w1 = g.start(r, 1) - g.length(r, 0);
    const int w2 = g.start(r, 2) - g.start(r, 1) - g.length(r, 1);
    const int ls = c.LS.count();
    // 12.3
    if (ls == 1 && (c.LS.row(0) < 1 || c.LS.row(0) >= L1.first_row))
        return kGoOn;
    // Holds the step to continue from: two or more left jumps skip the s and 8 tests of 12.4 to
    // 12.6.
    int sub = ls >= 2 ? 7 : 4;
    if (sub == 4) {
        // 12.4
        bool toSix = c.SB != 0 || c.rFoot != 0 || c.lHead != 0 || c.rHead != 0 || L0.last_end <= L0.gravity_col;
        if (!toSix) {
            // A right stroke of 1 needs a left one of at least 4. A wider one needs twice its
            // width, so 3 needs 6, or 5 when the left waist lies below h2.
            if (w2 == 1)
                toSix = w1 <= 3;
            else
                toSix = !((w2 > 1 && 2 * w2 <= w1) || (c.lwr() > l.h2 && w2 > 1 && 2 * w2 <= w1 + 1));
        }
        if (!toSix) {
            // 12.5
            if (c.sa(4) != 0 || c.sa(8) != 0)
                return fre::verify::accept(s, ks, kSeconds, {k8});
            if (c.type == 5)
                return fre::verify::accept(s, k8, kCertain);
            if (c.leftLine() == 4 && ls == 0 && s->middle_hbar != 0 && s->middle_hbar_first >= L0.last_row - 1 &&
                s->middle_hbar_last <= L1.first_row && s->middle_hbar_width > l.w1112)
                return 0;
            return fre::verify::accept(s, ks, kCertain);
        }
        // 12.6
        if (c.type == 2 && c.prevClass == kSmallClass && c.SB == 0 && c.waist() != 0 && c.lwr() != 0 &&
            c.rwr() != 0 && L0.last_end > L0.gravity_col && ((w2 == 1 && w1 > 3) || (w2 > 1 && 2 * w2 < w1)))
            return fre::verify::accept(s, ks, kCertain);
        // After a single left jump 12.7 ends the step, since it demands exactly two. Only a shape
        // without left jumps moves straight on to the tests for a.
        sub = ls == 0 ? 8 : 7;
    }
    // 12.7
    if (sub == 7 && !(ls == 2 && c.LS.row(0) < 0 && 1 <= c.LS.row(1) && c.LS.row(1) <= L0.last_row))
        return kGoOn;
    // 12.8
    if (c.SB == 1 && c.rFoot >= 0 && c.lHead == 0 && c.rHead == 0 && c.rwr() == 0 && L0.last_end >= l.w3 &&
        ((w1 == 1 && w2 > 3) || (w1 > 1 && 2 * w1 <= w2)))
        return fre::verify::accept(s, ka, kCertain);
    // 12.9
    if (c.rHead == 0) {
        const bool lowWaist = c.lwr() == 0 || c.lwr() > l.h512;
        const bool twoSteps = ls == 2 && c.RP.edge(3) < c.botR && c.RP.edge(2) < c.botR;
        // A left waist in the upper part, or two left jumps with the right side stepping out at
        // the bottom, allows a weaker ratio than 12.8: a left stroke of 1 needs a right one of 3
        // here, not 4.
        if (!lowWaist || twoSteps) {
            if ((w1 > 1 && 2 * w1 <= w2) || (w1 == 1 && w2 > 2))
                return fre::verify::accept(s, ka, kCertain);
        }
    }
    // 12.10
    if (c.type != 2)
        return kGoOn;
    // The stroke widths play no part here. The wide right foot carries the decision, provided the
    // left waist is absent or no lower than one row under the upper loop.
    if (c.rHead == 0 && c.lFoot < 2 && c.rwr() == 0 && !(c.lwr() != 0 && c.lwr() > L0.last_row + 1) &&
        L0.last_row < l.h512 && c.rFoot >= l.w6)
        return fre::verify::accept(s, ka, kCertain);
    if (c.waist() == 0 && c.rwr() == 0 && ls == 0 && c.SB == 0 && c.rHead == 0 && c.rightLine() == -1 &&
        ((w1 > 1 && 2 * w1 < w2 && c.lwr() == 0) || (w1 == 1 && w2 > 2)))
        return fre::verify::accept(s, ka, kCertain);
    // 12.11
    if (c.prevClass == kSmallClass && passMode(s) != kCutPass && c.lHead == 0 && c.rHead == 0 && c.lFoot == 0 &&
        c.rFoot >= l.w6 && ls == 0)
        return fre::verify::accept(s, ka, kCertain);
    // 12.12
    const auto lastRunStart = [&](int row) { return c.in(row) ? c.rightmostBk(row) + 1 : -1; };
    // The last two rows must reach the right edge: with wLast at 15, rightmostBk has to be 14 or
    // more in both. A row outside the box yields -1 and fails the comparison.
    if (c.type == 2 && c.rwr() == 0 && c.waist() == 0 && L0.last_row <= c.lwr() && c.lwr() <= L1.first_row &&
        c.rHead == 0 && w1 < w2 && lastRunStart(c.H - 2) >= l.wLast && lastRunStart(c.H - 1) >= l.wLast)
        return fre::verify::accept(s, ka, kCertain);
    return kGoOn;
}

// Step 15: a Q or an at sign after a vowel.
int afterVowel(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1, &RB0 = c.RB0;
    // Looks for a small lower loop close under the upper one or overlapping it, with free height
    // beneath. With the lower loop starting at row 13, the upper one must end at row 10 or later.
    if (!(c.type > 3 && isvowel(static_cast<uint16_t>(c.prevCode)) && L0.mid_row < L1.first_row &&
          height(L1) <= l.h524 && l.h524 < l.hLast - L1.last_row && L0.last_row >= L1.first_row - 3 && c.ST == 0 &&
          c.lHead == 0 && c.rHead == 0 && !(height(L0) <= l.w524 && c.upperBar() != 0 && c.BME >= c.W - 1) &&
          c.lwr() == 0 && c.rwr() == 0 && c.waist() == 0 &&
          !(c.type != 5 && L0.last_row <= l.h2 && height(L0) < 2 * height(L1))))
        return kGoOn;
    // The at sign gets the first say, before the refusals below, which guard only the Q.
    if (handOff(s, FRE_atsign))
        return 1;
    if (L1.mid_left > l.w2 && L1.mid_left > L0.gravity_col)
        return 0;
    if (c.RB > 0 && RB0.kind == 4 && RB0.first_row < l.h3 && RB0.last_row <= L0.first_row)
        return 0;
    return fre::verify::accept(s, kQ, kCertain);
}

} // namespace

// Takes over what the state already holds. The margin measures and the bar widths are not filled
// here but by steps 1 and 4 of frameRules, so that function has to run before the other rule sets.
Ctx::Ctx(FRE_CHAR_STATE* st)
    : s(st), l(st), L0(region(st->loops, 0)), L1(region(st->loops, 1)), LB0(region(st->left_bays, 0)),
      RB0(region(st->right_bays, 0)), ST0(region(st->shallow_top_bays, 0)),
      SB0(region(st->shallow_bottom_bays, 0)), LP{st->left_profile}, RP{st->right_profile}, LS{st->left_jumps},
      RS{st->right_jumps}, H(st->height), W(st->width), type(charType(st)), L(n(st->loops)), LB(n(st->left_bays)),
      RB(n(st->right_bays)), ST(n(st->shallow_top_bays)), SB(n(st->shallow_bottom_bays)), lHead(st->top_foot_left),
      rHead(st->top_foot_right), lFoot(st->foot_left), rFoot(st->foot_right), topL(st->top_left_col),
      topR(st->top_right_col), botL(st->bottom_left_col), botR(st->bottom_right_col), upL(st->diff_sum_top_left),
      loL(st->diff_sum_bottom_left), upR(st->diff_sum_top_right), loR(st->diff_sum_bottom_right),
      prevClass(st->prev_char_class), prevCode(st->prev_char_code)
{
}

// Needs two loops and the measures of takeMeasures. HookA is an a whose foot reaches out at the
// lower right: with a right margin of 4 at h2 and a smallest one of 1 at or below the lower loop's
// middle, the difference of 3 is enough.
MarginRead marginRead(const Ctx& c)
{
    const int sa6 = c.sa(6);
    if (sa6 != 0 && c.SB == 1 && c.RNA.row != -1 && c.L1.mid_row <= c.RNA.row &&
        c.rightMargin(c.l.h2) - c.RNA.value > 1)
        return MarginRead::HookA;
    if (sa6 == 0 && (c.leftDrawsIn(c.L0.mid_row) || c.leftDrawsIn(c.L1.mid_row)))
        return MarginRead::Skip;
    // Open needs a dent of at least 2 against both loops: RM 5 with RN1 and RN2 at 3 is open, but
    // RN2 at 4 makes it Close. A missing measure also ends as Close, which the callers read as an
    // a or a refusal.
    const bool open = c.RN1.value != -1 && c.RM.value != -1 && c.RN2.value != -1 && c.RM.value - c.RN1.value > 1 &&
                      c.RM.value - c.RN2.value > 1;
    return open ? MarginRead::Open : MarginRead::Close;
}

// Fills the shared context before it judges: step 1 takes the margins that marginRead uses, and
// step 4 the waist and bar that most later steps test. A 0 from here ends the discriminator, while
// kGoOn hands the same context to the next rule set.
int frameRules(Ctx& c)
{
    FRE_CHAR_STATE* s = c.s;
    const auto& l = c.l;
    const FRE_REGION &L0 = c.L0, &L1 = c.L1, &RB0 = c.RB0;
    // 1
    takeMeasures(c);
    // 2
    int16_t h8 = 0, h6 = 0, h2 = 0, h4 = 0;
    FRE_check_big_hook(s, &h8, &h6, &h2, &h4);
    if (h8 || h6 || h2 || h4)
        return 0;
    // 3
    if (L0.last_row - L1.first_row > l.h4 || c.ST > 1)
        return 0;
    // 4
    measureWaistAndBar(c);
    // 5
    if (c.RB == 1 && RB0.kind == 2 && RB0.first_row > l.h2 && L0.last_row < l.h2 && L1.last_row < l.h2 &&
        std::abs(L0.first_row - L1.first_row) <= 2 && !overlapInColumns(L0, L1) && smallLoopsAndBars(c) &&
        c.W - s->bottom_hbar_width <= l.w8)
        return fre::verify::accept(s, kE, kCertain);
    // 6
    if (L0.last_row < l.h2 && L1.first_row < l.h2 && !overlapInColumns(L0, L1) &&
        !(c.leftLine() == 4 && c.lHead == 0 && c.lFoot == 0 && c.topL > l.w8 && c.botL > l.w8))
        return 0;
    // 7
    if (c.RB == 1) {
        const int r = oneRightBay(c);
        if (r != kGoOn)
            return r;
    }
    // 8
    if (const int r = farApart(c); r != kGoOn)
        return r;
    // 9
    if (L1.first_row - L0.last_row >= l.h3p1 && height(L0) <= l.h524 && height(L1) <= l.h524 &&
        L1.gravity_col - L0.gravity_col >= l.w4) {
        if (handOff(s, FRE_percent))
            return 1;
        if (s->has_cap == 0 && s->bottom_hbar == 0)
            return fre::verify::accept(s, kPercent, kCertain);
        // A digit before the sign rules out the dollar, and so does a right bay of another kind
        // than 4; both leave the percent sign.
        if (c.prevClass != kDigitClass && (c.RB == 0 || (c.RB == 1 && RB0.kind == 4)))
            return fre::verify::accept(s, kDollar, kCertain);
        return fre::verify::accept(s, kPercent, kCertain);
    }
    // 10
    if (L1.first_row - L0.last_row >= l.h8 + l.h2 && height(L0) <= l.h8 && height(L1) <= l.h8)
        return fre::verify::accept(s, kPercent, kCertain);
    // 11
    if (const int r = fullBarE(c); r != kGoOn)
        return r;
    // 12, 13
    const int r12 = rowUnderUpperLoop(c);
    if (r12 == 0 || r12 == 1)
        return r12;
    // An undecided step 12 reaches the d only if the upper loop lies in the right half, while
    // kToStep14 goes there directly. If FRE_d gives no answer, both paths continue with step 15.
    if (r12 == kToStep14 || L0.mid_left >= l.w2) {
        // 14
        if (handOff(s, FRE_d))
            return 1;
    }
    // 15
    return afterVowel(c);
}

} // namespace fre::earlier::twoloops

using namespace fre::earlier;
using namespace fre::earlier::twoloops;

namespace {

// An s with both ends closed on its middle stroke has the two loops of an 8,
// and an 8 whose thin strokes thinned at low resolution reads as that s: the
// s this discriminator reads always lists the 8, so a number can take it.
int listEightWithS(FRE_CHAR_STATE* s, int answer)
{
    if (answer != 1 || (s->result_code != ks && s->result_code != kS))
        return answer;
    const int n = static_cast<int>(std::size(s->candidates));
    int k = 0;
    // The list ends at its first 0 or at the end of the array. A list of S alone becomes S, 8; one
    // that already has the 8, or is full, stays as it is.
    while (k < n && s->candidates[k] != 0 && s->candidates[k] != k8)
        ++k;
    if (k < n && s->candidates[k] == 0)
        s->candidates[k] = k8;
    return answer;
}

} // namespace

extern "C" int FRE_B8(FRE_CHAR_STATE* s)
{
    // Must come before the context is built, because the constructor reads through s at once.
    if (!usable(s))
        return 0;
    Ctx c(s);
    // The order is fixed, since the later sets read what frameRules measured into the shared
    // context. The first answer other than kGoOn ends the loop, a refusal included, so a later set
    // cannot overrule an earlier one.
    for (int (*rules)(Ctx&) : {frameRules, middleRules, waistRules, closingRules})
        if (const int r = rules(c); r != kGoOn)
            return listEightWithS(s, r);
    return 0;
}
