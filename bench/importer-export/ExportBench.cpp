// The export of a version 8 library into dataBase.db, beside plain SQLite
// inserts of the same rows: files per second of each (wall time, one run
// each after the library is written).
//
//   importer_export_bench [files [folders]]     (10000 files in 10 folders by default)
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "apps/importer/import/ExportToLibrary.h"
#include "platform/files/Files.h"
#include "tools/oldlibrary/OldLibrary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Readings count from the steady clock's own starting point, so only the difference of two of them
// means anything; setting the system time during a run does not disturb it.
double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The rows the library core writes for the same files, through one prepared insert.
double plainInserts(const std::string& db, int files, const std::string& root) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h,
               "CREATE TABLE Object (RecID integer, FilePath QString, FolderPath QString, CurrentStackIndex integer, "
               "StackID integer, NextID integer, FirstIDInFolder integer, ModifyDate QString, CreateDate QString, "
               "OCR integer, Level integer, AudioName QString, Reserved1 integer, Reserved2 integer, "
               "Reserved3 QString, Reserved4 QString)",
               nullptr, nullptr, nullptr);
  // The clock starts after the open and the table's creation and stops after the commit, before
  // the close, so the time covers preparing, binding, inserting and committing.
  const double t0 = now();
  // One transaction holds all the inserts; without it SQLite would commit each row by itself, and
  // the figure would mostly show the cost of those commits.
  sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "INSERT INTO Object (RecID, FilePath, FolderPath, CurrentStackIndex, StackID, NextID, "
                     "FirstIDInFolder, OCR, Level, AudioName) VALUES (?1, ?2, ?3, -1, -1, ?4, ?5, 0, 0, '')",
                     -1, &st, nullptr);
  for (int i = 0; i < files; ++i) {
    // File 23 goes to F3 as f23.txt, the same place main gives it with the default ten folders.
    const std::string folder = root + "/F" + std::to_string(i % 10);
    const std::string path = folder + "/f" + std::to_string(i) + ".txt";
    sqlite3_bind_int(st, 1, i);
    // SQLite copies the text, because path and folder end with this pass while the statement keeps
    // its bindings across the reset.
    sqlite3_bind_text(st, 2, path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, folder.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 4, i + 1);
    // Rows 0 to 9 are each the first to name their folder, so they alone carry the mark.
    sqlite3_bind_int(st, 5, i < 10 ? 1 : 0);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  // The statement has to go before the close, since sqlite3_close refuses a connection that still
  // has one.
  sqlite3_finalize(st);
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  const double t = now() - t0;
  sqlite3_close(h);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int folders = argc > 2 ? std::atoi(argv[2]) : 10;
  const std::string root = suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "export-bench");
  ::setenv("HOME", (root + "/home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root + "/home/.config").c_str(), 1);
  suite::files::makeFolders(root + "/home/.config", 0755);

  QJsonArray list;
  for (int f = 0; f < folders; ++f) {
    QJsonArray fileList;
    // Stepping by the folder count deals the files out in turn: with ten folders, F3 gets 3, 13,
    // 23 and so on, and no index lands in two folders.
    for (int i = f; i < files; i += folders)
      fileList.append(QJsonObject{{"name", QString("f%1.txt").arg(i)}, {"kind", "text"}, {"text", "x"}});
    list.append(QJsonObject{{"name", QString("F%1").arg(f)}, {"files", fileList}});
  }
  oldlibrary::Request request;
  request.descriptionJson =
      QJsonDocument(QJsonObject{{"version", 8}, {"root", "Old"}, {"volumeRecords", true}, {"folders", list}})
          .toJson()
          .toStdString();
  std::string manifest, error;
  const double w0 = now();
  if (!oldlibrary::MakeLibrary(request, manifest, error)) {
    std::fprintf(stderr, "cannot write the library: %s\n", error.c_str());
    return 1;
  }
  std::printf("library of %d files written in %.1f s\n", files, now() - w0);

  FSSpec spec{};
  FSPathMakeSpec(importer::GetDs8DataBaseFile().path, &spec);
  fbl::ValentinaInit(importer::kEngineCacheBytes);
  double exportTime = 0;
  {
    // The inner scope ends the manager before the plain inserts run, and its construction and
    // destruction stay outside the measured time.
    importer::DsDBManager manager(spec);
    const double t0 = now();
    manager.ImportUBDatabaseToDs9(importer::LibraryDataBasePath());
    exportTime = now() - t0;
  }
  const double plain = plainInserts(root + "/plain.db", files, root + "/home/Old");
  std::printf("export:        %8.3f s  %10.0f files/s\n", exportTime, files / exportTime);
  std::printf("plain inserts: %8.3f s  %10.0f rows/s\n", plain, files / plain);
  // Above 1 the export is the slower: 3 s against 0.5 s prints 6.0x.
  std::printf("ratio:         %8.1fx\n", exportTime / plain);
  suite::files::removeAll(root);
  return 0;
}
