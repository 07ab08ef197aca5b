// The content area of the main window: the documents of one library folder,
// shown as a thumbnail grid (view 1) or a list (view 2), the list optionally
// topped by the cover-flow strip (view 3). The controller owns the item pool
// of the shown folder, keeps the selection caches the rest of the window
// reads, rebuilds both views after every change of the pool, watches the
// shown folder, sorts, searches and filters, and answers the "can"
// questions of the menus and the toolbar.
//
// It holds no toolkit object: the views are DsContentView and
// DsContentTabView (the Qt pages, or recording views in tests), attached
// after construction and detached before they go. Every change of the
// pool's list runs between stopThumbnailParser and the closing rebuild
// (restructure both views, updateView, start the parser).
//
// Items are named by identity everywhere the views and commands meet this
// controller; positions in the pool appear only in drag data (ItemIndexs).
#pragma once

#include "apps/dossimo/browser/CoverFlowInterface.h"
#include "apps/dossimo/browser/DsContentView.h"
#include "apps/dossimo/browser/DsGeometry.h"
#include "apps/dossimo/browser/DsListViewController.h"
#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/browser/DsThumbnailDragDrop.h"
#include "apps/dossimo/browser/DsRuntimeFrameworks.h"
#include "apps/dossimo/core/DsPushbackMessenger.h"
#include "apps/dossimo/core/DsQueue.h"
#include "apps/dossimo/core/DsUndoRecord.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "platform/ui/NotificationCenter.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kDsSelectionModifyNotification = "Ds_SELECTION_MODIFY";
inline constexpr const char* kDsSliderChangeNotification = "Ds_SLIDER_CHANGE";

class AppController;

class DsTabViewController : public DsSourceItemPoolDelegate, public DsFileMonitorDelegate, public DsQuickLookDelegate {
 public:
  // Search and filter requests wait on `loop` for 1.0 s of quiet (4.0 s at
  // most); `clock` is the coalescer's (tests drive it).
  explicit DsTabViewController(suite::events::Reactor& loop, DsPushbackMessenger::Clock clock = {});
  ~DsTabViewController() override;
  DsTabViewController(const DsTabViewController&) = delete;
  DsTabViewController& operator=(const DsTabViewController&) = delete;

  // ---- views (not owned; detach with nullptr before they go) ----
  void setThumbnailView(DsContentView* view) { thumbnailView_ = view; }
  void setListView(DsContentView* view) { listView_ = view; }
  void setTabView(DsContentTabView* view) { tabView_ = view; }
  DsListViewController& listViewController() { return listViewController_; }
  const CoverFlowInterface& coverFlow() const { return coverFlow_; }
  // The side bar's format filter, told the formats present after a refresh.
  void setFormatFilterRefresher(std::function<void(const std::vector<int>&)> refresher) {
    formatFilterRefresher_ = std::move(refresher);
  }

  // ---- accessors ----
  DsSourceItemPool* itemPool() const { return itemPool_.get(); }
  const std::string& folderPath() const { return folderPath_; }
  int viewIndex() const { return viewIndex_; }
  const std::optional<std::string>& searchStr() const { return searchStr_; }
  std::vector<std::string> contentList() const;
  std::vector<std::string> nohiddenContentList() const;
  // The items the views show (a stack is one).
  std::size_t visibleItemCount() const;

  // ---- folder and views ----
  // Shows the folder: the old pool writes its order and goes, a new one is
  // made (always, also for the same path), filtered by every format present
  // and the current search text.
  void createItemListWithPath(const std::string& path);
  void writeDataBase();
  // 1 thumbnails, 2 list, 3 list with the cover-flow strip.
  void switchView(int n);
  void tabViewDidSelectTabViewItem(const std::string& identifier);
  void scaleCellByValue(double value);
  // The size slider moved: thumbnails are made again at the new size.
  void scale();
  void scrollViewToTop();
  void refreshViewsToParseItem();
  void setupUpdateRegion(double y);
  void updateView();
  void updateViewItem(int index);
  void setCoverFlowHeight(double height) { coverHeight_ = height; }
  void showListFlowdeckView(bool show, double height);
  void setFlowdeckView();

