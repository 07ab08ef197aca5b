// Dragging a circle across page 100 of a 200-page PDF (100 moves, each
// drawn as the page view draws it: the page through poppler with its
// annotations), beside drawing that page 100 times unchanged, in one run.
// Goal: the drag takes at most twice as long.
#include "apps/vistrel/core/pdf/VtPDFPageController.h"
#include "bench/common/BestTime.h"
#include "platform/pdf/tests/PagePdf.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
constexpr int kPages = 200;
constexpr int kPage = 99;  // page 100
constexpr int kMoves = 100;
constexpr int kRuns = 5;
constexpr double kGoalRatio = 2.0;
}  // namespace

int main() {
  std::vector<suite::pdf::test::TestPage> pages;
  for (int i = 0; i < kPages; ++i) pages.emplace_back("Page " + std::to_string(i + 1), 612, 792);
  char folder[] = "/tmp/vistrel-pdf-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  const std::string path = std::string(folder) + "/big.pdf";
  std::ofstream(path, std::ios::binary) << suite::pdf::test::pagePdf(pages);

  VtPDFPageController page;
  VtPDFView& view = page.vtPDFView();
  view.setAreaSize(900, 1000);
  if (!page.loadPDFFile(path)) return 1;
  view.setScaleFactor(1.0);
  view.goToPage(kPage);
  auto* doc = page.pdfDocument();
  const auto id = doc->addAnnotation(kPage, {suite::pdf::AnnotationKind::circle, {50, 50, 120, 80}, {1, 0, 0}, 2, ""});
  view.setAddOnceFlag(kVtPDFToolText);
  page.renderer()->render(kPage, 1.0);

  // The two are timed in turns, so that a busy moment of the machine falls
  // on both alike; the best of each is kept.
  double alone = 1e300, drag = 1e300;
  for (int run = 0; run < kRuns; ++run) {
  alone = std::min(alone, bench::bestMs(1, [&] {
    for (int i = 0; i < kMoves; ++i) page.renderer()->render(kPage, 1.0);
  }));
  drag = std::min(drag, bench::bestMs(1, [&] {
    doc->setAnnotationRect(kPage, id, {50, 50, 120, 80});
    const auto g = view.geometry();
    view.mouseDown(g.toView(VtPDFPoint{100, 90}));
    for (int i = 1; i <= kMoves; ++i) {
      view.mouseDragged(view.geometry().toView(VtPDFPoint{100.0 + 4 * i, 90.0 + 5 * i}));
      page.renderer()->render(kPage, 1.0);
    }
    view.mouseUp(view.geometry().toView(VtPDFPoint{500, 590}));
  }));
  }
  const auto moved = doc->annotation(kPage, id);
  std::printf("page %d of %d, %d moves, best of %d runs\n", kPage + 1, kPages, kMoves, kRuns);
  std::printf("redrawing the page alone: %.1f ms (%.2f ms per drawing)\n", alone, alone / kMoves);
  std::printf("dragging the circle:      %.1f ms (%.2f ms per move)\n", drag, drag / kMoves);
  std::printf("ratio: %.2f (goal <= %.1f)%s\n", drag / alone, kGoalRatio, drag / alone <= kGoalRatio ? "" : "  MISSED");
  std::printf("circle now at %.0f, %.0f\n", moved ? moved->rect.x : -1, moved ? moved->rect.y : -1);
  std::remove(path.c_str());
  ::rmdir(folder);
  return 0;
}
