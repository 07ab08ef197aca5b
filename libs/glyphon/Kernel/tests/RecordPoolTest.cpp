/*
 * Exercises the record pools from which the kernel takes its blocks, lines, characters, components
 * and words. Each pool starts with one memory bank, adds banks on demand up to ten and then
 * answers with a failure value that is not null. The fixture opens the pools before every test and
 * compares the kernel's malloc count before and after, so each test is also a leak check. Around
 * that frame the tests look at the order in which records are handed out, how they are cleared,
 * the global word counter and the release of whole trees.
 */
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace {

class KernelPools : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem_init_bank();
        // The count is noted before the pools open, so that whatever opening and growing them
        // allocates has to be given back by the end of the test.
        mallocs_ = tmg_malloc_cnt;
        ResetMemoryManagementSystem();
    }
    void TearDown() override
    {
        kerneltest::closeAllPools();
        EXPECT_EQ(tmg_malloc_cnt, mallocs_);
        // The word counter is global and closing the pools is not relied on to clear it. Tests
        // that leave words allocated would otherwise hand their count to the next test.
        word_cnt = 0;
    }
    // A snapshot of all pools in one array, so a test can compare the state before and after in a
    // single step.
    static std::array<int, OCR_POOL_KINDS> freeCounts()
    {
        std::array<int, OCR_POOL_KINDS> n{};
        for (int k = 0; k < OCR_POOL_KINDS; ++k)
            n[k] = OCR_PoolFreeCount(k);
        return n;
    }
    int mallocs_ = 0;
};

struct PoolCase {
    const char* name;
    int kind;
    int perBank;
    // Returns the record as a plain pointer so that one test body serves every pool. After a
    // failure it is the failure value, not null.
    std::function<void*()> alloc;
};

class KernelPoolLimit : public KernelPools, public ::testing::WithParamInterface<PoolCase> {};

// Ten banks per pool: the record after them cannot be had.
TEST_P(KernelPoolLimit, TenBanksThenTheFailureValue)
{
    const PoolCase& c = GetParam();
    EXPECT_EQ(OCR_PoolBankCount(c.kind), 1);
    EXPECT_EQ(OCR_PoolFreeCount(c.kind), c.perBank);
    // With 4000 characters per bank, for example, 40000 requests must succeed and request 40001
    // must fail.
    for (int i = 0; i < 10 * c.perBank; ++i) {
        void* p = c.alloc();
        ASSERT_FALSE(OCR_ALLOC_FAILED(p)) << c.name << " record " << i;
    }
    EXPECT_EQ(OCR_PoolBankCount(c.kind), 10);
    // A null check would take this answer for a valid record, so callers have to ask
    // OCR_ALLOC_FAILED.
    void* last = c.alloc();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(last), OCR_POOL_FAIL_VALUE);
    EXPECT_TRUE(OCR_ALLOC_FAILED(last));
}

