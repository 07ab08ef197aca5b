// Card text sub-blocks and colon words: title windows take the ordinary
// components near them and join when they touch with like character sizes;
// the remaining components become text sub-blocks split by word orientation
// and joined when they touch; colon-like pairs of small components go to the
// text word they touch.
//
// When a record cannot be had a step stops where it is: every component stays
// in exactly one list.
#include "libs/glyphon/Kernel/layout/Layout.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/segmentation/WordType.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using seg::attr;
using seg::usable;
using seg::within;

// Both directions outlast a call: a block whose direction is neither 1 nor 2 takes the one left by
// the last block that had one.
int largeDir = 0; // default direction of the title-window merge
int textDir = 0;  // default direction of the text sub-blocks

// Borders count as inside, so equal rectangles lie inside each other.
bool inside(const OCR_COORDINATE& a, const OCR_COORDINATE& b)
{
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}
void appendCpnts(seg_component*& list, seg_component* more)
{
    if (!usable(more))
        return;
    if (!usable(list)) {
        list = more;
        return;
    }
    seg_component* last = list;
    while (usable(last->lpNext))
        last = last->lpNext;
    // Both links are set at the joint, because component lists keep lpNext2 equal to lpNext.
    last->lpNext = last->lpNext2 = more;
}
// t's words and loose components go to the ends of a's lists; t is deleted.
void takeLists(OCR_SUBBLOCK* a, OCR_SUBBLOCK* t)
{
    seg_Word* tw = t->lpWord;
    if (usable(tw)) {
        if (usable(a->lpWord))
            seg::lastWord(a->lpWord)->lpNext = tw;
        else
            a->lpWord = tw;
    }
    appendCpnts(a->lpCpnt, t->lpCpnt);
    // The lists are cleared so that each word and component has a single owner.
    t->lpWord = nullptr;
    t->lpCpnt = nullptr;
    // State 5 marks the record as dead but leaves it in the chain, so loops standing on it can go
    // on. They skip it until seg_compact_subblock is called.
    t->nState = 5;
    seg::grow(a->coord, t->coord);
    seg::grow(a->ori_coord, t->ori_coord);
}
int directionLetter(const OCR_SUBBLOCK* s)
{
    const int dir = attr(s->attri, OCR_ATTR_DIRECTION);
    return dir == 1 ? OCR_DIR_HORIZONTAL : dir == 2 ? OCR_DIR_VERTICAL : 0;
}

} // namespace

extern "C" {

// Call this before unrelated input, or a block without a direction inherits that of an earlier
// one.
void card_text_reset_state(void) { largeDir = textDir = 0; }

// Works on the sums of opposite edges, so the result is twice the distance between the centres:
// centres 3 and 4 apart give 10, not 5. It serves for comparing distances, not as a length in
// pixels.
int two_cpnt_distance(const seg_component* a, const seg_component* b)
{
    const double X = (static_cast<double>(a->x1) + a->x2) - (static_cast<double>(b->x1) + b->x2);
    const double Y = (static_cast<double>(a->y1) + a->y2) - (static_cast<double>(b->y1) + b->y2);
    return static_cast<int>(std::sqrt(X * X + Y * Y));
}

// Tests page coordinates, whereas is_sblk_connect and is_cpnt_near_enough test work coordinates.
int is_cpnt_merge(const seg_component* a, const seg_component* b, int dx, int dy)
{
    return within(a->ox1, a->ox2, a->oy1, a->oy2, b->ox1, b->ox2, b->oy1, b->oy2, dx, dy) ? 1 : 0;
}

// Tells whether a component in a word of a comes within the gap of a component in a word of b.
// Loose components are not looked at, so a sub-block without words connects only through the
// inside test, which asks whether a lies in b and not the reverse.
int is_sblk_connect(const OCR_SUBBLOCK* a, const OCR_SUBBLOCK* b, int gap, int insideFlag)
{
    if (insideFlag && inside(a->coord, b->coord))
        return 1;
    const int da = attr(a->attri, OCR_ATTR_DIRECTION), db = attr(b->attri, OCR_ATTR_DIRECTION);
    const bool one = da == 1 || db == 1, two = da == 2 || db == 2;
    int dx = gap, dy = gap;
    // State 3 removes the gap along the text direction and state 2 removes it across: with gap 20
    // and direction 1, state 3 gives dx 0 and dy 20, state 2 gives dx 20 and dy 0. State 3 is
    // tested first and wins when the two differ, as direction 1 wins over 2.
    if (a->nState == 3 || b->nState == 3) {
        if (one)
            dx = 0;
        else if (two)
            dy = 0;
    } else if (a->nState == 2 || b->nState == 2) {
        if (one)
            dy = 0;
        else if (two)
            dx = 0;
    }
    for (const seg_Word* w = a->lpWord; usable(w); w = w->lpNext)
        for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext)
            for (const seg_Word* v = b->lpWord; usable(v); v = v->lpNext) {
                // The word box is tested first, so that components are compared only in words that
                // can hold a match.
                if (!within(c->x1, c->x2, c->y1, c->y2, v->x1, v->x2, v->y1, v->y2, dx, dy))
                    continue;
                for (const seg_component* u = v->lpCpnt; usable(u); u = u->lpNext)
                    if (within(c->x1, c->x2, c->y1, c->y2, u->x1, u->x2, u->y1, u->y2, dx, dy))
                        return 1;
            }
    return 0;
}

