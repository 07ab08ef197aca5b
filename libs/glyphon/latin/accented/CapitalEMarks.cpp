// Capital E with grave, acute and circumflex: the mark apart over one band
// (the E's arms as regularly spaced right-edge steps or as right bays with a
// wide arm row over the first and under the last), closed by the accent
// check; the mark joined to the body, told from the outline by its key.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Recognises a capital E with a grave, acute or circumflex from its left margins and from the
// steps or bays of its right edge. Key 0 leads to keyZero, which tries a split body, then regular
// steps, then bays, and needs a fitted accentCheck before close picks the candidate. Particular
// nonzero keys lead to the connected functions, which accept on outline evidence alone. Those tell
// grave from acute mainly by comparing the left jump with the right step that comes before the E's
// own four.
constexpr uint16_t kE = 69, kEGrave = 200, kEAcute = 201, kECirc = 202, kEUml = 203;

enum class Mark { Grave, Acute, Circumflex };

// The right edge's steps: count, the last four rows and sizes, and the
// mean of the first two rows.
struct Steps {
    int c;
    int r[4], size[4];
    int a;
    // For c of 5 the arrays hold steps 1 to 4, so an extra step made by the mark at the top is
    // skipped. They describe four real steps only when c is at least 4, which is why callers pair
    // them with fourToSix or c >= 5. The row's sign is dropped, as rows are compared here by
    // position.
    explicit Steps(const FRE_CHAR_STATE* s) : c(stepCount(s->right_jumps)), r{}, size{}
    {
        for (int k = 0; k < 4; ++k) {
            r[k] = std::abs(stepRow(s->right_jumps, c - 4 + k));
            size[k] = stepSize(s->right_jumps, c - 4 + k);
        }
        // Integer mean: rows 10 and 13 give 11, a row between the first two steps.
        a = (std::abs(stepRow(s->right_jumps, 0)) + std::abs(stepRow(s->right_jumps, 1))) / 2;
    }
    bool fourToSix() const { return c >= 4 && c <= 6; }
    bool lastFourAtLeast(int v) const { return size[0] >= v && size[1] >= v && size[2] >= v && size[3] >= v; }
    // Compares the spacing of the upper pair of steps with that of the lower pair. Rows 20, 26,
    // 40, 47 give 7 - 6 = 1, which passes when h_1_8 is 8.
    bool regular(const Ladder& q) const { return std::abs((r[3] - r[2]) - (r[1] - r[0])) < q.h_1_8(); }
};

// Rows over the first right bay and under the last hold one wide black run.
bool armRows(const FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &first = reg(s->right_bays, 0), &last = lastReg(s->right_bays);
    // The range test must come first: a bay starting at row 0 asks for row -1, and one ending on
    // the last row asks for row height. Both are refused without reading a row.
    auto wide = [&](int r) { return r >= 0 && r < s->height && oneRun(s, r) && extent(s, r) > q.w_1_3(); };
    return wide(first.first_row - 1) && wide(last.last_row + 1);
}

bool fourBayE(const FRE_CHAR_STATE* s, const Ladder& q)
{
    if (count(s->right_bays) != 4)
        return false;
    const int dirs[] = {4, 2, 4, 2};
    for (int i = 0; i < 4; ++i) {
        const FRE_REGION& r = reg(s->right_bays, i);
        // Besides the alternating kinds, each bay must start strictly below the end of the one
        // before; the i > 0 test keeps the first from looking for a predecessor.
        if (r.kind != dirs[i] || (i > 0 && r.first_row <= reg(s->right_bays, i - 1).last_row))
            return false;
    }
    return armRows(s, q);
}

bool twoOrThreeBays(const FRE_CHAR_STATE* s, const Ladder& q)
{
    const int k = count(s->right_bays);
    // With three bays the middle one may be of any kind; the outer two and the arm rows carry the
    // proof.
    return (k == 2 || k == 3) && reg(s->right_bays, 0).kind == 4 && lastReg(s->right_bays).kind == 2 && armRows(s, q);
}

// Expects a fitted check, which callers must test first. Diaeresis is listed as an alternative
// although it is not a Mark here.
int close(FRE_CHAR_STATE* s, const Check& c, Mark m)
{
    switch (m) {
    case Mark::Grave:
        return acceptMark(s, c, {kGrave, kEGrave, {{kAcute, kEAcute}, {kCircumflex, kECirc}, {kDiaeresis, kEUml}}});
    case Mark::Acute:
        return acceptMark(s, c, {kAcute, kEAcute, {{kGrave, kEGrave}, {kCircumflex, kECirc}, {kDiaeresis, kEUml}}});
    default:
        return acceptMark(s, c, {kCircumflex, kECirc, {{kAcute, kEAcute}, {kGrave, kEGrave}, {kDiaeresis, kEUml}}});
    }
}

