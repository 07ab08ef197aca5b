// The left-bay discriminator's shapes without a left bay, and its one-bay
// shapes that also have a right bay or a bay open neither up nor down: the
// strokes and narrow shapes i j l 1 I ] [ J t f r +, the digits 7 3 2 5 4,
// s S T z, the marks '?', ')', ',', and the marker codes 3 and 5 for a bar
// and a broken seven that name no character.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/earlier/LeftBays.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

namespace fre::earlier {

namespace {

constexpr uint16_t k7 = 55, k3 = 51, ki = 105, kj = 106, kBracket = 93, k2 = 50, k1 = 49, kl = 108, kJ = 74, ks = 115,
                   kS = 83, k5 = 53, kI = 73, kQuestion = 63, kT = 84, kz = 122, kZ = 90, kParen = 41, kComma = 44,
                   k4 = 52, kPlus = 43, kt = 116, kr = 114, kf = 102;
// marker codes: a bar, and a broken seven, that name no character
constexpr uint16_t kMarkBar = 5, kMarkSeven = 3;
constexpr int kDigitClass = 2, kCutPass = 8;
// below this height a wide plain shape is not read as a three
constexpr int kSmallThree = 15;
// the answer of a step that leaves the shape to the next one
constexpr int kGoOn = -1;

// Holds the measurements of one shape and the chain of tests over them. Three return values
// matter: kGoOn passes the shape to the next step in run(), 0 ends the search with no answer, and
// anything else ends it with one. From strokeEnds() on, the methods return each other's result
// directly, so no kGoOn comes out of them.
struct Plain {
    // k must stay declared above q, because q binds to k.q and members are initialised in
    // declaration order.
    Letter k;
    FRE_CHAR_STATE* s;
    const fre::verify::Rungs& q;
    // Copies taken once in the constructor; a later write through s does not reach them.
    int h, w, ftl, ftr, fbl, fbr, lw, rw, neck, a, pTL, pBL, pTR, pBR, rdt, rdb, lWaist, rWaist;
    int Eb = -1; // mean black extent of rows h/2 + h/6 .. (h - 1) - h/12

    explicit Plain(FRE_CHAR_STATE* st)
        : k(st), s(st), q(k.q), h(st->height), w(st->width), ftl(st->top_foot_left), ftr(st->top_foot_right),
          fbl(st->foot_left), fbr(st->foot_right), lw(st->single_wing_row_a), rw(st->single_wing_row_b),
          neck(st->wing_row), a(st->wing_row2), pTL(st->prone_8), pBL(st->prone_6), pTR(st->prone_2),
          pBR(st->prone_4), rdt(st->diff_sum_top_right), rdb(st->diff_sum_bottom_right), lWaist(st->waist_row),
          rWaist(st->waist_width)
    {
    }

    // profile edges and slope changes, steps counted from 1 as the rules count
    int PL(int i) const { return k.pl.edge(i); }
    int PR(int i) const { return k.pr.edge(i); }
    int PLn() const { return k.pl.jumps(); }
    // The rules say jump 1 where the profile stores jump 0, hence the i - 1. Edges in PL and PR
    // are not shifted. A jump row is signed: the tests read the sign on its own and compare the
    // absolute value with heights.
    int PLrow(int i) const { return k.pl.jumpRow(i - 1); }
    int QLn() const { return k.sl.count(); }
    int QRn() const { return k.sr.count(); }
    int QLrow(int i) const { return k.sl.row(i - 1); }
    int QRrow(int i) const { return k.sr.row(i - 1); }
    int QLsize(int i) const { return k.sl.size(i - 1); }
    int QRsize(int i) const { return k.sr.size(i - 1); }
    int QLlast() const { return QLrow(QLn()); }
    bool topBar() const { return s->top_hbar != 0; }
    bool bottomBar() const { return s->bottom_hbar != 0; }
    int topSpan() const { return s->top_hbar_width; }
    int bottomSpan() const { return s->bottom_hbar_width; }
    int prev() const { return s->prev_char_class; }
    bool noShallow() const { return k.nST() == 0 && k.nSB() == 0; }
    int one(uint16_t c) { return exitCode(s, c, 32); }
    // After a character of class 2 an upright stroke is read as 1, otherwise as l.
    int oneOrEl() { return one(prev() == kDigitClass ? k1 : kl); }
    // the top right column agrees with the right edge on rows 1 to 3
    bool rightEdgeStraight() const
    {
        // A difference of one column still counts as straight; two columns on a single row fail
        // the test.
        for (int i = 1; i <= 3; ++i)
            if (std::abs(s->top_right_col - PR(i)) > 1)
                return false;
        return true;
    }
    // Uses the left member of the returned pair; esses() reads the right member of the same helper
    // over other rows.
    int meanRightMargin(int from, int to) const { return fre::verify::trailingMargins(s, from, to).left; }
    int meanLeftMargin(int from, int to) const
    {
        // Both results start at 0 and only the mean is passed on; the largest margin is dropped.
        int16_t mean = 0, largest = 0;
        FRE_left_right_w(s, &mean, &largest, from, to, 1);
        return mean;
    }

