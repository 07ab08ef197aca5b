// Giving the selection to other programs: the photo-printing and slide-show
// hand-off files, the photo editor, the desktop picture, Open With (a listed
// program or one the user picks, optionally through recognition first) and
// the scan-buttons program.
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/events/Descriptor.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/process/Process.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"

#include <algorithm>

namespace ev = suite::events;
namespace files = suite::files;
namespace plist = suite::plist;

namespace {

// Starts bin/<program> when it is installed; nothing (no message) when not.
void launchSibling(const std::string& program) {
  if (!files::isRegularFile(suite::bundle::programPath(program))) return;
  if (const OSErr err = suite::process::launchProgram(program); err != noErr)
    ev::logLine("Dossimo: " + program + " not started (" + std::to_string(err) + ")");
}

void openWith(const std::vector<std::string>& paths, const std::string& application) {
  if (paths.empty()) return;
  std::string error;
  if (!suite::launch::openFilesWithApplication(paths, application, &error))
    ev::logLine("Dossimo: " + application + " did not open the files: " + error);
}

std::vector<std::string> selectedPaths(const DsTabViewController* content) {
  return content ? content->genarateSelectedItemsPath() : std::vector<std::string>{};
}

}  // namespace

plist::Dict DsWindowController::appendFileInfoForTessaly(const std::string& path) const {
  plist::Dict entry;
  entry.set("filePath", path);
  entry.set("fileName", files::fileName(path));
  // The birth date where the file system keeps one, else the modification date.
  entry.set("fileDate", DsUtility().getCreateDateTimeInFinder(path).value_or("").substr(0, 10));
  entry.set("printFuncType", "P");
  return entry;
}

plist::Dict DsWindowController::appendFileInfoForReelix(const std::string& path) const {
  plist::Dict entry;
  entry.set("filePath", path);
  entry.set("comment", DsFileComment::spotlightCommentAtPath(path));
  entry.set("printFuncType", "P");
  return entry;
}

bool DsWindowController::writeHandOffFile(const std::string& file, bool tessaly) {
  const std::vector<std::string> paths = selectedPaths(tabViewController_.get());
  const DsUtility util;
  if (std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return !util.ISImageFile(p); })) {
    suite::ui::runAlertPanel("TessalyAlertTitle", "TessalyAlertMessage", "OKButton");
    return false;
  }
  plist::Dict handOff;
  for (std::size_t i = 0; i < paths.size(); ++i)
    handOff.set(std::to_string(i + 1), tessaly ? appendFileInfoForTessaly(paths[i]) : appendFileInfoForReelix(paths[i]));
  if (const OSErr err = plist::writeFile(file, plist::Value(handOff)); err != noErr)
    ev::logLine("Dossimo: " + file + " not written (" + std::to_string(err) + ")");
  return true;
}

void DsWindowController::doTessaly() {
  if (writeHandOffFile(DsEnvironment::defaultDsEnvironment().tessalyPlistFile(), true)) launchSibling("Tessaly");
}

void DsWindowController::doReelix() {
  if (writeHandOffFile(DsEnvironment::defaultDsEnvironment().reelixPlistFile(), false)) launchSibling("Reelix");
}

void DsWindowController::doFotivo() {
  const std::string editor = DsEnvironment::defaultDsEnvironment().FotivoAppPath();
  if (!files::isRegularFile(editor)) return;  // not part of the suite: usually absent
  for (const std::string& path : selectedPaths(tabViewController_.get()))
    if (const OSErr err = suite::process::launchProgram("Fotivo", {path}); err != noErr)
      ev::logLine("Dossimo: Fotivo not started (" + std::to_string(err) + ")");
}

void DsWindowController::doWallPaper() {
  const auto paths = selectedPaths(tabViewController_.get());
  if (!paths.empty()) DsUtility().doWallPaper(paths.front());
}

void DsWindowController::openFileWith(const std::string& title) {
  if (!tabViewController_) return;
  const auto& apps = tabViewController_->openWithAppsDict();
  const auto it = apps.find(title);
  if (it == apps.end()) return;
  openWith(selectedPaths(tabViewController_.get()), it->second);
}

void DsWindowController::openFileWithOther() {
  const std::vector<std::string> paths = selectedPaths(tabViewController_.get());
  const DsUtility util;
  const bool hasImage = std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return util.ISImageFile(p); });
  // Programs are desktop entries; the panel offers the recognition box only for images.
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::open;
  request.directory = "/usr/share/applications";
  request.extensions = {"desktop"};
  if (hasImage) request.checkBox = suite::ui::PanelCheckBox{suite::ui::localizedString("OpenWithOCR"), isOCR_};
  const suite::ui::PanelResult chosen = suite::ui::runPanel(request);
  // A click on the box counts at once, whether or not a program is then chosen.
  if (chosen.checkBoxChecked) checkOCRButton(*chosen.checkBoxChecked);
  if (!chosen.ok || chosen.paths.empty()) return;
  const std::string& app = chosen.paths.front();
  if (!isOCR_ || !hasImage) {
    openWith(paths, app);
    return;
  }
  std::vector<std::string> images, others;
  for (const std::string& p : paths) (util.ISImageFile(p) ? images : others).push_back(p);
  openWith(others, app);
  if (images.empty()) return;
  plist::Value prefs;
  int language = 0;
  if (plist::readFile(DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile(), prefs) == plist::Status::ok)
    if (const plist::Dict* d = prefs.get<plist::Dict>()) language = static_cast<int>(d->integer("ocrLanguage", 0));
  // Each request gets a result file of its own: an earlier result, perhaps
  // edited since, is never written over.
  const std::string result =
      util.getUniqueName(files::joinPath(DsEnvironment::defaultDsEnvironment().myDossimoFolder(), "OCRTempFile.rtf"));
  util.sendToOCRAndOpen(images, result, app, language);
}

void DsWindowController::doTrigly() {
  if (!suite::process::isRunning(ev::fourCC("TrgL"))) {
    launchSibling("Trigly");
    return;
  }
  suite::ui::runAlertPanel(" ", "TriglyHasBeenRunAlert.Message", "OK_BUTTON");
}
