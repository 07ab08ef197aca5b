// Multiple-line check: a line of a text window much thicker than its
// characters is taken apart into its components, its words are rebuilt and
// split where they span several text rows, the rows are found from a
// projection of word centres, and new lines are built around them, joined
// where they continue one another and put in reading order.
//
// A word is split into at most 50 runs and yields at most 10 row positions;
// runs and positions beyond those are not taken (their components stay with
// the word). When a record cannot be had the thick line is left as it was.
#include "libs/glyphon/Kernel/segmentation/Lines.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using seg::attr;
using seg::usable;

constexpr int kMaxRuns = 50;
// Both caps end their scan loops early: step 2 of analysis_of_abnormal_word stops reading its
// profile at the 50th run, get_word_line_profile at the 10th row.
constexpr int kMaxPositions = 10;
// Word extents beyond this are not profiled (coordinates are page pixels).
constexpr int kMaxProfile = 1 << 20;

// Callers treat every direction other than OCR_DIR_HORIZONTAL as vertical, so a direction must be
// settled before it is passed in.
bool horizontal(int dir) { return dir == OCR_DIR_HORIZONTAL; }
// State 5 retires a word without unlinking it: walks that are under way keep a valid lpNext, and
// the record is freed later with its whole list.
bool live(const seg_Word* w) { return w->nState != 5; }

// Leaves both rectangles inside out, so the first min/max against a real coordinate replaces the
// bound. A word that receives nothing keeps this inverted rectangle.
void emptyWord(seg_Word* w)
{
    w->x1 = w->y1 = w->ox1 = w->oy1 = OCR_COORD_EMPTY_MIN;
    w->x2 = w->y2 = w->ox2 = w->oy2 = OCR_COORD_EMPTY_MAX;
}

// A word made for one component; null when no record can be had.
seg_Word* oneComponentWord(seg_component* c)
{
    seg_Word* w = word_alloc();
    if (!usable(w))
        return nullptr;
    seg::wordOfComponent(w, c);
    // The size is the longer side with both ends counted: x 10..19 and y 5..24 give max(10, 20) =
    // 20.
    w->nSize = std::max(c->x2 - c->x1 + 1, c->y2 - c->y1 + 1);
    c->lpNext2 = nullptr;
    return w;
}

// Pushes every component of the list to the front of *to.
void moveAll(seg_component*& from, seg_component*& to)
{
    // Pushing to the front reverses the order: 1, 2, 3 moved onto a list holding 9 gives 3, 2, 1,
    // 9. The successor is read before the links are overwritten, and lpNext and lpNext2 leave here
    // equal.
    while (usable(from)) {
        seg_component* c = from;
        from = c->lpNext;
        c->lpNext = c->lpNext2 = usable(to) ? to : nullptr;
        to = c;
    }
    from = nullptr;
}

// Builds the one-component word list of a component list (which it empties);
// false when records ran out (the components then stay on the list).
bool wordsOfComponents(seg_component*& list, seg_Word*& words)
{
    words = nullptr;
    seg_Word* tail = nullptr;
    while (usable(list)) {
        seg_component* c = list;
        seg_component* next = c->lpNext;
        seg_Word* w = oneComponentWord(c);
        if (!w) {
            // The list still starts at c, because it advances only once the word exists. Words
            // built so far remain in `words`, so the caller has to gather components from both
            // places.
            c->lpNext = c->lpNext2 = usable(next) ? next : nullptr;
            return false;
        }
        list = next;
        (tail ? tail->lpNext : words) = w;
        tail = w;
    }
    list = nullptr;
    return true;
}

// Every component of a word list back on *to; the words are freed.
void dissolve(seg_Word*& words, seg_component*& to)
{
    while (usable(words)) {
        seg_Word* w = words;
        words = w->lpNext;
        moveAll(w->lpCpnt, to);
        w->lpNext = nullptr;
        word_free(w);
    }
    words = nullptr;
}

