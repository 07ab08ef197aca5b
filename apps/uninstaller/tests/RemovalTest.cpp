// The root helper against a temporary root: steps, manifest checks, links,
// trust checks, and what stays.
#include "apps/uninstaller/helper/RemovalSteps.h"
#include "apps/uninstaller/tests/UninstallFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <sys/stat.h>

namespace {

using uninstaller::parseManifest;
using uninstaller::parseStep;
using uninstaller::test::InstalledSuite;
using uninstaller::test::WholeInstalledSuite;
using InstallsAtOnce = suite::test::SandboxTest;

TEST(UninstallSteps, OnlyZeroToNinetyInFivesWrittenPlainly) {
  for (int s = 0; s <= 90; s += 5) EXPECT_EQ(parseStep(std::to_string(s)), s);
  for (const char* bad : {"95", "100", "-5", "5; rm -rf /", "abc", "", " 5", "5 ", "05", "+5", "3", "0x5", "4.5"})
    EXPECT_FALSE(parseStep(bad)) << bad;
}

TEST(UninstallManifest, PathsLeavingThePrefixRefuseTheWholeManifest) {
  std::string why;
  auto ok = parseManifest("# comment\nf bin/uninstaller\n\nf share/a b/c#%.txt\nd share/a b\n", &why);
  ASSERT_TRUE(ok) << why;
  EXPECT_EQ(ok->files, (std::vector<std::string>{"bin/uninstaller", "share/a b/c#%.txt"}));
  EXPECT_EQ(ok->folders, (std::vector<std::string>{"share/a b"}));
  for (const char* bad : {"f ../etc/passwd", "f /etc/passwd", "f share/../../x", "f share/./x", "f share//x",
                          "f share/x/", "d ..", "x share/x", "f ", "fshare/x", "f share/x\nrm -rf /"}) {
    why.clear();
    EXPECT_FALSE(parseManifest(std::string("f bin/a\n") + bad + "\n", &why)) << bad;
    EXPECT_NE(why.find("is refused"), std::string::npos) << bad;
  }
  EXPECT_FALSE(parseManifest(std::string("f a\0b\n", 6), &why));
}

// A packager's and the tests' installs run from one build at the same time:
// each must finish, and each policy must name its own prefix's helper.
TEST_F(InstallsAtOnce, EachInstallFinishesWithItsOwnPolicy) {
  constexpr int kInstalls = 6;
  std::vector<std::future<suite::test::RunResult>> runs;
  for (int i = 0; i < kInstalls; ++i)
    runs.push_back(std::async(std::launch::async, [this, i] {
      return suite::test::runProgram("/usr/bin/cmake",
                                     {"--install", SUITE_BUILD_DIR, "--prefix", sandbox.path("r" + std::to_string(i)),
                                      "--component", "uninstaller"},
                                     {}, std::chrono::minutes(5));
    }));
  for (int i = 0; i < kInstalls; ++i) {
    const auto r = runs[i].get();
    ASSERT_EQ(r.exitCode, 0) << i << ": " << r.out << r.err;
    const std::string prefix = sandbox.path("r" + std::to_string(i));
    const std::string policy = suite::test::readAll(prefix + "/share/polkit-1/actions/org.docsuite.uninstall.policy");
    EXPECT_NE(policy.find(">" + prefix + "/libexec/docsuite/uninstall-helper<"), std::string::npos) << i << ": " << policy;
  }
}

TEST_F(WholeInstalledSuite, StepsZeroToNinetyRemoveExactlyWhatWasInstalled) {
  // What the user has: a file of theirs in share/, one beside the suite's
  // files, their Preferences and their library.
  sandbox.write("root/share/mine.txt", "mine");
  const std::string beside = root + "/share/uninstaller/notes.txt";
  sandbox.write("root/share/uninstaller/notes.txt", "mine too");
  sandbox.write("home/.config/DsSetting/DsPreferenceSetting.plist", "<plist/>");
  sandbox.write("home/Documents/Library/page.tif", "pixels");
  // A listed file replaced by a link to something of the user's.
  const std::string target = sandbox.write("elsewhere/precious.txt", "keep");
  const std::string linked = root + "/share/uninstaller/Localizable.strings";
  ASSERT_EQ(::unlink(linked.c_str()), 0);
  ASSERT_EQ(::symlink(target.c_str(), linked.c_str()), 0);

  const auto before = tree();
  for (int s = 0; s <= 90; s += 5) {
    const auto r = step(std::to_string(s));
    ASSERT_EQ(r.exitCode, 0) << "step " << s << ": " << r.err;
  }
  const auto after = tree();
  std::set<std::string> gone;
  for (const auto& p : before)
    if (!after.count(p)) gone.insert(p);

  std::set<std::string> expected(manifest.files.begin(), manifest.files.end());
  expected.insert(std::string(uninstaller::kHelperFolder) + "/" + std::string(uninstaller::kManifestName));
  for (const std::string& d : manifest.folders)
    if (d != "share/uninstaller") expected.insert(d);  // that one still holds the user's notes
  EXPECT_EQ(gone, expected);
  EXPECT_TRUE(after.count("share/mine.txt"));
  EXPECT_EQ(suite::test::readAll(beside), "mine too");
  EXPECT_EQ(suite::test::readAll(target), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(linked));
  EXPECT_EQ(suite::test::readAll(sandbox.path("home/.config/DsSetting/DsPreferenceSetting.plist")), "<plist/>");
  EXPECT_EQ(suite::test::readAll(sandbox.path("home/Documents/Library/page.tif")), "pixels");
  EXPECT_FALSE(manifest.files.empty());
}

TEST_F(InstalledSuite, ALinkedFolderInsideThePrefixIsNeverFollowed) {
  // share/uninstaller swapped for a link to a folder of the user's holding a
  // file of the same name as a listed one.
  const std::string outside = sandbox.write("elsewhere/uninstaller/Localizable.strings", "user's");
  const std::string folder = root + "/share/uninstaller";
  std::filesystem::remove_all(folder);
  ASSERT_EQ(::symlink(std::filesystem::path(outside).parent_path().c_str(), folder.c_str()), 0);
  for (int s = 0; s <= 90; s += 5) ASSERT_EQ(step(std::to_string(s)).exitCode, 0) << s;
  EXPECT_EQ(suite::test::readAll(outside), "user's");
}

TEST_F(InstalledSuite, BadStepsAndBadManifestsRemoveNothing) {
  const auto before = tree();
  for (const char* bad : {"95", "-5", "5; rm -rf /", "abc"}) {
    const auto r = step(bad);
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_NE(r.err.find("refused step"), std::string::npos) << r.err;
  }
  const std::string sentinel = sandbox.write("outside.txt", "x");
  const std::string original = suite::test::readAll(manifestPath);
  for (const std::string& bad : {std::string("f ../outside.txt"), "f " + sentinel, std::string("f share/../../outside.txt")}) {
    std::ofstream(manifestPath, std::ios::trunc) << original << bad << "\n";
    for (int s = 0; s <= 90; s += 5) EXPECT_EQ(step(std::to_string(s)).exitCode, 1) << bad << " at " << s;
  }
  std::ofstream(manifestPath, std::ios::trunc) << original;
  EXPECT_EQ(tree(), before);
  EXPECT_EQ(suite::test::readAll(sentinel), "x");
}

TEST_F(InstalledSuite, AHelperOthersCouldHaveChangedRefuses) {
  const std::string folder = root + "/libexec/docsuite";
  const auto before = tree();
  // Writable by its group.
  ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
  auto r = step("5");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("writable by others"), std::string::npos) << r.err;
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  // Writable by everyone, a folder further up.
  ASSERT_EQ(::chmod(root.c_str(), 0757), 0);
  EXPECT_EQ(step("5").exitCode, 1);
  ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
  // Not the trusted owner's: root's is asked, somebody else's is there.
  std::string owner = "0";
  if (::getuid() == 0) {
    ASSERT_EQ(::chown(helper.c_str(), 65534, 65534), 0);
  }
  r = suite::test::runProgram(helper, {"--test-root", root, "--trusted-uid", owner, "5"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("does not belong"), std::string::npos) << r.err;
  EXPECT_EQ(tree(), before);
  if (::getuid() == 0) {
    ASSERT_EQ(::chown(helper.c_str(), 0, 0), 0);
  }
  // With raised rights a test root is never taken.
  r = step("5", {{"PKEXEC_UID", "1000"}});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(tree(), before);
  // Without a test root the whole chain up to / must be root's and closed
  // to others, which a temporary folder is not.
  if (!uninstaller::checkTrustedChain(helper, "/", 0).empty()) {
    EXPECT_EQ(suite::test::runProgram(helper, {"5"}).exitCode, 1);
    EXPECT_EQ(tree(), before);
  }
}

}  // namespace
