// A program of the suite for the uninstaller's tests:
//
//   uninstaller_program_double SIGNATURE PROCESSNAME quit|ignore SECONDS [LOG]
//
// registers PROCESSNAME on SIGNATURE's lock, serves the signature, prints
// "serving" and, on 'aevt'/'quit', ends ("quit") or goes on ("ignore"). It
// ends by itself after SECONDS. When it quits it adds "quit PROCESSNAME" to LOG.
#include "platform/events/Events.h"
#include "platform/process/Process.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace suite::events;

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) return 2;
  const std::string log = argc == 6 ? argv[5] : "";
  const auto sig = parseFourCC(argv[1]);
  if (!sig) return 2;
  const std::string name = argv[2];
  const bool quits = std::string(argv[3]) == "quit";
  const int seconds = std::atoi(argv[4]);
  auto lock = suite::process::registerProcess(*sig, name);
  if (!lock) return 1;
  RunLoop loop;
  EventServer server(*sig, loop, name);
  server.installHandler(fourCC("aevt"), fourCC("quit"), [&](const AppleEvent&, AppleEvent&) {
    if (!quits) return noErr;
    if (FILE* f = log.empty() ? nullptr : std::fopen(log.c_str(), "a")) {
      std::fprintf(f, "quit %s\n", name.c_str());
      std::fclose(f);
    }
    loop.stop();
    return noErr;
  });
  if (server.start() != noErr) return 1;
  std::printf("serving\n");
  std::fflush(stdout);
  loop.runFor(std::chrono::seconds(seconds));
  return 0;
}
