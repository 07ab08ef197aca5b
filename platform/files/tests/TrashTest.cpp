/*
 * Moves files, folders and links to the trash and checks both halves of each entry: the data under
 * files/ and the record under info/ that names its original path. infoOf leads from the path
 * moveToTrash reports to that record, which readTrashInfo reads back. The home trash is expected
 * at home/.local/share/Trash inside the sandbox. The remaining tests cover the trash of a top
 * folder, the encoding of paths, and hand-written records that must be read or refused.
 */
#include "platform/files/Files.h"
#include "platform/files/Trash.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace suite::files;
using suite::test::readAll;
using suite::test::SandboxTest;

class TrashTest : public SandboxTest {};

namespace {

// Two parents up from Trash/files/a.txt is Trash itself, which gives Trash/info/a.txt.trashinfo.
std::string infoOf(const std::string& trashedPath) {
  std::string trash = parentPath(parentPath(trashedPath));
  return joinPath(joinPath(trash, "info"), fileName(trashedPath) + ".trashinfo");
}

}  // namespace

TEST_F(TrashTest, TrashedFileKeepsItsContentAndOriginalPath) {
  // The spaces and the # are there for the encoding: the record must hold %20 and %23, while the
  // entry under files/ keeps the plain name.
  std::string doc = sandbox.write("home/Documents/My Report #1.pdf", "pdf bytes");
  std::string trashed;
  ASSERT_EQ(moveToTrash(doc, &trashed), noErr);
  EXPECT_FALSE(exists(doc));
  EXPECT_EQ(trashed, sandbox.path("home/.local/share/Trash/files/My Report #1.pdf"));
  EXPECT_EQ(readAll(trashed), "pdf bytes");

  std::string info = infoOf(trashed);
  std::string text = readAll(info);
  EXPECT_EQ(text.rfind("[Trash Info]\n", 0), 0u) << text;
  EXPECT_NE(text.find("Path=" + sandbox.path("home/Documents/My%20Report%20%231.pdf") + "\n"), std::string::npos)
      << text;
  std::string original, date;
  ASSERT_TRUE(readTrashInfo(info, original, &date));
  EXPECT_EQ(original, doc);
  // YYYY-MM-DDThh:mm:ss
  ASSERT_EQ(date.size(), 19u) << date;
  // In 2024-01-02T03:04:05 the characters at 4, 10 and 16 are the first hyphen, the T and the last
  // colon.
  EXPECT_EQ(date[4], '-');
  EXPECT_EQ(date[10], 'T');
  EXPECT_EQ(date[16], ':');

  struct stat st{};
  ASSERT_EQ(::stat(homeTrashFolder().c_str(), &st), 0);
  // Only the owner may enter the trash, whatever the umask.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(TrashTest, SameNameTwiceGetsTwoTrashEntries) {
  std::string a = sandbox.write("one/scan.tif", "first");
  std::string b = sandbox.write("two/scan.tif", "second");
  std::string ta, tb;
  ASSERT_EQ(moveToTrash(a, &ta), noErr);
  ASSERT_EQ(moveToTrash(b, &tb), noErr);
  EXPECT_NE(ta, tb);
  // The number goes before the extension and starts at 2, so the second scan.tif still looks like
  // a TIFF.
  EXPECT_EQ(fileName(tb), "scan.2.tif");
  EXPECT_EQ(readAll(ta), "first");
  EXPECT_EQ(readAll(tb), "second");
  std::string oa, ob;
  ASSERT_TRUE(readTrashInfo(infoOf(ta), oa));
  ASSERT_TRUE(readTrashInfo(infoOf(tb), ob));
  EXPECT_EQ(oa, a);
  EXPECT_EQ(ob, b);
}

TEST_F(TrashTest, StaleEntryWithoutInfoIsNotOverwritten) {
  // A files/ entry whose info file is gone must still not be replaced.
  sandbox.write("home/.local/share/Trash/files/a.txt", "old");
  std::string a = sandbox.write("a.txt", "new");
  std::string t;
  ASSERT_EQ(moveToTrash(a, &t), noErr);
  EXPECT_EQ(fileName(t), "a.2.txt");
  EXPECT_EQ(readAll(sandbox.path("home/.local/share/Trash/files/a.txt")), "old");
  // No record may stay under the taken name either; it would tie the old content to the new
  // document's path.
  EXPECT_FALSE(exists(sandbox.path("home/.local/share/Trash/info/a.txt.trashinfo")));
}

