// Words from components: the present height (dominant character size), word
// building with two gaps chosen by a bisection judged on the words, the small
// word operations later stages build on, and the line gap of a block.
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"
#include "libs/glyphon/Kernel/segmentation/WordType.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>


namespace {

bool usable(const void* p) { return !OCR_ALLOC_FAILED(p); }
int cw(const seg_component* c) { return c->x2 - c->x1 + 1; }
int chh(const seg_component* c) { return c->y2 - c->y1 + 1; }

// The present-height histogram of one or more component lists, over sizes
// 0 .. size - 1. Its counters are held only up to the largest size counted
// (the page's largest side is its size, but a list's components are small:
// the whole range cleared for every word cost more than the counting).
struct SizeHistogram {
    std::vector<int64_t> counter;
    int size = 1;
    int m = 0;
    explicit SizeHistogram(int pageSize) : size(std::max(pageSize, 1)) {}
    // The counter of size i (0 past the largest counted).
    int64_t at(int i) const { return static_cast<size_t>(i) < counter.size() ? counter[static_cast<size_t>(i)] : 0; }
    // Adds a list; returns the largest index of this list.
    int add(const seg_component* first)
    {
        int listMax = 0;
        for (const seg_component* c = first; usable(c); c = c->lpNext) {
            const int s = std::max(cw(c), chh(c));
            const int t = std::min(cw(c), chh(c));
            const int i = std::clamp(s, 0, size - 1);
            if (static_cast<size_t>(i) >= counter.size())
                counter.resize(static_cast<size_t>(i) + 1, 0);
            // The weight is the area of the component's box, 20 by 12 adding 240 to counter 20, so
            // a few characters outweigh many dots: ten dots of 3 by 3 add just 90 to counter 3.
            counter[static_cast<size_t>(i)] += static_cast<int64_t>(i) * t;
            listMax = std::max(listMax, i);
            m = std::max(m, i);
            const seg_component* n = c->lpNext;
            if (usable(n) && usable(n->lpNext) && n->lpNext->lpNext == n)
                break; // a two-member cycle
        }
        return listMax;
    }
    // Takes the strongest size near the page's present height if it holds up against the strongest
    // size anywhere, and otherwise falls back on smoothed counters over 0 .. m. Returns 0 if
    // nothing was counted. m is the argument, which hides the member of that name.
    int decide(int m, const OCR_PAGE_PARAM* p) const
    {
        m = std::min(m, size - 1);
        int64_t G = 0;
        int gIndex = 0;
        for (int i = 0; i <= m; ++i)
            if (at(i) > 0 && at(i) >= G) {
                G = at(i);
                gIndex = i;
            }
        // The range reaches further down than up: a present height of 30 with a margin of 4 gives
        // 22 to 34.
        const int loRaw = p->present_high - 2 * p->size_margin;
        const int lo = std::max(loRaw, 0);
        const int hi = std::min({p->present_high + p->size_margin, size - 1, static_cast<int>(counter.size()) - 1});
        int64_t V = 0;
        int R = 0;
        for (int i = lo; i <= hi; ++i)
            if (at(i) > 0 && at(i) >= V) {
                V = at(i);
                R = i;
            }
        // A peak in the range under a third of the overall one is not believed: 90 against 300
        // fails, 100 holds.
        if (3 * V < G) {
            R = 0;
            V = 0;
        }
        if (R == loRaw && 5 * V < G) {
            R = gIndex;
            V = G;
        }
        // Each size borrows half of its neighbours' counts, so a size spread over several counters
        // can win: 100, 120, 100 score 220 for the middle one. The two ends have a single
        // neighbour and take its count whole.
        if (R == 0 && m > 1) {
            int64_t best = V;
            auto consider = [&](int64_t value, int index) {
                if (value != 0 && value >= best) {
                    best = value;
                    R = index;
                }
            };
            consider(at(0) + at(1), 0);
            consider(at(m) + at(m - 1), m);
            for (int i = 1; i <= m - 1; ++i)
                consider(at(i - 1) / 2 + at(i) + at(i + 1) / 2, i);
        }
        return R;
    }
};

// The components are cut loose before word_free, so that the same ones can be built into new
// words.
void freeWordsKeepCpnts(seg_Word* w)
{
    while (usable(w)) {
        seg_Word* next = w->lpNext;
        w->lpCpnt = nullptr;
        word_free(w);
        w = next;
    }
}

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

int saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

} // namespace