  // The cover-flow pane's height (the list controller keeps it).
  double flowdeckViewHeight() const { return listViewController_.coverFlowHeight(); }
  void selectItemFromCoverFlow(int index) { listViewController_.selectListItem(index); }

  // ---- opening documents, the viewer hand-off (DsTabViewOpening.cpp) ----
  // What the content area needs of the main window around the viewer: its
  // frame (for the viewer's window) and hiding it.
  struct MainWindowCalls {
    std::function<DsRect()> frame;
    std::function<void(bool hide)> hideOrShow;
  };
  void setMainWindowCalls(MainWindowCalls calls) { mainWindow_ = std::move(calls); }
  // The views report a click or the keyboard focus arriving in them: the
  // menus' commands then act on the content area's selection.
  void setFirstResponderReporter(std::function<void()> reporter) { firstResponderReporter_ = std::move(reporter); }
  void contentViewBecameFirstResponder() {
    if (firstResponderReporter_) firstResponderReporter_();
  }
  // Opens the selection in the viewer; `recognise` starts recognition there.
  void doOCR(bool recognise);
  bool isSendAEToOCR() const { return isSendAEToOCR_; }
  // The viewer this controller launched serves its signature: the window
  // status file, the 'vTrL' event with the supported files, the window
  // hidden, the other files opened in their default programs.
  void launchVistrelAndSendAE();
  void doubleClickToOpen();
  void openFileInFinder(const std::string& path);
  void openCoverFlowFileInFinder(const std::string& path) { openFileInFinder(path); }
  // The context menu of the views: title keys and actions (a separator has
  // neither; "OpenWith" is filled by openWithSubMenu when it opens).
  struct ContextMenuItem {
    std::string titleKey;
    std::string action;
    std::vector<ContextMenuItem> submenu;
    bool isSeparator() const { return titleKey.empty(); }
  };
  static const std::vector<ContextMenuItem>& rightMouseDownMenu();
  // The Open With submenu's titles ("-" a separator) for the selection;
  // fills openWithAppsDict.
  std::vector<std::string> openWithSubMenu();
  const std::map<std::string, std::string>& openWithAppsDict() const { return openWithAppsDict_; }
  // The properties dialog (installed by the dialog's owner) for the first selected item.
  void setFilePropertiesPresenter(std::function<void(const DsSourceItemPtr&)> presenter) {
    filePropertiesPresenter_ = std::move(presenter);
  }
  void showFileProperties();

  // ---- libraries loaded at run time ----
  void loadthumbsmithFrameworks();
  void unloadthumbsmithFrameworks();
  void loadQuickLookFrameworks();
  void unLoadQuickLookFrameworks();
  // A cover-flow strip library (none ships with the suite).
  void loadFlowViewFrameworks(const std::string& path);
  void unloadFlowViewFrameworks();
  DsThumbsmithController* thumbsmithController() const;
  DsQuickLookController* quickLookController() const;
  DsFlowdeckController* flowViewController() const;
  // The preview window with the selected files (stack pages expanded);
  // nothing without the preview library or a selection.
  void showQLWindow();
  void closeQLWindow();
  // Space in the grid or the list: the preview opens, or closes when up.
  void toggleQLWindow();
  DsRect quickLookRect() const override;
  DsContentView* quickLookView() const override;

