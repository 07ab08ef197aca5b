// The frame around page segmentation: pools and scratch tables, page
// parameters by resolution class, the block list of a page, progress
// reporting and the release of a page's segmentation data.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <algorithm>
#include <cstring>
#include <vector>


OCR_PAGE_IMAGE* seg_bin_img = nullptr;
int page_dir = 0;
int seg_line_gap = 0;
int SegTotalLines = 0;
int SegROWx100 = 0;
SEG_PERCENT_CALLBACK SegShowPercent = nullptr;
SEG_PERCENT_CALLBACK SegShowPercentBackup = nullptr;
int MAXWINDOWS = SEG_MAXWINDOWS;
int32_t* static_hnode = nullptr;
uint8_t* bank = nullptr;

namespace {

// Entries 1..27 by class: 600, 400, 300, 200 dpi.
constexpr int32_t kClassValues[4][28] = {
    {18000, 900, 52, 40, 154, 74, 122, 600, 60, 60, 600, 600, 12, 12, 30, 18, 46, 90, 134, 120, 30, 2250, 1050, 24,
     200, 60, 10, 4},
    {12000, 600, 35, 28, 105, 49, 82, 400, 40, 40, 400, 400, 8, 8, 20, 12, 30, 60, 90, 80, 20, 1500, 700, 20, 200, 60,
     10, 4},
    {9000, 450, 26, 20, 77, 37, 61, 300, 30, 30, 300, 300, 6, 6, 15, 9, 23, 45, 67, 60, 15, 1125, 525, 14, 200, 60, 10,
     4},
    {6000, 300, 16, 13, 48, 25, 41, 200, 20, 20, 200, 200, 4, 4, 10, 6, 15, 30, 45, 40, 10, 750, 350, 13, 200, 60, 10,
     4},
};

bool usable(const void* p) { return !OCR_ALLOC_FAILED(p); }

void freeWordsWithCpnts(seg_Word* w)
{
    while (usable(w)) {
        seg_Word* next = w->lpNext;
        seg_free_cpnt_list(w->lpCpnt);
        w->lpCpnt = nullptr;
        word_free(w);
        w = next;
    }
}

// A block's component lists are freed along the block-list link, which stays
// intact even where a failed word build left the first link pointing into words.
void freeBlockList(seg_component* c)
{
    while (usable(c)) {
        seg_component* next = c->lpNext2;
        cpnt_free(c);
        c = next;
    }
}

} // namespace

void seg_free_cpnt_list(seg_component* c)
{
    while (usable(c)) {
        seg_component* next = c->lpNext;
        cpnt_free(c);
        c = next;
    }
}

void seg_prepend_rest_to_block(OCR_BLOCK* block, seg_component* head)
{
    seg_component* rest = head->lpNext;
    head->lpNext = head->lpNext2 = nullptr;
    if (usable(rest)) {
        seg_component* tail = rest;
        while (usable(tail->lpNext))
            tail = tail->lpNext;
        tail->lpNext = tail->lpNext2 = block->lpCpnt[OCR_BLK_CPNT];
        block->lpCpnt[OCR_BLK_CPNT] = rest;
    }
}

int init_block_array(void)
{
    MAXWINDOWS = SEG_MAXWINDOWS;
    if (!static_hnode)
        static_hnode = static_cast<int32_t*>(OCR_malloc(MAXWINDOWS * 8 * 4));
    if (!bank)
        bank = static_cast<uint8_t*>(OCR_malloc(SEG_BANK_BYTES));
    return static_hnode && bank ? 1 : -1;
}

int close_block_array(void)
{
    OCR_free(static_hnode);
    OCR_free(bank);
    static_hnode = nullptr;
    bank = nullptr;
    return 1;
}

int init_blocking_system(void)
{
    if (init_block_array() == -1)
        return -1;
    int (*const openers[])(void) = {init_block, init_subblock, init_cpnt, init_word,
                                    init_record, init_rtf_record, init_sblk_record};
    for (auto open : openers)
        if (open() == -1)
            return -1;
    return 1;
}

int init_lining_system(void) { return init_line() == -1 ? -1 : 1; }

int close_blocking_system(void)
{
    close_block();
    close_subblock();
    close_word();
    close_cpnt();
    close_record();
    close_rtf_record();
    close_sblk_record();
    close_block_array();
    return 1;
}

int close_lining_system(void)
{
    close_line();
    return 1;
}

int init_block_parameters(int resolution, int width, int height, OCR_PAGE_PARAM* param)
{
    int cls;
    if (resolution >= 600)
        cls = 0;
    else if (resolution >= 375)
        cls = 1;
    else if (resolution >= 225)
        cls = 2;
    else if (resolution >= 75)
        cls = 3;
    else {
        ErrorMessage("%s\n", "the resolution is not support!!!");
        return -1;
    }
    if (!param)
        return -1;
    for (int i = 0; i < 28; ++i)
        param->entry[i] = kClassValues[cls][i];
    param->line_fill_factor = 8;
    if (!(param->max_page_size > width && param->max_page_size > height))
        param->max_page_size = (width > height ? width : height) + 512;
    return 1;
}

int InitBlockParam(int resolution, int width, int height, OCR_PAGE_PARAM* param)
{
    return init_block_parameters(resolution, width, height, param);
}

