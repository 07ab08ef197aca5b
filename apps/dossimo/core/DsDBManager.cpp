#include "apps/dossimo/core/DsDBManager.h"

#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsCrashRecovery.h"
#include "platform/files/Files.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <variant>

namespace {

// The reads between its making and its end share one read lock of the file:
// a folder of 10,000 documents is read with four reads for each.
class ReadGroup {
 public:
  explicit ReadGroup(sqlite3* db) : db_(db) {
    if (db_) qxBeginReads(db_);
  }
  ~ReadGroup() {
    if (db_) qxEndReads(db_);
  }
  ReadGroup(const ReadGroup&) = delete;
  ReadGroup& operator=(const ReadGroup&) = delete;

 private:
  sqlite3* db_;
};

constexpr const char* kTable = "Object";
constexpr const char* kKey = "RecID";
constexpr const char* kInsertColumns =
    ",FilePath,FolderPath,CurrentStackIndex,StackID,NextID,FirstIDInFolder,OCR,Level,AudioName";

const char* const kObjectSpecs[] = {
    "RecID:integer",       "FilePath:QString",  "FolderPath:QString",      "CurrentStackIndex:integer",
    "StackID:integer",     "NextID:integer",    "FirstIDInFolder:integer", ":ModifyDate:QString",
    ":CreateDate:QString", "OCR:integer",       "Level:integer",           "AudioName:QString",
    "Reserved1:integer",   "Reserved2:integer", "Reserved3:QString",       "Reserved4:QString",
};

struct FreeList {
  void operator()(qxIdList* l) const { std::free(l); }
};

std::vector<int> toVector(qxIdList* raw) {
  std::unique_ptr<qxIdList, FreeList> list(raw);
  if (!list) return {};
  return std::vector<int>(list->ids, list->ids + list->count);
}

std::string lastComponent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinFolderName(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Failures that pass: another program holds the file, the disk is full or
// failed for a moment. A change that met one is kept and tried again.
bool passes(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Moves a file that cannot serve as the database out of the way, beside it,
// under a name of its own; its journal goes with it, as it belongs to it.
bool setAside(const std::string& path) {
  namespace files = suite::files;
  if (!files::exists(path)) return true;
  const std::string aside =
      files::firstUnusedPath([&](int n) { return path + ".damaged" + (n ? "-" + std::to_string(n) : ""); });
  if (aside.empty() || files::moveNoReplace(path, aside) != noErr) return false;
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    if (files::exists(path + suffix)) files::moveNoReplace(path + suffix, aside + suffix);
  return true;
}

bool hasObjectTable(sqlite3* db) {
  qxSetCurrentDataBase(db);
  const char* field = "name";
  qxIdList* l = qxSearchAllRecordsInTableForString("sqlite_master", field, kTable, "ROWID", QX_MATCH_EXACT, nullptr);
  bool found = l && l->count > 0;
  std::free(l);
  return found;
}

}  // namespace

DsDBManager& DsDBManager::defaultDBManager() {
  static DsDBManager manager;
  return manager;
}

DsDBManager::DsDBManager() = default;

DsDBManager::~DsDBManager() {
  finishWriting();
  if (dataBase_) closeDataBase();
}

// ---- connection ----------------------------------------------------------------

int DsDBManager::createDatabase(const std::string& path) { return openChecked(path, true); }

int DsDBManager::openDatabase(const std::string& path) { return openChecked(path, false); }

int DsDBManager::openChecked(const std::string& path, bool create) {
  finishWriting();
  ++generation_;
  if (dataBase_) {
    // Changes that cannot be saved keep their database open.
    if (int rc = closeDataBase(); rc != 0) return rc;
  }
  if (create) {
    std::error_code ec;
    std::string folder = folderOf(path);
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  }
  toldPending_ = toldReadOnly_ = toldDamaged_ = false;
  int why = 0;
  sqlite3* db = qxCreateDataBaseWithResult(path.c_str(), &why);
  if (db) {
    qxSetBusyTimeout(db, busyTimeout_);
    why = qxCheckDataBase(db);
    if ((why & 0xff) == SQLITE_BUSY) {
      qxAbandonDataBase(db);
      db = nullptr;
    }
  }
  const bool busy = (why & 0xff) == SQLITE_BUSY;
  const bool missingOrNotADatabase = !db && !busy;
  const bool damaged = db && why != SQLITE_OK;
  // A file at the path that is no database (a folder, another file) is not
  // ours to set aside; only a database file, damaged or cut short, is.
  const bool replaceable = suite::files::isRegularFile(path);
  if ((missingOrNotADatabase || damaged) && create && replaceable && !backupPath_.empty() &&
      backupPath_ != path && DsCrashRecovery::isDatabaseSound(backupPath_)) {
    if (db) qxAbandonDataBase(db);
    db = nullptr;
    if (setAside(path) && DsCrashRecovery::copyReplacing(backupPath_, path)) {
      db = qxCreateDataBaseWithResult(path.c_str(), &why);
      if (db) {
        qxSetBusyTimeout(db, busyTimeout_);
        if (qxCheckDataBase(db) != SQLITE_OK) {
          qxAbandonDataBase(db);
          db = nullptr;
        }
      }
    }
    DsAlert::runOK(!db ? "DsDBRestoreFailedMsg"
                       : damaged ? "DsDBRestoredDamagedMsg" : "DsDBRestoredNotADatabaseMsg");
    if (!db) return -1;
  } else if (busy) {
    DsAlert::runOK("DsDBLockedMsg");
    return -1;
  } else if (missingOrNotADatabase) {
    DsAlert::runOK("DsDBNotADatabaseMsg");
    return -1;
  } else if (damaged) {
    // Without a backup the damaged file stays open for reading: what can
    // still be read is shown, and nothing more is written into it.
    toldDamaged_ = true;
    DsAlert::runOK("DsDBDamagedNoBackupMsg");
  }

  dataBase_ = db;
  path_ = path;
  pending_.clear();
  uncommitted_ = false;
  int rc = qxSetCurrentDataBase(db);
  if (condition() == Condition::readOnly) {
    tellOnce(toldReadOnly_, "DsDBReadOnlyMsg");
    return rc;
  }
  if (condition() != Condition::writable) return rc;
  // A file left empty by a crash before its table was committed gets the table too.
  if (create && !hasObjectTable(db)) rc = qxCreateOneTable(kTable, kObjectSpecs, static_cast<int>(std::size(kObjectSpecs)));
  // Keyed reads walk the table without an index; stored files get it here.
  if (hasObjectTable(db)) qxCreateIndex(kTable, kKey);
  qxCommitDataBase(db);
  qxTakeLastError(db);
  return rc;
}

int DsDBManager::closeDataBase() {
  finishWriting();
  ++generation_;
  if (!dataBase_) return -1;
  if (condition() == Condition::damaged) {
    // Nothing more goes into a damaged file; what is pending is given up.
    qxAbandonDataBase(dataBase_);
    dataBase_ = nullptr;
    pending_.clear();
    uncommitted_ = false;
    return SQLITE_CORRUPT;
  }
  if (int rc = saveChanges(); rc != 0) return rc;
  int rc = qxCloseDataBase(dataBase_);
  // A commit that failed keeps the connection, so its changes are not dropped.
  if (rc == 0) dataBase_ = nullptr;
  return rc;
}

int DsDBManager::setCurrentDataBase(sqlite3* db) { return qxSetCurrentDataBase(db); }

int DsDBManager::commitChanges() {
  finishWriting();
  if (!dataBase_) return -1;
  return saveChanges();
}

DsDBManager::Condition DsDBManager::condition() const {
  if (!dataBase_) return Condition::closed;
  const int state = qxGetDataBaseState(dataBase_);
  if (state & QX_DB_DAMAGED) return Condition::damaged;
  if (state & QX_DB_READONLY) return Condition::readOnly;
  return Condition::writable;
}

void DsDBManager::setBusyTimeout(int milliseconds) {
  busyTimeout_ = milliseconds;
  if (dataBase_) qxSetBusyTimeout(dataBase_, milliseconds);
}

int DsDBManager::restoreFromBackup() {
  finishWriting();
  ++generation_;
  if (path_.empty() || backupPath_.empty() || backupPath_ == path_ || !DsCrashRecovery::isDatabaseSound(backupPath_))
    return -1;
  if (dataBase_) qxAbandonDataBase(dataBase_);
  dataBase_ = nullptr;
  pending_.clear();
  uncommitted_ = false;
  int rc = -1;
  if (setAside(path_) && DsCrashRecovery::copyReplacing(backupPath_, path_)) rc = openChecked(path_, true);
  if (rc != 0) DsAlert::runOK("DsDBRestoreFailedMsg");
  return rc;
}

// ---- changes, their failures and what the user is told -----------------------------

bool DsDBManager::failed() {
  if (!inChange_) return false;
  if (failure_ == 0 && dataBase_) failure_ = qxTakeLastError(dataBase_);
  return failure_ != 0;
}

int DsDBManager::runUnit(const std::function<void()>& work) {
  qxTakeLastError(dataBase_);
  if (int rc = qxBeginChanges(dataBase_); rc != 0) return rc;
  failure_ = 0;
  inChange_ = true;
  work();
  failed();
  inChange_ = false;
  const int rc = failure_;
  failure_ = 0;
  // A change that failed part-way is taken back whole: the folder keeps its
  // old chain rather than half of the new one.
  qxEndChanges(dataBase_, rc == 0);
  return rc;
}

int DsDBManager::saveChanges() {
  while (!pending_.empty()) {
    const int rc = runUnit(pending_.front());
    if (rc != 0) {
      // A change the file can never take is reported and given up.
      if (!passes(rc)) pending_.erase(pending_.begin());
      return reportFailure(rc);
    }
    pending_.erase(pending_.begin());
  }
  const int rc = qxCommitDataBase(dataBase_);
  uncommitted_ = rc != 0;
  if (rc != 0) return reportFailure(rc);
  toldPending_ = false;
  return 0;
}

int DsDBManager::change(std::function<void()> work) {
  settle();
  ++generation_;
  if (!dataBase_) return -1;
  if (condition() == Condition::damaged) return reportFailure(SQLITE_CORRUPT);
  if (condition() == Condition::readOnly) return reportFailure(SQLITE_READONLY);
  pending_.push_back(std::move(work));
  return saveChanges();
}

int DsDBManager::reportFailure(int code) {
  if (isDamage(code) || condition() == Condition::damaged)
    offerRestore();
  else if ((code & 0xff) == SQLITE_READONLY || condition() == Condition::readOnly)
    tellOnce(toldReadOnly_, "DsDBReadOnlyMsg");
  else if (passes(code))
    tellOnce(toldPending_, "DsDBChangesPendingMsg");
  else
    DsAlert::runOK("DsDBChangeFailedMsg");
  return code;
}

void DsDBManager::tellOnce(bool& told, const std::string& messageKey) {
  if (told) return;
  told = true;
  DsAlert::runOK(messageKey);
}

void DsDBManager::offerRestore() {
  if (toldDamaged_) return;
  toldDamaged_ = true;
  if (backupPath_.empty() || backupPath_ == path_ || !DsCrashRecovery::isDatabaseSound(backupPath_)) {
    DsAlert::runOK("DsDBDamagedNoBackupMsg");
    return;
  }
  if (DsAlert::run(DsAlertRequest{" ", "DsDBDamagedMsg", {"DsDBRestoreButton", "CANCEL_BUTTON"}}) == 0)
    restoreFromBackup();
}

// ---- record access ---------------------------------------------------------------

std::string DsDBManager::getConvertString(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

std::string DsDBManager::folderOf(const std::string& path) {
  std::string p = withoutTrailingSlash(path);
  size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

std::string DsDBManager::stringField(const char* field, int recId) {
  // The whole text, however long the path.
  unsigned char* bytes = nullptr;
  int32_t length = 0;
  qxGetData1(kTable, field, kKey, recId, &bytes, &length);
  std::string text(reinterpret_cast<const char*>(bytes), bytes ? static_cast<size_t>(length) : 0);
  std::free(bytes);
  return text;
}

int DsDBManager::intField(const char* field, int recId) { return qxGetValueForInt(kTable, field, kKey, recId); }

std::vector<int> DsDBManager::recordsInFolder(const std::string& folderPath) {
  return toVector(
      qxSearchAllRecordsInTableForString(kTable, "FolderPath", folderPath.c_str(), kKey, QX_MATCH_EXACT, nullptr));
}

int DsDBManager::recordOfFile(const std::string& filePath) {
  settle(folderOf(filePath));
  const std::vector<int> found = toVector(
      qxSearchAllRecordsInTableForString(kTable, "FilePath", filePath.c_str(), kKey, QX_MATCH_EXACT, nullptr));
  return found.empty() ? -1 : found.front();
}

int DsDBManager::addRecord(const std::string& filePath, const std::string& audioName, int stackIndex,
                           RecordLinks links) {
  std::string values = ",'" + getConvertString(filePath) + "','" + getConvertString(folderOf(filePath)) + "'," +
                       std::to_string(stackIndex) + "," + std::to_string(links.stackID) + "," +
                       std::to_string(links.nextID) + "," + (links.firstInFolder ? "1" : "0") + ",0,0,'" +
                       getConvertString(audioName) + "'";
  return qxInsertOneRecord(kTable, kKey, kInsertColumns, values.c_str());
}

int DsDBManager::addOneItemToDB(const DsDBItemPtr& item) {
  if (!item) return -1;
  return addRecord(item->path(), item->audioFile(), -1);
}

int DsDBManager::addOneFileToDB(const std::string& filePath) { return addRecord(filePath, "", -1); }

int DsDBManager::addOneStackItemToDB(const DsDBItemPtr& stack) {
  if (!stack) return -1;
  int head = -1, previous = -1;
  for (const auto& member : stack->items()) {
    if (failed()) return -1;
    int id = addOneItemToDB(member);
    if (id < 0) continue;  // a member that could not be stored is left out of the chain
    if (head < 0)
      head = id;
    else
      setStackID(id, previous);
    previous = id;
  }
  setStackIndex(stack->currentIndex(), head);
  return head;
}

int DsDBManager::addStackToDBWithFiles(const std::vector<std::string>& files) {
  int head = -1, previous = -1;
  for (const auto& file : files) {
    if (failed()) return -1;
    int id = addOneFileToDB(file);
    if (id < 0) continue;
    if (head < 0)
      head = id;
    else
      setStackID(id, previous);
    previous = id;
  }
  setStackIndex(0, head);
  return head;
}

int DsDBManager::getLastIDInFolder(const std::string& folderPath) {
  settle(folderPath);
  std::vector<int> inFolder = recordsInFolder(folderPath);
  qxIdList filter{static_cast<int32_t>(inFolder.size()), inFolder.data()};
  std::vector<int> firsts = toVector(qxSearchAllRecordsInTableForInt(kTable, "FirstIDInFolder", 1, kKey, &filter));
  if (firsts.size() != 1) return -1;
  int last = firsts.front();
  std::unordered_set<int> seen{last};
  for (;;) {
    int next = intField("NextID", last);
    if (failed()) return -1;
    if (next < 0 || !seen.insert(next).second) return last;
    last = next;
  }
}

void DsDBManager::insertToDBWithFiles(const std::vector<std::string>& files, const std::string& atFolder) {
  int last = getLastIDInFolder(atFolder);
  int head = addStackToDBWithFiles(files);
  setNextID(head, last);
}

bool DsDBManager::isStackItem(int recId) { return intField("CurrentStackIndex", recId) >= 0; }

std::string DsDBManager::getAudioFile(int recId) { return stringField("AudioName", recId); }

DsDBItemPtr DsDBManager::buildOneItem(int recId) {
  if (!factory_) return nullptr;
  DsDBItemPtr item = factory_->createSourceItemWithPath(stringField("FilePath", recId));
  if (item) item->setAudioFile(getAudioFile(recId));
  return item;
}

DsDBItemPtr DsDBManager::buildOneStackItem(int recId) {
  if (!factory_) return nullptr;
  DsDBItemPtr stack = factory_->createStackItem();
  if (!stack) return nullptr;
  std::unordered_set<int> seen;
  for (int member = recId; member >= 0 && seen.insert(member).second; member = intField("StackID", member)) {
    if (DsDBItemPtr item = buildOneItem(member)) stack->addItem(item);
  }
  stack->setCurrentIndex(intField("CurrentStackIndex", recId));
  return stack;
}

void DsDBManager::setNextID(int value, int atID) {
  if (atID >= 0) qxUpdateRecordForInt(kTable, "NextID", value, kKey, atID);
}

void DsDBManager::setStackID(int value, int atID) {
  if (atID >= 0) qxUpdateRecordForInt(kTable, "StackID", value, kKey, atID);
}

void DsDBManager::setStackIndex(int value, int atID) {
  if (atID >= 0) qxUpdateRecordForInt(kTable, "CurrentStackIndex", value, kKey, atID);
}

void DsDBManager::setFirstIDFlagInFolder(int recId) {
  if (recId >= 0) qxUpdateRecordForInt(kTable, "FirstIDInFolder", 1, kKey, recId);
}

// ---- folder order ----------------------------------------------------------------

bool DsDBManager::hasDataBase(const std::string& folderPath) {
  settle(folderPath);
  if (dataBase_ && !inChange_) qxTakeLastError(dataBase_);
  const bool has = !recordsInFolder(folderPath).empty();
  if (!inChange_) tellReadFailure();
  return has;
}

void DsDBManager::tellReadFailure() {
  // A read that met damage: the user hears of it and is offered the backup.
  // One that another program kept from finishing shows part of the order.
  if (condition() == Condition::damaged)
    offerRestore();
  else if (dataBase_ && qxTakeLastError(dataBase_) != 0)
    DsAlert::runOK("DsDBReadFailedMsg");
}

std::optional<DsDBItemList> DsDBManager::createItemListWithPath(const std::string& folderPath) {
  return createItemListWithPath(folderPath, nullptr);
}

std::optional<DsDBItemList> DsDBManager::createItemListWithPath(const std::string& folderPath, bool* whole) {
  settle(folderPath);
  if (whole) *whole = false;
  if (dataBase_) qxTakeLastError(dataBase_);
  DsDBItemList items;
  bool stored = false;
  {
    ReadGroup group(dataBase_);
    // The folder's rows in one read: a field at a time took four reads a
    // document, too long on the window thread for a large folder.
    const FolderRows folder = readFolderRows(folderPath);
    stored = !folder.rows.empty();
    if (stored) {
      const auto nextOf = [&](int r) {
        const auto found = folder.rows.find(r);
        return found != folder.rows.end() ? found->second.nextID : intField("NextID", r);
      };
      std::unordered_set<int> seen;
      RowTally tally;
      bool asWritten = folder.firstHeads.size() == 1;
      // The most recently written first head starts the chain; a repeat ends it.
      for (int r = folder.firstHeads.empty() ? -1 : folder.firstHeads.back(); r >= 0 && seen.insert(r).second;
           r = nextOf(r)) {
        const auto found = folder.rows.find(r);
        if (found == folder.rows.end()) {  // outside the folder: not built, but followed
          asWritten = false;
          continue;
        }
        DsDBItemPtr item = found->second.stackIndex >= 0 ? buildStack(r, folder, tally) : buildItem(found->second);
        if (found->second.stackIndex < 0 && item) tally.built.insert(r);
        asWritten = asWritten && item && (!item->isStack() || !item->items().empty());
        if (item) items.push_back(std::move(item));
      }
      // Every row of the folder became an item once, in one chain: writing
      // the items again would store the same rows.
      if (whole) *whole = asWritten && !tally.outside && tally.built.size() == folder.rows.size();
    }
  }
  // Told once the group has let the file go (the alert may offer a restore).
  tellReadFailure();
  if (!stored) return std::nullopt;
  return items;
}

namespace {

int storedInt(const char* text) { return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0; }

}  // namespace

DsDBManager::FolderRows DsDBManager::readFolderRows(const std::string& folderPath) {
  struct Reading {
    FolderRows rows;
    int key = -1, filePath = -1, audioName = -1, nextID = -1, stackID = -1, stackIndex = -1, firstInFolder = -1;
  } reading;
  const auto onRow = [](void* context, int columns, char** values, char** names) {
    auto& r = *static_cast<Reading*>(context);
    if (r.key < 0)
      for (int c = 0; c < columns; ++c) {
        const std::string_view name = names[c] ? names[c] : "";
        if (name == kKey) r.key = c;
        else if (name == "FilePath") r.filePath = c;
        else if (name == "AudioName") r.audioName = c;
        else if (name == "NextID") r.nextID = c;
        else if (name == "StackID") r.stackID = c;
        else if (name == "CurrentStackIndex") r.stackIndex = c;
        else if (name == "FirstIDInFolder") r.firstInFolder = c;
      }
    if (r.key < 0 || r.filePath < 0 || r.nextID < 0 || r.stackID < 0 || r.stackIndex < 0 || r.firstInFolder < 0)
      return 1;  // not the table this program writes
    const auto text = [&](int c) { return c >= 0 && values[c] ? std::string(values[c]) : std::string(); };
    const int id = storedInt(values[r.key]);
    StoredRow row{text(r.filePath), text(r.audioName), storedInt(values[r.nextID]), storedInt(values[r.stackID]),
                  storedInt(values[r.stackIndex])};
    if (storedInt(values[r.firstInFolder]) == 1) r.rows.firstHeads.push_back(id);
    r.rows.rows.emplace(id, std::move(row));
    return 0;
  };
  qxSearchRecordInTable(kTable, "FolderPath", folderPath.c_str(), onRow, &reading);
  return std::move(reading.rows);
}

DsDBItemPtr DsDBManager::buildItem(const StoredRow& row) {
  if (!factory_) return nullptr;
  DsDBItemPtr item = factory_->createSourceItemWithPath(row.filePath);
  if (item) item->setAudioFile(row.audioName);
  return item;
}

DsDBItemPtr DsDBManager::buildStack(int recId, const FolderRows& folder, RowTally& tally) {
  if (!factory_) return nullptr;
  DsDBItemPtr stack = factory_->createStackItem();
  if (!stack) return nullptr;
  std::unordered_set<int> seen;
  for (int member = recId; member >= 0 && seen.insert(member).second;) {
    // A member stored under another folder is read field by field, as before.
    const auto found = folder.rows.find(member);
    DsDBItemPtr item = found != folder.rows.end() ? buildItem(found->second) : buildOneItem(member);
    if (found == folder.rows.end()) tally.outside = true;
    else if (item) tally.built.insert(member);
    if (item) stack->addItem(item);
    member = found != folder.rows.end() ? found->second.stackID : intField("StackID", member);
  }
  stack->setCurrentIndex(folder.rows.at(recId).stackIndex);
  return stack;
}

std::string DsDBManager::orderSignature(const DsDBItemList& items) {
  std::string out;
  const auto add = [&out](const DsDBItemPtr& item) {
    out += item->path();
    out += '\0';
    out += item->audioFile();
    out += '\0';
  };
  for (const DsDBItemPtr& item : items) {
    if (!item) continue;
    if (!item->isStack()) {
      add(item);
      continue;
    }
    out += "\x01" + std::to_string(item->currentIndex()) + '\0';
    for (const DsDBItemPtr& member : item->items())
      if (member) add(member);
    out += "\x02";
  }
  return out;
}

std::vector<DsDBManager::OrderRow> DsDBManager::orderRows(const DsDBItemList& items) {
  std::vector<OrderRow> rows;
  int previousHead = -1;
  for (const DsDBItemPtr& item : items) {
    if (!item) continue;
    std::vector<const DsDBItem*> pages;
    if (item->isStack()) {
      for (const DsDBItemPtr& member : item->items())
        if (member) pages.push_back(member.get());
    } else {
      pages.push_back(item.get());
    }
    // An empty stack is left out and the chain goes on with the next item.
    if (pages.empty()) continue;
    const int head = static_cast<int>(rows.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
      rows.push_back({pages[i]->path(), pages[i]->audioFile(), item->isStack() && i == 0 ? item->currentIndex() : -1,
                      i + 1 < pages.size() ? head + static_cast<int>(i) + 1 : -1, -1});
    if (previousHead >= 0) rows[static_cast<std::size_t>(previousHead)].nextLink = head;
    previousHead = head;
  }
  return rows;
}

void DsDBManager::writeItems(const DsDBItemList& items, std::vector<int>* added) {
  const std::vector<OrderRow> rows = orderRows(items);
  if (rows.empty()) return;
  // Each row goes in already linked: the layer numbers the rows of one
  // change one after another from the first one's number, so the rows it
  // links to are known before they are written. Linking every row by an
  // update after the next one went in took two statements a row and held
  // the window at the departure of a large folder. A link guessed wrong
  // (always the first row's: its own number comes with it) is mended after.
  std::vector<int> ids(rows.size(), -1);
  std::vector<RecordLinks> written(rows.size(), RecordLinks{-1, -1, false});
  const auto guess = [&](int link) { return link < 0 || ids[0] < 0 ? -1 : ids[0] + link; };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (failed()) return;
    const OrderRow& row = rows[r];
    written[r] = {guess(row.stackLink), guess(row.nextLink), r == 0};
    ids[r] = addRecord(row.path, row.audioName, row.stackIndex, written[r]);
    if (ids[r] < 0) {
      // A row left out would break the chain: the change is taken back whole.
      if (failure_ == 0) failure_ = SQLITE_ERROR;
      return;
    }
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const OrderRow& row = rows[r];
    if (row.stackLink >= 0 && written[r].stackID != ids[static_cast<std::size_t>(row.stackLink)])
      setStackID(ids[static_cast<std::size_t>(row.stackLink)], ids[r]);
    if (row.nextLink >= 0 && written[r].nextID != ids[static_cast<std::size_t>(row.nextLink)])
      setNextID(ids[static_cast<std::size_t>(row.nextLink)], ids[r]);
  }
  if (added) added->insert(added->end(), ids.begin(), ids.end());
}

int DsDBManager::writeDataBaseWithItemList(const DsDBItemList& items) {
  return change([this, items] { writeItems(items); });
}

void DsDBManager::deleteRecordsAtPath(const std::string& folderPath) {
  for (int id : recordsInFolder(folderPath)) {
    if (failed()) return;
    qxDeleteRecord(kTable, kKey, id);
  }
}

int DsDBManager::deleteAllRecordsAtPath(const std::string& folderPath) {
  return change([this, folderPath] { deleteRecordsAtPath(folderPath); });
}

// ---- orders staged to land with something else -----------------------------------

int DsDBManager::stageItemLists(const std::vector<DsDBItemList>& lists) {
  finishWriting();
  ++generation_;
  stagedSystemError_ = 0;
  if (!dataBase_ || staged_ == Staged::open) return -1;
  staged_ = Staged::none;
  if (condition() == Condition::damaged) return SQLITE_CORRUPT;
  if (condition() == Condition::readOnly) return SQLITE_READONLY;
  if (hasPendingChanges())
    if (const int rc = saveChanges(); rc != 0) return rc;
  qxSetCurrentDataBase(dataBase_);
  stagedRows_.clear();
  staged_ = Staged::open;
  const int rc = runUnit([this, &lists] {
    for (const DsDBItemList& items : lists) {
      if (failed()) return;
      writeItems(items, &stagedRows_);
    }
  });
  return rc == 0 ? 0 : dropStaged(rc);
}

int DsDBManager::dropStaged(int code) {
  if (dataBase_) {
    if (code != 0 && stagedSystemError_ == 0) stagedSystemError_ = qxLastSystemError(dataBase_);
    qxRollbackDataBase(dataBase_);
    qxTakeLastError(dataBase_);
  }
  staged_ = Staged::none;
  stagedRows_.clear();
  return code;
}

int DsDBManager::commitStaged() {
  if (staged_ != Staged::open || !dataBase_) return -1;
  ++generation_;
  if (const int rc = qxCommitDataBase(dataBase_); rc != 0) return dropStaged(rc);
  staged_ = Staged::committed;
  return 0;
}

int DsDBManager::takeBackStaged() {
  ++generation_;
  if (staged_ == Staged::open) return dropStaged(0);
  if (staged_ != Staged::committed || !dataBase_) return -1;
  qxSetCurrentDataBase(dataBase_);
  int rc = runUnit([this] {
    for (int id : stagedRows_) {
      if (failed()) return;
      qxDeleteRecord(kTable, kKey, id);
    }
  });
  if (rc == 0) rc = qxCommitDataBase(dataBase_);
  return dropStaged(rc);
}

// ---- a folder's order written apart ---------------------------------------------

namespace {

struct Finalize {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;
using Bound = std::variant<sqlite3_int64, std::string>;

// Runs one statement with its values bound; the first column of each row it
// answers goes to `column` when given. SQLITE_OK, or the code of the failure.
int runStatement(sqlite3* db, const std::string& sql, const std::vector<Bound>& values,
                 std::vector<sqlite3_int64>* column = nullptr) {
  sqlite3_stmt* made = nullptr;
  const int prepared = sqlite3_prepare_v2(db, sql.c_str(), -1, &made, nullptr);
  const Statement st(made);
  if (prepared != SQLITE_OK) return prepared;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int at = static_cast<int>(i) + 1;
    if (const auto* number = std::get_if<sqlite3_int64>(&values[i]))
      sqlite3_bind_int64(made, at, *number);
    else
      sqlite3_bind_text(made, at, std::get<std::string>(values[i]).c_str(), -1, SQLITE_STATIC);
  }
  for (;;) {
    const int rc = sqlite3_step(made);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
    if (column) column->push_back(sqlite3_column_int64(made, 0));
  }
}

}  // namespace

int DsDBManager::runApart(const std::string& file, int busyTimeout, const std::function<int(sqlite3*)>& work) {
  sqlite3* raw = nullptr;
  if (int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr); rc != SQLITE_OK) {
    sqlite3_close(raw);
    return rc;
  }
  const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  sqlite3_busy_timeout(raw, busyTimeout);
  if (int rc = sqlite3_exec(raw, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr); rc != SQLITE_OK) return rc;
  int rc = work(raw);
  if (rc == SQLITE_OK) rc = sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) sqlite3_exec(raw, "ROLLBACK;", nullptr, nullptr, nullptr);
  return rc;
}

// The rows of one folder, as the layer writes them: the folder's old rows
// deleted, the new ones numbered on from the highest row (RecID one below
// SQLite's row id).
int DsDBManager::writeRowsApart(sqlite3* db, const std::string& folder, const std::vector<OrderRow>& rows) {
  const std::string table = kTable;
  if (int rc = runStatement(db, "delete from " + table + " where FolderPath = ?", {folder}); rc != SQLITE_OK) return rc;
  std::vector<sqlite3_int64> top;
  if (int rc = runStatement(db, "select max(ROWID) from " + table, {}, &top); rc != SQLITE_OK) return rc;
  const sqlite3_int64 first = top.empty() ? 0 : top.front();  // 0 for an empty table, as the layer numbers
  sqlite3_stmt* made = nullptr;
  const std::string columns = std::string(kKey) + kInsertColumns;
  const int prepared = sqlite3_prepare_v2(
      db, ("insert into " + table + " (" + columns + ") values (?,?,?,?,?,?,?,0,0,?)").c_str(), -1, &made, nullptr);
  const Statement insert(made);
  if (prepared != SQLITE_OK) return prepared;
  const auto idOf = [&](int link) { return link < 0 ? sqlite3_int64{-1} : first + link; };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const OrderRow& row = rows[r];
    const std::string rowFolder = folderOf(row.path);
    sqlite3_stmt* st = insert.get();
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, first + static_cast<sqlite3_int64>(r));
    sqlite3_bind_text(st, 2, row.path.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, rowFolder.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 4, row.stackIndex);
    sqlite3_bind_int64(st, 5, idOf(row.stackLink));
    sqlite3_bind_int64(st, 6, idOf(row.nextLink));
    sqlite3_bind_int(st, 7, r == 0 ? 1 : 0);
    sqlite3_bind_text(st, 8, row.audioName.c_str(), -1, SQLITE_STATIC);
    if (int rc = sqlite3_step(st); rc != SQLITE_DONE) return rc;
  }
  return SQLITE_OK;
}

