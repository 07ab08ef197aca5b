// Letter discriminators of single keys: u and r (with s, 4, e and ~), the
// loop signs ($, %, &, f+f, a, d, g, E), e and Q (with a, @ and p), z and r
// (with I, L, l and 5), n and u (with x, f+f, m and w); and the small
// recognisers other discriminators ask: m or '#', the capital G, and c or e
// for one loop.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// Character codes of the answers. Where both cases are listed they lie 32 apart (u is 117, U is
// 85), and such pairs go together to exitWith; a single code goes to exitCode, and the two f's of
// a double f go to exitPair.
constexpr uint16_t ku = 117, kU = 85, kr = 114, ks = 115, k4 = 52, ke = 101, kTilde = 126, kDollar = 36,
                   kPercent = 37, kAmp = 38, kf = 102, ka = 97, kd = 100, kg = 103, kE = 69, kQ = 81, kAt = 64,
                   kp = 112, kP = 80, kI = 73, kz = 122, kZ = 90, kL = 76, kl = 108, k5 = 53, kx = 120, kX = 88,
                   km = 109, kw = 119, kW = 87, kn = 110, kHash = 35, kG = 71, kc = 99;
// Compared with passMode(s) in FRE_ur, urRTest and nuStem. In each of these places the mode only
// adds refusals, so a shape refused under it may still be answered as r, n or u in another pass.
constexpr int kCutPass = 8;

// The four values start at zero, so a corner that the hook check leaves unwritten counts as no
// hook. any() treats a negative value as a hook too, since it asks only for nonzero.
struct Hooks {
    int16_t ul = 0, ll = 0, ur = 0, lr = 0;
    bool any() const { return ul || ll || ur || lr; }
};

// Callers use nothing but any() on the result, so which corner carries the hook has no influence
// on the decisions made here.
Hooks bigHooks(FRE_CHAR_STATE* s)
{
    Hooks k;
    FRE_check_big_hook(s, &k.ul, &k.ll, &k.ur, &k.lr);
    return k;
}

Hooks smallHooks(FRE_CHAR_STATE* s)
{
    Hooks k;
    FRE_check_small_hook(s, &k.ul, &k.ll, &k.ur, &k.lr);
    return k;
}

// The percent sign, else the several-bay discriminator.
int percentOrMWm(FRE_CHAR_STATE* s)
{
    // Order matters: FRE_MWm gets its turn only after FRE_percent has declined. Whatever the
    // second hand-off yields is reduced to 1 or 0.
    if (handOff(s, FRE_percent))
        return 1;
    return handOff(s, FRE_MWm) ? 1 : 0;
}

// ---- u and r ----

int urRTest(Letter& k, int t)
{
    // Last stage of FRE_ur for a shallow top bay. FRE_ur has already ensured that t, the bay's
    // last row, is above q.h2, that there are no hooks and that at most one right bay exists. The
    // tests below only refuse; r is the single letter that can come out, at the very end.
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &T = k.T, &RB = k.RB, &LB = k.LB;
    if (T.open_start > q.w2 && k.nRB() > 0 && RB.kind == 4 && RB.mid_right < T.open_start)
        return reject(s, 1);
    if (k.nLB() == 1 && LB.kind == 6 && T.last_start <= LB.open_end)
        return 0;
    if (s->foot_left == 0 && k.pr.jumps() == 2 && k.nT() == 1 && T.last_end > q.w2)
        return 0;
    if (k.sl.count() > 0) {
        const int r = k.sl.absRow(0);
        // A left step below the top bay refuses r when the row after it starts further right than
        // the bay's middle. The in(r + 1) test must stay before lm(r + 1), because the step may
        // lie on the last row.
        if (r > t && s->foot_right == 0 && T.last_start > s->bottom_right_col && s->bottom_right_col < q.w2 &&
            k.g.in(r + 1) && k.g.lm(r + 1) > T.mid_left)
            return 0;
    }
    // Refuses a bay whose mouth is narrower than its middle by at least two columns on both sides.
    // With a middle of 10 to 30, a mouth of 12 to 28 is refused (2 and 2), while 11 to 28 goes on
    // (1 on the left).
    if (T.open_start - T.mid_left > 1 && T.mid_right - T.open_end > 1)
        return 0;
    if (passMode(s) == kCutPass && k.type == 5 && s->inner_foot[0] > 0 && s->inner_foot[1] > 0 &&
        T.last_start >= q.w3)
        return 0;
    if (s->left_stroke == 3 && t > q.h3 && T.last_start > q.w3)
        return 0;
    if (k.nT() == 1 && T.first_end - T.first_start < (T.mid_right - T.mid_left) - q.w4)
        return 0;
    // Without a right bay of kind 4 the answer is r. With one, r needs the bay's reach to touch
    // the letter's width: for w = 40, gravity_col 30 and wide_len 12 give 42 and r, while wide_len
    // 8 gives 38 and a refusal.
    if (k.nRB() == 0 || RB.kind != 4 || RB.gravity_col + RB.wide_len >= k.w)
        return exitCode(s, kr, 32);
    return 0;
}

// ---- loop signs ----

int dlprOneLoop(Letter& k, bool& decided)
{
    // A return of 0 alone would be ambiguous here: it may mean a refusal or no opinion. The
    // decided flag separates the two. It is raised first, so that each early return counts as
    // final, and lowered only when the end is reached; FRE_dlprsign then goes on to dlprFewLoops.
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &LB = k.LB, &RB = k.RB, &LP = k.LP;
    decided = true;
    if (k.nLB() == 1) {
        if (LB.kind == 6 && k.nRB() == 1 && RB.kind == 2) {
            if (k.type == 2) {
                // Both side bays are present, so a needs the right mouth to be no wider than the
                // left one and to end close to the bottom right column. Right mouth 6 to 14 (8)
                // against left 5 to 15 (10), with bottom_right_col 18 and q.h6 = 5, gives a
                // distance of 4 and therefore a.
                if (RB.open_end - RB.open_start > LB.open_end - LB.open_start || s->bottom_right_col - RB.open_end > q.h6)
                    return 0;
                return exitCode(s, ka, 32);
            }
        } else if (k.type == 2 && LB.kind == 6) {
            return exitCode(s, ka, 32);
        }
    }
    if (k.nSB() == 1 && k.nLB() == 1 && LB.kind == 8 && k.nRB() == 1 && RB.kind == 2 && LB.last_row < q.h2 &&
        q.h2 < RB.first_row && k.pl.edge(0) > q.w2)
        return exitCode(s, kd, 32);
    if (k.nLB() == 0 && k.nRB() == 1 && RB.kind == 2) {
        const int last = k.pl.lastJumpRow();
        // Jump rows carry a sign, and std::abs gives the row itself. A last left jump that is
        // negative and lies between the loop's bottom and the fourth row from the end speaks
        // against d; for h = 40 that upper limit is row 36.
        if (k.pl.jumps() > 0 && last < 0 && between(LP.last_row, std::abs(last), (k.h - 1) - 3))
            return 0;
        return exitCode(s, kd, 32);
    }
    decided = false;
    return 0;
}

