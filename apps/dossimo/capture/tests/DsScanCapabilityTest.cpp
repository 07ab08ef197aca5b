/*
 * Runs the scan controller's size handling against a temporary capability list file and checks
 * both that file and the shared DsScanSizeState. A test shapes what the scanner reports or what
 * the file already holds, calls AdjustScanPopupSize or ReadSettingFromFile, then reads the outcome
 * back through small plist helpers. Device limits decide which paper sizes an entry offers, and
 * the chosen position is an index into the offered sizes rather than into the stored rows. Most of
 * the work goes through a fake library, while the last test loads a real one with dlopen.
 */
#include "apps/dossimo/capture/tests/ScanTestSupport.h"

#include "apps/dossimo/core/DsUtility.h"
#include "platform/bundle/Bundle.h"

#include <dlfcn.h>

#include <cmath>

using namespace capture_test;
using scanhost_test::fakeEntryPoints;

namespace {

plist::Array ints(std::initializer_list<int> v) {
  plist::Array a;
  for (int x : v) a.emplace_back(x);
  return a;
}

// An entry without a Menu array gives an empty vector, so the comparison with the expected rows
// fails instead of following a null pointer.
std::vector<int> menuOf(const plist::Dict& entry) {
  std::vector<int> out;
  if (const auto* a = entry.array("Menu"))
    for (const auto& v : *a) out.push_back(static_cast<int>(*v.get<std::int64_t>()));
  return out;
}

std::vector<double> rangeOf(const plist::Dict& entry) {
  std::vector<double> out;
  if (const auto* a = entry.array("ScanRange"))
    for (const auto& v : *a) out.push_back(*v.get<double>());
  return out;
}

// Gives the fake scanner limits of 11700 by 8500, in thousandths of an inch, so that some sizes
// fit and others do not. The tests' expected menus depend on these four numbers.
class CapabilityTest : public ScanTest {
 protected:
  CapabilityTest() {
    // The zero minimums do not reach the file as they are: the stored ScanRange begins with 200,
    // 200, followed by the maximum height and then the maximum width.
    fake.library.setting.minHeight = 0;
    fake.library.setting.minWidth = 0;
    fake.library.setting.maxHeight = 11700;
    fake.library.setting.maxWidth = 8500;
  }
  std::string capFile() { return env().dsScanCapFile(); }
  RecordingWindow window;
  ManualLoop loop;
};

}  // namespace

