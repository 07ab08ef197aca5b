// A library of 100,000 records: keyed look-ups, and one folder of 1,000
// items written (old chain deleted, new chain linked, committed) and read
// back, through the library database manager and through plain SQLite
// running the same statements on a copy of the same file, in one run. Wall
// time, best of several rounds; the commit's fsync is included.
// Goals: within 1.5x of plain SQLite; the folder written in under 0.2 s.
//
//   recordlayer_folder_bench [records [rounds]]   (100000 records, 5 rounds)
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "apps/dossimo/core/DsDBManager.h"

namespace {

// This is the size of the folder under test and also of each folder in the prepared library.
constexpr int kFolderItems = 1000;
constexpr int kLookups = 10000;

// Wall time counts the wait for the disk, which processor time would leave out.
double seconds(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The smallest item the manager will take: a path and no audio. setAudioFile drops its argument,
// so audioFile stays empty whatever is stored.
class Item : public DsDBItem {
 public:
  explicit Item(std::string p) : path_(std::move(p)) {}
  std::string path() const override { return path_; }
  std::string audioFile() const override { return ""; }
  void setAudioFile(const std::string&) override {}

 private:
  std::string path_;
};

// The manager needs a factory to turn records back into items when it reads a folder. No stacks
// are made in this benchmark, so the stack case has nothing to return.
class Factory : public DsDBItemFactory {
 public:
  DsDBItemPtr createSourceItemWithPath(const std::string& p) override { return std::make_shared<Item>(p); }
  DsDBItemPtr createStackItem() override { return nullptr; }
};

// The apostrophe makes the folder's name one that cannot be pasted into an SQL string literal
// unescaped.
const std::string kFolder = "/bench/library/it's the folder";
std::string itemPath(int i) { return kFolder + "/scan_" + std::to_string(i) + ".tif"; }

// The library: `records` records in folders of 1,000, chained, made by the manager.
void makeLibrary(const std::string& path, int records) {
  DsDBManager m;
  if (m.createDatabase(path) != 0) std::abort();
  // Each pass writes one folder, and the inner loop's second test cuts the last one short: 2500
  // records would give folders of 1000, 1000 and 500.
  for (int f = 0; f * kFolderItems < records; ++f) {
    DsDBItemList items;
    for (int i = 0; i < kFolderItems && f * kFolderItems + i < records; ++i)
      items.push_back(std::make_shared<Item>("/bench/library/f" + std::to_string(f) + "/p" + std::to_string(i)));
    if (m.writeDataBaseWithItemList(items) != 0) std::abort();
  }
  // The database is closed before main copies the file, so that the copy starts from the finished
  // library.
  m.closeDataBase();
}

// Plain SQLite, the same statements the manager runs, each prepared once.
struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt *inFolder, *maxRowid, *insert, *setNext, *setFirst, *del, *firsts, *intField[3], *textField[2];
  explicit Plain(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    // With full synchronous mode a commit waits until the data has been handed to the disk, so
    // that cost falls into the write time.
    sqlite3_exec(db, "pragma synchronous=full;", nullptr, nullptr, nullptr);
    auto prep = [&](const char* sql) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
      return s;
    };
    inFolder = prep("select RecID from Object where FolderPath = ?");
    maxRowid = prep("select max(ROWID) from Object");
    insert = prep(
        "insert into Object (RecID,FilePath,FolderPath,CurrentStackIndex,StackID,NextID,FirstIDInFolder,OCR,Level,"
        "AudioName ) values (?,?,?,?,?,?,?,?,?,?);");
    setNext = prep("update Object set NextID = ? where RecID = ?");
    setFirst = prep("update Object set FirstIDInFolder = ? where RecID = ?");
    del = prep("delete from Object where RecID = ?");
    firsts = prep("select RecID from Object where FirstIDInFolder = ?");
    intField[0] = prep("select CurrentStackIndex from Object where RecID = ?;");
    intField[1] = prep("select NextID from Object where RecID = ?;");
    intField[2] = prep("select StackID from Object where RecID = ?;");
    textField[0] = prep("select FilePath from Object where RecID = ?;");
    textField[1] = prep("select AudioName from Object where RecID = ?;");
  }
  // Statements go first: sqlite3_close refuses to close a connection that still has some open.
  ~Plain() {
    for (auto* s : {inFolder, maxRowid, insert, setNext, setFirst, del, firsts, intField[0], intField[1], intField[2],
                    textField[0], textField[1]})
      sqlite3_finalize(s);
    sqlite3_close(db);
  }
  // The caller binds the parameter beforehand. The whole result is gathered before returning, so
  // writeFolder can delete the rows without a query still running over them.
  std::vector<int> ids(sqlite3_stmt* s) {
    std::vector<int> out;
    while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int(s, 0));
    sqlite3_reset(s);
    return out;
  }
  // A missing record gives -1, the same value that ends a chain, so a walk along NextID stops in
  // both cases.
  int intOf(sqlite3_stmt* s, int key) {
    sqlite3_bind_int(s, 1, key);
    int v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_reset(s);
    return v;
  }
  // The bytes are copied out before the reset, which makes SQLite's pointer to them invalid.
  std::string textOf(sqlite3_stmt* s, int key) {
    sqlite3_bind_int(s, 1, key);
    std::string v;
    if (sqlite3_step(s) == SQLITE_ROW)
      v.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    sqlite3_reset(s);
    return v;
  }
  // Parameters are bound in the order of the SQL text, so for the two updates a is the new value
  // and b the RecID of the row to change.
  void run(sqlite3_stmt* s, int a, int b) {
    sqlite3_bind_int(s, 1, a);
    if (b >= 0 || s != del) sqlite3_bind_int(s, 2, b);
    if (sqlite3_step(s) != SQLITE_DONE) std::abort();
    sqlite3_reset(s);
  }
  // Replaces the folder in one transaction: its old rows go, then the new ones are inserted and
  // linked. BEGIN IMMEDIATE takes the write lock at once, and the single COMMIT means one wait for
  // the disk instead of one for each row.
  void writeFolder() {
    sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    sqlite3_bind_text(inFolder, 1, kFolder.c_str(), -1, SQLITE_STATIC);
    for (int id : ids(inFolder)) {
      sqlite3_bind_int(del, 1, id);
      sqlite3_step(del);
      sqlite3_reset(del);
    }
    int previous = -1;
    for (int i = 0; i < kFolderItems; ++i) {
      // The new record's key is the highest rowid before the insert. On an empty table max() still
      // returns a row, holding null, which reads as 0, so keys start at 0.
      int key = sqlite3_step(maxRowid) == SQLITE_ROW ? sqlite3_column_int(maxRowid, 0) : -1;
      sqlite3_reset(maxRowid);
      std::string file = itemPath(i);
      sqlite3_bind_int(insert, 1, key);
      // The file name lives for one pass only, so SQLite takes its own copy; kFolder outlives the
      // statement and is bound without one.
      sqlite3_bind_text(insert, 2, file.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, kFolder.c_str(), -1, SQLITE_STATIC);
      // The -1 columns are CurrentStackIndex, StackID and NextID; the 0 columns are
      // FirstIDInFolder, OCR and Level. The last record keeps its NextID of -1, and that closes
      // the chain.
      for (int c : {4, 5, 6}) sqlite3_bind_int(insert, c, -1);
      for (int c : {7, 8, 9}) sqlite3_bind_int(insert, c, 0);
      sqlite3_bind_text(insert, 10, "", 0, SQLITE_STATIC);
      if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
      sqlite3_reset(insert);
      // The first record is marked as the folder's head; each later one is written into the NextID
      // of the record before it, which is possible only now that its key is known.
      if (previous < 0)
        run(setFirst, 1, key);
      else
        run(setNext, key, previous);
      previous = key;
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  }
  // The head query returns the first record of every folder, so the result is narrowed to ids that
  // are also in this folder. From the last such head the chain is followed through NextID until
  // -1; with no head, nothing is read.
  size_t readFolder() {
    sqlite3_bind_text(inFolder, 1, kFolder.c_str(), -1, SQLITE_STATIC);
    std::vector<int> in = ids(inFolder);
    sqlite3_bind_int(firsts, 1, 1);
    std::vector<int> all = ids(firsts), heads;
    for (int r : all)
      if (std::find(in.begin(), in.end(), r) != in.end()) heads.push_back(r);
    size_t built = 0;
    for (int r = heads.empty() ? -1 : heads.back(); r >= 0; r = intOf(intField[1], r)) {
      // A record with a stack index of 0 or more is not counted, but continue still runs the
      // loop's step, so the walk goes on to the next record.
      if (intOf(intField[0], r) >= 0) continue;
      std::string file = textOf(textField[0], r), audio = textOf(textField[1], r);
      if (!file.empty()) ++built;
    }
    return built;
  }
};

