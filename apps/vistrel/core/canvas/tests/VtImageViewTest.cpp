// The canvas shows a page through its chain: fit zoom and centring, the
// filters measured on its rendering, turns and flips, and pages it cannot
// show.
#include "apps/vistrel/core/canvas/tests/CanvasTestSupport.h"
#include "platform/filters/Adjustments.h"
#include "tools/testkit/Sandbox.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <random>

using namespace vtcanvas;

namespace {

class VtImageViewTest : public suite::test::SandboxTest {
 protected:
  std::string write(const std::string& name, const Bitmap& b, std::optional<double> dpi = std::nullopt) {
    const std::string path = sandbox.path(name);
    suite::imageio::WriteOptions o;
    o.dpiWidth = o.dpiHeight = dpi;
    EXPECT_TRUE(suite::imageio::writeImage(path, b, o)) << name;
    return path;
  }
  // ImageMagick's command-line tool makes the kinds of files our writer does not.
  std::string convert(const std::vector<std::string>& args) {
    const auto r = suite::test::runProgram("/usr/bin/convert", args);
    EXPECT_EQ(r.exitCode, 0) << r.err << " (run scripts/deps.sh)";
    return args.back().substr(args.back().find(':') + 1);
  }
};

// Hue angle in degrees of a colour.
double hueAngle(std::uint32_t p) {
  const double r = red(p) / 255.0, g = green(p) / 255.0, b = blue(p) / 255.0;
  return std::fmod(std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b) * 180 / std::numbers::pi + 360, 360);
}

double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

}  // namespace

