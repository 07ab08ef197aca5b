// The thumbnail grid opening a folder of 10,000 pictures (640 x 480 JPEGs) in
// a 1280 x 800 window, with the real parser streaming the thumbnails in.
// Printed: the time to the first paint and until every visible cell shows
// its thumbnail, the memory then and after every thumbnail is made (against
// the thumbnails' own bytes plus the empty folder's footprint), and the
// longest stall of the main thread while they stream; beside them, in the
// same run, a plain readdir + stat listing of the folder (ratio).
//
//   QT_QPA_PLATFORM=offscreen dossimo_thumbnail_view_bench [folder] [count]
//
// The pictures are written once into the folder (default: a temporary
// folder, removed afterwards): 16 distinct photograph-like pictures under
// `count` names.
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/views/DsProcessMemory.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "bench/common/Listing.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/ui/QtReactor.h"

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace io = suite::imageio;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

io::Bitmap picture(unsigned seed) {
  constexpr int w = 640, h = 480;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  io::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  const auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t r = clamp(x * 255 / w + noise(rng) + static_cast<int>(seed * 13 % 60));
      const std::uint32_t g = clamp(y * 255 / h + noise(rng));
      const std::uint32_t bl = clamp(((x + y + static_cast<int>(seed) * 31) % 256) + noise(rng));
      b.pixels[static_cast<std::size_t>(y) * w + x] = 0xff000000u | (r << 16) | (g << 8) | bl;
    }
  return b;
}

void makePictures(const std::string& folder, int count) {
  suite::files::makeFolders(folder);
  std::vector<std::string> kinds;
  for (unsigned k = 0; k < 16; ++k) {
    const std::string path = folder + "/kind.jpg";
    if (!io::writeImage(path, picture(k))) return;
    std::ifstream in(path, std::ios::binary);
    kinds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
  }
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/picture%05d.jpg", i);
    std::ofstream(folder + name, std::ios::binary) << kinds[static_cast<std::size_t>(i) % kinds.size()];
  }
}

// The calling thread's time on a CPU and time runnable in the run queue,
// in nanoseconds (zeros where the kernel keeps no such figures).
struct Schedule {
  double runNs = 0, queuedNs = 0;
};
Schedule threadSchedule() {
  Schedule s;
  std::ifstream in("/proc/thread-self/schedstat");
  in >> s.runNs >> s.queuedNs;
  return s;
}

// The grid with the end of each paint noted.
class TimedGrid : public DsThumbnailView {
 public:
  using DsThumbnailView::DsThumbnailView;
  Clock::time_point lastPaint{};
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    DsThumbnailView::paintEvent(event);
    lastPaint = Clock::now();
    ++paints;
  }
};

