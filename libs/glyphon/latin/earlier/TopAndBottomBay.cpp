// Shapes with one deep bay open at the top, one open at the bottom and no
// loop: H, M, N, W, K, n, m, u, w, x, '#', '~', the touching pairs f+t and
// f+f, and broken 8 and R handed to their verifiers. The chain reads the
// wings and bars between the bays, the margins beside them and how far the
// two bays reach past each other.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

constexpr uint16_t kTilde = 126, kn = 110, kx = 120, kX = 88, kHash = 35, kK = 75, kH = 72, kN = 78, ku = 117,
                   kU = 85, km = 109, kM = 77, kw = 119, kW = 87, kf = 102, kt = 116;
constexpr int kCutPass = 8, kSmallClass = 3, kSmallL = 108;
// a small wide mark under this height is a tilde; the star is looked for
// below this side
constexpr int kTildeHeight = 15, kStarSide = 21, kWideRow = 15;

// A chain of rules over one character. run() measures, then picks wings(), which ends the chain,
// or brokenX(), from which control can pass on through capitalK, barH, shortTopN, lowW, uShape and
// testsN to the M and W rules, widthsW being the last. A step that returns 0 stops the whole
// chain, so a shape refused by one letter is not offered to the next; a step passes a shape on by
// calling its successor.
struct Hmn {
    // k has to stay ahead of T1, B1, t, b and dm: members are initialised in declaration order,
    // and those are read from it.
    Letter k;
    FRE_CHAR_STATE* s;
    const FRE_REGION &T1, &B1;
    // t is the top bay's last row and b the bottom bay's first, rows counting downwards. With b
    // above t in value there are rows between the bays for a bar; with t = 14 and b = 10 the bays
    // share rows 10 to 14.
    int h, w, t, b, dm;
    int Wtop = -1, Wbot = -1, V = 0, Wbar = 0, Ma = 0, Mb = 0;
    int ftl, ftr, fbl, fbr;

    explicit Hmn(FRE_CHAR_STATE* st)
        : k(st), s(st), T1(k.T), B1(k.B), h(st->height), w(st->width), t(T1.last_row), b(B1.first_row),
          dm(B1.mid_row - T1.mid_row), ftl(st->top_foot_left), ftr(st->top_foot_right), fbl(st->foot_left),
          fbr(st->foot_right)
    {
    }
    const fre::verify::Rungs& q() const { return k.q; }
    // The right side's code comes first here, while bayLines() takes the left one first.
    bool lines(int right, int left) const { return k.lines(right, left); }
    bool bayLines(int left, int right) const { return s->inner_line_code == left && s->inner_line_run == right; }
    bool splitFree() const { return T1.single_bay == 0 && B1.single_bay == 0; }
    int lm(int r) const { return k.g.lm(r); }
    int rb(int r) const { return k.g.rb(r); }
    int runs(int r) const { return k.g.runs(r); }
    // Runs are the white stretches of a row, margins included, numbered from 0. Run 1 thus starts
    // just past the first black stroke: two runs mean one stroke, four runs mean three.
    int st1(int r) const { return k.g.start(r, 1); }
    int len1(int r) const { return k.g.length(r, 1); }

    int one(uint16_t c) { return exitCode(s, c, 32); }
    // Both cases go to exitWith for x, u and w; no rule in this chain chooses between small and
    // capital for them.
    int x() { return exitWith(s, kx, kX, 16); }
    int u() { return exitWith(s, ku, kU, 16); }
    int wW() { return exitWith(s, kw, kW, 16); }
    int ft() { return exitPair(s, kf, kt); }
    int ff() { return exitPair(s, kf, kf); }

    int run();
    int wings();
    int brokenX();
    int capitalK();
    int barH();
    int shortTopN();
    int lowW();
    int uShape();
    int testsN();
    int splitM();
    int wideTopM(bool fromSecond);
    int outlineM(bool fromSecond);
    int centredW();
    int widthsW();
};