int is_cpnt_near_enough(const seg_component* c, const OCR_SUBBLOCK* S, int d, int insideFlag)
{
    if (insideFlag && inside(seg::workRect(c), S->coord))
        return 1;
    for (const seg_component* u = S->lpCpnt; usable(u); u = u->lpNext)
        if (within(c->x1, c->x2, c->y1, c->y2, u->x1, u->x2, u->y1, u->y2, d, d))
            return 1;
    // Loose components are compared one by one in every state. Words are too, except in state
    // 1024, where the whole word box counts.
    if (S->nState != 1024) {
        for (const seg_Word* w = S->lpWord; usable(w); w = w->lpNext)
            for (const seg_component* u = w->lpCpnt; usable(u); u = u->lpNext)
                if (within(c->x1, c->x2, c->y1, c->y2, u->x1, u->x2, u->y1, u->y2, d, d))
                    return 1;
        return 0;
    }
    const int dir = attr(S->attri, OCR_ATTR_DIRECTION);
    // Word boxes reach the full distance along the text but a third of it across: d = 30 and
    // direction 1 give 30 and 10. Without a direction both are a third.
    const int dx = dir == 1 ? d : d / 3, dy = dir == 2 ? d : d / 3;
    for (const seg_Word* w = S->lpWord; usable(w); w = w->lpNext)
        if (within(c->x1, c->x2, c->y1, c->y2, w->x1, w->x2, w->y1, w->y2, dx, dy))
            return 1;
    return 0;
}

// Moves the components near S from the list into S, each as a new word that is then merged with
// the words already there. S grows with every component taken, so one that was too far may come
// into reach.
int absort_cpnt_near_sblk(OCR_SUBBLOCK* S, seg_component** list, int d, int insideFlag)
{
    if (!usable(S) || !list)
        return 1;
    seg_component** link = list;
    while (usable(*link)) {
        seg_component* c = *link;
        if (!is_cpnt_near_enough(c, S, d, insideFlag)) {
            link = &c->lpNext;
            continue;
        }
        seg_Word* w = word_alloc();
        // The component is still linked in the list here, so stopping loses nothing.
        if (!usable(w))
            break;
        *link = usable(c->lpNext) ? c->lpNext : nullptr;
        seg::wordOfComponent(w, c);
        c->lpNext2 = nullptr;
        w->nState = 0;
        w->nCpntCount = 0;
        w->lpNext = usable(S->lpWord) ? S->lpWord : nullptr;
        S->lpWord = w;
        seg::growWork(S->coord, c);
        seg::growPage(S->ori_coord, c);
        cpnt_merge_word(S->lpWord, d, d);
        // Each restart follows the removal of one component, so the loop comes to an end.
        link = list; // S has grown: from the head again
    }
    // Only lpNext was kept up while components were taken out, so lpNext2 is set again for those
    // that remain.
    for (seg_component* c = usable(*list) ? *list : nullptr; usable(c); c = c->lpNext)
        c->lpNext2 = c->lpNext;
    return 1;
}

