// Scanning in the real Dossimo on a private X server: Scan > Acquire chosen in the
// menu bar, the panel counts the pages of a ten-page feeder run and its
// Cancel, clicked with the real pointer while page N is in the
// scanner, ends the run after that page with the N pages kept in the shown
// folder and no job folder left.
#include "apps/dossimo/core/DsEnvironment.h"
#include "libs/scanhost/UniqueName.h"
#include "platform/imageio/ImageIO.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/X11Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

using namespace suite::test;
namespace fs = std::filesystem;
namespace plist = suite::plist;

namespace {

constexpr int kFeederPages = 10;
// Where the menu bar's Scan menu is in the main window; Acquire is its first item.
constexpr int kScanMenuX = 283;
constexpr int kScanMenuY = 8;
// The Cancel button sits at the panel's bottom right.
constexpr int kCancelFromRight = 60;
constexpr int kCancelFromBottom = 25;

class DossimoScanX11Test : public SandboxTest {
 protected:
  void SetUp() override {
    const std::string pages = sandbox.path("pages");
    fs::create_directories(pages);
    suite::imageio::Bitmap page{300, 400, std::vector<std::uint32_t>(120000, 0xFFD0D0D0u)};
    suite::imageio::WriteOptions o;
    o.format = "PNG";
    o.dpiWidth = o.dpiHeight = 150;
    for (int i = 0; i < kFeederPages; ++i)
      ASSERT_TRUE(suite::imageio::writeImage(pages + "/p" + scanhost::paddedNumber(i) + ".png", page, o));
    sandbox.write("sane/dll.conf", "suitepages\n");
    const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
    fs::create_directories(env.settingsFolderPath());
    fs::create_directories(env.myDossimoFolder());
    plist::Dict prefs;
    for (const char* key : {"isTWAINUI", "isFeeder", "savedDestination", "scanMode"}) prefs.set(key, 1);
    prefs.set("scanResolution", 2);
    prefs.set("CompValue", 8);
    prefs.set("PrefixName", "Scan");
    prefs.set("PrefixNumber", "001");
    ASSERT_EQ(plist::writeFile(env.dsScanPrefsFile(), plist::Value(prefs)), noErr);
  }

  std::vector<std::string> shownFolder() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(DsEnvironment::defaultDsEnvironment().myDossimoFolder()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST_F(DossimoScanX11Test, CancelClickedWhilePageNIsScannedKeepsTheNPages) {
  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  struct Case {
    int during;
    bool click;  // the Cancel button clicked; else Escape pressed
  };
  for (const Case k : {Case{1, true}, Case{5, true}, Case{10, true}}) {
    SCOPED_TRACE("cancel during page " + std::to_string(k.during) + (k.click ? " by a click" : " by Escape"));
    const std::string library = DsEnvironment::defaultDsEnvironment().myDossimoFolder();
    fs::remove_all(library);
    fs::create_directories(library);
    const std::string gate = sandbox.path("gate" + std::to_string(k.during));
    sandbox.write("sane/suitepages.conf",
                  "folder " + sandbox.path("pages") + "\nhold " + std::to_string(k.during) + " " + gate + "\n");
    const pid_t dossimo = x.launch("Dossimo", {}, {{"LD_LIBRARY_PATH", buildDir() + "/sanepages"}});
    ASSERT_NE(dossimo, 0);
    const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
    ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
    ASSERT_TRUE(x.activate(window));
    // Scan > Acquire, by a click and keys, until the panel shows (a click
    // while the window still lays itself out goes nowhere).
    std::string panel;
    ASSERT_TRUE(waitUntil(
        [&] {
          x.clickIn(window, kScanMenuX, kScanMenuY);
          std::this_thread::sleep_for(300ms);
          x.key("Down");
          x.key("Return");
          panel = x.waitForWindow(windowNamed("^Scanning$"), 3s);
          return !panel.empty();
        },
        60s, 100ms))
        << x.grab("no-panel-" + std::to_string(k.during));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(gate + ".held"); }, 60s));
    x.grab("panel-" + std::to_string(k.during));
    if (k.click) {
      const WindowGeometry g = x.geometry(panel);
      ASSERT_TRUE(x.clickIn(panel, g.width - kCancelFromRight, g.height - kCancelFromBottom));
    } else {
      ASSERT_TRUE(x.activate(panel));
      ASSERT_TRUE(x.key("Escape"));
    }
    // The request reaches the library at once; the page in hand then ends.
    std::this_thread::sleep_for(500ms);
    x.grab("stopping-" + std::to_string(k.during));
    sandbox.write(gate.substr(sandbox.root().size() + 1), "go");
    EXPECT_TRUE(x.waitForNoWindow(windowNamed("^Scanning$"), 60s));
    std::vector<std::string> expected;
    for (int i = 1; i <= k.during; ++i) expected.push_back("Scan" + scanhost::paddedNumber(i) + ".jpg");
    EXPECT_TRUE(waitUntil([&] { return shownFolder() == expected; }, 20s));
    EXPECT_EQ(shownFolder(), expected);  // and no .scanjob folder
    x.grab("after-" + std::to_string(k.during));
    ::kill(dossimo, SIGTERM);
    EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
  }
}
