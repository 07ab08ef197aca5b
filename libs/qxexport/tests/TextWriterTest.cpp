// The layout-preserving plain-text writer: the grid of one page, its byte
// output in the three variants, vertical text, dump mode, and the grid
// adjustment passes.
#include "libs/qxexport/TextLayout.h"
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/qxExportText.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace qxexport::test;
using suite::test::readAll;

namespace {

// Makes one text block whose rectangle is the union of its lines and hands it to the page. The
// minimums start at UINT32_MAX and the maximums at 0 so that the first line sets all four. At
// least one line is needed: with none, the position would stay at UINT32_MAX.
EM_BlockItem* textBlock(EM_Layout* page, std::vector<EM_Phrase*> lines, uint32_t dir = 0) {
  EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
  b->Text.TextDir = dir;
  uint32_t l = UINT32_MAX, t = UINT32_MAX, r = 0, btm = 0;
  for (EM_Phrase* p : lines) {
    l = std::min(l, p->LocalX);
    t = std::min(t, p->LocalY);
    r = std::max(r, p->LocalX + p->Width);
    btm = std::max(btm, p->LocalY + p->Height);
    EM_AddPhraseToText(b, p);
  }
  b->LocalX = l;
  b->LocalY = t;
  b->Width = r - l;
  b->Height = btm - t;
  EM_AddBlockToPage(page, b);
  return b;
}

// Gives the little-endian UTF-16 form by putting a zero byte after each character, which holds for
// ASCII input only.
std::string u16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

class TextWriter : public suite::test::SandboxTest {
 protected:
  // Saves under the sandbox and returns the raw bytes. A failed write is recorded without stopping
  // the test, so the content is still compared afterwards.
  std::string write(EM_Document* doc, int32_t format) {
    const std::string path = sandbox.path("out.txt");
    EXPECT_EQ(EM_WriteDoc(doc, path.c_str(), format), EM_OK);
    return readAll(path);
  }
};

// Two lines of 11 and 6 characters, 10 units per character: the column width
// is raised to 12, the grid is 11 x 2 and the row pass moves the block up.
DocPtr twoLineDocument() {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  textBlock(page, {textLine("Hello World", 40, 60), textLine("Second", 40, 90)});
  return doc;
}

TEST_F(TextWriter, TwoLinesComeOutOnTheGridByteForByte) {
  DocPtr doc = twoLineDocument();
  // Rows are padded with blanks to the grid's width, so "Second" gets 5 blanks to reach 11
  // columns. The additional line end closes the page.
  EXPECT_EQ(write(doc.get(), 1), "Hello World\nSecond     \n\n");
}

// A one-row table whose columns run past 32767 points (and, narrow, to the
// edge of the cells' 16-bit positions): every cell comes out once, in page
// order, apart from its neighbours.
TEST_F(TextWriter, WideTableColumnsStayInPageOrder) {
  struct Case {
    int columns;
    // The second case comes close to the 16-bit limit: its last cell starts at 10 + 1199 * 54 =
    // 64756. The widest number there has 4 digits and takes 40 units from an offset of 5, so 9 of
    // the 54 units stay free before the next cell.
    uint32_t pitch, cw;
  } cases[] = {{1000, 60, 10}, {1200, 54, 10}};
  for (const Case& c : cases) {
    EM_Layout* page = nullptr;
    DocPtr doc = newDoc(&page, static_cast<uint32_t>(c.columns) * c.pitch + 100, 400);
    EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
    t->LocalX = 10;
    t->LocalY = 10;
    t->Width = static_cast<uint32_t>(c.columns) * c.pitch;
    t->Height = 40;
    for (int i = 0; i < c.columns; ++i) {
      EM_Cell* cell = EM_NewCell();
      cell->RowIndex = 1;
      cell->ColIndex = static_cast<uint16_t>(i + 1);
      cell->Left = static_cast<uint16_t>(10 + static_cast<uint32_t>(i) * c.pitch);
      cell->Top = 10;
      cell->Width = static_cast<uint16_t>(c.pitch);
      cell->Height = 40;
      EM_AddPhraseToCell(cell, textLine(std::to_string(i), cell->Left + 5u, 20, 0, c.cw));
      EM_AddCellToTable(t, cell);
    }
    EM_AddBlockToPage(page, t);
    // Splitting at white space is what proves the separation: two cells run together would read as
    // one number and leave the count short.
    std::istringstream words(write(doc.get(), 1));
    std::vector<int> read;
    for (std::string w; words >> w;) read.push_back(std::stoi(w));
    ASSERT_EQ(read.size(), static_cast<size_t>(c.columns)) << c.columns;
    for (int i = 0; i < c.columns; ++i) ASSERT_EQ(read[static_cast<size_t>(i)], i) << c.columns;
  }
}

TEST_F(TextWriter, VariantsWriteTheirByteOrderMarkAndEncodeEverySymbol) {
  {
    // Each variant gets a new document, so nothing an earlier write did to the page can affect the
    // next one.
    DocPtr doc = twoLineDocument();
    EXPECT_EQ(write(doc.get(), 11), "\xEF\xBB\xBFHello World\nSecond     \n\n");
  }
  {
    DocPtr doc = twoLineDocument();
    EXPECT_EQ(write(doc.get(), 12), "\xFF\xFE" + u16("Hello World\nSecond     \n\n"));
  }
}

TEST_F(TextWriter, UnicodeBeyondSixteenBitsBecomesASurrogatePair) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  textBlock(page, {codeLine({'a', 0x1F600, 'b'}, 0, 0, 256, 10)});
  const std::string out = write(doc.get(), 12);
  // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00, each written low byte first. The explicit length keeps the zero byte in
  // the middle of the pair.
  EXPECT_EQ(out, std::string("\xFF\xFE", 2) + u16("a") + std::string("\x3D\xD8\x00\xDE", 4) + u16("b\n\n"));
}

