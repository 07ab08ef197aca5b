/*
 * Checks the layer between the kernel and the Latin engine by putting recording functions into the
 * kernel's service table. Each glue call ends in one of these functions, which notes its arguments
 * in one shared record and answers 1, and the test then reads the record. The fixture resets the
 * record, the service table and the language around each test, because all three are global state.
 */
#include "libs/glyphon/latin/LatinGlue.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// What the fake engine was handed.
struct EngineCalls {
    std::vector<int> languages;
    // Starts at a value a byte argument cannot have, so a request that was not made can be told
    // from one that passed 0.
    int unrecognized = -1;
    std::vector<std::vector<OCR_COORDINATE>> tableCells;
    std::vector<OCR_COORDINATE> tableRects;
    int segmentedDataType = -1;
    OCR_BLOCK* segmentedTree = nullptr;
    const char* folder = nullptr;
};
EngineCalls calls;

// Builds a block marked as a table with its cells in the given order; an empty list leaves it
// without sub-blocks. The caller takes over the block.
OCR_BLOCK* tableBlock(OCR_COORDINATE rect, std::initializer_list<OCR_COORDINATE> cells)
{
    OCR_BLOCK* block = block_alloc();
    block->coord = rect;
    set_attribute(OCR_ATTR_TABLE, block->attri, 1);
    OCR_SUBBLOCK* tail = nullptr;
    for (const OCR_COORDINATE& c : cells) {
        OCR_SUBBLOCK* s = subblock_alloc();
        s->coord = c;
        (tail ? tail->lpNext : block->lpSubBlock) = s;
        tail = s;
    }
    return block;
}

// Stands in for segmentation: notes the data type the page has at that moment and hangs a new tree
// of three blocks on it. From then on the tree belongs to the page it was given, so the glue has
// to free it with its copy.
int fakeSegment(PAGEINFO* page)
{
    calls.segmentedDataType = get_attribute(OCR_ATTR_DATA_TYPE, page->Attri, nullptr);
    // A text block, a table with two cells, a table without cells.
    OCR_BLOCK* text = block_alloc();
    OCR_BLOCK* first = tableBlock({10, 20, 300, 200}, {{10, 20, 100, 200}, {101, 20, 300, 200}});
    OCR_BLOCK* empty = tableBlock({5, 400, 50, 450}, {});
    text->lpNext = first;
    first->lpNext = empty;
    page->lpBlock = text;
    calls.segmentedTree = text;
    return 1;
}

int fakePage(PAGEINFO*, int language, OCR_TABLE_INFO* tables, int count)
{
    calls.languages.push_back(language);
    for (int i = 0; i < count; ++i) {
        calls.tableRects.push_back(tables[i].rect);
        // Copies the cells during the call, since the table list is gone by the time the test
        // looks. A table without cells adds an empty entry, which keeps the two lists in step.
        calls.tableCells.emplace_back(tables[i].lpCell, tables[i].lpCell + tables[i].nCellCount);
    }
    return 1;
}

int fakeSubBlock(PAGEINFO*, OCR_SUBBLOCK*, OCR_COORDINATE*, int language)
{
    calls.languages.push_back(language);
    return 1;
}

int fakeLines(PAGEINFO*, OCR_SUBBLOCK*, OCR_SUBBLOCK*, OCR_COORDINATE*, int, int, int, uint8_t unrecognized,
              int language)
{
    calls.unrecognized = unrecognized;
    calls.languages.push_back(language);
    return 1;
}

int fakeFolder(const char* folder)
{
    // Keeps the pointer and not the text, so the folder must be compared while the caller's
    // structure still exists.
    calls.folder = folder;
    return 1;
}

class LatinGlue : public kerneltest::PoolsTest {
protected:
    void SetUp() override
    {
        PoolsTest::SetUp();
        calls = EngineCalls{};
        OCR_KERNEL_SERVICES fakes{};
        fakes.SegmentPage = fakeSegment;
        fakes.DcDuvadRecogEngPage = fakePage;
        fakes.DcDuvadRecogEngSubBlock = fakeSubBlock;
        fakes.DcDuvadRecogEngLineRegions = fakeLines;
        fakes.SetDUVADDbsPath = fakeFolder;
        OCR_SetKernelServices(&fakes);
        ASSERT_EQ(Create_PageInfo(&page_), 1);
    }
    void TearDown() override
    {
        // Deleted before the base class finishes, as the page is an allocation of this fixture.
        // The language is set back to 0 below, so the next test does not inherit the one chosen
        // here.
        Delete_PageInfo(page_);
        OCR_SetKernelServices(nullptr);
        Set_LatinLanguage(0);
        PoolsTest::TearDown();
    }
    PAGEINFO* page_ = nullptr;
};

