// The window's document commands: scanning (through the capture side's
// controller), printing, stacking, recognition, selection, revealing,
// properties, form dispatching and the format filter's refresh.
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/browser/DsPalleteSettingWindowController.h"
#include "apps/dossimo/browser/DsPreferenceDialogs.h"
#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/core/DsClipboardPool.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsPrintManager.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace plist = suite::plist;
using suite::ui::localizedString;

namespace {

// Compared with the scan call's result after it is cut to 16 bits, so the value must stay within a
// signed 16-bit integer.
constexpr int kAsynchronousScan = 21000;

// The programs commands hand the selection to.
constexpr const char* kViewer = "Vistrel";
constexpr const char* kTessaly = "Tessaly";
constexpr const char* kTrigly = "Trigly";
constexpr const char* kReelix = "Reelix";
constexpr const char* kFotivo = "Fotivo";

}  // namespace

// Brackets a scan with scanWillBegining and scanDidFinish. When the scan call answers
// kAsynchronousScan the scan is still running, so the finish is not called here: scanning stays
// marked and the folder monitor stays stopped until scanDidFinish is called later.
void DsWindowController::doAcquire() {
  if (!scan_.doScan) return;  // no scanning controller: Acquire is disabled
  scanWillBegining();
  // Only the low 16 bits carry the result.
  if (static_cast<std::int16_t>(scan_.doScan()) != kAsynchronousScan) scanDidFinish();
}

// Replaces the whole set of calls. Acquire is checked again at once because scannerAvailable and
// isScanning both read from this set.
void DsWindowController::setScanController(DsScanControllerCalls calls) {
  scan_ = std::move(calls);
  validateAcquireItem();
}

// The toolbar is checked again when the selection changes; the scan's state
// changes with none.
void DsWindowController::validateAcquireItem() {
  if (view_) view_->setToolbarItemEnabled("Acquire", validateToolbarItem("Acquire"));
}

// The folder monitor is stopped before the scan starts, and the scanning mark is set before the
// toolbar item is validated, since validation would otherwise still see an idle scanner.
void DsWindowController::scanWillBegining() {
  if (tabViewController_) tabViewController_->stopFolderMonitor();
  if (scan_.setScanning) scan_.setScanning(true);
  validateAcquireItem();
}

void DsWindowController::scanDidFinish() {
  // The mark is cleared and Acquire validated even after teardown; only the folder work below
  // needs the content area.
  if (scan_.setScanning) scan_.setScanning(false);
  validateAcquireItem();
  if (!tabViewController_) return;
  // The refresh shows what arrived while the monitor was stopped; the monitor takes over again
  // after it.
  tabViewController_->refresh();
  tabViewController_->restartFolderMonitor();
}

void DsWindowController::seleceSourceTW() {
  if (scan_.showSelectSourctTW) scan_.showSelectSourctTW();
}

void DsWindowController::doPrint() {
  if (!tabViewController_) return;
  DsPrintManager::defaultPrintManager().printAcceptedFiles(tabViewController_->genarateSelectedItemsPath());
}

void DsWindowController::doStack() {
  if (tabViewController_) tabViewController_->stack();
}

void DsWindowController::doUnstack() {
  if (tabViewController_) tabViewController_->unstack();
}

void DsWindowController::doOCR() {
  if (tabViewController_) tabViewController_->doOCR(true);
}

void DsWindowController::doSelectAll() {
  if (tabViewController_) tabViewController_->selectAllItems();
}

void DsWindowController::openInFinder() {
  if (!tabViewController_) return;
  const auto paths = tabViewController_->genarateSelectedItemsPath();
  // With several files selected only the first is revealed; with none, nothing happens.
  if (!paths.empty()) tabViewController_->openFileInFinder(paths.front());
}

// Selected files take precedence over the folder. With nothing selected, tree index 1 asks the
// quick links for the folder's properties and any other index asks the folder tree. The request
// goes through the menu binding, so it runs whatever is bound to that target.
void DsWindowController::showProperties() {
  if (tabViewController_ && tabViewController_->selectedItemCount() > 0) {
    tabViewController_->showFileProperties();
    return;
  }
  // The folder properties of the list that has the folder selected.
  binding_.perform({currentTreeIndex() == 1 ? DsMenuCall{DsMenuTarget::linkController, "showFolderProperties:", {}}
                                            : DsMenuCall{DsMenuTarget::treeController, "showFolderPropertiesWindow", {}}});
}

