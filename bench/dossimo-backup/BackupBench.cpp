// A backup of a folder of many files beside `cp -a` of it, then its restore
// beside `cp -a` of the backup's copy, in one run: the time of each (best of
// the rounds, taken in turns so that both meet the same load) and their
// ratios, with the machine's load when measured.
//   dossimo_backup_bench [files] [bytes per file] [work folder] [rounds]
// The work folder (default: a new one under $TMPDIR) holds the source, the
// copies and a private settings tree; it is removed at the end.
#include "apps/dossimo/capture/DsBackupController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsSourceItemFactory.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

double seconds(const std::chrono::steady_clock::time_point& t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// After removing thousands of files: what is waiting is written out, and the
// file system is given the time it keeps deleted inodes apart (ext4 skips
// them for a few seconds, scanning ever further for free ones), so that
// neither the copy nor cp -a after it pays for the removals of the round
// before.
void settleAfterRemovals() {
  constexpr auto kDeletedInodeWindow = std::chrono::seconds(6);
  ::sync();
  std::this_thread::sleep_for(kDeletedInodeWindow);
}

// The machine's load average, which the ratios depend on.
void printLoad(const char* when) {
  double load[3] = {};
  if (::getloadavg(load, 3) == 3)
    std::printf("%s: %.1f %.1f %.1f on %ld processors\n", when, load[0], load[1], load[2], ::sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::size_t bytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : (512u << 10);
  const std::string work = argc > 3 && *argv[3] ? std::string(argv[3])
                                                : suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "backup-bench-");
  constexpr int kDefaultRounds = 3;
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : kDefaultRounds;
  printLoad("load before");
  fs::create_directories(work);
  // Nothing outside the work folder: settings, Trash and documents live there.
  for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    ::setenv(v, (work + "/home").c_str(), 1);
  const std::string source = work + "/Library/Folder";
  fs::create_directories(source);
  std::mt19937_64 random(1);
  std::vector<std::uint64_t> block(bytes / 8 + 1);
  for (int i = 0; i < count; ++i) {
    for (auto& v : block) v = random();
    std::ofstream(source + "/doc" + std::to_string(i) + ".tif", std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(bytes));
  }
  std::printf("folder: %d files, %.1f MB\n", count, double(count) * double(bytes) / 1048576.0);

  DsBackupController::Places places;
  places.libraryDataBase = work + "/home/dataBase.db";
  places.soundsFolder = work + "/home/Sounds";
  places.desktopFolder = work + "/Backups";
  places.vistrelSettingFolder = work + "/home/VistrelSetting";
  places.viewer = {places.vistrelSettingFolder + "/VtDataBase.db", places.vistrelSettingFolder + "/JpStamps",
                   places.vistrelSettingFolder + "/EnStamps"};
  fs::create_directories(places.desktopFolder);
  // As users have it: every document has its library record, and the
  // viewer's database holds rows and annotations for some of them.
  DsDBManager& library = DsDBManager::defaultDBManager();
  auto factory = DsSourceItemFactory::sharedFactory();
  library.setItemFactory(factory);
  library.createDatabase(places.libraryDataBase);
  DsDBItemList items;
  for (int i = 0; i < count; ++i) items.push_back(factory->createSourceItemWithPath(source + "/doc" + std::to_string(i) + ".tif"));
  library.writeDataBaseWithItemList(items);
  library.commitChanges();
  {
    constexpr int kAnnotatedEvery = 10;
    fs::create_directories(places.vistrelSettingFolder);
    VtDBManager viewer(places.vistrelSettingFolder, false);
    for (int i = 0; i < count; i += kAnnotatedEvery) {
      const int32_t id = viewer.addObjectTableRecord(source + "/doc" + std::to_string(i) + ".tif", 0, std::nullopt, "c", "m");
      viewer.addHighLighterAnno(id, 0, 0, 3, VtRect{1, 2, 3, 4}, VtColor{1, 1, 0, 0.5});
    }
  }
  suite::ui::AlertScript alerts;  // "replace it?" answers OK

  {
    // The file layer's copy alone, for where the time goes.
    auto t0 = std::chrono::steady_clock::now();
    suite::files::copyWithProgress(source, work + "/layer-copy", [](std::uint64_t, std::uint64_t) { return true; });
    std::printf("file layer copy alone: %.3f s\n", seconds(t0));
    fs::remove_all(work + "/layer-copy");
  }
  double best[2] = {1e30, 1e30};
  for (int round = 0; round < rounds; ++round) {
    fs::remove_all(work + "/cp-copy");
    // The replaced backup went to the private Trash; it is emptied for this round.
    fs::remove_all(work + "/home/Trash");
    settleAfterRemovals();
    // Each run starts with nothing waiting to be written, so neither pays for
    // the write-back of the one before (a copy's pages are written out later).
    ::sync();
    auto t0 = std::chrono::steady_clock::now();
    if (!run({"cp", "-a", source, work + "/cp-copy"})) std::printf("cp -a failed\n");
    const double cpTime = seconds(t0);
    best[0] = std::min(best[0], cpTime);
    DsBackupController c({}, places);
    c.backupSource = source;
    c.backupDest = places.desktopFolder;
    c.backupName = "Backup";
    c.backupLabel = "bench";
    ::sync();
    t0 = std::chrono::steady_clock::now();
    if (!c.clickOK() || !c.lastRunSucceeded()) std::printf("backup failed\n");
    const double backupTime = seconds(t0);
    best[1] = std::min(best[1], backupTime);
    std::printf("round %d: cp -a %.3f s, backup %.3f s\n", round + 1, cpTime, backupTime);
  }
  // Restore of the backup beside cp -a of its copy of the folder, into a
  // folder of its own each round.
  const std::string restored = work + "/Restored";
  double restoreBest[2] = {1e30, 1e30};
  for (int round = 0; round < rounds; ++round) {
    fs::remove_all(restored);
    fs::remove_all(work + "/cp-restore");
    fs::create_directories(restored);
    settleAfterRemovals();
    auto t0 = std::chrono::steady_clock::now();
    if (!run({"cp", "-a", places.desktopFolder + "/Backup/SourceFiles/Folder", work + "/cp-restore"}))
      std::printf("cp -a failed\n");
    const double cpTime = seconds(t0);
    restoreBest[0] = std::min(restoreBest[0], cpTime);
    DsBackupController c({}, places);
    if (!c.chooseRestoreSource(places.desktopFolder + "/Backup")) std::printf("restore source refused\n");
    c.restoreDest = restored;
    ::sync();
    t0 = std::chrono::steady_clock::now();
    if (!c.clickRestoreOK() || !c.lastRunSucceeded()) std::printf("restore failed\n");
    const double restoreTime = seconds(t0);
    restoreBest[1] = std::min(restoreBest[1], restoreTime);
    std::printf("round %d: cp -a %.3f s, restore %.3f s\n", round + 1, cpTime, restoreTime);
  }
  std::printf("cp -a: %.3f s\nbackup: %.3f s\nratio backup / cp -a: %.2f (goal <= 1.2)\n", best[0], best[1],
              best[1] / best[0]);
  std::printf("cp -a of the backup's folder: %.3f s\nrestore: %.3f s\nratio restore / cp -a: %.2f (goal <= 1.3)\n",
              restoreBest[0], restoreBest[1], restoreBest[1] / restoreBest[0]);
  printLoad("load after");
  DsDBManager::defaultDBManager().closeDataBase();
  if (argc <= 3 || !*argv[3]) fs::remove_all(work);
  return 0;
}
