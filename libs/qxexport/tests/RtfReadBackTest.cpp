// RTF files read back by a headless word processor: the words, the table's
// cells in order, the picture and CJK text all survive. Each start of the
// word processor costs seconds, so one document of each kind is written and
// every check runs on the converted files.
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace qxexport::test;
namespace fs = std::filesystem;
using suite::test::readAll;

namespace {

std::string findSoffice() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / "soffice";
    std::error_code ec;
    if (fs::exists(candidate, ec)) return candidate.string();
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// A text block of one line at (x, y), its characters 10 wide and 20 high.
EM_BlockItem* textBlock(EM_Layout* page, const std::string& text, uint32_t x, uint32_t y, int32_t charSet,
                        const std::vector<uint32_t>& codes = {}) {
  EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
  EM_Phrase* p = EM_NewPhrase();
  p->CharSet = charSet;
  p->LocalX = x;
  p->LocalY = y;
  p->Height = 20;
  p->IndentT = 0;
  p->IndentL = 0;
  p->IndentR = 0;
  p->FontSize = 15;
  uint32_t cx = x;
  auto add = [&](uint32_t code, uint32_t w) {
    EM_Char* c = addChar(p, code, charSet, cx, y, w, 20);
    c->FontSize = 15;
    cx += w;
  };
  if (codes.empty()) {
    for (unsigned char ch : text) add(ch, 10);
  } else {
    for (uint32_t code : codes) add(code, 20);
  }
  p->Width = cx - x;
  b->LocalX = x;
  b->LocalY = y;
  b->Width = p->Width + 20;
  b->Height = 30;
  EM_AddPhraseToText(b, p);
  EM_AddBlockToPage(page, b);
  return b;
}

void addCell(EM_BlockItem* table, uint16_t column, uint16_t left, uint16_t top, uint16_t width, uint16_t height,
             const std::string& text) {
  EM_Cell* cell = EM_NewCell();
  cell->ColIndex = column;  // as the engine numbers them
  cell->Left = left;
  cell->Top = top;
  cell->Width = width;
  cell->Height = height;
  EM_Phrase* p = EM_NewPhrase();
  p->LocalX = left + 10u;
  p->LocalY = top + 10u;
  p->Height = 20;
  p->Width = static_cast<uint32_t>(text.size()) * 10;
  p->IndentT = 0;
  p->IndentL = 10;
  p->IndentR = static_cast<int32_t>(width - 10 - p->Width);
  p->FontSize = 15;
  uint32_t cx = p->LocalX;
  for (unsigned char ch : text) {
    addChar(p, ch, 0, cx, p->LocalY, 10, 20)->FontSize = 15;
    cx += 10;
  }
  EM_AddPhraseToCell(cell, p);
  ASSERT_EQ(EM_AddCellToTable(table, cell), EM_OK);
}

// Two text blocks, a 3 x 3 table whose first row has a cell over two
// columns, and an embedded JPEG file, as the engine builds a page.
DocPtr latinDocument(const std::string& jpegPath, std::string& pathBuffer) {
  DocPtr doc(EM_NewDoc());
  EM_Layout* page = EM_NewPage();
  page->Width = 1000;
  page->Height = 760;
  page->flag |= EM_FLAG_FONT_FROM_GLYPHS;
  EM_AddPageToDoc(doc.get(), page);
  textBlock(page, "Alpha Bravo Charlie", 50, 30, 0);

  EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
  table->LocalX = 50;
  table->LocalY = 120;
  table->Width = 360;
  table->Height = 180;
  uint16_t n = 0;
  addCell(table, n++, 50, 120, 240, 60, "Merged");
  addCell(table, n++, 290, 120, 120, 60, "Kilo");
  const char* rest[] = {"Lima", "Mike", "November", "Oscar", "Papa", "Quebec"};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      addCell(table, n++, static_cast<uint16_t>(50 + 120 * c), static_cast<uint16_t>(180 + 60 * r), 120, 60,
              rest[r * 3 + c]);
  EM_AddBlockToPage(page, table);

  EM_BlockItem* image = EM_NewBlock(EM_BLOCK_IMAGE);
  image->LocalX = 600;
  image->LocalY = 120;
  image->Width = 160;
  image->Height = 120;
  image->Image.ImageType = 1;
  pathBuffer = jpegPath;
  image->Image.Data = pathBuffer.data();
  image->Image.DataSize = static_cast<uint32_t>(pathBuffer.size() + 1);
  EM_AddBlockToPage(page, image);

  textBlock(page, "Delta Echo Foxtrot", 50, 400, 0);
  return doc;
}

// Japanese (Shift-JIS, with a trail byte 0x5C), Chinese (GBK) and a Unicode
// phrase with a character beyond the 16-bit range.
DocPtr cjkDocument() {
  DocPtr doc(EM_NewDoc());
  EM_Layout* page = EM_NewPage();
  page->Width = 1000;
  page->Height = 760;
  EM_AddPageToDoc(doc.get(), page);
  // 日本語の表
  textBlock(page, "", 50, 30, 128, {0x93FA, 0x967B, 0x8CEA, 0x82CC, 0x955C});
  // 中文文本
  textBlock(page, "", 50, 200, 134, {0xD6D0, 0xCEC4, 0xCEC4, 0xB1BE});
  // 漢字𠀋
  textBlock(page, "", 50, 400, 256, {0x6F22, 0x5B57, 0x2000B});
  return doc;
}

class RtfReadBack : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    soffice_ = findSoffice();
    if (soffice_.empty()) GTEST_SKIP() << "no soffice: the word processor is not installed";
  }

  // Converts the files into `out` with one start of the word processor.
  void convert(const std::string& to, const std::vector<std::string>& files, const std::string& out) {
    std::vector<std::string> args = {"--headless", "--norestore",
                                     "-env:UserInstallation=file://" + sandbox.path("office-profile"),
                                     "--convert-to", to, "--outdir", out};
    args.insert(args.end(), files.begin(), files.end());
    const auto r = suite::test::runProgram(soffice_, args, {}, std::chrono::seconds(180));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }

  std::string soffice_;
};

