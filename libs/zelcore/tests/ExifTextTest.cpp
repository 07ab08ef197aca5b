// Exif value texts: labels from the program's string list, number texts in
// single precision, the words of each tag, line breaks, a text longer than
// the first work buffer, and zero denominators.

#include "libs/zelcore/tests/ExifSupport.h"

#include <cstdlib>

namespace zeltest {
namespace {

// Records filled by hand are turned into text by `qxGetExifInfoStr`, and the result is compared
// character for character. The labels come from string list 128, which `labels` writes into the
// sandbox; `SetUp` points SUITE_PREFIX there so that the lookup finds it, and `TearDown` puts the
// variable back. A test therefore calls `labels` before `text`. The label is chosen by a tag's
// place in the requested list, not by the tag itself, so a list with one tag always shows the
// first label.
constexpr int16_t kList = 128;

class ExifTextTest : public ZelTest {
 protected:
  void SetUp() override {
    ZelTest::SetUp();
    // The value is copied into a string because the pointer from `getenv` may become invalid once
    // `setenv` changes the variable.
    if (const char* p = std::getenv("SUITE_PREFIX")) saved_ = p;
    ::setenv("SUITE_PREFIX", sandbox.root().c_str(), 1);
  }
  void TearDown() override {
    // An empty `saved_` means the variable was not set before, which differs from being set to an
    // empty string, so it is removed again.
    if (saved_) ::setenv("SUITE_PREFIX", saved_->c_str(), 1);
    else ::unsetenv("SUITE_PREFIX");
    ZelTest::TearDown();
  }
  void labels(const std::string& lines) {
    sandbox.write("share/" + programName() + "/StringLists/" + std::to_string(kList) + ".txt", lines);
  }
  // The string is built from the returned length, so NULs inside a value are kept and counted. The
  // block belongs to the caller and is freed here. The check is an EXPECT because a fatal
  // assertion cannot be used in a function that returns a value.
  std::string text(QX_EXIF_INFO* info, std::vector<uint32_t> tags) {
    char* block = nullptr;
    int32_t length = -1;
    EXPECT_EQ(qxGetExifInfoStr(info, kList, tags.data(), uint16_t(tags.size()), &block, &length), 0);
    std::string out(block, size_t(length));
    std::free(block);
    return out;
  }
  std::optional<std::string> saved_;
};

// Writes one length byte and then the characters, without a closing NUL. The text may have at most
// 255 characters, and the field needs room for one byte more than the text.
void setCounted(unsigned char* field, const std::string& s) {
  field[0] = uint8_t(s.size());
  std::memcpy(field + 1, s.data(), s.size());
}

TEST_F(ExifTextTest, RationalTextsInSinglePrecisionTruncated) {
  labels("A\n");
  // Digits after the fourth decimal are cut, not rounded: 1/60 gives 0.0166. Single precision
  // shows in two cases: 28/10 is stored slightly below 2.8 and gives 2.7999, and 4294967295
  // becomes 4294967296. A zero denominator gives the fixed text 0/0 whatever the numerator.
  struct Case {
    uint32_t n, d;
    bool isSigned;
    const char* text;
  } cases[] = {{1, 60, false, "0.0166"},       {35, 10, false, "3.5000"}, {28, 10, false, "2.7999"},
               {50, 1, false, "50.0000"},      {uint32_t(-1), 3, true, "-0.3333"}, {3, uint32_t(-4), true, "-0.7500"},
               {7, 0, false, "0/0"},           {uint32_t(-7), 0, true, "0/0"},     {0, 0, false, "0/0"},
               {4294967295u, 1, false, "4294967296.0000"}};
  for (const auto& c : cases) {
    QX_EXIF_INFO info{};
    uint32_t tag = 0x829D;
    if (c.isSigned) {
      info.ExposureBiasValue = {int32_t(c.n), int32_t(c.d)};
      info.hasExposureBiasValue = 1;
      tag = 0x9204;
    } else {
      info.FNumber = {c.n, c.d};
      info.hasFNumber = 1;
    }
    EXPECT_EQ(text(&info, {tag}), std::string("A = ") + c.text) << c.n << "/" << c.d;
  }
}

TEST_F(ExifTextTest, WordsAndValuesOfEachTag) {
  labels("L\n");
  QX_EXIF_INFO info{};
  setCounted(info.ExifVersion, "0230");
  setCounted(info.DateTimeOriginal, "2024:05:06 07:08:09");
  setCounted(info.DateTimeDigitized, "2024:05:06 07:08:10");
  setCounted(info.RelatedSoundFile, "SND00001.WAV");
  setCounted(info.ImageUniqueID, "abc");
  std::memcpy(info.FlashpixVersion + 1, "0100", 4);
  const uint8_t ycbcr[4] = {1, 2, 3, 0};
  std::memcpy(info.ComponentsConfiguration, ycbcr, 4);
  info.SubjectLocation[0] = 12;
  info.SubjectLocation[1] = 34;
  info.PixelXDimension = 70000;
  info.GainControl = 4;
  info.MeteringMode = 9;
  info.ColorSpace = 65535;
  info.FocalPlaneResolutionUnit = 3;
  info.FileSource = 3;
  info.SceneType = 2;
  info.ExposureMode = 2;
  info.WhiteBalance = 7;
  info.SceneCaptureType = 3;
  info.SubjectDistanceRange = 2;
  info.LightSource = 65535;
  // Sets the presence flags from the first to the last in one go; the 1 added to the distance
  // includes the last flag. This relies on the flags being single bytes, side by side, with these
  // two at the ends, so a change to the struct's order affects it.
  std::memset(&info.hasImageUniqueID, 1, offsetof(QX_EXIF_INFO, hasInteroperabilityIFD) - offsetof(QX_EXIF_INFO, hasImageUniqueID) + 1);
  // The fallback word is spelled differently from tag to tag: Unknown for 0x9207, UNKNOWN for
  // 0xA210 and 0xA301, unknown for 0xA403. The last three tags are flagged as present but hold no
  // value, so they give a label with nothing after it.
  struct Case {
    uint32_t tag;
    const char* text;
  } cases[] = {{0x9000, "0230"},
               {0x9003, "2024:05:06 07:08:09"},
               {0x9004, "2024:05:06 07:08:10"},
               {0x9101, "YCbCr"},
               {0xA000, "Flashpix Format Version 1.0"},
               {0xA004, "SND00001.WAV"},
               {0xA420, "abc"},
               {0xA214, "12,34"},
               {0xA002, "70000"},
               {0xA407, "High gain down"},
               {0x9207, "Unknown"},
               {0xA001, "uncalibrated"},
               {0xA210, "UNKNOWN"},
               {0xA300, "DSC"},
               {0xA301, "UNKNOWN"},
               {0xA402, "Auto bracket"},
               {0xA403, "unknown"},
               {0xA406, "Night scene"},
               {0xA40C, "Close view"},
               {0x9208, "65535"},
               {0x8824, ""},
               {0x9290, ""},
               {0xA20B, ""}};
  for (const auto& c : cases) EXPECT_EQ(text(&info, {c.tag}), std::string("L = ") + c.text) << std::hex << c.tag;
  info.SubjectArea = {2, {5, 6, 0, 0}};
  EXPECT_EQ(text(&info, {0x9214}), "L = 5,6");
  info.SubjectArea = {4, {5, 6, 7, 8}};
  EXPECT_EQ(text(&info, {0x9214}), "L = 5,6,7,8");
  std::memcpy(info.FlashpixVersion + 1, "0200", 4);
  EXPECT_EQ(text(&info, {0xA000}), "L = Unknown");
  // A length byte beyond the field's room reads no further than the field.
  info.ImageUniqueID[0] = 255;
  // The 4 is the length of "L = ". The bytes behind "abc" are zero but still count, because the
  // length byte and the field's room set the size, not a NUL.
  EXPECT_EQ(text(&info, {0xA420}).size(), 4u + 63);
  info.RelatedSoundFile[0] = 200;
  EXPECT_EQ(text(&info, {0xA004}).size(), 4u + 15);
  // Tags that are never shown, and a tag the record does not hold, give nothing.
  for (uint32_t tag : {37500u, 37510u, 34665u, 34853u, 40965u, 50341u, 34856u, 41995u, 41730u, 41495u, 41484u, 34855u, 0x0110u})
    EXPECT_EQ(text(&info, {tag}), "") << tag;
}

TEST_F(ExifTextTest, LinesLabelsAndBreaks) {
  // Four labels with mixed line ends; the blank line counts as an empty third label, so Gain is
  // the fourth.
  labels("Exposure\r\nF-number\n\nGain\n");
  QX_EXIF_INFO info{};
  info.ExposureTime = {1, 60};
  info.hasExposureTime = 1;
  info.FNumber = {35, 10};
  info.hasFNumber = 1;
  info.GainControl = 4;
  info.hasGainControl = 1;
  EXPECT_EQ(text(&info, {0x829A, 0x829D}), "Exposure = 0.0166\rF-number = 3.5000");
  // The last tag absent: a break stays at the end; all absent: empty.
  EXPECT_EQ(text(&info, {0x829A, 0x9003}), "Exposure = 0.0166\r");
  // A break is added after a value when more tags follow in the list, whether or not those are
  // present. Absent tags add neither text nor a break.
  EXPECT_EQ(text(&info, {0x9003, 0x9004}), "");
  // A tag listed twice gets the label of its first place; a missing label is empty.
  EXPECT_EQ(text(&info, {0x829D, 0x829A, 0x829D}), "Exposure = 3.5000\rF-number = 0.0166\rExposure = 3.5000");
  // The gain is fourth in the list and gets the fourth label, although it is the second line
  // shown. In the next check the fifth place has no label, so the line starts with the separator.
  EXPECT_EQ(text(&info, {0x9003, 0x829A, 0x9003, 0xA407}), "F-number = 0.0166\rGain = High gain down");
  EXPECT_EQ(text(&info, {0x9003, 0x9003, 0x9003, 0x9003, 0x829A}), " = 0.0166");
  // The date digitised is its own.
  setCounted(info.DateTimeOriginal, "2000:01:01 00:00:00");
  setCounted(info.DateTimeDigitized, "2001:02:03 04:05:06");
  info.hasDateTimeOriginal = info.hasDateTimeDigitized = 1;
  EXPECT_EQ(text(&info, {0x9004}), "Exposure = 2001:02:03 04:05:06");
  EXPECT_EQ(qxGetExifInfoStr(nullptr, kList, nullptr, 0, nullptr, nullptr), 4021);
}

// Far more than the first 262144 bytes: the text grows.
TEST_F(ExifTextTest, LongListsGrowTheText) {
  std::string lines;
  // The letter changes from label to label, so a repeated tag that took the label of its own place
  // would show a letter other than "a".
  for (int i = 0; i < 3000; ++i) lines += std::string(255, char('a' + i % 26)) + "\n";
  labels(lines);
  QX_EXIF_INFO info{};
  info.Flash = 16;
  info.hasFlash = 1;
  std::vector<uint32_t> tags(3000, 0x9209);
  const std::string out = text(&info, tags);
  const std::string line = std::string(255, 'a') + " = 16";
  // A line has 255 + 5 = 260 characters and a break, except the last, which has no break: 3000 *
  // 261 - 1 = 782999 bytes, almost three times the first buffer.
  EXPECT_EQ(out.size(), 3000 * (line.size() + 1) - 1);
  EXPECT_EQ(out.substr(0, line.size() + 1), line + "\r");
  EXPECT_EQ(out.substr(out.size() - line.size()), line);
}

}  // namespace
}  // namespace zeltest
