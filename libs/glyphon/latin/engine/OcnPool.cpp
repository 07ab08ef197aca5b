// Pools of the Latin engine's records: banks of records carved in bulk from
// the runtime's bank table, recycled through free lists threaded through each
// record's `next`, and the freeing cascades of the record tree.
#include "libs/glyphon/latin/engine/DuvadRuntime.h"
#include "libs/glyphon/latin/engine/OcnRecords.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

// Being globals, the pools start zeroed, which is a valid empty pool: the first allocation opens a
// bank even if no ocn_init_ function ran.
OCN_POOL ocn_block_pool;
OCN_POOL ocn_subblock_pool;
OCN_POOL ocn_line_pool;
OCN_POOL ocn_char_pool;
OCN_POOL ocn_cpnt_pool;

namespace {

// What distinguishes the five pools.
template <typename T>
struct PoolTraits;
// The primary template has no definition, so using the pool functions with a type not specialised
// here fails to compile.
template <>
struct PoolTraits<OCN_BLOCK> {
    static constexpr const char* word = "BLOCK";
    static constexpr int perBank = OCN_BLOCKS_PER_BANK;
    static OCN_POOL& pool() { return ocn_block_pool; }
};
template <>
struct PoolTraits<OCN_SUBBLOCK> {
    static constexpr const char* word = "SUBBLOCK";
    static constexpr int perBank = OCN_SUBBLOCKS_PER_BANK;
    static OCN_POOL& pool() { return ocn_subblock_pool; }
};
template <>
struct PoolTraits<OCN_LINE> {
    static constexpr const char* word = "LINE";
    static constexpr int perBank = OCN_LINES_PER_BANK;
    static OCN_POOL& pool() { return ocn_line_pool; }
};
template <>
struct PoolTraits<OCN_CHAR> {
    static constexpr const char* word = "CHAR";
    static constexpr int perBank = OCN_CHARS_PER_BANK;
    static OCN_POOL& pool() { return ocn_char_pool; }
};
template <>
struct PoolTraits<OCN_CPNT> {
    static constexpr const char* word = "CPNT";
    static constexpr int perBank = OCN_CPNTS_PER_BANK;
    static OCN_POOL& pool() { return ocn_cpnt_pool; }
};

// Records sit back to back in a bank; their pointers must stay aligned.
static_assert(sizeof(OCN_BLOCK) % alignof(OCN_BLOCK) == 0 && sizeof(OCN_BLOCK) % 4 == 0);
static_assert(sizeof(OCN_SUBBLOCK) % 8 == 0 && sizeof(OCN_LINE) % 8 == 0);
static_assert(sizeof(OCN_CHAR) % 8 == 0 && sizeof(OCN_CPNT) % 8 == 0);

// Adds one bank and returns its handle, or -1 when the handle table is full, the bank cannot be
// created or a record cannot be fetched.
template <typename T>
int nodeOpen()
{
    using P = PoolTraits<T>;
    OCN_POOL& pool = P::pool();
    if (pool.bank_count >= OCN_POOL_BANKS)
        return -1;
    char name[DUVAD_BANK_NAME_SIZE];
    // The bank's index makes the name distinct within its pool: the second bank of characters is
    // CHAR_LIST1.
    std::snprintf(name, sizeof name, "%s_LIST%d", P::word, pool.bank_count);
    int handle = DUVAD_mem_create_bank(name, static_cast<int>(sizeof(T)), P::perBank);
    if (handle < 0)
        return -1;
    // Every record is fetched before any is pushed, so a failed fetch leaves
    // no record of a freed bank on the free list.
    for (int i = 0; i < P::perBank; ++i)
        if (!DUVAD_mem_get_bank(handle, i, nullptr, 1)) {
            DUVAD_mem_free_bank(handle);
            return -1;
        }
    // Each push goes to the front, so the bank's last record is the first one handed out.
    for (int i = 0; i < P::perBank; ++i) {
        auto* record = static_cast<T*>(DUVAD_mem_get_bank(handle, i, nullptr, 1));
        record->next = static_cast<T*>(pool.free_list);
        pool.free_list = record;
    }
    // The count rises only once the whole bank is in place, so a failed open leaves the pool as it
    // was.
    pool.handles[pool.bank_count++] = handle;
    return handle;
}

// Frees the banks whether or not their records are still in use, so every pointer into this pool
// is dead afterwards, including those held by records of other pools. The zeroed pool can be used
// again, and closing it twice does no harm.
template <typename T>
int nodeClose()
{
    OCN_POOL& pool = PoolTraits<T>::pool();
    for (int i = 0; i < pool.bank_count; ++i)
        DUVAD_mem_free_bank(pool.handles[i]);
    std::memset(&pool, 0, sizeof pool);
    return 1;
}

// Returns a zeroed record, growing the pool by a bank when the free list is empty, or null when
// that fails.
template <typename T>
T* nodeAlloc()
{
    OCN_POOL& pool = PoolTraits<T>::pool();
    if (!pool.free_list && nodeOpen<T>() < 0)
        return nullptr;
    auto* record = static_cast<T*>(pool.free_list);
    // The next link has to be read before the memset, which wipes it.
    pool.free_list = record->next;
    std::memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

// Pushes the record without looking at what it owns. It must be in use: freeing the same record
// twice running would make its next point to itself, and two allocations would then share it.
template <typename T>
int nodeFree(T* record)
{
    if (!record)
        return -1;
    OCN_POOL& pool = PoolTraits<T>::pool();
    // Only a component has its link cleared; for the other types the line is not compiled.
    if constexpr (std::is_same_v<T, OCN_CPNT>)
        record->link = nullptr;
    record->next = static_cast<T*>(pool.free_list);
    pool.free_list = record;
    return 1;
}

// Each call opens a further bank, even when the pool already has some.
template <typename T>
int initPool()
{
    return nodeOpen<T>() < 0 ? -1 : 1;
}

void freeCpntChain(OCN_CPNT*& head)
{
    for (OCN_CPNT* c = head; c;) {
        // The next link is saved first, because freeing the component reuses that field for the
        // free list.
        OCN_CPNT* next = c->next;
        ocn_cpnt_free(c);
        c = next;
    }
    head = nullptr;
}

// The sub-blocks, component lists and forms a block owns.
void freeBlockContents(OCN_BLOCK* block)
{
    OCN_ResetSubBlockList(&block->sblk_list);
    // The reset frees the records but leaves the head pointing at them, so it is cleared here.
    block->sblk_list = nullptr;
    // Each list is freed through next, so a component may stand in only one of these six lists.
    freeCpntChain(block->cpnt_list);
    freeCpntChain(block->small_list);
    freeCpntChain(block->large_list);
    freeCpntChain(block->image_list);
    freeCpntChain(block->hline_list);
    freeCpntChain(block->vline_list);
    // Forms come from DUVAD_malloc, not from a pool, so closing the pools would not release them.
    for (OCN_FORM* f = block->form_list; f;) {
        OCN_FORM* next = f->next;
        form_free(f);
        f = next;
    }
    block->form_list = nullptr;
}

// Frees a whole chain with freeOne, which also frees what each record owns. The caller's head is
// not cleared and must not be followed afterwards.
template <typename T, typename FreeOne>
int resetList(T** head, FreeOne freeOne)
{
    if (!head)
        return 1;
    for (T* r = *head; r;) {
        T* next = r->next;
        freeOne(r);
        r = next;
    }
    return 1;
}

} // namespace

int ocn_init_block(void) { return initPool<OCN_BLOCK>(); }
int ocn_init_subblock(void) { return initPool<OCN_SUBBLOCK>(); }
int ocn_init_line(void) { return initPool<OCN_LINE>(); }
int ocn_init_char(void) { return initPool<OCN_CHAR>(); }
int ocn_init_cpnt(void) { return initPool<OCN_CPNT>(); }

int ocn_close_block(void) { return nodeClose<OCN_BLOCK>(); }
int ocn_close_subblock(void) { return nodeClose<OCN_SUBBLOCK>(); }
int ocn_close_line(void) { return nodeClose<OCN_LINE>(); }
int ocn_close_char(void) { return nodeClose<OCN_CHAR>(); }
int ocn_close_cpnt(void) { return nodeClose<OCN_CPNT>(); }

// Does the same work as the ocn_init_ functions but returns the bank's handle, which may be 0,
// rather than 1.
int ocn_block_node_open(void) { return nodeOpen<OCN_BLOCK>(); }
int ocn_subblock_node_open(void) { return nodeOpen<OCN_SUBBLOCK>(); }
int ocn_line_node_open(void) { return nodeOpen<OCN_LINE>(); }
int ocn_char_node_open(void) { return nodeOpen<OCN_CHAR>(); }
int ocn_cpnt_node_open(void) { return nodeOpen<OCN_CPNT>(); }

int ocn_block_node_close(void) { return nodeClose<OCN_BLOCK>(); }
int ocn_subblock_node_close(void) { return nodeClose<OCN_SUBBLOCK>(); }
int ocn_line_node_close(void) { return nodeClose<OCN_LINE>(); }
int ocn_char_node_close(void) { return nodeClose<OCN_CHAR>(); }
int ocn_cpnt_node_close(void) { return nodeClose<OCN_CPNT>(); }

OCN_BLOCK* ocn_block_node_alloc(void) { return nodeAlloc<OCN_BLOCK>(); }
OCN_SUBBLOCK* ocn_subblock_node_alloc(void) { return nodeAlloc<OCN_SUBBLOCK>(); }
OCN_LINE* ocn_line_node_alloc(void) { return nodeAlloc<OCN_LINE>(); }
OCN_CHAR* ocn_char_node_alloc(void) { return nodeAlloc<OCN_CHAR>(); }
OCN_CPNT* ocn_cpnt_node_alloc(void) { return nodeAlloc<OCN_CPNT>(); }

// The node_free functions return only the record itself. Lists it still owns would stay out of the
// pool until that pool is closed, so use ocn_block_free and its kin for a filled record.
int ocn_block_node_free(OCN_BLOCK* block) { return nodeFree(block); }
int ocn_subblock_node_free(OCN_SUBBLOCK* sblk) { return nodeFree(sblk); }
int ocn_line_node_free(OCN_LINE* line) { return nodeFree(line); }
int ocn_char_node_free(OCN_CHAR* ch) { return nodeFree(ch); }
int ocn_cpnt_node_free(OCN_CPNT* cpnt) { return nodeFree(cpnt); }

// The node comes zeroed, and scale is set to 1 to mean coordinates that are not enlarged;
// sub-blocks and lines get the same.
OCN_BLOCK* ocn_block_alloc(void)
{
    OCN_BLOCK* b = ocn_block_node_alloc();
    if (b)
        b->scale = 1;
    return b;
}

OCN_SUBBLOCK* ocn_subblock_alloc(void)
{
    OCN_SUBBLOCK* s = ocn_subblock_node_alloc();
    if (s)
        s->scale = 1;
    return s;
}

OCN_LINE* ocn_line_alloc(void)
{
    OCN_LINE* l = ocn_line_node_alloc();
    if (l)
        l->scale = 1;
    return l;
}

OCN_CHAR* ocn_char_alloc(void) { return ocn_char_node_alloc(); }
OCN_CPNT* ocn_cpnt_alloc(void) { return ocn_cpnt_node_alloc(); }

// Frees downward through sub-blocks, lines, characters and their components before the block
// itself. The block is not unlinked from its chain, so the caller must save its next and mend the
// neighbour's link.
int ocn_block_free(OCN_BLOCK* block)
{
    if (!block)
        return 1;
    freeBlockContents(block);
    ocn_block_node_free(block);
    return 1;
}

// Empties the block but keeps the record in use, with its rectangles, scale and next unchanged.
int ocn_resetblock_free(OCN_BLOCK* block)
{
    if (block)
        freeBlockContents(block);
    return 1;
}

int ocn_subblock_free(OCN_SUBBLOCK* sblk)
{
    if (!sblk)
        return 1;
    OCN_ResetLineList(&sblk->line_list);
    sblk->line_list = nullptr;
    sblk->char_height = 0;
    sblk->line_count = 0;
    sblk->char_count = 0;
    ocn_subblock_node_free(sblk);
    return 1;
}

int ocn_line_free(OCN_LINE* line)
{
    if (!line)
        return 1;
    OCN_ResetCharList(&line->char_list);
    line->char_list = nullptr;
    line->word_type = 0;
    line->char_height = 0;
    line->char_count = 0;
    ocn_line_node_free(line);
    return 1;
}

// Components still on the character's list go back with it, so any to be kept must be taken off
// first.
int ocn_char_free(OCN_CHAR* ch)
{
    if (!ch)
        return 1;
    freeCpntChain(ch->cpnt_list);
    ocn_char_node_free(ch);
    return 1;
}

int ocn_cpnt_free(OCN_CPNT* cpnt)
{
    if (!cpnt)
        return 1;
    ocn_cpnt_node_free(cpnt);
    return 1;
}

// Accepts a null head pointer as well as an empty list and returns 1 either way.
int OCN_ResetSubBlockList(OCN_SUBBLOCK** head) { return resetList(head, ocn_subblock_free); }
int OCN_ResetLineList(OCN_LINE** head) { return resetList(head, ocn_line_free); }
int OCN_ResetCharList(OCN_CHAR** head) { return resetList(head, ocn_char_free); }

// Sets no field itself and passes on a null result. The cell_list and next chains must end in null
// before the form is freed.
OCN_FORM* form_alloc(void) { return static_cast<OCN_FORM*>(DUVAD_malloc(sizeof(OCN_FORM))); }

OCN_CELL* cell_alloc(void) { return static_cast<OCN_CELL*>(DUVAD_malloc(sizeof(OCN_CELL))); }

// Cells go first, since their list is reached through the form. The form's own next is not
// followed; freeBlockContents walks that chain.
int form_free(OCN_FORM* form)
{
    if (!form)
        return 1;
    for (OCN_CELL* c = form->cell_list; c;) {
        OCN_CELL* next = c->next;
        DUVAD_free(c);
        c = next;
    }
    DUVAD_free(form);
    return 1;
}
