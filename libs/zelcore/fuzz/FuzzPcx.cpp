// The PCX and DCX readers on any bytes: as a PCX page, and behind a DCX table
// whose first entries point into the input.
#include "libs/zelcore/fuzz/FuzzSupport.h"

#include <vector>

namespace {

bool pageTooLarge(const uint8_t* b, size_t size) {
  if (size < 12) return false;
  const int32_t w = static_cast<int16_t>(b[8] | b[9] << 8) - static_cast<int16_t>(b[4] | b[5] << 8) + 1;
  const int32_t h = static_cast<int16_t>(b[10] | b[11] << 8) - static_cast<int16_t>(b[6] | b[7] << 8) + 1;
  return int64_t{w} * h > zelfuzz::kMaxPixels || int64_t{w} * h < -zelfuzz::kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelfuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> page{10};
  page.insert(page.end(), data, data + size);
  if (pageTooLarge(page.data(), page.size())) return 0;
  FSSpec spec = zelfuzz::write(page.data(), page.size(), "input.pcx");
  QX_ZEL_TAG* image = nullptr;
  qxOpenPcxFile(&spec, &image, nullptr, 0, 10, nullptr);
  qxZelRelease(image);
  QX_IMAGE_INFO_TAG info{};
  qxGetPcxInfo(&spec, &info);
  zelfuzz::exercise(&spec);

  // The same bytes as the pages of a DCX file: entry 1 at the table's end,
  // entry 2 (when there is room) half-way through the input.
  std::vector<uint8_t> dcx(4100, 0);
  const uint32_t entries[3] = {987654321u, 4100u, size > 256 ? 4100u + static_cast<uint32_t>(size / 2) : 0u};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) dcx[4 * i + k] = static_cast<uint8_t>(entries[i] >> (8 * k));
  dcx.insert(dcx.end(), page.begin(), page.end());
  if (size > 256 && pageTooLarge(page.data() + size / 2, page.size() - size / 2)) return 0;
  FSSpec multi = zelfuzz::write(dcx.data(), dcx.size(), "input.dcx");
  uint16_t pages = 0;
  qxGetDCXPageNum(&multi, &pages);
  for (int16_t index = 0; index < 3; ++index) {
    image = nullptr;
    qxGetIndexDCXPage(&multi, &image, nullptr, 0, 10, nullptr, index);
    qxZelRelease(image);
  }
  return 0;
}
