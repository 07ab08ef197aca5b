/*
 * Starts real child processes from a sandbox folder and checks what comes back: exit code, error
 * text, time-out and the arguments as the program saw them. A small shell script written by the
 * fixture plays the program and records its arguments in a file. The tests compare that file with
 * what they passed, polling for it first where the script may still be running.
 */
#include "platform/launch/Helper.h"
#include "platform/launch/Mail.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace launch = suite::launch;
using suite::test::readAll;

namespace {

class HelperTest : public suite::test::SandboxTest {
 protected:
  // A program that writes each of its arguments on a line of `out`.
  std::string recorder(const std::string& name, const std::string& out) {
    // The lines go to a `.part` file that is renamed once complete, so waitFor can go by existence
    // alone. printf is used because echo may take an argument such as -n as an option.
    const std::string path = sandbox.write("bin/" + name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                              out + ".part'\nmv '" + out + ".part' '" + out + "'\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string waitFor(const std::string& path) {
    for (int i = 0; i < 500 && ::access(path.c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readAll(path);
  }
};

TEST_F(HelperTest, ArgumentsArriveLiterallyAndTheExitCodeComesBack) {
  const std::string out = sandbox.path("args.txt");
  const std::string program = recorder("rec", out);
  // A shell would split, run or unquote several of these, so getting them back unchanged shows
  // that none read them on the way.
  const std::vector<std::string> tricky{"a b", "$(touch x)", "; rm -rf /", "-n", "\"q\"\\"};
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), tricky.begin(), tricky.end());
  auto r = launch::runHelper(argv, std::chrono::seconds(20));
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(readAll(out), "a b\n$(touch x)\n; rm -rf /\n-n\n\"q\"\\\n");

  auto fails = launch::runHelper({"/bin/sh", "-c", "echo problem >&2; exit 3"}, std::chrono::seconds(20));
  EXPECT_EQ(fails.exitCode, 3);
  EXPECT_EQ(fails.error, "problem\n");
  auto env = launch::runHelper({"/bin/sh", "-c", "test \"$L6_PROBE\" = yes"}, std::chrono::seconds(20),
                               {{"L6_PROBE", "yes"}});
  EXPECT_EQ(env.exitCode, 0);
  auto missing = launch::runHelper({sandbox.path("bin/none")}, std::chrono::seconds(5));
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(launch::runHelper({}, std::chrono::seconds(5)).started);
}

TEST_F(HelperTest, AProgramThatHangsIsKilledAfterTheTimeOut) {
  const auto start = std::chrono::steady_clock::now();
  // The bound of 20 seconds below leaves room for a slow machine yet stays under the 30 the
  // program would sleep.
  auto r = launch::runHelper({"/bin/sleep", "30"}, std::chrono::milliseconds(300));
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(HelperTest, TheMailProgramGetsEveryAttachmentInOrder) {
  const std::string out = sandbox.path("mail.txt");
  recorder("xdg-email", out);
  // The old value stays behind the sandbox's bin because the script needs mv. PATH is put back
  // before ASSERT_TRUE, which leaves the test at once on failure.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (sandbox.path("bin") + ":" + oldPath).c_str(), 1);
  const std::vector<std::string> files{"/docs/b \"quoted\".pdf", "/docs/a\\b.tif", "/docs/-c.jpg"};
  std::string error;
  const bool ok = launch::composeMail(files, &error);
  ::setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(waitFor(out), "--attach\n/docs/b \"quoted\".pdf\n--attach\n/docs/a\\b.tif\n--attach\n/docs/-c.jpg\n");
  EXPECT_EQ(launch::mailCommand({}), std::vector<std::string>{"xdg-email"});
}

}  // namespace
