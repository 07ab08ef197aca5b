// Plain-text layout of a recognised page: single-column output (the lines of
// all ordinary text sub-blocks laid on a grid of rows, every row joined into
// one line of a new block) and word spaces from the typical pitch.
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Doubles as the start value of minimum and maximum searches and, negated, as the sign that
// nothing was measured.
constexpr int kFar = 32767;
constexpr int kTabMark = 18;
constexpr int kLatinEngineSubBlock = 3;
constexpr int kMinimalHeight = 26;

using Histogram = std::array<int, 100>;

// Distances outside 0 to 99 are dropped, not clamped, so overlapping boxes (a negative gap) and
// very wide jumps do not pile up in the end bins and pull the peak towards them.
void count(Histogram& h, int distance)
{
    if (distance >= 0 && distance < 100)
        ++h[distance];
}

// Tests the block's own attribute. GetParameterForSCP tests the attribute of each sub-block
// instead, so the two answers come from different records.
bool tableBlock(const OCR_BLOCK* b) { return get_attribute(OCR_ATTR_TABLE, b->attri, nullptr) == 1; }
bool latinEngine(const OCR_SUBBLOCK* s) { return get_attribute(OCR_ATTR_TYPE, s->attri, nullptr) == kLatinEngineSubBlock; }
// A direction of 0 counts as horizontal.
bool horizontal(int direction) { return direction == 0 || direction == OCR_DIR_HORIZONTAL; }

// SortTextLine and Create_new_block must agree on this test. Create_new_block leaves a qualifying
// sub-block inside its old block, to go with it, because its characters are expected to have moved
// through the grid; one that was never sorted into the grid would lose its text.
bool qualifies(const OCR_SUBBLOCK* s, int pageDirection, int minHeight)
{
    // Page direction 0 wants horizontal sub-blocks and any other value wants vertical ones. The
    // size test is strict: with a minimum of 26, a sub-block of size 26 stays out and one of 27
    // takes part.
    const int wanted = pageDirection == 0 ? OCR_DIR_HORIZONTAL : OCR_DIR_VERTICAL;
    return s->nKind == wanted && s->nCharSize > minHeight;
}

// The rows of the grid while a single-column pass runs: each row's lines in
// reading order. Rows are added as they are reached, however many lines a
// sub-block pushes past the last band.
std::vector<std::vector<OCR_LINE*>> grid;

// Start value for a growing rectangle: the first two fields are far out and the last two are zero,
// so the first box merged in sets all four for ordinary page coordinates.
OCR_COORDINATE emptyUnion() { return {kFar, kFar, 0, 0}; }

// The page's word-space pitches from the lines given.
template <class ForLines>
void pitches(ForLines&& forLines, int& ph, int& pv)
{
    // Horizontal and vertical lines are counted apart, by each line's own direction, because their
    // pitches run along different axes.
    Histogram hor{}, ver{};
    forLines([&](OCR_LINE* l) {
        const bool vertical = !horizontal(l->nDirection);
        // Stops at the last character, which has no neighbour to measure to. The pitch is start to
        // start (left to left, or top to top), so it covers a character and the gap behind it.
        for (OCR_CHAR* c = l->lpChar; c && c->lpNext; c = c->lpNext)
            count(vertical ? ver : hor,
                  vertical ? c->lpNext->coord.top - c->coord.top : c->lpNext->coord.left - c->coord.left);
    });
    // The floor of 20 also covers a direction with no lines at all, whose empty histogram averages
    // to 1.
    ph = std::max(20, AP_get_average_from_histogram(hor.data()));
    pv = std::max(20, AP_get_average_from_histogram(ver.data()));
}

bool koreanPage()
{
    constexpr uint8_t kKoreanRecognition = 3;
    // Starts at 0 so that the comparison fails if the call leaves the value unset.
    uint8_t recognition = 0;
    GetCodeParameter(nullptr, &recognition);
    return recognition == kKoreanRecognition;
}

// `words`: the spaces the result keeps, which in horizontal Korean stand at
// its word gaps; otherwise (the inline English pass's temporary spaces) the
// pitch rule, whose wide gaps alone mark where a Latin word may stand.
void spaceLines(OCR_SUBBLOCK* s, int ph, int pv, bool words)
{
    const bool hangulWords = words && koreanPage();
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        if (!l->lpChar)
            continue;
        // The vertical test comes first, so vertical Korean text still follows the pitch rule. The
        // direction here is that of the whole sub-block, not of each line.
        if (!horizontal(s->nKind))
            find_max_tabline_space_num(l, pv, 1, s->ori_coord.top);
        else if (hangulWords)
            find_hangul_word_space_num(l, ph, s->ori_coord.left);
        else
            find_max_tabline_space_num(l, ph, 0, s->ori_coord.left);
    }
}

