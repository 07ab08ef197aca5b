// Exif reading: records from exiftool's files in both byte orders, the JPEG
// segment walk, the value forms, the resolution the JPEG reader takes from
// Exif data, and damaged Exif data (counts, offsets past the end, segment
// lengths that would walk backwards) answered by a status.

#include "libs/zelcore/QxJpeg.h"
#include "libs/zelcore/exif/ExifRead.h"
#include "libs/zelcore/exif/ExifTags.h"
#include "libs/zelcore/tests/ExifSupport.h"

#include <set>

namespace zeltest {
namespace {

// Fixture files and TIFF data assembled byte by byte go through the Exif calls, and the resulting
// record, status or resolution is compared with known values. `TiffData` lays out the IFDs,
// `jpegWith` or `writeBytes` turns them into a file in the sandbox, and `ExifRecord` reads that
// file and disposes of the record's heap blocks when it goes out of scope. A test that copies a
// record therefore shares its blocks with the original and has to settle which of the two gives
// them back. The later tests damage counts, offsets and lengths, then check that the reader still
// answers with a status.
class ExifReadTest : public ZelTest {
 protected:
  std::string exifFixture(const std::string& name) { return suite::test::fixture("libs/zelcore/tests/fixtures/exif/" + name); }
  bool isExif(const std::string& path) {
    FSSpec spec = specOf(path);
    return qxIsExif(&spec) != 0;
  }
};

// The same expectations run over a little-endian JPEG, a big-endian JPEG and a bare TIFF, so a
// value that depends on byte order or on the container fails under the name of its file. Fields
// with a length byte are compared through `counted`, which takes exactly as many characters as
// that byte says.
TEST_F(ExifReadTest, ReadsWhatExiftoolWroteInEitherByteOrder) {
  for (const char* name : {"exif-300-ii.jpg", "exif-300-mm.jpg", "exif-300.tif"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(isExif(exifFixture(name)));
    ExifRecord r(exifFixture(name));
    ASSERT_EQ(r.status, 0);
    const QX_EXIF_INFO& i = r.info;
    EXPECT_TRUE(i.hasExifVersion);
    EXPECT_EQ(counted(i.ExifVersion), "0230");
    EXPECT_EQ(counted(i.DateTimeOriginal), "2024:05:06 07:08:09");
    EXPECT_EQ(counted(i.DateTimeDigitized), "2024:05:06 07:08:10");
    EXPECT_EQ(i.ExposureTime.numerator, 1u);
    EXPECT_EQ(i.ExposureTime.denominator, 60u);
    // Compared as a quotient because a writer may store 2.8 as 28/10 or 14/5. The exposure bias
    // below gets a tolerance as well, since -1/3 may be stored as a nearby fraction.
    EXPECT_DOUBLE_EQ(double(i.FNumber.numerator) / i.FNumber.denominator, 2.8);
    EXPECT_TRUE(i.hasExposureBiasValue);
    EXPECT_NEAR(double(i.ExposureBiasValue.numerator) / i.ExposureBiasValue.denominator, -1.0 / 3, 1e-6);
    EXPECT_EQ(i.MeteringMode, 5);
    EXPECT_EQ(i.Flash, 16);
    EXPECT_EQ(i.ColorSpace, 1);
    EXPECT_EQ(i.PixelXDimension, 16u);
    EXPECT_EQ(i.PixelYDimension, 8u);
    // The length byte of the sub-second text and of the image ID counts the closing NUL, giving 4
    // for "123" and 33 for 32 hex digits. The two dates and the sound file name are counted
    // without it.
    EXPECT_EQ(counted(i.SubSecTime), std::string("123\0", 4));
    EXPECT_EQ(counted(i.ImageUniqueID), std::string("0123456789abcdef0123456789abcdef\0", 33));
    EXPECT_EQ(i.GainControl, 4);
    // The version's four characters start at index 1 while the length byte at index 0 stays 0, so
    // `counted` would return an empty string here.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(i.FlashpixVersion + 1), 4), "0100");
    EXPECT_EQ(i.FlashpixVersion[0], 0);
    EXPECT_EQ(std::vector<uint8_t>(i.ComponentsConfiguration, i.ComponentsConfiguration + 4),
              (std::vector<uint8_t>{1, 2, 3, 0}));
    EXPECT_EQ(counted(i.RelatedSoundFile), "SND00001.WAV");
    ASSERT_TRUE(i.hasISOSpeedRatings);
    // Slot 0 holds the number of ratings and the ratings follow it, so one rating of 100 is stored
    // as {1, 100}.
    EXPECT_EQ(i.ISOSpeedRatings[0], 1);
    EXPECT_EQ(i.ISOSpeedRatings[1], 100);
    ASSERT_TRUE(i.hasUserComment);
    // A user comment begins with an 8-byte character code, and the text itself starts after it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(i.UserComment) + 8, 11), "hello world");
    EXPECT_FALSE(i.hasMakerNote);
    EXPECT_FALSE(i.hasSubjectArea);

    // The resolution group comes from the first IFD through a call of its own, so it is read into
    // a separate zeroed record.
    QX_EXIF_INFO res{};
    FSSpec spec = specOf(exifFixture(name));
    ASSERT_EQ(qxGetExifTiffInfo(&spec, &res), 0);
    EXPECT_TRUE(res.hasXResolution && res.hasYResolution && res.hasResolutionUnit);
    EXPECT_EQ(res.XResolution.numerator, 300u);
    EXPECT_EQ(res.XResolution.denominator, 1u);
    EXPECT_EQ(res.ResolutionUnit, 2);
  }
}

// Two resolutions sit in one file: the image information is expected to report the 300 from the
// Exif data, the thumbnail the 96 from the JFIF header. Different numbers are needed to show which
// source each call used.
TEST_F(ExifReadTest, JpegInformationTakesTheExifResolutionAndThumbnailsTheJfifDensity) {
  for (const char* name : {"exif-300-ii.jpg", "exif-300-mm.jpg"}) {
    FSSpec spec = specOf(exifFixture(name));
    QX_IMAGE_INFO_TAG info{};
    ASSERT_EQ(qxGetJPGInfo(&spec, &info), 0);
    EXPECT_EQ(info.xResolution, 300u);
    EXPECT_EQ(info.yResolution, 300u);
    QX_ZEL_TAG* thumb = nullptr;
    ASSERT_EQ(qxGetThumbnailFromJpgFile(&spec, &thumb, 8, 8), 0);
    Image owned(thumb);
    EXPECT_EQ(thumb->xResolution, 96);
  }
}

// The resolution rule: whole numbers, 72 for 0 or a zero denominator.
TEST_F(ExifReadTest, ExifResolutionOfTheJpegReader) {
  // Numerator and denominator for x and y, then the expected results. 7201/10 is 720.1 and gives
  // 720; 1/2 has a whole part of 0, so it falls to 72 just as 0/1 does; 5/0 gives 72 without a
  // division.
  struct Case {
    uint32_t xn, xd, yn, yd;
    uint32_t x, y;
  } cases[] = {{300, 1, 300, 1, 300, 300}, {7201, 10, 1, 2, 720, 72}, {5, 0, 0, 1, 72, 72}};
  const std::string plain = fileBytes(suite::test::fixture("libs/zelcore/tests/fixtures/jpeg/rgb-420.jpg"));
  for (const auto& c : cases) {
    TiffData t(false);
    t.first = {{282, 5, 1, t.rational(c.xn, c.xd)}, {283, 5, 1, t.rational(c.yn, c.yd)}};
    t.exif = {{0x9000, 7, 1, TiffData::text("0230")}};
    Bytes file{0xFF, 0xD8};
    TiffData::append(file, exifSegment(t.build()));
    // The copy starts at offset 2 because `file` already has its own start-of-image marker. The
    // Exif segment thus lands directly behind that marker, ahead of the segments of the plain
    // JPEG.
    file.insert(file.end(), plain.begin() + 2, plain.end());
    FSSpec spec = specOf(writeBytes(sandbox, "r.jpg", file));
    QX_IMAGE_INFO_TAG info{};
    ASSERT_EQ(qxGetJPGInfo(&spec, &info), 0);
    EXPECT_EQ(info.xResolution, c.x);
    EXPECT_EQ(info.yResolution, c.y);
  }
}

TEST_F(ExifReadTest, SameValuesInBothByteOrdersGiveTheSameRecord) {
  std::vector<QX_EXIF_INFO> records;
  for (bool big : {false, true}) {
    TiffData t(big);
    // The entries mix values that fit the 4-byte value field, such as two SHORTs, with longer ones
    // stored behind the IFDs, such as four SHORTs. Both paths have to swap bytes properly. The
    // numerator -7 is written as its two's complement bits, 0xFFFFFFF9, and has to come back
    // signed.
    t.exif = {{0x9000, 7, 4, TiffData::text("0221")},
              {0x9201, 10, 1, t.rational(uint32_t(-7), 3)},
              {0xA002, 4, 1, t.u32(70000)},
              {0xA214, 3, 2, t.shorts({12, 34})},
              {0x9214, 3, 4, t.shorts({1, 2, 3, 4})},
              {0x8827, 3, 3, t.shorts({100, 200, 400})},
              {0xA005, 4, 1, t.u32(1234)}};
    ExifRecord r(writeBytes(sandbox, big ? "mm.tif" : "ii.tif", t.build()));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.info.ShutterSpeedValue.numerator, -7);
    EXPECT_EQ(r.info.PixelXDimension, 70000u);
    EXPECT_EQ(r.info.SubjectLocation[1], 34);
    EXPECT_EQ(r.info.SubjectArea.count, 4);
    EXPECT_EQ(r.info.SubjectArea.values[3], 4);
    EXPECT_EQ(r.info.ISOSpeedRatings[3], 400);
    EXPECT_EQ(r.info.InteroperabilityIFD, 1234u);
    QX_EXIF_INFO copy = r.info;
    // The block's address differs from one read to the next, so it is cleared in the copy before
    // the byte comparison. `r.info` keeps the pointer, and its destructor still gives the block
    // back.
    copy.ISOSpeedRatings = nullptr;
    records.push_back(copy);
  }
  EXPECT_EQ(std::memcmp(&records[0], &records[1], sizeof(QX_EXIF_INFO)), 0);
}

// Exif data counts only when an Exif IFD with tag 0x9000 is reached. In a JPEG the walk steps over
// APP0 and APP2, but a comment, a quantisation table or a first APP1 with other content ends it,
// even though valid Exif data follows.
TEST_F(ExifReadTest, ExifNeedsTheVersionTagAndAJpegSegmentWalkOverApp0AndApp2Only) {
  TiffData t(false);
  t.exif = {{0x9000, 7, 4, TiffData::text("0230")}};
  TiffData without(false);
  // This Exif IFD is well formed and has an entry, so the absence of 0x9000 is the one reason for
  // refusing it.
  without.exif = {{0xA001, 3, 1, without.u16(1)}};
  TiffData noPointer(false);
  noPointer.exifPointer = false;
  const Bytes app0 = segment(0xFFE0, TiffData::text("JFIF\0\1\1\0\0\1\0\1\0\0"));
  const Bytes app2 = segment(0xFFE2, Bytes(20, 7));
  const Bytes com = segment(0xFFFE, TiffData::text("comment"));
  const Bytes dqt = segment(0xFFDB, Bytes(65, 1));
  struct Case {
    const char* what;
    Bytes file;
    bool exif;
  } cases[] = {
      {"tiff", t.build(), true},
      {"tiff without ExifVersion", without.build(), false},
      {"tiff without Exif IFD", noPointer.build(), false},
      {"jpeg", jpegWith(t.build()), true},
      {"jpeg after APP0 and APP2", jpegWith(t.build(), {app0, app2}), true},
      {"jpeg after COM", jpegWith(t.build(), {app0, com}), false},
      {"jpeg after DQT", jpegWith(t.build(), {dqt}), false},
      {"jpeg whose first APP1 is not Exif", jpegWith(t.build(), {segment(0xFFE1, TiffData::text("http://x"))}), false},
      {"jpeg without ExifVersion", jpegWith(without.build()), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = writeBytes(sandbox, "case.bin", c.file);
    EXPECT_EQ(isExif(path), c.exif);
    ExifRecord r(path);
    EXPECT_EQ(r.status, c.exif ? 0 : QX_EXIF_ERR_NOT_EXIF);
    if (!c.exif) {
      EXPECT_FALSE(r.info.hasExifVersion);
    }
  }
  FSSpec missing = specOf(sandbox.path("none.jpg"));
  EXPECT_FALSE(qxIsExif(&missing));
  EXPECT_FALSE(qxIsExif(nullptr));
  // The outputs start at 9, a value that none of them has after success, so the checks at the end
  // show that the call wrote them.
  uint32_t ifd = 9, base = 9;
  uint8_t big = 9;
  EXPECT_EQ(xGetExifParam(nullptr, &ifd, &base, &big), 4021);
  EXPECT_EQ(xGetExifParam(&missing, &ifd, &base, &big), 4012);
  FSSpec jpeg = specOf(writeBytes(sandbox, "j.jpg", jpegWith(t.build(), {app0})));
  // Success is 1 here, unlike the record calls, which return 0.
  ASSERT_EQ(xGetExifParam(&jpeg, &ifd, &base, &big), 1);
  // The base is the file offset of the TIFF header: 2 bytes for start of image, the APP0 segment,
  // then 4 bytes of marker and length and 6 bytes of "Exif" with two NULs. The Exif IFD lies 26
  // bytes further on, past the 8-byte header and a first IFD of 18 bytes: a 2-byte count, one
  // 12-byte entry and a 4-byte next offset.
  EXPECT_EQ(base, 2u + app0.size() + 10);
  EXPECT_EQ(ifd, base + 8 + 18);
  EXPECT_EQ(big, 0);
}

// Type and count decide whether a value is taken, shortened or left out. A width given as SHORT is
// accepted, while a height of type 9 leaves its flag clear. A sub-second text of 63 characters is
// left out, not cut, whereas an area of six values keeps its first four.
TEST_F(ExifReadTest, ValueFormsByTypeAndCount) {
  TiffData t(true);
  const std::string longSubSec(63, 'x');
  t.exif = {{0x9000, 7, 4, TiffData::text("0230")},
            {0xA002, 3, 1, t.u16(640)},
            {0xA003, 9, 1, t.u32(480)},  // neither SHORT nor LONG
            {0x9290, 2, 3, TiffData::text(std::string("12\0", 3))},
            {0x9291, 2, 63, TiffData::text(longSubSec)},
            {0x9292, 2, 10, TiffData::text(std::string("123456789\0", 10))},
            {0x8827, 3, 2, t.shorts({50, 64})},
            {0x9214, 3, 6, t.shorts({1, 2, 3, 4, 5, 6})},
            {0x927C, 7, 3, Bytes{9, 8, 7}},
            {0x8824, 2, 9, TiffData::text(std::string("spectral\0", 9))},
            {0xA420, 2, 3, TiffData::text(std::string("ab\0", 3))}};
  ExifRecord r(writeBytes(sandbox, "forms.tif", t.build()));
  ASSERT_EQ(r.status, 0);
  const QX_EXIF_INFO& i = r.info;
  EXPECT_TRUE(i.hasPixelXDimension);
  EXPECT_EQ(i.PixelXDimension, 640u);
  EXPECT_FALSE(i.hasPixelYDimension);
  EXPECT_EQ(counted(i.SubSecTime), std::string("12\0", 3));
  EXPECT_FALSE(i.hasSubSecTimeOriginal);
  EXPECT_EQ(counted(i.SubSecTimeDigitized), std::string("123456789\0", 10));
  ASSERT_TRUE(i.hasISOSpeedRatings);
  EXPECT_EQ(i.ISOSpeedRatings[0], 2);
  EXPECT_EQ(i.ISOSpeedRatings[1], 50);
  EXPECT_EQ(i.ISOSpeedRatings[2], 64);
  // Four value slots: the first four of six.
  EXPECT_EQ(i.SubjectArea.count, 4);
  EXPECT_EQ(i.SubjectArea.values[3], 4);
  ASSERT_TRUE(i.MakerNote);
  EXPECT_EQ(i.MakerNote[2], 7);
  // The spectral sensitivity is a separate block without a length byte, so it is read up to its
  // NUL.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(i.SpectralSensitivity)), "spectral");
  EXPECT_EQ(counted(i.ImageUniqueID), std::string("ab\0", 3));

  // The copy points to the same blocks as `r.info`, so disposing of the copy releases them for
  // both.
  QX_EXIF_INFO copy = r.info;
  EXPECT_EQ(qxDisposeExifInfo(&copy), 0);
  EXPECT_EQ(copy.MakerNote, nullptr);
  EXPECT_EQ(copy.ISOSpeedRatings, nullptr);
  EXPECT_EQ(copy.SpectralSensitivity, nullptr);
  EXPECT_TRUE(copy.hasMakerNote);  // flags stay
  // These pointers now refer to released blocks. Clearing them leaves the destructor of `r`
  // nothing to give back a second time.
  r.info.MakerNote = r.info.SpectralSensitivity = nullptr;
  r.info.ISOSpeedRatings = nullptr;
}

// A record may be passed in again without being disposed of, or with arbitrary bytes in it. The
// reader therefore has to tell blocks it handed out from garbage pointers, and `isLiveBlock` lets
// the test observe that distinction.
TEST_F(ExifReadTest, ReadingARecordAgainGivesBackItsBlocks) {
  const std::string path = exifFixture("exif-300-ii.jpg");
  FSSpec spec = specOf(path);
  // An uninitialised record: its garbage pointers are cleared, never freed.
  QX_EXIF_INFO info;
  std::memset(&info, 0xA5, sizeof info);
  ASSERT_EQ(qxGetExifInfo(&spec, &info), 0);
  // Both addresses are kept because the second read overwrites the pointers in the record.
  uint8_t* firstComment = info.UserComment;
  uint16_t* firstIso = info.ISOSpeedRatings;
  ASSERT_TRUE(zel::exif::isLiveBlock(firstComment));
  ASSERT_TRUE(zel::exif::isLiveBlock(firstIso));
  // Read again without disposing of it: the first blocks go back.
  ASSERT_EQ(qxGetExifInfo(&spec, &info), 0);
  // (The allocator may hand a freed address out again for the new blocks.)
  const std::set<const void*> current = {info.MakerNote, info.UserComment, info.SpectralSensitivity,
                                         info.DeviceSettingDescription, info.OECF, info.CFAPattern,
                                         info.SpatialFrequencyResponse, info.ISOSpeedRatings};
  // An old address passes if it is no longer live, or if it is live because the second read
  // received the same address for one of its new blocks. Checking liveness alone would fail
  // whenever the allocator reuses memory.
  for (const void* old : {static_cast<const void*>(firstComment), static_cast<const void*>(firstIso)})
    EXPECT_TRUE(!zel::exif::isLiveBlock(old) || current.count(old)) << "a block of the first read is still held";
  EXPECT_TRUE(zel::exif::isLiveBlock(info.UserComment));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.UserComment) + 8, 11), "hello world");
  // A failed read gives them back too, and leaves a cleared record.
  FSSpec notExif = specOf(writeBytes(sandbox, "plain.txt", Bytes{'h', 'i'}));
  uint8_t* second = info.UserComment;
  EXPECT_EQ(qxGetExifInfo(&notExif, &info), QX_EXIF_ERR_NOT_EXIF);
  EXPECT_EQ(info.UserComment, nullptr);
  EXPECT_FALSE(zel::exif::isLiveBlock(second));
  // Disposing of a record twice, or of garbage, frees nothing twice.
  EXPECT_EQ(qxDisposeExifInfo(&info), 0);
  // Now the pointers are neither null nor blocks that the reader handed out, and disposing still
  // has to return 0.
  std::memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(qxDisposeExifInfo(&info), 0);
}

