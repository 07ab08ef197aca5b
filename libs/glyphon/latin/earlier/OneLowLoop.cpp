// One loop in the lower half with a stroke above it: b, h, k, d, o, 6, s,
// 5, F, & and the touching pairs f+i, f+r, t+r and t+i.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierShape.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// Works out the glyph for a shape with one low loop as a cascade: the first test that matches
// wins, so the order of the tests is part of the result. FRE_bk measures the shape once, settles
// the touching pairs under a wing, then the shapes with a bay above the loop, then k, h, d and the
// ampersand. What is left goes through a BK record to lastTests or to lowerS, which chooses where
// lowerSFrom starts. A return of 0 is a refusal, yet lowerSFrom may leave a provisional h in the
// state even then. Step and jump rows carry a sign, so std::abs is taken where just the height
// matters.
int lm(const FRE_CHAR_STATE* s, int r) { return lead(s, r); }
// A row outside the image gives -1, a right end before column 0, so callers can pass a row derived
// from the loop without checking it first.
int rb(const FRE_CHAR_STATE* s, int r) { return r >= 0 && r < s->height ? fre::RightmostBk(s, r) : -1; }
// The cast to eight signed bits comes first, so a stored 255 compares as -1 and not as a high type
// number.
int type(const FRE_CHAR_STATE* s) { return static_cast<int8_t>(s->char_type); }

// Holds references into the Shape built by FRE_bk and copies nothing but the margin, so it must
// not outlive that Shape.
struct BK {
    FRE_CHAR_STATE* s;
    const Shape& f;
    const FRE_REGION &L1, &RB1, &RB2, &TS1;
    // Widest left margin in the three rows around FRE_bk's row m. The 's' test in lowerS depends
    // on it.
    int Ma = 0;

    int lowerS();     // 15
    int lastTests();  // 17
};

