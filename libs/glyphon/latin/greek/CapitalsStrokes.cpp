// Greek capitals drawn with strokes: tau, gamma, delta, lamda and xi (mu,
// nu and upsilon are still stand-ins).
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

enum : uint16_t {
    kCapGamma = 0x0393,
    kCapDelta = 0x0394,
    kCapLamda = 0x039B,
    kCapXi = 0x039E,
    kCapTau = 0x03A4,
    kTau = 0x03C4,
    kCapIotaCode = 0x0399
};

struct Strokes {
    FRE_CHAR_STATE* s;
    View v;
    int H, W;
    int L0, L1, L2, L3, L4, R0, R1, R2, R3, R4;
    explicit Strokes(FRE_CHAR_STATE* st)
        : s(st), v(st), H(v.H), W(v.W), L0(v.lp().top()), L1(v.lp().q1()), L2(v.lp().mid()), L3(v.lp().q3()),
          L4(v.lp().bot()), R0(v.rp().top()), R1(v.rp().q1()), R2(v.rp().mid()), R3(v.rp().q3()), R4(v.rp().bot())
    {
    }
};

} // namespace

extern "C" {

int FRE_greek_capital_T(FRE_CHAR_STATE* s)
{
    const Strokes x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    if (!keyIn(key, {1100, 1600, 6100, 6600}))
        return 0;
    const int tl = s->top_foot_left, tr = s->top_foot_right, bl = s->foot_left, br = s->foot_right;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    const Profile lp = v.lp(), rp = v.rp();
    auto tau16 = [&]() { return accept(s, kCapTau, kVeryLikely, {kTau}); };
    if (!v.noLoops() || !v.noDeep())
        return 0;
    if (key == 1100) {
        if (!v.oneBody() || (v.shallowTop() && v.stb().height() >= v.h(D12)) ||
            (v.shallowBottom() && v.sbb().height() >= v.h(D12)))
            return 0;
        const bool leftArm = (lj.n() == 1 && lj.row(1) < 0 && -lj.row(1) <= v.h(D3)) || (tl > 3 && tl > v.w(D3)) ||
                             (W <= 15 && tl >= 3);
        const bool rightArm = (rj.n() == 1 && rj.row(1) < 0 && -rj.row(1) <= v.h(D3)) ||
                              (tr > 3 && tr >= v.w(D3)) || (W <= 15 && tr >= 3);
        if (s->top_hbar && !s->middle_hbar && s->top_hbar_width > v.w(D2PD3) && leftArm && rightArm &&
            bl <= v.w(D6) && br <= v.w(D6)) {
            const int ldb = s->diff_sum_bottom_left, rdb = s->diff_sum_bottom_right;
            if (tl > 0 && tr > 0 && tl >= tr &&
                ((std::abs(tl - bl) <= 3 && std::abs(tr - br) <= 3) ||
                 (ldb < 0 && rdb >= 1 && std::abs(tl - std::abs(ldb)) <= 3 && std::abs(tr - rdb) <= 3)))
                return accept(s, kCapTau, kLessLikely, {kCapIotaCode});
            return tau16();
        }
        // The comparison of "the top bar reaches W/2+W/3 less the right
        // overhang" (0 or 1) with W/6 is no width test; it is left out.
        const bool stem = v.oneRunRows(v.h(D4), H - 1) > v.h(D2PD6);
        return stem && !s->middle_hbar && v.ls() == 2 && s->top_hbar && s->top_hbar_width > v.w(D2PD3) &&
                       tl > v.w(D6) && tr > v.w(D6) && tl + tr - bl > v.w(D4) && br == 0 &&
                       (!s->bottom_hbar || std::abs(s->top_hbar_width - s->bottom_hbar_width) > v.w(D4))
                   ? tau16()
                   : 0;
    }
    if (key == 1600) {
        if (!v.oneBody() || v.shallowBottom() || (v.shallowTop() && v.stb().height() >= v.h(D12)))
            return 0;
        if (s->top_hbar && !s->wing_row2 && !s->middle_hbar && lj.n() == 1 && rp.n() == 1 && tl > v.w(F5D24) &&
            tr > v.w(F5D24) && std::abs(tl - tr) <= v.w(D6) && s->top_hbar_width > v.w(D2PD3) && s->top_vbar &&
            s->top_hbar_width - s->bottom_hbar_width > v.w(F5D24))
            return tau16();
        return !v.shallowTop() && v.rightBays() == 1 && v.rb().dir() == 4 && lj.n() == 1 && rj.n() == 1 &&
                       std::abs(lj.row(1)) < v.h(D3) && std::abs(rj.row(1)) < v.h(D3) && lj.size(1) >= v.w(D4) &&
                       rj.size(1) >= v.w(D4) && std::abs(lj.size(1) - rj.size(1)) <= v.w(D8)
                   ? tau16()
                   : 0;
    }
    const bool bar = s->top_hbar && s->top_hbar_width > v.w(D2PD3) &&
                     s->top_hbar_width - s->bottom_hbar_width > v.w(F5D24) && !s->wing_row2;
    if (key == 6100) {
        if (!v.oneBody() || !bar || rp.n())
            return 0;
        if (v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().last() < H / 2) {
            if (tr < 1 && !(rj.n() == 1 && std::abs(rj.row(1)) < v.h(D4)))
                return 0;
            for (int k = 1; k <= rj.n(); ++k) {
                const int r = std::abs(rj.row(k));
                if (!(r <= v.h(D3PD12) || r >= v.h(D2PD4)))
                    return 0;
            }
            return accept(s, kCapTau, kLessLikely, {kTau, '7'});
        }
        if (lp.n() != 1 || (tr < 1 && !(rj.n() == 1 && std::abs(rj.row(1)) < v.h(D4))))
            return 0;
        const int rl = std::abs(lp.row(1));
        if (rl >= v.h(D4) || std::abs(rl - std::abs(rj.row(1))) >= v.h(D6))
            return 0;
        if (x.L1 - x.L0 >= v.w(D2PD6) && x.L4 - x.L0 < v.w(D4) && x.L1 > x.L2 && x.L2 > x.L3 && x.L4 < x.L3 &&
            x.R0 - x.R1 < v.w(D6))
            return 0;
        if (tl - tr > 2 && x.R3 < x.R1)
            return accept(s, kCapTau, kLessLikely, {kTau, kCapIotaCode, '7'});
        return accept(s, kCapTau, kLessLikely, {kTau, kCapIotaCode});
    }
    // 6600
    if ((v.shallowTop() && v.stb().height() > v.h(D6)) || !bar)
        return 0;
    const int lb = v.leftBays(), rb = v.rightBays();
    bool ok = false;
    if (lb == 0 && rb == 0)
        ok = lp.n() == 1 && rp.n() == 1 && tl >= v.w(D4) && tr >= v.w(D4) && std::abs(tl - tr) <= v.w(D8);
    else if (lb == 0 && rb == 1)
        ok = lp.n() == 1 && v.rb().dir() == 4 && lp.row(1) >= 1 && std::abs(lp.row(1) - v.rb().last()) < v.h(D8) &&
             v.rb().last() < H / 2;
    else if (lb == 1 && rb == 0)
        ok = rp.n() == 1 && v.lb().dir() == 6 && rp.row(1) >= 1 && std::abs(rp.row(1) - v.lb().last()) < v.h(D8) &&
             v.lb().last() < H / 2 && tl >= 1 && tr >= 1 && std::abs(tl - tr) <= v.w(D8);
    else if (lb == 1 && rb == 1)
        ok = v.lb().dir() == 6 && v.rb().dir() == 4 && v.lb().last() <= v.h(D2P1) &&
             std::abs(v.lb().last() - v.rb().last()) < v.h(D6);
    return ok ? tau16() : 0;
}

int FRE_greek_capital_gamma(FRE_CHAR_STATE* s)
{
    const Strokes x(s);
    const View& v = x.v;
    const int key = v.key(), W = x.W;
    const bool shapes = within(v.ls(), 1, 3) && within(v.rs(), -3, -1);
    auto gamma = [&]() { return accept(s, kCapGamma, kCertain); };
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    if (key == 1100) {
        if (!v.oneBody() || !v.noHollows() || !v.plainSides() || !shapes || lj.n())
            return 0;
        if (rj.n() == 1 && rj.row(1) < 0 && -rj.row(1) < v.h(D3PD12))
            return gamma();
        return s->top_hbar && s->top_hbar_width > W / 2 && s->top_foot_right > W / 2 && s->top_foot_left < v.w(D4) &&
                       s->foot_right < v.w(D4) && s->foot_left < v.w(D4)
                   ? gamma()
                   : 0;
    }
    if (key != 1600)
        return 0;
    if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowBottom() || (lj.n() > 0 && lj.size(1) >= v.w(D4)) ||
        v.lp().n())
        return 0;
    const Profile rp = v.rp();
    if (rp.n() == 1)
        return shapes && rp.row(1) < 0 && -rp.row(1) < v.h(D3PD12) ? gamma() : 0;
    if (rp.n() == 0)
        return v.rightBays() == 1 && v.rb().dir() == 4 && v.rb().last() < v.h(D3PD12) && shapes ? gamma() : 0;
    return 0;
}

