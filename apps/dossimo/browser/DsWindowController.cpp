/*
 * Runs the main window: it joins the content area, folder tree, quick links, format filter and
 * inbox to the view, the menus and the stored settings. The constructor builds and wires the
 * controllers, awakeFromNib attaches the view and restores the last session, and teardown saves
 * the settings and releases the parts. Folder changes pass through reSetCurrentDirectory, which
 * keeps currentPath_, the tree selection, the filter and the status line in step. Methods can run
 * before a view is attached or after teardown has dropped the content area, hence the many null
 * tests.
 */
#include "apps/dossimo/browser/DsWindowController.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsAboutController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsPlistController.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsSourceItemPool.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/events/RunLoop.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace files = suite::files;
namespace plist = suite::plist;
using suite::ui::localizedString;

namespace {

// The notification the constructor observes to rebuild the status line; the name must be the same
// as the one posted.
constexpr const char* kSelectionModify = "Ds_SELECTION_MODIFY";

// A stored size: a finite number of at least 0, else missing (0); never more than `limit`.
double storedSize(const plist::Dict& d, std::string_view key, double limit) {
  // The finite test is needed for NaN, which would pass the "below 0" test. With a limit of 1920,
  // -5 gives 0 and 20000 gives 1920.
  const double v = d.real(key, 0);
  if (!std::isfinite(v) || v < 0) return 0;
  return std::min(v, limit);
}

// A stored coordinate: finite, else missing (0).
double storedCoordinate(const plist::Dict* d, std::string_view key) {
  // Negative values are kept, since a screen may lie to the left of or above the origin. Anything
  // of 1e7 or more in size counts as missing.
  const double v = d ? d->real(key, 0) : 0;
  return std::isfinite(v) && std::abs(v) < 1e7 ? v : 0;
}

// A localized format with its "%d", "%i" and "%@" filled in order.
std::string fillFormat(std::string format, std::initializer_list<std::string> values) {
  std::size_t at = 0;
  for (const std::string& v : values) {
    // Takes whichever token comes first after `at`, then moves `at` behind the inserted text, so a
    // "%d" inside a value is never filled. "%d of %d" with 3 and 12 becomes "3 of 12". Values
    // without a token left are dropped.
    std::size_t best = std::string::npos;
    for (const char* token : {"%d", "%i", "%@"}) best = std::min(best, format.find(token, at));
    if (best == std::string::npos) break;
    format.replace(best, 2, v);
    at = best + v.size();
  }
  return format;
}

// The largest screen side, the bound of every stored size.
double screenLimit(const std::vector<DsRect>& screens) {
  // With no screen known the limit falls back to 16384, so that stored sizes are not all cut to 0.
  double limit = 0;
  for (const DsRect& s : screens) limit = std::max({limit, s.width, s.height});
  return limit > 0 ? limit : 16384;
}

}  // namespace

DsWindowController::DsWindowController(AppController& app, suite::events::Reactor* loop) : app_(app) {
  // Without a loop from the caller the window makes and keeps its own, because the content area
  // and the inbox are built on a reference to it.
  if (!loop) {
    ownLoop_ = std::make_unique<suite::events::RunLoop>();
    loop = ownLoop_.get();
  }
  tabViewController_ = std::make_unique<DsTabViewController>(*loop);
  tabViewController_->setUndoStore(&app_);
  // Passes a function and not the sheet, since the sheet can only be made once awakeFromNib has
  // attached a view.
  tabViewController_->setProgressSheet([this] { return progressSheet(); });
  // A click in the grid or the list (or the keyboard focus moving there)
  // makes the content area's selection what the menus act on again; only
  // the side bar's own clicks give them a folder.
  tabViewController_->setFirstResponderReporter([this] { focus_ = DsMenuFocus::content; });
  inboxController_ = std::make_unique<DsInboxController>(*loop);
  treeDSController_ = std::make_unique<DsTreeDSController>(*this);
  quickDSController_ = std::make_unique<DsQuickLinkDSController>(*this);
  // The filter and the content area feed each other: ticked kinds go to the thumbnails through
  // this callback, and the content area sends its kinds back through the next one.
  filterDSController_ = std::make_unique<DsFilterDSController>(
      [this](const std::vector<int>& kinds) { refreshThumbnailViewAccordingToFormatFilter(kinds); });
  tabViewController_->setFormatFilterRefresher([this](const std::vector<int>& kinds) {
    if (filterDSController_) filterDSController_->refreshWithFormates(kinds);
  });
  // The handler calls setInfomation, which reads the content area, so the registration must end
  // before that controller goes.
  selectionObserver_ = suite::ui::ObserverRegistration(
      suite::ui::NotificationCenter::defaultCenter(),
      suite::ui::NotificationCenter::defaultCenter().addObserver(kSelectionModify, nullptr,
                                                                 [this](const suite::ui::Notification&) {
                                                                   setInfomation();
                                                                 }));
  bindOwnMenuCalls();
  bindContentArea();
  bindDocumentCommands();
  bindSideBar();
  bindProperties();
}