TEST_F(ExifReadTest, ResolutionGroupOfAFirstIfdAwayFromTheHeader) {
  TiffData t(false);
  // The builder fills bytes 8 to 99 with zeros, so a reader that assumes the first IFD follows the
  // header finds no entries there.
  t.firstIFD = 100;
  t.first = {{282, 5, 1, t.rational(150, 1)}, {283, 5, 1, t.rational(600, 2)}, {296, 3, 1, t.u16(3)}};
  t.exif = {{0x9000, 7, 4, TiffData::text("0230")}};
  FSSpec spec = specOf(writeBytes(sandbox, "far.tif", t.build()));
  QX_EXIF_INFO info{};
  info.hasXResolution = 1;
  ASSERT_EQ(qxGetExifTiffInfo(&spec, &info), 0);
  EXPECT_EQ(info.XResolution.numerator, 150u);
  EXPECT_EQ(info.YResolution.numerator, 600u);
  // The fraction stays as stored: 600/2 is not reduced to 300/1.
  EXPECT_EQ(info.YResolution.denominator, 2u);
  EXPECT_EQ(info.ResolutionUnit, 3);
  // An Exif pointer is still written here, but it leads to an IFD without entries and so without
  // the version tag.
  TiffData none(false);
  FSSpec notExif = specOf(writeBytes(sandbox, "none.tif", none.build()));
  EXPECT_EQ(qxGetExifTiffInfo(&notExif, &info), QX_EXIF_ERR_NOT_EXIF);
  // The flag was set by the successful read above, so this shows that a refused file clears the
  // group and leaves no old values behind.
  EXPECT_FALSE(info.hasXResolution);
}

