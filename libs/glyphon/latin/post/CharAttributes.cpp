// Italic and fixed-pitch marks of one recognised character, and the serif
// marks through the serif detector. The recogniser calls the detection right
// after it accepted a result; the bits travel back into the character record
// with a single-code result.
#include "libs/glyphon/latin/post/CharAttributes.h"
#include "libs/glyphon/latin/post/PostKit.h"

#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/post/AttributeFeatures.h"

#include <cstdlib>
#include <string_view>

using namespace glyphon::latin::post;

namespace {

// Verdict that the slant tests hand up to decide() and on to FRE_char_attribute_detect. Pass comes
// just from the general tests L1 to L5, U1 and U2 and means no opinion, so the next test is asked;
// the other three values end the search. Those general tests never return Upright: they can find a
// slant but not rule one out. Sure ends as both italic bits, Italic as attr_italic alone, Upright
// as neither.
enum class Slant { Pass, Sure, Italic, Upright };


// Read-only tests over one character state. The methods follow the state's buffers without null
// checks, so an object may be built only after hasFeatures() has accepted the state.
struct Italic : AttrView {
    int c;
    // Taken once at construction. The tests read 1 as strong support for a slant, 0 as weak
    // support and -1 as a veto or no help.
    int li, ri;
    Italic(const FRE_CHAR_STATE* st, int code) : AttrView(st), c(code), li(isLeftItalic(st)), ri(isRightItalic(st)) {}

    // For use where the slant is already established: a false condition lowers the strength to
    // Italic, never to Upright.
    static Slant sureOr(bool sure) { return sure ? Slant::Sure : Slant::Italic; }
    // Here, as in sureIf, a false condition means Upright, which is final. Neither helper can pass
    // the question on to another test.
    static Slant italicIf(bool cond) { return cond ? Slant::Italic : Slant::Upright; }
    static Slant sureIf(bool cond) { return cond ? Slant::Sure : Slant::Upright; }
    const FRE_REGION& RB1() const { return at(s->right_bays, 0); }
    const FRE_REGION& LB1() const { return at(s->left_bays, 0); }
    const FRE_REGION& LP1() const { return at(s->loops, 0); }
    const FRE_REGION& LP2() const { return at(s->loops, 1); }
    const FRE_REGION& DT1() const { return at(s->deep_top_bays, 0); }
    const FRE_REGION& DB1() const { return at(s->deep_bottom_bays, 0); }
    int nRB() const { return count(s->right_bays); }
    int nLB() const { return count(s->left_bays); }
    int nLP() const { return count(s->loops); }
    int nDT() const { return count(s->deep_top_bays); }
    int nDB() const { return count(s->deep_bottom_bays); }

    // ---- general tests of small letters ----
    Slant L1() const
    {
        // The common gate looks at the bay from last(), while the letter tests below measure from
        // RB1(). With two bays these need not be the same one.
        const FRE_REGION& z = last(s->right_bays);
        if (!((nRB() == 1 || nRB() == 2) && z.kind == 2 && z.first_row >= h(k1_2) && z.wide_len < h(k1_3p1_12)))
            return Slant::Pass;
        if (c == 'x')
            return Slant::Sure;
        // Differences of this kind must exceed 1 throughout the tests, so a single step of jitter
        // in the outline does not count as a slant.
        if (c == 'i' && R(2) - RB1().first_start > 1)
            return Slant::Sure;
        if (in("dlmnu", c) && R(1) - RB1().first_start > 1)
            return Slant::Sure;
        return Slant::Pass;
    }
    Slant L2() const
    {
        if (!(nLB() >= 1 && nLB() <= 3 && LB1().kind == 6 && LB1().last_row <= h(k1_2)))
            return Slant::Pass;
        if (in("ijmnpru", c) && LB1().last_end > Lb(h(k1_2p1_6)))
            return Slant::Sure;
        if (in("vwxy", c))
            return Slant::Sure;
        return Slant::Pass;
    }
    Slant L3() const
    {
        // An lshape of 2 without L(1) > L(3) does not end the test; li is asked next, and an li of
        // -1 leaves the letter to the later tests.
        if (!(in("bhklmnpu", c) && TL - BL >= w(k1_6)))
            return Slant::Pass;
        if (lshape == 2 && L(1) > L(3))
            return Slant::Sure;
        if (li == 1)
            return Slant::Sure;
        if (li == 0)
            return Slant::Italic;
        return Slant::Pass;
    }
    // Both sides have to agree. The letter z is shut out here and in L5 and is named in none of L1
    // to L3, so it always reaches the default of small() and comes out Upright.
    Slant L4() const { return (li == 1 && ri == 1 && c != 'z') ? Slant::Sure : Slant::Pass; }
    Slant L5() const
    {
        if (!(lshape == 2 && rshape == -2 && !in("zgstcfdxoe", c)))
            return Slant::Pass;
        if (in("bhklmnpu", c))
            return (L(1) - L(3)) * 5 <= L(8) - L(6) ? Slant::Italic : Slant::Pass;
        if (c == 'i' || c == 'j')
            return (bands() == 1 && Rb(bandLast() + 1) - R(2) <= 1) ? Slant::Italic : Slant::Pass;
        if (c == 'r') {
            if (nLB() != 0)
                return Slant::Sure;
            // Multiplying instead of dividing keeps the ratio exact and needs no zero check. With
            // L(8) - L(6) = 14, a difference of 3 gives 15 > 14 and Sure, while 2 gives 10 and
            // Italic.
            return sureOr((L(1) - L(3)) * 5 > L(8) - L(6));
        }
        if (c == 'a')
            return sureOr((R(1) - R(3)) * 10 > R(8) - R(6));
        // What is left at this point is q, v, w and y; for them the two opposite outline codes are
        // enough on their own.
        return Slant::Sure;
    }

