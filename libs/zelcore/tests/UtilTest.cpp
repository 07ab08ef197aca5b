/*
 * Runs the file, folder, temp name and clock helpers against real files in a sandbox folder and
 * checks the outcome through the file system itself. Paths become FSSpec records through specFor,
 * and names travel as length-prefixed strings that pascal turns back. Most helpers answer nonzero
 * for success and hand results back through pointers. The later tests build on one another's
 * subject: temp names carry the tick count, temp files lie in a ZelTempFile folder under a base,
 * and the sweep clears stale ones from there.
 */
#include "libs/zelcore/tests/ZelTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace zeltest;
using suite::test::SandboxTest;

namespace {

class ZelUtilTest : public SandboxTest {};

// Byte 0 holds the length and the text starts at byte 1 with no terminator, so the length has to
// be passed on.
std::string pascal(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// The leading 11 counts the letters that follow and must change along with the name.
Str255 kTempName = {11, 'Z', 'e', 'l', 'T', 'e', 'm', 'p', 'F', 'i', 'l', 'e'};

// A path that does not exist yet gives fnfErr but still fills the record; tests that go on to
// create the file depend on that.
FSSpec specFor(const std::string& path) {
  FSSpec s{};
  OSErr err = FSPathMakeSpec(path.c_str(), &s);
  EXPECT_TRUE(err == noErr || err == fnfErr) << path;
  return s;
}

TEST_F(ZelUtilTest, TempNamesOfOneTickDifferBy13PerIndex) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The tick is read before and after the two names. Only if both readings agree is it known
    // which tick the names were built from; otherwise the round is repeated, up to 100 times. At
    // tick 1000 the names are qx1000.tmp and qx1013.tmp.
    uint32_t before = 0, after = 0;
    Str255 a{}, b{};
    qxUtilGetTickCount(&before);
    ASSERT_TRUE(qxUtilGetRandomString(a, 0));
    ASSERT_TRUE(qxUtilGetRandomString(b, 1));
    qxUtilGetTickCount(&after);
    if (before != after) continue;  // the tick moved between the two names
    EXPECT_EQ(pascal(a), "qx" + std::to_string(before) + ".tmp");
    EXPECT_EQ(pascal(b), "qx" + std::to_string(before + 13) + ".tmp");
    return;
  }
  FAIL() << "the tick count never stood still";
}

TEST_F(ZelUtilTest, TickCountRunsAtSixtyASecond) {
  uint32_t a = 0, b = 0;
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(qxUtilGetTickCount(&a));
  ::usleep(120000);
  ASSERT_TRUE(qxUtilGetTickCount(&b));
  double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 120 ms at 60 ticks a second is 7.2 ticks, and 6 leaves room for rounding. The upper bound uses
  // the measured time, because a sleep may last longer than asked.
  EXPECT_GE(b - a, 6u);
  EXPECT_LE(b - a, static_cast<uint32_t>(elapsed * 60) + 2);
}

TEST_F(ZelUtilTest, NullArgumentsAnswerFalse) {
  EXPECT_EQ(qxUtilGetApCreater(nullptr), 0);
  EXPECT_EQ(qxUtilGetApFileSpec(nullptr), 0);
  EXPECT_EQ(qxUtilGetRandomString(nullptr, 0), 0);
  EXPECT_EQ(qxUtilGetMemFreeSpace(nullptr), 0);
  EXPECT_EQ(qxUtilOpen(nullptr, 1, nullptr), 0);
  EXPECT_EQ(qxUtilDelete(nullptr), 0);
  EXPECT_EQ(qxUtilGetFolderInFolder(nullptr, kTempName, nullptr), 0);
  // This call answers 1 for failure and 0 for success, the other way round from its neighbours.
  EXPECT_EQ(qxUtilGetFullPathFromFSSpec_OSX(nullptr, nullptr), 1);
  EXPECT_EQ(qxUtilGetZELErr(), 0);
}

