// Currency, quotation and punctuation verifiers: the currency, cent and
// euro signs (with the euro tests of the earlier key switch), the double
// angle quotation marks, the inverted question mark, the pound sign, the
// apostrophe, the comma, the full stop, the quotation mark and the two
// solidi.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

// kl, kBar, kRightParen, kAsterisk and kMiddleDot occur here as alternates beside another code;
// kSolidus and kApostrophe are both accepted themselves and offered as alternates.
constexpr uint16_t kPound = 163, kInvertedQuestion = 191, kEuro = 8364, kCent = 162, kLeftAngles = 171, kRightAngles = 187, kCurrency = 164, kApostrophe = 39, kComma = 44, kFullStop = 46, kQuotation = 34, kSolidus = 47,
                   kReverseSolidus = 92, kl = 108, kBar = 124, kRightParen = 41, kAsterisk = 42, kMiddleDot = 183;
// Compared with the low byte of pass_tag, so callers mask with 0xFF before the test.
constexpr int kNormalPass = 1;

// One black part, no blank band, loop or bay open at the top or bottom.
bool plainStroke(const FRE_CHAR_STATE* s)
{
    // Left and right bays are not part of this test. Verifiers that care about them, such as the
    // comma and the euro sign, look at them separately.
    return s->black_parts->count == 1 && s->blank_bands[0] == 0 && s->loops->count == 0 &&
           s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 &&
           s->shallow_bottom_bays->count == 0;
}

bool noWaist(const FRE_CHAR_STATE* s) { return s->has_waist == 0 && s->waist_row == 0 && s->waist_width == 0; }
bool noWings(const FRE_CHAR_STATE* s)
{
    return s->wing_row2 == 0 && s->single_wing_row_a == 0 && s->single_wing_row_b == 0;
}

// The mean spans of the lower and the upper end of a stroke.
struct Ends {
    // Averages in columns, compared by ratio and not by difference, so the tests built on them do
    // not depend on the size of the figure.
    int lower, upper;
};
Ends ends(const FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    // The rows between h3 and h2 + h6 are left out, because the change from the thick to the thin
    // end happens there and would blur the ratio. Row 0 and the last rows, where the outline is
    // ragged, are skipped too.
    return {meanSpan(s, q.h2 + q.h6, s->height - q.h12), meanSpan(s, 1, q.h3)};
}

// One end at least twice as wide as the other.
bool oneEndHeavy(const Ends& e) { return !(e.lower < 2 * e.upper && e.upper < 2 * e.lower); }

// The four edge samples fall (down < 0) or rise (down > 0) strictly from
// the top to the bottom on both sides.
bool edgesMonotone(const FRE_CHAR_STATE* s, int down)
{
    const Profile le{s->left_profile}, re{s->right_profile};
    const auto strict = [down](const Profile& p) {
        // Multiplying by down lets one loop serve both directions. For down -1 the samples 20, 16,
        // 11, 6, 2 give differences of -4 or -5, whose products are positive; two equal neighbours
        // give 0 and fail, so an upright section breaks the slant.
        const int e[5] = {p.top(), p.q1(), p.mid(), p.q3(), p.bot()};
        for (int i = 0; i < 4; ++i)
            if ((e[i + 1] - e[i]) * down <= 0)
                return false;
        return true;
    };
    return strict(le) && strict(re);
}

// What both solidi ask before their slant: key 1100, no loop or vertical
// bay, no steps, the given line pair, no one-sided wing or waist rows.
bool slantedStroke(const FRE_CHAR_STATE* s, int right, int left)
{
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    return s->shape_key == 1100 && s->loops->count == 0 && s->deep_top_bays->count == 0 &&
           s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 && s->shallow_bottom_bays->count == 0 &&
           ls.n() == 0 && rs.n() == 0 && strokes(s, right, left) && s->single_wing_row_a == 0 &&
           s->single_wing_row_b == 0 && s->waist_row == 0 && s->waist_width == 0;
}


// Two right bays, the upper opening down-right, the lower up-right, with
// the euro's two bars between them.
bool euroBetweenTwoBays(const FRE_CHAR_STATE* s)
{
    // The references are formed first, but the count of 2 is tested before a field is read. The
    // bar search leaves out the outermost bay rows: bays from row 4 down to row 25 give a search
    // of rows 5 to 24.
    const FRE_REGION &r0 = s->right_bays->regions[0], &r1 = s->right_bays->regions[1];
    return s->right_bays->count == 2 && r0.kind == 4 && r1.kind == 2 &&
           FRE_EURO_SIGN_BAR_DETECT(s, r0.first_row + 1, r1.last_row - 1) != 0;
}

