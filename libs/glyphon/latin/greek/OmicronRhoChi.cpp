// Greek small letters that look like Latin o, p and x: omicron (or the digit
// zero, by the image's proportions and the previous character), rho
// (capital rho for a bowl open to the right) and chi.
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// These are Unicode code points. Each capital lies 0x20 below its small letter: 0x03BF less 0x20
// is 0x039F.
enum : uint16_t {
    kCapOmicron = 0x039F,
    kCapRho = 0x03A1,
    kCapChi = 0x03A7,
    kOmicron = 0x03BF,
    kRho = 0x03C1,
    kChi = 0x03C7
};

// Broken rings, and rings found by the ring test.
constexpr uint16_t kBrokenRing = 25;
constexpr uint16_t kRing = 24;
// A width over this many heights is too wide for a ring.
constexpr float kWideRing = 1.5f;

bool near1(int d) { return d >= -1 && d <= 1; }
bool near2(int d) { return d >= -2 && d <= 2; }

// Holds both sides at five heights: 0 top, 1 first quarter, 2 middle, 3 third quarter, 4 bottom.
// The values are compared as columns, so L0 - L2 above zero means the left side stands further out
// at the middle, and R2 - R0 above zero says the same of the right side. Round shapes show both.
struct Sides {
    int L0, L1, L2, L3, L4, R0, R1, R2, R3, R4;
    explicit Sides(const View& v)
        : L0(v.lp().top()), L1(v.lp().q1()), L2(v.lp().mid()), L3(v.lp().q3()), L4(v.lp().bot()), R0(v.rp().top()),
          R1(v.rp().q1()), R2(v.rp().mid()), R3(v.rp().q3()), R4(v.rp().bot())
    {
    }
};

// The three fields must be zero together: a waist row or width left without has_waist still counts
// as a waist.
bool noWaists(const FRE_CHAR_STATE* s) { return !s->has_waist && !s->waist_row && !s->waist_width; }

// The greatest left and right white margins over rows from..to.
View::Classes widestMargins(const View& v, int from, int to)
{
    int16_t a = 0, b = 0;
    FRE_left_right_w(v.s, &a, &b, from, to, 2);
    return {a, b};
}

// ---- omicron or zero ----

struct Omicron {
    FRE_CHAR_STATE* s;
    View v;
    Sides e;
    bool tall, afterDigit, straight;
    explicit Omicron(FRE_CHAR_STATE* st) : s(st), v(st), e(v)
    {
        // The cast matters: 31 by 20 is 1.55 and tall, while whole division would give 1. The
        // maximum keeps a zero width from dividing.
        tall = static_cast<float>(v.H / std::max<int>(v.W, 1)) > 1.5f;
        afterDigit = st->prev_char_class == 2;
        const int w12 = v.w(D12);
        // The three inner heights must agree exactly on each side; only the top and bottom ends
        // may stray, by up to w12.
        straight = std::abs(e.L0 - e.L1) <= w12 && e.L1 == e.L2 && e.L2 == e.L3 && std::abs(e.L3 - e.L4) <= w12 &&
                   std::abs(e.R0 - e.R1) <= w12 && e.R1 == e.R2 && e.R2 == e.R3 && std::abs(e.R3 - e.R4) <= w12;
    }
    int omicron(uint16_t flag) const { return accept(s, kOmicron, flag, {kCapOmicron, '0'}); }
    int zero(uint16_t flag) const { return accept(s, '0', flag, {kOmicron, kCapOmicron}); }
    // Omicron and zero each list the other as an alternative, so this choice decides which is put
    // first, not whether the other is offered.
    int byShape(uint16_t flag, bool zeroFirst) const { return zeroFirst ? zero(flag) : omicron(flag); }
    // The first choice is omicron either way; the test decides only whether alpha joins the
    // alternatives. One sign of alpha is a left side that bulges more than the right: L0 - L2 of 5
    // against R2 - R0 of 3.
    int alphaRule() const
    {
        const int ldt = s->diff_sum_top_left, ldb = s->diff_sum_bottom_left;
        const int rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
        const bool alpha = (v.rs() == -1 && v.ls() == 4) || e.L0 - e.L2 > e.R2 - e.R0 ||
                           (ldt < 0 && ldb > 0 && rdt >= 0 && rdb <= 0 && std::abs(ldt) > rdt && ldb > std::abs(rdb));
        if (alpha)
            return accept(s, kOmicron, kRing, {kCapOmicron, '0', kAlpha});
        return omicron(kRing);
    }
    int ringTail() const;
    int loop() const;
    int flat() const;
};

