// Serif or sans serif for one recognised character, from how its edges jut
// out at the corners, the feet inside its bays, the drift of its edges near
// the corners and its stroke widths row by row; and the two edge-slant tests
// the italic marks share.
#include "libs/glyphon/latin/post/CharAttributes.h"
#include "libs/glyphon/latin/post/PostKit.h"

#include "libs/glyphon/latin/post/AttributeFeatures.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

using namespace glyphon::latin::post;

namespace {

// What one test makes of a character. Open means the test has no say and the next one is tried;
// None ends the search without a verdict. Sure and Serif both say serif and differ in the sure
// bit, Sans says the opposite, and Keep reports success while leaving the attribute bits as they
// stand.
enum class Serif { Open, Sure, Serif, Sans, Keep, None };


// A side leans only when p[1], p[2] and p[3] fall step by step; -1 means they do not, or that
// there is no profile. 1 needs both drops, times five, to exceed the matching differences of p[6],
// p[7] and p[8]; 0 is a lean that fails this in at least one half. With p[1..3] at 12, 8, 5 and
// p[6..8] at 4, 20, 36 the upper half passes (20 > 16) and the lower fails (15 > 16), so the
// answer is 0; a p[3] of 4 gives 1.
int slantOf(const int16_t* p)
{
    if (!p)
        return -1;
    const bool upper = p[1] > p[2], lower = p[2] > p[3];
    if (!upper || !lower)
        return -1;
    const bool upperSlanted = (p[1] - p[2]) * 5 > p[7] - p[6];
    const bool lowerSlanted = (p[2] - p[3]) * 5 > p[8] - p[7];
    return upperSlanted && lowerSlanted ? 1 : 0;
}

// Holds the tests for one character state and code. li and ri are the left and right slant, worked
// out once when the object is built: -1 stands for no slant, while 0 and 1 both count as slanted
// wherever the code asks for li != -1. The tests only read the state, except that decide hands
// capitals to FRE_upper_serif, which writes the attribute bits.
struct Serifs : AttrView {
    int c;
    int li, ri;
    Serifs(const FRE_CHAR_STATE* st, int code) : AttrView(st), c(code), li(isLeftItalic(st)), ri(isRightItalic(st)) {}

    const FRE_REGION& RB1() const { return at(s->right_bays, 0); }
    const FRE_REGION& RB2() const { return at(s->right_bays, 1); }
    const FRE_REGION& RBz() const { return last(s->right_bays); }
    const FRE_REGION& LB1() const { return at(s->left_bays, 0); }
    const FRE_REGION& DT1() const { return at(s->deep_top_bays, 0); }
    const FRE_REGION& DB1() const { return at(s->deep_bottom_bays, 0); }
    const FRE_REGION& ST1() const { return at(s->shallow_top_bays, 0); }
    const FRE_REGION& SB1() const { return at(s->shallow_bottom_bays, 0); }
    int nRB() const { return count(s->right_bays); }
    int nLB() const { return count(s->left_bays); }
    int nLP() const { return count(s->loops); }
    int nDT() const { return count(s->deep_top_bays); }
    int nDB() const { return count(s->deep_bottom_bays); }
    static int openW(const FRE_REGION& r) { return r.open_end - r.open_start; }
    static int midW(const FRE_REGION& r) { return r.mid_right - r.mid_left; }
    bool near(int a, int b) const { return std::abs(a - b) <= w(k1_12); }

    // A failed condition gives None, not Open, so no later test runs. Both arguments are worked
    // out before the call, so `then` is computed even when cond is false and must not rely on cond
    // having been checked. slantRule and italicSplit fit here because they only compare values the
    // object already holds.
    static Serif needs(bool cond, Serif then) { return cond ? then : Serif::None; }
    // A slanted side is Sans whatever e3 says; without a slant, an e3 above 0 leaves the case
    // undecided. footRule ignores the slant and lets e3 block either way, so the two are not
    // interchangeable: with t 0 and e3 1 this gives Sans and footRule gives None.
    Serif slantRule(int t) const
    {
        if (t == 0 || t == 1)
            return Serif::Sans;
        return e3 > 0 ? Serif::None : Serif::Sans;
    }
    Serif footRule() const { return e3 > 0 ? Serif::None : Serif::Sans; }
    // Only a slope steep in both halves earns Sure. Callers use the result after finding li other
    // than -1, so plain Serif stands for a slant of 0.
    Serif italicSplit() const { return li == 1 ? Serif::Sure : Serif::Serif; }
    // The right foot of h i l m n; Open when it does not apply.
    Serif rightFoot() const
    {
        // Only a slanted left side with g4 at 0 and no right bay gets past this line. Each
        // condition by letter below returns Open as well, not None, so that the letter's remaining
        // tests in small() still run.
        if (li == -1 || g4 != 0 || nRB() != 0)
            return Serif::Open;
        if (c == 'h' && g3 != 0)
            return Serif::Open;
        if ((c == 'l' || c == 'i') && d2 < 0)
            return Serif::Open;
        if (c == 'i' && !(L(2) > L(3)))
            return Serif::Open;
        if ((c == 'm' || c == 'n') && !(e1 > 1 || d1 >= 2))
            return Serif::Open;
        // Either sign is enough: d4 far below 0 together with a gap between Rb and R(2), or a
        // large e4 alone.
        if ((d4 < -w(k1_12) && Rb(h(k1_2p1_3)) - R(2) > w(k1_8)) || e4 > w(k1_8))
            return italicSplit();
        return Serif::Open;
    }

