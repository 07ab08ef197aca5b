// CSV, SYLK and Excel writers: CSV quoting read back by Python's csv module in
// each encoding, the SYLK records and the BIFF4 records.
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/qxExportText.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qxexport::test;
using suite::test::readAll;

namespace {

// Puts ready-made phrases into one text block in the given order. The block's size is a plain
// estimate, 400 wide and 30 per line, and is not worked out from the phrases.
EM_BlockItem* sheetTextBlock(EM_Layout* page, std::vector<EM_Phrase*> lines, uint32_t x, uint32_t y) {
  EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
  b->LocalX = x;
  b->LocalY = y;
  b->Width = 400;
  b->Height = 30 * static_cast<uint32_t>(lines.size());
  for (EM_Phrase* p : lines) EM_AddPhraseToText(b, p);
  EM_AddBlockToPage(page, b);
  return b;
}

// A table of rows x cols cells of 100 x 40 at (x, y); texts row by row.
EM_BlockItem* table(EM_Layout* page, int rows, int cols, const std::vector<std::string>& texts, uint32_t x,
                    uint32_t y) {
  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  t->LocalX = x;
  t->LocalY = y;
  t->Width = 100u * static_cast<uint32_t>(cols);
  t->Height = 40u * static_cast<uint32_t>(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      EM_Cell* cell = EM_NewCell();
      cell->RowIndex = static_cast<uint16_t>(r);
      cell->ColIndex = static_cast<uint16_t>(c);
      cell->Left = static_cast<uint16_t>(x + 100u * static_cast<uint32_t>(c));
      cell->Top = static_cast<uint16_t>(y + 40u * static_cast<uint32_t>(r));
      cell->Width = 100;
      cell->Height = 40;
      // The texts must number at least rows times cols: in a table of 2 by 3, row 1 and column 2
      // read entry 1 * 3 + 2 = 5, the last one.
      const std::string& text = texts[static_cast<size_t>(r * cols + c)];
      // An empty text leaves the cell without a phrase, which is how the tests get a truly empty
      // cell.
      if (!text.empty()) EM_AddPhraseToCell(cell, textLine(text, cell->Left + 5u, cell->Top + 10u));
      // A fatal ASSERT needs a function that returns nothing, so in this helper a failure is only
      // recorded and the building goes on.
      EXPECT_EQ(EM_AddCellToTable(t, cell), EM_OK);
    }
  }
  EM_AddBlockToPage(page, t);
  return t;
}

// Quotes, a comma, a line feed inside a line, two lines in one block,
// non-ASCII Western text and a table with a comma in a cell.
DocPtr csvDocument(bool unicode) {
  // Each part lies lower on the page than the one before, at y 10, 100, 200 and 400, and the
  // expected rows follow that order.
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  sheetTextBlock(page, {textLine("He said \"hi\", ok", 10, 10), codeLine({'l', 'i', 'n', 'e', '\n', 't', 'w', 'o'}, 10, 40)},
            10, 10);
  sheetTextBlock(page, {codeLine({'c', 'a', 'f', 0xE9}, 10, 100)}, 10, 100);
  table(page, 2, 2, {"a,b", "=SUM(A1:A3)", "", "@x"}, 10, 200);
  // Windows-1252 has no codes for these characters, so only the Unicode encodings get this row.
  // 0x1F600 lies beyond 16 bits and also tests the surrogate pair in UTF-16.
  if (unicode) sheetTextBlock(page, {codeLine({0x65E5, 0x672C, 0x1F600}, 10, 400, 256)}, 10, 400);
  return doc;
}

class SheetWriters : public suite::test::SandboxTest {};