  // ---- selection ----
  void selectAllItems();
  void selectNoneItems();
  // Selects the item (others keep their state); an item not in the pool changes nothing.
  void selectOneItem(const DsSourceItemPtr& item);
  void updateSelectionArray();
  std::vector<DsSourceItemPtr> genarateSelectedItems() const;
  std::vector<std::string> genarateSelectedItemsPath() const;
  // Every file of the items: a stack's members in page order, else the item.
  static std::vector<std::string> filePathsOfItems(const std::vector<DsSourceItemPtr>& items);
  const std::vector<DsSourceItemPtr>& selectedItems() const { return selectedItemList_; }
  const std::vector<std::string>& selectedItemPathList() const { return selectedFileList_; }
  int selectedItemCount() const { return static_cast<int>(selectedItemList_.size()); }
  int selectedItemPathCount() const { return static_cast<int>(selectedFileList_.size()); }
  static bool isImageItem(const DsSourceItemPtr& item);

  // ---- pool progress (main thread) ----
  void thumbnailParseContinue(int index) override { updateViewItem(index); }
  // The badges of the files the viewer keeps annotations for.
  void annotationsArrived() override {
    if (DsContentView* v = activeView()) v->setNeedsDisplay();
  }

  // ---- folder watching ----
  void watcher(DsQueue& queue, const std::string& notification, const std::string& path) override;
  void refresh();
  void stopFolderMonitor();
  void restartFolderMonitor();

  // ---- renaming ----
  // Renames one document to the typed last path component (the old
  // extension kept when the new one differs); the pool item follows. The
  // new path, or nothing when no file was renamed.
  std::optional<std::string> renameItem(const std::string& name, const std::string& oldPath);
  // Whether a name typed in a view may go to rename: a refused one (leading
  // dot, colon, an existing entry of any kind) shows its alert; an empty or
  // unchanged one shows nothing.
  static bool acceptsTypedName(const std::string& oldPath, const std::string& typed);
  // The views' end of editing a name: the folder watcher is paused so the
  // rename does not come back as a refresh, and the views are rebuilt.
  void rename(const std::string& name, const std::string& oldPath);
  // The Rename menu command: the grid edits the name of its clicked cell;
  // nothing without a selection or when the first selected file is locked.
  void renameByMainMenu();

  // ---- edits with undo (DsTabViewEdits.cpp) ----
  // The application's undo store (the edits record nothing without one).
  void setUndoStore(AppController* app) { app_ = app; }
  // Deletes the selected items: their files wait in the undo trash.
  void deleteItems();
  // The selected items onto the internal clipboard, marked as cut or not.
  void copyItems(bool cut);
  // Pastes the clipboard into the shown folder under the progress sheet;
  // Cancel stops before the next document, and what was pasted stays.
  void pasteItems();
  // The file half of a paste, run off the main thread: each item moved
  // (copied) into `folder`, in order, until `report` answers false. What
  // each source became (failures left out); the pool takes them afterwards.
  using Pasted = std::vector<std::pair<DsSourceItemPtr, DsSourceItemPtr>>;
  static Pasted cutPasteItems(const std::vector<DsSourceItemPtr>& items, const std::string& folder,
                              const DsProgressSheet::Report& report);
  static Pasted copyPasteItems(const std::vector<DsSourceItemPtr>& items, const std::string& folder,
                               const DsProgressSheet::Report& report);
  // The shown folder's watcher paused while a file operation changes the
  // folder (its own changes do not come back as refreshes, notices already
  // on their way are ignored, refresh() waits) and resumed.
  void pauseWatching();
  void resumeWatching();
  // The window's progress sheet, for pastes and batch renames (without one
  // they run at once).
  void setProgressSheet(std::function<DsProgressSheet*()> sheet) { progressSheet_ = std::move(sheet); }
  // Replays, run by the undo manager.
  void deleteRedoUndo();
  void copyPasteUndoRedo();
  void renameRedoUndo(const std::string& path);
  // Batch rename. `ask` is told a target name that is taken and answers
  // 1 (replace it), 2 (take a unique name) or anything else (leave the
  // document as it is); it may set apply-to-all, after which it is not asked
  // again in this run.
  using ReplaceQuestion = std::function<int(const std::string& targetName, bool& applyToAll)>;
  // Runs off the main thread under the progress sheet: questions and pool
  // changes are made on the main thread; `report` answering false stops it
  // before the next document (each keeps its old or its new name).
  void betchRenameItems(const std::vector<DsSourceItemPtr>& items, const std::string& prefix,
                        const std::string& startNumber, const ReplaceQuestion& ask,
                        const DsProgressSheet::Report& report = {});
  // The menu's batch rename: the dialog asks for prefix and start number
  // (Cancel renames nothing), each taken name asks the replace alert.
  void betchRename();
  // Runs a batch rename of the selection as the dialog's OK does (under the
  // progress sheet when there is one; the views are rebuilt at its end).
  void betchRename(const std::string& prefix, const std::string& startNumber, const ReplaceQuestion& ask);

