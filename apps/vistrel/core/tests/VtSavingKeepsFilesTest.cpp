// Saving never spoils a file: annotations alone go to the viewer database
// and leave the file's bytes as they were; a turn or a crop rewrites the
// file in its own format, each page with its own compression, a JPEG at the
// quality its tables tell, a lossless page pixel for pixel. The files are
// made by the system's own tools (ImageMagick, libtiff, exiftool), as a
// camera or a scanner would leave them.
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"
#include "apps/vistrel/core/canvas/VtPlacedAnnotations.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/imageio/ImageIO.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <cmath>
#include <regex>

using suite::imageio::Bitmap;
namespace ui = suite::ui;

namespace {

constexpr const char* kConvert = "/usr/bin/convert";
constexpr int kQualityTolerance = 2;
// A losslessly turned JPEG decodes to its turned picture but for the decoder's rounding at block edges.
constexpr int kTransformTolerance = 8;

// The compression of each page as tiffinfo reports it.
std::vector<std::string> tiffCompressions(const std::string& path) {
  const std::string info = suite::test::runProgram("/usr/bin/tiffinfo", {path}).out;
  std::vector<std::string> out;
  const std::regex scheme("Compression Scheme: ([^\\n]+)");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), scheme); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

// The JPEG quality ImageMagick estimates from the file's tables.
int jpegQuality(const std::string& path) {
  const std::string q = suite::test::runProgram("/usr/bin/identify", {"-format", "%Q", path}).out;
  return q.empty() ? -1 : std::stoi(q);
}

Bitmap readPage(const std::string& path, int page = 0) {
  auto s = suite::imageio::ImageSource::open(path);
  return s ? s->image(page).value_or(Bitmap{}) : Bitmap{};
}

int pageCount(const std::string& path) {
  auto s = suite::imageio::ImageSource::open(path);
  return s ? s->count() : 0;
}

// The page turned a quarter counter-clockwise, as the left turn shows it.
Bitmap turnedLeft(const Bitmap& b) {
  Bitmap out{b.height, b.width, std::vector<std::uint32_t>(b.pixels.size())};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          b.pixels[static_cast<std::size_t>(x) * b.width + (b.width - 1 - y)];
  return out;
}

// The largest difference of one colour channel between two pictures of one size (256 when the sizes differ).
int maxDifference(const Bitmap& a, const Bitmap& b) {
  if (a.width != b.width || a.height != b.height) return 256;
  int most = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift : {0, 8, 16})
      most = std::max(most, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) - static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
  return most;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    if ((a.pixels[i] | 0xFF000000u) != (b.pixels[i] | 0xFF000000u)) return false;
  return true;
}

struct Case {
  const char* name;
  // convert's arguments after the source picture, then the tool that finishes the file (may be empty).
  std::vector<std::string> convert;
  std::vector<std::string> finish;
  int pages;
  std::vector<std::string> compressions;  // tiffinfo's names, per page (TIFF only)
  int quality;                             // JPEG only
  bool lossless;
};

class VtSavingKeepsFilesTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override { ASSERT_EQ(qxZelInit(nullptr), 0); }
  void TearDown() override { qxZelTerm(); }
  VtSavingKeepsFilesTest() {
    window.accept = [](const std::string&) { return true; };
    window.systemLanguageID = [] { return 2; };
    window.awakeFromNib();
  }
  std::string make(const Case& c) {
    const std::string path = sandbox.path(c.name);
    // A scanned-looking page: a gradient with texture, not one flat colour.
    std::vector<std::string> args = {"-size", "320x240", "-seed", "7", "plasma:fractal", "-blur", "0x1"};
    for (int i = 1; i < c.pages; ++i)
      for (const char* more : {"(", "-size", "320x240", "gradient:white-black", "-swirl", "90", ")"}) args.push_back(more);
    args.insert(args.end(), c.convert.begin(), c.convert.end());
    args.push_back(path);
    const auto made = suite::test::runProgram(kConvert, args);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    if (!c.finish.empty()) {
      std::vector<std::string> finish(c.finish.begin() + 1, c.finish.end());
      for (std::string& a : finish)
        if (a == "FILE") a = path;
      const auto done = suite::test::runProgram(c.finish[0], finish);
      EXPECT_EQ(done.exitCode, 0) << done.err;
    }
    return path;
  }
  VtImageView& canvas() { return window.imagePageController()->vtImageView(); }
  void addStampAndLine() {
    auto line = std::make_shared<AnnotationLineObject>();
    line->addPointToSLineObject(vtPoint(10, 10), 0);
    line->addPointToSLineObject(vtPoint(200, 150), 1);
    line->setObjLineWidth(6);
    canvas().list(VtListKind::sLine).items.push_back(line);
    canvas().recordAnnotationStep(kVtSLineAddedStep, 0);
    auto stamp = std::make_shared<AnnotationStampObject>();
    stamp->setOriginalStampRect({100, 100, 120, 40});
    stamp->setStampType(1);
    stamp->setStampText("PAID");
    canvas().list(VtListKind::stamp).items.push_back(stamp);
    canvas().recordAnnotationStep(kVtStampAddedStep, 0);
  }
  std::size_t storedRows(const std::string& path) {
    const int32_t id = window.vtDBMgr()->fileIDInObjectTable(path, 0);
    return id < 0 ? 0 : window.vtDBMgr()->recordIDListWithFileID(id).size();
  }
  std::string settings = sandbox.path("settings");
  bool madeSettings = std::filesystem::create_directories(settings);
  VtWindowController window{settings, false};
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"camera.jpg", {"-quality", "90"}, {"/usr/bin/exiftool", "-q", "-overwrite_original", "-Make=Vistrel Camera",
                                          "-Model=K1", "-DateTimeOriginal=2026:01:02 03:04:05", "FILE"}, 1, {}, 90, false},
      {"scan.tif", {"-colorspace", "Gray", "-compress", "LZW"}, {}, 3, {"LZW", "LZW", "LZW"}, 0, true},
      {"fax.tif", {"-monochrome", "-compress", "Group4"}, {}, 2, {"CCITT Group 4", "CCITT Group 4"}, 0, true},
      {"page.png", {}, {}, 1, {}, 0, true},
  };
  return table;
}

}  // namespace

TEST_F(VtSavingKeepsFilesTest, AnnotationsAloneLeaveTheFilesBytes) {
  for (const Case& c : cases()) {
    const std::string path = make(c);
    const std::string before = suite::test::readAll(path);
    window.buildVtFileList({path}, false, 2);
    ASSERT_TRUE(canvas().hasImage()) << c.name;
    // Added, saved.
    addStampAndLine();
    window.saveCurrentFile(false);
    EXPECT_EQ(suite::test::readAll(path), before) << c.name << " after adding";
    EXPECT_EQ(storedRows(path), 2u) << c.name;
    // Moved, saved, shown again: the stamp is where it was moved to.
    auto stamp = std::dynamic_pointer_cast<AnnotationStampObject>(canvas().list(VtListKind::stamp).items.at(0));
    stamp->setOriginalStampRect({30, 40, 120, 40});
    canvas().recordAnnotationStep(kVtStampMovedStep, 0);
    window.saveCurrentFile(false);
    EXPECT_EQ(suite::test::readAll(path), before) << c.name << " after moving";
    window.buildVtFileList({path}, false, 2);
    ASSERT_EQ(canvas().vtStampListCount(), 1) << c.name;
    auto again = std::dynamic_pointer_cast<AnnotationStampObject>(canvas().list(VtListKind::stamp).items.at(0));
    EXPECT_EQ(again->currentStampRect().x, 30) << c.name;
    // Deleted, saved: gone from the database, the file as it was.
    canvas().emptyAnnotationsList();
    canvas().recordAnnotationStep(kVtAnnotationDeletedStep, 0);
    window.saveCurrentFile(false);
    EXPECT_EQ(suite::test::readAll(path), before) << c.name << " after deleting";
    EXPECT_EQ(storedRows(path), 0u) << c.name;
  }
}

