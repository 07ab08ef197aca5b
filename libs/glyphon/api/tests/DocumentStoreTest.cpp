/*
 * Tests the page store by saving pages into a temporary folder, changing or cutting the resulting
 * bytes, and reading them back. The fixture owns one document and one working page; its builders
 * fill that page with known header lists and a known record tree, and the tests then compare the
 * page, the files and the engine's counters with those inputs. Byte offsets are written out as
 * sums of tag bytes and record sizes, so they depend on the exact counts the builders set. A page
 * has to be added before it is filled and saved.
 */
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/api/DocumentStore.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordLayout.h"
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

// Each test gets a fresh document, page and folder. The engine's counters and memory banks are
// process-wide, so set-up resets them and tear-down measures against a baseline instead of
// expecting zero.
class DocumentStore : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        mem_init_bank();
        ResetMemoryManagementSystem();
        // Taken after the resets and before Create_Document, so everything the document allocates
        // counts towards the leak check in TearDown.
        mallocs_ = tmg_malloc_cnt;
        nDudoLanguage = 255;
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer;
        // afterwards tmpl holds the real folder name.
        std::string tmpl = sandbox.path("docstoreXXXXXX");
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        // The trailing slash matters: file names are appended to folder_ directly, as in folder_ +
        // name + ".IFO".
        folder_ = tmpl + "/";
        ASSERT_EQ(Create_Document(&doc_, &page_), 1);
        // Set before any page is added, because Create_Page already writes a file into this
        // folder.
        std::snprintf(doc_->szFolder, sizeof doc_->szFolder, "%s", folder_.c_str());
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp stopped at a failed assertion, in which case
        // doc_ may still be null.
        if (doc_)
            Delete_Document(doc_, page_);
        // Has to follow Delete_Document: until then the allocations of the document and its page
        // are still counted.
        EXPECT_EQ(tmg_malloc_cnt, mallocs_) << "the document leaked memory";
        kerneltest::closeAllPools();
        // With an error code, remove_all reports failure without throwing, so a cleanup problem
        // cannot end the test run.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // Asks the engine for the path, so a test opens the very file that Save_Page wrote for this
    // index.
    std::string ifoPath(int index)
    {
        char path[OCR_PATH_SIZE];
        Get_Temp_File_Name(path, doc_, index, ".IFO");
        return path;
    }

    // Appends a page and returns its index. Create_Page does not advance wPageCount, so the
    // increment here is what makes the next call use a new slot. The page's file exists as soon as
    // this returns, even without Save_Page.
    int addPage(const char* source)
    {
        const int index = doc_->wPageCount;
        EXPECT_EQ(Create_Page(doc_, index, source, page_), 1);
        ++doc_->wPageCount;
        return index;
    }

    // Builds the list from its tail so that it reads in ascending order: cpnts(2, 1) gives x1 = 1,
    // 2, oy2 = -1, -2 and nPixel = 1010, 1011. A count of 0 gives a null list, which fillTree uses
    // to cover empty lists.
    static seg_component* cpnts(int n, int seed)
    {
        seg_component* head = nullptr;
        for (int i = n - 1; i >= 0; --i) {
            seg_component* c = cpnt_alloc();
            c->x1 = seed + i;
            c->oy2 = -seed - i;
            c->nPixel = 1000 + seed * 10 + i;
            // The kernel keeps the second link equal to the first.
            c->lpNext = head;
            c->lpNext2 = head;
            head = c;
        }
        return head;
    }

    // Same tail-first construction, with one link only: words(3, 7) gives x1 = 7, 8, 9 and nSize =
    // 30, 31, 32.
    static seg_Word* words(int n, int seed)
    {
        seg_Word* head = nullptr;
        for (int i = n - 1; i >= 0; --i) {
            seg_Word* w = word_alloc();
            w->x1 = seed + i;
            w->nState = 1;
            w->nSize = 30 + i;
            w->lpNext = head;
            head = w;
        }
        return head;
    }

    // Two blocks; the first with a word list, two component lists, two
    // sub-blocks of lines of characters with components; the second bare.
    void fillTree()
    {
        // The tree replaces page_->lpBlock without releasing an earlier one, so call this only
        // while the page has no tree.
        OCR_BLOCK* first = block_alloc();
        OCR_BLOCK* second = block_alloc();
        first->lpNext = second;
        first->ori_coord = {10, 20, 300, 400};
        second->ori_coord = {11, 21, 31, 41};
        first->attri[0] = 6;
        first->lpWord = words(3, 7);
        first->lpCpnt[OCR_BLK_SMALL_CPNT] = cpnts(2, 1);
        first->lpCpnt[OCR_BLK_CPNT] = cpnts(4, 2);
        // sTail points at the link to be filled next, first the head and then each node's lpNext,
        // so nodes are appended in order with no special case for the first. lTail and cTail work
        // the same way.
        OCR_SUBBLOCK** sTail = &first->lpSubBlock;
        for (int s = 0; s < 2; ++s) {
            OCR_SUBBLOCK* sb = subblock_alloc();
            sb->nKind = 104;
            sb->nCharSize = 20 + s;
            // With the three words of the block, the sub-blocks bring the tree to 8: one here for
            // s = 0, then two here and two in lpWord2 for s = 1. The damaged-file test subtracts
            // that 8, so change both together.
            sb->lpWord = words(1 + s, 40 + s);
            sb->lpSmallCpnt = cpnts(s, 50);
            sb->lpWord2 = s ? words(2, 60) : nullptr;
            sb->lpCpnt = cpnts(2, 70 + s);
            OCR_LINE** lTail = &sb->lpLine;
            // Two lines in the first sub-block and three in the second, so a reader that mixes up
            // the sub-blocks is noticed.
            for (int l = 0; l < 2 + s; ++l) {
                OCR_LINE* line = line_alloc();
                line->nCharCount = 3;
                line->nFontSize = 100 * s + l;
                OCR_CHAR** cTail = &line->lpChar;
                for (int c = 0; c < 3; ++c) {
                    OCR_CHAR* ch = char_alloc();
                    ch->nCandidate = 2;
                    ch->Code[0] = 0x4E00 + c + 10 * l;
                    ch->Distance[0] = c;
                    // The first character of a line has no components, the second one and the
                    // third two; the third's are x1 = 82 and 83.
                    ch->lpCpnt = cpnts(c, 80 + c);
                    *cTail = ch;
                    cTail = &ch->lpNext;
                }
                *lTail = line;
                lTail = &line->lpNext;
            }
            *sTail = sb;
            sTail = &sb->lpNext;
        }
        page_->lpBlock = first;
        // The cursors point into the tree itself, so they must be found again after a read, when
        // the records live at new addresses.
        page_->lpCurLine = first->lpSubBlock->lpLine;
        page_->lpTopLine = page_->lpCurLine;
        page_->lpCurChar = page_->lpCurLine->lpChar;
    }

    // Fills the lists stored ahead of the tree. The counts decide the file layout: two selected
    // regions take 2 * 28 bytes, one selected block 16 bytes plus 8 attribute bytes. Changing a
    // count here shifts the offsets used in the tests.
    void fillHeader(uint8_t stage)
    {
        page_->bStage = stage;
        page_->nExtraSize = 5;
        std::memcpy(page_->lpExtra, "\x01\x02\x03\x04\x05", 5);
        page_->nSelRgn = 2;
        page_->lpSelRgn[0].coord = {1, 2, 3, 4};
        page_->lpSelRgn[1].coord = {5, 6, 7, 8};
        page_->lpSelRgn[1].attri[0] = 6;
        page_->nSelBlk = 1;
        page_->lpSelBlk[0] = {9, 10, 11, 12};
        std::memcpy(page_->lpSelBlkAttri, "ABCDEFGH", 8);
        page_->nSegRgn = 1;
        page_->lpSegRgn[0].coord = {13, 14, 15, 16};
        page_->nSegBlk = 2;
        page_->lpSegBlk[0] = {17, 18, 19, 20};
        // Negative coordinates check that the sign survives the round trip.
        page_->lpSegBlk[1] = {-1, -2, -3, -4};
        std::memcpy(page_->lpSegBlkAttri, "abcdefghijklmnop", 16);
    }

    OCR_DOCUMENT* doc_ = nullptr;
    PAGEINFO* page_ = nullptr;
    std::string folder_;
    int mallocs_ = 0;
};

