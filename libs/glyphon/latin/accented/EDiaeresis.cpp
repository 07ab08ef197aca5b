// E with diaeresis, small and capital: the dots joined to the body
// (accepted by the structure, the plain letter offered second) or standing
// apart over one band (closed by the accent check).
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Unicode values. The two plain letters go into the accent check and stand as second choice for
// joined dots, while the accented ones are only ever results.
constexpr uint16_t kE = 69, ke = 101, kCapGrave = 200, kCapAcute = 201, kCapCirc = 202, kCapUml = 203,
                   kEGrave = 232, kEAcute = 233, kECirc = 234, kEUml = 235;

// Column distance from mid-width, at most a sixth of the width; strict leaves out the limit
// itself. With w_1_2 = 12 and w_1_6 = 4, columns 8 to 16 pass, but only 9 to 15 when strict.
bool centred(int col, const Ladder& q, bool strict = false)
{
    const int d = std::abs(q.w_1_2() - col);
    return strict ? d < q.w_1_6() : d <= q.w_1_6();
}

bool noWings(const FRE_CHAR_STATE* s) { return s->wing_row == 0 && secondWingRow(s) == 0; }

int smallJoined(FRE_CHAR_STATE* s) { return accept(s, kEUml, 8, {ke}); }

// A row with one black run whose extent exceeds a third of the width.
bool wideBar(const FRE_CHAR_STATE* s, int r, const Ladder& q)
{
    // The range test must come first: callers pass the row just above or just below a bay, which
    // can fall outside the glyph.
    return r >= 0 && r < s->height && runCount(s, r) == 2 && blackExtent(s, r) > q.w_1_3();
}

// Callers hand over only a fitted check. The diaeresis is the expected mark, and the table gives
// the letter to return for each other mark.
int capitalClose(FRE_CHAR_STATE* s, const Check& c)
{
    return acceptMark(s, c, {kDiaeresis, kCapUml, {{kAcute, kCapAcute}, {kGrave, kCapGrave}, {kCircumflex, kCapCirc}}});
}

bool armsAndBars(const FRE_CHAR_STATE* s)
{
    return oneOf(s->left_stroke, {1, 2}) && s->wing_row == 0 && waist(s) == 0 && s->middle_hbar && s->bottom_hbar &&
           secondWingRow(s) == 0;
}

// Four right bays: the E's arms and the two notches, in turn.
bool fourBays(const FRE_CHAR_STATE* s)
{
    // The count is settled first, so the loop below reads only bays that exist.
    if (count(s->right_bays) != 4)
        return false;
    const int dirs[] = {4, 2, 4, 2};
    for (int i = 0; i < 4; ++i)
        if (reg(s->right_bays, i).kind != dirs[i])
            return false;
    return true;
}

