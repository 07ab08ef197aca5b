// The copies-per-picture window, headless: slots, counts, scrolling, set
// all, OK and the close box, driven through the panes' own clicks and typing.
#include "apps/tessaly/core/CPictPreviewPane.h"
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CSetNumberDlg.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/ui/Alert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

using namespace tessaly::test;

namespace {

class CopiesWindowTest : public TessalyTest {
 protected:
  // Starts the program's object on `count` pictures and opens the window.
  CSetNumberDlg* open(int count, int width = 24, int height = 18) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) paths.push_back(writePicture(pic(i), width, height, colourFor(i)));
    writeHandOff(handOffPath(), paths);
    app = std::make_unique<CTessalyApp>();
    app->StartUp();
    window = dynamic_cast<CSetNumberDlg*>(app->GetFirstWindow());
    return window;
  }
  void TearDown() override {
    app.reset();
    TessalyTest::TearDown();
  }
  LPane* pane(PaneIDT id) { return window->FindPaneByID(id); }
  std::vector<short> counts() {
    std::vector<short> out;
    for (long i = 1; i <= gHandleArray->GetCount(); ++i) out.push_back(gHandleArray->ItemAt(i)->printCount);
    return out;
  }
  void setAll(const std::string& steps) {
    std::vector<SDialogStep> answer;
    ASSERT_TRUE(UDialogScript::Parse(steps, answer));
    UDialogScript::Queue(answer);
    pane(101)->Click();
  }

  std::unique_ptr<CTessalyApp> app;
  CSetNumberDlg* window = nullptr;
};

}  // namespace

TEST_F(CopiesWindowTest, SevenPicturesFillSevenSlots) {
  ASSERT_NE(open(7), nullptr);
  EXPECT_TRUE(window->IsVisibleFlag());
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const bool used = i < 7;
    auto* up = dynamic_cast<LButton*>(pane(600 + 2 * i));
    auto* down = dynamic_cast<LButton*>(pane(601 + 2 * i));
    EXPECT_EQ(pane(500 + i)->IsEnabledFlag(), used);
    EXPECT_EQ(pane(500 + i)->GetDescriptor(), used ? "1" : "0");
    EXPECT_EQ(up->IsEnabledFlag(), used);
    EXPECT_EQ(up->GetNormalGraphic(), used ? 128 : 132);
    EXPECT_EQ(down->GetNormalGraphic(), used ? 130 : 133);
    EXPECT_EQ(up->GetPushedGraphic(), 129);
    EXPECT_EQ(down->GetPushedGraphic(), 131);
    // SetLayout's anchors.
    const int x = 106 + 105 * (i % 5), y = 178 + 138 * (i / 5);
    EXPECT_EQ(pane(500 + i)->GetFrame().left, x - 43);
    EXPECT_EQ(pane(500 + i)->GetFrame().top, y - 2);
    EXPECT_EQ(pane(400 + i)->GetFrame(), (SPaneFrame{x - 67, y - 95, 84, 90}));
    EXPECT_EQ(up->GetFrame().top, y);
    EXPECT_EQ(down->GetFrame().top, y + 9);
    auto* picture = dynamic_cast<CPictPreviewPane*>(pane(400 + i));
    EXPECT_EQ(picture->GetFileSpec() != nullptr, used);
  }
  EXPECT_EQ(pane(103)->GetDescriptor(), "7");
  EXPECT_FALSE(pane(105)->IsVisibleFlag());
  EXPECT_EQ(pane(100)->GetFrame().left, 631);
}

