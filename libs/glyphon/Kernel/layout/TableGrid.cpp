// Ruled tables, second step: regions of crossing lines and their cells, with
// the drawn sides of each cell; cells whose separating rule is missing merge.
#include "TableState.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <array>
#include <cstring>

using seg::usable;

namespace {

// Group numbers of the rules around the cell being built: find_grid_sblk sets the first pair once
// per row and the second pair once per column.
int start_h = 0, end_h = 0, start_v = 0, end_v = 0;
int region_id = 0;

// Both axes must pass, each with tol of slack, so a rule that stops a little short of another
// still counts as crossing it.
bool crosses(const TAB_SPAN* s, const TAB_SPAN* t, int tol)
{
    return rect_overlap(s->left, s->right, t->left, t->right, tol) == 1 &&
           rect_overlap(s->top, s->bottom, t->top, t->bottom, tol) == 1;
}

void freeChain(TAB_SPAN* s)
{
    while (s) {
        // The link is read before the record goes back, since the pool may hand it out again.
        TAB_SPAN* next = s->next;
        record_free(s);
        s = next;
    }
}

// Copies span t to the head of chain; false when the pool is dry.
bool copyTo(TAB_SPAN*& chain, TAB_SPAN* t)
{
    TAB_SPAN* c = record_alloc();
    if (!usable(c))
        return false;
    *c = *t;
    c->next = chain;
    chain = c;
    // Marks the original, which stays in its group's chain, so that no later region takes it
    // again. The copy was made before this and is only scaffolding for the search.
    t->used = 1;
    return true;
}

// A group can join a region through several spans; taken keeps its number from entering sel twice,
// which also keeps sel within TAB_GROUPS entries.
void select(int* sel, int* n, bool* taken, int g)
{
    if (!taken[g]) {
        taken[g] = true;
        sel[(*n)++] = g;
    }
}

// On failure the old table is left as it was, so its cells can still be released.
bool growRows()
{
    const int more = tab_row_heads + TAB_ROW_STEP;
    auto* heads = static_cast<TAB_CELL**>(OCR_malloc(static_cast<int>(sizeof(TAB_CELL*)) * more));
    if (!heads)
        return false;
    // New slots must be null because rows are filled and scanned by walking from the head to a
    // null link.
    std::fill(heads, heads + more, nullptr);
    std::copy(lp_sblk_head, lp_sblk_head + tab_row_heads, heads);
    OCR_free(lp_sblk_head);
    lp_sblk_head = heads;
    tab_row_heads = more;
    return true;
}

// In open_sides a set bit means the rule is missing: 1 right, 2 bottom, 4 left, 8 top. A cell
// absorbs its right neighbour when both have the shared side open, and is then tested again, so a
// run collapses into its first cell. With 1 followed by 5 and 4, the first cell goes 1, 1, 0.
void sidewaysMerge(TAB_CELL* c)
{
    while (c) {
        if ((c->open_sides & 1) && c->next) {
            TAB_CELL* n = c->next;
            if (n->open_sides & 4) {
                c->open_sides &= ~1;
                // A neighbour with no drawn side passes on just its open right side; its open top
                // and bottom would otherwise be added to the merged cell.
                if (n->open_sides == 15)
                    n->open_sides = 1 | 4;
                n->open_sides &= ~4;
                c->right = n->right;
                c->page_right = n->page_right;
                c->next = n->next;
                c->open_sides |= n->open_sides;
                sblk_record_free(n);
            } else {
                // The neighbour has this side drawn, so the side counts as closed. Clearing the
                // bit also lets the loop move on.
                c->open_sides &= ~1;
            }
            continue;
        }
        c = c->next;
    }
}

} // namespace

