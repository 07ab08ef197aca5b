// TIFF page decoding beside libtiff's own tools: an A4 page at 300 dpi in
// CCITT Group 4 and an LZW-compressed RGB page of the same size, each read
// into an image record, next to libtiff's scanline and RGBA reading in the
// same process and to `tiffcp` / `tiff2rgba` run as children (when present).
#include "libs/zelcore/ZelCore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Times the whole call in milliseconds, opening and cleanup inside it included, and keeps the
// smallest. The first failing run ends the series with -1, which report prints as not run.
double bestOf(int runs, const std::function<bool()>& f) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    if (!f()) return -1;
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return best;
}

// The folders carry their trailing slash because the name is appended directly. An empty answer
// lets page skip the tool.
std::string findTool(const char* name) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
    std::string p = std::string(dir) + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// Runs inside bestOf, so the time of a tool includes starting its process and writing its output
// file.
bool runTool(const std::string& tool, const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The program's own path goes first, as argv[0] by convention, then the arguments and the
    // closing null.
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // If execv fails, the child leaves at once with 127 instead of running on into the benchmark's
  // code, and that status counts as failure here.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A4 at 300 dpi: 210 mm / 25.4 * 300 is about 2480 and 297 mm gives about 3508. The width must
// stay a multiple of 8, since writeG4 sizes its row as kW / 8 = 310 bytes.
constexpr uint32_t kW = 2480, kH = 3508;

// Draws a repeatable page of text-like strokes, as blank or plain noise pages would not resemble a
// scan. With MINISWHITE a zero bit is white, so clearing a row makes it blank paper.
void writeG4(const std::string& path) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kH);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  // The whole page is one strip.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kH);
  TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0F);
  TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0F);
  std::vector<uint8_t> row(kW / 8);
  uint32_t seed = 12345;
  for (uint32_t y = 0; y < kH; ++y) {
    std::fill(row.begin(), row.end(), 0);
    // Lines of text: 40-pixel lines with 12-pixel gaps, words of dark strokes.
    const uint32_t inLine = y % 52;
    // Leaves margins of about 200 pixels on all sides and the last 12 rows of each 52 blank.
    if (y > 200 && y < kH - 200 && inLine < 40) {
      for (uint32_t x = 200; x < kW - 200; ++x) {
        seed = seed * 1103515245u + 12345u;
        // Words are cells 37 pixels wide; every fifth is a gap, and the gaps shift by one cell
        // from line to line.
        const bool word = (x / 37 + y / 52) % 5 != 0;
        // Slanted strokes cover 3 of every 11 pixels, with about one in 16 speckled on top. At x =
        // 203, y = 208 the cell sum is 5 + 4, a word, and 1421 % 11 = 2, so bit 0x10 of byte 25 is
        // set.
        if (word && ((x * 7 + inLine * 3) % 11 < 3 || (seed >> 28) == 0)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    TIFFWriteScanline(t, row.data(), y, 0);
  }
  TIFFClose(t);
}

void writeRgbLzw(const std::string& path) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kW);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kH);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // The LZW coder gets the samples as they are, not differences between neighbours.
  TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_NONE);
  // Zero leaves the strip height to libtiff, which works it out from the row size, so width, depth
  // and samples must be set before.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
  std::vector<uint8_t> row(kW * 3);
  for (uint32_t y = 0; y < kH; ++y) {
    for (uint32_t x = 0; x < kW; ++x) {
      // Each channel has its own pattern: a slow ramp, a curved texture and 16-pixel tiles. At x =
      // 160, y = 16 blue is (10 ^ 1) * 16 = 176.
      row[3 * x] = static_cast<uint8_t>((x / 4 + y / 9) & 255);
      row[3 * x + 1] = static_cast<uint8_t>(((x * y) >> 10) & 255);
      row[3 * x + 2] = static_cast<uint8_t>(((x / 16) ^ (y / 16)) * 16);
    }
    TIFFWriteScanline(t, row.data(), y, 0);
  }
  TIFFClose(t);
}

// Both times are in milliseconds; a ratio above 1 means ours is faster.
void report(const char* what, double ours, const char* other, double theirs) {
  if (theirs < 0) {
    std::printf("  %-28s not run\n", other);
    return;
  }
  std::printf("  %-28s %8.1f ms   ratio (theirs / ours) %.2f\n", other, theirs, theirs / ours);
  (void)what;
}

// Reads one file in each way in turn, ours first, since its time is the base of every ratio. The
// file must be kW by kH, which the libtiff readers take for granted.
void page(const char* what, const std::string& file, bool rgb) {
  FSSpec spec{};
  FSPathMakeSpec(file.c_str(), &spec);
  const double ours = bestOf(3, [&] {
    QX_ZEL_TAG* image = nullptr;
    const bool ok = qxOpenTiffFile(&spec, &image, nullptr, 0, 0, nullptr) == 0;
    // Released inside the timed call, so ours includes freeing the image.
    qxZelRelease(image);
    return ok;
  });
  std::printf("%s (%s, %.1f MB on disk)\n  %-28s %8.1f ms\n", what, file.c_str(),
              std::filesystem::file_size(file) / 1048576.0, "qxOpenTiffFile", ours);
  // Decodes into one reused row, so no full picture is kept.
  const double scan = bestOf(3, [&] {
    TIFF* t = TIFFOpen(file.c_str(), "r");
    std::vector<uint8_t> row(TIFFScanlineSize(t));
    for (uint32_t y = 0; y < kH; ++y) TIFFReadScanline(t, row.data(), y, 0);
    TIFFClose(t);
    return true;
  });
  report(what, ours, "libtiff TIFFReadScanline", scan);
  // Expands to four bytes per pixel, about 35 MB, with the top row first; allocating the raster is
  // part of the time.
  const double rgba = bestOf(3, [&] {
    TIFF* t = TIFFOpen(file.c_str(), "r");
    std::vector<uint32_t> raster(size_t{kW} * kH);
    const bool ok = TIFFReadRGBAImageOriented(t, kW, kH, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(t);
    return ok;
  });
  report(what, ours, "libtiff TIFFReadRGBAImage", rgba);
  // Both tools write to this one file, which is removed once they are done.
  const std::string out = file + ".out.tif";
  const std::string tiffcp = findTool("tiffcp"), tiff2rgba = findTool("tiff2rgba");
  report(what, ours, "tiffcp -c none (child)",
         tiffcp.empty() ? -1 : bestOf(3, [&] { return runTool(tiffcp, {"-c", "none", file, out}); }));
  report(what, ours, "tiff2rgba (child)",
         tiff2rgba.empty() ? -1 : bestOf(3, [&] { return runTool(tiff2rgba, {file, out}); }));
  std::filesystem::remove(out);
  (void)rgb;
}

}  // namespace

int main() {
  // The process id keeps two benches running at once out of each other's folder.
  const std::string dir = std::filesystem::temp_directory_path() / ("zelcore-tiff-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ::setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  TIFFSetWarningHandler(nullptr);
  if (qxZelInit(nullptr) != 0) return 1;
  writeG4(dir + "/a4-g4.tif");
  writeRgbLzw(dir + "/a4-rgb-lzw.tif");
  page("A4 300 dpi bilevel, CCITT G4", dir + "/a4-g4.tif", false);
  page("A4 300 dpi RGB, LZW", dir + "/a4-rgb-lzw.tif", true);
  // The library is stopped before the folder it was pointed to through the environment is removed.
  qxZelTerm();
  std::filesystem::remove_all(dir);
  return 0;
}
