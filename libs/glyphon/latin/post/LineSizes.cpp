// Line size classes and heights: whether a line's characters are of one type
// size (so that heights can tell capitals from small letters), the height
// clusters, the average tall, short and middle heights, the local baseline
// and x-line, and the cutting of a line image into character boxes.
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/latin/post/PostKit.h"

#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <cstdlib>
#include <cstring>

using namespace glyphon::latin::post;

namespace {

// Measures characters by their inclusive box edges and turns the heights into size_mark: 1 for one
// type size, -1 for mixed sizes, 2 for a line settled by its neighbours, 0 while undecided.
// SingleLine_Size_Detect judges a line by its own height ranges, asking Is_SameSize_Line about
// doubtful spreads, and MultiLine_Size_Detect then revisits lines left at 0 or -1. The averages
// and neighbour values give other passes something to compare a character with. Separately,
// linePreProcessing copies a line out of the page and has SplitLine rebuild its character list
// from the ink.
uint16_t h16(const OCN_CHAR* c) { return static_cast<uint16_t>(c->box.bottom - c->box.top + 1); }

// SingleLine_Size_Detect and Is_SameSize_Line both filter with this and tallMeasured, so the
// limits one finds and the heights the other counts come from the same characters. A change to the
// filter has to reach both.
bool measurable(uint16_t k)
{
    return isLetterOrDigit(k) && !ispunc(k) && !iscasec(k) && !isposc(k) && k != 'K' && k != 'k';
}

// A tall character counts only if its reading is firm: unsuspected, not one of the shapes whose
// height misleads, and with no bracket, slash or bar among its candidates.
bool tallMeasured(const OCN_CHAR* c)
{
    return ishigh(code(c)) && c->suspect == 0 && !Is_ShapeSusp_Char(c) && !Is_Special_TallChar(c) &&
           !Has_TallPunc_In_SuspList(c);
}

struct Range {
    uint16_t lo = 0, hi = 0;
    bool seen = false;
    void add(uint16_t h)
    {
        if (!seen || h < lo)
            lo = h;
        if (!seen || h > hi)
            hi = h;
        seen = true;
    }
    // A range that got no height stays 0 to 0, so a product of 0 means the class is absent;
    // callers pass 0, 0 on for the same meaning.
    bool exists() const { return static_cast<long>(lo) * hi > 0; }
    // The division is in whole numbers: for a lowest height of 20 the limit is 26, so heights up
    // to 25 are even.
    bool even() const { return hi < 4 * lo / 3; }
};

struct Pair {
    uint16_t count = 0, sum = 0;
    void add(int v)
    {
        ++count;
        sum = static_cast<uint16_t>(sum + v);
    }
    // The mean is cut to a whole number, and 0 stands for no samples.
    int16_t mean() const { return count ? static_cast<int16_t>(sum / count) : 0; }
};

// Shared body of the two height collections. The first takes only unsuspected characters that are
// not of type 7; the second also admits suspect mark 3, ignores the type and lets iscasec
// characters count. The results are cleared before the null check, so a failed call leaves 0 in
// every result it was given.
int collect(OCN_LINE* line, int16_t* s, int16_t* t, int16_t* m, int16_t* b, bool second)
{
    for (int16_t* o : {s, t, m, b})
        if (o)
            *o = 0;
    if (!line || !s || !t || !m || !b)
        return 0;
    Pair tall, shrt, mid, base;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t k = code(c);
        if (second ? (c->suspect != 0 && c->suspect != 3) : (c->char_type == 7 || c->suspect != 0))
            continue;
        const bool baseSample =
            second ? (isabovebaseline(k) && !ispunc(k)) : (!isposc(k) && isabovebaseline(k) && !ispunc(k));
        // The baseline is the row just below the character, counted from the line's top.
        if (baseSample)
            base.add(c->box.bottom + 1 - line->box.top);
        if (!isLetterOrDigit(k) || (!second && iscasec(k)))
            continue;
        if (ishigh(k) && !(second ? Is_Special_TallChar(c) : Is_ShapeSusp_Char(c))) {
            tall.add(h16(c));
            continue;
        }
        if (isshort(k))
            shrt.add(h16(c));
        else if (ismiddle(k))
            mid.add(h16(c));
    }
    // Baseline samples alone are not enough: without a single height the call fails and the
    // baseline is not handed out.
    if (!tall.count && !shrt.count && !mid.count)
        return 0;
    *s = shrt.mean();
    *t = tall.mean();
    *m = mid.mean();
    *b = base.mean();
    // Tall and short averages within two pixels cannot tell the classes apart. The first
    // collection drops the tall one; the second drops the class with fewer characters and keeps
    // both on a tie. With short 20 from five characters and tall 22 from three, tall becomes 0.
    if (*t <= *s + 2) {
        if (!second)
            *t = 0;
        else if (shrt.count > tall.count)
            *t = 0;
        else if (tall.count > shrt.count)
            *s = 0;
    }
    // A middle average has to lie between the short and the tall one; outside them it is dropped
    // rather than passed on.
    if ((*t > 0 && *m > *t) || *s > *m)
        *m = 0;
    return 1;
}

