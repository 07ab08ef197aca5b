// The table layout of a page made of the fuzzer's bytes: two bytes of width,
// two of height (each up to 512 pixels), one of resolution, then the rows.
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/TableLines.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr int kMaxSide = 512;
constexpr int kHeader = 5;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const int width = (data[0] | (data[1] << 8)) % kMaxSide + 1;
  const int height = (data[2] | (data[3] << 8)) % kMaxSide + 1;
  const int resolution = data[4] * 4;
  const int rowBytes = (width + 7) / 8;
  std::vector<uint8_t> page(size_t(rowBytes) * height, 0);
  std::memcpy(page.data(), data + kHeader, std::min(page.size(), size - kHeader));
  DC_TABLE table{};
  GetTableInformation(page.data(), rowBytes, height, resolution, &table);
  FreeDcTableBuffer(&table);
  return 0;
}
