/*
 * Runs the kana grammar over short Japanese lines and compares the first candidates, then checks
 * the tables behind it directly. Each case builds a TextPage, hangs its block on a fresh PAGEINFO
 * and calls Grammar, which rewrites the characters in place.
 */
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/PostGrammar.h"
#include "libs/glyphon/Kernel/Post/tests/PostPage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each line is read as a page of its own; the first candidates afterwards.
TEST(PostGrammar, TriplesTakeTheirRules)
{
    // The code page must be set before a page is built, because TextPage turns its text into
    // kernel indices through it and firsts() turns them back.
    SetCodeParameter(2, 2);
    const struct {
        const char* what;
        const char* line;
        const char* after;
    } cases[] = {
        {"fewer than three characters", "日ぃ", "日ぃ"},
        {"KYA after katakana stays", "アきゃ", "アきゃ"},
        {"small A after KA of the same row stays", "日かぁ", "日かぁ"},
        {"small I after KA grows", "日かぃ", "日かい"},
        {"small TSU before TE after a symbol stays", "、って", "、って"},
        {"small TSU before another hiragana grows", "、っか", "、つか"},
        {"ICHI between katakana becomes the bar", "ア一ア", "アーア"},
        {"ICHI between ideographs stays", "日一日", "日一日"},
        {"small KA after a symbol and a small kana", "、ぁヵ", "、あカ"},
        {"a small katakana after a symbol grows, not the one behind", "、ァヶ", "、アヶ"},
        {"small KE after two symbols", "、、ヶ", "、、ケ"},
        {"small katakana after katakana stays", "日アァ", "日アァ"},
        {"small katakana after a particle grows", "日はァ", "日はア"},
        {"small katakana after a katakana-like hiragana stays", "日へァ", "日へァ"},
        {"small YA after an ideograph grows", "日日ゃ", "日日や"},
        {"small TSU after an ideograph stays", "日日っ", "日日っ"},
        {"small katakana between hiragana and katakana", "あァア", "あアア"},
        {"small katakana after a katakana-like first", "へァア", "へァア"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        posttest::TextPage page({std::string("h:") + c.line}, 2);
        auto record = std::make_unique<PAGEINFO>();
        record->lpBlock = page.first();
        EXPECT_EQ(Grammar(record.get()), 1);
        EXPECT_EQ(page.firsts(), c.after);
    }
    // A null record is accepted and reports 1 as well.
    EXPECT_EQ(Grammar(nullptr), 1);
}

TEST(PostGrammar, ClassesAndVowels)
{
    // Ini has to run before HiraKana is read. The table is indexed by code minus 0x829F and holds
    // the vowel, 0 for A to 4 for O, or -1 for none. This is what separates かぁ, where both are 0,
    // from かぃ, where 0 meets 1 and the small kana grows.
    Ini();
    EXPECT_EQ(HiraKana[0x82A9 - 0x829F], 0);  // か
    EXPECT_EQ(HiraKana[0x82C1 - 0x829F], 2);  // っ
    EXPECT_EQ(HiraKana[0x82F0 - 0x829F], 4);  // を
    EXPECT_EQ(HiraKana[0x82F1 - 0x829F], -1); // ん
    EXPECT_EQ(TypeCheck(0x82A0), GRAMMAR_HIRA);
    EXPECT_EQ(TypeCheck(0x829F), GRAMMAR_SMALL_HIRA);
    EXPECT_EQ(TypeCheck(0x8396), GRAMMAR_SMALL_KATA);
    EXPECT_EQ(TypeCheck(0x837F), GRAMMAR_OTHER); // the gap in the katakana row
    // The wide digit one counts as a symbol, while the ideograph and the ASCII letter below both
    // fall into the rest class.
    EXPECT_EQ(TypeCheck(0x8250), GRAMMAR_SYMBOL);
    EXPECT_EQ(TypeCheck(0x88EA), GRAMMAR_OTHER);
    EXPECT_EQ(TypeCheck('A'), GRAMMAR_OTHER);
    EXPECT_EQ(IsFushoku(0x82F0), 1);
    EXPECT_EQ(IsFushoku(0x82A0), 0);
}

} // namespace