// The components of these words are pushed onto a local head that is then dropped. Call it only
// once the words have handed over every component still needed; otherwise dissolve with a real
// destination is the one to use.
void freeWords(seg_Word*& words)
{
    seg_component* none = nullptr;
    dissolve(words, none);
}

// Frees the record alone. Both links are cleared first, so the components and the following lines
// must already be reachable from somewhere else.
void releaseLine(OCR_LINE* l)
{
    l->lpCpnt = nullptr;
    l->lpNext = nullptr;
    line_free(l);
}

// Across is the axis on which text rows are stacked (y for horizontal text, x for vertical); along
// is the reading axis. alongSize counts both end pixels, so it is 1 for a word one pixel long.
int acrossStart(const seg_Word* w, char d) { return horizontal(d) ? w->y1 : w->x1; }
int acrossEnd(const seg_Word* w, char d) { return horizontal(d) ? w->y2 : w->x2; }
int alongSize(const seg_Word* w, char d) { return horizontal(d) ? w->x2 - w->x1 + 1 : w->y2 - w->y1 + 1; }

// The component's rectangle grown into the word or line's.
void growByComponent(OCR_COORDINATE& work, OCR_COORDINATE& page, const seg_component* c)
{
    seg::grow(work, c->x1, c->y1, c->x2, c->y2);
    seg::grow(page, c->ox1, c->oy1, c->ox2, c->oy2);
}

// Extends only the word's extent as far as its callers rely on it: they add to nCpntCount and link
// the component themselves.
void growWord(seg_Word* w, const seg_component* c)
{
    cpnt_adjust_word(c, w);
}

} // namespace

