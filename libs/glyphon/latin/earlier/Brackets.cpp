// The verifiers of tall narrow symbols: the square brackets (a bar at the
// top and the bottom; ] by its feet to the left or its straight right edge,
// [ by its feet to the right or its straight left edge), the parentheses by
// the bow of their edges, and the exclamation mark by the neck above its
// dot. Each accepts with flag 32, except the two uncertain ) exits.
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kSign = 32;
constexpr uint16_t kClose = ']', kOpen = '[';
constexpr uint16_t kRound = ')', kRoundOpen = '(', kHookJ = 'J', kBang = '!';
constexpr uint16_t kSeconds = 8; // second candidates offered
constexpr int kLowerNeck = 1;    // the neck search's lower band (rows h 2/3 .. h 5/6)
constexpr int kPrinted = 6; // the character type whose arms may be thinner

int hl(const FRE_CHAR_STATE* s, int i) { return s->height_ladder[i]; }
int wl(const FRE_CHAR_STATE* s, int i) { return s->width_ladder[i]; }

// The one-sided wing rows (arms) of the left and the right side.
int leftWing(const FRE_CHAR_STATE* s) { return s->single_wing_row_a; }
int rightWing(const FRE_CHAR_STATE* s) { return s->single_wing_row_b; }

// a dominates b: three times over for the printed type, else four times.
bool dominates(int type, int a, int b) { return (type == kPrinted && a >= 3 * b) || a >= 4 * b; }

struct View {
    const Shape f;
    int type, last, hHalf, h724, w8, w4, w3, w512, w2, w23, w34;
    int lh, rh, lf, rf;          // heads and feet
    int tl, tr, bl, br;          // columns at the top and bottom
    int p1, p2, p3, q1, q2, q3;  // left and right edge samples
    int topSpan, bottomSpan;     // bar widths
    explicit View(const FRE_CHAR_STATE* s)
        : f(s), type(charType(s)), last(wl(s, 22)), hHalf(hl(s, 11)), h724(hl(s, 6)), w8(wl(s, 2)), w4(wl(s, 5)), w3(wl(s, 7)),
          w512(wl(s, 9)), w2(wl(s, 11)), w23(wl(s, 15)), w34(wl(s, 17)), lh(f.footTL()), rh(f.footTR()),
          lf(f.footBL()), rf(f.footBR()), tl(f.topL()), tr(f.topR()), bl(f.botL()), br(f.botR()),
          p1(f.PL.edge(1)), p2(f.PL.edge(2)), p3(f.PL.edge(3)), q1(f.PR.edge(1)), q2(f.PR.edge(2)),
          q3(f.PR.edge(3)), topSpan(s->top_hbar_width), bottomSpan(s->bottom_hbar_width)
    {
    }
};

bool closeFromFeet(const View& v, const FRE_CHAR_STATE* s)
{
    if (!(rightWing(s) == 0 && v.f.w <= v.hHalf))
        return false;
    if (v.topSpan >= v.w34 && v.bottomSpan >= v.w34 && v.lf >= v.w3 && v.lh >= v.w3 &&
        dominates(v.type, v.lh, v.rh) && v.lh > 2 && v.rh < 2 && dominates(v.type, v.lf, v.rf) && v.lf > 2 &&
        v.rf < 2 && v.tr <= v.q1 + 1 && v.br <= v.q3 + 1 && v.q1 <= v.q2 + 1 && v.q3 <= v.q2 + 1)
        return true;
    if (!(v.f.w < v.hHalf && v.w4 > 1 && (v.f.leftLine() == 1 || v.f.leftLine() == 2) &&
          (v.f.rightLine() == -2 || v.f.rightLine() == -1)))
        return false;
    if (!(v.topSpan >= v.w23 && v.bottomSpan >= v.w23) &&
        !(v.f.rightLine() == -2 && v.topSpan > v.w2 && v.bottomSpan >= v.w2 && std::abs(v.topSpan - v.bottomSpan) <= 2))
        return false;
    return v.lf >= v.w3 && v.lh >= v.w4 && v.rf == 0 && v.bl == 0 && v.tl >= v.w3 && v.br <= v.w23 &&
           v.tr == v.last && v.f.SR.count() == 0;
}

