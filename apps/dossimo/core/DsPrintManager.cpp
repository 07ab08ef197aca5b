/*
 * Hands files to the print plug-in and turns a failed job into an alert. The print command enters
 * at printAcceptedFiles, which filters the paths and may ask the user; the one-argument printFiles
 * then adds the stored settings file, and the longer one calls the plug-in.
 */
#include "apps/dossimo/core/DsPrintManager.h"

#include "apps/dossimo/core/DsUtility.h"
#include "platform/print/PrintPlugin.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"

#include <algorithm>
#include <iterator>

DsPrintManager& DsPrintManager::defaultPrintManager() {
  static DsPrintManager manager;
  return manager;
}

std::string DsPrintManager::frameworkPath() { return suite::print::pluginPath(); }

void DsPrintManager::printFiles(const std::vector<std::string>& paths) { printFiles(paths, printSettingFile_, false); }

void DsPrintManager::printFiles(const std::vector<std::string>& paths, const std::optional<std::string>& withSetting,
                                bool atomically) {
  // A job the plug-in or the scheduler refused is told with their reason,
  // never lost without a word; the one file is named, several are not.
  std::string reason;
  // Only a failed result raises the alert; every other result passes silently.
  if (suite::print::printFiles(paths, withSetting, atomically, &reason) == suite::print::PluginResult::failed)
    suite::ui::alertFailureMessage("print", paths.size() == 1 ? paths.front() : std::string(), reason);
}

void DsPrintManager::printAcceptedFiles(const std::vector<std::string>& paths) {
  const DsUtility util;
  std::vector<std::string> printable;
  std::copy_if(paths.begin(), paths.end(), std::back_inserter(printable),
               [&](const std::string& p) { return util.bePrint(p); });
  if (printable.empty()) return;
  // The sizes differ only when a file was left out: 3 printable of 5 asks first, 5 of 5 goes
  // straight to printing without a question.
  if (printable.size() != paths.size() &&
      suite::ui::runAlertPanel(" ", "SupportFileAlertMessage", "ContinueButton", "CancelButton") !=
          suite::ui::NSAlertDefaultReturn)
    return;
  printFiles(printable);
}

void DsPrintManager::runLayout() { suite::print::runPageSetup(); }
