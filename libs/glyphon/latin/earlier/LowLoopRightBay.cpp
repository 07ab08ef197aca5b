// The low-loop-with-a-right-bay discriminator: one loop low in the box with
// bays or turns on the right above it. Decides among 6, b, s, 5, d, E, F
// and &, reads the touching pairs f+r and f+i, and offers the shape to the
// at sign first. The waist it recomputes stays in the state whatever it
// answers.
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kSign = 32;
constexpr uint16_t kOtherCase = 16; // the capital offered beside the small letter
constexpr int kUpRight = 2, kDownRight = 4; // right bay openings (open_dir)
constexpr int kTallType = 5, kXHeightType = 2, kDescenderType = 4;
constexpr int kLeftStepLimit = 4; // columns of a left step that still lets a b pass

// Copies of the ladder entries the tests compare with, taken once when Six is built. Heights
// mostly bound rows and widths columns, but bOrSix measures a difference in stroke thickness
// against h13.
struct Rungs6 {
    int h18, h16, h14, h13, h512, h12;
    int w112, w18, w16, w524, w13, w12, w34, w56;
    explicit Rungs6(const FRE_CHAR_STATE* s)
        : h18(s->height_ladder[2]), h16(s->height_ladder[3]), h14(s->height_ladder[5]), h13(s->height_ladder[7]),
          h512(s->height_ladder[9]), h12(s->height_ladder[11]),
          w112(s->width_ladder[1]), w18(s->width_ladder[2]), w16(s->width_ladder[3]), w524(s->width_ladder[4]),
          w13(s->width_ladder[7]), w12(s->width_ladder[11]), w34(s->width_ladder[17]), w56(s->width_ladder[19])
    {
    }
};

// Working view of one character, shared by the stages that FRE_6 calls in turn: pairsAndSigns and
// smallS, then fiveOrSix, then either bOrSix or closing. L and RB1 are references, so whatever
// Shape::at hands back must outlive this object.
struct Six {
    FRE_CHAR_STATE* s;
    Shape f;
    Rungs6 k;
    const FRE_REGION &L, &RB1;
    // Members are initialised in declaration order, and t and b read L while nR reads f, so these
    // must stay below them. lmax stays 0 unless FRE_6 runs its margin pass.
    int t, b, nR, type, lmax = 0;
    explicit Six(FRE_CHAR_STATE* st)
        : s(st), f(st), k(st), L(Shape::at(st->loops, 0)), RB1(Shape::at(st->right_bays, 1)), t(L.first_row),
          b(L.last_row), nR(f.nRB), type(charType(st))
    {
    }
    bool noShallow() const { return f.nST == 0 && f.nSB == 0; }
    // Row guard for lm and lb. It also turns away the row -1 that closing can get from q - 1.
    bool in(int r) const { return r >= 0 && r < f.h; }
    int lm(int r) const { return fre::LeftmostBk(s, r); }
    int lb(int r) const { return fre::RightmostBk(s, r); }
    // Read from the state at call time, unlike t and b, so the stages see the waist FRE_6
    // recomputes after this object is built.
    int leftWaist() const { return s->waist_row; }
};