int get_present_high(const seg_component* first, const OCR_PAGE_PARAM* param)
{
    if (!param || !usable(first))
        return 0;
    SizeHistogram h(param->max_page_size);
    h.add(first);
    return h.decide(h.m, param);
}

int get_present_high_by_word(const seg_Word* first, const OCR_PAGE_PARAM* param)
{
    if (!param || !usable(first))
        return 0;
    SizeHistogram h(param->max_page_size);
    int lastMax = 0;
    for (const seg_Word* w = first; usable(w); w = w->lpNext)
        lastMax = h.add(w->lpCpnt);
    return h.decide(lastMax, param);
}

// Has to run after each rebuild of the words, since analysis_word and GetWdType read nSize.
int get_all_word_high(OCR_BLOCK* block)
{
    for (seg_Word* w = block->lpWord; usable(w); w = w->lpNext)
        w->nSize = get_present_high(w->lpCpnt, &block->PageParam);
    return 0;
}

// Just the words in state 2, as cpnt_merge_word leaves them, are measured again; they return to
// state 1. nSize has to be set before GetWdType, which reads it.
int cal_modified_word(seg_Word* first, const OCR_PAGE_PARAM* param)
{
    for (seg_Word* w = first; usable(w); w = w->lpNext) {
        if (w->nState != 2)
            continue;
        w->nSize = get_present_high(w->lpCpnt, param);
        w->nWordType = GetWdType(w, param->present_high - param->size_margin, param->present_high, 1);
        w->nState = 1;
    }
    return 1;
}

// Returns 1 if c, widened by the gaps, meets a component of the word, else -1. With add set c
// becomes the first component and its lpNext is overwritten. The word's rectangle is not updated,
// so cpnt_adjust_word must follow.
int word_in(seg_component* c, seg_Word* w, int add, int dx, int dy)
{
    // With dx = 5 a component at x 20..30 reaches 15..35, so one that ends at 15 still counts.
    const int X1 = c->x1 - dx, X2 = c->x2 + dx, Y1 = c->y1 - dy, Y2 = c->y2 + dy;
    for (const seg_component* m = w->lpCpnt; usable(m); m = m->lpNext) {
        if (m->x1 <= X2 && m->x2 >= X1 && m->y1 <= Y2 && m->y2 >= Y1) {
            if (add) {
                c->lpNext = w->lpCpnt;
                w->lpCpnt = c;
                ++w->nCpntCount;
            }
            return 1;
        }
    }
    return -1;
}

// The rectangle test spares the walk over the components. It agrees with word_in as long as the
// word's rectangle covers its components, which is why each added component must also widen it.
int cpnt_check_in(seg_component* c, seg_Word* w, int add, int dx, int dy)
{
    if (w->y2 < c->y1 - dy || w->y1 > c->y2 + dy || w->x2 < c->x1 - dx || w->x1 > c->x2 + dx)
        return -1;
    return word_in(c, w, add, dx, dy);
}

int touch_word(const seg_Word* a, seg_Word* b, int dx, int dy)
{
    for (seg_component* c = a->lpCpnt; usable(c); c = c->lpNext)
        if (cpnt_check_in(c, b, 0, dx, dy) == 1)
            return 1;
    return -1;
}

int cpnt_adjust_word(const seg_component* c, seg_Word* w)
{
    w->x1 = std::min(w->x1, c->x1);
    w->x2 = std::max(w->x2, c->x2);
    w->y1 = std::min(w->y1, c->y1);
    w->y2 = std::max(w->y2, c->y2);
    w->ox1 = std::min(w->ox1, c->ox1);
    w->ox2 = std::max(w->ox2, c->ox2);
    w->oy1 = std::min(w->oy1, c->oy1);
    w->oy2 = std::max(w->oy2, c->oy2);
    return 0;
}

