// Paging in the viewer, in the state its users have (a viewer database that
// holds annotations, files written by another program), beside the plain
// work in one run:
//
//   vistrel_paging_bench [folder]
//
// A page turn of a three-page 2480 x 3508 grey LZW scan (an A4 page at 300
// dpi): the window shows the next page at its fit zoom and the view draws
// it; beside it the same page read with libtiff alone and scaled to the same
// size. And the peak memory of showing an 8000 x 6000 JPEG, measured in a
// process of its own, against the size of its decoded pixels. Printed: the
// best of several turns, the plain read and scale, their ratio; the peak and
// its ratio, and the peak once its own pixels are made whole as a save of
// an edited picture makes them. The files are written once in the folder (default: a temporary
// folder, removed afterwards).
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/canvas/VtPlacedAnnotations.h"
#include "bench/common/BestTime.h"
#include "bench/common/Photo.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/filters/Filters.h"
#include "platform/imageio/ImageIO.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace io = suite::imageio;

namespace {

constexpr int kScanWidth = 2480, kScanHeight = 3508, kScanPages = 3;
constexpr int kPhotoWidth = 8000, kPhotoHeight = 6000;
// The window's page view at its default size.
constexpr double kViewWidth = 1077, kViewHeight = 620;
constexpr int kRuns = 7;
constexpr int kAnnotatedFiles = 200;
constexpr double kBytesPerPixel = 4;
constexpr const char* kPeakArgument = "--peak-of";

// A scanned-looking grey page: text-like strokes on white, a different one per page.
io::Bitmap scanPage(int seed) {
  io::Bitmap b{kScanWidth, kScanHeight, std::vector<std::uint32_t>(static_cast<std::size_t>(kScanWidth) * kScanHeight, 0xFFFFFFFFu)};
  for (int y = 200; y < kScanHeight - 200; y += 60)
    for (int x = 200; x < kScanWidth - 200; ++x)
      if (((x / 13 + y / 60 + seed) % 5) != 0)
        for (int dy = 0; dy < 28; dy += 3) b.pixels[static_cast<std::size_t>(y + dy) * kScanWidth + x] = 0xFF202020u;
  return b;
}

// The viewer's settings folder with a database that holds a stamp for each
// of many pictures of another folder, as a user's does.
void fillViewerDatabase(const fs::path& folder) {
  fs::create_directories(VtUtility::vistrelSettingFolder());
  VtWindowController window{VtUtility::vistrelSettingFolder(), false};
  window.accept = [](const std::string&) { return true; };
  window.awakeFromNib();
  const fs::path others = folder / "others";
  fs::create_directories(others);
  const io::Bitmap small{64, 48, std::vector<std::uint32_t>(64 * 48, 0xFFE0E0E0u)};
  std::vector<std::string> files;
  for (int i = 0; i < kAnnotatedFiles; ++i) {
    const std::string f = (others / ("scan" + std::to_string(i) + ".png")).string();
    if (!fs::exists(f)) io::writeImage(f, small);
    files.push_back(f);
  }
  window.buildVtFileList(files, false, 2);
  for (int i = 0; i < kAnnotatedFiles; ++i) {
    window.switchToProperContentView(i, true);
    auto stamp = std::make_shared<AnnotationStampObject>();
    stamp->setOriginalStampRect({10, 10, 30, 12});
    stamp->setStampType(1);
    stamp->setStampText("SEEN");
    VtImageView& canvas = window.imagePageController()->vtImageView();
    canvas.list(VtListKind::stamp).items.push_back(stamp);
    canvas.recordAnnotationStep(kVtStampAddedStep, 0);
    window.saveCurrentFile(false);
  }
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// In a process of its own: shows the picture in the window at the view's
// size, after the window's own check that it can be shown, and prints the
// resident memory before, the peak after, and the peak once the picture's
// own pixels are made whole for a save, in KiB.
int peakOf(const std::string& file) {
  VtWindowController window{VtUtility::vistrelSettingFolder(), false};
  window.awakeFromNib();
  const long before = residentKiB();
  window.buildVtFileList({file}, false, 2);
  VtImagePageController* page = window.imagePageController();
  if (!page || !page->vtImageView().hasImage()) return 1;
  page->vtScrollView().setFrameSize({kViewWidth, kViewHeight});
  window.windowBottomButtonAction(VtWindowController::fitToWButton);
  VtImageView& canvas = page->vtImageView();
  const VtSize frame = canvas.frameSize();
  (void)canvas.render({0, 0, std::round(std::min(frame.width, kViewWidth)), std::round(std::min(frame.height, kViewHeight))});
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long shown = usage.ru_maxrss;
  // Then its own pixels, whole, as a save of an edited picture makes them.
  if (canvas.currentCGImageRef().width != kPhotoWidth || !canvas.holdsWholePage()) return 1;
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld %ld %ld\n", before, shown, usage.ru_maxrss);
  return 0;
}

// The page read with libtiff alone, as grey samples, and scaled to `zoom`.
io::Bitmap plainPage(const std::string& file, int index, double zoom) {
  TIFF* tiff = TIFFOpen(file.c_str(), "r");
  if (!tiff || !TIFFSetDirectory(tiff, static_cast<tdir_t>(index))) std::abort();
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  io::Bitmap b{static_cast<int>(w), static_cast<int>(h), std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  std::vector<unsigned char> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
  for (std::uint32_t y = 0; y < h; ++y) {
    if (TIFFReadScanline(tiff, row.data(), y) < 0) std::abort();
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t g = row[x];
      b.pixels[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | g << 16 | g << 8 | g;
    }
  }
  TIFFClose(tiff);
  return suite::filters::scaleUniformly(b, zoom);
}

}  // namespace

int main(int argc, char** argv) {
  if (qxZelInit(nullptr) != 0) return 1;
  if (argc == 3 && std::string(argv[1]) == kPeakArgument) return peakOf(argv[2]);
  const bool own = argc < 2;
  const fs::path folder =
      own ? fs::temp_directory_path() / ("vistrel-paging-bench-" + std::to_string(::getpid())) : fs::path(argv[1]);
  fs::create_directories(folder);
  // The viewer's settings (and its database) in the folder, as a home's.
  ::setenv("HOME", (folder / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (folder / "home/.config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (folder / "home/.local/share").c_str(), 1);
  const std::string scan = (folder / "scan.tif").string(), jpeg = (folder / "photo.jpg").string();
  if (!fs::exists(scan)) {
    std::vector<io::Bitmap> pages;
    for (int i = 0; i < kScanPages; ++i) pages.push_back(scanPage(i));
    io::WriteOptions o;
    o.format = "TIFF";
    o.colour = io::WriteOptions::Colour::grey;
    o.compression = io::Compression::lzw;
    o.dpiWidth = o.dpiHeight = 300;
    if (!io::writeImages(scan, pages, o)) return 1;
  }
  if (!fs::exists(jpeg)) {
    io::WriteOptions o;
    o.quality = 90;
    if (!io::writeImage(jpeg, bench::bandedPhoto(kPhotoWidth, kPhotoHeight), o)) return 1;
  }
  fillViewerDatabase(folder);

  // Page turns: the scan shown at the view's size, then its pages in turn.
  VtWindowController window{VtUtility::vistrelSettingFolder(), false};
  window.accept = [](const std::string&) { return true; };
  window.awakeFromNib();
  window.buildVtFileList({scan}, false, 2);
  VtImagePageController* page = window.imagePageController();
  if (!page) return 1;
  // The view's size, which the window's first page had not yet, and the page fitted to it.
  page->vtScrollView().setFrameSize({kViewWidth, kViewHeight});
  window.windowBottomButtonAction(VtWindowController::fitToWButton);
  window.switchToProperContentView(0, true);
  VtImageView& canvas = page->vtImageView();
  int shown = 0;
  auto turn = [&] {
    shown = (shown + 1) % kScanPages;
    canvas.setMultiTiffIndex(shown);
    window.switchToProperContentView(0, true);
    const VtSize frame = canvas.frameSize();
    const io::Bitmap drawn = canvas.render({0, 0, std::round(frame.width), std::round(frame.height)});
    if (drawn.width <= 0) std::abort();
  };
  const double first = bench::bestMs(1, turn);
  const double turns = bench::bestMs(kRuns, turn);
  const double zoom = canvas.zoomValue();
  int plainShown = 0;
  const double plain = bench::bestMs(kRuns, [&] {
    plainShown = (plainShown + 1) % kScanPages;
    if (plainPage(scan, plainShown, zoom).width <= 0) std::abort();
  });
  std::printf("scan %d pages of %dx%d grey LZW, view %.0fx%.0f, fit zoom %.4f, viewer database of %d annotated files\n",
              kScanPages, kScanWidth, kScanHeight, kViewWidth, kViewHeight, zoom, kAnnotatedFiles);
  std::printf("page turn (best of %d): %.1f ms; first turn %.1f ms\n", kRuns, turns, first);
  std::printf("plain libtiff read and scale (best of %d): %.1f ms; ratio %.2f (goal: at most 2 and 60 ms)\n", kRuns, plain,
              turns / plain);

  // Peak memory of the photo, in a fresh process that writes its figures to a file.
  const std::string self = fs::read_symlink("/proc/self/exe").string(), figures = (folder / "peak.txt").string();
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!std::freopen(figures.c_str(), "w", stdout)) ::_exit(1);
    ::execl(self.c_str(), self.c_str(), kPeakArgument, jpeg.c_str(), static_cast<char*>(nullptr));
    ::_exit(1);
  }
  int status = 0;
  long before = 0, peak = 0, editing = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      !(std::ifstream(figures) >> before >> peak >> editing)) {
    std::fprintf(stderr, "the peak could not be measured\n");
    return 1;
  }
  const double decodedMiB = kPhotoWidth * static_cast<double>(kPhotoHeight) * kBytesPerPixel / (1 << 20);
  const double grownMiB = (peak - before) / 1024.0;
  std::printf("photo %dx%d JPEG: decoded %.0f MiB; peak %.0f MiB (%.0f MiB before it was shown), grown %.0f MiB; "
              "ratio %.2f (goal: at most 1.5)\n",
              kPhotoWidth, kPhotoHeight, decodedMiB, peak / 1024.0, before / 1024.0, grownMiB, grownMiB / decodedMiB);
  std::printf("its own pixels made whole as a save of an edit does: peak %.0f MiB, grown %.0f MiB; ratio %.2f\n", editing / 1024.0,
              (editing - before) / 1024.0, (editing - before) / 1024.0 / decodedMiB);
  qxZelTerm();
  if (own) fs::remove_all(folder);
  return 0;
}
