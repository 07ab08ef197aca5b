// The paper preview: paper to scale in its area, red for layouts that do not
// fit or are marked invalid, cells outlined even off the paper; the chooser's
// thumbnail reports clicks and shows its selection.
#include "apps/tessaly/core/CPaperPreview.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessaly::test;

namespace {

// Draws the paper preview into an off-screen port and samples pixels whose colours tell its states
// apart: green around a layout that fits, red around one that does not, red throughout when it is
// marked invalid. The area must be set before the paper object, because scale and paper rectangle
// are worked out from both. Expected positions are computed with the same truncation as the view,
// not written down as numbers. The small chooser version is tested for clicks and its selection
// frame.
constexpr std::uint32_t kRedPixel = 0xFF0000, kWhitePixel = 0xFFFFFF, kGreyPixel = 0xB4B4B4;

// The default cells fit: 20 + 2 x 80 + 10 = 190 of 210 across and 20 + 2 x 100 + 10 = 230 of 297
// down. Larger cells make it overflow.
PaperStyleObject a4(float cellW = 80, float cellH = 100) {
  PaperStyleObject l{};
  l.category = 1;
  l.paperWidth = 210, l.paperHeight = 297, l.topMargin = 20, l.leftMargin = 20;
  l.rows = 2, l.columns = 2, l.cellWidth = cellW, l.cellHeight = cellH, l.verticalGap = 10, l.horizontalGap = 10;
  return l;
}

std::uint32_t at(const qd::GWorld& w, int x, int y) { return w.pixel(x, y) & 0xFFFFFF; }

class PaperPreviewTest : public TessalyTest {
 protected:
  SPaneInfo info_{1, 384, 413, true, true, 0, 0, 0};
};

}  // namespace

TEST_F(PaperPreviewTest, PaperToScaleInItsArea) {
  CPaperPreview view(info_);
  view.SetPreViewEarth({366, 393}, {9, 10});
  const PaperStyleObject l = a4();
  view.SetPaperObject(&l);
  // The height of the area is the limit: 210 / 297 x 393 = 277.9, cut to 277, which is less than
  // the 366 available.
  const int width = static_cast<int>(210.0 / 297.0 * 393);
  EXPECT_EQ(view.GetPaperRect().right - view.GetPaperRect().left, width);
  // Centred across the area: (366 - 277 + 0.5) / 2 + 9 = 53.75, cut to 53.
  EXPECT_EQ(view.GetPaperRect().left, static_cast<int>((366 - width + 0.5) / 2 + 9));
  EXPECT_EQ(view.GetPaperRect().top, 10);
  // The scale comes from the truncated width, 277 / 210, or about 1.319 pixels per millimetre, so
  // a cell of 80 mm is 105 pixels wide.
  EXPECT_DOUBLE_EQ(view.GetScale(), width / 210.0);
  EXPECT_EQ(view.GetCellWidth(), static_cast<int>(80 * width / 210.0));
  EXPECT_TRUE(CPaperPreview::CheckPaper(&l));
  auto world = qd::GWorld::create(384, 413);
  view.Draw(*world);
  // Column 3 is left of the area, which starts at 9, so it shows the surround for any paper.
  EXPECT_EQ(at(*world, 3, 200), 0x008011u);  // green around the paper
  // The first cell's corner: 1.319 x 20 is 26.4, giving column 79 and row 36. Ten pixels down the
  // edge is outline; ten further in is white paper.
  const int x0 = static_cast<int>(view.GetScale() * 20 + view.GetPaperRect().left);
  const int y0 = static_cast<int>(view.GetScale() * 20 + view.GetPaperRect().top);
  EXPECT_EQ(at(*world, x0, y0 + 10), kGreyPixel);  // a cell's outline
  EXPECT_EQ(at(*world, x0 + 10, y0 + 10), kWhitePixel);
}

TEST_F(PaperPreviewTest, LayoutsThatDoNotFitOrAreInvalidAreRed) {
  CPaperPreview view(info_);
  view.SetPreViewEarth({366, 393}, {9, 10});
  const PaperStyleObject over = a4(120, 100);  // 20 + 2 x 120 + 10 > 210
  EXPECT_FALSE(CPaperPreview::CheckPaper(&over));
  view.SetPaperObject(&over);
  auto world = qd::GWorld::create(384, 413);
  view.Draw(*world);
  EXPECT_EQ(at(*world, 3, 200), kRedPixel);
  const int x0 = static_cast<int>(view.GetScale() * 20 + view.GetPaperRect().left);
  const int y0 = static_cast<int>(view.GetScale() * 20 + view.GetPaperRect().top);
  EXPECT_EQ(at(*world, x0, y0 + 10), kGreyPixel);  // cells still outlined
  // Marks the layout invalid, which goes further than not fitting: column 190 lies on the paper
  // (53 to 330) and now turns red as well.
  view.Invalide(0);
  view.Draw(*world);
  EXPECT_EQ(at(*world, 3, 200), kRedPixel);
  EXPECT_EQ(at(*world, 190, 200), kRedPixel);  // no paper, no cells
  // No paper size at all: red, no division by zero.
  PaperStyleObject flat = a4();
  // A height of 0 would be the divisor in the width to height ratio. The scale has to come out as
  // 0, and drawing must still work.
  flat.paperHeight = 0;
  CPaperPreview empty(info_);
  empty.SetPreViewEarth({366, 393}, {9, 10});
  empty.SetPaperObject(&flat);
  EXPECT_EQ(empty.GetScale(), 0);
  empty.Draw(*world);
  EXPECT_EQ(at(*world, 190, 200), kRedPixel);
}

TEST_F(PaperPreviewTest, ThumbnailsReportClicksAndShowTheirSelection) {
  SPaneInfo small{5, 159, 159, true, true, 0, 0, 0};
  CPaperPreviewD thumb(small);
  struct Listener : LListener {
    void ListenToMessage(MessageT m, void* p) override {
      message = m;
      param = p;
    }
    MessageT message = 0;
    void* param = nullptr;
  } listener;
  thumb.AddListener(&listener);
  thumb.Click();
  EXPECT_EQ(listener.message, msg_PaperPreviewClicked);
  EXPECT_EQ(listener.param, static_cast<void*>(&thumb));
  // A click only reports. Leaving the selection to the listener lets a chooser clear the old
  // thumbnail when it selects the new one.
  EXPECT_EQ(thumb.GetStatue(), 0);  // the listener selects
  thumb.SetSelect(1);
  auto world = qd::GWorld::create(159, 159);
  thumb.Draw(*world);
  EXPECT_EQ(at(*world, 0, 80), kRedPixel);
  EXPECT_EQ(at(*world, 2, 80), kRedPixel);
  // The selection frame is three pixels wide, columns 0 to 2, so column 3 is the first one inside
  // it.
  EXPECT_NE(at(*world, 3, 80), kRedPixel);
}
