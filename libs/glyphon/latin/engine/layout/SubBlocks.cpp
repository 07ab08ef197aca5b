// A block's text structure from its classified components: lines, deskew,
// sub-blocks grouped by distance and character height, small and large
// components put back, merging, pictures and each sub-block's style.
#include "libs/glyphon/latin/engine/layout/LayoutUtil.h"
#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/latin/engine/layout/SubBlockMerging.h"

#include <cstring>

namespace {

using namespace ocn_param;
using ocn::cut16;

template <typename Test>
void mergeSblks(OCN_SUBBLOCK* head, Test test)
{
    ocn::mergeSubBlocks(head, test);
}

// Starts a sub-block from a single line and cuts the line's next pointer, so a caller walking a
// list must save it first. When the allocation fails, nullptr comes back before the line is
// touched and the caller still has it.
OCN_SUBBLOCK* sblkOf(OCN_LINE* line, const int16_t* param)
{
    OCN_SUBBLOCK* s = ocn_subblock_alloc();
    if (!s)
        return nullptr;
    std::memcpy(s->param, param, sizeof s->param);
    line->next = nullptr;
    s->line_list = line;
    s->box = line->box;
    s->deskew_box = line->deskew_box;
    return s;
}

// Extents are taken without the +1 used in DecideSblkStyle: 0..99 by 0..9 gives 99 * 9 = 891, and
// a box one pixel wide counts as 0.
double areaOf(const OCN_RECT& r)
{
    return static_cast<double>(r.right - r.left) * (r.bottom - r.top);
}

// Every component of the lines goes back to head's list; the lines and
// characters are freed.
void dismantle(OCN_LINE* lines, OCN_CPNT* head)
{
    OCN_CPNT* tail = ocn::lastOf(head);
    while (lines) {
        OCN_LINE* nextLine = lines->next;
        for (OCN_CHAR* c = lines->char_list; c;) {
            OCN_CHAR* nextChar = c->next;
            if (c->cpnt_list) {
                tail->next = tail->link = c->cpnt_list;
                tail = ocn::lastOf(c->cpnt_list);
                // The components now belong to head's list, so the character lets go of them
                // before it is freed.
                c->cpnt_list = nullptr;
            }
            ocn_char_free(c);
            c = nextChar;
        }
        lines->char_list = nullptr;
        lines->next = nullptr;
        ocn_line_free(lines);
        lines = nextLine;
    }
}

void lineInfoAll(OCN_BLOCK* block)
{
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        for (OCN_LINE* l = s->line_list; l; l = l->next)
            obtain_line_info(l);
}

void styleAll(OCN_BLOCK* block)
{
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next)
        DecideSblkStyle(s);
}

} // namespace

