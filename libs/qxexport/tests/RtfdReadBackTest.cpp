// The text file of an RTFD package read back by a headless word processor:
// the words of text blocks, of a table nested in the page grid and of text
// cut around a picture all survive (one start of the word processor).
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qxexport::test;
namespace fs = std::filesystem;

namespace {

// Tries the PATH entries in order and returns the first existing soffice as a string. An empty
// result means none was found, and the test below turns that into a skip.
std::string sofficeOnPath() {
  const char* env = std::getenv("PATH");
  std::string dirs = env ? env : "/usr/bin";
  // The bound is <= so that the last entry is handled too: "/a:/b" has size 5, gives the entries
  // 0..2 and 3..5, and then start becomes 6 and ends the loop.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / "soffice";
    std::error_code ec;
    // An empty PATH entry would leave the bare relative name "soffice", so it is passed over. The
    // error_code overload makes an unreadable directory count as a miss instead of throwing.
    if (!candidate.parent_path().empty() && fs::exists(candidate, ec)) return candidate.string();
    start = end + 1;
  }
  return {};
}

// A one-line text block of letters of one height (normalisation keeps such
// a line in one phrase).
void line(EM_Layout* page, const std::string& s, uint32_t x, uint32_t y) {
  EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
  EM_Phrase* p = EM_NewPhrase();
  p->LocalX = x;
  p->LocalY = y;
  p->Width = uint32_t(s.size()) * 10;
  p->Height = 20;
  p->IndentT = p->IndentL = p->IndentR = 0;
  p->FontSize = 15;
  // Letters stand edge to edge, 10 units wide, which matches the phrase width set above: 10
  // letters from x = 50 cover 50..150.
  for (size_t i = 0; i < s.size(); ++i) addChar(p, uint8_t(s[i]), 0, x + uint32_t(i) * 10, y, 10, 20)->FontSize = 15;
  EM_AddPhraseToText(b, p);
  EM_FixTextCoordByPhrase(b);
  EM_AddBlockToPage(page, b);
}

using RtfdReadBack = suite::test::SandboxTest;

TEST_F(RtfdReadBack, WordsOfTextTableAndCutLinesSurvive) {
  const std::string soffice = sofficeOnPath();
  if (soffice.empty()) GTEST_SKIP() << "no soffice: the word processor is not installed";
  const std::string jpeg = suite::test::fixture("libs/qxexport/tests/fixtures/small.jpg");

  DocPtr doc(EM_NewDoc());
  EM_Layout* page = EM_NewPage();
  page->Width = 1000;
  page->Height = 900;
  page->flag |= EM_FLAG_FONT_FROM_GLYPHS;
  EM_AddPageToDoc(doc.get(), page);
  line(page, "ocean news", 50, 30);
  line(page, "summer canoe", 500, 32);
  EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
  table->LocalX = 50;
  table->LocalY = 150;
  table->Width = 300;
  table->Height = 80;
  const char* words[] = {"mars", "venus", "meron", "carom"};
  // Two cells to a row, filling the 300 x 80 table exactly; i = 3 lands at Left 200, Top 190.
  // ColIndex keeps counting 0..3 and does not restart on the second row.
  for (int i = 0; i < 4; ++i) {
    EM_Cell* c = EM_NewCell();
    c->ColIndex = uint16_t(i);
    c->Left = uint16_t(50 + 150 * (i % 2));
    c->Top = uint16_t(150 + 40 * (i / 2));
    c->Width = 150;
    c->Height = 40;
    EM_Phrase* p = EM_NewPhrase();
    p->LocalX = c->Left + 5u;
    p->LocalY = c->Top + 5u;
    p->Height = 20;
    p->FontSize = 15;
    const std::string w = words[i];
    p->Width = uint32_t(w.size()) * 10;
    for (size_t k = 0; k < w.size(); ++k) addChar(p, uint8_t(w[k]), 0, p->LocalX + uint32_t(k) * 10, p->LocalY, 10, 20);
    EM_AddPhraseToCell(c, p);
    EM_AddCellToTable(table, c);
  }
  EM_AddBlockToPage(page, table);
  // A picture with a text line running into it from the left.
  EM_BlockItem* img = EM_NewBlock(EM_BLOCK_IMAGE);
  img->LocalX = 300;
  img->LocalY = 400;
  img->Width = 200;
  img->Height = 200;
  img->Image.ImageType = 1;
  // Data holds the path of the picture file, not its bytes, and points into this string, so the
  // string must stay alive and unchanged until the document is written. DataSize counts the
  // closing zero.
  std::string path = jpeg;
  img->Image.Data = path.data();
  img->Image.DataSize = uint32_t(path.size() + 1);
  EM_AddBlockToPage(page, img);
  line(page, "cover snowmmmmmm", 190, 450);  // 190..350: "mmmmmm" lies on it
  line(page, "sea arrow", 50, 500);
  line(page, "zero axes ramen warrens", 60, 700);

  const std::string out = sandbox.path("doc.rtfd");
  ASSERT_EQ(EM_WriteDoc(doc.get(), out.c_str(), 18), EM_OK);
  ASSERT_TRUE(fs::exists(out + "/0.jpg"));

  const std::string converted = sandbox.path("converted");
  fs::create_directories(converted);
  // The profile lies in the sandbox, so a word processor already running under the user's own
  // profile neither takes over the conversion nor affects it.
  const auto r = suite::test::runProgram(
      soffice,
      {"--headless", "--norestore", "-env:UserInstallation=file://" + sandbox.path("office-profile"), "--convert-to",
       "txt:Text (encoded):UTF8", "--outdir", converted, out + "/TXT.rtf"},
      {}, std::chrono::seconds(180));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string text = suite::test::readAll(converted + "/TXT.txt");
  // Each word is looked up on its own, so the order and spacing of the converted text are not
  // checked.
  for (const char* word : {"ocean", "news", "summer", "canoe", "mars", "venus", "meron", "carom", "snow", "sea",
                           "cover", "arrow", "zero", "axes", "ramen", "warrens"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " missing from:\n" << text << suite::test::readAll(out + "/TXT.rtf");
  // "summer" itself contains "mm", so three in a row is the shortest run that proves a leftover.
  // The first m spans 290..300 and ends at the picture's left edge, so it may survive.
  EXPECT_EQ(text.find("mmm"), std::string::npos) << "text on the picture is cut away:\n" << text;
}

}  // namespace
