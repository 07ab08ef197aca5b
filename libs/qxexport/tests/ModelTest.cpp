/*
 * Exercises the document tree through its C interface: records are created, linked into parent
 * lists, searched and freed. A record that was added belongs to its parent and goes with it, while
 * a refused one stays with the caller, so the tests delete refused records by hand. DocPtr and
 * BlockPtr own the roots, and raw pointers to children are valid until the parent list is emptied.
 * Leaks and double frees show up in a sanitizer build and not through an expectation.
 */
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace qxexport::test;

namespace {

// Frees a block of whatever kind, not just tables. Use it for blocks that are not on a page: a
// page frees its own blocks, so a second owner would free them twice.
struct TableDeleter {
  void operator()(EM_BlockItem* b) const { EM_DeleteBlock(b); }
};
using BlockPtr = std::unique_ptr<EM_BlockItem, TableDeleter>;

// The caller owns the cell until a table has linked it.
EM_Cell* cellAt(uint16_t row, uint16_t col) {
  EM_Cell* c = EM_NewCell();
  c->RowIndex = row;
  c->ColIndex = col;
  return c;
}

}  // namespace

TEST(ExportModel, NewRecordsCarryTheirDefaults) {
  DocPtr doc(EM_NewDoc());
  EXPECT_EQ(doc->PageNum, 0);
  EXPECT_EQ(doc->FirstPage, nullptr);

  EM_Layout* page = EM_NewPage();
  EXPECT_EQ(page->PageCount, 1);
  EXPECT_EQ(page->BKColor.R, 255);
  EXPECT_EQ(page->BKColor.B, 255);
  EXPECT_EQ(page->flag, 2u);
  EXPECT_EQ(page->Dpi, 0);
  EM_AddPageToDoc(doc.get(), page);

  struct KindCase {
    uint32_t kind;
    uint32_t expectType;
  };
  // Kinds 1 to 4 become the block's Type unchanged. Both 0 and the unknown kind 7 give Type 0, a
  // block whose kind is still open.
  for (KindCase k : {KindCase{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 0}, {7, 0}}) {
    BlockPtr b(EM_NewBlock(k.kind));
    EXPECT_EQ(b->Type, k.expectType) << "kind " << k.kind;
    switch (k.kind) {
      case 1: EXPECT_EQ(b->Text.FontAdjust, 3u); break;
      case 2:
        EXPECT_EQ(b->Image.Scale, 100);
        EXPECT_EQ(b->Image.DataType, 1);
        EXPECT_EQ(b->Image.Layer, 1);
        break;
      case 3: EXPECT_EQ(b->Table.BordWidth, 1); break;
      case 4: EXPECT_EQ(b->Line.LineWidth, 10); break;
      default: EXPECT_EQ(b->Text.FontAdjust, 0u); break;
    }
  }

  // This cell never enters a table, so the test has to delete it itself. The same goes for the
  // phrase and the character below.
  EM_Cell* cell = EM_NewCell();
  EXPECT_EQ(cell->RowSpan, 1);
  EXPECT_EQ(cell->ColSpan, 1);
  EXPECT_EQ(cell->AlignX, 3u);
  EXPECT_EQ(cell->BordFlag, 15);
  EXPECT_EQ(cell->BkColor.G, 255);
  EM_DeleteCell(cell);

  EM_Phrase* phrase = EM_NewPhrase();
  // -1 marks an indent as unset, which leaves 0 free to mean a real indent of nothing.
  EXPECT_EQ(phrase->IndentT, -1);
  EXPECT_EQ(phrase->IndentL, -1);
  EXPECT_EQ(phrase->IndentR, -1);
  EXPECT_EQ(phrase->FontSize, 12u);
  EXPECT_EQ(phrase->FontName[0], 0);
  EM_DeletePhrase(phrase);

  EM_Char* ch = EM_NewChar();
  EXPECT_EQ(ch->FontSize, 12u);
  EM_DeleteChar(ch);
}

TEST(ExportModel, PagesAreAppendedInCallOrderAndCounted) {
  DocPtr doc(EM_NewDoc());
  EM_Layout* pages[3];
  for (auto& p : pages) {
    p = EM_NewPage();
    EM_AddPageToDoc(doc.get(), p);
  }
  EXPECT_EQ(doc->PageNum, 3);
  EXPECT_EQ(doc->FirstPage, pages[0]);
  EXPECT_EQ(pages[0]->Next, pages[1]);
  EXPECT_EQ(pages[1]->Next, pages[2]);
  EXPECT_EQ(pages[2]->Next, nullptr);
  // A null page must not be counted, and a null document must be tolerated: PageNum stays 3.
  EM_AddPageToDoc(doc.get(), nullptr);
  EM_AddPageToDoc(nullptr, nullptr);
  EXPECT_EQ(doc->PageNum, 3);
}

