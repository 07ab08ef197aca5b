// Page and table normalisation.
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace qxexport::test;

namespace {

struct BlockDeleter {
  void operator()(EM_BlockItem* b) const { EM_DeleteBlock(b); }
};
using NormaliseBlockPtr = std::unique_ptr<EM_BlockItem, BlockDeleter>;

// Puts one phrase of two characters at the block's own corner. The page owns the block, and the
// returned pointer is just for checks.
EM_BlockItem* addTextBlock(EM_Layout* page, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t fontSize) {
  EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
  b->LocalX = x;
  b->LocalY = y;
  b->Width = w;
  b->Height = h;
  EM_Phrase* p = makePhrase({'a', 'b'}, 0, x, y);
  p->FontSize = fontSize;
  EM_AddPhraseToText(b, p);
  EM_AddBlockToPage(page, b);
  return b;
}

// The page belongs to the returned document. Callers must keep that document alive for as long as
// they use the page, even if they never read it again.
DocPtr onePage(EM_Layout** pageOut, uint32_t width, uint32_t height) {
  DocPtr doc(EM_NewDoc());
  EM_Layout* page = EM_NewPage();
  page->Width = width;
  page->Height = height;
  EM_AddPageToDoc(doc.get(), page);
  *pageOut = page;
  return doc;
}

std::vector<EM_BlockItem*> blocksOf(EM_Layout* page) {
  std::vector<EM_BlockItem*> out;
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) out.push_back(b);
  return out;
}

TEST(Zoom, RoundsAwayFromZeroAndNeverToZero) {
  struct Case {
    double value, factor, expected;
  };
  for (const Case& c : std::vector<Case>{{0, 0.5, 0},
                                         {3, 0.5, 2},
                                         {-3, 0.5, -2},
                                         {1, 0.1, 1},
                                         {-1, 0.1, -1},
                                         {100, 0.333, 33},
                                         {2048, 0.5, 1024}})
    EXPECT_EQ(EM_myZoom(c.value, c.factor), c.expected) << c.value << " x " << c.factor;
}

TEST(PaperSize, WidePageIsHalvedKeepingUnsetIndentsAndThinLines) {
  EM_Layout* page;
  DocPtr doc = onePage(&page, 2048, 1000);
  page->Dpi = 300;
  page->MarginLeft = 40;
  EM_BlockItem* text = addTextBlock(page, 200, 100, 400, 60, 20);
  EM_Phrase* p = text->Text.FirstPhrase;
  p->IndentR = -1;
  p->IndentL = 30;
  EM_BlockItem* line = EM_NewBlock(EM_BLOCK_LINE);
  line->Line.LineWidth = 1;
  line->Line.Start.X = 500;
  EM_AddBlockToPage(page, line);

  EXPECT_EQ(EM_AdjustPaperSize(page, 1024, 0, 0), EM_OK);
  EXPECT_EQ(page->Width, 1024u);
  EXPECT_EQ(page->Height, 500u);
  EXPECT_EQ(page->Dpi, 150);
  EXPECT_EQ(page->MarginLeft, 20u);
  EXPECT_EQ(text->LocalX, 100u);
  EXPECT_EQ(text->Width, 200u);
  EXPECT_EQ(p->IndentR, -1);
  EXPECT_EQ(p->IndentL, 15);
  EXPECT_EQ(p->FontSize, 10u);
  EXPECT_EQ(p->FirstChar->Width, 5u);
  EXPECT_EQ(line->Line.LineWidth, 1u);
  EXPECT_EQ(line->Line.Start.X, 500u);  // end points keep their values
}

TEST(PaperSize, NarrowPageAndLowResolutionStayAsTheyAre) {
  EM_Layout* page;
  DocPtr doc = onePage(&page, 800, 1000);
  EM_BlockItem* b = addTextBlock(page, 10, 10, 300, 40, 20);
  // The page is narrower than the target of 1024. Pages are reduced to fit but not enlarged, so
  // the block keeps its width too.
  EM_AdjustPaperSize(page, 1024, 0, 0);
  EXPECT_EQ(page->Width, 800u);
  EXPECT_EQ(b->Width, 300u);

  page->Dpi = 72;
  EM_AdjustPaperSize(page, 0, 0, 0);
  EXPECT_EQ(page->Width, 800u);
}

