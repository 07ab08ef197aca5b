// JPEG files: decoding equals libjpeg's own djpeg output, information and
// resolution rules, refused colour spaces, thumbnails, and what the writer
// puts in the file (read back with libjpeg).

#include "libs/zelcore/QxJpeg.h"
#include "libs/zelcore/QxMem.h"
#include "libs/zelcore/tests/CodecSupport.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace zeltest {
namespace {

// Compares the JPEG reader with reference pictures and inspects the writer's files with libjpeg
// directly, so that the library's reader is not the sole judge of its writer. readBack opens a
// written file and lets readBackInto collect header values into a Written, whose luminance table
// is then matched with the one lumaTableFor builds for a quality. Other tests damage or shorten
// files to follow the error paths, where status, output pointer and released memory all count.
// Written files go to the sandbox, and the fixtures are just read.
class JpegFileTest : public ZelTest {};

// What libjpeg reads back from a written file.
struct Written {
  int components = 0;
  // -1 is no valid density unit, so a header that was never read cannot pass for unit 0.
  int densityUnit = -1;
  int xDensity = 0;
  int yDensity = 0;
  std::vector<uint16_t> lumaTable;
  bool ok = false;
};

// The manager has to stay the first member: libjpeg keeps a pointer to it alone, and readBackExit
// casts that pointer back to the whole struct to reach the jump buffer.
struct ReadBackError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. libjpeg does not expect this
// function to return, so it jumps back to the setjmp in readBackInto.
[[noreturn]] void readBackExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ReadBackError*>(cinfo->err)->jump, 1); }

