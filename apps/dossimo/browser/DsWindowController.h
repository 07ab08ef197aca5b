// The controller of Dossimo's one main window: it restores the window's
// state from DsUIPrefs.plist at start and writes it back at quit, lays out
// the panes (DsWindowLayout), keeps the status line, asks before a close
// loses palette items, turns menu commands into calls on the pane
// controllers, and answers what the application delegate and the menu
// validation ask of the window.
//
// It holds no toolkit object: the window is a DsMainWindowView, so the
// controller runs headless in tests. The pane controllers (folder tree,
// quick links, format filter, content area, palette, scanning) attach to
// it as they are built; until then their parts of this class answer as an
// empty window would.
#pragma once

#include "apps/dossimo/browser/DsCaptureSeams.h"
#include "apps/dossimo/browser/DsMainWindowView.h"
#include "apps/dossimo/browser/DsPalleteViewController.h"
#include "apps/dossimo/browser/DsMenuBinding.h"
#include "apps/dossimo/browser/DsFilterDSController.h"
#include "apps/dossimo/browser/DsInboxController.h"
#include "apps/dossimo/browser/DsQuickLinkDSController.h"
#include "apps/dossimo/browser/DsRuntimeFrameworks.h"
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/DsToolbar.h"
#include "apps/dossimo/browser/DsTreeDSController.h"
#include "apps/dossimo/browser/DsTreeHost.h"
#include "apps/dossimo/browser/DsWindowLayout.h"
#include "apps/dossimo/core/DsDocumentConverter.h"
#include "apps/dossimo/core/DsMainWindowHost.h"
#include "apps/dossimo/core/DsMenuCommands.h"
#include "platform/plist/Plist.h"
#include "platform/events/Reactor.h"
#include "platform/ui/NotificationCenter.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppController;
class DsSourceItemPool;

class DsWindowController : public DsMainWindowHost, public DsMenuState, public DsTreeHost {
 public:
  // Palette button images: shown palette, hidden palette.
  static constexpr const char* kPaletteShownImage = "documentclosed_up.png";
  static constexpr const char* kPaletteHiddenImage = "documentopen_up.png";

  // `app` answers menu validation, sorting and undo; it outlives the window.
  // `loop` runs the content area's delayed search and filter (a loop of
  // the controller's own, which nobody runs, when none is given).
  explicit DsWindowController(AppController& app, suite::events::Reactor* loop = nullptr);
  ~DsWindowController() override;
  DsWindowController(const DsWindowController&) = delete;
  DsWindowController& operator=(const DsWindowController&) = delete;

  // Builds the window's state into `view` (which outlives the controller
  // or is detached by teardown): title, settings, panes, palette, the
  // folder shown.
  void awakeFromNib(DsMainWindowView& view);
  DsMainWindowView* view() const { return view_; }

  // Window delegate.
  // Asks first (one alert) when the palette holds items; NO keeps the window.
  bool windowShouldClose();
  // Closing the window quits the application.
  void windowWillClose();
  bool isTerminateFromCloseWindow() const { return isTerminateFromCloseWindow_; }
  DsSize windowWillResize(DsSize proposed);
  void windowDidResize();
  void adjustTreeSplitViewWhenWindowResize();

  // Split views (the view reports drags and double clicks here).
  double constrainMinCoordinate(DsSplit split, double proposed, int divider);
  double constrainMaxCoordinate(DsSplit split, double proposed, int divider);
  double constrainSplitPosition(DsSplit split, double proposed, int divider);
  // A divider was moved to its place: the remembered sizes follow.
  void splitViewDidResize(DsSplit split);
  void hideOrShowSplitView();
  void actionToBottomSegmentedControl(bool folderSegment, bool filterSegment);
  void setDocumentPalletViewFrame(bool show);
  void actionToShowHideDocumentPallet();
  void setInitValuesForTree();
  void updateViewFrame();
  const DsWindowLayout& layout() const { return layout_; }
  bool isPaletteHidden() const { return palletTag_ == 1; }

