// The stroke discriminator's last stages. The first sorts out square
// brackets, hands the shape to the parenthesis, bracket and exclamation
// recognisers, decides the slanted strokes and sends shapes with deep side
// steps to the discriminator of their side-step class; the second decides
// the plain stems by their bars, feet, protrusions and side profiles.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/earlier/StrokeKeyClasses.h"
#include "libs/glyphon/latin/earlier/StrokeStages.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {

// The values are the ASCII codes of the characters themselves. Keep the three look-alikes apart:
// kl is the small L (108), kI the capital i (73) and k1 the digit one (49).
constexpr uint16_t kRightBracket = 93, kLeftBracket = 91, kOpen = 40, kClose = 41, kComma = 44, kSlash = 47,
                   kBackslash = 92, kl = 108, kj = 106, kf = 102, kx = 120, kI = 73, kr = 114, kJ = 74, kt = 116,
                   ki = 105, kL = 76, kT = 84, kz = 122, kZ = 90, ks = 115, k1 = 49, k5 = 53, k7 = 55, kBang = 33,
                   kApostrophe = 39;
// broken-character markers, written like characters
constexpr uint16_t kMarker2 = 2, kMarker3 = 3, kMarker11 = 11, kMarker13 = 13;
// Each flag is a single bit, so they can be joined with or: e4 passes kCaseFlag | kFlag, which is
// 48.
constexpr uint16_t kFlag = 32, kCaseFlag = 16, kOwnFlag = 8;
// The first three are compared with prev, the class of the character before this one. kCutPass is
// on another scale and is compared with passMode alone.
constexpr int kDigitClass = 2, kSmallClass = 3, kUpperClass = 4, kCutPass = 8;

// Holds the measurements of one shape and runs the decision chain over them. A stage either
// answers or passes the shape to a later stage, and no stage calls an earlier one, so the chain
// always ends. An answer of 0 refuses the shape; a 1 after a hand-off means another recogniser
// took it.
struct Stems {
    // Must stay declared before q and type: members are initialised in the order of declaration,
    // and both of those are read out of k.
    Letter k;
    FRE_CHAR_STATE* s;
    const fre::verify::Rungs& q;
    // Copies taken once, when the object is built. A later change to the state, by a hand-off for
    // instance, does not show in them, whereas leftLine() and rightLine() read the state at each
    // call.
    int h, w, W, lw, rw, ftl, ftr, fbl, fbr, pTL, pBL, pTR, pBR, type, prev, tl, tr, bl, br;
    bool topBar, bottomBar;
    int tspan, bspan, mspan;

    explicit Stems(FRE_CHAR_STATE* st)
        : k(st), s(st), q(k.q), h(st->height), w(st->width), W(st->wing_row2), lw(st->single_wing_row_a),
          rw(st->single_wing_row_b), ftl(st->top_foot_left), ftr(st->top_foot_right), fbl(st->foot_left),
          fbr(st->foot_right), pTL(st->prone_8), pBL(st->prone_6), pTR(st->prone_2), pBR(st->prone_4),
          type(k.type), prev(st->prev_char_class), tl(st->top_left_col), tr(st->top_right_col),
          bl(st->bottom_left_col), br(st->bottom_right_col), topBar(st->top_hbar != 0),
          bottomBar(st->bottom_hbar != 0), tspan(st->top_hbar_width), bspan(st->bottom_hbar_width),
          mspan(st->middle_hbar_width)
    {
    }
    // Samples run from 0 at the top to 4 at the bottom. PL and PR both give columns counted from
    // the left, so PL(0) - PL(4) above 0 means that the left side leans to the right at the top,
    // and the white to the right of a sample is (w - 1) - PR(i).
    int PL(int i) const { return k.pl.edge(i); }
    int PR(int i) const { return k.pr.edge(i); }
    const Steps& SL() const { return k.sl; }
    const Steps& SR() const { return k.sr; }
    // The count is held to 0 to 8, which also bounds the loop in rightVeto: 11 steps are treated
    // as 8. A stage checks this count before it reads step 0.
    int nSL() const { return std::clamp(SL().count(), 0, 8); }
    int nSR() const { return std::clamp(SR().count(), 0, 8); }
    int leftLine() const { return s->left_stroke; }
    int rightLine() const { return s->right_stroke; }
    // The right side comes first here, against the left-to-right order used elsewhere. lines(-1,
    // 1) names -1 for the right line and 1 for the left.
    bool lines(int right, int left) const { return k.lines(right, left); }
    bool noShallow() const { return k.nST() == 0 && k.nSB() == 0; }
    // The comparison is strict, so feetAbove(1) asks for four feet of at least 2.
    bool feetAbove(int v) const { return ftl > v && ftr > v && fbl > v && fbr > v; }
    // Not the opposite of pronesAll: with one to three of the four values set, both answer false.
    bool pronesClear() const { return pTL == 0 && pBL == 0 && pTR == 0 && pBR == 0; }
    bool pronesAll() const { return pTL != 0 && pBL != 0 && pTR != 0 && pBR != 0; }
    bool near(int a, int b) const { return std::abs(a - b) <= 1; }
    bool cross() const { return FRE_cross_detect(s, 0, h / 2) == 1; }
    // the leading and trailing white of a row
    int lead(int r) const { return fre::LeftmostBk(s, r); }
    int trail(int r) const { return (w - 1) - fre::RightmostBk(s, r); }
    // This is a distance between columns, one less than the number of columns covered: black from
    // column 3 to column 9 gives 6. White gaps inside the row are not taken off.
    int span(int r) const { return fre::RightmostBk(s, r) - fre::LeftmostBk(s, r); }

    int code(uint16_t c) const { return exitCode(s, c, kFlag); }
    int rl(bool small) const { return code(small ? kr : kl); }
    int apostrophe() const { return fre::verify::accept(s, kApostrophe, kOwnFlag, {kl, k1, kI}); }
    int capitalL() const { return fre::verify::accept(s, kL, kCaseFlag, {kL, kl}); }
    int smallL(uint16_t flags) const
    {
        // The capital L joins the list of letters only when the bottom right foot is 3 or longer;
        // with a shorter foot the list holds the small l alone.
        if (fbr >= 3)
            return fre::verify::accept(s, kl, flags, {kl, kL});
        return fre::verify::accept(s, kl, flags, {kl});
    }
    // a code written before the tests that may still refuse the shape
    void provisional(uint16_t c) const
    {
        // The caller goes on testing after this, so it is no answer by itself. The flag is or-ed
        // in, which leaves the other bits of verifier_flags as they stand at that point.
        FRE_write_result(s, c, 0, 0, 1);
        s->verifier_flags |= kFlag;
    }

