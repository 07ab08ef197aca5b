#include <gtest/gtest.h>

#include "tools/testkit/Sandbox.h"

namespace {

// The committed table is exactly what the tool makes from this machine's ICU.
class PinyinSortToolTest : public suite::test::SandboxTest {};

TEST_F(PinyinSortToolTest, RegeneratesTheCommittedTable) {
  std::string out = sandbox.path("pinyinsort.inc");
  auto r = suite::test::runProgram("pinyinsort", {out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(suite::test::readAll(out), suite::test::readAll(suite::test::fixture("data/pinyinsort.inc")));
}

}  // namespace
