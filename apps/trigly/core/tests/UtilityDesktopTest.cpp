// The first run against the desktop's own answers (GIO): a fake mail program
// and picture viewer in the sandbox's desktop entries and mimeapps.list.
// GIO reads the XDG folders once per process; CTest runs each test alone.
#include "apps/trigly/core/Utility.h"
#include "apps/trigly/core/tests/TriglyFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class UtilityDesktopTest : public trigly_test::TriglyTest {
 protected:
  UtilityDesktopTest() {
    // Only the sandbox's applications: none of the machine's.
    ::setenv("XDG_DATA_DIRS", sandbox.path("system-share").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", sandbox.path("system-config").c_str(), 1);
    setLanguage("fr");
  }
  ~UtilityDesktopTest() override {
    ::unsetenv("XDG_DATA_DIRS");
    ::unsetenv("XDG_CONFIG_DIRS");
  }
  // Desktop entries in the user's applications folder, the defaults in mimeapps.list.
  void install(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string cache = "[MIME Cache]\n", defaults = "[Default Applications]\n";
    for (const auto& [name, type] : entries) {
      sandbox.write("home/.local/share/applications/" + name + ".desktop",
                    "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true %F\nMimeType=" + type + ";\n");
      cache += type + "=" + name + ".desktop;\n";
      defaults += type + "=" + name + ".desktop\n";
    }
    sandbox.write("home/.local/share/applications/mimeinfo.cache", cache);
    sandbox.write("home/.config/mimeapps.list", defaults);
  }
  std::string entry(const std::string& name) const {
    return sandbox.path("home/.local/share/applications/" + name + ".desktop");
  }
  Utility desktop;  // with the desktop's own answers
};

}  // namespace

TEST_F(UtilityDesktopTest, TheDesktopsMailProgramAndViewerGoIntoTheProjects) {
  install({{"fakemail", "message/rfc822"}, {"fakeviewer", "image/jpeg"}});
  desktop.checkScanSettingPlistFile();
  int mailProjects = 0, appProjects = 0;
  for (const std::string& p : Utility::projectFolders(desktop.projectsFolder())) {
    EXPECT_EQ(dict(p + "/OCRSetting.plist").integer("OCRLanguage", -9), 3) << p;
    const auto action = dict(p + "/ActionSetting.plist");
    if (action.integer("TypeID") == Utility::kEmailAction) {
      ++mailProjects;
      EXPECT_EQ(action.string("AppPath"), entry("fakemail"));
    }
    if (action.integer("TypeID") == Utility::kAppAction) {
      ++appProjects;
      EXPECT_EQ(action.string("AppPath"), entry("fakeviewer"));
    }
  }
  EXPECT_EQ(mailProjects, 1);
  EXPECT_EQ(appProjects, 1);
}

TEST_F(UtilityDesktopTest, WithoutAMailProgramTheProjectSaysNone) {
  install({{"fakeviewer", "image/jpeg"}});
  desktop.checkScanSettingPlistFile();
  const std::string mailProject = [&] {
    for (const std::string& p : Utility::projectFolders(desktop.projectsFolder()))
      if (dict(p + "/ActionSetting.plist").integer("TypeID") == Utility::kEmailAction) return p;
    return std::string();
  }();
  ASSERT_FALSE(mailProject.empty());
  EXPECT_EQ(dict(mailProject + "/ActionSetting.plist").string("AppPath"), "None");
  // And it stays so at the next start.
  desktop.checkScanSettingPlistFile();
  EXPECT_EQ(dict(mailProject + "/ActionSetting.plist").string("AppPath"), "None");
}