    int run();
    int leftSteps();
    int iAndJ();
    int iFromStep6();
    int barsAndTwo();
    int theOne();
    int theThree();
    int strokeEnds();
    int step12(bool fromSecond);
    int step13(bool fromSecond);
    int step14(bool fromSecond);
    int esses();
    int upperLeft();
    int upperLeftFrom6();
    int upperLeftFrom8();
    int upperLeftFrom9();
    int narrow();
    int narrowFrom5(bool fromSecond);
    int narrowFrom6();
    int lastForms();
    int wings();
};

// The order of steps decides between shapes that would pass several tests, so moving one changes
// answers.
int Plain::run()
{
    if (int r = leftSteps(); r != kGoOn)
        return r;
    // The two left-step tests above may still name a 7 or 3 that has bays; from here on a left or
    // right bay ends the search with 0.
    if (k.nLB() > 0 || k.nRB() > 0)
        return 0;
    bool toBars = a != 0;
    // A refusal by the bracket routine is not final: the shape then goes through the remaining
    // steps.
    if (w <= q.h724 && k.lines(-1, 1) && a == 0 && lw == 0 && rw == 0 && ftr == 0 && fbr == 0 && noShallow() &&
        handOff(s, FRE_bracket))
        return 1;
    // A nonzero a skips only the i and j steps; the bracket, two and three tests still see such
    // shapes.
    if (!toBars) {
        if (int r = iAndJ(); r != kGoOn)
            return r;
        if (int r = iFromStep6(); r != kGoOn)
            return r;
    }
    if (int r = barsAndTwo(); r != kGoOn)
        return r;
    if (int r = theOne(); r != kGoOn)
        return r;
    if (int r = theThree(); r != kGoOn)
        return r;
    // Shapes with a nonzero a leave here, so a is 0 in strokeEnds(), step12() to step14(), esses()
    // and all they lead to.
    if (a != 0)
        return wings();
    // Without a top vertical bar the checks of strokeEnds() and step12() are passed over, and
    // step13() must run its own test of rdb.
    if (s->top_vbar == 0)
        return step13(false);
    if (s->top_vbar_left > q.w2 && topBar() && topSpan() <= q.w2 && rdb <= -q.w8 && pBR == 0 && PLrow(1) > q.h2)
        return one(kJ);
    return strokeEnds();
}

int Plain::leftSteps()
{
    // A seven here has one large left change near the top, a left edge that never moves right
    // going down, and a right edge that moves left. Right edges 18, 15, 12, 12 pass, because only
    // the last pair may be equal.
    if (QLn() == 1 && QRn() == 0 && fbr == 0 && ftr < ftl / 2 && ftl >= q.w3 && k.nSB() == 0 && QLrow(1) < 0 &&
        std::abs(QLrow(1)) <= q.h4 && QLsize(1) >= q.w3 && topBar() && topSpan() >= q.w2 + q.w3 && PL(2) >= PL(3) &&
        PL(3) >= PL(4) && PR(1) > PR(2) && PR(2) > PR(3) && PR(3) >= PR(4) && s->bottom_right_col < s->top_right_col)
        return one(k7);
    if (QLn() >= 2 && QRn() == 0 && ftr == 0 && fbr == 0 && QLrow(1) < 0 && std::abs(QLrow(1)) < q.h3 &&
        QLlast() > q.h2 + q.h6 && PL(1) >= q.w3 + q.w12 && PL(3) >= q.w3 + q.w12 && QLsize(1) >= q.w3 + q.w12 &&
        QLsize(QLn()) >= q.w3 + q.w12 && k.type == 5) {
        // Two changes alone are weak evidence when there is no left wing, no right waist and one
        // of the right-hand differences is small. Such a shape goes on to later steps; a third
        // change is enough by itself.
        const bool weak = QLn() < 3 && lw == 0 && rWaist == 0 && (rdt < q.w12 || rdb > -q.w12);
        if (!weak)
            return one(k3);
    }
    return kGoOn;
}

int Plain::iAndJ()
{
    const bool type46 = k.type == 4 || k.type == 6;
    // The feet may differ by 2, so 5 and 4 pass. Feet of 6 and 3 pass only with three left changes
    // and one right change.
    if (lw >= q.h724 && pTL == 0 && fbl > 2 && fbr > 2 &&
        (std::abs(fbl - fbr) <= 2 || (QLn() == 3 && QRn() == 1 && 0 < fbl - fbr && fbl - fbr <= 3)))
        return one(ki);
    // Set when the left wing row is too high up for the i tests. It blocks only the first j test;
    // the second j test and the lw == 0 tests still run.
    bool toFour = false;
    if (neck > q.h6 && lw > neck) {
        if (lw < q.h724) {
            toFour = true;
        } else if (fbl == 0 && fbr > 2) {
            return one(ki);
        } else if (fbl >= 0) {
            if (fbr >= 0 && std::abs(fbl - fbr) <= 2)
                return one(ki);
            if (fbl == 0 && fbr >= q.w3)
                return one(ki);
        }
    } else if (lw < q.h724) {
        toFour = true;
    } else if (fbl == 0 && fbr >= q.w3) {
        return one(ki);
    }
    if (!toFour && fbl >= 3 && fbr == 0 && type46)
        return one(kj);
    // A left foot wider than half the shape with no right foot makes a j, unless three left
    // changes start with a large negative one, or a negative first jump lies above the wing row.
    if (lw >= q.h6 && type46 && fbl > q.w2 && fbr == 0 && !(QLn() == 3 && QLsize(1) >= q.w2 && QLrow(1) < 0) &&
        (PLrow(1) >= 0 || std::abs(PLrow(1)) >= lw))
        return one(kj);
    if (lw == 0) {
        // A previous class of 4 bars this i and the next one, but not the last, which needs no
        // feet and no left jumps at all.
        if (pTL == 0 && neck != 0 && prev() != 4)
            return one(ki);
        if (neck == 0 || neck <= pTL)
            return kGoOn;
        if (prev() != 4 && QLn() == 1 && QLrow(1) < q.h2 && neck <= QLrow(1))
            return one(ki);
        if (fbl == 0 && fbr == 0 && PLn() == 0)
            return one(ki);
    }
    return kGoOn;
}

int Plain::iFromStep6()
{
    const bool rightStep = QRn() == 0 || (QRn() == 1 && QRrow(1) < 0 && between(q.h6, std::abs(QRrow(1)), q.h3));
    // The narrower the shape, the larger the step it must show: a quarter of the width is enough
    // from h3 + h12 up, a third is needed from h3.
    const bool wideStep = (w >= q.h3 + q.h12 && QLsize(1) >= q.w4) || (w >= q.h3 && QLsize(1) >= q.w3);
    // With two left changes the first must be positive, the second negative, and the gap wider
    // than h6. With h6 at 5 and h2 at 15, rows 7 and -13 pass, since 13 - 7 is 6.
    const bool tall = s->wing_height_a > q.h6 || (QLn() == 2 && QLrow(1) > q.h6 && QLrow(2) < 0 &&
                                                 std::abs(QLrow(2)) < q.h2 && std::abs(QLrow(2)) - QLrow(1) > q.h6);
    // Width 11 and height 30 give 10 * 30 / 2 = 150, so at least 151 black pixels are needed.
    const long half = (static_cast<long>(w - 1) * h) / 2;
    if (between(q.h724, lw, q.h2) && rw == 0 && PLn() <= 1 && noShallow() && rightStep && s->top_left_col > q.w4 &&
        (s->left_stroke == 1 || s->right_stroke == -1) && (QLn() == 1 || QLn() == 2) && std::abs(QLrow(1)) > q.h6 &&
        std::abs(QLlast()) < q.h2 && wideStep && w < q.h2 && tall && fbl <= 1 && fbr <= 1 &&
        static_cast<long>(s->black_count) > half)
        return one(ki);
    return kGoOn;
}

int Plain::barsAndTwo()
{
    // The long feet on the left and the straight right edge make this the closing bracket rather
    // than the opening one.
    if (topBar() && bottomBar() && !s->middle_hbar && w <= q.h3 && topSpan() > q.w2 + q.w4 &&
        bottomSpan() > q.w2 + q.w4 && fbl >= q.w3 && ftl >= q.w3 && rightEdgeStraight() &&
        std::abs(s->top_right_col - s->bottom_right_col) <= 1)
        return one(kBracket);
    // A two turns high on the left and low on the right. The negated pair asks for at least one
    // right-edge move of more than w8: with w8 at 2, edges 18, 15, 14 pass and 18, 17, 16 do not.
    if (QLn() > 0 && QRn() == 1 && QLrow(1) < 0 && std::abs(QLrow(1)) <= q.h3 + q.h12 && QLsize(1) >= q.w3 &&
        QRrow(1) >= q.h2 + q.h12 && QRsize(1) >= q.w6 && ftr == 0 && rdt >= q.w8 &&
        !(PR(1) <= PR(2) + q.w8 && PR(2) <= PR(3) + q.w8) && PL(2) >= PL(3) + q.w8 && PL(3) >= PL(4) + q.w8)
        return one(k2);
    return kGoOn;
}

int Plain::theOne()
{
    // Once a shape gets past this guard every path below answers 1, l or 7, so theThree() and the
    // later steps never see it. A bottom foot blocks the step only when its prone value is nonzero
    // too.
    if (a != 0 || pTR != 0 || lw == 0 || lw >= q.h3 + q.h12 || (fbl != 0 && pBL != 0) || (fbr != 0 && pBR != 0))
        return kGoOn;
    if (topBar() && topSpan() > q.w2 + q.w4 && ftl > q.w2 + q.w12) {
        // Twice the width must reach the height, and one of two left margins must be small. Width
        // 20 in height 40 just meets the first of these. Straight strokes that are not wide in
        // this sense become 1.
        const bool wide = w > q.h3 + q.h12 && 2 * w >= h && (k.g.lm(0) <= q.w3 || k.g.lm(1) <= q.w3);
        return one(!k.lines(-1, 1) || wide ? k7 : k1);
    }
    if (s->right_stroke != -1 || QRn() != 0)
        return oneOrEl();
    if (PLn() == 1 && PLrow(1) < 0 && std::abs(PLrow(1)) <= q.h3 && ftr == 0 && fbl <= 1 && fbr <= 1 &&
        ftl > q.w3 + q.w12 && w <= q.h3 + q.h12)
        return one(k1);
    // Unlike oneOrEl(), this test and the one before it answer 1 whatever character came before.
    // In the kCutPass mode this one is skipped and the class of the previous character decides.
    if (QLn() == 2 && 1 <= QLrow(1) && QLrow(1) <= q.h6 && QLrow(2) < 0 && std::abs(QLrow(2)) <= q.h3 + q.h12 &&
        ftl == 0 && ftr == 0 && fbl <= 1 && fbr <= 1 && w <= q.h2 && passMode(s) != kCutPass)
        return one(k1);
    return oneOrEl();
}

int Plain::theThree()
{
    if (rdt >= q.w8 && rdb <= -q.w8) {
        // The left edge must swing right, left, right and left again. In width 24, with w2 12, w8
        // 3 and w6 4, edges 3, 17, 10, 17, 3 pass: 17 is above 15, 10 lies 7 further left, and 3
        // is below 9.
        if (PL(0) < q.w2 - q.w8 && PL(1) > q.w2 + q.w8 && PL(1) - PL(2) > q.w6 && PL(3) - PL(2) > q.w6 &&
            PL(3) > q.w2 + q.w8 && PL(4) < q.w2 - q.w8)
            return one(k3);
        if (ftl > q.w4 && fbl > q.w4 && fbr == 0 && !(k.lines(-2, 2) && s->bottom_right_col <= q.w2 + q.w6)) {
            // With no right waist the shape is too doubtful for a three, and 0 ends the whole
            // search here instead of passing it on.
            if (QLn() <= 1 && rWaist == 0)
                return 0;
            if (prev() != kDigitClass && k.type != 5 && rWaist == 0)
                return 0;
            return one(k3);
        }
    }
    if (ftl > q.w4 && fbl > q.w4 && topBar() && rWaist != 0 && fbr == 0)
        return one(k3);
    return kGoOn;
}

int Plain::strokeEnds()
{
    // Both top feet must reach 2 or more, and the strokes must have the listed slopes; any other
    // shape takes the full tests of step12().
    const bool straightLeft = s->left_stroke == 1 && (s->right_stroke == -2 || s->right_stroke == -1) && ftl >= 2 &&
                              ftr > 1;
    if (!straightLeft)
        return step12(false);
    if (fbl > 1) {
        if (fbr != 0)
            return step12(false);
        if (lWaist == 0 && rWaist == 0 && std::abs(ftl - ftr) <= 2 && std::abs(ftl - fbl) <= 2)
            return one(kJ);
    }
    if (fbr != 0 || QRn() != 0 || lWaist != 0 || rWaist != 0)
        return step12(false);
    // Feet this unequal would fail the first test of step12(), so it is skipped. The final
    // step12(true) rests on this check having passed.
    if (std::abs(ftl - ftr) > 2)
        return step13(false);
    if (QLn() == 1 && QLrow(1) >= q.h2 + q.h6 && QLsize(1) >= q.w3)
        return one(kJ);
    return step12(true);
}

// fromSecond says that the caller has already compared the top feet. step13() and step14() use the
// flag in the same way for their own first test.
int Plain::step12(bool fromSecond)
{
    if (!fromSecond && std::abs(ftl - ftr) > 2)
        return step13(false);
    if (s->top_vbar_left < q.w2 - q.w6 || !topBar() || topSpan() <= q.w2)
        return step13(false);
    // The line above has proved the top bar, so step14() may skip that test. Likewise step13(true)
    // below relies on rdb being at most -w8 here.
    if (rdb > -q.w8)
        return step14(true);
    if (pBR == 0 && pBL != 0 && std::abs(QLrow(1)) > q.h2)
        return one(kJ);
    return step13(true);
}

int Plain::step13(bool fromSecond)
{
    if (!fromSecond && rdb > -q.w8)
        return step14(false);
    // A right foot, or a first left jump that is not well into the lower half, rules out both J
    // tests below.
    if (fbr != 0 || std::abs(PLrow(1)) <= q.h2 + q.h6)
        return step14(false);
    const int tl = s->top_left_col, tr = s->top_right_col;
    if (tl > q.w2 && std::abs(tl - PL(1)) <= 1 && std::abs(tl - PL(2)) <= 1 && rightEdgeStraight())
        return one(kJ);
    // Neither edge may move right on the way down. Equal neighbours are allowed, except that the
    // left edge must end strictly right of the bottom left column.
    if (tl > q.w2 + q.w6 && tl >= PL(1) && PL(1) >= PL(2) && PL(2) >= PL(3) && PL(3) > s->bottom_left_col &&
        tr >= PR(1) && PR(1) >= PR(2) && PR(2) >= PR(3) && PR(3) >= s->bottom_right_col)
        return one(kJ);
    return step14(false);
}

int Plain::step14(bool fromSecond)
{
    if (!fromSecond && !topBar())
        return esses();
    if (pBR == 0 && ftl >= 2 && ftr >= 2 && fbl > 1 && fbr == 0 && std::abs(ftl - ftr) <= q.w8 && fbl > ftl &&
        rdb <= -2)
        return one(kJ);
    return esses();
}

int Plain::esses()
{
    const int M = fre::verify::trailingMargins(s, q.h8, q.h3 + q.h12).right;
    if (topBar() && rdb <= -q.w8 &&
        (M > q.w2 || (QRn() >= 1 && std::abs(QRrow(1)) <= q.h3 && QRsize(1) >= q.w4))) {
        // Type 2 gives the small s. For other types a previous class above 2 gives S, and anything
        // up to 2 gives 5.
        if (k.type == 2)
            return one(ks);
        return one(prev() > 2 ? kS : k5);
    }
    // The one place where Eb is set. upperLeft(), narrow() and lastForms() read it, so they must
    // be reached through here; the starting -1 would pass their tests for a thin lower part.
    Eb = fre::verify::band(s, q.h2 + q.h6, (h - 1) - q.h12).average;
    return upperLeft();
}

int Plain::upperLeft()
{
    const int mR2 = meanRightMargin(q.h2, q.h2 + q.h724);
    // Two bars of nearly equal width and four feet within 2 of each other make an I. If the left
    // wing row lies near the middle and the strokes are straight, the bar marker is written
    // instead, except in the kCutPass mode.
    if (topBar() && bottomBar() && topSpan() > q.w2 + q.w4 && mR2 >= q.w4 && std::abs(topSpan() - bottomSpan()) <= 3 &&
        ftl > 0 && ftr > 0 && fbl > 0 && fbr > 0 && std::abs(ftl - ftr) <= 2 && std::abs(fbl - ftr) <= 2 &&
        std::abs(fbl - fbr) <= 2) {
        if (k.lines(-1, 1) && a == 0 && rw == 0 && passMode(s) != kCutPass && q.h3 + q.h12 <= lw &&
            lw < q.h2 + q.h12)
            return exitCode(s, kMarkBar, 1);
        return one(kI);
    }
    const int jl = PLn() >= 1 && PLn() <= 2 ? std::abs(QLrow(PLn())) : 0;
    if ((PLn() == 1 || PLn() == 2) && QLn() < 3 && PLrow(1) < 0 && std::abs(PLrow(1)) <= q.h524 && k.pr.jumps() == 0 &&
        QRn() == 1 && QRrow(1) < 0 && std::abs(QRrow(1)) <= q.h2 + q.h12 && std::abs(QRrow(1)) > jl &&
        std::abs(QRrow(1)) > std::abs(QLlast()) && noShallow() && ftr == 0 && s->right_stroke == -5 &&
        s->top_right_col - s->bottom_right_col > q.w8)
        return one(kQuestion);
    // Without a top bar the next tests all fail, so the shape goes through upperLeftFrom9() to
    // narrow().
    if (!topBar())
        return upperLeftFrom6();
    if (bottomBar() && !((ftl <= 1 && pTL == 0) || (ftr != 0 && pTR != 0)) && fbl > 1 && fbr > 1 &&
        std::abs(fbl - fbr) <= q.w6) {
        // An edge step near mid-height, or a left wing well below the upper left prone value,
        // speaks against a plain l. Each ends the search with 0.
        if (PLn() > 0 && between(q.h3, std::abs(PLrow(1)), q.h2 + q.h12))
            return 0;
        if (QRn() > 0 && between(q.h3, std::abs(QRrow(1)), q.h2 + q.h12))
            return 0;
        if (pTL != 0 && lw != 0 && lw < q.h2 + q.h12 && lw - pTL > q.h4)
            return 0;
        return one(kl);
    }
    const int mRu = meanRightMargin(q.h6, q.h2 - q.h6);
    if (topSpan() > q.w2 + q.w4 && mR2 >= q.w4 && Eb < q.w2 - q.w8 && mRu >= q.w4 &&
        s->bottom_left_col - s->top_left_col >= q.w8) {
        if (QRn() > 0 && std::abs(QRrow(1)) > q.h2)
            return 0;
        if (s->right_stroke == -1 && QRn() == 0 && ftr == 0)
            return 0;
        // A single large left jump near the top, with both bottom columns lying left, turns the T
        // into a 7. jumpSize counts from 0, so this is the jump that PLrow(1) names.
        if (k.lines(-2, 2) && PLn() == 1 && QRn() == 0 && PLrow(1) < 0 && std::abs(PLrow(1)) < q.h4 &&
            k.pl.jumpSize(0) > q.w2 && s->bottom_left_col < q.w3 && s->bottom_right_col < q.w2)
            return one(k7);
        return one(kT);
    }
    return upperLeftFrom6();
}

int Plain::upperLeftFrom6()
{
    // With the top vertical bar in the left half, T is tried again without the right margin tests,
    // but a straight left jump below mid-height now refuses it as well.
    if (1 <= s->top_vbar_left && s->top_vbar_left < q.w2) {
        if (!topBar() || topSpan() <= q.w2 + q.w4)
            return upperLeftFrom9();
        if (s->bottom_left_col - s->top_left_col < q.w8 || Eb >= q.w2 - q.w8)
            return upperLeftFrom8();
        if (QRn() > 0 && std::abs(QRrow(1)) > q.h2)
            return 0;
        if (s->right_stroke == -1 && QRn() == 0 && ftr == 0)
            return 0;
        if (fbl == 0 && PLn() == 1 && std::abs(PLrow(1)) > q.h2 && QRn() == 0)
            return 0;
        return one(kT);
    }
    if (!topBar() || topSpan() <= q.w2 + q.w4)
        return upperLeftFrom9();
    return upperLeftFrom8();
}

int Plain::upperLeftFrom8()
{
    // The left edge starts far left, jumps right under the bar and drifts back. In width 24, a top
    // column of 2 and edges 16, 13, 10 pass.
    if (Eb < q.w2 && s->top_left_col < q.w4 && PL(1) > q.w3 && PL(1) - PL(2) >= q.w12 && PL(2) - PL(3) >= 1)
        return one(k7);
    return upperLeftFrom9();
}

int Plain::upperLeftFrom9()
{
    // The top foot must be longer on the left and the bottom foot longer on the right, as a
    // diagonal between two bars leaves them. z and Z share this form, so exitWith gets both codes.
    if (a == 0 && topBar() && bottomBar() && topSpan() > q.w2 + q.w6 && bottomSpan() > q.w2 + q.w6 && ftl >= q.w3 &&
        ftl - ftr >= q.w524 && fbr >= q.w3 && fbr - fbl >= q.w524) {
        if (rightEdgeStraight() && prev() == 3)
            return one(kl);
        return exitWith(s, kz, kZ, 16);
    }
    return narrow();
}

int Plain::narrow()
{
    if (a == 0 && w < q.h2 && fbl > 0 && fbr > 0 && ftr == 0 && std::abs(fbl - fbr) <= q.w8)
        return one(kl);
    const int Et = fre::verify::band(s, 1, q.h2 - q.h6).average;
    // Rows almost as wide as the shape in both halves, with no right foot, are read as a three.
    // Below height 15 the width may exceed the height by 1 at most: 15 by 14 passes, 16 by 14
    // gives 0.
    if (std::abs(Et - w) < q.w6 && std::abs(Eb - w) < q.w6 && fbr == 0) {
        if (h < kSmallThree && w - h > 1)
            return 0;
        return one(k3);
    }
    // Taken before the jump count is known, but compared only where PLn() has shown that a jump
    // exists.
    const int j1 = std::abs(PLrow(1));
    if (PLn() == 2) {
        // A first jump exactly at h3 + h12 may still be a five, and if it is not one it goes on.
        // Only a jump below that row ends the search.
        if (j1 >= q.h3 + q.h12 && ftr > q.w4 && j1 > rWaist && fbr == 0 && topBar() && topSpan() > q.w2 + q.w4)
            return one(k5);
        if (j1 > q.h3 + q.h12)
            return 0;
    } else if (PLn() > 2 && j1 > q.h3 + q.h12) {
        return 0;
    }
    // these two tests take h/3 truncated, not the ladder's third
    const int third = h / 3 + q.h12;
    if (a == 0) {
        const int mL = meanLeftMargin(q.h3 + q.h8, q.h2 + q.h724);
        if (bottomBar() && std::abs(Et - bottomSpan()) >= q.w524 && pBL != 0 && mL >= q.w524 && w < q.h3 + q.h12)
            return one(kl);
        if (pBR != 0 && pBL != 0 && mL >= q.w3 && std::abs(Et - bottomSpan()) >= q.w724)
            return one(kl);
        // Feet and width choose the way on. narrowFrom5(true) is used where w < h2 is already
        // known, and narrowFrom6() where the shape is too wide or its single jump could not meet
        // the two-jump test.
        if (fbl != 0) {
            if (fbl < 0 || ftr != 0 || fbr < 1 || std::abs(fbl - fbr) > q.w8)
                return narrowFrom5(false);
            if (w >= q.h2)
                return narrowFrom6();
            if (PLn() != 1)
                return narrowFrom5(true);
            if (j1 >= third)
                return narrowFrom6();
            return one(kl);
        }
        if (ftr != 0 || fbr != 0)
            return narrowFrom5(false);
        if (w >= q.h2)
            return narrowFrom6();
        if (PLn() != 1 || j1 >= third)
            return narrowFrom5(true);
        return one(kl);
    }
    return narrowFrom5(false);
}

int Plain::narrowFrom5(bool fromSecond)
{
    if (!fromSecond && w >= q.h2)
        return narrowFrom6();
    // One jump near the top and one near the bottom leave a plain stem between them, as serifs on
    // an l do.
    if (PLn() == 2 && std::abs(PLrow(1)) < h / 3 + q.h12 && std::abs(PLrow(2)) > (h - 1) - q.h524)
        return one(kl);
    return narrowFrom6();
}

int Plain::narrowFrom6()
{
    if (topBar()) {
        if (std::abs(topSpan() - w) <= q.w8 && ftl >= q.w2 && ftr == 0 && fbl >= 0 && fbr >= 0 &&
            std::abs(fbl - fbr) <= q.w8 && w <= q.h3 + q.h12)
            return one(kl);
        if (w < q.h2 && s->top_right_col >= PR(1) && PR(1) >= PR(2) && PR(2) >= PR(3) && PR(3) >= s->bottom_right_col &&
            PL(1) >= PL(2) && PL(2) >= PL(3) && PL(3) >= s->bottom_left_col)
            return one(kl);
    }
    // h / 3 is truncated here too: for height 20 the left wing row must be 1 to 5.
    if (a == 0 && 0 < lw && lw < h / 3 && fbl >= 1 && ftr >= 0 && PL(2) >= PL(3) && PL(3) >= PL(4) && PR(1) >= PR(2) &&
        PR(2) >= PR(3) && PR(3) >= PR(4))
        return oneOrEl();
    return lastForms();
}

int Plain::lastForms()
{
    const int Et = fre::verify::band(s, 1, q.h2 - q.h6).average;
    // An upper part much wider than the lower, together with a neck, makes the question mark.
    if (Et - Eb > q.w4 && neck != 0)
        return one(kQuestion);
    // The right edge must bulge in the middle: with w4 at 5, edges of 10, 16 and 10 at points 0, 2
    // and 4 pass. Types 0 and 2 then give the comma, the others the parenthesis.
    if (a == 0 && (ftl >= 1 || fbl >= 1) && PR(2) - PR(0) >= q.w4 && rw == 0 && PR(2) - PR(4) >= q.w4 && ftr == 0 &&
        fbr == 0)
        return one(k.type != 0 && k.type != 2 ? kParen : kComma);
    if (PLn() == 1 && PLrow(1) < 0 && std::abs(PLrow(1)) <= q.h3 && ftl >= q.w2 && fbl >= 0 && fbr >= 0 &&
        std::abs(fbl - fbr) <= 2 && a == 0 && rw == 0 && lw < q.h6 && QRn() == 0 && ftr == 0 && noShallow() &&
        ftl - fbl > q.w3) {
        // The stricter test names a real 7. What fails it becomes the broken-seven marker, or in
        // the kCutPass mode goes on to the tests below.
        if (k.lines(-2, 2) && fbr == 0 && s->top_left_col == 0 && s->top_right_col == w - 1 &&
            s->bottom_left_col <= q.w3 && s->bottom_right_col <= q.w2 + q.w6)
            return one(k7);
        if (passMode(s) != kCutPass)
            return exitCode(s, kMarkSeven, 1);
    }
    if ((s->left_stroke == 4 || s->right_stroke == -4) && handOff(s, FRE_left_arrow))
        return 1;
    // The black span must grow by at least 2 from one edge point to the next: spans 3, 5, 7 pass,
    // 3, 4, 6 do not.
    if (noShallow() && ftl == 0 && ftr == 0 && PLn() == 1 && PLrow(1) < 0 && PR(4) - PL(4) < q.w3 &&
        PR(0) - PL(0) <= q.w3 + q.w12 && PR(0) - PL(0) + 1 < PR(1) - PL(1) && PR(1) - PL(1) + 1 < PR(2) - PL(2))
        return one(k4);
    if (topBar()) {
        if (a == 0 && bottomSpan() < q.w6 && PLn() == 1 && std::abs(PLrow(1)) < q.h4)
            return one(k7);
        if (topSpan() > q.w2 + q.w4 && Eb < q.w2 && s->top_left_col < q.w4 && PL(1) > q.w2 && ftl > q.w2 &&
            PL(1) >= PL(2) && PL(2) >= PL(3))
            return one(k7);
    }
    // A last chance for a 1, taken only after a previous class of 1 or 2; otherwise the shape gets
    // 0.
    if (QRn() == 0 && a == 0 && rw == 0 && QLn() < 3 && 0 < lw && lw < q.h2 && !topBar() && w < q.h2 &&
        std::abs(PL(2) - PL(3)) <= 2 && std::abs(PL(3) - PL(4)) <= 2 && s->right_stroke == -1 &&
        (prev() == 1 || prev() == 2))
        return one(k1);
    return 0;
}

int Plain::wings()
{
    // Set when a left foot rules out the plus and the first l and t tests, which leaves the corner
    // test as the next one.
    bool toThree = false;
    if (k.type == 2) {
        if (ftl != 0 || fbl != 0)
            toThree = true;
        else if (ftr == 0 && fbr == 0 && h - w < q.h6)
            return one(kPlus);
    } else if (ftl != 0) {
        toThree = true;
    }
    // A shape at least h6 taller than wide, without a bottom left or top right foot, is a t. A
    // single left change close to the top with straight strokes makes it an l instead.
    if (!toThree && fbl == 0 && ftr == 0 && (fbr == 0 || pBR == 0) && h - w >= q.h6) {
        if (k.lines(-1, 1) && rw == 0 && pTR == 0 && pBR == 0 && pTL == 0 && QRn() == 0 && QLn() == 1 &&
            std::abs(QLrow(1)) <= q.h524)
            return one(kl);
        return one(kt);
    }
    if (FRE_right_up_corner(s, 0, q.h524, w - 1) == 1)
        return one(k.type == 2 ? kr : kf);
    if (pTL == 0 && pTR == 0 && pBL == 0 && pBR == 0 && (w - 1) - s->top_right_col > q.w8)
        return one(kt);
    if (k.type > 4 && pBR == 0)
        return one(kf);
    // If the r routine refuses, the shape still becomes a t, the answer for whatever is left, so
    // this method never passes a shape on.
    if (k.nST() == 1 && k.ST.last_row - k.ST.first_row < q.h4 && handOff(s, FRE_r_feature_detect))
        return 1;
    return one(kt);
}

} // namespace

int withoutLeftBay(FRE_CHAR_STATE* s)
{
    // A new Plain for each call means that no measurement, Eb included, carries over from the
    // shape before.
    Plain p(s);
    return p.run();
}

} // namespace fre::earlier