// The euro's bars beside one right bay of a ringed figure: all rows, or
// the rows between the bay and the ring's narrowest row when the ring lies
// in the other half.
bool euroBesideRing(const FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    const FRE_REGION &bay = s->right_bays->regions[0], &loop = s->loops->regions[0];
    int from = 1, to = s->height - 1;
    // A bay opening at the top with a ring below the middle limits the search to the rows between
    // them: first_row 3 and narrow_row 20 give rows 4 to 20. The second case mirrors this. A ring
    // that touches row h2 keeps the full range set above.
    if (bay.kind == 4 && loop.first_row > q.h2) {
        from = bay.first_row + 1;
        to = loop.narrow_row;
    } else if (bay.kind == 2 && loop.last_row < q.h2) {
        from = loop.narrow_row;
        to = bay.last_row - 1;
    }
    return FRE_EURO_SIGN_BAR_DETECT(s, from, to) != 0;
}

// Steps on both sides of an angle quotation mark that turn both ways lie
// on either side of the middle.
bool anglesStepsAcrossMiddle(const FRE_CHAR_STATE* s)
{
    const int h2 = s->height_ladder[11];
    for (const int16_t* steps : {s->left_jumps, s->right_jumps}) {
        const Jumps j{steps};
        const int n = j.n(), first = j.row(1), last = j.row(n);
        // Two or more steps whose first and last signs differ must enclose the middle row. With h2
        // at 15, steps at -8 and 22 pass, and -16 and 22 fail because 16 lies below the middle.
        // Steps whose first and last signs agree are not restricted.
        if (n > 1 && ((first < 0) != (last < 0)) && first != 0 && last != 0 &&
            !(std::abs(first) <= h2 && h2 <= std::abs(last)))
            return false;
    }
    return true;
}

bool noVerticalBays(const FRE_CHAR_STATE* s)
{
    return s->deep_top_bays->count == 0 && s->deep_bottom_bays->count == 0 && s->shallow_top_bays->count == 0 &&
           s->shallow_bottom_bays->count == 0;
}


// A pound sign's bar joining two right bays, up to the test of the bar
// itself: the upper bay opening down-right above the middle, the lower
// opening up-right below it, the middle bar between them and the left
// edge stepping out at the wing.
bool poundBetweenTwoBays(const FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    const Jumps ls{s->left_jumps};
    const FRE_REGION &r0 = s->right_bays->regions[0], &r1 = s->right_bays->regions[1];
    // a and b bound the gap between the two bays. The middle bar has to lie strictly inside it,
    // and so does the wing row in the final test.
    const int a = r0.last_row, b = r1.first_row, n = ls.n();
    if (s->right_bays->count != 2 || r0.kind != 4 || r1.kind != 2 || a >= q.h2 || b <= q.h2 ||
        s->top_left_col <= q.w4 || s->top_foot_left != 0 || s->middle_hbar == 0 || s->middle_hbar_first <= a ||
        s->middle_hbar_last >= b || n < 1 || n > 3 || std::abs(ls.row(1)) <= a)
        return false;
    // The last left step should come no more than two rows above the lower bay: with b 20, a step
    // at 18 passes and one at 17 fails. A negative step passes instead when it lies above b and
    // the left foot is wider than w6.
    const int last = ls.row(n);
    if (last < b - 2 && !(s->foot_left > q.w6 && last < 0 && -last < b))
        return false;
    return a < s->single_wing_row_a && s->single_wing_row_a < b;
}

// Exactly one complete bar between the two bays.
bool poundSingleBar(FRE_CHAR_STATE* s)
{
    const FRE_REGION &r0 = s->right_bays->regions[0], &r1 = s->right_bays->regions[1];
    // Both callers test poundBetweenTwoBays first, which guarantees the two bays that are read
    // here.
    const int from = r0.first_row + 1, to = r1.last_row - 1;
    int16_t first = -1, last = -1, span = -1;
    FRE_bar_locate(s, &first, &last, &span, from, to, 1);
    // The three values start at -1, so any that is still -1 means that no complete bar was found.
    if (first == -1 || last == -1 || span == -1)
        return false;
    int16_t f2 = -1, l2 = -1, s2 = -1;
    // The second search begins right below the first bar: a bar in rows 14 to 16 makes it start at
    // 17. The shape passes when this search stays incomplete, as a second full bar would speak for
    // a euro sign.
    FRE_bar_locate(s, &f2, &l2, &s2, last + 1, to, 1);
    return f2 == -1 || l2 == -1 || s2 == -1;
}