    Serif general() const
    {
        // These pairs serve small letters, capitals and digits alike and run before the tests by
        // letter, so a match settles the character at once. Only the first pair asks for a left
        // side without slant. Each bound is above 1, so a value of exactly 1 decides nothing: an n
        // with e1 2 and e3 1 goes on to the later tests.
        if (e1 > 1 && e3 > 1 && in("BDEFKLNPRhkmnp", c) && li == -1)
            return Serif::Sure;
        if (e1 > 1 && e2 > 1 && in("JLNUVW", c))
            return Serif::Sure;
        if (nDT() == 1 && g1 > 1 && g2 > 1 && in("uvwxyHKUVWXY", c))
            return Serif::Sure;
        if (e3 > 1 && e4 > 1 && in("FPTYfhilmnpqr14", c))
            return Serif::Sure;
        if (e1 > 1 && e2 > 1 && e3 > 1 && in("HIMX", c))
            return Serif::Sure;
        return Serif::Open;
    }

    Serif smallSteps() const
    {
        const FRE_REGION& z = RBz();
        // A kind 2 right bay that starts past h(k1_2) is read as the notch above a foot. An a gets
        // only plain Serif for it, the listed letters Sure. With three or more right bays the last
        // one is not looked at here.
        if ((nRB() == 1 || nRB() == 2) && z.kind == 2 && z.first_row > h(k1_2)) {
            if (c == 'a')
                return Serif::Serif;
            if (in("dhiklmnuz", c))
                return Serif::Sure;
        }
        if (c == 'g' && nRB() == 1 && RB1().kind == 4 && RB1().last_row < h(k1_3p1_12))
            return Serif::Sure;
        if (nLB() >= 1) {
            // The order matters for j: one short kind 6 bay makes it Sure here, while another left
            // bay drops it to plain Serif below. After this block f, j, x and y have all been
            // settled if they had a left bay, so small() sees them only with nLB() at 0.
            if (nLB() == 1 && LB1().kind == 6 && LB1().last_row < h(k1_2) && LB1().wide_len < h(k1_4) &&
                in("ijlmnpruvwz", c))
                return Serif::Sure;
            if (c == 'f')
                return Serif::Sure;
            if (c == 'j')
                return Serif::Serif;
            if (c == 'x' || c == 'y')
                return Serif::Sure;
        }
        // None of these letters encloses white in its own shape, so a loop is taken as feet or
        // strokes that have run together.
        if (nLP() > 0 && in("hkmnuvwxy", c))
            return Serif::Sure;
        return Serif::Open;
    }

    Serif testC() const
    {
        const FRE_REGION& rb = RB1();
        const int q = rb.last_row;
        // Looks at the upper tip of C and c. The first right bay is the letter's opening; a top
        // bay counts only if it starts near the top, lies to the right of the opening's
        // gravity_col and ends on an earlier row than the opening does. The test either confirms a
        // serif or gives up; it never answers Sans.
        if (!(lshape == 4 && nRB() >= 1 && rb.kind == 4 && q < h(k1_2) && d3 >= 0 && d4 < 0 && d1 <= std::abs(d4)))
            return Serif::None;
        if (count(s->shallow_top_bays) == 1 && ST1().first_row <= h(k1_12) && ST1().gravity_col > rb.gravity_col &&
            ST1().last_row < q)
            return Serif::Sure;
        if (nDT() == 1 && DT1().first_row <= h(k1_12) && DT1().gravity_col > rb.gravity_col && DT1().last_row < q)
            return Serif::Sure;
        return Serif::None;
    }
    Serif testS() const
    {
        // One of the four bays is enough: at the top it must lie to the right, at the bottom to
        // the left, where an S has its ends. Deep and shallow bays have their own row limits. A
        // count other than one is passed over, and a failure is None, never Sans.
        if (count(s->shallow_top_bays) == 1 && ST1().gravity_col > w(k1_2p1_12) && ST1().last_row < h(k1_6))
            return Serif::Sure;
        if (nDT() == 1 && DT1().gravity_col > w(k1_2p1_12) && DT1().last_row < h(k1_4))
            return Serif::Sure;
        if (count(s->shallow_bottom_bays) == 1 && SB1().gravity_col < w(k1_3p1_12) && SB1().last_row > h(k1_2p1_3))
            return Serif::Sure;
        if (nDB() == 1 && DB1().gravity_col < w(k1_3p1_12) && DB1().last_row > h(k1_2p1_4))
            return Serif::Sure;
        return Serif::None;
    }
    Serif testX() const
    {
        if ((g1 > 0 && g2 > 0) || (g3 > 0 && g4 > 0))
            return Serif::Sure;
        // Sans needs all four g values at 0, so a single one is enough to leave the letter
        // undecided: g1 at 1 with the rest at 0 gives neither Sure nor Sans.
        if (!(g1 == 0 && g2 == 0 && g3 == 0 && g4 == 0 && nDT() >= 1 && nDB() >= 1 && openW(DT1()) > midW(DT1()) &&
              openW(DB1()) > midW(DB1()) && within1(SW(1) - SW(h(k1_4)))))
            return Serif::None;
        // The same left-hand distance is taken in the middle row of the upper and of the lower
        // bay, and the two must agree. With mid_left 9 and Lb 5 above, and 10 and 5 below, a is 4,
        // b is 5, and within1 is asked about -1.
        const int a = DT1().mid_left - Lb(DT1().mid_row), b = DB1().mid_left - Lb(DB1().mid_row);
        return needs(within1(a - b), Serif::Sans);
    }
    // The three sure tests of U and V; Open when none holds.
    Serif cupFeet() const
    {
        // The upper limit w(k1_2) keeps a large g1 or g2 from passing as a foot. The small v
        // spells out the same three tests in small(), so the two agree only as long as they are
        // changed together.
        if ((g1 > 0 && g1 < w(k1_2) && g2 > 0 && g2 < w(k1_2)) || (e1 >= w(k1_8) && g1 > 1 && g1 < w(k1_2)) ||
            (e2 >= w(k1_8) && g2 > 1 && g2 < w(k1_2)))
            return Serif::Sure;
        return Serif::Open;
    }
    Serif testP(bool capital) const
    {
        // The Sans test that the slanted and the upright path share once neither finds a foot. H
        // is checked first because H - 2 is negative below 2. Only the capital must also have e1
        // at 0.
        auto T = [&]() -> Serif {
            if (H < 2)
                return Serif::None;
            if (!(e4 == 0 && near(SW(H - 2), SW(h(k1_2p1_3))) && P(H - 1) <= P(h(k1_2p1_3))))
                return Serif::None;
            if (capital && e1 != 0)
                return Serif::None;
            return slantRule(li);
        };
        if (li != -1) {
            const bool foot = (e4 >= w(k1_8) && e4 > 1) ||
                              (capital ? R(4) - Rb(h(k1_2p1_3)) > 1 : R(4) - Rb(h(k1_2p1_3)) >= 2) || d4 >= 2;
            return foot ? italicSplit() : T();
        }
        // The fixed bound in each pair keeps a value of 1 from counting when the bound by w is
        // itself as low as 1. A left foot alone is plain Serif, and a right one with it makes
        // Sure. Without a left foot the right side gives no serif verdict; a nonzero e4 then
        // merely stops T from answering Sans.
        if ((e3 >= w(k1_8) && e3 > 1) || (L(3) - L(4) >= w(k1_12) && L(3) - L(4) > 1) ||
            (d2 < 0 && std::abs(d2) >= w(k1_12) && std::abs(d2) >= 2)) {
            if ((e4 >= w(k1_8) && e4 > 1) || (R(4) - R(3) > w(k1_12) && R(4) - R(3) > 1) || d4 > w(k1_12))
                return Serif::Sure;
            return Serif::Serif;
        }
        return T();
    }