    // ---- small letters' own tests ----
    Slant small() const
    {
        // Reached only when L1 to L5 all returned Pass. Each case gives a final verdict, so a new
        // case must not return Pass: the caller would take it for no slant.
        switch (c) {
        case 'a':
            if (nLP() < 2 && nLB() == 0 && nRB() == 1 && RB1().first_row >= h(k1_2))
                return Slant::Sure;
            return italicIf(rshape == -2 && TL > w(k1_4) && TL - BL >= w(k1_8));
        case 'b':
            if (lshape == 2)
                return sureOr(TL >= w(k5_24));
            if (li == 1 && nLP() == 1 && LP1().mid_left < TR)
                return Slant::Sure;
            return italicIf(TL >= w(k1_6) && li != -1);
        case 'c': {
            if (!(TL > w(k1_3p1_12) && L(1) >= BL))
                return Slant::Upright;
            const int x = H - L(8) - L(6);
            // On the bound itself Sure is kept for very small values. If h(k1_6) is 2, x = 2 is
            // Sure; if it is 4, x = 3 is Sure but x = 4 only Italic.
            return sureOr(x < h(k1_6) || (x == h(k1_6) && x <= 2));
        }
        case 'd':
            if (rshape == -2 && R(1) - R(3) > 1)
                return Slant::Italic;
            return italicIf(TR - R(1) >= w(k1_12) && ri != -1);
        case 'e': return smallE();
        case 'f': return smallF();
        case 'g':
            // The bounds are inclusive for a slant but not for Sure: a TL or BR lying exactly on
            // its bound yields Italic, however steep the right side is.
            if (rshape == -2 && rsteps() == 0 && TL >= w(k1_3) && BR <= w(k1_2p1_6))
                return sureOr(TL != w(k1_3) && BR != w(k1_2p1_6) && (R(1) - R(3)) * 10 >= R(8) - R(6));
            // stepRow() gives a signed row. The sign is tested first and the row is then compared
            // by magnitude, hence the negation.
            if (!(rsteps() == 0 ||
                  (rsteps() == 1 && stepRow(s->right_jumps, false) < 0 &&
                   -stepRow(s->right_jumps, false) <= h(k5_24))))
                return Slant::Upright;
            return italicIf(BR <= w(k1_2) + 1 && ri != -1);
        case 'h': return italicIf(lshape == 2);
        case 'i': return smallI();
        // No test of its own, so j can become italic only through L2, L4 or L5.
        case 'j': return Slant::Upright;
        case 'k':
            return sureIf(lshape == 2 && nRB() > 0 && RB1().kind == 2 && nDB() == 1 &&
                          RB1().gravity_col - DB1().gravity_col > 1);
        case 'l': return italicIf(lshape == 2 || rshape == -2);
        case 'm':
            if (lshape != 2)
                return Slant::Upright;
            return italicIf(R(3) - R(2) > 1 || R(2) - BR > 1 || R(1) - R(3) > 1);
        case 'n': return smallN();
        case 'o': return smallO();
        case 'p':
            if (lshape == 2 && L(1) - L(3) > 1)
                return Slant::Italic;
            if (!(TL - L(2) > 1 && L(2) - BL > 1))
                return Slant::Upright;
            return italicIf(L(1) - L(3) > 1);
        case 'q': return italicIf(rshape == -2 && R(1) - R(3) > 2);
        case 'r':
            if (!((lshape == 2 || rshape == -2) && TL - BL >= w(k1_6)))
                return Slant::Upright;
            return italicIf(L(1) - L(3) > 1);
        case 's': return smallS();
        case 't': return smallT();
        case 'u':
            if (lshape == 2 && R(1) > R(2) && (R(1) - R(2)) * 5 > R(7) - R(6) && s->prone_8 != 0 && s->prone_4 != 0 &&
                s->prone_6 == 0 && s->prone_2 == 0 && nDB() == 1 && DB1().last_start < w(k1_3p1_12))
                return Slant::Sure;
            if (rshape != -2)
                return Slant::Upright;
            return italicIf(L(1) - L(3) > 1);
        case 'v': return smallV();
        case 'w':
            // Two nested sets of bounds: the tight one gives Sure, and the looser one, which
            // contains it, gives Italic. The tight set must therefore be tried first.
            if (rshape == -2) {
                if (BL - TL <= w(k1_8) && TR - BR >= w(k1_3) + 1)
                    return Slant::Sure;
                return italicIf(BL - TL <= w(k1_6) && TR - BR >= w(k1_3));
            }
            if (rshape == -5)
                return sureIf(nLB() == 1 && LB1().kind == 6 && LB1().last_row < h(k1_2) && nDT() == 2 &&
                              nLP() == 0 && count(s->shallow_bottom_bays) == 1 && nDB() == 0);
            return Slant::Upright;
        case 'x': {
            if (!(nDT() == 1 && nDB() == 1))
                return Slant::Upright;
            const int a = DT1().gravity_col - DB1().gravity_col;
            // Both sides must lean, but not equally: a lean of at least w(k1_6) on the left makes
            // up for one of just 2 on the right.
            if (a > 1 && ((TL - BL > w(k1_8) && TR - BR > w(k1_8)) || (TL - BL >= w(k1_6) && TR - BR > 1)))
                return Slant::Sure;
            return italicIf(a >= w(k1_8) && TL - BL >= w(k1_8) && TR - BR >= w(k1_8));
        }
        case 'y':
            if (!(nDT() == 1 && rshape == -2))
                return Slant::Upright;
            if (BR < w(k1_2) && BR < DT1().gravity_col + 2 && TL - BL >= w(k1_6))
                return Slant::Sure;
            // L2 has already taken the y whose first left bay is of kind 6 and ends by h(k1_2), if
            // it has one to three left bays. This catches a bay that reaches lower, or a larger
            // number of bays.
            if (nLB() > 0 && LB1().kind == 6)
                return Slant::Sure;
            return italicIf(BR <= w(k1_4) && DT1().mid_left > BR && TL >= BL);
        default: return Slant::Upright; // 'z'
        }
    }

