// The GIF reader on any bytes after "GIF".
#include "libs/zelcore/fuzz/FuzzSupport.h"

#include <vector>

// Puts the signature in front of the input so that each run gets past the reader's first check,
// then opens the file directly and through the general file calls.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelfuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes{'G', 'I', 'F'};
  bytes.insert(bytes.end(), data, data + size);
  FSSpec spec = zelfuzz::write(bytes.data(), bytes.size(), "input.gif");
  if (zelfuzz::tooLarge(&spec)) return 0;
  QX_ZEL_TAG* image = nullptr;
  qxOpenGIFFile(&spec, &image);
  qxZelRelease(image);
  zelfuzz::exercise(&spec);
  return 0;
}
