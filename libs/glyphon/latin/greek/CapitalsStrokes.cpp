// Greek capitals drawn with strokes: mu, nu, tau, upsilon, gamma, delta,
// lamda and xi.
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// The values passed to accept. kTau, kNu and kCapIotaCode serve here only as alternative readings,
// not as the accepted code.
enum : uint16_t {
    kCapGamma = 0x0393,
    kCapDelta = 0x0394,
    kCapLamda = 0x039B,
    kCapXi = 0x039E,
    kCapTau = 0x03A4,
    kTau = 0x03C4,
    kCapIotaCode = 0x0399,
    kCapMu = 0x039C,
    kCapNu = 0x039D,
    kCapUpsilon = 0x03A5,
    kNu = 0x03BD
};

// Both helpers take a difference already worked out, not two values, and include their end points:
// near1(-1) holds, near1(2) does not.
bool near1(int d) { return d >= -1 && d <= 1; }
bool near2(int d) { return d >= -2 && d <= 2; }

// The shared readings for the recognisers below, taken once at construction. Initialisation
// follows declaration order, so v has to stay ahead of H, W and the samples that are computed from
// it.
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

// The keys differ in where side bays are handled: none for 1100, on the right for 1600, on the
// left for 6100 and on either side for 6600. Loops and deep hollows rule out all four.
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
        // An arm can show as a single early step, as a wide enough foot, or, in images at most 15
        // wide, as a foot of 3, which the plain tl > 3 test would refuse. The row must be
        // negative, so its negation is the row compared with the limit.
        const bool leftArm = (lj.n() == 1 && lj.row(1) < 0 && -lj.row(1) <= v.h(D3)) || (tl > 3 && tl > v.w(D3)) ||
                             (W <= 15 && tl >= 3);
        const bool rightArm = (rj.n() == 1 && rj.row(1) < 0 && -rj.row(1) <= v.h(D3)) ||
                              (tr > 3 && tr >= v.w(D3)) || (W <= 15 && tr >= 3);
        if (s->top_hbar && !s->middle_hbar && s->top_hbar_width > v.w(D2PD3) && leftArm && rightArm &&
            bl <= v.w(D6) && br <= v.w(D6)) {
            const int ldb = s->diff_sum_bottom_left, rdb = s->diff_sum_bottom_right;
            // Bottom feet that match the top arms to within 3 also fit a capital iota with serifs,
            // hence that alternative. The second form reads the bottom from the corner sums: tl =
            // 6 with ldb = -5 and tr = 5 with rdb = 4 qualifies.
            if (tl > 0 && tr > 0 && tl >= tr &&
                ((std::abs(tl - bl) <= 3 && std::abs(tr - br) <= 3) ||
                 (ldb < 0 && rdb >= 1 && std::abs(tl - std::abs(ldb)) <= 3 && std::abs(tr - rdb) <= 3)))
                return accept(s, kCapTau, kLessLikely, {kCapIotaCode});
            return tau16();
        }
        // The comparison of "the top bar reaches W/2+W/3 less the right
        // overhang" (0 or 1) with W/6 is no width test; it is left out.
        const bool stem = v.oneRunRows(v.h(D4), H - 1) > v.h(D2PD6);
        // Reached when the arm tests fail, so the long single-run stem has to carry the proof. If
        // there is a bottom bar as well, its width must differ clearly from that of the top bar.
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
        // Second chance when the feet fail the test above: the arms are read from one early step
        // on each side, of nearly equal size, and a right bay of direction 4.
        return !v.shallowTop() && v.rightBays() == 1 && v.rb().dir() == 4 && lj.n() == 1 && rj.n() == 1 &&
                       std::abs(lj.row(1)) < v.h(D3) && std::abs(rj.row(1)) < v.h(D3) && lj.size(1) >= v.w(D4) &&
                       rj.size(1) >= v.w(D4) && std::abs(lj.size(1) - rj.size(1)) <= v.w(D8)
                   ? tau16()
                   : 0;
    }
    // Shared by the two remaining keys: the top bar must be clearly wider than the one at the
    // foot.
    const bool bar = s->top_hbar && s->top_hbar_width > v.w(D2PD3) &&
                     s->top_hbar_width - s->bottom_hbar_width > v.w(F5D24) && !s->wing_row2;
    if (key == 6100) {
        if (!v.oneBody() || !bar || rp.n())
            return 0;
        // With a left bay under the bar the shape is also close to a 7, which is why '7' is passed
        // as an alternative. The right side must still show some overhang, through a top foot or a
        // single early step.
        if (v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().last() < H / 2) {
            if (tr < 1 && !(rj.n() == 1 && std::abs(rj.row(1)) < v.h(D4)))
                return 0;
            // Steps on the right may lie near the bar or near the foot, but one in the band
            // between these limits rejects the shape.
            for (int k = 1; k <= rj.n(); ++k) {
                const int r = std::abs(rj.row(k));
                if (!(r <= v.h(D3PD12) || r >= v.h(D2PD4)))
                    return 0;
            }
            return accept(s, kCapTau, kLessLikely, {kTau, '7'});
        }
        if (lp.n() != 1 || (tr < 1 && !(rj.n() == 1 && std::abs(rj.row(1)) < v.h(D4))))
            return 0;
        // The left step comes from the profile and the right one from the jump list. Both arms
        // hang from the same bar, so their rows must nearly agree: with a limit of 5, rows 4 and 6
        // pass.
        const int rl = std::abs(lp.row(1));
        if (rl >= v.h(D4) || std::abs(rl - std::abs(rj.row(1))) >= v.h(D6))
            return 0;
        // Refuses a left side that jumps in below the bar and then slides back out all the way
        // down while the right side stays nearly straight. With limits of 16 and 6, left samples
        // of 0, 18, 14, 9 and 5 match this pattern.
        if (x.L1 - x.L0 >= v.w(D2PD6) && x.L4 - x.L0 < v.w(D4) && x.L1 > x.L2 && x.L2 > x.L3 && x.L4 < x.L3 &&
            x.R0 - x.R1 < v.w(D6))
            return 0;
        // A left arm longer by more than 2, above a right side that moves inward, adds '7' to the
        // alternatives.
        if (tl - tr > 2 && x.R3 < x.R1)
            return accept(s, kCapTau, kLessLikely, {kTau, kCapIotaCode, '7'});
        return accept(s, kCapTau, kLessLikely, {kTau, kCapIotaCode});
    }
    // 6600
    if ((v.shallowTop() && v.stb().height() > v.h(D6)) || !bar)
        return 0;
    const int lb = v.leftBays(), rb = v.rightBays();
    // One case for each combination of side bays, and any other count leaves ok false. Where just
    // one side has a bay, the profile step of the other side stands in for it, and its row must
    // lie close to the end of that bay.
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

