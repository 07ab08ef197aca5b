// Writing speed of the export library: a 200-page document in every format,
// in milliseconds per page beside the plain-text writer, built the way the
// engine builds its pages (a phrase per line, a character at a time); and a
// one-row table of 3000 columns.
#include "libs/qxexport/qxExport.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// page() picks words by an index taken modulo 14, the number of entries here, so adding or
// dropping a word means changing that number too.
const char* kWords[] = {"Annual", "report", "on", "document", "imaging,", "with", "figures", "1,234.00", "and",
                        "notes", "from", "the", "scanning", "team."};

// Characters stand cw apart, and each box is drawn in by 1 on every side, so cw and h must be
// above 2 or the unsigned subtraction wraps round. With cw 26 and h 44 a box is 24 by 42 and the
// font size is 44 * 3 / 4 = 33.
EM_Phrase* line(const std::string& text, uint32_t x, uint32_t y, uint32_t cw, uint32_t h) {
  EM_Phrase* p = EM_NewPhrase();
  p->LocalX = x;
  p->LocalY = y;
  p->Width = cw * static_cast<uint32_t>(text.size());
  p->Height = h;
  p->FontSize = h * 3 / 4;
  p->IndentT = p->IndentL = p->IndentR = 0;
  uint32_t cx = x;
  // Reading the bytes as unsigned char keeps one above 127 from turning negative on its way into
  // Data.
  for (unsigned char ch : text) {
    EM_Char* c = EM_NewChar();
    c->Data = ch;
    c->LocalX = cx + 1;
    c->LocalY = y + 1;
    c->Width = cw - 2;
    c->Height = h - 2;
    c->FontSize = p->FontSize;
    EM_AddCharToPhrase(p, c);
    cx += cw;
  }
  return p;
}

// A page of two columns of 40 lines under a heading.
EM_Layout* page(int number) {
  EM_Layout* page = EM_NewPage();
  page->Width = 2480;
  page->Height = 3508;
  page->Dpi = 300;
  EM_BlockItem* heading = EM_NewBlock(EM_BLOCK_TEXT);
  heading->LocalX = 200;
  heading->LocalY = 150;
  heading->Width = 2000;
  heading->Height = 80;
  EM_Phrase* h = line("Annual Report on Document Imaging, page " + std::to_string(number), 200, 150, 40, 80);
  h->FontStyle = 1;
  EM_AddPhraseToText(heading, h);
  EM_AddBlockToPage(page, heading);
  for (int col = 0; col < 2; ++col) {
    EM_BlockItem* b = EM_NewBlock(EM_BLOCK_TEXT);
    // The columns start at 200 and 1300, so the right one ends at 2300 on a page 2480 wide.
    b->LocalX = static_cast<uint32_t>(200 + col * 1100);
    b->LocalY = 300;
    b->Width = 1000;
    b->Height = 40 * 70;
    for (int l = 0; l < 40; ++l) {
      std::string text;
      for (int w = 0; text.size() < 38; ++w) text += std::string(kWords[(l * 7 + w * 3 + number) % 14]) + " ";
      text.resize(38);
      EM_AddPhraseToText(b, line(text, b->LocalX, static_cast<uint32_t>(300 + l * 70), 26, 44));
    }
    EM_AddBlockToPage(page, b);
  }
  return page;
}

// Pages are numbered from 1, and the number changes both the heading and the words, so
// neighbouring pages differ.
EM_Document* document(int pages) {
  EM_Document* doc = EM_NewDoc();
  for (int n = 1; n <= pages; ++n) EM_AddPageToDoc(doc, page(n));
  return doc;
}