TEST_F(ZelUtilTest, RunningProgramAndFreeSpace) {
  FSSpec self{};
  ASSERT_TRUE(qxUtilGetApFileSpec(&self));
  // On Linux /proc/self/exe links to the running program, which gives an independent answer to
  // compare with.
  EXPECT_EQ(std::string(self.path), std::filesystem::read_symlink("/proc/self/exe").string());
  Str255 name{};
  ASSERT_TRUE(qxUtilGetFileSpecName(&self, name));
  EXPECT_EQ(pascal(name), programName());
  OSType creator = 0;
  ASSERT_TRUE(qxUtilGetApCreater(&creator));
  // The creator code comes from the start of the program's own name; the sweep tests below use it
  // to mark files as their own.
  EXPECT_EQ(creator, FourCharCode(programName().c_str()));

  uint32_t mem = 0;
  ASSERT_TRUE(qxUtilGetMemFreeSpace(&mem));
  EXPECT_GT(mem, 0u);
  uint32_t disk = 0;
  ASSERT_TRUE(qxUtilGetDiskFreeSpace(self.vRefNum, &disk));
  EXPECT_GT(disk, 0u);
  int16_t from = self.vRefNum, to = 0;
  ASSERT_TRUE(qxUtilGetVolSpec(&from, &to));
  EXPECT_EQ(to, from);
}

TEST_F(ZelUtilTest, FileCallsReadWriteAndResize) {
  FSSpec spec = specFor(sandbox.path("f.bin"));
  ASSERT_TRUE(qxUtilCreate(&spec, FourCharCode("ABCD"), FourCharCode("TEXT")));
  int16_t ref = 0;
  ASSERT_TRUE(qxUtilOpen(&spec, 3, &ref));
  // References start at 1, which leaves 0 to mean no file. Closing 0 succeeds as a no-op below,
  // while reading or resizing 0 fails.
  EXPECT_GE(ref, 1);
  // The count goes both ways: the bytes wanted on entry, the bytes moved on return. It must be set
  // again before each call.
  int32_t n = 10;
  ASSERT_TRUE(qxUtilWrite(ref, &n, const_cast<char*>("0123456789")));
  EXPECT_EQ(n, 10);
  // The second argument picks the origin: 1 is the start, 2 the end and 3 the current position.
  ASSERT_TRUE(qxUtilSetFPos(ref, 1, 2));
  char buf[16] = {};
  n = 3;
  ASSERT_TRUE(qxUtilRead(ref, &n, buf));
  EXPECT_EQ(std::string(buf, 3), "234");
  ASSERT_TRUE(qxUtilSetFPos(ref, 3, 2));  // from the current position (5) on
  // Reading three bytes from 2 left the position at 5; two more make 7, so the next bytes are 7
  // and 8.
  n = 2;
  ASSERT_TRUE(qxUtilRead(ref, &n, buf));
  EXPECT_EQ(std::string(buf, 2), "78");
  ASSERT_TRUE(qxUtilSetFPos(ref, 2, -1));  // from the end
  // One byte before the end of ten only the 9 is left. The call fails, yet it still delivers that
  // byte and reports a count of 1.
  n = 4;
  EXPECT_FALSE(qxUtilRead(ref, &n, buf));  // reaching the end is an error
  EXPECT_EQ(n, 1);
  EXPECT_EQ(buf[0], '9');
  EXPECT_FALSE(qxUtilSetFPos(ref, 1, 11));  // past the end
  EXPECT_FALSE(qxUtilSetFPos(ref, 1, -1));

  // The arguments are offset, then count. Writing xy at 4 turns the contents into 0123xy6789, so
  // four bytes from 3 read 3xy6.
  ASSERT_TRUE(qxUtilWriteFile(ref, 4, 2, const_cast<char*>("xy")));
  ASSERT_TRUE(qxUtilReadFile(ref, 3, 4, buf));
  EXPECT_EQ(std::string(buf, 4), "3xy6");
  // Bytes 8 to 11 would run past the ten in the file, so the read is refused.
  EXPECT_FALSE(qxUtilReadFile(ref, 8, 4, buf));
  // Expanding and reducing take a difference, not a new size: 10 + 6 = 16, then 16 - 12 = 4.
  // Taking 5 from 4 fails, while qxUtilSetEOF takes the size itself.
  ASSERT_TRUE(qxUtilExpandFile(ref, 6));
  EXPECT_EQ(sizeOf(spec.path), 16u);
  ASSERT_TRUE(qxUtilReduceFile(ref, 12));
  EXPECT_EQ(sizeOf(spec.path), 4u);
  EXPECT_FALSE(qxUtilReduceFile(ref, 5));
  ASSERT_TRUE(qxUtilSetEOF(ref, 100));
  EXPECT_EQ(sizeOf(spec.path), 100u);
  ASSERT_TRUE(qxUtilClose(ref));
  EXPECT_FALSE(qxUtilClose(ref));  // no longer open
  EXPECT_TRUE(qxUtilClose(0));
  EXPECT_FALSE(qxUtilSetEOF(0, 100));
  n = 1;
  EXPECT_FALSE(qxUtilRead(0, &n, buf));

  // Read permission reads and does not write.
  ASSERT_TRUE(qxUtilOpen(&spec, 1, &ref));
  n = 1;
  EXPECT_FALSE(qxUtilWrite(ref, &n, buf));
  qxUtilClose(ref);
  // Opening does not create: a file that is absent is an error.
  FSSpec missing = specFor(sandbox.path("missing"));
  EXPECT_FALSE(qxUtilOpen(&missing, 1, &ref));
}