// Rebuilds the box, counts and sizes of S from its words and loose components, for use after its
// lists have changed. Each word counts as one line in nLineCount.
int calculate_large_sblk(OCR_SUBBLOCK* S)
{
    if (!usable(S))
        return 1;
    OCR_COORDINATE work, page;
    seg::setEmpty(work);
    seg::setEmpty(page);
    S->nLineCount = 0;
    S->cpnt_count = 0;
    const int letter = directionLetter(S);
    for (seg_Word* w = S->lpWord; usable(w); w = w->lpNext) {
        seg::growWork(work, w);
        seg::growPage(page, w);
        int n = 0;
        for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext)
            ++n;
        w->nCpntCount = n;
        S->cpnt_count += n;
        // Without a known direction the character size is taken by the function that needs none.
        w->nSize = letter ? get_present_high_by_dir(w->lpCpnt, &S->PageParam, letter)
                          : get_present_high(w->lpCpnt, &S->PageParam);
        ++S->nLineCount;
    }
    for (const seg_component* c = S->lpCpnt; usable(c); c = c->lpNext) {
        seg::growWork(work, c);
        seg::growPage(page, c);
        ++S->cpnt_count;
    }
    S->coord = work;
    S->ori_coord = page;
    // S is handed over whole, after its box, counts and word sizes have been renewed.
    S->nCharSize = get_present_high_win(S);
    return 1;
}

// Joins title windows in two stages, directly here and then through merge_card_title_sblk, and
// lets the results take the ordinary components near them. Joined records are dropped after each
// stage, so the loops that follow see live ones only.
int merge_large_card_sblk(OCR_BLOCK* block)
{
    if (!usable(block))
        return 1;
    const int dir = attr(block->attri, OCR_ATTR_DIRECTION);
    if (dir == 1)
        largeDir = OCR_DIR_HORIZONTAL;
    else if (dir == 2)
        largeDir = OCR_DIR_VERTICAL;
    const int p = block->PageParam.present_high;
    for (OCR_SUBBLOCK* a = block->lpSubBlock; usable(a); a = a->lpNext) {
        if (a->nState == 5)
            continue;
        bool took = true;
        // After a has taken something it may reach windows passed over before, so the chain is
        // searched again until a pass takes nothing.
        while (took) {
            took = false;
            for (OCR_SUBBLOCK* t = block->lpSubBlock; usable(t); t = t->lpNext) {
                // A size of zero would be a division by zero below.
                if (t == a || t->nState == 5 || t->nCharSize == 0)
                    continue;
                const float r = static_cast<float>(a->nCharSize) / static_cast<float>(t->nCharSize);
                // Sizes may differ by a factor of two at most: 20 against 40 gives 0.5 and passes,
                // 20 against 45 gives 0.44 and does not. The size of a is not renewed while it
                // grows, so its first size decides throughout.
                if (r < 0.5 || r > 2.0)
                    continue;
                if (is_sblk_connect(a, t, static_cast<int>(1.5 * a->PageParam.present_high), 0) != 1)
                    continue;
                takeLists(a, t);
                took = true;
            }
        }
    }
    seg_compact_subblock(&block->lpSubBlock);
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        s->PageParam = block->PageParam;
        calculate_sblk_para(s);
        set_card_attribute(s, 0, largeDir);
        calculate_large_sblk(s);
    }
    merge_card_title_sblk(block);
    seg_compact_subblock(&block->lpSubBlock);
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        if (usable(s->lpWord))
            cpnt_merge_word(s->lpWord, s->nCharSize / 2, s->nCharSize / 2);
        // The windows take components in chain order, so one that is near two windows goes to the
        // earlier.
        absort_cpnt_near_sblk(s, &block->lpCpnt[OCR_BLK_CPNT], p / 3, 0);
        // Windows with characters below one and a half times the block's height lose their special
        // state: with p = 20, a size of 29 resets it and 30 keeps it.
        if (s->nCharSize < 3 * p / 2)
            s->nState = 0;
    }
    return 1;
}

