// The scanner driver over the real scanner library and SANE: the test
// device's feeder and the folder-of-pictures backend (tools/sanepages).
// The library's entry points are wrapped so every call is recorded.
#include "apps/trigly/core/DriverManager.h"
#include "apps/trigly/core/SWCapabilityFilter.h"
#include "apps/trigly/core/SettingsWriter.h"
#include "libs/scanhost/ScanSequence.h"
#include "libs/scanhost/UniqueName.h"
#include "platform/bundle/Bundle.h"
#include "platform/imageio/ImageIO.h"
#include "platform/ui/Alert.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <string_view>

namespace fs = std::filesystem;
namespace io = suite::imageio;

namespace {

scanhost::FKEntryPoints gReal;
std::vector<std::string> gCalls;
// When set, the acquisition answers this status instead of scanning.
std::optional<std::int16_t> gImageListAnswer;

#define TRIGLY_WRAP(name)                                        \
  template <typename>                                            \
  struct Wrap_##name;                                            \
  template <typename R, typename... A>                           \
  struct Wrap_##name<R (*)(A...)> {                              \
    static R call(A... a) {                                      \
      gCalls.push_back(#name);                                   \
      if (std::string_view(#name) == "FKGetImageList" && gImageListAnswer) \
        return static_cast<R>(*gImageListAnswer);                \
      return gReal.name(a...);                                   \
    }                                                            \
  };
SCANHOST_FK_ENTRY_POINTS(TRIGLY_WRAP)
#undef TRIGLY_WRAP

scanhost::FKEntryPoints wrapped(const scanhost::FKEntryPoints& real) {
  gReal = real;
  scanhost::FKEntryPoints w;
#define TRIGLY_SET(name) w.name = real.name ? &Wrap_##name<decltype(real.name)>::call : nullptr;
  SCANHOST_FK_ENTRY_POINTS(TRIGLY_SET)
#undef TRIGLY_SET
  return w;
}

class SaneDriverTest : public suite::test::SandboxTest {
 protected:
  SaneDriverTest() {
    // Opened once for the process, as the program does.
    static void* const library = ::dlopen(suite::bundle::libraryPath("feedcore").c_str(), RTLD_NOW | RTLD_LOCAL);
    handle_ = library;
    fk_ = wrapped(scanhost::lookUpEntryPoints(handle_));
    gCalls.clear();
    gImageListAnswer.reset();
    save = sandbox.path("home/Documents/Scans");
    fs::create_directories(save);
    filter.setCapFile(sandbox.path("ScanCap.plist"));
    filter.setProjects({[] { return 1; }, [](int, int) {}});
    DriverManager::Hooks h;
    h.library = [this] { return std::optional(fk_); };
    h.askForSizes = [this](const scanhost::FKEntryPoints& fk) -> std::function<DriverManager::OfferedSizes()> {
      return [this, answer = SWCapabilityFilter::askDevice(fk)] {
        DriverManager::OfferedSizes o;
        for (const SWScanSize& s : filter.filterScanSizeList(answer, o.ok))
          o.sizes.push_back({static_cast<std::int16_t>(s.height), static_cast<std::int16_t>(s.width)});
        o.range = filter.range();
        return o;
      };
    };
    h.alert = [](const std::string& title, const std::string& key) { suite::ui::runAlertPanel(title, key, "OK_BUTTON"); };
    h.projectFinished = [this](const std::vector<std::string>& paths, std::int16_t) { finished = paths; };
    h.post = [this](std::chrono::milliseconds, std::function<void()> work) { posted.push_back(std::move(work)); };
    h.chooseSource = [this](const std::vector<std::string>& names, const std::string& current) {
      return chooser ? chooser(names, current) : -1;
    };
    DriverManager::defaultDriverManager().setHooks(std::move(h));
  }
  // Nothing the filter stored lands after the sandbox is gone.
  ~SaneDriverTest() override { SettingsWriter::shared().settle(); }
  scanhost::SourceChooser chooser;

  // A grey JPEG project at 150 dpi from the feeder, without the scanner's dialog.
  ScanRace project() const {
    ScanRace r;
    r.scanMode = 1;
    r.scanResolution = 2;
    r.isShowNoneUI = 1;
    r.isFeeder = 1;
    r.compValue = 8;
    r.savePath = save;
    r.prefixName = "Doc";
    r.prefixNumber = "007";
    return r;
  }

  // Runs the scan to its end, the main loop's part included; the saved paths.
  std::vector<std::string> scan(const ScanRace& r, int* status = nullptr) {
    auto& m = DriverManager::defaultDriverManager();
    const int s = m.scanWithList(0, r);
    if (status) *status = s;
    if (s != scanhost::kAsynchronousScan) return s == 0 ? m.scanFileArray() : std::vector<std::string>{};
    while (!posted.empty()) {
      auto work = std::move(posted.front());
      posted.pop_front();
      work();
    }
    return finished;
  }

  // The folder backend serving `count` pages of 150 dpi.
  void servePages(int count) {
    const std::string pages = sandbox.path("pages");
    fs::create_directories(pages);
    io::Bitmap page{200, 260, std::vector<std::uint32_t>(200 * 260, 0xFFD0D0D0u)};
    io::WriteOptions o;
    o.format = "PNG";
    o.dpiWidth = o.dpiHeight = 150;
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "p%03d.png", i);
      ASSERT_TRUE(io::writeImage(pages + "/" + name, page, o));
    }
    sandbox.write("sane/dll.conf", "suitepages\n");
    sandbox.write("sane/suitepages.conf", "folder " + pages + "\n");
    ::setenv("LD_LIBRARY_PATH", (suite::test::buildDir() + "/sanepages").c_str(), 1);
  }

  std::vector<std::string> namesInFolder() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(save)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  void* handle_ = nullptr;
  scanhost::FKEntryPoints fk_;
  SWCapabilityFilter filter;
  std::string save;
  std::deque<std::function<void()>> posted;
  std::vector<std::string> finished;
};

}  // namespace