// Handles loop counts other than three and four, including none. FRE_dlprsign has by then sent
// away letters with a top or bottom bay, so the evidence left is side bays, loops, profile jumps
// and the cap and boot flags. The blocks run from specific shapes to general ones, and later
// blocks rely on the earlier ones having returned.
int dlprFewLoops(Letter& k)
{
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &LB = k.LB, &RB = k.RB, &LP = k.LP, &LP2 = k.LP2, &SB = k.SB;
    const bool narrowTop = s->has_cap != 0, narrowBottom = s->has_boot != 0;
    (void)SB;
    // An s-like pair of bays, the right one wholly above q.h2 and the left one wholly below it,
    // gives the dollar sign. The boot is required in both alternatives; without the cap, type must
    // also exceed 3.
    if (k.nLB() == 1 && LB.kind == 8 && LB.first_row > q.h2 && k.nRB() == 1 && RB.kind == 4 && RB.last_row < q.h2 &&
        ((narrowTop && narrowBottom) || (!narrowTop && narrowBottom && k.type > 3)))
        return exitCode(s, kDollar, 32);
    if (k.nLP() == 2) {
        if (k.nLB() == 1 && LB.kind == 8 && LB.first_row > LP2.first_row && k.nRB() == 1 && RB.kind == 4 &&
            RB.last_row < LP.last_row && RB.open_start > LP.mid_right && LB.open_end < LP2.mid_left)
            return exitCode(s, kDollar, 32);
        // Percent wants the first loop above the middle, the second below it and further right,
        // with a clear gap between them. For q.h2 = 24 and q.h3 = 16, a first loop ending at row
        // 14 and a second starting at row 32 leave 18, which passes.
        if (LP.last_row < q.h2 && q.h2 < LP2.first_row && LP2.first_row - LP.last_row > q.h3 &&
            LP.gravity_col < LP2.gravity_col) {
            if (k.nLB() == 0)
                return exitCode(s, kPercent, 32);
            if (s->language_mask != 1 && LP.last_row < q.h4 && k.nLB() == 1 && LB.kind == 6 &&
                LB.open_end > LP.mid_right && LB.open_end > LP2.gravity_col && LP.mid_left >= LP2.mid_left &&
                LP2.mid_right >= LP.mid_right)
                return 0;
        }
    }
    // Two loops one above the other without a boot may be g. The number of left jumps then decides
    // how much proof is needed: none is refused only by a single bay counted in nSB, exactly one
    // must pass the long test below, and two or more are refused.
    if (!narrowBottom && k.nLP() == 2 && LP.first_row >= q.h524 && LP2.first_row - LP.last_row > q.h524 &&
        LP.mid_right > LP2.mid_left) {
        if (k.nLB() == 1 && LB.kind == 8 && LB.first_row < LP.mid_row)
            return 0;
        const int jl = k.pl.jumps();
        if (jl == 1) {
            // With one left jump, g needs that jump above the first loop, and the first and last
            // right jumps inside the gap between the loops. For loops at rows 10 to 20 and 38 to
            // 46, a left jump at 5 and a right jump at 28 fit, provided that the gap of 18 reaches
            // q.h3.
            if (!(1 <= k.pl.jumpRow(0) && k.pl.jumpRow(0) < LP.first_row && k.pr.jumps() >= 1 &&
                  std::abs(k.pr.jumpRow(0)) > LP.last_row && std::abs(k.pr.lastJumpRow()) < LP2.first_row &&
                  LP2.first_row - LP.last_row >= q.h3))
                return 0;
        } else if (jl == 0) {
            if (k.nSB() == 1)
                return 0;
        } else {
            return 0;
        }
        return exitCode(s, kg, 32);
    }
    if (narrowBottom && (narrowTop || k.type >= 4)) {
        if (k.nLB() == 1 && ((LB.kind == 8 && LB.first_row < q.h2) || LB.kind == 6))
            return 0;
        if (k.nRB() == 1 && (RB.kind == 2 || (RB.kind == 4 && RB.last_row > q.h2)))
            return 0;
        // The index of the last left jump is held within 0 to 7: three jumps read index 2, eleven
        // read index 7. The jumps() > 0 test has to come first, or the index would be -1.
        if (k.pl.jumps() > 0 && k.nLP() > 0 && std::abs(k.pl.jumpSize(std::min(k.pl.jumps(), 8) - 1)) >= q.w2 + q.w12 &&
            s->bottom_left_col >= q.w2 + q.w12)
            return 0;
        return exitCode(s, kDollar, 32);
    }
    // Holds when the loops' gravity columns differ by at most q.w8 and at least one of cap and
    // boot is set. With q.w8 = 6, columns 18 and 22 pass and 18 and 25 do not.
    if (k.nLP() == 2 && !(std::abs(LP2.gravity_col - LP.gravity_col) > q.w8 || (!narrowTop && !narrowBottom))) {
        if ((k.nLB() == 1 && LB.kind == 6) || (k.nRB() == 1 && RB.kind == 2))
            return 0;
        // Dollar is the normal outcome for stacked loops. It is withheld only for a left bay of
        // kind 8 that starts above the first loop, ends further right than that loop's middle, and
        // reaches below q.h2 or past the second loop's top.
        if (k.nLB() == 0 || LB.kind != 8 || LB.first_row >= LP.first_row ||
            (LP2.first_row >= LB.last_row && LB.last_row <= q.h2) || LB.last_end <= LP.mid_right)
            return exitCode(s, kDollar, 32);
        return reject(s, 1);
    }
    if (s->top_left_col >= q.w2 && LP.mid_left > q.w2 && handOff(s, FRE_d))
        return 1;
    // The block for the boot with cap or type 4 and up has returned, so what passes here has
    // either the cap alone or the boot alone with type 3 or less, and at most one jump on each
    // side.
    if ((!narrowTop && !narrowBottom) || k.pl.jumps() > 1 || k.pr.jumps() > 1)
        return 0;
    if (k.nLP() == 1 && k.nRB() == 0 && k.pr.jumps() == 1 && std::abs(k.pr.jumpRow(0)) > q.h4 &&
        LP.first_row <= q.h2 && LP.last_row > q.h2 + q.h3)
        return 0;
    if ((k.nLB() == 1 && LB.kind == 8 && LB.first_row > q.h3 + q.h12) ||
        (k.nRB() == 1 && RB.kind == 4 && RB.last_row < q.h2 + q.h12))
        return exitCode(s, kDollar, 32);
    // Without a telling side bay, dollar rests on a single left jump. The row is compared with its
    // sign, so a negative jump fails as surely as one in the top part of the letter.
    if (k.pl.jumps() != 1 || k.pl.jumpRow(0) <= q.h3)
        return 0;
    if (k.nLB() == 1 && LB.kind == 8 && LB.first_row < q.h2)
        return 0;
    if (k.nRB() == 1 && RB.kind == 4 && RB.last_row > q.h2)
        return 0;
    if (k.nLP() == 2 && std::abs((LP.last_row - LP.first_row) - (LP2.last_row - LP2.first_row)) >= q.h2)
        return 0;
    return exitCode(s, kDollar, 32);
}