// Turns the loose components of S into words and moves the words whose type goes against the
// direction of S into sub-blocks of their own, linked straight after S. The direction, character
// size and page parameters of S must be set before the call.
int get_nearest_word(OCR_SUBBLOCK* S)
{
    if (!usable(S))
        return 1;
    seg_Word* words = nullptr;
    seg_component* loose = S->lpCpnt;
    S->lpCpnt = nullptr;
    while (usable(loose)) {
        seg_component* c = loose;
        seg_Word* w = word_alloc();
        // The components not yet taken stay in loose, which is how the test below recognises the
        // failure.
        if (!usable(w))
            break;
        loose = usable(c->lpNext) ? c->lpNext : nullptr;
        seg::wordOfComponent(w, c);
        c->lpNext2 = nullptr;
        w->nState = 0;
        w->lpNext = words;
        words = w;
    }
    if (usable(loose)) {
        // No record: everything goes back to the loose list as it was.
        S->lpCpnt = usable(loose) ? loose : nullptr;
        while (usable(words)) {
            seg_Word* w = words;
            words = w->lpNext;
            // No merge has run yet, so each word holds one component. The words are stacked last
            // first, and putting each at the head restores the old order: with 1 and 2 taken and 3
            // left, 2 goes before 3 and then 1 before 2.
            seg_component* c = w->lpCpnt;
            c->lpNext = c->lpNext2 = S->lpCpnt;
            S->lpCpnt = c;
            w->lpCpnt = nullptr;
            w->lpNext = nullptr;
            word_free(w);
        }
        return 1;
    }
    const int d = S->nCharSize / 4;
    if (usable(words)) {
        cpnt_merge_word(words, d, d);
        cal_modified_word(words, &S->PageParam);
    }
    const int dir = attr(S->attri, OCR_ATTR_DIRECTION);
    seg_Word* moved = nullptr;
    seg_Word** link = &words;
    while (usable(*link)) {
        seg_Word* w = *link;
        const int t = w->nWordType;
        // Direction 1 gives up word types 6 to 8 and direction 2 types 1 to 3; with any other
        // direction nothing moves.
        if ((dir == 1 && t >= 6 && t <= 8) || (dir == 2 && t >= 1 && t <= 3)) {
            *link = usable(w->lpNext) ? w->lpNext : nullptr;
            w->lpNext = moved;
            moved = w;
        } else {
            link = &w->lpNext;
        }
    }
    const bool movedOut = usable(moved);
    if (movedOut) {
        const int q = S->PageParam.present_high;
        // The words taken out are merged again over a full character height, much wider than the
        // quarter used above, so that pieces of one text share a sub-block.
        cpnt_merge_word(moved, q, q);
        cal_modified_word(moved, &S->PageParam);
        OCR_SUBBLOCK* after = S;
        while (usable(moved)) {
            seg_Word* w = moved;
            OCR_SUBBLOCK* N = subblock_alloc();
            if (!usable(N)) {
                // No record: the rest stay with S as its words.
                seg::lastWord(moved)->lpNext = usable(words) ? words : nullptr;
                words = moved;
                break;
            }
            // The successor must be read before the word's link is cleared and its record freed.
            moved = w->lpNext;
            if (S->nState == 3)
                N->nState = 3;
            N->coord = seg::workRect(w);
            N->ori_coord = seg::pageRect(w);
            N->PageParam = S->PageParam;
            N->lpCpnt = w->lpCpnt;
            for (seg_component* c = N->lpCpnt; usable(c); c = c->lpNext)
                c->lpNext2 = c->lpNext;
            set_attribute(OCR_ATTR_DIRECTION, N->attri, dir == 1 ? 1 : 2);
            // The components now belong to N, so the word lets go of them before it is freed.
            w->lpCpnt = nullptr;
            w->lpNext = nullptr;
            word_free(w);
            N->lpNext = after->lpNext;
            after->lpNext = N;
            after = N;
        }
    }
    S->lpWord = usable(words) ? words : nullptr;
    // The box shrinks to the remaining words only if some were moved out. With no words left it
    // keeps its old extent, as there is nothing to measure.
    if (movedOut && S->lpWord) {
        seg::setEmpty(S->coord);
        seg::setEmpty(S->ori_coord);
        for (const seg_Word* w = S->lpWord; usable(w); w = w->lpNext) {
            seg::growWork(S->coord, w);
            seg::growPage(S->ori_coord, w);
        }
    }
    return 1;
}

