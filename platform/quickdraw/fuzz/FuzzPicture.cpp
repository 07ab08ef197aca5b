// libFuzzer target: any bytes as a picture drawn into a small world at two
// placements, and as a region in picture byte form.

#include "platform/quickdraw/QuickDraw.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto world = qd::GWorld::create(64, 48);
  if (!world) return 0;
  const std::span<const uint8_t> bytes(data, size);
  qd::drawPicture(bytes, *world, {0, 0, 48, 64});
  qd::drawPicture(bytes, *world, {-7, 3, 90, 41});
  qd::Region region;
  qd::regionFromBytes(bytes, &region);
  return 0;
}