DsWindowController::~DsWindowController() {
  // The observer goes first so that no selection change reaches a window half taken down. The
  // sheet goes before the content area, whose file operations may run under it. After teardown the
  // last two are already empty and their resets do nothing.
  selectionObserver_.reset();
  progressSheet_.reset();
  tabViewController_.reset();
}

// Restores the last session, and the order matters: the settings are read before the steps that
// use prefsUIDict_, the folder is chosen before the history starts with it, and the window is
// shown last, when its contents and frames are set. The view is not owned and must outlive its use
// here.
void DsWindowController::awakeFromNib(DsMainWindowView& view) {
  view_ = &view;
  setUpMainWindowUI();
  readPrefsUIPlistSettings();
  if (tabViewController_) {
    tabViewController_->setCoverFlowHeight(coverFlowHeight_);
    tabViewController_->switchView(curSelectedIndex_);
  }
  connectSiblings();
  if (quickDSController_) quickDSController_->createNodes(prefsUIDict_.find("customQuickLinks"));
  // Applied while the filter is still empty: the first folder starts unticked.
  if (filterDSController_) filterDSController_->setSelectedFilterItems(prefsUIDict_.string("filterValue"));
  if (treeDSController_) treeDSController_->setUpTreeOutLineView();
  if (inboxController_) inboxController_->initInboxOptions();
  selectItemsFromUIPlist();
  setInitValuesForTree();
  updateViewFrame();
  // 1 means the palette is hidden. Any other stored value, or none, is taken as 0, shown.
  palletTag_ = prefsUIDict_.integer("palletHide") == 1 ? 1 : 0;
  view_->setPaletteButton(palletTag_, palletTag_ == 1 ? kPaletteHiddenImage : kPaletteShownImage);
  setDocumentPalletViewFrame(palletTag_ != 1);
  // Reads the folder back from the settings after selectItemsFromUIPlist has updated them. If the
  // saved folder was gone, the history thus starts with the fallback folder that is really shown.
  // The folder and type lists run in parallel, one type for each path.
  backwardItemList_ = {prefsUIDict_.string("currentFolder")};
  backwardTypeList_ = {static_cast<int>(prefsUIDict_.integer("currentTree"))};
  // The list that held the folder at quit selects it again.
  if (currentTreeIndex() == 1 && quickDSController_)
    quickDSController_->selectItemLastQuit(currentPath_);
  else if (treeDSController_)
    treeDSController_->selectItemLastQuit(currentPath_);
  // Cleared after the selections above, so the forward history begins empty whatever they did.
  forwardItemList_.clear();
  forwardTypeList_.clear();
  view_->showWindow(true);
}

void DsWindowController::setUpMainWindowUI() {
  if (view_) view_->setWindowTitle(localizedString("Ds.MainWindow.Title"));
}

// ---- Settings file ----

void DsWindowController::readPrefsUIPlistSettings() {
  // An unreadable file gives an empty dictionary, and the reads below then fall back to their
  // defaults.
  prefsUIDict_ = DsPlistController().readSettingsFromPlist(DsPlistController::kUIPrefsIndex).value_or(plist::Dict{});
  const std::int64_t view = prefsUIDict_.integer("currentViewIndex");
  // Checked as a 64-bit number before the cast, so a huge stored value cannot wrap into the range.
  // 2 stays 2; 0 and 7 both give view 1.
  curSelectedIndex_ = view >= 1 && view <= 3 ? static_cast<int>(view) : 1;
  const std::vector<DsRect> screens = view_ ? view_->screenFrames() : std::vector<DsRect>{};
  coverFlowHeight_ = storedSize(prefsUIDict_, "coverFlowHeight", screenLimit(screens));
  if (!view_) return;
  const plist::Dict* pos = prefsUIDict_.dict("mainWindowPosition");
  // A missing position entry gives a frame of four zeros. Choosing a usable place and size from
  // that is left to placeWindowFrame.
  const DsRect stored{storedCoordinate(pos, "x"), storedCoordinate(pos, "y"),
                      pos ? storedSize(*pos, "width", screenLimit(screens)) : 0,
                      pos ? storedSize(*pos, "height", screenLimit(screens)) : 0};
  view_->setWindowFrame(DsWindowLayout::placeWindowFrame(stored, screens));
}

