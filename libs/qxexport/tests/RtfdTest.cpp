// The RTFD package: folder and text file, the page grid, pictures copied as
// attachments, text cut around pictures, code page and font table.
#include "libs/qxexport/Rtfd.h"
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace qxexport::test;
namespace fs = std::filesystem;
using suite::test::readAll;

namespace {

// Builds a text block of one phrase in which each character takes 10 by 20 units, so "word" at x
// 100 covers 100 to 140. The expected grid edges and merges in the tests below rest on this fixed
// width.
EM_BlockItem* lineBlock(EM_Layout* page, const std::string& s, uint32_t x, uint32_t y, int32_t charSet = 0) {
  EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
  EM_Phrase* p = EM_NewPhrase();
  p->CharSet = charSet;
  p->LocalX = x;
  p->LocalY = y;
  p->Width = uint32_t(s.size()) * 10;
  p->Height = 20;
  p->IndentT = p->IndentL = p->IndentR = 0;
  p->FontSize = 15;
  // The cast to uint8_t keeps a byte above 0x7F from turning into a huge code through sign
  // extension. It also means a two-byte code cannot come in through the string; the code page test
  // adds one by hand.
  for (size_t i = 0; i < s.size(); ++i) addChar(p, uint8_t(s[i]), charSet, x + uint32_t(i) * 10, y, 10, 20)->FontSize = 15;
  EM_AddPhraseToText(b, p);
  // The block itself gets no position here; it takes its box from its phrases. So this has to
  // follow EM_AddPhraseToText, and it has to run again whenever a phrase is added later.
  EM_FixTextCoordByPhrase(b);
  EM_AddBlockToPage(page, b);
  return b;
}

EM_BlockItem* pictureBlock(EM_Layout* page, const std::string& path, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  EM_BlockItem* b = EM_NewBlock(EM_BLOCK_IMAGE);
  b->LocalX = x;
  b->LocalY = y;
  b->Width = w;
  b->Height = h;
  b->Image.ImageType = 1;
  // The block's data is the path of a picture file, not the picture's bytes. Only the pointer is
  // stored here, and the size counts the closing null character.
  b->Image.Data = const_cast<char*>(path.c_str());
  b->Image.DataSize = uint32_t(path.size() + 1);
  EM_AddBlockToPage(page, b);
  return b;
}

// Returns how many groups are still open at the end of the text: 0 when braces pair up, a positive
// number when some stay open, and -1 as soon as a closing brace comes before its opening one.
int balance(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    // A backslash takes the next character with it, so the escaped braces \{ and \} are not
    // counted. In \\} the two backslashes form one pair and the brace after them still closes a
    // group.
    if (rtf[i] == '\\') {
      ++i;
      continue;
    }
    if (rtf[i] == '{') ++depth;
    // The depth goes down only at a closing brace, because the right side of && runs only when the
    // left side holds.
    if (rtf[i] == '}' && --depth < 0) return -1;
  }
  return depth;
}

using RtfdTest = suite::test::SandboxTest;

TEST(RtfdPackage, PathGetsTheExtensionOnce) {
  using qxexport::rtfd::packagePath;
  EXPECT_EQ(packagePath("/x/doc"), "/x/doc.rtfd");
  EXPECT_EQ(packagePath("/x/doc.rtfd"), "/x/doc.rtfd");
  // The extension is recognised in any mix of cases and the path then stays exactly as given,
  // without being turned to lower case.
  EXPECT_EQ(packagePath("/x/doc.RtFd"), "/x/doc.RtFd");
  // A bare name "rtfd" has no dot, so it counts as a name without the extension. In the same way
  // ".rtf" is a different extension and gets ".rtfd" after it.
  EXPECT_EQ(packagePath("rtfd"), "rtfd.rtfd");
  EXPECT_EQ(packagePath("/x/doc.rtf"), "/x/doc.rtf.rtfd");
}

