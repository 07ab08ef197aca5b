// The canvas's renderings for output: eraser strokes burnt in the colour
// they are shown in and mirrored with a later flip, a turned page keeping
// its pixels, the PDF page's resolution, and the selection written for
// recognition from the page shown.
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"
#include "apps/vistrel/core/canvas/tests/CanvasTestSupport.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>

using namespace vtcanvas;

namespace {

class VtCanvasOutputTest : public suite::test::SandboxTest {
 protected:
  std::uint32_t at(const Bitmap& b, int x, int y) {
    return b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)];
  }
  Canvas canvas{2000, 2000};  // zoom 1 for pages up to 1980
};

}  // namespace

TEST_F(VtCanvasOutputTest, AnEraserStrokeIsBurntAsShownAndFollowsALaterFlip) {
  const std::string page = sandbox.path("page.png");
  ASSERT_TRUE(suite::imageio::writeImage(page, uniform(400, 200, 0xFF000000u)));
  VtImageView& v = canvas.view();
  v.setNewImageURL(page, false);
  ASSERT_DOUBLE_EQ(v.zoomValue(), 1);
  auto stroke = std::make_shared<EraserObject>();
  stroke->setEraserColor({0, 0, 1, 1});  // shown in blue
  for (int x = 10; x <= 60; x += 5) stroke->setOnePointToEraseList(vtPoint(x, 150));  // y up: row 50
  v.list(VtListKind::eraser).items.push_back(stroke);
  v.setSaveOrSaveAs(VtImageView::kSaveAsPDF, std::nullopt);
  Bitmap out = v.currentNSImage();
  ASSERT_EQ(out.width, 400);
  EXPECT_EQ(at(out, 30, 50), 0xFF0000FFu);
  EXPECT_EQ(at(out, 30, 150), 0xFF000000u);
  // Flipped after the stroke: the stroke stays on the pixels it covered, now at the right.
  v.processTheWholeImage(kVtImageFlipH);
  out = v.currentNSImage();
  EXPECT_EQ(at(out, 400 - 30, 50), 0xFF0000FFu);
  EXPECT_EQ(at(out, 30, 50), 0xFF000000u);
}

TEST_F(VtCanvasOutputTest, ATurnedPageKeepsItsPixelsAndThePDFPageItsSize) {
  struct Case {
    int w, h;
    double zoomView;  // the view's side
    int outW, outH;
    double dpi;  // 595 wide (landscape) or 770 high
  } cases[] = {{2000, 1000, 700, 1000, 2000, 2000 / 770.0 * 72}, {1000, 600, 400, 600, 1000, 1000 / 770.0 * 72}};
  for (const Case& c : cases) {
    Canvas small(c.zoomView, c.zoomView);
    const std::string page = sandbox.path("p" + std::to_string(c.w) + ".png");
    ASSERT_TRUE(suite::imageio::writeImage(page, uniform(c.w, c.h, 0xFF808080u)));
    small.view().setNewImageURL(page, false);
    ASSERT_LT(small.view().zoomValue(), 1);
    small.view().processTheWholeImage(kVtImageRotateLeft);
    const Bitmap out = small.view().currentCGImageRef();
    EXPECT_EQ(out.width, c.outW) << c.w;
    EXPECT_EQ(out.height, c.outH) << c.w;
    small.view().setSaveOrSaveAs(VtImageView::kSaveAsPDF, std::nullopt);
    const auto [pdfPage, dpi] = small.view().fitToPageSizeCGImageRef();
    EXPECT_EQ(pdfPage.width, c.outW);
    EXPECT_NEAR(dpi, c.dpi, 1e-9) << c.w;
  }
  // Landscape: 595 points wide.
  Canvas wide(700, 700);
  const std::string page = sandbox.path("wide.png");
  ASSERT_TRUE(suite::imageio::writeImage(page, uniform(2000, 1000, 0xFF808080u)));
  wide.view().setNewImageURL(page, false);
  wide.view().setSaveOrSaveAs(VtImageView::kSaveAsPDF, std::nullopt);
  EXPECT_NEAR(2000 / wide.view().fitToPageSizeCGImageRef().second * 72, 595, 1e-9);
  // A file that states its resolution keeps it: an A4 scan at 300 dpi makes an A4 page (595 x 842 points).
  const std::string a4 = sandbox.path("a4.png");
  suite::imageio::WriteOptions at300;
  at300.dpiWidth = at300.dpiHeight = 300;
  ASSERT_TRUE(suite::imageio::writeImage(a4, uniform(2480, 3508, 0xFFFFFFFFu), at300));
  wide.view().setNewImageURL(a4, false);
  const auto [a4Page, a4Dpi] = wide.view().fitToPageSizeCGImageRef();
  EXPECT_NEAR(a4Page.width / a4Dpi * 72, 595.3, 0.5);
  EXPECT_NEAR(a4Page.height / a4Dpi * 72, 841.9, 0.5);
}