int Hmn::run()
{
    const auto& q = this->q();
    if (fre::verify::bigHook(s))
        return 0;
    {
        int16_t a = 0, c = 0, d = 0, e = 0;
        FRE_check_small_hook(s, &a, &c, &d, &e);
        if (a || c || d || e)
            return 0;
    }
    // With h = 10 a q.w2 of 12 makes a tilde; with h = 14 the same width goes on to the other
    // rules.
    if (h < kTildeHeight && q.w2 >= h && k.type == 1)
        return one(kTilde);
    FRE_super_fault(s);
    if (s->empty_top_left || s->empty_bottom_left || s->empty_top_right || s->empty_bottom_right)
        return 0;
    // This W has to be taken before the shallow bay test further down, which refuses a shape with
    // a shallow top bay and an unsplit bottom bay.
    if (k.nST() == 1 && k.sl.count() > 0 && k.sl.absRow(0) < q.h3 && B1.single_bay == 0 && T1.single_bay != 0)
        return wW();
    // Both means are kept for widthsW(), at the far end of the chain, which refuses if either is
    // negative.
    Wtop = fre::verify::meanSpan(s, 1, q.h12);
    Wbot = fre::verify::meanSpan(s, h - q.h8, h - 1);
    FRE_waist(s, t, b);
    // A declined star is no refusal: the chain goes on with the same measurements.
    if (h < kStarSide && w < kStarSide && k.type == 1 && handOff(s, FRE_star))
        return 1;
    {
        const RowBand band = stemBand(q, t, b);
        V = FRE_v_bar(s, band.from, band.to);
    }
    // The bar's rows are stored in the state and are read by barH() and wings(). Wbar stays 0
    // without a bar, and barH() leaves before using it in that case.
    s->upper_hbar = FRE_center_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, t, b);
    Wbar = s->upper_hbar ? fre::verify::meanSpan(s, s->upper_hbar_first, s->upper_hbar_last) : 0;
    {
        // Widest white margins on the three rows around the middle between the bays. For t = 12
        // and b = 19 these are rows 14 to 16; the mean also works when the bays overlap.
        const int mid = (t + b) / 2;
        const auto m = fre::verify::widestMargins(s, mid - 1, mid + 1);
        Ma = m.left;
        Mb = m.right;
    }
    if (k.nST() > 0 && (B1.single_bay == 0 || V != 3))
        return 0;
    const int lw = s->single_wing_row_a, rw = s->single_wing_row_b;
    // Without a second wing row, both single wing rows must lie near the top to enter the stem
    // rules. The limits differ at equality: with q.h524 = 6, a left row of 6 goes to wings(), a
    // right row of 6 does not.
    if ((s->wing_row2 == 0 && lw < q.h524 && rw <= q.h524) || (lines(-2, 3) && T1.single_bay != 0))
        return brokenX();
    return wings();
}

// Shapes with a wing low enough to count: n, f+t or f+f. Every path returns a verdict, so nothing
// here reaches the H, M, N and W rules.
int Hmn::wings()
{
    const auto& q = this->q();
    const int lw = s->single_wing_row_a, rw = s->single_wing_row_b;
    if (k.type == 2 && lw >= q.h524 && B1.first_start > T1.last_end && T1.last_end - T1.last_start < 4 &&
        B1.first_end - B1.first_start < 4) {
        if (s->right_stroke != -1 && s->right_stroke != -2)
            return one(kn);
        if (rw != lw)
            return one(kn);
    }
    // A lone wing must sit on the same row at both sides and between the bays: for t = 10 and b =
    // 14, rows 12 and 12 pass, rows 12 and 11 do not.
    if (s->wing_row2 == 0 && (rw != lw || t > rw || b < rw))
        return 0;
    if (b >= q.h2)
        return 0;
    // One wing row is enough, provided it lies below q.h4 and not below b. With q.h4 = 8 and b =
    // 13, a left row of 12 passes whatever the right one is.
    if (!(lw > q.h4 && b >= lw) && (rw <= q.h4 || b < rw))
        return 0;
    // From here on the type is 5, so a type 2 shape that missed the n above ends here.
    if (k.type != 5)
        return 0;
    if (ftl == 0 && ftr == 0 && std::abs(fbl - s->inner_foot[2]) <= 2 && fbr > 1 && s->inner_foot[3] == 0 &&
        s->inner_foot[0] > 1 && s->inner_foot[1] == 0 && s->top_right_col > T1.mid_right)
        return ft();
    if (k.pr.edge(0) > T1.mid_right && fbl == 0 && fbr > 2)
        return reject(s, 1);
    // The right profile already ends near the middle at its first edge, left of the bay's right
    // side: the second letter is taken as t. What remains can be f+f or nothing.
    if (k.pr.edge(0) <= q.w2 + q.w12 && k.pr.edge(0) < T1.mid_right)
        return ft();
    if (FRE_right_up_corner(s, 0, q.h524, w - 1) == 0)
        return 0;
    // Two stems give three runs in this lower row. The gap after the first stem may start at most
    // one column right of where the bottom bay's last row starts.
    const int r = q.h2 + q.h3;
    if (runs(r) > 3 || (runs(r) == 3 && st1(r) - B1.last_start > 1))
        return 0;
    // A straight left side with a right side that moves out steadily by q.w4 or more, over a bar
    // that ends above the bottom bay, is not two stems side by side.
    if (s->left_stroke == 1 && (s->right_stroke == -3 || s->right_stroke == -1) &&
        std::abs(k.pl.edge(0) - k.pl.edge(2)) <= 1 && std::abs(k.pl.edge(4) - k.pl.edge(2)) <= 1 &&
        k.pr.edge(1) < k.pr.edge(2) && k.pr.edge(2) < k.pr.edge(3) && k.pr.edge(3) - k.pr.edge(1) >= q.w4 &&
        B1.last_start > B1.mid_left && B1.last_end > B1.mid_right && b <= q.h3 && s->upper_hbar != 0 &&
        s->upper_hbar_last < b)
        return 0;
    return ff();
}

