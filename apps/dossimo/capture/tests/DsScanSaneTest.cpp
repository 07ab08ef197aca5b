// Scans through the real scanner library over SANE: the test backend for the
// capability list, and the folder-of-pictures backend (tools/sanepages) for
// feeder runs.
#include "apps/dossimo/capture/tests/ScanTestSupport.h"

#include "platform/bundle/Bundle.h"
#include "platform/imageio/ImageIO.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

using namespace capture_test;
namespace fs = std::filesystem;

namespace {

class SaneScanTest : public ScanTest {
 protected:
  SaneScanTest() {
    handle_ = ::dlopen(suite::bundle::libraryPath("feedcore").c_str(), RTLD_NOW | RTLD_LOCAL);
    fk_ = scanhost::lookUpEntryPoints(handle_);
    dest = sandbox.path("home/Documents/Shown");
    fs::create_directories(dest);
    window.folder = dest;
    prefs.set("isTWAINUI", 1);
    prefs.set("isFeeder", 1);
    prefs.set("PrefixName", "Scan");
    prefs.set("PrefixNumber", "001");
    prefs.set("savedDestination", 1);
    prefs.set("scanMode", 1);
    prefs.set("scanResolution", 2);
    prefs.set("CompValue", 8);
  }

  // The folder backend serving `count` pages of 150 dpi.
  void servePages(int count) {
    const std::string pages = sandbox.path("pages");
    fs::create_directories(pages);
    suite::imageio::Bitmap page{300, 400, std::vector<std::uint32_t>(120000, 0xFFE0E0E0u)};
    suite::imageio::WriteOptions o;
    o.format = "PNG";
    o.dpiWidth = o.dpiHeight = 150;
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "p%03d.png", i);
      ASSERT_TRUE(suite::imageio::writeImage(pages + "/" + name, page, o));
    }
    sandbox.write("sane/dll.conf", "suitepages\n");
    sandbox.write("sane/suitepages.conf", "folder " + pages + "\n");
    ::setenv("LD_LIBRARY_PATH", (suite::test::buildDir() + "/sanepages").c_str(), 1);
  }

  std::unique_ptr<DsScanController> make() {
    writeDict(env().dsScanPrefsFile(), prefs);
    const scanhost::FKEntryPoints fk = fk_;
    return std::make_unique<DsScanController>(window.calls(), loop.poster(), [fk] { return std::optional(fk); });
  }

  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dest)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  void* handle_ = nullptr;
  scanhost::FKEntryPoints fk_;
  std::string dest;
  plist::Dict prefs;
  RecordingWindow window;
  ManualLoop loop;
};

}  // namespace

TEST_F(SaneScanTest, AFeederOfTenPagesIsOneStackOfTen) {
  ASSERT_NE(handle_, nullptr);
  servePages(10);
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  loop.runAll();
  std::vector<std::string> expected;
  for (int i = 1; i <= 10; ++i) expected.push_back("Scan" + scanhost::paddedNumber(i) + ".jpg");
  EXPECT_EQ(names(), expected);
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_EQ(window.stacks[0].size(), 10u);
  auto saved = suite::imageio::ImageSource::open(dest + "/Scan001.jpg");
  ASSERT_TRUE(saved);
  EXPECT_NEAR(saved->properties(0)->dpiWidth.value_or(0), 150, 1);
  EXPECT_TRUE(alerts.empty()) << alerts.front();
}

TEST_F(SaneScanTest, DuplexOnAOneSidedFeederAlertsAndScansOneSided) {
  ASSERT_NE(handle_, nullptr);
  servePages(3);
  prefs.set("isDuplexScan", 1);
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  loop.runAll();
  EXPECT_EQ(alerts, std::vector<std::string>{" |Alert_NoSupportDuplex_Err"});
  EXPECT_EQ(names().size(), 3u);
}

TEST_F(SaneScanTest, WithoutAnyBackendTheScanAlertsAndEnds) {
  ASSERT_NE(handle_, nullptr);
  sandbox.write("sane/dll.conf", "");
  auto c = make();
  EXPECT_EQ(c->doScan(), 10006);
  EXPECT_EQ(alerts, std::vector<std::string>{" |Alert_Scan_Err"});
  EXPECT_TRUE(names().empty());
}

TEST_F(SaneScanTest, SeventyPagesAreFiledInOneStack) {
  ASSERT_NE(handle_, nullptr);
  servePages(70);
  auto c = make();
  EXPECT_EQ(c->doScan(), 0);
  loop.runAll();
  EXPECT_EQ(names().size(), 70u);
  ASSERT_EQ(window.stacks.size(), 1u);
  EXPECT_EQ(window.stacks[0].size(), 70u);
}
