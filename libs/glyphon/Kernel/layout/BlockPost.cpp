// Block post-processing: after the last block of a page every block's
// windows are checked once more (titles' overlapping words joined, small
// windows made pictures, partial windows split, windows confirmed and put in
// reading order), and every window's words become loose components for line
// cutting.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

// Cutting a card's sub-blocks across their lines belongs to card
// segmentation; the step is passed over while the engine lacks it.

namespace {

using seg::attr;
using seg::usable;

} // namespace

// Both boxes are widened by small_size on every side before the strict comparison, so two words
// join when the gap between them is under twice that size, on both axes. With a small_size of 3, a
// word ending at x 20 meets one starting at 25 (22 < 23) but not one starting at 26 (23 < 23
// fails).
int is_word_overlap(const seg_Word* a, const seg_Word* b, const OCR_PAGE_PARAM* param)
{
    if (!usable(a) || !usable(b) || !param)
        return 0;
    const int m = param->small_size;
    return a->x1 - m < b->x2 + m && b->x1 - m < a->x2 + m && a->y1 - m < b->y2 + m && b->y1 - m < a->y2 + m ? 1 : 0;
}

// Word w takes in every word that overlaps it. Its box can grow with each one, so the list is
// scanned again from the head until a scan finds nothing more. Words that stand before w are
// compared too, since the larger box may reach back to them.
int re_check_title_sblk(OCR_SUBBLOCK* window)
{
    if (!usable(window))
        return 1;
    for (seg_Word* w = window->lpWord; usable(w); w = w->lpNext) {
        bool again = true;
        while (again) {
            again = false;
            // Keeping the address of the link, not the previous word, lets the first word of the
            // window be unlinked in the same way as the others.
            seg_Word** link = &window->lpWord;
            for (seg_Word* v = *link; usable(v); link = &v->lpNext, v = *link) {
                if (v == w || !is_word_overlap(w, v, &window->PageParam))
                    continue;
                *link = usable(v->lpNext) ? v->lpNext : nullptr;
                for (seg_component* c = v->lpCpnt; usable(c);) {
                    // Saved first, because pushing c onto w overwrites its lpNext.
                    seg_component* next = c->lpNext;
                    c->lpNext = c->lpNext2 = usable(w->lpCpnt) ? w->lpCpnt : nullptr;
                    w->lpCpnt = c;
                    cpnt_adjust_word(c, w);
                    c = next;
                }
                w->nCpntCount += v->nCpntCount;
                w->nSize = get_present_high(w->lpCpnt, &window->PageParam);
                // v has to be empty before it is freed: its components now belong to w and must
                // not be reachable through the old record.
                v->lpCpnt = nullptr;
                v->lpNext = nullptr;
                word_free(v);
                // v is gone and w has changed, so the walk cannot go on from here and starts over.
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
        // Words of a direction 3 window are joined before the line pre-cut, so that the cut works
        // on the joined words.
        if (attr(s->attri, OCR_ATTR_DIRECTION) == 3)
            re_check_title_sblk(s);
        pre_cut_line_of_sblk(s);
    }
    return 1;
}

// Returns 0 when the direction should be worked out again: the attribute is 1, or the box does not
// suit the direction it carries. A direction 1 window with character size 20 needs a width of at
// least 100 and no less than its height; direction 2 asks the same of the height. Other directions
// pass unless the attribute is 1.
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

namespace {

// State 5 is the mark merge_card_title_sblk leaves on a sub-block whose words it has moved away.
// Such a window can stay linked, so scans have to step over it.
bool live(const OCR_SUBBLOCK* s) { return s->nState != 5; }

// The slack differs by side: B may stick out by its own small size at the left and top, and by the
// small size of A at the right and bottom.
bool insideWidened(const OCR_SUBBLOCK* b, const OCR_SUBBLOCK* a)
{
    const int m = a->PageParam.small_size, n = b->PageParam.small_size;
    return b->coord.left + n >= a->coord.left && b->coord.right <= a->coord.right + m &&
           b->coord.top + n >= a->coord.top && b->coord.bottom <= a->coord.bottom + m;
}

// One pass of picture A over the other windows; true when the scan must
// start again from the head of the list.
bool pictureTakes(OCR_BLOCK* block, OCR_SUBBLOCK* A)
{
    for (OCR_SUBBLOCK* B = block->lpSubBlock; usable(B); B = B->lpNext) {
        if (B == A || !live(B))
            continue;
        OCR_COORDINATE meet{};
        // Two difference sizes of A serve as allowance in each direction; meet receives the area
        // that the later checks and merges work with.
        const int r = is_wintmp_overlap(A, B, &meet, 1, 0, 2 * A->PageParam.seg_width_diff,
                                        2 * A->PageParam.seg_high_diff);
        const int bw = B->coord.right - B->coord.left, bh = B->coord.bottom - B->coord.top;
        const int btype = attr(B->attri, OCR_ATTR_TYPE), bdir = attr(B->attri, OCR_ATTR_DIRECTION);
        bool absorb = false;
        // With no overlap reported, B is still taken if its box lies wholly inside A and it is
        // either small both ways or of direction 3. With a present height of 20, a box of extents
        // 35 by 38 counts as small, one of 45 by 15 does not.
        if (r == 0) {
            const int ph2 = 2 * B->PageParam.present_high;
            absorb = (B->coord.left >= A->coord.left && B->coord.right <= A->coord.right &&
                      B->coord.top >= A->coord.top && B->coord.bottom <= A->coord.bottom) &&
                     ((ph2 > bw && ph2 > bh) || bdir == 3);
        } else if (btype == 4) {
            absorb = true;
        } else if (is_noise_overlap(B, &meet) == 1) {
            // Only a window without lines that lies within the picture, slack included, can go
            // here. Type 2 must be tiny or thinner than the small size; the other types must
            // exceed two character sizes both ways.
            if (!usable(B->lpLine) && insideWidened(B, A)) {
                if (btype == 2) {
                    const int ph2 = 2 * B->PageParam.present_high, small = B->PageParam.small_size;
                    absorb = (ph2 > bw && ph2 > bh) || small > bw || small > bh;
                } else {
                    absorb = bw > 2 * B->nCharSize && bh > 2 * B->nCharSize;
                }
            }
        } else if (bdir == 1 || bdir == 2) {
            // A directed text window gives up words by merge mode 1 or 3 according to its
            // direction. A window of direction 3 that reaches this point is left alone.
            if (re_merge_sblk(bdir == 1 ? 1 : 3, A, B, &meet, 0) == 1) {
                // Set again after the merge, so that the next scan still picks A by its type 4.
                set_attribute(OCR_ATTR_TYPE, A->attri, 4);
                set_attribute(OCR_ATTR_DIRECTION, A->attri, 4);
                return true;
            }
        }
        if (absorb && re_merge_sblk(5, A, B, &meet, 0) == 1) {
            set_attribute(OCR_ATTR_TYPE, A->attri, 4);
            set_attribute(OCR_ATTR_DIRECTION, A->attri, 4);
            return true;
        }
    }
    return false;
}

// Windows in states 3, 5 and 512 stay out of the text pairs, as do types above 3, which include
// the type 4 pictures.
bool textWindow(const OCR_SUBBLOCK* s)
{
    return s->nState != 5 && s->nState != 512 && s->nState != 3 && attr(s->attri, OCR_ATTR_TYPE) <= 3;
}

// One pass over the text pairs; true when a split asks to start again.
bool textPairs(OCR_BLOCK* block)
{
    // Pairs are ordered, so two windows can be met twice, once from each side. B must have words,
    // while A is not asked for any.
    for (OCR_SUBBLOCK* A = block->lpSubBlock; usable(A); A = A->lpNext) {
        if (!textWindow(A))
            continue;
        for (OCR_SUBBLOCK* B = block->lpSubBlock; usable(B); B = B->lpNext) {
            if (B == A || !usable(B->lpWord) || !textWindow(B))
                continue;
            OCR_COORDINATE meet{};
            if (is_wintmp_overlap(A, B, &meet, 1, A->PageParam.small_size, 2 * A->PageParam.seg_width_diff,
                                  2 * A->PageParam.seg_high_diff) == 0)
                continue;
            // Either window may have to be split along the meeting area before the two are
            // compared. A split restarts the scan because the list may have new members.
            for (OCR_SUBBLOCK* w : {A, B}) {
                const int part = re_check_two_part_sblk(w, &meet);
                if (part != 0 && re_merge_sblk(part == 1 ? 6 : 7, w, nullptr, &meet, 0) == 1)
                    return true;
            }
            // The type is read again, as the split attempts come between this point and the first
            // test.
            if (attr(B->attri, OCR_ATTR_TYPE) > 3)
                continue;
            const int k = re_analysis_rect(A, B, &meet);
            if (k > 0) {
                // The scan carries on from B without a restart, so B has to stay linked through
                // this move.
                re_merge_sblk(k, A, B, &meet, 0);
            } else {
                const int adir = attr(A->attri, OCR_ATTR_DIRECTION);
                // A state 1024 window that has no direction of its own takes over that of the
                // directed text it meets.
                if (attr(B->attri, OCR_ATTR_DIRECTION) == 3 && B->nState == 1024 && (adir == 1 || adir == 2))
                    set_attribute(OCR_ATTR_DIRECTION, B->attri, adir);
            }
        }
    }
    return false;
}

} // namespace

int merge_blk_image_sblk(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    // Every absorption starts the scan again, picture chosen anew. Words only
    // flow into pictures, so the scan ends; the bound guards damaged lists.
    int rounds = 0;
    for (bool again = true; again && rounds < 4 * SEG_MAXWINDOWS; ++rounds) {
        again = false;
        for (OCR_SUBBLOCK* A = block->lpSubBlock; usable(A) && !again; A = A->lpNext)
            if (attr(A->attri, OCR_ATTR_TYPE) == 4 && A->nState != 5 && A->nState != 512)
                again = pictureTakes(block, A);
    }
    return 1;
}

// Splits and moves come first, because they change the boxes from which the direction is then
// judged.
int post_process_text_blk(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    // Splits add windows; a page holds a bounded number of them.
    for (int round = 0; round < SEG_MAXWINDOWS && textPairs(block); ++round) {
    }
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        if (be_reliable_subblock_direction(s))
            continue;
        const int d = calculate_direction_by_projection(s);
        // A result of 4 keeps the old direction. The reliability attribute becomes 0 either way.
        if (d != 4)
            set_attribute(OCR_ATTR_DIRECTION, s->attri, d);
        set_attribute(OCR_ATTR_RELIABLE, s->attri, 0);
    }
    return 1;
}

// Pictures absorb their surroundings before text pairs are compared, so windows turned into type 4
// or emptied no longer take part there. The list is compacted once before the line checks and
// again after confirming, and sorting comes last because the earlier steps can change boxes and
// members.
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
    merge_blk_image_sblk(block);
    set_small_sblk_to_image(block);
    post_process_text_blk(block);
    seg_compact_subblock(&block->lpSubBlock);
    check_line_part_wins(block);
    confirm_all_sblk(block);
    seg_compact_subblock(&block->lpSubBlock);
    sort_wins(page_dir, &block->lpSubBlock);
    return 1;
}

