// Ruled tables, second half: every table's closed cells become the cell
// sub-blocks of a table block of its own, and the components lying in a
// cell become its lines and characters.
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/latin/engine/layout/TableGrid.h"

#include <algorithm>

namespace {

// Starts the union inverted, so for coordinates within 0..32767 the first std::min or std::max
// against a cell takes over that cell's side.
constexpr OCN_RECT kNoUnion{32767, 32767, 0, 0};

bool isUnion(const OCN_RECT& r)
{
    return r.left != 32767 && r.right != 0 && r.top != 32767 && r.bottom != 0;
}

void freeSblkChain(OCN_SUBBLOCK* s)
{
    while (s) {
        OCN_SUBBLOCK* next = s->next;
        ocn_subblock_free(s);
        s = next;
    }
}

// Each block is unlinked before it is freed, so ocn_block_free is handed a block that leads to no
// other.
void freeBlockChain(OCN_BLOCK* b)
{
    while (b) {
        OCN_BLOCK* next = b->next;
        b->next = nullptr;
        ocn_block_free(b);
        b = next;
    }
}

// Within (dx, dy) of each other, edges inclusive.
bool reaches(const OCN_RECT& line, const OCN_RECT& c, int dx, int dy)
{
    // With dx 3, a line ending at x 10 reaches a component starting at 13 but not one starting at
    // 14.
    return line.left - dx <= c.right && line.right + dx >= c.left && line.top - dy <= c.bottom &&
           line.bottom + dy >= c.top;
}

// Places c in the line chain after head: 1, or 0 when no record could be had
// (c untouched).
bool place(OCN_LINE* head, OCN_CPNT* c, int dx, int dy)
{
    const OCN_RECT d = ocn::pageRect(c->deskew_box);
    const OCN_RECT b = ocn::pageRect(c->box);
    OCN_LINE* last = head;
    // The first line within reach takes the component and no later line is looked at. A component
    // that bridges two lines therefore joins only the first, and MergeLineNearBy gets its chance
    // to join the two afterwards.
    for (OCN_LINE* l = head->next; l; last = l, l = l->next) {
        if (!reaches(l->deskew_box, d, dx, dy))
            continue;
        OCN_CHAR* ch = l->char_list;
        // Distances of 0 here: dx and dy only choose the line, while a component shares a
        // character only when their boxes overlap or share an edge.
        while (ch && !reaches(ch->deskew_box, d, 0, 0))
            ch = ch->next;
        if (ch) {
            ocn::unite(ch->box, b);
            ocn::unite(ch->deskew_box, d);
            c->next = c->link = ch->cpnt_list;
            ch->cpnt_list = c;
        } else {
            OCN_CHAR* n = ocn::charOfComponent(c);
            if (!n)
                return false;
            // New characters go in at the front, so char_list follows neither reading order nor x
            // position.
            n->next = l->char_list;
            l->char_list = n;
        }
        ocn::unite(l->box, b);
        ocn::unite(l->deskew_box, d);
        return true;
    }
    OCN_LINE* l = ocn_line_alloc();
    OCN_CHAR* n = l ? ocn::charOfComponent(c) : nullptr;
    // Testing n alone covers both failures, since n stays null when no line could be had.
    if (!n) {
        ocn_line_free(l);
        return false;
    }
    l->char_list = n;
    l->box = n->box;
    l->deskew_box = n->deskew_box;
    // No line was in reach, so the loop ran to the end and last is the final line, or head itself
    // when the chain was empty.
    last->next = l;
    return true;
}

bool charsMeet(const OCN_LINE* A, const OCN_LINE* B, int dx, int dy)
{
    // Two line boxes can overlap while their characters lie far apart, so every pair is tried
    // until one is close enough. The character boxes compared are those of the page frame.
    for (const OCN_CHAR* a = A->char_list; a; a = a->next)
        for (const OCN_CHAR* b = B->char_list; b; b = b->next)
            if (a->box.right + dx >= b->box.left && a->box.left <= b->box.right + dx && b->box.top <= a->box.bottom + dy &&
                a->box.top <= b->box.bottom + dy)
                return true;
    return false;
}

} // namespace

int ocn::find_sblk(OCN_SUBBLOCK* anchor, OcnGridRows& grid, int rows, OCN_RECT& box, OCN_RECT& deskew)
{
    box = deskew = kNoUnion;
    anchor->next = nullptr;
    // With rows below 2 or an empty grid this is negative, both loops are skipped and the result
    // is 0.
    const int last = std::min(rows - 2, static_cast<int>(grid.size()) - 1);
    int region = 0;
    // Region numbers start at 1, so 0 means that no closed cell has been found yet and also ends
    // the outer loop once one has.
    for (int r = 0; r <= last && !region; ++r)
        for (const OCN_GRID_CELL& c : grid[static_cast<size_t>(r)])
            if (c.missing == 0) {
                region = c.region;
                break;
            }
    OCN_SUBBLOCK* tail = anchor;
    for (int r = 0; r <= last && region; ++r)
        for (OCN_GRID_CELL& c : grid[static_cast<size_t>(r)]) {
            if (c.region != region || c.missing != 0)
                continue;
            OCN_SUBBLOCK* s = ocn_subblock_alloc();
            if (!s) {
                // Cells chained before the failure stay marked as taken, so the grid cannot be
                // walked again for them after -1.
                freeSblkChain(anchor->next);
                anchor->next = nullptr;
                return -1;
            }
            s->box = c.box;
            s->deskew_box = c.deskew_box;
            tail->next = s;
            tail = s;
            // Page-frame union of left, top, right, bottom.
            box.left = std::min(box.left, c.box.left);
            box.top = std::min(box.top, c.box.top);
            box.right = std::max(box.right, c.box.right);
            box.bottom = std::max(box.bottom, c.box.bottom);
            deskew.left = std::min(deskew.left, c.deskew_box.left);
            deskew.top = std::min(deskew.top, c.deskew_box.top);
            deskew.right = std::max(deskew.right, c.deskew_box.right);
            deskew.bottom = std::max(deskew.bottom, c.deskew_box.bottom);
            // Takes the cell out of later calls. The loop in ocn_get_table_sblk relies on this to
            // move on to the next region and finally to end.
            c.missing = OCN_MISS_ALL;
        }
    return isUnion(deskew) ? 1 : 0;
}