TEST(ExportModel, PhrasesGoOnlyIntoTextBlocks) {
  BlockPtr image(EM_NewBlock(EM_BLOCK_IMAGE));
  EM_Phrase* stray = EM_NewPhrase();
  // The image block refuses the phrase. Its untouched Type, ImageType and Data show that nothing
  // was written into it, and the phrase still belongs to the test.
  EM_AddPhraseToText(image.get(), stray);
  EXPECT_EQ(image->Type, 2u);
  EXPECT_EQ(image->Image.ImageType, 0u);
  EXPECT_EQ(image->Image.Data, nullptr);
  EM_DeletePhrase(stray);

  // A block of kind 0 takes its kind from what is first put into it: the first phrase turns Type 0
  // into 1, and the second is linked behind the first.
  BlockPtr fresh(EM_NewBlock(0));
  EM_Phrase* a = EM_NewPhrase();
  EM_Phrase* b = EM_NewPhrase();
  EM_AddPhraseToText(fresh.get(), a);
  EM_AddPhraseToText(fresh.get(), b);
  EXPECT_EQ(fresh->Type, 1u);
  EXPECT_EQ(fresh->Text.FirstPhrase, a);
  EXPECT_EQ(a->Next, b);
}

TEST(ExportModel, CellsAreRefusedOnlyAtATakenPosition) {
  BlockPtr table(EM_NewBlock(0));
  // As the engine adds them: row 0, columns 0, 1, 2.
  for (uint16_t col = 0; col < 3; ++col) EXPECT_EQ(EM_AddCellToTable(table.get(), cellAt(0, col)), 0);
  EXPECT_EQ(table->Type, 3u);

  EM_Cell* twice = cellAt(0, 1);
  // The position (0, 1) is taken, so the cell is not linked and the test remains its owner.
  // Deleting it would corrupt the table if it had been linked.
  EXPECT_EQ(EM_AddCellToTable(table.get(), twice), -15535);
  EM_DeleteCell(twice);

  // Walking the list shows columns 0, 1, 2 in the order they were added, with no trace of the
  // refused cell.
  int count = 0;
  for (EM_Cell* c = table->Table.FirstCell; c; c = c->Next) EXPECT_EQ(c->ColIndex, count++);
  EXPECT_EQ(count, 3);

  // A cell at (0, 0) after others is a new position, not a duplicate.
  BlockPtr other(EM_NewBlock(EM_BLOCK_TABLE));
  EXPECT_EQ(EM_AddCellToTable(other.get(), cellAt(0, 1)), 0);
  EXPECT_EQ(EM_AddCellToTable(other.get(), cellAt(0, 0)), 0);
  EXPECT_EQ(EM_AddCellToTable(other.get(), cellAt(2, 1)), 0);
  EXPECT_EQ(EM_AddCellToTable(other.get(), cellAt(2, 0)), 0);

  // A block of another kind takes no cell and reports nothing.
  BlockPtr text(EM_NewBlock(EM_BLOCK_TEXT));
  EM_Cell* refused = cellAt(1, 1);
  // A result of 0 therefore does not prove that the cell was linked. A caller that passes a block
  // of another kind still owns the cell and must free it.
  EXPECT_EQ(EM_AddCellToTable(text.get(), refused), 0);
  EXPECT_EQ(text->Type, 1u);
  EXPECT_EQ(text->Text.FirstPhrase, nullptr);
  EM_DeleteCell(refused);
}

