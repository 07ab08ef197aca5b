// A phone photo the camera stored turned (orientation 6) converts the way
// round it shows: every conversion of the browser, into each format and
// through merges and splits, writes it upright.
#include "apps/dossimo/core/DsDocumentConverter.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/tests/TurnedPhoto.h"
#include "platform/pdf/PDF.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <functional>

namespace io = suite::imageio;
using namespace suite::imageio::test;

namespace {

// The longest side a written PDF page is drawn at to be looked at.
constexpr int kPdfLookSide = 96;

// Whether every page of a written file (an image file or a PDF) shows the
// photo upright.
bool everyPageUpright(const std::string& path) {
  if (path.ends_with(".pdf")) {
    auto doc = suite::pdf::Document::open(path);
    if (!doc || doc->pageCount() < 1) return false;
    for (int i = 0; i < doc->pageCount(); ++i) {
      auto page = doc->renderPage(i, kPdfLookSide);
      if (!page || !showsPhotoUpright(io::Bitmap{page->width, page->height, std::move(page->pixels)})) return false;
    }
    return true;
  }
  auto source = io::ImageSource::open(path);
  if (!source) return false;
  for (int i = 0; i < source->count(); ++i)
    if (!fileShowsPhotoUpright(path, i)) return false;
  return true;
}

class DsTurnedPhotoConversionTest : public suite::test::SandboxTest {};

}  // namespace

TEST_F(DsTurnedPhotoConversionTest, EveryConversionWritesTheTurnedPhotoUpright) {
  const std::string jpeg = writeTurnedPhoto(sandbox.path("in/phone.jpg"));
  const std::string tiff = writeTurnedPhoto(sandbox.path("in/phone.tif"), 2);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_FALSE(tiff.empty());
  // The fixture is stored sideways, as a camera stores it.
  ASSERT_FALSE(showsPhotoUpright(*io::ImageSource::open(jpeg)->image(0)));
  ASSERT_TRUE(fileShowsPhotoUpright(jpeg));

  // Each conversion: what it writes (one file, or the files it answers).
  using Convert = std::function<std::vector<std::string>(const std::string& out)>;
  const auto one = [](bool ok, const std::string& out) { return ok ? std::vector<std::string>{out} : std::vector<std::string>{}; };
  const struct Case {
    const char* name;
    const char* out;
    Convert convert;
  } cases[] = {
      {"Save As JPEG to PNG", "a.png",
       [&](const std::string& out) {
         return one(DsDocumentConverter().convertFileToSave({jpeg, -1, 1, 0}, out, "PNG", {72, 72}) == 1, out);
       }},
      {"Save As JPEG to TIFF", "a.tif",
       [&](const std::string& out) {
         return one(DsDocumentConverter().convertFileToSave({jpeg, -1, 1, 0}, out, "TIFF", {72, 72}) == 1, out);
       }},
      {"Save As JPEG to PDF", "a.pdf",
       [&](const std::string& out) {
         return one(DsDocumentConverter().convertFileToSave({jpeg, -1, 1, 0}, out, "PDF", {72, 72}) == 1, out);
       }},
      {"Save As a TIFF page to PNG", "p.png",
       [&](const std::string& out) {
         return one(DsDocumentConverter().convertFileToSave({tiff, 1, 1, 0}, out, "PNG", {72, 72}) == 1, out);
       }},
      {"merge into a multi-page TIFF", "m.tif",
       [&](const std::string& out) { return one(DsDocumentConverter().mergeToMutiTiffImage({jpeg, tiff}, out) == 1, out); }},
      {"split a multi-page TIFF", "s.tif",
       [&](const std::string& out) { return DsDocumentConverter().splitMultiTiffToTiff(tiff, out).value_or(std::vector<std::string>{}); }},
      {"converted to PNG", "c.png",
       [&](const std::string& out) { return one(DsUtility().convertAndSaveImage(jpeg, out, 4, DsSize{72, 72}) == 1, out); }},
      {"saved as a multi-page TIFF", "t.tif",
       [&](const std::string& out) { return one(DsUtility().saveAsMutiTiffImage({jpeg, tiff}, out) == 1, out); }},
      {"a multi-page TIFF split into PDFs", "split.pdf",
       [&](const std::string& out) { return DsUtility().splitMultiTiffToPDF(tiff, out); }},
  };
  suite::files::makeFolders(sandbox.path("out"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto written = c.convert(sandbox.path(std::string("out/") + c.out));
    ASSERT_FALSE(written.empty());
    for (const std::string& file : written) EXPECT_TRUE(everyPageUpright(file)) << file;
  }
}

// The black-and-white copy keeps the photo's upright shape.
TEST_F(DsTurnedPhotoConversionTest, TheBlackAndWhiteCopyIsUprightToo) {
  const std::string jpeg = writeTurnedPhoto(sandbox.path("in/phone.jpg"));
  const std::string out = sandbox.path("bw.tif");
  ASSERT_EQ(DsUtility().convertImageToGrayOrBWTIFF(jpeg, out, 1), 1);
  const auto props = io::ImageSource::open(out)->properties(0);
  EXPECT_EQ(props->pixelWidth, kPhotoWidth);
  EXPECT_EQ(props->pixelHeight, kPhotoHeight);
}