TEST_F(ZelUtilTest, CreateReplacesAndDeleteRemovesOpenFiles) {
  std::string path = sandbox.write("old.txt", "old contents");
  FSSpec spec = specFor(path);
  // Creating over an existing file succeeds and empties it.
  ASSERT_TRUE(qxUtilCreate(&spec, FourCharCode("ABCD"), FourCharCode("TEXT")));
  EXPECT_EQ(sizeOf(path), 0u);
  char code[4];
  // The creator is kept in an extended attribute. Not all file systems offer those, so it is
  // checked only where it can be read.
  if (::getxattr(path.c_str(), "user.mac.creator", code, 4) == 4) {
    EXPECT_EQ(std::string(code, 4), "ABCD");
  }

  int16_t ref = 0;
  ASSERT_TRUE(qxUtilOpen(&spec, 2, &ref));
  // The name can be removed while the file is open; the reference stays valid until closed, but a
  // second delete finds nothing.
  EXPECT_TRUE(qxUtilDelete(&spec));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(qxUtilDelete(&spec));
  qxUtilClose(ref);

  // Creates the file, sets its size and leaves it open in ref, in one call. Its permissions are
  // for the owner alone.
  ASSERT_TRUE(qxUtilCreateFile(&spec, 4096, &ref));
  EXPECT_EQ(sizeOf(path), 4096u);
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // This form of delete needs the open reference; with 0 it fails and the file stays.
  EXPECT_FALSE(qxUtilDeleteFile(&spec, 0));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(qxUtilDeleteFile(&spec, ref));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ZelUtilTest, FullPathFitsIn1024Bytes) {
  char out[1024];
  FSSpec spec = specFor(sandbox.path("a"));
  ASSERT_EQ(qxUtilGetFullPathFromFSSpec_OSX(&spec, out), 0);
  EXPECT_EQ(std::string(out), std::string(spec.path));
  // The slash and 1023 letters make 1024 characters, which with the terminator need 1025 bytes,
  // one more than the caller's buffer holds.
  std::string longPath = "/" + std::string(1023, 'x');
  std::memcpy(spec.path, longPath.c_str(), longPath.size() + 1);
  EXPECT_EQ(qxUtilGetFullPathFromFSSpec_OSX(&spec, out), 1);
}

