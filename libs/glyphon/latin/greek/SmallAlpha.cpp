// Greek small alpha, whose shapes come close to an o, a zero or an eight:
// a ring in two parts, two loops, two loops over an open bottom, one loop
// and no loop, each group with its shape descriptions tried in order.
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// Both omicrons go to accept() only as alternates beside alpha, in the places where a plain ring
// could also be read as an o.
enum : uint16_t { kCapOmicron = 0x039F, kOmicron = 0x03BF };

// An image this many times as high as wide is no one-loop alpha.
constexpr float kTallRing = 2.5f;

// The limits are inclusive and fixed, so they do not grow with the image: near1(-1) holds and
// near1(2) does not, whatever W and H are.
bool near1(int d) { return d >= -1 && d <= 1; }
bool near2(int d) { return d >= -2 && d <= 2; }
bool near3(int d) { return d >= -3 && d <= 3; }

// Holds one character's state together with edge positions read once at construction. Members are
// initialised in declaration order, so s and v must stay declared ahead of H, W and the L and R
// values, which are read from v.
struct Alpha {
    FRE_CHAR_STATE* s;
    View v;
    int H, W;
    // L and R are the columns of the left and right edge, sampled at the top, first quarter,
    // middle, third quarter and bottom. A larger L means the ink starts further right, and an R
    // close to W - 1 means it reaches the right border.
    int L0, L1, L2, L3, L4, R0, R1, R2, R3, R4;
    explicit Alpha(FRE_CHAR_STATE* st)
        : s(st), v(st), H(v.H), W(v.W), L0(v.lp().top()), L1(v.lp().q1()), L2(v.lp().mid()), L3(v.lp().q3()),
          L4(v.lp().bot()), R0(v.rp().top()), R1(v.rp().q1()), R2(v.rp().mid()), R3(v.rp().q3()), R4(v.rp().bot())
    {
    }
    // The verifiers finish through one of these wrappers or return 0 for no match. They differ in
    // the score and in the rival characters passed along with alpha.
    int a32() const { return accept(s, kAlpha, kCertain); }
    int a8() const { return accept(s, kAlpha, kLikely); }
    int a8o() const { return accept(s, kAlpha, kLikely, {kOmicron}); }
    int a8e() const { return accept(s, kAlpha, kLikely, {'8'}); }
    int ao() const { return accept(s, kAlpha, kLikely, {kOmicron, kCapOmicron, '0'}); }
    int a1() const { return accept(s, kAlpha, 1); }
    int a2() const { return accept(s, kAlpha, 2); }
    int a9(bool omicron) const { return omicron ? accept(s, kAlpha, 9, {kOmicron}) : accept(s, kAlpha, 9); }

    // A difference of columns, so a row with ink in a single column gives 0 and not 1.
    int ext(int r) const { return v.R(r) - v.L(r); }
    bool hook(int direction) const { return FRE_sa_hook_detect(s, direction) != 0; }
    // one or two feet inside the bottom bay, long enough against its width
    bool innerFeet(int widest) const
    {
        const int f3 = s->inner_foot[2], f4 = s->inner_foot[3];
        // Two feet pass at any length, while a single foot must be longer than half the bay. With
        // widest 9 the half is 4, so a lone foot of 5 passes and one of 4 fails.
        return (f3 > 0 && f4 > 0) || (f3 > 0 && f4 == 0 && f3 > widest / 2) || (f3 == 0 && f4 > widest / 2);
    }

    // kern, twoLoops, overBay, oneLoop and noLoop are entered from FRE_greek_small_A. oneLoop
    // hands on to hooks, tails, low and flags, and noLoop to openTop, leftBays and twoStrokes. A
    // hand-over is a plain return, so the caller's remaining tests are not resumed.
    int kern() const;
    int twoLoops() const;
    int overBay() const;
    int oneLoop() const;
    int hooks(const Reg& o) const;
    int tails(const Reg& o) const;
    int low(const Reg& o) const;
    int flags(const Reg& o) const;
    int noLoop() const;
    int openTop() const;
    int leftBays() const;
    int twoStrokes() const;
};

// Takes a ring broken into two black parts: the larger part still holds a closed loop low in the
// image, and the smaller one lies above within its column range.
int Alpha::kern() const
{
    const Reg o = v.loop();
    if (v.parts() != 2 || v.bands() != 0 || v.loops() != 1 || o.first() <= v.h(D3) || v.leftBays() ||
        v.deepTop() || v.deepBottom() || v.shallowTop() || v.shallowBottom() > 1 || s->foot_left > 1 ||
        s->top_foot_right || v.rp().n() || s->waist_width || o.first() <= s->kern_regions[0].last_row)
        return 0;
    // The part count tested above leaves exactly two parts, so these two are the whole character.
    const Part sm = v.smallest();
    const Part big{&fre::verify::partByArea(s->black_parts, 1)};
    if (!(sm.left() < v.w(D3) && sm.area() >= 3 && big.left() <= sm.left() && sm.right() <= o.midEnd() &&
          o.midEnd() < big.right()))
        return 0;
    // A small part about as high as wide at the far left looks like a dot rather than a piece of
    // the stroke, and is turned down.
    const bool square = near1(sm.height() - sm.width()) && sm.right() <= v.w(D3);
    // A part starting at row 3 is tolerated only when tiny. Together with the minimum of 3 above,
    // that leaves an area of 3 or 4.
    if (sm.top() > 3 || (sm.top() == 3 && sm.area() > 4) || square)
        return 0;
    return a1();
}