extern "C" {

// Each fragment looks through the whole list, earlier words included, for the closest live word
// that overlaps it along the text and stays within a size limit when joined. The fragment's
// components move there and the fragment is retired in place, so the list keeps its length.
int merge_small_word(char dir, seg_Word* first, int presentHigh, const OCR_PAGE_PARAM* /*param*/)
{
    // The present height divides every ratio below, so zero or less ends the pass with nothing
    // joined.
    if (presentHigh <= 0)
        return 1;
    const double ph = presentHigh;
    for (seg_Word* w = first; usable(w); w = w->lpNext) {
        if (!live(w) || !usable(w->lpCpnt))
            continue;
        const int h = w->y2 - w->y1 + 1, wd = w->x2 - w->x1 + 1;
        const float hw = static_cast<float>(h) / static_cast<float>(wd);
        if (hw >= 0.7 && hw <= 1.3)
            continue;
        // Only a word with both sides at 0.6 present heights or more is left alone. With a height
        // of 20, a 30 by 4 stroke goes on to the search because 4 / 20 = 0.2.
        if (static_cast<float>(h) / static_cast<float>(ph) >= 0.6 &&
            static_cast<float>(wd) / static_cast<float>(ph) >= 0.6)
            continue;
        seg_Word* partner = nullptr;
        int64_t nearest = 0;
        for (seg_Word* o = first; usable(o); o = o->lpNext) {
            if (o == w || !live(o))
                continue;
            int64_t distance;
            if (horizontal(dir)) {
                if (o->x2 < w->x1 || o->x1 > w->x2)
                    continue;
                // The joined height may not pass 1.2 present heights, which keeps a fragment from
                // tying two text rows together: at a height of 20, a span of 24 is accepted and 25
                // is refused.
                const int joint = std::max(o->y2, w->y2) - std::min(o->y1, w->y1);
                if (static_cast<float>(joint) / static_cast<float>(ph) > 1.2)
                    continue;
                distance = std::min(std::llabs(static_cast<int64_t>(w->y1) - o->y2),
                                    std::llabs(static_cast<int64_t>(w->y2) - o->y1));
            } else {
                if (o->y2 < w->y1 || o->y1 > w->y2)
                    continue;
                const int jointW = std::max(o->x2, w->x2) - std::min(o->x1, w->x1);
                const int jointH = std::max(o->y2, w->y2) - std::min(o->y1, w->y1);
                const float s = static_cast<float>(jointW) / static_cast<float>(ph);
                if (s > 2.2)
                    continue;
                // Vertical text allows a wider join, up to 2.2 present heights, provided the
                // joined box is nearly square. At a height of 20, a box 30 wide (1.5) passes when
                // 28 high (1.07) and fails when 60 high (0.5).
                if (s > 1.2) {
                    const float box = jointH ? static_cast<float>(jointW) / static_cast<float>(jointH) : 0.0f;
                    if (!(jointH && box >= 0.7 && box <= 1.3))
                        continue;
                }
                distance = std::min(std::llabs(static_cast<int64_t>(w->x1) - o->x2),
                                    std::llabs(static_cast<int64_t>(w->x2) - o->x1));
            }
            // The strict comparison keeps the first of several equally near words.
            if (!partner || distance < nearest) {
                partner = o;
                nearest = distance;
            }
        }
        if (!partner)
            continue;
        // The partner has to grow before moveAll, which empties the list walked here. Later
        // fragments are then measured against the enlarged partner.
        for (seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
            growWord(partner, c);
            ++partner->nCpntCount;
        }
        moveAll(w->lpCpnt, partner->lpCpnt);
        w->nCpntCount = 0;
        w->nState = 5;
    }
    return 1;
}

// The holder is only a list head and is not examined itself. Each word is projected onto the
// reading axis, cut at the empty stretches, and replaced by one word per run, with runs of like
// cross extent joined again. Components that fit no run stay in the original word.
int analysis_of_abnormal_word(char dir, seg_Word* holder, const OCR_PAGE_PARAM* param)
{
    if (!usable(holder) || !param)
        return 1;
    const bool h = horizontal(dir);
    const int th = 2 * param->small_size;
    // The accessors are generic because words and components both carry x1, y1, x2 and y2; the
    // rest of the function can then be written once for both directions.
    auto runStart = [h](const auto* r) { return h ? r->x1 : r->y1; };
    auto runEnd = [h](const auto* r) { return h ? r->x2 : r->y2; };
    auto crossStart = [h](const auto* r) { return h ? r->y1 : r->x1; };
    auto crossEnd = [h](const auto* r) { return h ? r->y2 : r->x2; };

    // prev is the last word known to stay in the list, so a word that loses all its components can
    // be unlinked. Starting at the holder means it is never null.
    seg_Word* prev = holder;
    seg_Word* D = holder->lpNext;
    while (usable(D)) {
        seg_Word* after = D->lpNext;
        const int far = runEnd(D);
        // The word's far end sizes the profile, so an end below zero or past the limit cannot be
        // projected. Such words, and those without components, pass through unchanged.
        if (far < 0 || far > kMaxProfile || !usable(D->lpCpnt)) {
            prev = D;
            D = after;
            continue;
        }
        // 1. Profile over the run axis.
        std::vector<int64_t> profile(static_cast<size_t>(far) + 2, 0);
        for (const seg_component* c = D->lpCpnt; usable(c); c = c->lpNext) {
            const int cross = crossEnd(c) - crossStart(c) + 1;
            for (int i = std::max(runStart(c), 0); i <= std::min(runEnd(c), far + 1); ++i)
                profile[static_cast<size_t>(i)] += cross;
        }
        // 2. Runs.
        std::vector<std::pair<int, int>> runs;
        int open = -1;
        // A run opens above 1 and closes below 1, so a value of exactly 1 does neither. The
        // profile 0, 3, 3, 1, 0 yields the run (1, 4), whose second number is the first empty
        // position. The extra entry at far + 1 gives a run that reaches the word's end a blank to
        // close on.
        for (int i = 0; i <= far + 1 && static_cast<int>(runs.size()) < kMaxRuns; ++i) {
            if (open < 0 && profile[static_cast<size_t>(i)] > 1)
                open = i;
            else if (open >= 0 && profile[static_cast<size_t>(i)] < 1) {
                runs.emplace_back(open, i);
                open = -1;
            }
        }
        // 3. Run words, the last run first.
        std::vector<seg_Word*> made;
        bool dry = false;
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            seg_Word* r = word_alloc();
            if (!usable(r)) {
                dry = true;
                break;
            }
            // The cross extent comes from components wholly inside the run. A one-pixel-thick
            // component that starts before its run opens is not inside it: alone at 5..7, it does
            // not open the run that thicker ink opens at 8.
            int lo = OCR_COORD_EMPTY_MIN, hi = OCR_COORD_EMPTY_MAX;
            for (const seg_component* c = D->lpCpnt; usable(c); c = c->lpNext)
                if (runStart(c) >= it->first && runEnd(c) <= it->second) {
                    lo = std::min(lo, crossStart(c));
                    hi = std::max(hi, crossEnd(c));
                }
            emptyWord(r);
            (h ? r->x1 : r->y1) = it->first;
            (h ? r->x2 : r->y2) = it->second;
            (h ? r->y1 : r->x1) = lo;
            (h ? r->y2 : r->x2) = hi;
            made.push_back(r);
        }
        // No component has left D yet, so freeing the new records is all it takes to keep D as it
        // was.
        if (dry || made.empty()) {
            for (seg_Word* r : made)
                word_free(r);
            prev = D;
            D = after;
            continue;
        }
        // 4. Joining run words of the same cross extent.
        for (size_t a = 0; a < made.size(); ++a) {
            if (!made[a])
                continue;
            for (size_t b = a + 1; b < made.size(); ++b) {
                if (!made[b])
                    continue;
                // Both edges must agree to within th, compared with A as already enlarged by
                // earlier joins. With small_size 3, th is 6: extents 10..40 and 14..43 join,
                // 10..40 and 16..40 do not.
                if (std::abs(crossStart(made[b]) - crossStart(made[a])) < th &&
                    std::abs(crossEnd(made[b]) - crossEnd(made[a])) < th) {
                    seg_Word* A = made[a];
                    seg_Word* B = made[b];
                    A->x1 = std::min(A->x1, B->x1);
                    A->x2 = std::max(A->x2, B->x2);
                    A->y1 = std::min(A->y1, B->y1);
                    A->y2 = std::max(A->y2, B->y2);
                    // B holds no components at this point, since they are handed out in step 5;
                    // freeing it loses only the record.
                    word_free(B);
                    made[b] = nullptr;
                }
            }
        }
        // The first entry is never joined into another, so `made` is not empty here and front()
        // and back() below are valid.
        made.erase(std::remove(made.begin(), made.end(), nullptr), made.end());
        // 5. Each run word takes the components wholly inside its run extent.
        for (seg_Word* r : made) {
            r->ox1 = r->oy1 = OCR_COORD_EMPTY_MIN;
            r->ox2 = r->oy2 = OCR_COORD_EMPTY_MAX;
            const int from = runStart(r), to = runEnd(r);
            // Walking by the address of the link lets a component be taken out anywhere in the
            // list, the head included. A joined run word spans the gap between its parts, so it
            // also takes what lies there, and a run word handled later may get nothing.
            seg_component** link = &D->lpCpnt;
            while (usable(*link)) {
                seg_component* c = *link;
                if (runStart(c) >= from && runEnd(c) <= to) {
                    *link = usable(c->lpNext) ? c->lpNext : nullptr;
                    c->lpNext = c->lpNext2 = usable(r->lpCpnt) ? r->lpCpnt : nullptr;
                    r->lpCpnt = c;
                    growWord(r, c);
                    ++r->nCpntCount;
                } else {
                    link = &c->lpNext;
                }
            }
            if (r->nCpntCount)
                r->nSize = get_present_high(r->lpCpnt, param);
            else if (h)
                r->nState = 5;
        }
        for (seg_Word* r = nullptr; seg_Word* m : made) {
            if (r)
                r->lpNext = m;
            r = m;
        }
        made.back()->lpNext = usable(after) ? after : nullptr;
        // 6. What is left stays with D, the run words after it.
        if (usable(D->lpCpnt)) {
            // D has lost components, so its rectangle and size are rebuilt from the remainder. It
            // stays in front of its run words.
            seg::rebuildWord(D);
            D->nSize = get_present_high(D->lpCpnt, param);
            D->lpNext = made.front();
            prev = made.back();
        } else {
            prev->lpNext = made.front();
            D->lpCpnt = nullptr;
            D->lpNext = nullptr;
            word_free(D);
            prev = made.back();
        }
        // Continuing at the word that followed D keeps the new run words from being cut again.
        D = after;
    }
    return 1;
}

