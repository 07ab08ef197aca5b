// The hover buttons of a thumbnail cell for each kind of item, and the page
// and stack buttons acting on the item.
#include "apps/dossimo/browser/DsThumbnailCellButtons.h"
#include "apps/dossimo/browser/DsThumbnailCellGeometry.h"

#include "apps/dossimo/core/DsImageSourceItem.h"
#include "apps/dossimo/core/DsPDFSourceItem.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsVideoSourceItem.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/tests/MiniPdf.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace io = suite::imageio;
using suite::pdf::test::MiniPage;
using suite::pdf::test::miniPdf;
using B = DsCellButton;
using Buttons = std::vector<DsCellButton>;

namespace {

// Fixture whose helpers write real small files under the sandbox's lib folder and return their
// paths, so page counts come from parsing a file and not from a stub.
class DsThumbnailCellButtonsTest : public suite::test::SandboxTest {
 protected:
  // Writes one 20 x 20 frame per page; the pixel vector must hold 20 * 20 = 400 values to match. A
  // failed write is reported but does not stop the test, so the path comes back either way.
  std::string tiff(const std::string& name, int pages) {
    std::vector<io::Bitmap> frames(pages, io::Bitmap{20, 20, std::vector<std::uint32_t>(400, 0xff808080)});
    io::Error error;
    // Makes sure lib exists before writeImages is handed a bare path inside it.
    sandbox.write("lib/.keep", "");
    EXPECT_TRUE(io::writeImages(sandbox.path("lib/" + name), frames, {}, &error)) << error.message;
    return sandbox.path("lib/" + name);
  }
  std::string pdf(const std::string& name, int pages) {
    return sandbox.write("lib/" + name, miniPdf(std::vector<MiniPage>(pages, MiniPage{200, 100, 0xff0000, 0xff0000})));
  }
  // Items count their pages once their first thumbnail is made.
  template <class T>
  std::shared_ptr<T> parsed(const std::string& path) {
    auto item = DsSourceItem::make<T>(path);
    item->parseThumbnailWithSize({40, 40});
    return item;
  }
};

// Each case holds a factory, not a finished item, so files are written and parsed inside the loop,
// under the trace that names the case. Expected lists are compared in order: stack buttons come
// before those of the shown member.
TEST_F(DsThumbnailCellButtonsTest, ButtonsForEachKindOfCell) {
  struct Case {
    std::string name;
    std::function<DsSourceItemPtr()> make;
    Buttons buttons;
  };
  // Adds members in the given order; the first one stays the shown member, so it decides which
  // page or video buttons follow the stack buttons.
  const auto stackOf = [](std::vector<DsSourceItemPtr> members) {
    auto stack = DsStackSoureItem::make();
    for (auto& m : members) stack->addItem(m);
    return stack;
  };
  const std::vector<Case> cases = {
      {"picture", [&] { return parsed<DsImageSourceItem>(sandbox.write("lib/a.jpg", "x")); }, {}},
      {"one-page PDF", [&] { return parsed<DsPDFSourceItem>(pdf("one.pdf", 1)); }, {}},
      {"two-page PDF", [&] { return parsed<DsPDFSourceItem>(pdf("two.pdf", 2)); }, {B::parseLeftPage, B::parseRightPage}},
      {"one-page TIFF", [&] { return parsed<DsTIFFSourceItem>(tiff("one.tif", 1)); }, {}},
      {"three-page TIFF", [&] { return parsed<DsTIFFSourceItem>(tiff("three.tif", 3)); },
       {B::parseLeftPage, B::parseRightPage}},
      {"video", [&] { return DsVideoSourceItem::makeWithPath(sandbox.write("lib/v.mov", "x")); },
       {B::parseVideo}},
      {"stack on a multi-page TIFF",
       [&] {
         // Only the TIFF is parsed, since the picture beneath it adds no buttons.
         return stackOf({parsed<DsTIFFSourceItem>(tiff("s.tif", 2)),
                         DsSourceItem::make<DsImageSourceItem>(sandbox.write("lib/b.jpg", "x"))});
       },
       {B::stackUp, B::stackDown, B::parseLeftPage, B::parseRightPage}},
      {"stack on a video",
       [&] {
         return stackOf({DsVideoSourceItem::makeWithPath(sandbox.write("lib/w.mov", "x")),
                         DsSourceItem::make<DsImageSourceItem>(sandbox.write("lib/c.jpg", "x"))});
       },
       {B::stackUp, B::stackDown, B::parseVideo}},
      {"playing stack",
       [&] {
         auto video = DsVideoSourceItem::makeWithPath(sandbox.write("lib/p.mov", "x"));
         // Set before stacking: with status 1 on the shown video even the stack buttons go,
         // whereas the idle video stack above has three.
         video->setMovieStatus(1);
         return stackOf({video, DsSourceItem::make<DsImageSourceItem>(sandbox.write("lib/e.jpg", "x"))});
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DsThumbnailCellButtons::iconButtons(c.make()), c.buttons);
  }
  EXPECT_TRUE(DsThumbnailCellButtons::iconButtons(nullptr).empty());
}

// The steps share state and build on each other. Page buttons go first, while the TIFF is shown;
// stackUp then brings the picture forward and stackDown returns to the TIFF.
TEST_F(DsThumbnailCellButtonsTest, PageAndStackButtonsActOnTheShownMember) {
  // Three pages leave room to step from index 0 to 1 and back without meeting the last page.
  auto pages = parsed<DsTIFFSourceItem>(tiff("p.tif", 3));
  auto other = DsSourceItem::make<DsImageSourceItem>(sandbox.write("lib/d.jpg", "x"));
  auto stack = DsStackSoureItem::make();
  stack->addItem(pages);
  stack->addItem(other);
  // The stack is passed in, but the page index is read from the member, which shows that the
  // action reaches the current item.
  DsThumbnailCellButtons::perform(B::parseRightPage, stack);
  EXPECT_EQ(pages->currentPageIndex(), 1);
  DsThumbnailCellButtons::perform(B::parseLeftPage, stack);
  EXPECT_EQ(pages->currentPageIndex(), 0);
  DsThumbnailCellButtons::perform(B::stackUp, stack);
  EXPECT_EQ(stack->currentItem(), other);
  DsThumbnailCellButtons::perform(B::stackDown, stack);
  EXPECT_EQ(stack->currentItem(), pages);
  // Buttons that do not fit the item do nothing.
  DsThumbnailCellButtons::perform(B::stackUp, pages);
  // A picture has no video to play, so the call reports false.
  EXPECT_FALSE(DsThumbnailCellButtons::perform(B::parseVideo, other));

  const DsRect cell{0, 0, 140, 160};
  const DsSize title{60, 15};
  // Frames are checked only relative to each other: in y, play sits 30 and stackUp 60 above
  // stackDown; in x, the page buttons lie 25 either side of play.
  const DsRect down = DsThumbnailCellButtons::buttonFrame(B::stackDown, cell, title);
  const DsRect play = DsThumbnailCellButtons::buttonFrame(B::parseVideo, cell, title);
  EXPECT_DOUBLE_EQ(play.y, down.y + 30);
  EXPECT_DOUBLE_EQ(DsThumbnailCellButtons::buttonFrame(B::stackUp, cell, title).y, down.y + 60);
  EXPECT_DOUBLE_EQ(DsThumbnailCellButtons::buttonFrame(B::parseLeftPage, cell, title).x, play.x - 25);
  EXPECT_DOUBLE_EQ(DsThumbnailCellButtons::buttonFrame(B::parseRightPage, cell, title).x, play.x + 25);
}

}  // namespace

namespace {

TEST(DsThumbnailCellGeometryTest, StackEdgesRunBelowAndRightOfThePicture) {
  // The picture spans x 10 to 110 and y 20 to 70, with y growing upwards. Each of the two edges
  // steps 3 further right and down: the first starts at 10 + 3, 20 - 3, the second at 16, 14. The
  // vertical lines are 47 long, 3 less than the picture's height, so they end at 64 and 61.
  const auto lines = DsThumbnailCellGeometry::stackEdgeLines({10, 20, 100, 50});
  const std::vector<std::pair<DsPoint, DsPoint>> want = {{{13, 17}, {113, 17}},
                                                         {{113, 17}, {113, 64}},
                                                         {{16, 14}, {116, 14}},
                                                         {{116, 14}, {116, 61}}};
  // Stops here on a wrong count, as the loop would otherwise index past the end of lines.
  ASSERT_EQ(lines.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(lines[i].first, want[i].first) << i;
    EXPECT_EQ(lines[i].second, want[i].second) << i;
  }
}

}  // namespace