    // t0: the leading white of row 0, or of row 1 when row 0's is more than
    // one column longer.
    int t0() const
    {
        // With leads of 9 and 7 the answer is 7; with 8 and 7 it stays 8, since a single column is
        // tolerated. A row 0 that starts further left than row 1 is kept as well. An image of one
        // row has no row 1 to compare with.
        const int a = k.g.length(0, 0);
        if (!k.g.in(1))
            return a;
        const int b = k.g.length(1, 0);
        return a - b > 1 ? b : a;
    }
    // The top-bottom width difference: summed black spans of the h/8 rows
    // from the left profile's top sample row, less those of the h/8 rows up
    // to its bottom sample row (rows outside the image count nothing).
    int widthDifference() const
    {
        auto sum = [&](int from, int to) {
            // The range is cut to the image first, and one that ends up empty gives 0 without
            // reading the gap table.
            from = std::max(from, 0);
            to = std::min(to, h - 1);
            return from <= to ? black_width(s->gap_table, from, to) : 0;
        };
        // Both bands reach inwards, down from the top sample and up from the bottom one. A
        // positive result means a heavier top, and e12 sends a shape on to e13 when it exceeds
        // q.w8.
        const int top = k.pl.sampleRow(0), bottom = k.pl.sampleRow(4);
        return sum(top, std::min(top + q.h8, h - 1)) - sum(bottom - q.h8, bottom);
    }
    // The stem's top bar stem lies right of the middle.
    bool stemRightOfMiddle(int x) const
    {
        // The middle of the stem is its left column plus half its width: columns 6 to 9 give 6 + 4
        // / 2 = 8, which has to reach q.w3 + 1. The caller checks first that top_vbar is set.
        const int left = s->top_vbar_left, right = s->top_vbar_right;
        return right >= x && left + (right - left + 1) / 2 >= q.w3 + 1 && left >= q.w4;
    }
    // A right step in the middle band that narrows or widens the stroke by
    // lim columns or more; with two rows the second row beyond is read too.
    // A row outside the image fails its test.
    bool rightVeto(int rowsBeyond, int lim) const
    {
        // The difference is signed: row a must be the wider one. Callers choose the order of the
        // rows by the direction of the step, so a change of width the other way never counts.
        auto differs = [&](int a, int b) {
            return k.g.in(a) && k.g.in(b) && span(a) - span(b) >= lim;
        };
        for (int i = 0; i < nSR(); ++i) {
            // row(i) carries the direction of the step in its sign, and absRow(i) is the plain row
            // number used to address the image.
            const int r = SR().absRow(i);
            if (!between(h / 3, r, h / 2 + q.h6))
                continue;
            // A negative step must leave a narrower row below it. With a step at row 12 and lim 5,
            // spans of 14 in row 11 and 8 in row 13 differ by 6 and veto the shape. The positive
            // case below mirrors this, with the wider row underneath.
            if (SR().row(i) < 0 && (differs(r - 1, r + 1) || (rowsBeyond == 2 && differs(r - 1, r + 2))))
                return true;
            if (SR().row(i) > 0 && (differs(r + 1, r - 1) || (rowsBeyond == 2 && differs(r + 1, r - 2))))
                return true;
        }
        return false;
    }

    int stageD();
    int d5();
    int d6();
    int d7();
    int d8();
    int e1();
    int e2(bool barEntry);
    int e3();
    int e4();
    int e5();
    int e6();
    int e6Plain();
    int e6Small();
    int e7();
    int e8();
    int e9();
    int e9Feet();
    int e10(bool atBars);
    int e11(bool fromStart);
    int e12();
    int e13();
    int e14();
    int e15();
    int e16();
    int e17();
    int e19();
    int e21();
};

// ---- stage D: brackets, hand-offs, slanted strokes ----

int Stems::stageD()
{
    // A bracket is decided here only if it leans slightly: the chained comparisons are strict, so
    // right columns of 12, 11, 10, 9, 8 from top to bottom pass, while two equal neighbours fail.
    // An upright bracket therefore goes on to the recognisers below.
    if (topBar && bottomBar && s->middle_hbar == 0 && type == 6 && std::abs(tspan - bspan) <= q.w8) {
        if (fbl >= q.w8 && ftl >= q.w8 && fbr == 0 && rw == 0 && br < PR(3) && PR(3) < PR(2) && PR(2) < PR(1) &&
            PR(1) < tr && PL(3) < PL(2) && PL(2) < PL(1))
            return code(kRightBracket);
        // The mirror case has its feet on the right, so the left side is now the one that must
        // fall strictly through both corner columns; the right side is compared at its three inner
        // samples only.
        if (fbr >= q.w8 && ftr >= q.w8 && ftl == 0 && lw == 0 && bl < PL(3) && PL(3) < PL(2) && PL(2) < PL(1) &&
            PL(1) < tl && PR(3) < PR(2) && PR(2) < PR(1))
            return code(kLeftBracket);
    }
    // Placed ahead of the slant tests, so a shape that one of these recognisers takes never
    // reaches them.
    if (handOffFirst(s, {FRE_parenthese, FRE_bracket, FRE_exclamation}))
        return 1;
    if (W != 0)
        return d7();
    // Images under 4 columns are kept out because half their width is 0 or 1, and an almost
    // upright stem would then count as slanted. For w = 12 both sides have to lean by at least 6
    // columns.
    if (lw != 0 || rw != 0 || w / 2 < 2 || PL(0) - bl < w / 2 || PR(0) - br < w / 2)
        return d6();
    // the top lies half a width right of the bottom on both sides
    if (PR(4) > PR(3) || (PR(4) == PR(3) && PL(3) == 0 && PL(4) > 1))
        return code(lines(-1, 2) && PL(3) >= bl ? kl : kOpen);
    return d5();
}

