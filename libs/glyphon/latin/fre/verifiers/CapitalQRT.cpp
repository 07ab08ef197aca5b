// Verifiers of the capitals Q, R and T.
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/verifiers/VerifierKit.h"

#include <cstdlib>

using namespace fre::verify;

namespace {

constexpr uint16_t kQ = 81, kR = 82, kT = 84, kA = 65, kH = 72, kI = 73, k7 = 55, ka = 97, ke = 101, kg = 103, kl = 108,
                   ko = 111, kq = 113, kr = 114;
// the R whose bowl leans right by more than this many columns is refused
constexpr int kBowlLean = 5, kLegLean = 3, kBowlDrop = 4;
// images wider than this read their top arms by the first row's runs
constexpr int kWideT = 18, kTallT = 24, kNarrowT = 15, kFootT = 3;
constexpr double kWideR = 1.2;

bool in(int v, int lo, int hi) { return lo < v && v < hi; }
bool within(int a, int b, int d) { return std::abs(a - b) <= d; }
int lm(const FRE_CHAR_STATE* s, int r) { return fre::LeftmostBk(s, r); }
int rm(const FRE_CHAR_STATE* s, int r) { return fre::RightmostBk(s, r); }
int nb(const FRE_CHAR_STATE* s, int r) { return Edges{s}.n(r) - 1; }
int height(const FRE_REGION& r) { return r.last_row - r.first_row; }
int openW(const FRE_REGION& r) { return r.open_end - r.open_start; }
int midW(const FRE_REGION& r) { return r.mid_right - r.mid_left; }

// ---- Q ----

int qAEnding(FRE_CHAR_STATE* s) { return accept(s, kQ, 8, {ka}); }
int qOEnding(FRE_CHAR_STATE* s) { return accept(s, kQ, 8, {ko}); }

int qFinal(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION& lo = reg(s->loops, 0);
    if (!(count(s->loops) == 1 && lo.last_row > q.h2 + q.h4 && lo.first_row >= q.h6 && count(s->left_bays) == 0 &&
          count(s->right_bays) == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          count(s->shallow_bottom_bays) == 0 && count(s->shallow_top_bays) == 0 && s->left_jumps[0] == 0 &&
          s->right_jumps[0] == 0 && s->diff_sum_top_left <= -q.w6 && s->diff_sum_top_right >= q.w6 &&
          s->bottom_left_col < q.w8 && (s->diff_sum_bottom_right >= 1 || s->foot_right >= 1) &&
          FRE_max_gap_ctr(s, lo.first_row, lo.last_row) == 3))
        return 0;
    return qAEnding(s);
}

int qOneLoop(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    const int16_t* re = s->right_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0),
                     &sb = reg(s->shallow_bottom_bays, 0), &sbz = lastReg(s->shallow_bottom_bays);
    const Profile Rp{s->right_profile};
    const Jumps JL{s->left_jumps}, JR{s->right_jumps};
    const int h = q.h, w = q.w;
    if (!(onePartClean(s) && count(s->loops) == 1))
        return 0;
    // 1.
    if (!(lo.first_row < q.h3 && lo.last_row > q.h2 + q.h12 &&
          rm(s, lo.last_row) - lm(s, lo.last_row) <= rm(s, lo.mid_row) - lm(s, lo.mid_row)))
        return qFinal(s);
    if (count(s->left_bays) > 1 || (count(s->left_bays) == 1 && lb.first_row <= lo.last_row) ||
        count(s->deep_top_bays) != 0 || count(s->deep_bottom_bays) != 0 ||
        !(count(s->right_bays) == 0 || (count(s->right_bays) == 1 && rb.kind == 2 && rb.first_row > q.h2)) ||
        s->diff_sum_top_left > 0 || s->diff_sum_top_right < 0 || s->bottom_left_col <= q.w8)
        return qFinal(s);
    // 2.
    int e = lo.last_row;
    if (count(s->right_bays) > 0 && rb.kind == 2 && e >= rb.first_row)
        e = rb.first_row - 1;
    if (count(s->shallow_bottom_bays) > 0 && e >= sbz.first_row)
        e = sbz.first_row - 1;
    const int k = FRE_max_gap_ctr(s, lo.mid_row, e);
    if (k > 4)
        return qFinal(s);
    // 3. a closed bowl
    if (k == 4) {
        const bool far = (h - 1) - lo.last_row > 2 * lo.first_row;
        if (far && s->diff_sum_top_left <= -q.w12 && s->diff_sum_bottom_left >= q.w12 &&
            s->diff_sum_top_right >= q.w12 && count(s->shallow_top_bays) == 0 &&
            (count(s->shallow_bottom_bays) == 1 ||
             (count(s->left_bays) == 1 && lb.kind == 6 && lb.first_start > lo.mid_left)))
            return accept(s, kQ, 32);
        if (s->diff_sum_bottom_right < 0 && s->bottom_right_col < re[3] && !far)
            return qFinal(s);
        if (s->top_right_col - rm(s, lo.mid_row) > 2 || nb(s, (lo.first_row + lo.mid_row) / 2) >= 3 ||
            (Rp.n() == 1 && Rp.row(1) > q.h8))
            return 0;
        return qOEnding(s);
    }
    // 4. a tail
    auto stepD = [&]() -> int {
        if (count(s->right_bays) != 0 || s->foot_left != 0)
            return qFinal(s);
        if ((h - lo.last_row) - lo.first_row <= q.h8 && count(s->shallow_bottom_bays) == 0 &&
            s->bottom_right_col >= re[3]) {
            if (JR.n() > 1) {
                const int r = std::abs(JR.row(JR.n() - 1));
                if (nb(s, r) == 2 && g.start(r, 1) + g.length(r, 1) < lo.last_end && s->foot_right > 0)
                    return qOEnding(s);
            }
            if (JR.n() == 0 && JL.n() == 0 && lm(s, h - 1) > q.w2 + q.w6 && lm(s, h - 2) > q.w2 + q.w6)
                return qOEnding(s);
            const int r = lo.last_row - q.h12;
            if (s->left_stroke == 4 && r > lo.mid_row && s->bottom_left_col < q.w3 &&
                g.start(r, 1) + g.length(r, 1) < lo.mid_right)
                return qOEnding(s);
        }
        const int m = lo.last_row + (h - lo.last_row) / 2;
        if (JR.n() != 0 || rm(s, h - 1) <= rm(s, m) ||
            (rm(s, lo.mid_row) <= rm(s, m) && rm(s, lo.mid_row) < rm(s, (lo.last_row + m) / 2)))
            return qFinal(s);
        if (count(s->left_bays) == 1 && lb.kind == 6 && lb.last_row < q.h2 + q.h724)
            return 0;
        return h - lo.last_row <= 7 * lo.first_row ? accept(s, kQ, 32) : 0;
    };
    auto stepC = [&]() -> int {
        if (JR.n() == 0 || lo.last_row > std::abs(JR.row(JR.n())))
            return stepD();
        if (count(s->left_bays) != 0)
            return stepD();
        if (count(s->right_bays) != 0)
            return qFinal(s);
        if (count(s->shallow_top_bays) != 0)
            return stepD();
        if (!(count(s->shallow_bottom_bays) == 0 ||
              (count(s->shallow_bottom_bays) == 1 && sb.first_row > lo.last_row)))
            return stepD();
        if (rm(s, h - 1) + 1 < w / 2)
            return stepD();
        if ((JR.n() == 2 || JR.n() == 3)) {
            const int r = std::abs(JR.row(JR.n() - 1));
            if (r >= lo.last_row && JR.size(JR.n() - 1) < w / 2 && s->bottom_right_col > rm(s, r))
                return accept(s, kQ, 32);
        }
        if (JR.n() == 1 && s->foot_left == 0 && height(lo) > h - lo.last_row) {
            const int j = std::abs(JR.row(1));
            if (lo.last_row < j) {
                const int mid = rm(s, lo.last_row + (j - lo.last_row) / 2);
                if (mid < re[2] - 1 && s->bottom_right_col > mid)
                    return accept(s, kQ, 16, {kq});
            } else if (j == lo.last_row && h - j > 3 * lo.first_row)
                return accept(s, kQ, 16, {kq});
        }
        return stepD();
    };
    if (h - lo.last_row <= 2 * lo.first_row && std::abs((h - lo.last_row) - 2 * lo.first_row) > q.h8)
        return stepD();
    if (count(s->right_bays) == 1 && rb.kind == 2 && rb.first_row > lo.last_row && rb.open_end > w / 2) {
        if (s->bottom_left_col >= lo.mid_right - 1 && rb.open_end - lo.mid_right > q.w4)
            return accept(s, kQ, 32);
        if (count(s->shallow_top_bays) == 0) {
            if (count(s->shallow_bottom_bays) == 1) {
                if (sb.open_start < q.w724)
                    return qAEnding(s);
            } else if (count(s->shallow_bottom_bays) == 0) {
                if (JR.n() == 0)
                    return stepD();
                if (lo.last_row < std::abs(JR.row(1)))
                    return qAEnding(s);
            }
        }
    }
    return stepC();
}

