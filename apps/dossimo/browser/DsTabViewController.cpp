#include "apps/dossimo/browser/DsTabViewController.h"

#include "apps/dossimo/browser/DsItemSort.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsPlistController.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"

#include <algorithm>

namespace {

// Every file of the item: a stack's members in page order, else the item.
void appendPaths(const DsSourceItemPtr& item, std::vector<std::string>& out) {
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
    for (const DsSourceItemPtr& member : stack->itemList()) out.push_back(member->path());
  } else if (item) {
    out.push_back(item->path());
  }
}

}  // namespace

DsTabViewController::DsTabViewController(suite::events::Reactor& loop, DsPushbackMessenger::Clock clock)
    : listViewController_(*this), coalescer_(loop, std::move(clock)), kqueue_(DsQueue::create()), loop_(loop) {
  coalescer_.setDelay(1.0);
  coalescer_.setMaxPushTime(4.0);
  if (kqueue_) kqueue_->setDelegate(this);
  auto& center = suite::ui::NotificationCenter::defaultCenter();
  sliderObserver_ = suite::ui::ObserverRegistration(
      center, center.addObserver(kDsSliderChangeNotification, nullptr, [this](const suite::ui::Notification&) { scale(); }));
}

DsTabViewController::~DsTabViewController() {
  *alive_ = false;
  sliderObserver_.reset();
  if (pendingViewerLaunch_) *pendingViewerLaunch_ = false;
  if (kqueue_) kqueue_->setDelegate(nullptr);
  if (itemPool_) {
    itemPool_->stopThumbnailParser();
    itemPool_->setDelegate(nullptr);
  }
  unloadthumbsmithFrameworks();
  unLoadQuickLookFrameworks();
  unloadFlowViewFrameworks();
}

std::vector<std::string> DsTabViewController::contentList() const {
  return itemPool_ ? itemPool_->contentList() : std::vector<std::string>{};
}

std::vector<std::string> DsTabViewController::nohiddenContentList() const {
  return itemPool_ ? itemPool_->nohiddenContentList() : std::vector<std::string>{};
}

std::size_t DsTabViewController::visibleItemCount() const {
  return itemPool_ ? itemPool_->notHiddenItemList().size() : std::size_t{0};
}

std::vector<DsContentView*> DsTabViewController::views() const {
  std::vector<DsContentView*> out;
  for (DsContentView* v : {thumbnailView_, listView_})
    if (v) out.push_back(v);
  return out;
}

DsContentView* DsTabViewController::activeView() const {
  if (viewIndex_ == 1) return thumbnailView_;
  if (viewIndex_ == 2 || viewIndex_ == 3) return listView_;
  return nullptr;
}

// ---- the rebuild step ----

void DsTabViewController::restructViews() {
  const std::vector<DsSourceItemPtr> shown = itemPool_ ? itemPool_->notHiddenItemList() : std::vector<DsSourceItemPtr>{};
  for (DsContentView* v : views()) v->restructViewWithItemList(shown);
}

void DsTabViewController::rebuild(bool parseVisibleFirst) {
  restructViews();
  updateView();
  if (parseVisibleFirst) refreshViewsToParseItem();
  if (itemPool_) itemPool_->startThumbnailParser();
}

void DsTabViewController::applyFilter(const std::vector<int>& formats, const std::optional<std::string>& search) {
  if (itemPool_) itemPool_->filteItemWithFormats(formats, search);
}

// ---- folder and views ----

void DsTabViewController::createItemListWithPath(const std::string& path) {
  folderPath_ = path;
  if (kqueue_) kqueue_->removeAllPathsFromQueue();
  watchShownFolder();
  // The order of the folder being left is stored before its pool goes, on
  // the library's own thread: a large folder's rows held the window.
  if (itemPool_) itemPool_->writeDataBase(DsSourceItemPool::When::soon);
  if (itemPool_) {
    itemPool_->stopThumbnailParser();
    itemPool_->setDelegate(nullptr);
    itemPool_.reset();
  }
  itemPool_ = std::make_unique<DsSourceItemPool>(folderPath_);
  itemPool_->setDelegate(this);
  fmts_ = validFormatsForFilter();
  applyFilter(fmts_, searchStr_);
  restructViews();
  if (thumbnailView_) itemPool_->setThumbnailSize(thumbnailView_->cellSize());
  scrollViewToTop();
  // The parser starts with the cells shown: a large folder is read a screen at a time.
  refreshViewsToParseItem();
  itemPool_->startThumbnailParser();
  // The caches must not keep naming the items of the folder left.
  updateView();
}

void DsTabViewController::writeDataBase() {
  if (itemPool_) itemPool_->writeDataBase();
}

