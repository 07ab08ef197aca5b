// Word windows and window merging: a block's words gathered into text and
// symbol windows, touching windows merged, small symbol windows given to the
// nearest text window or dropped, connected windows and split titles joined;
// the removal of deleted windows and the hand-back of small components.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

using seg::attr;
using seg::usable;

// A word belongs to a window when it touches one of its words, not merely its rectangle. With add
// set it goes to the head of the list and its lpNext is overwritten, so a caller walking a list
// must have saved the next word. The rectangle is not grown here; word_adjust_subblock has to
// follow.
int word_check_in(seg_Word* word, OCR_SUBBLOCK* s, int add, int dx, int dy)
{
    // This quick test relies on coord covering the window's words; a rectangle left too small
    // would turn away words that do touch.
    if (!seg::near(seg::workRect(word), s->coord, dx, dy))
        return -1;
    for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        if (touch_word(word, w, dx, dy) == 1) {
            if (add) {
                word->lpNext = s->lpWord;
                s->lpWord = word;
                ++s->nLineCount;
            }
            return 1;
        }
    }
    return -1;
}

int word_adjust_subblock(const seg_Word* word, OCR_SUBBLOCK* s)
{
    seg::growWork(s->coord, word);
    return 0;
}

int touch_subblock(const OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, int dx, int dy)
{
    for (const seg_Word* wa = a->lpWord; usable(wa); wa = wa->lpNext) {
        if (wa->nState == 5)
            continue;
        for (seg_Word* wb = b->lpWord; usable(wb); wb = wb->lpNext)
            if (wb->nState != 5 && touch_word(wa, wb, dx, dy) == 1)
                return 1;
    }
    return -1;
}

int seg_compact_subblock(OCR_SUBBLOCK** head)
{
    if (!head)
        return 0;
    OCR_SUBBLOCK** link = head;
    while (usable(*link)) {
        OCR_SUBBLOCK* s = *link;
        if (s->nState == 5) {
            *link = s->lpNext;
            s->lpNext = nullptr;
            subblock_free(s);
        } else {
            link = &s->lpNext;
        }
    }
    return 0;
}

// Each window taken by the mask absorbs the others taken by it until nothing more touches. A mask
// up to 4 is compared as a value and a larger one as bits: 1 takes state 1 but not 3, 1536 takes
// 512 and 1024. Absorbed windows stay in the list with state 5 until seg_compact_subblock frees
// them.
int word_merge_subblock(int mask, OCR_BLOCK* B)
{
    auto takes = [mask](const OCR_SUBBLOCK* s) {
        return s->nState != 5 && (mask <= 4 ? s->nState == mask : (s->nState & mask) != 0);
    };
    for (OCR_SUBBLOCK* A = B->lpSubBlock; usable(A); A = A->lpNext) {
        if (!takes(A))
            continue;
        bool merged;
        do {
            merged = false;
            for (OCR_SUBBLOCK* C = B->lpSubBlock; usable(C); C = C->lpNext) {
                if (C == A || !takes(C))
                    continue;
                int dx = C->PageParam.seg_width_diff, dy = C->PageParam.seg_high_diff;
                const int P = C->PageParam.present_high;
                const OCR_COORDINATE& c = C->coord;
                const int cx = (c.left + c.right) / 2, cy = (c.top + c.bottom) / 2;
                // A small window centred strictly inside A gets doubled gaps, so that a mark in
                // the open space between A's words can still be reached: gaps of 10 and 8 become
                // 20 and 16.
                if (c.right - c.left < P && c.bottom - c.top < P && cx > A->coord.left && cx < A->coord.right &&
                    cy > A->coord.top && cy < A->coord.bottom) {
                    dx *= 2;
                    dy *= 2;
                }
                if (!seg::near(A->coord, c, dx, dy) || touch_subblock(C, A, dx, dy) != 1)
                    continue;
                seg::grow(A->coord, c);
                if (!usable(A->lpWord))
                    return -1;
                // Read before C is set to state 5, which would hide that it was 1024.
                const bool component = C->nState == 1024 || A->nState == 1024;
                seg::appendWords(A, C);
                C->nState = 5;
                if (component) {
                    // With zero gaps just the words whose components meet are joined. They are
                    // left in state 2, which is what makes cal_modified_word measure them again.
                    cpnt_merge_word(A->lpWord, 0, 0);
                    cal_modified_word(A->lpWord, &A->PageParam);
                    A->nState = 1024;
                }
                A->nCharSize = get_present_high_win(A);
                merged = true;
            }
        } while (merged);
    }
    return 1;
}

