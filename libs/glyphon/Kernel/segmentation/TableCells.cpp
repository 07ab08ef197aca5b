// Window styles of a block's windows, the cells of a table block (words,
// styles and the direction of the whole table), and the hand-over of a word
// lying across cells to the cells that contain its components.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>

using seg::attr;
using seg::usable;

namespace {

// Both values start at 4, so a style for which seg_style_attributes writes nothing gives the
// window attributes 5 and 6 of 4.
void setStyle(OCR_SUBBLOCK* s, int style)
{
    int d = 4, r = 4;
    seg_style_attributes(style, &d, &r);
    set_attribute(5, s->attri, d);
    set_attribute(6, s->attri, r);
}

} // namespace

// Mode 1 restyles every window still in use. Any other mode touches only windows whose attribute 6
// is still 4 and that have at least three lines, so styles settled earlier survive. The answer is
// 1 in all cases.
int set_subblock_attribute(OCR_BLOCK* B, int mode, int threshold)
{
    if (!usable(B))
        return 1;
    const int dir = attr(B->attri, 5);
    for (OCR_SUBBLOCK* s = B->lpSubBlock; usable(s); s = s->lpNext) {
        // State 512 is turned into 5 here and the window gets no style; windows already at 5 are
        // passed over.
        if (s->nState == 512) {
            s->nState = 5;
            continue;
        }
        if (s->nState == 5)
            continue;
        int style;
        if (mode == 1) {
            style = analysis_style_of_window_method(s, dir, threshold);
        } else {
            if (attr(s->attri, 6) != 4 || s->nLineCount < 3)
                continue;
            style = analysis_style_of_window(s, dir, threshold);
        }
        setStyle(s, style);
    }
    return 1;
}

// Adds a word's longer side to the sum of its direction. Page coordinates are inclusive, hence the
// + 1: a word at x 10 to 49 and y 5 to 14 is 40 by 10 and adds 40 to widthSum. A square word adds
// to neither sum.
int accumulate_direction_of_word(const seg_Word* w, int* widthSum, int* heightSum)
{
    const int width = w->ox2 - w->ox1 + 1, height = w->oy2 - w->oy1 + 1;
    if (width > height)
        *widthSum += width;
    else if (height > width)
        *heightSum += height;
    return 0;
}

// Works in two passes. The first builds the words of each window and collects direction votes; the
// second needs the direction won by all windows together, so it cannot be folded into the first.
int seg_table(OCR_BLOCK* B)
{
    if (!usable(B))
        return 1;
    const int d = attr(B->attri, 5);
    int h = 0, v = 0, sw = 0, sh = 0;
    for (OCR_SUBBLOCK* s = B->lpSubBlock; usable(s); s = s->lpNext) {
        // The gaps are set afresh for each window, so halving them for a long or tall window does
        // not carry over to the next.
        int gx = B->PageParam.seg_width_diff, gy = B->PageParam.seg_high_diff;
        if (d == 2) {
            gx = 0;
        } else if (d == 1) {
            gy = 0;
        } else {
            const float r = static_cast<float>(s->coord.right - s->coord.left) /
                            static_cast<float>(s->coord.bottom - s->coord.top);
            if (r > 3.0f)
                gy /= 2;
            if (r < 0.3f)
                gx /= 2;
        }
        // Must run before the loop below, which empties the component list it measures.
        s->nCharSize = get_present_high(s->lpCpnt, &s->PageParam);
        // Each component leaves the loose list before it joins another, so
        // none is ever on two lists.
        while (usable(s->lpCpnt)) {
            seg_component* c = s->lpCpnt;
            s->lpCpnt = c->lpNext;
            c->lpNext = c->lpNext2 = nullptr;
            const int small = s->PageParam.small_size;
            // Both sides must be under the limit, so a long thin stroke is not put among the small
            // components.
            if (c->x2 - c->x1 < small && c->y2 - c->y1 < small) {
                c->lpNext = c->lpNext2 = s->lpSmallCpnt;
                s->lpSmallCpnt = c;
                continue;
            }
            bool taken = false;
            // The first word that accepts the component gets it, not the nearest. New words go to
            // the front of the list, so the latest are tried first.
            for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
                if (cpnt_check_in(c, w, 1, gx, gy) >= 1) {
                    c->lpNext2 = c->lpNext;
                    cpnt_adjust_word(c, w);
                    taken = true;
                    break;
                }
            if (taken)
                continue;
            seg_Word* w = word_alloc();
            if (!usable(w)) {
                // No word to be had: the component waits among the small ones.
                c->lpNext = c->lpNext2 = s->lpSmallCpnt;
                s->lpSmallCpnt = c;
                continue;
            }
            w->x1 = c->x1, w->x2 = c->x2, w->y1 = c->y1, w->y2 = c->y2;
            w->ox1 = c->ox1, w->ox2 = c->ox2, w->oy1 = c->oy1, w->oy2 = c->oy2;
            w->nState = 2;
            w->nCpntCount = 1;
            w->lpCpnt = c;
            w->lpNext = s->lpWord;
            s->lpWord = w;
        }
        s->lpCpnt = nullptr;
        if (usable(s->lpWord)) {
            // Components were placed one by one, so two words may have grown together since;
            // merging settles that before any word is measured or cut.
            cpnt_merge_word(s->lpWord, gx, gy);
            cal_modified_word(s->lpWord, &s->PageParam);
            for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
                if (w->nWordType < 13)
                    re_cut_word(w, w->nWordType, &B->PageParam);
            // Recutting may have changed the words, so the measures taken before it are worked out
            // again.
            cal_modified_word(s->lpWord, &s->PageParam);
        }
        s->nLineCount = 0;
        for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
            ++s->nLineCount;
            accumulate_direction_of_word(w, &sw, &sh);
        }
        // Codes 1 and 4 vote horizontal, 2 and 5 vertical, others abstain. The line count must
        // already be renewed, as the words were just rebuilt.
        const int c = analysis_style_of_window_method(s, d, 100);
        if (c == 1 || c == 4)
            ++h;
        else if (c == 2 || c == 5)
            ++v;
    }
    // Votes decide first, and a tie falls to the summed word sides. With h = v = 2, sw = 300 and
    // sh = 450 the table becomes 2; equal sums give 1.
    const int t = h > v ? 1 : v > h ? 2 : (sw < sh ? 2 : 1);
    set_attribute(5, B->attri, t);
    for (OCR_SUBBLOCK* s = B->lpSubBlock; usable(s); s = s->lpNext) {
        int code;
        // One word decides by its type, two to four by the window's shape: 200 by 40 gives r = 5
        // and code 1. Other counts, zero included, go to the style analysis, which still gets the
        // old block direction d.
        if (s->nLineCount == 1 && usable(s->lpWord)) {
            const int type = s->lpWord->nWordType;
            code = type >= 1 && type <= 3 ? 1 : type >= 6 && type <= 8 ? 2 : 3;
        } else if (s->nLineCount >= 2 && s->nLineCount <= 4) {
            const float r = static_cast<float>(s->coord.right - s->coord.left) /
                            static_cast<float>(s->coord.bottom - s->coord.top);
            code = r > 4.0f ? 1 : r < 0.25f ? 2 : 3;
        } else {
            code = analysis_style_of_window_method(s, d, 100);
        }
        int dir = t, type = 1;
        if (code == 1 || code == 4)
            dir = 1;
        else if (code == 2 || code == 5)
            dir = 2;
        else if (code != 3) {
            // For codes outside 1 to 5, a window not larger than this limit on both sides gets 4
            // for both attributes; a larger one takes the table's direction.
            const int m = s->PageParam.len_0_067in;
            if (!(s->coord.right - s->coord.left > m && s->coord.bottom - s->coord.top > m))
                dir = type = 4;
        }
        set_attribute(5, s->attri, dir);
        set_attribute(6, s->attri, type);
        s->nState = 1;
    }
    return 1;
}