// The pound sign drawn with one right bay: the foot reaching far right and
// the three bars, told by the right edge's jumps or by its steps.
bool poundWithOneBay(const FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    const FRE_REGION& r0 = s->right_bays->regions[0];
    const int nR = s->right_bays->count;
    if (s->left_bays->count != 0 || s->shallow_bottom_bays->count != 0)
        return false;
    // The left edge may have no step, or a single negative one at the middle or lower; any other
    // course of it rejects both forms tested below.
    if (!(ls.n() == 0 || (ls.n() == 1 && ls.row(1) < 0 && -ls.row(1) >= q.h2)))
        return false;
    // The right foot must reach half the width and also exceed the left foot by w3, so a base that
    // is wide on both sides does not count.
    const bool footOut = s->foot_right >= q.w2 && s->foot_right - s->foot_left >= q.w3;
    const bool bars = s->top_hbar != 0 && s->bottom_hbar != 0 && s->middle_hbar != 0 &&
                      s->top_hbar_width >= q.w2 + q.w4 && s->bottom_hbar_width > q.w2 + q.w4;
    // The first form reads the steps of the right profile and takes no wing row. A failure here is
    // not final, since the jumps get their own try below. r0 is read just when one right bay was
    // counted.
    if (s->single_wing_row_a == 0 && s->top_foot_left == 0 && s->foot_left >= 0) {
        const int c = re.n(), j0 = re.row(1);
        if (footOut && (c == 3 || c == 4) && j0 < 0 && -j0 < q.h3 &&
            (nR == 0 || (nR == 1 && r0.kind == 4 && -j0 >= r0.last_row)) && re.row(c) > q.h2 + q.h4 &&
            q.h3 < std::abs(re.row(2)) && std::abs(re.row(2)) < q.h2 + q.h6 && s->top_left_col > le.q1() &&
            le.q3() - s->bottom_left_col > q.w8 && bars && s->middle_hbar_width > q.w2 + q.w6)
            return true;
    }
    // The second form works on the jumps and is slightly looser: the first step may lie on row h3
    // itself, a wing row below h3 is allowed and the middle bar may be narrower. In return it
    // insists on one right bay and on first and last jumps wider than half the figure.
    const int n = rs.n(), s0 = rs.row(1);
    return (s->single_wing_row_a == 0 || s->single_wing_row_a > q.h3) && s->top_foot_left == 0 &&
           s->foot_left >= 0 && footOut && (n == 3 || n == 4) && s0 < 0 && -s0 <= q.h3 && nR == 1 &&
           r0.kind == 4 && -s0 >= r0.last_row && rs.row(n) >= q.h2 + q.h4 && std::abs(rs.row(2)) > q.h3 &&
           std::abs(rs.row(n - 1)) < q.h2 + q.h6 && rs.size(1) > q.w2 && rs.size(n) > q.w2 &&
           s->top_left_col > le.q1() && le.q3() - s->bottom_left_col >= q.w8 && bars &&
           s->middle_hbar_width >= q.w2 + q.w12;
}

} // namespace