int Stems::d5()
{
    // A shape that enters this block always gets its answer inside it. The comma and parenthesis
    // tests further down see only shapes whose right side does not narrow from top to middle, or
    // whose line kinds differ.
    if (PR(2) < PR(0) && lines(-2, 2)) {
        if (w < h / 2 - q.h8 && t0() < (2 * h) / 7)
            return code(kl);
        if (type == 6 && prev != kDigitClass && tl - PL(2) <= 6 && (fbl > q.w3 || PR(3) - PR(4) > 5))
            return code(kj);
        const int d = tl - bl;
        // A lean of more than 7 columns closes this way when pBR is 0 or above h/2 + h/3, which is
        // 20 for h = 24. Inside, the slash needs both the cut pass and a lean of w/2 + q.w6;
        // everything else becomes l.
        if (!(d > 7 && (pBR == 0 || pBR > h / 2 + h / 3)) && prev != kDigitClass && tl < w / 2 + q.w4)
            return code(fre::earlier::passMode(s) == kCutPass && d >= w / 2 + q.w6 ? kSlash : kl);
        return code(tl - PL(1) > q.w3 && prev != kDigitClass ? kf : kSlash);
    }
    if (type == 0 || type == 2)
        return code(kComma);
    const bool closes = tr < PR(1) && br < PR(3);
    // The test on q.w3 keeps narrow images out, where a pull of one column at the top left would
    // already look like the bow of a parenthesis. They can still close by the right side alone.
    if (q.w3 > 1 && tl - PL(1) >= q.w3) {
        if (!(tr - PR(1) < q.w3))
            return code(kOpen);
        if (closes)
            return code(kClose);
    } else if (closes) {
        return code(kClose);
    }
    if (tl > PL(1) && PL(3) < bl)
        return code(kOpen);
    // A sizeable left step in the middle band speaks against a plain l, so the shape is refused
    // before the default answer. The count is tested first because step 0 need not exist.
    if (nSL() > 0 && between(q.h524, SL().absRow(0), h / 2 + q.h6) && SL().size(0) > q.h12)
        return 0;
    return code(kl);
}

int Stems::d6()
{
    // A slash with feet: they stick out at the top right and the bottom left only, and both sides
    // move left at every sample. The wing row on the right must lie in the top third, for it
    // belongs to the top foot here.
    if (lw == 0 && 1 <= rw && rw <= h / 3 && PL(0) - PL(4) >= q.w3 + q.w12 && PR(0) - PR(4) >= q.w3 + q.w12 &&
        ftl == 0 && ftr >= q.w4 && fbl >= q.w8 && fbr == 0 && t0() >= (2 * h) / 7 && PL(1) > PL(2) &&
        PL(2) > PL(3) && PL(3) > bl && PR(1) > PR(2) && PR(2) > PR(3) && PR(3) > PR(4))
        return code(kSlash);
    return d7();
}

int Stems::d7()
{
    // The middle sample has to lie strictly between top and bottom on both sides, which rules out
    // a shape that merely has a long bottom foot. Past this test the answer is given here, and the
    // plain stem stages are not reached.
    if (!(bl - tl >= q.w3 && tl < PL(2) && PL(2) < bl && tr < PR(2) && PR(2) < br))
        return d8();
    // a backslash: any side step refuses it
    if (nSL() != 0 || nSR() != 0)
        return 0;
    // Outside the cut pass, any movement of the left side between samples 2 and 3 is enough for a
    // backslash. If the inner samples stand still on both sides, only the feet made the shape look
    // slanted, and it may be an l.
    if (fre::earlier::passMode(s) != kCutPass) {
        if (PL(3) != PL(2))
            return code(kBackslash);
        if (PL(1) == PL(2) && PR(3) == PR(2) && PR(1) == PR(2) && lines(-1, 1) && ftr == 0 && fbr > 0 &&
            std::abs(fbl - fbr) <= 2 && noShallow())
            return code(kl);
    }
    // Neither side moves below the middle, so there is no slant to go by. Left columns 5, 5 with
    // right columns 8, 8 are refused; 5, 5 with 8, 9 still make a backslash.
    if (PL(3) == PL(2) && PR(3) == PR(2))
        return 0;
    return code(kBackslash);
}

int Stems::d8()
{
    // One negative step per side in the top third, with the lower left edge far to the right even
    // after the step's size is taken off. For w = 12 and q.w12 = 1, an edge at 9 and a size of 1
    // give 8, above 7, and the shape is refused.
    if (nSL() == 1 && nSR() == 1 && SL().row(0) < 0 && SR().row(0) < 0 && SL().absRow(0) < h / 3 &&
        SR().absRow(0) < h / 3 && PL(4) - SL().size(0) > w / 2 + q.w12)
        return 0;
    if (smallRoundMark(s))
        return 0;
    // The class counts steps of a quarter of the width. On narrow images, where q.w4 is 2 or less,
    // a wobble of two columns would pass for a deep step, so those go straight to the plain stems.
    if ((nSL() >= 1 || nSR() >= 1) && q.w4 > 2 && handOff(s, FRE_second_class))
        return 1;
    return e1();
}

// ---- stage E: plain stems ----

int Stems::e1()
{
    if (W != 0)
        return e3();
    if (!topBar)
        return e2(false);
    if (!(bottomBar && std::abs(bspan - tspan) <= q.w6 && feetAbove(0) && std::abs(ftl - ftr) <= q.w8 &&
          std::abs(fbl - fbr) <= q.w8))
        return e2(true);
    // bars top and bottom with four even feet
    if (rightVeto(2, q.w724))
        return 0;
    if (PR(2) >= br) {
        if (prev != kUpperClass && pTR == 0)
            return code(kl);
        if (pronesClear() && leftLine() == 2)
            return code(kl);
    }
    // An x is pinched on both sides: the middle samples lie at least q.w524 inside all four
    // corners, and the samples next to them lie between. Line kinds of -1 and 1 exclude it.
    if (w - tspan <= q.w8 && w - bspan <= q.w8 && PL(2) - tl >= q.w524 && PL(2) - bl >= q.w524 && PL(1) < PL(2) &&
        PL(3) < PL(2) && tr - PR(2) >= q.w524 && br - PR(2) >= q.w524 && PR(1) > PR(2) && PR(3) > PR(2) &&
        type == 2 && !lines(-1, 1))
        return code(kx);
    if (lines(-1, 1) && feetAbove(1) && std::abs(ftl - ftr) <= 2 && std::abs(fbl - fbr) <= 2 &&
        tspan >= w / 2 + q.w4 && bspan >= w / 2 + q.w4 && w < h / 2 + h / 4)
        return code(kI);
    if (prev == kSmallClass && type == 2)
        return code(kr);
    if ((leftLine() == 2 || rightLine() == -2) && prev == kSmallClass) {
        if (pronesAll() && feetAbove(1) && std::abs(ftl - fbr) <= 2 && std::abs(ftr - fbl) <= 2)
            return code(kI);
        return code(kl);
    }
    if (w >= h / 2 && topBar && bottomBar && tspan >= w / 2 && bspan >= w / 2 && feetAbove(0) && ftl < ftr &&
        fbl > fbr && std::abs(fbl - ftr) <= 2 && leftLine() == 2 && (rightLine() == -2 || rightLine() == -1))
        return code(kI);
    return code(kl);
}

