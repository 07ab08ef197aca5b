// Preview pictures in saved files' sidecars: the setting, the picture's size,
// the 'pnot' record, the Finder type, keeping other resources, and damaged
// sidecars.

#include "libs/zelcore/QxPreview.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/preview/Preview.h"
#include "libs/zelcore/preview/ResourceFork.h"
#include "libs/zelcore/tests/FileSupport.h"
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zeltest {
namespace {

// Four-character codes packed with the first character in the highest byte: 'P', 0x50, leads
// kPict.
constexpr uint32_t kPict = 0x50494354, kPnot = 0x706E6F74, kTiff = 0x54494646;
constexpr uint8_t kPreviewAll[3] = {0xFF, 0xFF, 0xFF};

class PreviewTest : public ZelTest {
 protected:
  // The preview setting is global and outlives a test. Without the reset a later test would start
  // with previews on, against the default that the first one relies on.
  void TearDown() override {
    qxEnablePreviewResources(0);
    ZelTest::TearDown();
  }
  std::string path(const std::string& name) { return sandbox.path(name); }
  Image photo(int32_t w, int32_t h) {
    Image image = makeImage(QX_MODE_RGB, w, h);
    // A grey ramp: k counts bytes, so k / 4 is the column, and the three colour bytes of a pixel
    // share one value while byte 0 stays 0. Column 100 in row 75 holds 175. Neighbours differ by 1
    // except at the wrap past 255, which keeps scaled copies close to the source.
    paintBytes(image.get(), [](int32_t k, int32_t y) { return k % 4 == 0 ? 0 : (k / 4 + y) & 0xFF; });
    return image;
  }
};

TEST_F(PreviewTest, SavingWithPreviewsOnLeavesASidecarOurReaderParses) {
  Image image = photo(640, 480);
  const std::string off = path("off.tif"), on = path("on.tif");
  FSSpec offSpec = specOf(off), onSpec = specOf(on);
  ASSERT_EQ(qxSaveFile(&offSpec, image.get(), QX_FILE_TIFF, nullptr, nullptr, 0, 0, nullptr), 0);
  EXPECT_TRUE(suite::files::exists(off));
  EXPECT_FALSE(suite::files::exists(path("._off.tif")));  // off by default

  EXPECT_EQ(qxEnablePreviewResources(1), 0);
  ASSERT_EQ(qxSaveFile(&onSpec, image.get(), QX_FILE_TIFF, nullptr, nullptr, 0, 0, nullptr), 0);
  ASSERT_TRUE(suite::files::exists(path("._on.tif")));
  zel::preview::Sidecar side;
  ASSERT_TRUE(zel::preview::readSidecar(on, &side));
  ASSERT_TRUE(side.finderInfo);
  EXPECT_EQ(side.finderInfo->type, kTiff);

  auto pnot = zel::preview::readResource(on, kPnot, 128);
  ASSERT_TRUE(pnot);
  EXPECT_EQ(pnot->name, "one");
  // The record points at the preview: the type 'PICT' followed by the id 128, high byte first. It
  // must match the type and id the picture is stored under.
  EXPECT_EQ(pnot->data, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 'P', 'I', 'C', 'T', 0, 128, 0, 0}));

  auto pict = zel::preview::readResource(on, kPict, 128);
  ASSERT_TRUE(pict);
  EXPECT_EQ(pict->name, "Pict");
  PicHandle handle = NewHandleWithData(pict->data.data(), pict->data.size());
  // A Rect runs top, left, bottom, right, so this is 201 wide and 150 high: 480 x 201 / 640 =
  // 150.75, fraction dropped.
  EXPECT_EQ(qd::pictureFrame({pict->data.data(), pict->data.size()}), (qd::Rect{0, 0, 150, 201}));
  QX_ZEL_TAG* made = nullptr;
  ASSERT_EQ(qxConvertPicHanldeToZEL(handle, 0, 0, &made), 0);
  Image preview(made);
  DisposeHandle(handle);
  EXPECT_EQ(preview->width, 201);
  EXPECT_EQ(preview->height, 150);
  // The preview shows the image: a pixel near the middle has its colours.
  uint8_t a[3], b[3];
  qxZelGetPixelRGB(preview.get(), 100, 75, a);
  // Preview coordinates are scaled back to the source: x = 318, y = 240, where photo() painted
  // (318 + 240) & 0xFF = 46. The tolerance of 8 leaves room for the scaler's choice among
  // neighbouring pixels.
  qxZelGetPixelRGB(image.get(), 100 * 640 / 201, 75 * 480 / 150, b);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 8);

  // As a PICT file (the picture after a 512-byte preamble) the PICT reader
  // takes it too.
  const std::string asFile = sandbox.write("preview.pict", std::string(512, '\0') +
                                                              std::string(pict->data.begin(), pict->data.end()));
  FSSpec pictSpec = specOf(asFile);
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetFileInfo(&pictSpec, &info), 0);
  EXPECT_EQ(info.format, QX_FILE_PICT);
  EXPECT_EQ(info.width, 201u);
  EXPECT_EQ(info.height, 150u);
  ASSERT_EQ(qxOpenFile(&pictSpec, &made, nullptr, 0, 0, nullptr), 0);
  Image fromFile(made);
  EXPECT_EQ(firstDifference(rgbOf(fromFile.get()), rgbOf(preview.get()), kPreviewAll), -1);

  // The file itself still reads as before.
  QX_ZEL_TAG* opened = nullptr;
  ASSERT_EQ(qxOpenFile(&onSpec, &opened, nullptr, 0, 0, nullptr), 0);
  qxZelRelease(opened);
}