// A word absorbs the others it touches and sweeps again until a sweep adds nothing, because a
// grown word can reach further. The word passed as first is never absorbed itself, so the caller's
// pointer to the list stays valid; absorbed words are freed, so pointers to them do not.
int cpnt_merge_word(seg_Word* first, int dx, int dy)
{
    for (seg_Word* W = first; usable(W); W = W->lpNext) {
        if (W->nState == 5)
            continue;
        bool absorbed;
        do {
            absorbed = false;
            seg_Word* prev = first;
            seg_Word* O = first->lpNext;
            while (usable(O)) {
                seg_Word* next = O->lpNext;
                if (O != W && O->nState != 5 && O->x2 + dx >= W->x1 && W->x2 + dx >= O->x1 && O->y2 + dy >= W->y1 &&
                    O->y1 <= W->y2 + dy && touch_word(W, O, dx, dy) == 1) {
                    W->x1 = std::min(W->x1, O->x1);
                    W->x2 = std::max(W->x2, O->x2);
                    W->y1 = std::min(W->y1, O->y1);
                    W->y2 = std::max(W->y2, O->y2);
                    W->ox1 = std::min(W->ox1, O->ox1);
                    W->ox2 = std::max(W->ox2, O->ox2);
                    W->oy1 = std::min(W->oy1, O->oy1);
                    W->oy2 = std::max(W->oy2, O->oy2);
                    seg_component* tail = W->lpCpnt;
                    if (usable(tail)) {
                        while (usable(tail->lpNext))
                            tail = tail->lpNext;
                        tail->lpNext = O->lpCpnt;
                    } else {
                        W->lpCpnt = O->lpCpnt;
                    }
                    W->nCpntCount += O->nCpntCount;
                    prev->lpNext = next;
                    O->lpCpnt = nullptr;
                    O->lpNext = nullptr;
                    word_free(O);
                    // The size and type are out of date now; state 2 tells cal_modified_word to
                    // renew them.
                    W->nState = 2;
                    absorbed = true;
                } else {
                    prev = O;
                }
                O = next;
            }
        } while (absorbed);
    }
    return 1;
}

// Builds the block's words afresh with the gaps now in PageParam. It walks lpNext2 from the node
// head, because word_in rewrites lpNext as components move into words; lpNext2 must therefore keep
// the block order throughout. Returns -1 if a word cannot be allocated, leaving the block without
// words.
int merge_cpnt_to_word(OCR_BLOCK* block, seg_component* head)
{
    freeWordsKeepCpnts(block->lpWord);
    block->lpWord = nullptr;
    const int dx = block->PageParam.seg_width_diff;
    const int dy = block->PageParam.seg_high_diff;
    seg_Word* first = nullptr;
    seg_Word* tail = nullptr;
    seg_Word* recent = nullptr;
    for (seg_component* c = head ? head->lpNext2 : nullptr; usable(c);) {
        seg_component* next = c->lpNext2;
        bool placed = false;
        if (recent && cpnt_check_in(c, recent, 1, dx, dy) == 1) {
            cpnt_adjust_word(c, recent);
            placed = true;
        } else {
            for (seg_Word* w = first; w; w = w->lpNext)
                if (cpnt_check_in(c, w, 1, dx, dy) == 1) {
                    cpnt_adjust_word(c, w);
                    placed = true;
                    break;
                }
        }
        if (!placed) {
            seg_Word* w = word_alloc();
            if (OCR_ALLOC_FAILED(w)) {
                freeWordsKeepCpnts(first);
                return -1;
            }
            seg::wordOfComponent(w, c);
            w->lpNext = nullptr;
            (tail ? tail->lpNext : first) = w;
            tail = w;
            recent = w;
        }
        c = next;
    }
    // A component joins the first word it touches even if it touches two; words bridged in that
    // way are brought together here.
    if (first)
        cpnt_merge_word(first, dx, dy);
    block->lpWord = first;
    return 1;
}

