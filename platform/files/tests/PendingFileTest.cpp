// A file written whole: the destination holds the old content or the whole
// new one, and no temporary file stays behind.
#include "platform/files/PendingFile.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using suite::files::PendingFile;
using suite::files::PendingFileOptions;
using suite::test::readAll;

// Directory iteration has no set order, so the names are sorted to compare with a fixed list.
// Hidden entries are listed too, which is why an exact match with {"page.tif"} also proves that no
// temporary is left.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The mask keeps the permission, setuid, setgid and sticky bits and drops the file type. A path
// that can't be read gives 0, which matches none of the modes expected below.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// SetUp makes the folder but not the file: dest is only a name until a test writes out/page.tif,
// which is the same place seen from the sandbox root.
class PendingFileTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    folder = sandbox.path("out");
    fs::create_directories(folder);
    dest = folder + "/page.tif";
  }
  std::string folder;
  std::string dest;
};

TEST_F(PendingFileTest, CommitPutsTheWholeFileInPlaceOfTheOld) {
  for (auto sync : {PendingFile::Sync::yes, PendingFile::Sync::no}) {
    // Written again on each pass, since the pass before left "new content" at the destination.
    sandbox.write("out/page.tif", "old");
    PendingFile pending(dest);
    ASSERT_TRUE(pending.isOpen()) << pending.error();
    EXPECT_EQ(fs::path(pending.temporaryPath()).parent_path(), fs::path(folder));
    // rfind with position 0 is a starts-with test. The temporary is the destination's name with a
    // dot in front and a changing part behind, in the same folder, so that the rename stays within
    // one file system.
    EXPECT_EQ(fs::path(pending.temporaryPath()).filename().string().rfind(".page.tif.", 0), 0u);
    // The test never flushes the stream, so these bytes may still be in its buffer and the commit
    // has to get them out before the rename.
    std::fputs("new content", pending.file());
    EXPECT_EQ(readAll(dest), "old");
    ASSERT_TRUE(pending.commit(sync)) << pending.error();
    EXPECT_EQ(readAll(dest), "new content");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"page.tif"});
  }
}

TEST_F(PendingFileTest, ADestinationWithTheLongestNameStillGetsATemporaryBesideIt) {
  using Make = PendingFileOptions::Make;
  for (Make make : {Make::file, Make::folder, Make::nothing}) {
    // NAME_MAX - 4 letters and the four of ".pdf" make a name of exactly NAME_MAX bytes. Any dot,
    // unique part or suffix added to the whole name would be too long, so the temporary has to
    // shorten it.
    const std::string path = folder + "/" + std::string(NAME_MAX - 4, 'n') + ".pdf";
    PendingFileOptions options{0644, true, ".printing.pdf"};
    options.make = make;
    PendingFile pending(path, options);
    ASSERT_TRUE(pending.isOpen()) << pending.error();
    EXPECT_LE(fs::path(pending.temporaryPath()).filename().string().size(), std::size_t{NAME_MAX});
    EXPECT_TRUE(pending.temporaryPath().ends_with(".printing.pdf"));
    // With Make::nothing only a name is handed out. The writer has to create something there, or
    // the commit has nothing to rename.
    if (make == Make::nothing) sandbox.write("out/" + fs::path(pending.temporaryPath()).filename().string(), "x");
    ASSERT_TRUE(pending.commit()) << pending.error();
    EXPECT_TRUE(fs::exists(path));
    // The passes leave a file or a folder at the same path; remove_all takes either, so the next
    // kind starts with the name free.
    fs::remove_all(path);
  }
}