// Ends a ring that has an opening at its top or bottom. FRE_greek_O has by then checked the
// opening itself, so only the outline is left to judge.
int Omicron::ringTail() const
{
    // The line shapes -5 and 4 together are enough and skip the outline tests.
    if (!(v.rs() == -5 && v.ls() == 4)) {
        // Both sides must be widest at the middle and bulge by about the same amount: 4 columns on
        // the left and 5 on the right differ by 1. Here straight sides also speak for zero, which
        // the last return leaves out.
        if (e.L0 >= e.L2 && e.L2 <= e.L4 && e.R0 <= e.R2 && e.R2 >= e.R4 &&
            std::abs(std::abs(e.L0 - e.L2) - std::abs(e.R2 - e.R0)) <= v.w(D6))
            return byShape(kBrokenRing, tall || afterDigit || straight);
        // With unequal bulges the corners must still be cut back and the sides must curve, or the
        // shape is refused.
        if (s->top_left_col <= v.w(D12) || s->bottom_right_col >= v.w(MD8) || e.L0 - e.L2 < v.w(D12) ||
            e.L4 - e.L3 < v.w(D12) || e.R2 - e.R0 < v.w(D12))
            return 0;
    }
    return byShape(kBrokenRing, tall || afterDigit);
}

// Takes loops that failed the ring tests but are wide and nearly closed up: at most 2 in height
// and more than 3 at the widest.
int Omicron::flat() const
{
    const Reg o = v.loop();
    if (v.loops() != 1 || o.height() > 2 || o.widest() <= 3 || o.midEnd() < v.w(D3PD8) || v.leftBays() ||
        v.rightBays() || !v.noDeep())
        return 0;
    const bool sides = v.R(v.h(D6)) >= v.w(D2PD6) && e.L0 - e.L2 > 1 && e.L4 - e.L2 > 1 && e.R2 - e.R0 > 1;
    // A loop wholly below the D2 row needs a right side that draws in again at the bottom, and
    // gets no alpha. One wholly above it needs the opposite and gets alpha as an alternative. A
    // loop that touches or crosses that row fits neither and is refused.
    if (o.first() > v.h(D2) && v.noShallow() && v.noEdgeSteps() && sides && e.R2 - e.R4 > 1)
        return accept(s, kOmicron, kRing, {kCapOmicron});
    if (o.last() < v.h(D2) && v.shallowTop() == 0 && v.shallowBottom() <= 1 && v.noEdgeSteps() && sides &&
        e.R2 - e.R4 <= 1)
        return accept(s, kOmicron, kRing, {kCapOmicron, kAlpha});
    return 0;
}

