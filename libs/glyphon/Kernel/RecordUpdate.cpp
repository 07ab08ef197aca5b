// Recomputing records from their contents: character, line and sub-block
// rectangles, splitting and joining lines, redistributing components at a
// cut, shrinking components to their ink.
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/HangulWordGaps.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Starting value for the unions that find_rectangle_boundary builds up. Lines and sub-blocks that
// hold no records replace it with zeros afterwards.
OCR_COORDINATE emptyRect()
{
    OCR_COORDINATE r;
    ResetCoordinate(&r);
    return r;
}

// A component carries two rectangles, page (ox, oy) and working (x, y). They are united separately
// throughout, and must not be mixed in one union.
OCR_COORDINATE pageRect(const seg_component& c) { return {c.ox1, c.oy1, c.ox2, c.oy2}; }
OCR_COORDINATE workRect(const seg_component& c) { return {c.x1, c.y1, c.x2, c.y2}; }

// Bit 7 is the leftmost pixel of a byte. For x1 = 10 the first mask is entry 2, 63, which keeps
// pixels 2 to 7; for x2 = 10 the last mask is 224, which keeps pixels 0 to 2. When both edges
// share a byte both masks apply, leaving 32, the single pixel 10.
constexpr uint8_t kFirstByteMask[8] = {255, 127, 63, 31, 15, 7, 3, 1};
constexpr uint8_t kLastByteMask[8] = {128, 192, 224, 240, 248, 252, 254, 255};

// The span's bytes of one row, edge bytes masked to the span; false for a
// row the bank cannot give.
bool maskedRow(const OCR_PAGE_IMAGE* image, int row, int firstByte, int lastByte, int x1, int x2, uint8_t* out)
{
    const auto* p = static_cast<const uint8_t*>(mem_get_bank(image->nBinHandle, row, nullptr, 1));
    if (!p)
        return false;
    // The masks work on this copy, so the row held by the bank stays as it is.
    for (int b = firstByte; b <= lastByte; ++b)
        out[b - firstByte] = p[b];
    out[0] &= kFirstByteMask[x1 & 7];
    out[lastByte - firstByte] &= kLastByteMask[x2 & 7];
    return true;
}

bool anyInk(const uint8_t* row, int n)
{
    for (int i = 0; i < n; ++i)
        if (row[i])
            return true;
    return false;
}