// Dots apart from the body make three black parts over one band. Two routes follow: one by the
// last four right steps, one by the right bays. Failing the step route is not a refusal, it only
// leaves the decision to the margins and bays.
int capitalKeyZero(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    if (!(s->black_parts->count == 3 && bands.n() == 1 &&
          none({s->loops, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) &&
          noWings(s) && waist(s) == 0))
        return 0;
    const int L = leftMargin(s, bands.last() + 1), M = leftMargin(s, q.h_7_12());
    const int lastMargin = leftMargin(s, s->height - 1);
    const int16_t* j = s->right_jumps;
    const int n = stepCount(j);
    // At least four steps are needed because the tests below index back to n - 4.
    bool early = n >= 4 && n <= 6;
    if (early) {
        bool bigSteps = true;
        for (int k = n - 4; k < n; ++k)
            bigSteps = bigSteps && stepSize(j, k) >= q.w_1_3();
        // If one of the last four steps is narrower than a third of the width, the route survives
        // only when the row of the first step shows a wide enough offset between its first two
        // runs.
        if (!bigSteps) {
            const int r = std::abs(stepRow(j, 0));
            if (r < 1 || runStart(s, r, 1) - runLength(s, r, 0) < q.w_1_4())
                early = false;
        }
    }
    if (early) {
        const int r1 = std::abs(stepRow(j, n - 1)), r2 = std::abs(stepRow(j, n - 2)), r3 = std::abs(stepRow(j, n - 3)),
                  r4 = std::abs(stepRow(j, n - 4));
        // Compares the gap between the two lowest steps with the gap between the two above them.
        // Steps at rows 20, 24, 34 and 38 give 4 - 4 = 0 and pass; moving the last to 42 gives 4,
        // which fails once h_1_8 is 4 or less.
        if (std::abs(r1 - r2 + r4 - r3) >= q.h_1_8())
            early = false;
    }
    bool skipToSix = false;
    if (early) {
        if (L < M) {
            skipToSix = true;
        } else if (!(M < lastMargin && lastMargin - M > q.w_1_4())) {
            // An unfitted check falls through, so the bay tests below may still ask for it again.
            if (const Check c = accentCheck(s, kE); c.fitted)
                return capitalClose(s, c);
        }
    }
    // Only a top margin larger than the lower one is limited here. With w_1_6 = 4 and M = 4, L = 8
    // goes on and L = 9 is refused.
    if (!skipToSix && L >= M && std::abs(L - M) > q.w_1_6())
        return 0;
    // Equal margins are refused too, so a glyph with a straight left edge can be accepted only by
    // the step route above.
    if (lastMargin >= M)
        return 0;
    const FRE_REGION &r0 = reg(s->right_bays, 0), &r1 = reg(s->right_bays, 1), &r2 = reg(s->right_bays, 2),
                     &r3 = reg(s->right_bays, 3);
    // The bays must follow one another downwards without sharing a row, closed above and below by
    // a wide single run. If the check does not fit, four bays also fail the count test below, so
    // the result is 0.
    if (fourBays(s) && r0.first_row > bands.last() && r1.first_row > r0.last_row && r2.first_row > r1.last_row &&
        r3.first_row > r2.last_row && r3.last_row < s->height && wideBar(s, r0.first_row - 1, q) &&
        wideBar(s, r3.last_row + 1, q))
        if (const Check c = accentCheck(s, kE); c.fitted)
            return capitalClose(s, c);
    const int nR = count(s->right_bays);
    const FRE_REGION &first = reg(s->right_bays, 0), &last = lastReg(s->right_bays);
    // With three bays the middle one is not examined; the outer two and the bars beyond them
    // decide.
    if (!((nR == 2 || nR == 3) && first.kind == 4 && last.kind == 2 && wideBar(s, first.first_row - 1, q) &&
          wideBar(s, last.last_row + 1, q)))
        return 0;
    const Check c = accentCheck(s, kE);
    return c.fitted ? capitalClose(s, c) : 0;
}

} // namespace