TEST_F(VtSavingKeepsFilesTest, ATurnKeepsEachPagesCompressionQualityAndPixels) {
  for (const Case& c : cases()) {
    const std::string path = make(c);
    std::vector<Bitmap> original;
    for (int i = 0; i < c.pages; ++i) original.push_back(readPage(path, i));
    window.buildVtFileList({path}, false, 2);
    window.rotateLeftOrRight(0);
    window.saveCurrentFile(false);
    ASSERT_EQ(pageCount(path), c.pages) << c.name;
    if (!c.compressions.empty()) {
      EXPECT_EQ(tiffCompressions(path), c.compressions) << c.name;
    }
    if (c.quality > 0) {
      EXPECT_NEAR(jpegQuality(path), c.quality, kQualityTolerance) << c.name;
    }
    const Bitmap turned = readPage(path, 0);
    if (c.lossless) {
      EXPECT_TRUE(samePixels(turned, turnedLeft(original[0]))) << c.name;
      for (int i = 1; i < c.pages; ++i) EXPECT_TRUE(samePixels(readPage(path, i), original[i])) << c.name << " page " << i;
    } else {
      // A JPEG of whole blocks is turned without re-encoding: its Exif stays and its pixels are the turned ones.
      EXPECT_NE(suite::test::runProgram("/usr/bin/exiftool", {"-s3", "-Make", path}).out.find("Vistrel Camera"),
                std::string::npos)
          << c.name;
      EXPECT_LE(maxDifference(turned, turnedLeft(original[0])), kTransformTolerance) << c.name;
    }
  }
}

// A large page shown at its fitting zoom holds only a copy of about the
// view's size; a change saved is made from its own pixels, every one of them.
TEST_F(VtSavingKeepsFilesTest, APageShownFromAReducedCopyIsSavedFromItsOwnPixels) {
  const Case scan{"large.tif", {"-resize", "2400x1800!", "-colorspace", "Gray", "-compress", "LZW"}, {}, 1, {"LZW"}, 0, true};
  const std::string path = make(scan);
  const Bitmap original = readPage(path);
  ASSERT_EQ(original.width, 2400);
  window.buildVtFileList({path}, false, 2);
  VtImagePageController* page = window.imagePageController();
  ASSERT_NE(page, nullptr);
  page->vtScrollView().setFrameSize({800, 600});
  window.windowBottomButtonAction(VtWindowController::fitToWButton);
  window.switchToProperContentView(0, true);
  ASSERT_LT(canvas().zoomValue(), 0.5);
  EXPECT_FALSE(canvas().holdsWholePage());
  const VtSize frame = canvas().frameSize();
  const Bitmap shown = canvas().render({0, 0, std::round(frame.width), std::round(frame.height)});
  EXPECT_EQ(shown.width, std::lround(frame.width));
  window.invertImage();
  window.saveCurrentFile(false);
  Bitmap inverted = original;
  for (std::uint32_t& p : inverted.pixels) p = (p & 0xFF000000u) | (~p & 0x00FFFFFFu);
  EXPECT_TRUE(samePixels(readPage(path), inverted));
  EXPECT_EQ(tiffCompressions(path), scan.compressions);
}

TEST_F(VtSavingKeepsFilesTest, AJpegOfPartBlocksIsTurnedByReencodingAtItsOwnQuality) {
  const Case odd{"odd.jpg", {"-resize", "321x241!", "-quality", "90"}, {}, 1, {}, 90, false};
  const std::string path = make(odd);
  const Bitmap original = readPage(path);
  ASSERT_EQ(original.width, 321);
  window.buildVtFileList({path}, false, 2);
  window.rotateLeftOrRight(0);
  window.saveCurrentFile(false);
  const Bitmap turned = readPage(path);
  EXPECT_EQ(turned.width, 241);
  EXPECT_EQ(turned.height, 321);
  EXPECT_NEAR(jpegQuality(path), 90, kQualityTolerance);
}

