// libFuzzer target: any bytes as the hand-off file, read into a print list.
// Entries name files that do not exist, so only the reading of the list
// itself is exercised.
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/TessalyUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/handoff-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return 0;
  bool written = true;
  for (size_t done = 0; done < size && written;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  ::close(fd);
  CPrintObjectArray list;
  gHandleArray = &list;
  if (written) TessalyUtil::GetAllPrintObjectFrom(path);
  gHandleArray = nullptr;
  ::unlink(path.c_str());
  return 0;
}
