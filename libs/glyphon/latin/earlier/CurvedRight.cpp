// Shapes without a loop whose bays open to the right: the curved shapes (C,
// c, G, e, o, 6 and the stroke letters t, f, r reaching them), E or f by the
// bars (keys 1900, 2900), and t, f, r, l or e (key 2600) before the curved
// shapes.
#include "libs/glyphon/latin/earlier/Earlier.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// These codes are what the steps pass to the exit helpers. A step that cannot settle the case of a
// letter passes the small and the capital code together, as cC() does.
constexpr uint16_t kE = 69, kf = 102, kt = 116, kr = 114, kl = 108, ke = 101, kC = 67, kc = 99, kG = 71, k6 = 54,
                   ko = 111, kO = 79, kParen = 40, kI = 73;
constexpr int kDigitClass = 2, kSmallClass = 3;
// shapes narrower than this are refused unless their right ends reach w/3;
// the euro-like tall C is refused above this height; the small shape of
// step 2 and the 'r' width ratio
constexpr int kNarrow = 10, kTallC = 40, kSmallH = 14, kSmallW = 9, kShortR = 12;
// Applies only below the height kShortR: at h = 10 a shape 18 wide is over 1.7 * 10 = 17 and is
// refused as 'r', while at h = 12 the ratio is not tested.
constexpr double kWideR = 1.7;
// no bound on the hook column
constexpr int kNoBound = 999;

// One past the end of the first inner gap of a row (0 without one).
int gapEnd(const Rows& g, int r) { return g.runs(r) >= 3 ? g.start(r, 1) + g.length(r, 1) : 0; }

// Decides one character by walking numbered steps. run() holds the step number; a step method
// returns 0 or more to end the search, or -1 to go on, and those taking `next` set it before
// returning -1. Regions, profiles and rows come from k, while the hook and bar members get their
// values in step 12 and are read only from then on. A step moved ahead of step 12 would see their
// defaults.
struct Cg {
    Letter k;
    FRE_CHAR_STATE* s;
    const FRE_REGION &R1, &R2;
    int h, w, nR;
    // the hook below a right bay and the bars (step 12)
    int t = -1, bottom = -1, y = -1, v = 0, ht = 0, B = kNoBound;
    // A t of -1 means that no hook was found, and later steps test for it. Ec is 0 without an
    // upper bar, so w - Ec is then the whole width and fails the narrow-margin test in step 12.
    int Ec = 0, Et = -1, Eb = -1, Rb = -1, rmStar = 0;
    // k has to stay declared before the other members: they are initialised in declaration order,
    // and R1, R2 and nR are taken from it. R1 and R2 refer into this object's own k, so a copied
    // Cg would still point at the regions of the object it was copied from.
    explicit Cg(FRE_CHAR_STATE* st)
        : k(st), s(st), R1(k.RB), R2(k.RB2), h(st->height), w(st->width), nR(k.nRB())
    {
    }
    const fre::verify::Rungs& q() const { return k.q; }
    int PL(int i) const { return k.pl.edge(i); }
    int PR(int i) const { return k.pr.edge(i); }
    // jumps and steps counted from 1 as the rules count them
    int PRrow(int i) const { return k.pr.jumpRow(i - 1); }
    // The sign of a step or jump row is a separate mark, so position tests take abs() and
    // direction tests compare with 0. These wrappers subtract 1: QRrow(1) reads entry 0. Direct
    // calls such as k.pr.jumpSize(0) count from 0 and mean the same jump as PRrow(1).
    int QRrow(int i) const { return k.sr.row(i - 1); }
    int QRsize(int i) const { return k.sr.size(i - 1); }
    int one(uint16_t c) { return exitCode(s, c, 32); }
    int cC() { return exitWith(s, kc, kC, 16); }
    int e1() { return exitCode(s, ke, 1); }
    // The lower right foot is left out on purpose of the test: a shape with foot_right set still
    // passes, unlike one with any of the other three.
    bool threeFeetClear() const { return s->top_foot_left == 0 && s->top_foot_right == 0 && s->foot_left == 0; }
    int run();
    int entry(int& next);
    int neckE();
    int innerGapE();
    int jumpsE(int& next);
    int openings(int& next);
    int stackedE();
    void hookAndBars();
    int rDecision();
    int plusAndStrokes(int& next);
    int singleBays(int& next);
    int hookUpper(int& next);
    int sixOrG();
    int noUpperHook(int& next);
    int lowerG();
    int hookShape();
    int hookOnly(int& next);
    int leftMargin();
    int openCurves();
    int wings();
};

// Screens out shapes that later steps must not see and settles pairs of bays parted by one row. It
// returns 1 if the euro handler took the shape, 0 for a refusal, and otherwise -1 with step 2 as
// the next.
int Cg::entry(int& next)
{
    const auto& q = this->q();
    if (handOff(s, FRE_old_EURO_SIGN))
        return 1;
    // All of these conditions must hold together, including a height above kTallC; a lower shape
    // with the same outline goes on to the tests below.
    if (s->left_stroke == 4 && k.type == 6 && s->prev_char_class == 0 && nR == 1 && R1.kind == 4 &&
        R1.last_row < q.h2 && k.sr.count() == 1 && QRrow(1) < 0 && std::abs(QRrow(1)) < q.h2 &&
        R1.open_end >= s->bottom_right_col && R1.mid_right <= q.w2 + q.w6 && w < q.h2 + q.h12 && h > kTallC)
        return 0;
    if (nR == 2 && R1.kind == 2 && R2.kind == 4)
        return 0;
    if (k.nLB() > 0)
        return 0;
    // One short right end is enough for the refusal. With w = 9 and w/3 = 3, a top right column of
    // 2 refuses the shape even if the bottom reaches the edge.
    if (w < kNarrow && (s->top_right_col < q.w3 || s->bottom_right_col < q.w3))
        return 0;
    if (nR == 1 && R1.kind == 2 && R1.first_row <= q.h3)
        return 0;
    if (nR == 2) {
        // The bays need at least one full row between them: an upper bay ending in row 5 and a
        // lower one starting in row 6 are refused, while a start in row 7 leaves row 6 as the bar.
        if (R2.first_row - R1.last_row < 2)
            return 0;
        if (R2.kind == 2 && R2.first_row <= q.h3)
            return 0;
        if (R1.kind != 4) {
            next = 2;
            return -1;
        }
        // Exactly one row parts the bays and the upper one is shallow. G needs the lower bay to
        // begin between h/3 and h/2 and to be deeper than one column or to pass the inner gap of
        // its second row. c or C needs the parting near the middle and both openings more than one
        // column short of the right edge. What remains is read as o or O.
        if (R2.kind == 2 && R2.first_row - R1.last_row == 2 && R1.mid_right - R1.open_end <= q.w6) {
            if (q.h3 < R2.first_row && R2.first_row <= q.h2 &&
                (R2.mid_right - R2.open_end > 1 ||
                 (k.g.runs(R2.first_row + 1) >= 3 && R2.mid_right > gapEnd(k.g, R2.first_row + 1))))
                return exitCode(s, kG, 1);
            if (R1.last_row <= q.h2 && R2.first_row > q.h2 && (w - 1) - R1.open_end > 1 && (w - 1) - R2.open_end > 1)
                return cC();
            return exitWith(s, ko, kO, 17);
        }
    }
    // An upper bay may reach one row below the middle, but no further. This also covers two-bay
    // shapes that passed the block above without a decision.
    if (nR >= 1 && R1.kind == 4 && R1.last_row > q.h2 + 1)
        return 0;
    next = 2;
    return -1;
}

