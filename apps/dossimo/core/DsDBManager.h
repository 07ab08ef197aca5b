// The library database: for each library folder, the order of its items, which
// files form stacks, and each item's audio memo, kept in table Object of
// dataBase.db through the record layer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "libs/recordlayer/RecordLayer.h"

// What the library database needs of an item. The item classes implement it;
// a stack answers isStack() and keeps its members in page order.
class DsDBItem {
 public:
  virtual ~DsDBItem() = default;
  virtual std::string path() const = 0;
  // The full path of the attached audio memo, or "" for none.
  virtual std::string audioFile() const = 0;
  virtual void setAudioFile(const std::string& file) = 0;

  virtual bool isStack() const { return false; }
  virtual std::vector<std::shared_ptr<DsDBItem>> items() const { return {}; }
  virtual void addItem(const std::shared_ptr<DsDBItem>&) {}
  virtual int currentIndex() const { return 0; }
  virtual void setCurrentIndex(int) {}
};

using DsDBItemPtr = std::shared_ptr<DsDBItem>;
using DsDBItemList = std::vector<DsDBItemPtr>;

// Makes items for the records read back. createSourceItemWithPath returns
// nullptr for a file that cannot be shown (for example one that is gone).
class DsDBItemFactory {
 public:
  virtual ~DsDBItemFactory() = default;
  virtual DsDBItemPtr createSourceItemWithPath(const std::string& path) = 0;
  virtual DsDBItemPtr createStackItem() = 0;
};

class DsDBManager {
 public:
  // The process-wide manager, made on first use.
  static DsDBManager& defaultDBManager();

  DsDBManager() = default;
  ~DsDBManager();
  DsDBManager(const DsDBManager&) = delete;
  DsDBManager& operator=(const DsDBManager&) = delete;

  // The item classes register their factory here; without one nothing is built.
  void setItemFactory(std::shared_ptr<DsDBItemFactory> factory) { factory_ = std::move(factory); }

  // ---- connection ----
  // Creates the folder and the file when missing (with table Object) and makes
  // the connection current. -1 when the file cannot be opened.
  int createDatabase(const std::string& path);
  // Commits and closes the open file, then opens path and makes it current.
  int openDatabase(const std::string& path);
  int closeDataBase();
  int setCurrentDataBase(sqlite3* db);
  sqlite3* dataBase() const { return dataBase_; }
  // Commits what is pending. Every folder-order operation below commits on its
  // own; callers that compose the record building blocks commit when done.
  int commitChanges();

  // ---- folder order (each leaves the library consistent and committed) ----
  bool hasDataBase(const std::string& folderPath);
  // The folder's items in stored order; nullopt when the folder has no records.
  std::optional<DsDBItemList> createItemListWithPath(const std::string& folderPath);
  void writeDataBaseWithItemList(const DsDBItemList& items);
  void updateDataBaseWithItemList(const DsDBItemList& items, const std::string& atFolder);
  void deleteAllRecordsAtPath(const std::string& folderPath);
  // A new stack of saved pages in a folder that is not on screen, after its chain.
  void addStackItemInDBWithFiles(const std::vector<std::string>& files);
  // After a folder was renamed on disk: its records and those of every folder below it.
  void renameOneFolderTo(const std::string& newPath, const std::string& old);

  // ---- record building blocks ----
  int addOneItemToDB(const DsDBItemPtr& item);
  int addOneFileToDB(const std::string& filePath);
  int addOneStackItemToDB(const DsDBItemPtr& stack);
  int addStackToDBWithFiles(const std::vector<std::string>& files);
  int getLastIDInFolder(const std::string& folderPath);
  void insertToDBWithFiles(const std::vector<std::string>& files, const std::string& atFolder);
  bool isStackItem(int recId);
  std::string getAudioFile(int recId);
  DsDBItemPtr buildOneItem(int recId);
  DsDBItemPtr buildOneStackItem(int recId);
  void setNextID(int value, int atID);
  void setStackID(int value, int atID);
  void setStackIndex(int value, int atID);
  void setFirstIDFlagInFolder(int recId);

  // Text with every single quote doubled, for the literal list of an insert.
  static std::string getConvertString(const std::string& text);
  // The path without its last component ("/a/b.tif" -> "/a", "/b.tif" -> "/").
  static std::string folderOf(const std::string& path);

 private:
  int addRecord(const std::string& filePath, const std::string& audioName, int stackIndex);
  std::vector<int> recordsInFolder(const std::string& folderPath);
  std::string stringField(const char* field, int recId);
  int intField(const char* field, int recId);
  void deleteRecordsAtPath(const std::string& folderPath);
  void writeItems(const DsDBItemList& items);
  void addStackAfterChain(const std::vector<std::string>& files);

  sqlite3* dataBase_ = nullptr;
  std::shared_ptr<DsDBItemFactory> factory_;
};
