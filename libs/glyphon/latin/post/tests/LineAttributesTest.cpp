// Word and line attributes on hand-made lines: the marks the character
// detectors left are set in the attribute words directly.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/post/CharAttributes.h"
#include "libs/glyphon/latin/post/LineAttributes.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace posttest;

namespace {

class LineAttributes : public ocntest::EngineTest {
 protected:
    void TearDown() override
    {
        TerminateSpellingChecker();
        EngineTest::TearDown();
    }
};

// One word of evenly pitched characters 11 px wide, 12 px apart, each with
// its attribute word and height (top at 10).
OCN_LINE* word(const std::string& codes, const std::vector<uint16_t>& attrs, int h = 30)
{
    std::vector<Ch> chars;
    for (size_t i = 0; i < codes.size(); ++i) {
        const int x = 10 + 12 * static_cast<int>(i);
        chars.push_back({static_cast<uint16_t>(codes[i]), x, 10, x + 10, 10 + h - 1});
    }
    OCN_LINE* line = makeLine(chars);
    size_t i = 0;
    for (OCN_CHAR* c = line->char_list; c; c = c->next, ++i)
        c->attr = i < attrs.size() ? attrs[i] : 0;
    line->char_width = 11;
    line->char_height = static_cast<int16_t>(h);
    return line;
}

std::vector<uint16_t> attrsOf(const OCN_LINE* line, uint16_t mask)
{
    std::vector<uint16_t> out;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next)
        out.push_back(c->attr & mask);
    return out;
}

constexpr uint16_t I = attr_italic, IS = attr_italic | attr_italic_sure;