// Step 15 from its second test on (`from` 2, 3 or 4).
int lowerSFrom(BK& k, int from)
{
    FRE_CHAR_STATE* s = k.s;
    const Shape& f = k.f;
    const auto& q = f.q;
    const FRE_REGION &L1 = k.L1, &RB1 = k.RB1;
    const int h = f.h, w = f.w;
    const Side &PL = f.PL, &PR = f.PR;
    const Steps &LS = f.SL, &RS = f.SR;
    // Start 2 makes the jump test and then jumps over the bay test; start 3 makes the bay test;
    // start 4 goes straight to the shared tests. Setting `from` to 4 matters because start 2 is
    // also used when there is no right bay, and the bay test reads RB1 without checking nRB.
    if (from == 2) {
        if (PR.jumps() == 1 && 1 <= PR.jumpRow(0) && PR.jumpRow(0) < q.h6)
            return 0;
        from = 4;
    }
    if (from == 3) {
        if (RB1.kind == 2 && RB1.first_row < L1.first_row && RB1.last_row > L1.mid_row && RB1.last_row > q.h2 + q.h6)
            return 0;
    }
    // The right side must be notched at edge 1: the edges above and below it both lie further
    // right. A shallow bottom bay or a foot at the lower right rules the 6 out.
    if (PR.edge(0) - PR.edge(1) >= q.w524 && PR.edge(2) - PR.edge(1) >= q.w3 && PR.edge(0) > q.w2 + q.w6 &&
        f.nSB == 0 && f.footBR() == 0)
        return accept(s, '6', 32);
    if (type(s) == 2 && L1.first_row >= q.h2 && PR.edge(0) > q.w2 + q.w6 && f.footBR() == 0)
        return accept(s, 's', 32);
    const int k2 = RS.count();
    // With two or more right steps, the last one has to reach the loop's middle row; if it ends
    // higher, the shape is refused.
    if (f.rightWingRow() != 0 && k2 > 1 && std::abs(RS.row(k2 - 1)) < L1.mid_row)
        return 0;
    if (f.nRB == 1 && RB1.kind == 2 && RB1.last_row <= L1.first_row && L1.gravity_col < RB1.last_end &&
        RB1.last_end > L1.mid_right - 2 && f.footBR() > 1)
        return 0;
    if (f.leftWingRow() > q.h4)
        return 0;
    // rows outside the image make the test fail: no refusal
    if (L1.first_row - 1 >= 0 && L1.first_row + 1 < h && lm(s, L1.first_row + 1) - lm(s, L1.first_row - 1) > 1)
        return 0;
    // Height of the loop's top less the thickness of the stroke left of the loop. A loop starting
    // in row 10 with mid_left 5 and a left margin of 2 gives 10 - 3 = 7. On a squat shape a small
    // value means there is too little stem above the loop.
    const int stemFromTop = L1.first_row - (L1.mid_left - lm(s, L1.mid_row));
    const bool squat = static_cast<double>(h) < 1.4 * w;
    // The lower right side must be straight to within one column, and the loop either narrow or
    // taller than wide. Such a shape is decided here both ways: refused when squat with a short
    // stem, otherwise h.
    if (std::abs(f.botR() - PR.edge(2)) <= 1 && std::abs(f.botR() - PR.edge(1)) <= 1 &&
        s->diff_sum_bottom_right >= -q.w12 && (f.footBL() != 0 || f.footBR() != 0 || f.botR() > PR.edge(2)) &&
        (L1.mid_right - L1.mid_left + 1 < w / 2 || L1.mid_right - L1.mid_left < L1.last_row - L1.first_row))
        return squat && stemFromTop < q.h4 ? 0 : accept(s, 'h', 32);
    const int j0 = PR.jumpRow(0);
    if (static_cast<double>(h) < 1.2 * w && L1.first_row < q.h3 + 1 && PR.jumps() == 1 && 0 < j0 && j0 < q.h4 &&
        lm(s, L1.mid_row) > lm(s, j0 + 1) && s->diff_sum_top_left < -q.w8)
        return 0;
    // A foot at the lower right speaks for h. Both refusals come before the write, so a shape they
    // reject leaves no provisional result behind.
    if (f.footBR() > 1) {
        if ((squat && lm(s, L1.mid_row) - L1.mid_left + L1.first_row < q.h4) ||
            (rb(s, L1.mid_row) - L1.mid_right) - (L1.mid_left - lm(s, L1.mid_row)) > q.h4)
            return 0;
        // provisional: stays when a later test refuses
        FRE_write_result(s, 'h', 0, 0, 1);
        s->verifier_flags |= 32;
    }
    // Both sides must bulge by at least two columns at the middle against top and bottom. Left
    // edges 4, 1, 4 with right edges 15, 18, 15 pass, since each difference is 3. The result
    // replaces a provisional h.
    if (q.h3 + q.h12 <= L1.mid_row && L1.mid_row <= q.h2 + q.h12 && PL.edge(0) - PL.edge(2) > 1 &&
        PL.edge(4) - PL.edge(2) > 1 && PR.edge(2) - PR.edge(0) > 1 && PR.edge(2) - PR.edge(4) > 1)
        return accept(s, 'o', 32);
    if (PR.jumps() == 1 && std::abs(L1.wide_len - PR.jumpSize(0)) >= q.w3 + q.w8)
        return 0;
    // For shapes with footBR() above 1 this measure was already tested before the provisional h,
    // so here it decides the others.
    if (squat && stemFromTop < q.h4)
        return 0;
    // The end row is clamped to the last image row. The right code is used just below, before
    // `codes` may be replaced.
    auto codes = fre::verify::lineCodes(s, 0, std::min<int>(L1.mid_row, h - 1));
    if (f.rightLine() == -5 && codes.right == -3 && f.topR() >= q.w3 + q.w12 && s->diff_sum_top_left >= q.w8 &&
        LS.count() > 0 && q.h4 < LS.row(0) && LS.row(0) < L1.first_row && LS.size(0) >= q.w6)
        return 0;
    // For a loop that starts low the codes are taken again over the rows above it, so that the
    // loop's own curve does not affect the left code that chooses between the two b results. An
    // empty range gives default codes.
    if (L1.first_row > q.h4)
        codes = L1.first_row - 1 >= 0 ? fre::verify::lineCodes(s, 0, L1.first_row - 1) : fre::verify::LineCodes{};
    if ((rb(s, L1.mid_row) - L1.mid_right) + (lm(s, L1.mid_row) - L1.mid_left) > q.h4)
        return 0;
    if (f.rightLine() == -5 && f.leftLine() == 4 && PR.jumps() == 0 && s->diff_sum_bottom_left > 1)
        return 0;
    // Left code 4 still yields b, but with 's' as the alternative.
    if (codes.left != 4)
        return accept(s, 'b', 32);
    return accept(s, 'b', 8, 's');
}

