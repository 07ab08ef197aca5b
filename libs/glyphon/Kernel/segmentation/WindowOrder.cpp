// Blank runs of projection profiles, and the reading order of a block's
// windows: columns or bands cut at wide gaps, each ordered by its own text
// direction, titles placed before the text they head, pictures last.
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"

#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <new>
#include <vector>

using seg::attr;
using seg::usable;

// Reports the inner gaps of profile[start, end) as inclusive pairs starts[k]..ends[k], a gap being
// a run of values at or below the threshold with ink on both sides. With threshold 0, start 0 and
// end 7, the profile 0 5 5 0 0 7 0 gives one gap, 3..4. A profile without ink returns -1 like bad
// arguments, while ink without an inner gap returns 0. Both output arrays need SEG_BLANK_ENTRIES
// elements.
int cut_get_blanks(int start, int end, const int32_t* profile, int threshold, int32_t* starts, int32_t* ends)
{
    if (start < 0 || end < 1 || !profile || !starts || !ends)
        return -1;
    int i = start;
    while (i < end && profile[i] <= threshold)
        ++i;
    // The leading blank run is skipped because no ink lies before it; reaching the end here means
    // there is no ink at all.
    if (i >= end)
        return -1;
    int n = 0;
    for (;;) {
        while (i < end && profile[i] > threshold)
            ++i;
        if (i >= end) {
            if (n == 0)
                return 0;
            break;
        }
        starts[n] = i;
        while (i < end && profile[i] <= threshold)
            ++i;
        if (i >= end)
            break; // a blank run touching the end is no gap
        ends[n] = i - 1;
        // At most SEG_BLANK_ENTRIES - 1 gaps are accepted, which keeps one slot free for the
        // closing pair written below.
        if (++n > SEG_BLANK_ENTRIES - 1)
            return -1;
    }
    // A closing pair at `end` follows the last gap and is not counted in n. It also overwrites the
    // start of a trailing blank run that was noted before the run turned out to have no ink after
    // it.
    starts[n] = end;
    ends[n] = end;
    return n;
}

// Same gap search as cut_get_blanks with three differences: no closing pair is written, a profile
// without ink returns 0, and the extent of the ink is reported. firstInk is the first inked
// position and inkEnd is one past the last. Without ink they keep start and end, so the caller
// reads defined values in every case where the two pointers are given.
int skew_get_blanks(int start, int end, const int32_t* profile, int mode, int* firstInk, int* inkEnd,
                    int32_t* starts, int32_t* ends, int height)
{
    if (!firstInk || !inkEnd)
        return -1;
    *firstInk = start;
    *inkEnd = end;
    if (start < 0 || end < 1 || !profile || !starts || !ends)
        return -1;
    // Mode 1 accepts only empty positions as blank. Otherwise values up to two thirds of the
    // height count as blank too, for instance up to 20 for a height of 30, so a thin window
    // crossing a gap does not close it.
    const int threshold = mode == 1 ? 0 : (2 * height) / 3;
    int i = start;
    while (i < end && profile[i] <= threshold)
        ++i;
    if (i >= end)
        return 0;
    *firstInk = i;
    int n = 0;
    for (;;) {
        while (i < end && profile[i] > threshold)
            ++i;
        *inkEnd = i;
        if (i >= end)
            break;
        starts[n] = i;
        while (i < end && profile[i] <= threshold)
            ++i;
        if (i >= end)
            break;
        ends[n] = i - 1;
        if (++n > SEG_BLANK_ENTRIES - 1)
            return -1;
    }
    return n;
}