TEST_F(LineAttributes, ItalicSettledPerWord)
{
    using A = std::vector<uint16_t>;
    const struct {
        const char* name;
        const char* codes;
        A in, want;
    } cases[] = {
        {"one sure letter among weak upright ones: upright", "word", A{IS, 0, 0, 0}, A{0, 0, 0, 0}},
        {"sure then upright strong letter: italic, sureness dropped", "ab", A{IS, 0}, A{I, I}},
        {"three half-scores, none upright: sure", "abc", A{I, I, I}, A{IS, IS, IS}},
        {"one sure letter, nothing upright: sure word", "x.", A{IS, 0}, A{IS, IS}},
        {"digits only: untouched", "12", A{IS, 0}, A{IS, 0}},
        {"first letter is the last character: untouched", "12x", A{0, I, IS}, A{0, I, IS}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OCN_LINE* line = word(c.codes, c.in);
        EXPECT_EQ(FRE_line_attribute_detect(line), 1);
        EXPECT_EQ(attrsOf(line, IS), c.want);
        ocn_line_free(line);
    }
    EXPECT_EQ(FRE_line_attribute_detect(nullptr), 0);
}

TEST_F(LineAttributes, FixedPitchNeedsMoreThanTwelveCharacters)
{
    for (int n : {12, 14}) {
        OCN_LINE* line = word(std::string(static_cast<size_t>(n), 'a'),
                              std::vector<uint16_t>(static_cast<size_t>(n), attr_fixed_pitch));
        FRE_line_attribute_detect(line);
        const uint16_t want = n > 12 ? attr_fixed_pitch : 0;
        EXPECT_EQ(attrsOf(line, attr_fixed_pitch | attr_fixed_pitch_likely),
                  std::vector<uint16_t>(static_cast<size_t>(n), want))
            << n;
        ocn_line_free(line);
    }
}

TEST_F(LineAttributes, SerifCarriedAlongTheLine)
{
    // S serif, N sans, '.' undecided, one character each 12 px apart.
    const struct {
        const char* in;
        const char* want;
    } cases[] = {
        {"SS..S", "SSSSS"}, // no sans at all: every character serif
        {"NN.N", "NNNN"},   // no serif at all: every character sans
        {"SSS.NNN", "SSSSNNN"}, // equal distances between serif and sans: majority (a tie is serif)
        {"..SN", "SSSN"},   // a run opening the line close to a serif character
        {"SN..", "SNNN"},   // a run ending the line close to a sans character
    };
    for (const auto& c : cases) {
        const std::string in = c.in;
        std::vector<uint16_t> attrs;
        for (char k : in)
            attrs.push_back(k == 'S' ? attr_serif : k == 'N' ? attr_sans_serif : 0);
        OCN_LINE* line = word(std::string(in.size(), 'a'), attrs);
        EXPECT_EQ(FRE_line_serif_detect(line), 1);
        std::string got;
        for (const OCN_CHAR* ch = line->char_list; ch; ch = ch->next)
            got.push_back((ch->attr & attr_serif) ? 'S' : (ch->attr & attr_sans_serif) ? 'N' : '.');
        EXPECT_EQ(got, c.want) << c.in;
        ocn_line_free(line);
    }
    EXPECT_EQ(FRE_line_serif_detect(nullptr), 0);
}

TEST_F(LineAttributes, SizeUnitsOfTheLine)
{
    const struct {
        std::vector<Ch> chars;
        uint16_t want;
    } cases[] = {
        {{{'b', 10, 10, 20, 45}}, 12},                                      // ascender height 36
        {{{'a', 10, 10, 20, 34}}, 12},                                      // x-height 25
        {{{'a', 10, 10, 20, 29}, {'a', 22, 10, 32, 29}, {'c', 34, 10, 44, 33}}, 10}, // more of size 10
        {{{'a', 10, 10, 20, 29}, {'c', 22, 10, 32, 33}}, 12},               // a tie takes the larger
    };
    for (const auto& c : cases) {
        OCN_LINE* line = makeLine(c.chars);
        FRE_line_attribute_detect(line);
        for (const OCN_CHAR* ch = line->char_list; ch; ch = ch->next)
            EXPECT_EQ(ch->font_size, c.want);
        ocn_line_free(line);
    }
}

TEST_F(LineAttributes, TallSolidusInAnItalicWordIsAnL)
{
    // '/' 30 px tall and 10 wide between italic letters.
    OCN_LINE* line = makeLine({{'a', 10, 20, 20, 39}, {'/', 22, 10, 31, 39, 0, u"1"}, {'b', 34, 10, 44, 39}});
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        c->attr = IS;
    FRE_line_attribute_detect(line);
    const OCN_CHAR* s = line->char_list->next;
    EXPECT_EQ(s->codes[0], 'l');
    EXPECT_EQ(s->codes[1], '/');
    ocn_line_free(line);
}

TEST_F(LineAttributes, SolidusBesideAnXHeightLetterIsAnIWithItsDot)
{
    // '/' twice as tall as wide after an 'n' of its height, a dot above it.
    OCN_LINE* line = makeLine({{'n', 10, 20, 20, 35}, {'/', 22, 20, 29, 35, 0, u"i"}, {'.', 23, 10, 27, 14}});
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        c->attr = IS;
        c->suspect = 1;
    }
    FRE_line_attribute_detect(line);
    EXPECT_EQ(ascii(line), "ni");
    EXPECT_EQ(line->char_count, 2);
    const OCN_CHAR* i = line->char_list->next;
    EXPECT_EQ(i->codes[1], '/');
    EXPECT_EQ(i->box.top, 10);
    EXPECT_EQ(i->box.right, 29);
    EXPECT_EQ(i->suspect, 0);
    ocn_line_free(line);

    // The dot opens the word and the line: the line then starts at the 'n'.
    line = makeLine({{'.', 5, 10, 9, 14}, {'n', 10, 20, 20, 35}, {'/', 22, 20, 29, 35}});
    for (OCN_CHAR* c = line->char_list; c; c = c->next)
        c->attr = IS;
    FRE_line_attribute_detect(line);
    EXPECT_EQ(ascii(line), "ni");
    EXPECT_EQ(line->char_count, 2);
    EXPECT_EQ(line->char_list->codes[0], 'n');
    ocn_line_free(line);
}

TEST_F(LineAttributes, WeightNormalisedPerTwoPoints)
{
    const struct {
        uint16_t weight, size, reference, want;
    } cases[] = {{600, 14, 10, 416}, {600, 11, 10, 600}, {600, 10, 10, 600}, {600, 8, 10, 720}, {600, 6, 10, 864}};
    for (const auto& c : cases) {
        uint16_t w = c.weight;
        EXPECT_EQ(FRE_weight_normalize(&w, c.size, c.reference), 0);
        EXPECT_EQ(w, c.want) << c.size;
    }
    EXPECT_EQ(isLowItalicRecg('a'), 1);
    EXPECT_EQ(isLowItalicRecg('b'), 0);
    EXPECT_EQ(FRE_subblock_attribute_dect(nullptr), 1);
}

} // namespace
