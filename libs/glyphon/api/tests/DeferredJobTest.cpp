/*
 * Builds a small two-page document on disk, packs it into one job file and unpacks that file into
 * a second document with its own folder. SaveDeferJob writes the job, IncorrectDeferJogFile checks
 * it (0 means acceptable, 1 refused) and ReadDeferJob unpacks it. The tests compare the unpacked
 * pages with the originals, then patch or cut the job's bytes to see what is refused and what is
 * kept. The fixture takes an allocation count before creating the documents and expects the same
 * count once both are deleted.
 */
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/api/DeferredJob.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/tests/FileBytes.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using glyphon_api_test::readAll;
using glyphon_api_test::writeAll;

std::string makeFolder(const suite::test::Sandbox& sandbox)
{
    std::string tmpl = sandbox.path("deferjobXXXXXX");
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    if (!::mkdtemp(tmpl.data()))
        return {};
    // The trailing slash lets callers append a file name directly, as in source_ + "job.dfr".
    return tmpl + "/";
}

class DeferredJob : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        mem_init_bank();
        ResetMemoryManagementSystem();
        nDudoLanguage = 255;
        // Taken after the memory reset and before Create_Document, so TearDown's comparison covers
        // everything the two documents allocate.
        mallocs_ = tmg_malloc_cnt;
        source_ = makeFolder(sandbox);
        target_ = makeFolder(sandbox);
        ASSERT_EQ(Create_Document(&from_, &fromPage_), 1);
        ASSERT_EQ(Create_Document(&to_, &toPage_), 1);
        std::snprintf(from_->szFolder, sizeof from_->szFolder, "%s", source_.c_str());
        std::snprintf(to_->szFolder, sizeof to_->szFolder, "%s", target_.c_str());
        // A marker value that reading a job must leave alone, unlike the page count and code page,
        // which come from the job.
        std::snprintf(to_->szPath2, sizeof to_->szPath2, "%s", "/kept/second");
        job_ = source_ + "job.dfr";
    }
    void TearDown() override
    {
        Delete_Document(from_, fromPage_);
        Delete_Document(to_, toPage_);
        EXPECT_EQ(tmg_malloc_cnt, mallocs_);
        // Comes after the count is compared, so closing the pools cannot hide an allocation the
        // documents left behind.
        kerneltest::closeAllPools();
        std::error_code ec;
        fs::remove_all(source_, ec);
        fs::remove_all(target_, ec);
    }

    // Two pages: the first with a source image, the second recognised with a block.
    void makePages()
    {
        writeAll(source_ + "scan.img", {'I', 'M', 'G', 0, 1, 2});
        ASSERT_EQ(Create_Page(from_, 0, (source_ + "scan.img").c_str(), fromPage_), 1);
        // No file exists at this path; the page is still created, and the job must carry it with
        // an empty image.
        ASSERT_EQ(Create_Page(from_, 1, "/absent/source.img", fromPage_), 1);
        from_->wPageCount = 2;
        fromPage_->bStage = OCR_STAGE_RECOGNIZED;
        OCR_BLOCK* block = block_alloc();
        block->ori_coord = {1, 2, 3, 4};
        // The tests never free the block themselves; it stays attached to fromPage_, which
        // TearDown hands to Delete_Document.
        fromPage_->lpBlock = block;
        // Page 1 is the one held in fromPage_, so its stage and block are expected back when page
        // 1 is read from the unpacked document.
        from_->wCurPage = 1;
        from_->bCodePage = 2;
    }

    OCR_DOCUMENT *from_ = nullptr, *to_ = nullptr;
    PAGEINFO *fromPage_ = nullptr, *toPage_ = nullptr;
    std::string source_, target_, job_;
    int mallocs_ = 0;
};