extern "C" {

int FRE_currency_sign(FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const int key = s->shape_key;
    // key 1113 has a deep bay below the ring where key 1109 has a shallow one
    const bool deepBelow = key == 1113;
    // The two keys differ in where the bay below the ring is filed. deepBelow therefore swaps the
    // expected counts, one deep and no shallow bay or the reverse, and also selects the region
    // that is read as below.
    if ((key != 1109 && key != 1113) || s->black_parts->count != 1 || s->blank_bands[0] != 0 ||
        s->loops->count != 1 || s->deep_top_bays->count != 0 || s->shallow_top_bays->count != 1 ||
        s->deep_bottom_bays->count != (deepBelow ? 1 : 0) || s->shallow_bottom_bays->count != (deepBelow ? 0 : 1) ||
        s->left_bays->count != 0 || s->right_bays->count != 0 || le.n() != 0 || re.n() != 0 || !noWaist(s))
        return 0;
    const FRE_REGION &loop = s->loops->regions[0], &above = s->shallow_top_bays->regions[0],
                     &below = deepBelow ? s->deep_bottom_bays->regions[0] : s->shallow_bottom_bays->regions[0];
    // The ring must begin by row h3 and reach at least h2 + h6, so it fills the middle of the
    // figure and is not a small loop at one end.
    if (loop.first_row > q.h3 || loop.last_row < q.h2 + q.h6)
        return 0;
    // the bays above and below span the ring
    if (above.mid_left > loop.mid_left || above.mid_right < loop.mid_right || below.mid_left > loop.mid_left ||
        below.mid_right < loop.mid_right)
        return 0;
    return accept(s, kCurrency, 32);
}

int FRE_inverted_question_mark(FRE_CHAR_STATE* s)
{
    const int w = s->width;
    const Rungs q{s};
    const FRE_REGION& rb = s->right_bays->regions[0];
    // Two parts with a single blank band between them are the dot and the hook; a figure that also
    // opens at the top or bottom, or holds a loop, is turned away.
    if (s->shape_key != 0 || s->black_parts->count != 2 || s->blank_bands[0] != 1 || !noVerticalBays(s) ||
        s->loops->count != 0)
        return 0;
    // The width counts both end columns: a bay from column 5 to column 12 is 8 wide.
    const int bayWidth = rb.mid_right - rb.mid_left + 1;
    if (s->left_bays->count == 0 && s->right_bays->count == 1 && rb.kind == 2 && rb.first_row > q.h2 &&
        w > q.h2 && bayWidth >= q.w3 + q.w8)
        return accept(s, kInvertedQuestion, 32);
    // a narrow figure: the dot high above the hook
    if (w > q.h2 + q.h12 || bayWidth < q.w3 + q.w12 || s->black_parts->parts[0].bottom_row >= q.h3)
        return 0;
    return accept(s, kInvertedQuestion, 32);
}

int FRE_apostrophe(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width, key = s->shape_key;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const long area = static_cast<long>(s->black_count), box = static_cast<long>(h) * w;
    // The height must exceed the width by more than 2 and stay below three times the width: a
    // figure 5 columns wide may be 8 to 14 rows tall.
    if ((key != 1600 && key != 1100 && key != 6100) || !plainStroke(s) || !(w + 2 < h && h < 3 * w))
        return 0;
    if (key == 1600) {
        const int r0 = re.row(1);
        // Key 1600 is a tapering mark: one positive step on the right edge near the middle and one
        // end at least twice as wide as the other. Ink on more than a third of the box is enough,
        // since the thin end leaves much of it blank.
        if (area <= box / 3 || re.n() != 1 || !(q.h3 < r0 && r0 < q.h2 + q.h6) || r0 < 1 || !oneEndHeavy(ends(s)))
            return 0;
        return accept(s, kApostrophe, 32);
    }
    if (key == 1100) {
        // Key 1100 is a plain bar, so it must be nearly solid and without feet. In a box of 10 by
        // 5 the limit 2 * 50 / 3 is 33, and 34 black pixels are needed.
        if (area <= 2 * box / 3 || s->top_foot_left != 0 || s->top_foot_right != 0 || s->foot_left != 0 ||
            s->foot_right != 0)
            return 0;
        // The line pairs -1, 1 and -2, 2 add the solidus to the alternates; other bars offer just
        // l and the vertical bar.
        if (strokes(s, -1, 1) || strokes(s, -2, 2))
            return accept(s, kApostrophe, 8, {kl, kSolidus, kBar});
        return accept(s, kApostrophe, 8, {kl, kBar});
    }
    const int l0 = le.row(1);
    // This form, a negative left step between h4 and h2 + h6, is also a comma's. The character
    // type tells them apart: 1 is required here, while the last form in FRE_comma asks for 0.
    if (area <= box / 3 || le.n() != 1 || l0 >= 0 || !(q.h4 < -l0 && -l0 < q.h2 + q.h6) || !oneEndHeavy(ends(s)) ||
        static_cast<int8_t>(s->char_type) != 1)
        return 0;
    return accept(s, kApostrophe, 32);
}

// The line's character types of a shape whose top stands at the tall
// height, on the baseline or below it: no comma reaches so high, whatever
// its outline (a serif 9 whose bowl's hairline broke is a tall comma's
// shape). Only a whole character of the normal pass is placed so; a cut's
// trial piece keeps the type of the window it was cut from.
constexpr int kTallOnBaseline = 5, kOverTall = 6;

int FRE_comma(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width, key = s->shape_key;
    const int type = static_cast<int8_t>(s->char_type);
    if ((type == kTallOnBaseline || type == kOverTall) && (s->pass_tag & 0xFF) == kNormalPass)
        return 0;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const long area = static_cast<long>(s->black_count), box = static_cast<long>(h) * w;
    // Key 1100 has no step to show a tail, so the demands are strict: no side bay, waist or wing,
    // a right line of -5 and less than three quarters of the box black. For a box of 50 the limit
    // is 37, and 36 pixels still pass.
    if (key == 1100) {
        if (!plainStroke(s) || s->left_bays->count != 0 || s->right_bays->count != 0 || !noWaist(s) || !noWings(s) ||
            w > q.h2 + q.h6 || s->right_stroke != -5 || area >= 3 * box / 4)
            return 0;
        return accept(s, kComma, 8, {kRightParen});
    }
    // The demand for at least one left step must stay ahead of le.row(1), which the short form and
    // the final test both build on.
    if ((key != 6100 && key != 7100) || !plainStroke(s) || le.n() < 1)
        return 0;
    const int l0 = le.row(1);
    // The short form is told by its left step alone: the right edge has no step and no feet, and
    // the step lies no lower than h3 + h12. The apostrophe is then offered too, because the
    // position on the line is not tested in this form.
    const bool shortForm = re.n() == 0 && std::abs(l0) <= q.h3 + q.h12 && s->foot_right == 0 &&
                           s->top_foot_right == 0 && noWaist(s) && noWings(s) &&
                           (s->right_stroke == -1 || s->right_stroke == -5) && w <= q.h2 + q.h6 && area < 3 * box / 4;
    if (shortForm) {
        const FRE_REGION& lb = s->left_bays->regions[0];
        // A long left bay means a curved stroke such as a closing parenthesis. Kind 8 is too long
        // above h2 rows; kind 6 above h3 + h12, but with more than 5 rows in any case, so that
        // tiny figures are not rejected for a bay of a few rows.
        if (s->left_bays->count == 1 && ((lb.kind == 8 && height(lb) > q.h2) ||
                                         (lb.kind == 6 && height(lb) > q.h3 + q.h12 && height(lb) > 5)))
            return 0;
        return accept(s, kComma, 8, {kApostrophe, kRightParen});
    }
    const Ends e = ends(s);
    // Outside the short form the upper end must be at least one and a half times as wide as the
    // lower: means of 6 and 4 pass with 12 against 12, 5 and 4 fail with 10 against 12.
    if (l0 >= 0 || !(q.h4 < -l0 && -l0 < q.h2 + q.h6) || 2 * e.upper < 3 * e.lower ||
        static_cast<int8_t>(s->char_type) != 0)
        return 0;
    return accept(s, kComma, 8, {kRightParen});
}

int FRE_full_stop(FRE_CHAR_STATE* s)
{
    const int h = s->height, w = s->width;
    const Rungs q{s};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    // Almost any small blot has this outline, so the full stop is accepted in the normal pass
    // alone and not for trial pieces from other passes.
    if ((s->pass_tag & 0xFF) != kNormalPass || !keyIn(s->shape_key, {1100, 1300, 2100, 2300}) || !plainStroke(s))
        return 0;
    const int d = std::abs(w - h);
    // The figure must be close to square, free of steps and at least two thirds black. The 2L
    // makes the product long before w and h are multiplied in.
    if (d > q.w4 || ls.n() != 0 || rs.n() != 0 || s->prone_8 != 0 || s->prone_6 != 0 || s->prone_2 != 0 ||
        s->prone_4 != 0 || static_cast<long>(s->black_count) < 2L * w * h / 3)
        return 0;
    // Between 11 and 14 pixels both ways a blurred asterisk can look like a dot; a wing row is the
    // sign of it, and the asterisk is then offered as an alternate.
    if (h >= 11 && h <= 14 && w >= 11 && w <= 14 && s->wing_row2 != 0)
        return accept(s, kFullStop, 8, {kAsterisk});
    // A dot that is clearly not square and lacks the line pair -5, 4 is accepted without
    // alternates. The rest could equally be a middle dot, since nothing here tests the height on
    // the line.
    if (d > q.w8 && !strokes(s, -5, 4))
        return accept(s, kFullStop, 32);
    return accept(s, kFullStop, 8, {kMiddleDot});
}

int FRE_quotation_mark(FRE_CHAR_STATE* s)
{
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    // The two strokes are joined in one figure, so there must be an opening above and below and no
    // loop, side bay or step. Type 1 is the same character type that the 6100 form of the
    // apostrophe requires.
    if (!keyIn(s->shape_key, {2102, 2302, 2306, 4701, 6302}) || s->loops->count != 0 || s->left_bays->count != 0 ||
        s->right_bays->count != 0 || ls.n() != 0 || rs.n() != 0 || !opensOnce(s->shallow_top_bays, s->deep_top_bays) ||
        !opensOnce(s->shallow_bottom_bays, s->deep_bottom_bays) ||
        !(s->right_stroke == -1 || s->right_stroke == -2 || s->right_stroke == -5) ||
        static_cast<int8_t>(s->char_type) != 1)
        return 0;
    return accept(s, kQuotation, 32);
}

int FRE_solidus(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const Rungs q{s};
    // a foot far out at the bottom left under a receding right edge is a
    // letter's tail, not the slash's end
    if (s->diff_sum_bottom_right <= -q.w8 && s->foot_left > 0 && s->prone_4 == 0 &&
        fre::RightmostBk(s, h - 1) <= fre::RightmostBk(s, q.h2 + q.h3) - 1 && s->foot_left - s->foot_right > q.w3)
        return 0;
    // Both edges have to run left all the way down. Bars exactly w2 wide still pass here, whereas
    // the reverse solidus rejects them.
    if (!slantedStroke(s, -2, 2) || s->foot_right != 0 || s->top_foot_left != 0 || !edgesMonotone(s, -1) ||
        s->top_hbar_width > q.w2 || s->bottom_hbar_width > q.w2)
        return 0;
    return accept(s, kSolidus, 8, {kl});
}

int FRE_reverse_solidus(FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    // The mirror image of the solidus: the feet that must be missing are the left one at the
    // bottom and the right one at the top, and the edges have to run right going down.
    if (!slantedStroke(s, -3, 3) || s->foot_left != 0 || s->top_foot_right != 0 || !edgesMonotone(s, 1) ||
        s->top_hbar_width >= q.w2 || s->bottom_hbar_width >= q.w2)
        return 0;
    return accept(s, kReverseSolidus, 8, {kl});
}

int FRE_euro_sign(FRE_CHAR_STATE* s)
{
    const int h = s->height, key = s->shape_key;
    if (key == 1700 || key == 2600 || key == 2700) {
        if (!plainStroke(s))
            return 0;
        // Two matching bays settle the sign at once. If they fail, the function continues just for
        // a figure with one right bay, because one of the two openings may have closed up.
        if (euroBetweenTwoBays(s))
            return accept(s, kEuro, 32);
        const FRE_REGION& bay = s->right_bays->regions[0];
        if (s->right_bays->count != 1 || (bay.kind != 4 && bay.kind != 2))
            return 0;
        // The search covers the side away from the missing bay. An upper bay searches from below
        // its first row to row h - 5, which is 25 for h 30; a lower bay searches from row 5 to the
        // row above its end.
        const bool bars = bay.kind == 4 ? FRE_EURO_SIGN_BAR_DETECT(s, bay.first_row + 1, h - 1 - 4) != 0
                                        : FRE_EURO_SIGN_BAR_DETECT(s, 5, bay.last_row - 1) != 0;
        return bars ? accept(s, kEuro, 32) : 0;
    }
    // These keys include a ring, formed where the bars close off part of the bowl. The loop count
    // is therefore 1, and plainStroke, which wants none, cannot be used.
    if (key == 2610 || key == 2711) {
        if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 1 || !noVerticalBays(s))
            return 0;
        if (euroBetweenTwoBays(s))
            return accept(s, kEuro, 32);
        if (s->right_bays->count != 1)
            return 0;
        return euroBesideRing(s) ? accept(s, kEuro, 32) : 0;
    }
    return 0;
}

