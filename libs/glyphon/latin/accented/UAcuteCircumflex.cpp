// U with acute and circumflex, both cases in one verifier each. The U is a
// deep bay open at the top; what lies at its foot (nothing, a small bay open
// below, a tail) picks the try, and the try picks whether the capital or the
// small letter comes first. An acute touching the U without a blank band is
// accepted from the structure, its case taken from the letter before it.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// The two cases of a letter lie 32 apart, as 218 and 250 do, but nothing here computes one from
// the other, so a new mark needs both codes in the tables that offer both cases.
constexpr uint16_t kU = 85, ku = 117;
constexpr uint16_t kUGrave = 217, kUAcute = 218, kUCirc = 219, kUUml = 220, kuGrave = 249, kuAcute = 250, kuCirc = 251,
                   kuUml = 252;
// Compared with prev_char_class only when the acute touches the U; any other class value gives the
// capital.
constexpr int kSmallLetterClass = 3;
constexpr int kNearGap = 3;   // inner gaps this close are one straight pair of arms
constexpr int kArmSlack = 4;  // the arms' gap low down against the middle
constexpr int kSquareSlack = 1; // a mark part about as wide as high

// Ladder index i stands for (i + 1)/24 of the box: 10 is 11/24, 22 is 23/24, and 1 in the width
// ladder is 2/24, or 1/12.
int h_11_24(const FRE_CHAR_STATE* s) { return s->height_ladder[10]; }
int h_last(const FRE_CHAR_STATE* s) { return s->height_ladder[22]; }
int w_1_12(const FRE_CHAR_STATE* s) { return s->width_ladder[1]; }

int wr1(const FRE_CHAR_STATE* s, int r) { return innerGap(s, r); }
// The runs counted are white: 0 is the left margin, 1 the gap between the arms, 2 the right
// margin. Run 2 therefore starts where the right arm ends, which is meaningful only on a row with
// two black runs.
int ws2(const FRE_CHAR_STATE* s, int r) { return runStart(s, r, 2); }
int rm(const FRE_CHAR_STATE* s, int r) { return rightMargin(s, r); }
bool twoBlackRuns(const FRE_CHAR_STATE* s, int r) { return runCount(s, r) == 3; }

// The acceptances of the acute.
int acceptU1(FRE_CHAR_STATE* s, const Check& c)
{
    // Small letters only, for bodies whose foot already rules out the capital. The last two
    // numbers are the flags for a clear and for an ambiguous mark.
    return acceptMark(s, c, {kAcute, kuAcute, {{kGrave, kuGrave}, {kDiaeresis, kuUml}, {kCircumflex, kuCirc}}, 32, 8});
}
// Capital first, with the small letter always beside it, because the shape leans to one case
// without proving it. acceptU3 is the same table with the cases swapped.
int acceptU2(FRE_CHAR_STATE* s, const Check& c)
{
    return acceptMark(s, c,
                      {kAcute,
                       kUAcute,
                       {{kGrave, kUGrave, kuGrave}, {kDiaeresis, kUUml, kuUml}, {kCircumflex, kUCirc, kuCirc}},
                       16,
                       24,
                       {kuAcute},
                       1});
}
int acceptU3(FRE_CHAR_STATE* s, const Check& c)
{
    return acceptMark(s, c,
                      {kAcute,
                       kuAcute,
                       {{kGrave, kuGrave, kUGrave}, {kDiaeresis, kuUml, kUUml}, {kCircumflex, kuCirc, kUCirc}},
                       16,
                       24,
                       {kUAcute},
                       1});
}

// The two-part image whose smallest part sits right of the middle and is
// about square, with part 0 far right: only a clean U may pass.
bool cleanUNeeded(const FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_BLACK_PARTS* bp = s->black_parts;
    const FRE_BLACK_PART& p = partByArea(bp, 0);
    // Width less height of the smallest part: columns 20 to 26 and rows 2 to 7 give 6 - 5 = 1 and
    // count as square, while one row less gives 2 and does not.
    const int squareness = (p.right_col - p.left_col) - (p.bottom_row - p.top_row);
    return p.left_col > q.w_1_2() && p.left_col > 15 && part(s, 0).left_col > q.w_2_3() &&
           squareness >= -kSquareSlack && squareness <= kSquareSlack;
}

// The bay must start under the band, above 5/12 of the height, and run past 19/24, with no other
// bay and no step on either side. Here b is the band's last row.
bool cleanU(const FRE_CHAR_STATE* s, int b)
{
    const Ladder q(s);
    const FRE_REGION& t = reg(s->deep_top_bays, 0);
    return none({s->deep_bottom_bays, s->shallow_bottom_bays, s->shallow_top_bays, s->left_bays, s->right_bays}) &&
           count(s->deep_top_bays) == 1 && t.first_row > b && t.first_row < q.h_5_12() && t.last_row > q.h_19_24() &&
           stepCount(s->left_jumps) == 0 && stepCount(s->right_jumps) == 0;
}

