// The scanner library's loading, the desktop picture and "is this program
// running".
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"

#include <cstdio>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

void* gFKLib_handle = nullptr;

namespace {

// The desktop picture is set by a command from the preferences
// ("DesktopPictureCommand": an array of strings in DsPreferenceSetting.plist).
// "%p" in an argument stands for the picture's path, "%u" for its file URL.
// The command runs as an argument vector, never through a shell. Without the
// setting the GNOME desktop's background key is set.
const std::vector<std::string> kDefaultWallPaperCommand{"gsettings", "set", "org.gnome.desktop.background",
                                                        "picture-uri", "%u"};

std::string substitute(const std::string& arg, std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] == '%' && i + 1 < arg.size() && (arg[i + 1] == 'p' || arg[i + 1] == 'u')) {
      out += arg[i + 1] == 'p' ? std::string(path) : suite::files::fileURL(path);
      ++i;
    } else {
      out += arg[i];
    }
  }
  return out;
}

}  // namespace

std::string DsUtility::getFKLIBPath() const { return suite::bundle::libraryPath("feedcore"); }

void DsUtility::loadFeedcoreLib() const {
  const std::string path = getFKLIBPath();
  gFKLib_handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!gFKLib_handle) DsAlert::runOK("Alert_NoOpenFKLib_Err");
}

void DsUtility::releaseFeedcore() const {
  if (gFKLib_handle) ::dlclose(gFKLib_handle);
  gFKLib_handle = nullptr;
}

std::vector<std::string> DsUtility::wallPaperCommand(std::string_view path) const {
  if (path.empty() || path.front() != '/' || !suite::files::isRegularFile(path)) return {};
  std::vector<std::string> command = kDefaultWallPaperCommand;
  suite::plist::Value root;
  if (suite::plist::readFile(DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile(), root) ==
      suite::plist::Status::ok) {
    if (const auto* dict = root.get<suite::plist::Dict>()) {
      if (const auto* array = dict->array("DesktopPictureCommand")) {
        std::vector<std::string> configured;
        for (const auto& v : *array)
          if (const auto* s = v.get<std::string>()) configured.push_back(*s);
        // A setting that is no list of strings, or an empty one, leaves the default.
        if (!configured.empty() && configured.size() == array->size()) command = std::move(configured);
      }
    }
  }
  for (auto& arg : command) arg = substitute(arg, path);
  return command;
}

void DsUtility::doWallPaper(std::string_view path) const {
  const auto command = wallPaperCommand(path);
  if (command.empty()) return;
  std::vector<char*> argv;
  for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
  // Not waited for; reaped when it ends.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
}

bool DsUtility::isApplicationRun(std::string_view processName) const {
  // The inverted answer callers rely on: YES when nothing of that name runs.
  return !suite::process::isProcessRunning(processName);
}
