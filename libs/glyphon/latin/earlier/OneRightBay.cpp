// Shapes with one bay open to the right by their key: the 'p' and '6' tests,
// the broken and star hand-offs and '(' first, then the shapes without any
// side bay (r, i, t, f, E, F, T, I, l, L, z, s, c, '[', 5, '+' and the
// glyphless code 13). Shapes with exactly one right bay go on in
// OneRightBayBay.cpp.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/OneRightBay.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <cstdlib>

using namespace fre::earlier;

namespace {

// Sorts shapes by a long chain of measurements in which the first match decides, so moving a test
// can change the glyph even if both tests stay as they are. FRE_1600 builds a OneRight, and run
// asks entry first, then branches on the side bays. Without side bays, noSideBay leads on to
// step24 when `a` is not zero and otherwise through the bar, wing and foot tests of the other
// steps. Steps mostly end in a glyph or in 0 for a refusal; entry, step11 and step19 can also
// return -1, meaning undecided. The state and its measurements are shared by all steps through the
// object.
constexpr int kWordClass = 3, kDigitClass = 2, kPunctClass = 4;
// the star test is for small shapes only
constexpr int kStarHeight = 20, kStarBoxHeight = 22, kStarBoxWidth = 20;
// a short wide shape is not an r with a top bay
constexpr int kShortHeight = 11;
// At height 11 the limit is 18.7 columns, so width 19 is refused and width 18 still passes.
constexpr double kWideRatio = 1.7;
// a tiny tall shape is left to the bracket and comma verifiers
constexpr int kTinyHeight = 15, kTinyWidth = 9;
// the l/L and I tests drop the row-ends slack with this height
constexpr int kTallHeight = 18;
// In step21 a shape no higher than this and at least two columns wider than high is refused before
// FRE_CG is asked.
constexpr int kSmallHeight = 9;

} // namespace

