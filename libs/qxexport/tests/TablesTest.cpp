/*
 * Builds small documents in memory, runs the colour and font indexing over them and checks the
 * numbered lists that come back. Colours and fonts sit in linked lists whose positions count from
 * 1, and those numbers are written into the Reserve fields of the pages, tables, cells and phrases
 * that use them, which leaves 0 free to mean failure. Later tests cover how a font without a name
 * gets one, from the stored default list or from what fontconfig has installed. Those expectations
 * depend on the machine, so they are worked out at run time.
 */
#include "libs/qxexport/FontTable.h"
#include "libs/qxexport/Fonts.h"
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace qxexport;
using namespace qxexport::test;

namespace {

// Whether fontconfig lists a family of this name, asked directly.
bool listed(const std::string& family) {
  // The null configuration given to FcFontList stands for fontconfig's current one. The pattern
  // holds just the family, so an installed font of whatever style counts. Pattern, object set and
  // font set belong to this function and are released before it returns.
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  const bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

// The list becomes "R,G,B" strings in list order, so one comparison checks values, order and
// length together. A null list gives an empty vector.
std::vector<std::string> colours(const EM_ColorItem* c) {
  std::vector<std::string> out;
  for (; c; c = c->Next)
    out.push_back(std::to_string(c->R) + "," + std::to_string(c->G) + "," + std::to_string(c->B));
  return out;
}

int count(const EM_FontItem* f) {
  int n = 0;
  for (; f; f = f->Next) ++n;
  return n;
}

// Owns the entries that EM_AddFont hangs on head and releases them with std::free, reading Next
// before its node goes.
struct FontTable {
  EM_FontItem* head = nullptr;
  ~FontTable() {
    while (head) {
      EM_FontItem* next = head->Next;
      std::free(head);
      head = next;
    }
  }
};

}  // namespace

TEST(ColourTable, BlackTextOnWhiteGivesWhiteBlackGrey) {
  EM_Layout* page = nullptr;
  EM_BlockItem* block = nullptr;
  DocPtr doc = docWithPhrase(makePhrase({'a'}, 0), &page, &block);
  EM_AddPhraseToText(block, makePhrase({'b'}, 0));

  // The result matches the number of the black text, 2, and not the length of the list, which is
  // 3.
  EXPECT_EQ(EM_IndexColor(page, &page->ColorT), 2);
  EXPECT_EQ(colours(page->ColorT), (std::vector<std::string>{"255,255,255", "0,0,0", "128,128,128"}));
  EXPECT_EQ(page->Reserve, 1);
  for (EM_Phrase* p : phrases(block->Text.FirstPhrase)) EXPECT_EQ(p->Reserve._2, 2);
}

TEST(ColourTable, TablesNumberBordersCellsAndTheirPhrases) {
  EM_Layout* page = nullptr;
  EM_BlockItem* text = nullptr;
  EM_Phrase* red = makePhrase({'r'}, 0);
  red->FontColor = {200, 0, 0};
  DocPtr doc = docWithPhrase(red, &page, &text);
  page->BKColor = {250, 250, 240};
  EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
  table->Table.BordColor = {10, 20, 30};
  EM_Cell* cell = EM_NewCell();
  cell->BkColor = {200, 0, 0};
  EM_Phrase* inCell = makePhrase({'c'}, 0);
  inCell->FontColor = {128, 128, 128};
  EM_AddPhraseToCell(cell, inCell);
  EM_AddCellToTable(table, cell);
  EM_AddBlockToPage(page, table);
  EM_AddBlockToPage(page, EM_NewBlock(EM_BLOCK_LINE));

  // Numbers follow first use after the three fixed colours: page background 4, red text 5, table
  // border 6. The cell background repeats the red and shares 5, the grey text finds the fixed
  // entry 3, and the line block adds nothing.
  EXPECT_EQ(EM_IndexColor(page, &page->ColorT), 3);
  EXPECT_EQ(colours(page->ColorT), (std::vector<std::string>{"255,255,255", "0,0,0", "128,128,128",
                                                             "250,250,240", "200,0,0", "10,20,30"}));
  EXPECT_EQ(page->Reserve, 4);
  EXPECT_EQ(red->Reserve._2, 5);
  EXPECT_EQ(table->Table.Reserve, 6);
  EXPECT_EQ(cell->Reserve, 5);
  EXPECT_EQ(inCell->Reserve._2, 3);

  EM_Color any{1, 2, 3};
  // Either null argument gives 0, a number no stored colour can have.
  EXPECT_EQ(EM_AddColor(nullptr, &any), 0);
  EXPECT_EQ(EM_AddColor(&page->ColorT, nullptr), 0);
}

TEST(FontTableTest, EntriesAreSharedByCharSetSizeStyleAndName) {
  FontTable t;
  const int32_t western = 0;
  const uint32_t style = 0;
  char a[64] = "Alpha";
  char b[64] = "Beta";
  // A separate buffer with the same text shows that names are compared by content, not by address.
  char a2[64] = "Alpha";
  const uint32_t size14 = 14, size270 = 270;
  EXPECT_EQ(EM_AddFont(&t.head, a, &western, &size14, &style), 1);
  EXPECT_EQ(EM_AddFont(&t.head, b, &western, &size14, &style), 2);
  EXPECT_EQ(EM_AddFont(&t.head, a2, &western, &size270, &style), 1);  // 270 & 0xFF == 14
  EXPECT_EQ(count(t.head), 2);
  EXPECT_EQ(t.head->Size, 14);

  // A nameless request takes the first entry of its key and receives its name.
  char none[64] = "";
  EXPECT_EQ(EM_AddFont(&t.head, none, &western, &size14, &style), 1);
  EXPECT_STREQ(none, "Alpha");

  // Without a size the size is not compared; a new entry gets 12.
  const int32_t greek = 161;
  char g[64] = "Gamma";
  EXPECT_EQ(EM_AddFont(&t.head, g, &greek, nullptr, nullptr), 3);
  EXPECT_EQ(t.head->Next->Next->Size, 12);
  EXPECT_EQ(EM_AddFont(&t.head, a, &western, nullptr, nullptr), 1);

  EXPECT_EQ(EM_AddFont(nullptr, a, &western, nullptr, nullptr), 0);
  EXPECT_EQ(EM_AddFont(&t.head, a, nullptr, nullptr, nullptr), 0);
}

TEST(FontTableTest, ALongNameIsCutToFitWithItsTerminator) {
  FontTable t;
  const int32_t western = 0;
  char name[64];
  std::memset(name, 'x', sizeof name);  // no terminator at all
  // Of the 64 characters 63 survive, and the terminator is written into the caller's buffer as
  // well as into the entry.
  EXPECT_EQ(EM_AddFont(&t.head, name, &western, nullptr, nullptr), 1);
  EXPECT_EQ(std::string(t.head->Name).size(), 63u);
  EXPECT_EQ(name[63], 0);
}

TEST(FontTableTest, ANamelessWesternFontTakesTheFirstInstalledDefault) {
  std::string expected;
  // Repeats the choice the library has to make: the first default name that fontconfig lists or
  // that is the system font's own name. An empty name marks the end of the group.
  for (int i = 0; i < 10 && expected.empty(); ++i) {
    const std::string n = defaultFontName(0, i);
    if (n.empty()) break;
    if (listed(n) || n == fonts::systemFontName()) expected = n;
  }
  if (expected.empty()) GTEST_SKIP() << "none of the default Western families is installed";
  FontTable t;
  const int32_t western = 0;
  char name[64] = "";
  EXPECT_EQ(EM_AddFont(&t.head, name, &western, nullptr, nullptr), 1);
  EXPECT_EQ(std::string(name), expected);
}

TEST(FontTableTest, NamelessFontsAlwaysGetAName) {
  FontTable t;
  // The order of this list matters below. Each character set is new to the table and appends one
  // entry, so the one for 128 is reached by one Next and the one for 161 by five.
  for (int32_t cs : {0, 128, 129, 134, 136, 161, 162, 238, 77}) {
    char name[64] = "";
    EXPECT_GT(EM_AddFont(&t.head, name, &cs, nullptr, nullptr), 0);
    EXPECT_NE(name[0], 0) << cs;
  }
  // Japanese: a default name of its group when one is installed, else a
  // family covering Japanese, else the system's font.
  const EM_FontItem* japanese = t.head->Next;
  ASSERT_EQ(japanese->CharSet, 128);
  // The entry keeps its name in the encoding of character set 128 while fontconfig compares UTF-8,
  // so it is converted first.
  const std::string name = fonts::nameToUtf8(japanese->Name, 64, 128);
  EXPECT_TRUE(listed(name) || name == fonts::systemFontName()) << name;

  // Greek has no group: a family that covers Greek is chosen when there is one.
  const EM_FontItem* greek = t.head->Next->Next->Next->Next->Next;
  ASSERT_EQ(greek->CharSet, 161);
  // The preference list may be led by a family without Greek, so its coverage is checked before
  // the entry is held to it.
  const bool anyGreek = !fonts::familiesByPreference("el").empty() &&
                        fonts::familyCovers(fonts::familiesByPreference("el").front(), "el");
  if (anyGreek) {
    EXPECT_TRUE(fonts::familyCovers(greek->Name, "el")) << greek->Name;
  }
}

TEST(FontTableTest, TheDefaultListKeepsItsStoredNames) {
  EXPECT_EQ(defaultFontName(0, 0), "Chicago");
  // Default names come back in their stored bytes, and turning them into UTF-8 is left to
  // nameToUtf8.
  EXPECT_EQ(defaultFontName(3, 1), "Osaka\x81\x7C\x93\x99\x95\x9D");
  EXPECT_EQ(fonts::nameToUtf8("\x95\xBD\x90\xAC\x96\xBE\x92\xA9", 64, 128), "平成明朝");
  EXPECT_EQ(defaultFontName(4, 2), "AppleMyungjo");
  // A group or index outside the list, negative ones included, gives an empty string, which is
  // what ends a search through the defaults.
  EXPECT_EQ(defaultFontName(5, 0), "");
  EXPECT_EQ(defaultFontName(0, 10), "");
  EXPECT_EQ(defaultFontName(-1, 0), "");
}

TEST(FontTableTest, IndexingLaterPagesAgainAddsNothing) {
  DocPtr doc(EM_NewDoc());
  std::vector<EM_Phrase*> all;
  for (int n = 0; n < 3; ++n) {
    EM_Layout* page = EM_NewPage();
    EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
    // Each page brings a key of its own: character set 0 with style 0, 0 with style 1, and 129
    // with style 2.
    EM_Phrase* p = makePhrase({'a'}, n == 2 ? 129 : 0);
    p->FontStyle = static_cast<uint32_t>(n);
    all.push_back(p);
    EM_AddPhraseToText(block, p);
    EM_AddBlockToPage(page, block);
    EM_AddPageToDoc(doc.get(), page);
  }
  EM_Layout* first = doc->FirstPage;
  EM_IndexFont(first, &first->FontT, 5);
  const int entries = count(first->FontT);
  EXPECT_EQ(entries, 3);
  // Starting at the second page with the same table finds the entries made by the first call, so
  // neither the list nor the phrases' numbers change.
  EM_IndexFont(first->Next, &first->FontT, 5);
  EXPECT_EQ(count(first->FontT), entries);
  EXPECT_EQ(all[0]->Reserve._1, 1);
  EXPECT_EQ(all[1]->Reserve._1, 2);
  EXPECT_EQ(all[2]->Reserve._1, 3);
  for (EM_Phrase* p : all) EXPECT_NE(p->FontName[0], 0);
}

TEST(FontTableTest, TableCharactersTakeTheirPhrasesFont) {
  EM_Layout* page = EM_NewPage();
  DocPtr doc(EM_NewDoc());
  EM_AddPageToDoc(doc.get(), page);
  EM_BlockItem* table = EM_NewBlock(EM_BLOCK_TABLE);
  EM_Cell* cell = EM_NewCell();
  EM_Phrase* p = makePhrase({'a', 'b'}, 0);
  setName(p->FontName, "Some Face");
  EM_AddPhraseToCell(cell, p);
  EM_AddCellToTable(table, cell);
  EM_AddBlockToPage(page, table);
  EM_IndexFont(page, &page->FontT, 1);
  EXPECT_EQ(p->Reserve._1, 1);
  for (EM_Char* c = p->FirstChar; c; c = c->Next) EXPECT_STREQ(c->FontName, "Some Face");
}

TEST(FontTableTest, FixedNamesByCharacterSet) {
  FontTable t;
  // The fourth phrase repeats character set 129, so it must get the first entry's number back and
  // the table stays at three entries.
  EM_Phrase* list = makePhrase({0xB0A1}, 129);
  list->Next = makePhrase({0x82A0}, 128);
  list->Next->Next = makePhrase({'x'}, 0);
  list->Next->Next->Next = makePhrase({0xB0A2}, 129);
  EM_Win32AddFont2Linux(&t.head, list);
  EXPECT_EQ(count(t.head), 3);
  const char* expected[] = {"DotumChe", "MS PMincho", "UtoPia", "DotumChe"};
  const uint16_t numbers[] = {1, 2, 3, 1};
  int i = 0;
  for (EM_Phrase* p = list; p; p = p->Next, ++i) {
    EXPECT_STREQ(p->FontName, expected[i]);
    EXPECT_STREQ(p->FirstChar->FontName, expected[i]);
    EXPECT_EQ(p->Reserve._1, numbers[i]);
  }
  // These phrases were never added to a document, so the test deletes them itself.
  while (list) {
    EM_Phrase* next = list->Next;
    EM_DeletePhrase(list);
    list = next;
  }
}

TEST(FontTableTest, FamilyFilterTakesOnlyFamiliesOfTheScript) {
  const int32_t roman = 0, unknown = 99;
  const auto families = fonts::familiesByPreference("en");
  ASSERT_FALSE(families.empty());
  // The callback answers 0 to accept a family. An unknown character set, a family that is not
  // installed and a null name are refused with -43.
  EXPECT_EQ(myFontFamilyCallback(families.front().c_str(), &roman), 0);
  EXPECT_EQ(myFontFamilyCallback(families.front().c_str(), &unknown), -43);
  EXPECT_EQ(myFontFamilyCallback("No Such Family 42", &roman), -43);
  EXPECT_EQ(myFontFamilyCallback(nullptr, &roman), -43);
}
