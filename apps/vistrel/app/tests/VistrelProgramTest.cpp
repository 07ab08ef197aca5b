// The viewer started as a whole in a fresh sandbox, with the real helper.
#include "apps/vistrel/app/tests/VistrelProgramFixture.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QJsonArray>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

using vttest::kHelper;
using vttest::kViewer;
using vttest::msSince;

class VistrelProgramTest : public vttest::VistrelProgramFixture {
 protected:
  // Started, not waited for: the test times the start itself.
  void start() {
    started_ = std::chrono::steady_clock::now();
    spawn();
  }

  std::chrono::steady_clock::time_point started_;
};

std::string settingsFolder() {
  return suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting";
}

TEST_F(VistrelProgramTest, AFreshStartServesSeedsItsStampsAndEndsTheHelper) {
  // The damaged and the missing file of the list below are each named in an alert.
  answerAlerts("1\n1\n");
  start();
  // Served well within 5 s on a quiet machine; the bound here is for loaded CI.
  ASSERT_TRUE(suite::process::waitUntilServing(kViewer, 60s));
  RecordProperty("servedAfterMs", std::to_string(msSince(started_)));
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, 60s));

  // A second start ends at once and leaves the first alone.
  const auto second = std::chrono::steady_clock::now();
  const auto run = suite::test::runProgram("Vistrel", {}, {}, 60s);
  EXPECT_EQ(run.exitCode, 0);
  RecordProperty("secondStartMs", std::to_string(msSince(second)));
  EXPECT_TRUE(suite::process::isRunning(kViewer));

  // The database: 68 stamps, RecID = StampIndex, the Japanese set first.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((settingsFolder() + "/VtDataBase.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "select count(*), sum(RecID = StampIndex), sum(IsJPStamp = (StampIndex <= 41)) "
                                 "from StampTable",
                                 -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 68);
    EXPECT_EQ(sqlite3_column_int(st, 1), 68);
    EXPECT_EQ(sqlite3_column_int(st, 2), 68);
    sqlite3_finalize(st);
    sqlite3_close(db);
  }

  // The main application's file list: the picture is kept, the rest is not.
  const std::string picture = sandbox.path("page.bmp");
  {
    // A 2 x 1 BMP, written by hand so the test needs no image library.
    const unsigned char bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    sandbox.write("page.bmp", std::string(reinterpret_cast<const char*>(bmp), sizeof bmp));
  }
  sandbox.write("broken.png", "not a picture");
  ASSERT_NO_FATAL_FAILURE(vttest::queueList({picture, sandbox.path("broken.png"), sandbox.path("gone.jpg")}, 9));
  QJsonObject s;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  do {
    s = state();
  } while (s["files"].toArray().isEmpty() && std::chrono::steady_clock::now() < deadline);
  ASSERT_EQ(s["files"].toArray().size(), 1);
  EXPECT_EQ(s["files"].toArray()[0].toString().toStdString(), picture);
  EXPECT_FALSE(s["ocr"].toBool());
  EXPECT_EQ(s["language"].toInt(), 9);
  EXPECT_EQ(s["kind"].toInt(), 2);
  EXPECT_TRUE(s["database"].toBool());
  // The image's Annotation menu at position 5; its stamps: 26 English titles.
  EXPECT_EQ(s["menus"].toArray()[5].toObject()["tag"].toInt(), 1001);
  const QJsonArray stamps = s["stamps"].toArray();
  ASSERT_EQ(stamps.size(), 28);
  EXPECT_EQ(stamps[0].toObject()["title"].toString(), "APPROVED");
  for (int i = 0; i < 26; ++i) EXPECT_EQ(stamps[i].toObject()["tag"].toInt(), 100 + i);
  EXPECT_TRUE(stamps[26].toObject()["separator"].toBool());
  EXPECT_EQ(stamps[27].toObject()["title"].toString(), "Stamp Settings…");
  // Undo has nothing to undo yet; the quit item is always there.
  EXPECT_EQ(hook({"menu", "2/0"}), "disabled");
  EXPECT_EQ(hook({"menu", "0/0"}), "enabled");

  // Quitting asks the helper to quit; with no client left it goes.
  EXPECT_EQ(vttest::quitAndWait(kViewer, pid_), 0);
  EXPECT_TRUE(suite::process::waitUntilGone(kHelper, 30s));
}

}  // namespace