TEST_F(PendingFileTest, AnythingNotCommittedGoesAndTheDestinationStays) {
  sandbox.write("out/page.tif", "old");
  {
    // The inner block matters: the destructor runs at its end, and the checks after it see what
    // dropping an uncommitted file leaves.
    PendingFile pending(dest);
    std::fputs("half", pending.file());
  }
  EXPECT_EQ(readAll(dest), "old");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"page.tif"});

  // A written file that is not sound is refused before the rename.
  PendingFile refused(dest);
  std::fputs("broken", refused.file());
  // The check is given the path of the temporary and may fill in a reason; returning false stops
  // the commit while the old file is still in place.
  EXPECT_FALSE(refused.commit([](const std::string& temporary, std::string* why) {
    *why = "no pages in " + fs::path(temporary).filename().string().substr(0, 10);
    return false;
  }));
  // The first ten characters of the temporary's name are ".page.tif."; cutting there keeps the
  // part that differs between runs out of the expected message.
  EXPECT_EQ(refused.error(), "the written file is not sound: no pages in .page.tif.");
  // A refusal by the check is no system error, so the number stays 0 and only the text explains
  // it.
  EXPECT_EQ(refused.errorNumber(), 0);
  EXPECT_EQ(readAll(dest), "old");
  // The refused object is still alive here, so the failed commit itself removed the temporary, not
  // the destructor.
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"page.tif"});
}

TEST_F(PendingFileTest, PermissionsAreThoseAskedLessTheUmaskUnlessTold) {
  // A umask of 027 takes write from the group and everything from others, so a masked and an
  // unmasked mode can be told apart. It belongs to the whole process and is put back at the end.
  const mode_t saved = ::umask(027);
  struct Case {
    PendingFileOptions options;
    mode_t expected;
  } cases[] = {
      {{}, 0640},
      {{0600, true, ""}, 0600},
      {{0644, false, ""}, 0644},
  };
  // With the second option false, 0644 arrives whole, where the mask would have made it 0640. From
  // the second pass on a file is already there, and its mode must not carry over to the new one.
  for (const Case& c : cases) {
    PendingFile pending(dest, c.options);
    ASSERT_TRUE(pending.commit());
    EXPECT_EQ(modeOf(dest), c.expected);
  }
  ::umask(saved);
}

TEST_F(PendingFileTest, AReplacedFileKeepsItsPermissionsWhenAsked) {
  const mode_t saved = ::umask(022);
  struct Case {
    const char* name;
    mode_t old;  // 0: no file there before
    bool keep;
    mode_t expected;
  } cases[] = {
      {"a", 0600, true, 0600},  {"b", 0755, true, 0755}, {"c", 0, true, 0644},
      {"d", 0600, false, 0644}, {"e", 0444, true, 0444},
  };
  // Without a mode to keep, 0666 less 022 gives 0644, as for "c" and "d". The execute bits of "b"
  // can't come from 0666, so 0755 shows that the old mode was copied. "e" shows that a read-only
  // file can be replaced: a rename needs write permission on the folder, not on the file.
  for (const Case& c : cases) {
    const std::string path = folder + "/" + c.name;
    if (c.old) {
      sandbox.write("out/" + std::string(c.name), "old");
      // Set after the write, because the umask would otherwise have a say in the old file's mode.
      ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
    }
    PendingFileOptions options{0666, true, ""};
    options.keepDestinationMode = c.keep;
    PendingFile pending(path, options);
    std::fputs("new", pending.file());
    ASSERT_TRUE(pending.commit()) << c.name << ": " << pending.error();
    EXPECT_EQ(modeOf(path), c.expected) << c.name;
    EXPECT_EQ(readAll(path), "new");
  }
  ::umask(saved);
}

