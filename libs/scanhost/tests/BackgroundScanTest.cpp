// A run read on its own thread opens the scanner library there too, while
// the window goes on answering: listing the devices and asking the scanner
// for its settings may take a real scanner seconds. What the opening tells
// the user and the check of the scanner against the program's records stay
// on the main thread, in their order; a run that ends while it opens, is
// cancelled then, or whose program goes then, closes the library once.
#include "libs/scanhost/BackgroundScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Long enough for a loaded machine, short of the test's time-out.
constexpr auto kPatience = 20s;
// How long the library's opening is held before it is let go regardless,
// so that a start that waits for it fails the test instead of hanging it.
constexpr auto kOpeningHeld = 2s;

// The scanner library: its calls and their threads, under a lock; its
// opening waits at a gate the test opens.
struct Library {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> calls;
  std::thread::id openedOn;
  bool gateOpen = true;
  bool opening = false;  // FKIntialize is in progress
  std::int16_t initialize = 0;
  std::string page;  // the one page the acquisition saves

  void log(const std::string& call) {
    const std::lock_guard<std::mutex> hold(lock);
    calls.push_back(call);
  }
  std::size_t count(const std::string& call) {
    const std::lock_guard<std::mutex> hold(lock);
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
  std::vector<std::string> log() {
    const std::lock_guard<std::mutex> hold(lock);
    return calls;
  }
  void openGate() {
    {
      const std::lock_guard<std::mutex> hold(lock);
      gateOpen = true;
    }
    changed.notify_all();
  }
};

Library* gLibrary = nullptr;

scanhost::FKEntryPoints entryPoints() {
  scanhost::FKEntryPoints fk;
  fk.initValue = [](FKScanClient*) { gLibrary->log("initValue"); };
  fk.deallocValue = [] { gLibrary->log("deallocValue"); };
  fk.FKIntialize = [] {
    Library& l = *gLibrary;
    std::unique_lock<std::mutex> hold(l.lock);
    l.calls.push_back("FKIntialize");
    l.openedOn = std::this_thread::get_id();
    l.opening = true;
    l.changed.notify_all();
    l.changed.wait_for(hold, kOpeningHeld, [&] { return l.gateOpen; });
    l.opening = false;
    return l.initialize;
  };
  fk.FKTerminate = [] { gLibrary->log("FKTerminate"); };
  fk.FKCheckIsDSSupportDuplex = [](const unsigned char*) {
    gLibrary->log("FKCheckIsDSSupportDuplex");
    return std::uint8_t{0};
  };
  fk.FKSetAutoDectect = [] { return std::int16_t{0}; };
  fk.FKGetImageList = [](FSRef* files, const char*, std::int16_t* count, const char*, const char*, std::int32_t,
                         std::int32_t) {
    gLibrary->log("FKGetImageList");
    std::snprintf(files[0].path, sizeof files[0].path, "%s", gLibrary->page.c_str());
    *count = 1;
    return std::int16_t{0};
  };
  fk.FKTWTerminateSCAN = [] {
    gLibrary->log("FKTWTerminateSCAN");
    return std::int16_t{0};
  };
  return fk;
}

// The test's thread is the main thread: work posted to it waits in this
// inbox until the test runs it.
struct Inbox {
  std::mutex lock;
  std::condition_variable posted;
  std::deque<std::function<void()>> work;

  scanhost::BackgroundScan::MainThreadPoster poster() {
    return [this](std::function<void()> w) {
      {
        const std::lock_guard<std::mutex> hold(lock);
        work.push_back(std::move(w));
      }
      posted.notify_all();
    };
  }
  // Runs what is posted until `done`; false when it does not come in time.
  bool runUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      std::function<void()> next;
      {
        std::unique_lock<std::mutex> hold(lock);
        if (!posted.wait_until(hold, until, [&] { return !work.empty(); })) return false;
        next = std::move(work.front());
        work.pop_front();
      }
      next();
    }
    return true;
  }
  // Waits, running nothing, until something is posted.
  bool waitForWork() {
    std::unique_lock<std::mutex> hold(lock);
    return posted.wait_for(hold, kPatience, [&] { return !work.empty(); });
  }
  void runAll() {
    runUntil([this] {
      const std::lock_guard<std::mutex> hold(lock);
      return work.empty();
    });
  }
};

class BackgroundScanTest : public ::testing::Test {
 protected:
  BackgroundScanTest()
      : client([](std::chrono::milliseconds, std::function<void()> w) { w(); }, [](auto, auto) {}, [] {}) {
    gLibrary = &library;
    library.page = "/scans/Scan001.jpg";
    settings.noneUI = true;
    settings.feeder = true;
    settings.duplex = true;  // the library offers none: the opening alerts
    settings.folder = "/scans";
    settings.name = "Scan001";
  }
  ~BackgroundScanTest() override { gLibrary = nullptr; }