// Looks for the bar of an e as a neck under the upper bay. Step 3 calls it only when R1 exists,
// has kind 4 and ends above the middle. Here -2 means that the left stroke is not of kind 4 and
// sends run() to step 6, while -1 leads to step 4.
int Cg::neckE()
{
    const auto& q = this->q();
    int16_t cL = 0, rL = 0, cR = 0, rR = 0;
    FRE_real_neck(s, &cL, &rL, &cR, &rR, 2, 3, 2, 0, R1.mid_row, R1.last_row + 1);
    if (s->left_stroke != 4)
        return -2;
    // The neck must be almost level: its two ends lie at most one row apart, and the right end is
    // 0 to 2 columns to the right of the left end. A pair of bays whose lower opening ends no
    // further right than the upper one, itself past the middle, is kept out.
    if (s->top_foot_left == 0 && s->foot_left == 0 && k.sr.count() == 2 && QRrow(1) < 0 && R1.last_row > q.h4 &&
        !(nR == 2 && R1.kind == 4 && R2.kind == 2 && R2.open_end <= R1.open_end && R1.open_end > q.w2) &&
        std::abs(QRrow(1)) < q.h2 && QRrow(2) > q.h2 && std::abs(rL - rR) <= 1 && 0 <= cR - cL && cR - cL <= 2)
        return e1();
    // A second way to e, for two bays on either side of the middle. The neck may be wider here, up
    // to under w/3, but its ends must lie between the bottom of the upper bay and the opening of
    // the lower one, and that opening must span at least w/2.
    if (nR == 2 && k.feetClear() && k.pr.jumps() == 2 && PRrow(1) < 0 && std::abs(PRrow(1)) < q.h2 &&
        PRrow(2) > q.h2 && R1.kind == 4 && R2.kind == 2 && R1.first_row < 3 && R1.last_row < q.h2 &&
        R2.first_row > q.h2 && rL >= q.h4 && rR >= q.h4 && std::abs(rL - rR) <= 1 && cR - cL < q.w3 &&
        R1.mid_left < cL && cR < R2.open_end && R2.open_end - R2.open_start + 1 >= q.w2)
        return e1();
    return -1;
}

// Finds an e from the way the white closes at the foot of the upper bay, comparing the bay's
// opening and deepest column with the inner gap one row higher. It gives no refusal: anything
// other than e returns -1, and run() moves on to step 7.
int Cg::innerGapE()
{
    const auto& q = this->q();
    const Rows& g = k.g;
    if (!(nR == 2 && R1.kind == 4 && R2.kind == 2 && R1.last_row < q.h2 && R2.first_row > q.h2 && k.nLB() == 0 &&
          k.sl.count() == 0 && k.nST() == 0 && k.nSB() == 0 && threeFeetClear() && k.pr.jumps() == 2 &&
          R1.last_row <= std::abs(PRrow(1)) && std::abs(PRrow(1)) < q.h2 + q.h12))
        return -1;
    const int r = R1.last_row, a = R1.open_start;
    // Runs are the white stretches of a row with both margins counted, so the last inner gap has
    // index runs - 2: with four runs, 0 and 3 are the margins and 2 is the gap wanted.
    const int lastGap = g.runs(r - 1) - 2;
    const int gs = g.start(r - 1, lastGap), ge = gs + g.length(r - 1, lastGap) - 1;
    // The gap start is used only if it lies at or right of the opening and less than w/2 away.
    // With a = 6 and w/2 = 10, a gap start of 9 is kept, while 5 and 16 both fall back to 6.
    const int sp = gs < a || gs - a >= q.w2 ? a : gs;
    const int ep = std::min<int>(ge, R1.open_end);
    auto one = [&](int x) { return g.runs(x) == 3; };
    auto gS = [&](int x) { return g.start(x, 1); };
    auto gE = [&](int x) { return g.start(x, 1) + g.length(x, 1) - 1; };
    // The single inner gap tapers over the last three rows of the bay: its left end moves right
    // and its right end moves left, as above a closing bar. The test r - 2 > 0 comes first because
    // the rows above are read after it.
    if (r - 2 > 0 && R1.first_row < 3 && one(r) && one(r - 1) && one(r - 2) && gS(r) > gS(r - 1) && gS(r) > gS(r - 2) &&
        gS(r - 1) >= gS(r - 2) && gE(r) < gE(r - 1) && gE(r) < gE(r - 2) && gE(r - 1) <= gE(r - 2))
        return e1();
    if (R1.mid_right - ep > 1 && (ep <= q.w2 || (R1.mid_left <= a && R1.first_row < 3)))
        return e1();
    if (sp - R1.mid_left > 2 && sp >= q.w2 && R1.last_row - R1.first_row > 2)
        return e1();
    if (a - R1.mid_left > 2 && R1.first_row < 2)
        return e1();
    if (ep <= R1.mid_right && a - R1.mid_left > 1 && R2.open_end - ep > 2)
        return e1();
    return -1;
}