// Needs a plain left side and one arm at the top right. Key 1100 finds the arm from a step or from
// the top bar and feet, key 1600 from the right profile or a right bay.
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
    // A step on the left is tolerated while it is smaller than the D4 limit, but the left profile
    // itself must have none.
    if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowBottom() || (lj.n() > 0 && lj.size(1) >= v.w(D4)) ||
        v.lp().n())
        return 0;
    const Profile rp = v.rp();
    // The number of steps in the right profile picks the proof. A single step must itself lie
    // high; with none, a right bay of direction 4 must end high; two or more reject the shape.
    if (rp.n() == 1)
        return shapes && rp.row(1) < 0 && -rp.row(1) < v.h(D3PD12) ? gamma() : 0;
    if (rp.n() == 0)
        return v.rightBays() == 1 && v.rb().dir() == 4 && v.rb().last() < v.h(D3PD12) && shapes ? gamma() : 0;
    return 0;
}

// One loop standing on a wide bottom bar. The top decides the confidence: no top bar gives
// kCertain, a bar up to W / 2 gives kLikely with '0' as an alternative, and a longer one rejects.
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
    // Q asks for spread legs, either joined by a wide bottom bar or seen from bottom columns that
    // lie far apart.
    const bool Q = (s->bottom_hbar && s->bottom_hbar_width >= v.w(D2PD6)) ||
                   (s->bottom_left_col <= v.w(D4) && s->bottom_right_col >= v.w(D2PD6));
    int16_t wl = 0, rL = -1, wr = 0, rR = -1, nl = 0, nL = -1, nr = 0, nR = -1;
    FRE_max_min_w(s, &wl, &rL, &wr, &rR, &nl, &nL, &nr, &nR, 0, H - 1);
    if (!v.oneBody() || !v.noLoops() || !within(v.ls(), 1, 2))
        return 0;
    if (key == 1102) {
        const Reg d = v.dbb();
        // V wants rL near the top and nL near the foot, so the two left rows found above must sit
        // at opposite ends of the shape.
        const bool V = rL <= v.h(D4) && nL >= v.h(D2PD4);
        if (v.deepTop() || v.deepBottom() != 1 || !v.noShallow() || !within(v.rs(), -3, -1) ||
            d.last() < v.h(D2PD3) || !Q || !V)
            return 0;
        const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right;
        if (!s->top_hbar && ldt < v.w(D8) && rdt < v.w(D8) && !s->prone_8 && !s->prone_2)
            return accept(s, kCapLamda, kCertain);
        // A flat top is tolerated while its bar lies between the D12 limit and W / 2. With no left
        // foot or step and a small ldt it is still kCertain. A left step with a small foot and a
        // small ldt rejects, and the rest become kLikely with kLamda as an alternative.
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
    // Either the left rows lie at opposite ends, as for key 1102, or the hollow starts no higher
    // than rL and the rows found for the two sides are close together.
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
    // The least ink a stroke may hold, which keeps out specks and thin remains. With W = 24 and a
    // D8 height of 4 it is 12 * 4 = 48.
    const int ink = (x.W / 2) * v.h(D8);
    return p0.width() > v.w(D2PD4) && p2.width() > v.w(D2PD4) && p0.height() <= v.h(D3) && p2.height() <= v.h(D3) &&
                   p1.width() >= x.W / 2 && p1.height() <= v.h(D3PD12) && p0.area() >= ink && p1.area() >= ink &&
                   p2.area() >= ink
               ? accept(s, kCapXi, kCertain)
               : 0;
}

