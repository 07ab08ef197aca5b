// Greek small letters with tonos, dialytika or both: alpha, epsilon, eta,
// iota, omicron, upsilon and omega with tonos, iota and upsilon with
// dialytika, iota and upsilon with both. Three verifiers are named after the
// capital and write the small upsilon forms; the small I verifier writes
// iota with tonos.
#include "libs/glyphon/latin/greek/GreekKit.h"

#include <optional>

namespace {

using namespace fre::greek;

// A mark detection that decides when it finds a mark: accepted when the
// mask holds the wanted bit, rejected (0) otherwise; nothing found leaves
// the verifier to go on.
std::optional<int> decide(FRE_CHAR_STATE* s, uint16_t bit, uint16_t code, uint16_t flag,
                          std::initializer_list<uint16_t> candidates = {})
{
    const uint16_t m = marks(s);
    if (!m)
        return std::nullopt;
    // The optional holds a value even when that value is 0. A caller's `if (const auto d = ...)`
    // is therefore true for a rejection as well and returns it; only an empty result lets the
    // caller go on to its next shape.
    return m & bit ? accept(s, code, flag, candidates) : 0;
}

// A detection that must find the wanted mark.
int require(FRE_CHAR_STATE* s, uint16_t bit, uint16_t code, uint16_t flag)
{
    // An empty result becomes 0 here, so a verifier uses this as its last word and decide where
    // another shape may still follow.
    return decide(s, bit, code, flag).value_or(0);
}

// The black span of row r is E(r) - L(r); the width of its first black run.
int firstBlack(const View& v, int r) { return v.runs(r) >= 2 ? v.runStart(r, 1) - v.L(r) : 0; }

// Rows a..H-H/8-1 with two black runs and a gap between them wider than t.
int armRows(const View& v, int a, int t)
{
    int n = 0;
    // A negative start is raised to row 0. Callers compare the count with a share of the height,
    // so a few rows where the arms touch or break do not reject by themselves.
    for (int r = std::max(a, 0); r < v.h(MD8); ++r)
        n += v.runs(r) == 3 && v.g(r) > t;
    return n;
}

bool cleanArms(const View& v)
{
    const FRE_CHAR_STATE* s = v.s;
    // The bay count is tested before rb() is read. One bay a side is tolerated, but not a right
    // bay of direction 2.
    return v.leftBays() <= 1 && v.rightBays() <= 1 && !(v.rightBays() == 1 && v.rb().dir() == 2) &&
           s->has_waist == 0 && s->has_boot == 0 && s->foot_right == 0;
}

// A row range r in (lo, hi) (both open).
bool between(int r, int lo, int hi) { return r > lo && r < hi; }

// Left steps that cut a ring into the two bowls of an alpha.
bool alphaSteps(const View& v, int lo, int hi, int slack)
{
    // Steps are numbered from 1. The alpha verifier uses this as evidence for its letter, with a
    // slack of 1; the omicron verifier uses it as a veto, with none.
    const Jumps j = v.lsteps();
    const int k = j.n();
    if (k < 2 || k > 4)
        return false;
    // One step outside the open range fails the whole set. With lo at 9 and hi at 28, steps at
    // rows 12 and 20 pass, while rows 9 and 20 fail.
    for (int i = 1; i <= k; ++i)
        if (!between(std::abs(j.row(i)), lo, hi))
            return false;
    const int w2 = v.w(D2), w3 = v.w(D3PD8);
    if (k == 2)
        return j.size(1) >= w2 && j.size(2) >= w3;
    // With three steps the large pair may be the last two or the first two, and only the second
    // choice gets the slack. With four steps, just the middle pair is looked at.
    if (k == 3)
        return (j.size(2) >= w2 && j.size(3) >= w3) || (j.size(1) >= w2 && j.size(2) >= w3 - slack);
    return j.size(2) >= w2 && j.size(3) >= w3;
}


// ---- small upsilon with tonos or dialytika over a blank band ----
int upsilonOverBand(FRE_CHAR_STATE* s, bool dialytika)
{
    // Both capital U verifiers come here for key 0. The part above the band is checked first, then
    // the body is tried as forked arms or as an open cup, and a fallback takes a cup that neither
    // returned on.
    const View v(s);
    const uint16_t bit = dialytika ? FRE_GREEK_DIALYTIKA : FRE_GREEK_TONOS;
    const uint16_t code = dialytika ? kUpsilonDialytika : kUpsilonTonos;
    if (v.bands() != 1 || (v.parts() != 2 && v.parts() != 3))
        return 0;
    // A boot rules out the tonos form only; the dialytika form goes on with it.
    if (!dialytika && s->has_boot)
        return 0;
    const Band band = v.band(0);
    const int b = band.last + 1, H = v.H, W = v.W;
    const Part p0 = v.part(0);
    if (v.parts() == 2) {
        if (p0.bottom() > band.first)
            return 0;
        const Part small = v.smallest();
        // A nearly square part in the right half looks more like a dot than a stroke. The glyph
        // then needs a clean deep cup, or a tall first part with one large right step just under
        // the band. A part of 6 by 5 at column 20 with W at 30 is such a case.
        if (small.left() > W / 2 && small.left() > 15 && std::abs(small.width() - small.height()) <= 1) {
            const bool cup = v.deepBottom() == 0 && v.shallowBottom() == 0 && v.shallowTop() == 0 &&
                             v.deepTop() == 1 && between(v.dtb().first(), band.last, v.h(D3PD12)) &&
                             v.dtb().last() > v.h(D2P7D24) && v.leftBays() == 0 && v.rightBays() == 0 &&
                             v.lsteps().n() == 0 && v.rsteps().n() == 0;
            if (!cup) {
                const Jumps rj = v.rsteps();
                if (!(p0.height() > v.h(F5D24) && rj.n() == 1 &&
                      between(std::abs(rj.row(1)), band.last, band.last + v.h(D12)) && rj.size(1) > v.w(D2PD12)))
                    return 0;
            }
        }
    } else if (p0.bottom() > band.first || v.part(1).bottom() > band.first) {
        return 0;
    }
    // the shape of the body
    if (!dialytika) {
        // Two vetoes for the tonos form: a small mark over a body that ends as a thin stroke in
        // the left half, and a body whose foot lies wholly in the right half without two black
        // runs at v.h(D2PD3).
        const Profile lp = v.lp(), rp = v.rp();
        if (p0.width() <= v.w(D6) && p0.height() <= v.h(D8) && rp.bot() < W / 2 && rp.bot() - lp.bot() < v.w(D8) &&
            s->bottom_right_col < W / 2)
            return 0;
        if (lp.bot() > W / 2 && s->bottom_left_col > W / 2 && v.runs(v.h(D2PD3)) < 3)
            return 0;
    }
    if (v.loops() != 0)
        return 0;
    // The merged dots as one part: every row of it sits within the given
    // margins.
    auto mergedDots = [&](int minLeft, int minRight, int maxSum) {
        // The merged dots must be flat compared with the body. With H at 50 and the band ending at
        // row 9, the body has 40 rows, so a height of 4 gives 32 and passes, while 5 gives 40 and
        // fails.
        if (!(p0.bottom() < v.h(D6) && 8 * p0.height() < H - band.last - 1))
            return false;
        for (int r = std::max(p0.top(), 0); r <= p0.bottom() && r < H; ++r)
            if (v.L(r) < minLeft || v.RM(r) < minRight || v.L(r) + v.RM(r) > maxSum)
                return false;
        return true;
    };
    if (v.deepTop() == 0 && v.deepBottom() == 0 && v.shallowTop() == 0 && v.rightBays() == 0 && v.leftBays() <= 1) {
        // forked arms
        const int limit = v.h(D2PD8);
        // If the body starts below the limit row, the search is skipped and r stays at b.
        // Otherwise r becomes the first row whose v.g grows by more than v.w(D12) in the next row,
        // which marks where the arms part.
        int r = b;
        if (b <= limit) {
            r = -1;
            for (int q = b; q < limit && r < 0; ++q)
                if (v.runs(q) >= 3 && v.runs(q + 1) == 3 && v.g(q) + v.w(D12) < v.g(q + 1))
                    r = q;
            if (r < 0)
                return 0;
        }
        // Below the fork each row down to v.h(D2PD3) must show exactly two black runs; a single
        // exception rejects.
        for (int q = r + 1; q < v.h(D2PD3); ++q)
            if (v.runs(q) != 3)
                return 0;
        // If no mark is found, this form still ends in 0, because the fallback below requires one
        // deep top bay and this branch has none.
        if (const auto d = decide(s, bit, code, kCertain))
            return *d;
    } else if (v.deepTop() == 1 && v.deepBottom() == 0 && v.shallowTop() == 0 && v.rightBays() == 0 &&
               v.leftBays() <= 1) {
        // an open cup
        if (v.leftBays() == 1 && !(v.lb().dir() == 6 && v.lb().last() <= v.h(D2PD12) && v.lb().widest() < v.w(D4) &&
                                   v.lb().firstEnd() < v.w(D4)))
            return 0;
        const Reg u = v.dtb();
        const int mid = v.g(v.h(D2P1));
        // The cup must open in the upper part, reach far down, and keep nearly the same v.g at the
        // two rows compared.
        bool cup = between(u.first(), v.h(D8), v.h(D2)) && u.last() > v.h(D2P5D24) && u.mid() >= v.h(D2) &&
                   std::abs(v.g(v.h(D2PD4)) - mid) < v.w(D4);
        // A large difference in v.g higher up spoils the cup only when inner_foot[1] is small as
        // well.
        if (std::abs(v.g(v.h(D3PD8)) - mid) > v.w(F5D24) && s->inner_foot[1] < v.w(D4))
            cup = false;
        if (cup) {
            // Two parts mean the dots have run together into one, so their shape decides and marks
            // is not asked. Dots that fail these margins get a second try in the fallback, with
            // other limits.
            if (dialytika) {
                if (v.parts() == 2) {
                    if (mergedDots(v.w(D6), v.w(D6), v.w(D3P1)))
                        return accept(s, code, kCertain);
                } else if (const auto d = decide(s, bit, code, kCertain)) {
                    return *d;
                }
            } else {
                if (v.shallowBottom() == 1 && v.sbb().openStart() > v.w(D3P1) && v.sbb().first() > v.h(D2PD3))
                    if (const auto d = decide(s, bit, code, kCertain))
                        return *d;
                if (const auto d = decide(s, bit, code, kCertain))
                    return *d;
            }
        }
    }
    // the fallback
    const Reg u = v.dtb();
    // Unlike the cup branch, this accepts no shallow bottom bay, but it tolerates one right bay
    // and does not compare v.g between rows.
    if (!v.noLoops() || v.deepTop() != 1 || v.deepBottom() != 0 || v.shallowTop() != 0 ||
        !between(u.first(), v.h(D8), v.h(D2)) || u.last() <= v.h(D2PD4) || u.mid() < v.h(D2P1) ||
        v.shallowBottom() != 0 || v.leftBays() > 1 || v.rightBays() > 1)
        return 0;
    // A left bay is allowed only above and to the left of the cup, where an arm's hook can leave
    // one.
    if (v.leftBays() == 1 && !(u.centre() > v.lb().centre() && u.mid() > v.lb().mid()))
        return 0;
    // Here the merged dots need a left margin of at least v.w(D2), where the cup branch asked for
    // v.w(D6) on both sides.
    if (dialytika && v.parts() == 2)
        return mergedDots(v.w(D2), v.w(D12), v.w(D2PD8)) ? accept(s, code, kCertain) : 0;
    return require(s, bit, code, kCertain);
}

} // namespace

