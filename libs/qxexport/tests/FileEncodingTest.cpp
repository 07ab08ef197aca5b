// One encoding per code-page file: text in Unicode-coded and native sets
// comes out in the file's one code page, never as raw code values.
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxexport::test;

namespace {

class FileEncoding : public suite::test::SandboxTest {
 protected:
  std::string write(const std::vector<std::pair<std::vector<uint32_t>, int32_t>>& lines, int32_t format) {
    EM_Layout* page = nullptr;
    DocPtr doc = newDoc(&page);
    EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
    uint32_t y = 10;
    for (const auto& [codes, charSet] : lines) {
      EM_AddPhraseToText(block, codeLine(codes, 10, y, charSet));
      y += 30;
    }
    block->LocalX = 10;
    block->LocalY = 10;
    block->Width = 400;
    block->Height = y;
    EM_AddBlockToPage(page, block);
    const std::string path = sandbox.path("out" + std::to_string(++count_));
    EXPECT_EQ(EM_WriteDoc(doc.get(), path.c_str(), format), EM_OK);
    return suite::test::readAll(path);
  }
  int count_ = 0;
};

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

TEST_F(FileEncoding, EachCodePageFileHasOneEncoding) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::vector<uint32_t>, int32_t>> lines;
    int32_t format;
    std::string expected;  // bytes the file holds
    std::string absent;    // bytes it must not hold
  };
  const std::vector<Case> cases = {
      // "ń" as a Unicode value in set 1250: CP1250 0xF1, never bytes 01 44.
      {"Polish text", {{{'k', 'o', 0x144}, 1250}}, 1, "ko\xF1", std::string("\x01\x44", 2)},
      // Japanese Unicode values in set 932 beside a shorter Western line:
      // the page is in Japanese, the file Shift-JIS.
      {"Japanese text", {{{0x4F1A, 0x8B70, 0x8CC7}, 932}, {{'a', 0xE9}, 0}}, 1, "\x89\xEF\x8B\x63", ""},
      // Western é in a file the Japanese phrases make Shift-JIS: a "?".
      {"what the page cannot hold", {{{0x4F1A, 0x8B70, 0x8CC7}, 932}, {{'a', 0xE9}, 0}}, 1, "a?",
       std::string("\0", 1)},
      {"Polish in CSV", {{{'z', 0x17C}, 1250}}, 6, "z\xBF", ""},
      // HTML in a code page: the characters of its page as they are, every
      // other one a character reference, its code page declared.
      {"HTML", {{{'k', 0x144}, 1250}, {{0x4F1A}, 932}}, 3, "k\xF1", "\x01"},
      {"HTML reference", {{{'k', 0x144}, 1250}, {{0x4F1A}, 932}}, 3, "&#20250;", "&#324;"},
      {"HTML charset", {{{'k', 0x144}, 1250}}, 3, "charset=windows-1250", ""},
      {"HTML Japanese", {{{0x4F1A}, 932}}, 4, "\x89\xEF", "&#20250;"},
      {"HTML Japanese charset", {{{0x4F1A}, 932}}, 4, "charset=Shift_JIS", ""},
      // A French page beside a shorter Polish line: Western, the Polish
      // letters as references.
      {"French page with Polish", {{{'D', 0xE9, 'j', 0xE0, ' ', 'v', 'u'}, 0}, {{'z', 0x17C}, 1250}}, 3,
       "D\xE9j\xE0", ""},
      {"French page with Polish references", {{{'D', 0xE9, 'j', 0xE0, ' ', 'v', 'u'}, 0}, {{'z', 0x17C}, 1250}}, 3,
       "z&#380;", ""},
      {"French page with Polish in CSV", {{{'D', 0xE9, 'j', 0xE0, ' ', 'v', 'u'}, 0}, {{'z', 0x17C}, 1250}}, 6,
       "z?", "\x9D"},
      // A French page whose "œ" line is tagged Central European is still
      // Western: cp1252 holds every character, cp1250 lacks "à" and "è".
      {"French tagged Central European", {{{'D', 0xE9, 'j', 0xE0}, 1250}, {{'c', 0x153, 'u', 'r'}, 1250},
                                          {{0xE9, 'l', 0xE8, 'v', 'e'}, 256}}, 6, "D\xE9j\xE0", "?"},
      {"French in CSV keeps its oe", {{{'c', 0x153, 'u', 'r'}, 1250}, {{0xE0}, 256}}, 6, "c\x9Cur", "?"},
      {"German HTML charset", {{{'G', 'r', 0xFC, 0xDF, 'e'}, 1250}, {{0xE4}, 256}}, 3,
       "charset=windows-1252", ""},
      {"Spanish Excel code page", {{{'a', 0xF1, 'o'}, 256}, {{0x17E}, 1250}}, 8,
       std::string("\x42\x00\x02\x00\xE4\x04", 6), ""},
      // Czech stays Central European.
      {"Czech HTML charset", {{{0x10D, 'e', 's', 'k', 0xFD}, 1250}}, 3, "charset=windows-1250", ""},
  };
  for (const Case& c : cases) {
    const std::string out = write(c.lines, c.format);
    EXPECT_TRUE(has(out, c.expected)) << c.what << "\n" << out;
    if (!c.absent.empty()) {
      EXPECT_FALSE(has(out, c.absent)) << c.what;
    }
  }
}

// The Excel sheet names its code page, and its format records name the
// font records the way readers number them (index 4 is never used).
TEST_F(FileEncoding, ExcelNamesItsCodePageAndItsFonts) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page);
  EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
  const char* names[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Serif", "Liberation Mono",
                         "DejaVu Sans Mono"};
  for (uint32_t i = 0; i < 6; ++i) {
    EM_Phrase* p = codeLine({'a', 0x144}, 10, 10 + 30 * i, 1250);
    setName(p->FontName, names[i]);  // six fonts
    EM_AddPhraseToText(block, p);
  }
  EM_AddBlockToPage(page, block);
  const std::string path = sandbox.path("s.xls");
  ASSERT_EQ(EM_WriteDoc(doc.get(), path.c_str(), 8), EM_OK);
  const std::string s = suite::test::readAll(path);
  EXPECT_TRUE(has(s, std::string("\x42\x00\x02\x00\xE2\x04", 6)));  // code page 1250
  EXPECT_TRUE(has(s, "a\xF1"));
  std::vector<int> fontRefs;
  for (size_t at = 0; (at = s.find(std::string("\x43\x04\x0C\x00", 4), at)) != std::string::npos; at += 4)
    fontRefs.push_back(static_cast<unsigned char>(s[at + 4]));
  ASSERT_GE(fontRefs.size(), 5u);
  for (size_t i = 0; i < fontRefs.size(); ++i) EXPECT_EQ(fontRefs[i], i < 4 ? int(i) : int(i) + 1) << i;
}