// The blanks of a line: at the gaps `wordGaps` marks (every character's
// flag, none for the pitch rule) or where the gap holds a step of the pitch,
// and before the line as many as its indent holds.
int spaceLine(OCR_LINE* line, int pitch, int vertical, int edge, const std::vector<bool>& wordGaps)
{
    if (!line)
        return 1;
    const int P = line->nPresentHigh;
    const int p = pitch;
    if (P <= 0 || p <= 0)
        return 1;
    uint8_t recognition = 0;
    GetCodeParameter(nullptr, &recognition);
    const bool korean = recognition == 3;
    const bool horizontal = !vertical;
    // The line's own size counts only when it is more than twice the pitch: with a pitch of 20, a
    // size of 50 is used, but 40 falls back to 20.
    const int S = P > 2 * p ? P : p;
    const int A = 3 * S / 2;
    const int B = 3 * S / 4;
    const int C = (horizontal && korean && P <= 2 * p) ? 3 * S / 4 : 3 * S / 2;
    // Korean's horizontal steps are wider by this; a marked word gap takes
    // the step after a full character whatever stands before it (a full
    // stop's shorter step gave the gap after it two blanks).
    constexpr double kKoreanStepWidening = 1.3;
    // With S = 40 in a horizontal line, A is 60 and B is 30, so the full step is 37 / 2 = 18, and
    // Korean widens it to 23. Each division truncates, so the order of the operations matters.
    const int fullStep = horizontal ? A * 5 / 8 / 2 : A * 5 / 8;
    const int wordStep = static_cast<int>(fullStep * (horizontal && korean ? kKoreanStepWidening : 1.0));

    // Index of current among the characters the line had on entry. Inserted blanks do not advance
    // it, which keeps it in step with wordGaps; a non-empty wordGaps therefore needs a flag for
    // each original character.
    size_t at = 0;
    OCR_CHAR* previous = line->lpChar;
    bool outOfRecords = false;
    while (previous && previous->lpNext && !outOfRecords) {
        OCR_CHAR* current = previous->lpNext;
        ++at;
        int gap = 0;
        // After an existing blank, or before a character without components, the gap stays 0, so
        // the pitch rule adds nothing there.
        if (previous->nType != OCR_CHAR_TYPE_BLANK && current->lpCpnt)
            gap = vertical ? current->coord.top - previous->coord.bottom : current->coord.left - previous->coord.right;
        // Codes above the blank take the wide step, the rest the narrow one: with S = 40 in a
        // horizontal line that is 18 against 12 before any Korean widening.
        int step = previous->Code[0] > OCR_CODE_BLANK ? A * 5 / 8 : B * 4 / 5;
        if (horizontal)
            step /= 2;
        if (horizontal && korean)
            step = static_cast<int>(step * kKoreanStepWidening);
        // Measured from leading edge to leading edge, unlike the gap. The pitch rule needs both:
        // an advance beyond C and a gap holding a step.
        const int advance = vertical ? current->coord.top - previous->coord.top : current->coord.left - previous->coord.left;
        // As many blanks as whole steps the gap holds beyond the first (a
        // step of 0 would never use the gap up); a marked word gap gets one
        // however narrow it is.
        int blanks = 0;
        // With a word step of 23, a marked gap of 10 gets one blank and one of 50 gets 49 / 23 =
        // 2. Once flags are given, unmarked gaps get none, however wide.
        if (wordStep > 0 && !wordGaps.empty())
            blanks = wordGaps[at] ? std::max(1, (gap - 1) / wordStep) : 0;
        else if (step > 0 && advance > C && gap > 0)
            blanks = (gap - 1) / step;
        for (; blanks > 0; --blanks) {
            OCR_CHAR* blank = NewBlankChar();
            if (OCR_ALLOC_FAILED(blank)) {
                outOfRecords = true;
                break;
            }
            // Each blank is linked in behind the previous one, so the chain is complete after
            // every insertion and running out of records leaves a valid line with the blanks made
            // so far. nCharCount is not raised here; UpdateLineInformation recounts it.
            blank->lpNext = current;
            previous->lpNext = blank;
            previous = blank;
        }
        previous = current;
    }
    if (outOfRecords)
        return 1;
    // The indent is taken from the page rectangle, so edge must be a page coordinate too, although
    // the gaps above use working coordinates.
    int d = vertical ? line->ori_coord.top - edge : line->ori_coord.left - edge;
    int unit = A * 5 / 8;
    if (horizontal)
        unit /= 2;
    // A unit of 0 would keep the loop below from ever ending.
    if (unit <= 0)
        return 1;
    // An indent of 50 with a unit of 18 gives two blanks, leaving 14.
    while (d >= unit) {
        OCR_CHAR* blank = NewBlankChar();
        if (OCR_ALLOC_FAILED(blank))
            break;
        blank->lpNext = line->lpChar;
        line->lpChar = blank;
        d -= unit;
    }
    return 1;
}

} // namespace

// Rebuilds both rectangles from the component list. Width and height come from the page rectangle
// here, whereas UpdateLineInformation sets them from the working one, so the last of the two calls
// decides.
int UpdateBoundaryOfCharacter(OCR_CHAR* ch)
{
    if (!ch)
        return 1;
    OCR_COORDINATE ori = emptyRect();
    OCR_COORDINATE work = emptyRect();
    for (const seg_component* c = ch->lpCpnt; c; c = c->lpNext) {
        OCR_COORDINATE p = pageRect(*c);
        OCR_COORDINATE w = workRect(*c);
        find_rectangle_boundary(&ori, &p);
        find_rectangle_boundary(&work, &w);
    }
    ch->ori_coord = ori;
    ch->coord = work;
    ch->nWidth = ori.right - ori.left + 1;
    ch->nHeight = ori.bottom - ori.top + 1;
    return 1;
}