TEST_F(RtfReadBack, WordsTableCellsPictureAndCjkTextSurvive) {
  const std::string latin = sandbox.path("latin.rtf");
  const std::string cjk = sandbox.path("cjk.rtf");
  const std::string frames = sandbox.path("frames.rtf");
  const std::string paragraphs = sandbox.path("paragraphs.rtf");
  std::string pathBuffer;
  {
    DocPtr doc = latinDocument(suite::test::fixture("libs/qxexport/tests/fixtures/small.jpg"), pathBuffer);
    ASSERT_EQ(EM_WriteDoc(doc.get(), latin.c_str(), 2), EM_OK);
  }
  {
    DocPtr doc = cjkDocument();
    ASSERT_EQ(EM_WriteDoc(doc.get(), cjk.c_str(), 2), EM_OK);
  }
  {
    DocPtr doc = cjkDocument();
    ASSERT_EQ(EM_WriteDoc(doc.get(), frames.c_str(), 17), EM_OK);
  }
  {
    // Two blocks one under the other as positioned paragraphs.
    DocPtr doc(EM_NewDoc());
    EM_Layout* page = EM_NewPage();
    page->Width = 1000;
    page->Height = 760;
    page->flag = 1;
    EM_AddPageToDoc(doc.get(), page);
    textBlock(page, "Alpha Bravo", 50, 30, 0);
    textBlock(page, "Delta Echo", 50, 100, 0);
    ASSERT_EQ(EM_WriteDoc(doc.get(), paragraphs.c_str(), 2), EM_OK);
  }
  const std::string out = sandbox.path("out");
  fs::create_directories(out);
  convert("txt:Text (encoded):UTF8", {latin, cjk}, out);
  convert("html", {latin, frames, paragraphs}, out);

  const std::string text = readAll(out + "/latin.txt");
  for (const char* word : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " missing from:\n" << text;
  size_t at = 0;
  for (const char* cell : {"Merged", "Kilo", "Lima", "Mike", "November", "Oscar", "Papa", "Quebec"}) {
    const size_t found = text.find(cell, at);
    EXPECT_NE(found, std::string::npos) << cell << " missing or out of order in:\n" << text;
    if (found != std::string::npos) at = found;
  }

  // Positioned paragraphs become frames: read from the HTML export.
  const std::string lines = readAll(out + "/paragraphs.html");
  for (const char* word : {"Alpha", "Bravo", "Delta", "Echo"})
    EXPECT_NE(lines.find(word), std::string::npos) << word << " missing from:\n" << lines;
  EXPECT_EQ(lines.find("BravoDelta"), std::string::npos) << lines;

  const std::string html = readAll(out + "/latin.html");
  EXPECT_NE(html.find("<img"), std::string::npos) << html;
  EXPECT_NE(html.find("<table"), std::string::npos);
  EXPECT_NE(html.find("Merged"), std::string::npos);

  // Row layout and frame layout alike (the plain-text export leaves frames
  // out, so the frames are read from the HTML export).
  for (const char* file : {"/cjk.txt", "/frames.html"}) {
    const std::string cjkText = readAll(out + file);
    for (const char* s : {"日本語の表", "中文文本", "漢字𠀋"})
      EXPECT_NE(cjkText.find(s), std::string::npos) << s << " missing from " << file << ":\n" << cjkText;
  }
}

}  // namespace