bool closeFromEdge(const View& v, const FRE_CHAR_STATE* s)
{
    if (!(v.f.w <= v.h724 && v.w2 > 1 && v.f.lines(-1, 1) && v.rh < 2 && v.rf < 2 && v.rh + v.rf < 2 &&
          ((v.lh >= v.w2 && v.tl == 0 && v.type == kPrinted) || (v.lf >= v.w2 && v.bl == 0)) &&
          leftWing(s) == 0 && rightWing(s) == 0))
        return false;
    // one column short of the edge at one sample at most
    if (v.tr >= v.last - 1 && v.br >= v.last - 1 && v.tr + v.br <= 2 * v.last - 1 && v.q1 >= v.last - 1 &&
        v.q2 >= v.last - 1 && v.q3 >= v.last - 1 && v.q1 + v.q2 + v.q3 <= 3 * v.last - 2)
        return true;
    return v.tr == v.last && v.br == v.last && v.q1 == v.last && v.q2 == v.last && v.q3 == v.last;
}

bool openFromFeet(const View& v, const FRE_CHAR_STATE* s)
{
    if (!(leftWing(s) == 0 && v.f.w <= v.hHalf))
        return false;
    if (v.topSpan >= v.w34 && v.bottomSpan >= v.w34 && v.rf >= v.w3 && v.rh >= v.w3 &&
        dominates(v.type, v.rh, v.lh) && v.rh > 2 && v.lh < 2 && dominates(v.type, v.rf, v.lf) && v.rf > 2 &&
        v.lf < 2 && v.tl >= v.p1 - 1 && v.bl >= v.p3 - 1 && v.p1 >= v.p2 - 1 && v.p3 >= v.p2 - 1)
        return true;
    return v.f.w < v.hHalf && v.w4 > 1 && v.topSpan >= v.w23 && v.bottomSpan >= v.w23 &&
           (v.f.leftLine() == 1 || v.f.leftLine() == 2) && (v.f.rightLine() == -2 || v.f.rightLine() == -1) &&
           v.rf >= v.w4 && v.rh >= v.w3 && v.lh == 0 && v.bl == 0 && v.tl >= v.w3 && v.br <= v.w23 &&
           v.tr == v.last && v.f.SL.count() == 0;
}

bool openFromEdge(const View& v, const FRE_CHAR_STATE* s)
{
    if (!(v.f.w <= v.h724 && v.w2 > 1 && v.f.lines(-1, 1) && v.lh == 0 && v.lf == 0 &&
          ((v.rh >= v.w2 && v.tr == v.last) || (v.rf >= v.w2 && v.br == v.last && v.type == kPrinted)) &&
          leftWing(s) == 0 && rightWing(s) == 0))
        return false;
    if (v.tl < 2 && v.bl < 2 && v.tl + v.bl < 2 && v.p1 < 2 && v.p2 < 2 && v.p3 < 2 && v.p1 + v.p2 + v.p3 > 1)
        return true;
    return v.tl == 0 && v.bl == 0 && v.p1 == 0 && v.p2 == 0 && v.p3 == 0 && v.tr - v.br <= v.w3;
}

bool openLast(const View& v, const FRE_CHAR_STATE* s)
{
    return v.f.w < v.hHalf && v.f.leftLine() == 2 && (v.f.rightLine() == -2 || v.f.rightLine() == -1) &&
           leftWing(s) == 0 && rightWing(s) == 0 && v.f.SL.count() == 0 && v.lh == 0 && v.bl == 0 &&
           v.tr == v.last && v.tl >= v.w512 && std::abs(v.tl - v.br) <= 1 && v.rf >= v.w3 && v.rf <= v.rh &&
           v.lf <= 1 && std::abs(v.rh - v.rf - v.lf) <= 1;
}

// Any wing row: the stroke has an arm or a neck already found.
bool anyWing(const FRE_CHAR_STATE* s)
{
    return s->wing_row != 0 || s->wing_row2 != 0 || leftWing(s) != 0 || rightWing(s) != 0;
}

