// The left-bay digit discriminator: shapes without loops whose left side
// holds bays or turns and whose right side is plain. Mainly the digit 3;
// also 5, 9, i, j, J, s, $, ? and ), with small square shapes offered to the
// star and the plus first, broken nines and right arrow heads handed on.
// The waist it recomputes at entry stays in the state whatever it answers.
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kSign = 32;
constexpr uint16_t kOtherCase = 16;      // the capital offered beside the small letter
constexpr int kDownLeft = 6, kUpLeft = 8; // left bay openings (open_dir)
constexpr int kUpRight = 2;               // right bay opening
constexpr int kCapitalClass = 4, kDigitClass = 2;
constexpr int kSmallSide = 22; // rows (and columns) of the small square shapes
constexpr int kStarSide = 20;  // columns of a star
constexpr int kSquareSlack = 3;
constexpr int kNoWideRow = 9999; // FRE_row_width's left column when no row is wider than 2

// The ladder rungs the rules name.
struct Rungs3 {
    // The height and width rungs of one name read the same slot of their ladders: slot 3 for h16
    // and w16, 7 for h13 and w13, 15 for h23 and w23. Changing an index on one side only would
    // make row and column thresholds disagree.
    int h16, h524, h14, h724, h13, h512, h12, h712, h58, h23, h34, h56;
    int w16, w14, w13, w512, w12, w12p1, w712, w23, w56, wLast;
    explicit Rungs3(const FRE_CHAR_STATE* s)
        : h16(s->height_ladder[3]), h524(s->height_ladder[4]), h14(s->height_ladder[5]), h724(s->height_ladder[6]),
          h13(s->height_ladder[7]), h512(s->height_ladder[9]), h12(s->height_ladder[11]),
          h712(s->height_ladder[13]), h58(s->height_ladder[14]), h23(s->height_ladder[15]),
          h34(s->height_ladder[17]), h56(s->height_ladder[19]), w16(s->width_ladder[3]), w14(s->width_ladder[5]),
          w13(s->width_ladder[7]), w512(s->width_ladder[9]), w12(s->width_ladder[11]), w12p1(s->width_ladder[12]),
          w712(s->width_ladder[13]), w23(s->width_ladder[15]), w56(s->width_ladder[19]), wLast(s->width_ladder[22])
    {
    }
};

bool inRange(int lo, int v, int hi) { return lo <= v && v <= hi; }

// Everything the rules read, under their names.
struct Three {
    FRE_CHAR_STATE* s;
    Shape f;
    Rungs3 k;
    const FRE_REGION& LB1;
    // rwr is a copy of waist_width taken when the object is built, so FRE_waist has to run first.
    // Despite the field's name the rules compare it with height rungs such as h14, so treat it as
    // a row; 0 is tested as a case of its own.
    int type, tl, rwr; // char type, top-left column, right waist row
    explicit Three(FRE_CHAR_STATE* st)
        : s(st), f(st), k(st), LB1(Shape::at(st->left_bays, 1)), type(charType(st)), tl(st->top_left_col),
          rwr(st->waist_width)
    {
    }
    bool noShallow() const { return f.nST == 0 && f.nSB == 0; }
    int lm(int r) const { return fre::LeftmostBk(s, r); }
    int lb(int r) const { return fre::RightmostBk(s, r); }
    int prev() const { return s->prev_char_class; }
};

