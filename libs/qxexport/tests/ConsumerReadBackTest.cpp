// One document with text in every kind of character set, a table with
// awkward cells and pictures, written in every format and read back by the
// programs users open the files with: the word processor and spreadsheet
// (headless, one start laying every document out as PDF), gnumeric's converter,
// Python's csv module and an HTML parser. Every word must come back whole,
// cells in their places, formulas as text.
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace qxexport::test;
namespace fs = std::filesystem;
using suite::test::readAll;
using suite::test::runProgram;

namespace {

// The codes of `utf8` as a phrase of `charSet` holds them: native bytes of
// the set's code page, packed UTF-8 (255) or Unicode values (above 255).
std::vector<uint32_t> codesIn(const std::string& utf8, int32_t charSet, const char* page) {
  std::vector<uint32_t> codes;
  for (char32_t cp : codePoints(utf8)) codes.push_back(codeIn(cp, charSet, page));
  return codes;
}

struct Line {
  std::string text;  // UTF-8
  int32_t charSet;
  const char* page;  // iconv name of a native set's code page
};

const std::vector<Line> kLines = {
    {"Déjà été", 0, "CP1252"},          {"Größe Übung", 0, "CP1252"},      {"Zażółć gęślą", 238, "CP1250"},
    {"Příliš žluťoučký", 1250, ""},      {"jaźń kłódź", 255, ""},           {"会議 資料", 128, "CP932"},
    {"日本語 文章", 932, ""},             {"中文 汉字", 134, "CP936"},        {"繁體 中文字", 136, "CP950"},
    {"简体 文件", 936, ""}};

// Words that stay in one code page whatever the page's other text: checked
// in the tables of the code-page spreadsheet formats.
const std::vector<std::vector<std::string>> kCells = {
    {"Item", "Price", "Note", "Sum"},
    {"Pens", "1,234.00", "say \"hi\"", "=SUM(A1:A3)"},
    {"Ink", "3.50", "two lines", "+1"},
    {"Paper", "12", "", "@x"},
    {"Total", "-4", "end", "x"}};

void addLine(EM_BlockItem* block, const std::string& text, int32_t charSet, const char* page, uint32_t x, uint32_t y,
             uint32_t size) {
  EM_Phrase* p = codeLine(codesIn(text, charSet, page), x, y, charSet, size);
  p->Height = size * 2;
  p->FontSize = size;
  for (EM_Char* c = p->FirstChar; c; c = c->Next) {
    c->Height = size * 2;
    c->FontSize = size;
  }
  EM_AddPhraseToText(block, p);
}

DocPtr document(const std::string& jpeg, std::vector<char>& jpegBytes) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page, 1700, 2200);
  EM_BlockItem* heading = EM_NewBlock(EM_BLOCK_TEXT);
  heading->LocalX = 100;
  heading->LocalY = 50;
  heading->Width = 1200;
  heading->Height = 60;
  addLine(heading, "Annual Report on Document Imaging", 0, "CP1252", 100, 50, 30);
  heading->Text.FirstPhrase->FontStyle = 1;
  EM_AddBlockToPage(page, heading);
  for (int col = 0; col < 2; ++col) {
    EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
    b->LocalX = static_cast<uint32_t>(100 + col * 800);
    b->LocalY = 150;
    b->Width = 700;
    b->Height = 400;
    for (size_t i = static_cast<size_t>(col); i < kLines.size(); i += 2)
      addLine(b, kLines[i].text, kLines[i].charSet, kLines[i].page, b->LocalX, static_cast<uint32_t>(150 + 35 * (i / 2)),
              16);
    EM_AddBlockToPage(page, b);
  }
  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  t->LocalX = 100;
  t->LocalY = 700;
  t->Width = 1200;
  t->Height = 500;
  for (uint16_t r = 0; r < kCells.size(); ++r) {
    for (uint16_t c = 0; c < 4; ++c) {
      EM_Cell* cell = EM_NewCell();
      cell->RowIndex = static_cast<uint16_t>(r + 1);
      cell->ColIndex = static_cast<uint16_t>(c + 1);
      cell->Left = static_cast<uint16_t>(100 + 300 * c);
      cell->Top = static_cast<uint16_t>(700 + 100 * r);
      cell->Width = 300;
      cell->Height = 100;
      const std::string& text = kCells[r][c];
      if (text == "two lines") {
        EM_AddPhraseToCell(cell, textLine("two", cell->Left + 10u, cell->Top + 10u));
        EM_AddPhraseToCell(cell, textLine("lines", cell->Left + 10u, cell->Top + 40u));
      } else if (!text.empty()) {
        EM_AddPhraseToCell(cell, textLine(text, cell->Left + 10u, cell->Top + 10u));
      }
      EXPECT_EQ(EM_AddCellToTable(t, cell), EM_OK);
    }
  }
  EM_AddBlockToPage(page, t);
  // A picture by path and one in memory.
  EM_BlockItem* byPath = EM_NewBlock(EM_BLOCK_IMAGE);
  byPath->LocalX = 100;
  byPath->LocalY = 1300;
  byPath->Width = 64;
  byPath->Height = 64;
  byPath->Image.ImageType = 1;
  byPath->Image.DataType = 1;
  byPath->Image.Data = const_cast<char*>(jpeg.c_str());
  byPath->Image.DataSize = static_cast<uint32_t>(jpeg.size() + 1);
  EM_AddBlockToPage(page, byPath);
  const std::string bytes = readAll(jpeg);
  jpegBytes.assign(bytes.begin(), bytes.end());
  EM_BlockItem* inMemory = EM_NewBlock(EM_BLOCK_IMAGE);
  inMemory->LocalX = 300;
  inMemory->LocalY = 1300;
  inMemory->Width = 64;
  inMemory->Height = 64;
  inMemory->Image.ImageType = 1;
  inMemory->Image.DataType = 0;
  inMemory->Image.Data = jpegBytes.data();
  inMemory->Image.DataSize = static_cast<uint32_t>(jpegBytes.size());
  EM_AddBlockToPage(page, inMemory);
  return doc;
}

