/*
 * Checks which paper sizes a scanner is offered, how each project's position in that offer is
 * stored per scanner, and when stored entries are kept or remapped. The fixture scripts the
 * scanner's name and range, and the filter reports new positions through callbacks into the set
 * vector. What it stores goes through SettingsWriter, so the file must be read after settle(). The
 * last test replaces the scripted library with a loaded one.
 */
#include "apps/trigly/core/SWCapabilityFilter.h"

#include "apps/trigly/core/SettingsWriter.h"
#include "libs/scanhost/tests/FakeLibrary.h"
#include "platform/bundle/Bundle.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace plist = suite::plist;

namespace {

class CapFilterTest : public suite::test::SandboxTest {
 protected:
  CapFilterTest() {
    fake.library.setting.minWidth = fake.library.setting.minHeight = 200;
    fake.library.setting.maxWidth = 8500;
    fake.library.setting.maxHeight = 11700;
    filter = SWCapabilityFilter{};
    filter.setCapFile(sandbox.path("ScanCap.plist"));
    // The row count is asked for at each call, so a test can add a project by raising rows. The
    // setter indexes set unchecked, so set must be at least that long.
    filter.setProjects({[this] { return rows; }, [this](int row, int p) { set[static_cast<std::size_t>(row)] = p; }});
    filter.setCheckLanguage([this] { return us; });
  }
  // Runs before the base class is destroyed, so queued writes end while the sandbox still exists.
  ~CapFilterTest() override { SettingsWriter::shared().settle(); }
  // The file once what the filter stored is on the disk.
  plist::Dict file() {
    SettingsWriter::shared().settle();
    plist::Value v;
    if (plist::readFile(sandbox.path("ScanCap.plist"), v) != plist::Status::ok || !v.get<plist::Dict>()) return {};
    return *v.get<plist::Dict>();
  }
  std::string onDisk() {
    SettingsWriter::shared().settle();
    return suite::test::readAll(sandbox.path("ScanCap.plist"));
  }
  // A missing key gives an empty list; the elements must be integers, as each is dereferenced
  // without a check.
  std::vector<int> ints(const plist::Dict& entry, const char* key) {
    std::vector<int> out;
    if (const auto* a = entry.array(key))
      for (const auto& v : *a) out.push_back(static_cast<int>(*v.get<std::int64_t>()));
    return out;
  }
  scanhost_test::FakeScope fake;
  SWCapabilityFilter filter;
  int rows = 3;
  // -9 is no position the tests expect, so a row the filter never set stands out.
  std::vector<int> set = std::vector<int>(3, -9);
  bool us = false;
};

}  // namespace

TEST_F(CapFilterTest, ANewScannerOffersWhatFitsAndMovesEveryProject) {
  for (const bool english : {true, false}) {
    // Settled before the removal, or a write still queued could put the file back and the scanner
    // would no longer be new.
    SettingsWriter::shared().settle();
    std::filesystem::remove(sandbox.path("ScanCap.plist"));
    us = english;
    bool ok = false;
    const auto offered = filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(offered.size(), 9u);
    EXPECT_EQ(offered.front().width, 8500);
    EXPECT_EQ(offered.front().height, 11000);
    const plist::Dict f = file();
    // entry points into f, so the dictionary is held in a local for as long as it is read.
    const plist::Dict* entry = f.dict("Driver" + std::to_string(filter.curDriverIndex));
    ASSERT_NE(entry, nullptr);
    // Menu has one slot for each of the twelve sizes, -1 where the size does not fit. Dropping 0,
    // 3 and 5 leaves nine, so position 0 is size 1 and position 2 is size 4, the defaults with and
    // without the us flag.
    EXPECT_EQ(ints(*entry, "Menu"), (std::vector<int>{-1, 1, 2, -1, 4, -1, 6, 7, 8, 9, 10, 11}));
    // The order is minimum and maximum width, then minimum and maximum height.
    EXPECT_EQ(ints(*entry, "SizeRange"), (std::vector<int>{200, 8500, 200, 11700}));
    const int expected = english ? 0 : 2;
    EXPECT_EQ(set, std::vector<int>(3, expected));
    EXPECT_EQ(ints(*entry, "ProjectSizeIndex"), std::vector<int>(3, expected));
  }
}