  scanhost::ScanHooks hooks() {
    scanhost::ScanHooks h;
    h.alert = [this](const std::string& key) {
      told.push_back(key);
      alertOn = std::this_thread::get_id();
      library.log("alert " + key);
    };
    h.askScanner = [this] {
      askedOn = std::this_thread::get_id();
      library.log("askScanner");
    };
    h.checkScanner = [this](scanhost::ScanSettings&) {
      checkedOn = std::this_thread::get_id();
      library.log("checkScanner");
      return check;
    };
    return h;
  }
  scanhost::BackgroundScan::Watch watch() {
    scanhost::BackgroundScan::Watch w;
    w.finished = [this](const scanhost::ScanOutcome& out) { ended = out; };
    return w;
  }
  bool openingStarted() {
    std::unique_lock<std::mutex> hold(library.lock);
    return library.changed.wait_for(hold, kPatience, [&] { return library.opening; });
  }

  Library library;
  Inbox inbox;
  scanhost::ScanClient client;
  scanhost::ScanSettings settings;
  std::int16_t check = 0;
  std::vector<std::string> told;
  std::thread::id alertOn, checkedOn, askedOn;
  std::optional<scanhost::ScanOutcome> ended;
};

TEST_F(BackgroundScanTest, TheLibraryOpensOffTheMainThreadWhichStillAlertsAndChecks) {
  library.gateOpen = false;
  scanhost::BackgroundScan scan(inbox.poster(), {});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(scan.start(entryPoints(), client, settings, hooks(), watch()).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - started, kOpeningHeld) << "the start waited for the library's opening";
  ASSERT_TRUE(openingStarted());
  EXPECT_NE(library.openedOn, std::this_thread::get_id());
  EXPECT_TRUE(scan.running());
  library.openGate();
  ASSERT_TRUE(inbox.runUntil([&] { return ended.has_value(); }));
  EXPECT_EQ(ended->status, 0);
  EXPECT_EQ(ended->paths, std::vector<std::string>{library.page});
  EXPECT_EQ(checkedOn, std::this_thread::get_id());
  EXPECT_EQ(alertOn, std::this_thread::get_id());
  // What the check needs of the scanner is asked where the library is used.
  EXPECT_NE(askedOn, std::thread::id{});
  EXPECT_NE(askedOn, std::this_thread::get_id());
  EXPECT_EQ(told, std::vector<std::string>{"Alert_NoSupportDuplex_Err"});
  // The check, then the alert it leads to, then the pages; closed once.
  const std::vector<std::string> calls = library.log();
  const auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
  EXPECT_LT(at("FKIntialize"), at("askScanner"));
  EXPECT_LT(at("askScanner"), at("checkScanner"));
  EXPECT_EQ(library.count("askScanner"), 1u);
  EXPECT_LT(at("checkScanner"), at("alert Alert_NoSupportDuplex_Err"));
  EXPECT_LT(at("alert Alert_NoSupportDuplex_Err"), at("FKGetImageList"));
  EXPECT_EQ(library.count("FKTerminate"), 1u);
  EXPECT_FALSE(scan.running());
}

// A run that ends while the library opens: its end comes through the
// watch on the main thread, nothing is read and the library closes once;
// cancelled, the scanner is neither asked nor checked.
TEST_F(BackgroundScanTest, ARunEndingAsTheLibraryOpensIsToldAndClosesItOnce) {
  struct Case {
    const char* what;
    std::int16_t initialize, check;
    bool cancel;  // Cancel pressed while the library opens
    std::int16_t status;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"no scanner", scanhost::kNoScanner, 0, false, scanhost::kNoScanner, {"Alert_Scan_Err"}},
      {"the check refuses the scanner", 0, -1, false, -1, {}},
      {"cancelled", 0, 0, true, scanhost::kCancelled, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    library.calls.clear();
    library.initialize = c.initialize;
    library.gateOpen = !c.cancel;
    check = c.check;
    told.clear();
    ended.reset();
    scanhost::BackgroundScan scan(inbox.poster(), {});
    EXPECT_FALSE(scan.start(entryPoints(), client, settings, hooks(), watch()).has_value());
    if (c.cancel) {
      ASSERT_TRUE(openingStarted());
      scan.cancel();
      library.openGate();
    }
    ASSERT_TRUE(inbox.runUntil([&] { return ended.has_value(); }));
    EXPECT_EQ(ended->status, c.status);
    EXPECT_TRUE(ended->paths.empty());
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(library.count("FKGetImageList"), 0u);
    EXPECT_EQ(library.count("FKTWTerminateSCAN"), 0u);
    // The scanner is asked only for a check that comes.
    EXPECT_EQ(library.count("askScanner"), library.count("checkScanner"));
    EXPECT_EQ(library.count("FKTerminate"), 1u);
    EXPECT_FALSE(scan.running());
  }
}

// The program goes while the reading thread waits for the main thread's
// check: nothing waits for ever, the library closes once, and the check
// posted before is never run.
TEST_F(BackgroundScanTest, AScanThatGoesWhileItsCheckWaitsClosesTheLibraryOnce) {
  {
    scanhost::BackgroundScan scan(inbox.poster(), {});
    EXPECT_FALSE(scan.start(entryPoints(), client, settings, hooks(), watch()).has_value());
    ASSERT_TRUE(inbox.waitForWork());
  }
  EXPECT_EQ(library.count("FKTerminate"), 1u);
  inbox.runAll();
  EXPECT_EQ(library.count("checkScanner"), 0u);
  EXPECT_EQ(library.count("FKGetImageList"), 0u);
  EXPECT_FALSE(ended.has_value());
}

}  // namespace
