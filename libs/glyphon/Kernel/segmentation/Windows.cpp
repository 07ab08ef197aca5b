// Windows from components: the present height of a window, one-component
// windows for what joined no word, large components joining the words of
// existing windows, and the rebuilding of window rectangles.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

using seg::usable;

// The larger side M of the window bounds the word sizes, and each word's nSize votes for a band of
// heights with its component count, so the answer is the height most components agree on. Returns
// 0 when there is no window or no word votes, and -1 when the histogram cannot be allocated.
int get_present_high_win(OCR_SUBBLOCK* s)
{
    if (!usable(s))
        return 0;
    const int M = std::max(s->coord.right - s->coord.left + 1, s->coord.bottom - s->coord.top + 1);
    if (M < 2)
        return 0; // no word can be counted
    std::vector<int64_t> counter;
    try {
        // The highest bin written is h + t, at most M + 8, so the 20 spare bins keep the votes
        // inside the vector.
        counter.assign(static_cast<size_t>(M) + 20, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const OCR_PAGE_PARAM& p = s->PageParam;
    int top = 0;
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        const int h = w->nSize;
        if (h > M || h <= 1)
            continue;
        int t = h < p.len_0_077in ? 2 : h < p.len_0_15in ? 4 : h < p.len_0_225in ? 6 : 8;
        // Keeps h - t from going below zero: a word of size 2 or 3 would otherwise reach a
        // negative bin when the spread is larger than its size.
        t = std::min(t, h);
        for (int i = h - t; i <= h + t; ++i)
            counter[static_cast<size_t>(i)] += w->nCpntCount;
        // The search stops one above the largest counted size, although votes reach higher.
        top = std::max(top, h + 1);
    }
    int best = 0;
    int64_t bestValue = 0;
    // Ties go to the larger height. One word of size 20 with spread 4 fills bins 16 to 24 evenly,
    // top is 21 and the result is 21. Add a word of size 23 with the same spread: bins 19 to 24
    // hold both votes, top is 24 and the result is 24.
    for (int i = 0; i <= top; ++i)
        if (counter[static_cast<size_t>(i)] != 0 && counter[static_cast<size_t>(i)] >= bestValue) {
            bestValue = counter[static_cast<size_t>(i)];
            best = i;
        }
    return best;
}

// Stores the height in each window's nCharSize, passing over windows of state 5. An allocation
// failure ends the walk at once, leaving -1 in that window and the later ones as they were.
int cal_cpnt_high_win(OCR_SUBBLOCK** head)
{
    for (OCR_SUBBLOCK* s = head ? *head : nullptr; usable(s); s = s->lpNext) {
        if (s->nState == 5)
            continue;
        s->nCharSize = get_present_high_win(s);
        if (s->nCharSize == -1)
            return -1;
    }
    return 1;
}

namespace {

// Both links are set alike because some walks here follow lpNext and others lpNext2.
void pushCpnt(seg_component*& head, seg_component* c)
{
    c->lpNext = c->lpNext2 = head;
    head = c;
}

int largerSide(const seg_component* c) { return std::max(c->x2 - c->x1 + 1, c->y2 - c->y1 + 1); }

// A one-component word, or the failure value.
seg_Word* wordOf(seg_component* c)
{
    // The failure value is handed back unchanged and c is not touched, so callers must test with
    // usable() rather than against null.
    seg_Word* w = word_alloc();
    if (!usable(w))
        return w;
    w->x1 = c->x1, w->x2 = c->x2, w->y1 = c->y1, w->y2 = c->y2;
    w->ox1 = c->ox1, w->ox2 = c->ox2, w->oy1 = c->oy1, w->oy2 = c->oy2;
    c->lpNext = c->lpNext2 = nullptr;
    w->lpCpnt = c;
    w->nState = 1;
    w->nCpntCount = 1;
    w->nSize = largerSide(c);
    w->lpNext = nullptr;
    return w;
}

// A window of one word made from the block's parameters; null when the pool is exhausted.
OCR_SUBBLOCK* windowOf(seg_Word* w, const OCR_PAGE_PARAM& param, int state)
{
    // On failure w still belongs to the caller, which has to dispose of it and its component.
    OCR_SUBBLOCK* s = subblock_alloc();
    if (!usable(s))
        return nullptr;
    s->PageParam = param;
    s->coord = seg::workRect(w);
    s->ori_coord = seg::pageRect(w);
    s->lpWord = w;
    s->nState = state;
    s->nLineCount = 1;
    return s;
}

} // namespace

// Empties the list from its head, following lpNext2: each component is freed, moved to a block
// list, taken by an existing word, or made a window of its own. On -1 for want of a record, *head
// still starts at the unplaced component, so the caller keeps the rest.
int assign_cpnt_list_to_win(seg_component** head, OCR_BLOCK* B)
{
    if (!head || !usable(B))
        return -1;
    const OCR_PAGE_PARAM& bp = B->PageParam;
    while (usable(*head)) {
        seg_component* c = *head;
        seg_component* next = c->lpNext2;
        if (c->x1 > c->x2 || c->y1 > c->y2) {
            *head = next;
            cpnt_free(c);
            continue;
        }
        if (cpnt_check_line(c) == -1) {
            *head = next;
            pushCpnt(B->lpCpnt[OCR_BLK_LINE_CAND], c);
            continue;
        }
        if (cpnt_check_huge(c, bp.len_1_5in) == -1 || cpnt_check_image(c, bp.present_high) == -1) {
            *head = next;
            pushCpnt(B->lpCpnt[OCR_BLK_IMAGE_CPNT], c);
            continue;
        }
        c->lpNext = next; // in_word relinks only on success
        // Here -1 means that a word took the component, so it only has to leave the list; any
        // other result makes it a new window.
        if (in_word(c, B) == -1) {
            *head = next;
            continue;
        }
        // The component stays at the head of the list until its window exists.
        seg_component* keepNext = c->lpNext;
        seg_Word* w = wordOf(c);
        if (!usable(w)) {
            // wordOf clears both links once it has a record, so the saved successor is put back on
            // either failure path to keep the rest of the list attached.
            c->lpNext = c->lpNext2 = keepNext;
            return -1;
        }
        OCR_SUBBLOCK* s = windowOf(w, bp, 1024);
        if (!s) {
            // The component is still at the head of the list, so the word lets go of it before its
            // record is freed.
            w->lpCpnt = nullptr;
            word_free(w);
            c->lpNext = c->lpNext2 = keepNext;
            return -1;
        }
        *head = next;
        s->lpNext = B->lpSubBlock;
        B->lpSubBlock = s;
    }
    *head = nullptr;
    // This covers all windows of the block, old and new. Word sizes come first because
    // get_present_high_win votes with nSize.
    for (OCR_SUBBLOCK* s = B->lpSubBlock; usable(s); s = s->lpNext) {
        for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
            w->nSize = get_present_high(w->lpCpnt, &s->PageParam);
        s->nCharSize = get_present_high_win(s);
    }
    return 1;
}

// Only a local head advances, so the caller's pointer may afterwards name a component that was
// freed or relinked elsewhere.
int assign_cpnt_to_win(seg_component* first, OCR_BLOCK* B)
{
    seg_component* head = first;
    return assign_cpnt_list_to_win(&head, B);
}

// Gives each component to the first word that fits it in row or column; those without a taker stay
// on the list in their order. A missing list counts as success.
int assign_connected_cpnt_to_win(seg_component** head, OCR_SUBBLOCK* first)
{
    if (!head)
        return 1;
    seg_component* prev = nullptr;
    seg_component* c = *head;
    while (usable(c)) {
        seg_component* following = c->lpNext;
        const int dw = c->x2 - c->x1, dh = c->y2 - c->y1;
        seg_Word* taker = nullptr;
        for (OCR_SUBBLOCK* s = first; usable(s) && !taker; s = s->lpNext) {
            const int m = s->PageParam.small_size;
            const OCR_COORDINATE& r = s->coord;
            // The component must lie inside the window's rectangle widened by small_size on every
            // side.
            if (!(r.left <= c->x1 + m && r.right + m >= c->x2 && r.top <= c->y1 + m && r.bottom + m >= c->y2))
                continue;
            // Zero stands for not yet measured. A result of 0 or -1 excludes the window, which
            // also keeps the divisions below from dividing by zero.
            if (s->nCharSize == 0)
                s->nCharSize = get_present_high_win(s);
            if (s->nCharSize <= 0)
                continue;
            const float rh = static_cast<float>(dh) / static_cast<float>(s->nCharSize);
            const float rw = static_cast<float>(dw) / static_cast<float>(s->nCharSize);
            const int P = s->PageParam.present_high;
            const int t = P / 3;
            // With nCharSize 30, a dh of 25 to 35 passes. Height is judged first, so a component
            // fitting both ways is compared only along the row.
            const bool rowPiece = rh > 0.8f && rh < 1.2f;
            if (!rowPiece && !(rw > 0.8f && rw < 1.2f))
                continue;
            for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
                // With P = 30, t is 10: a row piece needs top and bottom each less than 10 from
                // the word's and a sideways gap of at most 30. A column piece is tested the same
                // way with the axes exchanged.
                const bool takes = rowPiece ? std::abs(c->y1 - w->y1) < t && std::abs(c->y2 - w->y2) < t &&
                                                  c->x2 + P >= w->x1 && c->x1 <= w->x2 + P
                                            : std::abs(c->x1 - w->x1) < t && std::abs(c->x2 - w->x2) < t &&
                                                  c->y2 + P >= w->y1 && c->y1 <= w->y2 + P;
                if (takes) {
                    taker = w;
                    break;
                }
            }
        }
        if (!taker) {
            prev = c;
            c = following;
            continue;
        }
        // prev moves only past components that stay, so it remains the right predecessor after a
        // removal.
        if (prev)
            prev->lpNext = prev->lpNext2 = following;
        else
            *head = following;
        c->lpNext = c->lpNext2 = taker->lpCpnt;
        taker->lpCpnt = c;
        // The word grows but the window's coord does not, so later components are still tested
        // against the earlier window rectangle.
        cpnt_adjust_word(c, taker);
        ++taker->nCpntCount;
        taker->nState = 2;
        c = following;
    }
    return 1;
}