int qTwoLoops(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &rb = reg(s->right_bays, 0);
    const int h = q.h;
    if (!(onePartClean(s) && count(s->loops) == 2 && l0.last_end - l0.last_start <= midW(l0) &&
          s->diff_sum_top_left <= 0 && s->diff_sum_top_right >= 0 && s->bottom_left_col > q.w8))
        return 0;
    if (!(l0.first_row < q.h3 + q.h12 && l0.last_row >= q.h2 + q.h12 && l1.first_row > q.h3 + q.h12 &&
          l0.last_row <= l1.last_row && height(l0) > height(l1) && in(l1.gravity_col, l0.mid_left, l0.mid_right)))
        return 0;
    if (l0.last_row < l1.first_row) {
        if ((count(s->right_bays) == 1 && rb.kind == 2 && rb.first_row > l0.last_row && rb.open_end > q.w2 &&
             (h - 1) - l1.last_row > 2 * l0.first_row) ||
            s->foot_right > 0)
            return accept(s, kQ, 32);
    } else if (lm(s, h - 1) >= q.w3)
        return accept(s, kQ, 32);
    if (l1.first_row - l0.last_row > q.h6 || l0.last_end - l0.last_start >= midW(l0) || count(s->left_bays) != 0 ||
        count(s->right_bays) != 0 || count(s->deep_top_bays) != 0 || count(s->shallow_top_bays) != 0 ||
        s->has_waist != 0 || s->waist_row != 0 || s->waist_width != 0)
        return 0;
    if (lm(s, h - 1) <= q.w3 || rm(s, h - 1) <= q.w2)
        return 0;
    return accept(s, kQ, 8, {l1.first_end - l1.first_start >= midW(l1) ? ke : kg});
}