TEST_F(DocumentStore, FullRecordTreeReadsBackEqualWithListsRebuilt)
{
    const int index = addPage("/scans/page one.tif");
    fillHeader(OCR_STAGE_RECOGNIZED);
    fillTree();
    ASSERT_EQ(Save_Page(doc_, index, page_), 1);
    const std::vector<uint8_t> saved = readAll(ifoPath(index));

    // Reading replaces whatever the page held.
    Reset_PageInfo(OCR_STAGE_DONOTHING, page_);
    ASSERT_EQ(Read_Page(doc_, index, page_), 1);
    EXPECT_EQ(page_->bStage, OCR_STAGE_RECOGNIZED);
    EXPECT_STREQ(page_->szImageFile, "/scans/page one.tif");
    ASSERT_EQ(page_->nExtraSize, 5);
    EXPECT_EQ(std::memcmp(page_->lpExtra, "\x01\x02\x03\x04\x05", 5), 0);
    EXPECT_EQ(page_->lpSegBlk[1].bottom, -4);
    EXPECT_EQ(std::memcmp(page_->lpSegBlkAttri, "abcdefghijklmnop", 16), 0);

    OCR_BLOCK* first = page_->lpBlock;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->lpNext, nullptr);
    EXPECT_EQ(first->lpNext->lpNext, nullptr);
    EXPECT_EQ(first->lpNext->lpSubBlock, nullptr);
    int listed = 0;
    // Walks the second link while comparing it with the first, so a list whose lpNext2 was not
    // rebuilt gives a mismatch or a count below 4.
    for (seg_component* c = first->lpCpnt[OCR_BLK_CPNT]; c; c = c->lpNext2) {
        EXPECT_EQ(c->lpNext2, c->lpNext);
        ++listed;
    }
    EXPECT_EQ(listed, 4);
    OCR_SUBBLOCK* second = first->lpSubBlock->lpNext;
    ASSERT_NE(second, nullptr);
    int lines = 0;
    for (OCR_LINE* l = second->lpLine; l; l = l->lpNext)
        ++lines;
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(page_->lpCurLine, first->lpSubBlock->lpLine);
    EXPECT_EQ(page_->lpTopLine, page_->lpCurLine);
    EXPECT_EQ(page_->lpCurChar, page_->lpCurLine->lpChar);
    // Third character of the first line, second component: cpnts(2, 82) gives x1 = 82, 83.
    EXPECT_EQ(page_->lpCurChar->lpNext->lpNext->lpCpnt->lpNext->x1, 83);

    // Saved again, the page gives the same bytes: every record came back.
    ASSERT_EQ(Save_Page(doc_, index, page_), 1);
    const std::vector<uint8_t> again = readAll(ifoPath(index));
    // Checked first, since the loop indexes both vectors by the size of one.
    ASSERT_EQ(again.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(again[i], saved[i]) << "first difference at byte " << i;
}

