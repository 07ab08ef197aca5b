// A loop with a descender, a side bay or a tail: 4, q, 9, g, p, P, Q, a,
// s, S, $, &, y, 3 and the at sign.
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// These are the ASCII codes of the characters concerned. kl is never an answer here: it is only
// compared with prev_char_code.
constexpr uint16_t k4 = 52, kq = 113, k9 = 57, kg = 103, kp = 112, kP = 80, kQ = 81, ka = 97, ks = 115, kS = 83,
                   kDollar = 36, kAmp = 38, ky = 121, k3 = 51, kAt = 64, kl = 108;
// Both numbers are compared with prev_char_class, so that the preceding character can tip a choice
// between lookalikes such as s and 9.
constexpr int kDigitClass = 2, kSmallClass = 3;
// the at sign's middle rows cross this many strokes
constexpr int kAtRuns = 5;
// a stem closer than this to the loop's right side makes a 4
constexpr int kStemGap = 6;

// Copies chosen rungs of the two ladders once per shape. Equal suffixes mean equal indexes in
// both: 512 is rung 9, 23 is rung 15 and Last is rung 22. A new field must keep that pairing, or
// row limits and column limits stop matching.
struct Ladder {
    int h512, h56, h23, h34, hLast, w512, w712, w2p1, w23, wLast;
    explicit Ladder(const FRE_CHAR_STATE* s)
        : h512(s->height_ladder[9]), h56(s->height_ladder[19]), h23(s->height_ladder[15]),
          h34(s->height_ladder[17]), hLast(s->height_ladder[22]), w512(s->width_ladder[9]),
          w712(s->width_ladder[13]), w2p1(s->width_ladder[12]), w23(s->width_ladder[15]), wLast(s->width_ladder[22])
    {
    }
};

// The difference of the two rows, one less than the number of rows covered: rows 5 to 9 give 4.
// Limits compared with it are meant for that smaller figure.
int height(const FRE_REGION& r) { return r.last_row - r.first_row; }
// Gives -1 for a row outside the shape, so a caller has to test for a value of at least 0 before
// using it in a subtraction.
int lm(const FRE_CHAR_STATE* s, int r) { return r >= 0 && r < s->height ? lead(s, r) : -1; }
// start of the last white run (rightmost black column + 1); -1 outside
int lastRunStart(const FRE_CHAR_STATE* s, int r)
{
    return r >= 0 && r < s->height ? fre::RightmostBk(s, r) + 1 : -1;
}

struct RowSpan {
    // These defaults describe an empty range. With first at 9999 and last at -1, a test that first
    // lies below some column fails by itself when no rows were measured.
    int first = 9999, last = -1, mean = -1;
};
// Measures the rows from .. to, both included, after clamping them to the shape. A range that is
// empty after clamping returns the defaults and skips the measuring call.
RowSpan rowSpan(const FRE_CHAR_STATE* s, int from, int to)
{
    from = std::max(from, 0);
    to = std::min<int>(to, s->height - 1);
    RowSpan w;
    if (from > to)
        return w;
    // The call fills four outputs; widest is needed only to complete the argument list and is
    // dropped.
    int16_t f = 0, l = 0, widest = 0, mean = 0;
    FRE_row_width(s->gap_table, &f, &l, &widest, &mean, from, to);
    w.first = f;
    w.last = l;
    w.mean = mean;
    return w;
}

// Passes on to accept, which takes the flag before the alternatives. Callers here put the
// preferred character first in alts as well.
int withAlts(FRE_CHAR_STATE* s, uint16_t c, std::initializer_list<uint16_t> alts, uint16_t flag)
{
    return fre::verify::accept(s, c, flag, alts);
}

} // namespace

