// Template re-checks of a finished line: the recogniser's answers stand in
// by the width of the image asked about, so each case shows what the
// re-check does with one answer.
#include "libs/glyphon/latin/post/TemplateRechecks.h"

#include "libs/glyphon/latin/engine/peng/Peng.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordList.h"
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace posttest;
using glyphon::latin::fre::setTemplateRecogniser;

namespace {

std::map<int, int16_t> answers; // image width -> template answer
int calls = 0;

// Returns 1 for an unknown width as well and reports the rejection through the code, so a test
// that expects an answer must enter the exact width.
int fakeTemplate(const uint8_t*, int width, int, int, int, int, int16_t* code)
{
    ++calls;
    const auto it = answers.find(width);
    *code = it == answers.end() ? static_cast<int16_t>(PENG_REJECT_CODE) : it->second;
    return 1;
}

class TemplateRechecks : public ocntest::EngineTest {
 protected:
    void SetUp() override
    {
        ocntest::EngineTest::SetUp();
        answers.clear();
        calls = 0;
        setTemplateRecogniser(&fakeTemplate);
        page.width = 400;
        page.height = 100;
        // One bit per pixel: 400 columns take 50 bytes a row, and 100 such rows fill the 5000
        // bytes of pixels.
        page.row_bytes = 50;
        page.bits = 1;
        page.pixels = pixels.data();
    }
    void TearDown() override
    {
        // The recogniser is global to the process, so it must be put back here, or later tests
        // would go on getting answers from this map.
        setTemplateRecogniser(nullptr);
        QX_Term();
        ocntest::EngineTest::TearDown();
    }
    std::vector<uint8_t> pixels = std::vector<uint8_t>(50 * 100, 0);
    OCN_IMAGE page{};
};

TEST_F(TemplateRechecks, RecognisingOneImage)
{
    // Room for the largest case, 201 rows of 256 bytes, with some to spare.
    std::vector<uint8_t> bytes(256 * 210, 1);
    const struct {
        int width, height, bits, answer, want, calls;
    } cases[] = {
        {201, 10, 8, 'm', 0, 0},  // too wide: refused before asking
        {10, 201, 8, 'm', 0, 0},  // too high
        {200, 10, 8, 'm', 1, 1},  // byte image packed and asked
        {12, 20, 1, 'x', 1, 1},   // packed image asked as it is
        {12, 20, 1, 64, 0, 1},    // the rejection code
        {12, 20, 1, 0, 0, 1},     // below 1
        {12, 20, 4, 'x', 0, 0},   // other depths refused
    };
    for (const auto& c : cases) {
        // The answer is entered for refused sizes and depths too. A count of 0 calls therefore
        // shows that the refusal came before the question, while the rejected codes 64 and 0 cost
        // one call each.
        answers = {{c.width, static_cast<int16_t>(c.answer)}};
        calls = 0;
        OCN_CHAR_IMAGE img{};
        img.pixels = bytes.data();
        img.bits = static_cast<uint8_t>(c.bits);
        img.width = static_cast<int16_t>(c.width);
        img.height = static_cast<int16_t>(c.height);
        img.row_bytes = static_cast<int16_t>(c.bits == 8 ? 256 : (c.width + 7) / 8);
        uint16_t code = 0;
        EXPECT_EQ(PECR_Recog_Char(&img, nullptr, &code), c.want) << c.width << "x" << c.height;
        EXPECT_EQ(calls, c.calls) << c.width << "x" << c.height;
        if (c.want) {
            EXPECT_EQ(code, c.answer);
        }
    }
    OCN_CHAR_IMAGE img{};
    EXPECT_EQ(PECR_Recog_Char(&img, nullptr, nullptr), 0);
}

TEST_F(TemplateRechecks, DoubtfulCharactersOfALine)
{
    // each character 10 wide (box 0..9) unless the case widens it
    const struct {
        const char* name;
        uint16_t code;
        std::u16string alts;
        // Either of these can start a re-check without a mark: the rows with flags 8 weigh 2
        // against z, and those with pass 0x1000 concern L, b and s. An answer taken this way
        // leaves the mark at 0.
        int16_t flags, pass;
        uint16_t mark;
        // Counted with both edges, so 10 means columns 0 to 9. The row of 152 has its right edge
        // at 151, which is the figure in its name.
        int width;
        int16_t answer;
        uint16_t want;
        std::u16string wantAlts;
        // An answer accepted for a character with mark 1 raises the mark to 3; a refused one
        // leaves it at 1. Case may be changed on the way: capital 0xCC becomes 0xEC, the small
        // letter 0x20 higher, while an answer that is already 0xEC is refused.
        uint16_t wantMark;
    } cases[] = {
        {"2 weighed against z", '2', u"z", 8, 0, 0, 10, 'z', 'z', u"2", 0},
        {"z kept when the answer agrees", 'z', u"2", 8, 0, 0, 10, 'z', 'z', u"2", 0},
        {"L read t keeps L where t stood", 'L', u"It", 0, 0x1000, 0, 10, 't', 't', u"IL", 0},
        {"L read c keeps L in the first free slot", 'L', u"", 0, 0x1000, 0, 10, 'c', 'c', u"L", 0},
        {"L read e stays", 'L', u"", 0, 0x1000, 0, 10, 'e', 'L', u"", 0},
        {"b read s keeps b", 'b', u"h", 0, 0x1000, 0, 10, 's', 's', u"hb", 0},
        {"s with b read b", 's', u"b", 0, 0x1000, 0, 10, 'b', 'b', u"s", 0},
        {"s without b stays", 's', u"", 0, 0x1000, 0, 10, 'b', 's', u"", 0},
        {"rejection leaves the code", '2', u"z", 8, 0, 0, 10, 64, '2', u"z", 0},
        {"151 wide is not re-checked", '2', u"z", 8, 0, 0, 152, 'z', '2', u"z", 0},
        {"a doubtful bracket answer is refused", 'l', u"", 0, 0, 1, 10, '(', 'l', u"", 1},
        {"a doubtful short letter read as a capital-size letter", 'x', u"", 0, 0, 1, 10, 'c', 'C', u"x", 3},
        {"not doubtful: no re-check", 'x', u"", 0, 0, 0, 10, 'c', 'x', u"", 0},
        {"a middle letter read as a capital takes its small one", 'i', u"", 0, 0, 1, 10, 'O', 'o', u"i", 3},
        {"an accented capital for a middle letter is made small", 'i', u"", 0, 0, 1, 10, 0xCC, 0xEC, u"i", 3},
        {"a small letter that has no small form to take stays", 'i', u"", 0, 0, 1, 10, 0xEC, 'i', u"", 1},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = makeLine({{c.code, 0, 10, c.width - 1, 29, 3, c.alts, c.mark}});
        line->char_list->confidence = c.flags;
        line->char_list->pass = c.pass;
        answers = {{c.width, c.answer}};
        EXPECT_EQ(PECR_Post_Recog_Line(&page, line), 1u);
        const OCN_CHAR* ch = line->char_list;
        EXPECT_EQ(ch->codes[0], c.want) << c.name;
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ch->codes + 1)), c.wantAlts) << c.name;
        EXPECT_EQ(ch->suspect, c.wantMark) << c.name;
        ocn_line_free(line);
    }
    EXPECT_EQ(PECR_Post_Recog_Line(&page, nullptr), 0u);
}