TEST_F(TextWriter, DoubleWidthCharactersTakeTwoColumns) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  // Shift-JIS 日本 then an ASCII line under it.
  textBlock(page, {codeLine({0x93FA, 0x967B}, 0, 0, 128, 20), textLine("abcd", 0, 30)});
  // Two wide characters fill four columns, as many as "abcd", so neither row needs padding.
  EXPECT_EQ(write(doc.get(), 1), "\x93\xFA\x96\x7B\nabcd\n\n");

  EM_Char c{};
  // With character set 255 the code holds the UTF-8 bytes of the character packed into one number.
  // The wide range runs from 0xE38080 to 0xE9BFBF with both ends included, and 0xE2BFBF and
  // 0xEA8080 lie just outside it.
  c.CharSet = 255;
  for (auto [code, wide] : std::vector<std::pair<uint32_t, int>>{
           {0xE38080, 1}, {0xE9BFBF, 1}, {0xE2BFBF, 0}, {0x41, 0}, {0xEA8080, 0}}) {
    c.Data = code;
    EXPECT_EQ(EM_TEXT_IsDoubleChar(&c, 0), wide) << std::hex << code;
  }
}

TEST_F(TextWriter, ZeroCodeIsATildeOnTheGridButAZeroByteInVerticalText) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  EM_Phrase* h = textLine("a", 0, 0);
  addChar(h, 0, 0, 10, 0, 10, 20);
  // The phrase's width has to cover both characters, because textBlock takes the block's rectangle
  // from it.
  h->Width = 20;
  textBlock(page, {h});
  EM_Phrase* v = textLine("xy", 300, 300);
  addChar(v, 0, 0, 320, 300, 10, 20);
  textBlock(page, {v}, 1);
  // Vertical text follows after the grid and its closing empty line. The length of 9 is given
  // because the expected text contains a zero byte, at which a plain literal would end.
  EXPECT_EQ(write(doc.get(), 1), std::string("a~\n\nxy\0\n\n", 9));
}

TEST_F(TextWriter, VerticalOnlyPagesWriteALineEndThenTheirTextWithPageBreaksBetween) {
  DocPtr doc(EM_NewDoc());
  for (const char* text : {"one", "two"}) {
    EM_Layout* page = EM_NewPage();
    EM_AddPageToDoc(doc.get(), page);
    EM_Phrase* first = textLine(text, 0, 0);
    first->IndentR = -1;  // the line goes on in the next phrase
    textBlock(page, {first, textLine("!", 0, 30)}, 1);
  }
  // Without a grid a page still starts with a line end. The form feed stands between the pages and
  // not after the last one.
  EXPECT_EQ(write(doc.get(), 1), "\none!\n\n\x0C\ntwo!\n\n");
  EXPECT_EQ(doc->FirstPage->Width, 0u);
  EXPECT_EQ(doc->FirstPage->Height, 0u);
}

TEST_F(TextWriter, TwoColumnsKeepTheirPlacesSideBySide) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  textBlock(page, {textLine("left", 0, 0), textLine("col", 0, 30)});
  textBlock(page, {textLine("right", 200, 0), textLine("side", 200, 30)});
  const std::string out = write(doc.get(), 1);
  // Both blocks share rows; the right block starts in the same column on both.
  const size_t firstEnd = out.find('\n');
  ASSERT_NE(firstEnd, std::string::npos);
  const std::string row0 = out.substr(0, firstEnd);
  const std::string row1 = out.substr(firstEnd + 1, out.find('\n', firstEnd + 1) - firstEnd - 1);
  // Searching backwards from position 0 can match only there, so this tests that the row starts
  // with the text.
  EXPECT_EQ(row0.rfind("left", 0), 0u) << out;
  EXPECT_EQ(row1.rfind("col", 0), 0u) << out;
  EXPECT_NE(row0.find("right"), std::string::npos) << out;
  EXPECT_EQ(row0.find("right"), row1.find("side")) << out;
  // "left" takes columns 0 to 3, so a start beyond 4 leaves at least one blank between the blocks.
  EXPECT_GT(row0.find("right"), 4u);
}

TEST_F(TextWriter, LeadingBlanksStartBeforeTheirFirstVisibleCharacter) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  EM_Phrase* second = textLine("  xyz", 0, 30);
  // Blanks carry no position of their own: the visible text starts at 40.
  for (EM_Char* c = second->FirstChar->Next->Next; c; c = c->Next) c->LocalX += 20;
  second->LocalX = 40;
  second->Width = 30;
  textBlock(page, {textLine("abcdefgh", 0, 0), second});
  const std::string out = write(doc.get(), 1);
  // The blanks take the cells before the block's column (the phrase's left
  // edge moves left by their width, 2 x 12, in the copy being written).
  EXPECT_EQ(out, "abcdefgh\n  xyz   \n\n");
  // The caller's phrase is not moved.
  EXPECT_EQ(second->LocalX, 40u);
  EXPECT_EQ(second->Width, 30u);
}