namespace {

// Distance of a symbol window to a word (negative where they overlap along
// the measured axis).
int symbolDistance(const OCR_COORDINATE& s, const seg_Word* w)
{
    const int gx = std::max(s.left, w->x1) - std::min(s.right, w->x2);
    const int gy = std::max(s.top, w->y1) - std::min(s.bottom, w->y2);
    auto within = [](int v, int a, int b) { return v >= a && v <= b; };
    if (within(s.top, w->y1, w->y2) || within(s.bottom, w->y1, w->y2))
        return gx;
    if (within(s.left, w->x1, w->x2) || within(s.right, w->x1, w->x2))
        return gy;
    // Reached when no edge of the symbol falls within the word's ranges, as for diagonal
    // neighbours: gaps of 3 and 4 give 5.
    return static_cast<int>(std::sqrt(static_cast<double>(gx) * gx + static_cast<double>(gy) * gy));
}

// Both rectangles of A grow over B's, then B's words join A's.
void mergeWhole(OCR_SUBBLOCK* A, OCR_SUBBLOCK* B)
{
    seg::grow(A->coord, B->coord);
    seg::grow(A->ori_coord, B->ori_coord);
    seg::appendWords(A, B);
    B->nState = 5;
}

} // namespace

// First the small symbol windows of S go to a text window near them or are dropped to the list L;
// then single-word text windows close together join; last, the windows that took a symbol absorb
// the text windows they touch. Nothing is unlinked here: emptied windows keep their place with
// state 5.
int merge_symbal_sblk(OCR_SUBBLOCK* T, OCR_SUBBLOCK* S, seg_component** L)
{
    for (OCR_SUBBLOCK* s = S; usable(s); s = s->lpNext) {
        if (s->nState == 5)
            continue;
        const int P = s->PageParam.present_high;
        const OCR_COORDINATE sc = s->coord;
        if (!(sc.right - sc.left < P && sc.bottom - sc.top < P))
            continue;
        const int g = 2 * P;
        OCR_SUBBLOCK* chosen = nullptr;
        int best = 32767;
        for (OCR_SUBBLOCK* t = T; usable(t); t = t->lpNext) {
            if (t->nState == 5 || !seg::near(t->coord, sc, g, g) || touch_subblock(t, s, g, g) != 1)
                continue;
            int d = 32767;
            for (const seg_Word* w = t->lpWord; usable(w); w = w->lpNext) {
                if (!seg::near(seg::workRect(w), sc, g, g))
                    continue;
                // A word that encloses the symbol settles the choice, so the distance is 0 and
                // both searches end.
                if (w->x1 <= sc.left && w->x2 >= sc.right && w->y1 <= sc.top && w->y2 >= sc.bottom) {
                    d = 0;
                    break;
                }
                d = symbolDistance(sc, w);
            }
            if (d == 0) {
                chosen = t;
                best = 0;
                break;
            }
            if (d < best) {
                best = d;
                chosen = t;
            }
        }
        if (!chosen)
            continue;
        const int grid = s->PageParam.grid_size;
        // Dropped are windows under the grid size on both sides, clear of the chosen window and
        // more than the present height away: with P = 20 a distance of 25 drops one and 20 keeps
        // it.
        if (sc.right - sc.left < grid && sc.bottom - sc.top < grid && !seg::overlaps(sc, chosen->coord) &&
            P < best) {
            // Dropped: the components go back to the block's small list.
            seg_Word* w = s->lpWord;
            while (usable(w)) {
                seg_Word* next = w->lpNext;
                seg_component* last = nullptr;
                for (seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
                    c->lpNext2 = c->lpNext;
                    last = c;
                }
                if (last && L) {
                    last->lpNext = last->lpNext2 = *L;
                    *L = w->lpCpnt;
                }
                // The word lets go of its components before it is freed, since they outlive it.
                w->lpCpnt = nullptr;
                w->lpNext = nullptr;
                word_free(w);
                w = next;
            }
            s->lpWord = nullptr;
            s->nLineCount = 0;
            s->nState = 5;
            continue;
        }
        mergeWhole(chosen, s);
        // State 2 marks the windows from which the last pass below starts.
        chosen->nState = 2;
    }
    for (OCR_SUBBLOCK* A = T; usable(A); A = A->lpNext) {
        if (A->nState == 5 || !usable(A->lpWord) || A->nLineCount != 1)
            continue;
        const int g = 2 * A->PageParam.present_high;
        // C starts after A, so a pair is met once. A's own word count is not asked again, so one
        // window can gather several single words.
        for (OCR_SUBBLOCK* C = A->lpNext; usable(C); C = C->lpNext) {
            if (C->nLineCount != 1 || !usable(C->lpWord) || C->nState == 5)
                continue;
            if (seg::near(A->coord, C->coord, g, g) && touch_subblock(C, A, g, g) == 1)
                mergeWhole(A, C);
        }
    }
    for (OCR_SUBBLOCK* A = T; usable(A); A = A->lpNext) {
        if (A->nState != 2)
            continue;
        const int dx = A->PageParam.seg_width_diff, dy = A->PageParam.seg_high_diff;
        for (OCR_SUBBLOCK* C = T; usable(C); C = C->lpNext) {
            if (C == A || !usable(C->lpWord) || C->nState == 5)
                continue;
            if (seg::near(A->coord, C->coord, dx, dy) && touch_subblock(C, A, dx, dy) == 1)
                mergeWhole(A, C);
        }
        A->nState = 2;
    }
    return 1;
}

