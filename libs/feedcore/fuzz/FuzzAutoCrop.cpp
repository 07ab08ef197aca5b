// Fuzz target: one cropping run on a small page whose size, depth,
// resolution, contents and pixels come from the input.
//
// Input: width and height (2 bytes each, cut to 1..480), a depth byte (1, 8,
// 24, or another value taken as given), a resolution byte (x 4), a contents
// byte, an upside-down byte; the rest are the pixels, repeated to fill the
// page's rows.
#include "libs/feedcore/autocrop/Cropping.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const int width = 1 + (data[0] | data[1] << 8) % 480, height = 1 + (data[2] | data[3] << 8) % 480;
  const int depths[] = {1, 8, 24};
  const int bits = data[4] < 240 ? depths[data[4] % 3] : data[4];
  const int resolution = data[5] * 4;
  const int contents = data[6] % 4;
  ACIMAGEINFO info{width, height, 0, resolution, bits, data[7] & 1};
  info.WidthByte = bits == 1 ? (width + 7) / 8 : width * (bits == 24 ? 3 : 1);
  std::vector<unsigned char> pixels(static_cast<size_t>(info.WidthByte) * static_cast<size_t>(height));
  const uint8_t* body = data + 8;
  const size_t bodySize = size - 8;
  for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = bodySize ? body[k % bodySize] : 0;
  InitAutoCropping(contents, nullptr);
  LPACRESULT result = CreateBufferForAutoCroppingResult();
  if (!result) return 0;
  AutoCroppingForImageBuffer(pixels.data(), &info, result);
  DeleteBufferForAutoCroppingResult(result);
  return 0;
}