// Relies on the characters' rectangles being current; components are not read. It also rewrites
// each character's width and height.
int UpdateLineInformation(OCR_LINE* line)
{
    if (!line)
        return 0;
    OCR_COORDINATE work = emptyRect();
    OCR_COORDINATE ori = emptyRect();
    int count = 0;
    for (OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        c->nWidth = c->coord.right - c->coord.left + 1;
        c->nHeight = c->coord.bottom - c->coord.top + 1;
        // A character whose right or bottom edge is not above 0 has no usable place and is kept
        // out of the union. The two rectangles are tested separately, and the character still
        // counts.
        if (c->coord.right > 0 && c->coord.bottom > 0)
            find_rectangle_boundary(&work, &c->coord);
        if (c->ori_coord.right > 0 && c->ori_coord.bottom > 0)
            find_rectangle_boundary(&ori, &c->ori_coord);
        ++count;
    }
    if (count == 0) {
        work = ori = OCR_COORDINATE{0, 0, 0, 0};
    }
    line->coord = work;
    line->ori_coord = ori;
    line->nCharCount = count;
    return 1;
}

// Works bottom up: each line is recomputed before its rectangles are joined, so changed characters
// need no separate line update first.
int UpdataSubblockInformation(OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return 0;
    OCR_COORDINATE work = emptyRect();
    OCR_COORDINATE ori = emptyRect();
    int count = 0;
    for (OCR_LINE* l = sblk->lpLine; l; l = l->lpNext) {
        UpdateLineInformation(l);
        find_rectangle_boundary(&work, &l->coord);
        find_rectangle_boundary(&ori, &l->ori_coord);
        ++count;
    }
    if (count == 0)
        work = ori = OCR_COORDINATE{0, 0, 0, 0};
    sblk->coord = work;
    sblk->ori_coord = ori;
    sblk->nLineCount = count;
    return 1;
}

// Copies the settings only. Characters, rectangles, counts and list links of the target stay as
// they were, so a caller that moves characters must update the line afterwards.
int DuplicateLineInformation(const OCR_LINE* source, OCR_LINE* target)
{
    if (!source || !target)
        return 0;
    std::memcpy(target->attri, source->attri, OCR_ATTRI_SIZE);
    target->nDirection = source->nDirection;
    target->nState = source->nState;
    // The eight words from nPresentHigh up to the component list.
    target->nPresentHigh = source->nPresentHigh;
    target->nFontSize = source->nFontSize;
    target->cap_threshold = source->cap_threshold;
    target->error_level = source->error_level;
    target->nLineType = source->nLineType;
    target->small_attached = source->small_attached;
    target->no_recut = source->no_recut;
    std::memcpy(target->open88, source->open88, sizeof target->open88);
    return 1;
}

// Cuts the line in front of ch, which becomes the first character of a new line placed directly
// after this one. Answers 0 when ch is already first, since the front part would be empty, or when
// it is not in the line.
int SeparateTwoLine(OCR_LINE* line, OCR_CHAR* ch)
{
    if (!line || !ch || line->lpChar == ch)
        return 0;
    OCR_CHAR* previous = line->lpChar;
    while (previous && previous->lpNext != ch)
        previous = previous->lpNext;
    if (!previous)
        return 0;
    // The record is obtained before any link changes, so a failure leaves the line whole.
    OCR_LINE* second = line_alloc();
    if (OCR_ALLOC_FAILED(second))
        return 0;
    DuplicateLineInformation(line, second);
    previous->lpNext = nullptr;
    second->lpChar = ch;
    // The owner's nLineCount is not raised here; UpdataSubblockInformation recounts it.
    second->lpNext = line->lpNext;
    line->lpNext = second;
    UpdateLineInformation(line);
    UpdateLineInformation(second);
    return 1;
}

