// The file calls: routing by the sniffed or named format, stamping, the GIF
// switch, unsupported formats and missing arguments.

#include "libs/zelcore/file/Dispatch.h"
#include "libs/zelcore/tests/FileSupport.h"

#include <set>

namespace zeltest {
namespace {

// Drives the general file calls, which pick a format row from the file's content or the given code
// and hand the work to that format's reader or writer, or to the system-image bridge. The tests
// check the returned status together with what the call leaves behind: the output pointer, the
// recorded format and the file on disk. The GIF switch is shared state that outlives a test, so
// TearDown turns it off whatever the test did.
class FileCallsTest : public ZelTest {
 protected:
  void TearDown() override {
    qxEnableGIFSupport(0);
    ZelTest::TearDown();
  }
};

TEST_F(FileCallsTest, MissingArguments) {
  // The spec names a readable bitmap, so where it is passed the null argument is the one thing
  // wrong with the call.
  FSSpec spec = specOf(fixturePath("bmp/v3-24.bmp"));
  QX_IMAGE_INFO_TAG info{};
  QX_ZEL_TAG* raw = nullptr;
  Image image = makeImage(QX_MODE_RGB, 2, 2);
  EXPECT_EQ(qxGetFileInfo(nullptr, &info), QX_FILE_ERR_NULL_ARG);
  EXPECT_EQ(qxGetFileInfo(&spec, nullptr), QX_FILE_ERR_NULL_ARG);
  EXPECT_EQ(qxOpenFile(nullptr, &raw, nullptr, 0, 0, nullptr), QX_FILE_ERR_NULL_ARG);
  EXPECT_EQ(qxOpenFile(&spec, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_NULL_ARG);
  EXPECT_EQ(qxGetThumbnailFromFile(nullptr, &raw, 5, 5), QX_FILE_ERR_NULL_ARG);
  EXPECT_EQ(qxSaveFile(nullptr, image.get(), 1, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_NULL_ARG);
  EXPECT_EQ(qxSaveFile(&spec, nullptr, 1, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_NULL_ARG);
  EXPECT_EQ(qxGetFilePageNum(nullptr, nullptr), QX_FILE_ERR_NULL_ARG);
  EXPECT_EQ(qxOpenFileIndexPage(&spec, nullptr, nullptr, 0, 0, nullptr, 0), QX_FILE_ERR_NULL_ARG);
  EXPECT_EQ(qxAppendFile(&spec, nullptr, 5, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_NULL_ARG);
  // None of the failing calls above may have stored a picture.
  EXPECT_EQ(raw, nullptr);
}

TEST_F(FileCallsTest, UnknownFilesAreUnsupportedWithTheirFormatRecorded) {
  FSSpec spec = specOf(sandbox.write("notes.txt", "plain text"));
  QX_IMAGE_INFO_TAG info{};
  // Preset to a value that is not a format code, so the 0 below proves the call wrote the field
  // even though it failed.
  info.format = 99;
  EXPECT_EQ(qxGetFileInfo(&spec, &info), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(info.format, 0);
  QX_ZEL_TAG* raw = nullptr;
  EXPECT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(qxGetThumbnailFromFile(&spec, &raw, 10, 10), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(raw, nullptr);
  uint16_t pages = 0;
  EXPECT_EQ(qxGetFilePageNum(&spec, &pages), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(qxOpenFileIndexPage(&spec, &raw, nullptr, 0, 0, nullptr, 0), QX_FILE_ERR_UNSUPPORTED);
  // Pages and appending belong to multi-page formats only.
  FSSpec bmp = specOf(fixturePath("bmp/v3-24.bmp"));
  EXPECT_EQ(qxGetFilePageNum(&bmp, &pages), QX_FILE_ERR_UNSUPPORTED);
  Image image = makeImage(QX_MODE_RGB, 2, 2);
  FSSpec out = specOf(sandbox.path("a.bmp"));
  EXPECT_EQ(qxAppendFile(&out, image.get(), QX_FILE_BMP, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
  // A format code without a writer goes to the system-image bridge, which
  // writes by the name's extension and refuses one it does not know.
  FSSpec tga = specOf(sandbox.path("a.tga"));
  EXPECT_EQ(qxSaveFile(&tga, image.get(), QX_FILE_TGA, nullptr, nullptr, 0, 0, nullptr), 0);
  // A code that matches no format is treated like TGA. The file is already there from the save
  // before, so the status is what shows that this one worked.
  EXPECT_EQ(qxSaveFile(&tga, image.get(), -3, nullptr, nullptr, 0, 0, nullptr), 0);
  EXPECT_TRUE(std::filesystem::exists(sandbox.path("a.tga")));
  FSSpec unknown = specOf(sandbox.path("a.xyz"));
  // The same code that worked for a.tga fails here, so the extension decides and not the code.
  EXPECT_EQ(qxSaveFile(&unknown, image.get(), QX_FILE_TGA, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("a.xyz")));
}

TEST_F(FileCallsTest, GifFollowsTheSwitch) {
  FSSpec gif = specOf(fixturePath("gif/plain.gif"));
  Image image = makeImage(QX_MODE_PAL256, 4, 4);
  const std::string outPath = sandbox.path("out.gif");
  FSSpec out = specOf(outPath);
  QX_IMAGE_INFO_TAG info{};
  QX_ZEL_TAG* raw = nullptr;

  // While the switch is off, opening goes to the system-image bridge, which
  // stamps the code of the name's extension.
  ASSERT_EQ(qxOpenFile(&gif, &raw, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(raw->sourceFormat, QX_FILE_GIF);
  // Released by hand because raw is filled again below. The second picture goes to an Image owner
  // instead.
  qxZelRelease(raw);
  raw = nullptr;
  // Unlike opening, the info, thumbnail and save calls do not fall back to the bridge while GIF is
  // off. The info call still records that the file is a GIF.
  EXPECT_EQ(qxGetFileInfo(&gif, &info), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(info.format, QX_FILE_GIF);
  EXPECT_EQ(qxGetThumbnailFromFile(&gif, &raw, 10, 10), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(qxSaveFile(&out, image.get(), QX_FILE_GIF, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_FALSE(std::filesystem::exists(outPath));

  // The calls that follow use the same file and the same output path as before, so the switch
  // alone accounts for the different results.
  EXPECT_EQ(qxEnableGIFSupport(1), 0);
  ASSERT_EQ(qxOpenFile(&gif, &raw, nullptr, 0, 0, nullptr), 0);
  Image opened(raw);
  EXPECT_EQ(opened->sourceFormat, QX_FILE_GIF);
  EXPECT_EQ(qxSaveFile(&out, image.get(), QX_FILE_GIF, nullptr, nullptr, 0, 0, nullptr), 0);
  EXPECT_TRUE(std::filesystem::exists(outPath));
}

TEST_F(FileCallsTest, OpenStampsTheFormatAndPassesReaderFailuresOn) {
  FSSpec bmp = specOf(fixturePath("bmp/rle8.bmp"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenFile(&bmp, &raw, nullptr, 0, 0, nullptr), 0);
  Image image(raw);
  EXPECT_EQ(image->sourceFormat, QX_FILE_BMP);

  // "BM" and nothing more: the reader's own status comes back.
  FSSpec broken = specOf(sandbox.write("broken.bmp", "BM"));
  raw = nullptr;
  // Two bytes are enough to be recognised as a bitmap, so the failure comes from the bitmap reader
  // and must not turn into QX_FILE_ERR_UNSUPPORTED.
  EXPECT_EQ(qxOpenFile(&broken, &raw, nullptr, 0, 0, nullptr), QX_FILE_ERR_READ);
  EXPECT_EQ(raw, nullptr);
}

TEST_F(FileCallsTest, PreviewSizes) {
  struct Case {
    int32_t w, h, pw, ph;
  };
  // The longer side always becomes 201, even for a 3 x 1 picture, and the other side keeps the
  // proportion with the fraction dropped: 201 * 100 / 400 = 50.25 gives 50, and 201 / 3 gives 67.
  for (const Case& c : {Case{400, 100, 201, 50}, Case{100, 400, 50, 201}, Case{300, 300, 201, 201}, Case{3, 1, 201, 67}}) {
    // The size calculation needs just width and height, so the picture has no pixels.
    QX_ZEL_TAG image{};
    image.width = c.w;
    image.height = c.h;
    int32_t w = 0, h = 0;
    zel::file::previewSize(&image, &w, &h);
    EXPECT_EQ(w, c.pw) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.ph) << c.w << "x" << c.h;
  }
}

TEST_F(FileCallsTest, EveryRowNamesItsOwnCode) {
  // Each format appears once, and a row that reads pages says what they are.
  std::set<int16_t> codes;
  for (const zel::file::FormatRow& row : zel::file::formatRows()) {
    // insert reports false in second for a code already seen, which catches two rows sharing a
    // code.
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    EXPECT_NE(row.code, QX_FILE_UNKNOWN);
    if (row.openPage) {
      EXPECT_NE(row.pageFormat, 0) << row.code;
    }
    if (row.save) {
      EXPECT_NE(row.fileType, 0u) << row.code;
    }
  }
  EXPECT_EQ(zel::file::findRow(QX_FILE_BMP)->code, QX_FILE_BMP);
  // A code without a row gives null, so callers have to test the result before using it.
  EXPECT_EQ(zel::file::findRow(QX_FILE_WMF), nullptr);
}

}  // namespace
}  // namespace zeltest

namespace zeltest {
namespace {

// Picture thumbnails reduce any file the file calls can open (a bitmap here)
// and never enlarge.
TEST_F(FileCallsTest, PictureThumbnailsReduceButNeverEnlarge) {
  struct Case {
    int32_t w, h, askW, askH, wantW, wantH;
  };
  // The smaller of the two ratios sets the scale. For 1000 x 500 in 100 x 100 it is 0.1, giving
  // 100 x 50; for 40 x 200 it is 0.5, giving 20 x 100. The 50 x 40 picture already fits and keeps
  // its size.
  for (const Case& c : {Case{1000, 500, 100, 100, 100, 50}, Case{50, 40, 100, 100, 50, 40}, Case{40, 200, 100, 100, 20, 100}}) {
    Image image = makeImage(QX_MODE_GRAY256, c.w, c.h);
    FSSpec spec = specOf(sandbox.path("p.bmp"));
    // Each case overwrites the same p.bmp, so the thumbnail has to come from the current file.
    ASSERT_EQ(qxSaveBMPFile(&spec, image.get(), nullptr, nullptr, 0, 0, nullptr), 0);
    QX_ZEL_TAG* raw = nullptr;
    ASSERT_EQ(qxGetThumbnailFromPictFile(&spec, &raw, c.askW, c.askH), 0);
    Image thumb(raw);
    EXPECT_EQ(thumb->width, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(thumb->height, c.wantH) << c.w << "x" << c.h;
  }
  FSSpec missing = specOf(sandbox.path("none.pct"));
  QX_ZEL_TAG* raw = nullptr;
  // A file that is not there is reported as an unsupported format, not as a read error.
  EXPECT_EQ(qxGetThumbnailFromPictFile(&missing, &raw, 10, 10), QX_FILE_ERR_UNSUPPORTED);
}

}  // namespace
}  // namespace zeltest
