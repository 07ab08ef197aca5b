// Greek letters a Latin reader takes for l, I, 1, k or v: iota (small and
// capital, with the look-alikes 1 / ( ) [ where their own shape is found),
// kappa and nu. On Greek pages a plain stroke is the small iota.
#include "libs/glyphon/latin/greek/GreekKit.h"

namespace {

using namespace fre::greek;

// These are Unicode code points kept in 16 bits. Nu, kappa and iota are the codes written for
// shapes a Latin reader would call v, k and l.
enum : uint16_t {
    kCapIotaCode = 0x0399,
    kCapKappa = 0x039A,
    kCapChi = 0x03A7,
    kSmallIota = 0x03B9,
    kKappa = 0x03BA,
    kNu = 0x03BD,
    kUpsilon = 0x03C5,
    kChi = 0x03C7
};

// The height is at least this many times the bottom rows' mean extent.
constexpr float kTallStroke = 1.5f;

// The limits are included, so a difference of 1 pixel either way still counts as level.
bool near1(int d) { return d >= -1 && d <= 1; }
bool near2(int d) { return d >= -2 && d <= 2; }

// A snapshot of the measurements that the verifiers in this file share, not just the iota one. The
// profile samples run from top (L0, R0) to bottom (L4, R4), and the feet, slopes and stroke
// classes are copied in, so a later change to the state does not show here.
struct Iota {
    FRE_CHAR_STATE* s;
    View v;
    Profile lp, rp;
    int L0, L1, L2, L3, L4, R0, R1, R2, R3, R4;
    int tfl, tfr, fl, fr;
    int ldt, ldb, rdt, rdb;
    int ls, rs;
    // Members are initialised in the order they are declared, whatever order this list has. L0 to
    // R4 are read from lp and rp, which come from v, so these three must stay declared before the
    // samples.
    explicit Iota(FRE_CHAR_STATE* st)
        : s(st), v(st), lp(v.lp()), rp(v.rp()), L0(lp.top()), L1(lp.q1()), L2(lp.mid()), L3(lp.q3()), L4(lp.bot()),
          R0(rp.top()), R1(rp.q1()), R2(rp.mid()), R3(rp.q3()), R4(rp.bot()), tfl(st->top_foot_left),
          tfr(st->top_foot_right), fl(st->foot_left), fr(st->foot_right), ldt(st->diff_sum_top_left),
          ldb(st->diff_sum_bottom_left), rdt(st->diff_sum_top_right), rdb(st->diff_sum_bottom_right),
          ls(st->left_stroke), rs(st->right_stroke)
    {
    }
    // the row's black extent less one
    int ext(int r) const { return v.R(r) - v.L(r); }
    int M(int r) const { return v.g(r); }

    // The three answers differ in which code leads and which follow as second candidates. Plain
    // strokes are ambiguous by nature, so the rivals go along with the answer.
    int iota() const { return accept(s, kSmallIota, kLikely, {'1', kCapIotaCode}); }
    int one() const { return accept(s, '1', kLikely, {kSmallIota, kCapIotaCode}); }
    int iotaOrSlash() const { return accept(s, kSmallIota, kLikely, {'/', kCapIotaCode}); }

    // no left steps and two right arms, one at the top and one at the foot
    bool bracketArms() const
    {
        // Steps are numbered from 1 and their rows carry a sign, so a test of position takes the
        // absolute value. The count is checked first, which makes row(1) and row(2) valid to read.
        const Jumps r = v.rsteps();
        return v.lsteps().n() == 0 && r.n() == 2 && std::abs(r.row(1)) < v.h(D8) &&
               std::abs(r.row(2)) > v.h(D2PD3) && r.size(1) >= v.w(D3) && r.size(2) >= v.w(D3);
    }