extern "C" {

int FRE_greek_small_I_dialytika_tonos(FRE_CHAR_STATE* s)
{
    const View v(s);
    if (v.key() != 0 || !v.noHollows() || s->has_waist || s->waist_row || s->middle_hbar || v.rightBays() != 0)
        return 0;
    const int h0 = v.part(0).height(), h1 = v.part(1).height(), h2 = v.part(2).height(), h3 = v.part(3).height();
    const int tall = v.h(D2PD12), near = v.h(D6);
    if (v.parts() == 2) {
        // With two parts, all the marks have merged into one. The stick must be more than five
        // times as tall: a mark of 4 rows needs a body of at least 21.
        if (v.bands() == 1 && h1 > 5 * h0 && h0 <= v.h(D4) && v.rp().n() <= 1)
            return accept(s, kIotaDialytikaTonos, kLikely, {kIotaDialytikaTonos});
        return 0;
    }
    if (v.parts() == 3) {
        // With three parts, the two marks must differ in height, and both must end by the start of
        // the band. The band and the stick together must fill most of the height: a band from row
        // 8 to 11 and a stick of 24 rows count as 28.
        const Band b = v.band(0);
        if (v.bands() == 1 && std::abs(h0 - h1) >= v.h(D12) && v.part(0).bottom() <= b.first &&
            v.part(1).bottom() <= b.first && b.last - b.first + h2 + 1 >= tall)
            return accept(s, kIotaDialytikaTonos, kCertain);
        return 0;
    }
    // With four parts, the three marks must be of similar height. They may share the space above a
    // single band or be spread over two.
    if (v.parts() != 4 || std::abs(h1 - h2) > near || std::abs(h0 - h1) > near)
        return 0;
    if (v.bands() == 1) {
        const Band b = v.band(0);
        if (b.last - b.first + h3 + 1 >= tall && v.part(3).top() >= b.last)
            return accept(s, kIotaDialytikaTonos, kCertain);
        return 0;
    }
    if (v.bands() == 2) {
        // With two bands, part 0 stands above the first, parts 1 and 2 lie between them, and the
        // stick's height is added to that of the second.
        const Band b0 = v.band(0), b1 = v.band(1);
        const Part p1 = v.part(1), p2 = v.part(2);
        if (b1.last - b1.first + h3 + 1 >= tall && v.part(0).bottom() <= b0.first && p1.top() >= b0.last &&
            p2.top() >= b0.last && p1.bottom() <= b1.first && p2.bottom() <= b1.first)
            return accept(s, kIotaDialytikaTonos, kCertain);
    }
    return 0;
}

// The joined keys have the mark touching the body, so the place and margins of the ring decide and
// marks is not asked. Key 0 has a blank band, and shapes a to f are tried in order. Shapes a and b
// may fall through, while c and d return on each of their paths, so f is left for bodies without a
// loop.
int FRE_greek_small_A_acute(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    const bool joined = keyIn(key, {1110, 1610, 2110, 2610});
    if (!joined && key != 0)
        return 0;
    const int H = v.H, W = v.W;
    // no right foot, the right edge moving in at the bottom and no notch or
    // shallow bay at all: not an alpha
    if (s->foot_right == 0 && s->diff_sum_bottom_right < -v.w(D6) && s->prone_4 == 0 && v.shallowTop() == 0 &&
        v.shallowBottom() == 0)
        return 0;
    const Reg o = v.loop();
    auto tailVeto = [&]() {
        // True when v.RM grows down the last rows: 3, 4, 5, 5 qualifies, while 3, 4, 4, 5 does
        // not. It reads back to row H - 4, so its caller checks H > 5 first.
        return v.RM(H - 4) < v.RM(H - 3) && v.RM(H - 3) < v.RM(H - 2) && v.RM(H - 2) <= v.RM(H - 1);
    };
    if (joined) {
        if (!v.oneBody())
            return 0;
        // t is roughly where the body would begin if the stroke above the ring were as thick as
        // the one below. With H at 40 and a loop from row 18 to 36, t is 13, which leaves 13 rows
        // above it for the mark.
        const int t = o.first() + o.last() - H - 1;
        if (t < v.h(D12) || v.deepTop() > 1 || v.deepBottom() > 1 || v.rightBays() > 1)
            return 0;
        const Reg top = v.dtb(), bottom = v.dbb();
        if (v.deepTop() == 1 && !(top.last() < v.h(D2PD6) && top.first() >= 1 && top.firstStart() > v.w(D3PD12) &&
                                  top.lastStart() >= v.w(D2P1) && top.widest() < W / 2))
            return 0;
        if (v.deepBottom() == 1 &&
            !(bottom.first() > v.h(D2PD4) && bottom.lastStart() >= v.w(D3P1) && bottom.firstStart() > v.w(D2PD12) &&
              bottom.widest() <= v.w(D3PD8)))
            return 0;
        // When the body has a notch above and another below, their edges must line up within small
        // limits, as two ends of the same right stem would.
        if (v.deepTop() == 1 && v.deepBottom() == 1 &&
            !(std::abs(top.lastStart() - bottom.firstStart()) <= 2 &&
              std::abs(top.firstStart() - bottom.lastStart()) <= 2 &&
              std::abs(top.firstEnd() - bottom.lastEnd()) <= v.w(D8)))
            return 0;
        if (v.rightBays() == 1 && !(v.rb().dir() == 2 && v.rb().widest() <= v.w(F7D24) &&
                                    v.rb().firstStart() > v.w(D2PD6) && v.rb().lastStart() > v.w(D2P7D24)))
            return 0;
        // This combines the ring's height and position with v.L at row t and at row 0. It is
        // computed once because both the plain form and the one with shallow bays depend on it.
        const bool ring = within(o.first(), v.h(D6), v.h(D2)) && (o.first() + o.last()) / 2 > v.h(D2P1) &&
                          v.L(t) > v.w(D4) && v.L(0) >= v.w(D4) && o.mid() > v.h(D2);
        if (v.noShallow() && s->wing_row2 == 0 && s->has_waist == 0 && !s->top_hbar && s->has_boot == 0)
            return ring ? accept(s, kAlphaTonos, kCertain) : 0;
        // Together with the next test, this lets a glyph on only if it has exactly one shallow bay
        // at the top or exactly one at the bottom. The other side may then hold a different
        // number.
        if (v.shallowTop() == 0 && v.shallowBottom() != 1)
            return 0;
        if (v.shallowTop() > 0 && v.shallowTop() != 1 && v.shallowBottom() != 1)
            return 0;
        if (s->wing_row2 || s->has_waist)
            return 0;
        if (v.shallowTop() == 1 && v.stb().lastEnd() < v.w(D3PD8))
            return 0;
        if (v.shallowBottom() == 1 && v.sbb().firstEnd() < v.w(D3PD8))
            return 0;
        if (H > 5 && v.loops() == 1 && o.first() < v.h(D2PD12) && o.last() > v.h(D2P5D24) && tailVeto())
            return 0;
        if (s->top_hbar || s->has_boot || !ring)
            return 0;
        return accept(s, kAlphaTonos, kCertain);
    }
    // key 0: the tonos above a blank band
    if (v.parts() != 2 || v.bands() != 1)
        return 0;
    const Band b = v.band(0);
    // D measures the body from the last blank row: with H at 50 and the band ending at row 9, it
    // is 41, one more than the number of rows below the band.
    const int D = H - b.last;
    auto tonos = [&]() { return decide(s, FRE_GREEK_TONOS, kAlphaTonos, kCertain); };
    const bool noFeet = s->foot_left == 0 && s->foot_right == 0;
    // a. an open alpha drawn by two left bays
    if (v.noLoops() && v.rightBays() == 0 && v.leftBays() == 2 && v.deepTop() == 0 && v.shallowTop() == 0 &&
        v.deepBottom() == 0) {
        const Reg p = v.lb(0), q = v.lb(1);
        const Profile lp = v.lp();
        // The upper bay has direction 6 and the lower one direction 8. They must not overlap, and
        // the first left step must fall between them, where the bowl's stroke starts.
        const bool open =
            p.dir() == 6 && q.dir() == 8 && p.first() > b.last && p.last() < q.first() && q.firstSpan() <= 3 &&
            v.shallowBottom() <= 1 && (v.shallowBottom() == 0 || std::abs(v.sbb().first() - q.last()) <= v.h(D8)) &&
            q.last() - p.first() >= v.h(D2) && v.rp().n() == 0 && (lp.n() == 1 || lp.n() == 2) &&
            within(std::abs(lp.row(1)), p.last(), q.first()) && s->wing_row2 == 0 && s->has_waist == 0 && noFeet;
        // When no mark is found, the verifier moves on to the next shape; a mark of the wrong kind
        // returns 0 from here.
        if (open)
            if (const auto d = tonos())
                return *d;
    }
    // b. two loops
    if (v.leftBays() == 0 && v.loops() == 2 && v.rightBays() == 0 && v.noDeep() && v.noShallow()) {
        const Reg o2 = v.loop(1);
        // The two loops must be stacked, both centred within v.w(D6) of the middle, with the first
        // left step between them.
        const bool twin = o.first() > b.last && o.last() < o2.first() && std::abs(W / 2 - o.centre()) <= v.w(D6) &&
                          std::abs(W / 2 - o2.centre()) <= v.w(D6) && v.plainSides() && v.lsteps().n() > 0 &&
                          within(std::abs(v.lsteps().row(1)), o.last(), o2.first()) &&
                          (v.rs() == -1 || v.rs() == -2) && s->wing_row2 == 0 && s->has_waist == 0 && noFeet;
        if (twin)
            if (const auto d = tonos())
                return *d;
    }
    const int cO = o.midStart();
    // c. a loop with left bays
    if ((v.leftBays() == 1 || v.leftBays() == 2) && v.loops() == 1) {
        if (!v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() > 1)
            return 0;
        if (v.shallowTop() == 1) {
            // One shallow top notch is tolerated if it is at most 2 by 2, lies below the band and
            // ends left of v.w(D2PD6).
            const Reg t = v.stb();
            if (!(t.height() <= 2 && t.widest() <= 2 && t.first() > b.last && t.firstEnd() < v.w(D2PD6)))
                return 0;
        }
        if (s->wing_row2 || s->has_waist)
            return 0;
        // m is the middle row of the body: with the band ending at row 9 and D at 41, it is row
        // 29. The left bays must end by it and not below the loop's first row.
        const int m = b.last + D / 2;
        // With a single left bay, z is the same bay as p. The tests on z then add nothing, since
        // its slack is one larger than the one p has already met.
        const Reg p = v.lb(0), z = v.lb(v.leftBays() - 1);
        auto under = [&](const Reg& x, int slack) {
            return std::abs(x.lastStart() - cO) <= v.w(D3) + slack && std::abs(x.lastEnd() - o.midEnd()) <= v.w(D4);
        };
        // For direction 8 the first bay alone decides. For direction 6 the last bay must have
        // direction 6 too and meet the same limits, with one more column of slack.
        if (p.dir() == 8) {
            if (!(p.last() <= m && o.first() >= p.last() && under(p, 0)))
                return 0;
        } else if (p.dir() == 6) {
            if (!(p.last() <= m && p.last() <= o.first() && under(p, 0) && z.dir() == 6 && z.last() <= m &&
                  z.last() <= o.first() && under(z, 1)))
                return 0;
        } else {
            return 0;
        }
        return require(s, FRE_GREEK_TONOS, kAlphaTonos, kCertain);
    }
    // d. a loop without left bays
    if (v.leftBays() == 0 && v.loops() == 1) {
        if (v.deepTop() > 1 || v.deepBottom() > 1 || v.rightBays() > 1)
            return 0;
        const Reg t = v.dtb(), e = v.dbb();
        if (v.deepTop() == 1 && !(t.last() < v.h(D2PD6) && t.first() > b.last && t.firstStart() >= v.w(D3P1) &&
                                  t.lastStart() >= W / 2 && t.widest() <= W / 2))
            return 0;
        if (v.deepBottom() == 1 && !(e.first() > v.h(D2PD6) && e.lastStart() >= v.w(D8) &&
                                     e.firstStart() >= v.w(D3PD8) && e.widest() <= v.w(D2PD12)))
            return 0;
        // As in the joined form, notches above and below must line up, but the limits here are
        // wider because they grow with W.
        if (v.deepTop() == 1 && v.deepBottom() == 1 &&
            !(std::abs(t.lastStart() - e.firstStart()) <= v.w(D4) + 1 &&
              std::abs(t.firstStart() - e.lastStart()) <= v.w(D3PD8) &&
              std::abs(t.firstEnd() - e.lastEnd()) <= v.w(D3)))
            return 0;
        if (v.rightBays() == 1 &&
            !(v.rb().dir() == 2 && v.rb().first() > v.h(D2PD4) && v.rb().widest() <= v.w(F7D24) &&
              v.rb().firstStart() >= v.w(D2PD8) && v.rb().lastStart() >= v.w(D2PD8) - 1))
            return 0;
        // The height from the loop's last row to the bottom is compared with the loop's middle
        // start column. With H at 40, a last row of 34 and cO at 5, the difference is 1, which
        // means an evenly thick ring.
        const int lean = std::abs(H - cO - o.last());
        if (v.noShallow() && s->wing_row2 == 0 && s->has_waist == 0 && D > v.h(D2) && o.first() < v.h(D2PD12) &&
            lean <= v.h(D6) + 1) {
            if (const auto d = tonos())
                return *d;
            if (alphaSteps(v, b.last, o.mid(), 1) && D >= v.h(D2P5D24) && o.first() <= v.h(D2P5D24) && lean <= 4)
                if (const auto d = tonos())
                    return *d;
        }
        // e. shallow bays
        if (!(v.shallowTop() == 1 || v.shallowBottom() == 1) || s->wing_row2 || s->has_waist || D <= v.h(D2) ||
            o.first() > v.h(D2PD4) || lean > v.h(F5D24))
            return 0;
        if (v.shallowTop() == 1 && v.stb().lastEnd() < v.w(D3PD8))
            return 0;
        if (v.shallowBottom() == 1 && v.sbb().firstEnd() < v.w(D3))
            return 0;
        if (H >= 6 && o.first() < v.h(D2PD12) && o.last() > v.h(D2P5D24) && v.RM(v.h(D2PD8)) < v.RM(H - 1) &&
            v.RM(H - 1) >= v.RM(H - 2) && v.RM(H - 2) > v.RM(H - 3) && v.RM(H - 3) > v.RM(H - 4) &&
            (v.runs(H - 2) < 3 || v.g(H - 1) <= v.w(D8))) {
            // A right edge that draws in at the bottom is excused only by a hook above it: a row
            // whose v.RM is at least 2 less than in both rows before it. A value of 3 under 5 and
            // 5 counts; under 4 and 5 it does not.
            bool hook = false;
            for (int r = H - 2; r > v.h(D2PD6) && !hook; --r)
                hook = v.RM(r) + 1 < v.RM(r - 1) && v.RM(r) + 1 < v.RM(r - 2);
            if (!hook)
                return 0;
        }
        return require(s, FRE_GREEK_TONOS, kAlphaTonos, kCertain);
    }
    // f. no loop
    if (v.loops() != 0 || v.leftBays() != 0 || v.rightBays() != 0 || !v.noDeep() || !v.noShallow())
        return 0;
    if (!(v.lp().q1() > v.lp().bot() && v.rp().q1() > v.rp().q3()))
        return 0;
    // A bowl too tight to form a loop shows as rows with two black runs and v.g below 3. More than
    // v.h(D6) of them are needed, and one row with more runs rejects.
    int closed = 0;
    for (int r = v.h(D2); r < v.h(D2PD4); ++r) {
        if (v.runs(r) >= 4)
            return 0;
        closed += v.runs(r) == 3 && v.g(r) < 3;
    }
    if (closed <= v.h(D6))
        return 0;
    return require(s, FRE_GREEK_TONOS, kAlphaTonos, kCertain);
}

int FRE_greek_small_epsilon_acute(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    const bool joined = keyIn(key, {1600, 1700, 1800, 1900, 2600, 2700, 2800, 2900});
    if (!joined && key != 0)
        return 0;
    // A top bar wider than half the glyph spoils the open form, and a bottom bar without a boot is
    // required.
    const bool openFoot = !(s->top_hbar && s->top_hbar_width > v.W / 2) && s->bottom_hbar && s->has_boot == 0;
    auto steppedRight = [&](bool afterRow, int row) {
        const Jumps rj = v.rsteps();
        const int r = std::abs(rj.row(1));
        // With afterRow set, the step must lie strictly below the given row; otherwise that row
        // itself counts. With row at 12, a step at 12 passes only in the second case.
        return rj.n() > 1 && (afterRow ? r > row : r >= row) &&
               (s->upper_hbar || s->middle_hbar || s->waist_width >= v.h(D3PD12));
    };
    if (key == 0) {
        if (v.parts() != 2 || v.bands() != 1 || !v.noHollows())
            return 0;
        const Band b = v.band(0);
        // m is the middle row of the body. With H at 50 and the band ending at row 9 it is 29, and
        // the middle arm is looked for in rows 28 to 30.
        const int m = b.last + (v.H - b.last) / 2;
        const bool wideMiddle = v.W - v.sideSum(m - 1, m + 1) > v.w(D3) && v.runs(m) == 2;
        const Part p0 = v.part(0), p1 = v.part(1);
        // The mark is recognised by proportion alone, since marks is not asked in this verifier:
        // the first part is low and narrower than the second, which takes at least v.h(D2).
        const bool littleMark = p0.height() <= v.h(D3PD12) && p1.height() >= v.h(D2) && p0.width() < p1.width();
        const bool twoArms = v.rightBays() == 2 && v.rb(0).dir() == 4 && v.rb(0).last() > b.last &&
                             v.rb(0).last() <= v.h(D2PD6) && v.rb(1).dir() == 2 && v.rb(1).first() > v.h(D2PD6);
        // Two right bays, the upper of direction 4 and the lower of direction 2, count only with a
        // left edge free of steps and bays. Without them the next test asks for several right
        // steps, the first below the band.
        if (v.lp().n() == 0 && v.leftBays() == 0 && openFoot && littleMark && twoArms && wideMiddle)
            return accept(s, kEpsilonTonos, kCertain);
        return openFoot && littleMark && wideMiddle && steppedRight(true, b.last) ? accept(s, kEpsilonTonos, kCertain)
                                                                                  : 0;
    }
    if (!v.oneBody() || v.H <= 5 || !v.noHollows())
        return 0;
    if (s->top_hbar && s->top_hbar_width >= v.W / 2 && !s->has_cap)
        return 0;
    if (v.rightBays() > 0 && v.rb().dir() == 4 && v.rb().first() < v.h(D4))
        return 0;
    // In the joined form the first right step may lie no higher than v.h(F5D24), so that a step
    // left by the mark itself does not count as an arm of the letter.
    if (!openFoot || !steppedRight(false, v.h(F5D24)) || s->diff_sum_bottom_left < v.w(D6))
        return 0;
    return accept(s, kEpsilonTonos, kLikely, {kCapEpsilonTonos});
}

int FRE_greek_small_eta_acute(FRE_CHAR_STATE* s)
{
    const View v(s);
    // Eta stands on one long leg, so more than two black runs in the lower body, or more than one
    // near the bottom, rejects before the key is read.
    if (v.runs(v.h(D2PD12)) > 3 || v.runs(v.h(MD12)) > 2)
        return 0;
    const int key = v.key();
    // The foot and prone_6 must be absent, unless the glyph has a boot and no bottom bar.
    const bool footOk = (s->foot_left == 0 && s->prone_6 == 0) || (s->has_boot && !s->bottom_hbar);
    // The bays open to the left that an eta's arch leaves: `low` tells that
    // a bay lies low enough (forms i to iii), `lowHook` the same for the
    // bays opening up-left (forms iv and v).
    auto leftBayForms = [&](auto low, auto lowHook, int M) {
        // One tall bay of direction 6 may satisfy the first form alone. The other four need two
        // bays, and each pairing is written for both orders, so the result does not depend on
        // which bay is listed first.
        const Reg p = v.lb(0), q = v.lb(1);
        auto lower = [&](const Reg& x) { return within(x.last(), v.h(D2), v.h(MD8)); };
        if (p.dir() == 6 && low(p) && p.last() <= v.h(D2PD3) && p.height() >= v.h(D3) && p.lastSpan() >= v.w(D8))
            return true;
        if (v.leftBays() != 2)
            return false;
        return (p.dir() == 6 && low(p) && p.last() <= M && q.dir() == 6 && lower(q)) ||
               (q.dir() == 6 && low(q) && q.last() <= M && p.dir() == 6 && lower(p)) ||
               (p.dir() == 8 && lowHook(p) && p.last() <= v.h(D2) && q.dir() == 6 && lower(q)) ||
               (q.dir() == 8 && lowHook(q) && q.last() <= v.h(D2) && p.dir() == 6 && lower(p));
    };
    if (key == 0) {
        if (v.parts() != 2 || v.bands() != 1 || !v.noLoops())
            return 0;
        const Band b = v.band(0);
        // A single deep bottom bay settles the matter: the space between the legs is then measured
        // directly, and failure does not fall back to the left bay forms.
        if (v.deepBottom() == 1) {
            const Reg d = v.dbb();
            return v.deepTop() == 0 && v.shallowTop() <= 1 && v.shallowBottom() == 0 && d.first() > b.last &&
                           d.height() >= v.h(D3PD12) && d.lastSpan() >= v.w(D6) && footOk
                       ? accept(s, kEtaTonos, kCertain)
                       : 0;
        }
        if (v.deepBottom() != 0 || v.deepTop() > 1 || (v.deepTop() == 1 && v.dtb().first() <= v.h(D8)) ||
            v.shallowBottom() != 0 || v.leftBays() > 2)
            return 0;
        auto below = [&](const Reg& x) { return x.first() > b.last; };
        return leftBayForms(below, below, v.h(D2PD12)) && footOk ? accept(s, kEtaTonos, kCertain) : 0;
    }
    if (key == 1102 || key == 6102) {
        if (!v.oneBody() || !v.noLoops() || v.deepBottom() != 1 || v.deepTop() != 0 || v.shallowTop() > 1 ||
            v.shallowBottom() != 0)
            return 0;
        const Reg d = v.dbb();
        const bool leg = d.first() >= v.h(D4) && d.height() >= v.h(D3PD12) && d.lastSpan() >= v.w(D6);
        if (!leg || !footOk)
            return 0;
        // A cap without a top bar accepts at once. Otherwise the top row must be narrow, no wider
        // than v.w(D3PD12), as it is when only the mark reaches it.
        if (s->has_cap && !s->top_hbar)
            return accept(s, kEtaTonos, kCertain);
        return s->top_right_col - s->top_left_col <= v.w(D3PD12) ? accept(s, kEtaTonos, kCertain) : 0;
    }
    if (key == 6100 || key == 7100) {
        if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() != 0 ||
            v.leftBays() > 2)
            return 0;
        const int H6 = v.h(D6);
        // There is no band to measure from, so H6 replaces it. A bay of direction 8 may start
        // above that row here, as long as it ends below it.
        auto firstBelow = [&](const Reg& x) { return x.first() > H6; };
        auto lastBelow = [&](const Reg& x) { return x.last() > H6; };
        return leftBayForms(firstBelow, lastBelow, v.h(D2)) && footOk ? accept(s, kEtaTonos, kCertain) : 0;
    }
    return 0;
}

