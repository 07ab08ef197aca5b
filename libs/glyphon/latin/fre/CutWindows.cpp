// Cut windows, piece loading and re-cut: the window moves along a wide
// component, one piece at a time is cut out between two cuts and loaded into
// the character state, and when a piece is rejected another candidate cut
// is chosen, backing off to the previous piece when none is left.
#include "libs/glyphon/latin/fre/Cutting.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace fre::cut {

namespace {

// Points are numbered from 1, so index 0 stands for no point and yields column 0. That is why a
// left_point of 0 works as the left edge of the window.
int colOfPoint(const FRE_CUT_CONTEXT* ctx, int k)
{
    return k > 0 && k <= ctx->point_count ? ctx->points[k].column : 0;
}
// The path is also numbered from 1 and holds point numbers in ascending order. A position outside
// it gives column 0, which first_load takes as nothing to load.
int colAtPos(const FRE_CUT_CONTEXT* ctx, int pos)
{
    return pos >= 1 && pos <= ctx->path_count ? colOfPoint(ctx, ctx->path[pos]) : 0;
}
// A return of 0 means the point is not on the path, since positions start at 1.
int pathPosOf(const FRE_CUT_CONTEXT* ctx, int k)
{
    for (int i = 1; i <= ctx->path_count; ++i)
        if (ctx->path[i] == k)
            return i;
    return 0;
}
bool isEndPoint(const FRE_CUT_POINT& p, int W) { return p.type >= 6 && p.kind == 3 && p.column == W; }

// Adds the end point (type 6, kind 3, at column W) and makes it the right
// cut; 0 when the points or the path overflow.
int addEndPoint(FRE_CUT_CONTEXT* ctx)
{
    const int W = ctx->window_width;
    // A last point already at or beyond W is reused as it stands, keeping its type and kind.
    // Otherwise the new index is checked against kMaxPoints before anything is written.
    if (ctx->point_count == 0 || ctx->points[ctx->point_count].column < W) {
        const int n = ctx->point_count + 1;
        if (n > kMaxPoints)
            return 0;
        ctx->points[n] = FRE_CUT_POINT{};
        ctx->points[n].type = 6;
        ctx->points[n].kind = 3;
        ctx->points[n].column = static_cast<int16_t>(W);
        ctx->point_count = static_cast<int16_t>(n);
    }
    const int last = ctx->point_count;
    // The point may already be on the path from an earlier call; appending it again would put a
    // duplicate in the ascending order that cut_all relies on for its insertion.
    if (pathPosOf(ctx, last) == 0 && !append_path(ctx, last))
        return 0;
    ctx->flags[last] = kFlagChosen;
    ctx->end_added = 1;
    ctx->path_pos = static_cast<int16_t>(ctx->path_count);
    return 1;
}

// Whether the piece lies apart from the smaller of two black parts.
int loadMode(const FRE_CUT_CONTEXT* ctx)
{
    // One part gives 1, three or more give 0. With two, the piece must miss the range entirely:
    // for a part from 40 to 60, a piece from 10 to 39 gives 1, while one from 10 to 40 gives 0.
    if (ctx->part_count == 1)
        return 1;
    return ctx->part_count == 2 && (ctx->piece_right_x < ctx->part_left || ctx->piece_left_x > ctx->part_right) ? 1
                                                                                                             : 0;
}

// Copies window columns [left, right) into the state and measures it.
int loadPiece(FRE_CHAR_STATE* s, FRE_CUT_CONTEXT* ctx, int left, int right, bool clearFirst)
{
    // Rows lie kWindowCols apart in the window but image_stride apart in the state, so the two
    // offsets must not be mixed. A range that does not fit is refused before the state is touched,
    // not clipped.
    const int H = ctx->window_height, stride = ctx->image_stride;
    const int w = right - left;
    if (left < 0 || right > ctx->window_width || w <= 0 || w > kWindowCols || H > s->alloc_height ||
        stride > s->alloc_width)
        return 0;
    for (int r = 0; r < H; ++r) {
        uint8_t* dst = s->pixel_map + static_cast<size_t>(r) * stride;
        const uint8_t* src = ctx->window + static_cast<size_t>(r) * kWindowCols + left;
        std::memcpy(dst, src, static_cast<size_t>(w));
        if (w >= 2) {
            // A black pixel in the last column with white to its left is cut off from its row of
            // the piece, so it is dropped: a row ending 1 0 1 ends 1 0 0, while 1 1 stays. The
            // window keeps its own pixels, so another cut can still use them.
            if (dst[w - 1] && !dst[w - 2])
                dst[w - 1] = 0;
            // The same test at the left edge, made when the caller says that black may have been
            // cut there too.
            if (clearFirst && dst[0] && !dst[1])
                dst[0] = 0;
        }
    }
    s->height = static_cast<int16_t>(H);
    s->width = static_cast<int16_t>(w);
    // Piece borders are kept in image columns, not window columns, so they stay comparable after
    // the window moves. The right one is exclusive, which lets the next piece start at the same
    // value.
    ctx->piece_left_x = static_cast<int16_t>(ctx->window_start + left);
    ctx->piece_right_x = static_cast<int16_t>(ctx->window_start + right);
    // Callers set path_pos first; a successful load then makes it the current right cut, from
    // which FRE_next_cut goes on and searchCandidates works backwards.
    ctx->prev_path_pos = ctx->path_pos;
    s->top_offset = ctx->top_offset;
    parameter(s, stride, loadMode(ctx), 1);
    return 1;
}

// FRE_next_cut calls this just before it moves the window. There is one slot, so a new save
// overwrites the last and a re-cut can go back one window at most.
void saveWindow(FRE_CUT_CONTEXT* ctx)
{
    SavedWindow& sv = ctx->saved;
    sv.start = ctx->window_start;
    sv.width = ctx->window_width;
    sv.path_count = ctx->path_count;
    std::memcpy(sv.path, ctx->path, sizeof sv.path);
    sv.point_count = ctx->point_count;
    std::memcpy(sv.points, ctx->points, sizeof sv.points);
    std::memcpy(sv.flags, ctx->flags, sizeof sv.flags);
    sv.prev_path_pos = ctx->prev_path_pos;
    sv.left_col = ctx->left_col;
    sv.right_col = ctx->right_col;
    sv.left_point = ctx->left_point;
    std::memcpy(sv.hist_left, ctx->hist_left, sizeof sv.hist_left);
    std::memcpy(sv.hist_pos, ctx->hist_pos, sizeof sv.hist_pos);
    ctx->has_saved = 1;
}

// Must run after FRE_init_cut has rebuilt the old window, because that call resets prev_path_pos
// and makes its own cuts. The saved start, left point and histories are not put back here;
// FRE_re_cut uses the start and the histories itself.
void restoreWindow(FRE_CUT_CONTEXT* ctx)
{
    const SavedWindow& sv = ctx->saved;
    ctx->path_count = sv.path_count;
    std::memcpy(ctx->path, sv.path, sizeof sv.path);
    ctx->point_count = sv.point_count;
    std::memcpy(ctx->points, sv.points, sizeof sv.points);
    std::memcpy(ctx->flags, sv.flags, sizeof sv.flags);
    ctx->prev_path_pos = sv.prev_path_pos;
    ctx->left_col = sv.left_col;
    ctx->right_col = sv.right_col;
}

int runCount(const FRE_RUN_TABLE* rt, int c) { return rt->n(c); }
// Height from the top of the first run to the end of the last, gaps included: runs 2 to 5 and 20
// to 30 give 28.
int extentOf(const FRE_RUN_TABLE* rt, int c) { return rt->at(c, rt->n(c)).end - rt->at(c, 1).start; }

// The search of a re-cut among the candidates between the left point and
// the current right cut (rules in order; the first that decides ends it).
int searchCandidates(FRE_CHAR_STATE* s, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt,
                     int16_t* done, int16_t* b)
{
    const int H = ctx->window_height, W = ctx->window_width;
    const int lp = ctx->left_point;
    const int lpCol = colOfPoint(ctx, lp);
    // Number of the point that closes the rejected piece. The inner clamp keeps the path index in
    // range when prev_path_pos is still 0, the outer one keeps the result among the points.
    const int rc = std::clamp<int>(ctx->path[std::clamp<int>(ctx->prev_path_pos, 1, kMaxPath)], 0, ctx->point_count);
    // Goes back to a cut that is already on the path. Clearing done and b tells the caller that a
    // fresh piece is waiting and no step back is pending.
    auto reload = [&](int pos) {
        ctx->path_pos = static_cast<int16_t>(pos);
        if (!back_cut(s, ctx))
            return 0;
        *done = 0;
        *b = 0;
        return 1;
    };
    // Mode 0 makes cut_all run cut_path_2 for the single point first; modes 1 and 2 both skip that
    // step.
    auto cut = [&](int k, int mode) { return cut_all(s, ctx, rt, done, k, mode); };
    // No point lies strictly between the two cuts, for example left 3 and right 4. The piece can
    // then only grow to the end of the window, and if it already ends there the search is over.
    if (rc - lp <= 1) {
        if (ctx->at_end) {
            *done = 1;
            ctx->path_pos = ctx->prev_path_pos = ctx->path_count;
            return 1;
        }
        if (!addEndPoint(ctx))
            return 0;
        ctx->at_end = 1;
        return reload(ctx->path_count);
    }
    // Runs from right to left, so the candidate nearest the rejected cut is tried first and the
    // piece shrinks as little as possible.
    for (int k = rc - 1; k > lp; --k) {
        FRE_CUT_POINT& p = ctx->points[k];
        // The clamped column is for reading the run table; distances use the stored column.
        const int col = std::clamp<int>(p.column, 0, kWindowCols - 1);
        // Drops cuts that leave a sliver of four columns or less after a real left point, unless
        // the type is 6 or more, and cuts that leave a piece wider than twice the image height.
        if ((lp != 0 && p.column - lpCol <= 4 && p.type < 6) || p.column - lpCol > 2 * ctx->image_height)
            continue;
        // A point that is marked already needs no rules: on the path it is simply loaded again.
        // Off the path, a chosen one is cut again once the end was reached, and otherwise the scan
        // passes on.
        if (ctx->flags[k] == kFlagChosen || ctx->flags[k] == kFlagPair) {
            if (const int pos = pathPosOf(ctx, k))
                return reload(pos);
            if (ctx->at_end && ctx->flags[k] == kFlagChosen)
                return cut(k, 0);
            continue;
        }
        // For the last point nx is the point itself, so tests on nx need hasNext as well.
        const bool hasNext = k < ctx->point_count;
        const FRE_CUT_POINT& nx = ctx->points[hasNext ? k + 1 : k];
        const FRE_CUT_POINT& pv = ctx->points[k - 1];
        // rule 4's other pairing with back-off
        const bool backPair = *b == 1 && p.type == 2 && p.kind == 1 && k + 2 <= ctx->point_count &&
                              ctx->points[k + 1].kind == 5 && ctx->points[k + 2].kind == 2;
        // 1.
        if (p.type == 2 && !backPair) {
            // Two type 2 points under four columns apart give nearly the same piece, so the left
            // one is passed over: 30 is skipped beside 33 but cut beside 34.
            if (hasNext && nx.type == 2 && nx.column - p.column < 4)
                continue;
            return cut(k, 0);
        }
        // 2.
        if (p.kind == 5 && lp != 0) {
            // The cut stands if no column between the left cut and this one has more than two runs
            // together with a linked first run.
            bool unlinked = true;
            for (int j = col; j > lpCol; --j)
                if (runCount(rt, j) > 2 && rt->at(j, 1).link != 0)
                    unlinked = false;
            if (unlinked)
                return cut(k, 0);
        }
        // 3., 3a., 3b.
        if (p.kind == 4 && p.bottom < H / 2 &&
            (pv.type != 3 || p.column - pv.column > 3 || pv.bottom - pv.top > 3))
            return cut(k, 0);
        // Applies to a piece that reaches the end: the column left of the cut must have two runs,
        // with the upper one less than three rows thick.
        if (p.kind == 4 && p.column > 1 && ctx->at_end && p.type == 5 && p.column > H / 3 &&
            runCount(rt, col - 1) == 2 && rt->at(col - 1, 1).end - rt->at(col - 1, 1).start < 3)
            return cut(k, 0);
        if (p.kind == 2 && p.runs > 1 && p.bottom <= 2 * H / 3)
            return cut(k, 1);
        // 4. a pair of outline points
        bool skipRule5 = false;
        {
            // The pair is normally this point and the one before it. When backing off with
            // backPair it is this point and the second one after it, with the kind 5 point between
            // them left out.
            const int e = backPair ? k : k - 1, l = backPair ? k + 2 : k;
            if (e >= 1 && l <= ctx->point_count) {
                FRE_CUT_POINT &pe = ctx->points[e], &pl = ctx->points[l];
                const int d = pl.column - pe.column;
                // With H 40 the limit is 6 columns. A distance of 8 still counts as close if
                // top_steady is 3, since 8 - 3 = 5.
                const bool close = std::abs(d) <= H / 8 + 1 || (pl.top_steady <= 3 && d - pl.top_steady <= H / 8 + 1);
                const bool kinds = (pe.kind == 1 && pl.kind == 2) || (pe.kind == 2 && pl.kind == 1);
                if (l > lp + 1 && pe.runs < 3 && pl.runs < 3 && close && kinds) {
                    if (pe.top_steady <= 4 && pl.top_steady <= 4 && !(pe.type == 2 && pl.bottom <= 1)) {
                        int on = 0;
                        // Looks for a member of the pair that is already on the path, preferring
                        // l. A member to the right of k is ignored, as taking it would not move
                        // the cut left.
                        for (int q : {e, l})
                            if (const int pos = pathPosOf(ctx, q); pos && q <= k)
                                on = q;
                        if (on && ctx->piece_left_x != 0) {
                            const bool nextNear = on < ctx->point_count &&
                                                  ctx->points[on + 1].column - ctx->points[on].column < 5;
                            if (nextNear || ctx->at_end)
                                return cut(k, 0);
                            return reload(ctx->path_pos);
                        }
                        // The column is shifted only while cut_path_2 runs, so that it works with
                        // the corrected distance. It is put back before the result is tested, so a
                        // failure does not leave the point displaced.
                        const int16_t saved = pl.column;
                        if (std::abs(d) > H / 8 + 1)
                            pl.column = static_cast<int16_t>(pl.column - pl.top_steady);
                        const int r = cut_path_2(ctx, rt, e, l, p.type == 2 || p.type == 3 ? 1 : 0, 3);
                        ctx->points[l].column = saved;
                        if (r < 0)
                            return 0;
                        // Mode 1, because cut_path_2 has just run for the pair and mode 0 would
                        // run it again for this point alone.
                        return cut(k, 1);
                    }
                    // The pair matched in kind and distance but failed the limits on top_steady or
                    // the bottom. A type 2 point then loses its automatic cut in rule 5, which
                    // such points reach only through backPair, since rule 1 settles the others.
                    skipRule5 = true;
                }
            }
        }
        // 5.
        if (p.type == 2 && !skipRule5)
            return cut(k, 0);
        // 6.
        if (p.kind == 6) {
            // Unlike the other rules, a cut that fails here does not end the search; the next
            // candidate to the left is tried.
            if (cut(k, 0))
                return 1;
            continue;
        }
        // 7.
        if (p.type == 3 && hasNext && nx.type == 3 && nx.column - p.column < 4 && ctx->piece_left_x != 0 &&
            ctx->window_start + p.column <= ctx->piece_left_x + 3)
            continue;
        // 8., 8a.
        if (p.type == 1 && p.runs == 1 && p.kind == 2) {
            // Looks at up to five columns to the left for a run that reaches the bottom rows, from
            // end 37 on when H is 40. It stops early once a column has more than one run starting
            // at or below the top of its right neighbour.
            for (int j = col - 1; j >= std::max(1, col - 5); --j) {
                int notAbove = 0;
                bool low = false;
                for (int i = 1; i <= runCount(rt, j); ++i) {
                    if (rt->at(j, i).start >= rt->at(j + 1, 1).start)
                        ++notAbove;
                    low = low || rt->at(j, i).end > H - 4;
                }
                if (notAbove > 1)
                    break;
                if (low)
                    return cut(k, 1);
            }
            // Second chance for the same point: nothing to its left may start more than three rows
            // higher, and the first window column must hold a single thin run.
            bool noneHigh = true;
            for (int j = col; j >= 1; --j)
                if (rt->at(j, 1).start < rt->at(col, 1).start - 3)
                    noneHigh = false;
            if (noneHigh && runCount(rt, 0) == 1 && rt->at(0, 1).end - rt->at(0, 1).start < H / 10)
                return cut(k, 0);
        }
        // 9., 10.
        if ((p.type == 1 || p.type == 3) && runCount(rt, col) == 1 && p.bottom - p.top < H / 3)
            return cut(k, 0);
        if ((p.type == 1 || p.type == 3) && p.top_steady < 5) {
            bool holds = false;
            // Passing the left edge counts as a hit, and that test comes first so that the table
            // is not read at a negative column. Otherwise one column shorter than a third of the
            // height is enough.
            for (int j = col - 1; j >= col - 1 - p.top_steady; --j)
                if (j < 0 || extentOf(rt, j) < H / 3) {
                    holds = true;
                    break;
                }
            if (holds)
                return cut(k, 0);
        }
        // 11.
        if (p.type == 5 && ctx->at_end && ctx->piece_left_x == 0 && p.kind == 5) {
            if (p.column > H / 3 && p.runs > 1)
                return cut(k, 1);
        }
        const bool class12 = p.type == 4 || (p.type == 5 && (p.kind == 1 || p.kind == 2));
        if (class12) {
            // 12.
            if (ctx->at_end && ctx->piece_left_x == 0 && p.column > 1 && p.kind == 1 && p.column > H / 3 &&
                runCount(rt, col - 1) == 2 && rt->at(col - 1, 1).end - rt->at(col - 1, 1).start <= 2)
                return cut(k, 1);
            // 12a.
            const bool skip12a = k != 1 && pv.type == 2 && p.column - pv.column < 5;
            // A type 2 point less than five columns to the left is the better cut, so this rule
            // then holds back and lets the scan go on towards it.
            if (!skip12a && ((p.kind == 1 && p.top < H / 3) || (p.kind == 2 && p.bottom > 2 * H / 3))) {
                // Accepts a column with a single run near the edge of the stroke at the cut. For
                // kind 1 with a top at row 4, the run must end by row 10; kind 2 mirrors this at
                // the bottom.
                auto close = [&](int j) {
                    if (runCount(rt, j) != 1)
                        return false;
                    const ColRun& r = rt->at(j, 1);
                    return p.kind == 1 ? r.end <= rt->at(col, 1).start + 6
                                       : r.start > rt->at(col, runCount(rt, col)).end - 7;
                };
                bool found = false;
                // The cut column and three to its left are tested first, then up to three to the
                // right, within the window.
                for (int j = col; j >= col - 3 && j >= 1 && !found; --j)
                    found = close(j);
                for (int j = col; j <= col + 3 && j < W && !found; ++j)
                    found = close(j);
                if (found)
                    return cut(k, 1);
            }
            // 13.
            const int h = s->height;
            if (p.top > h / 3 - 2 && p.bottom > h - 6 && runCount(rt, col) == 2 && p.last_single_tall > 0) {
                // j becomes the nearest tall single stroke: the recorded one if it lies left of
                // the left cut, otherwise the first one, walking back to that cut, that runs from
                // row 4 or higher down to h - 6. The cut needs more than ten columns between it
                // and the stroke.
                int j = -1;
                if (p.last_single_tall < lpCol) {
                    j = p.last_single_tall;
                } else {
                    for (int i = p.last_single_tall; i >= lpCol; --i)
                        if (rt->at(i, 1).start <= 4 && rt->at(i, 1).end >= h - 6) {
                            j = i;
                            break;
                        }
                }
                if (j >= 0 && p.column - j > 10)
                    return cut(k, 0);
            }
        }
        // 14.
        if (p.type == 5 && (p.kind == 1 || p.kind == 2)) {
            // Looks for two flat bars, one at the top and one at the bottom, in seven columns
            // around the cut; four must match. With H 40 the upper run starts by row 3 and ends
            // before 10, the lower starts after 30 and ends after 36.
            if (p.runs == 2 && col - 3 > 4 && col + 3 < W) {
                int bars = 0;
                for (int j = col - 3; j <= col + 3; ++j) {
                    const ColRun &r1 = rt->at(j, 1), &r2 = rt->at(j, 2);
                    bars += runCount(rt, j) == 2 && r1.start <= 3 && r1.end < H / 4 && r2.start > 3 * H / 4 &&
                            r2.end > H - 4;
                }
                if (bars >= 4)
                    return cut(k, 0);
            }
            // Type 5 points of kind 1 or 2 that fail the bar test are finished here and do not
            // reach the rules below.
            continue;
        }
        // 15.
        if (p.type == 4 && p.last_tall > 0 && p.last_tall < p.column && p.column < p.next_tall &&
            p.next_tall - p.last_tall <= H / 4 && extentOf(rt, col) < extentOf(rt, p.last_tall) &&
            extentOf(rt, col) < extentOf(rt, p.next_tall))
            return cut(k, 0);
        // 16., 17.
        if (p.kind == 8 || p.kind == 9 || p.kind == 10)
            return cut(k, 1);
        if (p.kind == 5 && p.column == pv.column && p.runs == 2)
            return cut(k, 1);
        // 18.
        if (p.type == 4 && p.kind == 1) {
            // A result of 1 settles the cut, and mode 2 keeps cut_all from repeating the call. Any
            // other result that is not negative leads to the search for a tall column on the
            // right.
            const int r = cut_path_2(ctx, rt, k, k, 0, 2);
            if (r < 0)
                return 0;
            if (r == 1)
                return cut(k, 2);
            for (int j = col + 1; j <= col + 5 && j < W; ++j)
                if (rt->at(j, 1).end - rt->at(j, 1).start > 3 * H / 4) {
                    for (int i = col; i < j; ++i)
                        if (runCount(rt, i) != 1) {
                            // p refers to the stored point, so this moves the point itself, to the
                            // first column before the tall one that does not have exactly one run.
                            // If there is none, the column stays and the cut is still made.
                            p.column = static_cast<int16_t>(i);
                            break;
                        }
                    return cut(k, 0);
                }
        }
    }
    // 7. the nearest candidate of low type (then of low kind) left of the cut
    for (int pass = 0; pass < 2; ++pass) {
        int found = 0;
        for (int k = rc - 1; k > lp; --k) {
            const FRE_CUT_POINT& p = ctx->points[k];
            // Reached when no rule decided. The first pass goes by type and the second by kind,
            // and points already chosen are left out because they were tried before.
            if ((pass == 0 ? p.type < 5 : p.kind < 6) && ctx->flags[k] != kFlagChosen) {
                found = k;
                break;
            }
        }
        if (found && ctx->points[found].column - lpCol > 4) {
            if (const int pos = pathPosOf(ctx, found))
                return reload(pos);
            return cut(found, 0);
        }
        // This returns during the first pass whenever the end has not been reached, so the second
        // pass runs only for a piece that already ends at the window edge.
        if (!ctx->at_end) {
            if (!addEndPoint(ctx))
                return 0;
            ctx->at_end = 1;
            return cut(ctx->path[ctx->path_count], 1);
        }
    }
    *done = 1;
    // Having no candidate left is reported through done, not as a failure.
    return 1;
}

} // namespace

