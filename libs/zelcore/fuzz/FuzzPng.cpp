// The PNG reader, thumbnail reader and information reader on any bytes
// after the PNG signature.
#include "libs/zelcore/QxPng.h"
#include "libs/zelcore/fuzz/FuzzSupport.h"

#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zelfuzz::start();
  zelfuzz::quietStderr(argc, argv);  // libjpeg's and libpng's warnings
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bytes.insert(bytes.end(), data, data + size);
  FSSpec spec = zelfuzz::write(bytes.data(), bytes.size(), "input.png");
  QX_IMAGE_INFO_TAG info{};
  // Keep each run quick: pictures over 4 million pixels are passed over.
  if (qxGetPNGInfo(&spec, &info) == 0 && uint64_t{info.width} * info.height > 4000000) return 0;
  QX_ZEL_TAG* image = nullptr;
  qxOpenPNGFile(&spec, &image, nullptr, 0, 10, nullptr);
  qxZelRelease(image);
  image = nullptr;
  qxGetThumbnailFromPNGFile(&spec, &image, 17, 9);
  qxZelRelease(image);
  return 0;
}