// Without a target size the page is brought to 72 dots per inch. The factor is 72 / 300 = 0.24, so
// 3000 becomes 720 and 600 becomes 144.
TEST(PaperSize, HighResolutionPageWithoutTargetsGoesToPoints) {
  EM_Layout* page;
  DocPtr doc = onePage(&page, 3000, 600);
  page->Dpi = 300;
  EM_AdjustPaperSize(page, 0, 0, 0);
  EXPECT_EQ(page->Width, 720u);
  EXPECT_EQ(page->Height, 144u);
  EXPECT_EQ(page->Dpi, 72);
}

TEST(PaperSize, RescalesPicturesThroughTheCallback) {
  // The callback is a plain function pointer, so the lambda can't capture anything. A static
  // variable can be written without a capture.
  static uint32_t seenWidth = 0;
  EM_Layout* page;
  DocPtr doc = onePage(&page, 2048, 1000);
  EM_BlockItem* img = EM_NewBlock(EM_BLOCK_IMAGE);
  img->Width = 400;
  img->Height = 200;
  img->Image.ImageType = 1;
  img->Image.Scale = 50;
  img->Image.EM_Rescale_Image = [](char*, uint32_t w, uint32_t, uint32_t, uint32_t) { seenWidth = w; };
  EM_AddBlockToPage(page, img);
  // Again the factor is 0.5: the callback is given the new width, 400 x 0.5 = 200, and Scale goes
  // from 50 to 100.
  EM_AdjustPaperSize(page, 1024, 768, 1);
  EXPECT_EQ(seenWidth, 200u);
  EXPECT_EQ(img->Image.Scale, 100);
}

TEST(SortBlocks, ReadingOrderAndPageCount) {
  EM_Layout* page;
  DocPtr doc = onePage(&page, 1000, 500);
  EM_BlockItem* lowLeft = addTextBlock(page, 10, 900, 100, 40, 20);
  EM_BlockItem* right = addTextBlock(page, 500, 105, 100, 40, 20);
  EM_BlockItem* left = addTextBlock(page, 10, 100, 100, 40, 20);
  // The blocks were added in the reverse of the expected order. The lowest one ends at 900 + 40 =
  // 940 on a page 500 high, so the page count becomes 2.
  EM_SortBlocks(page);
  EXPECT_EQ(blocksOf(page), (std::vector<EM_BlockItem*>{left, right, lowLeft}));
  EXPECT_EQ(page->PageCount, 2);
}

// Merging side by side needs bit 0x8 or 0x40 in the page's flag. The default value 2 and the bit
// 0x4 don't permit it, however well the blocks fit together.
TEST(MergeBlocks, SideBySideBlocksMergeOnlyWhenThePageAllowsIt) {
  struct Case {
    uint32_t flag;
    bool merged;
  };
  for (const Case& c : std::vector<Case>{{2, false}, {2 | 0x8, true}, {2 | 0x40, true}, {0x4, false}}) {
    EM_Layout* page;
    DocPtr doc = onePage(&page, 1000, 1000);
    page->flag = c.flag;
    // One line each, equal heights, a gap of half a font size.
    EM_BlockItem* a = addTextBlock(page, 100, 100, 200, 20, 20);
    EM_BlockItem* b = addTextBlock(page, 310, 100, 200, 20, 20);
    EXPECT_EQ(EM_MergeBlocks(page), EM_OK);
    if (c.merged) {
      ASSERT_EQ(blocksOf(page).size(), 1u) << c.flag;
      // The merged block runs from 100 to 310 + 200 = 510. The first block takes over the phrase
      // of the second, which is no longer on the page, so b is not read in this branch.
      EXPECT_EQ(a->Width, 410u);
      EXPECT_EQ(phrases(a->Text.FirstPhrase).size(), 2u);
    } else {
      EXPECT_EQ(blocksOf(page), (std::vector<EM_BlockItem*>{a, b})) << c.flag;
    }
  }
  EXPECT_EQ(EM_MergeBlocks(nullptr), EM_ERR_MISSING);
}

