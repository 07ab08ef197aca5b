// Block overlap resolution: pairs by kind, text cut around pictures, text
// blocks that collide.
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxexport::test;

namespace {

struct PageFixture : ::testing::Test {
  DocPtr doc{EM_NewDoc()};
  EM_Layout* page = nullptr;
  void SetUp() override {
    page = EM_NewPage();
    page->Width = 1000;
    page->Height = 1000;
    EM_AddPageToDoc(doc.get(), page);
  }
  EM_BlockItem* box(uint32_t kind, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    EM_BlockItem* b = EM_NewBlock(kind);
    b->LocalX = x;
    b->LocalY = y;
    b->Width = w;
    b->Height = h;
    EM_AddBlockToPage(page, b);
    return b;
  }
  // A picture with a (non-empty) path.
  EM_BlockItem* picture(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    EM_BlockItem* b = box(EM_BLOCK_IMAGE, x, y, w, h);
    b->Image.Data = const_cast<char*>("/nowhere/p.jpg");
    return b;
  }
  EM_BlockItem* table(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    EM_BlockItem* b = box(EM_BLOCK_TABLE, x, y, w, h);
    EM_Cell* c = EM_NewCell();
    EM_AddPhraseToCell(c, makePhrase({'a'}, 0, x, y));
    EM_AddCellToTable(b, c);
    return b;
  }
  // A text block of lines: each a string at (x, y), 10 units a character.
  EM_BlockItem* text(std::vector<std::tuple<std::string, uint32_t, uint32_t>> lines) {
    EM_BlockItem* b = box(EM_BLOCK_TEXT, 0, 0, 0, 0);
    for (auto& [s, x, y] : lines) {
      EM_Phrase* p = EM_NewPhrase();
      p->LocalX = x;
      p->LocalY = y;
      p->Width = uint32_t(s.size()) * 10;
      p->Height = 20;
      for (size_t i = 0; i < s.size(); ++i) addChar(p, uint8_t(s[i]), 0, x + uint32_t(i) * 10, y);
      EM_AddPhraseToText(b, p);
    }
    EM_FixTextCoordByPhrase(b);
    return b;
  }
  std::vector<EM_BlockItem*> blocks() {
    std::vector<EM_BlockItem*> out;
    for (EM_BlockItem* b = page->FirstBlock; b; b = b->Next) out.push_back(b);
    return out;
  }
};

std::string overlapTextOf(const EM_Phrase* p) {
  std::string s;
  for (const EM_Char* c = p->FirstChar; c; c = c->Next) s.push_back(char(c->Data));
  return s;
}

std::vector<std::string> overlapLines(const EM_BlockItem* b) {
  std::vector<std::string> out;
  for (const EM_Phrase* p = b->Text.FirstPhrase; p; p = p->Next) out.push_back(overlapTextOf(p));
  return out;
}

TEST(RectOverlap, StrictEdges) {
  struct Case {
    int x1, y1, w1, h1, x2, y2, w2, h2, expected;
  } cases[] = {
      {0, 0, 10, 10, 10, 0, 10, 10, 0},   // touching at the right edge
      {0, 0, 10, 10, 0, 10, 10, 10, 0},   // touching at the bottom
      {0, 0, 10, 10, 9, 9, 10, 10, 1},    // one unit in common
      {0, 0, 100, 100, 20, 20, 5, 5, 1},  // inside
      {0, 0, 0, 10, 0, 0, 10, 10, 0},     // no width
      {-5, -5, 10, 10, 0, 0, 1, 1, 1},    // negative positions
  };
  for (const Case& c : cases)
    EXPECT_EQ(EM_isRectOverlap(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.expected)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST_F(PageFixture, EmptyBlocksByKind) {
  EXPECT_EQ(EM_isEmtyBlock(box(EM_BLOCK_LINE, 0, 0, 10, 10)), 1);
  EXPECT_EQ(EM_isEmtyBlock(box(EM_BLOCK_TEXT, 0, 0, 10, 10)), 1);  // no phrases
  EXPECT_EQ(EM_isEmtyBlock(text({{"ab", 0, 0}})), 0);
  EXPECT_EQ(EM_isEmtyBlock(table(0, 0, 10, 10)), 0);
  EXPECT_EQ(EM_isEmtyBlock(box(EM_BLOCK_TABLE, 0, 0, 10, 10)), 1);
  EXPECT_EQ(EM_isEmtyBlock(picture(0, 0, 10, 10)), 0);
  EM_BlockItem* noPath = box(EM_BLOCK_IMAGE, 0, 0, 10, 10);
  noPath->Image.Data = const_cast<char*>("");
  EXPECT_EQ(EM_isEmtyBlock(noPath), 1);
  EXPECT_EQ(EM_isEmtyBlock(picture(0, 0, 0, 10)), 1);
}

// Which of two overlapping blocks is emptied, by kind and height.
TEST_F(PageFixture, PairsByKindDropTheSmaller) {
  struct Case {
    uint32_t kindA, heightA, kindB, heightB;
    int emptied;  // 0 A, 1 B
  } cases[] = {
      {EM_BLOCK_TABLE, 100, EM_BLOCK_TABLE, 80, 1},  {EM_BLOCK_TABLE, 80, EM_BLOCK_TABLE, 100, 0},
      {EM_BLOCK_TABLE, 90, EM_BLOCK_TABLE, 90, 1},   {EM_BLOCK_IMAGE, 50, EM_BLOCK_IMAGE, 90, 0},
      {EM_BLOCK_IMAGE, 90, EM_BLOCK_IMAGE, 90, 1},   {EM_BLOCK_TABLE, 90, EM_BLOCK_IMAGE, 90, 0},
      {EM_BLOCK_IMAGE, 90, EM_BLOCK_TABLE, 90, 1},   {EM_BLOCK_IMAGE, 40, EM_BLOCK_TABLE, 90, 0},
      {EM_BLOCK_TABLE, 200, EM_BLOCK_TEXT, 20, 1},   {EM_BLOCK_TEXT, 20, EM_BLOCK_TABLE, 10, 0},
  };
  for (const Case& c : cases) {
    EM_RemoveAllBlockFromPage(page);
    auto make = [&](uint32_t kind, uint32_t h) {
      if (kind == EM_BLOCK_TABLE) return table(10, 10, 200, h);
      if (kind == EM_BLOCK_IMAGE) return picture(20, 10, 200, h);
      return text({{"words", 15, 12}});
    };
    EM_BlockItem* a = make(c.kindA, c.heightA);
    EM_BlockItem* b = make(c.kindB, c.heightB);
    EXPECT_EQ(EM_CheckBlockOverlap(page), 0);
    EM_BlockItem* gone = c.emptied == 0 ? a : b;
    EM_BlockItem* kept = c.emptied == 0 ? b : a;
    EXPECT_EQ(gone->Width, 0u) << c.kindA << "/" << c.kindB;
    EXPECT_EQ(gone->Height, 0u);
    EXPECT_NE(kept->Width, 0u);
  }
}

TEST_F(PageFixture, TextAbovePictureIsLeftAlone) {
  EM_BlockItem* t = text({{"above", 100, 10}, {"again", 100, 40}});
  EM_BlockItem* img = picture(100, 100, 100, 100);
  EXPECT_EQ(EM_FixTextOverImage(t, img), 1);
  EXPECT_EQ(overlapLines(t), (std::vector<std::string>{"above", "again"}));
  EXPECT_EQ(blocks().size(), 2u);
}

// A page of lines above, across, beside and below a picture at x 100..200,
// y 100..200 becomes three text blocks around it.
TEST_F(PageFixture, TextOverPictureIsSplitAroundIt) {
  EM_BlockItem* t = text({{"top line", 50, 50},
                          {"abcdefghijklmnopqrst", 50, 110},  // 50..250: both sides
                          {"left", 50, 140},                  // 50..90: left only
                          {"leftover", 60, 170},              // 60..140: runs into it
                          {"bottom", 50, 250}});
  EM_BlockItem* img = picture(100, 100, 100, 100);
  EXPECT_EQ(EM_CheckBlockOverlap(page), 0);
  const auto all = blocks();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], t);
  EXPECT_EQ(overlapLines(all[0]), (std::vector<std::string>{"top line"}));
  EXPECT_EQ(overlapLines(all[1]), (std::vector<std::string>{"left", "lef"}));
  EXPECT_EQ(overlapLines(all[2]), (std::vector<std::string>{"bottom"}));
  EXPECT_EQ(all[3], img);
  for (EM_BlockItem* b : {all[0], all[1], all[2]}) {
    EXPECT_EQ(EM_isRectOverlap(int32_t(b->LocalX), int32_t(b->LocalY), int32_t(b->Width), int32_t(b->Height), 100, 100,
                               100, 100),
              0)
        << overlapLines(b)[0];
  }
  EXPECT_EQ(all[1]->LocalX, 50u);
  EXPECT_EQ(all[1]->Width, 40u);  // the kept part of "leftover" is 60..90
}

TEST_F(PageFixture, TextBesidePictureOnlyKeepsItsBlock) {
  EM_BlockItem* t = text({{"across the picture", 50, 110}});
  EM_BlockItem* img = picture(100, 100, 50, 50);
  EXPECT_EQ(EM_FixTextOverImage(t, img), 3);
  EXPECT_EQ(t->Text.FirstPhrase, nullptr);
  EXPECT_EQ(EM_isEmtyBlock(t), 1);
}

TEST_F(PageFixture, CollidingLinesDropTheShorterWithoutSplitting) {
  EM_BlockItem* a = text({{"first block", 0, 0}, {"short", 0, 30}});
  EM_BlockItem* b = text({{"longer line", 20, 40}, {"second", 200, 80}});
  EXPECT_EQ(EM_FixTextOverText(page, a, b), 0);
  EXPECT_EQ(overlapLines(a), (std::vector<std::string>{"first block"}));
  EXPECT_EQ(overlapLines(b), (std::vector<std::string>{"longer line", "second"}));
  EXPECT_EQ(blocks().size(), 2u);
  EXPECT_EQ(a->Height, 20u);  // refitted to the line it kept
}

TEST_F(PageFixture, InterleavedTextBlocksAreBrokenIntoLines) {
  // The boxes overlap but no lines do: both blocks become one block a line.
  EM_BlockItem* a = text({{"aaaa", 0, 0}, {"bbbb", 0, 60}});
  EM_BlockItem* b = text({{"cccc", 20, 30}, {"dddd", 20, 90}});
  EXPECT_EQ(EM_CheckBlockOverlap(page), 0);
  EXPECT_EQ(EM_isEmtyBlock(a), 1);
  EXPECT_EQ(EM_isEmtyBlock(b), 1);
  std::vector<std::string> moved;
  for (EM_BlockItem* x : blocks())
    if (!EM_isEmtyBlock(x)) moved.push_back(overlapLines(x).at(0));
  EXPECT_EQ(moved, (std::vector<std::string>{"aaaa", "bbbb", "cccc", "dddd"}));
}

TEST_F(PageFixture, ZeroLinesAreRemoved) {
  EM_BlockItem* t = text({{"x", 0, 0}, {"y", 0, 30}, {"kept", 10, 60}});
  t->Text.FirstPhrase->Height = 0;
  t->Text.FirstPhrase->Next->Height = 0;
  EXPECT_EQ(EM_TextRemoveZeroLine(t), 0);
  EXPECT_EQ(overlapLines(t), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(t->LocalX, 10u);
  EXPECT_EQ(t->LocalY, 60u);
  EXPECT_EQ(EM_LineGetCharCount(t->Text.FirstPhrase), 4);
}

}  // namespace
