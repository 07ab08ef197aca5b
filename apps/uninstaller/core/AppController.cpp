/*
 * Carries out an uninstall from start to end inside the button's action, so the caller is blocked
 * until it succeeds or stops. Nothing is removed until the helper has been checked, rights were
 * granted and the suite's programs are gone; the order in uninstAction ensures this. Running the
 * helper, redrawing and closing the window go through the callbacks in Services. Progress is
 * written to the view state first and then drawn, as the window only reads that state. An error
 * ends in the initial look with an alert, so the user can try again.
 */
#include "apps/uninstaller/core/AppController.h"

#include "apps/uninstaller/helper/RemovalSteps.h"
#include "platform/bundle/Bundle.h"
#include "platform/events/Send.h"
#include "platform/files/Files.h"
#include "platform/launch/Helper.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace uninstaller {

namespace {

constexpr const char* kPkexec = "/usr/bin/pkexec";
// pkexec waits for the user to answer the password dialog.
constexpr std::chrono::minutes kRightsTimeout{10};
constexpr int kProgressMax = 100;
// The progress value is also the step number handed to the helper, so this must stay in line with
// the step size the helper accepts.
constexpr int kProgressStep = 5;

// Each "%@" of a localized format filled with the values in order.
std::string fill(std::string format, const std::vector<std::string>& values) {
  std::size_t at = 0;
  for (const std::string& v : values) {
    // The search resumes behind the inserted value, so a "%@" inside a value is not filled in
    // turn. With "%@ and %@" and the values A and B, the first pass gives "A and %@", the second
    // finds the mark at 6 and gives "A and B". Surplus values are ignored.
    at = format.find("%@", at);
    if (at == std::string::npos) break;
    format.replace(at, 2, v);
    at += v.size();
  }
  return format;
}

// The text goes in as an argument, not as the format, so a percent sign in a path or message does
// no harm.
void logLine(const std::string& text) { ::syslog(LOG_INFO, "%s", text.c_str()); }

}  // namespace

RightsResult runWithPkexec(const std::string& helperPath, const std::string& step) {
  return runWithRightsProgram(kPkexec, helperPath, step);
}

RightsResult runWithRightsProgram(const std::string& program, const std::string& helperPath, const std::string& step) {
  RightsResult r;
  const auto run = suite::launch::runHelper({program, helperPath, step}, kRightsTimeout);
  if (!run.started) return r.message = run.error, r;
  // A refusal leaves the message empty and authorized false, which callers tell apart from a step
  // that ran and failed.
  if (run.exitCode == kPkexecDismissed || run.exitCode == kPkexecNotAuthorized) return r;
  // Any other exit status counts as authorized, including that of a helper that ran out of time;
  // ok and the message then tell how the step went.
  r.authorized = true;
  r.ok = run.exitCode == 0;
  r.message = run.timedOut ? "the helper did not finish in time" : run.error;
  while (!r.message.empty() && r.message.back() == '\n') r.message.pop_back();
  return r;
}

std::string installedHelperPath() {
  char buf[4096];
  // readlink does not end the text with a zero byte, so the string is built from the returned
  // length. If it fails, the path of this program is taken as empty.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  const std::string self = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
  return suite::bundle::prefixForExecutable(self) + "/" + std::string(kHelperFolder) + "/" + std::string(kHelperName);
}

AppController::AppController(Services services) : services_(std::move(services)) {}

void AppController::awakeFromNib() {
  // The system is always new enough: no version alert here.
  state_ = ViewState{};
  display();
}

// Only the initial look enables the button, so it is off while an uninstall runs. Progress and
// animation are not touched here: callers set them beforehand so that one redraw shows everything.
void AppController::show(Look look) {
  state_.look = look;
  state_.uninstButtonEnabled = look == Look::initial;
  display();
}

void AppController::display() {
  if (services_.display) services_.display();
}

void AppController::failWith(const std::string& message) {
  lastError_ = message;
  logLine("uninstall failed: " + message);
  // The window is put back to its initial look before the alert opens, so no running bar stands
  // behind it while the user reads.
  state_.animating = false;
  state_.progress = 0;
  show(Look::initial);
  suite::ui::Alert alert = suite::ui::makeAlert(" ", "MsgUninstallFailed", "OK");
  alert.message = fill(alert.message, {message});
  suite::ui::runAlert(alert);
}

bool AppController::getAuthorizationRef() {
  // Step 0 removes nothing; it asks for the rights and proves that the helper can run. A refusal
  // ends quietly with false, while a helper that ran and failed also raises the alert.
  const RightsResult r = services_.runWithRights(services_.helperPath, "0");
  if (r.authorized && !r.ok) {
    failWith(r.message);
    return false;
  }
  return r.authorized;
}