    Slant smallE() const
    {
        const FRE_REGION& lp = LP1();
        // Loop evidence: the loop must be taller than its width at mid height, start its last row
        // no further right than its middle, and the right edge must fall back by more than a fifth
        // of R(7) - R(6).
        if (nLP() == 1 && TL > w(k1_3p1_12) && BL <= w(k5_24) && TL >= lp.last_start && lp.last_start <= lp.mid_left &&
            lp.last_row - lp.first_row > lp.mid_right - lp.mid_left && R(1) > R(2) && (R(1) - R(2)) * 5 > R(7) - R(6))
            return Slant::Sure;
        const FRE_REGION& rb = RB1();
        // Bay evidence, tried when the loop shape did not settle it. The references are bound
        // earlier, but their fields are read only after the counts have been checked.
        if (nLP() == 1 && nRB() == 1 && rb.kind == 2 && rb.first_row > h(k1_2) && rb.open_end <= lp.mid_right &&
            rb.open_start < lp.mid_left && TL - BL > w(k1_3) && TR < R(1) && R(2) > w(k1_2) && R(1) - R(2) > w(k1_8))
            return Slant::Sure;
        if (!(TL > BL && TR > BR && TL >= w(k1_3) && BR < w(k1_2p1_4)))
            return Slant::Upright;
        const int l = TL - BL, r = TR - BR;
        // One side may be weaker if the other is stronger. Say w(k1_8) is 3 and w(k1_6) is 4: l =
        // 3 with r = 3 fails all four pairs, while l = 3 with r = 4 passes.
        return italicIf((l >= w(k1_8) && r > w(k1_8)) || (l > w(k1_8) && r >= w(k1_8)) || (l > 1 && r >= w(k1_6)) ||
                        (l >= w(k1_6) && r > 1));
    }

    Slant smallF() const
    {
        if (nLB() == 1 && LB1().kind == 8 && LB1().first_row > h(k1_2) && R(3) - BR > 1)
            return Slant::Sure;
        // Shared last step of both TL ranges. The factor 6 sets the least slope: over 12 rows a
        // shift of 2 gives 12 > 12, which fails, and a shift of 3 gives 18 and Italic.
        auto slope = [&] {
            if (!(lshape == 2 || rshape == -2))
                return Slant::Upright;
            return italicIf((Lb(h(k1_2p1)) - Lb(h(k1_2p1_3))) * 6 > h(k1_2p1_3) - h(k1_2p1));
        };
        if (TL >= w(k1_2)) {
            if (!(lshape == 2 || rshape == -2))
                return Slant::Upright;
            // Sure is tried before slope(), which can give no more than Italic.
            if (TL > R(2) && TL > R(3) && R(2) < w(k1_2) && R(3) < w(k1_3p1_12) &&
                Lb(h(k1_2p1_12)) - Lb(h(k1_2p1_3)) > 1)
                return Slant::Sure;
            return slope();
        }
        if (!(TL >= w(k1_3p1_12) && BR < w(k1_3)))
            return Slant::Upright;
        return slope();
    }