extern "C" {

int FRE_latin_small_E_diaeresis(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const FRE_REGION &dt = reg(s->deep_top_bays, 0), &st = reg(s->shallow_top_bays, 0), &l0 = reg(s->loops, 0),
                     &rb = reg(s->right_bays, 0);
    switch (s->shape_key) {
    case 1631:
        // Both joined forms return from inside the switch; only key 0 breaks out to the tests for
        // separate dots.
        if (!(s->black_parts->count == 1 && bands.n() == 0 && count(s->deep_top_bays) == 1 &&
              count(s->deep_bottom_bays) == 0 && count(s->loops) == 1 && count(s->right_bays) == 1 && rb.kind == 2 &&
              none({s->left_bays, s->shallow_top_bays, s->shallow_bottom_bays})))
            return 0;
        if (!(l0.first_row > dt.last_row && rb.first_row > l0.last_row && centred(dt.gravity_col, q) &&
              centred(l0.gravity_col, q, true) && centred(rb.gravity_col, q, true) && s->left_stroke == 2 &&
              noWings(s)))
            return 0;
        return smallJoined(s);
    case 2611:
    case 2631:
        if (!(s->black_parts->count == 1 && bands.n() == 0 && count(s->loops) == 1 && count(s->left_bays) == 0 &&
              count(s->right_bays) == 1 && rb.kind == 2 && count(s->deep_bottom_bays) == 0 &&
              l0.last_row < rb.first_row && centred(l0.gravity_col, q) && centred(rb.gravity_col, q)))
            return 0;
        // The gap between the dots may be a deep bay, centred and allowed to end on the eye's
        // first row, or a shallow one, which must end in the top sixth and strictly above the eye.
        if (!(count(s->deep_top_bays) == 1 && dt.last_row <= l0.first_row && centred(dt.gravity_col, q)) &&
            !(count(s->shallow_top_bays) == 1 && st.last_row < q.h_1_6() && l0.first_row > st.last_row))
            return 0;
        if (!(oneOf(s->left_stroke, {1, 4}) && noWings(s)))
            return 0;
        return smallJoined(s);
    case 0:
        break;
    default:
        return 0;
    }
    if (!(s->black_parts->count == 3 && bands.n() == 1 && count(s->loops) == 1 && count(s->right_bays) == 1 &&
          rb.kind == 2 && rb.first_row > l0.last_row &&
          none({s->left_bays, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays})))
        return 0;
    // The left edge must move out by at least two pixels from the first row under the band to the
    // eye's middle, as a round side does.
    const int a = leftMargin(s, bands.last() + 1), b = leftMargin(s, l0.mid_row);
    if (a - b < 2)
        return 0;
    // The row above the right bay must be much narrower than the eye. With w_5_12 = 10 and an eye
    // extent of 22, an extent of 13 passes and 14 is refused.
    if (blackExtent(s, l0.mid_row) - blackExtent(s, rb.first_row - 1) < q.w_5_12() - 1)
        return 0;
    // A last row reaching further right than the eye's middle row needs no
    // look at the left edge.
    if (!(leftMargin(s, s->height - 1) - b > 1) && !oneOf(s->left_stroke, {2, 4}))
        return 0;
    const Check c = accentCheck(s, ke);
    if (!c.fitted)
        return 0;
    return acceptMark(s, c, {kDiaeresis, kEUml, {{kGrave, kEGrave}, {kAcute, kEAcute}, {kCircumflex, kECirc}}});
}

int FRE_latin_capital_E_diaeresis(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const FRE_REGION &dt = reg(s->deep_top_bays, 0), &st = reg(s->shallow_top_bays, 0);
    const FRE_REGION &r0 = reg(s->right_bays, 0), &r1 = reg(s->right_bays, 1), &r2 = reg(s->right_bays, 2),
                     &r3 = reg(s->right_bays, 3);
    const bool onePart = s->black_parts->count == 1 && bands.n() == 0;
    switch (s->shape_key) {
    case 1801:
        // The outer bays must lie on either side of mid-height: with h_1_2 = 15, the first ends by
        // row 14 and the third starts from row 16. The middle bay's kind is not tested.
        if (!(onePart && count(s->deep_top_bays) == 1 &&
              none({s->deep_bottom_bays, s->left_bays, s->loops, s->shallow_top_bays, s->shallow_bottom_bays}) &&
              count(s->right_bays) == 3 && centred(dt.gravity_col, q) && dt.last_row < q.h_5_24() &&
              r0.first_row > dt.last_row && r0.kind == 4 && r2.kind == 2 && r0.last_row < q.h_1_2() &&
              q.h_1_2() < r2.first_row && armsAndBars(s) && s->bottom_hbar_last >= r2.last_row))
            return 0;
        return accept(s, kCapUml, 8, {kE});
    case 1900:
    case 1901: {
        const bool top = (count(s->deep_top_bays) == 1 && centred(dt.gravity_col, q) && dt.last_row < q.h_5_24()) ||
                         (count(s->shallow_top_bays) == 1 && st.last_row < q.h_5_24());
        if (!(onePart && top && none({s->deep_bottom_bays, s->shallow_bottom_bays, s->left_bays, s->loops})))
            return 0;
        const int16_t* rp = s->right_profile;
        // With no right bays, four turns of the right profile stand in for them, the third lying
        // below mid-height. Otherwise the four-bay test decides.
        if (turnCount(rp) == 4 && count(s->right_bays) == 0 && dt.last_row <= std::abs(turnRow(rp, 0)) &&
            std::abs(turnRow(rp, 2)) > q.h_1_2() && armsAndBars(s))
            return accept(s, kCapUml, 8, {kE});
        if (!(fourBays(s) && dt.last_row < r0.first_row && r2.first_row > q.h_1_2() && armsAndBars(s) &&
              s->bottom_hbar_last >= r3.last_row))
            return 0;
        return accept(s, kCapUml, 8, {kE});
    }
    case 1701:
        // With two bays both must be centred, and the bottom bar has to start no higher than the
        // lower bay's last row, a tighter demand than the three-bay and four-bay forms make.
        if (!(onePart && count(s->deep_top_bays) == 1 &&
              none({s->deep_bottom_bays, s->left_bays, s->loops, s->shallow_top_bays, s->shallow_bottom_bays}) &&
              count(s->right_bays) == 2 && r0.kind == 4 && r1.kind == 2 && dt.last_row < q.h_5_24() &&
              centred(dt.gravity_col, q) && centred(r0.gravity_col, q) && centred(r1.gravity_col, q) &&
              r0.first_row > dt.last_row && armsAndBars(s) && s->bottom_hbar_first >= r1.last_row))
            return 0;
        return accept(s, kCapUml, 8, {kE});
    case 0:
        return capitalKeyZero(s);
    default:
        return 0;
    }
}

} // extern "C"
