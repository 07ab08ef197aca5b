// The post-processing cursor. Lists are singly linked, so every backward step
// walks its list from the head; no operation allocates or relinks records.
#include "libs/glyphon/Kernel/Post/PostList.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkBin.h"

#include <algorithm>

namespace {

bool isText(const OCR_SUBBLOCK* subblock)
{
    return subblock && (subblock->nKind == 'h' || subblock->nKind == 'v');
}

// Goes down to the first character through first children, and a null level makes all levels below
// it null. No pointer from the former block survives; first and eol are left alone.
void enterBlock(POSTLIST& c, OCR_BLOCK* block)
{
    c.block = block;
    c.subblock = block ? block->lpSubBlock : nullptr;
    c.line = c.subblock ? c.subblock->lpLine : nullptr;
    c.ch = c.line ? c.line->lpChar : nullptr;
}

void enterSubBlock(POSTLIST& c, OCR_SUBBLOCK* subblock)
{
    c.subblock = subblock;
    c.line = subblock ? subblock->lpLine : nullptr;
    c.ch = c.line ? c.line->lpChar : nullptr;
}

void enterLine(POSTLIST& c, OCR_LINE* line)
{
    c.line = line;
    c.ch = line ? line->lpChar : nullptr;
}

// The element before `current` in the list starting at `head` (the last one
// when current is null); null when current is the head or not in the list.
template <typename T>
T* before(T* head, const T* current)
{
    // Also serves to find the last element: for a list A, B, C, current = C gives B, null gives C
    // and A gives null. The backward walks set a level to null for just this purpose. A current
    // from another list ends the loop at null and fails the final test.
    T* prev = nullptr;
    T* it = head;
    for (; it && it != current; it = it->lpNext)
        prev = it;
    return it == current ? prev : nullptr;
}

bool validOrder(int order)
{
    return order >= 0 && order < MAX_RESULT_CAND;
}

int32_t candidateAt(const int32_t* list, int order)
{
    // Index 0 stands for "no candidate", so callers can pass on a null list or an order out of
    // range without checking.
    return list && validOrder(order) ? list[order] : 0;
}

uint16_t codeOf(int32_t index)
{
    return index == 0 ? 0 : IndexToCode(index);
}

int32_t countOf(const OCR_CHAR* character)
{
    return character ? std::clamp(character->nCandidate, 0, static_cast<int32_t>(MAX_RESULT_CAND)) : 0;
}

// Converts to full width so that the half-width and full-width forms of a character compare equal.
int32_t fullWidthDisplay(int32_t index)
{
    uint16_t code = Index_to_code(index);
    ConvertToFullWidth(nullptr, &code);
    return code;
}

} // namespace

