// Test receiver: serves a signature and prints the text of each event's
// direct object, one line each ("got TEXT"), until an event 'QUIT'/'QUIT'.
//   events_sink SIGN MAX_PER_PEER
#include "platform/events/Events.h"

#include <cstdio>
#include <cstdlib>

using namespace suite::events;

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  auto sig = parseFourCC(argv[1]);
  if (!sig) return 2;
  RunLoop loop;
  EventServer server(*sig, loop, "events_sink");
  EventServer::Limits limits;
  limits.maxPerPeer = std::size_t(std::atol(argv[2]));
  server.setLimits(limits);
  server.installHandler(typeWildCard, typeWildCard, [&](const AppleEvent& e, AppleEvent&) {
    if (e.eventClass == fourCC("QUIT")) {
      std::printf("bye\n");
      std::fflush(stdout);
      loop.stop();
      return noErr;
    }
    const Descriptor* d = e.directObject();
    std::printf("got %s\n", d ? d->asText().value_or("?").c_str() : "?");
    std::fflush(stdout);
    return noErr;
  });
  if (OSErr err = server.start()) {
    std::printf("failed %d\n", int(err));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  loop.runFor(std::chrono::seconds(120));
  return 0;
}
