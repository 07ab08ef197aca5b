// What the imaging benchmarks share: picture making, writing netpbm files,
// and timing ImageMagick's `convert` as a child process beside our calls.
#pragma once

#include "libs/zelcore/ZelCore.h"
#include "platform/files/Files.h"
#include "platform/files/MacTypes.h"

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

// Builds repeatable test pictures in the library's block-backed image records, writes the same
// pixels to netpbm files, and times an external converter on those files, so that both sides work
// on equal input. A bench starts the library first, since pictures are made through it, and ends
// by releasing them, stopping the library and removing the folder. Times are in seconds
// throughout, and a negative time means the measurement failed or was not made; it passes through
// the timing helpers to the printed line, which then says so.
extern char** environ;

namespace zelbench {


using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Finds the block that holds row y, then the row inside it: with 64 rows per block, row 130 is row
// 2 of block 2. Callers here pass access 1 to write pixels and 0 to read them. Null when the block
// cannot be had.
inline uint8_t* rowOf(QX_ZEL_TAG* image, int32_t y, uint16_t access) {
  void* block = nullptr;
  if (qxMemGetBlockAddress(image->blockTable[y / image->rowsPerBlock], &block, access, 1) != 0) return nullptr;
  return static_cast<uint8_t*>(block) + (y % image->rowsPerBlock) * image->rowBytes;
}

// A photograph-like picture: smooth gradients with some texture.
inline QX_ZEL_TAG* makePicture(int16_t mode, int32_t w, int32_t h) {
  QX_ZEL_TAG* image = nullptr;
  if (qxZelCreate(&image, mode, w, h, 300, 300, nullptr) != 0) return nullptr;
  // The fixed seed gives the same texture on every run, so times from different runs compare like
  // with like.
  uint32_t seed = 12345;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* r = rowOf(image, y, 1);
    for (int32_t x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Noise is 0 to 15, so the gray values below stay within 20 to 35 for strokes and 240 to 255
      // for paper, without overflow.
      const int noise = static_cast<int>((seed >> 16) & 15);
      if (mode == QX_MODE_BILEVEL) {
        // Eight pixels share a byte, leftmost in the highest bit, so each byte is cleared at its
        // first pixel before bits are added to it.
        if (x % 8 == 0) r[x / 8] = 0;
        if ((y / 12) % 3 == 0 && (x / 7) % 4 != 0 && noise > 1) r[x / 8] = static_cast<uint8_t>(r[x / 8] | (0x80 >> (x % 8)));
      } else if (mode == QX_MODE_GRAY256) {
        // A text page: white with dark strokes.
        r[x] = ((y / 12) % 3 == 0 && (x / 7) % 4 != 0) ? static_cast<uint8_t>(20 + noise) : static_cast<uint8_t>(240 + noise);
      } else {
        // An RGB pixel takes four bytes: a zero, then red, green and blue. writeNetpbm relies on
        // this order when it drops the first byte.
        r[4 * x] = 0;
        r[4 * x + 1] = static_cast<uint8_t>((x * 255 / w + noise) & 255);
        r[4 * x + 2] = static_cast<uint8_t>((y * 255 / h + noise) & 255);
        r[4 * x + 3] = static_cast<uint8_t>(((x + y) / 16 + noise) & 255);
      }
    }
  }
  return image;
}

