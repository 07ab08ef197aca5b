/*
 * Exports hand-built pages through the document and page calls and compares the bytes of the
 * written file. The fixture starts the memory pools afresh and creates one document with one
 * working page. addPage fills that page, saves it under the next index and empties it again, so a
 * document export cannot take its text from the working page. TearDown then checks that the
 * allocation count is back where SetUp left it.
 */
#include "libs/glyphon/api/KernelSdk.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::array<int, 3>> percentCalls;
int recordPercent(int done, int total, int phase)
{
    percentCalls.push_back({done, total, phase});
    return 1;
}

// Builds the smallest tree that yields text: one block, one sub-block, one line. Each byte is
// stored as its negated value, so 'f' (102) becomes Code[0] = -102.
OCR_BLOCK* textBlock(const std::string& text)
{
    OCR_BLOCK* b = block_alloc();
    OCR_SUBBLOCK* s = subblock_alloc();
    set_attribute(OCR_ATTR_TYPE, s->attri, 1);
    OCR_LINE* l = line_alloc();
    OCR_CHAR* tail = nullptr;
    for (unsigned char c : text) {
        OCR_CHAR* ch = char_alloc();
        ch->Code[0] = -static_cast<int>(c);
        ch->nCandidate = 1;
        (tail ? tail->lpNext : l->lpChar) = ch;
        tail = ch;
    }
    s->lpLine = l;
    b->lpSubBlock = s;
    return b;
}

class KernelSdkExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        mem_init_bank();
        ResetMemoryManagementSystem();
        percentCalls.clear();
        folder_ = sandbox_.path("work/");
        fs::create_directories(folder_);
        ASSERT_EQ(Create_Document(&doc_, &page_), 1);
        std::snprintf(doc_->szFolder, sizeof doc_->szFolder, "%s", folder_.c_str());
        SetCodeParameter(1, 1);
        // Taken after the document exists, so its own allocations belong to the baseline. TearDown
        // must therefore compare before Delete_Document runs.
        mallocs_ = tmg_malloc_cnt;
    }
    void TearDown() override
    {
        RegisterDudoPercentCallbackFunc(nullptr);
        EXPECT_EQ(tmg_malloc_cnt, mallocs_) << "the export leaked memory";
        Delete_Document(doc_, page_);
        SetCodeParameter(0, 0);
        kerneltest::closeAllPools();
    }
    void addPage(const std::string& text, uint8_t stage, int dataType)
    {
        // Indexes start at 0: the count is read before it is raised, and Save_Page reuses the same
        // index.
        const int index = doc_->wPageCount;
        ASSERT_EQ(Create_Page(doc_, index, "page.tif", page_), 1);
        ++doc_->wPageCount;
        page_->lpBlock = textBlock(text);
        page_->bStage = stage;
        set_attribute(OCR_ATTR_DATA_TYPE, page_->Attri, dataType);
        ASSERT_EQ(Save_Page(doc_, index, page_), 1);
        reset_working_space(page_);
    }

    suite::test::Sandbox sandbox_;
    std::string folder_;
    OCR_DOCUMENT* doc_ = nullptr;
    PAGEINFO* page_ = nullptr;
    long mallocs_ = 0;
};

TEST_F(KernelSdkExport, ADocumentExportsItsRecognisedPagesInOrder)
{
    addPage("first", OCR_STAGE_RECOGNIZED, 7);
    addPage("unread", OCR_STAGE_SEGMENTED, 7);
    addPage("third", OCR_STAGE_CHECKED, 7);
    RegisterDudoPercentCallbackFunc(recordPercent);
    const std::string out = sandbox_.path("document.txt");
    EXPECT_EQ(DudoSaveCurrentDocument(doc_, out.c_str(), OCR_EXPORT_TEXT, 1), 1);
    // The segmented page leaves no trace, not even a page end. Each exported page is its text line
    // with "\r", followed by "\r\f\r".
    EXPECT_EQ(suite::test::readAll(out), "first\r\r\f\rthird\r\r\f\r");
    // The total is 3 although two pages are written, so the skipped page still counts as a step.
    // One call with phase 24 comes before the page steps, and 100 of 100 closes the run.
    EXPECT_EQ(percentCalls, (std::vector<std::array<int, 3>>{{0, 0, 24}, {0, 3, 0}, {1, 3, 0}, {2, 3, 0},
                                                             {100, 100, 0}}));
    uint8_t display = 0;
    uint8_t recognition = 0;
    GetCodeParameter(&display, &recognition);
    EXPECT_EQ(display, 1) << "the code parameters come back";
    EXPECT_EQ(recognition, 1);

    EXPECT_EQ(DudoSaveCurrentDocument(doc_, "", OCR_EXPORT_TEXT, 1), 0);
    EXPECT_EQ(DudoSaveCurrentDocument(doc_, nullptr, OCR_EXPORT_TEXT, 1), 0);
    EXPECT_EQ(DudoSaveCurrentDocument(doc_, sandbox_.path("other.rtf").c_str(), 2, 1), 0);
    EXPECT_FALSE(fs::exists(sandbox_.path("other.rtf")));
}

TEST_F(KernelSdkExport, ALatinPageIsWrittenWithTheCodeParametersCleared)
{
    // The tree hangs directly on the working page and is never saved. The test sets no stage, and
    // the page is still written.
    page_->lpBlock = textBlock("Latin");
    set_attribute(OCR_ATTR_DATA_TYPE, page_->Attri, 7);
    const std::string out = sandbox_.path("page.txt");
    EXPECT_EQ(DudoSaveCurrentPage(page_, out.c_str(), OCR_EXPORT_TEXT, 1), 1);
    EXPECT_EQ(suite::test::readAll(out), "Latin\r\r\f\r");
    uint8_t display = 0;
    uint8_t recognition = 0;
    GetCodeParameter(&display, &recognition);
    EXPECT_EQ(display, 1);
    EXPECT_EQ(recognition, 1);
    EXPECT_EQ(DudoSaveCurrentPage(page_, out.c_str(), 2, 1), 0);
    reset_working_space(page_);
}

}  // namespace
