// libFuzzer target: any bytes as a layout list (every category loaded) and as
// an INI file (keys read, one key rewritten).
#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/QXINIFileIO.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/settings-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return 0;
  bool written = true;
  for (size_t done = 0; done < size && written;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  ::close(fd);
  FSSpec spec;
  if (written && FSPathMakeSpec(path.c_str(), &spec) == noErr) {
    for (short category = 0; category < 3; ++category) {
      LArray* array = nullptr;
      TessalyUtil::GetPaperStyleArray(&array, spec, category);
      TessalyUtil::FreePaperStyleArray(&array);
    }
    char text[300];
    QX_GetIniProfileInt("210x297", "BH", -1, spec);
    QX_GetIniProfileString("A", "X", "", text, sizeof text, spec);
    QX_WriteIniProfileInt("A", "BH", 5, spec);
  }
  ::unlink(path.c_str());
  return 0;
}
