// Case by height and shape by height.
#include "libs/glyphon/latin/post/tests/PostLines.h"

using namespace posttest;

namespace {

class CaseByHeight : public ocntest::EngineTest {};

// The character between two short letters standing on row 40 (line top 11):
// short height 20, tall height 30.
OCN_LINE* between(const Ch& c)
{
    return makeLine({{'n', 0, 21, 9, 40}, c, {'n', 100, 21, 109, 40}}, 11);
}

TEST_F(CaseByHeight, CaseFollowsHeightAndPosition)
{
    const struct {
        const char* name;
        Ch ch;
        uint16_t want;
        std::u16string wantAlts;
        uint16_t mark;
    } cases[] = {
        {"tall o", {'o', 12, 11, 21, 40, 0, u"O0"}, 'O', u"o0", 3},
        {"short o", {'o', 12, 21, 21, 40, 0, u"O"}, 'o', u"O", 0},
        {"short C", {'C', 12, 21, 21, 40}, 'c', u"", 3},
        {"tall C", {'C', 12, 11, 21, 40}, 'C', u"", 0},
        {"p above the baseline", {'p', 12, 21, 21, 40}, 'P', u"", 3},
        // as tall as a capital it is first taken for one, then put back by position
        {"p below the baseline", {'p', 12, 21, 21, 48}, 'p', u"", 3},
        {"short p below the baseline", {'p', 12, 26, 21, 45}, 'p', u"", 0},
        {"P below the baseline", {'P', 12, 11, 21, 48}, 'p', u"", 3},
        {"a mark high in the line", {'o', 12, 11, 21, 40, 7}, 'o', u"", 0},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = between(c.ch);
        EXPECT_EQ(FRE_Post_UpperLow(line, 20, 30, 0, 0, 0), 1) << c.name;
        const OCN_CHAR* k = line->char_list->next;
        EXPECT_EQ(k->codes[0], c.want) << c.name;
        EXPECT_EQ(alts(k), c.wantAlts) << c.name;
        EXPECT_EQ(k->suspect, c.mark) << c.name;
        ocn_line_free(line);
    }
    OCN_LINE* line = between({'o', 12, 11, 21, 40});
    EXPECT_EQ(FRE_Post_UpperLow(line, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(line->char_list->next->codes[0], 'o');
    ocn_line_free(line);
}

TEST_F(CaseByHeight, SuspiciousShapesTakeTheFittingAlternative)
{
    const struct {
        const char* name;
        Ch ch;
        uint16_t want;
        std::u16string wantAlts;
        uint16_t mark;
    } cases[] = {
        {"V marked by position without y", {'V', 12, 21, 21, 48, 0, u"", 2}, 'y', u"YV", 3},
        {"V marked by position with y", {'V', 12, 21, 21, 48, 0, u"vy", 2}, 'y', u"vV", 3},
        {"r between T and l", {'r', 12, 11, 21, 36, 0, u"Tl", 1}, 'l', u"rr", 3},
        {"unmarked V", {'V', 12, 21, 21, 48, 0, u"", 0}, 'V', u"", 0},
        {"short 0", {'0', 12, 21, 21, 40, 0, u"", 1}, 'o', u"0", 3},
        {"short D", {'D', 12, 21, 21, 40, 0, u"o", 1}, 'o', u"D", 3},
        {"9 low in the line", {'9', 12, 21, 21, 48, 0, u"", 2}, 'q', u"g", 3},
        // the line's baseline is row 40: a q's descender reaches row 48
        {"Q at the x-height with a descender", {'Q', 12, 21, 21, 48, 0, u"", 1}, 'q', u"Q", 3},
        {"Q at the x-height offered o", {'Q', 12, 21, 21, 48, 0, u"o", 1}, 'o', u"Q", 3},
        {"Q at the x-height on the baseline", {'Q', 12, 21, 21, 42, 0, u"", 1}, 'Q', u"", 1},
        {"capital Q with its tail", {'Q', 12, 11, 21, 46, 0, u"", 1}, 'Q', u"", 1},
        {"unmarked Q with a descender", {'Q', 12, 21, 21, 48, 0, u"", 0}, 'Q', u"", 0},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = between(c.ch);
        line->baseline = 30;
        EXPECT_EQ(FRE_Post_Adjust_Char(line, 20, 30, 0), 1);
        const OCN_CHAR* k = line->char_list->next;
        EXPECT_EQ(k->codes[0], c.want) << c.name;
        EXPECT_EQ(alts(k), c.wantAlts) << c.name;
        EXPECT_EQ(k->suspect, c.mark) << c.name;
        ocn_line_free(line);
    }
}

// Between short letters standing on row 40 (x-height 20): a colon whose
// lower mark reaches below the baseline, taller than the x-height, is the
// semicolon the recogniser offered.
TEST_F(CaseByHeight, AColonReachingBelowTheBaselineIsASemicolon)
{
    const struct {
        const char* name;
        Ch ch;
        uint16_t want;
        std::u16string wantAlts;
    } cases[] = {
        {"comma below the baseline", {':', 12, 21, 15, 45, 0, u";"}, ';', u":"},
        {"dots on the baseline", {':', 12, 21, 15, 40, 0, u";"}, ':', u";"},
        {"dot a pixel below the baseline", {':', 12, 21, 15, 41, 0, u";"}, ':', u";"},
        {"set low but no taller than the x-height", {':', 12, 26, 15, 45, 0, u";"}, ':', u";"},
        {"no semicolon offered", {':', 12, 21, 15, 45, 0, u"."}, ':', u"."},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = between(c.ch);
        EXPECT_EQ(FRE_Post_UpperLow(line, 20, 30, 0, 0, 0), 1) << c.name;
        const OCN_CHAR* k = line->char_list->next;
        EXPECT_EQ(k->codes[0], c.want) << c.name;
        EXPECT_EQ(alts(k), c.wantAlts) << c.name;
        ocn_line_free(line);
    }
}

// Between short letters standing on row 40 (x-height 20, line top 11): a u
// at most half the x-height tall standing wholly in the line's upper half is
// an opening double quote; a u of the x-height, or one set low, stays.
TEST_F(CaseByHeight, ASmallUHighInTheLineIsAnOpeningQuote)
{
    const struct {
        const char* name;
        Ch ch;
        uint16_t want;
    } cases[] = {
        {"two marks at the capitals' top", {'u', 12, 11, 19, 17}, '"'},
        {"a u of the x-height", {'u', 12, 21, 21, 40}, 'u'},
        {"small but low", {'u', 12, 31, 19, 40}, 'u'},
        {"high but as tall as the x-height", {'u', 12, 11, 19, 30}, 'u'},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = between(c.ch);
        EXPECT_EQ(FRE_Post_UpperLow(line, 20, 30, 0, 0, 0), 1) << c.name;
        EXPECT_EQ(line->char_list->next->codes[0], c.want) << c.name;
        ocn_line_free(line);
    }
}

TEST_F(CaseByHeight, ASlashUnderADotBecomesAnI)
{
    OCN_LINE* line = makeLine({{'n', 0, 21, 9, 40}, {'.', 12, 12, 15, 15}, {'/', 12, 21, 16, 40, 0, u"", 1}}, 11);
    EXPECT_EQ(FRE_Post_Adjust_Char(line, 20, 30, 0), 1);
    EXPECT_EQ(ascii(line), "ni");
    EXPECT_EQ(line->char_count, 2);
    const OCN_CHAR* i = line->char_list->next;
    EXPECT_EQ(i->box.top, 12);
    EXPECT_EQ(i->suspect, 0);
    ocn_line_free(line);
}

} // namespace
