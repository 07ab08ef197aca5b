// The uninstaller's controller, free of any window system: the window (a thin
// Qt view) shows its look and presses its one button.
//
// An uninstall: rights are asked for by running the helper's check step
// through pkexec (refused or cancelled: nothing happens); the four programs
// of the suite are asked to quit and waited for (one still running stops the
// uninstall before anything is removed); the installer's desktop alias goes;
// then the root helper runs the steps 0 to 90 in order, each waited for,
// stopping at the first failure, which is shown instead of the finished look.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace uninstaller {

// The four programs, in the order they are asked to quit, by process name.
inline const std::vector<std::string> kSuitePrograms{"Vistrel", "Dossimo", "Trigly", "Tessaly"};
// How long a program is given to quit before the uninstall stops.
inline constexpr std::chrono::milliseconds kQuitTimeout{std::chrono::seconds(20)};
// The installer's record in the Preferences folder; its "AliasName" names
// the entry it put on the desktop.
inline constexpr const char* kInstallerRecordName = "DocSuiteInstaller.plist";
inline constexpr const char* kAliasNameKey = "AliasName";

// What one run of the helper with rights answered.
struct RightsResult {
  bool authorized = false;  // false: refused, cancelled, or pkexec missing
  bool ok = false;          // the step was done
  std::string message;      // the helper's reason when it was not
};

struct Services {
  // Runs the root helper at `helperPath` for one step ("0" ... "90") with
  // administrator rights and waits for it.
  std::function<RightsResult(const std::string& helperPath, const std::string& step)> runWithRights;
  // Redraws the window at once (the work runs inside the button's action).
  std::function<void()> display;
  // Closes the main window (the application then quits).
  std::function<void()> closeWindow;
  // The helper's path and the owner it must have (root, but for tests).
  std::string helperPath;
  std::string trustedTop = "/";
  unsigned trustedOwner = 0;
  std::chrono::milliseconds quitTimeout = kQuitTimeout;
};

// The window's three looks, and what shows.
enum class Look { initial, working, finished };
struct ViewState {
  Look look = Look::initial;
  bool uninstButtonEnabled = true;
  int progress = 0;        // 0 to 100
  bool animating = false;  // the bar runs
};

// pkexec's own exit statuses: the user dismissed the dialog, or is not allowed.
inline constexpr int kPkexecDismissed = 126;
inline constexpr int kPkexecNotAuthorized = 127;
// The production runner: /usr/bin/pkexec <helper> <step>.
RightsResult runWithPkexec(const std::string& helperPath, const std::string& step);
// The same through another program that takes pkexec's arguments and answers
// with its exit statuses (the tests' stand-in).
RightsResult runWithRightsProgram(const std::string& program, const std::string& helperPath, const std::string& step);
// The helper's fixed place in the prefix this program was installed in.
std::string installedHelperPath();

class AppController {
 public:
  explicit AppController(Services services);

  void awakeFromNib();
  bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
  // The Uninstall button.
  void uninstAction();

  // Rights: the helper's check step with pkexec; false when refused.
  bool getAuthorizationRef();
  // bin/<program> in the prefix the suite is installed in.
  std::string getApplicationPathByOemName(const std::string& oemName, const std::string& appName) const;
  // True when no program of that process name runs, or when it quit in time
  // after 'aevt'/'quit'.
  bool quitRunningApplication(const std::string& processName);
  // Removes the desktop entry the installer's record names (a plain name
  // inside the desktop folder only), with the user's own rights.
  void removeAliasFromPlistInfo();
  // One step of the helper with rights; false (with the reason kept) when it failed.
  bool removeTargetFilesWithScriptPath(const std::string& helperPath, const std::string& times);

  const ViewState& viewState() const { return state_; }
  // The last failure's text, shown to the user.
  const std::string& lastError() const { return lastError_; }
  // The steps run so far in this uninstall ("0", "5", ...).
  const std::vector<std::string>& stepsRun() const { return stepsRun_; }

 private:
  void show(Look look);
  void display();
  void failWith(const std::string& message);

  Services services_;
  ViewState state_;
  std::string lastError_;
  std::vector<std::string> stepsRun_;
};

}  // namespace uninstaller
