/*
 * Runs DsUtility's file operations on real files in a sandbox: unique names, moves, copies and
 * renames, size and space tests, writability, and the undo trash. The fixture swaps in its own
 * alert handler, so a test can check both what a call returns and whether it raised an alert. The
 * trash tests follow a file from the library into the undo trash and on to the desktop Trash. The
 * order of calls matters there, because DsTrashFolder empties the undo trash as well as returning
 * its path.
 */
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "tools/testkit/Sandbox.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using suite::test::readAll;

namespace {

// Each test gets a private home and records the alerts it raises.
class DsFileOpsTest : public suite::test::SandboxTest {
 protected:
  // The handler answers in place of a user, so no test waits for a button. It also checks that
  // each alert has a blank title and a single OK button.
  void SetUp() override {
    previous = DsAlert::setHandler([this](const DsAlertRequest& r) {
      alerts.push_back(r.messageKey);
      EXPECT_EQ(r.title, " ");
      EXPECT_EQ(r.buttonKeys, std::vector<std::string>{"OK_BUTTON"});
      return 0;
    });
  }
  // The handler captures this fixture, so it must be taken out before the fixture is destroyed.
  void TearDown() override { DsAlert::setHandler(previous); }

  DsUtility u;
  // Message keys in the order raised. Nothing clears the list within a test, so later checks see
  // the earlier alerts as well.
  std::vector<std::string> alerts;
  DsAlert::Handler previous;
};

// A file that claims `size` bytes but occupies none, so that a test can need
// more room than any disk has.
bool makeSparse(const std::string& path, off_t size) {
  // O_CREAT makes the file but not its folders, so these must exist first.
  fs::create_directories(fs::path(path).parent_path());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  // Growing the file with ftruncate sets its length without writing data. It can fail where the
  // file system does not allow such a size, and the caller then skips its test.
  bool ok = ::ftruncate(fd, size) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

TEST_F(DsFileOpsTest, UniqueNames) {
  std::string a = sandbox.write("lib/a.pdf", "1");
  // A free name comes back unchanged; the counter starts at 1 once the name is taken.
  EXPECT_EQ(u.getUniqueName(sandbox.path("lib/free.pdf")), sandbox.path("lib/free.pdf"));
  EXPECT_EQ(u.getUniqueName(a), sandbox.path("lib/a_1.pdf"));
  sandbox.write("lib/a_1.pdf", "2");
  // With a.pdf and a_1.pdf both taken, the counter goes on to the first free number, 2.
  EXPECT_EQ(u.getUniqueName(a), sandbox.path("lib/a_2.pdf"));
  // The counter is not read back out of a name.
  sandbox.write("lib/scan_1.pdf", "3");
  EXPECT_EQ(u.getUniqueName(sandbox.path("lib/scan_1.pdf")), sandbox.path("lib/scan_1_1.pdf"));
  sandbox.write("lib/README", "4");
  // Without an extension the counter goes at the very end.
  EXPECT_EQ(u.getUniqueName(sandbox.path("lib/README")), sandbox.path("lib/README_1"));
  // A dangling link takes its name too.
  fs::create_symlink(sandbox.path("gone"), sandbox.path("lib/link.pdf"));
  EXPECT_EQ(u.getUniqueName(sandbox.path("lib/link.pdf")), sandbox.path("lib/link_1.pdf"));

  fs::create_directories(sandbox.path("lib/Trip.2009"));
  fs::create_directories(sandbox.path("lib/New Folder"));
  // For a folder, the part from the dot on is dropped when a counter is added, so Trip.2009 gives
  // Trip_1.
  EXPECT_EQ(u.getUniqueFolderName(sandbox.path("lib/Trip.2009")), sandbox.path("lib/Trip_1"));
  EXPECT_EQ(u.getUniqueFolderName(sandbox.path("lib/New Folder")), sandbox.path("lib/New Folder_1"));
  EXPECT_EQ(u.getUniqueFolderName(sandbox.path("lib/Other")), sandbox.path("lib/Other"));
}

TEST_F(DsFileOpsTest, MoveCopyAndRenameNeverReplace) {
  std::string a = sandbox.write("lib/a.txt", "first");
  std::string b = sandbox.write("lib/b.txt", "second");
  EXPECT_FALSE(u.moveObjAtPath(a, b));
  EXPECT_FALSE(u.copyObjAtPath(a, b));
  // Move and copy report a taken name just by returning false; rename also raises an alert, as the
  // next lines show.
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(u.renameObjAtPath(a, b));
  EXPECT_EQ(alerts, std::vector<std::string>{"NoWritePermissionMsgForAction"});
  // Both files must be intact after the three refusals, since a replaced target could not be
  // brought back.
  EXPECT_EQ(readAll(a), "first");
  EXPECT_EQ(readAll(b), "second");

  EXPECT_TRUE(u.renameObjAtPath(a, sandbox.path("lib/c.txt")));
  EXPECT_EQ(readAll(sandbox.path("lib/c.txt")), "first");
  EXPECT_TRUE(u.copyObjAtPath(b, sandbox.path("lib/d.txt")));
  EXPECT_EQ(readAll(b), "second");
  EXPECT_TRUE(u.removeObjAtPath(sandbox.path("lib/d.txt")));
  // Removing what is already gone counts as a failure, not as done.
  EXPECT_FALSE(u.removeObjAtPath(sandbox.path("lib/d.txt")));
}

TEST_F(DsFileOpsTest, MoveOneFileIntoAFolder) {
  std::string dest = sandbox.path("dest");
  fs::create_directories(dest);
  sandbox.write("dest/a.pdf", "old");
  std::string a = sandbox.write("lib/a.pdf", "new");

  // The last argument chooses the action: 0 moves, 1 copies. The two treat a taken name
  // differently.
  EXPECT_FALSE(u.moveOneFile(a, dest, 0).has_value());  // a taken name: both stay
  EXPECT_EQ(readAll(a), "new");
  EXPECT_EQ(readAll(dest + "/a.pdf"), "old");

  auto copied = u.moveOneFile(a, dest, 1);  // a copy goes under a unique name
  ASSERT_TRUE(copied.has_value());
  EXPECT_EQ(*copied, dest + "/a_1.pdf");
  EXPECT_EQ(readAll(*copied), "new");
  // The source must survive a copy, even one that lands under another name.
  EXPECT_EQ(readAll(a), "new");

  std::string b = sandbox.write("lib/b.pdf", "b");
  // On success the result is the new path in the destination, not the old one.
  EXPECT_EQ(u.moveOneFile(b, dest, 0), dest + "/b.pdf");
  EXPECT_FALSE(fs::exists(b));

  // A package document moves; a plain folder is refused; a missing file too.
  sandbox.write("lib/Report.pages/index.xml", "p");
  sandbox.write("lib/Sub/x.pdf", "s");
  EXPECT_EQ(u.moveOneFile(sandbox.path("lib/Report.pages"), dest, 0), dest + "/Report.pages");
  // Report.pages is a folder on disk just like Sub; what lets it through is that its name marks it
  // as a package.
  EXPECT_FALSE(u.moveOneFile(sandbox.path("lib/Sub"), dest, 0).has_value());
  EXPECT_FALSE(u.moveOneFile(sandbox.path("lib/none.pdf"), dest, 1).has_value());
}

TEST_F(DsFileOpsTest, ListsMoveWhatTheyCanAndSkipTakenNames) {
  std::string dest = sandbox.path("dest");
  sandbox.write("dest/b.jpg", "taken");
  // The calls in a braced list run from left to right, and each write returns the path it made, so
  // list[1] is the file whose name is taken in dest.
  std::vector<std::string> list = {sandbox.write("lib/a.jpg", "a"), sandbox.write("lib/b.jpg", "b"),
                                   sandbox.write("lib/c.jpg", "c")};
  auto moved = u.moveByPathList(list, dest);
  ASSERT_TRUE(moved.has_value());
  // The result names the sources that moved, not their new places. A skipped entry shorten the
  // list but does not make the call fail.
  EXPECT_EQ(*moved, (std::vector<std::string>{list[0], list[2]}));
  EXPECT_EQ(readAll(dest + "/b.jpg"), "taken");
  EXPECT_EQ(readAll(list[1]), "b");

  std::string dest2 = sandbox.path("dest2");
  fs::create_directories(dest2);
  auto copied = u.copyByPathList({list[1], sandbox.path("lib/none.jpg")}, dest2);
  ASSERT_TRUE(copied.has_value());
  // A missing source is skipped in the same way as a taken name, and neither raises an alert.
  EXPECT_EQ(*copied, std::vector<std::string>{list[1]});
  EXPECT_EQ(readAll(dest2 + "/b.jpg"), "b");
  EXPECT_TRUE(alerts.empty());
}

TEST_F(DsFileOpsTest, SpaceTestCountsAPackageByItsContents) {
  struct statvfs vfs{};
  ASSERT_EQ(::statvfs(sandbox.root().c_str(), &vfs), 0);
  // The available blocks times the fragment size give the bytes an ordinary user may still fill.
  const off_t free = static_cast<off_t>(vfs.f_bavail * vfs.f_frsize);
  const std::string dest = sandbox.path("dest");
  fs::create_directories(dest);
  // The claimed size is the free space plus 64 MiB, a margin that keeps the package too large if
  // some space is freed while the test runs.
  if (!makeSparse(sandbox.path("lib/Deck.key/Data/movie.bin"), free + (64 << 20)))
    GTEST_SKIP() << "no sparse files here";

  const std::string deck = sandbox.path("lib/Deck.key");
  const std::string small = sandbox.write("lib/small.jpg", "s");
  EXPECT_TRUE(u.compareSpaceSize({small}, dest));
  // The large file lies two levels down in Deck.key, so the test fails to fit only if the
  // package's contents are added up.
  EXPECT_FALSE(u.compareSpaceSize({small, deck}, dest));
  EXPECT_FALSE(u.compareFolderSpaceSize(deck, dest));
  EXPECT_FALSE(u.compareSpaceSize({small}, ""));  // no destination

  // A copy that does not fit alerts and touches nothing.
  EXPECT_FALSE(u.copyByPathList({small, deck}, dest).has_value());
  EXPECT_EQ(alerts, std::vector<std::string>{"DiskFreeSpace.NotEnough"});
  // The space test covers the whole list before the first copy: small.jpg would fit alone, yet it
  // is not copied either.
  EXPECT_TRUE(fs::is_empty(dest));
  // A move within one volume needs no room.
  auto moved = u.moveByPathList({deck}, dest);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->size(), 1u);
  EXPECT_TRUE(fs::exists(dest + "/Deck.key/Data/movie.bin"));
  // The one alert is still that of the refused copy; the move added none.
  EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(DsFileOpsTest, SizesAndFreeSpaceText) {
  sandbox.write("f/a.bin", std::string(100, 'a'));
  sandbox.write("f/sub/b.bin", std::string(200, 'b'));
  sandbox.write("f/sub/deeper/c.bin", std::string(50, 'c'));
  fs::create_symlink("a.bin", sandbox.path("f/link"));  // a link counts its own 5 bytes
  // 100 + 200 + 50 bytes in the files, at three depths, plus 5 for the link make 355.
  EXPECT_EQ(u.getFolderSize(sandbox.path("f")), 355.0f);
  FSRef ref{};
  int isDir = 0;
  // The second size method takes an FSRef instead of a path and must reach the same total.
  ASSERT_EQ(FSPathMakeRef(sandbox.path("f").c_str(), &ref, &isDir), noErr);
  EXPECT_EQ(u.fastFolderSizeAtFSRef(ref), 355u);
  EXPECT_EQ(u.getFolderSize(sandbox.path("f/a.bin")), 0.0f);  // not a folder
  EXPECT_EQ(u.getFileSize(sandbox.path("f/a.bin")), 100.0f);
  // A missing file reads as 0, the same as an empty one, so the size cannot tell whether a file
  // exists.
  EXPECT_EQ(u.getFileSize(sandbox.path("f/none")), 0.0f);
  EXPECT_GT(u.getFolderSize("/"), 0.0f);  // a volume: its capacity

  EXPECT_EQ(u.getDiskFreeSize(""), 0.0f);
  // The path need not exist yet, so space can be asked for a file that is still to be written.
  EXPECT_GT(u.getDiskFreeSize(sandbox.path("f/not/yet/there.pdf")), 0.0f);
  // This variant returns no value where getDiskFreeSize returns 0, so a caller can tell an unknown
  // answer from a full disk.
  EXPECT_FALSE(u.getFreeSize("").has_value());
  EXPECT_TRUE(u.getFreeSize(sandbox.path("f")).has_value());

  // Units are powers of 1000: 1536 * 1024 * 1024 is 1,610,612,736 bytes and shows as 1.6 GB, and
  // 1024 * 1024 * 1024 is 1,073,741,824 and rounds to 1.1 GB.
  const std::pair<float, const char*> texts[] = {
      {1536.0f * 1024 * 1024, "1.6 GB"},
      {1024.0f * 1024 * 1024, "1.1 GB"},
      {5.0f * 1000 * 1000, "5.0 MB"},
      {0.0f, "0 bytes"},
  };
  for (auto [bytes, want] : texts) EXPECT_EQ(DsUtility::formatFreeSize(bytes), want);
}

TEST_F(DsFileOpsTest, Writability) {
  std::string a = sandbox.write("w/a.txt", "a");
  std::string ro = sandbox.write("w/ro.txt", "r");
  ::chmod(ro.c_str(), 0444);
  // Empty entries are passed over and a repeated path does no harm.
  EXPECT_TRUE(u.fileAllWritable({a, "", a}));
  EXPECT_TRUE(u.folderIsWritable(sandbox.path("w")));
  // Root writes anything: the read-only file is checked as an ordinary user.
  EXPECT_TRUE(sandbox.asOrdinaryUser([&] { return u.fileAllWritable({a}) && !u.fileAllWritable({a, ro}); }));
  // A file that does not exist counts as not writable, so one stale path makes the whole list
  // fail.
  EXPECT_FALSE(u.fileAllWritable({a, sandbox.path("w/missing")}));
  EXPECT_TRUE(u.OSIsBiggerThan105());
  EXPECT_TRUE(u.OSIsBiggerThan106());
}

TEST_F(DsFileOpsTest, UndoTrashEmptiesIntoTheDesktopTrash) {
  // The path is taken from the environment because asking DsTrashFolder for it would already
  // create the folder.
  const std::string ds9Trash = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  // First start: an empty folder.
  EXPECT_EQ(u.DsTrashFolder(), ds9Trash);
  EXPECT_TRUE(fs::is_directory(ds9Trash));
  EXPECT_TRUE(fs::is_empty(ds9Trash));

  // A document and a folder deleted from the library wait in the undo trash...
  std::string doc = sandbox.write("home/Documents/My Dossimo/Invoice 2009.pdf", "invoice");
  sandbox.write("home/Documents/My Dossimo/Trip/p1.jpg", "p1");
  // A bare move records no origin, which decides what the trash info says further down.
  ASSERT_TRUE(u.moveObjAtPath(doc, ds9Trash + "/Invoice 2009.pdf"));
  ASSERT_TRUE(u.moveObjAtPath(sandbox.path("home/Documents/My Dossimo/Trip"), ds9Trash + "/Trip"));

  // ...and the next edit sends them to the desktop Trash, not to oblivion.
  EXPECT_EQ(u.DsTrashFolder(), ds9Trash);
  EXPECT_TRUE(fs::is_directory(ds9Trash));
  EXPECT_TRUE(fs::is_empty(ds9Trash));
  const std::string trash = suite::files::homeTrashFolder();
  EXPECT_EQ(readAll(trash + "/files/Invoice 2009.pdf"), "invoice");
  EXPECT_EQ(readAll(trash + "/files/Trip/p1.jpg"), "p1");
  std::string original;
  ASSERT_TRUE(suite::files::readTrashInfo(trash + "/info/Invoice 2009.pdf.trashinfo", original));
  // With no recorded origin, the entry names its place in the undo trash as where it came from.
  EXPECT_EQ(original, ds9Trash + "/Invoice 2009.pdf");
  // The raw file holds the path percent-encoded, with %20 for the blank, while readTrashInfo above
  // gives it back decoded.
  EXPECT_NE(readAll(trash + "/info/Invoice 2009.pdf.trashinfo").find("Path=" + ds9Trash + "/Invoice%202009.pdf\n"),
            std::string::npos);

  // The same name again gets its own entry; nothing is overwritten.
  sandbox.write("home/.config/Ds9Trash/Invoice 2009.pdf", "second");
  u.DsTrashFolder();
  EXPECT_EQ(readAll(trash + "/files/Invoice 2009.pdf"), "invoice");
  // The desktop Trash numbers a repeated name before the extension and starts at 2, unlike
  // getUniqueName, which adds _1.
  EXPECT_EQ(readAll(trash + "/files/Invoice 2009.2.pdf"), "second");
}

// The desktop Trash dates an entry by the user's delete, not by the later
// edit, start or quit that empties the undo trash.
TEST_F(DsFileOpsTest, TheDesktopTrashDatesAnEntryByTheDelete) {
  const std::string ds9Trash = u.DsTrashFolder();
  const std::string doc = sandbox.write("home/Documents/My Dossimo/letter.pdf", "letter");
  // Takes the text from DeletionDate= to the end as the platform code writes it for a given time,
  // so the test need not know the date format.
  const auto stamp = [](std::time_t t) {
    const std::string text = suite::files::trashInfoText("", t);
    return text.substr(text.find("DeletionDate="));
  };
  // The delete is bracketed by two clock readings, because the second may change in between; a
  // match with either one is right.
  const std::time_t before = std::time(nullptr);
  ASSERT_TRUE(u.moveObjAtPath(doc, ds9Trash + "/letter.pdf"));
  // Called after the move, with the path in the undo trash first and the library path second. This
  // is what lets the entry below name the library as its origin.
  u.recordUndoTrashOrigin(ds9Trash + "/letter.pdf", doc);
  const std::time_t after = std::time(nullptr);
  // The wait is longer than a second so that a date taken while emptying would differ from both
  // readings.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  u.DsTrashFolder();
  const std::string info = readAll(suite::files::homeTrashFolder() + "/info/letter.pdf.trashinfo");
  // If the date is missing, find returns npos and substr would throw. Limiting the start to the
  // size gives an empty string instead, and the check below fails with the info text shown.
  const std::string date = info.substr(std::min(info.size(), info.find("DeletionDate=")));
  EXPECT_TRUE(date == stamp(before) || date == stamp(after)) << info;
  std::string original;
  ASSERT_TRUE(suite::files::readTrashInfo(suite::files::homeTrashFolder() + "/info/letter.pdf.trashinfo", original));
  EXPECT_EQ(original, doc);
  EXPECT_EQ(readAll(suite::files::homeTrashFolder() + "/files/letter.pdf"), "letter");
}

TEST_F(DsFileOpsTest, UndoTrashKeepsWhatCannotReachTheDesktopTrash) {
  const std::string ds9Trash = u.DsTrashFolder();
  sandbox.write("home/.config/Ds9Trash/keep.pdf", "precious");
  // A regular file in this place keeps the trash folders from being created, so keep.pdf has
  // nowhere to go.
  sandbox.write("home/.local/share/Trash", "a file where the trash belongs");
  // The path is returned even though the emptying failed, so a caller cannot take it as proof of
  // an empty folder.
  EXPECT_EQ(u.DsTrashFolder(), ds9Trash);
  EXPECT_EQ(readAll(ds9Trash + "/keep.pdf"), "precious");
}

TEST_F(DsFileOpsTest, AnUndoTrashThatIsALinkIsTrashedAsALinkAndWhatItPointsAtStays) {
  const std::string ds9Trash = DsEnvironment::defaultDsEnvironment().ds9TrashFolder();
  const std::string precious = sandbox.write("home/Documents/Precious/letter.pdf", "letter");
  // The link must be in place before the first DsTrashFolder call, which would otherwise make a
  // real folder there.
  fs::create_directories(fs::path(ds9Trash).parent_path());
  fs::create_symlink(sandbox.path("home/Documents/Precious"), ds9Trash);

  // Called directly, the emptying step refuses a link; DsTrashFolder then puts the link itself in
  // the desktop Trash and makes a real folder in its place.
  EXPECT_FALSE(u.moveDsTrashFilesToSystemTrash(ds9Trash));
  EXPECT_EQ(u.DsTrashFolder(), ds9Trash);
  EXPECT_EQ(readAll(precious), "letter");
  // symlink_status does not follow links, so a link left here would fail the check even though it
  // points at a folder.
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(ds9Trash)));
  EXPECT_TRUE(fs::is_empty(ds9Trash));
  const std::string trashed = suite::files::homeTrashFolder() + "/files/Ds9Trash";
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(trashed)));
  EXPECT_EQ(fs::read_symlink(trashed), sandbox.path("home/Documents/Precious"));
  // The letter must not turn up in the Trash on its own, which would mean the emptying had gone
  // through the link.
  EXPECT_FALSE(fs::exists(suite::files::homeTrashFolder() + "/files/letter.pdf"));
}
