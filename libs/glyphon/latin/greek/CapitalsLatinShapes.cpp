// Greek capitals whose shapes the Latin capitals share: alpha, beta,
// epsilon, zeta and eta.
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// Unicode points passed to accept() in this file. The small epsilon is handed over solely as the
// second candidate of the epsilon-like form in the capital E matcher.
enum : uint16_t { kCapEpsilon = 0x0395, kCapZeta = 0x0396, kEpsilon = 0x03B5 };

// Tolerates an offset of one either way: -1, 0 and 1 pass, 2 does not.
bool near1(int d) { return d >= -1 && d <= 1; }

// One reading of the glyph, shared by all four matchers: the state, a View on it, its size and
// five samples of each side's outline. The numbers are copied once, so they do not follow later
// changes to the state. The state pointer is borrowed; nothing here frees it.
struct Shape {
    FRE_CHAR_STATE* s;
    // Must stay declared before H, W and the samples: members are initialised in declaration
    // order, and those initialisers read v.
    View v;
    int H, W;
    // Indices 0 to 4 run from top to bottom. Both sides are columns counted from the left, so a
    // shape that widens downwards has falling L values and rising R values.
    int L0, L1, L2, L3, L4, R0, R1, R2, R3, R4;
    explicit Shape(FRE_CHAR_STATE* st)
        : s(st), v(st), H(v.H), W(v.W), L0(v.lp().top()), L1(v.lp().q1()), L2(v.lp().mid()), L3(v.lp().q3()),
          L4(v.lp().bot()), R0(v.rp().top()), R1(v.rp().q1()), R2(v.rp().mid()), R3(v.rp().q3()), R4(v.rp().bot())
    {
    }
    // The H, B and Z matchers ask this before they look at any region, A asks it just for its last
    // group of keys, and E does not ask it.
    bool noHooks() const { return !fre::verify::bigHook(s); }
    // Read together with the left outline: S(r) minus L(r) serves as the thickness of the left
    // stroke in row r.
    int S(int r) const { return v.runStart(r, 1); }
};

} // namespace