    Slant smallI() const
    {
        // The step is read only if there is one. The 0 used otherwise decides nothing, because
        // highStep accepts lsteps() == 0 before looking at it.
        const int lastLeft = lsteps() ? stepRow(s->left_jumps, true) : 0;
        const bool highStep = lsteps() == 0 || std::abs(lastLeft) < h(k1_2p1_12);
        const bool shape = lshape == 2 || rshape == -2;
        if (highStep && shape && s->prone_6 == 0 && s->prone_4 > h(k1_2p1_6) && rsteps() == 1 &&
            stepRow(s->right_jumps, false) > h(k1_2p1_6))
            return Slant::Sure;
        // Both edges must move in the same direction by more than a fifth of their own span, so a
        // stroke that merely tapers on one side is not taken for a slanted one.
        if (shape && L(2) > L(3) && (L(2) - L(3)) * 5 > L(8) - L(7) && R(2) > R(3) && (R(2) - R(3)) * 5 > R(8) - R(7) &&
            e3 <= 1 && s->prone_4 != 0 && e2 > w(k1_4))
            return Slant::Sure;
        return italicIf(L(2) - L(3) > 1 && R(2) - R(3) > 1 && BL <= L(3));
    }

    Slant smallN() const
    {
        if (lshape == 2) {
            // Order matters: if this difference and the next both exceed 1, the letter is held at
            // Italic and the Sure below is not reached.
            if (R(3) - R(2) > 1)
                return Slant::Italic;
            if (R(2) - BR > 1)
                return Slant::Sure;
        }
        if (nDT() == 1) {
            // From here on a verdict other than Upright needs exactly one deep bottom bay; the
            // final test asks for it again for letters whose nDT() is not 1.
            if (nDB() != 1)
                return Slant::Upright;
            if ((lshape == 2 || s->inner_line_code == 2) && rshape == -2 && s->prone_4 > h(k1_2p1_6) && s->prone_6 == 0)
                return Slant::Sure;
        }
        return sureIf(nDB() == 1 && R(1) > R(2) && R(2) > R(3) && TL - BL > w(k1_6));
    }

    Slant smallO() const
    {
        // Fallback on the outer edges alone, used when there is not exactly one loop or when the
        // loop gives no answer.
        auto edge = [&] { return sureIf(TL - BL >= w(k1_6) && TR - BR >= w(k1_6)); };
        if (nLP() != 1) {
            if (TL < w(k1_3))
                return Slant::Upright;
            return edge();
        }
        const FRE_REGION& lp = LP1();
        // Midpoints of the loop's first and last rows. Integer division drops halves, so each may
        // be off by half a column.
        const int c1 = (lp.first_start + lp.first_end) / 2, c2 = (lp.last_start + lp.last_end) / 2;
        // With c1 = 9, c2 = 6 and 15 rows between them, 3 * 5 >= 15 gives Sure; with c2 = 7 the
        // product is 10 and the result Italic.
        auto centres = [&] { return sureOr((c1 - c2) * 5 >= lp.last_row - lp.first_row); };
        if (BL < lp.mid_left && lp.mid_left < TL && BR < lp.mid_right && lp.mid_right < TR &&
            (L(5) == R(5) || L(9) == R(9)))
            return centres();
        if (TL < w(k1_3))
            return Slant::Upright;
        if (BR <= w(k1_2p1_6)) {
            const int g = lp.gravity_col;
            // The shift may be split unevenly around gravity_col, but only one way: 1 at the first
            // row with 3 at the last passes, as does 2 with 2, whereas 3 with 1 fails.
            if (c1 - g >= 1 && (g - c2 >= 3 || (c1 - g >= 2 && g - c2 >= 2)))
                return centres();
        }
        return edge();
    }

    Slant smallS() const
    {
        if (!(nLB() == 1 && LB1().kind == 8))
            return Slant::Upright;
        const int c0 = LB1().open_start;
        if (nRB() == 1 && RB1().kind == 4) {
            const int a = LB1().open_end, b = RB1().open_start;
            // Tried before the Sure test below, so an s that meets both stays at Italic.
            if (a <= w(k1_2p1_6) && b > w(k1_3) && std::abs(a - b) <= w(k1_8) && TL >= w(k1_3) && BR < w(k1_2p1_4))
                return Slant::Italic;
            const int e = RB1().open_end - a;
            // The openings must be shifted at least twice as far at their start as at their end:
            // with e = 2, the right bay has to open at c0 + 4 or beyond.
            if (TL > c0 && L(1) >= c0 && L(2) >= c0 && L(1) >= w(k5_24) && e > 1 && RB1().open_start - c0 >= 2 * e)
                return Slant::Sure;
        }
        // Also the way out for an s without a single right bay of kind 4; it relies on the left
        // bay alone.
        return italicIf(LB1().first_row >= h(k1_2) && L(1) >= c0 && L(2) >= c0 && L(1) > w(k1_8) && L(2) > w(k1_8));
    }