// J: a hook at the bottom left under even top feet.
int Stems::e2(bool barEntry)
{
    if (ftl < 2 || ftr < 2)
        return e3();
    if (barEntry && pBR == 0 && fbl >= 2 && fbr == 0 && std::abs(ftl - ftr) <= q.w8 && ftl < fbl &&
        s->diff_sum_bottom_right <= -2 && prev != kSmallClass && rightLine() == -2)
        return code(kJ);
    // The row is signed, so this one comparison asks for a positive step and a low position
    // together; a negative step fails wherever it lies.
    if (fbl >= q.w3 && fbr == 0 && std::abs(ftl - ftr) <= 2 && (leftLine() == 1 || rightLine() == -1) &&
        nSR() == 0 && nSL() == 1 && SL().row(0) > h / 2 + q.h12 && prev != kSmallClass)
        return code(kJ);
    return e3();
}

int Stems::e3()
{
    const bool hookOnly = type == 5 && prev != kSmallClass && lines(-1, 1) && ftl == 0 && ftr == 0 && fbr == 0 &&
                          fbl >= w / 2;
    if (hookOnly) {
        // Every shape with W set ends up in e10 from this stage: directly here, or by way of e4
        // and e5, which pass it on before any test that could decide it.
        if (W != 0)
            return e10(false);
        if (s->waist_row == 0 && s->waist_width == 0 && nSR() == 0 && nSL() == 1 && SL().row(0) > h / 2 + q.h6)
            return code(kJ);
    } else if (W != 0) {
        return e4();
    }
    if (!(pTR != 0 && type == 2))
        return e4();
    // The tests below compare the bottom feet, so each bottom corner must show a foot or a prone
    // value first.
    if ((fbl < 1 && pBL == 0) || (fbr < 1 && pBR == 0))
        return e5();
    if (leftLine() == 2 && lw == 0 && rw == 0 && noShallow() && feetAbove(1) && std::abs(ftl - fbr) <= 2 &&
        std::abs(fbl - ftr) <= 2 && topBar && bottomBar && tspan > w / 2 + q.w12 && bspan > w / 2 + q.w12 &&
        std::abs(tspan - bspan) <= 2)
        return code(kI);
    if (cross() && fbr - fbl > 2)
        return code(kt);
    if (leftLine() == 4)
        return 0;
    const int m = PR(2);
    // Tells an r from a shape waisted on the right. With m = 6, right columns of 10, 8 and 8 at
    // samples 0, 1 and 3 pass this line; a bottom column of 9 is then refused and one of 8 gives
    // r.
    if (PR(0) - m <= 2 || PR(1) - m <= 1 || PR(3) - m <= 1)
        return code(kr);
    if (PR(4) - m > 2)
        return 0;
    return code(kr);
}

// L and l: a wide bottom bar with a straight left edge.
int Stems::e4()
{
    if (type < 5)
        return e5();
    if (W != 0)
        return e10(false);
    auto off = [](int a, int b) { return std::abs(a - b) > 1; };
    // The bottom bar must nearly fill the width and outreach the top bar by a third of it: for w =
    // 12, spans of 11 and 7 just do. The left side may stray by one column from its bottom sample.
    if (!bottomBar || w - bspan > q.w6 || bspan - tspan < w / 3 || off(PL(4), PL(1)) || off(PL(4), PL(2)) ||
        off(PL(4), PL(3)))
        return e5();
    if ((leftLine() == 1 || leftLine() == 4) && rw > q.h6 && ftl == 0 && fbl == 0 && ftr == 0 && fbr > 1)
        return code(kt);
    if (fre::earlier::passMode(s) == kCutPass && rw > q.h8)
        return 0;
    // A right side that is not straight suggests a capital, except after a small letter or in a
    // very slim image. The lines inside bring slim shapes with short, even feet back to the small
    // l.
    if (prev != kSmallClass && w >= h / 4 && (off(PR(4), PR(1)) || off(PR(4), PR(2)) || off(PR(4), PR(3)))) {
        if (w <= h / 3) {
            if (!lines(-1, 1))
                return capitalL();
            if (fbr > 0 && std::abs(fbl - fbr) <= 2 && ftr == 0 && ftl >= 0)
                return smallL(kCaseFlag);
        }
        if (lines(-1, 1) && ftl > 0 && ftr == 0 && fbr - ftl < 4)
            return smallL(kCaseFlag);
        return capitalL();
    }
    if (w > h + (h / 2 + q.h524) && nSL() == 0 && nSR() == 0)
        return 0;
    if (cross() && PL(2) - PL(4) <= 1 && PR(4) - PR(2) > 1)
        return code(kt);
    return smallL(kCaseFlag | kFlag);
}

int Stems::e5()
{
    // Shapes with W set leave here, so W is 0 in the stages e6 to e9.
    if (W != 0)
        return e10(false);
    // The single negative steps high on both sides are the underside of a T's bar, over a stem
    // without feet. The r recogniser is asked first, and T is the answer only when it declines.
    if (nSL() == 1 && type == 5 && nSR() == 1 && SL().row(0) < 0 && SR().row(0) < 0 && fbl < 2 && fbr < 2 &&
        noShallow() && s->waist_row == 0 && s->waist_width == 0 && k.nLB() == 0 && k.nRB() == 0 &&
        SL().absRow(0) <= h / 3 && SR().absRow(0) <= h / 3) {
        if (handOff(s, FRE_r_feature_detect))
            return 1;
        return code(kT);
    }
    // A foot counts only together with the prone value of its own corner; a foot at one corner and
    // a prone value at another still lead to e6.
    if ((ftl != 0 && pTL != 0) || (fbl != 0 && pBL != 0) || (ftr != 0 && pTR != 0) || (fbr != 0 && pBR != 0))
        return e7();
    return e6();
}