int spaceSubBlock(OCR_SUBBLOCK* sblk, bool words)
{
    // Nothing to do for a null sub-block or one of the Latin engine; both still report 1.
    if (!sblk || latinEngine(sblk))
        return 1;
    // The pitch comes from this sub-block alone, while InsertSpaceBetweenCharacters measures one
    // pitch over the whole list of blocks.
    int ph = 20, pv = 20;
    pitches(
        [&](auto&& fn) {
            for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext)
                fn(l);
        },
        ph, pv);
    spaceLines(sblk, ph, pv, words);
    return 1;
}

// Rebuilds the left indentation of a sub-block as leading blanks: the smallest line start is the
// margin, and each line gets as many blanks as average character widths fit between the margin and
// its first character.
void indentLines(OCR_SUBBLOCK* s)
{
    int m = s->coord.right;
    long n = 0, sum = 0;
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        if (l->nCharCount == 0 || !l->lpChar)
            continue;
        m = std::min(m, l->lpChar->coord.left);
        n += l->nCharCount;
        sum += l->coord.right - l->lpChar->coord.left;
    }
    // Without characters, or with an average width below 1, there is no unit to divide by, so the
    // lines stay as they are.
    if (n == 0 || sum / n == 0)
        return;
    const float q = static_cast<float>(sum / n);
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        if (!l->lpChar)
            continue;
        // Rounded to the nearest whole blank. With 40 characters over 800 units, q is 20; at a
        // margin of 100, a line starting at 150 gets 50 / 20 + 0.5 = 3 blanks.
        const int k = static_cast<int>(static_cast<float>(l->lpChar->coord.left - m) / q + 0.5f);
        for (int i = 0; i < k; ++i) {
            OCR_CHAR* blank = NewBlankChar();
            // A failed allocation ends the indentation of this line only; the blanks already
            // linked stay, and the next line is tried afresh.
            if (!blank || OCR_ALLOC_FAILED(blank))
                break;
            blank->lpNext = l->lpChar;
            l->lpChar = blank;
        }
    }
}

} // namespace

extern "C" {

// Finds the peak after weighting each bin 1-2-1 with its neighbours, so a cluster beats a lone
// spike: counts 4, 5, 4 at 20 to 22 score 18 at 21, while 6 at 40 alone scores 12. The array must
// hold 100 entries. On a tie the smaller distance wins.
int AP_get_average_from_histogram(int* h)
{
    int best = 1, bestValue = -1;
    for (int i = 1; i <= 98; ++i) {
        const int v = h[i - 1] + 2 * h[i] + h[i + 1];
        if (v > bestValue) {
            bestValue = v;
            best = i;
        }
    }
    // An empty histogram gives 1, so the result is never 0 and callers may divide by it.
    return bestValue > 0 ? best : 1;
}

// Measures character sizes and gaps of the qualifying sub-blocks and derives the grid from them.
// When no such line has characters it returns -2 without writing the row and column counts, which
// is how SingleColumnProcess notices, since it looks at its preset row count and not at the return
// value.
int GetParameterForSCP(OCR_BLOCK* blocks, int* direction, int* dx, int* dy, int* columns, int* rows, int* lines,
                       int min_height, int table)
{
    const int d = get_page_dir_from_segmentation();
    *direction = d;
    *dx = *dy = 0;
    Histogram gaps{}, widths{}, heights{};
    int bottom = -kFar, right = -kFar, counted = 0;
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            const bool ok = qualifies(s, d, min_height) && get_attribute(OCR_ATTR_TABLE, s->attri, nullptr) == table;
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
                // Lines of other sub-blocks only raise the line count; they must not stretch the
                // page extent or sway the size histograms.
                if (!ok) {
                    ++counted;
                    continue;
                }
                if (!l->lpChar)
                    continue;
                bottom = std::max(bottom, l->coord.bottom);
                right = std::max(right, l->coord.right);
                ++counted;
                for (OCR_CHAR *c = l->lpChar, *prev = nullptr; c; prev = c, c = c->lpNext) {
                    // This is the white space between two boxes along the reading direction, not
                    // the start-to-start pitch that the word spaces use.
                    if (prev)
                        count(gaps, s->nKind == OCR_DIR_HORIZONTAL ? c->coord.left - prev->coord.right
                                                                   : c->coord.top - prev->coord.bottom);
                    count(widths, c->coord.right - c->coord.left);
                    count(heights, c->coord.bottom - c->coord.top);
                }
            }
        }
    *lines = counted;
    if (bottom == -kFar || right == -kFar)
        return -2;
    const int gapPeak = get_line_gap_from_segmentation();
    const int g = AP_get_average_from_histogram(gaps.data());
    const int w = AP_get_average_from_histogram(widths.data());
    const int h = AP_get_average_from_histogram(heights.data());
    // The row count divides by the bare character size, while the band pitch adds the line gap.
    // With a lowest edge of 1000, height 30 and line gap 20, this gives 34 rows but bands of 50,
    // so the grid usually starts out larger than needed.
    if (d == 0) {
        *rows = bottom / h + 1;
        *columns = right / w + 1;
        *dx = w + g;
        *dy = h + gapPeak;
    } else {
        *rows = right / w + 1;
        *columns = bottom / h + 1;
        *dx = w + gapPeak;
        *dy = h + g;
    }
    return 1;
}