TEST_F(SheetWriters, CsvFieldsReadBackThroughPythonInEveryEncoding) {
  struct Case {
    int32_t format;
    const char* encoding;
    bool unicode;
  };
  // The two lines of a block share one field, and the line feed inside a line comes out as the
  // same CR LF as the break between lines. Cells starting with "=" or "@" get an apostrophe in
  // front. The outer list is left open here, because the last row depends on the encoding.
  const std::string base =
      R"x([["He said \"hi\", ok\r\nline\r\ntwo"], ["caf\u00e9"], ["a,b", "'=SUM(A1:A3)"], ["", "'@x"])x";
  // UTF-8 starts with a byte-order mark, which "utf-8-sig" takes off.
  const std::vector<Case> cases = {{6, "cp1252", false}, {13, "utf-8-sig", true}, {14, "utf-16", true}};
  for (const Case& c : cases) {
    DocPtr doc = csvDocument(c.unicode);
    const std::string path = sandbox.path("out" + std::to_string(c.format) + ".csv");
    ASSERT_EQ(EM_WriteDoc(doc.get(), path.c_str(), c.format), EM_OK);
    const auto r = suite::test::runProgram(
        "/usr/bin/python3", {suite::test::fixture("libs/qxexport/tests/csv_fields.py"), path, c.encoding});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Either one more row and the closing bracket follow, or the bracket alone. The character
    // 0x1F600 appears as the pair d83d and de00, since the output is escaped to ASCII.
    const std::string expected = base + (c.unicode ? R"(, ["\u65e5\u672c\ud83d\ude00"]])" : "]");
    EXPECT_EQ(r.out, expected + "\n") << c.format;
    if (c.format == 13) {
      EXPECT_EQ(suite::test::readAll(path).substr(0, 3), "\xEF\xBB\xBF");
    }
  }
}

TEST_F(SheetWriters, CsvBytesOfTheFieldsAndLineBreaks) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  sheetTextBlock(page, {textLine("a\"b", 0, 0)}, 0, 0);
  const std::string path = sandbox.path("q.csv");
  ASSERT_EQ(EM_WriteDoc(doc.get(), path.c_str(), 6), EM_OK);
  // The quote inside the field is doubled and the whole field is quoted. Its line end is followed
  // by three empty lines, and this exact count is part of what the test fixes.
  EXPECT_EQ(readAll(path), "\"a\"\"b\"\r\n\r\n\r\n\r\n");

  // The page pointer now leads to the second document's page; the first document stays alive but
  // is no longer changed.
  DocPtr doc16 = newDoc(&page);
  sheetTextBlock(page, {textLine("a\"", 0, 0)}, 0, 0);
  ASSERT_EQ(EM_WriteDoc(doc16.get(), path.c_str(), 14), EM_OK);
  // The length is given because the text holds null bytes, at which a plain literal would end. It
  // is 2 bytes of byte-order mark, five characters and four line ends of two characters each: 2 +
  // 10 + 16 = 28.
  EXPECT_EQ(readAll(path), std::string("\xFF\xFE\"\0a\0\"\0\"\0\"\0\r\0\n\0\r\0\n\0\r\0\n\0\r\0\n\0", 28));
}

// A page without blocks writes no fields, so the mark must not depend on a first field being
// written.
TEST_F(SheetWriters, EmptyUtf16CsvStillStartsWithItsByteOrderMark) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  const std::string path = sandbox.path("e.csv");
  ASSERT_EQ(EM_WriteDoc(doc.get(), path.c_str(), 14), EM_OK);
  EXPECT_EQ(readAll(path).substr(0, 2), "\xFF\xFE");
}

