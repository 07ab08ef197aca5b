#include "apps/dossimo/core/DsSourceItemPool.h"

#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsNameOrder.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/dossimo/core/DsThumbnailRendering.h"
#include "apps/dossimo/core/DsUtility.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <future>
#include <mutex>
#include <system_error>
#include <string_view>
#include <thread>
#include <unordered_set>

namespace {

constexpr auto kPause = std::chrono::milliseconds(20);  // before each item read ahead
// With the visible cells known, the walk reads this many screens beyond
// them, and keeps the thumbnails of this many screens either side of them:
// a folder's memory then follows the window, not the folder's size.
constexpr int kScreensAhead = 1;
constexpr int kScreensKept = 2;
// The visible cells are read by up to this many threads at once (the
// parser's own among them): a user waits for them, and each is a decode.
constexpr unsigned kVisibleReaders = 4;

}  // namespace

// What the parser thread shares with the pool. The thread holds it, so a
// pool may go while a thread still ends.
struct DsSourceItemPool::ParserState {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;  // told when `parsing` drops or the running flag changes
  // Guarded by mutex.
  bool running = false;        // keep running (isRunning)
  unsigned generation = 0;     // counts setRunning(true); older loops are stale
  int parsing = 0;             // loops parsing now (_running)
  int baseIndex = 0;
  int distance = 0;
  int step = 0;
  unsigned retargets = 0;      // counts setLoopBase
  DsSize thumbnailSize{250, 250};
  DsSourceItemPoolDelegate* delegate = nullptr;
  bool alive = true;           // the pool is there
  std::shared_ptr<DsMainThreadCall> waiting;  // the begin or end call a thread waits for

  // Held while the delegate is called, so that the pool's destructor cannot
  // slip between the test that it is alive and the call.
  std::recursive_mutex callbackMutex;

  bool current(unsigned gen) const { return running && generation == gen; }
};

namespace {

using State = DsSourceItemPool::ParserState;

enum class Event { begin, advance, end };

// On the main thread.
void deliver(const std::shared_ptr<State>& state, Event event, int index) {
  std::lock_guard callback(state->callbackMutex);
  DsSourceItemPoolDelegate* delegate;
  {
    std::lock_guard g(state->mutex);
    if (!state->alive) return;
    delegate = state->delegate;
  }
  if (!delegate) return;
  switch (event) {
    case Event::begin: delegate->thumbnailParseBegin(); break;
    case Event::advance: delegate->thumbnailParseContinue(index); break;
    case Event::end: delegate->thumbnailParseEnd(); break;
  }
}

// Performs the event on the main thread and waits for it (begin and end).
void deliverAndWait(const std::shared_ptr<State>& state, Event event) {
  auto call = DsMainThread::post([state, event] { deliver(state, event, 0); });
  {
    std::lock_guard g(state->mutex);
    if (!state->alive) {
      call->cancel();
      return;
    }
    state->waiting = call;
  }
  call->wait();
  std::lock_guard g(state->mutex);
  if (state->waiting == call) state->waiting.reset();
}

void deliverLater(const std::shared_ptr<State>& state, int index) {
  DsMainThread::post([state, index] { deliver(state, Event::advance, index); });
}

// Sleeps the pause; false when the loop should end meanwhile.
bool pause(State& state, unsigned gen) {
  std::unique_lock lock(state.mutex);
  state.wake.wait_for(lock, kPause, [&] { return !state.current(gen); });
  return state.current(gen);
}

// Waits until the loop should end or a new base is set; false when it should end.
bool waitForNewBase(State& state, unsigned gen, unsigned retargets) {
  std::unique_lock lock(state.mutex);
  state.wake.wait(lock, [&] { return !state.current(gen) || state.retargets != retargets; });
  return state.current(gen);
}

// Drops the thumbnails of items far from the visible cells (they are made
// again, from the desktop's cache, when they come near).
void releaseFarThumbnails(const std::vector<DsSourceItemPtr>& items, int base, int distance) {
  const long first = static_cast<long>(base) - static_cast<long>(distance) * kScreensKept;
  const long end = static_cast<long>(base) + static_cast<long>(distance) * (1 + kScreensKept) + 1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const long at = static_cast<long>(i);
    if ((at < first || at >= end) && items[i]->thumbnail()) items[i]->emptyThumbnail();
  }
}