// Runs only for three or four loops and with no top or bottom bay, so LP, LP2 and LP3 can be read
// without a count test. Refusals come first, then E, dollar and g; what is still open goes to
// FRE_us_dollar.
int dlprManyLoops(Letter& k)
{
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &LB = k.LB, &RB = k.RB, &LP = k.LP, &LP2 = k.LP2, &LP3 = k.LP3;
    if (k.nLB() == 1 && LB.kind == 8 && LB.first_row < q.h2)
        return 0;
    if (k.nRB() == 0 && k.pr.jumps() == 1 && std::abs(k.pr.jumpRow(0)) > q.h2 + q.h12)
        return 0;
    if (k.nRB() == 1 && RB.kind == 4 && RB.last_row > q.h2)
        return 0;
    if (LP.mid_row > q.h2 && LP2.mid_row > q.h2 && LP3.mid_row > q.h2)
        return 0;
    const FRE_REGION& lastRb = k.lastRightBay();
    // E needs both horizontal bars to span nearly the whole width: for w = 40 and q.w8 = 5 a bar
    // of 35 columns is enough, one of 34 is not. The last right bay must be of kind 2 and start
    // below the middle.
    if (s->top_hbar && s->bottom_hbar && k.w - s->top_hbar_width <= q.w8 && k.w - s->bottom_hbar_width <= q.w8 &&
        s->top_foot_left > 0 && s->foot_left > 0 && (k.nRB() == 1 || k.nRB() == 2) && lastRb.kind == 2 &&
        lastRb.first_row > q.h2)
        return exitCode(s, kE, 32);
    if (k.nST() == 1 && k.nSB() == 1 && k.nLB() == 1 && k.nRB() == 1 && LB.kind == 8 && RB.kind == 4 &&
        LB.first_row > q.h2 && RB.last_row < q.h2 && LP.last_row < q.h2 && k.lastLoop().first_row > q.h2)
        return exitCode(s, kDollar, 32);
    if (k.nLP() == 3 && k.sl.count() == 0 && s->top_foot_left == 0 && s->foot_left < 3 && s->foot_right == 0 &&
        k.nSB() == 0 && k.nLB() == 0 && k.pr.jumps() == 0) {
        if (k.nRB() != 0 && !(k.nRB() == 1 && RB.kind == 4 && RB.last_row < LP.last_row))
            return handOff(s, FRE_us_dollar) ? 1 : 0;
        // The three-loop g: the second loop fits between the rows of the other two, and the third
        // reaches further on both sides than either of them. If a measure fails, control falls
        // through to FRE_us_dollar.
        if (LP2.first_row > LP.last_row && LP2.last_row < LP3.first_row && LP3.first_row - LP.last_row > q.h4 &&
            LP.last_row - LP.first_row + 1 > q.h6 && LP3.last_row - LP3.first_row + 1 >= q.h6 &&
            LP.mid_right < LP3.mid_right && LP2.mid_right < LP3.mid_right && LP.mid_left > LP3.mid_left &&
            LP2.mid_left > LP3.mid_left && LP3.mid_right - LP3.mid_left >= q.w3)
            return exitCode(s, kg, 32);
    }
    return handOff(s, FRE_us_dollar) ? 1 : 0;
}

// ---- e and Q ----

int eQAt(Letter& k, int gaps)
{
    // Returns -1 for no opinion, since FRE_eQ takes a result of 0 or more as its own answer. Q
    // comes from a right bay starting below a tall loop; the at sign needs a right bay that spans
    // the loop's rows and whose middle starts further left.
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &RB = k.RB, &LP = k.LP;
    const int r = LP.last_row;
    if (k.nRB() != 1 || (RB.kind != 2 && RB.kind != 4))
        return -1;
    if (RB.kind == 2 && RB.first_row > r && r > q.h2 + q.h12 && r - LP.first_row > q.h2)
        return exitCode(s, kQ, 32);
    if (!(LP.first_row > RB.first_row && LP.first_row < q.h2 && RB.last_row > r && r > q.h2))
        return -1;
    if (RB.mid_left >= LP.mid_left)
        return -1;
    if (LP.mid_left < q.w2 && RB.mid_right > LP.mid_right && LP.mid_right > q.w2 && gaps == 5)
        return exitCode(s, kAt, 32);
    if (RB.mid_right > q.w2 || RB.mid_right >= LP.mid_left)
        return -1;
    // A gap count of four normally supports the at sign. Another count is accepted if the loop's
    // middle row has four runs and the second of them, index 1, is a single pixel long.
    if (gaps != 4 && !(k.g.runs(LP.mid_row) == 4 && k.g.length(LP.mid_row, 1) == 1))
        return -1;
    // Checks that the loop sits centrally by comparing its left and right margins. For w = 60 and
    // a loop middle of 20 to 43 the difference is -3, which passes. The limit of 5 columns is
    // fixed and does not grow with the letter.
    if (std::abs(k.w - LP.mid_right - LP.mid_left) <= 5)
        return exitCode(s, kAt, 32);
    return -1;
}

// ---- z and r ----

