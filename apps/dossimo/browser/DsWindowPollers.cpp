// The main window's pollers (main-thread timers, stopped before teardown),
// hiding the window while the viewer is in front, the recognition panel,
// and the recognition helper's launch and quit.
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"
#include "platform/events/Send.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"

#include <algorithm>
#include <thread>

namespace ev = suite::events;

namespace {

constexpr OSType kRunningViewerSignature = ev::fourCC("vTrL");
constexpr const char* kHelperProgram = "ocrrunner";

}  // namespace

void DsWindowController::startPollers(suite::events::Reactor& loop) {
  stopPollers();
  pollLoop_ = &loop;
  using std::chrono::milliseconds;
  pollers_.push_back(loop.addTimer(milliseconds(1000), true, [this] { checkVistrelIsRun(); }));
  pollers_.push_back(
      loop.addTimer(suite::process::kHelperLivenessPeriod, true, [this] { checkOCRProcessingPanel(); }));
  if (DsUtility::OSIsBiggerThan106())
    pollers_.push_back(loop.addTimer(milliseconds(500), true, [this] { checkToolbarStackStatus(); }));
}

void DsWindowController::stopPollers() {
  if (pollLoop_)
    for (const auto id : pollers_) pollLoop_->cancelTimer(id);
  pollers_.clear();
  pollLoop_ = nullptr;
}

void DsWindowController::hideOrShowDsMainWindow(bool hide) {
  isCheckVistrel_ = hide;
  if (view_) view_->showWindow(!hide);
  // While the viewer is in front every menu item is dimmed.
  app_.setToHilightMenus(!hide);
}

// A program runs while its signature's lock is held, whatever its process is called.
bool DsWindowController::whetherToShowDsMainUI() const { return !suite::process::isRunning(kRunningViewerSignature); }

bool DsWindowController::whetherToCloseOCRProcessingPanel() const {
  return !suite::process::isRunning(DsOCRRequest::kHelperSignature);
}

void DsWindowController::checkVistrelIsRun() {
  if (isCheckVistrel_ && whetherToShowDsMainUI()) hideOrShowDsMainWindow(false);
}

void DsWindowController::checkOCRProcessingPanel() {
  if (!isOCRWaitingShown_) return;
  if (!whetherToCloseOCRProcessingPanel()) {
    ocrHelperSeen_ = true;
    return;
  }
  // Not running: gone after it ran, or never came up. A helper the hand-off
  // is still starting has not come up yet; its pages stay with it.
  if (ocrHelperSeen_ || std::chrono::steady_clock::now() - ocrPanelShownAt_ >= helperStartWait_)
    closeOCRProcessingPanel();
}

void DsWindowController::checkToolbarStackStatus() {
  if (!view_) return;
  view_->setToolbarItemEnabled("Stack", selectedItemCount() > 1);
  view_->setToolbarItemEnabled("UnStack", tabViewController_ && tabViewController_->canUnstack());
}

void DsWindowController::showOCRProcessingPanel() {
  if (isOCRWaitingShown_) return;
  isOCRWaitingShown_ = true;
  ocrHelperSeen_ = false;
  ocrPanelShownAt_ = std::chrono::steady_clock::now();
  if (view_) view_->showOCRPanel([this] { cancelOCRProcessingPanel(); });
}

void DsWindowController::closeOCRProcessingPanel() {
  if (!isOCRWaitingShown_) return;
  isOCRWaitingShown_ = false;
  if (view_) view_->closeOCRPanel();
  // What the helper owed is settled before it is started again: the fresh
  // one knows nothing of it, and one quick to come up would pass for the
  // helper that had the pages, which would then wait for ever, unseen.
  if (scan_.ocrPanelClosed) scan_.ocrPanelClosed();
  launchOCRApplication();
}

void DsWindowController::cancelOCRProcessingPanel() {
  if (!isOCRWaitingShown_) return;
  // The requests are forgotten: an answer that still comes finds no destination.
  pendingMerges_.clear();
  // A scan's recognition stops after the page in hand; the window does not wait for it.
  if (scan_.cancelRecognition) scan_.cancelRecognition();
  isOCRWaitingShown_ = false;
  if (view_) view_->closeOCRPanel();
  if (scan_.ocrPanelClosed) scan_.ocrPanelClosed();
}

void DsWindowController::scanRecognitionAnswered(const std::vector<std::string>& unfinished) {
  if (scan_.recognitionAnswered) scan_.recognitionAnswered(unfinished);
}

void DsWindowController::mergePDFStarted(std::string dest, std::string folder) {
  pendingMerges_.push_back({std::move(dest), std::move(folder)});
}

std::string DsWindowController::mergePDFDestName(const std::string& folder) const {
  for (const auto& merge : pendingMerges_)
    if (merge.folder == folder) return merge.dest;
  return {};
}

void DsWindowController::mergeOCRFilesToPDF(const std::vector<std::string>& paths) {
  // Merges may be answered in any order: each answer's pages lie in the
  // folder of the merge they belong to, and all of them in that one folder.
  if (paths.empty()) return;
  const std::string folder = suite::files::parentPath(paths.front());
  const auto merge = std::find_if(pendingMerges_.begin(), pendingMerges_.end(),
                                  [&](const PendingMerge& m) { return !m.folder.empty() && m.folder == folder; });
  if (merge == pendingMerges_.end()) return;  // no request waits for it (cancelled, or none was made)
  if (!std::all_of(paths.begin(), paths.end(),
                   [&](const std::string& p) { return suite::files::parentPath(p) == folder; })) {
    ev::logLine("Dossimo: recognised pages from outside the merge folder were not merged");
    return;
  }
  const std::string dest = merge->dest;
  pendingMerges_.erase(merge);
  if (!DsUtility().mergeFilesToPDF(dest, paths)) ev::logLine("Dossimo: the recognised pages were not merged into " + dest);
  refresh();
}

void DsWindowController::launchOCRApplication() {
  if (suite::process::isRunning(DsOCRRequest::kHelperSignature)) return;
  if (!suite::files::isRegularFile(suite::bundle::programPath(kHelperProgram))) return;
  if (const OSErr err = suite::process::launchProgram(kHelperProgram); err != noErr)
    ev::logLine("Dossimo: ocrrunner not started (" + std::to_string(err) + ")");
}

void DsWindowController::quitOCRApplication() {
  // It quits only when no client still runs; a helper that is not there has nothing to quit.
  const auto quit = ev::AppleEvent::make(ev::fourCC("OCRQ"), DsOCRRequest::kHelperSignature,
                                         ev::textList({"Quit OCR application !"}));
  // A hung helper must not hold the quit up: two seconds for the receipt.
  ev::sendEvent(quit, ev::kAEQueueReply, 120);
}