// Updates the dictionary read at start instead of building a new one, so keys not set here, such
// as currentFolder, are written back too. Without a view it writes nothing, so a session that
// never got its window leaves the file as it was.
void DsWindowController::writePrefsUIPlistSettngs() {
  if (!view_) return;
  if (quickDSController_) {
    plist::Array links;
    for (const std::string& p : quickDSController_->currentQuickLinkNodeList()) links.emplace_back(p);
    prefsUIDict_.set("customQuickLinks", std::move(links));
  }
  if (filterDSController_) prefsUIDict_.set("filterValue", filterDSController_->selectedFilterItems());
  const DsRect frame = view_->windowFrame();
  plist::Value* pos = prefsUIDict_.find("mainWindowPosition");
  // A missing or damaged entry is made afresh, so the frame is kept from now on.
  if (!pos || !pos->is<plist::Dict>()) pos = &prefsUIDict_.set("mainWindowPosition", plist::Dict{});
  // Refers to the entry inside prefsUIDict_, not to a copy, so the four values set here are part
  // of what is written below.
  plist::Dict& d = *pos->get<plist::Dict>();
  d.set("height", frame.height);
  d.set("width", frame.width);
  d.set("x", frame.x);
  d.set("y", frame.y);
  prefsUIDict_.set("isToolBarShow", view_->isToolbarVisible());
  const DsTreePaneHeights panes = view_->treePaneHeights();
  prefsUIDict_.set("spliterFilterTree", panes.filter);
  prefsUIDict_.set("spliterFolderTree", panes.folder);
  prefsUIDict_.set("spliterQuickLinkTree", panes.quickLinks);
  prefsUIDict_.set("spliterTreeView", view_->treeColumnWidth());
  prefsUIDict_.set("currentViewIndex", curSelectedIndex_);
  // Same coding as in awakeFromNib: 1 hidden, 0 shown.
  prefsUIDict_.set("palletHide", palletTag_);
  DsPlistController().writeSettingsToPlist(prefsUIDict_, DsPlistController::kUIPrefsIndex);
}

int DsWindowController::currentTreeIndex() const { return static_cast<int>(prefsUIDict_.integer("currentTree")); }

// ---- Panes ----

void DsWindowController::setInitValuesForTree() {
  if (!view_) return;
  const double limit = screenLimit(view_->screenFrames());
  // The tree column between its minimum and what leaves the right column its own.
  const double room = view_->mainSplitWidth() - DsWindowLayout::kVerticalDividerThickness -
                      DsWindowLayout::kMinRightColumnWidth;
  double w = storedSize(prefsUIDict_, "spliterTreeView", limit);
  // The minimum is applied last and so wins: when the window is too narrow for both columns, the
  // tree keeps its minimum width. A missing width is 0 and also ends at the minimum.
  w = std::max(DsWindowLayout::kMinTreeColumnWidth, std::min(w, room));
  // Remembered because adjustTreeSplitViewWhenWindowResize puts this width back after the window
  // changes size.
  layout_.leftSplitViewWidth = w;
  view_->setTreeColumnWidth(w);
  view_->setTreePaneHeights({storedSize(prefsUIDict_, "spliterQuickLinkTree", limit),
                             storedSize(prefsUIDict_, "spliterFolderTree", limit),
                             storedSize(prefsUIDict_, "spliterFilterTree", limit)});
  // Read back from the view, so the layout remembers the heights the panes really got and not the
  // stored ones.
  layout_.remembered = view_->treePaneHeights();
}

void DsWindowController::applyTreePaneHeights(const DsTreePaneHeights& heights) {
  if (view_) view_->setTreePaneHeights(heights);
}

DsSize DsWindowController::windowWillResize(DsSize proposed) {
  if (!view_) return proposed;
  // The layout needs the present frame as well as the proposed size to tell how the window is
  // changing. Without a view the proposal passes unchanged.
  const DsRect frame = view_->windowFrame();
  return DsWindowLayout::windowWillResize(view_->rightColumnWidth(), {frame.width, frame.height}, proposed);
}

