// Deep copies of record trees. A copy is built from freshly allocated records
// only: its child links start null and are filled one by one, so a failed
// allocation can free the partial copy with the pools' own frees without
// touching the original.
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"

namespace {

bool failed(const void* p) { return OCR_ALLOC_FAILED(p); }

// The link is read before the record goes back to the pool, since a freed record must not be
// touched.
void freeCpnts(seg_component* c)
{
    while (c) {
        seg_component* next = c->lpNext;
        cpnt_free(c);
        c = next;
    }
}

void freeWords(seg_Word* w)
{
    while (w) {
        seg_Word* next = w->lpNext;
        // The components go first, while the word still holds the pointer to them.
        freeCpnts(w->lpCpnt);
        word_free(w);
        w = next;
    }
}

// Copies a list of words; null for an empty list, failed set on failure.
seg_Word* duplicateWordList(const seg_Word* first, bool& ok)
{
    // A null return means either an empty list or a failure, so callers must look at ok. It is not
    // set to true here and has to come in true, or nothing is copied.
    seg_Word* head = nullptr;
    seg_Word* tail = nullptr;
    for (const seg_Word* w = first; w && ok; w = w->lpNext) {
        seg_Word* copy = duplicate_word(w);
        if (!copy) {
            ok = false;
            break;
        }
        (tail ? tail->lpNext : head) = copy;
        tail = copy;
    }
    if (!ok) {
        freeWords(head);
        return nullptr;
    }
    return head;
}

// Copies a component list into *out; false (nothing kept) on failure.
bool copyCpnts(const seg_component* first, seg_component** out)
{
    *out = nullptr;
    // duplicate_cpnt_list returns null both for an empty list and for a failed one; settling the
    // empty case first makes null below mean failure.
    if (!first)
        return true;
    *out = duplicate_cpnt_list(first);
    return *out != nullptr;
}

} // namespace

seg_component* duplicate_cpnt_list(const seg_component* first)
{
    seg_component* head = nullptr;
    seg_component* tail = nullptr;
    for (const seg_component* c = first; c; c = c->lpNext) {
        seg_component* copy = cpnt_alloc();
        if (failed(copy)) {
            freeCpnts(head);
            return nullptr;
        }
        *copy = *c;
        // The assignment brought in the original's links. They are cut at once, because freeCpnts
        // on a later failure would otherwise walk from the copy into the original list.
        copy->lpNext = copy->lpNext2 = nullptr;
        if (tail)
            tail->lpNext = tail->lpNext2 = copy;
        else
            head = copy;
        tail = copy;
    }
    return head;
}

// The copy is detached from any list and belongs to the caller. Null comes back for a null word as
// well as for a failed allocation.
seg_Word* duplicate_word(const seg_Word* word)
{
    if (!word)
        return nullptr;
    seg_Word* copy = word_alloc();
    if (failed(copy))
        return nullptr;
    *copy = *word;
    copy->lpNext = nullptr;
    // copyCpnts overwrites the borrowed component pointer with null before copying, so if it
    // fails, word_free sees no list of the original's.
    if (!copyCpnts(word->lpCpnt, &copy->lpCpnt)) {
        word_free(copy);
        return nullptr;
    }
    return copy;
}

OCR_CHAR* duplicate_char(const OCR_CHAR* ch)
{
    if (!ch)
        return nullptr;
    OCR_CHAR* copy = char_alloc();
    if (failed(copy))
        return nullptr;
    *copy = *ch;
    copy->lpNext = nullptr;
    // Same order as in duplicate_word: the pointer taken from the original is replaced before
    // char_free can run.
    if (!copyCpnts(ch->lpCpnt, &copy->lpCpnt)) {
        char_free(copy);
        return nullptr;
    }
    return copy;
}

