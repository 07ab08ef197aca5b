// Greek small letters drawn with open strokes and no closed loop: zeta, xi,
// final sigma, epsilon, gamma, lamda and tau (a bar over a stem, with its
// foot).
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// Codes passed to accept() as the result or as alternates. They are 16 bits wide, so they go into
// the uint16_t array that Tau::plain() copies to s->candidates without narrowing.
enum : uint16_t {
    kCapIotaCode = 0x0399,
    kCapLamda = 0x039B,
    kCapTau = 0x03A4,
    kEpsilon = 0x03B5,
    kZeta = 0x03B6,
    kSmallLamda = 0x03BB,
    kNu = 0x03BD,
    kXi = 0x03BE,
    kEndSigma = 0x03C2,
    kTau = 0x03C4
};

// A step of a list, or the zero step of the cleared records when the list
// holds fewer entries: the rules read the first entry of lists that may be
// empty.
struct Step {
    // The zero defaults matter to the callers: a missing step passes a test such as size < limit
    // and fails one such as size >= limit.
    int row = 0, size = 0;
};
// Steps count from 1, unlike bays, whose index starts at 0. An index below 1 or above j.n() gives
// the zero step instead of reading the list.
Step stepAt(const Jumps& j, int k) { return k >= 1 && k <= j.n() ? Step{j.row(k), j.size(k)} : Step{}; }
// For an empty list this asks for index 0, which stepAt() turns into the zero step.
Step lastStep(const Jumps& j) { return stepAt(j, j.n()); }

// Holds what the tau rules share: the state, its View and the two dimensions.
// FRE_greek_small_tau() builds one and calls a single rule method, which returns 0 for no match.
struct Tau {
    FRE_CHAR_STATE* s;
    View v;
    int H, W;
    explicit Tau(FRE_CHAR_STATE* st) : s(st), v(st), H(v.H), W(v.W) {}

    // Looks only at the last step on the right, which must lie low and be short. The row can carry
    // a sign, so its absolute value is compared. The count test keeps an empty list from
    // qualifying through its zero size.
    bool lowStep() const
    {
        const Step r = lastStep(v.rsteps());
        return v.rsteps().n() >= 1 && std::abs(r.row) > v.h(D2PD8) && r.size < v.w(D2PD4);
    }
    // The same question as lowStep(), put to the last right bay: it must begin low and stay
    // narrow. The count is tested before the bay's values are used.
    bool lowBay() const
    {
        const Reg b = v.rb(v.rightBays() - 1);
        return v.rightBays() >= 1 && b.first() > v.h(D2PD8) && b.widest() < v.w(D2PD4);
    }
    // the foot at the bottom right decides between tau and capital tau
    int footClose() const
    {
        // One sign of a foot is enough: a positive foot_right, a low step or a low bay. Each makes
        // tau certain with no alternate; with none of them tau is only likely and capital tau is
        // offered beside it.
        if (s->foot_right > 0 || lowStep() || lowBay())
            return accept(s, kTau, kCertain);
        return accept(s, kTau, kLikely, {kCapTau});
    }
    // The top bar must reach the caller's bound and also exceed the bottom bar by more than a
    // margin. With a margin of 5, a top bar of 20 over a bottom bar of 18 fails however small the
    // bound is.
    bool bar(int bound) const
    {
        return s->top_hbar && s->top_hbar_width >= bound && s->top_hbar_width - s->bottom_hbar_width > v.w(F5D24);
    }
    // Having no shallow top passes at once, without reading the bay. Otherwise strict decides
    // whether a height equal to depth still passes: openings() excludes it, while sideOpenings()
    // and apart() let it through.
    bool shallowTopWithin(int depth, bool strict) const
    {
        return v.shallowTop() == 0 || (strict ? v.stb().height() < depth : v.stb().height() <= depth);
    }
    int plain() const;
    int sideOpenings() const;
    int notched() const;
    int apart() const;
    int openings() const;
};

// Rule for key 1100. It writes its result directly instead of through footClose(), because it may
// have zero, one or two alternates, depending on two independent tests.
int Tau::plain() const
{
    if (!v.oneBody() || !v.noLoops() || !v.noDeep())
        return 0;
    // A shallow bay is tolerated at either end as long as its height stays below v.h(D12).
    if ((v.shallowTop() && v.stb().height() >= v.h(D12)) || (v.shallowBottom() && v.sbb().height() >= v.h(D12)))
        return 0;
    if (!s->top_hbar || s->wing_row2 || s->middle_hbar || s->top_hbar_width < v.w(D2P7D24))
        return 0;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    const int tl = s->top_foot_left, tr = s->top_foot_right, bl = s->foot_left, br = s->foot_right;
    // The left overhang can be shown by exactly one step near the top or by top_foot_left. The
    // latter must exceed both 3 and v.w(D3), but glyphs up to 15 wide need only 2: at W = 12 a
    // value of 2 passes.
    if (!(lj.n() == 1 && std::abs(lj.row(1)) < v.h(D3)) && !((tl > 3 && tl > v.w(D3)) || (W <= 15 && tl >= 2)))
        return 0;
    // The right side follows the same scheme with other limits: the comparisons with v.h(D3) and
    // v.w(D3) include equality, and a narrow glyph needs 3 instead of 2.
    if (!(rj.n() == 1 && std::abs(rj.row(1)) <= v.h(D3)) && !((tr > 3 && tr >= v.w(D3)) || (W <= 15 && tr >= 3)))
        return 0;
    if (bl > v.w(D6) || br > v.w(D3P1))
        return 0;
    // next counts the alternates found, so they stay packed from index 0 whichever of the two
    // tests succeeds.
    uint16_t alts[2] = {0, 0};
    int next = 0;
    // This is the exact opposite of the condition for certainty in footClose(): capital tau stays
    // possible only when nothing shows a foot on the right.
    if (br <= 0 && !lowStep() && !lowBay())
        alts[next++] = kCapTau;
    // Capital iota is possible when the bottom mirrors the top within 3 on both sides, either in
    // the foot values or in the bottom sums with opposite signs. Top values 6 and 5 over feet 4
    // and 3 qualify, since both differences are 2. The left top value may not be the smaller one.
    if (tl > 0 && tr > 0 && tl >= tr) {
        const int ldb = s->diff_sum_bottom_left, rdb = s->diff_sum_bottom_right;
        if ((std::abs(tl - bl) <= 3 && std::abs(tr - br) <= 3) ||
            (ldb < 0 && rdb > 0 && std::abs(tl - std::abs(ldb)) <= 3 && std::abs(tr - rdb) <= 3))
            alts[next++] = kCapIotaCode;
    }
    // The alternates go in after the result, capital tau ahead of capital iota when both apply.
    // Only the slots actually filled are written.
    FRE_write_result(s, kTau, 0, 0, 1);
    for (int i = 0; i < next; ++i)
        s->candidates[i] = alts[i];
    // The flag is OR-ed in so that bits already set survive; the cast is there because the
    // operation yields an int.
    s->verifier_flags = static_cast<uint16_t>(s->verifier_flags | kLikely);
    return 1;
}