TEST_F(VtImageViewTest, APageOpensAtItsFitZoomCentredInTheView) {
  struct Case {
    int w, h;
    double viewW, viewH, zoom;
  } cases[] = {
      {400, 300, 800, 600, 1},               // fits: its own size
      {3000, 1000, 1000, 700, 980.0 / 3000},  // wide: by the width
      {3000, 2900, 1000, 700, 680.0 / 2900},  // wide but too tall at that zoom: by the height
      {500, 1500, 1000, 700, 680.0 / 1500},   // tall: by the height
  };
  for (const Case& c : cases) {
    const std::string path = write("page" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png", uniform(c.w, c.h, 0xFF808080u));
    Canvas canvas(c.viewW, c.viewH);
    canvas.page.loadImageFile(path, false);
    VtImageView& v = canvas.view();
    EXPECT_NEAR(v.zoomValue(), c.zoom, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas.storedZoom, c.zoom, 1e-9);
    EXPECT_NEAR(v.frameSize().width, c.w * c.zoom, 1e-6);
    EXPECT_NEAR(v.frameSize().height, c.h * c.zoom, 1e-6);
    const VtPoint o = canvas.page.vtScrollView().clipOrigin();
    EXPECT_NEAR(o.x, (c.w * c.zoom - (c.viewW - 17)) / 2, 1e-3);
    EXPECT_NEAR(o.y, (c.h * c.zoom - (c.viewH - 17)) / 2, 1e-3);
  }
  // The zoom slider: -10 gives the least zoom, +10 eleven, -5 a half; the file keeps it.
  Canvas canvas;
  canvas.page.loadImageFile(write("small.png", uniform(40, 30, 0xFF000000u)), false);
  for (auto [slider, zoom] : {std::pair{-10.0, 0.04}, {10.0, 11.0}, {-5.0, 0.5}}) {
    canvas.view().applyFilterToImage(slider, kVtFilterZoom);
    EXPECT_DOUBLE_EQ(canvas.view().zoomValue(), zoom);
    EXPECT_DOUBLE_EQ(canvas.storedZoom, zoom);
  }
  EXPECT_DOUBLE_EQ(canvas.view().frameSize().width, 20);
}

TEST_F(VtImageViewTest, TheFiltersOnTheCanvasesRendering) {
  // Grey steps, pure colours and a mid grey: every filter has something to change.
  const Bitmap page = drawn(120, 80, [](int x, int y) -> std::uint32_t {
    if (y < 20) return 0xFF000000u | static_cast<std::uint32_t>((x * 2) * 0x010101);
    if (y < 40) return x < 40 ? 0xFFFF0000u : x < 80 ? 0xFF00C000u : 0xFF2040E0u;
    return 0xFF808080u;
  });
  const std::string path = write("filters.png", page);
  Canvas canvas;
  canvas.page.loadImageFile(path, false);
  VtImageView& v = canvas.view();
  const Bitmap plain = canvas.whole();
  ASSERT_EQ(maxDifference(plain, page), 0);

  // Invert twice: the identity.
  v.processTheWholeImage(kVtImageInvert);
  EXPECT_EQ(red(canvas.whole().pixels[0]), 255);
  v.processTheWholeImage(kVtImageInvert);
  EXPECT_EQ(maxDifference(canvas.whole(), page), 0);

  // Neutral values change nothing.
  for (auto [type, value] : {std::pair{kVtFilterSaturation, 1.0}, {kVtFilterContrast, 1.0}, {kVtFilterHue, 0.0}, {kVtFilterExposure, 0.0}}) {
    v.applyFilterToImage(value, type);
    EXPECT_LE(maxDifference(canvas.whole(), page), 1) << type;
  }

  // No saturation: grey.
  v.applyFilterToImage(0, kVtFilterSaturation);
  for (std::uint32_t p : canvas.whole().pixels) {
    ASSERT_LE(std::abs(red(p) - green(p)), 1);
    ASSERT_LE(std::abs(green(p) - blue(p)), 1);
  }
  v.applyFilterToImage(1, kVtFilterSaturation);

  // Brightness +0.2 raises the mid grey by 51.
  v.applyFilterToImage(0.2, kVtFilterBrightness);
  {
    const Bitmap r = canvas.whole();
    EXPECT_NEAR(meanOf(suite::filters::cropPixels(r, 0, 40, 120, 40), green) - 128, 51, 2);
  }
  v.applyFilterToImage(0, kVtFilterBrightness);

  // Hue half a turn: red's angle becomes cyan's.
  v.applyFilterToImage(std::numbers::pi, kVtFilterHue);
  {
    const std::uint32_t p = canvas.whole().pixels[30 * 120 + 10];
    EXPECT_NEAR(hueAngle(p), 180, 3);
    EXPECT_NEAR(hueAngle(0xFFFF0000u), 0, 1e-9);
  }
  v.applyFilterToImage(0, kVtFilterHue);

  // Exposure +1 doubles linear light (mid grey, well below white).
  v.applyFilterToImage(1, kVtFilterExposure);
  {
    const double before = srgbToLinear(128 / 255.0), after = srgbToLinear(green(canvas.whole().pixels[60 * 120 + 60]) / 255.0);
    EXPECT_NEAR(after / before, 2, 0.04);
  }
  v.applyFilterToImage(0, kVtFilterExposure);
  EXPECT_LE(maxDifference(canvas.whole(), page), 1);
}

TEST_F(VtImageViewTest, NoiseRemovalClearsSaltAndKeepsAStraightEdge) {
  Bitmap page = drawn(200, 100, [](int x, int) { return x < 100 ? 0xFF303030u : 0xFFD0D0D0u; });
  const Bitmap clean = page;
  std::mt19937 rng(11);
  std::vector<std::size_t> salt;
  while (salt.size() < page.pixels.size() / 100) {
    const std::size_t at = rng() % page.pixels.size();
    if (page.pixels[at] == 0xFFFFFFFFu) continue;
    page.pixels[at] = 0xFFFFFFFFu;
    salt.push_back(at);
  }
  Canvas canvas;
  canvas.page.loadImageFile(write("salt.png", page), false);
  canvas.view().processTheWholeImage(kVtImageRemoveNoise);
  const Bitmap r = canvas.whole();
  int removed = 0;
  for (std::size_t at : salt) removed += std::abs(red(r.pixels[at]) - red(clean.pixels[at])) <= 1;
  EXPECT_GE(removed * 100, static_cast<int>(salt.size()) * 99) << removed << " of " << salt.size();
  // The edge stays where it was on every row.
  for (int y = 0; y < 100; ++y) {
    EXPECT_EQ(red(r.pixels[static_cast<std::size_t>(y * 200 + 99)]), 0x30) << y;
    EXPECT_EQ(red(r.pixels[static_cast<std::size_t>(y * 200 + 100)]), 0xD0) << y;
  }
}

TEST_F(VtImageViewTest, TurnsAndFlipsMoveThePageOnScreen) {
  // 200 x 100: the left quarter red, a blue corner at the top right.
  const Bitmap page = drawn(200, 100, [](int x, int y) -> std::uint32_t {
    if (x >= 180 && y < 20) return 0xFF0000FFu;
    return x < 50 ? 0xFFFF0000u : 0xFFFFFFFFu;
  });
  Canvas canvas;
  canvas.page.loadImageFile(write("turns.png", page), false);
  VtImageView& v = canvas.view();
  v.processTheWholeImage(kVtImageRotateLeft);
  EXPECT_EQ(v.rotationAngle(), 90);
  EXPECT_EQ(v.frameSize(), (VtSize{100, 200}));
  Bitmap r = canvas.whole();
  ASSERT_EQ(r.width, 100);
  ASSERT_EQ(r.height, 200);
  // A left turn: the page's left edge comes to the bottom, its top-right corner to the top left.
  EXPECT_EQ(r.pixels[0], 0xFF0000FFu);
  EXPECT_EQ(r.pixels[199 * 100 + 50], 0xFFFF0000u);
  EXPECT_EQ(r.pixels[10 * 100 + 50], 0xFFFFFFFFu);
  // A horizontal flip now mirrors the screen left to right.
  v.processTheWholeImage(kVtImageFlipH);
  const Bitmap m = canvas.whole();
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 100; x += 3)
      ASSERT_EQ(m.pixels[static_cast<std::size_t>(y * 100 + x)], r.pixels[static_cast<std::size_t>(y * 100 + 99 - x)]) << x << "," << y;
  v.processTheWholeImage(kVtImageFlipH);
  // Four left turns: back to 0; four right turns pass -90, -180, -270.
  for (int expected : {180, 270, 0}) {
    v.processTheWholeImage(kVtImageRotateLeft);
    EXPECT_EQ(v.rotationAngle(), expected);
  }
  EXPECT_EQ(maxDifference(canvas.whole(), page), 0);
  for (int expected : {-90, -180, -270, 0}) {
    v.processTheWholeImage(kVtImageRotateRight);
    EXPECT_EQ(v.rotationAngle(), expected);
  }
  // At zoom 2 the turned page is twice the size.
  v.applyFilterToImage(1, kVtFilterZoom);
  v.processTheWholeImage(kVtImageRotateRight);
  EXPECT_EQ(v.frameSize(), (VtSize{200, 400}));
  // A part of the canvas renders as the same part of the whole.
  const Bitmap all = canvas.whole(), part = v.render({30, 250, 60, 40});
  ASSERT_EQ(part.width, 60);
  ASSERT_EQ(part.height, 40);
  // Canvas y counts upward: the part's top row is canvas row 400 - 290 from the top.
  EXPECT_EQ(maxDifference(part, suite::filters::cropPixels(all, 30, 400 - 290, 60, 40)), 0);
}

