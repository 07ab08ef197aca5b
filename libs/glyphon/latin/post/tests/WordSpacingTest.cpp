// Word-space analysis and space insertion.
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"

using namespace posttest;

namespace {

class WordSpacing : public ocntest::EngineTest {};

// Lays a word's letters from x, 12 apart and 9 wide, standing from `top`
// to row 20; a space of `gapAfter` after it (none for 0).
void placeWord(std::vector<Ch>& chars, int& x, const std::string& w, int gapAfter, int top = 0)
{
    for (char ch : w) {
        chars.push_back({static_cast<uint16_t>(ch), x, top, x + 9, 20});
        x += 12;
    }
    x -= 2;
    if (gapAfter) {
        chars.push_back({' ', x + gapAfter / 2, 19, x + gapAfter / 2 + 1, 20});
        x += gapAfter;
    }
}

// Words of letters of varied widths, in-word gaps `inner`, word gaps `outer`.
OCN_LINE* wordsLine(const std::vector<std::string>& words, int inner, int outer, int height = 30)
{
    static const int widths[] = {9, 12, 6, 14, 10, 8, 11, 13, 7};
    std::vector<Ch> chars;
    int x = 10, k = 0;
    for (const std::string& w : words) {
        for (char ch : w) {
            const int wd = widths[k++ % 9];
            chars.push_back({static_cast<uint16_t>(static_cast<unsigned char>(ch)), x, 10, x + wd - 1, 10 + height - 1});
            x += wd + inner;
        }
        x += outer - inner;
    }
    OCN_LINE* line = makeLine(chars);
    line->char_height = static_cast<int16_t>(height);
    line->char_width = 10;
    return line;
}

TEST_F(WordSpacing, EdgesOfTheAnalysis)
{
    // one character: gap 0 starts segment 0 at position 2; short-line rule
    OCN_LINE* one = makeLine({{'a', 10, 10, 19, 29}});
    one->char_width = 10;
    uint16_t n = 9, t = 0;
    int16_t start[32] = {}, space[32] = {}, pitch = 0;
    float scale = 0;
    SPC_analysis(one, &n, start, space, &t, &pitch, 300, &scale);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(start[0], 2);
    EXPECT_EQ(space[0], 20);
    EXPECT_EQ(t, 32);
    EXPECT_EQ(CTC_analysis(one->char_list), 0);
    ocn_line_free(one);

    // a line 130 pixels high is measured at 2/5
    OCN_LINE* tall = makeLine({{'a', 10, 0, 59, 129}, {'b', 70, 0, 119, 129}});
    SPC_analysis1(tall, &n, start, space, &t, &pitch, 300, &scale);
    EXPECT_FLOAT_EQ(scale, 0.4f);
    ocn_line_free(tall);

    // no characters: the scale is 1 and nothing else is written
    OCN_LINE* empty = makeLine({});
    n = 7;
    SPC_analysis(empty, &n, start, space, &t, &pitch, 300, &scale);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_EQ(n, 7);
    ocn_line_free(empty);
}

TEST_F(WordSpacing, ScaleFactorsByHeight)
{
    const std::pair<int, float> cases[] = {{60, 1.0f},         {61, 10.0f / 12}, {74, 6.0f / 8},   {92, 4.0f / 6},
                                           {93, 3.0f / 5},     {103, 0.5f},      {123, 0.5f},      {124, 0.4f},
                                           {155, 1.0f / 3},    {186, 2.0f / 7},  {239, 0.25f},     {240, 0.25f},
                                           {241, 1.0f / 5},    {20, 1.0f}};
    for (auto [h, f] : cases) {
        float got = 0;
        EXPECT_EQ(GetScale(h, &got), 1);
        EXPECT_FLOAT_EQ(got, f) << h;
    }
}

TEST_F(WordSpacing, TypicalCentreDistance)
{
    // centres 10 and 30 apart: clusters {10} and {30}
    OCN_LINE* line = makeLine({{'a', 0, 0, 4, 9}, {'b', 10, 0, 14, 9}, {'c', 40, 0, 44, 9}});
    EXPECT_EQ(CTC_analysis(line->char_list), 20);
    ocn_line_free(line);
}

TEST_F(WordSpacing, SpacesGoBetweenWords)
{
    const struct {
        int inner, outer, height;
    } cases[] = {{2, 12, 30}, {3, 15, 40}, {1, 9, 24}, {2, 30, 30}, {4, 40, 100}};
    const std::vector<std::string> words = {"the", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog"};
    for (const auto& c : cases) {
        OCN_LINE* line = wordsLine(words, c.inner, c.outer, c.height);
        SPC_analyse_line(line);
        EXPECT_EQ(Line_insert_space(line, 300), 1);
        EXPECT_EQ(ascii(line), "the quick brown fox jumps over the lazy dog") << c.inner << "/" << c.outer;
        EXPECT_EQ(line->char_count, count(line));
        ocn_line_free(line);
    }
}

TEST_F(WordSpacing, ManyWideGapsMakeAtMostThirtyTwoSegments)
{
    std::vector<Ch> chars;
    for (int i = 0; i < 60; ++i)
        chars.push_back({'a', 10 + 70 * i + (i % 3) * 5, 10, 10 + 70 * i + 15, 40});
    OCN_LINE* line = makeLine(chars);
    line->char_width = 12;
    uint16_t n = 0, t = 0;
    int16_t start[32] = {}, space[32] = {}, pitch = 0;
    float scale = 0;
    SPC_analysis1(line, &n, start, space, &t, &pitch, 300, &scale);
    EXPECT_LE(n, 32);
    ocn_line_free(line);
}

// A piece of a letter read apart (a stroke, a reject) lies inside the
// letter's columns after it: the gap to the next letter is taken from the
// letter's right edge, not the piece's, and no space comes inside the word.
TEST_F(WordSpacing, APieceInsideALetterOpensNoGap)
{
    const std::vector<std::string> words = {"the", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog"};
    for (uint16_t piece : {uint16_t{'-'}, uint16_t{'\''}}) {
        OCN_LINE* line = wordsLine(words, 2, 12);
        // the o of "brown": a narrow piece at its left side
        OCN_CHAR* o = line->char_list;
        for (int k = 0; k < 10; ++k)
            o = o->next;
        ASSERT_EQ(o->codes[0], 'o');
        ASSERT_GE(o->deskew_box.right - o->deskew_box.left, 9);
        OCN_CHAR* p = ocn_char_alloc();
        p->codes[0] = piece;
        p->box = p->deskew_box = {o->box.left, static_cast<int16_t>(o->box.top + 10),
                                  static_cast<int16_t>(o->box.left + 1), static_cast<int16_t>(o->box.top + 14)};
        p->next = o->next;
        o->next = p;
        ++line->char_count;
        SPC_analyse_line(line);
        EXPECT_EQ(Line_insert_space(line, 300), 1);
        EXPECT_EQ(ascii(line), "the quick bro" + std::string(1, static_cast<char>(piece)) + "wn fox jumps over the lazy dog");
        EXPECT_EQ(line->char_count, count(line));
        ocn_line_free(line);
    }
}

TEST_F(WordSpacing, InsertedSpacesSitInTheGap)
{
    OCN_LINE* line = makeLine({{'a', 10, 10, 20, 30}, {'b', 41, 10, 50, 30}});
    EXPECT_EQ(SPC_insert_space(line->char_list, 2), 1);
    ASSERT_EQ(ascii(line), "a  b");
    const OCN_CHAR* s = line->char_list->next;
    EXPECT_EQ(s->deskew_box.left, 25);
    EXPECT_EQ(s->next->deskew_box.left, 35);
    EXPECT_EQ(s->box.top, 29);
    EXPECT_EQ(SPC_insert_space(line->char_list, 0), 0);
    EXPECT_EQ(SPC_insert_space(nullptr, 1), 0);
    ocn_line_free(line);
}

TEST_F(WordSpacing, DigitGroupsBesideAOneAreJoined)
{
    // spaces of 20 elsewhere: "1 234" at 8 joins, "5 234" stays
    std::vector<Ch> chars;
    int x = 0;
    auto word = [&](const std::string& w, int gapAfter) { placeWord(chars, x, w, gapAfter); };
    word("ab", 20);
    word("1", 8);
    word("234", 20);
    word("cd", 20);
    word("5", 8);
    word("234", 0);
    OCN_LINE* line = makeLine(chars);
    EXPECT_EQ(combine_digit_word(line), 0);
    EXPECT_EQ(ascii(line), "ab 1234 cd 5 234");
    EXPECT_EQ(line->char_count, count(line));
    ocn_line_free(line);
}

// A 1 cut off at its side bearings and read J or I stands as the number's
// first digit does: a J, no word, is its 1 that far short of a word space
// (a J within a digit's pitch is a cut 1 whatever its stand); the pronoun
// I only within a digit's pitch (centre to centre) of the number. Either
// stays where it stands off the digit's top or foot.
TEST_F(WordSpacing, AOneCutOffAndReadAsACapitalStandsAsTheDigitAfterIt)
{
    struct Case {
        const char* name;
        char shape;
        int gap, top, bottom;
        std::string want;
    } cases[] = {
        {"a J within the pitch", 'J', 3, 0, 20, "of 1927,"},
        {"a J farther", 'J', 8, 0, 20, "of 1 927,"},
        {"a J a word space away", 'J', 14, 0, 20, "of J 927,"},
        {"a J farther, hanging below the digits", 'J', 8, 4, 26, "of J 927,"},
        {"an I within the pitch", 'I', 3, 0, 20, "of 1927,"},
        {"an I farther: the pronoun", 'I', 8, 0, 20, "of I 927,"},
        {"an I taller than the digits", 'I', 3, -4, 20, "of I 927,"},
    };
    for (const Case& c : cases) {
        std::vector<Ch> chars = {{'o', 0, 7, 9, 20}, {'f', 12, 0, 19, 20}, {' ', 26, 19, 27, 20}};
        chars.push_back({static_cast<uint16_t>(c.shape), 34, c.top, 39, c.bottom});
        int x = 40 + c.gap;
        chars.push_back({' ', x - c.gap / 2 - 1, 19, x - c.gap / 2, 20});
        for (char d : std::string("927")) {
            chars.push_back({static_cast<uint16_t>(d), x, 0, x + 9, 20});
            x += 12;
        }
        chars.push_back({',', x, 17, x + 2, 24});
        OCN_LINE* line = makeLine(chars);
        EXPECT_EQ(LINE_digits_in_numbers(line), 1);
        EXPECT_EQ(ascii(line), c.want) << c.name;
        EXPECT_EQ(line->char_count, count(line)) << c.name;
        ocn_line_free(line);
    }
}

// A T that lists its 7, standing alone among words in small letters, is
// the 7 it was read in place of; the first letter of a word the segmenter
// cut off ("There" read "T here") stands nearer the rest of its word than
// the line's words stand apart, and keeps its letter. Only the rest of a
// word a T opens so counts: a 7 cut as close before any other word, or a
// word space before one of them, is a number's.
TEST_F(WordSpacing, ACapitalTCutOffItsWordKeepsItsLetter)
{
    struct Case {
        const char* name;
        std::string rest;
        int gap;
        std::string want;
    } cases[] = {
        {"There, its T cut off", "here", 5, "so T here was more"},
        {"The, its T cut off", "he", 5, "so T he was more"},
        {"They, its T at a letter's gap", "hey", 2, "so T hey was more"},
        {"a 7 a word space before a word a T opens", "here", 14, "so 7 here was more"},
        {"a 7 close before another word", "hours", 5, "so 7 hours was more"},
        {"a 7 a word space before another word", "hours", 14, "so 7 hours was more"},
    };
    for (const Case& c : cases) {
        std::vector<Ch> chars;
        int x = 0;
        // letters of the x-height
        auto word = [&](const std::string& w, int gapAfter) { placeWord(chars, x, w, gapAfter, 6); };
        word("so", 14);
        chars.push_back({'T', x, 0, x + 11, 20, 0, u"7"});
        x += 12 + c.gap;
        chars.push_back({' ', x - c.gap / 2 - 1, 19, x - c.gap / 2, 20});
        word(c.rest, 14);
        word("was", 14);
        word("more", 0);
        OCN_LINE* line = makeLine(chars);
        EXPECT_EQ(LINE_digits_in_numbers(line), 1) << c.name;
        EXPECT_EQ(ascii(line), c.want) << c.name;
        ocn_line_free(line);
    }
}

// A square bracket closing a number's word on a line where a round one
// stands open is that round bracket, not a 1; a round one closed already, a
// square one open, or none open leave it to the number step, as does a
// bracket inside a word (a worn l), which closes nothing.
TEST_F(WordSpacing, ARoundBracketWornSquareClosesItsNumber)
{
    const struct {
        const char* name;
        std::vector<std::string> words;
        bool closesRound;
    } cases[] = {
        {"round bracket open", {"(built", "1899,", "rebuilt", "1971],"}, true},
        {"a bracket inside a word", {"(bui]t", "1971],"}, true},
        {"closed before", {"(built)", "in", "1971],"}, false},
        {"square bracket open", {"[built", "in", "1971],"}, false},
        {"no bracket open", {"built", "in", "1971],"}, false},
    };
    for (const auto& c : cases) {
        std::vector<Ch> chars;
        int x = 0;
        for (size_t k = 0; k < c.words.size(); ++k)
            placeWord(chars, x, c.words[k], k + 1 < c.words.size() ? 14 : 0);
        OCN_LINE* line = makeLine(chars);
        EXPECT_EQ(LINE_digits_in_numbers(line), 1) << c.name;
        const std::string read = ascii(line);
        EXPECT_EQ(read.ends_with(" 1971),"), c.closesRound) << c.name << ": " << read;
        // the words before the number stay as they were
        EXPECT_EQ(read.substr(0, c.words[0].size()), c.words[0]) << c.name;
        ocn_line_free(line);
    }
}

TEST_F(WordSpacing, WithoutALexiconTheDictionaryStepsChangeNothing)
{
    OCN_LINE* line = wordsLine({"selfmade", "jam"}, 4, 20);
    SPC_check_space_with_dictionary(line);
    EXPECT_EQ(ascii(line), "selfmadejam");
    ocn_line_free(line);
}

// Two known words joined at an 'f' are split once: a word already spaced
// after its 'f' gets no second space.
TEST_F(WordSpacing, AWordJoinedAtAnFIsSplitOnce)
{
    sandbox.write("dict/wordlist/English/ssceam2.clx", "en_US\n");
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dict/").c_str(), 1), 1) << "the English dictionary (scripts/deps.sh)";
    OCN_LINE* joined = wordsLine({"ofthe"}, 4, 20);
    SPC_check_space_with_dictionary(joined);
    EXPECT_EQ(ascii(joined), "of the");
    EXPECT_EQ(joined->char_count, count(joined));
    ocn_line_free(joined);
    OCN_LINE* spaced = makeLine({{'o', 10, 10, 20, 30}, {'f', 24, 0, 32, 30}, {' ', 38, 29, 39, 30},
                                 {'t', 44, 4, 50, 30}, {'h', 54, 0, 64, 30}, {'e', 68, 10, 78, 30}});
    SPC_check_space_with_dictionary(spaced);
    EXPECT_EQ(ascii(spaced), "of the");
    ocn_line_free(spaced);
    TerminateSpellingChecker();
}

TEST_F(WordSpacing, SmallGapsAfterFAndY)
{
    OCN_CHAR* e = makeChar({'e', 0, 0, 5, 5});
    OCN_CHAR* sp = makeChar({' ', 0, 0, 1, 1});
    OCN_CHAR* f = makeChar({'f', 0, 0, 5, 5});
    OCN_CHAR* y = makeChar({'y', 0, 0, 5, 5});
    const struct {
        int gap, threshold, position;
        OCN_CHAR *prev, *c;
        int want; // 0: the gap is a space
    } cases[] = {
        {5, 8, 1, e, y, 1}, {6, 8, 1, e, y, 1}, {7, 8, 1, e, y, 0},  {1, 7, 1, e, f, 1}, {4, 7, 1, nullptr, f, 1},
        {4, 7, 1, sp, f, 1}, {3, 7, 1, e, f, 1}, {4, 7, 1, e, f, 0}, {2, 6, 1, e, f, 0}, {9, 7, 0, e, f, 1},
        {9, 7, 1, e, e, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SPC_small_gap_confirm(c.gap, c.threshold, c.position, c.prev, c.c), c.want)
            << static_cast<char>(c.c->codes[0]) << c.gap << "/" << c.threshold;
    EXPECT_EQ(SPC_space_confirm(), 1);
    for (OCN_CHAR* k : {e, sp, f, y})
        ocn_char_free(k);
}

} // namespace

namespace {

TEST_F(WordSpacing, BlocksAreSpacedWithoutALexiconButNotTheirPictures)
{
    OCN_BLOCK* block = ocn_block_alloc();
    OCN_SUBBLOCK* text = ocn_subblock_alloc();
    OCN_SUBBLOCK* picture = ocn_subblock_alloc();
    text->type = 1;
    picture->type = 4;
    block->sblk_list = text;
    text->next = picture;
    text->line_list = wordsLine({"spaces", "without", "a", "lexicon"}, 2, 14);
    picture->line_list = wordsLine({"no", "spaces"}, 2, 14);
    EXPECT_EQ(BLK_insert_space(block, 300), 1);
    EXPECT_EQ(ascii(text->line_list), "spaces without a lexicon");
    EXPECT_EQ(ascii(picture->line_list), "nospaces");
    EXPECT_EQ(BLK_insert_space(nullptr, 300), 0);
    // a line without heights gets no spaces from the gaps
    OCN_LINE* flat = wordsLine({"ab", "cd"}, 2, 14);
    flat->char_height = 0;
    EXPECT_EQ(Line_insert_space(flat, 300), 0);
    EXPECT_EQ(ascii(flat), "abcd");
    ocn_line_free(flat);
    ocn_block_free(block);
}

} // namespace

namespace {

TEST_F(WordSpacing, AuxiliaryRules)
{
    EXPECT_EQ(half_quote(9, 3, 3), 0);
    EXPECT_EQ(half_quote(8, 3, 3), 4);
    const int16_t gaps[] = {57, 4, 9, 9, 3};
    EXPECT_EQ(check_edge_gap(1, 5, 4, gaps), 1);
    EXPECT_EQ(check_edge_gap(5, 5, 99, gaps), 0);
    EXPECT_EQ(get_max_gap_index(1, 4, gaps), 2); // the earliest of equals
    int lo = 3, hi = 40;
    EXPECT_EQ(merge_ctc_range(&lo, &hi, 10, 30, 250), 1);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 30);
    EXPECT_EQ(merge_ctc_range(&lo, &hi, 35, -5, 250), 0);
    EXPECT_EQ(hi, 0);
    const int16_t wide[] = {0, -1, 2, 0, 0};
    int max = 0;
    get_max_gap_in_word(2, wide, gaps, &max);
    get_max_gap_in_word(1, wide, gaps, &max);
    EXPECT_EQ(max, 9);
    // gaps 2, 20, 22 and 60 with w = 6: 20 and 22 are counted, 60 only noted
    OCN_LINE* line = makeLine({{'a', 0, 0, 9, 9}, {'b', 12, 0, 21, 9}, {'c', 42, 0, 51, 9}, {'d', 74, 0, 83, 9},
                               {'e', 144, 0, 153, 9}});
    int out = -1;
    EXPECT_EQ(find_big_gap(line, 6, &out, 300, 0, 0, 0.5f), 1);
    EXPECT_EQ(out, 10);
    EXPECT_EQ(find_big_gap(line, 8, &out, 300, 0, 0, 1.0f), 0); // 20 and 22 fall in (16, 24]
    ocn_line_free(line);
}

} // namespace

// A spaced line of words: characters 10 wide, 2 apart (a 1 is 4 wide in
// the middle of its 10), the alternatives by character ('_' none), and
// after each word a space in a gap of `gap` (a gap of 2 is the digits'
// own: a space the gap analysis put between the 1 and the digit after it).
struct SpacedWord {
    std::string text;
    std::u16string alts = u"";
    int gap = 20;
};

OCN_LINE* spacedLine(const std::vector<SpacedWord>& words)
{
    std::vector<Ch> chars;
    int x = 0;
    for (size_t w = 0; w < words.size(); ++w) {
        const std::string& word = words[w].text;
        for (size_t i = 0; i < word.size(); ++i) {
            const uint16_t c = static_cast<unsigned char>(word[i]); // a byte above 127 is that code
            const bool thin = c == '1';
            Ch ch{c, thin ? x + 3 : x, 0, thin ? x + 6 : x + 9, 20};
            if (i < words[w].alts.size() && words[w].alts[i] != u'_')
                ch.alts = std::u16string(1, words[w].alts[i]);
            chars.push_back(ch);
            x += 12;
        }
        if (w + 1 < words.size()) {
            const int gap = words[w].gap;
            chars.push_back({' ', x - 2 + gap / 2, 19, x - 1 + gap / 2, 20});
            x += gap - 2;
        }
    }
    return makeLine(chars);
}

TEST_F(WordSpacing, DigitsInNumbers)
{
    struct Case {
        const char* name;
        std::vector<SpacedWord> words;
        std::string want;
    } cases[] = {
        {"l and O in a group of digits", {{"in"}, {"l2,OOO", u"1__000"}}, "in 12,000"},
        {"a group ending in a full stop", {{"of"}, {"8l.", u"_1"}}, "of 81."},
        {"look-alikes without their digit among the candidates", {{"l2,OOO", u"I__DDD"}}, "12,000"},
        {"S at a group's edge", {{"by"}, {"S:30", u"5"}, {"and"}, {"2S", u"_5"}}, "by 5:30 and 25"},
        {"S and B between digits", {{"S5B", u"5_8"}, {"1S5", u"_5"}}, "558 155"},
        {"the best ranked digit of an S", {{"l9S7", u"_98"}}, "1987"},
        {"letters without a digit reading make no number",
         {{"SO2A", u"50"}, {"1920s", u"____5"}, {"4th"}, {"500g", u"___9"}, {"3D", u"_0"}},
         "SO2A 1920s 4th 500g 3D"},
        {"look-alikes only, a small l before capitals", {{"with"}, {"lSO"}, {"students"}}, "with 150 students"},
        {"capitals of look-alikes between small words", {{"or"}, {"SO", u"5"}, {"stalls"}}, "or 50 stalls"},
        {"capitals of look-alikes in a line of capitals", {{"OR"}, {"SO"}, {"MORE"}}, "OR SO MORE"},
        {"i by place only beside more digits", {{"2i4"}, {"ii7"}}, "214 ii7"},
        {"numerals of I alone stay", {{"war"}, {"II"}, {"ended"}}, "war II ended"},
        {"small look-alikes only stay a word", {{"and"}, {"lo", u"10"}, {"behold"}}, "and lo behold"},
        {"a lone l before a number", {{"built"}, {"l", u"1", 2}, {"899,"}}, "built 1899,"},
        {"a lone l is 1 only beside a number", {{"and"}, {"l", u"1"}, {"am"}}, "and l am"},
        {"a number cut at a 1", {{"in"}, {"1", u"", 2}, {"962"}}, "in 1962"},
        {"a 1 a word space from a number", {{"in"}, {"1"}, {"962"}}, "in 1 962"},
        {"two numbers stay two", {{"5", u"", 2}, {"962"}}, "5 962"},
        {"a question mark inside a number is a 2, whatever 7 it lists", {{"l9?7"}, {"?OO4."}, {"19?7", u"__7"}},
         "1927 2004. 1927"},
        {"a real question mark after a number stays", {{"in"}, {"1962?"}}, "in 1962?"},
        {"shapes read for digits in a year", {{"19Zq,"}, {"J946"}, {"JOO5"}, {"6;2"}, {"lY3l"}, {"19X7"}},
         "1924, 1946 1005 632 1931 1987"},
        {"as many letters by place as digits make no number", {{"4G"}, {"ii7"}, {"ii7", u"1"}, {"Lq"}},
         "4G ii7 ii7 Lq"},
        {"a capital in front of a code's digits stays", {{"G20"}, {"T4"}}, "G20 T4"},
        {"a t or a colon in front of a number", {{"t897"}, {":Ol5,"}, {"1st"}, {"10:30"}}, "1897 2015, 1st 10:30"},
        {"a closing bracket without its opening one", {{"198]"}, {"[198]"}}, "1981 [198]"},
        {"a digit among a reject's candidates", {{"1@3", u"_7"}}, "173"},
        {"units keep their letters whatever the candidates", {{"3rd", u"_7"}, {"10am", u"__8"}}, "3rd 10am"},
        {"a number glued to a word", {{"in20l5"}, {"ab2O"}}, "in2015 ab2O"},
        {"a number glued to the words around it",
         {{"9,OOOIines"}, {"openeditin20l9shefound2l4"}, {"l9l3of"}},
         "9,000Iines openeditin2019shefound214 1913of"},
        // (an l at the front before a digit is weighed by its place beside
        // the digit: AOneAtAWordsFrontStandsAsTheDigitAfterIt)
        {"misread letters glued to a word stay", {{"1i5rary"}, {"tl7an"}}, "1i5rary tl7an"},
        {"l's alone are a number", {{"in"}, {"ll"}, {"kilometres"}}, "in 11 kilometres"},
        {"an I among l's in running text is a number", {{"in"}, {"Il"}, {"kilometres"}}, "in 11 kilometres"},
        {"an I among l's starting a sentence or among capitals stays",
         {{"done."}, {"Il"}, {"has"}, {"War"}, {"Il"}, {"and"}, {"was"}, {"Ill"}, {"then"}},
         "done. Il has War Il and was Ill then"},
        {"l's after a speck read as a full stop", {{"in"}, {".ll"}, {"kilometres"}}, "in .11 kilometres"},
        {"an l and a full stop before a look-alike", {{"was"}, {"l.S", u"__8"}, {"metres"}, {"the"}, {"O.S."}, {"map"}},
         "was 1.8 metres the O.S. map"},
        {"a number's last 1 cut off before its full stop",
         {{"of"}, {"8", u"", 2}, {"I."}, {"and"}, {"8", u"", 2}, {"I"}, {"."}, {"than"}, {"I."}, {"in"}, {"1920"}, {"I"}, {"went"}},
         "of 81. and 81 . than I. in 1920 I went"},
        {"a day's 1 glued to its month", {{"dated"}, {"!Tanuary"}, {"and"}, {"lJanuary"}, {"or"}, {"IMay"}},
         "dated 1Tanuary and 1January or 1May"},
        {"a word of a month's letters with no shape in front stays", {{"dated"}, {"lanuary"}, {"ago"}},
         "dated lanuary ago"},
        {"l's before a number abbreviate lines", {{"see"}, {"ll."}, {"5"}}, "see ll. 5"},
        {"lone shapes among small words", {{"a"}, {"q,"}, {"or"}, {"?."}, {"then"}, {"S", u"5"}, {"and"}, {"T", u"7"}, {"or"}},
         "a 4, or 2. then 5 and 7 or"},
        {"lone letters that stay",
         {{"was"}, {"S.", u"5"}, {"Smith"}, {"the"}, {"S"}, {"bend"}, {"why"}, {"?"}, {"ok"}, {"I", u"1"}, {"came"}},
         "was S. Smith the S bend why ? ok I came"},
        {"a question mark that ends no sentence after a number", {{"in"}, {"84?", u"_"}, {"days"}, {"by"}, {"5?."}},
         "in 842 days by 52."},
        {"a question mark ending a sentence after a number", {{"in"}, {"1962?"}, {"No"}}, "in 1962? No"},
        {"a narrow shape cut off a number", {{"in"}, {"J", u"", 2}, {"946"}, {"and"}, {"f", u"", 2}, {"951"}},
         "in 1946 and 1951"},
        {"a narrow shape a word space before a number", {{"in"}, {"J"}, {"946"}}, "in J 946"},
        {"shapes as often letters in a list of numbers", {{"1,"}, {"q,"}, {"9,"}, {"1G,"}, {"2S,"}, {"3G,"}, {"L5"}, {"and"}},
         "1, 4, 9, 16, 25, 36, L5 and"},
        {"beside a number an i stays", {{"founded"}, {"ii7", u"1"}, {"1962"}}, "founded ii7 1962"},
        {"look-alikes around a comma or colon", {{"Y,OOO"}, {"l:lO."}, {"S/S"}}, "9,000 1:10. S/S"},
        {"a d in front of digits, after them an ordinal's", {{"d92O."}, {"2nd"}, {"3d"}}, "1920. 2nd 3d"},
        {"a unit's letter before a digit", {{"2sO"}, {"2s0", u"_5"}, {"4x4", u"_8"}, {"1920s"}}, "250 250 4x4 1920s"},
        {"a capital in front of a comma, a code beside a number", {{"Y,OOO"}, {"G20"}}, "9,000 G20"},
        {"a word of opening marks alone", {{"(("}, {"\""}, {"1O"}}, "(( \" 10"},
        // (the double angle quotes print as '?')
        {"numbers inside double angle quotes", {{"\xABl974"}, {"and"}, {"9,4l3\xBB."}}, "?1974 and 9,413?."},
        {"lone l's run up to a number", {{"in."}, {"l"}, {"l"}, {"8"}, {"for"}}, "in. 1 1 8 for"},
        {"a question mark after a number's decimal point or comma", {{"88.?"}, {"and"}, {"74.?."}, {"4,?"}},
         "88.2 and 74.2. 4,2"},
        {"lone l's side by side in running text", {{"in"}, {"l", u"1"}, {"l"}, {"kilometres;"}}, "in 1 1 kilometres;"},
        {"a T listing a 1's letters beside a lone l", {{"in"}, {"T", u"Il"}, {"l"}, {"kilometres;"}, {"a"}, {"T"}, {"l"}, {"bar"}},
         "in 1 1 kilometres; a T l bar"},
        {"a numeral of lone l's after a capital word", {{"the"}, {"War"}, {"l"}, {"l"}, {"ended"}}, "the War l l ended"},
        {"a lone l before a month's name", {{"dated"}, {"l", u"I1"}, {"January"}, {"l92O."}}, "dated 1 January 1920."},
        {"a lone l after a month's name or before a small word",
         {{"May"}, {"l"}, {"go"}, {"and"}, {"l"}, {"may"}}, "May l go and l may"},
        {"a lone l its clause's marks follow, set apart or read as two",
         {{"for"}, {"l", u"1"}, {";"}, {"the"}, {"a"}, {"l::"}, {"and"}, {"l,\xB7"}, {"so"}}, "for 1 ; the a 1:: and 1,? so"},
        {"a lone l before a word stays", {{"for"}, {"l"}, {"it"}, {"and"}, {"l"}, {"\"so\""}}, "for l it and l \"so\""},
        {"an 8 read as a capital that lists it, before small l's",
         {{"with"}, {"Sl", u"8"}, {"men"}, {"and"}, {"Sll.", u"8"}, {"date"}}, "with 81 men and 811. date"},
        {"a number's last digits cut off at a 1's side, read as letters", {{"the"}, {"1,81", u"", 2}, {"O"}, {"new"}},
         "the 1,810 new"},
        {"look-alikes a word space after a number ending in 1 stay", {{"in"}, {"81"}, {"O"}, {"and"}}, "in 81 O and"},
        {"a capital before l's that lists no 8 stays", {{"the"}, {"Sl"}, {"bend"}}, "the Sl bend"},
        {"a month's name read with a letter wrong", {{"dated"}, {"l", u"I1"}, {"Januarv"}, {"and"}, {"l"}, {"Decernber"}},
         "dated 1 Januarv and 1 Decernber"},
        {"a lone l before a capital word that is no month stays", {{"and"}, {"l"}, {"Janet"}, {"or"}, {"l"}, {"Mayor"}},
         "and l Janet or l Mayor"},
        {"shapes in front of an item of a list of numbers",
         {{"9,"}, {"16,"}, {"L5,"}, {"36,"}, {"and"}, {"4,"}, {"9,"}, {":5,"}, {"36"}},
         "9, 16, 25, 36, and 4, 9, 25, 36"},
        {"a code after a word and a comma stays", {{"rooms"}, {"B1,"}, {"B2,"}, {"and"}, {"G20,"}, {"L5,"}}, "rooms B1, B2, and G20, L5,"},
        {"a question mark before a digit", {{"has"}, {"?6"}, {"items"}, {"is"}, {"?3"}, {"miles"}}, "has 26 items is 23 miles"},
        {"a capital before a small look-alike and digits starts no code", {{"found"}, {"Ll4"}, {"pages"}}, "found 214 pages"},
        {"an L among look-alikes after a small l or between small words",
         {{"carried"}, {"lLO"}, {"men"}, {"for"}, {"LSO"}, {"bricks"}}, "carried 120 men for 250 bricks"},
        {"an L in a short word, twice, or among capital words stays",
         {{"the"}, {"LO"}, {"and"}, {"LLO"}, {"or"}, {"SLOW"}, {"down"}, {"THE"}, {"LSO"}, {"PLAYS"}},
         "the LO and LLO or SLOW down THE LSO PLAYS"},
        {"an h between digits, an hour's h before its minutes", {{"had"}, {"4,h50"}, {"in"}, {"9h2"}, {"at"}, {"10h30"}, {"4h"}},
         "had 4,650 in 962 at 10h30 4h"},
        {"a U after digits, a V listing a U in a group of thousands",
         {{"climbed"}, {"3lU"}, {"than"}, {"9,UVO", u"___U"}, {"and"}, {"3V", u"_U"}, {"U2"}},
         "climbed 310 than 9,000 and 3V U2"},
        {"a reject listing no digit keeps its place in a number",
         {{"carried"}, {"12@O"}, {"in"}, {"l927@"}, {"or"}, {"l@@9"}, {"a"}, {"few"}, {"o1@"}, {"tl@2"}},
         "carried 12@0 in 1927@ or l@@9 a few o1@ tl@2"},
        {"an f and an i apart stay in a number", {{"in"}, {"4fi"}}, "in 4fi"},
        {"a T listing a 1's letters and no 7 in a number",
         {{"by"}, {"T946", u"I"}, {"was"}, {"T.8", u"l"}, {"in"}, {"l92T,", u"___7"}, {"The", u"I"}, {"T", u"I"}, {"bend"}},
         "by 1946 was 1.8 in 1927, The T bend"},
        {"single digits cut at a 1's side", {{"last,"}, {"T", u"Il", 2}, {"7"}, {"and"}, {"1", u"", 2}, {"8."}}, "last, 17 and 18."},
        {"single digits a word space apart stay", {{"in"}, {"1"}, {"7"}, {"or"}, {"T", u"I"}, {"8"}}, "in 1 7 or T 8"},
        {"a number after a figure's or a page's word",
         {{"see"}, {"Figure"}, {"L."}, {"and"}, {"Page"}, {"X8"}, {"or"}, {"li'igure"}, {":."}, {"on"}, {"page"}, {"l2"}},
         "see Figure 2. and Page 88 or li'igure 2. on page 12"},
        {"a label or a word after a figure's or a page's word stays",
         {{"Figure"}, {"B."}, {"Page"}, {"II"}, {"the"}, {"page"}, {"to"}, {"a"}, {"page."}, {"L"}, {"Table"}, {"X"}},
         "Figure B. Page II the page to a page. L Table X"},
        {"an exclamation mark before a digit or a look-alike, or after a number before a full stop",
         {{"of"}, {"!927."}, {"in"}, {"l9!O"}, {"in"}, {"195!."}, {"in"}, {"1951!"}, {"Wow!"}, {"So"}},
         "of 1927. in 1910 in 1951. in 1951! Wow! So"},
        {"a g between digit shapes, a weight's g after its number", {{"in"}, {"lgl3,"}, {"of"}, {"500g"}, {"or"}, {"5g."}},
         "in 1913, of 500g or 5g."},
        {"a g in front of digit shapes", {{"in"}, {"gl3,"}, {"to"}, {"go"}, {"or"}, {"g5"}, {"gO"}}, "in 913, to go or g5 gO"},
        {"an item of a list of numbers without a real digit",
         {{"9,"}, {"16,"}, {"?S,", u"_5"}, {"36,"}, {"and"}, {"1,"}, {"??,"}, {"4,"}}, "9, 16, 25, 36, and 1, ??, 4,"},
        {"a month's name read with a digit or its first letter wrong",
         {{"dated"}, {"l"}, {"Janu7ry"}, {"and"}, {"l"}, {"ianuary"}, {"or"}, {"l"}, {"Octoher"}},
         "dated 1 Janu7ry and 1 ianuary or 1 Octoher"},
        {"a short month's first letter wrong is a word", {{"and"}, {"l"}, {"march"}, {"as"}, {"l"}, {"duly"}},
         "and l march as l duly"},
    };
    for (const Case& c : cases) {
        OCN_LINE* line = spacedLine(c.words);
        EXPECT_EQ(LINE_digits_in_numbers(line), 1);
        EXPECT_EQ(ascii(line), c.want) << c.name;
        EXPECT_EQ(line->char_count, count(line)) << c.name;
        ocn_line_free(line);
    }
    EXPECT_EQ(LINE_digits_in_numbers(nullptr), 0);
}

// A 6 cut into an f and an i: two pieces touching, with one top and foot.
// A printed fi (the i's dot lower than the f's top), and the pieces in a
// word, stay letters.
TEST_F(WordSpacing, ASixReadAsThePiecesOfAnFi)
{
    auto piece = [](char c, int left, int right, int top = 0) { return Ch{static_cast<uint16_t>(c), left, top, right, 20}; };
    struct Case {
        const char* name;
        std::vector<Ch> chars;
        std::string want;
    } cases[] = {
        {"after digits", {piece('l', 0, 4), piece('9', 8, 17), piece('4', 20, 29), piece('f', 32, 37), piece('i', 37, 42)}, "1946"},
        {"after an l, before a comma", {piece('l', 0, 4), piece('f', 8, 13), piece('i', 13, 18), piece(',', 20, 22, 16)}, "16,"},
        {"a printed fi after a digit", {piece('4', 0, 9), piece('f', 12, 17), piece('i', 17, 22, 6)}, "4fi"},
        {"in a word", {piece('f', 0, 5), piece('i', 5, 10), piece('x', 12, 20)}, "fix"},
    };
    for (const Case& c : cases) {
        OCN_LINE* line = makeLine(c.chars);
        EXPECT_EQ(LINE_digits_in_numbers(line), 1);
        EXPECT_EQ(ascii(line), c.want) << c.name;
        EXPECT_EQ(line->char_count, count(line)) << c.name;
        ocn_line_free(line);
    }
}

// A q of a digit's height (its top and foot the digit's beside it) is the 4
// it was read for; a q on the x-height hanging below the baseline stays.
TEST_F(WordSpacing, AQOfADigitsHeight)
{
    auto ch = [](char c, int left, int top, int bottom) { return Ch{static_cast<uint16_t>(c), left, top, left + 9, bottom}; };
    struct Case {
        const char* name;
        std::vector<Ch> chars;
        std::string want;
    } cases[] = {
        {"before an O", {ch('q', 0, 0, 20), ch('O', 12, 0, 20)}, "40"},
        {"before a digit", {ch('q', 0, 1, 20), ch('6', 12, 0, 20)}, "46"},
        {"hanging below the baseline", {ch('q', 0, 7, 26), ch('O', 12, 0, 20)}, "qO"},
        {"on the x-height before a digit", {ch('q', 0, 7, 26), ch('6', 12, 0, 20)}, "q6"},
    };
    for (const Case& c : cases) {
        OCN_LINE* line = makeLine(c.chars);
        EXPECT_EQ(LINE_digits_in_numbers(line), 1);
        EXPECT_EQ(ascii(line), c.want) << c.name;
        ocn_line_free(line);
    }
}

// A 1 read as a look-alike at a word's front stands as the digit after it
// does, a letter's gap apart, whatever the rest of the word (a glued word,
// a mark or a piece read wrong): it is the number's 1. A letter broken into
// a stem and a piece read as a digit has its pieces touching, or the piece
// standing off the stem's top and foot; a capital before a digit or two is
// a code's.
TEST_F(WordSpacing, AOneAtAWordsFrontStandsAsTheDigitAfterIt)
{
    auto ch = [](char c, int left, int width, int top = 0, int bottom = 20) {
        return Ch{static_cast<uint16_t>(c), left, top, left + width - 1, bottom};
    };
    struct Case {
        const char* name;
        std::vector<Ch> chars;
        std::string want;
    } cases[] = {
        {"a glued word after it", {ch('l', 0, 6), ch('9', 9, 11), ch('o', 23, 10, 7), ch('f', 35, 8)}, "19of"},
        {"a mark read wrong after it", {ch('l', 0, 6), ch('8', 9, 11), ch('^', 22, 6, 0, 5)}, "18^"},
        {"a sign read wrong in a time", {ch('l', 0, 6), ch('0', 9, 11), ch(':', 23, 3, 6), ch('$', 29, 11, -1, 21), ch('O', 43, 11)}, "10:$O"},
        {"a broken letter's touching pieces", {ch('l', 0, 6), ch('1', 6, 8, 6), ch('a', 16, 10, 7), ch('s', 28, 8, 7)}, "l1as"},
        {"a broken capital's touching halves", {ch('l', 0, 6), ch('4', 6, 10), ch('o', 18, 10, 7), ch('o', 30, 10, 7), ch('r', 42, 7, 7), ch('e', 51, 10, 7), ch(',', 63, 3, 17, 24)}, "l4oore,"},
        {"a broken capital's pieces a pixel apart", {ch('I', 0, 10), ch('7', 11, 14), ch('a', 27, 10, 7)}, "I7a"},
        {"a piece below the stem's top", {ch('l', 0, 6), ch('7', 9, 11, 6), ch('e', 22, 10, 7)}, "l7e"},
        {"a code's capital", {ch('I', 0, 6), ch('2', 9, 11), ch('C', 22, 11)}, "I2C"},
    };
    for (const Case& c : cases) {
        OCN_LINE* line = makeLine(c.chars);
        EXPECT_EQ(LINE_digits_in_numbers(line), 1);
        EXPECT_EQ(ascii(line), c.want) << c.name;
        ocn_line_free(line);
    }
}

// A heading the space steps left without a space gets its blanks later
// where a gap is wider than half its height; its numbers are numbers
// already.
TEST_F(WordSpacing, NumbersOfALineWithoutSpaces)
{
    auto run = [](const char* text, int x, int gap) {
        std::vector<Ch> chars;
        for (const char* p = text; *p; ++p) {
            if (*p == ' ') {
                x += gap;
                continue;
            }
            chars.push_back({static_cast<uint16_t>(*p), x, 0, x + 19, 59});
            x += 26;
        }
        return chars;
    };
    struct Case {
        const char* name;
        int gap;
        std::string want;
    } cases[] = {
        {"gaps wider than half the height", 32, "1908to1951"},
        // one word then: its front number glued to the word after it, the
        // last l of the number left to its word
        {"letter gaps", 4, "1908tol95l"},
    };
    for (const Case& c : cases) {
        OCN_LINE* line = makeLine(run("l908 to l95l", 0, c.gap));
        EXPECT_EQ(LINE_digits_in_numbers(line), 1);
        EXPECT_EQ(ascii(line), c.want) << c.name;
        ocn_line_free(line);
    }
}

// The day's 1 read as a lone l can end a line whose next line starts with
// the month; a lone l before any other word there stays.
TEST_F(WordSpacing, ALoneEllBeforeTheMonthOnTheNextLine)
{
    struct Case {
        const char* name;
        std::vector<SpacedWord> first, second;
        std::string want;
    } cases[] = {
        {"a month's name", {{"city"}, {"dated"}, {"l"}}, {{"Januaiy"}, {"1920."}}, "city dated 1"},
        {"a month's name with a mark", {{"dated"}, {"l"}}, {{"Janu;uy"}, {"1920."}}, "dated 1"},
        {"digits", {{"the"}, {"last,"}, {"l"}}, {{"7"}, {"October"}}, "the last, 1"},
        {"another word", {{"and"}, {"then"}, {"l"}}, {{"went"}, {"home"}}, "and then l"},
        {"a word with digits", {{"and"}, {"then"}, {"l"}}, {{"4th"}, {"came"}}, "and then l"},
        {"no next line", {{"and"}, {"then"}, {"l"}}, {}, "and then l"},
    };
    for (const Case& c : cases) {
        OCN_LINE* line = spacedLine(c.first);
        if (!c.second.empty())
            line->next = spacedLine(c.second);
        EXPECT_EQ(LINE_digits_in_numbers(line), 1);
        EXPECT_EQ(ascii(line), c.want) << c.name;
        if (line->next)
            ocn_line_free(line->next);
        line->next = nullptr;
        ocn_line_free(line);
    }
}

// An 8 read as a letter of its outline keeps its two loops, one above the
// other (the recogniser's shape key says so): inside a number it is the 8
// whatever its candidates; a B is an 8 by place as other weak look-alikes
// are, and an S of an S's shape stays the 5 it looks like.
TEST_F(WordSpacing, AnEightReadAsALetterOfItsOutline)
{
    constexpr int16_t kTwoLoops = 4514, kOneBowlAboveAnother = 6600;
    struct Case {
        const char* name;
        std::vector<SpacedWord> words;
        int at;      // the character given the key
        int16_t key;
        std::string want;
    } cases[] = {
        {"an S of two loops between digits", {{"2S5"}}, 1, kTwoLoops, "285"},
        {"an S of an S's shape", {{"2S5"}}, 1, kOneBowlAboveAnother, "255"},
        {"an X of two loops in front", {{"X8.0"}}, 0, kTwoLoops, "88.0"},
        {"an s of two loops after a number stays its plural", {{"1980s"}}, 4, kTwoLoops, "1980s"},
        {"a B among digits", {{"1B12"}}, 1, 0, "1812"},
        {"a B in front of a code's digits", {{"B12"}}, 0, 0, "B12"},
        {"a B of two loops in front of a code's digits", {{"B12"}}, 0, kTwoLoops, "B12"},
        {"two loops make no number of a word", {{"Bus"}}, 0, kTwoLoops, "Bus"},
        {"an S of two loops before small l's", {{"Sll"}}, 0, kTwoLoops, "811"},
    };
    for (const Case& c : cases) {
        OCN_LINE* line = spacedLine(c.words);
        int k = 0;
        for (OCN_CHAR* ch = line->char_list; ch; ch = ch->next, ++k)
            if (k == c.at)
                ch->shape_key = c.key;
        EXPECT_EQ(LINE_digits_in_numbers(line), 1);
        EXPECT_EQ(ascii(line), c.want) << c.name;
        ocn_line_free(line);
    }
}

// A space between letters goes when its gap lies nearer the line's letter
// gaps (1) than its word gaps (12): "ev ery" is one word; a space after an f
// or y, narrow by the letter's overhang, and every word gap stay.
namespace {

// A line of letters 9 wide at a pitch of 10 (letter gaps of 1): each word
// with the gap after it, a space character in it when the gap is positive,
// none when it is negative (a word gap the threshold missed).
OCN_LINE* gapLine(const std::vector<std::pair<std::string, int>>& words)
{
    std::vector<Ch> chars;
    int x = 0;
    for (const auto& [word, after] : words) {
        for (char ch : word) {
            chars.push_back({static_cast<uint16_t>(ch), x, 0, x + 8, 20});
            x += 10;
        }
        if (after > 0)
            chars.push_back({' ', x - 1 + after / 2, 19, x + after / 2, 20});
        x += std::abs(after) - 1;
    }
    return makeLine(chars);
}

} // namespace

TEST_F(WordSpacing, SpacesByTheLinesGapClusters)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> words; // a word and the gap after it
        std::string want;
    } cases[] = {
        {"a letter gap read as a space",
         {{"the", 12}, {"view", 12}, {"is", 12}, {"worth", 12}, {"ev", 6}, {"ery", 12}, {"step", 0}},
         "the view is worth every step"},
        {"after f and y",
         {{"some", 12}, {"of", 5}, {"the", 12}, {"day", 5}, {"was", 12}, {"warm", 12}, {"again", 0}},
         "some of the day was warm again"},
        {"too few words to tell", {{"ev", 6}, {"ery", 12}, {"day", 0}}, "ev ery day"},
        {"word gaps the threshold missed",
         {{"the", 12}, {"view", -9}, {"is", 12}, {"worth", -10}, {"every", 12}, {"step", 12}, {"up", 12}, {"here", 0}},
         "the view is worth every step up here"},
        {"a wide letter gap stays a letter gap",
         {{"the", 12}, {"view", 12}, {"is", 12}, {"wo", -6}, {"rth", 12}, {"every", 12}, {"step", 0}},
         "the view is worth every step"},
        {"after a closing mark and before an opening one",
         {{"the", 12}, {"view", 12}, {"is", 12}, {"fine.", -10}, {"(every", 12}, {"step)", 0}},
         "the view is fine. (every step)"},
        {"digits and letters read in place of digits are left to the number rules",
         {{"the", 12}, {"view", 12}, {"in", 12}, {"19", -10}, {"27", 12}, {"l", -10}, {"9", 12}, {"was", 0}},
         "the view in 1927 l9 was"},
    };
    for (const Case& c : cases) {
        OCN_LINE* line = gapLine(c.words);
        EXPECT_EQ(LINE_spaces_by_gap_clusters(line), 1);
        EXPECT_EQ(ascii(line), c.want) << c.name;
        EXPECT_EQ(line->char_count, count(line)) << c.name;
        ocn_line_free(line);
    }
    EXPECT_EQ(LINE_spaces_by_gap_clusters(nullptr), 0);
}