// Within a block the window with more lines takes in shorter ones that share its span and have a
// similar character size. Compacting and sorting wait until all blocks are done, so no node is
// removed during the nested walks.
int re_check_sing_subblock(OCR_BLOCK* first)
{
    for (OCR_BLOCK* blk = first; usable(blk); blk = blk->lpNext) {
        if (attr(blk->attri, OCR_ATTR_TYPE) == 8)
            continue;
        const int d = attr(blk->attri, OCR_ATTR_DIRECTION);
        for (OCR_SUBBLOCK* A = blk->lpSubBlock; usable(A); A = A->lpNext) {
            if (A->nState == 5 || A->nState == 512 || attr(A->attri, OCR_ATTR_TYPE) > 3)
                continue;
            // Every move empties a window for good, so the restarts end.
            for (OCR_SUBBLOCK* B = blk->lpSubBlock; usable(B);) {
                // B needs strictly fewer lines than A. Windows with equal counts are not joined,
                // and of two unequal ones only the longer can take the other.
                if (B == A || !usable(B->lpWord) || B->nLineCount >= A->nLineCount || B->nState == 5 ||
                    B->nState == 512) {
                    B = B->lpNext;
                    continue;
                }
                const bool shared = d != 1 ? win_sing_overlap(A->coord.left, A->coord.right, B->coord.left, B->coord.right)
                                           : win_sing_overlap(A->coord.top, A->coord.bottom, B->coord.top, B->coord.bottom);
                // A character size of 0 in A gives 3.0, which fails both tests below. With 20 in
                // A, a B of 24 (1.2) joins whatever its line count, but one of 28 (1.4) only if it
                // has at most two lines.
                const float r = A->nCharSize > 0 ? static_cast<float>(B->nCharSize) / static_cast<float>(A->nCharSize)
                                                 : 3.0f;
                if (shared && ((r >= 0.6 && r <= 1.25) || (B->nLineCount <= 2 && r < 1.5))) {
                    OCR_COORDINATE u = A->coord;
                    seg::grow(u, B->coord.left, B->coord.top, B->coord.right, B->coord.bottom);
                    if (re_merge_sblk(d != 1 ? 3 : 1, A, B, &u, 0) == 1) {
                        // A may have grown, so windows already passed over are tried again.
                        B = blk->lpSubBlock;
                        continue;
                    }
                }
                B = B->lpNext;
            }
        }
    }
    for (OCR_BLOCK* blk = first; usable(blk); blk = blk->lpNext) {
        seg_compact_subblock(&blk->lpSubBlock);
        sort_wins(page_dir, &blk->lpSubBlock);
    }
    return 1;
}