void DsWindowController::windowDidResize() {
  updateViewFrame();
  adjustTreeSplitViewWhenWindowResize();
}

void DsWindowController::adjustTreeSplitViewWhenWindowResize() {
  if (!view_) return;
  // Restores the remembered tree width, so a change of window width goes to the right column. The
  // palette is laid out again because its frames depend on the height of the right side.
  view_->setTreeColumnWidth(layout_.leftSplitViewWidth);
  setDocumentPalletViewFrame(palletTag_ != 1);
}

double DsWindowController::constrainMinCoordinate(DsSplit split, double proposed, int divider) {
  return layout_.constrainMinCoordinate(split, proposed, divider);
}

double DsWindowController::constrainMaxCoordinate(DsSplit split, double proposed, int divider) {
  double leftHeight = 0;
  if (view_) {
    const DsTreePaneHeights h = view_->treePaneHeights();
    // The full height of the left side: three panes and the two dividers between them. Panes of
    // 200, 300 and 100 give 600 plus two dividers. Without a view it stays 0.
    leftHeight = h.quickLinks + h.folder + h.filter + 2 * DsWindowLayout::kHorizontalDividerThickness;
  }
  return layout_.constrainMaxCoordinate(split, proposed, divider, leftHeight);
}

double DsWindowController::constrainSplitPosition(DsSplit split, double proposed, int divider) {
  // Worked out before splitViewDidResize, which may overwrite the sizes that layout_ remembers.
  const double position = layout_.constrainSplitPosition(split, proposed, divider);
  splitViewDidResize(split);
  return position;
}

void DsWindowController::splitViewDidResize(DsSplit split) {
  if (!view_) return;
  // Only the main and left splits have sizes to remember: the tree column's width for the one, the
  // three pane heights for the other.
  if (split == DsSplit::main) {
    layout_.leftSplitViewWidth = view_->treeColumnWidth();
    updateViewFrame();
  } else if (split == DsSplit::left) {
    layout_.remembered = view_->treePaneHeights();
  }
}

void DsWindowController::hideOrShowSplitView() {
  if (!view_) return;
  // The layout works out the new heights from the present ones; this method only passes them
  // between view and layout.
  applyTreePaneHeights(layout_.hideOrShowSplitView(view_->treePaneHeights()));
}

void DsWindowController::actionToBottomSegmentedControl(bool folderSegment, bool filterSegment) {
  applyTreePaneHeights(layout_.bottomSegments(folderSegment, filterSegment));
}

void DsWindowController::setDocumentPalletViewFrame(bool show) {
  if (!view_) return;
  // The split's present height is shared out between content and palette, so this must run again
  // whenever that height or palletTag_ changes.
  const DsWindowLayout::RightColumn r = DsWindowLayout::paletteFrames(view_->rightSplitHeight(), show);
  view_->setRightColumnHeights(r.contentHeight, r.paletteHeight);
}

void DsWindowController::actionToShowHideDocumentPallet() {
  // Flips between 0 and 1. From 0 it becomes 1: the button gets the hidden image and the frames
  // are set with show false. The new tag reaches the settings file when they are next written.
  palletTag_ = palletTag_ == 1 ? 0 : 1;
  if (view_) view_->setPaletteButton(palletTag_, palletTag_ == 1 ? kPaletteHiddenImage : kPaletteShownImage);
  setDocumentPalletViewFrame(palletTag_ != 1);
}

void DsWindowController::updateViewFrame() {
  // Ends in-place editing in the thumbnail view once the content area has one.
}

// ---- Window ----

bool DsWindowController::windowShouldClose() {
  // The question comes up only while the palette holds items; an empty palette closes without one.
  // Any answer but the default button keeps the window open.
  if (palleteItemCount() > 0 &&
      suite::ui::runAlertPanel(" ", "DocumentPalletItemsNotBeSendMsg", "OK_BUTTON", "CANCEL_BUTTON") !=
          suite::ui::NSAlertDefaultReturn)
    return false;
  // Set only once the close is agreed to, so a cancelled close leaves the flag as it was.
  isTerminateFromCloseWindow_ = true;
  return true;
}

void DsWindowController::windowWillClose() {
  // Closing this window ends the application, not just the window.
  if (view_) view_->requestTerminate();
}

