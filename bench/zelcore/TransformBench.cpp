// The imaging library's main-road operations beside ImageMagick, in one run:
//
//   1. smooth rescale of a 4000 x 3000 RGB picture to 1000 x 750
//   2. free rotation of a 2480 x 3508 gray page: ImageMagick by 2.5 degrees,
//      ours by 3 (its angles are whole degrees; the larger turn is the
//      larger result)
//   3. RGB into 256-level gray of a 6000 x 4000 (24 Mpx) picture
//
// and, for the scanned-page road, the turn of a bilevel page.
//
// Ours is timed on records in RAM (best of three). ImageMagick's `convert`
// (run as a child process when it is installed) gets the same pixels as a
// PPM/PGM file; its time for an operation is the best of three runs of
// `convert in <operation> null:` less the best of three runs of
// `convert in null:`, so reading the file and starting the program are not
// counted against it. Prints both times and the ratio.
//
//   zelcore_transform_bench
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
  const std::string folder = startLibrary("zelcore-transform-bench");
  if (folder.empty()) return 1;
  const std::string convert = findConvert();
  std::printf("ImageMagick: %s\n", convert.empty() ? "not installed" : convert.c_str());
  int failures = 0;

  {  // 1. smooth rescale
    QX_ZEL_TAG* src = makePicture(QX_MODE_RGB, 4000, 3000);
    const double ours = best(3, [&] {
      QX_ZEL_TAG* dst = nullptr;
      qxZelCreate(&dst, QX_MODE_RGB, 1000, 750, 300, 300, nullptr);
      auto t0 = Clock::now();
      const int16_t st = _qxLpmRescaleImage(src, dst, 2, nullptr, 0, 0, nullptr);
      const double t = seconds(t0);
      qxZelRelease(dst);
      return st == 0 ? t : -1;
    });
    const std::string input = folder + "/picture.ppm";
    const double theirs = writeNetpbm(src, input)
                              ? magick(convert, input, {"-filter", "Triangle", "-resize", "1000x750!"})
                              : -1;
    report("smooth rescale 4000x3000 -> 1000x750", ours, theirs);
    failures += ours < 0;
    qxZelRelease(src);
  }
  {  // 2. free rotation of a gray page
    QX_ZEL_TAG* src = makePicture(QX_MODE_GRAY256, 2480, 3508);
    const double ours = best(3, [&] {
      QX_ZEL_TAG* out = nullptr;
      auto t0 = Clock::now();
      const int16_t st = qxLpmRotateImage(src, &out, 1240.0f, 1754.0f, 3, 255, 255, 255, nullptr, 0, 0, nullptr);
      const double t = seconds(t0);
      qxZelRelease(out);
      return st == 0 ? t : -1;
    });
    const std::string input = folder + "/page.pgm";
    const double theirs =
        writeNetpbm(src, input) ? magick(convert, input, {"-background", "white", "-rotate", "2.5"}) : -1;
    report("rotate 2480x3508 gray page (~2.5 deg)", ours, theirs);
    failures += ours < 0;
    qxZelRelease(src);
  }
  {  // The same turn of a bilevel page (how scanned text pages arrive).
    QX_ZEL_TAG* src = makePicture(QX_MODE_BILEVEL, 2480, 3508);
    const double ours = best(3, [&] {
      QX_ZEL_TAG* out = nullptr;
      auto t0 = Clock::now();
      const int16_t st = qxLpmRotateImage(src, &out, 1240.0f, 1754.0f, 3, 255, 255, 255, nullptr, 0, 0, nullptr);
      const double t = seconds(t0);
      qxZelRelease(out);
      return st == 0 ? t : -1;
    });
    const std::string input = folder + "/page.pbm";
    const double theirs =
        writeNetpbm(src, input) ? magick(convert, input, {"-background", "white", "-rotate", "2.5"}) : -1;
    report("rotate 2480x3508 bilevel page", ours, theirs);
    failures += ours < 0;
    qxZelRelease(src);
  }
  {  // 3. RGB into gray
    QX_ZEL_TAG* src = makePicture(QX_MODE_RGB, 6000, 4000);
    const double ours = best(3, [&] {
      QX_ZEL_TAG* dst = nullptr;
      qxZelCreate(&dst, QX_MODE_GRAY256, 6000, 4000, 300, 300, nullptr);
      auto t0 = Clock::now();
      const int16_t st = qxTcmConvertImg(dst, src, 0, 0, nullptr, 0, 0, nullptr);
      const double t = seconds(t0);
      qxZelRelease(dst);
      return st == 0 ? t : -1;
    });
    const std::string input = folder + "/big.ppm";
    const double theirs = writeNetpbm(src, input) ? magick(convert, input, {"-colorspace", "Gray"}) : -1;
    report("RGB -> gray 6000x4000", ours, theirs);
    failures += ours < 0;
    qxZelRelease(src);
  }
  qxZelTerm();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return failures ? 1 : 0;
}