// Loads the piece that starts at the window's left edge and ends at the cut at path_pos. Without a
// valid cut the state gets height 0, so callers see an empty piece.
int first_load(FRE_CHAR_STATE* s, FRE_CUT_CONTEXT* ctx)
{
    const int col = colAtPos(ctx, ctx->path_pos);
    ctx->at_end = col == ctx->window_width ? 1 : 0;
    ctx->left_col = 0;
    ctx->right_col = static_cast<int16_t>(col);
    if (col == 0) {
        s->height = 0;
        return 1;
    }
    // Stray pixels in the first column are dropped only if the piece does not begin at image
    // column 0, where no cut was made.
    loadPiece(s, ctx, 0, col, ctx->piece_left_x != 0);
    return 1;
}

// Loads the piece between left_point and the cut at path_pos. An empty or reversed range fails
// here, before left_col, right_col and at_end are changed.
int later_load(FRE_CHAR_STATE* s, FRE_CUT_CONTEXT* ctx)
{
    const int left = colOfPoint(ctx, ctx->left_point), right = colAtPos(ctx, ctx->path_pos);
    if (right - left > kWindowCols || right <= left)
        return 0;
    ctx->left_col = static_cast<int16_t>(left);
    ctx->right_col = static_cast<int16_t>(right);
    ctx->at_end = right == ctx->window_width ? 1 : 0;
    return loadPiece(s, ctx, left, right, true);
}

