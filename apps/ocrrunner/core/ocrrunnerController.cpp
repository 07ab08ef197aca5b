#include "apps/ocrrunner/core/ocrrunnerController.h"

#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/OCRRequestItems.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"

#include <filesystem>
#include <system_error>

namespace {

using suite::events::AppleEvent;
using suite::events::Descriptor;
using suite::events::fourCC;
namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kOpenTick{40};
constexpr std::chrono::milliseconds kQuitDelay{1000};

// The viewer's settings folder: the only place its selection images live.
std::string viewerSettingsFolder() {
  return suite::files::joinPath(suite::files::preferencesFolder(), "Dossimo Preferences/Ds9/VistrelSetting");
}

bool isInside(const std::string& path, const std::string& folder) {
  std::error_code ec;
  const fs::path parent = fs::weakly_canonical(fs::path(path).parent_path(), ec);
  if (ec) return false;
  const fs::path root = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  const auto [r, p] = std::mismatch(root.begin(), root.end(), parent.begin(), parent.end());
  return r == root.end();
}

}  // namespace

ocrrunnerController::ocrrunnerController(suite::events::Reactor& loop, std::function<void()> terminate)
    : loop_(loop), terminate_(std::move(terminate)) {
  initOCRWorkDir();
  tempQXController = std::make_unique<OCRQXController>();
  workDirPath_ = tempQXController->workDirPath;
  clientRuns = [] {
    namespace process = suite::process;
    return process::isRunning(fourCC("Ds9x")) || process::isRunning(fourCC("vTrL")) ||
           process::isRunning(fourCC("TrgL"));
  };
  openWorkflow = [this](const Descriptor& request) {
    if (tempQXController) tempQXController->processFileAndOpenWithSpecifiedApp(request);
  };
}

ocrrunnerController::~ocrrunnerController() {
  for (auto id : timers_) loop_.cancelTimer(id);
}

void ocrrunnerController::initOCRWorkDir() const {
  const std::string prefs = suite::files::joinPath(suite::files::preferencesFolder(), "Dossimo Preferences");
  for (const std::string& folder :
       {prefs, suite::files::joinPath(prefs, "Ds9"), suite::files::joinPath(prefs, "Ds9/ocrrunnerTempDir")}) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) suite::files::makeFolders(folder, 0700);
  }
}

void ocrrunnerController::removeLeftoverWork() const {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(workDirPath_, ec)) {
    std::error_code removeError;
    fs::remove_all(entry.path(), removeError);
    if (removeError) ocrrunner::ocrLog("Cannot remove the leftover " + entry.path().string());
  }
  // Earlier runs wrote the per-file PDFs of 'OPDF' beside the work folder as
  // Temp.pdf, Temp-1.pdf, ...
  const std::string ds9 = suite::files::parentPath(workDirPath_);
  for (const auto& entry : fs::directory_iterator(ds9, ec)) {
    const std::string name = entry.path().filename().string();
    const bool numbered = name.size() > 9 && name.starts_with("Temp-") && name.ends_with(".pdf") &&
                          name.find_first_not_of("0123456789", 5) == name.size() - 4;
    std::error_code typeError;
    if ((name == "Temp.pdf" || numbered) && entry.is_regular_file(typeError)) fs::remove(entry.path(), typeError);
  }
}

OSErr ocrrunnerController::runInJobFolder(const std::function<OSErr()>& job) {
  if (!tempQXController) return job();
  OCRQXController& qx = *tempQXController;
  suite::files::makeFolders(workDirPath_, 0700);
  const std::string folder = suite::files::makeTemporaryFolder(workDirPath_, "job-");
  if (folder.empty()) return job();  // the shared work folder as before
  qx.workDirPath = folder;
  const OSErr result = job();
  // A quit during the request may have released the driver.
  if (tempQXController) tempQXController->workDirPath = workDirPath_;
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (ec) ocrrunner::ocrLog("Cannot remove the work of a request: " + folder);
  return result;
}

