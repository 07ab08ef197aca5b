// Acquire and Select Source: the settings of DsScanPrefs.plist and the size
// of the capability list passed to the scanner library, the pages saved into
// the destination (or the scan's own folder inside it when they are to be
// converted or handed to the OCR helper).
#include "apps/dossimo/capture/DsScanController.h"

#include "apps/dossimo/core/DsDBManager.h"

#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsUtility.h"
#include "libs/scanhost/ScanFailureAlert.h"
#include "libs/scanhost/ScanSequence.h"
#include "libs/scanhost/ScanSource.h"
#include "libs/scanhost/UniqueName.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/process/OnDemand.h"
#include "platform/process/Process.h"

#include <unistd.h>

#include <utility>

namespace {

constexpr const char* kHelperProgram = "ocrrunner";

void alertOK(const std::string& key) { DsAlert::runOK(key); }

bool writableFolder(const std::string& path) {
  return !path.empty() && suite::files::isDirectory(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

DsScanController::DsScanController(Window window, scanhost::ScanClient::Poster post, Library library,
                                   HelperSender sender)
    : window_(std::move(window)),
      library_(std::move(library)),
      sender_(std::move(sender)),
      self_(std::make_shared<DsScanController*>(this)),
      post_(std::move(post)) {
  if (!library_) library_ = loadedLibrary;
  if (!sender_)
    sender_ = [](const suite::events::AppleEvent& event, std::function<void(OSErr)> onFailure) {
      suite::process::sendStartingProgram(event, kHelperProgram, std::move(onFailure));
    };
  client_ = std::make_unique<scanhost::ScanClient>(
      post_, [this](std::vector<std::string> paths, std::int16_t status) { scanFinisthWithRelsut(paths, status); },
      [this] { showAlertMessage(); });
  auto& state = DsScanSizeState::shared();
  state.CurLanguageIndex = CheckLanguage();
  state.CurSizeIndex = state.CurLanguageIndex == 1 ? scanhost::kLetterSizeIndex : scanhost::kA4SizeIndex;
  ReadSettingFromFile(0);
}

std::optional<scanhost::FKEntryPoints> DsScanController::loadedLibrary() {
  if (!gFKLib_handle) return std::nullopt;
  return scanhost::lookUpEntryPoints(gFKLib_handle);
}

DsScanController::~DsScanController() {
  *self_ = nullptr;
  // A run still reading stops after its page in hand, before the host goes.
  background_.reset();
  // A PDF still being written is finished and filed (the window is not told).
  if (converter_.joinable()) converter_.join();
  if (converted_ && !converted_->filed)
    pdfWritten(converted_->pages, converted_->made, converted_->multiPDF, Filing::closing);
  // A page's record still being written is stored before the controller goes.
  DsDBManager::defaultDBManager().finishWriting();
}

std::optional<scanhost::FKEntryPoints> DsScanController::library() const { return library_(); }

int DsScanController::doScan() {
  const auto fk = library();
  if (!fk) return -1;
  return acquire(*fk);
}

std::int16_t DsScanController::scanImage() {
  const auto fk = library();
  return fk ? acquire(*fk) : std::int16_t{0};
}

std::int16_t DsScanController::acquire(const scanhost::FKEntryPoints& fk) {
  // The last run ends once its PDF is filed; Acquire is not offered before.
  if (filingApart_) return scanhost::kAsynchronousScan;
  // Jobs the helper finished or dropped since the last scan are settled first.
  ocrPanelClosed();
  prefs_ = DsScanPrefs::current();
  const std::string dest =
      prefs_.savedDestination != 0 && window_.folderPath ? window_.folderPath() : DsEnvironment::defaultDsEnvironment().myDossimoFolder();
  if (!writableFolder(dest)) {
    DsAlert::run({"", "NoWritePermissionMsgForAction", {"OK_BUTTON"}});
    return 0;
  }

  scanhost::ScanSettings s;
  s.noneUI = prefs_.isTWAINUI;
  s.feeder = prefs_.isFeeder;
  s.duplex = prefs_.isDuplexScan;
  s.matchOrientation = prefs_.isMatchOrientation;
  s.scanMode = prefs_.scanMode;
  s.brightness = prefs_.Brightness;
  s.contrast = prefs_.Contrast;
  s.threshold = prefs_.Threshold;
  s.resolutionIndex = prefs_.scanResolution;
  s.descreen = prefs_.isDescreen;
  s.autoCropIndex = prefs_.AutoCropIndex;
  s.typeIdentifier = prefs_.typeIdentifier();
  s.typeIndex = prefs_.savedType;
  s.compression = prefs_.compression();

  destPath_ = savedFolderPath_ = dest;
  finishJob();
  std::string saveInto = dest;
  if (prefs_.savedType == DsScanPrefs::kPDF || prefs_.isSkewImage) {
    // Each scan that is converted or handed on gets a folder of its own in
    // the destination, so no other job's pages are touched when it ends and
    // a page it cannot use joins the user's files by a rename.
    scanhost::ScanJobFolder::keepAbandoned(dest);
    int err = 0;
    job_ = scanhost::ScanJobFolder::make(dest, &err);
    if (job_.empty()) {
      suite::events::logLine("Dossimo: no folder for the scan in " + dest);
      scanhost::alertScanFailure("scan into", dest, scanhost::reasonForErrno(err), 0, {});
      return 0;
    }
    saveInto = job_.folder();
  }
  s.folder = saveInto;
  // A prefix is a file name, never a path.
  imgName_ = DsUtility().correctFileName(prefs_.PrefixName + prefs_.PrefixNumber);
  if (imgName_.size() < scanhost::kNumberDigits) imgName_ += scanhost::paddedNumber(1);
  s.name = imgName_;

  scanhost::ScanHooks hooks;
  hooks.alert = alertOK;
  // A fault mid-run is told once the pages saved before it are filed.
  fault_.reset();
  hooks.fault = [this](const scanhost::ScanFault& f) { fault_ = f; };
  hooks.keptFolder = dest;
  // The check may run once this call has returned, the library opened on
  // the reading thread: it holds its own copy of the entry points.
  hooks.checkScanner = [this, fk](scanhost::ScanSettings& settings) {
    const std::int16_t status = AdjustScanPopupSize(true, fk);
    if (status != 0 || !settings.noneUI) return status;
    const auto& state = DsScanSizeState::shared();
    const int k = state.sizeIndexAt(state.CurSizeIndex);
    if (prefs_.isCustomDocumentSize || k >= scanhost::kPaperSizeCount) {
      if (prefs_.CustomHeight > 0 && prefs_.CustomWidth > 0)
        settings.area = scanhost::ScanSettings::Area{prefs_.CustomHeight, prefs_.CustomWidth};
    } else {
      const auto size = scanhost::kScanSize[static_cast<std::size_t>(k)];
      settings.area = scanhost::ScanSettings::Area{size.height, size.width};
    }
    return status;
  };
  arrived_.clear();
  if (!background_) return scanEnded(scanhost::runScan(fk, client_->host(), s, hooks));
  scanhost::BackgroundScan::Watch watch;
  // Pages saved straight into the destination are whole files there as
  // they come; pages of a job folder wait for their conversion.
  if (job_.empty()) watch.pageSaved = [this](const std::string& page, std::size_t) { pageArrived(page); };
  watch.finished = [this](const scanhost::ScanOutcome& out) {
    if (out.pending()) return;  // the library tells its end itself
    scanEnded(out);
    if (!filingApart_ && window_.scanDidFinish) window_.scanDidFinish();
  };
  const auto ended = background_->start(fk, *client_, s, std::move(hooks), std::move(watch));
  return ended ? scanEnded(*ended) : scanhost::kAsynchronousScan;
}

std::int16_t DsScanController::scanEnded(const scanhost::ScanOutcome& out) {
  if (out.pending()) return out.status;
  // The pages that came are stored and shown before the run's end is told.
  DsDBManager::defaultDBManager().finishWriting();
  const std::optional<scanhost::ScanFault> fault = std::exchange(fault_, std::nullopt);
  if (out.paths.empty()) {
    finishJob();
    if (fault) scanhost::alertScanFailure(fault->action, {}, fault->reason, 0, fault->keptFolder);
    return out.status == 0 || out.status == scanhost::kCancelled || out.status == scanhost::kTransferDone ||
                   out.status == scanhost::kAreaTooLarge
               ? std::int16_t{0}
               : out.status;
  }
  filePages(out.paths);
  if (filingApart_) {
    fault_ = fault;  // told once the pages are filed
    return 0;
  }
  if (fault) scanhost::alertScanFailure(fault->action, {}, fault->reason, fault->keptPages, fault->keptFolder);
  return 0;
}

void DsScanController::readPagesInBackground(scanhost::BackgroundScan::MainThreadPoster toMainThread,
                                             scanhost::ScanProgressView view) {
  toWindow_ = toMainThread;
  background_ = std::make_unique<scanhost::BackgroundScan>(std::move(toMainThread), std::move(view));
}

void DsScanController::cancelScan() {
  if (background_) background_->cancel();
}

void DsScanController::scanFinisthWithRelsut(const std::vector<std::string>& paths, std::int16_t) {
  if (!paths.empty()) filePages(paths);
  else finishJob();
  scanFinisthAndTerminate();
  if (!filingApart_ && window_.scanDidFinish) window_.scanDidFinish();
}

void DsScanController::showAlertMessage() { alertOK("Alert_ScanSizeMoreLarge_Err"); }

void DsScanController::scanFinisthAndTerminate() {
  if (const auto fk = library()) scanhost::closeLibrary(*fk);
}

void DsScanController::showSelectSourctTW() {
  const auto fk = library();
  if (!fk) return;
  if (scanhost::selectSource(*fk, window_.chooseSource) == scanhost::kNoScanner) alertOK("Alert_No_Scanner_Err");
}

std::string DsScanController::getUniqueName(const std::string& path) { return scanhost::uniqueNumberedName(path); }

void DsScanController::sendToOCRForSaveAsPDF(const std::vector<std::string>& paths, const std::string& savedPath,
                                             bool getSavedArray) {
  DsUtility().sendToOCRForSaveAsPDF(paths, savedPath, getSavedArray);
}