DsProgressSheet* DsWindowController::progressSheet() {
  // Made on first use and kept for later operations. Callers must expect null while no view is
  // attached.
  if (!progressSheet_ && view_) progressSheet_ = std::make_unique<DsProgressSheet>(view_->progressPresenter());
  return progressSheet_.get();
}

// Without a counter the palette counts as empty, and windowShouldClose asks nothing.
std::size_t DsWindowController::palleteItemCount() const { return palleteItemCounter_ ? palleteItemCounter_() : 0; }

void DsWindowController::setDsMainWindowPosition(int x, int y, int width, int height) {
  if (!view_) return;
  // Goes through the same placement as the stored frame, so a requested position is fitted to the
  // screens in the same way.
  view_->setWindowFrame(DsWindowLayout::placeWindowFrame({double(x), double(y), double(width), double(height)},
                                                         view_->screenFrames()));
}

bool DsWindowController::isToolbarVisible() const { return view_ && view_->isToolbarVisible(); }

// ---- Status line and folders ----

void DsWindowController::setInfomation() {
  // Counted as the content area shows them: a stack is one item, whatever
  // its pages, in the total and the selection alike.
  const std::string total =
      std::to_string(tabViewController_ ? tabViewController_->visibleItemCount() : std::size_t{0});
  // When the free space cannot be found its place in the line is left empty; the counts still
  // appear.
  const std::string free = DsUtility().getFreeSize(currentPath_).value_or("");
  const int selected = selectedItemCount();
  // fillFormat fills by position, so each localized text must name the values in this order:
  // selected, total, free, or total, free when nothing is selected.
  statusLine_ = selected > 0
                    ? fillFormat(localizedString("Ds.StatusBar.Items.select"), {std::to_string(selected), total, free})
                    : fillFormat(localizedString("Ds.StatusBar.Items.all"), {total, free});
  if (view_) view_->setStatusLine(statusLine_);
}

void DsWindowController::selectItemsFromUIPlist() {
  std::string folder = prefsUIDict_.string("currentFolder");
  // The saved folder may have been deleted or its disk unmounted since the last run. The default
  // folder is then used, and created first so that there is something to show.
  if (folder.empty() || !files::isDirectory(folder)) {
    folder = DsEnvironment::defaultDsEnvironment().myDossimoFolder();
    files::makeFolders(folder);
  }
  reSetCurrentDirectory(folder);
}

void DsWindowController::reSetCurrentDirectory(const std::string& folder) {
  // Compared in normalized form, so another spelling of the folder already shown does nothing.
  // Since showFolder sets currentPath_ early, this also ends a call that comes back here for the
  // same folder during the steps below. On the first call currentPath_ is empty and the folder is
  // always shown.
  if (!currentPath_.empty() && files::normalizePath(folder) == currentPath_) return;
  showFolder(folder);
  // The tree's selection follows the folder shown, whichever way it came
  // (history, palette, inbox, events): a later refresh of the tree shows its
  // selected folder again, which must be this one.
  if (treeDSController_ && treeDSController_->selectedDirectory() != currentPath_) {
    // Clears the old selection before the new folder is looked up, so the former row does not stay
    // selected.
    if (DsTreeOutlineView* tree = treeDSController_->treeOutlineView()) tree->deselectAll();
    treeDSController_->selectItemLastQuit(currentPath_);
  }
  if (filterDSController_ && tabViewController_) {
    // Asked after showFolder has loaded the new list, because the filter's rows are rebuilt from
    // the formats the content area now reports.
    std::vector<int> kinds = tabViewController_->validFormatsForFilter();
    filterDSController_->restructWithFormats(kinds);
  }
  // Stored in normalized form at each change of folder, ready for the next write of the settings
  // and for the history that awakeFromNib starts.
  prefsUIDict_.set("currentFolder", currentPath_);
  setInfomation();
}

void DsWindowController::showFolder(const std::string& folder) {
  // Set before the content area and the view are told, so code they call back into already sees
  // the new folder. It does not check that the folder exists; callers do so where needed.
  currentPath_ = files::normalizePath(folder);
  if (tabViewController_) tabViewController_->createItemListWithPath(currentPath_);
  if (view_) view_->showFolder(currentPath_);
}

void DsWindowController::selectFolder(const std::string& folder) {
  // A path that is no folder, or no longer one, is ignored and the present folder stays.
  if (files::isDirectory(folder)) reSetCurrentDirectory(folder);
}

