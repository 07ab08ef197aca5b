#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/events/Descriptor.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace plist = suite::plist;

class DsUtilityRuntimeTest : public suite::test::SandboxTest {
 protected:
  void setWallPaperCommand(const std::vector<std::string>& command) {
    plist::Array a;
    for (auto& s : command) a.push_back(plist::Value(s));
    plist::Dict prefs;
    prefs.set("DesktopPictureCommand", a);
    const std::string file = DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile();
    suite::files::makeFolders(suite::files::parentPath(file));
    ASSERT_EQ(plist::writeFile(file, plist::Value(prefs)), noErr);
  }
};

TEST_F(DsUtilityRuntimeTest, AMissingScannerLibraryGivesOneAlertAndNoHandle) {
  // The libraries are looked for under a prefix whose library folder is empty.
  const std::string prefix = sandbox.path("prefix");
  suite::files::makeFolders(prefix + "/lib");
  ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  EXPECT_EQ(DsUtility().getFKLIBPath(), prefix + "/lib/libfeedcore.so");
  std::vector<std::string> alerts;
  auto old = DsAlert::setHandler([&](const DsAlertRequest& r) {
    alerts.push_back(r.messageKey);
    return 0;
  });
  DsUtility().loadFeedcoreLib();
  EXPECT_EQ(gFKLib_handle, nullptr);
  EXPECT_EQ(alerts, std::vector<std::string>{"Alert_NoOpenFKLib_Err"});
  DsUtility().releaseFeedcore();  // with nothing loaded only clears
  EXPECT_EQ(gFKLib_handle, nullptr);
  DsAlert::setHandler(old);
  ::unsetenv("SUITE_PREFIX");
}

TEST_F(DsUtilityRuntimeTest, IsApplicationRunAnswersYesWhenNothingOfThatNameRuns) {
  auto lock = suite::process::registerProcess(suite::events::fourCC("Tst1"), "RuntimeProbe");
  ASSERT_TRUE(lock);
  EXPECT_FALSE(DsUtility().isApplicationRun("RuntimeProbe"));
  EXPECT_TRUE(DsUtility().isApplicationRun("runtimeprobe"));  // whole name, with case
  EXPECT_TRUE(DsUtility().isApplicationRun("Vistrel"));
}

TEST_F(DsUtilityRuntimeTest, TheDesktopPictureCommandGetsThePathAsOneArgument) {
  const std::string picture = sandbox.write("pics/my picture; $(x).jpg", "JPEGDATA");
  // The default command carries the file URL.
  auto cmd = DsUtility().wallPaperCommand(picture);
  ASSERT_FALSE(cmd.empty());
  EXPECT_EQ(cmd.front(), "gsettings");
  EXPECT_NE(cmd.back().find("my%20picture%3B%20%24%28x%29.jpg"), std::string::npos);

  // A configured command runs as an argument vector: the odd name is one argument.
  const std::string copy = sandbox.path("copied.jpg");
  setWallPaperCommand({"cp", "%p", copy});
  EXPECT_EQ(DsUtility().wallPaperCommand(picture), (std::vector<std::string>{"cp", picture, copy}));
  DsUtility().doWallPaper(picture);
  // The copy runs detached: wait for the whole content, not just the file's
  // creation, or a busy machine reads it half-written.
  for (int i = 0; i < 200 && suite::test::readAll(copy) != "JPEGDATA"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(suite::test::readAll(copy), "JPEGDATA");

  // A path that names no file runs nothing.
  EXPECT_TRUE(DsUtility().wallPaperCommand(sandbox.path("pics/none.jpg")).empty());
  EXPECT_TRUE(DsUtility().wallPaperCommand("relative.jpg").empty());
  EXPECT_TRUE(DsUtility().wallPaperCommand(sandbox.path("pics")).empty());
}