extern "C" {

void InitPostList(POSTLIST* cursor, OCR_BLOCK* block)
{
    if (!cursor)
        return;
    enterBlock(*cursor, block);
    // The head must be kept, because GetPrevBlock can find an earlier block only by walking from
    // it.
    cursor->first = block;
    cursor->eol = 0;
}

int32_t PickSubBlock(const POSTLIST* src, POSTLIST* dst)
{
    // The walk works on a copy, so src and dst may be the same cursor, as in the calls from
    // PickLine. The same holds for the other Pick functions.
    POSTLIST c = *src;
    while (c.block) {
        if (isText(c.subblock)) {
            *dst = c;
            return 1;
        }
        // A sub-block that holds no text ends the walk of its block.
        enterBlock(c, c.block->lpNext);
    }
    // A cursor that came in without a block skips the loop, so the lower levels are cleared here.
    c.subblock = nullptr;
    c.line = nullptr;
    c.ch = nullptr;
    *dst = c;
    return -1;
}

int32_t PickLine(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    while (PickSubBlock(&c, &c) == 1) {
        if (c.line) {
            *dst = c;
            return 1;
        }
        // After the last sub-block this leaves a null one, which PickSubBlock takes as the signal
        // to enter the next block.
        enterSubBlock(c, c.subblock->lpNext);
    }
    c.line = nullptr;
    c.ch = nullptr;
    *dst = c;
    return -1;
}

int32_t PickCh(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    // A cursor already on a character stays there; the function settles a position and does not
    // advance by itself.
    if (c.ch) {
        *dst = c;
        return 1;
    }
    while (PickLine(&c, &c) == 1) {
        if (c.ch) {
            *dst = c;
            return 1;
        }
        enterLine(c, c.line->lpNext);
    }
    c.ch = nullptr;
    *dst = c;
    return -1;
}

int32_t PickCh_(POSTLIST* cursor)
{
    return PickCh(cursor, cursor);
}

int32_t PickBlock(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    if (c.block) {
        *dst = c;
        return 1;
    }
    c.subblock = nullptr;
    c.line = nullptr;
    c.ch = nullptr;
    *dst = c;
    return -1;
}

int32_t AssignNextPostList(POSTLIST* dst, const POSTLIST* src)
{
    // Without a character there is nothing to step from, and dst is not written. At the end of the
    // text dst is written, with a null ch.
    if (!src->ch)
        return -1;
    POSTLIST c = *src;
    c.ch = c.ch->lpNext;
    const int32_t result = PickCh_(&c);
    *dst = c;
    return result;
}

int32_t PostGetFirstCh(POSTLIST* cursor)
{
    // A cursor without a character, such as one at an end-of-line stop, is not moved, yet the
    // answer is still 1.
    if (cursor->ch && cursor->line)
        cursor->ch = cursor->line->lpChar;
    return 1;
}

OCR_CHAR* PostGetTailOcrChar(OCR_CHAR* character)
{
    while (character && character->lpNext)
        character = character->lpNext;
    return character;
}

int32_t MoveToNextChWithEOL(POSTLIST* cursor)
{
    if (cursor->ch) {
        cursor->ch = cursor->ch->lpNext;
        // Stepping off the last character makes a stop of its own: ch null and eol 1. The next
        // call clears eol, and PickChWithEOL then leaves the line. A line A, B is thus visited as
        // A, B, end of line.
        cursor->eol = cursor->ch ? 0 : 1;
    } else {
        cursor->eol = 0;
    }
    return 1;
}

int32_t PickChWithEOL(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    if (c.ch || (c.eol && c.line)) {
        *dst = c;
        return 1;
    }
    c.eol = 0;
    // A line position without character has been walked: go on with the next
    // line (a line never entered yet is tested first by PickCh's loop).
    if (c.line && c.line->lpChar)
        enterLine(c, c.line->lpNext);
    // Empty lines are passed over here, so they give no end-of-line stop.
    return PickCh(&c, dst);
}

int32_t* NextIndexs(const POSTLIST* src, POSTLIST* dst)
{
    if (!src->ch)
        return nullptr;
    POSTLIST c;
    // c is set by this call, because the test above has ruled out the one case in which
    // AssignNextPostList writes nothing.
    const int32_t result = AssignNextPostList(&c, src);
    *dst = c;
    return result == 1 ? dst->ch->Code : nullptr;
}

int32_t* JustNextIndexs(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    MoveToNextChWithEOL(&c);
    PickChWithEOL(&c, &c);
    *dst = c;
    return dst->ch ? dst->ch->Code : nullptr;
}

int32_t NextIndex(const POSTLIST* src, POSTLIST* dst, int order)
{
    return candidateAt(NextIndexs(src, dst), order);
}

int32_t JustNextIndex(const POSTLIST* src, POSTLIST* dst, int order)
{
    if (const int32_t* list = JustNextIndexs(src, dst))
        return candidateAt(list, order);
    // A null list has two meanings: an end-of-line stop, which has its own index, or the end of
    // the text, which gives 0.
    return dst->eol && dst->line ? POST_EOL_INDEX : 0;
}

uint16_t NextCode(const POSTLIST* src, POSTLIST* dst, int order)
{
    return codeOf(NextIndex(src, dst, order));
}

uint16_t JustNextCode(const POSTLIST* src, POSTLIST* dst, int order)
{
    return codeOf(JustNextIndex(src, dst, order));
}

OCR_CHAR* GetPrevCh(const POSTLIST* cursor)
{
    // With a null ch this gives the last character of the line, which PickPrevCh uses after moving
    // to an earlier line.
    return cursor->line ? before(cursor->line->lpChar, cursor->ch) : nullptr;
}

OCR_CHAR* GetPrevChWithEOL(const POSTLIST* cursor)
{
    return GetPrevCh(cursor);
}

OCR_LINE* GetPrevLine(const POSTLIST* cursor)
{
    return cursor->subblock ? before(cursor->subblock->lpLine, cursor->line) : nullptr;
}

OCR_SUBBLOCK* GetPrevSubBlock(const POSTLIST* cursor)
{
    return cursor->block ? before(cursor->block->lpSubBlock, cursor->subblock) : nullptr;
}

OCR_BLOCK* GetPrevBlock(const POSTLIST* cursor)
{
    // Here null does not mean "take the last one": a cursor that has run past the last block
    // cannot step back.
    if (!cursor->block)
        return nullptr;
    return before(cursor->first, cursor->block);
}

int32_t PickPrevBlock(const POSTLIST* src, POSTLIST* dst)
{
    OCR_BLOCK* prev = GetPrevBlock(src);
    if (!prev)
        return -1;
    POSTLIST c = *src;
    // Only the block changes; the lower levels still belong to the old block, and PickPrevSubBlock
    // resets them.
    c.block = prev;
    *dst = c;
    return 1;
}

int32_t PickPrevSubBlock(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    bool passedNonText = false;
    for (;;) {
        if (OCR_SUBBLOCK* prev = GetPrevSubBlock(&c)) {
            c.subblock = prev;
            if (isText(prev)) {
                *dst = c;
                return 1;
            }
            passedNonText = true;
            continue;
        }
        // Only a block that opens with non-text sub-blocks lets the walk
        // cross into the block before it.
        if (!passedNonText || PickPrevBlock(&c, &c) != 1)
            return -1;
        // Null makes GetPrevSubBlock begin with the last sub-block of the block just entered.
        c.subblock = nullptr;
    }
}

int32_t PickPrevLine(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    for (;;) {
        if (OCR_LINE* prev = GetPrevLine(&c)) {
            c.line = prev;
            *dst = c;
            return 1;
        }
        if (PickPrevSubBlock(&c, &c) != 1)
            return -1;
        // The old line is not in the new sub-block's list, where the search would fail; null
        // selects the last line instead.
        c.line = nullptr;
    }
}

int32_t PickPrevCh(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    for (;;) {
        if (OCR_CHAR* prev = GetPrevCh(&c)) {
            c.ch = prev;
            c.eol = 0;
            *dst = c;
            return 1;
        }
        if (PickPrevLine(&c, &c) != 1)
            return -1;
        // As with lines, null selects the last character of the line just entered. If that line is
        // empty, the loop goes back one more.
        c.ch = nullptr;
        c.eol = 0;
    }
}

int32_t PickPrevChWithEOL(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    for (;;) {
        if (OCR_CHAR* prev = GetPrevCh(&c)) {
            if (!c.ch && !c.eol) {
                c.eol = 1; // the end of this line comes before its last character
            } else {
                c.ch = prev;
                c.eol = 0;
            }
            *dst = c;
            return 1;
        }
        if (PickPrevLine(&c, &c) != 1)
            return -1;
        c.ch = nullptr;
        c.eol = 0;
    }
}

// All or nothing: dst is written only after n successful steps, and an n of 0 or less copies src.
int32_t BackwardCh(const POSTLIST* src, POSTLIST* dst, int n)
{
    POSTLIST c = *src;
    for (int i = 0; i < n; ++i)
        if (PickPrevCh(&c, &c) != 1)
            return -1;
    *dst = c;
    return 1;
}

int32_t* PrevIndexs(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c;
    if (PickPrevCh(src, &c) != 1)
        return nullptr;
    *dst = c;
    return dst->ch->Code;
}

int32_t* JustPrevIndexs(const POSTLIST* src, POSTLIST* dst)
{
    POSTLIST c = *src;
    PickPrevChWithEOL(&c, &c);
    *dst = c;
    return dst->ch ? dst->ch->Code : nullptr;
}

int32_t PrevIndex(const POSTLIST* src, POSTLIST* dst, int order)
{
    return candidateAt(PrevIndexs(src, dst), order);
}

int32_t JustPrevIndex(const POSTLIST* src, POSTLIST* dst, int order)
{
    POSTLIST c = *src;
    const int32_t result = PickPrevChWithEOL(&c, &c);
    *dst = c;
    // After a failed step c still holds the character of src, so without this test the current
    // character would be taken for the previous one.
    if (result != 1)
        return 0;
    return c.ch ? candidateAt(c.ch->Code, order) : POST_EOL_INDEX;
}

uint16_t PrevCode(const POSTLIST* src, POSTLIST* dst, int order)
{
    return codeOf(PrevIndex(src, dst, order));
}

uint16_t JustPrevCode(const POSTLIST* src, POSTLIST* dst, int order)
{
    return codeOf(JustPrevIndex(src, dst, order));
}

int32_t PickCand(const POSTLIST* cursor, int order)
{
    // Without a character, eol decides between the end-of-line index and 0, as in JustNextIndex.
    if (!cursor->ch)
        return cursor->eol ? POST_EOL_INDEX : 0;
    return candidateAt(cursor->ch->Code, order);
}

int32_t CheckIndex(const POSTLIST* cursor, int32_t index)
{
    // Compares exact indices, so two widths of one character count as different;
    // CheckIndexFullLength is the looser test.
    const OCR_CHAR* ch = cursor->ch;
    for (int32_t i = 0; i < countOf(ch); ++i)
        if (ch->Code[i] == index)
            return i;
    return -1;
}

int32_t CheckIndexFullLengthOcrChar(const OCR_CHAR* character, int32_t index)
{
    const int32_t wanted = fullWidthDisplay(index);
    // A wanted code of 0 would match any candidate that also converts to 0, so it counts as not
    // found.
    if (wanted == 0)
        return -1;
    for (int32_t i = 0; i < countOf(character); ++i)
        if (fullWidthDisplay(character->Code[i]) == wanted)
            return i;
    return -1;
}

int32_t CheckIndexFullLength(const POSTLIST* cursor, int32_t index)
{
    return CheckIndexFullLengthOcrChar(cursor->ch, index);
}

// A cursor off any character or an order past the list changes nothing.
int32_t SetCodeOcrChar(OCR_CHAR* character, uint16_t code, int order)
{
    if (!character || !validOrder(order))
        return -1;
    // Moves the candidates from order on one place down, and the last one drops out: setting X at
    // order 1 turns a, b, c into a, X, b, c. The ranges overlap, so the copy must run from the
    // back. nCandidate does not change.
    std::copy_backward(character->Code + order, character->Code + MAX_RESULT_CAND - 1,
                       character->Code + MAX_RESULT_CAND);
    character->Code[order] = CodeToIndex(code);
    return 1;
}

int32_t SetCode(POSTLIST* cursor, uint16_t code, int order)
{
    if (!cursor || SetCodeOcrChar(cursor->ch, code, order) != 1)
        return -1;
    // The cursor's index mirrors the first candidate, so only a change at place 0 has to update
    // it.
    if (order == 0)
        cursor->index = cursor->ch->Code[0];
    return 1;
}

} // extern "C"