// Tests for e by the two jumps of the right profile, which must frame the end of the upper bay.
// Failing the frame leads to step 9 and having no bay to step 10, because step 9 reads R1.
int Cg::jumpsE(int& next)
{
    const auto& q = this->q();
    const Rows& g = k.g;
    if (nR == 0) {
        next = 10;
        return -1;
    }
    // The last condition weighs the part above the first jump against the part below the second.
    // With h = 20 and the second jump at row 13, six rows lie below it, 3 * 6 / 2 = 9, so the
    // first jump must be at row 8 or lower down.
    if (!(nR <= 2 && k.pr.jumps() == 2 && k.sl.count() == 0 && k.nST() == 0 && k.nSB() == 0 && threeFeetClear() &&
          q.h3 < R1.last_row && R1.last_row < q.h2 + q.h6 && R1.last_row < std::abs(PRrow(2)) &&
          R1.last_row - std::abs(PRrow(1)) <= 1 && std::abs(PRrow(1)) + 1 >= 3 * (h - 1 - std::abs(PRrow(2))) / 2)) {
        next = 9;
        return -1;
    }
    const int r = std::abs(PRrow(1));
    const int m = std::max(g.runs(r - 1), g.runs(r));
    // Black is counted as the width less all white runs, margins included. A row outside the shape
    // gives -1, which loses in the max() below against any real row.
    auto blackOf = [&](int x) {
        if (!g.in(x))
            return -1;
        int white = 0;
        for (int i = 0; i < g.runs(x); ++i)
            white += g.length(x, i);
        return w - white;
    };
    const int b = std::max(blackOf(r - 1), blackOf(r));
    if (m >= 4)
        return e1();
    if (b > q.w2 && R1.open_start - R1.mid_left > 1)
        return e1();
    if (b >= q.w2 + q.w3 && R1.open_start >= R1.mid_left)
        return e1();
    if (R1.kind != 4) {
        next = 10;
        return -1;
    }
    const int nr = R1.narrow_row;
    // The last chance for e here is a slit: at its narrowest row, which lies below mid_row, the
    // bay must show one inner gap of at most three columns that starts more than three columns
    // right of the bay's deepest point. Otherwise the shape goes on to step 9.
    if (R1.last_row <= q.h3 + q.h12 || R1.last_row <= nr || R1.mid_row >= nr || g.runs(nr) != 3 ||
        g.length(nr, 1) > 3 || g.start(nr, 1) <= R1.mid_left + 3) {
        next = 9;
        return -1;
    }
    return e1();
}

// Judges shapes whose upper bay is deep but nearly shut at the mouth. If the bay is not like that,
// step 10 follows; if it is, the method ends the search with a refusal, c, G or e.
int Cg::openings(int& next)
{
    const auto& q = this->q();
    const Rows& g = k.g;
    const int d = R1.open_end - R1.open_start;
    if (R1.kind != 4 || R1.last_row < 5 || R1.mid_right - R1.mid_left <= 2 || d > q.w6) {
        next = 10;
        return -1;
    }
    if (nR != 2 || R2.kind != 2)
        return 0;
    if (R2.mid_right - R2.open_end > 2 && R2.open_start - R2.mid_left > 2 &&
        !(s->left_stroke == 1 || s->left_stroke == 2 || s->left_stroke == 4))
        return 0;
    // A mouth wider than two columns, or an upper bay reaching the middle, rules out e. Two
    // openings of about equal width then give c; G needs the right-hand black to be thicker where
    // the lower bay starts than at its middle row.
    if (R1.last_row >= q.h2 || d > 2) {
        if (std::abs(d - (R2.open_end - R2.open_start)) <= 1)
            return one(kc);
        const int f = R2.first_row, n = g.runs(f);
        // Gives the black between the last inner gap and the right margin. The run count n comes
        // from row f and is used for both rows: a gap at 8 with length 4 and a margin starting at
        // 15 give 15 - 12 = 3.
        auto rightBlack = [&](int x) {
            return g.start(x, n - 1) - (g.start(x, n - 2) + g.length(x, n - 2));
        };
        if (n >= 2 && g.in(R2.mid_row) && rightBlack(f) - rightBlack(R2.mid_row) > 1)
            return one(kG);
        return 0;
    }
    return e1();
}

// Looks for an e whose lower bay is shorter than the upper one but still spans more than two rows.
// It can only accept e or return -1, after which step 12 gathers the hook and bar measures.
int Cg::stackedE()
{
    const auto& q = this->q();
    const Rows& g = k.g;
    if (!(nR == 2 && R1.kind == 4 && R2.kind == 2 && R1.last_row > q.h4 && 2 < R2.last_row - R2.first_row &&
          R2.last_row - R2.first_row < R1.last_row - R1.first_row && k.nST() == 0 && k.nSB() == 0 && threeFeetClear() &&
          k.nLB() == 0 && k.sl.count() == 0 && s->top_left_col >= q.w524 && s->bottom_left_col >= q.w8))
        return -1;
    auto sOf = [&](int x) { return g.start(x, 1); };
    for (int r : {R1.last_row - 0, R1.last_row - 1}) {
        if (!g.in(r) || !g.in(r - 2) || !g.in(r + 2))
            continue;
        const int s0 = sOf(r), e = s0 + g.length(r, 1) - 1;
        // The gap start must peak to the right in this row: beyond both neighbouring rows and by
        // at least two columns beyond the rows two away. A start of 9 needs 8 or less next to it
        // and 7 or less further off. Reading two rows up and down is why the bounds are checked
        // first.
        if (g.runs(r) == 3 && s0 - sOf(r - 1) > 0 && s0 - sOf(r - 2) > 1 && s0 - sOf(r + 1) > 0 && s0 - sOf(r + 2) > 1 &&
            R2.open_end - e > 3)
            return one(ke);
        // This test does not need the row to have exactly three runs: it is enough that the gap
        // ends left of both the middle and the bay's centre and at least w/4 short of the bay's
        // deepest column.
        if (e < q.w2 && e < R1.gravity_col && R1.mid_right - e >= q.w4)
            return one(ke);
    }
    return -1;
}