// Feet without their protrusions.
int Stems::e6()
{
    // Every sample is compared with the top one, not with its neighbour, so columns 4, 5, 3 pass
    // although 5 and 3 are two apart.
    const bool leftStraight = near(PL(0), PL(1)) && near(PL(0), PL(2)) && near(PL(0), PL(3)) && near(PL(0), PL(4));
    const bool rightStraight = near(PR(0), PR(1)) && near(PR(0), PR(2)) && near(PR(0), PR(3)) && near(PR(0), PR(4));
    if (ftl == 0 && fbl == 0 && fbr == 0 && ftr >= q.w4 && leftStraight) {
        if (type == 5 && nSL() == 0 && nSR() == 0 && lines(-1, 1) && w < h / 4 && noShallow())
            return code(ki);
        return code(kr);
    }
    const bool plainLines = leftLine() == 1 && (rightLine() == -2 || rightLine() == -1) && nSL() == 0 && nSR() == 0;
    if (plainLines && ftl == 0 && fbl == 0 && fbr == 0 && noShallow() && tl <= 1 && bl <= 1 && lw == 0 &&
        q.w3 >= 2 && tr - PR(2) >= q.w3 && tr - br >= q.w3)
        return code(kr);
    if (ftl == 0 && k.feetClear() && leftStraight && rightStraight)
        return e6Plain();
    if (type == 2 && lines(-1, 1) && ftl == 0 && ftr == 0 && fbl == 0 && nSL() == 0 && noShallow() && lw == 0 &&
        q.h6 <= rw && rw < h / 3 && tl < 2 && PL(1) < 2 && PL(2) < 2 && PL(3) < 2 && bl < 2 && nSR() == 1 &&
        SR().row(0) > h / 2 + q.h6 && SR().size(0) >= q.w3)
        return code(kt);
    // The floor of 2 matters on narrow images, where q.w4 may be 0 or 1 and the jitter of a single
    // column would make an opening parenthesis.
    const int bow = std::max(q.w4, 2);
    if (PL(0) - PL(2) >= bow && PL(4) - PL(2) >= bow && tr > PR(2) && br > PR(2))
        return code(kOpen);
    if (prev == kUpperClass) {
        const bool pairL = (leftLine() == 1 || leftLine() == 2) && (rightLine() == -2 || rightLine() == -1);
        const bool slim = ftl + ftr + fbl + fbr < 3 || (ftr == 0 && fbl < 2 && fbr < 2) ||
                          (s->mini_corner[0] != 0 && s->mini_corner[3] != 0 && s->mini_corner[1] == 0 &&
                           s->mini_corner[2] == 0);
        return code(pairL && slim ? kl : kI);
    }
    if (w < h / 2 && ftl == 0 && ftr == 0 && fbl > 0 && fbr > 0 && std::abs(fbl - fbr) <= 2 && lines(-1, 1))
        return code(kl);
    if (type != 2) {
        if (lines(-1, 1) && lw >= h / 4 && rw == 0 && k.feetClear() && noShallow() && nSL() == 1 && nSR() == 0 &&
            SL().row(0) < 0 && lw <= SL().absRow(0) && SL().absRow(0) < h / 2 && prev == kDigitClass)
            return code(k1);
        if (rw != 0 && between(h / 4, rw, h / 2))
            return 0;
        if (h <= 14 && w - h > 1)
            return 0;
        // Only a short and fairly stout mark is tried as an apostrophe. For h = 14, a width of 5
        // leaves h - 2 * w at 4 and falls through to l, while 6 leaves 2 and may be an apostrophe.
        if (h <= 15 && !(w > 9 || s->diff_sum_top_left > 0 || (fbl != 0 && s->diff_sum_bottom_left < 1) ||
                         h - 2 * w > 3))
            return apostrophe();
        if (h - w > 1)
            return code(kl);
        if (lines(-5, 4))
            return 0;
        return code(kl);
    }
    return e6Small();
}

// A bare, straight stem: a dotted i when the rows over the middle are
// narrower than the middle row on both sides, else l or the apostrophe.
int Stems::e6Plain()
{
    const int mid = h / 2;
    int narrow = 0;
    for (int r = q.h6; r < h / 3; ++r) {
        // The third narrower row decides for i. With h = 12 and q.h6 = 2 only rows 2 and 3 are
        // read, so i cannot come out of an image that low.
        if (lead(r) > lead(mid) && trail(r) > trail(mid) && ++narrow > 2)
            return fre::verify::accept(s, ki, kOwnFlag, {kl});
    }
    if (h > 15)
        return code(kl);
    if (w > h)
        return 0;
    if (w > 9 || s->diff_sum_top_left > 0 || h - 2 * w > 3)
        return code(kl);
    return apostrophe();
}

// Small letters: a stem left as l or as marker 3 unless an r arm shows.
int Stems::e6Small()
{
    if ((leftLine() == 1 || rightLine() == -1) && nSL() == 0 && nSR() == 0 && tl <= bl && tr <= br && bl - tl < 3 &&
        br - tr < 3 && fbl < 2 && ftr == 0 && pronesClear()) {
        // The marker is chosen when the top starts left of the bottom and ends both within half
        // the width and short of the bottom's right end. The refusals below then leave this code
        // standing in the state.
        provisional(tl < bl && tr <= w / 2 && tr < br ? kMarker3 : kl);
    } else if (PL(2) - PL(1) >= q.w3 && PL(3) - PL(2) >= q.w3 && PL(4) - PL(3) >= q.w3 && PR(2) - PR(1) >= q.w3) {
        return 0;
    }
    if (rightLine() == -5)
        return 0;
    if (leftLine() == 1 && near(PR(0), PR(2)) && near(PR(2), PR(3)) && PR(4) > PR(2))
        return 0;
    if (PL(0) < PL(2) && PL(2) < PL(4) && PL(2) - PL(0) > 3)
        return 0;
    // When the right side spreads more below the middle than above it, the r recogniser has to
    // agree. Its agreement does not end the stage, unlike in e5: the tests below still run.
    if (nSR() == 0 && PR(0) - PR(2) < PR(2) - PR(4) && !handOff(s, FRE_r_feature_detect))
        return 0;
    if (PL(4) - PL(2) > q.w6 && PR(4) - PR(2) > q.w4)
        return 0;
    return code(kr);
}