TEST_F(TextWriter, DumpModeWritesLinesAndTablesWithTabs) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  page->flag = EM_FLAG_TEXT_DUMP | EM_FLAG_INDEX_ONLY;
  textBlock(page, {textLine("Title", 0, 0)});
  EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
  const char* texts[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    EM_Cell* cell = EM_NewCell();
    // The four cells become rows 0, 0, 1, 1 and columns 0, 1, 0, 1. In the output a tab parts the
    // cells of a row and a line end closes it.
    cell->RowIndex = static_cast<uint16_t>(i / 2);
    cell->ColIndex = static_cast<uint16_t>(i % 2);
    EM_Phrase* p = textLine(texts[i], 0, 0);
    // Keeps the phrase from ending its line, so that the tab follows the text directly.
    p->IndentR = -1;
    EM_AddPhraseToCell(cell, p);
    ASSERT_EQ(EM_AddCellToTable(table, cell), EM_OK);
  }
  EM_AddBlockToPage(page, table);
  EXPECT_EQ(write(doc.get(), 1), "Title\n\n\nA\tB\nC\tD\n\n");
}

TEST_F(TextWriter, ErrorsReportTheDocumentedCodes) {
  DocPtr doc = twoLineDocument();
  EXPECT_EQ(EM_WriteDoc(doc.get(), sandbox.path("missing/dir/out.txt").c_str(), 1), EM_ERR_OPEN);
  EXPECT_EQ(EM_TEXT_WriteBody(doc.get(), sandbox.path("missing/dir/out.txt").c_str(), 0), EM_ERR_OPEN);
  EXPECT_EQ(EM_TEXT_WriteHeader(nullptr, "x", 0), EM_ERR_MISSING);
  EXPECT_EQ(EM_TEXT_WriteTail(doc.get(), "x", 0), EM_OK);
}

TEST(TextSymbols, EachVariantWritesItsBytes) {
  struct Case {
    int32_t symbol, variant;
    std::string bytes;
  };
  // Variant 256 writes two bytes for a symbol, low byte first, and 0 and 255 write one. Code 65 is
  // not a layout symbol and produces nothing. Strings with zero bytes carry their length.
  const std::vector<Case> cases = {
      {32, 0, " "}, {10, 0, "\n"}, {12, 255, "\x0C"}, {9, 0, "\t"}, {32, 256, std::string(" \0", 2)},
      {10, 256, std::string("\n\0", 2)}, {12, 256, std::string("\x0C\0", 2)}, {65, 0, ""},
  };
  for (const Case& c : cases) {
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    EM_TEXT_WriteSymbol(f, c.symbol, c.variant);
    // Closing the stream is what brings buf and size up to date, so they are read only afterwards.
    // The buffer comes from malloc and is the caller's to free.
    std::fclose(f);
    EXPECT_EQ(std::string(buf, size), c.bytes) << c.symbol << "/" << c.variant;
    std::free(buf);
  }
}

// ---- grid adjustment ----

struct WrapCase {
  // Grid rectangles list Row, RowEnd, Col, ColEnd with both ends included, and the page rectangles
  // below them use an order of their own.
  EM_GridRect a, b;
  int32_t pa[4], pb[4];  // top, bottom, left, right
  uint8_t mask;          // the axis looked at
  uint8_t flags;         // its flag
  int16_t amount;        // the amount of that flag
};

// Bit i of the flags belongs to entry i of the amounts: A right, B right, A down, B down.
int amountIndex(uint8_t flag) { return flag == 1 ? 0 : flag == 2 ? 1 : flag == 4 ? 2 : flag == 8 ? 3 : -1; }

TEST(TextAdjust, OverlapClassificationMovesTheUnitFurtherRightOrLower) {
  // Each amount is the smallest that clears the overlap, the other unit's end plus 1 less the
  // moved unit's start. In the first case that is 8 + 1 - 0 = 9 columns, in the third 1 + 1 - 1 =
  // 1 row.
  const std::vector<WrapCase> cases = {
      // A to the right on the page but left on the grid: A moves right.
      {{0, 0, 0, 5}, {0, 0, 3, 8}, {0, 20, 100, 160}, {0, 20, 30, 90}, 3, 1, 9},
      // A to the left on the page: B moves right.
      {{0, 0, 3, 8}, {0, 0, 0, 5}, {0, 20, 30, 90}, {0, 20, 100, 160}, 3, 2, 9},
      // Blocks of two rows sharing a row, A lower on the page: only the
      // vertical move stays, A down by one row.
      {{1, 2, 0, 5}, {0, 1, 0, 5}, {50, 90, 0, 60}, {0, 40, 0, 60}, 15, 4, 1},
      // A higher on the page: B down.
      {{0, 1, 0, 5}, {1, 2, 0, 5}, {0, 40, 0, 60}, {50, 90, 0, 60}, 15, 8, 1},
      // A strictly contains B: no flag.
      {{0, 9, 0, 9}, {2, 3, 2, 3}, {0, 200, 0, 200}, {40, 60, 40, 60}, 15, 0, 0},
  };
  for (const WrapCase& c : cases) {
    // Amounts and flags start with values that are wrong for every case, so the test fails if the
    // function leaves one of the checked ones unwritten.
    int16_t d[4] = {-1, -1, -1, -1};
    uint8_t flags = 0xFF;
    EM_TEXT_IfRectWrap(&c.a, &c.b, d, &flags, c.pa, c.pb);
    EXPECT_EQ(flags & c.mask, c.flags);
    for (int i = 0; i < 4; ++i) {
      if ((c.mask >> i) & 1) {
        EXPECT_EQ(d[amountIndex(static_cast<uint8_t>(1 << i))], (1 << i) == c.flags ? c.amount : 0)
            << int{c.flags} << " " << i;
      }
    }
  }
  // With the roles exchanged the contained unit finds the overlap.
  const WrapCase& inner = cases[4];
  uint8_t flags = 0;
  int16_t d[4];
  // A pass that lets each unit take the first role in turn therefore still notices the
  // containment, from the inner unit's side.
  EM_TEXT_IfRectWrap(&inner.b, &inner.a, d, &flags, inner.pb, inner.pa);
  EXPECT_NE(flags, 0);
}