// Fills the hook, bar and width members for the steps after 12. The hook is sought in the rows of
// the lowest bay when there are one or two, and in the lower half less a strip of h/8 when there
// is none.
void Cg::hookAndBars()
{
    const auto& q = this->q();
    const Rows& g = k.g;
    int r0 = -1, r1 = -1;
    B = kNoBound;
    if (nR == 1 || nR == 2) {
        const FRE_REGION& bay = nR == 1 ? R1 : R2;
        r0 = bay.first_row;
        r1 = bay.last_row;
        // Only a bay of kind 2 spanning at least four rows sets a bound. gapEnd() gives 0 for a
        // row without an inner gap, so B then drops to 0 rather than staying at kNoBound.
        if (bay.kind == 2 && r1 - r0 >= 3)
            B = std::min<int>(bay.open_end, gapEnd(g, r0 + 1));
    } else if (nR == 0) {
        r0 = q.h2;
        r1 = h - 1 - q.h8;
    }
    // With three or more right bays no bay is the one below the hook: the
    // search is skipped and no hook is found.
    if (r0 >= 0) {
        int16_t first = -1, end = -1, peak = -1, depth = 0;
        if (FRE_right_bottom_hook(s, &first, &end, &peak, &depth, r0, r1) == 1) {
            t = first;
            bottom = end;
            y = peak;
            v = depth;
            // Both end rows count: a hook from row 12 to row 15 has a height of 4.
            ht = bottom - t + 1;
        }
    }
    // The bar search stops in the row before the first right jump, but no lower than h/2 + h/12.
    // With that limit at 14, a jump at row 10 gives 9 and a jump at row 16 gives 14.
    const int c = std::abs(PRrow(1)) > q.h2 + q.h12 ? q.h2 + q.h12 : std::abs(PRrow(1)) - 1;
    // The result is written into the character state itself, so whatever reads the upper bar
    // fields of this state later sees the values found here.
    s->upper_hbar = FRE_center_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, q.h524, c);
    Ec = s->upper_hbar ? fre::verify::band(s, s->upper_hbar_first, s->upper_hbar_last).average : 0;
    Et = fre::verify::band(s, 0, q.h2 - 1).average;
    {
        int16_t left = 9999, right = -1, widest = -1, mean = -1;
        const int from = q.h2 + q.h6;
        if (from <= h - 1)
            FRE_row_width(s->gap_table, &left, &right, &widest, &mean, from, h - 1);
        // Et, taken from the upper half, and Eb and Rb, taken from the rows below h/2 + h/6, are
        // what step 15 compares to tell a top-heavy r from shapes that also fill the lower right.
        Eb = mean;
        Rb = right;
    }
    rmStar = fre::RightmostWtLen(s, q.h2 - 1);
}

// Ends the search: a shape sent here is either r or refused. Each test names one outline that r
// must not have, such as more than two right steps or a wide bar in the middle.
int Cg::rDecision()
{
    const auto& q = this->q();
    if (k.sr.count() > 2)
        return 0;
    if (h < kShortR && static_cast<double>(w) > kWideR * static_cast<double>(h))
        return 0;
    // jumpSize(0) belongs to the same jump as PRrow(1), so position and size are tested on one
    // jump.
    if (k.pr.jumps() > 0 && PRrow(1) < 0 && std::abs(PRrow(1)) < q.h2 && k.pr.jumpSize(0) > q.h2 + q.h6)
        return 0;
    if (s->middle_hbar && s->middle_hbar_first > q.h4 && s->middle_hbar_last < k.pr.sampleRow(3) &&
        s->middle_hbar_width - (PR(3) - PL(3)) > q.h2)
        return 0;
    if (PL(2) - PR(1) > q.h12)
        return 0;
    return one(kr);
}

// Sorts shapes with side strokes into t, f, r, c or C. Step 18 is set as the next step at the
// start, so every -1 below leads there, including the one for a shape with no single wing on
// either side.
int Cg::plusAndStrokes(int& next)
{
    const auto& q = this->q();
    const int lw = s->single_wing_row_a, rw = s->single_wing_row_b;
    next = 18;
    if (handOff(s, FRE_plus))
        return 1;
    if (lw == 0 && rw == 0)
        return -1;
    bool toFour = false;
    if (!(s->foot_left < 2 && s->prone_6 == 0)) {
        if (s->foot_right > 1) {
            if (k.type == 2)
                return one(kr);
            toFour = true;
        } else if (s->prone_4 != 0 && k.type == 2) {
            return one(kr);
        }
    }
    (void)toFour;
    // Wings that start in the same row on both sides, below h/6, are taken as the crossbar of a t.
    if (s->wing_row != 0 && lw > q.h6 && rw > q.h6 && lw == rw)
        return one(kt);
    // From here on there is a wing on the right only, and it starts below h/8; the tests that
    // follow read rw with that in mind.
    if (rw <= q.h8 || lw != 0)
        return -1;
    if ((s->left_stroke == 1 || s->left_stroke == 2 || s->left_stroke == 4) && s->top_right_col < q.w2 + q.w12 &&
        k.sr.count() == 2 && nR == 0 && QRrow(1) < 0 && QRrow(2) > q.h2 + q.h6 && rw <= std::abs(QRrow(1)) &&
        s->top_foot_left == 0 && s->foot_left == 0)
        return one(kt);
    if (k.g.runs(0) == 2 && k.g.runs(1) == 2 && k.g.start(0, 1) < q.w2 && k.g.start(1, 1) < q.w2)
        return one(kt);
    if (threeFeetClear() && rw > q.h524 && nR == 0 && k.sr.count() == 3 && std::abs(QRrow(2)) < q.h2 &&
        std::abs(QRrow(3)) > q.h2 + q.h6)
        return one(kt);
    // The left profile stands out at its middle sample by more than w/6 against both ends, which
    // is a round back. With at most two right steps this gives c or C, except that a single step
    // with the wing at h/3 or lower is refused.
    if (PL(0) - PL(2) > q.w6 && PL(4) - PL(2) > q.w6 && s->prone_2 != 0) {
        if (k.sr.count() < 3) {
            if (k.sr.count() == 1 && rw >= q.h3)
                return 0;
            return cC();
        }
        if (k.sr.count() == 3 && QRrow(1) < 0 && QRrow(2) > q.h2 && QRrow(3) < 0 && std::abs(QRrow(1)) < q.h2 &&
            QRsize(3) < 4)
            return cC();
        return 0;
    }
    bool toTwelve = false;
    if (k.type != 5) {
        if (k.type == 2 && s->prone_8 == 0 && s->prone_2 != 0)
            return one(kc);
        toTwelve = true;
    }
    if (!toTwelve && k.type == 5) {
        const int dl = PL(2) - PL(3) + 1, dr = PR(2) - PR(3) + 1;
        // Both sides must be almost straight between samples 2 and 3. The added 1 turns a shift of
        // -1, 0 or 1 columns into 0, 1 or 2, so PL(2) = 7 with PL(3) = 8 gives 0 and passes.
        if (0 <= dl && dl <= 2 && 0 <= dr && dr <= 2 && s->foot_left >= q.w12)
            return one(kf);
    }
    if (R1.kind != 4)
        return one(kt);
    return -1;
}

