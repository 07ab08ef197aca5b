// The items of one library folder in the order the user gave them, with
// stacks, kept in step with the folder on disk and with the library database;
// and the background parser that reads each item's file facts and makes its
// thumbnail at the size of the view's cells, beginning with what is on
// screen, telling the delegate on the main thread after each item.
//
// The list is changed only on the main thread and only while the parser is
// stopped (stopThumbnailParser ... startThumbnailParser). The parser works on
// the list as it was when it started; a stopped parser may still finish the
// item in its hands (each item guards its own thumbnail and facts).
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"
#include "apps/dossimo/core/DsFolderAnnotations.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsWorker.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Told on the main thread how the parser gets on.
class DsSourceItemPoolDelegate {
 public:
  virtual ~DsSourceItemPoolDelegate() = default;
  // The parser thread has started; it waits for this to return.
  virtual void thumbnailParseBegin() {}
  // The item at this index has been parsed (an index into the not-hidden
  // list; the palette's pool: into the whole list).
  virtual void thumbnailParseContinue(int /*index*/) {}
  // The parser has ended; it waits for this to return.
  virtual void thumbnailParseEnd() {}
  // The folder's annotation flags have reached the items.
  virtual void annotationsArrived() {}
};

class DsSourceItemPool : public DsLooper {
 public:
  static constexpr std::size_t NSNotFound = static_cast<std::size_t>(-1);

  // A pool without folder.
  DsSourceItemPool();
  // A pool of the folder: its stored order and stacks when the library
  // database has records for it, reconciled with the folder; else the
  // folder's listing. Nothing: a pool without folder.
  explicit DsSourceItemPool(const std::optional<std::string>& folder);
  // Stops the parser; the delegate hears nothing more.
  ~DsSourceItemPool() override;
  DsSourceItemPool(const DsSourceItemPool&) = delete;
  DsSourceItemPool& operator=(const DsSourceItemPool&) = delete;

  const std::optional<std::string>& folder() const { return folder_; }

  // ---- creation and database ----
  // Appends an item for each document entry of the folder.
  void createWithPath(const std::string& folder);
  // The same with the folder's listing (DsUtility::fileterFolder) given.
  void createWithListing(std::vector<std::string> paths);
  // Keeps the items whose files are there (a stack may turn into its one
  // remaining member), then appends items for new files in listing order.
  void refreshItems(const std::string& folder);
  // The same with the folder's listing (DsUtility::fileterFolder) given.
  void refreshItems(const std::string& folder, const std::vector<std::string>& onDisk);
  // Stores the list as the folder's records; nothing for a pool without folder.
  // `soon`: on the library's own thread when it can (a folder being left),
  // the window not waiting for it.
  enum class When { now, soon };
  void writeDataBase(When when = When::now);
  // Asks, off the main thread, which of the folder's files the viewer keeps
  // annotations for; the items take their flags when the answer comes (on
  // the main thread). A question still under way is dropped. Made by the
  // pool of a folder and by each refresh of it; nothing without folder.
  void lookUpAnnotations();
  // Waits until the latest question's answer is handed to the main thread.
  void waitForAnnotationLookup();

  // ---- list editing (no file is touched unless stated) ----
  void addItem(DsSourceItemPtr item);
  void addItemsFromList(const std::vector<DsSourceItemPtr>& items);
  // An index past the end appends.
  void insertItem(DsSourceItemPtr item, std::size_t atIndex);
  void insertItemFromArray(const std::vector<DsSourceItemPtr>& items, std::size_t atIndex);
  std::size_t indexOfItem(const DsSourceItemPtr& item) const;
  void deleteAllItem();
  // With andDeleteContent the file goes into the undo trash first; NO, and
  // the item stays, when that fails (`failure` then says which file and why).
  bool deleteItem(const DsSourceItemPtr& item, bool andDeleteContent, DsFileFailure* failure = nullptr);
  // The items actually removed; nothing when given the pool's own list.
  // `firstFailure` takes the first file that would not go.
  std::optional<std::vector<DsSourceItemPtr>> deleteItemList(const std::vector<DsSourceItemPtr>& items,
                                                             bool willDelete, DsFileFailure* firstFailure = nullptr);
  // One new stack of the items (stacks flattened into their members),
  // inserted at the index; the items are marked selected and stay in the list.
  void stackItems(const std::vector<DsSourceItemPtr>& items, std::size_t atIndex);
  // The stack's members in its place, in member order; the stack goes.
  void unStackItem(const DsSourceItemPtr& stack);
  // Filters every item, then moves the hidden ones to the end (both groups
  // keep their order).
  void filteItemWithFormats(const std::vector<int>& fmts, const std::optional<std::string>& searchString);