INSTANTIATE_TEST_SUITE_P(
    Table, KernelPoolLimit,
    ::testing::Values(PoolCase{"block", OCR_POOL_BLOCK, 1000, [] { return static_cast<void*>(block_alloc()); }},
                      PoolCase{"subblock", OCR_POOL_SUBBLOCK, 1000, [] { return static_cast<void*>(subblock_alloc()); }},
                      PoolCase{"line", OCR_POOL_LINE, 1000, [] { return static_cast<void*>(line_alloc()); }},
                      PoolCase{"char", OCR_POOL_CHAR, 4000, [] { return static_cast<void*>(char_alloc()); }},
                      PoolCase{"cpnt", OCR_POOL_CPNT, 10000, [] { return static_cast<void*>(cpnt_alloc()); }},
                      PoolCase{"word", OCR_POOL_WORD, 2000, [] { return static_cast<void*>(word_alloc()); }},
                      PoolCase{"record", OCR_POOL_RECORD, 400, [] { return static_cast<void*>(record_alloc()); }},
                      PoolCase{"sblk_record", OCR_POOL_SBLK_RECORD, 400,
                               [] { return static_cast<void*>(sblk_record_alloc()); }},
                      PoolCase{"rtf_record", OCR_POOL_RTF_RECORD, 400,
                               [] { return static_cast<void*>(rtf_record_alloc()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KernelPools, NodeLayerAnswersNullWhenFull)
{
    // Ten banks of 400 records are used up first. The node layer then reports failure in its own
    // way: null for a record and -1 for a further bank, not the pool's failure value.
    for (int i = 0; i < 10 * 400; ++i)
        ASSERT_NE(rtf_record_node_alloc(), nullptr);
    EXPECT_EQ(rtf_record_node_alloc(), nullptr);
    EXPECT_EQ(rtf_record_node_open(), -1);
}

TEST_F(KernelPools, BanksAreNamedByNumber)
{
    EXPECT_STREQ(mem_bank_info(OCR_PoolBankHandle(OCR_POOL_CHAR, 0))->szName, "CHAR_LIST0");
    // The loop makes 4001 requests, one more than a bank holds, so a second bank has to open.
    for (int i = 0; i <= 4000; ++i)
        char_alloc();
    ASSERT_EQ(OCR_PoolBankCount(OCR_POOL_CHAR), 2);
    EXPECT_STREQ(mem_bank_info(OCR_PoolBankHandle(OCR_POOL_CHAR, 1))->szName, "CHAR_LIST1");
    close_char();
    // Closing and opening the pool starts the numbering again at 0.
    EXPECT_EQ(init_char(), 1);
    EXPECT_EQ(OCR_PoolBankCount(OCR_POOL_CHAR), 1);
    EXPECT_STREQ(mem_bank_info(OCR_PoolBankHandle(OCR_POOL_CHAR, 0))->szName, "CHAR_LIST0");
    EXPECT_STREQ(mem_bank_info(OCR_PoolBankHandle(OCR_POOL_SBLK_RECORD, 0))->szName, "SBLK_RECORD_LIST0");
}

TEST_F(KernelPools, AllocationTakesTheBanksLastRecordFirst)
{
    int h = OCR_PoolBankHandle(OCR_POOL_LINE, 0);
    // A bank of 1000 lines is handed out from the top: index 999 first, then 998.
    EXPECT_EQ(line_alloc(), mem_get_bank(h, 999, nullptr, 1));
    EXPECT_EQ(line_alloc(), mem_get_bank(h, 998, nullptr, 1));
}

TEST_F(KernelPools, RecordsComeBackCleared)
{
    OCR_CHAR* c = char_alloc();
    std::memset(static_cast<void*>(c), 0x5A, sizeof *c);
    // The links are set to null because the free may follow them, and the fill pattern is no valid
    // address.
    c->lpNext = nullptr;
    c->lpCpnt = nullptr;
    char_free(c);
    OCR_CHAR* again = char_alloc();
    // The record freed last is handed out first, so this is the same memory and any byte of the
    // pattern left in it would show.
    ASSERT_EQ(again, c);
    OCR_CHAR expected;
    // Comparing with memcmp includes the padding, so the expected record is cleared as raw bytes.
    // The only field that does not start at zero is nType, which is -1.
    std::memset(static_cast<void*>(&expected), 0, sizeof expected);
    expected.nType = -1;
    EXPECT_EQ(std::memcmp(again, &expected, sizeof expected), 0);

    seg_component* k = cpnt_alloc();
    // The component links to itself. Its memory stays readable after the free because the record
    // returns to its bank and not to the heap.
    k->lpNext2 = k;
    cpnt_free(k);
    EXPECT_EQ(k->lpNext2, nullptr); // a freed component never keeps its second link
}

TEST_F(KernelPools, BlankAndTabCharacters)
{
    OCR_CHAR* b = NewBlankChar();
    ASSERT_FALSE(OCR_ALLOC_FAILED(b));
    EXPECT_EQ(b->nCandidate, 1);
    EXPECT_EQ(b->Code[0], -32);
    EXPECT_EQ(b->nType, 9);
    EXPECT_EQ(b->lpNext, nullptr);
    // ORing the four values checks with one comparison that all of them are zero.
    EXPECT_EQ(b->coord.left | b->coord.right | b->ori_coord.top | b->ori_coord.bottom, 0);
    OCR_CHAR* t = NewTabChar();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Code[0], -94);
    EXPECT_EQ(t->nType, 18);
    EXPECT_EQ(t->nCandidate, 1);
}

TEST_F(KernelPools, TabCharIsNullAndBlankIsTheFailureValueWhenFull)
{
    for (int i = 0; i < 40000; ++i)
        ASSERT_FALSE(OCR_ALLOC_FAILED(char_alloc()));
    // With the pool of 10 * 4000 characters empty, the two helpers differ: the tab helper turns
    // the failure into null, while the blank helper passes the failure value on. Each needs its
    // own check.
    EXPECT_EQ(NewTabChar(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(NewBlankChar()), OCR_POOL_FAIL_VALUE);
}

TEST_F(KernelPools, WordCounterCountsEveryRequest)
{
    seg_Word* w = word_alloc();
    EXPECT_EQ(word_cnt, 1);
    word_free(w);
    EXPECT_EQ(word_cnt, 0);
    for (int i = 0; i < 20000; ++i)
        word_alloc();
    // The refused request is counted as well: 20000 words that were handed out and one that was
    // not make 20001.
    EXPECT_TRUE(OCR_ALLOC_FAILED(word_alloc()));
    EXPECT_EQ(word_cnt, 20001);
}

TEST_F(KernelPools, FreeingNothingChangesNothing)
{
    auto before = freeCounts();
    EXPECT_EQ(block_node_free(nullptr), -1);
    EXPECT_EQ(block_free(nullptr), -1);
    // The failure value is refused like null, so a caller may hand back the result of a failed
    // allocation without checking it first.
    EXPECT_EQ(char_free(reinterpret_cast<OCR_CHAR*>(OCR_POOL_FAIL_VALUE)), -1);
    EXPECT_EQ(cpnt_free(nullptr), -1);
    EXPECT_EQ(before, freeCounts());
}

// Builds a list of n components by putting each new one at the head. The flag chooses which of the
// two links chains them; the other stays null. The result is null for n = 0.
seg_component* cpntList(int n, bool second)
{
    seg_component* head = nullptr;
    for (int i = 0; i < n; ++i) {
        seg_component* c = cpnt_alloc();
        c->lpNext = second ? nullptr : head;
        c->lpNext2 = second ? head : nullptr;
        head = c;
    }
    return head;
}

seg_Word* wordWith(int cpnts)
{
    seg_Word* w = word_alloc();
    w->lpCpnt = cpntList(cpnts, false);
    return w;
}

// A block with 2 sub-blocks of 3 lines of 5 characters, words and components
// everywhere they can hang: freeing the block returns every record.
TEST_F(KernelPools, FreeingATreeReturnsEveryRecord)
{
    auto before = freeCounts();
    OCR_BLOCK* block = block_alloc();
    block->lpWord = wordWith(2);
    block->lpWord->lpNext = wordWith(1);
    for (int i = 0; i < OCR_BLK_CPNT_LISTS; ++i)
        block->lpCpnt[i] = cpntList(i + 1, true);
    for (int s = 0; s < 2; ++s) {
        OCR_SUBBLOCK* sb = subblock_alloc();
        sb->lpNext = block->lpSubBlock;
        block->lpSubBlock = sb;
        sb->lpWord = wordWith(3);
        sb->lpWord2 = wordWith(1);
        sb->lpSmallCpnt = cpntList(2, false);
        sb->lpCpnt = cpntList(4, false);
        for (int l = 0; l < 3; ++l) {
            OCR_LINE* line = line_alloc();
            line->lpNext = sb->lpLine;
            sb->lpLine = line;
            line->lpCpnt = cpntList(1, false);
            for (int c = 0; c < 5; ++c) {
                OCR_CHAR* ch = char_alloc();
                ch->lpNext = line->lpChar;
                line->lpChar = ch;
                // Each sub-block now holds 3 + 1 + 2 + 4 components on its own lists and words, 3
                // on its lines and 15 * 2 = 30 on its characters, 43 in all.
                ch->lpCpnt = cpntList(2, false);
            }
        }
    }
    auto during = freeCounts();
    EXPECT_EQ(before[OCR_POOL_BLOCK] - during[OCR_POOL_BLOCK], 1);
    EXPECT_EQ(before[OCR_POOL_SUBBLOCK] - during[OCR_POOL_SUBBLOCK], 2);
    EXPECT_EQ(before[OCR_POOL_LINE] - during[OCR_POOL_LINE], 6);
    EXPECT_EQ(before[OCR_POOL_CHAR] - during[OCR_POOL_CHAR], 30);
    // Two words hang on the block and two on each of the two sub-blocks: 2 + 2 * 2 = 6.
    EXPECT_EQ(before[OCR_POOL_WORD] - during[OCR_POOL_WORD], 6);
    EXPECT_EQ(word_cnt, 6);

    EXPECT_EQ(block_free(block), 1);
    // Comparing the whole snapshot also covers the component pool, which was not checked on its
    // own above.
    EXPECT_EQ(freeCounts(), before);
    EXPECT_EQ(word_cnt, 0);
}

TEST_F(KernelPools, ResetReopensEveryPoolWithOneBank)
{
    // At 1000 blocks per bank, 1500 need two banks. None is freed, so the reset has to cope with
    // records that are still in use.
    for (int i = 0; i < 1500; ++i)
        block_alloc();
    EXPECT_EQ(OCR_PoolBankCount(OCR_POOL_BLOCK), 2);
    EXPECT_EQ(ResetMemoryManagementSystem(), 1);
    for (int k = 0; k < OCR_POOL_KINDS; ++k) {
        EXPECT_EQ(OCR_PoolBankCount(k), 1) << k;
        EXPECT_GT(OCR_PoolFreeCount(k), 0) << k;
    }
}

} // namespace