// Units of one text block each, at the given page positions.
struct UnitPage {
  // The document owns the page, and page only points into it. Entry i of blocks and of phrases
  // belongs to the i-th text block, since each has a single phrase.
  DocPtr doc;
  EM_Layout* page = nullptr;
  std::vector<EM_GridRect> blocks, phrases;
};

UnitPage unitsAt(const std::vector<std::pair<uint32_t, uint32_t>>& positions) {
  UnitPage u;
  u.doc = newDoc(&u.page);
  for (auto [x, y] : positions) {
    EM_BlockItem* b = textBlock(u.page, {textLine("abc", x, y)});
    // The phrase carries its own index into the phrase rectangles, which is how EM_TEXT_MovePhrase
    // finds the one to shift. It must be taken before the push, while the size still equals that
    // index.
    b->Text.FirstPhrase->Reserve._1 = static_cast<uint16_t>(u.phrases.size());
    u.phrases.push_back({0, 0, 0, 2});
    u.blocks.push_back({0, 0, 0, 2});
  }
  return u;
}

TEST(TextAdjust, RowPassGivesBandsTheirDistanceInRows) {
  // Band 24: the second unit is 8 bands below the first, the third 2 bands
  // below the second.
  UnitPage u = unitsAt({{0, 0}, {0, 8 * 24 + 20}, {0, 8 * 24 + 20 + 2 * 24 + 20}});
  // As placement left them: rows in reading order, too far apart.
  for (size_t k = 0; k < 3; ++k) {
    const int32_t row = k == 0 ? 0 : k == 1 ? 10 : 13;
    u.blocks[k].Row = u.blocks[k].RowEnd = u.phrases[k].Row = u.phrases[k].RowEnd = row;
  }
  EM_TEXT_AdjustSameYBlock(u.page->FirstBlock, u.blocks.data(), u.phrases.data(), 24.0f);
  EXPECT_EQ(u.blocks[0].Row, 0);
  // 8 band heights from the unit above start 6 rows after its last row.
  EXPECT_EQ(u.blocks[1].Row, 0 + 6);
  // Up to 4 keep their rounded count.
  EXPECT_EQ(u.blocks[2].Row, 6 + 2);
  // A phrase has to move with its block, or its text would be written on the old row.
  EXPECT_EQ(u.phrases[2].Row, u.blocks[2].Row);
  EXPECT_EQ(u.phrases[2].RowEnd, u.blocks[2].RowEnd);
}

TEST(TextAdjust, ColumnPassAlignsUnitsThatStartWithinOneColumnWidth) {
  // The first two units start 8 units apart, less than the column width of 12, and must share a
  // column although placement put them at 7 and 9. The third is far off.
  UnitPage u = unitsAt({{100, 0}, {108, 200}, {300, 400}});
  u.blocks[0].Col = u.blocks[0].ColEnd = 7;
  u.blocks[1].Col = 9;
  u.blocks[1].ColEnd = 11;
  u.blocks[2].Col = 24;
  u.blocks[2].ColEnd = 26;
  EM_TEXT_AdjustSameXBlock(u.page->FirstBlock, u.blocks.data(), u.phrases.data(), 12.0f);
  EXPECT_EQ(u.blocks[0].Col, u.blocks[1].Col);
  // Aligning shifts both ends alike, so the unit keeps its extent.
  EXPECT_EQ(u.blocks[1].ColEnd - u.blocks[1].Col, 2);
}

TEST(TextAdjust, OverlapPassSeparatesAPileOfUnitsAndEnds) {
  // Forty units at nearly the same place, all on the same grid cell.
  std::vector<std::pair<uint32_t, uint32_t>> positions;
  for (uint32_t i = 0; i < 40; ++i) positions.push_back({i, i});
  UnitPage u = unitsAt(positions);
  EM_TEXT_AdjustBlockIndexH(u.page->FirstBlock, u.blocks.data(), u.phrases.data(), 0, 12.0f);
  for (size_t a = 0; a < u.blocks.size(); ++a) {
    for (size_t b = a + 1; b < u.blocks.size(); ++b) {
      const EM_GridRect &x = u.blocks[a], &y = u.blocks[b];
      // Row and column ends are inclusive, so sharing a single one already counts as an overlap.
      const bool overlap = x.Row <= y.RowEnd && y.Row <= x.RowEnd && x.Col <= y.ColEnd && y.Col <= x.ColEnd;
      EXPECT_FALSE(overlap) << a << " " << b;
    }
    EXPECT_EQ(u.phrases[a].Col, u.blocks[a].Col);
    EXPECT_EQ(u.phrases[a].Row, u.blocks[a].Row);
  }
}