// Try 1 of the acute: a deep top bay alone at the sides; -1 when the try
// ends without a letter.
int acuteTryOne(FRE_CHAR_STATE* s)
{
    // The regions are fetched before the lists are counted, so their fields mean something only
    // behind the matching count test. The caller has already made sure of one band and no loops.
    const Ladder q(s);
    const FRE_REGION &t = reg(s->deep_top_bays, 0), &d = reg(s->deep_bottom_bays, 0),
                     &sb = reg(s->shallow_bottom_bays, 0);
    if (!(count(s->deep_top_bays) == 1 && none({s->shallow_top_bays, s->left_bays, s->right_bays}) &&
          q.h_1_8() < t.first_row && t.first_row < q.h_1_2() && t.last_row > q.h_3_4() &&
          (t.last_row + t.first_row) / 2 >= q.h_1_2()))
        return -1;
    // Arms that are not parallel around the middle are still let through when inner_foot[1]
    // reaches a quarter of the width. The test at 3/4 of the height has no such exception: gaps of
    // 14 and 9 differ by 5 and end the try.
    if (std::abs(wr1(s, h_11_24(s)) - wr1(s, q.h_1_2_p1())) > kNearGap && s->inner_foot[1] < q.w_1_4())
        return -1;
    if (std::abs(wr1(s, q.h_3_4()) - wr1(s, q.h_1_2_p1())) > kArmSlack)
        return -1;
    const int db = count(s->deep_bottom_bays);
    if (!(db == 0 || (db == 1 && d.first_row >= q.h_5_6() && d.gravity_col >= t.gravity_col)))
        return -1;
    // A small bay low down and right of the first third marks the tail of a small u, so no capital
    // is offered. If the check does not fit, the try goes on to the margin count.
    if (count(s->shallow_bottom_bays) == 1 && sb.open_start > q.w_1_3_p1() && sb.first_row > q.h_5_6())
        if (const Check c = accentCheck(s, ku); c.fitted)
            return acceptU1(s, c);
    // Counts the rows of the lower part where the right margin grows over the row above, which is
    // how a round bottom draws in. Margins 2, 2, 3, 5, 5 give 2 and put the capital first; 2, 2,
    // 2, 3, 3 give 1 and put the small letter first. Starting at row 1 or later keeps r - 1 inside
    // the image.
    int v = 0;
    for (int r = std::max(q.h_3_4(), 1); r < s->height; ++r)
        v += rm(s, r) > rm(s, r - 1) ? 1 : 0;
    if (v > 1) {
        const Check c = accentCheck(s, kU);
        return c.fitted ? acceptU2(s, c) : -1;
    }
    const Check c = accentCheck(s, ku);
    return c.fitted ? acceptU3(s, c) : -1;
}

int acuteApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const int parts = s->black_parts->count;
    if (!(band.n() == 1 && (parts == 2 || parts == 3)))
        return 0;
    const int b = band.last();
    // With three parts, both 0 and 1 must end by the band, so a mark in two pieces may pass but a
    // body in two pieces may not.
    if (parts == 3) {
        if (!(part(s, 0).bottom_row <= band.first() && part(s, 1).bottom_row <= band.first()))
            return 0;
    } else {
        if (part(s, 0).bottom_row > band.first())
            return 0;
        if (cleanUNeeded(s) && !cleanU(s, b))
            return 0;
    }
    if (count(s->loops) != 0)
        return 0;
    // A result of 0 is final too: the accent check fitted but the mark was not one of those
    // listed. Only -1 lets the bodies with a deep bottom bay be tried.
    if (const int r = acuteTryOne(s); r >= 0)
        return r;
    const FRE_REGION &t = reg(s->deep_top_bays, 0), &d = reg(s->deep_bottom_bays, 0);
    if (!(count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 1 && count(s->shallow_top_bays) == 0 &&
          q.h_1_8() < t.first_row && t.first_row < q.h_1_2() && t.last_row > q.h_3_4() &&
          (t.last_row + t.first_row) / 2 >= q.h_1_2_p1()))
        return 0;
    const FRE_REGION &rb = reg(s->right_bays, 0), &lb = reg(s->left_bays, 0);
    // From left to right come the top bay, the bottom bay and a right bay, as in a small u with a
    // stem and tail. The next form needs a left bay, which this one excludes, so a check that
    // fails here ends in 0.
    if (count(s->shallow_bottom_bays) == 0 && count(s->left_bays) == 0 && count(s->right_bays) == 1 &&
        t.gravity_col < d.gravity_col && d.mid_row > t.mid_row && rb.gravity_col > d.gravity_col)
        if (const Check c = accentCheck(s, ku); c.fitted)
            return acceptU1(s, c);
    // The same order with a left bay added, left of the top bay and higher than its middle, as a
    // serif on the left arm leaves it.
    if (!(count(s->left_bays) == 1 && count(s->right_bays) == 1 && lb.gravity_col < t.gravity_col &&
          t.mid_row > lb.mid_row && t.gravity_col <= d.gravity_col && d.mid_row > t.mid_row &&
          rb.gravity_col > d.gravity_col))
        return 0;
    const Check c = accentCheck(s, ku);
    return c.fitted ? acceptU1(s, c) : 0;
}