// Moves the characters of other to the end of line. The emptied record is neither freed nor
// unlinked; that stays with the caller.
int OCR_AppendLine(OCR_LINE* line, OCR_LINE* other)
{
    if (!line || !other)
        return 0;
    if (!other->lpChar)
        return 1;
    OCR_CHAR* last = line->lpChar;
    while (last && last->lpNext)
        last = last->lpNext;
    // A blank goes in when a code below the blank stands on either side of the joint, so -40
    // followed by 300 is separated, but two codes above the blank are joined directly.
    const bool printable = (last && last->Code[0] < OCR_CODE_BLANK) || other->lpChar->Code[0] < OCR_CODE_BLANK;
    OCR_CHAR* joint = other->lpChar;
    if (printable) {
        OCR_CHAR* blank = char_alloc();
        // Without a record for the blank the lines are still joined, just with no space between
        // them.
        if (!OCR_ALLOC_FAILED(blank)) {
            OCR_RecordSpaceInformation(blank);
            blank->nType = OCR_CHAR_TYPE_BLANK;
            blank->lpNext = joint;
            joint = blank;
        }
    }
    (last ? last->lpNext : line->lpChar) = joint;
    // Ownership has passed to line; leaving the pointer would make two lines own the same records,
    // and freeing both would return them twice.
    other->lpChar = nullptr;
    UpdateLineInformation(line);
    UpdateLineInformation(other);
    return 1;
}

int OCR_AppendStringToLineStructure(const char* text, int /*unused*/, OCR_LINE* line)
{
    if (!text || !line)
        return 0;
    OCR_CHAR* last = line->lpChar;
    while (last && last->lpNext)
        last = last->lpNext;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    while (*p) {
        uint16_t code = p[0];
        int length = 1;
        // A lead byte takes the next byte as its low half, so 0xB0 0xA1 becomes 0xB0A1. A lead
        // byte that ends the string is taken alone, which keeps the walk from passing the
        // terminator.
        if (CChHigh(p[0]) && p[1]) {
            code = static_cast<uint16_t>(p[0] << 8 | p[1]);
            length = 2;
        }
        OCR_CHAR* c = char_alloc();
        // When records run out the text is cut short, yet the characters already linked stay, the
        // count below includes them and the answer is still 1.
        if (OCR_ALLOC_FAILED(c))
            break;
        c->Code[0] = Code_to_index_for_train(code);
        c->nCandidate = 1;
        (last ? last->lpNext : line->lpChar) = c;
        last = c;
        p += length;
    }
    // Only the count is brought up to date; the line's rectangles are left alone.
    int count = 0;
    for (const OCR_CHAR* c = line->lpChar; c; c = c->lpNext)
        ++count;
    line->nCharCount = count;
    return 1;
}

// Shrinks the page rectangle to the ink inside it and leaves the working rectangle alone. The
// edges are written only at the very end, so each return of 0 leaves the component unchanged.
int RecalculateBoundaryOfComponent(const OCR_PAGE_IMAGE* image, seg_component* c)
{
    if (!image || !c)
        return 0;
    if (c->ox1 < 0 || c->ox2 < c->ox1 || c->oy1 < 0 || c->oy2 < c->oy1 || c->ox2 / 8 >= image->nWidthByte)
        return 0;
    // The rectangle must fit the bank as well as the image width, because the rows are read from
    // the bank by byte offset.
    const MEM_BANK_INFO* bank = mem_bank_info(image->nBinHandle);
    if (!bank || c->ox2 / 8 >= bank->nRecordSize || c->oy2 >= bank->nRecordCount)
        return 0;
    const int firstByte = c->ox1 / 8;
    const int lastByte = c->ox2 / 8;
    const int n = lastByte - firstByte + 1;
    // Room for a span of 65,536 pixels; wider ones are refused.
    uint8_t row[8192];
    if (n > static_cast<int>(sizeof row))
        return 0;
    int top = c->oy1;
    int bottom = c->oy2;
    while (top <= bottom) {
        if (!maskedRow(image, top, firstByte, lastByte, c->ox1, c->ox2, row))
            return 0;
        if (anyInk(row, n))
            break;
        ++top;
    }
    // No ink at all: the rectangle is left as it was.
    if (top > bottom)
        return 1;
    // The top row is known to hold ink, so the search upward can stop there without testing it.
    while (bottom > top) {
        if (!maskedRow(image, bottom, firstByte, lastByte, c->ox1, c->ox2, row))
            return 0;
        if (anyInk(row, n))
            break;
        --bottom;
    }
    // All rows are combined into one, so the leftmost and rightmost ink can be found in a single
    // scan each.
    uint8_t merged[8192] = {};
    for (int y = top; y <= bottom; ++y) {
        if (!maskedRow(image, y, firstByte, lastByte, c->ox1, c->ox2, row))
            return 0;
        for (int i = 0; i < n; ++i)
            merged[i] |= row[i];
    }
    int first = 0;
    // No bounds test is needed in these two scans, as the top row put at least one set bit into
    // merged.
    while (!merged[first])
        ++first;
    int last = n - 1;
    while (!merged[last])
        --last;
    c->oy1 = top;
    c->oy2 = bottom;
    // With firstByte 1 and a merged byte of 32, the left edge is 8 + 2 = 10 and the right edge is
    // 8 + 7 - 5 = 10, a column one pixel wide.
    c->ox1 = (firstByte + first) * 8 + std::countl_zero(merged[first]);
    c->ox2 = (firstByte + last) * 8 + 7 - std::countr_zero(merged[last]);
    return 1;
}