// The longer side becomes 201 and the other follows in proportion, with the fraction dropped but
// at least 1 left: 100 x 201 / 400 = 50.25 gives 50, and 3 x 201 / 5000 = 0.12 gives 1.
TEST_F(PreviewTest, FittedSizes) {
  struct Case {
    int32_t w, h, fw, fh;
  };
  for (const Case& c : {Case{640, 480, 201, 150}, Case{480, 640, 150, 201}, Case{400, 100, 201, 50},
                        Case{100, 400, 50, 201}, Case{300, 300, 201, 201}, Case{5000, 3, 201, 1}}) {
    Image image = makeImage(QX_MODE_GRAY256, c.w, c.h);
    int32_t fw = 0, fh = 0;
    zel::preview::fitSize(image.get(), 201, 201, &fw, &fh);
    EXPECT_EQ(fw, c.fw) << c.w << "x" << c.h;
    EXPECT_EQ(fh, c.fh) << c.w << "x" << c.h;
    PicHandle picture = zel::preview::XUtilZELToPicHandle(image.get(), 201, 201);
    ASSERT_TRUE(picture);
    const qd::Rect frame = qd::pictureFrame({reinterpret_cast<const uint8_t*>(*picture), GetHandleSize(picture)});
    EXPECT_EQ(frame.width(), c.fw);
    EXPECT_EQ(frame.height(), c.fh);
    DisposeHandle(picture);
  }
  EXPECT_EQ(zel::preview::XUtilZELToPicHandle(nullptr, 201, 201), nullptr);
}

TEST_F(PreviewTest, AddingKeepsOtherResourcesAndSetsTheType) {
  const std::string file = path("page.bmp");
  // The contents are not a bitmap and the calls below still succeed: adding a preview needs the
  // file to exist, not to be readable as a picture.
  std::ofstream(file) << "data";
  // A sidecar with a resource of its own and a creator.
  zel::preview::Resource text{0x54455854, 1, "note", 0, {'h', 'i'}};
  // Same type and id as the preview's picture, with three bytes of data, so that a replaced
  // picture can be told by its size.
  zel::preview::Resource oldPict{kPict, 128, "Pict", 0, {1, 2, 3}};
  ASSERT_TRUE(zel::preview::writeSidecar(file, {text, oldPict}, {0x3F3F3F3F, 0x41424344}));
  Image image = photo(30, 20);
  EXPECT_EQ(qxUtilAddPnotRes(specOf(file), image.get(), 0x424D5020, 201, 201), 0);
  zel::preview::Sidecar side;
  ASSERT_TRUE(zel::preview::readSidecar(file, &side));
  // The note, the picture that took oldPict's place and the new 'pnot'; a fourth would mean a
  // duplicate.
  ASSERT_EQ(side.resources.size(), 3u);
  EXPECT_EQ(side.finderInfo->type, 0x424D5020u);
  EXPECT_EQ(side.finderInfo->creator, 0x41424344u);  // creator unchanged
  auto kept = zel::preview::readResource(file, 0x54455854, 1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->name, "note");
  EXPECT_EQ(kept->data, text.data);
  auto pict = zel::preview::readResource(file, kPict, 128);
  ASSERT_TRUE(pict);
  EXPECT_GT(pict->data.size(), 100u);  // replaced, not duplicated
  // Unlike the file thumbnails, a small image is enlarged: 30 x 20 becomes 201 wide and 20 x 201 /
  // 30 = 134 high.
  EXPECT_EQ(qd::pictureFrame({pict->data.data(), pict->data.size()}), (qd::Rect{0, 0, 134, 201}));

  // Type 0 keeps the type; a file that does not exist answers the File
  // Manager's "not found".
  EXPECT_EQ(qxUtilAddPnotRes(specOf(file), image.get(), 0, 201, 201), 0);
  ASSERT_TRUE(zel::preview::readSidecar(file, &side));
  EXPECT_EQ(side.finderInfo->type, 0x424D5020u);
  EXPECT_EQ(qxUtilAddPnotRes(specOf(path("missing.bmp")), image.get(), 0x424D5020, 201, 201), -43);
  // The failed call must not leave a sidecar behind for a file that is not there.
  EXPECT_FALSE(suite::files::exists(path("._missing.bmp")));

  // A new fork without a sidecar: created with creator 'ZEL ' when the file
  // has none of its own, then given the type.
  const std::string bare = path("bare.pct");
  std::ofstream(bare) << "x";
  EXPECT_EQ(qxUtilAddPnotRes(specOf(bare), image.get(), kTiff, 201, 201), 0);
  ASSERT_TRUE(zel::preview::readSidecar(bare, &side));
  EXPECT_EQ(side.finderInfo->type, kTiff);
  EXPECT_EQ(side.finderInfo->creator, 0x5A454C20u);
}

