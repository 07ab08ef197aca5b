// The library over SANE's test backend (the sandbox's SANE_CONFIG_DIR lists
// only that backend, with two devices).
#include "libs/feedcore/TWCapability.h"
#include "libs/feedcore/tests/FeedcoreTestSupport.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <array>

using feedcore_test::Str255;
using feedcore_test::text;

class FeedcoreSaneTest : public suite::test::SandboxTest {
 protected:
  ~FeedcoreSaneTest() override {
    FKTerminate();
    deallocValue();
  }
};

TEST_F(FeedcoreSaneTest, TheTestBackendOpensWithBothDevices) {
  initValue(nullptr);
  ASSERT_EQ(FKIntialize(), 0);
  FKDeviceRecord* records[256] = {};
  int16_t count = 0;
  ASSERT_EQ(FKGetDeviceInfoList(records, &count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(text(records[0]->productName), "frontend-tester 1");
  EXPECT_EQ(text(records[1]->productName), "frontend-tester 2");
  for (int i = 0; i < count; ++i) {
    std::free(records[i]->iconSuite);
    std::free(records[i]);
  }
  unsigned char name[256];
  std::memset(name, 0, sizeof name);
  ASSERT_EQ(FKGetCurrentDevice(name), 0);
  EXPECT_EQ(text(name), "frontend-tester 1");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1)), "frontend-tester 1");  // read as a C string

  FKTWAINSetting setting{};
  setting.sourceCount = 77;  // the host's own fields stay
  ASSERT_EQ(FKGetCurrentDeviceSetting(&setting), 0);
  EXPECT_NEAR(setting.maxWidth, 7874, 1);  // 200 mm
  EXPECT_GT(setting.maxHeight, 0);
  EXPECT_EQ(setting.sourceCount, 77);
}

TEST_F(FeedcoreSaneTest, TheDefaultDeviceOutlivesTheSession) {
  ASSERT_EQ(FKIntialize(), 0);
  ASSERT_EQ(FKSetDefaultDevice(Str255("frontend-tester 2")), 0);
  FKTerminate();
  ASSERT_EQ(FKIntialize(), 0);
  unsigned char name[256] = {0};
  ASSERT_EQ(FKGetCurrentDevice(name), 0);
  EXPECT_EQ(text(name), "frontend-tester 2");
}

TEST_F(FeedcoreSaneTest, TheChooserPicksTheCurrentAndDefaultSource) {
  std::vector<std::string> offered;
  suite::twain::setChooser([&](const std::vector<std::string>& names) {
    offered = names;
    return 1;
  });
  ASSERT_EQ(FKIntialize(), 0);
  FKDeviceRecord record{};
  EXPECT_EQ(FKSelectOneDevice(&record), 0);
  suite::twain::setChooser(nullptr);
  EXPECT_EQ(offered, (std::vector<std::string>{"frontend-tester 1", "frontend-tester 2"}));
  EXPECT_EQ(text(record.productName), "frontend-tester 2");
  ASSERT_NE(record.iconSuite, nullptr);
  std::free(record.iconSuite);
  FKTerminate();
  // A cancelled chooser keeps the default.
  ASSERT_EQ(FKIntialize(), 0);
  EXPECT_EQ(FKSelectOneDevice(nullptr), 0);
  unsigned char name[256] = {0};
  FKGetCurrentDevice(name);
  EXPECT_EQ(text(name), "frontend-tester 2");
}

TEST_F(FeedcoreSaneTest, TheTestDevicesOptionsAreItsCapabilities) {
  initValue(nullptr);
  ASSERT_EQ(FKIntialize(), 0);
  FKTWAINSetting s{};
  ASSERT_EQ(FKGetCurrentDeviceSetting(&s), 0);
  EXPECT_EQ(s.pixelTypes, 0x7u);  // lineart (grey at one bit), grey, colour
  EXPECT_EQ(s.xResolutionMin, 1);
  EXPECT_EQ(s.xResolutionMax, 1200);
  EXPECT_EQ(s.yResolutionMax, 1200);
  // A device without brightness, contrast or threshold answers nothing for them.
  EXPECT_EQ((std::array{s.brightness, s.brightnessMin, s.brightnessMax}), (std::array{0, 0, 0}));
  EXPECT_EQ(s.capabilityFlags, 0x1u | 0x200000u | 0x2u);  // a feeder among its sources, no window
  EXPECT_EQ(FKCheckIsDSSupportADF(nullptr), 1);
  EXPECT_EQ(FKCheckIsDSSupportDuplex(nullptr), 0);

  // What an acquisition sends before enabling reaches the device's options.
  AcquireSetting c{};
  c.imageMode = 0;
  c.xResolution = c.yResolution = 150;
  c.areaBottom = 2000;
  c.areaRight = 1000;
  c.showUI = 0;
  FKTWAINSetting after{};
  TW_UINT32 depth = 0;
  const int16_t rc = TWWithOpenSource(Str255("frontend-tester 1"), [&] {
    GlobalsAddr->acquisition = &c;
    GlobalsAddr->imagesLeft = 1;
    if (const int16_t sent = xSetCapAndExtendedCaps(); sent != 0) return sent;
    TW_CAPABILITY bits{ICAP_BITDEPTH, TWON_ONEVALUE, nullptr};
    if (TWMessageDS(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &bits) == TWRC_SUCCESS) DumpOneValue(&bits, nullptr, &depth);
    return TWGetDeviceTWSetting(&after, nullptr);
  });
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(depth, 1u);  // lineart is grey at one bit on this device
  EXPECT_EQ(after.xResolution, 150);
  // The test device steps its scan area in whole millimetres (39 thousandths).
  EXPECT_NEAR(after.frameBottom, 2000, 20);
  EXPECT_NEAR(after.frameRight, 1000, 20);
  EXPECT_EQ(after.frameTop, 0);
  uint8_t found = 0;
  TWWithOpenSource(Str255("frontend-tester 1"), [&] { return TWGetDSCapability(ICAP_PIXELTYPE, 2, &found); });
  EXPECT_EQ(found, 1);
}
