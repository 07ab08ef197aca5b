#include "tools/testkit/X11Session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace suite::test {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr const char* kOpenbox = "/usr/bin/openbox";
constexpr const char* kTouch = "/usr/bin/touch";
constexpr const char* kImport = "/usr/bin/import";
constexpr const char* kXprop = "/usr/bin/xprop";
constexpr const char* kXwininfo = "/usr/bin/xwininfo";
constexpr const char* kTrayer = "/usr/bin/trayer";
constexpr const char* kTrayWidth = "160";
constexpr const char* kTrayHeight = "24";
constexpr int kDisplayFd = 3;                       // where Xvfb writes its display number
constexpr auto kStopGrace = 3s;                     // between asking a child to end and killing it
constexpr int kKeyDelayMs = 40;                     // between the keys of one xdotool call
constexpr const char* kScreenDepth = "24";

std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

bool exists(const char* path) { return ::access(path, X_OK) == 0; }

// The variable every launched program gets (see launch()), naming a file of
// this session's folder; what those programs start inherits it.
constexpr const char* kMissingStringsVariable = "SUITE_MISSING_STRINGS";

// Whether the process's environment gives `variable` a value that begins
// with `prefix`.
bool hasVariableUnder(pid_t pid, const std::string& variable, const std::string& prefix) {
  const std::string want = variable + "=" + prefix;
  const std::string environment = readAll("/proc/" + std::to_string(pid) + "/environ");
  for (std::size_t at = 0; at < environment.size();) {
    const std::size_t end = std::min(environment.find('\0', at), environment.size());
    if (environment.compare(at, want.size(), want) == 0) return true;
    at = end + 1;
  }
  return false;
}

// The processes that have the variable so, by id.
std::vector<pid_t> processesWithVariableUnder(const std::string& variable, const std::string& prefix) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto pid = static_cast<pid_t>(std::stol(name));
    if (hasVariableUnder(pid, variable, prefix)) out.push_back(pid);
  }
  return out;
}

// Sends `signal` to the process while it still has the variable so: held
// by a descriptor of the process taken before the second look, an id that
// another process took meanwhile is never signalled.
void signalIfStillUnder(pid_t pid, const std::string& variable, const std::string& prefix, int signal) {
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (process < 0) return;
  if (hasVariableUnder(pid, variable, prefix)) ::syscall(SYS_pidfd_send_signal, process, signal, nullptr, 0);
  ::close(process);
}

}  // namespace

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, std::chrono::milliseconds poll) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(poll);
  }
}

X11Session::X11Session(const Sandbox& sandbox) : X11Session(sandbox, Options{}) {}

X11Session::X11Session(const Sandbox& sandbox, Options options) : root_(sandbox.path("x11")) {
  std::filesystem::create_directories(root_);
  started_ = start(options);
}

bool X11Session::start(const Options& options) {
  for (const char* tool : {kXvfb, kXdotool, kImport, kTouch})
    if (!exists(tool)) {
      error_ = std::string(tool) + " is missing: run scripts/deps.sh";
      return false;
    }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error_ = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  const std::string screen = std::to_string(options.width) + "x" + std::to_string(options.height) + "x" + kScreenDepth;
  const pid_t server = spawn(kXvfb, {"-displayfd", std::to_string(kDisplayFd), "-screen", "0", screen, "-nolisten", "tcp",
                                     "-noreset"},
                             {}, "Xvfb", fds[1]);
  ::close(fds[1]);
  if (!server) {
    ::close(fds[0]);
    error_ = "Xvfb did not start";
    return false;
  }
  // The server writes the display number it took once it listens.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + options.startTimeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[32];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  ::close(fds[0]);
  number = trim(number);
  if (number.empty()) {
    error_ = "Xvfb gave no display: " + readAll(children_.front().errPath);
    return false;
  }
  display_ = ":" + number;
  if (!options.windowManager) return true;

  if (!exists(kOpenbox)) {
    error_ = std::string(kOpenbox) + " is missing: run scripts/deps.sh";
    return false;
  }
  // Openbox runs its start-up command once it manages the screen; a window
  // mapped before then (after it took the screen, while it sets itself up)
  // can stay unmapped for good.
  const std::string ready = root_ + "/openbox.ready";
  if (!spawn(kOpenbox, {"--sm-disable", "--startup", std::string(kTouch) + " " + ready}, environment(), "openbox")) {
    error_ = "openbox did not start";
    return false;
  }
  if (!waitUntil([&] { return ::access(ready.c_str(), F_OK) == 0; }, options.startTimeout, 50ms)) {
    error_ = "openbox did not take the screen: " + readAll(children_.back().errPath);
    return false;
  }
  if (!options.tray) return true;
  if (!exists(kTrayer)) {
    error_ = std::string(kTrayer) + " is missing: run scripts/deps.sh";
    return false;
  }
  if (!spawn(kTrayer, {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", kTrayWidth, "--height",
                       kTrayHeight},
             environment(), "trayer")) {
    error_ = "trayer did not start";
    return false;
  }
  const bool shown = waitUntil([&] { return !trayWindow().empty(); }, options.startTimeout, 100ms);
  if (!shown) error_ = "the tray never showed: " + readAll(children_.back().errPath);
  return shown;
}