// Adds up the component sizes across the word in bins along it, to tell whether lines are stacked
// in it. Returns -1 if so, 1 for a good word and 2 if it has at most two character-sized
// components. With flag 0 the bins run along x, otherwise along y. The area covers the boxes of
// all components.
int check_word(const seg_Word* w, int flag, int* area, const OCR_PAGE_PARAM* p)
{
    *area = 0;
    const int ph = p->present_high;
    // A bin covers about a tenth of the present height: 30 gives d = 3 and a limit T of 45, one
    // and a half characters.
    const int d = ph > 9 ? ph / 10 : 1;
    const int T = static_cast<int>(1.5 * ph);
    const int qlo = p->min_char_size - p->size_margin;
    const int end = flag == 0 ? w->x2 : w->y2;
    if (end < 0)
        return 2;
    std::vector<int> counter(static_cast<size_t>(end) + 20, 0);
    int lo = INT_MAX, hi = INT_MIN, counted = 0;
    int64_t a = 0;
    for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
        const int s1 = flag == 0 ? c->x1 : c->y1;
        const int s2 = flag == 0 ? c->x2 : c->y2;
        const int ia = std::max(s1 / d, 0);
        const int ib = std::min(end, s2 / d);
        lo = std::min(lo, ia);
        hi = std::max(hi, ib);
        a += static_cast<int64_t>(cw(c)) * chh(c);
        // Larger and smaller components stay out of the profile, though their area has been added
        // above.
        if (inRange(std::max(cw(c), chh(c)), qlo, ph)) {
            const int add = flag == 0 ? chh(c) : cw(c);
            for (int i = ia; i <= ib; ++i)
                counter[static_cast<size_t>(i)] += add;
            ++counted;
        }
    }
    *area = saturate(a);
    hi = std::min(hi, end);
    int N = 0, O = 0;
    for (int i = lo; i <= hi && lo != INT_MAX; ++i) {
        if (counter[static_cast<size_t>(i)] != 0)
            ++N;
        if (counter[static_cast<size_t>(i)] > T)
            ++O;
    }
    // The word fails when more than a third of its filled bins exceed T: 29 filled with 10 over
    // gives 2 and fails, 30 with 10 over passes.
    if (O > 0 && N / O <= 2)
        return -1;
    return counted > 2 ? 1 : 2;
}

// Judges the words for get_proper_word: 0 accepts them, -1 asks for a narrower gap because words
// have run together, 1 asks for a wider one because they are too short. Words with nSize outside
// the character range are counted but not examined. The two sums receive the accepted areas by
// direction, whatever the verdict.
int analysis_word(OCR_BLOCK* block, int* hsum, int* vsum)
{
    const OCR_PAGE_PARAM* p = &block->PageParam;
    int64_t h = 0, v = 0, examined = 0, good = 0, shortArea = 0;
    int words = 0, shorts = 0;
    const int lo = p->min_char_size - p->size_margin;
    const int hi = p->present_high + p->size_margin;
    for (const seg_Word* w = block->lpWord; usable(w); w = w->lpNext) {
        ++words;
        if (!inRange(w->nSize, lo, hi))
            continue;
        const int flag = (w->x2 - w->x1 >= w->y2 - w->y1) ? 0 : 1;
        int area = 0;
        const int j = check_word(w, flag, &area, p);
        examined += area;
        if (j != -1) {
            good += area;
            (flag == 0 ? h : v) += area;
            if (j == 2) {
                ++shorts;
                shortArea += area;
            }
        }
    }
    if (hsum)
        *hsum = saturate(h);
    if (vsum)
        *vsum = saturate(v);
    // With under 80 percent of the area accepted, the short words decide the verdict: of 1000
    // examined and 700 accepted, 600 short gives 1 and 400 short gives -1.
    if (examined > 0 && static_cast<double>(good) / static_cast<double>(examined) < 0.8)
        return static_cast<double>(shortArea) / static_cast<double>(examined) > 0.5 ? 1 : -1;
    // The quotient is a whole number: 6 short words of 10 pass this test, 5 of 10 do not.
    if (shorts > 0 && words / shorts <= 1) {
        if (examined <= 0)
            return 0;
        return static_cast<double>(shortArea) / static_cast<double>(examined) > 0.5 ? 1 : 0;
    }
    return 0;
}

// This overwrites the block order that lpNext2 held during the search, so it may run only when no
// further rebuild of the words is to follow.
int arrange_blk_word_cpnt(OCR_BLOCK* block)
{
    for (seg_Word* w = block->lpWord; usable(w); w = w->lpNext)
        for (seg_component* c = w->lpCpnt; usable(c); c = c->lpNext)
            c->lpNext2 = c->lpNext;
    return 1;
}

