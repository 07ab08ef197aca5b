// libFuzzer target: any bytes as a layout list (every category loaded) and as
// an INI file (keys read, one key rewritten).
#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/QXINIFileIO.h"
#include "apps/tessaly/fuzz/FuzzFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzFile file(data, size);
  FSSpec spec;
  if (file.path().empty() || FSPathMakeSpec(file.path().c_str(), &spec) != noErr) return 0;
  for (short category = 0; category < 3; ++category) {
    LArray* array = nullptr;
    TessalyUtil::GetPaperStyleArray(&array, spec, category);
    TessalyUtil::FreePaperStyleArray(&array);
  }
  char text[300];
  QX_GetIniProfileInt("210x297", "BH", -1, spec);
  QX_GetIniProfileString("A", "X", "", text, sizeof text, spec);
  QX_WriteIniProfileInt("A", "BH", 5, spec);
  return 0;
}