  // ---- drag and drop (DsTabViewDrops.cpp); none makes an undo record ----
  // The selected items dropped between documents, before the one at `index`.
  void reorderWithSelectItems(const std::vector<DsSourceItemPtr>& items, int index, bool copy);
  // The selected items dropped onto the document at `index`: one stack.
  void stackDragSelectItems(const std::vector<DsSourceItemPtr>& items, int index, bool copy);
  // Files from elsewhere dropped between documents, or onto one.
  void insertDragItems(const std::vector<std::string>& paths, int index, bool copy);
  void stackInsertDragItems(const std::vector<std::string>& paths, int index, bool copy);
  // Documents (their file paths) dropped on another folder: copied for
  // operation 1 or when one of them is locked, else moved, under the
  // progress sheet (at once when none is free). `done` is told the files
  // that went, on the main thread once the shown folder is listed again;
  // a Cancel stops before the next file.
  using FilesWent = std::function<void(const std::vector<std::string>& went)>;
  void moveDragFilesFromTabView(const std::vector<std::string>& paths, const std::string& destFolder, int operation,
                                FilesWent done = {});
  std::vector<DsSourceItemPtr> copyItemList(const std::vector<DsSourceItemPtr>& items);
  // What the grid's drop asks for (DsDropActionFor), carried out.
  void performDropAction(const DsDropAction& action, const std::vector<DsSourceItemPtr>& items,
                         const std::vector<std::string>& paths);
  std::vector<DsSourceItemPtr> cutItmeList(const std::vector<DsSourceItemPtr>& items);
  // Copies (moves) dropped items into the shown folder under the progress
  // sheet; `place` puts what arrived into the pool, then the views are rebuilt.
  void transferDropped(const std::vector<DsSourceItemPtr>& items, bool copy,
                       std::function<void(const std::vector<DsSourceItemPtr>&)> place);

  // ---- stacks and items ----
  void stack();
  void unstack();
  void unStackCurrentPage();
  bool canUnstack() const;
  std::vector<DsSourceItemPtr> newItemsFromFiles(const std::vector<std::string>& paths) const;
  std::shared_ptr<DsStackSoureItem> newStackItemFromFiles(const std::vector<std::string>& paths) const;
  // Append to the pool without rebuilding the views (the callers refresh).
  void addItemToItemList(const DsSourceItemPtr& item);
  void addStackItemToItemListWithFiles(const std::vector<std::string>& paths);
  // A file new in the shown folder listed at its end, unless it is listed already.
  void addFileToItemList(const std::string& path);
  // Each item's position in the whole list (hidden items counted); items
  // not in the pool are left out.
  std::vector<std::size_t> ItemIndexs(const std::vector<DsSourceItemPtr>& items) const;

  // ---- capability tests (answers kept until the selection changes) ----
  bool canPrint() const;
  bool canSaveAsPDF() const;
  bool canSaveAs() const;
  bool canSplite() const;
  bool canSpliteTiff() const;
  bool canMerge() const;
  bool canMergeToMultiTiff() const;
  bool canOCR() const;
  bool canBetchRename() const;
  bool canShowProperties() const;
  bool canTessaly() const;
  bool canReelix() const;
  bool canFotivo() const;
  bool canWallPaper() const;
  bool canDelete() const;
  bool canSelectAll() const;
  // Exactly one item selected and its file not locked.
  bool canRename() const;
  // The owner may not write the file (links followed); a missing file is not locked.
  static bool isFileLocked(const std::string& path);