    int groupA() const;
    int groupB() const;
    int groupC() const;
};

// Refusals come first, then the positive shapes from the most marked to the plainest. Whatever
// survives them all becomes a small iota on the last line, so a new shape to be kept out has to be
// refused before that point.
int Iota::groupA() const
{
    const int H = v.H, W = v.W;
    if (!v.oneBody() || H < 6 || !v.noLoops() || !v.noDeep())
        return 0;
    // One shallow bay in the top edge is tolerated when it starts in row 0 and ends by row 1,
    // which is no more than a nick.
    if (!(v.shallowTop() == 0 || (v.shallowTop() == 1 && v.stb().first() == 0 && v.stb().last() <= 1)))
        return 0;
    // Left classes 1 and 2 pass as they are. With another class the three inner samples must still
    // lie nearly on one line, neighbour by neighbour; the right side gets the same treatment with
    // classes -2 and -1.
    if (ls != 1 && ls != 2 && (std::abs(L1 - L2) > v.w(D8) || std::abs(L2 - L3) > v.w(D8)))
        return 0;
    if (rs != -2 && rs != -1 && (std::abs(R1 - R2) > v.w(D8) || std::abs(R2 - R3) > v.w(D8)))
        return 0;
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    // One arm to the left at the top and one to the right at the foot could belong to a letter
    // with a diagonal. The shape goes on only if the band below the top arm is a steady stroke.
    if (s->single_wing_row_a && s->waist_width && tfl >= v.w(D3) && fr >= v.w(D3) && lj.n() == 1 && rj.n() == 1 &&
        lj.size(1) >= v.w(D3) && rj.size(1) >= v.w(D3) && std::abs(lj.row(1)) < v.h(D4) &&
        std::abs(rj.row(1)) > v.h(D2PD6)) {
        // Row r is compared with r + 1, so the band includes row v.h(D3) itself. A shift of more
        // than one pixel between neighbouring rows means a slanted or curved join, not a stem.
        for (int r = v.h(D4); r < v.h(D3); ++r)
            if (v.runs(r) > 2 || v.runs(r + 1) > 2 || std::abs(v.L(r) - v.L(r + 1)) > 1 ||
                std::abs(M(r) - M(r + 1)) > 1)
                return 0;
    }
    // A step in the middle of the right side is harmless when small, but refuses the shape when
    // the extent really changes there. Negative steps are tested for narrowing downwards, positive
    // ones for widening. With w = 5, a step at row -10 with ext(9) = 12 and ext(11) = 6 refuses,
    // since 6 >= 5. The second comparison reaches one row further to catch a change spread over
    // two rows.
    for (int k = 1; k <= rj.n(); ++k) {
        const int a = std::abs(rj.row(k));
        if (!(a > v.h(D3) && a < v.h(D2PD6)))
            continue;
        const int w = v.w(F7D24);
        if (rj.row(k) < 0 && (ext(a - 1) - ext(a + 1) >= w || ext(a - 1) - ext(a + 2) >= w))
            return 0;
        if (rj.row(k) > 0 && (ext(a + 1) - ext(a - 1) >= w || ext(a + 1) - ext(a - 2) >= w))
            return 0;
    }
    if (s->single_wing_row_b > v.h(D8) && s->single_wing_row_b < v.h(D2) && L3 <= L4)
        return 0;
    if (fl > 0 && s->prone_4 == 0 && v.R(H - 1) <= v.R(v.h(D2PD3)) - 1 && fl - fr > v.w(D3))
        return 0;
    // Overhangs at the top that are nearly equal on both sides and clearly larger than those at
    // the foot make a T bar, not serifs.
    if (tfl > v.w(D6) && tfr > v.w(D6) && std::abs(tfl - tfr) <= v.w(D12) && tfl - fl > v.w(D8) &&
        tfr - fr > v.w(D8))
        return 0;
    if (H < 18 && W <= 11 && ((L3 - L4 > 2 && rdt > 1 && rdb < -1) || rs == -5))
        return 0;
    // A small shape with this slope at the top left needs an excuse to go on: a left foot, a slim
    // build or a low step on the right. For slimness, 15 rows by 6 columns gives 15 - 12 = 3 and
    // passes, while 15 by 7 gives 1 and does not. Failing these, one inner row with three or more
    // runs also lets it through.
    if (H < 16 && W < 10 && ldt < 0 &&
        !((fl != 0 && ldb < 1) || H - 2 * W > 2 ||
          (rj.n() == 1 && rj.size(1) >= v.w(D3PD12) && std::abs(rj.row(1)) > v.h(D2P5D24)))) {
        bool split = false;
        for (int r = 1; r <= H - 2 && !split; ++r)
            split = v.runs(r) >= 3;
        if (!split)
            return 0;
    }
    // serif iota
    if (tfl > 0 && tfr > 0 && fl > 0 && fr > 0) {
        // Both edges move left on the way down, so the stroke leans and is taken for the small
        // letter. Upright strokes with four feet reach the capital at the end of this block. The
        // block returns on every path, so no shape with four feet gets to the tests below.
        if (L1 > L2 && L2 > L3 && R0 > R1 && R1 > R2 && (tfr == 1 || tfr == 2 || rdt == -2 || rdt == -1))
            return iota();
        if (rs == -1 && ls == 1 && std::abs(L0 - L4) <= v.w(D12) && std::abs(R0 - R2) <= v.w(D12) &&
            std::abs(R0 - R4) >= v.w(D3))
            return iota();
        if (near1(L3 - L1) && tfr > 3 && tfr - tfl > 1 && R0 - R4 > 2)
            return 0;
        return accept(s, kCapIotaCode, kLikely, {'1', kSmallIota});
    }
    // a flag at the top left
    if (v.L(0) != 0 && ldb < 0 && rdb > 0 && lj.n() > 0 && std::abs(lj.row(1)) > v.h(D8) &&
        std::abs(lj.row(1)) < v.h(D3) && lj.size(1) >= v.w(D4))
        return one();
    // no bottom feet
    if (fl == 0 && fr == 0 &&
        (tfl >= 1 || (s->single_wing_row_a != 0 && s->single_wing_row_a < v.h(D3) && s->single_wing_row_b == 0)) &&
        tfr == 0) {
        // With a flag at the top left and no feet, the choice is between iota and 1. Iota is taken
        // when the top row already starts close to the left edge, when the slope is positive or
        // when the left step sits right at the top; otherwise the digit leads.
        if (ldt > 0 || v.L(0) <= v.w(D12) || (lj.n() == 1 && std::abs(lj.row(1)) <= v.h(D12)) ||
            (L0 == 0 && s->left_profile[5] < v.h(D12) && v.L(v.h(D12)) >= v.w(D3)))
            return iota();
        return one();
    }
    // a slant
    if (rs == -2 && ls == 2 && fr == 0 && tfl == 0 && rdb <= 0 && H > 2) {
        if (s->top_hbar_width >= W / 2)
            return iotaOrSlash();
        // Climbs from the last row to the first place where M jumps by more than one, which marks
        // where a curled foot leaves the slanted stroke. If there is no jump, r rests at the loop
        // limit and the distance is measured from there.
        int r = H - 1;
        while (r > v.h(D2PD4) && !(M(r - 1) > M(r) + 1))
            --r;
        // The foot counts as curled when the last two rows both start to the right of this
        // reference row. On a plain slant the left edge keeps moving left, and the answer stays a
        // slash.
        const int foot = v.L(v.h(MD8));
        if ((H - 1) - r >= v.h(D8) && v.L(H - 1) > foot && v.L(H - 2) > foot)
            return iotaOrSlash();
        return accept(s, '/', kLikely, {kSmallIota, kCapIotaCode});
    }
    // parentheses
    if (L0 > L2) {
        // Both edges must be furthest left in the middle. A clear slope at either the top pair or
        // the bottom pair is enough here, whereas the closing parenthesis below asks for all four
        // slopes at once.
        if (((ldt < 0 && rdt < 0) || (ldb > 0 && rdb > 0)) && L4 > L2 && R0 > R2 && R4 > R2 &&
            ((ldt <= -v.w(D8) && rdt <= -v.w(D8)) || (ldb >= v.w(D8) && rdb >= v.w(D8))) &&
            (R0 >= R4 || std::abs(R4 - R0) < v.w(D4)))
            return accept(s, '(', kCertain);
        // A second chance for flat curves whose slope sums are too small: five points along one
        // edge, corner columns included, must move steadily in to the middle and out again.
        if ((L2 < L1 && L1 < s->top_left_col && L2 < L3 && L3 < s->bottom_left_col) ||
            (R2 < R1 && R1 < s->top_right_col && R2 < R3 && R3 < s->bottom_right_col))
            return accept(s, '(', kCertain);
    }
    if (ldt >= v.w(D8) && rdt >= v.w(D8) && ldb <= -v.w(D8) && rdb <= -v.w(D8) && L0 < L2 && L4 < L2 && R0 < R2 &&
        R4 < R2)
        return accept(s, ')', kCertain);
    // bracket, and a short small iota
    if (ls == 2 && bracketArms())
        return accept(s, '[', kCertain);
    if (H < 16 && ((s->single_wing_row_a == 0 && s->single_wing_row_b == 0 && fr > 0 && tfl == 0 && tfr == 0 &&
                    fl == 0) ||
                   tfr - tfl > 2))
        return accept(s, kSmallIota, kLikely, {kCapIotaCode});
    // last tests
    if (R2 - R1 > 3 && R3 - R1 > 3 && R4 - R1 > 3)
        return 0;
    if (W > 10 && L0 - L2 > W / 2 && near1(L2 - L4) && R0 - R2 > v.w(D3PD12) && near1(R3 - R4))
        return 0;
    // The same arms that gave a bracket under left class 2 give a small iota here. The 0 fills the
    // third place of the list so that the bracket comes after it.
    if (ls == 1 && bracketArms())
        return accept(s, kSmallIota, kLikely, {'1', kCapIotaCode, 0, '['});
    return iota();
}

// The verifier for strokes where a bay on the left is expected, such as the space under the flag
// of a 1. After the refusals, a nearly upright right edge can end as iota or 1, while a slanted
// shape can only end as 1 or be refused.
int Iota::groupB() const
{
    const int H = v.H;
    if (!v.oneBody() || !v.noLoops() || !v.noDeep())
        return 0;
    if (rs != -2 && rs != -1 && !(v.leftBays() == 1 && v.lb().dir() == 6 && near1(L3 - L4) && near1(R2 - R4)))
        return 0;
    if ((s->single_wing_row_a && s->waist_width) || v.runs(v.h(D2PD4)) != 2 ||
        (s->single_wing_row_b > v.h(D8) && s->single_wing_row_b < v.h(D2)))
        return 0;
    if (fl > 0 && s->prone_4 == 0 && fl - fr > v.w(D3) && L4 < L0)
        return 0;
    if (tfl > v.w(D8) && tfr > v.w(D8) && tfl - fl > v.w(D8) && tfr - fr > v.w(D8))
        return 0;
    // The test works one way: only a top wider than the foot refuses. A top extent of 14 over a
    // foot of 7 differs by 7 and is turned down, while a wide foot under a narrow top goes on.
    if (s->top_hbar && s->bottom_hbar && (R0 - L0) - (R4 - L4) > 6)
        return 0;
    if (near1(L1 - L3) && near1(R1 - R3) && v.leftBays() == 1 && v.lb().dir() == 8 && v.lb().first() > v.h(D2PD6) &&
        v.lb().widest() - (R4 - R2) > 5)
        return 0;
    const Jumps lj = v.lsteps();
    // A step one way followed closely by a step back, both near the middle, is a bump on the left
    // side and not a flag. Rows 12 and -16 lie 16 - 12 = 4 rows apart.
    if (lj.n() > 1 && lj.row(1) > 0 && lj.row(1) > v.h(D3) && lj.row(2) < 0 && -lj.row(2) < v.h(D2PD4) &&
        -lj.row(2) - lj.row(1) < v.h(D4) && lj.size(1) > 3 && lj.size(2) > 3)
        return 0;
    if (H < 16 && v.W < 10 && lj.n() > 0 && lj.row(1) < 0 && -lj.row(1) < v.h(D3PD12) && lj.size(1) > 3 && rdb < -1)
        return 0;
    const bool bayHigh = v.lb().dir() == 6 && v.lb().last() < v.h(D2);
    const int last = lj.n();
    // R1 and R3 are compared directly as well, because two drifts of 2 in the same direction would
    // pass pair by pair and still add up to 4.
    if (near2(R1 - R2) && near2(R2 - R3) && near2(R1 - R3) && near2(L2 - L3)) {
        if (bayHigh && std::abs(fl - fr) <= v.w(D8) && v.L(0) > v.w(D6))
            return one();
        // Here last is both the number of left steps and the index of the lowest one. Requiring 1
        // or 2 keeps row(1) and size(last) valid.
        if ((last == 1 || last == 2) && std::abs(lj.row(1)) >= v.h(D8) && std::abs(lj.row(last)) < v.h(D3) &&
            lj.size(last) >= v.w(D4) && fl == 0 && tfr == 0 && fr == 0) {
            if ((std::abs(L2 - L4) <= v.w(D12) && std::abs(R2 - R0) <= v.w(D12) && std::abs(R2 - R4) <= v.w(D12)) ||
                lj.size(last) >= v.w(D3))
                return one();
        }
        if (tfl > 0 && fl > 0 && tfr <= 1 && fr <= 1 && near1(tfl - fl))
            return accept(s, kSmallIota, kLikely, {'1', kCapIotaCode, ']'});
        return iota();
    }
    if (rs != -2 || ls != 2)
        return 0;
    // The foot must shift by about the same amount on both sides, as it does in a stroke that
    // merely leans. Shifts of 3 on the left and 4 on the right differ by 1.
    const bool sidesAlike = std::abs((L3 - L4) - (R3 - R4)) <= v.w(D8);
    if (bayHigh && std::abs(fl - fr) <= v.w(D6) && sidesAlike)
        return one();
    if ((last == 1 || last == 2) && std::abs(lj.row(last)) < v.h(D3) && lj.size(last) >= v.w(D4) &&
        R0 - R1 <= v.w(D8) && sidesAlike)
        return one();
    return 0;
}

// Looks for an iota whose foot runs out to the right. The number of bays on the right picks the
// test: with none, a break in the right profile has to show the tail; with one, its place and
// direction do; more are refused.
int Iota::groupC() const
{
    const int H = v.H, W = v.W;
    if (!v.oneBody() || !v.noLoops() || !v.noDeep())
        return 0;
    if (v.shallowTop() > 0 && v.stb().height() > v.h(D6))
        return 0;
    if (lp.n() > 1 || v.leftBays() > 1 || ls == 5 || rs == -5 || rs == -4)
        return 0;
    // Left class 4 is let through only as a real slant: the left edge moves steadily left on the
    // way down, ends near the margin and has a long foot on the right.
    if (ls == 4 && !(L0 > L1 && L1 > L2 && L2 > L3 && L1 >= v.w(F7D24) && L2 >= v.w(D4) && L3 <= v.w(D6) &&
                     L4 <= v.w(D12) && fr >= v.w(D2P5D24)))
        return 0;
    if (ls == 1 && fl > v.w(D3))
        return 0;
    if (lp.n() == 1 && std::abs(lp.row(1)) > v.h(D3PD12))
        return 0;
    // a small iota with a tail to the right at the foot
    const bool tall = H > kTallStroke * W;
    auto tailed = [&]() { return accept(s, kSmallIota, kVeryLikely); };
    if (v.rightBays() == 0) {
        if (!(rp.n() == 1 && rp.row(1) > 0 && rp.row(1) > v.h(D3PD12) && tall))
            return 0;
        if (!(rs == -1 && ls == 1)) {
            if (rs == -2 && ls == 2 && tfl == 0 && (tfr > 0 || std::abs(rdt) > std::abs(ldt)))
                return 0;
            return tailed();
        }
        // The conditional binds more loosely than ||, so the whole chain decides between the
        // tailed iota and 0. An upright stroke needs one further sign: a flag at the top left,
        // something at the top right, or a left edge that drifts.
        return tfl != 0 || (tfr < 1 && rdt > -v.w(D6)) || std::abs(L1 - L3) > v.w(D8) ? tailed() : 0;
    }
    if (v.rightBays() != 1)
        return 0;
    const Reg r = v.rb();
    // The limit is included here but not in tall. A shape of 15 rows by 10 columns passes this
    // line, though tall is false for it.
    if (r.first() >= v.h(D2PD6) && r.dir() == 2 && fr == 0 && H >= kTallStroke * W)
        return tailed();
    const Jumps lj = v.lsteps();
    // The bay may start higher than in the test above, but then a wide flag made by a single left
    // step near the top has to back it up.
    if (r.first() >= v.h(D2) && r.dir() == 2 && fr == 0 && W < H && tfl > v.w(F7D24) && lj.n() == 1 &&
        lj.size(1) >= v.w(F7D24) && std::abs(lj.row(1)) <= v.h(D6))
        return tailed();
    return 0;
}

} // namespace