// Keeps each row sorted by left edge (by top edge for vertical text) through insertion before the
// first line that starts later; lines with equal starts keep their order of arrival. The grid
// stores pointers only, and the lines still belong to their sub-blocks.
int record_current_line(int direction, int row, OCR_LINE* line)
{
    if (row < 0)
        return 0;
    if (static_cast<size_t>(row) >= grid.size())
        grid.resize(static_cast<size_t>(row) + 1);
    auto& r = grid[static_cast<size_t>(row)];
    const auto key = [direction](const OCR_LINE* l) { return direction == 0 ? l->coord.left : l->coord.top; };
    const auto at = std::find_if(r.begin(), r.end(), [&](const OCR_LINE* l) { return key(l) > key(line); });
    r.insert(at, line);
    return 1;
}

int SortTextLine(OCR_BLOCK* blocks, int direction, int dx, int dy, int min_height)
{
    // Callers may pass a pitch of 0, and both values are divisors below.
    dx = std::max(dx, 1);
    dy = std::max(dy, 1);
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext) {
        // Table blocks stay whole in Create_new_block, so their lines must not enter the grid.
        if (tableBlock(b))
            continue;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            if (!qualifies(s, direction, min_height))
                continue;
            // Lies beyond every real row, so the first line of a sub-block is never pushed.
            int p = direction == 0 ? -kFar : kFar;
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
                int row;
                if (direction == 0) {
                    // A line that starts more than a quarter into a band goes to the next row.
                    // With dy 40, a top of 88 (8 into band 2) gives row 2, and a top of 95 (15
                    // into it) gives row 3.
                    row = l->coord.top / dy + (l->coord.top % dy > (dy >> 2) ? 1 : 0);
                    // Keeps the lines of one sub-block from running backwards. An equal row is
                    // allowed, so two pieces at the same height are joined side by side.
                    if (row < p)
                        row = p + 1;
                } else {
                    // Columns are numbered from the left while the lines advance leftwards, so the
                    // correction is subtracted: with dx 40, a left edge of 95 gives 2 - 1 = 1.
                    row = l->coord.left / dx - (l->coord.left % dx > dx / 4 ? 1 : 0);
                    // Stricter than the horizontal case: two lines of one sub-block may not share
                    // a column, so an equal one moves a step further left.
                    if (row >= p)
                        row = p - 1;
                }
                row = std::max(row, 0); // a negative row is never recorded
                record_current_line(direction, row, l);
                p = row;
            }
        }
    }
    return 1;
}

