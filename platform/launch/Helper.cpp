/*
 * Runs other programs, either waiting for them with a time limit or leaving them to run. Both ways
 * go through spawn, which puts the child in its own process group with a clean signal state.
 * runHelper gathers the child's stderr through a pipe until it closes or the deadline passes, then
 * collects the exit status or kills the group. startHelper discards the output and lets a detached
 * thread collect the child.
 */
#include "platform/launch/Helper.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace suite::launch {

namespace {

constexpr std::size_t kMaxErrorText = 64 * 1024;

// The child's environment: ours with the given variables added or replaced.
std::vector<std::string> childEnvironment(const Environment& environment) {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    // An entry without '=' is compared whole, as substr then runs to the end. With HOME=/a
    // inherited and HOME given as /b, only HOME=/b is passed on.
    const std::string name = entry.substr(0, eq);
    bool replaced = false;
    for (const auto& [key, value] : environment) replaced = replaced || key == name;
    if (!replaced) out.push_back(entry);
  }
  for (const auto& [key, value] : environment) out.push_back(key + "=" + value);
  return out;
}

// The pointers lead into `strings`, which must outlive them unchanged. The closing null marks the
// end of the array for the spawn call.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Spawns with stdin and stdout on /dev/null and stderr on `errFd` (or
// /dev/null when -1), in a process group of its own.
pid_t spawn(const std::vector<std::string>& argv, const Environment& environment, int errFd, std::string* why) {
  if (argv.empty() || argv.front().empty()) {
    if (why) *why = "no program named";
    return -1;
  }
  std::vector<std::string> args = argv;
  std::vector<std::string> env = childEnvironment(environment);
  auto argp = pointers(args);
  auto envp = pointers(env);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The pipe's descriptors are close-on-exec, but the copy made by dup2 is not, so the program
  // keeps just its stderr.
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Group 0 means a new group numbered like the child's pid; runHelper's kill of -pid relies on
  // it.
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // Blocked and ignored signals would otherwise be inherited by the new program, which might then
  // not react to SIGTERM.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);

  pid_t pid = -1;
  // Searches PATH when the name has no slash. The error comes back as the result, not in errno.
  const int rc = posix_spawnp(&pid, args.front().c_str(), &actions, &attr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    if (why) *why = "cannot start " + args.front() + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

}  // namespace

HelperResult runHelper(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                       const Environment& environment) {
  HelperResult result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  // The parent's write end is closed right after this; while it stayed open, read would never
  // report the end of the output.
  const pid_t pid = spawn(argv, environment, fds[1], &result.error);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return result;
  }
  result.started = true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool open = true;
  char buf[4096];
  while (open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // Waits at most a second at a time, which keeps a long timeout within int. The time left is
    // worked out anew each round, so an interrupted poll does not extend the deadline.
    const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (n < 0 && errno != EINTR) break;
    if (n <= 0) continue;
    const ssize_t got = ::read(fds[0], buf, sizeof buf);
    if (got > 0) {
      // Beyond 64 KiB the text is dropped but still read, so that a talkative child does not block
      // on a full pipe.
      if (result.error.size() < kMaxErrorText)
        result.error.append(buf, std::min<std::size_t>(static_cast<std::size_t>(got), kMaxErrorText - result.error.size()));
    } else if (got == 0 || errno != EINTR) {
      open = false;
    }
  }
  ::close(fds[0]);
  int status = 0;
  if (!result.timedOut) {
    // The pipe closed: the program (or what it left running) ended its output.
    while (true) {
      // A program can close stderr and go on running, so its exit is polled for under the same
      // deadline instead of waited for without limit.
      const pid_t w = ::waitpid(pid, &status, WNOHANG);
      if (w == pid) break;
      if (w < 0 && errno != EINTR) return result;
      if (std::chrono::steady_clock::now() >= deadline) {
        result.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The child has not been collected yet, so its pid cannot have been reused. The negative pid
  // also reaches processes it started that stayed in its group; the wait then removes the zombie.
  if (result.timedOut) {
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return result;
  }
  // A program ended by a signal has no exit code, so the field keeps its initial value.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

pid_t startHelper(const std::vector<std::string>& argv, const Environment& environment) {
  const pid_t pid = spawn(argv, environment, -1, nullptr);
  if (pid > 0) {
    // Without this wait the ended child would stay a zombie as long as this process lives. Once it
    // is collected, the returned pid may come to name another process.
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return pid;
}

}  // namespace suite::launch
