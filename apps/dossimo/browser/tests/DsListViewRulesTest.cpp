// The list's rules without the toolkit: size text, row height, arrow places,
// stripes, visible rows, clicks, right-click selection, column moves and the
// in-place rename against real files in a sandbox.
#include "apps/dossimo/browser/DsListViewRules.h"
#include "apps/dossimo/core/DsSourceItem.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

// Checks the list's rules as plain functions: a test passes in numbers, rectangles or paths and
// compares the returned value, with no window or widget involved. Most checks are tables whose
// rows pair an input with its result, so a new edge case is usually one more row. The geometry
// tests need no files. The rename tests use a sandbox, because their answers depend on what is on
// the disk, and they also check that deciding on a new name leaves the files alone.
TEST(DsListViewRulesTest, SizeTextTable) {
  const struct {
    double bytes;
    const char* text;
  } cases[] = {
      {607, "607 bytes"}, {1, "1 byte"},      {0, "0 bytes"},         {999, "999 bytes"},  {1000, "1.0 kB"},
      {1500, "1.5 kB"},   {4096, "4.1 kB"},   {999960, "1.0 MB"},     {1048577, "1.0 MB"}, {5e12, "5.0 TB"},
      {-5, "0 bytes"},    {std::nan(""), "0 bytes"}, {std::numeric_limits<double>::infinity(), "0 bytes"},
      {1e30, "1000000000000.0 EB"},
  };
  // Units step by 1000, and the step is chosen after rounding: 999960 bytes would print as 1000.0
  // kB, so it becomes 1.0 MB. Negative, NaN and infinite sizes read as 0 bytes. EB is the last
  // unit, so 1e30 keeps a long number in front of it.
  for (const auto& c : cases) EXPECT_EQ(DsListSizeText(c.bytes), c.text) << c.bytes;
}

TEST(DsListViewRulesTest, RowHeightStripesAndVisibleRows) {
  // The three heights agree with 20 + 20 × the argument, cut to a whole number: 2.5 gives 70, and
  // 0.77 gives 35.4 and so 35.
  EXPECT_EQ(DsListRowHeight(0), 20);
  EXPECT_EQ(DsListRowHeight(2.5), 70);
  EXPECT_EQ(DsListRowHeight(0.77), 35);
  // Stripes alternate by row, from the row's band.
  const double pitch = 22;
  for (int row = 0; row < 6; ++row)
    EXPECT_DOUBLE_EQ(DsListStripeAlpha(row * pitch, pitch), row % 2 ? 0.322 : 0.299) << row;
  // A pitch of zero can't be divided by, so the stripe falls back to that of an even row.
  EXPECT_DOUBLE_EQ(DsListStripeAlpha(10, 0), 0.299);
  const struct {
    double y, clip, pitch;
    DsListVisibleRows rows;
  } cases[] = {
      {0, 400, 22, {0, 19}},  {219, 400, 22, {9, 19}}, {220, 400, 22, {10, 19}},
      {0, 0, 72, {0, 1}},     {-30, 100, 20, {0, 6}},  {100, 100, 0, {0, 0}},
  };
  // The first number of the result is the top row and the second a count. With a pitch of 22, y
  // 219 lies in row 9 and y 220 starts row 10, while a clip of 400 gives 18 whole rows plus one. A
  // negative y starts at row 0, and a zero pitch yields no rows.
  for (const auto& c : cases) EXPECT_EQ(DsListUpdateRegion(c.y, c.clip, c.pitch), c.rows) << c.y << " " << c.pitch;
}

