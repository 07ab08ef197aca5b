// The grid shows the hover buttons of the cell under the pointer, and a
// click on one turns the page without touching the selection.
#include "apps/dossimo/browser/views/DsThumbnailView.h"
#include "apps/dossimo/browser/DsAudioMemoController.h"
#include "apps/dossimo/browser/views/DsViewResources.h"

#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/DsThumbnailCellButtons.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsVideoSourceItem.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Sandbox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <gtest/gtest.h>

namespace io = suite::imageio;

namespace {

class DsThumbnailViewButtonsTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }

  // A grey TIFF of `pages` pages in the library folder, its thumbnail read.
  auto pagedTiff(int pages) {
    io::Error error;
    std::vector<io::Bitmap> frames(static_cast<size_t>(pages), io::Bitmap{20, 20, std::vector<std::uint32_t>(400, 0xff808080)});
    EXPECT_TRUE(io::writeImages(sandbox.path("lib/p.tif"), frames, {}, &error)) << error.message;
    auto tiff = DsSourceItem::make<DsTIFFSourceItem>(sandbox.path("lib/p.tif"));
    tiff->parseThumbnailWithSize({40, 40});
    return tiff;
  }
};

TEST_F(DsThumbnailViewButtonsTest, HoverShowsButtonsAndAPageButtonTurnsThePage) {
  sandbox.write("lib/a.jpg", "x");
  auto tiff = pagedTiff(3);
  ASSERT_FALSE(HasFailure());

  DsScrollView scroll;
  scroll.resize(700, 480);
  auto* view = new DsThumbnailView([] { return static_cast<DsTabViewController*>(nullptr); }, &scroll);
  view->restructViewWithItemList({tiff, DsSourceItem::make(sandbox.path("lib/a.jpg"))});
  view->layoutForViewport();

  const QPoint inside = view->cellRect(0).center();
  QMouseEvent move(QEvent::MouseMove, inside, view->mapToGlobal(inside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  EXPECT_EQ(view->hoveredCell(), 0);

  // The next-page button is the only one right of the cell's middle: the
  // first point there that a button answers turns the page.
  const DsRect cell = view->model().cellFrame(0);
  bool turned = false;
  for (double y = cell.y; y < cell.y + cell.height && !turned; y += 1) {
    for (double x = cell.x; x < cell.x + cell.width && !turned; x += 1) {
      if (x < cell.x + cell.width / 2 + 20) continue;
      turned = view->pressCellButton({x, y});
    }
  }
  EXPECT_TRUE(turned);
  EXPECT_EQ(tiff->currentPageIndex(), 1);
  EXPECT_FALSE(tiff->isSelected());

  // A plain picture has no buttons; leaving the grid hides them.
  view->hoverCell(1);
  EXPECT_FALSE(view->pressCellButton({view->model().cellFrame(1).x + 70, view->model().cellFrame(1).y + 80}));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(view, &leave);
  EXPECT_EQ(view->hoveredCell(), -1);
  EXPECT_FALSE(view->pressCellButton({cell.x + 70, cell.y + 80}));
}

// Every button and badge the grid names is drawn at build time, at the size
// the cell draws it, with an opaque middle; opposite arrows mirror each other.
TEST(DsThumbnailViewPictures, ButtonAndBadgePicturesExist) {
  struct Case {
    DsCellButton button;  // unused for badges
    const char* name;
    int width, height;
  };
  const Case cases[] = {
      {DsCellButton::stackUp, "up.png", 25, 25},          {DsCellButton::stackDown, "down.png", 25, 25},
      {DsCellButton::parseVideo, "play.png", 25, 25},     {DsCellButton::parseLeftPage, "left.png", 20, 19},
      {DsCellButton::parseRightPage, "right.png", 20, 19}, {DsCellButton::stackUp, "annotation.png", 16, 16},
      {DsCellButton::stackUp, "audio.png", 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = dsNamedImage(c.name);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
    EXPECT_EQ(qAlpha(image.pixel(c.width / 2, c.height / 2)), 255);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    if (c.width != 16) {
      EXPECT_STREQ(DsThumbnailCellButtons::buttonImage(c.button), c.name);
    }
  }
  const auto differs = [](const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qAlpha(p) - qAlpha(q))});
      }
    return worst;
  };
  const QImage up = dsNamedImage("up.png").convertToFormat(QImage::Format_ARGB32);
  const QImage left = dsNamedImage("left.png").convertToFormat(QImage::Format_ARGB32);
  EXPECT_LE(differs(up.mirrored(false, true), dsNamedImage("down.png").convertToFormat(QImage::Format_ARGB32)), 8);
  EXPECT_LE(differs(left.mirrored(true, false), dsNamedImage("right.png").convertToFormat(QImage::Format_ARGB32)), 8);
  EXPECT_GT(differs(up, left), 100);  // the arrows really point different ways
  // Up points up: the arrow's tip row above the middle is narrower than its base row below.
  const auto darkInRow = [&](int y) {
    int n = 0;
    for (int x = 0; x < up.width(); ++x) n += qGray(up.pixel(x, y)) < 128 && qAlpha(up.pixel(x, y)) > 128;
    return n;
  };
  EXPECT_LT(darkInRow(8), darkInRow(14));
}

