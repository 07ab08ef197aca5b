// The bitmap reader on any bytes after "BM".
#include "libs/zelcore/fuzz/FuzzSupport.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelfuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes{'B', 'M'};
  bytes.insert(bytes.end(), data, data + size);
  // Width and height of an information or core header, to pass huge images over.
  if (bytes.size() >= 26) {
    int32_t w, h;
    std::memcpy(&w, &bytes[18], 4);
    std::memcpy(&h, &bytes[22], 4);
    if (bytes[14] == 12) {
      w = bytes[18] | bytes[19] << 8;
      h = bytes[20] | bytes[21] << 8;
    }
    const int64_t pixels = int64_t{w} * (h == INT32_MIN ? 0 : h < 0 ? -int64_t{h} : h);
    if (pixels > zelfuzz::kMaxPixels || pixels < -zelfuzz::kMaxPixels) return 0;
  }
  FSSpec spec = zelfuzz::write(bytes.data(), bytes.size(), "input.bmp");
  QX_ZEL_TAG* image = nullptr;
  qxOpenBMPFile(&spec, &image, nullptr, 0, 10, nullptr);
  qxZelRelease(image);
  QX_IMAGE_INFO_TAG info{};
  qxGetBmpInfo(&spec, &info);
  zelfuzz::exercise(&spec);
  return 0;
}