// Makes one item's thumbnail and tells the main thread. Its facts are read
// only when it has no thumbnail, and before it is made: they then describe
// the file the thumbnail shows, whatever is saved over it after.
void parseOne(const std::shared_ptr<State>& shared, const std::vector<DsSourceItemPtr>& items, int index, DsSize size) {
  const DsSourceItemPtr& item = items[static_cast<std::size_t>(index)];
  if (!item->thumbnail()) item->parseItemInfo();
  item->parseThumbnailWithSize(size);
  deliverLater(shared, index);
}

// The visible cells `from` to `to` at once, on this thread and a few
// helpers, each taking the next cell not yet taken; every one of them stops
// before its next cell once the loop should end or a new base is set, and
// every cell taken is finished before this returns.
void parseVisible(State& state, const std::shared_ptr<State>& shared, unsigned gen, unsigned retargets,
                  const std::vector<DsSourceItemPtr>& items, int from, int to, DsSize size) {
  std::atomic<int> next{from};
  const auto work = [&] {
    // The screen's cells show first; their pictures go to the cache after.
    DsThumbnailStoreDeferral deferStores;
    for (;;) {
      {
        std::lock_guard g(state.mutex);
        if (!state.current(gen) || state.retargets != retargets) return;
      }
      const int index = next.fetch_add(1);
      if (index > to) return;
      parseOne(shared, items, index, size);
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned helpers = std::min({kVisibleReaders, cores, static_cast<unsigned>(to - from + 1)}) - 1;
  std::vector<std::jthread> threads;
  threads.reserve(helpers);
  try {
    for (unsigned k = 0; k < helpers; ++k) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the cells are read by those there are.
  }
  work();
}

// The content area's loop: the not-hidden items from the base on, then
// waiting for a new base. With the visible cells known (a distance) the walk
// ends a screen beyond them and what lies far from them lets its thumbnail
// go; the visible cells themselves are read without the pause.
void parseFromBase(State& state, const std::shared_ptr<State>& shared, unsigned gen,
                   const std::vector<DsSourceItemPtr>& items) {
  unsigned released = 0;
  bool releasedOnce = false;
  for (;;) {
    int index, base, distance;
    unsigned retargets;
    DsSize size;
    {
      std::lock_guard g(state.mutex);
      base = state.baseIndex;
      distance = state.distance;
      index = base + state.step;
      retargets = state.retargets;
      size = state.thumbnailSize;
    }
    if (distance > 0 && (!releasedOnce || released != retargets)) {
      releaseFarThumbnails(items, base, distance);
      released = retargets;
      releasedOnce = true;
    }
    const long windowEnd = distance > 0 ? static_cast<long>(base) + static_cast<long>(distance) * (1 + kScreensAhead) + 1
                                        : static_cast<long>(items.size());
    if (index < 0 || static_cast<std::size_t>(index) >= items.size() || index >= windowEnd) {
      if (distance > 0) {
        if (!waitForNewBase(state, gen, retargets)) return;
      } else if (!pause(state, gen)) {
        return;
      }
      continue;
    }
    // The visible cells (one before the first and the visible count) first,
    // at once and side by side.
    const bool visible = distance > 0 && index <= base + distance;
    if (visible) {
      const int last = static_cast<int>(std::min<long>(base + distance, static_cast<long>(items.size()) - 1));
      parseVisible(state, shared, gen, retargets, items, index, last, size);
      std::lock_guard g(state.mutex);
      if (!state.current(gen)) return;
      // A new base set meanwhile starts at its own first item.
      if (state.retargets == retargets) state.step = last - base + 1;
      continue;
    }
    if (!pause(state, gen)) return;
    parseOne(shared, items, index, size);
    std::lock_guard g(state.mutex);
    // A new base set while this item was parsed starts at its own first item.
    if (state.retargets == retargets) ++state.step;
  }
}

// The palette's loop: every item once, in order.
void parseOnce(State& state, const std::shared_ptr<State>& shared, unsigned gen,
               const std::vector<DsSourceItemPtr>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!pause(state, gen)) return;
    DsSize size;
    {
      std::lock_guard g(state.mutex);
      size = state.thumbnailSize;
    }
    // Facts before the thumbnail and only with it, as in the content area:
    // facts read after it, or on a pass that keeps it, could be those of a
    // file saved over meanwhile, and a refresh would then keep the old
    // file's thumbnail.
    parseOne(shared, items, static_cast<int>(i), size);
  }
}