// Tries the arrow, settles a lone bay of kind 4, and routes the rest. Shapes with no bay, or whose
// lowest bay is of kind 2 and at most three rows high, go to the open curves in step 26; the
// others go to the hook tests in step 19.
int Cg::singleBays(int& next)
{
    const auto& q = this->q();
    if (nR == 0 && s->top_left_col >= q.w2 && s->bottom_left_col >= q.w2 && handOff(s, FRE_left_arrow))
        return 1;
    if (nR == 1 && R1.kind == 4) {
        if (k.pr.jumps() < 1 || R1.first_row >= q.h2)
            return cC();
        // When the bay begins in the upper half, a right jump above its first row refuses the
        // shape; a bay beginning lower was already accepted as c or C.
        if (std::abs(PRrow(1)) < R1.first_row)
            return 0;
        return cC();
    }
    if (nR == 0) {
        next = 26;
        return -1;
    }
    const FRE_REGION& last = k.lastRightBay();
    if (last.kind == 2 && last.last_row - last.first_row < 3) {
        next = 26;
        return -1;
    }
    next = 19;
    return -1;
}

// Chooses 6 only straight after a digit and only for a single narrow-mouthed bay that starts in
// the upper half and ends its opening left of the middle. In any other case the answer is G.
int Cg::sixOrG()
{
    const auto& q = this->q();
    if (s->prev_char_class == kDigitClass && k.sr.count() == 1 && nR == 1 && R1.kind == 2 && R1.first_row <= q.h2 &&
        R1.open_end < q.w2 && R1.open_end - R1.open_start <= 2)
        return one(k6);
    return one(kG);
}

// Handles a hook that starts in the upper half. A missing hook has t = -1 and goes to step 21
// together with the hooks that start lower.
int Cg::hookUpper(int& next)
{
    const auto& q = this->q();
    if (!(0 <= t && t < q.h2)) {
        next = 21;
        return -1;
    }
    // kNoBound passes this test, so a shape without a bound has to prove itself as well: either
    // its right profile runs well past the upper opening in samples 3 and 4, or its lower bay
    // spans more than twice the upper one. For an upper span of 3 that means at least 7.
    if (B >= (w - 1) - q.w4) {
        if (PR(3) - R1.open_end >= q.w524 && PR(4) - R1.open_end >= q.w6)
            return sixOrG();
        const int d0 = R1.last_row - R1.first_row;
        if (nR == 2 && R1.kind == 4 && R2.kind == 2 && d0 >= 2 && R2.last_row - R2.first_row > 2 * d0 &&
            R1.last_row <= q.h3 && R2.first_row <= q.h2)
            return one(kG);
        return 0;
    }
    return sixOrG();
}

// Separates G from C by the inner gap of the lower bay when no hook starts in the upper half. Step
// 22 is set only for two bays, on which lowerG() relies because it reads R2; the other undecided
// shapes go to step 23.
int Cg::noUpperHook(int& next)
{
    const auto& q = this->q();
    const Rows& g = k.g;
    next = 23;
    if (nR == 1) {
        if (R1.kind == 2) {
            if (B >= (w - 1) - q.w4 && (PR(3) - R1.open_end < q.w524 || PR(4) - R1.open_end < q.w6))
                return -1;
            return one(kG);
        }
        return -1;
    }
    if (nR != 2)
        return -1;
    if (R1.kind != 4 || R2.kind != 2 ||
        (B >= q.w2 + q.w8 && B >= R2.mid_right - q.w8 &&
         (PR(3) - R2.open_end < q.w524 || PR(4) - R2.open_end < q.w6))) {
        next = 22;
        return -1;
    }
    if (s->top_right_col - g.rb(R1.open_row) >= q.h3)
        return 0;
    const int m = R2.mid_row, qc = R2.mid_right;
    // eStar is the right end of the gap near the middle of the lower bay: the first of the two
    // rows below mid_row whose single gap passes the bay's deepest column, or else that column
    // itself.
    int eStar = qc;
    for (int x : {m + 1, m + 2})
        if (g.runs(x) == 3 && g.start(x, 1) + g.length(x, 1) - 1 > qc) {
            eStar = g.start(x, 1) + g.length(x, 1) - 1;
            break;
        }
    const int f = R2.first_row, fp = g.runs(f) > 3 ? f + 1 : f;
    auto gapLast = [&](int x) { return g.start(x, 1) + g.length(x, 1) - 1; };
    // If the gap already reaches that far right in the top three rows, no tongue narrows the bay
    // from above, and the shape is c or C. A first row with more than three runs is skipped
    // through fp.
    if (m > f && g.in(fp + 2) && eStar <= gapLast(fp) && eStar <= gapLast(fp + 1) && eStar <= gapLast(fp + 2))
        return cC();
    auto x1 = [&](int x) { return g.start(x, 1) + g.length(x, 1); };
    // Searches upwards for a sudden widening of the gap, which marks the underside of a G's
    // tongue. Ends of 12 below 10 differ by 2 and suffice; a slower change needs more than two
    // columns over two rows. All three rows must have an inner gap before index 1 is read.
    for (int yy = R2.last_row - 1; yy >= f + 2; --yy)
        if (g.runs(yy) > 2 && g.runs(yy - 1) > 2 && g.runs(yy - 2) > 2 &&
            (x1(yy) - x1(yy - 1) > 1 || x1(yy) - x1(yy - 2) > 2))
            return one(kG);
    if (R2.last_row - fp > 1 && g.in(fp + 2) && x1(fp) >= x1(fp + 1) && x1(fp + 1) >= x1(fp + 2) &&
        R2.mid_right - R2.first_end <= 1)
        return cC();
    // The outline has not decided, so weaker signs do, in this order: a lower stroke region gives
    // G, type 2 gives c, and after a small letter it is c unless that letter is an l. Everything
    // else becomes G.
    if (k.nSB() > 0)
        return one(kG);
    if (k.type == 2)
        return one(kc);
    if (s->prev_char_class == kSmallClass)
        return one(s->prev_char_code == kl ? kG : kc);
    return one(kG);
}

