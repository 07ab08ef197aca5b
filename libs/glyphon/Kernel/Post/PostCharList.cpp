// Character-list editing for the change rules: copying, inserting, replacing
// and cutting runs of character records within a line.
#include "libs/glyphon/Kernel/Post/PostChg.h"

#include "libs/glyphon/Kernel/RecordPool.h"

namespace {

// Reads lpNext before char_free, because the record may not be touched afterwards. A null chain is
// a no-op.
void freeChain(OCR_CHAR* ch)
{
    while (ch) {
        OCR_CHAR* next = ch->lpNext;
        char_free(ch);
        ch = next;
    }
}

// Copies the records from first, at most `limit` of them (-1: no limit), up
// to (not including) stop. Nothing is left behind when a record cannot be had.
int32_t copyRun(const OCR_CHAR* first, const OCR_CHAR* stop, int limit, OCR_CHAR** copy)
{
    if (!first || !copy)
        return 0;
    OCR_CHAR* head = nullptr;
    OCR_CHAR** tail = &head;
    // A limit of 2 stops after two records because it has reached 0; -1 counts down away from 0,
    // so only stop or the end of the chain ends the loop.
    for (const OCR_CHAR* ch = first; ch && ch != stop && limit != 0; ch = ch->lpNext, --limit) {
        OCR_CHAR* made = char_alloc();
        if (OCR_ALLOC_FAILED(made)) {
            freeChain(head);
            return 0;
        }
        *made = *ch;
        // The struct copy also brought the source's pointers. Cleared, the copy shares no
        // components with the source, and freeChain on a later failure ends at the last copy
        // instead of running on into the source chain.
        made->lpCpnt = nullptr;
        made->lpNext = nullptr;
        *tail = made;
        tail = &made->lpNext;
    }
    *copy = head;
    return 1;
}

OCR_CHAR* last(OCR_CHAR* ch)
{
    while (ch && ch->lpNext)
        ch = ch->lpNext;
    return ch;
}

bool inChain(const OCR_CHAR* first, const OCR_CHAR* wanted)
{
    for (; first; first = first->lpNext)
        if (first == wanted)
            return true;
    return false;
}

} // namespace

extern "C" {

int32_t CountOcrCharNum(const OCR_CHAR* first)
{
    int32_t n = 0;
    for (; first; first = first->lpNext)
        ++n;
    return n;
}

int32_t CountOcrLineCharNum(const OCR_LINE* line)
{
    return line ? CountOcrCharNum(line->lpChar) : 0;
}

int32_t DuplicateToEndOfLineOcrChar(const OCR_CHAR* first, OCR_CHAR** copy)
{
    return copyRun(first, nullptr, -1, copy);
}

int32_t DuplicateToEndOfLine(const OCR_LINE* line, OCR_CHAR** copy)
{
    return line ? DuplicateToEndOfLineOcrChar(line->lpChar, copy) : 0;
}

int32_t DuplicateOcrChar(const OCR_CHAR* first, OCR_CHAR** copy, int n)
{
    // A run longer than the chain is refused, not shortened: n = 4 on three records gives 0 and
    // leaves *copy untouched.
    if (n < 1 || n > CountOcrCharNum(first))
        return 0;
    return copyRun(first, nullptr, n, copy);
}

int32_t DuplicateOcrChar2(const OCR_CHAR* first, const OCR_CHAR* stop, OCR_CHAR** copy)
{
    // A stop that is not behind first would never be met and the copy would run to the end of the
    // line, so it is refused. A null stop asks for exactly that.
    if (stop && (stop == first || !inChain(first, stop)))
        return 0;
    return copyRun(first, stop, -1, copy);
}

int32_t InsertOcrCharInOneLine(OCR_LINE* line, OCR_CHAR* chain)
{
    if (!line || !line->lpChar || !chain)
        return 0;
    // The chain is linked in, not copied, so its records belong to the line from here on.
    chain->lpCpnt = nullptr;
    last(line->lpChar)->lpNext = chain;
    return 1;
}

int32_t DeleteNextOcrChar(OCR_CHAR* character)
{
    if (!character || !character->lpNext)
        return 0;
    OCR_CHAR* gone = character->lpNext;
    character->lpNext = gone->lpNext;
    char_free(gone);
    return 1;
}

int32_t InsertNextOcrChar(OCR_CHAR* character, OCR_CHAR* chain)
{
    if (!character || !chain)
        return 0;
    chain->lpCpnt = nullptr;
    // The chain's tail must take the successor before character is relinked, or the rest of the
    // line is lost. Inserting X-Y after A in A-B sets Y to B, then A to X.
    last(chain)->lpNext = character->lpNext;
    character->lpNext = chain;
    return 1;
}

int32_t OverlappedNextOcrChar(OCR_CHAR* character, OCR_CHAR* chain)
{
    if (!character || !chain || !character->lpNext)
        return 0;
    DeleteNextOcrChar(character);
    return InsertNextOcrChar(character, chain);
}

int32_t OverlappedOcrChar(OCR_CHAR** head, OCR_CHAR* target, OCR_CHAR* chain)
{
    if (!head || !target || !chain)
        return 0;
    // Walks the links themselves, so replacing the first record updates *head just as replacing a
    // later one updates its predecessor. When target is not found, the chain is unchanged and
    // stays the caller's.
    for (OCR_CHAR** link = head; *link; link = &(*link)->lpNext)
        if (*link == target) {
            chain->lpCpnt = nullptr;
            last(chain)->lpNext = target->lpNext;
            *link = chain;
            char_free(target);
            return 1;
        }
    return 0;
}

int32_t DeleteOcrCharToTail(OCR_CHAR** head, OCR_CHAR* character)
{
    // Nothing to cut also answers 1. The named character stays as the new tail; only the records
    // after it are freed.
    if (!head || !character || !inChain(*head, character))
        return 1;
    freeChain(character->lpNext);
    character->lpNext = nullptr;
    return 1;
}

int32_t AppendOcrToTail(OCR_CHAR* chain1, OCR_CHAR* chain2)
{
    if (!chain1)
        return 1;
    if (chain2)
        chain2->lpCpnt = nullptr;
    last(chain1)->lpNext = chain2;
    return 1;
}

} // extern "C"