// Each live word adds its along size to the middle third of its across extent, so words of one row
// pile up around a common centre while the space between rows stays low. The peak of each stretch
// above the threshold becomes a row position.
int get_word_line_profile(char dir, seg_Word* first, int** positions, int* count, int threshold, int length)
{
    if (!positions || !count)
        return -1;
    std::vector<int64_t> profile(static_cast<size_t>(std::clamp(length, 0, kMaxProfile)), 0);
    const int n = static_cast<int>(profile.size());
    int words = 0, onlyCentre = 0;
    int lo = OCR_COORD_EMPTY_MIN, hi = OCR_COORD_EMPTY_MAX;
    for (const seg_Word* w = first; usable(w); w = w->lpNext) {
        if (!live(w))
            continue;
        const int a = acrossStart(w, dir), b = acrossEnd(w, dir);
        const int c = static_cast<int>((static_cast<int64_t>(a) + b) / 2);
        // For an across extent of 10..40 the centre is 25 and r is 5, so entries 20..29 are
        // raised. A word whose ends differ by less than 6 gives r = 0: it adds nothing to the
        // profile but still counts in `words`, lo and hi.
        const int r = (b - a) / 6;
        const int64_t weight = alongSize(w, dir) - 1;
        // Twice the weight at the centre, the weight once at the others.
        if (r > 0)
            for (int i = std::max(c - r, 0); i <= std::min(c + r - 1, n - 1); ++i)
                profile[static_cast<size_t>(i)] += i == c ? 2 * weight : weight;
        lo = std::min(lo, a);
        hi = std::max(hi, b);
        onlyCentre = c;
        ++words;
    }
    std::vector<int> found;
    // A single word is its own row, whatever the threshold says.
    if (words == 1) {
        found.push_back(onlyCentre);
    } else {
        int open = -1, best = -1;
        for (int i = 0; i < n && static_cast<int>(found.size()) < kMaxPositions; ++i) {
            const int64_t v = profile[static_cast<size_t>(i)];
            if (open < 0) {
                if (v > threshold) {
                    open = i;
                    best = i;
                }
                continue;
            }
            // Only a strictly higher value moves the peak, so a flat top reports its first entry.
            // With threshold 20, the values 0, 30, 60, 60, 10 give position 2, recorded when the
            // 10 falls below the threshold.
            if (v > profile[static_cast<size_t>(best)])
                best = i;
            if (v < threshold) {
                found.push_back(best);
                open = -1;
            }
        }
        // At least one position is reported in every case: the middle of all live words when no
        // row stood out, or 0 when there were none. The allocation below is therefore never of
        // size zero.
        if (found.empty())
            found.push_back(words ? static_cast<int>((static_cast<int64_t>(lo) + hi) / 2) : 0);
    }
    // The caller's pointer is replaced only after success, so on failure it still owns the old
    // buffer. takeApart reuses one buffer for all its words and frees it at the end.
    auto* grown = static_cast<int*>(OCR_realloc(*positions, static_cast<int>(found.size() * sizeof(int))));
    if (!grown)
        return -1;
    std::copy(found.begin(), found.end(), grown);
    *positions = grown;
    *count = static_cast<int>(found.size());
    return 1;
}