void DsWindowController::addStackItemToItemListWithFiles(const std::vector<std::string>& paths) {
  if (!tabViewController_) return;
  tabViewController_->addStackItemToItemListWithFiles(paths);
  // Goes through updateView and not straight to the status line, so the views show the new stack
  // before the items are counted again.
  updateView();
}

void DsWindowController::addFileToItemList(const std::string& path) {
  if (!tabViewController_) return;
  tabViewController_->addFileToItemList(path);
  updateView();
}

void DsWindowController::refresh() {
  if (tabViewController_) tabViewController_->refresh();
  setInfomation();
}

// The content area posts its selection change, which rebuilds the status line.
void DsWindowController::updateView() {
  if (tabViewController_)
    tabViewController_->updateView();
  else
    setInfomation();
}

void DsWindowController::refreshViewsToParseItem() {
  if (tabViewController_) tabViewController_->refreshViewsToParseItem();
}

void DsWindowController::writeDataBase() {
  if (tabViewController_) tabViewController_->writeDataBase();
}

// ---- Menu ----

void DsWindowController::setQuery(const std::string& name, std::function<bool()> answer) {
  // A second answer under the same name replaces the first.
  queries_[name] = std::move(answer);
}

bool DsWindowController::query(std::string_view name) const {
  const auto it = queries_.find(name);
  // A question without an answer counts as false, so asking before the binding is done does no
  // harm.
  return it != queries_.end() && it->second && it->second();
}

DsMenuValidation DsWindowController::validateMenuItem(const std::string& action) {
  return app_.validateMenuItem(action, *this);
}

void DsWindowController::performMenuAction(const std::string& action, std::optional<int> tag) {
  // The same menu action can go to different targets: the route depends on whether the content
  // area or the side bar has the focus, and on whether pasting is possible.
  DsMenuRoute route = DsMenuCommands::route(action, focus_, query("isEanblePaste"));
  // The menu item's tag only fills gaps. With tag 2, a call without an argument gets 2, while one
  // the route already gave 1 keeps its 1.
  for (DsMenuCall& call : route)
    if (!call.argument) call.argument = tag;
  binding_.perform(route);
}

void DsWindowController::bindOwnMenuCalls() {
  using T = DsMenuTarget;
  // The names bound here must match those in the routes letter for letter, odd spellings included,
  // since calls are found by target and name.
  auto& b = binding_;
  b.bind(T::windowController, "switchToThumbnaillView:", [this](auto) { switchToThumbnaillView(); });
  b.bind(T::windowController, "switchToTileView:", [this](auto) { switchToTileView(); });
  b.bind(T::windowController, "switchToFlowView:", [this](auto) { switchToFlowView(); });
  b.bind(T::windowController, "refresh", [this](auto) { refresh(); });
  b.bind(T::windowController, "toggleToolbarShown:", [this](auto) {
    if (view_) view_->setToolbarVisible(!view_->isToolbarVisible());
  });
  b.bind(T::application, "showHideToolBar:", [this](auto) { app_.showHideToolBar(); });
  b.bind(T::application, "doLauchHelp:", [this](auto) { app_.doLauchHelp(); });
  b.bind(T::application, "doLinkToCorvaneWebSite:", [this](auto) { app_.doLinkToCorvaneWebSite(); });
  b.bind(T::application, "sortByAscending:", [this](std::optional<int> item) {
    if (item) app_.sortByAscending(*item);
  });
  b.bind(T::application, "sort:", [this](std::optional<int> key) {
    if (!key) return;
    // The application turns the key and the current view into a sort request; the content area
    // then carries it out, through the list view's own sorting or the general one. Without a key
    // nothing changes.
    const DsSortRequest request = app_.sort(*key, curSelectedIndex_);
    if (!tabViewController_) return;
    if (request.byListView)
      tabViewController_->listViewController().sortByMenuIndex(request.key, request.ascending);
    else
      tabViewController_->sortBy(request.key, request.ascending);
  });
  b.bind(T::undoManager, "undo", [this](auto) { app_.undo(); });
  b.bind(T::undoManager, "redo", [this](auto) { app_.redo(); });
  // Both handlers share one controller, so the window that initWindow prepares is the one
  // showAboutWindow shows. It lives as long as the bindings that hold it.
  auto about = std::make_shared<DsAboutController>();
  b.bind(T::aboutController, "initWindow", [about](auto) { about->initWindow(); });
  b.bind(T::aboutController, "showAboutWindow", [about](auto) { about->showAboutWindow(); });
}

