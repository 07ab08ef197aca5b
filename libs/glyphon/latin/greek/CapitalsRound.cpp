// Greek capitals theta, pi (small and capital), sigma, phi and omega.
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// The values passed to accept, either as the accepted code or, inside the braces, as an
// alternative reading. kPi plays both parts: s16 and s32 in FRE_greek_pi accept it, while the
// capital branch there lists it beside kCapPi.
enum : uint16_t {
    kCapPi = 0x03A0,
    kCapSigma = 0x03A3,
    kCapPhi = 0x03A6,
    kCapOmega = 0x03A9,
    kPi = 0x03C0
};

// Gathers what the recognisers below read, taken once at construction. Members are initialised in
// declaration order, so v must stay declared ahead of H, W and the profile samples, which are all
// computed from it.
struct Round {
    FRE_CHAR_STATE* s;
    View v;
    int H, W;
    int L0, L1, L2, L3, L4, R0, R1, R2, R3, R4;
    explicit Round(FRE_CHAR_STATE* st)
        : s(st), v(st), H(v.H), W(v.W), L0(v.lp().top()), L1(v.lp().q1()), L2(v.lp().mid()), L3(v.lp().q3()),
          L4(v.lp().bot()), R0(v.rp().top()), R1(v.rp().q1()), R2(v.rp().mid()), R3(v.rp().q3()), R4(v.rp().bot())
    {
    }
    // These wrappers hide the side flag of drift, 1 for left and 0 for right. The maxMargin and
    // minMargin calls further down pass 0 for left and 1 for right, so the two flags cannot be
    // swapped freely.
    int leftDrift(int a, int b) const { return v.drift(a, b, 1); }
    int rightDrift(int a, int b) const { return v.drift(a, b, 0); }
    // A waist_row of 0 counts as no waist, the same reading FRE_greek_capital_sigma relies on.
    bool noWaists() const { return !s->has_waist && !s->waist_row && !s->waist_width; }
};

} // namespace

