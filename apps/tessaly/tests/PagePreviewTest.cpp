// The page preview's page list, headless: copies padded to whole pages, cell
// clicks by select mode, pages added and removed, the title size.
#include "apps/tessaly/core/CPagePreview.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace {

// Builds small layouts and checks the flat list of cells that the page preview makes from the
// print list. The preview is not handed the list, so each test fills the fixture's list first and
// constructs the view afterwards. Cells are numbered from 1 through all pages, pages from 0.
// Clicks arrive as messages counted from kFirstPageCell, and the view asks its host which mode and
// which picture to apply.
PaperStyleObject grid(std::int16_t rows, std::int16_t columns, float w = 210, float h = 297) {
  PaperStyleObject l{};
  l.category = 1;
  l.paperWidth = w, l.paperHeight = h, l.topMargin = 20, l.leftMargin = 20;
  l.rows = rows, l.columns = columns, l.cellWidth = 50, l.cellHeight = 50, l.verticalGap = 5, l.horizontalGap = 5;
  return l;
}

// Plays the layout window's part with plain fields that a test sets before sending a click.
// `selected` is not owned; it points at a picture in the test's own scope.
class Host : public CPagePreviewHost {
 public:
  short GetSelectMode() override { return mode; }
  PrintObject* GetSelectObject() override { return selected; }
  bool GetPrintTombo() override { return false; }
  short mode = 0;
  PrintObject* selected = nullptr;
};

class PagePreviewTest : public PrintListFixture {
 protected:
  // Pictures named by their number (their files need not exist: the cells
  // then show placeholders).
  void pictures(std::initializer_list<short> counts) {
    int n = 0;
    for (short count : counts) {
      PrintObject p{};
      FSPathMakeSpec(sandbox.path("p" + std::to_string(n++) + ".png").c_str(), &p.fileSpec);
      p.printCount = count;
      p.sizeMode = 2;
      p.alignment = 5;
      list.AddPrintObject(&p);
    }
  }
  // Gives "-" both for a blank cell (print count 0) and for a position past the end, so tests that
  // need to tell them apart check GetTotalPage as well.
  std::string nameAt(const CPagePreview& view, long position) {
    const PrintObject* e = view.EntryAt(position);
    if (!e || e->printCount == 0) return "-";
    return suite::files::fileName(e->fileSpec.path);
  }
  Host host;
  SPaneInfo info_{10101, 396, 412, true, true, 0, 0, 0};
};

}  // namespace

TEST_F(PagePreviewTest, CopiesArePaddedToWholePages) {
  // 2 + 6 x 1 = 8 copies fill two pages of four cells exactly. The two copies sit side by side in
  // cells 1 and 2.
  pictures({2, 1, 1, 1, 1, 1, 1});
  const PaperStyleObject l = grid(2, 2);
  CPagePreview eight(info_, &l, &host);
  EXPECT_EQ(eight.GetTotalPage(), 2);
  EXPECT_EQ(nameAt(eight, 1), "p0.png");
  EXPECT_EQ(nameAt(eight, 2), "p0.png");
  EXPECT_EQ(nameAt(eight, 8), "p6.png");
  // ResetTo makes the first picture the current one, and SetPrintCount then changes that one.
  // Seven copies still need two pages, so the eighth cell is a blank filler.
  list.ResetTo(1);
  list.SetPrintCount(1);
  CPagePreview seven(info_, &l, &host);
  EXPECT_EQ(seven.GetTotalPage(), 2);
  EXPECT_EQ(nameAt(seven, 8), "-");
}

