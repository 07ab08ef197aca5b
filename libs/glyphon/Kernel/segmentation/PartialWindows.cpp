// Partial windows and partial cards: sub-blocks holding several columns or
// items separated by blank bands across their lines are cut into pieces
// (state 3), words moving whole and straddling words by their components;
// sub-blocks crossed by a rule line are cut at the rule.
#include "libs/glyphon/Kernel/segmentation/WindowPasses.h"

#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/segmentation/WindowUtil.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

using seg::attr;
using seg::usable;

namespace {

// The band arrays of the detectors and the piece rectangles of the drivers.
int32_t UP[SEG_BLANK_ENTRIES];
// Band i runs from UP[i] to DOWN[i] along the reading direction, with UP the lower position. The
// detectors fill both arrays and cutRects reads them straight from here, so nothing may call
// cut_get_blanks between the two.
int32_t DOWN[SEG_BLANK_ENTRIES];
int line_no = 0;
// Holds the rectangles of one window at a time: the detector writes them and part_win uses them up
// before the next window is looked at.
OCR_COORDINATE new_bdry[SEG_BLANK_ENTRIES];

// Closes the gap by moving the later bands down one place. The last step reads entry n, so both
// arrays need one readable entry past the n bands in use.
void dropBand(int i, int& n, int32_t* up, int32_t* down)
{
    for (int k = i; k < n; ++k) {
        up[k] = up[k + 1];
        down[k] = down[k + 1];
    }
    --n;
}

// Measured from the start of the previous band to the end of this one, so both bands are included.
// With bands 100..120 and 200..230 the span before the second is 230 - 100 = 130, although the
// text between them covers only 80.
int spanBefore(int i, int start, const int32_t* up, const int32_t* down)
{
    return down[i] - (i == 0 ? start : up[i - 1]);
}
// The mirror of spanBefore: from the start of this band to the end of the next one, or to the
// window's end after the last band.
int spanAfter(int i, int n, int end, const int32_t* up, const int32_t* down)
{
    return (i == n - 1 ? end : down[i + 1]) - up[i];
}

// True for direction 1 and for direction 2; the letter tells the caller which of the two it is.
// Any other direction gives letter 0 and false, and the detectors then report no pieces.
bool horizontalText(const OCR_SUBBLOCK* s, int& letter)
{
    const int dir = attr(s->attri, 5);
    letter = dir == 1 ? OCR_DIR_HORIZONTAL : dir == 2 ? OCR_DIR_VERTICAL : 0;
    return letter != 0;
}

// Pieces from the kept bands: n bands give n + 1 rectangles.
int cutRects(const OCR_SUBBLOCK* s, int letter, int n, OCR_COORDINATE* out)
{
    // R is what remains of the window after the cuts so far, so the bands must be in ascending
    // order. For a window 0..300 with one band 100..120 the cut is at 110: the pieces are 0..109
    // and 111..300, and position 110 belongs to neither. out needs room for n + 1 rectangles.
    OCR_COORDINATE R = s->coord;
    for (int i = 0; i < n; ++i) {
        const int c = (UP[i] + DOWN[i]) / 2;
        out[i] = R;
        if (letter == OCR_DIR_HORIZONTAL) {
            out[i].right = c - 1;
            R.left = c + 1;
        } else {
            out[i].bottom = c - 1;
            R.top = c + 1;
        }
    }
    out[n] = R;
    return n + 1;
}

// A profile over positions 0 .. end + 19; additions outside it are dropped.
struct Profile {
    std::vector<int32_t> v;
    // The 20 spare entries let positions up to end be read without a further check, and a negative
    // end still gives a valid array. False means there was no memory.
    bool make(int end)
    {
        try {
            v.assign(static_cast<size_t>(std::max(end, 0)) + 20, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    void add(int a, int b, int value)
    {
        // Clamping both ends makes a range wholly outside the profile an empty loop, so words that
        // stick out of the window cannot write out of bounds.
        a = std::max(a, 0);
        b = std::min(b, static_cast<int>(v.size()) - 1);
        for (int i = a; i <= b; ++i)
            v[static_cast<size_t>(i)] += value;
    }
};

} // namespace

// Keeps a band that is at least b wide and has a span of at least a on one side or the other. The
// index stays put after a drop because the next band has moved into place i. That band's span
// before now reaches back to the last band kept, so it is judged against the merged part.
void check_part_card_bdry(int a, int b, int start, int end, int* count, int32_t* up, int32_t* down)
{
    int n = *count;
    for (int i = 0; i < n;) {
        if (down[i] - up[i] < b ||
            (spanBefore(i, start, up, down) < a && spanAfter(i, n, end, up, down) < a))
            dropBand(i, n, up, down);
        else
            ++i;
    }
    *count = n;
}

// Softer than check_part_card_bdry: a band narrower than b survives if the spans on its two sides
// differ by no more than b. With b = 24, a band 20 wide between spans of 300 and 310 is kept, but
// between 300 and 400 it is dropped. Spans below a on both sides drop a band of any width.
void check_part_bdry(int a, int b, int start, int end, int* count, int32_t* up, int32_t* down)
{
    int n = *count;
    for (int i = 0; i < n;) {
        const int B = spanBefore(i, start, up, down), A = spanAfter(i, n, end, up, down);
        if ((down[i] - up[i] < b && std::abs(B - A) > b) || (B < a && A < a))
            dropBand(i, n, up, down);
        else
            ++i;
    }
    *count = n;
}

// Tests the parts between the bands, not the bands themselves: n bands leave n + 1 parts, and a
// part whose highest profile value is under the threshold is too thin to stand alone. Removing a
// band next to it joins it to its neighbour.
void check_part_threshod_high(const OCR_SUBBLOCK* s, int letter, const int32_t* profile, int* count, int32_t* up,
                              int32_t* down)
{
    const bool rows = letter == OCR_DIR_HORIZONTAL;
    const int C = rows ? s->coord.bottom - s->coord.top : s->coord.right - s->coord.left;
    const int start = rows ? s->coord.left : s->coord.top;
    const int end = rows ? s->coord.right : s->coord.bottom;
    const int h = s->nCharSize;
    // The threshold is a share of the window's extent across its lines, and a larger share once
    // that extent exceeds 20 character sizes. With h = 20, an extent of 600 gives 171 and an
    // extent of 300 gives 60.
    const int t = h * 20 < C ? static_cast<int>(C / 3.5) : C / 5;
    int n = *count;
    // After a drop j stays, so the joined part is measured again over its new range. If the last
    // part is the weak one, the band before it goes and the loop ends; the part it joins has
    // already passed.
    for (int j = 0; j < n + 1 && n > 0;) {
        const int a = std::max(j == 0 ? start : down[j - 1], 0);
        const int b = j == n ? end : up[j];
        int peak = 0;
        for (int i = a; i <= b; ++i)
            peak = std::max(peak, profile[i]);
        if (peak < t)
            dropBand(j < n ? j : n - 1, n, up, down);
        else
            ++j;
    }
    *count = n;
}

namespace {

// A band of the window narrower than this many character sizes is kept as a
// gap between parts only when the parts on either side balance.
constexpr double kNarrowBandSizes = 1.2;

// A narrow blank band that words still cross at every position is where
// most of the window's lines happen to break a word at once (text set on a
// grid breaks its lines at the same height wherever their words end), not a
// space between parts: cut there, the lines it crosses would be read in two
// halves, one part after the other.
void dropCrossedNarrowBands(const int32_t* profile, int narrow, int* count, int32_t* up, int32_t* down)
{
    int n = *count;
    for (int i = 0; i < n;) {
        // One position with an empty profile is enough to keep the band, however narrow it is; so
        // is a width of at least narrow.
        bool crossed = true;
        for (int k = up[i]; k <= down[i] && crossed; ++k)
            crossed = profile[k] > 0;
        if (down[i] - up[i] < narrow && crossed)
            dropBand(i, n, up, down);
        else
            ++i;
    }
    *count = n;
}

} // namespace

// Returns the number of pieces, which is at least 2, or 0 when there is nothing to cut, or -1 for
// a window of another type or when memory runs out. splitWindows leaves the window alone on both 0
// and -1. The bands pass through three filters in turn, and each filter sees the parts as the one
// before it left them.
int is_part_sblk(OCR_SUBBLOCK* s, OCR_COORDINATE* out)
{
    const int type = attr(s->attri, 6);
    if (type != 1 && type != 2)
        return -1;
    int letter = 0;
    if (!horizontalText(s, letter))
        return 0;
    const bool rows = letter == OCR_DIR_HORIZONTAL;
    const int h = s->nCharSize;
    const int t = static_cast<int>(h * 3.5);
    const int start = rows ? s->coord.left : s->coord.top;
    const int end = rows ? s->coord.right : s->coord.bottom;
    Profile p;
    if (!p.make(end))
        return -1;
    // A word adds its thickness across the line at the positions it covers along the line. A
    // horizontal word at x 100..180 and y 50..69 adds 20 to entries 100 to 180, so an entry tells
    // how much text is stacked at that position.
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        if (rows)
            p.add(w->x1, w->x2, w->y2 - w->y1 + 1);
        else
            p.add(w->y1, w->y2, w->x2 - w->x1 + 1);
    }
    int n = cut_get_blanks(start, end, p.v.data(), t, UP, DOWN);
    if (n < 1)
        return 0;
    // At a character size of 20 this is 24. The same width serves both narrow-band tests: a
    // crossed band below it is dropped at once, and one that is not crossed must still have
    // balanced sides in check_part_bdry.
    const int narrow = static_cast<int>(kNarrowBandSizes * h);
    dropCrossedNarrowBands(p.v.data(), narrow, &n, UP, DOWN);
    if (n > 0)
        check_part_threshod_high(s, letter, p.v.data(), &n, UP, DOWN);
    if (n > 0)
        check_part_bdry(4 * h, narrow, start, end, &n, UP, DOWN);
    line_no = n;
    if (n <= 0)
        return 0;
    return cutRects(s, letter, n, out);
}

// Works like is_part_sblk but on components, with a lower blank level and without the peak and
// balance tests, so that a window of a single line can be cut too. The results have the same
// meaning.
int is_part_card(OCR_SUBBLOCK* s, OCR_COORDINATE* out)
{
    const int type = attr(s->attri, 6);
    if (type != 1 && type != 2)
        return -1;
    int letter = 0;
    if (!horizontalText(s, letter))
        return 0;
    const bool rows = letter == OCR_DIR_HORIZONTAL;
    const int h = s->nCharSize;
    const int S = s->PageParam.present_high;
    const int C = rows ? s->coord.bottom - s->coord.top : s->coord.right - s->coord.left;
    // The window's extent across its lines in character sizes; about 1 to 1.8 means a single line.
    // There the level passed to cut_get_blanks is halved: with h = 20, an extent of 30 gives r =
    // 1.5 and t = 10, while an extent of 40 gives r = 2 and t = 20.
    const float r = static_cast<float>(C) / static_cast<float>(h);
    const int t = r > 0.75f && r < 1.8 ? h / 2 : h;
    const int start = rows ? s->coord.left : s->coord.top;
    const int end = rows ? s->coord.right : s->coord.bottom;
    Profile p;
    if (!p.make(end))
        return -1;
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        for (const seg_component* c = w->lpCpnt; usable(c); c = c->lpNext) {
            if (rows)
                p.add(c->x1, c->x2, c->y2 - c->y1 + 1);
            else
                p.add(c->y1, c->y2, c->x2 - c->x1 + 1);
        }
        // In horizontal text the word's own rectangle is added on top of its components, so a gap
        // between letters inside a word does not read as empty. In vertical text the components
        // count alone.
        if (rows)
            p.add(w->x1, w->x2, w->y2 - w->y1 + 1);
    }
    int n = cut_get_blanks(start, end, p.v.data(), t, UP, DOWN);
    if (n <= 0)
        return 0;
    // Compares the window's character size with the page's, to choose how wide a band must be.
    // With S = 30, a window of size 20 (q about 0.67) needs 75 if it is a single line and 40
    // otherwise; one of size 30 (q = 1) needs 60 or 36.
    const float q = static_cast<float>(h) / static_cast<float>(S);
    const bool thin = r > 0.75f && r < 1.85;
    int W;
    if (q < 0.85)
        W = thin ? std::max(5 * S / 2, 2 * h) : 2 * h;
    else
        W = thin ? std::max(3 * S / 2, 2 * h) : 6 * h / 5;
    check_part_card_bdry(h, W, start, end, &n, UP, DOWN);
    line_no = n;
    if (n <= 0)
        return 0;
    return cutRects(s, letter, n, out);
}

// Finds the parts of a whole block from its windows of type 1 and direction D, and writes their
// ends to starts and ends. Returns the number of parts, -2 for a bad D or no such window, -1 for a
// failed attribute read or no memory, and -3 when cut_get_blanks fails.
int get_blk_part_bdry(OCR_BLOCK* B, int D, int32_t* starts, int32_t* ends)
{
    if (D != 1 && D != 2)
        return -2;
    const int length = std::max(B->PageParam.max_page_size, 1);
    Profile p;
    // make adds 20 entries itself, so this gives length entries, or 20 if length is smaller.
    if (!p.make(length - 20))
        return -1;
    const int t = static_cast<int>(1.3 * B->PageParam.present_high);
    // Starting from the far ends lets the first counted window set both limits. If no window is
    // counted they mean nothing, and the function returns before using them.
    int start = length, end = 0;
    bool counted = false;
    for (const OCR_SUBBLOCK* s = B->lpSubBlock; usable(s); s = s->lpNext) {
        const int type = get_attribute(6, s->attri, nullptr);
        if (type == -1)
            return -1;
        if (type != 1)
            continue;
        const int dir = get_attribute(5, s->attri, nullptr);
        if (dir == -1)
            return -1;
        if (dir != D)
            continue;
        counted = true;
        const OCR_COORDINATE& c = s->coord;
        if (D == 1) {
            p.add(c.left, c.right, c.bottom - c.top + 1);
            start = std::min(start, c.left);
            end = std::max(end, c.right);
        } else {
            p.add(c.top, c.bottom, c.right - c.left + 1);
            start = std::min(start, c.top);
            end = std::max(end, c.bottom);
        }
    }
    if (!counted)
        return -2;
    // A window may reach past the page size the profile was made for; without this clamp the
    // search would read beyond the last entry.
    end = std::min(end, static_cast<int>(p.v.size()) - 1);
    int n = cut_get_blanks(start, end, p.v.data(), t, UP, DOWN);
    if (n < 0)
        return -3;
    if (n > 0)
        check_part_bdry(B->PageParam.present_high, B->PageParam.present_high, start, end, &n, UP, DOWN);
    if (n <= 0) {
        starts[0] = start;
        ends[0] = end;
        return 1;
    }
    // Unlike cutRects, the bands themselves are left out of the parts. An extent of 50..900 with a
    // band 400..450 gives 50..400 and 450..900.
    for (int j = 0; j <= n; ++j) {
        starts[j] = j == 0 ? start : DOWN[j - 1];
        ends[j] = j == n ? end : UP[j];
    }
    return n + 1;
}

// A plain structure copy, so the list heads are copied too and both records point at the same
// words and lines. The caller must clear them in one of the two, as partWithTolerance does.
int subblock_copy(const OCR_SUBBLOCK* source, OCR_SUBBLOCK* destination)
{
    *destination = *source;
    return 1;
}

// Rebuilds both rectangles from the words alone, starting at the first word, so nothing of the
// former extent remains. A window without words is marked deleted (state 5) and keeps the
// rectangles it had.
void reget_bdry_sblk(OCR_SUBBLOCK* s)
{
    if (!usable(s->lpWord)) {
        s->nState = 5;
        return;
    }
    s->coord = seg::workRect(s->lpWord);
    s->ori_coord = seg::pageRect(s->lpWord);
    for (const seg_Word* w = s->lpWord; usable(w); w = w->lpNext) {
        seg::growWork(s->coord, w);
        seg::growPage(s->ori_coord, w);
    }
}

namespace {

// A positive tol widens the rectangle on all four sides. With x limits 100..200 and tol 30, a
// component at 80..150 is inside and one at 60..150 is not.
bool insideRect(const OCR_COORDINATE& q, int x1, int x2, int y1, int y2, int tol)
{
    return x1 + tol >= q.left && x2 <= q.right + tol && y1 + tol >= q.top && y2 <= q.bottom + tol;
}

// The cut of both part_win and part_card; tol widens the piece for the
// components of straddling words.
int partWithTolerance(OCR_SUBBLOCK* X, int n, const OCR_COORDINATE* rects, int tol)
{
    if (!usable(X) || n <= 0 || !rects)
        return -1;
    // Every piece is had before anything moves: an exhausted pool leaves X as it was.
    std::vector<OCR_SUBBLOCK*> pieces;
    // Reserving first means that push_back cannot throw later, when a record already taken from
    // the pool would be lost.
    try {
        pieces.reserve(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int k = n - 1; k >= 0; --k) {
        OCR_SUBBLOCK* q = subblock_alloc();
        if (!usable(q)) {
            for (OCR_SUBBLOCK* made : pieces)
                subblock_free(made);
            return -1;
        }
        // The copy brings over the page parameters, attributes and sizes. The list heads must then
        // be cleared, otherwise X and the piece would own the same words.
        subblock_copy(X, q);
        q->coord = rects[k];
        q->lpWord = nullptr;
        q->lpWord2 = nullptr;
        q->lpLine = nullptr;
        q->lpSmallCpnt = nullptr;
        q->lpCpnt = nullptr;
        q->lpNext = nullptr;
        q->nLineCount = 0;
        pieces.push_back(q); // rectangle n - 1 first
    }
    int result = 1;
    // The words are taken off X and held in work while the pieces pick from it in turn; what no
    // piece takes goes back to X afterwards.
    seg_Word* work = X->lpWord;
    X->lpWord = nullptr;
    for (OCR_SUBBLOCK* Q : pieces) {
        const OCR_COORDINATE& q = Q->coord;
        seg_Word** link = &work;
        while (usable(*link) && result == 1) {
            seg_Word* w = *link;
            const bool overlap = q.left <= w->x2 && w->x1 <= q.right && q.top <= w->y2 && w->y1 <= q.bottom;
            if (!overlap) {
                link = &w->lpNext;
                continue;
            }
            // Whole words are tested without the tolerance, even for part_card; a word that sticks
            // out at all is shared out by its components instead.
            if (insideRect(q, w->x1, w->x2, w->y1, w->y2, 0)) {
                *link = w->lpNext;
                w->lpNext = Q->lpWord;
                Q->lpWord = w;
                ++Q->nLineCount;
                continue;
            }
            // The part of a straddling word that falls into this piece. It is created when the
            // first fitting component turns up, so a word that merely touches the piece leaves no
            // empty record behind.
            seg_Word* N = nullptr;
            seg_component** cl = &w->lpCpnt;
            while (usable(*cl)) {
                seg_component* c = *cl;
                // Components that do not fit stay with w for a later piece. With a tolerance a
                // component may fit two pieces; the first to ask gets it, which is the one with
                // the higher rectangle number.
                if (!insideRect(q, c->x1, c->x2, c->y1, c->y2, tol)) {
                    cl = &c->lpNext;
                    continue;
                }
                if (!N) {
                    N = word_alloc();
                    // The component is still linked to w at this point, so running out of records
                    // loses nothing. The remaining steps still run, to put all words back into
                    // lists.
                    if (!usable(N)) {
                        N = nullptr;
                        result = -1;
                        break;
                    }
                    seg::rebuildWord(N); // empty rectangles, no components
                    N->nState = 1;
                    N->lpNext = Q->lpWord2;
                    Q->lpWord2 = N;
                }
                *cl = c->lpNext;
                // Both links are set alike, so the new word's component chain reads the same
                // through lpNext and lpNext2.
                c->lpNext = c->lpNext2 = N->lpCpnt;
                N->lpCpnt = c;
                ++N->nCpntCount;
                cpnt_adjust_word(c, N);
                --w->nCpntCount;
            }
            // A word that has given away all its components is unlinked and freed; one with some
            // left stays in work for the next pieces.
            if (!usable(w->lpCpnt)) {
                *link = w->lpNext;
                w->lpNext = nullptr;
                word_free(w);
            } else {
                link = &w->lpNext;
            }
        }
        // The new words were parked in lpWord2 because their size can be measured only once all
        // their components are in. This also runs after a failure, so the words already made join
        // the piece.
        while (usable(Q->lpWord2)) {
            seg_Word* sw = Q->lpWord2;
            Q->lpWord2 = sw->lpNext;
            sw->nSize = get_present_high(sw->lpCpnt, &Q->PageParam);
            sw->lpNext = Q->lpWord;
            Q->lpWord = sw;
            ++Q->nLineCount;
        }
        Q->lpWord2 = nullptr;
        if (result != 1)
            break;
    }
    X->lpWord = work;
    for (OCR_SUBBLOCK* Q : pieces) {
        // A rectangle that received no words becomes a deleted window, but it is still linked into
        // the list below and remains there until the list is compacted.
        if (!usable(Q->lpWord)) {
            Q->nState = 5;
            continue;
        }
        Q->nState = 3;
        reget_bdry_sblk(Q);
        Q->nCharSize = get_present_high_win(Q);
    }
    // The words left in X may have lost components, so their rectangles are rebuilt before X's own
    // is taken from them. X lives on as a further window if it has words left, otherwise it is
    // marked deleted.
    X->nLineCount = 0;
    for (seg_Word* w = X->lpWord; usable(w); w = w->lpNext) {
        seg::rebuildWord(w);
        ++X->nLineCount;
    }
    if (X->nLineCount > 0) {
        X->nState = 3;
        reget_bdry_sblk(X);
        X->nCharSize = get_present_high_win(X);
    } else {
        X->nState = 5;
    }
    // Even after a failure the pieces made hold their words: they are linked.
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        pieces[i]->lpNext = pieces[i + 1];
    // The pieces go in directly after X, the highest rectangle number first. n > 0 was checked on
    // entry, so there is a first and a last piece.
    pieces.back()->lpNext = X->lpNext;
    X->lpNext = pieces.front();
    return result;
}

// True for a character size from S - 2 * margin up to S, both included: with S = 30 and a margin
// of 4, that is 22 to 30.
bool bodySize(const OCR_SUBBLOCK* W)
{
    const int h = W->nCharSize, S = W->PageParam.present_high;
    return !(h > S || h < S - 2 * W->PageParam.size_margin);
}

// The list is compacted first, so that the second step does not work on windows marked deleted.
// The head goes by address because the first window may itself be one of those.
void finishSplits(OCR_SUBBLOCK** head)
{
    seg_compact_subblock(head);
    reassign_orig_wins(head);
}

} // namespace

// With no tolerance, a component lying across a cut fits neither neighbour and stays behind in X.
int part_win(OCR_SUBBLOCK* X, int n, const OCR_COORDINATE* rects) { return partWithTolerance(X, n, rects, 0); }

// The tolerance is one page character size, so a component that sticks out of the rectangle by up
// to that much still moves with the piece.
int part_card(OCR_SUBBLOCK* X, int n, const OCR_COORDINATE* rects)
{
    return usable(X) ? partWithTolerance(X, n, rects, X->PageParam.present_high) : -1;
}

namespace {

// Splits every window of the list that `tried` accepts into the pieces its
// detector finds (the window after each is noted first, so pieces are not
// visited); the deleted windows are then removed and the rectangles rebuilt.
template <class Tried, class Detect> int splitWindows(OCR_SUBBLOCK** head, Tried tried, Detect detect)
{
    bool split = false;
    for (OCR_SUBBLOCK* W = *head; usable(W);) {
        OCR_SUBBLOCK* next = W->lpNext;
        if (tried(W)) {
            const int k = detect(W, new_bdry);
            if (k >= 1) {
                if (part_win(W, k, new_bdry) == -1)
                    return -1;
                split = true;
            }
        }
        W = next;
    }
    if (split)
        finishSplits(head);
    return 1;
}

} // namespace

int check_part_wins(OCR_SUBBLOCK** head)
{
    if (!head || !usable(*head))
        return 1;
    // The limit comes from the first window and applies to the whole list. At a page character
    // size of 30, a window must be at least 300 in both directions to be tried.
    const int G = 10 * (*head)->PageParam.present_high;
    return splitWindows(
        head,
        [G](const OCR_SUBBLOCK* W) {
            return W->nState != 5 && W->nState != 2 && bodySize(W) && W->coord.bottom - W->coord.top >= G &&
                   W->coord.right - W->coord.left >= G;
        },
        is_part_sblk);
}

int check_part_card(OCR_SUBBLOCK** head)
{
    if (!head)
        return 1;
    return splitWindows(
        head,
        [](OCR_SUBBLOCK* C) {
            if (C->nState == 5 || C->nState == 2 || C->nState == 1024)
                return false;
            // The test also changes state: a window with no components, words or small components
            // is marked deleted here and not tried.
            if (!usable(C->lpCpnt) && !usable(C->lpWord) && !usable(C->lpSmallCpnt)) {
                C->nState = 5; // nothing in it
                return false;
            }
            return true;
        },
        is_part_card);
}

namespace {

// Cuts X at a rule; false when no record could be had (X is then left whole).
bool cutAtRule(OCR_SUBBLOCK* X, const seg_component* L, bool horizontal)
{
    const OCR_COORDINATE& x = X->coord;
    int m;
    if (horizontal) {
        // The rule must lie strictly inside the window and cover more than half of its length: for
        // a window from 100 to 500 the overlap has to exceed 200. A rule that fails this is no
        // error, so the result is true.
        const int ov = std::min(L->x2, x.right) - std::max(L->x1, x.left);
        if (!(x.top < L->y1 && x.bottom > L->y2 && x.left + 2 * ov > x.right))
            return true;
        m = (L->y1 + L->y2) / 2;
    } else {
        const int ov = std::min(L->y2, x.bottom) - std::max(L->y1, x.top);
        if (!(x.left < L->x1 && x.right > L->x2 && x.top + 2 * ov > x.bottom))
            return true;
        m = (L->x1 + L->x2) / 2;
    }
    OCR_SUBBLOCK* N = subblock_alloc();
    if (!usable(N))
        return false;
    // The fields are copied one by one, without the list heads, so N does not share X's words.
    N->coord = X->coord;
    N->ori_coord = X->ori_coord;
    N->PageParam = X->PageParam;
    N->nState = X->nState;
    N->nCharSize = X->nCharSize;
    std::copy(X->attri, X->attri + OCR_ATTRI_SIZE, N->attri);
    N->nLineCount = 0;
    if (horizontal) {
        N->coord.top = m;
        X->coord.bottom = m;
    } else {
        N->coord.left = m;
        X->coord.right = m;
    }
    seg_Word** link = &X->lpWord;
    while (usable(*link)) {
        seg_Word* w = *link;
        // Words wholly beyond the rule move to N; a word lying across the rule stays in X.
        if (insideRect(N->coord, w->x1, w->x2, w->y1, w->y2, 0)) {
            *link = w->lpNext;
            w->lpNext = N->lpWord;
            N->lpWord = w;
            ++N->nLineCount;
        } else {
            link = &w->lpNext;
        }
    }
    if (!usable(N->lpWord)) {
        subblock_free(N);
        return true;
    }
    for (OCR_SUBBLOCK* s : {N, X}) {
        seg::setEmpty(s->coord);
        seg::setEmpty(s->ori_coord);
        // The state is set before the rectangles are rebuilt, because reget_bdry_sblk turns it
        // into 5 if all of X's words have moved to N.
        s->nState = 3;
        reget_bdry_sblk(s);
    }
    // N goes in behind X, and the caller has already noted X's old successor. N is therefore not
    // tested against this rule again, but later rules do see it.
    N->lpNext = X->lpNext;
    X->lpNext = N;
    return true;
}

} // namespace

int check_line_part_wins(OCR_BLOCK* B)
{
    if (!usable(B))
        return -1;
    // The first two lists hold rules of known direction. In the third the direction comes from
    // nLineFlag: bit 1 means horizontal and is tested first, bit 2 means vertical, and an entry
    // with neither is passed over.
    const int lists[3] = {OCR_BLK_HLINE, OCR_BLK_VLINE, OCR_BLK_LINE_CAND};
    for (int pass = 0; pass < 3; ++pass) {
        for (const seg_component* L = B->lpCpnt[lists[pass]]; usable(L); L = L->lpNext2) {
            bool horizontal;
            if (pass == 0)
                horizontal = true;
            else if (pass == 1)
                horizontal = false;
            else if (L->nLineFlag & 1)
                horizontal = true;
            else if (L->nLineFlag & 2)
                horizontal = false;
            else
                continue;
            for (OCR_SUBBLOCK* X = B->lpSubBlock; usable(X);) {
                OCR_SUBBLOCK* next = X->lpNext;
                if (X->nState != 5 && !cutAtRule(X, L, horizontal))
                    return -1;
                X = next;
            }
        }
    }
    return 1;
}