// In a search, 0 asks for the smallest index and -1 for the largest, while a positive number must
// match exactly. For (2, -1) the cells of row 2 have columns 3, 1 and 1, so the cell with column 3
// wins. When both arguments are 0 or negative, special rules apply, which the table below pins
// down one by one.
TEST(ExportModel, FindCellFollowsItsSelectionRules) {
  // Cells linked by hand so that equal indices can appear.
  BlockPtr table(EM_NewBlock(EM_BLOCK_TABLE));
  const std::pair<uint16_t, uint16_t> at[] = {{2, 3}, {1, 2}, {2, 1}, {1, 5}, {3, 2}, {2, 1}, {3, 4}};
  EM_Cell* cells[7];
  // slot points at the link to fill next, first the table's FirstCell and then the Next of the
  // cell just linked. EM_AddCellToTable can't be used here because it would refuse the second (2,
  // 1).
  EM_Cell** slot = &table->Table.FirstCell;
  for (int i = 0; i < 7; ++i) {
    cells[i] = cellAt(at[i].first, at[i].second);
    *slot = cells[i];
    slot = &cells[i]->Next;
  }
  struct Case {
    int32_t row, col;
    int expect;  // index into cells, -1 for none
  };
  // For (0, 0) the search starts at (2, 3) and moves to (1, 2), which is smaller in both indices.
  // It then stays, since (2, 1) has a smaller column but a larger row. For (-1, -1) the answer is
  // (3, 2), the first cell of the largest row, and not (3, 4).
  const Case cases[] = {
      {2, 1, 2},    // exact: the first of two
      {2, 0, 2},    // leftmost in row 2, first of equals
      {2, -1, 0},   // rightmost in row 2
      {0, 2, 1},    // topmost in column 2
      {-1, 2, 4},   // bottom-most in column 2
      {-1, 0, 4},   // largest row, first of equals
      {-1, -1, 4},  //
      {0, 0, 1},    // replaced only when both indices are smaller
      {0, -1, 0},   // the first cell
      {-2, 5, 6},   // below -1: the last cell
      {1, -7, 6},   //
      {4, 0, -1},   // no such row
      {2, 9, -1},   // no such cell
      {0, 9, -1},   // no such column
  };
  for (const Case& c : cases) {
    EM_Cell* found = EM_FindCell(table.get(), c.row, c.col);
    EXPECT_EQ(found, c.expect < 0 ? nullptr : cells[c.expect]) << "(" << c.row << ", " << c.col << ")";
  }

  BlockPtr empty(EM_NewBlock(EM_BLOCK_TABLE));
  // Indices below -1 ask for the last cell, and an empty table has none, so the result is null.
  EXPECT_EQ(EM_FindCell(empty.get(), -2, -2), nullptr);
  EXPECT_EQ(EM_FindCell(nullptr, 1, 1), nullptr);
}

TEST(ExportModel, DeletingAnImageBlockLeavesTheCallersPicture) {
  char path[] = "/tmp/picture.jpg";
  EM_BlockItem* image = EM_NewBlock(EM_BLOCK_IMAGE);
  // Data points at an array on the stack, and OwnMem is not set. If the block tried to free it,
  // the program would abort or corrupt its heap.
  image->Image.Data = path;
  image->Image.DataSize = sizeof path;
  EM_DeleteBlock(image);
  EXPECT_STREQ(path, "/tmp/picture.jpg");

  // Data the document owns goes with the block (a leak under the sanitizer
  // otherwise).
  EM_BlockItem* owned = EM_NewBlock(EM_BLOCK_IMAGE);
  owned->Image.Data = EM_Malloc(256);
  std::memset(owned->Image.Data, 1, 256);
  owned->Image.DataSize = 256;
  // OwnMem hands the buffer over to the block. That is why it was allocated with EM_Malloc, the
  // library's own allocator, and why the test doesn't free it.
  owned->Image.OwnMem = 1;
  EM_DeleteBlock(owned);
}

TEST(ExportModel, DeletesOfNothingDoNothing) {
  EM_DeleteChar(nullptr);
  EM_DeletePhrase(nullptr);
  EM_RemoveAllPhraseFromText(nullptr);
  EM_RemoveAllPhraseFromCell(nullptr);
  EM_DeleteCell(nullptr);
  EM_RemoveAllCellFromTable(nullptr);
  EM_DeleteBlock(nullptr);
  EM_RemoveAllBlockFromPage(nullptr);
  EM_DeletePage(nullptr);
  EM_RemoveAllPageFormDoc(nullptr);
  EM_DeleteDoc(nullptr);

  // Emptying what is already empty keeps each record where it is, still
  // usable; the sanitizer build sees any second free.
  DocPtr doc(EM_NewDoc());
  EM_Layout* page = EM_NewPage();
  EM_AddPageToDoc(doc.get(), page);
  EM_BlockItem* text = EM_NewBlock(EM_BLOCK_TEXT);
  EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
  EM_AddBlockToPage(page, text);
  EM_AddBlockToPage(page, table);
  EM_Cell* cell = cellAt(1, 1);
  EM_AddCellToTable(table, cell);
  // Both lists are already empty. The checks that follow make sure that the records holding them
  // were neither freed nor unlinked from their neighbours.
  EM_RemoveAllPhraseFromText(text);
  EM_RemoveAllPhraseFromCell(cell);
  EXPECT_EQ(text->Text.FirstPhrase, nullptr);
  EXPECT_EQ(cell->FirstPhrase, nullptr);
  EXPECT_EQ(table->Table.FirstCell, cell);
  EXPECT_EQ(page->FirstBlock, text);
  EXPECT_EQ(text->Next, table);
  // The first call frees the cell, so the pointer cell must not be read from here on. The second
  // call has to find an empty list and not the freed record.
  EM_RemoveAllCellFromTable(table);
  EM_RemoveAllCellFromTable(table);
  EXPECT_EQ(table->Table.FirstCell, nullptr);
  EXPECT_EQ(page->FirstBlock, text);
  // This frees text and table as well. The page stays in the document, so PageNum is still 1.
  EM_RemoveAllBlockFromPage(page);
  EM_RemoveAllBlockFromPage(page);
  EXPECT_EQ(page->FirstBlock, nullptr);
  EXPECT_EQ(doc->FirstPage, page);
  EXPECT_EQ(doc->PageNum, 1);
  // Removing the pages must reset both FirstPage and PageNum. Otherwise the page added below would
  // be linked behind a freed one or counted as the second.
  EM_RemoveAllPageFormDoc(doc.get());
  EM_RemoveAllPageFormDoc(doc.get());
  EXPECT_EQ(doc->FirstPage, nullptr);
  EXPECT_EQ(doc->PageNum, 0);
  EM_AddPageToDoc(doc.get(), EM_NewPage());
  EXPECT_EQ(doc->PageNum, 1);
}