TEST_F(ZelUtilTest, FoldersAreFoundOrMade) {
  FSSpec base = specFor(sandbox.root());
  FSSpec made{};
  ASSERT_TRUE(qxUtilGetFolderInFolder(&base, kTempName, &made));
  EXPECT_EQ(std::string(made.path), sandbox.path("ZelTempFile"));
  EXPECT_TRUE(std::filesystem::is_directory(made.path));
  FSSpec again{};
  // The first call made the folder; the second must find the same one instead of failing.
  ASSERT_TRUE(qxUtilGetFolderInFolder(&base, kTempName, &again));
  EXPECT_EQ(std::string(again.path), std::string(made.path));
  uint32_t id = 0;
  ASSERT_TRUE(qxUtilGetFolderID(&made, &id));
  struct stat st{};
  ::stat(made.path, &st);
  // The folder ID is the inode number cut to its low 31 bits, so it also fits a signed 32-bit
  // field.
  EXPECT_EQ(id, static_cast<uint32_t>(st.st_ino & 0x7FFFFFFF));

  // A name holding a path separator could lead out of the base folder, so it is refused.
  Str255 escape = {5, '.', '.', '/', 'x', 'y'};
  EXPECT_FALSE(qxUtilGetFolderInFolder(&base, escape, &again));
  sandbox.write("plain", "x");
  Str255 plain = {5, 'p', 'l', 'a', 'i', 'n'};
  // A plain file already has this name, so no folder can be found or made there.
  EXPECT_FALSE(qxUtilGetFolderInFolder(&base, plain, &again));

  FSSpec sub = specFor(sandbox.path("sub"));
  ASSERT_TRUE(qxUtilCreateFolder(&sub, &id));
  // Unlike qxUtilGetFolderInFolder, this call insists on making the folder and fails if it is
  // already there.
  EXPECT_FALSE(qxUtilCreateFolder(&sub, &id));

  FSSpec file{};
  ASSERT_TRUE(qxUtilGetFileInFolder(&made, &file, 2));
  EXPECT_EQ(std::filesystem::path(file.path).parent_path().string(), std::string(made.path));
  FSSpec temp{};
  // Without a base folder the temp file goes to the default temp folder, whose parent must be open
  // to its owner only.
  ASSERT_TRUE(qxUtilGetTempFile(&temp, nullptr, 0));
  EXPECT_EQ(std::filesystem::path(temp.path).parent_path().string(), defaultTempFolder());
  struct stat baseStat{};
  ASSERT_EQ(::stat(std::filesystem::path(defaultTempFolder()).parent_path().c_str(), &baseStat), 0);
  EXPECT_EQ(baseStat.st_mode & 0777, 0700u);
}

TEST_F(ZelUtilTest, TempFilesOfABaseFolderLieInItsTempFolder) {
  FSSpec base = specFor(sandbox.root());
  constexpr int32_t kCount = 6;
  FSSpec files[kCount]{};
  ASSERT_TRUE(qxUtilGetTempFiles(files, kCount, &base));
  std::set<std::string> names;
  for (const FSSpec& f : files) {
    const std::filesystem::path path(f.path);
    EXPECT_EQ(path.parent_path().string(), sandbox.path("ZelTempFile"));
    EXPECT_EQ(path.extension().string(), ".tmp");
    // The call only picks names, so a caller still has to create the files.
    EXPECT_FALSE(std::filesystem::exists(path)) << "named, not made";
    names.insert(path.filename().string());
  }
  // All six names may be built within one tick, so the index has to keep them apart.
  EXPECT_EQ(names.size(), static_cast<size_t>(kCount)) << "each its own name";
  FSSpec one{};
  ASSERT_TRUE(qxUtilGetTempFile(&one, &base, 0));
  EXPECT_EQ(std::filesystem::path(one.path).parent_path().string(), sandbox.path("ZelTempFile"));
  // Asking for no files succeeds, whereas a null array, a negative count or a base that is not a
  // folder fails.
  EXPECT_TRUE(qxUtilGetTempFiles(files, 0, &base));
  EXPECT_FALSE(qxUtilGetTempFiles(nullptr, 1, &base));
  EXPECT_FALSE(qxUtilGetTempFiles(files, -1, &base));
  sandbox.write("notAFolder", "x");
  FSSpec file = specFor(sandbox.path("notAFolder"));
  EXPECT_FALSE(qxUtilGetTempFiles(files, 1, &file));
}

TEST_F(ZelUtilTest, ApplicationAndPaletteFoldersLiveInTheLibrarysResources) {
  ::setenv("SUITE_PREFIX", sandbox.path("prefix").c_str(), 1);
  FSSpec palette{};
  // The folder does not exist beforehand; asking for it makes it, along with the folders above it.
  ASSERT_TRUE(qxGetPaletteFolder(&palette));
  EXPECT_EQ(std::string(palette.path), sandbox.path("prefix/share/zelcore/ZelPalette"));
  EXPECT_TRUE(std::filesystem::is_directory(palette.path));
  QX_CATALOG_INFO info{};
  Str255 name{};
  ASSERT_EQ(qxGetAppFolder(&info, name), noErr);
  EXPECT_EQ(std::string(info.path), sandbox.path("prefix/share/zelcore"));
  EXPECT_EQ(pascal(name), "zelcore");
  EXPECT_EQ(info.ioFDirIndex, -1);
  FSSpec other{};
  Str255 folder = {3, 'a', 'b', 'c'};
  ASSERT_TRUE(qxUtilGetFolderInApFolder(folder, &other));
  EXPECT_EQ(std::string(other.path), sandbox.path("prefix/share/zelcore/abc"));
  // A plain file in the palette folder's place: no folder can be made.
  ::setenv("SUITE_PREFIX", sandbox.path("prefix2").c_str(), 1);
  // The prefix has changed in mid-process, and the next call must follow the new value to meet
  // this file.
  sandbox.write("prefix2/share/zelcore/ZelPalette", "not a folder");
  EXPECT_FALSE(qxGetPaletteFolder(&palette));
  ::unsetenv("SUITE_PREFIX");
}