    // A letter's serif signs are tried before its proof of Sans, and that proof is strict, so a
    // letter with a weak sign can end in None instead of being pushed to one side. twoRows stands
    // before each use of Hm2, which is negative when H is below 2.
    Serif small() const
    {
        const int Hm2 = H - 2;
        const bool twoRows = H >= 2;
        switch (c) {
        case 'b': {
            // Only a negative s0 counts, its size being compared as a row: with h(k1_6) at 5, -3
            // passes while 3 and -6 do not. The step asked for at the other end must instead be a
            // positive value past h(k1_2p1_3). The upper sign alone gives Serif, both give Sure.
            const int s0 = stepRow(s->left_jumps, false);
            if ((e1 > 1 && e1 >= w(k1_8)) || (d1 > 1 && d1 >= w(k1_8)) ||
                (lsteps() && s0 < 0 && -s0 < h(k1_6) && stepSize(s->left_jumps, false) >= w(k1_8))) {
                if ((e3 > 1 && e3 >= w(k1_8)) || (d2 < -1 && d2 <= -w(k1_8)) ||
                    (lsteps() && stepRow(s->left_jumps, true) > h(k1_2p1_3) &&
                     stepSize(s->left_jumps, true) >= w(k1_8)))
                    return Serif::Sure;
                return Serif::Serif;
            }
            if (!(e1 == 0 && near(SW(1), SW(h(k5_24))) && Lb(h(k1_12)) >= Lb(h(k5_24))))
                return Serif::None;
            if (li != -1)
                return needs(Lb(1) > Lb(h(k1_4)), Serif::Sans);
            if (e3 != 0)
                return Serif::None;
            return needs(d1 == 0 && d2 == 0, Serif::Sans);
        }
        case 'c': return testC();
        case 'd':
            // One sign is enough, but it gives only plain Serif; a d becomes Sure solely through
            // its right bay in smallSteps.
            if ((e4 >= w(k1_8) && e4 > 1) || (d4 >= w(k1_8) && d4 > 1) || (BR - R(3) >= w(k1_12) && BR - R(3) > 1) ||
                (e1 >= w(k1_8) && e1 > 1) || (d1 >= w(k1_8) && d1 > 1) ||
                (Lb(h(k1_6)) - TL >= w(k1_8) && Lb(h(k1_6)) - TL > 1))
                return Serif::Serif;
            return needs(twoRows && e1 == 0 && e4 == 0 && nRB() == 0 && Lb(h(k5_24)) <= TL &&
                             near(Rb(h(k1_2p1_3)), Rb(Hm2)) && near(SW(1), SW(h(k5_24))) &&
                             near(SW(h(k1_12)), SW(h(k5_24))),
                         Serif::Sans);
        case 'f':
            // A foot on one side only is not enough for f. It falls through to the Sans tests,
            // where an e4 above 1 ends in None and an e3 above 0 is stopped by footRule.
            if ((e3 > 1 && e3 >= w(k1_8)) || d2 <= -w(k1_8)) {
                if ((e4 > 1 && e4 >= w(k1_8)) || d4 >= w(k1_8) || R(4) - R(3) >= w(k1_8))
                    return Serif::Sure;
            }
            if (!twoRows || L(2) > L(3))
                return Serif::None;
            if (e4 != 0 && !(e4 <= 1 && P(Hm2) <= P(h(kM1_8))))
                return Serif::None;
            if (!(near(SW(Hm2), SW(h(k1_2p1_6))) && P(Hm2) <= P(h(k1_2p1_6))))
                return Serif::None;
            return footRule();
        case 'h': {
            if ((g3 > 1 && g4 > 1) || (g3 > 1 && (e3 >= w(k1_8) || d2 <= -w(k1_8) || L(3) - L(4) >= w(k1_8))))
                return Serif::Sure;
            // This has to come before the e4 test below: rightFoot accepts a large e4 as a foot,
            // which the next test would turn into None.
            if (Serif f = rightFoot(); f != Serif::Open)
                return f;
            if (!twoRows || e4 > 1)
                return Serif::None;
            if (nRB() > 0 && RBz().first_row > h(k1_2p1_6))
                return Serif::None;
            // The space between the legs must be about as wide at its mouth as in its middle,
            // because feet reaching inwards narrow the mouth. With midW 10 an openW of 9 still
            // passes and 8 does not.
            if (!(nDB() >= 1 && DB1().first_row < h(k1_2p1_3) && openW(DB1()) >= midW(DB1()) - 1))
                return Serif::None;
            if (g3 != 0 && P(Hm2) > P(h(kM1_8)))
                return Serif::None;
            if (li != -1)
                return Serif::Sans;
            if (g4 > 0 && E(Hm2) < E(h(kM1_8)))
                return Serif::None;
            return footRule();
        }
        case 'i':
            if ((e3 > 1 && e4 > 0) || (d2 < -1 && d4 > 1) || BR - R(3) > 1)
                return Serif::Serif;
            if (Serif f = rightFoot(); f != Serif::Open)
                return f;
            if (!twoRows || e4 != 0 || nRB() != 0)
                return Serif::None;
            // Two ways to pass: the SW values agree, or Lb and P at Hm2 stay within L(2) and R(2).
            // Only when both fail is the i left undecided.
            if (!near(SW(Hm2), SW(h(k1_2p1_6))) && !(L(2) <= Lb(Hm2) && R(2) >= P(Hm2)))
                return Serif::None;
            return L(2) > L(3) ? Serif::Sans : footRule();
        case 'j': {
            // The one blank band is the white between dot and stem; without exactly one, the rows
            // to compare cannot be placed.
            if (bands() != 1)
                return Serif::None;
            const int b = bandLast();
            if (L(2) - Lb(b + 1) > 1)
                return Serif::Serif;
            // The range check comes first so that row b + 3 exists before it is read: with b at 6,
            // H must be at least 10.
            if (!(b + 3 < H && within01(SW(b + 3) - SW(b + 1)) && SW(b + 3) >= SW(b + 2)))
                return Serif::None;
            return needs(within1((R(2) - L(2)) - (R(3) - L(3))), Serif::Sans);
        }
        case 'k': {
            if (nRB() > 0 && RB1().kind == 2 && RB1().first_row < h(k1_2) && RB1().mid_right - RB1().first_end >= w(k1_8))
                return Serif::Sure;
            if ((g3 > 0 && g4 > 0) || (g3 > 1 && (e3 > 1 || d2 < 0)))
                return Serif::Sure;
            if (!twoRows || nDB() < 1)
                return Serif::None;
            // SW(Hm2) is held against the distance from Lb(m) to the bay's left end in its middle
            // row. Lb(m) 2 and mid_left 9 make 7, so with w(k1_12) at 1 an SW of 8 passes and 10
            // ends in None. Capital K and R make the same comparison, and A makes it through
            // within1.
            const int m = DB1().mid_row;
            if (!(std::abs(SW(Hm2) + Lb(m) - DB1().mid_left) <= w(k1_12) && g3 <= 1 && g4 == 0))
                return Serif::None;
            if (nRB() > 0 && RBz().first_row > h(k1_2p1_6))
                return Serif::None;
            return slantRule(li);
        }
        case 'l':
            // Signs are needed at the top and on both sides at the bottom. A weak top, e1 at 1
            // with d1 at most 1, lowers the verdict to plain Serif.
            if ((e1 >= 1 || d1 >= 2) && e2 == 0 && (e3 > 0 || d2 < -1) && (e4 > 0 || d4 > 1))
                return (e1 > 1 || d1 > 1) ? Serif::Sure : Serif::Serif;
            if (Serif f = rightFoot(); f != Serif::Open)
                return f;
            if (!twoRows || nRB() != 0)
                return Serif::None;
            if (e4 == 0 && near(SW(Hm2), SW(h(k1_2p1_6))) && P(H - 1) <= P(h(k1_2p1_3)))
                return slantRule(ri);
            // A second chance for an l that failed the comparison at the bottom: it is judged by
            // its upper part instead. Both ways take the slant from the right side, as q does.
            return needs(e1 == 0 && e2 == 0 && BR > R(2) && d1 <= 0 && near(SW(1), SW(h(k1_4))), slantRule(ri));
        case 'm':
            // Signs on both outer sides already make the m a serif letter; g3 and g4 only decide
            // whether it is Sure.
            if (nDB() > 0 && (e3 > 0 || d2 <= -w(k1_8)) && (e4 > 0 || d4 >= w(k1_8)))
                return ((g3 > 0 && g4 > 0) || g3 > 1 || g4 > 1) ? Serif::Sure : Serif::Serif;
            if (Serif f = rightFoot(); f != Serif::Open)
                return f;
            if (!twoRows || g3 > 1)
                return Serif::None;
            if (li == -1 && g4 > 0 && Q(Hm2) < Q(h(kM1_8)))
                return Serif::None;
            if (!(e4 == 0 && nLB() == 0 && nRB() == 0 && near(SW(Hm2), SW(h(k1_2p1_6)))))
                return Serif::None;
            return li != -1 ? Serif::Sans : footRule();
        case 'n':
            if (nDB() == 1 && (e3 > 0 || d2 < -1) && (e4 > 0 || d4 >= 2)) {
                if (g3 > 0 && g4 > 0)
                    return Serif::Sure;
                if (g3 > 1 || g4 > 1)
                    return Serif::Serif;
                // With g3 and g4 both at most 1, and not both above 0, the n is reported as
                // decided while its bits stay as they were, so the caller reads whatever was set
                // before.
                return Serif::Keep;
            }
            if (Serif f = rightFoot(); f != Serif::Open)
                return f;
            if (!twoRows)
                return Serif::None;
            if (e4 != 0 && Rb(Hm2) > Rb(h(kM1_8)))
                return Serif::None;
            if (g3 != 0 && P(Hm2) > P(h(kM1_8)))
                return Serif::None;
            if (li == -1 && g4 > 0 && E(Hm2) < E(h(k1_2)))
                return Serif::None;
            if (!(nRB() == 0 && near(SW(Hm2), SW(h(k1_2p1_6))) && near(G(h(kM1_12)), G(h(k1_2)))))
                return Serif::None;
            return li != -1 ? Serif::Sans : footRule();
        case 'p': return testP(false);
        case 'q':
            // Without a sign on the right the q can only be Sans or None. With one, a sign on the
            // left makes it Sure, and a right sign alone keeps the bits unchanged.
            if (e4 < w(k1_8) && R(4) - R(3) <= 1 && d4 < 2) {
                if (!(twoRows && e4 == 0 && near(SW(Hm2), SW(h(k1_2p1_3))) && P(H - h(k1_12)) <= P(h(k1_2p1_6))))
                    return Serif::None;
                return slantRule(ri);
            }
            if (e3 >= w(k1_8) || Lb(h(k1_2p1_3)) - L(4) > 1 || d2 < -1)
                return Serif::Sure;
            return Serif::Keep;
        case 'r': {
            if (TR > R(2) && ((e3 >= w(k1_8) && e3 > 1) || (L(3) - L(4) >= w(k1_8) && L(3) - L(4) > 1) ||
                              (d2 <= -w(k1_8) && d2 < -1))) {
                if ((e4 >= w(k1_8) && e4 > 1) || (R(4) - R(3) >= w(k1_8) && R(4) - R(3) > 1) ||
                    (d4 >= w(k1_8) && d4 > 1))
                    return Serif::Sure;
            }
            // A slanted r ends here, with a serif verdict or None; it never reaches the Sans tests
            // below.
            if (li != -1) {
                const int q = RB1().last_row;
                return needs((e1 > 1 || d1 >= 2) && e4 == 0 && nRB() == 1 && RB1().kind == 4 && q < h(k1_4) &&
                                 q - RB1().first_row >= h(k1_12),
                             italicSplit());
            }
            if (!(twoRows && d2 >= 0 && d4 <= 0 && near(SW(Hm2), SW(h(k1_2p1_6)))))
                return Serif::None;
            if (e4 != 0 && !(e4 <= 1 && P(H - 1) <= P(h(kM1_8))))
                return Serif::None;
            return footRule();
        }
        case 's': return testS();
        case 'u': {
            // The upper limit matters here too: a g2 of w(k1_3p1_12) or more is no foot and goes
            // on to the weaker tests.
            if (g2 > 1 && g2 < w(k1_3p1_12))
                return Serif::Sure;
            if (nDT() > 0 && whiteRuns(h(k1_6)) >= 2 && DT1().open_end < Q(h(k1_6)) - 1) {
                if ((e1 >= w(k1_8) && g1 > 1 && g1 < w(k1_2)) || (e4 >= w(k1_8) && d4 > 1))
                    return Serif::Serif;
            }
            // Any nonzero e1 or e4 rules out Sans, even one too small to have passed as a serif
            // above.
            if (!(e1 == 0 && e4 == 0 && nRB() == 0))
                return Serif::None;
            if (li == -1 && g1 > 0 && P(1) - P(h(k1_4)) > 1)
                return Serif::None;
            if (g2 != 0 && Q(1) < Q(h(k1_4)))
                return Serif::None;
            if (!(near(SW(h(k1_12)), SW(h(k1_4))) && nDT() > 0))
                return Serif::None;
            return needs(openW(DT1()) >= midW(DT1()), Serif::Sans);
        }
        case 'v': {
            if ((g1 > 0 && g1 < w(k1_2) && g2 > 0 && g2 < w(k1_2)) || (e1 >= w(k1_8) && g1 > 1 && g1 < w(k1_2)) ||
                (e2 >= w(k1_8) && g2 > 1 && g2 < w(k1_2)))
                return Serif::Sure;
            if (!(g1 == 0 && g2 == 0 && Lb(h(k1_6)) > Lb(1) && nDT() >= 1 && openW(DT1()) > midW(DT1()) &&
                  near(SW(1), SW(h(k1_4)))))
                return Serif::None;
            const int m = DT1().mid_row;
            // The right-hand term comes out negative, so the sum is the difference between the two
            // arms. With mid_left 8, Lb 5, mid_right 14 and Rb 16 it is 3 + (-3) = 0 and the v is
            // Sans; an Rb of 19 makes it -3, too far off when w(k1_12) is 2. Capital V writes the
            // same value as a subtraction.
            return needs(std::abs((DT1().mid_left - Lb(m)) + (DT1().mid_right - Rb(m) - 1)) <= w(k1_12), Serif::Sans);
        }
        case 'w':
            if (nDT() > 0 && nDB() > 0) {
                if (g1 > 1 && g2 > 1 && lshape == 3 && rshape == -2)
                    return Serif::Sure;
                // One side is enough for plain Serif, provided its g value stays below w(k1_3); a
                // larger one goes on and fails the Sans test, which wants g1 and g2 at 0.
                if ((g1 > 0 && g1 < w(k1_3)) || (g2 > 0 && g2 < w(k1_3)))
                    return Serif::Serif;
            }
            if (!(g1 == 0 && g2 == 0 && nDT() > 0 && openW(DT1()) > midW(DT1()) && near(SW(1), SW(h(k1_4)))))
                return Serif::None;
            return needs(near(SW(h(k1_3)), Rb(h(k1_3)) - Q(h(k1_3))), Serif::Sans);
        case 'x': return testX();
        case 'y': {
            if (g1 > 0 && g2 > 0)
                return Serif::Sure;
            // A sign at the lower left closes the matter: with one at the lower right it is Sure,
            // otherwise None. Sans is tried only when the lower left shows nothing.
            if (e3 >= w(k1_8) || d2 <= -w(k1_8))
                return needs(e4 >= w(k1_8) || d4 >= w(k1_8), Serif::Sure);
            const int m = DT1().mid_row;
            // m must be at least 1 before G(m - 1) is asked, so the order of these conditions has
            // to stay.
            if (!(g1 == 0 && g2 == 0 && e4 == 0 && d1 >= 0 && nDT() >= 1 && m >= 1 && Lb(h(k1_8)) > Lb(1) &&
                  openW(DT1()) > midW(DT1()) && openW(DT1()) > G(m - 1)))
                return Serif::None;
            return needs(within1(SW(1) - SW(h(k5_24))), Serif::Sans);
        }
        // By here a, g and z have had their chance in smallSteps. No test names e, o or t, so for
        // those the detection returns 0 and leaves the bits alone.
        default: return Serif::None; // a e g o t z
        }
    }

