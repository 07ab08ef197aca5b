#include "tools/testkit/Sandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace suite::test {

namespace {
const char* kVars[][2] = {
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "home/.config"},
    {"XDG_DATA_HOME", "home/.local/share"},
    {"XDG_CACHE_HOME", "home/.cache"},
    {"XDG_STATE_HOME", "home/.local/state"},
    {"XDG_RUNTIME_DIR", "run"},
    {"TMPDIR", "tmp"},
    // GoogleTest's TempDir() looks here before TMPDIR.
    {"TEST_TMPDIR", "tmp"},
    // The scanner tests see only SANE's test backend, never a real device.
    {"SANE_CONFIG_DIR", "sane"},
};
constexpr char kCupsSocket[] = "cups/cups.sock";
}

Sandbox::Sandbox() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base == '/' ? base : "/tmp") + "/suite-test-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = fs::canonical(tmpl).string();
  for (auto& v : kVars) {
    const char* old = std::getenv(v[0]);
    if (old) saved_[v[0]] = old;
    else unset_.push_back(v[0]);
    std::string p = root_ + "/" + v[1];
    fs::create_directories(p);
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
    ::setenv(v[0], p.c_str(), 1);
  }
  // Printing sees only a scheduler the test starts itself, on this socket
  // (path("cups/cups.sock"); nothing listens there otherwise), never the
  // machine's queues or its default paper.
  if (const char* old = std::getenv("CUPS_SERVER")) saved_["CUPS_SERVER"] = old;
  else unset_.push_back("CUPS_SERVER");
  ::setenv("CUPS_SERVER", (root_ + "/" + kCupsSocket).c_str(), 1);
  fs::create_directories(root_ + "/home/Documents");
  write("sane/dll.conf", "test\n");
  write("sane/test.conf", "number_of_devices 2\n");
}

Sandbox::~Sandbox() {
  for (auto& [k, v] : saved_) ::setenv(k.c_str(), v.c_str(), 1);
  for (auto& k : unset_) ::unsetenv(k.c_str());
  std::error_code ec;
  // Tests may leave read-only folders behind; make them removable first.
  for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(root_, ec);
}

std::string offscreenPlatformWithScreen(const Sandbox& sandbox, int width, int height, bool frameMargins) {
  const std::string screen = sandbox.write(
      "offscreen-screen.json", std::string(frameMargins ? "{" : R"({"windowFrameMargins":false,)") +
                                   R"("screens":[{"name":"main","x":0,"y":0,"width":)" + std::to_string(width) +
                                   R"(,"height":)" + std::to_string(height) +
                                   R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
  return "offscreen:configfile=" + screen;
}

std::string Sandbox::write(const std::string& rel, const std::string& bytes) const {
  std::string p = path(rel);
  fs::create_directories(fs::path(p).parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

bool Sandbox::asOrdinaryUser(const std::function<bool()>& check) const {
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  if (root) {
    // The sandbox becomes the ordinary user's; root, removing it later, is
    // not hindered by that.
    std::error_code ec;
    ::lchown(root_.c_str(), kNobody, kNobody);
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
      ::lchown(it->path().c_str(), kNobody, kNobody);
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                 ::setresuid(kNobody, kNobody, kNobody) != 0))
      ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string sourceDir() {
  if (const char* s = std::getenv("SUITE_SOURCE_DIR")) return s;
  return SUITE_TESTKIT_SOURCE_DIR;
}

std::string buildDir() {
  if (const char* s = std::getenv("SUITE_BUILD_DIR")) return s;
  std::error_code ec;
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  return exe.parent_path().parent_path().string();
}

std::string fixture(const std::string& rel) { return sourceDir() + "/" + rel; }

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ChildStart::ChildStart(const std::string& exe, const std::vector<std::string>& args,
                       const std::map<std::string, std::string>& env, bool dropEmpty) {
  for (char** e = environ; *e; ++e) {
    std::string kv = *e;
    const auto eq = kv.find('=');
    if (eq != std::string::npos && env.count(kv.substr(0, eq))) continue;
    envStrings.push_back(std::move(kv));
  }
  for (const auto& [k, v] : env)
    if (!dropEmpty || !v.empty()) envStrings.push_back(k + "=" + v);
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  argStrings.push_back(exe);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, std::chrono::milliseconds timeout,
                     const std::string& stdinText) {
  RunResult r;
  std::string exe = program.find('/') == std::string::npos ? buildDir() + "/bin/" + program : program;

  ChildStart start(exe, args, env);

  int outPipe[2], errPipe[2], inPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) || ::pipe2(errPipe, O_CLOEXEC) || ::pipe2(inPipe, O_CLOEXEC)) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
  posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, exe.c_str(), &fa, nullptr, start.argv.data(), start.envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ::close(inPipe[0]);
  if (rc != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    ::close(inPipe[1]);
    r.err = std::string("spawn failed: ") + std::strerror(rc);
    return r;
  }
  if (!stdinText.empty()) {
    ssize_t ignored = ::write(inPipe[1], stdinText.data(), stdinText.size());
    (void)ignored;
  }
  ::close(inPipe[1]);

  auto deadline = std::chrono::steady_clock::now() + timeout;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    int n = ::poll(fds, 2, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(got));
      else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && !r.timedOut) r.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  return r;
}

}  // namespace suite::test
