// Pages as the engine loads them from files: a 1-bit page whose value 0 is
// black, one pixel wider than a multiple of 32, is segmented like the same
// page at the multiple (its row padding must stay white, or a black band
// down the right edge joins the page into one blob).
#include "SegmentTestPage.h"
#include "WindowSteps.h"

#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/PageInfo.h"
#include "libs/glyphon/api/PageLoader.h"
#include "libs/glyphon/testkit/PageComposer.h"
#include "libs/zelaccel/ZelAccel.h"
#include "tools/testkit/Sandbox.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace segtest {
namespace {

using glyphon::testkit::PageComposer;

// A 1-bit bitmap file `width` pixels wide holding `ink` at its left, with
// the palette black, white (value 0 black, as min-is-black scans are).
std::string minIsBlackBitmap(const BitPage& ink, int width)
{
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) + 31) / 32) * 4;
    std::string v = "BM";
    auto put = [&v](uint32_t x, int n) {
        for (int i = 0; i < n; ++i)
            v.push_back(static_cast<char>(x >> (8 * i)));
    };
    put(62 + rowBytes * static_cast<uint32_t>(ink.height), 4);
    put(0, 4);
    put(62, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(ink.height), 4);
    put(1, 2);
    put(1, 2);
    put(0, 4);
    put(rowBytes * static_cast<uint32_t>(ink.height), 4);
    put(11811, 4);
    put(11811, 4);
    put(2, 4);
    put(0, 4);
    put(0, 4);
    put(0x00FFFFFF, 4);
    for (int y = ink.height - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0'); // padding 0: black by the palette
        for (int x = 0; x < width; ++x)
            if (!ink.get(x, y))
                row[static_cast<size_t>(x / 8)] = static_cast<char>(row[static_cast<size_t>(x / 8)] | 0x80 >> (x % 8));
        v += row;
    }
    return v;
}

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
    const std::vector<Window> at1280 = windowsOfFile(sandbox_.write("p1280.bmp", minIsBlackBitmap(ink, 1280)));
    const std::vector<Window> at1281 = windowsOfFile(sandbox_.write("p1281.bmp", minIsBlackBitmap(ink, 1281)));
    ASSERT_EQ(at1280.size(), 3u) << "the words, then two paragraphs in two windows";
    EXPECT_EQ(at1281, at1280);
}

} // namespace
} // namespace segtest