TEST(ExportModel, RemovingPhrasesEmptiesTheList) {
  EM_BlockItem* block = nullptr;
  DocPtr doc = docWithPhrase(makePhrase({'a', 'b'}, 0), nullptr, &block);
  EM_AddPhraseToText(block, makePhrase({'c'}, 0));
  EM_RemoveAllPhraseFromText(block);
  EXPECT_EQ(block->Text.FirstPhrase, nullptr);

  // Only a text block's phrases are removed this way.
  BlockPtr table(EM_NewBlock(EM_BLOCK_TABLE));
  EM_Cell* cell = cellAt(1, 1);
  EM_AddPhraseToCell(cell, makePhrase({'x'}, 0));
  EM_AddCellToTable(table.get(), cell);
  // The phrase hangs from a cell, not from the block, so this call must leave the table alone.
  // EM_RemoveAllPhraseFromCell is the one that reaches it.
  EM_RemoveAllPhraseFromText(table.get());
  EXPECT_EQ(table->Table.FirstCell, cell);
  EM_RemoveAllPhraseFromCell(cell);
  EXPECT_EQ(cell->FirstPhrase, nullptr);
  EM_RemoveAllCellFromTable(table.get());
  EXPECT_EQ(table->Table.FirstCell, nullptr);
}

// Builds every kind of record and frees it with the document: the sanitizer
// build reports anything left behind.
TEST(ExportModel, DeleteDocFreesTheWholeTree) {
  DocPtr doc(EM_NewDoc());
  for (int pageNo = 0; pageNo < 2; ++pageNo) {
    EM_Layout* page = EM_NewPage();
    EM_AddPageToDoc(doc.get(), page);
    EM_BlockItem* text = EM_NewBlock(EM_BLOCK_TEXT);
    EM_AddPhraseToText(text, makePhrase({'H', 'i'}, 0));
    EM_AddPhraseToText(text, makePhrase({0x82A0}, 128));
    EM_AddBlockToPage(page, text);
    EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
    for (uint16_t c = 0; c < 3; ++c) {
      EM_Cell* cell = cellAt(1, c);
      // The cast is needed because '0' + c is an int, and a braced list doesn't allow narrowing it
      // to uint32_t.
      EM_AddPhraseToCell(cell, makePhrase({static_cast<uint32_t>('0' + c)}, 0));
      EM_AddCellToTable(table, cell);
    }
    EM_AddBlockToPage(page, table);
    EM_AddBlockToPage(page, EM_NewBlock(EM_BLOCK_LINE));
    EM_AddBlockToPage(page, EM_NewBlock(EM_BLOCK_IMAGE));
  }
  // The colour and font tables hang from the first page and are never freed here, so removing the
  // pages has to release them too.
  EM_IndexColor(doc->FirstPage, &doc->FirstPage->ColorT);
  EM_IndexFont(doc->FirstPage, &doc->FirstPage->FontT, 5);
  EXPECT_NE(doc->FirstPage->ColorT, nullptr);
  EXPECT_NE(doc->FirstPage->FontT, nullptr);

  // Frees both pages with everything below them. The emptied document itself goes when doc leaves
  // its scope.
  EM_RemoveAllPageFormDoc(doc.get());
  EXPECT_EQ(doc->FirstPage, nullptr);
  EXPECT_EQ(doc->PageNum, 0);
}