// Loads again after path_pos was changed, choosing the loader by whether a left point exists.
int back_cut(FRE_CHAR_STATE* s, FRE_CUT_CONTEXT* ctx)
{
    if (ctx->left_point)
        return later_load(s, ctx);
    first_load(s, ctx);
    // Set after the load because first_load reads the old value to decide on clearing the first
    // column. It also covers the case where nothing was loaded and the border was not updated.
    ctx->piece_left_x = ctx->window_start;
    return 1;
}

// Makes point k the right cut, puts it on the path if needed and loads the piece. The left point
// is not changed.
int cut_all(FRE_CHAR_STATE* s, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int16_t* done, int k, int mode)
{
    const int lp = ctx->left_point;
    if (k < 1 || k > ctx->point_count)
        return 0;
    // A cut on the left point, or less than five columns after it, would leave no usable piece;
    // the search is ended without touching the path or the state.
    if (k == lp || (lp != 0 && ctx->points[k].column - colOfPoint(ctx, lp) < 5)) {
        *done = 1;
        return 1;
    }
    if (mode == 0 && cut_path_2(ctx, rt, k, k, 0, 2) < 0)
        return 0;
    // Finds the place that keeps the path ascending. With path 2, 5, 9 and k = 7, pos is 3, the 9
    // moves to position 4 and the path becomes 2, 5, 7, 9.
    int pos = 1;
    while (pos <= ctx->path_count && ctx->path[pos] < k)
        ++pos;
    if (pos > ctx->path_count || ctx->path[pos] != k) {
        if (ctx->path_count + 1 > kMaxPath)
            return 0;
        // Shifts from the end backwards so that no entry is overwritten before it is moved. Cuts
        // to the right of k stay on the path for later pieces.
        for (int i = ctx->path_count; i >= pos; --i)
            ctx->path[i + 1] = ctx->path[i];
        ctx->path[pos] = static_cast<int16_t>(k);
        ++ctx->path_count;
    }
    ctx->path_pos = static_cast<int16_t>(pos);
    ctx->flags[k] = kFlagChosen;
    // After the load, a remnant of at most 2 by 2 pixels at the end of the window sets done, as
    // nothing worth reading is left.
    if (!back_cut(s, ctx))
        return 0;
    *done = s->height <= 2 && s->width <= 2 && ctx->at_end ? 1 : 0;
    return 1;
}

