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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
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

// Writes out the copies under `folder` and lets their pages go from memory,
// so that every copy starts with the memory the first one had: the copies
// kept would otherwise crowd the page cache, and the later of a round's two
// copies would meet more reclaim than the earlier (it took two to three
// times as long on a loaded machine).
void letGo(const std::string& folder) {
  ::sync();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

// Times two copies one after the other (`cpFirst`: cp -a first), each from a
// disk with nothing waiting to be written and with the memory the other
// had: the folders each one wrote (`cpMade`, `oursMade`) are let go once it
// is timed. A copy that fails is said so.
template <class Cp, class Ours>
std::pair<double, double> timePair(bool cpFirst, Cp cp, Ours ours, const std::vector<std::string>& cpMade,
                                   const std::vector<std::string>& oursMade) {
  double cpTime = 0, oursTime = 0;
  auto time = [](auto& f, double& out, const char* what, const std::vector<std::string>& made) {
    ::sync();
    const auto t0 = std::chrono::steady_clock::now();
    if (!f()) std::printf("%s failed\n", what);
    out = seconds(t0);
    for (const std::string& folder : made) letGo(folder);
  };
  if (cpFirst) time(cp, cpTime, "cp -a", cpMade);
  time(ours, oursTime, "the program's copy", oursMade);
  if (!cpFirst) time(cp, cpTime, "cp -a", cpMade);
  return {cpTime, oursTime};
}

// The rounds' times of cp -a and of the program beside it.
struct Timings {
  std::vector<double> cp, ours, ratios;
  void add(double cpTime, double oursTime) {
    cp.push_back(cpTime);
    ours.push_back(oursTime);
    ratios.push_back(oursTime / cpTime);
  }
  static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  void print(const char* what, double goal) const {
    std::printf("%s: best %.3f s beside cp -a best %.3f s; median ratio %s / cp -a: %.2f (goal <= %.1f), rounds %.2f to %.2f\n",
                what, *std::min_element(ours.begin(), ours.end()), *std::min_element(cp.begin(), cp.end()), what,
                median(ratios), goal, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
  }
};

// The machine's load average, which the ratios depend on.
void printLoad(const char* when) {
  double load[3] = {};
  if (::getloadavg(load, 3) == 3)
    std::printf("%s: %.1f %.1f %.1f on %ld processors\n", when, load[0], load[1], load[2], ::sysconf(_SC_NPROCESSORS_ONLN));
}

// Reads every file under `folder` once, so that its pages are in memory.
void readThrough(const std::string& folder) {
  std::vector<char> buffer(1 << 20);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::size_t bytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : (512u << 10);
  const std::string work = argc > 3 && *argv[3] ? std::string(argv[3])
                                                : suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "backup-bench-");
  // Rounds enough that one disturbed by the machine's other work moves the
  // median little.
  constexpr int kDefaultRounds = 7;
  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : kDefaultRounds;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each round as it ends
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
    letGo(work + "/layer-copy");
  }
  // Nothing is removed between the timed runs (ext4 spends long scanning
  // past inodes removed in the last minute when it makes new files): every
  // run copies to a name of its own, and the work folder goes at the end.
  // The two of a round run one after the other, in turns which first, each
  // from a disk with nothing waiting to be written; the median of the
  // rounds' ratios is the figure, since the machine's load moves between
  // rounds more than between the two of one round.
  Timings backup, restore;
  for (int round = 0; round < rounds; ++round) {
    const std::string n = std::to_string(round + 1);
    DsBackupController c({}, places);
    c.backupSource = source;
    c.backupDest = places.desktopFolder;
    c.backupName = "Backup";
    c.backupLabel = "bench";
    const auto [cpTime, oursTime] = timePair(
        round % 2 == 0, [&] { return run({"cp", "-a", source, work + "/cp-copy-" + n}); },
        [&] { return c.clickOK() && c.lastRunSucceeded(); }, {work + "/cp-copy-" + n},
        {places.desktopFolder, work + "/home/Trash"});
    backup.add(cpTime, oursTime);
    std::printf("round %d: cp -a %.3f s, backup %.3f s\n", round + 1, cpTime, oursTime);
  }
  // The restores read the backup from memory, as the backups read the folder.
  readThrough(places.desktopFolder + "/Backup");
  // Restore of the backup beside cp -a of its copy of the folder, into a
  // folder of its own each round.
  for (int round = 0; round < rounds; ++round) {
    const std::string n = std::to_string(round + 1);
    const std::string restored = work + "/Restored-" + n;
    fs::create_directories(restored);
    DsBackupController c({}, places);
    if (!c.chooseRestoreSource(places.desktopFolder + "/Backup")) std::printf("restore source refused\n");
    c.restoreDest = restored;
    const auto [cpTime, oursTime] = timePair(
        round % 2 == 0,
        [&] { return run({"cp", "-a", places.desktopFolder + "/Backup/SourceFiles/Folder", work + "/cp-restore-" + n}); },
        [&] { return c.clickRestoreOK() && c.lastRunSucceeded(); }, {work + "/cp-restore-" + n}, {restored});
    restore.add(cpTime, oursTime);
    std::printf("round %d: cp -a %.3f s, restore %.3f s\n", round + 1, cpTime, oursTime);
  }
  backup.print("backup", 1.2);
  restore.print("restore", 1.3);
  printLoad("load after");
  DsDBManager::defaultDBManager().closeDataBase();
  if (argc <= 3 || !*argv[3]) fs::remove_all(work);
  return 0;
}
