/*
 * Exercises the file layer on a real sandbox folder: standard folders, path handling, moves,
 * copies, atomic writes, specs and error codes. Most tests set up files, make one call, then check
 * both its OSErr and what is left on disk, since a refusal must not damage source or target.
 * Conditions that are hard to bring about, such as a full disk or a kernel copy that stops early,
 * are forced through the seams functions. Those settings outlast the call, so each test that makes
 * one puts it back.
 */
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

using namespace suite::files;
using suite::test::readAll;
using suite::test::SandboxTest;

TEST_F(SandboxTest, UserFoldersFollowXdg) {
  EXPECT_EQ(preferencesFolder(), sandbox.path("home/.config"));
  EXPECT_EQ(cacheFolder(), sandbox.path("home/.cache"));
  EXPECT_EQ(documentsFolder(), sandbox.path("home/Documents"));
  // The same call gives a new answer once user-dirs.dirs exists, so the first result must not be
  // remembered.
  sandbox.write("home/.config/user-dirs.dirs", "# x\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  EXPECT_EQ(documentsFolder(), sandbox.path("home/Papers"));
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and the default
  // under the home folder stands.
  EXPECT_EQ(preferencesFolder(), sandbox.path("home/.config"));
}

TEST_F(SandboxTest, NormalizeMakesOnePathForOneFile) {
  sandbox.write("a/b/file", "x");
  std::filesystem::create_symlink(sandbox.path("a/b"), sandbox.path("link"));
  const std::string want = sandbox.path("a/b/file");
  for (std::string p : {sandbox.path("a/b/file"), sandbox.path("a/./b/../b/file"), sandbox.path("link/file"),
                        sandbox.path("a/b/file/")})
    EXPECT_EQ(normalizePath(p), want) << p;
  // The last piece need not exist. The link in the part that does exist is still resolved, so
  // link/not-yet becomes a/b/not-yet.
  EXPECT_EQ(normalizePath(sandbox.path("link/not-yet")), sandbox.path("a/b/not-yet"));
  EXPECT_EQ(normalizePath("/"), "/");
  // Relative paths are taken from the current folder, which is a setting of the whole process.
  std::filesystem::current_path(sandbox.path("a"));
  EXPECT_EQ(normalizePath("b/file"), want);
}

TEST(Files, PathPieces) {
  EXPECT_EQ(parentPath("/a/b/c"), "/a/b");
  EXPECT_EQ(parentPath("/a"), "/");
  EXPECT_EQ(fileName("/a/b.tif"), "b.tif");
  EXPECT_EQ(joinPath("/a/", "/b"), "/a/b");
  // Only the last dot splits, so "scan.tar.gz" gives "scan.tar" and "gz". A leading dot, as in
  // ".hidden", starts a name and not an extension.
  EXPECT_EQ(splitExtension("scan.tar.gz"), (std::pair<std::string, std::string>{"scan.tar", "gz"}));
  EXPECT_EQ(splitExtension(".hidden"), (std::pair<std::string, std::string>{".hidden", ""}));
  EXPECT_EQ(splitExtension("noext"), (std::pair<std::string, std::string>{"noext", ""}));
}

TEST(Files, FileUrlsEscapeEveryByteThatCouldEndOrSplitThem) {
  EXPECT_EQ(fileURL("/a/b-c_d.e~f"), "file:///a/b-c_d.e~f");
  EXPECT_EQ(fileURL("/my picture; $(x).jpg"), "file:///my%20picture%3B%20%24%28x%29.jpg");
  EXPECT_EQ(fileURL("/%#?&'\""), "file:///%25%23%3F%26%27%22");
  EXPECT_EQ(fileURL("/\xC3\xA9"), "file:///%C3%A9");  // UTF-8 bytes one by one
}

TEST_F(SandboxTest, MoveOntoATakenNameFailsAndKeepsBothFiles) {
  std::string a = sandbox.write("a.txt", "first");
  std::string b = sandbox.write("b.txt", "second");
  // A plain rename would silently replace b.txt; the move has to refuse instead.
  EXPECT_EQ(moveNoReplace(a, b), dupFNErr);
  EXPECT_EQ(readAll(a), "first");
  EXPECT_EQ(readAll(b), "second");

  sandbox.write("dir1/x", "1");
  sandbox.write("dir2/y", "2");
  // Neither a merge nor a replacement is allowed for folders: x must still be in dir1 and y in
  // dir2.
  EXPECT_EQ(moveNoReplace(sandbox.path("dir1"), sandbox.path("dir2")), dupFNErr);
  EXPECT_TRUE(exists(sandbox.path("dir1/x")));
  EXPECT_TRUE(exists(sandbox.path("dir2/y")));

  EXPECT_EQ(moveNoReplace(a, sandbox.path("c.txt")), noErr);
  EXPECT_FALSE(exists(a));
  EXPECT_EQ(readAll(sandbox.path("c.txt")), "first");
  EXPECT_EQ(moveNoReplace(sandbox.path("missing"), sandbox.path("d")), fnfErr);
  // With the source present, the missing folder of the target is what gets reported, as dirNFErr
  // and not fnfErr.
  EXPECT_EQ(moveNoReplace(b, sandbox.path("nofolder/d")), dirNFErr);
}

// Copies and moves check nothing before they try: each refusal must still
// come with its own answer, in the order source, target, target folder, and
// leave whatever stood at the target as it was.
TEST_F(SandboxTest, CopyAndMoveRefusalsKeepTheirAnswersAndTheTarget) {
  const std::string file = sandbox.write("src/file.txt", "source");
  sandbox.write("src/tree/inner.txt", "inner");
  const std::string taken = sandbox.write("dst/taken.txt", "kept");
  sandbox.write("dst/folder/old.txt", "old");
  const std::string pipe = sandbox.path("src/pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The link points nowhere, so a check that follows links would call the name free. It must count
  // as taken and stay a link.
  std::filesystem::create_symlink(sandbox.path("nowhere"), sandbox.path("dst/dangling"));
  struct Row {
    const char* what;
    std::string from, to;
    OSErr copy, move;  // the answers of copyNoReplace and moveNoReplace
  };
  // The rows share their files, so order matters: the last one really moves the pipe away and must
  // come after the other pipe row. The second row has both source and target folder missing and
  // expects fnfErr, which shows that the source is answered for first. Copying a pipe gives
  // paramErr, while moving it within a file system only renames it.
  const std::vector<Row> rows = {
      {"missing source", sandbox.path("src/missing"), sandbox.path("dst/new"), fnfErr, fnfErr},
      {"missing source, missing folder", sandbox.path("src/missing"), sandbox.path("none/new"), fnfErr, fnfErr},
      {"taken name", file, taken, dupFNErr, dupFNErr},
      {"dangling link at the name", file, sandbox.path("dst/dangling"), dupFNErr, dupFNErr},
      {"folder onto a folder", sandbox.path("src/tree"), sandbox.path("dst/folder"), dupFNErr, dupFNErr},
      {"missing target folder", file, sandbox.path("none/new.txt"), dirNFErr, dirNFErr},
      {"a file for the target folder", file, taken + "/new.txt", dirNFErr, dirNFErr},
      {"pipe onto a taken name", pipe, taken, dupFNErr, dupFNErr},
      {"pipe to a free name", pipe, sandbox.path("dst/pipe"), paramErr, noErr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(copyNoReplace(r.from, r.to), r.copy);
    EXPECT_EQ(readAll(taken), "kept");
    EXPECT_EQ(readAll(sandbox.path("dst/folder/old.txt")), "old");
    EXPECT_FALSE(exists(sandbox.path("dst/folder/inner.txt")));
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.path("dst/dangling")));
    // After dupFNErr something stood at the target already, so only the other refusals can be
    // checked for an empty place.
    if (r.copy != noErr && r.copy != dupFNErr) {
      EXPECT_FALSE(exists(r.to));  // nothing left behind
    }
    // The move uses the same two paths as the copy before it, so a copy that left something behind
    // would turn this answer into dupFNErr.
    EXPECT_EQ(moveNoReplace(r.from, r.to), r.move);
    EXPECT_EQ(readAll(taken), "kept");
    EXPECT_EQ(readAll(sandbox.path("dst/folder/old.txt")), "old");
    if (r.move != noErr) {
      // The source must be gone only where it never existed, which is the fnfErr case; every other
      // refusal has to leave it in place.
      EXPECT_EQ(exists(r.from), r.move != fnfErr);  // a refused move keeps its source
    }
  }
  EXPECT_EQ(readAll(file), "source");
  EXPECT_EQ(readAll(sandbox.path("src/tree/inner.txt")), "inner");
}

TEST_F(SandboxTest, MoveAcrossFileSystemsCopiesThenRemoves) {
  const std::string shm = "/dev/shm";
  // The test needs two file systems. Where /dev/shm is missing or on the sandbox's volume, the
  // move would be a plain rename and prove nothing here.
  if (!isDirectory(shm) || sameVolume(shm, sandbox.root())) GTEST_SKIP() << "no second file system here";
  sandbox.write("tree/sub/f.bin", std::string(300000, 'z'));
  sandbox.write("tree/g.txt", "g");
  ::chmod(sandbox.path("tree/g.txt").c_str(), 0600);
  // This folder lies outside the sandbox, so the test removes it itself at the end.
  std::string dest = makeTemporaryFolder(shm, "suite-move-");
  ASSERT_FALSE(dest.empty());
  EXPECT_EQ(moveNoReplace(sandbox.path("tree"), dest + "/tree"), noErr);
  EXPECT_FALSE(exists(sandbox.path("tree")));
  EXPECT_EQ(readAll(dest + "/tree/sub/f.bin"), std::string(300000, 'z'));
  struct stat st{};
  ASSERT_EQ(::stat((dest + "/tree/g.txt").c_str(), &st), 0);
  // The copy has to carry the permissions along: g.txt was set to 0600 before the move.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Back again onto a taken name: refused, nothing lost.
  sandbox.write("tree", "occupied");
  EXPECT_EQ(moveNoReplace(dest + "/tree", sandbox.path("tree")), dupFNErr);
  EXPECT_TRUE(exists(dest + "/tree/g.txt"));
  removeAll(dest);
}

TEST_F(SandboxTest, MakeFoldersStopsAtAPlainFile) {
  EXPECT_EQ(makeFolders(sandbox.path("x/y/z")), noErr);
  EXPECT_TRUE(isDirectory(sandbox.path("x/y/z")));
  sandbox.write("plain", "f");
  // The plain file is reported as errFSNotAFolder, and the read below shows that it was not
  // replaced by a folder.
  EXPECT_EQ(makeFolders(sandbox.path("plain/sub")), errFSNotAFolder);
  EXPECT_EQ(readAll(sandbox.path("plain")), "f");
}

TEST_F(SandboxTest, AtomicWriteReplacesWholeAndCleansUp) {
  std::string p = sandbox.path("f.txt");
  ASSERT_EQ(writeFileAtomically(p, std::string_view("one")), noErr);
  ASSERT_EQ(writeFileAtomically(p, std::string_view("two, longer")), noErr);
  EXPECT_EQ(readAll(p), "two, longer");
  int n = 0;
  // Adds one for each name starting with a dot, so a hidden working file left beside the target
  // would show up in n.
  for (auto& e : std::filesystem::directory_iterator(sandbox.root())) n += e.path().filename().string()[0] == '.';
  EXPECT_EQ(n, 0);
  std::string bytes;
  EXPECT_EQ(readFile(sandbox.path("none"), bytes), fnfErr);
}

TEST_F(SandboxTest, AtomicWriteKeepsLinksAndPipesWhatTheyAre) {
  // A link is written through: the user's file changes, the link stays.
  sandbox.write("real/page.txt", "old");
  const std::string link = sandbox.path("page-link.txt");
  std::filesystem::create_symlink(sandbox.path("real/page.txt"), link);
  ASSERT_EQ(writeFileAtomically(link, std::string_view("new")), noErr);
  // Replacing the link itself by a new file would also make the text readable through that name,
  // so the link and its target are checked separately.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readAll(sandbox.path("real/page.txt")), "new");

  // A pipe is written in place and stays a pipe (as a device would).
  const std::string fifo = sandbox.path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a pipe blocks until the other end is opened too, so the reader needs its own thread,
  // started before the write.
  std::thread reader([&] { received = readAll(fifo); });
  // The result is kept and checked only after the join: leaving the test with the thread still
  // joinable would end the program. The join also makes received complete before it is read.
  const OSErr err = writeFileAtomically(fifo, std::string_view("through the pipe"));
  reader.join();
  EXPECT_EQ(err, noErr);
  EXPECT_EQ(received, "through the pipe");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SandboxTest, FirstUnusedPathSkipsTakenNamesAndDanglingLinks) {
  sandbox.write("scan.tif", "");
  sandbox.write("scan_1.tif", "");
  std::filesystem::create_symlink(sandbox.path("gone"), sandbox.path("scan_2.tif"));
  // Number 0 is the bare name, later ones get a suffix: scan.tif, scan_1.tif, scan_2.tif and so
  // on.
  auto name = [&](int n) { return sandbox.path(n == 0 ? "scan.tif" : "scan_" + std::to_string(n) + ".tif"); };
  // The first two names are files and the third is a dangling link, which counts as taken, so 3 is
  // the first free number.
  EXPECT_EQ(firstUnusedPath(name), sandbox.path("scan_3.tif"));
  // Bounded at 2, the search meets only taken names and answers with an empty path.
  EXPECT_EQ(firstUnusedPath(name, 0, 2), "");
}

TEST_F(SandboxTest, SpecsCarryTheWholePath) {
  std::string longName(200, 'n');
  std::string p = sandbox.write(longName + ".tif", "x");
  FSSpec spec;
  ASSERT_EQ(FSPathMakeSpec(p.c_str(), &spec), noErr);
  EXPECT_STREQ(spec.path, p.c_str());
  char name[64];
  // The name has 204 characters and cannot fit in 64 bytes. The call fails rather than hand back a
  // shortened name, which could belong to another file.
  EXPECT_EQ(FSpGetName(&spec, name, sizeof name), bdNamErr);
  char big[512];
  ASSERT_EQ(FSpGetName(&spec, big, sizeof big), noErr);
  EXPECT_EQ(std::string(big), longName + ".tif");

  // With fnfErr the spec is still filled in, so a caller can use it to name a file about to be
  // created. A missing parent folder is a different answer, dirNFErr.
  EXPECT_EQ(FSPathMakeSpec(sandbox.path("new.tif").c_str(), &spec), fnfErr);
  EXPECT_STREQ(spec.path, sandbox.path("new.tif").c_str());
  EXPECT_EQ(FSPathMakeSpec(sandbox.path("no/dir/new.tif").c_str(), &spec), dirNFErr);
  // The name must be a single piece; one with a slash would reach into a subfolder.
  EXPECT_EQ(FSMakeSpecInFolder(sandbox.root().c_str(), "a/b", &spec), bdNamErr);
  std::string tooLong = "/" + std::string(SUITE_PATH_MAX, 'x');
  EXPECT_EQ(FSPathMakeSpec(tooLong.c_str(), &spec), bdNamErr);

  FSRef ref;
  // Starts at -1, which is neither answer, so the 1 below must have been written by the call.
  int dir = -1;
  ASSERT_EQ(FSPathMakeRef(sandbox.root().c_str(), &ref, &dir), noErr);
  EXPECT_EQ(dir, 1);
  EXPECT_EQ(FSPathMakeRef(sandbox.path("none").c_str(), &ref, &dir), fnfErr);
}

TEST(Files, ErrnoMapsToMacCodes) {
  EXPECT_EQ(OSErrFromErrno(ENOENT), fnfErr);
  EXPECT_EQ(OSErrFromErrno(EEXIST), dupFNErr);
  // A plain file in the middle of a path gives the same code as a missing folder.
  EXPECT_EQ(OSErrFromErrno(ENOTDIR), dirNFErr);
  EXPECT_EQ(OSErrFromErrno(EIO), ioErr);
  EXPECT_EQ(OSErrFromErrno(EFBIG), fsDataTooBigErr);
  EXPECT_EQ(FourCharCode("TIFF"), 0x54494646u);
}

// The kernel copies a file by pieces; where it cannot (another file system,
// an older kernel) the read/write loop copies the rest from where it stopped.
TEST_F(SandboxTest, ACopyIsWholeWhereverTheKernelStops) {
  // Three pieces of 131072 bytes and 17 more, 393233 in all, so the copy has to end on a short
  // piece.
  std::string bytes(3 * 131072 + 17, '\0');
  // The pattern repeats only after 2^21 bytes, more than the file holds, so a piece copied from
  // the wrong offset or written twice changes the result.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string from = sandbox.write("from/scan.tif", bytes);
  const struct {
    const char* name;
    std::uint64_t limit;
  } cases[] = {{"kernel throughout", UINT64_MAX}, {"no kernel copy", 0}, {"kernel stops after a piece", 131072},
               {"kernel stops mid-piece", 1000}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit is how far the kernel copy gets before the loop takes over. With 1000, the loop
    // must go on at byte 1000; starting again at 0 or at the next piece would spoil the file.
    seams::setKernelCopyLimit(c.limit);
    const std::string to = sandbox.path("to" + std::to_string(n++));
    std::uint64_t last = 0, total = 0;
    EXPECT_EQ(copyWithProgress(sandbox.path("from"), to,
                               [&](std::uint64_t done, std::uint64_t all) {
                                 // Each report must be above the one before, and the first above
                                 // 0. Together with the check of last below, this shows that bytes
                                 // copied by the kernel and by the loop are counted once each.
                                 EXPECT_GT(done, last);
                                 last = done, total = all;
                                 return true;
                               }),
              noErr);
    seams::setKernelCopyLimit(UINT64_MAX);
    EXPECT_EQ(readAll(to + "/scan.tif"), bytes);
    EXPECT_EQ(last, bytes.size());
    // The folder holds one file, so the total of the tree is that file's size.
    EXPECT_EQ(total, bytes.size());
  }
}

// A failed tree copy names the entry that would not go, not the folder it
// was in, so that a message can tell the user which file; the partial copy
// goes and the source stays.
TEST_F(SandboxTest, AFailedTreeCopyNamesTheFileThatWouldNotGo) {
  sandbox.write("from/a.txt", "a");
  sandbox.write("from/deep/er/memo.m4a", "memo");
  sandbox.write("from/z.txt", "z");
  const struct {
    const char* failing;  // the end of the target path whose writes fail
    std::string named;    // the entry of the source the copy answers
  } cases[] = {{"/deep/er/memo.m4a", sandbox.path("from/deep/er/memo.m4a")}, {"/a.txt", sandbox.path("from/a.txt")}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    // The seam is asked with the target path and answers an errno value, 0 meaning that the write
    // may go on. ENOSPC reaches the caller as dskFulErr.
    seams::setWriteFailure([&](const std::string& target) { return target.ends_with(c.failing) ? ENOSPC : 0; });
    const std::string to = sandbox.path("to" + std::to_string(n++));
    // A value that is no path, to show that the copy really sets it.
    std::string failed = "stale";
    EXPECT_EQ(copyWithProgress(sandbox.path("from"), to, [](std::uint64_t, std::uint64_t) { return true; }, &failed),
              dskFulErr);
    seams::setWriteFailure(nullptr);
    EXPECT_EQ(failed, c.named);
    // Entries copied before the failure must go as well, including the folders made on the way
    // down to memo.m4a.
    EXPECT_FALSE(exists(to));
  }
  std::string failed = "stale";
  EXPECT_EQ(copyWithProgress(sandbox.path("from"), sandbox.path("whole"), {}, &failed), noErr);
  // Success clears the name, so a caller never sees one from an earlier failure. This copy also
  // runs without a progress function.
  EXPECT_EQ(failed, "");
}
