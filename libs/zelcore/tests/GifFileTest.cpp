// GIF files: round trips of palette records, files made by other tools
// decode to what ImageMagick sees, interlaced row order, refused modes.

#include "libs/zelcore/tests/FileSupport.h"

#include <random>

namespace zeltest {
namespace {

// Exercises GIF reading and writing through the file calls, with support switched on for the
// length of a test. Fixtures are compared with stored reference pixels, while painted records go
// through roundTrip, which saves into the sandbox and hands the path to open. The written file
// stays in the sandbox, so a test can also look at its bytes. Refusals and write errors are
// provoked by calling qxSaveGIFFile directly and checking its status.
class GifFileTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    qxEnableGIFSupport(1);
  }
  // Undoes SetUp in reverse order, so GIF support is off again before the base fixture takes down
  // its own state.
  void TearDown() override {
    qxEnableGIFSupport(0);
    ZelTest::TearDown();
  }

  // A failed open is recorded but does not stop the test, and the Image returned may then be
  // empty. Callers that go on to dereference it check it first.
  Image open(const std::string& path) {
    FSSpec spec = specOf(path);
    QX_ZEL_TAG* raw = nullptr;
    EXPECT_EQ(qxOpenFile(&spec, &raw, nullptr, 0, 0, nullptr), 0) << path;
    return Image(raw);
  }
  // Reads back from the path just written, so the result is a second record that shares nothing
  // with the one saved.
  Image roundTrip(QX_ZEL_TAG* image, const std::string& name) {
    FSSpec spec = specOf(sandbox.path(name));
    EXPECT_EQ(qxSaveFile(&spec, image, QX_FILE_GIF, nullptr, nullptr, 0, 0, nullptr), 0);
    return open(spec.path);
  }
};

TEST_F(GifFileTest, FixturesDecodeLikeTheReference) {
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  for (const char* name : {"interlaced", "plain", "two-colour", "netpbm-comment"}) {
    Image image = open(fixturePath(std::string("gif/") + name + ".gif"));
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->sourceFormat, QX_FILE_GIF);
    EXPECT_EQ(firstDifference(rgbOf(image.get()), readPpm(fixturePath(std::string("gif/") + name + ".ppm")), all), -1)
        << name;
  }
  // Both files passed the ASSERT_TRUE in the loop above, so the records are dereferenced here
  // without another check.
  EXPECT_EQ(open(fixturePath("gif/two-colour.gif"))->mode, QX_MODE_BILEVEL);
  EXPECT_EQ(open(fixturePath("gif/plain.gif"))->mode, QX_MODE_PAL256);
}

TEST_F(GifFileTest, InterlacedRowsLandInPassOrder) {
  // The interlaced and the plain file hold the same picture.
  Image a = open(fixturePath("gif/interlaced.gif"));
  // An interlaced GIF stores rows 0, 8, 16 and so on first, then 4, 12, then 2, 6, then the odd
  // rows. A reader that kept file order would put picture row 8 into row 1 and differ from the
  // plain file.
  Image b = open(fixturePath("gif/plain.gif"));
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(firstDifference(rgbOf(a.get()), rgbOf(b.get()), all), -1);
}

TEST_F(GifFileTest, RoundTripOfBilevelAndPaletteRecords) {
  // The fixed seed gives the same noise on each run.
  std::mt19937 random(5);
  // Mode 1 with its two colours; mode 5 with noise, enough pixels that the
  // encoder's table fills up and is cleared several times.
  Image bilevel = makeImage(QX_MODE_BILEVEL, 45, 13);
  // Rows of 45 pixels end inside a byte, so the last 3 bits of the sixth byte are noise outside
  // the picture. That is why the colours are compared below and not the stored bytes.
  paintBytes(bilevel.get(), [&](int, int) { return int(random() & 0xFF); });
  // Entry 0 gets an unusual colour, so the comparison also shows that the record's own palette
  // reached the file.
  bilevel->palette->colors[0] = 10, bilevel->palette->colors[1] = 20, bilevel->palette->colors[2] = 30;
  Image back = roundTrip(bilevel.get(), "b.gif");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->mode, QX_MODE_BILEVEL);
  EXPECT_EQ(allRows(back.get()).size(), 13u);
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(firstDifference(rgbOf(back.get()), rgbOf(bilevel.get()), all), -1);

  Image palette = makeImage(QX_MODE_PAL256, 301, 217);
  // Mixes noise with ramps: byte 0 of row 0 gives 0 % 5 == 0 and is random, byte 7 gives 1 and
  // holds the plain value 7.
  paintBytes(palette.get(), [&](int k, int y) { return (k / 7 + y / 3) % 5 == 0 ? int(random() & 0xFF) : (k + y) & 0xFF; });
  back = roundTrip(palette.get(), "p.gif");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->mode, QX_MODE_PAL256);
  for (int y = 0; y < 217; ++y) {
    // Stored rows may be longer than the picture is wide, so the comparison stops after 301 bytes.
    const auto got = storedRow(back.get(), y), want = storedRow(palette.get(), y);
    ASSERT_TRUE(std::equal(want.begin(), want.begin() + 301, got.begin())) << "row " << y;
  }

  // The 2-colour file has a 2-entry table and minimum code size 8.
  const std::string bytes = fileBytes(sandbox.path("b.gif"));
  // Offset 10 is the packed field after the 6-byte signature and two 16-bit sizes. 0x80 means a
  // global table is present with size bits 0, hence 2 << 0 = 2 entries. The cast matters where
  // char is signed.
  EXPECT_EQ(uint8_t(bytes[10]), 0x80);
  // 13 header bytes, 6 for two colours and 10 for the image descriptor put the code size at offset
  // 29, provided no extension is written in between.
  EXPECT_EQ(uint8_t(bytes[13 + 6 + 10]), 8);
}