// Step 4: i and j from an arm on the left (the dot joined to the stem).
int iAndJ(Three& v)
{
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    if (s->wing_row2 != 0)
        return 0;
    const int arm = f.leftWingRow();
    // The right foot picks the letter. With footBL 5, a footBR of 4 is above 2 and within 2 of the
    // left foot, giving i; a footBR of 0 with type 4 gives j. A footBR of 1 or 2 gives neither,
    // and the next rules are tried.
    if (arm >= v.k.h724 && s->prone_8 == 0 && f.footBL() > 2) {
        if (f.footBR() > 2 && std::abs(f.footBL() - f.footBR()) <= 2)
            return accept(s, 'i', kSign);
        if (f.footBR() == 0 && v.type > 3)
            return accept(s, 'j', kSign);
    }
    const Side& LP = f.PL;
    // A jump entry holds a row in its size and a sign that is tested apart, hence the abs. The
    // first two jumps must frame the arm: with h16 at 4, the arm at 6 and h13 at 8, jumps at 5 and
    // -7 pass if the third lies below h34.
    if (v.k.h16 < arm && arm <= v.k.h13 && v.noShallow() && LP.t() == 3 && inRange(v.k.h16, LP.r(1), arm) &&
        LP.r(2) < 0 && inRange(arm, std::abs(LP.r(2)), v.k.h13) && LP.r(3) > v.k.h34 && f.footBR() == 0 &&
        f.rightLine() == -1) {
        if (f.SR.n() == 0 || (f.SR.n() == 1 && inRange(v.k.h16, f.SR.r(1), arm)))
            return accept(s, 'j', kSign);
    }
    // With no left arm this rule rests on wing_row and context alone, so a preceding character of
    // kCapitalClass switches it off.
    if (arm == 0 && s->prone_8 == 0 && s->wing_row != 0 && v.prev() != kCapitalClass)
        return accept(s, 'i', kSign);
    return 0;
}

// Step 8: two left bays, the first opening down: 3 with the bays' mouths
// reaching the middle, else 5 with its top bar and right head.
int twoLeftBays(Three& v)
{
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    const FRE_REGION &LB = f.LB, &LB1 = v.LB1;
    const Rungs3& k = v.k;
    // A nonzero rwr waives the minimum mouth width; without it one narrow mouth is enough to
    // refuse the shape.
    if (v.rwr == 0 && (mouth(LB) < k.w16 || mouth(LB1) < k.w16))
        return 0;
    if (LB.kind != kDownLeft)
        return 0;
    if (LB1.kind == kUpLeft && LB.open_end > k.w512 && LB1.open_end > k.w512 && LB.last_row < k.h12 &&
        k.h12 < LB1.first_row) {
        const Side& LP = f.PL;
        // A low type needs more proof unless a digit precedes or rwr is set: the second and the
        // next-to-last left jump must fall between the bays. With three jumps both are the same
        // entry; for bays ending at row 10 and starting at 14, a jump at -12 passes.
        if (v.type < 4 && v.prev() != kDigitClass && v.rwr == 0 &&
            !((LP.t() == 3 || LP.t() == 4) && std::abs(LP.r(2)) > LB.last_row &&
              std::abs(LP.r(LP.t() - 1)) < LB1.first_row))
            return 0;
        if (s->middle_hbar)
            return accept(s, '3', kSign);
        // Without a middle bar the ink is measured on the row halfway between the bays: for 10 and
        // 14 that is row 12, whose outermost black columns must lie at least w13 apart.
        const int r = (LB.last_row + LB1.first_row) / 2;
        return v.lb(r) - v.lm(r) >= k.w13 ? accept(s, '3', kSign) : 0;
    }
    if (LB.first_row < k.h13 || LB1.kind != kUpLeft)
        return 0;
    const Side& RP = f.PR;
    // The right edge has to step in below the top bar and come out again, so sample 1 must be
    // smaller than samples 0 and 3. The halving is integer division: a footTR of 9 allows a footTL
    // of at most 3.
    if (f.footTR() <= k.w14 || RP.c(3) <= RP.c(1) || RP.c(0) <= RP.c(1) || f.footTL() >= f.footTR() / 2 ||
        f.footBR() != 0 || !s->top_hbar || !v.noShallow())
        return 0;
    return accept(s, '5', kSign);
}