// Opens a window at start, finds its cuts and, unless this is a restart, normally loads the first
// piece. FRE_next_cut and FRE_re_cut also call it, with a start above 0 to move on.
int FRE_init_cut(const uint8_t* pixels, FRE_CHAR_STATE* s, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int start,
                 int end)
{
    if (!pixels || !s || !ctx || !rt || !ctx->window || start < 0 || start >= end || end > ctx->image_width)
        return 0;
    const int Wi = ctx->image_width, Hi = ctx->image_height;
    if (Hi > ctx->window_rows_allotted || Hi > s->alloc_height || Wi > s->alloc_width)
        return 0;
    ctx->window_start = static_cast<int16_t>(start);
    // The range may be wider than the buffer; the window then takes what fits, and window_end
    // tells FRE_next_cut that more of the image follows.
    const int width = std::min(end - start, static_cast<int>(kWindowCols));
    ctx->window_want = static_cast<int16_t>(width);
    ctx->window_end = static_cast<int16_t>(start + width);
    // Column 0 means a new component, so piece borders and step-back history are cleared. Later
    // windows keep them, because the pieces continue across the move.
    if (start == 0) {
        ctx->piece_left_x = ctx->piece_right_x = 0;
        ctx->hist_left[0] = ctx->hist_left[1] = ctx->hist_pos[0] = ctx->hist_pos[1] = 0;
        ctx->left_point = 0;
    }
    // 2. the window, and the state's pixel map over it
    for (int r = 0; r < Hi; ++r) {
        const uint8_t* src = pixels + static_cast<size_t>(r) * Wi + start;
        std::memcpy(ctx->window + static_cast<size_t>(r) * kWindowCols, src, static_cast<size_t>(width));
        std::memcpy(s->pixel_map + static_cast<size_t>(r) * Wi, src, static_cast<size_t>(width));
    }
    s->height = static_cast<int16_t>(Hi);
    s->width = static_cast<int16_t>(width);
    // 3.
    s->top_offset = start == 0 ? ctx->top_offset0 : ctx->top_offset;
    parameter(s, Wi, 0, 0);
    // Kept so that loadPiece can hand the same offset to the pieces of this window, and the next
    // window can start from it.
    ctx->top_offset = s->top_offset;
    if (s->height * s->width == 0)
        return 0;
    // The window is filled again from the state's map and takes its size from the state, so both
    // agree with what parameter left there. Cut columns refer to this size, not to the requested
    // width.
    for (int r = 0; r < s->height; ++r)
        std::memcpy(ctx->window + static_cast<size_t>(r) * kWindowCols, s->pixel_map + static_cast<size_t>(r) * Wi,
                    static_cast<size_t>(s->width));
    ctx->window_width = s->width;
    ctx->window_height = s->height;
    const int W = ctx->window_width;
    // 4.
    if (!cutting(s, ctx, rt))
        return 0;
    // Path positions and point numbers belong to one window, so the old ones are dropped. A
    // restart returns right after this, as FRE_re_cut puts the saved path back itself.
    ctx->left_point = 0;
    ctx->prev_path_pos = 0;
    // 5.
    if (ctx->restarted)
        return 1;
    ctx->end_added = 0;
    // No cut was found in a later window, so the whole window is one piece. FRE_next_cut
    // recognises this by the empty path and adds the end point.
    if (start > 0 && ctx->path_count == 0) {
        ctx->right_col = static_cast<int16_t>(W);
        ctx->left_col = 0;
        ctx->piece_right_x = static_cast<int16_t>(ctx->piece_right_x + W);
        parameter(s, Wi, 0, 0);
        return 1;
    }
    // If even the last cut lies closer than 4/3 of the height, the window is taken whole: at
    // height 60, a last cut before column 80 leads to the end point.
    if (start > 0 && colAtPos(ctx, ctx->path_count) < (4 * s->height / 3) % 256) {
        ctx->piece_right_x = static_cast<int16_t>(ctx->piece_right_x + W - (ctx->right_col - ctx->left_col));
        if (!addEndPoint(ctx))
            return 0;
        ctx->path_pos = ctx->path_count;
        return first_load(s, ctx);
    }
    if (start == 0 && ctx->point_count == 0)
        return 0;
    // There are points but none was chosen. The end point serves as a provisional right cut, and
    // its type makes FRE_re_cut search leftwards from it.
    if (start == 0 && ctx->path_count == 0) {
        if (!addEndPoint(ctx))
            return 0;
        int16_t done = 0, b = 0;
        return FRE_re_cut(pixels, s, ctx, rt, &done, &b);
    }
    // A first cut within the first fifth of the window is not used; the piece then runs to the end
    // point. With W 100, a cut at 21 is passed over and one at 22 is taken.
    if (colAtPos(ctx, 1) > W / 5 + 1) {
        if (ctx->path_count >= 2 && std::abs(colAtPos(ctx, 2) - colAtPos(ctx, 1)) <= 1) {
            ctx->path_pos = 2;
            return first_load(s, ctx);
        }
        // Slides the first cut right over close neighbours. Columns are compared with the latest
        // position, so 30, 32, 34, 37 ends at 34. Stopping before the second path entry keeps the
        // path ascending.
        while (ctx->path[1] + 1 <= ctx->point_count &&
               ctx->points[ctx->path[1] + 1].column - colAtPos(ctx, 1) <= 2 &&
               (ctx->path_count < 2 || ctx->path[1] + 1 < ctx->path[2]))
            ++ctx->path[1];
        ctx->path_pos = 1;
    } else {
        if (!addEndPoint(ctx))
            return 0;
    }
    return first_load(s, ctx);
}