// The scanned page as addScannedPageInDB stores it through the layer, in
// plain statements over the connection given.
int DsDBManager::addScannedPageApart(sqlite3* db, const std::vector<std::string>& run) {
  const std::string table = kTable;
  const std::string& page = run.back();
  const std::string folder = folderOf(page);
  const auto recordOf = [&](const std::string& file, sqlite3_int64& id) {
    std::vector<sqlite3_int64> found;
    const int rc = runStatement(db, "select RecID from " + table + " where FilePath = ?", {file}, &found);
    id = found.empty() ? -1 : found.front();
    return rc;
  };
  const auto setField = [&](const char* field, sqlite3_int64 value, sqlite3_int64 at) {
    if (at < 0) return SQLITE_OK;
    return runStatement(db, "update " + table + " set " + field + " = ? where RecID = ?", {value, at});
  };
  sqlite3_int64 stored = -1;
  if (int rc = recordOf(page, stored); rc != SQLITE_OK || stored >= 0) return rc;  // stored already
  std::vector<sqlite3_int64> top;
  if (int rc = runStatement(db, "select max(ROWID) from " + table, {}, &top); rc != SQLITE_OK) return rc;
  const sqlite3_int64 id = top.empty() ? 0 : top.front();  // the layer's numbering
  const auto insert = [&](bool firstInFolder) {
    return runStatement(db,
                        "insert into " + table + " (" + kKey + kInsertColumns + ") values (?,?,?,-1,-1,-1,?,0,0,'')",
                        {id, page, folder, sqlite3_int64{firstInFolder ? 1 : 0}});
  };
  if (run.size() == 1) {
    std::vector<sqlite3_int64> inFolder, firsts;
    if (int rc = runStatement(db, "select RecID from " + table + " where FolderPath = ?", {folder}, &inFolder);
        rc != SQLITE_OK)
      return rc;
    const bool listed = !inFolder.empty();
    sqlite3_int64 last = -1;
    if (listed) {
      if (int rc = runStatement(db, "select RecID from " + table + " where FolderPath = ? and FirstIDInFolder = 1",
                                {folder}, &firsts);
          rc != SQLITE_OK)
        return rc;
      if (firsts.size() == 1) {
        last = firsts.front();
        std::unordered_set<sqlite3_int64> seen{last};
        for (;;) {
          std::vector<sqlite3_int64> next;
          if (int rc = runStatement(db, "select NextID from " + table + " where RecID = ?", {last}, &next);
              rc != SQLITE_OK)
            return rc;
          if (next.empty() || next.front() < 0 || !seen.insert(next.front()).second) break;
          last = next.front();
        }
      }
    }
    if (int rc = insert(!listed); rc != SQLITE_OK) return rc;
    return listed ? setField("NextID", id, last) : SQLITE_OK;
  }
  sqlite3_int64 head = -1, previous = -1;
  if (int rc = recordOf(run.front(), head); rc != SQLITE_OK) return rc;
  if (int rc = recordOf(run[run.size() - 2], previous); rc != SQLITE_OK) return rc;
  if (head < 0 || previous < 0) return SQLITE_OK;
  if (int rc = insert(false); rc != SQLITE_OK) return rc;
  if (int rc = setField("StackID", id, previous); rc != SQLITE_OK) return rc;
  // The second page makes the first one's record a stack's head.
  return run.size() == 2 ? setField("CurrentStackIndex", 0, head) : SQLITE_OK;
}