// Builds words, has analysis_word judge them and changes the gap until they are accepted. Returns
// 1 then, 0 if the search stopped at a limit and the words at hand were kept, and -1 if an
// allocation failed or the search was given up and the whole block became one word. Direction 1
// varies the width gap, 2 the height gap, other values both; the last gaps stay in PageParam.
int get_proper_word(int* direction, OCR_BLOCK* block)
{
    if (!usable(block))
        return -1;
    seg_component* head = cpnt_alloc();
    if (OCR_ALLOC_FAILED(head))
        return -1;
    head->lpNext = head->lpNext2 = block->lpCpnt[OCR_BLK_CPNT];
    OCR_PAGE_PARAM* p = &block->PageParam;
    // After a failed build the block's components are put back in block order.
    auto restoreBlockOrder = [&]() {
        for (seg_component* c = head->lpNext2; usable(c); c = c->lpNext2)
            c->lpNext = c->lpNext2;
        block->lpCpnt[OCR_BLK_CPNT] = head->lpNext2;
        cpnt_free(head);
    };
    if (merge_cpnt_to_word(block, head) == -1) {
        restoreBlockOrder();
        return -1;
    }
    get_all_word_high(block);
    // lower is the largest gap found too narrow, upper the smallest found too wide. The far
    // starting values keep the bracket test below from holding before both have been found.
    int lower = -32767, upper = 32767;
    bool lowerSet = false, upperSet = false;
    const int dir = get_attribute(OCR_ATTR_DIRECTION, block->attri, nullptr);
    int prevGap = 0, prevJudgement = 0;
    bool atLimit = false, giveUp = false;
    int hsum = 0, vsum = 0;
    for (;;) {
        const int j = analysis_word(block, &hsum, &vsum);
        if (j == 0)
            break;
        const int g0 = dir == 2 ? p->seg_high_diff : p->seg_width_diff;
        int g = g0;
        const int M = std::max(p->seg_width_diff, p->seg_high_diff);
        // The verdict has changed sides, so the right gap lies between the last two. Starting at
        // 12: too narrow gives 24, too wide gives 18, too wide again gives (18 + 12) / 2 = 15.
        if (prevJudgement != 0 && (j > 0) != (prevJudgement > 0)) {
            // A step of 3 or less, or a gap under a third of the present height, ends the
            // refining, and the present words are kept.
            if (p->present_high / 3 > M || std::abs(M - prevGap) <= 3) {
                atLimit = true;
                break;
            }
            if (j < 0) {
                upper = std::min(upper, g);
                upperSet = true;
            } else {
                lower = std::max(lower, g);
                lowerSet = true;
            }
            g = (g + prevGap) / 2;
        } else if (j < 0) {
            upper = std::min(upper, g);
            upperSet = true;
            g = lowerSet ? (g + lower) / 2 : g / 2;
            if (M < 1) {
                atLimit = true;
                break;
            }
        } else {
            lower = std::max(lower, g);
            lowerSet = true;
            g = upperSet ? (g + upper) / 2 : 2 * g;
            if (2 * p->present_high < M) {
                atLimit = true;
                break;
            }
        }
        if (dir == 2)
            p->seg_high_diff = g;
        else if (dir == 1)
            p->seg_width_diff = g;
        else
            p->seg_width_diff = p->seg_high_diff = g;
        prevJudgement = j;
        // The gap just judged, not the one now set, because the next change of verdict is halved
        // against it.
        prevGap = g0;
        // The search is given up when the bracket has become narrower than small_size, or a gap
        // being varied has fallen below it.
        if (p->small_size + lower > upper || (p->seg_high_diff < p->small_size && dir != 1) ||
            (p->seg_width_diff < p->small_size && dir != 2)) {
            giveUp = true;
            break;
        }
        if (merge_cpnt_to_word(block, head) == -1) {
            restoreBlockOrder();
            return -1;
        }
        get_all_word_high(block);
    }
    if (giveUp) {
        // One word holding every component of the block, in block order.
        freeWordsKeepCpnts(block->lpWord);
        block->lpWord = nullptr;
        seg_Word* w = word_alloc();
        if (OCR_ALLOC_FAILED(w)) {
            restoreBlockOrder();
            return -1;
        }
        // cpnt_adjust_word compares with the coordinates already there, so they must be reset
        // before the first component is added.
        reset_coord_of_word(w);
        seg_component* tail = nullptr;
        for (seg_component* c = head->lpNext2; usable(c); c = c->lpNext2) {
            c->lpNext = c->lpNext2;
            cpnt_adjust_word(c, w);
            tail = c;
        }
        (void)tail;
        w->lpCpnt = head->lpNext2;
        block->lpWord = w;
        block->lpCpnt[OCR_BLK_CPNT] = nullptr;
        cpnt_free(head);
        return -1;
    }
    // The direction with the larger accepted area wins; equal sums give 1.
    if (direction)
        *direction = hsum > vsum ? 0 : 1;
    cpnt_free(head);
    block->lpCpnt[OCR_BLK_CPNT] = nullptr;
    arrange_blk_word_cpnt(block);
    Word_Post(block);
    return atLimit ? 0 : 1;
}