// Cells keep 16-bit positions, so a table this wide fits the page only in
// narrow columns of small type: `pitch` points per column, `cw` per letter.
EM_Document* wideTable(int columns, uint32_t pitch, uint32_t cw, uint32_t h) {
  EM_Document* doc = EM_NewDoc();
  EM_Layout* p = EM_NewPage();
  p->Width = static_cast<uint32_t>(columns) * pitch + 100;
  p->Height = 400;
  EM_BlockItem* t = EM_NewBlock(EM_BLOCK_TABLE);
  t->LocalX = 10;
  t->LocalY = 10;
  t->Width = static_cast<uint32_t>(columns) * pitch;
  t->Height = 2 * h;
  for (int c = 0; c < columns; ++c) {
    EM_Cell* cell = EM_NewCell();
    cell->RowIndex = 1;
    cell->ColIndex = static_cast<uint16_t>(c + 1);
    // The largest position must stay below 65536 or the cast cuts it. 3000 columns of 21 put the
    // last cell at 10 + 2999 * 21 = 62989, and 1000 columns of 60 put it at 59950.
    cell->Left = static_cast<uint16_t>(10 + static_cast<uint32_t>(c) * pitch);
    cell->Top = 10;
    cell->Width = static_cast<uint16_t>(pitch);
    cell->Height = static_cast<uint16_t>(2 * h);
    // The column number is the cell's text, set in by half a letter. "2999" at 4 per letter takes
    // 16 and starts 2 in, so it ends at 18 of the 21 available.
    EM_AddPhraseToCell(cell, line(std::to_string(c), cell->Left + cw / 2, 10 + h / 2, cw, h));
    EM_AddCellToTable(t, cell);
  }
  EM_AddBlockToPage(p, t);
  EM_AddPageToDoc(doc, p);
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
  // mkdtemp writes the folder's name over the six X's, so this must be a writable array; folder
  // then points into it.
  char folderTemplate[] = "/tmp/qxexport-bench-XXXXXX";
  const char* folder = ::mkdtemp(folderTemplate);
  if (!folder) return 1;

  const Clock::time_point built = Clock::now();
  // One document serves each format below, so building it is timed apart from writing it.
  EM_Document* doc = document(pages);
  std::printf("building %d pages: %.2f ms/page\n", pages, msSince(built) / pages);

  struct Format {
    int code;
    const char* name;
  };
  // Plain text has to stay first: its time is the divisor for the ratios of the formats after it.
  const Format formats[] = {{1, "text"},       {11, "text UTF-8"}, {12, "text UTF-16"}, {2, "RTF"},
                            {17, "RTF frames"}, {18, "RTFD"},       {3, "HTML"},        {15, "HTML UTF-8"},
                            {4, "CSS"},         {16, "CSS UTF-8"},  {6, "CSV"},         {13, "CSV UTF-8"},
                            {7, "SYLK"},        {8, "Excel"}};
  double textMs = 0;
  for (const Format& f : formats) {
    const std::string path = std::string(folder) + "/doc." + std::to_string(f.code);
    const Clock::time_point t = Clock::now();
    const int32_t status = EM_WriteDoc(doc, path.c_str(), f.code);
    const double ms = msSince(t) / pages;
    if (f.code == 1) textMs = ms;
    std::printf("%-12s %8.2f ms/page  %6.1fx text  status %d\n", f.name, ms, textMs > 0 ? ms / textMs : 0.0, status);
  }
  EM_DeleteDoc(doc);

  struct Wide {
    int columns;
    uint32_t pitch, cw, h;
  };
  for (const Wide& w : {Wide{1000, 60, 10, 20}, Wide{3000, 21, 4, 8}}) {
    for (int code : {1, 6}) {
      // A new table is built for each format before the clock starts, so only the writing is
      // measured.
      EM_Document* table = wideTable(w.columns, w.pitch, w.cw, w.h);
      const std::string path = std::string(folder) + "/table." + std::to_string(code);
      const Clock::time_point t = Clock::now();
      const int32_t status = EM_WriteDoc(table, path.c_str(), code);
      std::printf("%d-column table, format %d: %.3f s  status %d\n", w.columns, code, msSince(t) / 1000, status);
      EM_DeleteDoc(table);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
