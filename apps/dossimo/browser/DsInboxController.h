// Inboxes: outside folders whose arriving files are moved into a library
// folder (settings in DsDialogSetting.plist). One kernel watch serves every
// inbox; a file is taken only once its writer closed it (or it was renamed
// into the folder), and at start-up only once its size and time held for
// two seconds. The source goes only when the move is complete (across file
// systems: copied, read back, compared); links move as links.
#pragma once

#include "platform/events/Reactor.h"
#include "platform/files/MacTypes.h"
#include "platform/plist/Plist.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DsInboxController {
 public:
  static constexpr std::chrono::milliseconds kSettleTime{2000};

  explicit DsInboxController(suite::events::Reactor& loop);
  ~DsInboxController();
  DsInboxController(const DsInboxController&) = delete;
  DsInboxController& operator=(const DsInboxController&) = delete;

  // Every setting of the file: watched and drained when on with both folders
  // there, switched off in the file when on with a folder missing.
  void initInboxOptions();
  void setupInboxOptions(const std::string& name);
  void addWatcherForInbox(const std::string& path);
  void removeWatcherForInbox(const std::string& path);
  void inboxRelease();
  std::vector<std::string> watchedPaths() const;

  // Takes in what the watch reported: files closed after writing, files and
  // links renamed or linked into a watched folder.
  void readEvents();
  // The start-up pass over a watched folder: each file is taken once its
  // size and time held for kSettleTime.
  void moveContentOfDstfolderToInbox(const std::string& path);
  // Moves one entry of a watched folder into its library folder now; false
  // when it was left where it is.
  bool moveOneFile(const std::string& watchedFolder, const std::string& name);

  // The first setting whose entry holds `value` under `key`.
  static std::optional<std::string> seekInBoxSettingNameByKey(const suite::plist::Dict& settings,
                                                              const std::string& value, const std::string& key);
  // How a file is moved (tests make it fail).
  using MoveOperation = std::function<OSErr(const std::string& from, const std::string& to)>;
  void setMoveOperation(MoveOperation move) { move_ = std::move(move); }

 private:
  struct Pending {
    std::int64_t size = -1;
    std::int64_t mtime = -1;
  };
  void checkSettled(const std::string& folder);

  suite::events::Reactor& loop_;
  int fd_ = -1;
  suite::events::Reactor::Id fdWatch_ = 0;
  std::map<int, std::string> watches_;
  // Start-up candidates per folder, with the facts seen last.
  std::map<std::string, std::map<std::string, Pending>> settling_;
  std::map<std::string, suite::events::Reactor::Id> settleTimers_;
  MoveOperation move_;
};