void DsTabViewController::switchView(int n) {
  if (n < 1 || n > 3) return;
  viewIndex_ = n;
  if (tabView_) tabView_->selectTabViewItem(n == 1 ? "ThumbnailView" : "TileView");
  scaleCellByValue(tabView_ ? tabView_->thumbnailSliderValue() : 0);
  suite::ui::NotificationCenter::defaultCenter().post(kDsSliderChangeNotification, this);
  if (n == 2) {
    showListFlowdeckView(false, 0);
  } else if (n == 3) {
    const auto prefs = DsPlistController().readSettingsFromPlist(DsPlistController::kUIPrefsIndex);
    showListFlowdeckView(true, prefs ? prefs->real("coverFlowHeight", 0) : 0);
    setFlowdeckView();
  }
}

void DsTabViewController::tabViewDidSelectTabViewItem(const std::string& identifier) {
  if (identifier == "TileView" && listView_) listView_->selectRows();
}

void DsTabViewController::scaleCellByValue(double value) {
  if (viewIndex_ == 1 && thumbnailView_) thumbnailView_->scaleBy(value);
  if ((viewIndex_ == 2 || viewIndex_ == 3) && listView_) listView_->scaleBy(value);
}

void DsTabViewController::scale() {
  if (!itemPool_) return;
  if (thumbnailView_) itemPool_->setThumbnailSize(thumbnailView_->cellSize());
  itemPool_->restartThumbnailParser();
}

void DsTabViewController::scrollViewToTop() {
  if (viewIndex_ == 1 && thumbnailView_) thumbnailView_->scrollToTop();
  if (viewIndex_ == 2 && listView_) listView_->scrollToTop();
}

void DsTabViewController::refreshViewsToParseItem() {
  if (viewIndex_ != 1 && viewIndex_ != 2) return;
  if (DsContentView* v = activeView()) setupUpdateRegion(v->visibleTop());
}

void DsTabViewController::setupUpdateRegion(double y) {
  if (viewIndex_ != 1 && viewIndex_ != 2) return;
  DsContentView* v = activeView();
  if (!v || !itemPool_) return;
  const auto [first, count] = v->getUpdateRegion(y);
  itemPool_->setLoopBase(first, count);
}

void DsTabViewController::updateView() {
  updateSelectionArray();
  if (DsContentView* v = activeView()) v->setNeedsDisplay();
}

void DsTabViewController::updateViewItem(int index) {
  if (viewIndex_ == 1) {
    if (thumbnailView_) thumbnailView_->updateItemAtIndex(index);
  } else if (viewIndex_ == 2) {
    if (listView_) listView_->updateItemAtIndex(index);
  } else {
    updateView();
  }
}

void DsTabViewController::showListFlowdeckView(bool show, double height) {
  listViewController_.showFlowdeckView(show, height);
  if (tabView_) tabView_->showListFlowdeckView(show, show ? listViewController_.coverFlowHeight() : 0);
}

void DsTabViewController::setFlowdeckView() {
  const std::vector<DsSourceItemPtr> shown = itemPool_ ? itemPool_->notHiddenItemList() : std::vector<DsSourceItemPtr>{};
  const auto data = coverFlow_.createCoverFlowDataSource(shown);
  if (tabView_) tabView_->setupFlowdeckViewData(data);
  DsFlowdeckController* strip = flowViewController();
  if (!strip) return;
  if (!shown.empty()) strip->buildFlowViewDataItem(data);
  if (!selectedItemList_.empty()) {
    int first = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i]->isSelected()) {
        first = static_cast<int>(i);
        break;
      }
    strip->selectCoverFlowItem(first);
  }
}

// ---- selection ----

void DsTabViewController::selectAllItems() {
  if (itemPool_)
    for (const DsSourceItemPtr& item : itemPool_->itemList()) item->setSelected(true);
  if ((viewIndex_ == 2 || viewIndex_ == 3) && listView_) listView_->selectRows();
  updateView();
}

void DsTabViewController::selectNoneItems() {
  if (itemPool_)
    for (const DsSourceItemPtr& item : itemPool_->itemList()) item->setSelected(false);
  updateView();
}

void DsTabViewController::selectOneItem(const DsSourceItemPtr& item) {
  if (!itemPool_ || !item || itemPool_->indexOfItem(item) == DsSourceItemPool::NSNotFound) return;
  item->setSelected(true);
  updateView();
}

void DsTabViewController::updateSelectionArray() {
  selectedItemList_ = genarateSelectedItems();
  selectedFileList_.clear();
  for (const DsSourceItemPtr& item : selectedItemList_) appendPaths(item, selectedFileList_);
  capabilities_.reset();
  suite::ui::NotificationCenter::defaultCenter().post(kDsSelectionModifyNotification, this);
}

std::vector<DsSourceItemPtr> DsTabViewController::genarateSelectedItems() const {
  return itemPool_ ? itemPool_->selectedList() : std::vector<DsSourceItemPtr>{};
}