TEST_F(VtSavingKeepsFilesTest, ACropIsSavedAndSavedAsWithoutALossyStep) {
  for (const Case& c : cases()) {
    const std::string path = make(c);
    const Bitmap original = readPage(path);
    window.buildVtFileList({path}, false, 2);
    // The rubber band in canvas units (y up) at the page's zoom.
    const double z = canvas().zoomValue();
    canvas().setCurrentSelectionRect({40 * z, 60 * z, 100 * z, 80 * z});
    window.setNewContentForCroppedImage();
    ASSERT_EQ(canvas().vtOriginalImageSize(), (VtSize{100, 80})) << c.name;
    // The crop cut from the file's own pixels: rows from the top start at 240 - 60 - 80.
    Bitmap expected{100, 80, std::vector<std::uint32_t>(100 * 80)};
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x)
        expected.pixels[static_cast<std::size_t>(y) * 100 + x] = original.pixels[static_cast<std::size_t>(y + 100) * 320 + x + 40];
    // Save As PNG carries the page's own pixels, also from a JPEG.
    suite::ui::PanelScript panels;
    panels.answer({true, {sandbox.path(std::string("crop-of-") + c.name + ".png")}, std::nullopt, 4, std::nullopt});
    window.saveCurrentFile(true);
    const Bitmap savedAs = readPage(sandbox.path(std::string("crop-of-") + c.name + ".png"));
    EXPECT_TRUE(samePixels(savedAs, expected)) << c.name;
    // Saved in place: the file's own storage.
    window.saveCurrentFile(false);
    EXPECT_EQ(readPage(path).width, 100) << c.name;
    if (!c.compressions.empty()) {
      EXPECT_EQ(tiffCompressions(path).front(), c.compressions.front()) << c.name;
    }
    if (c.quality > 0) {
      EXPECT_NEAR(jpegQuality(path), c.quality, kQualityTolerance) << c.name;
    }
    if (c.lossless) {
      EXPECT_TRUE(samePixels(readPage(path), expected)) << c.name;
    }
  }
}

namespace {

// Each page's stored data as the file holds it: its strips' bytes, still compressed.
std::vector<std::string> storedPages(const std::string& path) {
  std::vector<std::string> pages;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (!tiff) return pages;
  do {
    std::string data;
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
      std::string strip(static_cast<std::size_t>(TIFFGetStrileByteCount(tiff, s)), '\0');
      if (TIFFReadRawStrip(tiff, s, strip.data(), static_cast<tmsize_t>(strip.size())) < 0) strip = "unreadable";
      data += strip;
    }
    pages.push_back(std::move(data));
  } while (TIFFReadDirectory(tiff));
  TIFFClose(tiff);
  return pages;
}

}  // namespace

// A scan whose pages are stored differently: an LZW grey page and two
// JPEG-compressed colour pages. Turning the first page rewrites it alone;
// the JPEG pages kept are copied as stored, never compressed again.
TEST_F(VtSavingKeepsFilesTest, AMultiPageTiffsKeptPagesAreCopiedAsStored) {
  const std::string lzw = sandbox.path("lzw.tif"), jpeg = sandbox.path("jpeg.tif"), path = sandbox.path("mixed.tif");
  for (const auto& [file, args] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {lzw, {"-size", "320x240", "gradient:white-black", "-swirl", "90", "-colorspace", "Gray", "-compress", "LZW"}},
           {jpeg, {"-size", "320x240", "-seed", "7", "plasma:fractal", "-size", "320x240", "-seed", "9", "plasma:fractal",
                   "-compress", "JPEG", "-quality", "80"}}}) {
    std::vector<std::string> a = args;
    a.push_back(file);
    const auto made = suite::test::runProgram(kConvert, a);
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  const auto joined = suite::test::runProgram("/usr/bin/tiffcp", {lzw, jpeg, path});
  ASSERT_EQ(joined.exitCode, 0) << joined.err;
  ASSERT_EQ(tiffCompressions(path), (std::vector<std::string>{"LZW", "JPEG", "JPEG"}));
  const std::vector<std::string> stored = storedPages(path);
  ASSERT_EQ(stored.size(), 3u);
  const Bitmap first = readPage(path, 0), second = readPage(path, 1), third = readPage(path, 2);

  window.buildVtFileList({path}, false, 2);
  window.rotateLeftOrRight(0);
  window.saveCurrentFile(false);

  EXPECT_EQ(tiffCompressions(path), (std::vector<std::string>{"LZW", "JPEG", "JPEG"}));
  const std::vector<std::string> now = storedPages(path);
  ASSERT_EQ(now.size(), 3u);
  EXPECT_NE(now[0], stored[0]);
  EXPECT_TRUE(now[1] == stored[1]) << "the second page was stored anew";
  EXPECT_TRUE(now[2] == stored[2]) << "the third page was stored anew";
  EXPECT_TRUE(samePixels(readPage(path, 0), turnedLeft(first)));
  EXPECT_TRUE(samePixels(readPage(path, 1), second));
  EXPECT_TRUE(samePixels(readPage(path, 2), third));
}