bool DsWindowController::isFormDispatchTemplateExists() const {
  const std::string list =
      suite::files::joinPath(DsEnvironment::defaultDsEnvironment().dsFormINIFolder(), "TemplateInfo.plist");
  plist::Value root;
  // A missing or unreadable list counts as having no templates.
  if (plist::readFile(list, root) != plist::Status::ok) return false;
  // Anything but an array counts as an empty list.
  const plist::Array* templates = root.get<plist::Array>();
  return templates && !templates->empty();
}

// By hand, this only opens the dialog. Automatic dispatch needs at least one template, then a
// classifier and a content area, and runs over the selection as it is at the start: later
// selection changes do not affect it.
void DsWindowController::formDispatchingAction(bool automatic) {
  if (!automatic) {
    if (formDispatch_.showFormDispatchDialog) formDispatch_.showFormDispatchDialog();
    return;
  }
  if (!isFormDispatchTemplateExists()) {
    suite::ui::runAlertPanel(" ", "NoFormExists", "OK_BUTTON");
    return;
  }
  if (!formDispatch_.findDispatchImageTemplateID || !tabViewController_) return;
  const std::vector<std::string> files = tabViewController_->genarateSelectedItemsPath();
  // Each file's outcome: 1 moved, 0 examined and not moved, -1 not examined
  // (the user cancelled before its turn, or while it was being examined).
  auto flags = std::make_shared<std::vector<int>>(files.size(), -1);
  // A copy, so the running job keeps its calls even if setFormDispatcher replaces them meanwhile.
  const DsFormDispatchCalls calls = formDispatch_;
  // Pages are classified under the progress sheet; each move is made on the
  // main thread, and a file counts as dispatched only once it has moved.
  DsProgressSheet::runOrDoNow(
      progressSheet(), suite::ui::localizedString("Progress.DispatchingForms"),
      [files, flags, calls](const DsProgressSheet::Report& report) {
        for (std::size_t i = 0; i < files.size(); ++i) {
          DsProgress p;
          p.itemsDone = i;
          p.itemsTotal = files.size();
          // A refused report means Cancel; this file and those after it keep -1.
          if (!report(p)) return;
          // The page's identification asks the sheet as it goes, so Cancel
          // stops it within the page.
          bool stopped = false;
          // Once a report has been refused, stopped stays true and the sheet is not asked again.
          // The flag also lets the loop tell a cancelled identification from one that found no
          // template.
          const std::function<bool()> cancelled = [&] { return stopped = stopped || !report(p); };
          int templateID = -1;
          const bool found = calls.findDispatchImageTemplateID(files[i], templateID, cancelled);
          if (stopped) return;
          (*flags)[i] = 0;
          // The outcome was already set to 0 above, so a page without a template counts as
          // examined and not moved.
          if (!found || templateID < 0) continue;
          // Stays false when no move call is installed, which leaves the file at 0. Waiting for
          // the main thread is also what allows the closure to use these locals by reference.
          bool moved = false;
          if (calls.moveFileToDestFormFolder)
            DsMainThread::performAndWait(
                [&] { moved = calls.moveFileToDestFormFolder(files[i], templateID); });
          (*flags)[i] = moved ? 1 : 0;
        }
      },
      [files, flags, calls](bool) {
        // The alert speaks of examined pages only.
        if (std::find(flags->begin(), flags->end(), 0) != flags->end())
          suite::ui::runAlertPanel(" ", "UnknowFormImages", "OK_BUTTON");
        // Called after a cancelled run too, with one flag for each file in the same order.
        if (calls.showDispatchStatus) calls.showDispatchStatus(*flags, files);
      });
}

void DsWindowController::refreshThumbnailViewAccordingToFormatFilter(const std::vector<int>& formats) {
  if (tabViewController_) tabViewController_->filteWithFileFormats(formats);
}