// The grid is cut where blocks start, not where they end: the block covers 100 to 140, yet 140
// gives no edge. One block therefore cuts the page once in each direction, into 2 by 2 places.
TEST(RtfdGrid, OneBlockMakesTwoByTwo) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  EM_BlockItem* b = lineBlock(page, "word", 100, 50);
  qxexport::rtfd::Grid g;
  ASSERT_EQ(EM_RTFD_BuildPageTable(page, g), EM_OK);
  EXPECT_EQ(g.columns, 2);
  EXPECT_EQ(g.rows, 2);
  // Rows and columns count from 1 while edges count from 0, so column c runs from xEdges[c - 1] to
  // xEdges[c]. Column 2 is 100 to 1000, the right side of the page.
  EXPECT_EQ(g.xEdges[0], 1);
  EXPECT_EQ(g.xEdges[1], 100);
  EXPECT_EQ(g.xEdges[2], 1000);
  EXPECT_EQ(g.yEdges[1], 50);
  // The block starts at row 2, column 2; the other three are empty.
  EXPECT_EQ(g.hSpan[g.at(2, 2)], 1);
  EXPECT_EQ(g.vSpan[g.at(2, 2)], 1);
  ASSERT_EQ(g.items[g.at(2, 2)].size(), 1u);
  EXPECT_EQ(g.items[g.at(2, 2)][0], b);
  for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}}) {
    // A span of 0 marks a place where no block starts and which no block covers. A covered place
    // holds -1 instead, as the next test shows.
    EXPECT_EQ(g.hSpan[g.at(r, c)], 0);
    EXPECT_TRUE(g.items[g.at(r, c)].empty());
  }
}

// Left edges at 100 and 102 are close enough to count as one, while 300 opens a new column: the
// edges 1, 100, 300 and 1000 make three columns. The tops at 50, 300 and 500 cut the page into
// four rows.
TEST(RtfdGrid, NearEdgesShareAColumnAndWideBlocksMerge) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  lineBlock(page, "wide block over two columns", 100, 50);  // 100..370
  lineBlock(page, "near", 102, 300);                        // shares column 2
  lineBlock(page, "right", 300, 500);                       // column 3
  qxexport::rtfd::Grid g;
  ASSERT_EQ(EM_RTFD_BuildPageTable(page, g), EM_OK);
  EXPECT_EQ(g.columns, 3);
  EXPECT_EQ(g.rows, 4);
  EXPECT_EQ(g.hSpan[g.at(2, 2)], 2);   // 100 to the first edge at or past 370: the page edge
  // The place to the right of a merged block's start is marked -1, which tells it apart from an
  // empty place.
  EXPECT_EQ(g.hSpan[g.at(2, 3)], -1);
  EXPECT_EQ(g.hSpan[g.at(3, 2)], 1);
  EXPECT_EQ(g.items[g.at(3, 2)].size(), 1u);
  EXPECT_EQ(g.hSpan[g.at(4, 3)], 1);
}

