// A first start killed at any moment leaves a file the next start completes.
#include "apps/vistrel/db/VtDBManager.h"
#include "apps/vistrel/db/tests/VtDBTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kTrials = 20;
// A first start takes a few milliseconds; kills are spread a little past it.
constexpr int kLatestKillMicroseconds = 40000;

TEST(VtDBCrash, AFirstStartKilledAnywhereIsCompletedByTheNext) {
  suite::test::Sandbox sandbox;
  std::mt19937 random(121);
  std::uniform_int_distribution<int> moment(0, kLatestKillMicroseconds);
  for (int trial = 0; trial < kTrials; ++trial) {
    const std::string dir = sandbox.path("trial" + std::to_string(trial));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(vtdbtest::shippedStampList(), dir + "/StampList.plist");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      { VtDBManager db(dir, false); }
      _exit(0);
    }
    usleep(static_cast<useconds_t>(moment(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    VtDBManager db(dir, false);
    ASSERT_TRUE(db.available()) << trial;
    vtdbtest::RawDB raw(dir + "/VtDataBase.db");
    EXPECT_EQ(raw.column("pragma quick_check")[0], "ok") << trial;
    EXPECT_EQ(raw.column("select count(*) from StampTable")[0], "68") << trial;
    EXPECT_EQ(raw.column("select count(*) from StampTable where RecID = StampIndex")[0], "68") << trial;
  }
}

}  // namespace