int qThreeLoops(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &l0 = reg(s->loops, 0), &l1 = reg(s->loops, 1), &l2 = reg(s->loops, 2),
                     &rb = reg(s->right_bays, 0);
    if (!(onePartClean(s) && count(s->loops) == 3))
        return 0;
    if (l0.last_row > l1.first_row) {
        if (!(l0.last_row < l1.last_row && l2.first_row > l1.last_row && count(s->right_bays) == 1 && rb.kind == 2 &&
              l2.gravity_col < rb.gravity_col && l2.mid_left > q.w3))
            return 0;
    } else if (!(l2.first_row > l1.last_row && height(l1) <= q.h8 && l0.last_row >= q.h2 + q.h6 &&
                 midW(l0) + 1 >= q.w2 + q.w12 && midW(l1) < q.w6 && l0.gravity_col < l1.mid_left))
        return 0;
    return accept(s, kQ, 32);
}

int qFourLoops(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION_LIST* lp = s->loops;
    const FRE_REGION &l0 = reg(lp, 0), &l1 = reg(lp, 1), &l2 = reg(lp, 2), &l3 = reg(lp, 3), &rb = reg(s->right_bays, 0);
    if (!(onePartClean(s) && count(lp) == 4 && l0.first_row < q.h6 && l2.first_row < l0.last_row &&
          l0.last_row < l2.last_row && l1.first_row > l0.first_row && l1.last_row < l2.first_row &&
          l1.mid_right < q.w3 && count(s->right_bays) == 1 && rb.kind == 2 && rb.first_row > l2.last_row &&
          l3.last_row > rb.last_row && l3.mid_left > q.w2))
        return 0;
    return accept(s, kQ, 32);
}

