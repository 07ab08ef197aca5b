// Box average (5 x 5 and 31 x 31) on a 24-megapixel RGB picture and a
// 24-megapixel gray page, timed on records in RAM (one run each). No
// ImageMagick beside it: its nearest operation (`-statistic Mean`) takes tens
// of seconds on this picture, which would only slow the run.
#include "bench/zelcore/BenchSupport.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/files/Files.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace zelbench;

int main() {
  const std::string folder = startLibrary("zelcore-filter-bench");
  if (folder.empty()) return 1;
  QX_ZEL_TAG* photo = makePicture(QX_MODE_RGB, 6000, 4000);
  QX_ZEL_TAG* page = makePicture(QX_MODE_GRAY256, 6000, 4000);
  if (!photo || !page) {
    std::fprintf(stderr, "no picture\n");
    return 1;
  }

  QX_ZEL_TAG* out = nullptr;
  for (int16_t size : {5, 31}) {
    const std::string geometry = std::to_string(size) + "x" + std::to_string(size);
    auto t0 = Clock::now();
    int16_t st = qxQemAverage(&out, photo, nullptr, size, nullptr, 0, 0, nullptr);
    const double colour = seconds(t0);
    if (st) std::fprintf(stderr, "average: status %d\n", st);
    std::printf("%-34s ours %8.1f ms\n", ("Box average " + geometry + " RGB (24 MP)").c_str(), colour * 1e3);

    t0 = Clock::now();
    st = qxQemAverage(&out, page, nullptr, size, nullptr, 0, 0, nullptr);
    const double gray = seconds(t0);
    if (st) std::fprintf(stderr, "average: status %d\n", st);
    std::printf("%-34s ours %8.1f ms\n", ("Box average " + geometry + " gray (24 MP)").c_str(), gray * 1e3);
  }

  qxZelRelease(out);
  qxZelRelease(page);
  qxZelRelease(photo);
  qxZelTerm();
  std::filesystem::remove_all(folder);
  return 0;
}