TEST_F(VtImageViewTest, PagesOfMultiPageFilesAndTheirResolution) {
  // Pages of different sizes and depths; the first stores 300 dpi.
  const std::string a = write("a.png", uniform(30, 20, 0xFFFF0000u));
  const std::string b = write("b.png", uniform(50, 40, 0xFF00FF00u));
  const std::string b16 = convert({b, "-depth", "16", "PNG48:" + sandbox.path("b16.png")});
  suite::imageio::WriteOptions grey;
  grey.colour = suite::imageio::WriteOptions::Colour::grey;
  const std::string c = sandbox.path("c.png");
  ASSERT_TRUE(suite::imageio::writeImage(c, uniform(30, 20, 0xFF909090u), grey));
  const std::string tiff = convert({"-density", "300", "-units", "PixelsPerInch", a, b16, c, "TIFF:" + sandbox.path("mixed.tif")});
  Canvas canvas;
  VtImageView& v = canvas.view();
  struct Case {
    int index;
    VtSize size;
  } cases[] = {{0, {30, 20}}, {1, {50, 40}}, {2, {30, 20}}};
  for (const Case& c : cases) {
    v.setMultiTiffIndex(c.index);
    canvas.page.loadImageFile(tiff, false);
    EXPECT_EQ(v.vtOriginalImageSize(), c.size) << c.index;
    EXPECT_EQ(v.originalDPI(), 300);
    EXPECT_TRUE(v.loadError().empty()) << v.loadError();
  }
  EXPECT_EQ(green(canvas.whole().pixels[0]), red(canvas.whole().pixels[0]));  // the grey page
  // A page past the file: an empty canvas.
  v.setMultiTiffIndex(7);
  canvas.page.loadImageFile(tiff, false);
  EXPECT_FALSE(v.hasImage());
  EXPECT_EQ(v.frameSize(), (VtSize{0, 0}));
  EXPECT_EQ(canvas.whole().width, 0);
  // Without a resolution: 72.
  v.setMultiTiffIndex(0);
  canvas.page.loadImageFile(b, false);
  EXPECT_EQ(v.originalDPI(), 72);
}