// Called when the current piece is accepted. Its right cut becomes the left cut of the next piece,
// which comes from the path, from a new window, or from the rest of the last window.
int FRE_next_cut(FRE_CHAR_STATE* s, FRE_CUT_CONTEXT* ctx, const uint8_t* pixels, FRE_RUN_TABLE* rt, int16_t* done)
{
    const int W = ctx->window_width, Wi = ctx->image_width;
    // 1.
    ctx->backoff_count = 0;
    ctx->recut_calls = 0;
    // Keeps the last two cuts for stepping back in FRE_re_cut. Tiny remnants are not recorded, so
    // a step back does not land on one.
    if (s->height + s->width > 4) {
        ctx->hist_left[1] = ctx->hist_left[0];
        ctx->hist_pos[1] = ctx->hist_pos[0];
        ctx->hist_left[0] = ctx->left_point;
        ctx->hist_pos[0] = ctx->prev_path_pos;
    }
    // 2.
    if (!(ctx->prev_path_pos == ctx->path_count && ctx->window_end < Wi)) {
        ctx->left_point = ctx->prev_path_pos >= 1 && ctx->prev_path_pos <= ctx->path_count
                              ? ctx->path[ctx->prev_path_pos]
                              : ctx->left_point;
    }
    if (ctx->piece_right_x >= Wi) {
        *done = 1;
        return 1;
    }
    // 3.
    ctx->piece_left_x = ctx->piece_right_x;
    // 4. the next right cut
    bool move = false;
    if (ctx->path_count <= ctx->prev_path_pos) {
        move = true;
    } else {
        ctx->path_pos = static_cast<int16_t>(ctx->prev_path_pos + 1);
        bool endCut = false;
        // Checks whether any cut still ahead is the end point of the window.
        for (int i = ctx->path_pos; i <= ctx->path_count; ++i)
            endCut = endCut || isEndPoint(ctx->points[std::clamp<int>(ctx->path[i], 0, kMaxPoints)], W);
        const int lpCol = colOfPoint(ctx, ctx->left_point);
        if (ctx->path_pos == ctx->path_count && colAtPos(ctx, ctx->path_pos) == W) {
            ctx->end_added = 1;
            move = true;
        } else if (endCut) {
            auto forced = [&](int i) {
                const FRE_CUT_POINT& p = ctx->points[std::clamp<int>(ctx->path[i], 0, kMaxPoints)];
                return p.type >= 6 && p.kind == 3;
            };
            // Takes the first forced end cut more than nine columns after the left cut, then moves
            // on to a later one if it lies less than seven columns further.
            int q = 0;
            for (int i = ctx->path_pos; i <= ctx->path_count && !q; ++i)
                if (forced(i) && colAtPos(ctx, i) > lpCol + 9)
                    q = i;
            if (q)
                for (int i = q + 1; i <= ctx->path_count; ++i)
                    if (forced(i) && colAtPos(ctx, i) - colAtPos(ctx, q) < 7) {
                        q = i;
                        break;
                    }
            // Without such a cut, or with one in the last four columns, too little of this window
            // is left and it is moved.
            if (!q || W - colAtPos(ctx, q) <= 4)
                move = true;
            else
                ctx->path_pos = static_cast<int16_t>(q);
        } else if (colAtPos(ctx, ctx->path_pos) > W - 5) {
            ctx->end_added = 1;
            move = true;
        }
        // The last cut on the path is not loaded from here when more image follows: its
        // surroundings are cut again in a new window. In the last window the remaining columns
        // become the final piece.
        if (!move && ctx->path_pos == ctx->path_count &&
            !(ctx->window_start == 0 && ctx->window_end == Wi && colAtPos(ctx, ctx->path_pos) == W))
            move = true;
    }
    if (!move) {
        // 5.
        const int pos = ctx->path_pos;
        // Where a type 5 cut is followed by a type 4 one less than five columns on, and both
        // columns have two runs, the second is used so that no sliver is left between them.
        if (pos < ctx->path_count) {
            const FRE_CUT_POINT &a = ctx->points[ctx->path[pos]], &b = ctx->points[ctx->path[pos + 1]];
            if (b.column - a.column < 5 && b.type == 4 && a.type == 5 && rt->n(a.column) == 2 && rt->n(b.column) == 2)
                ++ctx->path_pos;
        }
        if (!later_load(s, ctx))
            return 0;
        *done = 0;
        return 1;
    }
    // 6. move the window
    if (ctx->window_end < Wi) {
        // Has to come before FRE_init_cut, which overwrites the window's cuts; FRE_re_cut needs
        // them to step back over the border.
        saveWindow(ctx);
        ctx->at_end = 0;
        // The new window starts at the right cut of the piece just accepted. The minimum of 1
        // makes sure it advances when that cut is column 0.
        const int newStart = ctx->window_start + std::max<int>(ctx->right_col, 1);
        if (newStart >= Wi) {
            *done = 1;
            return 1;
        }
        if (!FRE_init_cut(pixels, s, ctx, rt, newStart, Wi))
            return 0;
        // The window came back as a single piece without cuts. The end point gives it a right cut,
        // and setting the border to the image width lets the next call finish even if the measured
        // window is narrower.
        if (ctx->path_count == 0) {
            if (ctx->window_end == Wi)
                ctx->piece_right_x = static_cast<int16_t>(Wi);
            if (!addEndPoint(ctx))
                return 0;
            ctx->prev_path_pos = 1;
        }
        *done = 0;
        return 1;
    }
    // the rest of the last window is the last piece
    int left = colOfPoint(ctx, ctx->left_point);
    if (s->width + left - W < 5 && left > 0 && left + 1 < W)
        ++left;
    if (left >= W) {
        *done = 1;
        return 1;
    }
    ctx->left_col = static_cast<int16_t>(left);
    ctx->right_col = static_cast<int16_t>(W);
    // Read before the load so that the test for 'f' below sees the code of the previous piece.
    const uint16_t code = s->result_code;
    if (!loadPiece(s, ctx, left, W, true))
        return 0;
    // Set to the full image width, not the window's measured end, so that the next call sees the
    // end and reports done.
    ctx->piece_right_x = static_cast<int16_t>(Wi);
    if (!ctx->end_added) {
        if (!addEndPoint(ctx))
            return 0;
        // addEndPoint may have reused an existing point of another type; type 6 marks it as an end
        // cut for the later tests.
        ctx->points[ctx->point_count].type = 6;
    }
    ctx->prev_path_pos = ctx->path_count;
    parameter(s, Wi, ctx->part_count == 1 && code == 'f' ? 1 : 0, 0);
    *done = 0;
    return 1;
}