TEST_F(TemplateRechecks, WithoutATemplateDatabaseNothingChanges)
{
    setTemplateRecogniser(nullptr); // the real recogniser, no database loaded
    PENG_Term_System();
    // Each character here would qualify for a question: 2 with z and flags 8, L with pass 0x1000,
    // and a doubtful r and n close enough to be joined. That they stay as they are is thus due to
    // the recogniser having no database.
    OCN_LINE* line = makeLine({{'2', 0, 10, 9, 29, 3, u"z"}, {'L', 12, 10, 21, 29, 3}, {'r', 24, 10, 29, 29, 3, u"", 1},
                               {'n', 31, 10, 39, 29, 3, u"", 1}});
    line->char_list->confidence = 8;
    line->char_list->next->pass = 0x1000;
    for (uint8_t& p : pixels)
        p = 0xFF;
    EXPECT_EQ(PECR_Post_Recog_Line(&page, line), 1u);
    EXPECT_EQ(PECR_Post_Combine_Char(&page, line), 1u);
    EXPECT_EQ(ascii(line), "2Lrn");
    EXPECT_EQ(line->char_list->codes[1], 'z');
    ocn_line_free(line);
}

TEST_F(TemplateRechecks, SplitPiecesReadAsOne)
{
    const struct {
        const char* name;
        std::vector<Ch> chars;
        int16_t answer; // for the pair's united width
        int pairWidth;
        const char* want;
        uint16_t wantMark; // of the first character
    } cases[] = {
        {"rn read m", {{'r', 0, 10, 5, 29, 3, u"", 1}, {'n', 8, 10, 15, 29, 3, u"", 1}}, 'm', 16, "m", 3},
        {"3 columns apart stay", {{'r', 0, 10, 5, 29, 3, u"", 1}, {'n', 9, 10, 15, 29, 3, u"", 1}}, 'm', 16, "rn", 1},
        {"table pair with one doubtful piece", {{'c', 0, 10, 5, 29, 3}, {'l', 7, 10, 9, 29, 3, u"", 1}}, 'd', 10, "d", 3},
        {"a tall left piece makes 0 an o", {{'l', 0, 5, 3, 29, 3, u"", 1}, {'n', 5, 10, 12, 29, 3, u"", 1}}, '0', 13, "o", 3},
        {"a short left piece raises the case", {{'r', 0, 10, 5, 29, 3, u"", 1}, {'n', 7, 10, 15, 29, 3, u"", 1}}, 'c', 16, "C", 3},
        {"a rejection keeps both", {{'r', 0, 10, 5, 29, 3, u"", 1}, {'n', 8, 10, 15, 29, 3, u"", 1}}, 64, 16, "rn", 1},
        {"a small accented letter after a tall piece keeps both", {{'l', 0, 5, 3, 29, 3, u"", 1}, {'n', 5, 10, 12, 29, 3, u"", 1}},
         0xEC, 13, "ln", 1},
        {"nothing doubtful", {{'r', 0, 10, 5, 29, 3}, {'n', 8, 10, 15, 29, 3}}, 'm', 16, "rn", 0},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = makeLine(c.chars);
        // Each piece gets one component, so that a merge has something to hand over. Their boxes
        // are the same in all rows and need not match the characters.
        line->char_list->cpnt_list = ocntest::makeCpnt(0, 10, 5, 29);
        line->char_list->next->cpnt_list = ocntest::makeCpnt(8, 10, 15, 29);
        answers = {{c.pairWidth, c.answer}};
        EXPECT_EQ(PECR_Post_Combine_Char(&page, line), 1u) << c.name;
        EXPECT_EQ(ascii(line), c.want) << c.name;
        // The count is stored apart from the list, so a merge that unlinks the right piece must
        // lower it as well.
        EXPECT_EQ(line->char_count, static_cast<int16_t>(std::string(c.want).size())) << c.name;
        const OCN_CHAR* first = line->char_list;
        EXPECT_EQ(first->suspect, c.wantMark) << c.name;
        if (!first->next) {
            EXPECT_EQ(first->box.left, c.chars[0].left) << c.name;
            EXPECT_EQ(first->box.right, c.chars[1].right) << c.name;
            // The united box takes the higher top: the l at row 5 beside the n at row 10 gives 5.
            EXPECT_EQ(first->box.top, std::min(c.chars[0].top, c.chars[1].top)) << c.name;
            ASSERT_NE(first->cpnt_list, nullptr);
            EXPECT_NE(first->cpnt_list->next, nullptr) << c.name << ": the right piece's component kept";
        }
        ocn_line_free(line);
    }
    OCN_LINE* empty = makeLine({});
    // An empty line gives 0 like a null one, whereas a line with characters gives 1 even if no
    // pair is joined.
    EXPECT_EQ(PECR_Post_Combine_Char(&page, empty), 0u);
    EXPECT_EQ(PECR_Post_Combine_Char(&page, nullptr), 0u);
    ocn_line_free(empty);
}