// Works in stages: the place of the loop, the openings, the runs across it, then a centred ring,
// and last the line shapes. A failure that returns flat() still leaves the narrow-loop reading
// open, while a plain 0 refuses outright.
int Omicron::loop() const
{
    const int H = v.H, W = v.W;
    const Reg o = v.loop();
    if (!(o.height() > v.h(D4) && o.midEnd() >= v.w(D3PD8)))
        return flat();
    // ring conditions
    if (v.R(v.h(D6)) < v.w(D2PD6) || v.leftBays() || v.rightBays() || !v.noDeep())
        return flat();
    // One shallow opening at the top is forgiven if it is at most 1 in height and keeps clear of
    // both sides. The bottom has the same allowance.
    if (v.shallowTop() != 0 && !(v.shallowTop() == 1 && v.stb().height() <= 1 && v.stb().lastStart() > v.w(D6) &&
                                 v.stb().lastEnd() < v.w(D2PD3)))
        return flat();
    if (v.shallowBottom() != 0 && !(v.shallowBottom() == 1 && v.sbb().height() <= 1 &&
                                    v.sbb().firstStart() > v.w(D6) && v.sbb().firstEnd() < v.w(D2PD3)))
        return flat();
    const int f = o.first(), l = o.last();
    // An empty range gives -1, which matches none of the counts asked for below.
    auto gaps = [&](int from, int to) { return from <= to ? FRE_max_gap_ctr(s, from, to) : -1; };
    // Row 0 is left out when there is another row above the loop: f of 5 reads rows 1 to 4, f of 1
    // reads row 0 alone.
    const int gt = gaps(std::min(f > 1 ? 1 : 0, f - 1), f - 1);
    // The last row is likewise left out unless it is the only one below the loop: with H 30, l of
    // 24 reads rows 25 to 28 and l of 28 reads row 29.
    const int gb = gaps(l + 1, std::max(l < H - 2 ? H - 2 : H - 1, l + 1));
    // A loop under five rows has no inner rows to count: it is not one
    // crack wide inside (the count taken as -1).
    const int gm = f + 2 <= l - 2 ? gaps(f + 2, l - 2) : -1;
    // Rows through the middle of the loop should count 3. A higher count is forgiven if at least
    // four fifths of the loop's rows have 3 runs: a loop from row 5 to 20 needs 12 of them. A
    // lower count has no such way out.
    const int gc = gaps(o.mid(), o.mid() + v.h(D6));
    if (gc > 3) {
        int two = 0;
        for (int r = f; r < l; ++r)
            two += v.runs(r) == 3;
        if (two < 4 * (l - f) / 5)
            return flat();
    } else if (gc < 3) {
        return flat();
    }
    if (!(e.L0 >= e.L2 - 1 && e.R0 <= e.R2 + 1 && e.R2 >= e.R4 - 1))
        return flat();
    const Jumps lj = v.lsteps();
    // The sign of a step's row gives its direction and the size gives the row, so 12 followed by
    // -17 are two opposite steps 5 rows apart. Such a pair on the left side, with both steps
    // larger than 3, refuses the ring outright.
    if (lj.n() >= 2 && lj.row(1) > 0 && lj.row(1) > v.h(D3) && lj.row(2) < 0 && -lj.row(2) < v.h(D2PD4) &&
        -lj.row(2) - lj.row(1) < v.h(D4) && lj.size(1) > 3 && lj.size(2) > 3)
        return 0;
    const bool centred = within(o.mid(), v.h(D3PD12), v.h(D2PD12));
    const bool zeroFirst = tall || afterDigit;
    const int w12 = v.w(D12);
    // a centred ring
    if (centred) {
        // A side counts as flat when it bulges by less than w12 both at its end and at a row near
        // that end. Asking at two rows keeps a single ragged end row from deciding.
        const bool flatSide = (e.L0 - e.L2 < w12 && v.L(v.h(D12)) - e.L2 < w12) ||
                              (e.L4 - e.L2 < w12 && v.L(v.h(MD12)) - e.L2 < w12) ||
                              (e.R2 - e.R0 < w12 && e.R2 - v.R(v.h(MD12)) < w12);
        if (!flatSide && (e.L0 - e.L1) - std::abs(e.R1 - e.R0) <= v.w(D4) && e.L1 <= v.w(D6)) {
            if (zeroFirst && (e.R2 - e.R0) - std::abs(e.L0 - e.L2) < v.w(F5D24))
                return zero(kRing);
            // From here the left side bulges at least as much as the right, so alpha is a rival
            // and the refusals below return 0 without trying flat().
            if (e.R2 - e.R0 <= e.L0 - e.L2) {
                if (o.firstSpan() <= v.R(f) - s->diff_sum_bottom_right &&
                    (e.R2 - e.R4 <= w12 || (e.R0 >= W - 2 && e.L0 >= v.w(D4))) && std::abs(H - W) <= v.h(D6))
                    return accept(s, kOmicron, kRing, {kCapOmicron, '0', kAlpha});
                const int m = o.mid();
                // Compares the ring's two walls at the loop's middle row. With W 20, a left wall
                // of 12 and a right wall of 2 differ by 10 and are refused.
                if (std::abs((o.midStart() - v.L(m)) - (v.R(m) - o.midEnd())) >= W / 2)
                    return 0;
                // A large step in the right side within the upper D3 rows breaks the ring.
                const Jumps rj = v.rsteps();
                if (rj.n() > 0 && rj.row(1) < 0 && -rj.row(1) < v.h(D3) && rj.size(1) > v.w(F5D24))
                    return 0;
                if (W > kWideRing * H)
                    return 0;
                return alphaRule();
            }
            // Here the right side bulges more than the left. A small or moderate excess is
            // omicron; if none of the four tests holds, control goes on to the second chance below
            // rather than refusing.
            const int d = (e.R2 - e.R0) - std::abs(e.L0 - e.L2);
            const int ldt = s->diff_sum_top_left, rdt = s->diff_sum_top_right;
            if (std::abs(d) < v.w(F5D24) || near2(d) ||
                (2 < (e.R2 - e.R0) - (e.L0 - e.L2) && (e.R2 - e.R0) - (e.L0 - e.L2) < W / 2) ||
                (ldt < -3 && rdt > 3 && near2(std::abs(ldt) - rdt)))
                return omicron(kRing);
        }
        // the second chance
        if (s->top_left_col > w12 && s->bottom_right_col < v.w(MD12) && e.L0 - e.L2 >= w12 &&
            (e.L4 - e.L3 >= w12 || (e.L0 - e.L2 > 5 && e.R2 - e.R4 > 5 && e.L4 - e.L3 > -2)) && e.R2 - e.R0 >= w12 &&
            gt == 2 && gb == 2 && gm == 3 && s->diff_sum_top_left <= -v.w(D8))
            return zeroFirst ? zero(kRing) : alphaRule();
    }
    // the general end, by the line shapes
    const int ls = v.ls(), rs = v.rs();
    // This pair of line shapes settles the ring before the run counts and side tests are asked
    // for.
    if (rs == -5 && ls == 4)
        return byShape(kRing, zeroFirst);
    // The pair -1 and 1 is excused from the test of even sides; with other pairs the three inner
    // heights may differ by w12 at most from one to the next.
    bool straightTest = !(rs == -1 && ls == 1);
    if (rs == -1 && ls == 4 && std::abs(H - W) <= v.h(D6))
        return flat();
    if (straightTest && (std::abs(e.L1 - e.L2) > w12 || std::abs(e.L2 - e.L3) > w12 ||
                         std::abs(e.R1 - e.R2) > w12 || std::abs(e.R2 - e.R3) > w12))
        return flat();
    if (!(centred && e.L0 >= e.L1 && e.R4 >= e.L3 && gt == 2 && gb == 2 && gm == 3))
        return flat();
    if (zeroFirst && (e.R2 - e.R0) - std::abs(e.L0 - e.L2) < v.w(F5D24))
        return zero(kRing);
    // Rows 1 and the middle are compared here, not the top ends, and a right side that bulges too
    // far beyond the left goes to flat().
    if ((e.R2 - v.R(1)) - std::abs(v.L(1) - e.L2) > v.w(F5D24))
        return flat();
    // Straight sides give zero even when the image is not tall and no digit came before. This
    // comes ahead of alphaRule(), which always puts omicron first.
    if (straight)
        return zero(kRing);
    return alphaRule();
}

} // namespace

