#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsPushbackMessenger.h"
#include "apps/dossimo/core/DsQueue.h"
#include "platform/events/RunLoop.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/events/tests/FakeLoop.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Report {
  std::string name, path;
  std::thread::id thread;
};

class QueueRecorder : public DsFileMonitorDelegate {
 public:
  void watcher(DsQueue&, const std::string& name, const std::string& path) override {
    reports.push_back({name, path, std::this_thread::get_id()});
    if (onReport) onReport();
  }
  std::vector<Report> reports;
  std::function<void()> onReport;
};

// The test's thread is the main thread, running a plain loop. Waits for the
// watcher poll for their condition with generous time-outs (never a fixed
// sleep that a loaded machine could outlast).
class DsQueueTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    DsMainThread::setMainThread([this](std::function<void()> work) {
      ++postedToMain;
      loop.post(std::move(work));
    });
    folder = sandbox.path("lib");
    fs::create_directories(folder);
    queue = DsQueue::create();
    ASSERT_NE(queue, nullptr);
    queue->setDelegate(&recorder);
  }
  void TearDown() override {
    queue.reset();
    DsMainThread::setMainThread({});
  }

  bool waitForReports(std::size_t n) {
    return loop.runUntil([&] { return recorder.reports.size() >= n; }, 30s);
  }
  // Lets anything else that is coming arrive: absence can only be shown by waiting.
  void settle() { loop.runFor(400ms); }

  static void touch(const std::string& path, const std::string& text = "x") { std::ofstream(path) << text; }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& r : recorder.reports) out.push_back(r.name);
    return out;
  }

  suite::events::RunLoop loop;
  std::atomic<int> postedToMain{0};
  QueueRecorder recorder;
  std::string folder;
  std::unique_ptr<DsQueue> queue;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(DsQueueTest, CreatingAFileInAWatchedFolderGivesOneWriteReportOnTheMainThread) {
  queue->addPath(folder);
  queue->addPath(folder);  // watched once
  queue->addPath(sandbox.path("missing"));
  EXPECT_EQ(queue->watchedPaths(), std::vector<std::string>{folder});

  touch(folder + "/new.txt", "some text");
  ASSERT_TRUE(waitForReports(1));
  settle();
  ASSERT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(recorder.reports[0].name, DsFileMonitorWriteNotification);
  EXPECT_EQ(recorder.reports[0].path, folder);
  EXPECT_EQ(recorder.reports[0].thread, std::this_thread::get_id());

  // Writing into a file of the folder is no change of the folder.
  touch(folder + "/new.txt", "other text");
  ::chmod((folder + "/new.txt").c_str(), 0600);
  settle();
  EXPECT_EQ(recorder.reports.size(), 1u);
}

// A folder watched for files saved over hears of each one once it is closed,
// as a write of the folder; a read or a change of mode alone is no write.
TEST_F(DsQueueTest, AFileSavedOverInAFolderWatchedForItIsAWriteOfTheFolder) {
  const std::string file = folder + "/picture.png";
  touch(file, "blue");
  queue->addPathToQueue(folder, DsVnodeDefaultMask | DsVnodeEntryWrite);
  std::string read;
  std::ifstream(file) >> read;
  EXPECT_EQ(read, "blue");
  ::chmod(file.c_str(), 0600);
  settle();
  EXPECT_TRUE(recorder.reports.empty());

  touch(file, "red");
  ASSERT_TRUE(waitForReports(1));
  settle();
  ASSERT_EQ(names(), Names{DsFileMonitorWriteNotification});
  EXPECT_EQ(recorder.reports[0].path, folder);

  // A new file written whole is one write too, its creation and its close
  // folded when they come together.
  queue->setPause(true);
  touch(folder + "/second.png", "green");
  settle();
  queue->setPause(false);
  ASSERT_TRUE(waitForReports(2));
  settle();
  EXPECT_EQ(names(), (Names{DsFileMonitorWriteNotification, DsFileMonitorWriteNotification}));
}

TEST_F(DsQueueTest, TenFilesWrittenWhilePausedGiveOneReportAfterResuming) {
  queue->addPath(folder);
  DsQueueManager::sharedQueueManager().setPause(true);
  EXPECT_TRUE(queue->isPaused());
  for (int i = 0; i < 10; ++i) touch(folder + "/page" + std::to_string(i) + ".tif");
  settle();
  EXPECT_TRUE(recorder.reports.empty());

  DsQueueManager::sharedQueueManager().setPause(false);
  ASSERT_TRUE(waitForReports(1));
  settle();
  EXPECT_EQ(names(), Names{DsFileMonitorWriteNotification});
}

TEST_F(DsQueueTest, OneEventWithSeveralChangesReportsThemInOrder) {
  std::string file = folder + "/a.txt";
  touch(file);
  queue->addPath(file);
  queue->setPause(true);
  touch(file, "changed");
  ::chmod(file.c_str(), 0600);
  settle();
  queue->setPause(false);
  ASSERT_TRUE(waitForReports(2));
  settle();
  EXPECT_EQ(names(), (Names{DsFileMonitorWriteNotification, DsFileMonitorAttributeChangeNotification}));
}