// Starts from the first word's rectangles, so old extents are dropped and a window can shrink.
// Small components widen the rectangles but are not counted. A window without words stops the walk
// with -1, its count already zeroed.
int reassign_orig_wins(OCR_SUBBLOCK** head)
{
    for (OCR_SUBBLOCK* s = head ? *head : nullptr; usable(s); s = s->lpNext) {
        s->nLineCount = 0;
        if (!usable(s->lpWord))
            return -1;
        s->coord = seg::workRect(s->lpWord);
        s->ori_coord = seg::pageRect(s->lpWord);
        for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
            seg::growWork(s->coord, w);
            seg::growPage(s->ori_coord, w);
            ++s->nLineCount;
        }
        for (const seg_component* c = s->lpSmallCpnt; usable(c); c = c->lpNext) {
            seg::growWork(s->coord, c);
            seg::growPage(s->ori_coord, c);
        }
    }
    return 1;
}

// Counts start afresh, but the rectangles are only widened, never reset, so they must hold valid
// or empty extents beforehand.
int calculate_sblk_para(OCR_SUBBLOCK* s)
{
    if (!usable(s))
        return -1;
    s->nLineCount = 0;
    s->cpnt_count = 0;
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        ++s->nLineCount;
        for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
            ++s->cpnt_count;
            seg::growPage(s->ori_coord, c);
            seg::growWork(s->coord, c);
        }
    }
    for (const seg_component* c = s->lpCpnt; usable(c); c = c->lpNext) {
        ++s->cpnt_count;
        seg::growPage(s->ori_coord, c);
        seg::growWork(s->coord, c);
    }
    return 1;
}

