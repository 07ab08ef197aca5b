// Robustness: every reader, thumbnail reader and information reader on a
// corpus of damaged files (made by fixtures/make-damaged.py, plus inputs the
// fuzz targets found) gives a status and never crashes or overruns; whatever
// record comes back is whole and can be written again.

#include "libs/zelcore/QxJpeg.h"
#include "libs/zelcore/QxPng.h"
#include "libs/zelcore/file/Sniff.h"
#include "libs/zelcore/tests/FileSupport.h"

#include <map>

namespace zeltest {
namespace {

// Runs each reader over each damaged file and judges the outcome by two rules: the status belongs
// to a known family, and a record that comes with status 0 can be read and saved. A crash or
// overrun needs no check of its own, because it ends the test program or trips a memory checker.
class DamagedFilesTest : public ZelTest {
 protected:
  void TearDown() override {
    // GIF support is a library-wide switch that the tests below turn on. Resetting it here also
    // covers a test that an ASSERT ended early, since TearDown still runs then.
    qxEnableGIFSupport(0);
    ZelTest::TearDown();
  }

  static std::vector<std::string> corpus() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(fixturePath("damaged")))
      files.push_back(e.path().string());
    // Directory iteration has no specified order; sorting makes each run visit the files in the
    // same sequence, so a failure that depends on order can be repeated.
    std::sort(files.begin(), files.end());
    return files;
  }

  // A status is success or one of the library's families.
  static void expectStatus(int16_t status, const std::string& what) {
    // 1 is the PNG codec's one failure status.
    EXPECT_TRUE(status == 0 || status == 1 || (status >= 1000 && status < 5000)) << what << ": " << status;
  }

  // A record handed back must be usable: all rows readable, and writable again.
  void checkRecord(QX_ZEL_TAG* image, const std::string& what) {
    // A null image ends the check without a failure, so status 0 with no record is accepted here.
    if (!image) return;
    // Both sizes must be positive before the row buffer and the loop use them. A failed ASSERT
    // leaves just this function; the caller carries on and still releases the image.
    ASSERT_GT(image->width, 0) << what;
    ASSERT_GT(image->height, 0) << what;
    // Three bytes per pixel for the 24-bit read. The cast comes before the multiplication, so a
    // very large width is not multiplied in 32 bits.
    std::vector<uint8_t> row(size_t(image->width) * 3);
    for (int32_t y = 0; y < image->height; ++y)
      ASSERT_EQ(qxZelGet24bitHorLine(image, 0, image->width - 1, y, row.data()), 0) << what;
    FSSpec out = specOf(sandbox.path("again.bmp"));
    // The save need not succeed; it has to answer with a status from a known family.
    expectStatus(qxSaveFile(&out, image, QX_FILE_BMP, nullptr, nullptr, 0, 0, nullptr), what + " saved");
  }

  void runEveryReader(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    FSSpec spec = specOf(path);
    // The result is dropped on purpose of the check: the call has to return on damaged input,
    // whatever format it reports.
    zel::file::xWhatFormat(&spec);
    // One structure serves all five information calls, so the later ones may be handed fields that
    // an earlier one filled in.
    QX_IMAGE_INFO_TAG info{};
    expectStatus(qxGetFileInfo(&spec, &info), name + " info");
    expectStatus(qxGetBmpInfo(&spec, &info), name + " bmp info");
    expectStatus(qxGetGIFInfo(&spec, &info), name + " gif info");
    expectStatus(qxGetJPGInfo(&spec, &info), name + " jpeg info");
    expectStatus(qxGetPNGInfo(&spec, &info), name + " png info");

    using Open = int16_t (*)(FSSpec*, QX_ZEL_TAG**);
    // The readers take different arguments. Lambdas without captures convert to plain function
    // pointers, which gives them one shape for the loop. A file goes to every reader whatever its
    // extension, so the BMP reader also meets damaged PNG and GIF data.
    const std::pair<const char*, Open> readers[] = {
        {"open", [](FSSpec* s, QX_ZEL_TAG** i) { return qxOpenFile(s, i, nullptr, 0, 100, nullptr); }},
        {"bmp", [](FSSpec* s, QX_ZEL_TAG** i) { return qxOpenBMPFile(s, i, nullptr, 0, 100, nullptr); }},
        {"gif", [](FSSpec* s, QX_ZEL_TAG** i) { return qxOpenGIFFile(s, i); }},
        {"jpeg", [](FSSpec* s, QX_ZEL_TAG** i) { return qxOpenJPGFile(s, i, nullptr, 0, 100, nullptr); }},
        {"png", [](FSSpec* s, QX_ZEL_TAG** i) { return qxOpenPNGFile(s, i, nullptr, 0, 100, nullptr); }},
        {"page", [](FSSpec* s, QX_ZEL_TAG** i) { return qxOpenFileIndexPage(s, i, nullptr, 0, 0, nullptr, 0); }},
    };
    for (const auto& [label, open] : readers) {
      QX_ZEL_TAG* image = nullptr;
      const int16_t st = open(&spec, &image);
      expectStatus(st, name + " " + label);
      // The record is examined on status 0 alone, but the release below runs either way. It
      // therefore also gets the null pointer of a failed open, and frees a record that came with a
      // failure status.
      if (st == 0) checkRecord(image, name + " " + label);
      qxZelRelease(image);
    }
    using Thumb = int16_t (*)(FSSpec*, QX_ZEL_TAG**, int32_t, int32_t);
    for (Thumb thumb : {Thumb(qxGetThumbnailFromFile), Thumb(qxGetThumbnailFromBMPFile), Thumb(qxGetThumbnailFromGIFFile),
                       Thumb(qxGetThumbnailFromJpgFile), Thumb(qxGetThumbnailFromPNGFile)}) {
      // Five thumbnail readers at three sizes make 15 calls per file, from a single pixel up to
      // 100 by 100.
      for (int32_t size : {1, 10, 100}) {
        QX_ZEL_TAG* image = nullptr;
        const int16_t st = thumb(&spec, &image, size, size);
        expectStatus(st, name + " thumbnail");
        if (st == 0) checkRecord(image, name + " thumbnail");
        qxZelRelease(image);
      }
    }
    uint16_t pages = 0;
    expectStatus(qxGetFilePageNum(&spec, &pages), name + " pages");
  }
};

