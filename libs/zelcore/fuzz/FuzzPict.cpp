// The PICT reader, the picture player and the picture-handle inspection on
// any bytes behind a 512-byte file header.
#include "libs/zelcore/fuzz/FuzzSupport.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelfuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures whose frame or source rectangle is large are legal but slow to
  // draw; keep both small.
  auto side = [&](size_t at) { return at + 1 < size ? static_cast<int16_t>(data[at] << 8 | data[at + 1]) : 0; };
  for (size_t at : {2u, 4u, 6u, 8u, 26u, 28u, 30u, 32u})
    if (side(at) > 256 || side(at) < -256) return 0;
  std::vector<uint8_t> file(512, 0);
  file.insert(file.end(), data, data + size);
  FSSpec spec = zelfuzz::write(file.data(), file.size(), "input.pict");
  QX_IMAGE_INFO_TAG info{};
  qxGetPICTInfo(&spec, &info);
  if (int64_t{info.width} * info.height > zelfuzz::kMaxPixels) return 0;
  QX_ZEL_TAG* image = nullptr;
  qxOpenSimplePICTFile(&spec, &image);
  qxZelRelease(image);
  zelfuzz::exercise(&spec);
  PicHandle handle = NewHandleWithData(data, size);
  PictInfo pictInfo{};
  qxGetPicHandleInfo(handle, &pictInfo);
  qxZelReleasePal(qxGetPicHandlePalette(handle));
  DisposeHandle(handle);
  return 0;
}