TEST_F(PagePreviewTest, ClicksChangeCellsBySelectMode) {
  pictures({1, 1, 1, 1, 1, 1, 1, 1, 1});
  const PaperStyleObject l = grid(3, 3);
  CPagePreview view(info_, &l, &host);
  PrintObject chosen{};
  FSPathMakeSpec(sandbox.path("chosen.png").c_str(), &chosen.fileSpec);
  chosen.sizeMode = 2;
  chosen.alignment = 5;
  host.selected = &chosen;
  host.mode = 1;
  // Mode 1 fills from the clicked cell to the end of its row: cell 3 ends the first row, so only
  // it changes, while the click on cell 4 below takes 4 to 6.
  view.ListenToMessage(kFirstPageCell + 2, nullptr);  // third cell of the first row
  EXPECT_EQ(nameAt(view, 2), "p1.png");
  EXPECT_EQ(nameAt(view, 3), "chosen.png");
  EXPECT_EQ(nameAt(view, 4), "p3.png");
  host.mode = 1;
  view.ListenToMessage(kFirstPageCell + 3, nullptr);  // the whole second row
  EXPECT_EQ(nameAt(view, 4), "chosen.png");
  EXPECT_EQ(nameAt(view, 6), "chosen.png");
  EXPECT_EQ(nameAt(view, 7), "p6.png");
  host.mode = 2;
  // Cell 8 must keep its picture: the fill starts at the clicked cell and does not reach back.
  view.ListenToMessage(kFirstPageCell + 8, nullptr);  // the page's last cell
  EXPECT_EQ(nameAt(view, 8), "p7.png");
  EXPECT_EQ(nameAt(view, 9), "chosen.png");
  // With no picture selected, a click in mode 0 empties the cell.
  host.selected = nullptr;
  host.mode = 0;
  view.ListenToMessage(kFirstPageCell, nullptr);
  EXPECT_EQ(nameAt(view, 1), "-");
  // The page has nine cells, offsets 0 to 8, so offset 9 must be ignored rather than reach past
  // the list.
  view.ListenToMessage(kFirstPageCell + 9, nullptr);  // not a cell of this page
  EXPECT_EQ(nameAt(view, 2), "p1.png");
}

TEST_F(PagePreviewTest, PagesComeAndGo) {
  pictures({1, 1, 1});
  const PaperStyleObject l = grid(1, 1);
  CPagePreview view(info_, &l, &host);
  ASSERT_EQ(view.GetTotalPage(), 3);
  // Page index 1 is the second page. With one cell per page, removing it takes out p1 alone, p2
  // moves up to position 2, and the view goes back to page 0.
  view.SetPages(1);
  view.RemovePage();
  EXPECT_EQ(view.GetTotalPage(), 2);
  EXPECT_EQ(view.GetPage(), 0);
  EXPECT_EQ(nameAt(view, 1), "p0.png");
  EXPECT_EQ(nameAt(view, 2), "p2.png");
  // A new page is added at the end, blank, and the page shown stays the same.
  view.AddPage();
  EXPECT_EQ(view.GetTotalPage(), 3);
  EXPECT_EQ(nameAt(view, 3), "-");
  EXPECT_EQ(view.GetPage(), 0);
  CPagePreview single(info_, &l, &host);
  single.RemovePage();
  single.RemovePage();
  // The third removal meets the last page, which is kept: the total never falls below 1.
  single.RemovePage();
  EXPECT_EQ(single.GetTotalPage(), 1);
}

TEST_F(PagePreviewTest, TitleSizeAndPaperBranch) {
  pictures({1});
  const PaperStyleObject portrait = grid(1, 1), landscape = grid(1, 1, 297, 210);
  EXPECT_EQ(CPagePreview(info_, &portrait, &host).TitleSize(), 8);
  EXPECT_EQ(CPagePreview(info_, &landscape, &host).TitleSize(), 16);
  // These sides are the pane's 396 x 412 less 20 and 22, so the paper comes out exactly 376 pixels
  // wide with no rounding.
  const PaperStyleObject ratio = grid(1, 1, 376, 390);
  CPagePreview exact(info_, &ratio, &host);
  EXPECT_EQ(exact.GetPaperRect().right - exact.GetPaperRect().left, 376);
  // A layout without cells gives one empty page, no division by zero.
  PaperStyleObject none = grid(0, 0);
  CPagePreview empty(info_, &none, &host);
  EXPECT_EQ(empty.GetTotalPage(), 1);
}