// Covers loops as well as top and bottom bays, but not the left and right ones: right bays are
// evidence for the arms, and left bays are tested by the callers that care.
bool flatBaysEmpty(const FRE_CHAR_STATE* s)
{
    return none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays});
}

// The E split under the band into two parts (grave and acute only).
bool splitE(FRE_CHAR_STATE* s, const Ladder& q, const Steps& st)
{
    const Bands bands{s->blank_bands};
    const int b = bands.last();
    // Part 0 must be the mark, ending by the band's first row, with both pieces of the body
    // starting at or below its last row.
    if (!(s->black_parts->count == 3 && bands.n() == 1 && part(s, 0).bottom_row <= bands.first() &&
          part(s, 1).top_row >= b && part(s, 2).top_row >= b && flatBaysEmpty(s) && count(s->left_bays) == 0))
        return false;
    const bool steps = oneOf(s->left_stroke, {1, 2, 3}) && st.fourToSix() && st.lastFourAtLeast(q.w_1_3()) &&
                       st.regular(q);
    if (!steps)
        return false;
    // The split must be narrow: three runs just under the band with the middle one, the gap, under
    // 3 columns wide. Failing that, the same limit is tried in the middle row of the middle bar.
    if (runCount(s, b + 1) == 3 && runLength(s, b + 1, 1) < 3)
        return true;
    return s->middle_hbar && s->middle_hbar_first >= q.h_1_2() && s->middle_hbar_last <= s->height_ladder[16] &&
           runLength(s, (s->middle_hbar_first + s->middle_hbar_last) / 2, 1) < 3;
}

// Row 0 with two black runs over a first part ending in one: a top that is
// not an E's.
bool splitTop(const FRE_CHAR_STATE* s)
{
    const int X = part(s, 0).bottom_row;
    // The top must reach at least as far left as the part's last row and strictly further right.
    return runCount(s, 0) == 3 && oneRun(s, X) && lm(s, 0) <= lm(s, X) && rightMargin(s, 0) < rightMargin(s, X);
}