TEST_F(CapabilityTest, ANewScannerGetsItsEntryAndItsLanguageDefault) {
  for (const int language : {1, 0}) {
    // Without the file the scanner is unknown again, so each language goes through the path that
    // creates an entry.
    std::filesystem::remove(capFile());
    DsScanController controller(window.calls(), loop.poster(), [] { return std::optional(fakeEntryPoints()); });
    auto& state = DsScanSizeState::shared();
    ASSERT_EQ(controller.initScanSettingsCapability(), noErr);
    // The language lives in the shared state, not in the controller, and has to be in place before
    // AdjustScanPopupSize picks the default size for a new entry.
    state.CurLanguageIndex = language;
    EXPECT_EQ(controller.AdjustScanPopupSize(false), 0);
    const plist::Dict file = readDict(capFile());
    const plist::Dict* entry = file.dict("Driver1");
    ASSERT_NE(entry, nullptr);
    // The stored name carries its length in front as one byte: 0x11 is 17, the number of
    // characters in "frontend-tester 1".
    EXPECT_EQ(entry->string("Name"), std::string(1, '\x11') + "frontend-tester 1");
    // A row holds its own size index when the size fits the scanner and -1 when it does not. Here
    // sizes 0, 3 and 5 are too large, which leaves ten of the thirteen rows.
    EXPECT_EQ(menuOf(*entry), (std::vector<int>{-1, 1, 2, -1, 4, -1, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(rangeOf(*entry), (std::vector<double>{200, 200, 11700, 8500}));
    // "en-US": the letter size at position 0; otherwise A4 at position 2.
    EXPECT_EQ(entry->integer("CurSizeIndex", -1), language == 1 ? 0 : 2);
    EXPECT_EQ(state.DriverIndex, 1);
    // sizeIndexAt turns a position into a size index by skipping the -1 rows. The offered sizes
    // run 1, 2, 4, 6 and so on, so position 0 is size 1 and position 2 is size 4.
    EXPECT_EQ(state.sizeIndexAt(state.CurSizeIndex), language == 1 ? 1 : 4);
    EXPECT_EQ(state.menuLength(), 10);
  }
}

TEST_F(CapabilityTest, AKnownScannerKeepsItsEntryAndItsLastSize) {
  DsScanController controller(window.calls(), loop.poster(), [] { return std::optional(fakeEntryPoints()); });
  plist::Dict entry;
  entry.set("Name", std::string(1, '\x11') + "frontend-tester 1");
  entry.set("Menu", ints({-1, 1, 2, -1, 4, -1, 6, 7, 8, 9, 10, 11, 12}));
  entry.set("ScanRange", plist::Array{plist::Value(200.0), plist::Value(200.0), plist::Value(11700.0), plist::Value(8500.0)});
  entry.set("CurTypeIndex", 3);
  entry.set("CurSizeIndex", 5);
  plist::Dict file = readDict(capFile());
  ASSERT_EQ(controller.initScanSettingsCapability(), noErr);
  // Read again after initScanSettingsCapability, so that the entries added below join what it left
  // in the file.
  file = readDict(capFile());
  // An empty entry in the first slot shows that the scanner is found by its Name: the match has to
  // be Driver2.
  file.set("Driver1", plist::Dict{});
  file.set("Driver2", entry);
  writeDict(capFile(), file);
  const std::string before = suite::test::readAll(capFile());
  EXPECT_EQ(controller.AdjustScanPopupSize(false), 0);
  // Comparing the raw bytes also catches a rewrite that would leave the same values in the file.
  EXPECT_EQ(suite::test::readAll(capFile()), before);
  auto& state = DsScanSizeState::shared();
  EXPECT_EQ(state.DriverIndex, 2);
  EXPECT_EQ(state.CurSizeIndex, 5);
  EXPECT_EQ(state.CurTypeIndex, 3);
}

TEST_F(CapabilityTest, AFailedDeviceQueryWritesNothingAndUsesTheDefault) {
  DsScanController controller(window.calls(), loop.poster(), [] { return std::optional(fakeEntryPoints()); });
  // The query for the device's limits fails, so there is no range from which to build an entry for
  // this scanner.
  fake.library.settingStatus = -50;
  EXPECT_EQ(controller.AdjustScanPopupSize(true), -50);
  EXPECT_EQ(alerts, std::vector<std::string>{" |Alert_Scan_Err"});
  const plist::Dict file = readDict(capFile());
  EXPECT_EQ(file.size(), 1u);  // only the default entry, made because the file was missing
  // Driver 0 is the default entry, and its range stands in for the one the scanner did not give.
  EXPECT_EQ(DsScanSizeState::shared().DriverIndex, 0);
  EXPECT_EQ(DsScanSizeState::shared().sizeRange, scanhost::kDefaultScanRange);
}

TEST_F(CapabilityTest, TheNamedDriverIsRebuiltFromItsNewRange) {
  DsScanController controller(window.calls(), loop.poster(), [] { return std::optional(fakeEntryPoints()); });
  const std::string name = std::string(1, '\x0d') + "Korvath TWAIN";
  fake.library.deviceName = "Korvath TWAIN";
  ASSERT_EQ(controller.initScanSettingsCapability(), noErr);
  plist::Dict file = readDict(capFile());
  plist::Dict entry;
  entry.set("Name", name);
  // The entry was stored for a 40000 by 40000 range, where all sizes fit, so position and size
  // index are the same number and position 4 is size 4.
  entry.set("Menu", ints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  entry.set("ScanRange", plist::Array{plist::Value(200.0), plist::Value(200.0), plist::Value(40000.0), plist::Value(40000.0)});
  entry.set("CurTypeIndex", 4);
  entry.set("CurSizeIndex", 4);  // A4
  file.set("Driver1", entry);
  writeDict(capFile(), file);
  EXPECT_EQ(controller.AdjustScanPopupSize(false), 0);
  const plist::Dict afterFile = readDict(capFile());
  const plist::Dict* rebuilt = afterFile.dict("Driver1");
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(menuOf(*rebuilt), (std::vector<int>{-1, 1, 2, -1, 4, -1, 6, 7, 8, 9, 10, 11, 12}));
  // The size is kept, not the position. Sizes 0 and 3 drop out in front of size 4, which moves it
  // from position 4 to 2; leaving 4 in place would select size 7.
  EXPECT_EQ(rebuilt->integer("CurSizeIndex", -1), 2);  // A4's new position
  EXPECT_EQ(rebuilt->integer("CurTypeIndex", -1), 4);
  EXPECT_EQ(rangeOf(*rebuilt), (std::vector<double>{200, 200, 11700, 8500}));
  // Another scanner's stored entry is never rebuilt.
  fake.library.setting.maxWidth = 40000;
  fake.library.deviceName = "frontend-tester 1";
  EXPECT_EQ(controller.AdjustScanPopupSize(false), 0);
  fake.library.setting.maxWidth = 3000;
  // This scanner's entry was stored with a width limit of 40000, and it now reports 3000. The
  // bytes must stay the same although the range differs.
  const std::string before = suite::test::readAll(capFile());
  EXPECT_EQ(controller.AdjustScanPopupSize(false), 0);
  EXPECT_EQ(suite::test::readAll(capFile()), before);
}

TEST_F(CapabilityTest, StoredEntriesOfWrongShapeAreClampedOnRead) {
  DsScanController controller(window.calls(), loop.poster(), [] { return std::optional(fakeEntryPoints()); });
  // Each case pairs a stored menu, range and position with what must be read. A menu of five rows
  // gains the custom size, giving length 6, so position 40 becomes 5. Forty rows of 1 count as one
  // size plus custom, and position -4 becomes 0. A menu that is a string leaves just the custom
  // size. A range that is empty, has a minimum above its maximum (300 over 100) or holds NAN gives
  // way to the default, while the last case's integers are accepted as they are.
  struct Case {
    plist::Value menu;
    plist::Value range;
    plist::Value size;
    int menuLength;
    int curSize;
    scanhost::ScanRange expected;
  } cases[] = {
      {plist::Value(ints({0, 1, 2, 3, 4})), plist::Value(plist::Array{}), plist::Value(40), 6, 5, scanhost::kDefaultScanRange},
      {plist::Value(plist::Array(40, plist::Value(1))), plist::Value(plist::Array{plist::Value(300.0), plist::Value(200.0), plist::Value(100.0), plist::Value(400.0)}),
       plist::Value(-4), 2, 0, scanhost::kDefaultScanRange},
      {plist::Value("menu"), plist::Value(plist::Array{plist::Value(NAN), plist::Value(200.0), plist::Value(100.0), plist::Value(400.0)}),
       plist::Value("x"), 1, 0, scanhost::kDefaultScanRange},
      {plist::Value(ints({-1, 1, 2})), plist::Value(plist::Array{plist::Value(100), plist::Value(100), plist::Value(9000), plist::Value(9000)}),
       plist::Value(1), 3, 1, {100, 100, 9000, 9000}},
  };
  for (const auto& c : cases) {
    plist::Dict entry;
    entry.set("Menu", c.menu);
    entry.set("ScanRange", c.range);
    entry.set("CurSizeIndex", c.size);
    // Out of range in each case, and read back as 6, the highest type index.
    entry.set("CurTypeIndex", 99);
    plist::Dict file;
    file.set("Driver0", entry);
    writeDict(capFile(), file);
    controller.ReadSettingFromFile(0);
    const auto& s = DsScanSizeState::shared();
    EXPECT_EQ(s.menuLength(), c.menuLength);
    EXPECT_EQ(s.CurSizeIndex, c.curSize);
    EXPECT_EQ(s.CurTypeIndex, 6);
    EXPECT_EQ(s.sizeRange, c.expected);
    // The custom size closes the menu whatever was stored, so there is at least one row to select.
    EXPECT_EQ(s.sizeIndexAt(s.menuLength() - 1), scanhost::kCustomSizeIndex);
  }
  // A file that is no dictionary is never written over.
  sandbox.write(capFile().substr(sandbox.root().size() + 1), "<plist><array></array>");
  const std::string before = suite::test::readAll(capFile());
  EXPECT_EQ(controller.AdjustScanPopupSize(false), 0);
  // The caller is told with ioErr that its change was not stored, whereas AdjustScanPopupSize
  // above still succeeds and falls back to driver 0.
  EXPECT_EQ(controller.WriteCurChangeToFile(1, 1), ioErr);
  EXPECT_EQ(suite::test::readAll(capFile()), before);
  EXPECT_EQ(DsScanSizeState::shared().DriverIndex, 0);
}

TEST_F(CapabilityTest, SanesTestDeviceOffersTheThreeSmallSizes) {
  void* handle = ::dlopen(suite::bundle::libraryPath("feedcore").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  const scanhost::FKEntryPoints fk = scanhost::lookUpEntryPoints(handle);
  // The entry points are captured by value, so the controller calls the loaded library rather than
  // the fixture's fake.
  DsScanController controller(window.calls(), loop.poster(), [fk] { return std::optional(fk); });
  // The library has to be initialised before its device can be asked for limits, and it is
  // terminated only after the entry has been written.
  ASSERT_EQ(fk.FKIntialize(), 0);
  EXPECT_EQ(controller.AdjustScanPopupSize(false), 0);
  fk.FKTerminate();
  const plist::Dict capList = readDict(capFile());
  const plist::Dict* entry = capList.dict("Driver1");
  ASSERT_NE(entry, nullptr);
  // Sizes 0 to 8 exceed the device's area; 9, 10 and 11 fit, and 12 is the custom size.
  EXPECT_EQ(menuOf(*entry), (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, 9, 10, 11, 12}));
  const auto range = rangeOf(*entry);
  ASSERT_EQ(range.size(), 4u);
  EXPECT_NEAR(range[0], 200, 1);
  EXPECT_NEAR(range[1], 200, 1);
  // 200 mm is 7874.02 thousandths of an inch, and the tolerance of 1 allows for rounding.
  EXPECT_NEAR(range[2], 7874, 1);
  EXPECT_NEAR(range[3], 7874, 1);
}
