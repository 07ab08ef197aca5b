/*
 * Builds small page trees by hand, exports them as plain text and compares the exact bytes of the
 * file. The helpers nest: characters make a line, lines a sub-block, sub-blocks a block, and
 * setBlocks hangs the blocks on the fixture's page. exported() then writes the page to one fixed
 * path and reads it back. The page record belongs to the fixture but its blocks come from the
 * pools, so they are freed before the pools are closed.
 */
#include "libs/glyphon/api/KernelTextExport.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Follows the last line's own "\r", so a page holding "x" is written as "x\r\r\f\r".
const std::string kPageEnd = "\r\f\r";

// A line of single-byte characters; each byte becomes its kernel code.
OCR_LINE* latinLine(const std::string& text)
{
    // Characters get boxes 10 apart, the first from 0 to 9 and the second from 10 to 19. An empty
    // text gives a line with no characters at all.
    OCR_LINE* line = line_alloc();
    OCR_CHAR* tail = nullptr;
    int x = 0;
    for (unsigned char c : text) {
        OCR_CHAR* ch = char_alloc();
        ch->ori_coord = ch->coord = OCR_COORDINATE{x, 0, x + 9, 19};
        x += 10;
        ch->Code[0] = -static_cast<int>(c);
        ch->nCandidate = 1;
        (tail ? tail->lpNext : line->lpChar) = ch;
        tail = ch;
    }
    return line;
}

// A line of kernel character indexes.
OCR_LINE* indexLine(std::initializer_list<int> indexes)
{
    OCR_LINE* line = line_alloc();
    OCR_CHAR* tail = nullptr;
    for (int index : indexes) {
        OCR_CHAR* ch = char_alloc();
        ch->Code[0] = index;
        ch->nCandidate = 1;
        (tail ? tail->lpNext : line->lpChar) = ch;
        tail = ch;
    }
    return line;
}

OCR_SUBBLOCK* subBlock(std::initializer_list<OCR_LINE*> lines, int type = 1)
{
    OCR_SUBBLOCK* s = subblock_alloc();
    s->nKind = OCR_DIR_HORIZONTAL;
    set_attribute(OCR_ATTR_TYPE, s->attri, type);
    OCR_LINE* tail = nullptr;
    int y = 0;
    for (OCR_LINE* l : lines) {
        l->ori_coord = l->coord = OCR_COORDINATE{0, y, 200, y + 19};
        l->nDirection = OCR_DIR_HORIZONTAL;
        y += 30;
        (tail ? tail->lpNext : s->lpLine) = l;
        tail = l;
        ++s->nLineCount;
    }
    return s;
}

OCR_BLOCK* block(std::initializer_list<OCR_SUBBLOCK*> subBlocks, bool table = false)
{
    OCR_BLOCK* b = block_alloc();
    set_attribute(OCR_ATTR_TABLE, b->attri, table ? 1 : 0);
    kerneltest::chain(b->lpSubBlock, subBlocks);
    return b;
}

class KernelTextExport : public kerneltest::PoolsTest {
protected:
    void SetUp() override
    {
        PoolsTest::SetUp();
        SetCodeParameter(255, 255);
        path_ = sandbox_.path("page.txt");
    }
    void TearDown() override
    {
        // The link is read before block_free gives the record back.
        for (OCR_BLOCK* b = page_.lpBlock; b;) {
            OCR_BLOCK* next = b->lpNext;
            block_free(b);
            b = next;
        }
        SetCodeParameter(0, 0);
        PoolsTest::TearDown();
    }
    void setBlocks(std::initializer_list<OCR_BLOCK*> blocks)
    {
        kerneltest::chain(page_.lpBlock, blocks);
    }
    std::string exported(int lineBreak)
    {
        EXPECT_EQ(ExpSaveCurrentPage(&page_, path_.c_str(), OCR_EXPORT_TEXT, lineBreak), 1);
        return suite::test::readAll(path_);
    }

    suite::test::Sandbox sandbox_;
    PAGEINFO page_{};
    std::string path_;
};

TEST_F(KernelTextExport, LatinLinesOfAParagraphJoinWithABlank)
{
    setBlocks({block({subBlock({latinLine("Two lines"), latinLine("will join")})})});
    EXPECT_EQ(exported(0), "Two lines will join\r" + kPageEnd);
    EXPECT_EQ(exported(1), "Two lines\rwill join\r" + kPageEnd) << "the flag ends every line";
}