extern "C" {

// The key selects one of three constructions, and each branch returns by itself, so a glyph that
// fails its own branch is not tried against another. The result is 0 for no match, otherwise
// whatever accept() returns.
int FRE_greek_capital_A(FRE_CHAR_STATE* s)
{
    const Shape x(s);
    const View& v = x.v;
    const int key = v.key();
    if (v.ls() == 5 || v.rs() == -4)
        return 0;
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    if (key == 1111) {
        const Reg o = v.loop(), sb = v.sbb();
        // The counts are tested first because o and sb mean something only when the loop and the
        // bay exist. The loop's middle row must lie within the columns of the bay below it, and
        // both sides must flare. L0 to L3 of 9, 6, 6, 2 with blc 1 passes; 6, 6, 4, 2 fails, as
        // the first step must be strict.
        return v.oneBody() && v.loops() == 1 && v.noDeep() && v.shallowBottom() == 1 && !v.shallowTop() &&
                       !v.leftBays() && !v.rightBays() && o.last() < v.h(D2PD4) && o.midStart() >= sb.midStart() &&
                       o.midEnd() <= sb.midEnd() && sb.midStart() <= v.w(D3PD12) && sb.midEnd() >= v.w(D2PD12) &&
                       x.L0 > x.L1 && x.L1 >= x.L2 && x.L2 >= x.L3 && x.L3 >= blc && x.R0 < x.R1 && x.R1 <= x.R2 &&
                       x.R2 <= x.R3 && x.R3 <= brc
                   ? accept(s, kCapAlpha, kLikely)
                   : 0;
    }
    // Here the counter is not closed: no loop, and one deep bay from below takes its place. The
    // left side then decides between two sets of proportions.
    if (key == 1102 || key == 7102) {
        const Reg d = v.dbb();
        if (!v.oneBody() || !v.noLoops() || v.deepBottom() != 1 || v.deepTop() || !v.noShallow())
            return 0;
        bool ok = false;
        // With left bays there must be exactly two, direction 6 wholly above direction 8, and the
        // opening columns of both must fall inside the middle span of the bottom bay or on its
        // start.
        if (v.leftBays() != 0) {
            const Reg a = v.lb(0), b = v.lb(1);
            ok = v.leftBays() == 2 && !s->top_foot_right && a.dir() == 6 && b.dir() == 8 && a.last() < b.first() &&
                 d.first() < v.h(D2PD4) && b.last() > v.h(D3) && tlc > v.w(D3) && trc < v.w(D2PD6) &&
                 d.midStart() < v.w(D4) && d.midEnd() > v.w(D2PD12) && a.openStart() >= b.openStart() &&
                 b.openStart() >= d.midStart() && d.midEnd() > b.r->open_end && b.r->open_end >= v.w(D3PD12);
        } else {
            // Without left bays the bottom bay itself must pinch where the crossbar would be.
            // narrow_end may exceed narrow_start by at most 1, so columns 12 and 13 pass while 12
            // and 14 fail. The base must fill the box: with W 30 and blc 1, brc 27 leaves 2 and
            // passes, 26 leaves 3 and fails.
            ok = v.lp().n() == 0 && d.first() <= v.h(D4) && d.narrowRow() >= v.h(D2) && d.narrowRow() < v.h(D2PD4) &&
                 d.r->narrow_end - d.r->narrow_start <= 1 && trc <= d.midEnd() && x.L1 > x.L2 && x.L2 > blc &&
                 !s->top_foot_right && s->top_foot_left >= 2 && x.W - blc - brc <= 2;
        }
        return ok ? accept(s, kCapAlpha, 9) : 0;
    }
    if (!keyIn(key, {1113, 1213, 1313, 1513, 1613, 2113}))
        return 0;
    const Reg o = v.loop(), d = v.dbb();
    if (!x.noHooks() || !v.oneBody() || v.loops() != 1 || v.deepTop() || v.deepBottom() != 1 ||
        v.shallowBottom() > 1 || v.shallowTop() > 1)
        return 0;
    // Keeps the loop above the bottom bay sideways: its last row may not start left of the bay's
    // middle, nor its centre lie more than w(D12) beyond the bay's right end.
    if (o.lastStart() < d.midStart() || o.centre() > d.midEnd() + v.w(D12))
        return 0;
    if ((v.shallowBottom() == 1 && v.sbb().height() > v.h(D6)) || (v.shallowTop() == 1 && v.stb().height() > v.h(D6)))
        return 0;
    // The counter should be pointed at the top. One that widens from first to middle row passes
    // the first test at once, one that narrows may lose up to w(D8), and the top row itself may
    // not exceed w(D6).
    const int a = o.firstSpan(), m = o.midSpan();
    if ((m < a && a - m > v.w(D8)) || a > v.w(D6))
        return 0;
    if (o.last() >= v.h(D2PD4) || d.first() <= o.last() || s->has_waist || s->wing_row2 || v.leftBays() ||
        v.rightBays())
        return 0;
    const int tfl = s->top_foot_left, tfr = s->top_foot_right, fl = s->foot_left, fr = s->foot_right;
    // First of three ways to qualify from here: no top feet and sides that spread downwards.
    // Failing it is not final, as the next two tests cover other foot and bar patterns.
    if (!tfl && !tfr && tlc > v.w(D12) && x.L0 > x.L1 && x.L1 >= x.L2 && x.L2 >= x.L3 && x.R0 <= x.R1 &&
        x.R1 <= x.R2 && x.R2 <= x.R3)
        return accept(s, kCapAlpha, kLikely);
    // Compares the bars alone. With W 24 the bottom bar must be more than 12 wider than the top
    // one: 20 against 7 passes, 20 against 8 does not.
    if (v.ls() == 2 && keyIn(v.rs(), {-3, -2, -1}) && s->bottom_hbar_width - s->top_hbar_width > x.W / 2)
        return accept(s, kCapAlpha, kLikely);
    if (!(tfl > v.w(D12) && fl >= v.w(D12) && fr >= v.w(D12)) && !(fl >= 0 && fr >= 0 && v.ls() == 2 && v.rs() == -3))
        return 0;
    return !tfr && tlc > v.w(D12) && trc > v.w(D12) && trc < x.R1 && x.R1 < x.R2 && x.R2 < x.R3 &&
                   o.height() <= v.h(D2PD12)
               ? accept(s, kCapAlpha, kLikely)
               : 0;
}

// The four key sets do not overlap, so exactly one construction applies. They differ in which
// openings, above and below the crossbar, have been closed by touching feet. The first three
// return from their own block, and the code after them handles the fully open form.
int FRE_greek_capital_H(FRE_CHAR_STATE* s)
{
    const Shape x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    const bool notchTop = keyIn(key, {1131, 1231, 1631, 2131, 6131, 6631});
    const bool loops = key == 1114, shallow = keyIn(key, {1113, 1213, 1313, 1513, 1613, 2113});
    const bool open = keyIn(key, {1106, 1306, 1506, 1606, 6106});
    if (!notchTop && !loops && !shallow && !open)
        return 0;
    if (!x.noHooks() || !v.oneBody())
        return 0;
    auto eta = [&]() { return accept(s, kCapEta, kCertain); };
    const int tfl = s->top_foot_left, tfr = s->top_foot_right, fl = s->foot_left, fr = s->foot_right;
    // The lower opening is closed into a loop while the upper one is still a deep bay. Feet are
    // required at all four corners, since they are what closes the gap.
    if (notchTop) {
        const Reg t = v.dtb();
        return v.loops() == 1 && v.deepTop() == 1 && !v.deepBottom() && v.noShallow() && !v.leftBays() &&
                       !v.rightBays() && t.openStart() > v.w(D3) && t.r->open_end < v.w(D2PD6) &&
                       v.loop().first() > t.last() && tfl >= 2 && tfr >= v.w(D12) && fl >= 2 && fr >= v.w(D12)
                   ? eta()
                   : 0;
    }
    // Both openings are closed, giving two loops, one above the other. Their heights may differ by
    // 3, so 10 and 13 pass and 10 and 14 do not.
    if (loops) {
        const Reg o1 = v.loop(0), o2 = v.loop(1);
        if (v.loops() != 2 || !v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() > 1 || v.leftBays() ||
            v.rightBays())
            return 0;
        // A shallow top bay is tolerated as a dent at most one row high that ends above the upper
        // loop.
        if (v.shallowTop() == 1 && !(v.stb().height() <= 1 && o1.first() > v.stb().last()))
            return 0;
        if (v.shallowBottom() == 1 && v.sbb().height() > 1)
            return 0;
        return o1.last() < o2.first() && std::abs(o1.height() - o2.height()) <= 3 && tfl >= 2 && tfr >= 2 &&
                       fl >= 2 && fr >= 2
                   ? eta()
                   : 0;
    }
    // One loop with a shallow bay on top. A loop that ends by h(D2) and has strong feet at every
    // corner is enough; otherwise the stricter test on sides and bar below must hold.
    if (shallow) {
        const Reg o = v.loop();
        if (v.loops() != 1 || !v.noDeep() || v.shallowTop() != 1 || v.shallowBottom() || v.leftBays() ||
            v.rightBays())
            return 0;
        const int w12 = v.w(D12);
        if (o.last() <= v.h(D2) && tfl >= w12 && tfr >= w12 && fl >= w12 && fr >= w12)
            return eta();
        // The bar flag is checked before band() is given the bar's rows, which matter only when a
        // bar was found. Both sides must also carry the codes 1 and -1, with some foot at each
        // corner and no waist.
        if (v.rs() != -1 || v.ls() != 1 || s->has_waist || s->waist_row || s->waist_width || tfl < 1 || tfr < 1 ||
            fl < 1 || fr < 1 || !s->upper_hbar)
            return 0;
        return fre::verify::band(s, s->upper_hbar_first, s->upper_hbar_last).average > v.w(D2PD6) ? eta() : 0;
    }
    // open at the top and at the bottom
    const Reg t = v.dtb(), d = v.dbb();
    // From here on each test removes a lookalike, and a glyph that survives them all is accepted
    // at the end. A new rejection therefore has to come before the final return.
    if (!v.noLoops() || v.deepTop() != 1 || v.deepBottom() != 1)
        return 0;
    // A left bay reaching the end of the top bay, or the row before it, rejects: with t.last() 12,
    // a bay ending in row 11 is refused and one ending in row 10 is kept.
    if (v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().last() >= t.last() - 1)
        return 0;
    // The two bays must lie on either side of the middle row, which itself belongs to neither
    // midpoint. With H 25 the middle is 12, so t.mid() may be at most 11 and d.mid() at least 13.
    if (!(t.mid() < H / 2 && H / 2 < d.mid() && t.last() > v.h(D3) - v.h(D12) && d.first() <= v.h(D2PD6) &&
          std::abs(d.midSpan() - t.midSpan()) <= v.w(D6)))
        return 0;
    if (!tfl && !tfr && !fl && !fr && !(s->has_waist == 0 && s->waist_row <= v.w(D8) && s->waist_width <= v.w(D8)))
        return 0;
    const int f1 = s->inner_foot[0], f2 = s->inner_foot[1];
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    if (f1 >= v.w(D8) && fr > v.w(D8) && f2 == 0 && (s->single_wing_row_a != 0 || lj.n() > 0))
        return 0;
    if (!s->upper_hbar || s->upper_hbar_first > v.h(D2) || s->has_waist)
        return 0;
    const int L = 0;
    (void)L;
    // Refuses strokes that meet in a point: both bays end narrow, on opposite halves of the width,
    // and the outline draws in from both sides towards the junction.
    if (t.lastSpan() < v.w(D8) && d.firstSpan() < v.w(D8) && t.lastStart() > W / 2 && d.firstEnd() < W / 2 &&
        v.L(t.mid()) < v.L(t.last()) && v.L(d.mid()) < v.L(d.first()) && v.R(t.mid()) > v.R(t.last()) &&
        v.R(d.mid()) > v.R(d.first()))
        return 0;
    const int ldt = s->diff_sum_top_left;
    // Step rows are signed and numbered from 1: the magnitude is the row, the sign separates two
    // kinds of step. With t.first() 4, a first step at -9 of size 5 sets this flag; the same step
    // at +9 does not.
    const bool farStep = rj.n() > 0 && rj.row(1) < 0 && -rj.row(1) > t.first() && rj.size(1) > 3;
    if (v.rightBays() == 1 && v.rb().dir() == 4 && farStep && ldt < 1)
        return 0;
    if (s->single_wing_row_a != 0 && s->single_wing_row_a >= v.h(D3))
        return 0;
    if (farStep && ldt < -1)
        return 0;
    const int g = d.height() - t.height();
    // g is how much taller the lower bay is. The fixed floor of 5 works beside the relative limit
    // so that, in a low glyph, a difference of a few rows is not enough to reject.
    if (x.S(t.mid() - 1) - d.midStart() > 2 && ldt < -1 && g > 5 && g > v.h(F5D24))
        return 0;
    // The bays are offset, upper to the right and lower to the left, on an outline that itself
    // leans. Such a glyph has a slanting bar and is refused.
    if (t.lastStart() > d.centre() && d.firstEnd() < t.centre() &&
        (x.L0 - x.L4 >= 3 || x.R0 - x.R4 > 2))
        return 0;
    // The same offset on an upright outline. With d.midEnd() 14, a top bay whose middle starts at
    // 14 is refused outright; one starting at 13 is refused only if its last row also starts
    // beyond the end of the lower bay's first row.
    if (x.L0 - x.L4 < 2 && x.R0 - x.R4 <= 1 &&
        (t.midStart() >= d.midEnd() || (t.lastStart() > d.firstEnd() && t.midStart() >= d.midEnd() - 1)))
        return 0;
    // The mirrored case: the outline leans the other way and the upper bay ends before the lower
    // one starts.
    if (x.L2 - x.L0 > 2 && x.L4 - x.L2 > 2 && x.R3 - x.R1 > 1 && t.lastEnd() <= d.firstStart())
        return 0;
    if (t.first() > 2 && g > v.h(D3) && g > 10)
        return 0;
    return eta();
}

// Three constructions by key: both bowls run together in one loop, one bowl open through a slit,
// or two closed loops. The first two settle the answer in their own blocks; the long remainder is
// for two loops.
int FRE_greek_capital_B(FRE_CHAR_STATE* s)
{
    const Shape x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    const bool merged = key == 1109 || key == 1509, half = key == 1113 || key == 1131;
    const bool two = keyIn(key, {1114, 1314, 1514, 1614, 2114, 2514, 3114, 4214, 4314, 4514, 6514});
    if (!merged && !half && !two)
        return 0;
    if (!x.noHooks() || W - v.sideSum(v.h(D2PD3), H - 1) < v.w(D3PD12) || !v.oneBody())
        return 0;
    const int ls = v.ls();
    const bool leftOk = ls == 1 || ls == 2;
    // The single loop stands for both bowls, so it has to pinch to w(D8) or less at a row in the
    // band between h(D3) and h(D2PD6).
    if (merged) {
        const Reg o = v.loop();
        return v.loops() == 1 && v.noDeep() && v.shallowTop() <= 1 && v.shallowBottom() <= 1 &&
                       within(s->waist_width, v.h(D3), v.h(D2PD6)) && s->waist_row == 0 &&
                       within(o.narrowRow(), v.h(D3), v.h(D2PD6)) && o.r->narrow_end - o.r->narrow_start <= v.w(D8) &&
                       leftOk && !s->top_foot_right && !s->foot_right
                   ? accept(s, kCapBeta, kLikely)
                   : 0;
    }
    if (half) {
        if (v.loops() != 1)
            return 0;
        const Reg o = v.loop(), t = v.dtb(), d = v.dbb();
        const int w8 = v.w(D8), h8 = v.h(D8);
        // Upper bowl open at the top, lower bowl closed. The opening may be no wider than w8, and
        // each bowl must be at least as wide in its middle as on the side facing the bar. If the
        // corner tests inside fail, control falls to the next check, which returns 0 because a
        // deep top bay exists.
        if (v.deepTop() == 1 && !v.deepBottom() && !v.leftBays() && !v.rightBays() &&
            t.r->open_end - t.r->open_start <= w8 && o.first() - t.last() <= v.h(D4) && t.midSpan() >= w8 &&
            o.midSpan() >= w8 && t.height() >= h8 && o.height() >= h8 && t.midSpan() >= t.lastSpan() &&
            o.midSpan() >= o.firstSpan() && leftOk) {
            // Both left corners must project, by a foot or by the outline, and the right edge must
            // round off at both ends. R0 18, R1 21, R3 22, R4 17 satisfies the right side.
            const bool plainTop = s->top_foot_left < 1 && x.L0 >= v.L(v.h(D6));
            const bool plainFoot = s->foot_left < 1 && x.L3 <= x.L4;
            if (!(plainTop || plainFoot) && x.R0 < x.R1 && x.R4 < x.R3)
                return accept(s, kCapBeta, 1);
        }
        if (v.deepTop() || v.deepBottom() != 1 || v.leftBays() || v.rightBays() ||
            d.r->open_end - d.r->open_start > w8 || d.first() - o.last() > v.h(D4) || o.midSpan() < w8 ||
            d.midSpan() < w8 || o.height() < h8 || d.height() < h8 || o.midSpan() < o.lastSpan() ||
            d.midSpan() < d.firstSpan() || !leftOk)
            return 0;
        // The same corner rule as plainTop and plainFoot above, written with inverted comparisons.
        // A change to one belongs in the other too.
        if ((s->top_foot_left < 1 && !(x.L0 < v.L(v.h(D6)))) || (s->foot_left < 1 && !(x.L3 > x.L4)))
            return 0;
        return x.R1 > x.R0 && x.R3 > x.R4 ? accept(s, kCapBeta, 1) : 0;
    }
    const Reg o1 = v.loop(0), o2 = v.loop(1);
    if (v.loops() != 2 || !v.noDeep() || v.shallowBottom() || v.rightBays())
        return 0;
    const int m1 = o1.mid(), m2 = o2.mid();
    // A and B are the deepest dents between the bowl centres on the left and on the right. C and D
    // are the smallest right margins above and below B, so B minus C and B minus D measure the
    // notch between the bowls. Right margins of 2, 5 and 1 give depths of 3 and 4.
    const View::At A = v.maxMargin(m1, m2, 0), B = v.maxMargin(m1, m2, 1);
    const int C = v.minMargin(m1, B.row, 1).value, D = v.minMargin(B.row + 1, m2, 1).value;
    const int w8 = v.w(D8), h8 = v.h(D8), w12 = v.w(D12);
    if (!(o1.last() < o2.first() && o2.first() - o1.last() <= v.h(D4) && o1.midSpan() >= w8 && o2.midSpan() >= w8 &&
          o1.height() >= h8 && o2.height() >= h8 && o1.midSpan() >= o1.lastSpan() && o2.midSpan() >= o2.firstSpan()))
        return 0;
    if (!leftOk && !(std::abs(x.L1 - x.L2) <= w12 && std::abs(x.L1 - x.L3) <= w12))
        return 0;
    // At a waist, the left edge may move by no more than half of what the right edge draws in: a
    // right notch of 6 allows 3 on the left, and 5 also allows just 2 because the division
    // truncates. A direction 6 bay high on the left excuses more.
    if (s->waist_row != 0) {
        const Reg l = v.lb();
        const bool bay = v.leftBays() == 1 && l.dir() == 6 && l.centre() < o1.centre() && l.last() < m1;
        if (!bay && std::abs(v.L(s->waist_row) - v.L(m1)) > (v.R(m1) - v.R(s->waist_row)) / 2)
            return 0;
    }
    // The inner edge of the stem has to stay nearly straight from each bowl's middle to its end,
    // and the lower right corner may not stick out past R3.
    if (x.R4 > x.R3 || std::abs(x.S(o1.last() - 1) - o1.midStart()) > w8 ||
        std::abs(x.S(o2.last() - 1) - o2.midStart()) > w8)
        return 0;
    const int ldt = s->diff_sum_top_left, ldb = s->diff_sum_bottom_left;
    const int rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
    // This pair of signs on the left mirrors the one that counts as rounding on the right further
    // down. A glyph rounded on the left at both ends is refused unless the lower loop is tall
    // enough.
    if (ldt <= -v.w(D6) && ldb >= v.w(D6) && o1.last() > v.h(D2PD12) &&
        !(o2.height() > v.h(F5D24) && o1.last() <= o2.first()))
        return 0;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    if (lj.n() > 0 && lj.row(1) < 0 && -lj.row(1) >= m1)
        return 0;
    auto beta = [&]() { return accept(s, kCapBeta, kCertain); };
    // First early acceptance: right side rounded at top and bottom, feet on the left at both ends.
    // Every rejection above has already been applied, so moving this up would skip them.
    if (rdt >= w8 && rdb <= -w8 && s->top_foot_left > 0 && s->foot_left > 0)
        return beta();
    if (std::abs(x.L1 - x.L2) <= w12 && std::abs(x.L1 - x.L3) <= w12 &&
        !(s->top_foot_left <= w12 && s->foot_left <= w12)) {
        // Refuses a stem cut into beside the bar. With o1.last() 10 and o2.first() 14, steps at
        // +11 and -13 fit between the loops and are 2 rows apart; if 2 is below h(D6) and both
        // sizes exceed 3, the answer is 0.
        if (lj.n() > 1 && lj.row(1) > 0 && lj.row(2) < 0 && o1.last() <= lj.row(1) && -lj.row(2) <= o2.first() &&
            -lj.row(2) - lj.row(1) < v.h(D6) && lj.size(1) > 3 && lj.size(2) > 3)
            return 0;
        return beta();
    }
    // How far the left edge dents in between the bowls, measured from each bowl's own centre row.
    // Positive values for both mean a waist on the left as well.
    const int a1 = A.value - v.L(m1), a2 = A.value - v.L(m2);
    if (std::abs(x.L0 - x.L1) <= w12 && std::abs(x.L0 - x.L2) <= w12 && std::abs(x.L0 - x.L3) <= w12) {
        if (!FRE_sa_hook_detect(s, 6) && (a1 < 1 || a2 < 1))
            return beta();
        // Reached when a hook was detected or both sides of the left dent are real. The right
        // notch must then be at least 2 deep against both bowls: 2 and 2 is accepted, 3 and 1 is
        // not.
        return B.value - C < 2 || B.value - D <= 1 ? 0 : beta();
    }
    if (std::abs(x.L1 - x.L2) <= w12 && std::abs(x.L1 - x.L3) <= w12 && std::abs(x.L1 - x.L4) <= w12 &&
        !FRE_sa_hook_detect(s, 4) && !FRE_sa_hook_detect(s, 6) && !FRE_sa_hook_detect(s, 8)) {
        // Dents on both sides within two rows of each other make a symmetrical waist, which a
        // straight-stemmed letter does not have.
        if (a1 > 0 && a2 > 0 && B.value - C > 0 && B.value - D > 0 && std::abs(A.row - B.row) <= 2)
            return 0;
        if (near1(a1) && near1(a2) && B.value - C > 0 && B.value - D > 0) {
            if (std::abs(o1.widest() - o2.widest()) >= v.w(D3PD8) && rj.n() > 0)
                return 0;
            return beta();
        }
    }
    if (ldt < -w8 || ldb > w12 || (s->has_waist && !s->waist_width) || rdt < 0 || rdb > 0)
        return 0;
    // A left step strictly between the two bowl centres may be at most 2 in size; the sign is
    // ignored here.
    for (int k = 1; k <= lj.n(); ++k)
        if (std::abs(lj.row(k)) > m1 && std::abs(lj.row(k)) < m2 && lj.size(k) > 2)
            return 0;
    // The stem may be at most 2 thicker at the upper bowl than at the lower: 6 against 4 passes, 7
    // against 4 does not.
    return (x.S(m1) - v.L(m1)) - (x.S(m2) - v.L(m2)) <= 2 ? beta() : 0;
}

// Keys split into a form with one closed loop and a form with open arms. In the open form some
// failures end the search, while others hand over to the looser epsilon-like test, so replacing
// one kind of return by the other changes which glyphs get a second chance.
int FRE_greek_capital_E(FRE_CHAR_STATE* s)
{
    const Shape x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    const bool loop = key == 1611 || key == 1711, arms = keyIn(key, {-1, 1600, 1700, 1800, 1900, 6900});
    if ((!loop && !arms) || v.ls() == 5)
        return 0;
    const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right, ldb = s->diff_sum_bottom_left;
    const int tb = s->top_hbar_width, bb = s->bottom_hbar_width;
    auto epsilon = [&]() { return accept(s, kCapEpsilon, kCertain); };
    if (loop) {
        const Reg o = v.loop();
        if (!v.oneBody() || v.loops() != 1 || !v.noDeep() || (ldt <= -v.w(D8) && rdt >= v.w(D8)))
            return 0;
        // The loop is the upper gap closed by touching arms. Bars of similar length and a straight
        // left edge are needed, and the average over the three rows from the loop's end must stay
        // below half the width. A miss here still leaves the bay test below.
        if ((v.ls() == 1 || v.ls() == 2) && o.last() < H / 2 && s->top_hbar && s->bottom_hbar && tb > v.w(D2PD3) &&
            bb > v.w(D2PD3) && std::abs(tb - bb) <= v.w(D6) && std::abs(x.L1 - x.L2) < v.w(D8) &&
            std::abs(x.L2 - x.L3) < v.w(D8)) {
            int16_t avg = 0, mx = 0;
            FRE_left_right_w(s, &avg, &mx, o.last(), o.last() + 2, 1);
            if (avg < W / 2)
                return epsilon();
        }
        const Reg r0 = v.rb(0), r1 = v.rb(1);
        return v.rightBays() == 2 && r0.dir() == 4 && r0.last() < H / 2 && r1.dir() == 2 && r1.first() > o.last() &&
                       r0.openStart() > o.lastEnd() && std::abs(r0.first() - o.first()) <= 3 && o.last() < H / 2 &&
                       o.height() < v.h(F7D24) && (s->top_foot_left >= v.w(D12) || s->foot_left >= v.w(D12)) &&
                       s->top_hbar && s->bottom_hbar && tb > v.w(D2PD4) && bb > v.w(D2PD4)
                   ? epsilon()
                   : 0;
    }
    if (v.parts() > 2 || v.bands() || !v.noLoops() || !v.noDeep())
        return 0;
    // One left bay is tolerated when it is a small dent near the upper left corner.
    if (v.leftBays() != 0 && !(v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().last() < v.h(D3) &&
                               v.lb().centre() < v.w(D4) && v.lb().widest() < v.w(D4)))
        return 0;
    if (v.parts() == 2) {
        const FRE_REGION& k = s->kern_regions[0];
        const int r = k.last_row;
        if (!(k.kind == 2 && k.first_row > v.h(D2P7D24) && x.L0 < v.w(D6) && v.runs(r) == 3 &&
              v.R(r) - v.L(r) - v.g(r) > v.w(D2PD3)))
            return 0;
    }
    // the epsilon-like form
    auto likeSmall = [&]() {
        // Repeats the bar tests because callers come here precisely when the strict ones failed.
        // Success is graded kLikely and adds the small letter as a second candidate.
        if (v.ls() != 2 || !s->top_hbar || !s->bottom_hbar || !s->middle_hbar || s->middle_hbar_width <= v.w(D3))
            return 0;
        if (bb < v.w(D2PD4) && !((x.L1 - x.L3) * 4 > (s->left_profile[8] - s->left_profile[6]) &&
                                 bb >= v.w(D2PD6) && s->bottom_right_col > v.w(D2PD12)))
            return 0;
        if (s->wing_row2 || s->single_wing_row_a || (ldt <= -v.w(D8) && ldb >= v.w(D8)))
            return 0;
        // The openings of the two right bays must overlap in columns when the upper one has
        // direction 2. Columns 10 to 20 over 15 to 25 overlap; 10 to 14 over 15 to 25 do not and
        // are refused.
        if (v.rightBays() == 2 && v.rb(0).dir() == 2 &&
            !(v.rb(0).r->open_end > v.rb(1).openStart() && v.rb(0).openStart() < v.rb(1).r->open_end))
            return 0;
        const Profile rp = v.rp();
        if (H <= 9 && W < 12 && H < W && rp.n() == 1 && rp.row(1) < 0 && -rp.row(1) > 4 && x.R0 - x.R4 > 6)
            return 0;
        return x.L1 <= v.w(D3P1) && x.L2 < v.w(F7D24) && x.L3 < v.w(D4) && W > v.h(D3)
                   ? accept(s, kCapEpsilon, kLikely, {kEpsilon})
                   : 0;
    };
    const int mb = s->middle_hbar_width;
    // Strict capital proportions: three bars, outer ones of similar length, and a middle bar at
    // most 1 longer than the bottom one.
    if (!(v.lp().n() == 0 && s->top_hbar && s->bottom_hbar && s->middle_hbar && tb >= v.w(D2PD4) &&
          bb >= v.w(D2PD4) && bb >= mb - 1 && mb > v.w(D3) && std::abs(tb - bb) < v.w(D4) && !s->wing_row2 &&
          !s->single_wing_row_a))
        return likeSmall();
    const int a = s->middle_hbar_first, b = s->middle_hbar_last, m = (a + b) / 2;
    // Rows a - 1 and b + 1 are read only when they lie inside the glyph, hence the bounds first.
    // If a second run on both of those rows reaches nearly as far right as the bar, the bar is not
    // a free arm and the looser test decides.
    if (a >= 1 && b + 1 < H && v.runs(a - 1) == 2 && v.runs(b + 1) == 2 && v.R(m) - v.R(a - 1) <= 2 &&
        v.R(m) - v.R(b + 1) <= 2)
        return likeSmall();
    const Profile rp = v.rp();
    if (rp.n() > 0) {
        const int r = std::abs(rp.row(1));
        // A middle that sticks out beyond both right corners rules the letter out.
        if (r > v.h(D3) && r < v.h(D2PD6) && v.R(r + 1) > s->top_right_col && v.R(r + 1) > s->bottom_right_col)
            return 0;
    }
    if (v.rightBays() == 1 && v.rb().dir() == 4 && v.rb().height() > H / 2 && v.rb().last() > v.h(D2PD4))
        return 0;
    if (ldt <= -v.w(D8) && ldb > v.w(D8))
        return 0;
    if ((a >= 1 && x.S(a - 1) > x.S(a)) || (b + 1 < H && x.S(b + 1) > x.S(b)) || (H < 18 && a >= H / 2 && b > v.h(D2PD4)))
        return 0;
    if (v.rs() == -4 && !s->top_foot_left && !s->foot_left) {
        const int rdb = s->diff_sum_bottom_right;
        // With no left feet, a left side bulging at mid-height while the right side caves in there
        // describes a bent stroke, not a stem with arms.
        if (x.L0 - x.L2 >= v.w(D6) && x.L4 - x.L2 >= v.w(D6) && x.R0 - x.R2 >= v.w(D6) && x.R4 - x.R2 >= v.w(D6) &&
            ldb > 0 && rdb > 0 && std::abs(ldb - rdb) >= v.w(D3))
            return 0;
        if (x.R1 > x.R2 && x.R3 > x.R2 && x.R0 - x.R2 > 2 && x.R4 - x.R2 > 2)
            return 0;
    }
    if (x.L1 < v.w(D3) && x.L2 < v.w(D4) && x.L3 < v.w(D4) && W > v.h(D3)) {
        const Jumps rj = v.rsteps();
        const int r1 = rj.row(1), r2 = rj.row(2);
        // Refuses a negative step in the upper half followed by a positive one in the lower half
        // no further down than b. With H 30 and b 17, steps at -12 and +16 are refused, while -12
        // and +18 are accepted. The count is tested first, so the rows matter only when two steps
        // exist.
        return rj.n() < 2 || r1 >= 0 || r2 < 1 || std::abs(r1) >= H / 2 || r2 <= H / 2 || r2 > b ? epsilon() : 0;
    }
    return likeSmall();
}

// After the common checks, the branch depends on the number of parts and then on which sides have
// bays. Combinations without a branch, such as two left bays and none on the right, end in 0.
int FRE_greek_capital_Z(FRE_CHAR_STATE* s)
{
    const Shape x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    if (H - W > v.h(D2PD12) || !keyIn(key, {-1, 1100, 1600, 3100, 3200, 3600, 6100, 6600, 7600}))
        return 0;
    if (!x.noHooks() || v.ls() == 3 || v.rs() == -3)
        return 0;
    auto zeta = [&](uint16_t second) { return accept(s, kCapZeta, kLessLikely, {second}); };
    const int tb = s->top_hbar_width, bb = s->bottom_hbar_width;
    const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right;
    const Profile lp = v.lp(), rp = v.rp();
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    const int trc = s->top_right_col, blc = s->bottom_left_col;
    const int R1 = x.R1, R2 = x.R2, R3 = x.R3, L2 = x.L2, L3 = x.L3, L4 = x.L4;
    // Describes the diagonal: going down, the right edge retreats while the left edge moves
    // outwards. trc 20, R1 18, R2 14, R3 14 with L2 9 and L3 5 fits, provided L2 exceeds w(D3).
    const bool rightEdge = trc > R1 && R1 > R2 && R2 >= R3 && L3 < L2 && L2 > v.w(D3);
    const bool bars = s->top_hbar && s->bottom_hbar && tb > v.w(D2PD4) && bb > v.w(D2PD4) &&
                      std::abs(tb - bb) <= v.w(D8);
    if (v.parts() == 2) {
        const FRE_REGION& k = s->kern_regions[0];
        const Part p = v.smallest();
        const Part q{&fre::verify::partByArea(s->black_parts, 1)};
        // A glyph in two pieces is accepted when the smallest part's right edge ends near the top
        // centre of the other chosen part, and the bars and diagonal still show.
        return v.bands() == 0 && k.kind == 6 && k.last_row <= v.h(D4) && std::abs(p.right() - q.topCentre()) < v.w(D3) &&
                       !v.leftBays() && v.rightBays() == 1 && v.rb().dir() == 2 && v.rb().first() > v.h(D2PD4) &&
                       rdt < v.w(D8) && W > v.h(D2PD6) && bars && rightEdge
                   ? zeta('2')
                   : 0;
    }
    if (v.parts() != 1 || v.bands() || !v.noDeep())
        return 0;
    const int lb = v.leftBays(), rb = v.rightBays();
    if (lb == 1 && rb == 0) {
        const Reg b = v.lb();
        if (rdt >= v.w(D8) || b.dir() == 8 || b.last() >= H / 2 || !s->top_hbar || !s->bottom_hbar)
            return 0;
        // A long top bar whose right side breaks low down. The length of the foot then picks the
        // second candidate: matching bars give 2, a shorter foot that starts near the left edge
        // gives 7.
        if (tb > v.w(D2PD6) && v.ls() == 2 && (v.rs() == -2 || v.rs() == -5) && ldt >= -v.w(D8) && rp.n() > 0 &&
            std::abs(rp.row(1)) > v.h(D2PD12) && trc > R1 && R2 < R1) {
            if (bb >= v.w(D2PD6) && std::abs(tb - bb) <= v.w(D8))
                return zeta('2');
            // A long top arm over a short foot answers yes without a
            // result; the dispatcher takes that for no and goes on.
            if (bb < v.w(D3PD12) || blc >= v.w(D6))
                return 1;
            return zeta('7');
        }
        if (bb < v.w(D2PD4) || L2 - L3 < v.w(D8) || (L3 - L4 < v.w(D8) && L2 - L3 < v.w(D4)) || L4 > v.w(F5D24) ||
            !(R1 - R2 >= v.w(D6) || R2 - R3 >= v.w(D6)) || x.R4 < v.w(D2PD6))
            return 0;
        // Needs the first left step in the upper half and the last right step in the lower half.
        // The counts come before the row and size lookups that depend on them.
        if (lj.n() < 1 || std::abs(lj.row(1)) >= H / 2 || rj.n() < 1 || std::abs(rj.row(rj.n())) <= H / 2 ||
            rj.size(rj.n()) < v.w(D3PD12))
            return 0;
        const int r1 = std::abs(lj.row(1)), rn = std::abs(rj.row(rj.n()));
        // Compares the left step's distance from the top with the right step's distance from the
        // bottom. With H 31, steps at rows 6 and 25 give 6 + 25 - 30 = 1, almost a mirror image; a
        // large positive result needs the further tests below.
        if (r1 + rn - (H - 1) < v.h(D8))
            return zeta('2');
        return tb >= v.w(D2PD4) && bb > v.w(D2PD3) && v.noShallow() && v.ls() == 2 &&
                       (v.rs() == -2 || v.rs() == -5) && r1 <= v.h(D3) && rn >= v.h(D2PD6)
                   ? zeta('2')
                   : 0;
    }
    if (lb >= 1 && rb >= 1) {
        const Reg l = v.lb(0), r = v.rb(0), rn = v.rb(rb - 1);
        // Rounding at the top on both sides, with the left edge clearly further in at row 1 than
        // at the bay's end, is refused before any acceptance in this branch.
        if (rdt >= v.w(D8) && ldt < -v.w(D8) && v.L(1) - v.L(l.last()) > v.w(D8))
            return 0;
        if (l.dir() == 8 || r.dir() == 4 || (lp.n() > 1 && rp.n() > 1) || s->wing_row2 ||
            (!s->top_hbar && !s->bottom_hbar))
            return 0;
        if (s->top_hbar) {
            if (s->bottom_hbar && tb > W / 2 && !s->top_foot_left && !s->foot_right && l.last() < H / 2 &&
                rn.first() >= H / 2 && trc >= R1 && R2 < R1)
                return zeta('2');
            if (tb > v.w(D2PD3) && v.shallowTop() == 1 && !v.shallowBottom() && v.stb().lastStart() > l.centre() &&
                l.last() < v.h(D3) && r.first() > v.h(D2PD6) && blc > W / 2 && L2 < 3 && R2 < W / 2 && W > H / 2 &&
                W <= v.h(D2PD4) && !s->foot_left && v.ls() == 4 && (v.rs() == -2 || v.rs() == -4))
                return zeta('2');
        }
        // The second alternative wants a left bay about twice as tall as the right: for a right
        // bay of height 4, the left needs at least 9, since 9 + 1 equals 2 * 4 + 2.
        if (!(ldt <= -v.w(D8) && rdt >= v.w(D12) && bb > v.w(D2PD4)) &&
            !(l.r->open_end > v.w(D2PD4) && l.height() + 1 >= 2 * r.height() + 2))
            return 0;
        // Accepts bays placed symmetrically about the middle. With H 31, a left bay ending in row
        // 9 and a right bay starting in row 20 lie 9 and 10 from their edges, a difference of 1.
        if (s->top_hbar && tb > v.w(D2PD4) && !((W - 1) - trc > v.w(D12) && s->top_foot_right < 3) && R1 < trc &&
            std::abs(l.last() - ((H - 1) - r.first())) <= v.h(D12))
            return zeta('2');
        const int hl = l.height(), hr = r.height();
        if (std::abs(hl - hr) > v.h(D12) &&
            !(v.rs() == -2 && v.ls() == 2 && trc > R1 && L3 >= blc && near1((L3 - blc) - (trc - R1)) && hl <= hr &&
              s->top_hbar && tb >= v.w(D2PD4) && s->bottom_hbar && bb >= v.w(D2PD3)))
            return 0;
        return zeta('2');
    }
    if (lb == 0 && rb == 0) {
        if (s->wing_row2 || !s->top_hbar || !s->bottom_hbar || bb < v.w(D2PD4))
            return 0;
        // One outline change per side, high on the left and low on the right, with equal bars.
        // This is the one acceptance here that names no second candidate.
        if (lp.n() == 1 && rp.n() == 1 && std::abs(lp.row(1)) < v.h(D3PD12) && std::abs(rp.row(1)) > v.h(D2PD6) &&
            ldt > -v.w(D12) && rdt < v.w(D12) && std::abs(tb - bb) < v.w(D8))
            return accept(s, kCapZeta, kVeryLikely);
        // The middle row should cross just the diagonal, so its width must differ clearly from the
        // top bar. The + 1 counts both end columns: 9 to 14 is 6 wide.
        if (std::abs(tb - (v.R(H / 2) - v.L(H / 2) + 1)) <= v.w(D3PD12) || !(trc >= R1 && R1 > R2))
            return 0;
        // The right edge may move out again towards the foot only if the last right step falls
        // strictly between the two profile entries.
        if (R2 < R3) {
            const int rn = rj.row(rj.n());
            if (!(rj.n() >= 1 && 0 < rn && s->right_profile[7] < rn && rn < s->right_profile[8]))
                return 0;
        }
        if (L2 <= L3 || std::abs(tb - bb) > v.w(D6))
            return 0;
        const int tfr = s->top_foot_right, tfl = s->top_foot_left;
        // Top feet on both sides of nearly equal length suggest a bar centred on a stem, as do
        // unequal ones over edges that stay upright.
        if (tfr > 0 && tfl > 0 &&
            (std::abs(tfr - tfl) <= v.w(D8) || (tfr - tfl > 2 && near1(x.L1 - L3) && near1(R1 - R3))))
            return 0;
        if (near1(x.R0 - R1) && near1(R1 - R2) && near1(L2 - L3) && L3 - L4 > 2 && L2 > L4 &&
            std::abs((L2 - L4) - std::abs(x.R0 - R2)) > 2)
            return 0;
        const int ldb = s->diff_sum_bottom_left, rdb = s->diff_sum_bottom_right;
        // For a glyph more than twice as tall as wide, these slopes make 1 the second candidate in
        // place of 2. The letter and its grade stay the same.
        const bool tall = H > 2 * W && x.L1 - L3 > 2 && R1 - R3 > 2 && rdt < 1 && ldb < 0 && rdb > 0 &&
                          std::abs(ldb) - rdb > 1;
        return zeta(tall ? '1' : '2');
    }
    if (lb == 0 && rb == 1) {
        const Reg r = v.rb();
        if (r.dir() == 4 || r.last() <= H / 2 || W <= v.h(D2PD6))
            return 0;
        // Clear bars and a clear diagonal suffice; otherwise a single outline change on each side,
        // at the right heights, is accepted instead.
        if (rdt < v.w(D8) && bars && rightEdge)
            return zeta('2');
        return v.rs() == -2 && v.ls() == 2 && lp.n() == 1 && rp.n() == 1 && lp.row(1) < 0 &&
                       -lp.row(1) <= v.h(D3) && rp.row(1) >= v.h(D2PD6)
                   ? zeta('2')
                   : 0;
    }
    return 0;
}

} // extern "C"