// Slots P1..P4 before the current character and N1..N4 after it.
template <class Value>
int localValue(const OCN_CHAR* window, const OCN_CHAR* current, int* out, Value value)
{
    if (out)
        *out = 0;
    if (!current || !out)
        return 0;
    int P[4] = {}, N[4] = {};
    int n = 0;
    for (const OCN_CHAR* c = window; c && c != current; c = c->next) {
        if (n == 4)
            return 0;
        P[n++] = value(c);
    }
    n = 0;
    for (const OCN_CHAR* c = current->next; c && n < 4; c = c->next)
        N[n++] = value(c);
    uint16_t sum = 0, count = 0;
    // With four characters in front, the pairs run outwards from the current one: P[3] and N[0]
    // are its direct neighbours.
    const int order[4][2] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}};
    for (int k = 0; k < 4; ++k) {
        for (int v : {P[order[k][0]], N[order[k][1]]})
            if (v) {
                sum = static_cast<uint16_t>(sum + v);
                ++count;
            }
        // Three samples are enough, so farther characters count only where nearer ones gave too
        // few. If the first pair gives 30 and 32 and the second only 31, the search stops with 93
        // / 3 = 31.
        if (k < 3 && count > 2)
            break;
    }
    if (count == 0 || sum == 0)
        return 0;
    *out = sum / count;
    return 1;
}

} // namespace