// Steps 3 to 5: the touching pairs f+r and f+i, E and F, the ampersand.
int pairsAndSigns(Six& v)
{
    // A nonzero result means the shape was claimed. A 0 sends FRE_6 on to smallS, so the order of
    // the tests here is also their priority.
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    const FRE_REGION &L = v.L, &RB = f.RB, &RB1 = v.RB1;
    const Rungs6& k = v.k;
    const Side& RP = f.PR;
    // For f+r both right bays must lie above the loop, one wholly below the other, with the wing
    // row between the end of the upper bay and the loop's top row.
    if (v.nR == 2 && RB.kind == kDownRight && RB1.kind == kUpRight && RB1.first_row > RB.last_row &&
        RB1.last_row <= v.t && RB.last_row < s->wing_row2 && s->wing_row2 <= v.t && f.footBL() > 0 &&
        f.footBR() > 0 && v.noShallow() && f.topR() <= L.mid_right)
        return acceptPair(s, 'f', 'r');
    // Jump rows carry a sign, so sign and position are tested apart: the first right jump must be
    // negative, the second positive and above the loop.
    if (v.nR == 0 && RP.t() == 2 && RP.r(1) < 0 && 0 < RP.r(2) && RP.r(2) < v.t && f.SL.n() == 0 &&
        f.rightLine() == -1 && f.rightWingRow() == 0 && f.topR() > L.mid_right && RP.r(2) <= f.leftWingRow() &&
        f.leftWingRow() <= v.t && v.noShallow())
        return acceptPair(s, 'f', 'i');
    // Common gate for E and F: a top bar nearly as wide as the box and a loop no taller than h14.
    // When neither letter fits, control falls through to the ampersand tests.
    if ((v.nR == 1 || v.nR == 2) && RB.kind == kDownRight && RB.last_row <= k.h12 && v.type == kTallType &&
        s->top_hbar && s->bottom_hbar && f.w - s->top_hbar_width <= k.w18 && v.b - v.t <= k.h14 &&
        (f.footBL() >= 1 || f.footTL() >= 1)) {
        if (v.nR == 2 && RB1.kind == kUpRight && f.w - s->bottom_hbar_width <= k.w18 && RB1.first_row > k.h12)
            return accept(s, 'E', kSign);
        if (v.nR == 1 && s->top_hbar_width - s->bottom_hbar_width > k.w524)
            return accept(s, 'F', kSign);
    }
    // The ampersand has two forms. This one has a single right bay that reaches below the loop's
    // top row; the next has two bays, the lower one ending within h18 rows of that top row.
    if (v.nR == 1 && RB.kind == kUpRight && RB.open_end > L.gravity_col && L.gravity_col < k.w12 &&
        RB.open_start > L.gravity_col && RB.last_row > v.t && f.nSB == 1 && f.footTR() > k.w18)
        return accept(s, '&', kSign);
    if (v.nR == 2 && RB.kind == kDownRight && RB1.kind == kUpRight && RB.last_row < k.h14 &&
        RB1.open_end > L.gravity_col && L.gravity_col < k.w12 && f.footBR() >= 0 &&
        std::abs(RB1.last_row - v.t) <= k.h18 && RB1.first_row > k.h512 && L.mid_row >= RB1.last_row &&
        (f.nSB != 0 || f.botR() > RP.c(3)))
        return accept(s, '&', kSign);
    return 0;
}

// Steps 6 and 7: s, its waist on the left or one right step at the top.
int smallS(Six& v)
{
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    const Rungs6& k = v.k;
    const Side& RP = f.PR;
    const bool clean = v.noShallow() && f.footTL() == 0 && f.footBR() == 0;
    // The shape is refused when the waist is no lower than the second jump and the left margin is
    // also small. With lmax still 0 and w13 positive, the waist row alone decides.
    if (RP.t() == 2 && RP.r(1) < 0 && 0 < RP.r(2) && RP.r(2) <= k.h12 && v.t >= k.h12 &&
        !(v.leftWaist() <= RP.r(2) && v.lmax < k.w13) && clean)
        return accept(s, 's', kOtherCase, 'S');
    if (f.SR.n() == 1 && f.SR.r(1) < 0 && std::abs(f.SR.r(1)) <= k.h13 && v.t >= k.h12 && v.leftWaist() > k.h12 &&
        f.SL.n() == 1 && k.h12 < std::abs(f.SL.r(1)) && std::abs(f.SL.r(1)) < v.L.mid_row && clean)
        return accept(s, 's', kOtherCase, 'S');
    return 0;
}

