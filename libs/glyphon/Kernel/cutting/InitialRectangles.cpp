// First stage of every cutting driver: a line's components, sorted along the
// line, grouped into a first chain of characters; stacked table pieces
// joined, vertically connected characters joined, specks and over-tall
// pieces dropped.
#include "libs/glyphon/Kernel/cutting/Cutting.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <algorithm>
#include <vector>

namespace {

// A direction other than OCR_DIR_HORIZONTAL is handled as vertical by the helpers below, so x is
// the running axis in one case and y in the other.
bool horizontal(int direction) { return direction == OCR_DIR_HORIZONTAL; }

int alongStart(const seg_component* c, int direction) { return horizontal(direction) ? c->x1 : c->y1; }
int alongEnd(const seg_component* c, int direction) { return horizontal(direction) ? c->x2 : c->y2; }
int alongStart(const OCR_COORDINATE& r, int direction) { return horizontal(direction) ? r.left : r.top; }
int alongEnd(const OCR_COORDINATE& r, int direction) { return horizontal(direction) ? r.right : r.bottom; }

// The two successor pointers are kept equal. Relinking through this helper stops a walk over
// lpNext2 from seeing a stale order.
void link(seg_component* c, seg_component* next)
{
    c->lpNext = next;
    c->lpNext2 = next;
}

void unionInto(OCR_COORDINATE& r, const seg_component* c)
{
    r.left = std::min(r.left, c->x1);
    r.top = std::min(r.top, c->y1);
    r.right = std::max(r.right, c->x2);
    r.bottom = std::max(r.bottom, c->y2);
}

// Small stacked pieces of table text (a colon, the parts of an equals sign)
// become one component.
void joinStackedPieces(OCR_LINE* line, int direction)
{
    // The limits scale with the line height: with L = 40 a piece must be under 16 pixels both
    // ways, and the distance d must be below 10.
    const int L = line->nPresentHigh;
    const int lim = (L * 2) / 5;
    const int q = L / 4;
    seg_component* prev = line->lpCpnt;
    while (prev && prev->lpNext) {
        seg_component* cur = prev->lpNext;
        const bool small = prev->x2 - prev->x1 + 1 < lim && prev->y2 - prev->y1 + 1 < lim &&
                           cur->x2 - cur->x1 + 1 < lim && cur->y2 - cur->y1 + 1 < lim;
        if (small) {
            int p = 0;
            int d = 0;
            // p is the shared extent across the stacking axis as a percentage of the joint extent,
            // and d the distance between the pieces. With x ranges 10..19 and 11..19, p = 9 * 100
            // / 10 = 90 and passes; exactly 80 does not. Pieces that overlap in the stacking
            // direction give a d of zero or less, which also passes.
            if (horizontal(direction)) {
                p = (std::min(prev->x2, cur->x2) - std::max(prev->x1, cur->x1) + 1) * 100 /
                    (std::max(prev->x2, cur->x2) - std::min(prev->x1, cur->x1) + 1);
                d = std::max(prev->y1, cur->y1) - std::min(prev->y2, cur->y2) + 1;
            } else {
                p = (std::min(prev->y2, cur->y2) - std::max(prev->y1, cur->y1) + 1) * 100 /
                    (std::max(prev->y2, cur->y2) - std::min(prev->y1, cur->y1) + 1);
                d = std::max(prev->x1, cur->x1) - std::min(prev->x2, cur->x2) + 1;
            }
            if (p > 80 && d < q) {
                prev->x1 = std::min(prev->x1, cur->x1);
                prev->x2 = std::max(prev->x2, cur->x2);
                prev->y1 = std::min(prev->y1, cur->y1);
                prev->y2 = std::max(prev->y2, cur->y2);
                prev->ox1 = std::min(prev->ox1, cur->ox1);
                prev->ox2 = std::max(prev->ox2, cur->ox2);
                prev->oy1 = std::min(prev->oy1, cur->oy1);
                prev->oy2 = std::max(prev->oy2, cur->oy2);
                prev->nRun += cur->nRun;
                prev->nPixel += cur->nPixel;
                // cur is bypassed before it is freed, and prev is not advanced, so the grown piece
                // is compared with its new successor and three stacked parts can collapse into
                // one. The sort order survives because prev already had the smaller start.
                link(prev, cur->lpNext);
                cur->lpNext = cur->lpNext2 = nullptr;
                cpnt_free(cur);
                continue;
            }
        }
        prev = cur;
    }
}

// Detaches c from the line's list, so the caller must have saved c's successor first. When the
// pool gives no record, null is returned and c is left untouched.
OCR_CHAR* startCharacter(seg_component* c)
{
    OCR_CHAR* ch = char_alloc();
    if (OCR_ALLOC_FAILED(ch))
        return nullptr;
    ch->coord = {c->x1, c->y1, c->x2, c->y2};
    link(c, nullptr);
    ch->lpCpnt = c;
    return ch;
}

} // namespace