// Puts the components of both characters into one chain and deals them out again by their side of
// position, cutting those that straddle it. Nothing changes when a has no components or the
// direction is neither of the two known ones.
int UpdateBoundaryBetweenCharacters(const OCR_PAGE_IMAGE* image, OCR_CHAR* a, OCR_CHAR* b, int position, int direction)
{
    if (!a || !b || !a->lpCpnt)
        return 1;
    if (direction != OCR_DIR_HORIZONTAL && direction != OCR_DIR_VERTICAL)
        return 1;
    const bool horizontal = direction == OCR_DIR_HORIZONTAL;
    seg_component* walk = a->lpCpnt;
    seg_component* tail = walk;
    while (tail->lpNext)
        tail = tail->lpNext;
    tail->lpNext = tail->lpNext2 = b->lpCpnt;
    // Both lists start empty because the chain is now held by walk alone, and push rebuilds them.
    a->lpCpnt = b->lpCpnt = nullptr;
    if (horizontal) {
        a->ori_coord.right = position;
        b->ori_coord.left = position;
    } else {
        a->ori_coord.bottom = position;
        b->ori_coord.top = position;
    }
    // Pushing at the front does not keep the components' order. Both links are set alike, so
    // lpNext2 does not keep pointing into the old chain.
    auto push = [](OCR_CHAR* ch, seg_component* c) {
        c->lpNext = c->lpNext2 = ch->lpCpnt;
        ch->lpCpnt = c;
    };
    while (walk) {
        // Read before the push, which overwrites lpNext.
        seg_component* next = walk->lpNext;
        const int low = horizontal ? walk->ox1 : walk->oy1;
        const int high = horizontal ? walk->ox2 : walk->oy2;
        // A shared edge is not a crossing: with position 100, 80 to 100 goes to a, 100 to 130 goes
        // to b, and only something like 90 to 120 is cut.
        if (high <= position) {
            push(a, walk);
        } else if (low >= position) {
            push(b, walk);
        } else {
            seg_component* copy = cpnt_alloc();
            if (OCR_ALLOC_FAILED(copy)) {
                // Without a record for the second part the piece stays whole.
                push(a, walk);
            } else {
                *copy = *walk;
                if (horizontal) {
                    walk->ox2 = walk->x2 = position;
                    copy->ox1 = copy->x1 = position;
                } else {
                    walk->oy2 = walk->y2 = position;
                    copy->oy1 = copy->y1 = position;
                }
                // The cut leaves both parts touching position; each page rectangle is now shrunk
                // to its own ink. If that fails, the edges of the cut stand.
                RecalculateBoundaryOfComponent(image, walk);
                RecalculateBoundaryOfComponent(image, copy);
                push(a, walk);
                push(b, copy);
            }
        }
        walk = next;
    }
    UpdateBoundaryOfCharacter(a);
    UpdateBoundaryOfCharacter(b);
    return 1;
}