extern "C" {

int Is_ShapeSusp_Char(const OCN_CHAR* c)
{
    if (!c)
        return 0;
    const uint16_t k = code(c);
    return k == '0' || k == '8' || k == '5' || k == '2' || k == 'K' || k == 'k';
}

int Is_Special_TallChar(const OCN_CHAR* c)
{
    if (!c)
        return 0;
    const uint16_t k = code(c);
    return k == 'J' || k == 'j' || k == 'f' || k == 'Q';
}

int Has_TallPunc_In_SuspList(const OCN_CHAR* c)
{
    if (!c)
        return 0;
    // Slot 0 is the reading itself; only the alternatives after it are searched.
    for (int i = 1; i < OCN_CODE_COUNT; ++i)
        switch (c->codes[i]) {
        case '(': case ')': case '/': case '[': case '\\': case ']': case '|':
            return 1;
        default:
            break;
        }
    return 0;
}

int Coll_PostLine_Height(OCN_LINE* line, int16_t* s, int16_t* t, int16_t* m, int16_t* b)
{
    return collect(line, s, t, m, b, false);
}

int Second_Coll_PostLine_Height(OCN_LINE* line, int16_t* s, int16_t* t, int16_t* m, int16_t* b)
{
    return collect(line, s, t, m, b, true);
}

int Coll_Posch_Baseline(int lineTop, const OCN_CHAR* window, const OCN_CHAR* current, int* value)
{
    return localValue(window, current, value, [&](const OCN_CHAR* c) {
        const uint16_t k = code(c);
        return c->char_type != 7 && k != 0 && !isposc(k) && isabovebaseline(k) && !ispunc(k)
                   ? c->box.bottom + 1 - lineTop
                   : 0;
    });
}

// Despite the name, only short characters are sampled, so the value is the local top of the small
// letters, counted from the line's top.
int Coll_Posch_Ascenderline(int lineTop, const OCN_CHAR* window, const OCN_CHAR* current, int* value)
{
    return localValue(window, current, value, [&](const OCN_CHAR* c) {
        const uint16_t k = code(c);
        return c->char_type != 7 && isabovebaseline(k) && !ispunc(k) && isshort(k) ? c->box.top - lineTop : 0;
    });
}

// Sorts one height into at most three clusters, kept in rising order of their means; a count of 0
// marks a free slot, so the caller has to clear both arrays before the first character. With
// factor 1.55, heights 20 and 32 open two clusters, 21 joins the first, 12 moves both up and
// becomes the new lowest. A 60 then fits none of the three and the answer is 0, with the clusters
// unchanged.
int Classify_Line_Size(const OCN_CHAR* c, uint16_t* mean, uint16_t* count, float factor)
{
    if (!c || !mean || !count)
        return 0;
    const uint16_t h = h16(c);
    // A factor under 1.2 is replaced by 1, so that any height different from the means opens a new
    // cluster while slots are free.
    const float f = factor < 1.2f ? 1.0f : factor;
    auto far = [&](int x, int y) { return static_cast<float>(x) > f * static_cast<float>(y); };
    auto found = [&](int k) {
        mean[k] = h;
        count[k] = 1;
    };
    auto join = [&](int k) {
        // The running mean is rounded down at each step, so it can depend slightly on the order of
        // the characters.
        mean[k] = static_cast<uint16_t>((h + mean[k] * count[k]) / (count[k] + 1));
        ++count[k];
    };
    const int n = (count[0] ? 1 : 0) + (count[1] ? 1 : 0) + (count[2] ? 1 : 0);
    if (n == 0) {
        found(0);
    } else if (n == 1) {
        if (far(mean[0], h)) {
            mean[1] = mean[0];
            count[1] = count[0];
            found(0);
        } else if (far(h, mean[0])) {
            found(1);
        } else {
            join(0);
        }
    } else if (n == 2) {
        if (far(mean[0], h)) {
            // The higher clusters move up before the new one is written, the topmost first; the
            // other order would overwrite a mean not yet copied.
            mean[2] = mean[1];
            count[2] = count[1];
            mean[1] = mean[0];
            count[1] = count[0];
            found(0);
        } else if (far(h, mean[0]) && far(mean[1], h)) {
            mean[2] = mean[1];
            count[2] = count[1];
            found(1);
        } else if (far(h, mean[1])) {
            found(2);
        } else if (far(h, mean[0])) {
            join(1);
        } else {
            join(0);
        }
    } else {
        if (far(mean[0], h) || far(h, mean[2]))
            return 0;
        if (far(h, mean[1]))
            join(2);
        else if (far(h, mean[0]))
            join(1);
        else
            join(0);
    }
    return 1;
}

// Divides the average tall height by the average short one, multiplied out into a single division:
// two tall characters totalling 60 and three short ones totalling 60 give 180 / 120 = 1.5. On
// failure the ratio is left unwritten.
int Static_Tall_Low_ratio(OCN_LINE* line, float* ratio)
{
    if (!line || !ratio)
        return 0;
    uint16_t tallSum = 0, tallCount = 0, shortSum = 0, shortCount = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t k = code(c);
        if (ishigh(k) && !iscasec(k)) {
            tallSum = static_cast<uint16_t>(tallSum + h16(c));
            ++tallCount;
        } else if (isshort(k) && !iscasec(k)) {
            shortSum = static_cast<uint16_t>(shortSum + h16(c));
            ++shortCount;
        }
    }
    if (!shortCount || !tallCount || !shortSum)
        return 0;
    *ratio = static_cast<float>(tallSum * shortCount) / static_cast<float>(shortSum * tallCount);
    return 1;
}

