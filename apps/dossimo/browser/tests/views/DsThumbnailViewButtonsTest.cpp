// The grid shows the hover buttons of the cell under the pointer, and a
// click on one turns the page without touching the selection.
#include "apps/dossimo/browser/views/DsThumbnailView.h"

#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/DsThumbnailCellButtons.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Sandbox.h"

#include <QApplication>
#include <QMouseEvent>

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <gtest/gtest.h>

namespace io = suite::imageio;

namespace {

class DsThumbnailViewButtonsTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }
};

TEST_F(DsThumbnailViewButtonsTest, HoverShowsButtonsAndAPageButtonTurnsThePage) {
  sandbox.write("lib/a.jpg", "x");
  io::Error error;
  std::vector<io::Bitmap> frames(3, io::Bitmap{20, 20, std::vector<std::uint32_t>(400, 0xff808080)});
  ASSERT_TRUE(io::writeImages(sandbox.path("lib/p.tif"), frames, {}, &error)) << error.message;
  auto tiff = DsSourceItem::make<DsTIFFSourceItem>(sandbox.path("lib/p.tif"));
  tiff->parseThumbnailWithSize({40, 40});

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

}  // namespace