namespace {

// In card blocks nLineCount holds the number of words, as set by post_process_card_blk, so a state
// 3 window drops out once it has three words or more.
bool cardA(const OCR_SUBBLOCK* s)
{
    return s->nState != 5 && !(s->nState == 3 && s->nLineCount > 2) && attr(s->attri, OCR_ATTR_TYPE) < 4;
}
bool cardB(const OCR_SUBBLOCK* s)
{
    return usable(s->lpWord) && attr(s->attri, OCR_ATTR_TYPE) <= 3 && s->nState != 5 &&
           !(s->nState == 3 && s->nLineCount > 2);
}

// One pass over the card's window pairs; true when a move asks to start again.
bool cardPairs(OCR_BLOCK* block)
{
    for (OCR_SUBBLOCK* A = block->lpSubBlock; usable(A); A = A->lpNext) {
        if (!cardA(A))
            continue;
        const int adir = attr(A->attri, OCR_ATTR_DIRECTION);
        const OCR_PAGE_PARAM& p = A->PageParam;
        // The allowance follows the direction of A: along a direction 1 window it is one and a
        // half characters, 30 pixels at size 20, and across it the height difference. An undecided
        // window gets twice the difference sizes both ways.
        const int gx = adir == 1 ? 3 * A->nCharSize / 2 : adir == 2 ? p.seg_width_diff : 2 * p.seg_width_diff;
        const int gy = adir == 1 ? p.seg_high_diff : adir == 2 ? 2 * A->nCharSize : 2 * p.seg_high_diff;
        const int letter = adir == 1 ? 'h' : 'v';
        for (OCR_SUBBLOCK* B = block->lpSubBlock; usable(B); B = B->lpNext) {
            if (B == A || !cardB(B))
                continue;
            OCR_COORDINATE meet{};
            const int r = is_wintmp_overlap(A, B, &meet, 1, p.small_size, gx, gy);
            if (r == 0)
                continue;
            int k = 0;
            // Windows with more than two components each are compared as text. If that fails, an
            // overlap result of 8 ends the matter and other results go on to the rectangle
            // analysis.
            if (A->cpnt_count > 2 && B->cpnt_count > 2) {
                if (is_merge_two_sblk(A, B, letter) == 1)
                    k = 5;
                else if (r != 8)
                    k = re_analysis_rect(A, B, &meet);
            } else if (r & 6) {
                // For small windows the character sizes decide: 24 against 20 gives 1.2 and joins,
                // 26 against 20 gives 1.3 and does not. A size of 0 in B yields 0 and no merge.
                const float q = B->nCharSize > 0 ? static_cast<float>(A->nCharSize) / B->nCharSize : 0.0f;
                k = q > 0.65 && q < 1.25 ? 5 : 0;
            } else if (is_merge_two_sblk_by_word(A, B, letter) == 1) {
                k = 5;
            }
            if (k > 0) {
                // Only a move that succeeded restarts the scan; after a failed one the next B is
                // tried.
                if (re_merge_sblk(k, A, B, &meet, 1) == 1)
                    return true;
            } else if (attr(B->attri, OCR_ATTR_DIRECTION) == 3 && B->nState == 1024 && (adir == 1 || adir == 2)) {
                set_attribute(OCR_ATTR_DIRECTION, B->attri, adir);
            }
        }
    }
    return false;
}

} // namespace

