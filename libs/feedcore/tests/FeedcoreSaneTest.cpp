// The library over SANE's test backend (the sandbox's SANE_CONFIG_DIR lists
// only that backend, with two devices).
#include "libs/feedcore/tests/FeedcoreTestSupport.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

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