TEST_F(SheetWriters, SylkRecords) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  table(page, 2, 3, {"a", "b;c", "d", "e", "f", "g"}, 10, 10);
  sheetTextBlock(page, {codeLine({'x', '\n', 'y', 0x07}, 10, 300)}, 10, 300);
  const std::string path = sandbox.path("t.slk");
  ASSERT_EQ(EM_WriteDoc(doc.get(), path.c_str(), 7), EM_OK);
  const std::string out = readAll(path);
  EXPECT_EQ(out.rfind("ID;PWXL;N;E\nP;F", 0), 0u) << out;
  // Y and X give the size as counts and D the first and last positions from 0. Two table rows and
  // one text row make 3 rows by 3 columns, hence 0 0 2 2.
  EXPECT_NE(out.find("B;Y3;X3;D0 0 2 2\n"), std::string::npos) << out;
  // A semicolon separates fields in SYLK, so one inside a text is doubled. Cell positions count
  // from 1, which puts the table's second cell at X2.
  EXPECT_NE(out.find(";Y1;X2\nC;K\"b;;c\"\n"), std::string::npos) << out;
  EXPECT_NE(out.find(";Y2;X3\nC;K\"g\"\n"), std::string::npos) << out;
  // The line feed becomes the escape character followed by " :", and the control code 0x07 becomes
  // a space. The text block takes the row after the table, in column 1.
  EXPECT_NE(out.find(";Y3;X1\nC;K\"x\x1B :y \"\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 2), "E\n");

  // Only the table: its dimension record.
  DocPtr t = newDoc(&page);
  // This table goes to the new document's page, because newDoc has just set the pointer again.
  table(page, 2, 3, {"a", "b", "c", "d", "e", "f"}, 10, 10);
  ASSERT_EQ(EM_WriteDoc(t.get(), path.c_str(), 7), EM_OK);
  EXPECT_NE(readAll(path).find("B;Y2;X3;D0 0 1 2\n"), std::string::npos);
}

// Reads two bytes, the low one first: 09 04 gives 0x0409. Going through unsigned char keeps a byte
// above 0x7F from spreading its sign into the result. The caller must make sure that both bytes
// exist.
uint16_t le16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

// One record of a BIFF4 file. Its length is not kept apart, since the size of the data tells it.
struct Record {
  uint16_t number;
  std::string data;
};

// Walks the file from header to header: two bytes of number, two of length, then the data, so a
// record with 6 bytes of data moves on by 10. Fewer than 4 bytes left at the end stop the walk.
std::vector<Record> records(const std::string& file) {
  std::vector<Record> out;
  for (size_t at = 0; at + 4 <= file.size();) {
    const uint16_t n = le16(file, at), len = le16(file, at + 2);
    out.push_back({n, file.substr(at + 4, len)});
    at += 4u + len;
  }
  return out;
}

TEST_F(SheetWriters, PictureOnlyPageGivesNoSylkBoundsAndAnEmptyExcelSheet) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  EM_BlockItem* image = EM_NewBlock(EM_BLOCK_IMAGE);
  image->Width = 10;
  image->Height = 10;
  EM_AddBlockToPage(page, image);
  const std::string slk = sandbox.path("p.slk"), xls = sandbox.path("p.xls");
  ASSERT_EQ(EM_WriteDoc(doc.get(), slk.c_str(), 7), EM_OK);
  // The line feed in front ties the search to the start of a line, so a "B;" inside another record
  // would not count.
  EXPECT_EQ(readAll(slk).find("\nB;"), std::string::npos);
  ASSERT_EQ(EM_WriteDoc(doc.get(), xls.c_str(), 8), EM_OK);
  const std::vector<Record> recs = records(readAll(xls));
  // The first and last record are read next, which needs a list that is not empty.
  ASSERT_GE(recs.size(), 3u);
  EXPECT_EQ(recs.front().number, 0x0409);
  // A sheet without cells is still a complete file: it opens with the BOF record 0x0409 and closes
  // with the EOF record 0x000A.
  EXPECT_EQ(recs.back().number, 0x000A);
  bool sawDim = false;
  for (const Record& r : recs) {
    if (r.number != 0x0200) continue;
    sawDim = true;
    EXPECT_EQ(le16(r.data, 2), 0);  // rows
  }
  // Without this the test would pass even if the file had no dimensions record, because the loop
  // would then check nothing.
  EXPECT_TRUE(sawDim);
}