// Joins touching text sub-blocks, each taking others until none connects. Joined records stay in
// the chain with state 5 and empty lists, so whoever walks it later must skip or compact them.
int merge_card_text_sblk(OCR_SUBBLOCK* first)
{
    for (OCR_SUBBLOCK* a = first; usable(a); a = a->lpNext) {
        if (a->nState == 5)
            continue;
        bool took = true;
        while (took) {
            took = false;
            for (OCR_SUBBLOCK* t = first; usable(t); t = t->lpNext) {
                if (t == a || t->nState == 5)
                    continue;
                int connect;
                if (a->nState == 1024 || t->nState == 1024) {
                    // In state 1024 no gap is allowed, but a sub-block lying wholly inside the
                    // other joins as well.
                    connect = is_sblk_connect(a, t, 0, 1);
                } else {
                    int gap = a->PageParam.present_high;
                    const float r = t->nCharSize ? static_cast<float>(a->nCharSize) / static_cast<float>(t->nCharSize)
                                                 : 0.0f;
                    // Unlike sizes must lie closer: sizes 50 and 20 give 2.5, which cuts a gap of
                    // 24 to 12. An unknown size of t counts as unlike.
                    if (r > 2.0 || r < 0.5)
                        gap /= 2;
                    connect = is_sblk_connect(a, t, gap, 0);
                }
                if (connect != 1)
                    continue;
                const int words = a->nLineCount + t->nLineCount, cpnts = a->cpnt_count + t->cpnt_count;
                takeLists(a, t);
                // The size is renewed at once, so the next candidate in the same pass is compared
                // with the grown sub-block.
                a->nCharSize = get_present_high_by_word(a->lpWord, &a->PageParam);
                a->nLineCount = words;
                a->cpnt_count = cpnts;
                t->nLineCount = t->cpnt_count = 0;
                took = true;
            }
            if (took && usable(a->lpWord)) {
                const int64_t w = static_cast<int64_t>(a->ori_coord.right) - a->ori_coord.left + 1;
                const int64_t h = static_cast<int64_t>(a->ori_coord.bottom) - a->ori_coord.top + 1;
                const float r = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
                const int ph = a->nCharSize;
                // The shape on the page tells which way words may grow: 400 by 100 gives 4, so
                // words merge sideways over half a character and not at all downwards. Tall shapes
                // do the reverse, and nearly square ones use a third both ways.
                if (r > 1.3)
                    cpnt_merge_word(a->lpWord, ph / 2, 0);
                else if (r < 0.75)
                    cpnt_merge_word(a->lpWord, 0, ph / 2);
                else
                    cpnt_merge_word(a->lpWord, ph / 3, ph / 3);
                a->nCharSize = get_present_high_by_word(a->lpWord, &a->PageParam);
            }
        }
    }
    for (OCR_SUBBLOCK* s = first; usable(s); s = s->lpNext)
        calculate_sblk_para(s);
    return 1;
}