void ocrrunnerController::applicationWillFinishLaunching(suite::events::EventServer& server) {
  using Handler = OSErr (ocrrunnerController::*)(const AppleEvent&);
  const std::pair<const char*, Handler> handlers[] = {
      {"OCRU", &ocrrunnerController::handleAppleEventFromVistrelToOCR},
      {"OCRQ", &ocrrunnerController::handleAppleEventFromVistrelToQuit},
      {"SKEW", &ocrrunnerController::handleAppleEventToDeSkew},
      {"OCRS", &ocrrunnerController::handleAppleEventFromTriglyToOCR},
      {"OCRP", &ocrrunnerController::handleAppleEventFromDsToOCR},
      {"OPDF", &ocrrunnerController::handleAppleEventFromVistrelToOCRForSaveAsPDF},
      {"OPEN", &ocrrunnerController::handleAppleEventFromTriglyToDeskewOCRAndOpenWithSpecifiedApp},
      {"DsOP", &ocrrunnerController::handleAppleEventFromDsToOCRAndOpenWithSpecifiedApp},
      {"VtOP", &ocrrunnerController::handleAppleEventFromVtToOCRAndOpenWithSpecifiedApp},
      {"SPDF", &ocrrunnerController::handleAppleEventFromDsScanAndSave},
      {"MERG", &ocrrunnerController::handleAppleEventFromDsMergeToPDF},
  };
  for (const auto& entry : handlers) {
    const OSType type = suite::events::parseFourCC(entry.first).value_or(0);
    // 'OCRQ' makes no files; 'OPEN' only schedules its work, which runs
    // later in the shared work folder.
    const bool ownFolder = type != suite::events::fourCC("OCRQ") && type != suite::events::fourCC("OPEN");
    server.installHandler(type, type, [this, handler = entry.second, ownFolder](const AppleEvent& event, AppleEvent&) {
      if (!tempQXController) return OSErr(noErr);  // quitting: the driver is gone
      if (!ownFolder) return (this->*handler)(event);
      return runInJobFolder([&] { return (this->*handler)(event); });
    });
  }
}

OSErr ocrrunnerController::handleAppleEventFromVistrelToOCR(const AppleEvent& event) {
  const Descriptor* items = event.directObject();
  OCRQXController& qx = *tempQXController;
  const bool fromDs = ocrrunner::boolItem(items, 1);
  const std::int32_t fileIndex = ocrrunner::intItem(items, 2);
  const std::string flags = ocrrunner::textItem(items, 3);
  const std::int32_t page = ocrrunner::intItem(items, 4);
  const auto language = std::int16_t(ocrrunner::intItem(items, 5));
  const bool selection = ocrrunner::boolItem(items, 6);
  const std::vector<std::string> paths = ocrrunner::pathListItem(items, 7);
  qx.setCurrentLanguage(language);
  qx.setOCRActionFromDs(fromDs);

  if (!fromDs) {
    const std::string path = paths.empty() ? std::string() : paths.front();
    if (!ocrrunner::isUsablePath(path)) {
      qx.sendOCRErrToVistrel();
      return noErr;
    }
    qx.setFileIndexToOCR(page);
    qx.processFile(path, fileIndex, selection);
    if (selection) {
      // The viewer's selection images live in its settings folder; a path
      // anywhere else is not ours to delete.
      std::error_code ec;
      if (!isInside(path, viewerSettingsFolder())) {
        ocrrunner::ocrLog("Selection image outside the viewer's settings folder kept: " + path);
      } else if (!fs::remove(path, ec) || ec) {
        ocrrunner::ocrLog("Delete selection OCR image file failed !");
      }
    }
    return noErr;
  }
  for (std::size_t i = 0; i < flags.size() && i < paths.size(); ++i) {
    if (flags[i] == 'N') continue;
    qx.setFileIndexToOCR(0);
    if (!ocrrunner::isUsablePath(paths[i])) {
      qx.sendOCRErrToVistrel();
      continue;
    }
    qx.processFile(paths[i], std::int32_t(i), selection);
  }
  return noErr;
}

OSErr ocrrunnerController::handleAppleEventFromVistrelToQuit(const AppleEvent&) {
  // Wait a second so that a sender that is quitting has gone, then look.
  auto id = std::make_shared<suite::events::Reactor::Id>(0);
  *id = loop_.addTimer(kQuitDelay, false, [this, id] {
    std::erase(timers_, *id);
    if (tempQXController && whetherToQuitocrrunner()) releaseAllObjects();
  });
  timers_.push_back(*id);
  return noErr;
}