struct DsDBManager::ApartWrite {
  std::string folder;
  std::function<void()> again;  // the write made as an ordinary change should the file not take it
  std::function<void()> done;   // run on the window thread once the write has ended
  std::uint64_t number = 0;
  int result = 0;               // set by the thread, read once it has been joined
  std::thread thread;
};

bool DsDBManager::canWriteApart() const {
  return dataBase_ && condition() == Condition::writable && pending_.empty() && !uncommitted_ && !inChange_ &&
         staged_ != Staged::open && sqlite3_get_autocommit(dataBase_) && suite::files::isRegularFile(path_);
}

void DsDBManager::startApart(const std::string& folder, std::function<int(sqlite3*)> work,
                             std::function<void()> again, const Poster& toWindow, std::function<void()> done) {
  ++generation_;
  auto write = std::make_unique<ApartWrite>();
  write->folder = folder;
  write->again = std::move(again);
  write->done = std::move(done);
  write->number = ++apartCount_;
  // Once the write has ended, the window thread joins it (a moment's work)
  // and runs what waits for it, unless it was waited for already.
  std::function<void()> wake;
  if (toWindow)
    wake = [toWindow, self = std::weak_ptr<DsDBManager*>(self_), number = write->number] {
      toWindow([self, number] {
        if (const auto manager = self.lock())
          if ((*manager)->apart_ && (*manager)->apart_->number == number) (*manager)->finishWriting();
      });
    };
  write->thread = std::thread([w = write.get(), file = path_, timeout = busyTimeout_, work = std::move(work),
                               wake = std::move(wake)] {
    w->result = runApart(file, timeout, work);
    if (wake) wake();
  });
  apart_ = std::move(write);
}

