// The layout-preserving plain-text writer: horizontal text on a grid of
// character cells, vertical text after it in reading order, in bytes of the
// stored code pages, UTF-8 or UTF-16.
#include "libs/qxexport/Codepages.h"
#include "libs/qxexport/OutputFile.h"
#include "libs/qxexport/TextLayout.h"
#include "libs/qxexport/qxExportText.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

using namespace qxexport;
using namespace qxexport::text;

namespace {

// A grid larger than this is treated as memory that cannot be had.
constexpr int64_t kMaxTextGridCells = int64_t{1} << 26;

void writeUnit16(std::FILE* f, uint32_t unit) {
  std::fputc(static_cast<int>(unit & 0xFF), f);
  std::fputc(static_cast<int>((unit >> 8) & 0xFF), f);
}

void writeCode(std::FILE* f, uint32_t code, int32_t variant) {
  if (variant == 256) {
    // Codes beyond the 16-bit range are whole code points: a surrogate pair.
    if (code > 0xFFFF && code <= 0x10FFFF) {
      const uint32_t v = code - 0x10000;
      writeUnit16(f, 0xD800 + (v >> 10));
      writeUnit16(f, 0xDC00 + (v & 0x3FF));
    } else {
      writeUnit16(f, code);
    }
    return;
  }
  int shift = 24;
  while (shift > 0 && ((code >> shift) & 0xFF) == 0) shift -= 8;
  for (; shift >= 0; shift -= 8) std::fputc(static_cast<int>((code >> shift) & 0xFF), f);
}

void writeLineEnd(std::FILE* f, int32_t variant) { EM_TEXT_WriteSymbol(f, 10, variant); }

void writePhraseChars(std::FILE* f, const EM_Phrase* p, int32_t variant) {
  for (const EM_Char* c = p->FirstChar; c; c = c->Next) EM_TEXT_WriteChar(f, c, variant);
}

// Writes a phrase list of vertical text: a line end after each line and one
// more after the list.
void writeVerticalList(std::FILE* f, const EM_Phrase* first, int32_t variant) {
  for (const EM_Phrase* p = first; p; p = p->Next) {
    writePhraseChars(f, p, variant);
    if (p->IndentR >= 0 || !p->Next) writeLineEnd(f, variant);
  }
  writeLineEnd(f, variant);
}

void writeVerticalText(std::FILE* f, EM_Layout* page, int32_t variant) {
  for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
    if (b->Type == EM_BLOCK_TEXT) {
      if (b->Text.TextDir != 0 && b->Text.FirstPhrase) writeVerticalList(f, b->Text.FirstPhrase, variant);
    } else if (b->Type == EM_BLOCK_TABLE) {
      for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next)
        if (c->TextDir != 0 && c->FirstPhrase) writeVerticalList(f, c->FirstPhrase, variant);
    }
  }
}

int64_t wrap(int64_t v, int64_t n) {
  const int64_t r = v % n;
  return r < 0 ? r + n : r;
}

// Lays out and writes the grid of one page. EM_ERR_NO_MEMORY when the
// indexes or the grid cannot be allocated.
int32_t writeGrid(std::FILE* f, EM_Layout* page, int32_t variant) {
  PageGrid grid;
  const Prepared prepared = preparePage(page, grid);
  if (prepared == Prepared::NoMemory) return EM_ERR_NO_MEMORY;
  if (prepared == Prepared::NoGrid) return EM_OK;
  placePhrases(grid);
  constructUnits(grid, variant);

  EM_BlockItem* first = page->FirstBlock;
  EM_GridRect* bi = grid.blockIndex.data();
  EM_GridRect* pi = grid.phraseIndex.data();
  EM_TEXT_AdjustBlockIndexH(first, bi, pi, 0, grid.cw);
  EM_TEXT_AdjustSameXBlock(first, bi, pi, grid.cw);
  EM_TEXT_AdjustSameYBlock(first, bi, pi, static_cast<float>(1.2 * grid.rh));
  EM_TEXT_AdjustBlockIndexH(first, bi, pi, 0, grid.cw);

  int64_t cols = 0, rows = 0;
  for (const EM_GridRect& e : grid.blockIndex) {
    cols = std::max<int64_t>(cols, int64_t{e.ColEnd} + 1);
    rows = std::max<int64_t>(rows, int64_t{e.RowEnd} + 1);
  }
  if (cols <= 0 || rows <= 0) return EM_OK;
  if (cols * rows > kMaxTextGridCells) return EM_ERR_NO_MEMORY;

  // Cells hold 0 (empty), a character code (any 32-bit value, so a packed
  // four-byte UTF-8 sequence stays a character) or -1 for the second column
  // of a double-width character.
  std::vector<std::vector<int64_t>> cells;
  try {
    cells.assign(static_cast<size_t>(rows), std::vector<int64_t>(static_cast<size_t>(cols), 0));
  } catch (const std::bad_alloc&) {
    return EM_ERR_NO_MEMORY;
  }
  for (const Unit& u : grid.units) {
    for (const EM_Phrase* p = u.firstPhrase(); p; p = p->Next) {
      const EM_GridRect& e = pi[p->Reserve._1];
      const int64_t row = wrap(e.Row, rows);
      int64_t col = e.Col;
      for (const EM_Char* c = p->FirstChar; c; c = c->Next) {
        std::vector<int64_t>& line = cells[static_cast<size_t>(row)];
        if (c->Data == 0) {
          line[static_cast<size_t>(wrap(col, cols))] = '~';
          col += 1;
        } else if (EM_TEXT_IsDoubleChar(c, variant)) {
          line[static_cast<size_t>(wrap(col, cols))] = c->Data;
          line[static_cast<size_t>(wrap(col + 1, cols))] = -1;
          col += 2;
        } else {
          line[static_cast<size_t>(wrap(col, cols))] = c->Data;
          col += 1;
        }
      }
    }
  }

  std::unique_ptr<EM_Char, void (*)(EM_Char*)> scratch(EM_NewChar(), EM_DeleteChar);
  if (!scratch) return EM_OK;
  for (const std::vector<int64_t>& line : cells) {
    for (int64_t cell : line) {
      if (cell > 0) {
        scratch->Data = static_cast<uint32_t>(cell);
        EM_TEXT_WriteChar(f, scratch.get(), variant);
      } else if (cell == 0) {
        EM_TEXT_WriteSymbol(f, 32, variant);
      }
    }
    writeLineEnd(f, variant);
  }
  return EM_OK;
}

}  // namespace