// Values and IFDs that lie outside the file, counts beyond any field's room,
// and segment lengths that would not move the walk on.
TEST_F(ExifReadTest, DamagedExifDataIsPassedOverOrRefused) {
  TiffData t(false);
  // This offset is far beyond the file yet still positive as a signed 32-bit number. Passed as the
  // last argument of an entry, an offset is written in place of the value.
  const uint32_t far = 0x7FFFFFF0;
  // The entries at offset 40 point inside the file, so their counts alone are at fault. In 32
  // bits, 40 + 0xFFFFFFF0 wraps round to 24 and would seem to fit, and 0x10000 cut to 16 bits
  // becomes 0. The width comes last on purpose: it is found only if the reader carries on past all
  // the bad entries before it.
  t.exif = {{0x9000, 7, 4, TiffData::text("0230")},
            {0x829A, 5, 1, {}, far},                 // rational past the end
            {0x9003, 2, 20, {}, far},                // date past the end
            {0x927C, 7, 0xFFFFFFF0, {}, 40},         // block larger than the file
            {0x9286, 7, 5000, {}, 40},               // block running past the end
            {0x8827, 3, 0x10000, {}, 40},            // more values than the count slot holds
            {0x8828, 7, 3000000000u, {}, far},       // huge block far away
            {0x9214, 3, 0xFFFFFFFF, {}, 40},         // huge area: four values kept
            {0xA420, 2, 0xFFFFFFFF, {}, 40},         // kept to the field's 63 characters
            {0xA004, 2, 13, {}, far},
            {0xA002, 4, 1, t.u32(5)}};
  Bytes file = t.build();
  // The built data takes 164 bytes: 8 for the header, 18 for the first IFD and 138 for the Exif
  // IFD with its 11 entries. With 300 more the file has 464, so 5000 bytes from offset 40 still
  // run past the end, while four SHORTs or 63 characters fit.
  file.resize(file.size() + 300, 'z');
  ExifRecord r(writeBytes(sandbox, "damaged.tif", file));
  ASSERT_EQ(r.status, 0);
  const QX_EXIF_INFO& i = r.info;
  EXPECT_TRUE(i.hasExifVersion);
  EXPECT_TRUE(i.hasPixelXDimension);
  for (uint8_t flag : {i.hasExposureTime, i.hasDateTimeOriginal, i.hasMakerNote, i.hasUserComment,
                       i.hasISOSpeedRatings, i.hasOECF, i.hasRelatedSoundFile})
    EXPECT_EQ(flag, 0);
  EXPECT_EQ(i.MakerNote, nullptr);
  EXPECT_TRUE(i.hasSubjectArea);
  EXPECT_EQ(i.SubjectArea.count, 4);
  EXPECT_TRUE(i.hasImageUniqueID);
  EXPECT_EQ(i.ImageUniqueID[0], 63);

  // An entry count larger than the file, IFD offsets past the end, an Exif
  // IFD pointing at the first IFD.
  TiffData many(false);
  many.exif = {{0x9000, 7, 4, TiffData::text("0230")}};
  Bytes lying = many.build();
  // Offset 26 is where the Exif IFD's entry count lies, after the header and the 18-byte first
  // IFD. Both bytes set to 0xFF claim 65535 entries where there is one.
  lying[8 + 18] = 0xFF;
  lying[8 + 19] = 0xFF;
  ExifRecord r2(writeBytes(sandbox, "count.tif", lying));
  EXPECT_EQ(r2.status, 0);  // the entries that are there are read
  EXPECT_TRUE(r2.info.hasExifVersion);
  for (uint32_t pointer : {far, 0xFFFFFFFFu, 8u}) {
    TiffData p(true);
    p.exif = {{0x9000, 7, 4, TiffData::text("0230")}};
    // The pointer entry is written by hand, so `exifPointer` is switched off to keep the builder
    // from adding a correct one. The real Exif IFD is still in the file with nothing leading to
    // it. Pointer 8 makes the first IFD serve as the Exif IFD, and that one has no version tag.
    p.first = {{0x8769, 4, 1, p.u32(pointer)}};
    p.exifPointer = false;
    ExifRecord rp(writeBytes(sandbox, "pointer.tif", p.build()));
    EXPECT_EQ(rp.status, QX_EXIF_ERR_NOT_EXIF) << pointer;
  }
  // Segment lengths 0 and 1 ahead of the Exif segment, and one past the end.
  for (uint16_t length : {0, 1, 0xFFFF}) {
    // The length counts its own two bytes, so 2 is the smallest valid value and would put the walk
    // exactly on the Exif segment. With 0 or 1 the walk would not get past the length field, and
    // 0xFFFF leads beyond the end of the file.
    Bytes j{0xFF, 0xD8, 0xFF, 0xE0, uint8_t(length >> 8), uint8_t(length)};
    TiffData::append(j, exifSegment(many.build()));
    const std::string path = writeBytes(sandbox, "walk.jpg", j);
    EXPECT_FALSE(isExif(path)) << length;
    ExifRecord rj(path);
    EXPECT_EQ(rj.status, QX_EXIF_ERR_NOT_EXIF);
  }
}