// ---- R ----

int rOpenBowl(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const Edges g{s};
    const int16_t* re = s->right_profile;
    const FRE_REGION& b = reg(s->deep_bottom_bays, 0);
    const Jumps JR{s->right_jumps};
    if (!(onePartClean(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 1 &&
          count(s->shallow_top_bays) == 0 && count(s->shallow_bottom_bays) == 0))
        return 0;
    if (!(b.narrow_end - b.narrow_start <= q.w4 && b.narrow_end < q.w2 && b.first_row < q.h3 &&
          rm(s, b.first_row + (b.narrow_row - b.first_row) / 2) > rm(s, b.narrow_row)))
        return 0;
    const int below = b.narrow_row + (b.last_row - b.narrow_row) / 2;
    if (rm(s, below) <= rm(s, b.narrow_row) && !(g.length(below, 1) - g.length(b.narrow_row, 1) >= 2))
        return 0;
    if (strokes(s, -3, 1) && s->top_right_col < q.w2 && b.narrow_end >= s->top_right_col &&
        b.mid_right > s->top_right_col)
        return 0;
    if (openW(b) < q.w6 && s->foot_right == 0 && re[3] - s->bottom_right_col > q.w8)
        return 0;
    if (JR.n() > 0 && JR.row(1) < 0 && std::abs(JR.row(1)) < q.h3 && JR.size(1) >= q.w4 &&
        static_cast<double>(q.w) > kWideR * static_cast<double>(q.h))
        return 0;
    const int a = b.last_start - b.mid_left;
    if (a > q.h4 && a > kBowlLean && b.mid_right - b.last_end < kBowlLean && a - (b.mid_right - b.last_end) > kLegLean)
        return 0;
    if (b.narrow_row < b.mid_row - q.h8 && b.first_row < b.narrow_row && nb(s, b.narrow_row) >= 3)
        return 0;
    if (s->single_wing_row_b > q.h6 && JR.n() > 0 && in(std::abs(JR.row(1)), q.h6, b.mid_row) && JR.size(1) > 2)
        return 0;
    return accept(s, kR, 1);
}

int rTwoBays(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t* re = s->right_profile;
    const FRE_REGION &t = reg(s->deep_top_bays, 0), &b = reg(s->deep_bottom_bays, 0);
    if (!(onePartClean(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 1 && count(s->deep_bottom_bays) == 1 &&
          count(s->shallow_top_bays) == 0 && count(s->shallow_bottom_bays) == 0 && s->top_foot_right == 0 &&
          s->left_stroke == 1 && count(s->left_bays) == 0 && count(s->right_bays) == 0 && q.h3 <= t.last_row &&
          t.last_row <= q.h2 + q.h12 && re[1] > re[2] && within(t.mid_left, b.mid_left, 2)))
        return 0;
    if (s->inner_line_code == 1 && s->inner_line_run == -3 && openW(t) < 2 && openW(b) > q.w4)
        return accept(s, kR, 1, {kH});
    if (!(s->right_stroke == -4 && s->bottom_right_col - s->top_right_col >= q.w524 &&
          midW(t) + (t.first_start - t.first_end) >= q.w6 && openW(t) <= q.w6 && openW(b) > q.w2))
        return 0;
    return accept(s, kR, 1, {kH});
}

int rLoopOverBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t* le = s->left_profile;
    const FRE_REGION &lo = reg(s->loops, 0), &b = reg(s->deep_bottom_bays, 0), &lb = reg(s->left_bays, 0),
                     &rb = reg(s->right_bays, 0), &st = reg(s->shallow_top_bays, 0),
                     &sb = reg(s->shallow_bottom_bays, 0);
    const Profile Rp{s->right_profile};
    const int h = q.h;
    if (!(onePartClean(s) && count(s->loops) == 1 && count(s->deep_bottom_bays) == 1 && count(s->deep_top_bays) == 0 &&
          count(s->shallow_top_bays) <= 1 && count(s->shallow_bottom_bays) <= 1 &&
          (count(s->shallow_top_bays) == 0 || height(st) <= q.h6) &&
          (count(s->shallow_bottom_bays) == 0 || height(sb) <= q.h6)))
        return 0;
    if (count(s->left_bays) == 1 &&
        ((lb.kind == 6 && lb.last_row > q.h3) || (lb.kind == 8 && lb.first_row < q.h2 + q.h6)))
        return 0;
    if (lo.last_row >= q.h2 + q.h6 || lo.last_row >= b.first_row || s->waist_row != 0)
        return 0;
    if (!(count(s->right_bays) == 0 || (count(s->right_bays) == 1 && rb.kind == 2 && rb.first_row > b.first_row &&
                                        rb.gravity_col >= b.gravity_col && rb.wide_len < b.wide_len)))
        return 0;
    if (s->top_foot_right != 0 && s->diff_sum_top_right <= q.w8)
        return 0;
    if (midW(lo) < lo.first_end - lo.first_start || midW(lo) < (lo.last_end - lo.last_start) - 1)
        return 0;
    if (s->top_right_col - s->top_left_col <= q.w4)
        return 0;
    if (b.first_row > q.h2 + q.h4 && lo.last_row < q.h2 && b.mid_left - lo.mid_left > kBowlDrop)
        return 0;
    if (s->waist_width != 0) {
        if (Rp.n() > 0 && in(std::abs(Rp.row(1)), lo.last_row, b.first_row) && Rp.size(1) > q.h3)
            return 0;
    } else {
        const int c1 = (lo.last_row + b.first_row) / 2 + 1;
        const int W = rm(s, c1) + 1 - lm(s, c1);
        int16_t first = 0, last = 0, M1 = -1, A1 = -1, A2 = -1;
        FRE_row_width(s->gap_table, &first, &last, &M1, &A1, lo.first_row, lo.mid_row);
        int16_t widest = -1;
        FRE_row_width(s->gap_table, &first, &last, &widest, &A2, b.mid_row, std::min<int>(b.last_row, h - 1));
        if ((A1 < W && M1 < W) || A2 < W || s->prone_2 != 0)
            return 0;
        const int rightLoop = rm(s, lo.mid_row) - lo.mid_right, leftLoop = lo.mid_left - lm(s, lo.mid_row);
        if (strokes(s, -1, 1) && s->inner_line_code == 1 && s->inner_line_run == -1 && b.first_end > lo.mid_right &&
            leftLoop > 1 && rightLoop - leftLoop > q.h6 && rm(s, b.mid_row) - b.mid_right > 1 &&
            rightLoop - (rm(s, b.mid_row) - b.mid_right) > q.h6)
            return 0;
        if (lm(s, lo.last_row) - lm(s, lo.mid_row) > 1 && lm(s, lo.last_row) - lm(s, b.mid_row) > q.w12)
            return 0;
    }
    const int qrow = (lo.last_row + b.first_row) / 2;
    const int Wm = rm(s, lo.mid_row) - lm(s, lo.mid_row), Wq = rm(s, qrow) - lm(s, qrow);
    if (std::abs(le[1] - le[3]) <= 2 && Wm <= Wq)
        return accept(s, kR, 8, {kA});
    if (le[1] - le[3] < 3 || qrow >= h)
        return accept(s, kR, 32);
    return Wm >= Wq ? accept(s, kR, 32) : accept(s, kR, 8, {kA});
}

// ---- T ----

// Rows 0 or 1 (by the height) with at least two black runs: the arms of a
// serif top.
bool splitTop(const FRE_CHAR_STATE* s, const Rungs& q) { return nb(s, q.h > kTallT ? 1 : 0) >= 2; }

int tNotch(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const FRE_REGION &st = reg(s->shallow_top_bays, 0), &rb = reg(s->right_bays, 0);
    const Jumps JL{s->left_jumps}, JR{s->right_jumps};
    if (!(onePartClean(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          count(s->shallow_bottom_bays) == 0 && (count(s->shallow_top_bays) == 0 || height(st) < q.h12)))
        return 0;
    if (s->top_hbar != 0 && s->wing_row2 == 0 && s->middle_hbar == 0 && JL.n() == 1 && s->right_profile[10] == 1 &&
        s->top_foot_left > q.w524 && s->top_foot_right > q.w524 &&
        std::abs(s->top_foot_left - s->top_foot_right) <= q.w6 && s->top_hbar_width > q.w2 + q.w3 &&
        s->top_vbar != 0 && s->top_hbar_width - s->bottom_hbar_width > q.w524)
        return accept(s, kT, 8, {kr});
    if (count(s->shallow_top_bays) != 0)
        return 0;
    if (!(count(s->right_bays) == 1 && rb.kind == 4 && JL.n() == 1 && JR.n() == 1 && std::abs(JL.row(1)) < q.h3 &&
          std::abs(JR.row(1)) < q.h3 && JL.size(1) >= q.w4 && JR.size(1) >= q.w4 &&
          std::abs(JL.size(1) - JR.size(1)) <= q.w8))
        return 0;
    return accept(s, kT, 8, {kr});
}

int tLeftBay(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t* re = s->right_profile;
    const FRE_REGION& lb = reg(s->left_bays, 0);
    const Profile Lp{s->left_profile};
    const Jumps JR{s->right_jumps};
    if (!(onePartClean(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          s->top_hbar != 0 && s->top_hbar_width > q.w2 + q.w3 &&
          s->top_hbar_width - s->bottom_hbar_width > q.w524 && s->wing_row2 == 0 && s->right_profile[10] == 0))
        return 0;
    const bool rightArm = !(s->top_foot_right < 1) || (JR.n() == 1 && std::abs(JR.row(1)) < q.h4);
    if (count(s->left_bays) == 1 && lb.kind == 6 && lb.last_row < q.h2) {
        if (!rightArm)
            return 0;
        for (int i = 1; i <= JR.n(); ++i)
            if (in(std::abs(JR.row(i)), q.h3 + q.h12, q.h2 + q.h4))
                return 0;
        accept(s, kT, 8, {k7, kI});
        if (JR.n() > 0 && JR.row(1) < 0 && std::abs(JR.row(1)) < q.h3 && JR.size(1) > lb.wide_len)
            s->candidates[2] = kr;
        return 1;
    }
    if (Lp.n() != 1 || !rightArm)
        return 0;
    const int sRow = std::abs(Lp.row(1)), j = std::abs(JR.n() > 0 ? JR.row(1) : 0);
    if (!(sRow < q.h4 && std::abs(sRow - j) > q.w6))
        return 0;
    accept(s, kT, 8, {kI, kl});
    if (s->top_foot_left - s->top_foot_right > 2 && re[3] < re[1])
        s->candidates[2] = k7;
    return 1;
}

int tSideBays(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t *le = s->left_profile, *re = s->right_profile;
    const FRE_REGION &st = reg(s->shallow_top_bays, 0), &lb = reg(s->left_bays, 0), &rb = reg(s->right_bays, 0);
    const Profile Lp{s->left_profile}, Rp{s->right_profile};
    const Jumps JL{s->left_jumps};
    const int h = q.h, w = q.w;
    if (!(count(s->loops) == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          (count(s->shallow_top_bays) == 0 || height(st) <= q.h6) && s->top_hbar != 0))
        return 0;
    if (s->top_hbar_width <= q.w2 + q.w3) {
        if (s->left_stroke != 2 && 5 * (le[2] - le[3]) <= s->left_profile[8] - s->left_profile[7])
            return 0;
        if (s->top_hbar_width < q.w2 + q.w4)
            return 0;
    }
    if (s->top_hbar_width - s->bottom_hbar_width <= q.w524 || s->wing_row2 != 0)
        return 0;
    const int nLb = count(s->left_bays), nRb = count(s->right_bays);
    if (nLb == 0 && nRb == 0) {
        if (!(Lp.n() == 1 && Rp.n() == 1 && s->top_foot_left >= q.w4 && s->top_foot_right >= q.w4 &&
              std::abs(s->top_foot_left - s->top_foot_right) <= q.w8))
            return 0;
        return accept(s, kT, 8, {kr});
    }
    if (nLb == 0 && nRb == 1) {
        if (!(Lp.n() == 1 && rb.kind == 4 && Lp.row(1) > 0 && std::abs(Lp.row(1) - rb.last_row) < q.h8 &&
              rb.last_row < q.h2))
            return 0;
        return accept(s, kT, 8, {kr});
    }
    if (nLb == 1 && nRb == 1) {
        if (!(lb.kind == 6 && rb.kind == 4))
            return 0;
        if (lb.last_row <= q.h2 + 1 && std::abs(lb.last_row - rb.last_row) < q.h6) {
            if (h > kTallT ? (height(lb) >= q.h4 || height(rb) >= q.h4) : (height(lb) > q.h524 || height(rb) > q.h524))
                return accept(s, kT, 32);
            if (count(s->shallow_top_bays) == 1 || splitTop(s, q))
                return accept(s, kT, 8, {kr});
            if (w > kWideT) {
                if (nb(s, 1) <= 1)
                    return accept(s, kT, 32);
                return rb.wide_len > lb.wide_len ? accept(s, kT, 8, {kr}) : accept(s, kT, 32);
            }
            return rb.wide_len >= lb.wide_len ? accept(s, kT, 8, {kr}) : accept(s, kT, 32);
        }
        if (!(std::abs(lb.wide_len - rb.wide_len) < q.h8 && count(s->shallow_top_bays) == 0 &&
              s->top_hbar_width > q.w2 + q.w3 && nb(s, q.h2) <= 2))
            return 0;
        return accept(s, kT, 32);
    }
    if (nLb == 1 && nRb == 0) {
        if (!(Rp.n() == 1 && lb.kind == 6 && Rp.row(1) < 0 && std::abs(std::abs(Rp.row(1)) - lb.last_row) < q.h8 &&
              lb.last_row < q.h2 && s->top_foot_right >= 1))
            return 0;
        if (!(s->top_foot_left > 0 && std::abs(s->top_foot_left - s->top_foot_right) <= q.w8)) {
            if (!(JL.n() == 1 && JL.row(1) < 0 && std::abs(JL.row(1)) < q.h3 + q.h12 &&
                  std::abs(lm(s, std::abs(JL.row(1)) + 1) - s->top_foot_right) < q.w4))
                return 0;
        }
        if (count(s->shallow_top_bays) == 1 || splitTop(s, q))
            return accept(s, kT, 8, {kr});
        const int d = re[0] - re[2];
        if (w > kWideT)
            return d <= lb.wide_len ? accept(s, kT, 32) : accept(s, kT, 8, {kr});
        return d >= lb.wide_len ? accept(s, kT, 8, {kr}) : accept(s, kT, 32);
    }
    return 0;
}

int tPlainStem(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    const int16_t* le = s->left_profile;
    const FRE_REGION &st = reg(s->shallow_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
    const Jumps JL{s->left_jumps}, JR{s->right_jumps};
    const int w = q.w;
    const int B = oneRunRows(s, q.h4, q.h - 1);
    if (!(onePartClean(s) && count(s->loops) == 0 && count(s->deep_top_bays) == 0 && count(s->deep_bottom_bays) == 0 &&
          (count(s->shallow_top_bays) == 0 || height(st) < q.h12) &&
          (count(s->shallow_bottom_bays) == 0 || height(sb) < q.h12)))
        return 0;
    const int tfl = s->top_foot_left, tfr = s->top_foot_right;
    const bool leftArm = (JL.n() == 1 && JL.row(1) < 0 && std::abs(JL.row(1)) <= q.h3) || (tfl > kFootT && tfl > q.w3) ||
                         (w <= kNarrowT && tfl >= kFootT);
    const bool rightArm = (JR.n() == 1 && JR.row(1) < 0 && std::abs(JR.row(1)) <= q.h3) ||
                          (tfr > kFootT && tfr >= q.w3) || (w <= kNarrowT && tfr >= kFootT);
    if (s->top_hbar != 0 && s->wing_row2 == 0 && s->middle_hbar == 0 && s->top_hbar_width > q.w2 + q.w3 && leftArm &&
        rightArm && s->foot_left <= q.w6 && s->foot_right <= q.w6) {
        if (count(s->left_bays) == 0 && s->foot_left == 0 && s->left_stroke == 3 && le[4] - le[2] > 2)
            return 0;
        accept(s, kT, 8, {kr});
        if (tfl > 0 && tfr > 0 && tfl >= tfr &&
            ((std::abs(tfl - s->foot_left) <= 3 && std::abs(tfr - s->foot_right) <= 3) ||
             (s->diff_sum_bottom_left < 0 && s->diff_sum_bottom_right >= 1 &&
              std::abs(tfl - std::abs(s->diff_sum_bottom_left)) <= 3 &&
              std::abs(tfr - s->diff_sum_bottom_right) <= 3)))
            s->candidates[1] = kI;
        return 1;
    }
    // The thin form. Its further test of a wide top bar against the right
    // top foot is not made: the tests below already require a bar wider
    // than w/2 + w/3 and both top feet wider than w/6.
    if (B <= q.h2 + q.h6 || s->middle_hbar != 0 || s->left_stroke != 2 || s->top_hbar == 0 ||
        s->top_hbar_width <= q.w2 + q.w3 || tfl <= q.w6 || tfr <= q.w6 || tfl + tfr - s->foot_left <= q.w4 ||
        s->foot_right != 0)
        return 0;
    if (s->bottom_hbar != 0 && std::abs(s->top_hbar_width - s->bottom_hbar_width) <= q.w4)
        return 0;
    return accept(s, kT, 8, {kr});
}

} // namespace

extern "C" {

int FRE_latin_capital_Q(FRE_CHAR_STATE* s)
{
    const Rungs q(s);
    switch (s->shape_key) {
    case 6131: {
        const FRE_REGION &lo = reg(s->loops, 0), &t = reg(s->deep_top_bays, 0);
        const Jumps JL{s->left_jumps};
        if (!(onePartClean(s) && count(s->loops) == 1 && count(s->right_bays) == 0 && count(s->deep_top_bays) == 1 &&
              count(s->deep_bottom_bays) == 0 && s->top_foot_left == 0 && s->top_foot_right == 0 &&
              lo.first_row > q.h2 && t.last_row <= lo.last_row && t.mid_row < lo.mid_row && openW(t) <= q.w6 &&
              JL.n() == 1 && std::abs(JL.row(1)) > lo.last_row))
            return 0;
        return accept(s, kQ, 1);
    }
    case 2617: return qFourLoops(s);
    case 2301: {
        const FRE_REGION &t = reg(s->deep_top_bays, 0), &sb = reg(s->shallow_bottom_bays, 0);
        if (!(onePartClean(s) && count(s->loops) == 0 && count(s->left_bays) == 0 && count(s->right_bays) == 0 &&
              count(s->deep_top_bays) == 1 && openW(t) <= q.w6 && t.first_row < q.h6 && t.last_row > q.h2 + q.h12))
            return 0;
        if (FRE_max_gap_ctr(s, t.mid_row, t.last_row) == 4 ||
            (count(s->shallow_bottom_bays) == 1 && sb.open_start > q.w2 + q.w12))
            return accept(s, kQ, 1);
        return 0;
    }
    case 2218:
    case 2318:
    case 2618: return qThreeLoops(s);
    case 1114:
    case 1614:
    case 2114:
    case 2614:
    case 6614: return qTwoLoops(s);
    case 1109:
    case 1111:
    case 1309:
    case 1611:
    case 2109:
    case 2111:
    case 2309:
    case 2311:
    case 2609:
    case 2611:
    case 6109:
    case 6111:
    case 6311:
    case 6611: return qOneLoop(s);
    default: return 0;
    }
}

int FRE_latin_capital_R(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 1102: return rOpenBowl(s);
    case 1106:
    case 1306:
    case 1506: return rTwoBays(s);
    case 1113:
    case 1213:
    case 1313:
    case 1513:
    case 1613:
    case 2113:
    case 6113: return rLoopOverBay(s);
    default: return 0;
    }
}

int FRE_latin_capital_T(FRE_CHAR_STATE* s)
{
    switch (s->shape_key) {
    case 1600: return tNotch(s);
    case 6100: return tLeftBay(s);
    case 6600: return tSideBays(s);
    case 1100: return tPlainStem(s);
    default: return 0;
    }
}

} // extern "C"
