// Lines of large components (headings, initials, logos) into the sub-blocks
// or sub-blocks of their own, and picture sub-blocks that absorb the
// non-text sub-blocks they touch.
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace ocn_param;

// The larger of the horizontal and vertical gaps, negative when the boxes overlap on both axes.
// With columns 0..10 and 15..20 on the same rows 0..10, the horizontal gap is 5 and the vertical
// one -10, so the result is 5.
int gapOf(const OCN_RECT& l, const OCN_RECT& s)
{
    return std::max(std::max(l.left, s.left) - std::min(l.right, s.right),
                    std::max(l.top, s.top) - std::min(l.bottom, s.bottom));
}

// Measured against each line of s instead of its whole box, so a blank stretch inside an uneven
// sub-block does not count as near.
bool lineNear(const OCN_LINE* l, const OCN_SUBBLOCK* s, int dx, int dy)
{
    for (const OCN_LINE* m = s->line_list; m; m = m->next)
        if (ocn::within(m->deskew_box, l->deskew_box, dx, dy))
            return true;
    return false;
}

// Lines of b's are given kind 5 when b was undefined, then go after a's.
void absorb(OCN_SUBBLOCK* a, OCN_SUBBLOCK* b, bool markB)
{
    ocn::uniteRecords(a, b);
    // The marking has to come before the append: afterwards b has no lines and those it had cannot
    // be told from a's.
    if (markB)
        for (OCN_LINE* l = b->line_list; l; l = l->next)
            l->kind = 5;
    ocn::appendLines(a, b);
}

} // namespace

// line_head is a sentinel and is itself never placed. H is both the sideways reach and the limit
// for absorbing a neighbour. The result is -1, with nothing moved, for a null argument or when no
// head record can be had, otherwise 1.
int MergeLargeLineToblk(OCN_BLOCK* block, OCN_LINE* line_head, int H)
{
    if (!block || !line_head)
        return -1;
    OCN_SUBBLOCK* head = ocn_subblock_alloc();
    if (!head)
        return -1;
    std::memcpy(head->param, block->param, sizeof head->param);
    // A temporary sentinel in front of the sub-blocks, so that the loops can append to an empty
    // list. The block's own pointer is written back only at the end.
    head->next = block->sblk_list;
    // With dy at 0 the boxes must meet vertically; only a sideways distance is bridged.
    const int dx = H, dy = 0;

    // Attach large lines.
    for (OCN_LINE *prev = line_head, *l = line_head->next; l;) {
        OCN_LINE* next = l->next;
        OCN_SUBBLOCK* target = nullptr;
        int bestGap = 0;
        for (OCN_SUBBLOCK* s = head->next; s; s = s->next) {
            // The ratio is tested negated so that a zero height in s, which gives infinity or NaN,
            // refuses the line. A line of height 50 may join a sub-block of height 30 (1.67), one
            // of height 60 may not (2.0).
            if (!lineNear(l, s, dx, dy) ||
                !(static_cast<float>(l->char_height) / static_cast<float>(s->char_height) < 2.0f))
                continue;
            int g = gapOf(l->deskew_box, s->deskew_box);
            // The strict comparison keeps the earlier sub-block when gaps are equal.
            if (!target || g < bestGap) {
                target = s;
                bestGap = g;
            }
        }
        if (target) {
            // prev does not advance here, because it is now the predecessor of next.
            prev->next = next;
            l->next = target->line_list;
            target->line_list = l;
            ocn::uniteRecords(target, l);
            obtain_sblk_info(target);
            // Type 1 marks a sub-block that received a large line; the absorbing loop below starts
            // from these only.
            target->type = 1;
        } else {
            prev = l;
        }
        l = next;
    }

    // Own sub-blocks.
    OCN_SUBBLOCK* tail = ocn::lastIn(head);
    for (OCN_LINE *prev = line_head, *l = line_head->next; l;) {
        OCN_LINE* next = l->next;
        OCN_SUBBLOCK* s = ocn_subblock_alloc();
        if (!s) {
            // No record: the line stays for the caller.
            prev = l;
            l = next;
            continue;
        }
        // The line is unlinked only once its record is in hand, so a failed allocation leaves the
        // chain whole.
        prev->next = next;
        std::memcpy(s->param, block->param, sizeof s->param);
        l->next = nullptr;
        s->line_list = l;
        s->box = l->box;
        s->deskew_box = l->deskew_box;
        s->line_count = 1;
        s->char_count = static_cast<uint16_t>(l->char_count);
        obtain_sblk_info(s);
        s->type = 1;
        tail->next = s;
        tail = s;
        l = next;
    }

    // Absorb neighbours.
    for (bool merged = true; merged;) {
        merged = false;
        // The scan restarts after each merge, since s has grown and may reach others. Each merge
        // empties one sub-block and emptied ones are skipped, so the loop ends.
        for (OCN_SUBBLOCK* s = head->next; s && !merged; s = s->next) {
            if (s->type != 1 || !s->line_list)
                continue;
            const float p = static_cast<float>(s->param[char_size]);
            // Tall sub-blocks do not absorb. With char_size 20, a height of 40 still passes and 41
            // does not.
            if (static_cast<float>(s->line_height) / p > 2.0f ||
                static_cast<float>(s->deskew_box.bottom - s->deskew_box.top) / p > 2.0f)
                continue;
            OCN_SUBBLOCK* pick = nullptr;
            int bestD = 0;
            for (OCN_SUBBLOCK* t = head->next; t; t = t->next) {
                if (t == s || !t->line_list || !ocn::within(s->deskew_box, t->deskew_box, dx, dy))
                    continue;
                int d = two_sblk_distance(s, t);
                // The nearest sub-block of whatever type wins, provided its distance is strictly
                // below H.
                if (d < H && (!pick || d < bestD)) {
                    pick = t;
                    bestD = d;
                }
            }
            if (pick) {
                // Only the lines move; pick keeps its boxes, which the next call still needs, and
                // stays in the chain without lines.
                ocn::appendLines(s, pick);
                ocn::uniteRecords(s, pick);
                obtain_sblk_info(s);
                merged = true;
            }
        }
    }
    FreeEmptySblk(head);
    // Type 1 was working state for the loop above. Types the sub-blocks arrived with are cleared
    // as well.
    for (OCN_SUBBLOCK* s = head->next; s; s = s->next)
        s->type = 0;
    block->sblk_list = head->next;
    head->next = nullptr;
    ocn_subblock_free(head);
    return 1;
}