// Small (-1) means both inclusive sides are below the resolution: at 300, a window 299 by 299 is
// small and one 300 by 20 is not. s must be a usable window.
int not_small_win(const OCR_SUBBLOCK* s)
{
    const int res = s->PageParam.resolution;
    return res > s->coord.right - s->coord.left + 1 && res > s->coord.bottom - s->coord.top + 1 ? -1 : 1;
}

int assign_small_win(OCR_SUBBLOCK** head)
{
    // State 5 is left alone so that a deleted window does not come back to life as a small one.
    for (OCR_SUBBLOCK* s = head ? *head : nullptr; usable(s); s = s->lpNext)
        if (s->nState != 5 && not_small_win(s) == -1)
            s->nState = 2048;
    return 0;
}

// Works in stages: components of the large list gather into words, near words are merged, words
// gather into new windows, and those are appended to the block's windows. L refers to the block's
// own list head, so every step leaves the block consistent.
int assign_large_cpnt_to_win(OCR_BLOCK* B)
{
    if (!usable(B))
        return -1;
    const OCR_PAGE_PARAM& bp = B->PageParam;
    const int G = 2 * bp.seg_width_diff, H = 2 * bp.seg_high_diff;
    seg_Word* words = nullptr;
    seg_component*& L = B->lpCpnt[OCR_BLK_LARGE_CPNT];
    // On failure the words not yet in a window give their components back
    // to the large-component list: nothing is lost.
    auto giveBack = [&L](seg_Word* w) {
        while (usable(w)) {
            seg_Word* n = w->lpNext;
            // The word's whole chain is spliced in front of L, which needs its last component. Its
            // lpCpnt is then cleared so that the freed record no longer refers to components now
            // on the list.
            seg_component* last = w->lpCpnt;
            while (usable(last) && usable(last->lpNext))
                last = last->lpNext;
            if (usable(last)) {
                last->lpNext = last->lpNext2 = L;
                L = w->lpCpnt;
            }
            w->lpCpnt = nullptr;
            word_free(w);
            w = n;
        }
    };
    while (usable(L)) {
        seg_component* c = L;
        seg_component* next = c->lpNext2;
        if (c->x1 > c->x2 || c->y1 > c->y2) {
            L = next;
            cpnt_free(c);
            continue;
        }
        if (cpnt_check_line(c) == -1) {
            L = next;
            pushCpnt(B->lpCpnt[OCR_BLK_LINE_CAND], c);
            continue;
        }
        if (cpnt_check_huge(c, bp.len_1_5in) == -1) {
            L = next;
            pushCpnt(B->lpCpnt[OCR_BLK_IMAGE_CPNT], c);
            continue;
        }
        bool taken = false;
        for (seg_Word* w = words; usable(w) && !taken; w = w->lpNext) {
            if (word_in(c, w, 0, G, H) == 1) {
                L = next;
                c->lpNext = c->lpNext2 = w->lpCpnt;
                w->lpCpnt = c;
                ++w->nCpntCount;
                cpnt_adjust_word(c, w);
                taken = true;
            }
        }
        if (taken)
            continue;
        seg_Word* w = wordOf(c);
        if (!usable(w)) {
            // c is still the head of L here, so returning the words' components in front of it
            // restores the full list.
            c->lpNext = c->lpNext2 = next;
            giveBack(words);
            return -1;
        }
        L = next;
        w->lpNext = words;
        words = w;
    }
    L = nullptr;
    if (usable(words)) {
        cpnt_merge_word(words, G, H);
        cal_modified_word(words, &bp);
    }
    OCR_SUBBLOCK* made = nullptr;
    OCR_SUBBLOCK* current = nullptr;
    int result = 1;
    for (seg_Word* w = words; usable(w);) {
        seg_Word* nextWord = w->lpNext;
        // The window that took the previous word is tried first; only when it refuses are all the
        // new windows searched.
        if (current) {
            w->lpNext = nullptr;
            if (word_check_in(w, current, 1, G, H) == 1) {
                word_adjust_subblock(w, current);
                w = nextWord;
                continue;
            }
            w->lpNext = nextWord;
            current = nullptr;
        }
        // The word is cut from its chain so that a window takes it alone; nextWord keeps the
        // remainder.
        w->lpNext = nullptr;
        for (OCR_SUBBLOCK* s = made; usable(s); s = s->lpNext)
            if (word_check_in(w, s, 1, G, H) == 1) {
                word_adjust_subblock(w, s);
                current = s;
                break;
            }
        if (!current) {
            OCR_SUBBLOCK* s = windowOf(w, bp, 1);
            if (!s) {
                // Relinking lets giveBack return this word's components and those of all words
                // after it.
                w->lpNext = nextWord;
                giveBack(w);
                result = -1;
                break;
            }
            s->lpNext = made;
            made = s;
            current = s;
        }
        w = nextWord;
    }
    // This also runs after a failure, so windows already built reach the block even though the
    // result is -1.
    if (made) {
        if (usable(B->lpSubBlock)) {
            OCR_SUBBLOCK* last = B->lpSubBlock;
            while (usable(last->lpNext))
                last = last->lpNext;
            last->lpNext = made;
        } else {
            B->lpSubBlock = made;
        }
    }
    return result;
}
