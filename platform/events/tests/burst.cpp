// Test sender: THREADS threads each send COUNT no-reply events whose direct
// object is "TAG-thread-i", and print "TAG-thread-i RESULT" for each.
//   events_burst SIGN TAG THREADS COUNT TIMEOUT_TICKS
#include "platform/events/Events.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace suite::events;

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  auto sig = parseFourCC(argv[1]);
  if (!sig) return 2;
  const std::string tag = argv[2];
  const int threads = std::atoi(argv[3]), count = std::atoi(argv[4]), ticks = std::atoi(argv[5]);
  std::mutex out;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (int i = 0; i < count; ++i) {
        const std::string text = tag + "-" + std::to_string(t) + "-" + std::to_string(i);
        OSErr err = sendEvent(AppleEvent::make(fourCC("TEST"), *sig, Descriptor::text(text)), kAENoReply, ticks);
        std::lock_guard g(out);
        std::printf("%s %d\n", text.c_str(), int(err));
        std::fflush(stdout);
      }
    });
  for (auto& t : pool) t.join();
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
