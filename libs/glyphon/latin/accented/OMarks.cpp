// O with acute, grave and circumflex, both cases in one verifier each: the
// mark apart over one band (closed by the accent check, the small letter
// written and the capital offered), or joined to the body, told by the
// outline above the loop.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Decides whether a glyph is an O with acute, grave or circumflex by routing its shape key to a
// separate-mark, joined-mark or bandless test. The separate-mark tests check the body's geometry,
// run the accent check and pass a fitted result to close, which ranks the other marks as
// alternatives. The joined and bandless tests run no accent check and accept directly from loops,
// bays and margins. Acute and grave share several keys, so their own outline tests must tell them
// apart.
constexpr uint16_t ko = 111, kOGrave = 210, kOAcute = 211, kOCirc = 212, kOTilde = 213, kOUml = 214, koGrave = 242,
                   koAcute = 243, koCirc = 244, koTilde = 245, koUml = 246;
// A bowl is even when its walls and gap at the middle row fill the width
// within these columns.
constexpr int kEvenBowl = 4, kEvenLoop = 6;
// Columns by which the loop's middle row reaches past the rows above and
// below it.
constexpr int kBulge = 2;

enum class Mark { Acute, Grave, Circumflex };

bool sixBaysEmpty(const FRE_CHAR_STATE* s)
{
    return none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays, s->left_bays,
                 s->right_bays});
}
// Leaves the side bays out, because a joined circumflex can have a bay under its right arm.
bool flatBaysEmpty(const FRE_CHAR_STATE* s)
{
    return none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays});
}

// Does not look at whether the check fitted, so callers must test that first.
int close(FRE_CHAR_STATE* s, const Check& c, Mark m)
{
    // All five pairs are built up front so that each case can list the four marks it did not
    // choose.
    const MarkCode circ{kCircumflex, koCirc, kOCirc}, grave{kGrave, koGrave, kOGrave}, acute{kAcute, koAcute, kOAcute},
        tilde{kTilde, koTilde, kOTilde}, uml{kDiaeresis, koUml, kOUml};
    switch (m) {
    case Mark::Acute:
        return acceptMark(s, c, {kAcute, koAcute, {circ, grave, tilde, uml}, 16, 24, {kOAcute}});
    case Mark::Grave:
        return acceptMark(s, c, {kGrave, koGrave, {circ, acute, tilde, uml}, 16, 24, {kOGrave}});
    default:
        // Circumflex is handled by the default, so a value added to Mark would also be written as
        // a circumflex unless it gets its own case.
        return acceptMark(s, c, {kCircumflex, koCirc, {grave, acute, tilde, uml}, 16, 24, {kOCirc}});
    }
}

// The body's middle sits low under the band.
bool lowBody(const FRE_CHAR_STATE* s, const FRE_REGION& r, const Ladder& q)
{
    const Bands bands{s->blank_bands};
    // The body's middle is tested twice, as the average of its end rows and as the stored middle
    // row. Rows 10 and 25 average to 17, since the division drops the half.
    return bands.first() < q.h_5_12() && bands.last() < q.h_5_12() && (r.last_row + r.first_row) / 2 >= q.h_1_2_p1() &&
           r.mid_row > q.h_1_2();
}

// At the middle row the walls and the gap fill the width, or the region's
// centre lies in the middle third.
bool evenAtMiddle(const FRE_CHAR_STATE* s, const FRE_REGION& r, const Ladder& q)
{
    const int m = r.mid_row;
    // The right wall is taken to be as thick as the left. With width 30, wall 5 and gap 19 the sum
    // is 29, one column short, which passes.
    return near(2 * firstRunWidth(s, m) + innerGap(s, m) - s->width, 0, kEvenBowl) ||
           (q.w_1_3_p1() <= r.gravity_col && r.gravity_col <= q.w_5_8());
}