// With the flag off a break survives when the next line is indented and starts with a capital, or
// is blank throughout. One leading blank is not enough: "one" and " Blank" join. Otherwise a blank
// is added between the lines, even after an empty first line, unless the first ends in a hyphen,
// which is kept.
TEST_F(KernelTextExport, LineEndsDecideByWhatTheNextLineStartsWith)
{
    const struct {
        const char* first;
        const char* second;
        const char* expected;
    } cases[] = {
        {"hyphen-", "ated", "hyphen-ated\r"},
        {"ends", "   The next", "ends\r   The next\r"},
        {"ends", "   the next", "ends    the next\r"},
        {"ends-", "   the next", "ends-   the next\r"},
        {"one", " Blank", "one  Blank\r"},
        {"blanks", "    ", "blanks\r    \r"},
        {"", "next", " next\r"},
        {"to", "!", "to !\r"},
    };
    for (const auto& c : cases) {
        setBlocks({block({subBlock({latinLine(c.first), latinLine(c.second)})})});
        EXPECT_EQ(exported(0), c.expected + kPageEnd) << c.first << "|" << c.second;
        // Each row builds its own block. The pointer is cleared after freeing, or TearDown would
        // free the last one again.
        block_free(page_.lpBlock);
        page_.lpBlock = nullptr;
    }
}

TEST_F(KernelTextExport, JapaneseLinesJoinWithNothingBetween)
{
    SetCodeParameter(2, 2);
    setBlocks({block({subBlock({indexLine({281}), indexLine({281})})})});
    // Index 281 is written as the two bytes 88 9F under code parameter 2. The lines join as Latin
    // ones do, but without the added blank.
    EXPECT_EQ(exported(0), "\x88\x9F\x88\x9F\r" + kPageEnd);
}

TEST_F(KernelTextExport, PicturesAreLeftOutAndATableComesOutOnce)
{
    setBlocks({block({subBlock({latinLine("text")}), subBlock({latinLine("picture")}, 4)}),
               block({subBlock({latinLine("cell one")}, 3), subBlock({latinLine("cell two")}, 3)}, true)});
    const std::string text = exported(1);
    EXPECT_EQ(text.find("picture"), std::string::npos);
    EXPECT_EQ(text, "text\rcell one\rcell two\r" + kPageEnd);
    // The page's own table block is untouched by the merge.
    int subBlocks = 0;
    // Walks the second block, the table, whose two cells must still be separate after the export.
    for (OCR_SUBBLOCK* s = page_.lpBlock->lpNext->lpSubBlock; s; s = s->lpNext)
        ++subBlocks;
    EXPECT_EQ(subBlocks, 2);
}

// Format 2 is refused by all four calls before a file appears. With the text format, an empty
// path, a null path and a missing folder also give 0.
TEST_F(KernelTextExport, OnlyPlainTextIsWritten)
{
    setBlocks({block({subBlock({latinLine("x")})})});
    EXPECT_EQ(ExpSaveCurrentPage(&page_, path_.c_str(), 2, 0), 0);
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(ExpSaveDocumentHeader(path_.c_str(), 2), 0);
    EXPECT_EQ(ExpSaveDocumentBody(&page_, path_.c_str(), 2, 0), 0);
    EXPECT_EQ(ExpSaveDocumentTail(path_.c_str(), 2), 0);
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(ExpSaveCurrentPage(&page_, "", OCR_EXPORT_TEXT, 0), 0);
    EXPECT_EQ(ExpSaveCurrentPage(&page_, nullptr, OCR_EXPORT_TEXT, 0), 0);
    EXPECT_EQ(ExpSaveCurrentPage(&page_, sandbox_.path("no/such/folder/x.txt").c_str(), OCR_EXPORT_TEXT, 0), 0);
}

// The header truncates, each body call appends one page, and the tail adds no bytes. Exporting the
// same page twice therefore gives two identical pages and nothing more.
TEST_F(KernelTextExport, ADocumentIsAHeaderItsPagesAndATail)
{
    sandbox_.write("page.txt", "old contents");
    ASSERT_EQ(ExpSaveDocumentHeader(path_.c_str(), OCR_EXPORT_TEXT), 1);
    EXPECT_EQ(suite::test::readAll(path_), "") << "the header empties the file";
    setBlocks({block({subBlock({latinLine("page")})})});
    EXPECT_EQ(ExpSaveDocumentBody(&page_, path_.c_str(), OCR_EXPORT_TEXT, 0), 1);
    EXPECT_EQ(ExpSaveDocumentBody(&page_, path_.c_str(), OCR_EXPORT_TEXT, 0), 1);
    EXPECT_EQ(ExpSaveDocumentTail(path_.c_str(), OCR_EXPORT_TEXT), 1);
    EXPECT_EQ(suite::test::readAll(path_), "page\r" + kPageEnd + "page\r" + kPageEnd);
}

}  // namespace
