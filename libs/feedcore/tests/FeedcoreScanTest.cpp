// Scanning into files: FKGetImageList over SANE's test device and over a
// scripted source, the transfer callbacks' page building, the saving code's
// names, depths and stops, and the asynchronous completion.
#include "libs/feedcore/FKCallback.h"
#include "libs/feedcore/Feedcore.h"
#include "libs/feedcore/TWAcquire.h"
#include "libs/feedcore/TWCapability.h"
#include "libs/feedcore/tests/FeedcoreTestSupport.h"
#include "platform/events/Log.h"
#include "platform/imageio/ImageIO.h"
#include "platform/twain/SaneTransfer.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
namespace io = suite::imageio;
using feedcore_test::ScriptedScope;
using Answer = suite::twain::ScriptedManager::Answer;

namespace {

std::string command(const std::string& line) {
  std::string out;
  if (FILE* p = ::popen((line + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

// Bits per pixel as the file stores them, read by tools other than ours.
int storedBits(const std::string& file) {
  if (file.ends_with(".tiff")) {
    const std::string photometric = command("identify -format '%[tiff:photometric]' '" + file + "'");
    const int depth = std::atoi(command("identify -format '%z' '" + file + "'").c_str());
    return photometric == "RGB" ? depth * 3 : depth;
  }
  const std::string f = command("file '" + file + "'");
  if (file.ends_with(".png")) {
    const int depth = std::atoi(f.c_str() + f.find("-bit") - 2);
    return f.find("grayscale") != std::string::npos ? depth : depth * 3;
  }
  if (file.ends_with(".jpg")) return f.find("components 1") != std::string::npos ? 8 : 24;
  std::smatch m;
  if (file.ends_with(".bmp") && std::regex_search(f, m, std::regex(R"(\d+ x \d+ x (\d+))"))) return std::stoi(m[1]);
  return 0;
}

// What the host hears.
std::vector<std::string> hostHeard;
std::vector<std::pair<void (*)(void*), void*>> runLoop;
void onFinish(void*, FSRef* files, int32_t count, int16_t status) {
  std::string line = "finish " + std::to_string(count) + " " + std::to_string(status);
  for (int32_t i = 0; i < count; ++i) line += " " + fs::path(files[i].path).filename().string();
  hostHeard.push_back(line);
}
void onAlert(void*) { hostHeard.push_back("alert"); }
void onRunLater(void*, double delay, void (*work)(void*), void* argument) {
  hostHeard.push_back("later " + std::to_string(static_cast<int>(std::lround(delay * 1000))) + " ms");
  runLoop.emplace_back(work, argument);
}
void runPending() {
  auto pending = std::move(runLoop);
  runLoop.clear();
  for (auto [work, argument] : pending) work(argument);
}
// Each page the host heard of as saved: its name and the count given, and
// whether its file was complete on disk by then.
std::vector<std::string> pagesHeard;
void onPageSaved(void*, const FSRef* file, int32_t saved) {
  std::error_code ec;
  const bool there = fs::file_size(file->path, ec) > 0 && !ec;
  pagesHeard.push_back(std::to_string(saved) + " " + fs::path(file->path).filename().string() + (there ? "" : " missing"));
}
FKScanClient host{nullptr, onFinish, onAlert, onRunLater, onPageSaved};

struct Listed {
  int16_t status;
  int16_t count;
  std::vector<std::string> names;
};

Listed scanInto(const std::string& folder, const char* prefix, const char* type, int32_t index, int32_t composition) {
  FSRef refs[FK_MAX_SAVED_FILES];
  int16_t count = -1;
  Listed out{FKGetImageList(refs, folder.c_str(), &count, prefix, type, index, composition), count, {}};
  for (int i = 0; i < count && i < FK_MAX_SAVED_FILES; ++i) {
    EXPECT_EQ(fs::path(refs[i].path).parent_path(), fs::path(folder));
    out.names.push_back(fs::path(refs[i].path).filename().string());
  }
  return out;
}

std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads pass through until the budget is spent, then answer `failure`.
SANE_Status (*scanRealRead)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*) = nullptr;
long scanReadBudget = 0;
SANE_Status failure = SANE_STATUS_GOOD;
SANE_Status failingRead(SANE_Handle h, SANE_Byte* out, SANE_Int max, SANE_Int* len) {
  if (scanReadBudget <= 0) {
    *len = 0;
    return failure;
  }
  const SANE_Status s = scanRealRead(h, out, static_cast<SANE_Int>(std::min<long>(max, scanReadBudget)), len);
  scanReadBudget -= *len;
  return s;
}

Answer one(TW_UINT16 type, TW_UINT32 value) {
  Answer a;
  a.itemType = type;
  a.items = {value};
  return a;
}

// A feeder source with two sides and a hideable window, pages of w x h x
// samples 8-bit pixels given by `strip`, and one round of pages.
void scriptSource(suite::twain::ScriptedManager& m, std::string_view maker, int32_t w, int32_t h, int16_t samples,
                  std::vector<uint8_t> strip) {
  m.sources.push_back(suite::twain::ScriptedManager::identity("Scripted", maker));
  m.capabilities[CAP_UICONTROLLABLE] = one(TWTY_BOOL, 1);
  m.capabilities[CAP_FEEDERENABLED] = one(TWTY_BOOL, 1);
  m.capabilities[CAP_FEEDERLOADED] = one(TWTY_BOOL, 1);
  m.capabilities[CAP_DUPLEX] = one(TWTY_UINT16, 1);
  m.imageInfo = {};
  m.imageInfo.XResolution = m.imageInfo.YResolution = {300, 0};
  m.imageInfo.ImageWidth = w;
  m.imageInfo.ImageLength = h;
  m.imageInfo.SamplesPerPixel = samples;
  for (int i = 0; i < samples; ++i) m.imageInfo.BitsPerSample[i] = 8;
  m.imageInfo.BitsPerPixel = static_cast<TW_INT16>(8 * samples);
  m.imageInfo.PixelType = samples == 3 ? TWPT_RGB : TWPT_GRAY;
  m.strips = {std::move(strip)};
  m.events = {MSG_XFERREADY, MSG_CLOSEDSREQ};
}

}  // namespace

class FeedcoreScanTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    hostHeard.clear();
    runLoop.clear();
    gIsADF = gIsMPF = gAutoDetect = gIsDoAutoCrop = 0;
    gNoPaper = 1;
  }
  ~FeedcoreScanTest() override {
    FKTerminate();
    deallocValue();
  }
  // A session on the test device with the host's usual settings.
  void openTestDevice(int16_t mode, int32_t dpi) {
    initValue(&host);
    ASSERT_EQ(FKIntialize(), 0);
    ASSERT_EQ(FKSetNoneUI(), 0);
    ASSERT_EQ(FKSetImageMode(mode), 0);
    ASSERT_EQ(FKSetXResolution(dpi), 0);
    ASSERT_EQ(FKSetYResolution(dpi), 0);
    ASSERT_EQ(FKSetAcquireArea(0, 0, 1000, 1000), 0);  // one inch square
    ASSERT_EQ(FKSetXferCount(-1), 0);
  }
  void closeSession() {
    FKTerminate();
    deallocValue();
  }
};

// Scans saved as TIFF, PNG or JPEG never load the image library (its
// plug-in stays unmapped); a grey BMP loads it and is written through it.
// What a process has loaded stays loaded, so the steps run in a fresh run of
// this test program that runs only this test (marked by kFreshRunVariable).
constexpr const char* kFreshRunVariable = "FEEDCORE_TEST_FRESH_RUN";

TEST_F(FeedcoreScanTest, OnlyTheOtherFormatsLoadTheImageLibrary) {
  const auto pluginMapped = [] {
    std::ifstream maps("/proc/self/maps");
    const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return all.find("libfeedcore_imagefiles.so") != std::string::npos;
  };
  if (!::getenv(kFreshRunVariable)) {
    const std::string filter = "--gtest_filter=FeedcoreScanTest.OnlyTheOtherFormatsLoadTheImageLibrary";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv(kFreshRunVariable, "1", 1);
      ::execl("/proc/self/exe", "feedcore_tests", filter.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the fresh run of this test failed (its output is above)";
    return;
  }
  ASSERT_FALSE(pluginMapped()) << "the plug-in was loaded before the first scan";
  sandbox.write("sane/test.conf", "number_of_devices 1\ntest-picture Grid\n");
  struct Type {
    const char* uti;
    int32_t index;
    bool viaPlugin;
  };
  const Type types[] = {{"public.tiff", 1, false}, {"public.png", 2, false}, {"public.jpeg", 0, false},
                        {"com.microsoft.bmp", 4, true}};
  for (const Type& t : types) {
    SCOPED_TRACE(t.uti);
    openTestDevice(1, 150);
    const Listed l = scanInto(sandbox.path("scans/" + std::string(t.uti)), "Scan001", t.uti, t.index, -1);
    closeSession();
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(pluginMapped(), t.viaPlugin);
  }
}

TEST_F(FeedcoreScanTest, PagesKeepTheirDepthResolutionAndPolarityInEveryType) {
  sandbox.write("sane/test.conf", "number_of_devices 2\ntest-picture Grid\n");
  struct Type {
    const char* uti;
    int32_t index;
    const char* extension;
  };
  const Type types[] = {{"public.tiff", 1, ".tiff"}, {"public.png", 2, ".png"}, {"com.microsoft.bmp", 4, ".bmp"},
                        {"public.jpeg", 0, ".jpg"}};
  std::optional<bool> cornerWhite;
  for (int32_t dpi : {150, 300}) {
    for (int16_t mode : {0, 1, 2}) {
      for (const Type& t : types) {
        const std::string folder = sandbox.path("scans/" + std::to_string(dpi) + "-" + std::to_string(mode) + t.extension);
        SCOPED_TRACE(folder);
        openTestDevice(mode, dpi);
        const Listed l = scanInto(folder, "Scan001", t.uti, t.index, t.index == 0 ? 8 : -1);
        closeSession();
        ASSERT_EQ(l.status, 0);
        ASSERT_EQ(l.names, std::vector<std::string>{std::string("Scan001") + t.extension});
        const std::string file = folder + "/" + l.names[0];
        // The device's area steps in whole millimetres: 25 mm.
        const int side = static_cast<int>(25 / 25.4 * dpi);
        auto source = io::ImageSource::open(file);
        ASSERT_TRUE(source);
        const auto props = source->properties(0);
        ASSERT_TRUE(props);
        EXPECT_EQ(props->pixelWidth, side);
        EXPECT_EQ(props->pixelHeight, side);
        ASSERT_TRUE(props->dpiWidth && props->dpiHeight);
        EXPECT_NEAR(*props->dpiWidth, dpi, 0.5);
        EXPECT_NEAR(*props->dpiHeight, dpi, 0.5);
        const int bits = mode == 0 ? (t.index == 0 ? 8 : 1) : mode == 1 ? 8 : 24;
        EXPECT_EQ(storedBits(file), bits);
        // The grid's 10 mm squares: the first two of the top row differ, and
        // every file agrees on the corner's colour.
        const auto image = source->image(0);
        ASSERT_TRUE(image);
        const int square = static_cast<int>(10 / 25.4 * dpi);
        const auto whiteAt = [&](int x, int y) { return (image->pixels[static_cast<size_t>(y) * image->width + x] & 0xFF) >= 128; };
        const bool corner = whiteAt(square / 2, square / 2);
        EXPECT_NE(corner, whiteAt(square + square / 2, square / 2));
        if (!cornerWhite) cornerWhite = corner;
        EXPECT_EQ(corner, *cornerWhite);
      }
    }
  }
}

TEST_F(FeedcoreScanTest, FeederRunsAreNamedInOrderAndEndWithoutPartialFiles) {
  std::vector<std::string> log;
  auto previousSink = suite::events::setLogSink([&](std::string_view line) { log.emplace_back(line); });
  scanRealRead = suite::twain::sane::calls().read;
  struct Case {
    const char* name;
    long failAfter;  // bytes read before the device fails; < 0 never
    SANE_Status failure;
    int16_t status;
    int files;
  };
  const long page = 98 * 98;  // grey, 100 dpi, 25 mm square
  const std::vector<Case> cases = {
      {"ten pages", -1, SANE_STATUS_GOOD, 0, 10},
      {"cancelled halfway through page 2", page + page / 2, SANE_STATUS_CANCELLED, 3, 1},
      {"the device gone halfway through page 2", page + page / 2, SANE_STATUS_IO_ERROR, kFKDeviceError, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    log.clear();
    const std::string folder = sandbox.path(std::string("feeder/") + k.name);
    openTestDevice(1, 100);
    ASSERT_EQ(FKSetADF(), 0);
    if (k.failAfter >= 0) {
      scanReadBudget = k.failAfter;
      failure = k.failure;
      suite::twain::sane::calls().read = failingRead;
    }
    pagesHeard.clear();
    const Listed l = scanInto(folder, "Scan001", "public.tiff", 1, 0);
    suite::twain::sane::calls().read = scanRealRead;
    closeSession();
    EXPECT_EQ(l.status, k.status);
    std::vector<std::string> expected;
    std::vector<std::string> heard;
    for (int i = 1; i <= k.files; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Scan%03d.tiff", i);
      expected.push_back(name);
      heard.push_back(std::to_string(i) + " " + name);
    }
    // The host hears of each page as it is saved, whole, and of no other.
    EXPECT_EQ(pagesHeard, heard);
    EXPECT_EQ(l.count, k.files);
    EXPECT_EQ(l.names, expected);
    EXPECT_EQ(folderNames(folder), expected);  // nothing partial, no temporary
    if (k.failure == SANE_STATUS_IO_ERROR) {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_NE(log[0].find("test:0"), std::string::npos) << log[0];
      EXPECT_NE(log[0].find(sane_strstatus(SANE_STATUS_IO_ERROR)), std::string::npos) << log[0];
    } else {
      EXPECT_TRUE(log.empty());
    }
  }
  suite::events::setLogSink(previousSink);
}

namespace {

// Starts pass through until the one numbered `failingStart` (from 1), which
// answers `startFailure` without starting.
SANE_Status (*realStart)(SANE_Handle) = nullptr;
int startsLeft = 0;
SANE_Status startFailure = SANE_STATUS_GOOD;
SANE_Status failingStart(SANE_Handle h) {
  if (--startsLeft == 0) return startFailure;
  return realStart(h);
}

}  // namespace

// A device fault at the start of a page or inside one ends a feeder run with
// the fault's own status, logged once; the pages before it are listed and
// whole, and nothing of the failed page is left.
TEST_F(FeedcoreScanTest, DeviceFaultsEndTheRunWithTheirStatusAndKeepTheEarlierPages) {
  std::vector<std::string> log;
  auto previousSink = suite::events::setLogSink([&](std::string_view line) { log.emplace_back(line); });
  scanRealRead = suite::twain::sane::calls().read;
  realStart = suite::twain::sane::calls().start;
  const long page = 98 * 98;
  struct Fault {
    SANE_Status sane;
    int16_t status;
  };
  const Fault faults[] = {{SANE_STATUS_JAMMED, kFKPaperJam},
                          {SANE_STATUS_COVER_OPEN, kFKCoverOpen},
                          {SANE_STATUS_DEVICE_BUSY, kFKDeviceBusy},
                          {SANE_STATUS_IO_ERROR, kFKDeviceError}};
  for (const Fault& f : faults) {
    for (const int atPage : {1, 4, 10}) {
      for (const bool inside : {false, true}) {
        const std::string name = std::string(sane_strstatus(f.sane)) + (inside ? " inside page " : " starting page ") +
                                 std::to_string(atPage);
        SCOPED_TRACE(name);
        log.clear();
        const std::string folder = sandbox.path("faults/" + std::to_string(f.sane) + "-" + std::to_string(atPage) +
                                                (inside ? "-in" : "-start"));
        openTestDevice(1, 100);
        ASSERT_EQ(FKSetADF(), 0);
        if (inside) {
          scanReadBudget = page * (atPage - 1) + page / 2;
          failure = f.sane;
          suite::twain::sane::calls().read = failingRead;
        } else {
          startsLeft = atPage;
          startFailure = f.sane;
          suite::twain::sane::calls().start = failingStart;
        }
        const Listed l = scanInto(folder, "Scan001", "public.tiff", 1, 0);
        suite::twain::sane::calls().read = scanRealRead;
        suite::twain::sane::calls().start = realStart;
        closeSession();
        EXPECT_EQ(l.status, f.status);
        std::vector<std::string> expected;
        for (int i = 1; i < atPage; ++i) {
          char file[32];
          std::snprintf(file, sizeof file, "Scan%03d.tiff", i);
          expected.push_back(file);
        }
        EXPECT_EQ(l.names, expected);
        if (atPage > 1 || fs::exists(folder)) {
          EXPECT_EQ(folderNames(folder), expected);
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(sane_strstatus(f.sane)), std::string::npos) << log[0];
      }
    }
  }
  suite::events::setLogSink(previousSink);
}

// The session's scanner unplugged before the run: the run ends with the
// documented "gone" status, said once in the log, and writes nothing.
TEST_F(FeedcoreScanTest, AScannerGoneSinceTheSessionOpenedEndsTheRunAsGone) {
  std::vector<std::string> log;
  auto previousSink = suite::events::setLogSink([&](std::string_view line) { log.emplace_back(line); });
  openTestDevice(1, 100);
  ASSERT_EQ(FKSetADF(), 0);
  sandbox.write("sane/dll.conf", "");  // no back-end offers the device any longer
  const std::string folder = sandbox.path("gone");
  const Listed l = scanInto(folder, "Scan001", "public.tiff", 1, 0);
  closeSession();
  suite::events::setLogSink(previousSink);
  EXPECT_EQ(l.status, kFKDeviceGone);
  EXPECT_EQ(l.names, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(folder) && !fs::is_empty(folder));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("no longer attached"), std::string::npos) << log[0];
}

namespace {

// Reads pass through, and the one that reaches `cancelAt` bytes lets the
// other thread ask for the end and waits until it has.
long bytesRead = 0;
long cancelAt = -1;
std::atomic<bool> reached{false};
SANE_Status watchedRead(SANE_Handle h, SANE_Byte* out, SANE_Int max, SANE_Int* len) {
  const SANE_Status s = scanRealRead(h, out, max, len);
  bytesRead += *len;
  // The test backend's reader thread may still be on its way out when the
  // page's end is read; cancelling it at that moment can leave it stuck in
  // the C library. Its page is whole, so it is given time to go first.
  if (s == SANE_STATUS_EOF && gCancelRequested) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (cancelAt >= 0 && bytesRead >= cancelAt) {
    cancelAt = -1;
    reached = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!gCancelRequested && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return s;
}

}  // namespace

// Ending the scan or the session from another thread stops a feeder run after
// the page in hand: that page is saved whole, no later one is fed, and the
// run answers that it was cancelled.
TEST_F(FeedcoreScanTest, AnEndFromAnotherThreadStopsAfterThePageInHand) {
  scanRealRead = suite::twain::sane::calls().read;
  const long page = 98 * 98;
  for (const int during : {1, 2, 5, 9, 10}) {
    for (const bool session : {false, true}) {
      SCOPED_TRACE(std::string(session ? "FKTerminate" : "FKTWTerminateSCAN") + " during page " +
                   std::to_string(during));
      const std::string folder =
          sandbox.path("cancel/" + std::to_string(during) + (session ? "-session" : "-scan"));
      openTestDevice(1, 100);
      ASSERT_EQ(FKSetADF(), 0);
      bytesRead = 0;
      reached = false;
      cancelAt = page * (during - 1) + page / 2;
      suite::twain::sane::calls().read = watchedRead;
      std::thread other([&] {
        while (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (session)
          FKTerminate();
        else
          FKTWTerminateSCAN();
      });
      const Listed l = scanInto(folder, "Scan001", "public.tiff", 1, 0);
      other.join();
      suite::twain::sane::calls().read = scanRealRead;
      closeSession();
      EXPECT_EQ(l.status, kFKCancel);
      std::vector<std::string> expected;
      for (int i = 1; i <= during; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "Scan%03d.tiff", i);
        expected.push_back(file);
      }
      EXPECT_EQ(l.names, expected);
      EXPECT_EQ(folderNames(folder), expected);
      EXPECT_EQ(bytesRead, page * during);  // no further page was fed
    }
  }
}

TEST_F(FeedcoreScanTest, NamesFollowOnPastTakenOnesAndPast999) {
  const std::vector<std::pair<std::string, std::string>> next = {
      {"Scan001", "Scan002"}, {"Scan099", "Scan100"}, {"Scan999", "Scan1000"},
      {"Scan1000", "Scan1001"}, {"Scanabc", "Scan001"}, {"Scan0a9", "Scan010"},
  };
  for (const auto& [from, to] : next) {
    EXPECT_EQ(feedcore::FKNextFileName(from, from.starts_with("Scan1") ? "Scan999" : from), to) << from;
  }
  // Taken names are skipped and counted; every page's search starts again at
  // the first name.
  const std::string folder = sandbox.path("taken");
  sandbox.write("taken/Scan001.jpg", "x");
  sandbox.write("taken/Scan002.jpg", "x");
  openTestDevice(1, 50);
  const Listed l = scanInto(folder, "Scan001", "public.jpeg", 0, 8);
  EXPECT_EQ(l.status, 0);
  EXPECT_EQ(l.names, std::vector<std::string>{"Scan003.jpg"});
  EXPECT_EQ(imgFileNum, 2);
  EXPECT_EQ(gCount, 1);
}

namespace {

int devicePagesStarted = 0;
SANE_Status (*uncountedStart)(SANE_Handle) = nullptr;
SANE_Status countedStart(SANE_Handle h) {
  ++devicePagesStarted;
  return uncountedStart(h);
}

}  // namespace

TEST_F(FeedcoreScanTest, AFailedWriteEndsTheRunWithTheFileSystemsErrorAndKeepsEarlierFiles) {
  // The first page's name just fits the file system's name limit; the
  // second's, one digit longer, does not: its file is written and cannot be
  // given its name.
  const std::string prefix = std::string(NAME_MAX - 8, 'p') + "999";
  const std::string folder = sandbox.path("long");
  openTestDevice(1, 50);
  ASSERT_EQ(FKSetADF(), 0);
  uncountedStart = suite::twain::sane::calls().start;
  devicePagesStarted = 0;
  suite::twain::sane::calls().start = countedStart;
  const Listed l = scanInto(folder, prefix.c_str(), "public.tiff", 1, 0);
  suite::twain::sane::calls().start = uncountedStart;
  // No third page is started on the device only to be cancelled at once (the
  // device's reader was then stopped mid-page, and now and then never ended).
  EXPECT_EQ(devicePagesStarted, 2);
  EXPECT_EQ(l.status, bdNamErr);
  EXPECT_EQ(l.names, std::vector<std::string>{prefix + ".tiff"});
  EXPECT_EQ(folderNames(folder), std::vector<std::string>{prefix + ".tiff"});
  EXPECT_EQ(gCount, 1);
}

namespace {

// Reads pass through; once `fullAfter` bytes are read the process may write
// no file past 1000 bytes (as a disk that fills up).
long fullAfter = 0;
SANE_Status fillingRead(SANE_Handle h, SANE_Byte* out, SANE_Int max, SANE_Int* len) {
  const SANE_Status s = scanRealRead(h, out, max, len);
  if (fullAfter > 0 && (fullAfter -= *len) <= 0) {
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  return s;
}

}  // namespace

// A page goes to its file while it is read; a write that fails on the way
// (the disk full in the middle of page 2) ends the run with the file
// system's error: page 1 stays, listed and whole, nothing of page 2 is left
// and no third page is started. In a child process: the limit is the
// process's.
TEST_F(FeedcoreScanTest, ADiskFullWhileAPageIsWrittenEndsTheRunAndLeavesNothingOfIt) {
  const std::string folder = sandbox.path("full");
  const long page = 295 * 295;  // grey, 300 dpi, 25 mm square: two strips
  enum Failure { none, wrongStatus, wrongNames, wrongStarts, setupFailed };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    initValue(&host);
    if (FKIntialize() != 0 || FKSetNoneUI() != 0 || FKSetImageMode(1) != 0 || FKSetXResolution(300) != 0 ||
        FKSetYResolution(300) != 0 || FKSetAcquireArea(0, 0, 1000, 1000) != 0 || FKSetXferCount(-1) != 0 ||
        FKSetADF() != 0)
      ::_exit(setupFailed);
    scanRealRead = suite::twain::sane::calls().read;
    uncountedStart = suite::twain::sane::calls().start;
    suite::twain::sane::calls().read = fillingRead;
    suite::twain::sane::calls().start = countedStart;
    fullAfter = page + page / 4;
    devicePagesStarted = 0;
    const Listed l = scanInto(folder, "Scan001", "public.tiff", 1, 0);
    if (l.status != OSErrFromErrno(EFBIG)) ::_exit(wrongStatus);
    if (l.names != std::vector<std::string>{"Scan001.tiff"}) ::_exit(wrongNames);
    if (devicePagesStarted != 2) ::_exit(wrongStarts);
    ::_exit(none);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), none) << "1 status, 2 names, 3 pages started, 4 setup";
  EXPECT_EQ(folderNames(folder), std::vector<std::string>{"Scan001.tiff"});
  const auto image = io::ImageSource::open(folder + "/Scan001.tiff");
  ASSERT_TRUE(image);
  const auto props = image->properties(0);
  ASSERT_TRUE(props);
  EXPECT_EQ(props->pixelWidth, 295);
  EXPECT_EQ(props->pixelHeight, 295);
}

// A host that hands the library's buffer and strip callbacks with data
// callbacks of its own finds each page whole in the library's buffer: pages
// go to their files while they are read only on the library's own callbacks.
std::vector<uint8_t> pageTheHostSaw;
TEST_F(FeedcoreScanTest, AHostsOwnDataCallbacksFindThePageInTheBuffer) {
  ScriptedScope scope;
  auto& m = *scope.manager;
  scriptSource(m, "Test", 4, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
  m.pendingAnswers = {{TWRC_SUCCESS, 0}};
  initValue(&host);
  ASSERT_EQ(FKIntialize(), 0);
  FKSetNoneUI();
  // What an earlier run of the library's own saving left.
  feedcore::path = sandbox.path("own");
  fs::create_directories(feedcore::path);
  feedcore::frtName = "Scan001";
  feedcore::saveType = "public.tiff";
  pageTheHostSaw.clear();
  int16_t count = 0;
  const int16_t status = FKTWGetImageList(
      &count, TranfImageInfoCallBack,
      +[](TW_IMAGEINFO) {
        if (feedcore::data) pageTheHostSaw.assign(feedcore::data, feedcore::data + feedcore::totalLen);
      },
      +[](TW_IMAGEINFO) { return 0; }, CreateBufferCallBack, nullptr, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(pageTheHostSaw, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(fs::is_empty(feedcore::path));
  feedcore::FKReleaseRawBuffer();
}

TEST_F(FeedcoreScanTest, StripsAreGatheredIntoOnePage) {
  using namespace feedcore;
  const auto info = [](int32_t w, int32_t h, int16_t samples, int16_t bits) {
    TW_IMAGEINFO i{};
    i.ImageWidth = w;
    i.ImageLength = h;
    i.SamplesPerPixel = samples;
    for (int s = 0; s < samples; ++s) i.BitsPerSample[s] = bits;
    i.BitsPerPixel = static_cast<TW_INT16>(samples * bits);
    return i;
  };
  const auto block = [](std::vector<uint8_t>& bytes, TW_UINT32 written) {
    TW_IMAGEMEMXFER s{};
    s.Compression = 0xFFFF;
    s.BytesWritten = written;
    s.Memory = {TWMF_APPOWNS | TWMF_POINTER, static_cast<TW_UINT32>(bytes.size()), bytes.data()};
    return s;
  };
  gSaveStatus = 0;
  // Buffer sizes by the real bits per pixel.
  const std::vector<std::pair<TW_IMAGEINFO, uint32_t>> sizes = {
      {info(10, 3, 1, 1), 6}, {info(10, 3, 3, 8), 90}, {info(10, 3, 3, 16), 180}, {info(10, 3, 4, 8), 120},
      {info(10, 3, 1, 16), 60}};
  for (const auto& [i, size] : sizes) {
    ASSERT_NE(CreateBufferCallBack(i), nullptr);
    EXPECT_EQ(totalLen, size);
  }
  // 50 + 50 bytes into a 90-byte page: the second is cut and not counted; an
  // empty block changes nothing.
  CreateBufferCallBack(info(10, 3, 3, 8));
  std::vector<uint8_t> fifty(50, 7);
  TW_IMAGEMEMXFER s = block(fifty, 50);
  TranfImageInfoCallBack(&s);
  s = block(fifty, 0);
  TranfImageInfoCallBack(&s);
  EXPECT_EQ(dataLen, 50u);
  EXPECT_EQ(transTime, 1);
  s = block(fifty, 50);
  TranfImageInfoCallBack(&s);
  EXPECT_EQ(dataLen, 90u);
  EXPECT_EQ(transTime, 1);
  // Padded strips placed by rows and offsets rebuild the page exactly; rows
  // and columns beyond the page are cut.
  CreateBufferCallBack(info(3, 4, 1, 8));
  std::vector<uint8_t> top = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE}, bottom = {7, 8, 9, 10, 0xEE, 11, 12, 13, 14, 0xEE, 15, 16, 17, 18, 0xEE};
  s = block(top, 8);
  s.Compression = TWCP_NONE;
  s.BytesPerRow = 4, s.Columns = 3, s.Rows = 2, s.YOffset = 0;
  TranfImageInfoCallBack(&s);
  s = block(bottom, 15);
  s.Compression = TWCP_NONE;
  s.BytesPerRow = 5, s.Columns = 4, s.Rows = 3, s.YOffset = 2;
  TranfImageInfoCallBack(&s);
  EXPECT_EQ(std::vector<uint8_t>(data, data + totalLen), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}));
  EXPECT_EQ(dataLen, 12u);
  // Image information no page can have is refused, the run stopped.
  for (const TW_IMAGEINFO& bad : {info(0, 0, 1, 8), info(3, 3, 2, 8), info(3, 3, 1, 4), info(100001, 2, 1, 8)}) {
    gSaveStatus = 0;
    EXPECT_EQ(CreateBufferCallBack(bad), nullptr);
    EXPECT_EQ(gSaveStatus, kFKParamErr);
  }
  // A page that cannot be held: no buffer, -108.
  gSaveStatus = 0;
  EXPECT_EQ(CreateBufferCallBack(info(100000, 100000, 4, 16)), nullptr);
  EXPECT_EQ(gSaveStatus, kFKMemFullErr);
  gSaveStatus = 0;
  FKReleaseRawBuffer();
}

TEST_F(FeedcoreScanTest, TurningByHalfATurn) {
  using feedcore::FKPage;
  // A B / C D in 24 bits becomes D C / B A.
  FKPage rgb{2, 2, 3, 8, {'A', 'a', 'a', 'B', 'b', 'b', 'C', 'c', 'c', 'D', 'd', 'd'}};
  feedcore::FKTurnPage(rgb);
  EXPECT_EQ(std::string(rgb.rows.begin(), rgb.rows.end()), "DddCccBbbAaa");
  // One row of three one-bit pixels, the first set: only the third is set.
  FKPage bits{3, 1, 1, 1, {0x80}};
  feedcore::FKTurnPage(bits);
  EXPECT_EQ(bits.rows[0], 0x20);
}

TEST_F(FeedcoreScanTest, ADuplexSourceTurnsTheSecondAndFourthImages) {
  ScriptedScope scope;
  auto& m = *scope.manager;
  scriptSource(m, "Test", 2, 2, 3, {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0});
  m.pendingAnswers = {{TWRC_SUCCESS, 1}, {TWRC_SUCCESS, 1}, {TWRC_SUCCESS, 1}, {TWRC_SUCCESS, 0}};
  m.setFailures[0x801B] = TWRC_FAILURE;  // the source cannot match the sides itself
  initValue(&host);
  ASSERT_EQ(FKIntialize(), 0);
  FKSetNoneUI();
  FKSetADF();
  FKSetDuplex(1);
  FKVDSetDuplexMatchDirection(1);
  const std::string folder = sandbox.path("duplex");
  const Listed l = scanInto(folder, "Page001", "public.tiff", 1, 0);
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.names, (std::vector<std::string>{"Page001.tiff", "Page002.tiff", "Page003.tiff", "Page004.tiff"}));
  EXPECT_EQ(gIsDoMatchDirection, 1);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(l.names[i]);
    const auto image = io::ImageSource::open(folder + "/" + l.names[i])->image(0);
    ASSERT_TRUE(image);
    std::vector<uint32_t> reds;
    for (uint32_t p : image->pixels) reds.push_back((p >> 16) & 0xFF);
    EXPECT_EQ(reds, i % 2 == 0 ? (std::vector<uint32_t>{10, 20, 30, 40}) : (std::vector<uint32_t>{40, 30, 20, 10}));
  }
}

