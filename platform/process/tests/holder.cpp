// Test helper: registers a signature under a process name and sleeps.
//   process_holder SIGN NAME   -> prints "held" and sleeps, or "busy" and exits 1
#include "platform/events/Descriptor.h"
#include "platform/process/Process.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  auto sig = suite::events::parseFourCC(argv[1]);
  if (!sig) return 2;
  OSErr err = noErr;
  auto lock = suite::process::registerProcess(*sig, argv[2], &err);
  if (!lock) {
    std::printf("busy %d\n", int(err));
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  ::sleep(60);
  return 0;
}