// Step 14: one left bay opening up: the J's hook, or an s.
int hookUp(Three& v)
{
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    const FRE_REGION& LB = f.LB;
    const Rungs3& k = v.k;
    const Side& RP = f.PR;
    const int tr = f.topR();
    // This describes a straight stem at the right border with a hook low on the left. The first
    // left step must be negative and above h16, the second positive, below h12 and no more than
    // one row above the start of the bay.
    if (f.lines(-1, 1) && (k.wLast - tr <= 1 || (k.wLast - tr == 2 && v.tl > k.w512)) && k.wLast - RP.c(1) < 2 &&
        k.wLast - RP.c(2) < 2 && v.tl > k.w512 && v.rwr == 0 && k.h12 < LB.first_row && LB.first_row <= k.h23 &&
        LB.last_row > k.h34 && LB.open_end >= k.w23 && f.SL.n() == 2 && f.SR.n() == 0 && f.SL.r(1) < 0 &&
        f.SL.r(2) > k.h12 && std::abs(f.SL.r(1)) < k.h16 && f.SL.r(2) >= LB.first_row - 1 && f.footTR() == 0 &&
        f.footBL() == 0 && f.footBR() == 0 && f.footTL() > 2)
        return accept(s, 'J', kSign);
    // The count is tested before the last right step is read, since steps are numbered from 1 and
    // an empty list has no last entry.
    if (LB.first_row > k.h12 && f.SR.n() > 0 && std::abs(f.SR.r(f.SR.n())) < k.h12)
        return accept(s, 's', kOtherCase, 'S');
    return 0;
}

// Step 16: one left bay whose mouth reaches the middle: ?, 9 or 3.
int oneWideLeftBay(Three& v)
{
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    const FRE_REGION& LB = f.LB;
    const Rungs3& k = v.k;
    const Side &LP = f.PL, &RP = f.PR;
    const int o = LB.open_end;
    const bool m5 = f.rightLine() == -5;
    if (m5 && f.SL.n() < 2 && f.w < k.h34 && v.type > 3) {
        if (v.rwr == 0 && f.botR() < k.w23 && f.botL() >= k.w13)
            return accept(s, '?', kSign);
        if (LB.kind == kDownLeft && o > k.w12 && LP.c(3) > k.w14 && f.botL() > k.w14 && RP.c(3) <= k.w712 &&
            f.botR() <= k.w712)
            return accept(s, '?', kSign);
    }
    // FRE_3 returns this function's result unchanged, so a 0 here ends the search and byLeftTurns
    // is not tried.
    if (f.cutPass() && m5 && LP.t() == 2 && f.SL.n() == 2 && f.SL.r(1) < 0 && f.SL.r(2) > k.h34 &&
        std::abs(f.SL.r(1)) < k.h524 && v.rwr == 0)
        return 0;
    if (m5 && v.rwr == 0 && f.SR.n() == 0 && LB.kind == kDownLeft && LB.last_row <= k.h712 &&
        LB.last_row - LB.first_row >= k.h512 && LB.open_start > k.w13 && o > k.w12 && o - LB.open_start < k.w14 &&
        LP.t() == 1 && LP.r(1) < 0 && std::abs(LP.r(1)) < k.h23)
        return accept(s, '9', kSign);
    // the lower left edge must reach further right than the rows under the bay
    int minL = 0;
    // When the bay reaches below h58 there are no rows to measure and minL stays 0. Otherwise the
    // range is clamped to the bitmap; if it comes out empty, minL keeps kNoWideRow and the test
    // that follows refuses the shape.
    if (LB.last_row + 1 <= k.h58) {
        const int from = std::max(LB.last_row + 1, 0), to = std::min<int>(k.h58, f.h - 1);
        minL = kNoWideRow;
        if (from <= to) {
            int16_t first = 0, last = 0, widest = 0, average = 0;
            FRE_row_width(s->gap_table, &first, &last, &widest, &average, from, to);
            minL = first;
        }
    }
    if (LP.c(3) <= minL)
        return 0;
    // A right edge that is not one plain bulge settles the 3. Samples 10, 16, 14, 16, 10 qualify
    // because sample 1 exceeds sample 2; samples 10, 14, 16, 14, 10 with clear slopes at both ends
    // fall through to the next test.
    if (!m5 && (RP.c(0) >= RP.c(2) || RP.c(4) >= RP.c(2) || RP.c(1) > RP.c(2) || RP.c(3) > RP.c(2) ||
                s->diff_sum_top_right <= 1 || s->diff_sum_bottom_right >= -1))
        return accept(s, '3', kSign);
    // Only a tall bay opening down, reaching h34 and with the lower left edge at w12p1 or beyond,
    // is refused here. The floor of 2 keeps the height test meaningful when h512 is tiny.
    if (LB.kind != kDownLeft || LB.last_row < k.h34 || LB.last_row - LB.first_row < std::max(2, k.h512) ||
        LP.c(4) < k.w12p1)
        return accept(s, '3', kSign);
    return 0;
}

