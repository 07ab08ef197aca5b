// The cut-path decision: among the scan's candidates it chooses the cuts the
// pieces are loaded between. A neck test looks for a narrow waist between
// the upper and lower outlines near one or two candidates; a separation test
// keeps a merge point only when the stroke left of it is a whole character.
#include "libs/glyphon/latin/fre/Cutting.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace fre::cut {

namespace {

// Runs in a column are numbered from 1 to n(c), top to bottom, and rows grow downward, so run 1
// gives the upper outline and run n(c) the lower one.
int firstStart(const FRE_RUN_TABLE* rt, int c) { return rt->at(c, 1).start; }
int lastEnd(const FRE_RUN_TABLE* rt, int c) { return rt->at(c, rt->n(c)).end; }
int lastStart(const FRE_RUN_TABLE* rt, int c) { return rt->at(c, rt->n(c)).start; }
// This is end minus start, one less than the number of rows the run covers.
int runLen(const FRE_RUN_TABLE* rt, int c) { return rt->at(c, 1).end - rt->at(c, 1).start; }
// The clamp keeps a point whose column lies outside the window usable as an index into the run
// table.
int colOf(const FRE_CUT_POINT& p) { return std::clamp<int>(p.column, 0, kWindowCols - 1); }

// U is the upper row and cu the column it was found in; D and cd are the same for the lower row. D
// - U is the height of the waist, and a U greater than D means the two outlines have crossed.
struct Neck {
    int U, cu, D, cd;
};

// The neck taken from the points themselves.
Neck neckOfPoints(const FRE_CUT_POINT& a, const FRE_CUT_POINT& b)
{
    // One point supplies the top and the other the bottom: a gives the top when a is kind 1 or b
    // is kind 2, otherwise the roles are exchanged.
    if (a.kind == 1 || b.kind == 2)
        return {a.top, colOf(a), b.bottom, colOf(b)};
    return {b.top, colOf(b), a.bottom, colOf(a)};
}

// The upper row: the first-run start followed from ct over up to 5 columns
// to one side (dir -1 left, +1 right).
void walkUpper(const FRE_CUT_CONTEXT* ctx, const FRE_RUN_TABLE* rt, int ct, int cb, int D, int dir, int& row,
               int& col)
{
    const int H = ctx->window_height, W = ctx->window_width;
    row = firstStart(rt, ct);
    col = ct;
    for (int i = 1; i <= 5; ++i) {
        const int j = ct + dir * i;
        if (j < 0 || j >= W)
            break;
        const int n = rt->n(j);
        if (n == 0)
            break;
        const ColRun& f = rt->at(j, 1);
        if (f.start == row)
            continue;
        // The outline rises here: the first run starts higher and either reaches the followed row
        // or is the only run, so there is no separate lower run to follow.
        if (f.start < row && (f.end >= row - 1 || n == 1))
            break;
        int m = 0;
        for (int k = 1; k <= n; ++k)
            if (rt->at(j, k).start >= row) {
                m = k;
                break;
            }
        if (m == 0)
            break;
        // The first run starting at or below row is followed only if the run above it ends clear
        // of row. The left walk is stricter: an end at row - 1 already stops it, while the right
        // walk lets the end reach row itself.
        if (m > 1) {
            const int above = rt->at(j, m - 1).end;
            if (dir < 0 ? above >= row - 1 : above > row)
                break;
        }
        const int s = rt->at(j, m).start;
        if (dir < 0) {
            // Only the left walk is held near the other column and stopped at D. With H 32 it ends
            // at the first differing column 5 or more away from cb.
            if (std::abs(j - cb) >= H / 8 + 1)
                break;
            if (s >= D) {
                row = D;
                col = j;
                break;
            }
        }
        // Since s is never less than row, row only moves down, except where the left walk sets it
        // to D; col is the column where the last change happened.
        if (s != row) {
            row = s;
            col = j;
        }
    }
}

// The lower row: the last-run end followed from cb likewise.
void walkLower(const FRE_CUT_CONTEXT* ctx, const FRE_RUN_TABLE* rt, int cb, int ct, int U, int dir, int& row,
               int& col)
{
    const int H = ctx->window_height, W = ctx->window_width;
    row = lastEnd(rt, cb);
    col = cb;
    for (int i = 1; i <= 5; ++i) {
        const int j = cb + dir * i;
        if (j < 0 || j >= W)
            break;
        const int n = rt->n(j);
        if (n == 0)
            break;
        const ColRun& l = rt->at(j, n);
        if (l.end == row)
            continue;
        if (l.end > row && (l.start <= row + 1 || n == 1))
            break;
        int m = 0;
        for (int k = n; k >= 1; --k)
            if (rt->at(j, k).end <= row) {
                m = k;
                break;
            }
        if (m == 0)
            break;
        // As in walkUpper, the run below the one followed must not begin above row, or the two
        // would no longer be separate strokes.
        if (m < n && rt->at(j, m + 1).start < row)
            break;
        const int e = rt->at(j, m).end;
        // The lower row may rise to one row above U at most; a column that would take it further
        // ends the walk.
        if (e < U - 1)
            break;
        if (dir < 0) {
            if (std::abs(j - ct) >= H / 8 + 1)
                break;
            // The left walk stops at the upper outline of ct, so row becomes that start instead of
            // passing above it.
            if (firstStart(rt, ct) >= e) {
                row = firstStart(rt, ct);
                col = j;
                break;
            }
        }
        if (e != row) {
            row = e;
            col = j;
        }
    }
}

void removeLastPoint(FRE_CUT_CONTEXT* ctx, int k)
{
    // Only the last point can be cleared and the count lowered. A point in the middle is just
    // flagged dead, because removing it would shift the indices that the path and the flags use.
    // Index 0 is never touched.
    if (k == ctx->point_count && k > 0) {
        ctx->points[k] = FRE_CUT_POINT{};
        ctx->flags[k] = kFlagFree;
        --ctx->point_count;
    } else if (k > 0 && k <= ctx->point_count) {
        ctx->flags[k] = kFlagDead;
    }
}

} // namespace

