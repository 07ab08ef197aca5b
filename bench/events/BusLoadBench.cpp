// The event bus under hostile load: a listener (aelisten, its own process)
// while 8 processes hold 16 connections each, 64 that never speak and 64
// whose header announces a 4 MiB frame and then stop. Prints the listener's
// resident memory before and during, and how long a live sender waits for
// the receipt of its event meanwhile (median and worst of 20 sends).
// Goals: memory under 20 MB, the live sender served within 1 s.
//
//   events_bus_bench
#include "platform/events/Events.h"
#include "platform/events/Socket.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;
using namespace suite::events;

namespace {

long residentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = -1;
  while (in >> key) {
    if (key == "VmRSS:") {
      in >> value;
      break;
    }
    in.ignore(4096, '\n');
  }
  return value;
}

std::string ownFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string p(buf, n > 0 ? size_t(n) : 0);
  return p.substr(0, p.rfind('/'));
}

}  // namespace

int main() {
  // A private runtime folder: the bench never meets a real program.
  char tmpl[] = "/tmp/events-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  ::setenv("XDG_RUNTIME_DIR", tmpl, 1);
  const OSType sig = fourCC("BnCh");

  std::string listener = ownFolder() + "/../bin/aelisten";
  std::vector<std::string> args{listener, "BnCh"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  pid_t server = 0;
  if (posix_spawn(&server, listener.c_str(), &fa, nullptr, argv.data(), environ) != 0) return 1;
  posix_spawn_file_actions_destroy(&fa);
  for (int i = 0; i < 500 && !isServing(sig); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!isServing(sig)) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const long before = residentKiB(server);

  // The crowd: 8 processes, 8 silent and 8 announcing connections each.
  std::vector<pid_t> crowd;
  int ready[2];
  if (::pipe(ready) != 0) return 1;
  for (int p = 0; p < 8; ++p) {
    pid_t c = ::fork();
    if (c == 0) {
      std::vector<std::uint8_t> announce = {'s', 'A', 'E', 'v', 0, 0, 0x40, 0};
      announce.resize(announce.size() + 1024, 0x11);
      std::vector<int> fds;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      for (int i = 0; i < 16; ++i) {
        int fd = -1;
        if (detail::connectToSignature(sig, deadline, fd) != noErr) ::_exit(1);
        if (i % 2 == 1) detail::writeAll(fd, announce.data(), announce.size(), deadline);
        fds.push_back(fd);
      }
      char one = 1;
      if (::write(ready[1], &one, 1) != 1) ::_exit(1);
      ::pause();
      ::_exit(0);
    }
    crowd.push_back(c);
  }
  for (int p = 0; p < 8; ++p) {
    char one;
    if (::read(ready[0], &one, 1) != 1) return 1;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const long during = residentKiB(server);

  std::vector<double> waits;
  int failures = 0;
  for (int i = 0; i < 20; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    OSErr err = sendEvent(AppleEvent::make(fourCC("TEST"), sig, Descriptor::int32(i)), kAENoReply, 600);
    waits.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (err != noErr) ++failures;
  }
  const long after = residentKiB(server);
  std::sort(waits.begin(), waits.end());

  for (pid_t c : crowd) ::kill(c, SIGKILL);
  for (pid_t c : crowd) ::waitpid(c, nullptr, 0);
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  std::string cleanup = std::string(tmpl);
  ::rmdir((cleanup + "/docsuite").c_str());
  ::rmdir(cleanup.c_str());

  std::printf("listener resident memory: %.1f MB before, %.1f MB with 64 silent + 64 announcing 4 MiB, %.1f MB after "
              "20 sends (goal < 20 MB: %s)\n",
              before / 1024.0, during / 1024.0, after / 1024.0,
              std::max(during, after) < 20 * 1024 ? "met" : "missed");
  std::printf("live sender, receipt after: median %.2f ms, worst %.2f ms, %d of 20 failed (goal < 1 s: %s)\n",
              waits[waits.size() / 2] * 1e3, waits.back() * 1e3, failures,
              waits.back() < 1.0 && failures == 0 ? "met" : "missed");
  return 0;
}
