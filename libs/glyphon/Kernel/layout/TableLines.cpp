// Ruled tables, first step: the block's ruling-line components become line
// groups (one per rule), each with its extent as a chain of spans; thick and
// doubled rules are joined, and the lines that may bound cells are marked.
#include "TableState.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// Groups are numbered from 1 in both arrays; slot 0 holds no group. The arrays, the row heads and
// GRID_TABLE describe a single analysis at a time and are shared with the grid step.
OCR_NODE_HEAD* h_node_head = nullptr;
OCR_NODE_HEAD* v_node_head = nullptr;
TAB_CELL** lp_sblk_head = nullptr;
int GRID_TABLE = 0;
int tab_row_heads = 0;

using seg::usable;

namespace {

// Lengths and positions are 16-bit fields; inverted or off-page rectangles
// can give sums outside that range (or no number at all).
int16_t to16(double v)
{
    // Only NaN differs from itself. std::clamp would let it through, and converting it to int16_t
    // is undefined.
    if (!(v == v))
        return 0;
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

void clearGroup(OCR_NODE_HEAD& g)
{
    // The box starts inside out, so the first union replaces these limits with real coordinates.
    g = OCR_NODE_HEAD{};
    g.left = g.top = 32767;
    g.right = g.bottom = 0;
}

OCR_NODE_HEAD* groupsOf(char dir)
{
    return dir == 'h' ? h_node_head : v_node_head;
}

void unionSpan(TAB_SPAN* s, int l, int t, int r, int b)
{
    s->left = std::min(s->left, l);
    s->top = std::min(s->top, t);
    s->right = std::max(s->right, r);
    s->bottom = std::max(s->bottom, b);
}

void unionGroup(OCR_NODE_HEAD& g, int l, int t, int r, int b)
{
    g.left = std::min(g.left, l);
    g.top = std::min(g.top, t);
    g.right = std::max(g.right, r);
    g.bottom = std::max(g.bottom, b);
}

TAB_SPAN* newSpan(const seg_component* c)
{
    TAB_SPAN* s = record_alloc();
    if (!usable(s))
        return nullptr;
    s->left = c->x1, s->top = c->y1, s->right = c->x2, s->bottom = c->y2;
    s->used = 0;
    s->next = nullptr;
    return s;
}

void pushChain(OCR_NODE_HEAD& g, seg_component* c)
{
    // Both links are overwritten, so a caller walking a list must fetch the successor before
    // calling this.
    c->lpNext = c->lpNext2 = g.cpnt_chain;
    g.cpnt_chain = c;
}

// One direction's pass over the block's line list into `groups`.
int groupPass(OCR_BLOCK* block, bool horizontal, OCR_NODE_HEAD* groups, int* count)
{
    const OCR_PAGE_PARAM& p = block->PageParam;
    const int tol15 = p.entry[15];
    // A reference to the block's own list head: advancing it takes a component away from the
    // block, so whatever has not been grouped still belongs to the block if the pass stops early.
    seg_component*& list = block->lpCpnt[horizontal ? OCR_BLK_HLINE : OCR_BLK_VLINE];
    // Summed length of the components in the current group, used as the weight of its position so
    // far.
    float L = 0;
    int n = *count;
    while (usable(list)) {
        seg_component* c = list;
        const int a1 = horizontal ? c->y1 : c->x1, a2 = horizontal ? c->y2 : c->x2;
        // The centre across the rule, here in block coordinates and below in page coordinates;
        // both averages are kept side by side.
        const int yc = (a1 + a2) >> 1;
        const int ycp = horizontal ? (c->oy1 + c->oy2) >> 1 : (c->ox1 + c->ox2) >> 1;
        const int w = horizontal ? c->x2 - c->x1 + 1 : c->y2 - c->y1 + 1;
        // Only the newest group is tried. That works because seg_sort_lines has put the list in
        // order of this centre.
        OCR_NODE_HEAD* g = n > 0 ? &groups[n] : nullptr;
        bool joins = false;
        if (g) {
            const int d = yc - g->position;
            // A component joins if its centre or its nearer edge is within 14 of the group's
            // position. For a group at 100, a component at 110 to 130 has its centre 20 away but
            // its edge 10 away, so it joins. Vertical pieces may also join by overlapping the
            // group's box.
            joins = (d >= -14 && d <= 14) || node_difference(a1, a2, g->position, g->position) <= 14 ||
                    (!horizontal && rect_overlap(c->x1, c->x2, g->left, g->right, tol15) == 1);
        }
        if (joins) {
            TAB_SPAN* s = g->spans;
            // Only the newest span is compared here; overlaps with older spans are left to
            // final_table_line, after sorting.
            const bool extends = horizontal ? rect_overlap(c->x1, c->x2, s->left, s->right, tol15) == 1
                                            : rect_overlap(c->y1, c->y2, s->top, s->bottom, tol15) == 1;
            if (extends) {
                unionSpan(s, c->x1, c->y1, c->x2, c->y2);
            } else {
                TAB_SPAN* fresh = newSpan(c);
                if (!fresh)
                    return -2; // c is still at the head of the block's list
                fresh->next = g->spans;
                g->spans = fresh;
            }
            // Must come before pushChain, which overwrites lpNext2.
            list = c->lpNext2;
            unionGroup(*g, c->x1, c->y1, c->x2, c->y2);
            // Length-weighted mean: with 300 already at 100, a piece of 100 at 104 moves the
            // position to 101. A piece making up a tenth of the total or less leaves the position
            // alone, though its length still counts in L.
            const float fOld = L / (L + w), fNew = w / (L + w);
            if (L + w > 0 && fNew > 0.1f) {
                g->page_position = to16(std::trunc(ycp * fNew + g->page_position * fOld));
                g->position = to16(std::trunc(yc * fNew + g->position * fOld));
            }
            L += w;
            pushChain(*g, c);
            continue;
        }
        if (g)
            g->length = to16(L);
        if (n + 1 > TAB_MAX_GROUP) {
            // Components past the last group stay with the block: they go
            // back the way the release returns ungrouped line pieces.
            seg_component* rest = list;
            // The list is detached first, because process_q works on the same block.
            list = nullptr;
            while (usable(rest)) {
                seg_component* next = rest->lpNext2;
                rest->lpNext = rest->lpNext2 = nullptr;
                process_q(block, rest);
                rest = next;
            }
            *count = n;
            return 1;
        }
        // The span is allocated before the component is unlinked, so on failure the component is
        // still in the block's list.
        TAB_SPAN* s = newSpan(c);
        if (!s)
            return -2;
        list = c->lpNext2;
        ++n;
        *count = n;
        OCR_NODE_HEAD& ng = groups[n];
        clearGroup(ng);
        c->lpNext = c->lpNext2 = nullptr;
        ng.cpnt_chain = c;
        ng.spans = s;
        ng.left = c->x1, ng.top = c->y1, ng.right = c->x2, ng.bottom = c->y2;
        ng.position = static_cast<int16_t>(yc);
        ng.page_position = static_cast<int16_t>(ycp);
        L = static_cast<float>(w);
    }
    // Other groups get their length when the next one opens; the last has no successor to do it.
    if (n > 0)
        groups[n].length = to16(L);
    block->lpCpnt[horizontal ? OCR_BLK_HLINE : OCR_BLK_VLINE] = nullptr;
    return 1;
}

// Thick or doubled rules labelled as two neighbouring parallel components
// become one line; merged-away groups are then squeezed out.
void joinParallel(const OCR_BLOCK* block, bool horizontal, OCR_NODE_HEAD* groups, int* count)
{
    // Both rules must be at least twice p29 long, and the second must begin less than p26 beyond
    // the far edge of the first.
    const int p29 = block->PageParam.entry[29], p26 = block->PageParam.entry[26];
    const int n = *count;
    for (int i = 1; i < n; ++i) {
        OCR_NODE_HEAD& a = groups[i];
        OCR_NODE_HEAD& b = groups[i + 1];
        // State 5 marks a group already merged into its predecessor. If 5 has joined 4, the pair 5
        // and 6 is skipped, so 6 is not added to 4 in this pass.
        if (a.state == 5 || a.length < 2 * p29 || b.length < 2 * p29)
            continue;
        if (horizontal ? !(b.top < a.bottom + p26) : !(b.left < a.right + p26))
            continue;
        // The spans must also overlap along the rule; two pieces that merely follow each other end
        // to end do not qualify.
        if (node_connected(groups, i, i + 1, horizontal ? 'h' : 'v') != 1)
            continue;
        TAB_SPAN** sp = &a.spans;
        while (*sp)
            sp = &(*sp)->next;
        *sp = b.spans;
        // The spans now belong to a, and so do the components below. Emptying b keeps them from
        // being reachable, and released, through two groups.
        b.spans = nullptr;
        seg_component** cp = &a.cpnt_chain;
        while (*cp)
            cp = &(*cp)->lpNext2;
        *cp = b.cpnt_chain;
        b.cpnt_chain = nullptr;
        unionGroup(a, b.left, b.top, b.right, b.bottom);
        // The position is weighted by length, but a.length itself is not updated; final_table_line
        // computes it anew from the spans.
        const double sum = static_cast<double>(a.length) + b.length;
        if (sum > 0) {
            a.position = to16(std::trunc(b.position * (b.length / sum) + a.position * (a.length / sum)));
            a.page_position =
                to16(std::trunc(b.page_position * (b.length / sum) + a.page_position * (a.length / sum)));
        }
        b.state = 5;
    }
    int k = 0;
    for (int i = 1; i <= n; ++i) {
        if (groups[i].state == 5)
            continue;
        ++k;
        if (k != i)
            groups[k] = groups[i];
    }
    // Groups moved down leave copies of their chain pointers in the upper slots, which must be
    // cleared so that each chain has one owner.
    for (int i = k + 1; i <= n; ++i)
        clearGroup(groups[i]);
    *count = k;
}

// Keeps the component chain's `next` links equal to `list_next`.
void syncChain(OCR_NODE_HEAD* groups, int n)
{
    // joinParallel links two chains through lpNext2 alone, so a walk along lpNext would stop at
    // the seam.
    for (int i = 1; i <= n; ++i)
        for (seg_component* c = groups[i].cpnt_chain; c; c = c->lpNext2)
            c->lpNext = c->lpNext2;
}

bool crosses(const TAB_SPAN* s, const TAB_SPAN* t, int tol)
{
    return rect_overlap(s->left, s->right, t->left, t->right, tol) == 1 &&
           rect_overlap(s->top, s->bottom, t->top, t->bottom, tol) == 1;
}

// Frees the arrays but not the chains they lead to. Resetting the pointers to null is what allows
// the next is_table_exist to start.
void releaseArrays()
{
    OCR_free(h_node_head);
    OCR_free(v_node_head);
    OCR_free(lp_sblk_head);
    h_node_head = v_node_head = nullptr;
    lp_sblk_head = nullptr;
    tab_row_heads = 0;
}

} // namespace

// Gap between two ranges, or 0 if they touch or overlap: 110 to 130 against the point 100 gives
// 10.
int node_difference(int a1, int a2, int b1, int b2)
{
    if (a2 < b1)
        return b1 - a2;
    if (b2 < a1)
        return a1 - b2;
    return 0;
}

// Compares the distance between centres, less tol, with half the summed extents. For 10 to 20 and
// 24 to 40 with tol 5, the distance is 16, and 11 is below 13, so they overlap; with tol 0 they do
// not. The added 1 makes the result depend on argument order near the limit.
int rect_overlap(int a1, int a2, int b1, int b2, int tol)
{
    const int d = ((a1 + a2) >> 1) - ((b1 + b2) >> 1) + 1;
    return std::abs(d) - tol < (((a2 - a1) + (b2 - b1)) >> 1) ? 1 : 0;
}

// Closeness alone is not enough here: the ranges must also share more than a quarter of b, or more
// than half when GRID_TABLE is set. For b from 100 to 199 that is at least 26 or 51. The second
// range is the measure, so callers pass the cell there.
int sblk_overlap(int a1, int a2, int b1, int b2, int tol)
{
    const int d = ((a1 + a2) >> 1) - ((b1 + b2) >> 1) + 1;
    if (std::abs(d) - tol >= (((a2 - a1) + (b2 - b1) + 2) >> 1))
        return 0;
    const int common = std::min(a2, b2) - std::max(a1, b1) + 1;
    // tol has no part in this test, so a near miss cannot pass for a drawn side.
    const int need = GRID_TABLE ? (b2 - b1 + 1) >> 1 : (b2 - b1 + 1) >> 2;
    return common > need ? 1 : 0;
}

int overlay(int a1, int a2, int b1, int b2)
{
    // Apart is -2, not 0, so the result must be compared and not used as a truth value.
    return a1 > b2 || a2 < b1 ? -2 : 1;
}

// Looks for one pair of spans that share a stretch along the rule, without tolerance. The distance
// across the rule is the caller's concern.
int node_connected(const OCR_NODE_HEAD* groups, int i, int j, int dir)
{
    for (const TAB_SPAN* a = groups[i].spans; a; a = a->next)
        for (const TAB_SPAN* b = groups[j].spans; b; b = b->next) {
            if (dir == 'h' ? (b->left <= a->right && b->right >= a->left)
                           : (b->top <= a->bottom && b->bottom >= a->top))
                return 1;
        }
    return 0;
}

// Selection sort by centre that relinks lpNext2 only; lpNext is out of date until the components
// are put into groups. The strict comparison keeps components with equal centres in their order.
int seg_sort_lines(char dir, seg_component** list)
{
    if (!list || (dir != 'h' && dir != 'v'))
        return 1;
    auto key = [dir](const seg_component* c) {
        return static_cast<int16_t>(dir == 'h' ? (c->y1 + c->y2) >> 1 : (c->x1 + c->x2) >> 1);
    };
    for (seg_component** place = list; usable(*place); place = &(*place)->lpNext2) {
        seg_component** best = place;
        for (seg_component** q = &(*place)->lpNext2; usable(*q); q = &(*q)->lpNext2)
            if (key(*q) < key(*best))
                best = q;
        if (best != place) {
            seg_component* chosen = *best;
            *best = chosen->lpNext2;
            chosen->lpNext2 = *place;
            *place = chosen;
        }
    }
    return 1;
}

int find_table_line_comp(OCR_BLOCK* block, int* hcount, int* vcount)
{
    int r = groupPass(block, true, h_node_head, hcount);
    // Runs before the result is checked, because after a failure the caller still releases the
    // groups built so far.
    syncChain(h_node_head, *hcount);
    if (r == -2)
        return -2;
    joinParallel(block, true, h_node_head, hcount);
    r = groupPass(block, false, v_node_head, vcount);
    syncChain(v_node_head, *vcount);
    if (r == -2)
        return -2;
    joinParallel(block, false, v_node_head, vcount);
    // Repeated because joinParallel has changed the chains since the last sync.
    syncChain(h_node_head, *hcount);
    syncChain(v_node_head, *vcount);
    return 1;
}

// Orders a group's spans by their start, so that final_table_line need only compare the first span
// with its follower.
int sort_table_line(char dir, int index)
{
    OCR_NODE_HEAD& g = groupsOf(dir)[index];
    auto key = [dir](const TAB_SPAN* s) { return dir == 'h' ? s->left : s->top; };
    for (TAB_SPAN** place = &g.spans; *place; place = &(*place)->next) {
        TAB_SPAN** best = place;
        for (TAB_SPAN** q = &(*place)->next; *q; q = &(*q)->next)
            if (key(*q) < key(*best))
                best = q;
        if (best != place) {
            TAB_SPAN* chosen = *best;
            *best = chosen->next;
            chosen->next = *place;
            *place = chosen;
        }
    }
    return 1;
}

int final_table_line(char dir, int index)
{
    OCR_NODE_HEAD& g = groupsOf(dir)[index];
    TAB_SPAN* first = g.spans;
    if (!first)
        return 1;
    g.left = first->left, g.top = first->top, g.right = first->right, g.bottom = first->bottom;
    // The first span absorbs followers that begin before its end and stops at the first gap. Spans
    // 10 to 50, 40 to 90 and 95 to 120 become 10 to 90 and 95 to 120.
    while (first->next && (dir == 'h' ? first->next->left < first->right : first->next->top < first->bottom)) {
        TAB_SPAN* s = first->next;
        unionSpan(first, s->left, s->top, s->right, s->bottom);
        first->next = s->next;
        record_free(s);
    }
    int length = 0;
    for (TAB_SPAN* s = g.spans; s; s = s->next) {
        unionGroup(g, s->left, s->top, s->right, s->bottom);
        length += dir == 'h' ? s->right - s->left + 1 : s->bottom - s->top + 1;
    }
    // Replaces the summed component lengths with the length covered by spans, gaps left out: 81 +
    // 26 = 107 in the case above.
    g.length = to16(length);
    return 1;
}

// Sets state 1 on groups that may bound cells. It needs the lengths, boxes and spans left by
// final_table_line.
int find_position(char dir, int hcount, int vcount, int min_len, int tol)
{
    const bool horizontal = dir == 'h';
    OCR_NODE_HEAD* mine = horizontal ? h_node_head : v_node_head;
    OCR_NODE_HEAD* other = horizontal ? v_node_head : h_node_head;
    const int n = horizontal ? hcount : vcount, m = horizontal ? vcount : hcount;
    // Ordinary tables: a rule counts if it is at least min_len long and crosses a perpendicular
    // rule that is also long enough.
    if (!GRID_TABLE) {
        for (int i = 1; i <= n; ++i) {
            if (mine[i].length < min_len)
                continue;
            bool valid = false;
            for (const TAB_SPAN* s = mine[i].spans; s && !valid; s = s->next)
                for (int j = m; j >= 1 && !valid; --j) {
                    const OCR_NODE_HEAD& o = other[j];
                    if (o.length < min_len)
                        continue;
                    // A cheap test on whole boxes, with 15 of slack, that spares the span-by-span
                    // comparison for distant rules.
                    if (horizontal ? !(o.left < s->right + 15 && o.right > s->left - 15)
                                   : !(o.top < s->bottom + 15 && o.bottom > s->top - 15))
                        continue;
                    for (const TAB_SPAN* t = o.spans; t && !valid; t = t->next)
                        valid = crosses(s, t, tol);
                }
            if (valid)
                mine[i].state = 1;
        }
        return 1;
    }
    int M = 0;
    for (int i = 1; i <= n; ++i)
        M = std::max<int>(M, mine[i].length);
    const int step = std::max(0, min_len);
    // Leaves room above the longest rule for the widest spread of votes, nine steps.
    const long size = static_cast<long>(M) + 11L * step;
    if (size < 1)
        return horizontal ? 1 : -2;
    std::vector<long> histogram(static_cast<size_t>(size), 0);
    for (int i = 1; i <= n; ++i) {
        const int L = mine[i].length;
        if (L <= 0)
            continue;
        // Each rule votes for lengths near its own, in ever wider and weaker bands. With length
        // 100 and step 10, k = 1 adds 90 over 90 to 109 and k = 2 adds 80 over 80 to 119, so the
        // total is 450 at 100 but 360 at 85. k = 0 covers no range.
        for (int k = 0; k <= 9; ++k) {
            const long from = std::max(0L, static_cast<long>(L) - static_cast<long>(k) * step);
            const long to = std::min(size, static_cast<long>(L) + static_cast<long>(k) * step);
            for (long x = from; x < to; ++x)
                histogram[static_cast<size_t>(x)] += L - k * (L / 10);
        }
    }
    long peak = 0, best = -1;
    for (long x = step; x < size; ++x)
        if (histogram[static_cast<size_t>(x)] > best) {
            best = histogram[static_cast<size_t>(x)];
            peak = x;
        }
    if (peak <= 0)
        return 1;
    // Rules longer than 0.18 of the favoured length are kept: with a peak at 500, those above 90.
    for (int i = 1; i <= n; ++i)
        if (static_cast<double>(mine[i].length) / static_cast<double>(peak) > 0.18)
            mine[i].state = 1;
    return 1;
}

// Returns -1 on failure, 0 if only the lines were wanted, and otherwise the result of
// find_grid_sblk. Only after 1 do the groups and cells stay allocated for the caller. rows and
// cols are not written unless the grid step is reached.
int is_table_exist(OCR_BLOCK* block, int* hcount, int* vcount, int* rows, int* cols, int find_grid)
{
    if (!usable(block) || !hcount || !vcount || !rows || !cols)
        return -1;
    *hcount = *vcount = 0;
    // One analysis at a time: the previous one must have been consumed by
    // get_table_sblk or released on its own failure path.
    assert(h_node_head == nullptr && v_node_head == nullptr && lp_sblk_head == nullptr);
    // Repeats the assertion for builds where assert is compiled out; going on would overwrite
    // pointers that still own data.
    if (h_node_head || v_node_head || lp_sblk_head)
        return -1;
    h_node_head = static_cast<OCR_NODE_HEAD*>(OCR_malloc(sizeof(OCR_NODE_HEAD) * TAB_GROUPS));
    v_node_head = static_cast<OCR_NODE_HEAD*>(OCR_malloc(sizeof(OCR_NODE_HEAD) * TAB_GROUPS));
    lp_sblk_head = static_cast<TAB_CELL**>(OCR_malloc(sizeof(TAB_CELL*) * TAB_ROW_STEP));
    if (!h_node_head || !v_node_head || !lp_sblk_head) {
        releaseArrays();
        return -1;
    }
    tab_row_heads = TAB_ROW_STEP;
    // Slots must be cleared before any pass can fail, since the release and the passes read their
    // chains and states.
    for (int i = 0; i < TAB_GROUPS; ++i) {
        clearGroup(h_node_head[i]);
        clearGroup(v_node_head[i]);
    }
    std::fill(lp_sblk_head, lp_sblk_head + TAB_ROW_STEP, nullptr);
    int style = 0;
    get_attribute(OCR_ATTR_LAYOUT_STYLE, block->attri, &style);
    // Must be set before find_position and the grid step, which both branch on it.
    GRID_TABLE = style == 2 || style == 4 ? 1 : 0;
    seg_sort_lines('h', &block->lpCpnt[OCR_BLK_HLINE]);
    seg_sort_lines('v', &block->lpCpnt[OCR_BLK_VLINE]);
    if (find_table_line_comp(block, hcount, vcount) == -2) {
        free_table_line_cpnt(block, *hcount, *vcount, 0, 0, 0);
        return -1;
    }
    for (int i = 1; i <= *hcount; ++i) {
        sort_table_line('h', i);
        final_table_line('h', i);
    }
    for (int i = 1; i <= *vcount; ++i) {
        sort_table_line('v', i);
        final_table_line('v', i);
    }
    const int p29 = block->PageParam.entry[29], p23 = block->PageParam.entry[23];
    // Both calls follow the loops above because each direction also reads the other's lengths and
    // spans.
    find_position('h', *hcount, *vcount, p29, p23);
    find_position('v', *hcount, *vcount, p29, p23);
    if (!find_grid) {
        free_table_line_cpnt(block, *hcount, *vcount, 0, 0, 0);
        return 0;
    }
    const int r = find_grid_sblk(block, *hcount, *vcount, rows, cols);
    // Only -1 is released here; for -2 find_grid_sblk has already done it, and a second release
    // would work on data already given back.
    if (r == -1)
        free_table_line_cpnt(block, *hcount, *vcount, *rows, *cols, 0);
    return r;
}

// Frees the three arrays once their contents have been given back.
void tab_release_arrays()
{
    // Has to come last, as the chains and cells are reached through these arrays.
    releaseArrays();
}
