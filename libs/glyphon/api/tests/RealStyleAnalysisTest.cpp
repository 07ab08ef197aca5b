// Re-typing an edited sub-block through the seam reaches the real window
// style analysis once it is linked (a direct call here links it into this
// program): horizontal body text, and a window without words as a picture.
#include "libs/glyphon/api/SubBlockEditing.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/layout/Layout.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

namespace {

class RealStyleAnalysis : public kerneltest::PoolsTest {
protected:
    void SetUp() override
    {
        PoolsTest::SetUp();
        OCR_SetKernelServices(nullptr);
    }
};

TEST_F(RealStyleAnalysis, EditedSubBlocksAreRetyped)
{
    // Three lines of two words each, every word one stroke-like component.
    OCR_SUBBLOCK* text = subblock_alloc();
    text->PageParam.present_high = 30;
    text->PageParam.min_char_size = 26;
    set_attribute(5, text->attri, 1);
    seg_Word** link = &text->lpWord;
    for (int line = 0; line < 3; ++line)
        for (int k = 0; k < 2; ++k) {
            seg_Word* w = word_alloc();
            w->lpCpnt = makeCpnt(k * 200, line * 60, k * 200 + 150, line * 60 + 29);
            w->lpCpnt->nPixel = 1500;
            w->lpCpnt->nRun = 150;
            w->x1 = k * 200, w->x2 = k * 200 + 150, w->y1 = line * 60, w->y2 = line * 60 + 29;
            w->nState = 1, w->nCpntCount = 1, w->nWordType = 1, w->nSize = 30;
            *link = w;
            link = &w->lpNext;
            ++text->nLineCount;
        }
    text->coord = text->ori_coord = {0, 0, 350, 149};
    text->nCharSize = 30;
    EXPECT_EQ(analysis_style_of_window_method(text, 1, 70), 1);
    set_attribute(6, text->attri, 4);
    EXPECT_EQ(DoSetSblkAttri(text), 1);
    EXPECT_EQ(get_attribute(5, text->attri, nullptr), 1);
    EXPECT_EQ(get_attribute(6, text->attri, nullptr), 1);

    OCR_SUBBLOCK* empty = subblock_alloc();
    empty->coord = empty->ori_coord = {0, 0, 99, 99};
    set_attribute(5, empty->attri, 1);
    set_attribute(6, empty->attri, 1);
    EXPECT_EQ(DoSetSblkAttri(empty), 1);
    EXPECT_EQ(get_attribute(5, empty->attri, nullptr), 4);
    EXPECT_EQ(get_attribute(6, empty->attri, nullptr), 4);
    DoDeleteSblk(text);
    DoDeleteSblk(empty);
}

} // namespace
