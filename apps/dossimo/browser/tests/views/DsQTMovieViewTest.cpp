// The inline movie view on the real player: a generated movie plays over its
// cell inside the grid, the stop button shows only under the pointer and
// ends the playing, and files the player cannot use give the alert and
// leave nothing playing.
#include "apps/dossimo/browser/views/DsQTMovieView.h"
#include "apps/dossimo/browser/views/DsThumbnailView.h"

#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsVideoSourceItem.h"
#include "tools/testkit/Sandbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QMediaPlayer>

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

class DsQTMovieViewTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }
  void SetUp() override {
    SandboxTest::SetUp();
    previousMaker_ = DsVideoSourceItem::setMovieViewMaker({});
    DsQTMovieView::install();
    previousAlert_ = DsAlert::setHandler([this](const DsAlertRequest& r) {
      alerts.push_back(r.messageKey);
      return 0;
    });
    scroll.resize(700, 480);
    view = new DsThumbnailView([] { return static_cast<DsTabViewController*>(nullptr); }, &scroll);
  }
  void TearDown() override {
    DsAlert::setHandler(previousAlert_);
    DsVideoSourceItem::setMovieViewMaker(previousMaker_);
    SandboxTest::TearDown();
  }

  // A short test-pattern movie written by ffmpeg.
  std::string makeMovie(const std::string& name, const std::vector<std::string>& codec) {
    std::vector<std::string> args{"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25",
                                  "-t", "3"};
    args.insert(args.end(), codec.begin(), codec.end());
    args.push_back(sandbox.path(name));
    const auto r = suite::test::runProgram("/usr/bin/ffmpeg", args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return sandbox.path(name);
  }

  // Shows the items and presses the first cell's play button.
  std::shared_ptr<DsVideoSourceItem> playFirstCell(const std::string& path) {
    auto item = DsVideoSourceItem::makeWithPath(path);
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    view->restructViewWithItemList({item});
    view->layoutForViewport();
    scroll.show();
    view->hoverCell(0);
    const DsRect cell = view->model().cellFrame(0);
    for (double y = cell.y; y < cell.maxY(); y += 1)
      for (double x = cell.x; x < cell.x + cell.width; x += 1)
        if (view->pressCellButton({x, y})) return item;
    ADD_FAILURE() << "no play button";
    return item;
  }

  DsScrollView scroll;
  DsThumbnailView* view = nullptr;
  std::vector<std::string> alerts;

 private:
  DsVideoSourceItem::MovieViewMaker previousMaker_;
  DsAlert::Handler previousAlert_;
};

// H.264 in MP4 and Motion JPEG in AVI both play over the cell, 5 points in
// from its sides, 15 up from its bottom and 5 below its top.
TEST_F(DsQTMovieViewTest, AMoviePlaysOverItsCellAndTheStopButtonEndsIt) {
  struct Case {
    const char* name;
    std::vector<std::string> codec;
  };
  const Case cases[] = {{"clip.mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}},
                        {"clip.avi", {"-c:v", "mjpeg", "-q:v", "5"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = playFirstCell(makeMovie(c.name, c.codec));
    ASSERT_NE(item, nullptr);
    auto& movie = dynamic_cast<DsQTMovieView&>(item->movieView());
    ASSERT_NE(movie.widget(), nullptr);
    EXPECT_EQ(view->playingItem(), item);
    EXPECT_TRUE(item->isPlaying());
    EXPECT_EQ(movie.widget()->parentWidget(), view);
    EXPECT_TRUE(movie.widget()->isVisible());
    const DsRect cell = view->model().cellFrame(0);
    EXPECT_EQ(movie.widget()->geometry(),
              view->presentRect({cell.x + 5, cell.y + 15, cell.width - 10, cell.height - 20}));

    // The player really runs: the position moves past the start.
    ASSERT_TRUE(spinUntil([&] { return movie.player()->position() > 200; })) << "the movie never played";
    EXPECT_EQ(movie.player()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_TRUE(alerts.empty());

    // The stop button shows only while the pointer is over the movie, in the top-right corner.
    QAbstractButton* stop = movie.deleteButton();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(movie.widget(), &leave);
    EXPECT_FALSE(stop->isVisible());
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(movie.widget(), &enter);
    EXPECT_TRUE(stop->isVisible());
    EXPECT_EQ(stop->geometry(), QRect(movie.widget()->width() - 16, 1, 15, 15));
    QApplication::sendEvent(movie.widget(), &leave);
    EXPECT_FALSE(stop->isVisible());
    QApplication::sendEvent(movie.widget(), &enter);

    stop->click();
    EXPECT_EQ(view->playingItem(), nullptr);
    EXPECT_FALSE(item->isPlaying());
    EXPECT_FALSE(movie.widget() && movie.widget()->isVisible());
    ASSERT_NE(movie.player(), nullptr);
    EXPECT_EQ(movie.player()->playbackState(), QMediaPlayer::StoppedState);
  }
}

// A file that is no movie gives "NotSupportVideo.Message" once the player
// has looked at it, an empty one at once; either way nothing is left playing.
TEST_F(DsQTMovieViewTest, FilesThePlayerCannotUseAlertAndStopTheCell) {
  struct Case {
    const char* name;
    const char* bytes;
  };
  const Case cases[] = {{"notes.mov", "these are words, not a movie\n"}, {"empty.mp4", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts.clear();
    auto item = playFirstCell(sandbox.write(c.name, c.bytes));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !alerts.empty(); })) << "no alert";
    EXPECT_EQ(alerts, std::vector<std::string>{"NotSupportVideo.Message"});
    EXPECT_TRUE(spinUntil([&] { return view->playingItem() == nullptr && !item->isPlaying(); }));
    auto& movie = dynamic_cast<DsQTMovieView&>(item->movieView());
    EXPECT_FALSE(movie.widget() && movie.widget()->isVisible());
  }
}

}  // namespace