TEST_F(RtfdTest, PackageHoldsTextAndPicturesAndTextIsCutAroundThem) {
  const std::string jpeg = suite::test::fixture("libs/qxexport/tests/fixtures/small.jpg");
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  page->flag |= EM_FLAG_FONT_FROM_GLYPHS;
  lineBlock(page, "ocean news", 50, 20);  // letters of one height stay one phrase
  // This line covers x 50 to 130 and ends left of the picture at 200, so both of its words must
  // survive the cutting.
  EM_BlockItem* across = lineBlock(page, "one ace ", 50, 200);
  // The same block goes on across the picture at 200..400.
  EM_Phrase* over = EM_NewPhrase();
  *over = *across->Text.FirstPhrase;
  // The struct copy also took the first phrase's character list and its link to the next phrase.
  // Both are cleared before characters are added, or two phrases would share one list.
  over->FirstChar = nullptr;
  over->Next = nullptr;
  over->LocalY = 300;
  over->Width = 400;
  for (int i = 0; i < 40; ++i) addChar(over, 'x', 0, 50 + uint32_t(i) * 10, 300, 10, 20)->FontSize = 15;
  EM_AddPhraseToText(across, over);
  // The block now has a second phrase, 400 wide at y 300, so its box is worked out again; it must
  // reach over the picture for the cutting to be tested.
  EM_FixTextCoordByPhrase(across);
  pictureBlock(page, jpeg, 200, 180, 200, 200);
  pictureBlock(page, jpeg, 600, 600, 100, 100);
  // A block that is neither text nor picture sits on the page as well, and the write must still
  // succeed with the pictures numbered 0 and 1.
  EM_BlockItem* line = EM_NewBlock(EM_BLOCK_LINE);
  line->Width = line->Height = 10;
  EM_AddBlockToPage(page, line);

  const std::string out = sandbox.path("out");
  // Format 18 writes the package. The path has no extension here, so the folder is expected under
  // the name with ".rtfd" added.
  ASSERT_EQ(EM_WriteDoc(doc.get(), out.c_str(), 18), EM_OK);
  const std::string package = out + ".rtfd";
  ASSERT_TRUE(fs::is_directory(package));
  struct stat st{};
  ASSERT_EQ(::stat(package.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07000, 0u);  // no set-id or sticky bits
  EXPECT_TRUE(fs::exists(package + "/TXT.rtf"));
  // Pictures are numbered from 0 in the order they are written and copied byte for byte. The same
  // source used twice gives two files.
  EXPECT_EQ(readAll(package + "/0.jpg"), readAll(jpeg));
  EXPECT_EQ(readAll(package + "/1.jpg"), readAll(jpeg));

  const std::string rtf = readAll(package + "/TXT.rtf");
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // text begins.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\uc1\\cocoartf949\\cocoasubrtf460\n", 0), 0u) << rtf;
  EXPECT_EQ(balance(rtf), 0) << rtf;
  // Sizes are written as 20 times the page's units: the picture of 200 by 200 gives 4000 by 4000,
  // and the one of 100 by 100 below gives 2000 by 2000.
  EXPECT_NE(rtf.find("{{\\NeXTGraphic 0.jpg \\width4000 \\height4000\n}\\'ac}\n"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{{\\NeXTGraphic 1.jpg \\width2000 \\height2000\n}\\'ac}\n"), std::string::npos) << rtf;
  for (const char* word : {"ocean", "news", "one", "ace"})
    EXPECT_NE(rtf.find(word), std::string::npos) << word << "\n" << rtf;
  // The forty letters run from x 50 to 450 and the picture covers 200 to 400, so they must not
  // come out as one unbroken run.
  EXPECT_EQ(rtf.find("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"), std::string::npos) << "the line over the picture stays";
  EXPECT_NE(rtf.find("\\itap1\\trowd"), std::string::npos);
  EXPECT_NE(rtf.find("\\lastrow\\row\n"), std::string::npos);
  EXPECT_EQ(rtf.substr(rtf.size() - 2), "}\n");
}

// A font with an East Asian character set decides the code page of the whole text, even when a
// Western line comes first on the page. With Western text alone it stays 1252.
TEST_F(RtfdTest, CodePageFromTheFirstCjkFont) {
  struct Case {
    int32_t charSet;
    const char* expected;
  } cases[] = {{128, "\\ansicpg932"}, {134, "\\ansicpg936"}, {129, "\\ansicpg949"}, {0, "\\ansicpg1252"}};
  for (const Case& c : cases) {
    EM_Layout* page = nullptr;
    DocPtr doc = newDoc(&page);
    EM_BlockItem* b = lineBlock(page, "ab", 50, 20, 0);
    // The empty string makes a phrase of the wanted character set without characters; the next
    // step gives it the two-byte code 0x8340, which lineBlock's one-byte strings cannot hold.
    if (c.charSet) lineBlock(page, "", 50, 100, c.charSet);
    if (c.charSet) addChar(page->FirstBlock->Next->Text.FirstPhrase, 0x8340, c.charSet, 50, 100);
    (void)b;
    // The four cases share one sandbox, so the character set goes into the name to give each its
    // own package.
    const std::string out = sandbox.path("cp" + std::to_string(c.charSet) + ".rtfd");
    ASSERT_EQ(EM_WriteDoc(doc.get(), out.c_str(), 18), EM_OK);
    const std::string rtf = readAll(out + "/TXT.rtf");
    EXPECT_NE(rtf.find(c.expected), std::string::npos) << c.charSet << "\n" << rtf;
    EXPECT_NE(rtf.find("{\\fonttbl\\f1\\fswiss\\fcharset"), std::string::npos) << rtf;
  }
}

TEST_F(RtfdTest, PhrasesEscapedAndUnicodeWithFallbacks) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  EM_Phrase* p = EM_NewPhrase();
  p->CharSet = 0;
  for (uint32_t code : {uint32_t('{'), uint32_t('\\'), uint32_t('}'), 0xE9u}) addChar(p, code, 0);
  EM_Phrase* u = EM_NewPhrase();
  u->CharSet = 256;
  for (uint32_t code : {0x6F22u, 0x2000Bu}) addChar(u, code, 256);
  p->IndentR = 0;
  p->FontStyle = 1;
  qxexport::test::DocPtr keep(nullptr);
  char* buf = nullptr;
  size_t len = 0;
  // The memory stream sets the buffer and its length for good only when it is closed, so both are
  // read after fclose. The buffer then belongs to the test, which copies it into a string before
  // freeing it.
  std::FILE* f = open_memstream(&buf, &len);
  EM_RTFD_WritePhrase(p, f, 0, 0);
  EM_RTFD_WritePhrase(u, f, 0, 0);
  std::fclose(f);
  const std::string s(buf, len);
  std::free(buf);
  EXPECT_NE(s.find("\\b \\{\\\\\\}\\'e9"), std::string::npos) << s;
  EXPECT_NE(s.find(" \\u28450?\\u-10176?\\u-9205?"), std::string::npos) << s;
  EXPECT_EQ(s.find("\\b", s.find("\\u28450") - 20), std::string::npos) << "bold must not carry on: " << s;
  // The phrases were never added to a block, so the test has to delete them itself.
  EM_DeletePhrase(p);
  EM_DeletePhrase(u);
}

TEST_F(RtfdTest, MissingPictureLeavesItsCellEmptyAndUncreatableFails) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  lineBlock(page, "text", 50, 20);
  // The block points at the path's characters, so the path must outlive the write.
  const std::string missing = sandbox.path("missing.jpg");
  pictureBlock(page, missing, 300, 300, 50, 50);
  const std::string out = sandbox.path("m.rtfd");
  // A picture that cannot be read does not fail the document: the write succeeds, and neither the
  // text nor the folder shows a trace of it.
  ASSERT_EQ(EM_WriteDoc(doc.get(), out.c_str(), 18), EM_OK);
  EXPECT_EQ(readAll(out + "/TXT.rtf").find("NeXTGraphic"), std::string::npos);
  EXPECT_FALSE(fs::exists(out + "/0.jpg"));

  EM_Layout* page2 = nullptr;
  DocPtr doc2 = newDoc(&page2);
  lineBlock(page2, "text", 50, 20);
  // The parent folders do not exist, so the package cannot be created and the caller gets an error
  // instead of a partial success.
  EXPECT_EQ(EM_WriteDoc(doc2.get(), sandbox.path("no/such/folder/x").c_str(), 18), EM_ERR_OPEN);
  EXPECT_EQ(EM_RTFD_WriteHeader(nullptr, "x", 0), EM_ERR_MISSING);
}

}  // namespace

namespace {

TEST(RtfdGrid, NestedTableGivesEveryCellItsPlace) {
  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  t->LocalX = 50;
  t->LocalY = 150;
  t->Width = 300;
  t->Height = 80;
  for (int i = 0; i < 4; ++i) {
    EM_Cell* c = EM_NewCell();
    // ColIndex runs from 0 to 3 and no row index is set, so the 2 by 2 grid expected below can
    // come only from the cells' positions. The fourth cell lies at 200, 190.
    c->ColIndex = uint16_t(i);
    c->Left = uint16_t(50 + 150 * (i % 2));
    c->Top = uint16_t(150 + 40 * (i / 2));
    c->Width = 150;
    c->Height = 40;
    EM_AddPhraseToCell(c, makePhrase({'a'}, 0, c->Left, c->Top));
    ASSERT_EQ(EM_AddCellToTable(t, c), EM_OK);
  }
  qxexport::rtfd::Grid g;
  ASSERT_EQ(EM_RTFD_BuildTableInfo(t, g), EM_OK);
  EXPECT_EQ(g.columns, 2);
  EXPECT_EQ(g.rows, 2);
  // Level 2 is one deeper than the page's own grid, whose rows are written with \itap1.
  EXPECT_EQ(g.level, 2);
  EM_Cell* c = t->Table.FirstCell;
  for (auto [r, col] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}}) {
    ASSERT_EQ(g.items[g.at(r, col)].size(), 1u) << r << "," << col;
    EXPECT_EQ(g.items[g.at(r, col)][0], c);
    // Cells were added row by row, so following the list in step with the places proves that each
    // landed in its own.
    c = c->Next;
  }
  // The table was never added to a page, so no document frees it.
  EM_DeleteBlock(t);
}

}  // namespace