std::string X11Session::trayWindow() const {
  const auto w = lines(xdotool({"search", "--onlyvisible", "--name", "^panel$"}).out);
  return w.empty() ? std::string() : w.front();
}

bool X11Session::openStatusIconMenu(const std::string& className, std::chrono::milliseconds timeout) const {
  // Where the status icon sits: the tray's right end, half its height in.
  constexpr int kIconInset = 12;
  // The icon and its tooltip are windows of the program's too: the menu is
  // the one several times taller than the tray.
  constexpr int kMenuTallerThan = 3;
  const WindowGeometry tray = geometry(trayWindow());
  auto menuShown = [&] {
    for (const std::string& w : windows(windowOfClass(className)))
      if (geometry(w).height > kMenuTallerThan * tray.height) return true;
    return false;
  };
  return waitUntil(
      [&] {
        // Onto the icon and click at once: the tooltip that comes after a
        // moment's rest would take the click.
        click(tray.x + tray.width - kIconInset, tray.y + tray.height / 2, 3);
        if (waitUntil(menuShown, 2s)) return true;
        key("Escape");
        moveTo(tray.x - kIconInset, tray.y + kMenuTallerThan * tray.height);
        return false;
      },
      timeout, 200ms);
}

X11Session::~X11Session() {
  // The programs first (they may still want the server to close cleanly),
  // then the window manager, then the server: each asked, then killed.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (it->reaped) continue;
    ::kill(-it->pid, SIGTERM);
    const bool ended = waitUntil(
        [&] {
          int status = 0;
          return ::waitpid(it->pid, &status, WNOHANG) == it->pid;
        },
        kStopGrace, 20ms);
    if (!ended) {
      ::kill(-it->pid, SIGKILL);
      ::waitpid(it->pid, nullptr, 0);
    }
    it->reaped = true;
  }
  endStrays();
}

void X11Session::endStrays() {
  // A program may start one of its own in a session of its own (a helper
  // that outlives its client): such a stray is no child of ours, and would
  // run on after the test, its sandbox gone.
  const std::string ours = root_ + "/";
  const std::vector<pid_t> strays = processesWithVariableUnder(kMissingStringsVariable, ours);
  if (strays.empty()) return;
  for (const pid_t pid : strays) signalIfStillUnder(pid, kMissingStringsVariable, ours, SIGTERM);
  const bool ended = waitUntil([&] { return processesWithVariableUnder(kMissingStringsVariable, ours).empty(); },
                               kStopGrace, 20ms);
  if (!ended)
    for (const pid_t pid : processesWithVariableUnder(kMissingStringsVariable, ours))
      signalIfStillUnder(pid, kMissingStringsVariable, ours, SIGKILL);
}

std::map<std::string, std::string> X11Session::environment() const {
  return {{"DISPLAY", display_},
          {"QT_QPA_PLATFORM", "xcb"},
          // Nothing outside the session: no desktop's bus, no accessibility bridge.
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root_ + "/no-bus"},
          {"NO_AT_BRIDGE", "1"},
          {"QT_ACCESSIBILITY", "0"},
          {"XAUTHORITY", root_ + "/no-xauthority"},
          {"WAYLAND_DISPLAY", ""}};
}