// Two lines continue one another when their along ranges overlap or lie at most `along` apart and
// both across edges differ by less than `across`. With along 20, a line ending at 100 reaches one
// starting at 115, since 100 >= 115 - 20.
int is_merge_line(const OCR_LINE* a, const OCR_LINE* b, char dir, int along, int across)
{
    const OCR_COORDINATE& A = a->coord;
    const OCR_COORDINATE& B = b->coord;
    if (dir == OCR_DIR_HORIZONTAL)
        return A.right >= B.left - along && A.left <= B.right + along && std::abs(A.top - B.top) < across &&
               std::abs(A.bottom - B.bottom) < across;
    if (dir == OCR_DIR_VERTICAL)
        return A.bottom >= B.top - along && A.top <= B.bottom + along && std::abs(A.left - B.left) < across &&
               std::abs(A.right - B.right) < across;
    return 1;
}

// Answers 1 when a is to be read before b. Lines apart along the text go by position along it;
// overlapping ones with nearly equal starts go top to bottom, or right to left for vertical text,
// and the others by their start.
int is_swap_line(const OCR_LINE* a, const OCR_LINE* b, char dir, int tolerance)
{
    const OCR_COORDINATE& A = a->coord;
    const OCR_COORDINATE& B = b->coord;
    if (dir == OCR_DIR_HORIZONTAL) {
        if (A.right < B.left)
            return 1;
        if (A.left > B.right)
            return 0;
        if (std::abs(A.left - B.left) < tolerance)
            return A.top < B.top;
        return A.left < B.left;
    }
    if (dir == OCR_DIR_VERTICAL) {
        if (A.bottom < B.top)
            return 1;
        if (A.top > B.bottom)
            return 0;
        if (std::abs(A.top - B.top) < tolerance)
            return A.right > B.right;
        return A.top < B.top;
    }
    return 0;
}