// Direction 2 treats the words as type 6 and direction 1 as type 1; nWordType is written just
// where the type is measured.
int Word_Post(OCR_BLOCK* block)
{
    const OCR_PAGE_PARAM* p = &block->PageParam;
    const int dir = get_attribute(OCR_ATTR_DIRECTION, block->attri, nullptr);
    for (seg_Word* w = block->lpWord; usable(w); w = w->lpNext) {
        int t;
        if (dir == 2)
            t = 6;
        else if (dir == 1)
            t = 1;
        else {
            t = GetWdType(w, p->present_high - p->size_margin, p->present_high, 1);
            w->nWordType = t;
        }
        if (t <= 12)
            re_cut_word(w, t, p);
    }
    return 1;
}

// A word more than 1.4 times as thick as its nSize has its profile taken again: 45 over 30 gives
// 1.5 and qualifies. Types 1 to 5 are measured by height and 6 to 10 by width; a word without a
// measured size is left as it is.
int re_cut_word(seg_Word* w, int type, const OCR_PAGE_PARAM* p)
{
    if (type < 1 || type > 10 || w->nSize <= 0)
        return 1;
    const float ph = static_cast<float>(w->nSize);
    if (type <= 5) {
        if (static_cast<float>(w->y2 - w->y1) / ph > 1.4f)
            re_get_word_profile(0, w, w->nSize, 0, p->max_page_size, 1, p);
    } else if (static_cast<float>(w->x2 - w->x1) / ph > 1.4f) {
        re_get_word_profile(1, w, w->nSize, 0, p->max_page_size, 1, p);
    }
    return 1;
}

int reassign_orig_words(seg_Word* first)
{
    for (seg_Word* w = first; usable(w); w = w->lpNext) {
        const seg_component* c = w->lpCpnt;
        if (!usable(c)) {
            OCR_printf("reassign_orig_words: a word without components\n");
            return -1;
        }
        // Starting from the first component rather than the old rectangle lets the new one shrink
        // as well as grow.
        w->ox1 = c->ox1;
        w->ox2 = c->ox2;
        w->oy1 = c->oy1;
        w->oy2 = c->oy2;
        for (; usable(c); c = c->lpNext) {
            w->ox1 = std::min(w->ox1, c->ox1);
            w->ox2 = std::max(w->ox2, c->ox2);
            w->oy1 = std::min(w->oy1, c->oy1);
            w->oy2 = std::max(w->oy2, c->oy2);
        }
    }
    return 1;
}

// The page rectangle is replaced by the working one; reassign_orig_words can build it again from
// the components.
int change_for_skew(seg_Word* first)
{
    for (seg_Word* w = first; usable(w); w = w->lpNext) {
        w->ox1 = w->x1;
        w->ox2 = w->x2;
        w->oy1 = w->y1;
        w->oy2 = w->y2;
    }
    return 0;
}

// Returns -1 when the component was placed and 0 when no word took it. It must lie wholly inside
// both window and word, so neither rectangle needs to grow.
int in_word(seg_component* c, OCR_BLOCK* block)
{
    const int dx = block->PageParam.seg_width_diff;
    const int dy = block->PageParam.seg_high_diff;
    for (OCR_SUBBLOCK* s = block->lpSubBlock; usable(s); s = s->lpNext) {
        if (!(s->coord.left <= c->x1 && s->coord.right >= c->x2 && s->coord.top <= c->y1 && s->coord.bottom >= c->y2))
            continue;
        for (seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
            if (w->x1 <= c->x1 && w->x2 >= c->x2 && w->y1 <= c->y1 && w->y2 >= c->y2 &&
                word_in(c, w, 0, dx, dy) == 1) {
                // word_in was asked without add and the linking is done here, because both links
                // have to be set.
                c->lpNext = c->lpNext2 = w->lpCpnt;
                w->lpCpnt = c;
                ++w->nCpntCount;
                return -1;
            }
        }
    }
    return 0;
}

