// The scan tab's rules on a working copy: type defaults, enabling, typed
// numbers, the preview values, the custom size dialog and profiles.
#include "apps/trigly/core/SWCapabilityFilter.h"
#include "apps/trigly/core/SWScanSettingController.h"
#include "apps/trigly/core/tests/TriglyFixture.h"
#include "libs/scanhost/ScannerPresence.h"
#include "libs/scanhost/tests/FakeLibrary.h"
#include "platform/files/Files.h"
#include "platform/ui/Localizable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using trigly_test::TriglyTest;
namespace plist = suite::plist;

namespace {

// The tab controller on its own, without a window: it edits the project it holds, and the tests
// read the result from that project's ScanRace.
class ScanTabTest : public TriglyTest {
 protected:
  ScanTabTest() {
    setLanguage("en");
    // With three named sizes at indexes 0 to 2, index 3 is the custom entry, which the size test
    // picks.
    tab.setOfferedSizeCount(3);
  }
  ScanRace& race() { return tab.project().scanRace; }
  SWSettingTabController tab;
};

}  // namespace

TEST_F(ScanTabTest, TypeDefaults) {
  struct Case {
    // Neighbouring cases have different types, because setting the type already set does nothing
    // and the values of the case before would remain.
    int type, mode, resolution, descreen;
  } cases[] = {{3, 2, 5, 0}, {1, 0, 4, 1}, {2, 0, 2, 0}, {4, 2, 5, 0}, {0, 0, 4, 1}, {6, 0, 2, 0}, {5, 0, 4, 0}};
  for (const auto& c : cases) {
    tab.scanTypeChangeActions(c.type);
    EXPECT_EQ(race().scanType, c.type);
    EXPECT_EQ(race().scanMode, c.mode) << c.type;
    EXPECT_EQ(race().scanResolution, c.resolution) << c.type;
    EXPECT_EQ(race().isDescreen, c.descreen) << c.type;
  }
  // The type already set changes nothing.
  race().scanResolution = 7;
  // 5 is the type of the last case, whose default resolution is 4; the 7 set by hand must stay.
  tab.scanTypeChangeActions(5);
  EXPECT_EQ(race().scanResolution, 7);
}

TEST_F(ScanTabTest, EnablingRules) {
  using E = SWSettingTabController::Enabling;
  // Puts the flags in the column order of the table below, so that one comparison covers a whole
  // case. A new flag needs a place in both.
  const auto pack = [](const E& e) {
    return std::vector<bool>{e.popups, e.feeder, e.duplex, e.matchOrientation, e.brightnessContrast, e.threshold,
                             e.descreen, e.deskew};
  };
  struct Case {
    // With noneUI 0 the first six are off whatever else is set. Otherwise duplex needs the feeder,
    // matching the orientation needs duplex as well, and mode 2 swaps brightness and contrast for
    // the threshold. Descreen and deskew stay on in all four cases.
    int noneUI, feeder, duplex, mode;
    std::vector<bool> enabled;
  } cases[] = {
      {0, 1, 1, 0, {false, false, false, false, false, false, true, true}},
      {1, 0, 1, 0, {true, true, false, false, true, false, true, true}},
      {1, 1, 0, 1, {true, true, true, false, true, false, true, true}},
      {1, 1, 1, 2, {true, true, true, true, false, true, true, true}},
  };
  for (const auto& c : cases) {
    tab.suppressUIChangedActions(c.noneUI);
    tab.docFeederActions(c.feeder);
    tab.duplexScanActions(c.duplex);
    tab.scanModeChangeActions(c.mode);
    EXPECT_EQ(pack(tab.updateUIStatus()), c.enabled) << c.noneUI << c.feeder << c.duplex << c.mode;
  }
  // Disabling changes no value.
  EXPECT_EQ(race().isDuplexScan, 1);
}

TEST_F(ScanTabTest, TypedNumbersAreClampedAndThePreviewFollows) {
  EXPECT_EQ(tab.controlTextDidChange("brightness", "150"), 100);
  EXPECT_EQ(tab.controlTextDidChange("threshold", "-5"), 0);
  EXPECT_EQ(tab.controlTextDidChange("contrast", "abc"), 0);
  // Too large for 64 bits: it must end at the upper limit like 150 above, not wrap round or count
  // as no number like "abc".
  EXPECT_EQ(tab.controlTextDidChange("contrast", "99999999999999999999"), 100);
  // The clamped 100 is stored, not the typed 150.
  EXPECT_EQ(race().brightness, 100);
  EXPECT_FLOAT_EQ(tab.previewBrightness(), 1.0f);
  tab.controlTextDidChange("contrast", "50");
  EXPECT_NEAR(tab.previewContrast(), 2.50, 0.01);
  tab.controlTextDidChange("contrast", "-100");
  EXPECT_NEAR(tab.previewContrast(), 0.25, 0.01);
  tab.controlTextDidChange("threshold", "128");
  // The preview uses one step less than the typed value: 127 / 255 is about 0.498, where 128 / 255
  // would be 0.502. The tolerance is small enough to tell them apart.
  EXPECT_NEAR(tab.previewThreshold(), 127.0 / 255, 1e-6);
}