// The path is filled from index 1, and path_count is the index of the last entry. A full path
// returns 0 and leaves the context unchanged.
int append_path(FRE_CUT_CONTEXT* ctx, int k)
{
    if (ctx->path_count + 1 > kMaxPath)
        return 0;
    ctx->path[++ctx->path_count] = static_cast<int16_t>(k);
    return 1;
}

// Returns 1 when k was put on the path, 0 when the pattern does not fit and -1 when the path is
// full. It needs a kind 2 point at most 3 columns after k.
int see_2(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int k)
{
    const int H = ctx->window_height;
    if (k >= ctx->point_count)
        return 0;
    const FRE_CUT_POINT &p = ctx->points[k], &nx = ctx->points[k + 1];
    if (!(nx.kind == 2 && nx.column - p.column <= 3))
        return 0;
    // In the point's column and the two to its left, the first run must reach at least the middle
    // row.
    for (int j = colOf(p); j >= colOf(p) - 2 && j >= 0; --j)
        if (rt->at(j, 1).end < H / 2)
            return 0;
    const int from = nx.column - nx.top_steady - 2;
    if (from < 0)
        return 0;
    const int ref = lastEnd(rt, colOf(nx));
    bool found = false;
    // The lower outline must drop by 2 rows or more somewhere around the next point: with ref 20,
    // some column needs a last end of 22 or more.
    for (int j = from; j <= nx.column + 2 && j < kWindowCols; ++j)
        if (lastEnd(rt, j) > ref + 1) {
            found = true;
            break;
        }
    if (!found)
        return 0;
    if (!append_path(ctx, k))
        return -1;
    ctx->flags[k] = ctx->flags[k + 1] = kFlagChosen;
    return 1;
}

