// The Exif JPEG writer: the segment's exact layout, what exiftool and our
// own reader read back, segments too large for JPEG, failures that leave the
// existing file, the temp file, and the attribute records' disposers.

#include "libs/zelcore/QxJpeg.h"
#include "libs/zelcore/QxPreview.h"
#include "libs/zelcore/exif/ExifTags.h"
#include "libs/zelcore/exif/ExifWrite.h"
#include "libs/zelcore/preview/ResourceFork.h"
#include "libs/zelcore/tests/ExifSupport.h"
#include "platform/quickdraw/QuickDraw.h"

#include <unistd.h>

namespace zeltest {
namespace {

// Saves a 24 x 12 picture with a hand-filled Exif record through qxSaveExifFile and checks the
// bytes that land on disk. A test sets a value and its has flag in a QX_EXIF_INFO, calls save(),
// then compares fixed offsets in the file or reads the record back. Blocks put into a record come
// from newBlock and are released with qxDisposeExifInfo. The out folder has to exist before a
// save, because the writer reports QX_FILE_ERR_CREATE for a missing one. The last test skips the
// file and works directly on the attribute records built from such a record.
class ExifWriteTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    image_ = makeImage(QX_MODE_RGB, 24, 12);
    // Row y holds y * 20 in all its bytes, so the last row is 220 and no value wraps.
    for (int32_t y = 0; y < 12; ++y) setStoredRow(image_.get(), y, std::vector<uint8_t>(size_t(image_->rowBytes), uint8_t(y * 20)));
  }
  // A null info asks for a plain JPEG, and a null image means the fixture's own picture. The
  // record stays the caller's to dispose.
  int16_t save(const std::string& path, QX_EXIF_INFO* info, QX_ZEL_TAG* image = nullptr) {
    FSSpec spec = specOf(path);
    QX_SAVE_OPTION_TAG options{};
    options.creator = FourCharCode("ZELT");
    options.exifInfo = info;
    return qxSaveExifFile(&spec, image ? image : image_.get(), &options, nullptr, 0, 100, nullptr);
  }
  std::string folder() const { return sandbox.path("out"); }
  std::string target() const { return sandbox.path("out/photo.jpg"); }
  Image image_;
};

// JPEG markers and lengths are big-endian, while the TIFF part tested here is little-endian
// ("II"), hence two readers. The casts through uint8_t keep bytes such as 0xFF from being
// sign-extended where char is signed.
uint16_t be16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) << 8 | uint8_t(s[at + 1])); }
uint32_t le32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}

// Stores a length byte followed by the characters, without a terminator. The caller must see that
// the field has room for s.size() + 1 bytes and that the length fits in one byte.
void exifWriteSetCounted(unsigned char* field, const std::string& s) {
  field[0] = uint8_t(s.size());
  std::memcpy(field + 1, s.data(), s.size());
}

TEST_F(ExifWriteTest, EmptyAndVersionOnlySegments) {
  std::filesystem::create_directories(folder());
  QX_EXIF_INFO info{};
  ASSERT_EQ(save(target(), &info), 0);
  std::string file = fileBytes(target());
  // The length 0x28 is 40: the 44 bytes here less the two 2-byte markers in front of it. The TIFF
  // header starts at byte 12, and offsets inside the segment count from there. The one entry of
  // the first directory (0x8769) points to 0x1A = 26, so the Exif directory begins at 12 + 26 =
  // 38, with a zero entry count and a zero next-directory link. The explicit 44 is needed because
  // the literal contains NULs.
  const std::string head("\xFF\xD8\xFF\xE1\x00\x28" "Exif\0\0" "II\x2A\0\x08\0\0\0" "\x01\0\x69\x87\x04\0\x01\0\0\0\x1A\0\0\0"
                         "\0\0\0\0" "\0\0" "\0\0\0\0", 44);
  EXPECT_EQ(file.substr(0, 44), head);
  // Then the JPEG writer's own first segment after its start of image.
  EXPECT_EQ(be16(file, 44), 0xFFE0);
  EXPECT_EQ(file.substr(48, 4), "JFIF");

  exifWriteSetCounted(info.ExifVersion, "0230");
  info.hasExifVersion = 1;
  ASSERT_EQ(save(target(), &info), 0);
  file = fileBytes(target());
  // One directory entry takes 12 bytes, so the length goes from 40 to 52 and the next marker from
  // byte 44 to 56.
  EXPECT_EQ(be16(file, 4), 52);
  EXPECT_EQ(file.substr(38, 2), std::string("\x01\0", 2));
  // A value of four bytes or fewer sits in the entry itself, so "0230" fills the field that would
  // otherwise hold an offset.
  EXPECT_EQ(file.substr(40, 12), std::string("\x00\x90\x07\x00\x04\0\0\0" "0230", 12));
  EXPECT_EQ(le32(file, 52), 0u);
  EXPECT_EQ(be16(file, 56), 0xFFE0);
  // The picture decodes to the image's size.
  FSSpec spec = specOf(target());
  QX_ZEL_TAG* back = nullptr;
  ASSERT_EQ(qxOpenJPGFile(&spec, &back, nullptr, 0, 100, nullptr), 0);
  Image owned(back);
  EXPECT_EQ(back->width, 24);
  EXPECT_EQ(back->height, 12);
}