TEST_F(DsQueueTest, RenamingTheWatchedFolderIsReported) {
  queue->addPath(folder);
  fs::rename(folder, sandbox.path("renamed"));
  ASSERT_TRUE(waitForReports(1));
  EXPECT_EQ(recorder.reports[0].name, DsFileMonitorRenameNotification);
  EXPECT_EQ(recorder.reports[0].path, folder);
}

TEST_F(DsQueueTest, TheWatcherSurvivesItsFolderBeingDeletedAndMadeAgain) {
  queue->addPath(folder);
  touch(folder + "/inside.txt");
  ASSERT_TRUE(waitForReports(1));
  fs::remove_all(folder);
  ASSERT_TRUE(loop.runUntil(
      [&] {
        for (auto& r : recorder.reports)
          if (r.name == DsFileMonitorDeleteNotification) return true;
        return false;
      },
      30s));
  // The path stays listed until its owner removes or re-adds it.
  EXPECT_EQ(queue->watchedPaths(), std::vector<std::string>{folder});

  fs::create_directories(folder);
  queue->addPath(folder);  // the owner re-watches: the new folder is watched
  EXPECT_EQ(queue->watchedPaths(), std::vector<std::string>{folder});
  settle();
  recorder.reports.clear();
  touch(folder + "/again.txt");
  ASSERT_TRUE(waitForReports(1));
  EXPECT_EQ(recorder.reports[0].name, DsFileMonitorWriteNotification);
  EXPECT_EQ(recorder.reports[0].path, folder);
}

TEST_F(DsQueueTest, ARemovedPathIsNoLongerReported) {
  std::string other = sandbox.path("other");
  fs::create_directories(other);
  queue->addPath(folder);
  queue->addPath(other);
  queue->removePath(sandbox.path("never watched"));
  queue->removePath(folder);
  EXPECT_EQ(queue->watchedPaths(), std::vector<std::string>{other});
  touch(folder + "/a.txt");
  touch(other + "/b.txt");
  ASSERT_TRUE(waitForReports(1));
  settle();
  ASSERT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(recorder.reports[0].path, other);

  queue->removeAllPathsFromQueue();
  EXPECT_TRUE(queue->watchedPaths().empty());
  touch(other + "/c.txt");
  settle();
  EXPECT_EQ(recorder.reports.size(), 1u);
  EXPECT_EQ(queue->description(), "DsQueue { watchedPaths = (), alwaysNotify = NO }");
}

TEST_F(DsQueueTest, WithoutADelegateTheChangeIsPostedOnTheWorkspaceCentre) {
  std::vector<suite::ui::Notification> posted;
  auto& center = suite::ui::NotificationCenter::workspaceCenter();
  suite::ui::ObserverRegistration registration(
      center, center.addObserver(DsFileMonitorWriteNotification, nullptr,
                                 [&](const suite::ui::Notification& n) { posted.push_back(n); }));
  queue->setDelegate(nullptr);
  queue->addPath(folder);
  touch(folder + "/a.txt");
  ASSERT_TRUE(loop.runUntil([&] { return !posted.empty(); }, 30s));
  EXPECT_EQ(posted[0].object, queue.get());
  ASSERT_NE(posted[0].userInfo.find("path"), nullptr);
  EXPECT_EQ(*posted[0].userInfo.find("path")->get<std::string>(), folder);

  // With a delegate: only the delegate, unless alwaysNotify.
  queue->setDelegate(&recorder);
  settle();
  posted.clear();
  touch(folder + "/b.txt");
  ASSERT_TRUE(waitForReports(1));
  settle();
  EXPECT_TRUE(posted.empty());
  queue->setAlwaysNotify(true);
  touch(folder + "/c.txt");
  ASSERT_TRUE(waitForReports(2));
  ASSERT_TRUE(loop.runUntil([&] { return !posted.empty(); }, 30s));
}

TEST_F(DsQueueTest, ADelegateMayEndItsQueueWhileBeingTold) {
  queue->addPath(folder);
  recorder.onReport = [&] { queue.reset(); };
  touch(folder + "/a.txt");
  ASSERT_TRUE(waitForReports(1));
  EXPECT_EQ(queue, nullptr);
  EXPECT_EQ(DsQueueManager::sharedQueueManager().count(), 0u);
}

TEST_F(DsQueueTest, EndingAQueueWhoseReportWaitsForTheMainThreadDoesNotBlock) {
  queue->addPath(folder);
  touch(folder + "/a.txt");
  // The report is handed to the main thread, which is busy here and ends the
  // queue before it handles the report: the watcher must not be waited for.
  auto start = std::chrono::steady_clock::now();
  while (postedToMain.load() == 0 && std::chrono::steady_clock::now() - start < 30s)
    std::this_thread::sleep_for(5ms);
  ASSERT_GT(postedToMain.load(), 0);
  queue.reset();
  settle();
  EXPECT_TRUE(recorder.reports.empty());
}