// Returns 1 for a usable neck, 0 for none and -1 when the path is full. Only mode 0 appends to the
// path; in the other modes that is left to the caller.
int cut_path_2(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int a, int b, int pair, int mode)
{
    const int H = ctx->window_height;
    if (a < 1 || b < 1 || a > ctx->point_count || b > ctx->point_count)
        return 0;
    // 1.
    if ((rt->n(colOf(ctx->points[a])) > 2 || rt->n(colOf(ctx->points[b])) > 2) && ctx->points[a].type == 4) {
        ctx->flags[a] = kFlagDead;
        return 0;
    }
    // 2.
    {
        const int ca = colOf(ctx->points[a]), cb = colOf(ctx->points[b]);
        // The thinner column becomes a, the point that mode 0 appends. With single runs at rows 10
        // to 18 and 10 to 15, the lengths are 8 and 5, so 8 >= 7 swaps them.
        if ((rt->n(ca) == 1 && rt->n(cb) == 1 && runLen(rt, ca) >= runLen(rt, cb) + 2) ||
            (rt->n(ca) == 2 && rt->n(cb) == 1 && runLen(rt, cb) < 5))
            std::swap(a, b);
    }
    // These references must be taken after the swap, since everything below treats pa as the
    // preferred point.
    const FRE_CUT_POINT &pa = ctx->points[a], &pb = ctx->points[b];
    const int ca = colOf(pa), cbb = colOf(pb);
    // 3.
    if (mode != 1 && mode != 3) {
        // The caller's pair value counts only in modes 1 and 3. Otherwise it is worked out here:
        // with H 32 the columns must be under 5 apart and the overlap under 10 rows.
        const int overlap = pa.kind == 1 ? pb.bottom - pa.top : pa.bottom - pb.top;
        pair = std::abs(cbb - ca) < H / 8 + 1 && overlap < H / 3 ? 1 : 0;
    }
    // 4.
    int cb = pa.kind == 2 || pb.kind == 1 ? ca : cbb;
    // ct is the column that starts the upper row and cb the one that starts the lower row; mode 2
    // takes both from a.
    int ct = cb == ca ? cbb : ca;
    if (mode == 2)
        cb = ct = ca;
    Neck nk{firstStart(rt, ct), ct, lastEnd(rt, cb), cb};
    if (!(nk.U == nk.D && std::abs(ct - cb) <= 2)) {
        // 5. the upper row
        int lr, lc, rr, rc;
        // Both walks start again from ct, and the lower of the two upper rows wins, with a tie
        // going to the left. This must come before the lower walks, which use the new U as their
        // limit.
        walkUpper(ctx, rt, ct, cb, nk.D, -1, lr, lc);
        walkUpper(ctx, rt, ct, cb, nk.D, +1, rr, rc);
        nk.U = lr >= rr ? lr : rr;
        nk.cu = lr >= rr ? lc : rc;
        // 6. the lower row
        walkLower(ctx, rt, cb, ct, nk.U, -1, lr, lc);
        walkLower(ctx, rt, cb, ct, nk.U, +1, rr, rc);
        // The higher of the two lower rows is kept, so U and D together describe the narrowest
        // waist found.
        nk.D = lr <= rr ? lr : rr;
        nk.cd = lr <= rr ? lc : rc;
    } else {
        // The outlines already meet in one row, so no walk is needed; moving U up by one gives the
        // neck a height of 1.
        nk.U -= 1;
    }
    // 7.
    if (nk.U - 1 > nk.D || (nk.U - 1 == nk.D && std::abs(nk.cu - nk.cd) >= 3 && mode == 0)) {
        // The outlines have crossed. U 15 and D 13 always count as crossed, while U 14 and D 13 do
        // so only in mode 0 with the columns at least 3 apart. Without a pair both points go back
        // to free; a pair falls back on the rows stored in its points.
        if (!pair) {
            ctx->flags[a] = ctx->flags[b] = kFlagFree;
            return 0;
        }
        ctx->flags[a] = ctx->flags[b] = kFlagPair;
        nk = neckOfPoints(pa, pb);
    }
    // 8.
    if (std::abs(nk.cu - nk.cd) >= H / 8 + 1 && pair)
        nk = neckOfPoints(pa, pb);
    // 9.
    const bool bridge = nk.U <= H / 8 + 1 && nk.D >= H - H / 8 - 1 && rt->n(nk.cu) == 1 && rt->n(nk.cd) == 1;
    // A single stroke over nearly the full height is no waist. With H 32 this means U <= 5 and D
    // >= 27, a gap of at least 22 rows, which fails the limit of 10 in step 10 and returns 0 in
    // step 11. Mode 1 accepts whatever else gets this far.
    if (bridge)
        mode = 2;
    else if (mode == 1)
        return 1;
    const bool near = std::abs(nk.cu - nk.cd) < H / 8 + 1;
    auto accept = [&]() -> int {
        if (mode == 0)
            return append_path(ctx, a) ? 1 : -1;
        return 1;
    };
    // 10.
    if (nk.D - nk.U < H / 3 && near) {
        // Mode 2 also looks at the ink around the neck: it refuses when a column with several runs
        // has all of its ink between U and D, and accepts when ink of the upper column reaches
        // beyond either row.
        if (mode == 2) {
            const int n = rt->n(nk.cd);
            if (n > 1 && firstStart(rt, nk.cd) >= nk.U && lastEnd(rt, nk.cd) <= nk.D)
                return 0;
            if (rt->n(nk.cu) < 2 || firstStart(rt, nk.cu) < nk.U)
                return 1;
            return lastEnd(rt, nk.cu) > nk.D ? 1 : 0;
        }
        return accept();
    }
    // 11.
    if (bridge || !near)
        return 0;
    // A tall gap can still pass, but the columns must be closer than in step 10: with H 32, at
    // most 3 apart instead of 4.
    if (nk.D - nk.U >= H / 3 && std::abs(nk.cu - nk.cd) < H / 8)
        return accept();
    return 0;
}

