// Greek small letters whose bodies hold loops: theta, sigma, delta, beta
// (its verifier is named after the capital but writes the small letter) and
// phi.
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// Each of the four sums must reach v.w(D8) in size with its own sign, so one flat quarter is
// enough to fail. With v.w(D8) at 4, the sums -4, 4, 4, -4 pass and -3, 4, 4, -4 do not. Theta
// falls back on this when its edge classes do not settle the outline by themselves.
bool rounded(const View& v)
{
    const FRE_CHAR_STATE* s = v.s;
    return s->diff_sum_top_left <= -v.w(D8) && s->diff_sum_top_right >= v.w(D8) &&
           s->diff_sum_bottom_left >= v.w(D8) && s->diff_sum_bottom_right <= -v.w(D8);
}

// The widest left and right margins over rows 1..e: a wide top when the
// left one reaches W/8 and the right one W/4.
bool wideTop(const View& v, int e)
{
    // Delta passes e as the row after its loop's first row, or v.h(D2) when it has no loop, so the
    // measure stays on the stroke above the bowl.
    int16_t a = 0, b = 0;
    FRE_left_right_w(v.s, &a, &b, 1, e, 2);
    return a >= v.w(D8) && b >= v.w(D4);
}

// The waist measures: no left waist and a right waist between H/6 and `to`.
bool rightWaist(const View& v, int from, int to)
{
    // A nonzero waist_row fails at once, whatever the width. With the bounds 5 and 20, a width of
    // 12 passes and 25 does not.
    return v.s->waist_row == 0 && within(v.s->waist_width, from, to);
}

} // namespace

