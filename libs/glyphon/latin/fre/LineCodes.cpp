// Stroke-line codes and standard positions: how far the black reaches near
// the top and the bottom on each side, and the trend of each side's outline
// over a band of rows (straight, moving left or right, bent, zigzag).
#include "libs/glyphon/latin/fre/FreToolkit.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// A and B go on counting past this limit while Turns stops storing, so A + B above 7 shows that
// turns were dropped, and such a side gets no zigzag code.
constexpr int kMaxTurns = 7;
constexpr int kMaxStep = 2; // a larger move breaks a run and is no step

// Left margin: the first gap run, read whatever count says, so runs[0] must hold a value even in a
// row with no gaps.
int L(const FRE_GAP_ROW& g) { return g.runs[0].length; }
// Right margin: the last gap run. A row with one run or none gives the same value as L().
int R(const FRE_GAP_ROW& g) { return g.count > 0 ? g.runs[g.count - 1].length : g.runs[0].length; }
// Column where the last gap starts, so E() - 1 is the black column just before it. With fewer than
// two gaps the result is 0.
int E(const FRE_GAP_ROW& g) { return g.count > 1 ? g.runs[g.count - 1].start : 0; }

// The turns a walk records, signed rows (at most kMaxTurns).
struct Turns {
    std::array<int, kMaxTurns> rows{};
    size_t count = 0;
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    // Needs a recorded turn: at count 0 the index would wrap round. walk() tests empty() first.
    int back() const { return rows[count - 1]; }
    // Has no bound check; walk() pushes only while A + B is at most kMaxTurns, which keeps the
    // index inside rows.
    void push_back(int row) { rows[count++] = row; }
    int operator[](size_t i) const { return rows[i]; }
};

// S counts unchanged rows with the first row included, so it lies in 1..n; U is the longest
// stretch of unchanged moves. Margins 4 4 4 5 5 give S = 4 and U = 2. ML and MR count steps to the
// left and right, A and B the turns in those directions.
struct Walk {
    int S = 1, U = 0, ML = 0, MR = 0, A = 0, B = 0;
    Turns T;
    int maxV = -1, maxRow = 0, minV = 1 << 30, minRow = 0;
};

// A band's margins on the stack up to this many rows (taller bands take the
// heap): the walk looks at each row's margin up to five times, and reading
// it from the gap table each time cost more than the walk's own steps.
constexpr int kMarginsOnStack = 256;