// Pages whose strips fill only their first row: the rest of each page is
// zero (black), not what its memory held before, on the first page and on
// the next that takes over its memory.
TEST_F(FeedcoreScanTest, WhatTheStripsLeaveOfAPageIsBlack) {
  ScriptedScope scope;
  auto& m = *scope.manager;
  scriptSource(m, "Test", 40, 40, 1, std::vector<uint8_t>(40, 200));
  m.pendingAnswers = {{TWRC_SUCCESS, 1}, {TWRC_SUCCESS, 0}};
  initValue(&host);
  ASSERT_EQ(FKIntialize(), 0);
  FKSetNoneUI();
  const std::string folder = sandbox.path("short");
  const Listed l = scanInto(folder, "Scan001", "public.png", 2, -1);
  ASSERT_EQ(l.status, 0);
  ASSERT_EQ(l.names, (std::vector<std::string>{"Scan001.png", "Scan002.png"}));
  for (const std::string& name : l.names) {
    SCOPED_TRACE(name);
    const auto image = io::ImageSource::open(folder + "/" + name)->image(0);
    ASSERT_TRUE(image);
    for (size_t i = 0; i < image->pixels.size(); ++i)
      ASSERT_EQ(image->pixels[i] & 0xFF, i < 40 ? 200u : 0u) << i;
  }
}

