/*
 * Checks how paths are classified, how working folders are created and removed, and how names,
 * dates and index lists are turned into the form the program uses. The tests run against a
 * sandboxed home folder, and the expected working paths are built from the folder that
 * DsEnvironment reports. Each test makes its own DsUtility, so what passes from one step to the
 * next within a test is the state of the disk. The order of steps matters most where a folder is
 * removed and a plain file takes its place.
 */
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <cctype>

namespace fs = std::filesystem;
using suite::test::SandboxTest;

class DsPathsTest : public SandboxTest {};

TEST_F(DsPathsTest, SystemFoldersAreComparedByWholeComponents) {
  DsUtility u;
  const std::string home = sandbox.home();
  // /usr covers everything below it, but not /usr2, since only whole components count. The root,
  // /home and the user's home match only as themselves: /tmp and the home's Documents are not
  // system folders. /opt depends on the machine, so its expected value is looked up.
  const std::pair<std::string, bool> cases[] = {
      {"/", true},
      {"/home", true},
      {home, true},
      {"/usr", true},
      {"/usr/share/doc/bash", true},
      {"/usr/local/lib/x", true},
      {"/opt", fs::is_directory("/opt")},
      {"/opt/App/data", fs::is_directory("/opt")},
      {"/opt Old", false},
      {"/opt Old/x", false},
      {"/usr2", false},
      {"/usrlocal", false},
      {home + "/.config", true},
      {home + "/.config/Dossimo Preferences", true},
      {home + "/.config-backup", false},
      {home + "/.local/share/Trash", true},
      {home + "/Documents", false},
      {home + "/Documents/My Dossimo/Trip", false},
      {"/tmp", false},
      {"", false},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(u.isSystemDirectory(path), want) << path;

  auto folders = u.systemFolderArray();
  EXPECT_FALSE(folders.empty());
  EXPECT_EQ(folders.front(), "/");
}

TEST_F(DsPathsTest, VolumesAndTheirTops) {
  DsUtility u;
  EXPECT_TRUE(u.isSystemDiskDirectory("/"));
  // A path that does not exist is answered like the root, while an ordinary existing folder such
  // as the home is not.
  EXPECT_TRUE(u.isSystemDiskDirectory(sandbox.path("does/not/exist")));
  EXPECT_FALSE(u.isSystemDiskDirectory(sandbox.home()));
  EXPECT_EQ(u.currentVolumesPath(), "/");
  FSRef ref{};
  int isDir = 0;
  // Turns the path into a reference and back, which must give the same text again.
  ASSERT_EQ(FSPathMakeRef(sandbox.home().c_str(), &ref, &isDir), noErr);
  EXPECT_EQ(u.fullPathFromRef(ref), sandbox.home());
  // The second path need not exist yet, so a destination can be tested before it is created.
  EXPECT_TRUE(u.isPathInSameVolume(sandbox.home(), sandbox.path("tmp/x/not-yet")));
  // An empty list gives false, not the true that a plain "all of them match" would give.
  EXPECT_FALSE(u.isListInSameVolume({}, sandbox.home()));
}

TEST_F(DsPathsTest, WorkingFoldersAreMadeOrRefused) {
  DsUtility u;
  const std::string ds9 = DsEnvironment::defaultDsEnvironment().ds9Preferences();
  auto temp = u.getTempFolder();
  ASSERT_TRUE(temp.has_value());
  EXPECT_EQ(*temp, ds9 + "/TempFolder");
  EXPECT_TRUE(fs::is_directory(*temp));

  auto merge = u.getMergePDFTempFolder();
  ASSERT_TRUE(merge.has_value());
  // The folder is given content first, because removal has to work on a folder that is not empty.
  sandbox.write("home/.config/Dossimo Preferences/Ds9/MergePDFTmpFolder/part.pdf", "x");
  u.removeMergePDFTmpFolder();
  EXPECT_FALSE(fs::exists(*merge));

  // The folder must go before a plain file can take its name. With that file in the way the folder
  // cannot be made, and the call returns no value instead of an unusable path.
  fs::remove_all(*temp);
  sandbox.write("home/.config/Dossimo Preferences/Ds9/TempFolder", "a file in the way");
  EXPECT_FALSE(u.getTempFolder().has_value());

  EXPECT_EQ(u.DBPath(), ds9 + "/DsSetting/DataBase/dataBase.db");
  EXPECT_EQ(u.DsSoundsPath(), ds9 + "/DsSetting/Data/Sounds");
}

TEST_F(DsPathsTest, NameAndDateHelpers) {
  DsUtility u;
  EXPECT_EQ(u.correctFileName("a/b"), "a:b");
  EXPECT_EQ(u.correctFileName("plain"), "plain");
  EXPECT_EQ(u.transferPath("/Users/x/My File.pdf"), "file:/Users/x/My%20File.pdf");
  // Only the space is escaped in these two examples; a percent sign and a hash pass through as
  // they are.
  EXPECT_EQ(u.transferPath("/a/b%c#d"), "file:/a/b%c#d");

  std::string f = sandbox.write("d/Report.PDF", "x");
  EXPECT_EQ(u.displaypathAtPath(f), "Report.PDF");
  // The name is looked up without regard to case and returned as it is spelled on disk. When no
  // entry matches, as in the next check, the given name comes back.
  EXPECT_EQ(u.displaypathAtPath(sandbox.path("d/report.pdf")), "Report.PDF");
  EXPECT_EQ(u.displaypathAtPath(sandbox.path("d/other.pdf")), "other.pdf");

  // "YYYY-MM-DD hh:mm:ss +zzzz"
  auto dateForm = [](const std::string& s) {
    // In this pattern d stands for a digit and s for a plus or minus sign; every other character
    // must match itself. The length is compared first, so the loop can index both strings
    // together.
    const std::string form = "dddd-dd-dd dd:dd:dd sdddd";
    if (s.size() != form.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
      const bool ok = form[i] == 'd'   ? std::isdigit(static_cast<unsigned char>(s[i])) != 0
                      : form[i] == 's' ? (s[i] == '+' || s[i] == '-')
                                       : s[i] == form[i];
      if (!ok) return false;
    }
    return true;
  };
  auto modified = u.getModifyDateTimeInFinder(f);
  auto created = u.getCreateDateTimeInFinder(f);
  ASSERT_TRUE(modified.has_value());
  ASSERT_TRUE(created.has_value());
  EXPECT_TRUE(dateForm(*modified)) << *modified;
  EXPECT_TRUE(dateForm(*created)) << *created;
  EXPECT_FALSE(u.getModifyDateTimeInFinder(sandbox.path("d/none")).has_value());
  EXPECT_FALSE(u.getCreateDateTimeInFinder(sandbox.path("d/none")).has_value());

  const std::pair<std::vector<int>, std::vector<int>> sorts[] = {
      {{}, {}}, {{5}, {5}}, {{3, 1, 2}, {1, 2, 3}}, {{9, -1, 9, 0, 4}, {-1, 0, 4, 9, 9}}};
  // Each pair is copied because the sort works in place and the table is constant. The last row
  // shows that duplicates are kept and negative numbers come first.
  for (auto [in, want] : sorts) {
    u.sortSelectionSetByItemIndex(in);
    EXPECT_EQ(in, want);
  }
}