    Serif upperGeneral() const
    {
        const FRE_REGION& rb = RB1();
        // The signs a capital shows through its bays, tried before the tests by letter. The
        // minimum span of h(k1_12) rows keeps a shallow nick in the edge from counting as the
        // space behind a serif.
        if (in("EFT", c) && nRB() > 0 && rb.kind == 4 && rb.last_row < h(k1_2) && rb.last_row - rb.first_row >= h(k1_12))
            return Serif::Sure;
        if (in("LQRZ", c) && nRB() == 1 && rb.kind == 2 && rb.first_row > h(k1_2) &&
            rb.last_row - rb.first_row >= h(k1_12))
            return Serif::Sure;
        if (in("EF", c) && nRB() > 1 && rb.last_row - rb.first_row >= h(k1_12))
            return Serif::Sure;
        if (in("TZ", c) && nLB() == 1 && LB1().last_row < h(k1_2))
            return Serif::Sure;
        // These capitals enclose no white of their own, so a loop is read as serifs that have
        // closed a gap. Letters with a bowl, such as B or R, must stay out of this set.
        if (in("EFHKMNUVWXY", c) && nLP() > 0)
            return Serif::Sure;
        return Serif::Open;
    }

    // Runs only after upperGeneral has returned Open. For several letters, among them E, F, H, I,
    // L and T, it can only add Sans or None, so their serif verdicts depend on the earlier tests.
    Serif capital() const
    {
        const int Hm2 = H - 2;
        const bool twoRows = H >= 2;
        switch (c) {
        case 'A': {
            if (e1 > 1 || (g3 > 0 && g4 != 0) || (e3 >= w(k1_8) && g3 > 1) || (e4 >= w(k1_8) && g4 > 1))
                return Serif::Sure;
            if (!(twoRows && g3 == 0 && g4 == 0 && nDB() == 1))
                return Serif::None;
            const int m = DB1().mid_row;
            return needs(within1(SW(Hm2) + Lb(m) - DB1().mid_left), Serif::Sans);
        }
        case 'B':
        case 'D': {
            // goT holds when the upper left shows no foot, and leads to the Sans test. Otherwise a
            // foot at the lower left is required as well: both give Sure, the upper one alone
            // gives None. Plain Serif is never given to B or D here.
            const bool goT = e1 < w(k1_8) && !(L(1) - L(0) > 1 && d1 >= w(k1_8)) && (li == -1 || d1 <= w(k1_12));
            if (!goT) {
                if (e3 > 0 || (L(3) - L(4) > 1 && d2 < 0 && std::abs(d2) >= w(k1_8)) || (li != -1 && d2 < -w(k1_12)))
                    return Serif::Sure;
                return Serif::None;
            }
            const int a = Lb(1) - Lb(h(k5_24)), b = Lb(0) - Lb(h(k5_24));
            // a and b may be 0 up to w(k1_12) but not negative, so the limit is one-sided: with
            // w(k1_12) at 2, an a of 2 passes and -1 does not.
            if (!(e1 == 0 && a >= 0 && a <= w(k1_12) && b >= 0 && b <= w(k1_12) && Lb(1) >= Lb(h(k1_2))))
                return Serif::None;
            return slantRule(li);
        }
        case 'C': return testC();
        case 'E': {
            const int a = Lb(1) - Lb(h(k1_4));
            return needs(e1 == 0 && nRB() == 0 && a >= 0 && a <= w(k1_12), slantRule(li));
        }
        case 'F':
            return needs(twoRows && e1 == 0 && e4 == 0 && nRB() == 0 && near(SW(Hm2), SW(h(k1_2p1_4))), slantRule(li));
        case 'G': {
            const FRE_REGION& r1 = RB1();
            const FRE_REGION& r2 = RB2();
            const int q = r1.last_row;
            // Exactly two right bays are wanted, the opening above and a kind 2 bay below it. The
            // tip is then sought as in testC, but without a limit on the row where the top bay
            // starts. The outcome is Sure or None.
            if (!(lshape == 4 && nRB() == 2 && r1.kind == 4 && q < h(k1_2) && r2.kind == 2 && r2.last_row > h(k1_2) &&
                  r2.mid_right > r2.first_end && r1.last_end > r2.first_end))
                return Serif::None;
            if (count(s->shallow_top_bays) == 1 && ST1().gravity_col > r1.gravity_col && ST1().last_row < q)
                return Serif::Sure;
            if (nDT() == 1 && DT1().gravity_col > r1.gravity_col && DT1().last_row < q)
                return Serif::Sure;
            return Serif::None;
        }
        case 'H':
        case 'I': return needs(e1 == 0 && e4 == 0 && near(SW(1), SW(h(k1_4))), Serif::Sans);
        case 'J':
            // Signs at the upper right make the J a serif letter, and signs at the upper left
            // raise it to Sure. If this block does not apply, the letter can still prove Sans.
            if (lshape == 1 && rshape == -1 &&
                !(e2 < w(k1_8) && R(0) - R(1) < w(k1_8) && (d3 >= 0 || std::abs(d3) < w(k1_8))))
                return (e1 >= w(k1_8) || L(1) - L(0) >= w(k1_8) || d1 >= w(k1_8)) ? Serif::Sure : Serif::Serif;
            return needs(e1 == 0 && near(SW(1), SW(h(k1_4))) && TL >= Lb(h(k1_4)), Serif::Sans);
        case 'K': {
            if ((g3 > 0 && g4 > 0) || (g3 > 1 && (e3 > 1 || d2 < 0)))
                return Serif::Sure;
            if (!(twoRows && e1 == 0 && g3 == 0 && g4 == 0 && nDB() >= 1))
                return Serif::None;
            if (nRB() > 0 && RBz().first_row > h(k1_2p1_6))
                return Serif::None;
            const int m = DB1().mid_row;
            return needs(std::abs(SW(Hm2) - (DB1().mid_left - Lb(m))) <= w(k1_12), slantRule(li));
        }
        case 'L': return needs(e1 == 0 && near(SW(1), SW(h(k1_4))), Serif::Sans);
        case 'M':
            if (nDB() > 0 && (e3 > 0 || d2 <= -w(k1_8)) && (e4 > 0 || d4 >= w(k1_8))) {
                if ((g3 > 0 && g4 > 0) || g3 > 1 || g4 > 1)
                    return Serif::Sure;
                // Reached with feet on both outer sides but g3 and g4 too small to prove them. A
                // left or right side that spreads by at most 2 still gives plain Serif; a wider
                // spread on both sides leaves the bits alone.
                if (TL - BL <= 2 || BR - TR <= 2)
                    return Serif::Serif;
                return Serif::Keep;
            }
            if (!(twoRows && g3 == 0 && g4 == 0 && near(SW(Hm2), SW(h(k1_2p1_6)))))
                return Serif::None;
            // A slanted M is Sans at this point whatever e3 and e4 are. Without slant only e3 and
            // e4 both above 0 hold Sans back: e3 2 with e4 0 is still Sans.
            if (li != -1 || e3 <= 0)
                return Serif::Sans;
            return needs(e4 <= 0, Serif::Sans);
        case 'N':
            // Only g2 and g3 are asked, one at the top and one at the bottom. A value of exactly 1
            // is too small for Sure and too large for Sans, so it ends in None.
            if (nDB() > 0 && nDT() > 0 && (g3 > 1 || g2 > 1))
                return Serif::Sure;
            return needs(twoRows && g3 == 0 && g2 == 0 && near(SW(Hm2), SW(h(k1_2p1_6))), Serif::Sans);
        case 'P': return testP(true);
        case 'Q': {
            if (nLP() != 2)
                return Serif::None;
            // The second loop must be more than a speck: hh 2 and ww 2 are the smallest that pass.
            // A Q without exactly two loops gets no verdict here.
            const FRE_REGION& lp = at(s->loops, 1);
            const int hh = lp.last_row - lp.first_row, ww = midW(lp);
            return needs(hh * ww > 3 && hh >= 2 && ww > 1, Serif::Sure);
        }
        case 'R': {
            // One sign on the left stem or a g3 above 1 is enough for Sure. A g3 of exactly 1
            // fails the next test and leaves the R undecided.
            if (e1 >= w(k1_8) || L(1) - L(0) > 1 || d1 >= w(k1_8) || g3 > 1)
                return Serif::Sure;
            if (!(twoRows && e1 == 0 && g3 == 0 && g4 == 0 && nDB() > 0 && openW(DB1()) > midW(DB1())))
                return Serif::None;
            const int m = DB1().mid_row;
            return needs(std::abs(SW(Hm2) - (DB1().mid_left - Lb(m))) <= w(k1_12), slantRule(li));
        }
        case 'S': return testS();
        case 'T':
            return needs(twoRows && nLB() == 0 && nRB() == 0 && e4 == 0 && near(SW(Hm2), SW(h(k1_2p1_6))), Serif::Sans);
        case 'U':
            if (Serif f = cupFeet(); f != Serif::Open)
                return f;
            if (!(e1 == 0 && e4 == 0 && g1 == 0 && g2 == 0 && nDT() >= 1 && openW(DT1()) >= midW(DT1()) &&
                  near(SW(1), SW(h(k1_4)))))
                return Serif::None;
            // The slant decides before e2 is asked, so an e2 above 0 keeps only an upright U from
            // being Sans.
            if (li != -1)
                return Serif::Sans;
            return needs(e2 <= 0, Serif::Sans);
        case 'V': {
            if (Serif f = cupFeet(); f != Serif::Open)
                return f;
            if (!(g1 == 0 && g2 == 0 && Lb(h(k1_6)) > Lb(1) && nDT() >= 1 && openW(DT1()) > midW(DT1()) &&
                  near(SW(1), SW(h(k1_4)))))
                return Serif::None;
            const int m = DT1().mid_row;
            return needs(std::abs((DT1().mid_left - Lb(m)) - (Rb(m) + 1 - DT1().mid_right)) <= w(k1_12), Serif::Sans);
        }
        case 'W':
            if (nDT() > 0 && nDB() > 0) {
                // A plain W opens upwards twice, so a third deep top bay is taken as a sure sign
                // by itself.
                if (nDT() == 3)
                    return Serif::Sure;
                if (g1 > 1 && g2 > 1 && lshape == 3 && rshape == -2)
                    return Serif::Sure;
                if (g1 >= 1 || g2 >= 1)
                    return Serif::Serif;
            }
            return needs(g1 == 0 && g2 == 0 && nDT() > 0 && openW(DT1()) > midW(DT1()) && near(SW(1), SW(h(k1_4))) &&
                             near(SW(h(k1_3)), Rb(h(k1_3)) - Q(h(k1_3))),
                         Serif::Sans);
        case 'X': return testX();
        case 'Y':
            if (g1 > 0 && g2 > 0)
                return Serif::Sure;
            if (e3 >= w(k1_8) || d2 <= -w(k1_8))
                return needs(e4 >= w(k1_8) || d4 >= w(k1_8), Serif::Sure);
            if (!(g1 == 0 && g2 == 0 && e4 == 0 && Lb(1) < Lb(h(k1_6)) && nDT() >= 1 && openW(DT1()) > midW(DT1())))
                return Serif::None;
            // Two proofs of Sans. When R(2) is no larger than R(3), e3, d2 and d4 must all be
            // exactly 0; otherwise only the two SW values have to agree.
            if (R(2) <= R(3))
                return needs(e3 == 0 && d2 == 0 && d4 == 0, Serif::Sans);
            return needs(within1(SW(H - 1) - SW(h(k1_2p1_4))), Serif::Sans);
        // Z has had its chance in upperGeneral; no test names O, so it never gets a verdict.
        default: return Serif::None; // O Z
        }
    }

