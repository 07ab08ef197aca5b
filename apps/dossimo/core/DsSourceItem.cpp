/*
 * Holds one document file's names, facts and thumbnail behind a recursive lock, and runs the file
 * operations on it. A new item knows its path and names; parseItemInfo later reads the facts from
 * disk and notes a stamp of length and modification time. On a refresh, updateWithContent compares
 * that stamp with the disk and drops an outdated thumbnail. Slow lookups run without the lock, so
 * a change counter decides whether a finished thumbnail may still be stored. Copy and cut answer a
 * new item, while rename changes this one.
 */
#include "apps/dossimo/core/DsSourceItem.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsFileServices.h"
#include "apps/dossimo/core/DsThumbnailRendering.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace fsx = suite::files;

namespace {

// The first 19 characters of a date text: "YYYY-MM-DD HH:MM:SS".
std::optional<std::string> dateOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // A shorter text comes back whole, and an empty one stays empty, since position 0 is valid for
  // both. "2024-03-05 10:20:30 +0100" becomes "2024-03-05 10:20:30".
  return text->substr(0, 19);
}

std::string withoutLineEnds(std::string text) {
  // Line ends are dropped, not replaced by a space: "one\ntwo" becomes "onetwo".
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  return text;
}

// Decodes UTF-8 (a malformed byte stands for itself) and folds case.
std::u32string folded(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = c;
    std::size_t len = 1;
    // The lead byte gives the sequence length and the top bits. "É" is C3 89: length 2, cp starts
    // as 3, and the loop makes it (3 << 6) | 9 = 0xC9, which folds to 0xE9, "é". C0, C1 and F5
    // upwards cannot start a valid sequence and stay single bytes.
    if (c >= 0xC2 && c < 0xE0) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c < 0xF0) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c < 0xF5) len = 4, cp = c & 0x07;
    // Tested before the continuation bytes are read, so a sequence cut off at the end of the text
    // is not read past it.
    bool ok = i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Falls back to the lead byte alone and advances by one, so decoding picks up again at the
    // next byte and the loop always ends.
    if (!ok) cp = c, len = 1;
    i += len;

    // Alphabets differ in how case pairs lie. Most blocks have a fixed distance (32, or 80 for
    // 0x400 to 0x40F), while Latin Extended-A alternates capital and small letter, with the
    // capital even or odd depending on the range. 0xD7 is the multiplication sign and 0x3A2 is
    // unassigned, so both are left out. Accents are kept: "É" matches "é" but not "e".
    if (cp >= 'A' && cp <= 'Z') cp += 32;
    else if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) cp += 32;        // Latin-1
    else if (cp >= 0x100 && cp <= 0x137 && cp % 2 == 0) cp += 1;       // Latin Extended-A
    else if (cp >= 0x139 && cp <= 0x148 && cp % 2 == 1) cp += 1;
    else if (cp >= 0x14A && cp <= 0x177 && cp % 2 == 0) cp += 1;
    else if (cp == 0x178) cp = 0xFF;
    else if ((cp == 0x179 || cp == 0x17B || cp == 0x17D)) cp += 1;
    else if (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) cp += 32;      // Greek
    else if (cp >= 0x410 && cp <= 0x42F) cp += 32;                     // Cyrillic
    else if (cp >= 0x400 && cp <= 0x40F) cp += 80;
    out += cp;
  }
  return out;
}

