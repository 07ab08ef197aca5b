// Copy-and-paste and batch rename of 10,000 small documents through the
// content area (files, items, pool and rebuild), beside, in the same run, a
// plain loop that copies or renames the same files.
//
//   dossimo_file_edits_bench [count]
//
// Everything happens in a fresh temporary folder, which also serves as the
// home, settings and data folders of the run (the undo trash and the
// desktop Trash included); it is removed afterwards.
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "platform/events/RunLoop.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The number of documents for both tests. A count on the command line replaces it before any file
// is made, and is raised to at least 1, so "0" or text that is no number gives a run of one file.
int kFiles = 10000;
namespace files = suite::files;

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Writes kFiles files of 200 bytes each. Numbering from 100000 keeps the names equally long,
// doc100000.txt to doc109999.txt for 10,000 files. A file that can't be opened is skipped without
// a message.
void makeFiles(const std::string& folder) {
  files::makeFolders(folder);
  const std::string bytes(200, 'x');
  for (int i = 0; i < kFiles; ++i) {
    const std::string path = folder + "/doc" + std::to_string(100000 + i) + ".txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) continue;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Counts the regular files directly in the folder, without descending into subfolders. A folder
// that can't be read throws, since no error code is passed.
std::size_t countFiles(const std::string& folder) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file();
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kFiles = std::max(1, std::atoi(argv[1]));
  const std::string root = files::makeTemporaryFolder(files::temporaryFolder(), "file-edits-bench");
  // Set before the first call into the program's own classes, so that paths taken from these
  // variables fall inside root. Each variable has its own folder there, such as root/HOME.
  for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const std::string dir = root + "/" + v;
    files::makeFolders(dir);
    ::setenv(v, dir.c_str(), 1);
  }
  DsEnvironment::defaultDsEnvironment().initDsWorkDir();
  DsDBManager::defaultDBManager().setItemFactory(DsSourceItemFactory::sharedFactory());
  DsDBManager::defaultDBManager().createDatabase(root + "/dataBase.db");

  int failures = 0;
  {
    // The loop is declared before the content area that refers to it, and so outlives it. The
    // block ends all three objects before the database is closed and the folder removed.
    suite::events::RunLoop loop;
    AppController app;
    DsTabViewController content(loop);
    content.setUndoStore(&app);

    // ---- copy and paste ----
    makeFiles(root + "/src");
    const auto plainStart = std::chrono::steady_clock::now();
    files::makeFolders(root + "/plain-copy");
    for (const auto& e : std::filesystem::directory_iterator(root + "/src"))
      std::filesystem::copy_file(e.path(), root + "/plain-copy/" + e.path().filename().string());
    const double plainCopy = msSince(plainStart);

    content.createItemListWithPath(root + "/src");
    // The parser is stopped after each opening and each edit, to keep thumbnail work out of the
    // timed steps.
    content.itemPool()->stopThumbnailParser();
    content.selectAllItems();
    // Copied while the source folder is shown; the paste below goes into the folder opened after
    // it.
    content.copyItems(false);
    files::makeFolders(root + "/pasted");
    content.createItemListWithPath(root + "/pasted");
    content.itemPool()->stopThumbnailParser();
    const auto pasteStart = std::chrono::steady_clock::now();
    content.pasteItems();
    const double paste = msSince(pasteStart);
    content.itemPool()->stopThumbnailParser();
    const std::size_t pasted = countFiles(root + "/pasted");
    failures += pasted != static_cast<std::size_t>(kFiles);
    std::printf("copy and paste of %d files: plain copy loop %.1f ms, paste %.1f ms (%.2fx; %zu pasted)\n", kFiles,
                plainCopy, paste, paste / plainCopy, pasted);

    // ---- batch rename ----
    const auto renameStart = std::chrono::steady_clock::now();
    // Renames the plain loop's copies, which leaves the files in src under their first names for
    // the batch rename.
    int i = 0;
    for (const auto& e : std::filesystem::directory_iterator(root + "/plain-copy"))
      std::filesystem::rename(e.path(), root + "/plain-copy/n" + std::to_string(i++) + ".txt");
    const double plainRename = msSince(renameStart);

    content.createItemListWithPath(root + "/src");
    content.itemPool()->stopThumbnailParser();
    content.selectAllItems();
    const auto betchStart = std::chrono::steady_clock::now();
    content.betchRename("n", "0", {});
    const double betch = msSince(betchStart);
    content.itemPool()->stopThumbnailParser();
    // Looks for the two ends of the numbering: n0.txt and n9999.txt for 10,000 files, or n0.txt
    // twice for a single one.
    const bool renamed = files::exists(root + "/src/n0.txt") && files::exists(root + "/src/n" + std::to_string(kFiles - 1) + ".txt");
    failures += !renamed;
    std::printf("batch rename of %d files: plain rename loop %.1f ms, batch rename %.1f ms (%.2fx; %s)\n", kFiles,
                plainRename, betch, betch / plainRename, renamed ? "all renamed" : "NOT all renamed");
  }
  // The database file lies inside root, so it is closed before the tree is removed.
  DsDBManager::defaultDBManager().closeDataBase();
  files::removeAll(root);
  return failures ? 1 : 0;
}