namespace fre::earlier {

int OneRight::entry()
{
    // Rows from QRrow, QLrow and PRrow are signed and counted from 1, while k.sr.absRow and
    // k.sl.absRow count from 0 and drop the sign. QRrow(1) and k.sr.absRow(0) thus speak of the
    // same step.
    const int QR1 = QRrow(1);
    // 'p' with a low right bay
    if (noWings() && k.nRB() == 1 && R1.kind == 4 && R1.first_row < q.h4 && between(q.h2, R1.last_row, q.h2 + q.h4) &&
        (QRn() == 1 || (QRn() == 2 && QRrow(2) >= q.h2 + q.h4)) && QR1 < 0 && std::abs(QR1) >= R1.last_row - 1 &&
        type() > 3) {
        // Two outlines count as p: a straight left side with a bay that narrows at its opening, or
        // left code 2 with a small mouth. If neither fits, the shape goes on to the next tests.
        if (leftLine() == 1 && QLn() == 0 && R1.open_end < R1.mid_right && R1.mid_left <= R1.open_start)
            return with(kp, kP);
        if (leftLine() == 2 && R1.open_end <= q.w2 && R1.gravity_col >= R1.open_end && mouth() <= q.w8)
            return with(kp, kP);
    }
    // '6'
    if (leftLine() == 4 && k.nLB() == 0 && h > w && QLn() == 0 && noShallow() && ftl == 0 && fbl == 0 && fbr == 0 &&
        k.nRB() == 1 && R1.kind == 2 && q.h3 <= R1.first_row && R1.first_row <= q.h2 &&
        R1.mid_right - R1.mid_left >= q.w3 && R1.gravity_col >= R1.open_end && s->top_right_col >= R1.mid_right &&
        s->top_left_col >= q.w3 && mouth() <= q.w6 &&
        (QRn() == 0 || (QRn() == 1 && q.h3 <= QR1 && QR1 <= R1.first_row)))
        return one(k6);
    // When one of these routines takes the shape, the search ends with 1 and no glyph is chosen
    // here.
    if (handTo(FRE_broken_capital_D) || handTo(FRE_broken_o))
        return 1;
    if (fre::verify::bigHook(s))
        return 0;
    // asterisk and star
    if (h < kStarHeight && k.nSB() == 1 && QLn() == 1 && QRn() == 1 &&
        !(k.nRB() == 1 && R1.kind == 4 && R1.last_row <= q.h3)) {
        const int l = k.sl.absRow(0), r = k.sr.absRow(0);
        // Halfway between the lower of the two steps and the last row. For h 18 and steps in rows
        // 8 and 9 this is (17 + 9) >> 1 = 13, so rows 14 to 16 are measured. Both ends are checked
        // against the image first.
        const int row = (h - 1 + std::max(l, r)) >> 1;
        if (k.g.in(row + 1) && k.g.in(row + 3)) {
            const auto m = fre::verify::widestMargins(s, row + 1, row + 3);
            if (std::abs(l - r) <= 2 && m.left > q.w8 && m.right > q.w8)
                return one(kStar);
        }
    }
    if (h <= kStarBoxHeight && w <= kStarBoxWidth && std::abs(w - h) <= 3 && (k.nST() > 0 || k.nSB() > 0) &&
        handTo(FRE_star))
        return 1;
    // '('
    if (k.nLB() == 0 && k.nRB() == 0 && w <= q.h2 + q.h6 && leftLine() == 4 && QLn() == 0 && ftl == 0 && fbl == 0 &&
        noShallow() && std::abs(s->top_right_col - s->bottom_right_col) <= 3 && noWings()) {
        // Height 15 with width 6 gives 15 - 12 = 3 and is refused when diff_sum_top_left is below
        // 1; width 5 gives 5 and stays an opening parenthesis.
        if (h <= kTinyHeight && w <= kTinyWidth && s->diff_sum_top_left < 1 && h - 2 * w <= 3)
            return 0;
        return one(kOpenParen);
    }
    // Undecided, as opposed to 0, which would end the search as a refusal.
    return -1;
}

int OneRight::run()
{
    // A refusal from entry is final too, hence the test for >= 0 and not for > 0.
    const int e = entry();
    if (e >= 0)
        return e;
    if (k.nRB() == 1)
        return oneBay();
    if (k.nLB() > 0 || k.nRB() > 1)
        return 0;
    int16_t mean = 0, widest = 0;
    FRE_left_right_w(s, &mean, &widest, q.h3 + q.h8, q.h2 + q.h724, 1);
    // step11 reads mL, so it has to be set before noSideBay runs. The widest value is not kept.
    mL = mean;
    return noSideBay();
}

int OneRight::noSideBay()
{
    // 'r' with a top bay
    if (k.nST() > 0 && k.nSB() == 0 && !(PRrow(1) >= 0 && type() != 2 && prev() != kWordClass)) {
        if (a > q.h4)
            return 0;
        const int drop = PR(0) - PR(2);
        if (PRn() > 0 && std::abs(PRrow(1)) < q.h2 && drop > q.h2 + q.h6 && drop >= q.w2 + q.w6)
            return 0;
        if (h <= kShortHeight && w > kWideRatio * h)
            return 0;
        // The row above the jump is checked against the image before its last column is read.
        if (PRn() == 1 && between(0, PRrow(1), q.h3) && k.g.in(PRrow(1) - 1) &&
            PR(3) - lastCol(PRrow(1) - 1) > q.h3)
            return 0;
        return one(kr);
    }
    // brackets: a narrow shape with two straight sides, without arms, feet
    // to the left or shallow bays, is first the bracket verifier's
    if (a != 0)
        return step24();
    if (w <= q.h724 && lines(-1, 1) && lw == 0 && rw == 0 && ftl == 0 && fbl == 0 && noShallow() &&
        handTo(FRE_bracket))
        return 1;
    // 'i'
    if (lw >= q.h724) {
        // The two lower feet may differ by at most 2 columns. The second form, for a left wing
        // beyond q.h724, takes low steps of nearly equal size on both sides in place of feet.
        if (p8 == 0 && fbl > 0 && fbr > 0 && std::abs(fbl - fbr) <= 2)
            return one(ki);
        if (lw > q.h724 && p8 == 0 && QLn() == 3 && QRn() == 1 && QLrow(3) > q.h2 + q.h6 && QRrow(1) > q.h2 + q.h6 &&
            QLsize(3) >= q.w3 && std::abs(QLsize(3) - QRsize(1)) <= 2)
            return one(ki);
    }
    if (lw == 0 && p8 == 0 && neck != 0 && prev() != kPunctClass)
        return one(ki);
    // 't' and 'f' by the right wing
    if (rw != 0) {
        if (rw <= q.h4 && lw == 0) {
            const int tl = s->top_left_col;
            // Straight means that the left edges stay within one column of the top left corner.
            const bool straight =
                std::abs(tl - PL(1)) <= 1 && std::abs(tl - PL(2)) <= 1 && std::abs(tl - PL(3)) <= 1;
            if ((straight || (leftLine() == 1 && ftl == 0 && ftr == 0 && fbl == 0)) && s->bottom_left_col >= PL(3) &&
                fbr >= q.w2 && ftr < fbr)
                return one(kt);
        }
        // This reading needs a word before it, two or three right steps and the last of them low,
        // because the outline alone is weak evidence.
        if (between(q.h6, rw, q.h3) && lw == 0 && QLn() == 0 && ftl == 0 && !(ftr != 0 && s->top_right_col >= q.w2) &&
            fbl == 0 && p6 == 0 && 1 < QRn() && QRn() <= 3 && QRrow(QRn()) >= q.h2 + q.h6 &&
            ((PRn() == 1 && std::abs(PRrow(1)) < q.h2) || QRsize(QRn()) >= q.w2) && prev() == kWordClass)
            return one(kt);
        // For f the right wing must end well below p2 while the lower feet are about equal. The
        // further in the top left corner lies, the shorter the top right foot may be.
        if (p2 != 0 && lw == 0 && rw - p2 >= q.h524 && fbl >= 0 && fbr >= 0 && ftl == 0 &&
            std::abs(fbr - fbl) <= q.w8) {
            const int tl = s->top_left_col;
            if ((ftr > q.w4 && tl >= q.w3) || (ftr >= q.w2 && tl >= q.w4) ||
                (ftr >= q.w2 && type() == 5 && PL(1) < tl && leftLine() == 1 && 2 * w <= h))
                return one(kf);
        }
    } else if (between(q.h8, lw, q.h3 + 1) && rightLine() == -1 && (leftLine() == 1 || leftLine() == 4) &&
               QLn() == 0 && QRn() == 1 && QRrow(1) > q.h2 + q.h6 && ftl == 0 && ftr == 0 && fbl == 0 && fbr > 1 &&
               prev() != kDigitClass) {
        return one(kt);
    }
    // Each span in this class is read only after the matching bar test came out true. step11 and
    // step15to17 may use topSpan() because their caller has made that test; keep this order when
    // moving code.
    if (topBar()) {
        const int r = step11();
        if (r >= 0)
            return r;
    }
    // 's'
    if (s->diff_sum_top_left <= -q.w8 && s->diff_sum_bottom_right <= -q.w8 && QLn() == 1 &&
        k.sl.absRow(0) > q.h2 + q.h12 && QLsize(1) >= q.w4 && QRn() == 1 && k.sr.absRow(0) <= q.h3 &&
        QRsize(1) >= q.w4)
        return with(ks, kS);
    // bottom bar
    if (botBar() && std::abs(botSpan() - w) <= q.w8 && ftl == 0 && ftr == 0 && fbl == 0 && fbr >= q.w3) {
        // After these two returns both wings are 0, so the l and L forms below need not test them.
        if (lw == 0 && rw != 0)
            return one(kt);
        if (lw != 0)
            return 0;
        if (w < q.h2 && s->diff_sum_bottom_left > q.w8 && PL(3) < PL(4) && PL(2) < PL(4) && fbr > q.w2)
            return one(kl);
        return step13Form();
    }
    if (!topBar()) {
        // Type 2 with equal wings gets one r test more than step18 makes; after that the path is
        // the same, step19 when both lower feet are present and then step20.
        if (type() == 2 && lw != 0 && rw != 0 && p2 != 0 && lw == rw) {
            if (fbl > 0 && fbr > 0) {
                if (std::abs(fbl - fbr) <= q.w8)
                    return one(kr);
                const int r = step19(std::abs(fbl - fbr));
                return r >= 0 ? r : step20();
            }
            return step20();
        }
        return step18();
    }
    return step15to17();
}

// The l-form or the L-form after a full bottom bar.
int OneRight::step13Form()
{
    // Without a word before it, a straight-sided shape is taken for L unless pass 8, a narrow
    // width and a single right jump together speak for l. The remaining shapes go by width, or by
    // pass 8 after a word.
    if (prev() != kWordClass && lines(-1, 1))
        return pass() == 8 && w < q.h3 + q.h12 && PRn() == 1 ? lForm() : LForm();
    if (w < q.h2 || (pass() == 8 && prev() == kWordClass))
        return lForm();
    return LForm();
}

int OneRight::step11()
{
    const int tl = s->top_left_col;
    if (midBar()) {
        // Left edges such as 2, 3, 2, 1, 2 are flat, as none is more than one column from the
        // first; a 4 among them is not.
        bool flat = true;
        for (int i = 1; i <= 4; ++i)
            flat = flat && std::abs(PL(0) - PL(i)) <= 1;
        if (flat && fbl == 0 && ftl == 0 && ftr >= q.w3 && std::abs(topSpan() - w) <= q.w8 &&
            std::abs(midSpan() - w) <= q.w8 && 2 < QRn() && QRn() <= 4 && k.sr.absRow(0) <= q.h4 &&
            QRsize(1) >= q.w3 && QRsize(2) >= q.w3 && QRsize(3) >= q.w3) {
            // With a flat back and three long right steps, E also needs a full bottom bar and a
            // last step near the bottom. F needs exactly three steps and no foot; anything between
            // the two is refused.
            if (fbr >= q.w3 && botBar() && std::abs(botSpan() - w) <= q.w8 &&
                k.sr.absRow(QRn() - 1) >= (h - 1) - q.h724)
                return one(kE);
            return QRn() == 3 && fbr == 0 ? one(kF) : 0;
        }
        // A looser form for backs that slant: the left edges may move left going down, but not
        // right. The bottom span then separates E from F.
        if (botBar() && topSpan() > q.w2 + q.w6 && midSpan() > q.w2 + q.w6 && topSpan() >= midSpan() && ftr > q.w3 &&
            ftl == 0 && tl >= PL(1) && PL(3) <= PL(2) && PL(2) <= PL(1) && s->bottom_left_col <= PL(3)) {
            if (botSpan() > q.w2 + q.w6 && fbr > q.w3)
                return one(kE);
            if (topSpan() - botSpan() > q.w4)
                return one(kF);
        }
    }
    // A top bar much longer than the bottom one leaves as T when both upper feet are long,
    // otherwise as r.
    if (!midBar() && botBar() && topSpan() - botSpan() > q.w2 - q.w8 && h - w > q.h2 - q.h6) {
        if (ftl >= q.w4 && ftr >= q.w4 && fbl < 2 && fbr < 2 && std::abs(ftl - ftr) <= 2 && type() == 5)
            return one(kT);
        if (ftl >= q.w524 && ftr >= q.w4 && type() == 5 && PL(2) >= PL(3) && s->bottom_left_col <= PL(3) &&
            PR(2) >= PR(3) && s->bottom_right_col <= PR(3))
            return one(kT);
        return one(kr);
    }
    if (midBar() && topSpan() - midSpan() > q.w12 && ftr > q.w2 && ftl == 0 && fbl == 0 && fbr == 0)
        return one(kF);
    if (botBar() && mL >= q.w4 && ftl > 0 && ftr > 0 && fbl > 0 && fbr > 0) {
        const int dSpan = std::abs(topSpan() - botSpan()), dTop = std::abs(ftl - ftr), dBot = std::abs(fbl - fbr);
        // Serifs match when the spans and both pairs of feet differ by at most 2, or by 3 in pass
        // 8. A shape with matching serifs is decided inside this block.
        const bool even = (dSpan <= 2 && dTop <= 2 && dBot <= 2) || (pass() == 8 && dSpan <= 3 && dTop <= 3 && dBot <= 3);
        if (even) {
            // A right foot at least two columns longer than the left speaks for l, as with 3 and
            // 5, unless straight sides and no foot of exactly 1 make it an I.
            if (fbr - fbl > 1 && prev() != kPunctClass) {
                if (lines(-1, 1) && ftl != 1 && ftr != 1 && fbl != 1 && fbr != 1 && dBot <= 2)
                    return one(kI);
                return one(kl);
            }
            const bool skip = h > kTallHeight && rightLine() != -4 && w < q.h2 + q.h4;
            if (!skip) {
                if (type() != 2 && prev() != kWordClass)
                    return one(kI);
                if (ftr >= q.w3)
                    return one(kr);
            }
            if (prev() == kWordClass && leftLine() == 2 && QLn() == 0 && PRn() == 0 && p8 != 0 && p4 != 0 &&
                p2 == 0 && p6 == 0)
                return one(kl);
            return one(kI);
        }
    }
    // The diagonal shows as one left step in the upper half and one right jump in the lower half.
    if (botBar() && topSpan() > q.w2 + q.w6 && botSpan() > q.w2 + q.w6 && QLn() == 1 && PRn() == 1 &&
        k.sl.absRow(0) < q.h2 && q.h2 < std::abs(PRrow(1))) {
        const bool zShape = (ftl >= q.w4 && ftl - ftr >= q.w8 && fbr >= q.w724 && fbr - fbl >= q.w6) ||
                            k.nSB() == 1 || k.nST() == 1;
        if (zShape) {
            if (prev() == kWordClass && w < q.h2 && type() == 5)
                return 0;
            const int tr = s->top_right_col;
            // A right side straight to within one column contradicts a diagonal, so after a word
            // this is l.
            if (std::abs(tr - PR(1)) <= 1 && std::abs(tr - PR(2)) <= 1 && std::abs(tr - PR(3)) <= 1 &&
                prev() == kWordClass)
                return one(kl);
            return with(kz, kZ);
        }
    }
    // Undecided: noSideBay carries on with its own tests.
    return -1;
}

int OneRight::step15to17()
{
    // top bar found, full width, no bottom bar
    if (w - topSpan() <= q.w8 && !botBar()) {
        // Upper feet of 5 and 2 pass through the second form when the line codes are 2 and -2,
        // since a difference of 3 is still allowed there.
        if (ftl > 0 && ftr > 0 &&
            (std::abs(ftl - ftr) <= q.w8 || (lines(-2, 2) && -3 <= ftl - ftr && ftl - ftr <= 3)))
            return one(kT);
        if (w - topSpan() < q.w8 && ftl > q.w524 && ftr > q.w524 && std::abs(ftl - ftr) <= q.w6 && PL(1) >= PL(2) &&
            PL(2) >= PL(3) && s->bottom_left_col <= PL(3) && PR(1) >= PR(2) && PR(2) >= PR(3) &&
            s->bottom_right_col <= PR(3))
            return one(kT);
    }
    if (!botBar())
        return step17();
    const int third = w / 3;
    if (type() >= 5 && w - botSpan() <= q.w6) {
        // The bottom must outreach the top by a third of the width, rounded down. At width 20 that
        // is 6: spans 18 and 12 go on, 18 and 13 are left to step17.
        if (botSpan() - topSpan() < third)
            return step17();
        bool flat = true;
        for (int i = 1; i <= 3; ++i)
            flat = flat && std::abs(PL(4) - PL(i)) <= 1;
        if (flat) {
            // The three tests trade evidence: the more the upper left foot, the lower left foot or
            // the width speaks for l, the larger the gap between fbr and ftl may be, from 3
            // through 4 to 5. L is what remains unless a right jump near the top refuses the
            // shape.
            if (q.h2 >= w && (prev() == kWordClass || (ftl > 0 && ftr < 2 && fbr > 0 && fbr - ftl <= 3)))
                return lForm();
            if (q.h3 + q.h12 >= w && ftl > 0 && fbl > 0 && ftr == 0 && prev() != kPunctClass && fbr - ftl <= 4)
                return lForm();
            if (q.h2 >= w && ftl > 1 && fbl > 1 && ftr == 0 && prev() != kPunctClass && fbr - ftl <= 5)
                return lForm();
            if (PRn() == 1 && between(0, PRrow(1), q.h4))
                return 0;
            return LForm();
        }
        if (leftLine() == 1 && (ftl >= 2 || (QLn() == 1 && k.sl.absRow(0) < q.h4)) && ftr == 0 && fbl > 1 &&
            fbr > 0 && prev() == kWordClass)
            return one(kl);
        if (lines(-1, 1)) {
            if (ftl > 1 && fbl > 1 && ftr == 0 && p2 == 0 && fbr > 1 && std::abs(ftl - fbl) <= 2 &&
                std::abs(fbl - fbr) <= 3 && prev() != kPunctClass)
                return one(kl);
            if (pass() != 8 && QLn() == 2 && QRn() == 1 && QLrow(2) > q.h2 + q.h6 && QRrow(1) > q.h2 + q.h6 &&
                std::abs(QLrow(2) - QRrow(1)) < q.w8)
                return one(kl);
        }
        if ((fbl > 0 && fbr > 0 && std::abs(fbl - fbr) <= q.w6) || w < q.h2)
            return lForm();
        return LForm();
    }
    if (type() < 5 || w - botSpan() > q.w6) {
        // With a foot at the lower right alone, the previous word or a left edge that moves in at
        // the bottom turns the shape into the l form.
        if (botSpan() - topSpan() >= third && botSpan() > q.w2 + q.w6 && fbl == 0 && fbr > q.w2 && ftl == 0 &&
            ftr == 0)
            return prev() == kWordClass || PL(4) - PL(2) > q.w8 ? lForm() : LForm();
    }
    return step17();
}

int OneRight::step17()
{
    const int tl = s->top_left_col, tr = s->top_right_col, bl = s->bottom_left_col, br = s->bottom_right_col;
    if ((leftLine() == 2 || rightLine() == -2) && w < q.h2 && PLn() == 0 && PRn() == 0 && p8 != 0 && p4 != 0 &&
        p6 == 0 && p2 == 0 && br <= PR(2) && lw == 0 && rw == 0 && QRn() == 1 && QRrow(1) > q.h2 + q.h12)
        return one(kl);
    if (type() == 2 && QRn() > 0 && QRsize(1) < q.w12 && p4 != 0 && p6 == 0)
        return one(kt);
    // The two right feet of c must be long and nearly equal, and no middle bar may be present,
    // which would suggest E.
    if (botBar() && !midBar() && w > q.h3 + q.h12 && topSpan() > q.w2 + q.w4 && botSpan() > q.w2 + q.w4 &&
        fbr >= q.w3 && ftr >= q.w3 && std::abs(ftr - fbr) <= q.w12 && fbl == 0 && ftl == 0)
        return with(kc, kC);
    if (leftLine() == 4 && ftl == 0 && fbl == 0 && lw == 0 && rw == 0 && QLn() == 0 && noShallow() &&
        std::abs(tr - br) <= 2)
        return with(kc, kC, 17);
    // Types other than 2 end here as an opening square bracket or go on to step18, so the rest of
    // this step can take type 2 for granted.
    if (type() != 2) {
        if (botBar() && !midBar() && w <= q.h3 && topSpan() > q.w2 + q.w4 && botSpan() > q.w2 + q.w4 &&
            fbr >= q.w3 && ftr >= q.w3 && std::abs(tl - PL(1)) <= 1 && std::abs(tl - PL(2)) <= 1 &&
            std::abs(tl - PL(3)) <= 1 && std::abs(tl - bl) <= 1)
            return one(kOpenSquare);
        return step18();
    }
    // character type 2: every exit is decided here
    if (tl > PL(1) && PL(1) > PL(2) && PL(2) >= PL(3) && bl >= PL(3) && br - PR(3) > 2 && fbl == 0 && fbr > 0)
        return 0;
    if ((leftLine() == 1 || leftLine() == 3) && (rightLine() == -1 || rightLine() == -3) && rw < q.h4 && fbl == 0 &&
        ftr == 0 && QLn() == 0 && bl >= tl && noShallow() && tr <= q.w2 && PRn() == 1 && PRrow(1) >= q.h2 + q.h3)
        return exitCode(s, kCode13, 1);
    if (lines(-1, 1)) {
        if (QRn() == 1 && k.sr.absRow(0) > q.h2 && ftl > 0 && ftr == 0) {
            // The step is known to lie below q.h2 by its absolute row, so a value of 0 or less
            // means that its sign is negative.
            if (QRrow(1) <= 0 || fbl != 0)
                return 0;
            return fbr >= q.w3 ? exitCode(s, kCode13, 1) : 0;
        }
        if (ftr == 0 && p2 == 0 && PRn() == 1 && std::abs(PRrow(1)) > q.h2 && br - tr > q.w3)
            return 0;
    }
    if (lw == rw && lw > 2 && leftLine() != 2 && rightLine() != -2 && fbl == 0 && PRn() > 0 && PRrow(1) > q.h2)
        return one(kt);
    if (lines(-2, 2) && QLn() == 1 && QRn() == 1 && QLrow(1) < 0 && k.sl.absRow(0) < q.h3 &&
        QRrow(1) > q.h2 + q.h6 && botBar() && topSpan() >= q.w2 + q.w3 && botSpan() >= q.w2 + q.w3 && noShallow())
        return with(kz, kZ);
    const int drop = PR(0) - PR(2);
    // The same drop on the right side refuses the 'r' with a top bay in noSideBay; keep the two
    // alike.
    if (PRn() > 0 && std::abs(PRrow(1)) < q.h2 && drop > q.h2 + q.h6 && drop >= q.w2 + q.w6)
        return 0;
    if (handTo(FRE_r_feature_detect)) {
        // the recogniser's own alternative and flag stay; the code becomes r
        s->result_code = kr;
        s->verifier_flags |= 32;
        return 1;
    }
    if (FRE_cross_detect(s, 0, q.h2) == 1)
        return one(kt);
    // The readings below are weak and are allowed in pass 8 alone.
    if (pass() != 8)
        return 0;
    if (PL(3) - PL(2) > q.w4 && PL(3) - PL(4) > q.w4 && PR(3) - PR(2) >= q.w6 && PR(3) - PR(4) >= q.w6)
        return 0;
    if (rightLine() != -4)
        return one(kr);
    const int ldb = s->diff_sum_bottom_left, rdb = s->diff_sum_bottom_right;
    if (PL(0) - PL(2) >= q.w6 && PL(4) - PL(2) >= q.w6 && PR(0) - PR(2) >= q.w6 && PR(4) - PR(2) >= q.w6 && ldb > 0 &&
        rdb > 0 && std::abs(ldb - rdb) >= q.w3)
        return 0;
    const int p = PR(2);
    // A notch at edge 2 needs edges 1 and 3 further right and edge 0 by more than 2. Right edges
    // 12, 9, 8, 9, 11 have it and rise by 3 again at the bottom, which refuses the shape; with 10
    // as the last edge it is r.
    if (PR(1) <= p || PR(3) <= p || PR(0) - p <= 2)
        return one(kr);
    if (PR(4) - p > 2)
        return 0;
    return one(kr);
}

int OneRight::step18()
{
    if (fbl > 0 && fbr > 0) {
        const int r = step19(std::abs(fbl - fbr));
        // 0 would also be a decision, so -1 alone leads on to step20.
        if (r >= 0)
            return r;
    }
    return step20();
}

int OneRight::step19(int d)
{
    // Clearly unequal lower feet, or any upper right foot, leave the question open.
    if (!(d < q.w6 && ftr == 0))
        return -1;
    if (type() == 2 &&
        (p2 != 0 || (s->top_right_col - PR(2) > q.w4 && s->bottom_right_col - PR(2) > 1)))
        return one(kr);
    if (leftLine() != 1 && rightLine() != -1)
        return one(kl);
    // With a straight side, a single right step in the upper half is taken as the arm of r;
    // otherwise the shape is l.
    if (QRn() == 1 && k.sr.absRow(0) < q.h2)
        return one(kr);
    return one(kl);
}

int OneRight::step20()
{
    if (botBar()) {
        // A nearly full bottom bar on a wide enough shape is settled in this block, with L as the
        // last choice after the readings and refusals that would contradict it.
        if (w - botSpan() <= q.w8 && w >= q.h2) {
            if (lw >= q.h3 && fbl >= q.w6 && fbr >= q.w3)
                return one(kF);
            if (ftl > q.w12 && ftr > q.w12 && fbl > q.w12 && fbr > q.w12 && std::abs(ftr - fbr) <= 3)
                return one(kI);
            if (PRn() == 1 && std::abs(PRrow(1)) < q.h3 + q.h12)
                return 0;
            if (k.nSB() == 1)
                return 0;
            if (prev() == kWordClass && ftl > 0 && ftr == 0)
                return one(kl);
            if (lw != 0 && lw < q.h4 && fbl > 2 && fbr > 0 && std::abs(fbl - fbr) <= 3)
                return one(kl);
            if (fre::upperInkReachesRight(s))
                return 0;
            return one(kL);
        }
        if (fbl == 0 && fbr > 0 && leftLine() < 3 && h - w >= q.h2)
            return one(kl);
    }
    return step21();
}

int OneRight::step21()
{
    // At height 30, h / 3 gives 10 columns, to which q.h6 is added as slack.
    if (p4 != 0 && leftLine() < 3 && w <= h / 3 + q.h6)
        return one(kl);
    if (p8 == 0 && p6 == 0) {
        // The row is compared with its sign, so a single jump with a negative row passes at any
        // height.
        if (PRn() == 1 && PRrow(1) < q.h3 + 1 && handTo(FRE_r_feature_detect))
            return 1;
        if (h <= kSmallHeight && w - h > 1)
            return 0;
        if (handTo(FRE_CG))
            return 1;
    }
    const bool wideTop = s->diff_sum_top_right >= q.w8;
    if (!topBar())
        return step22();
    // Two long bars of like length suggest z, so the refusals and the r reading have to come
    // before it. A left edge that moves right between edges 2 and 3 refuses it as well.
    if (!wideTop && botBar() && topSpan() > q.w2 + q.w6 && botSpan() > q.w2 + q.w6 &&
        std::abs(topSpan() - botSpan()) <= q.w8) {
        if (ftl > 0 && ftl < ftr)
            return 0;
        if (w < q.h3 + q.h12 && QLn() == 0 && QRn() == 1 && k.sr.absRow(0) <= q.h2)
            return 0;
        if (leftLine() == 1 && PRn() == 1 && PRrow(1) < 0 && std::abs(PRrow(1)) < q.h2 && ftl == 0 &&
            (QLn() == 0 || (QLn() == 1 && QLrow(1) <= q.h2)))
            return one(kr);
        if (PL(2) < PL(3))
            return 0;
        return with(kz, kZ);
    }
    if (ftl > 0 && ftr > 0 && fbl > 0 && fbr > 0 && std::abs(ftl - fbl) <= q.w8 && ftr - fbr >= q.w524)
        return one(kr);
    return step23();
}

int OneRight::step22()
{
    if (type() == 2 && fbl > 0 && fbr > 0 && (ftr > 0 || p2 != 0))
        return one(kr);
    return step23();
}

int OneRight::step23()
{
    if (leftLine() == 1 && fbl >= 0 && ftr >= q.w3 && fbr >= 0 && std::abs(fbr - fbl) <= 2 && ftr - fbr > q.w524 &&
        ftl >= 0 && ftr - ftl > q.w8)
        return one(kr);
    if (noWings() && noShallow()) {
        // The 5 is read from the order of its steps: right at the top, right again with the
        // opposite sign, then left still in the upper half, and left once more near the bottom.
        if (ftl == 0 && fbr == 0 && fbl >= q.w2 && ftr >= q.w2 && s->bottom_right_col < q.w2 && QLn() > 1 &&
            QRn() > 1 && QRrow(1) < 0 && 0 < QRrow(2) && QRrow(2) <= q.h3 && QLrow(1) < 0 &&
            QRrow(2) < k.sl.absRow(0) && k.sl.absRow(0) <= q.h2 && QLrow(2) > q.h2 + q.h4)
            return one(k5);
        if (fbl == 0 && ftr == 0 && lines(-1, 1) && between(q.h2, w, h) && s->bottom_left_col > q.w524 &&
            fbr > q.w3 && QLn() == 0 && QRn() == 1 && QRrow(1) > q.h2 + q.h4)
            return exitCode(s, kCode13, 1);
    }
    // The feature detector has the last word; when it declines, the shape is refused.
    return handTo(FRE_r_feature_detect) ? 1 : 0;
}

int OneRight::step24()
{
    // A shallow bottom bay is accepted only if its first row starts far enough right and does not
    // end too far right.
    if (k.nSB() > 0 && (k.SB.first_start < q.w3 || k.SB.first_end > q.w2 + q.w6))
        return 0;
    const int tl = s->top_left_col, tr = s->top_right_col, bl = s->bottom_left_col, br = s->bottom_right_col;
    // Once the corner is found, the block returns r, t or f, with f as the fallback.
    if (FRE_right_up_corner(s, 0, 0, w - 1) == 1) {
        if (std::abs(PL(2) - PL(3)) <= 1 && std::abs(PL(2) - bl) <= 1 && ftr >= q.w3 && p2 != 0 &&
            tr >= q.w2 + q.w3 && rw - p2 > q.h3)
            return one(kf);
        if (leftLine() == 1 && a > q.h4 && PRn() == 1 && PRrow(1) < 0 && std::abs(PRrow(1)) < a)
            return one(kf);
        // A right step with a negative row above `a` marks the hook of an f. This comes before the
        // foot tests, which would otherwise give t or r.
        if (QRn() > 0 && QRrow(1) < 0 && a > q.h4 && k.sr.absRow(0) < a)
            return one(kf);
        if (fbr > 1 || p4 != 0) {
            if (fbl == 0 && p6 == 0) {
                if (lw != 0 && rw != 0 && lw < q.h4 && ftr > q.w3 && std::abs(PL(1) - PL(2)) <= 1 &&
                    std::abs(PL(1) - PL(3)) <= 1 && !(leftLine() == 1 && br > q.w2 + q.w3) && fbr <= q.w3)
                    return one(kr);
                return one(kt);
            }
            if (p4 != 0 && q.w724 <= ftr && ftr < q.w3 + q.w8 && fbl >= 0 && fbr > 0 && fbr - fbl >= q.w724)
                return one(kt);
        }
        if (type() == 2 && a <= q.h524)
            return one(kr);
        if (PRn() == 1 && PRrow(1) < 0 && a <= std::abs(PRrow(1)) && std::abs(PRrow(1)) <= q.h4)
            return one(kr);
        return one(kf);
    }
    // Each foot is paired with one p value, and one pair with both parts set is enough. The bar
    // tests below are then passed over and step25 decides.
    const bool strokeEnd = (ftl != 0 && p8 != 0) || (fbl != 0 && p6 != 0) || (ftr != 0 && p2 != 0) ||
                           (fbr != 0 && p4 != 0);
    if (!strokeEnd && s->upper_hbar != 0 && s->upper_vbar != 0) {
        if (s->upper_vbar_left > 2) {
            if (fbl > 0 && fbr > 0 && ftr >= q.w3)
                return one(kr);
            if (lines(-1, 1) && fbl > 0 && QLn() == 0 && PRn() == 1 && PRrow(1) < 0 && std::abs(PRrow(1)) < q.h2 &&
                QRn() == 1 && k.sr.absRow(0) < q.h2 && tr - br > q.w4 && tr - PR(2) > q.w4)
                return one(kr);
            // With the upright away from the left edge, a nearly square box gives plus. It is
            // asked after the two r tests, which have the stronger evidence of feet and drops.
            if (std::abs(w - h) < q.h6)
                return one(kPlus);
            const int stem = PR(2) - PL(2);
            // A tail more than twice as long as the stem is wide is refused: with edges 8 and 11
            // the stem is 3, and a jump in row 20 of 30 leaves 10 rows, more than 6.
            if (PRn() == 1 && PRrow(1) > q.h2 + q.h12 && stem > 1 && k.nRB() == 0 && h - PRrow(1) > 2 * stem)
                return 0;
            return one(kt);
        }
        if (std::abs(tl - PL(1)) <= 1 && std::abs(tl - PL(2)) <= 1 && std::abs(tl - PL(3)) <= 1 &&
            std::abs(tl - bl) <= 1 && rw != 0 && br > q.w2 + q.w4 && tr < q.w2)
            return one(kt);
        return one(kr);
    }
    return step25();
}

int OneRight::step25()
{
    const int tl = s->top_left_col, tr = s->top_right_col, br = s->bottom_right_col;
    const int PR1 = PRrow(1);
    // In pass 8 a low arm is r if the top reaches from column 0 or 1 to within one column of the
    // right edge, and the single jump is larger than the foot below it.
    if (a <= q.h6 && lines(-1, 1) && pass() == 8 && fbr > 0 && ftl >= 0 && fbl >= 0 && std::abs(ftl - fbl) <= 3 &&
        std::abs(fbr - fbl) <= 3 && QLn() == 0 && PRn() == 1 && PR1 < 0 && std::abs(PR1) <= q.h3 &&
        PRsize(1) > q.w3 && PRsize(1) - fbr > q.w524 && tl < 2 && tr >= (w - 1) - 1)
        return one(kr);
    if (topBar() && botBar() && std::abs(topSpan() - w) <= q.w8 && topSpan() - botSpan() >= q.w524 &&
        (fbl > 0 || p6 != 0) && fbr > 0 && std::abs(PL(1) - PL(2)) <= 1 && std::abs(PL(1) - PL(3)) <= 1 &&
        std::abs(PR(2) - PR(3)) <= 1)
        return one(kr);
    if (p4 != 0 && ftr >= q.w724 && fbl >= 0 && fbr > 0 && fbr - fbl >= q.w4)
        return one(kt);
    // A last right step near the bottom is the curl of a t, provided that no left step ends in the
    // lower half and the shape does not have the straight back and feet of an r.
    if (QRn() > 0 && a <= q.h3 && k.sr.absRow(QRn() - 1) > q.h2 + q.h6 && !(leftLine() == 1 && fbl > 1 && ftr >= q.w3) &&
        (QLn() == 0 || k.sl.absRow(QLn() - 1) < q.h2))
        return one(kt);
    if (fbl > 0 && fbr > 0 && p8 == 0 && p2 == 0) {
        if (ftr >= q.w3)
            return one(kr);
        if (PRn() == 1 && PR1 < 0 && a < std::abs(PR1) && std::abs(PR1) < q.h2 && a <= 2 && ftl > 1 && tl < 3 &&
            tr >= (w - 1) - 2 && fbl != 1 && fbr > 1)
            return one(kr);
    }
    if (fbl >= 0 && fbr >= 0) {
        // The arm's row separates f from r: f needs `a` below q.h524 and below a first right step
        // whose row is negative.
        if (leftLine() == 1 && ftr >= q.w3 && std::abs(fbr - fbl) <= 2 && ftr - fbr > q.w524)
            return a > q.h524 && a > k.sr.absRow(0) && QRrow(1) < 0 ? one(kf) : one(kr);
        if (ftl > 0 && ftr >= q.w3 && ((p8 == 0 && p2 == 0) || (leftLine() == 1 && a <= q.h6)))
            return one(kr);
    }
    // Reached when the upper right foot was too short for the r tests above, so what is left is a
    // crossbar.
    if (fbl > 0 && ftr > 0 && (fbr > 0 || p4 != 0) && p8 == 0 && p2 == 0)
        return one(kt);
    if (p8 == 0 && p2 == 0 && p6 == 0 && p4 != 0 && fbl == 0 && fbr == 0)
        return one(kt);
    if (type() > 4 && p4 == 0 && ftl == 0)
        return one(kf);
    // Here the arm has to sit between the second and third of four right steps with alternating
    // signs, all three in the upper half.
    if (tl >= q.w4 && ftl == 0 && noShallow() && QRn() == 4 && QRrow(1) < 0 && QRrow(2) > 0 && QRrow(3) < 0 &&
        QRrow(4) > q.h2 + q.h6 && QRrow(2) <= a && a <= k.sr.absRow(2) && k.sr.absRow(2) <= q.h2 && fbl > 1 &&
        fbr > 1)
        return one(kf);
    if (a < q.h6 && (fbl > 0 || (QLn() > 0 && QLrow(QLn()) > q.h2)))
        return one(kr);
    if (lines(-1, 1) && fbl > 0 && a <= q.h524 && std::abs(fbl - fbr) <= 2 && QLn() == 0 && PRn() == 1 && PR1 < 0 &&
        std::abs(PR1) < q.h2 && tr - br >= q.w524)
        return one(kr);
    // A left step this low does not fit t, the fallback below.
    if (QLn() > 0 && QLrow(QLn()) > q.h2 + q.h4)
        return 0;
    return one(kt);
}

} // namespace fre::earlier

extern "C" int FRE_1600(FRE_CHAR_STATE* s)
{
    // The state is checked before OneRight is built, because the constructor already works on it.
    if (!usable(s))
        return 0;
    OneRight d(s);
    return d.run();
}