// Projects the window boxes onto one axis: for 'horizontal' each row gets the widths of the
// windows covering it, otherwise each column gets their heights. A window with left 10, right 19,
// top 5 and bottom 7 adds 10 to rows 5, 6 and 7. With a null profile or no length the outputs stay
// unwritten, so callers set them beforehand.
int get_win_profile(const OCR_SUBBLOCK* first, int* minimum, int* maximum, int32_t* profile, int letter, int length)
{
    if (!profile || length <= 0)
        return 0;
    std::fill(profile, profile + length, 0);
    // The extremes start crossed over, so an empty list reports minimum length - 1 and maximum 0.
    int lo = length - 1, hi = 0;
    for (const OCR_SUBBLOCK* s = first; usable(s); s = s->lpNext) {
        const OCR_COORDINATE& c = s->coord;
        const bool rows = letter == OCR_DIR_HORIZONTAL;
        const int add = rows ? c.right - c.left + 1 : c.bottom - c.top + 1;
        // Windows reaching outside the page add only where the profile is.
        const int a = std::clamp(rows ? c.top : c.left, 0, length - 1);
        const int b = std::clamp(rows ? c.bottom : c.right, 0, length - 1);
        for (int i = a; i <= b; ++i)
            profile[i] += add;
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
    if (minimum)
        *minimum = lo;
    if (maximum)
        *maximum = hi;
    return 0;
}

// Sums the pixel counts of all components in 64 bits, as many 32-bit counts can exceed 32 bits
// together. Each count is read as unsigned, so a set top bit adds a large value rather than a
// negative one.
int64_t get_sblk_area(const OCR_SUBBLOCK* s)
{
    int64_t sum = 0;
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext)
        for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext)
            sum += static_cast<uint32_t>(c->nPixel);
    return sum;
}

// Appends at the tail and leaves the link of `window` alone, so a whole chain can be appended at
// once. An empty list is refused with -1, so the caller must set the first head itself. The window
// must not be in the list already, or the links would form a cycle.
int merge_text_and_image(OCR_SUBBLOCK** head, OCR_SUBBLOCK* window)
{
    if (!head || !usable(*head) || !usable(window))
        return -1;
    OCR_SUBBLOCK* last = *head;
    while (usable(last->lpNext))
        last = last->lpNext;
    last->lpNext = window;
    return 1;
}