extern "C" {

// The key chooses one of three groups and any other key is refused. Two proportion tests common to
// all groups run before the group is called, so a shape that fails them never reaches its own
// tests.
int FRE_greek_lI1(FRE_CHAR_STATE* s)
{
    const Iota i(s);
    const View& v = i.v;
    const int key = v.key();
    const bool a = keyIn(key, {1100, 1200, 2100, 3100}), b = keyIn(key, {6100, 7100, 8100}),
               c = keyIn(key, {1600, 2600, 6600});
    if (!a && !b && !c)
        return 0;
    const int H = v.H, W = v.W;
    const fre::verify::Band top = fre::verify::band(s, 0, v.h(D4)), bottom = fre::verify::band(s, v.h(D2PD4), H - 1);
    int16_t avgL = 0, maxL = 0, avgR = 0, maxR = 0;
    // The last argument picks the side, 1 for left and 0 for right. Both calls start at v.h(D4),
    // which keeps a flag at the top out of most of the measure.
    FRE_left_right_w(s, &avgL, &maxL, v.h(D4), H - 1, 1);
    FRE_left_right_w(s, &avgR, &maxR, v.h(D4), H - 1, 0);
    // A nearly square shape that is heavier at the top and uneven between its sides may be a
    // letter with an arm. Averages of 12 above and 5 below give d = 7, which refuses once v.w(D6)
    // is under 7.
    if (top.average > bottom.average && bottom.average >= v.w(D12) && avgR > 2 * avgL && std::abs(H - W) < H / 2) {
        const int d = top.average - bottom.average;
        if (d > v.w(D6) || top.widest - bottom.widest > 4)
            return 0;
    }
    if (H < kTallStroke * bottom.average)
        return 0;
    if (a)
        return i.groupA();
    if (b)
        return i.groupB();
    return i.groupC();
}

// Key 1600 takes a short path of its own; the other keys need exactly one deep bay from the top,
// the cup. Numbered tests then answer certain nu, refuse, or hand over to the fallback, which can
// still give a less sure nu.
int FRE_greek_small_V(FRE_CHAR_STATE* s)
{
    const Iota i(s);
    const View& v = i.v;
    const int key = v.key();
    const bool stem = key == 1600;
    if (!stem && !keyIn(key, {1101, 1201, 1301, 1501, 2601, 4101, 6101, 6301}))
        return 0;
    const int H = v.H, W = v.W;
    const Reg u = v.dtb();
    const int T = W > 19 && (H > W || W > 22) && u.last() <= v.h(D2PD12) ? v.w(D8) : v.w(F5D24);
    if (fre::verify::bigHook(s) || (v.rightBays() == 1 && v.rb().dir() == 4))
        return 0;
    // If the band of rows is empty the call is skipped and these values stay. An lmin of 9999 then
    // fails the limit in test 7 and sends the shape to the fallback.
    int16_t lmin = 9999, rmax = -1, widest = -1, average = -1;
    if (H * 2 / 3 <= (H - 1) - v.h(D6))
        FRE_row_width(s->gap_table, &lmin, &rmax, &widest, &average, H * 2 / 3, (H - 1) - v.h(D6));
    int16_t ba = -1, bb = -1;
    const int bars = fre::verify::oneRunRows(s, u.last(), H - 1, &ba, &bb);
    // The sum below runs from H / 2 to H - 3 and needs more than one row. At H = 6 both ends are 3
    // and the shape is refused; at H = 7 they are 3 and 4.
    if (H - 3 <= H / 2)
        return 0;
    const int sideAvg = v.sideSum(H / 2, H - 3);
    const int L0 = i.L0, L1 = i.L1, L2 = i.L2, L3 = i.L3, L4 = i.L4;
    const int R0 = i.R0, R1 = i.R1, R2 = i.R2, R3 = i.R3, R4 = i.R4;
    if (stem) {
        // Key 1600 is also accepted by the iota and kappa verifiers, so this path asks for much: a
        // top bar, no waist and a single right bay that reaches into the lower half.
        if (!v.oneBody() || !v.noLoops() || !v.noDeep() || !v.noShallow() || !s->top_hbar || s->has_waist ||
            s->wing_row2 || i.ls != 3 || v.rightBays() != 1 || v.rb().dir() != 2 || v.rb().last() <= v.h(D2))
            return 0;
        return accept(s, kNu, 9, {kCapIotaTonos});
    }
    if (!v.oneBody() || !v.noLoops() || v.deepTop() != 1 || u.r->single_bay || v.deepBottom() != 0 ||
        v.shallowBottom() != 0)
        return 0;
    const int b = u.last();
    if (b <= v.h(D3))
        return 0;
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    // the upsilon-like nu
    auto fallback = [&]() {
        // A deep, narrow cup whose right foot side is at least as strong as the left. Upsilon goes
        // along as second candidate because its rounded cup is so close to this form.
        if (b > v.h(D2PD6) && u.r->open_end - u.r->open_start <= v.w(F7D24) && i.ext(v.h(D4)) > i.ext(v.h(D2PD6)) &&
            L0 < L1 && L4 > L3 && R1 > R0 && R2 > R4 && s->inner_foot[1] >= s->inner_foot[0])
            return accept(s, kNu, kLikely, {kUpsilon});
        return 0;
    };
    // 3. the shape of the arms
    if (L4 < L3 - v.w(D8) || R4 > R3 || i.ext(v.h(D6)) <= i.ext(v.h(D2PD6)) + v.w(D12))
        return fallback();
    // The thickness of the left arm halfway down the cup. Later tests use it as the unit for how
    // much black may lie under the cup.
    const int inset = u.midStart() - v.L(u.mid());
    if (b < v.h(D2PD12)) {
        const bool widening = L0 < L1 && L1 < L2 && L2 < L3 && L3 < L4 && R1 > R2 && R2 > R3 && R3 > R4;
        // Compares the black below the cup with the thickness of the arm. For H = 30, b = 22 and
        // an inset of 6 it is 7 - 6 = 1, a clean point. Such a shape with steadily closing edges
        // skips the straightness tests.
        const int k = (H - 1 - b) + (v.L(u.mid()) - u.midStart());
        if (!(widening && std::abs(k) < v.h(F7D24))) {
            const int H2 = H / 2;
            // A straight arm travels as far in its upper half as in its lower half. A left edge at
            // columns 0, 6 and 13 gives |6 - 7| = 1. Both arms must exceed T to fail the next
            // test, so one bent arm is allowed.
            const int dl = std::abs(std::abs(v.L(H2) - v.L(1)) - std::abs(v.L(H - 1) - v.L(H2)));
            const int dr = std::abs(std::abs(v.R(H2) - v.R(1)) - std::abs(v.R(H - 1) - v.R(H2)));
            if (dl > T && dr > T)
                return fallback();
            if (H - b > 2 * inset + 2 && dl > 1 && (dr > 1 || L4 < L3))
                return fallback();
        }
    }
    // 4.
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    for (int k = 1; k <= rj.n(); ++k)
        if (std::abs(rj.row(k)) > v.h(D3) && std::abs(rj.row(k)) < b)
            return 0;
    // A shallow cup on a long tail is a Y form. With H = 30, b = 13 and an inset of 5, the 17 rows
    // below exceed 15, and the shape is refused if b is also under the limit.
    if (b < v.h(D3PD12) && H - b > 3 * inset)
        return 0;
    if (b <= v.h(D3PD12) && brc - blc <= v.w(F7D24) && R4 - L4 <= v.w(D6) && R3 - L3 <= v.w(D3))
        return 0;
    // 5. a bay open to the left
    if (v.leftBays() > 0) {
        const Reg p = v.lb();
        const bool ok = v.leftBays() == 1 && p.dir() == 6 && p.last() < v.h(D2) && b > v.h(D2PD12) &&
                        u.r->open_end - u.r->open_start < v.w(D2PD8) && R2 - R4 >= v.w(D6) &&
                        (H > v.w(D2PD6) || !(trc <= u.centre() && brc <= u.centre())) && v.runs(b) <= 3;
        return ok ? accept(s, kNu, kCertain) : fallback();
    }
    // 6. one stroke below the cup
    if (bars > 0 && !(bars < v.h(D2) && ba - bb < v.h(F5D24))) {
        if (b >= v.h(D2) && u.lastStart() - L4 <= v.w(D12))
            return accept(s, kNu, kCertain);
        if ((i.ls == 1 || i.ls == 3) && (i.rs == -2 || i.rs == -1) && v.lp().n() == 0 && v.rp().n() == 0 &&
            i.fl == 0 && i.fr == 0 && blc - tlc > v.w(D8) && trc - brc > v.w(D8) && trc - R2 < v.w(D3) && L3 < blc &&
            L2 - tlc < v.w(D3) && R3 - L3 > v.w(D8) && brc < R3)
            return accept(s, kNu, kCertain);
    }
    // 7.
    if (sideAvg < W / 2 - v.w(F7D24) || sideAvg >= W || lmin >= v.w(D2PD12))
        return fallback();
    if (u.first() > 1 && v.L(1) > W / 2 && s->single_wing_row_a && s->single_wing_row_a >= v.h(F5D24))
        return 0;
    if (L1 < L2 && L2 <= L3 && L3 <= L4 && R1 > R2 && R2 > R3 && R3 > R4)
        return accept(s, kNu, kCertain);
    // 8. the left edge
    bool stepTest = true;
    bool skipNext = false;
    if (i.rs == -2 && i.ls == 1 && tlc <= 1 && blc < 2 && brc < u.lastStart()) {
        if (lj.n() > 0)
            skipNext = true;
        else if (rj.n() == 0 && i.fr == 0)
            return accept(s, kNu, kCertain);
    }
    if (!skipNext && lj.n() == 0) {
        if (rj.n() == 0 && i.fl == 0 && i.fr == 0 && b >= v.h(D2PD6) && i.rs == -2 && i.ls == 3)
            return accept(s, kNu, kCertain);
        stepTest = false;
    }
    // stepTest is still true here only when there is at least one left step, so row(1) exists. A
    // step at or below the floor of the cup does not belong to the arms.
    if (stepTest && std::abs(lj.row(1)) >= b)
        return 0;
    if (i.fr > 1 || blc >= W - brc + v.w(D6))
        return fallback();
    if (b <= v.h(D2PD12) && (s->inner_foot[0] == 0 || s->inner_foot[1] == 0))
        return accept(s, kNu, kCertain);
    // Compares the last move of each edge with the one before it, to rule out a foot that suddenly
    // spreads or shrinks. Left samples 4, 7 and 11 give 4 - 3 = 1.
    if ((L4 - L3) - (L3 - L2) <= 6 && (R3 - R4) - (R2 - R3) <= 6) {
        // Left stroke thickness less right stroke thickness at the floor of the cup. 6 against 4
        // gives 2; a heavier right stroke gives a negative value and passes too.
        const int d = (u.lastStart() - v.L(b)) - (v.R(b) - u.lastEnd());
        return d <= 10 || d <= v.h(D3PD12) ? accept(s, kNu, kCertain) : 0;
    }
    return b <= v.h(D2PD12) ? accept(s, kNu, kCertain) : fallback();
}

// The key picks one recipe, and each recipe returns by its end, so the tests of one never fall
// through into the next. The last recipe handles shapes with a deep bay both above and below.
int FRE_greek_K(FRE_CHAR_STATE* s)
{
    // The corner faults are measured first and stay whatever the outcome:
    // the verifiers after this one on the list read them.
    FRE_super_fault(s);
    const Iota i(s);
    const View& v = i.v;
    const int key = v.key(), H = v.H, W = v.W;
    const Profile lp = i.lp, rp = i.rp;
    if (lp.n() > 0 && std::abs(lp.row(1)) < v.h(D4) && lp.size(1) > W / 3)
        return 0;
    if (i.ls == 4 || i.ls == 5 || (s->empty_bottom_left && s->empty_bottom_right))
        return 0;
    const Reg u = v.dtb(), d = v.dbb();
    // Estimates the row where the arms meet the stem, between the end of the upper bay and the
    // start of the lower one. Ends at rows 14 and 17 give 31 / 2 + 1 = 16. The side widths are
    // then taken over that row and its two neighbours.
    int m = H / 2;
    if (v.deepTop() == 1)
        m = (d.first() + u.last()) / 2 + 1;
    else if (v.rightBays() < 3)
        m = (d.first() + v.rb().last()) / 2 + 1;
    int16_t midL = 0, midR = 0;
    FRE_left_right_w(s, &midL, &midR, m - 1, m + 1, 2);
    const int L0 = i.L0, L1 = i.L1, L2 = i.L2, L3 = i.L3, L4 = i.L4;
    const int R0 = i.R0, R1 = i.R1, R2 = i.R2, R3 = i.R3, R4 = i.R4;
    const int tfl = i.tfl, fl = i.fl, fr = i.fr;
    auto kappa = [&]() { return accept(s, kKappa, kLikely, {kCapKappa}); };
    const Jumps lj = v.lsteps(), rj = v.rsteps();
    if (key == 1713) {
        const Reg o = v.loop(), r0 = v.rb(0), r1 = v.rb(1);
        if (!v.oneBody() || v.loops() != 1 || v.deepTop() != 0 || v.deepBottom() != 1 || !v.noShallow() ||
            d.first() <= o.last() || o.first() < v.h(D3P1) || v.rightBays() != 2 || r0.dir() != 2 || r1.dir() != 2 ||
            r0.first() >= v.h(D2) || r0.last() >= o.last() || r1.first() <= o.last())
            return 0;
        // The lower right bay should open to the right of the centre of the loop. A slanted stem
        // moves the loop, so left class 2 may pass with an opening right of half the width and of
        // the loop's middle row start.
        const int c = r1.r->open_end;
        if (c <= o.centre() && !(i.ls == 2 && c > W / 2 && c > o.midStart()))
            return 0;
        return d.centre() < c ? kappa() : 0;
    }
    if (key == 1610) {
        const Reg o = v.loop(), r = v.rb();
        if (!v.oneBody() || v.loops() != 1 || !v.noDeep() || v.shallowTop() > 1 || v.shallowBottom() > 1 ||
            v.rightBays() != 1 || r.dir() != 2 || r.first() <= v.h(D6) || r.first() >= v.h(D2))
            return 0;
        if (s->single_wing_row_a != 0 && s->single_wing_row_a > v.h(D4) && s->wing_lim_a > 0)
            return 0;
        // The right bay may overlap the upper half of the loop in rows, but not go past its
        // middle.
        if (r.last() > o.mid())
            return 0;
        const int n = (o.first() + r.last()) / 2;
        if (n < 1 || n > H)
            return 0;
        int16_t nl = 0, nr = 0;
        FRE_left_right_w(s, &nl, &nr, n - 1, n + 1, 2);
        if (o.first() > v.h(D2PD12)) {
            if (nr > v.w(D3) && fl > 0 && fr > 0)
                return kappa();
            if (nr >= v.w(D3PD12) && i.ls == 1 && fl >= 0 && tfl >= 0 && std::abs(fl - tfl) <= v.w(D8))
                return kappa();
        }
        if (o.first() <= v.h(D2PD8) || r.first() <= v.h(D6) || r.r->open_end - r.r->open_start > 4)
            return 0;
        return kappa();
    }
    if (key == 1614) {
        if (!v.oneBody() || v.loops() != 2 || !v.noDeep() || !v.noShallow())
            return 0;
        const Reg o1 = v.loop(0), o2 = v.loop(1);
        int16_t a = 0, b = 0;
        FRE_left_right_w(s, &a, &b, o1.last() + 1, o2.first() + 1, 2);
        if (s->waist_row != 0 || rp.n() != 1 || std::abs(rp.row(1)) <= v.h(F5D24) || rj.n() > 2 ||
            o1.height() > v.h(D6) || o2.height() > v.h(D6) || b <= v.w(D4))
            return 0;
        return accept(s, kKappa, kCertain | 2);
    }
    if (keyIn(key, {1600, 6600})) {
        if (!v.oneBody() || !v.noLoops() || !v.noDeep() || v.shallowTop() != 0 || v.shallowBottom() > 1)
            return 0;
        const Reg r = v.rb();
        if (!(v.rightBays() == 1 && r.dir() == 2) && rp.n() != 1)
            return 0;
        if (s->wing_row2 != 0)
            return 0;
        const bool arm = r.first() > v.h(D6) && r.first() < v.h(D2) && r.last() <= v.h(D2PD12) && W > H / 2 &&
                         s->bottom_hbar && s->bottom_hbar_width > v.w(D2PD3);
        const Reg sb = v.sbb();
        // The shallow bay in the foot must lie within the columns of the right bay, as the gap
        // between stem and leg does. Columns 8 to 12 fit under a bay spanning 7 to 14.
        if (i.ls == 1 && lj.n() == 0 && v.shallowBottom() == 1 && fl >= 0 && fr >= v.w(D4) && arm &&
            sb.firstStart() >= r.lastStart() && sb.firstEnd() <= r.lastEnd())
            return kappa();
        return fl > v.w(D12) && fr > v.w(D12) && arm ? kappa() : 0;
    }
    if (keyIn(key, {1102, 1202, 1602, 1702, 4602, 6602})) {
        if (!v.oneBody() || !v.noLoops() || v.deepBottom() != 1 || v.deepTop() != 0 || v.shallowTop() > 1 ||
            v.shallowBottom() != 0)
            return 0;
        // A dent in the top edge is accepted when it is small, lies high and to the right, and
        // ends above the bottom bay.
        if (v.shallowTop() == 1) {
            const Reg p = v.stb();
            if (!(p.last() <= v.h(F5D24) && p.height() <= v.h(F5D24) && p.firstStart() > v.w(D3) &&
                  p.widest() <= v.w(D3) && d.first() > p.last()))
                return 0;
        }
        if (v.leftBays() == 1 && ((v.lb().dir() == 8 && v.lb().first() < v.h(D2PD4)) ||
                                  (v.lb().dir() == 6 && v.lb().last() > v.h(D4))))
            return 0;
        if (lp.n() == 1 && std::abs(lp.row(1)) > v.h(D6) && std::abs(lp.row(1)) < v.h(D2PD3))
            return 0;
        // arms on the right, taken early
        if (v.rightBays() == 2 && v.rb(0).dir() == 2 && v.rb(1).dir() == 2 && v.rb(0).first() < v.h(D2) &&
            v.rb(1).first() > v.h(D2PD6) && midR >= v.w(D3) && v.R(v.rb(1).first()) >= v.R(v.rb(1).last()))
            return kappa();
        const Reg r = v.rb();
        const int f = r.first(), l = r.last();
        if (v.rightBays() == 1 && r.dir() == 2 && f < v.h(D2) && l < v.h(D2PD4) && l - f >= v.h(D8) &&
            !(midR <= v.w(D3) && d.first() <= v.h(D2)) && r.lastStart() <= d.midEnd() + 1) {
            if (rj.n() < 2)
                return kappa();
            const int lastRow = rj.row(rj.n()), prevRow = rj.row(rj.n() - 1);
            if (lastRow <= 0 || lastRow <= v.h(D2PD4) || prevRow < 1 ||
                rj.size(rj.n()) + rj.size(rj.n() - 1) <= v.h(D3PD12))
                return kappa();
            // Reached only when two strong steps sit low on the right. A foot more than 8 columns
            // beyond the start of the bay then fails, and falling out of this block ends in 0,
            // because the next test refuses any bay on the right.
            if (R4 - v.R(f) <= 8)
                return kappa();
        }
        const int bars = v.oneRunRows(0, d.first());
        if (v.rightBays() != 0 || bars <= v.h(D6) || midR < v.w(D3))
            return 0;
        if (s->single_wing_row_b > v.h(D6) && rj.n() > 0 && rj.row(rj.n()) < 0 &&
            within(-rj.row(rj.n()), d.first(), d.mid() - 1))
            return 0;
        if (rp.n() > 1 && std::abs(rp.row(rp.n())) < d.first())
            return 0;
        if (s->wing_row2 >= v.h(D6) && fl == 0 && d.r->open_start - d.midStart() > v.w(D8) &&
            d.r->open_end - d.midEnd() > 1 && v.runStart(H - 2, 1) + v.runLen(H - 2, 1) > d.midEnd())
            return 0;
        if (rp.n() == 1 && d.first() - std::abs(rp.row(1)) >= v.h(D3PD12))
            return kappa();
        return d.first() >= v.h(D2PD8) && d.height() >= v.h(F5D24) && d.lastStart() >= v.w(D4) &&
                       d.widest() >= v.w(F5D24) && d.firstSpan() <= 2 && midR > v.w(F7D24) && midL <= v.w(D4)
                   ? kappa()
                   : 0;
    }
    if (!keyIn(key, {1105, 1106, 1205, 1206, 1605, 1606, 1705, 1706, 6106, 6206, 6605, 6606}))
        return 0;
    if (!v.oneBody() || !v.noLoops() || v.deepBottom() != 1 || v.deepTop() != 1 || v.rightBays() > 2)
        return 0;
    if (v.rightBays() == 2) {
        const Reg a = v.rb(0), b = v.rb(1);
        // On low images v.h(D8) can fall under 2, so the floor of 2 lets a thin nick pass there
        // too.
        const int flat = std::max<int>(v.h(D8), 2);
        if (!(a.dir() == 4 && a.last() <= v.h(F7D24) && a.height() <= flat && a.widest() <= v.w(D3) &&
              a.firstStart() > v.w(D2PD8) && b.dir() == 2 && b.first() >= v.h(D2PD4) && b.height() <= flat &&
              b.widest() < v.w(D3) && b.firstStart() > v.w(D2PD8)))
            return 0;
    }
    // The bays must be stacked by their middle rows, yet they may overlap: the upper one can end
    // below the row where the lower one starts.
    const bool ordered = u.last() < v.h(D2PD6) && d.first() > v.h(D3) && !u.r->single_bay && !d.r->single_bay &&
                         u.mid() < d.mid();
    if (midR > v.w(F5D24) && midL <= v.w(F5D24) && midR - midL >= v.w(D6) && ordered && u.lastSpan() < v.w(D4) &&
        d.firstSpan() < v.w(D4))
        return accept(s, kKappa, kLikely, {kCapChi, kChi});
    // Nearly equal sides at the crossing point to a chi. Kappa is kept only if some row near the
    // top has exactly 4 runs; otherwise the answer is 0.
    if (midR >= v.w(D4) && midR < v.w(D3P1) && midL >= v.w(D4) && midL <= v.w(D3P1) && midR - midL <= v.w(D12) &&
        ordered && u.lastSpan() <= v.w(D12) && d.firstSpan() <= v.w(D12) && u.last() > d.first() &&
        u.lastEnd() < d.firstStart()) {
        for (int r = 1; r < v.h(D3PD12); ++r)
            if (v.runs(r) == 4)
                return kappa();
        return 0;
    }
    // This switches off the next test alone. The left side counts as a stem when both corner
    // columns are under 2, or when both left feet are large and differ by at most 1.
    const bool skip = !(s->top_left_col < 2 && s->bottom_left_col < 2) &&
                      (tfl < v.w(D8) || fl < v.w(D8) || !near1(tfl - fl));
    if (!skip && midR - midL >= v.w(F5D24) && d.firstEnd() > u.lastEnd() && s->inner_foot[2] >= v.w(D8) &&
        s->inner_foot[3] == 0 && u.last() < v.h(D2PD6) && midR >= v.w(F5D24))
        return kappa();
    if (s->waist_row == 0 && midR >= v.w(D4) && ordered && u.lastSpan() < v.w(D4) && d.firstSpan() < v.w(D4)) {
        // A mirror-like cross: the left edge is furthest in at the middle, the right edge too, and
        // top and bottom match. It is refused before the looser acceptance further down can take
        // it.
        if (u.firstStart() <= v.w(D3) && d.lastStart() <= v.w(D3) && u.firstEnd() >= v.w(D2P1) &&
            d.lastEnd() >= v.w(D2P1) && L2 > L0 && L2 > L1 && L2 > L3 && L2 > L4 && R2 < R0 && R1 > R2 && R3 > R2 &&
            R2 < R4 && near1(L0 - L4) && near1(L1 - L3) && near1(R0 - R4))
            return 0;
        if (u.firstStart() >= v.w(D2P1) && d.lastStart() <= v.w(F7D24) && u.firstEnd() >= v.w(D2PD6) &&
            d.lastEnd() <= v.w(D3PD8) && std::abs(L0 - L4) >= v.w(F7D24) && std::abs(R0 - R4) >= v.w(D3)) {
            // Three forms of a leaning cross, told apart by whether the left edge is furthest in
            // at the middle or at the upper sample. One match is enough to refuse.
            const bool i1 = L2 > L0 && L1 <= L2 && L3 < L2 && L4 < L2 && R0 > R2 && R1 > R2 && R4 > R2 && R3 >= R2;
            const bool i2 = L1 > L2 && L1 > L3 && L1 > L4 && L0 <= L1 && R0 > R2 && R1 > R2 && R3 >= R2 && R4 >= R2;
            const bool i3 = L1 > L2 && L1 > L3 && L1 > L4 && R0 > R3 && R1 > R3 && R2 >= R3 && near2(R3 - R4);
            if (i1 || i2 || i3)
                return 0;
        }
        if (std::abs(v.L(u.mid()) - v.L(u.first())) <= v.w(D3) && v.R(u.mid()) <= v.R(u.first()) + 1 &&
            v.L(d.mid()) >= v.L(d.last()) - 1 && v.R(d.mid()) <= v.R(d.last()) + v.w(F5D24))
            return kappa();
    }
    // The last chance is a stem with serifs: similar feet at top and bottom on the left, both bays
    // starting in the left half, and a single break on the right no lower than the start of the
    // upper bay.
    return u.last() < v.h(D2) && d.first() > v.h(D2) && tfl >= v.w(D6) && fl >= v.w(D6) &&
                   std::abs(fl - tfl) <= v.w(D8) && rp.n() == 1 && rp.row(1) > 0 && rp.row(1) <= u.first() &&
                   u.lastEnd() <= W / 2 && d.firstEnd() <= W / 2 && s->top_right_col <= u.midStart()
               ? kappa()
               : 0;
}

} // extern "C"