void runParser(const std::shared_ptr<State>& state, unsigned gen, const std::vector<DsSourceItemPtr>& items,
               bool wholeListOnce) {
  deliverAndWait(state, Event::begin);
  bool entered;
  {
    // A loop stopped before this one began may still be finishing its item:
    // this one begins after it, so that one loop parses at a time, and the
    // stop did not have to wait for it.
    std::unique_lock g(state->mutex);
    state->idle.wait(g, [&] { return state->parsing == 0 || !state->current(gen); });
    entered = state->current(gen);
    if (entered) ++state->parsing;
  }
  if (entered) {
    if (wholeListOnce) parseOnce(*state, state, gen, items);
    else parseFromBase(*state, state, gen, items);
    std::lock_guard g(state->mutex);
    if (!wholeListOnce) state->step = 0;
    --state->parsing;  // before the end call, so that a waiting stop returns first
    state->idle.notify_all();
  }
  deliverAndWait(state, Event::end);
}

void appendMembersOrItem(const DsSourceItemPtr& item, std::vector<DsSourceItemPtr>& out) {
  if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item)) {
    for (auto& member : stack->itemList()) out.push_back(member);
  } else {
    out.push_back(item);
  }
}

}  // namespace

// ---- creation and database ----

DsSourceItemPool::DsSourceItemPool() : DsSourceItemPool(std::nullopt) {}

DsSourceItemPool::DsSourceItemPool(const std::optional<std::string>& folder)
    : parser_(std::make_shared<ParserState>()) {
  if (folder) {
    folder_ = *folder;
    DsDBManager& db = DsDBManager::defaultDBManager();
    // The folder is listed beside the library's read, which a folder with a
    // stored order needs both of: one after the other held the window.
    // Without a thread to be had it is listed after the read.
    std::future<std::vector<std::string>> listing;
    try {
      listing = std::async(std::launch::async, [path = *folder] { return DsUtility().fileterFolder(path); });
    } catch (const std::system_error&) {
    }
    const auto listed = [&] { return listing.valid() ? listing.get() : DsUtility().fileterFolder(*folder); };
    // One read answers both whether the folder has a stored order and what it is.
    bool whole = false;
    if (auto stored = db.createItemListWithPath(*folder, &whole)) {
      for (auto& record : *stored)
        if (auto item = std::dynamic_pointer_cast<DsSourceItem>(record)) itemList_.push_back(std::move(item));
      if (whole && itemList_.size() == stored->size()) noteStoredOrder(db.generation());
      refreshItems(*folder, listed());
    } else {
      unstoredAt_ = db.generation();
      createWithListing(listed());
      lookUpAnnotations();
    }
  }
  worker_ = std::make_unique<DsWorker>(this);
}

DsSourceItemPool::~DsSourceItemPool() {
  annotations_.reset();
  worker_.reset();  // stops the parser
  std::lock_guard callback(parser_->callbackMutex);
  std::lock_guard g(parser_->mutex);
  parser_->alive = false;
  parser_->delegate = nullptr;
  if (parser_->waiting) parser_->waiting->cancel();
}

void DsSourceItemPool::createWithPath(const std::string& folder) {
  createWithListing(DsUtility().fileterFolder(folder));
}

void DsSourceItemPool::createWithListing(std::vector<std::string> paths) {
  auto& factory = DsSourceItemFactory::defaultSourceItemFactory();
  // A folder without a stored order shows its documents by name, not in
  // the file system's order.
  dsSortPathsByName(paths);
  for (const std::string& path : paths) itemList_.push_back(factory.createSourceItem(path));
}

void DsSourceItemPool::refreshItems(const std::string& folder) {
  refreshItems(folder, DsUtility().fileterFolder(folder));
}