TEST_F(TemplateRechecks, AKnownWordIsNeverRecombined)
{
    sandbox.write("dict/wordlist/English/ssceam2.clx", "en_US\n");
    // Must succeed, or the word below would not be known and its pieces would be open to joining.
    ASSERT_EQ(QX_Init(1, sandbox.path("dict/").c_str(), 1), 1);
    OCN_LINE* line = makeLine({{'t', 0, 10, 5, 29, 3, u"", 1}, {'u', 7, 15, 13, 29, 3, u"", 1},
                               {'r', 15, 15, 19, 29, 3, u"", 1}, {'n', 21, 15, 28, 29, 3, u"", 1}});
    answers = {{14, 'w'}, {14, 'm'}, {13, 'x'}};
    // Covers the width of every neighbouring pair, 14 for t and u, 13 for u and r, 14 for r and n.
    // A question about r and n would bring the answer m, which joined such a pair in the test
    // before.
    for (int w = 8; w < 30; ++w)
        answers[w] = 'm';
    EXPECT_EQ(PECR_Post_Combine_Char(&page, line), 1u);
    EXPECT_EQ(ascii(line), "turn");
    // The text alone would not show this: the known word is passed over before any image is asked
    // about, not after the answers are in.
    EXPECT_EQ(calls, 0);
    ocn_line_free(line);
}