TEST_F(ExifWriteTest, OutOfLineValuesAndTheMakerNote) {
  std::filesystem::create_directories(folder());
  QX_EXIF_INFO info{};
  exifWriteSetCounted(info.DateTimeOriginal, "2024:05:06 07:08:09");
  info.hasDateTimeOriginal = 1;
  info.MakerNote = zel::exif::newBlock(1000);
  std::memset(info.MakerNote, 0xAB, 1000);
  info.hasMakerNote = 1;
  info.Flash = 16;
  info.hasFlash = 1;
  ASSERT_EQ(save(target(), &info), 0);
  const std::string file = fileBytes(target());
  // With n entries the Exif directory ends at file byte 38 + 2 + 12 * n + 4. Less the 12 bytes
  // before the TIFF header that is 32 + 12 * n, here 68, where the first out-of-line value goes.
  const size_t tiff = 12, n = 3;
  EXPECT_EQ(be16(file, 4), 40 + 12 * n + 20 + 14);
  // Entries in the writer's order: DateTimeOriginal, MakerNote, Flash.
  const size_t e0 = 40, e1 = 52, e2 = 64;
  // Type 2 is text, and its count of 20 is the 19 characters plus a terminating NUL that the
  // counted field in the record does not have.
  EXPECT_EQ(file.substr(e0, 8), std::string("\x03\x90\x02\0\x14\0\0\0", 8));
  EXPECT_EQ(le32(file, e0 + 8), 32 + 12 * n);
  EXPECT_EQ(file.substr(tiff + 32 + 12 * n, 20), std::string("2024:05:06 07:08:09\0", 20));
  // The 1000-byte note is not copied into the file: the entry has a count of 14 and points to 14
  // zero bytes, placed right after the 20 bytes of the date.
  EXPECT_EQ(file.substr(e1, 8), std::string("\x7C\x92\x07\0\x0E\0\0\0", 8));
  EXPECT_EQ(le32(file, e1 + 8), 32 + 12 * n + 20);
  EXPECT_EQ(file.substr(tiff + 32 + 12 * n + 20, 14), std::string(14, '\0'));
  // A single short fits in the entry, so Flash adds nothing to the data area.
  EXPECT_EQ(file.substr(e2, 12), std::string("\x09\x92\x03\0\x01\0\0\0\x10\0\0\0", 12));
  qxDisposeExifInfo(&info);
}