void DsSourceItemPool::refreshItems(const std::string& folder, const std::vector<std::string>& onDisk) {
  // The folder is listed once, and an item the listing names is there:
  // a look at the disk for each stored item held up the window thread.
  const DsListedPaths listedOnDisk(onDisk.begin(), onDisk.end());
  std::vector<DsSourceItemPtr> kept;
  kept.reserve(itemList_.size());
  for (auto& item : itemList_)
    if (DsSourceItemPtr answer = item->updateWithContent(&listedOnDisk)) kept.push_back(std::move(answer));
  itemList_ = std::move(kept);
  auto& factory = DsSourceItemFactory::defaultSourceItemFactory();
  // Every listed path at once: asking the list for each file of a large
  // folder took time that grew with the square of its size.
  // The set looks into the lists rather than copying every path again.
  const std::vector<std::string> paths = contentList();
  std::unordered_set<std::string_view> listed(paths.begin(), paths.end());
  std::vector<std::string> added;
  for (const std::string& path : onDisk)
    if (listed.insert(path).second) added.push_back(path);
  // New files follow the stored order, by name among themselves.
  dsSortPathsByName(added);
  for (const std::string& path : added) itemList_.push_back(factory.createSourceItem(path));
  if (folder_ && *folder_ == folder) lookUpAnnotations();
}

void DsSourceItemPool::lookUpAnnotations() {
  annotations_.reset();
  if (!folder_) return;
  annotations_ = std::make_unique<DsAnnotationLookup>(*folder_, [this](const DsFolderAnnotations& answer) {
    for (const DsSourceItemPtr& item : itemList_) item->parseAnnotation(answer);
    std::lock_guard callback(parser_->callbackMutex);
    DsSourceItemPoolDelegate* d = delegate();
    if (d) d->annotationsArrived();
  });
}

void DsSourceItemPool::waitForAnnotationLookup() {
  if (annotations_) annotations_->waitUntilHandedOn();
}

void DsSourceItemPool::writeDataBase(When when) {
  if (!folder_) return;
  DsDBManager& db = DsDBManager::defaultDBManager();
  DsDBItemList records(itemList_.begin(), itemList_.end());
  std::string signature = DsDBManager::orderSignature(records);
  // A folder left as it was read or last written, with nothing changed in
  // the library since, is not written again: rewriting the order of a large
  // folder held the window at every departure.
  if (stored_ && stored_->generation == db.generation() && stored_->signature == signature) return;
  // Nor is a folder left empty that had no order stored, the library
  // unchanged since: its write would only wait for the order of the folder
  // left before, perhaps still being written.
  if (records.empty() && unstoredAt_ && *unstoredAt_ == db.generation()) return;
  const int rc = when == When::soon ? db.updateDataBaseWithItemListSoon(records, *folder_)
                                    : db.updateDataBaseWithItemList(records, *folder_);
  if (rc == 0) stored_ = StoredOrder{db.generation(), std::move(signature)};
  else stored_.reset();
}

void DsSourceItemPool::noteStoredOrder(std::uint64_t generation) {
  DsDBItemList records(itemList_.begin(), itemList_.end());
  stored_ = StoredOrder{generation, DsDBManager::orderSignature(records)};
}

// ---- list editing ----

void DsSourceItemPool::addItem(DsSourceItemPtr item) {
  if (item) itemList_.push_back(std::move(item));
}

void DsSourceItemPool::addItemsFromList(const std::vector<DsSourceItemPtr>& items) {
  for (auto& item : items) addItem(item);
}

void DsSourceItemPool::insertItem(DsSourceItemPtr item, std::size_t atIndex) {
  if (!item) return;
  itemList_.insert(itemList_.begin() + static_cast<std::ptrdiff_t>(std::min(atIndex, itemList_.size())),
                   std::move(item));
}

void DsSourceItemPool::insertItemFromArray(const std::vector<DsSourceItemPtr>& items, std::size_t atIndex) {
  std::size_t at = std::min(atIndex, itemList_.size());
  for (auto& item : items)
    if (item) insertItem(item, at++);
}

std::size_t DsSourceItemPool::indexOfItem(const DsSourceItemPtr& item) const {
  auto it = std::find(itemList_.begin(), itemList_.end(), item);
  return it == itemList_.end() ? NSNotFound : static_cast<std::size_t>(it - itemList_.begin());
}

void DsSourceItemPool::deleteAllItem() { itemList_.clear(); }

bool DsSourceItemPool::deleteItem(const DsSourceItemPtr& item, bool andDeleteContent, DsFileFailure* failure) {
  if (andDeleteContent && !item->removeContent(failure)) return false;
  // A copy: the caller may have handed in an element of the list itself.
  const DsSourceItemPtr keep = item;
  std::erase(itemList_, keep);
  return true;
}