// The first key group has the mark joined to the stroke: vetoes come first, then a check that the
// left edge is even, then the wing, bent and final stages. Key 0 has the mark above a band. marks
// is not asked on either route; edges, steps and part sizes decide.
int FRE_greek_small_I(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    const int H = v.H, W = v.W;
    const Profile lp = v.lp(), rp = v.rp();
    const int l0 = lp.top(), l1 = lp.q1(), l2 = lp.mid(), l3 = lp.q3(), l4 = lp.bot();
    const int r0 = rp.top(), r1 = rp.q1(), r2 = rp.mid(), r3 = rp.q3(), r4 = rp.bot();
    const int ls = v.ls(), rs = v.rs();
    auto formA = [&]() {
        if (s->black_count <= 29)
            return accept(s, kIotaTonos, kLikely, {kIota, '1', ','});
        return accept(s, kIotaTonos, kLikely, {kIota, '1'});
    };
    auto formB = [&]() { return accept(s, kIotaTonos, kLikely, {kIota, kCapIota}); };
    auto formC = [&]() { return accept(s, kIotaTonos, kLikely, {kIota}); };
    // Neighbouring values are compared, not the two ends, so a slow slant passes. The columns 5,
    // 5, 6, 7, 8 qualify although the first and last differ by 3.
    const bool straightLeft = std::abs(l0 - l1) <= 1 && std::abs(l0 - l2) <= 1 && std::abs(l2 - l3) <= 1 &&
                              std::abs(l3 - l4) <= 1;
    if (keyIn(key, {1100, 1200, 1600, 3100, 3200, 6100, 6200, 6600, 7100, 7600})) {
        // a. one stroke
        if (!v.oneBody() || H < 6 || !v.noLoops() || !v.noDeep())
            return 0;
        const int h2 = v.h(D2);
        if (v.leftBays() == 1 && v.lb().height() > h2)
            return 0;
        // With two left bays, both must be taller than v.h(D2) to reject; one tall bay alone
        // rejects only when it is the single one on its side.
        if (v.leftBays() == 2 && v.lb(0).height() > h2 && v.lb(1).height() > h2)
            return 0;
        if (v.rightBays() == 1 && v.rb().height() > h2)
            return 0;
        if (s->top_hbar && s->top_hbar_width >= v.w(D2PD6) && s->top_hbar_width - (r3 - l3) > 2)
            return 0;
        // b. a notch on the left must lie high and stick out
        int a = v.h(D4), b = v.h(D2PD6);
        // The window from a to b shrinks until it leaves out bays and steps at its ends, since
        // their rows would distort the margin. A first bay of direction 6 ending at row 14 moves a
        // from 10 to 15.
        if (v.leftBays() > 0 && v.lb(0).dir() == 6 && v.lb(0).last() >= a)
            a = v.lb(0).last() + 1;
        if (v.leftBays() > 0 && v.lb(v.leftBays() - 1).dir() == 8 && v.lb(v.leftBays() - 1).first() <= b)
            b = v.lb(v.leftBays() - 1).first() - 1;
        if (lp.n() > 0) {
            const int first = std::abs(lp.row(1)), last = std::abs(lp.row(lp.n()));
            if (first >= a)
                a = first + 1;
            if (last <= b)
                b = last - 1;
        }
        // When the cuts cross, the window collapses to the single row b, so the range passed to
        // minMargin stays in order.
        if (b < a)
            a = b;
        const View::At least = v.minMargin(a, b, 0);
        const int tol = W < 17 ? v.w(D3P1) : v.w(D8);
        // The smallest margin may differ from both ends of the window by the tolerance. Beyond
        // that, it must lie above v.h(D3PD12) and well left of the top of the edge, as a mark
        // sticking out to the left would.
        if (std::abs(least.value - v.L(a)) > tol || std::abs(least.value - v.L(b)) > tol)
            if (!(least.row < v.h(D3PD12) && l0 - least.value >= v.w(D4)))
                return 0;
        // c. where to look for the tonos
        const int w = s->wing_row, sw = s->single_wing_row_a;
        const bool noOtherWings = s->wing_row2 == 0 && s->single_wing_row_b == 0;
        enum class Step { Wing, Bent, Final } step = Step::Final;
        // A broad glyph, a wide top-right foot or more than two right steps leaves the stage at
        // Final. Otherwise a wing row in the upper half is needed to start at Wing, and the single
        // wing row counts only when both second rows are 0.
        if (!(W > v.h(D2PD4) || s->top_foot_right > v.w(D2P1) || rp.n() > 2)) {
            if (v.h(D6) <= w && w < h2)
                step = Step::Wing;
            else if (noOtherWings && v.h(F7D24) < sw && sw < h2)
                step = Step::Wing;
        }
        // p is the row halfway between v.h(F5D24) and the single wing row: with these at 10 and
        // 20, it is 15. The glyph must be narrow there, and the bounds test comes before span
        // reads the row.
        const int p = sw - (sw - v.h(F5D24)) / 2;
        const bool pNarrow = p >= 0 && p <= H - 1 && v.span(p) < v.w(D2PD6);
        if (step == Step::Wing) {
            // d. the tonos as a wing
            bool straight = true;
            const Jumps lj = v.lsteps();
            const bool lowStep = lj.n() == 1 && lj.row(1) < 0 && between(-lj.row(1), h2, v.h(D2PD4));
            // With a right edge of class -1, the left edge is excused from the straightness test
            // unless its class is 3 or 4 or it has a low step.
            const bool skip = !(ls == 3 || ls == 4) && rs == -1 && !lowStep;
            if (!(rs == -1 && ls == 1) && !skip)
                straight = straightLeft;
            // The stage moves on before the tests below, so a wing that returns nothing is tried
            // as a bent stroke and then by the final checks.
            step = Step::Bent;
            if (straight) {
                if (w != 0 && sw != 0) {
                    if (v.L(w) - v.L(sw) >= v.w(D6) && l2 >= l4 && r0 <= r2)
                        return formA();
                } else if (w != 0) {
                    if (v.span(w) > v.w(D3)) {
                        if (noOtherWings && std::abs(l2 - l4) <= 2 && std::abs(r2 - r4) <= 2)
                            return formB();
                    } else {
                        return formA();
                    }
                } else if (noOtherWings && l2 >= l4 && r0 <= r2 && pNarrow) {
                    return formB();
                }
            }
        }
        if (step == Step::Bent && rs == -2 && ls == 2) {
            // e. a bent stroke
            bool final = false;
            if (w == 0) {
                final = s->top_left_col > 3 * H / 7 || sw == 0;
            } else {
                // The limit is truncated to a whole column: with H at 28 it is 10, so a top-left
                // column of 11 rejects.
                if (s->top_left_col > static_cast<int>(2.5f * H / 7))
                    return 0;
                if (sw == 0) {
                    if (v.span(w) > v.w(D3)) {
                        if (noOtherWings && std::abs(l2 - l4) <= 4 && std::abs(r2 - r4) <= 3)
                            return formB();
                        final = true;
                    } else {
                        return formC();
                    }
                } else if (v.L(w) - v.L(sw) >= v.w(D6) && l2 >= l4) {
                    return formC();
                }
            }
            if (!final && w == 0 && noOtherWings && l2 >= l4 && pNarrow)
                return formB();
        }
        // f. the final checks
        if (s->wing_row != 0 || s->single_wing_row_a != 0 || W > v.h(D2PD12))
            return 0;
        if (std::abs(l1 - l3) <= 1 && std::abs(r1 - r3) <= 1 && v.leftBays() == 1 && v.lb().dir() == 8 &&
            v.lb().first() > v.h(D2PD6) && v.lb().widest() - (r4 - r2) > 5)
            return 0;
        // The neck row found here replaces the wing row and stays when this
        // verifier rejects: the verifiers after it read it.
        int16_t neck = 0;
        FRE_top_bottom_neck(s, &neck, 0);
        s->wing_row = neck;
        // Rows in the upper part where both margins exceed those at v.h(D2) show a neck narrower
        // than the stem. Three of them accept, provided there is no right bay.
        int narrowRows = 0;
        for (int r = v.h(D6); r < v.h(D3); ++r)
            narrowRows += v.L(r) > v.L(h2) && v.RM(r) > v.RM(h2);
        if (narrowRows >= 3 && v.rightBays() == 0)
            return formB();
        if (s->wing_row || s->single_wing_row_a || s->wing_row2 || s->single_wing_row_b || v.leftBays() > 0 ||
            v.rightBays() > 1)
            return 0;
        if (v.rightBays() == 1 && !(v.rb().dir() == 2 && v.rb().first() > v.h(D2PD4) && v.rb().widest() < W / 2 &&
                                    v.rb().lastStart() >= v.w(D3)))
            return 0;
        if (!(rs == -2 && ls == 2) && !straightLeft)
            return 0;
        // A left edge that starts far to the right suggests a slanting stroke. With H at 28,
        // columns up to 8 give formB, and from 9 on '/' joins the candidates.
        if (l0 <= 2 * H / 7)
            return formB();
        return accept(s, kIotaTonos, kLikely, {'/', kCapIota, kIota});
    }
    if (key != 0)
        return 0;
    // 2. the tonos above a blank band
    if ((v.parts() != 2 && v.parts() != 3) || v.bands() != 1)
        return 0;
    const Band b = v.band(0);
    if (b.last >= v.h(D3PD8) || !v.noLoops() || v.leftBays() > 2 || v.rightBays() > 1 || !v.noDeep())
        return 0;
    // A bay that begins no lower than the band's last row belongs to the mark's region, and there
    // it must stay near the left side.
    if (v.leftBays() >= 1 && v.lb().first() <= b.last && v.lb().centre() > v.w(D3P1))
        return 0;
    if (v.rightBays() == 1 && v.rb().first() <= b.last && v.rb().centre() > v.w(D3))
        return 0;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    // A stroke too thick for its height is rejected: with H at 42, a width r2 - l2 of 14 gives 42
    // and fails, while 13 passes.
    if (3 * (r2 - l2) >= H || rj.n() > 3 ||
        (rj.n() > 0 && rj.row(1) < 0 && between(-rj.row(1), b.last, v.h(D3PD12))))
        return 0;
    const Part p1 = v.part(1);
    if (v.parts() == 2) {
        // a. a stick under its tonos
        if (p1.height() < 2 * v.part(0).height() || p1.height() < v.h(D2))
            return 0;
        const int lowRow = v.h(D2PD6);
        // The last step on each side must lie low and the two must be of similar size, which is
        // the pattern of a serif at the base. The next two tests accept the same pattern read from
        // the feet, then from the edges.
        if (lj.n() >= 1 && lj.n() <= 4 && (rj.n() == 1 || rj.n() == 2) && std::abs(lj.row(lj.n())) > lowRow &&
            std::abs(rj.row(rj.n())) > lowRow && std::abs(lj.size(lj.n()) - rj.size(rj.n())) <= v.w(D6))
            return accept(s, kIotaTonos, kCertain);
        if (s->foot_left > 0 && s->foot_right > 0 &&
            std::abs(s->foot_left - s->foot_right) <= std::max<int>(v.w(D6), 2))
            return accept(s, kIotaTonos, kCertain);
        const int dl = v.L(v.h(D2PD3)) - v.L(H - 2), dr = v.E(H - 2) - v.E(v.h(D2PD3));
        if (dl > 0 && dr > 0 && std::abs(dl - dr) <= v.w(D3))
            return accept(s, kIotaTonos, kCertain);
        // b. routes to the tail test
        const bool bays = (v.leftBays() == 0 || (v.leftBays() == 1 && v.lb().dir() == 6 &&
                                                 v.lb().first() > b.last && v.lb().last() < v.h(D2PD12))) &&
                          v.rightBays() == 1 && v.rb().dir() == 2 && v.rb().first() > v.h(D2PD6);
        const bool steps = lj.n() == 1 && lj.row(1) < 0 && between(-lj.row(1), b.last, v.h(D2)) && rj.n() == 1 &&
                           rj.row(1) > v.h(D2PD6);
        const bool flare = l2 - v.L(b.last + v.h(D12)) > 1 && v.E(v.h(MD8)) - r2 > 1;
        const bool lean = (ls == 1 || rs == -1) && v.R(v.h(MD12)) - r3 >= 1;
        // Any one of the four routes is enough, but a right step with a negative row between the
        // band and v.h(D2PD4) cancels them all.
        if (bays || steps || flare || lean) {
            for (int k = 1; k <= rp.n(); ++k)
                if (rp.row(k) < 0 && between(-rp.row(k), b.last, v.h(D2PD4)))
                    return 0;
            return accept(s, kIotaTonos, kCertain);
        }
        // c. a straight stick
        if (rs == -1 && ls == 1)
            return 0;
        // The straight form needs steady edges from the middle down to v.h(MD8), and after that
        // one of several reasons to accept, gathered in ok. If none applies, the bent form below
        // still gets its turn.
        if (std::abs(l2 - l3) <= v.w(D12)) {
            const int bottomRow = v.h(MD8);
            if (!(std::abs(l3 - v.L(bottomRow)) > v.w(D8) || std::abs(r2 - r3) > v.w(D12) ||
                  std::abs(r3 - v.R(bottomRow)) > v.w(D8))) {
                // A body short enough for its glyph needs no more proof: with H at 48 the limit is
                // 34. A taller one must have edges that do not move at all, or meet one of the
                // conditions added below.
                bool ok = H - b.last <= static_cast<int>(7.2f * H / 10) ||
                          (l2 == l3 && l3 == l4 && l4 <= v.w(D4) && r2 == r3 && r3 == r4);
                if (p1.leftRow() <= v.h(MD8))
                    ok = ok || (l4 <= l3 + v.w(D8) && r4 >= r3 - v.w(D8) && l3 - l4 <= v.w(D8)) ||
                         (l3 > l4 && v.R(v.h(MD12)) + 1 >= r3);
                if (p1.leftRow() > v.h(D2PD6)) {
                    const int d = l2 - p1.left();
                    ok = ok || d <= v.w(D12) || (d <= v.w(F5D24) && v.R(H - 1) + 1 >= r3) ||
                         (l2 > v.L(b.last + v.h(D12)) && l3 > v.L(v.h(MD12)) && v.R(v.h(MD12)) + 1 > r3);
                }
                if (ok)
                    return accept(s, kIotaTonos, kCertain);
            }
        }
        // d. a bent stick
        if (!(rs == -2 && ls == 2) && (l2 - l4 < v.w(D12) || r2 - r4 < v.w(D12) || p1.topCentre() < l3))
            return 0;
        // With H at 48, up to 38 rows from the band's last row accept at once. A longer body has
        // to show a clear bend in the right edge as well.
        if (H - b.last <= 8 * H / 10)
            return accept(s, kIotaTonos, kCertain);
        if (r2 - r4 < v.w(D4) && r2 - r3 < v.w(D4))
            return 0;
        if (r4 > v.R(v.h(D2PD3)) || (v.rightBays() == 1 && v.rb().dir() == 2 && v.rb().first() > v.h(D2P7D24)) ||
            lj.n() == 0)
            return accept(s, kIotaTonos, kCertain);
        if (lj.n() == 1 && v.leftBays() == 0) {
            const int r = lj.row(1);
            // This compares the sizes of the two sums without their signs: -12 and 5 give 7.
            const int drifts = std::abs(s->diff_sum_bottom_left) - std::abs(s->diff_sum_bottom_right);
            if (r4 <= r3 && ((r > v.h(D2PD4) && drifts < v.w(F7D24)) || (r < 0 && -r < v.h(D3PD12))))
                return accept(s, kIotaTonos, kCertain);
        }
        return 0;
    }
    // e. three parts: the mark at column 0, left of and above the other
    const Part p0 = v.part(0);
    // Either of the first two parts may be the mark. It has to start at column 0, end left of the
    // other and finish above the band.
    const bool leftMark = (p0.right() < p1.left() && p0.bottom() < b.first && p0.left() == 0) ||
                          (p1.right() < p0.left() && p1.bottom() < b.first && p1.left() == 0);
    if (!leftMark)
        return 0;
    if (v.rightBays() == 1 && v.rb().dir() == 2 && v.rb().first() > v.h(D2) && v.rb().last() > v.h(D2PD4)) {
        if ((v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().first() > b.last && v.lb().last() < v.h(D2)) ||
            l2 > v.L(b.last + v.h(D12)))
            return accept(s, kIotaTonos, 2);
    }
    // A body that broadens from the middle to the base, or narrows by more than two columns,
    // passes only if v.E moves right near the bottom.
    if (!(r2 - l2 + 1 >= v.R(H - 1) - v.L(H - 1) && (r2 - l2) - (r4 - l4) <= 2) &&
        v.E(H - 2) - v.E(v.h(D2PD3)) < 2 && v.E(v.h(MD8)) - r2 < 1)
        return 0;
    // Rejects a body whose two edges both swing by many columns. The limits of 10 and 3 are fixed,
    // so they bear more on large glyphs.
    if (v.L(b.last + 1) - l2 > 10 && l3 - l2 > 3 && v.R(b.last + 1) - r2 > 10 && r3 - r2 > 3)
        return 0;
    return accept(s, kIotaTonos, kCertain | 2);
}