// The acceptances of the circumflex.
int acceptV(FRE_CHAR_STATE* s, const Check& c, uint16_t code, std::initializer_list<MarkCode> alternatives,
            uint16_t certain, uint16_t ambiguous, std::initializer_list<uint16_t> fixed = {})
{
    return acceptMark(s, c,
                      {kCircumflex, code, alternatives, certain, ambiguous, fixed, static_cast<int>(fixed.size())});
}
int acceptV1(FRE_CHAR_STATE* s, const Check& c)
{
    // Capitals only. acceptV5 has the same letters and differs just in the ambiguous flag, 40 (32
    // + 8) here against 8 there.
    return acceptV(s, c, kUCirc, {{kGrave, kUGrave}, {kAcute, kUAcute}, {kDiaeresis, kUUml}}, 32, 40);
}
int acceptV2(FRE_CHAR_STATE* s, const Check& c)
{
    return acceptV(s, c, kuCirc, {{kGrave, kuGrave}, {kAcute, kuAcute}, {kDiaeresis, kuUml}}, 32, 8);
}
int acceptV3(FRE_CHAR_STATE* s, const Check& c)
{
    return acceptV(s, c, kUCirc,
                   {{kGrave, kUGrave, kuGrave}, {kAcute, kUAcute, kuAcute}, {kDiaeresis, kUUml, kuUml}}, 16, 24,
                   {kuCirc});
}
int acceptV4(FRE_CHAR_STATE* s, const Check& c)
{
    return acceptV(s, c, kuCirc,
                   {{kGrave, kuGrave, kUGrave}, {kAcute, kuAcute, kUAcute}, {kDiaeresis, kuUml, kUUml}}, 32, 24,
                   {kUCirc});
}
int acceptV5(FRE_CHAR_STATE* s, const Check& c)
{
    return acceptV(s, c, kUCirc, {{kGrave, kUGrave}, {kAcute, kUAcute}, {kDiaeresis, kUUml}}, 32, 8);
}

int circumflexApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands band{s->blank_bands};
    const FRE_REGION &t = reg(s->deep_top_bays, 0), &d = reg(s->deep_bottom_bays, 0),
                     &sb = reg(s->shallow_bottom_bays, 0);
    const int b = band.last(), h = s->height;
    const int db = count(s->deep_bottom_bays);
    if (!(s->black_parts->count == 2 && band.n() == 1 && count(s->deep_top_bays) == 1 &&
          (db == 0 || (db == 1 && d.first_end > t.last_end)) && t.first_row > b && t.last_row > q.h_3_4() &&
          count(s->loops) == 0))
        return 0;
    // Least and greatest right margin with their rows, leaving out a few rows under the band and
    // at the bottom. If no rows remain, all four stay -1; the difference is then 0 and the
    // round-bottom test below cannot pass.
    int16_t mR = -1, rR = -1, MR = -1, RR = -1;
    if (b + 3 < h - 3) {
        FRE_h_min_w(s, &mR, &rR, b + 3, h - 3, 1);
        FRE_h_max_w(s, &MR, &RR, b + 3, h - 3, 1);
    }
    const int wt = t.first_end - t.first_start, wm = t.mid_right - t.mid_left;
    const int tf = t.first_row, tm = t.mid_row;
    // Both arms are thicker at the mouth than at the bay's middle, outward as well as inward, as
    // serifs make them.
    const bool narrowingTop = twoBlackRuns(s, tf) && lm(s, tf) < lm(s, tm) && t.first_start > t.mid_left &&
                              t.first_end < t.mid_right && ws2(s, tf) > ws2(s, tm);
    // The right margin is narrowest above the bay's middle and widest near its foot, so the right
    // side curves in as a capital's does. Once the mouth test also holds, the answer is final: a
    // check that does not fit returns 0 without trying the small letter.
    if (count(s->shallow_bottom_bays) == 0 && rR < tm && RR >= t.last_row - 2 && MR - mR >= 2 &&
        MR - mR <= q.w_7_12()) {
        const bool even = std::abs(wt - wm) <= w_1_12(s);
        if (even || narrowingTop || (s->inner_foot[0] >= q.w_1_6() && std::abs(wt - wm) <= q.w_1_3_p1())) {
            const Check c = accentCheck(s, kU);
            return c.fitted ? acceptV1(s, c) : 0;
        }
    }
    // Row tf + 3 is read only when it is not below the bay's middle. A gap already no wider there
    // than at the middle excuses the mouth from the width test.
    const bool skip = s->inner_foot[1] != 0 && tf + 2 < tm && wr1(s, tf + 3) <= wm;
    // A mouth differing from the middle by over a sixth of the width needs a serif-like top to
    // explain it. At width 48 the limit is 8, so widths of 10 and 20 must pass these conditions or
    // the verifier returns 0.
    if (!skip && std::abs(wt - wm) > q.w_1_6()) {
        if (!(twoBlackRuns(s, tf) && lm(s, tm) > lm(s, tf) && std::abs(t.first_start - t.mid_left) <= q.w_1_8() &&
              t.first_end < t.mid_right && ws2(s, tf) >= ws2(s, tm) && !(rR >= (tf + tm) / 2 && rR <= tm) &&
              rm(s, tm) >= mR))
            return 0;
    }
    if (count(s->shallow_bottom_bays) == 1 && t.last_end <= sb.first_start && sb.last_row > t.last_row)
        if (const Check c = accentCheck(s, ku); c.fitted)
            return acceptV2(s, c);
    const int from = q.h_3_4(), to = h_last(s);
    int sum = 0;
    for (int r = from; r <= to - 1; ++r)
        sum += rm(s, r);
    const int a = to - from + 1 > 0 ? sum / (to - from + 1) : 0;
    // A larger right margin low down speaks for the round capital, so it goes first; otherwise the
    // small letter does. Either way the other case follows as a companion.
    if (a > 3) {
        if (const Check c = accentCheck(s, kU); c.fitted)
            return acceptV3(s, c);
    } else {
        if (const Check c = accentCheck(s, ku); c.fitted)
            return acceptV4(s, c);
    }
    // Last try, reached when no earlier check fitted. It offers capitals only.
    const Check c = accentCheck(s, kU);
    return c.fitted ? acceptV5(s, c) : 0;
}

} // namespace

extern "C" {

int FRE_latin_U_acute(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return acuteApart(s);
    case -1:
        // The callee does not look at shape_key itself, so whoever calls it directly must have
        // chosen the shape already.
        return FRE_latin_U_acute_connected(s) == 1 ? 1 : 0;
    default:
        return 0;
    }
}

int FRE_latin_U_acute_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const int16_t *lj = s->left_jumps, *rj = s->right_jumps;
    if (!(Bands{s->blank_bands}.n() == 0 && s->black_parts->count == 2 &&
          none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays,
                s->left_bays, s->right_bays})))
        return 0;
    // With every bay list empty, the arms are judged by their gaps alone: 12 in the middle with 10
    // and 13 around it passes, 18 does not.
    const int mid = wr1(s, q.h_1_2());
    if (!(near(wr1(s, h_11_24(s)), mid, kNearGap) && near(wr1(s, q.h_3_4()), mid, kNearGap)))
        return 0;
    // The step counts are tested first because the last step is read at count - 1, which would be
    // -1 on an empty list. Row 1 crosses the mark, so its margin and gap are measured against the
    // last steps of the two sides.
    if (!(stepCount(lj) >= 1 && stepCount(rj) >= 1 && lm(s, 1) >= stepSize(lj, stepCount(lj) - 1) &&
          wr1(s, 1) <= stepSize(rj, stepCount(rj) - 1)))
        return 0;
    if (!(bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && s->foot_left == 0 && s->foot_right == 0 &&
          secondWingRow(s) == 0 && waist(s) == 0 && s->top_hbar == 0 && s->middle_hbar == 0 && s->upper_hbar == 0 &&
          s->top_vbar == 0 && s->upper_vbar == 0))
        return 0;
    // No alternatives are passed, so a wrong class for the previous character gives the wrong case
    // with no second candidate.
    return accept(s, s->prev_char_class == kSmallLetterClass ? kuAcute : kUAcute, 32);
}

int FRE_latin_U_circumflex(FRE_CHAR_STATE* s) { return s->shape_key == 0 ? circumflexApart(s) : 0; }

} // extern "C"
