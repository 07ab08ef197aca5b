#include "apps/trigly/core/ScanRace.h"

#include "apps/trigly/core/SettingsWriter.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace plist = suite::plist;

namespace {

class ScanRaceTest : public suite::test::SandboxTest {
 protected:
  std::string file(const plist::Dict& d) {
    const std::string path = sandbox.path("ScanSetting.plist");
    EXPECT_EQ(plist::writeFile(path, plist::Value(d)), noErr);
    return path;
  }
};

}  // namespace

TEST_F(ScanRaceTest, AFileReadsBackAsWritten) {
  plist::Dict d;
  d.set("ScanType", 3);
  d.set("ScanMode", 2);
  d.set("ScanResolution", 5);
  d.set("SavePath", "~/Pictures");
  d.set("ScanPrefixName", "Doc");
  d.set("ScanPrefixNumber", "007");
  const ScanRace r(file(d));
  EXPECT_EQ(r.scanType, 3);
  EXPECT_EQ(r.scanMode, 2);
  EXPECT_EQ(r.scanResolution, 5);
  EXPECT_EQ(r.brightness, 0);  // missing "ScanBrightness"
  EXPECT_EQ(r.savePath, suite::files::homeFolder() + "/Pictures");
  const std::string again = sandbox.path("again.plist");
  ASSERT_TRUE(r.writeScanSettingToFile(again));
  plist::Value v;
  ASSERT_EQ(plist::readFile(again, v), plist::Status::ok);
  const plist::Dict* written = v.get<plist::Dict>();
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->size(), 23u);
  EXPECT_EQ(written->string("SavePath"), suite::files::homeFolder() + "/Pictures");
  EXPECT_TRUE(ScanRace(again).isEqualtoScanRace(r));
}

TEST_F(ScanRaceTest, BadValuesAreClampedOrReadAsMissing) {
  plist::Dict d;
  d.set("ScanResolution", 12);
  d.set("ScanMode", 7);
  d.set("ScanSize", -3);
  d.set("ScanType", "three");
  d.set("SavePath", "~other/x");
  const ScanRace r(file(d));
  EXPECT_EQ(r.scanResolution, 7);
  EXPECT_EQ(r.scanMode, 2);
  EXPECT_EQ(r.scanSizeIndex, 0);
  EXPECT_EQ(r.scanType, 0);
  EXPECT_EQ(r.savePath, suite::files::documentsFolder() + "/My Dossimo");
  EXPECT_EQ(r.prefixName, "Scan");
  EXPECT_EQ(r.prefixNumber, "001");
  for (const char* stored : {"relative/folder", ""}) {
    d.set("SavePath", stored);
    EXPECT_EQ(ScanRace(file(d)).savePath, suite::files::documentsFolder() + "/My Dossimo") << stored;
  }
}

TEST_F(ScanRaceTest, CustomDimensionsCountOnlyWithTheCustomSize) {
  plist::Dict d;
  d.set("CustomWidth", 5000);
  const ScanRace a(file(d));
  d.set("CustomWidth", 6000);
  const ScanRace b(file(d));
  EXPECT_TRUE(a.isEqualtoScanRace(b));
  d.set("CustomSize", 1);
  const ScanRace c(file(d));
  d.set("CustomWidth", 5000);
  const ScanRace e(file(d));
  EXPECT_FALSE(c.isEqualtoScanRace(e));
  EXPECT_FALSE(a.isEqualtoScanRace(c));
}

