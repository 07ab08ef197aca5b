/*
 * Runs ScanJobFolder on real folders in a sandbox and checks by listings and contents where the
 * pages end up. The tests write pages into a job's folder by hand, then end the job with finish,
 * or drop it and let keepAbandoned collect what it left. Pages move to free numbers in the save
 * folder, so the names expected late in a test depend on what its earlier steps put there.
 */
#include "libs/scanhost/ScanJobFolder.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using scanhost::ScanJobFolder;

namespace {

using JobFolderTest = suite::test::SandboxTest;

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted to be comparable.
  std::sort(out.begin(), out.end());
  return out;
}

// A file that cannot be opened reads as an empty string.
std::string contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(JobFolderTest, AFinishedJobPutsItsPagesBesideTheUsersFilesUnderFreeNames) {
  const std::string save = sandbox.path("Scans");
  sandbox.write("Scans/Scan001.jpg", "the user's");
  ScanJobFolder job = ScanJobFolder::make(save);
  ASSERT_FALSE(job.empty());
  EXPECT_EQ(fs::path(job.folder()).parent_path(), fs::path(save));
  // Searching backwards from position 0 can match only at the start, so this asks whether the name
  // begins with the prefix.
  EXPECT_EQ(fs::path(job.folder()).filename().string().rfind(scanhost::kJobFolderPrefix, 0), 0u);
  sandbox.write("Scans/" + fs::path(job.folder()).filename().string() + "/Scan001.jpg", "page 1");
  sandbox.write("Scans/" + fs::path(job.folder()).filename().string() + "/Scan002.jpg", "page 2");
  const auto kept = job.finish();
  // Page 1 finds the user's Scan001 and becomes Scan002; page 2 then finds that name taken and
  // becomes Scan003. The order of the pages is kept.
  EXPECT_EQ(kept, (std::vector<std::string>{save + "/Scan002.jpg", save + "/Scan003.jpg"}));
  EXPECT_EQ(namesIn(save), (std::vector<std::string>{"Scan001.jpg", "Scan002.jpg", "Scan003.jpg"}));
  EXPECT_EQ(contents(sandbox.path("Scans/Scan001.jpg")), "the user's");
  EXPECT_EQ(contents(sandbox.path("Scans/Scan002.jpg")), "page 1");
  EXPECT_TRUE(job.empty());
  // A finished job holds nothing more, so finishing it again returns no pages.
  EXPECT_TRUE(job.finish().empty());
}

TEST_F(JobFolderTest, OnlyTheFoldersOfEndedJobsAreEmptied) {
  const std::string save = sandbox.path("Scans");
  fs::create_directories(save);
  // Must stay alive across the first keepAbandoned, which has to pass over its folder.
  ScanJobFolder running = ScanJobFolder::make(save);
  ASSERT_FALSE(running.empty());
  const std::string runningName = fs::path(running.folder()).filename().string();
  sandbox.write("Scans/" + runningName + "/Scan001.tiff", "in use");
  // No ScanJobFolder object holds this folder, which makes it look like one whose program has
  // died.
  sandbox.write(std::string("Scans/") + scanhost::kJobFolderPrefix + "gone/Scan001.tiff", "left by a crash");
  // A name that only looks alike, and a link, are none of ours.
  sandbox.write("Scans/scanjob-x/Scan009.tiff", "x");
  // The link carries the job prefix but leads to the lookalike folder. If it were followed,
  // Scan009.tiff would be moved out, which the check on that file below would show.
  fs::create_directory_symlink(sandbox.path("Scans/scanjob-x"), save + "/" + scanhost::kJobFolderPrefix + "link");
  const auto kept = ScanJobFolder::keepAbandoned(save);
  EXPECT_EQ(kept, std::vector<std::string>{save + "/Scan001.tiff"});
  EXPECT_EQ(contents(sandbox.path("Scans/Scan001.tiff")), "left by a crash");
  EXPECT_TRUE(fs::exists(running.folder() + "/Scan001.tiff"));
  EXPECT_FALSE(fs::exists(save + "/" + scanhost::kJobFolderPrefix + "gone"));
  EXPECT_TRUE(fs::exists(save + "/scanjob-x/Scan009.tiff"));
  // Once the running job's program lets go, its folder is an ended one too.
  ScanJobFolder moved = std::move(running);
  EXPECT_TRUE(running.empty());
  // Assigning an empty job lets go of the folder without finishing it, so the page is still inside
  // for keepAbandoned. It becomes Scan002 because the crashed job's page already has the name
  // Scan001.
  moved = ScanJobFolder();
  EXPECT_EQ(ScanJobFolder::keepAbandoned(save), std::vector<std::string>{save + "/Scan002.tiff"});
}