namespace {

// A word of a worn scan's line, the scan pixels of paper after it, and
// whether the line read holds a space there.
struct ScanWord {
    std::string text;
    int scanGap = 0;
    bool spaced = false;
};

// The line of a worn scan and the scan: each letter's ink 7 pixels wide and
// 3 apart within a word (the gaps after words as given), and its box on the
// enlargement (read at the scan's scale) a pixel wider each way and a row
// taller, as the darkening grows the strokes.
struct ScanLine {
    OCN_LINE* line = nullptr;
    std::vector<uint8_t> bits;
    ocn::WornScan scan;
};

ScanLine scanLine(const std::vector<ScanWord>& words)
{
    constexpr int kInk = 7, kLetterGap = 3, kTop = 2, kFoot = 18, kRows = 21;
    std::vector<Ch> chars;
    std::vector<std::pair<int, int>> inks;
    int x = 2;
    for (const ScanWord& w : words) {
        for (size_t k = 0; k < w.text.size(); ++k) {
            chars.push_back({static_cast<uint16_t>(w.text[k]), x - 1, kTop - 1, x + kInk, kFoot + 1});
            inks.emplace_back(x, x + kInk - 1);
            x += kInk + (k + 1 < w.text.size() ? kLetterGap : w.scanGap);
        }
        if (w.spaced)
            chars.push_back({' ', x - w.scanGap / 2, kFoot, x - w.scanGap / 2 + 1, kFoot + 1});
    }
    ScanLine out;
    const size_t width = static_cast<size_t>(x + 2), rowBytes = (width + 7) / 8;
    out.bits.assign(rowBytes * kRows, 0);
    for (const auto& [from, to] : inks)
        for (int y = kTop; y <= kFoot; ++y)
            for (int i = from; i <= to; ++i)
                out.bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(i) / 8] |=
                    static_cast<uint8_t>(0x80 >> (i % 8));
    out.scan = {out.bits, rowBytes, width, kRows, 1.0, 1.0};
    out.line = makeLine(chars);
    return out;
}

} // namespace