  // Settings file.
  void readPrefsUIPlistSettings();
  void writePrefsUIPlistSettngs();
  suite::plist::Dict& prefsUIDictionary() { return prefsUIDict_; }
  int currentTreeIndex() const;
  int currentViewIndex() const override { return curSelectedIndex_; }
  int currentSplitViewDividerIndex() const { return layout_.currentSplitViewDividerIndex; }
  // A merge handed to recognition: its destination waits for the pages the
  // helper delivers into the merge's own folder.
  void mergePDFStarted(std::string dest, std::string folder);
  // The destination of the merge that waits for that folder; empty for none.
  std::string mergePDFDestName(const std::string& folder) const;
  std::size_t pendingMergeCount() const { return pendingMerges_.size(); }
  const std::string& currentPath() const { return currentPath_; }

  // The status line, rebuilt for "Ds_SELECTION_MODIFY" and after every folder change.
  void setInfomation();
  std::string statusLine() const { return statusLine_; }
  void setUpMainWindowUI();
  // Shows the folder in the content area and makes it the current folder.
  void reSetCurrentDirectory(const std::string& folder);

  // Menu commands: runs the action's route on what is bound to its targets;
  // `tag` (the item's tag: a sort key, Ascending or Descending) goes to the
  // calls that take no argument of their own.
  void performMenuAction(const std::string& action, std::optional<int> tag = std::nullopt);
  DsMenuValidation validateMenuItem(const std::string& action);
  // Why a menu command, context-menu command or toolbar item (by action or
  // item identifier) cannot run whatever is selected: the program it needs
  // is not installed, or there is nothing to scan with. Empty when it can.
  std::string unavailableReason(std::string_view actionOrItem) const;
  // A program of the suite is installed in bin/.
  static bool isProgramInstalled(const char* program);
  DsMenuBinding& menuBinding() { return binding_; }
  // A "can" question of the menu validation and the palette: installed by
  // the pane controllers; an unknown one answers NO.
  void setQuery(const std::string& name, std::function<bool()> answer);

  // The sheet long file operations run under (count, bytes, Cancel; the
  // work on a thread of its own). Only once the window is there.
  DsProgressSheet* progressSheet() override;

  // The document palette's item count (installed by the palette).
  void setPalleteItemCounter(std::function<std::size_t()> counter) { palleteItemCounter_ = std::move(counter); }

  // DsMenuState.
  DsMenuFocus focus() const override { return focus_; }
  void setFocus(DsMenuFocus focus) { focus_ = focus; }
  bool isCustomizingToolbar() const override { return false; }
  bool isToolbarVisible() const override;
  int selectedItemCount() const override { return tabViewController_ ? tabViewController_->selectedItemCount() : 0; }
  int selectedItemPathCount() const override {
    return tabViewController_ ? tabViewController_->selectedItemPathCount() : 0;
  }
  bool query(std::string_view name) const override;

  // The side bar's controllers; nothing after teardown.
  DsTreeDSController* treeDSController() const { return treeDSController_.get(); }
  DsQuickLinkDSController* quickDSController() const { return quickDSController_.get(); }
  DsFilterDSController* filterDSController() const { return filterDSController_.get(); }
  // The inboxes' watch; nothing after teardown.
  DsInboxController* inboxController() const { return inboxController_.get(); }

  // Navigation history and the current folder (DsWindowHistory.cpp).
  // DsTreeHost: what the tree, the quick links and the filter call.
  AppController& application() override { return app_; }
  void setSelectedDirectory(const std::string& path, int whichOutlineView) override;
  void addBackForwardItems(const std::string& path, int type, int whichTree) override;
  void switchFocus(int code) override;
  void gotoDestFolderForTreeNodeDeleteAndNew(const std::string& path) override;
  void refreshTreeOutlineView(const std::string& path) override;
  void renameAnotherOutlineView(bool fromQuickLinks, const DsTreeNode& snapshot, const std::string& newName,
                                const std::string& newFullName) override;
  void goToSpecificalFolder(const std::string& path) override;
  void setDraggedNodeListFromFolderTree(const std::vector<DsTreeNode::Ptr>& nodes) override;
  void removeQuickLinkItemWhenDeleteFromFolderTree(const std::string& path) override;
  void moveDragFilesFromTabView(const std::vector<std::string>& items, const std::string& destFolder, int flag,
                                std::function<void(const std::vector<std::string>&)> done) override;
  // The back (segment 0) and forward (1) steps; the menu's forms skip
  // selecting the folder in the tree first.
  void backwardForwardAction(int segment);
  void backAction();
  void forwardAction();
  bool isBackEnabled() const { return backwardItemList_.size() > 1; }
  bool isForwardEnabled() const { return !forwardItemList_.empty(); }
  const std::vector<std::string>& backwardItemList() const { return backwardItemList_; }
  const std::vector<std::string>& forwardItemList() const { return forwardItemList_; }
  void goToMyDossimoFolder();
  bool canGoToMyDossimo() const;

