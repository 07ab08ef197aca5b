// The folder tree over real folders in the test's own home: what is listed
// and what never is, finding a path, drops it refuses, and the edits with
// their undo and redo, where nothing that leaves the tree may be lost.
#include "apps/dossimo/browser/DsTreeDSController.h"

#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/browser/DsTreeVolumes.h"
#include "apps/dossimo/browser/tests/TestMainLoop.h"
#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsDBManager.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace files = suite::files;

namespace {

// Keeps the watched paths in a plain list that tests read through the fixture's monitor pointer.
// addPath skips a path already listed, so counting a path gives 0 or 1.
struct FakeMonitor : DsFileMonitor {
  std::vector<std::string> paths;
  DsFileMonitorDelegate* d = nullptr;
  void addPath(const std::string& p) override {
    if (std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(p);
  }
  void removePath(const std::string& p) override { std::erase(paths, p); }
  DsFileMonitorDelegate* delegate() const override { return d; }
  void setDelegate(DsFileMonitorDelegate* delegate) override { d = delegate; }
  void removeAllPathsFromQueue() override { paths.clear(); }
};

// Records what the tree asks of the window.
struct FakeHost : DsTreeHost {
  AppController app;
  // restarts is filled by two calls, gotoDestFolderForTreeNodeDeleteAndNew and
  // refreshTreeOutlineView, so restarts.back() is the path of whichever came last.
  std::vector<std::string> shown, restarts, removedLinks;
  // Stands for the folder shown in the window. setSelectedDirectory and goToSpecificalFolder write
  // it, folderPath() hands it back to the tree, and a test may set it directly.
  std::string folder;
  // Not owned. It stays null except in the test that lends its own sheet, which must set it back
  // to null before that sheet goes out of scope.
  DsProgressSheet* sheet = nullptr;
  AppController& application() override { return app; }
  void setSelectedDirectory(const std::string& path, int) override { shown.push_back(folder = path); }
  void addBackForwardItems(const std::string&, int, int) override {}
  void switchFocus(int) override {}
  void gotoDestFolderForTreeNodeDeleteAndNew(const std::string& path) override { restarts.push_back(path); }
  void refreshTreeOutlineView(const std::string& path) override { restarts.push_back(path); }
  void renameAnotherOutlineView(bool, const DsTreeNode&, const std::string&, const std::string&) override {}
  void goToSpecificalFolder(const std::string& path) override { folder = path; }
  void setDraggedNodeListFromFolderTree(const std::vector<DsTreeNode::Ptr>&) override {}
  void removeQuickLinkItemWhenDeleteFromFolderTree(const std::string& path) override { removedLinks.push_back(path); }
  std::string folderPath() const override { return folder; }
  // Calls back before returning and reports the items as moved, though no file is touched. The
  // callback may be empty, hence the check.
  void moveDragFilesFromTabView(const std::vector<std::string>& items, const std::string&, int,
                                std::function<void(const std::vector<std::string>&)> done) override {
    if (done) done(items);
  }
  DsProgressSheet* progressSheet() override { return sheet; }
};

// Keeps the order of the rows, so a comparison with a list checks the sorting as well as the
// content.
std::vector<std::string> names(const DsTreeNode& node) {
  std::vector<std::string> out;
  for (const auto& c : node.childrenList()) out.push_back(c->nodeName());
  return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The result of readFile is dropped. Callers compare with non-empty text, so that an unreadable
// file shows up as a mismatch.
std::string contents(const std::string& path) {
  std::string bytes;
  files::readFile(path, bytes);
  return bytes;
}

class DsTreeTest : public suite::test::SandboxTest {
 protected:
  // Declared before tree, so it is destroyed after it: the tree is built on this host and calls
  // back into it.
  FakeHost host;
  // Points into the monitor that tree owns. It dangles as soon as tree is reset or replaced.
  FakeMonitor* monitor = nullptr;
  std::unique_ptr<DsTreeDSController> tree;
  std::string desktop;
  std::string media;

  void SetUp() override {
    suite::ui::setProgramName("Dossimo");
    DsEnvironment::defaultDsEnvironment().initDsWorkDir();
    // Paths are normalized here because the tests compare them as strings with the names the nodes
    // report.
    desktop = files::normalizePath(sandbox.home()) + "/Desktop";
    media = files::normalizePath(sandbox.root()) + "/media";
    files::makeFolders(desktop);
    files::makeFolders(media + "/usb");
    auto m = std::make_unique<FakeMonitor>();
    // The raw pointer must be taken before the move below, which leaves m empty.
    monitor = m.get();
    tree = std::make_unique<DsTreeDSController>(host, std::move(m));
    // A fixed list in place of the machine's real mounts, so the rows above the folders are the
    // same wherever the test runs: "/" first, then "usb".
    tree->setVolumeSource([this] { return std::vector<std::string>{"/", media + "/usb"}; });
  }
  void TearDown() override {
    // Ends the tree while the host is still alive, rather than leaving it to member destruction.
    tree.reset();
    // The undo trash goes to the desktop Trash of the sandbox.
  }
  // Takes a path relative to the desktop, makes missing parents too ("Beta/Inner" also gives
  // "Beta") and returns the full path. It changes the disk alone; a row that is already open does
  // not show the new folder until it is read again.
  std::string make(const std::string& rel) {
    const std::string p = desktop + "/" + rel;
    files::makeFolders(p);
    return p;
  }
  // The node returned may be for another folder than the one asked for, since a missing path
  // selects its nearest remaining parent. Compare fullNodeName() where the exact folder matters.
  DsTreeNode::Ptr select(const std::string& path) {
    tree->selectItemLastQuit(path);
    return tree->selectedRowNode();
  }
  // Takes the name the item has inside the Trash, which can differ from its first name, and
  // returns the path recorded there as its origin.
  std::string trashedInfo(const std::string& name) {
    std::string original;
    files::readTrashInfo(files::dataFolder() + "/Trash/info/" + name + ".trashinfo", original);
    return original;
  }
};

TEST(DsTreeVolumesTest, MountTableGivesRootThenMediaMountsOnce) {
  // Each line tries one rule. The mount point is the fifth field, and \040 in it is an octal
  // escape for a space. /proc and /run/user/0 lie under none of the given folders, /mnt/data comes
  // twice but is listed once, the autofs entry is dropped although it is under /media, and
  // /mediafake/x shares the letters of /media without being inside it. The line without fields is
  // skipped.
  const std::string table =
      "22 1 0:21 / /proc rw - proc proc rw\n"
      "25 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
      "30 25 8:17 / /media/ann/USB\\040STICK rw - vfat /dev/sdb1 rw\n"
      "31 25 0:40 / /run/user/0 rw - tmpfs tmpfs rw\n"
      "32 25 8:33 / /mnt/data rw shared:5 - ext4 /dev/sdc1 rw\n"
      "33 25 8:33 / /mnt/data rw - ext4 /dev/sdc1 rw\n"
      "34 25 0:50 / /media/ann/net rw - autofs systemd-1 rw\n"
      "garbage line without fields\n"
      "35 25 8:49 / /mediafake/x rw - ext4 /dev/sdd1 rw\n";
  EXPECT_EQ(DsMountedVolumes(table, {"/media", "/run/media/ann", "/mnt"}),
            (std::vector<std::string>{"/", "/media/ann/USB STICK", "/mnt/data"}));
  // Even an empty table gives "/", so the tree has at least one volume row.
  EXPECT_EQ(DsMountedVolumes("", {"/media"}), std::vector<std::string>{"/"});
}

TEST_F(DsTreeTest, OneTopRowVolumesFirstAndOnlyVisibleFolders) {
  make("Alpha");
  make("Beta/Inner");
  make(".dot");
  make("Listed");
  // A .hidden file names entries of its own folder, one per line. "Listed" is an ordinary folder
  // that must vanish from the rows for this reason alone.
  sandbox.write("home/Desktop/.hidden", "Listed\n");
  // A folder on disk, yet expected to be missing from the rows below, like the plain file after
  // it.
  make("Report.rtfd");
  sandbox.write("home/Desktop/file.txt", "x");
  // The byte 0xff never occurs in valid UTF-8. The folder must still be listed, with its name kept
  // byte for byte.
  std::string bad = desktop + "/bad\xff";
  ASSERT_EQ(::mkdir(bad.c_str(), 0755), 0);
  ASSERT_EQ(::symlink((desktop + "/Alpha").c_str(), (desktop + "/Alpha/loop").c_str()), 0);
  // Runs after the folders are made, because the rows are read from disk here.
  tree->setUpTreeOutLineView();

  // A null item stands for the level above the top row, which holds the desktop and nothing else.
  EXPECT_EQ(tree->numberOfChildrenOfItem(nullptr), 1u);
  const auto root = tree->childOfItem(nullptr, 0);
  EXPECT_EQ(root->fullNodeName(), desktop);
  EXPECT_FALSE(root->isNodeEditable());
  const std::vector<std::string> top = names(*root);
  ASSERT_GE(top.size(), 2u);
  EXPECT_EQ(top[0], "/");
  EXPECT_EQ(top[1], "usb");
  EXPECT_FALSE(root->childAtIndex(0)->isNodeEditable());
  // The folders by name as a person reads them, whatever order the disk lists.
  std::vector<std::string> own(top.begin() + 2, top.end());
  // Case is ignored in the order: by bytes "Beta" would come before "bad", since B is 0x42 and b
  // is 0x62. The dot folder, "Listed", the .rtfd folder and the file are absent.
  EXPECT_EQ(own, (std::vector<std::string>{"Alpha", "bad\xff", "Beta"}));
  EXPECT_EQ(std::count(monitor->paths.begin(), monitor->paths.end(), desktop), 1);

  // A link back to its own folder is not followed.
  const auto alpha = tree->nodeAtPath(desktop + "/Alpha");
  EXPECT_TRUE(alpha->childrenList().empty());

  // Under "/" the system folders are hidden, "home" is not; the one that
  // holds the test's own home (under the temporary folder) is listed.
  const auto slash = root->childAtIndex(0);
  tree->expand(slash);
  const std::vector<std::string> sys = names(*slash);
  const std::string home = files::normalizePath(sandbox.home());
  // Each name must be listed exactly when the home lies below it. With a home of /tmp/x/home,
  // "/tmp/" matches at position 0, so "tmp" is expected and "usr" is not. The trailing slash keeps
  // "lib" from matching a path under /lib64.
  for (const char* hidden : {"bin", "boot", "dev", "etc", "lib", "lib64", "proc", "root", "run", "sbin", "sys", "tmp",
                             "usr", "var", "lost+found", "srv"})
    EXPECT_EQ(has(sys, hidden), home.rfind(std::string("/") + hidden + "/", 0) == 0) << hidden;
  // Some machines have no /home, so its row is asked for just where the folder exists.
  if (files::isDirectory("/home")) {
    EXPECT_TRUE(has(sys, "home"));
  }
}

// A home below hidden folders (a dot folder, a folder its parent's .hidden
// names, "tmp" under "/") is reached all the same: the folders on the way
// down to it are listed, their hidden siblings are not, and the documents
// folder is selected, not the deepest folder shown before.
TEST_F(DsTreeTest, AHomeBelowHiddenFoldersIsReachedAndSelected) {
  // Two hidden steps lie on the way down: .private by its dot, and secret by the .hidden file
  // written below.
  const std::string hiddenHome = files::normalizePath(sandbox.root()) + "/.private/secret/home";
  make("Alpha");
  files::makeFolders(hiddenHome + "/Documents/My Dossimo");
  files::makeFolders(files::normalizePath(sandbox.root()) + "/.private/other");
  files::makeFolders(files::normalizePath(sandbox.root()) + "/.other");
  sandbox.write(".private/.hidden", "secret\nother\n");
  ::setenv("HOME", hiddenHome.c_str(), 1);
  ::unsetenv("XDG_DOCUMENTS_DIR");
  // Built after HOME has changed, so that its setup meets the hidden home. The assignment destroys
  // the fixture's tree together with its monitor, so the monitor pointer must not be used in the
  // rest of this test.
  tree = std::make_unique<DsTreeDSController>(host, std::make_unique<FakeMonitor>());
  tree->setVolumeSource([] { return std::vector<std::string>{"/"}; });
  tree->setUpTreeOutLineView();

  const std::string target = hiddenHome + "/Documents/My Dossimo";
  const auto node = select(target);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->fullNodeName(), target);
  EXPECT_EQ(tree->selectedDirectory(), target);
  EXPECT_EQ(tree->lastQuitNameToThumbnail(), target);
  const auto privateNode = tree->nodeAtPath(files::normalizePath(sandbox.root()) + "/.private");
  // Stops here if a different node was found, since the rows checked next would then belong to
  // another folder.
  ASSERT_EQ(privateNode->fullNodeName(), files::normalizePath(sandbox.root()) + "/.private");
  // The .hidden file names both secret and other. Just secret leads to the home, so it alone is
  // let through.
  EXPECT_EQ(names(*privateNode), std::vector<std::string>{"secret"});
  const auto sandboxNode = tree->nodeAtPath(files::normalizePath(sandbox.root()));
  EXPECT_TRUE(has(names(*sandboxNode), ".private"));
  EXPECT_FALSE(has(names(*sandboxNode), ".other"));
}

TEST_F(DsTreeTest, PathsAndReopening) {
  make("A/B/C");
  tree->setUpTreeOutLineView();
  EXPECT_EQ(select(desktop + "/A/B/C")->fullNodeName(), desktop + "/A/B/C");
  // A path inside folders deleted meanwhile selects the nearest one left.
  files::removeAll(desktop + "/A/B");
  // B went with C inside it, so the search climbs from D past C and B and ends at A.
  EXPECT_EQ(select(desktop + "/A/B/C/D")->fullNodeName(), desktop + "/A");
  EXPECT_EQ(tree->selectedDirectory(), desktop + "/A");
  EXPECT_EQ(tree->lastQuitNameToThumbnail(), desktop + "/A");
  // A folder made on disk shows after the row is closed and opened again.
  const auto a = tree->selectedRowNode();
  make("A/New");
  // An open row keeps the children it has read; a change on disk alone does not alter them.
  EXPECT_FALSE(has(names(*a), "New"));
  tree->collapse(a);
  // Closing a row drops its children and stops the watch on its folder. That is why opening it
  // again reads the disk afresh.
  EXPECT_TRUE(a->childrenList().empty());
  EXPECT_FALSE(has(monitor->paths, desktop + "/A"));
  tree->expand(a);
  EXPECT_TRUE(has(names(*a), "New"));
  // A folder that vanished while open shows empty, and a change notice for it
  // refreshes its parent.
  files::removeAll(desktop + "/A/New");
  // The notice names the vanished folder itself, while the row to be removed belongs to its parent
  // A.
  tree->refreshChangedFolderStatus(desktop + "/A/New");
  EXPECT_FALSE(has(names(*a), "New"));
}

TEST_F(DsTreeTest, DropsOntoItselfInsideItOrFromQuickLinksAreRefused) {
  make("A/Sub");
  make("B");
  tree->setUpTreeOutLineView();
  const auto a = tree->nodeAtPath(desktop + "/A");
  const auto sub = tree->nodeAtPath(desktop + "/A/Sub");
  const auto b = tree->nodeAtPath(desktop + "/B");
  // Notes A as the dragged row. validateDrop measures the targets against it for drags that start
  // in the folder tree.
  tree->writeItems({a});
  struct Case {
    DsDragSource source;
    DsTreeNode* target;
    // The operation passed in is 16: an accepted drop gives it back and a refused one gives 0. A
    // onto A and A onto its own Sub give 0, A onto B gives 16. With no target the answer is 0, and
    // so it is for quick links even on B. From the thumbnail view A is a valid target, because the
    // dragged row does not count there.
    int expected;
  } cases[] = {
      {DsDragSource::folderTree, a.get(), 0},   {DsDragSource::folderTree, sub.get(), 0},
      {DsDragSource::folderTree, b.get(), 16},  {DsDragSource::folderTree, nullptr, 0},
      {DsDragSource::quickLinks, b.get(), 0},   {DsDragSource::thumbnailView, a.get(), 16},
  };
  for (const Case& c : cases) EXPECT_EQ(tree->validateDrop(c.source, c.target, 16), c.expected);
  // Documents dropped on the folder already shown do nothing.
  host.folder = desktop + "/B";
  host.shown.clear();
  EXPECT_TRUE(tree->acceptDrop(DsDragSource::listView, b, -1, 16, {"/x"}));
}

TEST_F(DsTreeTest, NewFolderUndoRedoAndUniqueNames) {
  // The base name comes from the localized strings, so the expected names are built from it and
  // not written out.
  const std::string base = suite::ui::localizedString("NewFolder");
  make(base);
  make(base + "1");
  make("Apple");
  make("Zed");
  tree->setUpTreeOutLineView();
  select(desktop);
  tree->newFolder();
  // The base name and the one ending in 1 are taken, so the first free number is 2.
  const std::string made = desktop + "/" + base + "2";
  EXPECT_TRUE(files::isDirectory(made));
  EXPECT_TRUE(has(names(*tree->rootNode()), base + "2"));
  // The new row stands where its name puts it among its sisters.
  const std::vector<std::string> rows = names(*tree->rootNode());
  // Just the last five rows are compared; the volume rows stand before them.
  EXPECT_EQ(std::vector<std::string>(rows.end() - 5, rows.end()),
            (std::vector<std::string>{"Apple", base, base + "1", base + "2", "Zed"}));
  EXPECT_EQ(host.restarts.back(), made);
  EXPECT_EQ(host.app.undoQueue.size(), 1u);

  host.app.undo();
  EXPECT_FALSE(files::exists(made));
  EXPECT_FALSE(has(names(*tree->rootNode()), base + "2"));
  EXPECT_TRUE(host.app.undoManager.canRedo());
  host.app.redo();
  EXPECT_TRUE(files::isDirectory(made));
  EXPECT_TRUE(has(names(*tree->rootNode()), base + "2"));
  // A second round shows that the redo left a record which can itself be undone and redone.
  host.app.undo();
  host.app.redo();
  EXPECT_TRUE(files::isDirectory(made));
}

TEST_F(DsTreeTest, RenameRules) {
  make("Folder");
  tree->setUpTreeOutLineView();
  const auto node = select(desktop + "/Folder");
  // Must exist before the first rename. It records the alerts so that the test can count them and
  // read their text.
  suite::ui::AlertScript alerts;

  tree->setObjectValue(node, "Folder");  // its own name: nothing, no alert
  EXPECT_TRUE(host.app.undoQueue.empty());
  EXPECT_TRUE(alerts.alerts().empty());

  tree->setObjectValue(node, "a/b");  // "/" is written as ":"
  EXPECT_TRUE(files::isDirectory(desktop + "/a:b"));
  EXPECT_EQ(node->fullNodeName(), desktop + "/a:b");
  ASSERT_EQ(host.app.undoQueue.size(), 1u);
  // The record holds the old name alone, without its folder.
  EXPECT_EQ(*host.app.undoQueue.back().path(), "Folder");

  std::string utf8Long;
  for (int i = 0; i < 130; ++i) utf8Long += "\xc3\xa9";  // 130 characters, 260 bytes
  // The length that counts is in bytes: 130 characters would fit in the 255 bytes Linux file
  // systems commonly allow for a name, but 260 bytes do not. The rename is refused with one alert.
  tree->setObjectValue(node, utf8Long);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  // The alert shortens the name to 20 whole characters, here 40 bytes, so no two-byte character is
  // cut in half.
  std::string first20;
  for (int i = 0; i < 20; ++i) first20 += "\xc3\xa9";
  EXPECT_NE(alerts.alerts()[0].message.find(first20 + "..."), std::string::npos) << alerts.alerts()[0].message;
  EXPECT_TRUE(files::isDirectory(desktop + "/a:b"));

  // The refused rename left no record, so this undo takes back the step before it, from "a:b" to
  // "Folder".
  host.app.undo();
  EXPECT_TRUE(files::isDirectory(desktop + "/Folder"));
  EXPECT_EQ(node->fullNodeName(), desktop + "/Folder");
  host.app.redo();
  EXPECT_TRUE(files::isDirectory(desktop + "/a:b"));
}

TEST_F(DsTreeTest, DeleteThenUndoOntoATakenNameAndTheTrashKeepsWhatWasDeleted) {
  sandbox.write("home/Desktop/Gone/page.txt", "first");
  tree->setUpTreeOutLineView();
  select(desktop + "/Gone");
  tree->doDelete();
  EXPECT_FALSE(files::exists(desktop + "/Gone"));
  EXPECT_FALSE(has(names(*tree->rootNode()), "Gone"));
  EXPECT_EQ(host.removedLinks, std::vector<std::string>{desktop + "/Gone"});
  EXPECT_EQ(host.restarts.back(), desktop);
  make("Gone");  // the name is taken meanwhile
  host.app.undo();
  EXPECT_EQ(contents(desktop + "/Gone_1/page.txt"), "first");
  EXPECT_TRUE(has(names(*tree->rootNode()), "Gone_1"));
  // The redo must delete the folder under the name the undo gave it, Gone_1, and not the unrelated
  // Gone made in between.
  host.app.redo();
  EXPECT_FALSE(files::exists(desktop + "/Gone_1"));

  // The next command sends the deleted folder to the desktop Trash, whole,
  // listed under where it was.
  select(desktop);
  tree->newFolder();
  EXPECT_EQ(contents(files::dataFolder() + "/Trash/files/Gone_1/page.txt"), "first");
  EXPECT_EQ(trashedInfo("Gone_1"), desktop + "/Gone_1");

  // So does quitting.
  sandbox.write("home/Desktop/Later/b.txt", "second");
  // Later was made after the desktop row had been read, so the row is closed and opened to list
  // it.
  tree->collapse(tree->rootNode());
  tree->expand(tree->rootNode());
  select(desktop + "/Later");
  tree->doDelete();
  // Stands in for quitting: the deleted folder must be in the desktop Trash when this returns,
  // with no further command given.
  tree->releaseAllTreeControllerObjects();
  EXPECT_EQ(contents(files::dataFolder() + "/Trash/files/Later/b.txt"), "second");
  EXPECT_EQ(trashedInfo("Later"), desktop + "/Later");
}

TEST_F(DsTreeTest, AReplayWhoseMoveFailsChangesNothingAndCanBeTriedAgain) {
  make("Kept");
  tree->setUpTreeOutLineView();
  select(desktop + "/Kept");
  tree->doDelete();
  // A deleted folder first waits in this folder of the program, from where undo can fetch it back.
  // It reaches the desktop Trash later.
  const std::string trashed = DsEnvironment::defaultDsEnvironment().ds9TrashFolder() + "/Kept";
  ASSERT_TRUE(files::isDirectory(trashed));

  bool fail = true;
  // Installed after the delete, so that one really moved the folder. The lambda holds fail by
  // reference, so setting the variable switches between an I/O error and the real operation, which
  // does not replace an existing target.
  tree->setFileOperation([&](bool copy, const std::string& from, const std::string& to, const auto&) {
    if (fail) return OSErr(ioErr);
    return copy ? files::copyNoReplace(from, to) : files::moveNoReplace(from, to);
  });
  host.app.undo();
  EXPECT_TRUE(files::isDirectory(trashed));
  EXPECT_FALSE(files::exists(desktop + "/Kept"));
  EXPECT_FALSE(has(names(*tree->rootNode()), "Kept"));
  EXPECT_EQ(host.app.undoQueue.size(), 1u);  // the record stays, Undo stays enabled
  EXPECT_TRUE(host.app.redoQueue.empty());
  EXPECT_TRUE(host.app.undoManager.canUndo());

  fail = false;
  host.app.undo();
  EXPECT_TRUE(files::isDirectory(desktop + "/Kept"));
  EXPECT_TRUE(has(names(*tree->rootNode()), "Kept"));
  EXPECT_EQ(host.app.redoQueue.size(), 1u);

  // A new folder's undo whose move fails keeps folder, row and record too.
  select(desktop);
  tree->newFolder();
  // newFolder passes the new path to the host, so it is read from there without knowing the name
  // chosen.
  const std::string made = host.restarts.back();
  fail = true;
  host.app.undo();
  EXPECT_TRUE(files::isDirectory(made));
  EXPECT_TRUE(has(names(*tree->rootNode()), files::fileName(made)));
  EXPECT_EQ(host.app.undoQueue.size(), 1u);
}

TEST_F(DsTreeTest, CutPasteCopyAnotherUndoMovesTheCutFolderBack) {
  sandbox.write("home/Desktop/A/a.txt", "a");
  make("B");
  make("C");
  tree->setUpTreeOutLineView();
  select(desktop + "/A");
  tree->doCut();
  EXPECT_TRUE(tree->isEanblePaste());
  select(desktop + "/B");
  tree->doPaste();
  // Pasting uses up a cut folder; a second paste of it would have no source.
  EXPECT_FALSE(tree->isEanblePaste());
  EXPECT_EQ(contents(desktop + "/B/A/a.txt"), "a");
  select(desktop + "/C");
  tree->doCopy();  // marks another folder; the pending record still names A
  host.app.undo();
  EXPECT_EQ(contents(desktop + "/A/a.txt"), "a");
  EXPECT_FALSE(files::exists(desktop + "/B/A"));
  // The undo works from the paths in its record. Had it used the present mark or selection, A
  // could have ended up in C.
  EXPECT_FALSE(files::exists(desktop + "/C/A"));
  host.app.redo();
  EXPECT_EQ(contents(desktop + "/B/A/a.txt"), "a");

  // No paste replaces a folder of the same name.
  sandbox.write("home/Desktop/D/A/own.txt", "own");
  select(desktop + "/B/A");
  tree->doCopy();
  select(desktop + "/D");
  tree->doPaste();
  EXPECT_EQ(contents(desktop + "/D/A/own.txt"), "own");
  // The two folders named A are not merged either: the file of the copied one must not appear
  // beside own.txt.
  EXPECT_FALSE(files::exists(desktop + "/D/A/a.txt"));
  // Paste into the marked folder itself does nothing.
  select(desktop + "/B/A");
  tree->doCopy();
  tree->doPaste();
  EXPECT_FALSE(files::exists(desktop + "/B/A/A"));
}

TEST_F(DsTreeTest, ALockedFolderDroppedWithMoveIsCopiedAndKeepsItsRow) {
  sandbox.write("home/Desktop/Locked/a.txt", "a");
  make("Target");
  // Takes away write permission from the folder. The last line gives it back, so that the sandbox
  // can be cleared.
  ASSERT_EQ(::chmod((desktop + "/Locked").c_str(), 0555), 0);
  tree->setUpTreeOutLineView();
  const auto locked = tree->nodeAtPath(desktop + "/Locked");
  tree->writeItems({locked});
  // The drop asks for 16 as in the other tests, but since the source is locked it must stay where
  // it is, with its row.
  EXPECT_TRUE(tree->acceptDrop(DsDragSource::folderTree, tree->nodeAtPath(desktop + "/Target"), -1, 16));
  EXPECT_EQ(contents(desktop + "/Locked/a.txt"), "a");
  EXPECT_EQ(contents(desktop + "/Target/Locked/a.txt"), "a");
  EXPECT_TRUE(has(names(*tree->rootNode()), "Locked"));
  host.app.undo();  // takes the copy away, leaves the source
  EXPECT_FALSE(files::exists(desktop + "/Target/Locked"));
  EXPECT_TRUE(files::exists(desktop + "/Locked/a.txt"));
  ::chmod((desktop + "/Locked").c_str(), 0755);
}

TEST_F(DsTreeTest, StoredStacksFollowRenamesAndMoves) {
  DsDBManager& db = DsDBManager::defaultDBManager();
  // The database lives in the sandbox and must be open before stacks are added to it.
  ASSERT_EQ(db.createDatabase(sandbox.path("db/dataBase.db")), 0);
  sandbox.write("home/Desktop/Top/Sub/p1.tif", "1");
  sandbox.write("home/Desktop/Top/Sub/p2.tif", "2");
  make("Other");
  // The two pages are stored as one stack under their folder, Top/Sub. The renames and moves below
  // act on Top, one level higher, so they show that records of subfolders follow too.
  ASSERT_EQ(db.addStackItemInDBWithFiles({desktop + "/Top/Sub/p1.tif", desktop + "/Top/Sub/p2.tif"}), 0);
  tree->setUpTreeOutLineView();

  tree->setObjectValue(select(desktop + "/Top"), "Renamed");
  EXPECT_TRUE(db.hasDataBase(desktop + "/Renamed/Sub"));
  EXPECT_FALSE(db.hasDataBase(desktop + "/Top/Sub"));

  tree->writeItems({tree->nodeAtPath(desktop + "/Renamed")});
  tree->acceptDrop(DsDragSource::folderTree, tree->nodeAtPath(desktop + "/Other"), -1, 16);
  EXPECT_TRUE(files::isDirectory(desktop + "/Other/Renamed/Sub"));
  EXPECT_TRUE(db.hasDataBase(desktop + "/Other/Renamed/Sub"));
  EXPECT_FALSE(db.hasDataBase(desktop + "/Renamed/Sub"));
  // Undoing the move must bring the stored record back along with the folder.
  host.app.undo();
  EXPECT_TRUE(db.hasDataBase(desktop + "/Renamed/Sub"));
  // The manager is the shared default one, so its database is closed here and not left open for
  // later tests.
  db.closeDataBase();
}


// Plays a user who cancels at the first sign of progress. showSheet must come before updateSheet,
// since it supplies the cancel function; calling an empty one would throw.
struct CancellingPresenter : DsProgressPresenter {
  std::function<void()> cancel;
  bool closed = false;
  int updates = 0;
  void showSheet(const std::string&, std::function<void()> c) override { cancel = std::move(c); }
  void updateSheet(const DsProgress&) override {
    // More updates may arrive before the copy stops, so the count makes sure cancel is called
    // once.
    if (++updates == 1) cancel();
  }
  void closeSheet() override { closed = true; }
};

TEST_F(DsTreeTest, CancellingALargePasteOntoAnotherFileSystemKeepsTheSourceAndLeavesNoCopy) {
  make("Big");
  make("Dest");
  const std::string big = desktop + "/Big/scan.bin";
  {
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Sets the size to 200 MiB, 209715200 bytes, without writing data, so the file is made quickly
    // while the copy still has a large length to work through.
    ASSERT_EQ(::ftruncate(fd, 200LL * 1024 * 1024), 0);
    ::close(fd);
  }
  TestMainLoop loop;
  CancellingPresenter presenter;
  DsProgressSheet sheet(presenter);
  // Must be set before doPaste, which gets the sheet from the host.
  host.sheet = &sheet;
  // Makes moves behave as if source and target were on different file systems, without needing a
  // second one. The switch is global, so it is turned off again once the sheet has closed.
  files::seams::setForceCrossDevice(true);
  tree->setUpTreeOutLineView();
  select(desktop + "/Big");
  tree->doCopy();
  select(desktop + "/Dest");
  tree->doPaste();
  // The paste is still running when doPaste returns, so the loop turns until the sheet is closed.
  // Checks made before that could look at a half-finished copy.
  loop.runUntil([&] { return presenter.closed; });
  files::seams::setForceCrossDevice(false);
  struct stat st{};
  ASSERT_EQ(::stat(big.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 200LL * 1024 * 1024);
  EXPECT_FALSE(files::exists(desktop + "/Dest/Big"));
  // A cancelled paste has changed nothing, so it must leave nothing to undo.
  EXPECT_TRUE(host.app.undoQueue.empty());
  EXPECT_TRUE(has(names(*tree->rootNode()), "Big"));
  // The sheet is local to this test, while the host lives on into TearDown.
  host.sheet = nullptr;
}

}  // namespace