// One side's walk; left: the margins are left margins.
Walk walk(const FRE_CHAR_STATE* s, int f, int l, bool left)
{
    // Needs f <= l; FRE_line_detect returns on an empty band before it calls walk().
    const int n = l - f + 1;
    // Not initialised: the first pass fills the n entries before v() reads any.
    std::array<int, kMarginsOnStack> onStack;
    std::vector<int> onHeap;
    int* margins = onStack.data();
    if (n > kMarginsOnStack) {
        onHeap.resize(static_cast<size_t>(n));
        margins = onHeap.data();
    }
    auto v = [&](int r) { return margins[r - f]; };
    const int16_t* jumps = left ? s->left_jumps : s->right_jumps;
    Walk w;
    // the margins read, their widest and narrowest rows and their longest
    // unchanged stretch, in one pass
    int streak = 0;
    for (int r = f; r <= l; ++r) {
        const int m = left ? L(s->gap_table[r]) : R(s->gap_table[r]);
        margins[r - f] = m;
        // The strict test keeps the first of equally wide rows, the <= below the last of equally
        // narrow ones: margins 5 3 3 5 from row 0 give maxRow 0 and minRow 2.
        if (m > w.maxV) {
            w.maxV = m;
            w.maxRow = r;
        }
        if (m <= w.minV) {
            w.minV = m;
            w.minRow = r;
        }
        if (r == f)
            continue;
        if (m == margins[r - f - 1]) {
            ++w.S;
            w.U = std::max(w.U, ++streak);
        } else {
            streak = 0;
        }
    }
    int quiet = 0; // unchanged rows since the last run ended
    int r = f + 1;
    int forced = 0; // +1: a growing run starts at row r
    while (r <= l) {
        const int d = v(r) - v(r - 1);
        if (d == 0 && !forced) {
            ++quiet;
            ++r;
            continue;
        }
        if ((std::abs(d) > kMaxStep || d == 0) && !forced) {
            ++r;
            continue;
        }
        const bool shrink = forced ? false : d < 0;
        forced = 0;
        int steps = 0, firstStep = -1, lastStep = -1;
        int end = r;
        for (; end <= l; ++end) {
            const int e = v(end) - v(end - 1);
            // A run may hold unchanged rows between its steps, but no move the other way and none
            // above kMaxStep: 6 5 5 3 is one shrinking run with two steps.
            const bool fits = shrink ? (e <= 0 && e >= -kMaxStep) : (e >= 0 && e <= kMaxStep);
            if (!fits)
                break;
            if (e != 0) {
                ++steps;
                if (firstStep < 0)
                    firstStep = end;
                lastStep = end;
            }
            // Cuts off a sparse start near the top. With n = 36, a step at row 6 after 5 quiet
            // rows gives 5 * 1 < 5 + 0 + 1, so the run ends with that single step.
            if (lastStep <= n / 6 && 5 * steps < quiet + (lastStep - firstStep) + 1) {
                ++end;
                break;
            }
        }
        // the edge moves left when the left margin shrinks or the right one grows
        const bool movesLeft = left ? shrink : !shrink;
        (movesLeft ? w.ML : w.MR) += steps;
        // Steps in a sixth of the rows make a turn anywhere; an eighth is enough only for a run
        // placed around the middle. With n = 24 that is 4 steps, or 3 in the middle.
        bool significant = steps >= n / 6;
        if (!significant && steps >= n / 8 && firstStep >= 0) {
            if (shrink) {
                const int pos = left ? firstStep : end;
                significant = pos > n / 3 && pos <= (3 * n) / 4;
            } else {
                significant = firstStep > n / 3 && firstStep < (2 * n) / 3;
            }
        }
        // The jump list, with its length in entry 0, can rule a run out as a turn. With n = 30 a
        // last jump at 24 drops a growing run whose first step is row 12, as 24 > 20 and 12 < 24.
        bool vetoed = false;
        if (jumps[0] > 0) {
            const int firstEntry = jumps[1], lastEntry = jumps[jumps[0]];
            if (shrink)
                vetoed = firstEntry < 0 && std::abs(firstEntry) < n / 3 && std::abs(firstEntry) > lastStep;
            else
                vetoed = lastEntry > (2 * n) / 3 && firstStep < lastEntry;
        }
        const int sign = movesLeft ? 1 : -1;
        // Recorded turns alternate: a further run in the direction of the last one adds to ML or
        // MR but not to A, B or T. lastStep is at least 1 here, so its sign always shows the
        // direction and 0 stays free for turn() to mean "no such turn".
        if (significant && !vetoed && (w.T.empty() || (w.T.back() > 0) != (sign > 0)) && steps > 0) {
            (movesLeft ? w.A : w.B) += 1;
            if (w.A + w.B <= kMaxTurns)
                w.T.push_back(sign * lastStep);
        }
        quiet = 0;
        // A shrinking run that ends in a small growth hands that row to a growing run; the usual r
        // = end + 1 would step over the move.
        if (end <= l && shrink && v(end) > v(end - 1) && v(end) - v(end - 1) <= kMaxStep) {
            r = end;
            forced = 1;
            continue;
        }
        r = end + 1;
    }
    return w;
}

int turn(const Walk& w, size_t i) { return i < w.T.size() ? w.T[i] : 0; }

} // namespace

