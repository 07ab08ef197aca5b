// Character classes and type codes.
#include "libs/glyphon/latin/engine/CharTypes.h"

#include <gtest/gtest.h>

TEST(CharTypes, TypeCodesOfTheThreeTables)
{
    const std::pair<uint16_t, int> cases[] = {
        {' ', 0},     {127, 0},     {0x180, 0},  {400, 0},    {505, 0},    {0x1FA, 8},  {0x1FD, 2},
        {'a', 4},     {'b', 8},     {'g', 9},    {'f', 24},   {'j', 25},   {'i', 34},   {'P', 72},
        {'p', 73},    {'c', 132},   {'C', 136},  {'(', 9},    {'.', 0},    {0xC7, 137}, {0xE7, 137},
        {0xDE, 8},    {0x131, 4},   {0xFE, 9},   {0x178, 72}, {0x3A2, 8},  {0x38B, 8},  {0x3B0, 0},
        {0x387, 0},   {0x3CE, 2},   {0x3C1, 73}, {0xA1, 0},   {0xD7, 0},   {0xF8, 132}, {974, 2},
        {975, 0},
    };
    for (auto [code, type] : cases)
        EXPECT_EQ(GetCharTypeCode(code), type) << std::hex << code;
    // thorn is a capital, the dotless i a small letter
    EXPECT_TRUE(ishigh(0xDE));
    EXPECT_FALSE(isshort(0xDE));
    EXPECT_TRUE(isshort(0x131));
    EXPECT_FALSE(ishigh(0x131));
}

TEST(CharTypes, CaseMapping)
{
    const std::tuple<uint16_t, uint16_t, uint16_t> cases[] = {
        // code, lower, upper
        {'A', 'a', 'A'},       {'a', 'a', 'A'},           {0xE0, 0xFFFF, 0xC0},   {' ', 0xFFFF, 0xFFFF},
        {0xDF, 0xFFFF, 0xFFFF}, {0x3C2, 0xFFFF, 0xFFFF},  {0x178, 0xFF, 0xFFFF},  {0x131, 0xFFFF, 0x130},
        {0x3A3, 0x3C3, 0xFFFF}, {0x38C, 0x3CC, 0xFFFF},   {'5', '5', '5'},
    };
    for (auto [code, lower, upper] : cases) {
        EXPECT_EQ(unitowlower(code), lower) << std::hex << code;
        EXPECT_EQ(unitowupper(code), upper) << std::hex << code;
    }
    EXPECT_EQ(fre_uni_upper_lower_tab.size(), 79u);
    EXPECT_EQ(uniiswlower(0xFF), 1);
    EXPECT_EQ(uniiswlower(0xC0), 0);
}

TEST(CharTypes, Predicates)
{
    struct Case {
        const char* what;
        int got, want;
    };
    const Case cases[] = {
        {"isabovebaseline Q", isabovebaseline('Q'), 1},
        {"isabovebaseline f", isabovebaseline('f'), 1},
        {"isabovebaseline type 0", isabovebaseline(0x2603), 1},
        {"isabovebaseline g", isabovebaseline('g'), 0},
        {"isabovebaseline j", isabovebaseline('j'), 0},
        {"isabovebaseline p", isabovebaseline('p'), 0},
        {"isabovebaseline (", isabovebaseline('('), 0},
        {"isabovebaseline c-cedilla", isabovebaseline(0xE7), 0},
        {"isSametype a k", isSametype('a', 'k'), 0},
        {"isSametype a .", isSametype('a', '.'), 0},
        {"isSametype b g", isSametype('b', 'g'), 0},
        {"isSametype g p", isSametype('g', 'p'), 1},
        {"isSametype i (", isSametype('i', '('), 0},
        {"isSametype . X", isSametype('.', 'X'), 1},
        {"isTallHigh t", isTallHigh('t'), 0},
        {"isTallHigh i", isTallHigh('i'), 0},
        {"isTallHigh f", isTallHigh('f'), 1},
        {"isTallHigh 7", isTallHigh('7'), 1},
        {"isTallHigh W", isTallHigh('W'), 1},
        {"isTallLow y", isTallLow('y'), 1},
        {"isTallLow Y", isTallLow('Y'), 0},
        {"isbroken 7", isbroken(7), 0},
        {"isbroken 16", isbroken(16), 1},
        {"isbroken 17", isbroken(17), 0},
        {"ispunc middle dot", ispunc(0xB7), 0},
        {"isSepaSym middle dot", isSepaSym(0xB7), 1},
        {"iscasec P", iscasec('P'), 1},
        {"iscasec a", iscasec('a'), 0},
        {"isAlphaPrev l", isAlphaPrev('l'), 0},
        {"isAlphaPrev @", isAlphaPrev('@'), 1},
        {"isRandomPrev x", isRandomPrev('x'), 0},
        {"isPrevPunc ,", isPrevPunc(','), 1},
        {"isPrevPunc -", isPrevPunc('-'), 0},
        {"is1lI2Z5S0O Z", is1lI2Z5S0O('Z'), 1},
        {"isHighPunc backslash", isHighPunc('\\'), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!!c.got, !!c.want) << c.what;
}