// ---- main-thread proxy ----

namespace {
struct Target {
  std::vector<std::thread::id> calledOn;
  int value = 0;
  void set(int v) {
    calledOn.push_back(std::this_thread::get_id());
    value = v;
  }
};
}  // namespace

TEST_F(DsQueueTest, AProxyCallReturnsOnlyAfterTheTargetRanOnTheMainThread) {
  Target target;
  auto proxy = mainThreadProxy(target);
  std::atomic<bool> returned{false};
  int seenAfterReturn = -1;
  std::thread background([&] {
    proxy.perform([](Target& t) { t.set(42); });
    seenAfterReturn = target.value;
    returned = true;
  });
  ASSERT_TRUE(loop.runUntil([&] { return returned.load(); }, 30s));
  background.join();
  EXPECT_EQ(seenAfterReturn, 42);
  ASSERT_EQ(target.calledOn.size(), 1u);
  EXPECT_EQ(target.calledOn[0], std::this_thread::get_id());

  // On the main thread itself the call runs at once.
  proxy.perform([](Target& t) { t.set(7); });
  EXPECT_EQ(target.value, 7);
  // An exception of the target reaches the caller.
  EXPECT_THROW(proxy.perform([](Target&) { throw std::runtime_error("no"); }), std::runtime_error);
}

// ---- push-back messenger, on a loop whose time the test drives ----

namespace {

using suite::events::test::FakeLoop;

struct Delivery {
  double at;
  double object;
};

}  // namespace

TEST(DsPushbackMessengerTest, ALongBurstIsDeliveredByItsMaximumAndTheRestAfterItsOwnDelay) {
  FakeLoop loop;
  DsPushbackMessenger messenger(loop, [&] { return loop.now; });
  messenger.setDelay(1.0);
  messenger.setMaxPushTime(4.0);
  std::vector<Delivery> deliveries;
  auto request = [&](double t) {
    loop.advanceTo(t);
    messenger.performSelector("filterItems:", [&, t] { deliveries.push_back({loop.now, t}); });
  };
  for (double t = 0; t <= 4.0 + 1e-9; t += 0.5) request(t);
  request(4.6);
  loop.advanceTo(6.9);
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_NEAR(deliveries[0].at, 5.0, 1e-6);
  EXPECT_NEAR(deliveries[0].object, 4.0, 1e-6);
  EXPECT_NEAR(deliveries[1].at, 5.6, 1e-6);
  EXPECT_NEAR(deliveries[1].object, 4.6, 1e-6);
  EXPECT_FALSE(messenger.isPending("filterItems:"));

  request(7.0);  // a new burst
  loop.advanceTo(7.9);
  EXPECT_EQ(deliveries.size(), 2u);
  loop.advanceTo(8.0);
  ASSERT_EQ(deliveries.size(), 3u);
  EXPECT_NEAR(deliveries[2].at, 8.0, 1e-6);
}

TEST(DsPushbackMessengerTest, WithoutAMaximumRepeatsPostponeForever) {
  FakeLoop loop;
  DsPushbackMessenger messenger(loop, [&] { return loop.now; });
  EXPECT_EQ(messenger.delay(), 1.0);
  EXPECT_EQ(messenger.maxPushTime(), 0.0);
  std::vector<double> deliveries;
  for (int i = 0; i <= 120; ++i) {
    loop.advanceTo(i * 0.5);
    messenger.performSelector("search:", [&] { deliveries.push_back(loop.now); });
  }
  EXPECT_TRUE(deliveries.empty());
  loop.advanceTo(60.99);
  EXPECT_TRUE(deliveries.empty());
  loop.advanceTo(61.0);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_NEAR(deliveries[0], 61.0, 1e-6);
}

TEST(DsPushbackMessengerTest, SelectorsAreIndependentAndDestructionCancels) {
  FakeLoop loop;
  std::vector<std::string> delivered;
  {
    DsPushbackMessenger messenger(loop, [&] { return loop.now; });
    messenger.performSelector("a:", [&] { delivered.push_back("a"); });
    loop.advanceTo(0.5);
    messenger.performSelector("b:", [&] { delivered.push_back("b"); });
    loop.advanceTo(1.0);
    EXPECT_EQ(delivered, std::vector<std::string>{"a"});
    messenger.performSelector("a:", [&] { delivered.push_back("a2"); });
  }
  EXPECT_TRUE(loop.timers.empty());
  loop.advanceTo(10);
  EXPECT_EQ(delivered, std::vector<std::string>{"a"});
}

TEST(DsPushbackMessengerTest, RunsOnARealLoop) {
  suite::events::RunLoop loop;
  DsPushbackMessenger messenger(loop);
  messenger.setDelay(0.01);
  int delivered = 0;
  messenger.performSelector("x:", [&] { ++delivered; });
  messenger.performSelector("x:", [&] { delivered += 10; });
  ASSERT_TRUE(loop.runUntil([&] { return delivered > 0; }, 30s));
  EXPECT_EQ(delivered, 10);
}
