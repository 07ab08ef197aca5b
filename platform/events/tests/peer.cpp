// Test peer: serves a signature, prints each event it receives with the type
// of every direct-object item and whether the handler ran on the main thread,
// and exits after the given number of events.
//   events_peer SIGN COUNT
#include "platform/events/Events.h"

#include <cstdio>
#include <cstdlib>
#include <sys/syscall.h>
#include <unistd.h>

using namespace suite::events;

namespace {
void printItem(const std::string& prefix, const Descriptor& d) {
  std::printf("%s %s %s\n", prefix.c_str(), fourCCString(d.type()).c_str(), d.describe().c_str());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  auto sig = parseFourCC(argv[1]);
  long count = std::atol(argv[2]);
  if (!sig) return 2;
  RunLoop loop;
  EventServer server(*sig, loop, "events_peer");
  long seen = 0;
  server.installHandler(typeWildCard, typeWildCard, [&](const AppleEvent& e, AppleEvent&) {
    bool mainThread = ::syscall(SYS_gettid) == ::getpid();
    std::printf("event %s/%s main=%d\n", fourCCString(e.eventClass).c_str(), fourCCString(e.eventID).c_str(),
                mainThread ? 1 : 0);
    if (const Descriptor* direct = e.directObject()) {
      printItem("direct", *direct);
      for (std::size_t i = 1; i <= direct->count(); ++i) {
        if (const Descriptor* item = direct->item(i)) printItem("item " + std::to_string(i), *item);
      }
    }
    std::printf("end\n");
    std::fflush(stdout);
    if (++seen >= count) loop.stop();
    return noErr;
  });
  if (OSErr err = server.start()) {
    std::printf("failed %d\n", int(err));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  loop.runFor(std::chrono::seconds(30));
  return 0;
}