TEST_F(PreviewTest, DamagedSidecarsAreRefusedOrReplaced) {
  const std::string file = path("pic.tif");
  std::ofstream(file) << "x";
  ASSERT_TRUE(zel::preview::writeSidecar(file, {{kPnot, 128, "one", 0, zel::preview::pnotRecord()}},
                                         {kTiff, 0x5A454C20}));
  const std::string side = path("._pic.tif");
  const std::string good = fileBytes(side);
  // Every cut and a few flipped bytes: a clean refusal or a parse, never a crash.
  for (size_t n = 0; n < good.size(); ++n) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // readSidecar opens the file.
    std::ofstream(side, std::ios::binary | std::ios::trunc) << good.substr(0, n);
    zel::preview::Sidecar out;
    zel::preview::readSidecar(file, &out);
  }
  for (size_t i = 0; i < good.size(); i += 7) {
    std::string bad = good;
    // XOR with a value other than 0 changes the byte whatever it held; the step of 7 spreads the
    // damage over the whole sidecar.
    bad[i] = static_cast<char>(bad[i] ^ 0xA5);
    std::ofstream(side, std::ios::binary | std::ios::trunc) << bad;
    zel::preview::Sidecar out;
    zel::preview::readSidecar(file, &out);
  }
  // Garbage in place of the sidecar: adding a preview makes a good one.
  std::ofstream(side, std::ios::binary | std::ios::trunc) << "not an AppleDouble file at all";
  zel::preview::Sidecar out;
  EXPECT_FALSE(zel::preview::readSidecar(file, &out));
  Image image = photo(10, 10);
  EXPECT_EQ(qxUtilAddPnotRes(specOf(file), image.get(), kTiff, 201, 201), 0);
  ASSERT_TRUE(zel::preview::readSidecar(file, &out));
  EXPECT_TRUE(zel::preview::readResource(file, kPict, 128));
}

TEST_F(PreviewTest, ThumbnailPictureOfAFile) {
  Image image = photo(100, 50);
  const std::string file = path("t.bmp");
  FSSpec spec = specOf(file);
  ASSERT_EQ(qxSaveFile(&spec, image.get(), QX_FILE_BMP, nullptr, nullptr, 0, 0, nullptr), 0);
  // In and out: the box goes in and the fitted size comes back, here 100 x 50 in 40 x 40 as 40 x
  // 20.
  int32_t w = 40, h = 40;
  PicHandle picture = qxUtilGetThumbnail(&spec, &w, &h);
  ASSERT_TRUE(picture);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(qd::pictureFrame({reinterpret_cast<const uint8_t*>(*picture), GetHandleSize(picture)}),
            (qd::Rect{0, 0, 20, 40}));
  DisposeHandle(picture);
  FSSpec missing = specOf(path("none.bmp"));
  EXPECT_EQ(qxUtilGetThumbnail(&missing, &w, &h), nullptr);
}

}  // namespace
}  // namespace zeltest
