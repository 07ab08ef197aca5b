// The word check list: a line cut into words by its gaps, by its pitch, or
// by the dictionary on a line without word gaps, and joined again.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordCheck.h"

using namespace posttest;

namespace {

// Builds lines with known gaps, has CreateWordCheckList cut them into entries and compares the
// words with the expected ones. Each test reads the entries while the list is alive, frees the
// list, and only then frees the line. In between, two tests read the line again to prove that
// cutting it lost no character. The spelling checker outlives a single call, so the fixture closes
// it after every test.
class WordCheckList : public ocntest::EngineTest {
 protected:
    void TearDown() override
    {
        // A dictionary left open would leak into later tests: "thehouse" is expected whole while
        // none is open. This also runs after tests that opened none.
        TerminateSpellingChecker();
        EngineTest::TearDown();
    }
};

// Characters of the given codes and widths, `gaps[i]` after character i.
OCN_LINE* spaced(const std::string& codes, const std::vector<int>& widths, const std::vector<int>& gaps, int height = 30)
{
    std::vector<Ch> chars;
    int x = 10;
    for (size_t i = 0; i < codes.size(); ++i) {
        // Box edges are inclusive: a width of 12 at x = 10 covers 10 to 21, and a gap of 2 puts
        // the next box at 24.
        chars.push_back({static_cast<uint16_t>(codes[i]), x, 10, x + widths[i] - 1, 10 + height - 1});
        x += widths[i] + (i < gaps.size() ? gaps[i] : 0);
    }
    OCN_LINE* line = makeLine(chars);
    line->gap_count = 1;
    line->seg_start[0] = 2;
    line->gap_table[0] = 10;
    line->space_scale = 1.0f;
    line->char_width = 12;
    return line;
}

// Relies on each entry's character chain ending at the word's last character, and checks the
// entry's own count against that walk.
std::vector<std::string> words(OCN_WORD_CHECK* first)
{
    std::vector<std::string> out;
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        std::string s;
        for (const OCN_CHAR* c = e->char_list; c; c = c->next)
            s.push_back(static_cast<char>(c->codes[0]));
        out.push_back(s);
        EXPECT_EQ(e->char_count, static_cast<int16_t>(s.size())) << s;
    }
    return out;
}

TEST_F(WordCheckList, WordsByGapsAndByPitch)
{
    const struct {
        const char* name;
        std::string codes;
        std::vector<int> widths, gaps;
        int16_t pitch;
        std::vector<std::string> want;
    } cases[] = {
        {"a gap at the threshold ends a word", "abcd", {12, 12, 12, 12}, {2, 10, 2}, 0, {"ab", "cd"}},
        {"a gap below it does not", "abcd", {12, 12, 12, 12}, {2, 9, 2}, 0, {"abcd"}},
        {"after a thin 1 the gap is one smaller", "a10", {12, 2, 12}, {2, 10}, 0, {"a10"}},
        {"after a wide 1 it is not", "a10", {12, 12, 12}, {2, 10}, 0, {"a1", "0"}},
        {"pitch mode: a digit needs 1.5 pitches", "1234", {12, 12, 12, 12}, {6, 8, 20}, 20, {"123", "4"}},
        {"pitch mode: 1.5 pitches exactly", "1234", {12, 12, 12, 12}, {6, 8, 19}, 20, {"1234"}},
        {"pitch mode: a narrow letter needs 0.8 pitch", "aiou", {12, 4, 12, 12}, {6, 9, 3}, 20, {"ai", "ou"}},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = spaced(c.codes, c.widths, c.gaps);
        if (c.pitch) {
            line->pitch = c.pitch;
            // With the threshold down to 2, the white gaps of 6 and 8 would cut if it still
            // decided. They do not, so the pitch of 20 rules: a digit needs 30, a narrow letter
            // 16.
            line->gap_table[0] = 2;
        }
        OCN_WORD_CHECK* first = nullptr;
        EXPECT_EQ(CreateWordCheckList(line, &first), 1) << c.name;
        EXPECT_EQ(words(first), c.want) << c.name;
        EXPECT_EQ(FreeWordCheckList(first), 1);
        // Must follow FreeWordCheckList, which leaves the line as one chain again.
        EXPECT_EQ(ascii(line), c.codes) << c.name;
        EXPECT_EQ(count(line), static_cast<int>(c.codes.size()));
        ocn_line_free(line);
    }
    // Starts as a non-null junk pointer, so the null check proves that the failing call itself
    // clears the output.
    OCN_WORD_CHECK* none = reinterpret_cast<OCN_WORD_CHECK*>(1);
    OCN_LINE* empty = makeLine({});
    EXPECT_EQ(CreateWordCheckList(empty, &none), 0);
    EXPECT_EQ(none, nullptr);
    ocn_line_free(empty);
}

TEST_F(WordCheckList, ALineWithoutWordGapsIsCutWhereTheDictionarySaysSo)
{
    sandbox.write("dict/wordlist/English/ssceam2.clx", "en_US\n");
    // "thehouse" with a wider gap between e and h, the segments never cutting
    OCN_LINE* line = spaced("thehouse", std::vector<int>(8, 12), {2, 2, 8, 2, 2, 2, 2});
    // Index 100 lies far past the eight characters, and the widest gap, 8, is also below the
    // threshold of 10.
    line->seg_start[0] = 100;
    // The closed pass has to come first, since nothing closes the dictionary inside the loop. Both
    // passes share one line, so the second also depends on the first list having been undone
    // properly.
    for (bool open : {false, true}) {
        if (open) {
            ASSERT_EQ(InitialSpellingChecker(sandbox.path("dict/").c_str(), 1), 1);
        }
        OCN_WORD_CHECK* first = nullptr;
        EXPECT_EQ(CreateWordCheckList(line, &first), 1);
        EXPECT_EQ(words(first), open ? std::vector<std::string>({"the", "house"}) : std::vector<std::string>({"thehouse"}));
        FreeWordCheckList(first);
        EXPECT_EQ(ascii(line), "thehouse");
    }
    ocn_line_free(line);
}

TEST_F(WordCheckList, EntriesStartEachPassAfresh)
{
    OCN_LINE* line = spaced("ab", {12, 12}, {2});
    // A character without a code: the entry is expected to hold 127 in its place, so the zero
    // after the last code still marks the end.
    line->char_list->next->codes[0] = 0;
    OCN_WORD_CHECK* first = nullptr;
    ASSERT_EQ(CreateWordCheckList(line, &first), 1);
    // Dirties the entry so that the reset shows. The verdict and candidate rows must be wiped,
    // while the mark of 2 has to survive.
    first->spelled_ok = 1;
    first->cand_rows[3][0] = 'x';
    first->process_mark = 2;
    EXPECT_EQ(SetWordCheckInfo(first), 1);
    EXPECT_EQ(first->codes[0], 'a');
    EXPECT_EQ(first->codes[1], 127);
    EXPECT_EQ(first->codes[2], 0);
    EXPECT_EQ(first->char_count, 2);
    EXPECT_EQ(first->spelled_ok, -1);
    EXPECT_EQ(first->field_type, -1);
    EXPECT_EQ(first->cand_rows[3][0], 0);
    EXPECT_EQ(first->process_mark, 2);
    // Unlike the 2 above, a mark of 1 lasts for one pass and goes back to 0.
    first->process_mark = 1;
    first->prev_code = 'x';
    MarkProcessWord(first);
    EXPECT_EQ(first->process_mark, 0);
    FreeWordCheckList(first);
    ocn_line_free(line);
}

} // namespace