// The overlap pass as first written: every frame looks at every unit in
// page order. The library skips units whose grid rectangles cannot meet and
// keeps its storage from pass to pass; its results must be these.
void referenceOverlapPass(EM_BlockItem* first, EM_GridRect* bi, EM_GridRect* pi, bool compact, float cw,
                          bool verticalOnly) {
  using qxexport::text::Unit;
  using qxexport::text::trunc32;
  // Units come in page order and share their index with bi. Page rectangles are only read here,
  // while the moves change the entries of bi and pi.
  std::vector<Unit> units = qxexport::text::unitsOf(first);
  // Page coordinates are held in 64 bits so that differences between them can go negative without
  // wrapping.
  struct Rect {
    int64_t top, bottom, left, right;
  };
  // One level of the nested checking, kept on an explicit stack. Unit k, with page rectangle rect,
  // is compared with unit j next. While tracking holds, gapCol and gapX remember the nearest unit
  // to its left, in columns and in page units.
  struct Frame {
    size_t k;
    Rect rect;
    size_t j;
    bool tracking;
    int64_t gapCol, gapX;
  };
  const auto rectOf = [](const Unit& u) { return Rect{u.top(), u.bottom(), u.left(), u.right()}; };
  // Direction 1 shifts columns and 4 shifts rows. The unit's rectangle and those of its phrases
  // change by the same amount, which keeps them in step.
  const auto move = [&](size_t i, int32_t dir, int32_t n) {
    EM_GridRect& e = bi[i];
    if (dir == 1) {
      e.Col += n;
      e.ColEnd += n;
    } else {
      e.Row += n;
      e.RowEnd += n;
    }
    EM_TEXT_MovePhrase(units[i].firstPhrase(), pi, dir, n);
  };
  for (size_t start = 0; start < units.size(); ++start) {
    // Units can keep pushing one another, so the moves begun from one starting unit are bounded.
    // With 60 units the limit is 1024 + 64 * 60 = 4864.
    const size_t maxMoves = 1024 + 64 * units.size();
    size_t moves = 0;
    const auto frameFor = [&](size_t k, const Rect& r) {
      // In compact mode the left edge serves as the first neighbour: the gap begins as the unit's
      // own column and its own left coordinate. Otherwise tracking is off and the -1 values are
      // not used.
      return Frame{k, r, 0, compact, compact ? int64_t{bi[k].Col} : -1, compact ? r.left : -1};
    };
    std::vector<Frame> stack{frameFor(start, rectOf(units[start]))};
    while (!stack.empty()) {
      Frame& f = stack.back();
      // Every other unit has been compared. If no overlap turned up, the unit is pulled left by
      // its page gap in columns, rounded to the nearest: 30 units at a width of 12 give 3. The
      // frame then ends without another round of checks.
      if (f.j >= units.size()) {
        if (f.tracking) {
          const int32_t n = trunc32(static_cast<float>(f.gapX) / cw + 0.5f);
          if (n > 0) move(f.k, 1, -n);
        }
        stack.pop_back();
        continue;
      }
      // The index advances before the comparison, so a frame resumed after a nested one goes on
      // with the next unit.
      const size_t j = f.j++;
      if (j == f.k) continue;
      const size_t k = f.k;
      EM_GridRect &ek = bi[k], &ej = bi[j];
      const Rect pj = rectOf(units[j]);
      int16_t d[4] = {0, 0, 0, 0};
      uint8_t flags = 0;
      const int32_t pa[4] = {int32_t(f.rect.top), int32_t(f.rect.bottom), int32_t(f.rect.left), int32_t(f.rect.right)};
      const int32_t pb[4] = {int32_t(pj.top), int32_t(pj.bottom), int32_t(pj.left), int32_t(pj.right)};
      EM_TEXT_IfRectWrap(&ek, &ej, d, &flags, pa, pb);
      if (verticalOnly) {
        // Sideways flags are dropped. If both downward ones remain, the unit lying lower on the
        // page moves, and on equal tops it is B.
        flags &= EM_WRAP_A_DOWN | EM_WRAP_B_DOWN;
        if (flags == (EM_WRAP_A_DOWN | EM_WRAP_B_DOWN)) flags = f.rect.top > pj.top ? EM_WRAP_A_DOWN : EM_WRAP_B_DOWN;
      }
      size_t moved = units.size();
      Rect movedRect{};
      if (flags & EM_WRAP_A_RIGHT) {
        // A page gap wider than one column is kept in part. A gap of 36 units at a width of 12
        // gives 3, so A moves 2 columns beyond the smallest shift. Units overlapping on the page
        // get the smallest shift alone.
        const int32_t dd = trunc32(static_cast<float>(f.rect.left - pj.right) / cw);
        move(k, 1, dd > 1 ? d[0] + dd - 1 : d[0]);
        moved = k;
        movedRect = f.rect;
      } else if (flags & EM_WRAP_B_RIGHT) {
        // For B the whole gap is added: the same 36 units move it 3 columns beyond the smallest
        // shift. This branch and the one for A differ on purpose of matching results, so they must
        // not be merged.
        const int32_t dd = trunc32(static_cast<float>(pj.left - f.rect.right) / cw);
        move(j, 1, dd > 0 ? d[1] + dd : d[1]);
        moved = j;
        movedRect = pj;
      } else if (flags & EM_WRAP_A_DOWN) {
        move(k, 4, d[2]);
        moved = k;
        movedRect = f.rect;
      } else if (flags & EM_WRAP_B_DOWN) {
        move(j, 4, d[3]);
        moved = j;
        movedRect = pj;
      } else if (f.tracking) {
        const int64_t diff = int64_t{ek.Col} - ej.ColEnd;
        // Only units ending more than 3 columns to the left count, whatever their row, and the
        // closest wins. With k at column 20, one ending at 10 replaces the starting gap of 20 by
        // 10. Page rectangles that touch or overlap sideways give a page gap of 0.
        if (ek.Col > int64_t{ej.ColEnd} + 3 && diff < f.gapCol) {
          f.gapCol = diff;
          f.gapX = pj.right < f.rect.left ? f.rect.left - pj.right : 0;
        }
      }
      if (moved == units.size()) continue;
      // After an overlap this unit is no longer pulled left when its frame ends, whichever of the
      // two was moved.
      f.tracking = false;
      // Leaves the loop for this starting unit and drops the frames still waiting. The next
      // starting unit begins with a new count.
      if (++moves > maxMoves) break;
      // The moved unit is checked against all units before the current frame goes on. The push may
      // move the stack's storage, so f must not be used after it.
      stack.push_back(frameFor(moved, movedRect));
    }
  }
}