TEST(MergeBlocks, BlocksOnDifferentLinesStayApart) {
  EM_Layout* page;
  DocPtr doc = onePage(&page, 1000, 1000);
  // Bit 0x8 permits merging, so position alone must keep these blocks apart: the first ends at y =
  // 120 and the second starts at 160.
  page->flag |= 0x8;
  addTextBlock(page, 100, 100, 200, 20, 20);
  addTextBlock(page, 310, 160, 200, 20, 20);
  EM_MergeBlocks(page);
  EXPECT_EQ(blocksOf(page).size(), 2u);
}

// Makes one phrase per font size and links them directly. No block owns the list, so the caller
// frees it with normaliseDeleteList.
EM_Phrase* phraseList(std::initializer_list<uint32_t> sizes) {
  EM_Phrase* first = nullptr;
  for (uint32_t s : sizes) {
    EM_Phrase* p = makePhrase({'x'}, 0);
    p->FontSize = s;
    if (!first) first = p;
    else {
      EM_Phrase* last = first;
      while (last->Next) last = last->Next;
      last->Next = p;
    }
  }
  return first;
}

void normaliseDeleteList(EM_Phrase* first) {
  while (first) {
    // Next has to be read before the phrase that holds it is freed.
    EM_Phrase* next = first->Next;
    EM_DeletePhrase(first);
    first = next;
  }
}

std::vector<uint32_t> sizesOf(EM_Phrase* first) {
  std::vector<uint32_t> out;
  for (EM_Phrase* p = first; p; p = p->Next) out.push_back(p->FontSize);
  return out;
}

// 10 and 11 are close enough to share the smaller size. 20 is too far away to be drawn in, and 0,
// a phrase without a size, stays 0.
TEST(AverageFontSize, ClosesSizesAreEvenedOut) {
  EM_Phrase* list = phraseList({10, 11, 20, 0});
  EM_AverageFontSize(list);
  EXPECT_EQ(sizesOf(list), (std::vector<uint32_t>{10, 10, 20, 0}));
  normaliseDeleteList(list);
}

TEST(AverageFontSize, EndsForSizesAboveTheStartingMinimum) {
  EM_Phrase* list = phraseList({1500, 1600, 5000});
  EM_AverageFontSize(list);  // must return
  // The resulting sizes are left open here. What counts is that the call returns and that no
  // phrase is lost from the list.
  EXPECT_EQ(sizesOf(list).size(), 3u);
  normaliseDeleteList(list);
}

// Phrase a spans x = 100 to 120 and b spans 116 to 136. They are cut to meet at 118, each 18 wide.
// Both get the upper top, 46, and the greater height, 26, limited to 24. A font size of 0 is
// filled in from the neighbour.
TEST(AdjustPhraseInLine, LineSharesHeightAndTopAndSplitsOverlaps) {
  EM_Phrase* a = makePhrase({'a', 'b'}, 0, 100, 50);
  EM_Phrase* b = makePhrase({'c', 'd'}, 0, 116, 46);
  a->Next = b;
  a->Height = 20;
  b->Height = 26;
  a->FontSize = 0;
  b->FontSize = 18;
  b->IndentR = 5;
  EM_AdjustPhraseInLine(a, 0, 24, 0, 1000);
  EXPECT_EQ(a->FontSize, 18u);
  EXPECT_EQ(a->Height, 24u);  // limited by the block
  EXPECT_EQ(b->Height, 24u);
  EXPECT_EQ(a->LocalY, 46u);
  // Overlap 4: each side gives 2.
  EXPECT_EQ(a->Width, 18u);
  EXPECT_EQ(b->LocalX, 118u);
  EXPECT_EQ(b->Width, 18u);
  normaliseDeleteList(a);
}