// A record read from exiftool's file comes back from ours, and exiftool reads
// what we wrote.
TEST_F(ExifWriteTest, RoundTripThroughOurReaderAndExiftool) {
  std::filesystem::create_directories(folder());
  ExifRecord source(suite::test::fixture("libs/zelcore/tests/fixtures/exif/exif-300-mm.jpg"));
  ASSERT_EQ(source.status, 0);
  // The area is replaced with a three-value one, so the count has to survive the trip along with
  // the values.
  source.info.SubjectArea = {3, {10, 20, 30, 0}};
  source.info.hasSubjectArea = 1;
  ASSERT_EQ(save(target(), &source.info), 0);
  ExifRecord back(target());
  ASSERT_EQ(back.status, 0);
  const QX_EXIF_INFO& a = source.info;
  const QX_EXIF_INFO& b = back.info;
  EXPECT_EQ(counted(b.ExifVersion), "0230");
  EXPECT_EQ(counted(b.DateTimeOriginal), counted(a.DateTimeOriginal));
  EXPECT_EQ(counted(b.DateTimeDigitized), counted(a.DateTimeDigitized));
  EXPECT_EQ(b.ExposureTime.denominator, a.ExposureTime.denominator);
  EXPECT_EQ(b.ExposureBiasValue.numerator, a.ExposureBiasValue.numerator);
  EXPECT_EQ(b.ISOSpeedRatings[1], 100);
  EXPECT_EQ(counted(b.SubSecTime), counted(a.SubSecTime));
  EXPECT_EQ(counted(b.ImageUniqueID), counted(a.ImageUniqueID));
  EXPECT_EQ(counted(b.RelatedSoundFile), "SND00001.WAV");
  EXPECT_EQ(b.SubjectArea.count, 3);
  EXPECT_EQ(b.SubjectArea.values[2], 30);
  EXPECT_EQ(b.GainControl, 4);
  EXPECT_EQ(std::memcmp(b.UserComment, a.UserComment, zel::exif::blockSize(a.UserComment)), 0);
  EXPECT_FALSE(b.hasInteroperabilityIFD);

  // The checks with our own reader have already run by now, so a machine without exiftool loses
  // just the second opinion below.
  if (::access("/usr/bin/exiftool", X_OK) != 0) GTEST_SKIP() << "exiftool is not installed (scripts/deps.sh)";
  auto run = suite::test::runProgram("/usr/bin/exiftool",
                                     {"-s", "-s", "-s", "-ExifVersion", "-DateTimeOriginal", "-ISO", target()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "0230\n2024:05:06 07:08:09\n100\n");
}

TEST_F(ExifWriteTest, TooLargeForOneSegmentIsRefusedAndTheOldFileKept) {
  const std::string old = sandbox.write("out/photo.jpg", "old picture");
  QX_EXIF_INFO info{};
  // The length field is 16 bits and counts itself, which leaves 65533 bytes. The fixed part takes
  // 38 of them and one entry 12, so 65483 is the largest comment, and the first size here, 65484,
  // is one byte too many.
  for (size_t size : {size_t{65533 - 38 - 12 + 1}, size_t{70000}}) {
    info.UserComment = zel::exif::newBlock(size);
    std::memset(info.UserComment, 'u', size);
    info.hasUserComment = 1;
    EXPECT_EQ(save(old, &info), QX_FILE_ERR_UNSUPPORTED) << size;
    EXPECT_EQ(fileBytes(old), "old picture");
    qxDisposeExifInfo(&info);
  }
  // The largest that fits: 65533 bytes after the length field.
  info.UserComment = zel::exif::newBlock(65533 - 38 - 12);
  // hasUserComment is still 1 from the loop. The length of 65535 below comes out because
  // qxDisposeExifInfo leaves that flag set: 40 + 12 + 65483.
  std::memset(info.UserComment, 'u', 65533 - 38 - 12);
  ASSERT_EQ(save(old, &info), 0);
  EXPECT_EQ(be16(fileBytes(old), 4), 65535);
  qxDisposeExifInfo(&info);
}

TEST_F(ExifWriteTest, FailuresAreReportedAndLeaveNoTempFile) {
  const std::string old = sandbox.write("out/photo.jpg", "old picture");
  // The working folder is listed at the end to show that no temp file stays behind there.
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  QX_EXIF_INFO info{};
  exifWriteSetCounted(info.ExifVersion, "0230");
  info.hasExifVersion = 1;
  // No picture to compress: the JPEG writer's status, the old file kept.
  FSSpec spec = specOf(old);
  QX_SAVE_OPTION_TAG options{};
  options.exifInfo = &info;
  EXPECT_EQ(qxSaveExifFile(&spec, nullptr, &options, nullptr, 0, 100, nullptr), QX_FILE_ERR_BAD_IMAGE);
  EXPECT_EQ(fileBytes(old), "old picture");
  EXPECT_EQ(filesIn(folder()), std::vector<std::string>{"photo.jpg"});
  // A missing file spec has its own status, 4015, unlike missing options on the next line.
  EXPECT_EQ(qxSaveExifFile(nullptr, image_.get(), &options, nullptr, 0, 100, nullptr), 4015);
  EXPECT_EQ(qxSaveExifFile(&spec, image_.get(), nullptr, nullptr, 0, 100, nullptr), QX_FILE_ERR_NULL_ARG);
  // A folder that does not exist.
  EXPECT_EQ(save(sandbox.path("missing/photo.jpg"), &info), QX_FILE_ERR_CREATE);

  // A full disk while the file is written: reported, and no partial file.
  ASSERT_EQ(save(sandbox.path("out/probe.jpg"), &info), 0);
  // This is the size with just the version in the record. The probe is then removed so that the
  // folder listing at the end can expect photo.jpg alone.
  const auto plainSize = sizeOf(sandbox.path("out/probe.jpg"));
  std::remove(sandbox.path("out/probe.jpg").c_str());
  info.UserComment = zel::exif::newBlock(20000);
  std::memset(info.UserComment, 'u', 20000);
  info.hasUserComment = 1;
  {
    // The comment adds 20,012 bytes and the limit allows 1000, so the picture alone would fit but
    // the finished file cannot. The inner scope ends the limit before the folder is checked.
    FileSizeLimit limit(plainSize + 1000);
    EXPECT_EQ(save(sandbox.path("out/full.jpg"), &info), QX_FILE_ERR_WRITE);
  }
  qxDisposeExifInfo(&info);
  EXPECT_EQ(filesIn(folder()), std::vector<std::string>{"photo.jpg"});
  // Nothing of ours in the working folder (other programs may write there).
  for (const auto& name : filesIn(cwd)) EXPECT_EQ(name.find("Exif_JPEG_COMPRESS"), std::string::npos) << name;
}

TEST_F(ExifWriteTest, WithoutARecordAPlainJpegFile) {
  std::filesystem::create_directories(folder());
  ASSERT_EQ(save(target(), nullptr), 0);
  const std::string file = fileBytes(target());
  // With no Exif segment, the JPEG writer's own first segment follows the two-byte start of image
  // directly.
  EXPECT_EQ(be16(file, 2), 0xFFE0);
}

// A save that embeds a record adds the preview picture and its 'pnot' record
// to the sidecar while previews are on (as every save through the file calls
// does); with previews off there is no sidecar.
TEST_F(ExifWriteTest, PreviewSidecarOnlyWhilePreviewsAreOn) {
  constexpr uint32_t kPict = 0x50494354, kPnot = 0x706E6F74, kJpeg = 0x4A504547;
  std::filesystem::create_directories(folder());
  QX_EXIF_INFO info{};
  exifWriteSetCounted(info.ExifVersion, "0230");
  info.hasExifVersion = 1;
  const std::string off = sandbox.path("out/off.jpg"), on = sandbox.path("out/on.jpg");
  ASSERT_EQ(save(off, &info), 0);
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("out/._off.jpg")));

  EXPECT_EQ(qxEnablePreviewResources(1), 0);
  // The status is kept and previews are switched off before it is asserted. A failing ASSERT
  // returns at once and would leave the switch on for later tests.
  const int16_t status = save(on, &info);
  qxEnablePreviewResources(0);
  ASSERT_EQ(status, 0);
  zel::preview::Sidecar side;
  ASSERT_TRUE(zel::preview::readSidecar(on, &side));
  ASSERT_TRUE(side.finderInfo);
  EXPECT_EQ(side.finderInfo->type, kJpeg);
  auto pnot = zel::preview::readResource(on, kPnot, 128);
  ASSERT_TRUE(pnot);
  // The bytes 0, 128 after the type are the big-endian id of the picture resource read next, so
  // the two have to agree.
  EXPECT_EQ(pnot->data, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 'P', 'I', 'C', 'T', 0, 128, 0, 0}));
  auto pict = zel::preview::readResource(on, kPict, 128);
  // Half of 201 is 100.5, and the fraction is dropped, so the frame is 100 high and 201 wide.
  ASSERT_TRUE(pict);
  // 24 x 12 fitted to a longer side of 201.
  EXPECT_EQ(qd::pictureFrame({pict->data.data(), pict->data.size()}), (qd::Rect{0, 0, 100, 201}));
  EXPECT_EQ(filesIn(folder()), (std::vector<std::string>{"._on.jpg", "off.jpg", "on.jpg"}));
}