// Only a regular file at the program's path counts; a folder of that name answers NO.
bool DsWindowController::isProgramInstalled(const char* program) {
  return suite::files::isRegularFile(suite::bundle::programPath(program));
}

// Looks the identifier up in a table that lists a command under its menu action, window method and
// toolbar names. The first matching row decides, and an identifier in no row gets an empty answer.
// A new command that depends on a program or a scanner needs its names added here, or it will show
// no reason.
std::string DsWindowController::unavailableReason(std::string_view id) const {
  struct Need {
    std::initializer_list<std::string_view> ids;
    const char* program;  // nullptr: a scanner
  };
  // An initializer_list does not own its elements. They live as long as this table because it is
  // static and initialized in place, so rows should not be built from temporary lists elsewhere.
  static const Need needs[] = {
      {{"performeOCR:", "doOCR:", "OCR"}, kViewer},
      {{"tessaly:", "doTessaly"}, kTessaly},
      {{"doTrigly:", "Trigly"}, kTrigly},
      {{"reelix:", "doReelix"}, kReelix},
      {{"fotivo:", "doFotivo"}, kFotivo},
      {{"acquire:", "selectSource:", "doAcquire:", "seleceSourceTW:", "Acquire"}, nullptr},
  };
  for (const Need& need : needs) {
    if (std::find(need.ids.begin(), need.ids.end(), id) == need.ids.end()) continue;
    // The scanner row has no program, so it must be answered before need.program is used as a name
    // below.
    if (!need.program) return scannerAvailable() ? std::string() : localizedString("NoScannerToolTip");
    if (isProgramInstalled(need.program)) return {};
    std::string text = localizedString("ProgramNotInstalledToolTip");
    // Only the first "%@" is replaced by the program's name; a text without the placeholder is
    // returned as it stands.
    if (const std::size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, need.program);
    return text;
  }
  return {};
}

// ---- wiring ----