struct Round {
  double lookup, write, read;
};

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  char tmpl[] = "/tmp/recordlayer-folder-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl, layerPath = dir + "/layer.db", plainPath = dir + "/plain.db";
  // The library is made 1000 records short, and the folder written below fills it up to the full
  // number. The count must therefore be above 1000, or the key range further down is empty.
  makeLibrary(layerPath, records - kFolderItems);
  std::filesystem::copy_file(layerPath, plainPath);

  DsDBItemList items;
  for (int i = 0; i < kFolderItems; ++i) items.push_back(std::make_shared<Item>(itemPath(i)));
  // The fixed seed gives the same keys on each run, and both sides look up the same list. With
  // 100000 records the keys lie between 0 and 98999, outside the folder that is rewritten.
  std::mt19937 rng(1);
  std::vector<int> keys(kLookups);
  for (int& k : keys) k = static_cast<int>(rng() % static_cast<unsigned>(records - kFolderItems));

  Round bestLayer{1e9, 1e9, 1e9}, bestPlain{1e9, 1e9, 1e9};
  DsDBManager manager;
  manager.setItemFactory(std::make_shared<Factory>());
  // The path already holds the library made above, so this call has to open it with its records in
  // place.
  if (manager.createDatabase(layerPath) != 0) return 1;
  Plain plain(plainPath);
  for (int r = 0; r < rounds; ++r) {
    Round l{}, p{};
    long sumL = 0, sumP = 0;
    size_t readL = 0, readP = 0;
    l.lookup = seconds([&] {
      // One look-up is two questions, whether the record is a stack and which record comes next.
      // Their answers are added up so that the two sides can be compared.
      for (int k : keys) sumL += manager.isStackItem(k) ? 1 : 0, sumL += qxGetValueForInt("Object", "NextID", "RecID", k);
    });
    p.lookup = seconds([&] {
      for (int k : keys) sumP += plain.intOf(plain.intField[0], k) >= 0 ? 1 : 0, sumP += plain.intOf(plain.intField[1], k);
    });
    // Writing comes before reading because in the first round the folder does not exist yet; later
    // rounds replace the one from the round before.
    l.write = seconds([&] {
      if (manager.updateDataBaseWithItemList(items, kFolder) != 0) std::abort();
    });
    p.write = seconds([&] { plain.writeFolder(); });
    l.read = seconds([&] { readL = manager.createItemListWithPath(kFolder)->size(); });
    p.read = seconds([&] { readP = plain.readFolder(); });
    // Times count only if both sides found the same data, so a mismatch ends the run without
    // printing any.
    if (sumL != sumP || readL != kFolderItems || readP != kFolderItems) {
      std::fprintf(stderr, "results differ: look-ups %ld/%ld, folder %zu/%zu\n", sumL, sumP, readL, readP);
      return 1;
    }
    bestLayer = {std::min(bestLayer.lookup, l.lookup), std::min(bestLayer.write, l.write),
                 std::min(bestLayer.read, l.read)};
    bestPlain = {std::min(bestPlain.lookup, p.lookup), std::min(bestPlain.write, p.write),
                 std::min(bestPlain.read, p.read)};
  }
  manager.closeDataBase();
  std::filesystem::remove_all(dir);
  std::printf("records %d, folder of %d items, best of %d rounds (wall time)\n", records, kFolderItems, rounds);
  // The time covers 10000 look-ups, so 0.05 s in all is printed as 5.00 us.
  std::printf("keyed look-up  layer %8.2f us   plain %8.2f us   ratio %.2f\n", bestLayer.lookup / kLookups * 1e6,
              bestPlain.lookup / kLookups * 1e6, bestLayer.lookup / bestPlain.lookup);
  std::printf("folder write   layer %8.4f s    plain %8.4f s    ratio %.2f  (goal < 0.2 s: %s)\n", bestLayer.write,
              bestPlain.write, bestLayer.write / bestPlain.write, bestLayer.write < 0.2 ? "met" : "missed");
  std::printf("folder read    layer %8.4f s    plain %8.4f s    ratio %.2f\n", bestLayer.read, bestPlain.read,
              bestLayer.read / bestPlain.read);
  const double layer = bestLayer.lookup + bestLayer.write + bestLayer.read;
  const double direct = bestPlain.lookup + bestPlain.write + bestPlain.read;
  std::printf("total          layer %8.4f s    plain %8.4f s    ratio %.2f  (goal <= 1.50: %s)\n", layer, direct,
              layer / direct, layer / direct <= 1.5 ? "met" : "missed");
  return 0;
}