TEST(TextAdjust, OverlapPassGivesWhatTheFullScanGives) {
  struct Case {
    unsigned seed;
    size_t units;
    int32_t spread;  // grid columns and rows the units start within
    enum { Columns, Compact, Rows } pass;
  } cases[] = {
      {1, 60, 20, Case::Columns}, {2, 120, 40, Case::Columns}, {3, 150, 200, Case::Columns},
      {4, 60, 20, Case::Compact}, {5, 120, 60, Case::Compact}, {6, 60, 20, Case::Rows},
      {7, 120, 40, Case::Rows},   {8, 100, 10, Case::Compact},
  };
  for (const Case& c : cases) {
    std::mt19937 random(c.seed);
    // The standard fixes the output of mt19937 but not that of its distributions, so the remainder
    // is taken directly and a seed gives the same case with every library. The draws below stand
    // in braces or in separate declarators, which fixes their order too.
    const auto below = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    // Two equal pages: one for the library, one for the reference.
    UnitPage pages[2];
    std::vector<std::pair<uint32_t, uint32_t>> at;
    std::vector<EM_GridRect> rects;
    for (size_t i = 0; i < c.units; ++i) {
      at.push_back({static_cast<uint32_t>(below(c.spread * 12)), static_cast<uint32_t>(below(c.spread * 24))});
      // Rows are drawn from about a quarter of the spread, so that units crowd together: a spread
      // of 20 gives columns 0 to 19 but rows 0 to 5. Each unit then covers 1 to 3 rows and 2 to 9
      // columns.
      const int32_t col = below(c.spread), row = below(c.spread / 4 + 1);
      rects.push_back({row, row + below(3), col, col + 1 + below(8)});
    }
    for (UnitPage& u : pages) {
      // Grid rectangles are drawn independently of the page positions, so the order on the grid
      // often contradicts that on the page and the pass has something to resolve.
      u = unitsAt(at);
      u.blocks = rects;
      u.phrases = rects;
    }
    EM_BlockItem* first[2] = {pages[0].page->FirstBlock, pages[1].page->FirstBlock};
    if (c.pass == Case::Rows) {
      EM_TEXT_AdjustBlockIndexV(first[0], pages[0].blocks.data(), pages[0].phrases.data(), 24.0f);
      // For the row pass the reference takes the row height in place of the column width and is
      // limited to downward moves.
      referenceOverlapPass(first[1], pages[1].blocks.data(), pages[1].phrases.data(), false, 24.0f, true);
    } else {
      const bool compact = c.pass == Case::Compact;
      EM_TEXT_AdjustBlockIndexH(first[0], pages[0].blocks.data(), pages[0].phrases.data(), compact, 12.0f);
      referenceOverlapPass(first[1], pages[1].blocks.data(), pages[1].phrases.data(), compact, 12.0f, false);
    }
    size_t moved = 0;
    for (size_t i = 0; i < c.units; ++i) {
      const EM_GridRect &a = pages[0].blocks[i], &b = pages[1].blocks[i];
      const EM_GridRect &pa = pages[0].phrases[i], &pb = pages[1].phrases[i];
      EXPECT_TRUE(a.Row == b.Row && a.RowEnd == b.RowEnd && a.Col == b.Col && a.ColEnd == b.ColEnd)
          << "seed " << c.seed << " unit " << i;
      EXPECT_TRUE(pa.Row == pb.Row && pa.RowEnd == pb.RowEnd && pa.Col == pb.Col && pa.ColEnd == pb.ColEnd)
          << "seed " << c.seed << " phrase " << i;
      // Counts the units that left their place, because two passes that did nothing would agree as
      // well.
      if (a.Col != rects[i].Col || a.Row != rects[i].Row) ++moved;
    }
    EXPECT_GT(moved, 0u) << "seed " << c.seed;  // the case exercises the pass
  }
}

