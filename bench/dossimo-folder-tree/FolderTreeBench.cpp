// Opening a folder of 5,000 subfolders in the folder tree, headless: the
// row's level read from disk (entries checked as folders, invisible names,
// packages, the inbox settings), beside, in the same run, a plain readdir +
// stat listing of the same folder.
//
//   dossimo_folder_tree_bench [folder]
//
// The subfolders are made once in the folder (default: a temporary folder,
// removed afterwards).
#include "apps/dossimo/browser/DsTreeDSController.h"
#include "apps/dossimo/core/AppController.h"
#include "bench/common/BestTime.h"
#include "platform/files/Files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Times two ways of reading one folder's subfolders and checks the tree's count. The main function
// makes the subfolders, hands the controller a host and a file monitor that do nothing, then times
// the plain listing and the tree over the same path. The row count left by the last tree run
// decides the exit status.
constexpr int kFolders = 5000;

struct Host : DsTreeHost {
  AppController app;
  AppController& application() override { return app; }
  void setSelectedDirectory(const std::string&, int) override {}
  void addBackForwardItems(const std::string&, int, int) override {}
  void switchFocus(int) override {}
  void gotoDestFolderForTreeNodeDeleteAndNew(const std::string&) override {}
  void refreshTreeOutlineView(const std::string&) override {}
  void renameAnotherOutlineView(bool, const DsTreeNode&, const std::string&, const std::string&) override {}
  void goToSpecificalFolder(const std::string&) override {}
  void setDraggedNodeListFromFolderTree(const std::vector<DsTreeNode::Ptr>&) override {}
  void removeQuickLinkItemWhenDeleteFromFolderTree(const std::string&) override {}
  std::string folderPath() const override { return {}; }
  void moveDragFilesFromTabView(const std::vector<std::string>&, const std::string&, int,
                                std::function<void(const std::vector<std::string>&)> done) override {
    // Completes at once with an empty list, since nothing is moved; the test keeps an empty
    // std::function from throwing when called.
    if (done) done({});
  }
  DsProgressSheet* progressSheet() override { return nullptr; }
};

// Ignores each path it is given and has no delegate, so this monitor reports no disk changes while
// the runs are timed.
struct NoWatch : DsFileMonitor {
  void addPath(const std::string&) override {}
  void removePath(const std::string&) override {}
  DsFileMonitorDelegate* delegate() const override { return nullptr; }
  void setDelegate(DsFileMonitorDelegate*) override {}
  void removeAllPathsFromQueue() override {}
};

// Counts visible subfolders, or gives 0 when the folder can't be opened. Dot names, "." and ".."
// among them, are skipped before the stat, which follows links, so a link to a folder counts too.
std::size_t plainListing(const std::string& folder) {
  std::size_t n = 0;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  while (const dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    struct stat st{};
    const std::string p = folder + "/" + e->d_name;
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ++n;
  }
  ::closedir(d);
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  namespace files = suite::files;
  // Also guards the removal at the end: a folder named on the command line is kept.
  const bool own = argc < 2;
  const std::string folder = own ? files::makeTemporaryFolder(files::temporaryFolder(), "folder-tree-bench") : argv[1];
  for (int i = 0; i < kFolders; ++i) files::makeFolders(folder + "/Folder " + std::to_string(i));

  Host host;
  DsTreeDSController tree(host, std::make_unique<NoWatch>());
  tree.setVolumeSource([] { return std::vector<std::string>{}; });
  auto node = DsTreeNode::initWithPath(folder);
  std::size_t rows = 0, listed = 0;
  const double plain = bench::bestMs(5, [&] { listed = plainListing(folder); });
  // Collapsing first lets each run open the level anew rather than find it expanded; the collapse
  // is part of the measured time.
  const double open = bench::bestMs(5, [&] {
    tree.shouldCollapseItem(node);
    tree.shouldExpandItem(node);
    rows = node->childrenCount();
  });
  std::printf("subfolders: %d (tree rows %zu, plain listing %zu)\n", kFolders, rows, listed);
  std::printf("plain readdir+stat: %.2f ms\n", plain);
  std::printf("tree level opened:  %.2f ms (%.2fx)\n", open, open / plain);
  if (own) files::removeAll(folder);
  // A named folder holding other visible subfolders gives a different row count, and so status 1.
  return rows == static_cast<std::size_t>(kFolders) ? 0 : 1;
}