TEST_F(CopiesWindowTest, ScrollBarPagesRowsOfFive) {
  struct Case {
    int pictures;
    bool shown;
    std::int32_t max;
  } cases[] = {{15, false, 0}, {16, true, 1}, {25, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pictures);
    ASSERT_NE(open(c.pictures, 8, 8), nullptr);
    auto* bar = dynamic_cast<LScrollBar*>(pane(105));
    EXPECT_EQ(bar->IsVisibleFlag(), c.shown);
    EXPECT_EQ(bar->GetMaxValue(), c.max);
    app.reset();
    window = nullptr;
  }
  ASSERT_NE(open(23, 8, 8), nullptr);
  auto* bar = dynamic_cast<LScrollBar*>(pane(105));
  bar->ClickPart(kControlDownButtonPart);
  EXPECT_EQ(bar->GetValue(), 1);
  EXPECT_EQ(window->GetFirstIndex(), 5);
  EXPECT_EQ(dynamic_cast<CPictPreviewPane*>(pane(400))->GetIndex(), 6);
  bar->ClickPart(kControlPageDownPart);  // at 1 of 2: 2, not 4
  EXPECT_EQ(bar->GetValue(), 2);
  EXPECT_EQ(window->GetFirstIndex(), 10);
  // Pictures 11 to 23 in slots 0 to 12; the slots past the list are empty.
  EXPECT_TRUE(pane(512)->IsEnabledFlag());
  EXPECT_FALSE(pane(513)->IsEnabledFlag());
  bar->ClickPart(kControlDownButtonPart);
  EXPECT_EQ(bar->GetValue(), 2);
  bar->ClickPart(kControlPageUpPart);
  EXPECT_EQ(bar->GetValue(), 0);
  bar->ClickPart(kControlUpButtonPart);
  EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(CopiesWindowTest, CountsStayWithinOneAndNinetyNine) {
  ASSERT_NE(open(3), nullptr);
  pane(500)->UserTyped("99");
  pane(600)->Click();  // up on 99
  EXPECT_EQ(pane(500)->GetDescriptor(), "99");
  pane(501)->Click();  // down on 1
  pane(603)->Click();
  EXPECT_EQ(pane(501)->GetDescriptor(), "1");
  pane(602)->Click();  // up on 1
  pane(504 - 2)->UserTyped("0");
  EXPECT_EQ(pane(502)->GetDescriptor(), "1");
  EXPECT_EQ(counts(), (std::vector<short>{99, 2, 1}));
  EXPECT_EQ(pane(103)->GetDescriptor(), "102");
}

TEST_F(CopiesWindowTest, SetAllReachesScrolledOutPictures) {
  ASSERT_NE(open(16, 8, 8), nullptr);
  setAll("type:1200=3,click:900");
  EXPECT_EQ(counts(), std::vector<short>(16, 3));
  EXPECT_EQ(pane(500)->GetDescriptor(), "3");
  EXPECT_EQ(pane(103)->GetDescriptor(), "48");
  dynamic_cast<LScrollBar*>(pane(105))->SetValue(1);
  EXPECT_EQ(pane(500)->GetDescriptor(), "3");  // picture 6 in slot 0
}

TEST_F(CopiesWindowTest, SetAllCancelledOrOutOfRangeChangesNothing) {
  ASSERT_NE(open(4), nullptr);
  pane(500)->UserTyped("5");
  setAll("type:1200=7,click:901");
  EXPECT_EQ(counts(), (std::vector<short>{5, 1, 1, 1}));
  std::vector<SDialogStep> answer;
  ASSERT_TRUE(UDialogScript::Parse("type:1200=0,click:900", answer));
  UDialogScript::Queue(answer);
  try {
    pane(101)->Click();
    ADD_FAILURE() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), err_AssertFailed);
  }
  EXPECT_EQ(counts(), (std::vector<short>{5, 1, 1, 1}));
  EXPECT_EQ(pane(103)->GetDescriptor(), "8");
}

TEST_F(CopiesWindowTest, OkMakesPreviewsAndGoesOn) {
  ASSERT_NE(open(2, 400, 300), nullptr);
  writePicture(pic(3), 120, 500, Qt::green);
  // A third picture, tall, listed after the window opened.
  PrintObject tall{};
  FSPathMakeSpec(pic(3).c_str(), &tall.fileSpec);
  tall.printCount = 1;
  gHandleArray->AddPrintObject(&tall);
  pane(100)->Click();
  ASSERT_EQ(gHandleArray->GetCount(), 3);
  const std::pair<int, int> sizes[] = {{180, 135}, {180, 135}, {43, 180}};
  for (long i = 1; i <= 3; ++i) {
    const QX_ZEL_TAG* preview = gHandleArray->ItemAt(i)->previewImage;
    ASSERT_NE(preview, nullptr) << i;
    EXPECT_EQ(preview->width, sizes[i - 1].first) << i;
    EXPECT_EQ(preview->height, sizes[i - 1].second) << i;
  }
  EXPECT_EQ(app->GetLayoutRequests(), 1);
  EXPECT_TRUE(window->IsClosed());
  EXPECT_FALSE(app->IsQuitting());
}