  // ---- sort, search, filter ----
  void sortBy(int key, bool ascend);
  void searchWithString(const std::string& s);
  void filteWithFileFormats(const std::vector<int>& formats);
  void searchWithString_realy(const std::string& s);
  void filteWithFileFormats_realy(const std::vector<int>& formats);
  // The format numbers present in the shown folder, each once, in the order first met.
  std::vector<int> validFormatsForFilter() const;
  const std::vector<int>& filterFmt() const { return fmts_; }
  void setFilterFmt(std::vector<int> formats) { fmts_ = std::move(formats); }

 private:
  // The shown folder watched (again) for files coming, going or saved over.
  void watchShownFolder();
  // After the pool changed: new formats shown, filter and views rebuilt,
  // thumbnails read again.
  void showChangedList(const std::vector<int>& formatsBefore);
  // What the selection allows, worked out once per selection change.
  struct Capabilities {
    bool print = false, saveAsPDF = false, saveAs = false, splite = false, spliteTiff = false, merge = false,
         mergeToMultiTiff = false, ocr = false, allImages = false, delete_ = true;
  };
  const Capabilities& capabilities() const;
  std::vector<DsContentView*> views() const;
  DsContentView* activeView() const;
  // The closing steps of every change of the pool.
  void rebuild(bool parseVisibleFirst);
  void restructViews();
  void applyFilter(const std::vector<int>& formats, const std::optional<std::string>& search);
  // The delayed half of a search or filter change.
  void showFiltered(const std::vector<int>& formats, const std::optional<std::string>& search);

  DsContentView* thumbnailView_ = nullptr;
  DsContentView* listView_ = nullptr;
  DsContentTabView* tabView_ = nullptr;
  DsListViewController listViewController_;
  std::unique_ptr<DsSourceItemPool> itemPool_;
  CoverFlowInterface coverFlow_;
  std::string folderPath_;
  DsPushbackMessenger coalescer_;
  std::vector<int> fmts_;
  std::optional<std::string> searchStr_;
  std::unique_ptr<DsQueue> kqueue_;
  std::function<void()> firstResponderReporter_;
  int viewIndex_ = 0;
  std::vector<DsSourceItemPtr> selectedItemList_;
  std::vector<std::string> selectedFileList_;
  double coverHeight_ = 0;
  std::function<void(const std::vector<int>&)> formatFilterRefresher_;
  suite::ui::ObserverRegistration sliderObserver_;
  mutable std::optional<Capabilities> capabilities_;

  // The undo store's record starts afresh; files leaving the undo trash end it.
  void startUndoRecord();
  void emptyUndoTrash();
  void deleteAgain(const std::vector<DsSourceItemPtr>& items, DsUndoQueue& into);
  void moveBack(const std::vector<DsSourceItemPtr>& items, DsUndoQueue& into);
  AppController* app_ = nullptr;
  std::function<DsProgressSheet*()> progressSheet_;
  DsProgressSheet* progressSheet() const { return progressSheet_ ? progressSheet_() : nullptr; }
  // Cleared when the controller goes, for the ends of work that outlives it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool fileWorkRunning_ = false;

  // Opening and run-time libraries.
  suite::events::Reactor& loop_;
  MainWindowCalls mainWindow_;
  bool isSendAEToOCR_ = false;
  // A viewer launch this controller asked for and has not yet seen served.
  std::shared_ptr<bool> pendingViewerLaunch_;
  std::map<std::string, std::string> openWithAppsDict_;
  std::function<void(const DsSourceItemPtr&)> filePropertiesPresenter_;
  std::shared_ptr<DsRuntimeFramework> thumbsmith_;
  std::shared_ptr<DsRuntimeFramework> flowView_;
  std::shared_ptr<DsRuntimeFramework> quickLook_;
};
