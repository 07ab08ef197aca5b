// The HTML writers: font sizes, word spans, cell colours, picture names, and
// whole documents in the four HTML formats checked by a strict HTML parser.
#include "libs/qxexport/Html.h"
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace qxexport::test;
namespace fs = std::filesystem;
using suite::test::readAll;

namespace {

template <typename Fn>
std::string captured(Fn&& fn) {
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  fn(f);
  std::fclose(f);
  std::string s(buf, len);
  std::free(buf);
  return s;
}

EM_Phrase* latin(const std::string& s, uint32_t x = 0, uint32_t y = 0) {
  EM_Phrase* p = EM_NewPhrase();
  p->LocalX = x;
  p->LocalY = y;
  p->Width = uint32_t(s.size()) * 10;
  p->Height = 20;
  p->IndentT = p->IndentL = p->IndentR = 0;
  for (size_t i = 0; i < s.size(); ++i) addChar(p, uint8_t(s[i]), 0, x + uint32_t(i) * 10, y);
  return p;
}

TEST(HtmlPhrase, FontSizesFromTheTable) {
  struct Case {
    uint32_t size;
    const char* expected;
  } cases[] = {{24, "SIZE=3"}, {100, "SIZE=7"}, {150, "SIZE=7"}, {5, "SIZE=1"}, {0, "SIZE=4"}, {7, "SIZE=1"}, {12, "SIZE=2"}};
  for (const Case& c : cases) {
    EM_Phrase* p = latin("a");
    p->FontSize = c.size;
    const std::string s = captured([&](std::FILE* f) { EM_HTML_WritePhrase(p, f, 0, 0, -1); });
    EXPECT_NE(s.find(c.expected), std::string::npos) << c.size << ": " << s;
    EM_DeletePhrase(p);
  }
}

// No blank is added before a span's end: copied text reads as written.
TEST(HtmlPhrase, WordsAreSpansClosedAfterTheirBlank) {
  EM_Phrase* p = latin("a b", 100, 40);
  const std::string s = captured([&](std::FILE* f) { EM_HTML_WritePhrase(p, f, 0, 0, -1); });
  EXPECT_EQ(s,
            "\r\n<FONT COLOR=#000000 SIZE=2>"
            "<span STYLE=\"position:absolute;z-index:2; left:100px; top:40px\">a&nbsp;</span>"
            "<span STYLE=\"position:absolute;z-index:2; left:120px; top:40px\">b</span></FONT>\r\n");
  p->FontStyle = 0x1000;  // a subscript opens and closes its element
  const std::string sub = captured([&](std::FILE* f) { EM_HTML_WritePhrase(p, f, 1, 0, 5); });
  EXPECT_NE(sub.find("><sub><span STYLE=\" z-index:2\">a&nbsp;</span>"), std::string::npos) << sub;
  EXPECT_NE(sub.find("</sub>\t</div>"), std::string::npos) << sub;
  EM_DeletePhrase(p);
}

TEST(HtmlPhrase, EscapesAndCjkSpans) {
  EM_Phrase* p = latin("<&>-");
  p->FirstChar->Next->Next->Next->Next = nullptr;
  const std::string s = captured([&](std::FILE* f) { EM_HTML_WritePhrase(p, f, 1, 0, 0); });
  EXPECT_NE(s.find("&lt;&amp;&gt;-</span>"), std::string::npos) << s;  // "-" stays a hyphen
  EM_DeletePhrase(p);
  EM_Phrase* j = makePhrase({0x93FA, 0xB1}, 128, 10, 20);
  j->CharSet = 128;
  const std::string v = captured([&](std::FILE* f) { EM_HTML_WritePhrase(j, f, 0, 1, -1); });
  EXPECT_NE(v.find("left:10px; top:20px; writing-mode:tb-rl\">\x93\xFA</span>"), std::string::npos) << v;
  EXPECT_NE(v.find("writing-mode:tb-rl\">&nbsp;</span>"), std::string::npos) << v;  // half-width kana
  EM_DeletePhrase(j);
}

TEST(HtmlTable, CellColourHasTwoPlacesPerChannel) {
  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  t->Width = 100;
  t->Height = 40;
  EM_Cell* c = EM_NewCell();
  c->Width = 100;
  c->Height = 40;
  c->BkColor = {0, 15, 255};
  EM_AddCellToTable(t, c);
  const std::string s = captured([&](std::FILE* f) { EM_HTML_WriteTable(t, f, 0); });
  EXPECT_NE(s.find(" BGCOLOR=#000FFF>&nbsp;</TD>"), std::string::npos) << s;
  EXPECT_NE(s.find("<TABLE BORDER=1 COLOR=#000000 ROWCOUNT=1 COLCOUNT=1"), std::string::npos) << s;
  EM_DeleteBlock(t);
}

class HtmlFiles : public suite::test::SandboxTest {
 protected:
  // An error-free parse by a strict HTML parser; skipped without one.
  void expectCleanParse(const std::string& file) {
    if (!fs::exists("/usr/bin/xmllint")) GTEST_SKIP() << "xmllint is not installed";
    const auto r = suite::test::runProgram("/usr/bin/xmllint", {"--html", "--noout", file});
    EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.err;
    EXPECT_EQ(r.err, "") << file;
  }
  // Text blocks (words of letters of one height, which normalisation keeps
  // in one phrase), a 2 x 2 table with a heading over both columns, and a
  // picture held as a file.
  DocPtr document(const std::string& jpeg) {
    DocPtr doc(EM_NewDoc());
    EM_Layout* page = EM_NewPage();
    page->Width = 1000;
    page->Height = 800;
    EM_AddPageToDoc(doc.get(), page);
    auto text = [&](const std::string& s, uint32_t x, uint32_t y) {
      EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
      EM_AddPhraseToText(b, latin(s, x, y));
      EM_FixTextCoordByPhrase(b);
      b->Width += 20;
      b->Height += 10;
      EM_AddBlockToPage(page, b);
    };
    text("ocean news & more", 40, 30);
    text("summer canoe", 600, 32);
    EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
    t->LocalX = 40;
    t->LocalY = 200;
    t->Width = 400;
    t->Height = 120;
    auto cell = [&](uint16_t left, uint16_t top, uint16_t w, const std::string& s) {
      EM_Cell* c = EM_NewCell();
      c->Left = left;
      c->Top = top;
      c->Width = w;
      c->Height = 40;
      EM_AddPhraseToCell(c, latin(s, left + 5u, top + 5u));
      static uint16_t n = 0;
      c->ColIndex = n++;
      EM_AddCellToTable(t, c);
    };
    cell(40, 200, 400, "ransom");
    cell(40, 240, 200, "mass");
    cell(240, 240, 200, "worn");
    EM_AddBlockToPage(page, t);
    EM_BlockItem* img = EM_NewBlock(EM_BLOCK_IMAGE);
    img->LocalX = 600;
    img->LocalY = 200;
    img->Width = 160;
    img->Height = 120;
    img->Image.ImageType = 1;
    jpegPath_ = jpeg;
    img->Image.Data = jpegPath_.data();
    img->Image.DataSize = uint32_t(jpegPath_.size() + 1);
    EM_AddBlockToPage(page, img);
    text("a worse season", 40, 500);
    return doc;
  }
  std::string jpegPath_;
};

TEST_F(HtmlFiles, EveryFormatParsesCleanlyAndHoldsEveryWord) {
  const std::string jpeg = suite::test::fixture("libs/qxexport/tests/fixtures/small.jpg");
  for (int format : {3, 4, 15, 16}) {
    const std::string dir = sandbox.path("f" + std::to_string(format));
    fs::create_directories(dir);
    const std::string html = dir + "/page.html";
    DocPtr doc = document(jpeg);
    ASSERT_EQ(EM_WriteDoc(doc.get(), html.c_str(), format), EM_OK) << format;
    const std::string s = readAll(html);
    for (const char* word : {"ocean", "news", "&amp;", "more", "summer", "canoe", "ransom", "mass", "worn", "worse", "season"})
      EXPECT_NE(s.find(word), std::string::npos) << format << ": " << word << "\n" << s;
    EXPECT_EQ(readAll(dir + "/page.files/pageAAAA.jpg"), readAll(jpeg)) << format;
    // Linked relative to the page, with a URL's "/".
    EXPECT_NE(s.find(" SRC=\"page.files/pageAAAA.jpg\">"), std::string::npos) << s;
    EXPECT_EQ(s.find("charset=UTF-8") != std::string::npos, format >= 15) << s;
    if (format >= 15) {
      EXPECT_LT(s.find("charset=UTF-8"), s.find("</HEAD>"));
    }
    EXPECT_NE(s.find("<TABLE BORDER=1"), std::string::npos) << s;
    EXPECT_EQ(s.substr(s.size() - 8), "</HTML>\n");
    expectCleanParse(html);
  }
}

TEST_F(HtmlFiles, PicturesTakeTheNextFreeName) {
  const std::string jpeg = suite::test::fixture("libs/qxexport/tests/fixtures/small.jpg");
  const std::string html = sandbox.path("x/page.html");
  fs::create_directories(sandbox.path("x/page.files"));
  sandbox.write("x/page.files/pageAAAA.jpg", "taken");
  EM_BlockItem* img = EM_NewBlock(EM_BLOCK_IMAGE);
  img->Image.ImageType = 1;
  std::string path = jpeg;
  img->Image.Data = path.data();
  std::string out;
  for (int i = 0; i < 2; ++i)
    out += captured([&](std::FILE* f) { EXPECT_EQ(EM_HTML_WriteImage(img, f, 0, html.c_str()), EM_OK); });
  EXPECT_EQ(readAll(sandbox.path("x/page.files/pageAAAA.jpg")), "taken");
  EXPECT_EQ(readAll(sandbox.path("x/page.files/pageAAAB.jpg")), readAll(jpeg));
  EXPECT_EQ(readAll(sandbox.path("x/page.files/pageAAAC.jpg")), readAll(jpeg));
  EXPECT_NE(out.find("<IMG SRC=\"page.files/pageAAAB.jpg\">\r\n"), std::string::npos) << out;

  // A folder that cannot be made: the picture fails at once.
  const std::string blocked = sandbox.write("file", "x") + "/sub/page.html";
  captured([&](std::FILE* f) { EXPECT_EQ(EM_HTML_WriteImage(img, f, 0, blocked.c_str()), EM_ERR_OPEN); });
  img->Image.Data = nullptr;
  EM_DeleteBlock(img);
}

TEST_F(HtmlFiles, LargeGridsAndSharedStartsKeepEveryBlock) {
  DocPtr doc(EM_NewDoc());
  EM_Layout* page = EM_NewPage();
  page->Width = 1024;
  page->Height = 3000;
  EM_AddPageToDoc(doc.get(), page);
  // 120 blocks on a diagonal: a grid of far more than 8192 positions. Each
  // is named by letters of one height (so that it stays one phrase).
  auto name = [](uint32_t i) {
    const char* letters = "acemnorsuvwxz";
    return std::string("oo") + letters[i / 13] + letters[i % 13];
  };
  for (uint32_t i = 0; i < 120; ++i) {
    EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
    EM_AddPhraseToText(b, latin(name(i), 8 * i, 20 + 24 * i));
    EM_FixTextCoordByPhrase(b);
    EM_AddBlockToPage(page, b);
  }
  // Two blocks starting at the same spot.
  for (const char* s : {"same", "spot"}) {
    EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
    EM_AddPhraseToText(b, latin(s, 900, 2990));
    EM_FixTextCoordByPhrase(b);
    EM_AddBlockToPage(page, b);
  }
  const std::string html = sandbox.path("big.html");
  ASSERT_EQ(EM_WriteDoc(doc.get(), html.c_str(), 3), EM_OK);
  const std::string s = readAll(html);
  for (uint32_t i = 0; i < 120; ++i) EXPECT_NE(s.find(name(i)), std::string::npos) << i;
  EXPECT_NE(s.find("same"), std::string::npos);
  EXPECT_NE(s.find("spot"), std::string::npos);
  expectCleanParse(html);
}

}  // namespace