// Steps 9 and 10: 5 or 6 by the top of the shape and the loop's top row.
int fiveOrSix(Six& v)
{
    // Three-way result: -1 means undecided, and anything from 0 up is taken by FRE_6 as final.
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    const Rungs6& k = v.k;
    const Side& RP = f.PR;
    const int tr = f.topR();
    // A flat top is either a first right jump at or below h16 with the top reaching past w56, or a
    // slightly shorter top whose row 0 starts in column 0 or 1 with a short first run.
    const bool flatTop = (std::abs(RP.r(1)) >= k.h16 && tr > k.w56) ||
                         (tr >= k.w34 && v.in(0) && v.lm(0) <= 1 && runLength(s, 0, 1) <= 1);
    if (v.nR == 0 && f.SL.n() == 0 && f.footTL() == 0 && f.footBL() == 0 && s->wing_row2 == 0 &&
        f.leftWingRow() == 0 && f.rightWingRow() == 0 && RP.t() == 2 && RP.r(1) < 0 && flatTop) {
        if (v.t <= k.h12 && 0 < RP.r(2) && RP.r(2) < v.t && RP.r(2) <= k.h512 && s->top_hbar &&
            s->top_hbar_width >= k.w34 && f.topL() <= k.w16 && v.type == kTallType)
            return accept(s, '5', kSign);
    }
    const int p = std::abs(RP.r(2));
    if (f.nLB == 0 && v.nR == 0 && f.leftLine() == 1 && RP.t() == 2 && p < k.h12 && p < v.t &&
        f.leftWingRow() == 0 && f.footBR() == 0 && f.footTL() == 0 && f.footBL() == 0 && tr > k.w34 && v.in(v.t)) {
        // the strokes beside the loop's top row: a thin left one under a
        // wide right one is the 5's
        const Rows g{s};
        // Too few runs in the row leave u or w at 0, and u = 0 ends as a 6. Otherwise w is the
        // number of columns between the end of run 1 and the start of run 2, counting runs from 0.
        const int u = g.runs(v.t) >= 2 ? g.firstBlack(v.t) : 0;
        const int w = g.runs(v.t) >= 3 ? g.start(v.t, 2) - (g.start(v.t, 1) + g.length(v.t, 1)) : 0;
        bool five = false;
        // The wider the left stroke, the more room a 5 needs. With w = 3, u = 1 gives 5 but u = 2
        // gives 6; u = 3 needs w of at least 5, since 6 <= w + 1.
        if (u == 1)
            five = w > 2;
        else if (u == 2)
            five = w > 3;
        else if (u > 2)
            five = 2 * u <= w + 1;
        return accept(s, five ? '5' : '6', kSign);
    }
    return -1;
}

// Step 12: b or 6 when the top sample lies left of or about the middle.
int bOrSix(Six& v, int e)
{
    // FRE_6 calls this for e <= w12 + w112. With w12 = 10 and w112 = 1, e up to 8 takes the first
    // branch, 9 to 11 the rest, and 12 goes to closing.
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    const FRE_REGION &L = v.L, &RB = f.RB, &RB1 = v.RB1;
    const Rungs6& k = v.k;
    const Side& LP = f.PL;
    const bool openDown = v.nR > 1 || (v.nR == 1 && RB.kind == kDownRight);
    if (e < k.w12 - k.w112) {
        if (openDown)
            return 0;
        if (f.cutPass() && f.nSB == 1 && f.footTL() == 0 && f.footTR() == 0 && f.footBL() == 0 && f.footBR() == 0 &&
            f.SB.first_end >= k.w12 && L.gravity_col <= f.SB.first_end)
            return 0;
        return accept(s, 'b', kSign);
    }
    // m is the leftmost column over the top sample and rows 0 to 2, skipping rows a very low box
    // does not have.
    int m = LP.c(0);
    for (int r = 0; r <= 2; ++r)
        if (v.in(r))
            m = std::min(m, v.lm(r));
    // The top juts out to the left by two columns or more, as a b's stem does: m = 1 with LP.c(1)
    // = 3 enters here, LP.c(1) = 2 does not.
    if (LP.c(1) - m > 1) {
        if (f.SR.n() > 0 && std::abs(f.SR.r(1)) > L.mid_row)
            return 0;
        if (openDown)
            return 0;
        if (f.nLP == 1 && f.SL.n() > 0 && k.h14 < f.SL.r(1) && f.SL.r(1) < v.t && f.SL.s(1) > kLeftStepLimit)
            return 0;
        return accept(s, 'b', kSign);
    }
    if (f.nLP == 1) {
        if (v.nR == 2 && RB.kind == kDownRight && RB1.kind == kUpRight && RB1.gravity_col > L.gravity_col)
            return 0;
        const int mr = L.mid_row;
        // Right wall thickness minus left wall thickness at the loop's middle row. Columns 0, 3,
        // 10 and 18 for the four edges give 8 - 3 = 5, which refuses the 6 when h13 is 4.
        if (!v.in(mr) || (v.lb(mr) - L.mid_right) - (L.mid_left - v.lm(mr)) > k.h13)
            return 0;
    }
    return accept(s, '6', kSign);
}