    Slant smallT() const
    {
        if ((lshape == 2 || rshape == -2) && L(2) > L(3) && L(3) > BL && R(2) > R(3) && R(3) > BR)
            return Slant::Sure;
        if (!(TL > L(2) && L(2) > L(3) && TR > R(2) && R(2) > R(3)))
            return Slant::Upright;
        const int x = (L(0) + Rb(L(5))) / 2 - (L(3) + Rb(L(8))) / 2;
        const int y = L(8) - L(5);
        // The slant is settled by now and only its strength is open. For x = 2 the product is 11:
        // y = 12 gives Italic, y = 11 gives Sure. A zero or negative x with a positive y also ends
        // as Italic.
        return 5.5f * static_cast<float>(x) < static_cast<float>(y) ? Slant::Italic : Slant::Sure;
    }

    Slant smallV() const
    {
        if (!(nDT() == 1 && BL < w(k1_3)))
            return Slant::Upright;
        const FRE_REGION& dt = DT1();
        // When the bay lies clear of both feet the letter is slanted in any case, and the ratio
        // only picks the strength.
        if (dt.mid_left > BL && dt.gravity_col > BR)
            return sureOr(TR - BR > 2 * (BL - TL));
        // Weaker evidence, so the ratio becomes a condition. With BL - TL = 3, TR - BR = 5 is
        // Upright, 6 is Italic and 7 is Sure.
        if (!(dt.gravity_col >= BR && BL - TL > w(k1_6) && TR - BR >= 2 * (BL - TL)))
            return Slant::Upright;
        return TR - BR > 2 * (BL - TL) ? Slant::Sure : Slant::Italic;
    }

    // ---- capitals ----
    Slant U1() const
    {
        // Z and X are left out here, missing from the list in U2 and without a case in capital(),
        // so they are always Upright. S still has its own test.
        if (!(lshape == 2 && rshape == -2 && !in("SZX", c)))
            return Slant::Pass;
        if (c == 'G')
            return sureOr(TL - BL > 1);
        return Slant::Sure;
    }
    Slant U2() const
    {
        if (!(in("BDEFHIKLMNPRU", c) && TL - BL >= w(k1_6)))
            return Slant::Pass;
        // An lshape of 2 outweighs an li of -1. Past this line the letter is at least Italic, and
        // only the strength is still to be chosen.
        if (lshape != 2 && li == -1)
            return Slant::Pass;
        if (c == 'M') {
            if (rshape == -2)
                return Slant::Sure;
            return sureOr(R(1) - R(3) > 1);
        }
        if (lshape == 2)
            return Slant::Sure;
        return sureOr(li == 1);
    }
    Slant capital() const
    {
        // Apart from S, Z and X, no letter arrives here with lshape 2 and rshape -2 together,
        // since U1 has answered for those. Letters without a case, such as H or V, can be italic
        // only through U1 or U2.
        switch (c) {
        case 'A': {
            const FRE_REGION& lp = LP1();
            const FRE_REGION& db = DB1();
            if (!(nLP() == 1 && nDB() == 1 && lp.gravity_col - db.gravity_col > 1))
                return Slant::Upright;
            // If the top does not reach past the middle of the loop's left side, a left step above
            // the loop's mid row and a wide lean must make up for it.
            if (TL <= lp.mid_left) {
                const int sr = stepRow(s->left_jumps, false);
                if (!(lsteps() >= 1 && sr < 0 && -sr < lp.mid_row && TL - BL > w(k1_4)))
                    return Slant::Upright;
            }
            if (lshape != 2)
                return Slant::Upright;
            const int a = lp.mid_left - db.mid_left, b = db.mid_right - lp.mid_right;
            // For b = 2 the limit is 5: a = 6 is Sure, a = 5 only Italic.
            return sureOr(static_cast<float>(a) > 2.5f * static_cast<float>(b));
        }
        case 'B': return sureIf(lshape == 2 && nLP() == 2 && LP1().gravity_col - LP2().gravity_col > 1);
        case 'C': return sureIf(TL > w(k1_3p1_12) && BL <= w(k1_4));
        case 'D':
        case 'F':
        case 'P':
        case 'R': return italicIf(lshape == 2);
        case 'E': return italicIf(lshape == 2 && L(1) - L(3) > w(k1_12));
        case 'J': {
            const int d = R(1) - R(3);
            if (!(rshape == -2 && BR < w(k1_2) && d > 1))
                return Slant::Upright;
            return sureOr(6 * d >= R(8) - R(6));
        }
        case 'L': return italicIf(lshape == 2 || (TL > BL && li != -1 && R(1) > R(2)));
        case 'O': {
            const FRE_REGION& lp = LP1();
            return sureIf(nLP() == 1 && BL < lp.mid_left && lp.mid_left < TL && BR < lp.mid_right && lp.mid_right < TR);
        }
        case 'Q':
            return sureIf(nLP() == 2 && nLB() == 1 && LB1().kind == 8 && LB1().first_row > LP2().last_row);
        case 'S': {
            const int c0 = LB1().open_start;
            return italicIf(nLB() == 1 && LB1().kind == 8 && LB1().first_row >= h(k1_2) && L(1) > c0 && L(2) > c0 &&
                            L(1) > w(k1_8) && L(2) > w(k1_8));
        }
        case 'T':
            // An outline code settles T at Italic before the edges are measured, so Sure is open
            // only to a T with neither code.
            if (lshape == 2 || rshape == -2)
                return Slant::Italic;
            return sureIf(TL >= BL && L(2) > L(3) && (L(2) - L(3)) * 5 > L(8) - L(7) && R(2) > R(3) &&
                          (R(2) - R(3)) * 5 > R(8) - R(7) && TR - BR > w(k1_4));
        case 'W': {
            if (rshape != -2)
                return Slant::Upright;
            const int e = BL - TL, r = TR - BR;
            // The larger e is, the more r must show: fixed minimums serve for small e, and beyond
            // w(k1_8) r must be at least twice e, for example 8 for an e of 4.
            return sureIf((e <= w(k1_6) && r >= w(k1_3)) || (e <= w(k1_8) && r >= w(k7_24)) ||
                          (e > w(k1_8) && e < w(k5_24) && r >= 2 * e));
        }
        case 'Y':
            return sureIf(nDT() == 1 && rshape == -2 && TL >= BL &&
                          ((DT1().gravity_col >= BR && BL < w(k1_8)) || TR - BR >= w(k1_3)));
        default: return Slant::Upright;
        }
    }

