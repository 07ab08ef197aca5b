// Suspicious characters: marks by height and position, re-ordered and
// filtered candidates.
#include "libs/glyphon/latin/post/tests/PostLines.h"

using namespace posttest;

namespace {

// Checks how doubtful characters get marked in a line, and how the candidates of a character are
// swapped or thinned out. The two marking tests build a line, run one marking function against
// given tall and short heights and read the answer from the suspect field. The later tests start
// from a mark or candidate list already in place and compare codes, where codes[0] is the reading
// and the alternatives follow it.
class SuspiciousChars : public ocntest::EngineTest {};

TEST_F(SuspiciousChars, FirstMarkingByClusters)
{
    // one tall cluster 30, one short 20, factor 1.5: contrast
    const uint16_t tall[3] = {30, 0, 0}, tallN[3] = {5, 0, 0}, shrt[3] = {20, 0, 0}, shrtN[3] = {8, 0, 0},
                   none[3] = {};
    const struct {
        const char* name;
        uint16_t code;
        int height;
        int16_t pos;
        uint16_t want;
    } cases[] = {
        {"d as short as the short letters", 'd', 20, 0, 1},
        {"d of tall height", 'd', 30, 0, 0},
        {"a of tall height", 'a', 30, 0, 1},
        {"a below five sixths of short", 'a', 15, 0, 1},
        {"a of short height", 'a', 20, 0, 0},
        {"size-cased o of tall height", 'o', 30, 0, 0},
        {"p is skipped", 'p', 20, 0, 0},
        {"short bracket", '(', 20, 0, 1},
        {"tall bracket", '(', 30, 0, 0},
        {"a mark high in the line", 'd', 10, 7, 0},
    };
    for (const auto& c : cases) {
        // Both edges belong to a box, so a top of 41 - height over a bottom of 40 gives exactly
        // that height: 15 puts the top at 26, and rows 26 to 40 are 15 rows. The n on either side
        // has the short height, 20.
        OCN_LINE* line = makeLine({{'n', 0, 21, 9, 40}, {c.code, 12, 41 - c.height, 21, 40, c.pos}, {'n', 24, 21, 33, 40}}, 11);
        line->char_list->suspect = 0;
        EXPECT_EQ(Notify_SuspChar(1.5f, line, tall, shrt, none, tallN, shrtN, none), 0);
        EXPECT_EQ(line->char_list->next->suspect, c.want) << c.name;
        ocn_line_free(line);
    }
}

TEST_F(SuspiciousChars, SecondMarkingOfPunctuation)
{
    // Five sixths of the short height 20 is 16.7, so a full stop of 17 is marked and one of 4 is
    // not. The last row repeats the 17 with size class -1, so the class alone prevents the mark.
    const struct {
        const char* name;
        uint16_t code;
        int height;
        int16_t sizeClass;
        uint16_t want;
    } cases[] = {
        {"a full stop five sixths of short height", '.', 17, 1, 1},
        {"an ordinary full stop", '.', 4, 1, 0},
        {"a hyphen taller than the tall letters", '-', 31, 2, 1},
        {"a short parenthesis", ')', 25, 1, 1},
        {"a line of mixed sizes is left alone", '.', 17, -1, 0},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = makeLine({{c.code, 0, 41 - c.height, 5, 40}}, 11);
        line->size_mark = c.sizeClass;
        EXPECT_EQ(Second_Mark_Suspch_In_Line(line, 20, 30, 0), 1);
        EXPECT_EQ(line->char_list->suspect, c.want) << c.name;
        ocn_line_free(line);
    }
}

TEST_F(SuspiciousChars, MarkedCandidatesAreReordered)
{
    // In these rows only mark 1 leads to a change: b with h and o becomes o with h and b, but
    // stays as it is under marks 0 and 2. The new codes need not come from the old candidates, as
    // 9 with g shows.
    const struct {
        uint16_t code;
        std::u16string alts;
        uint16_t mark;
        uint16_t wantCode;
        std::u16string wantAlts;
    } cases[] = {
        {'9', u"g", 1, 'e', u"sa"},
        {'b', u"ho", 1, 'o', u"hb"},
        {'I', u"l1", 1, 'i', u"tr"},
        {'a', u"nd", 1, 'd', u"na"},
        {'b', u"ho", 0, 'b', u"ho"},
        {'b', u"ho", 2, 'b', u"ho"},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = makeLine({{c.code, 0, 0, 9, 19, 0, c.alts, c.mark}});
        EXPECT_EQ(FRE_adjust_CharSusp(line), 1);
        EXPECT_EQ(line->char_list->codes[0], c.wantCode) << static_cast<char>(c.code);
        EXPECT_EQ(alts(line->char_list), c.wantAlts) << static_cast<char>(c.code);
        ocn_line_free(line);
    }
}

TEST_F(SuspiciousChars, BlockAlternativesFilteredByHeightClass)
{
    OCN_BLOCK* block = ocn_block_alloc();
    block->sblk_list = ocn_subblock_alloc();
    block->sblk_list->line_list = makeLine({{'a', 0, 0, 9, 19, 0, u"odeBxyz"}});
    EXPECT_EQ(AdjustSuspsChar(block), 1);
    const OCN_CHAR* c = block->sblk_list->line_list->char_list;
    // Of the first four alternatives o, d, e, B the tall d and B go, and e moves up from slot 3 to
    // slot 2. The freed slots 3 and 4 become zero, so a reader that stops at the first zero no
    // longer reaches x.
    EXPECT_EQ(c->codes[1], 'o');
    EXPECT_EQ(c->codes[2], 'e');
    EXPECT_EQ(c->codes[3], 0);
    EXPECT_EQ(c->codes[4], 0);
    EXPECT_EQ(c->codes[5], 'x'); // from the fifth alternative on nothing changes
    EXPECT_EQ(AdjustSuspsChar(nullptr), 0);
    ocn_block_free(block);
}

TEST(PunctuationGroups, TallAndLow)
{
    for (char c : std::string("()/[]\\{}|!$%&?@\""))
        EXPECT_EQ(Is_Tall_Punctuation(static_cast<uint16_t>(c)), 1) << c;
    for (char c : std::string("',-.^_`~"))
        EXPECT_EQ(Is_Low_Punctuation(static_cast<uint16_t>(c)), 1) << c;
    // The full stop is in the low string above and the exclamation mark in the tall one, so each
    // must be refused by the other group.
    EXPECT_EQ(Is_Tall_Punctuation('.'), 0);
    EXPECT_EQ(Is_Low_Punctuation('!'), 0);
}

} // namespace
