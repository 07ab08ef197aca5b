// N with tilde and acute, a verifier per letter and case. With the mark
// apart the N's two deep bays, tracing the diagonal, are checked and the
// accent check closes; the tilde and acute letters of one case name each
// other when both marks fit. A tilde joined to the capital is decided from
// the bays alone.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// Tests a glyph, routed by its shape key, as an N carrying a tilde or an acute, and gives 0 when a
// test fails. Key 0 takes the mark-apart route: tests on parts, band, bays and strokes come first,
// then the accent check against the bare base letter, and a closer hands a fitted result to
// acceptMark. The joined keys, handled by the capital tilde verifier alone, skip the accent check
// and accept on geometry. Everything is read from the one state pointer, and nothing is kept here
// between calls.
constexpr uint16_t kCapitalNTilde = 209, kSmallNTilde = 241, kCapitalNAcute = 323, kSmallNAcute = 324;
constexpr uint32_t kBaseCapital = 'N', kBaseSmall = 'n';
constexpr uint16_t kJoinedFlag = 32;
constexpr int kOpenAbove = 2, kOpenBelow = 4;
// Rows from the bottom within which the bay right of the diagonal must end.
constexpr int kBottomRows = 3;
// Columns by which the diagonal's two walls may be offset at the joint.
constexpr int kWallOffset = 3;

int w_1_12(const FRE_CHAR_STATE* s) { return s->width_ladder[1]; }
int h_1_12(const FRE_CHAR_STATE* s) { return s->height_ladder[1]; }

// A mark broken in two makes three parts and fails, and so do two parts that no blank band
// separates.
bool markApart(const FRE_CHAR_STATE* s) { return s->black_parts->count == 2 && Bands{s->blank_bands}.n() == 1; }
bool leftStraight(const FRE_CHAR_STATE* s) { return oneOf(s->left_stroke, {1, 2}); }
bool rightStraight(const FRE_CHAR_STATE* s) { return oneOf(s->right_stroke, {-2, -1}); }

// How far the bottom bay's right edge and the top bay's left edge move from
// their first to their last row: the two walls of the diagonal.
int bottomShift(const FRE_REGION& db0) { return db0.last_end - db0.first_end; }
int topShift(const FRE_REGION& dt0) { return dt0.last_start - dt0.first_start; }
// Signs count: shifts of 8 and 7 differ by 1, as two parallel walls should, while 3 and -3 differ
// by 6.
int balance(const FRE_REGION& dt0, const FRE_REGION& db0) { return std::abs(bottomShift(db0) - topShift(dt0)); }

// Both deep bays below the band.
bool baysUnderBand(const FRE_CHAR_STATE* s)
{
    const int below = Bands{s->blank_bands}.last();
    // Entry 0 of both lists is read without a count, so callers first establish that each holds
    // one bay.
    return reg(s->deep_top_bays, 0).first_row > below && reg(s->deep_bottom_bays, 0).first_row > below;
}

int closeTilde(FRE_CHAR_STATE* s, const Check& c, uint16_t code, uint16_t acuteCode)
{
    // The fit is tested here, so a caller may pass the accent check's result straight in.
    return c.fitted ? acceptMark(s, c, {kTilde, code, {{kAcute, acuteCode}}, 32, 8}) : 0;
}
int closeAcute(FRE_CHAR_STATE* s, const Check& c, uint16_t code, uint16_t tildeCode)
{
    return c.fitted ? acceptMark(s, c, {kAcute, code, {{kTilde, tildeCode}}, 32, 8}) : 0;
}

// Makes two attempts, strict then loose. The first returns only if the accent check fits;
// otherwise the loose tests still run.
int capitalTildeApart(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(markApart(s) && count(s->deep_top_bays) == 1))
        return 0;
    const FRE_REGION &dt0 = reg(s->deep_top_bays, 0), &db0 = reg(s->deep_bottom_bays, 0);
    // Both conditions below must test this before they read a field of db0.
    const bool db = count(s->deep_bottom_bays) == 1;
    const bool lines = count(s->shallow_bottom_bays) == 0 && leftStraight(s) && rightStraight(s);
    // The strict attempt wants the outer walls of both bays upright to within a column, or both
    // bays no wider on that side at their closed ends than at the middle. The diagonal must run
    // rightward going down: a bottom edge moving from 6 to 14 and a top edge from 8 to 15 shift by
    // 8 and 7, a balance of 1.
    if (db && baysUnderBand(s) &&
        ((near(db0.first_start, db0.mid_left, 1) && near(dt0.last_end, dt0.mid_right, 1)) ||
         (db0.first_start >= db0.mid_left && dt0.last_end <= dt0.mid_right)) &&
        db0.first_end <= db0.last_end && dt0.first_start <= dt0.last_start && balance(dt0, db0) <= q.w_5_24() &&
        lines) {
        const Check c = accentCheck(s, kBaseCapital);
        if (c.fitted)
            return closeTilde(s, c, kCapitalNTilde, kCapitalNAcute);
    }
    // The loose attempt lets the outer walls stray by w_1_8 and no longer asks which way the
    // diagonal leans. In exchange neither of its walls may shift by more than w_1_12, so this
    // admits a nearly upright diagonal.
    if (!(db && baysUnderBand(s) && near(db0.first_start, db0.mid_left, q.w_1_8()) &&
          near(dt0.last_end, dt0.mid_right, q.w_1_8()) && std::abs(bottomShift(db0)) <= w_1_12(s) &&
          std::abs(topShift(dt0)) <= w_1_12(s) && balance(dt0, db0) <= q.w_5_24() && lines))
        return 0;
    return closeTilde(s, accentCheck(s, kBaseCapital), kCapitalNTilde, kCapitalNAcute);
}

