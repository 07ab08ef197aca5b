// Writes four documents as the engine builds them (two columns of English, a
// French/German/Polish/Czech page, a Japanese/Chinese page with Latin inside,
// a table of awkward cells) in every format into a folder, with the lines
// each must give back in "expected.json". roundtrip.py reads every file back
// through the programs users open them with and prints the table.
//
// usage: qxexport_roundtrip OUTDIR
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using qxexport::test::codeIn;
using qxexport::test::codePoints;
using qxexport::test::DocPtr;

// The iconv name of a native character set's code page.
const char* codePageOf(int32_t charSet) {
  // 134 has no test of its own and takes the last branch, CP936.
  return charSet == 0 ? "CP1252" : charSet == 238 ? "CP1250" : charSet == 128 ? "CP932" : "CP936";
}

// The limit divides full-width characters from half-width ones: カ (U+30AB) is wide, while é
// (U+00E9) and € (U+20AC) are not.
bool wide(char32_t cp) { return cp >= 0x2E80; }

// One line as the engine gives it: a phrase of characters in boxes, wide
// characters a square, others half as wide.
EM_Phrase* line(const std::string& text, int32_t charSet, uint32_t x, uint32_t y, uint32_t h) {
  // The character set is stored on the phrase and again on each character, and it also chooses the
  // code page in which codeIn looks up the character's code. One line therefore holds one
  // character set, even where Latin letters stand among Japanese ones.
  EM_Phrase* p = EM_NewPhrase();
  p->CharSet = charSet;
  p->LocalX = x;
  p->LocalY = y;
  p->Height = h;
  p->FontSize = h * 3 / 4;
  p->IndentT = p->IndentL = p->IndentR = 0;
  uint32_t cx = x;
  for (char32_t cp : codePoints(text)) {
    // At h 60 a kanji advances 60 and a Latin letter 30. The boxes are 2 smaller than that, so h
    // must be above 4 for the narrow ones to keep a width.
    const uint32_t w = wide(cp) ? h : h / 2;
    EM_Char* c = EM_NewChar();
    c->Data = codeIn(cp, charSet, codePageOf(charSet));
    c->CharSet = charSet;
    c->LocalX = cx + 1;
    c->LocalY = y + 1;
    c->Width = w - 2;
    c->Height = h - 2;
    c->FontSize = p->FontSize;
    EM_AddCharToPhrase(p, c);
    cx += w;
  }
  // With mixed widths the total is known only once the last character is placed. "ABC" followed by
  // two kanji at h 60 gives 3 * 30 + 2 * 60 = 210.
  p->Width = cx - x;
  return p;
}

struct Line {
  std::string text;
  int32_t charSet;
};

// Lines follow each other at one and a half times their height, and the block's height counts the
// gap after the last line too. Four lines of height 30 starting at 300 lie at 300, 345, 390 and
// 435 in a block 4 * 45 = 180 high.
EM_BlockItem* textBlock(const std::vector<Line>& lines, uint32_t x, uint32_t y, uint32_t width, uint32_t h) {
  EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
  b->LocalX = x;
  b->LocalY = y;
  b->Width = width;
  b->Height = static_cast<uint32_t>(lines.size()) * (h + h / 2);
  uint32_t ly = y;
  for (const Line& l : lines) {
    EM_AddPhraseToText(b, line(l.text, l.charSet, x, ly, h));
    ly += h + h / 2;
  }
  return b;
}

// An A4 page at 300 dpi, as the engine gives a scanned page.
DocPtr newA4Doc(EM_Layout** page) {
  // The result keeps hold of the document, while page is a plain pointer into the same structure.
  // Callers add their blocks through it after the page has joined the document, and must keep the
  // returned DocPtr for as long as they use it.
  DocPtr doc(EM_NewDoc());
  *page = EM_NewPage();
  (*page)->Width = 2480;
  (*page)->Height = 3508;
  (*page)->Dpi = 300;
  EM_AddPageToDoc(doc.get(), *page);
  return doc;
}

