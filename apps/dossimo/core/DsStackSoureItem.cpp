/*
 * Lets a group of documents act as one item. File facts are read and set on the current member,
 * found through currentItem(), while parsing, filtering, selection and file operations go through
 * the members in order. The list and the stored index are guarded by the inherited lock, which has
 * to be recursive because locked methods here call each other. Members are called with that lock
 * released, and loops run over the copy itemList() returns, so a loop may remove members from the
 * stack as it goes.
 */
#include "apps/dossimo/core/DsStackSoureItem.h"

#include "apps/dossimo/core/DsFolderAnnotations.h"

#include <algorithm>

// Shared ownership is required: updateWithContent answers shared_from_this(), which throws for a
// stack no shared_ptr owns.
std::shared_ptr<DsStackSoureItem> DsStackSoureItem::make() { return std::make_shared<DsStackSoureItem>(); }

// The base class gets an empty path because a stack has no file of its own; path() answers with
// the current member's.
DsStackSoureItem::DsStackSoureItem() : DsSourceItem(std::string()) {}

// ---- members ----

void DsStackSoureItem::addMember(DsSourceItemPtr item) {
  // copy() and cut() rely on this: a member that fails gives null and is simply left out of the
  // new stack.
  if (!item) return;
  std::lock_guard g(lock_);
  itemList_.push_back(std::move(item));
}

// An item of another kind casts to null, which addMember ignores.
void DsStackSoureItem::addItem(const DsDBItemPtr& item) { addMember(std::dynamic_pointer_cast<DsSourceItem>(item)); }

void DsStackSoureItem::removeItem(const DsSourceItemPtr& item) {
  if (!item) return;
  // Stopped before the lock is taken, so the player never runs under it. The stored index is not
  // moved afterwards: at index 1 of A, B, C, removing A makes C the current member.
  if (auto* present = dynamic_cast<DsSourceItemPresent*>(item.get())) present->stop();
  std::lock_guard g(lock_);
  auto it = std::find(itemList_.begin(), itemList_.end(), item);
  if (it != itemList_.end()) itemList_.erase(it);
}

std::vector<DsSourceItemPtr> DsStackSoureItem::itemList() const {
  std::lock_guard g(lock_);
  return itemList_;
}

std::size_t DsStackSoureItem::count() const {
  std::lock_guard g(lock_);
  return itemList_.size();
}

DsSourceItemPtr DsStackSoureItem::itemAtIndex(int index) const {
  std::lock_guard g(lock_);
  if (index < 0 || static_cast<std::size_t>(index) >= itemList_.size()) return nullptr;
  return itemList_[static_cast<std::size_t>(index)];
}

int DsStackSoureItem::currentIndex() const {
  std::lock_guard g(lock_);
  if (itemList_.empty()) return 0;
  // With three members a stored 5 gives 2 and a stored -1 gives 0. The empty case has to leave
  // earlier, since std::clamp is undefined when its upper bound (-1 here) is below the lower one.
  return std::clamp(currentIndex_, 0, static_cast<int>(itemList_.size()) - 1);
}

void DsStackSoureItem::setCurrentIndex(int index) {
  std::lock_guard g(lock_);
  // Stored unchecked; currentIndex() brings it into range on each read, so a value too large now
  // may name a member once more are added.
  currentIndex_ = index;
}

DsSourceItemPtr DsStackSoureItem::currentItem() const {
  // Held over both calls so that the index is applied to the same list it was clamped against.
  std::lock_guard g(lock_);
  return itemAtIndex(currentIndex());
}

void DsStackSoureItem::parseStackUp() {
  std::lock_guard g(lock_);
  if (itemList_.size() < 2) return;
  // Rotating through reverse iterators moves the end to the front: A, B, C becomes C, A, B. The
  // stored index stays, so a stack at index 0 now shows C. The size test keeps rbegin() + 1 from
  // passing the end of an empty list.
  std::rotate(itemList_.rbegin(), itemList_.rbegin() + 1, itemList_.rend());
}

void DsStackSoureItem::parseStackDown() {
  std::lock_guard g(lock_);
  if (itemList_.size() < 2) return;
  // The opposite turn: A, B, C becomes B, C, A, and a stack at index 0 now shows B.
  std::rotate(itemList_.begin(), itemList_.begin() + 1, itemList_.end());
}

DsDBItemList DsStackSoureItem::items() const {
  auto members = itemList();
  return DsDBItemList(members.begin(), members.end());
}