// Builds picture sub-blocks from image_list, whose components are only read. Sub-blocks of type 1
// neither take in a picture nor are absorbed.
int distribute_image_sblk(OCN_BLOCK* block)
{
    if (!block)
        return 1;
    const int P = block->param[char_size];
    OCN_SUBBLOCK head{};

    // Picture sub-blocks.
    for (OCN_CPNT* c = block->image_list; c; c = c->next) {
        OCN_SUBBLOCK* q = head.next;
        // The first picture in reach takes the component. Boxes grow as components join, so two
        // pictures may come to touch; the last loop unites those.
        while (q && !cpnt_in_coord(c, &q->deskew_box, P, P))
            q = q->next;
        const OCN_RECT box = ocn::pageRect(c->box), deskew = ocn::pageRect(c->deskew_box);
        if (q) {
            ocn::unite(q->box, box);
            ocn::unite(q->deskew_box, deskew);
            // A picture's single line must grow with it, as the later tests compare lines and not
            // sub-block boxes.
            ocn::unite(q->line_list->box, box);
            ocn::unite(q->line_list->deskew_box, deskew);
            continue;
        }
        q = ocn_subblock_alloc();
        OCN_LINE* l = q ? ocn_line_alloc() : nullptr;
        if (!l) {
            ocn_subblock_free(q);
            continue;
        }
        std::memcpy(q->param, block->param, sizeof q->param);
        q->box = l->box = box;
        q->deskew_box = l->deskew_box = deskew;
        q->line_list = l;
        q->line_count = 1;
        q->type = 4;
        q->next = head.next;
        head.next = q;
    }

    // Sub-blocks meeting a picture.
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next) {
        if (s->type == 1)
            continue;
        const int ps = s->param[char_size];
        // Lines gained from one picture may reach another, so the pictures are scanned again until
        // none is met.
        for (bool found = true; found;) {
            found = false;
            for (OCN_SUBBLOCK* q = head.next; q; q = q->next)
                if (q->line_list && ocn::linesWithin(s, q, ps, ps)) {
                    ocn::uniteRecords(s, q);
                    // This must run before the type changes and the picture's lines arrive: only
                    // the sub-block's own lines get kind 5, and only at its first picture.
                    if (s->type == 0)
                        for (OCN_LINE* l = s->line_list; l; l = l->next)
                            l->kind = 5;
                    s->type = 4;
                    ocn::appendLines(s, q);
                    found = true;
                    break;
                }
        }
    }

    // The pictures go first.
    if (OCN_SUBBLOCK* last = ocn::lastIn(head.next))
        last->next = block->sblk_list;
    else
        head.next = block->sblk_list;

    // Pictures absorb.
    for (bool merged = true; merged;) {
        merged = false;
        // Restarts after every merge, because the lines a has taken over extend its reach.
        for (OCN_SUBBLOCK* a = head.next; a && !merged; a = a->next) {
            if (a->type != 4)
                continue;
            const int pa = a->param[char_size];
            for (OCN_SUBBLOCK* b = head.next; b; b = b->next)
                if (b != a && b->type != 1 && b->line_list && a->line_list && ocn::linesWithin(a, b, pa, pa)) {
                    absorb(a, b, b->type == 0);
                    merged = true;
                    break;
                }
        }
    }
    FreeEmptySblk(&head);
    block->sblk_list = head.next;
    return 1;
}
