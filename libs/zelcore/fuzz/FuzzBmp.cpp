// The bitmap reader on any bytes after "BM".
#include "libs/zelcore/fuzz/FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelfuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // With the signature already in place, no input is spent on finding it; empty input still makes
  // a two-byte file.
  std::vector<uint8_t> bytes{'B', 'M'};
  bytes.insert(bytes.end(), data, data + size);
  if (zelfuzz::bitmapTooLarge(bytes.data(), bytes.size())) return 0;
  FSSpec spec = zelfuzz::write(bytes.data(), bytes.size(), "input.bmp");
  // Starts null so the release below gets a defined pointer even if opening stores nothing.
  QX_ZEL_TAG* image = nullptr;
  qxOpenBMPFile(&spec, &image, nullptr, 0, 10, nullptr);
  qxZelRelease(image);
  QX_IMAGE_INFO_TAG info{};
  qxGetBmpInfo(&spec, &info);
  zelfuzz::exercise(&spec);
  return 0;
}