// Reads two stacked loops of similar width. The cases E2 to E7 run in order, and some reject at
// once, so moving a case changes results for shapes that fit more than one.
int Alpha::twoLoops() const
{
    const Reg o1 = v.loop(0), o2 = v.loop(1);
    if (!v.oneBody() || v.loops() != 2 || o1.first() > v.h(D3) || o1.last() >= v.h(D2) ||
        o1.lastStart() >= v.w(D2PD6) || o2.first() <= v.h(D3) || o2.first() > v.h(D2PD6) ||
        o2.last() < v.h(D2PD6) || std::abs(o1.widest() - o2.widest()) >= v.w(D3PD8) || v.leftBays() ||
        !(v.rightBays() == 0 || (v.rightBays() == 1 && v.rb().dir() == 2)) || !v.noDeep() || v.rp().n() ||
        s->waist_width)
        return 0;
    // A step's row carries a sign: the magnitude is the row, the sign tells the two kinds of step
    // apart. That is why the tests below negate it or take its absolute value.
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    // E2: the tail of the lower loop opens at its foot
    if (v.shallowBottom() == 1 && v.sbb().firstStart() >= o2.centre() - 1 && std::abs(R1 - R2) <= v.w(D8)) {
        // Two opposite steps close together between the loops form a notch in the left edge. Rows
        // 10 and -13 give a distance of 13 - 10 = 3, which must stay under v.h(D6) for the
        // rejection.
        if (lj.n() >= 2 && lj.row(1) > 0 && lj.row(1) >= o1.last() && lj.row(2) < 0 && -lj.row(2) <= o2.first() &&
            -lj.row(2) - lj.row(1) < v.h(D6) && lj.size(1) > 3 && lj.size(2) > 3)
            return 0;
        // These wing tests return 0 directly, so a shape that enters E2 never reaches E3 to E7.
        if (s->wing_row2 && s->wing_lim_a > 0 && s->wing_height_a > 0)
            return 0;
        if (s->single_wing_row_b != 0 && s->wing_height_a > 0)
            return 0;
        return a32();
    }
    // E3
    if (v.rightBays() == 1 && v.rb().first() > o2.first() && v.rb().last() > o2.mid() && s->waist_row != 0)
        return a32();
    // E4
    if (s->diff_sum_bottom_right >= 0) {
        const int l = o1.last();
        // Compares the stroke left of the upper loop with half the stroke right of it, at the
        // loop's last row. With 2 columns on the left and 6 on the right, 2 > 3 fails and the loop
        // does not count as offset.
        const bool offset = (o1.lastStart() - v.L(l)) > (v.R(l) - o1.lastEnd()) / 2;
        if (hook(6) || !offset) {
            // A sizeable step in the right edge beside the upper loop ends the search here instead
            // of passing on to E5.
            if (rj.n() == 1 && rj.row(1) < 0 && -rj.row(1) < o1.last() && rj.size(1) > 3)
                return 0;
            return a32();
        }
    }
    // E5: the waist between the loops, measured again; it stays when this
    // verifier rejects, for the verifiers after it.
    FRE_waist(s, o1.last(), o2.first());
    // Must follow the FRE_waist call, because it reads the waist as just measured. E3 above still
    // used the earlier waist, while E7 below uses the new one.
    const bool noWaist = !s->has_waist && s->waist_row == 0;
    if (o1.midSpan() <= 3 && o2.midSpan() <= 3 && noWaist && !s->top_foot_left && !s->top_foot_right &&
        !s->foot_left && v.rs() == -1 && L1 <= L2 && L2 > L3 && s->bottom_right_col >= R3 &&
        s->bottom_left_col - L3 >= v.w(D8))
        return a32();
    // From here the outline between the two loop middles is examined: the left edge has to come in
    // by at least one column against both middles.
    const int m1 = o1.mid(), m2 = o2.mid();
    const int lx = v.maxMargin(m1, m2, 0).value;
    const View::At rx = v.maxMargin(m1, m2, 1);
    // The range is split at the row of the right-side extreme, so it can be compared with the
    // lowest value on either side. Only when it exceeds both by more than 1 does it block: 4
    // against 2 and 2 blocks, 4 against 2 and 3 does not.
    const int ra = v.minMargin(m1, rx.row, 1).value, rb = v.minMargin(rx.row + 1, m2, 1).value;
    if (lj.n() == 0 && rj.n() == 0 && noWaist && R4 >= R3 &&
        !(lx - v.L(m1) < 1 || lx - v.L(m2) < 1 || (rx.value - ra > 1 && rx.value - rb > 1) || s->top_foot_right))
        return a32();
    // E6: the digit-eight reading
    if (o2.firstEnd() <= v.w(D3))
        return 0;
    // The left step has to fall between the tops of the two loops and the right step below the
    // middle of the lower one. An eight fits nearly as well, so it is passed as an alternate.
    if ((v.rs() == -2 || v.rs() == -1) && lj.n() > 0 && std::abs(lj.row(1)) > o1.first() &&
        std::abs(lj.row(1)) < o2.first() && rj.n() <= 1 && std::abs(rj.row(1)) > o2.mid())
        return a8e();
    // E7
    if (!(s->waist_row != 0 && o1.last() <= s->waist_row && s->waist_row <= o2.first()))
        return 0;
    // The last two rows run out to the right border like the foot of an alpha, which settles the
    // case before the bottom right sum is looked at.
    if (v.R(H - 2) >= W - 2 && v.R(H - 1) >= W - 3)
        return a8e();
    return s->diff_sum_bottom_right < -v.w(D12) ? 0 : a8e();
}

