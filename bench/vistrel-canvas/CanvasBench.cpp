// One colour-slider step on a 24-megapixel page at its fit zoom, beside a
// plain scaled draw of the same page to the same size, in one run.
//
//   vistrel_canvas_bench [folder]
//
// The page (6000 x 4000 JPEG) is written once in the folder (default: a
// temporary folder, removed afterwards). A slider step is what the window
// does while a colour slider moves: the value reaches the canvas, which
// rebuilds its chain, and the view draws the canvas's visible part. The
// plain draws scale the decoded page to the canvas's size, with our bilinear
// scaling and with Qt's painter. Printed: the best of several runs of each,
// the first step (which also reduces the page once), and the ratios.
#include "apps/vistrel/core/canvas/VtImagePageController.h"
#include "bench/common/BestTime.h"
#include "bench/common/Photo.h"
#include "platform/filters/Filters.h"
#include "platform/imageio/ImageIO.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
namespace io = suite::imageio;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kViewWidth = 1200, kViewHeight = 800;
constexpr int kRuns = 7;

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const bool own = argc < 2;
  const fs::path folder = own ? fs::temp_directory_path() / ("vistrel-canvas-bench-" + std::to_string(::getpid())) : fs::path(argv[1]);
  fs::create_directories(folder);
  const std::string file = (folder / "page24mp.jpg").string();
  if (!fs::exists(file) && !io::writeImage(file, bench::bandedPhoto(kWidth, kHeight))) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return 1;
  }

  VtImagePageController controller;
  controller.vtScrollView().setFrameSize({kViewWidth, kViewHeight});
  VtImageView& canvas = controller.vtImageView();
  controller.loadImageFile(file, false);
  if (!canvas.hasImage()) {
    std::fprintf(stderr, "cannot show %s: %s\n", file.c_str(), canvas.loadError().c_str());
    return 1;
  }
  const VtSize frame = canvas.frameSize();
  const VtRect visible{0, 0, std::round(frame.width), std::round(frame.height)};
  double value = 0;
  auto step = [&] {
    value = value > 0.3 ? 0 : value + 0.01;
    canvas.applyFilterToImage(value, kVtFilterBrightness);
    const io::Bitmap shown = canvas.render(visible);
    if (shown.width <= 0) std::abort();
  };
  const double first = bench::bestMs(1, step);
  const double rebuild = bench::bestMs(kRuns, [&] { canvas.applyFilterToImage(0.05, kVtFilterBrightness); });
  const double draw = bench::bestMs(kRuns, [&] { (void)canvas.render(visible); });
  const double slider = bench::bestMs(kRuns, step);

  auto decoded = io::ImageSource::open(file)->image(0);
  const io::Bitmap& full = *decoded;
  const double zoom = canvas.zoomValue();
  const double ourScale = bench::bestMs(kRuns, [&] {
    const io::Bitmap scaled = suite::filters::scaleUniformly(full, zoom);
    if (scaled.width <= 0) std::abort();
  });
  QImage source(full.width, full.height, QImage::Format_ARGB32);
  for (int y = 0; y < full.height; ++y)
    std::memcpy(source.scanLine(y), full.pixels.data() + static_cast<std::size_t>(y) * full.width,
                static_cast<std::size_t>(full.width) * 4);
  QImage target(static_cast<int>(visible.width), static_cast<int>(visible.height), QImage::Format_ARGB32_Premultiplied);
  const double qtDraw = bench::bestMs(kRuns, [&] {
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, visible.width, visible.height), source);
  });

  std::printf("page %dx%d, view %.0fx%.0f, fit zoom %.4f, canvas %.0fx%.0f\n", kWidth, kHeight, kViewWidth, kViewHeight, zoom,
              visible.width, visible.height);
  std::printf("slider step (best of %d): %.1f ms (the canvas's rebuild %.1f, its drawing %.1f); first step: %.1f ms\n", kRuns,
              slider, rebuild, draw, first);
  std::printf("plain scaled draw, bilinear (best of %d): %.1f ms; ratio %.2f\n", kRuns, ourScale, slider / ourScale);
  std::printf("plain scaled draw, Qt painter (best of %d): %.1f ms; ratio %.2f\n", kRuns, qtDraw, slider / qtDraw);
  if (own) fs::remove_all(folder);
  return 0;
}