// Collects the group numbers of one region into hsel and vsel, which need room for TAB_GROUPS
// entries. Returns 1 for a region, 0 when nothing is left and -1 when the pool is dry. A region
// grows from one unused horizontal span by alternately adding the vertical spans that cross it and
// the horizontal spans that cross those.
int get_valid_node(int* hsel, int* vsel, int* hn, int* vn, int hcount, int vcount, int tol, int all_cells)
{
    *hn = *vn = 0;
    if (all_cells) {
        for (int i = 1; i <= hcount; ++i)
            if (h_node_head[i].state != 0 && h_node_head[i].state != 2) {
                hsel[(*hn)++] = i;
                // Clearing the state makes the next call find nothing, so in this mode the whole
                // block is one region.
                h_node_head[i].state = 0;
            }
        for (int j = 1; j <= vcount; ++j)
            if (v_node_head[j].state != 0 && v_node_head[j].state != 2) {
                vsel[(*vn)++] = j;
                v_node_head[j].state = 0;
            }
        return *hn > 0 && *vn > 0 ? 1 : 0;
    }
    std::array<bool, TAB_GROUPS> hTaken{}, vTaken{};
    TAB_SPAN* H = nullptr;
    TAB_SPAN* V = nullptr;
    auto fail = [&] {
        freeChain(H);
        freeChain(V);
        return -1;
    };
    bool seeded = false;
    for (int i = 1; i <= hcount && !seeded; ++i) {
        if (h_node_head[i].state == 0)
            continue;
        for (TAB_SPAN* s = h_node_head[i].spans; s; s = s->next)
            if (!s->used) {
                if (!copyTo(H, s))
                    return fail();
                select(hsel, hn, hTaken.data(), i);
                seeded = true;
                break;
            }
    }
    // Each successful call marks at least its seed span as used, so the caller's loop ends here at
    // last.
    if (!seeded)
        return 0;
    for (int i = 1; i <= hcount; ++i) {
        if (h_node_head[i].state == 0)
            continue;
        // New horizontal spans may reach further vertical ones, which may in turn reach more spans
        // of group i, so both steps repeat until group i adds nothing.
        for (;;) {
            for (TAB_SPAN* r = H; r; r = r->next)
                for (int j = 1; j <= vcount; ++j) {
                    if (v_node_head[j].state == 0)
                        continue;
                    for (TAB_SPAN* t = v_node_head[j].spans; t; t = t->next)
                        if (!t->used && crosses(r, t, tol)) {
                            if (!copyTo(V, t))
                                return fail();
                            select(vsel, vn, vTaken.data(), j);
                        }
                }
            bool gave = false;
            for (TAB_SPAN* t = h_node_head[i].spans; t; t = t->next) {
                if (t->used)
                    continue;
                for (TAB_SPAN* v = V; v; v = v->next)
                    if (crosses(t, v, tol)) {
                        if (!copyTo(H, t))
                            return fail();
                        gave = true;
                        break;
                    }
            }
            if (!gave)
                break;
            select(hsel, hn, hTaken.data(), i);
        }
    }
    // Vertical groups are found in crossing order, for example 5 before 2. The caller treats
    // neighbouring entries as opposite sides of a cell, so the numbers must ascend.
    std::sort(hsel, hsel + *hn);
    std::sort(vsel, vsel + *vn);
    // Just the copies are freed; the groups' own spans are still needed to decide which cell sides
    // are drawn.
    freeChain(H);
    freeChain(V);
    return 1;
}

// Joins cells downwards across missing rules. It handles cells whose open_sides is exactly 2, so
// sideways merging has to be done first. With 2 above 10 above 8, the top cell takes the second,
// becomes 2 again, takes the third and ends at 0.
int merge_table(int hn, int /*vn*/, int row_base, int /*col_base*/)
{
    for (int r = 0; r <= hn - 2; ++r) {
        int m = 1;
        TAB_CELL* c = lp_sblk_head[row_base + r];
        while (c) {
            if (c->open_sides != 2) {
                c = c->next;
                m = 1;
                continue;
            }
            TAB_CELL* n = nullptr;
            // Address of the link that points to n, so n can be cut out of its row without a
            // second search.
            TAB_CELL** np = nullptr;
            const int slot = row_base + r + m;
            // hn rules bound hn - 1 rows, so hn - 2 is the last row of this region; going past it
            // would reach the next region's slots.
            if (r + m <= hn - 2 && slot < tab_row_heads) {
                for (TAB_CELL** q = &lp_sblk_head[slot]; *q; q = &(*q)->next) {
                    TAB_CELL* x = *q;
                    if (!(x->left < c->right && c->left < x->right))
                        continue;
                    if (x->left == c->left && x->right == c->right) {
                        n = x, np = q;
                        break;
                    }
                    // Without equal edges, the first overlapping cell with an open top is taken.
                    // The upper cell keeps its own width and is flagged irregular.
                    if (x->open_sides & 8) {
                        c->irregular = 1;
                        n = x, np = q;
                        break;
                    }
                }
            }
            if (n && (n->open_sides & 8)) {
                c->open_sides &= ~2;
                n->open_sides &= ~8;
                // Of the lower cell's open sides just the bottom carries over, which lets the next
                // round continue downwards.
                n->open_sides &= 2;
                *np = n->next;
                c->bottom = n->bottom;
                c->page_bottom = n->page_bottom;
                c->open_sides |= n->open_sides;
                sblk_record_free(n);
                ++m;
                continue;
            }
            // Nothing below can close this cell, so it is marked open all round and cannot count
            // as proof of a table.
            c->open_sides = 15;
            c = c->next;
            m = 1;
        }
    }
    return 1;
}