std::vector<std::string> DsTabViewController::genarateSelectedItemsPath() const {
  return filePathsOfItems(genarateSelectedItems());
}

std::vector<std::string> DsTabViewController::filePathsOfItems(const std::vector<DsSourceItemPtr>& items) {
  std::vector<std::string> out;
  for (const DsSourceItemPtr& item : items) appendPaths(item, out);
  return out;
}

bool DsTabViewController::isImageItem(const DsSourceItemPtr& item) {
  DsSourceItemPtr page = item;
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) page = stack->currentItem();
  // TIFF items are image items of their own kind.
  return std::dynamic_pointer_cast<DsImageSourceItem>(page) != nullptr;
}

// ---- folder watching ----

void DsTabViewController::watcher(DsQueue&, const std::string& notification, const std::string& path) {
  // The folder shown when the notice arrives: a write in a folder left meanwhile changes nothing.
  if (notification == DsFileMonitorWriteNotification && !folderPath_.empty() && path == folderPath_) refresh();
}

void DsTabViewController::watchShownFolder() {
  // Files saved over in place by another program count too: the refresh
  // finds them changed and draws their thumbnails again.
  if (kqueue_ && !folderPath_.empty()) kqueue_->addPathToQueue(folderPath_, DsVnodeDefaultMask | DsVnodeEntryWrite);
}

void DsTabViewController::refresh() {
  // A paste or batch rename under way changes the folder and the pool
  // itself; a refresh now would list its files twice.
  if (!itemPool_ || fileWorkRunning_) return;
  itemPool_->stopThumbnailParser();
  const std::vector<int> before = validFormatsForFilter();
  itemPool_->refreshItems(folderPath_);
  showChangedList(before);
}

void DsTabViewController::showChangedList(const std::vector<int>& formatsBefore) {
  // A format the folder did not hold before was never unticked in the
  // filter: its files show (a folder opened empty filters by no format).
  for (int kind : validFormatsForFilter())
    if (std::find(formatsBefore.begin(), formatsBefore.end(), kind) == formatsBefore.end() &&
        std::find(fmts_.begin(), fmts_.end(), kind) == fmts_.end())
      fmts_.push_back(kind);
  applyFilter(fmts_, searchStr_);
  restructViews();
  if (formatFilterRefresher_) formatFilterRefresher_(validFormatsForFilter());
  updateView();
  itemPool_->startThumbnailParser();
}

void DsTabViewController::stopFolderMonitor() { DsQueueManager::sharedQueueManager().setPause(true); }

void DsTabViewController::restartFolderMonitor() { DsQueueManager::sharedQueueManager().setPause(false); }

// ---- stacks and items ----

void DsTabViewController::stack() {
  if (!itemPool_) return;
  const std::vector<DsSourceItemPtr> selected = itemPool_->selectedList();
  if (selected.empty()) return;
  itemPool_->stopThumbnailParser();
  // The new stack stands where the first selected item stood.
  itemPool_->stackItems(selected, itemPool_->indexOfItem(selected.front()));
  itemPool_->deleteItemList(selected, false);
  rebuild(true);
}

void DsTabViewController::unstack() {
  if (!itemPool_) return;
  itemPool_->stopThumbnailParser();
  for (const DsSourceItemPtr& item : itemPool_->selectedList())
    if (std::dynamic_pointer_cast<DsStackSoureItem>(item)) itemPool_->unStackItem(item);
  rebuild(true);
}

void DsTabViewController::unStackCurrentPage() {
  if (!itemPool_) return;
  itemPool_->stopThumbnailParser();
  for (const DsSourceItemPtr& item : itemPool_->selectedList()) {
    auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item);
    if (!stack) continue;
    if (stack->count() < 3) {
      itemPool_->unStackItem(item);
      continue;
    }
    const DsSourceItemPtr page = stack->currentItem();
    if (!page) continue;
    stack->removeItem(page);
    itemPool_->insertItem(page, itemPool_->indexOfItem(item));
  }
  rebuild(true);
}

bool DsTabViewController::canUnstack() const {
  return std::any_of(selectedItemList_.begin(), selectedItemList_.end(), [](const DsSourceItemPtr& item) {
    return std::dynamic_pointer_cast<DsStackSoureItem>(item) != nullptr;
  });
}

std::vector<DsSourceItemPtr> DsTabViewController::newItemsFromFiles(const std::vector<std::string>& paths) const {
  std::vector<DsSourceItemPtr> out;
  for (const std::string& path : paths)
    if (auto item = DsSourceItemFactory::defaultSourceItemFactory().createSourceItem(path)) out.push_back(item);
  return out;
}

std::shared_ptr<DsStackSoureItem> DsTabViewController::newStackItemFromFiles(const std::vector<std::string>& paths) const {
  auto stack = DsStackSoureItem::make();
  for (const DsSourceItemPtr& item : newItemsFromFiles(paths)) stack->addItem(item);
  return stack;
}