// Crossing shapes: the bays must lie on either side of the middle row with more than q.h6 rows
// between them. A shape that gets past the margin tests ends as '#' or x; the others go on to
// capitalK().
int Hmn::brokenX()
{
    const auto& q = this->q();
    if (handOff(s, FRE_broken_8))
        return 1;
    const int d = b - t;
    if (!(t < q.h2 && q.h2 < b && splitFree() && d > q.h6))
        return capitalK();
    // Two deep side margins settle the cross at once. Shallower ones must be nearly equal, and the
    // corners must line up with edges 1 and 3 on their own side, so that the dent lies in the
    // middle alone. With q.w4 = 6 and q.w12 = 2, margins of 3 and 5 go on to the edge test, 2 and
    // 5 leave for K.
    if (!(Ma >= q.w4 && Mb >= q.w4)) {
        if (Ma < 2 || Mb < 2 || lines(-1, 1) || std::abs(Ma - Mb) > q.w12)
            return capitalK();
        const int tl = s->top_left_col, tr = s->top_right_col;
        if (!(std::abs(tl - k.pl.edge(1)) <= 1 && std::abs(tl - k.pl.edge(3)) <= 1 &&
              std::abs(tl - s->bottom_left_col) <= 1 && std::abs(tr - k.pr.edge(1)) <= 1 &&
              std::abs(tr - k.pr.edge(3)) <= 1 && std::abs(tr - s->bottom_right_col) <= 1))
            return capitalK();
    }
    if (d >= q.h3 && k.feetClear() && T1.mid_right - T1.mid_left < 2 && T1.last_end - T1.last_start < 2 &&
        s->top_left_col > k.pl.edge(1) && !(k.pl.edge(3) > s->bottom_left_col && s->bottom_left_col < q.w8) &&
        s->top_right_col <= k.pr.edge(1) && s->bottom_right_col < k.pr.edge(3))
        return one(kHash);
    return x();
}

// K needs a deep margin on the right. After the two hand-overs to barH() the answer is K or
// nothing.
int Hmn::capitalK()
{
    const auto& q = this->q();
    if (!(Mb > q.w724 && t < q.h2 + q.h6 && b > q.h3 && splitFree()))
        return barH();
    if (Ma > q.w6 && t >= b)
        return barH();
    // Overlapping bays, the bottom one wholly left of the top one at their inner ends, are parted
    // by a diagonal rather than joined like the arms of a K.
    if (Ma <= q.w6 && t > b && T1.last_start >= q.w2 && B1.first_end < T1.last_start)
        return 0;
    // A left side dented as deeply as the right one has no stem.
    if (std::abs(Ma - Mb) <= 2 && k.pl.edge(2) - k.pl.edge(1) > 1 && k.pl.edge(2) - k.pl.edge(3) > 1)
        return 0;
    if (s->diff_sum_top_left < -2) {
        // The ink reaching more than three columns further right in the middle than at both bays
        // is a bulge, where a K draws in.
        const int m = (t + b) / 2;
        if (rb(m) - rb(t) > 3 && rb(m) - rb(b) > 3)
            return 0;
    }
    if (lines(-5, 4) && T1.last_start - lm(t) - (b - t) > q.h3)
        return 0;
    return one(kK);
}

