// Window steps on composed pages: paragraphs, columns, vertical text,
// headlines, pictures with captions, specks, and the reading order.
#include "WindowSteps.h"


namespace segtest {
namespace {

using glyphon::testkit::ComposedPage;
using glyphon::testkit::FrameKind;
using glyphon::testkit::PageComposer;
using glyphon::testkit::PixelRect;

class WindowPage : public SegmentTest {
protected:
    SegmentedPage run(ComposedPage& page)
    {
        bound_ = std::make_unique<BoundPage>(page.page, page.dpi);
        return segmentComposed(&bound_->image, page.page.width, page.page.height, page.dpi);
    }
    void TearDown() override
    {
        bound_.reset();
        SegmentTest::TearDown();
    }
    std::unique_ptr<BoundPage> bound_;
};

TEST_F(WindowPage, TwoSeparatedParagraphs)
{
    PageComposer c(300, 1800, 1400);
    if (c.addText({100, 100, 1700, 500}, Font::LiberationSerif, 10.5, false, 1, 0, 60) < 0)
        GTEST_SKIP() << "Liberation Serif missing";
    c.addText({100, 800, 1700, 1250}, Font::LiberationSerif, 10.5, false, 1, 0, 60, 11);
    SegmentedPage s = run(c.page());
    ASSERT_EQ(s.result, 1);
    const auto wins = windowsOf(s.block);
    EXPECT_EQ(wins.size(), 2u);
    for (const auto& f : c.page().frames) {
        const FrameMatch m = bestWindow(wins, c.page(), f);
        EXPECT_EQ(m.share, 1.0);
    }
    free_seg_data(s.block);
}

} // namespace
} // namespace segtest
