// Ten-page Letter feeder runs at 300 dpi, in grey and in colour, each page
// taking kPagePace to read as on a real feeder, through Dossimo's scan
// controller with its pages read on their own thread, as the program scans:
// while it runs, a prober posts work to the window thread through the inbox
// the program uses and times each round trip (posted until run), one at a
// time every kProbeEvery; the longest, the 99th percentile and the count are
// reported beside the goal. Then scanimage --batch reads the same pages
// from the same backend; per page each run's wall time over its pages, and
// the ratio. The pages go into the shown folder of a library with its
// database, and are listed and stacked as they arrive.
//
// Memory: the bench's own peak resident memory during the run (the kernel's
// high-water mark, reset as the run starts) above what it held just before,
// over one page's pixel bytes; beside it the same for its private memory
// alone (sampled every kMemorySampleEvery, so that the shared libraries'
// code the scan runs first is not counted), and scanimage's peak above a run
// of it that opens the device and scans nothing. The test backend serves its
// pages from files it reads as they are asked for, as a scanner sends its
// lines, so its own memory is a chunk, not a page.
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
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int kPages = 10;
constexpr int kLetterWidth = 2550, kLetterHeight = 3300, kDpi = 300;  // Letter at 300 dpi
constexpr int kResolutionIndex300 = 4;
constexpr int kDefaultPaceMs = 1800;
constexpr auto kProbeEvery = std::chrono::milliseconds(10);
constexpr auto kMemorySampleEvery = std::chrono::milliseconds(2);
// The window thread is to answer within this during the batch.
constexpr double kRoundTripGoalMs = 100;
// Per page, Dossimo's run over scanimage's.
constexpr double kPerPageGoal = 1.2;
// The scanning process's peak memory above its idle state, over one page's pixels.
constexpr double kMemoryGoal = 3;
constexpr double kBytesPerKB = 1024;