int Alpha::overBay() const
{
    // d is fetched before it is known that a bottom bay exists, but its values are compared only
    // after deepBottom() has been found to be 1. Keep that order in the condition.
    const Reg o1 = v.loop(0), o2 = v.loop(1), d = v.dbb();
    if (!v.oneBody() || v.loops() != 2 || !(v.rightBays() == 0 || (v.rightBays() == 1 && v.rb().first() > o2.mid())) ||
        v.deepBottom() != 1 || d.first() <= o2.first() || d.firstStart() <= o2.lastEnd() || v.deepTop() ||
        o2.first() <= o1.last() || v.rp().n() || !within(o1.widest() - o2.widest(), -6, 6))
        return 0;
    const Jumps rj = v.rsteps();
    // A step high on the right side, larger than 2, contradicts the smooth upper loop wanted here.
    if (rj.n() > 0 && rj.row(1) < 0 && -rj.row(1) < v.h(D3) && rj.size(1) > 2)
        return 0;
    return a32();
}

// Filters a single ring, then tries the upright reading L2 in place. What is not upright goes to
// low(), and an upright ring without a clear tail goes to hooks().
int Alpha::oneLoop() const
{
    const Reg o = v.loop();
    // At its middle row the loop has to begin in the left half and extend far enough right, so a
    // small loop on one side is dropped.
    if (!v.oneBody() || v.loops() != 1 || o.midEnd() < v.w(D3PD12) || o.midStart() >= W / 2)
        return 0;
    const Reg a = v.lb(0), b = v.lb(1);
    // Left bays are tolerated only in a few arrangements: none, one near the top, or a pair with
    // direction 6 first and 8 second.
    const bool bays = v.leftBays() == 0 || (v.leftBays() == 1 && a.dir() == 6 && a.last() <= v.h(D3PD8)) ||
                      (v.leftBays() == 1 && a.dir() == 8 && a.last() < v.h(D3PD12)) ||
                      (v.leftBays() == 2 && a.dir() == 6 && b.dir() == 8);
    // The height limit is exclusive: at W 10 a height of 24 passes and 25 is rejected.
    if (!bays || v.rightBays() > 1 || v.deepTop() > 1 ||
        !(v.deepBottom() == 0 || (v.deepBottom() == 1 && v.dbb().first() > v.h(D3PD12))) || H >= kTallRing * W)
        return 0;
    const Profile rp = v.rp();
    // One entry in the right profile is allowed if it lies below the loop and the ink one row
    // further down is narrow, as in a thin tail.
    if (!(rp.n() == 0 || (rp.n() == 1 && rp.row(1) < 0 && -rp.row(1) > o.last() && ext(-rp.row(1) + 1) <= v.w(D6))))
        return 0;
    if (std::abs(R1 - R2) > v.w(D6) + 1 || std::abs(R2 - R3) > v.w(D4))
        return 0;
    const Jumps rj = v.rsteps(), lj = v.lsteps();
    // The second comparison uses the signed row, so below v.h(D8) a negative step rejects at any
    // depth, and a positive one only while it lies above v.h(D2PD12).
    for (int k = 1; k <= rj.n(); ++k)
        if (std::abs(rj.row(k)) > v.h(D8) && rj.row(k) < v.h(D2PD12))
            return 0;
    // L2: an upright ring
    const int f = o.first(), l = o.last();
    // Space below the loop against space above it. With H 20 and a loop from row 4 to 15 there are
    // 4 rows on either side and lean is 1, so a centred ring gives 1, not 0.
    const int lean = H - l - f;
    if (!(f <= v.h(D3P1) && l > v.h(D2PD8) && v.L(f) >= v.L(o.mid()) && std::abs(lean) <= v.h(F5D24) &&
          v.lp().n() == 0 && L0 >= v.L(s->left_profile[8]) && L1 < v.w(D2PD12) && s->wing_row2 == 0 &&
          s->single_wing_row_a == 0))
        return low(o);
    int top = o.mid();
    // For a nearly centred loop the lower end of the measured range is raised, which keeps the
    // curve at the foot of the ring out of the gap.
    int bottom = std::abs(lean) > v.h(D12) ? l : l - v.h(D8);
    // This and the next two steps pull the range up to the row above a bay, so that the bay's
    // opening is not measured as a gap in the ring.
    if (v.rb(0).dir() == 2 && bottom >= v.rb(0).first())
        bottom = v.rb(0).first() - 1;
    if (v.deepBottom() > 0 && bottom >= v.dbb(v.deepBottom() - 1).first())
        bottom = v.dbb(v.deepBottom() - 1).first() - 1;
    if (v.shallowBottom() > 0 && bottom >= v.sbb(v.shallowBottom() - 1).first())
        bottom = v.sbb(v.shallowBottom() - 1).first() - 1;
    // The cuts above can move bottom past top. This keeps the range at one row or more.
    bottom = std::max(bottom, top);
    const int g = FRE_max_gap_ctr(s, top, bottom);
    // The wider the gap, the stricter the demand. A gap of 1 to 3 passes freely, 4 needs a centred
    // loop plus a fitting right edge, and above 4 the top must also reach the right border.
    if (g == 4 && !(near2(lean) && (R0 >= W - 2 || (R1 < W - 2 && R2 < W - 2))))
        return low(o);
    if (g > 4 && !(near2(lean) && R0 >= W - 2))
        return low(o);
    if (g <= 0)
        return low(o);
    if (s->top_foot_left != 0)
        return hooks(o);
    if (v.rightBays() == 1 && v.rb().dir() == 2 && v.rb().firstStart() > o.lastEnd())
        return a32();
    // The right end of the loop at its middle row is the reference for the tests below: bays that
    // open close to it show where the ring meets the crossing tail strokes.
    const int e = o.midEnd();
    if (v.shallowBottom() == 1) {
        const int sb = v.sbb().firstStart();
        if (std::abs(sb - e) < v.w(F7D24) && (o.centre() <= sb || (v.ls() == 2 && o.midStart() <= sb)))
            return a32();
    }
    if (v.deepBottom() == 1) {
        const Reg d = v.dbb();
        const int sb = d.firstStart();
        if (d.first() >= v.h(D2PD8) && o.lastEnd() <= sb && std::abs(sb - e) < v.w(D3) && near3(d.midEnd() - e))
            return a32();
    }
    if (v.shallowTop() == 1) {
        const Reg t = v.stb();
        const int ts = t.lastStart();
        if (ts >= o.firstEnd() && std::abs(ts - e) < v.w(F7D24) && t.firstEnd() >= e - v.w(D12)) {
            // With steps on the right only the first one counts, and it must lie low. If it does
            // not fit, nothing is returned and the later tests still get their turn.
            if (rj.n() > 0) {
                if (rj.row(1) > 0 && rj.row(1) >= v.h(D2PD8) && s->foot_left == 0)
                    return a32();
            } else if (v.RM(f - 1) <= v.w(D8)) {
                // Without a step on the right the outline is close to an o, hence the omicron
                // alternate.
                return a8o();
            }
        }
    }
    if (v.deepTop() == 1 && v.dtb().last() <= v.h(D3) && v.dtb().lastStart() >= o.firstEnd() &&
        near3(v.dtb().midEnd() - e))
        return a32();
    // Notches above and below the right end of the ring, both near e, point to two strokes
    // crossing there.
    if (v.shallowTop() == 1 && v.shallowBottom() == 1) {
        const Reg t = v.stb(), sb = v.sbb();
        if (sb.firstStart() >= v.w(D3) && std::abs(sb.firstStart() - e) < v.w(F5D24) &&
            std::abs(sb.firstEnd() - e) < v.w(F5D24) && o.firstEnd() <= t.lastStart() &&
            std::abs(t.lastStart() - e) <= v.w(D4) && std::abs(t.firstEnd() - e) <= v.w(D4))
            return a32();
    }
    if (v.deepTop() == 0) {
        // The outline tests that follow describe a bare ring, so a remaining bay or step sends the
        // shape to hooks() first.
        if (v.deepBottom() || v.shallowTop() || v.shallowBottom() || lj.n() || rj.n())
            return hooks(o);
        const int h = o.height(), w = o.widest();
        if (h > v.h(D2P1)) {
            // A narrow loop whose left side bulges at the middle, with a right side that is either
            // bent in or straight within one column.
            const bool thin = w <= v.w(D8) && L0 > L2 && L4 > L2 && near1(L1 - L2) && near1(L2 - L3) &&
                              ((R2 < R0 && R4 > R2) || (near1(R0 - R1) && near1(R3 - R4))) && near1(R1 - R2) &&
                              near1(R2 - R3);
            const bool round = w >= v.w(D3) && L2 < L0 && L2 < L4 && R2 <= R0 && L0 >= L4 && R4 <= R0;
            // Here the right side is vertical within one column of the top and meets the right
            // border in the first and last row, while the left edge is clear of column 0 in both.
            const bool straight = w <= v.w(F7D24) && near1(L1 - L2) && near1(L2 - L3) && near1(R0 - R1) &&
                                  near1(R0 - R2) && near1(R0 - R3) && near1(R0 - R4) && H > 5 && v.L(0) > 0 &&
                                  v.L(H - 1) > 0 && v.RM(0) == 0 && v.RM(H - 1) == 0;
            // Both edges move left on the way down, for example L 4, 2, 0 with R 9, 7, 5.
            const bool slant = w <= v.w(D8) && L0 > L2 && L2 > L4 && R0 > R2 && R2 > R4 && v.RM(0) == 0;
            if (thin || round || straight || slant)
                return a32();
        }
        return hooks(o);
    }
    // deepTop() is exactly 1 at this point, since larger counts were rejected at the start and 0
    // has just returned.
    if (v.deepBottom() == 1) {
        const Reg t = v.dtb(), d = v.dbb();
        if (t.last() <= v.h(D3PD8) && t.lastStart() >= e && std::abs(t.midEnd() - e) <= v.w(D4) &&
            d.first() >= v.h(D2P5D24) && o.lastEnd() <= d.firstStart() && std::abs(d.firstStart() - e) <= v.w(D8) &&
            std::abs(d.midEnd() - e) < v.w(F5D24))
            return a32();
    }
    return hooks(o);
}

