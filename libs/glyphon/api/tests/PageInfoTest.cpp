/*
 * Checks the life of a page record: its start values and buffers, what a reset clears or keeps,
 * and what deletion gives back, together with the stage names and the choice of an image's
 * resolution. The record tests share a fixture that creates a page before each test and deletes it
 * afterwards, comparing the allocation count from before with the one left. The code page is a
 * global that decides the record's data type, so the fixture sets it on both sides of a test.
 */
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class KernelPageRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem_init_bank();
        ResetMemoryManagementSystem();
        // Taken before the page exists, so that the page's own buffers count as leaked if deletion
        // leaves them behind.
        mallocs_ = tmg_malloc_cnt;
        nDudoLanguage = 255;
        ASSERT_EQ(Create_PageInfo(&page_), 1);
    }
    void TearDown() override
    {
        // A test that deletes the page itself must set page_ to null, or it would be deleted twice
        // here.
        if (page_)
            Delete_PageInfo(page_);
        // Compared after the deletion and before the pools are closed, so it measures what
        // Delete_PageInfo alone released.
        EXPECT_EQ(tmg_malloc_cnt, mallocs_) << "the page leaked memory";
        nDudoLanguage = 255;
        kerneltest::closeAllPools();
    }
    PAGEINFO* page_ = nullptr;
    int mallocs_ = 0;
};

TEST_F(KernelPageRecord, CreatedPageHasItsStartValuesAndBuffers)
{
    EXPECT_EQ(page_->bStage, OCR_STAGE_DONOTHING);
    EXPECT_EQ(page_->nCurRegion, -1);
    EXPECT_EQ(page_->swSpellingCheck, 1);
    EXPECT_EQ(page_->swInlineEnglish, 1);
    EXPECT_EQ(page_->swEntirePage, 1);
    EXPECT_EQ(page_->lpBlock, nullptr);
    EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, page_->Attri, nullptr), 71);
    EXPECT_NE(page_->lpSelRgn, nullptr);
    EXPECT_NE(page_->lpSegRgn, nullptr);
    EXPECT_NE(page_->lpWorkArray, nullptr);
    EXPECT_NE(page_->lpExtra, nullptr);
    EXPECT_NE(page_->lpSelBlk, nullptr);
    EXPECT_NE(page_->lpSegBlk, nullptr);
    EXPECT_NE(page_->lpSelBlkAttri, nullptr);
    EXPECT_NE(page_->lpSegBlkAttri, nullptr);
    EXPECT_EQ(page_->lpErasedRgn, nullptr);
    // Room for eight elements of each working array.
    page_->lpSelRgn[7].coord.right = 1;
    page_->lpSegBlk[7].bottom = 1;
    // Index 63 is the last of 64 entries, eight for each of the eight elements.
    page_->lpSegBlkAttri[63] = 1;
    page_->lpExtra[63] = 1;
    EXPECT_EQ(Create_PageInfo(nullptr), 0);
}

struct DataTypeCase {
    uint8_t codePage;
    int dataType;
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class KernelPageDataType : public KernelPageRecord, public ::testing::WithParamInterface<DataTypeCase> {};

TEST_P(KernelPageDataType, FollowsTheKernelCodePage)
{
    // The fixture created the page under code page 255, so a changed data type can come only from
    // the reset below, which also returns it.
    nDudoLanguage = GetParam().codePage;
    EXPECT_EQ(Reset_PageInfo(1, page_), GetParam().dataType);
    EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, page_->Attri, nullptr), GetParam().dataType);
}

// Code page 2 gives 119; the other values listed, 255 among them, give 71.
INSTANTIATE_TEST_SUITE_P(Table, KernelPageDataType,
                         ::testing::Values(DataTypeCase{2, 119}, DataTypeCase{0, 71}, DataTypeCase{1, 71},
                                           DataTypeCase{3, 71}, DataTypeCase{255, 71}));

TEST_F(KernelPageRecord, ResetKeepsWhatItDoesNotOwn)
{
    std::strcpy(page_->szImageFile, "/tmp/page.tif");
    std::strcpy(page_->szAuxFile, "/tmp/aux");
    page_->swTable = 1;
    page_->swUserTrainedDB = 1;
    page_->bRecogLanguage = 10;
    page_->PageImg.wWidth = 100;
    page_->nSelRgn = 3;
    page_->bImageDirty = 1;
    page_->command[3] = OCR_CMD_NEURAL_ENGINE;
    page_->nCurRegion = 0;
    OCR_RECTANGLE* regions = page_->lpSelRgn;

    // The first argument becomes the page's stage. With 1 the file name, switches, language, image
    // size and buffers stay, while the region count, dirty flag, commands and current region
    // return to their start values.
    Reset_PageInfo(1, page_);
    EXPECT_STREQ(page_->szImageFile, "/tmp/page.tif");
    EXPECT_EQ(page_->bStage, 1);
    EXPECT_EQ(page_->swTable, 1);
    EXPECT_EQ(page_->swUserTrainedDB, 1);
    EXPECT_EQ(page_->bRecogLanguage, 10);
    EXPECT_EQ(page_->PageImg.wWidth, 100);
    // The same buffer is kept and only its count drops to 0, so pointers to the regions stay valid
    // across a reset.
    EXPECT_EQ(page_->lpSelRgn, regions);
    EXPECT_EQ(page_->nSelRgn, 0);
    EXPECT_EQ(page_->bImageDirty, 0);
    EXPECT_EQ(page_->command[3], 0);
    EXPECT_EQ(page_->nCurRegion, -1);

    // Stage 0 clears the file names too.
    Reset_PageInfo(0, page_);
    EXPECT_STREQ(page_->szImageFile, "");
    EXPECT_STREQ(page_->szAuxFile, "");
    EXPECT_EQ(Reset_PageInfo(0, nullptr), -1);
}

