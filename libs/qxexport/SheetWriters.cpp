// Spreadsheet-style writers: comma-separated values, the symbolic link
// format SYLK and an Excel worksheet in BIFF4 records. They keep no layout:
// a text block is one field or one cell, a table is written cell by cell.
#include "libs/qxexport/Codepages.h"
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/OutputFile.h"
#include "libs/qxexport/qxExportText.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>
#include <cstdio>
#include <cstring>
#include <string>

using namespace qxexport;

extern "C" {

const uint8_t kBIFF_BOF[10] = {0x09, 0x04, 0x06, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
const uint8_t kBIFF_Font[12] = {0x31, 0x02, 0x07, 0x00, 0xC8, 0x00, 0x00, 0x00, 0xFF, 0x7F, 0x0D, 0x00};
const uint8_t kBIFF_XF[16] = {0x43, 0x04, 0x0C, 0x00, 0x01, 0x00, 0x01, 0x00,
                              0x00, 0xFD, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const uint8_t kBIFF_DIM[16] = {0x00, 0x02, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00,
                               0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
const uint8_t kBIFF_Lable[12] = {0x04, 0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const uint8_t kBIFF_EOF[4] = {0x0A, 0x00, 0x00, 0x00};

}  // extern "C"

namespace {

// The bytes of a code, most significant non-zero byte first (0 gives one
// zero byte).
void appendCodeBytes(std::string& out, uint32_t code) {
  int shift = 24;
  while (shift > 0 && ((code >> shift) & 0xFF) == 0) shift -= 8;
  for (; shift >= 0; shift -= 8) out.push_back(static_cast<char>((code >> shift) & 0xFF));
}

void put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void writeBytes(std::FILE* f, const std::string& s) {
  if (!s.empty()) std::fwrite(s.data(), 1, s.size(), f);
}

// ---- CSV ----

// One unit of the output: a 16-bit little-endian code unit in mode 256,
// else the character's bytes.
void csvAscii(std::string& out, char c, int32_t mode) {
  out.push_back(c);
  if (mode == 256) out.push_back('\0');
}

void csvCode(std::string& out, uint32_t code, int32_t mode) {
  if (mode != 256) {
    appendCodeBytes(out, code);
    return;
  }
  if (code > 0xFFFF && code <= 0x10FFFF) {  // a whole code point: surrogate pair
    const uint32_t v = code - 0x10000;
    put16(out, 0xD800 + (v >> 10));
    put16(out, 0xDC00 + (v & 0x3FF));
  } else {
    put16(out, code);
  }
}

void csvLineBreak(std::string& out, int32_t mode);

// The characters of one phrase inside a quoted field.
void csvPhraseText(std::string& out, const EM_Phrase* p, int32_t mode) {
  for (const EM_Char* c = p->FirstChar; c; c = c->Next) {
    if (c->Data == '\n') {
      csvLineBreak(out, mode);  // quoted fields hold line breaks and commas as they are
    } else if (c->Data == '"') {
      csvAscii(out, '"', mode);
      csvAscii(out, '"', mode);
    } else {
      csvCode(out, c->Data, mode);
    }
  }
}

void csvLineBreak(std::string& out, int32_t mode) {
  csvAscii(out, '\r', mode);
  csvAscii(out, '\n', mode);
}

// All phrases of a text block or a cell as one quoted field; the lines are
// separated by a line break inside the field, while a phrase that continues
// its line in the next one (IndentR -1) runs straight on into it.
void csvField(std::string& out, const EM_Phrase* first, int32_t mode) {
  if (!first) return;
  csvAscii(out, '"', mode);
  // A field a spreadsheet would take for a formula is marked as text with a
  // leading apostrophe.
  const EM_Char* lead = nullptr;
  for (const EM_Phrase* p = first; p && !lead; p = p->Next) lead = p->FirstChar;
  if (lead && (lead->Data == '=' || lead->Data == '+' || lead->Data == '-' || lead->Data == '@'))
    csvAscii(out, '\'', mode);
  for (const EM_Phrase* p = first; p; p = p->Next) {
    csvPhraseText(out, p, mode);
    if (p->Next && p->IndentR != -1) csvLineBreak(out, mode);
  }
  csvAscii(out, '"', mode);
}

// Borders are numbered from the cells' 16-bit positions in lists of 1024:
// a table reaching past either cannot be numbered from its geometry without
// scrambling its cells, so it keeps the numbers its cells came with.
bool numberableByGeometry(const EM_BlockItem* b) {
  std::set<uint16_t> lefts, tops;
  for (const EM_Cell* c = b->Table.FirstCell; c; c = c->Next) {
    lefts.insert(c->Left);
    tops.insert(c->Top);
    if (int32_t{c->Left} + c->Width > INT16_MAX || int32_t{c->Top} + c->Height > INT16_MAX ||
        lefts.size() >= 1022 || tops.size() >= 1022)
      return false;
  }
  return true;
}

void prepareTable(EM_BlockItem* b) {
  if (numberableByGeometry(b)) {
    EM_FixTableIndex(b);
    EM_SortTableCell(b);
    return;
  }
  listsEdited();
  std::vector<EM_Cell*> cells;
  for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) cells.push_back(c);
  std::stable_sort(cells.begin(), cells.end(), [](const EM_Cell* x, const EM_Cell* y) {
    return x->RowIndex != y->RowIndex ? x->RowIndex < y->RowIndex : x->ColIndex < y->ColIndex;
  });
  b->Table.RowCount = b->Table.ColCount = 0;
  EM_Cell** slot = &b->Table.FirstCell;
  for (EM_Cell* c : cells) {
    b->Table.RowCount = std::max(b->Table.RowCount, c->RowIndex);
    b->Table.ColCount = std::max(b->Table.ColCount, c->ColIndex);
    *slot = c;
    slot = &c->Next;
  }
  *slot = nullptr;
}

// Rows and columns of the first page as SYLK and Excel count them.
void countSheet(EM_Layout* page, int32_t& rows, int32_t& cols) {
  rows = 0;
  cols = 0;
  for (EM_BlockItem* b = page ? page->FirstBlock : nullptr; b; b = b->Next) {
    if (b->Type == EM_BLOCK_TEXT) {
      rows += 1;
      cols = std::max(cols, 1);
    } else if (b->Type == EM_BLOCK_TABLE) {
      prepareTable(b);
      rows += b->Table.RowCount;
      cols = std::max<int32_t>(cols, b->Table.ColCount);
    }
  }
}

// ---- SYLK ----

int32_t slkChars(std::string& out, const EM_Char* c, int32_t limit) {
  int32_t n = 0;
  for (; c && n < limit; c = c->Next, ++n) {
    if (c->Data == '\n') {
      out += "\x1B :";
    } else if (c->Data < 32) {
      out.push_back(' ');
    } else if (c->Data == ';') {
      out += ";;";
    } else {
      appendCodeBytes(out, c->Data);
    }
  }
  return n;
}

void slkCell(std::string& out, const EM_Phrase* first, int32_t column, int32_t row, int32_t border) {
  if (!first) return;
  out += "F;";
  if (border) {
    out += 'S';
    if (border & 4) out += 'L';
    if (border & 8) out += 'R';
    if (border & 1) out += 'T';
    if (border & 2) out += 'B';
    out += ';';
  }
  char head[64];
  std::snprintf(head, sizeof head, "M%1d;Y%d;X%d\nC;K\"", first->Reserve._1 % 10, row, column);
  out += head;
  // Every character is kept; the lines of a block are separated by the
  // format's line break within a cell.
  for (const EM_Phrase* p = first; p; p = p->Next) {
    slkChars(out, p->FirstChar, INT32_MAX);
    if (p->Next && p->IndentR != -1) out += "\x1B :";
  }
  out += "\"\n";
}

// ---- Excel ----

void xlsLabel(std::string& out, uint16_t row, uint16_t column, uint16_t format, const std::string& text) {
  put16(out, 0x0204);
  put16(out, static_cast<uint32_t>(text.size() + 8));
  put16(out, row);
  put16(out, column);
  put16(out, format);
  put16(out, static_cast<uint32_t>(text.size()));
  out += text;
}

// The cell format of a phrase: one format record per font, counted from 0,
// while font numbers count from 1.
uint16_t formatOf(const EM_Phrase* p) { return p->Reserve._1 > 0 ? static_cast<uint16_t>(p->Reserve._1 - 1) : 0; }

// A label record holds at most this many bytes of text.
constexpr size_t kLabelLimit = 255;

// The labels of a block or cell, starting at `column` of `row`. Each line
// stays whole in one label, the lines of a label apart by a line feed (the
// cell's own line break); a line that would not fit in what the label has
// left starts the next label, in the next column of the same row, and only
// a line longer than a label holds is cut, between two characters.
void xlsLabels(std::string& out, const EM_Phrase* first, uint16_t& column, uint16_t row) {
  if (!first || !first->FirstChar) return;
  std::string text;
  uint16_t format = formatOf(first);
  const auto flush = [&]() {
    if (text.empty()) return;
    xlsLabel(out, row, column, format, text);
    ++column;
    text.clear();
  };
  std::string line;
  uint16_t lineFormat = formatOf(first);
  const auto endLine = [&]() {
    if (!text.empty() && text.size() + 1 + line.size() > kLabelLimit) flush();
    if (text.empty()) format = lineFormat;
    else text.push_back('\n');
    text += line;
    line.clear();
  };
  bool lineStart = true;
  for (const EM_Phrase* p = first; p; p = p->Next) {
    if (lineStart) lineFormat = formatOf(p);
    for (const EM_Char* c = p->FirstChar; c; c = c->Next) {
      // A zero byte would end the text for some readers: a cell that holds
      // a character never reads empty.
      const std::string bytes = codeBytes(c->Data == 0 ? kStandIn : c->Data);
      if (line.size() + bytes.size() > kLabelLimit) {
        flush();
        std::swap(text, line);
        format = lineFormat;
        flush();
      }
      line += bytes;
    }
    // A phrase that continues its line in the next one (IndentR -1) runs
    // straight on.
    lineStart = !(p->Next && p->IndentR == -1);
    if (lineStart) endLine();
  }
  if (!line.empty()) endLine();
  flush();
}

}  // namespace

extern "C" {

// ---- CSV ----

int32_t EM_CSV_WriteHeader(EM_Document* doc, const char* path, int32_t mode) {
  if (!doc || !path) return EM_ERR_MISSING;
  const int32_t r = encodeForFile(doc, mode);
  if (r != EM_OK) return r;
  OutputFile out(path, "w+");
  if (!out.ok()) return EM_ERR_OPEN;
  // A byte-order mark tells spreadsheets the Unicode encoding.
  if (mode == 256) std::fwrite("\xFF\xFE", 1, 2, out.get());
  else if (mode == 255) std::fwrite("\xEF\xBB\xBF", 1, 3, out.get());
  const int32_t closed = out.close();
  if (closed != EM_OK) return closed;
  if (doc->FirstPage) EM_SortBlocks(doc->FirstPage);
  return EM_OK;
}

int32_t EM_CSV_WritePhrase(FILE* file, const EM_Phrase* phrase, int32_t mode) {
  if (!file || !phrase) return 0;
  std::string out;
  csvAscii(out, '"', mode);
  csvPhraseText(out, phrase, mode);
  csvAscii(out, '"', mode);
  writeBytes(file, out);
  return 0;
}

int32_t EM_CSV_WriteBody(EM_Document* doc, const char* path, int32_t mode) {
  if (!doc || !path) return EM_ERR_MISSING;
  OutputFile file(path, "a+b");
  if (!file.ok()) return EM_ERR_OPEN;
  std::string out;
  for (EM_Layout* page = doc->FirstPage; page; page = page->Next) {
    for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
      if (b->Type == EM_BLOCK_TEXT) {
        csvField(out, b->Text.FirstPhrase, mode);
      } else if (b->Type == EM_BLOCK_TABLE) {
        prepareTable(b);
        for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) {
          csvField(out, c->FirstPhrase, mode);
          if (!c->Next) break;
          if (c->Next->RowIndex == c->RowIndex) csvAscii(out, ',', mode);
          else csvLineBreak(out, mode);
        }
      }
      csvLineBreak(out, mode);
      csvLineBreak(out, mode);
    }
    csvLineBreak(out, mode);
    csvLineBreak(out, mode);
  }
  writeBytes(file.get(), out);
  return file.close();
}

int32_t EM_CSV_WriteTail(EM_Document*, const char*, int32_t) { return EM_OK; }

// ---- SYLK ----

int32_t EM_SLK_Write_Byte(const EM_Char* first, FILE* file, int32_t limit) {
  std::string out;
  const int32_t n = slkChars(out, first, limit);
  if (file) writeBytes(file, out);
  return n;
}

int32_t EM_SLK_Write_PhraseL(const EM_Phrase* first, int32_t column, int32_t row, int32_t borderFlags, FILE* file) {
  if (!file) return 0;
  std::string out;
  slkCell(out, first, column, row, borderFlags);
  writeBytes(file, out);
  return 0;
}

int32_t EM_SLK_WriteHeader(EM_Document* doc, const char* path, int32_t) {
  if (!doc || !path) return EM_ERR_MISSING;
  // One encoding for the whole file: UTF-8, which spreadsheets on this
  // system read SYLK in.
  const int32_t encoded = encodeForFile(doc, 255);
  if (encoded != EM_OK) return encoded;
  OutputFile file(path, "w+");
  if (!file.ok()) return EM_ERR_OPEN;
  std::string out = "ID;PWXL;N;E\n";
  EM_Layout* page = doc->FirstPage;
  if (page) {
    EM_IndexFont(page, &page->FontT, 3);
    char line[128];
    for (const EM_FontItem* f = page->FontT; f; f = f->Next) {
      std::snprintf(line, sizeof line, "P;F%s;M%d\n", f->Name, 20 * f->Size);
      out += line;
    }
  }
  int32_t rows = 0, cols = 0;
  countSheet(page, rows, cols);
  if (rows > 0) {
    char line[96];
    std::snprintf(line, sizeof line, "B;Y%d;X%d;D0 0 %d %d\n", rows, cols, rows - 1, cols > 0 ? cols - 1 : 0);
    out += line;
  }
  writeBytes(file.get(), out);
  return file.close();
}

int32_t EM_SLK_WriteBody(EM_Document* doc, const char* path, int32_t) {
  if (!doc || !path) return EM_ERR_MISSING;
  OutputFile file(path, "a+");
  if (!file.ok()) return EM_ERR_OPEN;
  std::string out;
  uint16_t r = 0;
  for (EM_BlockItem* b = doc->FirstPage ? doc->FirstPage->FirstBlock : nullptr; b; b = b->Next) {
    if (b->Type == EM_BLOCK_TEXT) {
      ++r;
      slkCell(out, b->Text.FirstPhrase, 1, r, 0);
    } else if (b->Type == EM_BLOCK_TABLE) {
      prepareTable(b);
      for (const EM_Cell* c = b->Table.FirstCell; c; c = c->Next)
        slkCell(out, c->FirstPhrase, c->ColIndex, static_cast<uint16_t>(c->RowIndex + r), 0);
      r = static_cast<uint16_t>(r + b->Table.RowCount);
    }
  }
  writeBytes(file.get(), out);
  return file.close();
}

int32_t EM_SLK_WriteTail(EM_Document* doc, const char* path, int32_t) {
  if (!doc || !path) return EM_ERR_MISSING;
  OutputFile file(path, "a+");
  if (!file.ok()) return EM_ERR_OPEN;
  std::fputs("E\n", file.get());
  return file.close();
}

// ---- Excel ----

int32_t EM_XLS_Write_PhraseL(const EM_Phrase* first, uint16_t* column, uint16_t row, FILE* file, int32_t) {
  if (!column || !file) return 0;
  std::string out;
  xlsLabels(out, first, *column, row);
  writeBytes(file, out);
  return 0;
}

int32_t EM_XLS_WriteHeader(EM_Document* doc, const char* path, int32_t) {
  if (!doc || !path || !*path) return EM_ERR_MISSING;
  // Labels are bytes of one code page, named in the code-page record.
  const int32_t charSet = fileCharSet(doc);
  encodeDocumentTo(doc, charSet, kStandIn);
  std::string out(reinterpret_cast<const char*>(kBIFF_BOF), sizeof kBIFF_BOF);
  put16(out, 0x0042);
  put16(out, 2);
  put16(out, static_cast<uint32_t>(windowsCodePageOf(charSet)));
  EM_Layout* page = doc->FirstPage;
  if (page) {
    EM_IndexFont(page, &page->FontT, 1);
    for (const EM_FontItem* f = page->FontT; f; f = f->Next) {
      const size_t len = strnlen(f->Name, sizeof f->Name - 1);
      put16(out, 0x0231);
      put16(out, static_cast<uint32_t>(len + 7));
      put16(out, static_cast<uint32_t>(f->Size) * 20);
      put16(out, 0);
      put16(out, 0x7FFF);
      out.push_back(static_cast<char>(len));
      out.append(f->Name, len);
    }
    uint16_t index = 0;
    for (const EM_FontItem* f = page->FontT; f; f = f->Next, ++index) {
      std::string xf(reinterpret_cast<const char*>(kBIFF_XF), sizeof kBIFF_XF);
      // Readers number fonts without index 4: the fifth font record is 5.
      const uint16_t font = index < 4 ? index : static_cast<uint16_t>(index + 1);
      xf[4] = static_cast<char>(font & 0xFF);
      xf[5] = static_cast<char>(font >> 8);
      out += xf;
    }
  }
  const auto dimOffset = static_cast<uint16_t>(out.size());
  int32_t rows = 0, cols = 0;
  countSheet(page, rows, cols);
  // A worksheet of this kind holds 256 columns and 16384 rows.
  if (cols > 256 || rows > 16384) return EM_ERR_TOO_LARGE;
  put16(out, 0x0200);
  put16(out, 10);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(rows));
  put16(out, 0);
  put16(out, static_cast<uint32_t>(cols));
  put16(out, 0);
  // The body finds the dimensions record through the BOF's last field.
  out[8] = static_cast<char>(dimOffset & 0xFF);
  out[9] = static_cast<char>(dimOffset >> 8);

  OutputFile file(path, "w+b");
  if (!file.ok()) return EM_ERR_OPEN;
  writeBytes(file.get(), out);
  return file.close();
}

int32_t EM_XLS_WriteBody(EM_Document* doc, const char* path, int32_t) {
  if (!doc || !path || !*path) return EM_ERR_MISSING;
  uint16_t dimOffset = 0;
  if (std::FILE* in = std::fopen(path, "rb")) {
    unsigned char head[10];
    if (std::fread(head, 1, sizeof head, in) == sizeof head) dimOffset = static_cast<uint16_t>(head[8] | (head[9] << 8));
    std::fclose(in);
  }
  int32_t m = 1;
  {
    OutputFile file(path, "a+b");
    if (!file.ok()) return EM_ERR_OPEN;
    std::string out;
    uint16_t r = 0;
    for (EM_BlockItem* b = doc->FirstPage ? doc->FirstPage->FirstBlock : nullptr; b; b = b->Next) {
      if (b->Type == EM_BLOCK_TABLE) {
        prepareTable(b);
        m = std::max<int32_t>(m, b->Table.ColCount);
        // Table rows are numbered from 1, so the table's last row is
        // r + RowCount: what follows starts below it, not on it.
        int32_t next = r + b->Table.RowCount;
        for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) {
          const auto row = static_cast<uint16_t>(c->RowIndex + r);
          xlsLabels(out, c->FirstPhrase, c->ColIndex, row);
          next = std::max<int32_t>(next, row + 1);
        }
        r = static_cast<uint16_t>(next);
      } else if (b->Type == EM_BLOCK_TEXT) {
        uint16_t column = 0;
        xlsLabels(out, b->Text.FirstPhrase, column, r);
        m = std::max<int32_t>(m, column);
        ++r;
      }
    }
    writeBytes(file.get(), out);
    const int32_t closed = file.close();
    if (closed != EM_OK) return closed;
  }
  if (dimOffset == 0) return EM_OK;
  std::FILE* f = std::fopen(path, "r+b");
  if (!f) return EM_OK;
  const unsigned char bound[2] = {static_cast<unsigned char>((m + 1) & 0xFF),
                                  static_cast<unsigned char>(((m + 1) >> 8) & 0xFF)};
  if (std::fseek(f, dimOffset + 10, SEEK_SET) == 0) std::fwrite(bound, 1, 2, f);
  std::fclose(f);
  return EM_OK;
}

int32_t EM_XLS_WriteTail(EM_Document* doc, const char* path, int32_t) {
  if (!doc || !path || !*path) return EM_ERR_MISSING;
  OutputFile file(path, "a+b");
  if (!file.ok()) return EM_ERR_OPEN;
  std::fwrite(kBIFF_EOF, 1, sizeof kBIFF_EOF, file.get());
  return file.close();
}

}  // extern "C"