std::vector<std::string> allWords() {
  std::vector<std::string> words = {"Annual", "Report", "Document", "Imaging"};
  for (const Line& l : kLines) {
    size_t start = 0;
    for (size_t sp = l.text.find(' '); ; sp = l.text.find(' ', start)) {
      words.push_back(l.text.substr(start, sp == std::string::npos ? std::string::npos : sp - start));
      if (sp == std::string::npos) break;
      start = sp + 1;
    }
  }
  return words;
}

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::string utf16ToUtf8(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "UTF-16");
  std::string out(bytes.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(bytes.data());
  char* dst = out.data();
  size_t srcLeft = bytes.size(), dstLeft = out.size();
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

// A word of a laid-out page and its box in points, as pdftotext -bbox
// prints them.
struct WordBox {
  std::string word;
  double xMin, yMin, xMax, yMax;
};

std::vector<WordBox> wordBoxes(const std::string& xhtml) {
  std::vector<WordBox> words;
  auto attribute = [](const std::string& tag, const char* name) {
    const size_t at = tag.find(std::string(name) + "=\"");
    return at == std::string::npos ? 0.0 : std::stod(tag.substr(at + std::strlen(name) + 2));
  };
  for (size_t at = xhtml.find("<word "); at != std::string::npos; at = xhtml.find("<word ", at + 1)) {
    const size_t close = xhtml.find('>', at);
    const size_t end = xhtml.find("</word>", close);
    if (close == std::string::npos || end == std::string::npos) break;
    const std::string tag = xhtml.substr(at, close - at);
    std::string word = xhtml.substr(close + 1, end - close - 1);
    for (auto [entity, ch] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}})
      for (size_t e = word.find(entity); e != std::string::npos; e = word.find(entity, e + 1)) word.replace(e, std::strlen(entity), ch);
    words.push_back({word, attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"), attribute(tag, "yMax")});
  }
  return words;
}

double pageWidth(const std::string& xhtml) {
  const size_t at = xhtml.find("<page width=\"");
  return at == std::string::npos ? 0 : std::stod(xhtml.substr(at + 13));
}

const WordBox* find(const std::vector<WordBox>& words, const std::string& word) {
  for (const WordBox& w : words)
    if (w.word == word) return &w;
  return nullptr;
}

class ConsumerReadBack : public suite::test::SandboxTest {};

}  // namespace