// Step 17: no wide left bay; the turns of the left edge decide.
int byLeftTurns(Three& v)
{
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    const Rungs3& k = v.k;
    const Side &LP = f.PL, &RP = f.PR;
    const Steps &LS = f.SL, &RS = f.SR;
    const bool z = RS.n() == 0;
    const int n = LP.t();
    const bool noRightArms = f.footTR() == 0 && f.footBR() == 0;
    if (z && noRightArms && n == 4 && f.nLB == 0 && v.noShallow() && LP.r(1) < 0 && 0 < LP.r(2) &&
        LP.r(2) < k.h12 && LP.r(3) < 0 && std::abs(LP.r(3)) > k.h512 && LP.r(4) > 0 && s->top_hbar &&
        s->bottom_hbar && s->top_hbar_width > k.w56 && s->bottom_hbar_width > k.w56)
        return accept(s, '3', kSign);
    if (n == 2 && LP.r(1) < 0 && LP.r(2) > k.h56 && std::abs(LP.r(1)) < k.h16 && f.w <= k.h13 && z && noRightArms &&
        f.rightLine() == -5 && v.type > 3 && v.rwr == 0)
        return accept(s, ')', kSign);
    // a plain bow on both sides is no digit
    if (LP.c(0) < LP.c(1) && LP.c(1) < LP.c(2) && LP.c(2) > LP.c(3) && LP.c(3) > LP.c(4) && RP.c(0) < RP.c(1) &&
        RP.c(1) < RP.c(2) && RP.c(2) > RP.c(3) && RP.c(3) > RP.c(4))
        return 0;
    if (f.nLB == 0 && n > 1 && std::abs(LP.r(1)) < k.h724 && v.rwr >= k.h14 && std::abs(LP.r(n)) > k.h23 &&
        LP.c(0) < k.w12 && LP.c(3) > k.w12 && LP.c(4) < k.w12)
        return accept(s, '3', kSign);
    // Three or four turns are handled together through n - 1. For n = 3 the middle turn must
    // satisfy both bounds: with h14 at 6, h23 at 16 and h34 at 18, turns at -5, 12 and 20 pass.
    if ((n == 3 || n == 4) && LP.r(1) < 0 && std::abs(LP.r(1)) <= k.h14 && k.h14 < std::abs(LP.r(2)) &&
        std::abs(LP.r(n - 1)) <= k.h23 && LP.r(n) >= k.h34 && noRightArms && z && f.nRB == 0 && v.noShallow() &&
        s->top_hbar && s->middle_hbar && s->bottom_hbar && s->top_hbar_width >= k.w23 &&
        s->middle_hbar_width >= k.w12 && s->bottom_hbar_width >= k.w23)
        return accept(s, '3', kSign);
    if (f.nLB != 0)
        return 0;
    if (n == 1 && v.rwr != 0 && std::abs(LP.r(1)) != k.h12 && LP.s(1) > k.w12)
        return accept(s, '3', kSign);
    if (f.nRB != 0 || LS.n() < 2 || RS.n() != 0)
        return 0;
    // At least two left steps are known to exist here, so the first and the last are different
    // entries. They must lie near the top and near the bottom, and each must be at least w12 in
    // size.
    if (LS.r(1) >= 0 || std::abs(LS.r(1)) >= k.h14)
        return 0;
    if (LS.r(LS.n()) < 1 || LS.r(LS.n()) <= k.h34)
        return 0;
    if (LS.s(1) < k.w12 || LS.s(LS.n()) < k.w12)
        return 0;
    // Both hollows are measured from their own corner: with w13 at 7 and the top left corner at
    // column 2, sample 1 must be at column 10 or further right.
    if (LP.c(1) <= v.tl + k.w13 || LP.c(3) <= k.w13 + f.botL() || !noRightArms)
        return 0;
    return accept(s, '3', kSign);
}

} // namespace