// Checks the second row of the lower bay for the tongue of a G: the black from its single inner
// gap to the right edge must be at least w/4 wide, and the upper bay must reach further right than
// that gap.
int Cg::lowerG()
{
    const auto& q = this->q();
    const Rows& g = k.g;
    const int u = R2.first_row + 1;
    if (s->left_stroke == 4 && R1.last_row < q.h2 && R2.first_row < q.h2 + q.h12 && R2.last_row > q.h2 + q.h4 &&
        k.nST() == 0 && k.nSB() == 0 && g.runs(u) == 3 && fre::RightmostWtLen(s, u) == 0) {
        const int gapLast = g.start(u, 1) + g.length(u, 1) - 1;
        if ((w - 1) - gapLast >= q.w4 && R1.mid_right > gapLast)
            return one(kG);
    }
    return -1;
}

int Cg::hookShape()
{
    const auto& q = this->q();
    // The hook must be tall and have its peak in its first third. With t = 12 and ht = 9 the peak
    // may lie in rows 12 to 14, and a hook shallower than w/6 allows only 12 or 13.
    if (t >= 0 && ht > q.h4 && t <= y && !(v < q.w6 && y - t > 1) && t + ht / 3 > y) {
        if (s->prev_char_class == kSmallClass)
            return one(kc);
        if (nR == 2 && (w - 1) - R2.open_end <= q.w6)
            return cC();
        return one(kG);
    }
    if (nR == 2) {
        if (k.nST() == 1 && std::abs(R1.open_end - R2.open_end) <= q.w8 && PR(0) - R1.open_end >= q.w4)
            return 0;
        const int d0 = R1.last_row - R1.first_row;
        // Without such a hook, a small upper bay over a far longer lower one still gives G: an
        // upper span of 2 asks for at least 6 below.
        if (R1.kind == 4 && R2.kind == 2 && d0 >= 2 && R2.last_row - R2.first_row >= 3 * d0 && R1.last_row <= q.h4 &&
            R2.first_row < q.h2 + q.h8)
            return one(kG);
    }
    return -1;
}

// Accepts c or C from the hook alone, or passes on to step 25. A tall hook that starts clear of
// the bottom and peaks in its first third is passed on too, as is a top end reaching far beyond
// the upper opening.
int Cg::hookOnly(int& next)
{
    const auto& q = this->q();
    next = 25;
    if (t < 0)
        return -1;
    if (t < h - q.h6 && ht > q.h4 && (ht <= q.h6 || y < t + ht / 3))
        return -1;
    if (nR > 0 && R1.kind == 4 && R1.last_row < q.h2 && s->top_right_col - k.g.rb(R1.open_row) >= q.h3)
        return -1;
    // The sum compares the white above the first bay with that below the second. With h = 20, bays
    // starting at row 3 and ending at row 17 give 0 and are accepted; a start at row 5 gives 2 and
    // needs the check of the top arc below.
    if (nR != 2 || R2.last_row + R1.first_row - h <= 1)
        return cC();
    const int r = q.h12;
    // The last run is the right margin. If it begins left of the upper bay's centre, the top arc
    // is too short and the shape is refused.
    if (k.g.in(r) && k.g.start(r, k.g.runs(r) - 1) < R1.gravity_col)
        return 0;
    return cC();
}

// Ends the search for shapes the hook did not settle. Type 2 can become only c from the tests on
// type, while the other types are weighed as t by their right side.
int Cg::leftMargin()
{
    const auto& q = this->q();
    int16_t mean = 0, largest = 0;
    FRE_left_right_w(s, &mean, &largest, q.h3 + 1, q.h2 + q.h724, 1);
    const int mL = mean;
    if (t < 0 && mL < q.w12)
        return cC();
    if (s->prone_8 == 0 && s->prone_6 == 0 && s->wing_row2 == 0 && nR == 0)
        return cC();
    if (k.type != 2) {
        if (rmStar < q.w2 + q.w8) {
            if (nR == 0) {
                if (s->prone_8 == 0 && s->prone_6 == 0 && s->top_foot_right > q.w3 && s->foot_right > q.w3)
                    return cC();
                return one(kt);
            }
            if (nR == 1 && R1.kind == 2 && R1.first_row > q.h2 + q.h8)
                return one(kt);
        }
        // Both right jumps lie in the upper half, the first with a positive and the second with a
        // negative row, which is the short crossbar of a t.
        if (k.pr.jumps() == 2 && std::abs(PRrow(1)) < q.h2 && std::abs(PRrow(2)) < q.h2 && PRrow(1) >= 1 && PRrow(2) < 0)
            return one(kt);
        return 0;
    }
    if (k.pr.jumps() > 0 && nR > 0 && R1.kind == 4 && R1.first_row < q.h2 && std::abs(PRrow(1)) < R1.first_row)
        return 0;
    return one(kc);
}

// Ends the search for curves with no deep lower bay. Two small bays kept near top and bottom give
// c or C at once; otherwise a round back decides, and failing that a stricter test of the two bays
// and jumps.
int Cg::openCurves()
{
    const auto& q = this->q();
    if (nR == 2 && s->top_left_col >= q.w6 && s->bottom_left_col >= q.w6 && R1.kind == 4 && R2.kind == 2 &&
        R1.last_row <= q.h3 + q.h12 && R2.first_row >= q.h2 + q.h6 && k.sl.count() == 0 && k.nST() == 0 &&
        k.nSB() == 0)
        return cC();
    if (PL(2) <= PL(1) && PL(1) <= PL(0) && PL(3) <= PL(4)) {
        if (PR(0) < PR(4) && PR(4) - PR(0) >= q.w2 + q.w524)
            return 0;
        // A curve without bays and over twice as tall as wide could also be a bracket, so '(' is
        // passed along with C as an alternative to c.
        if (nR == 0 && h > 2 * w)
            return fre::verify::accept(s, kc, 24, {kC, kParen});
        return cC();
    }
    if (!(nR == 2 && k.pr.jumps() == 2 && R1.kind == 4 && R2.kind == 2 && PRrow(1) < 0 && PRrow(2) >= 1 &&
          std::abs(PRrow(1)) >= R1.last_row && R1.last_row < q.h3 + q.h12 && R2.first_row > q.h2 + q.h12 &&
          k.feetClear() && k.nST() == 0 && k.nSB() == 0 && k.sl.count() == 0 && k.nLB() == 0 &&
          R1.last_row - R1.first_row <= q.h6 && R2.last_row - R2.first_row <= q.h6))
        return 0;
    return cC();
}