// The 1700 and 2700 test of the earlier key switch writes the code alone,
// without a flag.
int FRE_EURO_SIGN_2700_1700(FRE_CHAR_STATE* s) { return euroBetweenTwoBays(s) ? acceptCodeOnly(s, kEuro) : 0; }

// The same test of two bays as for 1700 and 2700, but the result goes through accept with flag 32.
int FRE_EURO_SIGN_2711(FRE_CHAR_STATE* s) { return euroBetweenTwoBays(s) ? accept(s, kEuro, 32) : 0; }

int FRE_EURO_SIGN_2600(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    const FRE_REGION& bay = s->right_bays->regions[0];
    if (s->right_bays->count != 1 || (bay.kind != 4 && bay.kind != 2))
        return 0;
    // the search stops at the figure's own top or bottom bar
    int from = 0, to = 0;
    if (bay.kind == 4) {
        from = bay.first_row + 1;
        // With a bottom bar starting in row 26 the search ends at 25, so the bar is not counted as
        // one of the euro's own strokes. Without one, four rows above the last row are left out.
        to = s->bottom_hbar != 0 ? s->bottom_hbar_first - 1 : h - 1 - 4;
    } else {
        from = 5;
        to = s->top_hbar != 0 && s->top_hbar_last > 5 ? s->top_hbar_last + 1 : bay.last_row - 1;
    }
    return FRE_EURO_SIGN_BAR_DETECT(s, from, to) != 0 ? accept(s, kEuro, 32) : 0;
}

