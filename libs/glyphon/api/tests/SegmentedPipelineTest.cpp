// The page pipeline over the real segmentation on a rendered Chinese page:
// the page is segmented, its regions go through the editor unchanged, and
// recognition rebuilds the blocks from them and cuts every text sub-block
// into lines before character cutting (here a stand-in that only looks).
#include "libs/glyphon/api/PagePipeline.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/Lines.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/DudoState.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/KernelServices.h"
#include "libs/glyphon/api/PageInfo.h"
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

} // namespace
