// aelisten: serves a signature and prints every event it receives.
//
//   aelisten [--count N] [--seconds S] SIGNATURE
//
// Prints "listening 'SIGN'" once it serves, then one line per event:
//   'CLAS'/'EVID' from pid P: {'----': [1, true, "text", ...]}
// and exits after N events or S seconds (status 0), or at once with status 1
// when the signature cannot be served (another process holds it).
#include "platform/events/Events.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

using namespace suite::events;

namespace {
[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "aelisten: %s\nusage: aelisten [--count N] [--seconds S] SIGNATURE\n", why);
  std::exit(2);
}

long number(const char* s) {
  long v = 0;
  auto [p, ec] = std::from_chars(s, s + std::strlen(s), v);
  if (ec != std::errc() || *p || v < 0) usage("bad number");
  return v;
}
}  // namespace

int main(int argc, char** argv) {
  long count = 0;    // 0: no limit
  long seconds = 0;  // 0: no limit
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    std::string_view a = argv[i];
    if (a == "--count" && i + 1 < argc) count = number(argv[++i]);
    else if (a == "--seconds" && i + 1 < argc) seconds = number(argv[++i]);
    else usage("unknown option");
  }
  if (argc - i != 1) usage("one signature expected");
  auto sig = parseFourCC(argv[i]);
  if (!sig) usage("the signature is not four characters");

  RunLoop loop;
  EventServer server(*sig, loop, "aelisten");
  long seen = 0;
  server.installHandler(typeWildCard, typeWildCard, [&](const AppleEvent& e, AppleEvent&) {
    std::printf("'%s'/'%s' from pid %d: %s\n", fourCCString(e.eventClass).c_str(), fourCCString(e.eventID).c_str(),
                int(e.senderPid), e.params.describe().c_str());
    std::fflush(stdout);
    if (count && ++seen >= count) loop.stop();
    return noErr;
  });
  if (OSErr err = server.start()) {
    std::fprintf(stderr, "aelisten: cannot serve '%s': error %d\n", fourCCString(*sig).c_str(), int(err));
    return 1;
  }
  std::printf("listening '%s'\n", fourCCString(*sig).c_str());
  std::fflush(stdout);
  if (seconds) loop.runFor(std::chrono::seconds(seconds));
  else loop.run();
  return 0;
}