namespace {

// The body text as an HTML parser gives it, with no-break spaces as blanks
// and runs of white space as one blank.
std::string bodyText(const std::string& file) {
  const auto r = suite::test::runProgram("/usr/bin/xmllint", {"--html", "--xpath", "string(//body)", file});
  EXPECT_EQ(r.exitCode, 0) << file << r.err;
  std::string text;
  for (size_t i = 0; i < r.out.size(); ++i) {
    const bool nbsp = r.out.compare(i, 2, "\xC2\xA0") == 0;
    const char ch = nbsp ? ' ' : r.out[i];
    if (nbsp) ++i;
    const bool blank = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
    if (blank && !text.empty() && text.back() == ' ') continue;
    text.push_back(blank ? ' ' : ch);
  }
  return text;
}

class HtmlLines : public suite::test::SandboxTest {
 protected:
  // One line of `codes` in `charSet` per entry, in one text block.
  std::string write(const std::vector<std::pair<std::vector<uint32_t>, int32_t>>& lines, int32_t format) {
    EM_Layout* page = nullptr;
    DocPtr doc = newDoc(&page, 2000, 1000);
    EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
    uint32_t y = 10;
    for (const auto& [codes, charSet] : lines) {
      EM_Phrase* p = codeLine(codes, 10, y, charSet, 20);
      p->FontSize = 15;
      EM_AddPhraseToText(block, p);
      y += 30;
    }
    block->LocalX = 10;
    block->LocalY = 10;
    block->Width = 1900;
    block->Height = y;
    EM_AddBlockToPage(page, block);
    const std::string path = sandbox.path("page" + std::to_string(++count_) + ".html");
    EXPECT_EQ(EM_WriteDoc(doc.get(), path.c_str(), format), EM_OK);
    return path;
  }
  int count_ = 0;
};

}  // namespace

