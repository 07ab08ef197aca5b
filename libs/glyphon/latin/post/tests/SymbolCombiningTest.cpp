// Symbol combining: pieces of one symbol become one character again.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/post/WordList.h"

using namespace posttest;

namespace {

// Checks that symbols which were read in pieces are joined again, and that neighbours which merely
// look similar are left alone. Each test lays out characters by their boxes, runs one combining
// step on the line and compares the text, boxes and candidates that remain. The last two tests
// call the lookup helpers directly, for dots above strokes and for places in a candidate list.
class SymbolCombining : public ocntest::EngineTest {};

struct SymbolCombiningCase {
    const char* name;
    std::vector<Ch> chars;
    // Holds its own length, so an expected text may contain code 0, an unread character. The row
    // that needs this builds its string from a character list, because a literal would end at the
    // zero.
    std::u16string want;
};

TEST_F(SymbolCombining, PiecesBecomeOneSymbol)
{
    // Many rows come in pairs that differ in one measure. The colon ending at column 4 joins an i
    // starting at 6 to make an a, but not one starting at 9, nor one whose top is at 2 instead of
    // 10 and so has room for a dot.
    const SymbolCombiningCase cases[] = {
        {"two dots one above the other", {{'.', 10, 10, 13, 13}, {'.', 10, 30, 13, 33}}, u":"},
        {"unread dot above a full stop", {{0, 10, 10, 13, 13}, {'.', 10, 30, 13, 33}}, u":"},
        {"full stop above an unread dot", {{'.', 10, 10, 13, 13}, {0, 10, 30, 13, 33}}, u":"},
        {"unread letter above a full stop", {{0, 10, 0, 20, 20}, {'.', 10, 30, 13, 33}}, std::u16string{u'\0', u'.'}},
        {"dot above a comma", {{'.', 10, 10, 13, 13}, {',', 10, 20, 13, 28}}, u";"},
        {"two close apostrophes", {{'\'', 10, 0, 12, 6, 7}, {'\'', 15, 0, 17, 6, 7}}, u"\""},
        {"apostrophes without a position class", {{'\'', 10, 0, 12, 6, 7}, {'\'', 15, 0, 17, 6, 0}}, u"''"},
        {"three close apostrophes",
         {{'\'', 10, 0, 12, 6, 7}, {'\'', 15, 0, 17, 6, 7}, {'\'', 20, 0, 22, 6, 7}},
         u"\"'"},
        {"ring, slash, ring",
         {{'x', -20, 10, -10, 30},
          {'o', 0, 0, 8, 10},
          {'/', 6, 0, 16, 30},
          {'o', 14, 20, 22, 30},
          {'y', 30, 10, 40, 30}},
         u"x%y"},
        {"half-percent marker and its ring", {{25, 0, 0, 10, 30}, {'o', 6, 18, 14, 30}}, u"%"},
        {"half-percent marker ending the line", {{'a', -20, 10, -10, 30}, {25, 0, 0, 10, 30}}, u"a%"},
        {"half-percent marker without a fitting ring", {{25, 0, 0, 10, 30}, {'o', 40, 18, 50, 30}}, u"%o"},
        {"trade mark high in the line", {{'T', 0, 0, 8, 8, 7}, {'M', 10, 0, 20, 8, 7}}, u"\u2122"},
        {"dot above a stroke", {{'.', 10, 0, 13, 3}, {'l', 10, 10, 13, 40}}, u"i"},
        {"dot above a slash", {{'.', 10, 0, 13, 3}, {'/', 10, 10, 14, 40}}, u"j"},
        {"stroke over a dot", {{'l', 10, 0, 13, 30}, {'.', 10, 35, 13, 38}}, u"!"},
        {"capital T and M on the baseline", {{'T', 0, 0, 20, 30}, {'M', 22, 0, 45, 30}}, u"TM"},
        {"an a's loose bowl read as a colon beside its stem", {{':', 0, 10, 4, 25}, {'i', 6, 10, 12, 25}}, u"a"},
        {"a colon and the i of the next word", {{':', 0, 10, 4, 25}, {'i', 9, 10, 12, 25}}, u":i"},
        {"a colon before a dotted i", {{':', 0, 10, 4, 25}, {'i', 6, 2, 12, 25}}, u":i"},
    };
    for (const SymbolCombiningCase& c : cases) {
        OCN_LINE* line = makeLine(c.chars);
        // The result is 1 even for rows in which nothing is joined; only the text tells whether a
        // merge took place.
        EXPECT_EQ(FRE_Post_Combine_Symbol(line), 1);
        EXPECT_EQ(text(line), c.want) << c.name;
        ocn_line_free(line);
    }
}

TEST_F(SymbolCombining, MergesGrowTheBoxAndClearOrKeepTheCandidates)
{
    OCN_LINE* quote = makeLine({{'\'', 10, 0, 12, 6, 7, u"I,"}, {'\'', 15, 1, 17, 8, 7}});
    FRE_Post_Combine_Symbol(quote);
    const OCN_CHAR* q = quote->char_list;
    EXPECT_EQ(q->box.left, 10);
    EXPECT_EQ(q->box.right, 17);
    EXPECT_EQ(q->box.bottom, 8);
    // A quotation mark made of two apostrophes loses the old candidates, while the exclamation
    // mark below keeps those of its stroke.
    EXPECT_EQ(alts(q), u"");
    EXPECT_EQ(q->confidence & 32, 32);
    ocn_line_free(quote);

    OCN_LINE* bang = makeLine({{'l', 10, 0, 13, 30, 0, u"I1"}, {'.', 10, 35, 13, 38}});
    FRE_Post_Combine_Symbol(bang);
    EXPECT_EQ(bang->char_list->codes[0], '!');
    EXPECT_EQ(alts(bang->char_list), u"I1");
    EXPECT_EQ(bang->char_list->box.bottom, 38);
    ocn_line_free(bang);
}

TEST_F(SymbolCombining, AnFWithAShortStrokeUnderItsHookMakesAnI)
{
    // The second character starts at row 10, below the top of the f, and its left edge 8 lies
    // under the hook that reaches column 10. It becomes an i whose box is raised to row 0, with l
    // kept as an alternative. The last l has full height and stands clear, so it stays.
    OCN_LINE* line = makeLine({{'f', 0, 0, 10, 30}, {'l', 8, 10, 12, 30}, {'l', 20, 0, 23, 30}});
    EXPECT_EQ(FRE_Adjust_FI(line), 1);
    const OCN_CHAR* i = line->char_list->next;
    EXPECT_EQ(text(line), u"fil");
    EXPECT_EQ(i->box.top, 0);
    EXPECT_EQ(i->codes[1], 'l');
    ocn_line_free(line);
    EXPECT_EQ(FRE_Adjust_FI(nullptr), 0);
    EXPECT_EQ(FRE_Post_Combine_Symbol(nullptr), 0);
}

TEST_F(SymbolCombining, DotsAboveStrokes)
{
    // the dot's left edge at the stroke's right edge: found in the line, not in the word
    OCN_LINE* line = makeLine({{'a', 0, 10, 8, 40}, {'.', 14, 0, 17, 3}, {'l', 10, 10, 14, 40}});
    const OCN_RECT stroke = line->char_list->next->next->box;
    OCN_CHAR *found = nullptr, *before = nullptr;
    EXPECT_EQ(Findij_Dot_In_Line(line, &stroke, &found, &before), 1);
    EXPECT_EQ(found, line->char_list->next);
    EXPECT_EQ(before, line->char_list);
    FRE_WORD word{line->char_list, 0, 3, nullptr};
    // A search without a hit still returns 1 and sets the result to null, clearing the dot left
    // there by the line search. Callers must look at the pointer, not at the return value.
    EXPECT_EQ(Findij_Dot_In_Word(&word, &stroke, &found, &before), 1);
    EXPECT_EQ(found, nullptr);
    // Now the dot starts at 13, left of the stroke's right edge 14, and the word search accepts it
    // too. The stroke is a copy, so this leaves it unchanged.
    line->char_list->next->box.left = 13;
    EXPECT_EQ(Findij_Dot_In_Word(&word, &stroke, &found, &before), 1);
    EXPECT_EQ(found, line->char_list->next);
    word.char_count = 1; // the dot lies beyond the word
    EXPECT_EQ(Findij_Dot_In_Word(&word, &stroke, &found, &before), 1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(Findij_Dot_In_Line(line, nullptr, &found, &before), 0);
    ocn_line_free(line);
}

TEST_F(SymbolCombining, CandidateListHelpers)
{
    OCN_CHAR* c = makeChar({'a', 0, 0, 1, 1, 0, u"oed"});
    int16_t pos = -1;
    EXPECT_EQ(FRE_Find_If(c, 'e', &pos), 1);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(FRE_Find_If(c, 'x', &pos), 0);
    // A miss resets the position to 0, which is also the slot of the reading itself, so only the
    // return value tells a miss from a hit there.
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(FRE_GetLastIndex(c), 4);
    for (int i = 0; i < OCN_CODE_COUNT; ++i)
        c->codes[i] = 'a';
    // Above, a, o, e and d fill slots 0 to 3 and the answer is 4, the next free one. A full list
    // has none and gives 0, which must not be taken as a place to write, since codes[0] is the
    // reading.
    EXPECT_EQ(FRE_GetLastIndex(c), 0);
    ocn_char_free(c);
}

} // namespace
