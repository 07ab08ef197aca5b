/*
 * Drives zel::Progress through begin, step and finish with a callback that logs positions in
 * gSeen, then checks the log and the answers passed back; a test that reads this shared log must
 * clear it first.
 */
#include "libs/zelcore/core/Progress.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int32_t> gSeen;

int16_t recordProgress(int32_t current, int32_t start, int32_t end, void* user) {
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 110);
  EXPECT_EQ(user, &gSeen);
  gSeen.push_back(current);
  return current >= 60 ? 1 : 0;
}

TEST(ZelProgress, ReportsStartThenEachAdvanceThenEnd) {
  gSeen.clear();
  zel::Progress p(recordProgress, 10, 110, &gSeen, 4);
  EXPECT_EQ(p.begin(), 0);
  EXPECT_EQ(p.step(), 0);
  EXPECT_EQ(p.step(), 1);  // the callback's answer comes back to the operation
  p.step();
  p.step();
  p.step();  // past the last unit: the position stays at the end
  p.finish();
  // Four units split the span of 100 into steps of 25.
  EXPECT_EQ(gSeen, (std::vector<int32_t>{10, 35, 60, 85, 110, 110}));
}

TEST(ZelProgress, ManyUnitsReportOnlyWhenThePositionMoves) {
  gSeen.clear();
  zel::Progress p(recordProgress, 10, 110, &gSeen, 1000);
  p.begin();
  for (int i = 0; i < 1000; ++i) p.step();
  p.finish();
  // One report from begin, 100 moves, one from finish.
  ASSERT_EQ(gSeen.size(), 102u);
  for (size_t i = 0; i + 1 < gSeen.size() - 1; ++i) EXPECT_EQ(gSeen[i + 1], gSeen[i] + 1);
}

TEST(ZelProgress, NoCallbackNoCalls) {
  zel::Progress p(nullptr, 0, 10, nullptr, 3);
  EXPECT_EQ(p.begin(), 0);
  EXPECT_EQ(p.step(), 0);
  EXPECT_EQ(p.finish(), 0);
}

}  // namespace
