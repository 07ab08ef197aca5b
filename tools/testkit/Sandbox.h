// Test support shared by every module: a private HOME and XDG tree per test,
// fixture lookup, and running the suite's programs from the build tree.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace suite::test {

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_RUNTIME_DIR, XDG_STATE_HOME, TMPDIR and TEST_TMPDIR at folders inside a fresh
// temporary folder, and puts everything back (and removes the folder) when it
// goes away. Nothing a test does can reach the real home.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& root() const { return root_; }
  std::string home() const { return root_ + "/home"; }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }

  // Writes `bytes` to root()/rel, creating folders; returns the full path.
  std::string write(const std::string& rel, const std::string& bytes) const;

  // Runs `check` in a child process that acts as an ordinary user, and
  // returns its answer (false when the child could not run it). Permission
  // checks mean nothing to the super-user, and CI runs tests as root: there
  // the child hands the sandbox to the user "nobody" and drops to it.
  bool asOrdinaryUser(const std::function<bool()>& check) const;

 private:
  std::string root_;
  std::map<std::string, std::string> saved_;
  std::vector<std::string> unset_;
};

// The QT_QPA_PLATFORM value that runs a program offscreen on one screen of
// this size (a file written in the sandbox describes it), for programs that
// fit their windows to the screen: the platform's own screen is 800 x 800.
// `frameMargins`: whether windows have the platform's thin stand-in frame.
std::string offscreenPlatformWithScreen(const Sandbox& sandbox, int width, int height, bool frameMargins = true);

// A GoogleTest fixture that gives every test its own sandbox.
class SandboxTest : public ::testing::Test {
 protected:
  Sandbox sandbox;
};

// The source tree and the build tree (from the environment CTest sets, else
// from where the test program lives).
std::string sourceDir();
std::string buildDir();
// A file under the source tree, e.g. fixture("libs/zelcore/tests/fixtures/a.bmp").
std::string fixture(const std::string& relToSource);

std::string readAll(const std::string& path);

struct RunResult {
  int exitCode = -1;   // -1 when it did not exit normally or timed out
  int signal = 0;      // the signal that ended it, if any
  bool timedOut = false;
  std::string out;
  std::string err;
};

// What a child is started with, all made before it starts (after a fork a
// child of a threaded program may make only the simplest calls): this
// program's environment with `env`'s variables put in place of its own (a
// variable `env` gives empty is left out when `dropEmpty`), and the argument
// vector of `exe` and `args`. `envp` and `argv` point into the strings, so it
// is never copied.
struct ChildStart {
  ChildStart(const std::string& exe, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, bool dropEmpty = false);
  ChildStart(const ChildStart&) = delete;
  ChildStart& operator=(const ChildStart&) = delete;
  std::vector<std::string> envStrings, argStrings;
  std::vector<char*> envp, argv;
};

// Runs `program` (a name in the build tree's bin/, or an absolute path) with
// the arguments as an argument vector, never through a shell. `env` adds or
// replaces environment variables. Kills it after `timeout`.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env = {},
                     std::chrono::milliseconds timeout = std::chrono::seconds(60),
                     const std::string& stdinText = {});

}  // namespace suite::test
