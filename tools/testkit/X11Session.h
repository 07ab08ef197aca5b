// Real-key tests: a private X server (Xvfb, which picks a free display
// itself), a small window manager where focus needs one, the suite's programs
// started from the build tree inside the test's sandbox, driven with xdotool
// (keys and clicks through the XTEST extension, as a keyboard would send
// them, never events sent to one window) and grabbed as pictures.
//
// Every test makes its own session, so tests run side by side on displays of
// their own and share nothing. Every wait is bounded; whatever the session
// started ends with it (and with the test program, should that die first).
#pragma once

#include "tools/testkit/Sandbox.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace suite::test {

using namespace std::chrono_literals;

// Waits until `done` answers true, asking every `poll`; false at `timeout`.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll = 50ms);

// Which windows: by title (an extended regular expression), by class or by
// the process that owns them; empty fields do not restrict.
struct WindowQuery {
  std::string name;
  std::string className;
  pid_t pid = 0;
};

inline WindowQuery windowNamed(std::string name) {
  WindowQuery q;
  q.name = std::move(name);
  return q;
}
inline WindowQuery windowOfClass(std::string className) {
  WindowQuery q;
  q.className = std::move(className);
  return q;
}
inline WindowQuery windowOf(pid_t pid) {
  WindowQuery q;
  q.pid = pid;
  return q;
}

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class X11Session {
 public:
  struct Options {
    int width = 1280;
    int height = 900;
    bool windowManager = true;  // openbox: focus, activation and stacking as on a desktop
    bool tray = false;          // a system tray (trayer) at the screen's top right, for status icons
    std::chrono::milliseconds startTimeout = 20s;
  };

  // Starts the server (and the window manager) for a test whose sandbox is
  // `sandbox`: the programs get its home and folders. started() says whether
  // it came up; error() why not.
  explicit X11Session(const Sandbox& sandbox);
  X11Session(const Sandbox& sandbox, Options options);
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  bool started() const { return started_; }
  const std::string& error() const { return error_; }
  // ":N"
  const std::string& display() const { return display_; }

  // The variables a program of this session runs with (display, Qt on X11).
  std::map<std::string, std::string> environment() const;

  // Starts `program` (a name in the build tree's bin/, or an absolute path)
  // on this display; its output goes to <sandbox>/x11/<program>.<n>.out/.err.
  // Answers its process id (0 when it could not start).
  pid_t launch(const std::string& program, const std::vector<std::string>& args = {},
               const std::map<std::string, std::string>& env = {});
  // Whether a launched program still runs; its exit status once it ended
  // (-1 for a signal), or nothing while it runs at `timeout`.
  bool running(pid_t pid);
  std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds timeout);
  // What a launched program wrote to its standard error so far.
  std::string errorOutput(pid_t pid) const;
  // The message keys it looked up that its strings lack ("program<TAB>key"
  // lines): the raw keys it could have shown.
  std::vector<std::string> missingStrings(pid_t pid) const;

  // Runs xdotool with these arguments on this display, bounded in time.
  RunResult xdotool(const std::vector<std::string>& args, std::chrono::milliseconds timeout = 10s) const;

  // The visible windows that match, in xdotool's order.
  std::vector<std::string> windows(const WindowQuery& query) const;
  // The first visible window that matches, waited for; "" at the timeout.
  std::string waitForWindow(const WindowQuery& query, std::chrono::milliseconds timeout = 20s) const;
  // Waits until no visible window matches.
  bool waitForNoWindow(const WindowQuery& query, std::chrono::milliseconds timeout = 10s) const;

  std::string windowName(const std::string& window) const;
  WindowGeometry geometry(const std::string& window) const;
  // Whether the window is shown on the screen as a window of its own, not a
  // pop-up menu or tooltip laid over others (those bypass the window
  // manager, and a menu closing as a panel opens is gone a moment later).
  bool isShownWindow(const std::string& window) const;
  // The window with the frame its window manager draws around it (title bar,
  // borders), as the window manager tells it; the inside alone when unframed.
  WindowGeometry outerGeometry(const std::string& window) const;
  // The part of the screen the window manager gives to windows (the screen
  // less panels and the tray); the whole screen when it tells none.
  WindowGeometry workArea() const;
  // The system tray's panel ("" without one).
  std::string trayWindow() const;
  // Right-clicks the status icon at the tray's right end until its menu, a
  // window of class `className`, opens (the icon comes a moment after its
  // program starts); false at the timeout.
  bool openStatusIconMenu(const std::string& className, std::chrono::milliseconds timeout = 20s) const;

  // The window that has the keyboard focus ("" when none).
  std::string focusedWindow() const;
  // Raises and focuses the window, and waits until it has the focus.
  bool activate(const std::string& window, std::chrono::milliseconds timeout = 10s) const;

  // Keys as xdotool names them ("ctrl+a", "Delete", "F2", "ctrl+plus"),
  // pressed on whatever has the focus, the modifiers held now released first.
  bool key(const std::string& keys) const;
  bool type(const std::string& text) const;
  // Moves the pointer to a point of the screen (or of a window) and clicks.
  bool moveTo(int x, int y) const;
  bool click(int x, int y, int button = 1) const;
  bool clickIn(const std::string& window, int x, int y, int button = 1) const;

  // A PNG of the whole screen, or of one window, at <sandbox>/x11/<name>.png;
  // answers its path ("" on failure).
  std::string grab(const std::string& name, const std::string& window = {}) const;

 private:
  struct Child {
    pid_t pid = 0;
    std::string name;
    std::string errPath;
    std::string missingPath;
    bool reaped = false;
    int status = 0;
  };
  pid_t spawn(const std::string& exe, const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env, const std::string& outName, int keepFd = -1);
  Child* child(pid_t pid);
  const Child* child(pid_t pid) const;
  bool start(const Options& options);
  // Ends what the launched programs started that outlives them, as the
  // session ends.
  void endStrays();

  std::string root_;
  std::string display_;
  bool started_ = false;
  std::string error_;
  std::vector<Child> children_;  // the server first, the window manager, then the programs
  int launched_ = 0;
};

}  // namespace suite::test