// If none of the tests below applies, size_mark keeps the value it came with.
int SingleLine_Size_Detect(OCN_LINE* line)
{
    if (!line || !line->char_list)
        return 0;
    if (line->size_mark == 1)
        return 1;
    int N = 0, A = 0;
    Range amb, tall, shrt, mid;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        ++N;
        const uint16_t k = code(c), h = h16(c);
        // These characters say little about size by their class, but their overall spread still
        // serves as evidence when they make up most of the line.
        if (iscasec(k) || isposc(k) || Is_ShapeSusp_Char(c) || Is_Special_TallChar(c)) {
            ++A;
            amb.add(h);
        }
        if (!measurable(k))
            continue;
        if (tallMeasured(c))
            tall.add(h);
        else if (isshort(k) && c->suspect == 0)
            shrt.add(h);
        else if (ismiddle(k) && c->suspect == 0)
            mid.add(h);
    }
    auto setClass = [&](int v) {
        line->size_mark = static_cast<int16_t>(v);
        // A mixed line loses its suspect marks, since its heights give no common measure to check
        // them against.
        if (v == -1)
            for (OCN_CHAR* c = line->char_list; c; c = c->next)
                c->suspect = 0;
    };
    const bool T = tall.exists(), S = shrt.exists(), Mi = mid.exists();
    // Tall characters decide, and short ones have to agree if there are any; short ones decide
    // without tall ones, and middle ones only when both are absent.
    if ((T && tall.even() && (!S || shrt.even())) || (!T && S && shrt.even()) || (!T && !S && Mi && mid.even())) {
        // Without tall or short heights, a line that is at least 60 percent ambiguous characters
        // still counts as one size if their spread is small: from 20 the highest may reach 33, not
        // 34.
        setClass(1);
    } else if (!T && !S && N > 0 && static_cast<float>(A) / static_cast<float>(N) >= 0.6f && amb.exists() &&
               static_cast<float>(amb.hi) < 1.7f * static_cast<float>(amb.lo)) {
        setClass(1);
    } else if (Mi && static_cast<float>(mid.hi) > 1.55f * static_cast<float>(mid.lo)) {
        setClass(-1);
    } else if (T || S) {
        setClass(Is_SameSize_Line(line, T ? tall.lo : 0, T ? tall.hi : 0, S ? shrt.lo : 0, S ? shrt.hi : 0) ? 1 : -1);
    }
    return 1;
}

// Tells one size from several by how the heights fill a low, a middle and a high bin between the
// limits. Heights from one size bunch together; two sizes leave both ends filled. A class passed
// as 0, 0 takes no part.
int Is_SameSize_Line(OCN_LINE* line, int tmin, int tmax, int smin, int smax)
{
    if (!line)
        return 0;
    const bool tallIn = static_cast<long>(tmin) * tmax > 0;
    bool shortIn = static_cast<long>(smin) * smax > 0;
    int dt = 0, ds = 0;
    if (tallIn) {
        // The spread picks the helper value for the bin limits, and 0 switches the class's count
        // off. For 20 to 30 it is 25, so the middle bin runs from 23 to 27 and the high one starts
        // at 28.
        if (static_cast<float>(tmax) > 1.42f * static_cast<float>(tmin))
            dt = (tmin + tmax) / 2;
        else if (tmax < 4 * tmin / 3)
            dt = 0;
        else
            dt = (tmin + tmax) / 3;
    }
    if (shortIn) {
        if (static_cast<float>(smax) > 1.42f * static_cast<float>(smin))
            ds = (smin + smax) / 2;
        else if (smax <= 4 * smin / 3)
            ds = 0;
        else
            ds = (smin + smax) / 3;
    }
    int tl = 0, tm = 0, th = 0, sl = 0, sm = 0, sh = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t k = code(c);
        if (!measurable(k))
            continue;
        const int h = h16(c);
        if (tallMeasured(c)) {
            if (dt != 0) {
                if (h <= tmin)
                    ++tl;
                if (h > (tmin + dt) / 2 && h <= (tmax + dt) / 2)
                    ++tm;
                else if (h > (tmax + dt) / 2)
                    ++th;
            }
        } else if (isshort(k) && c->suspect == 0 && ds != 0) {
            // With a moderate short spread the low bin stays empty: 20 to 28 gives ds 16 and a
            // lower limit of 18, below every short height. Short characters then do not split the
            // line.
            if (h <= (smin + ds) / 2)
                ++sl;
            else if (h <= (smax + ds) / 2)
                ++sm;
            else
                ++sh;
        }
    }
    // Among more than ten short characters, one stray at each end is taken as an outlier and not
    // as a second size.
    if (shortIn && sl + sm + sh > 10 && sl == 1 && sh == 1)
        shortIn = false;
    // Two patterns mean mixed sizes: all bins filled with more than a quarter in the middle (2, 2,
    // 3 gives 2/7), or an empty middle with limits more than 1.55 apart (20 and 32 give 1.6).
    auto split = [](int lo, int mi, int hi, int a, int b) {
        const int n = lo + mi + hi;
        if (lo > 0 && mi > 0 && hi > 0 && static_cast<float>(mi) / static_cast<float>(n) > 0.25f)
            return true;
        return mi == 0 && lo > 0 && hi > 0 && a > 0 && static_cast<float>(b) / static_cast<float>(a) > 1.55f;
    };
    if (tallIn) {
        const int n = tl + tm + th;
        // Four or fewer counted tall characters prove nothing, and lone strays at both ends of a
        // larger group are forgiven.
        if (!(n <= 4 || (n > 10 && tl == 1 && th == 1)) && split(tl, tm, th, tmin, tmax))
            return 0;
    }
    if (shortIn && sl + sm + sh > 4 && split(sl, sm, sh, smin, smax))
        return 0;
    return 1;
}