TEST_F(DeferredJob, JobFileRoundTripsIntoAnotherFolder)
{
    makePages();
    ASSERT_EQ(SaveDeferJob(job_.c_str(), from_, fromPage_), 1);
    EXPECT_EQ(IncorrectDeferJogFile(job_.c_str()), 0);
    ASSERT_EQ(ReadDeferJob(job_.c_str(), to_, toPage_), 1);

    EXPECT_EQ(to_->wPageCount, 2);
    EXPECT_EQ(to_->bCodePage, 2);
    EXPECT_EQ(std::string(to_->szFolder), target_);
    EXPECT_STREQ(to_->szPath2, "/kept/second");
    for (int i = 0; i < 2; ++i) {
        char path[OCR_PATH_SIZE];
        Get_Temp_File_Name(path, to_, i, ".IFO");
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    char tif[OCR_PATH_SIZE];
    Get_Temp_File_Name(tif, to_, 0, ".TIF");
    EXPECT_EQ(readAll(tif), (std::vector<uint8_t>{'I', 'M', 'G', 0, 1, 2})) << "source image embedded";
    Get_Temp_File_Name(tif, to_, 1, ".TIF");
    EXPECT_EQ(fs::file_size(tif), 0u) << "a missing image is embedded empty";

    EXPECT_EQ(ImageOfDocumentSaved(to_), 0) << "every read page has its image copy";
    ASSERT_EQ(Read_Page(to_, 1, toPage_), 1);
    EXPECT_EQ(toPage_->bStage, OCR_STAGE_RECOGNIZED);
    ASSERT_NE(toPage_->lpBlock, nullptr);
    // The block was saved as {1, 2, 3, 4}, and right is its third value.
    EXPECT_EQ(toPage_->lpBlock->ori_coord.right, 3);
    EXPECT_EQ(toPage_->PageImg.nBinHandle, 0);
    EXPECT_STREQ(toPage_->szImageFile, "/absent/source.img");
}

TEST_F(DeferredJob, InvalidJobsAreRefusedBeforeTheDocumentIsTouched)
{
    makePages();
    ASSERT_EQ(SaveDeferJob(job_.c_str(), from_, fromPage_), 1);
    const std::vector<uint8_t> good = readAll(job_);
    struct Case {
        const char* what;
        size_t at;
        int value; // -1: cut there
    };
    // The document record starts at offset 2, after two leading bytes. The saved count is 2,
    // stored low byte first, so putting 0x08 at offset 3 gives 0x0802, or 2,050 pages.
    const Case cases[] = {
        {"more than 2,047 pages", 2 + 1, 0x08}, // page count 0x0802
        {"stage above 4", 2 + 4, 5},
        {"code page above 5", 2 + 5, 6},
        {"data type above 5", 2 + 6, 9},
        {"not a job", 0, 0xA5},
        {"no document tag", 1, 0x00},
        {"document record cut", 100, -1},
    };
    // Gives the target a page of its own, so a refused read that had cleared or overwritten the
    // document would show in its count or page name.
    ASSERT_EQ(Create_Page(to_, 0, nullptr, toPage_), 1);
    to_->wPageCount = 1;
    const std::string name(to_->szPageName[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the intact job, so exactly one defect is tested at a time.
        std::vector<uint8_t> bytes = good;
        if (c.value < 0)
            bytes.resize(c.at);
        else
            bytes[c.at] = static_cast<uint8_t>(c.value);
        writeAll(job_, bytes);
        EXPECT_EQ(IncorrectDeferJogFile(job_.c_str()), 1);
        EXPECT_EQ(ReadDeferJob(job_.c_str(), to_, toPage_), 0);
        EXPECT_EQ(to_->wPageCount, 1);
        EXPECT_EQ(std::string(to_->szPageName[0]), name);
    }
    EXPECT_EQ(IncorrectDeferJogFile((target_ + "none.dfr").c_str()), 1);

    // 2,047 pages is the most a job holds; 2,048 is refused.
    std::vector<uint8_t> bytes = good;
    // 0xFF then 0x07 reads as 0x07FF, or 2,047. The check accepts it though the job holds data for
    // just two pages, so it does not compare the count with the pages present.
    bytes[2] = 0xFF;
    bytes[3] = 0x07;
    writeAll(job_, bytes);
    EXPECT_EQ(IncorrectDeferJogFile(job_.c_str()), 0);
    bytes[2] = 0x00;
    bytes[3] = 0x08;
    writeAll(job_, bytes);
    EXPECT_EQ(IncorrectDeferJogFile(job_.c_str()), 1);
    EXPECT_EQ(ReadDeferJob(job_.c_str(), to_, toPage_), 0);
    EXPECT_EQ(to_->wPageCount, 1);
}

TEST_F(DeferredJob, TruncatedJobKeepsThePagesUnpackedSoFar)
{
    makePages();
    ASSERT_EQ(SaveDeferJob(job_.c_str(), from_, fromPage_), 1);
    std::vector<uint8_t> bytes = readAll(job_);
    // Cut inside the second page's information file.
    const size_t firstPage = 2 + sizeof(OCR_DOCUMENT);
    uint32_t ifo = 0;
    std::memcpy(&ifo, &bytes[firstPage + 1], 4);
    // Steps over the first page: a tag byte, a 4-byte length and the information file, then a tag
    // byte, a 4-byte length and the 6 bytes of scan.img.
    const size_t secondPage = firstPage + 1 + 4 + ifo + 1 + 4 + 6;
    // Confirms the computed offset lands on a page's tag before the cut relies on it.
    ASSERT_EQ(bytes[secondPage], 0xD2);
    bytes.resize(secondPage + 1 + 4 + 100);
    writeAll(job_, bytes);
    // Unlike a damaged document record, a cut among the pages still counts as success: the count
    // drops from the recorded 2 to 1, and the unfinished page's name is left empty.
    ASSERT_EQ(ReadDeferJob(job_.c_str(), to_, toPage_), 1);
    EXPECT_EQ(to_->wPageCount, 1);
    EXPECT_EQ(to_->szPageName[1][0], '\0');
    EXPECT_EQ(Read_Page(to_, 0, toPage_), 1);
}

} // namespace