TEST(DsListViewRulesTest, ArrowRectanglesAndClickTable) {
  const DsRect row70{0, 140, 300, 70};
  // The arrows split the row's free height into three equal gaps and then move 2 towards each
  // other. In a row of 70 with arrows 13 high the gap is 44 / 3, so the upper one starts at 44 / 3
  // + 2 and the lower one at 127 / 3 - 2. In a row of 35 the arrows are 6.5 high.
  auto a = DsListStackArrowRects(row70);
  EXPECT_DOUBLE_EQ(a.upper.width, 13);
  EXPECT_DOUBLE_EQ(a.upper.x, 280);
  EXPECT_NEAR(a.upper.y, 140 + 44.0 / 3 + 2, 1e-9);
  EXPECT_NEAR(a.lower.y, 140 + 127.0 / 3 - 2, 1e-9);
  const DsRect row35{0, 35, 300, 35};
  a = DsListStackArrowRects(row35);
  EXPECT_DOUBLE_EQ(a.lower.height, 6.5);
  EXPECT_NEAR(a.upper.y, 35 + 22.0 / 3 + 2, 1e-9);
  EXPECT_NEAR(a.lower.y, 35 + 63.5 / 3 - 2, 1e-9);

  const struct {
    DsRect cell;
    DsPoint p;
    int clicks;
    DsListClick action;
  } cases[] = {
      {row70, {285, 160}, 1, DsListClick::PreviousStackPage},
      {row70, {285, 185}, 2, DsListClick::NextStackPage},
      {row70, {30, 170}, 2, DsListClick::Open},       // the thumbnail area
      {row70, {150, 170}, 2, DsListClick::EditName},  // the text
      {row70, {150, 170}, 1, DsListClick::Table},
      {row70, {285, 170}, 2, DsListClick::Open},      // right of the text, between the arrows
      // A column not at x 0: the arrows lie outside its frame and never act.
      {DsRect{400, 140, 100, 70}, {85, 160}, 1, DsListClick::Table},
      {DsRect{0, 0, 0, 0}, {0, 0}, 2, DsListClick::Open},
  };
  // Arrows act on a single click and on a double one, while opening and editing need the double
  // click. Points are in the same coordinates as the cell, so y 160 lies 20 below the top of a row
  // that starts at 140.
  for (const auto& c : cases)
    EXPECT_EQ(DsListClickAction(c.cell, c.p, c.clicks), c.action) << c.p.x << "," << c.p.y;
}