// Gate of the three joined verifiers. It is not the negation of markApart: two parts without a
// band fail both.
bool onePart(const FRE_CHAR_STATE* s) { return s->black_parts->count == 1 && Bands{s->blank_bands}.n() == 0; }

// Key 1116: the tilde joined into a loop over the N.
int tildeLoop(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &db0 = reg(s->deep_bottom_bays, 0), &st0 = reg(s->shallow_top_bays, 0);
    // The bottom bay must come within three rows of the foot, so at height 30 its last row is 27
    // or lower, and there it must straddle the half-width column. The loop starts in the top
    // quarter and the shallow top bay lies to its right.
    if (!(onePart(s) && count(s->loops) == 1 && count(s->deep_bottom_bays) == 1 && count(s->shallow_top_bays) == 1 &&
          none({s->deep_top_bays, s->shallow_bottom_bays, s->left_bays, s->right_bays}) &&
          db0.last_end > q.w_1_2() && db0.last_row >= s->height - kBottomRows && db0.last_start < q.w_1_2() &&
          l0.last_end >= db0.first_end && l0.first_row < q.h_1_4() && st0.first_start >= l0.first_end))
        return 0;
    return accept(s, kCapitalNTilde, kJoinedFlag);
}

// Key 1702: the tilde joined on the right.
int tildeRight(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &rb0 = reg(s->right_bays, 0), &rb1 = reg(s->right_bays, 1), &db0 = reg(s->deep_bottom_bays, 0);
    const int16_t* rp = s->right_profile;
    // The upper right bay, open below, stays in the top quarter, and the lower one, open above,
    // takes at least half the height. Profile turns are signed, hence the absolute values: the
    // first may not lie above the upper bay's start, nor the second below the lower bay's start.
    if (!(onePart(s) && count(s->loops) == 0 && count(s->deep_bottom_bays) == 1 && count(s->shallow_top_bays) == 1 &&
          none({s->deep_top_bays, s->shallow_bottom_bays, s->left_bays}) && count(s->right_bays) == 2 &&
          rb0.kind == kOpenBelow && rb1.kind == kOpenAbove && rb0.last_row < q.h_1_4() &&
          rb0.last_row <= rb1.first_row && height(rb1) >= q.h_1_2() && db0.first_row <= q.h_1_2() &&
          height(db0) >= q.h_1_2() && db0.gravity_col <= rb1.gravity_col && turnCount(s->left_profile) == 0 &&
          turnCount(rp) == 2 && std::abs(turnAt(rp, 0)) >= rb0.first_row &&
          std::abs(turnAt(rp, 1)) <= rb1.first_row && s->top_hbar != 0 && s->top_hbar_last <= rb1.first_row &&
          s->top_hbar_width >= q.w_7_12()))
        return 0;
    return accept(s, kCapitalNTilde, kJoinedFlag);
}

// Key 6105: the tilde joined on the left.
int tildeLeft(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const FRE_REGION &dt0 = reg(s->deep_top_bays, 0), &db0 = reg(s->deep_bottom_bays, 0),
                     &lb0 = reg(s->left_bays, 0), &st0 = reg(s->shallow_top_bays, 0);
    // The left bay must end no lower than the deep top bay begins, which keeps it in the tilde's
    // zone. The wall offset allows three columns: starts at 12 and 9 pass, 12 and 8 fail.
    if (!(onePart(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 1 &&
          count(s->shallow_top_bays) == 1 && count(s->shallow_bottom_bays) == 0 && count(s->left_bays) == 1 &&
          count(s->right_bays) == 0 && bottomBayRightFoot(s) == 0 && s->foot_right == 0 && s->right_stroke == -1 &&
          s->left_stroke == 1 && secondWingRow(s) == 0 && waist(s) == 0 && dt0.first_row > h_1_12(s) &&
          db0.last_end > q.w_1_2() && db0.last_row >= s->height - kBottomRows && db0.last_start < q.w_1_2() &&
          std::abs(dt0.first_start - db0.last_start) <= kWallOffset && lb0.first_row < h_1_12(s) &&
          lb0.last_row <= dt0.first_row && st0.last_row <= dt0.first_row + kWallOffset))
        return 0;
    return accept(s, kCapitalNTilde, kJoinedFlag);
}

} // namespace