// Rule for keys 6700 and 6800. The left side has one bay of direction 6 ending high; the right
// side has a narrow first bay of direction 4 and a low, narrow last bay of direction 2. Bays
// between those two on the right are not examined.
int Tau::sideOpenings() const
{
    if (!v.noLoops() || !v.noDeep() || !shallowTopWithin(v.h(D6), false) || !bar(v.w(D2P7D24)) || s->wing_row2)
        return 0;
    const Reg l = v.lb(), first = v.rb(0), last = v.rb(v.rightBays() - 1);
    if (!(v.leftBays() == 1 && l.dir() == 6 && l.last() <= v.h(D3PD12)))
        return 0;
    if (!(v.rightBays() >= 2 && first.dir() == 4 && first.widest() <= v.w(D4) && last.dir() == 2 &&
          last.first() >= v.h(D2PD6) && last.widest() <= v.w(D3)))
        return 0;
    return footClose();
}

// Rule for key 6100, reached only with an empty v.rp(). A single high left bay leads to one
// decision with '7' as the alternate; anything else must have exactly one entry in v.lp() and
// offers capital iota.
int Tau::notched() const
{
    if (!v.oneBody() || !v.noLoops() || !v.noDeep() || !bar(v.w(D2PD3)) || s->wing_row2 || v.rp().n())
        return 0;
    const Jumps rj = v.rsteps();
    if (v.leftBays() == 1 && v.lb().dir() == 6 && v.lb().last() < v.h(D2)) {
        // Without a top_foot_right of at least 1, the right side must have exactly one step, and
        // that step must lie low.
        if (s->top_foot_right < 1 && !(rj.n() == 1 && std::abs(rj.row(1)) >= v.h(D2P5D24)))
            return 0;
        // Each right step has to lie near the top or near the bottom; a single one in between
        // rejects the glyph. An empty list passes here, having met the test above through
        // top_foot_right.
        for (int k = 1; k <= rj.n(); ++k) {
            const int r = std::abs(rj.row(k));
            if (!(r <= v.h(D3PD12) || r >= v.h(D2P5D24)))
                return 0;
        }
        return accept(s, kTau, kLikely, {'7'});
    }
    const Profile lp = v.lp();
    if (lp.n() != 1)
        return 0;
    const int rl = std::abs(lp.row(1));
    if (s->top_foot_right < 1 && !(rj.n() == 1 && std::abs(rj.row(1)) < v.h(D4)))
        return 0;
    // The left entry must be high and close to the height of the first right step. If there is no
    // right step, stepAt() supplies row 0 and the second test becomes rl < v.h(D6).
    if (rl > v.h(D4) || std::abs(rl - std::abs(stepAt(rj, 1).row)) >= v.h(D6))
        return 0;
    const Profile rp = v.rp();
    const int L0 = lp.top(), L1 = lp.q1(), L2 = lp.mid(), L3 = lp.q3(), L4 = lp.bot();
    // Turns away a shape whose left values jump up from L0 to L1, then fall at every sample down
    // to L4, ending less than v.w(D4) above L0, while the right values at the top barely change.
    if (L1 - L0 >= v.w(D2PD6) && L4 - L0 < v.w(D4) && L1 > L2 && L2 > L3 && L4 < L3 && rp.top() - rp.q1() < v.w(D6))
        return 0;
    // A left overhang more than 2 larger than the right one, with a smaller right value at q3 than
    // at q1, adds '7' after capital iota.
    if (s->top_foot_left - s->top_foot_right > 2 && rp.q3() < rp.q1())
        return accept(s, kTau, kLikely, {kCapIotaCode, '7'});
    return accept(s, kTau, kLikely, {kCapIotaCode});
}