TEST(DsListViewRulesTest, RightClickSelectionAndColumnMoves) {
  // Row 2 joins the selected rows 1 and 4 in sorted order, a row that is already selected changes
  // nothing, and row 3 replaces a lone row 1. A click on no row, given as -1, selects nothing.
  EXPECT_EQ(DsListRightClickRows(std::vector<int>{1, 4}, 2), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(DsListRightClickRows(std::vector<int>{1, 4}, 4), (std::vector<int>{1, 4}));
  EXPECT_EQ(DsListRightClickRows(std::vector<int>{1}, 3), (std::vector<int>{3}));
  EXPECT_EQ(DsListRightClickRows(std::nullopt, 3), (std::vector<int>{3}));
  EXPECT_TRUE(DsListRightClickRows(std::vector<int>{1, 4}, -1).empty());
  // Column 0 is fixed: nothing may be moved to its place and it may not leave it.
  EXPECT_FALSE(DsListCanMoveColumn(3, 0));
  EXPECT_FALSE(DsListCanMoveColumn(0, 2));
  EXPECT_TRUE(DsListCanMoveColumn(2, 4));
}

TEST(DsListViewRulesTest, ThumbnailPlacesAndHeaderHighlight) {
  const DsRect area{0, 70, Ds_LIST_THUMBNAIL_AREA_WIDTH, 70};
  const struct {
    DsSize image;
    std::optional<DsRect> rect;
  } cases[] = {
      {{130, 65}, DsRect{0, 70 + 18.75 + 1, 63, 30.5}},  // wide: scaled by 0.5
      {{35, 70}, DsRect{15, 71, 33, 68}},                 // tall: fits the height
      {{0, 40}, std::nullopt},                           // a zero side: no picture
      {{40, 0}, std::nullopt},
      {{-3, 40}, std::nullopt},
      {{std::nan(""), 40}, std::nullopt},
      {{1e9, 1}, std::nullopt},  // scaled below the inset
  };
  // The picture is scaled, centred and then inset by 1 on each side. 130x65 becomes 65x32.5, which
  // leaves 18.75 above it, and the inset makes it 63x30.5. A picture of 1e9x1 gets so flat that
  // the inset would leave a negative height, so there is no rectangle.
  for (const auto& c : cases) {
    const auto r = DsListThumbnailRect(area, c.image);
    ASSERT_EQ(r.has_value(), c.rect.has_value()) << c.image.width << "x" << c.image.height;
    if (!r) continue;
    EXPECT_NEAR(r->x, c.rect->x, 1e-9);
    EXPECT_NEAR(r->y, c.rect->y, 1e-9);
    EXPECT_NEAR(r->width, c.rect->width, 1e-9);
    EXPECT_NEAR(r->height, c.rect->height, 1e-9);
  }
  EXPECT_FALSE(DsListThumbnailRect(DsRect{0, 0, 0, 70}, {10, 10}).has_value());
  // The header filler right of the last column never shows blue or an arrow.
  EXPECT_TRUE(DsListHeaderShowsSort(0, 900, true));
  EXPECT_TRUE(DsListHeaderShowsSort(899, 900, true));
  EXPECT_FALSE(DsListHeaderShowsSort(900, 900, true));
  EXPECT_FALSE(DsListHeaderShowsSort(0, 900, false));
}

// Gives the rename tests real files, since whether a name is taken or a file is locked can only be
// answered from the disk.
class DsListRenameTest : public suite::test::SandboxTest {};

TEST_F(DsListRenameTest, RenameTable) {
  const std::string scan = sandbox.write("f/Scan.tif", "t");
  const std::string a = sandbox.write("f/a.jpg", "j");
  sandbox.write("f/taken.jpg", "x");
  ASSERT_EQ(::mkdir(sandbox.path("f/dir.jpg").c_str(), 0755), 0);
  using K = DsListRename::Kind;
  const struct {
    std::string old;
    std::string typed;
    K kind;
    std::string newName;
  } cases[] = {
      {a, ".hidden", K::LeadingDot, ""},
      {a, "a:b", K::Colon, ""},
      {a, "", K::Nothing, ""},
      {a, "a/b", K::Rename, "a:b.jpg"},
      {scan, "scan", K::Rename, "scan.tif"},
      {a, "b", K::Rename, "b.jpg"},
      {a, "b.JPG", K::Rename, "b.JPG"},
      {a, "b.png", K::Rename, "b.png.jpg"},
      {a, "a", K::Nothing, ""},
      {a, "taken", K::Exists, "taken.jpg"},
      {a, "dir", K::Exists, "dir.jpg"},  // a folder of that name is refused too
      {scan, "\xff\xfe", K::Rename, "\xff\xfe.tif"},
  };
  // The extension follows the old file unless the typed one matches it without regard to case:
  // b.JPG stays as typed, but b.png becomes b.png.jpg. A typed slash can't be part of a Unix file
  // name and is stored as a colon, which is why a typed colon is refused. Changing only the case,
  // from Scan to scan, counts as a rename, and bytes that aren't valid UTF-8 pass unchanged.
  for (const auto& c : cases) {
    const DsListRename r = DsListRenameAtPath(c.old, c.typed);
    EXPECT_EQ(r.kind, c.kind) << c.typed;
    EXPECT_EQ(r.newName, c.newName) << c.typed;
    EXPECT_EQ(r.typed, c.typed);
    EXPECT_EQ(r.oldPath, c.old);
  }
  // A long name is cut at a character boundary so that it fits with its extension.
  std::string longName;
  // 200 characters of 2 bytes make 400 bytes. The 255-byte limit less the 4 of ".jpg" leaves 251,
  // so the last whole character ends at 250 and the name has 254 bytes. A cut through a character
  // would give an odd length.
  for (int i = 0; i < 200; ++i) longName += "\xc3\xa9";
  const DsListRename cut = DsListRenameAtPath(a, longName);
  ASSERT_EQ(cut.kind, K::Rename);
  EXPECT_LE(cut.newName.size(), 255u);
  EXPECT_EQ(cut.newName.substr(cut.newName.size() - 4), ".jpg");
  EXPECT_EQ(cut.newName.size() % 2, 0u);  // 2-byte characters stay whole before ".jpg"
  // Nothing was renamed by deciding.
  struct stat st {};
  EXPECT_EQ(::stat(a.c_str(), &st), 0);
  EXPECT_EQ(::stat(scan.c_str(), &st), 0);
}

// Both conditions have to hold: the size column is refused even for the file whose name may be
// edited.
TEST_F(DsListRenameTest, OnlyTheNameColumnOfAnUnlockedFileIsEdited) {
  const std::string open = sandbox.write("open.jpg", "j");
  const std::string locked = sandbox.write("locked.jpg", "j");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  EXPECT_TRUE(DsListShouldEditColumn("name", open));
  EXPECT_FALSE(DsListShouldEditColumn("name", locked));
  EXPECT_FALSE(DsListShouldEditColumn("size", open));
}

TEST_F(DsListRenameTest, CellTextsOfItemsWithMissingAndOddFacts) {
  auto item = DsSourceItem::make(sandbox.write("x.jpg", "j"));
  item->setDisplayName("na\xffme");
  item->setSize(5e12);
  item->setDocumentType("");
  // The newline, the tab and the 0x7f byte must each turn into one blank, so the comment stays on
  // one line. The 10000 further characters show that the cell text isn't shortened here.
  item->setComment(std::string("line1\nline2\ttab\x7f") + std::string(10000, 'c'));
  item->setModifyDate("");
  const struct {
    const char* column;
    std::string text;
  } cases[] = {
      {"name", "na\xffme"},
      {"size", "5.0 TB"},
      {"documentType", ""},
      {"comment", "line1 line2 tab " + std::string(10000, 'c')},
      {"modifyDate", ""},
      {"level", ""},
  };
  // The invalid byte in the name comes through untouched, and a column without a value, such as
  // level, gives empty text rather than a placeholder.
  for (const auto& c : cases) EXPECT_EQ(DsListCellText(*item, c.column), c.text) << c.column;
}

}  // namespace
