// The cell preview's geometry, headless: working previews, size modes,
// crops, rotation, alignment, empty cells, captions, auto mode and a picture
// that has gone.
#include "apps/tessaly/core/CCellPreview.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "libs/zelcore/QxZel.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tessaly::test;

namespace {

// A 100 x 100 mm cell (283 points) on A4.
PaperStyleObject cellLayout(float cellW = 100, float cellH = 100) {
  PaperStyleObject l{};
  l.category = 1;
  PP_ToStr255("cell", l.name);
  l.paperWidth = 210, l.paperHeight = 297, l.topMargin = 20, l.leftMargin = 20;
  l.rows = 2, l.columns = 1, l.cellWidth = cellW, l.cellHeight = cellH, l.verticalGap = 10;
  return l;
}

class CellPreviewTest : public TessalyTest {
 protected:
  PrintObject picture(int w, int h, int dpi = 72) {
    PrintObject p{};
    const int n = next_++;
    FSPathMakeSpec(writePicture(pic(n), w, h, colourFor(n)).c_str(), &p.fileSpec);
    p.pixelWidth = static_cast<std::int16_t>(w);
    p.pixelHeight = static_cast<std::int16_t>(h);
    p.xResolution = p.yResolution = static_cast<std::int16_t>(dpi);
    p.printCount = 1;
    p.sizeMode = 2;
    p.alignment = 5;
    p.percentage = 100;
    std::snprintf(p.fileName, sizeof p.fileName, "name");
    std::snprintf(p.dateText, sizeof p.dateText, "2026-12-17");
    return p;
  }
  // The pane as the page preview makes it: offset (1, 1), 100 x 100 pixels.
  void manual(CCellPreview& cell, const PrintObject& p, const PaperStyleObject& l = cellLayout()) {
    const SPoint32 offset{1, 1};
    const SDimension32 size{100, 100};
    cell.SetManualMode(&p, &l, &offset, &size, 0);
  }
  int next_ = 0;
  SPaneInfo info_{14000, 102, 102, true, true, 0, 0, 0};
};

}  // namespace

TEST_F(CellPreviewTest, WorkingPreviewsAreAtMost180Pixels) {
  CCellPreview big(info_), small(info_);
  manual(big, picture(3000, 2000));
  ASSERT_NE(big.GetWorkingPreview(), nullptr);
  EXPECT_EQ(big.GetWorkingPreview()->width, 180);
  EXPECT_EQ(big.GetWorkingPreview()->height, 120);
  manual(small, picture(150, 100));
  EXPECT_EQ(small.GetWorkingPreview()->width, 150);
  EXPECT_EQ(small.GetWorkingPreview()->height, 100);
}

TEST_F(CellPreviewTest, SizeModesAndAlignments) {
  CCellPreview cell(info_);
  PrintObject p = picture(100, 50);  // 100 x 50 points in a 283-point cell
  p.sizeMode = 1;
  manual(cell, p);
  EXPECT_EQ(cell.GetPlacedWidth(), 100 * 100 / 283);
  EXPECT_EQ(cell.GetPlacedHeight(), 100 * 50 / 283);
  PrintObject large = picture(400, 200);  // larger than the cell: fitted
  large.sizeMode = 1;
  manual(cell, large);
  EXPECT_EQ(cell.GetPlacedWidth(), 100);
  EXPECT_EQ(cell.GetPlacedHeight(), 50);
  // Fill on a wide picture: the height fills, equal crops, the odd pixel right.
  PrintObject wide = picture(301, 100);
  wide.sizeMode = 3;
  manual(cell, wide);
  EXPECT_EQ(cell.GetPlacedHeight(), 100);
  EXPECT_EQ(cell.GetPlacedWidth(), 301);
  EXPECT_EQ(cell.GetCropX(), (301 - 100 + 1) / 2);
  EXPECT_EQ(cell.GetPlacement().left, cell.GetVisualCell().left);
  EXPECT_EQ(cell.GetPlacement().right, cell.GetVisualCell().right);
  // Percentage 50 at the bottom right.
  PrintObject half = picture(200, 100);
  half.sizeMode = 4;
  half.percentage = 50;
  half.alignment = 9;
  manual(cell, half);
  EXPECT_EQ(cell.GetPlacedWidth(), 50);
  EXPECT_EQ(cell.GetPlacedHeight(), 25);
  EXPECT_EQ(cell.GetPlacement().right, cell.GetVisualCell().right);
  EXPECT_EQ(cell.GetPlacement().bottom, cell.GetVisualCell().bottom);
}

TEST_F(CellPreviewTest, QuarterTurnsPutALandscapePictureUpright) {
  for (std::int16_t rotation : {1, 3}) {
    CCellPreview cell(info_);
    PrintObject p = picture(200, 100);
    p.rotation = rotation;
    manual(cell, p);
    EXPECT_EQ(cell.GetPlacedHeight(), 100) << rotation;
    EXPECT_EQ(cell.GetPlacedWidth(), 50) << rotation;
    ASSERT_NE(cell.GetShownImage(), nullptr);
    EXPECT_LT(cell.GetShownImage()->width, cell.GetShownImage()->height);
  }
}