TEST_F(DocumentStore, StageOneFileEndsAfterTheSelectedBlockAttributes)
{
    const int index = addPage("/scans/a.tif");
    fillHeader(OCR_STAGE_FILELOADED);
    fillTree(); // not written before segmentation
    ASSERT_EQ(Save_Page(doc_, index, page_), 1);
    const std::vector<uint8_t> bytes = readAll(ifoPath(index));
    // Each section is one tag byte followed by its data: page record 8416, extra bytes 5, two
    // regions 56, one block 16. The sum is 8497, where the attribute tag stands, and the file ends
    // 9 bytes later at 8506.
    const size_t attriTagAt = 1 + 8416 + 1 + 5 + 1 + 2 * 28 + 1 + 16;
    ASSERT_EQ(bytes.size(), attriTagAt + 1 + 8);
    EXPECT_EQ(bytes[0], 0xB1);
    EXPECT_EQ(bytes[attriTagAt], 0xB6);

    ASSERT_EQ(Read_Page(doc_, index, page_), 1);
    // The tree that was in memory is gone as well: reading does not merge the file with what the
    // page held.
    EXPECT_EQ(page_->lpBlock, nullptr);
    EXPECT_EQ(page_->nSelBlk, 1);
    EXPECT_EQ(page_->lpSelBlk[0].right, 11);
}