TEST_F(VtImageViewTest, BadFilesGiveAnEmptyCanvasOrThePage) {
  const std::string good = write("good.png", drawn(64, 48, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 4 + y); }));
  const std::string content = suite::test::readAll(good);
  const std::string truncated = sandbox.write("truncated.png", content.substr(0, content.size() / 3));
  const std::string empty = sandbox.write("empty.jpg", "");
  const std::string text = sandbox.write("text.tif", "not a picture at all");
  // A header that claims 30000 x 30000 pixels, over the image library's limits.
  const std::string huge = sandbox.write("huge.pbm", "P4\n30000 30000\n" + std::string(4096, '\x55'));
  const std::string cmyk = convert({good, "-colorspace", "CMYK", "-quality", "95", "JPG:" + sandbox.path("cmyk.jpg")});
  const std::string deep = convert({good, "-depth", "16", "PNG48:" + sandbox.path("deep.png")});
  const std::string tiny = write("tiny.png", uniform(1, 1, 0xFF123456u));
  struct Case {
    std::string path;
    bool shown;
  } cases[] = {{truncated, false}, {empty, false}, {text, false}, {sandbox.path("missing.png"), false},
               {huge, false},      {cmyk, true},   {deep, true},  {tiny, true}};
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.page.loadImageFile(c.path, false);
    VtImageView& v = canvas.view();
    EXPECT_EQ(v.hasImage(), c.shown) << c.path << ": " << v.loadError();
    EXPECT_EQ(v.loadError().empty(), c.shown) << c.path;
    // Every command and slider still answers on what is there.
    v.processTheWholeImage(kVtImageRotateLeft);
    v.applyFilterToImage(0.3, kVtFilterBrightness);
    v.markImageProcessStatus();
    const Bitmap r = canvas.whole();
    EXPECT_EQ(r.width > 0, c.shown) << c.path;
    (void)v.thumbnailImage();
  }
  Canvas canvas;
  canvas.page.loadImageFile(cmyk, false);
  const Bitmap r = canvas.whole();
  EXPECT_NEAR(red(r.pixels[10 * 64 + 10]), 0, 8);
  EXPECT_NEAR(blue(r.pixels[10 * 64 + 10]), 50, 8);
}

TEST_F(VtImageViewTest, DamagedSliderValuesChangeNothing) {
  const Bitmap page = drawn(40, 30, [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>((x * 6) << 8 | y * 8); });
  Canvas canvas;
  canvas.page.loadImageFile(write("p.png", page), false);
  VtImageView& v = canvas.view();
  const double zoom = v.zoomValue();
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
    for (int type = kVtFilterZoom; type <= kVtFilterExposure; ++type) v.applyFilterToImage(bad, type);
  EXPECT_EQ(v.zoomValue(), zoom);
  EXPECT_EQ(v.sliderValues(), VtImageProcessStatus{});
  EXPECT_EQ(maxDifference(canvas.whole(), page), 0);
  // A status read from a damaged setting takes the defaults where its numbers are bad.
  suite::plist::Dict d;
  d.set(kVtBrightnessKey, std::numeric_limits<double>::quiet_NaN());
  d.set(kVtContrastKey, 1.5);
  d.set(kVtHueKey, std::string("red"));
  const VtImageProcessStatus s = VtImageProcessStatus::fromDict(d);
  EXPECT_EQ(s.brightness, 0);
  EXPECT_EQ(s.contrast, 1.5f);
  EXPECT_EQ(s.hue, 0);
  v.setCurrentImageSelectProcessStatus(VtImageProcessStatus{std::nanf(""), 0, 1, 0, 0, 0, 0});
  EXPECT_EQ(v.sliderValues().saturation, 1);
}