TEST(TextAdjust, MovePhraseAcceptsOnlyColumnsAndRows) {
  EM_Phrase* p = textLine("ab", 0, 0);
  p->Reserve._1 = 0;
  EM_GridRect index[1] = {{1, 1, 2, 3}};
  EXPECT_EQ(EM_TEXT_MovePhrase(p, index, 1, 4), EM_OK);
  EXPECT_EQ(EM_TEXT_MovePhrase(p, index, 4, 2), EM_OK);
  // Direction 2 is a flag value elsewhere but no direction here. It is refused and the entry keeps
  // the results of the first two moves: columns 2 and 3 plus 4, row 1 plus 2.
  EXPECT_EQ(EM_TEXT_MovePhrase(p, index, 2, 9), EM_ERR_MISSING);
  EXPECT_EQ(index[0].Row, 3);
  EXPECT_EQ(index[0].RowEnd, 3);
  EXPECT_EQ(index[0].Col, 6);
  EXPECT_EQ(index[0].ColEnd, 7);
  EM_DeletePhrase(p);
}

TEST(TextAdjust, WidePhraseTest) {
  struct Case {
    int chars;
    uint32_t width;
    int wide;
  };
  // At 12 units a column, 3 characters need 36, and 109 is just over three times that. Eight need
  // 96: that width is normal, 193 is just over twice it, and 60 counts as wide too although it is
  // narrower. A phrase without characters is never wide.
  for (const Case& c : std::vector<Case>{{3, 30, 0}, {3, 109, 1}, {8, 96, 0}, {8, 60, 1}, {8, 193, 1}, {0, 50, 0}}) {
    EM_Phrase* p = textLine(std::string(static_cast<size_t>(c.chars), 'x'), 0, 0);
    p->Width = c.width;
    EXPECT_EQ(EM_TEXT_IsWidePhrase(p, 12.0f), c.wide) << c.chars << " " << c.width;
    EM_DeletePhrase(p);
  }
  EXPECT_EQ(EM_TEXT_IsWidePhrase(nullptr, 12.0f), 0);
}

TEST(TextIndex, RightAlignedLinesEndInTheSameColumn) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  // Right edges at 200, 204 and 198: within half a column of each other.
  EM_BlockItem* b = textBlock(page, {textLine("abcdefghij", 100, 0), textLine("klmno", 154, 30), textLine("pqr", 168, 60)});
  b->Text.FontAdjust = 2;
  qxexport::text::PageGrid grid;
  ASSERT_EQ(qxexport::text::preparePage(page, grid), qxexport::text::Prepared::Grid);
  // FontAdjust is set on both sides of preparePage, so placement sees 2 whatever preparation
  // leaves in the block.
  b->Text.FontAdjust = 2;
  // The steps build on each other: preparation fills the grid's measures, placement gives the
  // phrases their cells, and the units are formed from those.
  qxexport::text::placePhrases(grid);
  qxexport::text::constructUnits(grid, 0);
  ASSERT_EQ(grid.phraseIndex.size(), 3u);
  EXPECT_EQ(grid.phraseIndex[1].ColEnd, grid.phraseIndex[0].ColEnd);
  EXPECT_EQ(grid.phraseIndex[2].ColEnd, grid.phraseIndex[0].ColEnd);
  EXPECT_EQ(grid.phraseIndex[2].Row - grid.phraseIndex[0].Row, 2);
}

TEST(TextIndex, PhraseHeightZeroCountsAsOneAndEmptyPhraseTakesOneColumn) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  EM_Phrase* flat = textLine("abc", 0, 0);
  flat->Height = 0;
  EM_Phrase* empty = textLine("", 0, 30);
  textBlock(page, {flat, empty});
  qxexport::text::PageGrid grid;
  ASSERT_EQ(qxexport::text::preparePage(page, grid), qxexport::text::Prepared::Grid);
  // The correction is made in the caller's own phrase, not in a copy.
  EXPECT_EQ(flat->Height, 1u);
  qxexport::text::placePhrases(grid);
  // The end column is inclusive, so equal start and end mean one column.
  EXPECT_EQ(grid.phraseIndex[1].ColEnd, grid.phraseIndex[1].Col);
}

}  // namespace

namespace {

TEST_F(TextWriter, FourByteUtf8CharactersStayOnTheGrid) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  textBlock(page, {codeLine({'a', 0x1F600, 'b'}, 0, 0, 256, 10)});
  // The literal is split after each escape because a hexadecimal escape takes in every hex digit
  // that follows, and the letters a and b are such digits.
  EXPECT_EQ(write(doc.get(), 11), "\xEF\xBB\xBF" "a\xF0\x9F\x98\x80" "b\n\n");
}

TEST(TextAdjust, VerticalOverlapPassMovesOnlyDown) {
  // The units overlap on the page and start on the same cells. Each one further down the page
  // yields by a row, giving rows 0, 1 and 2 with the columns untouched.
  UnitPage u = unitsAt({{0, 0}, {5, 5}, {10, 10}});
  EM_TEXT_AdjustBlockIndexV(u.page->FirstBlock, u.blocks.data(), u.phrases.data(), 16.0f);
  for (size_t k = 0; k < u.blocks.size(); ++k) {
    EXPECT_EQ(u.blocks[k].Col, 0) << k;
    EXPECT_EQ(u.blocks[k].Row, static_cast<int32_t>(k)) << k;
    EXPECT_EQ(u.phrases[k].Row, u.blocks[k].Row) << k;
  }
}