TEST_F(FeedcoreScanTest, The257thPageEndsTheRunAsACancel) {
  ScriptedScope scope;
  auto& m = *scope.manager;
  scriptSource(m, "Test", 1, 1, 1, {0x80});
  m.pendingAnswers.assign(300, {TWRC_SUCCESS, 1});
  initValue(&host);
  ASSERT_EQ(FKIntialize(), 0);
  FKSetNoneUI();
  const std::string folder = sandbox.path("many");
  const Listed l = scanInto(folder, "Scan001", "public.png", 2, -1);
  EXPECT_EQ(l.status, kFKCancel);
  EXPECT_EQ(l.count, FK_MAX_SAVED_FILES);
  EXPECT_EQ(l.names.back(), "Scan256.png");
  EXPECT_EQ(folderNames(folder).size(), static_cast<size_t>(FK_MAX_SAVED_FILES));
  // The rest stay in the source: their transfers are reset, not taken.
  // (256 ends of transfer, then one end and one reset.)
  EXPECT_EQ(m.pendingAnswers.size(), 300u - 256u - 2u);
}

TEST_F(FeedcoreScanTest, TheAsynchronousRunCompletesFromTheHostsLoop) {
  struct Case {
    const char* name;
    int32_t side;
    int16_t samples;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"two pages, then the source asks to close", 2, 1,
       {"later 100 ms", "later 100 ms", "finish 2 0 Scan001.tiff Scan002.tiff"}},
      {"a page too large ends the run at once", 20000, 3, {"later 100 ms", "finish 0 0", "alert"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    hostHeard.clear();
    ScriptedScope scope;
    auto& m = *scope.manager;
    scriptSource(m, "PAVON", k.side, k.side, k.samples, std::vector<uint8_t>(4, 200));
    m.pendingAnswers = {{TWRC_SUCCESS, 1}, {TWRC_SUCCESS, 0}};
    initValue(&host);
    ASSERT_EQ(FKIntialize(), 0);
    const std::string folder = sandbox.path(std::string("async/") + k.name);
    const Listed l = scanInto(folder, "Scan001", "public.tiff", 1, 0);
    ASSERT_EQ(l.status, kFKAsynchronous);
    EXPECT_EQ(l.count, 0);
    ASSERT_NE(m.registered.CallBackProc, nullptr);
    auto callback = reinterpret_cast<TW_UINT16 (*)(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16, TW_MEMREF)>(
        m.registered.CallBackProc);
    // The source's news is only scheduled; the work runs from the loop.
    callback(nullptr, nullptr, DG_CONTROL, DAT_NULL, MSG_XFERREADY, nullptr);
    EXPECT_TRUE(fs::is_empty(folder));
    runPending();
    if (k.side == 2) {
      EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"Scan001.tiff", "Scan002.tiff"}));
      callback(nullptr, nullptr, DG_CONTROL, DAT_NULL, MSG_CLOSEDSREQ, nullptr);
      runPending();
    }
    EXPECT_EQ(hostHeard, k.heard);
    EXPECT_EQ(gAsyncContext, nullptr);
    FKTerminate();
    deallocValue();
  }
}