// Rebuilds the list in order of start position; the sort is stable, so components with equal
// starts keep their relative order. The return value is 0 in every case and carries no
// information.
int sort_component(OCR_LINE* line, int direction)
{
    if (!line || !line->lpCpnt)
        return 0;
    std::vector<seg_component*> list;
    for (seg_component* c = line->lpCpnt; c && !OCR_ALLOC_FAILED(c); c = c->lpNext)
        list.push_back(c);
    if (direction == OCR_DIR_HORIZONTAL)
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->x1 < b->x1; });
    else if (direction == OCR_DIR_VERTICAL)
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->y1 < b->y1; });
    for (size_t i = 0; i < list.size(); ++i)
        link(list[i], i + 1 < list.size() ? list[i + 1] : nullptr);
    line->lpCpnt = list.front();
    // The last component in start order need not reach furthest: with ranges 0..50 and 10..20 the
    // line ends at 50, so the maximum is taken over the list.
    int far = alongEnd(list.front(), direction);
    for (const seg_component* c : list)
        far = std::max(far, alongEnd(c, direction));
    if (horizontal(direction)) {
        line->coord.left = list.front()->x1;
        line->coord.right = far;
    } else {
        line->coord.top = list.front()->y1;
        line->coord.bottom = far;
    }
    // Must follow the sort, since the join compares direct neighbours only.
    if (cch_table_exist == 1)
        joinStackedPieces(line, direction);
    return 0;
}

