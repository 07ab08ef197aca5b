// The helper requests' bytes: 70 in host order, 72 big-endian with the
// trailer; names cut at a character; short or overlong records refused.
#include "apps/importer/core/HelperRequest.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace importer;

class HelperRequestTest : public suite::test::SandboxTest {};

TEST_F(HelperRequestTest, RequestsCarryTheSpecificationInTheirOrder) {
  FSSpec spec{};
  spec.vRefNum = 0x1234;
  spec.parID = 0x0A0B0C0D;
  std::strcpy(spec.path, "/x/y/DsDatabase");

  // The record is checked byte by byte: volume in bytes 0 and 1, directory in 2 to 5, name length
  // in 6, name from 7. memcpy reads the two numbers in this machine's own order, so the check
  // holds on either kind of processor.
  const std::vector<std::uint8_t> ub = MakeUBRequest(spec);
  ASSERT_EQ(ub.size(), kSpecRecordSize);
  std::int16_t vol;
  std::int32_t dir;
  std::memcpy(&vol, ub.data(), 2);
  std::memcpy(&dir, ub.data() + 2, 4);
  EXPECT_EQ(vol, 0x1234);
  EXPECT_EQ(dir, 0x0A0B0C0D);
  EXPECT_EQ(ub[6], 10);
  EXPECT_EQ(std::string(ub.begin() + 7, ub.begin() + 17), "DsDatabase");

  const std::vector<std::uint8_t> ppc = MakePPCRequest(spec);
  ASSERT_EQ(ppc.size(), kPPCRequestSize);
  EXPECT_EQ((std::vector<std::uint8_t>(ppc.begin(), ppc.begin() + 6)),
            (std::vector<std::uint8_t>{0x12, 0x34, 0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_EQ(ppc[70], 0);
  EXPECT_EQ(ppc[71], 2);

  // Both orders must unpack to the same values. The 72-byte request goes in whole, so the unpacker
  // has to accept bytes after the record.
  for (bool big : {false, true}) {
    PackedSpec back;
    ASSERT_TRUE(UnpackFSSpec(big ? ppc : ub, big, back));
    EXPECT_EQ(back.vRefNum, 0x1234);
    EXPECT_EQ(back.parID, 0x0A0B0C0D);
    EXPECT_EQ(back.name, "DsDatabase");
  }
}

TEST_F(HelperRequestTest, NamesAreCutAtACharacterAndBadRecordsRefused) {
  FSSpec spec{};
  // The cut must not split the last character: 63 bytes would keep only its first byte, so the
  // length drops to 62.
  std::string name = "/x/" + std::string(62, 'a') + "写";  // 62 + 3 bytes
  std::strcpy(spec.path, name.c_str());
  const auto packed = PackFSSpec(spec, false);
  EXPECT_EQ(packed[6], 62);
  PackedSpec back;
  ASSERT_TRUE(UnpackFSSpec(packed, false, back));
  EXPECT_EQ(back.name, std::string(62, 'a'));

  std::vector<std::uint8_t> shortRecord(packed.begin(), packed.begin() + 69);
  EXPECT_FALSE(UnpackFSSpec(shortRecord, false, back));
  std::vector<std::uint8_t> overlong(packed.begin(), packed.end());
  // A 70-byte record has 63 bytes left after the length byte, so 64 is the first length that would
  // read past its end.
  overlong[6] = 64;
  EXPECT_FALSE(UnpackFSSpec(overlong, false, back));
}
