/*
 * Serves fixed-size kernel records from one pool per record kind, each a set of memory banks whose
 * unused records are threaded on a free list through the record's own link field. The Pool
 * template does the work; the node functions expose it directly and return null when allocation
 * fails, while the plain record allocators return OCR_POOL_FAIL_VALUE. Freeing a block works down
 * through sub-blocks, lines, characters and components. The pools share g_pools without locking,
 * and closing one invalidates the records taken from it.
 */
#include "libs/glyphon/Kernel/RecordPool.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <cstring>
#include <string>

// The record layer's word_alloc and word_free move this count; word_node_alloc and word_node_free
// leave it alone.
int word_cnt = 0;

namespace {

struct PoolState {
    // Head of one list spanning the unused records of all banks of this kind; null before the
    // first bank and when all records are taken.
    void* freeHead = nullptr;
    int banks[OCR_POOL_MAX_BANKS] = {};
    int bankCount = 0;
};

PoolState g_pools[OCR_POOL_KINDS];

// One pool kind: record type T, its free-list link member, bank size and name.
template <typename T, T* T::*Link, int Kind, int PerBank>
struct Pool {
    // Indexed by Kind, so the order here must match the OCR_POOL_ values.
    static constexpr const char* kNames[OCR_POOL_KINDS] = {
        "BLOCK_LIST", "SUBBLOCK_LIST", "LINE_LIST", "CHAR_LIST", "CPNT_LIST",
        "WORD_LIST", "RECORD_LIST", "SBLK_RECORD_LIST", "RTF_RECORD_LIST"};

    static PoolState& state() { return g_pools[Kind]; }

    // Adds one bank and returns its handle, or -1. A failure leaves the pool as it was.
    static int open()
    {
        PoolState& p = state();
        if (p.bankCount >= OCR_POOL_MAX_BANKS)
            return -1;
        // The bank count becomes the last character: CHAR_LIST0, then CHAR_LIST1.
        std::string name = std::string(kNames[Kind]) + static_cast<char>('0' + p.bankCount);
        int handle = mem_create_bank(name.c_str(), static_cast<int>(sizeof(T)), PerBank);
        if (handle < 0)
            return -1;
        // Records 0..n-1 go onto the free list in order, so allocation takes
        // the last record first and goes downwards.
        void* before = p.freeHead;
        for (int i = 0; i < PerBank; ++i) {
            auto* rec = static_cast<T*>(mem_get_bank(handle, i, nullptr, 1));
            if (!rec) {
                // Records already threaded lie in the bank about to be freed, so the old head is
                // restored first.
                p.freeHead = before;
                mem_free_bank(handle);
                return -1;
            }
            rec->*Link = static_cast<T*>(p.freeHead);
            p.freeHead = rec;
        }
        p.banks[p.bankCount++] = handle;
        return handle;
    }

    static T* alloc()
    {
        PoolState& p = state();
        // Grows on demand, so allocation works without a prior init.
        if (!p.freeHead && open() < 0)
            return nullptr;
        auto* rec = static_cast<T*>(p.freeHead);
        // The head moves on before the clearing, which also wipes the link it is read from.
        p.freeHead = rec->*Link;
        std::memset(static_cast<void*>(rec), 0, sizeof(T));
        return rec;
    }

    // Puts the record at the front, so the next allocation gets it back first. Its old link is
    // overwritten, and a record must be released just once: a second release in a row would link
    // it to itself.
    static int release(T* rec)
    {
        if (!rec)
            return -1;
        PoolState& p = state();
        rec->*Link = static_cast<T*>(p.freeHead);
        p.freeHead = rec;
        return 1;
    }

    static int close()
    {
        PoolState& p = state();
        for (int i = 0; i < p.bankCount; ++i)
            mem_free_bank(p.banks[i]);
        // The free list pointed into the freed banks, so the whole state returns to empty and the
        // pool can be opened again.
        p = PoolState{};
        return 1;
    }

    // Handle 0 counts as success, hence the mapping to 1 and -1. A repeated call adds another bank
    // instead of resetting.
    static int init() { return open() < 0 ? -1 : 1; }