// The fork is seen either as a right bay (6600) or as one deep opening at the top. After the
// shared exclusions come exits in a fixed order, and the first that fits sets the confidence and
// the alternatives, so reordering them changes results.
int FRE_greek_Y(FRE_CHAR_STATE* s)
{
    const Strokes x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    const bool bayed = key == 6600;
    if (!bayed && !keyIn(key, {1101, 1201, 1301, 1501, 2101, 2601, 3101, 4101, 6101, 7101}))
        return 0;
    if (fre::verify::bigHook(s) || (v.rightBays() == 1 && v.rb().dir() == 4) || v.runs(v.h(D2PD12)) > 3 ||
        v.runs(v.h(D4)) > 3)
        return 0;
    const int blc = s->bottom_left_col, brc = s->bottom_right_col, tlc = s->top_left_col;
    // Refuses a foot that has moved to one side of the middle, to the right in the first case and
    // to the left in the second.
    if ((s->diff_sum_bottom_left <= -v.w(D6) && blc >= W / 2) || (s->diff_sum_bottom_right >= v.w(D6) && brc <= W / 2))
        return 0;
    const Reg t = v.dtb();
    // The tolerance for bend further down. The D8 limit applies only to images wider than 19 whose
    // fork is not deep.
    const int k = W > 19 && t.last() <= v.h(D2PD12) ? v.w(D8) : v.w(F5D24);
    int16_t p = -1;
    const int n = fre::verify::oneRunRows(s, t.last(), H - 1, &p);
    const int L0 = x.L0, L1 = x.L1, L2 = x.L2, L3 = x.L3, L4 = x.L4, R0 = x.R0, R2 = x.R2, R3 = x.R3, R4 = x.R4;
    const int fl = s->foot_left, fr = s->foot_right, f2 = s->inner_foot[1];
    auto upsilon = [&](uint16_t flag) { return accept(s, kCapUpsilon, flag); };
    if (bayed) {
        const Reg r = v.rb();
        // The bay between the arms must close downwards from both sides: its start moves right and
        // its end moves left from the first row to the last.
        return v.oneBody() && v.noLoops() && v.noDeep() && !v.leftBays() && v.rightBays() == 1 && r.dir() == 2 &&
                       r.first() < v.h(D4) && r.last() < H / 2 && r.firstStart() < r.lastStart() &&
                       r.firstEnd() > r.lastEnd() && v.lp().n() == 1 && v.lp().row(1) > v.h(D2PD4) && L2 - L0 >= 5 &&
                       L2 - L4 >= 5 && v.R(r.first()) - R2 >= 2 && R2 - R4 >= 3 && !s->top_foot_right && !fr
                   ? upsilon(kVeryLikely)
                   : 0;
    }
    if (!v.oneBody() || !v.noLoops() || v.deepTop() != 1 || v.deepBottom() || v.leftBays() > 2 || v.rightBays())
        return 0;
    if (v.leftBays() > 0 && v.lb().last() >= v.h(D3PD12) && v.lb().first() <= v.h(D2PD6))
        return 0;
    // One shallow hollow at the foot is forgiven if it is at most one row high, lies left of the
    // opening and is narrower than it.
    if (v.shallowBottom() > 1 ||
        (v.shallowBottom() == 1 &&
         !(v.sbb().height() <= 1 && v.sbb().centre() < t.centre() && v.sbb().widest() < t.widest())))
        return 0;
    // A fork that reaches below the D2PD12 row is allowed down to D2PD6, but only in a shape
    // taller than it is wide.
    if (t.last() > v.h(D2PD12) && !(t.last() <= v.h(D2PD6) && H > W))
        return 0;
    if (t.last() < v.h(D3) && !(t.last() >= v.h(F5D24) && v.R(v.h(D3)) - v.L(v.h(D3)) >= v.w(D3PD12)))
        return 0;
    if (t.lastSpan() > v.w(F5D24) || (v.rs() != -2 && v.rs() != -1))
        return 0;
    // Refuses a shape whose sides both run inward from top to bottom and end in a narrow foot, the
    // way a V narrows to its point.
    if (brc - blc <= v.w(D12) && v.runStart(H - 1, 1) - v.L(H - 1) <= v.w(D12) && L4 - L0 >= v.w(D3PD12) &&
        R0 - R4 >= v.w(F7D24))
        return 0;
    // How far each side of the opening closes in from its open edge to its last row. An opening
    // from 4 to 20 that ends as 10 to 13 gives outRight = 7, outLeft = 6 and d = 1, nearly
    // symmetrical arms.
    const int outRight = t.r->open_end - t.lastEnd(), outLeft = t.lastStart() - t.r->open_start;
    const int d = outRight - outLeft;
    if (fr == 0) {
        if (!(L2 - L4 < v.w(D6) && (L3 - blc <= v.w(F5D24) || L3 - tlc <= v.w(D8))) &&
            (f2 > 0 || std::abs(d) < v.w(F5D24) || (f2 == 0 && R2 - L4 >= W / 2)))
            return upsilon(kVeryLikely);
        if (L2 - L0 > v.w(D6) && L2 - L4 > v.w(D6) && std::abs(L0 - L4) <= 2)
            return upsilon(kCertain);
    }
    if (!v.leftBays() && !v.rightBays() && (f2 > 0 || std::abs(d) < v.w(F5D24)) && fl > 0 && fr > 0 &&
        std::abs(fr - fl) < v.w(F5D24))
        return upsilon(t.last() >= v.h(D3) ? kCertain : kLikely);
    if (n <= v.h(D3) && p - v.L(H - 1) < v.h(F5D24))
        return 0;
    const int H2 = H / 2;
    // Compares the left side's travel in the upper half with that in the lower half. Readings of
    // 2, 8 and 14 give 0, a straight slant; 2, 9 and 9 give 7, an arm that turns into an upright
    // stem.
    const int bend = std::abs(std::abs(v.L(H2) - v.L(1)) - std::abs(v.L(H - 1) - v.L(H2)));
    // A deep fork leaves little stem, so it passes only when the left side bends by more than k,
    // and even then small nu stays an alternative.
    if (t.last() > v.h(D2PD12)) {
        if (fr != 0 || !(L0 < L2 && L4 < L2 && R4 <= R3))
            return 0;
        return bend > k ? accept(s, kCapUpsilon, kLikely, {kNu}) : 0;
    }
    if (f2 < 0)
        return 0;
    if (f2 == 0 && outRight >= outLeft && v.leftBays() != 1 && std::abs(outRight - std::abs(outLeft)) > v.w(D3))
        return 0;
    if (L0 < L2 && L2 <= L4 && R0 > R2 && R2 >= R4 && std::abs(outRight - std::abs(outLeft)) < v.w(F5D24)) {
        const int w = t.midStart() - v.L(t.mid());
        // Weighs the rows left below the fork against twice w, the distance from the left edge to
        // the opening at its middle row. With H = 30, t.last() = 17 and w = 5, e = 13 - 10 - 2 =
        // 1, close enough to keep kNu as an alternative when nuToo holds.
        const int e = (H - t.last()) - 2 * w - 2;
        const bool nuToo = L4 > L2 && R4 < R2;
        if (t.height() > H / 2) {
            if (nuToo && (std::abs(e) <= 2 || H - t.last() < 2 * w))
                return accept(s, kCapUpsilon, kLessLikely, {kNu});
            return upsilon(kVeryLikely);
        }
        // A straight left side with few rows below the fork is not rejected here; it goes on to
        // the bay tests at the end.
        if (!(bend <= k && H - t.last() < 2 * w + 2)) {
            if (nuToo && (std::abs(e) <= 3 || H - t.last() < 2 * w + 2))
                return accept(s, kCapUpsilon, kLikely, {kNu});
            return upsilon(kLikely);
        }
    }
    const Reg l = v.lb();
    if (!((v.leftBays() == 0 && L1 < L2) || (l.dir() == 6 && L2 > v.L(l.last() + 1))) &&
        !(v.leftBays() == 1 && l.dir() == 8))
        return 0;
    return L3 > L4 ? upsilon(t.last() < v.h(D3) ? kLikely : kVeryLikely) : 0;
}

