// Shapes with exactly one bay open to the right and none to the left (E, e,
// F, f, T, t, r, p, k, z, s, l, L, i, 2, '&' and the glyphless codes 10, 14
// and 15), split by the bay's opening and the right edge's slope changes.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/OneRightBay.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

namespace fre::earlier {

namespace {

// Picks a letter code for one shape by walking chains of measured tests in which the first that
// holds decides, so the order of the tests is part of the rules. Control starts in Bay::run, goes
// to a branch by R1.kind and by the number of jumps on the right edge, and from there moves
// forward through step methods that do not loop back. The methods pass nothing to each other: they
// share the measurements copied from the state and write results into that same state. A return of
// 0 ends the walk without accepting a letter. A zero wing row stands for no wing, which is why so
// many branches begin by comparing a with 0.
constexpr int kWordClass = 3, kPunctClass = 4;
// a short wide bay open at the top is no letter of this group
constexpr int kShortHeight = 15;
// an l test that compares side differences needs a few columns
constexpr int kNarrowWidth = 8;

// Adds no data to OneRight. Its run and step11 hide the base members of the same names, and none
// of them is virtual, so a call through a OneRight reaches the base versions instead of these.
struct Bay : OneRight {
    using OneRight::OneRight;
    // The first code is the one chosen and the second its alternative, so eForm and EForm differ
    // only in which case is preferred. FForm passes flag 8 where the other three pass 16.
    int eForm() { return pair(ke, kE, 16); }
    int EForm() { return pair(kE, ke, 16); }
    int FForm() { return pair(kF, kf, 8); }
    int fForm() { return pair(kf, kF, 16); }
    bool threeBars() const { return topBar() && midBar() && botBar(); }
    // A difference of rows, not a count: a bay from row 5 to row 9 gives 4.
    int bayHeight() const { return R1.last_row - R1.first_row; }