// Returns -1 when the path is full and 0 when k is out of range or was removed. A result of 1 does
// not prove that the point was kept, since step 4 can withdraw it and still return 1.
int cut_path_3(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int k, int mode)
{
    const int H = ctx->window_height;
    if (k < 1 || k > ctx->point_count)
        return 0;
    if (mode == 0 && !append_path(ctx, k))
        return -1;
    const FRE_CUT_POINT& p = ctx->points[k];
    const int start = colOf(p);
    const int L = rt->at(start, p.run_index).label;
    // One byte per row, set once the stroke is seen to cover that row. The minimum size of 1
    // matters because the all_of test in step 4 would be true for an empty vector.
    std::vector<uint8_t> mark(static_cast<size_t>(std::max(H, 1)), 0);
    auto markRows = [&](int a, int b) {
        for (int r = std::max(a, 0); r <= b && r < H; ++r)
            mark[static_cast<size_t>(r)] = 1;
    };
    // This is reached only under mode 1, where k was not appended, so no path entry is left
    // pointing at a removed point.
    auto remove = [&]() {
        removeLastPoint(ctx, k);
        return 0;
    };
    // the nearest run of L above run t of column c
    auto markAboveOfL = [&](int c, int t) {
        for (int i = t - 1; i >= 1; --i)
            if (rt->at(c, i).label == L) {
                markRows(rt->at(c, i).start, rt->at(c, i).end);
                return;
            }
    };
    // the last run of column c starting at or above row e (0 when none)
    auto lastStartingAbove = [&](int c, int e) {
        for (int i = rt->n(c); i >= 1; --i)
            if (rt->at(c, i).start <= e)
                return i;
        return 0;
    };
    int col = start;
    if (mode == 1) {
        // 1. the first walk, over long runs
        int t = std::clamp<int>(p.run_index, 1, kMaxColRuns);
        // Runs of 7 rows or more are followed to the left, taking in each column the lowest run
        // that starts no lower than the current run's end. Rows 10 to 16 go on, rows 10 to 15
        // stop. Going left of column 5 removes the point.
        while (rt->at(col, t).end - rt->at(col, t).start + 1 >= 7) {
            const int e = rt->at(col, t).end;
            --col;
            if (col < 5)
                return remove();
            t = lastStartingAbove(col, e);
            if (t == 0)
                return remove();
            markAboveOfL(col, t);
        }
        const ColRun shortRun = rt->at(col, t);
        // Only runs of L wholly above or below the short run are marked. The short run's own rows
        // stay open and must be covered by other columns.
        for (int i = 1; i <= rt->n(col); ++i) {
            const ColRun& r = rt->at(col, i);
            if (i != t && r.label == L && (r.end < shortRun.start || r.start > shortRun.end))
                markRows(r.start, r.end);
        }
        // 2. the second walk
        const int walkStart = col;
        ColRun tracked = shortRun;
        int lastLen = -1, equalRuns = 0;
        bool moved = false;
        for (;;) {
            const int j = col - 1;
            if (j < 5)
                return remove();
            const int m = lastStartingAbove(j, tracked.end);
            if (m == 0)
                return remove();
            const ColRun& cand = rt->at(j, m);
            const int len = cand.end - cand.start;
            equalRuns = len == lastLen ? equalRuns + 1 : 0;
            // The short run is followed while it does not sink more than one row, does not grow
            // longer and stays within 3 columns. A third equal length in a row also stops it:
            // lengths 4 and 4 are taken, the next 4 is not.
            if (!(cand.end <= shortRun.end + 1 && walkStart - j <= 3 && len <= tracked.end - tracked.start &&
                  equalRuns < 2))
                break;
            lastLen = len;
            col = j;
            markAboveOfL(col, m);
            tracked = cand;
            moved = true;
        }
        // If the second walk could not take a step, one column to the left is used anyway, with
        // all its runs of L marked.
        if (!moved) {
            const int j = col - 1;
            if (j < 0 || lastStartingAbove(j, tracked.end) == 0)
                return remove();
            for (int i = 1; i <= rt->n(j); ++i)
                if (rt->at(j, i).label == L)
                    markRows(rt->at(j, i).start, rt->at(j, i).end);
            col = j;
        }
        // Both walks together may cover at most 4 columns: from start 20, reaching column 15
        // removes the point.
        if (start - col >= 5)
            return remove();
    }
    // 3. the stroke of L from the column reached down to column 0
    const int from = col;
    for (int j = from; j >= 0; --j) {
        const int n = rt->n(j);
        int fl = 0, ll = 0;
        for (int i = 1; i <= n; ++i)
            if (rt->at(j, i).label == L) {
                if (!fl)
                    fl = i;
                ll = i;
            }
        if (!fl)
            break;
        int fo = 0, lo = 0;
        for (int i = fl + 1; i < ll; ++i)
            if (rt->at(j, i).label != L) {
                if (!fo)
                    fo = i;
                lo = i;
            }
        // Another label lies between runs of L. The rows from the first run of L down to it, and
        // from below it to the last run of L, are marked, gaps included. With L at 2 to 5 and 20
        // to 25 and another run at 10 to 12, rows 2 to 9 and 13 to 25 are set.
        if (fo) {
            markRows(rt->at(j, fl).start, rt->at(j, fo).start - 1);
            markRows(rt->at(j, lo).end + 1, rt->at(j, ll).end);
            continue;
        }
        // Every run in this column belongs to L, so the stroke stands alone here and the point is
        // kept without asking for all rows. In mode 1 this column must be within 4 of the start.
        if (fl == 1 && ll == n) {
            if (mode == 1 && start - j >= 5)
                return remove();
            return 1;
        }
        int e = fl;
        while (e + 1 <= n && rt->at(j, e + 1).label == L)
            ++e;
        // Other labels lie only above or below, so the group of L is marked as one block,
        // including the gaps inside it.
        markRows(rt->at(j, fl).start, rt->at(j, e).end);
    }
    // 4.
    if (std::all_of(mark.begin(), mark.end(), [](uint8_t m) { return m != 0; }))
        return 1;
    // Mode 0 undoes the append made at the top and leaves the point in the list as free with type
    // 5; the other modes remove the point itself.
    if (mode == 0) {
        if (ctx->path_count > 0 && ctx->path[ctx->path_count] == k)
            --ctx->path_count;
        ctx->flags[k] = kFlagFree;
        ctx->points[k].type = 5;
    } else {
        removeLastPoint(ctx, k);
    }
    return 1;
}