// A foot with its protrusion.
int Stems::e7()
{
    // What goes past this line has no foot or prone value at the top right, no negative bottom
    // foot, and either a top left foot or a left wing row.
    if ((ftl <= 0 && lw == 0) || fbl < 0 || ftr != 0 || pTR != 0 || fbr < 0)
        return e8();
    const bool highWing = pTL != 0 && lw != 0 && lw - pTL > h / 4;
    if (fbl > 0 && fbr > 0 && std::abs(fbl - fbr) <= q.w8) {
        if (highWing || lw >= h / 3 + q.h12)
            return 0;
        return code(prev != kDigitClass ? kl : k1);
    }
    if (PR(2) - PR(0) >= q.w4 && PR(2) - PR(4) >= q.w4 && rw == 0)
        return code(type == 0 || type == 2 ? kComma : kClose);
    // Bars that fill the width, a long foot at the top left and at the bottom right, and steps on
    // opposite sides, left one high and right one low: the diagonal of a z.
    if (topBar && bottomBar && w > h / 2 && std::abs(tspan - w) <= q.w8 && std::abs(bspan - w) <= q.w8 &&
        ftl >= q.w3 && fbr >= q.w3 && fbl <= q.w8 && nSL() == 1 && nSR() == 1 && SL().absRow(0) < h / 3 &&
        SR().absRow(0) > h / 2 + q.h6)
        return exitWith(s, kz, kZ, kCaseFlag);
    if (fbr == 0 && PR(1) - PR(2) > q.w6 && PR(3) - PR(2) > q.w6)
        return 0;
    if (fbl > q.w4 && fbr == 0 && w < (7 * h) / 24 && type == 6)
        return code(kj);
    if ((highWing && fbr == 0) || lw >= h / 3 + q.h12)
        return 0;
    if (ftl > 0 && fbl == 0 && !(fbr < w / 2 && (fbr < q.w3 || bl < q.w3)) && type == 2 && lines(-1, 1))
        return code(tr >= br && fbr <= 2 ? kMarker11 : kMarker13);
    if (lw >= h / 3 && rw == 0 && w <= h / 3 && fbl >= q.w8 && lines(-1, 1))
        return code(kMarker2);
    if (rightLine() == -5 || leftLine() == 4)
        return 0;
    if (w > 8 && PL(1) - PL(0) > 2 && PL(1) - PL(2) > 2 && near(PL(2), PL(0)))
        return 0;
    // Refused only when the middle of the left side is cut in deeply while its ends agree. Left
    // columns of 1, 3, 7, 3, 2 show such a notch; if any one of the distances is smaller, the
    // shape is an l.
    const int n = PL(2);
    if (n - PL(0) < 4 || n - PL(1) <= 3 || n - PL(4) < 4 || n - PL(3) <= 3 || std::abs(PL(0) - PL(4)) > 1)
        return code(kl);
    return 0;
}

// Parentheses and the comma.
int Stems::e8()
{
    if (lw != 0 || rw != 0 || !noShallow())
        return e9();
    if (!(nSL() != 0 || (ftr < 1 && fbr < 1))) {
        if (PL(0) - PL(2) >= q.w4 && PL(4) - PL(2) >= q.w4)
            return code(kOpen);
        // A shallower bow on the left is accepted in exchange for a right side whose two ends
        // reach more than q.w3 beyond its middle.
        if (PL(0) - PL(2) >= q.w524 && PL(4) - PL(2) >= q.w524 && tr - PR(2) > q.w3 && br - PR(2) > q.w3)
            return code(kOpen);
        if ((leftLine() == 2 || leftLine() == 4) &&
            (rightLine() == -2 || rightLine() == -4 || rightLine() == -1) && tl > q.w3 + q.w12 && tl > bl &&
            tl - PL(3) >= q.w4 && fbl == 0 && bl > PL(3) && tr > br)
            return code(kOpen);
    }
    // The closing parenthesis mirrors the opening one: no right step, no top right foot, and at
    // least one foot on the left.
    if (nSR() != 0 || ftr != 0 || (ftl <= 0 && fbl < 1))
        return e9();
    if ((PR(2) - PR(0) >= q.w4 && PR(2) - PR(4) >= q.w4) || rightLine() == -5)
        return code(type == 0 || type == 2 ? kComma : kClose);
    return e9();
}

// Bars and feet.
int Stems::e9()
{
    if (!topBar)
        return e11(true);
    if (w - tspan > q.w8 || tspan - mspan <= w / 2 || ftl <= 0 || ftr < 1 || std::abs(ftl - ftr) > 2)
        return e10(true);
    if (bottomBar && std::abs(tspan - bspan) <= 3) {
        if (fbl < 1)
            return e9Feet();
        if (fbr >= 1) {
            if (type == 5)
                return code(kI);
            return e9Feet();
        }
    } else if (fbl < 1) {
        return e9Feet();
    }
    if (fbr == 0 && w < h / 3 + q.h12 && PR(2) - PR(4) > q.w724)
        return code(kJ);
    return e9Feet();
}

int Stems::e9Feet()
{
    if (fbl <= 1 && fbr <= 1 && ftl >= q.w3 && ftr >= q.w3 && prev == kUpperClass)
        return code(kT);
    if (type < 3)
        return code(kr);
    if (fbl >= 0 && fbr >= 0 && std::abs(fbl - fbr) > q.w8)
        return 0;
    return code(kT);
}

// A top and a bottom bar of equal span. atBars: entered at the bar test
// (from the feet stage) rather than at the start.
int Stems::e10(bool atBars)
{
    if (!atBars && !topBar)
        return e11(true);
    if (!bottomBar || std::abs(tspan - bspan) > 2)
        return e11(true);
    if (fbl <= 1 || ftr < 2)
        return e12();
    if (std::abs(fbl - ftr) > 2 || (prev == kSmallClass && (!lines(-2, 2) || std::abs(ftl - fbr) > 2)))
        return e11(false);
    if (h < 19 && ftr > q.w3 && (type == 2 || prev == kSmallClass)) {
        provisional(kr);
    } else if (leftLine() == 2 || rightLine() == -2) {
        if (prev == kSmallClass || (w <= h / 3 + q.h12 && tl >= w / 2) ||
            (bspan - tspan >= 2 && (tl - bl) + (br - tr) > 1))
            provisional(kl);
    }
    // a refusal leaves the provisional code and its flag in the state
    if (rightVeto(2, q.w724))
        return 0;
    return code(kI);
}