TEST_F(ConsumerReadBack, EveryFormatOpensWithEveryWordAndCell) {
  const std::string jpeg = suite::test::fixture("libs/qxexport/tests/fixtures/small.jpg");
  std::vector<char> jpegBytes;
  DocPtr doc = document(jpeg, jpegBytes);
  const std::string dir = sandbox.path("out");
  fs::create_directories(dir);
  struct Written {
    int32_t format;
    std::string name;
  };
  const std::vector<Written> files = {{1, "doc.txt"},   {11, "doc8.txt"},  {12, "doc16.txt"}, {2, "doc.rtf"},
                                      {17, "frames.rtf"}, {18, "doc.rtfd"}, {3, "doc.html"},  {15, "doc8.html"},
                                      {4, "css.html"},  {16, "css8.html"}, {6, "doc.csv"},   {13, "doc8.csv"},
                                      {14, "doc16.csv"}, {7, "sylk.slk"},  {8, "sheet.xls"}};
  for (const Written& w : files)
    ASSERT_EQ(EM_WriteDoc(doc.get(), (dir + "/" + w.name).c_str(), w.format), EM_OK) << w.name;
  const std::vector<std::string> words = allWords();

  // Plain text in Unicode, read as it is.
  for (const std::string& text : {readAll(dir + "/doc8.txt"), utf16ToUtf8(readAll(dir + "/doc16.txt"))})
    for (const std::string& word : words) EXPECT_TRUE(has(text, word)) << word << "\n" << text;

  // HTML through an HTML parser: no errors, every word in the body text,
  // pictures linked where they were written.
  for (const char* name : {"doc.html", "doc8.html", "css.html", "css8.html"}) {
    const std::string path = dir + "/" + name;
    const auto parsed = runProgram("/usr/bin/xmllint", {"--html", "--xpath", "string(//body)", path});
    ASSERT_EQ(parsed.exitCode, 0) << name << parsed.err;
    EXPECT_EQ(parsed.err, "") << name;
    for (const std::string& word : words) EXPECT_TRUE(has(parsed.out, word)) << name << ": " << word << "\n" << parsed.out;
    EXPECT_FALSE(has(parsed.out, "\xE2\x88\x92")) << name;  // "-" stays a hyphen
    const std::string html = readAll(path);
    const std::string stem = fs::path(name).stem().string();
    EXPECT_TRUE(has(html, "SRC=\"" + stem + ".files/" + stem + "AAAA.jpg\"")) << name;
    EXPECT_TRUE(fs::exists(dir + "/" + stem + ".files/" + stem + "AAAA.jpg")) << name;
  }

  // CSV through Python's csv module: cells in place, formulas as text.
  const auto csv = runProgram("/usr/bin/python3",
                              {suite::test::fixture("libs/qxexport/tests/csv_fields.py"), dir + "/doc8.csv", "utf-8-sig"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_TRUE(has(csv.out, R"x(["Pens", "1,234.00", "say \"hi\"", "'=SUM(A1:A3)"])x")) << csv.out;
  EXPECT_TRUE(has(csv.out, R"x(["Ink", "3.50", "two\r\nlines", "'+1"])x")) << csv.out;

  // Spreadsheets through gnumeric's converter: the table's rows in place,
  // formulas as text (a CSV number field is read as the number it is).
  struct Sheet {
    const char* name;
    const char* pensRow;
  };
  for (const Sheet& sheet : {Sheet{"sheet.xls", R"(Pens,"1,234.00","say ""hi""",=SUM(A1:A3))"},
                             Sheet{"sylk.slk", R"(Pens,"1,234.00","say ""hi""",=SUM(A1:A3))"},
                             Sheet{"doc8.csv", R"(Pens,1234,"say ""hi""",=SUM(A1:A3))"}}) {
    const std::string out = dir + "/" + sheet.name + ".gnumeric.csv";
    const auto r = runProgram("/usr/bin/ssconvert", {dir + "/" + sheet.name, out});
    ASSERT_EQ(r.exitCode, 0) << sheet.name << r.err;
    const std::string s = readAll(out);
    EXPECT_TRUE(has(s, sheet.pensRow)) << sheet.name << "\n" << s;
    EXPECT_TRUE(has(s, "Paper,12,,@x")) << sheet.name << "\n" << s;
  }

  // The word processor and the spreadsheet, one start for all files: each
  // document is laid out as PDF by its own module, which keeps the text of
  // frames too; poppler reads back each word with its box.
  if (!fs::exists("/usr/bin/soffice")) FAIL() << "no soffice (scripts/deps.sh installs it)";
  const std::string profile = "-env:UserInstallation=file://" + sandbox.path("office-profile");
  const std::string officeOut = dir + "/office";
  const auto office = runProgram("/usr/bin/soffice",
                                 {profile, "--headless", "--convert-to", "pdf", "--outdir", officeOut, dir + "/doc.rtf",
                                  dir + "/frames.rtf", dir + "/doc.rtfd/TXT.rtf", dir + "/sheet.xls", dir + "/sylk.slk"},
                                 {}, std::chrono::seconds(240));
  ASSERT_EQ(office.exitCode, 0) << office.err;
  std::map<std::string, std::vector<WordBox>> laidOut;
  std::map<std::string, std::string> boxes, texts, unbrokenTexts;
  for (const char* name : {"doc", "frames", "TXT", "sheet", "sylk"}) {
    const auto read = runProgram("/usr/bin/pdftotext", {"-bbox", officeOut + "/" + name + ".pdf", "-"});
    ASSERT_EQ(read.exitCode, 0) << name << read.err;
    boxes[name] = read.out;
    laidOut[name] = wordBoxes(read.out);
    // The PDF keeps each Chinese or Japanese character a word of its own:
    // those words are looked for in the text without blanks.
    for (const WordBox& w : laidOut[name]) {
      texts[name] += w.word + " ";
      unbrokenTexts[name] += w.word;
    }
  }
  for (const char* name : {"doc", "frames", "TXT", "sylk"}) {
    for (const std::string& word : words) {
      const bool ideographic = static_cast<unsigned char>(word[0]) >= 0xE3;
      EXPECT_TRUE(has(ideographic ? unbrokenTexts[name] : texts[name], word)) << name << ": " << word << "\n"
                                                                              << texts[name];
    }
  }
  // The table's cells whole, formulas shown as text in the spreadsheets.
  for (const char* name : {"doc", "frames", "TXT", "sheet", "sylk"}) {
    for (const char* cell : {"1,234.00", "Price", "Note", "Sum", "Total"})
      EXPECT_TRUE(has(" " + texts[name], std::string(" ") + cell + " ")) << name << ": " << cell << "\n" << texts[name];
  }
  for (const char* name : {"sheet", "sylk"})
    EXPECT_TRUE(has(texts[name], "=SUM(A1:A3)")) << name << "\n" << texts[name];

  // The page's two columns side by side, at the size the page measured:
  // each line level with its neighbour in the other column, the right
  // column where the page put it, the heading above both. The same holds
  // for the grid page of the package, and the table's columns lie side by
  // side within the paper.
  for (const char* name : {"doc", "TXT"}) {
    SCOPED_TRACE(name);
    const auto& page = laidOut[name];
    const WordBox* left = find(page, "D\xC3\xA9j\xC3\xA0");
    const WordBox* right = find(page, "Gr\xC3\xB6\xC3\x9F" "e");
    const WordBox* heading = find(page, "Annual");
    ASSERT_TRUE(left && right && heading) << boxes[name];
    const double scale = pageWidth(boxes[name]) / 1700;
    EXPECT_NEAR(left->yMin, right->yMin, 4) << "left column at " << left->yMin << ", right at " << right->yMin;
    EXPECT_NEAR(right->xMin - left->xMin, 800 * scale, 4);
    EXPECT_LT(heading->yMax, left->yMin);
    // Lines the page measured 35 units apart keep that pitch on the
    // laid-out page (the page is 1700 units wide).
    const WordBox* next = find(page, "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
    ASSERT_TRUE(next);
    EXPECT_NEAR(next->yMin - left->yMin, 35 * scale, 2);
    // A row of the table level, each column where the page put it, the
    // last one still on the paper.
    const WordBox* item = find(page, "Item");
    const WordBox* sum = find(page, "Sum");
    ASSERT_TRUE(item && sum);
    EXPECT_NEAR(item->yMin, sum->yMin, 4);
    EXPECT_NEAR(sum->xMin - item->xMin, 900 * scale, 6);
    EXPECT_LT(sum->xMax, pageWidth(boxes[name]));
  }
}