// On a worn scan's enlargement the darkening narrowed the word gaps: they
// are measured again on the scan, where the line's letter gaps (3 pixels
// here) and word gaps (9) lie apart.
TEST_F(WordSpacing, AWornScansWordGapsAreMeasuredOnTheScan)
{
    struct Case {
        const char* name;
        std::vector<ScanWord> words;
        std::string want;
    } cases[] = {
        {"a space in a letter gap goes",
         {{"the", 9, true}, {"view", 9, true}, {"is", 9, true}, {"wo", 3, true}, {"rth", 9, true}, {"every", 9, true},
          {"step"}},
         "the view is worth every step"},
        {"a space in a gap halfway between goes",
         {{"the", 9, true}, {"view", 9, true}, {"is", 9, true}, {"wo", 5, true}, {"rth", 9, true}, {"every", 9, true},
          {"step"}},
         "the view is worth every step"},
        {"a word gap without a space takes one",
         {{"the", 9, true}, {"view", 9, true}, {"is", 8, false}, {"worth", 9, true}, {"every", 9, true}, {"step"}},
         "the view is worth every step"},
        {"a gap a pixel short of that stays as it is",
         {{"the", 9, true}, {"view", 9, true}, {"is", 6, false}, {"worth", 9, true}, {"every", 9, true}, {"step"}},
         "the view isworth every step"},
        {"after f and y a narrow space stays",
         {{"some", 9, true}, {"of", 4, true}, {"the", 9, true}, {"day", 4, true}, {"was", 9, true}, {"warm", 9, true},
          {"again"}},
         "some of the day was warm again"},
        {"after a v or w the gap of its lost arm takes none",
         {{"the", 9, true}, {"view", 9, true}, {"is", 9, true}, {"w", 9, false}, {"orth", 9, true}, {"a", 9, false},
          {"step"}},
         "the view is worth a step"},
        {"after a T or F the gap of its lost bar takes none",
         {{"the", 9, true}, {"view", 9, true}, {"is", 9, true}, {"T", 9, false}, {"hat", 9, true}, {"F", 9, false},
          {"ew"}},
         "the view is That Few"},
        {"digits are left to the number rules",
         {{"the", 9, true}, {"view", 9, true}, {"in", 9, true}, {"19", 9, false}, {"27", 3, true}, {"3", 9, true},
          {"was"}},
         "the view in 1927 3 was"},
        {"too few word gaps to tell", {{"ev", 3, true}, {"ery", 9, true}, {"day"}}, "ev ery day"},
    };
    for (const Case& c : cases) {
        ScanLine s = scanLine(c.words);
        {
            ocn::WornScanScope worn(s.scan);
            EXPECT_EQ(LINE_spaces_by_scan_gaps(s.line), 1);
        }
        EXPECT_EQ(ascii(s.line), c.want) << c.name;
        EXPECT_EQ(s.line->char_count, count(s.line)) << c.name;
        ocn_line_free(s.line);
    }
    // Without a worn scan read, nothing is measured.
    ScanLine s = scanLine(cases[0].words);
    const std::string before = ascii(s.line);
    EXPECT_EQ(LINE_spaces_by_scan_gaps(s.line), 1);
    EXPECT_EQ(ascii(s.line), before);
    ocn_line_free(s.line);
    EXPECT_EQ(LINE_spaces_by_scan_gaps(nullptr), 0);
}

