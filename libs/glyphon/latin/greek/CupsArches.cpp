// Greek small letters built on a cup open at the top or an arch open at the
// bottom: mu (a cup over a descender) and eta (an arch over a long right
// leg).
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

enum : uint16_t { kCapPi = 0x03A0, kEta = 0x03B7, kMu = 0x03BC };

struct Cup {
    FRE_CHAR_STATE* s;
    View v;
    int H, W;
    int L0, L1, L2, L3, L4, R0, R1, R2, R3, R4;
    explicit Cup(FRE_CHAR_STATE* st)
        : s(st), v(st), H(v.H), W(v.W), L0(v.lp().top()), L1(v.lp().q1()), L2(v.lp().mid()), L3(v.lp().q3()),
          L4(v.lp().bot()), R0(v.rp().top()), R1(v.rp().q1()), R2(v.rp().mid()), R3(v.rp().q3()), R4(v.rp().bot())
    {
    }
    // right white margin of a row
    int M(int r) const { return v.RM(r); }
    int G(int r) const { return v.g(r); }

    // The first row from `from` down with one black run and a right margin
    // of at least `margin` (H when none), never below H-2.
    int thinRow(int from, int margin) const
    {
        int row = H;
        for (int r = std::max(from, 0); r < H && row == H; ++r)
            if (v.runs(r) == 2 && M(r) >= margin)
                row = r;
        return std::min(row, H - 2);
    }
    // The end of the descender's band below row v: the last row, or above a
    // foot drawn out to both sides or to the left, or above a bottom bar.
    int bandEnd(int from, int openRow, int openStart) const
    {
        int f = H - 1;
        if ((s->foot_left != 0 && s->foot_right != 0) || s->foot_left > v.w(D8))
            f = v.L(openRow) - openStart + H + 1;
        if (s->bottom_hbar && from < s->bottom_hbar_first)
            f = s->bottom_hbar_first - 1;
        if (from >= f)
            f = from + 1;
        // A one-column stroke left of the opening puts the foot's band end
        // below the image: the band ends at the last row.
        return std::min(f, H - 1);
    }
    struct Band {
        int average, right, left;
    };
    Band band(int from, int to) const
    {
        return {v.sideSum(from, to), v.maxMargin(from, to, 1).value, v.maxMargin(from, to, 0).value};
    }
    bool foot(int from) const { return H - 1 - from < v.h(D8) && G(H - 1) > v.w(D2P1) && G(H - 2) > v.w(D2P1); }
};

} // namespace