TEST_F(ScanTabTest, TheCustomSizeInInchesAndMillimetres) {
  // Least and greatest width, then least and greatest height, in thousandths of an inch: 0.2 to
  // 8.5 in wide and 0.2 to 14 in high.
  const std::vector<int> letterRange{200, 8500, 200, 14000};
  tab.scanSizeChangeActions(3);
  ASSERT_TRUE(tab.customDialog().open);
  EXPECT_EQ(race().isCustomSize, 1);
  // The flag is true for the width and false for the height.
  tab.customFieldTyped(true, "6");
  tab.customFieldTyped(false, "7");
  std::string message;
  ASSERT_TRUE(tab.customSizeOK(letterRange, message));
  EXPECT_EQ(race().customWidth, 6000);
  EXPECT_EQ(race().customHeight, 7000);
  // Unit 0 is inches and 1 is millimetres.
  EXPECT_EQ(race().customUnit, 0);
  EXPECT_EQ(race().scanSizeIndex, 3);

  tab.scanSizeChangeActions(3);
  // The dialog opens again with the accepted size, 6000 thousandths shown as 6.00.
  EXPECT_EQ(tab.customDialog().width, "6.00");
  tab.customUnitChangedActions(1);
  // A change of unit converts what the fields hold: 6.00 * 25.4 = 152.40 and 7.00 * 25.4 = 177.80.
  EXPECT_EQ(tab.customDialog().width, "152.40");
  EXPECT_EQ(tab.customDialog().height, "177.80");
  tab.customFieldTyped(true, "152.4");
  tab.customFieldTyped(false, "177.8");
  ASSERT_TRUE(tab.customSizeOK(letterRange, message));
  // The size is kept in thousandths of an inch in either unit: 152.4 / 25.4 * 1000 = 6000. Only
  // customUnit records that millimetres were chosen.
  EXPECT_EQ(race().customWidth, 6000);
  EXPECT_EQ(race().customHeight, 7000);
  EXPECT_EQ(race().customUnit, 1);

  // 7.01 in is 7010 thousandths (a cut would give 7009).
  tab.scanSizeChangeActions(3);
  // Millimetres were accepted last, so inches are chosen before an inch value is typed.
  tab.customUnitChangedActions(0);
  tab.customFieldTyped(true, "7.01");
  ASSERT_TRUE(tab.customSizeOK(letterRange, message));
  EXPECT_EQ(race().customWidth, 7010);

  // SANE's test device: 8.5 x 11 in does not fit.
  const std::vector<int> testDevice{0, 7991, 0, 9003};
  tab.scanSizeChangeActions(3);
  tab.customFieldTyped(true, "8.5");
  tab.customFieldTyped(false, "11");
  EXPECT_FALSE(tab.customSizeOK(testDevice, message));
  // A refused size is replaced by 5 x 3 in, and the dialog stays open for another try. The project
  // is no longer marked as having a custom size.
  EXPECT_EQ(tab.customDialog().width, "5.00");
  EXPECT_EQ(tab.customDialog().height, "3.00");
  EXPECT_TRUE(tab.customDialog().open);
  EXPECT_EQ(race().isCustomSize, 0);
  // The message names the heights first although the range lists the widths first. Its numbers are
  // cut to two places in the current unit, 9003 to 9.00 and 7991 to 7.99.
  EXPECT_EQ(message, "The scanner takes heights from 0.00 to 9.00 and widths from 0.00 to 7.99.");
  tab.customUnitChangedActions(1);
  tab.customFieldTyped(true, "999");
  EXPECT_FALSE(tab.customSizeOK(testDevice, message));
  // The same 5 x 3 in replacement in millimetres: 5 * 25.4 = 127.00 and 3 * 25.4 = 76.20.
  EXPECT_EQ(tab.customDialog().width, "127.00");
  EXPECT_EQ(tab.customDialog().height, "76.20");
  // The limits follow the unit too: 9.003 * 25.4 = 228.676, shown as 228.68.
  EXPECT_NE(message.find("228.68"), std::string::npos) << message;
  tab.customSizeCancel();
  EXPECT_FALSE(tab.customDialog().open);
  // Another size leaves the custom size.
  tab.scanSizeChangeActions(1);
  EXPECT_EQ(race().scanSizeIndex, 1);
  EXPECT_EQ(race().isCustomSize, 0);
}