// Brings tall and short heights to one scale so that lines with different letters can be compared:
// a tall 30 gives 32 / 3 = 10 and a short 20 gives 10. Values are rounded down to even numbers.
int Line_MajorSize(OCN_LINE* line, uint16_t* size)
{
    if (size)
        *size = 0;
    if (!line || !size)
        return 0;
    long sum = 0;
    int count = 0, previous = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        const uint16_t k = code(c);
        const int h = h16(c);
        int v = 0;
        if (ishigh(k) && !iscasec(k) && c->suspect == 0 && !Is_ShapeSusp_Char(c) && !Is_Special_TallChar(c) &&
            !Has_TallPunc_In_SuspList(c))
            v = (h + 2) / 3;
        else if (isshort(k) && !iscasec(k))
            v = h / 2;
        if (v & 1)
            --v;
        if (v == 0)
            continue;
        // A jump of more than 10 between consecutive measured characters means there is no major
        // size; the result stays 0.
        if (previous > 0 && std::abs(v - previous) > 10)
            return 0;
        previous = v;
        sum += v;
        ++count;
    }
    int major = count ? static_cast<int>(sum / count) : 0;
    if (major & 1)
        --major;
    *size = static_cast<uint16_t>(major);
    return 1;
}

int MultiLine_Size_Detect(OCN_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    int lines = 0;
    uint16_t reference = 0;
    bool alike = true, unsettled = false;
    for (OCN_LINE* l = sblk->line_list; l; l = l->next) {
        ++lines;
        uint16_t major = 0;
        Line_MajorSize(l, &major);
        // Lines without a size are passed over until the first measured one sets the reference.
        // After that a size of 0 is compared like any other and can make the lines unlike.
        if (reference == 0)
            reference = major;
        else if (std::abs(major - reference) > 4)
            alike = false;
        if (l->size_mark == -1 || l->size_mark == 0)
            unsettled = true;
    }
    // Only undecided or mixed lines are raised, and only in a group of three or more whose sizes
    // agree within 4; lines already marked 1 keep their mark.
    if (alike && unsettled && lines >= 3)
        for (OCN_LINE* l = sblk->line_list; l; l = l->next)
            if (l->size_mark == -1 || l->size_mark == 0)
                l->size_mark = 2;
    return 1;
}