TEST_F(DocumentStore, FileEndingAfterTheSelectedRegionsIsAPageWithoutTree)
{
    const int index = addPage("/scans/a.tif");
    fillHeader(OCR_STAGE_RECOGNIZED);
    fillTree();
    ASSERT_EQ(Save_Page(doc_, index, page_), 1);
    std::vector<uint8_t> bytes = readAll(ifoPath(index));
    // Cuts exactly on a section boundary, at 8480 bytes, which is accepted even though the stored
    // stage is recognized. A cut inside the page record is refused, as the damage table shows.
    bytes.resize(1 + 8416 + 1 + 5 + 1 + 2 * 28);
    writeAll(ifoPath(index), bytes);
    ASSERT_EQ(Read_Page(doc_, index, page_), 1);
    EXPECT_EQ(page_->lpBlock, nullptr);
    EXPECT_EQ(page_->lpCurLine, nullptr);
    EXPECT_EQ(page_->nSelRgn, 2);
}

// Damaged page files are refused (0) and the page is reset to an empty,
// saved stage-0 page; nothing crashes or leaks.
TEST_F(DocumentStore, DamagedPageFilesAreRefusedAndThePageReset)
{
    const int index = addPage("/scans/a.tif");
    fillHeader(OCR_STAGE_RECOGNIZED);
    fillTree();
    ASSERT_EQ(Save_Page(doc_, index, page_), 1);
    const std::vector<uint8_t> good = readAll(ifoPath(index));
    // word_cnt now includes the 8 words of fillTree; without them it is the level every refused
    // read must return to.
    const int wordsBefore = word_cnt - 8;
    // Offset 8506, the first byte after the selected-block attributes, where the tag of the
    // segmented regions stands.
    const size_t afterAttri = 1 + 8416 + 1 + 5 + 1 + 2 * 28 + 1 + 16 + 1 + 8;

    struct Damage {
        const char* what;
        size_t at;      // byte to change, or the new length
        int value;      // -1: cut the file at `at`
    };
    // Counts are little-endian integers inside the page record, hence 1 + field offset + byte
    // number. Setting byte 3 of the region count 2 to 0x80 makes it negative; setting byte 2 to
    // 0x7F gives 0x7F0002, far more regions than the file can hold.
    const Damage cases[] = {
        {"empty file", 0, -1},
        {"wrong first tag", 0, 0x00},
        {"header cut short", 100, -1},
        {"no opaque-block tag", 1 + 8416, 0x00},
        {"opaque block larger than the file", 1 + 8372 + 3, 0x7F},
        {"negative selected-region count", 1 + 8232 + 3, 0x80},
        {"selected-region count beyond the file", 1 + 8232 + 2, 0x7F},
        {"selected-block count beyond the file", 1 + 8392 + 2, 0x10},
        {"segmented regions without their tag", afterAttri, 0x00},
        {"tree cut inside a record", good.size() - 20, -1},
        {"tree cut after a block tag", afterAttri + 1 + 28 + 1 + 16 + 1 + 16 + 1, -1},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // Every case starts from the good bytes again, because the refused read before it has
        // overwritten the file with the reset page.
        std::vector<uint8_t> bytes = good;
        if (d.value < 0)
            bytes.resize(d.at);
        else
            bytes[d.at] = static_cast<uint8_t>(d.value);
        writeAll(ifoPath(index), bytes);
        EXPECT_EQ(Read_Page(doc_, index, page_), 0);
        EXPECT_EQ(page_->bStage, OCR_STAGE_DONOTHING);
        EXPECT_EQ(page_->lpBlock, nullptr);
        EXPECT_EQ(page_->nSelRgn, 0);
        // The reset page was saved and reads back.
        EXPECT_EQ(Read_Page(doc_, index, page_), 1);
        EXPECT_EQ(page_->bStage, OCR_STAGE_DONOTHING);
        EXPECT_EQ(word_cnt, wordsBefore) << "words left behind";
    }
}