// Results hang on head->next, and head->param supplies the thresholds. Returns 0 when a sub-block
// cannot be allocated; the merges are then skipped, and the lines are either in the sub-blocks
// built so far or under head->line_list.
int FindSblk(OCN_SUBBLOCK* head, OCN_LINE* first, int dx, int dy)
{
    if (!head)
        return 1;
    // With dx = 40 and dy = 15 this gives dx2 = 80 / 3 = 26, dy2 = 7 and step = 20.
    const int dx2 = cut16(2 * dx) / 3, dy2 = dy / 2, step = dx / 2;

    // Seeding.
    OCN_SUBBLOCK* tail = ocn::lastIn(head);
    for (OCN_LINE* l = first; l;) {
        OCN_LINE* next = l->next;
        OCN_SUBBLOCK* taker = nullptr;
        for (OCN_SUBBLOCK* s = head->next; s; s = s->next) {
            if (s->deskew_box.bottom + dy < l->deskew_box.top)
                break;
            if (!ocn::within(l->deskew_box, s->deskew_box, dx, dy))
                continue;
            // The sub-block's box may span empty space, so being near the box is not enough: one
            // of its lines must be near too.
            bool near = false;
            for (OCN_LINE* m = s->line_list; m && !near; m = m->next)
                near = ocn::within(l->deskew_box, m->deskew_box, dx, dy);
            if (near) {
                taker = s;
                break;
            }
        }
        if (taker) {
            l->next = taker->line_list;
            taker->line_list = l;
            ocn::uniteRecords(taker, l);
        } else {
            OCN_SUBBLOCK* s = sblkOf(l, head->param);
            if (!s) {
                // The lines not yet placed join the last sub-block built, or
                // are handed back under the head when there is none, so that
                // no line is lost with its characters.
                l->next = next;
                if (tail != head) {
                    for (OCN_LINE* m = l; m; m = m->next)
                        ocn::uniteRecords(tail, m);
                    if (OCN_LINE* last = ocn::lastIn(tail->line_list))
                        last->next = l;
                } else {
                    head->line_list = l;
                }
                return 0;
            }
            tail->next = s;
            tail = s;
        }
        l = next;
    }
    for (OCN_SUBBLOCK* s = head->next; s; s = s->next)
        obtain_sblk_info(s);

    // Close merge.
    mergeSblks(head, [&](OCN_SUBBLOCK* s1, OCN_SUBBLOCK* s2) {
        return ocn::within(s2->deskew_box, s1->deskew_box, dx2, dy2) && ocn::linesWithin(s1, s2, dx2, dy2) ? 1 : 0;
    });
    FreeEmptySblk(head);

    // Widening stages.
    int dxk = dx, dyk = dy;
    for (int k = 1; k <= 10; ++k) {
        // For dx = 40, dy = 15 the reach is 30 by 15 at k = 1, 50 by 30 at k = 2 and 210 by 150 at
        // k = 10.
        dxk = cut16(dx / 4 + k * step);
        dyk = cut16(k * dy);
        mergeSblks(head, [&](OCN_SUBBLOCK* s1, OCN_SUBBLOCK* s2) {
            if (!ocn::within(s2->deskew_box, s1->deskew_box, dxk, dyk))
                return 0;
            // Downwards the limit stays at dy however far dyk has grown, so later stages widen
            // mainly sideways.
            if (s2->deskew_box.top > s1->deskew_box.bottom + dy)
                return -1;
            if (!ocn::linesWithin(s1, s2, dxk, dyk))
                return 0;
            // Heights of short sub-blocks are less reliable, so the band is wider when both have
            // at most 50 characters. Heights 20 and 27 (ratio 0.74) join there but not under the
            // 0.8 to 1.25 band.
            bool few = s1->char_count <= 50 && s2->char_count <= 50;
            return ocn::ratioBetween(s1->char_height, s2->char_height, few ? 0.7f : 0.8f, few ? 1.43f : 1.25f) ? 1
                                                                                                               : 0;
        });
        for (OCN_SUBBLOCK* s = head->next; s; s = s->next)
            std::memcpy(s->param, head->param, sizeof s->param);
        FreeEmptySblk(head);
        double total = 0, many = 0;
        for (OCN_SUBBLOCK* s = head->next; s; s = s->next) {
            total += areaOf(s->deskew_box);
            if (s->line_count > 5)
                many += areaOf(s->deskew_box);
        }
        // Widening stops once sub-blocks of more than five lines hold 70% of the area, or once dxk
        // reaches the character size. Without total > 0, boxes of zero area would pass as 0 >= 0.
        // The dxk and dyk reached here feed the final merge.
        if ((total > 0 && many >= 0.7 * total) || head->param[char_size] <= dxk)
            break;
    }

    // Final merge.
    const int dxf = dxk + step, dyf = dy + dyk;
    mergeSblks(head, [&](OCN_SUBBLOCK* s1, OCN_SUBBLOCK* s2) {
        return ocn::within(s1->deskew_box, s2->deskew_box, 0, 0) && ocn::linesWithin(s1, s2, dxf, dyf) ? 1 : 0;
    });
    FreeEmptySblk(head);
    return 1;
}

