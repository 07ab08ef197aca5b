// Phrase and page clean-up, and laying out characters from phrase boxes.
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace qxexport::test;

namespace {

// Takes Next before each delete, because the phrase that holds it is gone afterwards. It serves
// phrases that belong to no document; after a split or a layout the head's list can hold more
// phrases than the test built, so deleting the head alone would not do. A null head is a no-op.
void deleteList(EM_Phrase* first) {
  while (first) {
    EM_Phrase* next = first->Next;
    EM_DeletePhrase(first);
    first = next;
  }
}

// Keeps the low byte of each code, so the result is readable for single-byte text only; tests with
// other codes compare through codes() instead.
std::string textOf(const EM_Phrase* p) {
  std::string s;
  for (const EM_Char* c = p->FirstChar; c; c = c->Next) s.push_back(static_cast<char>(c->Data));
  return s;
}

std::vector<std::string> texts(const EM_Phrase* first) {
  std::vector<std::string> out;
  for (const EM_Phrase* p = first; p; p = p->Next) out.push_back(textOf(p));
  return out;
}

// A phrase of `text` in DejaVu Sans, characters `pitch` apart.
EM_Phrase* textPhrase(const std::string& text, uint32_t x, uint32_t y, uint32_t pitch = 10, uint32_t height = 20) {
  // Sets the font name on the phrase and on each character, and leaves the indents as EM_NewPhrase
  // gives them, unlike codeLine, which zeroes them. Tests that depend on an indent set it
  // themselves.
  EM_Phrase* p = EM_NewPhrase();
  p->LocalX = x;
  p->LocalY = y;
  p->Height = height;
  p->Width = static_cast<uint32_t>(text.size()) * pitch;
  setName(p->FontName, "DejaVu Sans");
  uint32_t cx = x;
  for (unsigned char ch : text) {
    EM_Char* c = addChar(p, ch, 0, cx, y, pitch, height);
    setName(c->FontName, "DejaVu Sans");
    cx += pitch;
  }
  return p;
}

// The three centres lie at 110, 112 and 108, close enough for one line. The merged box is the
// union of the parts: top 98, bottom 102 + 20 = 122, hence height 24, and width 80 + 20 = 100. The
// right indent comes from the last fragment. The 20-pixel gaps between fragments add no blanks to
// the text.
TEST(CombinePhraseInLine, FragmentsOnOneCentreLineBecomeOnePhrase) {
  EM_Phrase* a = textPhrase("ab", 0, 100);
  EM_Phrase* b = textPhrase("cd", 40, 102);
  EM_Phrase* c = textPhrase("ef", 80, 98);
  a->IndentR = 1;
  b->IndentR = 2;
  c->IndentR = 3;
  a->Next = b;
  b->Next = c;
  EM_Phrase* head = a;
  EM_CombinePhraseInLine1(&head, 0);
  ASSERT_EQ(texts(head), (std::vector<std::string>{"abcdef"}));
  EXPECT_EQ(head->IndentR, 3);
  EXPECT_EQ(head->Width, 100u);
  EXPECT_EQ(head->LocalY, 98u);
  EXPECT_EQ(head->Height, 24u);
  deleteList(head);
}

TEST(CombinePhraseInLine, FragmentTooFarOffTheLineStays) {
  EM_Phrase* a = textPhrase("ab", 0, 100);
  EM_Phrase* b = textPhrase("cd", 40, 118);  // centres 18 apart, 0.9 x the mean height
  a->IndentR = 1;
  b->IndentR = 2;
  // Both phrases stay in the list, so head still leads to b and deleteList releases the two of
  // them.
  a->Next = b;
  EM_Phrase* head = a;
  EM_CombinePhraseInLine1(&head, 0);
  EXPECT_EQ(texts(head), (std::vector<std::string>{"ab", "cd"}));
  deleteList(head);
}

// Dropping the leading blank moves the phrase's start from 0 to 10, and IndentL grows by the same
// 10. The gap from A's end at 20 to B at 60 gets two blanks of 15, at 20 and 35. They end at 50,
// so the blanks need not reach the next character.
TEST(FillSpace, GapsBecomeBlanksAndLeadingBlanksGo) {
  EM_Phrase* p = EM_NewPhrase();
  p->IndentL = 0;
  p->LocalX = 0;
  addChar(p, ' ', 0, 0, 0, 10, 20);
  addChar(p, 'A', 0, 10, 0, 10, 20);
  addChar(p, 'B', 0, 60, 0, 10, 20);  // 40 pixels after A
  EM_FillSpace1(p, 0);
  EXPECT_EQ(textOf(p), "A  B");
  EXPECT_EQ(p->LocalX, 10u);
  EXPECT_EQ(p->IndentL, 10);
  const EM_Char* blank = p->FirstChar->Next;
  EXPECT_EQ(blank->LocalX, 20u);
  EXPECT_EQ(blank->Width, 15u);
  EXPECT_EQ(blank->Next->LocalX, 35u);
  EXPECT_EQ(blank->Next->Width, 15u);
  EM_DeletePhrase(p);
}

// The gap is nearly 4,000,000,000 pixels, and blanks of ordinary width would need hundreds of
// millions of characters. The limit of 1100 counts A and B too. The position fits uint32_t but not
// int32_t, so signed arithmetic on it would go wrong.
TEST(FillSpace, AHugeGapIsFilledWithABoundedNumberOfBlanks) {
  EM_Phrase* p = EM_NewPhrase();
  addChar(p, 'A', 0, 0, 0, 10, 20);
  addChar(p, 'B', 0, 4000000000u, 0, 10, 20);
  EM_FillSpace1(p, 0);
  EXPECT_LE(textOf(p).size(), 1100u);
  EM_DeletePhrase(p);
}

// A run with no word end in sight is cut after 1024 + 64 characters.
TEST(SplitePhrase, LongRunsAreCutInto1088And1087) {
  EM_Phrase* p = EM_NewPhrase();
  p->Width = 30000;
  p->Height = 20;
  for (uint32_t i = 0; i < 2500; ++i) addChar(p, 'x', 0, i * 10, 0, 10, 20);
  EXPECT_EQ(EM_SplitePhrase1(p), EM_OK);
  std::vector<size_t> sizes;
  for (EM_Phrase* q = p; q; q = q->Next) sizes.push_back(textOf(q).size());
  // 1088 + 1087 + 325 = 2500, so no character is lost at a cut. The second piece starts at 1088 x
  // 10 = 10880 and is 1087 x 10 = 10870 wide. An indent of -1 marks the side of a piece where the
  // line was cut.
  EXPECT_EQ(sizes, (std::vector<size_t>{1088, 1087, 325}));
  EXPECT_EQ(p->IndentR, -1);
  EXPECT_EQ(p->Next->IndentL, -1);
  EXPECT_EQ(p->Next->LocalX, 10880u);
  EXPECT_EQ(p->Next->Width, 10870u);
  deleteList(p);
}

// Words keep one size and are never cut: a long line is cut at a word's
// end, and a capital beside small letters stays in its word.
TEST(SplitePhrase, WordsAreNeverCut) {
  // The capital spans 0 to 30 and the small letters 10 to 30, so they share a bottom edge and
  // differ only in top and height. A splitter that went by height alone would part the A from its
  // word.
  EM_Phrase* p = EM_NewPhrase();
  p->Width = 30000;
  p->Height = 40;
  uint32_t x = 0;
  const std::string word = "Annual ";
  for (int n = 0; n < 300; ++n) {
    for (char ch : word) {
      // Capitals drawn taller than the small letters, as glyphs measure.
      addChar(p, static_cast<unsigned char>(ch), 0, x, ch == 'A' ? 0 : 10, 10, ch == 'A' ? 30 : 20);
      x += 10;
    }
  }
  EXPECT_EQ(EM_SplitePhrase1(p), EM_OK);
  size_t pieces = 0;
  for (EM_Phrase* q = p; q; q = q->Next, ++pieces) {
    // Blanks are left out because a cut may leave them on either side. What remains must be whole
    // six-letter words: the remainder check finds most cuts inside a word, and the comparison
    // below finds those that happen to leave a multiple of six.
    std::string letters;
    for (char ch : textOf(q))
      if (ch != ' ') letters.push_back(ch);
    ASSERT_EQ(letters.size() % 6, 0u) << letters.substr(0, 20);
    for (size_t i = 0; i < letters.size(); i += 6) ASSERT_EQ(letters.substr(i, 6), "Annual");
  }
  EXPECT_GE(pieces, 2u);  // 2100 characters: the line was cut
  deleteList(p);
}

// The double blank becomes a phrase of its own between the two texts. The original right indent of
// 7 belongs to the line's real end, so it moves to the last piece, while the first piece gets -1.
TEST(SplitePhrase, TwoBlanksStartANewPhraseOneDoesNot) {
  EM_Phrase* p = textPhrase("ac ea  mn", 0, 0);
  p->IndentR = 7;
  EXPECT_EQ(EM_SplitePhrase1(p), EM_OK);
  EXPECT_EQ(texts(p), (std::vector<std::string>{"ac ea", "  ", "mn"}));
  EXPECT_EQ(p->IndentR, -1);
  EXPECT_EQ(p->Next->Next->IndentR, 7);
  deleteList(p);
}

TEST(SplitePhrase, StyleChangesSplit) {
  // Letters of one height, so that only the style tells them apart.
  EM_Phrase* p = textPhrase("acmn", 0, 0);
  p->FirstChar->Next->Next->FontStyle = 1;  // "mn" bold
  p->FirstChar->Next->Next->Next->FontStyle = 1;
  EM_SplitePhrase1(p);
  EXPECT_EQ(texts(p), (std::vector<std::string>{"ac", "mn"}));
  // The style was set on the characters only, so the new phrase must have taken its own style from
  // them.
  EXPECT_EQ(p->Next->FontStyle, 1u);
  deleteList(p);
}

// The code is replaced in place, so the phrase keeps its three characters. The document owns the
// phrase here, and DocPtr releases it; a deleteList call would free it twice.
TEST(AdjustChar, EmptyCodesBecomeTilde) {
  EM_Phrase* p = makePhrase({'a', 0, 'b'}, 0);
  EM_Layout* page;
  DocPtr doc = docWithPhrase(p, &page);
  EM_AdjustChar(page);
  EXPECT_EQ(codes(p), (std::vector<uint32_t>{'a', '~', 'b'}));
}

TEST(Pages, LargestPageAndStacking) {
  DocPtr doc(EM_NewDoc());
  EM_Layout* first = EM_NewPage();
  first->Width = 600;
  first->Height = 1000;
  EM_Layout* second = EM_NewPage();
  second->Width = 700;
  second->Height = 800;
  EM_AddPageToDoc(doc.get(), first);
  EM_AddPageToDoc(doc.get(), second);
  EM_BlockItem* text = EM_NewBlock(EM_BLOCK_TEXT);
  text->LocalY = 50;
  EM_Phrase* p = makePhrase({'a'}, 0, 0, 60);
  EM_AddPhraseToText(text, p);
  EM_AddBlockToPage(second, text);
  EM_BlockItem* line = EM_NewBlock(EM_BLOCK_LINE);
  line->Line.Start.Y = 5;
  line->Line.End.Y = 7;
  EM_AddBlockToPage(second, line);

  // The second page's blocks move to the first page, shifted down by 1000: the text block from 50
  // to 1050, its phrase and character from 60 to 1060, the line from 5 to 1005. The height becomes
  // 2000, not 1000 + 800, so the shorter page counts with the height of the tallest. The width is
  // the larger of 600 and 700.
  EM_CombinPageFromDoc(doc.get());
  EXPECT_EQ(doc->PageNum, 1);
  EXPECT_EQ(first->Next, nullptr);
  EXPECT_EQ(first->Height, 2000u);
  EXPECT_EQ(first->Width, 700u);
  EXPECT_EQ(doc->Height, 2000u);
  ASSERT_EQ(first->FirstBlock, text);
  EXPECT_EQ(text->LocalY, 1050u);
  EXPECT_EQ(p->LocalY, 1060u);
  EXPECT_EQ(p->FirstChar->LocalY, 1060u);
  EXPECT_EQ(line->Line.Start.Y, 1005u);

  EM_Layout* third = EM_NewPage();
  third->Width = 900;
  third->Height = 10;
  EM_AddPageToDoc(doc.get(), third);
  // Width and height are taken separately, each from whichever page has the most: 900 from the
  // third page, 2000 from the combined one. Both pages then get the larger values.
  EM_GetLargestPage(doc.get());
  EXPECT_EQ(third->Width, 900u);
  EXPECT_EQ(third->Height, 2000u);
  EXPECT_EQ(first->Width, 900u);
}

TEST(DropBadNode, RecordsOutsideThePageAreRemoved) {
  EM_Layout* page;
  EM_BlockItem* kept;
  EM_Phrase* good = textPhrase("ok", 10, 10);
  DocPtr doc = docWithPhrase(good, &page, &kept);
  // docWithPhrase sets only the block's size, 500 x 100. The position is fixed here because the
  // checks compare the phrases with the block's box.
  kept->LocalX = 0;
  kept->LocalY = 0;
  // This phrase lies inside the block, so it can only be dropped for having no visible text.
  EM_AddPhraseToText(kept, textPhrase("  ", 10, 40));  // blanks only
  // It runs from 900 to 1500, past the block's right edge at 500 and the page's at 1000.
  EM_Phrase* far = textPhrase("xy", 900, 10);          // wider than its place? no: outside the block
  far->Width = 600;
  EM_AddPhraseToText(kept, far);
  EM_BlockItem* outside = EM_NewBlock(EM_BLOCK_TEXT);
  outside->LocalX = 2000;
  outside->Width = 10;
  outside->Height = 10;
  EM_AddPhraseToText(outside, textPhrase("zz", 2000, 0));
  EM_AddBlockToPage(page, outside);
  // Its box fits the page; it goes because it has no cells.
  EM_BlockItem* emptyTable = EM_NewBlock(EM_BLOCK_TABLE);
  emptyTable->Width = 100;
  emptyTable->Height = 100;
  EM_AddBlockToPage(page, emptyTable);

  EXPECT_EQ(EM_DropBadNode(page), EM_OK);
  ASSERT_EQ(page->FirstBlock, kept);
  EXPECT_EQ(kept->Next, nullptr);
  EXPECT_EQ(texts(kept->Text.FirstPhrase), (std::vector<std::string>{"ok"}));
}

TEST(ExpandBlockWidth, BlocksGrowIntoFreeRoom) {
  EM_Layout* page;
  DocPtr doc(EM_NewDoc());
  page = EM_NewPage();
  page->Width = 1000;
  page->Height = 1000;
  EM_AddPageToDoc(doc.get(), page);
  EM_BlockItem* free = EM_NewBlock(EM_BLOCK_TEXT);
  free->Width = 100;
  free->Height = 20;
  EM_BlockItem* hemmed = EM_NewBlock(EM_BLOCK_TEXT);
  hemmed->LocalY = 100;
  hemmed->Width = 100;
  hemmed->Height = 20;
  EM_BlockItem* neighbour = EM_NewBlock(EM_BLOCK_TEXT);
  neighbour->LocalX = 103;
  neighbour->LocalY = 100;
  neighbour->Width = 100;
  neighbour->Height = 20;
  for (EM_BlockItem* b : {free, hemmed, neighbour}) EM_AddBlockToPage(page, b);
  // The neighbour starts at 103 and this block ends at 100, which leaves 3. It is asked before
  // EM_ExpandBlockWidth, which uses up that room.
  EXPECT_EQ(EM_PermitExpandWidth(page, hemmed), 3);
  EM_ExpandBlockWidth(page);
  // Page and unhindered block both grow by 8 percent, 1000 to 1080 and 100 to 108. The hemmed
  // block stops at its neighbour's edge. The free block lies in another row, 0 to 20 against 100
  // to 120, and so has nothing beside it.
  EXPECT_EQ(page->Width, 1080u);
  EXPECT_EQ(free->Width, 108u);
  EXPECT_EQ(hemmed->Width, 103u);
}

// ---- characters laid out from phrase boxes ----

EM_Phrase* boxPhrase(const std::string& text, uint32_t width, uint32_t height, int32_t charSet = 0) {
  // The phrase has a box at (100, 200), but its characters have zero positions and sizes, so any
  // coordinates found later come from EM_InputCoordinate. The font size is set on the phrase and
  // on each character; a test that changes it must change both. Line breaks in the text become
  // characters too.
  EM_Phrase* p = EM_NewPhrase();
  p->LocalX = 100;
  p->LocalY = 200;
  p->Width = width;
  p->Height = height;
  p->FontSize = 20;
  p->CharSet = charSet;
  setName(p->FontName, "DejaVu Sans");
  for (unsigned char ch : text) {
    EM_Char* c = addChar(p, ch, charSet, 0, 0, 0, 0);
    c->FontSize = 20;
    setName(c->FontName, "DejaVu Sans");
  }
  return p;
}

TEST(InputCoordinate, LineBreaksMakeLinesAndAreReleased) {
  EM_Phrase* p = boxPhrase("AB\nCD", 1000, 100);
  EXPECT_EQ(EM_InputCoordinate(p, 0, 0, 0), EM_OK);
  EXPECT_EQ(texts(p), (std::vector<std::string>{"AB", "CD"}));
  // Lines are one font size apart here: 200 + 20 = 220.
  EXPECT_EQ(p->Next->LocalY, 220u);
  EXPECT_EQ(p->FirstChar->LocalX, 100u);
  EXPECT_GT(p->FirstChar->Next->LocalX, p->FirstChar->LocalX);
  deleteList(p);
}

// The empty line yields no phrase but keeps its height, so CD lies two steps of 20 below AB.
TEST(InputCoordinate, TwoBreaksLeaveAnEmptyLine) {
  EM_Phrase* p = boxPhrase("AB\n\nCD", 1000, 100);
  EXPECT_EQ(EM_InputCoordinate(p, 0, 0, 0), EM_OK);
  EXPECT_EQ(texts(p), (std::vector<std::string>{"AB", "CD"}));
  EXPECT_EQ(p->Next->LocalY, p->LocalY + 40);
  deleteList(p);
}

TEST(InputCoordinate, WesternTextBreaksAfterABlankJapaneseAnywhere) {
  // About 12 pixels per letter at size 20: the text does not fit 120.
  const std::string text = "aaa bbbbbbbbbb";
  EM_Phrase* western = boxPhrase(text, 120, 100);
  EXPECT_EQ(EM_InputCoordinate(western, 0, 0, 0), EM_OK);
  const auto lines = texts(western);
  ASSERT_GE(lines.size(), 2u);
  // The blank stays at the end of the line it closes, which is why joining the lines gives back
  // the exact text.
  EXPECT_EQ(lines[0], "aaa ");
  std::string joined;
  for (const auto& l : lines) joined += l;
  EXPECT_EQ(joined, text);
  deleteList(western);

  EM_Phrase* japanese = boxPhrase(text, 120, 100, 128);
  EXPECT_EQ(EM_InputCoordinate(japanese, 0, 0, 0), EM_OK);
  const auto cut = texts(japanese);
  ASSERT_GE(cut.size(), 2u);
  // More than the four characters of "aaa " on the first line means that the cut fell inside the
  // run of b.
  EXPECT_GT(cut[0].size(), 4u);
  joined.clear();
  for (const auto& l : cut) joined += l;
  EXPECT_EQ(joined, text);
  deleteList(japanese);
}

// The box spans 100 to 500. EM_InputCoordinate shrinks Width to the text's own width for
// alignments 0 to 2, and the rest of the 400 goes to the right indent (0), both sides (1) or the
// left indent (2). Alignment 3 keeps the full width and spreads the letters instead. The tolerance
// of 1 allows for halving an odd remainder.
TEST(InputCoordinate, LastLineAlignment) {
  for (uint32_t alignment : {0u, 1u, 2u, 3u}) {
    EM_Phrase* p = boxPhrase("abcdef", 400, 30);
    EXPECT_EQ(EM_InputCoordinate(p, alignment, 0, 0), EM_OK);
    ASSERT_EQ(p->Next, nullptr);
    const int32_t room = 400 - static_cast<int32_t>(p->Width);
    switch (alignment) {
      case 0:
        EXPECT_EQ(p->LocalX, 100u);
        EXPECT_EQ(p->IndentR, room);
        break;
      case 1:
        EXPECT_NEAR(p->IndentL, room / 2, 1);
        EXPECT_NEAR(p->IndentR, room / 2, 1);
        EXPECT_EQ(p->FirstChar->LocalX, p->LocalX);
        break;
      case 2:
        EXPECT_EQ(p->IndentL, room);
        EXPECT_EQ(p->LocalX + p->Width, 500u);
        break;
      case 3: {
        const EM_Char* last = p->FirstChar;
        while (last->Next) last = last->Next;
        EXPECT_EQ(p->Width, 400u);
        EXPECT_GT(last->LocalX, 300u);  // the word spreads over the box
        break;
      }
    }
    deleteList(p);
  }
}

// No character fits a box 5 wide, so each line must still take at least one for the layout to
// advance and finish.
TEST(InputCoordinate, BoxNarrowerThanOneCharacterStillEnds) {
  EM_Phrase* p = boxPhrase("WWWW WWWW", 5, 400);
  EXPECT_EQ(EM_InputCoordinate(p, 0, 0, 0), EM_OK);
  std::string joined;
  for (const auto& l : texts(p)) joined += l;
  EXPECT_EQ(joined, "WWWW WWWW");
  deleteList(p);
}

TEST(InputCoordinate, LineEndingInABreakThatFillsTheBoxExactly) {
  // The box is exactly as long as the ink of "W" (the break draws nothing).
  EM_Phrase* probe = boxPhrase("W", 1000, 100);
  probe->FirstChar->FontSize = 10;
  int32_t out[4];
  EM_CalculateCharListSize(probe->FirstChar, 0, &out[0], &out[1], &out[2], &out[3]);
  // The ink's length is the difference of the last two results. The probe uses size 10, so the
  // phrase under test is lowered from 20 to 10 as well, or the box would not match exactly.
  const uint32_t ink = static_cast<uint32_t>(out[3] - out[2]);
  EM_DeletePhrase(probe);
  ASSERT_GT(ink, 0u);

  EM_Phrase* p = boxPhrase("W\nWW", ink, 100);
  p->FontSize = 10;
  for (EM_Char* c = p->FirstChar; c; c = c->Next) c->FontSize = 10;
  EXPECT_EQ(EM_InputCoordinate(p, 0, 0, 0), EM_OK);
  std::string joined;
  for (const auto& l : texts(p)) joined += l;
  EXPECT_EQ(joined, "WWW");
  deleteList(p);
}

TEST(InputCoordinate, MoreLinesThanTheLineTableHolds) {
  std::string text;
  for (int i = 0; i < 1500; ++i) text += "a\n";
  // The height of 30000 has room for 1500 lines of 20, so the line table is the limit that is
  // reached, not the box.
  EM_Phrase* p = boxPhrase(text, 1000, 30000);
  EXPECT_EQ(EM_InputCoordinate(p, 0, 0, 0), EM_OK);
  std::string joined;
  for (const auto& l : texts(p)) joined += l;
  // Every letter is kept; breaks past the table's end stay in its last line.
  EXPECT_EQ(std::count(joined.begin(), joined.end(), 'a'), 1500);
  EXPECT_LE(texts(p).size(), 1024u);
  deleteList(p);
}

// Null, a phrase without characters and a font size of 0 give the same error. A refused phrase
// keeps its text and still belongs to the caller, who deletes it.
TEST(InputCoordinate, MissingPartsAreRefused) {
  EXPECT_EQ(EM_InputCoordinate(nullptr, 0, 0, 0), EM_ERR_MISSING);
  EM_Phrase* empty = EM_NewPhrase();
  EXPECT_EQ(EM_InputCoordinate(empty, 0, 0, 0), EM_ERR_MISSING);
  EM_Phrase* zero = boxPhrase("ab", 100, 20);
  zero->FontSize = 0;
  EXPECT_EQ(EM_InputCoordinate(zero, 0, 0, 0), EM_ERR_MISSING);
  EXPECT_EQ(textOf(zero), "ab");
  EM_DeletePhrase(empty);
  EM_DeletePhrase(zero);
}

// Direction 0 steps x by the first box's width, 50 + 2 x 12 = 74; direction 1 steps y by its
// height, 7 + 30 = 37, and puts x back to 50. The result is the last character placed, or the
// first one when the count is 0 or exceeds the list.
TEST(GiveCoordinate2Chars, StepsTheFirstBox) {
  EM_Phrase* p = makePhrase({'a', 'b', 'c'}, 0);
  EM_Char* first = p->FirstChar;
  first->LocalX = 50;
  first->LocalY = 7;
  first->Width = 12;
  first->Height = 30;
  EXPECT_EQ(EM_GiveCoordinate2Chars(first, 0, 3), first->Next->Next);
  EXPECT_EQ(first->Next->Next->LocalX, 74u);
  EXPECT_EQ(first->Next->Next->LocalY, 7u);
  EXPECT_EQ(EM_GiveCoordinate2Chars(first, 1, 3), first->Next->Next);
  EXPECT_EQ(first->Next->LocalY, 37u);
  EXPECT_EQ(first->Next->LocalX, 50u);
  EXPECT_EQ(EM_GiveCoordinate2Chars(first, 0, 5), first);  // the list is shorter
  EXPECT_EQ(EM_GiveCoordinate2Chars(first, 0, 0), first);
  EM_DeletePhrase(p);
}

}  // namespace