int Stems::e11(bool fromStart)
{
    // e10 passes false because it has already made this test, so fbl and ftr are both at least 2
    // below, whichever way the stage was entered.
    if (fromStart && (fbl <= 1 || ftr < 2))
        return e12();
    const int d = fbl - ftr;
    if (std::abs(d) <= 3 && ftl > 1 && fbr > 1 && std::abs(ftl - fbr) <= 3 && std::abs(ftl - ftr) <= 2 &&
        prev != kSmallClass)
        return code(kI);
    if (std::abs(d) <= 2 && ftl >= 0 && fbr >= 0 && std::abs(ftl - fbr) <= 3 &&
        (leftLine() == 2 || rightLine() == -2) && lw == 0 && rw == 0 && W == 0 && nSL() == 0 && nSR() == 0) {
        if (prev != kSmallClass)
            return code(kI);
        if (type == 5)
            return code(kl);
    }
    return e12();
}

int Stems::e12()
{
    if (w < h / 3 && type == 6 && fbl >= q.w3 && fbr == 0)
        return code(kj);
    if (W != 0)
        return e14();
    if (widthDifference() > q.w8 || pTR != 0)
        return e13();
    if (pTL == 0 && pBL == 0 && rw != 0 && fbl == 0 && fbr > 0)
        return code(kt);
    if (leftLine() < 3 && rw > q.h6 && pTL == 0 && ftl == 0 && fbr > 0)
        return code(kt);
    // The two bottom feet and one more column fill the whole width. With w = 5, feet of 2 and 2
    // and a top from column 1 to 3 qualify once h is above 15: the top is wider than half the
    // image but touches neither edge.
    if (lines(-1, 1) && w > 3 && h > 3 * w && noShallow() && ftl == 0 && ftr == 0 && fbl > 0 && fbr > 0 &&
        w == fbl + fbr + 1 && tl > 0 && tr < w - 1 && tr - tl + 1 > w / 2 && lw == 0 && rw == 0)
        return code(kBang);
    if (cross() && fbl == 0 && lead(h - 1) >= lead(h / 2))
        return code(kt);
    if (between(q.h6, s->wing_row, h / 3))
        return code(ki);
    if (PR(2) - PR(1) > 3 && PR(3) - PR(1) > 3 && PR(4) - PR(1) > 3)
        return 0;
    if (nSL() == 0)
        return code(kl);
    // A stem with left steps is no plain l. Whether or not a step lies in
    // the middle band, nothing is decided here, so the shape is refused
    // rather than kept under a code some earlier test left in the state.
    return 0;
}

int Stems::e13()
{
    if (topBar && bottomBar && h - w > h / 2 && !(fbl != 0 && pBL != 0) && !(fbr != 0 && pBR != 0)) {
        // h >= 2.5 w, counted as 2h >= 5w
        if (2 * h >= 5 * w && bspan >= w / 2 + q.w3 && (w - 1) - PR(2) <= q.w6 && lines(-1, 1) &&
            near(PL(0), PL(2)))
            return 0;
        return rl(type == 2);
    }
    if (!pronesAll())
        return e14();
    if (topBar) {
        // An r carries its arm to the right, so its top stem lies in the left part of the image.
        // One right of the middle goes on to the tests for I.
        if (s->top_vbar != 0 && !stemRightOfMiddle(w / 2))
            return code(kr);
        if (bottomBar) {
            if (std::abs(tspan - bspan) <= q.w8 && tspan - mspan > q.w6 && bspan - mspan > q.w6 && ftl > 0 &&
                ftr > 0 && fbr > 0 && std::abs(ftl - ftr) <= q.w8 && std::abs(fbl - fbr) <= q.w8)
                return code(kI);
            if (tspan > bspan && fbl > 0 && fbr > 0 && std::abs(fbl - fbr) <= q.w8 && ftr >= q.w3 &&
                !(ftl > fbl && ftl - fbl > q.w8) && ftr - fbr >= q.w6)
                return code(kr);
        }
    }
    if (type == 2)
        return code(kr);
    return e14();
}

// f or J: a top bar over a bottom-left hook.
int Stems::e14()
{
    if (ftl < 0 || ftr < 1 || fbl <= q.w8 || fbr != 0 || type != 6)
        return e15();
    // The f is put first when a single right step lies above the left wing row, or, after a small
    // letter, in the top third. Otherwise J is, with the same two letters in the list.
    const bool fFirst = (lw > q.h524 && rw == 0 && nSR() == 1 && SR().absRow(0) < lw) ||
                        (prev == kSmallClass && ftl == 0 && nSR() == 1 && SR().absRow(0) < h / 3 && leftLine() == 2);
    if (fFirst)
        return fre::verify::accept(s, kf, kOwnFlag, {kf, kJ});
    return fre::verify::accept(s, kJ, kOwnFlag, {kJ, kf});
}

int Stems::e15()
{
    if (!topBar || !bottomBar || w >= h / 2 + q.h6 || (fbr <= 0 && pBR == 0))
        return e16();
    if (fre::earlier::passMode(s) != kCutPass && leftLine() == 1 && ftl == 0 && fbl == 0 && fbr >= 2 &&
        ((ftr == 0 && rw > q.h524) || (ftr >= 2 && rw >= q.h6)))
        return code(kt);
    if (rw > q.h8)
        return 0;
    if (tl > PL(1) && PL(1) > PL(2) && PL(2) >= PL(3) && bl >= PL(3) && br - PR(3) > 2 && fbl == 0 && fbr > 0)
        return 0;
    if (rightLine() == -4) {
        // A waist on both sides whose two bottom corner sums differ by q.w3 or more is refused as
        // lopsided. The test after it needs only the right side to be waisted, by more than 2
        // columns at both ends.
        if (PL(0) - PL(2) >= q.w6 && PL(4) - PL(2) >= q.w6 && PR(0) - PR(2) >= q.w6 && PR(4) - PR(2) >= q.w6 &&
            s->diff_sum_bottom_left >= 1 && s->diff_sum_bottom_right >= 1 &&
            std::abs(s->diff_sum_bottom_left - s->diff_sum_bottom_right) >= q.w3)
            return 0;
        if (PR(1) > PR(2) && PR(3) > PR(2) && PR(0) - PR(2) > 2 && PR(4) - PR(2) > 2)
            return 0;
    }
    if (type == 2)
        return code(kr);
    // A stem with right steps is no plain I or l: vetoed or not, nothing
    // is decided, so it is refused rather than kept under a stale code.
    if (nSR() > 0)
        return 0;
    if (ftr >= 2 && fbr >= 2 && std::abs(ftr - fbr) <= 3 && lines(-1, 1))
        return code(kI);
    return code(kl);
}

