// Throughput of the image record and its block memory: create, fill and read
// back a 10,000 x 10,000 RGB image, once with RAM enough for all of it and
// once with a small RAM budget so that every block goes through the temp
// files. Prints MB/s for each step.
//
//   zelcore_bench [side] [paging slots]     (defaults: 10000, 64)
//
// The temp files go to a fresh folder under $TMPDIR, removed at the end.
#include "libs/zelcore/ZelCore.h"
#include "platform/files/Files.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

uint32_t pixel(uint32_t x, uint32_t y) { return ((x * 7 + y) & 255) << 16 | ((x + 3 * y) & 255) << 8 | ((x ^ y) & 255); }

uint32_t* row(QX_ZEL_TAG* image, int32_t y, uint16_t access) {
  void* block = nullptr;
  if (qxMemGetBlockAddress(image->blockTable[y / image->rowsPerBlock], &block, access, 1) != 0) return nullptr;
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(block) + (y % image->rowsPerBlock) * image->rowBytes);
}

bool run(const char* label, FSSpec* folder, int32_t side, const char* slots) {
  if (slots) ::setenv("ZELCORE_RAM_SLOTS", slots, 1);
  else ::unsetenv("ZELCORE_RAM_SLOTS");
  if (qxZelInit(folder) != 0) {
    std::fprintf(stderr, "%s: the library does not start\n", label);
    return false;
  }
  const double mb = double(side) * side * 4 / (1024.0 * 1024.0);
  auto t0 = Clock::now();
  QX_ZEL_TAG* image = nullptr;
  int16_t st = qxZelCreate(&image, 8, side, side, 300, 300, nullptr);
  double create = seconds(t0);
  bool ok = st == 0;
  double fill = 0, read = 0;
  if (ok) {
    t0 = Clock::now();
    for (int32_t y = 0; y < side && ok; ++y) {
      uint32_t* r = row(image, y, 1);
      if (!r) ok = false;
      else
        for (int32_t x = 0; x < side; ++x) r[x] = pixel(uint32_t(x), uint32_t(y));
    }
    fill = seconds(t0);
    t0 = Clock::now();
    for (int32_t y = 0; y < side && ok; ++y) {
      const uint32_t* r = row(image, y, 0);
      if (!r) ok = false;
      else
        for (int32_t x = 0; x < side; ++x)
          if (r[x] != pixel(uint32_t(x), uint32_t(y))) ok = false;
    }
    read = seconds(t0);
  }
  uint32_t slotCount = 0;
  qxMemGetMemBlockCount(&slotCount);
  qxZelRelease(image);
  qxZelTerm();
  if (!ok) {
    std::fprintf(stderr, "%s: failed (status %d)\n", label, st);
    return false;
  }
  std::printf("%-8s %5u RAM slots  create %8.1f ms   fill %7.0f MB/s   read back %7.0f MB/s\n", label, slotCount,
              create * 1000, mb / fill, mb / read);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t side = argc > 1 ? std::atoi(argv[1]) : 10000;
  const std::string slots = argc > 2 ? argv[2] : "64";
  std::string folder = suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "zelcore-bench-");
  FSSpec spec{};
  if (folder.empty() || FSPathMakeSpec(folder.c_str(), &spec) != noErr) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  std::printf("%d x %d RGB image, %.0f MB\n", side, side, double(side) * side * 4 / (1024.0 * 1024.0));
  bool ok = run("in RAM", &spec, side, nullptr) && run("paging", &spec, side, slots.c_str());
  suite::files::removeAll(folder);
  return ok ? 0 : 1;
}