void DsWindowController::bindDocumentCommands() {
  using T = DsMenuTarget;
  auto& b = binding_;
  // Only methods without arguments fit this table. The key is matched as a string, so the trailing
  // colon counts: "doOCR:" has one and "doTessaly" has none. Two keys may share a method, as the
  // two for mergePDF do.
  const std::pair<const char*, void (DsWindowController::*)()> calls[] = {
      {"doTessaly", &DsWindowController::doTessaly},
      {"doReelix", &DsWindowController::doReelix},
      {"doFotivo", &DsWindowController::doFotivo},
      {"doWallPaper", &DsWindowController::doWallPaper},
      {"doPrint:", &DsWindowController::doPrint},
      {"doSelectAll:", &DsWindowController::doSelectAll},
      {"doOCR:", &DsWindowController::doOCR},
      {"doAcquire:", &DsWindowController::doAcquire},
      {"seleceSourceTW:", &DsWindowController::seleceSourceTW},
      {"showProperties", &DsWindowController::showProperties},
      {"doStack:", &DsWindowController::doStack},
      {"doUnstack:", &DsWindowController::doUnstack},
      {"openInFinder:", &DsWindowController::openInFinder},
      {"doTrigly:", &DsWindowController::doTrigly},
      {"openFileWithOther:", &DsWindowController::openFileWithOther},
      {"doLinkToCorvane:", &DsWindowController::doLinkToCorvane},
      {"doSaveAs:", &DsWindowController::doSaveAs},
      {"doSaveToPDF:", &DsWindowController::doSaveToPDF},
      {"splitePDF", &DsWindowController::splitePDF},
      {"doSplitMultiTiffToTiff", &DsWindowController::doSplitMultiTiffToTiff},
      {"mergePDF", &DsWindowController::mergePDF},
      {"mergePDFFromToolBar:", &DsWindowController::mergePDF},
      {"doMergeToMultiTiff", &DsWindowController::doMergeToMultiTiff},
  };
  // The menu item's tag is accepted and dropped. The member pointer is captured by value because
  // the table is gone once this method returns.
  for (const auto& [method, call] : calls) b.bind(T::windowController, method, [this, call](auto) { (this->*call)(); });
  b.bind(T::windowController, "preferenceSetting", [](auto) { DsPrefenceWindowController().runModal(); });
  // Behind the Save As panel's PDF properties button: the count of PDFs is not chosen there.
  b.bind(T::windowController, "showPDFSettingDialog:", [](auto) {
    DsSaveAsPDFController dialog;
    dialog.disablePDFSaveCountButton();
    dialog.showPDFOptionDialog();
  });
  b.bind(T::windowController, "formDispatchingAction:",
         [this](std::optional<int> automatic) { formDispatchingAction(automatic.value_or(0) != 0); });
  // These answers are worked out each time they are asked, so they follow the selection, the
  // clipboard and teardown without being installed again.
  setQuery("canEdit", [this] { return selectedItemCount() > 0; });
  setQuery("canPaste", [] { return !DsClipboardPool::defaultDsClipboarPool().arrayInDsClipboardPool().empty(); });
  setQuery("isScanning", [this] { return isScanning(); });
  setQuery("canAcquire", [this] { return scannerAvailable(); });
  // Commands that hand the selection to a program wait for it to be
  // installed (these replace the content area's own answers bound before).
  setQuery("canOCR", [this] { return tabViewController_ && tabViewController_->canOCR() && isProgramInstalled(kViewer); });
  setQuery("canTessaly",
           [this] { return tabViewController_ && tabViewController_->canTessaly() && isProgramInstalled(kTessaly); });
  // Unlike its neighbours, this one does not ask the content area: only the installed program
  // matters.
  setQuery("canTrigly", [] { return isProgramInstalled(kTrigly); });
  setQuery("canReelix",
           [this] { return tabViewController_ && tabViewController_->canReelix() && isProgramInstalled(kReelix); });
  setQuery("canFotivo",
           [this] { return tabViewController_ && tabViewController_->canFotivo() && isProgramInstalled(kFotivo); });

  // The palette: its cells count for the close question; a send to a folder shows that folder.
  palleteController_ = std::make_unique<DsPalleteViewController>();
  // The counter may still be asked after the palette has been released, and then answers 0.
  setPalleteItemCounter([this] { return palleteController_ ? palleteController_->palleteMatrix().numberOfCells() : 0; });
  palleteController_->setFolderShower([this](const std::string& folder) { selectFolder(folder); });
  // The sheet is fetched at each use and not stored here, since it exists only once the window
  // does.
  palleteController_->setProgressSheet([this] { return progressSheet(); });
  palleteController_->setSettingsDialog([](const suite::plist::Dict& settings) {
    DsPalleteSettingWindowController dialog(settings);
    // A dialog that is not accepted gives back the settings it was opened with.
    return dialog.runModal() ? dialog.palleteSettings() : settings;
  });
}

// Ties the window to process-wide hooks and notifications whose closures hold this.
// disconnectSiblings has to undo them before the controller goes away.
void DsWindowController::connectSiblings() {
  if (tabViewController_)
    tabViewController_->setMainWindowCalls(
        {[this] { return view_ ? view_->windowFrame() : DsRect{}; }, [this](bool hide) { hideOrShowDsMainWindow(hide); }});
  // A merge that goes through recognition shows the panel until its answer.
  DsUtility::setMergeRecognitionHandler(
      [this](const std::string& dest, const std::vector<std::string>&, const std::string& folder) {
        // The merge is noted before the panel appears, so its destination can already be found by
        // folder while the panel waits.
        mergePDFStarted(dest, folder);
        showOCRProcessingPanel();
      });
  installFlowdeckObservers();
  if (tabViewController_) {
    tabViewController_->loadthumbsmithFrameworks();
    tabViewController_->loadQuickLookFrameworks();
  }
}

void DsWindowController::disconnectSiblings() {
  // The timers go first, so that no poll runs against a window that is half taken apart.
  stopPollers();
  if (palleteController_) palleteController_->releaseAllObjects();
  // The handler is set on DsUtility itself and captures this, so it would outlive the controller
  // if it were not replaced by an empty one.
  DsUtility::setMergeRecognitionHandler({});
  flowdeckObservers_.clear();
  // The panel can only be closed while the view is still attached; the mark is cleared either way.
  if (isOCRWaitingShown_ && view_) view_->closeOCRPanel();
  isOCRWaitingShown_ = false;
  quitOCRApplication();
}
