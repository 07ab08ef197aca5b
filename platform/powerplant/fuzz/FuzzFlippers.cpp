// libFuzzer target: any bytes through each of the five resource flippers,
// in both directions, on a buffer of exactly their size (ASan sees any step
// past the end).
#include "platform/powerplant/UFlippers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (PPFlip::FlipperProc flip : {_FlipPPob, _FlipMcmd, _FlipRidL, _FlipRID_, _FlipTxtr})
    for (bool native : {true, false}) {
      std::vector<std::uint8_t> bytes(data, data + size);
      flip(PPFlip::kResourceDomain, 0, 128, bytes.empty() ? nullptr : bytes.data(), bytes.size(), native, nullptr);
    }
  return 0;
}