    Serif digit() const
    {
        // 1 and 4 may already be Sure from general(). 2 and 7 can only gain a serif verdict, never
        // Sans, and the digits not listed return None.
        switch (c) {
        case '1':
            if (e2 == 0 && (e3 > 0 || d2 < -1) && (e4 > 0 || d4 > 1))
                return Serif::Sure;
            if (e4 != 0)
                return Serif::None;
            if (ri != -1)
                return needs(within1(SW(H - 1) - SW(h(k1_2p1_6))), Serif::Sans);
            return needs(e3 == 0 && d2 == 0 && d4 == 0, Serif::Sans);
        case '2':
            return needs(nRB() == 1 && RB1().kind == 2 && RB1().first_row > h(k1_2) &&
                             RB1().last_row - RB1().first_row >= h(k1_12),
                         Serif::Sure);
        case '4':
            // A sign at the lower left commits the 4 to Sure or None, depending on the right side.
            // Sans is tried only when all three left signs are absent.
            if (!(e3 < w(k1_8) && d2 > -w(k1_8) && Lb(h(k1_2p1_3)) - L(4) < w(k1_8)))
                return needs(e4 >= w(k1_8) || d4 >= w(k1_8) || R(4) - R(1) >= w(k1_8), Serif::Sure);
            return needs(H >= 3 && e4 == 0 && within1(SW(H - 2) - SW(h(k1_2p1_3))) && P(H - 1) <= P(h(k1_2p1_3)),
                         Serif::Sans);
        case '7': return needs(nLB() == 1 && LB1().kind == 6 && LB1().last_row < h(k1_2), Serif::Serif);
        default: return Serif::None;
        }
    }