int Alpha::hooks(const Reg& o) const
{
    const Jumps lj = v.lsteps();
    // The loop is narrowest strictly inside its height, so it is pinched rather than tapering to
    // an end. Irregularities in the upper left are then accepted if the right foot does not draw
    // back.
    if (o.narrowRow() > o.first() && o.narrowRow() < o.last()) {
        if ((lj.n() == 1 || lj.n() == 2) && std::abs(lj.row(lj.n())) <= v.h(D2) && R4 >= R3 && s->foot_left == 0)
            return a32();
        const Reg a = v.lb(0), b = v.lb(1);
        if (v.leftBays() == 2 && a.dir() == 6 && b.dir() == 8 && a.last() < b.first() && b.last() < v.h(D2) &&
            R4 >= R3 && s->foot_left == 0)
            return a32();
    }
    // This profile combination goes straight to tails() and skips the top left corner test below.
    if (v.ls() == 4 && (v.rs() == -2 || v.rs() == -1) &&
        (v.RM(H - 2) <= v.w(D8) || (s->right_profile[9] > v.h(D2PD3) && R4 >= W - 1)))
        return tails(o);
    const int tlc = s->top_left_col;
    // The top must start well in from the left, not clearly before the loop does, and the right
    // edge may not move outward from the top to the middle.
    if (!(tlc > v.w(D4) && L1 < tlc && tlc >= o.midStart() - 1 && R1 <= s->top_right_col && R2 <= R1))
        return low(o);
    return tails(o);
}