// A change of script inside a line splits it into phrases; nothing between
// them may read as a blank or a line break.
TEST_F(HtmlLines, AChangeOfScriptAddsNoBlank) {
  if (!fs::exists("/usr/bin/xmllint")) FAIL() << "no xmllint (scripts/deps.sh installs it)";
  // "カタカナとABC123の混在。" in Shift-JIS codes.
  const std::vector<uint32_t> mixed = {0x834A, 0x835E, 0x834A, 0x8369, 0x82C6, 'A',    'B',   'C',
                                       '1',    '2',    '3',    0x82CC, 0x8DAC, 0x8DDD, 0x8142};
  // "Zażółć gęślą" in Unicode values beside Western ones.
  const std::vector<uint32_t> polish = {'Z', 'a', 0x17C, 0xF3, 0x142, 0x107, ' ', 'g', 0x119, 0x15B, 'l', 0x105};
  for (int format : {3, 4, 15, 16}) {
    SCOPED_TRACE(format);
    const std::string path = write({{mixed, 128}, {polish, 1250}}, format);
    const std::string text = bodyText(path);
    EXPECT_NE(text.find("\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A\xE3\x81\xA8" "ABC123"
                        "\xE3\x81\xAE\xE6\xB7\xB7\xE5\x9C\xA8\xE3\x80\x82"),
              std::string::npos)
        << text << "\n" << readAll(path);
    EXPECT_NE(text.find("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85"), std::string::npos) << text;
  }
}