TEST_F(PendingFileTest, AFolderIsWrittenWholeAndTakesThePlaceOfTheOldOne) {
  // A package: a folder written file by file, with the suffix its writer wants.
  const std::string package = folder + "/notes.rtfd";
  sandbox.write("out/notes.rtfd/TXT.rtf", "old text");
  sandbox.write("out/notes.rtfd/old.png", "old picture");
  PendingFileOptions options{0755, true, ".rtfd"};
  options.make = PendingFileOptions::Make::folder;
  {
    PendingFile unfinished(package, options);
    ASSERT_TRUE(unfinished.isOpen()) << unfinished.error();
    EXPECT_TRUE(fs::is_directory(unfinished.temporaryPath()));
    EXPECT_TRUE(unfinished.temporaryPath().ends_with(".rtfd"));
    // A folder is filled by path, so there is no descriptor to hand out.
    EXPECT_EQ(unfinished.descriptor(), -1);
    // The sandbox writes relative to its root, hence "out/" and the bare name of the temporary.
    // The file put inside means the destructor has to remove a folder that is not empty.
    sandbox.write("out/" + fs::path(unfinished.temporaryPath()).filename().string() + "/TXT.rtf", "half");
  }
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"notes.rtfd"});
  EXPECT_EQ(readAll(package + "/TXT.rtf"), "old text");

  PendingFile pending(package, options);
  const std::string inside = "out/" + fs::path(pending.temporaryPath()).filename().string();
  sandbox.write(inside + "/TXT.rtf", "new text");
  sandbox.write(inside + "/pictures/new.png", "new picture");
  ASSERT_TRUE(pending.commit()) << pending.error();
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"notes.rtfd"});
  // old.png is gone: the new folder takes the place of the old one and is not merged into it.
  EXPECT_EQ(namesIn(package), (std::vector<std::string>{"TXT.rtf", "pictures"}));
  EXPECT_EQ(readAll(package + "/TXT.rtf"), "new text");

  // In place of nothing, and in place of a plain file.
  for (const char* name : {"fresh.rtfd", "plain.rtfd"}) {
    const std::string path = folder + "/" + name;
    if (std::string(name) == "plain.rtfd") sandbox.write("out/plain.rtfd", "a file");
    // A plain rename can't put a folder over a file, nor over a folder with content, so the commit
    // has to deal with the old entry in another way.
    PendingFile other(path, options);
    sandbox.write("out/" + fs::path(other.temporaryPath()).filename().string() + "/TXT.rtf", name);
    ASSERT_TRUE(other.commit()) << name << ": " << other.error();
    EXPECT_EQ(readAll(path + "/TXT.rtf"), name);
  }
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"fresh.rtfd", "notes.rtfd", "plain.rtfd"}));
}

TEST_F(PendingFileTest, OnlyAFreeNameForWritersThatMakeTheirOwn) {
  PendingFileOptions options{0644, true, ".tif"};
  options.make = PendingFileOptions::Make::nothing;
  sandbox.write("out/page.tif", "old");
  {
    // A copy of a whole tree made at the name, then dropped.
    PendingFile dropped(dest, options);
    ASSERT_TRUE(dropped.isOpen()) << dropped.error();
    // The name is free and nothing is created at it, unlike the other two kinds, so a writer that
    // insists on making its own file can use it.
    EXPECT_FALSE(fs::exists(dropped.temporaryPath()));
    EXPECT_TRUE(dropped.temporaryPath().ends_with(".tif"));
    fs::create_directories(dropped.temporaryPath() + "/a/b");
  }
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"page.tif"});

  PendingFile pending(dest, options);
  sandbox.write("out/" + fs::path(pending.temporaryPath()).filename().string(), "made by the writer");
  ASSERT_TRUE(pending.commit()) << pending.error();
  EXPECT_EQ(readAll(dest), "made by the writer");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"page.tif"});

  // A writer that made nothing: the commit fails and the old file stays.
  PendingFile unwritten(dest, options);
  EXPECT_FALSE(unwritten.commit());
  // The missing temporary shows up only at the commit, as ENOENT, and the destination must not
  // have been touched by then.
  EXPECT_EQ(unwritten.errorNumber(), ENOENT);
  EXPECT_EQ(readAll(dest), "made by the writer");

  // No folder to write in.
  PendingFile nowhere(sandbox.path("missing/page.tif"), options);
  EXPECT_FALSE(nowhere.isOpen());
  // A missing parent is reported on construction, even though this kind creates nothing itself.
  EXPECT_EQ(nowhere.errorNumber(), ENOENT);
  options.make = PendingFileOptions::Make::folder;
  // page.tif is a plain file here, so using it as a parent folder gives ENOTDIR and not ENOENT.
  PendingFile nowhereFolder(sandbox.path("out/page.tif/x.rtfd"), options);
  EXPECT_FALSE(nowhereFolder.isOpen());
  EXPECT_EQ(nowhereFolder.errorNumber(), ENOTDIR);
}