extern "C" {

// Takes the outermost column of a profile entry and the row next to the edge: the smaller on the
// left, the larger on the right. With right_profile[0] = 17 and the last gap of row 1 starting at
// 20, top_right_col is 19. FRE_line_detect reads these columns, so they must be set before it
// runs.
void FRE_standard_pos(FRE_CHAR_STATE* s)
{
    const int h = s->height;
    // Rows 1 and h - 2 are read below, so fewer than three rows give zeros; at h = 3 both are the
    // middle row.
    if (h - 1 < 2) {
        s->top_left_col = s->top_right_col = s->bottom_left_col = s->bottom_right_col = 0;
        return;
    }
    const FRE_GAP_ROW* g = s->gap_table;
    s->top_left_col = static_cast<int16_t>(std::min<int>(s->left_profile[0], L(g[1])));
    s->top_right_col = static_cast<int16_t>(std::max<int>(s->right_profile[0], E(g[1]) - 1));
    s->bottom_left_col = static_cast<int16_t>(std::min<int>(s->left_profile[4], L(g[h - 2])));
    s->bottom_right_col = static_cast<int16_t>(std::max<int>(s->right_profile[4], E(g[h - 2]) - 1));
}

// Turns each side's walk into a code, then lets later rules overrule it in order: foot, extreme
// rows, opposite side. 0 is no clear trend, 1 straight, 2 moving left, 3 moving right, 4 and 5
// bent, 7 zigzag; the right side uses the same numbers negated.
void FRE_line_detect(FRE_CHAR_STATE* s, int first, int last, int16_t* leftCode, int16_t* rightCode)
{
    *leftCode = *rightCode = 0;
    // The band is cut to the glyph's rows, and an empty one leaves both codes 0. A single row
    // gives 1 and -1, because S = 1 exceeds 5 / 6 = 0.
    const int f = std::max(first, 0), l = std::min(last, s->height - 1);
    if (l < f)
        return;
    const int n = l - f + 1, w = s->width;
    const int16_t* wl = s->width_ladder;

    // ---- left ----
    const Walk a = walk(s, f, l, true);
    int code = 0;
    bool leftStraight = false, leftInner = false;
    const int S = a.S, ML = a.ML, MR = a.MR, U = a.U;
    const int T0 = turn(a, 0), T1 = turn(a, 1);
    if (a.A == 0 && a.B == 0) {
        // The thresholds are integer divisions. With n = 24, S from 21 up is straight, while S =
        // 13, ML = 6, MR = 1 passes 6 > 4, 6 > 2 and 19 > 18 and gives code 2.
        if (S > (5 * n) / 6) {
            code = 1;
            leftStraight = true;
        } else if (S < (2 * n) / 3 && ((s->top_foot_left <= 0 && s->foot_left <= 0) || S <= (7 * n) / 12)) {
            if (S <= n / 2)
                code = 0;
            else if (ML > n / 6 && ML > 2 * MR && S + ML > (3 * n) / 4)
                code = 2, leftInner = true;
            else if (MR > n / 6 && MR > 2 * ML && S + MR > (3 * n) / 4)
                code = 3, leftInner = true;
        } else {
            code = (ML > n / 8 && MR <= 2 && s->top_foot_left == 0 && s->top_left_col - s->bottom_left_col > wl[7] &&
                    s->left_jumps[0] == 0)
                       ? 2
                       : 1;
        }
    } else if (a.A == 1 && a.B == 0) {
        if (ML + S <= (2 * n) / 3)
            code = 0;
        else if (S > n / 2 && U >= n / 3 && (T0 <= n / 3 || T0 >= (3 * n) / 4 || U > 2 * ML))
            code = 1;
        else if (ML > n / 4 && T0 <= n / 2 && U >= n / 3 && MR >= n / 8)
            code = 4;
        else
            code = 2;
    } else if (a.A == 0 && a.B == 1) {
        if (MR + S <= (2 * n) / 3)
            code = 0;
        else if (S > n / 2 && U >= n / 3 && (T0 >= -n / 3 || T0 <= -(3 * n) / 4 || U > 2 * MR))
            code = 1;
        else if (S < (7 * n) / 12 || T0 > -(5 * n) / 6 || s->bottom_left_col - s->top_left_col >= wl[3])
            code = 3;
        else
            code = 1;
        if (s->foot_left > 0 && code == 3 && (a.maxV <= wl[3] || S >= (7 * n) / 12))
            code = 1;
    } else if (a.A == 1 && a.B == 1) {
        // Turns alternate, so T0 and T1 have opposite signs here and T0 > 0 means that the edge
        // went left first. Two turns one way and one the other match no branch and leave code 0.
        if (std::abs(T1) < n / 2)
            code = 0;
        else if (S >= (3 * n) / 4 && ML <= 2 && MR <= 2)
            code = 1;
        else if (T0 > 0 && std::abs(T1) > T0)
            code = 4;
        else if (T1 > 0 && T1 > std::abs(T0))
            code = 5;
    } else if (a.A >= 2 && a.B >= 2) {
        code = (a.A + a.B <= kMaxTurns && std::abs(ML - MR) < n / 8) ? 7 : 0;
    }
    if (code == 0 && a.A == 0 && a.B == 0) {
        // n - S - ML - MR is the number of moves that no run counted, such as jumps above
        // kMaxStep: n = 24, S = 13, ML = 4, MR = 3 leaves 4. With few steps beside them the edge
        // is taken as straight.
        if (S > n / 2 && n - S - ML - MR > 2 && ML < S / 2 && MR < S / 2 && MR <= ML)
            code = 1;
        if (S > (5 * n) / 12 && n - S - ML - MR > 4 && ML <= (2 * S) / 3 && MR <= (2 * S) / 3)
            code = 1;
    }
    if (s->top_foot_left > 0 || s->foot_left > 0) {
        const int F = std::max(s->top_foot_left, s->foot_left);
        int near = 0;
        for (int r = 0; r <= n - 1 && r < s->height; ++r)
            near += std::abs(L(s->gap_table[r]) - F) <= 1;
        if (near >= (3 * n) / 4)
            code = 1;
    }
    if (s->top_foot_left == 0 && s->foot_left == 0 &&
        (S >= (2 * n) / 3 || (S >= (7 * n) / 12 && n - ML - MR > (2 * n) / 3))) {
        // The extreme rows overrule the step counts: code 2 means a left margin that shrinks
        // downwards, so a narrowest row in the top third with a widest one in the bottom third
        // makes it 3.
        if (code == 2 && a.minRow < n / 3 && a.maxRow >= (2 * n) / 3)
            code = 3;
        else if (code == 3 && a.minRow >= (2 * n) / 3 && a.maxRow < n / 3)
            code = 2;
    }

    // ---- right ----
    const Walk b = walk(s, f, l, false);
    int rc = 0;
    bool rightStraight = false, rightInner = false;
    const int rS = b.S, rML = b.ML, rMR = b.MR, rU = b.U;
    const int r0 = turn(b, 0), r1 = turn(b, 1);
    if (b.A == 0 && b.B == 0) {
        if (rS > (5 * n) / 6) {
            rc = -1;
            rightStraight = true;
        } else if (rS < (2 * n) / 3 && ((s->top_foot_right <= 0 && s->foot_right <= 0) || rS <= (7 * n) / 12)) {
            if (rS <= n / 2)
                rc = 0;
            else if (rMR <= n / 4 && rMR > rML && s->top_foot_right > wl[7] && s->foot_right > 0 &&
                     s->top_foot_right - s->foot_right > n / 8)
                rc = -1;
            else if (rML > n / 6 && rML > 2 * rMR && rS + rML > (3 * n) / 4)
                rc = -2, rightInner = true;
            else if (rMR > n / 6 && rMR > 2 * rML && rS + rMR > (3 * n) / 4)
                rc = -3, rightInner = true;
        } else {
            rc = (rML > n / 8 && rMR <= 2 && s->foot_right == 0 && s->top_right_col - s->bottom_right_col > wl[7] &&
                  s->right_jumps[0] == 0)
                     ? -2
                     : -1;
        }
    } else if (b.A == 1 && b.B == 0) {
        if (rML + rS <= (2 * n) / 3)
            rc = 0;
        else if (rS > n / 2 && rU >= n / 3 && (r0 <= n / 3 || r0 >= (3 * n) / 4 || rU > 2 * rML))
            rc = -1;
        else if (rMR > n / 4 && std::abs(r0) <= n / 2 && rU >= n / 3 && rML >= n / 8)
            rc = -5;
        else
            rc = -2;
        if (s->foot_right > 0 && rc == -2 && (b.maxV <= wl[3] || rS > (7 * n) / 12))
            rc = -1;
    } else if (b.A == 0 && b.B == 1) {
        if (rMR + rS <= (2 * n) / 3)
            rc = 0;
        else if (rS > n / 2 && rU >= n / 3 && (r0 >= -n / 3 || r0 <= -(3 * n) / 4 || rU > 2 * rMR))
            rc = -1;
        else if (rS >= (2 * n) / 3 && s->top_foot_right == 0 && s->right_jumps[0] == 1 &&
                 s->right_jumps[1] > (2 * n) / 3)
            rc = -1;
        else
            rc = -3;
    } else if (b.A == 1 && b.B == 1) {
        if (std::abs(r1) < n / 2)
            rc = 0;
        else if (rS >= (3 * n) / 4 && rML <= 2 && rMR <= 2)
            rc = -1;
        else if (r0 > 0 && std::abs(r1) > r0)
            rc = -4;
        else if (r1 > 0 && r1 > std::abs(r0))
            rc = -5;
    } else if (b.A >= 2 && b.B >= 2) {
        rc = (b.A + b.B <= kMaxTurns && std::abs(rML - rMR) < n / 8) ? -7 : 0;
    }
    if (s->top_foot_right > 0 || s->foot_right > 0) {
        // The foot is measured from the right edge, so a matching row has its last gap at w - F,
        // give or take one column: w = 20 and F = 3 accept 16 to 18.
        const int F = std::max(s->top_foot_right, s->foot_right);
        int near = 0;
        for (int r = f; r <= l; ++r)
            near += std::abs(E(s->gap_table[r]) - (w - F)) <= 1;
        if (near >= (3 * n) / 4)
            rc = -1;
    }
    if (s->top_foot_right == 0 && s->foot_right == 0 && rS >= (2 * n) / 3) {
        if (rc == -3 && b.minRow < n / 3 && b.maxRow >= (2 * n) / 3)
            rc = -2;
        else if (rc == -2 && b.minRow >= (2 * n) / 3 && b.maxRow < n / 3)
            rc = -3;
    }
    // Tests the size of at most 8 jumps, sign ignored, against the open middle third: with n = 30,
    // sizes 11 to 19 count.
    auto midJump = [&](const int16_t* jumps) {
        for (int i = 1; i <= jumps[0] && i <= 8; ++i) {
            const int v = std::abs(jumps[i]);
            if (v > n / 3 && v < (2 * n) / 3)
                return true;
        }
        return false;
    };
    // A clearly straight side overrules a slope that the other side showed without a turn, unless
    // that other side jumps in its middle third.
    if (leftStraight && rightInner && !midJump(s->right_jumps))
        rc = -1;
    if (rightStraight && leftInner && !midJump(s->left_jumps))
        code = 1;
    *leftCode = static_cast<int16_t>(code);
    *rightCode = static_cast<int16_t>(rc);
}

} // extern "C"