TEST_F(GifFileTest, SixteenLevelRecordsKeepTheirValues) {
  Image image = makeImage(QX_MODE_PAL16, 9, 4);
  paintBytes(image.get(), [](int k, int y) { return (k + y) % 16; });
  Image back = roundTrip(image.get(), "16.gif");
  const uint8_t all[3] = {0xFF, 0xFF, 0xFF};
  // Compares colours and leaves open which palette mode the file comes back in.
  EXPECT_EQ(firstDifference(rgbOf(back.get()), rgbOf(image.get()), all), -1);
}

TEST_F(GifFileTest, ModesWithoutPaletteAreRefused) {
  // The old content must survive the refusals, so the mode has to be checked before the file is
  // opened for writing.
  const std::string path = sandbox.write("keep.gif", "old");
  FSSpec spec = specOf(path);
  for (int16_t mode = 6; mode <= 11; ++mode) {
    Image image = makeImage(mode, 3, 3);
    EXPECT_EQ(qxSaveGIFFile(&spec, image.get(), nullptr), QX_FILE_ERR_UNSUPPORTED) << mode;
  }
  EXPECT_EQ(fileBytes(path), "old");
}

TEST_F(GifFileTest, MissingPaletteWritesTheStandardOne) {
  Image image = makeImage(QX_MODE_GRAY256, 8, 2);
  paintBytes(image.get(), [](int k, int y) { return k * 30 + y; });
  qxZelReleasePal(image->palette);
  // Cleared so that neither the save nor the final release of the record meets the palette just
  // released.
  image->palette = nullptr;
  Image back = roundTrip(image.get(), "std.gif");
  ASSERT_TRUE(back);
  // Byte 3 of row 1 was painted as 3 * 30 + 1 = 91.
  EXPECT_EQ(storedRow(back.get(), 1)[3], 91);
  EXPECT_EQ(back->palette->colors[3 * 200], 200);  // gray standard palette
}

TEST_F(GifFileTest, WriteFailureIsReported) {
  Image image = makeImage(QX_MODE_PAL256, 300, 300);
  std::mt19937 random(9);
  // Noise does not compress, so 90000 pixels cannot fit under the limit of 2000 bytes. A flat
  // picture could, and the save would then succeed.
  paintBytes(image.get(), [&](int, int) { return int(random() & 0xFF); });
  FSSpec spec = specOf(sandbox.path("full.gif"));
  FileSizeLimit limit(2000);
  EXPECT_EQ(qxSaveGIFFile(&spec, image.get(), nullptr), QX_FILE_ERR_WRITE);
}

TEST_F(GifFileTest, ExtensionsBeforeTheImageAreSkipped) {
  // The same file with a comment extension put in after the colour table.
  std::string bytes = fileBytes(fixturePath("gif/two-colour.gif"));
  // Finds the end of the colour table: with size bits 0 it is 13 + 3 * 2 = 19.
  const size_t table = 13 + 3 * (2 << (uint8_t(bytes[10]) & 7));
  // The explicit length 7 keeps the closing zero block, which a plain C string would lose. The
  // literal is split because "abc" would otherwise be read as part of the hex escape.
  std::string withComment = bytes.substr(0, table) + std::string("\x21\xFE\x03" "abc\x00", 7) + bytes.substr(table);
  Image a = open(sandbox.write("c.gif", withComment));
  Image b = open(fixturePath("gif/two-colour.gif"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(allRows(a.get()), allRows(b.get()));
}

TEST_F(GifFileTest, InformationOfTheFirstImage) {
  FSSpec spec = specOf(fixturePath("gif/two-colour.gif"));
  QX_IMAGE_INFO_TAG info{};
  ASSERT_EQ(qxGetFileInfo(&spec, &info), 0);
  EXPECT_EQ(info.format, QX_FILE_GIF);
  EXPECT_EQ(info.mode, 1);
  EXPECT_EQ(info.width, 37);
  EXPECT_EQ(info.height, 19);
  // GIF has no field for dots per inch, so 72 is the library's own value.
  EXPECT_EQ(info.xResolution, 72u);
}

TEST_F(GifFileTest, ThumbnailsFollowTheRequestedWidthAndEnlarge) {
  Image image = makeImage(QX_MODE_PAL256, 100, 50);
  paintBytes(image.get(), [](int k, int y) { return k + y; });
  FSSpec spec = specOf(sandbox.path("t.gif"));
  ASSERT_EQ(qxSaveGIFFile(&spec, image.get(), nullptr), 0);
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxGetThumbnailFromFile(&spec, &raw, 200, 200), 0);
  Image thumb(raw);
  // The 100 x 50 picture is enlarged until its width fits: 200 wide gives 200 * 50 / 100 = 100
  // high.
  EXPECT_EQ(thumb->width, 200);
  EXPECT_EQ(thumb->height, 100);
  EXPECT_EQ(thumb->sourceFormat, QX_FILE_GIF);

  Image tall = makeImage(QX_MODE_PAL256, 30, 90);
  FSSpec tallSpec = specOf(sandbox.path("tall.gif"));
  ASSERT_EQ(qxSaveGIFFile(&tallSpec, tall.get(), nullptr), 0);
  // The first thumbnail already belongs to thumb, so raw is free to take another.
  ASSERT_EQ(qxGetThumbnailFromGIFFile(&tallSpec, &raw, 10, 45), 0);
  Image small(raw);
  // For a tall picture the height decides: 45 * 30 / 90 = 15, which is more than the 10 asked for.
  EXPECT_EQ(small->width, 15);
  EXPECT_EQ(small->height, 45);
}

}  // namespace
}  // namespace zeltest