// Returns 1 when c must open a new character and 0 when it belongs to ch. c must still be linked
// to its successor in the line, because the lower-right test looks ahead through c->lpNext.
int no_more_merge(int direction, int L, seg_component* c, OCR_CHAR* ch)
{
    const int chStart = alongStart(ch->coord, direction);
    const int chEnd = alongEnd(ch->coord, direction);
    const int cStart = alongStart(c, direction);
    const int cEnd = alongEnd(c, direction);
    // Overlap along the line. A character ending at 50 and a component starting at 51 give -1 and
    // are separated; a start at 50 gives 0 and goes on to the finer tests.
    const int o = chEnd - cStart;
    if (o < 0)
        return 1;
    // A component that lies inside the character, or extends it by at most 2 pixels, is joined
    // whatever its shape.
    if (cEnd - chEnd < 3)
        return 0;
    const int s = cEnd - chStart;
    // With L = 40 a joint span above 48 is split if the overlap is under 10.
    if (s > (L * 6) / 5 && o < (L >> 2))
        return 1;
    // A span above 33 (L = 40) with an overlap of at most 2 is split only if the strokes are
    // simple: at most 1.5 runs per row, summed over both boxes. Heights of 30 and 20 allow up to
    // 75 runs.
    if (s > (L * 5) / 6 && o <= L / 15) {
        long runs = c->nRun;
        for (const seg_component* p = ch->lpCpnt; p; p = p->lpNext)
            runs += p->nRun;
        if (2 * runs <= 3L * ((ch->coord.bottom - ch->coord.top) + (c->y2 - c->y1) + 2))
            return 1;
    }
    if (cch_language != CCH_JIS)
        return 0;
    const int cx = (std::min(ch->coord.left, c->x1) + std::max(ch->coord.right, c->x2)) >> 1;
    const int cy = (std::min(ch->coord.top, c->y1) + std::max(ch->coord.bottom, c->y2)) >> 1;
    if (c->x1 > cx && c->y1 > cy) {
        // c starts in the lower-right quarter: a new character unless the
        // component after it belongs with it.
        bool cancelled = false;
        if (const seg_component* n = c->lpNext) {
            // d is the distance from c's end to the start of the next component. With c at 40..59
            // and n at 50..69, d = -9 and u = 29, giving 31 percent, so the split is cancelled.
            // With a positive d, the split is cancelled if n is closer than a quarter of L.
            const int d = alongStart(n, direction) - cEnd;
            if (d < 1) {
                const int u = std::max(cEnd, alongEnd(n, direction)) - std::min(cStart, alongStart(n, direction));
                // Two one-pixel pieces at the same place have no span to
                // divide by; they are taken as the closest neighbours can be.
                cancelled = u == 0 || (-d * 100) / u < 80;
            } else {
                cancelled = d < (L >> 2);
            }
        }
        if (!cancelled)
            return 1;
    }
    if (!horizontal(direction))
        return 0;
    const int hp = c->oy2 - c->oy1 + 1;
    const int wp = c->ox2 - c->ox1 + 1;
    // Both measures use the ox/oy box. A box without height or width gets a fill of 100, which the
    // next test answers with a join, and the division by zero is avoided.
    const long density = hp < 1 ? 100 : static_cast<long>(c->nRun) * 100 / hp;
    const long fill = hp < 1 || wp < 1 ? 100 : static_cast<long>(c->nPixel) * 100 / (static_cast<long>(hp) * wp);
    if (density >= 120 || fill >= 50)
        return 0;
    if (ch->coord.right < cx && ch->coord.bottom < cy && ch->coord.right - ch->coord.left + 1 <= L / 3 &&
        ch->coord.bottom - ch->coord.top + 1 <= L / 3)
        return 1;
    if (2 * (c->x2 - ch->coord.left) > 3 * wp) {
        const auto slash = recog_engines()->BeSlashComponent;
        if (slash && slash(cch_bin_img, c))
            return 1;
    }
    return 0;
}

// Computes the box from the ox/oy fields, separately from coord. The start values are inverted so
// that the first component replaces them; an empty list would leave the inverted box.
int change_position(OCR_CHAR* ch)
{
    OCR_COORDINATE r{32767, 32767, 0, 0};
    for (const seg_component* c = ch->lpCpnt; c; c = c->lpNext) {
        r.left = std::min(r.left, c->ox1);
        r.top = std::min(r.top, c->oy1);
        r.right = std::max(r.right, c->ox2);
        r.bottom = std::max(r.bottom, c->oy2);
    }
    ch->ori_coord = r;
    return 0;
}

// Moves the components from the line into characters, which needs the list sorted beforehand.
// Returns 1, or -1 when no further character could be allocated.
int get_rectangle(OCR_LINE* line, int direction)
{
    OCR_CHAR* first = nullptr;
    OCR_CHAR* current = nullptr;
    seg_component* c = line->lpCpnt;
    int result = 1;
    while (c) {
        // Saved now, because both branches below overwrite c's successor.
        seg_component* next = c->lpNext;
        if (!current || no_more_merge(direction, line->nPresentHigh, c, current)) {
            OCR_CHAR* ch = startCharacter(c);
            if (!ch) {
                // The pool is dry: the characters made so far stay on the
                // line and the components not yet placed stay on its list.
                c->lpNext = c->lpNext2 = next;
                result = -1;
                break;
            }
            if (current)
                current->lpNext = ch;
            else
                first = ch;
            current = ch;
        } else {
            unionInto(current->coord, c);
            // New components go to the head, so a character's list runs in reverse order of
            // placement.
            link(c, current->lpCpnt);
            current->lpCpnt = c;
        }
        c = next;
    }
    line->lpCpnt = result == -1 ? c : nullptr;
    for (OCR_CHAR* ch = first; ch; ch = ch->lpNext)
        change_position(ch);
    line->lpChar = first;
    return result;
}