// Columns end where the page's grid puts them: two blocks side by side give
// column ends across the whole page (not six inches spread evenly).
TEST_F(RtfdTest, ColumnsEndWhereThePageGridPutsThem) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page, 2400, 600);
  lineBlock(page, "left column", 100, 50);
  lineBlock(page, "right column", 1200, 50);
  const std::string out = sandbox.path("cols.rtfd");
  ASSERT_EQ(EM_WriteDoc(doc.get(), out.c_str(), 18), EM_OK);
  const std::string rtf = readAll(out + "/TXT.rtf");
  std::vector<long> ends;
  // Each search resumes 6 characters on, the length of "\cellx", which is also where the number
  // starts; atol reads it up to the first character that is no digit.
  for (size_t at = rtf.find("\\cellx"); at != std::string::npos; at = rtf.find("\\cellx", at + 6))
    ends.push_back(std::atol(rtf.c_str() + at + 6));
  ASSERT_FALSE(ends.empty()) << rtf;
  const long widest = *std::max_element(ends.begin(), ends.end());
  const long paper = std::atol(rtf.c_str() + rtf.find("\\paperw") + 7);
  // The columns span the page, and one ends where the right block starts,
  // half way across.
  EXPECT_GE(widest, paper * 9 / 10) << rtf;
  // The right block starts at 1200 of 2400 units, so a column should end at half the widest end.
  // The band of 40 to 60 percent leaves room for rounding.
  EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [&](long e) { return e > widest * 4 / 10 && e < widest * 6 / 10; }))
      << rtf;
}

