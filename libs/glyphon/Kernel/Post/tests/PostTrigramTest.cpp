// Kana trigrams on small written pages, with a trigram file of chosen bits.
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostTrigram.h"
#include "libs/glyphon/Kernel/Post/tests/PostPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using posttest::TextPage;

// Each test starts from a fresh sandbox and writes its own trigram file. The lookups read the file
// through fTri, which lives outside the fixture, so allow works by swapping that handle.
class PostTrigrams : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        SetCodeParameter(2, 2);
        PostInit((sandbox.root() + "/").c_str(), 2);
        SetLanguage(nullptr, 2);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so PostClose runs while the sandbox still exists.
        PostClose();
        SandboxTest::TearDown();
    }
    // A trigram file allowing the triples (UTF-8, three characters each).
    void allow(const std::vector<std::string>& triples, size_t bytes = 0)
    {
        std::string file(bytes, '\0');
        for (const std::string& t : triples) {
            const auto cs = posttest::utf8Characters(t);
            // The bit number is written in base 181, first character lowest (32761 is 181
            // squared). あいう has the classes 1, 3 and 5, giving 1 + 543 + 163805 = 164349, which is
            // bit 5 of byte 20543. A character of class -1 would select a wrong bit.
            const long bit = GetTrigramIndex(posttest::codeOf(cs[0], 2)) +
                             181L * GetTrigramIndex(posttest::codeOf(cs[1], 2)) +
                             32761L * GetTrigramIndex(posttest::codeOf(cs[2], 2));
            // The file ends at the byte of its highest chosen bit, which is what makes it short
            // enough for the test of reads past the end.
            if (file.size() <= static_cast<size_t>(bit / 8))
                file.resize(static_cast<size_t>(bit / 8) + 1, '\0');
            file[static_cast<size_t>(bit / 8)] = static_cast<char>(file[static_cast<size_t>(bit / 8)] | (1 << (bit % 8)));
        }
        // Closes the handle left by an earlier call or by setup before it is overwritten.
        if (fTri)
            std::fclose(fTri);
        fTri = std::fopen(sandbox.write("kana.tri", file).c_str(), "rb");
        ASSERT_NE(fTri, nullptr);
    }
};

TEST_F(PostTrigrams, Classes)
{
    // The pairs probe the edges of each class. Katakana runs on from 145 at 0x837E to 146 at
    // 0x8380, because 0x7F is not a valid second byte; half-width and full-width forms share a
    // class.
    const struct {
        uint16_t code;
        int32_t index;
    } cases[] = {{0x815B, 169}, {0x8143, 170}, {0x8142, 171}, {'(', 177}, {0x817A, 178}, {0x8145, 179},
                 {'7', 173},    {0x8258, 173}, {0x889F, 174}, {'q', 176}, {0x8281, 176}, {0x829F, 0},
                 {0x82F1, 82},  {0x8340, 83},  {0x837E, 145}, {0x837F, -1}, {0x8380, 146}, {0x8396, 168},
                 {'#', -1},     {0x8150, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetTrigramIndex(c.code), c.index) << std::hex << c.code;
}

TEST_F(PostTrigrams, UnmarkAndRepair)
{
    // あ日う, あいろ and ねりに are allowed on purpose: their rows expect marks to stay, so the refusal
    // must come from the rule and not from a missing bit.
    allow({"あいう", "あ日う", "あいろ", "アーイ", "アイー", "ねりに"});
    posttest::runRules({
        {"three hiragana", Unmark_trigram_kana, {"h:あ*い*う*"}, "あいう", "..."},
        {"a kanji in the middle stays marked", Unmark_trigram_kana, {"h:あ*日*う*"}, "あ日う", ".*."},
        {"a code outside every class", Unmark_trigram_kana, {"h:あ*%*う*"}, "あ%う", "***"},
        {"never a triple ending in RO", Unmark_trigram_kana, {"h:あ*い*ろ*"}, "あいろ", "***"},
        {"never NE RI NI", Unmark_trigram_kana, {"h:ね*り*に*"}, "ねりに", "***"},
        {"a triple not in the file", Unmark_trigram_kana, {"h:う*い*あ*"}, "ういあ", "***"},
        {"across a line end", Unmark_trigram_kana, {"h:あ*|い*う*"}, "あいう", "..."},
        {"katakana only", Unmark_trigram_katakana, {"h:あ*い*う*"}, "あいう", "***"},
        {"a marked hyphen between katakana", Unmark_and_Change_digits_alphabet, {"h:ア*-*イ*"}, "アーイ", "...", 1,
         "ー-"},
        {"an unmarked hyphen between katakana", Unmark_and_Change_digits_alphabet, {"h:ア*-イ*"}, "ア-イ", "*.*", 1,
         "-ー"},
        {"a bar after two katakana in a vertical line", Unmark_and_Change_digits_alphabet, {"v:ア*イ*l"}, "アイー",
         "...", 2, "ーl"},
        {"a marked hyphen after two katakana", Unmark_and_Change_digits_alphabet, {"h:ア*イ*-*"}, "アイー", "..."},
        {"Latin letters", Unmark_and_Change_digits_alphabet, {"h:あ*a*Ｚ*"}, "あaＺ", "*.."},
    }, 2);
}

TEST_F(PostTrigrams, ShortOrMissingFilesFindNothing)
{
    allow({"あいう"});
    const int32_t a = posttest::indexOf("あ", 2), i = posttest::indexOf("い", 2), u = posttest::indexOf("う", 2);
    const int32_t kanji = posttest::indexOf("日", 2);
    EXPECT_EQ(Trigram_kana_index(a, i, u), 7);
    // Three kanji of class 174 fall at bit 5732082, while the file written for あいう has 20544
    // bytes.
    EXPECT_EQ(Trigram_kana_index(kanji, kanji, kanji), 0); // past the end of the short file
    std::fclose(fTri);
    // A closed stream must not be used again, and TearDown still calls PostClose.
    fTri = nullptr;
    EXPECT_EQ(Trigram_kana_index(a, i, u), 0);
    TextPage page({"h:あ*い*う*"}, 2);
    POSTLIST cursor = page.cursor();
    Unmark_trigram_kana(&cursor);
    EXPECT_EQ(page.marks(), "***");
}

} // namespace