// ---- passed to the current member ----

template <class F>
auto DsStackSoureItem::forCurrent(F&& f, decltype(f(std::declval<DsSourceItem&>())) otherwise) const {
  // The local pointer keeps the member alive while f runs, even if another thread takes it out of
  // the stack. An empty stack answers the fallback.
  DsSourceItemPtr item = currentItem();
  return item ? f(*item) : otherwise;
}

std::string DsStackSoureItem::path() const {
  return forCurrent([](DsSourceItem& i) { return i.path(); }, std::string());
}
std::string DsStackSoureItem::name() const {
  return forCurrent([](DsSourceItem& i) { return i.name(); }, std::string());
}
void DsStackSoureItem::setName(const std::string& name) {
  // Like the other setters passed on here, this changes the current member alone and does nothing
  // for an empty stack.
  if (auto item = currentItem()) item->setName(name);
}
std::string DsStackSoureItem::displayName() const {
  return forCurrent([](DsSourceItem& i) { return i.displayName(); }, std::string());
}
int DsStackSoureItem::level() const {
  return forCurrent([](DsSourceItem& i) { return i.level(); }, 0);
}
void DsStackSoureItem::setLevel(int level) {
  if (auto item = currentItem()) item->setLevel(level);
}
bool DsStackSoureItem::isLock() const {
  return forCurrent([](DsSourceItem& i) { return i.isLock(); }, false);
}
void DsStackSoureItem::setLock(bool locked) {
  if (auto item = currentItem()) item->setLock(locked);
}
std::string DsStackSoureItem::createDate() const {
  return forCurrent([](DsSourceItem& i) { return i.createDate(); }, std::string());
}
void DsStackSoureItem::setCreateDate(const std::string& date) {
  if (auto item = currentItem()) item->setCreateDate(date);
}
std::string DsStackSoureItem::modifyDate() const {
  return forCurrent([](DsSourceItem& i) { return i.modifyDate(); }, std::string());
}
void DsStackSoureItem::setModifyDate(const std::string& date) {
  if (auto item = currentItem()) item->setModifyDate(date);
}
std::string DsStackSoureItem::comment() const {
  return forCurrent([](DsSourceItem& i) { return i.comment(); }, std::string());
}
void DsStackSoureItem::setComment(const std::string& comment) {
  if (auto item = currentItem()) item->setComment(comment);
}
double DsStackSoureItem::size() const {
  return forCurrent([](DsSourceItem& i) { return i.size(); }, 0.0);
}
void DsStackSoureItem::setSize(double size) {
  if (auto item = currentItem()) item->setSize(size);
}
std::string DsStackSoureItem::documentType() const {
  return forCurrent([](DsSourceItem& i) { return i.documentType(); }, std::string());
}
void DsStackSoureItem::setDocumentType(const std::string& type) {
  if (auto item = currentItem()) item->setDocumentType(type);
}
std::string DsStackSoureItem::audioFile() const {
  return forCurrent([](DsSourceItem& i) { return i.audioFile(); }, std::string());
}
void DsStackSoureItem::setAudioFile(const std::string& file) {
  if (auto item = currentItem()) item->setAudioFile(file);
}
bool DsStackSoureItem::hasAnno() const {
  return forCurrent([](DsSourceItem& i) { return i.hasAnno(); }, false);
}
void DsStackSoureItem::parseAnnotation(const DsFolderAnnotations& answer) {
  // Goes to all members, unlike setAnno, because hasAnno() reads whichever member is current and
  // turning the stack can bring up another.
  for (const DsSourceItemPtr& member : itemList()) member->parseAnnotation(answer);
}
void DsStackSoureItem::setAnno(bool anno) {
  if (auto item = currentItem()) item->setAnno(anno);
}
DsImagePtr DsStackSoureItem::thumbnail() const {
  return forCurrent([](DsSourceItem& i) { return i.thumbnail(); }, DsImagePtr());
}
void DsStackSoureItem::emptyThumbnail() {
  if (auto item = currentItem()) item->emptyThumbnail();
}