  // DsMainWindowHost.
  std::string folderPath() const override { return currentPath_; }
  DsSourceItemPool* itemPool() override { return tabViewController_ ? tabViewController_->itemPool() : nullptr; }
  // The content area; nothing after teardown.
  DsTabViewController* tabViewController() const { return tabViewController_.get(); }
  void addStackItemToItemListWithFiles(const std::vector<std::string>& paths) override;
  void addFileToItemList(const std::string& path);
  void refresh() override;
  void updateView() override;
  void refreshViewsToParseItem() override;
  void writeDataBase() override;
  void setDsMainWindowPosition(int x, int y, int width, int height) override;
  void hideOrShowDsMainWindow(bool hide) override;
  void closeOCRProcessingPanel() override;
  void scanRecognitionAnswered(const std::vector<std::string>& unfinished) override;
  void scannerLibraryLoaded() override {
    if (scan_.askForScanner) scan_.askForScanner();
  }
  void mergeOCRFilesToPDF(const std::vector<std::string>& paths) override;
  void selectFolder(const std::string& folder) override;
  bool isQuitFromMainWindow() const override { return isTerminateFromCloseWindow_; }
  std::size_t palleteItemCount() const override;
  void teardown() override;

  // ---- Save As, Save to PDF, merge and split (DsWindowSaveCommands.cpp) ----
  // The save panels' answers arrive in the ...DidEnd calls (the chosen path).
  // Save As: the panel's file types are the converter's formats; the type
  // of the chosen name picks the format.
  void doSaveAs();
  // The request for the first selected item: a stack's current member and
  // -1, a PDF's or multi-page TIFF's current page, else the file and -1.
  std::optional<DsConversionRequest> saveAsRequestForSelection() const;
  int saveAsToOtherFormat(const std::string& path, const std::vector<std::string>& formats, int index, int category);
  void saveAsToOtherTypePanelDidEnd(const std::string& chosen, DsConversionRequest request,
                                    const std::string& title);
  // Per format title of the Save As pop-up, whether choosing it shows the PDF
  // properties button: "PDF" (any case) at index 2 or later of the full
  // twelve-title menu (DsWindowSaveAsFormats.cpp).
  static std::vector<bool> pdfPropertiesShown(const std::vector<std::string>& formats);
  // The PDF options dialog as Save As opens it: its save-documents-as choice fixed.
  void showPDFSettingDialog();
  // A title chosen in the Save As pop-up: "Multi-TIFF" (any case) alerts
  // "SaveAlertMessage" unless the thumbnail view is current and its
  // selection is all images.
  void actionToFormatMenu(const std::string& title);
  void doSaveToPDF();
  void saveAllSelectFilesToPDF(const std::vector<std::string>& paths);
  void saveAllFileToPDFDidEnd(const std::string& chosen, const std::vector<std::string>& paths);
  void splitePDF();
  void doSplitMultiTiffToTiff();
  void mergePDF();
  void mergePDFPanelDidEnd(const std::string& chosen, const std::vector<std::string>& paths);
  void doMergeToMultiTiff();
  void mergeToMultiTiffPanelDidEnd(const std::string& chosen, const std::vector<std::string>& paths);

