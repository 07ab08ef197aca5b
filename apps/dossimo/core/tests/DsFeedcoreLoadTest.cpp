// The built scanner library loads without an alert, answers by name and
// scans into files as a host drives it.
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsUtility.h"
#include "libs/feedcore/FeedCore.h"
#include "tools/testkit/Sandbox.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Both tests work on the one global handle gFKLib_handle, so each unloads the library at its end
// and the next starts from a fresh load.
class DsFeedcoreLoadTest : public suite::test::SandboxTest {};

TEST_F(DsFeedcoreLoadTest, TheRealScannerLibraryLoadsWithoutAnAlertAndOpensASession) {
  std::vector<std::string> alerts;
  // The handler writes to the local alerts vector, so the old handler goes back before the test
  // ends. Returning 0 answers an alert without showing anything.
  auto old = DsAlert::setHandler([&](const DsAlertRequest& r) {
    alerts.push_back(r.messageKey);
    return 0;
  });
  DsUtility().loadFeedcoreLib();
  EXPECT_TRUE(alerts.empty());
  // The lookups below need a real handle; given a null one, dlsym would not search this library.
  ASSERT_NE(gFKLib_handle, nullptr);
  auto init = reinterpret_cast<int16_t (*)()>(::dlsym(gFKLib_handle, "FKIntialize"));
  auto term = reinterpret_cast<void (*)()>(::dlsym(gFKLib_handle, "FKTerminate"));
  ASSERT_NE(init, nullptr);
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(init(), 0);  // the sandbox's test backend lists two devices
  // Terminate has to run before the release, because init and term point into the library's code
  // and are useless once it is unloaded.
  term();
  DsUtility().releaseFeedcore();
  EXPECT_EQ(gFKLib_handle, nullptr);
  DsAlert::setHandler(old);
}

namespace {
// dlsym knows nothing of types, so F must be the exact signature of the exported function. A name
// that is not exported comes back as null.
template <class F>
F entry(const char* name) {
  return reinterpret_cast<F>(::dlsym(gFKLib_handle, name));
}
}  // namespace

TEST_F(DsFeedcoreLoadTest, AHostStyleScanLeavesTheListedFilesOnDisk) {
  std::vector<std::string> alerts;
  auto old = DsAlert::setHandler([&](const DsAlertRequest& r) {
    alerts.push_back(r.messageKey);
    return 0;
  });
  DsUtility().loadFeedcoreLib();
  ASSERT_NE(gFKLib_handle, nullptr);
  // Every entry point is looked up by name before use, as the hosts do.
  FKScanClient client{};
  // The client block is zeroed, then filled by initValue before the session opens. deallocValue
  // closes the pair after FKTerminate.
  entry<void (*)(FKScanClient*)>("initValue")(&client);
  ASSERT_EQ(entry<int16_t (*)()>("FKIntialize")(), 0);
  unsigned char device[256] = {0};
  EXPECT_EQ(entry<int16_t (*)(unsigned char*)>("FKGetCurrentDevice")(device), 0);
  FKTWAINSetting limits{};
  EXPECT_EQ(entry<int16_t (*)(FKTWAINSetting*)>("FKGetCurrentDeviceSetting")(&limits), 0);
  EXPECT_EQ(entry<int16_t (*)()>("FKSetNoneUI")(), 0);
  EXPECT_EQ(entry<int16_t (*)(int16_t)>("FKSetImageMode")(2 - 0), 0);  // the host's colour mode
  EXPECT_EQ(entry<int16_t (*)(int16_t)>("FKSetBrightness")(0), 0);
  EXPECT_EQ(entry<int16_t (*)(int32_t)>("FKSetXResolution")(150), 0);
  EXPECT_EQ(entry<int16_t (*)(int32_t)>("FKSetYResolution")(150), 0);
  EXPECT_EQ(entry<int16_t (*)(int32_t, int32_t, int32_t, int32_t)>("FKSetAcquireArea")(0, 0, 2000, 2000), 0);
  EXPECT_EQ(entry<int16_t (*)(int32_t)>("FKSetXferCount")(-1), 0);
  EXPECT_EQ(entry<int16_t (*)(uint8_t)>("FKSetDescreen")(1), 0);
  const std::string folder = sandbox.path("home/Documents/Scans");
  // The call gets no array length, so the vector is given FK_MAX_SAVED_FILES entries up front.
  // count reports how many of them were filled.
  std::vector<FSRef> files(FK_MAX_SAVED_FILES);
  int16_t count = 0;
  using GetImageList = int16_t (*)(FSRef*, const char*, int16_t*, const char*, const char*, int32_t, int32_t);
  const int16_t status =
      entry<GetImageList>("FKGetImageList")(files.data(), folder.c_str(), &count, "Scan001", "public.jpeg", 0, 8);
  // The session is closed before status is checked, so a failed scan is still shut down and the
  // file names must outlive the session.
  entry<void (*)()>("FKTerminate")();
  entry<void (*)()>("deallocValue")();
  EXPECT_EQ(status, 0);
  ASSERT_EQ(count, 1);
  // The name is the prefix passed in plus the extension for the type: Scan001 and public.jpeg give
  // Scan001.jpg in the folder asked for.
  EXPECT_EQ(std::string(files[0].path), folder + "/Scan001.jpg");
  EXPECT_TRUE(std::filesystem::is_regular_file(files[0].path));
  EXPECT_GT(std::filesystem::file_size(files[0].path), 0u);
  DsUtility().releaseFeedcore();
  // Checked after the release, so loading, scanning and unloading are all covered.
  EXPECT_TRUE(alerts.empty());
  DsAlert::setHandler(old);
}