int ocn::ocn_get_table_sblk(OCN_BLOCK* block, OcnGridRows& grid, int rows)
{
    if (!block)
        return -1;
    OCN_SUBBLOCK anchor{};
    OCN_BLOCK* first = nullptr;
    OCN_BLOCK* last = nullptr;
    OCN_RECT box, deskew;
    int found;
    while ((found = find_sblk(&anchor, grid, rows, box, deskew)) == 1) {
        OCN_BLOCK* t = ocn_block_alloc();
        if (!t) {
            found = -1;
            // No table block has taken over this chain yet, so freeBlockChain below would not
            // reach it.
            freeSblkChain(anchor.next);
            break;
        }
        std::copy_n(block->param, OCN_PARAM_COUNT, t->param);
        t->type = 2;
        t->sblk_list = anchor.next;
        // The table block now owns the chain, and the anchor must let go of it.
        anchor.next = nullptr;
        t->deskew_box = deskew;
        t->box = box;
        for (OCN_SUBBLOCK* s = t->sblk_list; s; s = s->next) {
            std::copy_n(t->param, OCN_PARAM_COUNT, s->param);
            s->type = 3;
        }
        (last ? last->next : first) = t;
        last = t;
    }
    // Tables made before the pools ran out are given back: a partial set of
    // tables would misplace the cells' components.
    if (found < 0) {
        freeBlockChain(first);
        return -1;
    }
    if (!first)
        return -2;
    // The old successor is hung behind the last table before block->next is overwritten, otherwise
    // the rest of the block chain would be lost.
    last->next = block->next;
    block->next = first;
    return 1;
}

int find_sblk_cpnt(OCN_SUBBLOCK* sblk, OCN_CPNT* head, int dx, int dy)
{
    if (!sblk || !head)
        return 1;
    OCN_LINE lines{};
    const OCN_RECT& s = sblk->deskew_box;
    OCN_CPNT* prev = head;
    for (OCN_CPNT* c = head->next; c;) {
        // Saved first because place() rewrites c->next when it takes the component.
        OCN_CPNT* next = c->next;
        const OCN_CPNT_RECT& d = c->deskew_box;
        // Edges are inclusive: for a cell from x 100 to 200, a component ending at 100 belongs to
        // it and one ending at 99 does not. A component lying across two cells goes to the cell
        // handled first, as it then leaves the list.
        const bool outside = d.right < s.left || d.left > s.right || d.bottom < s.top || d.top > s.bottom;
        if (outside) {
            prev = c;
        } else {
            prev->next = prev->link = next;
            if (!place(&lines, c, dx, dy)) {
                // No record for it: it stays in the list.
                c->next = c->link = next;
                prev->next = prev->link = c;
                prev = c;
            }
        }
        c = next;
    }
    // Lines grow as components join them and may come to touch one another. This pass still allows
    // the gap dx sideways, but vertically the boxes must meet.
    MergeLineNearBy(&lines, dx, 0);
    OCN_ResetLineList(&sblk->line_list);
    sblk->line_list = lines.next;
    lines.next = nullptr;
    FreeEmptyLineOfSblk(sblk);
    obtain_sblk_info(sblk);
    return 1;
}

int MergeLineNearBy(OCN_LINE* head, int dx, int dy)
{
    if (!head)
        return 1;
    // Each line takes in at most one other per pass. If A, B and C follow each other and all
    // touch, A absorbs B and the pass goes on with C, leaving two lines.
    for (OCN_LINE* A = head->next; A; A = A->next) {
        if (!A->char_list)
            continue;
        for (OCN_LINE *prev = A, *B = A->next; B; prev = B, B = B->next) {
            // A line starting lower than this ends the search for A, so those behind it in the
            // chain are not tried.
            if (B->deskew_box.top > A->deskew_box.bottom + dy)
                break;
            if (!B->char_list)
                continue;
            const OCN_RECT& a = A->deskew_box;
            const OCN_RECT& b = B->deskew_box;
            if (!(a.right + dx >= b.left && b.right + dx >= a.left && b.bottom + dy >= a.top) || !charsMeet(A, B, dx, dy))
                continue;
            ocn::unite(A->box, B->box);
            ocn::unite(A->deskew_box, B->deskew_box);
            if (OCN_CHAR* tail = ocn::lastIn(A->char_list))
                tail->next = B->char_list;
            // The characters belong to A now, so B gives them up before it is freed.
            B->char_list = nullptr;
            prev->next = B->next;
            B->next = nullptr;
            ocn_line_free(B);
            // Leaving the loop is required here: its step would read B, which has just been freed.
            break;
        }
    }
    return 1;
}