extern "C" {

// The key picks one of two layouts: a single loop with a bar inside it, or two loops stacked one
// above the other. Returns 0 for a rejected shape, otherwise what accept returns.
int FRE_greek_capital_theta(FRE_CHAR_STATE* s)
{
    const Round x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H;
    const bool one = keyIn(key, {1109, 1111, 1309, 2309}), two = key == 1114 || key == 1314;
    if (!one && !two)
        return 0;
    const int w8 = v.w(D8);
    // C takes either a fixed pair of side shapes or roundness shown by all four corner sums. With
    // w8 = 4, sums of -5 and 6 at the top and 4 and -4 at the bottom pass the second form; -3 at
    // the top left fails it.
    const bool C = (v.rs() == -5 && v.ls() == 4) ||
                   (v.ls() != 5 && v.rs() != -4 && s->diff_sum_top_left <= -w8 && s->diff_sum_top_right >= w8 &&
                    s->diff_sum_bottom_left >= w8 && s->diff_sum_bottom_right <= -w8);
    // D asks for just two corner sums, top left and bottom right, but in return limits both side
    // shapes.
    const bool D = (v.ls() == 4 || v.ls() == 2) && (v.rs() == -5 || v.rs() == -2) && s->diff_sum_top_left <= -w8 &&
                   s->diff_sum_bottom_right <= -w8;
    if (!v.oneBody() || !v.noDeep() || !v.noShallow() || !x.noWaists() || !(s->middle_hbar || s->upper_hbar) ||
        s->wing_row2 || s->single_wing_row_a || s->single_wing_row_b)
        return 0;
    if (one) {
        const Reg o = v.loop();
        if (v.loops() != 1)
            return 0;
        // The middle bar wins over the upper one, and the check above ensures that one of them
        // exists. The bar's centre must fall strictly inside the loop: rows 14 to 17 give b = 15,
        // which passes for a loop from row 4 to row 26.
        const int b = s->middle_hbar ? (s->middle_hbar_first + s->middle_hbar_last) / 2
                                     : (s->upper_hbar_first + s->upper_hbar_last) / 2;
        const bool B = o.first() < b && b < o.last();
        return B && (D || C) ? accept(s, kCapTheta, kCertain) : 0;
    }
    // The loops must lie on either side of H / 2 and be of similar height. With H = 30, mid()
    // values of 8 and 22 pass, while 16 and 24 fail because both lie below row 15.
    const Reg o1 = v.loop(0), o2 = v.loop(1);
    if (v.loops() != 2 || !(o1.mid() < H / 2 && H / 2 < o2.mid()) || std::abs(o1.height() - o2.height()) > v.h(D3))
        return 0;
    // Round corners around two loops also fit an 8, hence the alternatives. As C is tested before
    // D, a shape that meets both gets this result and not the kCertain below.
    if (C)
        return accept(s, kCapTheta, kLikely, {kTheta, '8'});
    return o2.centre() < o1.centre() && D ? accept(s, kCapTheta, kCertain) : 0;
}

// The key tells how the gap between the legs was seen: two parts (-1), no hollow (1100), one loop
// (1109) or a deep bottom bay. The first three can end only in s16; the bay keys can also give
// kCapPi, or kPi as kCertain through s32.
int FRE_greek_pi(FRE_CHAR_STATE* s)
{
    const Round x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    const bool bay = keyIn(key, {1102, 1302, 1602, 6102, 6602, 7102, 7602});
    if (key != -1 && key != 1100 && key != 1109 && !bay)
        return 0;
    const int ls = v.ls(), rs = v.rs();
    // s16 and s32 are gates as well as results. Each still checks the side shapes and gives 0 when
    // they are out of range, so reaching one of them is not yet an acceptance.
    auto s16 = [&]() {
        return within(ls, 1, 2) && within(rs, -2, -1) ? accept(s, kPi, kVeryLikely, {kCapPi}) : 0;
    };
    auto s32 = [&]() { return within(ls, 0, 3) && within(rs, -2, -1) ? accept(s, kPi, kCertain) : 0; };
    const bool low = key == 1109;
    const int d1 = x.leftDrift(0, low ? v.h(F5D24) : v.h(D6));
    const int d2 = x.leftDrift(low ? v.h(D2PD4) : v.h(D2PD3), H - 1);
    const int d3 = x.rightDrift(0, low ? v.h(F5D24) : v.h(D6));
    const int d4 = x.rightDrift(low ? v.h(D2PD4) : v.h(D2PD3), H - 1);
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    // Step rows carry a sign, so the magnitude is taken before comparing with a row limit. Steps
    // count from 1, and these values mean something only when steps exist; each use below
    // therefore sits behind bothSteps or a test of the count.
    const int rL = std::abs(lj.row(1)), sL = lj.size(1), rR = std::abs(rj.row(1)), sR = rj.size(1);
    const int rLl = std::abs(lj.row(lj.n())), rRl = std::abs(rj.row(rj.n()));
    const bool bothSteps = lj.n() > 0 && rj.n() > 0;
    const int tfl = s->top_foot_left, tfr = s->top_foot_right, fl = s->foot_left, fr = s->foot_right;
    const bool corners = tfl > 0 && tfr > 0 && fl >= 0 && fr >= 0;
    const bool lowSteps = bothSteps && rLl > v.h(D2PD12) && rRl > v.h(D2PD12) && sL < v.w(F5D24) && sR < v.w(F5D24);
    const bool flared = d1 > v.w(D12) && d3 < -v.w(D12);
    // Needed for every result except kCapPi, which is tried before this is checked.
    const bool beam = !s->wing_row && !s->has_cap && s->top_hbar && s->top_hbar_width > v.w(D2PD6);
    const Reg d = v.dbb();
    // the legs under the beam, for the parts cut off and the bay keys
    auto piTests = [&]() {
        // Feet on both top corners settle the matter: the result of s16 is returned even when it
        // is 0, and the step and drift tests are not tried.
        if (corners)
            return s16();
        if (bothSteps) {
            if (rL < v.h(D4) && rR < v.h(D4) && sL < v.w(D4) && sR < v.w(D4))
                return s16();
            if (lowSteps && flared)
                return s16();
        }
        if (d1 >= v.w(D12) && d3 < -v.w(D12) && d2 <= 0 && d4 >= 0)
            return s16();
        // Last resort for a lopsided form, with a top foot on the right and a bottom foot on the
        // left alone. The bar must outrun the bay by more than half of W: with W = 24 and a widest
        // bay of 4, it must exceed 16.
        return d.widest() < v.w(F5D24) && s->top_hbar_width > d.widest() + W / 2 && tfl == 0 && tfr > 0 &&
                       tfr < v.w(F7D24) && fl > 0 && fl < v.w(F5D24) && fr == 0
                   ? s16()
                   : 0;
    };
    // Fails only when the bay's middle span differs strongly from both ends. With limits 5 and 6,
    // spans of 4, 12 and 20 fail, while 4, 12 and 14 pass because the last one is close to the
    // middle.
    auto legs = [&]() {
        const int m = d.midSpan(), f = d.firstSpan(), l = d.lastSpan();
        return !(std::abs(m - f) > v.w(F5D24) && std::abs(m - l) > v.w(D4));
    };
    if (key == -1) {
        const Part p0 = v.part(0), p1 = v.part(1);
        const Part shorter = p1.height() < p0.height() ? p1 : p0;
        if (v.parts() != 2 || v.bands() || shorter.width() > v.w(D8) || !v.noLoops() || v.deepTop() ||
            v.deepBottom() != 1 || v.shallowBottom() > 1 || d.height() < v.h(D2PD6) || !legs() || lj.n() > 2 ||
            rj.n() > 2 || !beam || s->top_hbar_last > v.h(F5D24) || v.leftBays() || v.rightBays())
            return 0;
        return piTests();
    }
    if (key == 1100) {
        if (!v.oneBody() || !v.noHollows() || lj.n() > 2 || rj.n() > 2 || v.leftBays() || v.rightBays() || !beam ||
            s->top_hbar_last >= v.h(F5D24))
            return 0;
        // With no hollow to measure, the legs are counted row by row below the beam. The floor of
        // 2 keeps the gap test usable when the D8 limit shrinks to 0 or 1 in a narrow image.
        int legsRows = 0;
        for (int r = v.h(F5D24); r < H; ++r)
            legsRows += v.runs(r) == 3 && v.g(r) <= std::max<int>(v.w(D8), 2);
        return legsRows > v.h(D2P1) && tfl == 0 && tfr > 0 && tfr < v.w(F7D24) && fl < v.w(F5D24) && fr == 0 ? s16()
                                                                                                             : 0;
    }
    if (key == 1109) {
        // The loop must be nearly rectangular, which a round or tapering counter is not. With w12
        // = 2, spans of 9, 10 and 9 and a widest of 11 pass; a first span of 5 against a middle of
        // 10 fails.
        const Reg o = v.loop();
        const int m = o.midSpan(), f = o.firstSpan(), l = o.lastSpan(), w12 = v.w(D12);
        if (!v.oneBody() || v.loops() != 1 || !v.noDeep() || v.shallowTop() || v.shallowBottom() > 1 ||
            o.height() <= v.h(D2P5D24) || std::abs(m - f) > w12 || std::abs(m - l) > w12 ||
            std::abs(o.widest() - f) > w12 || lj.n() > 2 || rj.n() > 2 || v.leftBays() || v.rightBays() || !beam ||
            s->top_hbar_last >= v.h(F5D24))
            return 0;
        if (corners)
            return s16();
        if (lowSteps && flared)
            return s16();
        return d1 >= v.w(D12) && d3 < -v.w(D12) && d2 <= 0 && d4 >= 0 ? s16() : 0;
    }
    // a deep bay between the legs
    if (!v.oneBody() || (v.shallowTop() > 0 && v.stb().height() >= v.h(D8)) || !v.noLoops() || v.deepTop() ||
        v.deepBottom() != 1 || v.shallowBottom() > 1 || d.height() < v.h(D2PD6) || !legs() || lj.n() > 2 ||
        rj.n() > 2)
        return 0;
    const int f = d.firstSpan(), l = d.lastSpan();
    // The side shapes are part of this condition, so a shape that misses the capital falls through
    // to the small letter's tests instead of returning 0.
    if (lj.n() == 0 && rj.n() < 2 && !v.leftBays() && !v.rightBays() && !s->wing_row && !s->wing_row2 &&
        s->top_hbar && s->top_hbar_last <= v.h(D4) && s->top_hbar_width >= v.w(D2PD8) - 1 && tfl == 0 &&
        tfr <= v.w(D6) && fl <= v.w(D6) && fr <= 1 &&
        (std::abs(d.widest() - f) <= v.w(F7D24) || std::abs(d.widest() - l) <= v.w(F7D24)) && within(ls, 1, 2) &&
        within(rs, -2, -1))
        return accept(s, kCapPi, kVeryLikely, {kPi});
    if (!beam || s->top_hbar_last > v.h(F5D24))
        return 0;
    if (!v.leftBays() && !v.rightBays())
        return piTests();
    if (std::abs(d.widest() - f) > W / 2)
        return 0;
    if (v.rightBays() > 0) {
        const Reg r = v.rb(v.rightBays() - 1);
        if (r.dir() != 2 || r.first() < v.h(D2PD8))
            return 0;
    }
    if (tfl > 0 && tfr > 0)
        return s32();
    if (bothSteps && rL < v.h(D6) && rR < v.h(D6) && sL < v.w(D6) && sR < v.w(D6))
        return s32();
    // When the drifts do not show the overhang, a left bay of direction 6 that ends early can
    // stand in for it. The right side must then give its own proof, a top foot or an early first
    // step.
    if (!(d1 >= v.w(D12) && d3 < -v.w(D12))) {
        if (!(v.leftBays() > 0 && v.lb().dir() == 6 && v.lb().last() <= v.h(D3PD12)))
            return 0;
        if (tfr <= 0 && !(rj.n() >= 1 && rR <= v.h(D3)))
            return 0;
    }
    return s32();
}

// Rejects in stages: hollows and stray parts, then missing top or bottom bars, then a left side
// without its inward point, and last the two arms on the right.
int FRE_greek_capital_sigma(FRE_CHAR_STATE* s)
{
    const Round x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H;
    if (!keyIn(key, {-1, 1100, 1600, 1700, 3100, 3600, 3700}))
        return 0;
    if (v.parts() > 2 || v.bands() || !v.noLoops() || !v.noDeep() || v.shallowBottom())
        return 0;
    if (v.parts() == 2)
        for (int i = 0; i < 2; ++i) {
            const Part p = v.part(i);
            if (p.bottom() < v.h(D3PD12) && p.height() > 0 && p.width() > 0 &&
                (p.height() > v.h(D6) || p.width() > v.w(D8)))
                return 0;
        }
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    int e1 = 0, e2 = 0, e3 = 0, e4 = 0, ml = 0, mr = 0;
    // Without these measurements the values stay 0. The later test for a shape with no waist row
    // then fails, since pointed needs a negative e4 and its alternative a negative e2.
    if (s->waist_row == 0 && rj.n() == 2) {
        const int r1 = std::abs(rj.row(1)), r2 = std::abs(rj.row(2));
        // Trims both ends so that the bars stay out of the measured rows. With steps at 5 and 24
        // and a D8 limit of 3, rows 8 to 21 remain. With steps at 5 and 10, b is 7 and trimming
        // would cross it, so a stays at 5.
        const int b = r2 - v.h(D8) >= 0 ? r2 - v.h(D8) : r2;
        const int a = b >= r1 + v.h(D8) ? r1 + v.h(D8) : r1;
        const View::At left = v.maxMargin(a, b, 0), right = v.minMargin(a, b, 1);
        if (std::abs(left.row - right.row) > v.h(F5D24))
            return 0;
        ml = left.value;
        mr = right.value;
        e1 = x.leftDrift(a, left.row);
        e2 = x.leftDrift(left.row, b);
        e3 = x.rightDrift(a, right.row);
        e4 = x.rightDrift(right.row, b);
    }
    if (!s->top_hbar || !s->bottom_hbar || s->top_hbar_last > v.h(D6) || s->top_hbar_width < v.w(D2PD12) ||
        s->bottom_hbar_first <= v.h(D2P7D24) || s->bottom_hbar_width < v.w(D2PD12) || s->wing_row ||
        s->has_waist || s->middle_hbar)
        return 0;
    const int wl = s->waist_row;
    // A waist row inside this band is proof enough. Otherwise it must be 0, and the drifts and
    // margins have to show the point instead.
    if (!(wl > v.h(D3PD12) && wl < v.h(D2PD12))) {
        if (wl != 0 || e1 < 0)
            return 0;
        const bool pointed = e2 <= -v.w(D12) && e3 >= 0 && e4 < 0 && ml > v.w(D4) && mr < x.W / 2;
        if (!pointed && !(e2 < 0 && e3 >= 0 && e4 <= 0 && v.rightBays() == 2 && ml > v.w(D4) && mr < x.W / 2))
            return 0;
    }
    const int first = std::abs(rj.row(1)), last = std::abs(rj.row(rj.n()));
    bool arms = false;
    // The arms can be proved in three ways, tried in order: large steps high and low, slightly
    // smaller steps when there is no waist row, or two right bays with direction 4 above direction
    // 2. A left bay rejects the shape once the first way fails.
    if (!v.leftBays() && !v.rightBays() && lj.n() <= 1 && (rj.n() == 2 || rj.n() == 3) && first < v.h(F7D24) &&
        rj.size(1) >= v.w(D3) && last > v.h(D2P5D24) && rj.size(rj.n()) >= v.w(D3))
        arms = true;
    else if (v.leftBays())
        return 0;
    else if (wl == 0 && !v.rightBays() && !lj.n() && rj.n() == 2 && first < v.h(F7D24) &&
             rj.size(1) >= v.w(F5D24) - 1 && std::abs(rj.row(2)) > v.h(D2P5D24) && rj.size(2) >= v.w(F5D24) - 2)
        arms = true;
    else {
        const Reg a = v.rb(0), b = v.rb(1);
        arms = v.rightBays() == 2 && a.dir() == 4 && a.last() <= v.h(D3PD12) && b.dir() == 2 &&
               b.first() >= v.h(D2PD12) && lj.n() <= 1 && rj.n() >= 2 && first <= v.h(D3PD12) &&
               rj.size(1) >= v.w(D4) && std::abs(rj.row(2)) >= v.h(D2P1) && rj.size(2) >= v.w(D4);
    }
    (void)H;
    return arms && keyIn(v.ls(), {5, 2, 1}) && keyIn(v.rs(), {-5, -3, -2, -1}) ? accept(s, kCapSigma, kCertain) : 0;
}

int FRE_greek_capital_phi(FRE_CHAR_STATE* s)
{
    const Round x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    const bool two = keyIn(key, {1112, 1312, 1612, 2112, 2312, 2612});
    if (key != 1100 && key != 1111 && key != 2311 && !two)
        return 0;
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    // K describes a slanted stem: both top columns lie further right than the bottom ones. Key
    // 1100 requires it, and the single loop path takes it in place of the upright limits.
    const bool K = tlc > blc + v.w(D12) && trc > brc + v.w(D12) && tlc >= W / 2 && blc <= v.w(D8) &&
                   trc <= v.w(MD12) && brc <= W / 2;
    const int sw = v.sideSum(0, v.h(D6));
    if (!v.oneBody() || s->wing_row2 || s->has_waist)
        return 0;
    if (key == 1100) {
        if (!v.noHollows() || v.leftBays() || v.rightBays() || v.lsteps().n() > 2 || v.rsteps().n() > 2)
            return 0;
        int stem = 0;
        for (int r = v.h(D4); r < v.h(D2P7D24); ++r)
            stem += v.runs(r) == 3 && v.g(r) <= std::max<int>(v.w(D12), 2);
        return stem > v.h(D3PD12) && sw >= v.w(D2PD12) && s->has_cap && s->has_boot && K
                   ? accept(s, kCapPhi, kCertain)
                   : 0;
    }
    if (!two) {
        const Reg o = v.loop();
        if (v.loops() != 1 || !v.noDeep() || !v.noShallow() || v.leftBays() || v.rightBays() ||
            v.lsteps().n() > 2 || v.rsteps().n() > 2)
            return 0;
        // The same signs that FRE_greek_capital_theta looks for in C, so a shape this round at all
        // four corners is refused before the tests for phi.
        if (s->diff_sum_top_left < -v.w(D6) && s->diff_sum_top_right > v.w(D6) && s->diff_sum_bottom_left > v.w(D6) &&
            s->diff_sum_bottom_right < -v.w(D6))
            return 0;
        // The loop must be centred in height. With H = 30 and a loop from row 8 to row 20, the sum
        // is 29 - 20 - 8 = 1, which passes.
        if (o.first() <= v.h(D4) || o.last() >= v.h(D2P7D24) || o.height() <= v.h(D3) ||
            std::abs((H - 1) - o.last() - o.first()) > std::max<int>(v.h(D12), 2) || sw < W / 2)
            return 0;
        return (tlc >= v.w(D4) && blc >= v.w(D4) && trc <= v.w(D2PD4) && brc <= v.w(D2PD4)) || K
                   ? accept(s, kCapPhi, kCertain)
                   : 0;
    }
    if (v.loops() != 2 || !v.noDeep() || !v.noShallow() || v.leftBays() || v.rightBays() > 1 ||
        v.lsteps().n() > 4 || v.rsteps().n() > 4)
        return 0;
    // The loops may come in either order, so a becomes the left one. o1 stays loop(0) whichever
    // side that is.
    const bool firstIsA = v.loop(0).midStart() <= v.loop(1).midStart();
    const Reg a = firstIsA ? v.loop(0) : v.loop(1), b = firstIsA ? v.loop(1) : v.loop(0), o1 = v.loop(0);
    const int tol12 = std::max<int>(v.h(D12), 2);
    // Z asks for mirrored halves: a left of b at three heights, with matching rows and widths. The
    // floors of 2 keep small images from failing over a single pixel.
    const bool Z = a.first() > v.h(D8) && a.last() <= v.h(D2PD3) && a.widest() < W / 2 && a.lastEnd() < b.lastStart() &&
                   a.firstEnd() < b.firstStart() && a.midEnd() < b.midStart() &&
                   std::abs(a.first() - b.first()) <= tol12 && std::abs(a.last() - b.last()) <= tol12 &&
                   std::abs(a.widest() - b.widest()) <= std::max<int>(v.h(D8), 2) &&
                   std::abs((H - 1) - o1.last() - o1.first()) <= v.h(D8);
    // V is the evidence for a stem between the halves: a vertical bar strictly between the loops,
    // or top columns shifted right of the bottom ones on both sides.
    const bool V = (s->upper_vbar && a.midEnd() < s->upper_vbar_left && s->upper_vbar_right < b.midStart()) ||
                   (s->top_vbar && a.midEnd() < s->top_vbar_left && s->top_vbar_right < b.midStart()) ||
                   (tlc >= blc + v.w(D12) && trc >= brc + v.w(D12));
    const bool N = s->has_cap && s->has_boot &&
                   ((tlc >= v.w(F7D24) && blc >= v.w(F7D24) && trc <= v.w(D2PD6) && brc <= v.w(D2PD6)) ||
                    (tlc >= v.w(D3PD12) && blc <= v.w(D3) && trc <= v.w(D2PD3) && brc <= W / 2));
    auto phi = [&]() { return accept(s, kCapPhi, kVeryLikely, {kPhi}); };
    if (N)
        return Z && V ? phi() : 0;
    if (!V || !Z)
        return 0;
    // The margins are read above the loops, stopping 3 rows short of loop(0). The floor of 1 keeps
    // two rows to measure when the loop starts at row 4 or higher up.
    const int end = o1.first() - 3;
    const int am = v.maxMargin(0, std::max(end, 1), 0).value, bm = v.maxMargin(0, std::max(end, 1), 1).value;
    if (s->top_hbar && s->bottom_hbar) {
        if (am >= v.w(D3) && bm >= v.w(D3))
            return phi();
        if (am < v.w(D3PD12))
            return 0;
        return bm >= v.w(F5D24) ? phi() : 0;
    }
    const int e1 = x.rightDrift(0, v.h(D8)), e2 = x.leftDrift(v.h(MD8), H - 1), e3 = x.rightDrift(v.h(MD8), H - 1);
    if (am > v.w(D3) && bm > v.w(D3) && e1 <= 0 && e2 < -v.w(D12) && e3 > v.w(D12))
        return phi();
    if (am <= W / 2 || bm < v.w(D4) || e1 > -1)
        return 0;
    return e2 <= -1 ? phi() : 0;
}

int FRE_greek_capital_omega(FRE_CHAR_STATE* s)
{
    const Round x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    const bool open = keyIn(key, {1102, 1302, 1602, 6102, 6602}), closed = keyIn(key, {1109, 1111, 1309, 1311, 6611});
    const bool over = key == 1113 || key == 6613;
    if (key != -1 && !open && !closed && !over)
        return 0;
    // Each side's margin peak in the lower band marks where the bowl turns into a foot, and the
    // two rows must nearly agree. The tests of the bowl in A then work upwards from these rows.
    const int rL = v.maxMargin(v.h(D2PD12), v.h(MD12), 0).row, rR = v.maxMargin(v.h(D2PD12), v.h(MD12), 1).row;
    if (std::abs(rL - rR) > std::max<int>(v.h(D12), 3))
        return 0;
    const View::Classes line = v.lines(0, rL);
    const int e1 = x.leftDrift(rL - v.h(D6), rL), e2 = x.rightDrift(rR - v.h(D6), rR);
    const bool A = s->diff_sum_top_left <= -1 && s->diff_sum_top_right >= 1 && e1 >= 1 && e2 <= -1 &&
                   keyIn(line.left, {0, 1, 2, 4}) && keyIn(line.right, {-1, -2, -3, -5});
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    const bool B = (blc <= v.w(D8) && brc >= v.w(D2P5D24)) ||
                   (s->diff_sum_bottom_left < 0 && s->diff_sum_bottom_right >= 1);
    const bool F = v.lsteps().n() <= 2 && v.rsteps().n() <= 2 && v.leftBays() <= 1 && v.rightBays() <= 1 &&
                   !(v.leftBays() == 1 && v.lb().dir() == 6) && !(v.rightBays() == 1 && v.rb().dir() == 4) &&
                   !s->wing_row && !s->wing_row2 && !s->has_boot;
    if (!F || !A || !B)
        return 0;
    auto omega = [&]() { return accept(s, kCapOmega, kCertain); };
    if (key == -1) {
        const Part p0 = v.part(0), p1 = v.part(1);
        // The parts may come in either order, so l takes the one with the smaller left(), or p0 on
        // a tie.
        const Part l = p0.left() > p1.left() ? p1 : p0, r = p0.left() > p1.left() ? p0 : p1;
        return v.parts() == 2 && !v.bands() && v.noHollows() && !s->has_waist && p0.top() <= v.h(D12) &&
                       std::abs(p0.bottom() - p1.bottom()) <= v.h(D12) && l.topCentre() < r.topCentre() &&
                       l.bottomCentre() < r.bottomCentre()
                   ? omega()
                   : 0;
    }
    if (!v.oneBody())
        return 0;
    if (open) {
        const Reg d = v.dbb();
        if (!v.noLoops() || v.deepTop() || v.deepBottom() != 1 || !v.noShallow() || d.height() < v.h(D2P5D24))
            return 0;
        const int w12 = v.w(D12), w8 = v.w(D8);
        // Refuses an upright arch, whose margins mirror each other and barely change from top to
        // bottom. With W = 24, tlc = 2 and trc = 21 the first term is 2 - 23 + 21 = 0, a perfect
        // mirror.
        if (std::abs(tlc - (W - 1) + trc) <= w12 && std::abs(blc - (W - 1) + brc) <= w12 &&
            std::abs(tlc - blc) <= w8 && std::abs(trc - brc) <= w8 && tlc <= w8 &&
            (std::abs(d.midSpan() - d.firstSpan()) <= w12 || std::abs(d.midSpan() - d.lastSpan()) <= w12))
            return 0;
        return omega();
    }
    const Reg o = v.loop();
    if (v.loops() != 1 || s->has_waist)
        return 0;
    if (closed) {
        if (!v.noDeep() || v.shallowTop() || v.shallowBottom() > 1)
            return 0;
        if (std::abs(tlc - (W - 1) + trc) <= v.w(D6) && std::abs(blc - (W - 1) + brc) <= v.w(D6) &&
            std::abs(tlc - (W - 1) + brc) <= v.w(F5D24) && std::abs(tlc - blc) <= v.w(D4) &&
            std::abs(trc - brc) <= v.w(D4) && (W - 1) + blc - brc >= v.w(F5D24))
            return 0;
        if (!v.rsteps().n() && !v.rightBays() && x.R0 - x.R1 <= v.w(D12) && x.R1 - x.R2 <= v.w(D8) &&
            x.R2 - x.R3 <= v.w(D12) && x.R3 - x.R4 <= v.w(D6) && x.L1 < x.L0 && x.L0 - x.L2 >= v.w(D3) &&
            x.L4 > x.L2)
            return 0;
        return o.height() >= H / 2 ? omega() : 0;
    }
    const Reg d = v.dbb();
    // Here the loop is the bowl and the bay is the gap between the feet, so the bay must begin
    // below the loop and stay narrower than it.
    return !v.deepTop() && v.deepBottom() == 1 && v.noShallow() && d.first() > o.last() && d.widest() < o.widest() &&
                   o.height() >= H / 2
               ? omega()
               : 0;
}

} // extern "C"