extern "C" {

int FRE_3(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    {
        // The waist search needs the rungs before the main object exists, so they are built here
        // for this call alone. Three must come afterwards because it copies the waist result.
        const Rungs3 k(s);
        FRE_waist(s, k.h13, k.h23);
    }
    Three v(s);
    const Shape& f = v.f;
    const Rungs3& k = v.k;
    const FRE_REGION &LB = f.LB, &LB1 = v.LB1;
    if (f.nLB == 3 && LB1.kind == kDownLeft && LB1.first_row < k.h14 && LB1.last_row - LB1.first_row > k.h13)
        return 0;
    // The star is offered only shapes with a top or bottom opening, the plus only those without
    // any opening, so at most one of the two is asked.
    if (f.h <= kSmallSide) {
        const bool square = std::abs(f.w - f.h) <= kSquareSlack;
        if (f.w <= kStarSide && square && !v.noShallow() && handOff(s, FRE_star))
            return 1;
        if (f.w <= kSmallSide && square && v.noShallow() && f.nLB == 0 && f.nRB == 0 && handOff(s, FRE_plus))
            return 1;
    }
    if (iAndJ(v))
        return 1;
    // This test has to precede the refusal of more than two left bays further down, which would
    // otherwise drop a 3 whose left side shows an additional middle bay.
    if (v.noShallow() && f.nLB == 3 && LB.kind == kDownLeft && Shape::at(s->left_bays, 2).kind == kUpLeft &&
        LB.last_row < LB1.last_row && LB.last_row < k.h12 && LB1.last_row >= k.h512)
        return accept(s, '3', kSign);
    if (handOff(s, FRE_broken_9))
        return 1;
    if (fre::verify::bigHook(s))
        return 0;
    if (f.nLB == 2)
        return twoLeftBays(v);
    if (f.nLB > 2)
        return 0;
    if (handOff(s, FRE_right_arrow))
        return 1;
    if (s->has_boot && (s->has_cap || v.type >= 4) && !(f.nLB == 1 && LB.kind == kDownLeft) &&
        !(f.nRB == 1 && f.RB.kind == kUpRight) && (!s->middle_hbar || s->middle_hbar_width < k.wLast))
        return accept(s, '$', kSign);
    if (!v.noShallow())
        return 0;
    const Side &LP = f.PL, &RP = f.PR;
    // One bay opening up, or a single left jump below h23, suggests a hook. The stem is then
    // checked for straightness: left samples 1 and 2 within 2 columns of the top left corner, the
    // right side within 2 columns of the border.
    if ((f.nLB == 1 && LB.kind == kUpLeft) || (LP.t() == 1 && std::abs(LP.r(1)) > k.h23)) {
        if (LP.c(0) > k.w12 && std::abs(v.tl - LP.c(1)) <= 2 && std::abs(v.tl - LP.c(2)) <= 2 &&
            k.wLast - f.topR() < 3 && k.wLast - RP.c(1) < 3 && k.wLast - RP.c(2) < 3 && k.wLast - RP.c(3) < 3)
            return accept(s, 'J', kSign);
    }
    if (f.nLB == 1 && LB.kind == kUpLeft && hookUp(v))
        return 1;
    if (f.nLP != 0 || (v.type == 2 && s->top_offset > k.h14))
        return 0;
    // A bay whose mouth ends before w12 is too shallow for the bay rules and is judged by the
    // turns of the left edge, together with shapes that have no left bay.
    if (f.nLB == 1 && (LB.kind == kDownLeft || LB.kind == kUpLeft) && LB.open_end >= k.w12)
        return oneWideLeftBay(v);
    return byLeftTurns(v);
}

} // extern "C"