TEST_F(CopiesWindowTest, CloseBoxAndCancelQuit) {
  ASSERT_NE(open(1), nullptr);
  window->ProcessCommand(cmd_Close, nullptr);
  EXPECT_TRUE(app->IsQuitting());
  EXPECT_TRUE(window->IsClosed());
  app.reset();
  ASSERT_NE(open(1), nullptr);
  pane(102)->Click();
  EXPECT_TRUE(app->IsQuitting());
}

TEST_F(CopiesWindowTest, NoHandOffOpensAnEmptyWindow) {
  app = std::make_unique<CTessalyApp>();
  app->StartUp();
  window = dynamic_cast<CSetNumberDlg*>(app->GetFirstWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(gHandleArray->GetCount(), 0);
  EXPECT_FALSE(pane(500)->IsEnabledFlag());
  EXPECT_EQ(pane(103)->GetDescriptor(), "0");
  EXPECT_TRUE(suite::files::isDirectory(sandbox.path("home/.config/TessalyUB Setting")));
}

// Start-up names every picture it left out in one alert, as its window opens.
TEST_F(CopiesWindowTest, PicturesLeftOutAtStartUpAreNamedInOneAlert) {
  const std::string good = writePicture(pic(1), 24, 18, colourFor(1));
  const std::string gone = sandbox.path("pictures/gone.jpg");
  const std::string huge = writeJpegClaiming(sandbox.path("pictures/huge.jpg"), 20000, 20000);
  writeHandOff(handOffPath(), std::vector<std::string>{good, gone, huge});
  suite::ui::AlertScript alerts;
  app = std::make_unique<CTessalyApp>();
  app->StartUp();
  ASSERT_NE(app->GetFirstWindow(), nullptr);
  EXPECT_EQ(gHandleArray->GetCount(), 1);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  const std::string& message = alerts.alerts()[0].message;
  EXPECT_NE(message.find("\u201cgone.jpg\u201d: The file no longer exists."), std::string::npos) << message;
  EXPECT_NE(message.find("\u201chuge.jpg\u201d: The picture is too large to print (20000 \u00d7 20000 pixels)."),
            std::string::npos)
      << message;
}

namespace {

// The window thread's inbox as the program has it, drained by the test: work
// posted by the workers waits until the test runs it, so the window is seen
// while pictures are still arriving.
class TestInbox {
 public:
  PictureChecker::Poster poster() {
    return [this](std::function<void()> work) {
      std::lock_guard lock(mutex_);
      waiting_.push_back(std::move(work));
      posted_.notify_one();
    };
  }
  // Runs one piece of work, waiting for it a while; false when none came.
  bool runOne() {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      if (!posted_.wait_for(lock, kWait, [this] { return !waiting_.empty(); })) return false;
      work = std::move(waiting_.front());
      waiting_.pop_front();
    }
    work();
    return true;
  }
  // Runs what is waiting now; how many pieces there were.
  int runWaiting() {
    std::deque<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(waiting_);
    }
    for (auto& work : now) work();
    return static_cast<int>(now.size());
  }

 private:
  static constexpr auto kWait = std::chrono::seconds(20);
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> waiting_;
};

class ArrivingPicturesTest : public CopiesWindowTest {
 protected:
  // The program started on the hand-off of `paths`, its pictures proved on
  // workers and handed to this thread by `inbox`.
  void start(const std::vector<std::string>& paths) {
    writeHandOff(handOffPath(), paths);
    app = std::make_unique<CTessalyApp>();
    app->SetWindowThreadPoster(inbox.poster());
    app->StartUp();
    window = dynamic_cast<CSetNumberDlg*>(app->GetFirstWindow());
  }
  void runUntil(const std::function<bool()>& done) {
    while (!done()) ASSERT_TRUE(inbox.runOne()) << "no picture came";
  }
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (long i = 1; i <= gHandleArray->GetCount(); ++i) out.emplace_back(gHandleArray->ItemAt(i)->fileSpec.path);
    return out;
  }

  TestInbox inbox;  // outlives the program, whose workers post to it
};

}  // namespace