// A fitted check ends the search with the result of close; an unfitted one usually lets the next
// route try. Split bodies have three parts and so cannot pass the two-part gate that guards the
// later routes.
int keyZero(FRE_CHAR_STATE* s, Mark m)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const Steps st(s);
    const int H = s->height, b = bands.last();
    // The left margin at h_7_12 stands for the stem; lb and lz, just under the band and on the
    // last row, are judged against it.
    const int lmM = lm(s, q.h_7_12()), lb = lm(s, b + 1), lz = lm(s, H - 1);
    if (m != Mark::Circumflex && splitE(s, q, st))
        if (const Check c = accentCheck(s, kE); c.fitted)
            return close(s, c, m);
    if (!(s->black_parts->count == 2 && bands.n() == 1 && flatBaysEmpty(s) && s->wing_row == 0 &&
          secondWingRow(s) == 0 && waist(s) == 0))
        return 0;
    // Small steps are excused when the row midway between the first two steps opens with a run of
    // at least w_1_4. The a >= 1 test comes before that row is read.
    const bool bigSteps = st.lastFourAtLeast(q.w_1_3()) || (st.a >= 1 && firstRunWidth(s, st.a) >= q.w_1_4());
    switch (m) {
    case Mark::Grave:
        // The body may not start left of the stem under the band, and the last row may not be
        // indented from it by more than w_1_4.
        if (st.fourToSix() && bigSteps && st.regular(q) && lb >= lmM && !(lz - lmM > q.w_1_4()))
            if (const Check c = accentCheck(s, kE); c.fitted)
                return close(s, c, m);
        break;
    case Mark::Acute:
        if (st.fourToSix()) {
            if (st.lastFourAtLeast(q.w_1_3()) && st.regular(q) && lb >= lmM && !(lmM - lz > q.w_1_8()))
                if (const Check c = accentCheck(s, kE); c.fitted)
                    return close(s, c, m);
            const int16_t* j = s->right_jumps;
            const int r0 = std::abs(stepRow(j, 0)), r1 = std::abs(stepRow(j, 1)), r2 = std::abs(stepRow(j, 2)),
                      r3 = std::abs(stepRow(j, 3));
            // A second try with the step limit eased from w_1_3 to w_1_4. In return the first four
            // step rows must be in order, the left margin may not grow from just under one step to
            // just above its partner, and the left side must be stroke 2 without turns.
            if ((st.lastFourAtLeast(q.w_1_4()) || (st.a >= 1 && firstRunWidth(s, st.a) >= q.w_1_4())) &&
                st.regular(q) && r0 <= r1 && r1 <= r2 && r2 <= r3 && lm(s, r1 - 1) <= lm(s, r0 + 1) &&
                lm(s, r3 - 1) <= lm(s, r2 + 1) && turnCount(s->left_profile) == 0 && s->left_stroke == 2) {
                // Returns at once, so a top of this kind does not reach the bay route either.
                if (splitTop(s))
                    return 0;
                if (const Check c = accentCheck(s, kE); c.fitted)
                    return close(s, c, m);
            }
        }
        break;
    case Mark::Circumflex:
        if (st.fourToSix() && bigSteps && st.regular(q)) {
            if (b + 2 > H)
                return 0;
            // One row sticking out to the left directly under the band is forgiven if the next row
            // is back at the stem and still above h_1_2.
            const bool belowBand = lb >= lmM || (b + 2 < q.h_1_2() && lm(s, b + 2) >= lmM);
            if (belowBand && !(lz - lmM > q.w_1_4()))
                if (const Check c = accentCheck(s, kE); c.fitted)
                    return close(s, c, m);
        }
        break;
    }
    if (lb >= lmM && lb - lmM > q.w_1_6())
        return 0;
    // The bay route is for an E whose foot extends left of the stem, so an equal margin is refused
    // too.
    if (!(lz < lmM))
        return 0;
    if (fourBayE(s, q) && reg(s->right_bays, 0).first_row > b)
        if (const Check c = accentCheck(s, kE); c.fitted)
            return close(s, c, m);
    // Acute alone insists here that the first bay start below the band; the four-bay form above
    // asks it of all three marks.
    if (!twoOrThreeBays(s, q) || (m == Mark::Acute && !(reg(s->right_bays, 0).first_row > b)))
        return 0;
    const Check c = accentCheck(s, kE);
    return c.fitted ? close(s, c, m) : 0;
}

// The joined forms share their gate: one part, no band, no loop or flat bay.
bool joinedGate(const FRE_CHAR_STATE* s)
{
    return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && flatBaysEmpty(s);
}

// The spacing of the lower bays against the first bay's top.
bool baySpacing(const FRE_CHAR_STATE* s, const Ladder& q)
{
    const FRE_REGION &r0 = reg(s->right_bays, 0), &r1 = reg(s->right_bays, 1), &r2 = reg(s->right_bays, 2),
                     &r3 = reg(s->right_bays, 3);
    // Averages the middle arm and the bottom arm. With r1 ending at 40, r2 starting at 46, r3
    // ending at 64 and height 70, t is (6 + 6) / 2 = 6, so the first bay must start at row 12 or
    // lower, leaving room for a joined mark over the top arm.
    const int t = (r2.first_row - r1.last_row + s->height - r3.last_row) / 2;
    return t >= 1 && t <= q.h_1_4() && r0.first_row >= 2 * t;
}

bool middleBars(const FRE_CHAR_STATE* s, const Ladder& q, int lz, int lmM)
{
    return lz < lmM && s->middle_hbar && s->middle_hbar_width > q.w_1_3();
}

bool barredBays(const FRE_CHAR_STATE* s, const Ladder& q)
{
    // The middle bar must lie wholly between the first and last bays, which makes up for the
    // missing bays.
    return twoOrThreeBays(s, q) && reg(s->right_bays, 0).last_row < s->middle_hbar_first &&
           lastReg(s->right_bays).first_row > s->middle_hbar_last;
}

} // namespace