// The left steps of a small a's bowl refuse an o.
bool aSteps(const FRE_CHAR_STATE* s, const Ladder& q, int m)
{
    const int16_t* j = s->left_jumps;
    const int k = stepCount(j), b = Bands{s->blank_bands}.last();
    // These helpers number steps from 1, and step rows are signed, so their absolute value is
    // compared.
    auto low = [&](int i) { return std::abs(stepRow(j, i - 1)) > b; };
    auto high = [&](int i) { return std::abs(stepRow(j, i - 1)) < m; };
    auto size = [&](int i) { return stepSize(j, i - 1); };
    if (k == 2)
        return low(1) && high(2) && size(1) >= q.w_1_2() && size(2) >= q.w_5_12();
    // Of three steps, either neighbouring pair may be the large one; of four, only the middle pair
    // counts. Other counts refuse nothing.
    if (k == 3)
        return low(1) && high(3) &&
               ((size(2) >= q.w_1_2() && size(3) >= q.w_5_12()) || (size(1) >= q.w_1_2() && size(2) >= q.w_5_12()));
    if (k == 4)
        return low(1) && high(4) && size(2) >= q.w_1_2() && size(3) >= q.w_5_12();
    return false;
}

// Row 0 with two black runs over a first part ending in one.
bool splitTop(const FRE_CHAR_STATE* s)
{
    if (blackRuns(s, 0) != 2)
        return false;
    const int X = part(s, 0).bottom_row;
    // The top row must end further right than the part's last row, where its two runs have become
    // one. That is a mark narrowing downward, which an acute does not do.
    return blackRuns(s, X) == 1 && lm(s, 0) <= lm(s, X) && rightMargin(s, 0) < rightMargin(s, X);
}

// The middle row of the loop bulges past the rows `top` and the last row.
bool bulges(const FRE_CHAR_STATE* s, int m, int top)
{
    const int z = s->height - 1;
    // All four differences must reach two columns: right ends of 20 at the middle and 18 at the
    // top pass, 20 and 19 fail.
    return lm(s, top) - lm(s, m) >= kBulge && lm(s, z) - lm(s, m) >= kBulge &&
           rightEnd(s, m) - rightEnd(s, top) >= kBulge && rightEnd(s, m) - rightEnd(s, z) >= kBulge;
}

int acuteApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(Bands{s->blank_bands}.n() == 1 && s->black_parts->count == 2))
        return 0;
    // An o whose ring is broken at the foot has no loop, and its counter shows up as a deep bottom
    // bay. Both bodies are accepted, each with its own tests.
    if (count(s->loops) == 0) {
        const FRE_REGION& B = reg(s->deep_bottom_bays, 0);
        // The bay must be narrow at its first and last rows and widest between half and two thirds
        // of the height, like a round counter with a small opening. The floor of 2 keeps that
        // opening possible in narrow glyphs whose ladder step is 1 or 0. The profiles must also
        // draw in toward the foot on both sides.
        if (!(none({s->deep_top_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays, s->shallow_top_bays}) &&
              count(s->deep_bottom_bays) == 1 && secondWingRow(s) == 0 && waist(s) == 0 && lowBody(s, B, q) &&
              evenAtMiddle(s, B, q) && s->bottom_left_col >= q.w_1_6() &&
              B.last_end - B.last_start <= std::max<int>(s->width_ladder[1], 2) &&
              B.first_end - B.first_start <= q.w_1_4() && B.wide_len >= q.w_1_2_p1() && q.h_1_2_p1() < B.wide_row &&
              B.wide_row < q.h_2_3() && profileCol(s->right_profile, 4) < profileCol(s->right_profile, 3) &&
              profileCol(s->left_profile, 3) < profileCol(s->left_profile, 4)))
            return 0;
    } else if (count(s->loops) == 1) {
        const FRE_REGION& L = reg(s->loops, 0);
        // The last two tests turn away bodies shaped like a small a and marks that narrow
        // downward.
        if (!(sixBaysEmpty(s) && secondWingRow(s) == 0 && waist(s) == 0 && lowBody(s, L, q) && evenAtMiddle(s, L, q) &&
              !aSteps(s, q, L.mid_row) && !splitTop(s)))
            return 0;
    } else {
        return 0;
    }
    const Check c = accentCheck(s, ko);
    return c.fitted ? close(s, c, Mark::Acute) : 0;
}

int graveApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& L = reg(s->loops, 0);
    if (!(Bands{s->blank_bands}.n() == 1 && s->black_parts->count == 2 && count(s->loops) == 1 && sixBaysEmpty(s) &&
          secondWingRow(s) == 0 && waist(s) == 0 && lowBody(s, L, q)))
        return 0;
    // e is how far two equal walls and the gap miss the full width.
    const int m = L.mid_row, d = firstRunWidth(s, m), e = innerGap(s, m) + 2 * d - s->width;
    // Heavy type may miss by more, provided the wall is thicker than the counter. With width 30,
    // wall 14 and gap 9, e is 7: over the limit of 6, but allowed if the counter is under 14 wide
    // and w_5_12 is at least 7.
    if (!near(e, 0, kEvenLoop) && !(d > L.mid_right - L.mid_left && std::abs(e) <= q.w_5_12()))
        return 0;
    const Check c = accentCheck(s, ko);
    return c.fitted ? close(s, c, Mark::Grave) : 0;
}

int circumflexApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& L = reg(s->loops, 0);
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1 && count(s->loops) == 1 && flatBaysEmpty(s) &&
          L.first_row < q.h_7_12() && L.last_row > q.h_3_4()))
        return 0;
    // b1 is the first row under the band and z the last row of the glyph.
    const int m = L.mid_row, b1 = Bands{s->blank_bands}.last() + 1, z = s->height - 1;
    // Without feet the bowl must bulge on both sides, above and below. For the upper right, the
    // row above the middle may stand in, as long as it is still inside the loop.
    if (s->foot_left == 0 && s->foot_right == 0 && lm(s, b1) - lm(s, m) >= kBulge && lm(s, z) - lm(s, m) >= kBulge &&
        (rightEnd(s, m) - rightEnd(s, b1) >= kBulge ||
         (m - 1 > L.first_row && rightEnd(s, m - 1) - rightEnd(s, b1) >= kBulge)) &&
        rightEnd(s, m) - rightEnd(s, z) >= kBulge)
        if (const Check c = accentCheck(s, ko); c.fitted)
            return close(s, c, Mark::Circumflex);
    // With a left foot, only the upper left and lower right bulges are asked, and the stroke codes
    // make up for the rest. The two attempts differ on foot_left, so no glyph meets both.
    if (!(s->foot_left >= 1 && s->foot_right == 0 && lm(s, b1) - lm(s, m) >= kBulge &&
          rightEnd(s, m) - rightEnd(s, z) >= kBulge && s->left_stroke == 2 && oneOf(s->right_stroke, {-2, -5})))
        return 0;
    const Check c = accentCheck(s, ko);
    return c.fitted ? close(s, c, Mark::Circumflex) : 0;
}

// The joined acute and grave share their gate; t is the rows below the loop.
bool joinedGate(const FRE_CHAR_STATE* s)
{
    // The bottom bar must be exactly 1, not merely present.
    return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 1 && sixBaysEmpty(s) &&
           s->wing_row == 0 && secondWingRow(s) == 0 && waist(s) == 0 && s->top_hbar == 0 && s->bottom_hbar == 1;
}

} // namespace

extern "C" {

int FRE_latin_O_acute(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return FRE_latin_O_acute_disconnected(s);
    case 1109:
    case 1110:
    case 1309:
    case 1310:
    case 2309:
        return FRE_latin_O_acute_connected(s);
    default:
        return 0;
    }
}

// Keys 1110, 1309, 1310 and 2309 also go to the acute.
int FRE_latin_O_grave(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return FRE_latin_O_grave_disconnected(s);
    case 1110:
    case 1309:
    case 1310:
    case 2309:
    case 2310:
    case 6309:
        return FRE_latin_O_grave_connected(s);
    default:
        return 0;
    }
}

int FRE_latin_O_circumflex(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 0:
        return FRE_latin_O_circumflex_disconnected(s);
    case 1114:
    case 1610:
    case 2314:
        return FRE_latin_O_circumflex_connected(s);
    // Key -1 leads to the test for two parts with no blank band between them.
    case -1:
        return FRE_latin_O_circumflex_other(s);
    default:
        return 0;
    }
}

// These three entry points do not look at the shape key; the switches above do that.
int FRE_latin_O_acute_disconnected(FRE_CHAR_STATE* s) { return acuteApart(s); }
int FRE_latin_O_grave_disconnected(FRE_CHAR_STATE* s) { return graveApart(s); }
int FRE_latin_O_circumflex_disconnected(FRE_CHAR_STATE* s) { return circumflexApart(s); }