// The first block is left empty and the second holds the only subblock, line and character, so the
// character returns to its pool only if deletion follows lpNext and then goes down every level.
TEST_F(KernelPageRecord, DeleteReleasesTheTreeTheBankAndTheBuffers)
{
    int blocksFree = OCR_PoolFreeCount(OCR_POOL_BLOCK);
    int charsFree = OCR_PoolFreeCount(OCR_POOL_CHAR);
    OCR_BLOCK* first = block_alloc();
    OCR_BLOCK* second = block_alloc();
    first->lpNext = second;
    OCR_SUBBLOCK* sb = subblock_alloc();
    second->lpSubBlock = sb;
    sb->lpLine = line_alloc();
    sb->lpLine->lpChar = char_alloc();
    page_->lpBlock = first;

    page_->PageImg.nBinHandle = mem_create_bank("binimg", 8, 4);
    ASSERT_GT(page_->PageImg.nBinHandle, 0);
    // Copied out because the record is gone by the time the bank is looked up.
    int bank = page_->PageImg.nBinHandle;
    page_->PageImg.lpWorkBuf = OCR_malloc(32);
    page_->lpErasedRgn = static_cast<OCR_COORDINATE*>(OCR_malloc(16));

    EXPECT_EQ(Delete_PageInfo(page_), 1);
    // Keeps TearDown from deleting the page again; its allocation count still runs and covers the
    // work buffer and the erased regions.
    page_ = nullptr;
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_BLOCK), blocksFree);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CHAR), charsFree);
    EXPECT_EQ(mem_bank_info(bank), nullptr);
}

TEST_F(KernelPageRecord, FreeingTheImageClearsItsHandles)
{
    PAGEIMG image{};
    image.nBinHandle = mem_create_bank("binimg2", 4, 1);
    image.lpWorkBuf = OCR_malloc(4);
    EXPECT_EQ(free_working_buffer_in_PageImage(&image), 1);
    EXPECT_EQ(image.nBinHandle, 0);
    EXPECT_EQ(image.lpWorkBuf, nullptr);
    EXPECT_EQ(free_working_buffer_in_PageImage(nullptr), 1);
    // The record itself survives with null buffers, and TearDown still passes it to
    // Delete_PageInfo, which therefore has to accept buffers already freed.
    EXPECT_EQ(free_working_buffer_in_PageInfo(page_), 1);
    EXPECT_EQ(page_->lpSelRgn, nullptr);
    EXPECT_EQ(page_->lpExtra, nullptr);
}

TEST(KernelPageStages, NamesByStage)
{
    EXPECT_STREQ(szStage[OCR_STAGE_DONOTHING], "DONOTHING");
    EXPECT_STREQ(szStage[OCR_STAGE_RECOGNIZED], "RECOGNIZED");
    EXPECT_STREQ(szStage[OCR_STAGE_FIDTAGGED], "FIDTAGGED");
}

struct ResolutionCase {
    uint16_t x, y;
    int expected;
};

class KernelPageResolution : public ::testing::TestWithParam<ResolutionCase> {};

// The smaller value is chosen first and then checked against the limits; outside them the result
// is 300.
TEST_P(KernelPageResolution, SmallerOfTheTwoWithinLimits)
{
    PAGEIMG image{};
    image.wXReso = GetParam().x;
    image.wYReso = GetParam().y;
    EXPECT_EQ(GetImageResolution(&image), GetParam().expected);
}

// For 600 by 400 the smaller is 400 and is taken. 100 is still accepted, but 99 is too low and 801
// too high, so both give 300, as does an image with no resolution set.
INSTANTIATE_TEST_SUITE_P(Table, KernelPageResolution,
                         ::testing::Values(ResolutionCase{300, 300, 300}, ResolutionCase{200, 400, 200},
                                           ResolutionCase{600, 400, 400}, ResolutionCase{100, 800, 100},
                                           ResolutionCase{99, 300, 300}, ResolutionCase{801, 900, 300},
                                           ResolutionCase{0, 0, 300}));

TEST(KernelPageResolutionDefault, NoImageGivesTheDefault) { EXPECT_EQ(GetImageResolution(nullptr), 300); }

} // namespace