TEST_F(ScanTabTest, ProfilesKeepFourteenIntegersAndAreClampedOnLoading) {
  tab.scanTypeChangeActions(3);
  tab.controlTextDidChange("threshold", "90");
  ASSERT_TRUE(tab.saveScanProfile(sandbox.path("Office")));
  const auto saved = dict(sandbox.path("Office.profile"));
  EXPECT_EQ(saved.size(), 14u);
  for (const auto& [key, value] : saved) EXPECT_TRUE(value.get<std::int64_t>()) << key;
  // The ending is added even to a name that already has it, so this call makes a second file and
  // leaves the first alone.
  ASSERT_TRUE(tab.saveScanProfile(sandbox.path("Office.profile")));
  EXPECT_TRUE(suite::files::exists(sandbox.path("Office.profile.profile")));

  SWSettingTabController other;
  ASSERT_TRUE(other.loadScanProfile(sandbox.path("Office.profile")));
  EXPECT_EQ(other.project().scanRace.scanType, 3);
  EXPECT_EQ(other.project().scanRace.scanMode, 2);
  EXPECT_EQ(other.project().scanRace.scanResolution, 5);
  EXPECT_EQ(other.project().scanRace.threshold, 90);

  // Out of range, of another type, 64-bit, missing: clamped or 0; the size stays.
  sandbox.write("bad.profile",
                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ScanResolution</key><integer>99</integer>"
                "<key>ScanMode</key><integer>-7</integer><key>ScanType</key><string>3</string>"
                "<key>ScanBrightness</key><integer>9223372036854775807</integer><key>ScanSize</key><integer>40</integer>"
                "<key>isFeeder</key><integer>5</integer></dict></plist>");
  // Loaded over the values of the first profile, so the threshold of 90 must fall to 0 because its
  // key is missing. The 64-bit brightness has to be clamped before it is narrowed: cut to 32 bits
  // it would be -1 and not 100.
  ASSERT_TRUE(other.loadScanProfile(sandbox.path("bad.profile")));
  const ScanRace& r = other.project().scanRace;
  EXPECT_EQ(r.scanResolution, 7);
  EXPECT_EQ(r.scanMode, 0);
  EXPECT_EQ(r.scanType, 0);
  EXPECT_EQ(r.brightness, 100);
  // The size is the one value taken as it stands; 40 is kept.
  EXPECT_EQ(r.scanSizeIndex, 40);
  EXPECT_EQ(r.isFeeder, 1);
  EXPECT_EQ(r.threshold, 0);
  // Not a dictionary: every value 0.
  sandbox.write("array.profile", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
  // A readable plist of the wrong kind still counts as loaded and clears the values, here the size
  // of 40. A file that does not exist gives false.
  ASSERT_TRUE(other.loadScanProfile(sandbox.path("array.profile")));
  EXPECT_EQ(other.project().scanRace.scanSizeIndex, 0);
  EXPECT_FALSE(other.loadScanProfile(sandbox.path("none.profile")));
}

// While the question whether there is a scanner holds the library, the scan
// tab neither starts nor ends a session of its own (ending one would end the
// question's under it): it offers the named sizes and says nothing.
TEST_F(ScanTabTest, TheSizeMenuLeavesTheLibraryToTheScannerQuestionHoldingIt) {
  scanhost_test::FakeScope fake;
  // The lambdas below capture nothing, so their counters must be static. They are atomic because
  // the question runs while the test goes on.
  static std::atomic<int> starts{0}, ends{0};
  static std::atomic<bool> answer{false};
  // Static values outlive a run of the test, so they are reset for a repeated one.
  starts = ends = 0;
  answer = false;
  scanhost::FKEntryPoints fk = scanhost_test::fakeEntryPoints();
  // The question's session, the first, waits inside the library until the
  // test lets it answer; any other returns at once.
  fk.FKIntialize = [] {
    // A second start returns at once, so a session wrongly begun by the tab shows as a count of 2
    // and does not hang the test.
    if (++starts > 1) return std::int16_t{0};
    while (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::int16_t{0};
  };
  fk.FKTerminate = [] { ++ends; };
  {
    scanhost::ScannerProbe probe([](std::function<void()>) {});
    probe.start(fk, {});
    // Waits until the question is inside the library. The time limit turns a question that never
    // gets there into a failed check below.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (starts == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(starts, 1);
    std::vector<std::string> alerts;
    tab.setSizeMenu(fk, [&](const std::string& key) { alerts.push_back(key); });
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(alerts.empty());
    std::vector<std::string> named;
    for (const SWScanSize& size : SWCapabilityFilter::genaratePredfineScanSizeList()) named.push_back(size.name);
    // The count leaves out the custom entry, so the menu is one longer and the custom entry's
    // index equals the count.
    EXPECT_EQ(tab.offeredSizeCount(), static_cast<int>(named.size()));
    named.push_back(suite::ui::localizedString("SizeList.Custom", "Trigly"));
    EXPECT_EQ(tab.sizeMenu(), named);
    // Set before the block ends, because the probe goes away there and its session can finish only
    // once the answer is let through.
    answer = true;
  }
  // The one end belongs to the question's own session.
  EXPECT_EQ(ends, 1);
}
