// Deep bays open at the bottom, second stage: at most one bottom bay and one
// loop, decided as n, h, D, o, A, B, R, '^' or the touching pair r+r, or
// handed to the broken A and o verifiers and the a/d recogniser.
#include "libs/glyphon/latin/earlier/BaysOpenBelow.h"
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <cstdlib>

namespace fre::earlier {

namespace {

// The character codes given to accept and acceptPair; their values are the ASCII codes of the
// letters and of '^'.
constexpr uint16_t kn = 110, kh = 104, kD = 68, ko = 111, kO = 79, kA = 65, kB = 66, kR = 82, kCaret = 94, kr = 114;
// Compared with prev_char_class. After a character of this class the D tests and the A by its feet
// are skipped, and a narrow bay of type 2 goes to the A tests instead of B or R.
constexpr int kWordClass = 3;
// a shape this much wider than tall is no n from this width on
constexpr int kWideShape = 24;
// the side-stroke test of the bay needs a few columns
constexpr int kNarrowShape = 18;

// Holds one decision's working set. The references are bound from f, so f must be declared before
// them, as members are initialised in declaration order. A copy would keep references taken from
// the first object's f, so the object should stay where it was built.
struct Second {
    FRE_CHAR_STATE* s;
    Shape f;
    const fre::verify::Rungs& q;
    const FRE_REGION &B1, &L1, &TS1, &LB1, &RB1;
    const Side &LP, &RP;
    const Steps &LS, &RS;
    int h, w, X, V;
    // Filled by run() before the first stage and only read after that. A stage called without
    // run() would see zeros.
    int Vt = 0, HB = 0, Vm = 0, mw = 0;

    Second(FRE_CHAR_STATE* st, int x, int v)
        : s(st), f(st), q(f.q), B1(f.B), L1(f.LP), TS1(f.ST), LB1(f.LB), RB1(f.RB), LP(f.PL), RP(f.PR), LS(f.SL),
          RS(f.SR), h(st->height), w(st->width), X(x), V(v)
    {
    }
    int type() const { return static_cast<int8_t>(s->char_type); }
    int prev() const { return s->prev_char_class; }
    bool in(int r) const { return r >= 0 && r < h; }
    int lm(int r) const { return in(r) ? fre::LeftmostBk(s, r) : -1; }
    int rb(int r) const { return in(r) ? fre::RightmostBk(s, r) : -1; }
    int runs(int r) const { return runCount(s, r); }
    int runStart(int r, int k) const { return k >= 0 && k < runs(r) ? s->gap_table[r].runs[k].start : 0; }
    int runLen(int r, int k) const { return runLength(s, r, k); }
    // Tells how much wider the black span of row r is than the span at edge sample 0. A row from
    // column 4 to 27 against a sample from 6 to 12 gives 23 - 6 = 17.
    int g(int r) const { return (rb(r) - lm(r)) - (RP.edge(0) - LP.edge(0)); }
    // left stroke minus right stroke at the bay's middle row
    int sw() const
    {
        // Positive when the left stroke is the thicker. With mid_left 8, left edge 2, right edge
        // 25 and mid_right 20 the result is 6 - 5 = 1. Some callers take the absolute value,
        // others refuse only a heavy left side.
        const int m = B1.mid_row;
        return (B1.mid_left - lm(m)) - (rb(m) - B1.mid_right);
    }
    bool bayLines(int left, int right) const { return s->inner_line_code == left && s->inner_line_run == right; }
    bool noSides() const { return f.nLB == 0 && f.nRB == 0; }
    bool noShallow() const { return f.nST == 0 && f.nSB == 0; }
    bool feetClear() const { return f.footTL() == 0 && f.footTR() == 0 && f.footBL() == 0 && f.footBR() == 0; }
    // The sign of the step's row is dropped here; tests that need it read RS.row(0) instead.
    // Callers make sure that RS.count() is above 0 first.
    int rs0() const { return RS.absRow(0); }

    int n() { return accept(s, kn, 32); }
    int hh() { return accept(s, kh, 32); }
    int D() { return accept(s, kD, 1); }
    int o() { return accept(s, ko, 17, kO); }
    int A() { return accept(s, kA, 32); }
    int B() { return accept(s, kB, 1); }
    int R() { return accept(s, kR, 32); }
    int caret() { return accept(s, kCaret, 32); }
    // Refuses like a plain 0 but raises defect_mark as well, so swapping one for the other changes
    // what the caller finds in the state.
    int retry()
    {
        s->defect_mark = 1;
        return 0;
    }