int FRE_greek_capital_U_dialytika_tonos(FRE_CHAR_STATE* s)
{
    // The keys ask for different proof. Keys -2 and 0 have a band and end by requiring the
    // combined mark. Keys -1 and 6100 do not ask marks and judge the parts or the left steps
    // instead.
    const View v(s);
    const int key = v.key();
    const int W = v.W;
    if (key == -2) {
        if (v.parts() < 3 || v.bands() != 1 || !v.noHollows() ||
            armRows(v, v.band(0).last + 1, v.w(D3)) < v.h(D3P1) || v.lsteps().n() > 3 || v.rsteps().n() > 2 ||
            !cleanArms(v) || s->wing_row2)
            return 0;
        return require(s, FRE_GREEK_DIALYTIKA_TONOS, kUpsilonDialytikaTonos, kCertain);
    }
    if (key == -1) {
        // Without a band to start from, the arms are counted from v.h(D3PD12) down, and the gap
        // has to be wider than in the form with a band.
        if (v.parts() < 2 || v.bands() != 0 || !v.noHollows() || armRows(v, v.h(D3PD12), v.w(D3PD12)) < v.h(D3P1) ||
            v.lsteps().n() > 3 || v.rsteps().n() > 2 || !cleanArms(v) || s->wing_row2)
            return 0;
        if (v.parts() == 2) {
            if (v.part(0).width() < v.w(D2PD12) || (s->top_left_col < v.w(D4) && v.L(0) < v.w(D4)) ||
                s->top_right_col <= v.w(D2PD6))
                return 0;
            return accept(s, kUpsilonDialytikaTonos, kCertain);
        }
        if (v.parts() != 3 || s->top_left_col <= v.w(D3) || s->top_right_col <= v.w(D2PD6))
            return 0;
        const Part p0 = v.part(0), p1 = v.part(1);
        // The two marks are put in left to right order, whichever comes first in the list.
        const Part l = p1.left() < p0.left() ? p1 : p0, r = p1.left() < p0.left() ? p0 : p1;
        constexpr float kWider = 1.5f;
        // The taller mark must be more than 1.5 times as wide as the other, since it holds two of
        // the signs merged: beside one of 6 columns it needs at least 10. Marks of equal height
        // reject.
        if (r.height() > l.height())
            return r.width() > kWider * l.width() && r.left() > l.right() && l.right() <= W / 2 && r.left() >= v.w(D4)
                       ? accept(s, kUpsilonDialytikaTonos, kCertain)
                       : 0;
        if (l.height() > r.height())
            return l.width() > kWider * r.width() && r.topCentre() > l.topCentre() && l.right() <= v.w(MD8) &&
                           r.left() >= v.w(D2PD8)
                       ? accept(s, kUpsilonDialytikaTonos, kCertain)
                       : 0;
        return 0;
    }
    if (key == 0) {
        if (v.parts() < 2 || v.bands() < 1 || v.bands() > 2 || !v.noLoops() || v.deepTop() < 1 || v.deepTop() > 2 ||
            v.deepBottom() != 0 || v.shallowTop() > 2 || v.shallowBottom() > 1)
            return 0;
        // With two deep top bays the last one is taken as the cup. The first must then end above
        // the band and be narrow, as a gap between the marks is.
        const Reg cup = v.dtb(v.deepTop() - 1);
        if (cup.first() <= v.band(v.bands() - 1).last || cup.height() < v.h(D3P1))
            return 0;
        if (v.lsteps().n() > 3 || v.rsteps().n() > 3 || v.leftBays() > 2 || v.rightBays() > 1 || s->wing_row2 ||
            s->has_boot || s->foot_right)
            return 0;
        if (v.deepTop() == 2) {
            const Reg first = v.dtb(0);
            if (v.bands() != 1 || first.last() >= v.band(0).first || first.widest() >= v.w(F5D24) ||
                first.firstEnd() >= v.w(D2PD8))
                return 0;
        }
        if (v.rightBays() == 1 && v.rb().dir() == 2)
            return 0;
        return require(s, FRE_GREEK_DIALYTIKA_TONOS, kUpsilonDialytikaTonos, kCertain);
    }
    if (key == 6100) {
        if (!v.oneBody() || !v.noHollows() || armRows(v, v.h(D3PD12), v.w(D3)) < v.h(D3PD8) || v.lsteps().n() > 2 ||
            v.rsteps().n() > 2 || !cleanArms(v) || s->top_left_col <= v.w(D3) || s->top_right_col <= v.w(D2PD6))
            return 0;
        const Jumps lj = v.lsteps();
        // A step counts as high when it is larger than half the width and lies strictly between
        // v.h(F5D24) and v.h(D3), where the wide group of marks gives way to the body.
        auto high = [&](int k) { return lj.size(k) > W / 2 && between(std::abs(lj.row(k)), v.h(F5D24), v.h(D3)); };
        if ((lj.n() >= 1 && high(1)) || (lj.n() == 2 && high(2)))
            return accept(s, kUpsilonDialytikaTonos, kLikely, {kUpsilonDialytika});
        return 0;
    }
    return 0;
}