  // ---- Toolbar, view switching, size slider, search (DsWindowToolbar.cpp) ----
  bool validateToolbarItem(const std::string& identifier) const;
  // The toolbar's menu forms and the window's own items.
  bool validateToolbarMenuItem(const std::string& action) const;
  void doSwitchView(int segment);
  void switchToThumbnaillView();
  void switchToTileView();
  void switchToFlowView();
  void doShowListFlowdeckView(bool flow);
  void rememberFlowdeckViewHeight();
  int switchViewSegment() const { return switchViewSegment_; }
  double coverFlowHeight() const { return coverFlowHeight_; }
  void updateScaleSlideMaxValue(double value);
  void updateScaleSlideValue(double value);
  void actionToSlider(double value);
  void actionToZoomIn();
  void actionToZoomOut();
  const DsScaleSlider& scaleSlider() const { return slider_; }
  void controlTextDidChange(const std::string& text);
  void showToolBar();
  void doLinkToCorvane();

  // ---- Pollers, viewer hand-back, recognition panel (DsWindowPollers.cpp) ----
  // Main-thread timers on the loop given (viewer 1.0 s, recognition 3.0 s,
  // toolbar 0.5 s); stopped by stopPollers and at teardown.
  void startPollers(suite::events::Reactor& loop);
  void stopPollers();
  void checkVistrelIsRun();
  // Closes the recognition panel once the helper has gone: after it was seen
  // running, or when it has not come up within the start wait (a helper just
  // being started is not gone).
  void checkOCRProcessingPanel();
  static constexpr std::chrono::milliseconds kHelperStartWait{35000};
  void setHelperStartWait(std::chrono::milliseconds wait) { helperStartWait_ = wait; }
  void checkToolbarStackStatus();
  void validateAcquireItem();
  bool whetherToShowDsMainUI() const;
  bool whetherToCloseOCRProcessingPanel() const;
  bool isCheckVistrel() const { return isCheckVistrel_; }
  void showOCRProcessingPanel();
  bool isOCRWaitingShown() const { return isOCRWaitingShown_; }
  // The panel's Cancel: closes it and forgets the request (a late answer writes nothing).
  void cancelOCRProcessingPanel();
  void launchOCRApplication();
  void quitOCRApplication();

  // ---- Hand-offs to other programs (DsWindowHandOffs.cpp) ----
  void doTessaly();
  void doReelix();
  suite::plist::Dict appendFileInfoForTessaly(const std::string& path) const;
  suite::plist::Dict appendFileInfoForReelix(const std::string& path) const;
  void doFotivo();
  void doWallPaper();
  void openFileWith(const std::string& title);
  void openFileWithOther();
  void checkOCRButton(bool state) { isOCR_ = state; }
  bool isOCR() const { return isOCR_; }
  void doTrigly();

  // ---- Document commands (DsWindowDocumentCommands.cpp) ----
  // The scanning controller is installed by the capture side; without one
  // Acquire stays disabled and these do nothing.
  // The toolbar's Acquire follows: it is offered once scanning is there and
  // while no scan runs.
  void setScanController(DsScanControllerCalls calls);
  // The scanner library told whether it finds a scanner: the scan commands follow.
  void scannerPresenceKnown() {
    scannerPresenceAnswered_ = true;
    validateAcquireItem();
  }
  bool scannerPresenceAnswered() const { return scannerPresenceAnswered_; }
  // A scanner is there to scan from (the scanning side installed, and its
  // library found one).
  bool scannerAvailable() const { return scan_.doScan && scan_.scannerPresent && scan_.scannerPresent(); }
  void doAcquire();
  void scanWillBegining();
  void scanDidFinish();
  void seleceSourceTW();
  bool isScanning() const { return scan_.isScanning && scan_.isScanning(); }
  void doPrint();
  void doStack();
  void doUnstack();
  void doOCR();
  void doSelectAll();
  void openInFinder();
  void showProperties();
  void setFormDispatcher(DsFormDispatchCalls calls) { formDispatch_ = std::move(calls); }
  void formDispatchingAction(bool automatic);
  bool isFormDispatchTemplateExists() const;
  void refreshThumbnailViewAccordingToFormatFilter(const std::vector<int>& formats);

  // The document palette (nothing after teardown).
  DsPalleteViewController* palleteController() const { return palleteController_.get(); }