TEST_F(ZelUtilTest, SweepTakesTenStaleFilesOfThisProgramAtATime) {
  FSSpec base = specFor(sandbox.root());
  FSSpec temp{};
  ASSERT_TRUE(qxUtilGetFolderInFolder(&base, kTempName, &temp));
  OSType mine = 0;
  qxUtilGetApCreater(&mine);
  // These files are created without being held open, so they count as left over. The foreign one
  // differs only in its creator.
  for (int i = 0; i < 15; ++i) {
    FSSpec f = specFor(std::string(temp.path) + "/qx" + std::to_string(1000 + i) + ".tmp");
    ASSERT_TRUE(qxUtilCreate(&f, mine, FourCharCode("????")));
  }
  FSSpec foreign = specFor(std::string(temp.path) + "/qx5.tmp");
  ASSERT_TRUE(qxUtilCreate(&foreign, FourCharCode("Othr"), FourCharCode("????")));
  char probe[4];
  // Without extended attributes the creator cannot tell the foreign file apart, so the counts
  // below would not hold.
  if (::getxattr(foreign.path, "user.mac.creator", probe, 4) != 4) GTEST_SKIP() << "no extended attributes here";
  // One sweep removes at most ten, so 16 files become 6. The second takes the remaining five and
  // leaves the foreign one, and the third finds nothing to do.
  EXPECT_EQ(qxUtilDelPreTmpFile(&base), 10);
  EXPECT_EQ(filesIn(temp.path).size(), 6u);
  EXPECT_EQ(qxUtilDelPreTmpFile(&base), 5);
  EXPECT_EQ(filesIn(temp.path), std::vector<std::string>{"qx5.tmp"});
  EXPECT_EQ(qxUtilDelPreTmpFile(&base), 0);
}

TEST_F(ZelUtilTest, SweepLeavesTheFilesOfARunningInstance) {
  FSSpec base = specFor(sandbox.root());
  FSSpec temp{};
  ASSERT_TRUE(qxUtilGetFolderInFolder(&base, kTempName, &temp));
  // A temp file a running instance holds open, as its block memory does.
  FSSpec live = specFor(std::string(temp.path) + "/qx2000.tmp");
  int16_t ref = 0;
  // Keeping ref open until the end is what marks this file as in use; closing it before the sweep
  // would spoil the test.
  ASSERT_TRUE(qxUtilCreateFile(&live, 4096, &ref));
  // One left by an instance that is gone: made by a child process that ended.
  FSSpec left = specFor(std::string(temp.path) + "/qx2001.tmp");
  // The child gets its own process so that its hold on the file ends with it. It leaves through
  // _exit, which skips the exit handlers and buffers it shares with the test run.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int16_t childRef = 0;
    ::_exit(qxUtilCreateFile(&left, 4096, &childRef) ? 0 : 1);
  }
  int status = 0;
  // The sweep must wait until the child has ended, or its file would still count as held by a
  // running instance.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  OSType mine = 0;
  qxUtilGetApCreater(&mine);
  char probe[4];
  // This only words the failure message; the sweep must remove exactly one file whether or not
  // creators can be stored.
  const bool creators = ::getxattr(left.path, "user.mac.creator", probe, 4) == 4;
  EXPECT_EQ(qxUtilDelPreTmpFile(&base), 1) << (creators ? "by creator" : "by name");
  EXPECT_EQ(filesIn(temp.path), std::vector<std::string>{"qx2000.tmp"});
  // The owner can still delete its file through the reference, which leaves the folder empty.
  EXPECT_TRUE(qxUtilDeleteFile(&live, ref));
  EXPECT_TRUE(filesIn(temp.path).empty());
}

}  // namespace