TEST_F(TemplateRechecks, WordsAreCutAtCaseChangesAndPunctuation)
{
    const struct {
        std::u16string word;
        // Lengths of the parts in order; they add up to the length of the word. A capital after a
        // small letter starts a new part in theWord and aBcd, yet aBc stays whole, as do the point
        // inside a number and a run of points alone.
        std::vector<int> counts;
    } cases[] = {
        {u"theWord", {3, 4}}, {u"aBcd", {1, 3}}, {u"aBc", {3}},  {u"word.", {4, 1}},
        {u"3.14", {4}},       {u"((ab", {2, 2}}, {u"ab,cd", {2, 1, 2}}, {u"...", {3}},
    };
    for (const auto& c : cases) {
        std::vector<Ch> chars;
        for (size_t i = 0; i < c.word.size(); ++i)
            chars.push_back({c.word[i], static_cast<int>(i) * 10, 10, static_cast<int>(i) * 10 + 8, 29, 3});
        OCN_LINE* line = makeLine(chars);
        // Taken from the engine's allocator rather than the stack, because FreeWordList below
        // releases the whole chain, this first node included.
        auto* w = static_cast<FRE_WORD*>(DUVAD_malloc(sizeof(FRE_WORD)));
        *w = FRE_WORD{line->char_list, 10, static_cast<uint16_t>(c.word.size()), nullptr};
        EXPECT_EQ(Pretreat_Word(w), 1);
        std::vector<int> counts;
        // The cut is made in place: w stays the first part with a smaller count, and the other
        // parts are linked behind it.
        for (const FRE_WORD* x = w; x; x = x->next)
            counts.push_back(x->char_count);
        EXPECT_EQ(counts, c.counts) << std::string(c.word.begin(), c.word.end());
        // Frees the word nodes only; they point into the characters of the line, which go with the
        // line.
        FreeWordList(w);
        ocn_line_free(line);
    }
}

} // namespace
