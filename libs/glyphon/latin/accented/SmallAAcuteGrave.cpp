// Small a with acute and with grave: the many drawn forms of the a (a bowl
// open to the left or at the bottom, two stacked counters, a closed bowl)
// tried in a fixed order under the mark apart, each try closing with the
// accent check, the last one required.
#include "libs/glyphon/latin/accented/AccentKit.h"

using namespace fre::verify;
using namespace fre::accented;

namespace {

// The values are Latin-1 code points: 97 is the bare letter handed to accentCheck, and 224 to 229
// are the accented letters that close pairs with their marks.
constexpr uint16_t ka = 97, kaGrave = 224, kaAcute = 225, kaCirc = 226, kaTilde = 227, kaUml = 228, kaRing = 229;
// The two-counter a's flag: the rarer form, and ambiguous too when 10.
constexpr uint16_t kTwoCounters = 2, kTwoCountersAmbiguous = 10;
// Slack of the bowl's bottom against the box's corner, in columns.
constexpr int kCornerSlack = 4, kLooseCornerSlack = 6;
// Inner gaps wider than this split a body part.
constexpr int kSplitGap = 2;

// The mark the caller expects; close puts the opposite one into its list of rivals.
enum class Mark { Acute, Grave };

// Both readings must be 0, so either a second wing row or a waist is enough to refuse the shape.
bool calm(const FRE_CHAR_STATE* s) { return secondWingRow(s) == 0 && waist(s) == 0; }
bool noFeet(const FRE_CHAR_STATE* s) { return s->foot_left == 0 && s->foot_right == 0; }

// Hands acceptMark the expected mark with its letter, then five rival marks with theirs, and
// returns acceptMark's result. The flags default to 32 and 8; only the two-counter acute passes
// its own pair. Callers come here only with a check that fitted.
int close(FRE_CHAR_STATE* s, const Check& c, Mark m, uint16_t certain = 32, uint16_t ambiguous = 8)
{
    // The two lists share their first four rivals and differ in the last, where acute names grave
    // and grave names acute. A change to one shared entry therefore has to be made in both.
    if (m == Mark::Acute)
        return acceptMark(s, c,
                          {kAcute, kaAcute,
                           {{kRingAbove, kaRing}, {kTilde, kaTilde}, {kDiaeresis, kaUml}, {kCircumflex, kaCirc}, {kGrave, kaGrave}},
                           certain, ambiguous});
    return acceptMark(s, c,
                      {kGrave, kaGrave,
                       {{kRingAbove, kaRing}, {kTilde, kaTilde}, {kDiaeresis, kaUml}, {kCircumflex, kaCirc}, {kAcute, kaAcute}},
                       certain, ambiguous});
}

// The first left turn lies between two rows.
bool leftTurnBetween(const FRE_CHAR_STATE* s, int from, int to)
{
    // The stored row may be negative, so its sign is dropped before comparing. Both ends count as
    // inside: with from 12 and to 15, a turn at -12 or 15 passes. Without a turn the count test
    // fails first, and the row read at index 0 has no effect.
    const int n = turnCount(s->left_profile), t = std::abs(turnRow(s->left_profile, 0));
    return (n == 1 || n == 2) && from <= t && t <= to;
}

// The bowl open to the left: two left bays, 6 over 8, no loop.
bool twoLeftBays(const FRE_CHAR_STATE* s, const Ladder& q, int b, bool narrowLower)
{
    // The regions are bound before their counts are known. The tests below look at the counts
    // first and rely on short-circuiting, so the count tests must stay ahead of the field reads.
    const FRE_REGION &P = reg(s->left_bays, 0), &Q = reg(s->left_bays, 1), &S = reg(s->shallow_bottom_bays, 0);
    if (!(none({s->loops, s->right_bays, s->deep_top_bays, s->shallow_top_bays, s->deep_bottom_bays}) &&
          count(s->left_bays) == 2 && P.kind == 6 && Q.kind == 8 && b < P.first_row && P.last_row < Q.first_row))
        return false;
    // The grave passes narrowLower and wants the lower bay narrowest close to its first row, with
    // end minus start at most 2 there. The acute looks only at the bay's first row and allows a
    // difference of 3.
    if (narrowLower ? !(std::abs(Q.first_row - Q.narrow_row) < q.h_1_8() && Q.narrow_end - Q.narrow_start <= 2)
                    : !(Q.first_end - Q.first_start <= 3))
        return false;
    // A shallow bottom bay is tolerated only where the lower left bay ends. The two left bays
    // together must span half the height, and the outline's first left turn must fall on the
    // stroke that parts them.
    return (count(s->shallow_bottom_bays) == 0 ||
            (count(s->shallow_bottom_bays) == 1 && near(Q.last_row, S.first_row, q.h_1_8()))) &&
           Q.last_row - P.first_row >= q.h_1_2() && turnCount(s->right_profile) == 0 &&
           leftTurnBetween(s, P.last_row, Q.first_row) && calm(s) && noFeet(s);
}

// Two stacked counters under the band.
bool twoCounters(const FRE_CHAR_STATE* s, const Ladder& q, int b)
{
    const FRE_REGION &L0 = reg(s->loops, 0), &L1 = reg(s->loops, 1);
    // The sign of the first left step is dropped because only its row matters. It is compared
    // after stepCount has confirmed that a step exists.
    const int step = std::abs(stepRow(s->left_jumps, 0));
    // The step has to fall where the two counters meet: with the upper loop ending on row 14 and
    // the lower starting on 17, rows 14 to 17 pass. The right stroke is not tested here; the acute
    // adds that test itself, and the grave does without it.
    return count(s->left_bays) == 0 && count(s->loops) == 2 &&
           none({s->right_bays, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays, s->shallow_bottom_bays}) &&
           L0.first_row > b && L0.last_row < L1.first_row && near(L0.gravity_col, q.w_1_2(), q.w_1_6()) &&
           near(L1.gravity_col, q.w_1_2(), q.w_1_6()) && turnCount(s->left_profile) == 0 &&
           turnCount(s->right_profile) == 0 && stepCount(s->left_jumps) >= 1 && L0.last_row <= step &&
           step <= L1.first_row && calm(s) && noFeet(s);
}

// A left bay over the loop, its bottom under the loop's middle row.
bool bayOverLoop(const FRE_REGION& P, const FRE_REGION& L, int M, int leftSlack, int rightSlack)
{
    // The bay must end no lower than both M and the loop's first row. Its last run is then matched
    // edge by edge with the loop's middle run: with a left slack of 6 and the loop's left edge at
    // column 8, a bay starting at columns 2 to 14 passes.
    return P.last_row <= M && P.last_row <= L.first_row && std::abs(P.last_start - L.mid_left) <= leftSlack &&
           std::abs(P.last_end - L.mid_right) <= rightSlack;
}

// The acute's shapes after its first tries; false refuses the image.
bool acuteRequired(FRE_CHAR_STATE* s, const Ladder& q, int b, int M, Check& early)
{
    const int H = s->height;
    const FRE_REGION& L = reg(s->loops, 0);
    const int nLB = count(s->left_bays), nL = count(s->loops);
    // Every path through this block returns, so a body with one loop and one or two left bays
    // never reaches the cases below.
    if ((nLB == 1 || nLB == 2) && nL == 1) {
        const FRE_REGION &P = reg(s->left_bays, 0), &Z = lastReg(s->left_bays), &S = reg(s->shallow_top_bays, 0);
        if (!(none({s->deep_top_bays, s->deep_bottom_bays}) && count(s->shallow_top_bays) <= 1 &&
              count(s->shallow_bottom_bays) <= 1 && calm(s)))
            return false;
        // A shallow top bay may only be a small notch under the band that starts left of two
        // thirds of the width. Rows 12 to 14 are still shallow enough, rows 12 to 15 are not.
        if (count(s->shallow_top_bays) == 1 &&
            !(S.last_row - S.first_row <= 2 && S.wide_len <= 2 && S.first_row > b && S.first_end < q.w_2_3()))
            return false;
        // Z is the last left bay, so with two bays both have to sit over the loop. With a single
        // bay P and Z are the same region and the second test merely repeats the first with
        // another left slack.
        if (P.kind == 6)
            return bayOverLoop(P, L, M, q.w_1_3(), q.w_1_4()) && Z.kind == 6 &&
                   bayOverLoop(Z, L, M, q.w_1_3_p1(), q.w_1_4());
        // With a first bay of kind 8 only that bay is matched to the loop; a second left bay is
        // not looked at.
        if (P.kind == 8)
            return bayOverLoop(P, L, M, q.w_1_3(), q.w_1_4());
        return false;
    }
    if (nLB == 0 && nL == 1) {
        // Zero means the loop's left edge lies as far from column 0 as its last row lies from H.
        // With H 30 and the left edge at column 5, a last row of 25 gives 0; a last row of 20
        // gives 5, which is beyond kCornerSlack but within kLooseCornerSlack.
        const int corner = H - L.mid_left - L.last_row;
        if (none({s->deep_top_bays, s->deep_bottom_bays, s->right_bays})) {
            // A body taken by this branch skips the step test below. It has no shallow bay either,
            // and the last group of tests demands one, so if the check made here does not fit, the
            // image is refused.
            if (none({s->shallow_top_bays, s->shallow_bottom_bays}) && s->right_stroke == -1 && s->left_stroke == 4 &&
                s->foot_right != 0) {
                if (calm(s) && H - b > H / 2 && L.first_row < q.h_7_12() && near(corner, 0, kCornerSlack))
                    early = accentCheck(s, ka);
            } else if (calm(s)) {
                const int16_t* j = s->left_jumps;
                const int k = stepCount(j);
                // The helpers count steps from 1 while the jump table counts from 0, hence the i -
                // 1. low asks for a step below the band, high for one above the loop's middle row.
                auto low = [&](int i) { return std::abs(stepRow(j, i - 1)) > b; };
                auto high = [&](int i) { return std::abs(stepRow(j, i - 1)) < L.mid_row; };
                auto size = [&](int i) { return stepSize(j, i - 1); };
                // The first step must be low, the last one high, and two neighbouring steps must
                // be wide. With two steps that is the only pair, with three either pair will do,
                // and with four it is the middle pair.
                bool steps = false;
                if (k == 2)
                    steps = low(1) && high(2) && size(1) >= q.w_1_2() && size(2) >= q.w_5_12();
                else if (k == 3)
                    steps = low(1) && high(3) &&
                            ((size(2) >= q.w_1_2() && size(3) >= q.w_1_3_p1()) ||
                             (size(1) >= q.w_1_2() && size(2) >= q.w_1_3_p1()));
                else if (k == 4)
                    steps = low(1) && high(4) && size(2) >= q.w_1_2() && size(3) >= q.w_5_12();
                const int h1724 = s->height_ladder[16];
                // The same ladder value serves twice: the body needs at least that many rows, and
                // the loop may start no lower than that row.
                if (steps && H - b >= h1724 && L.first_row <= h1724 && near(corner, 0, kCornerSlack))
                    early = accentCheck(s, ka);
            }
            // The fitted check travels back through early, and acute closes with it instead of
            // running the check again.
            if (early.fitted)
                return true;
        }
        const FRE_REGION &st = reg(s->shallow_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
        // Bodies with a deep or right bay skip the early tries and come straight here. The corner
        // slack is looser than in those tries, but a single shallow bay, at the top or at the
        // bottom, is now required.
        if (!((count(s->shallow_top_bays) == 1 || count(s->shallow_bottom_bays) == 1) && calm(s) && H - b > H / 2 &&
              L.first_row <= q.h_3_4() && near(corner, 0, kLooseCornerSlack)))
            return false;
        // The notch at the top must reach the right third of the body on its last row.
        if (count(s->shallow_top_bays) == 1 && st.last_end < q.w_2_3())
            return false;
        if (count(s->shallow_bottom_bays) == 1 && sb.first_end < s->width_ladder[10])
            return false;
        // Refuses a body whose lower right corner rounds away: margins of 0, 1, 2 and 2 on the
        // last four rows, read downwards, match this pattern. H > 5 keeps the topmost row read, H
        // - 4, at 2 or more.
        if (H > 5 && L.first_row < q.h_7_12() && L.last_row > s->height_ladder[16] && count(s->deep_bottom_bays) == 0 &&
            rightMargin(s, H - 1) >= rightMargin(s, H - 2) && rightMargin(s, H - 2) > rightMargin(s, H - 3) &&
            rightMargin(s, H - 3) > rightMargin(s, H - 4))
            return false;
        return true;
    }
    // Case C: a bottom bay beside the bowl with a right bay.
    const FRE_REGION &D = reg(s->deep_bottom_bays, 0), &R = reg(s->right_bays, 0), &F = reg(s->loops, 0);
    // The bottom bay has to lie lower than the loop, not left of it, and stay under half the
    // height. The right bay lies further right still, and its first run is narrower than half the
    // width.
    return count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 1 && count(s->right_bays) == 1 &&
           count(s->shallow_top_bays) <= 1 && count(s->shallow_bottom_bays) <= 1 && F.gravity_col <= D.gravity_col &&
           D.mid_row > F.mid_row && D.last_row - D.first_row < q.h_1_2() && R.gravity_col > D.gravity_col &&
           R.first_end - R.first_start < q.w_1_2();
}

int acute(FRE_CHAR_STATE* s)
{
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    if (!(s->shape_key == 0 && s->black_parts->count == 2 && bands.n() == 1))
        return 0;
    // M is the middle row of the body under the band: with a height of 30 and the band ending on
    // row 8, it is 8 + 22 / 2 = 19.
    const int b = bands.last(), M = b + (s->height - b) / 2;
    // If the shape matches but the accent check does not fit, control moves on to the next shape
    // instead of returning 0.
    if (twoLeftBays(s, q, b, false))
        if (const Check c = accentCheck(s, ka); c.fitted)
            return close(s, c, Mark::Acute);
    if (twoCounters(s, q, b) && oneOf(s->right_stroke, {-2, -1}))
        if (const Check c = accentCheck(s, ka); c.fitted)
            return close(s, c, Mark::Acute, kTwoCounters, kTwoCountersAmbiguous);
    // acuteRequired writes early only in its quick tries but reads its fitted flag even when
    // neither ran, so a default Check has to count as not fitted.
    Check early;
    if (!acuteRequired(s, q, b, M, early))
        return 0;
    if (early.fitted)
        return close(s, early, Mark::Acute);
    // Reached when the shape holds but no quick try has fitted; this check is the last word.
    const Check c = accentCheck(s, ka);
    return c.fitted ? close(s, c, Mark::Acute) : 0;
}

// The grave's split body: a speck beside the bowl or a bowl cut in two.
bool splitBody(const FRE_CHAR_STATE* s, const Ladder& q, int b)
{
    const Bands bands{s->blank_bands};
    const FRE_BLACK_PART &p1 = part(s, 1), &p2 = part(s, 2);
    // The first part must be the mark, ending by the band's first row, and the other two must
    // start at or below the band. The test depends on that order of the parts.
    if (!(s->black_parts->count == 3 && bands.n() == 1 && part(s, 0).bottom_row <= bands.first() &&
          p1.top_row >= b && p2.top_row >= b))
        return false;
    // When the first body part is larger, one narrow gap is enough: gaps of 5 and 2 pass, 5 and 3
    // do not. Otherwise, equal areas included, only the gap at the first body part's row counts,
    // and it may not exceed 2.
    if (p1.area > p2.area) {
        if (innerGap(s, p2.right_row) > kSplitGap && innerGap(s, p1.right_row) > kSplitGap)
            return false;
    } else if (innerGap(s, p1.right_row) > kSplitGap) {
        return false;
    }
    const FRE_REGION &L = reg(s->loops, 0), &S = reg(s->shallow_bottom_bays, 0);
    const int t = std::abs(turnRow(s->left_profile, 0));
    // The single left turn has to lie between the band and the loop, and no higher than five
    // twelfths of the height.
    return none({s->left_bays, s->right_bays, s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays}) &&
           count(s->loops) == 1 && near(L.gravity_col, q.w_1_2(), q.w_1_8()) &&
           (count(s->shallow_bottom_bays) == 0 || (count(s->shallow_bottom_bays) == 1 && L.last_row <= S.first_row)) &&
           turnCount(s->left_profile) == 1 && turnCount(s->right_profile) == 0 && t > b && t >= q.h_5_12() &&
           t < L.first_row && calm(s);
}

// The bowl open at the bottom, one left bay, no loop.
bool openBottom(const FRE_CHAR_STATE* s, const Ladder& q, int b)
{
    const FRE_REGION &D = reg(s->deep_bottom_bays, 0), &P = reg(s->left_bays, 0);
    if (!(none({s->deep_top_bays, s->shallow_top_bays, s->loops, s->right_bays, s->shallow_bottom_bays}) &&
          count(s->deep_bottom_bays) == 1 && count(s->left_bays) == 1 && P.kind == 6 && b < P.first_row &&
          P.last_row < D.first_row))
        return false;
    // Refuses only when the bay is wide in all three places: its narrowest row, the row above its
    // last, and its last row. Widths of 5, 2 and 6 pass because one of them is narrow.
    if (D.narrow_end - D.narrow_start > 3 && innerGap(s, D.last_row - 1) > 3 && D.last_end - D.last_start > 3)
        return false;
    // Only the left foot is refused here; a right foot is allowed, unlike in twoLeftBays.
    return D.narrow_row <= D.last_row && D.last_row - P.first_row >= q.h_7_12() &&
           turnCount(s->right_profile) == 0 && leftTurnBetween(s, P.last_row, D.first_row) && calm(s) &&
           s->foot_left == 0;
}

int grave(FRE_CHAR_STATE* s)
{
    if (s->shape_key != 0)
        return 0;
    const Ladder q(s);
    const Bands bands{s->blank_bands};
    const int H = s->height, b = bands.last(), M = b + (H - b) / 2;
    // This has to run before the test for two black parts, since a split body brings the count to
    // three. splitBody therefore makes its own test for a single band.
    if (splitBody(s, q, b))
        if (const Check c = accentCheck(s, ka); c.fitted)
            return close(s, c, Mark::Grave);
    if (!(s->black_parts->count == 2 && bands.n() == 1))
        return 0;
    // If this check does not fit, the image ends in 0: openBottom and twoLeftBays have no loop and
    // twoCounters has two, while the cases below need exactly one.
    if (openBottom(s, q, b) || twoLeftBays(s, q, b, true) || twoCounters(s, q, b)) {
        // each try's check: the first that fits decides
        if (const Check c = accentCheck(s, ka); c.fitted)
            return close(s, c, Mark::Grave);
    }
    const FRE_REGION& L = reg(s->loops, 0);
    const int nLB = count(s->left_bays);
    if (nLB == 0) {
        if (!(count(s->loops) == 1 && count(s->deep_top_bays) == 0))
            return 0;
        const FRE_REGION &R = reg(s->right_bays, 0), &S = reg(s->shallow_bottom_bays, 0);
        // Gate for two quick tries on a centred loop. A right bay is tolerated only if it is of
        // kind 2, starts in the lower half and lies far enough to the right.
        if (count(s->shallow_top_bays) == 0 &&
            (count(s->right_bays) == 0 ||
             (count(s->right_bays) == 1 && R.kind == 2 && R.first_row >= q.h_1_2() && R.mid_left >= q.w_5_12())) &&
            count(s->deep_bottom_bays) == 0 &&
            (count(s->shallow_bottom_bays) == 0 || (count(s->shallow_bottom_bays) == 1 && S.first_row >= L.last_row)) &&
            near(L.gravity_col, q.w_1_2(), q.w_1_6())) {
            const int16_t* rj = s->right_jumps;
            // First quick try: a smooth left side and a single right step below the loop's middle.
            if (count(s->shallow_bottom_bays) == 0 && stepCount(s->left_jumps) == 0 && stepCount(rj) == 1 &&
                std::abs(stepRow(rj, 0)) > L.mid_row && calm(s))
                if (const Check c = accentCheck(s, ka); c.fitted)
                    return close(s, c, Mark::Grave);
            const int16_t* lp = s->left_profile;
            const int t0 = std::abs(turnRow(lp, 0)), t1 = std::abs(turnRow(lp, 1));
            // Second quick try: both left turns lie between the band and the loop, in order. With
            // the band ending on row 8 and the loop starting on row 17, turns at 11 and 15 pass.
            if (turnCount(lp) == 2 && t0 > b && t0 < t1 && t1 < L.first_row && L.last_row - t0 >= q.h_1_2() && calm(s))
                if (const Check c = accentCheck(s, ka); c.fitted)
                    return close(s, c, Mark::Grave);
        }
        const int nDB = count(s->deep_bottom_bays);
        if (nDB > 1)
            return 0;
        if (nDB == 1) {
            const FRE_REGION& D = reg(s->deep_bottom_bays, 0);
            // d is the width of the first run on the loop's middle row, and v is the distance from
            // the band to the loop plus that width.
            const int m = L.mid_row, d = firstRunWidth(s, m), v = L.first_row - b + d;
            // Adds up band, v and loop and compares the sum with the last row. With H 30, b 8, a
            // loop on rows 17 to 25 and d 3, v is 12 and the sum is 8 + 12 + 8 - 29 = -1, close
            // enough. The halving and doubling rounds an odd v down.
            if (!(count(s->shallow_top_bays) <= 1 && count(s->shallow_bottom_bays) <= 1 &&
                  std::abs((L.last_row - L.first_row) + 2 * (v / 2) + b - (H - 1)) < q.h_1_6() &&
                  L.gravity_col <= D.gravity_col && D.mid_row > m && D.last_row - D.first_row < q.h_1_2()))
                return 0;
            const int nR = count(s->right_bays);
            // Without a right bay the loop itself has to be tall, at least five twelfths of the
            // height.
            if (!((nR == 1 && R.gravity_col > D.gravity_col && R.first_end - R.first_start < q.w_1_2()) ||
                  (nR == 0 && L.last_row - L.first_row >= q.h_5_12())))
                return 0;
        } else {
            const FRE_REGION& st = reg(s->shallow_top_bays, 0);
            // Averages the rows under the loop and the columns left of it as an estimate of the
            // stroke. With H 30, the loop ending on row 25 and its left edge at column 6, k is (4
            // + 6) / 2 = 5, and the corner test below gives 30 - 5 - 25 = 0.
            const int k = (H - 1 - L.last_row + L.mid_left) / 2;
            if (!(count(s->right_bays) == 0 && (count(s->shallow_top_bays) == 1 || count(s->shallow_bottom_bays) == 1) &&
                  calm(s) && H - b > H / 2 && L.first_row - k < M && near(H - k - L.last_row, 0, kCornerSlack)))
                return 0;
            if (count(s->shallow_top_bays) == 1 && st.last_end < q.w_2_3())
                return 0;
            if (count(s->shallow_bottom_bays) == 1 && S.first_end < q.w_1_2())
                return 0;
        }
    } else if (nLB == 1) {
        const FRE_REGION& P = reg(s->left_bays, 0);
        // The grave accepts only a bay of kind 6 here, where the acute also takes kind 8.
        if (!(count(s->loops) == 1 && none({s->deep_top_bays, s->deep_bottom_bays, s->shallow_top_bays}) &&
              count(s->shallow_bottom_bays) <= 1 && calm(s) && P.kind == 6 &&
              bayOverLoop(P, L, M, q.w_1_3(), q.w_5_24())))
            return 0;
    } else {
        // Two left bays are accepted only by twoLeftBays above, so two or more end here.
        return 0;
    }
    const Check c = accentCheck(s, ka);
    return c.fitted ? close(s, c, Mark::Grave) : 0;
}

} // namespace

extern "C" {

int FRE_latin_small_A_acute(FRE_CHAR_STATE* s) { return acute(s); }
int FRE_latin_small_A_grave(FRE_CHAR_STATE* s) { return grave(s); }

} // extern "C"