int BK::lowerS()
{
    const auto& q = f.q;
    // Shapes with none of these feet or bays get the extra 's' test first. It needs exactly one
    // right jump with a negative row above q.h3; other jumps go on in lowerSFrom.
    if (f.footTL() == 0 && f.footBR() == 0 && f.nST == 0 && f.nSB == 0 && f.nRB == 0) {
        if (f.PR.jumps() != 1)
            return lowerSFrom(*this, 4);
        const int j = f.PR.jumpRow(0);
        if (j >= 0 || std::abs(j) >= q.h3)
            return lowerSFrom(*this, 2);
        if (L1.first_row < q.h2 || f.PR.edge(0) <= q.w2 + q.w6 || Ma < q.w3)
            return lowerSFrom(*this, 2);
        return accept(s, 's', 32);
    }
    // Start 3 needs a right bay to read, so it is chosen by nRB.
    return lowerSFrom(*this, f.nRB > 0 ? 3 : 2);
}

int BK::lastTests()
{
    const auto& q = f.q;
    const int w = f.w;
    const Side &PL = f.PL, &PR = f.PR;
    const Steps &LS = f.SL, &RS = f.SR;
    if (PR.jumps() == 1 && PR.jumpRow(0) < L1.first_row && L1.first_row < q.h2 && f.footBR() > 0)
        return 0;
    if (f.nLB == 0 && LS.count() == 0 &&
        (RS.count() == 0 || (RS.count() == 1 && q.h6 <= RS.row(0) && RS.row(0) < L1.first_row)) && f.nST == 1 &&
        TS1.last_end < L1.gravity_col && f.topR() < L1.gravity_col && L1.first_row < q.h2 &&
        L1.last_row - L1.first_row + 1 >= q.h3 + q.h12 && L1.mid_right - L1.mid_left + 1 >= q.w3 + q.w12 &&
        (f.leftLine() == 1 || f.leftLine() == 2) && f.footTR() == 0 && f.footBR() == 0)
        return accept(s, 'b', 32);
    // The bay and the loop must nearly touch in height and be about equally wide, with the loop's
    // centre in the left half.
    if (f.nRB == 1 && RB1.kind == 2 && RB1.open_end > L1.gravity_col && L1.gravity_col < w / 2 &&
        std::abs(RB1.last_row - L1.first_row) <= q.h8 && std::abs(RB1.wide_len - L1.wide_len) < q.w4 &&
        PR.jumps() < 3)
        return accept(s, '&', 32);
    if (handOff(s, FRE_broken_g))
        return 1;
    // These rows count for something only once RS.count() == 2 has held in the test below.
    const int r0 = RS.row(0), r1 = RS.row(1);
    if (RS.count() == 2 && L1.first_row > q.h3 + q.h12 && L1.last_row > q.h2 + q.h4 && r0 < 0 &&
        std::abs(r0) < q.h6 && 1 <= r1 && r1 < L1.first_row && f.footTL() == 0 && f.footBL() == 0 &&
        f.footBR() == 0 && PR.edge(1) <= q.w2 && PL.edge(0) > PL.edge(1) && PL.edge(1) >= PL.edge(2) &&
        PL.edge(2) <= PL.edge(3) && PL.edge(3) <= PL.edge(4) && PR.edge(4) <= PR.edge(3) &&
        PR.edge(3) - PR.edge(1) >= q.w3 + q.w12)
        return accept(s, '6', 32);
    return 0;
}

} // namespace