pid_t X11Session::spawn(const std::string& exe, const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& env, const std::string& outName, int keepFd) {
  Child c;
  c.name = outName;
  const std::string outPath = root_ + "/" + outName + ".out";
  c.errPath = root_ + "/" + outName + ".err";

  // Everything the child needs is made before fork: after it, only calls
  // that are safe in a child of a threaded program.
  ChildStart start(exe, args, env, /*dropEmpty=*/true);

  const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(c.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || err < 0 || in < 0) {
    for (int fd : {out, err, in})
      if (fd >= 0) ::close(fd);
    return 0;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Its own process group, so that what it starts ends with it; and it
    // dies with the test program.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (keepFd >= 0) ::dup2(keepFd, kDisplayFd);
    ::execve(start.argv[0], start.argv.data(), start.envp.data());
    ::_exit(127);
  }
  for (int fd : {out, err, in}) ::close(fd);
  if (pid < 0) return 0;
  ::setpgid(pid, pid);  // also from here, so it holds before the first kill
  c.pid = pid;
  children_.push_back(c);
  return pid;
}

X11Session::Child* X11Session::child(pid_t pid) {
  for (Child& c : children_)
    if (c.pid == pid) return &c;
  return nullptr;
}

const X11Session::Child* X11Session::child(pid_t pid) const {
  for (const Child& c : children_)
    if (c.pid == pid) return &c;
  return nullptr;
}

pid_t X11Session::launch(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env) {
  if (!started_) return 0;
  const std::string exe = program.find('/') == std::string::npos ? buildDir() + "/bin/" + program : program;
  auto all = environment();
  for (const auto& [k, v] : env) all[k] = v;
  const std::string name = std::filesystem::path(program).filename().string() + "." + std::to_string(++launched_);
  const std::string missing = root_ + "/" + name + ".missing";
  all[kMissingStringsVariable] = missing;
  const pid_t pid = spawn(exe, args, all, name);
  if (Child* c = child(pid)) c->missingPath = missing;
  return pid;
}

bool X11Session::running(pid_t pid) { return !waitForExit(pid, 0ms).has_value(); }

std::optional<int> X11Session::waitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  Child* c = child(pid);
  if (!c) return -1;
  waitUntil(
      [&] {
        if (c->reaped) return true;
        if (::waitpid(pid, &c->status, WNOHANG) == pid) c->reaped = true;
        return c->reaped;
      },
      timeout, 20ms);
  if (!c->reaped) return std::nullopt;
  return WIFEXITED(c->status) ? WEXITSTATUS(c->status) : -1;
}

std::string X11Session::errorOutput(pid_t pid) const {
  const Child* c = child(pid);
  return c ? readAll(c->errPath) : std::string();
}

std::vector<std::string> X11Session::missingStrings(pid_t pid) const {
  const Child* c = child(pid);
  return c && !c->missingPath.empty() ? lines(readAll(c->missingPath)) : std::vector<std::string>{};
}

RunResult X11Session::xdotool(const std::vector<std::string>& args, std::chrono::milliseconds timeout) const {
  return runProgram(kXdotool, args, environment(), timeout);
}

std::vector<std::string> X11Session::windows(const WindowQuery& q) const {
  std::vector<std::string> args{"search", "--onlyvisible"};
  int criteria = 0;
  if (!q.name.empty()) args.insert(args.end(), {"--name", q.name}), ++criteria;
  if (!q.className.empty()) args.insert(args.end(), {"--class", q.className}), ++criteria;
  if (q.pid) args.insert(args.end(), {"--pid", std::to_string(q.pid)}), ++criteria;
  if (criteria > 1) args.insert(args.begin() + 1, "--all");
  if (criteria == 0) args.emplace_back(".*");
  return lines(xdotool(args).out);
}

std::string X11Session::waitForWindow(const WindowQuery& q, std::chrono::milliseconds timeout) const {
  std::string found;
  waitUntil(
      [&] {
        const auto w = windows(q);
        if (!w.empty()) found = w.front();
        return !found.empty();
      },
      timeout, 100ms);
  return found;
}

bool X11Session::waitForNoWindow(const WindowQuery& q, std::chrono::milliseconds timeout) const {
  return waitUntil([&] { return windows(q).empty(); }, timeout, 100ms);
}

std::string X11Session::windowName(const std::string& window) const {
  return trim(xdotool({"getwindowname", window}).out);
}