TEST_F(VtImageViewTest, AtASmallZoomTheColourStepsWorkOnTheReducedPage) {
  // 2000 x 1000 in a 500 x 400 view: zoom 0.24, the page reduced by blocks of 4.
  const Bitmap page = drawn(2000, 1000, [](int x, int) { return x < 1000 ? 0xFF808080u : 0xFF2060A0u; });
  Canvas canvas(500, 400);
  canvas.page.loadImageFile(write("big.png", page), false);
  VtImageView& v = canvas.view();
  ASSERT_NEAR(v.zoomValue(), 0.24, 1e-9);
  const Bitmap plain = canvas.whole();
  ASSERT_EQ(plain.width, 480);
  ASSERT_EQ(plain.height, 240);
  EXPECT_EQ(plain.pixels[100 * 480 + 100], 0xFF808080u);
  EXPECT_EQ(plain.pixels[100 * 480 + 400], 0xFF2060A0u);
  v.applyFilterToImage(0.2, kVtFilterBrightness);
  Bitmap r = canvas.whole();
  EXPECT_NEAR(green(r.pixels[100 * 480 + 100]) - 128, 51, 2);
  // A part is the same part of the whole, also past the canvas's edge.
  const Bitmap part = v.render({400, 200, 100, 60});
  ASSERT_EQ(part.width, 100);
  // Its top 20 rows and right 20 columns lie past the canvas (transparent).
  EXPECT_EQ(part.pixels[0], 0u);
  EXPECT_EQ(part.pixels[30 * 100 + 90], 0u);
  EXPECT_EQ(part.pixels[20 * 100 + 0], r.pixels[0 * 480 + 400]);
  EXPECT_EQ(part.pixels[59 * 100 + 79], r.pixels[39 * 480 + 479]);
  // With noise removal the neighbourhood links run too; a turn keeps the colours.
  v.processTheWholeImage(kVtImageRemoveNoise);
  v.processTheWholeImage(kVtImageRotateLeft);
  r = canvas.whole();
  ASSERT_EQ(r.width, 240);
  ASSERT_EQ(r.height, 480);
  EXPECT_NEAR(green(r.pixels[400 * 240 + 100]) - 128, 51, 2);
  EXPECT_NEAR(blue(r.pixels[50 * 240 + 100]), 0xA0 + 51, 2);
}

// A page of a file is read at the reduction each render needs: shown at a
// fraction of its size it is never read whole; its own pixels are read once,
// when a render at half size or more asks for them; a reduction the file
// cannot give is asked for once, not at every paint.
TEST(VtImageRendererTest, APageIsReadAtTheReductionARenderNeedsAndOnce) {
  constexpr int kWidth = 400, kHeight = 300;
  const Bitmap page{kWidth, kHeight, std::vector<std::uint32_t>(kWidth * kHeight, 0xFF808080u)};
  struct Case {
    const char* name;
    double zoom;
    bool wholeReadable;
    std::vector<int> asked;  // the reductions read, in order, over two renders
    bool drawn;
  };
  const Case cases[] = {
      {"a fifth", 0.2, true, {5}, true},
      {"a third", 0.34, true, {2}, true},
      {"actual size", 1.0, true, {1}, true},
      {"enlarged", 2.0, true, {1}, true},
      {"whole unreadable", 1.0, false, {1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> asked;
    VtImageRenderer renderer;
    renderer.setPage(kWidth, kHeight, [&](int factor, suite::imageio::Error* error) -> std::optional<Bitmap> {
      asked.push_back(factor);
      if (factor == 1 && !c.wholeReadable) {
        if (error) *error = {suite::imageio::ErrorCode::corrupt, "damaged"};
        return std::nullopt;
      }
      return factor == 1 ? page : suite::filters::reduceByBlocks(page, factor);
    });
    EXPECT_TRUE(renderer.hasPage());
    const VtRect area{0, 0, kWidth * c.zoom, kHeight * c.zoom};
    for (int i = 0; i < 2; ++i) {
      const Bitmap drawn = renderer.render({}, c.zoom, area);
      EXPECT_EQ(drawn.width > 0, c.drawn);
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(renderer.holdsWholePage(), c.zoom > VtImageRenderer::kReduceBelowZoom && c.wholeReadable);
  }
}