// The block spans x = 100 to 400. The first phrase spans 120 to 220, so its indents are 20 and 400
// - 220 = 180, and its top indent is 110 - 100 = 10. The second starts at 140, which is 10 below
// the first one's bottom at 130.
TEST(AdjustIndent, HorizontalTextBlock) {
  EM_Layout* page;
  DocPtr doc = onePage(&page, 1000, 1000);
  EM_BlockItem* b = addTextBlock(page, 100, 100, 300, 100, 20);
  EM_Phrase* first = b->Text.FirstPhrase;
  first->LocalX = 120;
  first->LocalY = 110;
  first->Width = 100;
  first->Height = 20;
  first->IndentL = 0;
  first->IndentR = 0;
  EM_Phrase* second = makePhrase({'c'}, 0, 100, 140);
  second->Width = 400;  // wider than the block
  second->Height = 20;
  second->IndentL = 0;
  second->IndentR = 0;
  // Linked by hand, the second phrase now belongs to the block and is freed along with the
  // document.
  first->Next = second;
  EM_AdjustIndent(page);
  EXPECT_EQ(first->IndentT, 10);
  EXPECT_EQ(first->IndentL, 20);
  EXPECT_EQ(first->IndentR, 180);
  EXPECT_EQ(second->IndentT, 10);  // from the bottom of the line above
  EXPECT_EQ(second->IndentL, 0);
  EXPECT_EQ(second->IndentR, 0);
  EXPECT_EQ(second->Width, 300u);  // cut to the block
}

// Lines given as (IndentL, IndentR, FontSize); each line is one phrase.
struct Line {
  int32_t left, right;
  uint32_t size = 10;
};
// The phrases are linked in the given order. The caller owns the list unless it is attached to a
// block or cell.
EM_Phrase* lines(const std::vector<Line>& indents) {
  EM_Phrase* first = nullptr;
  EM_Phrase* last = nullptr;
  for (const Line& l : indents) {
    EM_Phrase* p = makePhrase({'x'}, 0);
    p->FontSize = l.size;
    p->IndentL = l.left;
    p->IndentR = l.right;
    if (last) last->Next = p;
    else first = p;
    last = p;
  }
  return first;
}

// The results are 0 for left, 1 for centre, 2 for right and 3 for distributed. The last case
// shares its right indent of 0 just as the second does, but its left indents alternate between two
// values, 0 and 30. That is the pattern of paragraphs with an indented first line, so left wins
// over right.
TEST(AddAlignX1, DecidesFromIndents) {
  struct Case {
    std::vector<Line> lines;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {{{0, 50}, {0, 120}, {0, 80}, {0, 10}}, 0},                            // one left indent: left
      {{{50, 0}, {100, 0}, {150, 0}, {200, 0}}, 2},                          // one right indent: right
      {{{40, 40}, {80, 80}, {120, 120}, {160, 160}}, 3},                     // nothing shared: distributed
      {{{0, 5, 10}, {15, 20, 10}, {50, 70, 30}, {110, 160, 60}}, 1},         // full lines: centre
      {{{0, 0}, {30, 0}, {0, 0}, {30, 0}}, 0},                               // two left indents (paragraphs)
  };
  for (const Case& c : cases) {
    EM_Phrase* list = lines(c.lines);
    EXPECT_EQ(EM_AddAlignX1(list), c.expected);
    normaliseDeleteList(list);
  }
}

TEST(AddAlignX1, ManyDistinctIndentsStayInsideTheLists) {
  std::vector<Line> many;
  // The indents run from 0 to 7980 in steps of 20, so no two lines share one and the result is
  // distributed. The great number of different values strains the lists in which they are
  // collected.
  for (int i = 0; i < 400; ++i) many.push_back({i * 20, i * 20});
  EM_Phrase* list = lines(many);
  EXPECT_EQ(EM_AddAlignX1(list), 3u);
  normaliseDeleteList(list);
}

TEST(AddAlignX, OnlyBlocksAndCellsWithoutAlignmentAreDecided) {
  EM_Layout* page;
  DocPtr doc = onePage(&page, 1000, 1000);
  EM_BlockItem* open = addTextBlock(page, 0, 0, 100, 20, 10);
  EM_BlockItem* kept = addTextBlock(page, 0, 100, 100, 20, 10);
  for (EM_BlockItem* b : {open, kept}) {
    // The phrase made by addTextBlock has to go first, or overwriting FirstPhrase would leak it.
    EM_RemoveAllPhraseFromText(b);
    b->Text.FirstPhrase = lines({{50, 0}, {100, 0}, {150, 0}, {200, 0}});
  }
  // 0 means undecided. New text blocks and cells start with 3, so the value must be cleared here
  // and in the cell below, or the call would leave them alone. The indents are those of the
  // right-aligned case, hence the expected 2.
  open->Text.FontAdjust = 0;
  kept->Text.FontAdjust = 1;
  EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
  EM_Cell* cell = EM_NewCell();
  cell->AlignX = 0;
  cell->FirstPhrase = lines({{50, 0}, {100, 0}, {150, 0}, {200, 0}});
  EM_AddCellToTable(table, cell);
  EM_AddBlockToPage(page, table);
  EM_AddAlignX(page);
  EXPECT_EQ(open->Text.FontAdjust, 2u);
  EXPECT_EQ(kept->Text.FontAdjust, 1u);
  EXPECT_EQ(cell->AlignX, 2u);
}

