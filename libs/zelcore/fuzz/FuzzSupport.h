// Shared ground of the file-format fuzz targets: the library started once
// with its temp files in a private folder, each input written to a file, and
// every file call run on it.
#pragma once

#include "libs/zelcore/ZelCore.h"
#include "platform/imageio/ImageIO.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace zelfuzz {

inline std::string& folder() {
  static std::string path;
  return path;
}

inline void start() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/zelfuzz-XXXXXX";
  const char* made = ::mkdtemp(templ.data());
  if (!made) std::abort();
  folder() = made;
  ::setenv("XDG_CACHE_HOME", made, 1);
  ::setenv("ZELCORE_RAM_SLOTS", "64", 1);
  if (qxZelInit(nullptr) != 0) std::abort();
  qxEnableGIFSupport(1);
  // Files the own readers turn down go to the system-image bridge, whose
  // limits allow pictures far larger than a run can afford: a few hundred
  // bytes can ask it for a hundred million pixels.
  suite::imageio::ResourceLimits limits;
  limits.width = limits.height = 4096;
  limits.areaPixels = uint64_t{1} << 20;
  suite::imageio::setResourceLimits(limits);
}

// The codecs write their warnings to stderr. Rather than sending stderr to
// /dev/null (which would also swallow the sanitizer's report and libFuzzer's
// own lines), ask libFuzzer to close the target's stderr: it keeps its own
// output and the sanitizer report on a copy. Call from LLVMFuzzerInitialize,
// which may add flags before libFuzzer reads them; a mask given on the
// command line wins.
inline void quietStderr(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-close_fd_mask=", 15) == 0) return;
  static std::vector<char*> args;
  static char mask[] = "-close_fd_mask=2";
  args.assign(*argv, *argv + *argc);
  args.push_back(mask);
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
}

inline FSSpec write(const uint8_t* data, size_t size, const char* name) {
  const std::string path = folder() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  FSSpec spec{};
  FSPathMakeSpec(path.c_str(), &spec);
  return spec;
}

// Images beyond this many pixels are legal but make every run slow; the
// targets pass such inputs over.
constexpr int64_t kMaxPixels = int64_t{1} << 16;

// The size a bitmap header claims (the information record has only 16 bits
// for each side).
inline bool bitmapTooLarge(const uint8_t* bytes, size_t size) {
  if (size < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  int32_t w, h;
  std::memcpy(&w, bytes + 18, 4);
  std::memcpy(&h, bytes + 22, 4);
  if (bytes[14] == 12) {
    w = bytes[18] | bytes[19] << 8;
    h = bytes[20] | bytes[21] << 8;
  }
  const int64_t pixels = int64_t{w} * (h == INT32_MIN ? 0 : h < 0 ? -int64_t{h} : h);
  return pixels > kMaxPixels || pixels < -kMaxPixels;
}

inline bool tooLarge(FSSpec* spec) {
  QX_IMAGE_INFO_TAG info{};
  if (qxGetFileInfo(spec, &info) == 0) return int64_t{info.width} * info.height > kMaxPixels;
  return false;
}

// Every read path on the file, and writing back what was read.
inline void exercise(FSSpec* spec) {
  QX_IMAGE_INFO_TAG info{};
  qxGetFileInfo(spec, &info);
  QX_ZEL_TAG* image = nullptr;
  qxOpenFile(spec, &image, nullptr, 0, 100, nullptr);
  if (image) {
    FSSpec out{};
    FSPathMakeSpec((folder() + "/out.bmp").c_str(), &out);
    qxSaveFile(&out, image, QX_FILE_BMP, nullptr, nullptr, 0, 0, nullptr);
    FSPathMakeSpec((folder() + "/out.gif").c_str(), &out);
    qxSaveFile(&out, image, QX_FILE_GIF, nullptr, nullptr, 0, 0, nullptr);
    qxZelRelease(image);
  }
  for (int32_t size : {1, 7, 64}) {
    image = nullptr;
    qxGetThumbnailFromFile(spec, &image, size, size);
    qxZelRelease(image);
  }
  uint16_t pages = 0;
  qxGetFilePageNum(spec, &pages);
}

}  // namespace zelfuzz
