// Pages as the engine loads them from files: a 1-bit page whose value 0 is
// black, one pixel wider than a multiple of 32, is segmented like the same
// page at the multiple (its row padding must stay white, or a black band
// down the right edge joins the page into one blob).
#include "SegmentTestPage.h"
#include "WindowSteps.h"

#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"
#include "libs/glyphon/testkit/PageComposer.h"
#include "libs/zelaccel/ZelAccel.h"
#include "tools/testkit/Sandbox.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace segtest {
namespace {

using glyphon::testkit::PageComposer;


struct Window {
    int type, left, top, right, bottom;
    bool operator==(const Window&) const = default;
};

class LoadedPage : public SegmentTest {
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
        ResetMemoryManagementSystem();
    }
    void TearDown() override
    {
        ACC_qxZelTerm();
        SegmentTest::TearDown();
    }

    // Loads the file as the engine does and segments the whole bank it made
    // (every byte of its rows) into windows.
    std::vector<Window> windowsOfFile(const std::string& path)
    {
        std::vector<Window> out;
        PAGEINFO* page = nullptr;
        EXPECT_EQ(Create_PageInfo(&page), 1);
        lpPageInfo = page;
        FSSpec spec{};
        std::snprintf(spec.path, sizeof spec.path, "%s", path.c_str());
        EXPECT_EQ(vzImageOpen(&spec), 1);
        OCR_PAGE_IMAGE image{};
        image.nBinHandle = page->PageImg.nBinHandle;
        image.nWidthByte = page->PageImg.wWidthByte;
        image.nHeight = page->PageImg.wHeight;
        image.nResolution = 300;
        SegmentedPage words = wordsOfPage(&image, image.nWidthByte * 8, image.nHeight, 300);
        if (words.block) {
            int right = 0;
            for (seg_Word* w = words.block->lpWord; w && !OCR_ALLOC_FAILED(w); w = w->lpNext)
                right = std::max(right, w->x2);
            out.push_back({-1, countWords(words.block->lpWord), words.pageDirection, right, 0});
            free_seg_data(words.block);
        }
        SegmentedPage s = segmentComposed(&image, image.nWidthByte * 8, image.nHeight, 300);
        EXPECT_EQ(s.result, 1);
        if (s.block) {
            for (OCR_SUBBLOCK* w : windowsOf(s.block))
                out.push_back({regionType(w), w->coord.left, w->coord.top, w->coord.right, w->coord.bottom});
            free_seg_data(s.block);
        }
        vzReleasePageRows(page);
        Delete_PageInfo(page);
        lpPageInfo = nullptr;
        return out;
    }

    suite::test::Sandbox sandbox_;
};

TEST_F(LoadedPage, OneMoreColumnThanAMultipleOf32SegmentsLikeTheMultiple)
{
    PageComposer c(300, 1280, 900);
    if (c.addText({80, 80, 1200, 380}, Font::LiberationSerif, 10.5, false, 1, 0, 40) < 0)
        FAIL() << "Liberation Serif missing (scripts/deps.sh installs it)";
    c.addText({80, 520, 1200, 820}, Font::LiberationSerif, 10.5, false, 1, 0, 40, 11);
    const BitPage& ink = c.page().page;
    const std::vector<Window> at1280 = windowsOfFile(sandbox_.write("p1280.bmp", resulttest::minIsBlackBitmap(ink, 1280)));
    const std::vector<Window> at1281 = windowsOfFile(sandbox_.write("p1281.bmp", resulttest::minIsBlackBitmap(ink, 1281)));
    ASSERT_EQ(at1280.size(), 3u) << "the words, then two paragraphs in two windows";
    EXPECT_EQ(at1281, at1280);
}

} // namespace
} // namespace segtest