TEST_F(VtCanvasOutputTest, TheSelectionForRecognitionIsCutFromThePageShown) {
  std::vector<Bitmap> pages;
  for (std::uint32_t c : {0xFF110000u, 0xFF002200u, 0xFF000033u}) pages.push_back(uniform(300, 200, c));
  const std::string tif = sandbox.path("three.tif");
  suite::imageio::WriteOptions o;
  o.format = "TIFF";
  ASSERT_TRUE(suite::imageio::writeImages(tif, pages, o));
  VtImageView& v = canvas.view();
  v.setMultiTiffIndex(2);
  v.setNewImageURL(tif, false);
  v.setCurrentSelectionRect({50, 40, 100, 60});
  const std::string folder = sandbox.path("settings");
  const std::string first = v.saveSelectedImageToOCR(tif, folder);
  EXPECT_EQ(first, folder + "/three-selectionOCR.jpg");
  auto source = suite::imageio::ImageSource::open(first);
  ASSERT_TRUE(source);
  const Bitmap cut = source->image(0).value_or(Bitmap{});
  EXPECT_EQ(cut.width, 100);
  EXPECT_EQ(cut.height, 60);
  EXPECT_NEAR(blue(cut.pixels[cut.pixels.size() / 2]), 0x33, 6);  // page 3
  EXPECT_EQ(v.saveSelectedImageToOCR(tif, folder), folder + "/three-selectionOCR-1.jpg");
}

TEST_F(VtCanvasOutputTest, APrintedStampShowsThePageThroughItsTransparentPixels) {
  const std::string page = sandbox.path("page.png");
  ASSERT_TRUE(suite::imageio::writeImage(page, uniform(400, 200, 0xFF336699u)));
  VtImageView& v = canvas.view();
  v.setNewImageURL(page, false);
  ASSERT_DOUBLE_EQ(v.zoomValue(), 1);
  // A stamp picture: its left half transparent, its right half opaque red, a half-transparent stripe between.
  Bitmap picture = uniform(100, 50, 0x00000000u);
  for (int y = 0; y < 50; ++y)
    for (int x = 40; x < 100; ++x) picture.pixels[static_cast<std::size_t>(y * 100 + x)] = x < 60 ? 0x80FF0000u : 0xFFFF0000u;
  auto stamp = std::make_shared<AnnotationStampObject>();
  stamp->setStampType(0);
  stamp->setStampImageData("", std::make_shared<const Bitmap>(picture));
  stamp->setOriginalStampRect({100, 50, 100, 50});  // y up: rows 100 to 149 from the top
  v.list(VtListKind::stamp).items.push_back(stamp);
  v.setSaveOrSaveAs(VtImageView::kPrintCopy, std::nullopt);
  const Bitmap out = v.currentNSImage();
  ASSERT_EQ(out.width, 400);
  EXPECT_EQ(at(out, 120, 125), 0xFF336699u);  // the page through the transparent part
  EXPECT_EQ(at(out, 180, 125), 0xFFFF0000u);  // the opaque part
  const std::uint32_t half = at(out, 150, 125);  // half of each
  EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), (0xFF + 0x33) / 2, 2);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 0x99 / 2, 2);
}