// Carries rectangles upward from components to words, sub-blocks and blocks, in that order, since
// each level is the union of the one below. Lines and characters take no part.
int update_geometric_information_by_component_list(OCR_BLOCK* blocks)
{
    for (OCR_BLOCK* blk = blocks; blk; blk = blk->lpNext) {
        // Blocks of these types, or with region mode 1, keep the rectangles they have, as does
        // everything beneath them.
        const int type = get_attribute(OCR_ATTR_TYPE, blk->attri, nullptr);
        if (type == 3 || type == 8 || type == 12 || get_attribute(OCR_ATTR_REGION_MODE, blk->attri, nullptr) == 1)
            continue;
        OCR_COORDINATE blkWork = emptyRect(), blkOri = emptyRect();
        bool blkHas = false;
        for (OCR_SUBBLOCK* s = blk->lpSubBlock; s; s = s->lpNext) {
            OCR_COORDINATE sWork = emptyRect(), sOri = emptyRect();
            bool sHas = false;
            for (seg_Word* w = s->lpWord; w; w = w->lpNext) {
                // A word without components keeps its old rectangle and adds nothing to its
                // sub-block.
                if (!w->lpCpnt)
                    continue;
                OCR_COORDINATE work = emptyRect(), ori = emptyRect();
                for (const seg_component* c = w->lpCpnt; c; c = c->lpNext) {
                    OCR_COORDINATE p = pageRect(*c), q = workRect(*c);
                    find_rectangle_boundary(&ori, &p);
                    find_rectangle_boundary(&work, &q);
                }
                w->x1 = work.left;
                w->y1 = work.top;
                w->x2 = work.right;
                w->y2 = work.bottom;
                w->ox1 = ori.left;
                w->oy1 = ori.top;
                w->ox2 = ori.right;
                w->oy2 = ori.bottom;
                find_rectangle_boundary(&sWork, &work);
                find_rectangle_boundary(&sOri, &ori);
                sHas = true;
            }
            // With no word to measure, the old rectangle stays instead of being replaced by the
            // empty starting value; blocks follow the same rule below.
            if (sHas) {
                s->coord = sWork;
                s->ori_coord = sOri;
                find_rectangle_boundary(&blkWork, &sWork);
                find_rectangle_boundary(&blkOri, &sOri);
                blkHas = true;
            }
        }
        if (blkHas) {
            blk->coord = blkWork;
            blk->ori_coord = blkOri;
        }
    }
    return 1;
}

void update_attribute(uint8_t* target, const uint8_t* source)
{
    if (!target || !source)
        return;
    // A negative answer counts as no bits; in the union, -1 would set them all. Types 1 and 4
    // combine to 5.
    const int t = std::max(0, get_attribute(OCR_ATTR_DATA_TYPE, target, nullptr));
    const int s = std::max(0, get_attribute(OCR_ATTR_DATA_TYPE, source, nullptr));
    set_attribute(OCR_ATTR_DATA_TYPE, target, t | s);
    set_attribute(OCR_ATTR_TYPE, target, 1);
}