TEST_F(CellPreviewTest, EmptyCellsDrawOnlyTheirOutline) {
  CCellPreview cell(info_);
  PrintObject p = picture(100, 100);
  p.printCount = 0;
  manual(cell, p);
  EXPECT_EQ(cell.GetShownImage(), nullptr);
  auto world = qd::GWorld::create(102, 102);
  cell.Draw(*world);
  EXPECT_EQ(world->pixel(0, 50) & 0xFFFFFF, 0u);          // the outline, one pixel outside the cell
  EXPECT_EQ(world->pixel(50, 50) & 0xFFFFFF, 0xFFFFFFu);  // white inside
}

TEST_F(CellPreviewTest, CaptionsJoinNameAndDate) {
  CCellPreview cell(info_);
  PrintObject p = picture(100, 100);
  p.showNameFlag = p.showDateFlag = 1;
  manual(cell, p);
  EXPECT_TRUE(cell.HasCaption());
  EXPECT_EQ(cell.CaptionText(), "name - 2026-12-17");
  p.showDateFlag = 0;
  manual(cell, p);
  EXPECT_EQ(cell.CaptionText(), "name");
  p.showNameFlag = 0;
  p.showDateFlag = 1;
  manual(cell, p);
  EXPECT_EQ(cell.CaptionText(), "2026-12-17");
}

TEST_F(CellPreviewTest, AutoModeCentresTheCellShapeInAWiderPane) {
  CCellPreview cell(info_);
  PrintObject p = picture(100, 100);
  QX_ZEL_TAG* preview = nullptr;
  ASSERT_EQ(qxZelCreate(&preview, QX_MODE_RGB, 100, 100, 72, 72, nullptr), 0);
  p.previewImage = preview;
  const PaperStyleObject square = cellLayout(100, 100);
  const SPoint32 offset{8, 41};
  const SDimension32 pane{300, 100};
  cell.SetAutoMode(&p, &square, &offset, &pane);
  EXPECT_EQ(cell.GetVisualCell().left, 8 + 100);
  EXPECT_EQ(cell.GetVisualCell().right - cell.GetVisualCell().left, 100);
  EXPECT_EQ(cell.GetVisualCell().top, 41);
  qxZelRelease(preview);
}

TEST_F(CellPreviewTest, APictureThatHasGoneShowsAPlaceholder) {
  CCellPreview cell(info_);
  PrintObject p = picture(100, 100);
  ::unlink(p.fileSpec.path);
  EXPECT_NO_THROW(manual(cell, p));
  EXPECT_TRUE(cell.IsMissing());
  auto world = qd::GWorld::create(102, 102);
  cell.Draw(*world);
  EXPECT_EQ(world->pixel(20, 50) & 0xFFFFFF, 0xA0A0A0u);  // grey
  EXPECT_EQ(world->pixel(50, 50) & 0xFFFFFF, 0u);         // the cross
  // A layout without a cell size is no division by zero either.
  CCellPreview flat(info_);
  EXPECT_NO_THROW(manual(flat, picture(10, 10), cellLayout(0, 0)));
  EXPECT_TRUE(flat.IsMissing());
}

// A framed cell's preview shows the picture through the frame's shape, as it
// prints: white outside the oval or the rounded corners, the picture inside.
TEST_F(CellPreviewTest, FramedCellsShowThePictureThroughTheirShape) {
  for (std::int16_t shape : {kFrameOval, kFrameRoundRect}) {
    SCOPED_TRACE(shape);
    CCellPreview cell(info_);
    PrintObject p = picture(100, 100);
    p.sizeMode = 3;  // fill: the picture covers the whole cell
    PaperStyleObject l = cellLayout();
    l.frameShape = shape;
    manual(cell, p, l);
    auto world = qd::GWorld::create(102, 102);
    cell.Draw(*world);
    EXPECT_EQ(world->pixel(3, 3) & 0xFFFFFF, 0xFFFFFFu);   // outside the shape, in the cell's corner
    EXPECT_NE(world->pixel(20, 80) & 0xFFFFFF, 0xFFFFFFu);  // the picture inside
  }
}

// The preview shows the effect as it prints: black and white is grey.
TEST_F(CellPreviewTest, ThePreviewShowsTheEffect) {
  CCellPreview cell(info_);
  PrintObject p = picture(100, 100);
  p.effect = kEffectMono;
  manual(cell, p);
  auto world = qd::GWorld::create(102, 102);
  cell.Draw(*world);
  const std::uint32_t px = world->pixel(20, 80) & 0xFFFFFF;
  EXPECT_EQ(px >> 16 & 0xFF, px >> 8 & 0xFF);
  EXPECT_EQ(px >> 8 & 0xFF, px & 0xFF);
  EXPECT_NE(px, 0xFFFFFFu);
}