struct Mode {
  const char* name;
  int scanMode;  // the settings' colour mode
  const char* saneMode;
  int samples;
};
constexpr Mode kModes[] = {{"grey", 1, "Gray", 1}, {"colour", 0, "Color", 3}};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// A field of /proc/self/status in KB ("VmRSS", "VmHWM", "RssAnon"); -1 without it.
long statusKB(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

// The kernel's high-water mark of resident memory starts again from what is
// resident now.
bool resetPeakMemory() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

struct ProgramRun {
  double seconds = -1;  // -1 when it failed
  long peakKB = 0;
};

// A program run with its output thrown away: its wall time and peak resident memory.
ProgramRun runMeasured(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ProgramRun run;
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.peakKB = usage.ru_maxrss;
  return run;
}

// scanimage's feeder run into `folder` (empty: the device opened and set, nothing scanned).
ProgramRun scanimageRun(const Mode& mode, const std::string& folder) {
  std::vector<std::string> args{"/usr/bin/scanimage", "-d", "suitepages:0", "--source", "Automatic Document Feeder",
                                "--mode", mode.saneMode, "--resolution", std::to_string(kDpi)};
  if (folder.empty()) args.push_back("--dont-scan");
  else args.insert(args.end(), {"--format=pnm", "--batch=" + folder + "/p%03d.pnm"});
  return runMeasured(args);
}

// What one mode's run measured.
struct Figures {
  std::size_t saved = 0, stacked = 0;
  bool finished = false;
  double seconds = 0, referenceSeconds = -1;
  std::vector<double> trips;
  long idleKB = 0, peakKB = 0;                // resident, the kernel's high-water mark
  long idlePrivateKB = 0, peakPrivateKB = 0;  // private, sampled
  long referencePeakKB = 0, referenceIdleKB = 0;
};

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
  pages.format = sanepages::GreyPages::Format::tiff;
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
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  if (db.createDatabase(env.dataBaseFile()) != 0) {
    std::fprintf(stderr, "no database at %s\n", env.dataBaseFile().c_str());
    return 1;
  }

  void* handle = ::dlopen(suite::bundle::libraryPath("feedcore").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "no scanner library: %s\n", ::dlerror());
    return 1;
  }
  const scanhost::FKEntryPoints fk = scanhost::lookUpEntryPoints(handle);
  std::string shown;
  Figures figures;
  DsScanController::Window window{[&] { return shown; },
                                  [&](const std::vector<std::string>& files) { figures.stacked = files.size(); },
                                  [&](const std::string&) { figures.stacked = 1; },
                                  [] {},
                                  [&] {
                                    figures.finished = true;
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

  std::string report = "ten-page Letter 300 dpi feeder runs, " + std::to_string(paceMs) + " ms a page at the feeder\n";
  bool allSaved = true;
  for (const Mode& mode : kModes) {
    figures = Figures{};
    shown = env.myDossimoFolder() + "/" + mode.name;
    suite::files::makeFolders(shown);
    suite::plist::Dict prefs;
    for (const char* key : {"isTWAINUI", "isFeeder", "savedDestination"}) prefs.set(key, 1);
    prefs.set("scanMode", mode.scanMode);
    prefs.set("scanResolution", kResolutionIndex300);
    prefs.set("CompValue", 8);
    prefs.set("PrefixName", "Scan");
    prefs.set("PrefixNumber", "001");
    if (suite::plist::writeFile(env.dsScanPrefsFile(), suite::plist::Value(prefs)) != noErr) return 1;

    // The prober: one round trip at a time through the window thread's
    // inbox; beside it the sampler of private memory.
    std::mutex lock;
    std::atomic<bool> probing{true};
    std::atomic<long> peakPrivate{0};
    figures.idlePrivateKB = statusKB("RssAnon");
    const bool peakReset = resetPeakMemory();
    figures.idleKB = statusKB("VmRSS");
    std::thread sampler([&] {
      while (probing) {
        peakPrivate = std::max(peakPrivate.load(), statusKB("RssAnon"));
        std::this_thread::sleep_for(kMemorySampleEvery);
      }
    });
    std::thread prober([&] {
      while (probing) {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        const auto sent = Clock::now();
        post([&, sent, answered] {
          const std::lock_guard<std::mutex> hold(lock);
          figures.trips.push_back(Ms(Clock::now() - sent).count());
          if (figures.trips.back() > kRoundTripGoalMs)
            std::fprintf(stderr, "slow round trip %.1f ms, sent at %.2f s\n", figures.trips.back(),
                         std::chrono::duration<double>(sent - benchStart).count());
          *answered = true;
        });
        while (probing && !*answered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(kProbeEvery);
      }
    });
    const auto started = Clock::now();
    std::fprintf(stderr, "%s scan starts at %.2f s\n", mode.name,
                 std::chrono::duration<double>(started - benchStart).count());
    QTimer::singleShot(0, &app, [&] {
      if (scan.doScan() != scanhost::kAsynchronousScan) QCoreApplication::quit();
    });
    app.exec();
    std::fprintf(stderr, "%s scan ends at %.2f s\n", mode.name,
                 std::chrono::duration<double>(Clock::now() - benchStart).count());
    figures.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    figures.peakKB = peakReset ? statusKB("VmHWM") : -1;
    probing = false;
    prober.join();
    sampler.join();
    figures.peakPrivateKB = peakPrivate;
    for (int i = 1; i <= kPages; ++i)
      figures.saved +=
          suite::files::exists(shown + "/Scan" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".jpg");
    allSaved = allSaved && figures.saved == kPages;

    const std::string out = root + "/scanimage-" + mode.name;
    suite::files::makeFolders(out);
    const ProgramRun reference = scanimageRun(mode, out);
    const ProgramRun referenceIdle = scanimageRun(mode, {});
    figures.referenceSeconds = reference.seconds;
    figures.referencePeakKB = reference.peakKB;
    figures.referenceIdleKB = referenceIdle.peakKB;
    suite::files::removeAll(out);

    std::vector<double> trips;
    {
      const std::lock_guard<std::mutex> hold(lock);
      trips = figures.trips;
    }
    const double pageMB = static_cast<double>(kLetterWidth) * kLetterHeight * mode.samples / (kBytesPerKB * kBytesPerKB);
    const auto perPage = [pageMB](long kb) { return static_cast<double>(kb) / kBytesPerKB / pageMB; };
    const double memory = figures.peakKB < 0 ? -1 : perPage(figures.peakKB - figures.idleKB);
    const double longest = trips.empty() ? 0 : *std::max_element(trips.begin(), trips.end());
    const double ratio = figures.referenceSeconds > 0 ? figures.seconds / figures.referenceSeconds : 0.0;
    char text[2048];
    std::snprintf(
        text, sizeof text,
        "%s:\n"
        "  dossimo: %zu of %d pages saved, %zu stacked as they came, finished %s, %.3f s a page\n"
        "  window thread round trips during the batch: %zu, longest %.1f ms, 99th percentile %.1f ms, "
        "median %.2f ms (goal <= %.0f ms: %s)\n"
        "  scanimage --batch: %.3f s a page; dossimo / scanimage per page %.3f (goal <= %.1f: %s)\n"
        "  memory, one page's pixels %.1f MB: dossimo's peak %.1f MB above its idle %.1f MB, %.2f pages "
        "(goal <= %.0f: %s); private memory %.2f pages above idle; scanimage %.2f pages above a run that scans "
        "nothing\n",
        mode.name, figures.saved, kPages, figures.stacked, figures.finished ? "yes" : "no", figures.seconds / kPages,
        trips.size(), longest, percentile(trips, 0.99), percentile(trips, 0.5), kRoundTripGoalMs,
        longest <= kRoundTripGoalMs ? "met" : "not met", figures.referenceSeconds / kPages, ratio, kPerPageGoal,
        ratio > 0 && ratio <= kPerPageGoal ? "met" : "not met", pageMB,
        static_cast<double>(figures.peakKB - figures.idleKB) / kBytesPerKB,
        static_cast<double>(figures.idleKB) / kBytesPerKB, memory, kMemoryGoal,
        memory >= 0 && memory <= kMemoryGoal ? "met" : "not met",
        perPage(figures.peakPrivateKB - figures.idlePrivateKB),
        perPage(figures.referencePeakKB - figures.referenceIdleKB));
    report += text;
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
  std::ofstream(reportPath) << report;
  db.closeDataBase();
  suite::files::removeAll(root);
  return allSaved ? 0 : 1;
}
