// The installed photo-printing program prints as a user prints with it: the
// suite installed into a DESTDIR of the sandbox, Tessaly started from there
// under strace on an X server of the test's own, a picture taken through the
// copies window, the layout chooser, Ctrl+P and the print dialog into a PDF
// file, with nothing read from the build or the source tree.
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "apps/tessaly/tests/TessalyX11Steps.h"
#include "apps/uninstaller/tests/InstalledTreeSupport.h"
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/Sandbox.h"
#include "tools/testkit/X11Session.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace suite::test;
using namespace tessaly::test;

namespace {

class InstalledPrint : public SandboxTest {
 protected:
  static void SetUpTestSuite() {
    // This process only writes the pictures; the program gets the display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ensureApplication<QGuiApplication>();
  }
  void SetUp() override {
    prefix = sandbox.path("dest") + "/usr";
    const std::string failed = installtest::installInto(sandbox.path("dest"));
    ASSERT_EQ(failed, "");
    session = std::make_unique<X11Session>(sandbox);
    ASSERT_TRUE(session->started()) << session->error();
    steps = std::make_unique<TessalyWindows>(*session, sandbox);
  }
  std::string prefix;
  std::unique_ptr<X11Session> session;
  std::unique_ptr<TessalyWindows> steps;
};

TEST_F(InstalledPrint, TheInstalledTessalyPrintsAPictureToAPdfFile) {
  const std::string photo = writePicture(sandbox.path("home/Pictures/photo.png"), 400, 300, QColor(30, 60, 210));
  writeHandOff(handOffPath(), std::vector<std::string>{photo});
  // A user's session: nothing of the test's own that leads to the build, no
  // printers (the machine's scheduler is never asked), the sandbox's home as
  // the working folder.
  std::map<std::string, std::string> env{{"CUPS_SERVER", sandbox.path("no-scheduler.sock")}};
  for (const std::string& name : installtest::variablesLeadingToTheBuild()) env[name] = "";
  const std::string trace = sandbox.path("trace-Tessaly");
  const pid_t pid = session->launch("/usr/bin/env",
                                    {"-C", sandbox.home(), "/usr/bin/strace", "-f", "-qq", "-e",
                                     "trace=open,openat,execve", "-o", trace, prefix + "/bin/Tessaly"},
                                    env);
  ASSERT_NE(pid, 0);
  const std::string layout = steps->openLayoutWindow();
  ASSERT_FALSE(layout.empty()) << session->errorOutput(pid);
  const std::string pdf = steps->printWithKeys(layout, pid);
  ASSERT_FALSE(pdf.empty()) << session->errorOutput(pid);
  const auto info = runProgram("/usr/bin/pdfinfo", {pdf});
  EXPECT_NE(info.out.find("Pages:           1"), std::string::npos) << info.out;
  // The picture is on the page.
  const auto images = runProgram("/usr/bin/pdfimages", {"-list", pdf});
  EXPECT_NE(images.out.find("image"), std::string::npos) << images.out;
  ASSERT_TRUE(session->activate(layout));
  ASSERT_TRUE(session->key("ctrl+q"));
  EXPECT_TRUE(session->waitForExit(pid, 30s).has_value()) << session->errorOutput(pid);

  const std::string log = readAll(trace);
  EXPECT_NE(log.find(prefix + "/bin/Tessaly"), std::string::npos) << "strace saw nothing";
  // Its libraries by its RPATH, from beside its own folder.
  EXPECT_TRUE(log.find(prefix + "/bin/../lib/libzelcore.so") != std::string::npos ||
              log.find(prefix + "/lib/libzelcore.so") != std::string::npos);
  EXPECT_NE(log.find(photo), std::string::npos);
  for (const std::string& line : installtest::linesNamingTheBuild(log)) ADD_FAILURE() << line;
}

}  // namespace