// Runs events until `done` or the limit; false at the limit.
template <typename F>
bool spin(F done, double limitMs) {
  const auto t0 = Clock::now();
  while (!done()) {
    if (msSince(t0) > limitMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  dsKeepLargeBuffersOutOfTheHeap();  // as the program does
  QApplication app(argc, argv);
  const bool own = argc < 2;
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
  const std::string root = own ? suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "grid-bench")
                               : std::string(argv[1]);
  const std::string folder = root + "/pictures", empty = root + "/empty";
  if (bench::plainListing(folder) != static_cast<std::size_t>(count)) {
    suite::files::removeAll(folder);
    makePictures(folder, count);
  }
  suite::files::makeFolders(empty);

  DsMainThread::setMainThread(
      [](std::function<void()> work) { QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection); });
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  const std::string dbFile = root + "/db/dataBase.db";
  suite::files::removeAll(root + "/db");
  if (db.createDatabase(dbFile) != 0) {
    std::fprintf(stderr, "no database at %s\n", dbFile.c_str());
    return 1;
  }

  suite::ui::QtReactor reactor;
  DsTabViewController c(reactor);
  QWidget window;
  window.resize(1280, 800);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new DsScrollView(&window);
  layout->addWidget(scroll);
  auto* grid = new TimedGrid([&c] { return &c; }, scroll);
  c.switchView(1);
  window.show();

  // The empty folder's footprint: the window, the database and the libraries.
  c.createItemListWithPath(empty);
  spin([] { return false; }, 300);
  const double emptyMiB = residentMiB();

  bench::plainListing(folder);  // warm the cache for both
  const auto l0 = Clock::now();
  const std::size_t listed = bench::plainListing(folder);
  const double listingMs = msSince(l0);

  // The main thread's stalls: a 1 ms timer notes the longest gap between its
  // turns, and what the thread did meanwhile (the scheduler's figures: time
  // on a CPU, time runnable but waiting for one), so that a busy machine's
  // delays can be told from the program's own.
  double longestStall = 0, stallAtMs = 0, stallRunMs = 0, stallQueuedMs = 0;
  Clock::time_point lastTick = Clock::now(), t0;
  Schedule lastSchedule = threadSchedule();
  bool streaming = false;
  QTimer ticker;
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    const Schedule schedule = threadSchedule();
    const double gap = std::chrono::duration<double, std::milli>(now - lastTick).count();
    if (streaming && gap > longestStall) {
      longestStall = gap;
      stallAtMs = std::chrono::duration<double, std::milli>(now - t0).count();
      stallRunMs = (schedule.runNs - lastSchedule.runNs) / 1e6;
      stallQueuedMs = (schedule.queuedNs - lastSchedule.queuedNs) / 1e6;
    }
    lastTick = now;
    lastSchedule = schedule;
  });
  ticker.start();

  t0 = Clock::now();
  const int paintsBefore = grid->paints;
  c.createItemListWithPath(folder);
  const double openMs = msSince(t0);
  lastTick = Clock::now();
  streaming = true;
  spin([&] { return grid->paints > paintsBefore; }, 60000);
  const double firstPaintMs = std::chrono::duration<double, std::milli>(grid->lastPaint - t0).count();

  DsSourceItemPool* pool = c.itemPool();
  const QRect viewport(0, scroll->verticalScrollBar()->value(), scroll->viewport()->width(), scroll->viewport()->height());
  auto visibleDone = [&] {
    const auto& items = grid->model().items();
    for (int i = 0; i < grid->model().cellCount(); ++i)
      if (grid->cellRect(i).intersects(viewport) && !items[static_cast<std::size_t>(i)]->thumbnail()) return false;
    return true;
  };
  int visible = 0;
  for (int i = 0; i < grid->model().cellCount(); ++i) visible += grid->cellRect(i).intersects(viewport) ? 1 : 0;
  spin(visibleDone, 120000);
  // Shown: the next paint after the last of them arrived.
  const auto ready = Clock::now();
  spin([&] { return grid->lastPaint > ready; }, 5000);
  const double visibleMs = std::chrono::duration<double, std::milli>(grid->lastPaint - t0).count();
  const double visibleMiB = residentMiB();

  auto allDone = [&] {
    if (!pool) return true;
    for (const DsSourceItemPtr& item : pool->itemList())
      if (!item->thumbnail()) return false;
    return true;
  };
  const bool finished = spin(allDone, 30 * 60 * 1000.0);
  const double allMs = msSince(t0);
  streaming = false;
  spin([] { return false; }, 200);
  double thumbBytes = 0;
  if (pool)
    for (const DsSourceItemPtr& item : pool->itemList())
      if (const DsImagePtr t = item->thumbnail()) thumbBytes += static_cast<double>(t->pixels.size()) * 4;
  const double allMiB = residentMiB();
  const double thumbMiB = thumbBytes / (1024.0 * 1024.0);

  std::printf("pictures: listed %zu, in the grid %d, visible cells %d\n", listed, grid->model().cellCount(), visible);
  std::printf("readdir + stat listing:              %9.2f ms\n", listingMs);
  std::printf("grid open (content area):            %9.2f ms\n", openMs);
  std::printf("first paint:                         %9.2f ms  (%.2fx the listing)\n", firstPaintMs,
              firstPaintMs / listingMs);
  std::printf("every visible cell with its picture: %9.2f ms  (goal < 1000)\n", visibleMs);
  std::printf("all thumbnails made%s:               %9.2f s\n", finished ? "" : " (NOT all)", allMs / 1000);
  std::printf("memory: empty folder %.1f MiB, visible done %.1f MiB, all done %.1f MiB\n", emptyMiB, visibleMiB,
              allMiB);
  std::printf("thumbnails' own bytes %.1f MiB; all done - empty = %.1f MiB = %.2fx (goal <= 1.3x)\n", thumbMiB,
              allMiB - emptyMiB, thumbMiB > 0 ? (allMiB - emptyMiB) / thumbMiB : 0.0);
  std::printf("longest main-thread stall while streaming: %.1f ms, ending %.1f s after the open (goal <= 50)\n",
              longestStall, stallAtMs / 1000);
  std::printf("  in it the main thread ran %.1f ms and waited %.1f ms for a CPU (the rest it slept or was blocked)\n",
              stallRunMs, stallQueuedMs);

  ticker.stop();
  db.closeDataBase();
  db.setItemFactory(nullptr);
  DsMainThread::setMainThread({});
  if (own) suite::files::removeAll(root);
  return 0;
}