int DecideSblkStyle(OCN_SUBBLOCK* sblk)
{
    // A type other than 0 is final, so a second call judges just the sub-blocks still at 0.
    if (!sblk || sblk->type != 0)
        return 1;
    const int P = sblk->param[char_size], T = sblk->param[char_third], N = sblk->param[line_len_min];
    const int Ch = sblk->char_height;
    const int w = sblk->deskew_box.right - sblk->deskew_box.left + 1;
    const int h = sblk->deskew_box.bottom - sblk->deskew_box.top + 1;
    if (Ch >= T && !(Ch > N && sblk->char_count == 1)) {
        // Too small to judge: with P = 30, anything up to 90 by 90 keeps type 0.
        if (w <= 3 * P && h <= 3 * P)
            return 1;
        sblk->type = sblk->line_height <= cut16(10 * P) ? 1 : 4;
    } else if (Ch > 3 * N && sblk->char_count == 1) {
        sblk->type = 0;
    } else if (Ch < T && sblk->char_count > 5) {
        sblk->type = 0;
    } else {
        sblk->type = 4;
    }
    return 1;
}

int document_blocking(OCN_IMAGE* image, OCN_BLOCK* block)
{
    if (!block || !block->cpnt_list)
        return 0;
    OCN_LINE lineHead{};
    OCN_CPNT cpntHead{};
    int16_t* param = block->param;
    const int H = GetPresentHeightList(block->cpnt_list, param);

    cpntHead.next = cpntHead.link = block->cpnt_list;
    const int found = FindLine(&cpntHead, &lineHead, cut16(H) / 3, param);
    // Whatever FindLine left on the head goes back before the result is tested, so a failure does
    // not drop it.
    block->cpnt_list = cpntHead.next;
    cpntHead.next = cpntHead.link = nullptr;
    if (!found)
        return -2;
    LineSort(&lineHead);

    // A list held on entry would be lost when the field is overwritten.
    OCN_ResetSubBlockList(&block->sblk_list);
    block->sblk_list = nullptr;

    OCN_SUBBLOCK s0{};
    std::memcpy(s0.param, param, sizeof s0.param);
    s0.line_list = lineHead.next;
    lineHead.next = nullptr;
    // The stack sub-block stands in as the block's whole list while DeskewSblk runs. It must be
    // unhooked again below, or the block would keep a pointer into this frame.
    block->sblk_list = &s0;
    DeskewSblk(0, block);
    OCN_LINE* lines = s0.line_list;
    s0.line_list = nullptr;
    block->sblk_list = nullptr;
    s0.next = nullptr;

    // H = 30 gives distances 40 and 15. A failure that leaves s0.line_list empty has already
    // placed the lines in sub-blocks, so the work goes on with those.
    if (!FindSblk(&s0, lines, cut16(4 * H) / 3, cut16(H) / 2) && s0.line_list) {
        // No sub-block at all: the block goes back to its components.
        cpntHead.next = cpntHead.link = block->cpnt_list;
        dismantle(s0.line_list, &cpntHead);
        s0.line_list = nullptr;
        block->cpnt_list = cpntHead.next;
        return -2;
    }

    cpntHead.next = cpntHead.link = block->small_list;
    if (s0.next)
        DistributeNoiseToSblk(&cpntHead, s0.next);
    block->small_list = cpntHead.next;
    cpntHead.next = cpntHead.link = nullptr;

    block->sblk_list = s0.next;
    s0.next = nullptr;

    FindLineFromLarge(block->large_list, &lineHead, H);
    block->large_list = nullptr;
    MergeLargeLineToblk(block, &lineHead, H);
    // The working head could not be taken: the large lines are text of their own.
    if (lineHead.next) {
        OCN_LINE* l = lineHead.next;
        lineHead.next = nullptr;
        while (l) {
            OCN_LINE* next = l->next;
            // Line info comes first because sblkOf copies the line's boxes into the sub-block.
            obtain_line_info(l);
            if (OCN_SUBBLOCK* s = sblkOf(l, param)) {
                obtain_sblk_info(s);
                if (OCN_SUBBLOCK* last = ocn::lastIn(block->sblk_list))
                    last->next = s;
                else
                    block->sblk_list = s;
            } else {
                ocn_line_free(l);
            }
            l = next;
        }
    }

    lineInfoAll(block);
    styleAll(block);
    SblkPostProcess(image, block);
    // Repeated after post-processing for sub-blocks whose type is 0 at this point; types 1 and 4
    // pass through unchanged.
    styleAll(block);
    distribute_image_sblk(block);
    lineInfoAll(block);
    block->type = block->sblk_list ? 1 : 4;
    return 1;
}