// Returns the smallest distance between components that face each other: in y for those sharing
// some x with flag 0, in x for those sharing some y otherwise, and 32767 if none do. Components
// that overlap on the measured axis are passed over.
int get_linediff(int flag, const seg_Word* a, const seg_Word* b)
{
    int best = 32767;
    for (const seg_component* ca = a->lpCpnt; usable(ca); ca = ca->lpNext) {
        for (const seg_component* cb = b->lpCpnt; usable(cb); cb = cb->lpNext) {
            int dist;
            if (flag == 0) {
                if (!(ca->x1 <= cb->x2 && cb->x1 <= ca->x2))
                    continue;
                if (ca->y1 >= cb->y2)
                    dist = ca->y1 - cb->y2;
                else if (cb->y1 >= ca->y2)
                    dist = cb->y1 - ca->y2;
                else
                    continue;
            } else {
                if (!(ca->y1 <= cb->y2 && cb->y1 <= ca->y2))
                    continue;
                if (ca->x1 >= cb->x2)
                    dist = ca->x1 - cb->x2;
                else if (cb->x1 >= ca->x2)
                    dist = cb->x1 - ca->x2;
                else
                    continue;
            }
            best = std::min(best, dist);
            break; // the first facing component decides for ca
        }
    }
    return best;
}

// Finds the commonest distance between a word and its nearest neighbour and sets both gaps to it
// plus len_0_03in, replacing the earlier ones. With flag 0 the neighbours lie above and below,
// otherwise to the sides.
int cal_linediff(int flag, OCR_BLOCK* block)
{
    OCR_PAGE_PARAM* p = &block->PageParam;
    const int size = std::max(p->max_page_size, 3);
    std::vector<int> counter(static_cast<size_t>(size), 0);
    const int lo = p->min_char_size - p->size_margin;
    const int hi = p->present_high + p->size_margin;
    const int tall = 6 * p->present_high;
    for (const seg_Word* a = block->lpWord; usable(a); a = a->lpNext) {
        if (!inRange(a->nSize, lo, hi))
            continue;
        const seg_Word* partner = nullptr;
        int partnerDist = 0;
        for (const seg_Word* b = block->lpWord; usable(b); b = b->lpNext) {
            if (b == a || !inRange(b->nSize, lo, hi))
                continue;
            int dist;
            if (flag == 0) {
                if (a->y2 - a->y1 > tall || b->y2 - b->y1 > tall || !(a->x1 <= b->x2 && b->x1 <= a->x2))
                    continue;
                dist = a->y1 > b->y1 ? a->y1 - b->y2 : b->y1 - a->y2;
            } else {
                if (a->x2 - a->x1 > tall || b->x2 - b->x1 > tall || !(a->y1 <= b->y2 && b->y1 <= a->y2))
                    continue;
                dist = a->x1 > b->x1 ? a->x1 - b->x2 : b->x1 - a->x2;
            }
            if (partner ? dist <= partnerDist : dist < p->max_page_size) {
                partner = b;
                partnerDist = dist;
            }
        }
        if (!partner)
            continue;
        // The word boxes choose the partner, but the components give the distance, which is finer
        // where the outlines are uneven.
        const int d = get_linediff(flag, a, partner);
        // Keeps d - 1 and d + 1 inside the counters and leaves out words that meet without a gap.
        if (d > 0 && d <= size - 2) {
            // A distance votes for its neighbours too: 11 and 13 both vote for 12, which wins with
            // two.
            ++counter[static_cast<size_t>(d - 1)];
            ++counter[static_cast<size_t>(d)];
            ++counter[static_cast<size_t>(d + 1)];
        }
    }
    // A tie goes to the smaller distance. Without votes G stays 0 and both gaps become len_0_03in
    // alone.
    int G = 0;
    for (int i = 1; i < size; ++i)
        if (counter[static_cast<size_t>(i)] > counter[static_cast<size_t>(G)])
            G = i;
    p->seg_high_diff = p->len_0_03in + G;
    p->seg_width_diff = p->seg_high_diff;
    seg_line_gap = G;
    return 0;
}
