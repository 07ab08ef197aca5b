// A ten-page Letter feeder run at 300 dpi in grey, each page taking
// kPagePace to read as on a real feeder, through Dossimo's scan controller
// with its pages read on their own thread, as the program scans: while it
// runs, a prober posts work to the window thread through the inbox the
// program uses and times each round trip (posted until run), one at a time
// every kProbeEvery; the longest, the 99th percentile and the count are
// reported beside the goal. Then scanimage --batch reads the same pages
// from the same backend; per page each run's wall time over its pages, and
// the ratio. The pages go into the shown folder of a library with its
// database, and are listed and stacked as they arrive.
//
//   dossimo_scan_batch_bench [pace ms] [report]
// A round trip over the goal is named on the error output with when it was
// sent, counted from the bench's start.
#include "apps/dossimo/capture/DsScanController.h"
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "libs/scanhost/FKEntryPoints.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/ui/MainThreadInbox.h"
#include "tools/sanepages/ServedPages.h"
#include "tools/testkit/Sandbox.h"

#include <QGuiApplication>
#include <QTimer>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int kPages = 10;
constexpr int kLetterWidth = 2550, kLetterHeight = 3300, kDpi = 300;  // Letter at 300 dpi
constexpr int kResolutionIndex300 = 4;
constexpr int kGreyMode = 1;
constexpr int kDefaultPaceMs = 1800;
constexpr auto kProbeEvery = std::chrono::milliseconds(10);
// The window thread is to answer within this during the batch.
constexpr double kRoundTripGoalMs = 100;
// Per page, Dossimo's run over scanimage's.
constexpr double kPerPageGoal = 1.2;

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The reference's longest run: ten pages at the slowest pace asked for.
constexpr auto kReferenceTimeout = std::chrono::minutes(5);