// ---- tables ----

TEST(RecordBorder, SnapsWithinThreeAndPrefersTheCloserBorder) {
  std::array<int16_t, 8> list;
  // -1 marks a free entry, and the same value is passed to each call as the last argument.
  list.fill(-1);
  EXPECT_EQ(EM_RecordBorder(100, list.data(), 8, -1), 1);
  EXPECT_EQ(EM_RecordBorder(102, list.data(), 8, -1), 1);  // shares 100
  EXPECT_EQ(EM_RecordBorder(106, list.data(), 8, -1), 2);  // 4 apart from 102's border? 6 from 100: new
  // Results are positions counted from 1 in an ascending list. Inserting 50 in front moves 100
  // from position 1 to 2, so a position obtained earlier may be out of date once another border is
  // recorded.
  EXPECT_EQ(EM_RecordBorder(50, list.data(), 8, -1), 1);   // inserted in front
  EXPECT_EQ(list[0], 50);
  EXPECT_EQ(list[1], 100);
  EXPECT_EQ(list[2], 106);
  // 104 is 4 from 100 and 2 from 106: the closer one.
  EXPECT_EQ(EM_RecordBorder(104, list.data(), 8, -1), 3);
  // 103: 3 from 100 and 3 from 106, both inside the window: the later wins.
  EXPECT_EQ(EM_RecordBorder(103, list.data(), 8, -1), 3);
}

TEST(RecordBorder, FullListIsNeverWrittenPast) {
  std::array<int16_t, 5> list;  // four entries in use, a guard behind them
  // The call is told of four entries, so 777 must survive. 25 is equally far from 20 and 30 and
  // gets the position of 20, and 90 gets that of 40, the last. Neither value is stored.
  list = {10, 20, 30, 40, 777};
  EXPECT_EQ(EM_RecordBorder(25, list.data(), 4, -1), 2);  // the nearest border
  EXPECT_EQ(EM_RecordBorder(90, list.data(), 4, -1), 4);
  EXPECT_EQ(list, (std::array<int16_t, 5>{10, 20, 30, 40, 777}));
}

// n just keeps the positions distinct, since EM_AddCellToTable refuses a taken one. The real row
// and column are worked out later from the rectangle.
EM_Cell* rawCell(EM_BlockItem* table, uint16_t n, uint16_t left, uint16_t top, uint16_t w, uint16_t h) {
  EM_Cell* c = EM_NewCell();
  c->ColIndex = n;
  c->Left = left;
  c->Top = top;
  c->Width = w;
  c->Height = h;
  EXPECT_EQ(EM_AddCellToTable(table, c), EM_OK);
  return c;
}

struct Position {
  uint16_t row, col;
  int16_t rowSpan, colSpan;
  bool operator==(const Position&) const = default;
};

std::vector<Position> grid(EM_BlockItem* table) {
  std::vector<Position> out;
  for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next) out.push_back({c->RowIndex, c->ColIndex, c->RowSpan, c->ColSpan});
  return out;
}