    // Record layer allocation: the failure value instead of null.
    static T* take()
    {
        T* rec = alloc();
        if (!rec) {
            ErrorMessage("%s: pool exhausted", kNames[Kind]);
            // A marker, not an address; test with OCR_ALLOC_FAILED before touching the result.
            return reinterpret_cast<T*>(OCR_POOL_FAIL_VALUE);
        }
        return rec;
    }
};

using BlockPool = Pool<OCR_BLOCK, &OCR_BLOCK::lpNext, OCR_POOL_BLOCK, 1000>;
using SubblockPool = Pool<OCR_SUBBLOCK, &OCR_SUBBLOCK::lpNext, OCR_POOL_SUBBLOCK, 1000>;
using LinePool = Pool<OCR_LINE, &OCR_LINE::lpNext, OCR_POOL_LINE, 1000>;
using CharPool = Pool<OCR_CHAR, &OCR_CHAR::lpNext, OCR_POOL_CHAR, 4000>;
using CpntPool = Pool<seg_component, &seg_component::lpNext, OCR_POOL_CPNT, 10000>;
using WordPool = Pool<seg_Word, &seg_Word::lpNext, OCR_POOL_WORD, 2000>;
using RecordPool = Pool<TAB_SPAN, &TAB_SPAN::next, OCR_POOL_RECORD, 400>;
using SblkRecordPool = Pool<TAB_CELL, &TAB_CELL::next, OCR_POOL_SBLK_RECORD, 400>;
using RtfRecordPool = Pool<RTF_RECORD, &RTF_RECORD::next, OCR_POOL_RTF_RECORD, 400>;

// Ends the list walks below, so it must be false for null as well as for the failure value.
bool usable(const void* p) { return !OCR_ALLOC_FAILED(p); }

// Frees a component list linked through lpNext or lpNext2.
void freeCpntList(seg_component* c, bool second)
{
    while (usable(c)) {
        // The successor is read before the free, because release reuses lpNext and cpnt_node_free
        // clears lpNext2.
        seg_component* next = second ? c->lpNext2 : c->lpNext;
        cpnt_free(c);
        c = next;
    }
}

// Frees a word list, each word's components first.
void freeWordList(seg_Word* w)
{
    while (usable(w)) {
        seg_Word* next = w->lpNext;
        // word_free does not release components, so they go first, while the word still holds
        // their list.
        freeCpntList(w->lpCpnt, false);
        word_free(w);
        w = next;
    }
}

} // namespace

// Node layer ---------------------------------------------------------------

int block_node_open(void) { return BlockPool::open(); }
OCR_BLOCK* block_node_alloc(void) { return BlockPool::alloc(); }
int block_node_free(OCR_BLOCK* r) { return BlockPool::release(r); }
int block_node_close(void) { return BlockPool::close(); }
int subblock_node_open(void) { return SubblockPool::open(); }
OCR_SUBBLOCK* subblock_node_alloc(void) { return SubblockPool::alloc(); }
int subblock_node_free(OCR_SUBBLOCK* r) { return SubblockPool::release(r); }
int subblock_node_close(void) { return SubblockPool::close(); }
int line_node_open(void) { return LinePool::open(); }
OCR_LINE* line_node_alloc(void) { return LinePool::alloc(); }
int line_node_free(OCR_LINE* r) { return LinePool::release(r); }
int line_node_close(void) { return LinePool::close(); }
int char_node_open(void) { return CharPool::open(); }
OCR_CHAR* char_node_alloc(void) { return CharPool::alloc(); }
int char_node_free(OCR_CHAR* r) { return CharPool::release(r); }
int char_node_close(void) { return CharPool::close(); }
int cpnt_node_open(void) { return CpntPool::open(); }
seg_component* cpnt_node_alloc(void) { return CpntPool::alloc(); }
int cpnt_node_free(seg_component* r)
{
    // Release rewrites lpNext alone, so the second link is cleared here to leave no stale chain in
    // a free record.
    if (r)
        r->lpNext2 = nullptr;
    return CpntPool::release(r);
}
int cpnt_node_close(void) { return CpntPool::close(); }
int word_node_open(void) { return WordPool::open(); }
seg_Word* word_node_alloc(void) { return WordPool::alloc(); }
int word_node_free(seg_Word* r) { return WordPool::release(r); }
int word_node_close(void) { return WordPool::close(); }
int record_node_open(void) { return RecordPool::open(); }
TAB_SPAN* record_node_alloc(void) { return RecordPool::alloc(); }
int record_node_free(TAB_SPAN* r) { return RecordPool::release(r); }
int record_node_close(void) { return RecordPool::close(); }
int sblk_record_node_open(void) { return SblkRecordPool::open(); }
TAB_CELL* sblk_record_node_alloc(void) { return SblkRecordPool::alloc(); }
int sblk_record_node_free(TAB_CELL* r) { return SblkRecordPool::release(r); }
int sblk_record_node_close(void) { return SblkRecordPool::close(); }
int rtf_record_node_open(void) { return RtfRecordPool::open(); }
RTF_RECORD* rtf_record_node_alloc(void) { return RtfRecordPool::alloc(); }
int rtf_record_node_free(RTF_RECORD* r) { return RtfRecordPool::release(r); }
int rtf_record_node_close(void) { return RtfRecordPool::close(); }

