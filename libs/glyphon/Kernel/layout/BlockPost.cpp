// Block post-processing: after the last block of a page every block's
// windows are checked once more (titles' overlapping words joined, small
// windows made pictures, partial windows split, windows confirmed and put in
// reading order), and every window's words become loose components for line
// cutting.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

namespace {

using seg::attr;
using seg::usable;

} // namespace

int is_word_overlap(const seg_Word* a, const seg_Word* b, const OCR_PAGE_PARAM* param)
{
    if (!usable(a) || !usable(b) || !param)
        return 0;
    const int m = param->small_size;
    return a->x1 - m < b->x2 + m && b->x1 - m < a->x2 + m && a->y1 - m < b->y2 + m && b->y1 - m < a->y2 + m ? 1 : 0;
}

int re_check_title_sblk(OCR_SUBBLOCK* window)
{
    if (!usable(window))
        return 1;
    for (seg_Word* w = window->lpWord; usable(w); w = w->lpNext) {
        bool again = true;
        while (again) {
            again = false;
            seg_Word** link = &window->lpWord;
            for (seg_Word* v = *link; usable(v); link = &v->lpNext, v = *link) {
                if (v == w || !is_word_overlap(w, v, &window->PageParam))
                    continue;
                *link = usable(v->lpNext) ? v->lpNext : nullptr;
                for (seg_component* c = v->lpCpnt; usable(c);) {
                    seg_component* next = c->lpNext;
                    c->lpNext = c->lpNext2 = usable(w->lpCpnt) ? w->lpCpnt : nullptr;
                    w->lpCpnt = c;
                    cpnt_adjust_word(c, w);
                    c = next;
                }
                w->nCpntCount += v->nCpntCount;
                w->nSize = get_present_high(w->lpCpnt, &window->PageParam);
                v->lpCpnt = nullptr;
                v->lpNext = nullptr;
                word_free(v);
                again = true;
                break;
            }
        }
    }
    return 1;
}

int check_blk_image_sblk(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        if (attr(s->attri, OCR_ATTR_DIRECTION) == 3)
            re_check_title_sblk(s);
        pre_cut_line_of_sblk(s);
    }
    return 1;
}

int be_reliable_subblock_direction(const OCR_SUBBLOCK* s)
{
    if (!usable(s) || attr(s->attri, OCR_ATTR_RELIABLE) == 1)
        return 0;
    const int width = s->coord.right - s->coord.left + 1, height = s->coord.bottom - s->coord.top + 1;
    const int dir = attr(s->attri, OCR_ATTR_DIRECTION);
    if (dir == 1 && (width < 5 * s->nCharSize || width < height))
        return 0;
    if (dir == 2 && (height < 5 * s->nCharSize || height < width))
        return 0;
    return 1;
}

int re_check_subblock(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const int mode = attr(block->attri, OCR_ATTR_REGION_MODE);
    const int type = attr(block->attri, OCR_ATTR_TYPE);
    if (mode == 1 || mode == 2 || attr(block->attri, OCR_ATTR_LAYOUT_STYLE) == 5 || type == 3 || type == 8 ||
        type == 12)
        return 1;
    check_blk_image_sblk(block);
    set_small_sblk_to_image(block);
    seg_compact_subblock(&block->lpSubBlock);
    check_line_part_wins(block);
    confirm_all_sblk(block);
    seg_compact_subblock(&block->lpSubBlock);
    sort_wins(page_dir, &block->lpSubBlock);
    return 1;
}

int Block_Post(OCR_PAGE_IMAGE* /*page*/, OCR_BLOCK* first, int skip, int /*singleWindow*/)
{
    if (skip)
        return 1;
    for (OCR_BLOCK* b = first; usable(b); b = b->lpNext)
        re_check_subblock(b);
    put_sblk_word_to_cpnt(first);
    return 1;
}