// Replaces the list behind `blocks`: table blocks are kept, one new block with the joined lines
// and the set-aside sub-blocks follows them, and the other blocks are freed. Pointers to the old
// blocks or their lines are invalid afterwards, and the list may end up null.
int Create_new_block(OCR_BLOCK** blocks, int direction, int rows, int /*table_rows*/, int min_height)
{
    OCR_BLOCK* head = *blocks;
    OCR_LINE* newLines = nullptr;
    OCR_COORDINATE sCoord = emptyUnion(), sOri = emptyUnion();
    long horChars = 0, verChars = 0;
    // Runs from the last row to the first because each new line is pushed on the front of the
    // list, which leaves them in reading order.
    for (int r = std::min<int>(rows, static_cast<int>(grid.size())) - 1; r >= 0; --r) {
        auto& row = grid[static_cast<size_t>(r)];
        if (row.empty())
            continue;
        OCR_LINE* joined = nullptr;
        OCR_CHAR** tail = nullptr;
        OCR_COORDINATE coord = emptyUnion(), ori = emptyUnion();
        long chars = 0, height = 0, cap = 0, font = 0, taken = 0;
        for (OCR_LINE* l : row) {
            if (!l->lpChar || l->lpChar->nType == kTabMark)
                continue;
            // The record is made only when a usable line turns up, so a row of empty lines leaves
            // no blank line in the output.
            if (!joined) {
                joined = line_alloc();
                if (!joined || OCR_ALLOC_FAILED(joined)) {
                    joined = nullptr;
                    break; // no record: the row stays with its old lines
                }
                joined->lpNext = newLines;
                newLines = joined;
                tail = &joined->lpChar;
            }
            *tail = l->lpChar;
            while (*tail)
                tail = &(*tail)->lpNext;
            // The characters are moved, not copied. Unless the old line lets go of them, freeing
            // its block would take them from the joined line as well.
            l->lpChar = nullptr;
            find_rectangle_boundary(&coord, &l->coord);
            find_rectangle_boundary(&ori, &l->ori_coord);
            chars += l->nCharCount;
            (horizontal(l->nDirection) ? horChars : verChars) += l->nCharCount;
            // Cleared only after both totals have used it.
            l->nCharCount = 0;
            height += l->nPresentHigh;
            cap += l->cap_threshold;
            font += l->nFontSize;
            ++taken;
        }
        if (!joined || taken == 0)
            continue;
        // Direction and attributes come from the last line of the row, even if that one was passed
        // over; the sizes are whole-number averages over the lines taken, so heights 30 and 33
        // give 31.
        const OCR_LINE* last = row.back();
        joined->coord = coord;
        joined->ori_coord = ori;
        joined->nDirection = last->nDirection;
        std::copy(std::begin(last->attri), std::end(last->attri), std::begin(joined->attri));
        joined->nCharCount = static_cast<int32_t>(chars);
        joined->nPresentHigh = static_cast<int32_t>(height / taken);
        joined->cap_threshold = static_cast<int32_t>(cap / taken);
        joined->nFontSize = static_cast<int32_t>(font / taken);
        find_rectangle_boundary(&sCoord, &coord);
        find_rectangle_boundary(&sOri, &ori);
    }
    OCR_SUBBLOCK* fresh = nullptr;
    if (newLines) {
        fresh = subblock_alloc();
        if (!fresh || OCR_ALLOC_FAILED(fresh)) {
            fresh = nullptr;
            for (OCR_LINE* l = newLines; l;) { // nothing to hold them: give the records back
                OCR_LINE* next = l->lpNext;
                l->lpNext = nullptr;
                line_free(l);
                l = next;
            }
        } else {
            fresh->lpLine = newLines;
            fresh->coord = sCoord;
            fresh->ori_coord = sOri;
            fresh->nKind = direction == 1 ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
            // A fixed value, not a measured one; it lies above kMinimalHeight.
            fresh->nCharSize = 50;
            for (OCR_LINE* l = newLines; l; l = l->lpNext)
                ++fresh->nLineCount;
        }
    }
    // Sub-blocks that did not take part are set aside, in order.
    OCR_SUBBLOCK* aside = nullptr;
    OCR_SUBBLOCK** asideTail = &aside;
    OCR_COORDINATE asideCoord = emptyUnion(), asideOri = emptyUnion();
    for (OCR_BLOCK* b = *blocks; b; b = b->lpNext) {
        if (tableBlock(b))
            continue;
        // Walks by the link rather than the record, so unhooking a sub-block needs no predecessor;
        // after a removal the link already points at the next one and must not advance.
        for (OCR_SUBBLOCK** link = &b->lpSubBlock; *link;) {
            OCR_SUBBLOCK* s = *link;
            if (qualifies(s, direction, min_height)) {
                link = &s->lpNext;
                continue;
            }
            *link = s->lpNext;
            s->lpNext = nullptr;
            *asideTail = s;
            asideTail = &s->lpNext;
            find_rectangle_boundary(&asideCoord, &s->coord);
            find_rectangle_boundary(&asideOri, &s->ori_coord);
        }
    }
    seg_component* small = head ? head->lpCpnt[OCR_BLK_SMALL_CPNT] : nullptr;
    seg_component* large = head ? head->lpCpnt[OCR_BLK_LARGE_CPNT] : nullptr;
    // The first block's component lists are detached before the blocks are freed, so that they
    // survive to be handed to the new block. If no new block is going to be made, they stay where
    // they are.
    if (head && (fresh || aside)) {
        head->lpCpnt[OCR_BLK_SMALL_CPNT] = nullptr;
        head->lpCpnt[OCR_BLK_LARGE_CPNT] = nullptr;
    }
    // Only table blocks stay.
    OCR_BLOCK* kept = nullptr;
    OCR_BLOCK** keptTail = &kept;
    for (OCR_BLOCK* b = *blocks; b;) {
        // Read first, because the link is cleared and the block may be freed below.
        OCR_BLOCK* next = b->lpNext;
        b->lpNext = nullptr;
        if (tableBlock(b)) {
            *keptTail = b;
            keptTail = &b->lpNext;
        } else {
            block_free(b);
        }
        b = next;
    }
    OCR_SUBBLOCK* first = fresh ? fresh : aside;
    if (fresh)
        fresh->lpNext = aside;
    if (first) {
        // Without a new line the set-aside sub-blocks still need a block.
        OCR_BLOCK* nb = block_alloc();
        if (nb && !OCR_ALLOC_FAILED(nb)) {
            nb->lpSubBlock = first;
            // With joined lines present the box covers only those, not the sub-blocks chained
            // behind them.
            nb->coord = fresh ? sCoord : asideCoord;
            nb->ori_coord = fresh ? sOri : asideOri;
            set_attribute(OCR_ATTR_TYPE, nb->attri, 1);
            // Decided by the number of joined characters in each direction; a tie, including no
            // joined characters at all, gives 2.
            set_attribute(OCR_ATTR_DIRECTION, nb->attri, horChars > verChars ? 1 : 2);
            nb->lpCpnt[OCR_BLK_SMALL_CPNT] = small;
            nb->lpCpnt[OCR_BLK_LARGE_CPNT] = large;
            *keptTail = nb;
        } else {
            subblock_free(first);
        }
    }
    *blocks = kept;
    return 1;
}