// Rule for keys -1 and 6600. After the common tests it branches on the number of left and right
// bays. Only the four combinations of zero or one on each side can match; others fall through to
// the final return.
int Tau::apart() const
{
    // With several parts, one that is both tall and wide but ends high up rules tau out. A thin
    // separate bar passes because its height does not exceed v.h(D6).
    if (v.parts() > 1)
        for (int i = 0; i < v.parts(); ++i) {
            const Part p = v.part(i);
            if (p.bottom() < v.h(D3PD12) && p.height() > v.h(D6) && p.width() > v.w(D8))
                return 0;
        }
    if (!v.noLoops() || !v.noDeep() || !shallowTopWithin(v.h(D6), false) || !bar(v.w(D2P7D24)))
        return 0;
    const int tl = s->top_foot_left, tr = s->top_foot_right;
    const Profile lp = v.lp(), rp = v.rp();
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    const int lb = v.leftBays(), rb = v.rightBays();
    if (lb == 0 && rb == 0) {
        if (lp.n() != 1 || rp.n() != 1)
            return 0;
        // No bays: both overhangs must be large and nearly equal. With limits of 6 and 5, values 7
        // and 11 pass, while 7 and 13 differ by 6 and fail.
        if (tl >= v.w(D4) && tr >= v.w(D4) && std::abs(tl - tr) <= v.w(F5D24))
            return footClose();
        // The first left step can stand in for top_foot_left. A missing step has size 0 and so
        // fails unless v.w(D4) is 0 too.
        const Step l = stepAt(lj, 1);
        if (l.size >= v.w(D4) && tr >= v.w(D4) && std::abs(l.row) < v.h(D3) && std::abs(l.size - tr) <= v.w(F5D24))
            return footClose();
        return 0;
    }
    if (lb == 0 && rb == 1) {
        const Reg r = v.rb();
        // The left step is optional here: a missing one has size 0, and only a step of half the
        // width or more is refused.
        if (!(lp.n() == 1 && std::abs(lp.row(1)) < v.h(F5D24) && r.dir() == 2 && r.first() > v.h(D2PD8) &&
              r.widest() <= v.w(D3) && stepAt(lj, 1).size < W / 2))
            return 0;
        if (tl > 0 && tr > 0 && std::abs(tl - tr) <= v.w(D8))
            return footClose();
        // Unbalanced overhangs are still accepted unless wing_row2 lies beyond the end of the
        // right bay. That is why this method, unlike the other tau rules, has no general ban on
        // wing_row2 at its start.
        return s->wing_row2 > r.last() ? 0 : footClose();
    }
    if (lb == 1 && rb == 1) {
        const Reg l = v.lb(), r = v.rb();
        return l.dir() == 6 && l.last() <= v.h(D3PD8) && r.dir() == 2 && r.first() >= v.h(D2PD6) &&
                       r.widest() <= v.w(D3)
                   ? footClose()
                   : 0;
    }
    if (lb == 1 && rb == 0) {
        const Reg l = v.lb();
        const int rr = std::abs(rp.row(1));
        // The right entry and the end of the left bay must be less than v.h(D4) apart, so both
        // sides turn at about the same height. Some top_foot_right is required, while a right step
        // may be absent.
        return rp.n() == 1 && rr < v.h(F5D24) && l.dir() == 6 && l.last() < v.h(D2) && l.widest() < W / 2 &&
                       std::abs(rr - l.last()) < v.h(D4) && stepAt(rj, 1).size < W / 2 && tr >= 1
                   ? footClose()
                   : 0;
    }
    return 0;
}

// Tries forms a to g in order and returns on the first match. Forms a to c leave the confidence to
// footClose(); d to g already demand a low step or bay on the right and so report tau as certain.
int Tau::openings() const
{
    if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowBottom() || !shallowTopWithin(v.h(D8), true))
        return 0;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    const int tl = s->top_foot_left, tr = s->top_foot_right;
    const bool plainBar = s->top_hbar && !s->wing_row2 && !s->middle_hbar;
    // Uses the same margin between top and bottom bars as bar(), but leaves the minimum width of
    // the top bar to each form.
    const bool stemmed = s->top_vbar && s->top_hbar_width - s->bottom_hbar_width > v.w(F5D24);
    const Profile rp = v.rp(), lp = v.lp();
    // a. overhangs on both sides
    if (plainBar && lj.n() <= 1 && rp.n() < 2 && tl > v.w(F5D24) &&
        (tr > v.w(F5D24) || (rj.n() == 1 && std::abs(rj.row(1)) < v.h(F7D24) && rj.size(1) > v.w(D4))) &&
        std::abs(tl - tr) <= v.w(F7D24) && s->top_hbar_width > v.w(D2PD3) && stemmed)
        return footClose();
    // b. a step on the left for the left overhang
    if (plainBar && tl == 0 && lj.n() == 1 && lj.size(1) > v.w(F5D24) && rp.n() == 1 && tr > v.w(F5D24) &&
        std::abs(lj.size(1) - tr) <= v.w(F7D24) && s->top_hbar_width >= v.w(D2PD3) && stemmed)
        return footClose();
    // c. steps on both sides, and a foot step on the right
    if (plainBar && lj.n() == 1 && rj.n() == 2 && s->top_hbar_width >= v.w(D2PD3) &&
        std::abs(lj.row(1)) <= v.h(D3P1) && std::abs(rj.row(1)) <= v.h(D3P1) && lj.size(1) >= v.w(D6) &&
        rj.size(1) >= v.w(D4) && std::abs(rj.row(2)) >= v.h(D2PD8) && rj.size(2) >= v.w(F5D24) &&
        std::abs(lj.size(1) - rj.size(1)) <= v.w(D4) && stemmed)
        return footClose();
    const Reg rb = v.rb();
    // d. a hook at the foot on the right
    if (v.shallowTop() == 0 && v.rightBays() == 1 && rb.dir() == 2 && lj.n() == 0 && rj.n() == 1 &&
        std::abs(rj.row(1)) >= v.h(D2P5D24) && rj.size(1) >= v.w(D4) && rb.first() >= v.h(D2P5D24)) {
        constexpr float kSquat = 1.5f;
        // A squat glyph passes by proportion alone: at W = 20 any H up to 30 does, while H = 31
        // needs the right value at the top to exceed the one at the bottom. Returning 0 here loses
        // nothing, as d has one right step and e, f and g all need at least two.
        return rp.top() >= rp.bot() + v.w(F5D24) || kSquat * W >= H ? accept(s, kTau, kCertain) : 0;
    }
    // e. a long bar, steps at the top right and at the foot
    if (s->top_hbar_width >= v.w(MD12) && v.rightBays() == 1 && rb.dir() == 2 && rb.first() >= v.h(D2P5D24) &&
        v.leftBays() == 0 && lj.n() == 0 && rj.n() > 1 && std::abs(rj.row(1)) <= v.h(D3P1) &&
        rj.size(1) >= v.w(D4) && std::abs(lastStep(rj).row) >= v.h(D2P5D24) && lastStep(rj).size >= v.w(D4))
        return accept(s, kTau, kCertain);
    // f.
    if (v.shallowTop() < 2 && lj.n() == 1 && rj.n() == 2 && lj.size(1) >= v.w(D6) && rj.size(1) >= v.w(D4) &&
        std::abs(rj.row(2)) >= v.h(D2PD8) && rj.size(2) >= v.w(F5D24) &&
        std::abs(lj.size(1) - rj.size(1)) <= v.w(D4)) {
        const int rl = std::abs(lj.row(1)), r1 = std::abs(rj.row(1));
        // The first way needs a single right bay and allows both upper steps down to v.h(D3P1).
        // The second looks at the last bay whatever the count, holds the steps to v.h(D4) and adds
        // conditions on lp.
        if (v.rightBays() == 1 && rb.dir() == 2 && rb.first() >= v.h(D2PD6) && rl <= v.h(D3P1) && r1 <= v.h(D3P1))
            return accept(s, kTau, kCertain);
        const Reg last = v.rb(v.rightBays() - 1);
        const int w = v.w(F7D24);
        // The value at the top may exceed none of the other four by w or more, and the value must
        // grow again from q3 to the bottom.
        if (last.dir() == 2 && last.first() >= v.h(D2PD6) && rl <= v.h(D4) && r1 <= v.h(D4) &&
            lp.top() < lp.q1() + w && lp.top() < lp.mid() + w && lp.top() < lp.q3() + w && lp.top() < lp.bot() + w &&
            lp.q3() < lp.bot())
            return accept(s, kTau, kCertain);
    }
    // g. the last form
    if (v.shallowTop() == 0 && v.rightBays() == 1 && rb.dir() == 2 && rb.first() >= v.h(D2PD6) && lj.n() == 0 &&
        rj.n() == 2 && std::abs(rj.row(1)) <= v.h(D4) && rj.size(1) >= v.w(D4) && std::abs(rj.row(2)) >= v.h(D2PD8) &&
        rj.size(2) >= v.w(D4) && s->top_hbar_width > v.w(D2PD3) && lp.top() < lp.q1() && lp.mid() < lp.q1() &&
        lp.q3() < lp.q1() && lp.bot() < lp.q1())
        return accept(s, kTau, kCertain);
    return 0;
}

} // namespace

