#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KernelMemBank : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem_init_bank();
        mallocs_ = tmg_malloc_cnt;
    }
    void TearDown() override
    {
        mem_close_bank();
        EXPECT_EQ(tmg_malloc_cnt, mallocs_) << "banks leaked memory";
    }
    int mallocs_ = 0;
};

TEST_F(KernelMemBank, OrdinaryBankRoundsRecordsAndKeepsASpare)
{
    int h = mem_create_bank("TEST", 10, 5);
    ASSERT_GE(h, 1);
    ASSERT_LE(h, 63);
    MEM_BANK_INFO* info = mem_bank_info(h);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->szName, "TEST");
    EXPECT_EQ(info->nRecordSize, 12);
    EXPECT_EQ(info->nRecordCount, 5);
    EXPECT_EQ(info->nPerChunk, 6);
    EXPECT_EQ(info->nChunkCount, 1);
    EXPECT_EQ(info->nChunkSize, 6 * 12 + 4);
    auto* r0 = static_cast<uint8_t*>(mem_get_bank(h, 0, nullptr, 1));
    auto* r1 = static_cast<uint8_t*>(mem_get_bank(h, 1, nullptr, 1));
    EXPECT_EQ(r1 - r0, 12);
    // Record 5 is addressable with count 0; with count 1 the last record is given.
    EXPECT_EQ(static_cast<uint8_t*>(mem_get_bank(h, 5, nullptr, 0)) - r0, 60);
    EXPECT_EQ(static_cast<uint8_t*>(mem_get_bank(h, 5, nullptr, 1)) - r0, 48);
    for (int i = 0; i < 72; ++i)
        EXPECT_EQ(r0[i], 0);
}

TEST_F(KernelMemBank, SameNameGivesTheExistingBank)
{
    int counter = tmg_bank_cnt;
    int a = mem_create_bank("SAME", 8, 4);
    int b = mem_create_bank("SAME", 100, 100);
    EXPECT_EQ(a, b);
    EXPECT_EQ(mem_bank_info(a)->nRecordSize, 8);
    EXPECT_EQ(tmg_bank_cnt, counter + 2);
}

TEST_F(KernelMemBank, SixtyThreeOrdinaryHandlesOnly)
{
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ(mem_create_bank(("B" + std::to_string(i)).c_str(), 4, 1), i + 1);
    EXPECT_EQ(mem_create_bank("ONE_TOO_MANY", 4, 1), -1);
}

TEST_F(KernelMemBank, ReservedHandleStaysReserved)
{
    EXPECT_EQ(mem_free_bank(64), 1);
    EXPECT_NE(mem_bank_info(64), nullptr);
    mem_close_bank();
    EXPECT_NE(mem_bank_info(64), nullptr);
    EXPECT_EQ(mem_get_bank(64, 0, nullptr, 1), nullptr); // nothing to address
}

TEST_F(KernelMemBank, StoreCopiesWithinRangeOnly)
{
    int h = mem_create_bank("STORE", 4, 3);
    const int32_t values[2] = {11, 22};
    EXPECT_EQ(mem_store_bank(h, 1, values, 2), 1);
    EXPECT_EQ(*static_cast<int32_t*>(mem_get_bank(h, 2, nullptr, 1)), 22);
    EXPECT_EQ(mem_store_bank(h, 2, values, 2), 0);
    EXPECT_EQ(*static_cast<int32_t*>(mem_get_bank(h, 2, nullptr, 1)), 22);
    EXPECT_EQ(mem_store_bank(h, -1, values, 1), 0);
    EXPECT_EQ(mem_get_bank(h, -1, nullptr, 1), nullptr);
}

TEST_F(KernelMemBank, InvalidHandlesAreRefused)
{
    int32_t v = 0;
    for (int h : {0, -1, 5, 70, 128, 1000}) {
        EXPECT_EQ(mem_get_bank(h, 0, nullptr, 1), nullptr) << h;
        EXPECT_EQ(mem_store_bank(h, 0, &v, 1), 0) << h;
        EXPECT_EQ(mem_bank_info(h), nullptr) << h;
    }
    int counter = tmg_bank_cnt;
    EXPECT_EQ(mem_free_bank(5), -1);
    EXPECT_EQ(tmg_bank_cnt, counter - 1); // lowered even for an invalid handle
}