// The window is up before any picture is proved, answers while they come and
// fills in, in the hand-off's order, each picture with the preview decoded to
// prove it; OK waits for the whole job, and the pictures left out are named
// in one alert once the last has come.
TEST_F(ArrivingPicturesTest, TheWindowShowsAtOnceAndFillsInAsPicturesArrive) {
  std::vector<std::string> paths;
  for (int i = 1; i <= 18; ++i) paths.push_back(writePicture(pic(i), 400, 300, colourFor(i)));
  paths.insert(paths.begin() + 2, sandbox.path("pictures/gone.jpg"));
  suite::ui::AlertScript alerts;
  start(paths);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisibleFlag());
  EXPECT_TRUE(app->PicturesArriving());
  EXPECT_EQ(gHandleArray->GetCount(), 0);
  EXPECT_FALSE(pane(100)->IsEnabledFlag());

  // Set All acts while the pictures are still coming, and they come with
  // its count; OK waits for the whole job.
  setAll("type:1200=3,click:900");
  pane(100)->Click();
  EXPECT_EQ(app->GetLayoutRequests(), 0);
  EXPECT_TRUE(alerts.alerts().empty());

  runUntil([&] { return !app->PicturesArriving(); });
  std::vector<std::string> want = paths;
  want.erase(want.begin() + 2);
  EXPECT_EQ(listed(), want);
  EXPECT_EQ(counts(), std::vector<short>(18, 3));
  EXPECT_EQ(pane(103)->GetDescriptor(), "54");
  for (long i = 1; i <= gHandleArray->GetCount(); ++i) {
    const QX_ZEL_TAG* preview = gHandleArray->ItemAt(i)->previewImage;
    ASSERT_NE(preview, nullptr) << i;
    EXPECT_EQ(preview->width, CSetNumberDlg::SIZE_PREVIEW_PIC) << i;
    EXPECT_EQ(preview->height, 135) << i;
  }
  for (int i = 0; i < CSetNumberDlg::kSlots; ++i)
    EXPECT_NE(dynamic_cast<CPictPreviewPane*>(pane(400 + i))->GetQxImage(), nullptr) << i;
  auto* bar = dynamic_cast<LScrollBar*>(pane(105));
  EXPECT_TRUE(bar->IsVisibleFlag());
  EXPECT_EQ(bar->GetMaxValue(), 1);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_NE(alerts.alerts()[0].message.find("The file no longer exists."), std::string::npos)
      << alerts.alerts()[0].message;

  pane(600)->Click();
  EXPECT_EQ(gHandleArray->ItemAt(1)->printCount, 4);
  ASSERT_TRUE(pane(100)->IsEnabledFlag());
  pane(100)->Click();
  EXPECT_EQ(app->GetLayoutRequests(), 1);
}

// Quitting while pictures are still coming stops the workers; what they had
// posted finds nothing to change.
TEST_F(ArrivingPicturesTest, QuittingWhilePicturesArriveLeavesNothingRunning) {
  std::vector<std::string> paths;
  for (int i = 1; i <= 12; ++i) paths.push_back(writePicture(pic(i), 400, 300, colourFor(i)));
  start(paths);
  ASSERT_NE(window, nullptr);
  pane(102)->Click();
  EXPECT_TRUE(app->IsQuitting());
  app.reset();
  // The workers are gone with the program: what they posted changes nothing.
  inbox.runWaiting();
  EXPECT_EQ(gHandleArray, nullptr);
  EXPECT_EQ(inbox.runWaiting(), 0);
}

// With no picture to prove, the window still learns that none are coming.
TEST_F(ArrivingPicturesTest, AHandOffWithoutPicturesLetsTheWindowKnow) {
  start({});
  ASSERT_NE(window, nullptr);
  runUntil([&] { return !app->PicturesArriving(); });
  EXPECT_EQ(gHandleArray->GetCount(), 0);
  EXPECT_FALSE(pane(100)->IsEnabledFlag());
}