// Letters with a bar between the bays: H, or N when the bays' narrow ends lie on opposite sides of
// the middle. No bar, or bays too high, too low or too close, sends the shape to shortTopN().
int Hmn::barH()
{
    const auto& q = this->q();
    const bool balanced = std::abs(ftl - fbr) <= 2 && std::abs(fbl - ftr) <= 2 && std::abs(fbl - fbr) <= 2 &&
                          std::abs(ftl - ftr) <= 2;
    if (s->upper_hbar == 0)
        return shortTopN();
    if (s->upper_hbar_first > q.h3 && splitFree() && balanced && !(t <= q.h3 - q.h12 || b > q.h2 + q.h6)) {
        if (k.feetClear() && s->has_waist && Wbar < q.w2 + q.w4)
            return 0;
        if (T1.last_start > q.w2 && T1.last_end - T1.last_start <= q.w6 && B1.first_end < q.w2 &&
            B1.first_end - B1.first_start <= q.w6) {
            // Narrow bay ends would speak for N, but a gap that keeps its width between parallel
            // stems is still an H if all four feet stand out. With q.w8 = 4, a top gap of 9 at its
            // middle and 7 just above its end passes; 9 and 4 makes an N.
            if (std::abs(len1(T1.mid_row) - len1(t - 1)) < q.w8 && std::abs(len1(B1.mid_row) - len1(b + 1)) < q.w8 &&
                lines(-1, 1) && ftl > 1 && ftr > 1 && fbl > 1 && fbr > 1)
                return one(kH);
            return one(kN);
        }
        const int m = T1.mid_row;
        // The sum is the right stem's width minus the left one's. Ink from column 2 to a bay
        // starting at 7 gives -5, and a bay ending at 18 with ink to 25 gives 7, so 2 is compared
        // with q.h4.
        if ((lm(m) - T1.mid_left) + (rb(m) - T1.mid_right) <= q.h4)
            return one(kH);
        return 0;
    }
    const bool outside = t <= q.h3 - q.h12 || b >= q.h2 + q.h6 || b - t < 2;
    // the bar's first row is compared with a width fraction, as the rule has it
    if (s->upper_hbar_first >= q.w3 && splitFree()) {
        if (outside)
            return shortTopN();
        if (s->left_stroke > 2 && bayLines(2, -3))
            return 0;
        // Just one stroke reaches the top two rows, and it ends left of the top bay's centre; an H
        // or N has both stems there.
        if (lines(-1, 1) && ftl == 0 && fbl == 0 && ftr == 0 && fbr >= q.w6 && s->top_left_col < 2 &&
            s->bottom_left_col < 2 && (w - 1) - s->top_right_col >= q.w6 && b < q.h2 && runs(0) == 2 &&
            runs(1) == 2 && st1(0) < T1.gravity_col && st1(1) < T1.gravity_col)
            return reject(s, 1);
        // A much deeper right margin suggests R; if that verifier declines, the N and H tests
        // still follow.
        if (Mb >= q.w524 && Mb - Ma >= q.w8 && handOff(s, FRE_broken_capital_R))
            return 1;
        if (T1.last_start > q.w2 && T1.last_end - T1.last_start <= q.w6 && B1.first_end < q.w2 &&
            B1.first_end - B1.first_start <= q.w6)
            return one(kN);
        return one(kH);
    }
    if (outside)
        return shortTopN();
    const Side &pl = k.pl, &pr = k.pr;
    // H by its outline, for a bar too high for the test above or for a split bay: level sides,
    // four feet, and bays still wide where they end.
    if (std::abs(pl.edge(1) - pl.edge(2)) <= 1 && std::abs(pl.edge(3) - pl.edge(2)) <= 1 &&
        std::abs(pr.edge(1) - pr.edge(2)) <= 1 && std::abs(pr.edge(3) - pr.edge(2)) <= 1 && ftl >= q.w12 &&
        ftr >= q.w12 && fbl >= q.w12 && fbr >= q.w12 && T1.last_end - T1.last_start > q.w6 &&
        B1.first_end - B1.first_start > q.w6)
        return one(kH);
    return shortTopN();
}

// n: a top bay whose middle lies in the first q.h6 rows, well above the middle of the bottom bay,
// and two vertical bars. A shape outside this goes to lowW().
int Hmn::shortTopN()
{
    const auto& q = this->q();
    if (!(s->prone_2 == 0 && splitFree() && V == 2 && T1.mid_row <= q.h6 && dm >= q.h3))
        return lowW();
    if (k.pr.jumps() == 1 && (std::abs(k.pr.jumpRow(0)) < q.h2 || k.pr.jumpSize(0) > q.w2 + q.w6))
        return 0;
    if (T1.open_start > q.w2 && (s->wing_row2 != 0 || s->single_wing_row_a != 0 || s->single_wing_row_b != 0))
        return 0;
    if (runs(0) == 2 && runs(1) == 2 && st1(0) <= T1.gravity_col && st1(0) <= q.w2 && st1(1) <= T1.gravity_col &&
        st1(1) <= q.w2)
        return reject(s, 1);
    if (T1.last_start > q.w2 && (t >= q.h3 || k.type == 5))
        return lowW();
    // The first term is the left stroke's width at the top bay's end, the second minus its width
    // at the bottom bay's middle. A stroke of 14 that thins to 3 gives 11 and is refused when q.h4
    // is 8.
    if (s->right_stroke == -5 && h <= w && B1.first_start - B1.last_start > q.h3 && runs(t) == 3 &&
        runs(B1.mid_row) == 3 && (st1(t) - lm(t)) + (lm(B1.mid_row) - B1.mid_left) > q.h4)
        return 0;
    if (T1.gravity_col - B1.gravity_col <= q.h4)
        return one(kn);
    return 0;
}

