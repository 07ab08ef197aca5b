// The cut-point scan: a window of a wide component is scanned column by
// column, its vertical black runs followed from column to column as labelled
// strokes, and a candidate cut is noted wherever the run structure changes in
// one of the known ways (a stroke begins or merges, an outline turns, a bar
// joins two stems). Small dots at the right edge are erased at the end.
#include "libs/glyphon/latin/fre/Cutting.h"

#include <algorithm>
#include <cstring>

namespace fre::cut {

namespace {

const ColRun kNoRun{};

// Working variables of one scan that the rules arm and read.
struct ScanVars {
    int streak4 = 0;
    bool armed4 = false;
    bool armed7 = false;
    int rem7 = 0, ref7 = 0, best7 = 0;
    bool risen7 = false;
    int pending9 = -1; // column of the pending kind-9 point
    int stemS = 0;
    bool latch8 = false;
    int stretch10 = -1;
    bool topFalling = false, bottomRising = false;
    int erased = 0;
};

int lastCol(const FRE_CUT_CONTEXT* ctx) { return ctx->point_count > 0 ? ctx->points[ctx->point_count].column : -1; }

uint8_t& win(FRE_CUT_CONTEXT* ctx, int r, int c) { return ctx->window[static_cast<size_t>(r) * kWindowCols + c]; }

// The runs of window column c: at most 7, later segments absorbed by the 7th.
void buildRuns(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int c)
{
    const int H = ctx->window_height;
    ColRun* runs = rt->runs[c];
    std::memset(runs, 0, sizeof rt->runs[c]);
    int n = 0;
    for (int r = 0; r < H;) {
        if (!win(ctx, r, c)) {
            ++r;
            continue;
        }
        int e = r;
        while (e + 1 < H && win(ctx, e + 1, c))
            ++e;
        if (n < kMaxColRuns) {
            ++n;
            runs[n].start = static_cast<int16_t>(r);
            runs[n].end = static_cast<int16_t>(e);
        } else {
            runs[n].end = static_cast<int16_t>(e);
        }
        r = e + 1;
    }
    rt->count[c] = static_cast<uint8_t>(n);
}

// Relabels every run of columns 0..c (and the previous-column list) from
// label `from` to label `to`.
void relabel(FRE_RUN_TABLE* rt, int c, int from, int to)
{
    if (from == 0 || from == to)
        return;
    for (int j = 0; j <= c && j < kWindowCols; ++j)
        for (int i = 1; i <= rt->count[j]; ++i)
            if (rt->runs[j][i].label == from)
                rt->runs[j][i].label = static_cast<uint8_t>(to);
    for (int i = 1; i <= rt->prev_count; ++i)
        if (rt->prev[i].label == from)
            rt->prev[i].label = static_cast<uint8_t>(to);
}

// Adds a point through cut_point and, when a new one was made, gives it the
// column, runs and rows the rule names. 0 when the table overflows.
int addPoint(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int kind, int type, int c, int col, int runs, int top,
             int bottom)
{
    const int before = ctx->point_count;
    if (!cut_point(ctx, rt, kind, type, c))
        return 0;
    if (ctx->point_count > before) {
        FRE_CUT_POINT& p = ctx->points[ctx->point_count];
        p.column = static_cast<int16_t>(col);
        p.runs = static_cast<uint8_t>(runs);
        p.top = static_cast<int16_t>(top);
        p.bottom = static_cast<int16_t>(bottom);
    }
    return 1;
}

// Kind 7's arming test at column c (2 runs) after the stem S.
bool arms7(const FRE_CUT_CONTEXT* ctx, const FRE_RUN_TABLE* rt, int c, int S)
{
    const int H = ctx->window_height;
    const ColRun &r1 = rt->at(c, 1), &r2 = rt->at(c, 2), &s = rt->at(S, 1);
    if (!(c - S > 10 && r1.end < 7 && r2.start > H - 7 && s.start < 5 && s.end > H - 5))
        return false;
    for (int k = 1; k <= ctx->point_count; ++k) {
        const FRE_CUT_POINT& p = ctx->points[k];
        if (p.column <= S)
            continue;
        const int pc = std::clamp<int>(p.column, 0, kWindowCols - 1);
        if (p.kind == 6 || rt->n(pc) > 3 || rt->at(pc, 1).end >= H / 4 || rt->at(pc, rt->n(pc)).start <= 3 * H / 4 - 1)
            return false;
    }
    return true;
}

} // namespace

const ColRun& FRE_RUN_TABLE::at(int c, int i) const
{
    if (c < 0 || c >= kWindowCols || i < 1 || i > kMaxColRuns)
        return kNoRun;
    return runs[c][i];
}

int type_determine(const FRE_RUN_TABLE* rt, const FRE_CUT_CONTEXT* ctx)
{
    const int H = ctx->window_height;
    const int n = std::min<int>(rt->prev_count, kMaxColRuns);
    const int s = n ? rt->prev[1].start : 0, e = n ? rt->prev[1].end : 0, E = n ? rt->prev[n].end : 0;
    if (n == 1 && e - s <= H / 3)
        return s < 8 ? 3 : (e < H - 5 ? 1 : 2);
    return E - s >= 2 * H / 3 || s < 4 ? 5 : 4;
}

int cut_point(FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int kind, int type, int c)
{
    if (c < 2)
        return 0;
    if (ctx->point_count > 0 && lastCol(ctx) >= c)
        return 1;
    const int n = ctx->point_count + 1;
    if (n > kMaxPoints)
        return 0;
    FRE_CUT_POINT& p = ctx->points[n];
    p = FRE_CUT_POINT{};
    ctx->flags[n] = kFlagFree;
    p.type = static_cast<uint8_t>(kind == 1 || kind == 2 ? type_determine(rt, ctx) : type);
    p.column = static_cast<int16_t>(c - 1);
    p.top = rt->at(c - 2, 1).start;
    // the run of column c - 2 at the run count of column c - 1; a slot past
    // column c - 2's runs reads 0
    p.bottom = rt->at(c - 2, rt->n(c - 1)).end;
    p.runs = static_cast<uint8_t>(rt->n(c - 2));
    p.kind = static_cast<int16_t>(kind);
    p.run_index = rt->prev_run;
    p.top_steady = rt->top_steady;
    p.last_tall = rt->last_tall;
    p.last_single_tall = rt->last_single_tall;
    ctx->point_count = static_cast<int16_t>(n);
    return 1;
}

int see_in(FRE_CUT_CONTEXT* ctx, int c, FRE_RUN_TABLE* rt, int k, int cur)
{
    const int trackedEnd = rt->prev[std::clamp(k, 0, static_cast<int>(kMaxColRuns))].end;
    auto place = [&]() -> int {
        const int top = rt->prev[1].start;
        if (c > 5 || ctx->point_count == 0) {
            const int before = ctx->point_count;
            if (!cut_point(ctx, rt, 4, 5, c))
                return 0;
            if (ctx->point_count == before)
                return 1;
        }
        FRE_CUT_POINT& p = ctx->points[ctx->point_count];
        p.kind = 4;
        p.type = 5;
        p.column = static_cast<int16_t>(c - 1);
        p.runs = rt->prev_count;
        p.top = static_cast<int16_t>(top);
        p.bottom = static_cast<int16_t>(trackedEnd);
        p.see_in_run = static_cast<uint8_t>(k);
        return 1;
    };
    if (cur == rt->n(c)) {
        int r = 1;
        if (trackedEnd - rt->see_in_row < 5 && lastCol(ctx) < c)
            r = place();
        rt->see_in_active = 0;
        return r;
    }
    if (rt->at(c, cur).end <= trackedEnd) {
        rt->see_in_passed = 1;
        return 1;
    }
    if (rt->see_in_passed && trackedEnd - rt->see_in_row < 5 && lastCol(ctx) < c) {
        const int r = place();
        rt->see_in_active = 0;
        return r;
    }
    rt->see_in_run = static_cast<uint8_t>(cur);
    return 1;
}

int small_point(FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt, int W, int label)
{
    if (label <= 0 || label > kMaxLabels)
        return 0;
    const int H = ctx->window_height;
    const int from = std::clamp<int>(rt->label_created[label], 0, W - 1);
    int sum = 0;
    for (int c = W - 1; c >= from; --c) {
        int found = 0;
        for (int i = 1; i <= rt->n(c); ++i)
            if (rt->runs[c][i].label == label) {
                const ColRun& r = rt->runs[c][i];
                sum += r.end - r.start + 1;
                found = 1;
                if (sum > (r.start < H / 3 ? 3 : 6))
                    return 0;
            }
        if (!found)
            return 0;
    }
    // erase the mark from the window, the state's pixel map and the table
    const int stride = ctx->image_stride;
    for (int c = from; c < W; ++c) {
        int n = 0;
        ColRun kept[kMaxColRuns + 1]{};
        for (int i = 1; i <= rt->n(c); ++i) {
            const ColRun& r = rt->runs[c][i];
            if (r.label != label) {
                kept[++n] = r;
                continue;
            }
            for (int row = std::max<int>(r.start, 0); row <= r.end && row < H; ++row) {
                win(ctx, row, c) = 0;
                if (state && state->pixel_map && row < state->alloc_height && c < stride)
                    state->pixel_map[static_cast<size_t>(row) * stride + c] = 0;
            }
        }
        std::memcpy(rt->runs[c], kept, sizeof kept);
        rt->count[c] = static_cast<uint8_t>(n);
    }
    while (ctx->point_count > 0 && ctx->points[ctx->point_count].column >= from)
        --ctx->point_count;
    // the previous-column list from the column left of the mark
    const int left = from - 1;
    rt->prev_count = left >= 0 ? rt->count[left] : 0;
    std::memset(rt->prev, 0, sizeof rt->prev);
    for (int i = 1; i <= rt->prev_count; ++i)
        rt->prev[i] = rt->runs[left][i];
    return 1;
}

int cutting(FRE_CHAR_STATE* state, FRE_CUT_CONTEXT* ctx, FRE_RUN_TABLE* rt)
{
    const int W = ctx->window_width, H = ctx->window_height;
    if (W < 2 || H < 2 || W > kWindowCols || !ctx->window)
        return 0;
    std::memset(rt, 0, sizeof *rt);
    rt->last_tall = rt->last_single_tall = -10;
    ctx->point_count = 0;
    std::memset(ctx->points, 0, sizeof ctx->points);
    std::memset(ctx->flags, 0, sizeof ctx->flags);
    ScanVars v;

    for (int c = 0; c < W; ++c) {
        // 1.
        buildRuns(ctx, rt, c);
        const int n = rt->count[c];
        const ColRun& first = rt->at(c, 1);
        const ColRun& last = rt->at(c, n);
        const int pn = rt->prev_count;
        bool typeSixHere = false;

        // 2. kind 1: the bottom-four rule
        if (n == 4) {
            v.streak4 = rt->at(c, 4).end > H - 4 ? v.streak4 + 1 : 0;
        } else if (n == 2 && v.streak4 >= 3) {
            v.armed4 = true;
        } else if (n == 1 && v.armed4) {
            if (first.end > 5 * H / 8) {
                if (!cut_point(ctx, rt, 1, 0, c))
                    return 0;
                v.streak4 = 0;
                v.armed4 = false;
            }
        } else if (v.streak4 < 3) {
            v.streak4 = 0;
        }

        // 3. kind 7: the remembered column of a top bar after a stem
        if (v.armed7 && n != 2 && lastCol(ctx) < v.rem7) {
            const int before = ctx->point_count;
            if (!addPoint(ctx, rt, 7, 5, c, v.rem7, 2, rt->at(v.rem7, 1).start, rt->at(v.rem7, 2).end))
                return 0;
            if (ctx->point_count > before)
                ctx->flags[ctx->point_count] = kFlagChosen;
            v.armed7 = false;
        }

        // 4. kind 9: a short high run at the end of a falling top
        if (n == 1 && (ctx->point_count == 0 || ctx->points[ctx->point_count].kind != 9)) {
            const int len = first.end - first.start;
            if (v.pending9 >= 0) {
                const ColRun& p = rt->at(v.pending9, 1);
                if (len >= p.end - p.start && lastCol(ctx) < v.pending9) {
                    if (!addPoint(ctx, rt, 9, 5, c, v.pending9, 1, p.start, p.end))
                        return 0;
                    v.pending9 = -1;
                } else if (len < p.end - p.start) {
                    v.pending9 = -1;
                }
            } else if (c >= 11 && v.topFalling && len <= H / 4 && first.start > H / 4 && first.end <= H / 2) {
                bool reached = false;
                for (int j = c - 1; j >= c - 4 && j >= 0; --j) {
                    const ColRun &fj = rt->at(j, 1), &fr = rt->at(j + 1, 1);
                    if (!(rt->n(j) > 0 && fj.end <= first.end + 1 && fj.start <= fr.start && fr.start <= fj.end + 1))
                        break;
                    if (fj.start <= 2) {
                        reached = true;
                        break;
                    }
                }
                if (reached)
                    v.pending9 = c;
            }
        }
        if (n == 1 && (first.start > 0 || first.end < H - 1))
            v.latch8 = false;

        // 5. tall columns, stems and kind 8
        if (n > 0 && last.end - first.start > H / 2) {
            rt->last_tall = static_cast<int16_t>(c);
            for (int k = 1; k <= ctx->point_count; ++k)
                if (!ctx->points[k].next_tall_set) {
                    ctx->points[k].next_tall = static_cast<int16_t>(c);
                    ctx->points[k].next_tall_set = 1;
                }
            if (n == 1) {
                rt->last_single_tall = static_cast<int16_t>(c);
                for (int k = 1; k <= ctx->point_count; ++k)
                    if (!ctx->points[k].next_single_tall_set) {
                        ctx->points[k].next_single_tall = static_cast<int16_t>(c);
                        ctx->points[k].next_single_tall_set = 1;
                    }
                if (first.end - first.start > 2 * H / 3)
                    v.stemS = c;
                if (!v.latch8 && first.start <= 5 && first.end > H - 4 && c > 6) {
                    int j = -1;
                    for (int i = c - 1; i >= c - 6 && i >= 1; --i) {
                        if (rt->n(i) == 3) {
                            j = i;
                            break;
                        }
                        if (!(rt->n(i) > 0 && rt->at(i, 1).start <= 5 && rt->at(i, rt->n(i)).end > H - 4))
                            break;
                    }
                    if (j > 0) {
                        const ColRun &j1 = rt->at(j, 1), &j2 = rt->at(j, 2), &j3 = rt->at(j, 3);
                        for (int i = j - 1; i >= 0 && rt->n(i) > 0; --i) {
                            const ColRun& fi = rt->at(i, 1);
                            if (!(fi.start <= j1.end && fi.end < j3.start))
                                break;
                            if (fi.end >= j2.start) {
                                if (j > lastCol(ctx) && !addPoint(ctx, rt, 8, 5, c, j, 3, j1.start, j3.end))
                                    return 0;
                                break;
                            }
                        }
                        v.latch8 = true;
                    }
                }
            } else {
                v.pending9 = -1;
                v.latch8 = false;
            }
        }

        // 6. after a stem: kind 6 and the arming of kind 7
        if (v.stemS > 0 && n == 2) {
            const ColRun &r1 = rt->at(c, 1), &r2 = rt->at(c, 2), &s = rt->at(v.stemS, 1);
            const int d = c - v.stemS;
            if (d >= 2 && d <= 4 && r1.end < H / 4 && r2.start > 3 * H / 4 - 1 && s.start < 5 && s.end > H - 5 &&
                lastCol(ctx) < c) {
                if (!addPoint(ctx, rt, 6, 5, c, c, 2, r1.start, r2.end))
                    return 0;
            }
            if (!v.armed7) {
                if (arms7(ctx, rt, c, v.stemS)) {
                    v.armed7 = true;
                    v.rem7 = c;
                    v.ref7 = v.best7 = r1.end;
                    v.risen7 = false;
                }
            } else if (d > 10) {
                if (r1.end < v.ref7) {
                    if (v.ref7 - r1.end > 1)
                        v.risen7 = true;
                    if (!v.risen7 || r1.end <= v.best7) {
                        v.rem7 = c;
                        v.best7 = std::min<int>(v.best7, r1.end);
                    }
                } else {
                    v.ref7 = r1.end;
                    if (pn > 0 && r1.start > rt->prev[1].end + 1 && !arms7(ctx, rt, c, v.stemS))
                        v.armed7 = false;
                }
            }
        }

        // 7. labels: which stroke each run continues
        rt->matches = 0;
        if (c > 0) {
            std::memset(rt->prev_matched, 0, sizeof rt->prev_matched);
            for (int i = 1; i <= n; ++i) {
                ColRun& run = rt->runs[c][i];
                for (int k = 1; k <= pn; ++k) {
                    const ColRun& pk = rt->prev[k];
                    if (!(pk.start <= run.end + 1 && run.start <= pk.end + 1))
                        continue;
                    rt->cur_run = static_cast<uint8_t>(i);
                    rt->prev_run = static_cast<uint8_t>(k);
                    for (int j = 1; j <= pn; ++j)
                        if (rt->prev[j].label == pk.label)
                            rt->prev_matched[j] = 1;
                    if (run.label == 0) {
                        run.label = pk.label;
                    } else if (pk.label != 0 && run.label > pk.label) {
                        if (k == pn) {
                            const int before = ctx->point_count;
                            if (!cut_point(ctx, rt, 5, 5, c))
                                return 0;
                            if (ctx->point_count > before) {
                                ctx->points[ctx->point_count].top = pk.start;
                                if (cut_path_3(ctx, rt, ctx->point_count, 1) < 0)
                                    return 0;
                            }
                        }
                        relabel(rt, c, run.label, pk.label);
                    } else if (pk.label != 0) {
                        relabel(rt, c, pk.label, run.label);
                    }
                    run.link = static_cast<uint8_t>(k);
                    ++rt->matches;
                    if (rt->see_in_active && k == rt->see_in_run && !see_in(ctx, c, rt, k, i))
                        return 0;
                }
            }
        }

        // 8. kind 10: a stretch of thin top and bottom bars of one stroke
        {
            const ColRun &r1 = rt->at(c, 1), &r2 = rt->at(c, 2);
            const bool bars = n == 2 && r1.start <= 2 && r2.end > H - 4 && r1.end - r1.start < H / 3 &&
                              r2.end - r2.start < H / 3 && r1.label == r2.label;
            if (bars) {
                if (v.stretch10 < 0)
                    v.stretch10 = c;
            } else if (v.stretch10 >= 0 && ctx->point_count > 0 && c - v.stretch10 > 2 &&
                       lastCol(ctx) < v.stretch10) {
                const int col = v.stretch10 + (c - v.stretch10) / 2;
                if (lastCol(ctx) < col && !addPoint(ctx, rt, 10, 5, c, col, 2, r1.start, r2.end))
                    return 0;
                v.stretch10 = -1;
            }
        }

        // 9. see-in tracking over several runs
        if (rt->see_in_active && n > 1) {
            const int trackedEnd = rt->prev[std::min<int>(rt->see_in_run, kMaxColRuns)].end;
            int below = 0;
            for (int i = 1; i <= n; ++i)
                if (rt->at(c, i).start > trackedEnd) {
                    below = i;
                    break;
                }
            if (below == 0)
                rt->see_in_active = 0;
            else if (below > 1)
                rt->see_in_run = static_cast<uint8_t>(below - 1);
        }

        if (c > 0 && n > 0 && rt->matches == 0) {
            // 10. a new stroke begins
            int moved = 0;
            for (int k = ctx->point_count; k >= 1; --k) {
                const FRE_CUT_POINT& p = ctx->points[k];
                if (p.type >= 6 && c - p.column < 5) {
                    moved = k;
                    break;
                }
            }
            if (moved && pn > 0 && rt->prev[1].end < H / 2) {
                FRE_CUT_POINT& p = ctx->points[moved];
                const int oldCol = std::clamp<int>(p.column, 0, kWindowCols - 1);
                p.column = static_cast<int16_t>(c - 1);
                p.type = 6;
                p.runs = static_cast<uint8_t>(pn);
                p.top = rt->prev[1].start;
                p.bottom = rt->prev[pn].end;
                ctx->point_count = static_cast<int16_t>(moved);
                relabel(rt, c, rt->prev[1].label, rt->at(oldCol, 1).label);
            } else if (!cut_point(ctx, rt, 3, 6, c)) {
                return 0;
            }
            typeSixHere = true;
        } else if (c > 0 && n > 0 && pn > 0) {
            // 11. the outlines
            const ColRun &pf = rt->prev[1], &pl = rt->prev[pn];
            if (first.start < pf.start) {
                if (v.topFalling && !cut_point(ctx, rt, 1, 0, c))
                    return 0;
                v.topFalling = false;
            } else if (first.start > pf.start) {
                v.topFalling = true;
                rt->top_steady = 0;
            } else {
                ++rt->top_steady;
            }
            if (last.end < pl.end) {
                v.bottomRising = true;
                rt->bottom_steady = 0;
            } else if (last.end == pl.end) {
                ++rt->bottom_steady;
            } else {
                if (last.start > pl.end + 1 && n > 1 && !rt->see_in_active) {
                    for (int i = n - 1; i >= 1; --i)
                        if (rt->at(c, i).start <= pl.end + 1) {
                            rt->see_in_active = 1;
                            rt->see_in_run = static_cast<uint8_t>(i);
                            rt->see_in_row = rt->at(c, i).end;
                            rt->see_in_passed = rt->at(c, i).end < pl.end ? 1 : 0;
                            break;
                        }
                }
                if (v.bottomRising) {
                    if (!cut_point(ctx, rt, 2, 0, c))
                        return 0;
                } else if (pn == 1 && last.end - pl.end >= std::min(8, H / 3) && last.start <= pl.end + 1) {
                    if (c > 5 && !cut_point(ctx, rt, 2, 0, c))
                        return 0;
                    if (ctx->point_count > 0) {
                        ctx->flags[ctx->point_count] = kFlagFree;
                        ctx->points[ctx->point_count].kind = 2;
                        ctx->points[ctx->point_count].top_steady = rt->bottom_steady;
                    }
                }
                v.bottomRising = false;
            }
        }

        // 12. the column becomes the previous one; new strokes get labels
        for (int i = 1; i <= n; ++i) {
            ColRun& run = rt->runs[c][i];
            if (run.label == 0 && rt->label_counter < kMaxLabels) {
                run.label = ++rt->label_counter;
                rt->label_first[run.label] = rt->label_created[run.label] = static_cast<int16_t>(c);
            }
            if (typeSixHere && run.label)
                rt->label_first[run.label] = 0;
        }
        std::memset(rt->prev, 0, sizeof rt->prev);
        for (int i = 1; i <= n; ++i)
            rt->prev[i] = rt->runs[c][i];
        rt->prev_count = static_cast<uint8_t>(n);

        // 13. small marks near the right edge
        if (c == W - 1) {
            for (int i = rt->count[c]; i >= 1; --i) {
                const ColRun run = rt->at(c, i);
                if (run.label == 0 || c - rt->label_created[run.label] >= 7 || run.end - run.start + 1 >= 6)
                    continue;
                if (small_point(state, ctx, rt, W, run.label) && ++v.erased > kMaxErased)
                    return 0;
            }
        }
    }
    return decision(ctx, rt);
}

} // namespace fre::cut