int Alpha::tails(const Reg& o) const
{
    const Jumps rj = v.rsteps();
    if (rj.n() > 0 && rj.row(1) > 0 && rj.row(1) > v.h(D2PD4) && s->foot_left == 0)
        return a32();
    // The row before the last splits into two runs, and the right one reaches further out than the
    // stroke higher up. Right margins of 1 against 3 satisfy this, 1 against 2 do not.
    if (L0 > L2 && L4 > L2 && near1(R0 - R1) && near1(R1 - R2) && near1(R2 - R3) && R4 > R3 && H > 5 &&
        v.runs(H - 2) == 2 && v.RM(H - 2) < v.RM(v.h(D2PD4)) - 1)
        return a32();
    if (v.R(o.first() - 1) >= W - 2) {
        // Goes on only while the stroke to the right of the loop is at least as thick as the loop
        // is wide, in both its first and last row.
        if (o.firstSpan() > v.R(o.first()) - o.firstEnd() || o.lastSpan() > v.R(o.last()) - o.lastEnd() ||
            v.deepTop() || v.deepBottom())
            return low(o);
        // An outline lacking the full slant described here is taken as a ring, with omicron and
        // zero as alternates. Only the slanted one has to show a tail in the scan below.
        if (H < 6 || v.L(0) < 1 || v.L(H - 1) < 1 || v.RM(0) < 1 ||
            !(L0 > L2 && L1 > L4 && L3 < L1 && L0 > L4 && R1 > R3 && R0 > R4))
            return ao();
        // Looks for the right margin shrinking by 3 or more from one row to the next: 5 then 2
        // counts, 5 then 3 does not. The scan stops at H - 2 because it reads row r + 1.
        for (int r = v.h(D2PD8); r <= H - 2; ++r)
            if (v.RM(r) > v.RM(r + 1) + 2)
                return ao();
        return 0;
    }
    return low(o);
}

// Sorts by the height of the loop: high up goes to L10, around the middle or above to L9, and a
// low loop to the margin tests at the end. The first two give a final answer.
int Alpha::low(const Reg& o) const
{
    const int f = o.first(), m = o.mid();
    if (f <= v.h(D3)) {
        // L10: a loop high up over a bottom bay, a step on the left
        const Reg d = v.dbb();
        const Jumps lj = v.lsteps();
        const bool ok = o.last() < v.h(D2) && o.midSpan() <= v.w(D4) && !v.leftBays() && !v.rightBays() &&
                        v.deepBottom() == 1 && d.first() >= v.h(D2) && d.midSpan() <= v.w(D4) && !v.deepTop() &&
                        !v.shallowTop() && !v.shallowBottom() && v.rsteps().n() == 0 && lj.n() == 1 &&
                        lj.row(1) < 0 && -lj.row(1) >= o.last() && -lj.row(1) < d.first() && !s->top_foot_right;
        return ok && s->foot_right >= v.w(D4) ? a1() : 0;
    }
    if (m < v.h(D2) || H - o.last() >= f) {
        // L9: an open bottom
        const Reg d = v.dbb();
        return f > v.h(D3) && !v.leftBays() && !v.deepTop() && v.deepBottom() == 1 && !v.shallowTop() &&
                       v.shallowBottom() <= 1 && d.first() > v.h(D2P7D24) && d.firstStart() > o.centre() &&
                       s->top_left_col < W / 2
                   ? a8()
                   : 0;
    }
    // Walks down the outline: the leftmost point in the upper part, then the deepest indent of the
    // left edge from there to the loop's middle, then the right side below that indent. Each
    // search starts at the row found before it.
    const int p = v.minMargin(0, v.h(D4), 0).row;
    const View::At lx = v.maxMargin(p, m, 0);
    const View::At rx = v.maxMargin(lx.row, m, 1);
    const int ra = v.minMargin(lx.row, rx.row, 1).value, rb = v.minMargin(rx.row + 1, m, 1).value;
    // Smaller middles have already left through L9, so only m equal to v.h(D2) is caught by the
    // first test.
    if (m <= v.h(D2) || f >= v.h(D2PD4) || v.deepTop() || v.lsteps().n() || v.rsteps().n() || hook(4) || hook(8))
        return flags(o);
    // The left edge starts far out, draws in and comes out again at the ring, for instance columns
    // 1, 5, 0. The right side must not have an extreme of its own in that stretch.
    if (v.L(p) < v.w(D3) && lx.value > v.L(p) && lx.value > v.L(m) && !(rx.value - ra > 1 && rx.value - rb > 1)) {
        // A straight left side with a right side that widens by 2 or more at each quarter is a
        // spreading shape and no ring.
        if (near1(L1 - L2) && near1(L2 - L3) && R2 - R1 > 1 && R3 - R2 > 1)
            return 0;
        return a32();
    }
    if (v.lp().n() != 0 || o.firstSpan() > v.R(f) - o.firstEnd() || (R2 - R4 > v.w(D12) && (R0 < W - 2 || L0 < v.w(D4))) ||
        std::abs(H - W) <= v.h(D6))
        return flags(o);
    return ao();
}