int FRE_EURO_SIGN_2610(FRE_CHAR_STATE* s)
{
    const FRE_REGION& bay = s->right_bays->regions[0];
    // The kind is limited to 4 or 2 first, as euroBesideRing narrows its rows by these two values
    // and would search the whole height for others.
    if (s->right_bays->count != 1 || s->loops->count != 1 || (bay.kind != 4 && bay.kind != 2))
        return 0;
    return euroBesideRing(s) ? accept(s, kEuro, 32) : 0;
}

int FRE_old_EURO_SIGN(FRE_CHAR_STATE* s)
{
    // Each key leads to a test of bays and bars alone; the number of parts and the blank bands,
    // which FRE_euro_sign checks, play no role on this path.
    switch (s->shape_key) {
    case 2610:
        return FRE_EURO_SIGN_2610(s);
    case 2600:
        return FRE_EURO_SIGN_2600(s);
    case 2711:
        return FRE_EURO_SIGN_2711(s);
    case 1700:
    case 2700:
        return FRE_EURO_SIGN_2700_1700(s);
    default:
        return 0;
    }
}

int FRE_cent_sign(FRE_CHAR_STATE* s)
{
    const int h = s->height, key = s->shape_key;
    const Rungs q{s};
    const Profile le{s->left_profile}, re{s->right_profile};
    const Jumps ls{s->left_jumps}, rs{s->right_jumps};
    if (key == 2711 || key == 6611) {
        const FRE_REGION& loop = s->loops->regions[0];
        if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 1 || !noVerticalBays(s) ||
            loop.first_row > q.h3 || loop.last_row <= q.h2)
            return 0;
        // the ring's right side leans back: a C with a stroke through it
        if (!(loop.first_end > loop.mid_right && loop.mid_right > loop.last_end) || loop.mid_right > q.w2 ||
            s->top_foot_left != 0 || s->foot_right != 0)
            return 0;
        if (s->left_stroke == 2) {
            if (ls.n() != 0)
                return 0;
        } else if (s->left_stroke == 4) {
            if (ls.n() != 1 || ls.row(1) < 1 || ls.row(1) >= loop.first_row)
                return 0;
        } else {
            return 0;
        }
        const int c = rs.n();
        // The last right step must be negative and below the ring, the one before it positive and
        // within the ring's lower half. For a ring in rows 6 to 20 with middle row 13, steps at 15
        // and -23 pass. The count of 2 or 3 makes the read at c - 1 valid.
        if ((c != 2 && c != 3) || rs.row(c) >= 0 || -rs.row(c) <= loop.last_row || rs.row(c - 1) < loop.mid_row ||
            rs.row(c - 1) > loop.last_row)
            return 0;
        // The stroke has to cross the ring at a slant: its top starts to the right of the ring's
        // middle right column and its bottom to the left of it.
        if (s->top_left_col <= loop.mid_right || s->bottom_left_col >= loop.mid_right)
            return 0;
        return accept(s, kCent, 32);
    }
    if (key != 2600 && key != 2700)
        return 0;
    if (!plainStroke(s) || s->has_cap == 0 || s->has_boot == 0 || s->top_foot_left != 0 || s->top_foot_right != 0 ||
        s->foot_left != 0 || s->foot_right != 0)
        return 0;
    const FRE_REGION &r0 = s->right_bays->regions[0], &r1 = s->right_bays->regions[1];
    const int a = r0.last_row, b = r1.first_row;
    // A margin derived from the middle row: a start column of 4 gives 2 * 4 - 2 = 6. The upper bay
    // must then begin at row 6 or lower, and at least 6 rows must remain below the lower bay,
    // which leaves room for the ends of the stroke.
    const int span = 2 * Edges{s}.start(q.h2, 1) - 2;
    if (s->right_bays->count == 2 && re.n() == 2 && s->left_bays->count == 0 && le.n() == 0 && r0.kind == 4 &&
        r1.kind == 2 && a < q.h2 && q.h2 < b && re.row(1) < 0 && -re.row(1) >= a && re.row(2) > 0 &&
        b >= re.row(2) && r0.first_row >= span && span <= (h - 1) - r1.last_row)
        return accept(s, kCent, 32);
    // A second way for figures whose bays are not clear: four right jumps with the signs plus,
    // minus, plus, minus, the first pair starting above the middle and the last pair below it,
    // backed by the steps of the right profile.
    if (s->left_stroke == 4 && s->left_bays->count == 0 && rs.n() == 4 && rs.row(1) >= q.h6 && rs.row(2) < 0 &&
        -rs.row(2) < q.h2 && rs.row(3) > q.h2 && rs.row(4) < 0 && -rs.row(4) <= q.h2 + q.h3 &&
        (re.n() == 2 || re.n() == 3) && re.row(1) < 0 && -re.row(1) < q.h2 && re.row(2) > q.h2)
        return accept(s, kCent, 32);
    return 0;
}