  // ---- queries ----
  const std::vector<DsSourceItemPtr>& itemList() const { return itemList_; }
  std::size_t itemCount() const { return itemList_.size(); }
  // An index past the end gives the last item; an empty pool nothing.
  DsSourceItemPtr itemAtIndex(std::size_t index) const;
  std::vector<DsSourceItemPtr> itemsAtIndexs(const std::vector<std::size_t>& indexes) const;
  std::vector<DsSourceItemPtr> notHiddenItemList() const;
  std::vector<DsSourceItemPtr> hiddenItemList() const;
  std::vector<DsSourceItemPtr> selectedList() const;
  // Paths, stacks expanded into their members' paths.
  std::vector<std::string> contentList() const;
  // Paths of what is not hidden (each stack member by its own flag).
  std::vector<std::string> nohiddenContentList() const;
  std::vector<std::string> contentListFormItems(const std::vector<DsSourceItemPtr>& items) const;
  // Those items, stacks expanded, whose files are locked.
  std::vector<DsSourceItemPtr> lockItems(const std::vector<DsSourceItemPtr>& items) const;
  bool pathInPool(const std::string& path) const;
  // The top-level item of the path, or the stack holding it.
  DsSourceItemPtr itemWithPath(const std::string& path) const;
  // The item, or the stack member, of the path.
  DsSourceItemPtr fetchItemByPath(const std::string& path) const;

  // ---- the parser ----
  // Not owned; must stay until the pool is gone or another is set.
  void setDelegate(DsSourceItemPoolDelegate* delegate);
  DsSourceItemPoolDelegate* delegate() const;
  void setThumbnailSize(DsSize size);
  DsSize thumbnailSize() const;
  void startThumbnailParser();
  void stopThumbnailParser();
  void restartThumbnailParser();
  // The first visible index and the count of visible cells: the parser goes
  // on from one cell before the first visible one. With a count above 0 it
  // goes a screen beyond the visible cells and no further, and the items
  // far from them (beyond two screens either side) let their thumbnails go;
  // without one it walks to the end of the list.
  void setLoopBase(int firstVisibleIndex, int andDistance);
  // Where the walk from the base stops (the list's end when no count was given).
  int loopEnd() const;
  // The index of the not-hidden list the parser's walk starts from.
  int loopBase() const;
  // The walk's end so far: the items from the base up to this index are
  // done (read and given their thumbnails) since the base was set.
  int loopDone() const;
  // Whether the parser is told to keep running; a loop just started may not
  // be parsing yet (isParsing NO) while this is already YES.
  bool isRunning() const;

  // DsLooper
  bool isParsing() const override;
  void waitWhileParsing() const override;
  void setRunning(bool running) override;
  void runLoop() override;
  std::function<void()> loopForThread() override;

  struct ParserState;

 protected:
  // Whether the loop walks the whole list once (the palette's pool) rather
  // than the not-hidden list from the base on.
  virtual bool walksWholeListOnce() const { return false; }

 private:
  std::optional<std::string> folder_;
  // The order the library holds for the folder as this pool last read or
  // wrote it, and the library's change count then (see writeDataBase).
  struct StoredOrder {
    std::uint64_t generation = 0;
    std::string signature;
  };
  std::optional<StoredOrder> stored_;
  // The library's change count when the folder was read with no order
  // stored for it (none when it had one).
  std::optional<std::uint64_t> unstoredAt_;
  void noteStoredOrder(std::uint64_t generation);
  std::vector<DsSourceItemPtr> itemList_;
  std::shared_ptr<ParserState> parser_;
  std::unique_ptr<DsWorker> worker_;
  std::unique_ptr<DsAnnotationLookup> annotations_;
};

// The document palette's pool: no folder; its parser walks every item once,
// in list order, hidden ones included.
class DsSourceItemLinerPool : public DsSourceItemPool {
 public:
  DsSourceItemLinerPool() = default;

 protected:
  bool walksWholeListOnce() const override { return true; }
};