TEST_F(FeedcoreScanTest, TypesQualityAndTiffCompressionAsTheHostAsked) {
  struct Case {
    const char* type;
    int32_t index;
    int32_t composition;
    const char* name;
    const char* format;  // what `identify` reads
    const char* value;
  };
  const std::vector<Case> cases = {
      {"public.tiff", 1, 0, "Scan001.tiff", "%C", "None"},
      {"public.tiff", 1, 1, "Scan001.tiff", "%C", "LZW"},
      {"public.tiff", 1, 2, "Scan001.tiff", "%C", "RLE"},  // PackBits
      {"public.jpeg", 0, 8, "Scan001.jpg", "%Q", "80"},
      {"public.jpeg", 0, 3, "Scan001.jpg", "%Q", "30"},
      // No writer here makes PDF pages: a TIFF under the ".tiff" its name says.
      {"com.adobe.pdf", 5, -1, "Scan001.tiff", "%m", "TIFF"},
      {"no.such.type", 2, -1, "Scan001.tiff", "%m", "TIFF"},
  };
  for (const auto& k : cases) {
    const std::string folder = sandbox.path(std::string("types/") + k.type + "-" + std::to_string(k.composition));
    SCOPED_TRACE(folder);
    openTestDevice(1, 50);
    const Listed l = scanInto(folder, "Scan001", k.type, k.index, k.composition);
    closeSession();
    ASSERT_EQ(l.status, 0);
    ASSERT_EQ(l.names, std::vector<std::string>{k.name});
    EXPECT_EQ(command(std::string("identify -format '") + k.format + "' '" + folder + "/" + k.name + "'"), k.value);
  }
}