// Sorts the block's words into text windows and symbol windows, then merges symbols with symbols,
// gives small symbols to text and merges text with text. Symbols are merged first because their
// size afterwards decides whether they are small enough to be given away. On success the words
// belong to the windows and B->lpWord is null; -1 means the work stopped early.
int seg_word_handler(OCR_BLOCK* B)
{
    if (!usable(B))
        return -1;
    const int dx = B->PageParam.seg_width_diff, dy = B->PageParam.seg_high_diff;
    OCR_SUBBLOCK* lists[2] = {nullptr, nullptr}; // text, symbols
    OCR_SUBBLOCK* current[2] = {nullptr, nullptr};
    int result = 1;
    seg_Word* w = B->lpWord;
    while (usable(w)) {
        seg_Word* next = w->lpNext;
        // Types 1 to 12 go to the text windows, 13 to 16 to the symbol windows.
        const int k = w->nWordType <= 12 ? 0 : 1;
        w->lpNext = nullptr;
        if (current[k]) {
            if (word_check_in(w, current[k], 1, dx, dy) == 1) {
                word_adjust_subblock(w, current[k]);
                w = next;
                continue;
            }
            // Cleared so that the test after the search tells whether some window accepted the
            // word.
            current[k] = nullptr;
        }
        for (OCR_SUBBLOCK* s = lists[k]; usable(s); s = s->lpNext)
            if (word_check_in(w, s, 1, dx, dy) == 1) {
                word_adjust_subblock(w, s);
                current[k] = s;
                break;
            }
        if (!current[k]) {
            OCR_SUBBLOCK* s = subblock_alloc();
            if (!usable(s)) {
                w->lpNext = next; // the words not yet placed stay the block's
                B->lpWord = w;
                result = -1;
                break;
            }
            s->PageParam = B->PageParam;
            s->coord = seg::workRect(w);
            s->ori_coord = seg::pageRect(w);
            s->nState = 1;
            s->nLineCount = 1;
            s->lpWord = w;
            s->lpNext = lists[k];
            lists[k] = s;
            current[k] = s;
        }
        w = next;
    }
    if (result == 1)
        B->lpWord = nullptr;
    // Whatever happens the windows made end on the block's list.
    auto joinLists = [&] {
        OCR_SUBBLOCK* text = lists[0];
        if (usable(text)) {
            OCR_SUBBLOCK* last = text;
            while (usable(last->lpNext))
                last = last->lpNext;
            last->lpNext = lists[1];
            B->lpSubBlock = text;
        } else {
            B->lpSubBlock = lists[1];
        }
    };
    if (result == -1) {
        joinLists();
        return -1;
    }
    // word_merge_subblock works on the block's own list, so the two lists are lent to the block in
    // turn and taken back afterwards.
    B->lpSubBlock = lists[1];
    const int symbolsMerged = word_merge_subblock(1, B);
    lists[1] = B->lpSubBlock;
    if (symbolsMerged == -1) {
        joinLists();
        return -1;
    }
    check_part_wins(&lists[0]);
    merge_symbal_sblk(lists[0], lists[1], &B->lpCpnt[OCR_BLK_SMALL_CPNT]);
    B->lpSubBlock = lists[0];
    // Mask 1 leaves aside the windows in state 2, which merge_symbal_sblk has already merged with
    // their neighbours.
    const int textMerged = word_merge_subblock(1, B);
    lists[0] = B->lpSubBlock;
    joinLists();
    if (textMerged == -1)
        return -1;
    // Windows of state 5 are freed here, after the last pass that walks the lists; on a return of
    // -1 they are still linked.
    seg_compact_subblock(&B->lpSubBlock);
    return 1;
}