int DsDBManager::updateDataBaseWithItemListSoon(const DsDBItemList& items, const std::string& atFolder) {
  settle();
  std::vector<OrderRow> rows = orderRows(items);
  // A small folder's rows cost less than a thread and a connection, and
  // written at once they do not meet the next folder's read at their commit.
  if (rows.size() < apartFrom_ || !canWriteApart()) return updateDataBaseWithItemList(items, atFolder);
  startApart(
      atFolder, [atFolder, rows = std::move(rows)](sqlite3* db) { return writeRowsApart(db, atFolder, rows); },
      [this, items, atFolder] { updateDataBaseWithItemList(items, atFolder); });
  return 0;
}

void DsDBManager::finishWriting() {
  if (!apart_) return;
  apart_->thread.join();
  const std::unique_ptr<ApartWrite> done = std::move(apart_);
  // Not taken (another program held the file past the time-out, the disk
  // failed): made again as an ordinary change, which keeps and tells it.
  if (done->result != 0) done->again();
  if (done->done) done->done();
}

void DsDBManager::settle(const std::string& folder) {
  if (apart_ && (folder.empty() || folder == apart_->folder)) finishWriting();
}

int DsDBManager::updateDataBaseWithItemList(const DsDBItemList& items, const std::string& atFolder) {
  // The delete and the new chain are one change: the folder never holds two
  // chains, nor none, whatever fails and whenever the program ends.
  return change([this, items, atFolder] {
    deleteRecordsAtPath(atFolder);
    writeItems(items);
  });
}