TEST_F(JobFolderTest, NoJobWithoutASaveFolderAndTheReasonIsTold) {
  int err = 0;
  EXPECT_TRUE(ScanJobFolder::make(sandbox.path("missing"), &err).empty());
  EXPECT_EQ(err, ENOENT);
  const std::string closed = sandbox.path("closed");
  fs::create_directories(closed);
  ::chmod(closed.c_str(), 0500);
  // Root may write despite the permission bits, so the refusal can be checked only for other
  // users.
  if (::geteuid() != 0) {
    EXPECT_TRUE(ScanJobFolder::make(closed, &err).empty());
    EXPECT_EQ(err, EACCES);
  }
  ::chmod(closed.c_str(), 0700);
}

TEST_F(JobFolderTest, AStopRequestReachesThePagesOfItsJobOnlyAndIsNoPage) {
  const std::string save = sandbox.path("Scans");
  fs::create_directories(save);
  ScanJobFolder job = ScanJobFolder::make(save);
  ScanJobFolder other = ScanJobFolder::make(save);
  ASSERT_FALSE(job.empty());
  ASSERT_FALSE(other.empty());
  const std::string page = job.folder() + "/Scan001.tiff";
  const std::string otherPage = other.folder() + "/Scan001.tiff";
  // sandbox.write is given paths relative to the sandbox, while folder() gives a full one.
  sandbox.write(fs::relative(page, sandbox.path("")).string(), "page 1");
  sandbox.write(fs::relative(otherPage, sandbox.path("")).string(), "page 1 of the other job");
  EXPECT_FALSE(scanhost::stopRequestedFor(page));
  ASSERT_TRUE(job.requestStop());
  EXPECT_TRUE(scanhost::stopRequestedFor(page));
  EXPECT_FALSE(scanhost::stopRequestedFor(otherPage));
  // A file of that name in a folder of the user's stops nothing.
  sandbox.write(std::string("Scans/") + scanhost::kStopRequestName, "");
  sandbox.write("Scans/Mine.tiff", "the user's");
  EXPECT_FALSE(scanhost::stopRequestedFor(save + "/Mine.tiff"));
  // Ending the job keeps its page and takes the request away with the folder.
  EXPECT_EQ(job.finish(), std::vector<std::string>{save + "/Scan001.tiff"});
  // The request file that stays is the one written into the save folder by the test. The list must
  // be in the sorted order of namesIn, so a changed prefix or request name may call for a new
  // order here.
  EXPECT_EQ(namesIn(save), (std::vector<std::string>{fs::path(other.folder()).filename().string(),
                                                     scanhost::kStopRequestName, "Mine.tiff", "Scan001.tiff"}));
  // A job that ended in a crash after a stop request is kept the same way.
  ASSERT_TRUE(other.requestStop());
  other = ScanJobFolder();
  // Scan001.tiff is held by the first job's page, so this one becomes Scan002. The request file is
  // not among the pages returned, and the folder goes although it held one.
  EXPECT_EQ(ScanJobFolder::keepAbandoned(save), std::vector<std::string>{save + "/Scan002.tiff"});
  EXPECT_FALSE(fs::exists(fs::path(otherPage).parent_path()));
  // An empty job has no folder to leave a request in.
  EXPECT_FALSE(ScanJobFolder().requestStop());
}