    int run();
    int threeJumps();
    int fourJumps();
    int fewJumps();
    int evenBars();
    int unevenBars();
    int step5();
    int step6();
    int step6A();
    int step6C();
    int step7();
    int step8();
    int step11();
    int topOpen();
    int topOpenFew();
    int topOpenLower();
    int topOpenTwo();
    int topOpenThree();
};

int Bay::run()
{
    // Kind 2 must be split off first, since the top-open branch has its own reading of the jump
    // count, down to a different result for four jumps.
    if (R1.kind == 2)
        return topOpen();
    switch (PRn()) {
    case 3: return threeJumps();
    case 4: return fourJumps();
    case 0: case 1: case 2: return fewJumps();
    default: return 0;
    }
}

int Bay::threeJumps()
{
    if (k.nST() > 0 || k.nSB() > 0)
        return 0;
    // With a wing and p2 set the answer is f, except that a bay of kind 4 must also be no taller
    // than q.h3. Past this test, a nonzero a implies that p2 is 0.
    if (a != 0 && p2 != 0) {
        if (R1.kind != 4)
            return one(kf);
        return bayHeight() > q.h3 ? 0 : one(kf);
    }
    // Three jumps without a wing can still be f, E or F. E needs outer bars of nearly equal length
    // that are both longer than the middle one; F needs a top bar clearly longer than the bottom
    // span. With q.w8 = 3 and q.w4 = 6, spans of 24, 15 and 22 give E, while 24, 15 and 10 fail
    // the E test and can give F.
    if (a == 0) {
        if (rw > R1.last_row && QRn() > 1 && k.sr.absRow(QRn() - 1) < q.h2 && leftLine() == 1 &&
            s->top_left_col >= q.w4)
            return one(kf);
        if (topBar() && midBar()) {
            if (botBar() && std::abs(topSpan() - botSpan()) <= q.w8 && topSpan() > midSpan() && botSpan() > midSpan())
                return one(kE);
            if (midSpan() > q.w2 - q.w12 && topSpan() - botSpan() >= q.w4)
                return one(kF);
        }
    }
    // Jump rows carry a sign, so positions are compared through std::abs; the raw value would make
    // a negative row look as if it lay above everything.
    if (std::abs(PRrow(1)) < R1.first_row || a == 0)
        return 0;
    if (topBar()) {
        if (!botBar() || !midBar())
            return 0;
    } else {
        if (midBar() || p8 != 0)
            return 0;
        return one(kf);
    }
    return step11();
}

int Bay::fourJumps()
{
    if (k.nST() > 0 || k.nSB() > 0)
        return 0;
    if (a != 0) {
        if (botBar() && p2 != 0 && p6 != 0 && p4 != 0 && p8 == 0)
            return one(kf);
        if (!threeBars())
            return 0;
    } else {
        if (!threeBars())
            return 0;
        // Outer bars that match and exceed the middle mean E or e. Lower case is preferred only
        // after a word-class character, with no feet at three corners and a bay height above 2;
        // otherwise the capital comes first. Shapes failing the bar comparison still reach step11,
        // which asks for the opposite proportion.
        if (std::abs(topSpan() - botSpan()) <= q.w8 && topSpan() > midSpan() && botSpan() > midSpan()) {
            if (prev() == kWordClass && ftl == 0 && ftr == 0 && fbl == 0 && bayHeight() > 2)
                return eForm();
            return EForm();
        }
    }
    return step11();
}

int Bay::step11()
{
    // Accepts f only when the middle bar is at least as long as both others: spans of 20, 24 and
    // 22 pass, while 25, 24 and 22 return 0.
    if (p2 == 0 || topSpan() > midSpan() || botSpan() > midSpan())
        return 0;
    return one(kf);
}

int Bay::fewJumps()
{
    const FRE_REGION& T1 = k.ST;
    if (a != 0 && k.nST() == 1 && T1.first_end >= R1.last_end)
        return 0;
    // Since a is 0 without a wing, this also rejects wingless shapes whose first right step lies
    // above the bay. QRrow(1) and k.sr.absRow(0) refer to the same step: the wrappers count from
    // 1, the calls on k from 0.
    if (a < R1.first_row && QRn() > 0 && k.nST() == 0 && k.sr.absRow(0) < R1.first_row)
        return 0;
    if (k.nST() == 1 && T1.last_start > q.w2 && T1.last_start > R1.gravity_col)
        return 0;
    // Shapes with a shallow top bay are read as r here unless the type is above 2 and the previous
    // character is not of the word class. Those exceptions carry on, so later tests must still
    // check nST themselves.
    if (k.nST() >= 1 && !(type() > 2 && prev() != kWordClass)) {
        if (R1.kind != 4)
            return one(kr);
        return R1.last_row > q.h3 + q.h12 ? 0 : one(kr);
    }
    if (a == 0 && rw > R1.last_row && PRn() > 0 && fbl > 0 && std::abs(PRrow(PRn())) < q.h2 && leftLine() == 1 &&
        s->top_left_col >= q.w4 && noShallow())
        return one(kf);
    if (a != 0 && p2 != 0 && (midBar() || botBar())) {
        if (k.nST() > 0)
            return 0;
        if (type() == 2 && R1.last_row <= q.h524 && a - R1.last_row <= 1)
            return one(kr);
        return one(kf);
    }
    // A narrow f recognised by three right steps whose signs must run minus, plus, minus, with the
    // plus step below q.h524 and the last one no lower than q.h2. A right wing is tolerated only
    // between the second and third step.
    if (lines(-2, 2) && lw == 0 && a == 0 && QLn() == 0 && ftl == 0 && w <= q.h2 + q.h12 && s->top_left_col >= q.w2 &&
        s->top_right_col > q.w2 + q.w3 && s->bottom_right_col < q.w3 && QRn() == 3 && QRrow(1) < 0 &&
        k.sr.absRow(0) < q.h524 && QRrow(2) > q.h524 && QRrow(3) < 0 && k.sr.absRow(2) <= q.h2 &&
        (rw == 0 || (QRrow(2) <= rw && rw <= k.sr.absRow(2))))
        return one(kf);
    // The s pattern is point-symmetric: one large step low on the left, one large step high on the
    // right, and long bars at both ends. Losing either side of the pair would let one-sided shapes
    // through.
    if (s->diff_sum_top_left <= -q.w8 && s->diff_sum_bottom_right <= -q.w8 && QLn() == 1 && QRn() == 1 &&
        QLrow(1) >= q.h2 + q.h6 && QLsize(1) >= q.w4 && QRrow(1) < 0 && k.sr.absRow(0) < q.h3 && QRsize(1) >= q.w4 &&
        topBar() && botBar() && topSpan() >= q.w2 + q.w4 && botSpan() > q.w2 + q.w4 && ftl == 0 && fbr == 0 &&
        fbl > q.w3)
        return with(ks, kS);
    if (a != 0)
        return threeBars() ? step5() : step6();
    // Bar lengths choose the route. With q.w8 = 3 and q.w4 = 6, top 24 and bottom 22 go to
    // evenBars, 24 and 16 go to unevenBars if the middle bar is long enough, and 24 and 20 fit
    // neither and go to step5.
    if (threeBars()) {
        if (std::abs(topSpan() - botSpan()) <= q.w8)
            return evenBars();
        if (midSpan() > q.w2 - q.w12 && topSpan() - botSpan() >= q.w4)
            return unevenBars();
        return step5();
    }
    // the first two tests of the next step ask for the middle bar or a wing
    if (rw == 0 && !midBar() && p2 != 0 && lw > q.h524 && prev() == kWordClass && lines(-1, 1) &&
        (type() != 2 || q.h524 > 2 || R1.last_row < lw))
        return one(kf);
    return step6();
}

int Bay::evenBars()
{
    // The rejections come before the hand-offs and before the closing E, which is the default for
    // whatever is left, so a test moved below them would lose its effect.
    if (fbl > 0 && fbr > 0 && std::abs(fbl - fbr) < q.w524)
        return 0;
    if (QRn() > 4)
        return 0;
    if (R1.kind == 4 && R1.first_row < q.h3 && R1.last_row > q.h2 + q.h12)
        return 0;
    if (R1.last_row > q.h2 + q.h6 && PRn() <= 1 && s->top_right_col <= q.w2 && s->bottom_right_col <= q.w2)
        return 0;
    if (ftl == 0 && fbl == 0 && QRn() == 2 && QRrow(1) < 0 && R1.last_row < q.h2 && R1.first_row < k.sr.absRow(0) &&
        k.sr.absRow(0) <= R1.last_row && QRrow(2) > q.h2 && (type() == 2 || prev() == kWordClass)) {
        const bool thinMiddle = midSpan() <= q.w2;
        const bool farLeft = s->top_left_col >= q.w524 && s->bottom_left_col >= q.w524;
        const bool farEnds = lm(0) >= q.w524 && lm(1) >= q.w524 && lm(h - 1) >= q.w524 && lm(h - 2) >= q.w524;
        const bool shortMiddle = topSpan() - midSpan() > q.w4 && botSpan() - midSpan() > q.w4;
        // FRE_CG is tried only when at least one of the four signs holds, because the call stands
        // last in the condition. If it declines, the shape is still offered to FRE_broken_e and
        // may yet become E.
        if ((thinMiddle || farLeft || farEnds || shortMiddle) && handTo(FRE_CG))
            return 1;
    }
    if (handTo(FRE_broken_e))
        return 1;
    if (QLn() > 0 && QLrow(1) < 0 && between(q.h3, k.sl.absRow(0), q.h2 + q.h6) && QLsize(1) > 2)
        return 0;
    return one(kE);
}

int Bay::unevenBars()
{
    if (fbl > 2 && fbr == 0)
        return 0;
    if (fbl == 0 && fbr > 2)
        return 0;
    if (fbl > 0 && fbr == 0 && PR(3) >= q.w2 && PL(3) - PL(1) > q.w4)
        return 0;
    if (lw == 0 && s->bottom_left_col >= q.w2 && fbr == 0)
        return 0;
    // A wingless shape whose bay starts high, runs past q.h2 and has its last start and end at
    // most 2 apart is taken as p or P, before F becomes the default.
    if (lw == 0 && rw == 0 && R1.first_row <= q.h4 && R1.last_row > q.h2 && R1.last_end - R1.last_start <= 2)
        return with(kp, kP);
    // Doubling w avoids the rounding of h / 2: for h = 25 a width of 12 passes and 13 fails.
    if (prev() == kWordClass && leftLine() == 1 && 2 * w <= h && lm(0) >= q.w4 && lm(1) >= q.w4)
        return one(kf);
    if (lw > R1.last_row && prev() == kWordClass && QRn() == 1)
        return fForm();
    if (R1.kind == 4 && R1.last_row > q.h2)
        return 0;
    return FForm();
}

int Bay::step5()
{
    if (p2 != 0 && topSpan() <= midSpan() && botSpan() <= midSpan())
        return one(kf);
    if (a == 0 && rw == 0 && !midBar() && p2 != 0 && lw > q.h524 && prev() == kWordClass && lines(-1, 1) &&
        (type() != 2 || q.h524 > 2 || R1.last_row < lw))
        return one(kf);
    return step6();
}

int Bay::step6()
{
    const int drop = PR(0) - PR(2);
    // Three feet of nearly equal size with a single high jump suggest r. The result is refused
    // only when the drop of the right edge exceeds both limits, so a drop large by one measure
    // alone still gives r.
    if (ftl > 0 && fbl > 0 && fbr > 0 && std::abs(ftl - fbl) <= q.w8 && std::abs(fbl - fbr) <= q.w8 && PRn() == 1 &&
        std::abs(PRrow(1)) < q.h2 && leftLine() <= 2 && rightLine() >= -2 && mouth() > 2)
        return drop > q.h2 + q.h6 && drop >= q.w2 + q.w6 ? 0 : one(kr);
    if (!topBar())
        return a == 0 ? step7() : step8();
    if (s->top_vbar == 0)
        return step6C();
    const int sl = s->top_vbar_left, sr = s->top_vbar_right;
    // The second term is the middle column of the vertical bar: from 10 to 14 it is 10 + 5 / 2 =
    // 12, which passes for q.w3 = 11 and fails for 12. A bar set this far to the right leaves the
    // chain for the T test in step6C.
    if (sr >= q.h2 && sl + (sr - sl + 1) / 2 >= q.w3 + 1 && sl >= q.w4)
        return step6C();
    // FRE_CG has the last word here: when it declines, the result is 0 and none of the tests below
    // is tried.
    if ((ftl == 0 || p8 == 0) && (ftr >= 0 || p2 != 0) && !(fbl != 0 && p6 != 0) && (fbr >= 0 || p4 != 0) &&
        (PRn() == 2 || (QRn() == 2 && QRsize(1) >= q.w2 && QRsize(2) >= q.w2)))
        return handTo(FRE_CG) ? 1 : 0;
    if (bayHeight() >= h / 3 && mouth() <= q.w524)
        return step6A();
    if (type() != 2) {
        if (a > R1.first_row)
            return one(kf);
        // Balanced bottom feet under a nearly full-width top bar settle the shape inside this
        // block as F, T or nothing; it does not reach step6A. The F case comes first because it
        // asks for a third matching foot and a narrow mouth.
        if (fbl > 0 && fbr > 0 && std::abs(fbl - fbr) <= q.w8 && w - topSpan() <= q.w8) {
            if (ftl > 0 && std::abs(ftl - fbl) <= q.w8 && R1.open_start > q.w2 + q.w12 && mouth() <= q.w6)
                return bayHeight() < q.h8 || topSpan() - botSpan() < q.w524 ? 0 : one(kF);
            if (s->top_left_col <= q.w6 && std::abs(s->top_left_col - s->bottom_left_col) <= q.w8)
                return 0;
            return sr > q.w2 ? one(kT) : 0;
        }
        return step6A();
    }
    // character type 2: every exit is decided here
    if (pass() == 8 && oneRun(0) && oneRun(1) && w - topSpan() <= 1 && ftl > 1 && prev() == kPunctClass &&
        s->prev_char_code != kT)
        return 0;
    if (R1.last_row >= q.h2 + q.h12)
        return 0;
    if (leftLine() > 2 && rightLine() <= -3 && ftl == 0 && fbr == 0)
        return 0;
    if (lines(-1, 1) && noShallow() && fbl == 0 && ftr == 0 && fbr > q.w3 && QLn() == 0 && R1.last_row < q.h3 &&
        R1.last_start >= q.w3 + q.w12)
        return one(kt);
    if (leftLine() == 4)
        return 0;
    if (lw >= q.h6 && rw >= q.h6)
        return 0;
    return a < q.h6 ? one(kr) : 0;
}

int Bay::step6A()
{
    const int midWidth = R1.mid_right - R1.mid_left;
    // Looks for a bay that pinches near its lower end. The division by 2 rounds down: with
    // midWidth 9 the last start and end may lie at most 3 apart for p, and 4 returns 0 rather than
    // going on to r.
    if (R1.last_row - R1.narrow_row <= q.h8 && !(R1.narrow_start >= q.w2 + 1 && R1.open_end >= q.w2 + 1) &&
        R1.narrow_end - R1.narrow_start <= 3 && leftLine() < 3) {
        if (w < q.h2 && midWidth < 5)
            return 0;
        return R1.last_end - R1.last_start < midWidth / 2 ? with(kp, kP) : 0;
    }
    if (oneRun(0) && oneRun(1) && w - topSpan() <= 1 && ftl > 1)
        return 0;
    if (PRn() > 0 && R1.open_start >= q.w2 && mouth() <= 4)
        return 0;
    if (R1.last_row > q.h2 + q.h12)
        return 0;
    if (type() > 2 && (mouth() <= 2 || (rightLine() == -3 && s->top_right_col <= R1.gravity_col)))
        return 0;
    if (QLn() == 1 && QLrow(1) < 0 && k.sl.absRow(0) < q.h3 && QLsize(1) > q.w4 && lines(-1, 1) && fbl == 0 &&
        fbr == 0)
        return 0;
    // The earlier limit has removed bays ending below q.h2 + q.h12, so p is chosen here just for
    // the band from q.h2 to that limit. What passes all the tests becomes r.
    if (type() > 3 && R1.last_row >= q.h2)
        return with(kp, kP);
    if (type() == 5 && lw > R1.last_row && s->top_left_col >= q.w3 && ftl == 0)
        return one(kf);
    return one(kr);
}

int Bay::step6C()
{
    // T needs a bottom bar clearly shorter than the top one and two top feet of nearly equal size.
    // Other shapes resume the same split by a that step6 uses, so step7 runs only with a equal to
    // 0 and step8 only with a nonzero.
    if (topSpan() > w - q.w4 && botBar() && botSpan() >= q.w8 && topSpan() - botSpan() >= q.w4 && ftl > 0 && ftr > 0 &&
        std::abs(ftl - ftr) <= q.w8)
        return one(kT);
    return a == 0 ? step7() : step8();
}

int Bay::step7()
{
    const int midWidth = R1.mid_right - R1.mid_left;
    const int r = R1.last_row;
    // where the first inner gap of the bay's last row ends against where
    // that of the row below starts; rows outside or without a gap fail
    const bool gapsMeet = k.g.runs(r) > 2 && k.g.runs(r + 1) > 2 &&
                          k.g.start(r, 1) + k.g.length(r, 1) - 1 <= k.g.start(r + 1, 1) + 2;
    // The gap comparison works on last columns: a gap starting at 8 with length 5 ends at 12, so
    // the first gap of the next row must start at column 10 or later.
    if (between(q.h4, r, q.h2 + q.h6) && w > q.h2 && PRn() <= 1 && (fbl > 0 || ftl > 0) && fbr > 0 &&
        s->bottom_right_col < R1.mid_right && midWidth > 5 && gapsMeet)
        return with(kp, kP);
    if (type() == 2) {
        const int br = s->bottom_right_col;
        if ((p6 != 0 && p2 != 0 && p4 != 0) ||
            (p6 != 0 && p2 != 0 && std::abs(PR(2) - PR(3)) <= 1 && std::abs(PR(2) - br) <= 1) ||
            (p2 != 0 && (fbl > 0 || p6 != 0) && fbr > 0) ||
            (PR(4) <= q.w3 && PL(2) > PL(3) && PR(2) > PR(3) && s->bottom_left_col <= PL(3) && br <= PR(3)))
            return one(kr);
    }
    // Both detectors below depend on this: they see only shapes with at least one right jump and
    // with p8 and p6 clear. FRE_r_feature_detect goes first, and its refusal still leaves FRE_CG
    // to decide.
    if (PRn() == 0 || p8 != 0 || p6 != 0)
        return 0;
    if (R1.kind == 4 && leftLine() != 4 && handTo(FRE_r_feature_detect))
        return 1;
    if (w > h && R1.kind == 4 && R1.last_row > q.h3 + q.h12 && PRn() > 0 && between(0, PRrow(1), R1.first_row) &&
        PRsize(1) > q.h2 + q.h6)
        return 0;
    return handTo(FRE_CG) ? 1 : 0;
}

int Bay::step8()
{
    // With the corner present, a high wing always gets the r detector, while one at q.h4 or lower
    // gets it only with a single shallow top bay less than q.h4 tall. If the detector is skipped
    // or declines, the answer is f, unless a kind 4 bay starts at or below the wing.
    if (FRE_right_up_corner(s, 0, 0, w - 1) == 1) {
        if (a >= q.h4) {
            if (k.nST() == 1 && k.ST.last_row - k.ST.first_row < q.h4 && handTo(FRE_r_feature_detect))
                return 1;
        } else if (handTo(FRE_r_feature_detect)) {
            return 1;
        }
        return R1.kind == 4 && a <= R1.first_row ? 0 : one(kf);
    }
    if (type() > 4 && p4 == 0)
        return one(kf);
    if (fbl > 0)
        return one(kr);
    return a > q.h6 ? one(kt) : one(kr);
}

// ---- the bay opens through its top ----

int Bay::topOpen()
{
    // A z with both shallow bays has its two steps mirrored about the middle, so their rows add up
    // to about h - 1. For h = 40, steps at 9 and 31 sum to 40, one away from 39. Any other shape
    // with a shallow top bay ends here, so the methods below are entered with none.
    if (k.nST() == 1) {
        const int l = k.sl.absRow(0), r = k.sr.absRow(0);
        if (k.nSB() == 1 && QLn() == 1 && l < q.h3 && QRn() == 1 && r > q.h2 + q.h6 && QLsize(1) >= q.w3 &&
            QRsize(1) >= q.w3 && std::abs(l + r - (h - 1)) <= q.h8)
            return with(kz, kZ);
        return 0;
    }
    if (k.nST() > 1 || R1.single_bay != 0 || (h <= kShortHeight && w > h))
        return 0;
    switch (PRn()) {
    case 0: case 1: return topOpenFew();
    case 2: return topOpenTwo();
    case 3: return topOpenThree();
    case 4:
        if (k.nSB() > 0 || a != 0 || !threeBars() || std::abs(topSpan() - botSpan()) > q.w8)
            return 0;
        // Calls exitCode directly to pass 16, since one() would pass 32.
        return exitCode(s, kE, 16);
    default: return 0;
    }
}

int Bay::topOpenFew()
{
    const FRE_REGION& B1 = k.SB;
    const int midWidth = R1.mid_right - R1.mid_left;
    // This k is the only case here that accepts a shallow bottom bay, and that bay must lie within
    // the columns of the right bay's last row. It has to precede the general rejection of shallow
    // bottom bays.
    if (a == 0 && leftLine() == 1 && QLn() == 0 && k.nSB() == 1 && fbl >= 0 && fbr >= q.w4 &&
        between(q.h6, R1.first_row, q.h2) && R1.last_row <= q.h2 + q.h12 && w > q.h2 && botBar() &&
        botSpan() > q.w2 + q.w3 && B1.first_start >= R1.last_start && B1.first_end <= R1.last_end)
        return one(kk);
    if (k.nSB() > 0)
        return 0;
    // The right step must be farther from the bottom than the left step is from the top. For h =
    // 40 and a left step at 9, a right step at 29 leaves 10 - 9 = 1 and passes, while 30 leaves 0
    // and fails.
    if (QLn() == 1 && QRn() == 1 && QLrow(1) < 0 && k.sl.absRow(0) < q.h2 && q.h2 < QRrow(1) &&
        (h - 1 - QRrow(1)) - k.sl.absRow(0) > 0 && lines(-2, 2) && topBar() && botBar() && topSpan() > q.w2 + q.w4 &&
        botSpan() > q.w2 + q.w4 && a <= q.h8 && w > q.h2 + q.h6)
        return with(kz, kZ);
    bool toSix = false;
    if (a != 0) {
        if (p2 == 0 && p6 == 0 && p4 != 0) {
            if (R1.first_row < q.h2 + q.h12)
                return 0;
            const int last = lastCol(a);
            // For t the ink in the wing's row must come within 3 columns of the bay's open end: 20
            // against 18 passes, 20 against 16 returns 0. A wing row outside the image gives -1
            // and skips this check.
            if (last >= 0 && R1.open_end - last > 3)
                return 0;
            return one(kt);
        }
        if (p8 != 0) {
            if (p2 != 0 && fbl == 0 && ftr >= q.w3 && w >= q.h2 + q.h6)
                return one(kt);
        } else if (p2 == 0) {
            if (fbr > 2 || p4 != 0)
                return one(kt);
            toSix = true;
        }
        if (!toSix && p4 != 0 && ftr >= q.w724 && fbl >= 0 && fbr > 0 && fbr - fbl >= q.w4)
            return one(kt);
    }
    if (!toSix && a == 0 && rw == 0 && lw > q.h6 && lines(-2, 2) && noShallow() && QLn() == 1 && q.h6 <= QLrow(1) &&
        k.sl.absRow(0) < lw && midWidth <= 3)
        return one(kt);
    const int tr = s->top_right_col;
    // A t without a crossbar wing: the left edge stays in the first two columns, the right edge
    // keeps one column at all the sampled points, and a single large step low on the right forms
    // the foot.
    if (leftLine() != 2 && rightLine() == -1 && ftl == 0 && ftr == 0 && fbl == 0 && QLn() == 0 && noShallow() &&
        lw == 0 && rw == 0 && s->top_left_col < 2 && PL(1) < 2 && PL(2) < 2 && PL(3) < 2 && s->bottom_left_col < 2 &&
        PR(1) == tr && PR(2) == PR(1) && PR(3) == PR(2) && QRn() == 1 && QRrow(1) > q.h2 + q.h12 &&
        QRsize(1) >= q.w3 && (!botBar() || botSpan() <= q.w2 + q.w3))
        return one(kt);
    if (a == 0 && threeBars() && std::abs(topSpan() - botSpan()) <= q.w8 && topSpan() > midSpan() &&
        botSpan() > midSpan() && w > q.h3 && !(QLn() > 0 && QRn() > 0 && QLsize(1) > QRsize(1)) && 2 * w > h)
        return one(kE);
    // The l/L pair needs the wide bottom bar under three feet; a shape with
    // the two bars but not those (a small z, say) goes on to the tests below
    // instead of being taken as L.
    if (topBar() && botBar() && !midBar() && botSpan() >= q.w2 + q.w3 && ftl > 0 && ftr > 0 && fbl > 0 &&
        std::abs(ftl - fbl) <= q.w8) {
        if (midWidth <= 3 && !(prev() == kPunctClass && w > q.h3 + q.h12))
            return one(kl);
        // A right foot decides the order of the pair: a narrow shape with even feet after a
        // word-class character prefers l, others prefer L. Without that foot L is chosen with flag
        // 48, which is 16 and 32 together.
        if (fbr != 0) {
            const bool small = prev() == kWordClass && std::abs(fbl - fbr) <= q.w8 && w < q.h2;
            return small ? pair(kl, kL, 16) : pair(kL, kl, 16);
        }
        return pair(kL, kl, 48);
    }
    return topOpenLower();
}

int Bay::topOpenLower()
{
    if (R1.first_row > q.h4 && R1.last_row < q.h2 + q.h4)
        return 0;
    if (a == 0) {
        if (botBar() && (!topBar() || botSpan() - topSpan() >= q.w3) && w < q.h2 && rw < q.h6)
            return one(kl);
        if (p4 != 0 && rw < q.h6 && w <= h / 3 + q.h6)
            return one(kl);
        // With two even bottom feet the start of the bay decides: high up in a wide shape gives k,
        // elsewhere above q.h2 gives 0, and at q.h2 or lower gives l.
        if (fbl > 1 && fbr > 1 && std::abs(fbl - fbr) <= q.w8) {
            if (between(q.h6, R1.first_row, q.h3 + q.h12) && w > q.h2)
                return one(kk);
            if (R1.first_row < q.h2)
                return 0;
            return one(kl);
        }
        if (fbl > 1 && fbr >= q.w3 && between(q.h6, R1.first_row, q.h2) && R1.last_row <= q.h2 + q.h12 && w > q.h2 &&
            botBar() && botSpan() > q.w2 + q.w3)
            return one(kk);
    }
    if (QLn() > 0 && k.sl.absRow(0) < q.h3 && PL(1) > q.w2 && s->diff_sum_top_right >= q.w8)
        return one(k2);
    if (a == 0) {
        if (neck > q.h524 && neck < lw && lw < q.h2 && rw == 0)
            return one(ki);
        if (lw == 0 && neck == 0 && between(q.h4, rw, q.h2 + 1) && lines(-1, 1) && R1.first_row >= q.h4 &&
            R1.last_row <= q.h2 && QLn() == 0 && ftr == 0 && noShallow() &&
            (QRn() == 0 || (QRn() == 1 && q.h4 <= k.sr.absRow(0) && k.sr.absRow(0) <= q.h2)))
            return exitCode(s, kCode15, 32);
        // Consumes the remaining shapes with a side wing, so the l and L choice below can count on
        // lw and rw both being 0.
        if (lw != 0 || rw != 0)
            return R1.first_row < q.h3 && leftLine() == 3 ? 0 : one(kt);
        if (botBar() && (!topBar() || botSpan() - topSpan() >= q.w3)) {
            uint16_t code = kl;
            // A mouth narrower than a quarter of the width keeps l if it ends far enough right and
            // the bottom bar is not full width: for w = 20 that is a mouth of at most 4 and a span
            // other than 20. Otherwise the shape must survive four rejections before it becomes L.
            if (!(mouth() < w / 4 && R1.open_end >= q.w2 && botSpan() != w)) {
                if ((type() == 2 || prev() == kWordClass) && PR(0) > q.w2 && ftr > q.w6 && ftl == 0)
                    return 0;
                if (R1.first_row <= q.h2 && fbl == 0 && ftl == 0)
                    return 0;
                if (w > kNarrowWidth && PL(1) - PL(2) > q.w8 && PL(3) - PL(2) > q.w8)
                    return 0;
                if (fre::upperInkReachesRight(s))
                    return 0;
                code = kL;
            }
            // the letter stays written when the last test refuses it
            FRE_write_result(s, code, 0, 0, 1);
            if (PR(4) - R1.open_end > q.h4)
                return 0;
            // The other letter of the pair and flag 8 are recorded only once the last test has
            // passed, so a refused shape keeps the written code without them.
            s->candidates[0] = code == kl ? kL : kl;
            s->verifier_flags |= 8;
            return 1;
        }
    }
    if (prev() == kWordClass && type() == 5 && leftLine() == 1 && R1.first_row > q.h2 && ftr > 0 && QRn() == 1 &&
        k.sr.absRow(0) > q.h2 && ftl == 0 && fbl == 0 && QLn() == 0)
        return one(kl);
    if (p8 == 0 && p6 == 0 && handTo(FRE_CG))
        return 1;
    if (leftLine() == 3 && (rightLine() == -3 || rightLine() == -5) && QLn() == 0 && QRn() == 1 &&
        q.h2 <= QRrow(1) && QRrow(1) <= R1.first_row && ftr == 0 && fbl == 0 && fbr == 0 &&
        s->bottom_left_col > q.w2 && s->top_right_col < q.w2 && noShallow())
        return exitCode(s, kCode14, 32);
    return 0;
}

int Bay::topOpenTwo()
{
    if (k.nSB() > 0)
        return 0;
    if (a != 0 && p2 == 0 && p6 == 0 && p4 != 0)
        return one(kt);
    // The outer bars may equal the middle one here, so spans of 20, 20 and 20 give E, whereas
    // topOpenFew demands strictly longer outer bars.
    if (a == 0 && threeBars() && std::abs(topSpan() - botSpan()) <= q.w8 && topSpan() >= midSpan() &&
        botSpan() >= midSpan())
        return one(kE);
    if (topBar() && botBar() && !midBar() && ftl > 0 && ftr > 0 && fbl > 0 && fbr == 0 && std::abs(ftl - fbl) <= q.w8)
        return one(kL);
    if (leftLine() == 1 && QLn() == 0 && noShallow() && R1.first_row > q.h8 && R1.last_row < q.h3 &&
        PRrow(1) > q.h8 && PRrow(2) < 0 && between(R1.last_row, std::abs(PRrow(2)), q.h3) && fbl >= 0 && fbr >= 0 &&
        ftl >= 0 && ftr == 0 && std::abs(ftl - fbl) <= 2 && std::abs(fbr - fbl) <= 2)
        return exitCode(s, kCode10, 32);
    if (p8 != 0 || p6 != 0)
        return 0;
    if (!topBar() && std::abs(PRrow(1)) > 1 && PRsize(1) >= q.w3 && mouth() >= q.w3)
        return one(kt);
    const int r = std::abs(PRrow(1));
    // The row is checked to be inside the image before it is measured. One unbroken run wider than
    // q.w2 at the first jump is read as e, except in a tall narrow shape with a wing and nLP()
    // equal to 0.
    if (k.g.in(r) && oneRun(r) && black_width(s->gap_table, r, r) > q.w2)
        return k.nLP() == 0 && a != 0 && h > 2 * w ? 0 : one(ke);
    return handTo(FRE_CG) ? 1 : 0;
}

int Bay::topOpenThree()
{
    if (k.nSB() > 0)
        return 0;
    if (a != 0) {
        if (p4 != 0)
            return one(kt);
        return topBar() ? 0 : one(kt);
    }
    if (threeBars() && std::abs(topSpan() - botSpan()) <= q.w8) {
        const int waist = s->waist_row;
        // The ampersand is a narrow exception to E, so every condition must hold and a single
        // failure falls back to E. The last one keeps the third right edge point within 2 columns
        // of the border: for w = 20, column 17 or beyond.
        if (waist >= q.h3 && fbr == 0 && ftl == 0 && fbl == 0 && ftr > q.w3 && waist < R1.first_row &&
            R1.first_row > q.h2 && R1.last_row > q.h2 + q.h6 && R1.first_end <= q.w2 && R1.last_end - R1.first_end > 1 &&
            s->top_left_col > PL(1) && PL(3) < s->bottom_left_col && noShallow() && QLn() == 0 && midSpan() <= q.w2 &&
            PR(3) >= (w - 1) - 2)
            return one(kAmp);
        return one(kE);
    }
    if (!topBar() && p6 == 0 && p4 != 0)
        return one(kt);
    // Only a wingless-left shape with a right wing remains a candidate for t, and it still needs
    // p4.
    if (lw != 0 || rw == 0 || p8 != 0 || p6 != 0)
        return 0;
    return p4 != 0 ? one(kt) : 0;
}

} // namespace

int OneRight::oneBay()
{
    // The new object is rebuilt from the state alone, so a value set on the calling OneRight, such
    // as mL, does not carry over; in the Bay it is 0 again.
    Bay b(s);
    return b.run();
}

} // namespace fre::earlier