// Every truncation of a complete Exif JPEG reads or answers "not Exif".
TEST_F(ExifReadTest, EveryTruncationAnswersAStatus) {
  const std::string whole = fileBytes(exifFixture("exif-300-mm.jpg"));
  // Cuts are made at every third length, starting with an empty file. Both statuses are accepted
  // because a cut behind the Exif data can leave it complete.
  for (size_t n = 0; n < whole.size(); n += 3) {
    const std::string path = sandbox.write("cut.jpg", whole.substr(0, n));
    ExifRecord r(path);
    EXPECT_TRUE(r.status == 0 || r.status == QX_EXIF_ERR_NOT_EXIF) << n;
    FSSpec spec = specOf(path);
    QX_IMAGE_INFO_TAG info{};
    // The result is not compared, since it depends on where the cut falls; the call just has to
    // return.
    qxGetJPGInfo(&spec, &info);
  }
}

// Every file of the damaged-file corpus through every Exif and sound call,
// the record it gives turned into text and written out again.
TEST_F(ExifReadTest, DamagedCorpusThroughEveryExifCall) {
  std::vector<uint32_t> tags;
  for (const auto& t : zel::exif::tagsInWriteOrder()) tags.push_back(t.tag);
  auto image = makeImage(QX_MODE_GRAY256, 4, 4);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(suite::test::fixture("libs/zelcore/tests/fixtures/damaged"))) {
    SCOPED_TRACE(e.path().filename().string());
    ++files;
    FSSpec spec = specOf(e.path().string());
    qxIsExif(&spec);
    ExifRecord r(e.path().string());
    EXPECT_TRUE(r.status == 0 || r.status == QX_EXIF_ERR_NOT_EXIF);
    QX_EXIF_INFO res{};
    const int16_t st = qxGetExifTiffInfo(&spec, &res);
    EXPECT_TRUE(st == 0 || st == QX_EXIF_ERR_NOT_EXIF);
    char* text = nullptr;
    int32_t length = 0;
    // The text is requested even when the read was refused, so a cleared record has to give a
    // valid answer too. The block belongs to the caller and is released with `std::free`.
    ASSERT_EQ(qxGetExifInfoStr(&r.info, 1, tags.data(), uint16_t(tags.size()), &text, &length), 0);
    std::free(text);
    // Records that were read go back out through the writer, which thus meets whatever values the
    // damaged files left in them. A refusal as unsupported is accepted.
    if (r.status == 0) {
      FSSpec out = specOf(sandbox.path("out.jpg"));
      QX_SAVE_OPTION_TAG options{};
      options.exifInfo = &r.info;
      const int16_t saved = qxSaveExifFile(&out, image.get(), &options, nullptr, 0, 100, nullptr);
      EXPECT_TRUE(saved == 0 || saved == QX_FILE_ERR_UNSUPPORTED) << saved;
    }
    qxHasAudioInside(&spec);
    FSSpec sound = specOf(sandbox.path("sound.wav"));
    qxCopyAudioToFile(&spec, &sound);
    // Removing the file lets the later sound call start without one. Nothing happens if the copy
    // produced no file.
    std::filesystem::remove(sandbox.path("sound.wav"));
    Str255 name{};
    qxHasParalellAudioFile(&spec, name);
    qxGetRelatedAudioFile(&spec, &sound);
    std::filesystem::remove(sandbox.path("sound.wav"));
  }
  // An empty directory would pass the loop without testing anything, so a minimum number of files
  // is required.
  EXPECT_GT(files, 12u);
}

}  // namespace
}  // namespace zeltest
