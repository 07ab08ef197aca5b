// The export document: creating, linking, finding and deleting its records.
#include "libs/qxexport/Lists.h"
#include "libs/qxexport/qxExport.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_set>

namespace {

template <typename T>
T* zeroed() {
  return static_cast<T*>(std::calloc(1, sizeof(T)));
}

void setWhite(EM_Color& c) { c.R = c.G = c.B = 255; }

// The list a character or cell was last appended to, and where it ended.
// Valid while nothing was deleted or relinked since (the generation) and the
// list still starts and ends where it did.
uint64_t gGeneration = 1;

struct CharTail {
  uint64_t generation = 0;
  EM_Phrase* phrase = nullptr;
  EM_Char* first = nullptr;
  EM_Char* last = nullptr;
} gCharTail;

struct PositionHash {
  size_t operator()(uint32_t v) const { return std::hash<uint32_t>()(v); }
};

struct CellTail {
  uint64_t generation = 0;
  EM_BlockItem* block = nullptr;
  EM_Cell* first = nullptr;
  EM_Cell* last = nullptr;
  std::unordered_set<uint32_t, PositionHash> taken;  // (row << 16) | column
} gCellTail;

uint32_t positionOf(const EM_Cell* c) { return (uint32_t{c->RowIndex} << 16) | c->ColIndex; }

}  // namespace

namespace qxexport {
void listsEdited() { ++gGeneration; }
}  // namespace qxexport