TEST_F(SheetWriters, ExcelLongTextContinuesInTheNextColumnsAndTheBoundIsPatched) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  // A label holds at most 255 bytes, so 600 letters need three of them, for example 255, 255 and
  // 90, in columns 0 to 2 of one row.
  std::string longText(600, 'w');
  sheetTextBlock(page, {textLine(longText, 0, 0)}, 0, 0);
  table(page, 1, 2, {"p", "q"}, 0, 100);
  const std::string path = sandbox.path("l.xls");
  ASSERT_EQ(EM_WriteDoc(doc.get(), path.c_str(), 8), EM_OK);
  const std::string file = readAll(path);
  const std::vector<Record> recs = records(file);
  std::vector<std::pair<uint16_t, uint16_t>> cells;  // row, column
  std::string joined;
  size_t fonts = 0, formats = 0;
  for (const Record& r : recs) {
    if (r.number == 0x0231) ++fonts;
    if (r.number == 0x0443) ++formats;
    if (r.number != 0x0204) continue;
    cells.push_back({le16(r.data, 0), le16(r.data, 2)});
    const uint16_t len = le16(r.data, 6);
    // A label's data is row, column, format and text length, two bytes each, and then the text.
    // The length at offset 6 must agree with what is really there.
    ASSERT_EQ(r.data.size(), len + 8u);
    // The pieces of row 0 are joined in file order, so a lost, doubled or swapped piece shows up
    // as a difference from the long text.
    if (le16(r.data, 0) == 0) joined += r.data.substr(8);
  }
  // Each font record is expected to come with one format record, so the two counts must match.
  EXPECT_EQ(fonts, formats);
  EXPECT_EQ(joined, longText);
  ASSERT_GE(cells.size(), 5u);
  EXPECT_EQ(cells[0], (std::pair<uint16_t, uint16_t>{0, 0}));
  EXPECT_EQ(cells[1], (std::pair<uint16_t, uint16_t>{0, 1}));
  EXPECT_EQ(cells[2], (std::pair<uint16_t, uint16_t>{0, 2}));
  // The table's cells after the text block's row, at their own columns.
  EXPECT_EQ(cells[3], (std::pair<uint16_t, uint16_t>{2, 1}));
  // The table's first row is row 2, which leaves row 1 empty after the text. Its columns 0 and 1
  // land in columns 1 and 2.
  EXPECT_EQ(cells[4], (std::pair<uint16_t, uint16_t>{2, 2}));
  // The BOF's last field points at the dimensions record; its column bound
  // was patched to the next free column + 1.
  const uint16_t dim = le16(file, 8);
  // The record takes 4 bytes of header and at least 10 of data, so the reads below stay inside the
  // file.
  ASSERT_LT(dim + 14u, file.size());
  EXPECT_EQ(le16(file, dim), 0x0200);
  // The column bound sits 6 bytes into the data, after the 4 bytes of header. The long text fills
  // columns 0 to 2, so the next free one is 3 and the bound becomes 4.
  EXPECT_EQ(le16(file, dim + 10), 4);
}

// The lines of one block or cell stay apart inside the cell's label (a
// line feed); a phrase continuing its line in the next (IndentR -1) runs on.
TEST_F(SheetWriters, ExcelKeepsTheLinesOfACellApart) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  EM_Phrase* runOn = textLine("line ", 0, 60);
  // With IndentR at -1 no line feed follows this phrase, so "line " and "three" join to "line
  // three", although they are two phrases.
  runOn->IndentR = -1;
  sheetTextBlock(page, {textLine("line one", 0, 0), textLine("line two", 0, 30), runOn, textLine("three", 50, 60)}, 0, 0);
  EM_BlockItem* t = table(page, 1, 2, {"cell one", "next"}, 0, 200);
  // The table is already on the page, but the page holds the same table, so a phrase added now
  // still reaches the writer.
  EM_AddPhraseToCell(t->Table.FirstCell, textLine("cell two", 5, 230));
  const std::string path = sandbox.path("lines.xls");
  ASSERT_EQ(EM_WriteDoc(doc.get(), path.c_str(), 8), EM_OK);
  std::vector<std::string> labels;
  for (const Record& r : records(readAll(path)))
    if (r.number == 0x0204) labels.push_back(r.data.substr(8));
  EXPECT_EQ(labels, (std::vector<std::string>{"line one\nline two\nline three", "cell one\ncell two", "next"}));
}

