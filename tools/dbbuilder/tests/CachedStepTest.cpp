// The build's data steps (cmake/CachedStep.cmake) run a builder once per input:
// a builder that copies its input into its output folder and counts its runs
// stands in for the database builders.
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using suite::test::readAll;

class CachedStep : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    sandbox.write("in/table.txt", "one");
    sandbox.write("system/font.ttf", "glyphs");
  }

  // One step: the command appends to runs.txt and copies the input table
  // into out/ (and into the step's second output when it has one).
  suite::test::RunResult step(const std::string& stamp = "step.built", const std::string& after = "",
                              bool fresh = true) {
    const std::string script = "echo run >> '" + sandbox.path("runs.txt") + "' && mkdir -p '" + out() +
                               "' && cat '" + sandbox.path("in/table.txt") + "' >> '" + out() + "/table.txt'";
    std::vector<std::string> args = {"-DSTEP_NAME=test",
                                     "-DSTEP_STAMP=" + sandbox.path(stamp),
                                     "-DSTEP_CACHE=" + sandbox.path("cache"),
                                     "-DSTEP_OUTPUTS=" + out(),
                                     "-DSTEP_INPUTS=" + sandbox.path("in"),
                                     "-DSTEP_SYSTEM=" + sandbox.path("system"),
                                     "-DSTEP_AFTER=" + after,
                                     std::string("-DSTEP_FRESH=") + (fresh ? "TRUE" : "FALSE"),
                                     "-P",
                                     suite::test::sourceDir() + "/cmake/CachedStep.cmake",
                                     "--",
                                     "/bin/sh",
                                     "-c",
                                     script};
    return suite::test::runProgram("/usr/bin/cmake", args);
  }
  std::string out() const { return sandbox.path("out"); }
  int runs() const {
    const std::string text = readAll(sandbox.path("runs.txt"));
    int n = 0;
    for (std::size_t at = text.find("run"); at != std::string::npos; at = text.find("run", at + 1)) ++n;
    return n;
  }
  fs::file_time_type stampTime(const std::string& stamp = "step.built") const {
    return fs::last_write_time(sandbox.path(stamp));
  }
};

TEST_F(CachedStep, TheSameInputsRunTheBuilderOnceAndLeaveTheStampAlone) {
  ASSERT_EQ(step().exitCode, 0);
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(readAll(out() + "/table.txt"), "one");
  const auto first = stampTime();
  ASSERT_EQ(step().exitCode, 0);
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(stampTime(), first);
}

TEST_F(CachedStep, LostOutputsComeBackFromTheCacheWithoutABuild) {
  ASSERT_EQ(step().exitCode, 0);
  fs::remove_all(out());
  ASSERT_EQ(step().exitCode, 0);
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(readAll(out() + "/table.txt"), "one");
}

TEST_F(CachedStep, AChangedInputOrSystemFileBuildsAgainAndAnEarlierInputIsReused) {
  // A system file counts by its size and time: the font put back below takes
  // its first time again, as a reinstalled package's file would, so the key
  // is the first one however many seconds the steps took.
  const auto fontTime = fs::last_write_time(sandbox.path("system/font.ttf"));
  ASSERT_EQ(step().exitCode, 0);
  sandbox.write("in/table.txt", "two");
  ASSERT_EQ(step().exitCode, 0);
  EXPECT_EQ(runs(), 2);
  // A fresh step empties its outputs first: the builder's run is all there is.
  EXPECT_EQ(readAll(out() + "/table.txt"), "two");
  sandbox.write("system/font.ttf", "other glyphs, another size");
  ASSERT_EQ(step().exitCode, 0);
  EXPECT_EQ(runs(), 3);
  // Back to the first inputs: their outputs are in the cache.
  sandbox.write("in/table.txt", "one");
  sandbox.write("system/font.ttf", "glyphs");
  fs::last_write_time(sandbox.path("system/font.ttf"), fontTime);
  ASSERT_EQ(step().exitCode, 0);
  EXPECT_EQ(runs(), 3);
  EXPECT_EQ(readAll(out() + "/table.txt"), "one");
}

TEST_F(CachedStep, AStepAfterAnotherWorksAgainWhenTheEarlierOneRewroteItsOutputs) {
  ASSERT_EQ(step().exitCode, 0);
  // The later step adds to the same folder (not fresh).
  ASSERT_EQ(step("later.built", sandbox.path("step.built"), false).exitCode, 0);
  EXPECT_EQ(runs(), 2);
  EXPECT_EQ(readAll(out() + "/table.txt"), "oneone");
  // The earlier step's outputs lost and restored: the later step's part is
  // put back from its own cache entry, without running.
  fs::remove_all(out());
  ASSERT_EQ(step().exitCode, 0);
  EXPECT_EQ(readAll(out() + "/table.txt"), "one");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(step("later.built", sandbox.path("step.built"), false).exitCode, 0);
  EXPECT_EQ(runs(), 2);
  EXPECT_EQ(readAll(out() + "/table.txt"), "oneone");
}

TEST_F(CachedStep, AFailedBuildKeepsNothingAndFailsTheStep) {
  fs::remove(sandbox.path("in/table.txt"));
  const auto r = step();
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(fs::exists(sandbox.path("step.built")));
  std::error_code ec;
  EXPECT_TRUE(fs::is_empty(sandbox.path("cache"), ec) || !fs::exists(sandbox.path("cache")));
}

}  // namespace