TEST_F(PendingFileTest, WritersByDescriptorOrByPath) {
  // A writer that closes its own descriptor.
  {
    PendingFile pending(dest);
    // Ownership of the descriptor passes to the caller, who must close it before the commit. The
    // object then reports -1 but still knows the temporary path, which is all the rename needs.
    const int fd = pending.releaseDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pending.descriptor(), -1);
    ASSERT_EQ(::write(fd, "fd", 2), 2);
    ::close(fd);
    ASSERT_TRUE(pending.commit());
    EXPECT_EQ(readAll(dest), "fd");
  }
  // A writer that makes the file at the temporary path itself, keeping the
  // suffix it goes by.
  {
    PendingFile pending(dest, {0644, true, ".tif"});
    EXPECT_TRUE(pending.temporaryPath().ends_with(".tif"));
    pending.closeDescriptor();
    ::unlink(pending.temporaryPath().c_str());
    // O_EXCL succeeds only because the first temporary was unlinked. The file is now a different
    // one from that opened by the constructor, so the commit has to go by the path and not by
    // anything remembered about the old descriptor.
    const int fd = ::open(pending.temporaryPath().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "path", 4), 4);
    ::close(fd);
    ASSERT_TRUE(pending.commit());
    EXPECT_EQ(readAll(dest), "path");
  }
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"page.tif"});
}

TEST_F(PendingFileTest, FailuresSayWhatAndLeaveNothing) {
  // No folder to write in.
  PendingFile nowhere(sandbox.path("missing/page.tif"));
  EXPECT_FALSE(nowhere.isOpen());
  // A failed open leaves an object that can still be asked: a null stream, the error number, and a
  // commit that returns false.
  EXPECT_EQ(nowhere.file(), nullptr);
  EXPECT_EQ(nowhere.errorNumber(), ENOENT);
  EXPECT_FALSE(nowhere.commit());

  // A destination that cannot take the rename: a folder with content.
  fs::create_directories(dest + "/inside");
  // Opening works, since the temporary lies beside the destination. Only the rename fails, because
  // a file can't replace a folder.
  PendingFile blocked(dest);
  std::fputs("x", blocked.file());
  EXPECT_FALSE(blocked.commit());
  EXPECT_NE(blocked.errorNumber(), 0);
  EXPECT_EQ(blocked.error(), std::strerror(blocked.errorNumber()));
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"page.tif"});

  // A write that failed on the way is seen at the commit.
  if (fs::exists("/dev/full")) {
    PendingFile full(sandbox.path("out/other.txt"));
    ASSERT_TRUE(full.isOpen());
    const int device = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(device, 0);
    // dup2 puts /dev/full, where every write fails with ENOSPC, under the number the stream
    // already uses. The stream doesn't notice, so its next real write fails as on a full disk.
    ASSERT_EQ(::dup2(device, full.descriptor()), full.descriptor());
    ::close(device);
    std::fputs("lost", full.file());
    // The four bytes fit in the buffer, so fputs reports nothing and the error first appears when
    // the commit writes them out.
    EXPECT_FALSE(full.commit(PendingFile::Sync::no));
    EXPECT_EQ(full.errorNumber(), ENOSPC);
    EXPECT_FALSE(fs::exists(sandbox.path("out/other.txt")));

    // A write larger than the stream's buffer fails before the commit and
    // leaves only the stream's flag: the commit still says the disk is full.
    PendingFile early(sandbox.path("out/early.txt"));
    ASSERT_TRUE(early.isOpen());
    const int again = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(again, 0);
    ASSERT_EQ(::dup2(again, early.descriptor()), early.descriptor());
    ::close(again);
    // 65536 bytes are more than the stream buffers, which forces a real write, and its failure,
    // inside fwrite.
    const std::string big(std::size_t{1} << 16, 'x');
    EXPECT_LT(std::fwrite(big.data(), 1, big.size(), early.file()), big.size());
    // Clearing errno wipes the trace of the failed fwrite, so the commit can't pass by picking up
    // a stale ENOSPC.
    errno = 0;
    EXPECT_FALSE(early.commit(PendingFile::Sync::no));
    EXPECT_EQ(early.errorNumber(), ENOSPC) << early.error();
    EXPECT_FALSE(fs::exists(sandbox.path("out/early.txt")));
  }
}

}  // namespace