// Unlike word_merge_subblock this compares rectangles alone, without asking whether words touch.
// Windows of state 1024 neither absorb nor are absorbed, and a nonzero skip turns the pass off.
int merge_connect_sblk(OCR_SUBBLOCK* first, int skip)
{
    if (skip != 0)
        return 1;
    for (OCR_SUBBLOCK* A = first; usable(A); A = A->lpNext) {
        if (A->nState == 5 || A->nState == 1024)
            continue;
        const int a = A->PageParam.seg_width_diff, b = A->PageParam.seg_high_diff;
        bool merged;
        do {
            merged = false;
            for (OCR_SUBBLOCK* C = first; usable(C); C = C->lpNext) {
                if (C == A || C->nState == 5 || C->nState == 1024)
                    continue;
                // The size limit keeps large windows from being swallowed: with a = 10, C may
                // measure at most 50 from left to right.
                if (C->coord.right - C->coord.left > 5 * a || C->coord.bottom - C->coord.top > 5 * b ||
                    !seg::near(A->coord, C->coord, a, b))
                    continue;
                mergeWhole(A, C);
                A->nCharSize = get_present_high_win(A);
                merged = true;
            }
        } while (merged);
    }
    return 1;
}

// Joins windows whose attribute 6 is 2 and whose attribute 5 agrees, a 3 in C matching any A that
// qualifies. For value 1 they must overlap in y and lie close in x; for 0 and 2 it is the other
// way round.
int recheck_title_mix_sblk(OCR_SUBBLOCK* first)
{
    OCR_SUBBLOCK* A = first;
    while (usable(A)) {
        const int dirA = attr(A->attri, 5);
        bool merged = false;
        if (A->nState != 5 && attr(A->attri, 6) == 2 && dirA >= 0 && dirA < 3) {
            for (OCR_SUBBLOCK* C = first; usable(C); C = C->lpNext) {
                if (C == A || C->nState == 5 || attr(C->attri, 6) != 2)
                    continue;
                const int dirC = attr(C->attri, 5);
                if (dirC != 3 && dirC != dirA)
                    continue;
                const int P = C->PageParam.present_high;
                const OCR_COORDINATE &a = A->coord, &c = C->coord;
                // The absolute value limits the overlap as well as the gap: with P = 20 a gap of
                // 60 joins, while a gap or an overlap of 61 does not.
                const bool joins =
                    dirA == 1 ? std::max(a.top, c.top) <= std::min(a.bottom, c.bottom) &&
                                    std::abs(std::min(a.right, c.right) - std::max(a.left, c.left)) <= 3 * P
                              : std::max(a.left, c.left) <= std::min(a.right, c.right) &&
                                    std::abs(std::min(a.bottom, c.bottom) - std::max(a.top, c.top)) <= 3 * P;
                if (!joins)
                    continue;
                seg::grow(A->coord, C->coord);
                seg::grow(A->ori_coord, C->ori_coord);
                if (!usable(A->lpWord))
                    return -1;
                seg::appendWords(A, C);
                C->nState = 5;
                // The old nCharSize serves as the horizontal gap, so words up to about one
                // character apart become one. It is measured anew only after the words have
                // changed.
                cpnt_merge_word(A->lpWord, A->nCharSize, 0);
                cal_modified_word(A->lpWord, &A->PageParam);
                A->nCharSize = get_present_high_win(A);
                merged = true;
            }
        }
        // After a merge the search starts over, as the larger window may now meet ones already
        // passed. Every merge turns a window to state 5, so this comes to an end.
        A = merged ? first : A->lpNext;
    }
    return 1;
}