extern "C" {

// The key selects exactly one rule. The key sets do not overlap, so when the selected rule fails
// the others are not tried.
int FRE_greek_small_tau(FRE_CHAR_STATE* s)
{
    const Tau t(s);
    const int key = t.v.key();
    if (key == 1100)
        return t.plain();
    if (key == 6700 || key == 6800)
        return t.sideOpenings();
    if (key == 6100)
        return t.notched();
    if (key == -1 || key == 6600)
        return t.apart();
    if (keyIn(key, {1600, 1700, 1800, 4600, 6200}))
        return t.openings();
    return 0;
}

int FRE_greek_small_zeta(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key(), H = v.H;
    if (!keyIn(key, {7600, 8600, 2600, 6600, 1200, 2200, 6100, 6200, 7200}))
        return 0;
    // The largest margin on side 0 in the lower rows; c12 compares it with the value of lp at the
    // middle.
    const int a = v.maxMargin(v.h(D2PD4), H - 1, 0).value;
    if (s->diff_sum_top_left <= -v.w(D6) || !v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowBottom())
        return 0;
    const Profile lp = v.lp(), rp = v.rp();
    const int mid = v.w(D3PD12);
    // Both tests ask for a small value at the middle and a large one lower down, with mid as the
    // dividing line. With mid at 10, c12 holds for lp.mid() = 4 and a = 13 but not for a = 9.
    const bool c12 = lp.mid() <= mid && mid <= a;
    const bool c41 = rp.mid() <= mid && mid <= rp.bot();
    const bool c15 = s->top_hbar && s->top_hbar_width >= v.w(D2PD6);
    const bool c49 = !s->has_waist && s->waist_row == 0 && within(s->waist_width, v.h(D3), v.h(D2PD6));
    auto zeta = [&]() { return accept(s, kZeta, kLikely, {kXi}); };
    // These two keys are settled here. They need the top bar and one positive right entry at or
    // below v.h(D2), but do not consult c49.
    if (key == 7600 || key == 8600)
        return c15 && c12 && c41 && lp.n() >= 1 && rp.n() == 1 && rp.row(1) > 0 && rp.row(1) >= v.h(D2) ? zeta() : 0;
    int steps = -1; // the count step 4 needs to be 0; -1 goes straight to step 5
    if (key == 2600 || key == 6600) {
        // For these keys a non-empty lp decides the result without the bar or c49. The left entry
        // must be negative, low and no higher than the positive right one: with v.h(D2) at 12,
        // rows -14 and 11 pass, while -14 and 15 fail.
        if (lp.n() > 0) {
            const int rl = lp.row(1), rr = rp.row(1);
            return rp.n() == 1 && rl < 0 && -rl >= v.h(D2) && rr > 0 && -rl >= rr && c12 && c41 ? zeta() : 0;
        }
        steps = v.leftBays();
    } else {
        const Reg b0 = v.lb(0), b1 = v.lb(1);
        // Two left bays must have direction 6 and then 8. A single one may be either, but 6 has to
        // end in the upper part and 8 has to begin in the lower part. More than two are refused.
        if (v.leftBays() == 2) {
            if (!(b0.dir() == 6 && b1.dir() == 8))
                return 0;
        } else if (v.leftBays() == 1) {
            if (!((b0.dir() == 6 && b0.last() < v.h(D2)) || (b0.dir() == 8 && b0.first() > v.h(D2))))
                return 0;
        } else if (v.leftBays() == 0) {
            // Without left bays, one low entry in lp is enough and leaves steps at -1. Any other
            // count is stored in steps: 0 moves on to the step test below, while 2 or more fails
            // there.
            if (lp.n() == 1) {
                if (std::abs(lp.row(1)) <= v.h(D2))
                    return 0;
            } else {
                steps = lp.n();
            }
        } else {
            return 0;
        }
    }
    // Reached with neither left bays nor entries in lp to go by, so a first left step above
    // v.h(D2) has to provide the evidence instead.
    if (steps >= 0) {
        const Jumps lj = v.lsteps();
        if (!(steps == 0 && lj.n() >= 1 && std::abs(lj.row(1)) < v.h(D2)))
            return 0;
    }
    return c15 && c49 && c12 && c41 ? zeta() : 0;
}

// The key puts the glyph in one of three groups, each with its own test of the right side. All
// must first pass c7, evidence of something in the middle band, and c13, bars at top and bottom.
int FRE_greek_small_epsilon(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key(), H = v.H, W = v.W;
    const bool plain = key == 1100, arms = keyIn(key, {1700, 1800, 1900, 2700, 2800, 4700, 4900});
    const bool open = keyIn(key, {1600, 2600, 4600});
    if (!plain && !arms && !open)
        return 0;
    const int lo = v.h(D3) - v.h(D8), hi = v.h(D2PD6) + v.h(D8);
    // Any of three findings will do: a middle bar lying wholly between lo and hi, a single wing
    // row there while wing_row2 is 0, or a waist row there while has_waist is not set.
    const bool c7 = (s->middle_hbar && s->middle_hbar_first >= lo && s->middle_hbar_last <= hi &&
                     s->middle_hbar_width >= v.w(D3)) ||
                    (s->wing_row2 == 0 && within(s->single_wing_row_b, lo, hi)) ||
                    (!s->has_waist && within(s->waist_row, lo, hi));
    const bool c13 = s->prone_6 <= v.w(D8) && s->prone_8 == 0 && s->top_foot_left == 0 && s->top_hbar &&
                     s->bottom_hbar && s->diff_sum_top_left <= -v.w(D8);
    // Besides two slope combinations, this drops tall glyphs: at W = 10, H = 20 is still allowed
    // and H = 21 is not.
    if ((v.ls() == 4 && (v.rs() == -4 || v.rs() == -3)) || H > 2 * W || !c7 || !c13)
        return 0;
    if (!v.oneBody() || !v.noLoops() || !v.noDeep())
        return 0;
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    // The fallback when the right side shows no clear pattern: both right corners must reach the
    // middle and both left corners must stay within v.w(D4). At W = 20 a right corner at column 9
    // fails and one at 10 passes.
    auto sideTest = [&]() {
        return trc < W / 2 || brc < W / 2 || tlc > v.w(D4) || blc > v.w(D4) ? 0 : accept(s, kEpsilon, kCertain);
    };
    // Needs at least two entries, the first negative and high, the last positive and low; entries
    // between them are ignored. The rows come through a callable, so the test does not depend on
    // the list type.
    auto arms2 = [&](int k, auto row) {
        return k > 1 && row(1) < 0 && -row(1) <= v.h(D3) && row(k) > 0 && row(k) >= v.h(D2PD6);
    };
    if (plain) {
        if (!v.noShallow())
            return 0;
        const Jumps rj = v.rsteps();
        if (rj.n() >= 2 && rj.row(1) < 0 && -rj.row(1) <= v.h(D3) && rj.row(rj.n()) >= 1 &&
            rj.row(rj.n()) >= v.h(D2PD6))
            return accept(s, kEpsilon, kCertain);
        return sideTest();
    }
    // Evidence is tried from strongest to weakest: two opposed bays, then the entries of rp, then
    // the corner columns. A failed step moves on to the next one, and only sideTest() can reject.
    if (arms) {
        if (v.rightBays() == 2 && v.rb(0).dir() == 4 && v.rb(0).last() <= v.h(D3PD12) && v.rb(1).dir() == 2 &&
            v.rb(1).first() >= v.h(D2PD6) - v.h(D12))
            return accept(s, kEpsilon, kCertain);
        const Profile rp = v.rp();
        if (arms2(rp.n(), [&](int k) { return rp.row(k); }))
            return accept(s, kEpsilon, kCertain);
        return sideTest();
    }
    if (!v.noShallow() || s->has_cap)
        return 0;
    const Profile rp = v.rp();
    const bool sides = brc >= W / 2 && trc >= W / 2;
    bool ok = false;
    // One right bay accounts for one end of the letter, so only the corner at the other end must
    // reach the middle. Otherwise a single entry in rp needs both corners. With two or more bays
    // ok stays false.
    if (v.rightBays() == 1) {
        const Reg r = v.rb();
        ok = (r.dir() == 4 && r.last() <= v.h(D3) && brc >= W / 2) ||
             (r.dir() == 2 && r.first() >= v.h(D2PD6) && trc >= W / 2) || (rp.n() == 1 && sides);
    } else if (v.rightBays() == 0) {
        ok = rp.n() == 1 && sides;
    }
    return ok ? accept(s, kEpsilon, kCertain) : 0;
}

// The letter is recognised by a top opening that narrows downwards over a tail. Keys 3101 and 1131
// are judged by the opening and, for 1131, a small loop; the others also have their tail rows
// measured by tail().
int FRE_greek_small_gamma(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key(), H = v.H;
    if (!keyIn(key, {3101, 1131, 1101, 6101, 1100, 3100, 6100}))
        return 0;
    if (v.runs(v.h(D2PD12)) > 3 || s->diff_sum_bottom_left <= -v.w(D6) || s->diff_sum_bottom_right >= v.w(D6))
        return 0;
    if (!v.oneBody() || v.deepBottom() || v.shallowBottom() || s->wing_row2)
        return 0;
    // The opening must end in a narrow span that is no wider than its middle one, so an opening
    // that widens again is refused.
    auto narrow = [&](const Reg& x) { return x.lastSpan() <= v.w(D6) && x.lastSpan() <= x.midSpan(); };
    auto certain = [&]() { return accept(s, kGamma, kCertain); };
    // one-stroke rows of the tail from row `from`, with their widest and
    // narrowest black widths
    struct Tail {
        int rows = 0, widest = 0, narrowest = 0;
    };
    // Rows with another stroke count are skipped and do not end the scan, so rows may be less than
    // H - from. A start beyond the last row gives an all-zero Tail.
    auto tail = [&](int from) {
        Tail t;
        for (int r = std::max(from, 0); r < H; ++r)
            if (v.runs(r) == 2) {
                // Both end columns count: columns 5 to 7 give a width of 3. The first row found
                // sets both extremes, since a narrowest left at its initial 0 could never rise.
                const int w = v.R(r) - v.L(r) + 1;
                t.widest = t.rows ? std::max(t.widest, w) : w;
                t.narrowest = t.rows ? std::min(t.narrowest, w) : w;
                ++t.rows;
            }
        return t;
    };
    const Reg t = v.dtb();
    if (key == 3101)
        return v.noLoops() && v.deepTop() == 1 && !v.shallowTop() && narrow(t) && v.ls() != 5 && v.rs() != -5
                   ? certain()
                   : 0;
    if (key == 1131) {
        const Reg o = v.loop();
        // The bay must end before the loop starts, and the loop must be low and no taller than
        // v.h(D4), so it can only belong to the tail.
        return v.loops() == 1 && v.deepTop() == 1 && !v.shallowTop() && t.height() >= v.h(D3PD12) &&
                       t.last() < o.first() && o.first() >= v.h(D2) && o.height() <= v.h(D4) && v.ls() != 4 &&
                       v.rs() != -5
                   ? certain()
                   : 0;
    }
    if (key == 1101 || key == 6101) {
        if (!v.noLoops() || v.deepTop() != 1 || v.shallowTop() || !narrow(t) || v.ls() == 4 || v.rs() == -5 ||
            t.last() > v.h(D2PD12))
            return 0;
        // A bay that ends high gets an extra gap before the tail is measured, to stay clear of
        // where the arms join. With v.h(D2) at 12 and v.h(D4) at 6, a bay ending at row 9 gives
        // 15, while one ending at 13 gives 13.
        const int from = t.last() < v.h(D2) ? t.last() + v.h(D4) : t.last();
        const Tail k = tail(from);
        // Counts the tail rows that are not a single stroke. With H = 24 and from = 15 there are 9
        // rows; if 5 are single, 4 remain for the comparison. Enough of them make gamma certain
        // before any widths are looked at.
        if ((H - from) - k.rows >= v.h(D8))
            return certain();
        // The width test means that widest is at most twice narrowest: 3 to 6 passes, 3 to 7 does
        // not. A tail that fails it can still pass the next test on absolute spread, but then nu
        // remains an alternate.
        if (k.rows >= v.h(D4) && s->has_boot && k.narrowest >= k.widest - k.narrowest)
            return certain();
        if (k.rows >= v.h(D4) && s->has_boot && k.widest - k.narrowest <= v.w(D4))
            return accept(s, kGamma, kLikely, {kNu});
        return 0;
    }
    const Reg sb = v.stb();
    if (!v.noLoops() || v.deepTop() || v.shallowTop() != 1 || !narrow(sb) || sb.last() < v.h(D6) || v.ls() == 4 ||
        v.rs() == -5 || (s->foot_left > 0 && s->foot_right > 0))
        return 0;
    const Tail k = tail(sb.last() + v.h(D4));
    // The row count is checked first because an empty tail would satisfy the width test as 0 >= 0.
    return k.rows > 0 && k.narrowest >= k.widest - k.narrowest ? certain() : 0;
}

int FRE_greek_small_lamda(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key(), H = v.H, W = v.W;
    if (!keyIn(key, {6602, 1100, 1102, 1602, 3102, 6102}))
        return 0;
    if (s->top_hbar && s->top_hbar_width > v.w(D2PD4))
        return 0;
    // A broad base is shown either by a wide bottom bar or by the bottom corners lying far enough
    // apart.
    const bool c20 = s->bottom_hbar && s->bottom_hbar_width >= v.w(D2PD6)
                         ? true
                         : s->bottom_left_col <= v.w(D4) && s->bottom_right_col >= W / 2;
    int16_t wl = 0, rwl = -1, wr = 0, rwr = -1, nl = 0, rnl = -1, nr = 0, rnr = -1;
    // Only rwl and rnl are read afterwards. Should rwl keep its starting value of -1, it lies
    // below the range tested next and c93 is false.
    FRE_max_min_w(s, &wl, &rwl, &wr, &rwr, &nl, &rnl, &nr, &rnr, 0, H - 1);
    const bool c93 = within(rwl, v.h(D8), v.h(D2)) && (rnl >= v.h(D2PD4) || rnl <= v.h(D8));
    if (!v.oneBody() || !v.noLoops())
        return 0;
    // Certainty removes the alternate; in the other case capital lamda is offered too.
    auto lamda = [&](bool sure) {
        return sure ? accept(s, kSmallLamda, kCertain) : accept(s, kSmallLamda, kLikely, {kCapLamda});
    };
    const Reg d = v.dbb();
    const Profile lp = v.lp(), rp = v.rp();
    // For this key c41, the evidence on the right, is required, while c36 on the left only decides
    // between certain and likely. Each side must also have at least one bay or profile entry.
    if (key == 6602) {
        if (H < 6 || v.deepTop() || v.deepBottom() != 1 || !v.noShallow() || v.leftBays() + lp.n() < 1 ||
            v.rightBays() + rp.n() < 1)
            return 0;
        const bool c36 = (v.leftBays() == 1 && v.lb().last() < v.h(D2) && v.lb().dir() == 6) ||
                         (lp.n() == 1 && lp.row(1) < 0 && -lp.row(1) < v.h(D2));
        const bool c41 = (v.rightBays() == 1 && v.rb().last() > v.h(D2) && v.rb().dir() == 2) ||
                         (rp.n() == 1 && rp.row(1) > 0 && rp.row(1) > v.h(D2));
        if (d.last() < v.h(D2PD3) || d.firstSpan() > v.w(D6) || !c20 || !c41 || s->top_foot_right)
            return 0;
        return lamda(c36);
    }
    // With only a shallow opening at the bottom, c93 becomes a requirement and the result is never
    // more than likely.
    if (key == 1100)
        return v.noDeep() && !v.shallowTop() && v.shallowBottom() == 1 && v.sbb().last() >= v.h(D2PD3) && c20 && c93
                   ? lamda(false)
                   : 0;
    if (v.deepTop() || v.deepBottom() != 1 || !v.noShallow() || d.last() < v.h(D2PD3) || d.firstSpan() > v.w(D6) ||
        !c20 || s->top_foot_right || s->bottom_left_col > v.w(D4) || lp.mid() < v.w(F5D24))
        return 0;
    // For the remaining keys c93 does not reject; it only sets the confidence.
    return lamda(c93);
}

int FRE_greek_small_xi(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key(), H = v.H, W = v.W;
    if (!keyIn(key, {1100, 1200, 1600, 1601, 1700, 1800, 1801, 2100, 2200, 2600, 2700, 2800, 6100,
                     6200, 6600, 6601, 6700, 6800, 6900, 7100, 7200, 7600, 7601, 7700, 7800, 7900}))
        return 0;
    if (!v.oneBody() || !v.noLoops() || v.shallowTop() > 1 || v.deepTop() > 1 || v.deepBottom() ||
        v.shallowBottom() || s->wing_row || s->has_waist)
        return 0;
    const Profile lp = v.lp(), rp = v.rp();
    const int L0 = lp.top(), L1 = lp.q1(), L2 = lp.mid(), L3 = lp.q3(), L4 = lp.bot();
    const int R0 = rp.top(), R1 = rp.q1(), R2 = rp.mid(), R3 = rp.q3(), R4 = rp.bot();
    const int far = v.w(D2P5D24), mid = v.w(D3PD12);
    // Turns away shapes that are far in at both ends on the left and whose values on both sides
    // are smaller at the middle than at top and bottom.
    if (v.L(0) >= far && v.L(H - 1) >= far && s->bottom_left_col >= mid && L4 >= mid && R0 > R2 && R4 > R2 &&
        L0 > L2 && L4 > L2)
        return 0;
    // A deep top bay is allowed only if it ends early and is wide; a left bay of direction 8 only
    // if it ends low and is not too wide.
    if (v.deepTop() == 1 && !(v.dtb().last() < v.h(F5D24) && v.dtb().widest() > v.w(D4)))
        return 0;
    if (v.leftBays() == 1 && v.lb().dir() == 8 && !(v.lb().last() > v.h(D2PD3) && v.lb().widest() <= v.w(D2PD8)))
        return 0;
    // the zig-zag of the left side
    const View::At a1 = v.maxMargin(v.h(D12), v.h(F7D24), 1);
    const View::At a2 = v.maxMargin(a1.row, H / 2, 0);
    const int s1 = v.drift(a1.row, a2.row, 1);
    if (a1.value < mid || a2.value < v.w(F5D24) || a2.value > v.w(D2PD8))
        return 0;
    const View::At a3 = v.maxMargin(a2.row, v.h(D2PD4), 1);
    const int s2 = v.drift(a2.row, a3.row, 1);
    const View::At a4 = v.maxMargin(a3.row, H - 1, 0);
    const int s3 = v.drift(a3.row, a4.row, 1);
    if (a3.value < mid)
        return 0;
    const View::At a5 = v.minMargin(v.h(F5D24), v.h(D2PD8), 1);
    // The drifts between turning points must alternate: s1 not negative, s2 clearly negative, s3
    // clearly positive. This is what separates a zig-zag from a plain curve.
    if (s1 < 0 || a5.value >= W / 2 || s2 > -v.w(D8) || s3 < v.w(D8))
        return 0;
    // If the right values fall in two large steps towards the middle, row a5.row must be a
    // distinct minimum. With a margin of 3, a value of 4 between 8 and 9 passes; between 7 and 9
    // it fails, as 4 is not below 7 - 3.
    if (R0 >= R1 + v.w(D4) && R1 >= R2 + v.w(D4) && R3 > R2 && R4 > R2 && L1 > v.w(D4) && L1 - L2 >= v.w(D4)) {
        const int q = a5.row, h8 = v.h(D8);
        if (!(v.RM(q) < v.RM(q - h8) - v.w(D8) && v.RM(q) < v.RM(q + h8) - v.w(D8)))
            return 0;
    }
    const int ldb = s->diff_sum_bottom_left, rdb = s->diff_sum_bottom_right;
    if (s->bottom_right_col - s->bottom_left_col >= mid && ldb >= v.w(D8) && rdb <= -v.w(D12)) {
        // The size of ldb selects the test: from v.w(D6) up, L4 must be large with L3 and L0
        // small; below that, L4 only has to exceed v.w(D6).
        if (ldb >= v.w(D6) ? !(L4 >= mid && L3 <= v.w(D4) && L0 <= v.w(D4)) : L4 <= v.w(D6))
            return 0;
    }
    if (s->wing_row2 > 0 && s->wing_row2 <= v.h(F7D24) && s->wing_lim_a + s->wing_height_a >= v.w(D3PD8) &&
        ldb >= v.w(D6) && rdb > v.w(D6) && std::abs(L3 - L2) <= v.w(D12))
        return 0;
    // Tall glyphs with a wide top bar and both bottom sums positive are accepted here, ahead of
    // the tests on how the last stroke ends.
    if (rdb >= v.w(D8) && ldb >= v.w(D8) && s->top_hbar && s->top_hbar_width > v.w(D2P7D24) && H > 2 * W)
        return accept(s, kXi, kCertain);
    const int r4 = a4.row, m3 = a3.value;
    const int m6 = v.minMargin(r4, H - 1, 0).value;
    const int e = v.R(H - 1) - v.R(r4);
    // The last stroke may not end further along than at row r4. With v.R at 18 there and 12 in the
    // last row, e is -6 and the second group of conditions applies. An e of 0 counts only if r4
    // lies above the last row, since otherwise the row was compared with itself.
    if (e > 0 || (e < 0 && !(r4 <= v.h(MD12) + 1 && m6 < m3 && m3 >= mid)) ||
        (e == 0 && !(r4 < H - 1 && m6 >= v.w(D2PD6) && m3 >= v.w(D2PD6))))
        return 0;
    const int w = v.w(F5D24);
    if (L0 <= L2 - w && L0 <= L3 - w && L0 < L4 - w && R4 > R2 + w && R4 > R1 + w && R4 > R0 + w &&
        s->top_right_col <= v.w(D2P1) && std::abs(R0 - R1) <= v.w(D12))
        return 0;
    return accept(s, kXi, kCertain);
}

int FRE_greek_small_end_sigma(FRE_CHAR_STATE* s)
{
    const View v(s);
    const int key = v.key(), H = v.H, W = v.W;
    // Key -1 is handled as a glyph in exactly two parts; the other keys require one body. The two
    // cases set their starting rows differently and then share the same measures.
    const bool apart = key == -1;
    if (!apart && !keyIn(key, {1100, 1200, 1600, 1700, 2100, 2200, 2600, 2700, 6100, 6200, 6600, 6700, 7100, 7600,
                               7700}))
        return 0;
    if (apart ? (v.parts() != 2 || v.bands() != 0) : !v.oneBody())
        return 0;
    if (!v.noLoops() || !v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() || v.leftBays() > 1 ||
        v.rightBays() > 1 || s->wing_row || s->wing_row2 || s->has_waist)
        return 0;
    if (v.rightBays() == 1 && !(v.rb().dir() == 4 && v.rb().last() < v.h(D3PD12)))
        return 0;
    const Profile lp = v.lp(), rp = v.rp();
    const int L0 = lp.top(), L1 = lp.q1(), L2 = lp.mid(), L3 = lp.q3(), L4 = lp.bot();
    const int mid = v.w(D3PD12);
    // where the measures start: under a top bar, else at 5H/24 (drift from the top)
    int s0 = v.h(F5D24), d0 = 0;
    // Moves both starting rows just below a bar wider than half the glyph, so that the bar does
    // not affect the margins or the drift. Without one, s0 and d0 keep their different defaults.
    auto underBar = [&]() {
        if (s->top_hbar && s->top_hbar_width > W / 2)
            s0 = d0 = s->top_hbar_last + 1;
    };
    if (apart) {
        if (v.L(0) >= v.w(D2PD4) && v.L(H - 1) >= v.w(D2PD4) && s->bottom_left_col >= mid && L4 >= mid)
            return 0;
        const Part p0 = v.part(0), p1 = v.part(1);
        // One layout is a wide upper part with the second part starting to its left and ending
        // short of its right side; measuring then begins at the top of that second part. In the
        // other, the smaller part must be a speck low down, and equal heights select p0.
        if (p0.width() > W / 2 && p0.bottom() > v.h(D6) && p0.bottom() < v.h(D3PD12) && p1.right() < p0.right() &&
            p1.topCentre() < p0.left()) {
            s0 = d0 = p1.top();
        } else {
            const Part sm = p1.height() < p0.height() ? p1 : p0;
            if (!(sm.height() <= v.h(D8) && sm.width() <= v.w(D12) && sm.top() > v.h(D2)))
                return 0;
            underBar();
        }
    } else {
        if (rp.q1() > v.w(D2PD12) && L1 > v.w(F5D24)) {
            const int h12 = v.h(D12);
            // Looks for a row where v.L is larger, and v.g smaller, than at h12 rows both above
            // and below. One such row is enough to reject the glyph.
            for (int r = v.h(F5D24); r < v.h(D2); ++r)
                if (v.L(r - h12) < v.L(r) && v.g(r - h12) > v.g(r) && v.L(r + h12) < v.L(r) && v.g(r + h12) > v.g(r))
                    return 0;
        }
        if (v.L(0) >= v.w(D2P5D24) && v.L(H - 1) >= v.w(D2PD4) && s->diff_sum_bottom_left >= v.w(D8) &&
            s->diff_sum_top_left <= -v.w(D8) && s->bottom_left_col >= mid && L4 >= mid)
            return 0;
        underBar();
    }
    // the shared measures
    const View::At a = v.maxMargin(s0, v.h(D2PD6), 1), b = v.minMargin(s0, v.h(D2PD6), 0);
    // Both extremes come from the same range of rows and must lie at nearly the same height, so
    // the large margin on side 1 faces the small one on side 0.
    if (std::abs(a.row - b.row) > v.h(F7D24) + 1 || a.value < mid || b.value >= v.w(F5D24))
        return 0;
    const View::At cc = v.maxMargin(v.h(D2PD12), v.h(MD8), 0);
    const View::At dd = v.minMargin(cc.row, H - 1, 0);
    const View::Classes shape = v.lines(0, cc.row);
    // A drift of 0 says nothing about direction, so the plain difference of v.R between the two
    // rows replaces it. The result must be negative for the ending to be accepted.
    int t = v.drift(cc.row, H - 1, 0);
    if (t == 0)
        t = v.R(H - 1) - v.R(cc.row);
    if (t >= 0 || v.R(cc.row) - v.R(a.row) < v.w(D6) - 1 || cc.value < v.w(D3P1) ||
        (dd.value > W / 2 && std::abs(dd.value - cc.value) > v.w(D4)))
        return 0;
    // Used when the line shape alone does not settle the matter. It reads d0, so it must run after
    // the starting rows are set: the drift on side 1 has to fall as far as b.row and rise again to
    // cc.row.
    auto closing = [&]() {
        const int s1 = v.drift(d0, b.row, 1), s2 = v.drift(b.row, cc.row, 1);
        return within(shape.left, 0, 3) && within(shape.right, -3, 0) && s1 <= -v.w(D12) && s2 >= v.w(D8)
                   ? accept(s, kEndSigma, kCertain)
                   : 0;
    };
    // Two-part glyphs finish here and skip the remaining exclusions; the shape value 4 makes them
    // certain, whereas in one body it is only likely.
    if (apart)
        return shape.left == 4 ? accept(s, kEndSigma, kCertain) : closing();
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    if (a.row <= v.h(D3P1) && cc.row > v.h(D2PD8) && cc.row <= v.h(D2P7D24) && a.value >= v.w(D2P5D24) &&
        cc.value >= v.w(D2P5D24) && s->bottom_left_col < v.w(F5D24) && L4 < v.w(F5D24) && lj.n() > 1)
        return 0;
    if (s->top_hbar_width >= v.w(MD8) && lj.n() == 1 && rj.n() == 2 && std::abs(lj.row(1) - rj.row(1)) <= v.h(D6) &&
        std::abs(lj.size(1) - rj.size(1)) <= v.w(D6) && std::abs(rj.row(2)) >= v.h(D2PD6))
        return 0;
    // Both measures cover the rows from the middle to v.h(D2PD4); large values together with large
    // L2 and L3 rule the letter out.
    int16_t av = 0, mx = 0;
    FRE_left_right_w(s, &av, &mx, H / 2, v.h(D2PD4), 1);
    if (av >= v.w(D2PD12) && mx >= v.w(D2PD4) && L2 >= v.w(D3) && L3 >= v.w(D2PD4))
        return 0;
    if (shape.left == 4) {
        // Excludes a shape whose left values fall steadily from L0 to L2 and then rise steadily to
        // L4, with large differences at both ends. What remains keeps '5' as an alternate.
        if (s->top_left_col >= v.w(D2PD4) && s->bottom_left_col >= mid && s->diff_sum_bottom_left >= v.w(D6) &&
            L2 < L1 && L1 < L0 && L2 < L3 && L3 < L4 && L0 - L2 >= v.w(D2PD6) && L4 - L2 >= mid)
            return 0;
        return accept(s, kEndSigma, kLikely, {'5'});
    }
    return closing();
}

} // extern "C"