// Odd documents of every kind of record, with sizes and codes drawn at
// random: every text and spreadsheet format writes them or reports one of
// its documented codes, and never touches memory it should not.
TEST_F(TextWriter, OddDocumentsAreWrittenInEveryTextAndSheetFormat) {
  OddNumbers next(4242);
  // Both tables have 8 entries, matching the next(8) that picks from them. A changed length needs
  // a changed argument.
  const int32_t charSets[] = {0, 128, 129, 134, 136, 161, 255, 256};
  const int32_t formats[] = {1, 6, 7, 8, 11, 12, 13, 14};
  for (int round = 0; round < 80; ++round) {
    DocPtr doc(EM_NewDoc());
    const uint32_t pages = 1 + next(2);
    for (uint32_t pg = 0; pg < pages; ++pg) {
      EM_Layout* page = EM_NewPage();
      page->Width = next(3000);
      page->Height = next(3000);
      page->flag = (next(6) == 0 ? EM_FLAG_TEXT_DUMP : 0) | (next(6) == 0 ? EM_FLAG_INDEX_ONLY : 0);
      EM_AddPageToDoc(doc.get(), page);
      const uint32_t blocks = next(7);
      for (uint32_t k = 0; k < blocks; ++k) {
        const uint32_t kind = 1 + next(4);
        EM_BlockItem* b = EM_NewBlock(kind);
        // Blocks may start at up to 3999 while pages are under 3000 wide and high, so some lie
        // partly or wholly outside their page.
        b->LocalX = next(4000);
        b->LocalY = next(4000);
        b->Width = next(800);
        b->Height = next(800);
        auto phrase = [&]() {
          const int32_t cs = charSets[next(8)];
          EM_Phrase* p = EM_NewPhrase();
          p->CharSet = cs;
          p->LocalX = b->LocalX + next(400);
          p->LocalY = b->LocalY + next(400);
          p->Width = next(300);
          p->Height = next(60);
          // Two times out of three the indent is -1, so lines often run on into the next phrase.
          p->IndentR = next(3) ? -1 : static_cast<int32_t>(next(50));
          p->IndentL = next(3) ? -1 : static_cast<int32_t>(next(50));
          const uint32_t n = next(30);
          for (uint32_t c = 0; c < n; ++c) {
            // One code in five is a blank. Of the rest, one in eight is 0, 5 or 10, and the others
            // are printable ASCII from 0x21 to 0x7A.
            uint32_t code = next(5) == 0 ? 32 : next(8) == 0 ? next(3) * 5 : 0x21 + next(90);
            // These three lines replace about half the codes by ones in the form of the character
            // set: two-byte codes, code points that also go beyond 16 bits, and packed three-byte
            // values. Many of them stand for no character at all.
            if (cs >= 128 && cs < 255 && next(2)) code = 0x8140 + next(0x5000);
            if (cs == 256 && next(2)) code = 0x3000 + next(0x20000);
            if (cs == 255 && next(2)) code = 0xE38080 + next(0x70000);
            addChar(p, code, cs, p->LocalX + c * next(20), p->LocalY + next(5), next(30), next(40));
          }
          return p;
        };
        if (kind == EM_BLOCK_TEXT) {
          b->Text.TextDir = next(5);
          b->Text.FontAdjust = next(4);
          const uint32_t n = next(6);
          for (uint32_t i = 0; i < n; ++i) EM_AddPhraseToText(b, phrase());
        } else if (kind == EM_BLOCK_TABLE) {
          const uint32_t n = next(7);
          for (uint32_t i = 0; i < n; ++i) {
            EM_Cell* c = EM_NewCell();
            // Rows are drawn at random while columns count up, so cells also arrive out of row
            // order.
            c->RowIndex = static_cast<uint16_t>(next(3));
            c->ColIndex = static_cast<uint16_t>(i);
            c->Left = static_cast<uint16_t>(b->LocalX + next(400));
            c->Top = static_cast<uint16_t>(b->LocalY + next(400));
            c->Width = static_cast<uint16_t>(next(300));
            c->Height = static_cast<uint16_t>(next(300));
            c->TextDir = next(5);
            c->AlignX = next(4);
            const uint32_t np = next(3);
            for (uint32_t j = 0; j < np; ++j) EM_AddPhraseToCell(c, phrase());
            // A cell the table refuses still belongs to the caller and has to be deleted here.
            if (EM_AddCellToTable(b, c) != EM_OK) EM_DeleteCell(c);
          }
        }
        EM_AddBlockToPage(page, b);
      }
    }
    const int32_t format = formats[next(8)];
    const std::string path = sandbox.path("odd.out");
    const int32_t result = EM_WriteDoc(doc.get(), path.c_str(), format);
    // A grid too large to hold is the only failure a document can cause.
    EXPECT_TRUE(result == EM_OK || result == EM_ERR_NO_MEMORY) << round << ": " << result;
    // The two UTF-16 formats are checked whatever the result was: even after a failure the file
    // must begin with the byte order mark and hold whole two-byte units.
    if (format == 12 || format == 14) {
      const std::string out = readAll(path);
      ASSERT_GE(out.size(), 2u) << round;
      EXPECT_EQ(out.substr(0, 2), "\xFF\xFE") << round;
      EXPECT_EQ(out.size() % 2, 0u) << round;
    }
  }
}

}  // namespace