extern "C" {

int FRE_latin_capital_E_grave(FRE_CHAR_STATE* s)
{
    // Any result other than 1 from the connected test is reported as 0.
    if (s->shape_key == 6900)
        return FRE_latin_capital_E_grave_connected(s) == 1 ? 1 : 0;
    return s->shape_key == 0 ? keyZero(s, Mark::Grave) : 0;
}

int FRE_latin_capital_E_acute(FRE_CHAR_STATE* s)
{
    if (s->shape_key == 1900 || s->shape_key == 2000)
        return FRE_latin_capital_E_acute_connected(s) == 1 ? 1 : 0;
    return s->shape_key == 0 ? keyZero(s, Mark::Acute) : 0;
}

int FRE_latin_capital_E_circumflex(FRE_CHAR_STATE* s)
{
    if (s->shape_key == 1911)
        return FRE_latin_capital_E_circumflex_connected(s) == 1 ? 1 : 0;
    return s->shape_key == 0 ? keyZero(s, Mark::Circumflex) : 0;
}

int FRE_latin_capital_E_grave_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Steps st(s);
    if (!(joinedGate(s) && stepCount(s->left_jumps) >= 1 && count(s->left_bays) == 0 && lm(s, 1) > q.h_1_8()))
        return 0;
    if (count(s->right_bays) > 0) {
        if (!(fourBayE(s, q) && reg(s->right_bays, 0).first_row > 0 && baySpacing(s, q)))
            return 0;
    } else {
        const int z = stepSize(s->left_jumps, stepCount(s->left_jumps) - 1);
        // A grave leaves its large jump on the left: with w_1_2 at 30, a left jump of 34 and a
        // right step of 12 fit. Index c - 5 is the step just before the last four, hence c >= 5
        // first.
        if (!(lm(s, 1) <= z && z >= q.w_1_2() && st.c >= 5 && stepSize(s->right_jumps, st.c - 5) <= q.w_1_2() &&
              st.lastFourAtLeast(q.w_1_3()) && st.regular(q)))
            return 0;
    }
    if (!(bottomBayLeftFoot(s) == 0 && bottomBayRightFoot(s) == 0 && strokes(s, -1, 1) && s->wing_row == 0 &&
          secondWingRow(s) == 0 && waist(s) == 0 && s->bottom_hbar && s->middle_hbar && s->upper_hbar &&
          s->top_vbar == 0 && s->upper_vbar == 0))
        return 0;
    return accept(s, kEGrave, 32);
}

int FRE_latin_capital_E_acute_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Steps st(s);
    const int lmM = lm(s, q.h_7_12()), lz = lm(s, s->height - 1);
    if (!(joinedGate(s) && stepCount(s->left_jumps) >= 1 && lm(s, 1) > q.h_1_8()))
        return 0;
    if (count(s->right_bays) > 0) {
        if (!(stepSize(s->left_jumps, 0) <= lm(s, 1) && middleBars(s, q, lz, lmM) &&
              ((fourBayE(s, q) && reg(s->right_bays, 0).first_row > 0) || barredBays(s, q)) && baySpacing(s, q)))
            return 0;
    } else {
        const int z = stepSize(s->left_jumps, stepCount(s->left_jumps) - 1);
        // The mirror of the grave's test: a left jump of 10 and a right step of 33 fit when w_1_2
        // is 30. Exactly w_1_2 on both sides meets either limit, and the margin of row 1 then
        // decides.
        if (!(lm(s, 1) >= z && st.c >= 5 && z <= q.w_1_2() && stepSize(s->right_jumps, st.c - 5) >= q.w_1_2() &&
              st.lastFourAtLeast(q.w_1_3()) && st.regular(q)))
            return 0;
    }
    if (!(s->wing_row == 0 && secondWingRow(s) == 0 && waist(s) == 0))
        return 0;
    return accept(s, kEAcute, 32);
}

int FRE_latin_capital_E_circumflex_connected(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Steps st(s);
    const FRE_REGION& L = reg(s->loops, 0);
    const int lmM = lm(s, q.h_7_12()), lz = lm(s, s->height - 1);
    // The one loop is the space shut in between the circumflex and the top arm, so its middle must
    // lie no lower than h_1_6.
    if (!(s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0 && count(s->loops) == 1 &&
          none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) &&
          L.mid_row <= q.h_1_6()))
        return 0;
    if (count(s->right_bays) > 0) {
        if (!(middleBars(s, q, lz, lmM) && (fourBayE(s, q) || barredBays(s, q))))
            return 0;
    } else {
        // Here the last row may not start left of the stem, the opposite of what middleBars asks
        // in the bay branch: steps serve the E without a foot on the left, bays the one with it.
        if (!(std::abs(L.last_row - L.first_row) <= q.h_1_4() && lz >= lmM && st.fourToSix() &&
              st.lastFourAtLeast(q.w_1_3()) && st.regular(q)))
            return 0;
    }
    if (!(s->wing_row == 0 && secondWingRow(s) == 0 && waist(s) == 0 && s->top_hbar == 1 && s->bottom_hbar == 1))
        return 0;
    return accept(s, kECirc, 32);
}

} // extern "C"