// Last chance for a loop in the lower part: looks for the beginning of a stroke at the upper left,
// as a bay, a profile entry, a step or a horizontal bar.
int Alpha::flags(const Reg& o) const
{
    const Reg a = v.lb(0);
    if (a.dir() == 6 && a.first() < v.h(D3) && a.last() < o.first() && !v.deepTop() &&
        (v.L(a.last()) < v.w(D3PD12) || v.L(a.mid()) < v.w(D3PD12)))
        return a8();
    const Profile lp = v.lp();
    // The integer division rounds down: with the loop starting at row 10 the limit is 20 / 3 = 6,
    // so a size of 7 is needed.
    if ((lp.n() == 1 || lp.n() == 2) && lp.row(1) < 0 && -lp.row(1) < v.h(D3) && L0 < W / 2 &&
        -lp.row(1) < o.first() && lp.size(1) > (2 * o.first()) / 3 && !v.deepTop())
        return a8();
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    if (lj.n() == 2 && lj.row(1) < 0 && -lj.row(1) < v.h(D3) && lj.size(1) >= v.w(D3PD8) &&
        std::abs(lj.row(2)) < o.first())
        return a32();
    if (s->top_hbar && s->top_hbar_width > W / 2 - v.w(D6) && s->top_left_col < v.w(D4) && lj.n() >= 1 &&
        lj.n() <= 3 && std::abs(lj.row(lj.n())) <= v.h(D3PD12) && R4 >= R3 && !v.deepTop()) {
        // A right edge that moves outward at each sample down to the third quarter, without a
        // step, is a slope under the bar and is refused.
        if (rj.n() == 0 && R0 < R1 && R1 < R2 && R2 < R3 && R3 <= R4)
            return 0;
        return a32();
    }
    return 0;
}

int Alpha::noLoop() const
{
    if (!v.oneBody() || !v.noLoops() || v.rp().n() != 0)
        return 0;
    // The tests below all rest on one deep bottom bay and none at the top, so other shapes leave
    // here.
    if (v.deepTop() != 0 || v.deepBottom() != 1)
        return openTop();
    const Reg d = v.dbb();
    const int f = d.first(), c = d.centre();
    const Profile lp = v.lp();
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    enum class Next { Feet, Profile, Low };
    // The stages run in the order Feet, Profile, Low, and one that does not accept falls through
    // to the next. Starting at Low skips the first two.
    Next next = Next::Low;
    if (!(f < v.h(D3) || d.midSpan() + 1 < v.w(F5D24) || v.shallowTop() || v.shallowBottom() > 1 ||
          (v.shallowBottom() == 1 && v.sbb().firstStart() <= c))) {
        const Reg a = v.lb(0);
        const int lb = a.last();
        if (!(a.dir() == 6 && lb < f && c > a.lastStart() && std::abs(R1 - R2) <= v.w(D3))) {
            next = Next::Profile;
        } else if ((lj.n() == 1 || lj.n() == 2) && lj.row(1) < 0 && -lj.row(1) >= lb &&
                   std::abs(lj.row(lj.n())) <= f) {
            // The left steps lie between the end of the left bay and the start of the bottom bay,
            // which is where the upper stroke would join the bowl.
            next = Next::Feet;
        } else if (lp.n() == 1 || lp.n() == 2) {
            next = lp.row(1) < 0 && -lp.row(1) >= lb && std::abs(lp.row(lp.n())) <= f ? Next::Feet : Next::Profile;
        }
    }
    if (next == Next::Feet) {
        if (R4 > R3 && innerFeet(d.widest()))
            return a32();
        // FRE_real_neck reports through these four pointers. A neck whose ends differ by at most
        // one row and less than 4 columns is enough for the weak score.
        int16_t sc = 0, sr = 0, ec = 0, er = 0;
        FRE_real_neck(s, &sc, &sr, &ec, &er, 2, 4, 0, 0, d.mid(), H - 1);
        if (s->inner_foot[2] >= v.w(F5D24) || (near1(sr - er) && ec - sc < 4) ||
            (d.r->open_start > v.w(D3PD12) && c <= d.r->open_start))
            return a1();
        // Setting next here lets the following test run as well, so it must remain a separate if
        // and not become an else.
        next = Next::Profile;
    }
    if (next == Next::Profile) {
        const bool steps = (lp.n() == 1 || lp.n() == 2) && std::abs(lp.row(lp.n())) <= f &&
                           (lp.row(1) < 0 || (L0 >= 1 && s->top_left_col <= W / 2)) &&
                           (rj.n() == 0 || (rj.n() == 1 && rj.row(1) > d.mid())) && R4 > R3;
        if (steps && innerFeet(d.widest()))
            return a1();
    }
    // B4: a low bowl
    const Reg a = v.lb(0);
    if (f > v.h(D2PD4) && v.leftBays() == 1 && a.dir() == 8 && a.first() >= v.h(D4) && a.last() > v.h(D2PD6) &&
        a.r->open_start > v.w(D3PD12) && a.r->open_end - a.r->open_start <= v.w(F5D24) && lp.n() > 0 &&
        std::abs(lp.row(lp.n())) <= a.first() && L0 < v.w(D2PD12))
        return a1();
    // End minus start, so an opening of one column counts as 0.
    const int o = d.r->open_end - d.r->open_start;
    // A low, wide step on the right can stand in for a top that does not quite reach the right
    // border.
    const bool rightStep = rj.n() == 1 && std::abs(rj.row(1)) >= v.h(D2PD3) && rj.size(1) >= v.w(D4);
    if (!(f < v.h(D4) && d.last() > v.h(D2PD4) && o <= v.w(D3)) ||
        !(v.shallowTop() == 0 || (v.shallowTop() == 1 && v.stb().lastStart() > c)) || L0 <= v.w(D3) ||
        (R0 < W - 2 && !(rightStep && R0 >= v.w(D2PD3))) || s->top_foot_left || s->foot_left)
        return openTop();
    if (v.rightBays() == 1 && v.rb().dir() == 2 && v.rb().first() > d.mid() && v.rb().firstStart() > c)
        return a1();
    if (o < 3 && s->diff_sum_bottom_left > 0 && s->diff_sum_bottom_right > 0 && rightStep)
        return a1();
    if (v.rightBays() > 0)
        return openTop();
    // Omicron joins as an alternate only when the bottom left sum is 1 or more.
    return a9(s->diff_sum_bottom_left >= 1);
}