// Returns 0 only when the path is full, otherwise 1. The path is rebuilt from empty, and each
// point goes to the first rule that claims it, so the order of the steps matters.
int decision(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt)
{
    const int H = ctx->window_height;
    const int n = ctx->point_count;
    ctx->path_count = 0;
    ctx->flags[0] = kFlagChosen;
    auto flagAppend = [&](int k) {
        ctx->flags[k] = kFlagChosen;
        return append_path(ctx, k);
    };
    for (int k = 1; k <= n; ++k) {
        FRE_CUT_POINT& p = ctx->points[k];
        const FRE_CUT_POINT& prev = ctx->points[k - 1];
        const bool hasNext = k < n;
        // On the last point next refers to p itself, which avoids reading past the list; tests on
        // next therefore have to check hasNext first.
        const FRE_CUT_POINT& next = ctx->points[hasNext ? k + 1 : k];
        // 1.
        if (p.kind == 7) {
            if (!append_path(ctx, k))
                return 0;
            continue;
        }
        if (p.kind == 5) {
            if (see_2(ctx, rt, k) < 0)
                return 0;
            continue;
        }
        if (p.kind >= 5 && p.kind <= 10)
            continue;
        // 2.
        if (p.type == 6) {
            // This comes before the flag test, so a type 6 point is put on the path even if an
            // earlier point has already flagged it as chosen.
            if (!flagAppend(k))
                return 0;
            continue;
        }
        // 3.
        if (ctx->flags[k] == kFlagChosen)
            continue;
        if ((k > 1 && prev.type == 6 && p.column - prev.column < 3) ||
            (hasNext && next.type == 6 && next.column - p.column < 3)) {
            // The point is settled by its type 6 neighbour and is not appended. The chosen flag
            // thus means decided, not necessarily on the path.
            ctx->flags[k] = kFlagChosen;
            continue;
        }
        // 4.
        if (p.kind == 4) {
            if (!hasNext)
                continue;
            const int d = next.column - p.column;
            // A long level top may widen the allowed distance: with H 32, d 7 and top_steady 3, 7
            // - 3 = 4 still passes although 7 is more than 5.
            if (next.kind == 1 && next.top_steady <= 4 &&
                (d <= H / 8 + 1 || d - next.top_steady <= H / 8) &&
                p.bottom - next.top <= (H == 32 ? 7 : 4)) {
                ctx->flags[k + 1] = kFlagChosen;
                if (!flagAppend(k))
                    return 0;
                continue;
            }
            if (k + 2 <= n) {
                const FRE_CUT_POINT& n2 = ctx->points[k + 2];
                // The kind 1 partner may also stand behind one other point; both are flagged so
                // that later rounds do not judge them again.
                if (n2.kind == 1 && n2.column - p.column < H / 8 + 1 && p.bottom - n2.top <= 3) {
                    ctx->flags[k + 1] = ctx->flags[k + 2] = kFlagChosen;
                    if (!flagAppend(k))
                        return 0;
                }
            }
            continue;
        }
        // 5.
        if (p.kind == 1 && hasNext && next.kind == 4 && next.column - p.column < H / 8 + 1 &&
            next.bottom - p.top <= 3) {
            ctx->flags[k + 1] = kFlagChosen;
            if (!flagAppend(k))
                return 0;
            continue;
        }
        // 6.
        if (p.kind == 2 && (p.type == 1 || p.type == 3) && hasNext && next.kind == 1 &&
            next.column - p.column < H / 2 && p.bottom - next.top <= 3) {
            int chosen = k, other = k + 1;
            const int cp = colOf(p), cn = colOf(next);
            // The point in the thinner column is preferred, by the same length test that
            // cut_path_2 applies.
            if (rt->n(cp) == 1 && rt->n(cn) == 1 && runLen(rt, cp) >= runLen(rt, cn) + 2)
                std::swap(chosen, other);
            if (!append_path(ctx, chosen))
                return 0;
            const int r = cut_path_2(ctx, rt, chosen, other, 1, 1);
            if (r < 0)
                return 0;
            if (r == 1)
                ctx->flags[chosen] = kFlagChosen;
            // Point k + 1 is already on the path, so the loop steps over it to avoid appending it
            // twice.
            if (chosen == k + 1)
                ++k;
            continue;
        }
        // 7.
        if (p.kind < 1 || p.kind > 3)
            continue;
        if (p.top_steady > 3)
            continue;
        // The point lies just right of one tall column with the next one well away: with columns
        // 10 and 20, a point at 14 gives 10 > 6 and 4 < 6 and is dropped.
        if (p.next_single_tall_set && p.next_single_tall - p.last_single_tall > 6 && p.last_single_tall >= 0 &&
            p.column - p.last_single_tall < 6) {
            ctx->flags[k] = kFlagDead;
            continue;
        }
        const int d1 = p.column - p.last_tall;
        const int d2 = p.next_tall_set ? p.next_tall - p.column : 100;
        const int dn = hasNext && next.kind != p.kind && (next.kind == 1 || next.kind == 2) ? next.column - p.column
                                                                                            : 100;
        // The previous point can be a partner only while it is still free; 100 stands for no
        // partner.
        const int dp = k > 1 && ctx->flags[k - 1] == kFlagFree && prev.kind != p.kind &&
                               (prev.kind == 1 || prev.kind == 2)
                           ? p.column - prev.column
                           : 100;
        const int close = H / 8 + 1;
        // A neck is tried only near a tall column and with a partner of the opposite kind close
        // by. With H 32 the limits are under 7 and under 5 columns.
        if ((d1 < H / 6 + 2 || d2 < H / 6 + 2) && (dn < close || dp < close)) {
            const int ts = dp < close ? prev.top_steady : next.top_steady;
            if (ts > 3)
                continue;
            // Mode 0 makes cut_path_2 do the append and work out pair itself, so the 0 passed for
            // pair has no effect.
            const int r = cut_path_2(ctx, rt, k, dn < close ? k + 1 : k - 1, 0, 0);
            if (r < 0)
                return 0;
            if (r == 1)
                ctx->flags[k] = kFlagChosen;
            continue;
        }
        if (p.type == 2 && p.bottom < H - 3) {
            const int cp = colOf(p);
            int a = 0, b = 0;
            for (int j = std::max(cp - 4, 1); j <= std::min(cp + 4, kWindowCols - 1); ++j) {
                // Over up to nine columns, a counts last runs that start less than 3 rows above
                // the one at cp, and b those that end less than 2 rows above it. With 18 to 20 at
                // cp and 10 to 20 in the other eight, a is 1 and b is 9, so the thin spot on a
                // level base is cut.
                a += lastStart(rt, cp) - lastStart(rt, j) < 3;
                b += lastEnd(rt, cp) - lastEnd(rt, j) < 2;
            }
            if (a <= 4 && b >= 7 && !flagAppend(k))
                return 0;
        }
    }
    return 1;
}

} // namespace fre::cut