// The requested number is kept as it is in one global, while the one used for requests falls back
// to 15. The cases test both ends of the two accepted ranges, 1 to 57 and 101 to 112: 57 stays 57,
// 58 becomes 15, 100 becomes 15, 101 stays. A fallback still returns 1.
TEST_F(LatinGlue, LanguagesOutsideTheEngineRangesFallBackToEnglish)
{
    const struct {
        int language;
        int inForce;
    } cases[] = {{0, 15}, {1, 1}, {15, 15}, {21, 21}, {57, 57}, {58, 15}, {100, 15},
                 {101, 101}, {112, 112}, {113, 15}, {-3, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(Set_LatinLanguage(c.language), 1);
        EXPECT_EQ(LatinLanguage, c.language);
        EXPECT_EQ(ICR_Language, c.inForce) << c.language;
    }
}

// Neither request takes a language or a code for unreadable characters as an argument; the glue
// adds them, so both calls show the 21 set beforehand.
TEST_F(LatinGlue, RequestsCarryTheLanguageInForceAndTheUnreadableCode)
{
    Set_LatinLanguage(21);
    EXPECT_EQ(RecogEngSubBlock(page_, nullptr, nullptr), 1);
    EXPECT_EQ(RecogEngLineRegions(page_, nullptr, nullptr, nullptr, 0, 0, 90), 1);
    EXPECT_EQ(calls.languages, (std::vector<int>{21, 21}));
    EXPECT_EQ(calls.unrecognized, 0x40);

    OCR_DBS_CTRL ctrl{};
    std::strcpy(ctrl.szCommonPath, "/dbase/pecrcomm/");
    EXPECT_EQ(Set_LatinDatabaseInformation(&ctrl), 1);
    EXPECT_STREQ(calls.folder, "/dbase/pecrcomm/");
    EXPECT_EQ(Set_LatinDatabaseInformation(nullptr), 0);
}

TEST_F(LatinGlue, AnAbsentEngineRecognisesNothing)
{
    OCR_SetKernelServices(nullptr);
    // A table in which the test assigns no entry, standing for a kernel without a Latin engine.
    OCR_KERNEL_SERVICES none{};
    OCR_SetKernelServices(&none);
    // Nonzero on purpose: a caller that looks at the counts after a failure must find 0 and not
    // its old values.
    int count = 7;
    int done = 7;
    EXPECT_EQ(RecogEngOneRegion(page_, nullptr, &count, nullptr, &done, 0), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(RecogEngPage(page_), 0);
    EXPECT_EQ(Init_LatinEngine(), 0);
}

TEST_F(LatinGlue, WholePageRecognitionHandsOnTheTablesOfASegmentedCopy)
{
    set_attribute(OCR_ATTR_DATA_TYPE, page_->Attri, 7);
    Set_LatinLanguage(20);
    // Taken once the page exists, so the equal count at the end covers just what the recognition
    // call allocated: the page copy, its tree and the table list.
    const long liveBefore = tmg_malloc_cnt;
    EXPECT_EQ(RecogEngPage(page_), 1);
    EXPECT_EQ(calls.languages, std::vector<int>{20});
    EXPECT_EQ(calls.segmentedDataType, 119) << "the copy is segmented as a CJK page";
    // Three blocks were segmented; the text block is passed over, and the table without cells is
    // still listed.
    ASSERT_EQ(calls.tableRects.size(), 2u);
    EXPECT_EQ(calls.tableRects[0].right, 300);
    EXPECT_EQ(calls.tableRects[1].top, 400);
    ASSERT_EQ(calls.tableCells[0].size(), 2u);
    EXPECT_EQ(calls.tableCells[0][1].left, 101);
    EXPECT_TRUE(calls.tableCells[1].empty());
    // The page itself is untouched; the copy's tree and the list are gone.
    EXPECT_EQ(page_->lpBlock, nullptr);
    EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, page_->Attri, nullptr), 7);
    EXPECT_EQ(tmg_malloc_cnt, liveBefore);
}

TEST_F(LatinGlue, APageWithoutTablesGetsAnEmptyList)
{
    // Starts from the table in force, so that the other recording functions stay as they are and
    // just the segmentation changes.
    OCR_KERNEL_SERVICES fakes = *OCR_KernelServices();
    fakes.SegmentPage = [](PAGEINFO*) { return 1; };
    OCR_SetKernelServices(&fakes);
    // Any pointer that is not null will do. It is not read through; it shows that the function
    // sets the list to null when there are no tables.
    OCR_TABLE_INFO* tables = reinterpret_cast<OCR_TABLE_INFO*>(&calls);
    int count = 9;
    EXPECT_EQ(PrepareTableInfoForDuvad(page_, &tables, &count), 1);
    EXPECT_EQ(tables, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(PrepareTableInfoForDuvad(page_, nullptr, &count), 0);

    fakes.SegmentPage = [](PAGEINFO*) { return 0; };
    OCR_SetKernelServices(&fakes);
    // A segmentation that fails gives 0, unlike a page without tables, which is a success with an
    // empty list.
    EXPECT_EQ(PrepareTableInfoForDuvad(page_, &tables, &count), 0);
}

}  // namespace
