// Opening documents from the content area on a private desktop: one
// program, a recorder, is the default for ZIP archives, a second one (the
// same script) for TIFF pictures; it writes the files it is given to the log
// the test names.
#include "apps/dossimo/browser/DsTabViewController.h"

#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "platform/events/RunLoop.h"
#include "platform/files/Files.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace files = suite::files;
using namespace std::chrono_literals;

namespace {

// Put in place before GIO is first used (it reads the XDG folders once).
class RecorderDesktop : public ::testing::Environment {
 public:
  void SetUp() override {
    sandbox = std::make_unique<suite::test::Sandbox>();
    const std::string root = sandbox->path("desktop");
    files::makeFolders(root + "/share/applications");
    files::makeFolders(root + "/etc");
    ::symlink("/usr/share/mime", (root + "/share/mime").c_str());
    const std::string recorder = sandbox->write(
        "desktop/record.sh", "#!/bin/sh\nfor f in \"$@\"; do echo \"$f\" >> \"$RECORDER_LOG\"; done\n");
    ::chmod(recorder.c_str(), 0755);
    entry = sandbox->write("desktop/share/applications/recorder.desktop",
                           "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder +
                               " %F\nMimeType=application/zip;\n");
    sandbox->write("desktop/share/applications/pictures.desktop",
                   "[Desktop Entry]\nType=Application\nName=Pictures\nExec=" + recorder + " %F\nMimeType=image/tiff;\n");
    sandbox->write("desktop/share/applications/mimeinfo.cache",
                   "[MIME Cache]\napplication/zip=recorder.desktop;\nimage/tiff=pictures.desktop;\n");
    sandbox->write("desktop/etc/mimeapps.list",
                   "[Default Applications]\napplication/zip=recorder.desktop\nimage/tiff=pictures.desktop\n");
    ::setenv("XDG_DATA_DIRS", (root + "/share").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root + "/etc").c_str(), 1);
    ::setenv("XDG_CURRENT_DESKTOP", "", 1);
  }
  void TearDown() override { sandbox.reset(); }
  std::unique_ptr<suite::test::Sandbox> sandbox;
  static inline std::string entry;
};

const auto* const kDesktop = ::testing::AddGlobalTestEnvironment(new RecorderDesktop);

class DsOpenDocumentsTest : public suite::test::SandboxTest {
 protected:
  suite::events::RunLoop loop;
  std::string prefix, log;
  void SetUp() override {
    suite::ui::setProgramName("Dossimo");
    DsMainThread::setMainThread([this](std::function<void()> work) { loop.post(std::move(work)); });
    prefix = sandbox.path("prefix");
    files::makeFolders(prefix + "/bin");
    ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
    log = sandbox.path("recorder.log");
    ::setenv("RECORDER_LOG", log.c_str(), 1);
  }
  void TearDown() override {
    DsMainThread::setMainThread({});
    ::unsetenv("SUITE_PREFIX");
    ::unsetenv("RECORDER_LOG");
  }
  static void selectOnly(DsTabViewController& c, const std::string& name) {
    for (const auto& item : c.itemPool()->itemList()) item->setSelected(files::fileName(item->path()) == name);
    c.updateView();
  }
};

TEST_F(DsOpenDocumentsTest, AZipAloneOpensInItsDefaultProgramAndNoViewerStarts) {
  sandbox.write("lib/pack.zip", "PK\x05\x06" + std::string(18, '\0'));
  sandbox.write("lib/scan.tif", "II*\0");
  // A viewer stand-in that would leave a mark if it were started.
  sandbox.write("prefix/bin/Vistrel", "#!/bin/sh\necho started > '" + sandbox.path("viewer.started") + "'\n");
  ::chmod((prefix + "/bin/Vistrel").c_str(), 0755);
  DsTabViewController c(loop);
  c.createItemListWithPath(sandbox.path("lib"));
  selectOnly(c, "pack.zip");
  c.doubleClickToOpen();
  ASSERT_TRUE(loop.runUntil([&] { return files::exists(log); }, 20s));
  loop.runFor(200ms);
  EXPECT_EQ(suite::test::readAll(log), sandbox.path("lib/pack.zip") + "\n");
  EXPECT_FALSE(files::exists(sandbox.path("viewer.started")));

  // Open With for the ZIP: its default program, a separator, "Other".
  const std::vector<std::string> menu = c.openWithSubMenu();
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0], "recorder ");  // the entry's file name with its suffix turned into a blank
  EXPECT_EQ(menu[1], "-");
  EXPECT_EQ(menu[2], suite::ui::localizedString("Other"));
  ASSERT_EQ(c.openWithAppsDict().count(menu[0]), 1u);
  EXPECT_EQ(c.openWithAppsDict().at(menu[0]), RecorderDesktop::entry);
  // No program opens both: "None", a separator, "Other".
  for (const auto& item : c.itemPool()->itemList()) item->setSelected(true);
  c.updateView();
  EXPECT_EQ(c.openWithSubMenu(), (std::vector<std::string>{suite::ui::localizedString("None"), "-",
                                                            suite::ui::localizedString("Other")}));
}

// Without the viewer installed a double click never ends in nothing: the
// pictures the viewer would have shown open in their desktop program.
TEST_F(DsOpenDocumentsTest, WithoutTheViewerAPictureOpensInItsDefaultProgram) {
  sandbox.write("lib/scan.tif", "II*\0");
  DsTabViewController c(loop);
  c.createItemListWithPath(sandbox.path("lib"));
  selectOnly(c, "scan.tif");
  c.doubleClickToOpen();
  ASSERT_TRUE(loop.runUntil([&] { return files::exists(log); }, 20s));
  loop.runFor(200ms);
  EXPECT_EQ(suite::test::readAll(log), sandbox.path("lib/scan.tif") + "\n");
}

}  // namespace
