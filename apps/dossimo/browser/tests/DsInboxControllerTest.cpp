// Inboxes over real folders: files are taken once their writer closed them,
// at start-up once they stopped changing; clashes get unique names; locked
// files are unlocked; a failed move leaves the source; settings naming
// missing or relative folders are switched off.
#include "apps/dossimo/browser/DsInboxController.h"

#include "apps/dossimo/core/DsEnvironment.h"
#include "platform/events/tests/FakeLoop.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files = suite::files;
namespace plist = suite::plist;

namespace {

// Runs the inbox controller over two real folders in a sandbox: scans, which is watched, and
// library, which receives the files. Each test first writes a settings file, then builds a
// controller on a hand-driven loop and calls initInboxOptions, because that call reads the
// settings. From there a test moves things along itself, either with readEvents for files that
// arrive later or by advancing the loop's clock for files already there at start. Results are read
// back from the disk, so a file counts as moved only when its bytes are in the library.
class DsInboxTest : public suite::test::SandboxTest {
 protected:
  suite::events::test::FakeLoop loop;
  std::string inbox, library;

  void SetUp() override {
    DsEnvironment::defaultDsEnvironment().initDsWorkDir();
    inbox = files::normalizePath(sandbox.root()) + "/scans";
    library = files::normalizePath(sandbox.root()) + "/library";
    files::makeFolders(inbox);
    files::makeFolders(library);
  }
  // Builds one settings entry. The watched folder goes under inboxPath and the folder that
  // receives the files under lastQuitInboxPath; passing 0 for on leaves both paths in place but
  // clears allowInbox.
  static plist::Dict entry(const std::string& in, const std::string& lib, int on = 1) {
    plist::Dict e;
    e.set("allowInbox", on);
    e.set("allowSetInboxPath", on);
    e.set("inboxPath", in);
    e.set("lastQuitInboxPath", lib);
    return e;
  }
  void writeSettings(const plist::Dict& settings) {
    ASSERT_EQ(plist::writeFile(DsEnvironment::defaultDsEnvironment().dsDialogSettingFile(), plist::Value(settings)), 0);
  }
  // A file that can't be read, or whose root is no dictionary, comes back as an empty dictionary,
  // so a caller sees missing entries rather than a null pointer.
  plist::Dict settings() const {
    plist::Value v;
    plist::readFile(DsEnvironment::defaultDsEnvironment().dsDialogSettingFile(), v);
    return v.get<plist::Dict>() ? *v.get<plist::Dict>() : plist::Dict{};
  }
  // A missing file reads as empty text, so comparing with non-empty contents also proves that the
  // file exists.
  static std::string bytes(const std::string& p) {
    std::string b;
    files::readFile(p, b);
    return b;
  }
};

TEST_F(DsInboxTest, ClosedFilesMoveSubfoldersStayClashesGetUniqueNamesLockedFilesUnlock) {
  plist::Dict s;
  s.set("Scans", entry(inbox, library));
  writeSettings(s);
  DsInboxController c(loop);
  c.initInboxOptions();
  ASSERT_EQ(c.watchedPaths(), std::vector<std::string>{inbox});

  // The older b.pdf has to be in the library before events are read, since it causes the clash
  // that turns the incoming b.pdf into b_1.pdf.
  sandbox.write("library/b.pdf", "older");
  for (const char* n : {"a.jpg", "b.pdf", "c.txt"}) sandbox.write(std::string("scans/") + n, n);
  files::makeFolders(inbox + "/sub");
  sandbox.write("scans/locked.tif", "locked");
  // With mode 0444 the file has no write bit for anyone. The check after the move looks for the
  // owner's write bit on the moved copy.
  ASSERT_EQ(::chmod((inbox + "/locked.tif").c_str(), 0444), 0);
  c.readEvents();
  EXPECT_EQ(bytes(library + "/a.jpg"), "a.jpg");
  EXPECT_EQ(bytes(library + "/b.pdf"), "older");
  EXPECT_EQ(bytes(library + "/b_1.pdf"), "b.pdf");
  EXPECT_EQ(bytes(library + "/c.txt"), "c.txt");
  EXPECT_EQ(bytes(library + "/locked.tif"), "locked");
  struct stat st{};
  ASSERT_EQ(::stat((library + "/locked.tif").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  EXPECT_TRUE(files::isDirectory(inbox + "/sub"));
  EXPECT_FALSE(files::exists(inbox + "/a.jpg"));

  // A file written in three pieces moves only once its writer closed it.
  const std::string growing = inbox + "/pages.tif";
  // The descriptor stays open through all three writes of 4096 bytes. Events are read after each
  // piece, and the file must still be in the inbox each time, although it already has contents.
  const int fd = ::open(growing.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  std::string written;
  for (int piece = 0; piece < 3; ++piece) {
    const std::string chunk(4096, static_cast<char>('a' + piece));
    ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    written += chunk;
    c.readEvents();
    EXPECT_TRUE(files::exists(growing));
  }
  ::close(fd);
  c.readEvents();
  EXPECT_FALSE(files::exists(growing));
  EXPECT_EQ(bytes(library + "/pages.tif"), written);

  // A link moves as a link.
  ASSERT_EQ(::symlink("/nowhere/target", (inbox + "/link.pdf").c_str()), 0);
  c.readEvents();
  // readlink adds no terminating zero. The buffer is zeroed and one byte is held back so that the
  // string comparison below ends properly.
  char target[64] = {};
  EXPECT_GT(::readlink((library + "/link.pdf").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "/nowhere/target");

  // A move that fails leaves the source where it is.
  c.setMoveOperation([](const std::string&, const std::string&) { return OSErr(ioErr); });
  // The replaced move operation reports ioErr without touching the disk, so the file must remain
  // in the inbox with its contents and no copy may appear in the library.
  sandbox.write("scans/kept.jpg", "kept");
  c.readEvents();
  EXPECT_EQ(bytes(inbox + "/kept.jpg"), "kept");
  EXPECT_FALSE(files::exists(library + "/kept.jpg"));
}

TEST_F(DsInboxTest, AtStartFilesMoveOnceTheyHeldStillForTwoSeconds) {
  sandbox.write("scans/old.jpg", "old");
  sandbox.write("scans/busy.tif", "1");
  plist::Dict s;
  s.set("Scans", entry(inbox, library));
  writeSettings(s);
  DsInboxController c(loop);
  c.initInboxOptions();
  EXPECT_TRUE(files::exists(inbox + "/old.jpg"));  // not before the wait
  sandbox.write("scans/busy.tif", "12");           // still being written
  loop.advanceTo(2.0);
  EXPECT_EQ(bytes(library + "/old.jpg"), "old");
  EXPECT_TRUE(files::exists(inbox + "/busy.tif"));
  loop.advanceTo(4.0);
  EXPECT_EQ(bytes(library + "/busy.tif"), "12");
}

// Each entry is unusable for its own reason: a missing library, relative paths, allowInbox at 0,
// and a string where a dictionary belongs. The first two get their switch cleared and both paths
// blanked in the file.
TEST_F(DsInboxTest, MissingRelativeOrDamagedSettingsAreSwitchedOffOrIgnored) {
  plist::Dict s;
  s.set("Gone", entry(inbox, library + "/deleted"));
  s.set("Relative", entry("scans", "library"));
  s.set("Off", entry(inbox, library, 0));
  s.set("Odd", plist::Value(std::string("not a dictionary")));
  writeSettings(s);
  DsInboxController c(loop);
  c.initInboxOptions();
  EXPECT_TRUE(c.watchedPaths().empty());
  const plist::Dict after = settings();
  for (const char* name : {"Gone", "Relative"}) {
    const plist::Dict* e = after.dict(name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->integer("allowInbox"), 0) << name;
    EXPECT_EQ(e->string("inboxPath"), "") << name;
    EXPECT_EQ(e->string("lastQuitInboxPath"), "") << name;
  }
  // An entry that was already off keeps its paths, so turning it on again needs no new choice of
  // folder.
  EXPECT_EQ(after.dict("Off")->string("inboxPath"), inbox);

  // A damaged file is read as no settings: nothing watched, nothing written.
  ASSERT_EQ(files::writeFileAtomically(DsEnvironment::defaultDsEnvironment().dsDialogSettingFile(), "<plist><dict"), 0);
  DsInboxController d(loop);
  d.initInboxOptions();
  EXPECT_TRUE(d.watchedPaths().empty());
  EXPECT_EQ(bytes(DsEnvironment::defaultDsEnvironment().dsDialogSettingFile()), "<plist><dict");
}

}  // namespace
