// The library over SANE's test backend (the sandbox's SANE_CONFIG_DIR lists
// only that backend, with two devices).
#include "libs/feedcore/TWAcquire.h"
#include "libs/feedcore/TWCapability.h"
#include "platform/twain/SaneTransfer.h"
#include "libs/feedcore/tests/FeedcoreTestSupport.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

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

namespace {

// What the data callbacks saw, in order.
std::vector<std::string> seen;
size_t stripBytes = 0;
void onStrip(TW_IMAGEMEMXFER* s) {
  seen.push_back("strip");
  stripBytes += s->BytesWritten;
}
void onCreateData(TW_IMAGEINFO) { seen.push_back("data"); }
int onSave(TW_IMAGEINFO) {
  seen.push_back("save");
  return 0;
}
void onBuffer(TW_IMAGEINFO i) { seen.push_back("buffer " + std::to_string(i.ImageWidth) + "x" + std::to_string(i.ImageLength)); }

SANE_Status (*saneRealRead)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*) = nullptr;
long saneReadBudget = 0;
SANE_Status cancellingRead(SANE_Handle h, SANE_Byte* out, SANE_Int max, SANE_Int* len) {
  if (saneReadBudget <= 0) {
    *len = 0;
    return SANE_STATUS_CANCELLED;
  }
  const SANE_Status s = saneRealRead(h, out, static_cast<SANE_Int>(std::min<long>(max, saneReadBudget)), len);
  saneReadBudget -= *len;
  return s;
}

}  // namespace

TEST_F(FeedcoreSaneTest, AcquiringFromTheTestDevice) {
  const FKXferCallbacks callbacks{onStrip, onCreateData, onSave, onBuffer};
  struct Case {
    const char* name;
    int16_t feederMode;
    long cancelAfter;  // bytes read before the device cancels; < 0 never
    int16_t status;
    int32_t images;
  };
  const std::vector<Case> cases = {
      {"flatbed", 0, -1, 0, 1},
      {"feeder", 1, -1, 0, 10},
      {"cancelled halfway through page 2", 1, 100 * 100 + 50 * 100, TWRC_CANCEL, 1},
  };
  saneRealRead = suite::twain::sane::calls().read;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    seen.clear();
    stripBytes = 0;
    gIsADF = gIsMPF = gAutoDetect = 0;
    initValue(nullptr);
    ASSERT_EQ(FKIntialize(), 0);
    ASSERT_EQ(FKSetImageMode(1), 0);
    ASSERT_EQ(FKSetXResolution(100), 0);
    ASSERT_EQ(FKSetYResolution(100), 0);
    ASSERT_EQ(FKSetAcquireArea(0, 0, 1000, 1000), 0);  // one inch square
    ASSERT_EQ(FKSetNoneUI(), 0);
    if (k.feederMode) {
      ASSERT_EQ(FKSetADF(), 0);
    }
    if (k.cancelAfter >= 0) {
      saneReadBudget = k.cancelAfter;
      suite::twain::sane::calls().read = cancellingRead;
    }
    int32_t count = -1;
    const int16_t status = TWAcquire(&count, gFKTWSettingPtr, GetInputBuffer(), callbacks);
    suite::twain::sane::calls().read = saneRealRead;
    EXPECT_EQ(status, k.status);
    EXPECT_EQ(count, k.images);
    ASSERT_FALSE(seen.empty());
    // The test device's area steps in whole millimetres: 25 mm at 100 dpi.
    EXPECT_EQ(seen.front(), "buffer 98x98");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "save"), k.images);
    if (k.cancelAfter < 0) {
      EXPECT_EQ(stripBytes, static_cast<size_t>(98 * 98 * k.images));
    }
    FKTerminate();
    deallocValue();
  }
}