// Tells whether some pixel column is set in every row from y1 to y2: the rows are ANDed, so a
// straight vertical stroke survives and a slanted one may not. Columns are tested in whole bytes;
// x 10..12 reads byte 1, which covers columns 8 to 15.
int connected_area(int x1, int y1, int x2, int y2)
{
    if (x1 > x2 || y1 > y2 || !cch_bin_img)
        return 0;
    const OCR_PAGE_IMAGE& page = *cch_bin_img;
    // Only the page's own rows and bytes are read.
    if (x1 < 0 || y1 < 0 || y2 >= page.nHeight || x1 / 8 >= page.nWidthByte)
        return 0;
    const int b0 = x1 / 8;
    const int b1 = std::min(x2 / 8, page.nWidthByte - 1);
    std::vector<uint8_t> acc(static_cast<size_t>(b1 - b0 + 1), 0xFF);
    for (int y = y1; y <= y2; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(page.nBinHandle, y, nullptr, 1));
        if (!row)
            return 0;
        for (int b = b0; b <= b1; ++b)
            acc[static_cast<size_t>(b - b0)] &= row[b];
    }
    return std::any_of(acc.begin(), acc.end(), [](uint8_t v) { return v != 0; }) ? 1 : 0;
}

// Applies to vertical lines only. For L = 40, directly adjacent boxes (g = 1) are tested at any
// height, while other gaps must be at most 5 with a joint height below 41. Boxes overlapping by
// more than the shared row pass an empty row range and count as unconnected.
int merge_char_splited_by_adjacent(OCR_LINE* line)
{
    if (line->nDirection != OCR_DIR_VERTICAL || !line->lpChar)
        return 1;
    const int L = line->nPresentHigh;
    const int t = std::max(L >> 3, 3);
    OCR_CHAR* prev = line->lpChar;
    while (prev && prev->lpNext) {
        OCR_CHAR* cur = prev->lpNext;
        const int g = cur->coord.top - prev->coord.bottom;
        bool hit = false;
        if (g == 1 || (g <= t && cur->coord.bottom - prev->coord.top <= L))
            hit = connected_area(std::max(prev->coord.left, cur->coord.left), prev->coord.bottom,
                                 std::min(prev->coord.right, cur->coord.right), cur->coord.top) == 1;
        // prev stays in place after a merge so that it can absorb further pieces. The loop ends
        // only because the merge takes the successor off the list.
        if (hit)
            merge_with_next_characters(prev, -1, 119);
        else
            prev = cur;
    }
    return 1;
}

int init_rectangle_of_char(OCR_LINE* line)
{
    const int L = line->nPresentHigh;
    const bool horiz = line->nDirection == OCR_DIR_HORIZONTAL;
    // Points at the slot holding the current character, so the head can be removed like the
    // others. The name hides the link() helper here.
    OCR_CHAR** link = &line->lpChar;
    while (OCR_CHAR* ch = *link) {
        const int width = ch->coord.right - ch->coord.left + 1;
        const int height = ch->coord.bottom - ch->coord.top + 1;
        // The size limit applies across the line. Specks are dropped in horizontal lines only:
        // with L = 64, those under 4 pixels wide and under 16 high.
        const int across = horiz ? height : width;
        if (across > cch_Max_Pixel_Of_Char || (horiz && width < L / 16 && across < L / 4)) {
            *link = ch->lpNext;
            ch->lpNext = nullptr;
            char_free(ch);
            continue;
        }
        ch->nWidth = width;
        ch->nHeight = height;
        ch->nType = -1;
        ch->Code[0] = 0;
        link = &ch->lpNext;
    }
    return 1;
}

// Returns -1 only when the character pool ran dry; the merge and the final pass are then skipped,
// so nWidth, nHeight and nType are not set here. A line without components loses its character
// list and returns 1.
int get_char_radical(OCR_LINE* line)
{
    if (!line || OCR_ALLOC_FAILED(line))
        return 1;
    if (!line->lpCpnt) {
        line->lpChar = nullptr;
        return 1;
    }
    sort_component(line, line->nDirection);
    if (get_rectangle(line, line->nDirection) == -1)
        return -1;
    merge_char_splited_by_adjacent(line);
    init_rectangle_of_char(line);
    return 1;
}