extern "C" {

// Rejects feet, waists and two line shapes first, then lets the key choose one branch: a ring with
// a speck above, a ring split in two, a ring open at the top or bottom, or a closed loop. The
// branches do not fall back on one another. s must not be null, as it is read at once.
int FRE_greek_O(FRE_CHAR_STATE* s)
{
    const Omicron o(s);
    const View& v = o.v;
    const int key = v.key();
    const bool topOpen = keyIn(key, {1101, 1301, 2101, 2301}), bottomOpen = keyIn(key, {1102, 1302, 2302});
    const bool loop =
        keyIn(key, {1109, 1111, 1309, 1310, 1311, 2109, 2110, 2111, 2309, 2310, 2311, 2611, 6609});
    if (key != 0 && key != -1 && !topOpen && !bottomOpen && !loop)
        return 0;
    if (v.ls() == 5 || v.rs() == -4 || s->top_foot_left > 0 || s->foot_left > 0 || s->top_foot_right > 0 ||
        s->foot_right > 0)
        return 0;
    if (!noWaists(s))
        return 0;
    const int ldt = s->diff_sum_top_left, ldb = s->diff_sum_bottom_left;
    const int rdt = s->diff_sum_top_right, rdb = s->diff_sum_bottom_right;
    const bool noSideBays = v.leftBays() == 0 && v.rightBays() == 0;
    // Two parts with a band between are taken only when the first is a speck within the D12 limits
    // and the loop below is large. Zero is not offered as an alternative.
    if (key == 0) {
        if (v.parts() != 2 || v.bands() != 1 || v.loops() != 1 || !noSideBays || !v.noDeep() || !v.noShallow() ||
            v.loop().height() <= v.h(D3PD12) || v.loop().widest() <= v.w(D3PD12) || s->upper_vbar ||
            s->wing_row2 || s->top_hbar || s->top_vbar)
            return 0;
        const int b = v.band(0).last;
        if (v.drift(b + 1, b + v.h(D6) + 1, 0) < v.w(D6) || v.drift(b + 1, b + v.h(D6) + 1, 1) > -v.w(D6))
            return 0;
        const Part p = v.part(0);
        if (ldb < v.w(D6) || rdb > -v.w(D6) || p.height() > v.h(D12) || p.width() > v.w(D12))
            return 0;
        return accept(s, kOmicron, kVeryLikely, {kCapOmicron});
    }
    // Two parts with no blank band are the halves of a split ring, so both must be nearly full
    // height. Only the proportions choose zero here; the previous character is not asked.
    if (key == -1) {
        if (v.parts() != 2 || v.bands() != 0 || !v.noLoops() || !noSideBays || !v.noDeep() || !v.noShallow() ||
            v.rs() != -5 || v.ls() != 4 || ldt > 0 || rdt < 0 || ldb < 0 || rdb > 0 || s->kern_regions[0].kind != 0 ||
            v.part(0).height() < v.h(MD8) || v.part(1).height() < v.h(MD8))
            return 0;
        return o.byShape(kBrokenRing, o.tall);
    }
    if (!v.oneBody())
        return 0;
    if (topOpen) {
        const Reg u = v.dtb();
        if (!v.noLoops() || !noSideBays || v.deepTop() != 1 || u.last() < v.h(D2PD4))
            return 0;
        const Sides& e = o.e;
        // An opening up to w(D8) wide passes at once. A wider one must stay below w(D4) and have
        // four well curved corners: with limits of 3 and 6, widths 4 and 5 need the corners and 6
        // is refused.
        if (u.r->open_end - u.r->open_start > v.w(D8) &&
            !(u.r->open_end - u.r->open_start < v.w(D4) && e.L0 - e.L1 > 2 && e.L4 - e.L3 > 2 && e.R1 - e.R0 > 1 &&
              e.R3 - e.R4 > 2))
            return 0;
        if (v.deepBottom() || !v.noShallow() || s->wing_row || s->wing_row2 ||
            (s->single_wing_row_a != 0 && s->single_wing_row_a > v.h(D4) && s->wing_lim_a > 0) || u.first() > 3)
            return 0;
        return o.ringTail();
    }
    if (bottomOpen) {
        // The opening at the bottom has no such exception for width, and it must reach up into the
        // top D4 rows so that it hollows out the whole ring.
        const Reg d = v.dbb();
        if (!v.noLoops() || !noSideBays || v.deepBottom() != 1 || d.first() >= v.h(D4) ||
            d.r->open_end - d.r->open_start > v.w(D8) || v.deepTop() || !v.noShallow() || s->wing_row ||
            s->wing_row2)
            return 0;
        return o.ringTail();
    }
    if (v.loops() != 1)
        return 0;
    return o.loop();
}

// Looks for a bowl in the upper part with a single stem below it. The key chooses how the bowl is
// judged: with a second small loop, open to the right, open at the top, dented at the top, or
// closed. The closed case has the most rivals and so the longest run of tests.
int FRE_greek_P(FRE_CHAR_STATE* s)
{
    const View v(s);
    const Sides e(v);
    const int key = v.key(), H = v.H, W = v.W;
    // The loop and the two stem measures are taken before the loop count is known. Branches that
    // use them check the count first; those without a loop measure the stem from their own
    // opening.
    const Reg o = v.loop();
    const int loopBars = v.oneRunRows(o.last() + 1, H - 1);
    int16_t avg = 0, stemR = 0;
    FRE_left_right_w(s, &avg, &stemR, o.last() + 1, std::max((H - 1 + o.last()) / 2, H - v.h(F5D24)), 0);
    if (v.ls() == 4 || v.ls() == 5 || v.rs() == -4)
        return 0;
    auto rho = [&]() { return accept(s, kRho, kVeryLikely, {kCapRho}); };
    const bool p1 = keyIn(key, {-1, 1111, 1311, 1611, 1711, 1811, 2311, 2611, 6311, 6611, 6711});
    // The second loop must be small, lie below the bowl and stay in the left half, with feet on
    // the left, so that it passes for a closed-up foot of the stem.
    if (key == 1314) {
        const Reg o2 = v.loop(1);
        return v.oneBody() && v.loops() == 2 && o.last() > v.h(D2PD12) && o.midEnd() > W / 2 &&
                       o.height() > v.h(D3PD12) && o2.first() > o.last() && o2.midEnd() < W / 2 &&
                       o2.height() <= v.h(D8) && !v.leftBays() && !v.rightBays() && v.noDeep() &&
                       s->top_foot_left >= 1 && s->foot_left >= 1 && e.R4 < v.w(D2P1)
                   ? rho()
                   : 0;
    }
    if (key == 1600) {
        const Reg r = v.rb();
        if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() > 1 ||
            s->wing_row2 || s->single_wing_row_b || v.rightBays() != 1 || r.dir() != 4 || r.last() <= v.h(D4) ||
            r.last() > v.h(D2PD4) || v.oneRunRows(r.last() + 1, H - 1) <= v.h(D6) || s->top_foot_right ||
            r.r->open_end - r.r->open_start >= r.midSpan() || r.r->narrow_end - r.r->open_start - 1 > v.w(D4))
            return 0;
        // This is the one branch that puts the capital first and offers the small letter as the
        // alternative.
        return accept(s, kCapRho, kVeryLikely, {kRho});
    }
    // No loop is closed here, so the opening at the top stands for the bowl: its last row marks
    // where the stem begins, and its height and middle get the limits a loop would get.
    if (keyIn(key, {1301, 1601})) {
        const Reg u = v.dtb();
        if (!v.oneBody() || !v.noLoops() || v.deepTop() != 1 || v.deepBottom() || v.shallowTop() > 1 ||
            v.shallowBottom() > 1 || v.leftBays() > 1 || v.lp().n() > 1 || s->top_foot_right ||
            u.last() > v.h(D2PD4) || u.height() < v.h(D6) || u.mid() <= v.h(D6) || u.mid() >= v.h(D2PD12) ||
            v.oneRunRows(u.last() + 1, H - 1) <= v.h(D6) || u.r->open_end - u.r->open_start > v.w(D6))
            return 0;
        // A single opening on the right must begin in the lower half, beneath the bowl. With more
        // than one the shape is refused.
        if (v.rightBays() > 0) {
            const Reg r = v.rb();
            if (v.rightBays() != 1 || (r.dir() != 2 && r.dir() != 4) || (r.dir() == 2 && r.r->open_end >= v.w(D2P1)))
                return 0;
            return r.first() > v.h(D2) ? rho() : 0;
        }
        const Profile rp = v.rp();
        if (rp.n() > 0 && rp.row(1) < 0 && -rp.row(1) <= v.h(D2PD4))
            return rho();
        // Failing a turn of the right profile, a first step with a negative row is enough if it
        // lies below the bowl's end.
        const Jumps rj = v.rsteps();
        return rj.n() > 0 && rj.row(1) < 0 && -rj.row(1) > u.last() ? rho() : 0;
    }
    // A dent at the top is allowed beside the closed bowl if it ends within the top D4 rows and
    // the bowl's centre lies to the right of it.
    if (keyIn(key, {1131, 1331, 1631, 6631})) {
        const Reg t = v.dtb();
        if (!v.oneBody() || v.loops() != 1 || v.deepTop() != 1 || v.deepBottom() || v.shallowTop() > 1 ||
            v.shallowBottom() > 1 || t.last() >= v.h(D4) || o.centre() <= t.lastEnd() || o.last() > v.h(D2PD6) ||
            loopBars <= v.h(D6) || o.height() <= v.h(D4) || o.mid() <= v.h(D6) || o.mid() >= v.h(D2PD12))
            return 0;
        const Reg r = v.rb();
        return v.rightBays() == 0 || (v.rightBays() == 1 && r.dir() == 4 && r.first() > t.last() &&
                                      r.last() > o.mid() && r.last() < v.h(D2PD4))
                   ? rho()
                   : 0;
    }
    if (!p1)
        return 0;
    if (v.parts() > 3 || v.bands() != 0 || v.loops() != 1 || !v.noDeep() || v.leftBays() >= 2)
        return 0;
    const Reg lb = v.lb();
    // the left-bay fallback
    auto leftBay = [&]() {
        if (v.leftBays() != 1 || lb.dir() != 6)
            return 0;
        if (v.rightBays() > 0)
            return lb.last() < o.last() && v.rb().dir() == 2 && v.rb().last() < o.mid() &&
                           o.last() < (H - 1) - v.h(F5D24)
                       ? rho()
                       : 0;
        return lb.last() < o.mid() && lb.r->open_end < o.centre() && o.last() > v.h(D2) && o.last() < v.h(D2PD3) &&
                       e.L4 < W / 2
                   ? rho()
                   : 0;
    };
    // A left opening is harmless only near the top or near the bottom, and only if it lies left of
    // the bowl's centre and is narrower than the bowl. Otherwise the fallback decides.
    if (v.leftBays() == 1 && !(((lb.dir() == 6 && lb.last() < v.h(D3)) || (lb.dir() == 8 && lb.first() > v.h(D2PD6))) &&
                               o.centre() > lb.centre() && lb.widest() < o.widest()))
        return leftBay();
    // The bowl is too low only when it misses both height limits, so one of 4 rows passes even
    // where h(D6) is 5.
    if (v.lp().n() > 1 || s->top_foot_right || o.last() > v.h(D2PD4) || (o.height() < v.h(D6) && o.height() < 4) ||
        o.mid() <= v.h(D6) || o.mid() >= v.h(D2PD12))
        return leftBay();
    if (v.parts() >= 2)
        for (int i = 0; i < v.parts(); ++i) {
            const Part p = v.part(i);
            // Extra parts are tolerated as specks. One that lies near the top and exceeds D6 in
            // either measure is too large for that and refuses the shape.
            if (p.bottom() < v.h(D3PD12) && p.height() > 0 && p.width() > 0 &&
                (p.height() > v.h(D6) || p.width() > v.w(D6)))
                return 0;
        }
    // A rho stands on its stem, so a bar across nearly the whole bottom refuses it.
    if (s->bottom_hbar && s->bottom_hbar_width >= v.w(MD12))
        return 0;
    if (o.last() > v.h(D2PD6) && o.first() < v.h(D4) && (stemR < W / 2 || s->diff_sum_bottom_left > v.w(D6)))
        return 0;
    if (v.leftBays() == 1 && lb.dir() == 8 && lb.first() > v.h(D2) && lb.midSpan() > v.w(D8))
        return 0;
    const Profile rp = v.rp();
    bool lastTest = false;
    // The openings on the right are judged from the lowest and the highest. The refusals must come
    // before the two accepting tests, since a shape can meet both.
    if (v.rightBays() >= 1 && v.rightBays() <= 3) {
        const Reg last = v.rb(v.rightBays() - 1), first = v.rb(0);
        int16_t a = 0, stem2 = 0;
        FRE_left_right_w(s, &a, &stem2, last.first(), H - 1, 0);
        if (last.dir() == 2 && last.r->open_end > W / 2 && last.first() > v.h(D2) && stem2 < W / 2 &&
            (s->diff_sum_top_left < -v.w(D8) || (5 < o.widest() && o.widest() <= last.widest())))
            return 0;
        if (v.rightBays() == 1 && first.r->open_end > o.midEnd() && s->top_right_col < e.R1 && e.R1 < e.R2 &&
            e.R3 > e.R2)
            return 0;
        if (last.dir() == 2 && last.r->open_end < v.w(D2P1) && last.first() > v.h(D2))
            return rho();
        if (first.dir() == 4 && first.first() > v.h(D2))
            return rho();
        // Openings that gave no answer skip the stem tests below and leave only the strict test at
        // the end.
        lastTest = true;
    } else if (v.rightBays() > 3) {
        lastTest = true;
    }
    if (!lastTest) {
        const int m = o.mid();
        if (rp.n() == 2 && std::abs(rp.row(2)) > v.h(D2PD12) &&
            (s->diff_sum_bottom_right < -v.w(D8) || s->bottom_right_col > v.w(D2PD6)))
            return 0;
        // The right side's first turn comes below the bowl's middle, as it does where a bowl meets
        // its stem. Three refusals follow, and a shape that passes them is rho.
        if (rp.n() >= 1 && std::abs(rp.row(1)) > m) {
            if (rp.n() == 2 && rp.row(2) < 0 && rp.row(1) > m)
                return 0;
            if (e.L1 - e.L3 > 3 && v.R(m) <= v.R(o.last() + 1))
                return 0;
            // Adds the two walls at the bowl's middle row: 3 and 3 make 6 and count as thick. With
            // a left side that keeps its column, and a right side no further out at the middle
            // than at the bowl's first or last row, the shape is refused.
            if (near1(e.L1 - e.L3) && (v.L(m) - o.midStart()) + (v.R(m) - o.midEnd()) > 5 &&
                (v.R(o.first()) >= v.R(m) || v.R(o.last()) >= v.R(m)))
                return 0;
            return rho();
        }
        if (v.rsteps().n() > 0 && stemR > v.w(D3PD12))
            return rho();
        // Small images get a looser test: the left side may wander by 2 columns, but the right
        // side must fall back sharply between the middle and the third quarter.
        if (H < 24 && W < 18 && near2(e.L0 - e.L2) && near2(e.L2 - e.L4) && e.R2 - e.R3 > v.w(D4) &&
            o.centre() >= e.R3 && stemR > v.w(D3PD12))
            return rho();
    }
    // The last test asks for a plain outline: no steps on the left, one turn on the right below
    // the bowl, no feet, and a bottom right corner that does not pass the bowl's inner left edge.
    return v.rs() == -5 && v.ls() == 1 && v.lsteps().n() == 0 && rp.n() == 1 && rp.row(1) < 0 &&
                   -rp.row(1) > o.last() && !s->top_foot_left && !s->top_foot_right && !s->foot_left &&
                   !s->foot_right && s->bottom_right_col <= o.midStart() && o.midStart() <= v.w(D3)
               ? rho()
               : 0;
}