int CreateBlockHead(int count, const OCR_RECTANGLE* regions, OCR_BLOCK** head, int* hasTable,
                    const OCR_PAGE_PARAM* param)
{
    if (!head)
        return -1;
    *head = nullptr;
    OCR_BLOCK* tail = nullptr;
    for (int i = 0; i < count && regions; ++i) {
        OCR_BLOCK* b = block_alloc();
        if (OCR_ALLOC_FAILED(b)) {
            // A partial list would hand the page fewer regions than it has.
            free_seg_data(*head);
            *head = nullptr;
            return -1;
        }
        const OCR_RECTANGLE& r = regions[i];
        b->ori_coord = OCR_COORDINATE{r.coord.left, r.coord.top, r.coord.right, r.coord.bottom - 1};
        b->coord = b->ori_coord;
        std::memcpy(b->attri, r.attri, OCR_ATTRI_SIZE);
        if (param)
            b->PageParam = *param;
        (tail ? tail->lpNext : *head) = b;
        tail = b;
        if (get_attribute(OCR_ATTR_TYPE, b->attri, nullptr) == 3 && hasTable)
            *hasTable = 1;
    }
    return 1;
}

int copy_default_attribute_to_each_sblk(OCR_BLOCK* first)
{
    for (OCR_BLOCK* b = first; usable(b); b = b->lpNext) {
        if (get_attribute(OCR_ATTR_TYPE, b->attri, nullptr) == 3)
            continue;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; usable(s); s = s->lpNext) {
            copy_attribute(OCR_ATTR_DATA_TYPE, b->attri, s->attri);
            copy_attribute(OCR_ATTR_FONT_FACE, b->attri, s->attri);
            int dir = get_attribute(OCR_ATTR_DIRECTION, s->attri, nullptr);
            if (dir == 1)
                s->nKind = OCR_DIR_HORIZONTAL;
            else if (dir == 2)
                s->nKind = OCR_DIR_VERTICAL;
        }
    }
    return 1;
}

int free_seg_data(OCR_BLOCK* first)
{
    static constexpr int kOrder[] = {OCR_BLK_CPNT,       OCR_BLK_LINE_CAND,  OCR_BLK_HLINE, OCR_BLK_VLINE,
                                     OCR_BLK_LARGE_CPNT, OCR_BLK_IMAGE_CPNT, OCR_BLK_SMALL_CPNT};
    OCR_BLOCK* b = first;
    while (usable(b)) {
        OCR_BLOCK* next = b->lpNext;
        for (int list : kOrder) {
            freeBlockList(b->lpCpnt[list]);
            b->lpCpnt[list] = nullptr;
        }
        freeWordsWithCpnts(b->lpWord);
        b->lpWord = nullptr;
        block_free(b);
        b = next;
    }
    return 1;
}

int close_blocking_per_image(OCR_BLOCK* first) { return free_seg_data(first); }

int free_block_element(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    freeWordsWithCpnts(block->lpWord);
    block->lpWord = nullptr;
    static constexpr int kOrder[] = {OCR_BLK_CPNT,  OCR_BLK_SMALL_CPNT, OCR_BLK_LARGE_CPNT, OCR_BLK_LINE_CAND,
                                     OCR_BLK_HLINE, OCR_BLK_VLINE,      OCR_BLK_IMAGE_CPNT};
    for (int list : kOrder) {
        freeBlockList(block->lpCpnt[list]);
        block->lpCpnt[list] = nullptr;
    }
    return 1;
}

int free_all_sblk_cpnt(OCR_SUBBLOCK* sblk)
{
    if (!usable(sblk))
        return 1;
    freeWordsWithCpnts(sblk->lpWord);
    sblk->lpWord = nullptr;
    seg_free_cpnt_list(sblk->lpCpnt);
    sblk->lpCpnt = nullptr;
    seg_free_cpnt_list(sblk->lpSmallCpnt);
    sblk->lpSmallCpnt = nullptr;
    return 1;
}

int free_all_blk_cpnt(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext)
        free_all_sblk_cpnt(s);
    freeWordsWithCpnts(block->lpWord);
    block->lpWord = nullptr;
    static constexpr int kOrder[] = {OCR_BLK_SMALL_CPNT, OCR_BLK_VLINE,      OCR_BLK_HLINE,
                                     OCR_BLK_CPNT,       OCR_BLK_IMAGE_CPNT, OCR_BLK_LARGE_CPNT};
    for (int list : kOrder) {
        freeBlockList(block->lpCpnt[list]);
        block->lpCpnt[list] = nullptr;
    }
    return 1;
}

int RegisterSegPercentCallbackFunc(SEG_PERCENT_CALLBACK callback)
{
    SegShowPercent = callback;
    SegShowPercentBackup = callback;
    return 1;
}

int DisableSegPercentCallbackFunc(void)
{
    SegShowPercent = nullptr;
    return 1;
}

int EnableSegPercentCallbackFunc(void)
{
    SegShowPercent = SegShowPercentBackup;
    return 1;
}

int get_line_gap_from_segmentation(void) { return seg_line_gap; }
int get_page_dir_from_segmentation(void) { return page_dir; }

int complete_in(int al, int at, int ar, int ab, int bl, int bt, int br, int bb)
{
    return al >= bl && ar <= br && at >= bt && ab <= bb ? 1 : 0;
}

int part_in(int al, int at, int ar, int ab, int bl, int bt, int br, int bb)
{
    return al <= br && bl <= ar && at <= bb && bt <= ab ? 1 : -1;
}

int reset_coord_of_word(seg_Word* w)
{
    if (!usable(w))
        return 1;
    w->x1 = w->y1 = w->ox1 = w->oy1 = OCR_COORD_EMPTY_MIN;
    w->x2 = w->y2 = w->ox2 = w->oy2 = OCR_COORD_EMPTY_MAX;
    return 1;
}