// Returns 1 if at least one cell ends up closed, -1 on failure, with the release left to the
// caller, and -2 if no cell is closed, with everything already released here.
int find_grid_sblk(OCR_BLOCK* block, int hcount, int vcount, int* rows, int* cols)
{
    *rows = *cols = 0;
    std::array<int, TAB_GROUPS> hsel{}, vsel{};
    int hn = 0, vn = 0;
    region_id = 1;
    const int tol = block->PageParam.entry[23];
    int quality = 0;
    get_attribute(OCR_ATTR_QUALITY, block->attri, &quality);
    const int allCells = quality == 1 && GRID_TABLE ? 1 : 0;
    for (;;) {
        const int got = get_valid_node(hsel.data(), vsel.data(), &hn, &vn, hcount, vcount, tol, allCells);
        if (got == 0)
            break;
        if (got < 0)
            return -1;
        // Fewer than two rules in one direction enclose nothing. The region is used up all the
        // same, so the next call moves on.
        if (hn < 2 || vn < 2)
            continue;
        while (*rows + hn > tab_row_heads || *cols + vn > tab_row_heads)
            if (!growRows())
                return -1;
        for (int r = 0; r + 1 < hn; ++r) {
            start_h = hsel[r], end_h = hsel[r + 1];
            // Appending at the tail keeps the cells of a row in left-to-right order, which
            // sidewaysMerge relies on.
            TAB_CELL** tail = &lp_sblk_head[*rows + r];
            while (*tail)
                tail = &(*tail)->next;
            for (int k = 0; k + 1 < vn; ++k) {
                start_v = vsel[k], end_v = vsel[k + 1];
                TAB_CELL* cell = sblk_record_alloc();
                if (!usable(cell)) {
                    // The region's rows already hold cells: count them so the
                    // release finds them.
                    *rows += hn;
                    *cols += vn;
                    return -1;
                }
                std::memset(cell, 0, sizeof *cell);
                OCR_NODE_HEAD& top = h_node_head[start_h];
                OCR_NODE_HEAD& bottom = h_node_head[end_h];
                OCR_NODE_HEAD& left = v_node_head[start_v];
                OCR_NODE_HEAD& right = v_node_head[end_v];
                cell->page_left = left.page_position, cell->page_top = top.page_position;
                cell->page_right = right.page_position, cell->page_bottom = bottom.page_position;
                cell->left = left.position, cell->top = top.position;
                cell->right = right.position, cell->bottom = bottom.position;
                cell->region = region_id;
                top.state = bottom.state = left.state = right.state = 2;
                if (allCells) {
                    cell->open_sides = 0;
                } else {
                    // Starts fully open and drops a bit for each side that has a long enough span:
                    // with only top and left drawn, 15 - 8 - 4 leaves 3.
                    uint8_t open = 15;
                    auto drawnAcross = [&](const OCR_NODE_HEAD& g) {
                        for (const TAB_SPAN* s = g.spans; s; s = s->next)
                            if (sblk_overlap(s->left, s->right, cell->left, cell->right, tol) == 1)
                                return true;
                        return false;
                    };
                    auto drawnDown = [&](const OCR_NODE_HEAD& g) {
                        for (const TAB_SPAN* s = g.spans; s; s = s->next)
                            if (sblk_overlap(s->top, s->bottom, cell->top, cell->bottom, tol) == 1)
                                return true;
                        return false;
                    };
                    if (drawnAcross(top))
                        open &= ~8;
                    if (drawnAcross(bottom))
                        open &= ~2;
                    if (drawnDown(left))
                        open &= ~4;
                    if (drawnDown(right))
                        open &= ~1;
                    cell->open_sides = open;
                }
                *tail = cell;
                tail = &cell->next;
            }
        }
        // Rows are merged sideways first, because merge_table compares left and right edges and
        // passes over cells whose right side is still open.
        if (!GRID_TABLE) {
            for (int r = 0; r + 1 < hn; ++r)
                sidewaysMerge(lp_sblk_head[*rows + r]);
            merge_table(hn, vn, *rows, *cols);
        }
        *rows += hn;
        *cols += vn;
        ++region_id;
    }
    bool table = false;
    // Each region reserves hn slots but fills hn - 1, so the last slot is empty and need not be
    // looked at.
    for (int slot = 0; slot <= *rows - 2 && !table; ++slot)
        for (const TAB_CELL* c = lp_sblk_head[slot]; c; c = c->next)
            if (c->open_sides == 0) {
                table = true;
                break;
            }
    if (table)
        return 1;
    for (int i = 1; i <= hcount; ++i)
        h_node_head[i].state = 0;
    for (int j = 1; j <= vcount; ++j)
        v_node_head[j].state = 0;
    free_table_line_cpnt(block, hcount, vcount, *rows, *cols, 0);
    return -2;
}
