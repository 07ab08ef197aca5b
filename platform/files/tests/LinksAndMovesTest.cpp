// Links are never followed when trashing or removing, and a file's comment,
// other user attributes and AppleDouble sidecar go wherever its data goes.
// The second file system is /dev/shm when it is one; otherwise the file
// layer is told to take its between-file-systems path.
#include "platform/files/Comments.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace fs = std::filesystem;
using namespace suite::files;
using suite::test::readAll;

namespace {

class LinksAndMoves : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    struct stat shm{}, here{};
    std::string tmpl = "/dev/shm/suite-test-XXXXXX";
    if (::stat("/dev/shm", &shm) == 0 && ::stat(sandbox.root().c_str(), &here) == 0 && shm.st_dev != here.st_dev &&
        ::mkdtemp(tmpl.data())) {
      other_ = tmpl;
      removeOther_ = true;
    } else {
      other_ = sandbox.path("other-fs");
      fs::create_directories(other_);
      seams::setForceCrossDevice(true);
    }
  }
  void TearDown() override {
    seams::setForceCrossDevice(false);
    seams::setAfterCrossDeviceCopy({});
    seams::setWriteFailure({});
    if (removeOther_) fs::remove_all(other_);
  }
  // A folder on the second file system.
  std::string other(const std::string& rel) const { return other_ + "/" + rel; }
  std::string trashFiles(const std::string& name) const { return homeTrashFolder() + "/files/" + name; }

  std::string other_;
  bool removeOther_ = false;
};

std::string userAttribute(const std::string& path, const char* name) {
  char buf[256];
  ssize_t n = ::lgetxattr(path.c_str(), name, buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

}  // namespace

TEST_F(LinksAndMoves, ALinkIsTrashedAsALinkInTheTrashOfItsOwnFolder) {
  const std::string target = other("target.pdf");
  std::ofstream(target) << "elsewhere";
  fs::create_directories(other("folder"));
  std::ofstream(other("folder/inside.pdf")) << "inside";

  struct Case {
    const char* name;
    std::string pointsAt;
  } cases[] = {
      {"into another file system", target},
      {"dangling", sandbox.path("nothing-here.pdf")},
      {"to a folder", other("folder")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string link = sandbox.path(std::string("home/Documents/") + c.name);
    fs::create_directories(fs::path(link).parent_path());
    fs::create_symlink(c.pointsAt, link);
    std::string trashed;
    ASSERT_EQ(moveToTrash(link, &trashed), noErr);
    EXPECT_EQ(trashed, trashFiles(c.name));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(trashed)));
    EXPECT_EQ(fs::read_symlink(trashed), c.pointsAt);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    std::string original;
    ASSERT_TRUE(readTrashInfo(homeTrashFolder() + "/info/" + c.name + ".trashinfo", original));
    EXPECT_EQ(original, link);
  }
  EXPECT_EQ(readAll(target), "elsewhere");
  EXPECT_EQ(readAll(other("folder/inside.pdf")), "inside");
  EXPECT_FALSE(fs::exists(other(".Trash-" + std::to_string(::getuid()))));
}