extern "C" {

int FRE_greek_small_theta(FRE_CHAR_STATE* s)
{
    const View v(s);
    if (!keyIn(v.key(), {1114, 1314, 2314}))
        return 0;
    // Both loop(0) and loop(1) are read below, so the count of two has to be settled first.
    if (!v.oneBody() || v.loops() != 2 || !v.noDeep() || !v.noShallow())
        return 0;
    if (s->has_waist || s->waist_row || s->waist_width || !(s->upper_hbar || s->middle_hbar))
        return 0;
    if (s->wing_row2 || s->single_wing_row_a || s->single_wing_row_b)
        return 0;
    const Reg o1 = v.loop(0), o2 = v.loop(1);
    // The rings must lie strictly on either side of v.h(D2). With that row at 18, mids of 10 and
    // 26 pass, while 18 and 28 fail because the first is not above it.
    if (!(o1.mid() < v.h(D2) && v.h(D2) < o2.mid() && std::abs(o1.height() - o2.height()) <= v.h(D3)))
        return 0;
    // Rows crowded with runs are counted from the top of the first ring to the end of the second,
    // and a few are tolerated. With v.h(D8) at 4, three such rows pass and four reject.
    int crowded = 0;
    for (int r = o1.first(); r <= o2.last(); ++r)
        crowded += v.runs(r) > 3;
    if (crowded >= v.h(D8))
        return 0;
    // This outline fits kCapTheta and '8' too, so they go along as candidates and the flag is only
    // kLikely. The slanted form tested next, whose lower ring is centred left of the upper one,
    // names no rivals.
    if ((v.rs() == -5 && v.ls() == 4) || (v.ls() != 5 && v.rs() != -4 && rounded(v)))
        return accept(s, kTheta, kLikely, {kCapTheta, '8'});
    if (o2.centre() < o1.centre() && (v.ls() == 4 || v.ls() == 2) && (v.rs() == -5 || v.rs() == -2) &&
        s->diff_sum_top_left <= -v.w(D8) && s->diff_sum_bottom_right <= -v.w(D8))
        return accept(s, kTheta, kCertain);
    return 0;
}

int FRE_greek_small_sigma(FRE_CHAR_STATE* s)
{
    const View v(s);
    const bool open = v.key() == 1100;
    if (!open && !keyIn(v.key(), {1109, 2109, 2110, 2111, 2309, 2510, 2609, 2610}))
        return 0;
    if (!v.oneBody() || !v.noDeep())
        return 0;
    // c carries the right step count out of the loop branch. The open branch returns before c is
    // read, so its initial 0 has no effect there.
    int c = 0;
    if (open) {
        if (!v.noLoops() || !v.noShallow())
            return 0;
        int n = 0;
        // With no loop to measure, the rows where v.g stays small stand in for one. The floor of 2
        // keeps the limit workable on narrow glyphs: a v.w(D8) of 1 still allows 2.
        for (int r = v.h(F5D24); r < v.h(D2PD3); ++r)
            n += v.runs(r) == 3 && v.g(r) <= std::max<int>(v.w(D8), 2);
        if (n <= v.h(D2P1))
            return 0;
        if (v.lsteps().n() != 0 || v.rsteps().n() > 1 || v.leftBays() || v.rightBays())
            return 0;
    } else {
        if (v.loops() != 1 || v.shallowTop() > 1 || v.shallowBottom() != 0)
            return 0;
        const Reg o = v.loop();
        const int h = o.height();
        if (std::abs(o.mid() - v.H / 2) > std::max<int>(v.h(D8), 2) || h < v.h(D3PD12))
            return 0;
        // A ring narrower than v.w(D4) passes only if it is both slim and tall. With H at 40, a
        // widest of 6 gives 36 and is slim enough, while 7 gives 42 and rejects.
        if (!(o.widest() >= v.w(D4) || (6 * o.widest() < v.H && h > v.h(D2P1))))
            return 0;
        c = v.rsteps().n();
        if (v.lsteps().n() != 0 || c > 2 || v.leftBays() != 0 || v.rightBays() > 1)
            return 0;
    }
    // the common tail
    if (s->wing_row || s->wing_row2 || s->has_waist || s->has_cap || !s->top_hbar)
        return 0;
    const int ldt = s->diff_sum_top_left, ldb = s->diff_sum_bottom_left;
    const int rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
    if (ldb < 1 || ldt >= 0 || rdb > 0)
        return 0;
    // A bottom-right sum of 0 does not tell whether the edge moved at all, so two rows are
    // compared directly. Values of 30 and 29 are enough; 30 and 30 reject.
    const int bottomDrift = v.R(v.h(D2PD3) - 1) - v.R(v.H - 1);
    if (rdb == 0 && bottomDrift < 1)
        return 0;
    if (s->top_foot_left != 0 || (s->foot_left != 0 && ldb < v.w(D12)) || s->foot_right != 0)
        return 0;
    // A short bar on a body that is not curled is the weak case. The open form rejects it
    // outright, and the loop form must then show that its top reaches out or is stepped.
    const bool curled = ldt <= -v.w(D8) && ldb >= v.w(D8) && rdt <= 0 && rdb <= -v.w(D12);
    const bool shortTop = s->top_foot_right < std::max<int>(v.w(D12), 2);
    const Profile lp = v.lp(), rp = v.rp();
    if (open) {
        if (shortTop && !curled)
            return 0;
        if (!keyIn(v.ls(), {4, 2, 1}) || !keyIn(v.rs(), {-5, -2, -1}))
            return 0;
        return accept(s, kSigma, kCertain);
    }
    if (shortTop && !curled) {
        const bool reaches = rp.top() >= rp.mid() + v.w(D12) && rp.top() >= rp.q3() + v.w(D12) &&
                             rp.top() >= rp.bot() + v.w(D8);
        const Jumps rj = v.rsteps();
        // The count is tested first because step 1 is read right after it. The row can be
        // negative, so its absolute value is compared with v.h(D4).
        const bool stepped = c == 1 && rj.size(1) >= v.w(D6) && std::abs(rj.row(1)) < v.h(D4) &&
                             rp.top() > rp.q1() && rp.top() > rp.q3() && rp.bot() < rp.top();
        if (!reaches && !stepped)
            return 0;
    }
    if (!within(v.ls(), 0, 4) || !keyIn(v.rs(), {-5, -3, -2, -1}))
        return 0;
    // a right edge that runs almost straight with a bulging left edge
    if (c == 0 && v.rightBays() == 0 && rp.top() - rp.q1() <= v.w(D12) && rp.q1() - rp.mid() <= v.w(D8) &&
        rp.mid() - rp.q3() <= v.w(D12) && rp.q3() - rp.bot() <= v.w(D6) && lp.q1() < lp.top() &&
        lp.top() - lp.mid() >= v.w(D3) && lp.bot() > lp.mid())
        return 0;
    return accept(s, kSigma, kCertain);
}

// Three key groups are handled in turn: a loop with signs of a neck above it, no loop at all, and
// a loop with prone or foot signs. Each block ends in its own return, so a glyph that fails in one
// is not tried in the next.
int FRE_greek_small_delta(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int H6 = v.h(D6);
    if (keyIn(v.key(), {1610, 2610})) {
        if (!v.oneBody() || v.loops() != 1 || !v.noDeep())
            return 0;
        const Reg o = v.loop();
        const int f = o.first();
        const bool c15 = rightWaist(v, H6, f) || wideTop(v, f + 1);
        const bool c61 = within(s->wing_row, H6, f) || (s->top_vbar && s->top_vbar_right <= f);
        if ((s->has_cap && !s->top_hbar) || f <= H6)
            return 0;
        // A right bay ending by the loop's first row, together with c15, is enough to accept. c61
        // only decides whether '6' stays as a candidate. The step test that follows has no such
        // bay to rely on, so it demands both.
        if (v.rightBays() == 1 && v.rb().last() <= f && c15)
            return c61 ? accept(s, kDelta, kCertain) : accept(s, kDelta, kLikely, {'6'});
        const Profile rp = v.rp();
        if (rp.n() == 1 && std::abs(rp.row(1)) <= f && c15 && c61)
            return accept(s, kDelta, kLikely, {kAlpha});
        return 0;
    }
    if (v.key() == 1100) {
        if (!v.oneBody() || !v.noLoops() || !v.noDeep())
            return 0;
        const int h2 = v.h(D2);
        const bool c30 = (s->prone_2 > 0 && !s->prone_8 && !s->prone_6 && !s->prone_4) ||
                         (s->top_foot_right > 0 && !s->foot_left && !s->foot_right) ||
                         (s->top_hbar && s->top_hbar_width >= v.w(D6));
        const bool c82 = rightWaist(v, H6, h2) || wideTop(v, h2);
        const bool c86 = within(s->wing_row, H6, h2) || (s->top_vbar && s->top_vbar_right <= v.h(D2PD4));
        if (!c30 || !c82 || !c86)
            return 0;
        // The bowl is not closed in this form, so three sample rows from v.h(D2) down must each
        // still show two black runs, which is what a runs value of 3 stands for.
        if (v.runs(h2) < 3 || v.runs(v.h(D2P1)) < 3 || v.runs(v.h(D2PD12)) < 3)
            return 0;
        return accept(s, kDelta, kLikely, {'1'});
    }
    if (keyIn(v.key(), {1110, 1111, 1310, 2110, 2310})) {
        if (!v.oneBody() || v.loops() != 1 || !v.noDeep())
            return 0;
        const Reg o = v.loop();
        const int f = o.first();
        const bool p = s->prone_2 >= 1 && !s->prone_8 && !s->prone_6;
        const bool q = s->top_foot_right > 0 && !s->foot_left && !s->foot_right;
        if (f > H6 && rightWaist(v, H6, f) && p && !s->prone_4 && within(s->wing_row, H6, f))
            return accept(s, kDelta, kCertain);
        // This works out as q, or p with prone_4 at zero. The wide top bar accepted just below
        // replaces this evidence, so c106 matters only after that test.
        const bool c106 = p ? (!s->prone_4 || q) : q;
        const bool c113 = rightWaist(v, H6, f) || wideTop(v, f + 1);
        const bool c120 = within(s->wing_row, H6, f) || (s->top_vbar && s->top_vbar_right <= o.last());
        if (f <= H6)
            return 0;
        if (c113 && c120 && s->top_hbar && s->top_hbar_width >= v.w(D6))
            return accept(s, kDelta, kCertain);
        if (!c106 || !c113)
            return 0;
        return c120 ? accept(s, kDelta, kCertain) : accept(s, kDelta, kLikely, {'8'});
    }
    return 0;
}

int FRE_greek_capital_B_sharp(FRE_CHAR_STATE* s)
{
    const View v(s);
    const bool foot = v.key() == 1102;
    const bool twoLoops = keyIn(v.key(), {1114, 1314, 1614});
    const bool oneLoop = keyIn(v.key(), {1109, 1110, 1111, 1311, 1609, 1611, 2611});
    if (!foot && !twoLoops && !oneLoop)
        return 0;
    const int ls = v.ls();
    if (ls != 1 && ls != 2)
        return 0;
    const bool c8 = ls == 1 ? s->diff_sum_top_left <= -v.w(D8) && s->diff_sum_top_right >= v.w(D8)
                            : s->diff_sum_top_left <= -v.w(D12) && s->top_foot_left == 0 && s->prone_8 == 0;
    const View::At wide = v.maxMargin(v.h(F5D24), v.h(D2PD12), 1);
    const int m = wide.value, r = wide.row;
    // k is the direct waist reading. Where it fails, the largest margin m on side 1 may replace
    // it, provided its row r lies where the notch between the bowls belongs. Each of the three
    // forms sets that place from its own bay or loops.
    const bool k = s->waist_row == 0 && within(s->waist_width, v.h(D4), v.h(D2PD4));
    if (!v.oneBody() || s->wing_row || s->wing_row2)
        return 0;
    const int H6 = v.h(D6);
    if (foot) {
        if (!v.noLoops() || v.deepTop() != 0 || v.deepBottom() != 1 || !v.noShallow())
            return 0;
        const Reg d = v.dbb();
        const bool c71 = k || (m >= v.w(F5D24) && std::abs(r - d.narrowRow()) <= H6);
        const bool c82 = d.openRow() >= v.h(D2PD4) && d.first() <= v.h(D3);
        return c71 && c82 && c8 ? accept(s, kBeta, kCertain) : 0;
    }
    if (twoLoops) {
        if (v.loops() != 2 || !v.noDeep() || v.shallowTop() != 0 || v.shallowBottom() > 1)
            return 0;
        const Reg o1 = v.loop(0), o2 = v.loop(1);
        if (!k && !(m >= v.w(F5D24) && o1.last() <= r && r <= o2.first()))
            return 0;
        if (o1.last() >= o2.first())
            return 0;
        // Failing c8 is not final here as it is in the other forms: has_boot still admits the
        // letter, with kCapBeta as the candidate.
        if (c8)
            return accept(s, kBeta, kLikely, {'8'});
        return s->has_boot ? accept(s, kBeta, kLikely, {kCapBeta}) : 0;
    }
    if (v.loops() != 1 || !v.noDeep() || v.shallowTop() != 0 || v.shallowBottom() > 1)
        return 0;
    const Reg o = v.loop();
    if (o.last() >= v.h(D2PD12) && o.height() >= v.h(D3PD12)) {
        if (ls == 1) {
            if (k)
                return c8 ? accept(s, kBeta, kCertain) : 0;
            return m >= v.w(D6) && std::abs(o.mid() - r) <= H6 && c8 ? accept(s, kBeta, kCertain) : 0;
        }
        const bool deep = o.last() > v.h(D2PD6);
        if (k)
            return c8 && deep ? accept(s, kBeta, kCertain) : 0;
        // The narrow row is held to the widest margin's row alone; the loop's
        // middle row sets no second bound on it.
        return m >= v.w(F5D24) && std::abs(o.narrowRow() - r) <= H6 && c8 && deep ? accept(s, kBeta, kCertain) : 0;
    }
    if (o.first() < v.h(D4) || o.last() > v.h(D2PD4))
        return 0;
    if (k)
        return c8 ? accept(s, kBeta, kCertain) : 0;
    return m >= v.w(F5D24) && std::abs(o.first() - r) <= H6 && c8 ? accept(s, kBeta, kCertain) : 0;
}

int FRE_greek_small_phi(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key();
    const bool twinTop = key == 2318, beside = key == 2111, open = key == 1300;
    const bool twins = keyIn(key, {1112, 1312, 1612, 2112, 2312});
    const bool notch = keyIn(key, {1131, 1331, 1631, 2131, 2331, 2631});
    if (!twinTop && !beside && !open && !twins && !notch)
        return 0;
    if (!v.oneBody() || v.deepBottom() || v.shallowBottom() || v.leftBays() || v.rightBays())
        return 0;
    if (s->wing_row || s->wing_row2 || s->has_waist)
        return 0;
    // The notch form is exempt because it makes its own step test in the last branch, where up to
    // two steps a side are allowed.
    if (!notch) {
        if (v.lsteps().n() > 1 || v.rsteps().n() > 1)
            return 0;
        if (v.shallowTop() == 1 && v.stb().last() > v.h(F5D24))
            return 0;
    }
    const int H = v.H;
    // The sum of a loop's first and last rows lies as far below the loop as row 0 lies above it.
    // Near the bottom it is pulled back so that rows remain to measure: with H at 40, a sum of 39
    // becomes 37, while 38 is kept.
    auto bandStart = [&](int sum) { return sum >= H - 1 ? H - 3 : sum; };
    const int tol12 = std::max<int>(v.w(D12), 2);
    // The stroke below the loops: wide margins on both sides from row s.
    auto stemBelow = [&](int from, int t) {
        if (v.sideSum(from, H - 1) < v.w(D2PD12))
            return false;
        const int ml = v.maxMargin(from, H - 1, 0).value, mr = v.maxMargin(from, H - 1, 1).value;
        // Either both margins are wide and nearly equal, or the right one is very wide and the
        // left one somewhat smaller, which admits a stem standing left of the middle.
        return (ml >= v.w(D3) && mr >= v.w(D3) && std::abs(ml - mr) <= t) ||
               (mr >= v.w(D2) && ml >= v.w(F5D24) && ml < mr);
    };
    auto twinLoops = [&](int limit) {
        // The loops are put in column order here, whichever comes first in the list. The left one
        // must then end before the right one starts at the first, middle and last rows, so
        // interleaved rings fail.
        const bool firstIsA = v.loop(0).midStart() <= v.loop(1).midStart();
        const Reg a = firstIsA ? v.loop(0) : v.loop(1), b = firstIsA ? v.loop(1) : v.loop(0);
        const int hTol = std::max<int>(v.h(D12), 2);
        return a.last() <= v.h(D2PD4) && a.widest() < limit && a.lastEnd() < b.lastStart() &&
               a.firstEnd() < b.firstStart() && a.midEnd() < b.midStart() && std::abs(a.first() - b.first()) <= hTol &&
               std::abs(a.last() - b.last()) <= hTol &&
               std::abs(a.widest() - b.widest()) <= std::max<int>(v.h(D8), 2);
    };
    bool ok = false;
    if (twinTop) {
        if (v.loops() != 2 || v.deepTop() != 1 || v.shallowTop() != 0)
            return 0;
        const Reg t = v.dtb();
        ok = twinLoops(v.w(F5D24)) && t.last() < v.h(D4) && t.firstStart() < v.W / 2 &&
             stemBelow(bandStart(v.loop(0).first() + v.loop(0).last()), tol12);
    } else if (beside) {
        if (v.loops() != 1 || v.deepTop() != 0 || v.shallowTop() > 1)
            return 0;
        const Reg o = v.loop();
        // k counts the loop rows that also show the narrow second bowl beside it. It may miss the
        // loop's height by v.h(D8) at most: with a height of 16 and a limit of 4, k must be at
        // least 12.
        int k = 0;
        for (int r = o.first(); r < o.last(); ++r)
            k += v.runs(r) == 4 && v.g(r) <= tol12;
        ok = o.last() < v.h(D2PD4) && o.height() >= v.h(D3PD12) && o.firstStart() >= v.w(D3PD12) &&
             o.midStart() >= v.w(D3) && o.lastStart() >= v.w(D4) && std::abs(o.height() - k) <= v.h(D8) &&
             stemBelow(bandStart(o.first() + o.last()), tol12);
    } else if (open) {
        if (!v.noLoops() || v.deepTop() != 0 || v.shallowTop() > 1 ||
            s->top_right_col - s->top_left_col <= v.w(D4))
            return 0;
        int k = 0;
        for (int r = 0; r < v.h(MD8); ++r)
            k += v.runs(r) == 4 && v.runLen(r, 1) <= tol12 && v.runLen(r, 2) <= tol12;
        const int from = v.h(MD12) >= H - 2 ? H - 3 : v.h(MD12);
        ok = k > v.h(D3PD12) && stemBelow(from, tol12);
    } else if (twins) {
        if (v.loops() != 2 || v.deepTop() != 0 || v.shallowTop() > 1)
            return 0;
        ok = twinLoops(v.w(F7D24)) && stemBelow(bandStart(v.loop(0).first() + v.loop(0).last()), tol12);
    } else {
        if (v.loops() != 1 || v.deepTop() != 1 || v.shallowTop() != 0 || v.lsteps().n() > 2 ||
            v.rsteps().n() > 2)
            return 0;
        const Reg o = v.loop(), t = v.dtb();
        // The deep top bay t plays the left bowl and the loop o the right one. The bay must lie
        // left of the loop, be taller, and end at nearly the same row.
        ok = o.last() < v.h(D2PD4) && o.height() >= v.h(F7D24) && o.firstStart() > v.w(D3PD12) &&
             o.midStart() > v.w(D3PD12) && o.lastStart() >= v.w(D3) && t.last() < v.h(D2PD4) &&
             t.firstEnd() < o.firstEnd() && t.midEnd() < o.midStart() && t.lastEnd() < o.lastStart() &&
             t.height() > o.height() && std::abs(t.last() - o.last()) <= std::max<int>(v.h(D12), 2) &&
             std::abs(t.widest() - o.widest()) <= v.h(D6) &&
             stemBelow(bandStart(o.first() + o.last()), std::max<int>(v.w(D8), 2));
    }
    return ok ? accept(s, kPhi, kCertain) : 0;
}

} // extern "C"