// Cuts a one-bit line image at its gaps and writes a box for each piece of ink into a list that
// starts at first. If no piece is found, first keeps its box and the result is still 1.
int SplitLine(OCN_CHAR_IMAGE* image, OCN_CHAR* first)
{
    if (!image || !first || !image->pixels || image->bits != 1 || image->width <= 0 || image->height <= 0 ||
        image->row_bytes < (image->width + 7) / 8)
        return 0;
    const int rowBytes = image->row_bytes;
    // Working buffers from the engine's allocator: without them the line
    // stays as it was.
    auto* columns = static_cast<uint8_t*>(DUVAD_malloc(rowBytes));
    auto* runs = static_cast<uint16_t*>(DUVAD_malloc(256 * sizeof(uint16_t)));
    if (!columns || !runs) {
        DUVAD_free(columns);
        DUVAD_free(runs);
        return 0;
    }
    SetupColBitmapBuffer(image->pixels, columns, image->height, rowBytes);
    // no column beyond the image's width joins a run
    if (image->width % 8)
        columns[image->width / 8] &= static_cast<uint8_t>(0xFF << (8 - image->width % 8));
    // The run table holds 256 entries and the cutter is told so.
    FRE_CUT_CONTEXT ctx{runs, 256, 1};
    Cut_a_Line(columns, (image->width + 7) / 8, &ctx);
    // Read before the loop, because the first piece overwrites the box of first, and later pieces
    // still need the line's corner.
    const int L = first->box.left, T = first->box.top;
    OCN_CHAR* last = nullptr;
    FRE_CHAR_PARAM p{};
    FRE_COL_SEGMENT seg{};
    while (Get_a_char(&p, &seg, &ctx) == 1) {
        if (seg.first >= image->width)
            break;
        coll_param(&p, &seg, image->pixels, rowBytes, image->height, 0);
        // Skipped before a character is taken, so an empty segment neither uses up first nor adds
        // an entry to the list.
        if (p.height <= 0)
            continue;
        OCN_CHAR* c = first;
        if (last) {
            c = ocn_char_alloc();
            if (!c)
                break;
            c->lang_mask = last->lang_mask;
            c->next = last->next;
            last->next = c;
        }
        c->box.left = static_cast<int16_t>(L + seg.first);
        c->box.right = static_cast<int16_t>(L + seg.last);
        c->box.top = static_cast<int16_t>(T + p.top_offset);
        c->box.bottom = static_cast<int16_t>(T + p.top_offset + p.height - 1);
        c->deskew_box = c->box;
        last = c;
    }
    DUVAD_free(columns);
    DUVAD_free(runs);
    return 1;
}

// Replaces a line's characters with boxes cut from the page's ink. The new list is built
// completely apart from the line, so each return of 0 leaves the old one in place.
int linePreProcessing(const OCN_IMAGE* page, OCN_LINE* line)
{
    if (!page || !line || !page->pixels)
        return 0;
    const OCN_RECT box = line->box;
    const int W = box.right - box.left + 1, H = box.bottom - box.top + 1;
    if (W <= 0 || H <= 0)
        return 0;
    OCN_CHAR* c = ocn_char_alloc();
    const int rowBytes = (W + 7) / 8;
    auto* pixels = c ? static_cast<uint8_t*>(DUVAD_malloc(static_cast<long>(rowBytes) * H + 32)) : nullptr;
    if (!pixels) {
        // nothing to cut with: the line keeps its characters
        if (c)
            ocn_char_free(c);
        return 0;
    }
    c->lang_mask = line->lang_mask;
    c->box = box;
    c->deskew_box = line->deskew_box;
    for (int r = 0; r < H; ++r) {
        const int y = box.top + r;
        if (y < 0 || y >= page->height)
            continue;
        // Copying bit by bit moves the line's left edge to the first bit of a row. With box.left
        // 13, column 0 comes from byte 1, mask 0x04, and lands in byte 0, mask 0x80. Pixels off
        // the page are not read.
        for (int x = 0; x < W; ++x) {
            const int px = box.left + x;
            if (px < 0 || px >= page->width)
                continue;
            if (page->pixels[static_cast<long>(y) * page->row_bytes + px / 8] & (0x80 >> (px % 8)))
                pixels[static_cast<long>(r) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    OCN_CHAR_IMAGE image{};
    image.pixels = pixels;
    image.box = box;
    image.bits = 1;
    image.row_bytes = static_cast<int16_t>(rowBytes);
    image.width = static_cast<int16_t>(W);
    image.height = static_cast<int16_t>(H);
    const int split = SplitLine(&image, c);
    DUVAD_free(pixels);
    if (split != 1) {
        // the cutter had no working room: the line keeps its characters
        OCN_ResetCharList(&c);
        return 0;
    }
    // The old list is given up only now that the cut has succeeded; from here the line owns the
    // new one.
    OCN_ResetCharList(&line->char_list);
    line->char_list = c;
    // SplitLine adds characters without counting them, so char_count is taken afresh from the
    // list.
    int n = 0;
    for (OCN_CHAR* k = line->char_list; k; k = k->next)
        ++n;
    line->char_count = static_cast<int16_t>(n);
    return 1;
}

} // extern "C"