  // ---- Cover-flow strip actions (DsWindowCoverFlowActions.cpp) ----
  // What the strip reports: a menu choice (user info "MenuActionIndex",
  // "NewName", "RenamedFullPath"), a double click, a selection.
  void flowdeckViewRightMouseDownActionSend(const suite::plist::Dict& userInfo);
  void flowdeckViewDoubleClickActionSend();
  void flowdeckViewSelectActionSend();
  void deleteFlowdeckViewItems();
  void deleteRedoUndoForFlowView();
  void renameFlowdeckViewItems(const suite::plist::Dict& userInfo);

 private:
  void bindOwnMenuCalls();
  void bindContentArea();
  void selectItemsFromUIPlist();
  void showFolder(const std::string& folder);
  void applyTreePaneHeights(const DsTreePaneHeights& heights);
  void bindSideBar();
  // The Properties command's windows.
  void bindProperties();
  std::optional<bool> showFolderProperties(const std::string& path) override;
  void stepHistory(bool back, bool selectInTreeFirst, bool makeFirstResponder);

  AppController& app_;
  DsMainWindowView* view_ = nullptr;
  DsWindowLayout layout_;
  DsMenuBinding binding_;
  std::map<std::string, std::function<bool()>, std::less<>> queries_;
  std::function<std::size_t()> palleteItemCounter_;
  suite::ui::ObserverRegistration selectionObserver_;

  suite::plist::Dict prefsUIDict_;
  int curSelectedIndex_ = 1;
  double coverFlowHeight_ = 0;
  bool isOCR_ = true;
  bool isCheckVistrel_ = false;
  bool isTerminateFromCloseWindow_ = false;
  int palletTag_ = 0;
  DsMenuFocus focus_ = DsMenuFocus::content;
  std::string currentPath_;
  std::string statusLine_;
  struct PendingMerge {
    std::string dest, folder;
  };
  std::vector<PendingMerge> pendingMerges_;
  void spliteSelectedFile(bool toTIFF);
  bool canWriteInto(const std::string& folder, const std::vector<std::string>& sources) const;
  // Runs a conversion under the progress sheet (at once without one); its
  // Cancel stops it before the next file or page. `done` runs on the main
  // thread, told whether it was cancelled.
  void runConversion(const char* titleKey, std::function<void(const DsUtility::StepProgress&)> work,
                     std::function<void(bool cancelled)> done);
  // A merge under the sheet; the folder is refreshed when it wrote its file.
  void mergeThenRefresh(std::function<bool(const DsUtility::StepProgress&)> merge);
  std::vector<std::string> backwardItemList_, forwardItemList_;
  std::vector<int> backwardTypeList_, forwardTypeList_;
  std::unique_ptr<suite::events::Reactor> ownLoop_;
  std::unique_ptr<DsTabViewController> tabViewController_;
  std::unique_ptr<DsProgressSheet> progressSheet_;
  std::unique_ptr<DsTreeDSController> treeDSController_;
  std::unique_ptr<DsQuickLinkDSController> quickDSController_;
  std::unique_ptr<DsFilterDSController> filterDSController_;
  std::unique_ptr<DsInboxController> inboxController_;
  bool tornDown_ = false;

  // Toolbar, pollers, panel, scanning and form dispatch.
  // False (after the alert) when a selected file is no image; nothing is written then.
  bool writeHandOffFile(const std::string& file, bool tessaly);
  void installFlowdeckObservers();
  // Menu calls of the commands above, and the hooks that tie the window to
  // the viewer, the recognition helper and the run-time libraries.
  void bindDocumentCommands();
  void connectSiblings();
  void disconnectSiblings();
  DsScaleSlider slider_;
  int switchViewSegment_ = 0;
  suite::events::Reactor* pollLoop_ = nullptr;
  std::vector<suite::events::Reactor::Id> pollers_;
  bool isOCRWaitingShown_ = false;
  bool scannerPresenceAnswered_ = false;
  bool ocrHelperSeen_ = false;
  std::chrono::steady_clock::time_point ocrPanelShownAt_{};
  std::chrono::milliseconds helperStartWait_ = kHelperStartWait;
  DsScanControllerCalls scan_;
  DsFormDispatchCalls formDispatch_;
  std::vector<suite::ui::ObserverRegistration> flowdeckObservers_;
  std::unique_ptr<DsPalleteViewController> palleteController_;
};