// Everything that must survive a longjmp lives in the caller and is reached through pointers,
// because locals changed after setjmp would have no defined value after the jump. The caller also
// keeps the file and closes it on both paths.
void readBackInto(FILE* file, jpeg_decompress_struct* cinfo, ReadBackError* error, Written* out) {
  // Set before the decompressor is created, since creating it can already report an error.
  cinfo->err = jpeg_std_error(&error->manager);
  error->manager.error_exit = readBackExit;
  // Reached a second time when libjpeg fails. The decompressor is destroyed and out->ok stays
  // false, which tells the caller that the values are not complete.
  if (setjmp(error->jump)) {
    jpeg_destroy_decompress(cinfo);
    return;
  }
  jpeg_create_decompress(cinfo);
  jpeg_stdio_src(cinfo, file);
  // TRUE makes a file that holds tables but no image an error.
  jpeg_read_header(cinfo, TRUE);
  out->components = cinfo->num_components;
  out->densityUnit = cinfo->density_unit;
  out->xDensity = cinfo->X_density;
  out->yDensity = cinfo->Y_density;
  // Slot 0 holds the luminance table in the usual layout. The pointer is null when the file
  // defined no such table, and the vector then stays empty.
  if (cinfo->quant_tbl_ptrs[0])
    out->lumaTable.assign(cinfo->quant_tbl_ptrs[0]->quantval, cinfo->quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  // Set last, so it is true only if the whole header was read without a jump.
  out->ok = true;
  jpeg_destroy_decompress(cinfo);
}

Written readBack(const std::string& path) {
  Written out;
  FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives the default Written with ok false, just like a damaged one.
  if (!file) return out;
  // Zeroed, so that destroying it is harmless even if the error comes before it is fully created.
  jpeg_decompress_struct cinfo{};
  ReadBackError error{};
  readBackInto(file, &cinfo, &error, &out);
  std::fclose(file);
  return out;
}

// The luminance table libjpeg makes for a quality.
std::vector<uint16_t> lumaTableFor(int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // The colour space and component count must be set before jpeg_set_defaults, which picks its
  // settings from them.
  cinfo.in_color_space = JCS_RGB;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  // TRUE keeps the entries within 255, as baseline JPEG requires. No destination is needed,
  // because the tables are built here and nothing is compressed.
  jpeg_set_quality(&cinfo, quality, TRUE);
  std::vector<uint16_t> table(cinfo.quant_tbl_ptrs[0]->quantval, cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  jpeg_destroy_compress(&cinfo);
  return table;
}

TEST_F(JpegFileTest, DecodingEqualsDjpeg) {
  const struct {
    const char* file;
    const char* reference;
    uint16_t mode;
  } cases[] = {
      {"rgb-420.jpg", "rgb-420.ppm", QX_MODE_RGB},
      {"rgb-progressive.jpg", "rgb-progressive.ppm", QX_MODE_RGB},
      {"rgb-444-restart.jpg", "rgb-444-restart.ppm", QX_MODE_RGB},
      {"gray.jpg", "gray.pgm", QX_MODE_GRAY256},
  };
  for (const auto& c : cases) {
    Image image = openWith(qxOpenJPGFile, fixturePath(std::string("jpeg/") + c.file));
    ASSERT_TRUE(image) << c.file;
    EXPECT_EQ(image->mode, c.mode) << c.file;
    EXPECT_EQ(image->sourceFormat, QX_FILE_JPEG) << c.file;
    const Pnm want = readPnm(fixturePath(std::string("jpeg/") + c.reference));
    const Pnm got = pnmOf(image.get());
    // Width and height are compared separately, since 45 x 29 and 29 x 45 pictures hold equally
    // many pixels.
    EXPECT_EQ(got.width, want.width) << c.file;
    EXPECT_EQ(got.height, want.height) << c.file;
    // No tolerance: the decoded bytes must match the reference exactly, for progressive files and
    // restart markers too.
    EXPECT_TRUE(got.pixels == want.pixels) << c.file;

    // The file calls reach the same reader and stamp the format.
    Image viaCalls = openWith(qxOpenFile, fixturePath(std::string("jpeg/") + c.file));
    ASSERT_TRUE(viaCalls);
    EXPECT_EQ(viaCalls->sourceFormat, QX_FILE_JPEG);
    EXPECT_TRUE(pnmOf(viaCalls.get()).pixels == want.pixels) << c.file;
  }
}

TEST_F(JpegFileTest, InformationAndResolution) {
  const struct {
    const char* file;
    uint16_t mode, width, height;
    uint32_t dpi;
  } cases[] = {
      {"rgb-420.jpg", QX_MODE_RGB, 45, 29, 72},        // JFIF unit 0, densities 1:1
      {"gray.jpg", QX_MODE_GRAY256, 45, 29, 72},
      {"density-dpcm.jpg", QX_MODE_RGB, 45, 29, 300},  // 118 dots per centimetre
      {"large-2000x1500.jpg", QX_MODE_RGB, 2000, 1500, 72},
  };
  for (const auto& c : cases) {
    FSSpec spec = specOf(fixturePath(std::string("jpeg/") + c.file));
    QX_IMAGE_INFO_TAG info{};
    ASSERT_EQ(qxGetJPGInfo(&spec, &info), 0) << c.file;
    EXPECT_EQ(info.mode, c.mode) << c.file;
    EXPECT_EQ(info.width, c.width) << c.file;
    EXPECT_EQ(info.height, c.height) << c.file;
    // 118 dots per centimetre are 118 * 2.54 = 299.72 per inch, so 300 needs rounding; cutting off
    // would give 299. Densities without a unit say nothing about size and become 72.
    EXPECT_EQ(info.xResolution, c.dpi) << c.file;
    EXPECT_EQ(info.yResolution, c.dpi) << c.file;
    // The record carries the same resolution; so does a thumbnail.
    Image image = openWith(qxOpenJPGFile, spec.path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->xResolution, int32_t(c.dpi)) << c.file;
    QX_ZEL_TAG* thumb = nullptr;
    ASSERT_EQ(qxGetThumbnailFromJpgFile(&spec, &thumb, 10, 10), 0);
    // Takes ownership inside the loop, so that thumb is released before the next file.
    Image t(thumb);
    EXPECT_EQ(t->yResolution, int32_t(c.dpi)) << c.file;
  }
  FSSpec missing = specOf(sandbox.path("none.jpg"));
  QX_IMAGE_INFO_TAG info{};
  EXPECT_EQ(qxGetJPGInfo(&missing, &info), QX_FILE_ERR_CANNOT_OPEN);
  // A null spec has its own status, different from that of a missing file, and the two open calls
  // below give it as well.
  EXPECT_EQ(qxGetJPGInfo(nullptr, &info), QX_FILE_ERR_NULL_SPEC);
  QX_ZEL_TAG* raw = nullptr;
  EXPECT_EQ(qxOpenJPGFile(nullptr, &raw, nullptr, 0, 0, nullptr), QX_FILE_ERR_NULL_SPEC);
  EXPECT_EQ(qxOpenJPGFile1(nullptr, &raw, nullptr, 0, 0, nullptr), QX_FILE_ERR_NULL_SPEC);
}

TEST_F(JpegFileTest, CmykIsRefused) {
  FSSpec spec = specOf(fixturePath("jpeg/cmyk.jpg"));
  QX_IMAGE_INFO_TAG info{};
  // Information, full read and thumbnail must refuse the colour space alike, and the two that
  // return a record must leave the pointer null.
  EXPECT_EQ(qxGetJPGInfo(&spec, &info), QX_FILE_ERR_UNSUPPORTED);
  QX_ZEL_TAG* raw = nullptr;
  EXPECT_EQ(qxOpenJPGFile(&spec, &raw, nullptr, 0, 0, nullptr), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(qxGetThumbnailFromJpgFile(&spec, &raw, 10, 10), QX_FILE_ERR_UNSUPPORTED);
  EXPECT_EQ(raw, nullptr);
}

TEST_F(JpegFileTest, ThumbnailSizes) {
  const struct {
    const char* file;
    int32_t askW, askH, w, h;
  } cases[] = {
      {"large-2000x1500.jpg", 160, 120, 160, 120}, {"large-2000x1500.jpg", 160, 160, 160, 120},
      {"large-2000x1500.jpg", 5000, 5000, 2000, 1500}, {"column-1x500.jpg", 10, 10, 1, 10},
      {"large-2000x1500.jpg", 0, 0, 1, 1},
  };
  // The shape is kept inside the box: 2000 x 1500 into 160 x 160 gives 160 * 1500 / 2000 = 120
  // high. Unlike the GIF thumbnails these are not enlarged, so 5000 x 5000 returns the full size.
  // A side never falls below 1: the 1 x 500 column shrinks by 50 and stays 1 wide, and a 0 x 0
  // request gives 1 x 1.
  for (const auto& c : cases) {
    FSSpec spec = specOf(fixturePath(std::string("jpeg/") + c.file));
    QX_ZEL_TAG* raw = nullptr;
    ASSERT_EQ(qxGetThumbnailFromJpgFile(&spec, &raw, c.askW, c.askH), 0);
    Image t(raw);
    EXPECT_EQ(t->width, c.w) << c.file << " " << c.askW;
    EXPECT_EQ(t->height, c.h) << c.file << " " << c.askW;
    EXPECT_EQ(t->sourceFormat, QX_FILE_JPEG);
  }
  // Decimated pixels are the file's own: the left column is red, the right blue
  // (a gradient from the top), and a thumbnail at full size equals the full read.
  FSSpec spec = specOf(fixturePath("jpeg/rgb-420.jpg"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxGetThumbnailFromFile(&spec, &raw, 45, 29), 0);
  Image full(raw);
  EXPECT_TRUE(pnmOf(full.get()).pixels == readPnm(fixturePath("jpeg/rgb-420.ppm")).pixels);
  // Without an output pointer the call does nothing visible and still reports success.
  EXPECT_EQ(qxGetThumbnailFromJpgFile(&spec, nullptr, 4, 4), 0);
}

TEST_F(JpegFileTest, ProgressRunsFromStartToEnd) {
  ProgressLog log;
  FSSpec spec = specOf(fixturePath("jpeg/rgb-420.jpg"));
  QX_ZEL_TAG* raw = nullptr;
  ASSERT_EQ(qxOpenJPGFile(&spec, &raw, ProgressLog::record, 10, 110, reinterpret_cast<char*>(&log)), 0);
  Image image(raw);
  // At least one report must lie between the first and the last.
  ASSERT_GE(log.positions.size(), 3u);
  EXPECT_EQ(log.positions.front(), 10);
  EXPECT_EQ(log.positions.back(), 110);
  // Equal neighbours are allowed; a step backwards is not.
  EXPECT_TRUE(std::is_sorted(log.positions.begin(), log.positions.end()));
}

TEST_F(JpegFileTest, WriterDefaultsAndDensity) {
  Image rgb = makeImage(QX_MODE_RGB, 33, 21);
  paintBytes(rgb.get(), [](int k, int y) { return (k * 7 + y * 13) & 0xFF; });
  // The two resolutions differ, so that a swap of the axes would show.
  rgb->xResolution = 300;
  rgb->yResolution = 150;
  const std::string path = sandbox.path("w.jpg");
  FSSpec spec = specOf(path);
  ASSERT_EQ(qxSaveJPGFile(&spec, rgb.get(), nullptr, nullptr, 0, 0, nullptr), 0);
  // Saving also stamps the format on the record that was saved.
  EXPECT_EQ(rgb->sourceFormat, QX_FILE_JPEG);
  Written w = readBack(path);
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.components, 3);
  // Unit 1 is dots per inch, so the record's resolutions are written unconverted.
  EXPECT_EQ(w.densityUnit, 1);
  EXPECT_EQ(w.xDensity, 300);
  EXPECT_EQ(w.yDensity, 150);
  // Without options the quality is 75.
  EXPECT_EQ(w.lumaTable, lumaTableFor(75));

  // The quality comes from the options; a grey record is one component.
  Image gray = makeImage(QX_MODE_GRAY256, 17, 9);
  paintBytes(gray.get(), [](int k, int y) { return k * 9 + y; });
  QX_SAVE_OPTION_TAG options{};
  options.option = 40;
  // Saves over the first file, so the values read next also show that the old content was
  // replaced.
  ASSERT_EQ(qxSaveFile(&spec, gray.get(), QX_FILE_JPEG, &options, nullptr, 0, 0, nullptr), 0);
  w = readBack(path);
  EXPECT_EQ(w.components, 1);
  EXPECT_EQ(w.lumaTable, lumaTableFor(40));
  // makeImage creates records with 72 in both directions.
  EXPECT_EQ(w.xDensity, 72);
}

TEST_F(JpegFileTest, WrittenFilesReadBack) {
  for (int16_t mode : {QX_MODE_GRAY256, QX_MODE_RGB}) {
    Image image = makeImage(mode, 24, 16);
    // The largest value is 17 * 8 + 15 * 4 = 196, at byte 71 of row 15. Nothing wraps past 255,
    // which would make a hard edge that JPEG reproduces badly.
    paintBytes(image.get(), [](int k, int y) { return (k / 4) * 8 + y * 4; });  // smooth
    const std::string path = sandbox.path("rt.jpg");
    FSSpec spec = specOf(path);
    QX_SAVE_OPTION_TAG options{};
    options.option = 100;
    ASSERT_EQ(qxSaveJPGFile(&spec, image.get(), &options, nullptr, 0, 0, nullptr), 0);
    Image back = openWith(qxOpenJPGFile, path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mode, mode);
    const Pnm a = pnmOf(image.get()), b = pnmOf(back.get());
    // Must hold before the loop, which uses one index for both pictures.
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    // JPEG loses a little even at quality 100, so values may be off by up to 3.
    for (size_t i = 0; i < a.pixels.size(); ++i) ASSERT_NEAR(a.pixels[i], b.pixels[i], 3) << i;
  }
}

TEST_F(JpegFileTest, WriterRefusals) {
  const std::string path = sandbox.write("keep.jpg", "old");
  FSSpec spec = specOf(path);
  for (int16_t mode : {QX_MODE_BILEVEL, QX_MODE_PAL256, QX_MODE_ARGB, QX_MODE_RGB48}) {
    Image image = makeImage(mode, 4, 4);
    // The mode has to be refused before the file is opened, or the "old" content checked below
    // would be gone.
    EXPECT_EQ(qxSaveJPGFile(&spec, image.get(), nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_BAD_MODE) << mode;
  }
  EXPECT_EQ(qxSaveJPGFile(&spec, nullptr, nullptr, nullptr, 0, 0, nullptr), QX_FILE_ERR_BAD_IMAGE);
  EXPECT_EQ(fileBytes(path), "old");
  // A full disk: libjpeg's write fails, the status says so and no partial file stays.
  Image big = makeImage(QX_MODE_RGB, 400, 400);
  // A busy pattern, so that the compressed picture is far larger than the 2000 bytes allowed.
  paintBytes(big.get(), [](int k, int y) { return (k * 31 + y * 17) ^ (k * y); });
  FSSpec out = specOf(sandbox.path("full.jpg"));
  {
    // The inner block lifts the limit again before the test looks for leftovers.
    FileSizeLimit limit(2000);
    // 4014 is the status when libjpeg itself stops with an error, in writing here and in reading
    // in the next test.
    EXPECT_EQ(qxSaveJPGFile(&out, big.get(), nullptr, nullptr, 0, 0, nullptr), 4014);
  }
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("full.jpg")));
}

TEST_F(JpegFileTest, LibjpegErrorsReleaseTheRecord) {
  // A second start-of-image marker after the scan: libjpeg stops with an
  // error only once the record is made and filled.
  std::string bytes = fileBytes(fixturePath("jpeg/rgb-420.jpg"));
  // Makes sure the fixture ends with the end-of-image marker, since the insertion below counts two
  // bytes back from the end.
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
  bytes.insert(bytes.size() - 2, "\xFF\xD8");
  const std::string path = sandbox.write("second-soi.jpg", bytes);
  // Taken before the failing reads and compared after them: a record that was made and not
  // released would show as a different count.
  const uint32_t freeBefore = blockCounts(qxMemGetDiskFreeBlockCount);
  FSSpec spec = specOf(path);
  QX_ZEL_TAG* raw = nullptr;
  EXPECT_EQ(qxOpenJPGFile(&spec, &raw, nullptr, 0, 0, nullptr), 4014);
  EXPECT_EQ(raw, nullptr);
  // The thumbnail path makes its record separately, so it needs the same clean-up.
  EXPECT_EQ(qxGetThumbnailFromJpgFile(&spec, &raw, 5, 5), 4014);
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(blockCounts(qxMemGetDiskFreeBlockCount), freeBefore);
}

TEST_F(JpegFileTest, ACutShortFileEndsWhereItsDataEnds) {
  // libjpeg makes up blocks for a scan that runs out of data; a damaged
  // header can announce billions of them. Decoding stops with the data, and
  // the rows never reached stay white, for whole images and thumbnails.
  Image image = makeImage(QX_MODE_GRAY256, 16, 256);
  // A flat 60 is easy to tell from the white (255) of rows that were never decoded.
  paintBytes(image.get(), [](int, int) { return 60; });
  const std::string whole = sandbox.path("whole.jpg");
  FSSpec spec = specOf(whole);
  QX_SAVE_OPTION_TAG options{};
  options.option = 100;
  ASSERT_EQ(qxSaveJPGFile(&spec, image.get(), &options, nullptr, 0, 0, nullptr), 0);
  const std::string bytes = fileBytes(whole);
  // FF DA starts the scan. What lies before it is kept whole, so that the header stays readable.
  const size_t scan = bytes.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  for (bool withEnd : {false, true}) {
    // Keeps a third of the bytes from the marker on: with the scan at 600 and a size of 900, the
    // file is cut at 700.
    std::string cut = bytes.substr(0, scan + (bytes.size() - scan) / 3);
    if (withEnd) cut += "\xFF\xD9";  // the data ends at a marker instead of the file's end
    const std::string path = sandbox.write(withEnd ? "cut-eoi.jpg" : "cut.jpg", cut);
    Image back = openWith(qxOpenJPGFile, path);
    ASSERT_TRUE(back) << withEnd;
    FSSpec cutSpec = specOf(path);
    QX_ZEL_TAG* raw = nullptr;
    // Asks for the full 16 x 256, so that thumbnail rows line up with picture rows and both
    // records can go through the same checks.
    ASSERT_EQ(qxGetThumbnailFromJpgFile(&cutSpec, &raw, 16, 256), 0) << withEnd;
    Image thumb(raw);
    for (QX_ZEL_TAG* record : {back.get(), thumb.get()}) {
      ASSERT_EQ(record->height, 256);
      EXPECT_NEAR(storedRow(record, 0)[0], 60, 2) << withEnd;
      // The last row lies in the part that was cut off. Columns 0 and 15 fall into the two 8-pixel
      // blocks across the picture, so both must have been left alone.
      EXPECT_EQ(storedRow(record, 255)[0], 0xFF) << withEnd;
      EXPECT_EQ(storedRow(record, 255)[15], 0xFF) << withEnd;
    }
  }
}

}  // namespace
}  // namespace zeltest
