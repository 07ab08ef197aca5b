// The progress sheet: work off the main thread, reports shown in order on
// the main thread, Cancel reaching the work, one run at a time.
#include "apps/dossimo/browser/DsProgressSheet.h"

#include "apps/dossimo/browser/tests/TestMainLoop.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace {

using Loop = TestMainLoop;

struct FakePresenter : DsProgressPresenter {
  std::string title;
  std::function<void()> cancel;
  std::vector<DsProgress> updates;
  bool shown = false, closed = false;
  std::thread::id thread;
  void showSheet(const std::string& t, std::function<void()> c) override {
    title = t;
    cancel = std::move(c);
    shown = true;
  }
  void updateSheet(const DsProgress& p) override {
    updates.push_back(p);
    thread = std::this_thread::get_id();
  }
  void closeSheet() override { closed = true; }
};

TEST(DsProgressSheetTest, ReportsReachTheSheetInOrderAndTheEndClosesIt) {
  Loop loop;
  FakePresenter presenter;
  DsProgressSheet sheet(presenter);
  std::thread::id workThread;
  std::optional<bool> ended;
  ASSERT_TRUE(sheet.run("Moving", [&](DsProgressSheet::Reporter& r) {
    workThread = std::this_thread::get_id();
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_TRUE(r.report({i, 3, i * 100, 300}));
  }, [&](bool cancelled) { ended = cancelled; }));
  EXPECT_TRUE(presenter.shown);
  EXPECT_EQ(presenter.title, "Moving");
  EXPECT_FALSE(sheet.run("Again", {}, {}));  // one at a time
  loop.runUntil([&] { return ended.has_value(); });
  EXPECT_FALSE(*ended);
  EXPECT_TRUE(presenter.closed);
  EXPECT_FALSE(sheet.isRunning());
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_EQ(presenter.thread, std::this_thread::get_id());
  ASSERT_EQ(presenter.updates.size(), 3u);
  EXPECT_EQ(presenter.updates.back(), (DsProgress{3, 3, 300, 300}));
}

TEST(DsProgressSheetTest, CancelReachesTheWorkAtItsNextReport) {
  Loop loop;
  FakePresenter presenter;
  DsProgressSheet sheet(presenter);
  std::mutex m;
  std::condition_variable cv;
  bool pressed = false, started = false;
  int reportsAfterCancel = 0;
  std::optional<bool> ended;
  ASSERT_TRUE(sheet.run("Copying", [&](DsProgressSheet::Reporter& r) {
    EXPECT_TRUE(r.report({0, 2, 0, 10}));
    std::unique_lock l(m);
    started = true;
    cv.notify_all();
    cv.wait(l, [&] { return pressed; });
    while (r.report({1, 2, 5, 10}) == false && reportsAfterCancel < 1) ++reportsAfterCancel;
  }, [&](bool cancelled) { ended = cancelled; }));
  {
    std::unique_lock l(m);
    cv.wait(l, [&] { return started; });
    presenter.cancel();  // the sheet's Cancel button
    pressed = true;
  }
  cv.notify_all();
  loop.runUntil([&] { return ended.has_value(); });
  EXPECT_TRUE(*ended);
  EXPECT_EQ(reportsAfterCancel, 1);
  // The sheet takes new work afterwards.
  std::optional<bool> second;
  ASSERT_TRUE(sheet.run("Again", [](DsProgressSheet::Reporter&) {}, [&](bool c) { second = c; }));
  loop.runUntil([&] { return second.has_value(); });
  EXPECT_FALSE(*second);
}

}  // namespace

namespace {

// The window goes while its work waits on a question for the main thread
// (a batch rename asking before it replaces a file): the sheet does not wait
// for ever, the question is dropped, and the work stops at its next report.
TEST(DsProgressSheetTest, GoingWhileTheWorkWaitsOnTheMainThreadEndsTheWork) {
  TestMainLoop loop;
  FakePresenter presenter;
  std::atomic<bool> asking{false}, asked{false}, answered{true}, goOn{true};
  {
    DsProgressSheet sheet(presenter);
    ASSERT_TRUE(sheet.run("Renaming", [&](DsProgressSheet::Reporter& r) {
      asking = true;
      answered = DsMainThread::performAndWait([&] { asked = true; });
      goOn = r.report({1, 2, 0, 0});
    }, {}));
    while (!asking) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop is never turned: only the sheet's going can free the work.
  }
  EXPECT_FALSE(asked);
  EXPECT_FALSE(answered);
  EXPECT_FALSE(goOn);
}

// Cancelling one thread's calls leaves those of other threads to run (both
// threads live while it happens, so their ids are their own).
TEST(DsProgressSheetTest, CancellingOneThreadsCallsLeavesTheOthers) {
  TestMainLoop loop;
  std::mutex m;
  std::condition_variable cv;
  int posted = 0;
  bool release = false;
  std::shared_ptr<DsMainThreadCall> calls[2];
  std::thread::id ids[2];
  std::atomic<int> ran{0};
  std::vector<std::thread> threads;
  for (int k = 0; k < 2; ++k)
    threads.emplace_back([&, k] {
      ids[k] = std::this_thread::get_id();
      calls[k] = DsMainThread::post([&, k] { ran += k + 1; });
      std::unique_lock l(m);
      ++posted;
      cv.notify_all();
      cv.wait(l, [&] { return release; });
    });
  {
    std::unique_lock l(m);
    cv.wait(l, [&] { return posted == 2; });
  }
  DsMainThread::cancelPendingFrom(ids[0]);
  {
    std::lock_guard l(m);
    release = true;
  }
  cv.notify_all();
  for (std::thread& t : threads) t.join();
  loop.runUntil([&] { return ran != 0; });
  EXPECT_FALSE(calls[0]->wait());
  EXPECT_TRUE(calls[1]->wait());
  EXPECT_EQ(ran, 2);
}

}  // namespace