// Moves the components whose centre lies in the window, edges included, to the window's loose
// list. Answers 1 while the word still holds components and 2 once it is spent and in state 5; the
// word is not freed here.
int distribute_word_cpnt_to_sblk(seg_Word* w, OCR_SUBBLOCK* s)
{
    if (!usable(w->lpCpnt)) {
        w->nState = 5;
        return 2;
    }
    // The link points at the slot holding the current component, so the head needs no special
    // case. After a removal it stays put, because the slot already holds the next component.
    seg_component** link = &w->lpCpnt;
    while (usable(*link)) {
        seg_component* c = *link;
        const int cx = (c->x1 + c->x2) >> 1, cy = (c->y1 + c->y2) >> 1;
        if (cx >= s->coord.left && cx <= s->coord.right && cy >= s->coord.top && cy <= s->coord.bottom) {
            *link = c->lpNext;
            c->lpNext = c->lpNext2 = s->lpCpnt;
            s->lpCpnt = c;
        } else {
            link = &c->lpNext;
        }
    }
    if (!seg::rebuildWord(w)) {
        w->nState = 5;
        return 2;
    }
    return 1;
}

// Answer 2 means the word is gone: either freed, so the pointer is dead, or emptied and left in
// state 5. The caller must have taken the word off its list, since nothing here mends a
// neighbour's link.
int reput_word_cpnt_to_blk_sblk(seg_Word* w, OCR_BLOCK* B, int state)
{
    if (!usable(w) || !usable(B))
        return 1;
    const OCR_COORDINATE& b = B->coord;
    if (w->nState == 5 || w->x2 < b.left || w->x1 > b.right || w->y2 < b.top || w->y1 > b.bottom)
        return 1;
    int answer = 1;
    for (OCR_SUBBLOCK* s = B->lpSubBlock; usable(s) && w->nState != 5; s = s->lpNext) {
        if (s->nState != state)
            continue;
        const OCR_COORDINATE& r = s->coord;
        // A word wholly inside one window hands over its entire chain, spliced in front in
        // unchanged order, with the second links made equal on the way.
        if (complete_in(w->x1, w->y1, w->x2, w->y2, r.left, r.top, r.right, r.bottom)) {
            seg_component* last = nullptr;
            for (seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
                c->lpNext2 = c->lpNext;
                last = c;
            }
            if (last) {
                last->lpNext = last->lpNext2 = s->lpCpnt;
                s->lpCpnt = w->lpCpnt;
            }
            w->lpCpnt = nullptr;
            w->lpNext = nullptr;
            word_free(w);
            return 2;
        }
        // An answer of 2 comes with state 5, which ends the loop, so a later window cannot
        // overwrite it.
        if (part_in(w->x1, w->y1, w->x2, w->y2, r.left, r.top, r.right, r.bottom) == 1)
            answer = distribute_word_cpnt_to_sblk(w, s) == 2 ? 2 : 1;
    }
    return answer;
}