    // ---- digits ----
    Slant digit() const
    {
        // The digit 3 has no case and is therefore always Upright.
        switch (c) {
        case '0':
            if (TL > w(k1_3) && TL - BL > w(k5_24))
                return sureOr(TR - BR > w(k1_8));
            return Slant::Upright;
        case '1': return sureIf(lshape == 2 && rshape == -2);
        case '2':
            return sureIf(TL >= w(k1_3) && L(2) > L(1) && L(1) - BL >= w(k1_6) &&
                          (R(1) - BR >= w(k1_6) || R(2) - BR >= w(k1_6)));
        case '4': {
            if (lshape != 2)
                return Slant::Upright;
            if (rshape == -2) {
                const bool closed = (nLP() == 1 && e4 == 0) || (nRB() == 1 && RB1().kind == 2);
                if (!closed)
                    return Slant::Sure;
                // Only a four that counts as closed has to prove its slope for Sure: with R(1) -
                // R(4) = 2, a span of 11 passes and a span of 12 leaves it at Italic.
                return sureOr(5.5f * static_cast<float>(R(1) - R(4)) >= static_cast<float>(R(9) - R(6)));
            }
            if (!(R(1) < TR && R(2) < R(1)) && !(TR - R(2) > 1 && R(2) - BR > 1))
                return Slant::Upright;
            // With L(0) - L(2) = 4 the product is 6, so L(7) - L(5) must be at least 7 for Sure.
            return 1.5f * static_cast<float>(L(0) - L(2)) < static_cast<float>(L(7) - L(5)) ? Slant::Sure
                                                                                             : Slant::Italic;
        }
        case '5': {
            if (nLB() <= 0)
                return Slant::Upright;
            const FRE_REGION& z = last(s->left_bays);
            const int c0 = z.open_start;
            return sureIf(z.kind == 8 && L(1) < TL && BR < w(k1_2p1_6) && c0 < TL && c0 < L(1) && c0 < L(2) &&
                          (L(0) - Lb(z.first_row)) * 4 > z.first_row - L(5));
        }
        case '6':
            // A single loop with lshape 4 needs TL of at least w(k1_2). At exactly that value only
            // the Sure test can succeed, because the Italic test further down wants more.
            if (nLP() == 1 && lshape == 4) {
                if (TL < w(k1_2))
                    return Slant::Upright;
                if (TL >= BR && TR == W - 1 && R(3) <= R(2) && R(1) <= R(2) && TR - R(2) >= w(k1_8))
                    return Slant::Sure;
            }
            return italicIf(TL > w(k1_2) && TR == W - 1 && R(2) < TR && R(3) < TR && BR < w(k1_2p1_12));
        case '7': return sureIf(lshape == 2 && rshape == -2 && TL - BL > w(k1_8));
        case '8': {
            if (nLP() != 2)
                return Slant::Upright;
            const int d = LP1().gravity_col - LP2().gravity_col;
            // The loop offset is used only above 15 in W; a smaller eight must show its slant in
            // the outline test that follows. With d = 3 the loops' mid rows may be at most 17
            // apart.
            if (d >= w(k1_8) && W > 15 && 6 * d > LP2().mid_row - LP1().mid_row)
                return Slant::Sure;
            return sureIf(TL > w(k1_3) && d > 0 && L(1) < TL && L(1) < L(2) && L(3) < BL && L(2) > L(3) &&
                          L(1) - L(3) > w(k1_8) && R(1) > R(3));
        }
        case '9': {
            if (nLP() == 1 && rshape == -5 && BR <= w(k1_3) && TL >= BR && L(1) >= L(2) && L(3) >= L(2) &&
                L(2) - BL >= w(k1_8))
                return Slant::Sure;
            // Second of three attempts, ordered by the evidence used: outline with loop, loop
            // against the top edge, then the edges alone, which need no loop.
            if (nLP() == 1 && BR <= w(k1_3) && LP1().mid_left < TL && LP1().mid_right <= TR)
                return Slant::Italic;
            return italicIf(TL >= w(k1_3p1_12) && BR <= w(k1_2) && L(1) - BL >= w(k1_6) && L(2) - BL >= w(k1_6));
        }
        default: return Slant::Upright;
        }
    }