    // The order is part of the result: general() goes first, then the tests for the kind of
    // character. Codes outside 33 to 126 get None before any test runs.
    Serif decide() const
    {
        if (c < 33 || c > 126)
            return Serif::None;
        if (Serif g = general(); g != Serif::Open)
            return g;
        if (c >= 'a' && c <= 'z') {
            if (Serif t = smallSteps(); t != Serif::Open)
                return t;
            return small();
        }
        // FRE_upper_serif builds its own Serifs and writes the bits itself, so its success comes
        // back as Keep, which stops the outer write from touching them again. The const_cast is
        // what lets this const method reach that call.
        if (c >= 'A' && c <= 'Z')
            return FRE_upper_serif(const_cast<FRE_CHAR_STATE*>(s)) ? Serif::Keep : Serif::None;
        if (c >= '0' && c <= '9')
            return digit();
        return Serif::None;
    }
};

// Each verdict sets its own bits and clears the opposing ones, so serif and sans serif are not
// left set together by a new verdict. On 0 the bits are untouched and may still hold an earlier
// answer, so callers have to look at the return value.
int write(FRE_CHAR_STATE* s, Serif outcome)
{
    uint16_t& bits = s->attribute_bits;
    switch (outcome) {
    case Serif::Sure:
        bits = static_cast<uint16_t>((bits | attr_serif | attr_serif_sure) & ~attr_sans_serif);
        return 1;
    case Serif::Serif:
        bits = static_cast<uint16_t>((bits | attr_serif) & ~(attr_serif_sure | attr_sans_serif));
        return 1;
    case Serif::Sans:
        bits = static_cast<uint16_t>((bits | attr_sans_serif) & ~(attr_serif | attr_serif_sure));
        return 1;
    case Serif::Keep: return 1;
    case Serif::Open:
    case Serif::None: return 0;
    }
    return 0;
}

// Both entry points ask this before they build a Serifs, whose tests then use these tables without
// looking for null.
bool usable(const FRE_CHAR_STATE* s)
{
    return s && s->left_profile && s->right_profile && s->left_jumps && s->right_jumps && s->gap_table &&
           s->blank_bands && s->black_parts && s->height > 0 && s->width > 0;
}

} // namespace