// Steps 13 and 14: d or & with a right bay open above, then the closing
// tests for 6 and s.
int closing(Six& v)
{
    FRE_CHAR_STATE* s = v.s;
    const Shape& f = v.f;
    const FRE_REGION &L = v.L, &RB = f.RB, &RB1 = v.RB1;
    const Rungs6& k = v.k;
    const Side &LP = f.PL, &RP = f.PR;
    if (v.nR == 1 && RB.kind == kUpRight && RB.open_end > L.gravity_col) {
        // q - 1 is the row just above the left step. For a d, the ink there and at the top sample
        // must start in the right half, leaving the stem alone above the bowl.
        const int q = std::abs(f.SL.r(1));
        if (RB.first_row > k.h12 && f.SL.n() == 1 && q < k.h12 && v.in(q - 1) && v.lm(q - 1) >= k.w12 &&
            LP.c(0) >= k.w12)
            return accept(s, 'd', kSign);
        if (L.gravity_col < k.w12 && RB.open_start > L.gravity_col && RB.last_row > v.t && f.rightLine() != -1)
            return accept(s, '&', kSign);
    }
    // A left step is tolerated when it falls on the waist row itself and that row is not above
    // h12.
    if (f.SL.n() > 0 && (v.leftWaist() < k.h12 || f.SL.r(1) != v.leftWaist()))
        return 0;
    if (!v.noShallow())
        return 0;
    if (RP.t() > 0) {
        // Entries count from 1, so index RP.t() is the last jump.
        const int q = std::abs(RP.r(RP.t()));
        if (q < v.t && q < f.leftWingRow())
            return 0;
    }
    if (v.nR > 0 && RB.kind == kDownRight && v.type == kDescenderType && v.leftWaist() != 0 &&
        RB.last_row <= v.leftWaist())
        return 0;
    if (v.nR == 2 && RB.kind == kDownRight && RB1.kind == kUpRight && RB.last_row < RB1.first_row) {
        if (L.gravity_col <= RB1.last_start)
            return 0;
        return v.b - v.t >= k.h18 ? accept(s, '6', kSign) : 0;
    }
    if (v.nR == 1 && RB.kind == kUpRight)
        return accept(s, '6', kSign);
    if (v.nR == 1 && RB.kind == kDownRight)
        return v.type == kXHeightType ? accept(s, 's', kSign) : accept(s, '6', kSign);
    // Reached when the bay tests above do not settle the shape. One or two right jumps are needed,
    // and the last of them must lie above the loop.
    int w = 0;
    if (RP.t() == 2)
        w = std::abs(RP.r(2));
    else if (RP.t() == 1)
        w = std::abs(RP.r(1));
    else
        return 0;
    return w < v.t ? accept(s, '6', kSign) : 0;
}

} // namespace

extern "C" {

int FRE_6(FRE_CHAR_STATE* s)
{
    // Must come before Six is built, because its constructor already reads the loop and bay
    // tables.
    if (!usable(s))
        return 0;
    if (handOff(s, FRE_atsign))
        return 1;
    if (fre::verify::bigHook(s))
        return 0;
    Six v(s);
    const Rungs6& k = v.k;
    // The condition keeps the search range h13 to mid_row from being empty. This pass must precede
    // smallS and closing, which read the waist, and smallS also reads lmax.
    if (v.f.nLP == 1 && v.L.mid_row > k.h13) {
        FRE_waist(s, k.h13, v.L.mid_row);
        int16_t left = 0, right = 0;
        // A loop spanning more than two rows is measured down to its middle, a flatter one to its
        // last row: rows 20 to 22 use 22, rows 20 to 23 use mid_row. The right result is dropped.
        FRE_left_right_w(s, &left, &right, k.h512, v.b - v.t > 2 ? v.L.mid_row : v.b, 2);
        v.lmax = left;
    }
    // These stages must run before the foot test below, since f+r needs both bottom feet positive
    // and would be refused there.
    if (pairsAndSigns(v) || smallS(v))
        return 1;
    const Shape& f = v.f;
    if (f.footBL() > 0 || f.footBR() > 0)
        return 0;
    const int hb = fre::verify::oneRunRows(s, 0, v.t);
    // A verdict from fiveOrSix is returned before hb is looked at, so the row count restrains just
    // the later stages.
    if (const int r = fiveOrSix(v); r >= 0)
        return r;
    if (hb < k.h13 - k.h16 || f.SR.n() > 2)
        return 0;
    if (v.nR == 2 && f.RB.kind == kUpRight && v.RB1.kind == kDownRight)
        return 0;
    const int e = f.PR.c(0);
    if (e <= k.w12 + k.w112)
        return bOrSix(v, e);
    return closing(v);
}

} // extern "C"