// The hovered cell of a many-page picture shows the next-page picture, not a stand-in.
TEST_F(DsThumbnailViewButtonsTest, HoveredCellDrawsTheButtonPicture) {
  sandbox.write("lib/a.jpg", "x");
  auto tiff = pagedTiff(2);
  ASSERT_FALSE(HasFailure());
  DsScrollView scroll;
  scroll.resize(700, 480);
  auto* view = new DsThumbnailView([] { return static_cast<DsTabViewController*>(nullptr); }, &scroll);
  view->restructViewWithItemList({tiff});
  view->layoutForViewport();
  QImage before(view->size(), QImage::Format_ARGB32);
  view->render(&before);
  view->hoverCell(0);
  QImage after(view->size(), QImage::Format_ARGB32);
  view->render(&after);
  // What the hover adds right of the cell's middle is the next-page picture:
  // a 20 by 19 disc whose middle is the dark arrow.
  const QRect cell = view->cellRect(0);
  QRect changed;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.center().x() + 1; x <= cell.right(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_NEAR(changed.width(), 19, 2);  // the disc leaves a clear point all round
  EXPECT_NEAR(changed.height(), 18, 1);
  EXPECT_LT(qGray(after.pixel(changed.center())), 100);
}

// A movie view that only says whether it plays: real playback needs the
// movie toolkit, which this program does not have.
class PlayFlagView : public DsMovieView {
 public:
  explicit PlayFlagView(bool* playing) : playing_(playing) {}
  std::shared_ptr<DsMovie> openMovie(const std::string&) override {
    return std::shared_ptr<DsMovie>(reinterpret_cast<DsMovie*>(new int(1)),
                                    [](DsMovie* m) { delete reinterpret_cast<int*>(m); });
  }
  void setMovie(std::shared_ptr<DsMovie>) override {}
  void setFrame(DsRect) override {}
  void setSuperview(DsPresentView*) override {}
  void setHidden(bool) override {}
  void playMovie() override { *playing_ = true; }
  void stopMovie() override { *playing_ = false; }

 private:
  bool* playing_;
};

// Play on two cells leaves only the second playing; the movie view's stop
// ends it, and a play of an item the grid does not show changes nothing.
TEST_F(DsThumbnailViewButtonsTest, PlayOnTwoCellsLeavesOnlyTheSecondPlaying) {
  sandbox.write("lib/a.mov", "x");
  sandbox.write("lib/b.mov", "x");
  bool playingA = false, playingB = false, playingOther = false;
  auto a = std::make_shared<DsVideoSourceItem>(sandbox.path("lib/a.mov"), std::make_unique<PlayFlagView>(&playingA));
  auto b = std::make_shared<DsVideoSourceItem>(sandbox.path("lib/b.mov"), std::make_unique<PlayFlagView>(&playingB));
  auto other =
      std::make_shared<DsVideoSourceItem>(sandbox.path("lib/b.mov"), std::make_unique<PlayFlagView>(&playingOther));
  DsScrollView scroll;
  scroll.resize(700, 480);
  auto* view = new DsThumbnailView([] { return static_cast<DsTabViewController*>(nullptr); }, &scroll);
  view->restructViewWithItemList({a, b});
  view->layoutForViewport();

  // Each cell's play button is the one button its hover shows.
  const auto pressPlay = [&](int index) {
    view->hoverCell(index);
    const DsRect cell = view->model().cellFrame(index);
    for (double y = cell.y; y < cell.maxY(); y += 1)
      for (double x = cell.x; x < cell.x + cell.width; x += 1)
        if (view->pressCellButton({x, y})) return true;
    return false;
  };
  ASSERT_TRUE(pressPlay(0));
  EXPECT_TRUE(playingA);
  EXPECT_EQ(view->playingItem(), a);
  ASSERT_TRUE(pressPlay(1));
  EXPECT_FALSE(playingA);
  EXPECT_TRUE(playingB);
  EXPECT_EQ(view->playingItem(), b);

  other->play();
  suite::ui::NotificationCenter::defaultCenter().post(kDsVideoItemPlayNotification, other.get());
  EXPECT_TRUE(playingB);
  EXPECT_EQ(view->playingItem(), b);

  suite::ui::NotificationCenter::defaultCenter().post(kDsVideoItemStopNotification, nullptr);
  EXPECT_FALSE(playingB);
  EXPECT_EQ(view->playingItem(), nullptr);
}

// A double click on a cell's memo badge opens the memo's player; one
// beside the badge does not, nor one on a cell without a memo.
TEST_F(DsThumbnailViewButtonsTest, DoubleClickOnTheMemoBadgeOpensThePlayer) {
  sandbox.write("lib/a.jpg", "x");
  auto tiff = pagedTiff(1);
  ASSERT_FALSE(HasFailure());
  tiff->setAudioFile(sandbox.write("Sounds/sound.WAV", "RIFF"));
  auto plain = pagedTiff(1);
  std::vector<std::string> opened;
  auto previous = DsAudioMemoController::setRunner([&opened](DsAudioMemoController& c, DsAudioMemoController::Dialog d) {
    if (d == DsAudioMemoController::Dialog::play) opened.push_back(c.audioFile());
    c.closeAudio();
  });
  DsScrollView scroll;
  scroll.resize(700, 480);
  auto* view = new DsThumbnailView([] { return static_cast<DsTabViewController*>(nullptr); }, &scroll);
  view->restructViewWithItemList({tiff, plain});
  view->layoutForViewport();
  const auto doubleClick = [&](QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, view->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view, &e);
    }
  };
  // The badge stands on the picture's bottom edge, 23 points in from the cell's left.
  const auto badge = [&](int i) { return QPoint(view->cellRect(i).x() + 31, view->pictureRect(i).bottom() - 7); };
  doubleClick(badge(0) + QPoint(40, 0));
  EXPECT_TRUE(opened.empty());
  doubleClick(badge(1));
  EXPECT_TRUE(opened.empty());
  doubleClick(badge(0));
  EXPECT_EQ(opened, std::vector<std::string>{sandbox.path("Sounds/sound.WAV")});
  DsAudioMemoController::setRunner(std::move(previous));
}

}  // namespace