extern "C" {

EM_Document* EM_NewDoc(void) { return zeroed<EM_Document>(); }

EM_Layout* EM_NewPage(void) {
  auto* page = zeroed<EM_Layout>();
  if (!page) return nullptr;
  page->PageCount = 1;
  setWhite(page->BKColor);
  page->flag = 2;
  return page;
}

EM_BlockItem* EM_NewBlock(uint32_t kind) {
  auto* block = zeroed<EM_BlockItem>();
  if (!block) return nullptr;
  switch (kind) {
    case EM_BLOCK_TEXT:
      block->Text.FontAdjust = 3;
      break;
    case EM_BLOCK_IMAGE:
      block->Image.Scale = 100;
      block->Image.DataType = 1;
      block->Image.Layer = 1;
      break;
    case EM_BLOCK_TABLE:
      block->Table.BordWidth = 1;
      break;
    case EM_BLOCK_LINE:
      block->Line.LineWidth = 10;
      break;
    default:
      return block;  // no kind: Type 0 and no kind defaults
  }
  block->Type = kind;
  return block;
}

EM_Cell* EM_NewCell(void) {
  auto* cell = zeroed<EM_Cell>();
  if (!cell) return nullptr;
  cell->RowSpan = 1;
  cell->ColSpan = 1;
  cell->AlignX = 3;
  cell->AlignY = 0;
  cell->BordFlag = 15;
  setWhite(cell->BkColor);
  return cell;
}

EM_Phrase* EM_NewPhrase(void) {
  auto* phrase = zeroed<EM_Phrase>();
  if (!phrase) return nullptr;
  phrase->IndentT = phrase->IndentL = phrase->IndentR = -1;
  phrase->FontSize = 12;
  return phrase;
}

EM_Char* EM_NewChar(void) {
  auto* ch = zeroed<EM_Char>();
  if (!ch) return nullptr;
  ch->FontSize = 12;
  return ch;
}

void EM_AddPageToDoc(EM_Document* doc, EM_Layout* page) {
  if (!doc || !page) return;
  qxexport::appendTo(doc->FirstPage, page);
  doc->PageNum = static_cast<uint16_t>(qxexport::countOf(doc->FirstPage));
}

void EM_AddBlockToPage(EM_Layout* page, EM_BlockItem* block) {
  if (!page || !block) return;
  qxexport::appendTo(page->FirstBlock, block);
}

void EM_AddPhraseToText(EM_BlockItem* block, EM_Phrase* phrase) {
  if (!block || !phrase) return;
  if (block->Type == EM_BLOCK_NONE) block->Type = EM_BLOCK_TEXT;
  if (block->Type != EM_BLOCK_TEXT) return;
  qxexport::appendTo(block->Text.FirstPhrase, phrase);
}

int32_t EM_AddCellToTable(EM_BlockItem* block, EM_Cell* cell) {
  if (!block || !cell) return EM_OK;
  if (block->Type == EM_BLOCK_NONE) block->Type = EM_BLOCK_TABLE;
  if (block->Type != EM_BLOCK_TABLE) return EM_OK;
  // Only a cell at a position already taken is refused. (A lookup by
  // EM_FindCell would treat index 0 and -1 as "smallest"/"largest" and refuse
  // distinct positions, losing cells.)
  CellTail& t = gCellTail;
  const bool valid = t.generation == gGeneration && t.block == block && t.first == block->Table.FirstCell &&
                     t.last && !t.last->Next;
  if (!valid) {
    t.generation = gGeneration;
    t.block = block;
    t.first = block->Table.FirstCell;
    t.last = nullptr;
    t.taken.clear();
    for (EM_Cell* c = block->Table.FirstCell; c; c = c->Next) {
      t.taken.insert(positionOf(c));
      t.last = c;
    }
  }
  if (!t.taken.insert(positionOf(cell)).second) return EM_ERR_MISSING;
  cell->Next = nullptr;
  if (t.last) t.last->Next = cell;
  else block->Table.FirstCell = t.first = cell;
  t.last = cell;
  return EM_OK;
}

void EM_AddPhraseToCell(EM_Cell* cell, EM_Phrase* phrase) {
  if (!cell || !phrase) return;
  qxexport::appendTo(cell->FirstPhrase, phrase);
}

void EM_AddCharToPhrase(EM_Phrase* phrase, EM_Char* ch) {
  if (!phrase || !ch) return;
  CharTail& t = gCharTail;
  if (t.generation == gGeneration && t.phrase == phrase && t.first == phrase->FirstChar && t.last && !t.last->Next &&
      t.last != ch) {
    t.last->Next = ch;
  } else {
    qxexport::appendTo(phrase->FirstChar, ch);
    t.generation = gGeneration;
    t.phrase = phrase;
    t.first = phrase->FirstChar;
  }
  t.last = ch;
}

EM_Cell* EM_FindCell(EM_BlockItem* block, int32_t row, int32_t col) {
  if (!block || block->Type != EM_BLOCK_TABLE) return nullptr;
  EM_Cell* first = block->Table.FirstCell;
  if (!first) return nullptr;

  if (row < -1 || col < -1) {
    EM_Cell* last = first;
    while (last->Next) last = last->Next;
    return last;
  }
  EM_Cell* best = nullptr;
  if (row > 0) {
    for (EM_Cell* c = first; c; c = c->Next) {
      if (c->RowIndex != row) continue;
      if (col > 0) {
        if (c->ColIndex == col) return c;
      } else if (!best || (col == 0 ? c->ColIndex < best->ColIndex : c->ColIndex > best->ColIndex)) {
        best = c;
      }
    }
    return best;
  }
  // row is 0 or -1
  if (col > 0) {
    for (EM_Cell* c = first; c; c = c->Next) {
      if (c->ColIndex != col) continue;
      if (!best || (row == 0 ? c->RowIndex < best->RowIndex : c->RowIndex > best->RowIndex)) best = c;
    }
    return best;
  }
  if (row == -1) {
    for (EM_Cell* c = first; c; c = c->Next)
      if (!best || c->RowIndex > best->RowIndex) best = c;
    return best;
  }
  // row 0
  if (col == -1) return first;
  best = first;
  for (EM_Cell* c = first->Next; c; c = c->Next)
    if (c->RowIndex < best->RowIndex && c->ColIndex < best->ColIndex) best = c;
  return best;
}

void EM_DeleteChar(EM_Char* ch) {
  qxexport::listsEdited();
  std::free(ch);
}

void EM_DeletePhrase(EM_Phrase* phrase) {
  if (!phrase) return;
  qxexport::listsEdited();
  for (EM_Char* c = phrase->FirstChar; c;) {
    EM_Char* next = c->Next;
    EM_DeleteChar(c);
    c = next;
  }
  std::free(phrase);
}

static void deletePhraseList(EM_Phrase*& head) {
  for (EM_Phrase* p = head; p;) {
    EM_Phrase* next = p->Next;
    EM_DeletePhrase(p);
    p = next;
  }
  head = nullptr;
}

void EM_RemoveAllPhraseFromText(EM_BlockItem* block) {
  if (!block || block->Type != EM_BLOCK_TEXT) return;
  deletePhraseList(block->Text.FirstPhrase);
}

void EM_RemoveAllPhraseFromCell(EM_Cell* cell) {
  if (!cell) return;
  deletePhraseList(cell->FirstPhrase);
}

void EM_DeleteCell(EM_Cell* cell) {
  if (!cell) return;
  qxexport::listsEdited();
  EM_RemoveAllPhraseFromCell(cell);
  std::free(cell);
}

void EM_RemoveAllCellFromTable(EM_BlockItem* block) {
  if (!block || block->Type != EM_BLOCK_TABLE) return;
  for (EM_Cell* c = block->Table.FirstCell; c;) {
    EM_Cell* next = c->Next;
    EM_DeleteCell(c);
    c = next;
  }
  block->Table.FirstCell = nullptr;
}

void EM_DeleteBlock(EM_BlockItem* block) {
  if (!block) return;
  qxexport::listsEdited();
  switch (block->Type) {
    case EM_BLOCK_TEXT:
      EM_RemoveAllPhraseFromText(block);
      break;
    case EM_BLOCK_TABLE:
      EM_RemoveAllCellFromTable(block);
      break;
    case EM_BLOCK_IMAGE:
      // Picture data is the caller's unless the document owns it.
      if (block->Image.OwnMem) EM_Free(block->Image.Data);
      block->Image.DataSize = 0;
      block->Image.Data = nullptr;
      break;
    default:
      break;
  }
  block->Next = nullptr;
  block->Type = 0;
  std::free(block);
}

void EM_RemoveAllBlockFromPage(EM_Layout* page) {
  if (!page) return;
  for (EM_BlockItem* b = page->FirstBlock; b;) {
    EM_BlockItem* next = b->Next;
    EM_DeleteBlock(b);
    b = next;
  }
  page->FirstBlock = nullptr;
}

void EM_DeletePage(EM_Layout* page) {
  if (!page) return;
  for (EM_FontItem* f = page->FontT; f;) {
    EM_FontItem* next = f->Next;
    std::free(f);
    f = next;
  }
  page->FontT = nullptr;
  for (EM_ColorItem* c = page->ColorT; c;) {
    EM_ColorItem* next = c->Next;
    std::free(c);
    c = next;
  }
  page->ColorT = nullptr;
  EM_RemoveAllBlockFromPage(page);
  std::free(page);
}

void EM_RemoveAllPageFormDoc(EM_Document* doc) {
  if (!doc) return;
  for (EM_Layout* p = doc->FirstPage; p;) {
    EM_Layout* next = p->Next;
    EM_DeletePage(p);
    p = next;
  }
  doc->FirstPage = nullptr;
  doc->PageNum = 0;
}

void EM_DeleteDoc(EM_Document* doc) {
  if (!doc) return;
  EM_RemoveAllPageFormDoc(doc);
  std::free(doc);
}

void* EM_Malloc(uint32_t size) { return std::malloc(size ? size : 1); }

void EM_Free(void* p) { std::free(p); }

int32_t EM_IsLittle_Endian_Check(void) {
  const uint16_t probe = 1;
  uint8_t first = 0;
  std::memcpy(&first, &probe, 1);
  return first == 1 ? 1 : 0;
}

}  // extern "C"