int zrSteps(Letter& k)
{
    // Reached from FRE_zr once a single right bay of kind 2 or 4 has been dealt with. The choice
    // hangs on the first right step near the top: with one, the answer is r or 5; without one, the
    // left side and the widths choose among r, z and l.
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    auto r = [&] { return exitCode(s, kr, 32); };
    auto z = [&] { return exitWith(s, kz, kZ, 16); };
    int found = -1;
    if (s->top_right_col >= q.w2)
        for (int i = 0; i < std::clamp(k.sr.count(), 0, 8); ++i)
            if (k.sr.absRow(i) <= q.h3 + q.h12) {
                found = i;
                break;
            }
    if (found < 0) {
        if (handOff(s, FRE_right_arrow))
            return 1;
        bool lowLeftStep = false;
        for (int j = 0; j < std::clamp(k.sl.count(), 0, 8); ++j)
            lowLeftStep = lowLeftStep || k.sl.absRow(j) >= q.h2 + q.h4;
        // With no low left step, the left profile separates r from z. An upright stem moves little
        // between samples 1 and 3: for q.w8 = 5, edges 4 and 7 give r, and edges 4 and 12 give z.
        if (!lowLeftStep)
            return k.pl.edge(3) - k.pl.edge(1) < q.w8 ? r() : z();
        const int top = k.pl.sampleRow(0), bottom = k.pl.sampleRow(4);
        // Four rows at the top are weighed against four at the bottom, and r needs the top to be
        // wider by more than 3. The bounds are checked before black_width gets the rows; if one
        // lies outside, the comparison is skipped and the answer is l.
        const bool rowsIn = k.g.in(top) && k.g.in(top + 3) && k.g.in(bottom - 3) && k.g.in(bottom);
        if (rowsIn) {
            const int a = black_width(s->gap_table, top, top + 3), b = black_width(s->gap_table, bottom - 3, bottom);
            if (a - b > 3)
                return r();
        }
        return exitCode(s, kl, 32);
    }
    // The figure 5 shows a negative and then a positive right step near the top, and a negative
    // left step no higher than the second. With a limit of 16, right steps -3 and 12 and a left
    // step -14 give 5. The signs matter, so row() cannot be swapped for absRow() here.
    if (found == 0 && k.sr.count() > 1 && k.sl.count() > 0 && k.sl.row(0) < 0 && k.sr.row(0) < 0 && k.sr.row(1) > 0 &&
        k.sl.absRow(0) >= k.sr.row(1) && k.sr.row(1) <= q.h3 + q.h12)
        return exitCode(s, k5, 32);
    return r();
}

// ---- n and u ----

int nuStem(Letter& k, int t, int b)
{
    // Final choice between n and u, made from t, the top bay's last row, and b, the bottom bay's
    // first row. It first demands two upright strokes in a band of rows clear of the side bays,
    // and then decides by how high the bottom bay starts.
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &T = k.T, &B = k.B, &LB = k.LB, &RB = k.RB;
    auto [from, to] = stemBand(q, t, b);
    // A left bay of kind 6 pushes the band to just below itself: ending at row 14 with q.h8 = 5,
    // it gives 15 to 20.
    if (k.nLB() == 1 && LB.kind == 6 && from <= LB.last_row) {
        from = LB.last_row + 1;
        to = from + q.h8;
    }
    // Works on the band as already moved and therefore has the last word. From 15 to 20, a right
    // bay starting at row 18 pulls the band back to 12 to 17.
    if (k.nRB() == 1 && RB.kind == 2 && to >= RB.first_row) {
        to = RB.first_row - 1;
        from = to - q.h8;
    }
    if (FRE_v_bar(s, from, to) != 2)
        return 0;
    if (k.nLB() == 1 && LB.kind == 8)
        return 0;
    const bool cut = passMode(s) == kCutPass;
    // A bottom bay that starts high speaks for n: with q.h2 = 24 and q.h6 = 8, b must be below 16.
    // Once inside, the result is n or a refusal, and u is no longer possible.
    if (b < q.h2 - q.h6 && k.nSB() == 0) {
        if (T.open_end > q.w2 + q.w12 && k.nLB() == 0 && k.type == 5)
            return 0;
        if (B.mid_right < q.w2 && k.sr.count() > 1)
            return 0;
        if (T.last_end > q.w2 && B.gravity_col < T.last_end && t <= s->wing_row2 && s->wing_row2 <= b)
            return 0;
        if (B.single_bay != 0 && T.last_start > B.mid_right)
            return 0;
        if (k.lines(-1, 3) && k.h <= q.w2 + q.w12 && b <= q.h12 && k.nRB() == 1 && RB.kind == 2 &&
            RB.open_end - RB.open_start >= q.w524)
            return 0;
        if (cut) {
            if (k.nRB() == 0 && k.lines(-1, 1) && s->top_foot_right > 3 && T.last_start > q.w2 && b < q.h4)
                return 0;
            if (k.w - k.h > q.h3 + q.h12 && k.nRB() == 1 && RB.kind == 2 && RB.first_row < q.h2 &&
                B.mid_right - B.mid_left + 1 >= q.h2 + q.h6)
                return 0;
        }
        // For a letter wider than it is high, one low right step refuses n if it is larger than
        // the top right corner's own indent by more than q.h4. For w = 50, top_right_col 46 and
        // q.h4 = 10, a step of 15 leaves 11 and refuses.
        if (k.h < k.w && k.pr.edge(1) > k.pr.edge(2) && k.sr.count() == 1 && k.sr.absRow(0) >= q.h2 + q.h8 &&
            k.sr.size(0) - (k.w - s->top_right_col) > q.h4)
            return 0;
        for (int i = 0; i < std::clamp(k.sr.count(), 0, 8); ++i)
            if (k.sr.absRow(i) > q.h8 && k.sr.row(i) < q.h2 + q.h12)
                return 0;
        return exitCode(s, kn, 32);
    }
    if ((T.first_row >= q.h2 - q.h6 && t <= q.h2 && B.open_end <= T.open_start && B.open_end < q.w2 &&
         b < q.h3 + q.h12 && T.single_bay != 0 && k.nRB() == 1 && RB.kind == 2 && RB.first_row < q.h2) ||
        (cut && k.nB() == 1 && k.nSB() == 1))
        return 0;
    return exitWith(s, ku, kU, 16);
}

} // namespace