TEST(ExportModel, MemoryAndEndianHelpers) {
  void* p = EM_Malloc(16);
  ASSERT_NE(p, nullptr);
  EM_Free(p);
  EM_Free(nullptr);
  // On a little-endian machine the lowest address holds the last byte, 0x04, and on a big-endian
  // one 0x01. The expected value is thus worked out independently of the library.
  const uint32_t probe = 0x01020304;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  EXPECT_EQ(EM_IsLittle_Endian_Check(), first == 0x04 ? 1 : 0);
}

// Characters and cells are appended after the record added last; whatever
// happened to the lists in between, each lands at the end of its own list.
TEST(ExportModel, AppendsLandAtTheEndOfTheirOwnListWhateverHappenedBetween) {
  // One thing that can happen between two appends. The function gets a, which holds a, b, c, and
  // b, which holds x. The lambdas capture nothing, so they convert to plain function pointers.
  struct Step {
    const char* what;
    void (*between)(EM_Phrase* a, EM_Phrase* b);
  };
  const Step steps[] = {
      {"nothing", [](EM_Phrase*, EM_Phrase*) {}},
      {"another phrase grew", [](EM_Phrase*, EM_Phrase* b) { addChar(b, 'z', 0); }},
      {"the list was cut by hand", [](EM_Phrase* a, EM_Phrase*) {
         // Leaves just the first character in the list and frees the other two, so the record that
         // was added last no longer exists. Next is read before each delete.
         EM_Char* second = a->FirstChar->Next;
         a->FirstChar->Next = nullptr;
         EM_DeletePhrase(EM_NewPhrase());  // frees nothing of a's, but the caller's cut is seen
         for (EM_Char* c = second; c;) {
           EM_Char* next = c->Next;
           EM_DeleteChar(c);
           c = next;
         }
       }},
      {"a library step relinked it", [](EM_Phrase* a, EM_Phrase*) { EM_SplitePhrase1(a); }},
  };
  for (const Step& s : steps) {
    EM_Phrase* a = makePhrase({'a', 'b', 'c'}, 0);
    EM_Phrase* b = makePhrase({'x'}, 0);
    s.between(a, b);
    // An append that relied on a stale last record would write into freed memory or into the other
    // phrase. The new character must end up last in a and must not appear at the end of b.
    addChar(a, 'd', 0);
    EXPECT_EQ(codes(a).back(), uint32_t{'d'}) << s.what;
    EXPECT_EQ(codes(b).front(), uint32_t{'x'}) << s.what;
    EXPECT_NE(codes(b).back(), uint32_t{'d'}) << s.what;
    // A library step may have split a into several phrases, so the whole chain is freed and not
    // just its head.
    for (EM_Phrase* p = a; p;) {
      EM_Phrase* next = p->Next;
      EM_DeletePhrase(p);
      p = next;
    }
    EM_DeletePhrase(b);
  }
}

TEST(ExportModel, ManyCellsAreCheckedForTakenPositionsAcrossTables) {
  BlockPtr one(EM_NewBlock(EM_BLOCK_TABLE));
  BlockPtr two(EM_NewBlock(EM_BLOCK_TABLE));
  for (uint16_t col = 0; col < 3000; ++col) {
    // Both tables receive the same positions in turn, so a position taken in one must not count as
    // taken in the other.
    for (EM_BlockItem* t : {one.get(), two.get()}) {
      EM_Cell* cell = EM_NewCell();
      cell->RowIndex = 1;
      cell->ColIndex = col;
      ASSERT_EQ(EM_AddCellToTable(t, cell), EM_OK) << col;
    }
  }
  EM_Cell* again = EM_NewCell();
  again->RowIndex = 1;
  again->ColIndex = 1500;
  EXPECT_EQ(EM_AddCellToTable(one.get(), again), EM_ERR_MISSING);
  EM_DeleteCell(again);
  // Removing all cells frees the positions.
  EM_RemoveAllCellFromTable(one.get());
  EM_Cell* fresh = EM_NewCell();
  fresh->RowIndex = 1;
  fresh->ColIndex = 1500;
  EXPECT_EQ(EM_AddCellToTable(one.get(), fresh), EM_OK);
  uint16_t expected = 0;
  size_t n = 0;
  // Table two must still hold all its cells, columns 0 to 2999 in order, after table one was
  // emptied and refilled.
  for (EM_Cell* c = two->Table.FirstCell; c; c = c->Next, ++n) EXPECT_EQ(c->ColIndex, expected++);
  EXPECT_EQ(n, 3000u);
}