int Alpha::openTop() const
{
    if (v.deepTop() >= 2)
        return 0;
    // noLoop also comes here after its own tests on a single bottom bay have failed. With no deep
    // top bay, those calls end in 0 at this point, and only shapes without deep bays go on to
    // leftBays().
    if (v.deepTop() == 0)
        return v.deepBottom() ? 0 : leftBays();
    const Reg t = v.dtb();
    if (t.r->single_bay)
        return 0;
    const int tlc = s->top_left_col;
    // A bottom bay beside the top one is accepted only if the top opening starts far to the right
    // and no foot sticks out on the left.
    if (v.deepBottom() == 1 && t.r->open_start >= v.w(D2PD6) && tlc >= v.w(D3) && !s->top_foot_left &&
        !s->foot_left) {
        if (v.ls() == 4 && v.shallowBottom() == 1 && v.sbb().firstStart() > t.centre())
            return a1();
        if (v.dbb().first() > t.mid() && t.r->open_end - t.r->open_start < v.w(D6))
            return a1();
    }
    const Jumps rj = v.rsteps();
    const bool right = (rj.n() == 0 && s->top_right_col >= W - 3) ||
                       (rj.n() == 1 && std::abs(rj.row(1)) >= v.h(D2PD3) && rj.size(1) >= v.w(D4) &&
                        s->top_right_col >= v.w(D2PD3));
    // From here the top opening may span at most 2 columns by its end and start, with no bottom
    // bay: a ring that has come slightly apart at the top.
    const bool ok = t.last() > v.h(D2PD12) && t.r->open_end - t.r->open_start <= 2 && t.midSpan() + 1 >= v.w(D4) &&
                    !v.deepBottom() && !v.shallowTop() && !v.leftBays() && !v.rightBays() && !v.lsteps().n() &&
                    (v.shallowBottom() == 0 ||
                     (v.shallowBottom() == 1 && v.sbb().firstStart() >= t.centre() - 2)) &&
                    (v.ls() == 2 || v.ls() == 4) && (v.rs() == -2 || v.rs() == -1) && right &&
                    tlc >= t.midStart() && !s->top_foot_left && s->inner_foot[0] >= 1;
    // Entries 0 and 1 of inner_foot are used for the top bay, while innerFeet() uses 2 and 3 for
    // the bottom one. Both must be positive here.
    return ok && s->inner_foot[1] > 0 ? a1() : 0;
}