TEST_F(CapFilterTest, AKnownScannerKeepsItsPositionsAndTheFile) {
  bool ok = false;
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  filter.curRow = 1;
  filter.saveCurProjectSizeToCapSetting(5);
  // Compared as raw text, so even a rewrite with a changed layout would show.
  const std::string before = onDisk();
  fake.library.setting.maxWidth = 40000;  // whatever it says now, its stored entry holds
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  EXPECT_EQ(onDisk(), before);
  EXPECT_EQ(set, (std::vector<int>{2, 5, 2}));
  // A project row the entry does not cover yet takes the default position; the array grows.
  rows = 4;
  // Grown together with rows, since the filter will set row 3.
  set.resize(4, -9);
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  EXPECT_EQ(set, (std::vector<int>{2, 5, 2, 2}));
  EXPECT_EQ(filter.sizeArray().size(), 4u);
}

TEST_F(CapFilterTest, CopiedRowsReachEveryEntryAndTypeDefaults) {
  bool ok = false;
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  fake.library.deviceName = "second";
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  fake.library.deviceName = "third";
  // 7874 thousandths of an inch is 200 mm.
  fake.library.setting.maxWidth = fake.library.setting.maxHeight = 7874;
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  ASSERT_EQ(file().size(), 3u);
  filter.curRow = 0;
  // Row 0's position is appended to the entries of all three scanners, not just the current one,
  // so each list grows from 3 to 4.
  filter.duplicateProjectSizeIndex();
  for (const auto& [key, value] : file()) EXPECT_EQ(ints(*value.get<plist::Dict>(), "ProjectSizeIndex").size(), 4u) << key;
  // On the 200 mm scanner size 11 is the third offered; a scanner without it answers 0.
  EXPECT_EQ(filter.getCurSuiteSize(5), 2);
  fake.library.deviceName = "frontend-tester 1";
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  // Only the device name changed since the query that gave 2, so the name takes part in the
  // result.
  EXPECT_EQ(filter.getCurSuiteSize(5), 8);
  EXPECT_EQ(filter.getCurSuiteSize(9), 0);
  // A maximum height of 2000 leaves size 11 out, hence the 0.
  fake.library.setting.maxHeight = 2000;
  fake.library.deviceName = "short";
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  EXPECT_EQ(filter.getCurSuiteSize(5), 0);
}

TEST_F(CapFilterTest, TheNamedDriverIsRemappedAndAFailedQueryWritesNothing) {
  bool ok = false;
  fake.library.deviceName = "Korvath TWAIN";
  fake.library.setting.maxWidth = fake.library.setting.maxHeight = 40000;
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);  // all twelve offered
  filter.curRow = 0;
  filter.saveCurProjectSizeToCapSetting(4);   // A4
  filter.curRow = 1;
  filter.saveCurProjectSizeToCapSetting(12);  // custom
  filter.curRow = 2;
  filter.saveCurProjectSizeToCapSetting(3);   // A3, which the smaller range drops
  fake.library.setting.maxWidth = 8500;
  fake.library.setting.maxHeight = 11700;
  filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  // With all twelve offered, position and size number agree. Size 4 moves to position 2 of the
  // nine left, custom stays one past the end (12 becomes 9), and the dropped size 3 falls back to
  // the default 2.
  EXPECT_EQ(set, (std::vector<int>{2, 9, 2}));
  EXPECT_EQ(file().size(), 1u);
  EXPECT_EQ(file().dict("Driver0")->string("Name"), "Korvath TWAIN");
  // A failed query of another scanner: Driver0's sizes, all twelve offered, nothing written.
  const std::string before = onDisk();
  fake.library.deviceName = "gone";
  fake.library.settingStatus = -50;
  const auto offered = filter.filterScanSizeList(scanhost_test::fakeEntryPoints(), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(offered.size(), 12u);
  EXPECT_EQ(onDisk(), before);
}

TEST_F(CapFilterTest, SanesTestDeviceOffersOnlyTheThreeSmallSizes) {
  // RTLD_NOW resolves the library's undefined functions at load, so a missing one fails here with
  // a message and not in a later call.
  void* handle = ::dlopen(suite::bundle::libraryPath("feedcore").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  const scanhost::FKEntryPoints fk = scanhost::lookUpEntryPoints(handle);
  ASSERT_EQ(fk.FKIntialize(), 0);
  bool ok = false;
  const auto offered = filter.filterScanSizeList(fk, ok);
  fk.FKTerminate();
  EXPECT_TRUE(ok);
  std::vector<std::pair<float, float>> sizes;
  for (const auto& s : offered) sizes.emplace_back(s.width, s.height);
  // Exact comparison of floats holds here because whole numbers of this magnitude are represented
  // exactly.
  EXPECT_EQ(sizes, (std::vector<std::pair<float, float>>{{5000, 3000}, {3000, 5000}, {3600, 2100}}));
}
