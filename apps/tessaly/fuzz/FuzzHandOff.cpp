// libFuzzer target: any bytes as the hand-off file, read into a print list.
// Entries name files that do not exist, so only the reading of the list
// itself is exercised.
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/TessalyUtil.h"
#include "apps/tessaly/fuzz/FuzzFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzFile file(data, size);
  if (file.path().empty()) return 0;
  CPrintObjectArray list;
  gHandleArray = &list;
  TessalyUtil::GetAllPrintObjectFrom(file.path());
  gHandleArray = nullptr;
  return 0;
}