bool ocrrunnerController::whetherToQuitocrrunner() const { return !clientRuns(); }

void ocrrunnerController::releaseAllObjects() {
  tempQXController.reset();
  std::error_code ec;
  if (fs::exists(fs::symlink_status(workDirPath_, ec))) fs::remove_all(workDirPath_, ec);
  if (ec) ocrrunner::ocrLog("Removing the work folder failed: " + ec.message());
  if (terminate_) terminate_();
}

OSErr ocrrunnerController::handleAppleEventFromTriglyToDeskewOCRAndOpenWithSpecifiedApp(const AppleEvent& event) {
  const Descriptor* request = event.directObject();
  auto id = std::make_shared<suite::events::Reactor::Id>(0);
  Descriptor copy = request ? *request : Descriptor::list();
  *id = loop_.addTimer(kOpenTick, true, [this, id, copy] { stepTimer(*id, copy); });
  timers_.push_back(*id);
  return noErr;
}

void ocrrunnerController::stepTimer(suite::events::Reactor::Id timer, const Descriptor& request) {
  if (!tempQXController || tempQXController->isOCRProcessing()) return;
  tempQXController->setIsOCRProcessing(true);
  loop_.cancelTimer(timer);
  std::erase(timers_, timer);
  openWorkflow(request);
  if (tempQXController) tempQXController->setIsOCRProcessing(false);
}

OSErr ocrrunnerController::handleAppleEventToDeSkew(const AppleEvent& event) {
  const Descriptor* items = event.directObject();
  OCRQXController& qx = *tempQXController;
  const std::string folder = ocrrunner::textItem(items, 1);
  const int type = ocrrunner::intItem(items, 2);
  const int mode = ocrrunner::intItem(items, 3);
  const auto dpi = static_cast<float>(ocrrunner::intItem(items, 4));
  const int followUp = ocrrunner::intItem(items, 6);
  const std::string prefix = ocrrunner::textItem(items, 7);
  const std::string application = ocrrunner::textItem(items, 8);
  qx.setCurrentLanguage(std::int16_t(ocrrunner::intItem(items, 5)));
  qx.emptyScanResultPath();
  for (const std::string& path : ocrrunner::pathListItem(items, 9))
    qx.imageDeskew(path, folder, type, mode, followUp, prefix, application, dpi);
  if (followUp == 1)
    qx.openFilesBySpecifiedApp(application);
  else
    qx.sendScannedImageListToDs();
  return noErr;
}

OSErr ocrrunnerController::handleAppleEventFromTriglyToOCR(const AppleEvent& event) {
  tempQXController->processImageFileFromTrigly(event.directObject() ? *event.directObject() : Descriptor::list());
  return noErr;
}

OSErr ocrrunnerController::handleAppleEventFromDsToOCR(const AppleEvent& event) {
  tempQXController->processImageFileFromDsScan(event.directObject() ? *event.directObject() : Descriptor::list());
  return noErr;
}

OSErr ocrrunnerController::handleAppleEventFromVistrelToOCRForSaveAsPDF(const AppleEvent& event) {
  tempQXController->processFileForSaveAsPDF(event.directObject() ? *event.directObject() : Descriptor::list());
  return noErr;
}

OSErr ocrrunnerController::handleAppleEventFromDsToOCRAndOpenWithSpecifiedApp(const AppleEvent& event) {
  tempQXController->processFileAndOpenWithSpecifiedAppForDs(event.directObject() ? *event.directObject()
                                                                                : Descriptor::list());
  return noErr;
}

OSErr ocrrunnerController::handleAppleEventFromVtToOCRAndOpenWithSpecifiedApp(const AppleEvent& event) {
  tempQXController->processFileAndOpenWithSpecifiedAppForVt(event.directObject() ? *event.directObject()
                                                                                : Descriptor::list());
  return noErr;
}

OSErr ocrrunnerController::handleAppleEventFromDsScanAndSave(const AppleEvent& event) {
  tempQXController->processFileFromDsScanAndSave(event.directObject() ? *event.directObject() : Descriptor::list());
  return noErr;
}

OSErr ocrrunnerController::handleAppleEventFromDsMergeToPDF(const AppleEvent& event) {
  tempQXController->processFileForDsMergeToPDF(event.directObject() ? *event.directObject() : Descriptor::list());
  return noErr;
}
