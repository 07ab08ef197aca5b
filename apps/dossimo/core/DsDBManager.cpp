#include "apps/dossimo/core/DsDBManager.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_set>

namespace {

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

std::string joinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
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

DsDBManager::~DsDBManager() {
  if (dataBase_) closeDataBase();
}

// ---- connection ----------------------------------------------------------------

int DsDBManager::createDatabase(const std::string& path) {
  if (dataBase_) closeDataBase();
  std::error_code ec;
  std::string folder = folderOf(path);
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  sqlite3* db = qxCreateDataBase(path.c_str());
  if (!db) return -1;
  dataBase_ = db;
  qxSetCurrentDataBase(db);
  int rc = 0;
  // A file left empty by a crash before its table was committed gets the table too.
  if (!hasObjectTable(db)) {
    rc = qxCreateOneTable(kTable, kObjectSpecs, static_cast<int>(std::size(kObjectSpecs)));
    qxCommitDataBase(db);
  }
  return rc;
}

int DsDBManager::openDatabase(const std::string& path) {
  if (dataBase_) closeDataBase();
  sqlite3* db = qxCreateDataBase(path.c_str());
  if (!db) return -1;
  dataBase_ = db;
  return qxSetCurrentDataBase(db);
}

int DsDBManager::closeDataBase() {
  int rc = qxCloseDataBase(dataBase_);
  // A commit that failed keeps the connection, so its changes are not dropped.
  if (rc == 0) dataBase_ = nullptr;
  return rc;
}

int DsDBManager::setCurrentDataBase(sqlite3* db) { return qxSetCurrentDataBase(db); }

int DsDBManager::commitChanges() { return qxCommitDataBase(dataBase_); }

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

int DsDBManager::addRecord(const std::string& filePath, const std::string& audioName, int stackIndex) {
  std::string values = ",'" + getConvertString(filePath) + "','" + getConvertString(folderOf(filePath)) + "'," +
                       std::to_string(stackIndex) + ",-1,-1,0,0,0,'" + getConvertString(audioName) + "'";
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
  std::vector<int> inFolder = recordsInFolder(folderPath);
  qxIdList filter{static_cast<int32_t>(inFolder.size()), inFolder.data()};
  std::vector<int> firsts = toVector(qxSearchAllRecordsInTableForInt(kTable, "FirstIDInFolder", 1, kKey, &filter));
  if (firsts.size() != 1) return -1;
  int last = firsts.front();
  std::unordered_set<int> seen{last};
  for (;;) {
    int next = intField("NextID", last);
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

bool DsDBManager::hasDataBase(const std::string& folderPath) { return !recordsInFolder(folderPath).empty(); }

std::optional<DsDBItemList> DsDBManager::createItemListWithPath(const std::string& folderPath) {
  std::vector<int> inFolder = recordsInFolder(folderPath);
  if (inFolder.empty()) return std::nullopt;
  qxIdList filter{static_cast<int32_t>(inFolder.size()), inFolder.data()};
  std::vector<int> firsts = toVector(qxSearchAllRecordsInTableForInt(kTable, "FirstIDInFolder", 1, kKey, &filter));

  DsDBItemList items;
  const std::set<int> members(inFolder.begin(), inFolder.end());
  std::unordered_set<int> seen;
  // The most recently written first head starts the chain; a repeat ends it.
  for (int r = firsts.empty() ? -1 : firsts.back(); r >= 0 && seen.insert(r).second; r = intField("NextID", r)) {
    if (!members.count(r)) continue;  // outside the folder: not built, but followed
    DsDBItemPtr item = isStackItem(r) ? buildOneStackItem(r) : buildOneItem(r);
    if (item) items.push_back(std::move(item));
  }
  return items;
}

void DsDBManager::writeItems(const DsDBItemList& items) {
  int previous = -1;
  for (const auto& item : items) {
    if (!item) continue;
    int head = item->isStack() ? addOneStackItemToDB(item) : addOneItemToDB(item);
    // An empty stack, or an item that could not be stored, is left out and the
    // chain goes on with the next one.
    if (head < 0) continue;
    if (previous < 0)
      setFirstIDFlagInFolder(head);
    else
      setNextID(head, previous);
    previous = head;
  }
}

void DsDBManager::writeDataBaseWithItemList(const DsDBItemList& items) {
  writeItems(items);
  commitChanges();
}

void DsDBManager::deleteRecordsAtPath(const std::string& folderPath) {
  for (int id : recordsInFolder(folderPath)) qxDeleteRecord(kTable, kKey, id);
}

void DsDBManager::deleteAllRecordsAtPath(const std::string& folderPath) {
  deleteRecordsAtPath(folderPath);
  commitChanges();
}

void DsDBManager::updateDataBaseWithItemList(const DsDBItemList& items, const std::string& atFolder) {
  // The delete and the new chain are committed together: the folder never
  // holds two chains, nor none after a crash.
  deleteRecordsAtPath(atFolder);
  writeItems(items);
  commitChanges();
}

void DsDBManager::addStackItemInDBWithFiles(const std::vector<std::string>& files) {
  if (files.empty()) return;
  const std::string folder = folderOf(files.front());
  if (hasDataBase(folder)) {
    int last = getLastIDInFolder(folder);
    int head = addStackToDBWithFiles(files);
    setNextID(head, last);
  } else {
    setFirstIDFlagInFolder(addStackToDBWithFiles(files));
  }
  commitChanges();
}

void DsDBManager::renameOneFolderTo(const std::string& newPathIn, const std::string& oldIn) {
  const std::string newPath = withoutTrailingSlash(newPathIn), old = withoutTrailingSlash(oldIn);
  if (old.empty() || newPath.empty() || old == newPath) return;

  // The folder itself: each file keeps its name under the new path.
  for (int id : recordsInFolder(old)) {
    std::string file = joinPath(newPath, lastComponent(stringField("FilePath", id)));
    qxUpdateRecordForString(kTable, "FolderPath", newPath.c_str(), kKey, id);
    qxUpdateRecordForString(kTable, "FilePath", file.c_str(), kKey, id);
  }

  // Every folder below it moves with it. The prefix search ignores ASCII case,
  // so each hit is checked exactly.
  const std::string prefix = old == "/" ? old : old + "/";
  std::vector<int> below = toVector(
      qxSearchAllRecordsInTableForString(kTable, "FolderPath", prefix.c_str(), kKey, QX_MATCH_PREFIX, nullptr));
  for (int id : below) {
    std::string folder = stringField("FolderPath", id);
    if (folder.compare(0, prefix.size(), prefix) != 0) continue;
    std::string movedFolder = joinPath(newPath, folder.substr(prefix.size()));
    std::string file = stringField("FilePath", id);
    std::string movedFile = file.compare(0, prefix.size(), prefix) == 0 ? joinPath(newPath, file.substr(prefix.size()))
                                                                        : joinPath(movedFolder, lastComponent(file));
    qxUpdateRecordForString(kTable, "FolderPath", movedFolder.c_str(), kKey, id);
    qxUpdateRecordForString(kTable, "FilePath", movedFile.c_str(), kKey, id);
  }
  commitChanges();
}