    // The stages form a chain of tail calls: run, fromD, fromH, fromTopBand, fromR, fromA,
    // beforeN, then n20 or topRight, with last behind topRight. fromH can also jump straight to
    // topRight. A 0 from any stage is final and no later one gets a try.
    int run();
    int fromD();
    int fromH();
    int fromR();
    int fromA();
    int fromTopBand();
    int beforeN();
    int n20();
    int topRight();
    int last();
    bool footRejects() const;
};

int Second::run()
{
    if (f.nB > 1 || f.nLP > 1)
        return 0;
    Vt = FRE_v_bar(s, 0, q.h8);
    // Picks the lowest row of the top bar search: the first right jump, else the first right step,
    // else a row above the bay. With q.h524 = 8 a bay from row 12 gives 4, and one from row 6
    // gives 1 instead of -2. The clamp then keeps the row inside the image and needs h of at least
    // 1.
    int top = RP.jumps() > 0 ? std::abs(RP.jumpRow(0))
              : RS.count() >= 1 ? rs0()
                                : std::max(B1.first_row - q.h524, 1);
    top = std::clamp(top, 0, h - 1);
    int16_t a = 0, b = 0;
    HB = FRE_h_bar(s->gap_table, &a, &b, 0, top);
    // Stays 0 when the range would leave the image, and then the test for two lower strokes fails.
    Vm = q.h2 + q.h524 < h ? FRE_v_bar(s, q.h2 + 1, q.h2 + q.h524) : 0;
    mw = mouth(B1);
    return fromD();
}

int Second::fromD()
{
    // A D must have straight sides with no steps, side bays or shallow bays. What remains is to
    // show that the bay is nearly shut at the bottom, by any one of the four tests inside.
    if (f.lines(-5, 1) && LS.count() == 0 && RS.count() == 0 && noSides() && noShallow() && f.footBR() == 0 &&
        f.footTR() == 0 && prev() != kWordClass) {
        if (mw <= q.w8)
            return D();
        const int s1 = runStart(h - 1, 1);
        if (runs(h - 1) > 2 && s1 >= q.w2 && B1.open_end - s1 <= q.w8)
            return D();
        if (B1.gravity_col >= B1.open_end && RP.edge(3) - f.botR() > q.w6)
            return D();
        if (type() != 2 && f.innerBL() >= 1 && f.innerBR() >= 1 && f.innerBL() + f.innerBR() >= q.w524)
            return D();
    }
    bool tryO = s->right_stroke == -5 &&
                (f.leftLine() == 4 || (f.topL() > q.w3 && f.botL() - LP.edge(3) >= q.w8));
    // The second way to try an o is by uneven inner feet. With q.w524 = 6 and q.w8 = 4, feet of 7
    // and 2 qualify, while 7 and 5 are too alike. tryO only opens the next test and decides
    // nothing itself.
    if (!tryO)
        tryO = (f.innerBL() >= q.w524 || f.innerBR() >= q.w524) && std::abs(f.innerBL() - f.innerBR()) >= q.w8;
    if (tryO && width(B1) >= q.w3 + q.w12 && noSides() && noShallow() && LS.count() == 0 && RS.count() == 0 &&
        feetClear() && f.botR() <= RP.edge(3) && f.topL() >= LP.edge(2) && f.botL() >= LP.edge(2) &&
        (f.botL() != 0 || LP.edge(3) == 0) && !(f.topL() == 0 && f.botL() == 0)) {
        if (mw <= q.w3)
            return o();
        const int r = B1.last_row;
        if (in(r) && r + 1 < h && runs(r) > 1 && runs(r + 1) > 1) {
            // With a wider mouth, an o still passes if the gap slips sideways between the bay's
            // last row and the next. A run from column 10 of length 3 over one starting at 11
            // gives 10 + 3 - 1 - 11 = 1, within the two columns allowed.
            const int st = runStart(r, 1), len = runLen(r, 1), below = runStart(r + 1, 1);
            if (st + len - 1 - below <= 2 || st - lm(r + 1) <= 2)
                return o();
        }
    }
    // A of the wide types
    if (type() == 5 && f.lines(-3, 2) && bayLines(2, -3) && f.footTL() == 0 && f.footTR() == 0 && noShallow() &&
        LS.count() == 0 && RS.count() == 0 && noSides() && B1.first_row < q.h3 && w - f.topR() - f.topL() <= 2 &&
        w - f.botR() - f.botL() <= 2)
        return A();
    if (handOff(s, FRE_broken_capital_A))
        return 1;
    return fromH();
}

int Second::fromH()
{
    // h with the left edge moving left
    if (f.leftLine() == 2 && f.topR() <= B1.first_end && between(q.h3, B1.first_row, q.h2 + q.h6) &&
        f.wingRow() == 0 && f.leftWingRow() == 0 && f.rightWingRow() == 0 && noShallow() && f.nLB == 0 &&
        LS.count() == 0) {
        const int r0 = RS.row(0);
        if (f.footBR() == 0 && f.innerBL() == 0) {
            const bool stepAbove = RS.count() == 1 && between(q.h4, r0, B1.first_row);
            // Both arms need a single right step above the bay. A short inner right foot must also
            // come with a narrow mouth that ends in the left half, while a long one needs nothing
            // more.
            if (f.innerBR() < q.w3 ? (B1.open_end < q.w2 && mw < 4 && stepAbove) : stepAbove)
                return hh();
        }
        if (0 < RS.count() && RS.count() < 3 && between(q.h524, r0, B1.first_row) && f.innerBL() == 0)
            return hh();
    }
    // a single top stroke over two lower strokes
    if (Vt == 1 && Vm == 2 && HB > q.h724 && f.topL() < B1.gravity_col && f.topR() < B1.mid_right) {
        // Every path in this block returns, so a shape with one top stroke over two lower ones is
        // settled as h, '^' or 0 and never reaches the later stages.
        if (LP.edge(0) > q.w2)
            return 0;
        if (type() <= 1) {
            if (RP.edge(2) < RP.edge(3) && RP.edge(3) < f.botR() && LP.edge(2) > LP.edge(3) && LP.edge(3) > f.botL())
                return caret();
            if (h <= q.w2 + q.w8)
                return caret();
        }
        if (RP.jumps() != 0 || f.nLB != 0)
            return hh();
        if (std::abs(g(B1.first_row)) <= q.w3)
            return 0;
        return std::abs(g(L1.first_row)) > q.w3 ? hh() : 0;
    }
    // The only use of the first stage's V. A count other than two, or a set prone_2, skips the A,
    // B and R stages and goes straight to the top right tests.
    if (V != 2 || s->prone_2 != 0)
        return topRight();
    // a symmetric slant
    if (LP.jumps() == 0 && RP.jumps() == 0 && LS.count() == 0 && RS.count() == 0 && LP.edge(0) > LP.edge(1) &&
        LP.edge(1) > LP.edge(2) && LP.edge(2) > LP.edge(3) && RP.edge(0) < RP.edge(1) && RP.edge(1) < RP.edge(2) &&
        RP.edge(2) < RP.edge(3) && std::abs(LP.edge(0) - q.w2) <= 3 && std::abs(RP.edge(0) - q.w2) <= 3) {
        // Once both edges are found to slant evenly outward the answer is final: A for type 5 with
        // a low bay, '^' for type 1, otherwise a refusal.
        if (type() == 5)
            return B1.first_row > q.h2 + q.h12 ? A() : 0;
        return type() == 1 ? caret() : 0;
    }
    // A by its feet
    if (noSides() && f.lines(-3, 2) && type() == 5 && prev() != kWordClass && f.footTL() >= q.w8 &&
        f.footBL() >= q.w8 && f.footBR() >= q.w8 && f.footTR() == 0 && std::abs(f.footBR() - f.footBL()) <= 2 &&
        (RS.count() < 1 || RS.row(0) < 1 || B1.first_row <= RS.row(0)))
        return A();
    if (handOff(s, FRE_broken_o))
        return 1;
    return fromTopBand();
}

int Second::fromTopBand()
{
    if (f.nLB == 1 && LB1.kind == 6 && LB1.open_end >= q.w3 + q.w12)
        return 0;
    // The block is entered when the top bar is deep enough and the top ends by q.w2, the profile
    // of an h with its stem on the left. Everything inside returns.
    if (!(HB < q.h524 || f.topR() > q.w2)) {
        if (f.leftWingRow() != 0 && B1.first_row - f.leftWingRow() <= 2)
            return 0;
        if (f.footBR() - f.footBL() > q.w524)
            return 0;
        if (f.lines(-3, 1) && s->inner_line_run == -3 && B1.first_row <= q.h3) {
            if (RS.count() == 0)
                return 0;
            if (rs0() > B1.first_row)
                return 0;
        }
        if (f.nB != 1 || RP.jumps() != 0)
            return hh();
        const int m = B1.first_row / 2;
        const int rm = rb(m), rf = rb(B1.first_row);
        // Refuses a right edge that runs out at a steady slope instead of turning at a shoulder.
        // With sample 0 at 10, rm 15 and rf 21 the two halves are 5 and 6, so it is refused; with
        // rm 11 they are 1 and 10, and the shape is an h.
        if (RP.edge(0) >= rm || rf <= rm || std::abs((rm - RP.edge(0)) - (rf - rm)) > 2)
            return hh();
        return 0;
    }
    return fromR();
}

int Second::fromR()
{
    if (f.nST > 1)
        return retry();
    if (type() == 5 && B1.single_bay != 0)
        return 0;
    // The right edge has to bulge at sample 1 beyond samples 0 and 3 and not draw in again at
    // sample 4, as a bowl over a leg does.
    if (type() >= 5 && f.nST == 0 && f.rightWingRow() == 0 && RP.edge(1) - RP.edge(0) > 1 &&
        RP.edge(1) - RP.edge(3) > 1 && RP.edge(4) >= RP.edge(3) && f.nB == 1 &&
        std::abs(B1.first_start - B1.mid_left) < q.w4) {
        if (RS.count() >= 1 && between(q.h6, rs0(), q.h2) && RS.size(0) > q.h4 && bayLines(1, -1))
            return 0;
        return R();
    }
    // B and R with a narrow bay
    bool toA = false;
    if (!(B1.narrow_end - B1.narrow_start > 3 || f.nST != 0)) {
        if (type() == 2 && prev() == kWordClass) {
            // Setting toA also skips the step test for type 5 further down, though that can't
            // matter here because the type is 2.
            toA = true;
        } else if (!(B1.narrow_end >= q.w2 || B1.first_row >= q.h3)) {
            if (f.lines(-3, 1) && f.topR() < q.w2 && B1.narrow_end >= f.topR() && B1.mid_right > f.topR())
                return 0;
            if (mw < 4 && f.footBR() == 0 && RP.edge(3) - f.botR() > q.w8)
                return B();
            // The sum is twice the distance of the narrowest row from the bay's middle. For rows 8
            // to 30 with the narrowest at 28 it is -2 + 20 = 18, refused if q.h2 is 16; at row 24
            // it is 10 and the shape stays an R.
            if (f.nLP == 0 && f.nB == 1 &&
                std::abs((B1.narrow_row - B1.last_row) + (B1.narrow_row - B1.first_row)) > q.h2)
                return 0;
            return R();
        }
    }
    if (!toA && type() == 5 && RS.count() > 0 && rs0() >= q.h524 && std::abs(lastStep(RS)) <= q.h2 + q.h6)
        return 0;
    return fromA();
}

int Second::fromA()
{
    // A bay starting below q.h2 is decided wholly inside this block, as A, by the a/d recogniser
    // or as 0. The code after it deals only with higher bays.
    if (B1.first_row > q.h2) {
        if (f.nLP == 1 && f.nB == 1 && f.footTL() == 0) {
            if (f.nST != 0)
                return 0;
            if (f.topL() > L1.mid_left && L1.last_row >= B1.first_row && B1.first_start >= L1.mid_left &&
                B1.last_start < L1.gravity_col && handOff(s, FRE_ad))
                return 1;
        }
        if (f.nST != 0)
            return 0;
        // The left edge must move out by at least two columns per sample after the first pair:
        // samples 20, 17, 12, 7 pass. The mirrored test on the right also demands that there be no
        // steps.
        if (LP.edge(0) >= LP.edge(1) && LP.edge(1) > LP.edge(2) + 1 && LP.edge(2) > LP.edge(3) + 1 &&
            f.botL() <= LP.edge(3))
            return A();
        if (RP.edge(0) < RP.edge(1) && RP.edge(1) + 1 < RP.edge(2) && RP.edge(2) + 1 < RP.edge(3) &&
            f.botR() >= RP.edge(3) && LS.count() == 0 && RS.count() == 0)
            return A();
        // Clear feet at three corners are enough to go on. Without them both bottom feet must at
        // least not be negative and the side lines must be those of an A.
        if (!(f.footTL() > q.w12 && f.footBL() >= q.w12 && f.footBR() >= q.w12) &&
            (f.footBL() < 0 || f.footBR() < 0 || !f.lines(-3, 2)))
            return 0;
        if (std::abs(f.footBL() - f.footBR()) > q.w8 || f.topR() >= RP.edge(1))
            return 0;
        if (RP.edge(1) >= RP.edge(2))
            return 0;
        if (RP.edge(4) <= RP.edge(3) && RP.edge(2) >= RP.edge(3))
            return 0;
        return A();
    }
    if (f.nST == 1 && TS1.first_start > q.w2 + q.w6 && TS1.first_end - TS1.first_start < 2)
        return retry();
    // The touching pair is much wider than tall, with its bay kept to the left and an early right
    // step where the second r begins. With w = 40, h = 28 and q.h3 = 9 the excess of 12 is enough.
    if (f.nB == 1 && B1.mid_right <= q.w2 + q.w12 && w - h >= q.h3 && RS.count() > 0 && rs0() < B1.mid_row &&
        rs0() < q.h2)
        return acceptPair(s, kr, kr);
    if (f.footTL() >= q.w524 && LS.count() == 1 && f.nST == 0 && LS.absRow(0) < q.h2 &&
        std::abs(f.footBL() - f.footBR()) <= 2 && f.footTL() - f.footBL() > q.w8)
        return 0;
    if (type() == 1 && f.topL() > q.w3 + q.w12 && f.topR() - f.topL() <= q.w3)
        return caret();
    return beforeN();
}

// Apart from one o, this stage only weeds out shapes before the n tests. The first rejection to
// fire also settles whether defect_mark is raised, so moving a plain 0 past a retry changes the
// outcome.
int Second::beforeN()
{
    const int lw = f.leftWingRow(), rw = f.rightWingRow(), wr = f.wingRow();
    if (s->empty_top_left && RS.count() > 1)
        return 0;
    if (mw <= 1 && s->diff_sum_top_left <= -q.w8 && s->diff_sum_top_right >= q.w8 && s->diff_sum_bottom_left >= 1 &&
        s->diff_sum_bottom_right <= -q.w8 && feetClear() && noShallow())
        return o();
    if (w - h > q.w3 && w > kWideShape)
        return 0;
    if (f.nRB == 1 && RB1.kind == 4)
        return 0;
    if (LS.count() > 0 && LS.absRow(0) > q.h4 && L1.first_row >= q.h3 && LP.edge(1) > q.w2 && mw < 3)
        return 0;
    if (lw > q.h4 && rw > q.h4 && B1.first_row < lw && B1.first_row < rw)
        return 0;
    if (wr != 0 && lw != 0 && rw != 0 && rw >= q.h8 && B1.first_row >= rw && lm(1) >= B1.mid_right)
        return 0;
    if (f.nST == 1) {
        if (TS1.last_row <= wr && TS1.last_end > B1.gravity_col && lm(2) >= B1.mid_right)
            return retry();
        if (TS1.last_start <= B1.mid_left && B1.mid_right < TS1.last_end && q.w2 < TS1.last_end && f.footBL() == 0 &&
            f.footTL() == 0 && f.footBR() > q.w8)
            return retry();
    }
    if ((wr >= q.h3 || lw >= q.h3 || rw >= q.h3) && B1.first_row > q.h3 && type() > 2)
        return retry();
    if (f.leftLine() == 2 && s->inner_line_code == 2 && runs(h - 3) == 2 && runStart(h - 3, 1) < B1.gravity_col &&
        type() > 3) {
        if (f.rightWaistRow() != 0)
            return 0;
        // The bay must open within two rows of the bottom: with h = 30 an open_row of 27 passes
        // and 26 is refused.
        if ((h - 1) - B1.open_row > 2)
            return 0;
    }
    if (f.nST == 0 && f.rightLine() == -1 && f.footBR() > 1 && f.innerBR() > 0) {
        // The only place where the first stage's cross row is read; a bay that starts above a low
        // cross is refused.
        if (X > q.h524 && B1.first_row < X)
            return 0;
        if (lw > q.h524 && B1.first_row < lw)
            return 0;
    }
    // Rows 1 and 2 must both show the split in the left half, so a nick in a single row doesn't
    // trigger the retry.
    if (f.nST == 1 && TS1.last_end >= B1.mid_right && runs(1) == 2 && runs(2) == 2 && runStart(1, 1) <= q.w2 &&
        runStart(2, 1) <= q.w2)
        return retry();
    if (RS.count() > 1)
        return topRight();
    return n20();
}

// The foot test: a left foot with an inner foot or a wide mouth on the left,
// none inside on the right and a straight lower left edge, with the right
// edge moving out below.
bool Second::footRejects() const
{
    // Each pair of limits works as the smaller of the two. With q.h12 = 1 a flare of 2 columns is
    // enough, while with q.h12 = 4 the fixed limit of 3 takes over. The right edge's shift below
    // follows the same pattern.
    const bool foot = f.footBL() > 0 && (f.innerBL() >= 1 || B1.open_start - B1.mid_left > 1) && f.innerBR() == 0 &&
                      std::abs(LP.edge(2) - LP.edge(3)) <= 1 &&
                      (B1.open_end - B1.mid_right >= 3 || B1.open_end - B1.mid_right > q.h12);
    return foot && (RP.edge(3) - RP.edge(1) > 2 || RP.edge(3) - RP.edge(1) > q.h12);
}

int Second::n20()
{
    const int m = B1.mid_row;
    if (f.nB == 1 && (B1.first_row >= q.h2 || std::abs(B1.first_start - B1.mid_left) >= q.w4))
        return 0;
    if (f.leftLine() == 4)
        return 0;
    if (std::abs((RP.edge(1) - LP.edge(1)) - (RP.edge(3) - LP.edge(3))) > q.w4)
        return 0;
    if (f.nB == 1 && w > kNarrowShape) {
        if (std::abs(sw()) > q.w6)
            return 0;
        // The sum is the space right of the bay, margin included, less the left stroke. With lm 3,
        // mid_left 9, w 30 and mid_right 18 it is -6 + 12 = 6, refused only if q.w6 is smaller.
        if (f.leftLine() == 1 && (lm(m) - B1.mid_left) + (w - B1.mid_right) > q.w6)
            return 0;
    }
    if (f.nB == 1 && !(f.footBL() < 3 && f.footBR() < 3) && B1.last_end - B1.last_start > B1.mid_right - B1.mid_left)
        return 0;
    if (f.footTR() > 0)
        return 0;
    if (f.nB == 1) {
        // Compares the rows above the bay with the left stroke's thickness. A bay from row 12
        // beside a stroke of 6 columns leaves 6, and an arch much heavier than the stem is
        // refused.
        if (lm(m) - B1.mid_left + B1.first_row > q.h524)
            return 0;
        // Repeats the stroke comparison with a looser limit than above, but also for the narrow
        // shapes that skipped that block.
        if (std::abs(sw()) >= q.w4)
            return 0;
        if (footRejects())
            return 0;
    }
    const FRE_REGION& lastTS = Shape::at(s->shallow_top_bays, f.nST - 1);
    // Refuses a shape pinched at sample 2 on the right, with a flaring bay and a notch at the top
    // right. f.nST > 0 has to stay ahead of lastTS, whose index is -1 without a shallow top bay.
    if (f.leftLine() == 1 && B1.last_end >= B1.first_end + q.w8 && B1.open_start - B1.mid_left > 1 &&
        B1.open_end - B1.mid_right > 1 && f.nST > 0 && lastTS.first_start >= q.w2 && RP.edge(0) > RP.edge(2) &&
        RP.edge(1) > RP.edge(2) && RP.edge(3) > RP.edge(2) && RP.edge(4) > RP.edge(2) && LP.edge(1) == LP.edge(3))
        return 0;
    if (sw() > q.h12)
        return 0;
    if (RS.count() > 0 && RS.row(0) < 0 && rs0() < q.h3)
        return 0;
    // An edge that shifts between samples 2 and 3, or other side lines, is accepted as n at once.
    // Only straight-sided shapes face the last test, which refuses a top reaching more than two
    // columns beyond the middle.
    if (std::abs(LP.edge(2) - LP.edge(3)) > 1 || std::abs(RP.edge(2) - RP.edge(3)) > 1 || !f.lines(-1, 1))
        return n();
    return RP.edge(0) - RP.edge(2) > 2 ? 0 : n();
}

int Second::topRight()
{
    const int first = B1.first_row;
    bool toLast = f.leftWingRow() != 0 || HB < q.h6 || (w - 1) - RP.edge(0) <= q.w4;
    // A bay centred left of the top's right end rules out the h tests, unless the left line has
    // code 2 and the bay still reaches past that end.
    if (!toLast && B1.gravity_col < f.topR())
        toLast = !(f.leftLine() == 2 && B1.mid_right > f.topR());
    if (!toLast) {
        if (RP.jumps() == 0) {
            if (std::abs(g(first)) > q.w3)
                return hh();
            // When a small left bay notches the top, the top's width is measured from the end of
            // that notch instead of from the left edge sample.
            if (f.nLB == 1 && LB1.kind == 6 && LB1.last_row < q.h3 && LB1.gravity_col < B1.gravity_col &&
                LB1.wide_len < B1.wide_len &&
                std::abs((rb(first) - lm(first)) - (RP.edge(0) - LB1.last_end)) > q.w3)
                return hh();
        }
        // The lower bound also shuts out a negative jump row, so only a positive one above the bay
        // makes an h.
        if (RP.jumps() == 1 && 1 <= RP.jumpRow(0) && RP.jumpRow(0) < first)
            return hh();
    }
    return last();
}

int Second::last()
{
    const int first = B1.first_row;
    if (f.nLP == 1 && f.nB == 1) {
        if (L1.last_row < q.h2 && first <= q.h3)
            return 0;
        if (L1.first_row < q.h3 && first <= L1.first_row && f.nST > 0)
            return retry();
        // the a/d recogniser may rewrite fields before it refuses; the
        // tests below read them as it left them
        if (handOff(s, FRE_ad))
            return 1;
    }
    if (RS.count() > 0 && rs0() < q.h2 && rs0() < first)
        return 0;
    // Placed after the a/d hand-off, so a shape with a loop gets that one chance and is then
    // refused.
    if (f.nLP > 0)
        return 0;
    if (s->empty_top_left && f.wingRow() != 0 && RS.count() > 1)
        return 0;
    if (f.nST == 1 && TS1.last_row == 3 && lm(0) > q.w2 + q.w6 && lm(1) > q.w2 + q.w6)
        return 0;
    if (s->has_cap && f.rightLine() == -1 && (s->prone_2 != 0 || (RS.count() > 0 && rs0() < q.h2)))
        return 0;
    if (f.lines(-1, 1) && RS.count() > 0 && rs0() <= q.h3)
        return 0;
    if (f.lines(-4, 1) && f.nST > 0 && TS1.last_start > B1.gravity_col)
        return 0;
    if (f.passMode() == 8 && f.rightLine() == -1 && f.footTR() >= q.w8)
        return 0;
    if (type() > 2 || f.nST > 1 || f.leftLine() == 4)
        return 0;
    if (RS.count() > 0 && RS.row(0) < 0 && rs0() < q.h3 && RS.size(0) >= q.w4)
        return 0;
    if (f.rightLine() == -4)
        return 0;
    // The first test uses the row without its sign, the second with it. With q.h8 = 4 and a limit
    // of 20, a step at row 28 passes, but one at -28 is refused because -28 is below 20. At most
    // eight steps are looked at.
    for (int i = 0; i < std::min(RS.count(), 8); ++i)
        if (RS.absRow(i) > q.h8 && RS.row(i) < q.h2 + q.h12)
            return 0;
    if (f.nB == 1) {
        const int nr = B1.narrow_row;
        // At the narrowest row the sum is the right stroke less the left one: edges 27 and 3
        // around a gap from 9 to 20 give 7 - 6 = 1. The test applies only when that row lies in
        // the bay's lower part and above its last row.
        if (nr > (first + B1.mid_row) / 2 && B1.last_row > nr &&
            std::abs((rb(nr) - B1.narrow_end) + (lm(nr) - B1.narrow_start)) >= q.w4)
            return 0;
    }
    if (footRejects())
        return 0;
    // One-sided, as in n20: a left stroke thicker by more than q.h12 is refused, a thicker right
    // one is not.
    if (sw() > q.h12)
        return 0;
    return n();
}

} // namespace

// Builds the working set on the stack for a single decision. s is kept as a pointer, so
// defect_mark and whatever the verifiers write remain in the caller's state after the return.
int mnSecondStage(FRE_CHAR_STATE* s, int X, int V)
{
    Second d(s, X, V);
    return d.run();
}

} // namespace fre::earlier