extern "C" int FRE_latin_capital_N_tilde(FRE_CHAR_STATE* s)
{
    // The other three verifiers accept key 0 only, so a joined key reaches a result just here.
    switch (s->shape_key) {
    case 0:
        return capitalTildeApart(s);
    case 1116:
        return tildeLoop(s);
    case 1702:
        return tildeRight(s);
    case 6105:
        return tildeLeft(s);
    default:
        return 0;
    }
}

extern "C" int FRE_latin_small_N_tilde(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(s->shape_key == 0 && markApart(s) && count(s->loops) == 0))
        return 0;
    const Bands band{s->blank_bands};
    const FRE_REGION &dt0 = reg(s->deep_top_bays, 0), &dt1 = reg(s->deep_top_bays, 1),
                     &db0 = reg(s->deep_bottom_bays, 0);
    const int dt = count(s->deep_top_bays), db = count(s->deep_bottom_bays), st = count(s->shallow_top_bays);
    // A single deep top bay is tolerated if it ends above the middle of the n's bottom bay. The
    // right stroke may take two more codes than the capital's.
    if (db == 1 && (dt == 0 || (dt == 1 && dt0.last_row < db0.mid_row)) && st <= 2 && leftStraight(s) &&
        oneOf(s->right_stroke, {-1, -2, -3, -5})) {
        const Check c = accentCheck(s, kBaseSmall);
        if (c.fitted)
            return closeTilde(s, c, kSmallNTilde, kSmallNAcute);
    }
    // With two deep top bays, the first must end above the band and so belongs to the mark, while
    // the second reaches past it into the letter. The earlier attempt needs at most one such bay,
    // so no glyph can qualify for both.
    if (!(db == 1 && dt == 2 && st == 0 && dt0.last_row < band.first() && dt1.last_row >= band.last() &&
          db0.gravity_col >= dt1.gravity_col && dt1.gravity_col <= q.w_1_2() && dt1.mid_row <= db0.mid_row &&
          height(db0) > q.h_1_2() && s->right_stroke == -2 && s->left_stroke == 2))
        return 0;
    return closeTilde(s, accentCheck(s, kBaseSmall), kSmallNTilde, kSmallNAcute);
}

extern "C" int FRE_latin_capital_N_acute(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    if (!(s->shape_key == 0 && markApart(s) && count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 1))
        return 0;
    const FRE_REGION &dt0 = reg(s->deep_top_bays, 0), &db0 = reg(s->deep_bottom_bays, 0);
    // One attempt only, looser than the tilde's strict one: the diagonal's walls may drift back by
    // one column, as from 10 to 9. The balance limit is w_1_6 instead of w_5_24.
    if (!(baysUnderBand(s) && near(db0.first_start, db0.mid_left, q.w_1_6()) &&
          near(dt0.last_end, dt0.mid_right, q.w_1_6()) && db0.first_end <= db0.last_end + 1 &&
          dt0.first_start <= dt0.last_start + 1 && balance(dt0, db0) <= q.w_1_6() &&
          count(s->shallow_bottom_bays) == 0 && leftStraight(s) && rightStraight(s)))
        return 0;
    return closeAcute(s, accentCheck(s, kBaseCapital), kCapitalNAcute, kCapitalNTilde);
}

extern "C" int FRE_latin_small_N_acute(FRE_CHAR_STATE* s)
{
    if (!(s->shape_key == 0 && markApart(s) && count(s->loops) == 0 && count(s->deep_bottom_bays) == 1))
        return 0;
    const int below = Bands{s->blank_bands}.last();
    const int dt = count(s->deep_top_bays), st = count(s->shallow_top_bays);
    // A top bay, deep or shallow, must start below the band and so belong to the n. One that
    // starts in the mark refuses the acute, where the tilde verifier can allow it.
    if (!((dt == 0 || (dt == 1 && reg(s->deep_top_bays, 0).first_row > below)) &&
          (st == 0 || (st == 1 && reg(s->shallow_top_bays, 0).first_row > below)) && leftStraight(s)))
        return 0;
    return closeAcute(s, accentCheck(s, kBaseSmall), kSmallNAcute, kSmallNTilde);
}