TEST_F(DamagedFilesTest, EveryReaderGivesAStatus) {
  const auto files = corpus();
  // Without this floor an empty or half-built fixture directory would let the loop below pass
  // while testing little or nothing.
  ASSERT_GE(files.size(), 40u);
  // The whole corpus runs twice, because with GIF support off the GIF files take another path
  // through the readers than with it on.
  for (bool gif : {false, true}) {
    qxEnableGIFSupport(gif);
    for (const std::string& path : files) runEveryReader(path);
  }
}

TEST_F(DamagedFilesTest, HeaderFaultsHaveTheirOwnStatus) {
  // Each name is tied to one exact status, a stricter check than the family test above. A reader
  // that starts to report a fault differently fails here even if the new status is a valid one.
  const std::map<std::string, int16_t> expected = {
      {"bmp-truncated-header.bmp", QX_FILE_ERR_READ},
      {"bmp-truncated-rows.bmp", QX_FILE_ERR_READ},
      {"bmp-offset-past-end.bmp", QX_FILE_ERR_READ},
      {"bmp-offset-negative.bmp", QX_FILE_ERR_READ},
      {"bmp-header-size-5.bmp", QX_FILE_ERR_DAMAGED},
      {"bmp-header-size-20.bmp", QX_FILE_ERR_UNSUPPORTED},
      {"bmp-header-size-huge.bmp", QX_FILE_ERR_READ},
      {"bmp-width-zero.bmp", QX_FILE_ERR_DAMAGED},
      {"bmp-width-negative.bmp", QX_FILE_ERR_DAMAGED},
      {"bmp-height-zero.bmp", QX_FILE_ERR_DAMAGED},
      {"bmp-height-min.bmp", QX_FILE_ERR_DAMAGED},
      {"bmp-height-huge.bmp", QX_FILE_ERR_READ},
      {"bmp-bits-7.bmp", QX_FILE_ERR_BAD_DEPTH},
      {"bmp-bits-64.bmp", QX_FILE_ERR_BAD_DEPTH},
      {"bmp-rle8-on-24-bits.bmp", QX_FILE_ERR_UNSUPPORTED},
      {"bmp-rle4-on-8-bits.bmp", QX_FILE_ERR_UNSUPPORTED},
      {"bmp-bitfields-odd-mask.bmp", QX_FILE_ERR_UNSUPPORTED},
      {"bmp-only-signature.bmp", QX_FILE_ERR_READ},
  };
  for (const auto& [name, status] : expected) {
    FSSpec spec = specOf(fixturePath("damaged/" + name));
    QX_ZEL_TAG* image = nullptr;
    EXPECT_EQ(qxOpenBMPFile(&spec, &image, nullptr, 0, 0, nullptr), status) << name;
    // A failed open must leave the pointer null; the release after it has work to do only when
    // this expectation has failed.
    EXPECT_EQ(image, nullptr) << name;
    qxZelRelease(image);
  }
}

TEST_F(DamagedFilesTest, BrokenStreamsKeepWhatWasDecoded) {
  // A truncated run-length file ends where its data ends; the rows it never
  // reached stay white.
  FSSpec spec = specOf(fixturePath("damaged/bmp-truncated-rle8.bmp"));
  // This pointer is reused for each open. Once an Image has taken the record, the next open may
  // overwrite the pointer without losing anything.
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenBMPFile(&spec, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  Image whole;
  FSSpec good = specOf(fixturePath("bmp/rle8.bmp"));
  ASSERT_EQ(qxOpenBMPFile(&good, &raw, nullptr, 0, 0, nullptr), 0);
  whole.reset(raw);
  // Row 18 is the bottom row and the first in the file, so it was decoded before the data ended
  // and must equal the intact file's row. Row 0 comes last in the file, was never reached, and so
  // begins with 0xFF.
  EXPECT_EQ(storedRow(image.get(), 18), storedRow(whole.get(), 18));  // bottom-up: the first row stored
  EXPECT_EQ(storedRow(image.get(), 0)[0], 0xFF);

  // GIF data cut short: status 0 and the image as far as it came.
  qxEnableGIFSupport(1);
  FSSpec gif = specOf(fixturePath("damaged/gif-truncated-data.gif"));
  ASSERT_EQ(qxOpenGIFFile(&gif, &raw), 0);
  Image part(raw);
  EXPECT_EQ(part->width, 37);
  FSSpec bad = specOf(fixturePath("damaged/gif-no-signature.gif"));
  // On entry the pointer still holds the record that now belongs to the Image above. The null
  // check that follows therefore proves that the failing open cleared it.
  EXPECT_EQ(qxOpenGIFFile(&bad, &raw), QX_FILE_ERR_SIGNATURE);
  EXPECT_EQ(raw, nullptr);
}

}  // namespace
}  // namespace zeltest