std::string AppController::getApplicationPathByOemName(const std::string& /*oemName*/, const std::string& appName) const {
  std::string path = suite::bundle::programPath(appName);
  logLine(path);
  return path;
}

bool AppController::quitRunningApplication(const std::string& processName) {
  bool asked = false;
  for (const auto& p : suite::process::runningProcesses()) {
    logLine(p.programPath + " " + p.name);
    // The program as it runs, by its process name, wherever it was started from.
    if (p.name != processName) continue;
    suite::events::AppleEvent quit;
    quit.eventClass = suite::events::fourCC("aevt");
    quit.eventID = suite::events::fourCC("quit");
    quit.target = p.signature;
    const OSErr err = suite::events::sendEvent(quit, suite::events::kAENoReply);
    // procNotFound means the program ended between the listing and the request, which is as good
    // as quitting. Any other error gives up at once, without asking further instances.
    if (err != noErr && err != procNotFound) return false;
    asked = true;
  }
  // With no match in the list, a second look catches a program started since the list was taken.
  if (!asked) return !suite::process::isProcessRunning(processName);
  return suite::process::waitUntilGone(processName, services_.quitTimeout);
}

void AppController::removeAliasFromPlistInfo() {
  const std::string record = suite::files::joinPath(suite::files::preferencesFolder(), kInstallerRecordName);
  struct stat st{};
  // lstat does not follow links, so only a regular file is accepted as the record. Each failure
  // from here on returns silently: a missing alias must not stop the uninstall.
  if (::lstat(record.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  suite::plist::Value root;
  if (suite::plist::readFile(record, root) != suite::plist::Status::ok) return;
  const auto* dict = root.get<suite::plist::Dict>();
  if (!dict) return;
  const std::string name = dict->string(kAliasNameKey);
  // One entry of the desktop folder, nothing else: no path, no "." or "..".
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return;
  const std::string alias = suite::files::joinPath(suite::files::desktopFolder(), name);
  if (::lstat(alias.c_str(), &st) != 0) return;
  // The link or file itself (never what a link points to); a folder only when empty.
  if (S_ISDIR(st.st_mode)) ::rmdir(alias.c_str());
  else ::unlink(alias.c_str());
}

bool AppController::removeTargetFilesWithScriptPath(const std::string& helperPath, const std::string& times) {
  logLine("Before Remove files");
  // Noted before the run, so a step that fails is in the list too. The earlier rights check does
  // not pass through here and is not listed.
  stepsRun_.push_back(times);
  const RightsResult r = services_.runWithRights(helperPath, times);
  logLine("Execuate Shell Script");
  if (r.authorized && r.ok) return true;
  lastError_ = r.authorized ? r.message : "administrator rights were refused at step " + times;
  return false;
}

void AppController::uninstAction() {
  const std::string helper = services_.helperPath;
  stepsRun_.clear();
  lastError_.clear();
  // Only a helper nobody but its owner can have changed is ever run with rights.
  if (std::string why = checkTrustedChain(helper, services_.trustedTop, services_.trustedOwner); !why.empty()) {
    failWith(why);
    return;
  }
  if (!getAuthorizationRef()) return;

  show(Look::working);
  for (const std::string& program : kSuitePrograms) {
    getApplicationPathByOemName("QX", program);
    // The first program that stays open ends the uninstall; those already asked to quit are not
    // started again.
    if (quitRunningApplication(program)) continue;
    suite::ui::Alert alert = suite::ui::makeAlert(" ", "MsgCurrentRunningApplication", "OK");
    alert.message = fill(alert.message, {program, program});
    lastError_ = alert.message;
    show(Look::initial);
    if (suite::ui::runAlert(alert) == suite::ui::NSAlertDefaultReturn && services_.closeWindow) services_.closeWindow();
    return;  // nothing is removed while one of them runs
  }
  removeAliasFromPlistInfo();

  state_.animating = true;
  state_.progress = 0;
  display();
  // The loop makes 21 passes, from 0 to 100 by 5. Up to kLastStep each pass runs the helper and
  // waits for it; later passes only move the bar. Step 0 runs again here, harmlessly. Progress is
  // raised after a step succeeds, so the bar never shows work not yet done.
  for (int step = 0; step <= kProgressMax; step += kProgressStep) {
    logLine(helper);
    if (step <= kLastStep && !removeTargetFilesWithScriptPath(helper, std::to_string(step))) {
      failWith(lastError_);
      return;
    }
    state_.progress = step;
    display();
  }
  state_.progress = kProgressMax;
  state_.animating = false;
  show(Look::finished);
}

}  // namespace uninstaller
