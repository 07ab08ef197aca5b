// The folder properties dialog counting a tree of 100,000 files in the
// background, beside `du -sb` over the same tree in the same run. Printed:
// both times and their ratio, both totals, and the longest gap of a main
// loop that turns every millisecond while the dialog's count runs.
//
//   dossimo_folder_size_bench [folder] [files]
//
// The tree (100 folders of 1,000 files, 1 to 4,096 bytes each) is written
// once into the folder (default: a temporary folder, removed afterwards).
// The files' pages are cached first by a warm-up pass of both.
#include "apps/dossimo/browser/DsFileInfoWindowController.h"
#include "platform/files/Files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void makeTree(const std::string& root, int files) {
  const std::string bytes(4096, 'x');
  unsigned seed = 7;
  for (int i = 0; i < files; ++i) {
    const std::string dir = root + "/d" + std::to_string(i / 1000);
    if (i % 1000 == 0) suite::files::makeFolders(dir);
    seed = seed * 1103515245u + 12345u;
    std::ofstream(dir + "/f" + std::to_string(i % 1000)) << bytes.substr(0, 1 + (seed >> 8) % 4096);
  }
}

int countFiles(const std::string& root) {
  int n = 0;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    n += it->is_regular_file() ? 1 : 0;
  return n;
}

// `du -sb <root>`: its total, read from its output.
double duBytes(const std::string& root) {
  int pipe[2];
  if (::pipe(pipe) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe[0]);
  const char* argv[] = {"du", "-sb", root.c_str(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "du", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return std::atof(out.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const bool own = argc < 2;
  const int files = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
  const std::string root = own ? suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "size-bench")
                               : std::string(argv[1]);
  // The dialog's settings live in a home of the bench's own.
  const std::string home = root + "/home";
  suite::files::makeFolders(home);
  ::setenv("HOME", home.c_str(), 1);
  const std::string tree = root + "/tree";
  if (countFiles(tree) != files) {
    suite::files::removeAll(tree);
    makeTree(tree, files);
  }
  // Warm-up: both walk the tree once, so both read cached metadata.
  duBytes(tree);
  std::atomic<bool> never{false};
  DsFileInfoWindowController::folderByteCount(tree, never);

  const auto d0 = Clock::now();
  const double du = duBytes(tree);
  const double duMs = msSince(d0);

  // The dialog's way: the count runs on its own thread; the main loop turns
  // every millisecond meanwhile, as the dialog's event loop would.
  DsFileInfoWindowController c;
  c.recievedFolderTreeNodePath(tree);
  const auto t0 = Clock::now();
  c.setFolderInfoValues();
  double longest = 0;
  auto last = Clock::now();
  while (c.folderSize().empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto now = Clock::now();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
  const double dialogMs = msSince(t0);
  const double counted = DsFileInfoWindowController::folderByteCount(tree, never);

  std::printf("files %d\n", countFiles(tree));
  std::printf("du -sb:             %9.1f ms  %.0f bytes (its total counts the folders' own sizes too)\n", duMs, du);
  std::printf("dialog count:       %9.1f ms  %.0f bytes, shown as \"%s\"  (%.2fx du, goal <= 1.5x)\n", dialogMs, counted,
              c.folderSize().c_str(), dialogMs / duMs);
  std::printf("longest main-loop turn while counting: %.1f ms (goal <= 50)\n", longest);
  if (own) suite::files::removeAll(root);
  return 0;
}