// The edges settle on the vertical borders 100, 200, 300 and the horizontal borders 50, 90, 131.
// The wide cell therefore covers two columns, and a fourth cell is added for the position it
// hides. The table measures 300 - 100 = 200 by 131 - 50 = 81.
TEST(FixTableIndex, ColumnSpanGetsACoveredCell) {
  NormaliseBlockPtr table(EM_NewBlock(EM_BLOCK_TABLE));
  EM_Cell* wide = rawCell(table.get(), 0, 100, 50, 200, 40);
  rawCell(table.get(), 1, 101, 90, 99, 41);   // left edge 101 snaps to 100
  rawCell(table.get(), 2, 200, 91, 102, 40);  // right edge 302 snaps to 300
  EM_FixTableIndex(table.get());
  // Sorting puts the cells in order of row and then column, so the indices into g follow reading
  // order wherever the added cell was linked.
  EM_SortTableCell(table.get());
  const auto g = grid(table.get());
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0], (Position{1, 1, 1, 2}));
  // 0xF201 in a span marks a position covered by another cell. It doesn't fit int16_t, so braces
  // need the cast, which makes it -3583.
  EXPECT_EQ(g[1], (Position{1, 2, 1, static_cast<int16_t>(0xF201)}));
  EXPECT_EQ(g[2], (Position{2, 1, 1, 1}));
  EXPECT_EQ(g[3], (Position{2, 2, 1, 1}));
  EXPECT_EQ(table->Table.RowCount, 2);
  EXPECT_EQ(table->Table.ColCount, 2);
  EXPECT_EQ(wide->Width, 200);
  EXPECT_EQ(table->LocalX, 100u);
  EXPECT_EQ(table->Width, 200u);
  EXPECT_EQ(table->Height, 81u);
  // The covered cell has its own grid box.
  EM_Cell* covered = table->Table.FirstCell->Next;
  EXPECT_EQ(covered->Left, 200);
  EXPECT_EQ(covered->Width, 100);

  // A second run finds the same grid and adds nothing.
  EM_FixTableIndex(table.get());
  EM_SortTableCell(table.get());
  EXPECT_EQ(grid(table.get()), g);
}

// The tall cell crosses the border at y = 100, so it spans two rows and (2, 1) is covered, this
// time marked in RowSpan. Nothing covers (2, 2), so the gap is filled with an ordinary cell.
TEST(FixTableIndex, RowSpanAndHoles) {
  NormaliseBlockPtr table(EM_NewBlock(EM_BLOCK_TABLE));
  rawCell(table.get(), 0, 0, 0, 100, 200);    // two rows high
  rawCell(table.get(), 1, 100, 0, 100, 100);  // (1,2); (2,2) is missing
  EM_FixTableIndex(table.get());
  EM_SortTableCell(table.get());
  const auto g = grid(table.get());
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0], (Position{1, 1, 2, 1}));
  EXPECT_EQ(g[2], (Position{2, 1, static_cast<int16_t>(0xF201), 1}));
  EXPECT_EQ(g[3], (Position{2, 2, 1, 1}));
  EM_Cell* hole = table->Table.FirstCell->Next->Next->Next;
  // The filler cell has no borders, unlike one fresh from EM_NewCell, whose BordFlag is 15. It
  // still gets the full box of its grid position.
  EXPECT_EQ(hole->BordFlag, 0);
  EXPECT_EQ(hole->Top, 100);
  EXPECT_EQ(hole->Height, 100);
}

TEST(SortTableCell, SingleCellIsLeftAlone) {
  NormaliseBlockPtr table(EM_NewBlock(EM_BLOCK_TABLE));
  EM_Cell* c = rawCell(table.get(), 0, 0, 0, 10, 10);
  c->RowIndex = 3;
  c->ColIndex = 4;
  // With a single cell the call doesn't count rows and columns, so both totals stay 0 although the
  // cell sits at (3, 4).
  EM_SortTableCell(table.get());
  EXPECT_EQ(table->Table.RowCount, 0);
  EXPECT_EQ(table->Table.ColCount, 0);
}

TEST(FixTableIndex, ManyBordersStayInsideTheLists) {
  NormaliseBlockPtr table(EM_NewBlock(EM_BLOCK_TABLE));
  // 1100 cells side by side, each 5 wide: more columns than the list holds.
  for (uint16_t i = 0; i < 1100; ++i) rawCell(table.get(), i, static_cast<uint16_t>(i * 5), 0, 5, 10);
  // Cells 5 wide lie outside the snapping distance of 3, so each edge would need its own border,
  // 1101 in all. Once the list is full, further edges must settle on a border already there, which
  // keeps the indices within bounds.
  EM_FixTableIndex(table.get());
  EXPECT_LE(table->Table.ColCount, 1023);
  for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next) EXPECT_LE(c->ColIndex, 1024);
}

}  // namespace
