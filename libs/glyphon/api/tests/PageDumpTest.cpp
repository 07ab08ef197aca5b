/*
 * Checks how a path is cut down to its base name and how a page record is written out as a text
 * report. The report test builds a page from the kernel's pools, fills a few fields, dumps it into
 * a sandbox file and searches the text for exact fragments, so spacing, padding and number bases
 * count.
 */
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/api/PageDump.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(PageDumpNames, BaseNameWithoutFolderAndExtension)
{
    struct Case {
        const char* path;
        int result;
        const char* base;
    };
    // Both kinds of slash end a folder, and just the last dot of the name starts an extension:
    // page.001.bmp keeps page.001, while the dot in archive.v2 belongs to the folder.
    const Case cases[] = {
        {"/scans/page one.tif", 1, "page one"},
        {"/scans/archive.v2/page", 1, "page"},
        {"page.001.bmp", 1, "page.001"},
        {"C:\\scans\\page.bmp", 1, "page"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        char out[OCR_PATH_SIZE] = {};
        EXPECT_EQ(ExtractFileName(c.path, out), c.result) << c.path;
        EXPECT_STREQ(out, c.base) << c.path;
    }
    char out[OCR_PATH_SIZE];
    EXPECT_EQ(ExtractFileName(nullptr, out), 0);
}

TEST(PageDumpReport, WritesTheRecordReadably)
{
    mem_init_bank();
    ResetMemoryManagementSystem();
    // Set before the page is created, because the record's data type follows this code page.
    nDudoLanguage = 255;
    PAGEINFO* page = nullptr;
    ASSERT_EQ(Create_PageInfo(&page), 1);
    page->bStage = OCR_STAGE_SEGMENTED;
    page->PageImg.wWidth = 2480;
    page->PageImg.wXReso = 300;
    page->nSelRgn = 1;
    page->lpSelRgn[0].coord = {1, 2, 30, 40};
    page->lpSelRgn[0].attri[0] = 0x80;
    page->command[3] = OCR_CMD_INSERT_SPACE | OCR_CMD_NEURAL_ENGINE;
    const suite::test::Sandbox sandbox;
    const std::string path = sandbox.path("pagedump_ifo.txt");
    ASSERT_EQ(DumpPageInformationToTextFile(page, path.c_str()), 1);
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    const std::string s = text.str();
    EXPECT_NE(s.find("\n\n Status : SEGMENTED"), std::string::npos);
    EXPECT_NE(s.find("\n Width:  2480"), std::string::npos);
    EXPECT_NE(s.find("     Selected Region Count =   1"), std::string::npos);
    // The attribute byte 0x80 is widened as a signed value before it is printed in hexadecimal,
    // hence ffffff80.
    EXPECT_NE(s.find("\n     0 : (    1,     2)  (   30,    40)  -->  ffffff80 00"), std::string::npos);
    EXPECT_NE(s.find("        Insert Space : ON"), std::string::npos);
    EXPECT_NE(s.find("      Merge Subblock : off"), std::string::npos);
    // The two flags set above, combined into one word.
    EXPECT_NE(s.find("          command[3] : 0x0021"), std::string::npos);
    // Also hexadecimal: 0x47 is 71, the data type for code page 255.
    EXPECT_NE(s.find("    DataType (attri) : 47"), std::string::npos);
    EXPECT_NE(s.find(std::string(78, '*')), std::string::npos);
    EXPECT_EQ(DumpPageInformationToTextFile(page, "/nonexistent/folder/x.txt"), 0);
    EXPECT_EQ(DumpPageInformationToTextFile(nullptr, path.c_str()), 0);
    fs::remove(path);
    Delete_PageInfo(page);
    kerneltest::closeAllPools();
}

} // namespace