extern "C" {

// Works by elimination. Hooks end the attempt, other recognisers get damaged shapes, and strict
// patterns pick out 4, e and the tilde. What remains is split by the depth of the top bay: a bay
// ending below the middle belongs to u or is refused, a shallower one goes to s and r.
int FRE_ur(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &T = k.T, &B = k.B, &SB = k.SB, &LB = k.LB, &RB = k.RB;
    const int h = k.h, w = k.w;
    const Hooks big = bigHooks(s), small = smallHooks(s);
    if (big.any())
        return 0;
    // Stands between the two hook tests on purpose of order: a letter with four right steps is
    // offered to FRE_broken_g even if it has small hooks, but not if it has big ones.
    if (k.sr.count() == 4 && handOff(s, FRE_broken_g))
        return 1;
    if (small.any() || k.nRB() > 1)
        return 0;
    if (k.nSB() == 1 && T.gravity_col > SB.first_end && SB.first_end < q.w2)
        return 0;
    if (k.nLB() == 1 && LB.kind == 6 && k.nRB() == 1 && RB.kind == 2 && LB.last_row < q.h2 && q.h2 < RB.first_row &&
        k.nSB() == 1 && (h > q.w2 + q.w12 || SB.first_end > q.w2))
        return exitWith(s, ku, kU, 16);
    if (k.nLB() == 0) {
        if (k.nRB() == 1) {
            if (RB.kind == 2 && RB.first_row > q.h2 && T.last_row > q.h2 + q.h12 && k.nSB() == 1) {
                if (passMode(s) == kCutPass && T.mid_right <= q.w3 + q.w12 && s->top_right_col - k.pr.edge(2) >= q.w3)
                    return 0;
                if (k.sr.count() > 1)
                    return reject(s, 1);
                return exitCode(s, ku, 32);
            }
        } else if (k.lines(-1, 1) && k.pl.jumps() == 1 && k.pr.jumps() == 1 && k.pl.jumpRow(0) < 0 &&
                   std::abs(k.pl.jumpRow(0)) > T.last_row && 0 < k.pr.jumpRow(0) && k.pr.jumpRow(0) <= T.first_row &&
                   q.h3 + q.h12 < T.last_row && T.last_row <= q.h2 + q.h6 && s->top_foot_left == 0 &&
                   s->foot_left == 0 && s->foot_right == 0) {
            return exitCode(s, k4, 32);
        }
    }
    if ((s->left_stroke == 4 && k.sl.count() == 0) ||
        (s->left_stroke == 3 && k.pl.jumps() == 1 && 1 <= k.pl.jumpRow(0) && k.pl.jumpRow(0) <= T.first_row)) {
        if (k.nLB() == 0 && k.nST() == 0 && k.nSB() == 0 && k.sr.count() == 2 && T.last_row < q.h2 && k.sr.row(0) < 0 &&
            k.sr.absRow(0) > T.last_row && k.sr.row(1) > q.h2 + q.h12 && s->top_foot_left == 0 &&
            s->top_foot_right == 0 && s->foot_left == 0) {
            const int a = s->inner_foot[0], b = s->inner_foot[1];
            // Passes when both inner feet exist, or when one is missing and the other measures at
            // least q.w3. With q.w3 = 13, feet 2 and 1 pass, as do 0 and 13. Feet 0 and 5 fail and
            // need the almost closed mouth tested next.
            if ((a >= 1 || b >= q.w3) && (b > 0 || a >= q.w3))
                return exitCode(s, ke, 1);
            if (a + b >= 1 && T.open_end - T.open_start <= 1)
                return exitCode(s, ke, 1);
        }
    }
    if (handOffFirst(s, {FRE_broken_o, FRE_broken_p}))
        return 1;
    if (k.nLB() == 1 && k.nRB() == 0 && LB.kind == 6 && LB.last_row > T.first_row && k.pl.jumps() == 1 &&
        k.pr.jumps() == 1 && k.pl.jumpRow(0) < 0 && LB.last_row <= std::abs(k.pl.jumpRow(0)) &&
        std::abs(k.pl.jumpRow(0)) < T.last_row && 1 <= k.pr.jumpRow(0) && k.pr.jumpRow(0) <= T.first_row &&
        T.mid_left > LB.mid_right && T.last_start > LB.open_end && k.feetClear() && k.nST() == 0 && k.nSB() == 0 &&
        h < q.w2 + q.w6 && k.type == 1)
        return exitCode(s, kTilde, 32);
    const int t = T.last_row;
    if (q.h2 < t && t < q.h2 + q.h4 && (s->left_stroke == 2 || s->left_stroke == 4) && s->right_stroke == -1 &&
        T.open_start > q.w3 + q.w12 && s->top_left_col >= T.mid_left && T.open_start > T.mid_left &&
        q.w2 < T.mid_right && T.mid_right <= s->bottom_left_col && k.pl.jumps() == 1 && k.pl.jumpRow(0) < 0 &&
        t < std::abs(k.pl.jumpRow(0)) && std::abs(k.pl.jumpRow(0)) < q.h2 + q.h3 && k.nRB() == 1 && RB.kind == 2 &&
        RB.last_row <= t && RB.first_row > T.mid_row && RB.first_row > q.h2 && RB.mid_left > T.mid_right &&
        k.nST() == 0 && k.nSB() == 0 && k.nLB() == 0 && k.pr.jumps() == 0 && k.feetClear() && k.sr.count() == 2 &&
        k.sr.row(1) < 0 && k.sr.row(0) >= RB.first_row - 2 && std::abs(k.pl.jumpRow(0)) >= k.sr.absRow(1))
        return exitCode(s, k4, 32);
    if (k.type == 2 && (s->left_stroke == 1 || s->right_stroke == -1) && k.nLB() == 0 && k.nRB() == 0 &&
        k.nST() == 0 && k.nSB() == 0 && k.sl.count() == 0 && k.sr.count() == 0 && s->foot_left == 0 &&
        s->top_foot_right == 0 && k.pr.jumps() == 1 && k.pr.jumpRow(0) < 0 && t >= q.h2 + q.h6 &&
        std::abs(k.pr.jumpRow(0)) >= t)
        return exitCode(s, ku, 32);
    // A top bay deeper than the middle that matched none of the patterns above is given up. One
    // ending exactly at q.h2 still goes on, but it can no longer enter urRTest.
    if (t > q.h2)
        return 0;
    if (k.nRB() == 1 && RB.kind == 2)
        return 0;
    // A left bay of kind 8 leads to s or to nothing, and s also needs a right bay of kind 4. The
    // top bay is asked first; if it does not settle the matter, a bottom bay starting below the
    // left bay and near the left side can still do so.
    if (k.nLB() == 1 && LB.kind == 8) {
        if (!(k.nRB() == 1 && RB.kind == 4))
            return 0;
        if (k.nT() == 1 && RB.first_row > t && T.last_start > q.w2)
            return exitCode(s, ks, 32);
        if (!(k.nB() == 1 && B.first_row > LB.last_row && B.first_end < q.w2))
            return 0;
        return exitCode(s, ks, 32);
    }
    if (k.nST() > 0)
        return 0;
    // Put positively: type is at most 2, or the only right bay is of kind 4. The remaining types
    // must show feet typical of r or pass FRE_r_feature_detect.
    if (t < q.h2 && !(k.type > 2 && !(k.nRB() == 1 && RB.kind == 4)))
        return urRTest(k, t);
    if (t < q.h3 && s->top_foot_left > 0 && s->foot_left > 0 && std::abs(s->top_foot_left - s->foot_left) < q.w8 &&
        s->foot_right > 0 && k.pr.edge(2) < q.w2 && std::abs(k.pr.edge(2) - k.pr.edge(3)) <= 1)
        return exitCode(s, kr, 32);
    if (k.nT() != 1 || t - T.first_row >= q.h4)
        return 0;
    (void)w;
    return handOff(s, FRE_r_feature_detect) ? 1 : 0;
}

// Sorts by bays first and loops second. Patterns that need a top or bottom bay are tried in turn,
// and a letter that still has such a bay afterwards goes to percentOrMWm. The three loop helpers
// thus see only letters without them, which their tests take for granted.
int FRE_dlprsign(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &T = k.T, &B = k.B, &LB = k.LB, &RB = k.RB, &LP = k.LP, &LP2 = k.LP2, &LP3 = k.LP3,
                     &LP4 = k.LP4;
    const int h = k.h;
    if (bigHooks(s).any())
        return 0;
    if (k.nST() > 1 || k.nSB() > 1)
        return 0;
    const int h724 = q.h724;
    if (k.nT() == 1 && k.nB() == 1 && k.nLP() == 2 && T.gravity_col > LP.gravity_col &&
        B.gravity_col < LP2.gravity_col && LP2.first_row - LP.last_row >= h724 && B.first_row - T.last_row >= h724 &&
        LP.last_row - LP.first_row <= q.h6 && LP2.last_row - LP2.first_row <= q.h6)
        return exitCode(s, kPercent, 32);
    if (k.nLP() == 4 && (k.nT() == 1 || k.nB() == 1)) {
        // The four loops are taken as an upper pair, LP and LP2, and a lower pair, LP3 and LP4.
        // Upper rows 8 to 15 and 9 to 16 with lower rows 24 to 31 and 25 to 32 give a = 8, b = 32,
        // c = 16, d = 24. A top bay must then end above row 8 and a bottom bay start below row 32.
        const int a = std::min(LP.first_row, LP2.first_row), b = std::max(LP3.last_row, LP4.last_row);
        const int c = std::max(LP.last_row, LP2.last_row), d = std::min(LP3.first_row, LP4.first_row);
        if (c > d)
            return 0;
        if (k.nT() == 1 && (T.open_end - T.open_start > q.w3 || T.last_row >= a))
            return 0;
        if (k.nB() != 1)
            return exitCode(s, kDollar, 32);
        if (B.open_end - B.open_start > q.w3)
            return 0;
        return B.first_row > b ? exitCode(s, kDollar, 32) : 0;
    }
    if (s->wing_row2 != 0 && k.nT() == 1 && k.nST() == 0 && T.last_row < q.h3) {
        if (k.nLP() != 2)
            return percentOrMWm(s);
        // Two loops in nearly the same column, a right bay of kind 4 ending above the first loop's
        // bottom, and two feet of similar length read as a double f. If that fails, the letter
        // stays in play for the tests below.
        if (LP2.first_row >= LP.last_row && std::abs(LP2.gravity_col - LP.gravity_col) <= q.w8 && k.nRB() == 1 &&
            RB.kind == 4 && RB.last_row < LP.last_row && s->foot_left > 0 && s->foot_right > 0 &&
            std::abs(s->foot_left - s->foot_right) <= q.w8)
            return exitPair(s, kf, kf);
    }
    if (k.nLP() == 2 && k.nB() == 1) {
        if (k.nT() != 0)
            return percentOrMWm(s);
        if (k.nRB() == 1 && RB.kind == 2 && RB.first_row > LP.mid_row && RB.last_row < LP2.mid_row &&
            RB.last_row < B.first_row && B.gravity_col > LP2.mid_right && RB.gravity_col > LP.gravity_col &&
            LP2.mid_row < B.first_row)
            return exitCode(s, kAmp, 32);
        return percentOrMWm(s);
    }
    if (k.nT() != 0 || k.nB() != 0)
        return percentOrMWm(s);
    if (k.nLP() == 1 && (k.nLB() > 1 || k.nRB() > 1))
        return 0;
    const bool skipTo11 = k.nLB() == 1 && LB.kind == 6 && k.nRB() != 1;
    if (!skipTo11) {
        if (k.nLB() == 1 && LB.kind == 6 && k.nRB() == 1 && RB.kind == 2 && k.nLP() == 2 &&
            LP2.first_row - LP.last_row >= h724)
            return LP.mid_left <= q.w2 ? exitCode(s, kPercent, 32) : 0;
        if (k.nRB() == 1 && ((RB.kind == 2 && RB.first_row < q.h2) || (RB.kind == 4 && RB.first_row > q.h2)))
            return 0;
    }
    if (k.nLP() == 1) {
        bool decided = false;
        const int r = dlprOneLoop(k, decided);
        if (decided)
            return r;
    }
    (void)h;
    if (k.nLP() != 3 && k.nLP() != 4)
        return dlprFewLoops(k);
    return dlprManyLoops(k);
}

// Builds on the first loop: where it ends, how tall it is and which side bays accompany it. A loop
// ending high leads to e, a tall one to Q or the at sign; p and FRE_broken_e come last, when those
// have passed.
int FRE_eQ(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &LP = k.LP, &RB = k.RB;
    if (k.pr.jumps() == 2 && std::abs(k.pr.jumpRow(0)) > LP.last_row && k.pr.jumpRow(1) > 0)
        FRE_waist(s, LP.last_row, k.pr.jumpRow(1));
    const int gaps = FRE_max_gap_ctr(s, LP.mid_row - 2, LP.mid_row + 2);
    if (k.nRB() == 1 && RB.kind == 2 && RB.first_row > q.h2 && RB.open_start > q.w2 + q.w6 &&
        (k.nSB() == 1 || (LP.last_row > q.h2 + q.h6 && RB.first_row < LP.last_row)))
        return exitCode(s, ka, 32);
    if (k.nRB() != 0 && k.nLB() == 0 && RB.kind == 2 && LP.last_row < q.h2 + q.h12) {
        // Stroke thickness to the left and right of the loop, taken on its middle row. With ink
        // from column 4 to 35 and a loop from 10 to 30, the sides are 6 and 5, similar enough for
        // e.
        const int d1 = LP.mid_left - k.g.lm(LP.mid_row), d2 = k.g.rb(LP.mid_row) - LP.mid_right;
        if (std::abs(d1 - d2) > q.h3)
            return 0;
        return exitCode(s, ke, 32);
    }
    const int r = LP.last_row, d = r - LP.first_row;
    // True for a loop that ends above the middle and is not tall. For q.h2 = 24, q.h3 = 16, q.h12
    // = 4 and q.h524 = 10, a loop ending at row 22 enters with a height d of 9, but not with 12,
    // because 22 exceeds 20.
    if (r < q.h2 && !(d > q.h524 && (d >= q.h3 || r > q.h3 + q.h12))) {
        if (k.nRB() > 0) {
            if (RB.kind == 4 && k.w - k.h > 2 && k.sr.count() > 0 && k.sr.absRow(0) <= RB.last_row)
                return 0;
            if (k.nLP() == 1 && RB.first_row < q.h4 && LP.first_row >= RB.first_row)
                return 0;
        }
        if (k.pr.jumps() != 2 || k.pr.jumpRow(0) >= 0 || k.pr.jumpRow(1) < 1 ||
            k.pr.jumpRow(1) - std::abs(k.pr.jumpRow(0)) <= q.h3 || d >= q.h12 || LP.wide_len >= q.w6)
            return exitCode(s, ke, 32);
        return 0;
    }
    // The right bay of kind 4 must start one to three rows below the loop; one starting level with
    // the loop's last row does not count.
    if (k.nRB() == 1 && RB.kind == 4 && RB.first_row - r < 4 && r < RB.first_row && RB.first_row <= q.h2 + q.h12 &&
        RB.last_row <= q.h2 + q.h6)
        return exitCode(s, ke, 32);
    if (k.nLB() == 0 && k.nRB() == 0) {
        if (r - LP.first_row > q.h2)
            return exitCode(s, kQ, 32);
    } else {
        const int at = eQAt(k, gaps);
        if (at >= 0)
            return at;
    }
    if (k.lines(-5, 1) && k.sl.count() == 0 && k.pr.jumps() == 1 && k.nRB() == 0 && k.nLB() == 0 && k.nST() == 0 &&
        k.nSB() == 0 && r < q.h2 + q.h6 && k.pr.jumpRow(0) < 0 && std::abs(k.pr.jumpRow(0)) > r && k.feetClear() &&
        s->bottom_right_col <= LP.mid_left && LP.mid_left <= q.w3)
        return exitWith(s, kp, kP, 16);
    return handOff(s, FRE_broken_e) ? 1 : 0;
}

// Moves from sure signs to weak ones: a bay counted in nST gives r, four balanced feet give I,
// then come the two strict forms of z, then the right bay, and last the steps in zrSteps.
int FRE_zr(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION& RB = k.RB;
    const int w = k.w;
    const int ftl = s->top_foot_left, ftr = s->top_foot_right, fbl = s->foot_left, fbr = s->foot_right;
    const int topSpan = s->top_hbar_width, bottomSpan = s->bottom_hbar_width;
    const bool bars = s->top_hbar && s->bottom_hbar;
    auto z = [&] { return exitWith(s, kz, kZ, 16); };
    if (k.nST() > 0)
        return exitCode(s, kr, 32);
    if (bars && ftl > 0 && ftr > 0 && fbl > 0 && fbr > 0 && std::abs(ftl - ftr) <= q.w8 && std::abs(fbl - fbr) <= q.w8 &&
        std::abs(topSpan - bottomSpan) <= q.w8)
        return exitCode(s, kI, 32);
    // Expects the feet of z to be opposed: the longer upper foot on the left, the longer lower
    // foot on the right. With q.w3 = 16 and q.w524 = 10, upper feet 18 and 4 and lower feet 3 and
    // 17 fit.
    if (s->wing_row2 == 0 && bars && k.nRB() == 0 && topSpan > q.w2 + q.w6 &&
        (bottomSpan > q.w2 + q.w6 || w - bottomSpan <= q.w8) && ftl >= q.w3 && ftl - ftr >= q.w524 && fbr >= q.w3 &&
        fbr - fbl >= q.w524)
        return z();
    if (k.nLB() == 0 && k.nRB() == 0 && k.lines(-2, 2) && k.sl.count() == 1 && k.sr.count() == 1 && k.sl.row(0) < 0 &&
        k.sl.absRow(0) < q.h3 && k.sr.row(0) > q.h2 + q.h6 && s->bottom_hbar && topSpan >= q.w2 + q.w3 &&
        bottomSpan >= q.w2 + q.w3 && k.sl.size(0) > q.w4 && k.sr.size(0) > q.w3 && k.nSB() == 0)
        return z();
    if (k.nRB() == 1 && RB.kind == 4)
        return exitCode(s, kr, 32);
    if (k.nRB() == 1 && RB.kind == 2) {
        if (RB.first_row <= q.h2)
            return 0;
        if (ftl < 1 || fbl < 1 || std::abs(ftl - fbl) > q.w8 || ftr < 1)
            return z();
        if (!(bars && w - bottomSpan <= q.w8) && (!k.lines(-1, 1) || s->top_right_col > q.w2 + q.w12))
            return z();
        // What is left has balanced left feet and an upper right foot, so only the upper right
        // edge tells z from L. For w = 48 and q.w524 = 10, an edge at column 40 leaves 7 and gives
        // z, while one at 20 leaves 27 and gives L.
        return (w - 1) - k.pr.edge(0) <= q.w524 ? z() : exitCode(s, kL, 32);
    }
    return zrSteps(k);
}

// Compares the end of the top bay, t, with the start of the bottom bay, b. Crossing strokes, hooks
// and empty corners are refused before x, the double f, m and w are tried; nuStem receives only
// letters without profile jumps and with at most one top bay.
int FRE_nu(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &T = k.T, &B = k.B, &LB = k.LB, &RB = k.RB;
    if (bigHooks(s).any() || smallHooks(s).any())
        return 0;
    {
        int16_t left = 0, right = 0, thick = 0;
        // Looks at the upper two thirds of the top bay, in whole rows: a bay ending at row 21 is
        // examined from 0 to 14. Too large a value on either side ends the attempt.
        FRE_cross(s, &left, &right, &thick, 0, (2 * T.last_row) / 3);
        if (left > q.h8 || right > q.h6)
            return 0;
    }
    const int m = mid(T.last_row, B.first_row);
    const auto margins = fre::verify::widestMargins(s, m, m + 2);
    const int lm = margins.left, rm = margins.right;
    if (rm >= q.w3 && handOff(s, FRE_k))
        return 1;
    // Runs before the four empty flags are read, and should stay there; a single flag that is set
    // is enough to refuse.
    FRE_super_fault(s);
    if (s->empty_top_left || s->empty_top_right || s->empty_bottom_left || s->empty_bottom_right)
        return 0;
    const int t = T.last_row, b = B.first_row;
    // x keeps the two bays apart, one on each side of the middle, with deep margins left and right
    // on the three rows between them. The gap must exceed q.h6: for q.h6 = 8, bays ending at 19
    // and starting at 29 pass with 10.
    if (t < q.h2 && q.h2 < b && b - t > q.h6 && lm >= q.w4 && rm >= q.w4 &&
        (s->left_stroke == 2 || s->left_stroke == 3 || s->left_stroke == 5) &&
        (s->right_stroke == -4 || s->right_stroke == -3 || s->right_stroke == -2))
        return exitWith(s, kx, kX, 16);
    const int lw = s->single_wing_row_a, rw = s->single_wing_row_b;
    if (k.nT() == 1 && k.nB() == 1 && k.nST() == 0 && k.nSB() == 0 && k.nRB() == 1 && RB.kind == 4 &&
        RB.last_row < t && t < q.h2 && t < b && b < q.h2 + q.h12 && s->wing_row2 != 0 && t <= lw && lw <= b &&
        t <= rw && rw <= b && s->top_foot_left == 0 && s->top_foot_right == 0 && s->inner_foot[0] == 0 &&
        s->inner_foot[1] == 0 && s->foot_left >= 0 && s->foot_right >= 0 && std::abs(s->foot_left - s->foot_right) <= 2)
        return exitPair(s, kf, kf);
    if (k.nRB() == 1) {
        if (RB.kind != 2)
            return 0;
    } else if (k.nRB() == 0 && k.pr.jumps() == 1 && std::abs(k.pr.jumpRow(0)) < q.h2) {
        return 0;
    }
    if (k.pl.jumps() > 0 || k.pr.jumps() > 0)
        return 0;
    // Bays that overlap this far, the top one ending low and the bottom one starting high, would
    // fit both n and u, so neither is chosen.
    if (t > q.h2 + q.h6 && b < q.h2 - q.h6)
        return 0;
    if (k.nST() + k.nT() == 2 && B.single_bay != 0)
        return exitCode(s, km, 32);
    if (b > q.h2 && T.single_bay != 0 &&
        ((k.nLB() == 1 && LB.kind == 6) || (k.sl.count() > 0 && k.sl.absRow(0) < q.h3)))
        return exitWith(s, kw, kW, 16);
    if (k.nST() + k.nT() > 1)
        return 0;
    return nuStem(k, t, b);
}

int FRE_m(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    // the stroke count starts at row 8 whatever the height
    const int strokes = FRE_v_bar(s, 8, q.h2 + 1);
    // Three strokes mean m and more than three are refused. With fewer, the hash sign is still
    // possible if the top bay is centred very high and the bottom bay very low.
    if (strokes == 3)
        return exitCode(s, km, 32);
    if (strokes > 3)
        return 0;
    if (k.B.mid_row < q.h2 + q.h3 || k.T.mid_row > q.h8)
        return 0;
    return exitCode(s, kHash, 32);
}

// Accepts a single loop whose middle ends in the left half, then requires the lower right corner
// to reach further than the upper one by at least q.w8. Feet, left steps and bays counted in nST
// each rule it out.
int FRE_capital_G(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const int h = k.h;
    if (k.nLP() != 1 || k.LP.mid_right > q.w2)
        return 0;
    if (s->top_left_col <= q.w8 || s->bottom_left_col <= q.w8) {
        // If a left corner lies close to the edge, the outermost two rows at top and bottom must
        // still begin well inside, or the letter is refused. The in(r) test also refuses a letter
        // too low to have these rows.
        for (int r : {0, 1, h - 1, h - 2})
            if (!k.g.in(r) || k.g.lm(r) < q.w524)
                return 0;
    }
    if (s->bottom_right_col - s->top_right_col < q.w8 || !k.feetClear() || k.sl.count() != 0 || k.nST() != 0)
        return 0;
    return exitCode(s, kG, 32);
}

// Tells c from e when the only feature is one loop, so bays, steps, feet or a waist end it at
// once. Three direct proofs of e come first, and the corner comparison follows. It may change the
// right corner columns in s, and the change remains even if 0 is returned.
int FRE_c(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION& LP = k.LP;
    const int h = k.h, w = k.w;
    auto e = [&] { return exitCode(s, ke, 32); };
    auto c = [&] { return exitCode(s, kc, 32); };
    if (k.nLP() != 1 || s->has_waist != 0 || s->waist_row != 0)
        return 0;
    if (k.nT() > 0 || k.nB() > 0 || k.nST() > 0 || k.nSB() > 0 || k.nLB() > 0 || k.nRB() > 0 || k.sl.count() > 0 ||
        k.sr.count() > 0 || s->top_foot_left > 0 || s->top_foot_right > 0 || s->foot_left > 0 || s->foot_right > 0)
        return 0;
    if (!(s->top_left_col > k.pl.edge(2) && s->bottom_left_col > k.pl.edge(2)))
        return 0;
    const int widest = LP.wide_row;
    if (s->top_right_col < k.pr.edge(3) && s->bottom_right_col < k.pr.edge(3) && k.pr.edge(2) <= k.pr.edge(3) &&
        LP.last_row > q.h2 + q.h6 && LP.mid_right <= q.w3 + q.w12 && between(q.h3 + q.h12, widest, q.h2 + q.h6) &&
        LP.wide_len > q.w2)
        return e();
    if ((w - 1) - s->top_right_col >= q.w6 && (w - 1) - s->bottom_right_col >= q.w6 &&
        between(q.h3 + q.h12, widest, q.h2 + q.h6) && k.g.runs(widest) == 3 && k.g.runs(widest - 1) == 3 &&
        k.g.length(widest, 1) >= q.w2 && k.g.length(widest - 1, 1) <= q.w6)
        return e();
    if (s->top_right_col <= LP.mid_right + 1 && s->bottom_right_col <= LP.mid_right + 1 && LP.first_row > q.h3 &&
        LP.last_row > q.h2 + q.h6 && LP.wide_len >= q.w2 && LP.first_end - LP.first_start + 1 >= q.w3)
        return e();
    // corner correction: the right columns at the top and the bottom are
    // taken from the rows' own ends when a serif juts past the loop
    if (k.g.runs(0) == 2 && k.g.runs(1) == 2 && k.g.start(0, 1) <= LP.mid_right && LP.mid_right >= k.g.start(1, 1))
        s->top_right_col = static_cast<int16_t>(k.g.start(1, 1));
    // Mirrors the top correction with the row next to the last; h >= 2 must be tested first so
    // that h - 2 is a real row.
    if (h >= 2 && k.g.runs(h - 2) == 2 && k.g.runs(h - 1) == 2 && k.g.start(h - 1, 1) <= LP.mid_right &&
        LP.mid_right >= k.g.start(h - 2, 1))
        s->bottom_right_col = static_cast<int16_t>(k.g.start(h - 2, 1));
    if (k.pr.edge(1) <= s->top_right_col || k.pr.edge(3) <= s->bottom_right_col)
        return 0;
    if (between(q.h3, s->waist_width, q.h2 + q.h12) && between(LP.first_row, s->waist_width, LP.last_row))
        return c();
    bool stopped = false;
    // Scans up to five rows around the loop's middle, cut to the letter, and stops at the first
    // with a clear imbalance. For b = 4, a = 8 stops the scan and a = 7 does not; for b = 1, a
    // must be at least 3. Without such a row, or with another type, there is no answer.
    if (k.type == 2)
        for (int r = std::max(LP.mid_row - 2, 0); r <= std::min(LP.mid_row + 2, h - 1) && !stopped; ++r) {
            if (k.g.runs(r) <= 1)
                continue;
            const int a = k.g.firstBlack(r), b = k.g.lastBlack(r);
            stopped = (b == 1 && a > 2) || (b > 1 && a >= 2 * b);
        }
    if (!stopped)
        return 0;
    if (LP.first_row < q.h3 || s->top_right_col > LP.mid_right || s->bottom_right_col > LP.mid_right)
        return c();
    return e();
}

} // extern "C"
