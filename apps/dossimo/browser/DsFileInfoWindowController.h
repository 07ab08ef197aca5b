// The properties dialogs of a document and of a folder and the folder's inbox
// settings window, as a toolkit-free model: facts, comment, lock, the
// document's audio memo, and the inbox entries of
// DsDialogSetting.plist. Each entry is "inBoxSetting<n>" -> {"allowInbox",
// "allowSetInboxPath", "inboxPath" (the watched source folder),
// "lastQuitInboxPath" (the library folder that is the inbox)}. Entries are
// never removed; one switched off is reset and reused. No path serves two
// entries, and a source folder is never its own inbox.
#pragma once

#include "apps/dossimo/core/DsSourceItem.h"
#include "platform/plist/Plist.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <vector>

class DsFileInfoWindowController {
 public:
  static constexpr int kInboxCount = 1000;
  static constexpr const char* kKey = "inBoxSetting";

  // What keeps a dialog open.
  enum class Alert { none, emptyMonitor, folderUsed, sourceUsed, systemFolder, inboxAlert, samePath };
  // The alert's text: a message key or the sentence shown as it stands.
  static std::string alertMessage(Alert alert);

  // Reads DsDialogSetting.plist; a damaged or missing file reads as no entries.
  DsFileInfoWindowController();
  ~DsFileInfoWindowController();
  DsFileInfoWindowController(const DsFileInfoWindowController&) = delete;
  DsFileInfoWindowController& operator=(const DsFileInfoWindowController&) = delete;
  void awakeFromNib();

  // The program's windows: a presenter fills nothing itself, runs the window
  // modally and calls the OK and Cancel members below (an alert answered by
  // OK keeps the window open). Without one nothing is shown.
  using Presenter = std::function<void(DsFileInfoWindowController&)>;
  static Presenter setFilePresenter(Presenter presenter);
  static Presenter setFolderPresenter(Presenter presenter);
  // Fill the window and run it; false when no window could be shown.
  bool showFileInfoDialog();
  bool showFolderInfoDialog();

  // ---- the file window ----
  void recievedItem(DsSourceItemPtr item) { item_ = std::move(item); }
  const DsSourceItemPtr& item() const { return item_; }
  // Fills the fields below: facts of the item (a stack's current member for
  // the picture's size), comment, lock and memo.
  void setFileInfoValues();
  std::string filePath, imageType, fileSize, createDate, modifyDate, resolution;
  std::string widthText, heightText;
  bool unitsEnabled = false;
  int unit = 0;  // 0 pixels, 1 inches, 2 centimetres
  void imageUnitChanged(int entry);
  std::string comment;
  bool readOnly = false;

  // The memo while the dialog is open. Nothing is deleted before OK: a
  // replaced or deleted memo of the item goes to the desktop Trash on OK
  // (only one kept in the Sounds folder: a file chosen elsewhere stays), and
  // takes recorded here and not kept are removed on OK and on Cancel.
  const std::string& audioFile() const { return audioFile_; }
  void chooseAudioFile(const std::string& path) { audioFile_ = path; }
  void recordedTake(const std::string& path);
  // A take begun in the record dialog: removed on OK unless it became the memo, and on Cancel.
  void takeStarted(const std::string& path) { takes_.push_back(path); }
  void deleteAudio() { audioFile_.clear(); }
  bool haveAudioAnnoForItem() const { return item_ && !item_->audioFile().empty(); }
  // OK: comment, lock, then the memo copied into the Sounds folder.
  void fileInfoOK();
  void fileInfoCancel();
  // The memo's path in the Sounds folder: itself when it lies there, else a copy.
  static std::string copyAudioFile(const std::string& path);

  // ---- the folder window ----
  void recievedFolderTreeNodePath(const std::string& path) { folderPath_ = path; }
  const std::string& getFolderPath() const { return folderPath_; }
  // Fills the editable fields below from the disk and the settings.
  void setFolderInfoValues();
  std::string folderComment;
  bool folderReadOnly = false;
  std::string folderCreateDate, folderModifyDate;  // "YYYY-MM-DD HH:MM:SS"
  // The size text: a volume's capacity at once, a folder's total counted in
  // the background (a home folder takes long); empty until the count ends.
  // The count stops when the controller goes (the window closed).
  std::string folderSize() const;
  // The total of the files' sizes below the path, not following links;
  // entries that vanish or cannot be read count nothing. Stops early when
  // `stop` turns true.
  static double folderByteCount(const std::string& path, const std::atomic<bool>& stop);
  bool inboxCheckBox = false;
  bool inboxCheckBoxEnabled = true;
  bool inboxSettingButtonEnabled() const { return inboxCheckBoxEnabled && inboxCheckBox; }
  // OK: writes the comment and the lock, then the inbox; an alert keeps the
  // dialog open (the comment and lock are written by then).
  Alert folderInfoOK();
  void folderInfoCancel() { isInboxFolder_ = false; }
  bool isInboxFolder() const { return isInboxFolder_; }
  bool isInboxFolderIcon() const { return isInboxFolderIcon_; }
  // Asked to start an inbox by its entry's key after OK.
  std::function<void(const std::string& key)> setupInboxOptions;

  // ---- the inbox settings window ----
  void inboxSettingAction();
  bool inboxSelectCheckBox = false;
  std::string inboxSrcPath;
  bool inboxBrowserEnabled() const { return inboxSelectCheckBox; }
  // OK: stores the source folder; an alert keeps the window open.
  Alert inboxSettingOK();

  // ---- the settings file ----
  // The folder's entry, a free one to reuse, a new one, or none when full.
  std::optional<suite::plist::Dict> currentInBoxSetting() const;
  std::string keyValueWithDictionary(const suite::plist::Dict& entry) const;
  // NO when an entry uses the path as source or inbox folder.
  bool isValidPath(const std::string& path) const;
  const suite::plist::Dict& dlgSettingDict() const { return dlgSettingDict_; }

  // ---- shared with the file window ----
  // A comment holds no line breaks: true when some were removed (the view
  // then selects the whole text).
  static bool textDidChange(std::string& text);
  // Locked means the owner may not write (links followed).
  static bool isLocked(const std::string& path);
  static bool setLocked(const std::string& path, bool locked);

 private:
  void store(const std::string& key, const suite::plist::Dict& entry);

  void removeTakesExcept(const std::string& kept);
  void fillDimensions();

  DsSourceItemPtr item_;
  std::string audioFile_;
  std::vector<std::string> takes_;
  struct SizeCount {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<double> bytes{0};
  };
  std::shared_ptr<SizeCount> sizeCount_;
  std::jthread sizeThread_;
  std::string folderPath_;
  suite::plist::Dict dlgSettingDict_;
  bool isInboxFolder_ = false;
  bool isInboxFolderIcon_ = false;
};