// W with a very low bottom bay. Once the outline fits, the shape is W or refused and does not go
// on to uShape().
int Hmn::lowW()
{
    const auto& q = this->q();
    if (lines(-1, 1) && k.sl.count() == 0 && k.sr.count() == 0 && k.nLB() == 0 && k.nRB() == 0 &&
        B1.mid_row >= q.h2 + q.h3 && bayLines(2, -3) && B1.first_end <= q.w2 + q.w8 &&
        B1.first_end <= T1.gravity_col + q.w8 && B1.first_start >= T1.mid_left + q.w8 && B1.single_bay == 0 &&
        s->top_left_col < s->bottom_left_col && !(w < h && fbr > 2)) {
        if (k.nSB() > 0 && k.SB.gravity_col > B1.gravity_col)
            return 0;
        // both stems' lower ends stay put or move in
        if (s->diff_sum_bottom_left < 1 && s->diff_sum_bottom_right < 1)
            return wW();
        return 0;
    }
    return uShape();
}

// u, with W and N picked out on the way, since they share two bars and a low bottom bay.
int Hmn::uShape()
{
    const auto& q = this->q();
    const Side &pl = k.pl, &pr = k.pr;
    if (!(V == 2 && B1.mid_row >= q.h2 + q.h4) || !splitFree() || dm < q.h3 || B1.first_start <= q.w3) {
        // u with a very low bottom bay
        if (B1.mid_row >= q.h2 + q.h3 && t > (h - 1) - q.h524 && splitFree() && dm >= q.h3 && B1.first_start > q.w3) {
            if (s->left_stroke > 3 && T1.open_start > q.w2)
                return 0;
            if (lines(-1, 1) && B1.first_end < T1.gravity_col)
                return 0;
            return u();
        }
        return testsN();
    }
    const int tl = s->top_left_col;
    if (std::abs(tl - pl.edge(1)) <= 1 && std::abs(tl - pl.edge(2)) <= 1 && std::abs(tl - pl.edge(3)) <= 1 &&
        std::abs(tl - s->bottom_left_col) <= 1 && s->top_right_col < pr.edge(1) && pr.edge(1) < pr.edge(2) &&
        pr.edge(2) < pr.edge(3) && pr.edge(3) < s->bottom_right_col)
        return 0;
    if (bayLines(1, -3) && lines(-1, 1) && ftl < 2 && ftr < 2 && fbl < 2 && fbr < 2 && t >= q.h4 && b <= q.h2 + q.h4 &&
        b - t >= q.h4 && B1.first_end < q.w2 && T1.last_start > q.w2 && T1.open_start <= q.w3 &&
        B1.open_start <= q.w3 && T1.open_end >= q.w2 + q.w6 && B1.open_end >= q.w2 + q.w6)
        return one(kN);
    // Both bays centred means w: either both sides draw in steadily downwards, or the top bay ends
    // above the middle.
    if (std::abs(T1.gravity_col - q.w2) <= q.w12 && std::abs(B1.gravity_col - q.w2) <= q.w12) {
        if (pl.edge(1) < pl.edge(2) && pl.edge(2) < pl.edge(3) && pr.edge(1) > pr.edge(2) && pr.edge(2) > pr.edge(3))
            return wW();
        if (t < q.h2)
            return wW();
    }
    if (s->left_stroke > 3 && s->inner_line_code != 2 && T1.open_start > q.w2 + q.w12)
        return 0;
    if (B1.first_end < q.w3 && B1.first_end < T1.gravity_col && b > q.h2 + q.h6 && t > b)
        return 0;
    if (s->left_stroke == 1 && fbl > 2)
        return 0;
    if (s->inner_line_run == -3 && fbl > 0 && s->inner_foot[2] > 0 && s->inner_foot[3] == 0 && fbr == 0 &&
        lines(-1, 1) && s->inner_line_code == 1 && B1.first_end < q.w2 && T1.last_start > q.w2 && b <= t)
        return one(kN);
    if (b <= q.h2 + q.h6) {
        if (ftl < ftr && ftr > 2 && fbr > 2 && s->inner_foot[1] == 0)
            return 0;
        if (s->inner_foot[0] < 1 || s->inner_foot[1] < 1)
            return 0;
    }
    // A u is open at the top and merely notched below: bays 20 and 6 columns across differ by 14,
    // well over a q.w8 of 4.
    if ((T1.mid_right - T1.mid_left) - (B1.mid_right - B1.mid_left) > q.w8)
        return u();
    return 0;
}