// A French, German, Polish and Czech page in a code page: the page of its
// main language, every letter it lacks a character reference.
TEST_F(HtmlLines, ACodePagePageKeepsEveryLetter) {
  if (!fs::exists("/usr/bin/xmllint")) FAIL() << "no xmllint (scripts/deps.sh installs it)";
  const std::vector<std::pair<std::vector<uint32_t>, int32_t>> lines = {
      // "Déjà coûte" and "L'œuvre" (Windows-1252 codes), "Größe Übung".
      {{'D', 0xE9, 'j', 0xE0, ' ', 'c', 'o', 0xFB, 't', 'e'}, 0},
      {{'L', '\'', 0x9C, 'u', 'v', 'r', 'e', ' ', 'd', 'e', ' ', 'M', 'o', 'l', 'i', 0xE8, 'r', 'e'}, 0},
      {{'G', 'r', 0xF6, 0xDF, 'e', ' ', 0xDC, 'b', 'u', 'n', 'g'}, 0},
      // "łódź" in Windows-1250 codes, "žluťoučký" in Unicode values.
      {{0xB3, 0xF3, 'd', 0x9F}, 238},
      {{0x17E, 'l', 'u', 0x165, 'o', 'u', 0x10D, 'k', 0xFD}, 1250}};
  for (int format : {3, 4}) {
    SCOPED_TRACE(format);
    const std::string path = write(lines, format);
    const std::string html = readAll(path);
    EXPECT_NE(html.find("charset=windows-1252"), std::string::npos);
    EXPECT_NE(html.find("&#322;"), std::string::npos);  // ł, which Windows-1252 lacks
    const std::string text = bodyText(path);
    for (const char* word : {"D\xC3\xA9j\xC3\xA0 co\xC3\xBBte", "L'\xC5\x93uvre de Moli\xC3\xA8re",
                             "Gr\xC3\xB6\xC3\x9F" "e \xC3\x9C" "bung", "\xC5\x82\xC3\xB3" "d\xC5\xBA",
                             "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD"})
      EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  }
}
