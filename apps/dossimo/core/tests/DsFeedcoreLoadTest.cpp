// The built scanner library loads without an alert and answers by name.
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsUtility.h"
#include "tools/testkit/Sandbox.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

class DsFeedcoreLoadTest : public suite::test::SandboxTest {};

TEST_F(DsFeedcoreLoadTest, TheRealScannerLibraryLoadsWithoutAnAlertAndOpensASession) {
  std::vector<std::string> alerts;
  auto old = DsAlert::setHandler([&](const DsAlertRequest& r) {
    alerts.push_back(r.messageKey);
    return 0;
  });
  DsUtility().loadFeedcoreLib();
  EXPECT_TRUE(alerts.empty());
  ASSERT_NE(gFKLib_handle, nullptr);
  auto init = reinterpret_cast<int16_t (*)()>(::dlsym(gFKLib_handle, "FKIntialize"));
  auto term = reinterpret_cast<void (*)()>(::dlsym(gFKLib_handle, "FKTerminate"));
  ASSERT_NE(init, nullptr);
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(init(), 0);  // the sandbox's test backend lists two devices
  term();
  DsUtility().releaseFeedcore();
  EXPECT_EQ(gFKLib_handle, nullptr);
  DsAlert::setHandler(old);
}