int FRE_greek_I_diaeresis(FRE_CHAR_STATE* s)
{
    const View v(s);
    if (v.key() != 0 || v.parts() != 3 || v.bands() != 1 || v.band(0).last >= v.h(D2) || !v.noLoops())
        return 0;
    const Band band = v.band(0);
    const int b = band.last + 1, k = v.h(D2PD6), H = v.H, W = v.W;
    // The capital form is named as a candidate because the same marks over a plain stick fit it
    // too.
    auto dialytika = [&]() { return decide(s, FRE_GREEK_DIALYTIKA, kIotaDialytika, kVeryLikely, {kCapIotaDialytika}); };
    // 1. a hooked foot
    if (v.noDeep() && v.noShallow() &&
        (v.leftBays() == 0 || (v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().last() <= v.h(D2P1) &&
                               v.lb().height() <= v.h(D8)))) {
        if (v.rightBays() == 1 && v.rb().dir() == 2 && v.rb().first() >= v.h(D2PD4) && v.rb().height() <= v.h(D8) &&
            s->wing_row && s->wing_row2 == 0 && s->has_waist == 0)
            if (const auto d = dialytika())
                return *d;
    }
    // 2. a plain stick
    if (!v.noHollows() || v.leftBays() != 0 || v.rightBays() > 1)
        return 0;
    // One right bay of direction 4 is tolerated, as long as it is narrow, lies high in the body
    // and starts well to the right.
    if (v.rightBays() == 1 && !(v.rb().dir() == 4 && v.rb().last() <= v.h(D3P1) && v.rb().first() > band.last &&
                                v.rb().lastStart() > v.w(D2P1) && v.rb().widest() < v.w(D3)))
        return 0;
    if ((v.ls() != 1 && v.ls() != 2) || (v.rs() != -1 && v.rs() != -2))
        return 0;
    // The margins are searched from below the band down to row k, so the dots above have no
    // influence on the stick's measure.
    const View::At left = v.minMargin(b, k, 0), right = v.minMargin(b, k, 1);
    const int mL = left.value, rL = left.row, mR = right.value, rR = right.row;
    const int foot = s->bottom_hbar_last;
    // a. serifs
    if (s->bottom_hbar && v.runs(k) == 2 && v.runs(foot) == 2 && std::abs(rL - rR) <= 3 &&
        W - mL - mR - v.span(k) > 1 && s->bottom_hbar_width - v.span(k) > 1 && mL < v.L(k) && v.RM(k) > mR &&
        v.L(foot) < v.L(k) && v.R(k) < v.R(foot))
        if (const auto d = dialytika())
            return *d;
    // b. a straight stick
    if (rL < k && v.L(k) >= mL && v.runs(b) == 2 && v.runs(k) == 2 && std::abs(v.RM(b) - v.RM(k)) <= 1 &&
        v.R(H - 1) >= v.R(k))
        return dialytika().value_or(0);
    // c. a bent stick
    const Jumps lj = v.lsteps();
    if (v.noHollows() && v.rightBays() == 0 && v.plainSides() && lj.n() == 1 && v.rsteps().n() == 0 &&
        between(std::abs(lj.row(1)), band.last, v.h(D3PD12)) && v.L(b) == 0 && lj.size(1) >= v.w(D3) &&
        s->wing_row2 == 0 && s->single_wing_row_a && s->has_waist == 0 && s->foot_right == 0 &&
        s->top_foot_right == 0)
        if (const auto d = dialytika())
            return *d;
    // d. feet
    if (s->foot_left == 0 && s->foot_right == 0)
        return dialytika().value_or(0);
    // Both feet or neither make an even base, and the marks then decide. With one foot only, the
    // stick needs a wide bottom bar or passes the stroke width test below.
    if (s->foot_left > 0 && s->foot_right > 0)
        return dialytika().value_or(0);
    if (s->bottom_hbar && s->bottom_hbar_width >= v.w(D4))
        return dialytika().value_or(0);
    // With a left foot only, the stroke under the band may be at most 2 columns wider than at the
    // last row: 5 over 3 passes, 6 over 3 does not.
    if (s->foot_left > 0 && firstBlack(v, b) <= firstBlack(v, H - 1) + 2)
        return dialytika().value_or(0);
    return 0;
}

