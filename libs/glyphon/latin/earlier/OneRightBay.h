// The discriminator of shapes with one bay open to the right (p, 6, '*', '(',
// r, t, f, i, l, I, L, E, F, T, '[', z, s, c, 5, '+', e, k, 2, '&'): its
// terms under the names its rules use, shared by the entry with the shapes
// without side bays and by the shapes with one right bay.
#pragma once

#include "libs/glyphon/latin/earlier/EarlierKit.h"

#include <cstdlib>

namespace fre::earlier {

constexpr uint16_t kp = 112, kP = 80, k6 = 54, kStar = 42, kOpenParen = 40, kr = 114, ki = 105, kt = 116, kf = 102,
                   kE = 69, kF = 70, kT = 84, kI = 73, kl = 108, kL = 76, kz = 122, kZ = 90, ks = 115, kS = 83,
                   kc = 99, kC = 67, kOpenSquare = 91, k5 = 53, kPlus = 43, ke = 101, kk = 107, k2 = 50, kAmp = 38;
// codes that name no character
constexpr uint16_t kCode10 = 10, kCode13 = 13, kCode14 = 14, kCode15 = 15;

struct OneRight {
    Letter k;
    FRE_CHAR_STATE* s;
    const fre::verify::Rungs& q;
    const FRE_REGION& R1;
    int h, w, a;
    int ftl, ftr, fbl, fbr, lw, rw, neck;
    int p8, p6, p2, p4;
    // mean left margin of the rows below the middle (set before the shapes
    // without side bays are read)
    int mL = 0;
    explicit OneRight(FRE_CHAR_STATE* st)
        : k(st), s(st), q(k.q), R1(k.RB), h(st->height), w(st->width), a(st->wing_row2), ftl(st->top_foot_left),
          ftr(st->top_foot_right), fbl(st->foot_left), fbr(st->foot_right), lw(st->single_wing_row_a),
          rw(st->single_wing_row_b), neck(st->wing_row), p8(st->prone_8), p6(st->prone_6), p2(st->prone_2),
          p4(st->prone_4)
    {
    }
    // profiles: edge columns and slope changes counted from 1
    int PL(int i) const { return k.pl.edge(i); }
    int PR(int i) const { return k.pr.edge(i); }
    int PLn() const { return k.pl.jumps(); }
    int PRn() const { return k.pr.jumps(); }
    int PRrow(int i) const { return k.pr.jumpRow(i - 1); }
    int PRsize(int i) const { return k.pr.jumpSize(i - 1); }
    // medium steps counted from 1
    int QLn() const { return k.sl.count(); }
    int QRn() const { return k.sr.count(); }
    int QLrow(int i) const { return k.sl.row(i - 1); }
    int QRrow(int i) const { return k.sr.row(i - 1); }
    int QLsize(int i) const { return k.sl.size(i - 1); }
    int QRsize(int i) const { return k.sr.size(i - 1); }
    int type() const { return k.type; }
    int prev() const { return s->prev_char_class; }
    int pass() const { return passMode(s); }
    bool lines(int right, int left) const { return k.lines(right, left); }
    int leftLine() const { return s->left_stroke; }
    int rightLine() const { return s->right_stroke; }
    bool topBar() const { return s->top_hbar != 0; }
    bool midBar() const { return s->middle_hbar != 0; }
    bool botBar() const { return s->bottom_hbar != 0; }
    int topSpan() const { return s->top_hbar_width; }
    int midSpan() const { return s->middle_hbar_width; }
    int botSpan() const { return s->bottom_hbar_width; }
    bool noShallow() const { return k.nST() == 0 && k.nSB() == 0; }
    bool noWings() const { return a == 0 && lw == 0 && rw == 0; }
    // the last black column of a row; -1 outside the image
    int lastCol(int r) const { return k.g.in(r) ? k.g.rb(r) : -1; }
    int lm(int r) const { return k.g.lm(r); }
    bool oneRun(int r) const { return k.g.runs(r) == 2; }
    int mouth() const { return R1.open_end - R1.open_start; }

    int one(uint16_t c) { return exitCode(s, c, 32); }
    int with(uint16_t c, uint16_t alt, uint16_t flag = 16) { return fre::verify::accept(s, c, flag, {alt}); }
    int pair(uint16_t c, uint16_t other, uint16_t flag) { return fre::verify::accept(s, c, flag, {c, other}); }
    int lForm() { return pair(kl, kL, 16); }
    int LForm() { return pair(kL, kl, 16); }
    bool handTo(int (*r)(FRE_CHAR_STATE*)) { return handOff(s, r); }

    int run();
    // entry and shapes without side bays; -1 goes on
    int entry();
    int noSideBay();
    int step11();
    int step13Form();
    int step15to17();
    int step17();
    int step18();
    int step19(int d);
    int step20();
    int step21();
    int step22();
    int step23();
    int step24();
    int step25();
    // shapes with one right bay
    int oneBay();
};

} // namespace fre::earlier