TEST_F(FeedcoreScanTest, DescreeningRemovesSpecksAndKeepsTheScanMode) {
  using feedcore::FKPage;
  // A white page with one black speck: the median takes the speck away.
  FKPage grey{5, 5, 1, 8, feedcore::FKBytes(25, 255)};
  grey.rows[12] = 0;
  feedcore::Feedcore saver;
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    scanModeType = mode;
    const auto out = saver.DescreenBuffer(grey);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->bitsPerPixel(), mode == 0 ? 1 : mode == 1 ? 8 : 24);
    const auto bitmap = feedcore::FKPageBitmap(*out);
    EXPECT_TRUE(std::all_of(bitmap.pixels.begin(), bitmap.pixels.end(), [](uint32_t p) { return p == 0xFFFFFFFFu; }));
  }
  // Grey from colour by 30/59/11, black and white from 128 on.
  const FKPage rgb{3, 1, 3, 8, {255, 0, 0, 0, 255, 0, 0, 0, 255}};
  EXPECT_EQ(saver.convertImageColorToGrayOrBWTIFF(rgb, 1).rows, (feedcore::FKBytes{76, 150, 28}));
  EXPECT_EQ(saver.convertImageColorToGrayOrBWTIFF(rgb, 0).rows, (feedcore::FKBytes{0x40}));
  scanModeType = 2;
}