inline bool writeNetpbm(QX_ZEL_TAG* image, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool gray = image->mode == QX_MODE_GRAY256, bits = image->mode == QX_MODE_BILEVEL;
  if (bits) std::fprintf(f, "P4\n%d %d\n", image->width, image->height);
  else std::fprintf(f, "P%c\n%d %d\n255\n", gray ? '5' : '6', image->width, image->height);
  std::vector<uint8_t> line(static_cast<size_t>(image->width) * 3);
  for (int32_t y = 0; y < image->height; ++y) {
    const uint8_t* r = rowOf(image, y, 0);
    if (bits) {
      // P4 rows are padded to whole bytes, so 2481 pixels take 311 bytes.
      std::fwrite(r, 1, static_cast<size_t>((image->width + 7) / 8), f);
    } else if (gray) {
      std::fwrite(r, 1, static_cast<size_t>(image->width), f);
    } else {
      for (int32_t x = 0; x < image->width; ++x)
        line[3 * x] = r[4 * x + 1], line[3 * x + 1] = r[4 * x + 2], line[3 * x + 2] = r[4 * x + 3];
      std::fwrite(line.data(), 1, line.size(), f);
    }
  }
  // Closing flushes what is still buffered, so a failure there counts as a failed write.
  return std::fclose(f) == 0;
}

// Starts the library with its memory blocks in a fresh temporary folder named
// after the bench, and answers that folder; says why and answers "" when it
// cannot.
inline std::string startLibrary(const char* prefix) {
  const std::string folder =
      suite::files::makeTemporaryFolder(std::filesystem::temp_directory_path().string(), prefix);
  if (folder.empty()) {
    std::fprintf(stderr, "no temporary folder\n");
    return {};
  }
  FSSpec spec{};
  FSPathMakeSpec(folder.c_str(), &spec);
  if (qxZelInit(&spec) != 0) {
    std::fprintf(stderr, "the library does not start\n");
    return {};
  }
  return folder;
}

// All names are tried in one folder before the next folder. An empty answer makes magick return
// -1.
inline std::string findConvert() {
  // The real program by its Debian names first.
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"})
    for (const char* name : {"convert-im6.q16", "convert-im6", "convert"}) {
      std::string p = std::string(dir) + "/" + name;
      if (::access(p.c_str(), X_OK) == 0) return p;
    }
  return {};
}

// Runs the program with the arguments (no shell); its wall time, or -1.
inline double runTimed(const std::vector<std::string>& args) {
  // The pointers lead into the strings of args, which outlive the call; the list must end with a
  // null.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A child that was killed or exited with an error gives -1, so a failed conversion cannot pass
  // for a fast one.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return seconds(t0);
}

// The function measures itself, which lets it keep its own setup out of the time. One negative
// result ends the series with -1.
inline double best(int n, const std::function<double()>& f) {
  double b = 1e30;
  for (int i = 0; i < n; ++i) {
    const double t = f();
    if (t < 0) return -1;
    b = std::min(b, t);
  }
  return b;
}

// Subtracts the best plain read from the best read with the operation: 0.9 s and 1.4 s give 0.5 s.
// Writing to null: leaves out the cost of encoding a result.
inline double magick(const std::string& convert, const std::string& input, const std::vector<std::string>& operation) {
  if (convert.empty()) return -1;
  std::vector<std::string> read = {convert, input, "null:"};
  std::vector<std::string> op = {convert, input};
  op.insert(op.end(), operation.begin(), operation.end());
  op.push_back("null:");
  const double base = best(3, [&] { return runTimed(read); });
  const double full = best(3, [&] { return runTimed(op); });
  // Timer noise could make the difference zero or negative, and a negative would be reported as
  // not run, hence the small floor.
  return base < 0 || full < 0 ? -1 : std::max(full - base, 1e-6);
}

// Takes seconds and prints milliseconds. With 0.2 ours and 0.5 theirs the ratio is 2.50x, so above
// 1 means ours is faster.
inline void report(const char* label, double ours, double theirs) {
  if (theirs < 0) {
    std::printf("%-34s ours %8.1f ms   ImageMagick: not run\n", label, ours * 1e3);
  } else {
    std::printf("%-34s ours %8.1f ms   ImageMagick %8.1f ms   ratio %5.2fx %s\n", label, ours * 1e3, theirs * 1e3,
                theirs / ours, ours < theirs ? "(faster)" : "(slower)");
  }
}


}  // namespace zelbench