int DsDBManager::addStackItemInDBWithFiles(const std::vector<std::string>& files) {
  if (files.empty()) return 0;
  return change([this, files] {
    const std::string folder = folderOf(files.front());
    if (hasDataBase(folder)) {
      int last = getLastIDInFolder(folder);
      int head = addStackToDBWithFiles(files);
      setNextID(head, last);
    } else {
      setFirstIDFlagInFolder(addStackToDBWithFiles(files));
    }
  });
}

int DsDBManager::addScannedPageInDB(const std::vector<std::string>& run, const Poster& toWindow,
                                    std::function<void()> stored) {
  if (run.empty()) return 0;
  // The page's record goes in on the library's own thread: its commit waits
  // for the disk, which held the window once a page. The next page, and any
  // read of the folder, waits for it first.
  settle();
  if (toWindow && canWriteApart()) {
    startApart(
        folderOf(run.back()), [run](sqlite3* db) { return addScannedPageApart(db, run); },
        [this, run] { addScannedPageNow(run); }, toWindow, std::move(stored));
    return 0;
  }
  const int rc = addScannedPageNow(run);
  if (stored) stored();
  return rc;
}

int DsDBManager::addScannedPageNow(const std::vector<std::string>& run) {
  return change([this, run] {
    const std::string& page = run.back();
    if (recordOfFile(page) >= 0) return;  // stored already
    if (run.size() == 1) {
      const std::string folder = folderOf(page);
      const bool listed = hasDataBase(folder);
      const int last = listed ? getLastIDInFolder(folder) : -1;
      const int id = addOneFileToDB(page);
      if (id < 0) return;
      if (listed)
        setNextID(id, last);
      else
        setFirstIDFlagInFolder(id);
      return;
    }
    const int head = recordOfFile(run.front());
    const int previous = recordOfFile(run[run.size() - 2]);
    if (head < 0 || previous < 0) return;
    const int id = addOneFileToDB(page);
    if (id < 0) return;
    setStackID(id, previous);
    // The second page makes the first one's record a stack's head.
    if (run.size() == 2) setStackIndex(0, head);
  });
}