TEST_F(FeedcoreScanTest, SingleImagesAreNumberedFromZeroPastTakenNames) {
  initValue(&host);
  feedcore::saveType = "public.jpeg";
  feedcore::typeIndex = 0;
  feedcore::composition = 8;
  theIndex = 0;
  const std::string folder = sandbox.path("cards");
  fs::create_directories(folder);
  sandbox.write("cards/1.jpg", "taken");
  const feedcore::FKPage card{4, 4, 3, 8, feedcore::FKBytes(48, 90)};
  TW_IMAGEINFO info{};
  info.XResolution = info.YResolution = {300, 0};
  feedcore::Feedcore saver;
  EXPECT_TRUE(saver.saveImage(&card, folder, info));
  EXPECT_TRUE(saver.saveImage(&card, folder, info));
  EXPECT_FALSE(saver.saveImage(nullptr, folder, info));
  EXPECT_FALSE(saver.saveImage(&card, sandbox.path("no/such/folder"), info));
  ASSERT_EQ(theIndex, 2);
  EXPECT_EQ(fs::path(saveFileRefArray[0].path).filename(), "0.jpg");
  EXPECT_EQ(fs::path(saveFileRefArray[1].path).filename(), "2.jpg");
  EXPECT_EQ(gCount, 0);  // single images are counted by the cropping code
}