int sort_line(OCR_LINE* holder, char dir, int tolerance, const OCR_PAGE_PARAM* param)
{
    if (!usable(holder) || !param)
        return 1;
    // Every line A absorbs each matching line wherever it stands in the list. A keeps its place,
    // so the outer walk can go on from it, and X is unlinked before the merge. The link does not
    // advance after a merge, so the next line is tested against the enlarged A.
    for (OCR_LINE* A = holder->lpNext; usable(A); A = A->lpNext) {
        OCR_LINE** link = &holder->lpNext;
        while (usable(*link)) {
            OCR_LINE* X = *link;
            if (X != A && is_merge_line(X, A, dir, tolerance, 2 * param->small_size)) {
                *link = usable(X->lpNext) ? X->lpNext : nullptr;
                X->lpNext = nullptr;
                merge_line(A, X, param);
            } else {
                link = &X->lpNext;
            }
        }
    }
    std::vector<OCR_LINE*> order;
    for (OCR_LINE* l = holder->lpNext; usable(l); l = l->lpNext)
        order.push_back(l);
    // is_swap_line is not transitive, which rules out std::sort. With tolerance 10 and overlapping
    // lines at (left, top) (0, 3), (8, 2) and (16, 1), the third precedes the second, the second
    // the first, and the first the third. This exchange loop ends after a fixed number of
    // comparisons regardless.
    for (size_t i = 0; i < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j)
            if (is_swap_line(order[j], order[i], dir, tolerance))
                std::swap(order[i], order[j]);
    OCR_LINE** link = &holder->lpNext;
    for (OCR_LINE* l : order) {
        *link = l;
        link = &l->lpNext;
    }
    *link = nullptr;
    return 1;
}

} // extern "C"