// Groups the block's ordinary components into words, makes each a sub-block between head and what
// followed it, then splits and joins everything after head. The head only anchors the chain and is
// itself neither split nor joined.
int obtain_text_sblk(OCR_BLOCK* block, OCR_SUBBLOCK* head)
{
    if (!usable(block) || !usable(head))
        return 1;
    const int dir = attr(block->attri, OCR_ATTR_DIRECTION);
    if (dir == 1)
        textDir = OCR_DIR_HORIZONTAL;
    else if (dir == 2)
        textDir = OCR_DIR_VERTICAL;
    const int d = block->PageParam.present_high / 3;
    seg_Word* words = nullptr;
    seg::gatherWords(block->lpCpnt[OCR_BLK_CPNT], d, d, words);
    if (usable(words))
        cpnt_merge_word(words, d, d);
    OCR_SUBBLOCK* chain = usable(head->lpNext) ? head->lpNext : nullptr;
    while (usable(words)) {
        seg_Word* w = words;
        // The record is fetched before the word leaves the list, so on failure this word's
        // components go back with the rest.
        OCR_SUBBLOCK* s = subblock_alloc();
        if (!usable(s)) {
            // No record: the words' components go back to the block.
            while (usable(words)) {
                seg_Word* k = words;
                words = k->lpNext;
                seg_component* c = k->lpCpnt;
                while (usable(c)) {
                    // The next component is noted first, because putting c at the head of the
                    // block's list overwrites its link.
                    seg_component* n = c->lpNext;
                    c->lpNext = c->lpNext2 = usable(block->lpCpnt[OCR_BLK_CPNT]) ? block->lpCpnt[OCR_BLK_CPNT] : nullptr;
                    block->lpCpnt[OCR_BLK_CPNT] = c;
                    c = n;
                }
                k->lpCpnt = nullptr;
                k->lpNext = nullptr;
                word_free(k);
            }
            break;
        }
        words = w->lpNext;
        s->coord = seg::workRect(w);
        s->ori_coord = seg::pageRect(w);
        // The components go in as loose ones and the word record is freed; get_nearest_word later
        // builds new words from them at a distance suited to the sub-block's own character size.
        s->lpCpnt = w->lpCpnt;
        for (seg_component* c = s->lpCpnt; usable(c); c = c->lpNext)
            c->lpNext2 = c->lpNext;
        s->PageParam = block->PageParam;
        w->lpCpnt = nullptr;
        w->lpNext = nullptr;
        word_free(w);
        s->lpNext = chain;
        chain = s;
    }
    head->lpNext = chain;
    // Split-off sub-blocks follow the one they came from and are not visited.
    for (OCR_SUBBLOCK* s = chain; usable(s);) {
        // The successor is read before get_nearest_word can link new records behind s.
        OCR_SUBBLOCK* next = s->lpNext;
        s->nCharSize = get_present_high(s->lpCpnt, &s->PageParam);
        s->nLineCount = 0;
        int n = 0;
        for (const seg_component* c = s->lpCpnt; usable(c); c = c->lpNext)
            ++n;
        s->cpnt_count = n;
        // The size and the attributes come before get_nearest_word, which takes its merging
        // distance from the first and its direction from the second.
        set_card_attribute(s, 1, textDir);
        get_nearest_word(s);
        s = next;
    }
    if (usable(head->lpNext))
        merge_card_text_sblk(head->lpNext);
    return 1;
}