void DsWindowController::bindContentArea() {
  using T = DsMenuTarget;
  // Each handler looks up the controller when it runs, because the bindings remain after teardown
  // has released it.
  binding_.bind(T::contentArea, "stack", [this](auto) {
    if (tabViewController_) tabViewController_->stack();
  });
  binding_.bind(T::contentArea, "unstack", [this](auto) {
    if (tabViewController_) tabViewController_->unstack();
  });
  binding_.bind(T::contentArea, "unStackCurrentPage", [this](auto) {
    if (tabViewController_) tabViewController_->unStackCurrentPage();
  });
  binding_.bind(T::contentArea, "deleteItems", [this](auto) {
    if (tabViewController_) tabViewController_->deleteItems();
  });
  binding_.bind(T::contentArea, "copyItems:", [this](std::optional<int> cut) {
    // No argument or 0 copies; any other number cuts.
    if (tabViewController_) tabViewController_->copyItems(cut.value_or(0) != 0);
  });
  binding_.bind(T::contentArea, "betchRename", [this](auto) {
    if (tabViewController_) tabViewController_->betchRename();
  });
  binding_.bind(T::contentArea, "pasteItems", [this](auto) {
    if (tabViewController_) tabViewController_->pasteItems();
  });
  binding_.bind(T::contentArea, "renameByMainMenu", [this](auto) {
    if (tabViewController_) tabViewController_->renameByMainMenu();
  });
  // The "can" questions of the menus and the toolbar.
  const std::pair<const char*, bool (DsTabViewController::*)() const> questions[] = {
      {"canPrint", &DsTabViewController::canPrint},
      {"canSaveAsPDF", &DsTabViewController::canSaveAsPDF},
      {"canSaveAs", &DsTabViewController::canSaveAs},
      {"canSplite", &DsTabViewController::canSplite},
      {"canSplitToTiff", &DsTabViewController::canSpliteTiff},
      {"canMerge", &DsTabViewController::canMerge},
      {"canMergeToMultiTiff", &DsTabViewController::canMergeToMultiTiff},
      {"canOCR", &DsTabViewController::canOCR},
      {"canBetchRename", &DsTabViewController::canBetchRename},
      {"canShowProperties", &DsTabViewController::canShowProperties},
      {"canTessaly", &DsTabViewController::canTessaly},
      {"canReelix", &DsTabViewController::canReelix},
      {"canFotivo", &DsTabViewController::canFotivo},
      {"canWallPaper", &DsTabViewController::canWallPaper},
      {"canDelete", &DsTabViewController::canDelete},
      {"canUnstack", &DsTabViewController::canUnstack},
      {"canSelectAll", &DsTabViewController::canSelectAll},
      {"canRename", &DsTabViewController::canRename},
  };
  // Each answer captures its member pointer by value, since the table is local and ends with this
  // method. After teardown these questions answer false.
  for (const auto& [name, test] : questions)
    setQuery(name, [this, test] { return tabViewController_ && (tabViewController_.get()->*test)(); });
}

// ---- Quit ----

void DsWindowController::teardown() {
  // Runs once; later calls return here, so settings are not written again from controllers already
  // released.
  if (tornDown_) return;
  tornDown_ = true;
  disconnectSiblings();
  // A running file operation is cancelled and waited for: it cleans up what it started.
  progressSheet_.reset();
  DsUtility().DsTrashFolder();
  // Must come before the releases below: the quick links and the ticked filter items are read from
  // their controllers, the frame and pane sizes from the view.
  writePrefsUIPlistSettngs();
  if (treeDSController_) treeDSController_->releaseAllTreeControllerObjects();
  if (quickDSController_) quickDSController_->releaseAllQuickLinkControllerObjects();
  if (filterDSController_) filterDSController_->releaseAllFilterTreeControllerObjects();
  inboxController_.reset();
  tabViewController_.reset();
  backwardItemList_.clear();
  forwardItemList_.clear();
  backwardTypeList_.clear();
  forwardTypeList_.clear();
  const std::string scanTemp = DsEnvironment::defaultDsEnvironment().scanTempFolderPath();
  // Done after the sheet has been reset, so no file operation under it is still at work when the
  // scan folder is deleted.
  if (files::exists(scanTemp)) files::removeAll(scanTemp);
  if (view_) view_->showWindow(false);
}