std::optional<std::vector<DsSourceItemPtr>> DsSourceItemPool::deleteItemList(const std::vector<DsSourceItemPtr>& items,
                                                                             bool willDelete,
                                                                             DsFileFailure* firstFailure) {
  if (&items == &itemList_) return std::nullopt;
  std::vector<DsSourceItemPtr> removed;
  for (auto& item : items) {
    if (!item) continue;
    DsFileFailure failure;
    if (deleteItem(item, willDelete, &failure)) removed.push_back(item);
    else if (firstFailure && firstFailure->err == noErr) *firstFailure = failure;
  }
  return removed;
}

void DsSourceItemPool::stackItems(const std::vector<DsSourceItemPtr>& items, std::size_t atIndex) {
  auto stack = DsStackSoureItem::make();
  for (auto& item : items) {
    if (!item) continue;
    item->setSelected(true);
    std::vector<DsSourceItemPtr> members;
    appendMembersOrItem(item, members);
    for (auto& member : members) stack->addItem(member);
  }
  insertItem(stack, atIndex);
}

void DsSourceItemPool::unStackItem(const DsSourceItemPtr& item) {
  auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(item);
  const std::size_t index = indexOfItem(item);
  if (!stack || index == NSNotFound) return;
  const std::vector<DsSourceItemPtr> members = stack->itemList();
  itemList_.erase(itemList_.begin() + static_cast<std::ptrdiff_t>(index));
  itemList_.insert(itemList_.begin() + static_cast<std::ptrdiff_t>(index), members.begin(), members.end());
}

void DsSourceItemPool::filteItemWithFormats(const std::vector<int>& fmts,
                                            const std::optional<std::string>& searchString) {
  for (auto& item : itemList_) item->filteWithFmts(fmts, searchString);
  std::stable_partition(itemList_.begin(), itemList_.end(), [](const DsSourceItemPtr& i) { return !i->isHidden(); });
}

// ---- queries ----

DsSourceItemPtr DsSourceItemPool::itemAtIndex(std::size_t index) const {
  if (itemList_.empty()) return nullptr;
  return itemList_[std::min(index, itemList_.size() - 1)];
}

std::vector<DsSourceItemPtr> DsSourceItemPool::itemsAtIndexs(const std::vector<std::size_t>& indexes) const {
  std::vector<DsSourceItemPtr> out;
  for (std::size_t i : indexes)
    if (auto item = itemAtIndex(i)) out.push_back(std::move(item));
  return out;
}

std::vector<DsSourceItemPtr> DsSourceItemPool::notHiddenItemList() const {
  std::vector<DsSourceItemPtr> out;
  for (auto& item : itemList_)
    if (!item->isHidden()) out.push_back(item);
  return out;
}

std::vector<DsSourceItemPtr> DsSourceItemPool::hiddenItemList() const {
  std::vector<DsSourceItemPtr> out;
  for (auto& item : itemList_)
    if (item->isHidden()) out.push_back(item);
  return out;
}

std::vector<DsSourceItemPtr> DsSourceItemPool::selectedList() const {
  std::vector<DsSourceItemPtr> out;
  for (auto& item : itemList_)
    if (item->isSelected() && !item->isHidden()) out.push_back(item);
  return out;
}

std::vector<std::string> DsSourceItemPool::contentList() const { return contentListFormItems(itemList_); }

std::vector<std::string> DsSourceItemPool::nohiddenContentList() const {
  std::vector<std::string> out;
  for (auto& item : itemList_) {
    std::vector<DsSourceItemPtr> files;
    appendMembersOrItem(item, files);
    for (auto& file : files)
      if (!file->isHidden()) out.push_back(file->path());
  }
  return out;
}

std::vector<std::string> DsSourceItemPool::contentListFormItems(const std::vector<DsSourceItemPtr>& items) const {
  std::vector<std::string> out;
  for (auto& item : items) {
    if (!item) continue;
    std::vector<DsSourceItemPtr> files;
    appendMembersOrItem(item, files);
    for (auto& file : files) out.push_back(file->path());
  }
  return out;
}

