// The thumbnail grid opening a folder of 10,000 pictures (640 x 480 JPEGs) in
// a 1280 x 800 window, as a click in the folder tree opens it, with the real
// parser reading a screen of thumbnails at a time through the desktop's
// thumbnail cache (a private one, so the first visit starts cold).
// Printed, and written to a report file as well: beside a plain readdir +
// stat listing of the folder, the time to the first paint and until every
// visible cell shows its thumbnail (goal: 1 s); the memory after scrolling
// through the folder to its end (goal: 400 MB); a revisit of the folder, the
// time until its first screen shows its thumbnails again (goal: 0.5 s) and
// how many thumbnail files it wrote (goal: none); and the longest stall of
// the main thread while the first screen streams in.
//
// It runs as a user who has used the viewer: the viewer's database holds
// rows, each with a drawing, for every tenth picture, so the visit also
// shows how long until those pictures carry their annotation badge.
//
//   QT_QPA_PLATFORM=offscreen dossimo_thumbnail_view_bench [folder] [count] [report] [screens]
//
// The pictures are written once into the folder (default: a temporary
// folder, removed afterwards): 16 distinct photograph-like pictures under
// `count` names. The report goes to `report` (default
// dossimo_thumbnail_view_bench.txt in the working folder). `screens`, when
// given, stops the scroll after that many screens (a quicker look at the
// first visit and the revisit; the memory figure then is not the goal's).
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/views/DsProcessMemory.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "bench/common/Listing.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/ui/MainThreadInbox.h"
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
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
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

// Every how many pictures the viewer database has a row with a drawing.
constexpr int kAnnotatedEvery = 10;

// The viewer database as the viewer leaves it after the user drew on some
// of the pictures: one row and one line drawing for each annotated one.
int writeViewerDatabase(const std::string& file, const std::string& folder, int count) {
  suite::files::removeAll(file);
  suite::files::makeFolders(suite::files::parentPath(file));
  VtDBManager db(VtDBManager::OtherFile{file, true}, false);
  if (!db.available()) return 0;
  int rows = 0;
  db.writeUnit([&] {
    for (int i = 0; i < count; i += kAnnotatedEvery) {
      char name[32];
      std::snprintf(name, sizeof name, "/picture%05d.jpg", i);
      const int32_t id = db.addObjectTableRecord(folder + name, 0, std::nullopt, "", "");
      if (id < 0) return false;
      db.addLineAnno(id, 0, 0, 1, VtColor{}, 1.0, {VtPoint{10, 10}, VtPoint{50, 50}});
      ++rows;
    }
    return true;
  });
  return rows;
}

int annotatedItems(DsSourceItemPool* pool) {
  int n = 0;
  if (pool)
    for (const DsSourceItemPtr& item : pool->itemList()) n += item->hasAnno() ? 1 : 0;
  return n;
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

// The files under the cache's folders (every size and the failure records).
std::size_t cacheFiles(const std::string& cache) {
  std::size_t n = 0;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec))
    n += it->is_regular_file(ec) ? 1 : 0;
  return n;
}

// Printed and kept for the report file.
std::string gReport;
void say(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fputs(line, stdout);
  gReport += line;
}

}  // namespace