// scanimage's feeder run into `folder`; its wall time in seconds, -1 when it failed.
double scanimageRun(const std::string& folder) {
  const auto start = Clock::now();
  const auto r = suite::test::runProgram("/usr/bin/scanimage",
                                         {"-d", "suitepages:0", "--source", "Automatic Document Feeder", "--mode", "Gray",
                                          "--resolution", std::to_string(kDpi), "--format=pnm",
                                          "--batch=" + folder + "/p%03d.pnm"},
                                         {}, kReferenceTimeout);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return r.exitCode == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const auto benchStart = Clock::now();
  const int paceMs = argc > 1 ? std::max(0, std::atoi(argv[1])) : kDefaultPaceMs;
  const std::string reportPath = argc > 2 ? argv[2] : "dossimo_scan_batch_bench.txt";
  const std::string root = suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "scan-batch-bench");
  const std::string home = root + "/home";
  suite::files::makeFolders(home + "/.config");
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The page-serving backend of the build tree, the only device.
  const std::string sane = root + "/sane";
  suite::files::makeFolders(sane);
  ::setenv("SANE_CONFIG_DIR", sane.c_str(), 1);
  const std::string backend = suite::files::parentPath(suite::bundle::libraryPath("feedcore")) + "/../sanepages";
  ::setenv("LD_LIBRARY_PATH", backend.c_str(), 1);
  std::ofstream(sane + "/dll.conf") << "suitepages\n";
  sanepages::GreyPages pages;
  pages.count = kPages;
  pages.width = kLetterWidth;
  pages.height = kLetterHeight;
  pages.dotsPerInch = kDpi;
  if (!sanepages::writeGreyPages(root + "/pages", pages)) {
    std::fprintf(stderr, "cannot write the pages into %s\n", root.c_str());
    return 1;
  }
  std::ofstream(sane + "/suitepages.conf") << "folder " << root << "/pages\npace " << paceMs << "\n";

  QGuiApplication app(argc, argv);
  suite::ui::MainThreadInbox inbox;
  DsMainThread::setMainThread(inbox.poster());
  DsAlert::setHandler([](const DsAlertRequest& r) {
    std::fprintf(stderr, "alert: %s %s\n", r.title.c_str(), r.messageKey.c_str());
    return 0;
  });
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  suite::files::makeFolders(env.settingsFolderPath());
  const std::string shown = env.myDossimoFolder();
  suite::files::makeFolders(shown);
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  if (db.createDatabase(env.dataBaseFile()) != 0) {
    std::fprintf(stderr, "no database at %s\n", env.dataBaseFile().c_str());
    return 1;
  }
  suite::plist::Dict prefs;
  for (const char* key : {"isTWAINUI", "isFeeder", "savedDestination"}) prefs.set(key, 1);
  prefs.set("scanMode", kGreyMode);
  prefs.set("scanResolution", kResolutionIndex300);
  prefs.set("CompValue", 8);
  prefs.set("PrefixName", "Scan");
  prefs.set("PrefixNumber", "001");
  if (suite::plist::writeFile(env.dsScanPrefsFile(), suite::plist::Value(prefs)) != noErr) return 1;

  void* handle = ::dlopen(suite::bundle::libraryPath("feedcore").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "no scanner library: %s\n", ::dlerror());
    return 1;
  }
  const scanhost::FKEntryPoints fk = scanhost::lookUpEntryPoints(handle);
  std::size_t stacked = 0;
  bool finished = false;
  DsScanController::Window window{[&] { return shown; },
                                  [&](const std::vector<std::string>& files) { stacked = files.size(); },
                                  [&](const std::string&) { stacked = 1; },
                                  [] {},
                                  [&] {
                                    finished = true;
                                    QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
                                  },
                                  [](const std::vector<std::string>&, const std::string&) { return -1; }};
  const suite::ui::MainThreadInbox::Poster post = inbox.poster();
  DsScanController scan(
      window,
      [post](std::chrono::milliseconds delay, std::function<void()> work) {
        post([delay, work = std::move(work)]() mutable { QTimer::singleShot(delay, qApp, std::move(work)); });
      },
      [fk] { return std::optional(fk); });
  scan.readPagesInBackground(post, {});

  // The prober: one round trip at a time through the window thread's inbox.
  std::mutex lock;
  std::vector<double> trips;
  std::atomic<bool> probing{true};
  std::thread prober([&] {
    while (probing) {
      auto answered = std::make_shared<std::atomic<bool>>(false);
      const auto sent = Clock::now();
      post([&, sent, answered] {
        const std::lock_guard<std::mutex> hold(lock);
        trips.push_back(Ms(Clock::now() - sent).count());
        if (trips.back() > kRoundTripGoalMs)
          std::fprintf(stderr, "slow round trip %.1f ms, sent at %.2f s\n", trips.back(),
                       std::chrono::duration<double>(sent - benchStart).count());
        *answered = true;
      });
      while (probing && !*answered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(kProbeEvery);
    }
  });
  const auto started = Clock::now();
  std::fprintf(stderr, "scan starts at %.2f s\n", std::chrono::duration<double>(started - benchStart).count());
  QTimer::singleShot(0, &app, [&] {
    if (scan.doScan() != scanhost::kAsynchronousScan) QCoreApplication::quit();
  });
  app.exec();
  std::fprintf(stderr, "scan ends at %.2f s\n", std::chrono::duration<double>(Clock::now() - benchStart).count());
  const double dossimoSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  probing = false;
  prober.join();
  std::size_t saved = 0;
  for (int i = 1; i <= kPages; ++i)
    saved += suite::files::exists(shown + "/Scan" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".jpg");

  const std::string out = root + "/scanimage";
  suite::files::makeFolders(out);
  const double referenceSeconds = scanimageRun(out);

  std::vector<double> copy;
  {
    const std::lock_guard<std::mutex> hold(lock);
    copy = trips;
  }
  const double longest = copy.empty() ? 0 : *std::max_element(copy.begin(), copy.end());
  char text[1024];
  std::snprintf(text, sizeof text,
                "ten-page Letter grey 300 dpi feeder run, %d ms a page at the feeder\n"
                "dossimo: %zu of %d pages saved, %zu stacked as they came, finished %s, %.3f s a page\n"
                "window thread round trips during the batch: %zu, longest %.1f ms, 99th percentile %.1f ms, "
                "median %.2f ms (goal <= %.0f ms: %s)\n"
                "scanimage --batch: %.3f s a page; dossimo / scanimage per page %.3f (goal <= %.1f: %s)\n",
                paceMs, saved, kPages, stacked, finished ? "yes" : "no", dossimoSeconds / kPages, copy.size(), longest,
                percentile(copy, 0.99), percentile(copy, 0.5), kRoundTripGoalMs,
                longest <= kRoundTripGoalMs ? "met" : "not met", referenceSeconds / kPages,
                referenceSeconds > 0 ? dossimoSeconds / referenceSeconds : 0.0, kPerPageGoal,
                referenceSeconds > 0 && dossimoSeconds / referenceSeconds <= kPerPageGoal ? "met" : "not met");
  std::fputs(text, stdout);
  std::ofstream(reportPath) << text;
  db.closeDataBase();
  suite::files::removeAll(root);
  return saved == kPages ? 0 : 1;
}