OCR_LINE* duplicate_line(const OCR_LINE* line)
{
    if (!line)
        return nullptr;
    OCR_LINE* copy = line_alloc();
    if (failed(copy))
        return nullptr;
    *copy = *line;
    copy->lpNext = nullptr;
    // Every child link is cleared before the first allocation below, so line_free finds only
    // copies made here, however early the failure comes.
    copy->lpChar = nullptr;
    copy->lpCpnt = nullptr;
    OCR_CHAR* tail = nullptr;
    for (const OCR_CHAR* c = line->lpChar; c; c = c->lpNext) {
        OCR_CHAR* cc = duplicate_char(c);
        // Here c is not null, so a null copy can only mean a failed allocation.
        if (!cc) {
            line_free(copy);
            return nullptr;
        }
        (tail ? tail->lpNext : copy->lpChar) = cc;
        tail = cc;
    }
    if (!copyCpnts(line->lpCpnt, &copy->lpCpnt)) {
        line_free(copy);
        return nullptr;
    }
    return copy;
}

OCR_SUBBLOCK* duplicate_subblock(const OCR_SUBBLOCK* sblk)
{
    if (!sblk)
        return nullptr;
    OCR_SUBBLOCK* copy = subblock_alloc();
    if (failed(copy))
        return nullptr;
    *copy = *sblk;
    copy->lpNext = nullptr;
    // The lists are filled in turn after this. Those not reached when a step fails remain null for
    // subblock_free.
    copy->lpLine = nullptr;
    copy->lpWord = copy->lpWord2 = nullptr;
    copy->lpSmallCpnt = copy->lpCpnt = nullptr;
    bool ok = true;
    OCR_LINE* tail = nullptr;
    for (const OCR_LINE* l = sblk->lpLine; l && ok; l = l->lpNext) {
        OCR_LINE* lc = duplicate_line(l);
        if (!lc) {
            ok = false;
            break;
        }
        (tail ? tail->lpNext : copy->lpLine) = lc;
        tail = lc;
    }
    if (ok)
        copy->lpWord = duplicateWordList(sblk->lpWord, ok);
    // Each step runs only while ok holds, so the first failure skips the rest and leads to the one
    // cleanup below.
    if (ok)
        copy->lpWord2 = duplicateWordList(sblk->lpWord2, ok);
    ok = ok && copyCpnts(sblk->lpSmallCpnt, &copy->lpSmallCpnt);
    ok = ok && copyCpnts(sblk->lpCpnt, &copy->lpCpnt);
    if (!ok) {
        subblock_free(copy);
        return nullptr;
    }
    return copy;
}

OCR_BLOCK* duplicate_block(const OCR_BLOCK* block)
{
    if (!block)
        return nullptr;
    OCR_BLOCK* copy = block_alloc();
    if (failed(copy))
        return nullptr;
    *copy = *block;
    copy->lpNext = nullptr;
    copy->lpSubBlock = nullptr;
    copy->lpWord = nullptr;
    // Taken by reference, so the array entries themselves are cleared and not a local pointer.
    for (seg_component*& list : copy->lpCpnt)
        list = nullptr;
    bool ok = true;
    OCR_SUBBLOCK* tail = nullptr;
    for (const OCR_SUBBLOCK* s = block->lpSubBlock; s && ok; s = s->lpNext) {
        OCR_SUBBLOCK* sc = duplicate_subblock(s);
        if (!sc) {
            ok = false;
            break;
        }
        (tail ? tail->lpNext : copy->lpSubBlock) = sc;
        tail = sc;
    }
    if (ok)
        copy->lpWord = duplicateWordList(block->lpWord, ok);
    // Stops at the first list that fails; the later entries are still null from the clearing
    // above.
    for (int k = 0; ok && k < OCR_BLK_CPNT_LISTS; ++k)
        ok = copyCpnts(block->lpCpnt[k], &copy->lpCpnt[k]);
    // Returns a whole tree or nothing: block_free gets the partial copy with the sub-blocks, words
    // and components attached so far.
    if (!ok) {
        block_free(copy);
        return nullptr;
    }
    return copy;
}
