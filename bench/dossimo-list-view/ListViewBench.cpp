// The list view with 10,000 rows shown and scrolled a page at a time to the
// end, beside, in the same run, a plain table over a string-list model of
// the same names. Prints both times, their ratio and the longest frame.
//
//   QT_QPA_PLATFORM=offscreen dossimo_list_view_bench
//
// The rows' files are made in a temporary folder, removed afterwards.
#include "apps/dossimo/browser/views/DsListView.h"
#include "platform/files/Files.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;

struct Run {
  double totalMs = 0;
  double longestMs = 0;
  int frames = 0;
};

// Shows the table, then paints it once per page down to the end.
Run scrollToEnd(QTableView& table) {
  using clock = std::chrono::steady_clock;
  Run run;
  const auto frame = [&](auto&& step) {
    const auto t0 = clock::now();
    step();
    // Rendered into an image: the offscreen platform may skip an unexposed window.
    (void)table.viewport()->grab();
    const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    run.totalMs += ms;
    run.longestMs = std::max(run.longestMs, ms);
    ++run.frames;
  };
  frame([&] { table.show(); });
  QScrollBar* bar = table.verticalScrollBar();
  while (bar->value() < bar->maximum()) frame([&] { bar->setValue(bar->value() + bar->pageStep()); });
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  namespace files = suite::files;
  QApplication app(argc, argv);
  const std::string folder = files::makeTemporaryFolder(files::temporaryFolder(), "list-view-bench");
  std::vector<DsSourceItemPtr> items;
  QStringList names;
  for (int i = 0; i < kRows; ++i) {
    const std::string name = "scan " + std::to_string(100000 + i) + ".jpg";
    const std::string path = files::joinPath(folder, name);
    static constexpr std::uint8_t kByte[] = {'j'};
    files::writeFileAtomically(path, kByte);
    items.push_back(DsSourceItem::make(path));
    names << QString::fromStdString(name);
  }

  DsListView list;
  list.resize(900, 600);
  list.restructViewWithItemList(items);
  const Run ours = scrollToEnd(list);

  QStringListModel plainModel(names);
  QTableView plain;
  plain.setModel(&plainModel);
  plain.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  plain.verticalHeader()->setDefaultSectionSize(list.verticalHeader()->defaultSectionSize());
  plain.resize(900, 600);
  const Run reference = scrollToEnd(plain);

  std::printf("rows %d, frames %d / %d\n", kRows, ours.frames, reference.frames);
  std::printf("list view   %.1f ms (longest frame %.1f ms)\n", ours.totalMs, ours.longestMs);
  std::printf("plain table %.1f ms (longest frame %.1f ms)\n", reference.totalMs, reference.longestMs);
  std::printf("ratio %.2f (goal <= 2), longest frame %.1f ms (goal <= 50)\n",
              reference.totalMs > 0 ? ours.totalMs / reference.totalMs : 0.0, ours.longestMs);
  files::removeAll(folder);
  return 0;
}