extern "C" {

int FRE_greek_small_mu(FRE_CHAR_STATE* s)
{
    const Cup c(s);
    const View& v = c.v;
    const int key = v.key(), H = c.H, W = c.W;
    const bool cup = keyIn(key, {-1, 1101, 1601, 1701, 1801, 6601, 6701, 6801});
    if (!cup && key != 1600)
        return 0;
    const int wide = v.w(D2P1);
    const int minTail = std::max<int>(v.h(D12), 2);
    auto mu = [&]() { return accept(s, kMu, kCertain); };
    if (cup) {
        if (v.parts() > 3 || v.bands() != 0)
            return 0;
        if (v.parts() >= 2)
            for (int i = 0; i < v.parts(); ++i) {
                const Part p = v.part(i);
                if (p.bottom() < v.h(D3PD12) && p.height() > v.h(D6) && p.width() > v.w(D8))
                    return 0;
            }
        const Reg t = v.dtb();
        if (!v.noLoops() || v.deepTop() != 1 || v.deepBottom() || v.shallowTop() || v.shallowBottom() > 1 ||
            t.last() < v.h(D2) - 1 || t.last() >= v.h(D2PD4) || t.first() >= v.h(D12) || v.leftBays() > 1 ||
            v.rightBays() > 3 || v.rsteps().n() > 3 || s->wing_row || s->wing_row2 || s->has_waist)
            return 0;
        const int ls = v.ls(), rs = v.rs();
        const int L1 = c.L1, L2 = c.L2, L3 = c.L3, L4 = c.L4, L0 = c.L0;
        const int R1 = c.R1, R2 = c.R2, R3 = c.R3, R4 = c.R4;
        const bool tailLeft =
            (R4 < R3 && R2 > R4 && R1 > R3 && L4 > L3 && L2 < L4 && L3 > L1 && L0 < L1 && R4 < v.w(D2P1)) ||
            (rs == -2 && ls == 1 && R4 <= v.w(D3) + 2 && R3 <= v.w(D2P1) && R2 <= v.w(D2PD6) + 1) ||
            (t.widest() < v.w(D3) && rs == -2 && ls == 2 && std::abs(t.midSpan() - t.widest()) > v.w(D12));
        const Reg b = v.sbb();
        const bool footBay = v.shallowBottom() == 1 && b.first() > t.last() && b.last() < v.h(MD8) &&
                             b.lastStart() >= v.w(D3P1) && b.lastEnd() <= t.midEnd();
        if (tailLeft) {
            if (!(t.last() <= v.h(D2PD12) && R2 >= v.w(D2PD4) && R4 <= v.w(F7D24) && s->bottom_right_col <= v.w(D3)))
                return 0;
        } else if (v.shallowBottom() == 1 && !footBay) {
            return 0;
        }
        const Jumps lj = v.lsteps(), rj = v.rsteps();
        for (int k = 1; k <= lj.n(); ++k)
            if (lj.size(k) > v.w(D2PD12))
                return 0;
        if (v.leftBays() == 1 && !(v.lb().dir() == 6 && v.lb().last() < v.h(D4) && v.lb().widest() < v.w(D4)))
            return 0;
        bool q = false;
        for (int k = 1; k <= rj.n(); ++k)
            q = q || (rj.size(k) >= W / 2 && std::abs(rj.row(k)) > t.last() && std::abs(rj.row(k)) < v.h(MD12));
        const int from = c.thinRow(t.last(), v.w(D3P1));
        const int f = c.bandEnd(from, t.last(), t.lastStart());
        const bool c81 = q || footBay || c.foot(from);
        const bool cupWidth = std::abs(t.midSpan() - t.widest()) <= v.w(D4);
        const bool c85 = std::abs(L1 - L2) <= v.w(D12) && std::abs(L1 - L3) <= v.w(D12) && cupWidth;
        const bool c258 = (L3 < L1 || R1 > R3) && cupWidth;
        const Cup::Band m = c.band(from, f);
        if (m.average < wide || m.right < wide || m.left >= v.w(D4) || t.midEnd() <= v.w(D3) || (!c85 && !c258) ||
            H - 1 - from < minTail)
            return 0;
        return (W - 1) - s->bottom_right_col >= v.w(D3) || c81 ? mu() : 0;
    }
    // Key 1600: the cup is not found as a bay. The top opening is the
    // shallow top bay when there is one, else the gap between the strokes
    // in the row above the descender.
    if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowTop() > 1 || v.leftBays() || v.rightBays() ||
        v.lsteps().n() || v.rsteps().n() > 1 || s->wing_row || s->wing_row2 || s->has_waist)
        return 0;
    int p = -1;
    for (int r = v.h(D2PD6) + 1; r < v.h(MD8) && p < 0; ++r)
        if (v.runs(r) == 2 && c.M(r) > v.w(D3P1))
            p = r;
    if (p < 0)
        return 0;
    int k3 = 0;
    for (int r = 0; r < p; ++r)
        k3 += v.runs(r) == 3 && c.G(r) <= 2;
    if (k3 < v.h(D2PD8))
        return 0;
    const bool top = v.shallowTop() == 1;
    const int P = top ? v.stb().last() : p - 1;
    const int openStart = top ? v.stb().lastStart() : v.runStart(P, 1);
    const int openEnd = top ? v.stb().midEnd() : v.runStart(P, 1) + v.runLen(P, 1) - 1;
    const Jumps rj = v.rsteps();
    const bool q = rj.n() == 1 && rj.size(1) >= W / 2 && std::abs(rj.row(1)) > P && std::abs(rj.row(1)) < v.h(MD12);
    const int from = c.thinRow(q ? std::abs(rj.row(1)) + 1 : p, W / 2);
    const int f = c.bandEnd(from, P, openStart);
    const Reg b = v.sbb();
    const bool c46 = q ||
                     (v.shallowBottom() == 1 && b.first() > P && b.last() < v.h(MD8) && b.lastStart() >= v.w(D3P1) &&
                      b.lastEnd() <= openEnd) ||
                     c.foot(from);
    const Cup::Band m = c.band(from, f);
    if (c.L1 <= c.L3 || c.R1 <= c.R3 || m.average < wide || m.right < wide || m.left >= v.w(D4) ||
        H - 1 - from < minTail)
        return 0;
    return (W - 1) - s->bottom_right_col >= v.w(D3) || c46 ? mu() : 0;
}