// Pairs small components that stand close together and gives each pair to the nearest word it
// touches. Components left single and pairs that touch no word return to the block's small list.
int merge_colon_word(OCR_BLOCK* block, OCR_SUBBLOCK* first)
{
    if (!usable(block))
        return 1;
    const int h = block->PageParam.present_high / 2;
    seg_component* small = usable(block->lpCpnt[OCR_BLK_SMALL_CPNT]) ? block->lpCpnt[OCR_BLK_SMALL_CPNT] : nullptr;
    // The list is empty from here until it is written back at the end, so there must be no return
    // in between.
    block->lpCpnt[OCR_BLK_SMALL_CPNT] = nullptr;
    std::vector<seg_component*> members;
    for (seg_component* c = small; usable(c); c = c->lpNext)
        members.push_back(c);
    std::vector<char> taken(members.size(), 0);
    std::vector<seg_Word*> pairs;
    for (size_t i = 0; i < members.size(); ++i) {
        if (taken[i])
            continue;
        seg_component* a = members[i];
        size_t best = members.size();
        int bestDistance = 0;
        for (size_t j = 0; j < members.size(); ++j) {
            seg_component* b = members[j];
            // The reach is narrow sideways and longer up and down: a present height of 24 gives h
            // = 12, so 4 across and 12 down.
            if (j == i || taken[j] || !within(a->x1, a->x2, a->y1, a->y2, b->x1, b->x2, b->y1, b->y2, h / 3, h))
                continue;
            const int dist = two_cpnt_distance(a, b);
            // The nearest free component wins, and on equal distance the earlier in the list.
            if (best == members.size() || dist < bestDistance) {
                best = j;
                bestDistance = dist;
            }
        }
        if (best == members.size())
            continue;
        seg_Word* w = word_alloc();
        if (!usable(w))
            break; // no record: the rest stay single
        // Both are marked only once the word exists, so a failure leaves them among the singles.
        taken[i] = taken[best] = 1;
        a->lpNext = a->lpNext2 = members[best];
        members[best]->lpNext = members[best]->lpNext2 = nullptr;
        w->lpCpnt = a;
        w->nState = 1;
        pairs.push_back(w);
    }
    small = nullptr;
    seg_component* tail = nullptr;
    for (size_t i = 0; i < members.size(); ++i) {
        if (taken[i])
            continue;
        members[i]->lpNext = members[i]->lpNext2 = nullptr;
        (tail ? tail->lpNext : small) = members[i];
        if (tail)
            tail->lpNext2 = members[i];
        tail = members[i];
    }
    std::vector<seg_Word*> unplaced;
    for (seg_Word* w : pairs) {
        seg::rebuildWord(w);
        OCR_SUBBLOCK* winS = nullptr;
        seg_Word* winV = nullptr;
        int bestDistance = 0;
        for (OCR_SUBBLOCK* S = first; usable(S); S = S->lpNext) {
            const int dir = attr(S->attri, OCR_ATTR_DIRECTION);
            // The pair may stand further off along the text than across it: with h = 12 and
            // direction 1 the reach is 24 sideways and 3 up and down.
            const int dx = dir == 1 ? 2 * h : dir == 2 ? 3 : h;
            const int dy = dir == 1 ? 3 : h;
            // The box of the sub-block rules out distant ones before their words are compared.
            if (!within(w->x1, w->x2, w->y1, w->y2, S->coord.left, S->coord.right, S->coord.top, S->coord.bottom, dx, dy))
                continue;
            for (seg_Word* v = S->lpWord; usable(v); v = v->lpNext) {
                if (touch_word(w, v, dx, dy) != 1)
                    continue;
                int dist = -1;
                for (const seg_component* a = w->lpCpnt; usable(a); a = a->lpNext)
                    for (const seg_component* b = v->lpCpnt; usable(b); b = b->lpNext) {
                        const int k = two_cpnt_distance(a, b);
                        if (dist < 0 || k < dist)
                            dist = k;
                    }
                // The best word is sought over all sub-blocks, so a nearer one further down the
                // chain replaces an earlier match.
                if (!winV || dist < bestDistance) {
                    winS = S;
                    winV = v;
                    bestDistance = dist;
                }
            }
        }
        if (!winV) {
            unplaced.push_back(w);
            continue;
        }
        // Nothing recomputes the boxes afterwards, so the sub-block and the word are both widened
        // here, in work and page coordinates.
        seg::grow(winS->coord, seg::workRect(w));
        seg::grow(winS->ori_coord, seg::pageRect(w));
        winV->x1 = std::min(winV->x1, w->x1);
        winV->x2 = std::max(winV->x2, w->x2);
        winV->y1 = std::min(winV->y1, w->y1);
        winV->y2 = std::max(winV->y2, w->y2);
        winV->ox1 = std::min(winV->ox1, w->ox1);
        winV->ox2 = std::max(winV->ox2, w->ox2);
        winV->oy1 = std::min(winV->oy1, w->oy1);
        winV->oy2 = std::max(winV->oy2, w->oy2);
        // A pair holds exactly two components, so the second is its tail and takes the word's old
        // list behind it.
        seg_component* second = w->lpCpnt->lpNext;
        second->lpNext = second->lpNext2 = winV->lpCpnt;
        winV->lpCpnt = w->lpCpnt;
        // The components now belong to winV and must not be held by the record being freed.
        w->lpCpnt = nullptr;
        word_free(w);
    }
    for (seg_Word* w : unplaced) {
        // A pair without a word is split up again and its two components go before the singles.
        seg_component* a = w->lpCpnt;
        seg_component* b = a->lpNext;
        b->lpNext = b->lpNext2 = small;
        a->lpNext = a->lpNext2 = b;
        small = a;
        w->lpCpnt = nullptr;
        word_free(w);
    }
    // One last pass makes lpNext2 follow lpNext over the whole list, whichever way its members
    // came back.
    for (seg_component* c = small; usable(c); c = c->lpNext)
        c->lpNext2 = c->lpNext;
    block->lpCpnt[OCR_BLK_SMALL_CPNT] = small;
    return 1;
}

} // extern "C"