int DsDBManager::renameOneFolderTo(const std::string& newPathIn, const std::string& oldIn) {
  const std::string newPath = withoutTrailingSlash(newPathIn), old = withoutTrailingSlash(oldIn);
  if (old.empty() || newPath.empty() || old == newPath) return 0;
  return change([this, newPath, old] { renameRecords(newPath, old); });
}

void DsDBManager::renameRecords(const std::string& newPath, const std::string& old) {
  // The folder itself: each file keeps its name under the new path.
  for (int id : recordsInFolder(old)) {
    if (failed()) return;
    std::string file = joinFolderName(newPath, lastComponent(stringField("FilePath", id)));
    qxUpdateRecordForString(kTable, "FolderPath", newPath.c_str(), kKey, id);
    qxUpdateRecordForString(kTable, "FilePath", file.c_str(), kKey, id);
  }

  // Every folder below it moves with it. The prefix search ignores ASCII case,
  // so each hit is checked exactly.
  const std::string prefix = old == "/" ? old : old + "/";
  std::vector<int> below = toVector(
      qxSearchAllRecordsInTableForString(kTable, "FolderPath", prefix.c_str(), kKey, QX_MATCH_PREFIX, nullptr));
  for (int id : below) {
    if (failed()) return;
    std::string folder = stringField("FolderPath", id);
    if (folder.compare(0, prefix.size(), prefix) != 0) continue;
    std::string movedFolder = joinFolderName(newPath, folder.substr(prefix.size()));
    std::string file = stringField("FilePath", id);
    std::string movedFile = file.compare(0, prefix.size(), prefix) == 0 ? joinFolderName(newPath, file.substr(prefix.size()))
                                                                        : joinFolderName(movedFolder, lastComponent(file));
    qxUpdateRecordForString(kTable, "FolderPath", movedFolder.c_str(), kKey, id);
    qxUpdateRecordForString(kTable, "FilePath", movedFile.c_str(), kKey, id);
  }
}