    Slant decide() const
    {
        if (c == ':') {
            if (parts() != 2)
                return Slant::Upright;
            const FRE_BLACK_PART& a = s->black_parts->parts[0];
            const FRE_BLACK_PART& b = s->black_parts->parts[1];
            // Both edges of the first part must lie to the right of the second part's by the same
            // minimum; a difference in width alone moves just one edge and does not pass.
            return italicIf(a.left_col - b.left_col >= w(k1_3) && a.right_col - b.right_col >= w(k1_3));
        }
        if (c >= 'a' && c <= 'z') {
            // The list is filled before the loop starts, so all five tests run for every small
            // letter, and each must cope with any letter and any bay count. The order in the list
            // is their priority.
            for (Slant t : {L1(), L2(), L3(), L4(), L5()})
                if (t != Slant::Pass)
                    return t;
            return small();
        }
        if (c >= 'A' && c <= 'Z') {
            for (Slant t : {U1(), U2()})
                if (t != Slant::Pass)
                    return t;
            return capital();
        }
        if (c >= '0' && c <= '9')
            return digit();
        return Slant::Upright;
    }

    // ---- fixed pitch ----
    enum class Pitch { Clear, Likely, Fixed };
    // Independent of the slant verdict. Codes without a case are Clear, so it can be called for
    // any result code.
    Pitch pitch() const
    {
        const int sw = R(2) - L(2);
        const float fh = static_cast<float>(H), fw = static_cast<float>(W);
        // Judges by proportions only and so never claims Fixed. With a ratio of 2.5 and W = 8, H =
        // 19 is Likely and H = 20 is Clear.
        const auto likelyIfShort = [&](float ratio) { return fh < ratio * fw ? Pitch::Likely : Pitch::Clear; };
        // Both are fetched up front, but each use below first checks that lsteps() or rsteps() is
        // not zero; new uses must do the same.
        const int lLast = stepRow(s->left_jumps, true), rLast = stepRow(s->right_jumps, true);
        // Compares the two feet with sw; callers have already checked e3 > 0. For sw = 3, feet of
        // 10 and 10 are Fixed, 9 and 9 are Likely, and 5 and 5 fall back to the proportions.
        const auto footPair = [&]() -> Pitch {
            if (e4 > 0 && lsteps() && rsteps() && lLast > h(k1_2p1_4) && rLast > h(k1_2p1_4) &&
                std::abs(H - lLast - sw) <= h(k1_8) && std::abs(H - rLast - sw) <= h(k1_8)) {
                if (e3 > 3 * sw && e4 > 3 * sw)
                    return Pitch::Fixed;
                if (e3 >= 2 * sw && e4 >= 2 * sw)
                    return Pitch::Likely;
            }
            return likelyIfShort(2.5f);
        };
        switch (c) {
        case '1':
        case 'l':
            if (e3 > 0)
                return footPair();
            if (e3 == 0 && e4 == 0 && BR <= TR && TL < BL && lsteps() && lLast < 0 && -lLast < h(k1_4) &&
                stepSize(s->left_jumps, true) > 2 * sw)
                return Pitch::Fixed;
            return likelyIfShort(2.5f);
        case 'i':
            if (e3 > 0)
                return footPair();
            // Unlike the case for 1 and l, the step must also lie beyond bandLast(), so a step at
            // or before the blank band does not count.
            if (e3 == 0 && e4 == 0 && bands() == 1 && BR <= TR && lsteps() && lLast < 0 && -lLast > bandLast() &&
                -lLast < h(k1_2) && stepSize(s->left_jumps, true) > 2 * sw)
                return Pitch::Fixed;
            return likelyIfShort(2.5f);
        case 'j': {
            if (fh >= 2.8f * fw || bands() != 1)
                return Pitch::Clear;
            const int d = L(2) - Lb(bandLast() + 1);
            if (d < 1)
                return Pitch::Clear;
            // With sw = 3, d = 6 is Likely and d = 7 is Fixed.
            return d <= 2 * sw ? Pitch::Likely : Pitch::Fixed;
        }
        case 'I':
            if (H >= 2 * W)
                return Pitch::Clear;
            // All four values must pass this loop before the next grades them, since one short
            // value clears the letter. For sw = 4, 9 9 9 4 is Clear, 9 9 9 8 is Likely and four
            // times 9 is Fixed.
            for (int e : {e1, e2, e3, e4})
                if (e < 1 || e <= sw)
                    return Pitch::Clear;
            for (int e : {e1, e2, e3, e4})
                if (e <= 2 * sw)
                    return Pitch::Likely;
            return Pitch::Fixed;
        case 'J':
            if (H >= 2 * W)
                return Pitch::Clear;
            return (e1 > 0 && static_cast<float>(e1) >= 2.5f * static_cast<float>(sw)) ? Pitch::Fixed : Pitch::Likely;
        case 'r':
            // A failed check in either branch does not clear the letter; it drops to the
            // proportion test at the end, which can still say Likely.
            if (e3 > 0) {
                if (e4 > 0 && rsteps() && rLast > h(k1_2p1_4) && within1(H - rLast - sw) && e3 > 2 * sw &&
                    e4 > 3 * sw)
                    return Pitch::Fixed;
            } else if (e4 == 0) {
                const int first = stepRow(s->right_jumps, false);
                if (within1(TL - BL) && rsteps() && first < 0 && -first < h(k1_2) &&
                    stepSize(s->right_jumps, false) > 3 * sw)
                    return Pitch::Fixed;
            }
            return H >= 2 * W ? Pitch::Clear : Pitch::Likely;
        case 't': return H >= 2 * W ? Pitch::Clear : Pitch::Likely;
        default: return Pitch::Clear;
        }
    }
};

// Gate for building Italic. A test that starts to read another buffer of the state needs that
// buffer added here. The size check keeps empty characters out of the measurements.
bool hasFeatures(const FRE_CHAR_STATE* s)
{
    return s->left_profile && s->right_profile && s->left_jumps && s->right_jumps && s->gap_table && s->blank_bands &&
           s->black_parts && s->loops && s->left_bays && s->right_bays && s->deep_top_bays && s->deep_bottom_bays &&
           s->shallow_top_bays && s->shallow_bottom_bays && s->height > 0 && s->width > 0;
}

} // namespace

