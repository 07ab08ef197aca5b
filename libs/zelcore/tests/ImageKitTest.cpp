// The system-image bridge: formats the library reads only through it equal
// ImageMagick's reference, the extension table, thumbnails, saving by
// extension, and the statuses of files it refuses.

#include "libs/zelcore/QxImageKit.h"
#include "libs/zelcore/imagekit/ExtensionTable.h"
#include "libs/zelcore/tests/CodecSupport.h"
#include "platform/imageio/ImageIO.h"

namespace zeltest {
namespace {

// Checks the bridge both directly, through the qxImageKit calls, and indirectly, through
// qxOpenFile and qxSaveFile for formats that depend on it. Opened fixtures are compared with
// reference pixels, and saved files are opened or queried again. The name's extension selects the
// format while the content decides whether a picture comes out, so several tests pair a known
// extension with unusable bytes. One test changes the image library's limits, which are shared
// state, and puts them back before it ends.
class ImageKitTest : public ZelTest {};

TEST_F(ImageKitTest, BridgeFormatsOpenEqualToTheReference) {
  const struct {
    const char* file;
    const char* reference;
    int16_t format;
  } cases[] = {
      {"picture.tga", "picture-tga.ppm", QX_FILE_TGA},
      {"picture.sgi", "picture-sgi.ppm", QX_FILE_SGI},
      {"picture.psd", "picture-psd.ppm", QX_FILE_PSD},
  };
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  for (const auto& c : cases) {
    const std::string path = fixturePath(std::string("imagekit/") + c.file);
    // Through the file calls: none of these has a reader of its own.
    Image image = openWith(qxOpenFile, path);
    // Stops here on a failed open, since the checks below dereference the record.
    ASSERT_TRUE(image) << c.file;
    EXPECT_EQ(image->mode, QX_MODE_RGB) << c.file;
    EXPECT_EQ(image->sourceFormat, c.format) << c.file;
    EXPECT_EQ(firstDifference(rgbOf(image.get()), readPpm(fixturePath(std::string("imagekit/") + c.reference)), all), -1)
        << c.file;
  }
  // Resolution: as the file states it, 96 where it states none.
  Image tga = openWith(qxImageKitOpen, fixturePath("imagekit/picture.psd"));
  // The 150 is stated by the PSD fixture opened just above.
  EXPECT_EQ(tga->xResolution, 150);
  Image plain = openWith(qxImageKitOpen, fixturePath("png/rgb8.png"));
  EXPECT_EQ(plain->xResolution, 96);
}

TEST_F(ImageKitTest, AlphaComesFirstWithAMask) {
  Image image = openWith(qxImageKitOpen, fixturePath("imagekit/alpha.tga"));
  // The mask is a record of its own hanging off the image, and the loop below reads it, so its
  // absence has to end the test here.
  ASSERT_TRUE(image && image->maskLink);
  EXPECT_EQ(image->mode, QX_MODE_ARGB);
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(firstDifference(rgbOf(image.get()), readPpm(fixturePath("imagekit/alpha.ppm")), all), -1);
  for (int32_t y = 0; y < image->height; ++y) {
    const auto row = storedRow(image.get(), y), mask = storedRow(image->maskLink, y);
    // Pixels are four bytes with alpha in byte 0, and the mask holds the inverse: alpha 255
    // (opaque) gives mask 0, alpha 0 gives 255. This is the sense the masked row copies use, where
    // low mask values let the source through.
    for (int32_t x = 0; x < image->width; ++x) ASSERT_EQ(mask[x], 255 - row[4 * x]);
  }
}

TEST_F(ImageKitTest, ThePrintingProgramsFormatsOpenToo) {
  const struct {
    const char* file;
    int32_t width, height;
    int16_t format;
  } cases[] = {
      {"jpeg/rgb-420.jpg", 45, 29, QX_FILE_JPEG}, {"png/pal4.png", 23, 13, QX_FILE_PNG},
      {"bmp/v3-24.bmp", 37, 19, QX_FILE_BMP},     {"gif/plain.gif", 0, 0, QX_FILE_GIF},
  };
  for (const auto& c : cases) {
    Image image = openWith(qxImageKitOpen, fixturePath(c.file));
    ASSERT_TRUE(image) << c.file;
    EXPECT_EQ(image->sourceFormat, c.format) << c.file;
    // A width of 0 in the table means that the size is not checked, as for the GIF.
    if (c.width) {
      EXPECT_EQ(image->width, c.width) << c.file;
      EXPECT_EQ(image->height, c.height) << c.file;
    }
  }
  // A TIFF written by the bridge opens through it again.
  Image rgb = makeImage(QX_MODE_RGB, 9, 5);
  // The largest values pass 255 and wrap when paintBytes casts them: byte 26 of row 4 gives 130 +
  // 160 = 290, stored as 34.
  paintBytes(rgb.get(), [](int k, int y) { return k * 5 + y * 40; });
  FSSpec tif = specOf(sandbox.path("p.tif"));
  // No format code is given (0), so the .tif extension has to select it.
  ASSERT_EQ(qxImageKitSave(&tif, rgb.get(), 0, nullptr, nullptr, 0, 0, nullptr), 0);
  Image back = openWith(qxImageKitOpen, tif.path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->sourceFormat, QX_FILE_TIFF);
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  // Equality is exact, so the TIFF must be written without loss.
  EXPECT_EQ(firstDifference(rgbOf(back.get()), rgbOf(rgb.get()), all), -1);
}

TEST_F(ImageKitTest, ExtensionTable) {
  const std::pair<const char*, int16_t> cases[] = {
      {"/a/picture.JPG", QX_FILE_JPEG}, {"/a/b.jpeg", QX_FILE_JPEG}, {"/a/b.TiF", QX_FILE_TIFF},
      {"/a/b.pct", QX_FILE_PICT},       {"/a/b.giff", QX_FILE_GIF},  {"/a/b.tga", QX_FILE_TGA},
      {"/a/b.sgi", QX_FILE_SGI},        {"/a/b.psd", QX_FILE_PSD},   {"/a/b.exr", QX_FILE_EXR},
      {"/a/b.jp2", QX_FILE_JP2},        {"/a/b.exif", QX_FILE_EXIF}, {"/a/b.pcd", QX_FILE_PCD},
      {"/a/b.pcx", QX_FILE_PCX},        {"/a/b.wmf", QX_FILE_WMF},   {"/a/b.fpx", QX_FILE_FPX},
      {"/a/b.dcx", QX_FILE_DCX},        {"/a/b.xyz", 0},             {"/a.b/noext", 0},
  };
  // Code 0 means that no format was found. Upper and mixed case match as well, and the dot in
  // "/a.b/noext" belongs to the directory, so it must not be taken for the start of an extension.
  for (const auto& [path, code] : cases) EXPECT_EQ(zel::imagekit::formatOfName(path, false), code) << path;
}

TEST_F(ImageKitTest, Thumbnails) {
  FSSpec spec = specOf(fixturePath("jpeg/large-2000x1500.jpg"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxImageKitThumb(&spec, &raw, 160, 120), 0);
  Image t(raw);
  // 2000 x 1500 and 160 x 120 have the same 4:3 shape, so the thumbnail fills the box in both
  // directions.
  EXPECT_EQ(t->width, 160);
  EXPECT_EQ(t->height, 120);
  EXPECT_EQ(t->sourceFormat, QX_FILE_JPEG);
  FSSpec missing = specOf(sandbox.path("none.tga"));
  // The bridge answers a missing file with the unsupported status, where the JPEG reader has a
  // separate one for files it cannot open. Here raw still points at the record t owns, so it must
  // not be wrapped a second time.
  EXPECT_EQ(qxImageKitThumb(&missing, &raw, 10, 10), QX_FILE_ERR_UNSUPPORTED);
}

TEST_F(ImageKitTest, SavingAndInformation) {
  Image image = makeImage(QX_MODE_PAL16, 7, 3);
  FSSpec unknown = specOf(sandbox.path("a.xyz"));
  EXPECT_EQ(qxImageKitSave(&unknown, image.get(), 0, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
  // A refused save must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("a.xyz")));
  FSSpec noext = specOf(sandbox.path("plain"));
  // A name without an extension is refused like an unknown one when no format code is given.
  EXPECT_EQ(qxImageKitSave(&noext, image.get(), 0, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);

  FSSpec sgi = specOf(sandbox.path("a.sgi"));
  // Here the format is passed explicitly and the save goes through the general file call.
  ASSERT_EQ(qxSaveFile(&sgi, image.get(), QX_FILE_SGI, nullptr, nullptr, 0, 0, nullptr), 0);
  QX_IMAGE_INFO_TAG info{};
  // Preset to a wrong value, so that the 0 expected below proves the call writes the field. Mode
  // and resolution come back as 0 here, while format and size are filled in.
  info.mode = 5;
  ASSERT_EQ(qxImageKitInfo(&sgi, &info), 0);
  EXPECT_EQ(info.format, QX_FILE_SGI);
  EXPECT_EQ(info.width, 7);
  EXPECT_EQ(info.height, 3);
  EXPECT_EQ(info.mode, 0);
  EXPECT_EQ(info.xResolution, 0u);
  // A file the image library cannot open: only the format is set.
  FSSpec text = specOf(sandbox.write("fake.tga", "not a picture"));
  // Succeeds although the content is no picture, because the format comes from the name. The same
  // info still holds width 7 from the SGI file, so the 0 below shows that old values are cleared.
  ASSERT_EQ(qxImageKitInfo(&text, &info), 0);
  EXPECT_EQ(info.format, QX_FILE_TGA);
  EXPECT_EQ(info.width, 0);
  EXPECT_EQ(qxImageKitInfo(&unknown, &info), QX_FILE_ERR_UNSUPPORTED);
  // A null result pointer gives a status too.
  EXPECT_EQ(qxImageKitInfo(&sgi, nullptr), QX_FILE_ERR_UNSUPPORTED);
}

TEST_F(ImageKitTest, RefusedFilesGiveAStatus) {
  const std::pair<const char*, std::string> files[] = {
      {"fake.tga", "not a picture"},
      {"script.png", "push graphic-context\nviewbox 0 0 10 10\n"},  // drawing commands, not pixels
      {"empty.psd", ""},
  };
  for (const auto& [name, bytes] : files) {
    FSSpec spec = specOf(sandbox.write(name, bytes));
    QX_ZEL_TAG* raw = nullptr;
    EXPECT_EQ(qxImageKitOpen(&spec, &raw, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED) << name;
    // The output pointer must stay null on failure, as nothing else would tell a caller that there
    // is no record to release.
    EXPECT_EQ(raw, nullptr);
    // Any nonzero status will do here, because qxOpenFile may use another reader, as it does for
    // PNG, with its own error codes.
    EXPECT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 0, nullptr) != 0, true) << name;
    EXPECT_EQ(raw, nullptr);
  }
  // Over the image library's limits (set in code): a status, not an attempt.
  FSSpec big = specOf(fixturePath("jpeg/large-2000x1500.jpg"));
  auto limits = suite::imageio::resourceLimits();
  auto small = limits;
  // Half the width of the 2000-pixel fixture, so the file is over the limit in width alone.
  small.width = 1000;
  suite::imageio::setResourceLimits(small);
  QX_ZEL_TAG* raw = nullptr;
  EXPECT_EQ(qxImageKitOpen(&big, &raw, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
  // The limits outlive the test, so they are restored before anything can end it. The check above
  // is an EXPECT for that reason: a failing ASSERT would return and leave the small limit to later
  // tests.
  suite::imageio::setResourceLimits(limits);
  EXPECT_EQ(raw, nullptr);
}

TEST_F(ImageKitTest, ProgressAtThirtySixtyAndNinety) {
  ProgressLog log;
  FSSpec spec = specOf(fixturePath("imagekit/picture.tga"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxImageKitOpen(&spec, &raw, ProgressLog::record, 0, 200, reinterpret_cast<char*>(&log)), 0);
  Image image(raw);
  // 30, 60 and 90 percent of the range 0 to 200. The ends of the range, 0 and 200, are not
  // reported.
  EXPECT_EQ(log.positions, (std::vector<int32_t>{60, 120, 180}));
}

}  // namespace
}  // namespace zeltest