// Word processors lay a horizontally merged cell out at its first column's
// width, which set wide text a letter per line, and lose the inner columns
// when the cell's end stays at the nested table's level. A block over
// several grid columns is one cell as wide as the block, every row has as
// many cells as its definition, and after a nested table the cell ends at
// the page's level.
TEST_F(RtfdTest, WideBlocksAreOneCellAndNestedTablesEndAtTheirLevel) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page, 1000, 1000);
  lineBlock(page, "wide block over two columns", 100, 50);  // 100..370, over the column at 300
  lineBlock(page, "near", 102, 300);
  lineBlock(page, "right", 300, 500);
  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  t->LocalX = 100;
  t->LocalY = 700;
  t->Width = 600;
  t->Height = 80;
  for (uint16_t i = 0; i < 4; ++i) {
    EM_Cell* c = EM_NewCell();
    c->RowIndex = uint16_t(1 + i / 2);
    c->ColIndex = uint16_t(1 + i % 2);
    c->Left = uint16_t(100 + 300 * (i % 2));
    c->Top = uint16_t(700 + 40 * (i / 2));
    c->Width = 300;
    c->Height = 40;
    EM_AddPhraseToCell(c, makePhrase({'a'}, 0, c->Left, c->Top));
    ASSERT_EQ(EM_AddCellToTable(t, c), EM_OK);
  }
  EM_AddBlockToPage(page, t);
  const std::string out = sandbox.path("wide.rtfd");
  ASSERT_EQ(EM_WriteDoc(doc.get(), out.c_str(), 18), EM_OK);
  const std::string rtf = readAll(out + "/TXT.rtf");
  EXPECT_EQ(rtf.find("\\clmgf"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\clmrg"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("\\trgaph108"), std::string::npos) << rtf;
  auto count = [](const std::string& s, const std::string& word) {
    size_t n = 0;
    for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at + 1)) ++n;
    return n;
  };
  const std::string rowStart = "\\itap1\\trowd";
  int rows = 0;
  bool wideRowSeen = false;
  for (size_t at = rtf.find(rowStart); at != std::string::npos; ++rows) {
    const size_t next = rtf.find(rowStart, at + 1);
    const std::string row = rtf.substr(at, next == std::string::npos ? std::string::npos : next - at);
    // The part before the first \pard is the row's definition, holding one \cellx per cell. The
    // search for "\cell " includes the space, so that it does not count \cellx too.
    const std::string head = row.substr(0, row.find("\\pard"));
    EXPECT_EQ(count(head, "\\cellx"), count(row, "\\cell ")) << row;
    if (row.find("wide block") != std::string::npos) {
      // The block's cell ends at the first edge at or past its right side.
      wideRowSeen = true;
      // The two cells are the empty one left of the block, up to 100, and the block's own, which
      // runs over the edge at 300 to the page's right side.
      EXPECT_EQ(count(head, "\\cellx"), 2u) << row;
    }
    at = next;
  }
  EXPECT_GT(rows, 3);
  EXPECT_TRUE(wideRowSeen) << rtf;
  const std::string nestedEnd = "\\lastrow\\nestrow}\n";
  const size_t end = rtf.find(nestedEnd);
  ASSERT_NE(end, std::string::npos) << rtf;
  // The 17 characters are the length of "\pard\intbl\itap1", which must follow the nested table at
  // once to bring the text back to the page's level.
  EXPECT_EQ(rtf.compare(end + nestedEnd.size(), 17, "\\pard\\intbl\\itap1"), 0) << rtf.substr(end);
}
