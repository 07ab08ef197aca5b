// Discriminators of letters built around loops: the ring (o, 0, 9, e, Q, g),
// the d that other discriminators ask about, the loop pairs of g (with E, K,
// s, '&', '$', a), k (and a g), and e (with 6, g, Q, '$', 9, 8, 0, s); and two
// group members no key or recogniser reaches.
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <cstdlib>

using namespace fre::earlier;

namespace {

// ASCII codes, used as answers and as alternatives.
constexpr uint16_t ko = 111, kO = 79, k0 = 48, k9 = 57, ke = 101, kQ = 81, kg = 103, kd = 100, kE = 69, kK = 75,
                   ks = 115, kAmp = 38, kDollar = 36, ka = 97, kk = 107, k6 = 54, k8 = 56, kp = 112, kP = 80,
                   kn = 110;
// kCutPass is compared with passMode, the other two with prev_char_class.
constexpr int kCutPass = 8, kDigitClass = 2, kSmallClass = 3;
// the small star is looked for below this side, with sides this close
constexpr int kStarSide = 23, kStarSlack = 4;

// Both sides bulge outward in the middle by at least t columns.
bool fourDrift(const FRE_CHAR_STATE* s, int t)
{
    // All four corner sums must agree, and the limit itself counts: with t at 3, sums of -3, 3, 4
    // and -5 pass, while a single 2 in place of the 3 fails.
    return s->diff_sum_bottom_right <= -t && s->diff_sum_top_right >= t && s->diff_sum_bottom_left >= t &&
           s->diff_sum_top_left <= -t;
}

int trail(const FRE_CHAR_STATE* s, int r) { return fre::RightmostWtLen(s, r); }

// ---- g ----

int gThreeLoops(Letter& k)
{
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &L0 = k.LP, &L1 = k.LP2, &L2 = k.LP3, &ST = k.ST;
    // Accepts one tall loop above two small ones lying side by side, which must start within one
    // row of each other and both below the tall one. Nearly everything else, steps, bays and feet
    // included, has to be absent, and a mismatch refuses the shape.
    if (k.nST() == 1 && k.nSB() == 0 && k.nT() == 0 && k.nB() == 0 && k.nLB() == 0 && k.nRB() == 0 &&
        k.sl.count() == 0 && k.sr.count() == 0 && L0.gravity_col < ST.last_start && q.w2 < ST.last_start &&
        L0.first_row < q.h4 && L0.last_row > q.h2 && std::abs(L1.first_row - L2.first_row) <= 1 &&
        L1.mid_right < L2.mid_left && L2.mid_right <= L0.mid_right && L0.last_row < L1.first_row &&
        L0.last_row < L2.first_row && k.feetClear())
        return exitCode(s, kg, 32);
    return 0;
}

// The two loops with an open gap between them (step 5b); -1 goes on.
int gOpenGap(Letter& k)
{
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &L0 = k.LP, &L1 = k.LP2, &RB = k.RB;
    const int H0 = L0.last_row - L0.first_row, H1 = L1.last_row - L1.first_row;
    // The gap counts as open when there is no right bay, or just one of kind 4 that ends above the
    // middle of the upper loop. Otherwise -1 sends the caller on to its right bay tests.
    if (!(k.nRB() == 0 ||
          (k.nRB() == 1 && RB.kind == 4 && RB.open_start > L0.mid_right && RB.last_row < L0.mid_row)))
        return -1;
    // The first and last right jumps must lie strictly inside the gap. With loops ending at 10 and
    // starting at 20, jumps at 12 and 18 pass, while a first jump at 10 refuses.
    if (k.pr.jumps() > 0) {
        if (L0.last_row >= std::abs(k.pr.jumpRow(0)))
            return 0;
        if (L1.first_row <= std::abs(k.pr.lastJumpRow()))
            return 0;
    }
    // The percent recogniser gets its turn before any s or g is named; if it takes the shape, 1 is
    // returned at once.
    if (handOff(s, FRE_percent))
        return 1;
    const int ftr = s->top_foot_right;
    if (ftr == 0 && s->foot_right == 0 && k.type == 2 && k.sr.count() == 2 && k.sr.row(0) < 0 && 0 < k.sr.row(1) &&
        k.sr.absRow(0) >= L0.last_row && L1.first_row >= k.sr.row(1) && (k.h - 1) - L0.mid_right > k.sr.size(0) &&
        (k.h - 1) - L1.mid_right > k.sr.size(1))
        return exitCode(s, ks, 32);
    // An s without the pair of right steps: the left waist lies lower than the right one, a single
    // step sits in the upper part, and the upper loop is no taller than the lower.
    if (k.type == 2 && ftr == 0 && s->waist_row != 0 && s->waist_width != 0 && s->waist_row > s->waist_width &&
        k.sr.count() == 1 && k.sr.row(0) < 0 && k.sr.absRow(0) <= q.h3 && L0.last_row <= q.h3 && H0 <= H1)
        return exitCode(s, ks, 32);
    // Type 4 is accepted before the cut pass test, so it cannot be rejected there.
    if (k.type == 4)
        return exitCode(s, kg, 32);
    // Only in pass 8 do a left foot and a long top right foot count against the g.
    if (passMode(s) == kCutPass && s->foot_left >= 1 && ftr >= q.w3 + q.w12 && s->top_left_col < k.pl.edge(1))
        return reject(s, 1);
    return exitCode(s, kg, 32);
}

// Tries the right bay patterns first. If a shape has a right bay and none of them fits, only the
// at sign recogniser can still take it, since the other closing tests ask for no right bay.
int gRightBays(Letter& k, int LI, int RI)
{
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &L0 = k.LP, &L1 = k.LP2, &RB = k.RB, &RB2 = k.RB2;
    const int H0 = L0.last_row - L0.first_row, H1 = L1.last_row - L1.first_row;
    // The ampersand needs both bays of kind 2, one below the other, with the upper one starting
    // under the middle of the upper loop and ending before the lower loop does.
    if (k.nRB() == 2 && RB.kind == 2 && RB2.kind == 2) {
        if (L1.first_row - L0.last_row >= q.h8 && RB.last_row < L1.last_row && L0.mid_row < RB.first_row &&
            RB.open_end > L0.gravity_col && RB.open_end > L1.gravity_col && L0.gravity_col < q.w2 + q.w8 &&
            L1.gravity_col < q.w2 && q.w2 < RB.open_end && RB2.first_row > RB.first_row)
            return exitCode(s, kAmp, 32);
    } else if (k.nRB() == 1 && RB.kind == 4) {
        // The dollar sign wants two low loops well apart, the lower one shifted right by at least
        // q.w4, and a cap or a bottom bar.
        if (RB.last_row < q.h2 && L1.first_row - L0.last_row >= q.h724 && H0 <= q.h524 && H1 <= q.h524 &&
            L1.gravity_col - L0.gravity_col >= q.w4 && (s->has_cap != 0 || s->bottom_hbar != 0))
            return exitCode(s, kDollar, 32);
    } else if (k.nRB() == 1 && RB.kind == 2) {
        // With the bay starting below the top of the lower loop, either a side bay to the right of
        // that loop or a left waist with a fitting stroke or type makes an a.
        if (RB.first_row > L1.first_row && L1.first_row > L0.last_row) {
            if (k.nSB() == 1 && k.SB.first_start > L1.gravity_col)
                return exitCode(s, ka, 32);
            if (s->waist_row != 0 && (s->right_stroke == -1 || k.type == 2))
                return exitCode(s, ka, 32);
        }
        if (k.type == 5)
            return exitCode(s, kAmp, 32);
    }
    // An s is nearly symmetric between its loops: the margins on the two sides may differ by 2 at
    // most, so 4 and 6 pass and 4 and 7 do not.
    if (k.feetClear() && k.nST() == 0 && k.nSB() == 0 && k.sl.count() == 0 && k.sr.count() == 0 && k.nLB() == 0 &&
        k.nRB() == 0 && k.nLP() == 2 && s->waist_row != 0 && s->waist_width != 0 && std::abs(LI - RI) <= 2)
        return exitCode(s, ks, 32);
    if (handOff(s, FRE_atsign))
        return 1;
    // Without a right bay, a single right step between the middles of the two loops is enough for
    // the ampersand.
    if (k.nRB() == 0 && k.sr.count() == 1 && L0.last_row <= L1.first_row && between(L0.mid_row, k.sr.row(0), L1.mid_row))
        return exitCode(s, kAmp, 32);
    return 0;
}

// ---- e ----

int eTall(Letter& k, int H0, int H1)
{
    FRE_CHAR_STATE* s = k.s;
    const auto& q = k.q;
    const FRE_REGION &L0 = k.LP, &L1 = k.LP2;
    // Row counts, one more than the differences H0 and H1. The proportion tests use the counts,
    // the difference test further down uses H0 and H1.
    const int H0p = H0 + 1, H1p = H1 + 1;
    const bool twoLoops = k.nLP() == 2;
    auto lowLeftStep = [&] {
        const int n = k.sl.count();
        if (n <= 0)
            return false;
        // Takes the last left step but no index above 7, so a count of 10 still reads entry 7.
        const int st = k.sl.row(std::min(n, 8) - 1);
        return st > 0 && L1.last_row < st && st >= q.w4;
    };
    if (s->has_cap && s->has_boot && L0.last_row < L1.first_row && s->has_waist == 0 && s->waist_row == 0 &&
        s->waist_width == 0)
        return exitCode(s, kDollar, 32);
    // A 6 has an upper loop under two thirds of the lower, in whole numbers: a lower loop of 10
    // rows gives 20 / 3 = 6, so 5 rows above pass and 6 do not. A step beneath the lower loop of a
    // two-loop shape blocks the answer.
    if (H0p < (2 * H1p) / 3 && s->has_waist == 0 && !(twoLoops && lowLeftStep()))
        return exitCode(s, k6, 32);
    // waist_width holds a row here, not a width: it is compared with the row just under the upper
    // loop. A waist on the right side only, at that row, makes a 6.
    if (s->waist_row == 0 && s->waist_width == L0.last_row + 1 && s->top_left_col >= L0.last_start)
        return exitCode(s, k6, 32);
    // The reverse of the 6: a waist on the left side only, low down, with the upper loop the
    // taller one.
    if (s->waist_width == 0 && s->waist_row > q.h2 && s->waist_row > L0.last_row && H0p > H1p)
        return exitCode(s, k9, 32);
    if (std::abs(H1 - H0) > q.h2)
        return 0;
    // The tests below compare two loops, so any other number of loops is settled as 8 here.
    if (!twoLoops)
        return exitCode(s, k8, 32);
    if (lowLeftStep())
        return 0;
    const int mr = L0.mid_row;
    if (L1.mid_right < L0.mid_left && (L0.mid_left - k.g.lm(mr)) - (k.g.rb(mr) - L0.mid_right) > q.h3) {
        // An answer of 1 here would name no character and keep whatever an
        // earlier recogniser left in the result: this shape is refused.
        return 0;
    }
    // An 8 unless three things meet: the loops overlap by more than one row, the upper ends left
    // of q.w2 and the lower starts right of it. An upper end at 14 with a lower start at 13
    // differs by 1 and stays 8; a start at 12 goes on to the zero, with 8 kept as alternative.
    if (L0.last_row - L1.first_row <= 1 || L0.last_end >= q.w2 || L1.first_start <= q.w2)
        return exitCode(s, k8, 32);
    return fre::verify::accept(s, k0, 8, {k8});
}

// Looks for g by a shallow turn on the right side between the middles of the two loops. The widest
// margin, c at row d, splits the span, and the narrowest margin is then sought on either side of
// it.
int eRightEdge(Letter& k)
{
    FRE_CHAR_STATE* s = k.s;
    const FRE_REGION &L0 = k.LP, &L1 = k.LP2;
    const int from = L0.mid_row, to = L1.mid_row; // rows from .. to - 1
    // Stops when the mid rows leave no rows between them or reach outside the shape.
    if (from < 0 || to - 1 < from || to - 1 > k.h - 1)
        return 0;
    // The -1 values mean not found. row only receives positions that nobody reads.
    int16_t a = -1, c = -1, d = -1, e = -1, g = -1, row = 0;
    FRE_h_max_w(s, &a, &row, from, to, 0);
    FRE_h_max_w(s, &c, &d, from, to, 1);
    // When d is the first row there is nothing above it: e stays -1 and the shape is refused
    // below. The same holds for g when d is the last row.
    if (d - 1 >= from)
        FRE_h_min_w(s, &e, &row, from, d, 1);
    if (to - 1 >= d + 1)
        FRE_h_min_w(s, &g, &row, d + 1, to, 1);
    // The left margin between the loops must exceed the lead at both loop middles, meaning the
    // outline draws in on the left.
    if (a <= k.g.lm(L0.mid_row) || a <= k.g.lm(L1.mid_row))
        return 0;
    if (e == -1 || c == -1 || g == -1)
        return 0;
    // The turn on the right may be one column deep at most; a deeper one on either side refuses
    // the g.
    if (c - e > 1 || c - g > 1)
        return 0;
    // The bottom row has to draw back from the right by at least 2 more than the turn: with c at
    // 3, a margin of 5 passes and 4 is refused.
    if (trail(s, k.h - 1) - c <= 1)
        return 0;
    return exitCode(s, kg, 32);
}

} // namespace