// Called when the current piece was rejected. With b at 1 it first steps back one piece; then it
// either advances to the next cut on the path or searches for a new one, depending on walk.
int FRE_re_cut(const uint8_t* pixels, FRE_CHAR_STATE* s, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int16_t* done,
               int16_t* b)
{
    ++ctx->recut_calls;
    // 2. step back one piece
    if (*b == 1) {
        if (ctx->left_point) {
            // Stepping back ends when neither history entry holds a cut, or after two steps since
            // the last accepted piece.
            if ((ctx->hist_pos[0] <= 0 && ctx->hist_pos[1] <= 0) || ctx->backoff_count >= 2)
                return 0;
            // Takes the newest history entry and moves the older one up, leaving an empty second
            // entry.
            ctx->left_point = ctx->hist_left[0];
            ctx->prev_path_pos = ctx->hist_pos[0];
            ctx->hist_left[0] = ctx->hist_left[1];
            ctx->hist_pos[0] = ctx->hist_pos[1];
            ctx->hist_left[1] = ctx->hist_pos[1] = 0;
        } else {
            // The piece starts at the left edge of the first window, so there is nothing to go
            // back to.
            if (ctx->window_start == 0)
                return 1;
            if (ctx->restarted || !ctx->has_saved)
                return 0;
            // Set before FRE_init_cut, which then stops after finding the cuts and loads no piece.
            // It also keeps a second step back across a window border from happening.
            ctx->restarted = 1;
            const SavedWindow sv = ctx->saved;
            if (!FRE_init_cut(pixels, s, ctx, rt, sv.start, ctx->image_width))
                return 0;
            restoreWindow(ctx);
            // With a single cut in the old window there is no earlier piece to return to, so that
            // cut is made again directly.
            if (sv.path_count == 1)
                return cut_all(s, ctx, rt, done, sv.path[1], 0);
            ctx->left_point = sv.hist_left[0];
            ctx->prev_path_pos = sv.hist_pos[0];
            ctx->walk = 1;
        }
        ++ctx->backoff_count;
        ctx->at_end = 0;
    }
    // 3.
    if (ctx->left_point + 1 == ctx->point_count) {
        *done = 1;
        return 1;
    }
    // 4.
    if (ctx->path_count > 0) {
        const int rc = ctx->path[std::clamp<int>(ctx->prev_path_pos, 1, ctx->path_count)];
        // A piece at least as wide as it is high, with unused points inside, probably holds more
        // than one character, so a search replaces the advance. Otherwise the first call without a
        // step back turns searching off.
        if (s->height <= s->width && ctx->left_point != 0 && ctx->left_point < ctx->prev_path_pos &&
            rc - ctx->left_point > 1)
            ctx->walk = 1;
        else if (ctx->recut_calls == 1 && *b == 0)
            ctx->walk = 0;
        // A right cut that is an end point leaves nothing to advance to, so a search is the way
        // on.
        if (rc >= 1 && rc <= ctx->point_count && ctx->points[rc].type >= 6)
            ctx->walk = 1;
    } else {
        if (ctx->point_count == 0) {
            *done = 1;
            return 1;
        }
        if (!addEndPoint(ctx))
            return 0;
        ctx->prev_path_pos = 1;
        ctx->walk = 1;
    }
    // 5. only advance
    if (!ctx->walk) {
        // Advancing needs another cut on the path. If the last one is already the window edge a
        // search follows, otherwise the end point is added as that cut.
        if (ctx->prev_path_pos >= ctx->path_count) {
            if (colAtPos(ctx, ctx->path_count) == ctx->window_width)
                ctx->walk = 1;
            else if (!addEndPoint(ctx))
                return 0;
        }
        if (!ctx->walk) {
            const int pos = ctx->prev_path_pos + 1;
            if (pos > ctx->path_count)
                return 0;
            ctx->path_pos = static_cast<int16_t>(pos);
            // A last cut within one column of the one before would hardly change the rejected
            // piece, so the end point is used instead.
            if (pos == ctx->path_count && pos > 1 && colAtPos(ctx, pos) - colAtPos(ctx, pos - 1) <= 1) {
                if (!addEndPoint(ctx))
                    return 0;
                ctx->at_end = 1;
                return cut_all(s, ctx, rt, done, ctx->path[ctx->path_count], 0);
            }
            if (!(ctx->left_point ? later_load(s, ctx) : first_load(s, ctx)))
                return 0;
            *done = 0;
            *b = 0;
            return 1;
        }
    }
    // 6. search a new cut point
    return searchCandidates(s, ctx, rt, done, b);
}

} // namespace fre::cut