int FRE_lp_double_angle_quotation_mark(FRE_CHAR_STATE* s)
{
    const Rungs q{s};
    const int key = s->shape_key;
    const int tlc = s->top_left_col, trc = s->top_right_col, blc = s->bottom_left_col, brc = s->bottom_right_col;
    if (!anglesStepsAcrossMiddle(s))
        return 0;
    // The marks point left, so both right corners lie beyond w2 + w6, while the left corners are
    // set in by at least w6. Both forms below share this test.
    const bool cornersOut = trc > q.w2 + q.w6 && brc > q.w2 + q.w6 && tlc >= q.w6 && blc >= q.w6;
    // With these keys the two marks touch and form one part. The gap between them shows as one
    // deep bay from the top and one from the bottom.
    if (key == 2106 || key == 2206) {
        const FRE_REGION &tb = s->deep_top_bays->regions[0], &bb = s->deep_bottom_bays->regions[0];
        if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
            s->deep_top_bays->count != 1 || s->deep_bottom_bays->count != 1 || s->shallow_top_bays->count != 0 ||
            s->shallow_bottom_bays->count != 0 || s->top_foot_left != 0 || s->foot_left != 0)
            return 0;
        const int t = tb.last_row;
        // The bays must not overlap in rows, as the marks meet between them: a top bay ending at
        // row 12 needs a bottom bay starting at 13 or later. The column limits keep both bays to
        // the right of w3.
        if (t > q.h2 + q.h6 || bb.first_row < q.h3 || bb.first_row <= t || tb.open_start < q.w3 ||
            bb.open_end < q.w2 + q.w12 || tb.last_start < q.w3 || bb.first_start < q.w3 || !cornersOut ||
            !noWings(s))
            return 0;
        return accept(s, kLeftAngles, 32);
    }
    // Here the marks are separate, and a single region between them has to run from the top sixth
    // to below h2 + h3, so that it really divides the figure.
    if (key == -1) {
        const FRE_REGION& through = s->kern_regions[0];
        if (s->kern_count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 || !noVerticalBays(s) ||
            s->top_foot_left != 0 || s->foot_left != 0 || through.first_row >= q.h6 ||
            through.last_row <= q.h2 + q.h3 || !cornersOut || !strokes(s, -4, 4))
            return 0;
        return accept(s, kLeftAngles, 32);
    }
    return 0;
}