extern "C" {

// Starts from a ring and peels off the others in order: star, 9, zero after a digit, e, Q and g.
// What remains becomes o or O, unless the right steps speak against a ring.
int FRE_O(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION& L = k.LP;
    const int h = k.h, w = k.w;
    auto Oo = [&] { return exitWith(s, ko, kO, 16); };
    auto Z = [&] { return exitCode(s, k0, 32); };
    auto N = [&] { return exitCode(s, k9, 32); };
    const int g = FRE_max_gap_ctr(s, L.mid_row, L.last_row - 1);
    // Must stand before the next block, which returns for every shape with nT of 1 and would keep
    // a small star from its recogniser.
    if (h < kStarSide && w < kStarSide && std::abs(w - h) <= kStarSlack && k.nLP() == 0 && k.nT() == 1 &&
        k.T.last_row < q.h3 && k.nSB() == 1 && s->upper_hbar != 0 && handOff(s, FRE_star))
        return 1;
    if (k.nT() == 1) {
        // A notched ring that still bulges on all four corners is accepted, and the previous
        // character decides between zero and the letter.
        if (fourDrift(s, q.w12))
            return s->prev_char_class != kDigitClass ? Oo() : Z();
        return handOff(s, FRE_UVY) ? 1 : 0;
    }
    if (L.last_row <= q.h2 + q.h12) {
        const bool lowLeftStep = k.sl.count() > 0 && k.sl.absRow(0) <= q.h2 + q.h4;
        // Despite its name, toFour gives no 4. It only skips the 9 and lets the shape go on to the
        // ring tests below.
        const bool toFour = !lowLeftStep && (k.pl.edge(3) <= L.mid_left || s->bottom_left_col >= L.mid_left ||
                                             k.pl.edge(3) - k.pl.edge(4) <= q.w8);
        if (!toFour) {
            if (k.sr.count() > 0 && between(q.h6, k.sr.absRow(0), q.h2 + q.h3))
                return 0;
            return N();
        }
    }
    // After a digit, a ring without steps and without a right foot is a zero. The letter tests
    // below see a ring after a digit only if it has one of these.
    if (s->prev_char_class == kDigitClass && k.sl.count() == 0 && k.sr.count() == 0 && s->foot_right == 0)
        return Z();
    if (fourDrift(s, q.w8) && L.last_row < q.h2 && L.last_row - L.first_row <= q.h524 && k.type == 2)
        return exitCode(s, ke, 2);
    if (k.type == 6 && (s->foot_left > 0 || s->foot_right > 0))
        return exitCode(s, kQ, 2);
    // g counts the crossings from the loop's middle down to the row above its end; more than 3 in
    // a wide enough loop points to a tail crossing it.
    if (k.type == 5 && g > 3 && L.mid_right >= q.w2)
        return exitCode(s, kQ, 32);
    // The room under the loop must be at least twice the room above it. With h at 30 and the loop
    // starting at 4, an end at 21 leaves 8 and passes, an end at 22 leaves 7 and fails.
    if (L.first_row > 1 && (h - 1) - L.last_row >= 2 * L.first_row && (k.sr.count() == 1 || k.sr.count() == 2) &&
        k.sr.absRow(0) > L.last_row && k.g.lm(h - 1) - trail(s, h - 1) > q.w3)
        return exitCode(s, kQ, 32);
    if (k.lines(-5, 4) && L.first_row < q.h524 && L.last_row < q.h2 + q.h12 && s->bottom_right_col < L.mid_right &&
        s->bottom_left_col > L.mid_left && s->top_foot_left == 0 && s->top_foot_right == 0 && k.nST() == 0 &&
        k.nSB() == 0)
        return N();
    if (k.type > 3 && k.nSB() == 0) {
        // Something at the top right is needed for g: the stroke value -1, or a single top side
        // bay on the right that reaches the loop's right side.
        const bool topOk = s->right_stroke == -1 ||
                           (k.nST() == 1 && k.ST.last_start > q.w2 && k.ST.last_end >= L.mid_right - 1);
        if (topOk && s->top_right_col > L.mid_right && s->top_foot_left == 0 && s->top_foot_right == 0 &&
            s->foot_right == 0 && L.first_row > 3 && L.last_row <= q.h2 + q.h8 && L.mid_right - L.mid_left + 1 >= q.w3 &&
            (h - 1) - L.last_row >= 2 * L.first_row)
            return exitCode(s, kg, 32);
    }
    const int n = k.sr.count();
    if (n == 0)
        return Oo();
    // From here a right step is certain. Several steps beside a narrow loop on the left, or a
    // large negative one in the upper part, refuse the ring.
    if (n > 1 && L.mid_left <= q.w4 && L.mid_right < q.w2)
        return 0;
    if (k.sr.row(0) < 0 && k.sr.absRow(0) < q.h2 && k.sr.size(0) >= q.w6)
        return 0;
    return Oo();
}

// Answers d or 0 and nothing else. Each block removes one contradiction, a wrong stroke, feet,
// bays, jumps or steps, before the loop itself is measured.
int FRE_d(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &L0 = k.LP, &L1 = k.LP2;
    if (s->right_stroke != -1 || s->top_foot_left != 0 || s->foot_left != 0 || s->top_foot_right != 0)
        return 0;
    if (!(k.nST() == 0 || (k.nST() == 1 && k.ST.last_start > q.w3 + q.w12)))
        return 0;
    if (k.nLB() != 0 || k.nRB() != 0 || k.pr.jumps() != 0)
        return 0;
    // Up to two left steps are allowed, and the last one must be no lower than one row below the
    // start of the first loop, where the bowl leaves the stem.
    const int nl = k.sl.count();
    if (!(nl == 0 || ((nl == 1 || nl == 2) && k.sl.row(nl - 1) >= 1 && k.sl.row(nl - 1) <= L0.first_row + 1)))
        return 0;
    if (!(k.sr.count() == 0 || (k.sr.count() == 1 && k.sr.row(0) > q.h2 + q.h6)))
        return 0;
    // The top ink must lie right of q.w2. A shape that fails this gets through only if its first
    // two rows each have exactly 2 runs and a lead of at least q.w2.
    if (s->top_left_col <= q.w2 &&
        !(k.g.runs(0) == 2 && k.g.runs(1) == 2 && k.g.lm(0) >= q.w2 && k.g.lm(1) >= q.w2))
        return 0;
    if (k.nLP() == 2) {
        // The first of two loops may only be a speck in the right half, at most 2 rows high with
        // its mid columns at most 2 apart. The second one has to pass as the bowl.
        if (!(L0.last_row < L1.first_row && L0.last_row - L0.first_row <= 1 && L0.mid_right - L0.mid_left <= 2 &&
              L0.mid_left >= q.w2 && L1.first_row < q.h2 && k.sl.row(0) < L1.first_row &&
              L1.last_row > q.h2 + q.h6 && L1.mid_right - L1.mid_left + 1 > q.w3 + q.w12))
            return 0;
    } else if (k.nLP() == 1) {
        if (!(q.h4 <= L0.first_row && L0.first_row < q.h2 && L0.last_row > q.h2 + q.h6))
            return 0;
        // Counts both end columns: 5 to 16 is 12. A bowl no wider than q.w3 + q.w12 is still
        // accepted for type 5 with matching lines, provided it reaches q.w3.
        const int W = L0.mid_right - L0.mid_left + 1;
        if (W <= q.w3 + q.w12 && !(k.type == 5 && k.lines(-1, 4) && W >= q.w3))
            return 0;
    } else {
        return 0;
    }
    return exitCode(s, kd, 32);
}

int FRE_g(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &L0 = k.LP, &L1 = k.LP2, &RB = k.RB, &RB2 = k.RB2;
    const int h = k.h, w = k.w, c = k.nLP();
    const int H0 = L0.last_row - L0.first_row, H1 = L1.last_row - L1.first_row;
    // Has to run before the helpers, which read waist_row and waist_width from s.
    FRE_waist(s, L0.last_row, L1.first_row);
    if ((c == 2 || c == 3) && k.nST() == 0 && k.nT() == 0 && k.nSB() == 0 && k.nB() == 0 && k.sr.count() < 3) {
        const FRE_REGION& last = k.lastLoop();
        // This E shows one right bay above q.h2 and one below, with bars at top and bottom nearly
        // as wide as the shape. The comparison 2 * w < 3 * h limits the width: at h of 30, 44
        // passes and 45 does not. Using the last loop covers both two and three loops.
        if (2 * w < 3 * h && k.nRB() == 2 && RB.last_row < q.h2 && RB.kind == 4 && RB2.first_row > q.h2 &&
            RB2.kind == 2 && RB.open_start > q.w2 && RB2.open_start > q.w2 && L0.last_row < q.h2 &&
            q.h2 < last.first_row && H0 <= q.h524 && last.last_row - last.first_row <= q.h524 &&
            !(s->top_foot_left < q.w12 && s->foot_left < q.w12) && s->top_hbar && s->bottom_hbar &&
            std::abs(w - s->top_hbar_width) <= q.w8 && std::abs(w - s->bottom_hbar_width) <= q.w8 && k.type == 5)
            return exitCode(s, kE, 32);
    }
    if (c == 3)
        return gThreeLoops(k);
    if (c > 3)
        return 0;
    // The middle row between the loops, with one row on either side: an end at 10 and a start at
    // 21 give row 15 and margins taken over rows 14 to 16.
    const int m = (L0.last_row + L1.first_row) / 2;
    const auto margins = fre::verify::widestMargins(s, m - 1, m + 1);
    const int LI = margins.left, RI = margins.right;
    if (c == 2) {
        // A K is drawn in deeply on the right but hardly on the left, stands on feet at all four
        // corners and has two low loops.
        if (RI > q.w4 && LI <= q.w6 && s->top_foot_left >= q.w12 && s->top_foot_right >= q.w12 &&
            s->foot_left >= q.w12 && s->foot_right >= q.w12 && H0 < q.h3 && H1 < q.h3)
            return exitCode(s, kK, 32);
        if (k.nLB() == 0 && k.nRB() == 0 && !(s->top_foot_left < 1 && s->top_left_col >= k.pl.edge(1))) {
            const int n = k.sr.count();
            if (s->foot_left > 0 && s->top_hbar && s->bottom_hbar && s->top_hbar_width >= q.w2 + q.w3 &&
                s->bottom_hbar_width >= q.w2 + q.w3 && (n == 1 || n == 2) && k.sr.absRow(0) >= L0.mid_row &&
                k.sr.absRow(n - 1) <= L1.mid_row &&
                !(passMode(s) == kCutPass && s->top_foot_right >= q.w3 + q.w12) && k.type != 4)
                return exitCode(s, kE, 32);
        }
        if (L1.first_row - L0.last_row > q.h524) {
            // 0 and 1 are final answers, a refusal included; only -1 continues to the right bay
            // tests.
            const int r = gOpenGap(k);
            if (r >= 0)
                return r;
        }
    }
    // Shapes with fewer than two loops come straight here, past all the tests on c == 2.
    return gRightBays(k, LI, RI);
}

int FRE_k(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &T = k.T, &B = k.B, &L = k.LP;
    if (k.nLB() != 0 || k.nRB() != 0 || k.nST() != 0 || k.nSB() != 0 || k.pl.jumps() != 0)
        return 0;
    if (k.nLP() == 0) {
        // An open k has one notch at the top and one at the bottom, on either side of q.h2, with
        // left feet of nearly equal length. Its only right jump must come no lower than the start
        // of the top notch.
        if (k.nT() == 1 && k.nB() == 1 && T.last_row < q.h2 && q.h2 < B.first_row && s->top_foot_left >= q.w6 &&
            s->foot_left >= q.w6 && std::abs(s->foot_left - s->top_foot_left) <= q.w8 && k.pr.jumps() == 1 &&
            1 <= k.pr.jumpRow(0) && k.pr.jumpRow(0) <= T.first_row && T.last_end <= q.w2 && B.first_end <= q.w2 &&
            s->top_right_col <= T.mid_left)
            return exitCode(s, kk, 32);
        return 0;
    }
    if (k.nLP() == 1) {
        // For g both right jumps must fall between the loop and the bottom notch. If there is a
        // foot, the notch also has to narrow towards its opening: mid columns 4 to 16 with an
        // opening from 6 to 14 qualify.
        if (k.nT() == 0 && k.nB() == 1 && L.last_row < B.first_row && k.pr.jumps() == 2 && k.type == 4 &&
            std::abs(k.pr.jumpRow(0)) > L.last_row && std::abs(k.pr.jumpRow(1)) < B.first_row &&
            B.first_row - L.last_row > q.h4 &&
            !((s->foot_left != 0 || s->foot_right != 0) && !(B.open_start > B.mid_left && B.open_end < B.mid_right)))
            return exitCode(s, kg, 1);
        return 0;
    }
    return 0;
}

// Refreshes the waist, the corner sums and the bar between the loops in s, then tries e against 6,
// then Q and g. Type 5 goes to eTall, type 2 is settled on the spot, and two-loop shapes still
// undecided go to eRightEdge.
int FRE_e(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    const auto& q = k.q;
    const FRE_REGION &L0 = k.LP, &L1 = k.LP2;
    const int h = k.h, w = k.w;
    const int H0 = L0.last_row - L0.first_row, H1 = L1.last_row - L1.first_row, H0p = H0 + 1;
    FRE_waist(s, L0.last_row, L1.first_row);
    FRE_corner_diff_sum(s);
    // Replaces upper_hbar and its two rows in s with the bar found between the loops. Everything
    // after this line that reads upper_hbar sees the new value.
    s->upper_hbar = FRE_center_bar(s, &s->upper_hbar_first, &s->upper_hbar_last, L0.last_row, L1.first_row);
    // Without a bar S is 0, so wide then depends on the full width w alone.
    const int S = s->upper_hbar ? fre::verify::band(s, s->upper_hbar_first, s->upper_hbar_last).widest : 0;
    const bool wide = w - S > q.w8;
    const bool small = k.type == 2 || s->prev_char_class == kSmallClass;
    // As used here, waist_row belongs to the left side and waist_width to the right, and both are
    // compared with rows.
    const int leftWaist = s->waist_row, rightWaist = s->waist_width;
    const int R2 = k.pr.edge(2);
    if (small && !wide && s->upper_hbar && k.nSB() == 0 && leftWaist == 0 &&
        !(H0p >= q.h3 && L1.last_row - L1.first_row <= 1)) {
        // Refuses when the right side at sample 2 stands further out from the loop's middle row
        // than the loop is wide.
        if (R2 - k.g.rb(L0.mid_row) > L0.wide_len)
            return 0;
        // e and 6 are offered together in both answers; this test only settles which of them comes
        // first. A right waist close under the upper loop and two loops higher than wide favour
        // the 6.
        if (s->left_stroke == 4 && rightWaist != 0 && rightWaist <= L0.last_row + 1 && H0 > L0.mid_right - L0.mid_left &&
            H1 > L1.mid_right - L1.mid_left && L1.first_row - L0.last_row > 3)
            return fre::verify::accept(s, k6, 8, {k6, ke});
        return fre::verify::accept(s, ke, 8, {ke, k6});
    }
    // Reached with these conditions only when the exception above applied: an upper loop of at
    // least q.h3 rows over a lower one whose first and last rows differ by at most 1. It asks for
    // more proof in exchange.
    if (small && s->upper_hbar && !wide && k.lines(-5, 4) && leftWaist == 0 && rightWaist == 0 &&
        s->top_foot_left == 0 && s->foot_right == 0 && k.nSB() == 0 && k.nST() == 0)
        return exitCode(s, ke, 32);
    if (k.nST() == 1 && L0.last_row > q.h2 && H1 <= q.h6 && k.nLB() == 0 && k.nRB() == 0)
        return exitCode(s, kg, 32);
    if (s->diff_sum_top_left <= -q.w6 && s->diff_sum_bottom_left >= q.w8 && L0.last_row > q.h2 + q.h12 &&
        std::abs(L1.first_row - L0.last_row) <= q.h12 && H1 <= q.h524)
        return exitCode(s, kQ, 32);
    // Stands before the next test because type 4 can satisfy both: a small top_offset makes it Q
    // before g is tried.
    if (L0.last_row > q.h3 + q.h12 && s->top_offset <= 2 && H0 >= q.h4 && H1 <= q.h6 && (k.type == 4 || k.type == 6))
        return exitCode(s, kQ, 32);
    if (L0.last_row > q.h2 && H0 >= q.h3 && H1 <= q.h6 && k.type == 4)
        return exitCode(s, kg, 32);
    if (k.type == 5)
        return eTall(k, H0, H1);
    if (k.type == 2) {
        const bool shallowA = k.nSB() == 1 && k.SB.last_start > q.w3;
        if (shallowA) {
            // a provisional a: it stays when a later test refuses
            FRE_write_result(s, ka, 0, 0, 1);
            s->verifier_flags |= 32;
        } else if (k.nLP() == 2 && std::abs(H0 - H1) > q.h3 + q.h12) {
            // Skipped when the side bay test above has matched, since the two are branches of one
            // if.
            return 0;
        }
        if (k.nLP() > 0 && R2 - k.g.rb(L0.mid_row) > L0.wide_len)
            return 0;
        return exitCode(s, ks, 32);
    }
    if (k.type == 6 && L0.first_row <= q.h6 && H0p > q.h2 && L0.mid_right - L0.mid_left + 1 > q.w2 && H1 <= q.h8 &&
        L0.last_row < L1.first_row && k.nST() == 0 && k.nSB() == 0 && s->top_foot_left == 0 &&
        s->top_foot_right == 0 && s->top_left_col > L0.mid_left && s->top_right_col < L0.mid_right)
        return exitCode(s, kQ, 32);
    // eRightEdge works between the middles of two loops, so any other count stops here.
    if (k.nLP() != 2)
        return 0;
    (void)h;
    return eRightEdge(k);
}

// Accepts p or P if the bar measured from the loop's last row down to the bottom exceeds q.h8.
int FRE_P(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    Letter k(s);
    int16_t a = -1, b = -1;
    const int from = k.LP.last_row;
    // When the loop's last row lies outside the shape the call is skipped and c is 0, which the
    // next test refuses.
    const int c = from >= 0 && from <= k.h - 1 ? FRE_h_bar(s->gap_table, &a, &b, from, k.h - 1) : 0;
    if (c <= k.q.h8)
        return 0;
    return exitWith(s, kp, kP, 16);
}

// Names n for any usable shape; no feature of it is examined.
int FRE_n(FRE_CHAR_STATE* s)
{
    if (!usable(s))
        return 0;
    return exitCode(s, kn, 32);
}

} // extern "C"
