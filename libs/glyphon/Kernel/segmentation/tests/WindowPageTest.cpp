// Window steps on composed pages: paragraphs, columns, vertical text,
// headlines, pictures with captions, specks, and the reading order.
#include "SegmentTestPage.h"
#include "WindowSteps.h"

#include <algorithm>


namespace segtest {
namespace {

using glyphon::testkit::ComposedPage;
using glyphon::testkit::FrameKind;
using glyphon::testkit::PageComposer;
using glyphon::testkit::PixelRect;

// Composes pages with known text and picture frames, segments each as one block, and compares the
// resulting windows with the frames. run() binds the page image and returns the block, which the
// test frees with free_seg_data once it has read the windows. The image stays bound between run()
// and teardown, since the segmentation keeps a global pointer to it. Text is matched by the share
// of a frame's glyph centres inside a window, pictures by rectangle overlap.
class WindowPage : public SegmentTest {
protected:
    SegmentedPage run(ComposedPage& page)
    {
        // Without this reset the new page would be built before the assignment destroyed the old
        // one, and both would exist at once.
        bound_.reset(); // one bank of that name at a time
        bound_ = std::make_unique<BoundPage>(page.page, page.dpi);
        return segmentComposed(&bound_->image, page.page.width, page.page.height, page.dpi);
    }
    void TearDown() override
    {
        // Released before the base class tears down; left to the destructor, the page would
        // outlive that teardown.
        bound_.reset();
        SegmentTest::TearDown();
    }
    // Owned by the fixture and not by run(), so that the image is still there while a test works
    // on the returned block.
    std::unique_ptr<BoundPage> bound_;
};

TEST_F(WindowPage, TwoSeparatedParagraphs)
{
    PageComposer c(300, 1800, 1400);
    // A negative result means the font could not be used. The test fails instead of skipping, so a
    // missing font cannot pass as a good run.
    if (c.addText({100, 100, 1700, 500}, Font::LiberationSerif, 10.5, false, 1, 0, 60) < 0)
        FAIL() << "Liberation Serif missing (scripts/deps.sh installs it)";
    c.addText({100, 800, 1700, 1250}, Font::LiberationSerif, 10.5, false, 1, 0, 60, 11);
    SegmentedPage s = run(c.page());
    ASSERT_EQ(s.result, 1);
    const auto wins = windowsOf(s.block);
    EXPECT_EQ(wins.size(), 2u);
    for (const auto& f : c.page().frames) {
        const FrameMatch m = bestWindow(wins, c.page(), f);
        // Exact comparison is fine here: held and total are the same whole number when every glyph
        // centre is inside, and their quotient is exactly 1. A frame without glyphs gives 0 and
        // fails.
        EXPECT_EQ(m.share, 1.0);
    }
    free_seg_data(s.block);
}

TEST_F(WindowPage, ThreeColumnsGiveThreeHorizontalTextWindows)
{
    PageComposer c(300);
    if (c.addText({150, 150, 2330, 3300}, Font::LiberationSerif, 10.5, false, 3, 100) < 0)
        FAIL() << "Liberation Serif missing (scripts/deps.sh installs it)";
    SegmentedPage s = run(c.page());
    ASSERT_EQ(s.result, 1);
    const auto wins = windowsOf(s.block);
    int text = 0;
    // Only text windows are counted, so a stray window of another type does not upset the total of
    // three.
    for (OCR_SUBBLOCK* w : wins)
        if (regionType(w) == 1) {
            ++text;
            EXPECT_EQ(direction(w), 1);
        }
    EXPECT_EQ(text, 3);
    std::vector<int> used;
    for (const auto& f : c.page().frames) {
        const FrameMatch m = bestWindow(wins, c.page(), f);
        // Leaves room for one glyph centre in a hundred to fall outside its column's window.
        EXPECT_GE(m.share, 0.99);
        used.push_back(m.window);
    }
    // std::unique only finds neighbouring duplicates, so the indexes are sorted first. Two columns
    // in one window would give, say, 0, 0, 1 and fail.
    std::sort(used.begin(), used.end());
    EXPECT_EQ(std::unique(used.begin(), used.end()), used.end()); // one window per column
    free_seg_data(s.block);
}

TEST_F(WindowPage, VerticalJapaneseColumnsAreVerticalText)
{
    PageComposer c(300, 1600, 1800);
    if (c.addText({100, 100, 1500, 1700}, Font::WenQuanYiZenHei, 10.5, true, 2, 120, 500) < 0)
        FAIL() << "WenQuanYi Zen Hei missing (scripts/deps.sh installs it)";
    SegmentedPage s = run(c.page());
    ASSERT_EQ(s.result, 1);
    // Page direction and window direction use different codes: vertical is 1 for the page but 2 in
    // attribute 5 of a window.
    EXPECT_EQ(s.pageDirection, 1);
    const auto wins = windowsOf(s.block);
    for (const auto& f : c.page().frames) {
        const FrameMatch m = bestWindow(wins, c.page(), f);
        // The index is -1 when no window holds a glyph of the frame; the cast below would turn
        // that into a huge subscript.
        ASSERT_GE(m.window, 0);
        OCR_SUBBLOCK* w = wins[static_cast<size_t>(m.window)];
        EXPECT_GE(m.share, 0.99);
        EXPECT_EQ(direction(w), 2);
        EXPECT_EQ(regionType(w), 1);
    }
    free_seg_data(s.block);
}

TEST_F(WindowPage, HeadlineGetsItsOwnTitleWindow)
{
    PageComposer c(300, 2000, 1600);
    const int title = c.addTitle({100, 100, 1900, 260}, Font::LiberationSerif, 24, "Quarterly Harvest Report");
    if (title < 0)
        FAIL() << "Liberation Serif missing (scripts/deps.sh installs it)";
    c.addText({100, 400, 1900, 1500}, Font::LiberationSerif, 10.5, false, 1, 0, 150);
    SegmentedPage s = run(c.page());
    ASSERT_EQ(s.result, 1);
    const auto wins = windowsOf(s.block);
    const FrameMatch head = bestWindow(wins, c.page(), c.page().frames[static_cast<size_t>(title)]);
    // The body is the frame right after the title, which holds because its text is added next and
    // in a single column.
    const FrameMatch body = bestWindow(wins, c.page(), c.page().frames[static_cast<size_t>(title) + 1]);
    ASSERT_GE(head.window, 0);
    EXPECT_EQ(head.share, 1.0);
    // A single window around both frames would also give the title a share of 1.0, so the two
    // indexes must differ.
    EXPECT_NE(head.window, body.window);
    OCR_SUBBLOCK* w = wins[static_cast<size_t>(head.window)];
    EXPECT_EQ(regionType(w), 2);
    EXPECT_EQ(direction(w), 1);
    EXPECT_EQ(head.window, 0); // the title comes first in reading order
    free_seg_data(s.block);
}

TEST_F(WindowPage, PicturesBecomeOneSubBlockBesideTheirTextCaption)
{
    PageComposer c(300, 1800, 1500);
    const int filled = c.addFilledPicture({100, 100, 700, 600});
    const int filledCaption = c.addText({800, 300, 1700, 420}, Font::LiberationSerif, 10.5, false, 1, 0, 12);
    if (filledCaption < 0)
        FAIL() << "Liberation Serif missing (scripts/deps.sh installs it)";
    const int halftone = c.addHalftone({100, 800, 700, 1300});
    const int halftoneCaption = c.addText({800, 1000, 1700, 1120}, Font::LiberationSerif, 10.5, false, 1, 0, 12, 5);
    // Five specks on one row at x = 900, 1050, 1200, 1350 and 1500, well below both captions.
    for (int i = 0; i < 5; ++i)
        c.addSpeck(900 + 150 * i, 1400, 3);
    SegmentedPage s = run(c.page());
    ASSERT_EQ(s.result, 1);
    const auto wins = windowsOf(s.block);
    for (int picture : {filled, halftone}) {
        const PixelRect truth = c.page().frames[static_cast<size_t>(picture)].rect;
        int matches = 0;
        for (OCR_SUBBLOCK* w : wins)
            if (regionType(w) == 4 && iou(rectOf(w), truth) > 0.1) {
                ++matches;
                EXPECT_GE(iou(rectOf(w), truth), 0.9) << picture;
            }
        EXPECT_EQ(matches, 1) << picture;
    }
    for (int caption : {filledCaption, halftoneCaption}) {
        const FrameMatch m = bestWindow(wins, c.page(), c.page().frames[static_cast<size_t>(caption)]);
        ASSERT_GE(m.window, 0);
        EXPECT_EQ(m.share, 1.0);
        // A short caption may be typed as text (1) or title (2); both are accepted.
        EXPECT_LE(regionType(wins[static_cast<size_t>(m.window)]), 2);
    }
    // Looks for windows lying wholly within rows 1390 to 1410, the band around the specks.
    for (OCR_SUBBLOCK* w : wins) // nothing is left of the specks
        EXPECT_FALSE(w->coord.top >= 1390 && w->coord.bottom <= 1410) << w->coord.left;
    free_seg_data(s.block);
}

TEST_F(WindowPage, TwoColumnsInOneWindowSplitAtTheGutter)
{
    PageComposer c(300, 2000, 1500);
    if (c.addText({100, 100, 1900, 1400}, Font::LiberationSerif, 10.5, false, 2, 90) < 0)
        FAIL() << "Liberation Serif missing (scripts/deps.sh installs it)";
    SegmentedPage s = run(c.page());
    ASSERT_EQ(s.result, 1);
    // Force every text window into the first.
    OCR_SUBBLOCK* first = s.block->lpSubBlock;
    // Moves words and line counts into the first window. The end of its chain is searched again
    // for each window because the previous round made it longer.
    for (OCR_SUBBLOCK* w = first->lpNext; w; w = w->lpNext) {
        seg_Word* last = first->lpWord;
        while (last->lpNext)
            last = last->lpNext;
        last->lpNext = w->lpWord;
        first->nLineCount += w->nLineCount;
        // Cleared so that the moved words hang on one window only; otherwise they would be
        // reachable, and freed, through two.
        w->lpWord = nullptr;
        // State 5 marks the emptied window for the compaction below. The first window is not
        // marked, so the pointer to it stays usable afterwards.
        w->nState = 5;
    }
    seg_compact_subblock(&s.block->lpSubBlock);
    ASSERT_EQ(reassign_orig_wins(&s.block->lpSubBlock), 1);
    // The joined window is given what the split works from: a character height measured over all
    // its words, live state 1, and horizontal text as direction and type.
    first->nCharSize = get_present_high_win(first);
    first->nState = 1;
    set_attribute(5, first->attri, 1);
    set_attribute(6, first->attri, 1);
    ASSERT_EQ(check_part_wins(&s.block->lpSubBlock), 1);
    const auto wins = windowsOf(s.block);
    ASSERT_EQ(wins.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        // Both halves carry state 3, the state a window has after being divided.
        EXPECT_EQ(wins[k]->nState, 3);
        const FrameMatch m = bestWindow(wins, c.page(), c.page().frames[k]);
        EXPECT_GE(m.share, 0.99);
    }
    // An undivided window would hold both columns with a full share each, so the shares alone do
    // not prove the split.
    EXPECT_NE(bestWindow(wins, c.page(), c.page().frames[0]).window,
              bestWindow(wins, c.page(), c.page().frames[1]).window);
    free_seg_data(s.block);
}

// Reading order against the truth: text and title windows in frame order,
// pictures after them.
TEST_F(WindowPage, ReadingOrderOfComposedPages)
{
    struct Layout {
        const char* name;
        void (*compose)(PageComposer&);
    };
    const Layout layouts[] = {
        {"two columns", [](PageComposer& c) { c.addText({100, 100, 1900, 1100}, Font::LiberationSerif, 10.5, false, 2, 120); }},
        {"vertical columns",
         [](PageComposer& c) { c.addText({100, 100, 1900, 1100}, Font::WenQuanYiZenHei, 10.5, true, 3, 120, 300); }},
        {"title over columns",
         [](PageComposer& c) {
             c.addTitle({100, 60, 1900, 200}, Font::LiberationSerif, 24, "Notes from the River Valley");
             c.addText({100, 300, 1900, 1100}, Font::LiberationSerif, 10.5, false, 2, 120);
         }},
        {"text and picture",
         [](PageComposer& c) {
             // The picture stands above the text, so plain top-to-bottom order would list it
             // first; this layout shows that pictures go last.
             c.addFilledPicture({100, 100, 800, 500});
             c.addText({100, 650, 1900, 1100}, Font::LiberationSerif, 10.5, false, 1, 0, 120);
         }},
        {"title over three columns",
         [](PageComposer& c) {
             c.addTitle({100, 60, 1900, 200}, Font::LiberationSerif, 24, "Annual Meeting");
             c.addText({100, 300, 1900, 1100}, Font::LiberationSerif, 10.5, false, 3, 100);
         }},
    };
    int exact = 0;
    for (const Layout& l : layouts) {
        PageComposer c(300, 2000, 1200);
        l.compose(c);
        // The layouts ignore the results of their add calls, so a missing font shows up here as a
        // page without glyphs.
        if (c.page().glyphs.empty())
            FAIL() << "fonts missing (scripts/deps.sh installs it)";
        SegmentedPage s = run(c.page());
        ASSERT_EQ(s.result, 1) << l.name;
        const auto wins = windowsOf(s.block);
        std::vector<int> order; // frame order of each text window, in list order
        bool pictureSeen = false, textAfterPicture = false;
        for (size_t i = 0; i < wins.size(); ++i) {
            if (regionType(wins[i]) == 4) {
                pictureSeen = true;
                continue;
            }
            textAfterPicture |= pictureSeen;
            // A frame is recorded at the one window that holds most of it, so text spread over
            // several windows is listed once. A frame that no window holds is never recorded,
            // which leaves the list shorter than the truth. Pictures have a negative order and are
            // passed over.
            for (const auto& f : c.page().frames)
                if (f.order >= 0 && bestWindow(wins, c.page(), f).window == static_cast<int>(i))
                    order.push_back(f.order);
        }
        std::vector<int> truth;
        // Taken in the order the frames were added, so each layout must add its text in reading
        // order. With orders 0, 1, 2, listing the last column too early gives 0, 2, 1 and fails.
        for (const auto& f : c.page().frames)
            if (f.order >= 0)
                truth.push_back(f.order);
        EXPECT_EQ(order, truth) << l.name;
        EXPECT_FALSE(textAfterPicture) << l.name;
        exact += order == truth && !textAfterPicture;
        free_seg_data(s.block);
    }
    // Only reports the number of exact pages; passing or failing is decided by the checks inside
    // the loop.
    RecordProperty("exactPages", exact);
}

} // namespace
} // namespace segtest