TEST_F(LinksAndMoves, RemovingAFolderRemovesTheLinksInItNotWhatTheyPointAt) {
  std::ofstream(other("keep.pdf")) << "keep";
  sandbox.write("doomed/sub/a.txt", "a");
  fs::create_symlink(other_, sandbox.path("doomed/to-folder"));
  fs::create_symlink(other("keep.pdf"), sandbox.path("doomed/sub/to-file"));
  fs::create_symlink(sandbox.path("gone"), sandbox.path("doomed/dangling"));
  fs::create_symlink(other_, sandbox.path("top-link"));

  EXPECT_EQ(removeAll(sandbox.path("doomed")), noErr);
  EXPECT_EQ(removeAll(sandbox.path("top-link")), noErr);
  EXPECT_FALSE(fs::exists(fs::symlink_status(sandbox.path("doomed"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(sandbox.path("top-link"))));
  EXPECT_EQ(readAll(other("keep.pdf")), "keep");
  EXPECT_EQ(removeAll(sandbox.path("doomed")), fnfErr);
}

TEST_F(LinksAndMoves, CommentsAttributesAndSidecarGoWithTheData) {
  struct Case {
    const char* name;
    std::function<OSErr(const std::string&, const std::string&)> transfer;
    bool sourceStays;
    bool toOtherFileSystem;
  } cases[] = {
      {"copy", copyNoReplace, true, false},
      {"copy to another file system", copyNoReplace, true, true},
      {"move", moveNoReplace, false, false},
      {"move to another file system", moveNoReplace, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string from = sandbox.write(std::string("src/") + c.name + ".tif", "pixels");
    ASSERT_EQ(writeComment(from, "Invoice, paid 3 May"), noErr);
    ASSERT_EQ(::lsetxattr(from.c_str(), "user.mac.type", "TIFF", 4, 0), 0);
    const std::string sidecar = sandbox.write(std::string("src/._") + c.name + ".tif", "resource fork");
    const std::string to = c.toOtherFileSystem ? other(std::string(c.name) + ".tif")
                                               : sandbox.path(std::string("dst/") + c.name + ".tif");
    fs::create_directories(fs::path(to).parent_path());

    ASSERT_EQ(c.transfer(from, to), noErr);
    EXPECT_EQ(readAll(to), "pixels");
    EXPECT_EQ(readComment(to), "Invoice, paid 3 May");
    EXPECT_EQ(userAttribute(to, "user.mac.type"), "TIFF");
    EXPECT_EQ(readAll(appleDoublePath(to)), "resource fork");
    EXPECT_EQ(fs::exists(from), c.sourceStays);
    EXPECT_EQ(fs::exists(sidecar), c.sourceStays);
    if (c.sourceStays) {
      EXPECT_EQ(readComment(from), "Invoice, paid 3 May");
    }
  }

  // A folder moved to another file system: the comments of its entries,
  // wherever they were kept, arrive with them.
  sandbox.write("album/p1.jpg", "p1");
  fs::create_symlink("p1.jpg", sandbox.path("album/alias"));
  ASSERT_EQ(writeComment(sandbox.path("album/p1.jpg"), "first page"), noErr);
  ASSERT_EQ(writeComment(sandbox.path("album/alias"), "a link's comment"), noErr);  // kept in the folder store
  ASSERT_EQ(writeComment(sandbox.path("album"), "the album"), noErr);
  ASSERT_EQ(moveNoReplace(sandbox.path("album"), other("album")), noErr);
  EXPECT_EQ(readComment(other("album")), "the album");
  EXPECT_EQ(readComment(other("album/p1.jpg")), "first page");
  EXPECT_EQ(readComment(other("album/alias")), "a link's comment");
  EXPECT_EQ(fs::read_symlink(other("album/alias")), "p1.jpg");
  EXPECT_FALSE(fs::exists(sandbox.path("album")));

  // A link renamed in its folder keeps its comment, and its old name none.
  fs::create_symlink("nowhere", sandbox.path("src/old-name"));
  ASSERT_EQ(writeComment(sandbox.path("src/old-name"), "kept by name"), noErr);
  ASSERT_EQ(moveNoReplace(sandbox.path("src/old-name"), sandbox.path("src/new-name")), noErr);
  EXPECT_EQ(readComment(sandbox.path("src/new-name")), "kept by name");
  fs::create_symlink("nowhere", sandbox.path("src/old-name"));
  EXPECT_EQ(readComment(sandbox.path("src/old-name")), "");
}

TEST_F(LinksAndMoves, AFileWrittenDuringAMoveToAnotherFileSystemStaysWholeWhereItWas) {
  struct Case {
    const char* name;
    std::string source;          // what is moved
    std::string changed;         // what changes between the copy and the check
    std::string addedBeforeEnd;  // appended bytes
  } cases[] = {
      {"a file growing", sandbox.write("grow/scan.tif", "first part"), sandbox.path("grow/scan.tif"), " and more"},
      {"a file in a folder growing", (sandbox.write("tree/sub/page.tif", "page"), sandbox.path("tree")),
       sandbox.path("tree/sub/page.tif"), " late"},
      {"an entry added to a folder", (sandbox.write("adds/a.tif", "a"), sandbox.path("adds")), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string to = other(fs::path(c.source).filename().string());
    seams::setAfterCrossDeviceCopy([&](const std::string&) {
      if (c.changed.empty())
        std::ofstream(c.source + "/late.tif") << "late";
      else
        std::ofstream(c.changed, std::ios::app) << c.addedBeforeEnd;
    });
    EXPECT_EQ(moveNoReplace(c.source, to), fBsyErr);
    EXPECT_FALSE(fs::exists(fs::symlink_status(to)));
    EXPECT_TRUE(fs::exists(c.source));
    if (!c.changed.empty()) {
      EXPECT_NE(readAll(c.changed).find(c.addedBeforeEnd), std::string::npos);
    }
    seams::setAfterCrossDeviceCopy({});
  }
  EXPECT_EQ(readAll(sandbox.path("grow/scan.tif")), "first part and more");
  EXPECT_EQ(readAll(sandbox.path("adds/late.tif")), "late");

  // Left alone, the same move goes through.
  EXPECT_EQ(moveNoReplace(sandbox.path("grow/scan.tif"), other("scan.tif")), noErr);
  EXPECT_EQ(readAll(other("scan.tif")), "first part and more");
}

// A move to another file system that fails, is cancelled or finds its copy
// damaged removes the partial copy and keeps the source as it was.
TEST_F(LinksAndMoves, AFailedCancelledOrDamagedMoveKeepsTheSourceAndLeavesNoCopy) {
  const std::string big(300 * 1024, 'x');  // more than one piece of the copy
  struct Case {
    const char* name;
    int writeError;       // injected on the second write, 0 none
    bool cancelHalfway;
    bool damageTheCopy;   // one byte of the copy changed, same size
    OSErr expected;
  } cases[] = {
      {"disk full", ENOSPC, false, false, dskFulErr},
      {"write error", EIO, false, false, ioErr},
      {"cancelled", 0, true, false, userCanceledErr},
      {"damaged copy", 0, false, true, ioErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = sandbox.write("move/batch/scan.tif", big);
    sandbox.write("move/batch/notes.txt", "notes");
    const std::string folder = sandbox.path("move/batch");
    const std::string to = other("batch");
    int writes = 0;
    if (c.writeError) seams::setWriteFailure([&](const std::string&) { return ++writes == 2 ? c.writeError : 0; });
    if (c.damageTheCopy)
      seams::setAfterCrossDeviceCopy([&](const std::string&) {
        std::fstream f(to + "/scan.tif", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(1000);
        f.put('y');
      });
    const CopyProgress progress = [&](std::uint64_t done, std::uint64_t total) {
      return !(c.cancelHalfway && done * 2 >= total);
    };
    EXPECT_EQ(moveWithProgress(folder, to, progress), c.expected);
    EXPECT_FALSE(fs::exists(fs::symlink_status(to)));
    EXPECT_EQ(readAll(source), big);
    EXPECT_EQ(readAll(folder + "/notes.txt"), "notes");
    seams::setWriteFailure({});
    seams::setAfterCrossDeviceCopy({});
  }
  // Nothing in the way: the move goes through and reports every byte.
  std::uint64_t last = 0, total = 0;
  EXPECT_EQ(moveWithProgress(sandbox.path("move/batch"), other("batch"),
                          [&](std::uint64_t done, std::uint64_t all) {
                            last = done;
                            total = all;
                            return true;
                          }),
            noErr);
  EXPECT_EQ(total, big.size() + 5);
  EXPECT_EQ(last, total);
  EXPECT_EQ(readAll(other("batch/scan.tif")), big);
  EXPECT_FALSE(fs::exists(sandbox.path("move/batch")));

  // A cancelled copy leaves no partial copy either.
  const std::string page = sandbox.write("copy/page.tif", big);
  EXPECT_EQ(copyWithProgress(page, other("page.tif"), [](std::uint64_t, std::uint64_t) { return false; }),
            userCanceledErr);
  EXPECT_FALSE(fs::exists(other("page.tif")));
  EXPECT_EQ(readAll(page), big);
}

// A move out of a folder the user may not change fails whole: the file stays
// where it was and no copy of it is left at the target, whether the folder
// refuses before the copy or only when the source is to go.
TEST_F(LinksAndMoves, AMoveOutOfAReadOnlyFolderLeavesNoCopyBehind) {
  seams::setForceCrossDevice(true);
  const std::string source = sandbox.write("locked/beach.jpg", "sand");
  const std::string sidecar = sandbox.write("locked/._beach.jpg", "fork");
  fs::create_directories(sandbox.path("undo"));
  const std::string target = sandbox.path("undo/beach.jpg");
  ::chmod(sandbox.path("locked").c_str(), 0555);
  EXPECT_TRUE(sandbox.asOrdinaryUser([&] {
    const OSErr err = moveNoReplace(source, target);
    return err != noErr && fs::exists(source) && fs::exists(sidecar) && !fs::exists(fs::symlink_status(target)) &&
           !fs::exists(fs::symlink_status(sandbox.path("undo/._beach.jpg")));
  }));
  // A folder that lets the copy start but not the removal (its write bit
  // taken away once the copy is made) ends the same way.
  seams::setAfterCrossDeviceCopy([&](const std::string&) { ::chmod(sandbox.path("locked").c_str(), 0555); });
  ::chmod(sandbox.path("locked").c_str(), 0755);
  EXPECT_TRUE(sandbox.asOrdinaryUser([&] {
    const OSErr err = moveNoReplace(source, target);
    return err != noErr && fs::exists(source) && !fs::exists(fs::symlink_status(target));
  }));
  ::chmod(sandbox.path("locked").c_str(), 0755);
  seams::setAfterCrossDeviceCopy({});
  EXPECT_EQ(readAll(source), "sand");
}
