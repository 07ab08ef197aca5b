// One document file of a library folder as the browser shows it: its path
// and names, the file facts (locked, dates, size, kind, comment), the audio
// memo, the annotation flag, filter and selection state, and a thumbnail. The
// file facts and the thumbnail are filled in later by a pool's parser thread;
// making an item reads nothing but the annotation flag.
//
// The item also carries out the browser's file operations on its own file:
// into the undo trash and back, copy, move and rename.
//
// Items are shared objects: make them with DsSourceItem::make<T>(path) (or
// the factory), never on the stack, so that subclasses finish their set-up.
#pragma once

#include "apps/dossimo/core/DsDBManager.h"
#include "platform/files/MacTypes.h"
#include "libs/browserplugins/DsImage.h"

#include <concepts>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <cstdint>

struct stat;

class DsSourceItem;
using DsSourceItemPtr = std::shared_ptr<DsSourceItem>;
// Paths a folder listing just named: views into the listing, which outlives
// the set (a copy of every path of a large folder held the window).
using DsListedPaths = std::unordered_set<std::string_view>;

// The view an item plays in (the browser's inline player view).
class DsPresentView;
class DsFolderAnnotations;

// Which file an operation on an item could not do, and why.
struct DsFileFailure {
  std::string path;
  OSErr err = noErr;
};

// Items that can play inside the view (movies and stacks of them).
class DsSourceItemPresent {
 public:
  virtual ~DsSourceItemPresent() = default;
  virtual void setPresentView(DsPresentView* view) = 0;
  virtual void updateShowRect(DsRect rect) = 0;
  virtual bool isPlaying() const = 0;
  virtual bool canPlay() const = 0;
  virtual void play() = 0;
  virtual void stop() = 0;
};

class DsSourceItem : public DsDBItem, public std::enable_shared_from_this<DsSourceItem> {
 public:
  // initWithPath: a new item of class T for the path.
  template <class T = DsSourceItem>
    requires std::derived_from<T, DsSourceItem>
  static std::shared_ptr<T> make(const std::string& path) {
    return std::make_shared<T>(path);
  }

  // Use make(); public only so that make_shared can reach it.
  explicit DsSourceItem(const std::string& path);
  ~DsSourceItem() override = default;
  DsSourceItem(const DsSourceItem&) = delete;
  DsSourceItem& operator=(const DsSourceItem&) = delete;

  // ---- accessors (a stack answers them for its current member) ----
  std::string path() const override;
  // A different path also renews name and displayName.
  virtual void setPath(const std::string& path);
  virtual std::string name() const;
  virtual void setName(const std::string& name);
  virtual std::string displayName() const;
  virtual void setDisplayName(const std::string& displayName);
  virtual int level() const;
  virtual void setLevel(int level);
  virtual bool isLock() const;
  virtual void setLock(bool locked);
  // "YYYY-MM-DD HH:MM:SS" in local time; "" until parsed.
  virtual std::string createDate() const;
  virtual void setCreateDate(const std::string& date);
  virtual std::string modifyDate() const;
  virtual void setModifyDate(const std::string& date);
  // Without line ends; "" until parsed.
  virtual std::string comment() const;
  virtual void setComment(const std::string& comment);
  // The file's length in bytes.
  virtual double size() const;
  virtual void setSize(double size);
  virtual std::string documentType() const;
  virtual void setDocumentType(const std::string& type);
  std::string audioFile() const override;
  void setAudioFile(const std::string& file) override;
  virtual bool hasAnno() const;
  virtual void setAnno(bool anno);
  virtual bool isHidden() const;
  virtual void setHidden(bool hidden);
  // NO while the item is hidden.
  virtual bool isSelected() const;
  virtual void setSelected(bool selected);
  virtual DsImagePtr thumbnail() const;

  // ---- file facts and thumbnail ----
  virtual void parseItemInfo();
  virtual void parseComment();
  // Takes whether the viewer keeps annotations for the file from its
  // folder's answer (the item pool asks once per folder); NO for a plain item.
  virtual void parseAnnotation(const DsFolderAnnotations& answer);
  // The file's icon at 256 x 256 (the size is for subclasses).
  virtual DsImagePtr genarateThumbnailWithSize(DsSize size);
  // Makes the thumbnail when there is none; an existing one stays.
  virtual void parseThumbnailWithSize(DsSize size);
  virtual void emptyThumbnail();
  // Whether drawing the thumbnail with the background flag fills the cell's
  // background behind it: always for a plain item; the classes that render
  // the file's content only while they show its icon instead.
  virtual bool thumbnailWantsBackground() const { return true; }

