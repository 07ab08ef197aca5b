// The stamp and annotation layouts: every field at its offset, big-endian,
// and back; short records and overlong names refused.
#include "apps/importer/core/AnnoRecords.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace importer;

namespace {

// The bytes are widened to unsigned before the shift. As plain ints, a first byte of 0x80 or more
// would be shifted into the sign bit.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

// The values differ from field to field, so two swapped fields or a wrong byte order change the
// bytes found at an offset.
TEST(AnnoRecords, StampLayoutHasEveryFieldAtItsOffset) {
  DsStampInfo s;
  s.stampKind = 0x0102;
  SetStr255(s.stampName, "Approved");
  s.isPrefab = 1;
  s.stampScale = -3;
  s.location.vRefNum = 0x0405;
  s.location.parID = 0x06070809;
  s.location.name[0] = 5;
  std::memcpy(s.location.name + 1, "a.bmp", 5);
  s.textFont = 0x0A0B;
  s.textSize = 0x0C0D;
  s.textColorR = 0x1112;
  s.textColorG = 0x1314;
  s.textColorB = 0x1516;
  s.textFace = 0x17;
  // Set on purpose although it is not written: the slots at 344 and 348 must still read 0, and the
  // parsed record must have no stamp data.
  s.stampData = std::vector<std::uint8_t>{1, 2, 3};
  const auto b = SerializeStampInfo(s);
  // ASSERT and not EXPECT, since the checks below index up to byte 351.
  ASSERT_EQ(b.size(), 352u);
  EXPECT_EQ(be16(&b[0]), 0x0102);
  EXPECT_EQ(b[2], 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[3]), 8), "Approved");
  EXPECT_EQ(b[258], 1);
  // -3 in 16-bit two's complement is 0xFFFD.
  EXPECT_EQ(be16(&b[260]), 0xFFFD);
  EXPECT_EQ(be16(&b[262]), 0x0405);
  EXPECT_EQ(be32(&b[264]), 0x06070809u);
  EXPECT_EQ(b[268], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[269]), 5), "a.bmp");
  EXPECT_EQ(be16(&b[332]), 0x0A0B);
  EXPECT_EQ(be16(&b[334]), 0x0C0D);
  EXPECT_EQ(be16(&b[336]), 0x1112);
  EXPECT_EQ(be16(&b[338]), 0x1314);
  EXPECT_EQ(be16(&b[340]), 0x1516);
  EXPECT_EQ(b[342], 0x17);
  EXPECT_EQ(be32(&b[344]), 0u);  // the slots carry nothing in a file
  EXPECT_EQ(be32(&b[348]), 0u);

  DsStampInfo back;
  ASSERT_TRUE(ParseStampInfo(b, back));
  // Compared as bytes, because the record read back lacks the stamp data that the first one had.
  EXPECT_EQ(SerializeStampInfo(back), b);
  EXPECT_FALSE(back.stampData.has_value());
  EXPECT_EQ(back.stampScale, -3);

  auto overlong = b;
  // The name field runs from 268 to 331: one length byte and 63 characters. A length of 64 is the
  // first that does not fit.
  overlong[268] = 64;
  EXPECT_FALSE(ParseStampInfo(overlong, back));
  EXPECT_FALSE(ParseStampInfo(std::span<const std::uint8_t>(b.data(), 351), back));
}

TEST(AnnoRecords, AnnotationLayoutHasEveryFieldAtItsOffset) {
  UBAnnoInfo a;
  a.fileRecID = 0x01020304;
  // Negative values check the sign both ways: -2 is stored as 0xFFFFFFFE and -1000 as 0xFC18,
  // which is 65536 less 1000.
  a.filePage = -2;
  a.annoIndex = 0x05060708;
  a.annoKind = kAnnoLine;
  a.annoScale = 0x090A;
  a.frameTop = 0x0B0C;
  a.frameLeft = 0x0D0E;
  a.frameBottom = -1000;
  a.frameRight = 0x1112;
  a.annoColorR = 0x1314;
  a.annoColorG = 0x1516;
  a.annoColorB = 0x1718;
  a.size = 0x191A;
  a.style = 3;
  a.textFont = 0x1B1C;
  a.textColorR = 0x1D1E;
  a.textColorG = 0x1F20;
  a.textColorB = 0x2122;
  a.textFace = 0x23;
  a.data = std::vector<std::uint8_t>{9, 9};
  a.stamp = 0x24252627;
  const auto b = SerializeAnnoInfo(a);
  ASSERT_EQ(b.size(), 52u);
  const std::pair<std::size_t, std::uint32_t> fields32[] = {{0, 0x01020304}, {4, 0xFFFFFFFE}, {8, 0x05060708},
                                                            {44, 0}, {48, 0x24252627}};
  // The offset is printed on failure, as the loop would otherwise not show which field was wrong.
  for (auto [at, v] : fields32) EXPECT_EQ(be32(&b[at]), v) << at;
  const std::pair<std::size_t, std::uint16_t> fields16[] = {
      {12, kAnnoLine}, {14, 0x090A}, {16, 0x0B0C}, {18, 0x0D0E}, {20, 0xFC18}, {22, 0x1112}, {24, 0x1314},
      {26, 0x1516},    {28, 0x1718}, {30, 0x191A}, {32, 3},      {34, 0x1B1C}, {36, 0x1D1E}, {38, 0x1F20},
      {40, 0x2122}};
  for (auto [at, v] : fields16) EXPECT_EQ(be16(&b[at]), v) << at;
  EXPECT_EQ(b[42], 0x23);

  UBAnnoInfo back;
  ASSERT_TRUE(ParseAnnoInfo(b, back));
  // The data is not part of the 52 bytes, so it is dropped before the whole records are compared.
  a.data.reset();
  EXPECT_EQ(back, a);
  // One byte short of the full record must be refused.
  EXPECT_FALSE(ParseAnnoInfo(std::span<const std::uint8_t>(b.data(), 51), back));
}