TEST_F(TrashTest, FoldersAndLinksAreTrashedAsThemselves) {
  sandbox.write("lib/Trip/p1.jpg", "1");
  sandbox.write("lib/Trip/sub/p2.jpg", "2");
  std::string target = sandbox.write("lib/target.txt", "t");
  std::filesystem::create_symlink(target, sandbox.path("lib/alias"));

  std::string tf, tl;
  ASSERT_EQ(moveToTrash(sandbox.path("lib/Trip"), &tf), noErr);
  EXPECT_EQ(readAll(tf + "/sub/p2.jpg"), "2");
  ASSERT_EQ(moveToTrash(sandbox.path("lib/alias"), &tl), noErr);
  EXPECT_TRUE(std::filesystem::is_symlink(tl));
  EXPECT_EQ(readAll(target), "t");  // the link went, not what it points at
  std::string orig;
  ASSERT_TRUE(readTrashInfo(infoOf(tl), orig));
  // The record names the link's own path and not its target, so a restore would put the link back.
  EXPECT_EQ(orig, sandbox.path("lib/alias"));
}

TEST_F(TrashTest, NothingThereOrNoTrashLeavesEverythingInPlace) {
  EXPECT_EQ(moveToTrash(sandbox.path("missing.pdf")), fnfErr);
  // An empty path counts as a missing file.
  EXPECT_EQ(moveToTrash(""), fnfErr);
  // A plain file where the home trash belongs: no trash, the document stays.
  sandbox.write("home/.local/share/Trash", "not a folder");
  std::string doc = sandbox.write("d.pdf", "x");
  // Which error comes back is left open; what matters is that it is one and that the document
  // survives.
  EXPECT_NE(moveToTrash(doc), noErr);
  EXPECT_EQ(readAll(doc), "x");
}

TEST_F(TrashTest, TopDirTrashIsPrivateAndRecordsRelativePaths) {
  // A stand-in for another file system's top folder.
  std::string top = sandbox.path("mnt");
  std::filesystem::create_directories(top);
  // The call also creates the trash with its two subfolders: only the top folder existed before.
  std::string trash = topDirTrashFolder(top);
  ASSERT_EQ(trash, top + "/.Trash-" + std::to_string(::getuid()));
  struct stat st{};
  ASSERT_EQ(::stat(trash.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(isDirectory(trash + "/files"));
  EXPECT_TRUE(isDirectory(trash + "/info"));

  // A relative Path= is read against the top folder.
  sandbox.write("mnt/.Trash-" + std::to_string(::getuid()) + "/info/x.pdf.trashinfo",
                "[Trash Info]\nPath=docs/x%20y.pdf\nDeletionDate=2024-01-02T03:04:05\n");
  std::string orig;
  ASSERT_TRUE(readTrashInfo(trash + "/info/x.pdf.trashinfo", orig));
  // The %20 is decoded and the result joined to the folder that holds the trash, so docs/x%20y.pdf
  // becomes docs/x y.pdf under mnt.
  EXPECT_EQ(orig, top + "/docs/x y.pdf");

  // A shared .Trash without the sticky bit is not used.
  std::string top2 = sandbox.path("mnt2");
  std::filesystem::create_directories(top2 + "/.Trash");
  ::chmod((top2 + "/.Trash").c_str(), 0777);
  EXPECT_EQ(topDirTrashFolder(top2), top2 + "/.Trash-" + std::to_string(::getuid()));
  ::chmod((top2 + "/.Trash").c_str(), 01777);
  // With the sticky bit set the shared folder is preferred, even though the first call has already
  // made the user's own .Trash-<uid>.
  EXPECT_EQ(topDirTrashFolder(top2), top2 + "/.Trash/" + std::to_string(::getuid()));
}

TEST(Trash, PathEncodingRoundTrips) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/a/b.pdf", "/home/a/b.pdf"},
      {"/a b/c%d", "/a%20b/c%25d"},
      {"/x/Résumé.txt", "/x/R%C3%A9sum%C3%A9.txt"},
      {"/q?#&=+;\n", "/q%3F%23%26%3D%2B%3B%0A"},
  };
  // Each pair is checked both ways. Slashes stay as they are, and a letter such as é is two bytes
  // in UTF-8, so it becomes two escapes, %C3%A9.
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(encodeTrashPath(plain), encoded);
    EXPECT_EQ(decodeTrashPath(encoded), plain);
  }
  // What isn't a full escape is kept as it stands: zz are no hex digits, and %4 ends one digit
  // short.
  EXPECT_EQ(decodeTrashPath("/bad%zzend%4"), "/bad%zzend%4");
}

TEST_F(TrashTest, MalformedInfoFilesAreRefused) {
  // In order: an empty file, a path with no header, a path under another header, and the right
  // header with no path.
  for (const char* text : {"", "Path=/a\n", "[Other]\nPath=/a\n", "[Trash Info]\nDeletionDate=x\n"}) {
    std::string p = sandbox.write("i.trashinfo", text);
    std::string orig;
    EXPECT_FALSE(readTrashInfo(p, orig)) << text;
  }
}