int FRE_greek_capital_delta(FRE_CHAR_STATE* s)
{
    const Strokes x(s);
    const View& v = x.v;
    if (!keyIn(v.key(), {1109, 1110, 1111}))
        return 0;
    if (!v.oneBody() || v.loops() != 1 || !v.noDeep() || v.shallowTop() || s->diff_sum_bottom_left >= v.w(D6))
        return 0;
    const bool base = s->bottom_hbar && s->bottom_hbar_width >= x.W / 2 && within(v.ls(), 1, 2) &&
                      within(v.rs(), -3, -1);
    if (!s->top_hbar)
        return base ? accept(s, kCapDelta, kCertain) : 0;
    return base && s->top_hbar_width <= x.W / 2 ? accept(s, kCapDelta, kLikely, {'0'}) : 0;
}

int FRE_greek_capital_lamda(FRE_CHAR_STATE* s)
{
    const Strokes x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    if (key != 1100 && key != 1102)
        return 0;
    const bool Q = (s->bottom_hbar && s->bottom_hbar_width >= v.w(D2PD6)) ||
                   (s->bottom_left_col <= v.w(D4) && s->bottom_right_col >= v.w(D2PD6));
    int16_t wl = 0, rL = -1, wr = 0, rR = -1, nl = 0, nL = -1, nr = 0, nR = -1;
    FRE_max_min_w(s, &wl, &rL, &wr, &rR, &nl, &nL, &nr, &nR, 0, H - 1);
    if (!v.oneBody() || !v.noLoops() || !within(v.ls(), 1, 2))
        return 0;
    if (key == 1102) {
        const Reg d = v.dbb();
        const bool V = rL <= v.h(D4) && nL >= v.h(D2PD4);
        if (v.deepTop() || v.deepBottom() != 1 || !v.noShallow() || !within(v.rs(), -3, -1) ||
            d.last() < v.h(D2PD3) || !Q || !V)
            return 0;
        const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right;
        if (!s->top_hbar && ldt < v.w(D8) && rdt < v.w(D8) && !s->prone_8 && !s->prone_2)
            return accept(s, kCapLamda, kCertain);
        const bool shortBar = s->top_hbar && s->top_hbar_width >= v.w(D12) && s->top_hbar_width <= W / 2;
        if (shortBar && !s->top_foot_left && !v.lsteps().n() && ldt < v.w(D8))
            return accept(s, kCapLamda, kCertain);
        if (!shortBar || (s->top_foot_left < v.w(D8) && v.lsteps().n() > 0 && ldt < v.w(D8)))
            return 0;
        return accept(s, kCapLamda, kLikely, {kLamda});
    }
    const Reg sb = v.sbb();
    if (!v.noDeep() || v.shallowTop() || v.shallowBottom() != 1 || !within(v.rs(), -3, -1) ||
        sb.last() < v.h(D2PD3) || !Q)
        return 0;
    if (!(rL <= v.h(D6) && nL >= v.h(D2PD4)) && !(sb.first() >= rL && std::abs(rR - rL) <= v.w(D6)))
        return 0;
    return accept(s, kCapLamda, kCertain);
}

int FRE_greek_capital_Xi(FRE_CHAR_STATE* s)
{
    const Strokes x(s);
    const View& v = x.v;
    if (v.key() != 0 || v.parts() != 3 || v.bands() > 2)
        return 0;
    const Part p0 = v.part(0), p1 = v.part(1), p2 = v.part(2);
    const int ink = (x.W / 2) * v.h(D8);
    return p0.width() > v.w(D2PD4) && p2.width() > v.w(D2PD4) && p0.height() <= v.h(D3) && p2.height() <= v.h(D3) &&
                   p1.width() >= x.W / 2 && p1.height() <= v.h(D3PD12) && p0.area() >= ink && p1.area() >= ink &&
                   p2.area() >= ink
               ? accept(s, kCapXi, kCertain)
               : 0;
}

} // extern "C"