int FRE_greek_capital_U_diaeresis(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    if (key == 0)
        return upsilonOverBand(s, true);
    if (key != 1101 && key != 2101)
        return 0;
    if (!v.oneBody() || v.leftBays() || v.rightBays() || v.deepTop() != 1 || v.deepBottom() != 0 || !v.noLoops() ||
        !v.noShallow() || v.dtb().last() <= v.h(D2PD6))
        return 0;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    if (lj.n() != 1 || rj.n() != 1)
        return 0;
    // The dots are joined to the arms here, so each side must have one step with a positive row in
    // the top third, nearly level with the other: rows 8 and 10 pass, 8 and 11 do not.
    const int rl = lj.row(1), rr = rj.row(1);
    if (rl < 1 || rr < 1 || rl >= v.h(D3) || rr >= v.h(D3) || std::abs(rl - rr) > 2)
        return 0;
    // Above the left step, the edges must have the classes 1 and -1, which gives the block of
    // merged dots upright sides.
    const View::Classes c = v.upperLine(0, rl);
    if (c.left != 1 || c.right != -1 || s->bottom_left_col <= v.lp().q3())
        return 0;
    return accept(s, kUpsilonDialytika, kCertain);
}

int FRE_greek_small_O_acute(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    const int H = v.H, W = v.W;
    if (keyIn(key, {1109, 1110, 1309, 1310, 2110, 2309, 2310})) {
        if (!v.oneBody() || v.loops() != 1 || !v.noDeep() || !v.noShallow() || v.leftBays() || v.rightBays() ||
            s->wing_row2 || s->has_waist || s->top_hbar || s->bottom_hbar != 1)
            return 0;
        const Reg o = v.loop();
        // As in the alpha verifier, t estimates the row where the body begins: a loop from row 20
        // to 36 with H at 40 gives 15. The mark must take at least v.h(D12) rows above it.
        const int t = o.first() + o.last() - H - 1;
        if (t >= v.h(D12) && o.first() <= v.h(D2) && (o.first() + o.last()) / 2 > v.h(D2P1) && v.L(t) > v.w(D4) &&
            v.L(0) > v.w(D3) && o.mid() > v.h(D2))
            return accept(s, kOmicronTonos, kCertain);
        return 0;
    }
    if (key != 0 || v.bands() != 1 || v.parts() != 2)
        return 0;
    const Band b = v.band(0);
    // Left steps that split the ring into the bowls of an alpha reject.
    auto stepVeto = [&](int limit) { return alphaSteps(v, b.last, limit, 0); };
    const bool bandHigh = b.first < v.h(D3PD12) && b.last < v.h(D3PD8);
    // a. a closed ring
    if (v.loops() == 1 && v.noDeep() && v.noShallow() && v.leftBays() == 0 && v.rightBays() == 0 &&
        s->wing_row2 == 0 && s->has_waist == 0 && bandHigh && v.loop().mid() >= v.h(D2P1)) {
        const Reg o = v.loop();
        const int m = o.mid();
        // If the walls are equal, the inner width plus twice the first wall comes close to W: 20
        // and 5 give 30, which passes for W at 32. The loop's centre is the alternative test.
        const bool centred = std::abs(v.g(m) + 2 * firstBlack(v, m) - W) <= 4 ||
                             within(o.centre(), v.w(D3P1), v.w(D2PD8));
        if (centred) {
            if (stepVeto(m))
                return 0;
            // An alpha with its stem pressed against the bowl can look the same, so kAlphaTonos
            // remains a candidate.
            if (const auto d = decide(s, FRE_GREEK_TONOS, kOmicronTonos, kLikely, {kAlphaTonos}))
                return *d;
        }
    }
    // b. a broken ring
    if (!v.noHollows() || v.leftBays() || v.rightBays())
        return 0;
    const int limit = v.h(D2PD12);
    // r0 becomes the first row below the band with two black runs. Finding none rejects, unless
    // the body starts so low that there was nothing to search.
    int r0 = -1;
    for (int r = b.last + 1; r < limit && r0 < 0; ++r)
        if (v.runs(r) == 3)
            r0 = r;
    if (r0 < 0 && b.last + 1 <= limit)
        return 0;
    int length = 0;
    if (r0 >= 0)
        for (int r = r0; r < H && v.runs(r) >= 3; ++r) {
            // From r0 on, the rows may show only two runs with v.g no larger than v.w(D8), so this
            // takes rings too tight to count as a loop. One wider row rejects, and the stretch
            // must be longer than v.h(D3).
            if (v.runs(r) > 3 || v.g(r) > v.w(D8))
                return 0;
            ++length;
        }
    if (length <= v.h(D3) || s->wing_row2 || s->has_waist || !bandHigh || stepVeto((H - b.last) / 2))
        return 0;
    // Rejects a mark that starts at row 0 as two strokes and has become one wider run by its last
    // row, a shape that does not fit a single accent.
    const int markRow = v.part(0).bottom();
    if (v.runs(0) == 3 && v.runs(markRow) == 2 && v.L(0) <= v.L(markRow) && v.runLen(0, 2) < v.runLen(markRow, 1))
        return 0;
    return require(s, FRE_GREEK_TONOS, kOmicronTonos, kCertain);
}

