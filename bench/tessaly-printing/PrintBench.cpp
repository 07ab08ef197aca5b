// The photo-printing program's own work on 12 and 100 photos of 4000 x 3000
// pixels (JPEGs from another machine: nothing cached), beside a plain job of
// the same pictures in the same run: decode, area-resample to the cell at
// 300 ppi, place on a PDF page.
//
//   tessaly_printing_bench [folder]
//
// Printed, for each count: the start as the program makes it, from the
// hand-off to the copies window on screen (the first window) and to its
// last picture shown, with the pictures proved on worker threads; the
// copies window's previews still missing at its OK; the print of the
// pictures four to a page on A4 to a PDF, and the plain job's time, with the
// ratio of the print to it.
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CSetNumberDlg.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/CellImage.h"
#include "apps/tessaly/core/PictureCheck.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/TessalyUtil.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "apps/tessaly/printqt/QtPrintingManager.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/Resample.h"
#include "platform/plist/Plist.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/powerplant/qt/PPQtBackEnd.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/MainThreadInbox.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <vector>

namespace io = suite::imageio;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr double kPrintPpi = 300;
constexpr double kPointsPerMm = 2.83464;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A photograph-like picture: gradients with noise, so the codec has work.
io::Bitmap photo(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-16, 16);
  io::Bitmap b{kWidth, kHeight, std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight)};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
      b.pixels[static_cast<std::size_t>(y) * kWidth + x] = 0xff000000u | c(x * 255 / kWidth + noise(rng)) << 16 |
                                                           c(y * 255 / kHeight + noise(rng)) << 8 |
                                                           c((x ^ y) % 256 + noise(rng));
    }
  return b;
}

// The four cells of A4 4-up, as the shipped layout has them.
PaperStyleObject fourUp() {
  PaperStyleObject l{};
  l.category = 1;
  PP_ToStr255("A4 4-up", l.name);
  l.paperWidth = 210, l.paperHeight = 297, l.topMargin = 12, l.leftMargin = 12;
  l.rows = 2, l.columns = 2, l.cellWidth = 90.5f, l.cellHeight = 131, l.verticalGap = 5, l.horizontalGap = 5;
  return l;
}

// Decode, area-resample to the cell at 300 ppi (fitted), place four to a page.
void plainJob(const std::vector<std::string>& paths, const std::string& pdf) {
  const PaperStyleObject l = fourUp();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  QPainter painter(&printer);
  const double scale = printer.resolution() / 72.0;
  painter.scale(scale, scale);
  const double cw = l.cellWidth * kPointsPerMm, ch = l.cellHeight * kPointsPerMm;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0 && i % 4 == 0) printer.newPage();
    auto source = io::ImageSource::open(paths[i]);
    auto bitmap = source ? source->uprightImage(0) : std::nullopt;
    if (!bitmap) continue;
    const double fit = std::min(cw / bitmap->width, ch / bitmap->height);
    const int w = static_cast<int>(bitmap->width * fit * kPrintPpi / 72), h = static_cast<int>(bitmap->height * fit * kPrintPpi / 72);
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t p : bitmap->pixels) rgb.insert(rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
    const auto small = io::resampleSamples(rgb, bitmap->width, bitmap->height, 3, w, h);
    QImage image(small.data(), w, h, w * 3, QImage::Format_RGB888);
    const int c = static_cast<int>(i % 4);
    const double x = l.leftMargin * kPointsPerMm + (c % 2) * (l.cellWidth + l.horizontalGap) * kPointsPerMm;
    const double y = l.topMargin * kPointsPerMm + (c / 2) * (l.cellHeight + l.verticalGap) * kPointsPerMm;
    painter.drawImage(QRectF(x, y, w * 72 / kPrintPpi, h * 72 / kPrintPpi), image);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string folder = argc > 1 ? argv[1] : suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "tessaly-bench-");
  // The program's settings in the bench's folder, not the user's.
  ::setenv("HOME", folder.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  suite::files::makeFolders(folder + "/config");
  QApplication qt(argc, argv);
  suite::ui::setProgramName("Tessaly");
  PPQt::Install();
  suite::ui::MainThreadInbox inbox;
  QtPrintingManager printing;
  SetPrintingManager(&printing);

  std::vector<std::string> all;
  for (int i = 0; i < 100; ++i) {
    const std::string path = folder + "/photo" + std::to_string(i) + ".jpg";
    if (!suite::files::isRegularFile(path)) {
      io::WriteOptions options;
      options.quality = 90;
      io::writeImage(path, photo(static_cast<unsigned>(i)), options);
    }
    all.push_back(path);
  }
  for (std::size_t count : {std::size_t{12}, std::size_t{100}}) {
    const std::vector<std::string> paths(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
    // The files as from another machine: out of the page cache.
    for (const auto& p : paths) {
      if (FILE* f = std::fopen(p.c_str(), "rb")) {
        posix_fadvise(fileno(f), 0, 0, POSIX_FADV_DONTNEED);
        std::fclose(f);
      }
    }
    suite::plist::Dict handOff;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      suite::plist::Dict entry;
      entry.set("filePath", paths[i]);
      entry.set("fileName", suite::files::fileName(paths[i]));
      entry.set("fileDate", std::string("2026-12-28"));
      entry.set("printFuncType", std::string("P"));
      handOff.set(std::to_string(i + 1), suite::plist::Value(entry));
    }
    suite::plist::writeFile(TessalyUtil::HandOffPath(), suite::plist::Value(handOff));

    // The program's start: its application object (the print list, the
    // imaging library), the copies window shown and painted, then its
    // pictures arriving while the loop runs.
    CTessalyApp program;
    program.SetWindowThreadPoster(inbox.poster());
    auto t0 = Clock::now();
    program.StartUp();
    QCoreApplication::processEvents();
    const double firstWindow = secondsSince(t0);
    while (program.PicturesArriving()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double filled = secondsSince(t0);
    CPrintObjectArray& list = *gHandleArray;
    t0 = Clock::now();
    CSetNumberDlg::MakePicture();
    const double previews = secondsSince(t0);

    double printed = 0, plain = 0;
    if (count == 12) {
      LArray pages(static_cast<std::uint32_t>(sizeof(PrintObject*)));
      for (long i = 1; i <= list.GetCount(); ++i) {
        PrintObject* p = list.ItemAt(i);
        pages.AddItem(&p);
      }
      const PaperStyleObject l = fourUp();
      QtPrintingManager::QueuePageSetupAnswer(true);
      QtPrintingManager::QueuePrintAnswer({true, folder + "/job.pdf", "", 1, INT32_MAX, {}});
      t0 = Clock::now();
      CarbonPrintUtil engine;
      engine.SetPrintStyle(&pages, &l, false);
      engine.DoPrint();
      printed = secondsSince(t0);
      t0 = Clock::now();
      plainJob(paths, folder + "/plain.pdf");
      plain = secondsSince(t0);
    }
    LWindow::DeleteAllWindows();
    std::printf("%zu photos: first window %.2f s, all %zu shown %.2f s, previews left at OK %.2f s", count,
                firstWindow, static_cast<std::size_t>(list.GetCount()), filled, previews);
    if (count == 12) std::printf(", print %.2f s, plain job %.2f s, ratio %.2f", printed, plain, printed / plain);
    std::printf("\n");
  }
  SetPrintingManager(nullptr);
  PPQt::Uninstall();
  if (argc <= 1) suite::files::removeAll(folder);
  return 0;
}