extern "C" {

// Returns 0 and leaves the bits alone when there is no state or no usable result code; otherwise
// returns 1, even if no mark was set.
int FRE_char_attribute_detect(FRE_CHAR_STATE* s)
{
    if (!s || s->result_code == 0 || isbroken(s->result_code))
        return 0;
    // Cleared before anything else is looked at, so marks from an earlier result cannot survive,
    // whichever way the function goes on.
    s->attribute_bits &= static_cast<uint16_t>(~attr_detected_mask);
    // A state without its feature buffers carries no evidence: every mark
    // stays clear rather than being read from memory that is not there.
    if (!hasFeatures(s))
        return 1;
    const int code = s->result_code;
    const Italic t(s, code);
    // Slant is judged for printable ASCII only. Other codes count as Upright but still go through
    // the serif and pitch steps.
    const Slant slant = (code >= 33 && code <= 126) ? t.decide() : Slant::Upright;
    if (slant == Slant::Sure)
        s->attribute_bits |= attr_italic | attr_italic_sure;
    else if (slant == Slant::Italic)
        s->attribute_bits |= attr_italic;
    // A return of 0 withdraws all three serif marks, whatever the call may have left in them.
    if (FRE_char_serif_detect(s) == 0)
        s->attribute_bits &= static_cast<uint16_t>(~(attr_serif | attr_serif_sure | attr_sans_serif));
    // The two pitch bits exclude each other: unlike Sure for italics, Fixed does not set the
    // likely bit as well.
    switch (t.pitch()) {
    case Italic::Pitch::Fixed: s->attribute_bits |= attr_fixed_pitch; break;
    case Italic::Pitch::Likely: s->attribute_bits |= attr_fixed_pitch_likely; break;
    case Italic::Pitch::Clear: break;
    }
    return 1;
}

// Clears the same mask as a detection does, leaving the other attribute bits alone. A null state
// is accepted, and the result is 1 in either case.
int FRE_char_attribute_reset(FRE_CHAR_STATE* s)
{
    if (s)
        s->attribute_bits &= static_cast<uint16_t>(~attr_detected_mask);
    return 1;
}

} // extern "C"