  // ---- change test ----
  // An entry exists at path (a dangling link counts).
  virtual bool isContentEixt() const;
  // The same, taking an entry of the folder's listing for existing without
  // asking the disk again; only a path the listing lacks is looked up.
  bool isContentEixt(const DsListedPaths* listed) const;
  // The file is not as its facts were read: its length or its modification
  // time (to the nanosecond) differs, so a picture rewritten in place within
  // the same second counts too. An item whose facts were never read compares
  // its modifyDate.
  virtual bool isContentModify() const;
  // This item (a changed file's thumbnail dropped, and a first thumbnail
  // still being made dropped when it comes), or nothing when the file
  // is gone. A stack may answer its single remaining member. `listed`, when
  // given, is the folder's listing just read (see isContentEixt).
  virtual DsSourceItemPtr updateWithContent(const DsListedPaths* listed);
  DsSourceItemPtr updateWithContent() { return updateWithContent(nullptr); }
  virtual bool compareWithPath(const std::string& path) const;
  virtual DsSourceItemPtr fetchItemByPath(const std::string& path);

  // ---- filter ----
  // Shown when the path's filter type is among the filter indices and, when a
  // search text is given, the name contains it (case-insensitive).
  virtual void filteWithFmts(const std::vector<int>& fmts, const std::optional<std::string>& searchString);

  // ---- file operations (main thread) ----
  // Moves the file into the undo trash under its own name; the item keeps its
  // path. On failure the file is where it was, nothing of it is in the undo
  // trash, and `failure` (when given) says which file and why.
  virtual bool removeContent(DsFileFailure* failure = nullptr);
  // Moves folder/<own name> back to path.
  virtual bool moveBackFromPath(const std::string& folder);
  // A new item of the receiver's class for the copy (under a unique name when
  // the name is taken), or nothing.
  virtual DsSourceItemPtr copy(const std::string& folder);
  // The same for a move; nothing for a move into the file's own folder.
  virtual DsSourceItemPtr cut(const std::string& folder);
  // Renames the file (an alert tells of a failure); name and path follow on success.
  virtual void rename(const std::string& newPath);

 protected:
  // A new, unparsed item of the receiver's class.
  virtual DsSourceItemPtr newItemWithPath(const std::string& path) const;
  // How copy() copies the file; never replaces an existing target.
  virtual bool copyFileToPath(const std::string& from, const std::string& to) const;
  // Puts a new thumbnail (or none) in place under the lock; subclasses that
  // make their own thumbnails use it.
  void setThumbnail(DsImagePtr thumbnail);
  // The parser decodes without holding the lock, so that the main thread
  // reading the item meanwhile (a paint) never waits for a decoding. It
  // notes thumbnailChanges() before and keeps its result only when no
  // thumbnail was set or emptied since (a page turned, the file changed):
  // false, and nothing set, otherwise. Both under the lock.
  unsigned thumbnailChanges() const;
  bool setThumbnailIfUnchanged(DsImagePtr thumbnail, unsigned changesBefore);
  // The parser's end of making a thumbnail: `made`, or the file's icon when
  // nothing was made, kept as setThumbnailIfUnchanged keeps it. True when
  // the icon was kept. Called holding no lock (the icon is looked up here).
  bool keepThumbnailOrIcon(DsImagePtr made, unsigned changesBefore);

  // Guards every field below. Recursive, because the page turns make a
  // thumbnail under the lock, reading the item's own fields.
  mutable std::recursive_mutex lock_;

 private:
  std::string path_;
  std::string name_;
  std::string displayName_;
  DsImagePtr thumbnail_;
  unsigned thumbnailChanges_ = 0;  // counts setThumbnail and emptyThumbnail
  int level_ = 0;
  bool isLock_ = false;
  std::optional<std::string> createDate_;
  std::optional<std::string> modifyDate_;
  // The file's length and modification time when its facts were read.
  struct FileStamp {
    std::int64_t size = 0;
    std::int64_t mtimeNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };
  std::optional<FileStamp> stamp_;
  static FileStamp stampOf(const struct ::stat& st);
  std::optional<std::string> comment_;
  double size_ = 0;
  std::string documentType_;
  std::string audioFile_;
  bool hasAnno_ = false;
  bool isHidden_ = false;
  bool isSelected_ = false;
};

// Case-insensitive containment of UTF-8 texts (letters of the Latin, Greek
// and Cyrillic alphabets folded).
bool DsTextContainsIgnoringCase(const std::string& text, const std::string& part);