// Looks for two openings, one from above and one from below, that face each other across a narrow
// middle. The key tells which form they take. The middle is confirmed by the stored waist or by
// white margins that are wide and alike on both sides.
int FRE_greek_X(FRE_CHAR_STATE* s)
{
    const View v(s);
    const Sides e(v);
    const int key = v.key(), H = v.H, W = v.W;
    auto chi = [&]() { return accept(s, kChi, kVeryLikely, {kCapChi}); };
    const int lo = v.h(D3PD12), hi = v.h(D2PD12);
    // w0 reads only the row and width, and its limits are strict. Branches that also need
    // has_waist test it themselves.
    const bool w0 = s->waist_row > lo && s->waist_row < hi && s->waist_width > lo && s->waist_width < hi;
    // With w(D4) 6 and w(D8) 3, margins of 7 and 9 pass, while 7 and 11 differ too much.
    auto balanced = [&](const View::Classes& m) {
        return m.left >= v.w(D4) && m.right >= v.w(D4) && std::abs(m.left - m.right) <= v.w(D8);
    };
    // The upper arms have closed into a loop here, which takes the place of the top opening. It
    // must lie above the bottom opening and nearly in line with it: 3 columns of shift are allowed
    // even where w(D8) is less.
    if (key == 3213) {
        const Reg o = v.loop(), d = v.dbb();
        if (!v.oneBody() || v.loops() != 1 || v.deepBottom() != 1 || o.last() >= d.first() || v.deepTop() ||
            v.shallowBottom())
            return 0;
        // The margins are read at the crossing, halfway between loop and opening: a loop ending at
        // row 14 and an opening starting at 20 give rows 17 to 19.
        const int m = (d.first() + o.last()) / 2;
        const View::Classes mm = widestMargins(v, m, m + 2);
        const int dc = o.centre() - d.centre();
        if ((std::abs(dc) > v.w(D8) && !within(dc, -3, 3)) || o.mid() >= v.h(D2) || d.mid() <= v.h(D2))
            return 0;
        return w0 || balanced(mm) ? chi() : 0;
    }
    if (keyIn(key, {1100, 1200, 3100, 3200, 6100, 6600})) {
        if (!v.oneBody())
            return 0;
        if (v.noLoops() && v.noDeep() && v.shallowBottom() == 1) {
            const Reg t = v.stb(), b = v.sbb();
            const int m = (t.last() + b.first()) >> 2;
            const View::Classes mm = widestMargins(v, m - 1, m + 1);
            // The two shallow openings must line up, lie in opposite halves and together span
            // nearly the full height: from row 0 to 29 in a height of 30 is off by 1.
            if (std::abs(t.centre() - b.centre()) > v.w(D8) || std::abs(t.midEnd() - b.midEnd()) > v.w(D8) ||
                t.mid() >= v.h(D2) || b.mid() <= v.h(D2) || std::abs((b.last() - t.first()) - H) >= v.h(D3))
                return 0;
            return (s->has_waist && w0) || balanced(mm) ? chi() : 0;
        }
        // Without an opening at the bottom, the shape must be narrower at the middle than at both
        // quarters, such as 16, 8 and 15 columns, and the stored waist is required.
        return v.shallowBottom() == 0 && H - W < v.w(D4) && (e.R1 - e.L1) > (e.R2 - e.L2) &&
                       (e.R2 - e.L2) < (e.R3 - e.L3) && s->has_waist && w0
                   ? chi()
                   : 0;
    }
    if (keyIn(key, {1106, 1206, 1606, 3106, 3206, 3606, 6206, 6606, 6706, 7606, 7706})) {
        const Reg u = v.dtb(), d = v.dbb();
        const int m = (d.first() + u.last()) / 2;
        const View::Classes mm = widestMargins(v, m, m + 2);
        const int ML = mm.left, MR = mm.right;
        if (!v.oneBody() || !v.noLoops() || v.deepBottom() != 1 || v.deepTop() != 1 || v.shallowBottom() > 1 ||
            v.shallowTop() > 1)
            return 0;
        // The stricter test for shapes that miss one of the softer conditions below. It needs wide
        // margins, fitting line shapes and the stored waist at once. Steps that return 0 directly
        // do not get this chance.
        auto finalTest = [&]() {
            return u.last() < v.h(D2) && d.first() > v.h(D2) && d.first() - u.last() > v.h(D6) && ML >= v.w(D4) &&
                           MR >= v.w(D4) && keyIn(v.ls(), {2, 3, 5}) && keyIn(v.rs(), {-4, -3, -2}) &&
                           s->has_waist && w0
                       ? chi()
                       : 0;
        };
        if (u.lastSpan() > v.w(D4) || d.firstSpan() > v.w(D4))
            return finalTest();
        if (u.mid() >= v.h(D2) || d.mid() <= v.h(D2))
            return finalTest();
        // A thick bridge between the openings is accepted only if both are themselves at least
        // h(D6) in height.
        if (d.first() - u.last() > v.h(D3) && !(u.height() >= v.h(D6) && d.height() >= v.h(D6)))
            return 0;
        if (s->has_waist && w0)
            return chi();
        if (s->waist_width > lo && s->waist_width < hi && e.L0 < e.L2 && std::abs(e.L1 - e.L2) < v.w(D8) &&
            e.L3 < e.L2 && e.L4 < e.L2 && ML >= v.w(D3P1) && u.firstStart() < u.lastStart() &&
            d.lastStart() < d.firstStart())
            return chi();
        // A thin left margin is excused when the left side runs steadily in to the middle and out
        // again, as in 1, 3, 5, 3, 1. A thin right margin has no such excuse.
        if (ML < v.w(D4) && !(e.L0 < e.L1 && e.L1 < e.L2 && e.L3 < e.L2 && e.L4 < e.L3 && e.L2 - e.L0 >= 3))
            return finalTest();
        if (MR < v.w(D4))
            return finalTest();
        if ((e.L1 > e.L2 && e.L2 > e.L3) || (s->top_left_col > v.w(D3) && v.ls() == 2) ||
            (near1(e.L1 - e.L2) && near1(e.L2 - e.L3) && e.R1 - e.R2 > 2 && e.R3 - e.R2 > 2))
            return 0;
        const int t = u.first(), uu = u.mid(), vv = d.mid(), w = d.last(), w12 = v.w(D12);
        // Going down the upper arm, the left side must not move outwards by more than w12. It is
        // excused if row 1 serves as the start instead of a ragged first row, or if a left opening
        // ends by the same height. The next test mirrors this on the right.
        if (v.L(uu) < v.L(t) - w12 && !((uu > 1 && v.L(uu) >= v.L(1) - w12) ||
                                        (v.lb(0).dir() == 6 && v.lb(0).last() <= u.last())))
            return finalTest();
        if (v.R(uu) > v.R(t) + w12 && !((uu > 1 && v.R(uu) <= v.R(1) + w12) ||
                                        (v.rb(0).dir() == 4 && v.rb(0).last() <= u.last())))
            return finalTest();
        const Reg lastLeft = v.lb(v.leftBays() - 1), lastRight = v.rb(v.rightBays() - 1);
        // The lower arm is measured the same way from the bottom, with row H - 2 standing in for a
        // ragged last row.
        if (v.L(vv) < v.L(w) - w12 && !((vv < H - 2 && v.L(vv) >= v.L(H - 2) - w12) ||
                                        (lastLeft.dir() == 8 && lastLeft.first() >= d.first())))
            return finalTest();
        // The fourth arm's test is turned round: passing it completes the set and accepts, and
        // failing it goes to the strict test.
        if (v.R(vv) <= v.R(w) + w12 || (vv < H - 2 && v.R(vv) <= v.R(H - 2) + w12) ||
            (lastRight.dir() == 2 && lastRight.first() >= d.first()))
            return chi();
        return finalTest();
    }
    if (keyIn(key, {1202, 1702, 3102, 3202, 3602})) {
        const Reg d = v.dbb();
        if (!v.oneBody() || !v.noLoops() || v.deepBottom() != 1 || v.deepTop() || v.shallowBottom())
            return 0;
        // A shallow opening at the top can pair with the deep one below if they line up and lie in
        // opposite halves.
        if (v.shallowTop() == 1) {
            const Reg t = v.stb();
            const int m = (d.first() + t.last()) / 2;
            const View::Classes mm = widestMargins(v, m, m + 2);
            if (std::abs(t.centre() - d.centre()) <= v.w(D8) && t.mid() < v.h(D2) && d.mid() > v.h(D2) &&
                (w0 || balanced(mm)))
                return chi();
        }
        // This also stops a single shallow opening that failed the pairing above, so the last test
        // sees only shapes with a closed top.
        if (v.shallowTop() != 0)
            return 0;
        // With no opening above, the sides themselves must lean in by at least 3 columns between
        // row 0 and the first quarter, as from 2 to 5 on the left.
        if (v.rs() != -4 || v.ls() != 5 || e.L1 - v.L(0) < 3 || v.R(0) - e.R1 < 3)
            return 0;
        // There is no top opening to measure from, so the crossing is sought halfway down to the
        // bottom one: a first row of 18 gives rows 9 to 11.
        const int m = d.first() / 2;
        return w0 || balanced(widestMargins(v, m, m + 2)) ? chi() : 0;
    }
    return 0;
}

} // extern "C"