// Folds the whole chain into one block with a single sub-block that holds the lines in their old
// order. The old blocks are freed, so pointers to them or their sub-blocks are invalid after a
// result of 1.
int merge_subblocks(OCR_BLOCK** blocks)
{
    if (!blocks || !*blocks)
        return 1;
    OCR_BLOCK* first = *blocks;
    // Both new records first, so that a failure changes nothing.
    OCR_SUBBLOCK* merged = subblock_alloc();
    if (OCR_ALLOC_FAILED(merged))
        return -1;
    OCR_BLOCK* page = block_alloc();
    if (OCR_ALLOC_FAILED(page)) {
        subblock_free(merged);
        return -1;
    }
    // Gathered over all sub-blocks, including those whose lines are passed over below.
    int dataType = 0;
    for (OCR_BLOCK* b = first; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            dataType |= std::max(0, get_attribute(OCR_ATTR_DATA_TYPE, s->attri, nullptr));

    OCR_COORDINATE work = emptyRect(), ori = emptyRect();
    uint8_t attri[OCR_ATTRI_SIZE] = {};
    // Copied by value, because the first block is freed before the new one is filled.
    const OCR_PAGE_PARAM param = first->PageParam;
    OCR_LINE* lines = nullptr;
    OCR_LINE* tail = nullptr;
    long long horizontal = 0, vertical = 0;
    int lineCount = 0;
    for (OCR_BLOCK* b = first; b; b = b->lpNext) {
        const bool table = get_attribute(OCR_ATTR_TABLE, b->attri, nullptr) > 0;
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            // Outside tables, a sub-block of another kind is passed over; its lines stay attached
            // and are freed with its block.
            if (!table && s->nKind != OCR_DIR_HORIZONTAL && s->nKind != OCR_DIR_VERTICAL)
                continue;
            find_rectangle_boundary(&work, &s->coord);
            find_rectangle_boundary(&ori, &s->ori_coord);
            update_attribute(attri, s->attri);
            for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
                // In a table the sub-block's kind decides for all its lines; elsewhere each line's
                // own direction counts. The vote is weighted by characters, so nCharCount must be
                // current.
                const bool isVertical = table ? s->nKind != OCR_DIR_HORIZONTAL : l->nDirection == OCR_DIR_VERTICAL;
                (isVertical ? vertical : horizontal) += l->nCharCount;
                ++lineCount;
            }
            if (s->lpLine) {
                (tail ? tail->lpNext : lines) = s->lpLine;
                tail = s->lpLine;
                while (tail->lpNext)
                    tail = tail->lpNext;
                // Detached so that freeing the old block does not free the lines now in the merged
                // list.
                s->lpLine = nullptr;
            }
        }
    }
    // A tie goes to vertical: 30 characters each way give a vertical page.
    const bool isHorizontal = horizontal > vertical;
    merged->lpLine = lines;
    merged->nLineCount = lineCount;
    merged->nKind = isHorizontal ? OCR_DIR_HORIZONTAL : OCR_DIR_VERTICAL;
    merged->coord = work;
    merged->ori_coord = ori;
    merged->PageParam = param;
    // The collected attributes go in first; the calls after it then override type, direction and
    // data type.
    std::memcpy(merged->attri, attri, OCR_ATTRI_SIZE);
    set_attribute(OCR_ATTR_TYPE, merged->attri, 1);
    set_attribute(OCR_ATTR_DIRECTION, merged->attri, isHorizontal ? 1 : 2);
    set_attribute(OCR_ATTR_DATA_TYPE, merged->attri, dataType);

    // The first block's two component lists move to the new page block, so they are detached
    // before the blocks are freed.
    seg_component* kept0 = first->lpCpnt[0];
    seg_component* kept1 = first->lpCpnt[1];
    first->lpCpnt[0] = first->lpCpnt[1] = nullptr;
    for (OCR_BLOCK* b = first; b;) {
        OCR_BLOCK* next = b->lpNext;
        block_free(b);
        b = next;
    }
    page->lpSubBlock = merged;
    page->lpCpnt[0] = kept0;
    page->lpCpnt[1] = kept1;
    page->coord = work;
    page->ori_coord = ori;
    page->PageParam = param;
    set_attribute(OCR_ATTR_TYPE, page->attri, 1);
    set_attribute(OCR_ATTR_DIRECTION, page->attri, isHorizontal ? 1 : 2);
    set_attribute(OCR_ATTR_DATA_TYPE, page->attri, dataType);
    *blocks = page;
    return 1;
}

// Passes no gap flags, so the pitch rule decides every gap.
int find_max_tabline_space_num(OCR_LINE* line, int pitch, int vertical, int edge)
{
    return spaceLine(line, pitch, vertical, edge, {});
}

int find_hangul_word_space_num(OCR_LINE* line, int pitch, int edge)
{
    if (!line)
        return 1;
    // The null test above must come first, as the line is dereferenced here. If hangulWordGaps
    // returns an empty vector, spaceLine falls back to the pitch rule.
    return spaceLine(line, pitch, 0, edge, glyphon::kernel::hangulWordGaps(*line, pitch));
}