namespace {

// Takes the thick line L apart; the new lines in reading order, or null when
// records ran out (L then holds all its components again).
OCR_LINE* takeApart(OCR_SUBBLOCK* s, OCR_LINE* L, char d)
{
    const OCR_PAGE_PARAM* param = &s->PageParam;
    // W is a list head on the stack; its lpNext holds the words of the whole line, while V holds
    // the words of the one word being worked on. Between them and `lines`, these hold the
    // components while L is empty.
    seg_Word W{};
    std::vector<OCR_LINE*> lines;
    seg_Word* V = nullptr;
    int* positions = nullptr;
    // Gathers the components from the three places they can be in, back onto L, before releasing
    // the records. Component order may change, and the boundary is computed afresh from the list.
    auto fail = [&]() -> OCR_LINE* {
        dissolve(V, L->lpCpnt);
        dissolve(W.lpNext, L->lpCpnt);
        for (OCR_LINE* n : lines) {
            moveAll(n->lpCpnt, L->lpCpnt);
            releaseLine(n);
        }
        for (seg_component* c = L->lpCpnt; usable(c); c = c->lpNext)
            c->lpNext2 = c->lpNext;
        reget_line_boundary(L);
        OCR_free(positions);
        return nullptr;
    };
    if (!wordsOfComponents(L->lpCpnt, W.lpNext)) {
        // The unconverted components are set aside so that the words dissolve onto an empty head;
        // the two groups are then put together on L.
        seg_component* rest = L->lpCpnt;
        L->lpCpnt = nullptr;
        dissolve(W.lpNext, L->lpCpnt);
        moveAll(rest, L->lpCpnt);
        return fail();
    }
    cpnt_merge_word(W.lpNext, param->seg_width_diff, param->seg_high_diff);
    cal_modified_word(W.lpNext, param);
    analysis_of_abnormal_word(d, &W, param);

    for (seg_Word* D = W.lpNext; usable(D); D = D->lpNext) {
        if (!live(D) || !usable(D->lpCpnt))
            continue;
        D->nSize = get_present_high(D->lpCpnt, param);
        // D gives up its components before they are wrapped again one by one, so D and V never
        // both own them. If records run out, the ones still in cs are returned here, because
        // fail() looks only at V, W and the new lines.
        seg_component* cs = D->lpCpnt;
        D->lpCpnt = nullptr;
        D->nCpntCount = 0;
        if (!wordsOfComponents(cs, V)) {
            moveAll(cs, L->lpCpnt);
            return fail();
        }
        cpnt_merge_word(V, 0, 0);
        cal_modified_word(V, param);
        merge_small_word(d, V, L->nPresentHigh, param);

        const int ph = std::max(D->nSize, 1);
        const float ratio = static_cast<float>(alongSize(D, d)) / static_cast<float>(ph);
        // A word about as long as one character needs less ink to show a row. At a size of 20, a
        // length of 23 (ratio 1.15) gives threshold 20, and a length of 60 (ratio 3) gives 40.
        const int t = ratio < 1.2 ? ph : 2 * ph;
        int n = 0;
        if (get_word_line_profile(d, V, &positions, &n, t, horizontal(d) ? D->y2 : D->x2) != 1 || n < 1)
            return fail();
        // Rows are found per word, so its components may go only to the lines added from this
        // index on; sort_line joins the pieces of one row across words later.
        const size_t firstNew = lines.size();
        for (int i = 0; i < n; ++i) {
            OCR_LINE* nl = line_alloc();
            if (!usable(nl))
                return fail();
            // The inverted rectangles let the first component set the bounds. The line enters
            // `lines` at once, so that fail() can release it.
            nl->coord = nl->ori_coord = {OCR_COORD_EMPTY_MIN, OCR_COORD_EMPTY_MIN, OCR_COORD_EMPTY_MAX,
                                         OCR_COORD_EMPTY_MAX};
            nl->nDirection = d;
            std::copy(L->attri, L->attri + OCR_ATTRI_SIZE, nl->attri);
            nl->nState = 1;
            lines.push_back(nl);
        }
        for (seg_Word* w = V; usable(w); w = w->lpNext) {
            if (!live(w))
                continue;
            const int64_t centre = (static_cast<int64_t>(acrossStart(w, d)) + acrossEnd(w, d)) / 2;
            int pick = 0;
            int64_t nearest = -1;
            // The nearest row wins and a tie goes to the earlier position. With rows at 20 and 50,
            // a centre of 34 has gaps 14 and 16 and goes to the first.
            for (int i = 0; i < n; ++i) {
                const int64_t gap = std::llabs(centre - positions[i]);
                if (nearest < 0 || gap < nearest) {
                    nearest = gap;
                    pick = i;
                }
            }
            OCR_LINE* target = lines[firstNew + static_cast<size_t>(pick)];
            for (seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
                growByComponent(target->coord, target->ori_coord, c);
                ++target->nCharCount;
            }
            moveAll(w->lpCpnt, target->lpCpnt);
            w->nState = 5;
        }
        for (size_t i = firstNew; i < lines.size(); ++i)
            lines[i]->nPresentHigh = get_present_high(lines[i]->lpCpnt, param);
        // The live words were emptied just above and the joined ones in merge_small_word, so only
        // records are freed. V is null again for the next word.
        freeWords(V);
    }
    OCR_free(positions);
    freeWords(W.lpNext);
    // Lines that got nothing are dropped before joining.
    OCR_LINE holder{};
    OCR_LINE* tail = &holder;
    for (OCR_LINE* n : lines) {
        if (!usable(n->lpCpnt)) {
            releaseLine(n);
            continue;
        }
        tail->lpNext = n;
        tail = n;
    }
    tail->lpNext = nullptr;
    if (!holder.lpNext)
        return nullptr;
    sort_line(&holder, d, s->nCharSize, param);
    // Read after sorting, because joining and ordering can put another line at the head. The
    // holder lives on the stack and must not be referred to afterwards.
    return holder.lpNext;
}

} // namespace