struct Sample {
  std::string name;
  DocPtr doc;
  std::vector<std::string> lines;  // what a reader must find, each whole
};

// The expected lines are the same strings the phrases were made from, kept as UTF-8 and in the
// order the blocks are added.
void collect(Sample& s, const std::vector<Line>& lines) {
  for (const Line& l : lines) s.lines.push_back(l.text);
}

Sample english() {
  Sample s{"english", nullptr, {}};
  EM_Layout* page = nullptr;
  s.doc = newA4Doc(&page);
  const std::vector<Line> left = {
      {"Annual report on document imaging, first part.", 0},
      {"The scanner reads each page in two columns and keeps that layout: it", 0},
      {"writes the left column first, then the right one, as the page shows.", 0},
      {"Figures such as 1,234.00 and 56.7 % stay as they were printed.", 0}};
  const std::vector<Line> right = {
      {"The second column begins here, level with the first.", 0},
      {"Quotes \"like these\" and commas, semicolons; colons: all kept.", 0},
      {"A line may end with a hyphen - or a dash, never lost.", 0},
      {"The last line of the page closes the report.", 0}};
  // The left block ends at 1250 and the right one starts at 1300, with both tops at 300. A line of
  // 68 characters takes 68 * 15 = 1020 of the 1100 available. Collecting left before right records
  // the reading order by column, not by row across the page.
  EM_AddBlockToPage(page, textBlock(left, 150, 300, 1100, 30));
  EM_AddBlockToPage(page, textBlock(right, 1300, 300, 1100, 30));
  collect(s, left);
  collect(s, right);
  return s;
}

Sample european() {
  Sample s{"european", nullptr, {}};
  EM_Layout* page = nullptr;
  s.doc = newA4Doc(&page);
  const std::vector<Line> lines = {
      {"Déjà vu : « très cher », dit Noël.", 0},
      {"Ça coûte 15 € — « très cher », dit Noël.", 0},
      {"L'œuvre de Molière, où l'on lit « à bientôt ».", 0},
      {"Größe, Übung und Straße: „schön“ gesagt.", 0},
      {"Zażółć gęślą jaźń, mówi Łukasz.", 238},
      {"Příliš žluťoučký kůň úpěl ďábelské ódy.", 1250}};
  EM_AddBlockToPage(page, textBlock(lines, 150, 300, 2200, 48));
  collect(s, lines);
  return s;
}

Sample cjk() {
  Sample s{"cjk", nullptr, {}};
  EM_Layout* page = nullptr;
  s.doc = newA4Doc(&page);
  // The character set changes from line to line within one block: 128 for the Japanese lines, 134
  // for the Chinese ones.
  const std::vector<Line> lines = {
      {"カタカナとABC123の混在。", 128},
      {"日本語の文章です。", 128},
      {"会議の資料をPDFで送ります。", 128},
      {"中文汉字的测试。", 134},
      {"使用Python3处理数据。", 134}};
  EM_AddBlockToPage(page, textBlock(lines, 150, 300, 2200, 60));
  collect(s, lines);
  return s;
}

