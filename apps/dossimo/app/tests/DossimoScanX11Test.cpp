// Scanning in the real Dossimo on a private X server: Scan > Acquire chosen in the
// menu bar, the panel counts the pages of a ten-page feeder run and its
// Cancel, clicked with the real pointer (or Escape pressed on the keyboard)
// while page N is in the scanner, ends the run after that page with the N pages kept in the shown
// folder and no job folder left.
#include "apps/dossimo/core/DsEnvironment.h"
#include "libs/scanhost/UniqueName.h"
#include "platform/plist/Plist.h"
#include "tools/sanepages/HeldFeeder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

using namespace suite::test;
namespace fs = std::filesystem;
namespace plist = suite::plist;

namespace {

// Where the menu bar's Scan menu is in the main window; Acquire is its first item.
constexpr int kScanMenuX = 283;
constexpr int kScanMenuY = 8;

class DossimoScanX11Test : public SandboxTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(feeder.ready());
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

  // Scan > Acquire in the window, by a click and keys, until the panel
  // shows (a click while the window still lays itself out goes nowhere);
  // the panel, "" when it never came.
  std::string acquire(const X11Session& x, const std::string& window) {
    std::string panel;
    waitUntil(
        [&] {
          x.clickIn(window, kScanMenuX, kScanMenuY);
          std::this_thread::sleep_for(300ms);
          x.key("Down");
          x.key("Return");
          panel = x.waitForWindow(windowNamed("^Scanning$"), 3s);
          return !panel.empty();
        },
        60s, 100ms);
    return panel;
  }

  sanepages::HeldFeeder feeder{sandbox, {}};
};

}  // namespace

TEST_F(DossimoScanX11Test, CancelClickedWhilePageNIsScannedKeepsTheNPages) {
  X11Session x(sandbox);
  ASSERT_TRUE(x.started()) << x.error();
  struct Case {
    int during;
    bool click;  // the Cancel button clicked; else Escape pressed
  };
  for (const Case k : {Case{1, true}, Case{5, false}, Case{10, true}}) {
    SCOPED_TRACE("cancel during page " + std::to_string(k.during) + (k.click ? " by a click" : " by Escape"));
    const std::string library = DsEnvironment::defaultDsEnvironment().myDossimoFolder();
    fs::remove_all(library);
    fs::create_directories(library);
    feeder.holdAt(k.during);
    const pid_t dossimo = x.launch("Dossimo", {}, feeder.environment());
    ASSERT_NE(dossimo, 0);
    const std::string window = x.waitForWindow(windowNamed("Dossimo"), 60s);
    ASSERT_FALSE(window.empty()) << x.errorOutput(dossimo);
    ASSERT_TRUE(x.activate(window));
    const std::string panel = acquire(x, window);
    ASSERT_FALSE(panel.empty()) << x.grab("no-panel-" + std::to_string(k.during));
    ASSERT_TRUE(feeder.waitUntilHeld(60s));
    EXPECT_TRUE(feeder.cancelHeldPage(x, panel, k.click, std::to_string(k.during)));
    std::vector<std::string> expected;
    for (int i = 1; i <= k.during; ++i) expected.push_back("Scan" + scanhost::paddedNumber(i) + ".jpg");
    EXPECT_TRUE(waitUntil([&] { return shownFolder() == expected; }, 20s));
    EXPECT_EQ(shownFolder(), expected);  // and no .scanjob folder
    x.grab("after-" + std::to_string(k.during));
    ::kill(dossimo, SIGTERM);
    EXPECT_TRUE(x.waitForExit(dossimo, 30s).has_value());
  }
}