WindowGeometry X11Session::geometry(const std::string& window) const {
  // xwininfo's absolute corner is where the window's inside sits on the
  // screen; the position getwindowgeometry reports for a window the window
  // manager has framed counts the frame's title bar and border twice.
  WindowGeometry g;
  for (const std::string& line :
       lines(runProgram(kXwininfo, {"-display", display_, "-id", window}, environment(), 10s).out)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto start = line.find_first_not_of(' ');
    const std::string k = line.substr(start, colon - start);
    const int v = std::atoi(line.c_str() + colon + 1);
    if (k == "Absolute upper-left X") g.x = v;
    else if (k == "Absolute upper-left Y") g.y = v;
    else if (k == "Width") g.width = v;
    else if (k == "Height") g.height = v;
  }
  return g;
}

bool X11Session::isShownWindow(const std::string& window) const {
  bool viewable = false, popup = false;
  for (const std::string& line :
       lines(runProgram(kXwininfo, {"-display", display_, "-id", window}, environment(), 10s).out)) {
    if (line.find("Map State: IsViewable") != std::string::npos) viewable = true;
    if (line.find("Override Redirect State: yes") != std::string::npos) popup = true;
  }
  return viewable && !popup;
}

namespace {
// The numbers of an xprop line "NAME(CARDINAL) = 1, 2, 3" (none when unset).
std::vector<int> cardinals(const std::string& line) {
  std::vector<int> numbers;
  const auto eq = line.find('=');
  if (eq == std::string::npos) return numbers;
  std::istringstream in(line.substr(eq + 1));
  std::string item;
  while (std::getline(in, item, ',')) numbers.push_back(std::atoi(item.c_str()));
  return numbers;
}
}  // namespace

WindowGeometry X11Session::outerGeometry(const std::string& window) const {
  WindowGeometry g = geometry(window);
  const auto extents =
      cardinals(runProgram(kXprop, {"-display", display_, "-id", window, "_NET_FRAME_EXTENTS"}, environment(), 10s).out);
  if (extents.size() == 4) {  // left, right, top, bottom
    g.x -= extents[0];
    g.y -= extents[2];
    g.width += extents[0] + extents[1];
    g.height += extents[2] + extents[3];
  }
  return g;
}

WindowGeometry X11Session::workArea() const {
  const auto area = cardinals(runProgram(kXprop, {"-display", display_, "-root", "_NET_WORKAREA"}, environment(), 10s).out);
  if (area.size() >= 4) return {area[0], area[1], area[2], area[3]};
  WindowGeometry screen;
  for (const std::string& line : lines(xdotool({"getdisplaygeometry"}).out)) {
    std::istringstream in(line);
    in >> screen.width >> screen.height;
  }
  return screen;
}

std::string X11Session::focusedWindow() const { return trim(xdotool({"getwindowfocus", "-f"}).out); }

bool X11Session::activate(const std::string& window, std::chrono::milliseconds timeout) const {
  xdotool({"windowactivate", window}, timeout);
  return waitUntil(
      [&] {
        if (trim(xdotool({"getactivewindow"}).out) == window) return true;
        return focusedWindow() == window;
      },
      timeout, 50ms);
}

bool X11Session::key(const std::string& keys) const {
  return xdotool({"key", "--clearmodifiers", "--delay", std::to_string(kKeyDelayMs), keys}).exitCode == 0;
}

bool X11Session::type(const std::string& text) const {
  return xdotool({"type", "--clearmodifiers", "--delay", std::to_string(kKeyDelayMs), text}).exitCode == 0;
}

bool X11Session::moveTo(int x, int y) const {
  return xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}).exitCode == 0;
}

bool X11Session::click(int x, int y, int button) const {
  // One xdotool run, the move unsynced: the move and the click reach the
  // server in order, and a second click at the same point (a retried click)
  // does not wait for ever for a pointer that is already there to move.
  return xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)}).exitCode == 0;
}

bool X11Session::clickIn(const std::string& window, int x, int y, int button) const {
  // The point is taken relative to the window by the server itself.
  // One xdotool run: the move and the click reach the server in order (a
  // move with --sync to where the pointer already is may wait for ever).
  return xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", std::to_string(button)})
             .exitCode == 0;
}

std::string X11Session::grab(const std::string& name, const std::string& window) const {
  const std::string path = root_ + "/" + name + ".png";
  const RunResult r = runProgram(kImport, {"-display", display_, "-window", window.empty() ? "root" : window, path},
                                 environment(), 20s);
  return r.exitCode == 0 ? path : std::string();
}

}  // namespace suite::test