// Not to be confused with v.leftBays(), which is the count of bays. Reached only when there is no
// deep bay at the top or bottom.
int Alpha::leftBays() const
{
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    const Profile lp = v.lp();
    if (v.leftBays() == 2 && v.lb(0).dir() == 6 && v.lb(1).dir() == 8) {
        const Reg a = v.lb(0), b = v.lb(1);
        if (v.shallowTop())
            return 0;
        if (!(v.shallowBottom() == 0 || (v.shallowBottom() == 1 && v.sbb().firstStart() >= b.centre() - 1)))
            return twoStrokes();
        const int bo = b.r->open_start;
        if (a.last() <= v.h(D3) && a.r->open_end - a.r->open_start >= v.w(F5D24) && a.last() < b.first() &&
            b.first() <= v.h(D2PD6) && v.h(D2PD6) < b.last() && bo >= b.centre() - 2 && bo > a.r->open_start &&
            bo >= v.w(D3) && b.midSpan() + 1 >= v.w(F5D24) && v.rp().n() == 0 && !s->has_waist && !s->waist_width &&
            !s->top_foot_left && !s->foot_left && !s->top_foot_right &&
            (rj.n() == 0 || (rj.n() == 1 && rj.row(1) >= b.mid())) && (lj.n() == 1 || lj.n() == 2) &&
            lj.row(1) < 0 && -lj.row(1) >= a.last() && std::abs(lj.row(lj.n())) <= b.first())
            return a1();
        const int bw = b.r->open_end - b.r->open_start;
        // The lower bay has an opening narrower than its inside, so it is nearly a closed bowl.
        // One of the three signs of a tail on the right is still required after this.
        if (!(a.r->open_end > v.w(D3) && a.last() < v.h(D2) && b.first() > v.h(D3PD12) && b.r->open_end > v.w(D3) &&
              bw <= v.w(D8) && bw < b.midSpan() && b.first() - a.last() < v.h(D3PD12)))
            return twoStrokes();
        if (v.rightBays() == 1 && v.rb().dir() == 2 && v.rb().first() > b.first())
            return a1();
        if (v.shallowBottom() == 1 && v.sbb().firstStart() > b.lastEnd())
            return a1();
        if (rj.n() > 0 && std::abs(rj.row(1)) >= v.h(D2PD4) && !s->top_foot_right && s->foot_right > v.w(D6))
            return a1();
        return twoStrokes();
    }
    if (v.leftBays() != 1)
        return twoStrokes();
    const Reg a = v.lb(0);
    if ((v.rightBays() == 0 || (v.rightBays() == 1 && v.rb().dir() == 2)) && a.dir() == 8 && a.first() >= v.h(D4) &&
        a.last() > v.h(D2PD6) && a.r->open_start >= v.w(D3PD12) && a.r->open_end - a.r->open_start <= v.w(F5D24) &&
        lp.n() > 0 && std::abs(lp.row(lp.n())) <= a.first() && std::abs(lp.row(lp.n())) < v.h(D3PD12) &&
        L0 < v.w(D2PD12))
        return a1();
    if (!(a.dir() == 6 && a.last() < v.h(D2)))
        return twoStrokes();
    // B8: a small bowl that looks closed
    const int al = a.last();
    if (v.shallowTop())
        return 0;
    // Restricted to small, roughly square images, 11 to 19 on a side, where a bowl's opening can
    // fill up with ink.
    if (!(v.shallowBottom() == 0 || (v.shallowBottom() == 1 && v.sbb().first() > v.h(D2PD4))) ||
        !(W >= 11 && W <= 19 && H >= 11 && H <= 19 && std::abs(W - H) <= 4) ||
        !((lj.n() == 1 || lj.n() == 2) && std::abs(lj.row(lj.n())) <= v.h(D2)) || rj.n() != 0)
        return twoStrokes();
    const long ink = static_cast<long>(s->black_count);
    // The ink must nearly fill the area below the left bay. With W and H 15 and al 3 it has to be
    // above 12 * 12 = 144 and below 15 * 13 = 195.
    if (ink > static_cast<long>(H - 3) * (W - 3) && ink < static_cast<long>(W) * (H - al + 1) && s->bottom_hbar &&
        s->bottom_hbar_width > v.w(D2PD3))
        return a32();
    if (s->top_foot_left || s->top_foot_right || s->foot_left)
        return twoStrokes();
    // A weaker reading without the bottom bar: the sides must be steady, and for the same 15 by 15
    // image the ink must exceed 15 * 11 = 165.
    if (R3 - L3 >= v.w(D2PD3) && std::abs(R1 - R2) <= v.w(D12) && std::abs(R2 - R3) <= v.w(D12) &&
        std::abs(L3 - L4) <= v.w(D12) && ink > static_cast<long>(W) * (H - al - 1))
        return a2();
    return twoStrokes();
}

int Alpha::twoStrokes() const
{
    if (v.shallowTop() || v.shallowBottom() || v.lsteps().n() || v.rsteps().n())
        return 0;
    // The left edge moves left from top to middle to bottom, while the right edge draws in at the
    // middle and does not draw in again towards the foot.
    if (!(L2 < L0 && L2 > L4 && R0 > R2 && R3 <= R4 && L0 > L4 && R0 > R4))
        return 0;
    // Each sampled row must cut exactly three separate runs of ink, so a single row where two
    // strokes touch rejects the shape.
    for (int r : {v.h(D3PD8), v.h(D2), v.h(D2P1), v.h(D2PD12), v.h(D2PD8)})
        if (v.runs(r) != 3)
            return 0;
    return a32();
}

} // namespace

extern "C" {

// The key selects one verifier, whose result is final: a 0 from it does not lead to another group
// being tried.
int FRE_greek_small_A(FRE_CHAR_STATE* s)
{
    const Alpha a(s);
    const int key = a.v.key();
    if (key == -1)
        return a.kern();
    // The four lists share no key, so their order does not matter. A key added to two of them
    // would reach only the earlier verifier.
    if (keyIn(key, {1114, 1214, 1314, 1514, 1614, 2114, 2214, 2314, 2514, 2614, 3114, 4114, 4214, 4314, 4514, 4614,
                    6114}))
        return a.twoLoops();
    if (keyIn(key, {1117, 1118, 1218, 1618, 2618, 4118, 4518, 6618}))
        return a.overBay();
    // A listed key only opens the way, since the verifiers check the number of loops again
    // themselves.
    if (keyIn(key, {1109, 1110, 1111, 1113, 1115, 1116, 1131, 1211, 1213, 1215, 1309, 1311, 1313, 1513, 1611, 1613,
                    1615, 1616, 1631, 2109, 2110, 2111, 2113, 2115, 2116, 2131, 2209, 2213, 2215, 2216, 2309, 2310,
                    2311, 2611, 2613, 2615, 2616, 2631, 4110, 4115, 6109, 6110, 6111, 6113, 6115, 6116, 6211, 6310,
                    6311, 6313, 6511, 6513, 6610, 6611, 6613, 6615, 6616, 7110, 7111, 7113, 7116, 7310, 7311}))
        return a.oneLoop();
    if (keyIn(key, {1100, 1101, 1102, 1103, 1105, 1106, 1201, 1301, 1302, 1303, 1501, 1502, 1503, 1602, 1603, 1605,
                    1606, 2101, 2103, 2301, 2601, 2602, 4101, 4103, 4502, 6100, 6102, 6103, 6602, 6603, 7100, 7102,
                    7600}))
        return a.noLoop();
    return 0;
}

} // extern "C"