// Works as a cascade: the first test that matches returns a character or 0 for refusal. Many
// blocks return on all their paths, so later tests silently rely on what earlier ones have
// removed. Moving a test changes which shapes the following ones see.
extern "C" int FRE_4q9g(FRE_CHAR_STATE* s)
{
    // Has to precede the Letter, which is built from s, and the reads of its regions below.
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const Ladder l(s);
    const FRE_REGION &L0 = k.LP, &L1 = k.LP2, &LB0 = k.LB, &RB0 = k.RB;
    // The second left bay. Its kind is read only after LB has been found to be 2.
    const FRE_REGION& LB1 = fre::verify::reg(s->left_bays, 1);
    const Side &LP = k.pl, &RP = k.pr;
    const Steps &LS = k.sl, &RS = k.sr;
    const int H = k.h, W = k.w, type = k.type;
    const int L = k.nLP(), LB = k.nLB(), RB = k.nRB(), ST = k.nST(), SB = k.nSB();
    const int lHead = s->top_foot_left, rHead = s->top_foot_right, lFoot = s->foot_left, rFoot = s->foot_right;
    const int topL = s->top_left_col, topR = s->top_right_col, botL = s->bottom_left_col, botR = s->bottom_right_col;
    const int prev = s->prev_char_class;

    // entry measures
    Extreme LN0, LM, RM, RN1, RN2;
    if (L == 2) {
        LM = extreme(s, true, L0.mid_row, L1.mid_row, 0);
        RM = extreme(s, true, L0.mid_row, L1.mid_row, 1);
        if (RM.row != -1) {
            RN1 = extreme(s, false, L0.mid_row, RM.row, 1);
            RN2 = extreme(s, false, RM.row + 1, L1.mid_row, 1);
        }
    } else if (L == 1 && L0.mid_row >= q.h2) {
        // Each search starts at the row the previous one found, LN0 first, then LM, then RM. RM's
        // row then splits the right side into the stretch above it (RN1) and the stretch below it
        // (RN2), so the order is fixed.
        LN0 = extreme(s, false, 0, q.h4, 0);
        LM = extreme(s, true, LN0.row, L0.mid_row, 0);
        RM = extreme(s, true, LM.row, L0.mid_row, 1);
        RN1 = extreme(s, false, LM.row, RM.row, 1);
        if (RM.row != -1)
            RN2 = extreme(s, false, RM.row + 1, L0.mid_row, 1);
    }
    // Looks at five rows centred on the first loop's mid row; only the at sign test below uses the
    // result.
    const int gc = FRE_max_gap_ctr(s, L0.mid_row - 2, L0.mid_row + 2);

    // For the at sign the right bay must start above and end below the inner loop L1, L1 must
    // straddle both q.h2 and q.w2, and L0 must lie wholly to its right. The test stands before the
    // big hook check, because that check refuses the shape outright.
    if (RB == 1 && L == 2 && L0.mid_left > L1.mid_right && (RB0.kind == 2 || RB0.kind == 4) &&
        RB0.first_row < L1.first_row && L1.first_row < q.h2 && q.h2 < L1.last_row && L1.last_row < RB0.last_row &&
        RB0.mid_left < L1.mid_left && L1.mid_left < q.w2 && L0.mid_left > q.w2 && L1.mid_right > q.w2 &&
        gc == kAtRuns)
        return exitCode(s, kAt, 32);
    // Any one of the four results being nonzero refuses the shape, so no test below sees a big
    // hook.
    int16_t h8 = 0, h6 = 0, h2 = 0, h4 = 0;
    FRE_check_big_hook(s, &h8, &h6, &h2, &h4);
    if (h8 || h6 || h2 || h4)
        return 0;
    // Must run before waist_width is read. The value is kept in rWaist, and many tests below treat
    // 0 as a case of its own.
    FRE_waist(s, L0.last_row, l.h23);
    const int rWaist = s->waist_width;

    // A single kind 6 bay that ends above the loop's mid row leaves only p, P or refusal. The
    // sample LP.edge(4) decides: at q.w2 or further right the shape is refused.
    if (LB == 1 && RB == 0 && LB0.kind == 6 && LB0.last_row < L0.mid_row && LB0.open_end < L0.gravity_col && L == 1 &&
        between(q.h2, L0.last_row, l.h56))
        return LP.edge(4) >= q.w2 ? 0 : exitWith(s, kp, kP, 16);
    // From here on, if there is a right bay, the first one is of kind 2 or 4.
    if (RB > 0 && RB0.kind != 2 && RB0.kind != 4)
        return 0;
    if (LB > 0) {
        // Past this line a first left bay of kind 6 starts no higher than the loop's mid row,
        // which the kind 6 tests further down build on.
        if (LB0.kind == 6 && (LB0.first_row < L0.mid_row || LB0.first_end < L0.gravity_col))
            return 0;
        // The opening may span a difference of at most 1: 4 to 5 passes, 4 to 6 does not. The loop
        // must also be tall and reach below q.h2.
        if (LB0.kind == 8 && LB0.open_end < l.w512 && LB0.open_end - LB0.open_start <= 1 && L0.last_row > q.h2 &&
            s->top_offset < 3 && height(L0) >= q.h3 && (type == 4 || type == 6))
            return exitCode(s, kQ, 32);
    }
    if (L == 2 && RB == 1 && RB0.kind == 2 && (type == 4 || type == 6) && L0.last_row > l.h512 && L1.first_row > q.h2 &&
        L0.last_row < L1.last_row && L1.last_row < RB0.first_row && L1.mid_left >= q.w3 && L1.mid_right <= l.w23 &&
        L0.mid_left < L1.mid_left && L0.mid_right > L1.mid_right)
        return exitCode(s, kQ, 32);
    // A left bay with so narrow an opening and no right waist is either g or refused. Nothing of
    // that form reaches the later left bay tests.
    if (LB > 0 && LB0.open_end < l.w512 && LB0.open_end - LB0.open_start <= 1 && rWaist == 0) {
        if (type == 4 && L0.last_row > q.h2 && LB0.mid_right > q.w3)
            return exitCode(s, kg, 32);
        if (type == 5 && lHead == 0 && rHead == 0 && rFoot == 0 && between(q.h3, L0.last_row, q.h2) &&
            botL < L0.mid_left && topR <= L0.mid_right + 1 && botR <= L0.mid_right + 1)
            return exitCode(s, kg, 32);
        return 0;
    }
    if (RB > 0 && rWaist == 0 && RB0.open_end - RB0.open_start < 2) {
        // Jump rows carry a sign, so the absolute value gives the row itself. For g it must lie
        // strictly between the end of the first loop and the start of the second.
        const int t = std::abs(RP.jumpRow(0));
        if (RB == 1 && RB0.kind == 4 && (RP.jumps() == 1 || RP.jumps() == 2) && L0.last_row < t &&
            t < L1.first_row && type == 4)
            return exitCode(s, kg, 32);
        return 0;
    }
    // A left jump above the bottom of the loop leaves only a or refusal. For a, LM has to lie at
    // least one column beyond the lead at LN0's row and at the loop's mid row: leads of 2 and 3
    // with LM at 5 pass.
    if (LP.jumps() > 0 && std::abs(LP.jumpRow(0)) < L0.last_row) {
        const int m = lm(s, LN0.row);
        if (!(L == 1 && LM.value != -1 && LN0.row != -1 && m >= 0 && m < q.w3 && LM.value - m >= 1 &&
              lm(s, L0.mid_row) >= 0 && LM.value - lm(s, L0.mid_row) >= 1))
            return 0;
        // RM standing out by 2 or more against both its neighbours refuses the a. With RM at 20,
        // neighbours at 18 and 18 refuse, while 18 and 19 do not.
        if (RN1.value != -1 && RM.value != -1 && RN2.value != -1 && RM.value - RN1.value >= 2 &&
            RM.value - RN2.value >= 2)
            return 0;
        return exitCode(s, ka, 32);
    }
    // Refuses two large left steps of opposite sign that follow each other within q.h4 rows.
    if (LS.count() > 1 && LS.row(0) > 0 && LS.row(1) < 0 && LS.size(0) > q.w4 && LS.size(1) > q.w4 &&
        LS.absRow(1) - LS.absRow(0) <= q.h4)
        return 0;
    if (L == 2) {
        if (RB == 1 && RB0.kind == 2 && RB0.first_row > L0.last_row && RP.jumps() < 2 && L1.last_row >= l.h23 &&
            type > 4)
            return exitCode(s, kAmp, 32);
        // The dollar sign needs a cap or a boot, the first loop wholly above q.h2, the second
        // wholly below it, and the second one's gravity column further right.
        if (LB == 1 && LB0.kind == 8 && RB == 0 && (s->has_cap != 0 || s->has_boot != 0) && s->has_waist == 0 &&
            s->waist_row > q.h2 && rWaist < q.h2 && LB0.first_row > q.h2 && L0.last_row < q.h2 &&
            q.h2 < L1.first_row && L0.gravity_col < L1.gravity_col && type > 3)
            return exitCode(s, kDollar, 32);
    }
    if (!(L == 2 && LB == 1 && LB0.kind == 8 && RB == 0)) {
        // A single right bay of kind 2 is settled here: Q when the second loop starts within the
        // rows of the first and reaches down to the bay, otherwise refused.
        if (RB == 1 && RB0.kind == 2) {
            if (L == 2 && L1.first_row <= L0.last_row && L0.last_row < L1.last_row && q.h2 < RB0.first_row &&
                RB0.first_row <= L1.last_row)
                return exitCode(s, kQ, 32);
            return 0;
        }
    }
    if (L == 2 && L0.first_row < q.h3 && L1.first_row < q.h3)
        return 0;
    if (lHead == 0 && rHead == 0 && lFoot == 0 && rFoot == 0 && SB == 1 && rWaist != 0 && LB == 1 && LB0.kind == 8 &&
        LB0.first_row > q.h2)
        return exitWith(s, ks, kS, 16);
    // s with a closed upper bowl
    if (L == 1 && LB == 1 && L0.last_row < q.h2 && LB0.kind == 8 && LB0.first_row > q.h2) {
        // c0 is the pivot of the next tests: they ask whether the end of the loop's last row is
        // shifted to the right of its gravity column.
        const int c0 = L0.gravity_col;
        if (FRE_sa_hook_detect(s, 4) != 0 || L0.last_start - c0 > 1)
            return exitCode(s, ks, 32);
        // Compares the reach of the last row on both sides of c0. With c0 at 10, a row from 8 to
        // 14 reaches 2 and 4, a surplus of 2, and passes; a row from 8 to 13 has a surplus of 1
        // and does not.
        if (L0.last_start <= c0 && L0.mid_right <= L0.last_end && (L0.last_end - c0) - (c0 - L0.last_start) > 1)
            return exitCode(s, ks, 32);
        // Looks for an in, out, in course down the side: a, b and c must be found on strictly
        // increasing rows, and b must exceed both others by at least 2. Each search starts at the
        // row found before it. Failing this is no refusal; the cascade goes on.
        const Extreme a = extreme(s, false, L0.first_row, L0.last_row + 1, 1);
        const Extreme b = extreme(s, true, a.row, LB0.mid_row, 1);
        const Extreme c = extreme(s, false, b.row, LB0.mid_row + 1, 1);
        if (a.row != -1 && b.row != -1 && c.row != -1 && a.row < b.row && b.row < c.row && b.value - a.value > 1 &&
            b.value - c.value > 1)
            return exitCode(s, ks, 32);
    }
    // No side bay at the bottom survives this line, so the SB == 0 conditions further down hold
    // already.
    if (SB > 0)
        return 0;
    if (RB == 1 && RB0.kind == 4) {
        // A single kind 4 bay has to end by q.h2 and open on the right of both q.w2 and the loop's
        // gravity column. With the kind 2 case settled earlier, exactly one right bay is
        // impossible after this block.
        if (!(RB0.last_row <= q.h2 && RB0.open_start > q.w2 && RB0.open_start > L0.gravity_col))
            return 0;
        // real arithmetic, as the proportion is meant
        if (L == 2 && std::abs(L0.wide_len - L1.wide_len) >= l.w512 && W > 1.2 * H)
            return 0;
        return exitCode(s, kg, 32);
    }
    // a widening stem
    {
        // Takes the row two below the loop, or l.hLast when that row would fall outside. With H at
        // 30 and the loop ending at 28, row 30 does not exist, lastRunStart would give -1 and the
        // widening test would fail for that reason alone.
        const int b2 = H <= L0.last_row + 2 ? l.hLast : L0.last_row + 2;
        // Mean widths above, at the middle of and below the loop. An empty range gives -1, which
        // makes the growth test fail.
        const int eTop = rowSpan(s, 0, L0.first_row).mean, eMid = rowSpan(s, L0.mid_row - 1, L0.mid_row + 1).mean,
                  eLow = rowSpan(s, L0.last_row, b2).mean;
        const int sMid = lastRunStart(s, L0.mid_row), sA = lastRunStart(s, L0.last_row + 1),
                  sB = lastRunStart(s, b2);
        // Both the mean width and the right edge must grow downward by at least q.w8 a stage. With
        // q.w8 at 3, means of 5, 8 and 11 pass and means of 6, 8 and 11 do not.
        if (eMid - eTop >= q.w8 && eLow - eMid >= q.w8 && sMid >= 0 && sA >= 0 && sB >= 0 && sA - sMid >= q.w8 &&
            sB - sMid >= q.w8 && !(LB == 1 && L == 1 && LB0.first_row < L0.last_row) && s->single_wing_row_a == 0 &&
            s->single_wing_row_b == 0) {
            if (L != 1)
                return exitCode(s, k4, 32);
            // The row halfway between the loop's end and the bottom: an end at 15 with H at 30
            // gives 22. If the loop's right side is at column 18, a lead of 23 there is a gap of 5
            // and makes a 4; a lead of 24 reaches kStemGap and is refused.
            const int r = L0.last_row + (H - L0.last_row) / 2;
            if (lm(s, r) >= 0 && lm(s, r) - L0.mid_right < kStemGap)
                return exitCode(s, k4, 32);
            return 0;
        }
    }
    // The ink of the top row starts far to the right and there is no right foot. A right step
    // above l.h56, or a left side that jumps below the loop, then settles a 4.
    if (topL > l.w23 && rFoot == 0) {
        if (RS.count() > 0 && RS.absRow(0) < l.h56)
            return exitCode(s, k4, 32);
        if (lFoot == 0 && LP.jumps() > 0 && std::abs(LP.jumpRow(0)) > L0.last_row && topL - LP.edge(3) >= l.w23)
            return exitCode(s, k4, 32);
    }
    if (LP.jumps() == 1 && RS.count() > 0 && L == 1 && LB == 0 && RB == 0 && ST == 0 && SB == 0 && botL > q.w2) {
        // The last right step must lie between the loop's end and the left jump, both included: an
        // end at 14, a step at 16 and a jump at 18 qualify.
        const int t = std::abs(LP.jumpRow(0)), sr = std::abs(RS.row(RS.count() - 1));
        if (t > L0.last_row && L0.last_row <= sr && sr <= t) {
            // After a character that is not a digit, a top foot together with a loop starting
            // right of the top ink speaks against the 4.
            if (prev != kDigitClass && L0.mid_left > topL && lHead > 1)
                return 0;
            if (LP.jumpSize(0) > RP.edge(2))
                return 0;
            return exitCode(s, k4, 32);
        }
    }
    if (s->right_stroke == -5 && lHead == 0 && rHead == 0 && rFoot == 0 && ST == 0 && SB == 0 && RB == 0 &&
        RS.count() == 0 && topL >= L0.mid_left - 1 && topR <= L0.mid_right + 1 && LP.jumps() == 2 &&
        LP.jumpRow(0) < 0 && std::abs(LP.jumpRow(0)) > L0.last_row && std::abs(LP.jumpRow(0)) > q.h2)
        return exitCode(s, k9, 32);
    // These corner sums leave only s and 9, and the block returns on all its paths.
    if (type == 2 && s->diff_sum_bottom_right <= -q.w12 && s->diff_sum_top_left <= -q.w12 &&
        s->diff_sum_top_right >= q.w12) {
        if (prev != kDigitClass && !(topL < 2 && LP.edge(0) < 2) && LP.edge(3) == 0 && botL == 0)
            return exitCode(s, ks, 32);
        // After a small letter a low loop reads as s. A preceding l is excepted and goes on to the
        // two-way answers below.
        if (prev == kSmallClass && s->prev_char_code != kl && height(L0) <= q.h3)
            return exitCode(s, ks, 32);
        // The evidence is split here, so both characters are offered. A right waist, or a low loop
        // after something other than a digit, puts s first; otherwise 9 leads.
        if (rWaist != 0 || (prev != kDigitClass && height(L0) <= q.h524))
            return withAlts(s, ks, {ks, k9}, 8);
        return withAlts(s, k9, {k9, ks}, 8);
    }
    if (RP.jumps() > 0 && RP.jumpSize(0) > q.w2)
        return exitCode(s, kg, 32);

    const int rb = FRE_right_b(s, 0, q.h6);
    // Starts one row below the midpoint between the loop's end and l.hLast, but not above l.h34.
    // An end at 14 with l.hLast at 29 gives row 22, unless l.h34 is larger.
    const RowSpan bottom = rowSpan(s, std::max((L0.last_row + l.hLast) / 2 + 1, l.h34), l.hLast);
    int16_t mlBot = 0, xlBot = 0;
    // Taken before the branch on type because both sides of it read mlBot.
    FRE_left_right_w(s, &mlBot, &xlBot, H - q.h524, H - q.h12, 1);

    // Types other than 4 and 6 are finished inside this block, which ends in a return. The code
    // after it deals with types 4 and 6 only.
    if (type != 4 && type != 6) {
        if (l.hLast - L0.last_row <= q.h6)
            return 0;
        if (LB > 0 && LB0.kind == 6 && LB0.open_end < L0.gravity_col && LB0.open_end < q.w2)
            return 0;
        // Two loops are out from here to the end of the block, so the tests below reckon with one
        // loop or none.
        if (L == 2)
            return 0;
        int16_t mlTop = 0, xlTop = 0;
        FRE_left_right_w(s, &mlTop, &xlTop, 0, (L0.last_row + L0.first_row) / 3, 1);
        if (mlTop >= q.w524 && mlBot >= q.w724 && !(LB == 1 && LB0.kind == 8) && !k.lines(-5, 4) &&
            L0.first_end - L0.first_start <= q.w2 &&
            !(s->diff_sum_top_right >= q.w8 && (lFoot <= q.w6 || rFoot < 1)) && L0.first_end >= L0.last_end)
            return exitCode(s, k4, 32);
        // A q on a footed stem: both feet are present and differ by at most 2, so 5 and 3 pass
        // while 5 and 2 do not. The only step is one on the left between the loop's end and l.h34.
        if (botL > L0.gravity_col && botL > q.w2 && s->right_stroke == -1 && lFoot > 0 && rFoot > 0 && lHead == 0 &&
            s->diff_sum_top_left <= -q.w8 && std::abs(lFoot - rFoot) <= 2 && topL <= L0.mid_left + 2 &&
            L0.mid_right - L0.mid_left > q.w3 && L0.first_row < q.h4 && L0.last_row > q.h2 && LB == 0 && RB == 0 &&
            ST == 0 && SB == 0 && RS.count() == 0 && LS.count() == 1 && LS.row(0) < 0 && L0.last_row < LS.absRow(0) &&
            LS.absRow(0) <= l.h34 && s->has_waist == 0 && s->waist_row == 0 && rWaist == 0)
            return exitCode(s, kq, 32);
        // A loop that ends this high is settled inside: every path returns. Below the block the
        // loop reaches at least to q.h2.
        if (L0.last_row + 1 < q.h2) {
            if (type == 2 && botL < q.w3)
                return exitWith(s, ks, kS, 16);
            if (rWaist == 0) {
                if (prev != kDigitClass && ST == 1)
                    return withAlts(s, kg, {kg, kS, k9}, 24);
                // The right side counts as round by its stroke value, or when sample 2 is the
                // furthest out. Samples 1 and 3 may equal it, samples 0 and 4 must fall short: 14,
                // 16, 16, 15, 12 qualifies.
                const bool roundRight = s->right_stroke == -5 ||
                                        (RP.edge(0) < RP.edge(2) && RP.edge(4) < RP.edge(2) && RP.edge(1) <= RP.edge(2) &&
                                         RP.edge(3) <= RP.edge(2) && s->diff_sum_top_right > 1 &&
                                         s->diff_sum_bottom_right < -1);
                if (LB == 1 && LB0.kind == 6 && LB0.last_row >= l.h34 && height(LB0) >= l.h512 &&
                    LP.edge(4) >= l.w2p1 && L == 1 && LB0.first_row > L0.last_row && L0.last_row < q.h3 && roundRight)
                    return 0;
                return withAlts(s, k9, {k9, kS, kg}, 8);
            }
            if (type == 5) {
                if (LS.count() == 3 && LS.row(0) < 0 && LS.row(1) < 0 && between(L0.last_row, LS.absRow(1), l.h23) &&
                    L0.last_row < q.h2 && LS.absRow(0) <= L0.last_row + 1)
                    return withAlts(s, k3, {k3, kS}, 8);
                const int r = L0.last_row;
                // Three runs in the row are required because the lines below read runs 1 and 2.
                if (LS.count() == 2 && LS.row(0) < 0 && between(L0.last_row, LS.absRow(0), l.h23) &&
                    L0.last_row < q.h2 && k.g.runs(r) == 3) {
                    // w1 is the ink left of the loop; w2 is the ink between the end of run 1 and
                    // the start of run 2. A w2 of 7 gives 28 / 5 = 5, so a w1 of 4 makes a 3, and
                    // a w1 of 5 leaves the shape to s.
                    const int w1 = k.g.firstBlack(r);
                    const int w2 = k.g.start(r, 2) - (k.g.start(r, 1) + k.g.length(r, 1));
                    // truncating, as the stroke widths were compared
                    if (w1 < (4 * w2) / 5)
                        return withAlts(s, k3, {k3, kS}, 8);
                }
            }
            return exitWith(s, ks, kS, 16);
        }
        if (L0.first_row <= q.h6 && L0.last_row > l.h512 && L0.mid_right - L0.mid_left >= q.w2 && topR > RP.edge(1)) {
            if (botR >= L0.mid_right && L0.mid_left <= botL && botL <= L0.gravity_col && ST == 0 && SB == 0 &&
                RS.count() == 0 && rFoot == 0)
                return exitCode(s, kg, 32);
            if (rHead > 0 && botL <= L0.mid_left && ST == 0 && SB == 0 && RS.count() == 0 && rFoot == 0)
                return exitCode(s, kg, 32);
        }
        if (k.lines(-1, 4) && topL <= L0.mid_left && botL > q.w2 && botL >= L0.mid_right && RS.count() == 0 &&
            rHead == 0 && rFoot == 0)
            return exitCode(s, kq, 32);
        if (L == 1 && FRE_sa_hook_detect(s, 4) == 0 && FRE_sa_hook_detect(s, 6) == 0 &&
            (LP.jumps() == 2 || LP.jumps() == 3) && std::abs(LP.jumpRow(0)) > L0.last_row &&
            lastRunStart(s, L0.mid_row) >= 0 && topR - lastRunStart(s, L0.mid_row) > 1)
            return exitCode(s, kg, 32);
        // The tests below this line no longer meet type 2.
        if (type == 2)
            return exitCode(s, ks, 32);
        if (k.lines(-1, 2) && !(LB == 1 && LB0.kind == 8) && (lFoot <= q.w2 || rFoot != 0)) {
            if (L == 0 || (L == 1 && L0.last_end <= L0.first_end))
                return exitCode(s, k4, 32);
        }
        if (prev != kDigitClass) {
            if (ST == 1)
                return exitCode(s, kg, 32);
            if (s->right_stroke == -1 && topR == l.wLast && s->top_offset > 4)
                return exitCode(s, kg, 32);
        }
        if (RS.count() > 0 && RS.row(0) < 0 && RS.size(0) > l.w512)
            return 0;
        if (RP.edge(4) - RP.edge(2) >= q.w3)
            return 0;
        // Refuses a 9 whose left jump comes too early. A loop from row 4 to 16 with a jump at 12
        // gives 4 + 16 - 12 + 1 = 9, a jump at 15 gives only 6; with q.h4 at 7 the first is
        // refused.
        if (LP.jumps() == 1 && LP.jumpRow(0) < 0 && L == 1 &&
            L0.first_row + L0.last_row - std::abs(LP.jumpRow(0)) + 1 >= q.h4)
            return 0;
        return exitCode(s, k9, 32);
    }

    // bays open to the left
    bool toStep33 = false;
    if (LB > 0) {
        bool yOrG = false;
        if (LB == 2 && LB0.kind == 6 && LB1.kind == 8)
            return exitCode(s, kg, 32);
        if (LB == 1 && LB0.kind == 8 && L == 2) {
            if (L0.first_row < q.h524 && L0.mid_row < L1.first_row && L0.mid_left < L1.mid_left &&
                L0.mid_right > L1.mid_right && height(L1) < q.h6 && L0.last_row <= LB0.first_row &&
                L1.last_row <= LB0.first_row)
                return exitCode(s, kQ, 32);
            // The loops must lie diagonally: the first above q.h2 and left of q.w2, the second
            // below and to the right. If neither this nor the Q matches, the two-loop test at the
            // end of the block decides.
            if ((s->has_cap != 0 || s->has_boot != 0) && LB0.first_row > L1.first_row && L0.last_row < q.h2 &&
                q.h2 < L1.first_row && L0.mid_right < L1.mid_left && L0.mid_right < q.w2 && q.w2 < L1.mid_left)
                return exitCode(s, kDollar, 32);
        } else if (LB == 1 && LB0.kind == 8 && L == 1) {
            if (q.h2 < LB0.first_row && L0.last_row < LB0.first_row && rWaist != 0 && LB0.first_row > rWaist &&
                s->has_cap != 0 && s->has_boot != 0 && L0.mid_right < q.w2)
                return exitCode(s, kDollar, 32);
            if (L0.last_row <= LB0.first_row && rHead == 0 && prev != kSmallClass && ST == 0 &&
                !(rWaist == 0 && s->top_offset > 3))
                return exitCode(s, kQ, 32);
            // One loop with one kind 8 bay that is neither dollar sign nor Q is left to y, g or
            // refusal.
            yOrG = true;
        } else if (LB == 1 && LB0.kind == 8) {
            toStep33 = true;
        }
        if (yOrG) {
            // For y the bottom ink must end at or left of the loop's left side. One further sign
            // is enough: wide top feet on both sides, both prone marks, or a negative step on each
            // side above the loop's mid row.
            if (botR <= L0.mid_left &&
                ((lHead > q.w8 && rHead > q.w8) || (s->prone_8 != 0 && s->prone_2 != 0) ||
                 (LS.count() >= 1 && RS.count() >= 1 && LS.row(0) < 0 && RS.row(0) < 0 && LS.absRow(0) < L0.mid_row &&
                  RS.absRow(0) < L0.mid_row)))
                return exitCode(s, ky, 32);
            if (std::abs(RP.edge(2) - RP.edge(3)) <= q.w6)
                return exitCode(s, kg, 32);
            return 0;
        }
        // Two loops give g unless they share too many rows. A first loop ending at 14 and a second
        // starting at 20 give -6 and pass; an end at 20 and a start at 14 give 6 and are refused.
        if (!toStep33 && L == 2)
            return L0.last_row - L1.first_row < 6 ? exitCode(s, kg, 32) : 0;
    }
    // feet
    if (lFoot >= q.w2) {
        if (rFoot == 0)
            return exitCode(s, kg, 32);
        // A right foot of exactly 1 is too weak to decide and falls through to the tests below,
        // here as in the next branch.
        if (rFoot > 1)
            return exitCode(s, kq, 32);
    } else if (rFoot != 0) {
        if (rFoot > 1)
            return exitCode(s, kq, 32);
    } else if (RS.count() == 0 && (s->right_stroke == -2 || s->right_stroke == -1) &&
               (LP.jumps() == 1 || LP.jumps() == 2) && LS.count() == 2 && LP.jumpRow(0) < 0 &&
               LS.row(0) == LP.jumpRow(0) && LS.absRow(0) > L0.last_row && LS.row(1) > 0 && LS.size(1) > q.w4) {
        // With no right foot, g still wins when the first left step and the first left jump are
        // the same signed row below the loop and a large opposite step follows.
        return exitCode(s, kg, 32);
    }
    // A footless shape with a bay below the loop's middle is q, unless its only left jump reaches
    // more than 3 past the loop's right side.
    if (lFoot == 0 && rFoot == 0 && LB == 1 && LB0.kind == 6 && LB0.first_row > L0.mid_row && botL >= q.w3) {
        if (LP.jumps() == 1 && LP.jumpRow(0) < 0 && LP.jumpSize(0) - L0.mid_right > 3)
            return 0;
        return exitCode(s, kq, 32);
    }
    // The bottom rows reach well to the left and stop short of the right edge, as a curled tail
    // does. An empty bottom range fails here because its first column is 9999.
    if (bottom.first <= q.w2 - q.w8 && bottom.last <= W - q.w8) {
        if (L0.last_row + 1 > q.h2 + q.h8 && bottom.mean > q.w2)
            return exitCode(s, kg, 32);
        // Whatever its name suggests, toFour does not lead to a 4: when it holds, the outcome is q
        // or refusal.
        const bool toFour = (((L0.last_row + 1 < s->height_ladder[12] || rb < q.w12) &&
                              (L0.last_row + 1 < q.h2 || rb < q.w8)) ||
                             ((s->right_stroke == -2 || s->right_stroke == -1) && botL >= q.w4 && LS.count() == 1 &&
                              LS.row(0) < 0));
        if (!toFour) {
            if (s->right_stroke != -2 && s->right_stroke != -1)
                return exitCode(s, kg, 32);
            // A right_stroke of -2 has to keep its bottom ink only q.w4 from the left to be a q, a
            // value of -1 needs q.w3. Short of that the answer is g.
            const int need = s->right_stroke == -2 ? q.w4 : q.w3;
            if (botL >= need && botR > RP.edge(3))
                return exitCode(s, kq, 32);
            return exitCode(s, kg, 32);
        }
        if (mlBot < q.w724 || xlBot < q.w724 || l.hLast - L0.last_row < q.h4)
            return 0;
        return exitCode(s, kq, 32);
    }
    if (RB == 0 && RS.count() == 1 && RS.absRow(0) < L0.mid_row && LB == 1 && LB0.kind == 6 &&
        LB0.first_row <= L0.mid_row)
        return 0;
    // With both refusals passed, a lone right step can no longer lie above the loop's end, and the
    // shape goes to q.
    if (RS.count() == 1 && RS.absRow(0) < L0.last_row)
        return 0;
    // A left foot alone with these stroke values does not exclude a 9, so it is offered as the
    // second choice.
    if (rFoot == 0 && lFoot > 0 && (s->right_stroke == -2 || s->right_stroke == -5))
        return withAlts(s, kq, {kq, k9}, 8);
    // q is the default: it is reached by elimination, so a shape let through by a loosened test
    // above ends up here.
    return exitCode(s, kq, 32);
}