// Each line stays whole in one label: lines that would overflow a label's
// 255 bytes start the next one, in the next column of the row, and only a
// line longer than a label holds is cut, between two of its characters.
TEST_F(SheetWriters, ExcelKeepsEachLineWholeInItsCell) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  std::vector<EM_Phrase*> lines;
  std::vector<std::string> texts;
  // Four lines of 60 letters with three line feeds take 243 bytes. The fifth would bring the label
  // to 304, over the limit of 255, so it moves whole into column 1.
  for (char letter = 'a'; letter <= 'e'; ++letter) {
    texts.push_back(std::string(60, letter));
    lines.push_back(textLine(texts.back(), 0, 30u * static_cast<uint32_t>(lines.size())));
  }
  sheetTextBlock(page, lines, 0, 0);
  // 200 two-byte Shift-JIS characters: 400 bytes in one line.
  EM_BlockItem* kana = sheetTextBlock(page, {codeLine(std::vector<uint32_t>(200, 0x82A0), 0, 200, 128)}, 0, 200);
  kana->Text.FirstPhrase->CharSet = 128;
  const std::string path = sandbox.path("whole.xls");
  ASSERT_EQ(EM_WriteDoc(doc.get(), path.c_str(), 8), EM_OK);
  std::vector<std::pair<uint16_t, std::string>> labels;  // column, text
  std::string kanaText;
  for (const Record& r : records(readAll(path))) {
    if (r.number != 0x0204) continue;
    const std::string text = r.data.substr(8);
    ASSERT_LE(text.size(), 255u);
    ASSERT_FALSE(text.empty());
    if (le16(r.data, 0) == 0) labels.push_back({le16(r.data, 2), text});
    if (le16(r.data, 0) == 1) {
      // Each character takes two bytes and 255 is odd, so a cut made purely at the limit would
      // split one. A full piece may hold 254 bytes at most.
      EXPECT_EQ(text.size() % 2, 0u) << "a character cut in two";
      kanaText += text;
    }
  }
  const std::vector<std::pair<uint16_t, std::string>> expected = {
      {0, texts[0] + "\n" + texts[1] + "\n" + texts[2] + "\n" + texts[3]}, {1, texts[4]}};
  EXPECT_EQ(labels, expected);
  std::string sjis;
  // The code 0x82A0 is expected with its high byte first, unlike the record fields, which store
  // the low byte first.
  for (int i = 0; i < 200; ++i) sjis += "\x82\xA0";
  EXPECT_EQ(kanaText, sjis);
}

TEST_F(SheetWriters, MissingPathsAndUnopenableFiles) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  sheetTextBlock(page, {textLine("a", 0, 0)}, 0, 0);
  const std::string bad = sandbox.path("none/x");
  // The folder "none" does not exist, so each of the five sheet formats must report that the file
  // cannot be opened.
  for (int32_t format : {6, 7, 8, 13, 14}) EXPECT_EQ(EM_WriteDoc(doc.get(), bad.c_str(), format), EM_ERR_OPEN) << format;
  // An empty path and a null document give the same error, which differs from the one for a path
  // that cannot be opened.
  EXPECT_EQ(EM_XLS_WriteHeader(doc.get(), "", 0), EM_ERR_MISSING);
  EXPECT_EQ(EM_XLS_WriteBody(nullptr, "x", 0), EM_ERR_MISSING);
}

}  // namespace

// A table wider than the border lists and 16-bit positions keeps its cells
// in order in CSV; Excel, which holds 256 columns, refuses it and leaves
// nothing.
TEST_F(SheetWriters, WideTablesKeepTheirOrderOrAreRefused) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page, 65000, 200);
  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  for (uint16_t c = 1; c <= 3000; ++c) {
    EM_Cell* cell = EM_NewCell();
    cell->RowIndex = 1;
    cell->ColIndex = c;
    // The last cell starts at 10 + 20 * 2999 = 59990, which still fits into 16 bits. A wider cell
    // or more columns could wrap round and break the order from left to right.
    cell->Left = static_cast<uint16_t>(10 + 20 * (c - 1));
    cell->Top = 10;
    cell->Width = 20;
    cell->Height = 40;
    EM_AddPhraseToCell(cell, textLine(std::to_string(c), cell->Left + 2u, 20, 0, 4));
    ASSERT_EQ(EM_AddCellToTable(t, cell), EM_OK);
  }
  EM_AddBlockToPage(page, t);
  const std::string csv = sandbox.path("wide.csv");
  ASSERT_EQ(EM_WriteDoc(doc.get(), csv.c_str(), 13), EM_OK);
  const auto r = suite::test::runProgram(
      "/usr/bin/python3", {suite::test::fixture("libs/qxexport/tests/csv_fields.py"), csv, "utf-8-sig"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The expected output is one single row of all 3000 numbers in order, so a cell that slips into
  // another row or swaps places makes the comparison fail.
  std::string expected = "[[";
  for (int c = 1; c <= 3000; ++c) expected += (c > 1 ? ", \"" : "\"") + std::to_string(c) + "\"";
  EXPECT_EQ(r.out, expected + "]]\n");
  const std::string xls = sandbox.path("wide.xls");
  EXPECT_EQ(EM_WriteDoc(doc.get(), xls.c_str(), 8), EM_ERR_TOO_LARGE);
  // This path is used for the first time here, so a file found now could only have been left by
  // the refused write.
  EXPECT_FALSE(std::filesystem::exists(xls));
}