// Each key group has its own layout: two separate parts, two loops, two bottom bays, one bottom
// bay, or one loop beside a bay. A group returns its own verdict, so a shape refused in one is not
// tried in another.
int FRE_greek_capital_M(FRE_CHAR_STATE* s)
{
    const Strokes x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    auto mu = [&](uint16_t flag) { return accept(s, kCapMu, flag); };
    const int L1 = x.L1, L2 = x.L2, L3 = x.L3, R1 = x.R1, R2 = x.R2, R3 = x.R3;
    // the tests of an opening at the top shared by two paths
    auto topOpening = [&](const Reg& t) {
        // a and b grow when the middle row is pinched in from the left and from the right, and the
        // opening fails only when both are large. Starts of 2, 5 and 8 down a straight slant give
        // a = -3 + 3 = 0; starts of 3, 9 and 4 give 5 + 6 = 11.
        const int a = (t.midStart() - t.lastStart()) + (t.midStart() - t.firstStart());
        const int b = (t.lastEnd() - t.midEnd()) + (t.firstEnd() - t.midEnd());
        if (a > v.h(D3) && b > v.h(D3))
            return false;
        // A deep opening must keep narrowing towards its end: its narrowest row may not lie above
        // the middle, and at least one side must move in by 2 or more over the lower half. Shapes
        // of 10 rows or fewer are too coarse for this and are let through.
        if (t.last() > v.h(D2PD4) && H > 10 &&
            (t.narrowRow() < t.mid() || (t.lastStart() - t.midStart() <= 1 && t.midEnd() - t.lastEnd() <= 1)))
            return false;
        return true;
    };
    if (key == -1) {
        const Part p0 = v.part(0), p1 = v.part(1);
        return v.parts() == 2 && !v.bands() && v.noHollows() && !v.leftBays() && !v.rightBays() && v.rs() == -2 &&
                       v.ls() == 2 && std::abs(p0.top() - p1.top()) <= 1 && std::abs(p0.bottom() - p1.bottom()) <= 1 &&
                       v.runs(p0.p->right_row) == 4 && v.runs(H / 2) == 4 && v.runs(0) == 3 && v.runs(H - 1) == 3
                   ? mu(kCertain)
                   : 0;
    }
    if (key == 1117 || key == 1118) {
        const Reg t = v.dtb(), o1 = v.loop(0), o2 = v.loop(1);
        if (v.parts() != 2 || v.bands() || v.loops() != 2 || v.leftBays() || v.rightBays() || v.deepTop() != 1 ||
            t.openStart() <= v.w(D4) || t.r->open_end >= v.w(D2PD4) || t.lastSpan() > v.w(D6) || v.shallowTop())
            return 0;
        const int fl = s->foot_left, fr = s->foot_right;
        // What lies under the loops picks the branch, and each branch returns, so a failure in one
        // is final. Two deep bays come first, then one single bay, then shallow hollows, and the
        // last return takes whatever is left.
        if (v.deepBottom() == 2) {
            const Reg d1 = v.dbb(0), d2 = v.dbb(1);
            return o1.first() > v.h(D3PD12) && o2.first() > v.h(D3PD12) && d1.openStart() > v.w(D4) &&
                           d2.openStart() > v.w(D4) && d1.r->open_end < v.w(D2PD4) && d2.r->open_end < v.w(D2PD4) &&
                           d1.first() > v.h(D2P7D24) && d2.first() > v.h(D2P7D24) && near2(d1.first() - d2.first())
                       ? mu(kCertain)
                       : 0;
        }
        const Reg d = v.dbb();
        if (v.deepBottom() == 1 && d.r->single_bay && !v.shallowBottom())
            return o1.first() > v.h(D3PD12) && o2.first() > v.h(D3PD12) && d.first() > v.h(D2P7D24) &&
                           d.firstStart() > v.w(D4) && d.firstEnd() < v.w(D2PD4) && fl > 0 && fr > 0
                       ? mu(kCertain)
                       : 0;
        if (v.shallowBottom() > 0) {
            const Reg b = v.sbb();
            return o1.first() > v.h(D3) && o2.first() > v.h(D3) && b.openStart() > v.w(D4) &&
                           b.r->open_end < v.w(D2PD4) && fl > 0 && fr > 0
                       ? mu(kCertain)
                       : 0;
        }
        return o1.first() >= H / 2 && o2.first() >= H / 2 && fr >= 1 && t.midStart() > t.openStart() &&
                       t.midEnd() < t.r->open_end && d.firstStart() > v.w(D3) && d.firstEnd() < v.w(D2PD6) &&
                       d.firstSpan() <= v.w(D6)
                   ? mu(kCertain)
                   : 0;
    }
    if (key == 1107 || key == 6107) {
        const Reg t = v.dtb(), d1 = v.dbb(0), d2 = v.dbb(1);
        if (!v.oneBody() || !v.noLoops() || v.rightBays() || v.deepTop() != 1 || t.r->single_bay ||
            v.deepBottom() != 2 || v.shallowTop())
            return 0;
        // The opening has to taper like a V: its start may not move left on the way down, and its
        // end has to move left.
        if (!(t.lastStart() >= t.firstStart() && t.firstEnd() > t.lastEnd() && t.firstStart() <= t.midStart() &&
              t.firstEnd() >= t.midEnd()))
            return 0;
        if (v.leftBays() != 0 && !(v.leftBays() == 1 && v.lb().dir() == 8 && v.lb().first() > v.h(D2PD12) &&
                                   v.lb().widest() < d1.widest() && v.lb().centre() < v.w(D4) &&
                                   v.lb().height() < v.h(D3)))
            return 0;
        const int c = t.centre(), lo = std::min(d1.lastStart(), d2.lastStart()),
                  hi = std::max(d1.lastEnd(), d2.lastEnd()), lo2 = std::min(d1.lastEnd(), d2.lastEnd());
        // The steps of a small decision chain. B tests whether c is centred between the bottom
        // bays, C asks the right side for a lean of at least 2, D applies another centring test,
        // and E means that centring is settled. With lo = 6, hi = 30 and c = 17 the distances are
        // 11 and 13, so B leads to E.
        enum class Next { B, C, D, E } next;
        const bool even = near1(L3 - L1) && near1(R3 - R1);
        if (even || (L1 - L3 >= 2 && R3 - R1 > 1 && std::abs((L1 - L3) - (R3 - R1)) <= 2))
            next = Next::B;
        else
            next = L1 - L3 < 2 ? Next::C : Next::D;
        if (next == Next::B)
            next = lo < c && c < hi && std::abs((c - lo) - (hi - c)) <= 10 ? Next::E : (L1 - L3 < 2 ? Next::C : Next::D);
        if (next == Next::C) {
            if (R1 - R3 < 2)
                return 0;
            next = Next::D;
        }
        if (next == Next::D && (c <= lo || c > hi + 1 || std::abs((c - lo2) - (hi - c)) > 11))
            return 0;
        if (c > std::max(d1.centre(), d2.centre()) + 2 || !topOpening(t))
            return 0;
        const int lc = std::min(d1.centre(), d2.centre()), rc = std::max(d1.centre(), d2.centre());
        const int w12 = v.w(D12);
        // Nearly upright sides with a balanced opening are accepted here as kVeryLikely. Other
        // shapes must pass the stricter taper and width tests below to be accepted.
        if (std::abs((t.lastStart() - t.firstStart()) - (t.firstEnd() - t.lastEnd())) < v.w(D4) && t.last() > v.h(D4) &&
            d1.first() <= v.h(D2P5D24) && d2.first() <= v.h(D2P5D24) &&
            std::abs(d1.height() - d2.height()) < v.h(D3) && lc < c && c < rc && lc < W / 2 && rc > W / 2 &&
            std::abs(L1 - L2) <= w12 && std::abs(L1 - L3) <= w12 && std::abs(R1 - R2) <= w12 &&
            std::abs(R3 - R2) <= w12)
            return mu(kVeryLikely);
        const int r = v.h(D2PD4);
        if (t.last() > r && v.runs(r) == 5 && v.runLen(r, 2) > v.runLen(r, 1) && v.runLen(r, 2) > v.runLen(r, 3))
            return 0;
        return t.last() > v.h(D3P1) && d1.first() < v.h(D2PD8) && d2.first() < v.h(D2PD8) &&
                       t.firstSpan() > t.lastSpan() && d1.firstSpan() < d1.lastSpan() &&
                       d2.firstSpan() < d2.lastSpan() && t.lastSpan() <= v.w(D8) && d1.firstSpan() <= v.w(D8) &&
                       d2.firstSpan() <= v.w(D8)
                   ? mu(kCertain)
                   : 0;
    }
    if (keyIn(key, {1105, 1106, 6105})) {
        const Reg t = v.dtb(), d = v.dbb();
        if (!v.oneBody() || !v.noLoops() || v.rightBays() || v.deepTop() != 1 || v.deepBottom() != 1 ||
            !d.r->single_bay || v.shallowTop())
            return 0;
        if (v.leftBays() != 0 && !(v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().last() < v.h(D2PD12) &&
                                   v.lb().midStart() < t.midStart()))
            return 0;
        if (t.last() < v.h(D6) || d.first() >= v.h(D2PD8) || t.openStart() >= v.w(D2PD6) || t.r->open_end <= W / 2 ||
            d.openStart() >= W / 2 || d.r->open_end <= v.w(D3) || t.lastSpan() > v.w(D6) || d.firstSpan() > v.w(D6))
            return 0;
        const int c = t.centre();
        const bool even = near1(L3 - L1) && near1(R3 - R1);
        // Upright sides are judged at the last row of the bottom bay, and a miss there is final.
        // Slanted sides are judged at its middle row: c = 15 in a bay from 10 to 22 gives 5 - 7 =
        // -2, so an offset of 2 is compared with the limit.
        if (!(even && d.lastStart() < c && c < d.lastEnd() &&
              std::abs((c - d.lastStart()) - (d.lastEnd() - c)) <= v.w(D3))) {
            if (even)
                return 0;
            if (!(d.midStart() < c && c <= d.midEnd() && std::abs((c - d.midStart()) + (c - d.midEnd())) <= v.w(D3)))
                return 0;
        }
        if (!topOpening(t) || (d.midEnd() - c) + (d.midStart() - c) > 8)
            return 0;
        return mu(kVeryLikely);
    }
    if (key != 1115)
        return 0;
    // The loop must lie between the bottom bay on its left and the top opening on its right, as
    // when one foot of the middle strokes has closed up.
    const Reg o = v.loop(), t = v.dtb(), d = v.dbb();
    return v.oneBody() && v.loops() == 1 && !v.leftBays() && !v.rightBays() && v.deepTop() == 1 &&
                   v.deepBottom() == 1 && d.r->single_bay && v.noShallow() && o.first() > v.h(D3PD12) &&
                   o.midEnd() < t.lastStart() && o.midStart() > d.firstEnd() && t.last() >= v.h(D4) &&
                   d.first() < H / 2 && t.lastSpan() <= v.w(D8) && d.firstSpan() <= v.w(D8) &&
                   std::abs(o.height() - d.height()) < v.h(D3)
               ? mu(kCertain)
               : 0;
}