int Stems::e16()
{
    if (w >= h / 2)
        return e17();
    if ((ftl > 0 || pTL != 0) && (fbr >= 1 || pBR != 0) && rw <= q.h8)
        return rl(type == 2);
    if ((ftl != 0 && pTL != 0) || (fbr != 0 && pBR != 0) || fbl <= 1 || ftr < 2 || rw > q.h8)
        return e17();
    return rl(type == 2);
}

int Stems::e17()
{
    if (topBar && bottomBar && bspan < tspan && fbl >= 1 && fbr >= 1 && std::abs(fbl - fbr) <= q.w8 &&
        ftr >= q.w3 && !(ftl > fbl && ftl - fbl > q.w8) && ftr - fbr >= q.w8)
        return code(kr);
    if (type != 2)
        return e19();
    // small letters: s, or an r arm
    if (W == 0 && pTR != 0) {
        // w - SR().size(0) is the column the right step reaches, and the s must bulge beyond it
        // further down. With w = 12 and a size of 5 that is column 7, so right columns of 9 and 11
        // at samples 2 and 3 lie 2 and 4 beyond.
        if (nSL() == 1 && SL().row(0) > h / 2 && SL().size(0) - PL(2) >= q.w6 && SL().size(0) - PL(1) >= q.w3 &&
            nSR() == 1 && SR().row(0) < 0 && PR(2) - (w - SR().size(0)) >= q.w6 &&
            PR(3) - (w - SR().size(0)) >= q.w3)
            return code(ks);
        if (std::abs(PL(2) - PL(3)) > w / 2)
            return 0;
        if (nSR() == 1 && SR().row(0) < 0 && SR().absRow(0) < q.h6 && PR(2) - PL(2) > 3 * SR().size(0))
            return 0;
        if (PL(4) - PL(2) > q.w6 && PR(4) - PR(2) > q.w4)
            return 0;
        // Up to one and a half times as wide as high, the r is settled here. Only wider shapes are
        // checked for a jump in the right side paired with a low left step.
        if (w < h + h / 2)
            return code(kr);
        if (k.pr.jumps() >= 1 && (7 * h) / 24 <= k.pr.jumpRow(0) && k.pr.jumpRow(0) < h / 2 + h / 3 && nSL() == 1 &&
            between(h / 2 + q.h12, SL().absRow(0), h / 2 + h / 4))
            return 0;
        return code(kr);
    }
    if (ftl == 0 && fbl == 0 && fbr == 0)
        return code(kr);
    return e19();
}

// 7, T, 1 and 5 among the stems.
int Stems::e19()
{
    if (leftLine() == 1 && fbl >= 0 && fbr >= 0 && std::abs(fbr - fbl) <= 2) {
        if (ftr >= q.w3 && ftr - fbr > q.w524)
            return code(kr);
        if (nSR() == 1 && SR().row(0) < 0 && SR().absRow(0) < h / 3 && SR().size(0) >= q.w3 &&
            SR().size(0) - fbr > q.w524)
            return code(kr);
    }
    if (w <= h / 3 && fbl > 0 && pTL != 0 && pBL != 0 && pTR == 0 && pBR == 0 && near(tr, PR(1)) &&
        near(tr, PR(2)) && near(tr, PR(3)) && near(tr, br))
        return code(kl);
    if (W != 0 || s->middle_hbar != 0 || s->upper_hbar != 0)
        return e21();
    if (topBar && tspan > 2 * bspan) {
        // A left side that keeps moving right towards the bottom fits neither the 7 nor the T
        // tested next.
        if (PL(2) < PL(3) && PL(3) < PL(4) && PL(4) - PL(2) > 3)
            return 0;
        if (ftl >= q.w3 && nSR() == 0 && fbr <= fbl)
            return code(k7);
        // The feet only have to be roughly even: a top left foot of 6 asks for at least 4 on the
        // right, and a bottom right foot of 2 allows less than 3 on the left.
        if (ftl > q.w4 && ftr >= (2 * ftl) / 3 && fbl < (3 * fbr) / 2)
            return code(kT);
        return e21();
    }
    if (0 < ftl && ftl < q.w4 && ftr == 0 && nSR() == 1 && nSL() == 1 && SL().absRow(0) < h / 2 + h / 3 &&
        SR().absRow(0) < h / 2 + h / 3 && tspan > 0 && bspan < 3 * tspan)
        return code(k1);
    return e21();
}

int Stems::e21()
{
    // Both sides are cut in at sample 1, stand further right at samples 2 and 3 and fall back at
    // the bottom, which is the neck and the bowl of a 5.
    if (PL(0) > PL(1) && PL(2) > PL(1) + q.w6 && PL(3) > PL(1) + q.w6 && PL(3) > PL(4) + q.w4 &&
        PR(0) > PR(1) + q.w8 && PR(2) > PR(1) + q.w6 && PR(3) > PR(1) + q.w6 && PR(3) > PR(4) + q.w6)
        return code(k5);
    // The end of the chain: the r recogniser has the last word, and the shape is refused if it
    // declines.
    return handOff(s, FRE_r_feature_detect) ? 1 : 0;
}

} // namespace

namespace fre::earlier {

int strokeStemStages(FRE_CHAR_STATE* s)
{
    // Checked before a Stems is built, because its constructor reads the state at once.
    if (!usable(s))
        return 0;
    return Stems(s).stageD();
}

bool smallRoundMark(const FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    // Both sides must be under 15 and may differ by 2 at most, so 14 by 12 is still tried and 14
    // by 11 is not.
    if (w >= 15 || h >= 15 || std::abs(w - h) > 2)
        return false;
    const Rows g{s};
    // The first and last rows must hold black, since their outer black columns are compared below.
    if (g.runs(0) < 1 || g.runs(h - 1) < 1)
        return false;
    const Side pl{s->left_profile}, pr{s->right_profile};
    auto lead = [&](int r) { return g.length(r, 0); };
    auto R = [&](int r) { return fre::RightmostBk(s, r); };
    // With the middle reaching from column 0 to 9, a top row from 3 to 6 is pulled in by 3 on each
    // side and passes. The bottom row only has to stay within the middle's edges, while the bottom
    // samples of both profiles must reach beyond the top row.
    return lead(0) - pl.edge(2) > 2 && lead(h - 1) >= pl.edge(2) && lead(0) > pl.edge(4) && pr.edge(2) - R(0) > 2 &&
           pr.edge(2) >= R(h - 1) && pr.edge(4) > R(0);
}

} // namespace fre::earlier
