// The terms the loop discriminators (loop low, high loop with a right bay,
// tall loop) read, under the short names of their rules: the first two
// loops, side steps and profile turns counted from 1, the margins of a row,
// the ladder rungs by fraction. A row formed from features may lie outside
// the image; `in` says whether it exists, and a rule that reads a row
// outside fails.
#pragma once

#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <cstdlib>

namespace fre::earlier {

struct LoopTerms {
    FRE_CHAR_STATE* s;
    Letter k;
    const fre::verify::Rungs& q;
    const FRE_REGION &L, &L1;
    int H, W, t, b, ct;
    // rungs beyond the shared ones
    int h512, h712, h58, h23, h34, h56, h78, hLast;
    int w512, w1124, w712, w58, w23, w34, w1924, w56, w1112, wLast;

    explicit LoopTerms(FRE_CHAR_STATE* st)
        : s(st), k(st), q(k.q), L(k.LP), L1(k.LP2), H(st->height), W(st->width), t(k.LP.first_row),
          b(k.LP.last_row), ct(k.type), h512(hl(9)), h712(hl(13)), h58(hl(14)), h23(hl(15)), h34(hl(17)),
          h56(hl(19)), h78(hl(20)), hLast(hl(22)), w512(wl(9)), w1124(wl(10)), w712(wl(13)), w58(wl(14)),
          w23(wl(15)), w34(wl(17)), w1924(wl(18)), w56(wl(19)), w1112(wl(21)), wLast(wl(22))
    {
    }
    int hl(int i) const { return s->height_ladder[i]; }
    int wl(int i) const { return s->width_ladder[i]; }

    // list counts
    int nL() const { return k.nLP(); }
    int nT() const { return k.nT(); }
    int nB() const { return k.nB(); }
    int nST() const { return k.nST(); }
    int nSB() const { return k.nSB(); }
    int nLB() const { return k.nLB(); }
    int nRB() const { return k.nRB(); }

    // side steps (LS, RS) and profile turns (LP, RP), counted from 1
    int lsN() const { return k.sl.count(); }
    int lsR(int i) const { return k.sl.row(i - 1); }
    int lsS(int i) const { return k.sl.size(i - 1); }
    int rsN() const { return k.sr.count(); }
    int rsR(int i) const { return k.sr.row(i - 1); }
    int rsS(int i) const { return k.sr.size(i - 1); }
    int lpC(int i) const { return k.pl.edge(i); }
    int lpT() const { return k.pl.jumps(); }
    int lpR(int i) const { return k.pl.jumpRow(i - 1); }
    int lpS(int i) const { return k.pl.jumpSize(i - 1); }
    int rpC(int i) const { return k.pr.edge(i); }
    int rpT() const { return k.pr.jumps(); }
    int rpR(int i) const { return k.pr.jumpRow(i - 1); }

    // rows of the gap table: left margin, right margin, last black column
    bool in(int r) const { return k.g.in(r); }
    int lm(int r) const { return k.g.lm(r); }
    int rm(int r) const { return fre::RightmostWtLen(s, r); }
    int lb(int r) const { return k.g.rb(r); }
    // white runs of a row (a row with one black run holds two)
    int runs(int r) const { return k.g.runs(r); }

    // heads and feet, columns at the top and the bottom
    int lHead() const { return s->top_foot_left; }
    int rHead() const { return s->top_foot_right; }
    int lFoot() const { return s->foot_left; }
    int rFoot() const { return s->foot_right; }
    bool headsFeetClear() const { return k.feetClear(); }
    int topL() const { return s->top_left_col; }
    int topR() const { return s->top_right_col; }
    int botL() const { return s->bottom_left_col; }
    int botR() const { return s->bottom_right_col; }

    bool lines(int right, int left) const { return k.lines(right, left); }
    int leftLine() const { return s->left_stroke; }
    int rightLine() const { return s->right_stroke; }
    int prevClass() const { return s->prev_char_class; }

    // the waist, read live: FRE_waist rewrites it
    int waist() const { return s->has_waist; }
    int leftWaist() const { return s->waist_row; }
    int rightWaist() const { return s->waist_width; }
    // wings: the two-sided search's other result and the one-sided rows
    int secondWing() const { return s->wing_row2; }
    int leftWing() const { return s->single_wing_row_a; }
    int rightWing() const { return s->single_wing_row_b; }
    // small corners: upper left, lower left, upper right, lower right
    int miniUL() const { return s->mini_corner[0]; }
    int miniLL() const { return s->mini_corner[1]; }
    int miniUR() const { return s->mini_corner[2]; }
    int miniLR() const { return s->mini_corner[3]; }
    bool narrowTop() const { return s->has_cap != 0; }
    bool narrowBottom() const { return s->has_boot != 0; }
    int upperLeftSlope() const { return s->diff_sum_top_left; }
    int lowerLeftSlope() const { return s->diff_sum_bottom_left; }
    int upperRightSlope() const { return s->diff_sum_top_right; }
    int lowerRightSlope() const { return s->diff_sum_bottom_right; }

    bool hook(int direction) const { return FRE_sa_hook_detect(s, direction) != 0; }

    // The loop's middle row bulges on both sides against the top and the
    // bottom samples, and sits near the middle of the box.
    bool oTest() const
    {
        return h512 <= L.mid_row && L.mid_row <= h712 && lpC(0) - lpC(2) >= 2 && lpC(4) - lpC(2) >= 2 &&
               rpC(2) - rpC(0) >= 2 && rpC(2) - rpC(4) >= 2;
    }
};

// A margin measure: its value and row, -1 both until measured.
struct Margin {
    int value = -1, row = -1;
};
// The smallest (or largest) left (side 0) or right (side 1) margin over
// rows from .. to - 1; an empty range leaves the measure unmeasured.
inline Margin marginOver(void (*measure)(const FRE_CHAR_STATE*, int16_t*, int16_t*, int, int, int),
                         const FRE_CHAR_STATE* s, int from, int to, int side)
{
    if (from >= to || from < 0 || from >= s->height)
        return {};
    int16_t v = -1, r = -1;
    measure(s, &v, &r, from, to, side);
    return {v, r};
}
inline Margin smallestMargin(const FRE_CHAR_STATE* s, int from, int to, int side)
{
    return marginOver(FRE_h_min_w, s, from, to, side);
}
inline Margin largestMargin(const FRE_CHAR_STATE* s, int from, int to, int side)
{
    return marginOver(FRE_h_max_w, s, from, to, side);
}

} // namespace fre::earlier