// A short line whose gaps cannot tell its clusters (a narrow column) is
// spaced like the other lines of its sub-block.
TEST_F(WordSpacing, AShortLineIsSpacedLikeItsNeighbours)
{
    OCN_SUBBLOCK* sb = ocn_subblock_alloc();
    sb->line_list = gapLine({{"the", 12}, {"view", 12}, {"is", 12}, {"worth", 12}, {"every", 12}, {"step", 0}});
    OCN_LINE* shortLine = gapLine({{"and", -11}, {"the", -11}, {"long", 0}});
    sb->line_list->next = shortLine;
    EXPECT_EQ(LINE_spaces_by_gap_clusters(shortLine), 1);
    EXPECT_EQ(ascii(shortLine), "andthelong") << "alone it has no clusters";
    EXPECT_EQ(LINE_spaces_by_gap_clusters_in(shortLine, sb), 1);
    EXPECT_EQ(ascii(shortLine), "and the long");
    EXPECT_EQ(shortLine->char_count, count(shortLine));
    EXPECT_EQ(ascii(sb->line_list), "the view is worth every step");
    // a line with no characters beside them is left as it is
    OCN_LINE* empty = makeLine({});
    shortLine->next = empty;
    EXPECT_EQ(LINE_spaces_by_gap_clusters_in(empty, sb), 1);
    EXPECT_EQ(empty->char_list, nullptr);
    ocn_subblock_free(sb);
}