// A run's start stores each project's size position: a file that already
// holds exactly the settings is left untouched (no replacement waits on the
// disk), and any other file, damaged, short of keys or missing, is replaced
// whole by the settings.
TEST_F(ScanRaceTest, SettingsTheFileAlreadyHoldsLeaveItUntouched) {
  const auto inode = [](const std::string& path) {
    struct ::stat st{};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  plist::Dict d;
  d.set("ScanSize", 2);
  d.set("ScanResolution", 4);
  ScanRace r(file(d));
  const std::string path = sandbox.path("project/ScanSetting.plist");
  suite::files::makeFolders(sandbox.path("project"));
  ASSERT_TRUE(r.writeScanSettingToFile(path));
  std::string first;
  ASSERT_EQ(suite::files::readFile(path, first), noErr);
  const ino_t written = inode(path);
  ASSERT_NE(written, ino_t{0});

  ASSERT_TRUE(r.writeScanSettingToFile(path));
  EXPECT_EQ(inode(path), written) << "the same settings replaced the file";
  std::string again;
  ASSERT_EQ(suite::files::readFile(path, again), noErr);
  EXPECT_EQ(again, first);

  struct Case {
    const char* what;
    std::string stored;  // what the file holds before the write ("" : no file)
    bool missing;
  };
  plist::Dict shortOfKeys;
  shortOfKeys.set("ScanSize", 3);
  const Case cases[] = {{"another position", first, false},
                        {"damaged", "<plist><dict><key>ScanSize", false},
                        {"short of keys", plist::toXml(plist::Value(shortOfKeys)), false},
                        {"missing", "", true}};
  r.scanSizeIndex = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    if (!c.missing) {
      ASSERT_EQ(suite::files::writeFileAtomically(path, c.stored), noErr);
    }
    ASSERT_TRUE(r.writeScanSettingToFile(path));
    const ScanRace back(path);
    EXPECT_TRUE(back.isEqualtoScanRace(r));
    EXPECT_EQ(back.scanSizeIndex, 3);
    plist::Value v;
    ASSERT_EQ(plist::readFile(path, v), plist::Status::ok);
    ASSERT_NE(v.get<plist::Dict>(), nullptr);
    EXPECT_EQ(v.get<plist::Dict>()->size(), 23u);
  }
}

// Settings stored behind the main thread while an earlier write of the same
// file is still on its way: the file ends with the latest, in one more write
// and not one per ask; a reader meanwhile learns what is coming, a reading
// project the latest, and a write of the settings window made after them
// all lands last.
TEST_F(ScanRaceTest, SettingsStoredBehindLandInTheOrderAskedTheLatestLast) {
  // How long the first write is held at most: a writer that never came would
  // end the test here rather than hang it.
  constexpr auto kHeldAtMost = std::chrono::seconds(10);
  const std::string path = sandbox.path("project/ScanSetting.plist");
  ASSERT_EQ(suite::files::makeFolders(sandbox.path("project")), noErr);
  struct Held {
    std::mutex lock;
    std::condition_variable changed;
    bool reached = false, open = false;
    int writes = 0;
  };
  const auto held = std::make_shared<Held>();
  suite::files::seams::setWriteFailure([held, path, kHeldAtMost](const std::string& target) {
    if (target != path) return 0;
    std::unique_lock hold(held->lock);
    ++held->writes;
    held->reached = true;
    held->changed.notify_all();
    held->changed.wait_for(hold, kHeldAtMost, [&] { return held->open; });
    return 0;
  });
  ScanRace r;
  r.scanSizeIndex = 1;
  r.storeScanSettingBehind(path);
  {
    std::unique_lock hold(held->lock);
    ASSERT_TRUE(held->changed.wait_for(hold, kHeldAtMost, [&] { return held->reached; }));
  }
  // Asked for while the first is held: the last of them is what comes.
  for (int position : {2, 3, 4}) {
    r.scanSizeIndex = position;
    r.storeScanSettingBehind(path);
  }
  const auto coming = SettingsWriter::shared().coming(path);
  ASSERT_TRUE(coming.has_value());
  plist::Value v;
  ASSERT_EQ(plist::parse(*coming, v), plist::Status::ok);
  ASSERT_NE(v.get<plist::Dict>(), nullptr);
  EXPECT_EQ(v.get<plist::Dict>()->integer("ScanSize", -1), 4);
  {
    const std::lock_guard hold(held->lock);
    held->open = true;
  }
  held->changed.notify_all();
  // A project read now finds the latest, as a settings window's write after
  // it replaces it.
  EXPECT_EQ(ScanRace(path).scanSizeIndex, 4);
  r.scanSizeIndex = 5;
  ASSERT_TRUE(r.writeScanSettingToFile(path));
  SettingsWriter::shared().settle();
  suite::files::seams::setWriteFailure({});
  EXPECT_EQ(ScanRace(path).scanSizeIndex, 5);
  EXPECT_FALSE(SettingsWriter::shared().coming(path).has_value());
  const std::lock_guard hold(held->lock);
  EXPECT_EQ(held->writes, 3) << "the held write, the latest ask, the window's";
}