// Runs the whole pass: measure the page, sort lines into the grid, rebuild the block list from it,
// then optionally add spaces. The grid is shared by the whole file, so two runs must not overlap.
// A null argument or a page without measurable lines returns -2 and leaves the blocks unchanged.
int SingleColumnProcess(OCR_BLOCK** blocks, int /*table*/, int insert_space)
{
    if (!blocks)
        return -2;
    grid.clear();
    int d = 0, dx = 0, dy = 0, columns = 0, rows = -kFar, lines = 0;
    GetParameterForSCP(*blocks, &d, &dx, &dy, &columns, &rows, &lines, kMinimalHeight, 0);
    if (rows == -kFar)
        return -2;
    grid.assign(static_cast<size_t>(std::max(rows, 0)), {});
    SortTextLine(*blocks, d, dx, dy, kMinimalHeight);
    // The grid holds every row reached, beyond the last band as well.
    const int reached = static_cast<int>(grid.size());
    // SortTextLine numbers columns from the left, but vertical text is read from the right.
    if (d == 1)
        std::reverse(grid.begin(), grid.end()); // the right-most column first
    Create_new_block(blocks, d, reached, 0, kMinimalHeight);
    if (insert_space)
        InsertSpaceBetweenCharacters(*blocks);
    // The grid still points at lines whose blocks have been freed.
    grid.clear();
    grid.shrink_to_fit();
    return 1;
}

// Measures one pitch over all ordinary lines before any space goes in, since inserted blanks would
// disturb the distances. Sub-blocks of the Latin engine are left out of the measurement and
// receive only indentation.
int InsertSpaceBetweenCharacters(OCR_BLOCK* blocks)
{
    int ph = 20, pv = 20;
    pitches(
        [&](auto&& fn) {
            for (OCR_BLOCK* b = blocks; b; b = b->lpNext) {
                if (tableBlock(b))
                    continue;
                for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
                    if (!latinEngine(s))
                        for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
                            fn(l);
            }
        },
        ph, pv);
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext) {
        if (tableBlock(b))
            continue;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            if (latinEngine(s))
                indentLines(s);
            else
                spaceLines(s, ph, pv, true);
        }
    }
    return 1;
}

int InsertSpaceBetweenCharactersPerSblk(OCR_SUBBLOCK* sblk) { return spaceSubBlock(sblk, true); }

int InsertTemporarySpaceCharactersPerSblk(OCR_SUBBLOCK* sblk) { return spaceSubBlock(sblk, false); }

} // extern "C"
