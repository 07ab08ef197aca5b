// The page pipeline over the real segmentation on a rendered Chinese page:
// the page is segmented, its regions go through the editor unchanged, and
// recognition rebuilds the blocks from them and cuts every text sub-block
// into lines before character cutting (here a stand-in that only looks). And
// a Latin page with a ruled table, whose cells reach the Latin engine (here a
// stand-in that records them) through the kernel's segmentation of a copy.
#include "libs/glyphon/api/PagePipeline.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/latin/LatinGlue.h"
#include "libs/glyphon/testkit/PageComposer.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace glyphon::testkit;

// What character cutting was handed: per sub-block its region type and lines.
struct Handed {
    int type;
    int lines;
};
std::vector<Handed> handed;

int lookAtSubBlock(OCR_PAGE_IMAGE*, OCR_SUBBLOCK* s, int)
{
    int lines = 0;
    for (const OCR_LINE* l = s->lpLine; l; l = l->lpNext)
        ++lines;
    handed.push_back({get_attribute(OCR_ATTR_TYPE, s->attri, nullptr), lines});
    return 1;
}

// The recognition window is refused: the flow stops after cutting.
int refuseWindow(int, OCR_CHAR*, int*) { return 0; }

class SegmentedPipeline : public kerneltest::PoolsTest {
protected:
    void SetUp() override
    {
        PoolsTest::SetUp();
        ASSERT_EQ(init_blocking_system(), 1);
        ASSERT_EQ(init_lining_system(), 1);
        handed.clear();
        OCR_KERNEL_SERVICES s = OCR_LinkedKernelServices();
        s.InitBlockParam = InitBlockParam;
        s.CreateBlockHead = CreateBlockHead;
        s.seg_image_to_block = seg_image_to_block;
        s.init_edit_block = init_edit_block;
        s.end_edit_block = end_edit_block;
        s.seg_cut_line = seg_cut_line;
        s.Line_Post = Line_Post;
        s.cut_char_of_subblock = lookAtSubBlock;
        OCR_SetKernelServices(&s);
        savedWindow = DudoRecogWindow;
        DudoRecogWindow = refuseWindow;
    }
    void TearDown() override
    {
        if (page) {
            page->PageImg.nBinHandle = 0; // the bank is the test's
            Delete_PageInfo(page);
        }
        OCR_free(seg_rect);
        seg_rect = nullptr;
        seg_rect_num = 0;
        DudoRecogWindow = savedWindow;
        OCR_SetKernelServices(nullptr);
        bound.reset();
        close_blocking_system();
        close_lining_system();
        PoolsTest::TearDown();
    }

    PAGEINFO* page = nullptr;
    std::unique_ptr<BoundPage> bound;
    DUDO_RECOG_WINDOW_CALLBACK savedWindow = nullptr;
};

TEST_F(SegmentedPipeline, ChinesePageIsSegmentedEditedAndCutIntoLines)
{
    TextOptions o;
    o.font = Font::WenQuanYiZenHei;
    o.pointSize = 12;
    o.width = 1200;
    o.height = 900;
    o.margin = 60;
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳";
    auto rendered = renderText(text, o);
    ASSERT_TRUE(rendered) << "WenQuanYi Zen Hei is not installed (scripts/deps.sh installs it)";
    ASSERT_GT(rendered->lines, 5);
    bound = std::make_unique<BoundPage>(rendered->page, 300);

    ASSERT_EQ(Create_PageInfo(&page), 1);
    page->PageImg = bound->info->PageImg;
    page->bStage = OCR_STAGE_FILELOADED;
    set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 71);

    ASSERT_EQ(SegmentPage(page), 1);
    int textSubBlocks = 0;
    for (OCR_BLOCK* b = page->lpBlock; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            textSubBlocks += get_attribute(OCR_ATTR_TYPE, s->attri, nullptr) <= 2;
    ASSERT_GE(textSubBlocks, 1);
    ASSERT_GE(seg_rect_num, textSubBlocks);

    // The editor round trip with nothing changed.
    ASSERT_EQ(InitBlockEditor(page), 1);
    ASSERT_EQ(EndBlockEditor(page), 1);

    int abort = 0;
    EXPECT_EQ(RecogPageByOriginalMethod(page, &abort), 0); // stopped at the refused window
    int cut = 0, lines = 0;
    for (const Handed& h : handed) {
        if (h.type > 2)
            continue;
        ++cut;
        EXPECT_GT(h.lines, 0);
        lines += h.lines;
    }
    EXPECT_EQ(cut, textSubBlocks);
    EXPECT_EQ(lines, rendered->lines);
}

// What the Latin engine stand-in was handed: each table's cells.
std::vector<std::vector<OCR_COORDINATE>> tablesHanded;

int recordTables(PAGEINFO*, int, OCR_TABLE_INFO* tables, int count)
{
    for (int i = 0; i < count; ++i)
        tablesHanded.emplace_back(tables[i].lpCell, tables[i].lpCell + tables[i].nCellCount);
    return 1;
}

TEST_F(SegmentedPipeline, LatinPageHandsItsRuledTableToTheLatinEngine)
{
    PageComposer composer(300, 2000, 1400);
    ASSERT_GE(composer.addTitle({150, 80, 1800, 180}, Font::LiberationSans, 18, "Quarterly figures"), 0)
        << "Liberation Sans is not installed (scripts/deps.sh installs it)";
    TableSpec grid;
    grid.rowLines = {300, 400, 500, 600};
    grid.colLines = {150, 550, 950, 1350, 1750};
    ASSERT_EQ(composer.addRuledTable(grid), 0);
    ComposedPage& composed = composer.page();
    bound = std::make_unique<BoundPage>(composed.page, 300);

    OCR_KERNEL_SERVICES s = *OCR_KernelServices();
    s.DcDuvadRecogEngPage = recordTables;
    OCR_SetKernelServices(&s);
    tablesHanded.clear();
    ASSERT_EQ(Create_PageInfo(&page), 1);
    page->PageImg = bound->info->PageImg;
    page->bStage = OCR_STAGE_FILELOADED;
    set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 3);
    Set_LatinLanguage(1);

    EXPECT_EQ(RecogEngPage(page), 1);
    ASSERT_EQ(tablesHanded.size(), 1u);
    const std::vector<OCR_COORDINATE>& cells = tablesHanded[0];
    ASSERT_EQ(cells.size(), composed.cells.size());
    for (size_t k = 0; k < cells.size(); ++k) {
        const PixelRect& want = composed.cells[k].between;
        EXPECT_NEAR(cells[k].left, want.left, 3) << k;
        EXPECT_NEAR(cells[k].top, want.top, 3) << k;
        EXPECT_NEAR(cells[k].right, want.right, 3) << k;
        EXPECT_NEAR(cells[k].bottom, want.bottom, 3) << k;
    }
    // The page itself was not segmented: only its copy was.
    EXPECT_EQ(page->lpBlock, nullptr);
    Set_LatinLanguage(0);
}

} // namespace
