// Opening a folder of 10,000 pictures in the content area, headless: the
// item pool made from the folder's listing, filtered by every format present
// and the search text, both views handed the items. Beside it, in the same
// run, a plain readdir + stat listing of the same folder. Also the time to
// store the 10,000-row order when the next folder is shown, and to open the
// folder again from that stored order.
//
//   dossimo_content_area_bench [folder]
//
// The pictures are written once (one small JPEG under 10,000 names) into the
// folder (default: a temporary folder, removed afterwards). The pool's
// thumbnail parser waits for a main loop that never runs, so it takes no
// time from the measured steps.
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "bench/common/BestTime.h"
#include "bench/common/Listing.h"
#include "platform/events/RunLoop.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace io = suite::imageio;

namespace {

constexpr int kPictures = 10000;

class CountingView : public DsContentView {
 public:
  std::size_t cells = 0;
  void restructViewWithItemList(const std::vector<DsSourceItemPtr>& items) override { cells = items.size(); }
  void updateItemAtIndex(int) override {}
  void setNeedsDisplay() override {}
  void scrollToTop() override {}
  void scaleBy(double) override {}
  std::pair<int, int> getUpdateRegion(double) const override { return {0, 40}; }
  double visibleTop() const override { return 0; }
  DsSize cellSize() const override { return {128, 128}; }
  bool isFirstResponder() const override { return false; }
};

void makePictures(const std::string& folder) {
  suite::files::makeFolders(folder);
  const std::string first = folder + "/picture00000.jpg";
  io::Bitmap b{16, 16, std::vector<std::uint32_t>(256, 0xff8090a0u)};
  if (!io::writeImage(first, b)) return;
  std::ifstream in(first, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int i = 1; i < kPictures; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/picture%05d.jpg", i);
    std::ofstream(folder + name, std::ios::binary) << bytes;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool own = argc < 2;
  const std::string root = own ? suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "content-bench")
                               : std::string(argv[1]);
  const std::string folder = root + "/pictures", empty = root + "/empty";
  if (bench::plainListing(folder) != kPictures) makePictures(folder);
  suite::files::makeFolders(empty);

  suite::events::RunLoop mainLoop;  // never run: the parsers wait for it
  DsMainThread::setMainThread([&mainLoop](std::function<void()> work) { mainLoop.post(std::move(work)); });
  DsDBManager& db = DsDBManager::defaultDBManager();
  db.setItemFactory(DsSourceItemFactory::sharedFactory());
  const std::string dbFile = root + "/db/dataBase.db";
  if (db.createDatabase(dbFile) != 0) {
    std::fprintf(stderr, "no database at %s\n", dbFile.c_str());
    return 1;
  }

  suite::events::RunLoop loop;
  CountingView thumbs, list;
  DsTabViewController c(loop);
  c.setThumbnailView(&thumbs);
  c.setListView(&list);
  c.switchView(1);

  bench::plainListing(folder);  // warm the cache
  std::size_t listed = 0;
  const double listing = bench::bestMs(5, [&] { listed = bench::plainListing(folder); });
  // Each run begins on the empty folder with a fresh database, so that the
  // pictures' folder is opened from its listing.
  auto freshDatabase = [&] {
    db.closeDataBase();
    suite::files::removeAll(dbFile);
    return db.createDatabase(dbFile) == 0;
  };
  double opening = 1e300;
  for (int i = 0; i < 5; ++i) {
    c.createItemListWithPath(empty);
    if (!freshDatabase()) return 1;
    opening = std::min(opening, bench::bestMs(1, [&] { c.createItemListWithPath(folder); }));
  }
  const std::size_t shown = thumbs.cells;
  // Leaving the folder stores its 10,000-row order.
  const double storing = bench::bestMs(1, [&] { c.createItemListWithPath(empty); });
  const double reopening = bench::bestMs(1, [&] { c.createItemListWithPath(folder); });
  const std::size_t reshown = thumbs.cells;

  std::printf("entries: listed %zu, shown %zu, shown from the stored order %zu\n", listed, shown, reshown);
  std::printf("readdir + stat listing:           %8.2f ms\n", listing);
  std::printf("content area open (from listing): %8.2f ms  (%.2fx the listing)\n", opening, opening / listing);
  std::printf("store the order at folder change: %8.2f ms\n", storing);
  std::printf("open again from the stored order: %8.2f ms  (%.2fx the listing)\n", reopening, reopening / listing);

  c.setThumbnailView(nullptr);
  c.setListView(nullptr);
  db.closeDataBase();
  db.setItemFactory(nullptr);
  DsMainThread::setMainThread({});
  if (own) suite::files::removeAll(root);
  return 0;
}