// Words are cut by type and counted first, because cardA and cardB read the count when the pairs
// are compared. Cutting the sub-blocks comes after all merging.
int post_process_card_blk(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        int words = 0;
        for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
            if (w->nWordType < 13)
                re_cut_word(w, w->nWordType, &s->PageParam);
            ++words;
        }
        s->nLineCount = words;
    }
    // Every move takes words out of B; the bound guards damaged lists.
    for (int round = 0; round < 4 * SEG_MAXWINDOWS && cardPairs(block); ++round) {
    }
    // The pieces of a cut follow their sub-block and are not cut again.
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s);) {
        OCR_SUBBLOCK* next = s->lpNext;
        if (s->nState != 5)
            cut_card_sblk_word(s);
        s = next;
    }
    return 1;
}

// Words are turned into loose components last, since the passes before it read and move the word
// lists. A non-zero skip leaves the windows and their words as they are.
int Block_Post(OCR_PAGE_IMAGE* /*page*/, OCR_BLOCK* first, int skip, int singleWindow)
{
    if (skip)
        return 1;
    for (OCR_BLOCK* b = first; usable(b); b = b->lpNext)
        re_check_subblock(b);
    if (singleWindow)
        re_check_sing_subblock(first);
    put_sblk_word_to_cpnt(first);
    return 1;
}
