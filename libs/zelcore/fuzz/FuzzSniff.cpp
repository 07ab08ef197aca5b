// The format sniffer and the file calls on any bytes, under any name.
#include "libs/zelcore/file/Sniff.h"
#include "libs/zelcore/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zelfuzz::start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (zelfuzz::bitmapTooLarge(data, size)) return 0;
  FSSpec spec = zelfuzz::write(data, size, "input");
  zel::file::xWhatFormat(&spec);
  if (!zelfuzz::tooLarge(&spec)) zelfuzz::exercise(&spec);
  return 0;
}