int main(int argc, char** argv) {
  dsKeepLargeBuffersOutOfTheHeap();  // as the program does
  const bool own = argc < 2;
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
  const std::string reportPath = argc > 3 ? argv[3] : "dossimo_thumbnail_view_bench.txt";
  const int screenLimit = argc > 4 ? std::max(0, std::atoi(argv[4])) : std::numeric_limits<int>::max();
  const std::string root = own ? suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "grid-bench")
                               : std::string(argv[1]);
  // A private thumbnail cache: the first visit starts cold, and the user's
  // own cache gets none of the bench's pictures.
  const std::string cache = root + "/cache";
  suite::files::removeAll(cache);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  // A home of the bench's own, where the viewer's database is written.
  const std::string home = root + "/home";
  suite::files::removeAll(home);
  suite::files::makeFolders(home);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  QApplication app(argc, argv);
  const std::string folder = root + "/pictures", empty = root + "/empty";
  if (bench::plainListing(folder) != static_cast<std::size_t>(count)) {
    suite::files::removeAll(folder);
    makePictures(folder, count);
  }
  suite::files::makeFolders(empty);
  const int viewerRows = writeViewerDatabase(DsEnvironment::defaultDsEnvironment().vtDataBaseFile(), folder, count);

  suite::ui::MainThreadInbox inbox;  // as the program hands work to its main thread
  DsMainThread::setMainThread(inbox.poster());
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  const std::string dbFile = root + "/db/dataBase.db";
  suite::files::removeAll(root + "/db");
  if (db.createDatabase(dbFile) != 0) {
    std::fprintf(stderr, "no database at %s\n", dbFile.c_str());
    return 1;
  }

  auto reactor = std::make_unique<suite::ui::QtReactor>();
  auto c = std::make_unique<DsTabViewController>(*reactor);
  auto window = std::make_unique<QWidget>();
  window->resize(1280, 800);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new DsScrollView(window.get());
  layout->addWidget(scroll);
  DsTabViewController* controller = c.get();
  auto* grid = new TimedGrid([controller] { return controller; }, scroll);
  c->switchView(1);
  window->show();

  // The empty folder's footprint: the window, the database and the libraries.
  c->createItemListWithPath(empty);
  spin([] { return false; }, 300);
  const double emptyMiB = residentMiB();

  bench::plainListing(folder);  // warm the file system's cache for both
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

  // Every cell in the scroll view's visible part shows its thumbnail. The
  // cells are found once for each place and size of the visible part: a walk
  // over 10,000 cells at every turn of the waiting loop took most of the
  // main thread from the program being measured.
  QRect cellsOf;
  int cellsCount = -1;
  std::vector<int> cells;
  const auto visibleCells = [&]() -> const std::vector<int>& {
    const QRect viewport(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value(),
                         scroll->viewport()->width(), scroll->viewport()->height());
    if (viewport == cellsOf && cellsCount == grid->model().cellCount()) return cells;
    cellsOf = viewport;
    cellsCount = grid->model().cellCount();
    cells.clear();
    for (int i = 0; i < cellsCount; ++i)
      if (grid->cellRect(i).intersects(viewport)) cells.push_back(i);
    return cells;
  };
  const auto visibleDone = [&] {
    const auto& items = grid->model().items();
    for (int i : visibleCells())
      if (!items[static_cast<std::size_t>(i)]->thumbnail()) return false;
    return true;
  };
  // Opens the folder as a tree click does; the time to the first paint and
  // until the visible cells are shown with their thumbnails (the next paint
  // after the last arrived).
  struct Visit {
    double openMs = 0, firstPaintMs = 0, visibleMs = 0, badgesMs = -1;
    int visible = 0, badges = 0;
  };
  const auto visit = [&] {
    Visit v;
    t0 = Clock::now();
    const int paintsBefore = grid->paints;
    c->createItemListWithPath(folder);
    v.openMs = msSince(t0);
    // The badges arrive in one turn of the main loop: the first annotated
    // picture taking its flag times them all, looked at between the waits' turns.
    DsSourceItemPtr marked;
    if (DsSourceItemPool* pool = c->itemPool()) marked = pool->itemWithPath(folder + "/picture00000.jpg");
    const auto noting = [&](auto done) {
      return [&, done] {
        if (v.badgesMs < 0 && marked && marked->hasAnno()) v.badgesMs = msSince(t0);
        return done();
      };
    };
    spin(noting([&] { return grid->paints > paintsBefore; }), 60000);
    v.firstPaintMs = std::chrono::duration<double, std::milli>(grid->lastPaint - t0).count();
    v.visible = static_cast<int>(visibleCells().size());
    spin(noting(visibleDone), 120000);
    const auto ready = Clock::now();
    spin(noting([&] { return grid->lastPaint > ready; }), 5000);
    v.visibleMs = std::chrono::duration<double, std::milli>(grid->lastPaint - t0).count();
    spin(noting([&] { return v.badgesMs >= 0; }), 30000);
    v.badges = annotatedItems(c->itemPool());
    return v;
  };

  lastTick = Clock::now();
  streaming = true;
  const Visit first = visit();
  streaming = false;
  const double firstMiB = residentMiB();

  // Scrolled through to the end a screen at a time, each screen shown with
  // its thumbnails before the next.
  QScrollBar* bar = scroll->verticalScrollBar();
  const auto s0 = Clock::now();
  double peakMiB = residentMiB();
  int screens = 0;
  bool scrolledThrough = true;
  while (bar->value() < bar->maximum() && screens < screenLimit) {
    bar->setValue(std::min(bar->maximum(), bar->value() + std::max(1, scroll->viewport()->height())));
    scrolledThrough = spin(visibleDone, 120000) && scrolledThrough;
    peakMiB = std::max(peakMiB, residentMiB());
    ++screens;
  }
  const double scrollS = msSince(s0) / 1000;
  const bool reachedEnd = bar->value() >= bar->maximum();
  spin([] { return false; }, 300);
  const double endMiB = residentMiB();
  int heldThumbnails = 0;
  double heldBytes = 0;
  if (DsSourceItemPool* pool = c->itemPool())
    for (const DsSourceItemPtr& item : pool->itemList())
      if (const DsImagePtr t = item->thumbnail()) {
        ++heldThumbnails;
        heldBytes += static_cast<double>(t->pixels.size()) * 4;
      }

  const double firstStall = longestStall, firstStallAtMs = stallAtMs, firstStallRunMs = stallRunMs,
               firstStallQueuedMs = stallQueuedMs;

  // Away and back: the first screen again, from the cache. Leaving stores
  // the folder's order, on the main thread, and is timed too.
  const auto leave0 = Clock::now();
  c->createItemListWithPath(empty);
  const double leaveMs = msSince(leave0);
  spin([] { return false; }, 300);
  const std::size_t filesBefore = cacheFiles(cache);
  longestStall = 0;
  lastTick = Clock::now();
  streaming = true;
  const Visit again = visit();
  streaming = false;
  spin([] { return false; }, 300);
  const std::size_t filesAfter = cacheFiles(cache);
  // Away again, the folder as it was read back.
  const int gridCells = grid->model().cellCount();
  const auto leaveAgain0 = Clock::now();
  c->createItemListWithPath(empty);
  const double leaveAgainMs = msSince(leaveAgain0);

  say("pictures: listed %zu, in the grid %d, visible cells %d\n", listed, gridCells, first.visible);
  say("readdir + stat listing:              %9.2f ms\n", listingMs);
  say("first visit (cold thumbnail cache):\n");
  say("  grid open (content area):          %9.2f ms\n", first.openMs);
  say("  first paint:                       %9.2f ms  (%.2fx the listing)\n", first.firstPaintMs,
      first.firstPaintMs / listingMs);
  say("  every visible cell with its picture: %7.2f ms  (goal <= 1000)\n", first.visibleMs);
  say("  longest main-thread stall meanwhile: %.1f ms, %.1f s after the open (ran %.1f ms, waited %.1f ms for a CPU)"
      " (goal <= 100)\n",
      firstStall, firstStallAtMs / 1000, firstStallRunMs, firstStallQueuedMs);
  say("  annotation badges: %d of the viewer database's %d rows, all by %.2f ms after the open\n", first.badges,
      viewerRows, first.badgesMs);
  say("scrolled %s: %d screens in %.1f s%s\n", reachedEnd ? "to the end" : "NOT to the end", screens,
      scrollS, scrolledThrough ? "" : " (some NOT shown)");
  say("memory: empty folder %.1f MiB, first screen %.1f MiB, peak while scrolling %.1f MiB, at the end %.1f MiB "
      "(goal <= 400 MB)\n",
      emptyMiB, firstMiB, peakMiB, endMiB);
  say("  thumbnails held at the end: %d of %d, %.1f MiB\n", heldThumbnails, gridCells,
      heldBytes / (1024.0 * 1024.0));
  say("revisit: grid open %.2f ms, first paint %.2f ms, every visible cell with its picture %.2f ms (goal <= 500), "
      "badges %d by %.2f ms\n",
      again.openMs, again.firstPaintMs, again.visibleMs, again.badges, again.badgesMs);
  say("  leaving the folder (its order stored): %.2f ms; leaving it again unchanged: %.2f ms\n", leaveMs,
      leaveAgainMs);
  say("  longest main-thread stall during the revisit: %.1f ms, %.1f s after the open (ran %.1f ms, waited %.1f ms "
      "for a CPU) (goal <= 100)\n",
      longestStall, stallAtMs / 1000, stallRunMs, stallQueuedMs);
  say("  thumbnail files: %zu before, %zu after: %zu written (goal 0)\n", filesBefore, filesAfter,
      filesAfter - std::min(filesAfter, filesBefore));
  if (std::ofstream out(reportPath); out) out << gReport;
  else std::fprintf(stderr, "cannot write %s\n", reportPath.c_str());

  // Down in order: the window and its controller (their watcher and parser
  // end on this, the main, thread) before the main thread is forgotten.
  ticker.stop();
  window.reset();
  c.reset();
  reactor.reset();
  db.closeDataBase();
  db.setItemFactory(nullptr);
  DsMainThread::setMainThread({});
  if (own) suite::files::removeAll(root);
  return 0;
}