// Returns 1 when no word of B is thicker than A's character size plus the margin: with 30 and 5, a
// thickness of 35 passes and 36 fails. Thickness is taken across A's line direction, which style 3
// leaves to page_dir. Thinner words pass, and so does a window B without words.
int check_2_lines(OCR_SUBBLOCK* A, const OCR_SUBBLOCK* B, const OCR_PAGE_PARAM* T)
{
    if (A->nState == 512)
        return -1;
    const int style = analysis_style_of_window(A, 0, 70);
    bool horizontal;
    if (style == 1 || style == 4 || (style == 3 && page_dir == 0))
        horizontal = true;
    else if (style == 2 || style == 5 || (style == 3 && page_dir == 1))
        horizontal = false;
    else
        return -1;
    for (const seg_Word* w = B->lpWord; usable(w); w = w->lpNext) {
        const int thickness = horizontal ? w->y2 - w->y1 + 1 : w->x2 - w->x1 + 1;
        if (thickness - A->nCharSize > T->size_margin)
            return -1;
    }
    return 1;
}

int reput_noise_per_blk(OCR_BLOCK* B)
{
    for (OCR_SUBBLOCK* s = B->lpSubBlock; usable(s); s = s->lpNext)
        s->lpSmallCpnt = nullptr;
    for (OCR_SUBBLOCK* s = B->lpSubBlock; usable(s); s = s->lpNext) {
        if (attr(s->attri, 6) == 4)
            continue;
        seg_component* prev = nullptr;
        seg_component* c = B->lpCpnt[OCR_BLK_SMALL_CPNT];
        while (usable(c)) {
            seg_component* next = c->lpNext;
            // A component goes to the first window it overlaps. The window grows at once, so later
            // components are tested against the larger rectangle; those that meet no window stay
            // in the block's list.
            if (seg::overlaps(s->coord, seg::workRect(c))) {
                if (prev)
                    prev->lpNext = prev->lpNext2 = next;
                else
                    B->lpCpnt[OCR_BLK_SMALL_CPNT] = next;
                c->lpNext = c->lpNext2 = s->lpSmallCpnt;
                s->lpSmallCpnt = c;
                seg::growWork(s->coord, c);
                seg::growPage(s->ori_coord, c);
            } else {
                prev = c;
            }
            c = next;
        }
    }
    return 0;
}

int reput_noise(OCR_BLOCK** head)
{
    for (OCR_BLOCK* b = head ? *head : nullptr; usable(b); b = b->lpNext)
        reput_noise_per_blk(b);
    return 1;
}

namespace {

int writeBytes(std::initializer_list<uint8_t> bytes, FILE* file)
{
    int written = 0;
    for (uint8_t b : bytes)
        written += static_cast<int>(OCR_fwrite(&b, 1, 1, file));
    return written;
}

} // namespace

int seg_write_long(int32_t value, FILE* file)
{
    if (!file)
        return -1;
    // The highest byte goes first whatever the machine's own order: 258 is written as 0, 0, 1, 2
    // and -2 as 255, 255, 255, 254.
    const auto v = static_cast<uint32_t>(value);
    writeBytes({static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                static_cast<uint8_t>(v)},
               file);
    return 1;
}

int seg_write_short(int16_t value, FILE* file)
{
    if (!file)
        return -1;
    // The two leading bytes carry nothing a reader depends on: zeros.
    const auto v = static_cast<uint16_t>(value);
    // A negative value is not extended into the leading bytes: -2 gives 0, 0, 255, 254.
    writeBytes({0, 0, static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}, file);
    return 0;
}