// Walks the window's lines by the address of their link, so a thick line can be replaced by a
// chain of new ones in place. Windows of another type or without a settled direction are left
// untouched.
extern "C" int check_multiple_line(OCR_SUBBLOCK* s)
{
    if (!usable(s))
        return 1;
    const int direction = attr(s->attri, OCR_ATTR_DIRECTION);
    if (attr(s->attri, OCR_ATTR_TYPE) != 1 || (direction != 1 && direction != 2))
        return 1;
    const char d = direction == 1 ? OCR_DIR_HORIZONTAL : OCR_DIR_VERTICAL;
    OCR_LINE** link = &s->lpLine;
    while (usable(*link)) {
        OCR_LINE* L = *link;
        // The thickness is a plain difference of the edges. With a present height of 30, top 100
        // and bottom 145 give 45 / 30 = 1.5 and the line is taken apart; a bottom of 144 leaves it
        // alone.
        const int thickness = d == OCR_DIR_HORIZONTAL ? L->coord.bottom - L->coord.top : L->coord.right - L->coord.left;
        if (L->nPresentHigh <= 0 || !usable(L->lpCpnt) ||
            static_cast<float>(thickness) / static_cast<float>(L->nPresentHigh) < 1.5) {
            link = &L->lpNext;
            continue;
        }
        OCR_LINE* made = takeApart(s, L, d);
        if (!made) {
            link = &L->lpNext;
            continue;
        }
        OCR_LINE* last = made;
        while (usable(last->lpNext))
            last = last->lpNext;
        // The rest of the list is attached before releaseLine, which clears L's links. By then L's
        // components belong to the new lines.
        last->lpNext = usable(L->lpNext) ? L->lpNext : nullptr;
        *link = made;
        releaseLine(L);
        // Moves past the new lines, so they are not checked for thickness again in this pass.
        link = &last->lpNext;
    }
    return 1;
}