// N by elimination. Past the three gates the tests refuse one lookalike after another, with one
// exit for M, and what is left is N; a new test must therefore return 0 and not pass the shape on.
int Hmn::testsN()
{
    const auto& q = this->q();
    const Side &pl = k.pl, &pr = k.pr;
    if (!(dm >= q.h6 && T1.gravity_col >= B1.gravity_col))
        return splitM();
    if (T1.single_bay != 0)
        return wideTopM(false);
    if (!(B1.single_bay == 0 && t > q.h724 && b < q.h2 + q.h6 && k.nLB() == 0 && k.nRB() == 0))
        return splitM();
    // Two of the tests below apply in this pass alone.
    const bool cut = passMode(s) == kCutPass;
    if (k.type == 2 && s->prev_char_class == kSmallClass && s->prev_char_code != kSmallL &&
        (!lines(-1, 1) || s->inner_line_run != -3))
        return 0;
    if (k.nST() > 0 || k.nSB() > 0)
        return 0;
    if (k.type == 2 && fbr > 1 && T1.open_start > q.w3)
        return 0;
    if (cut && fbr > 0 && k.type == 2 && T1.open_start >= q.w2 + q.w12)
        return 0;
    if (T1.open_start > q.w2 && k.type == 2 && B1.open_end < T1.open_start && B1.first_start > B1.gravity_col &&
        lines(-1, 1))
        return 0;
    if (cut && t < q.h2 && b < q.h4)
        return 0;
    // A level left side with a right side drawing in downwards is accepted just with inner feet at
    // positions 1 and 2 and none at 0 and 3.
    if (T1.open_start >= q.w2 && std::abs(pl.edge(1) - pl.edge(2)) <= 1 && std::abs(pl.edge(2) - pl.edge(3)) <= 1 &&
        std::abs(pl.edge(1) - pl.edge(3)) <= 1 && pr.edge(1) > pr.edge(2) && pr.edge(2) > pr.edge(3) &&
        B1.open_end < T1.last_start) {
        if (s->inner_foot[0] != 0 || s->inner_foot[1] < q.w8 || s->inner_foot[2] < q.w8 || s->inner_foot[3] != 0)
            return 0;
    }
    if (t > q.h2 + q.h4 && b > q.h3 + q.h12)
        return 0;
    if (s->prev_char_class == kSmallClass && ftr > 0 && fbr > 0 && k.sr.count() > 1)
        return 0;
    if (bayLines(1, -1) && (B1.first_end > B1.gravity_col || T1.last_start < T1.gravity_col))
        return 0;
    if (lines(-2, 3))
        return 0;
    if (s->left_stroke == 1 && s->inner_line_code == 1 && T1.open_start >= q.w2 + q.w6 && T1.mid_left >= q.w2 + q.w6 &&
        s->prev_char_class == kSmallClass)
        return 0;
    if (t > h - q.h12 && b > q.h3 && B1.open_start < q.w3 && B1.mid_right > B1.open_start)
        return 0;
    if (lines(-1, 1) && B1.open_end < q.w3 + q.w12 && T1.open_start >= B1.open_end)
        return 0;
    if (s->inner_foot[3] == 0 && fbr == 0 && s->inner_foot[2] >= q.w4 && s->inner_foot[1] < q.w8 &&
        k.sr.count() == 0 && k.sl.count() > 0 && k.sl.absRow(0) < q.h3)
        return 0;
    if (T1.open_start <= q.w3 && T1.open_end < q.w2 && B1.open_end > T1.open_end && T1.mid_left > T1.open_end &&
        fbl == 0 && ftr == 0)
        return 0;
    // e is how far the bays overlap. For t = 30 and b = 20 the rows 24 to 26 are read; more than
    // four runs in all three means at least four strokes, too many for an N.
    const int e = t - b;
    if (e > 1) {
        const int kk = b + e / 2;
        const bool three = runs(kk) > 4 && runs(kk - 1) > 4 && runs(kk + 1) > 4;
        if (three && t >= q.h2 + q.h4 && b >= q.h3 && B1.open_end <= q.w3)
            return 0;
        if (ftl > 1 && ftr > 1 && fbl > 1 && fbr > 1 && s->inner_foot[0] == 0 && s->inner_foot[1] == 0 &&
            s->inner_foot[2] > 1 && s->inner_foot[3] > 1 && three)
            return one(kM);
    }
    if (k.sr.count() > 0 && k.sr.row(0) < 0 && k.sr.absRow(0) < q.h4 && k.sr.size(0) > q.h3)
        return 0;
    if (std::abs(pl.edge(1) - pl.edge(2)) <= 1 && std::abs(pl.edge(2) - pl.edge(3)) <= 1 &&
        pr.edge(0) - pr.edge(2) > 1 && pr.edge(2) - pr.edge(4) > 1 && pr.edge(1) - pr.edge(3) > 1)
        return 0;
    {
        // Both sides move left going down, the right one more. The long sum is the top width minus
        // the bottom width: 24 and 18 give 6, over the limit of 4.
        const int dl = pl.edge(1) - pl.edge(3), dr = pr.edge(1) - pr.edge(3);
        if (dl > 1 && dr > 3 && dr - dl > 1 && (pl.edge(4) - pr.edge(4)) + (pr.edge(0) - pl.edge(0)) > 4 &&
            B1.mid_right - B1.first_end < 2 && B1.first_end - B1.first_start > 2)
            return 0;
    }
    const bool corner = (k.sl.count() == 1 && k.sl.row(0) < 0 && k.sl.size(0) > q.h8) ||
                        (!(k.sl.count() == 1 && k.sl.row(0) < 0 && k.sl.size(0) > q.h8) &&
                         pl.edge(1) - pl.edge(0) > q.h8);
    if (corner && (T1.first_start - s->top_left_col) + (B1.last_end - s->bottom_right_col) > q.h3)
        return 0;
    // As in barH(), the right stroke's width minus the left one's, here at the bottom bay. A wider
    // left stroke gives a negative sum and passes.
    const int m = B1.mid_row;
    if ((lm(m) - B1.mid_left) + (rb(m) - B1.mid_right) > q.h4)
        return 0;
    return one(kN);
}