// True also for two spellings of one place, such as "/a/b/x" and "/a/./b/x", by comparing device
// and inode. lstat does not follow links, so a symbolic link differs from its target. If either
// entry cannot be read the answer is false.
bool sameEntry(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa{}, sb{};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

bool DsTextContainsIgnoringCase(const std::string& text, const std::string& part) {
  // An empty part is found at position 0, so it is contained in every text.
  return folded(text).find(folded(part)) != std::u32string::npos;
}

DsSourceItem::DsSourceItem(const std::string& path)
    : path_(path), name_(fsx::fileName(path)), displayName_(DsFileServices::displayName(path)) {}

// ---- accessors ----

std::string DsSourceItem::path() const {
  std::lock_guard g(lock_);
  return path_;
}

void DsSourceItem::setPath(const std::string& path) {
  std::lock_guard g(lock_);
  // An unchanged path returns early, so names given through setName or setDisplayName survive; a
  // different path overwrites both.
  if (path == path_) return;
  path_ = path;
  displayName_ = DsFileServices::displayName(path);
  name_ = fsx::fileName(path);
}

std::string DsSourceItem::name() const {
  std::lock_guard g(lock_);
  return name_;
}
void DsSourceItem::setName(const std::string& name) {
  std::lock_guard g(lock_);
  name_ = name;
}
std::string DsSourceItem::displayName() const {
  std::lock_guard g(lock_);
  return displayName_;
}
void DsSourceItem::setDisplayName(const std::string& displayName) {
  std::lock_guard g(lock_);
  displayName_ = displayName;
}
int DsSourceItem::level() const {
  std::lock_guard g(lock_);
  return level_;
}
void DsSourceItem::setLevel(int level) {
  std::lock_guard g(lock_);
  level_ = level;
}
bool DsSourceItem::isLock() const {
  std::lock_guard g(lock_);
  return isLock_;
}
void DsSourceItem::setLock(bool locked) {
  std::lock_guard g(lock_);
  isLock_ = locked;
}
std::string DsSourceItem::createDate() const {
  std::lock_guard g(lock_);
  return createDate_.value_or("");
}
void DsSourceItem::setCreateDate(const std::string& date) {
  std::lock_guard g(lock_);
  createDate_ = date;
}
std::string DsSourceItem::modifyDate() const {
  std::lock_guard g(lock_);
  return modifyDate_.value_or("");
}
void DsSourceItem::setModifyDate(const std::string& date) {
  std::lock_guard g(lock_);
  modifyDate_ = date;
}
std::string DsSourceItem::comment() const {
  std::lock_guard g(lock_);
  return comment_.value_or("");
}
void DsSourceItem::setComment(const std::string& comment) {
  std::lock_guard g(lock_);
  comment_ = comment;
}
double DsSourceItem::size() const {
  std::lock_guard g(lock_);
  return size_;
}
void DsSourceItem::setSize(double size) {
  std::lock_guard g(lock_);
  size_ = size;
}
std::string DsSourceItem::documentType() const {
  std::lock_guard g(lock_);
  return documentType_;
}
void DsSourceItem::setDocumentType(const std::string& type) {
  std::lock_guard g(lock_);
  documentType_ = type;
}
std::string DsSourceItem::audioFile() const {
  std::lock_guard g(lock_);
  return audioFile_;
}
void DsSourceItem::setAudioFile(const std::string& file) {
  std::lock_guard g(lock_);
  audioFile_ = file;
}
bool DsSourceItem::hasAnno() const {
  std::lock_guard g(lock_);
  return hasAnno_;
}
void DsSourceItem::setAnno(bool anno) {
  std::lock_guard g(lock_);
  hasAnno_ = anno;
}
bool DsSourceItem::isHidden() const {
  std::lock_guard g(lock_);
  return isHidden_;
}
void DsSourceItem::setHidden(bool hidden) {
  std::lock_guard g(lock_);
  isHidden_ = hidden;
}
bool DsSourceItem::isSelected() const {
  std::lock_guard g(lock_);
  // The selection itself is kept while the item is hidden and shows again once the filter lets the
  // item through.
  return !isHidden_ && isSelected_;
}
void DsSourceItem::setSelected(bool selected) {
  std::lock_guard g(lock_);
  isSelected_ = selected;
}
DsImagePtr DsSourceItem::thumbnail() const {
  std::lock_guard g(lock_);
  return thumbnail_;
}

// ---- file facts and thumbnail ----

void DsSourceItem::parseItemInfo() {
  // One copy of the path serves the facts read here, even if setPath runs on another thread
  // meanwhile.
  const std::string p = path();
  // Locked means not writable for us, or the owner's write bit cleared (the
  // latter also for the super-user, who could write anyway).
  struct stat st{};
  const bool haveAttributes = ::stat(p.c_str(), &st) == 0;
  const bool writable = haveAttributes && ::access(p.c_str(), W_OK) == 0 && (st.st_mode & S_IWUSR);
  setLock(!writable);
  // A file that cannot be read counts as locked, and its earlier dates, size and stamp stay as
  // they were.
  if (!haveAttributes) return;

  DsUtility utility;
  auto created = dateOf(utility.getCreateDateTimeInFinder(p));
  auto modified = dateOf(utility.getModifyDateTimeInFinder(p));
  const double bytes = static_cast<double>(st.st_size);
  {
    // The lookups above ran without the lock; only the storing holds it. The stamp comes from the
    // stat made before the dates were read, so a write in between that alters length or time makes
    // isContentModify report a change.
    std::lock_guard g(lock_);
    createDate_ = created;
    modifyDate_ = modified;
    stamp_ = stampOf(st);
    // The file's own length, as the desktop shows it (not the blocks it takes).
    size_ = bytes;
  }
  if (auto kind = DsFileServices::kindString(p)) setDocumentType(*kind);
  parseComment();
}

void DsSourceItem::parseComment() { setComment(withoutLineEnds(DsFileComment::spotlightCommentAtPath(path()))); }

void DsSourceItem::parseAnnotation(const DsFolderAnnotations&) { setAnno(false); }

DsImagePtr DsSourceItem::genarateThumbnailWithSize(DsSize) {
  return DsFileServices::iconForFile(path(), Ds_ITEM_THEMNAIL_ICON_SIZE);
}

void DsSourceItem::parseThumbnailWithSize(DsSize) {
  unsigned changes;
  {
    std::lock_guard g(lock_);
    if (thumbnail_) return;
    // Noted under the same lock as the test for an existing thumbnail. If the count is 3 here and
    // emptyThumbnail makes it 4 during the lookup, the result is thrown away.
    changes = thumbnailChanges_;
  }
  // The icon is looked up without the lock (see setThumbnailIfUnchanged).
  setThumbnailIfUnchanged(genarateThumbnailWithSize(Ds_ITEM_THEMNAIL_ICON_SIZE), changes);
}

void DsSourceItem::setThumbnail(DsImagePtr thumbnail) {
  std::lock_guard g(lock_);
  // The swap leaves the old image in the parameter, which is destroyed after the lock guard, so
  // this function's own hold on the lock has ended by then.
  thumbnail_.swap(thumbnail);
  ++thumbnailChanges_;
  // The old thumbnail is released here, after the new one is in place.
}

unsigned DsSourceItem::thumbnailChanges() const {
  std::lock_guard g(lock_);
  return thumbnailChanges_;
}

bool DsSourceItem::setThumbnailIfUnchanged(DsImagePtr thumbnail, unsigned changesBefore) {
  std::lock_guard g(lock_);
  if (thumbnailChanges_ != changesBefore) return false;
  // Test and store happen under one hold of the lock, so no change can slip in between.
  // setThumbnail locks again, which works only because the mutex is recursive.
  setThumbnail(std::move(thumbnail));
  return true;
}

bool DsSourceItem::keepThumbnailOrIcon(DsImagePtr made, unsigned changesBefore) {
  const bool icon = !made;
  // The qualified call bypasses overrides, so a subclass whose own rendering gave nothing gets the
  // plain file icon and not a second attempt.
  if (icon) made = DsSourceItem::genarateThumbnailWithSize(Ds_ITEM_THEMNAIL_ICON_SIZE);
  return setThumbnailIfUnchanged(std::move(made), changesBefore) && icon;
}

void DsSourceItem::emptyThumbnail() {
  std::lock_guard g(lock_);
  thumbnail_.reset();
  // Counted even when there was no thumbnail, so that one still being made is rejected when it
  // arrives.
  ++thumbnailChanges_;
}

// ---- change test ----

bool DsSourceItem::isContentEixt() const { return fsx::exists(path()); }

DsSourceItem::FileStamp DsSourceItem::stampOf(const struct ::stat& st) {
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  // Seconds and nanoseconds join in one number: 5 s and 7 ns give 5,000,000,007. Widening to 64
  // bits comes before the multiplication, which would overflow 32 bits.
  return {static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNanosecondsPerSecond + st.st_mtim.tv_nsec};
}

bool DsSourceItem::isContentModify() const {
  std::optional<FileStamp> stamp;
  {
    std::lock_guard g(lock_);
    stamp = stamp_;
  }
  if (stamp) {
    struct stat st{};
    // A file that cannot be read counts as unchanged here; whether it is gone is for isContentEixt
    // to say.
    if (::stat(path().c_str(), &st) != 0) return false;
    return stampOf(st) != *stamp;
  }
  // Without a stamp only the date text is left to compare, so changes within one second go unseen.
  // An item with no modifyDate counts as modified.
  auto now = dateOf(DsUtility().getModifyDateTimeInFinder(path()));
  if (!now) return false;
  std::lock_guard g(lock_);
  return !modifyDate_ || *modifyDate_ != *now;
}

bool DsSourceItem::isContentEixt(const DsListedPaths* listed) const {
  // The set holds string views; the temporary string from path() lives until the lookup is done. A
  // null listing goes straight to the disk.
  return (listed && listed->count(path()) != 0) || isContentEixt();
}

DsSourceItemPtr DsSourceItem::updateWithContent(const DsListedPaths* listed) {
  if (!isContentEixt(listed)) return nullptr;
  // Only a thumbnail can be out of date: an item without one asks the disk
  // nothing more. But a reader stopped for this refresh may still be making
  // its first one from the file as it was before the change that brought
  // the refresh; what it makes is not kept, so that the next reader reads
  // the file (and its facts) again.
  {
    std::lock_guard g(lock_);
    if (!thumbnail_) {
      ++thumbnailChanges_;
      return shared_from_this();
    }
  }
  // The stamp is not renewed here; that happens in parseItemInfo. Until then the file still
  // compares as modified, but with the thumbnail gone the next refresh returns above.
  if (isContentModify()) {
    emptyThumbnail();
    DsForgetCachedThumbnails(path());
  }
  return shared_from_this();
}

bool DsSourceItem::compareWithPath(const std::string& path) const { return path == this->path(); }

DsSourceItemPtr DsSourceItem::fetchItemByPath(const std::string& path) {
  return compareWithPath(path) ? shared_from_this() : nullptr;
}

// ---- filter ----

void DsSourceItem::filteWithFmts(const std::vector<int>& fmts, const std::optional<std::string>& searchString) {
  DsUtility utility;
  const std::string p = path();
  const OSType type = utility.getFileTypeByExtensionForTreeFilter(p);
  // Hidden unless a filter matches, so an empty filter list hides the item. The first matching
  // index decides, and duplicates of it change nothing.
  bool hidden = true;
  for (int index : fmts) {
    if (type != utility.getFilterType(index)) continue;
    hidden = searchString && !searchString->empty() && !DsTextContainsIgnoringCase(name(), *searchString);
    break;
  }
  setHidden(hidden);
}

// ---- file operations ----

bool DsSourceItem::removeContent(DsFileFailure* failure) {
  const std::string p = path();
  const auto failed = [&](OSErr err) {
    // Reports the path as well as the error, and only when the caller passed somewhere to put
    // them.
    if (failure) *failure = {p, err};
    return false;
  };
  if (!fsx::exists(p)) return failed(fnfErr);
  const std::string trash = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  const std::string parked = fsx::joinPath(trash, fsx::fileName(p));
  if (const OSErr err = fsx::moveNoReplace(p, parked); err != noErr) return failed(err);
  // The desktop Trash will list it under where it was.
  DsUtility().recordUndoTrashOrigin(parked, p);
  return true;
}

bool DsSourceItem::moveBackFromPath(const std::string& folder) {
  const std::string p = path();
  // Undoes removeContent: "/lib/a.jpg" was parked as "a.jpg" in the trash folder, and both ends
  // are worked out again from path(). The item's path must therefore not change in between.
  return DsUtility().moveObjAtPath(fsx::joinPath(folder, fsx::fileName(p)), p);
}

// No folder check first: a missing folder (or a file in its place) makes the
// copy or move fail, and a paste of thousands would check it for each.
DsSourceItemPtr DsSourceItem::copy(const std::string& folder) {
  DsUtility utility;
  const std::string p = path();
  std::string target = fsx::joinPath(folder, fsx::fileName(p));
  if (fsx::exists(target)) target = utility.getUniqueName(target);
  if (!copyFileToPath(p, target)) return nullptr;
  return newItemWithPath(target);
}

DsSourceItemPtr DsSourceItem::cut(const std::string& folder) {
  DsUtility utility;
  const std::string p = path();
  std::string target = fsx::joinPath(folder, fsx::fileName(p));
  if (fsx::exists(target)) {
    // Must come before the unique name is chosen, or a move into the file's own folder would
    // rename the file. copy() has no such test: there a second file under a new name is the
    // result.
    if (sameEntry(target, p)) return nullptr;  // a move into its own folder
    target = utility.getUniqueName(target);
  }
  if (!utility.moveObjAtPath(p, target)) return nullptr;
  // The receiver keeps its old path, where the file no longer is; the returned item stands for the
  // moved file.
  return newItemWithPath(target);
}

void DsSourceItem::rename(const std::string& newPath) {
  if (!DsUtility().renameObjAtPath(path(), newPath)) return;
  setName(fsx::fileName(newPath));
  // Renews the display name too. Facts, stamp and thumbnail are kept, as renaming alters neither
  // the length nor the modification time.
  setPath(newPath);
}

// Makes a plain item; a subclass has to override this for copy() and cut() to answer its own
// class.
DsSourceItemPtr DsSourceItem::newItemWithPath(const std::string& path) const { return make<DsSourceItem>(path); }

bool DsSourceItem::copyFileToPath(const std::string& from, const std::string& to) const {
  return DsUtility().copyObjAtPath(from, to);
}