// Looks for a top opening that closes on the right and a bottom one that closes on the left, with
// the diagonal between them. Openings that overlap in rows go through a list of exclusions; the
// others need positive proof from an upper bar or from the inner line codes.
int FRE_greek_capital_N(FRE_CHAR_STATE* s)
{
    const Strokes x(s);
    const View& v = x.v;
    const int key = v.key(), H = x.H, W = x.W;
    if (key != -1 && !keyIn(key, {1105, 1106, 1306, 1506, 6105, 7105}))
        return 0;
    int16_t a8 = 0, a6 = 0, a2 = 0, a4 = 0;
    // Any hook, large or small, rejects the shape, so all four outputs must remain 0.
    FRE_check_small_hook(s, &a8, &a6, &a2, &a4);
    if (fre::verify::bigHook(s) || a8 || a6 || a2 || a4 || (v.rs() == -2 && v.ls() == 3))
        return 0;
    if ((v.shallowBottom() == 1 && v.sbb().height() > v.h(D6)) || (v.shallowTop() == 1 && v.stb().height() > v.h(D6)))
        return 0;
    // Stays 0 without an upper bar. That value does not reach a comparison, since A is read only
    // inside the branch that requires upper_hbar.
    const int A = s->upper_hbar ? fre::verify::band(s, s->upper_hbar_first, s->upper_hbar_last).average : 0;
    auto nu = [&]() { return accept(s, kCapNu, kCertain); };
    const Reg t = v.dtb();
    if (key == -1) {
        const Reg l = v.lb();
        // In a shape of two parts a kern region takes the place of the bottom opening. It must
        // follow closely after the left bay and line up with that bay's open edge to within one
        // column, so that the two read as one gap.
        const FRE_REGION& k = s->kern_regions[0];
        const int S1 = v.runStart(k.first_row, 1), S2 = v.runStart(k.last_row, 1);
        return v.parts() == 2 && !v.bands() && v.noLoops() && v.leftBays() == 1 && s->kern_count == 1 &&
                       !v.rightBays() && v.deepTop() == 1 && !t.r->single_bay && !v.deepBottom() && v.noShallow() &&
                       k.kind == 8 && l.dir() == 6 && k.first_row - l.last() <= v.h(D12) && k.last_row >= v.h(MD12) &&
                       std::abs(S1 - l.openStart()) <= 1 && v.rs() == -1 && v.ls() == 1 && l.firstStart() < v.w(D4) &&
                       l.firstSpan() <= v.w(D6) && t.lastSpan() <= v.w(D6) && t.last() > v.h(D2PD6) &&
                       t.firstStart() <= v.w(D3) && t.lastStart() >= v.w(D2PD6) && S2 <= v.w(D3) &&
                       S2 + v.g(k.last_row) >= v.w(D2PD6)
                   ? nu()
                   : 0;
    }
    // Limits the width in proportion to the height: with H = 20 a width of 31 passes and 33 is
    // refused.
    constexpr float kWide = 1.6f;
    const Reg d = v.dbb();
    if (!v.oneBody() || !v.noLoops() || W >= kWide * H || v.deepTop() != 1 || v.deepBottom() != 1 ||
        t.r->single_bay || d.r->single_bay || v.shallowTop() > 1 || v.shallowBottom() > 1)
        return 0;
    if (t.last() > v.h(D2PD4) && H > 10 && !(t.narrowRow() >= t.mid() && t.lastStart() - t.midStart() >= 2))
        return 0;
    const Jumps rj = v.rsteps();
    // A step on the right between the D3 row and the end of the top opening would break the right
    // stem, so it rejects.
    for (int i = 1; i <= rj.n(); ++i)
        if (std::abs(rj.row(i)) > v.h(D3) && std::abs(rj.row(i)) < t.last())
            return 0;
    // The top opening must end in the right half and the bottom one begin in the left half, which
    // forces the stroke between them to fall from left to right.
    if (t.last() < v.h(D4) || d.first() > v.h(D2PD4) || t.lastStart() <= W / 2 || t.lastEnd() > t.midEnd() + 1 ||
        d.firstEnd() >= W / 2 || t.lastSpan() > v.w(D6) || d.firstSpan() > v.w(D6))
        return 0;
    const Reg l0 = v.lb(0), l1 = v.lb(1);
    // Side bays are tolerated only on the left of the bottom opening and narrower than it:
    // direction 6 near the top, direction 8 near the foot, or one of each in that order.
    auto besideD = [&](const Reg& b) { return b.centre() < d.centre() && b.widest() < d.widest(); };
    if (v.leftBays() == 1) {
        if (!(((l0.dir() == 6 && l0.last() < v.h(D3)) || (l0.dir() == 8 && l0.first() > v.h(D2PD6))) && besideD(l0)))
            return 0;
    } else if (v.leftBays() == 2) {
        if (!(l0.dir() == 6 && l0.last() < v.h(D3) && besideD(l0) && l1.dir() == 8 && l1.first() > v.h(D2PD6) &&
              besideD(l1)))
            return 0;
    } else if (v.leftBays() > 2) {
        return 0;
    }
    const int tfl = s->top_foot_left, tfr = s->top_foot_right, fl = s->foot_left, fr = s->foot_right;
    const int f1 = s->inner_foot[0], f2 = s->inner_foot[1], f3 = s->inner_foot[2], f4 = s->inner_foot[3];
    const int L0 = x.L0, L1 = x.L1, L2 = x.L2, L3 = x.L3, L4 = x.L4, R0 = x.R0, R1 = x.R1, R2 = x.R2, R3 = x.R3,
              R4 = x.R4;
    const bool plain = v.rs() == -1 && v.ls() == 1;
    // In this block each test removes one kind of lookalike, and a shape that survives them all is
    // accepted without further proof.
    if (t.last() >= d.first() && t.centre() >= d.centre() && !v.leftBays() && !v.rightBays()) {
        // the two openings overlap in rows
        if (t.narrowRow() < t.mid() || t.firstSpan() <= t.r->narrow_end - t.r->narrow_start)
            return 0;
        if (t.openStart() >= W / 2 && near1(L2 - L1) && near1(L2 - L3) && near1(L1 - L3) && R1 > R2 && R2 > R3 &&
            d.r->open_end < t.lastStart() && !(f1 == 0 && f2 >= v.w(D8) && f3 >= v.w(D8) && f4 == 0))
            return 0;
        if (t.last() > v.h(D2PD4) && d.first() > v.h(D3PD12))
            return 0;
        if (s->inner_line_code == 1 && s->inner_line_run == -1 &&
            (d.firstEnd() > d.centre() || t.lastStart() < t.centre()))
            return 0;
        if (t.last() > v.h(MD12) && d.first() > v.h(D3) && d.openStart() < v.w(D3) && d.midEnd() > d.openStart())
            return 0;
        if (plain && d.r->open_end < v.w(D3PD12) && t.openStart() >= d.r->open_end)
            return 0;
        const Jumps lj = v.lsteps();
        if (f4 == 0 && fr == 0 && f3 >= v.w(D4) && f2 < v.w(D8) && rj.n() == 0 && lj.n() > 0 &&
            std::abs(lj.row(1)) < v.h(D3))
            return 0;
        if (t.openStart() <= v.w(D3) && t.r->open_end < W / 2 && d.r->open_end > t.r->open_end &&
            t.midStart() > t.r->open_end && fl == 0 && tfr == 0)
            return 0;
        const int gap = t.last() - d.first();
        if (gap > 1) {
            // Looks at three neighbouring rows in the middle of the overlap, so one noisy row does
            // not count as crowded. With t.last() = 20 and d.first() = 9 the gap is 11 and m = 14.
            // The bounds on m keep m - 1 and m + 1 inside the image.
            const int m = d.first() + gap / 2;
            if (m >= 1 && m <= H - 2) {
                const bool crowded = v.runs(m - 1) > 4 && v.runs(m) > 4 && v.runs(m + 1) > 4;
                if (crowded && t.last() >= v.h(D2PD4) && d.first() >= v.h(D3) && d.r->open_end <= v.w(D3))
                    return 0;
                if (crowded && tfl > 1 && tfr > 1 && fl > 1 && fr > 1 && f1 == 0 && f2 == 0 && f3 > 1 && f4 > 1)
                    return 0;
            }
        }
        if (near1(L1 - L2) && near1(L2 - L3) && R0 - R2 > 1 && R2 - R4 > 1 && R1 - R3 > 1)
            return 0;
        if (L1 - L3 > 1 && R1 - R3 > 3 && (R1 - R3) - (L1 - L3) > 1 && (R0 - L0) - (R4 - L4) > 4 &&
            d.midEnd() - d.firstEnd() < 2 && d.firstSpan() > 2)
            return 0;
        // Shapes under 25 rows, or with a shallower top opening, are accepted here; the rest must
        // pass one more check on the row just above the bottom opening.
        if (t.last() <= v.h(D2PD4) || H < 25)
            return nu();
        const int above = d.first() - 1;
        return v.runStart(above, v.runs(above) - 2) <= t.midStart() + 1 ? nu() : 0;
    }
    // the openings apart, or side bays
    if (s->upper_hbar && s->upper_hbar_first >= v.w(D6) && t.narrowRow() >= t.mid()) {
        if (v.ls() > 2 && (s->inner_line_code == 2 || s->inner_line_run == -3))
            for (int r = 0; r <= v.h(D3); ++r)
                if (v.runs(r) > 3)
                    return 0;
        if (!tfl && !tfr && !fl && !fr && s->has_waist && A < v.w(D2PD4))
            return 0;
        if (plain && !tfl && !fl && !tfr && fr >= v.w(D6) && s->top_left_col < 2 && s->bottom_left_col < 2 &&
            (W - 1) - s->top_right_col >= v.w(D6) && d.first() < H / 2 && v.runs(0) == 2 &&
            v.runStart(0, 1) < t.centre() && v.runs(1) == 2 && v.runStart(1, 1) < t.centre())
            return 0;
        // Any one of these signs is enough to accept. A shape is refused only if both openings
        // keep an even width near their ends, the sides are plain and all four feet measure at
        // least 2.
        if (std::abs(v.g(t.mid()) - v.g(t.last() - 1)) >= v.w(D8) ||
            std::abs(v.g(d.mid()) - v.g(d.first() + 1)) >= v.w(D8) || !plain || tfl < 2 || tfr < 2 || fl < 2 ||
            fr < 2)
            return nu();
        return 0;
    }
    // The remaining shapes need everything at once: the inner line codes, plain sides, almost no
    // feet, openings at least the D4 limit apart in rows, and both openings reaching nearly from
    // side to side.
    return s->inner_line_code == 1 && s->inner_line_run == -3 && plain && tfl <= 1 && tfr <= 1 && fl <= 1 &&
                   fr <= 1 && d.first() - t.last() >= v.h(D4) && t.openStart() <= v.w(D3) &&
                   d.openStart() <= v.w(D3) && t.r->open_end >= v.w(D2PD6) && d.r->open_end >= v.w(D2PD6)
               ? nu()
               : 0;
}

} // extern "C"