// m and M with a split bottom bay under a shallow, unsplit top one and three bars. At least three
// strokes must cross the bottom bay's middle row.
int Hmn::splitM()
{
    const auto& q = this->q();
    if (!(T1.single_bay == 0 && B1.single_bay != 0 && T1.mid_row <= q.h8 && V == 3))
        return wideTopM(false);
    if (dm < q.h4)
        return outlineM(true);
    if (std::abs(fbl - fbr) > q.w8)
        return wideTopM(true);
    if (std::abs(B1.gravity_col - T1.gravity_col) > q.w4)
        return outlineM(true);
    if (runs(B1.mid_row) < 4)
        return 0;
    return one(k.type == 2 ? km : kM);
}

// M with a wide V at the top. fromSecond means splitM() has already found dm to be at least q.h4,
// so that test is not repeated.
int Hmn::wideTopM(bool fromSecond)
{
    const auto& q = this->q();
    if (!fromSecond && dm < q.h4)
        return outlineM(false);
    if (std::abs(B1.gravity_col - T1.gravity_col) > q.w4 || T1.single_bay != 0)
        return outlineM(false);
    // An unsplit bottom bay must still show three strokes, hence four runs, in its first two rows.
    if (B1.single_bay == 0 && (runs(b) < 4 || runs(b + 1) < 4))
        return outlineM(false);
    if (!(k.nLB() == 0 && k.nRB() == 0 && T1.open_end - T1.open_start >= q.w4))
        return outlineM(false);
    // the row b is compared with a width fraction, as the rule has it
    if (t <= q.h6 && b <= q.w8 && T1.open_start > q.w2)
        return 0;
    if (T1.open_end <= q.w2 && T1.open_start < q.w4 && lines(-1, 1))
        return 0;
    if (std::abs((t - T1.first_row) - (B1.last_row - b)) > q.h2)
        return 0;
    // Compares how far each wall of the V moves in its upper and lower half. A left wall at
    // columns 4, 16 and 18 gives 12 - 2 = 10, a funnel; a straight one at 4, 11 and 18 gives 0.
    if ((T1.mid_left - T1.first_start) - (T1.last_start - T1.mid_left) > q.h3 &&
        (T1.first_end - T1.mid_right) - (T1.mid_right - T1.last_end) > q.h3)
        return 0;
    if (T1.open_end <= T1.mid_right || T1.open_start >= T1.mid_left)
        return 0;
    if (k.sr.count() < 1 || k.sr.absRow(0) <= q.h4 || k.sr.absRow(0) >= q.h2 + q.h6 || k.sr.size(0) <= q.w6)
        return one(kM);
    return 0;
}