// Record layer -------------------------------------------------------------
// Allocation clears the whole record, which also empties every list and link.

int init_block(void) { return BlockPool::init(); }
int close_block(void) { return BlockPool::close(); }
OCR_BLOCK* block_alloc(void) { return BlockPool::take(); }

// Frees the whole tree under the block. Neighbours are not touched: the caller saves lpNext and
// unlinks the block first.
int block_free(OCR_BLOCK* block)
{
    if (!usable(block))
        return -1;
    OCR_SUBBLOCK* s = block->lpSubBlock;
    while (usable(s)) {
        OCR_SUBBLOCK* next = s->lpNext;
        subblock_free(s);
        s = next;
    }
    freeWordList(block->lpWord);
    // These lists run through lpNext2, unlike the component lists of sub-blocks, lines, characters
    // and words, which use lpNext.
    for (seg_component* list : block->lpCpnt)
        freeCpntList(list, true);
    block_node_free(block);
    return 1;
}

int init_subblock(void) { return SubblockPool::init(); }
int close_subblock(void) { return SubblockPool::close(); }
OCR_SUBBLOCK* subblock_alloc(void) { return SubblockPool::take(); }

int subblock_free(OCR_SUBBLOCK* sblk)
{
    if (!usable(sblk))
        return -1;
    OCR_LINE* l = sblk->lpLine;
    while (usable(l)) {
        OCR_LINE* next = l->lpNext;
        line_free(l);
        l = next;
    }
    // The two word lists and two component lists are freed independently; an element on two of
    // them would be released twice.
    freeWordList(sblk->lpWord);
    freeWordList(sblk->lpWord2);
    freeCpntList(sblk->lpSmallCpnt, false);
    freeCpntList(sblk->lpCpnt, false);
    subblock_node_free(sblk);
    return 1;
}

int init_line(void) { return LinePool::init(); }
int close_line(void) { return LinePool::close(); }
OCR_LINE* line_alloc(void) { return LinePool::take(); }

int line_free(OCR_LINE* line)
{
    if (!usable(line))
        return -1;
    OCR_CHAR* c = line->lpChar;
    while (usable(c)) {
        OCR_CHAR* next = c->lpNext;
        char_free(c);
        c = next;
    }
    freeCpntList(line->lpCpnt, false);
    line_node_free(line);
    return 1;
}

int init_char(void) { return CharPool::init(); }
int close_char(void) { return CharPool::close(); }

OCR_CHAR* char_alloc(void)
{
    OCR_CHAR* c = CharPool::take();
    // The record arrives cleared, so the type is the one field set here; the failure value must
    // not be written through.
    if (usable(c))
        c->nType = OCR_CHAR_TYPE_NEW;
    return c;
}

int char_free(OCR_CHAR* ch)
{
    if (!usable(ch))
        return -1;
    freeCpntList(ch->lpCpnt, false);
    // Release leaves fields other than the link as they are, so this pointer is dropped by hand.
    ch->lpCpnt = nullptr;
    char_node_free(ch);
    return 1;
}

int init_cpnt(void) { return CpntPool::init(); }
int close_cpnt(void) { return CpntPool::close(); }
seg_component* cpnt_alloc(void) { return CpntPool::take(); }
int cpnt_free(seg_component* cpnt) { return usable(cpnt) ? cpnt_node_free(cpnt) : -1; }

int init_word(void) { return WordPool::init(); }
int close_word(void) { return WordPool::close(); }

seg_Word* word_alloc(void)
{
    ++word_cnt;
    return WordPool::take();
}

// The word's components stay allocated; freeWordList releases them beforehand.
int word_free(seg_Word* word)
{
    if (!usable(word))
        return -1;
    --word_cnt;
    return word_node_free(word);
}

int init_record(void) { return RecordPool::init(); }
int close_record(void) { return RecordPool::close(); }
TAB_SPAN* record_alloc(void) { return RecordPool::take(); }
int record_free(TAB_SPAN* r) { return usable(r) ? record_node_free(r) : -1; }