std::vector<DsSourceItemPtr> DsSourceItemPool::lockItems(const std::vector<DsSourceItemPtr>& items) const {
  std::vector<DsSourceItemPtr> out;
  for (auto& item : items) {
    if (!item) continue;
    std::vector<DsSourceItemPtr> files;
    appendMembersOrItem(item, files);
    for (auto& file : files)
      if (file->isLock()) out.push_back(file);
  }
  return out;
}

bool DsSourceItemPool::pathInPool(const std::string& path) const {
  return std::any_of(itemList_.begin(), itemList_.end(),
                     [&](const DsSourceItemPtr& item) { return item->compareWithPath(path); });
}

DsSourceItemPtr DsSourceItemPool::itemWithPath(const std::string& path) const {
  for (auto& item : itemList_) {
    const bool isStack = std::dynamic_pointer_cast<DsStackSoureItem>(item) != nullptr;
    if (isStack ? item->compareWithPath(path) : item->path() == path) return item;
  }
  return nullptr;
}

DsSourceItemPtr DsSourceItemPool::fetchItemByPath(const std::string& path) const {
  for (auto& item : itemList_)
    if (auto found = item->fetchItemByPath(path)) return found;
  return nullptr;
}

// ---- the parser ----

void DsSourceItemPool::setDelegate(DsSourceItemPoolDelegate* delegate) {
  std::lock_guard g(parser_->mutex);
  parser_->delegate = delegate;
}

DsSourceItemPoolDelegate* DsSourceItemPool::delegate() const {
  std::lock_guard g(parser_->mutex);
  return parser_->delegate;
}

void DsSourceItemPool::setThumbnailSize(DsSize size) {
  std::lock_guard g(parser_->mutex);
  parser_->thumbnailSize = size;
}

DsSize DsSourceItemPool::thumbnailSize() const {
  std::lock_guard g(parser_->mutex);
  return parser_->thumbnailSize;
}

void DsSourceItemPool::startThumbnailParser() { worker_->start(); }

void DsSourceItemPool::stopThumbnailParser() { worker_->stop(); }

void DsSourceItemPool::restartThumbnailParser() {
  stopThumbnailParser();
  startThumbnailParser();
}

void DsSourceItemPool::setLoopBase(int firstVisibleIndex, int andDistance) {
  {
    std::lock_guard g(parser_->mutex);
    parser_->baseIndex = std::max(firstVisibleIndex - 1, 0);
    parser_->distance = std::max(andDistance, 0);
    parser_->step = 0;
    ++parser_->retargets;
  }
  parser_->wake.notify_all();
}

int DsSourceItemPool::loopEnd() const {
  std::lock_guard g(parser_->mutex);
  if (parser_->distance <= 0) return std::numeric_limits<int>::max();
  return parser_->baseIndex + parser_->distance * (1 + kScreensAhead) + 1;
}

int DsSourceItemPool::loopBase() const {
  std::lock_guard g(parser_->mutex);
  return parser_->baseIndex;
}

int DsSourceItemPool::loopDone() const {
  std::lock_guard g(parser_->mutex);
  return parser_->baseIndex + parser_->step;
}

bool DsSourceItemPool::isRunning() const {
  std::lock_guard g(parser_->mutex);
  return parser_->running;
}

bool DsSourceItemPool::isParsing() const {
  std::lock_guard g(parser_->mutex);
  return parser_->parsing > 0;
}

void DsSourceItemPool::waitWhileParsing() const {
  std::unique_lock g(parser_->mutex);
  parser_->idle.wait(g, [&] { return parser_->parsing == 0; });
}

void DsSourceItemPool::setRunning(bool running) {
  {
    std::lock_guard g(parser_->mutex);
    parser_->running = running;
    if (running) ++parser_->generation;
  }
  parser_->wake.notify_all();
  // A loop waiting for a stale one to end learns that it is stale itself.
  parser_->idle.notify_all();
}

std::function<void()> DsSourceItemPool::loopForThread() {
  unsigned gen;
  {
    std::lock_guard g(parser_->mutex);
    gen = parser_->generation;
  }
  // The list as it is now: it changes only while the parser is stopped.
  std::vector<DsSourceItemPtr> items = walksWholeListOnce() ? itemList_ : notHiddenItemList();
  return [state = parser_, gen, items = std::move(items), once = walksWholeListOnce()] {
    runParser(state, gen, items, once);
  };
}

void DsSourceItemPool::runLoop() { loopForThread()(); }