// M by the outline of bays that overlap the middle row. The second set of limits takes a narrower
// top opening, but asks for feet at the bottom in return.
int Hmn::outlineM(bool fromSecond)
{
    const auto& q = this->q();
    if (!fromSecond && B1.single_bay == 0)
        return centredW();
    if (t > q.h2 && b < q.h2 && T1.first_start < q.w3 && T1.first_end > q.w2 + q.w6 && T1.last_start > q.w3 + 1 &&
        T1.last_end < q.w2 + q.w8 && T1.last_end - T1.last_start <= q.w8 && B1.first_end - B1.first_start <= q.w8 &&
        B1.last_start < q.w3 && B1.last_end > q.w2 + q.w6)
        return one(kM);
    if (t > q.h3 && b < q.h2 && T1.first_start >= q.w3 && T1.first_end <= q.w2 + q.w4 && T1.last_start > q.w3 + 1 &&
        T1.last_end < q.w2 + q.w8 && T1.last_end - T1.last_start <= q.w8 && fbl >= q.w12 &&
        (fbr >= q.w12 || (s->right_stroke == -2 && fbr >= 0)))
        return one(kM);
    return centredW();
}

// w with a split top bay, or slanting sides in its place, over an unsplit bottom bay. Past that
// gate the tests refuse, and what is left is w.
int Hmn::centredW()
{
    const auto& q = this->q();
    const bool runs15 = T1.single_bay != 0 ||
                        (lines(-2, 3) && (s->inner_line_code == 1 || s->inner_line_code == 2) &&
                         (s->inner_line_run == -3 || s->inner_line_run == -1));
    if (!runs15 || B1.single_bay != 0)
        return widthsW();
    // The top bay's centre must lie near the bottom bay's opening: columns 8 to 14 with q.w524 = 5
    // allow 3 to 19.
    if (T1.gravity_col - B1.open_end > q.w524 || B1.open_start - T1.gravity_col > q.w524)
        return 0;
    if (fbl > 2 && fbr > 2)
        return 0;
    if (B1.first_end <= q.w3 && T1.gravity_col > B1.first_end && T1.gravity_col >= B1.open_end && lines(-1, 1))
        return 0;
    if (b < q.h724)
        return 0;
    if (fbr > 0 && (s->left_stroke == 1 || s->right_stroke == -1))
        return 0;
    if (ftl == 0 && s->inner_foot[0] == 0 && ftr == 0 && s->inner_foot[1] == 0 && k.nLB() == 0 &&
        k.sr.count() == 1 && k.sr.row(0) < 0 && k.sr.absRow(0) < q.h2 && s->right_stroke != -1 &&
        s->right_stroke != -2 && s->single_wing_row_a >= q.h6)
        return 0;
    if (lines(-2, 1) && B1.first_end <= q.w4 && (passMode(s) == kCutPass || bayLines(1, -3)))
        return 0;
    if (T1.single_bay != 0 && T1.open_start > q.w2 + q.w6 && T1.open_end > q.w2 + q.w4)
        return 0;
    const int m = T1.mid_row;
    if (T1.first_start > q.w2 + q.w12 && s->top_hbar && s->top_hbar_width > w - q.w12 && st1(m) - lm(m) > q.w2 &&
        q.w2 > kWideRow)
        return 0;
    // A split top bay over a right edge drawn in at the top: the third
    // stroke of row h/6 much wider than the first is no w. The column the
    // rule measures the first stroke from is the row's own leftmost black.
    const int r = q.h6;
    if (T1.single_bay != 0 && k.nLP() == 0 && lines(-5, 1) && runs(r) == 4) {
        // Four runs guarantee that run 3 exists. If run 2 starts at 14 with length 6 and run 3 at
        // 32, the third stroke is 12 wide; against a first stroke of 4 the excess of 8 is refused
        // when q.h6 is 6.
        const int third = k.g.start(r, 3) - k.g.start(r, 2) - k.g.length(r, 2);
        const int first = k.g.start(r, 1) - lm(r);
        if (q.h6 < third - first)
            return 0;
    }
    return wW();
}

// Last resort for w, by its taper: the top must be wider than the bottom by q.w6 or more, with
// centred bays on either side of the middle row.
int Hmn::widthsW()
{
    const auto& q = this->q();
    if (Wtop < 0 || Wbot < 0)
        return 0;
    if (Wtop - Wbot < q.w6 || t >= q.h2)
        return 0;
    if (b <= q.h2)
        return 0;
    if (std::abs(T1.gravity_col - q.w2) > q.w6 || std::abs(B1.gravity_col - q.w2) > q.w6)
        return 0;
    if (b - t < q.h524)
        return 0;
    return wW();
}

} // namespace

extern "C" int FRE_HMNWnu(FRE_CHAR_STATE* s)
{
    // The check comes first because the constructor already reads the state and its bays.
    if (!usable(s))
        return 0;
    Hmn d(s);
    return d.run();
}
