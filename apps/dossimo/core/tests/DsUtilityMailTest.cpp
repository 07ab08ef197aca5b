// The mail hand-off and its attachment folders.
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <utime.h>

using suite::test::readAll;

namespace {

// Fixture for the mail tests. PATH belongs to the whole process and the tests replace it, so its
// value is kept when the fixture is built and put back in TearDown, even after a failed assertion.
class DsUtilityMailTest : public suite::test::SandboxTest {
 protected:
  DsUtility u;
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }
  // A stand-in mail hand-off that writes its arguments, one per line.
  std::string fakeMail() {
    const std::string out = sandbox.path("mail-args.txt");
    // The script writes to a ".part" file and renames it only at the end. The final name therefore
    // appears with its full content, and waitFor can take its existence as the sign that all
    // arguments were recorded.
    const std::string program = sandbox.write(
        "bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out + ".part'\nmv '" + out +
                             ".part' '" + out + "'\n");
    ::chmod(program.c_str(), 0755);
    ::setenv("PATH", (sandbox.path("bin") + ":" + oldPath).c_str(), 1);
    return out;
  }
  // The mail program runs on its own after the call returns, so its output has to be polled for.
  // 500 rounds of 10 ms limit the wait to about 5 seconds.
  std::string waitFor(const std::string& path) {
    for (int i = 0; i < 500 && ::access(path.c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readAll(path);
  }
};

TEST_F(DsUtilityMailTest, ThreeAttachmentsArriveInOrderWithTheirNamesUnchanged) {
  const std::string out = fakeMail();
  // Quotes, a backslash, a space and $(x) would all be changed by a shell, so they arrive intact
  // only if each path travels as one argument. The order c, a, b is unsorted on purpose of the
  // check: a sorted list would fail it.
  const std::vector<std::string> files{sandbox.write("docs/c \"quoted\".pdf", "c"), sandbox.write("docs/a\\b.tif", "a"),
                                       sandbox.write("docs/$(x) b.jpg", "b")};
  ASSERT_TRUE(u.sendAttachmentToMail(files));
  EXPECT_EQ(waitFor(out), "--attach\n" + files[0] + "\n--attach\n" + files[1] + "\n--attach\n" + files[2] + "\n");
}

TEST_F(DsUtilityMailTest, BothHandOffsBuildTheSameCommand) {
  const std::vector<std::string> files{"/a.pdf", "/b.pdf"};
  const std::vector<std::string> want{"xdg-email", "--attach", "/a.pdf", "--attach", "/b.pdf"};
  EXPECT_EQ(u.mailWithAttach(files, {"xdg-email"}), want);
  EXPECT_EQ(u.entourageWithAttach(files, {"xdg-email"}), want);
  EXPECT_EQ(u.mailWithAttach({}, {"xdg-email"}), std::vector<std::string>{"xdg-email"});
  const std::string out = fakeMail();
  // With no attachments the script's loop runs zero times, but its redirection still creates the
  // file. The wait thus ends with an empty text.
  ASSERT_TRUE(u.sendAttachmentToEntourage({}));
  EXPECT_EQ(waitFor(out), "");
}

TEST_F(DsUtilityMailTest, AMissingMailProgramIsReported) {
  ::setenv("PATH", sandbox.path("empty-bin").c_str(), 1);
  // PATH now names only a folder that was never created, so xdg-email cannot be found and the call
  // has to answer false.
  EXPECT_FALSE(u.sendAttachmentToMail({"/a.pdf"}));
}

TEST_F(DsUtilityMailTest, EachRequestHasItsOwnFolderAndOnlyOldOnesAreRemoved) {
  const auto first = u.mailAttachmentFolder();
  const auto second = u.mailAttachmentFolder();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  // sandbox.write takes a path relative to the sandbox root, so the root and the slash after it
  // are cut off. The file must be written before the folder's time is set back, since adding an
  // entry would make the folder young again.
  sandbox.write(first->substr(sandbox.root().size() + 1) + "/a.pdf", "a");
  // The first request's folder grows old; the second stays young.
  struct utimbuf old{std::time(nullptr) - 2 * 24 * 3600, std::time(nullptr) - 2 * 24 * 3600};
  ASSERT_EQ(::utime(first->c_str(), &old), 0);
  // Asking for a new folder is also what clears out the old ones: the first, aged two days, goes
  // with its content, while the second stays.
  const auto third = u.mailAttachmentFolder();
  ASSERT_TRUE(third);
  EXPECT_FALSE(suite::files::exists(*first));
  EXPECT_TRUE(suite::files::isDirectory(*second));
  EXPECT_TRUE(suite::files::isDirectory(*third));
  // Nothing of the shared temporary folder is touched.
  EXPECT_EQ(first->find(u.getTempFolder().value_or("/nonexistent")), std::string::npos);
}

}  // namespace

namespace {

TEST_F(DsUtilityMailTest, FilesOfTheSharedTemporaryFolderMoveIntoTheRequestsOwnFolder) {
  const auto shared = u.getTempFolder();
  ASSERT_TRUE(shared);
  const std::string rel = shared->substr(sandbox.root().size() + 1);
  const std::string a = sandbox.write(rel + "/scan.pdf", "a");
  const std::string b = sandbox.write("docs/kept.pdf", "b");
  // The answer keeps one entry per input, in input order. Only the file inside the shared folder
  // is moved; a file elsewhere and a path that does not exist come back unchanged.
  const auto parked = u.parkMailAttachments({a, b, sandbox.path("missing.pdf")});
  ASSERT_EQ(parked.size(), 3u);
  EXPECT_NE(parked[0], a);
  EXPECT_EQ(suite::files::fileName(parked[0]), "scan.pdf");
  EXPECT_EQ(readAll(parked[0]), "a");
  EXPECT_EQ(parked[1], b);
  EXPECT_EQ(parked[2], sandbox.path("missing.pdf"));
  // Emptying the shared folder no longer takes the attachment with it.
  suite::files::removeAll(*shared);
  EXPECT_EQ(readAll(parked[0]), "a");
}

}  // namespace