int FRE_rp_double_angle_quotation_mark(FRE_CHAR_STATE* s)
{
    const int w = s->width, key = s->shape_key;
    const Rungs q{s};
    const FRE_REGION& through = s->kern_regions[0];
    // If a region divides the figure, the marks are apart and must not show deep bays as well;
    // those belong to the joined form below.
    if (s->kern_count == 1 &&
        (s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0 || through.single_bay != 0))
        return 0;
    if (!anglesStepsAcrossMiddle(s))
        return 0;
    if (key == 1306 || key == 3306) {
        const FRE_REGION &tb = s->deep_top_bays->regions[0], &bb = s->deep_bottom_bays->regions[0];
        if (s->black_parts->count != 1 || s->blank_bands[0] != 0 || s->loops->count != 0 ||
            s->deep_top_bays->count != 1 || s->deep_bottom_bays->count != 1 || s->shallow_top_bays->count != 0 ||
            s->shallow_bottom_bays->count != 0 || s->right_stroke != -5 || s->top_foot_right != 0 ||
            s->foot_right != 0)
            return 0;
        const int t = tb.last_row;
        // The mirrored limits of the left marks: the bays lie towards the left, none of the tested
        // columns beyond w2 + w6, and again the upper bay ends before the lower one begins.
        if (t > q.h2 + q.h6 || bb.first_row < q.h3 || bb.first_row <= t || tb.open_end > q.w2 + q.w6 ||
            tb.open_start > q.w3 + q.w12 || bb.open_end > q.w2 + q.w6 || bb.open_start > q.w3 ||
            tb.last_end > q.w2 + q.w6 || bb.first_end > q.w2 + q.w6)
            return 0;
    } else if (key == -1 && s->kern_count == 1) {
        if (s->blank_bands[0] != 0 || s->loops->count != 0 || !noVerticalBays(s) || !strokes(s, -5, 5) ||
            s->top_foot_left != 0 || s->foot_left != 0 || through.first_row >= q.h6 ||
            through.last_row <= q.h2 + q.h3)
            return 0;
    } else {
        return 0;
    }
    // Both forms meet here. The left corners must lie within w3 and the right ones be set in by
    // w524: with w 24 and w524 5, a right corner may lie at column 18 at most.
    if (s->top_left_col > q.w3 || s->bottom_left_col > q.w3 || s->top_right_col > (w - 1) - q.w524 ||
        s->bottom_right_col > (w - 1) - q.w524)
        return 0;
    return accept(s, kRightAngles, 32);
}

int FRE_pound_sign(FRE_CHAR_STATE* s)
{
    const int w = s->width, key = s->shape_key;
    const Rungs q{s};
    const int wing = s->wing_row2;
    const FRE_REGION& r0 = s->right_bays->regions[0];
    if (s->deep_top_bays->count != 0 || s->deep_bottom_bays->count != 0 || s->shallow_top_bays->count != 0)
        return 0;
    // Two groups of figures are turned away before the pound tests: narrow ones with a high wing
    // row whose top reaches further right than the bottom. This first group also has a right foot
    // that hardly exceeds the left one, by 3 at most.
    if (w < q.h2 && wing != 0 && wing < q.h3 + q.h12 && s->top_right_col > s->bottom_right_col &&
        s->foot_right - s->foot_left < 4)
        return 0;
    // The second group may be wider, but needs a single upper right bay that ends above the wing
    // row and a left foot of at least w524. A wing that reaches w4 may sit a little lower than one
    // that reaches just w6.
    if (w <= q.h2 + q.h4 && wing != 0 &&
        ((wing <= q.h3 + q.h12 && s->wing_lim_a >= q.w6) || (wing <= q.h3 + q.h8 && s->wing_lim_a >= q.w4)) &&
        s->right_bays->count == 1 && r0.kind == 4 && r0.last_row < wing && s->foot_left >= q.w524 &&
        s->top_right_col >= s->bottom_right_col)
        return 0;
    const bool onePart = s->black_parts->count == 1 && s->blank_bands[0] == 0;
    // Key 2710 carries a loop, so it is handled before the test that demands none. For it the form
    // with two bays and a single bar is the sole way to be accepted.
    if (key == 2710) {
        if (!onePart || s->loops->count != 1 || s->shallow_bottom_bays->count != 0 || s->left_bays->count != 0 ||
            !poundBetweenTwoBays(s) || !poundSingleBar(s))
            return 0;
        return accept(s, kPound, 32);
    }
    if (!keyIn(key, {1600, 1700, 1800, 2700}) || !onePart || s->loops->count != 0)
        return 0;
    // When the two-bay form fits, the bar count is final: a second bar rejects the figure, and
    // poundWithOneBay is not asked.
    if (s->shallow_bottom_bays->count == 0 && s->left_bays->count == 0 && poundBetweenTwoBays(s))
        return poundSingleBar(s) ? accept(s, kPound, 32) : 0;
    return poundWithOneBay(s) ? accept(s, kPound, 32) : 0;
}

} // extern "C"