bool DsStackSoureItem::isPlaying() const {
  auto* present = dynamic_cast<DsSourceItemPresent*>(currentItem().get());
  return present && present->isPlaying();
}
bool DsStackSoureItem::canPlay() const {
  auto* present = dynamic_cast<DsSourceItemPresent*>(currentItem().get());
  return present && present->canPlay();
}
void DsStackSoureItem::play() {
  auto item = currentItem();
  if (auto* present = dynamic_cast<DsSourceItemPresent*>(item.get())) present->play();
}
void DsStackSoureItem::stop() {
  // Looked up by the stored index: an index beyond the members stops nothing.
  int index;
  {
    std::lock_guard g(lock_);
    index = currentIndex_;
  }
  auto item = itemAtIndex(index);
  if (auto* present = dynamic_cast<DsSourceItemPresent*>(item.get())) present->stop();
}

// ---- applied to every member ----

void DsStackSoureItem::parseItemInfo() {
  for (auto& item : itemList()) item->parseItemInfo();
}
void DsStackSoureItem::parseThumbnailWithSize(DsSize size) {
  for (auto& item : itemList()) item->parseThumbnailWithSize(size);
}
void DsStackSoureItem::filteWithFmts(const std::vector<int>& fmts, const std::optional<std::string>& searchString) {
  for (auto& item : itemList()) item->filteWithFmts(fmts, searchString);
}
void DsStackSoureItem::setSelected(bool selected) {
  for (auto& item : itemList()) item->setSelected(selected);
}
void DsStackSoureItem::setPresentView(DsPresentView* view) {
  for (auto& item : itemList())
    if (auto* present = dynamic_cast<DsSourceItemPresent*>(item.get())) present->setPresentView(view);
}
void DsStackSoureItem::updateShowRect(DsRect rect) {
  for (auto& item : itemList())
    if (auto* present = dynamic_cast<DsSourceItemPresent*>(item.get())) present->updateShowRect(rect);
}

// ---- combined ----

bool DsStackSoureItem::isHidden() const {
  auto members = itemList();
  // One visible member is enough to keep the whole stack visible. An empty stack counts as hidden,
  // since all_of is true for an empty range.
  return std::all_of(members.begin(), members.end(), [](const DsSourceItemPtr& i) { return i->isHidden(); });
}
bool DsStackSoureItem::isSelected() const {
  auto members = itemList();
  return std::any_of(members.begin(), members.end(), [](const DsSourceItemPtr& i) { return i->isSelected(); });
}
bool DsStackSoureItem::compareWithPath(const std::string& path) const {
  auto members = itemList();
  return std::any_of(members.begin(), members.end(),
                     [&](const DsSourceItemPtr& i) { return i->compareWithPath(path); });
}
DsSourceItemPtr DsStackSoureItem::fetchItemByPath(const std::string& path) {
  // Answers the member itself, not the stack, and needs an exact match of the path; the first
  // match in member order wins.
  for (auto& item : itemList())
    if (item->path() == path) return item;
  return nullptr;
}

bool DsStackSoureItem::removeContent(DsFileFailure* failure) {
  // The member list is left alone, so members whose files went stay in it until updateWithContent
  // finds them missing.
  for (auto& item : itemList())
    if (!item->removeContent(failure)) return false;
  return true;
}

bool DsStackSoureItem::moveBackFromPath(const std::string& folder) {
  // removeItem changes the stack's list while this loop walks its copy. If no member comes back,
  // the stack ends up empty and the answer is still true.
  for (auto& item : itemList())
    if (!item->moveBackFromPath(folder)) removeItem(item);
  return true;
}

DsSourceItemPtr DsStackSoureItem::copy(const std::string& folder) {
  auto stack = make();
  // If the second of three copies fails, the new stack holds the first and third in that order. A
  // single success still gives a stack of one. The new stack starts at index 0, whatever this one
  // shows.
  for (auto& item : itemList()) stack->addMember(item->copy(folder));
  return stack->count() ? stack : nullptr;
}

DsSourceItemPtr DsStackSoureItem::cut(const std::string& folder) {
  auto stack = make();
  for (auto& item : itemList()) stack->addMember(item->cut(folder));
  return stack->count() ? stack : nullptr;
}

DsSourceItemPtr DsStackSoureItem::updateWithContent(const DsListedPaths* listed) {
  // Missing members go first, so that the second copy of the list, taken below, holds just the
  // ones to refresh.
  for (auto& item : itemList())
    if (!item->isContentEixt(listed)) removeItem(item);
  auto members = itemList();
  for (auto& item : members) item->updateWithContent(listed);
  if (members.empty()) return nullptr;
  // With two of three files gone, the caller gets the remaining member to put in the stack's
  // place; the stack object still holds that member too.
  if (members.size() == 1) return members.front();
  return shared_from_this();
}
