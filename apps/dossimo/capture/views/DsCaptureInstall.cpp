#include "apps/dossimo/capture/views/DsCaptureInstall.h"

#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/capture/DsScanController.h"
#include "apps/dossimo/capture/views/DsBackupDialogs.h"
#include "apps/dossimo/capture/views/DsFormDispatchViews.h"
#include "apps/dossimo/capture/views/DsScanSettingDialog.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "libs/scanhost/ScannerPresence.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/QtPanels.h"
#include "platform/ui/QtProgressPanel.h"

#include <memory>

void installCapture(DsWindowController& window, scanhost::ScanClient::Poster post) {
  DsScanController::Window calls{
      [&window] { return window.folderPath(); },
      [&window](const std::vector<std::string>& files) { window.addStackItemToItemListWithFiles(files); },
      [&window](const std::string& file) { window.addFileToItemList(file); },
      [&window] { window.showOCRProcessingPanel(); },
      [&window] { window.scanDidFinish(); },
      [](const std::vector<std::string>& names, const std::string& current) {
        return suite::ui::chooseFromList("ScannerChooserTitle", "ScannerChooserPrompt", names, current);
      }};
  // The window owns the controller through the calls it keeps.
  auto scan = std::make_shared<DsScanController>(std::move(calls), std::move(post));
  // The pages are read off the window's thread; the panel counts them and
  // offers Cancel.
  auto panel = std::make_shared<suite::ui::ProgressPanel>();
  scanhost::ScanProgressView view;
  view.show = [panel](std::function<void()> cancel) {
    panel->show("scanProgress", suite::ui::localizedString("ScanProgress_Title"), {}, std::move(cancel));
  };
  view.update = [panel](const std::string& text) { panel->setText(text); };
  view.cancelling = [panel] { panel->setCancelEnabled(false); };
  view.close = [panel] { panel->close(); };
  scan->readPagesInBackground([](std::function<void()> work) { DsMainThread::post(std::move(work)); }, std::move(view));
  DsScanControllerCalls seams;
  seams.isScanning = [scan] { return scan->isScanning(); };
  seams.setScanning = [scan](bool on) { scan->setScanning(on); };
  seams.doScan = [scan] { return scan->doScan(); };
  seams.showSelectSourctTW = [scan] { scan->showSelectSourctTW(); };
  // The scan commands are offered once the library has found a scanner,
  // asked off the window's thread; the window owns the question with the calls.
  auto probe = std::make_shared<scanhost::ScannerProbe>(
      [](std::function<void()> work) { DsMainThread::post(std::move(work)); });
  seams.scannerPresent = [probe] { return probe->presence() == scanhost::ScannerPresence::present; };
  seams.ocrPanelClosed = [scan] { scan->ocrPanelClosed(); };
  seams.cancelRecognition = [scan] { scan->cancelRecognition(); };
  seams.recognitionAnswered = [scan](const std::vector<std::string>& unfinished) {
    scan->recognitionAnswered(unfinished);
  };
  // The program loads the scanner library once its window is made; then the question is asked.
  seams.askForScanner = [probe, &window] {
    probe->start(DsScanController::loadedLibrary(), [&window](scanhost::ScannerPresence) { window.scannerPresenceKnown(); });
  };
  window.setScanController(std::move(seams));
  std::weak_ptr<DsScanController> weak = scan;
  window.menuBinding().bind(DsMenuTarget::scanSettingController, "showScanSettingDialog", [weak](auto) {
    showScanSettingDialog(weak.lock().get(), DsScanController::loadedLibrary);
  });
  installFormDispatch(window);
  installBackup(window);
}