Sample table() {
  Sample s{"table", nullptr, {}};
  EM_Layout* page = nullptr;
  s.doc = newA4Doc(&page);
  // The cells carry what a table format has to quote or escape: a comma inside a number, double
  // quotes, a leading equals sign, a line break, and letters beyond ASCII.
  const std::vector<std::vector<std::string>> cells = {{"Item", "Price", "Note"},
                                                       {"Pens, blue", "1,234.00", "say \"hi\""},
                                                       {"Ink", "=SUM(A1:A3)", "two\nlines"},
                                                       {"Papier", "12 €", "Größe"}};
  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  t->LocalX = 150;
  t->LocalY = 300;
  t->Width = 1800;
  t->Height = 400;
  for (uint16_t r = 0; r < cells.size(); ++r) {
    for (uint16_t c = 0; c < cells[r].size(); ++c) {
      EM_Cell* cell = EM_NewCell();
      // Rows and columns count from 1 in the cell but from 0 here, while the position uses the
      // 0-based index: row index 2 becomes RowIndex 3 at Top 500.
      cell->RowIndex = static_cast<uint16_t>(r + 1);
      cell->ColIndex = static_cast<uint16_t>(c + 1);
      cell->Left = static_cast<uint16_t>(150 + 600 * c);
      cell->Top = static_cast<uint16_t>(300 + 100 * r);
      cell->Width = 600;
      cell->Height = 100;
      std::string text = cells[r][c];
      uint32_t y = cell->Top + 10u;
      // Each line of the cell becomes a phrase of its own. "two\nlines" has 9 characters: the
      // first pass takes "two" and moves to 4, the second finds no break, takes "lines" and moves
      // to 10, which ends the loop. The test is <= so that an empty cell still gets one empty
      // phrase.
      for (size_t at = 0; at <= text.size();) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        EM_AddPhraseToCell(cell, line(text.substr(at, nl - at), 0, cell->Left + 10u, y, 40));
        // With phrases 40 high and 50 apart, starting 10 below the cell's top, two lines just fill
        // the 100 of its height; a third would run out of the cell.
        y += 50;
        at = nl + 1;
      }
      EM_AddCellToTable(t, cell);
      // The cell is expected back whole, line break included, although it was added as separate
      // phrases.
      s.lines.push_back(text);
    }
  }
  EM_AddBlockToPage(page, t);
  return s;
}

// Quotes, backslashes and line breaks are escaped, and other bytes pass through as they are, which
// JSON allows for UTF-8 text. A sample with another control character, such as a tab, would need
// its own case here.
std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') out += '\\', out += ch;
    else if (ch == '\n') out += "\\n";
    else out += ch;
  }
  return out + "\"";
}

// The extension completes the file name, so it must differ for each code or one format would
// overwrite another's file: "english.u8.txt" beside "english.txt".
struct Format {
  int32_t code;
  const char* extension;
};

const Format kFormats[] = {{1, "txt"},     {11, "u8.txt"}, {12, "u16.txt"}, {2, "rtf"},     {17, "frames.rtf"},
                           {18, "rtfd"},   {3, "html"},    {15, "u8.html"}, {4, "css.html"}, {16, "css8.html"},
                           {6, "csv"},     {13, "u8.csv"}, {14, "u16.csv"}, {7, "slk"},     {8, "xls"}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::filesystem::create_directories(dir);
  std::vector<Sample> samples;
  samples.push_back(english());
  samples.push_back(european());
  samples.push_back(cjk());
  samples.push_back(table());
  std::ofstream expected(dir + "/expected.json");
  expected << "{\n";
  int failures = 0;
  // Each sample becomes one object holding its expected lines and a map from format code to file
  // name, such as "1": "english.txt".
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    expected << "  " << jsonString(s.name) << ": {\"lines\": [";
    for (size_t k = 0; k < s.lines.size(); ++k) expected << (k ? ", " : "") << jsonString(s.lines[k]);
    expected << "], \"files\": {";
    bool first = true;
    for (const Format& f : kFormats) {
      const std::string name = s.name + "." + f.extension;
      const int32_t r = EM_WriteDoc(s.doc.get(), (dir + "/" + name).c_str(), f.code);
      // A format that fails is reported and left out of the map, so the map names only files whose
      // writing returned EM_OK. The run goes on, and the failure shows in the exit code.
      if (r != EM_OK) {
        std::fprintf(stderr, "%s: format %d failed with %d\n", name.c_str(), f.code, r);
        ++failures;
        continue;
      }
      // The comma depends on first and not on the loop's position, because earlier formats may
      // have been skipped.
      expected << (first ? "" : ", ") << jsonString(std::to_string(f.code)) << ": " << jsonString(name);
      first = false;
    }
    expected << "}}" << (i + 1 < samples.size() ? "," : "") << "\n";
  }
  expected << "}\n";
  return failures ? 1 : 0;
}