// ( : its left edge bows out to the left between ends at the right.
bool openRound(const View& v)
{
    if (!(v.lh == 0 && v.lf == 0))
        return false;
    if (v.f.leftLine() == 2 && v.tl >= v.w512 && v.bl > v.p3 && v.br <= v.w2 && v.tr == v.last && v.q2 <= v.last &&
        v.tl >= v.p1 && v.p2 <= v.p1)
        return true;
    bool fromEnds = true; // the tests on the ends before the right edge's bow
    if ((v.tl > v.p2 || v.bl > v.p2) && (v.type == 4 || v.type == kPrinted)) {
        if (v.tl < v.p1) {
            fromEnds = false;
        } else if (v.p2 <= v.p1 && v.bl >= v.p3 && v.p2 <= v.p3 && v.tr - v.q2 > 1 && v.br - v.q2 > 1) {
            return true;
        }
    }
    if (fromEnds && v.p1 < v.tl && v.p1 > v.p2 && v.bl > v.p3 && v.p2 < v.p3)
        return true;
    return v.tr > v.q1 && v.q1 > v.q2 && v.br > v.q3 && v.q3 > v.q2;
}

// ) : the mirror, with one uncertain exit for the printed type whose right
// edge bows but whose ends sit on it (a J is offered beside it).
int closeRound(const View& v, FRE_CHAR_STATE* s)
{
    if (v.rh != 0 || v.rf != 0)
        return 0;
    if ((v.f.rightLine() == -2 || v.f.rightLine() == -1) && v.tl >= v.w2 && v.p2 >= v.tl && v.br >= v.w2 &&
        v.bl == 0 && v.tr < v.q1 && v.q2 >= v.q3 && v.br <= v.q3)
        return accept(s, kRound, kSign);
    if (!(v.q2 <= v.tr && v.br >= v.q2) && v.tr <= v.q1 && v.q1 <= v.q2 && v.br <= v.q3 && v.q3 <= v.q2 &&
        v.type == kPrinted) {
        if (v.tr != v.q1)
            return fre::verify::acceptCodeOnly(s, kRound);
        return fre::verify::accept(s, kRound, kSeconds, {kRound, kHookJ});
    }
    if (v.tl < v.p1 && v.p1 < v.p2 && v.bl < v.p3 && v.p3 < v.p2)
        return accept(s, kRound, kSign);
    if (v.tr < v.q1 && v.q1 < v.q2 && v.br < v.q3 && v.q3 < v.q2)
        return accept(s, kRound, kSign);
    return 0;
}

} // namespace

extern "C" {

int FRE_bracket(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const View v(s);
    if (!(s->top_hbar && s->bottom_hbar && !s->middle_hbar && s->wing_row2 == 0 && v.type > 3 && v.f.nST == 0 &&
          v.f.nSB == 0))
        return 0;
    if (closeFromFeet(v, s) || closeFromEdge(v, s))
        return accept(s, kClose, kSign);
    if (openFromFeet(v, s) || openFromEdge(v, s) || openLast(v, s))
        return accept(s, kOpen, kSign);
    return 0;
}

int FRE_parenthese(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const View v(s);
    if (!(v.f.SL.count() == 0 && v.f.SR.count() == 0 && v.f.nST == 0 && v.f.nSB == 0 && !anyWing(s) &&
          v.type > 3 && v.f.w < v.hHalf))
        return 0;
    if (openRound(v))
        return accept(s, kRoundOpen, kSign);
    return closeRound(v, s);
}

int FRE_exclamation(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const View v(s);
    if (anyWing(s) || v.f.nST != 0 || v.f.nSB != 0 || v.lh > 0 || v.f.SL.count() > 0 || v.f.SR.count() > 0 ||
        v.f.w > v.hHalf)
        return 0;
    // The neck stays in the wing row whatever the answer: later tests of the
    // same character read it.
    FRE_top_bottom_neck(s, &s->wing_row, kLowerNeck);
    const int h23 = hl(s, 15);
    if ((v.f.leftLine() == 1 || v.f.leftLine() == 2) && (v.f.rightLine() == -2 || v.f.rightLine() == -1) &&
        s->wing_row >= h23 && v.lf + v.rf > v.w8)
        return accept(s, kBang, kSign);
    return 0;
}

} // extern "C"
