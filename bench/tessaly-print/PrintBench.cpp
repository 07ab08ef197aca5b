// Printing six pages of 12-megapixel JPEG photos (one a page, A4) to a PDF
// file through the engine and Qt's PDF printer: seconds a page and the peak
// memory of the process. Usage: tessaly_print_bench [work folder]
#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "apps/tessaly/printqt/QtPrintingManager.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "platform/powerplant/UTextUtil.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kPages = 6;
constexpr int kWidth = 4000, kHeight = 3000;  // 12 megapixels

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string folder =
      argc > 1 ? argv[1] : suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "tessaly-bench");
  qxZelInit(nullptr);

  std::vector<std::unique_ptr<PrintObject>> blocks;
  LArray pages(static_cast<std::uint32_t>(sizeof(PrintObject*)));
  for (int i = 0; i < kPages; ++i) {
    QImage photo(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&photo);
    p.fillRect(photo.rect(), QColor::fromHsv(i * 50, 180, 200));
    for (int k = 0; k < 40; ++k) p.fillRect(k * 100, k * 70, 300, 200, QColor::fromHsv((i * 50 + k * 9) % 360, 220, 120));
    p.end();
    const std::string path = folder + "/photo" + std::to_string(i) + ".jpg";
    photo.save(QString::fromStdString(path), "JPEG", 90);
    blocks.push_back(std::make_unique<PrintObject>());
    PrintObject* o = blocks.back().get();
    FSPathMakeSpec(path.c_str(), &o->fileSpec);
    o->printCount = 1;
    o->sizeMode = 2;
    o->alignment = 5;
    o->percentage = 100;
    o->xResolution = o->yResolution = 72;
    pages.AddItem(&o);
  }
  PaperStyleObject layout{};
  layout.category = 1;
  PP_ToStr255("A4 1-up", layout.name);
  layout.paperWidth = 210, layout.paperHeight = 297, layout.topMargin = 10, layout.leftMargin = 10;
  layout.rows = layout.columns = 1, layout.cellWidth = 190, layout.cellHeight = 277;

  QtPrintingManager manager;
  SetPrintingManager(&manager);
  QtPrintingManager::QueuePageSetupAnswer(true);
  QtPrintingManager::QueuePrintAnswer({true, folder + "/job.pdf", "", 1, INT32_MAX, {}});
  const auto start = std::chrono::steady_clock::now();
  CarbonPrintUtil engine;
  engine.SetPrintStyle(&pages, &layout, false);
  const bool ok = engine.DoPrint();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("printed %s: %d pages of %d x %d JPEGs in %.2f s, %.2f s a page, peak memory %.0f MB\n",
              ok ? "ok" : "FAILED", kPages, kWidth, kHeight, seconds, seconds / kPages, usage.ru_maxrss / 1024.0);
  SetPrintingManager(nullptr);
  qxZelTerm();
  if (argc <= 1) suite::files::removeAll(folder);
  return ok ? 0 : 1;
}