TEST_F(SaneDriverTest, AGreyJPEGProjectFromTheTestDevicesFeeder) {
  ASSERT_NE(handle_, nullptr) << ::dlerror();
  suite::ui::AlertScript alerts;
  const auto paths = scan(project());
  std::vector<std::string> expected, expectedPaths;
  for (int i = 7; i <= 16; ++i) {
    expected.push_back("Doc" + scanhost::paddedNumber(i) + ".jpg");
    expectedPaths.push_back(save + "/" + expected.back());
  }
  EXPECT_EQ(namesInFolder(), expected);
  EXPECT_EQ(paths, expectedPaths);
  EXPECT_EQ(DriverManager::defaultDriverManager().scanFileArray().size(), 10u);
  auto saved = io::ImageSource::open(save + "/Doc007.jpg");
  ASSERT_TRUE(saved);
  const auto p = saved->properties(0);
  EXPECT_TRUE(p->grey);
  EXPECT_EQ(p->bitsPerSample, 8);
  EXPECT_NEAR(p->dpiWidth.value_or(0), 150, 0.5);
  EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(SaneDriverTest, WithTheScannersDialogOnlyTransferDescreenAndCropAreSet) {
  ASSERT_NE(handle_, nullptr);
  ScanRace r = project();
  r.isShowNoneUI = 0;
  r.autoCropIndex = 1;
  scan(r);
  std::vector<std::string> setters;
  for (const auto& c : gCalls)
    if (c.rfind("FKSet", 0) == 0 || c == "FKVDSetDuplexMatchDirection") setters.push_back(c);
  EXPECT_EQ(setters, (std::vector<std::string>{"FKSetXferCount", "FKSetDescreen", "FKSetAutoCrop"}));
}

TEST_F(SaneDriverTest, SeventyPagesGiveSeventyFilesAndPaths) {
  ASSERT_NE(handle_, nullptr);
  servePages(70);
  ScanRace r = project();
  r.prefixNumber = "001";
  const auto paths = scan(r);
  EXPECT_EQ(paths.size(), 70u);
  EXPECT_EQ(namesInFolder().size(), 70u);
  EXPECT_EQ(namesInFolder().back(), "Doc070.jpg");
}

TEST_F(SaneDriverTest, AnEmptyFeederAlertsItsCause) {
  ASSERT_NE(handle_, nullptr);
  // The library's answer for a feeder without paper.
  gImageListAnswer = scanhost::kFeederEmpty;
  suite::ui::AlertScript alerts;
  int status = 0;
  EXPECT_TRUE(scan(project(), &status).empty());
  EXPECT_EQ(status, scanhost::kFeederEmpty);
  std::vector<std::string> keys;
  for (const auto& a : alerts.alerts()) keys.push_back(a.messageKey);
  EXPECT_EQ(keys, (std::vector<std::string>{"Alert_Scan_Err", "Alert_Scan_ADFNoDocument_Err"}));
  EXPECT_TRUE(namesInFolder().empty());
}

TEST_F(SaneDriverTest, ASecondScanFollowsTheFirst) {
  ASSERT_NE(handle_, nullptr);
  EXPECT_EQ(scan(project()).size(), 10u);
  finished.clear();
  ScanRace r = project();
  r.prefixNumber = "017";
  EXPECT_EQ(scan(r).size(), 10u);
  EXPECT_EQ(namesInFolder().size(), 20u);
}

TEST_F(SaneDriverTest, SelectSourceOffersSanesDevicesAndTheChoiceIsTheOneScannedFrom) {
  std::vector<std::string> offered;
  std::string current;
  chooser = [&](const std::vector<std::string>& names, const std::string& now) {
    offered = names;
    current = now;
    return static_cast<int>(names.size()) - 1;
  };
  DriverManager::defaultDriverManager().selectSource();
  // SANE's test backend, two devices as the sandbox configures it.
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(current, offered.front());
  // A new session (any program's) starts on the device chosen.
  ASSERT_EQ(fk_.FKIntialize(), 0);
  unsigned char name[256] = {0};
  fk_.FKGetCurrentDevice(name);
  fk_.FKTerminate();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), offered.back());
  // And it is what the next chooser shows as current.
  DriverManager::defaultDriverManager().selectSource();
  EXPECT_EQ(current, offered.back());
}