void DsTabViewController::addItemToItemList(const DsSourceItemPtr& item) {
  if (!itemPool_ || !item) return;
  itemPool_->stopThumbnailParser();
  itemPool_->addItem(item);
  itemPool_->startThumbnailParser();
}

void DsTabViewController::addStackItemToItemListWithFiles(const std::vector<std::string>& paths) {
  if (!itemPool_ || paths.empty()) return;
  itemPool_->stopThumbnailParser();
  const std::vector<int> before = validFormatsForFilter();
  // A page already listed on its own, or a stack of only these pages (a
  // scan's stack so far), gives way to the stack, so no file is listed twice.
  for (const std::string& path : paths) {
    const auto listed = itemPool_->itemWithPath(path);
    if (!listed) continue;
    if (const auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(listed)) {
      const auto members = stack->itemList();
      const bool within = std::all_of(members.begin(), members.end(), [&](const DsSourceItemPtr& m) {
        return std::find(paths.begin(), paths.end(), m->path()) != paths.end();
      });
      if (!within) continue;
    }
    itemPool_->deleteItem(listed, false);
  }
  itemPool_->addItem(newStackItemFromFiles(paths));
  // Shown at once, also in a folder that was empty (whose filter held no format).
  showChangedList(before);
}

void DsTabViewController::addFileToItemList(const std::string& path) {
  if (!itemPool_ || itemPool_->itemWithPath(path)) return;
  const auto items = newItemsFromFiles({path});
  if (items.empty()) return;
  itemPool_->stopThumbnailParser();
  const std::vector<int> before = validFormatsForFilter();
  itemPool_->addItem(items.front());
  showChangedList(before);
}

std::vector<std::size_t> DsTabViewController::ItemIndexs(const std::vector<DsSourceItemPtr>& items) const {
  std::vector<std::size_t> out;
  if (!itemPool_) return out;
  for (const DsSourceItemPtr& item : items)
    if (const std::size_t i = itemPool_->indexOfItem(item); i != DsSourceItemPool::NSNotFound) out.push_back(i);
  return out;
}

// ---- sort, search, filter ----

void DsTabViewController::sortBy(int key, bool ascend) {
  sortIndex = key;
  if (!itemPool_) return;
  itemPool_->stopThumbnailParser();
  std::vector<DsSourceItemPtr> v = itemPool_->notHiddenItemList();
  // In the list, a column whose values are all alike is reversed rather than left as it is.
  if (viewIndex_ == 2 && listViewController_.isContentsBlankOrEqual(key, v))
    std::reverse(v.begin(), v.end());
  else
    std::stable_sort(v.begin(), v.end(),
                     [ascend](const DsSourceItemPtr& a, const DsSourceItemPtr& b) { return sortItem(*a, *b, ascend) < 0; });
  const std::vector<DsSourceItemPtr> hidden = itemPool_->hiddenItemList();
  v.insert(v.end(), hidden.begin(), hidden.end());
  itemPool_->deleteAllItem();
  itemPool_->addItemsFromList(v);
  restructViews();
  listViewController_.sortIndex(key, ascend);
  updateView();
  itemPool_->startThumbnailParser();
}

void DsTabViewController::searchWithString(const std::string& s) {
  searchStr_ = s;
  coalescer_.performSelector("searchWithString_realy:", [this, s] { searchWithString_realy(s); });
}

void DsTabViewController::filteWithFileFormats(const std::vector<int>& formats) {
  fmts_ = formats;
  // Delivered as the filter stands then: a refresh meanwhile adds the kinds
  // that came with new files (and another folder brings its own), which the
  // formats asked for a second earlier would hide again, files added right
  // after the folder was emptied among them.
  coalescer_.performSelector("filteWithFileFormats_realy:", [this] { filteWithFileFormats_realy(fmts_); });
}

void DsTabViewController::searchWithString_realy(const std::string& s) { showFiltered(fmts_, s); }

void DsTabViewController::filteWithFileFormats_realy(const std::vector<int>& formats) {
  showFiltered(formats, searchStr_);
}

void DsTabViewController::showFiltered(const std::vector<int>& formats, const std::optional<std::string>& search) {
  if (!itemPool_) return;
  itemPool_->stopThumbnailParser();
  applyFilter(formats, search);
  restructViews();
  updateView();
  itemPool_->startThumbnailParser();
  scrollViewToTop();
}

std::vector<int> DsTabViewController::validFormatsForFilter() const {
  std::vector<int> out;
  DsUtility utility;
  for (const std::string& path : contentList()) {
    const int index = utility.typeIndexOfFile(path);
    if (std::find(out.begin(), out.end(), index) == out.end()) out.push_back(index);
  }
  return out;
}