int FRE_latin_O_acute_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& L = reg(s->loops, 0);
    if (!joinedGate(s))
        return 0;
    // t stands in for the thickness of the ring, so that r lands above the bowl, in the mark. At
    // height 30 with the loop on rows 10 to 26, t is 4 and r is 5.
    const int t = s->height - L.last_row, r = L.first_row - t - 1;
    if (!(r >= s->height_ladder[1] && L.first_row < q.h_1_3_p1() && (L.last_row + L.first_row) / 2 > q.h_1_2_p1() &&
          lm(s, r) < lm(s, 0) && L.mid_row > q.h_1_2()))
        return 0;
    // With t 4 and the loop starting at 10 this gives 4. The call below raises a smaller value to
    // 2.
    const int last = L.first_row - (3 * t) / 2;
    int16_t left = 0, right = 0;
    FRE_upper_line_detect(s, 1, last > 1 ? last : 2, &left, &right);
    // One matching side is enough. Both start at 0, so a side left unset does not match.
    if (!(left == 2 || right == -2))
        return 0;
    // Writes the capital with no alternative, unlike the joined grave, which writes the small
    // letter and offers the capital.
    return accept(s, kOAcute, 16);
}

int FRE_latin_O_grave_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& L = reg(s->loops, 0);
    const int16_t* lp = s->left_profile;
    // One turn is allowed on the left if it lies above the loop, in the mark.
    if (!(joinedGate(s) &&
          (turnCount(lp) == 0 || (turnCount(lp) == 1 && std::abs(turnRow(lp, 0)) < L.first_row)) &&
          turnCount(s->right_profile) == 0))
        return 0;
    const int t = s->height - L.last_row, r = L.first_row - t - 2;
    // The comparison with row 0 is the reverse of the acute's. Equal values satisfy neither letter
    // at its own row r, which here is one row higher.
    if (!(r >= s->height_ladder[1] && L.first_row < q.h_1_3_p1() && (L.last_row + L.first_row) / 2 > q.h_1_2_p1() &&
          lm(s, r) > lm(s, 0) && L.mid_row > q.h_1_2()))
        return 0;
    return accept(s, koGrave, 16, {kOGrave});
}

int FRE_latin_O_circumflex_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0))
        return 0;
    if (count(s->loops) == 1) {
        const FRE_REGION &L = reg(s->loops, 0), &R = reg(s->right_bays, 0);
        // The single right bay must open below and end above the loop, so it belongs to the mark
        // and not to the o.
        if (!(count(s->right_bays) == 1 && R.kind == 4 && count(s->left_bays) == 0 && flatBaysEmpty(s) &&
              std::abs(q.w_1_2() - L.gravity_col) < q.w_1_8() && L.mid_row >= q.h_1_2() &&
              L.last_row - L.first_row >= q.h_1_2() && R.last_row < L.first_row &&
              turnCount(s->left_profile) == 0 && strokes(s, -2, 2) && s->wing_row == 0 && secondWingRow(s) == 0 &&
              waist(s) == 0 && s->foot_right == 0))
            return 0;
    } else if (count(s->loops) == 2) {
        const FRE_REGION &L0 = reg(s->loops, 0), &L1 = reg(s->loops, 1);
        // Here the first loop is the closed mark and the second the counter, so the bulge is
        // measured from the row just under the first.
        if (!(flatBaysEmpty(s) && L0.first_row < q.h_1_4() && L0.last_row < q.h_1_2() && L1.first_row < q.h_1_2() &&
              L1.last_row > q.h_3_4() && s->foot_left == 0 && s->foot_right == 0 &&
              bulges(s, L1.mid_row, L0.last_row + 1)))
            return 0;
    } else {
        return 0;
    }
    return accept(s, koCirc, 16, {kOCirc});
}

int FRE_latin_O_circumflex_other(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION& L = reg(s->loops, 0);
    const int t = s->height - L.last_row, r = L.first_row - t - 2;
    // The mark is a second part that overlaps the body's rows or touches them. With no band to
    // mark the border, r + 1 serves as the body's top row: at height 32 with the loop on rows 12
    // to 28, t is 4, r is 6 and the bulge is measured from row 7.
    if (!(s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 1 && flatBaysEmpty(s) &&
          L.first_row < q.h_1_2() && L.last_row > q.h_3_4() && s->foot_left == 0 && s->foot_right == 0 &&
          r >= q.h_1_8() && bulges(s, L.mid_row, r + 1)))
        return 0;
    return accept(s, koCirc, 16, {kOCirc});
}

} // extern "C"