// Reached only with wing_row2 set. The plus is tried after the upper right corner has had its
// chance to give r or f, and t is the answer when nothing else fits, so this step does not refuse.
int Cg::wings()
{
    const auto& q = this->q();
    if (nR == 1 && R1.kind == 2)
        return one(kt);
    if (FRE_right_up_corner(s, 0, q.h524, w - 1) == 1)
        return one(k.type == 2 ? kr : kf);
    if (k.type > 4 && s->prone_4 == 0 && s->top_right_col > q.w3 + q.w12)
        return one(kf);
    if (handOff(s, FRE_plus))
        return 1;
    return one(kt);
}

// Steps run forward except for the jump from 6 back to 5, and step 5 leads on to 7, so the loop
// cannot circle. A new step must keep this up and must set `next` whenever it goes on, or the same
// case would run again without end.
int Cg::run()
{
    const auto& q = this->q();
    int next = 1, r = -1;
    while (true) {
        switch (next) {
        case 1:
            r = entry(next);
            if (r >= 0)
                return r;
            break;
        case 2:
            if (nR > 0) {
                next = 3;
                break;
            }
            if (k.sr.count() <= 1) {
                if (k.type == 6 && k.lines(-4, 4) && q.h2 + q.h4 > w)
                    return 0;
                if (h <= kSmallH && w <= kSmallW && k.type < 2 && s->left_stroke != 1 && s->left_stroke != 4)
                    return 0;
            }
            if (k.sl.count() == 0 && k.lines(-4, 4) && w <= q.h2 + q.h6 && s->top_foot_left == 0 && s->foot_left == 0 &&
                s->wing_row2 == 0 && s->single_wing_row_a == 0 && s->single_wing_row_b == 0 && k.g.lm(0) >= q.w2 &&
                k.g.lm(1) >= q.w3 + q.w12 && k.g.lm(2) >= q.w3 + q.w12 && k.g.lm(3) >= q.w3 && k.g.lm(h - 1) >= q.w2 &&
                k.g.lm(h - 2) >= q.w3 + q.w12 && k.g.lm(h - 3) >= q.w3 + q.w12 && k.g.lm(h - 4) >= q.w3 &&
                k.type == 2 && (s->prev_char_code == kl || s->prev_char_code == kI))
                return 0;
            next = 4;
            break;
        case 3:
            if (R1.kind != 4 || R1.last_row >= q.h2) {
                next = 4;
                break;
            }
            r = neckE();
            if (r >= 0)
                return r;
            // The separate value -2 skips step 4, which would only test the left stroke again.
            next = r == -2 ? 6 : 4;
            break;
        case 4:
            if (s->left_stroke != 4) {
                next = 6;
                break;
            }
            // A lone upper bay is read as e when the inner gap shrinks on reaching the bay's last
            // row. Bays ending above h/3 are left out if they start below row 1 or end by h/4.
            if (nR == 1 && R1.kind == 4 && !(R1.last_row < q.h3 && (R1.first_row > 1 || R1.last_row <= q.h4))) {
                const int rr = R1.last_row;
                if (R1.last_row <= q.h2 && k.nLB() == 0 && k.sl.count() == 0 && k.nST() == 0 && k.nSB() == 0 &&
                    threeFeetClear() && k.pr.jumps() == 2 && R1.last_row <= std::abs(PRrow(1)) &&
                    std::abs(PRrow(1)) < q.h2 + q.h12 && std::abs(PRrow(2)) >= q.h2 + q.h6 && k.g.runs(rr - 1) >= 3 &&
                    k.g.runs(rr) >= 3 && k.g.length(rr - 1, 1) > k.g.length(rr, 1))
                    return e1();
            }
            next = 5;
            break;
        case 5:
            r = innerGapE();
            if (r >= 0)
                return r;
            next = 7;
            break;
        case 6:
            // Left stroke kind 1 goes back for the inner gap test, which kind 4 reaches from step
            // 4. Step 7 then sends it to step 8, so it does not return here.
            next = s->left_stroke == 1 ? 5 : 8;
            break;
        case 7:
            if (s->left_stroke != 4) {
                next = 8;
                break;
            }
            r = jumpsE(next);
            if (r >= 0)
                return r;
            break;
        case 8:
            next = nR == 0 ? 10 : 9;
            break;
        case 9:
            r = openings(next);
            if (r >= 0)
                return r;
            break;
        case 10:
            // The e may have a closed upper part, so the box above the first jump is weighed
            // against the ink: with 200 black cells the limit is 133, and a width of 12 with the
            // jump at row 11 gives 144 and passes.
            if (k.nLB() == 0 && k.sl.count() == 0 && k.pr.jumps() == 2 &&
                (nR == 0 || (nR == 1 && R1.kind == 2 && R1.first_row > q.h2)) && q.h3 < std::abs(PRrow(1)) &&
                std::abs(PRrow(1)) <= q.h2 && std::abs(PRrow(2)) >= q.h2 + q.h12 &&
                static_cast<uint32_t>(w) * static_cast<uint32_t>(std::abs(PRrow(1)) + 1) > (2u * s->black_count) / 3u &&
                s->left_stroke == 4 && threeFeetClear())
                return one(ke);
            next = 11;
            break;
        case 11:
            r = stackedE();
            if (r >= 0)
                return r;
            next = 12;
            break;
        case 12:
            hookAndBars();
            if (!(Eb <= q.w2 && !(nR == 1 && R1.kind == 2))) {
                if (s->wing_row2 != 0) {
                    next = 27;
                    break;
                }
                // The upper bar must fill nearly the full width: at w = 24 its average width has
                // to be 21 or more.
                if (s->upper_hbar && s->top_foot_left == 0 && s->foot_left == 0 && w - Ec <= q.w8)
                    return one(ke);
            }
            next = 13;
            break;
        case 13:
            if (s->wing_row2 != 0) {
                next = 27;
                break;
            }
            // The four corner sums must show slopes of opposite sign on neighbouring corners, each
            // at least w/8, so that the outline is round all over.
            if (nR == 1 && R1.kind == 2 && k.pr.jumps() == 2 && std::abs(PRrow(1)) > q.h3 + q.h12 &&
                R1.first_row - std::abs(PRrow(1)) <= 4 && s->diff_sum_top_left <= -q.w8 &&
                s->diff_sum_bottom_left >= q.w8 && s->diff_sum_bottom_right <= -q.w8 && s->diff_sum_top_right >= q.w8) {
                if (k.type == 2)
                    return one(ke);
                next = 15;
                break;
            }
            next = 14;
            break;
        case 14:
            next = k.type == 2 && s->foot_left > 0 && s->foot_right > 0 ? 16 : 15;
            break;
        case 15:
            // Only a shape with more in its upper band than below, no left stroke of kind 4 and a
            // lower part that stays within w/2 is passed to the r decision.
            next = Et <= Eb || s->left_stroke == 4 || Eb > q.w2 || Rb > q.w2 ? 17 : 16;
            break;
        case 16:
            return rDecision();
        case 17:
            r = plusAndStrokes(next);
            if (r >= 0)
                return r;
            break;
        case 18:
            r = singleBays(next);
            if (r >= 0)
                return r;
            break;
        case 19:
            r = hookUpper(next);
            if (r >= 0)
                return r;
            break;
        case 20:
            return sixOrG();
        case 21:
            r = noUpperHook(next);
            if (r >= 0)
                return r;
            break;
        case 22:
            r = lowerG();
            if (r >= 0)
                return r;
            next = 23;
            break;
        case 23:
            r = hookShape();
            if (r >= 0)
                return r;
            next = 24;
            break;
        case 24:
            r = hookOnly(next);
            if (r >= 0)
                return r;
            break;
        case 25:
            return leftMargin();
        case 26:
            return openCurves();
        case 27:
            return wings();
        default:
            return 0;
        }
    }
}

} // namespace