extern "C" {

int FRE_bk(FRE_CHAR_STATE* s)
{
    const Shape f(s);
    const auto& q = f.q;
    const int h = f.h, w = f.w;
    const FRE_REGION &L1 = f.LP, &RB1 = f.RB, &RB2 = f.RB2, &TS1 = f.ST;
    const Side &PL = f.PL, &PR = f.PR;
    const Steps &LS = f.SL, &RS = f.SR;
    if (fre::verify::bigHook(s) || PR.jumps() > 3)
        return 0;
    // A left wing on its own, reaching no lower than the loop's top and without lower feet, is
    // refused before the wing pairs are looked at.
    if (f.wingRow() == 0 && q.h524 <= f.leftWingRow() && f.leftWingRow() <= L1.first_row && f.footBL() == 0 &&
        f.footBR() == 0)
        return 0;
    // This branch returns on each path, so wingRow() is 0 for everything after it.
    if (f.wingRow() != 0) {
        // touching pairs under a wing
        if (f.wingRow() <= q.h524 || L1.first_row < f.wingRow())
            return 0;
        const int k = RS.count();
        if (k != 2 && k != 3)
            return 0;
        const int first = std::abs(RS.row(0));
        // A first right step near the top keeps the shape from being f+r, unless that step lies at
        // or below the end of a kind 4 bay. The t+r test does not look at this flag.
        const bool toTR = first <= q.h524 && !(f.nRB > 0 && RB1.kind == 4 && first >= RB1.last_row);
        const int last = std::abs(RS.row(k - 1));
        if (!toTR && last < L1.mid_row && last < q.h2 + q.h12 && f.footBL() > 0 && f.footBR() > 0 &&
            L1.gravity_col <= f.topR() && f.topR() <= L1.mid_right && f.nST == 0 && f.nSB == 0)
            return acceptPair(s, 'f', 'r');
        const int second = std::abs(RS.row(1));
        if (k == 2 && PR.jumps() == 1 && f.nRB == 0 && q.h8 <= PR.jumpRow(0) && PR.jumpRow(0) <= f.wingRow() &&
            second < L1.mid_row && second <= q.h2 && f.footBL() == 0 && f.footBR() > 0 && f.topR() < L1.gravity_col &&
            f.nST == 0 && f.nSB == 0 && (!f.cutPass() || RS.size(1) - f.footBR() > 1))
            return acceptPair(s, 't', 'r');
        return 0;
    }
    const bool openDown = f.nRB == 1 && RB1.kind == 4;
    if (openDown) {
        if (RB1.last_row < L1.first_row && RB1.last_row < f.leftWingRow() && f.leftWingRow() <= L1.first_row &&
            f.rightWingRow() == 0 && (RS.count() == 2 || RS.count() == 3) && RS.row(0) < 0 && RS.row(1) > 0 &&
            std::abs(RS.row(0)) >= RB1.last_row && RS.row(1) <= L1.first_row && f.topR() > L1.mid_right &&
            LS.count() == 0)
            return acceptPair(s, 'f', 'i');
        // The return value is not used; the call is made for its effect on the state, ahead of the
        // leftWaistRow() tests further down.
        if (RB1.last_row < q.h2)
            FRE_waist(s, RB1.last_row, L1.mid_row);
    }
    // With one right bay, m lies halfway between the loop's top and the bay's end: rows 20 and 11
    // give 31 >> 1 = 15, and the margins are taken over rows 14 to 16. Otherwise the middle of the
    // image serves.
    const int m = f.nRB == 1 ? (L1.first_row + RB1.last_row) >> 1 : h / 2;
    const auto margins = fre::verify::widestMargins(s, m - 1, m + 1);
    BK bk{s, f, L1, RB1, RB2, TS1, margins.left};
    const int Mb = margins.right;

    if (openDown && RB1.last_row < q.h2 && RB1.last_row < L1.first_row) {
        // The loop leans right on its way down: starts 3, 5, 7 with ends 10, 12, 12 pass.
        if (L1.first_start < L1.mid_left && L1.mid_left < L1.last_start && L1.first_end < L1.mid_right &&
            L1.mid_right <= L1.last_end)
            return accept(s, 's', 32);
        // After a class 3 character other than 'l', a smooth right side is read as s. The
        // exception is a wide shape whose loop is much taller than the bay: at height 24, a loop
        // spanning 14 rows and a bay spanning 4 differ by 10, more than 24 / 3 = 8, and are
        // refused.
        if (s->prev_char_class == 3 && s->prev_char_code != 'l' && PR.jumps() == 0 && RS.count() <= 1) {
            if (w > h + q.h4 && L1.first_row <= h / 3 && L1.last_row > q.h2 + q.h4 &&
                (L1.last_row - L1.first_row) - (RB1.last_row - RB1.first_row) > h / 3)
                return 0;
            return accept(s, 's', 32);
        }
        if (type(s) == 4 && handOff(s, FRE_broken_g))
            return 1;
        if (f.leftLine() == 4 && f.leftWaistRow() == 0 && f.nST == 0 && f.nSB == 0)
            return accept(s, '6', 32);
        if (f.leftWaistRow() > RB1.last_row && f.nSB == 1 && f.SB.first_end <= q.w3)
            return accept(s, 's', 16, 'S');
        if (f.footTL() == 0 && f.footBL() == 0 && f.footBR() == 0 && f.leftWaistRow() > RB1.last_row &&
            lm(s, f.leftWaistRow()) >= q.w4)
            return accept(s, 's', 16, 'S');
        // Type 2 is settled here either way; other types that matched nothing above go on to the
        // tests below.
        if (type(s) == 2)
            return std::abs(RB1.wide_len - L1.wide_len) >= q.w4 ? 0 : accept(s, 's', 32);
    }
    // Type 5 with a kind 4 bay does not leave this block undecided: F, s or a refusal come first
    // and 6 is what remains.
    if (type(s) == 5 && openDown) {
        if (s->top_hbar != 0 && s->bottom_hbar != 0 && s->top_hbar_width > q.w2 + q.w4 &&
            s->top_hbar_width - s->bottom_hbar_width >= q.w524 && (f.footTL() >= q.w12 || f.footBL() >= q.w12))
            return accept(s, 'F', 32);
        if (f.footBL() > 0 || f.footBR() > 0 || RB1.last_row > L1.first_row)
            return 0;
        if (FRE_sa_hook_detect(s, 8) == 1)
            return accept(s, 's', 8, '8');
        if (PR.jumps() == 1 && PR.jumpRow(0) > 0 && RB1.first_row > PR.jumpRow(0))
            return 0;
        return accept(s, '6', 32);
    }
    // The right margin Mb tells the k: it must be wide beside a loop that starts low, or beside
    // one that is very flat.
    if (f.nRB == 1 && RB1.kind == 2) {
        if (L1.first_row > q.h2 + q.h12 &&
            ((Mb > q.w3 && f.footBL() > 0 && f.footBR() > 0) ||
             (Mb >= q.w3 + q.w12 && f.leftLine() == 1 && f.footBL() >= 0 && f.footTL() >= 0 &&
              std::abs(f.footBL() - f.footTL()) <= q.w8)) &&
            RB1.first_row < q.h2)
            return accept(s, 'k', 32);
        if (L1.last_row - L1.first_row <= q.h6 && Mb > q.w524)
            return accept(s, 'k', 32);
    }
    // When set, the h tests and their refusals are skipped, and the shape goes on to the 'd' test
    // and those after it. When not set, the block below returns.
    bool toD = false;
    if (PR.edge(3) - PR.edge(1) > q.w524 && f.footBL() > 0 && f.footBR() > 0) {
        if (f.nRB == 1 && RB1.kind == 2) {
            if (RB1.last_row < L1.first_row && RB1.last_start > L1.mid_right)
                toD = true;
            else if (L1.first_row > q.h2 + q.h8 && RB1.first_row > q.h6 && mouth(RB1) < 5)
                return accept(s, 'h', 32);
        }
        if (!toD) {
            const int k = RS.count();
            if (k > 1 && std::abs(RS.row(k - 1)) < L1.mid_row)
                return 0;
            const int r = PR.jumpRow(0);
            if (PR.jumps() == 1 && r > 0) {
                const int d = L1.mid_left - lm(s, L1.mid_row);
                // The stem's width at the jump must match the stroke left of the loop to within 3.
                // With w 20, jump size 12, left margin 1 and d 4 the difference is 3 and passes;
                // jump size 11 gives 4 and is refused.
                if (std::abs((w - PR.jumpSize(0)) - lm(s, r) - d) > 3)
                    return 0;
                // The row above the jump must not be much thinner than that stroke: margin 1,
                // right end 2 and d 5 give 4, a refusal.
                if (lm(s, r - 1) - rb(s, r - 1) + d > 3)
                    return 0;
            }
            // At most the first eight left steps are examined.
            for (int i = 0; i < LS.count() && i < 8; ++i)
                if (q.h4 < std::abs(LS.row(i)) && std::abs(LS.row(i)) < L1.last_row)
                    return 0;
            return accept(s, 'h', 32);
        }
    }
    if (f.nRB == 1 && RB1.kind == 2 && RB1.first_row > q.h2 + q.h6 && PR.jumps() == 0 && PL.edge(0) > q.w4)
        return accept(s, 'd', 32);
    if (f.leftLine() == 1 && f.nLB == 0 && LS.count() == 0 && f.wingRow() == 0 && f.leftWingRow() == 0 &&
        f.rightWingRow() == 0 && PR.jumps() == 1 && q.h4 < PR.jumpRow(0) && PR.jumpRow(0) < L1.first_row &&
        RS.count() == 1 && f.footBR() > 1 && f.topR() < w / 3) {
        if (f.nRB == 1 && RB1.kind == 2 && RB1.last_row < L1.mid_row && RB1.last_start > L1.mid_right)
            return 0;
        return accept(s, 'h', 1);
    }
    // Past this block PR has at most one jump and nSB is at most 1, which the remaining tests can
    // rely on.
    if (f.nST > 0 || f.nSB > 1 || PR.jumps() > 1) {
        if (f.nRB == 0)
            return bk.lastTests();
        if (RB1.kind == 2 && RB1.open_end > L1.gravity_col && RB1.last_row < L1.first_row && RB1.last_row < q.h2 &&
            PR.jumps() == 2 && PR.jumpRow(1) < L1.first_row)
            return acceptPair(s, 't', 'i');
        return bk.lastTests();
    }
    if (f.nRB == 1 && RB1.kind == 2 && RB1.open_end > L1.gravity_col && L1.gravity_col < w / 2 &&
        std::abs(RB1.last_row - L1.first_row) <= q.h6 && f.footTR() > q.w4 && f.footBR() >= 0 &&
        RB1.first_row > q.h3 + q.h12 && L1.mid_row >= RB1.last_row)
        return accept(s, '&', 32);
    if (handOff(s, FRE_broken_g))
        return 1;
    // A single right bay that gets past this line is of kind 2, starts no lower than q.h2 and
    // opens no further right than the loop's centre.
    if (f.nRB == 1 && (RB1.kind != 2 || RB1.first_row > q.h2 || RB1.open_start > L1.gravity_col))
        return 0;
    if (f.nRB == 2 && RB1.kind == 2 && RB2.kind == 4)
        return 0;
    if (f.nRB == 0 && LS.count() == 0) {
        // lowerS would choose the same start for this foot; leaving here keeps the shape away from
        // the '5' test.
        if (f.footTL() != 0)
            return lowerSFrom(bk, 2);
        const int r0 = RS.row(0), r1 = RS.row(1);
        if (f.footBL() == 0 && f.wingRow() == 0 && f.leftWingRow() == 0 && f.rightWingRow() == 0 &&
            RS.count() == 2 && r0 < 0 && r1 > 0 && r1 < L1.first_row && r1 <= q.h3 + q.h12 && s->top_hbar != 0 &&
            s->top_hbar_width >= q.w2 + q.w4 && f.topL() == q.w6 && f.topR() > q.w2 + q.w4 &&
            f.topR() > L1.mid_right && type(s) == 5)
            return accept(s, '5', 32);
    }
    return bk.lowerS();
}

} // extern "C"