extern "C" {

// A null state gives -1, the same answer as an edge without slant.
int isLeftItalic(const FRE_CHAR_STATE* s) { return s ? slantOf(s->left_profile) : -1; }
int isRightItalic(const FRE_CHAR_STATE* s) { return s ? slantOf(s->right_profile) : -1; }

int isLeftStraight(uint16_t code)
{
    // Must come before islower and isupper, which are defined only for values an unsigned char can
    // hold (and EOF), while code can be larger.
    if (code >= 128)
        return 0;
    if (std::islower(code))
        return in("bhklmnpu", code) ? 1 : 0;
    if (std::isupper(code))
        return in("BDEFHIKLMNPRU", code) ? 1 : 0;
    return 0;
}

// Returns 1 when the character got a verdict or its bits were deliberately kept, and 0 when the
// state is incomplete or the tests could not decide.
int FRE_char_serif_detect(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Serifs t(s, s->result_code);
    return write(s, t.decide());
}

int FRE_upper_serif(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    const Serifs t(s, s->result_code);
    // Anything but a capital is turned away with its bits unchanged.
    if (t.c < 'A' || t.c > 'Z')
        return 0;
    Serif outcome = t.upperGeneral();
    if (outcome == Serif::Open)
        outcome = t.capital();
    return write(s, outcome);
}

} // extern "C"