extern "C" {

// The check comes before Cg is built, because its constructor already reads the state. Each call
// builds a new Cg, so no hook or bound is left over from the character before.
int FRE_CG(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Cg d(s);
    return d.run();
}

// Tells E from f by the three bars. Four right bays are settled first, then E by ever weaker
// evidence, and f comes last, so a shape fitting both is E.
int FRE_1900(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const bool top = s->top_hbar != 0, mid = s->middle_hbar != 0, bottom = s->bottom_hbar != 0;
    const int ts = s->top_hbar_width, ms = s->middle_hbar_width, bs = s->bottom_hbar_width;
    auto one = [&](uint16_t c) { return exitCode(s, c, 32); };
    if (k.nRB() == 4) {
        if (k.nST() > 0 || !top || !mid || !bottom)
            return 0;
        const int d = bs - ts;
        // A bottom bar much longer than the top one is allowed only with a middle bar shorter than
        // both and over w/2. With w = 24, bars of 14 and 20 at top and bottom leave just 13 for
        // the middle.
        if (std::abs(d) > q.w8 && d > q.w524 && (ms >= ts || ms >= bs || ms <= q.w2))
            return 0;
        return one(kE);
    }
    const bool three = top && mid && bottom;
    if (three && ts >= q.w2 + q.w3 && bs >= q.w2 + q.w3 &&
        (s->single_wing_row_a <= q.h4 || s->foot_left < q.w8))
        return one(kE);
    if (s->wing_row2 == 0) {
        if (!three)
            return 0;
        if (s->top_foot_right > 0 && s->foot_right > 0 && s->top_foot_left == 0 && s->foot_left == 0)
            return one(kE);
    }
    // Without wing_row2 all three bars are known to be present here, since the block above has
    // refused the rest. Such shapes end in this block as E or 0, and only winged ones go on to the
    // f tests.
    if (s->wing_row2 == 0 || three) {
        if (ts >= q.w2 + q.w6 && bs >= q.w2 + q.w6 && ts >= ms && bs >= ms)
            return one(kE);
        if (s->wing_row2 == 0)
            return 0;
    }
    if (s->prone_8 == 0 && s->top_foot_left == 0 && s->top_foot_right > 0 && s->foot_left > 0 && s->foot_right > 0)
        return one(kf);
    if (s->prone_2 != 0 && bottom)
        return one(kf);
    return 0;
}

// Tries the strokes t, f, r and l, then e, and passes what is left to other handlers. Order
// matters: a shape with wing_row2 set is always decided in the first block and does not reach
// FRE_CG from here.
int FRE_2600(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION& R1 = k.RB;
    const int h = k.h, w = k.w;
    auto one = [&](uint16_t c) { return exitCode(s, c, 32); };
    if (handOff(s, FRE_old_EURO_SIGN))
        return 1;
    if (s->wing_row2 != 0) {
        if (FRE_right_up_corner(s, 0, q.h524, w - 1) == 0) {
            if (k.type > 4 && s->prone_4 == 0 && s->top_right_col >= q.w2)
                return one(kf);
            // The plus is tried only when width and height differ by at most two; a more uneven
            // shape is taken as t without asking.
            if (w - h < -2 || w - h > 2)
                return one(kt);
            if (handOff(s, FRE_plus))
                return 1;
            return one(kt);
        }
        if (s->wing_row2 > q.h6 && k.nRB() == 1 && R1.kind == 2 && R1.first_row > q.h2)
            return one(kt);
        return one(k.type == 2 ? kr : kf);
    }
    // Both lower feet and a narrow body make an l: at h = 24 the limit is 12 - 4 = 8, so the width
    // must be below 16.
    if (h - w > q.h2 - q.h6 && s->foot_left > 0 && s->foot_right > 0)
        return one(kl);
    if (handOffFirst(s, {FRE_broken_e, FRE_left_arrow}))
        return 1;
    if (s->prone_8 == 0 && s->prone_6 == 0) {
        if (FRE_cross_detect(s, 0, q.h2) == 1 && k.g.lm(h - 1) > k.g.lm(q.h2))
            return one(kt);
        int16_t M = -1, row = 0;
        FRE_h_max_w(s, &M, &row, 0, h, 1);
        const int r = q.h2 - 1;
        // The row just above the middle has only its two margins as white and is black for more
        // than about three quarters of the width: the bar of an e. It still needs a low bay on the
        // right or a large second right step.
        if (M != -1 && M > q.w2 && k.g.runs(r) == 2 && black_width(s->gap_table, r, r) > q.w2 + q.w4) {
            if (k.nRB() == 1 && R1.kind == 2 && R1.first_row > q.w2)
                return one(ke);
            if ((k.sr.count() == 2 || k.sr.count() == 3) && k.sr.size(1) > q.w2)
                return one(ke);
        }
        // The curved shapes are tried only after these quick tests and only when prone_8 and
        // prone_6 are both 0; a refusal there still leaves FRE_broken_o to try.
        if (handOff(s, FRE_CG))
            return 1;
    }
    return handOff(s, FRE_broken_o) ? 1 : 0;
}

} // extern "C"
