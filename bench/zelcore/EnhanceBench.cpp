// Gaussian blur (radius 2) and unsharp mask on a 24-megapixel RGB picture,
// beside ImageMagick in the same run; then raised 3D edges (rows and
// columns, widest ramps) on the same picture, ours alone. Ours is timed on records in RAM (one
// run each); ImageMagick's time is `convert in <operation> null:` less
// `convert in null:` (best of three), so reading the file and starting the
// program are not counted. Without ImageMagick only our times are printed.
#include "bench/zelcore/BenchSupport.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/files/Files.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


using namespace zelbench;

int main() {
  const std::string folder = startLibrary("zelcore-enhance-bench");
  if (folder.empty()) return 1;
  const std::string convert = findConvert();
  std::printf("ImageMagick: %s\n", convert.empty() ? "not installed" : convert.c_str());
  QX_ZEL_TAG* photo = makePicture(QX_MODE_RGB, 6000, 4000);
  if (!photo) {
    std::fprintf(stderr, "no picture\n");
    return 1;
  }
  const std::string input = folder + "/photo.ppm";
  const bool written = writeNetpbm(photo, input);

  QX_ZEL_TAG* out = nullptr;
  auto t0 = Clock::now();
  int16_t st = qxQemGaussianBlur(&out, photo, nullptr, 2.0, nullptr, 0, 0, nullptr);
  const double blur = seconds(t0);
  if (st) std::fprintf(stderr, "blur: status %d\n", st);
  report("Gaussian blur radius 2 (24 MP)", blur, written ? magick(convert, input, {"-gaussian-blur", "0x2"}) : -1);

  t0 = Clock::now();
  st = qxQemUnsharpMask(&out, photo, nullptr, 100, 2, 0, nullptr, 0, 0, nullptr);
  const double sharp = seconds(t0);
  if (st) std::fprintf(stderr, "unsharp mask: status %d\n", st);
  report("Unsharp mask 100% r2 t0 (24 MP)", sharp, written ? magick(convert, input, {"-unsharp", "0x2+1+0"}) : -1);

  t0 = Clock::now();
  st = qxQem3DEffect(&out, photo, nullptr, 0, 2, 1, nullptr, 0, 0, nullptr);
  const double edges = seconds(t0);
  if (st) std::fprintf(stderr, "3D edges: status %d\n", st);
  std::printf("%-34s ours %8.1f ms\n", "3D edges raised, both (24 MP)", edges * 1e3);

  qxZelRelease(out);
  qxZelRelease(photo);
  qxZelTerm();
  std::filesystem::remove_all(folder);
  return 0;
}