TEST_F(WordSpacing, NoSpaceBeforeAClosingMark)
{
    // The line's spaces 20 wide; before the full stop 8, before the comma 20.
    std::vector<Ch> chars = {{'a', 0, 0, 9, 20},       {'b', 12, 0, 21, 20},      {' ', 26, 19, 27, 20},
                             {'.', 30, 15, 33, 20},    {' ', 40, 19, 41, 20},     {'c', 50, 0, 59, 20},
                             {' ', 69, 19, 70, 20},    {',', 80, 15, 83, 20},     {' ', 90, 19, 91, 20},
                             {'d', 100, 0, 109, 20},   {' ', 114, 19, 115, 20},   {'.', 118, 15, 121, 20},
                             {'x', 122, 0, 131, 20}};
    OCN_LINE* line = makeLine(chars);
    EXPECT_EQ(LINE_space_before_closing(line), 1);
    // The mark before x is no closing mark of its word: its space stays.
    EXPECT_EQ(ascii(line), "ab. c , d .x");
    EXPECT_EQ(line->char_count, count(line));
    ocn_line_free(line);
    // A quote mark after a full stop closes the quotation; one after a word
    // space opens the next.
    OCN_LINE* quoted = makeLine({{'a', 0, 0, 9, 20},
                                 {'b', 12, 0, 21, 20},
                                 {'.', 24, 15, 27, 20},
                                 {' ', 29, 19, 30, 20},
                                 {'"', 32, 0, 37, 6},
                                 {' ', 50, 19, 51, 20},
                                 {'c', 60, 0, 69, 20},
                                 {'d', 72, 0, 81, 20},
                                 {' ', 90, 19, 91, 20},
                                 {'"', 100, 0, 105, 6},
                                 {'e', 108, 0, 117, 20}});
    EXPECT_EQ(LINE_space_before_closing(quoted), 1);
    EXPECT_EQ(ascii(quoted), "ab.\" cd \"e");
    EXPECT_EQ(quoted->char_count, count(quoted));
    ocn_line_free(quoted);
    EXPECT_EQ(LINE_space_before_closing(nullptr), 0);
}

// A line of 2,000 characters that lost every space: the numbers glued in
// it are read in bounded work, each of them.
TEST_F(WordSpacing, NumbersGluedInALongLineWithoutSpaces)
{
    std::string text;
    while (text.size() < 2000)
        text += "in20l9and";
    OCN_LINE* line = wordsLine({text}, 2, 2);
    EXPECT_EQ(LINE_digits_in_numbers(line), 1);
    std::string want;
    while (want.size() < 2000)
        want += "in2019and";
    EXPECT_EQ(ascii(line), want);
    ocn_line_free(line);
    // a run of digits and look-alikes as long as the line before a word is
    // no number: no number runs that long
    std::string run = "in";
    while (run.size() < 2000)
        run += "1O";
    run += "ab";
    line = wordsLine({run}, 2, 2);
    EXPECT_EQ(LINE_digits_in_numbers(line), 1);
    EXPECT_EQ(ascii(line), run);
    ocn_line_free(line);
}