int init_sblk_record(void) { return SblkRecordPool::init(); }
int close_sblk_record(void) { return SblkRecordPool::close(); }
TAB_CELL* sblk_record_alloc(void) { return SblkRecordPool::take(); }
int sblk_record_free(TAB_CELL* r) { return usable(r) ? sblk_record_node_free(r) : -1; }

int init_rtf_record(void) { return RtfRecordPool::init(); }
int close_rtf_record(void) { return RtfRecordPool::close(); }
RTF_RECORD* rtf_record_alloc(void) { return RtfRecordPool::take(); }
int rtf_record_free(RTF_RECORD* r) { return usable(r) ? rtf_record_node_free(r) : -1; }

OCR_CHAR* NewBlankChar(void)
{
    OCR_CHAR* c = char_alloc();
    // The failure value is passed on, so callers test with OCR_ALLOC_FAILED.
    if (!usable(c))
        return c;
    c->nCandidate = 1;
    c->Code[0] = OCR_CODE_BLANK;
    c->nType = OCR_CHAR_TYPE_BLANK;
    return c;
}

OCR_CHAR* NewTabChar(void)
{
    OCR_CHAR* c = char_alloc();
    // Failure is reported as null here, not as the pool's failure value.
    if (!usable(c))
        return nullptr;
    c->nCandidate = 1;
    c->Code[0] = OCR_CODE_TAB;
    c->nType = OCR_CHAR_TYPE_TAB;
    return c;
}

// Closes and reopens the pools one by one, so record pointers held from before become invalid and
// each kind starts with one fresh bank. The init results are not looked at; a pool left without a
// bank tries again at its next allocation.
int ResetMemoryManagementSystem(void)
{
    close_block();
    init_block();
    close_subblock();
    init_subblock();
    close_line();
    init_line();
    close_char();
    init_char();
    close_cpnt();
    init_cpnt();
    close_word();
    init_word();
    close_record();
    init_record();
    close_sblk_record();
    init_sblk_record();
    close_rtf_record();
    init_rtf_record();
    return 1;
}

// Diagnostics ----------------------------------------------------------------

int OCR_PoolFreeCount(int kind)
{
    if (kind < 0 || kind >= OCR_POOL_KINDS)
        return -1;
    // Every kind keeps its link where the free list threads it; walk by kind.
    int n = 0;
    // The link member depends on the record type, so the head is cast per kind. The walk takes
    // time proportional to the list. A character pool just opened counts 4000, and 3999 after one
    // allocation. A new kind needs its own case, or the count stays 0.
    switch (kind) {
    case OCR_POOL_BLOCK: for (auto* r = static_cast<OCR_BLOCK*>(g_pools[kind].freeHead); r; r = r->lpNext) ++n; break;
    case OCR_POOL_SUBBLOCK: for (auto* r = static_cast<OCR_SUBBLOCK*>(g_pools[kind].freeHead); r; r = r->lpNext) ++n; break;
    case OCR_POOL_LINE: for (auto* r = static_cast<OCR_LINE*>(g_pools[kind].freeHead); r; r = r->lpNext) ++n; break;
    case OCR_POOL_CHAR: for (auto* r = static_cast<OCR_CHAR*>(g_pools[kind].freeHead); r; r = r->lpNext) ++n; break;
    case OCR_POOL_CPNT: for (auto* r = static_cast<seg_component*>(g_pools[kind].freeHead); r; r = r->lpNext) ++n; break;
    case OCR_POOL_WORD: for (auto* r = static_cast<seg_Word*>(g_pools[kind].freeHead); r; r = r->lpNext) ++n; break;
    case OCR_POOL_RECORD: for (auto* r = static_cast<TAB_SPAN*>(g_pools[kind].freeHead); r; r = r->next) ++n; break;
    case OCR_POOL_SBLK_RECORD: for (auto* r = static_cast<TAB_CELL*>(g_pools[kind].freeHead); r; r = r->next) ++n; break;
    case OCR_POOL_RTF_RECORD: for (auto* r = static_cast<RTF_RECORD*>(g_pools[kind].freeHead); r; r = r->next) ++n; break;
    }
    return n;
}

int OCR_PoolBankCount(int kind)
{
    return kind < 0 || kind >= OCR_POOL_KINDS ? -1 : g_pools[kind].bankCount;
}

int OCR_PoolBankHandle(int kind, int index)
{
    // Indexes follow the order of opening, from 0 to bankCount - 1; slots beyond hold no bank.
    if (kind < 0 || kind >= OCR_POOL_KINDS || index < 0 || index >= g_pools[kind].bankCount)
        return -1;
    return g_pools[kind].banks[index];
}
