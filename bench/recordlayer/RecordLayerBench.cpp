// Inserts and reads back the same records through the record layer and
// through plain prepared SQLite statements, in one run, and prints both times
// and their ratio (processor time, best of several rounds). The layer should
// stay within 1.5x of plain SQLite.
//
//   recordlayer_bench [records [rounds]]      (100000 records, 5 rounds by default)
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "libs/recordlayer/RecordLayer.h"

namespace {

// Each entry is a name and a type in the order of the columns. The two with a leading colon match
// the columns that the plain table below declares without a type. The 16 passed to
// qxCreateOneTable is the length of this list and must change with it.
const char* const kSpecs[] = {
    "RecID:integer",       "FilePath:QString",  "FolderPath:QString",      "CurrentStackIndex:integer",
    "StackID:integer",     "NextID:integer",    "FirstIDInFolder:integer", ":ModifyDate:QString",
    ":CreateDate:QString", "OCR:integer",       "Level:integer",           "AudioName:QString",
    "Reserved1:integer",   "Reserved2:integer", "Reserved3:QString",       "Reserved4:QString",
};
constexpr const char* kFolder = "/bench/library/it's a folder";

// Processor time of the process: steadier than wall time on a busy machine.
double cpuNow() {
  // This clock counts the work of the whole process and stands still while it waits, so time spent
  // waiting for the disk at a commit is not in the results.
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds(const std::function<void()>& f) {
  double t0 = cpuNow();
  f();
  return cpuNow() - t0;
}

// The apostrophe in the folder carries over into each file name, so every name needs escaping
// before it goes into SQL text.
std::string fileName(int i) { return std::string(kFolder) + "/scan_" + std::to_string(i) + ".tif"; }

// What one side read back. The byte count catches values that differ in length, which equal row
// counts would hide.
struct Totals {
  long rows = 0;
  long bytes = 0;
};

// Called once per row with the values as text; ctx is the Totals handed to the search. A null
// column arrives as a null pointer and adds nothing. Returning 0 follows the sqlite3_exec
// convention for going on to the next row.
int countRow(void* ctx, int n, char** values, char**) {
  auto* t = static_cast<Totals*>(ctx);
  ++t->rows;
  for (int c = 0; c < n; ++c)
    if (values[c]) t->bytes += static_cast<long>(std::strlen(values[c]));
  return 0;
}

struct Times {
  double insert = 0, read = 0;
};

// One round through the layer and one through plain SQLite, each on a fresh
// file; odd rounds run plain SQLite first, so neither side always finds the
// caches warm.
bool round(int n, const std::string& dir, bool plainFirst, Times& layerTimes, Times& plainTimes) {
  // Without this the tables of the round before would still be there and the ids would not start
  // at 0.
  std::filesystem::remove(dir + "/layer.db");
  std::filesystem::remove(dir + "/plain.db");
  Totals layerTotals, plainTotals;
  long layerIds = 0, plainIds = 0;
  double layerInsert = 0, layerRead = 0, plainInsert = 0, plainRead = 0;

  // ---- through the layer ----
  auto throughLayer = [&] {
    sqlite3* db = qxCreateDataBase((dir + "/layer.db").c_str());
    // Leaving early keeps the row total at 0, so the comparison at the end reports the failure.
    if (!db) return;
    // The calls that follow, apart from commit and close, take no database handle and work on the
    // one made current here.
    qxSetCurrentDataBase(db);
    qxCreateOneTable("Object", kSpecs, 16);
    // The list starts with a comma because it continues after the key column, which is passed
    // separately. Its nine names must match the nine values built below, in the same order.
    const char* columns = ",FilePath,FolderPath,CurrentStackIndex,StackID,NextID,FirstIDInFolder,OCR,Level,AudioName";
    char quotedFile[1024], quotedFolder[1024];
    // The folder is the same in each record, so it is escaped once, outside the timing; file names
    // are escaped inside it.
    getAvailableString(kFolder, quotedFolder, sizeof quotedFolder);
    layerInsert = seconds([&] {
      for (int i = 0; i < n; ++i) {
        getAvailableString(fileName(i).c_str(), quotedFile, sizeof quotedFile);
        // Each record points to the next, and the first is marked as the folder's head. With n = 3
        // the NextID values are 1, 2 and -1 and the head marks 1, 0 and 0.
        std::string values = std::string(",'") + quotedFile + "','" + quotedFolder + "',-1,-1," +
                             std::to_string(i + 1 < n ? i + 1 : -1) + "," + (i == 0 ? "1" : "0") + ",0,0,''";
        // The layer chooses the id itself and returns it. The NextID values were worked out on the
        // assumption that ids run 0, 1, 2 and so on, so any other id stops the benchmark.
        if (qxInsertOneRecord("Object", "RecID", columns, values.c_str()) != i) std::abort();
      }
      // The commit is inside the timing, as COMMIT is on the plain side.
      qxCommitDataBase(db);
    });
    layerRead = seconds([&] {
      // The search gets the folder's name as it is, whereas the insert above needed the escaped
      // form.
      qxSearchRecordInTable("Object", "FolderPath", kFolder, countRow, &layerTotals);
      qxIdList* all = qxGetAllIDArrayInOneTable("Object", "RecID");
      // The count is read before the list is released, and the caller has to release it with free.
      // A null list counts as 0 ids and fails the comparison.
      layerIds = all ? all->count : 0;
      std::free(all);
    });
    qxCloseDataBase(db);
  };

  // ---- plain SQLite: one prepared insert binding every column, one transaction ----
  auto plainSqlite = [&] {
    sqlite3* plain = nullptr;
    sqlite3_open((dir + "/plain.db").c_str(), &plain);
    sqlite3_exec(plain, "pragma synchronous=full;", nullptr, nullptr, nullptr);
    // The columns have the names and order of kSpecs, so that select * returns the same set of
    // values on both sides.
    sqlite3_exec(plain,
                 "create table Object( RecID integer, FilePath QString, FolderPath QString, CurrentStackIndex "
                 "integer, StackID integer, NextID integer, FirstIDInFolder integer,  ModifyDate,  CreateDate, OCR "
                 "integer, Level integer, AudioName QString, Reserved1 integer, Reserved2 integer, Reserved3 "
                 "QString, Reserved4 QString );",
                 nullptr, nullptr, nullptr);
    // Preparing and finalizing the statement are timed as well, but they happen once for all n
    // rows.
    plainInsert = seconds([&] {
      sqlite3_exec(plain, "BEGIN;", nullptr, nullptr, nullptr);
      sqlite3_stmt* ins = nullptr;
      sqlite3_prepare_v2(plain,
                         "insert into Object (RecID,FilePath,FolderPath,CurrentStackIndex,StackID,NextID,"
                         "FirstIDInFolder,OCR,Level,AudioName) values (?,?,?,?,?,?,?,?,?,?)",
                         -1, &ins, nullptr);
      for (int i = 0; i < n; ++i) {
        std::string file = fileName(i);
        sqlite3_bind_int(ins, 1, i);
        // SQLite copies the file name because the string ends with this pass; kFolder is a
        // constant and needs no copy.
        sqlite3_bind_text(ins, 2, file.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, kFolder, -1, SQLITE_STATIC);
        sqlite3_bind_int(ins, 4, -1);
        sqlite3_bind_int(ins, 5, -1);
        sqlite3_bind_int(ins, 6, i + 1 < n ? i + 1 : -1);
        sqlite3_bind_int(ins, 7, i == 0);
        sqlite3_bind_int(ins, 8, 0);
        sqlite3_bind_int(ins, 9, 0);
        sqlite3_bind_text(ins, 10, "", 0, SQLITE_STATIC);
        if (sqlite3_step(ins) != SQLITE_DONE) std::abort();
        // The reset readies the statement for the next row. It keeps the old bindings, which does
        // no harm since all ten are set again.
        sqlite3_reset(ins);
      }
      sqlite3_finalize(ins);
      sqlite3_exec(plain, "COMMIT;", nullptr, nullptr, nullptr);
    });
    // Does the same two reads as the layer: the folder's rows with each column as text, then the
    // list of ids. Columns left out of the insert are null and are skipped, just as countRow skips
    // them.
    plainRead = seconds([&] {
      sqlite3_stmt* sel = nullptr;
      sqlite3_prepare_v2(plain, "select * from Object where FolderPath = ?", -1, &sel, nullptr);
      sqlite3_bind_text(sel, 1, kFolder, -1, SQLITE_STATIC);
      const int cols = sqlite3_column_count(sel);
      while (sqlite3_step(sel) == SQLITE_ROW) {
        ++plainTotals.rows;
        for (int c = 0; c < cols; ++c)
          if (auto* t = sqlite3_column_text(sel, c))
            plainTotals.bytes += static_cast<long>(std::strlen((const char*)t));
      }
      sqlite3_finalize(sel);
      sqlite3_prepare_v2(plain, "select RecID from Object", -1, &sel, nullptr);
      // The ids are stored and not merely counted, so building a list is part of the time here
      // too.
      std::vector<int32_t> ids;
      while (sqlite3_step(sel) == SQLITE_ROW) ids.push_back(sqlite3_column_int(sel, 0));
      sqlite3_finalize(sel);
      plainIds = static_cast<long>(ids.size());
    });
    sqlite3_close(plain);
  };

  // Both sides run in the same process, one after the other, so the first one bears the cost of a
  // cold start.
  if (plainFirst) {
    plainSqlite();
    throughLayer();
  } else {
    throughLayer();
    plainSqlite();
  }

  // Each side must return n rows and n ids, and the byte totals must agree with each other. The
  // times are handed out only after this check, so a false result leaves the caller's values
  // untouched.
  if (layerTotals.rows != n || plainTotals.rows != n || layerTotals.bytes != plainTotals.bytes || layerIds != n ||
      plainIds != n) {
    std::fprintf(stderr, "records differ: layer %ld/%ld, plain %ld/%ld\n", layerTotals.rows, layerIds, plainTotals.rows,
                 plainIds);
    return false;
  }
  layerTimes = {layerInsert, layerRead};
  plainTimes = {plainInsert, plainRead};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  char tmpl[] = "/tmp/recordlayer-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  // The best of a few rounds, so that other work on the machine counts less.
  Times bestLayer{1e9, 1e9}, bestPlain{1e9, 1e9};
  // Round 0 runs the layer first, round 1 plain SQLite, and so on in turn; at least two rounds are
  // needed for each side to go first once.
  for (int r = 0; r < rounds; ++r) {
    Times l, p;
    if (!round(n, dir, r % 2 == 1, l, p)) return 1;
    // Insert and read keep their own minimum, so the total printed at the end may join the insert
    // of one round with the read of another.
    bestLayer = {std::min(bestLayer.insert, l.insert), std::min(bestLayer.read, l.read)};
    bestPlain = {std::min(bestPlain.insert, p.insert), std::min(bestPlain.read, p.read)};
  }
  std::filesystem::remove_all(dir);
  const double layerInsert = bestLayer.insert, layerRead = bestLayer.read;
  const double plainInsert = bestPlain.insert, plainRead = bestPlain.read;
  const double layer = layerInsert + layerRead, direct = plainInsert + plainRead;
  std::printf("records            %d   (best of %d rounds)\n", n, rounds);
  std::printf("insert   layer %8.3f s   plain %8.3f s   ratio %.2f\n", layerInsert, plainInsert,
              layerInsert / plainInsert);
  std::printf("read     layer %8.3f s   plain %8.3f s   ratio %.2f\n", layerRead, plainRead, layerRead / plainRead);
  // The goal is judged on the sum of both steps. With a layer total of 0.60 s against 0.50 s the
  // ratio is 1.20 and the goal is met, even if one step alone is above 1.50.
  std::printf("total    layer %8.3f s   plain %8.3f s   ratio %.2f  (goal <= 1.50: %s)\n", layer, direct,
              layer / direct, layer / direct <= 1.5 ? "met" : "missed");
  return 0;
}
