// The word list of a line.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordList.h"

using namespace posttest;

namespace {

// Checks how CreateWordlist divides a line into words and what mean pitch it gives each. The
// helpers build a line of equal boxes and flatten the resulting list into pairs of text and pitch,
// which stay valid after the list is freed. Lists are freed before their lines, and the spelling
// checker is closed after every test because one of them opens a dictionary.
class WordList : public ocntest::EngineTest {
 protected:
    void TearDown() override
    {
        TerminateSpellingChecker();
        EngineTest::TearDown();
    }
};

OCN_LINE* wordListSpaced(const std::string& codes, const std::vector<int>& gaps, int segStart = 2)
{
    std::vector<Ch> chars;
    int x = 10;
    for (size_t i = 0; i < codes.size(); ++i) {
        chars.push_back({static_cast<uint16_t>(codes[i]), x, 10, x + 11, 39});
        // White of 2 makes a centre step of 14, the pitch expected for a two-letter word such as
        // "ab".
        x += 12 + (i < gaps.size() ? gaps[i] : 0);
    }
    OCN_LINE* line = makeLine(chars);
    line->gap_count = 1;
    line->seg_start[0] = static_cast<int16_t>(segStart);
    line->gap_table[0] = 10;
    line->char_width = 12;
    line->char_height = 30;
    return line;
}

std::vector<std::pair<std::string, int>> listOf(FRE_WORD* head)
{
    std::vector<std::pair<std::string, int>> out;
    for (FRE_WORD* w = head; w; w = w->next) {
        std::string s;
        const OCN_CHAR* c = w->first_char;
        // The count ends the word, not the chain: the line still reads whole while its list is
        // alive, so the characters may run on into the next word.
        for (int i = 0; i < w->char_count && c; ++i, c = c->next)
            s.push_back(static_cast<char>(c->codes[0]));
        out.push_back({s, w->mean_pitch});
    }
    return out;
}

TEST_F(WordList, WordsByTheGapsWithTheFAndYRule)
{
    using L = std::vector<std::pair<std::string, int>>;
    const struct {
        const char* codes;
        std::vector<int> gaps;
        L want;
    } cases[] = {
        // the gap counts one more than the white between the boxes
        {"abcd", {2, 9, 2}, L{{"ab", 14}, {"cd", 14}}},
        {"abcd", {2, 8, 2}, L{{"abcd", 16}}}, // centre steps 14, 20, 14: 48 / 3 + 0.5
        {"ofth", {2, 7, 2}, L{{"of", 14}, {"th", 14}}}, // the gap after f falls short by 2
        {"oeth", {2, 7, 2}, L{{"oeth", 16}}},
    };
    // For "oeth" the steps are 14, 19 and 14: 47 / 3 + 0.5 is 16.17, cut to 16.
    for (const auto& c : cases) {
        OCN_LINE* line = wordListSpaced(c.codes, c.gaps);
        FRE_WORD* head = nullptr;
        EXPECT_EQ(CreateWordlist(line, &head), 1) << c.codes;
        EXPECT_EQ(listOf(head), c.want) << c.codes;
        EXPECT_EQ(FreeWordList(head), 1);
        ocn_line_free(line);
    }
    // Non-null on purpose, to show that an empty line makes the call write null as well as return
    // 0.
    FRE_WORD* none = reinterpret_cast<FRE_WORD*>(1);
    OCN_LINE* empty = makeLine({});
    EXPECT_EQ(CreateWordlist(empty, &none), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(FreeWordList(nullptr), 1);
    ocn_line_free(empty);
}

TEST_F(WordList, ALineWithoutWordGapsTakesTheShortLineSpacesAndGivesThemBack)
{
    sandbox.write("dict/wordlist/English/ssceam2.clx", "en_US\n");
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dict/").c_str(), 1), 1);
    OCN_LINE* line = wordListSpaced("thehouse", {2, 2, 8, 2, 2, 2, 2}, 100);
    FRE_WORD* head = nullptr;
    EXPECT_EQ(CreateWordlist(line, &head), 1);
    const auto words = listOf(head);
    // Stops the test here on a wrong count, as the next lines index both words.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].first, "the");
    EXPECT_EQ(words[1].first, "house");
    // Read before FreeWordList, so any spaces put in to find the words must already be gone when
    // CreateWordlist returns.
    EXPECT_EQ(ascii(line), "thehouse");
    FreeWordList(head);
    ocn_line_free(line);
}

} // namespace