int FRE_greek_capital_U_acute(FRE_CHAR_STATE* s)
{
    const View v(s);
    if (v.key() == 0)
        return upsilonOverBand(s, false);
    if (v.key() != -1)
        return 0;
    if (v.bands() != 0 || v.parts() != 2 || !v.noHollows() || v.leftBays() || v.rightBays())
        return 0;
    const int mid = v.g(v.h(D2));
    // The arms of this form have to run parallel: v.g at a higher and a lower row may differ from
    // that at v.h(D2) by no more than 3.
    if (std::abs(v.g(v.h(D3PD8)) - mid) > 3 || std::abs(v.g(v.h(D2PD4)) - mid) > 3)
        return 0;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    if (lj.n() < 1 || rj.n() < 1 || v.L(1) < lj.size(lj.n()) || v.g(1) > rj.size(rj.n()))
        return 0;
    // marks is not asked for this key, so any foot, bar or waist sign is enough to reject.
    if (s->inner_foot[2] || s->inner_foot[3] || s->foot_left || s->foot_right || s->wing_row2 || s->has_waist ||
        s->top_hbar || s->middle_hbar || s->upper_hbar || s->top_vbar || s->upper_vbar)
        return 0;
    return accept(s, kUpsilonTonos, kCertain);
}

int FRE_greek_small_omega_acute(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    if (key != 0 && key != 6100)
        return 0;
    const int H = v.H, W = v.W;
    const Profile lp = v.lp(), rp = v.rp();
    const int ldb = s->diff_sum_bottom_left, rdb = s->diff_sum_bottom_right;
    // Normally the left edge moves in and the right edge moves in or stays, but not both still: 3
    // and 0 pass, 0 and 0 fail. Glyphs under 28 rows get a second chance when both edges lean left
    // towards the bottom.
    const bool driftOk = (ldb >= 0 && rdb <= 0 && !(ldb == 0 && rdb == 0)) ||
                         (ldb < 0 && rdb < 1 && H < 28 && lp.bot() < lp.mid() && rp.bot() < rp.mid());
    auto manyRuns = [&](int a, int b) {
        int n = 0;
        for (int r = std::max(a, 0); r < b && r < H; ++r)
            n += v.runs(r) > 3;
        return n;
    };
    const bool plainBottom = s->bottom_left_col >= 0 && s->bottom_right_col < W - 1;
    if (key == 6100) {
        if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowTop() != 0 || v.shallowBottom() > 1 ||
            v.leftBays() > 1 || v.rightBays() != 0 || s->has_waist || s->wing_row2 || s->has_boot ||
            v.lsteps().n() > 2 || v.rsteps().n() > 2)
            return 0;
        const int h2 = v.h(D2), low = v.h(D2P7D24);
        // The tonos shows as enough single-run rows at the top, with both edges drifting outwards
        // below the middle, where the body starts.
        const bool stickTop = v.oneRunRows(0, v.h(D3PD12)) >= v.h(D3) && v.drift(h2, low, 1) <= -1 &&
                              v.drift(h2, low, 0) >= 1;
        const Reg sb = v.sbb();
        // The shallow bay's measures are used only when exactly one exists; otherwise the bottom
        // columns decide.
        const bool bottomOk = v.shallowBottom() == 1 ? sb.first() > v.h(D2PD4) && sb.firstSpan() <= v.h(D12) &&
                                                           sb.firstStart() > v.w(F7D24)
                                                     : plainBottom;
        return stickTop && manyRuns(h2, v.h(MD12)) >= v.h(D3PD12) && bottomOk && driftOk
                   ? accept(s, kOmegaTonos, kCertain)
                   : 0;
    }
    if (v.parts() > 3 || v.bands() != 1 || v.loops() > 2 || v.deepTop() != 1 || v.deepBottom() > 1 ||
        v.shallowTop() != 0 || v.shallowBottom() > 1 || v.leftBays() || v.rightBays() || s->wing_row2 ||
        s->has_boot || v.rsteps().n() > 1 || v.lsteps().n() > 1)
        return 0;
    const Band b = v.band(0);
    // At most two loops have been let through, so the first and the last cover them all. They are
    // accepted only as small closures in a bowl, not as a ring of the letter's size.
    if (v.loops() > 0)
        for (const Reg& o : {v.loop(0), v.lastLoop()})
            if (o.widest() > v.w(F5D24) || o.last() < b.first || o.height() > v.h(D2))
                return 0;
    if (v.parts() == 3 && (v.part(0).height() > v.h(D2) || v.part(1).height() > v.h(D2)))
        return 0;
    const Reg u = v.dtb();
    const bool openCup = u.first() > b.last && u.widest() >= v.w(F7D24) && u.height() >= v.h(D3PD12) &&
                         u.widestRow() <= v.h(D2PD4);
    bool bottomOk = plainBottom;
    // One deep bottom bay takes precedence over a shallow one, and either replaces the plain test.
    // The bay must be low, start narrow and stay narrower than the cup above it.
    if (v.deepBottom() == 1) {
        const Reg d = v.dbb();
        bottomOk = d.first() > v.h(D2P5D24) && d.firstSpan() <= v.h(D12) && d.firstStart() > v.w(F7D24) &&
                   d.widest() < u.widest();
    } else if (v.shallowBottom() == 1) {
        const Reg sb = v.sbb();
        bottomOk = sb.first() > v.h(D2PD4) && sb.firstSpan() <= v.h(D6) && sb.firstStart() > v.w(F7D24) &&
                   sb.widest() < u.widest();
    }
    // In an open cup the count stops before the cup's end, where the inner stroke merges with the
    // bowls. Without one it runs down to v.h(MD12).
    const int n = manyRuns(u.first() + 1, openCup ? u.last() - 2 : v.h(MD12));
    const int d = u.height();
    if (!openCup && n + d < v.h(D3PD12))
        return 0;
    // The middle stroke must show over nearly a third of the cup: with d at 24, a count of 7
    // passes and 6 rejects.
    if (n < d / 3 - 1 || !bottomOk || !driftOk)
        return 0;
    return require(s, FRE_GREEK_TONOS, kOmegaTonos, kCertain);
}

} // extern "C"