int FRE_greek_small_eta(FRE_CHAR_STATE* s)
{
    const Cup c(s);
    const View& v = c.v;
    const int key = v.key(), W = c.W;
    if (!keyIn(key, {6102, 1102, 7101, 6100, 6300, 7100, 7300}))
        return 0;
    if (W - v.sideSum(1, v.h(F5D24)) < v.w(D2PD12))
        return 0;
    const Jumps lj = v.lsteps();
    const bool c14 = (lj.n() == 1 && lj.row(1) < 0 && within(-lj.row(1), v.h(D2), v.h(MD8))) ||
                     (s->bottom_left_col >= v.w(D3PD12) && s->bottom_right_col >= W / 2);
    const bool c18 = v.shallowTop() == 1 && v.stb().last() < v.h(D3PD12);
    if (v.runs(v.h(D2)) > 3 || v.runs(v.h(MD12)) > 2)
        return 0;
    if (!v.oneBody() || !v.noLoops() || v.shallowBottom() || v.shallowTop() > 1 || s->wing_row || s->wing_row2)
        return 0;
    const Profile lp = v.lp();
    const bool notch = lp.n() == 1 && lp.row(1) < 0 && within(-lp.row(1), v.h(D2), v.h(MD8));
    auto eta = [&]() {
        if (!c14 || s->has_cap)
            return 0;
        return c18 ? accept(s, kEta, kCertain) : accept(s, kEta, kLikely, {kCapPi});
    };
    auto low = [&](const Reg& b) { return within(b.last(), v.h(D2), v.h(MD8)); };
    const int sides = lp.n() + v.leftBays();
    if (key == 6102) {
        if (v.deepTop() || v.deepBottom() != 1 || sides != 1)
            return 0;
        return notch || (v.leftBays() == 1 && v.lb().dir() == 6 && low(v.lb())) ? eta() : 0;
    }
    if (key == 1102) {
        if (v.deepTop() || v.deepBottom() != 1 || sides != 0)
            return 0;
        const int ls = v.ls(), rs = v.rs();
        return ls == 5 || (keyIn(ls, {1, 2, 3}) && keyIn(rs, {-5, -3, -2, -1})) ? eta() : 0;
    }
    if (key == 7101) {
        const Reg t = v.dtb();
        if (v.deepTop() != 1 || v.deepBottom() || sides < 1 || t.last() > v.h(D2) || v.runs(t.last() + 1) < 3)
            return 0;
        if (notch)
            return eta();
        int x = -1;
        if (v.leftBays() == 1 && v.lb().dir() == 6)
            x = v.lb().last();
        else if (v.leftBays() == 2 && v.lb(0).dir() == 6 && v.lb(1).dir() == 6 && v.lb(0).last() <= v.h(D2))
            x = v.lb(1).last();
        return x >= 0 && within(x, v.h(D2), v.h(MD8)) ? eta() : 0;
    }
    if (!v.noDeep() || sides < 1)
        return 0;
    if (notch)
        return eta();
    // A bay the arch leaves on the left is wide enough at its last row when
    // that row's opening spans more than W/4.
    auto wide = [&](const Reg& b) { return b.lastEnd() - b.lastStart() > v.w(D4); };
    const Reg a = v.lb(0), b = v.lb(1);
    if (v.leftBays() == 1)
        return a.dir() == 6 && wide(a) && low(a) ? eta() : 0;
    if (v.leftBays() == 2) {
        if (a.dir() == 6 && a.last() <= v.h(D2) && b.dir() == 6 && wide(b) && low(b))
            return eta();
        return b.dir() == 6 && b.last() <= v.h(D2) && a.dir() == 6 && wide(a) && low(a) ? eta() : 0;
    }
    return 0;
}

} // extern "C"