TEST_F(ExifWriteTest, DisposersAndBorrowedBlocks) {
  // The three disposers do not agree on null: two answer 1, while the IFD one answers 0.
  EXPECT_EQ(DisposeExifAttri(nullptr), 1);
  EXPECT_EQ(DisposeIFDAttri(nullptr), 0);
  EXPECT_EQ(DisposeQTFAttri(nullptr), 1);

  QX_EXIF_INFO info{};
  info.MakerNote = zel::exif::newBlock(100);
  std::memset(info.MakerNote, 1, 100);
  info.hasMakerNote = 1;
  info.OECF = zel::exif::newBlock(50);
  info.hasOECF = 1;
  exifWriteSetCounted(info.DateTimeOriginal, "2024:05:06 07:08:09");
  info.hasDateTimeOriginal = 1;
  QX_EXIF_ATTRI* attri = zel::exif::buildExifAttri(&info);
  ASSERT_TRUE(attri);
  ASSERT_EQ(attri->exifIFD->count, 3);
  // Entries follow the writer's order, not the order in which the fields were set: the date is 0,
  // the maker note 1 and OECF 2.
  const QX_IFD_ENTRY& maker = attri->exifIFD->entries[1];
  EXPECT_EQ(maker.tag, 0x927C);
  EXPECT_EQ(maker.count, 100u);
  EXPECT_EQ(maker.value.block, info.MakerNote);  // the record's own block
  // OECF gets a different block from the record's, whereas the maker note above is borrowed.
  EXPECT_NE(attri->exifIFD->entries[2].value.block, info.OECF);
  EXPECT_EQ(DisposeExifAttri(attri), 0);
  // The record frees this block itself through qxDisposeExifInfo below, so a disposer that also
  // freed it would cause a double free.
  EXPECT_EQ(info.MakerNote[99], 1);  // still the record's
  // A length byte beyond the field's room writes no more than the field holds.
  QX_EXIF_INFO unique{};
  unique.ImageUniqueID[0] = 250;
  unique.hasImageUniqueID = 1;
  attri = zel::exif::buildExifAttri(&unique);
  ASSERT_TRUE(attri);
  // The length byte claims 250, but the count is cut to 63, which keeps the copy inside the field.
  EXPECT_EQ(attri->exifIFD->entries[0].count, 63u);
  DisposeExifAttri(attri);
  qxDisposeExifInfo(&info);

  // Print-matching data and a thumbnail, as another builder makes them.
  auto* qtf = static_cast<QX_QTF_ATTRI*>(std::calloc(1, sizeof(QX_QTF_ATTRI)));
  qtf->count = 3;
  qtf->entries = static_cast<QX_QTF_ENTRY*>(std::calloc(3, sizeof(QX_QTF_ENTRY)));
  qtf->entries[0].tag = 3;
  qtf->entries[0].value.block = std::malloc(10);
  qtf->entries[1].tag = 5;
  // This entry holds a plain number where its neighbours hold a block, so the disposer must not
  // pass 77 to free.
  qtf->entries[1].value.value = 77;
  qtf->entries[2].tag = 14;
  qtf->entries[2].value.block = std::malloc(10);
  // calloc leaves exifIFD null, so the disposer also has to cope with a record that has no Exif
  // directory.
  auto* whole = static_cast<QX_EXIF_ATTRI*>(std::calloc(1, sizeof(QX_EXIF_ATTRI)));
  whole->printMatching = qtf;
  whole->thumbnail = static_cast<uint8_t*>(std::malloc(100));
  EXPECT_EQ(DisposeExifAttri(whole), 0);
}

}  // namespace
}  // namespace zeltest