TEST_F(DocumentStore, PageNamesAreUniqueAndDeletingShiftsTheNames)
{
    for (int i = 0; i < 3; ++i)
        addPage(nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const std::string name(doc_->szPageName[i]);
        EXPECT_EQ(name.size(), 8u);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(name.rfind("OCR", 0), 0u);
        EXPECT_TRUE(fs::exists(folder_ + name + ".IFO"));
        names.push_back(name);
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_NE(names[0], names[2]);

    // Deleting the first of three pages moves the later names down one slot and clears the last;
    // the remaining files keep their names.
    ASSERT_EQ(Delete_Page(doc_, 0), 1);
    EXPECT_EQ(doc_->wPageCount, 2);
    EXPECT_EQ(std::string(doc_->szPageName[0]), names[1]);
    EXPECT_EQ(std::string(doc_->szPageName[1]), names[2]);
    EXPECT_EQ(doc_->szPageName[2][0], '\0');
    EXPECT_FALSE(fs::exists(folder_ + names[0] + ".IFO"));
    // Two pages are left, so index 2 is just past the end and is refused.
    EXPECT_EQ(Delete_Page(doc_, 2), 0);
}

TEST_F(DocumentStore, ResettingTheDocumentMovesEveryPageToTheStage)
{
    addPage("/scans/a.tif");
    fillHeader(OCR_STAGE_RECOGNIZED);
    fillTree();
    ASSERT_EQ(Save_Page(doc_, 0, page_), 1);
    addPage("/scans/b.tif");

    // page_ holds page b at this point; the reset ends with page 0 current, which is why the image
    // file below is a.tif.
    ASSERT_EQ(Reset_Document(doc_, OCR_STAGE_FILELOADED, page_), 1);
    EXPECT_EQ(doc_->bStage, OCR_STAGE_FILELOADED);
    EXPECT_EQ(doc_->wCurPage, 0);
    EXPECT_EQ(page_->bStage, OCR_STAGE_FILELOADED);
    EXPECT_EQ(page_->lpBlock, nullptr);
    EXPECT_STREQ(page_->szImageFile, "/scans/a.tif");

    // Resetting to the lowest stage removes the pages themselves, along with their files.
    ASSERT_EQ(Reset_Document(doc_, OCR_STAGE_DONOTHING, page_), 1);
    EXPECT_EQ(doc_->wPageCount, 0);
    EXPECT_TRUE(fs::is_empty(folder_));
    // With no page left, a stage reset only re-reads the empty page 0 and
    // writes no file for it.
    ASSERT_EQ(Reset_Document(doc_, OCR_STAGE_FILELOADED, page_), 1);
    EXPECT_EQ(page_->bStage, OCR_STAGE_DONOTHING);
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(DocumentStore, PageRecordAloneIsRewrittenAndReadInPlace)
{
    const int index = addPage("/scans/a.tif");
    fillHeader(OCR_STAGE_RECOGNIZED);
    fillTree();
    ASSERT_EQ(Save_Page(doc_, index, page_), 1);
    const auto before = readAll(ifoPath(index));
    page_->bResultSaved = 1;
    ASSERT_EQ(Save_PageInfo(doc_, index, page_), 1);
    const auto after = readAll(ifoPath(index));
    ASSERT_EQ(after.size(), before.size());
    // Everything behind the first tag and the 8416-byte record must be untouched; only the record
    // may differ.
    EXPECT_EQ(std::memcmp(after.data() + 1 + 8416, before.data() + 1 + 8416, after.size() - 1 - 8416), 0);
    EXPECT_EQ(ResultOfDocumentSaved(doc_), 1);
    EXPECT_EQ(ImageOfDocumentSaved(doc_), 1);

    auto header = std::make_unique<PAGEINFO>();
    ASSERT_EQ(Read_PageInfo(doc_, index, header.get()), 1);
    EXPECT_EQ(header->bStage, OCR_STAGE_RECOGNIZED);
    // The file does hold a tree, so a null pointer here shows that Read_PageInfo loads the record
    // alone.
    EXPECT_EQ(header->lpBlock, nullptr);
    // The document has one page, so index 5 is refused.
    EXPECT_EQ(Save_PageInfo(doc_, 5, page_), 0);
}

TEST_F(DocumentStore, DocumentInformationAndSizeFiles)
{
    EXPECT_EQ(Exist_Document_Backup(doc_), 0);
    // The first byte decides: 0xA5 counts as a backup, while a missing file or 0xA4 does not.
    writeAll(folder_ + "ocr_doc.ifo", {0xA5, 0});
    EXPECT_EQ(Exist_Document_Backup(doc_), 1);
    writeAll(folder_ + "ocr_doc.ifo", {0xA4});
    EXPECT_EQ(Exist_Document_Backup(doc_), 0);
    fs::remove(folder_ + "ocr_doc.ifo");

    const std::string sizes = folder_ + "sizes.txt";
    // The sizes reported here include the 8416, 28 and 16 that the offset sums in the other tests
    // are built from.
    ASSERT_EQ(Backup_Page_SizeInformation(sizes.c_str(), page_), 1);
    const auto text = readAll(sizes);
    EXPECT_EQ(std::string(text.begin(), text.end()),
              "REC_PAGEINFO = 8416\nREC_FIELDNAME = 4\nREC_SELRGN = 28\nREC_SELBLK = 16\nREC_SELATTRI = 4\n");
    fs::remove(sizes);
}

// Saving an edited page whitens its erased rectangles into the image first;
// discarding a page's work goes through the engine's own reset, which also
// takes the page back to the loaded stage.
TEST_F(DocumentStore, SavingWhitensErasedRectanglesAndDiscardingResetsTheStage)
{
    const int index = addPage("/scans/e.tif");
    constexpr int kRowBytes = 2, kHeight = 3;
    const int bank = mem_create_bank("storeerase", kRowBytes, kHeight);
    ASSERT_GT(bank, 0);
    // All bits start as 1, so any 0 found later was written by the save.
    for (int y = 0; y < kHeight; ++y)
        std::memset(mem_get_bank(bank, y, nullptr, 1), 0xFF, kRowBytes);
    page_->PageImg.nBinHandle = bank;
    page_->PageImg.wWidth = 16;
    page_->PageImg.wHeight = kHeight;
    page_->PageImg.wWidthByte = kRowBytes;
    const OCR_COORDINATE erased{4, 1, 12, 2}; // columns 4..11 of row 1
    // Allocated with the engine's own allocator because the page takes the list over, and
    // Save_Page drops it once the erasing is done.
    page_->lpErasedRgn = static_cast<OCR_COORDINATE*>(OCR_malloc(sizeof erased));
    ASSERT_NE(page_->lpErasedRgn, nullptr);
    *page_->lpErasedRgn = erased;
    page_->nErasedRgn = 1;
    page_->bImageDirty = 1;
    ASSERT_EQ(Save_Page(doc_, index, page_), 1);
    EXPECT_EQ(page_->bImageDirty, 0);
    EXPECT_EQ(page_->lpErasedRgn, nullptr);
    EXPECT_EQ(page_->nErasedRgn, 0);
    for (int y = 0; y < kHeight; ++y) {
        // The leftmost pixel is the highest bit of a byte. Row 1 therefore becomes 0xF0, 0x0F:
        // pixels 4 to 7 are cleared in the first byte and 8 to 11 in the second, with the right
        // edge 12 excluded.
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(bank, y, nullptr, 1));
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ((row[x / 8] >> (7 - x % 8)) & 1, (y == 1 && x >= 4 && x < 12) ? 0 : 1) << x << "," << y;
    }

    fillHeader(OCR_STAGE_RECOGNIZED);
    fillTree();
    page_->nSegBlk = 1;
    ASSERT_EQ(DiscardPreviousWork(doc_, page_), 1);
    EXPECT_EQ(page_->lpBlock, nullptr);
    EXPECT_EQ(page_->bStage, OCR_STAGE_FILELOADED) << "no tree is left to be at a later stage";
    EXPECT_EQ(page_->nSegBlk, 0);
}

} // namespace