TEST_F(KernelMemBank, FreedNameMakesAFreshBank)
{
    int h = mem_create_bank("AGAIN", 4, 2);
    *static_cast<int32_t*>(mem_get_bank(h, 0, nullptr, 1)) = 99;
    EXPECT_EQ(mem_free_bank(h), 1);
    EXPECT_EQ(mem_bank_info(h), nullptr);
    int g = mem_create_bank("AGAIN", 4, 2);
    EXPECT_EQ(*static_cast<int32_t*>(mem_get_bank(g, 0, nullptr, 1)), 0);
}

struct SpecialCase {
    int rowBytes;
    int rows;
    int perChunk;
    int chunks;
};

class KernelSpecialBank : public KernelMemBank, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(KernelSpecialBank, RowsAreTheCallersRows)
{
    const SpecialCase& c = GetParam();
    std::vector<uint8_t> image(static_cast<size_t>(c.rowBytes) * c.rows);
    int h = -1;
    ASSERT_EQ(TransferImageBufferToBank(image.data(), "rawimage", static_cast<uint16_t>(c.rowBytes),
                                        static_cast<uint16_t>(c.rows), &h),
              1);
    EXPECT_GE(h, 65);
    MEM_BANK_INFO* info = mem_bank_info(h);
    EXPECT_EQ(info->nPerChunk, c.perChunk);
    EXPECT_EQ(info->nChunkCount, c.chunks);
    EXPECT_EQ(info->nRecordSize, c.rowBytes);
    EXPECT_EQ(info->nRecordCount, c.rows);
    for (int r = 0; r < c.rows; ++r)
        ASSERT_EQ(mem_get_bank(h, r, nullptr, 1), image.data() + static_cast<size_t>(r) * c.rowBytes) << r;
}

INSTANTIATE_TEST_SUITE_P(Table, KernelSpecialBank,
                         ::testing::Values(SpecialCase{1000, 100, 32, 4}, SpecialCase{20000, 5, 1, 6},
                                           SpecialCase{40000, 3, 1, 4}, SpecialCase{65535, 2, 1, 3},
                                           SpecialCase{1, 70000 - 4465, 32764, 3}));

TEST_F(KernelMemBank, SpecialBankStoresAcrossChunks)
{
    std::vector<uint8_t> image(1000 * 100, 0);
    int h = -1;
    ASSERT_EQ(TransferImageBufferToBank(image.data(), "BinaryImage", 1000, 100, &h), 1);
    std::vector<uint8_t> rows(1000 * 4, 7);
    EXPECT_EQ(mem_store_bank(h, 30, rows.data(), 4), 1); // rows 30..33 span chunks 0 and 1
    EXPECT_EQ(image[30 * 1000], 7);
    EXPECT_EQ(image[34 * 1000 - 1], 7);
    EXPECT_EQ(image[34 * 1000], 0);
}

TEST_F(KernelMemBank, RebindingANameReplacesTheRows)
{
    std::vector<uint8_t> first(100), second(100);
    int h1 = -1, h2 = -1;
    ASSERT_EQ(TransferImageBufferToBank(first.data(), "RawImage", 10, 10, &h1), 1);
    ASSERT_EQ(TransferImageBufferToBank(second.data(), "RawImage", 10, 10, &h2), 1);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(mem_get_bank(h2, 3, nullptr, 1), second.data() + 30);
    EXPECT_EQ(mem_free_bank(h2), 1);
}

TEST_F(KernelMemBank, TransferRefusesEmptyInput)
{
    uint8_t row[4];
    int h = -7;
    EXPECT_EQ(TransferImageBufferToBank(nullptr, "x", 4, 1, &h), 0);
    EXPECT_EQ(TransferImageBufferToBank(row, "x", 0, 1, &h), 0);
    EXPECT_EQ(TransferImageBufferToBank(row, "x", 4, 0, &h), 0);
    EXPECT_EQ(h, -7);
}

TEST_F(KernelMemBank, SpecialHandlesRunOut)
{
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ(mem_get_special_bank(("S" + std::to_string(i)).c_str()), 65 + i);
    EXPECT_EQ(mem_get_special_bank("S0"), 65);
    EXPECT_EQ(mem_get_special_bank("NONE_LEFT"), -1);
}

TEST_F(KernelMemBank, CloseReleasesEverything)
{
    std::vector<uint8_t> image(64);
    int h = -1;
    mem_create_bank("A", 16, 16);
    mem_create_bank("B", 16, 16);
    TransferImageBufferToBank(image.data(), "C", 8, 8, &h);
    EXPECT_EQ(mem_close_bank(), 1);
    EXPECT_EQ(mem_bank_info(1), nullptr);
    EXPECT_EQ(mem_bank_info(h), nullptr);
}

} // namespace