extern "C" {

int32_t EM_TEXT_WriteSymbol(FILE* file, int32_t symbol, int32_t variant) {
  if (!file) return 0;
  if (symbol != 32 && symbol != 10 && symbol != 12 && symbol != 9) return 0;
  // A line ends in a line feed, as text files do on this system.
  const auto byte = static_cast<uint32_t>(symbol);
  if (variant == 256) writeUnit16(file, byte);
  else std::fputc(static_cast<int>(byte), file);
  return 0;
}

int32_t EM_TEXT_WriteChar(FILE* file, const EM_Char* ch, int32_t variant) {
  if (!file || !ch) return 0;
  writeCode(file, ch->Data, variant);
  return 0;
}

int32_t EM_TEXT_DumpText(EM_Layout* firstPage, int32_t variant, FILE* file) {
  if (!firstPage || !file) return 0;
  if (!(firstPage->flag & EM_FLAG_INDEX_ONLY)) EM_SortBlocks(firstPage);
  const auto writePhrases = [&](const EM_Phrase* p) {
    for (; p; p = p->Next) {
      writePhraseChars(file, p, variant);
      if (p->IndentR != -1) writeLineEnd(file, variant);
    }
  };
  for (EM_Layout* page = firstPage; page; page = page->Next) {
    for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) {
      if (b->Type == EM_BLOCK_TEXT) {
        writePhrases(b->Text.FirstPhrase);
      } else if (b->Type == EM_BLOCK_TABLE) {
        // The separator goes before a cell: a tab within a row, a line end
        // where a new row begins.
        bool firstCell = true;
        uint32_t row = 0;
        for (EM_Cell* c = b->Table.FirstCell; c; c = c->Next) {
          if (!firstCell) {
            if (c->RowIndex != row) writeLineEnd(file, variant);
            else EM_TEXT_WriteSymbol(file, 9, variant);
          }
          firstCell = false;
          row = c->RowIndex;
          writePhrases(c->FirstPhrase);
        }
      } else {
        continue;
      }
      writeLineEnd(file, variant);
      writeLineEnd(file, variant);
    }
  }
  return 0;
}

int32_t EM_TEXT_WriteHeader(EM_Document* doc, const char* path, int32_t variant) {
  if (!doc || !path) return EM_ERR_MISSING;
  const int32_t r = encodeForFile(doc, variant);
  if (r != EM_OK) return r;
  OutputFile out(path, "w+b");
  if (!out.ok()) return EM_ERR_OPEN;
  if (variant == 255) std::fwrite("\xEF\xBB\xBF", 1, 3, out.get());
  else if (variant == 256) std::fwrite("\xFF\xFE", 1, 2, out.get());
  return static_cast<int16_t>(out.close());
}

int32_t EM_TEXT_WriteBody(EM_Document* doc, const char* path, int32_t variant) {
  if (!doc || !path) return EM_ERR_MISSING;
  OutputFile out(path, "a+b");
  if (!out.ok()) return EM_ERR_OPEN;
  std::FILE* f = out.get();
  EM_Layout* first = doc->FirstPage;
  if (first && (first->flag & EM_FLAG_TEXT_DUMP)) {
    EM_TEXT_DumpText(first, variant, f);
    out.close();
    return EM_OK;
  }
  for (EM_Layout* page = first; page; page = page->Next) {
    const int32_t r = writeGrid(f, page, variant);
    if (r != EM_OK) return r;
    writeLineEnd(f, variant);
    writeVerticalText(f, page, variant);
    if (page->Next) EM_TEXT_WriteSymbol(f, 12, variant);
  }
  out.close();
  return EM_OK;
}

int32_t EM_TEXT_WriteTail(EM_Document*, const char*, int32_t) { return EM_OK; }

}  // extern "C"