namespace {

using Wins = std::vector<OCR_SUBBLOCK*>;

// The window list as a chain, for the profile walks.
struct Chain {
    Wins wins;
    explicit Chain(const Wins& w) : wins(w)
    {
        // This rewrites lpNext in the windows themselves and so destroys the list they came from.
        // sort_wins therefore keeps its own vector of pointers and links everything anew at the
        // end.
        for (size_t i = 0; i < wins.size(); ++i)
            wins[i]->lpNext = i + 1 < wins.size() ? wins[i + 1] : nullptr;
    }
    OCR_SUBBLOCK* first() const { return wins.empty() ? nullptr : wins.front(); }
};

// Gives a profile length that covers the page size and every window's right and bottom edge, also
// for windows past the page. With a page size of 3000 and a right edge of 3010 it is 3012. The
// result is at least 1, which get_win_profile needs in order to clamp.
int profileLength(const Wins& wins)
{
    int length = wins.empty() ? 1 : wins.front()->PageParam.max_page_size;
    for (const OCR_SUBBLOCK* s : wins)
        length = std::max({length, s->coord.right + 2, s->coord.bottom + 2});
    return std::max(length, 1);
}

// Pushing at the front reverses the order. This matters for ties, since the selection sort keeps
// windows its rule cannot separate in the order they arrive.
void pushFront(Wins& list, OCR_SUBBLOCK* s) { list.insert(list.begin(), s); }

// Selection sort of one band: each round the head is the choice and a later
// window replaces it when `replaces(window, choice)`.
template <class Rule> Wins selectionSort(Wins band, Rule replaces)
{
    // Overlap rules like those below are not transitive, so they do not meet the ordering that
    // std::sort demands. Scanning the whole remainder in each round works with any rule and always
    // ends, because each round removes one window.
    Wins out;
    while (!band.empty()) {
        size_t choice = 0;
        for (size_t i = 1; i < band.size(); ++i)
            if (replaces(band[i]->coord, band[choice]->coord))
                choice = i;
        out.push_back(band[choice]);
        band.erase(band.begin() + static_cast<long>(choice));
    }
    return out;
}

// Top to bottom then left to right (letter other than 'h'), or on the other axis.
Wins sortLRUD(const Wins& band, int letter)
{
    if (letter == OCR_DIR_HORIZONTAL)
        return selectionSort(band, [](const OCR_COORDINATE& w, const OCR_COORDINATE& c) {
            return w.right < c.left || (w.right > c.left && w.left < c.right && w.top < c.top);
        });
    // A window lying wholly above the choice replaces it; one sharing rows with it does so only
    // when it starts further left. Against a choice on rows 100..140 with left 300, a window on
    // rows 110..150 with left 50 goes first. If its bottom equals the top of the choice, neither
    // test holds and the choice stays.
    return selectionSort(band, [](const OCR_COORDINATE& w, const OCR_COORDINATE& c) {
        return w.bottom < c.top || (w.bottom > c.top && w.top < c.bottom && w.left < c.left);
    });
}

// Right to left, then top to bottom.
Wins sortRL(const Wins& band)
{
    return selectionSort(band, [](const OCR_COORDINATE& w, const OCR_COORDINATE& c) {
        return w.left > c.right || (w.right > c.left && w.left < c.right && w.top < c.top);
    });
}

// One group of windows: style 1 columns left to right, style 2 bands top to
// bottom, each band ordered within.
void sortTextWins(const Wins& group, int style, int mode, Wins& out)
{
    if (group.size() <= 1) {
        out.insert(out.end(), group.begin(), group.end());
        return;
    }
    // Columns are separated by gaps along x, so style 1 needs the vertical letter, which makes the
    // profile run over x. Style 2 projects onto rows.
    const int letter = style == 1 ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
    const int length = profileLength(group);
    std::vector<int32_t> profile(static_cast<size_t>(length));
    int lo = 0, hi = 0;
    {
        Chain chain(group);
        get_win_profile(chain.first(), &lo, &hi, profile.data(), letter, length);
    }
    std::vector<int32_t> up(SEG_BLANK_ENTRIES), down(SEG_BLANK_ENTRIES);
    int firstInk = 0, inkEnd = 0;
    // Texts come with mode 0 and titles with mode 1, so titles are parted only where no title lies
    // at all.
    const int n = skew_get_blanks(lo, hi, profile.data(), mode, &firstInk, &inkEnd, up.data(), down.data(),
                                  group.front()->PageParam.present_high);
    std::vector<Wins> bands;
    // A failed search, such as one with too many gaps, leaves the group as a single band, so no
    // window is lost.
    if (n < 0) {
        bands.push_back(group);
    } else {
        bands.resize(static_cast<size_t>(n) + 1);
        for (OCR_SUBBLOCK* s : group) {
            const int a = letter == OCR_DIR_VERTICAL ? s->coord.left : s->coord.top;
            const int b = letter == OCR_DIR_VERTICAL ? s->coord.right : s->coord.bottom;
            bool placed = false;
            for (int k = 0; k <= n && !placed; ++k) {
                // Band k runs from the end of gap k - 1 to the start of gap k, both included. With
                // lo 10, a gap 40..49 and hi 90 the bands are 10..40 and 49..90. A window on
                // 30..60 touches both and goes to the first, so each window is placed once.
                const int bs = k == 0 ? lo : down[static_cast<size_t>(k - 1)];
                const int be = k == n ? hi : up[static_cast<size_t>(k)];
                if (a <= be && b >= bs) {
                    pushFront(bands[static_cast<size_t>(k)], s);
                    placed = true;
                }
            }
            // A window lying wholly inside a gap, such as 42..47 in that example, belongs to no
            // band and is output ahead of all of them.
            if (!placed)
                out.push_back(s);
        }
    }
    for (const Wins& band : bands) {
        const Wins sorted = style == 1 ? sortLRUD(band, OCR_DIR_VERTICAL) : sortRL(band);
        out.insert(out.end(), sorted.begin(), sorted.end());
    }
}

// Titles (positions T..N-1) moved before the text windows they head.
void mergeTitleAndText(Wins& list, size_t T, int pageDirection)
{
    // The titles are taken out of the list first, so that `list` holds only texts while their
    // extent is measured.
    Wins titles(list.begin() + static_cast<long>(T), list.end());
    list.resize(T);
    int minLeft = 32767, maxRight = -32767, minTop = 32767;
    for (size_t i = 0; i < T; ++i) {
        minLeft = std::min(minLeft, list[i]->coord.left);
        maxRight = std::max(maxRight, list[i]->coord.right);
        minTop = std::min(minTop, list[i]->coord.top);
    }
    size_t cur = 0;
    for (auto it = titles.begin(); it != titles.end();) {
        // Titles ending above the highest text go to the very front in their sorted order. `cur`
        // then stands on the first text.
        if ((*it)->coord.bottom < minTop) {
            list.insert(list.begin() + static_cast<long>(cur++), *it);
            it = titles.erase(it);
        } else {
            ++it;
        }
    }
    // Inserting at cur++ pushes the current text one place on, so `cur` keeps pointing at it while
    // its titles gather before it. The final ++cur moves to the next text. Each title is erased
    // once placed, so the first text that accepts it keeps it.
    while (cur < list.size()) {
        const OCR_COORDINATE w = list[cur]->coord;
        const int midY = (w.top + w.bottom) / 2;
        const int midX = (w.left + w.right) / 2;
        for (auto it = titles.begin(); it != titles.end();) {
            const OCR_COORDINATE& t = (*it)->coord;
            const bool hOverlap = std::max(t.left, w.left) < std::min(t.right, w.right);
            const bool vOverlap = std::max(t.top, w.top) < std::min(t.bottom, w.bottom);
            // A title precedes a text when it ends above the text's middle and shares columns with
            // it, or when it lies beside it on the side read first: right for page direction 1,
            // left otherwise. For a text on rows 100..300 the middle is 200, so a title ending at
            // 120 may still reach into the text's box.
            const bool before = (t.bottom < midY && hOverlap) ||
                                (pageDirection == 1 && t.left > midX && vOverlap) ||
                                (pageDirection != 1 && t.right < midX && vOverlap);
            if (before) {
                list.insert(list.begin() + static_cast<long>(cur++), *it);
                it = titles.erase(it);
            } else {
                ++it;
            }
        }
        ++cur;
    }
    // Titles that no text claimed follow all the texts.
    list.insert(list.end(), titles.begin(), titles.end());
}

// One bin: texts by direction, titles merged in, then pictures; windows of
// another or an unreadable region type follow the pictures.
Wins sortSomeOfWins(const Wins& bin, int pageDirection)
{
    Wins titles, pictures, hText, vText, others;
    int64_t hSum = 0, vSum = 0, total = 0;
    for (OCR_SUBBLOCK* s : bin) {
        const int type = attr(s->attri, 6);
        if (type != 1 && type != 2 && type != 4) {
            others.push_back(s);
            continue;
        }
        if (type == 4) {
            pushFront(pictures, s);
            continue;
        }
        const int dir = attr(s->attri, 5);
        const int64_t area = get_sblk_area(s);
        if (dir == 1)
            hSum += area;
        else if (dir == 2)
            vSum += area;
        // Titles and texts of unknown direction count towards the total as well. A text of unknown
        // direction takes the page's direction below.
        total += area;
        if (type == 2)
            pushFront(titles, s);
        else if (dir == 1 || (dir != 2 && pageDirection != 1))
            pushFront(hText, s);
        else
            pushFront(vText, s);
    }
    // The page direction decides only when the areas are equal or zero. With 6000 horizontal and
    // 2000 vertical pixels the shares are 0.75 and 0.25, so horizontal text comes first even on a
    // page of direction 1.
    bool verticalFirst = pageDirection == 1;
    if (total != 0) {
        const float hs = static_cast<float>(hSum) / static_cast<float>(total);
        const float vs = static_cast<float>(vSum) / static_cast<float>(total);
        if (vs > hs)
            verticalFirst = true;
        else if (hs > vs)
            verticalFirst = false;
    }
    Wins out;
    if (verticalFirst) {
        sortTextWins(vText, 2, 0, out);
        sortTextWins(hText, 1, 0, out);
    } else {
        sortTextWins(hText, 1, 0, out);
        sortTextWins(vText, 2, 0, out);
    }
    // T marks where the texts end and the sorted titles begin, which is how mergeTitleAndText
    // tells them apart. Without any text the titles simply stay in their own order.
    const size_t T = out.size();
    sortTextWins(titles, verticalFirst ? 2 : 1, 1, out);
    if (T >= 1)
        mergeTitleAndText(out, T, pageDirection);
    out.insert(out.end(), pictures.begin(), pictures.end());
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

// Allocates nothing, so it can also restore the list after an allocation has failed.
void relink(OCR_SUBBLOCK** head, const Wins& order)
{
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->lpNext = i + 1 < order.size() ? order[i + 1] : nullptr;
    *head = order.empty() ? nullptr : order.front();
}

} // namespace

// Reorders the list in place and returns 1 in every case. Text windows are cut into bins at wide
// gaps of the page profile and each bin is sorted by sortSomeOfWins; windows of type 4 and above
// follow at the end.
int sort_wins(int pageDirection, OCR_SUBBLOCK** head)
{
    if (!head || !usable(*head))
        return 1;
    Wins original;
    try {
        for (OCR_SUBBLOCK* s = *head; usable(s); s = s->lpNext)
            original.push_back(s);
    } catch (const std::bad_alloc&) {
        return 1; // nothing relinked yet
    }
    try {
        Wins text, rest;
        for (OCR_SUBBLOCK* s : original) {
            if (attr(s->attri, 6) < 4)
                pushFront(text, s);
            else
                pushFront(rest, s);
        }
        const int letter = pageDirection == 1 ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
        const int length = profileLength(original);
        std::vector<int32_t> profile(static_cast<size_t>(length));
        int lo = length - 1, hi = 0;
        {
            Chain chain(text);
            get_win_profile(chain.first(), &lo, &hi, profile.data(), letter, length);
        }
        const OCR_PAGE_PARAM& p = original.front()->PageParam;
        const int limit = pageDirection == 1 ? p.seg_width_diff : p.seg_high_diff;
        auto key = [&](const OCR_SUBBLOCK* s) { return pageDirection == 1 ? s->coord.left : s->coord.top; };
        // The outer limits lie one outside the inked range, because the bins compare strictly and
        // a window starting exactly at lo must still fall into the first.
        std::vector<int> cuts{lo - 1};
        for (int i = lo; i <= hi;) {
            while (i <= hi && profile[static_cast<size_t>(i)] != 0)
                ++i;
            const int gapStart = i;
            while (i <= hi && profile[static_cast<size_t>(i)] == 0)
                ++i;
            if (i > hi)
                break;
            const int gap = i - gapStart;
            if (gap <= limit)
                continue;
            // The cut goes through the middle of the gap. With positions 200..259 empty and a
            // limit of 25, the gap of 60 exceeds 50 and is cut at 230.
            const int middle = (gapStart + i) / 2;
            bool cut = gap > 2 * limit;
            if (!cut) {
                int between = 0;
                for (const OCR_SUBBLOCK* s : text)
                    if (key(s) > cuts.back() && key(s) < middle)
                        ++between;
                // A gap between one and two limits cuts only when exactly one text window starts
                // between the previous cut and this gap. With a limit of 25, a gap of 40 thus sets
                // off a lone window but does not divide a group.
                cut = between == 1;
            }
            if (cut)
                cuts.push_back(middle);
        }
        cuts.push_back(hi + 1);
        const size_t binCount = cuts.size() - 1;
        std::vector<Wins> bins(binCount);
        for (OCR_SUBBLOCK* s : text) {
            const int k = key(s);
            size_t b = binCount - 1; // keys outside the profile go to the last bin
            for (size_t j = 0; j < binCount; ++j)
                if (cuts[j] < k && k < cuts[j + 1]) {
                    b = j;
                    break;
                }
            // A window starting left of or above the page has a key below the first limit, since
            // the profile clamps it to 0. It belongs to the first bin, not to the last as the
            // default would have it.
            if (k <= cuts.front())
                b = 0;
            pushFront(bins[b], s);
        }
        Wins order;
        for (size_t j = 0; j < binCount; ++j) {
            // On a page of direction 1 the bins are columns, and they are read from right to left.
            const size_t b = pageDirection == 1 ? binCount - 1 - j : j;
            const Wins sorted = sortSomeOfWins(bins[b], pageDirection);
            order.insert(order.end(), sorted.begin(), sorted.end());
        }
        order.insert(order.end(), rest.begin(), rest.end());
        relink(head, order);
    } catch (const std::bad_alloc&) {
        // Chain may already have changed the links by now, so they are rebuilt from the saved
        // order rather than left alone.
        relink(head, original); // the list as it was
    }
    return 1;
}
