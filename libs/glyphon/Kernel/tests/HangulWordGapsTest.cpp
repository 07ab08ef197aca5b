// Word spaces of horizontal Korean lines: lines laid out as a Korean face
// sets them (every syllable on one advance, its ink centred and as wide as
// its shape, a word gap of about a third of the advance) and spaced as the
// page layout spaces them.
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kerneltest::PoolsTest;

constexpr int kKorean = 3, kJapanese = 1;
constexpr int kAdvance = 45;  // a syllable at 12 pt, 300 dpi
constexpr int kWordGap = 14;  // the face's blank beyond the advance
constexpr int kTop = 100, kHeight = 44;

// One character of a laid-out line: a syllable of the given ink width on a
// full advance, or a narrow character (a mark, a Latin letter) of that ink
// width on an advance a few pixels wider; `space` puts a word gap before it.
struct Item {
    bool syllable;
    int width;
    bool space = false;
};
Item syl(int width, bool space = false) { return {true, width, space}; }
Item mark(int width, bool space = false) { return {false, width, space}; }

class HangulWordGaps : public PoolsTest {
protected:
    void TearDown() override
    {
        SetCodeParameter(0, 0);
        PoolsTest::TearDown();
    }
    // The line's characters from x = 200 on, with their components.
    static OCR_LINE* laidOut(const std::vector<Item>& items, int wordGap = kWordGap)
    {
        constexpr int kNarrowBearing = 3;
        OCR_LINE* l = makeLine({});
        OCR_CHAR** tail = &l->lpChar;
        int pen = 200;
        for (const Item& it : items) {
            if (it.space)
                pen += wordGap;
            const int left = it.syllable ? pen + (kAdvance - it.width) / 2 : pen + kNarrowBearing;
            const int top = it.syllable ? kTop : kTop + kHeight - 8;
            OCR_CHAR* c = makeChar(left, top, left + it.width - 1, kTop + kHeight - 1, 0x3000);
            c->lpCpnt = makeCpnt(left, top, left + it.width - 1, kTop + kHeight - 1);
            *tail = c;
            tail = &c->lpNext;
            pen += it.syllable ? kAdvance : it.width + 2 * kNarrowBearing;
        }
        l->nCharCount = static_cast<int>(items.size());
        l->nPresentHigh = kHeight - 4;
        l->coord = l->ori_coord = {l->lpChar->coord.left, kTop, pen, kTop + kHeight - 1};
        return l;
    }
    // The line as text: '#' for a character, ' ' for a blank record.
    static std::string shape(const OCR_LINE* l)
    {
        std::string s;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            s += c->nType == OCR_CHAR_TYPE_BLANK ? ' ' : '#';
        return s;
    }
    static std::string wanted(const std::vector<Item>& items)
    {
        std::string s;
        for (const Item& it : items)
            s += std::string(it.space ? " " : "") + "#";
        return s;
    }
};

TEST_F(HangulWordGaps, BlanksStandAtTheWordGapsAndNowhereElse)
{
    SetCodeParameter(kKorean, kKorean);
    const struct {
        const char* name;
        std::vector<Item> items;
    } cases[] = {
        // Narrow syllables (이, 니) leave wider ink gaps inside their words
        // than the word gaps between full ones.
        {"syllables of mixed widths",
         {syl(42), syl(30), syl(40), syl(42, true), syl(31), syl(42, true), syl(33), syl(42), syl(30), syl(41, true),
          syl(42)}},
        // A full stop and a comma stand close after their syllable and a
        // word gap after them; their advance is far below a syllable's.
        {"after a full stop and a comma",
         {syl(42), syl(40), mark(6), syl(41, true), syl(36), syl(42), mark(7), syl(42, true), syl(38), mark(6),
          syl(40, true), syl(42)}},
        // One long word: however its ink gaps vary, no blank.
        {"no word gaps", {syl(30), syl(42), syl(31), syl(42), syl(30), syl(42), syl(33), syl(40)}},
        // Latin letters among Korean stand a few pixels apart.
        {"a Latin word",
         {syl(42), syl(40), syl(41), mark(20, true), mark(22), mark(18), mark(21), syl(42, true), syl(41), syl(40)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OCR_LINE* l = laidOut(c.items);
        EXPECT_EQ(find_hangul_word_space_num(l, kAdvance, l->ori_coord.left), 1);
        EXPECT_EQ(shape(l), wanted(c.items));
        line_free(l);
    }
}

TEST_F(HangulWordGaps, NarrowWordGapsAreWhatThePitchRuleMisses)
{
    // The pitch rule wants a gap of most of a syllable: a Korean word gap
    // is a third of one, and the rule finds none of them.
    SetCodeParameter(kKorean, kKorean);
    const std::vector<Item> items = {syl(42), syl(40, true), syl(41), syl(42, true), syl(40), syl(42)};
    OCR_LINE* byPitch = laidOut(items);
    find_max_tabline_space_num(byPitch, kAdvance, 0, byPitch->ori_coord.left);
    EXPECT_EQ(shape(byPitch), "######");
    OCR_LINE* byWords = laidOut(items);
    find_hangul_word_space_num(byWords, kAdvance, byWords->ori_coord.left);
    EXPECT_EQ(shape(byWords), "# ## ###");
    line_free(byPitch);
    line_free(byWords);
}

TEST_F(HangulWordGaps, WideGapsKeepTheirBlanksAndShortLinesThePagesPitch)
{
    SetCodeParameter(kKorean, kKorean);
    // A gap of three advances holds more than one blank, as before.
    OCR_LINE* wide = laidOut({syl(42), syl(40), syl(41), syl(42), syl(42, true), syl(40)}, 3 * kAdvance);
    find_hangul_word_space_num(wide, kAdvance, wide->ori_coord.left);
    const std::string s = shape(wide);
    EXPECT_EQ(s.substr(0, 4), "####");
    EXPECT_GT(std::count(s.begin(), s.end(), ' '), 1) << s;
    // Too few syllables to give their advance: the page's pitch stands for
    // it; a pitch that does not fit the syllables (half their width, as
    // for type too large for the page's pitch count) leaves the pitch rule,
    // as on a Japanese line (a narrow word gap gets nothing there).
    OCR_LINE* shortLine = laidOut({syl(42), mark(6), syl(40, true), mark(6)});
    find_hangul_word_space_num(shortLine, kAdvance, shortLine->ori_coord.left);
    EXPECT_EQ(shape(shortLine), "## ##");
    constexpr int kUnfitPitch = kAdvance / 2;
    OCR_LINE* unfit = laidOut({syl(42), syl(40, true), syl(41)});
    find_hangul_word_space_num(unfit, kUnfitPitch, unfit->ori_coord.left);
    OCR_LINE* byPitch = laidOut({syl(42), syl(40, true), syl(41)});
    find_max_tabline_space_num(byPitch, kUnfitPitch, 0, byPitch->ori_coord.left);
    EXPECT_EQ(shape(unfit), shape(byPitch));
    line_free(wide);
    line_free(shortLine);
    line_free(unfit);
    line_free(byPitch);
}

TEST_F(HangulWordGaps, JapaneseLinesKeepThePitchRule)
{
    // Japanese writes no blanks: its pitch rule is untouched by the Korean
    // word gaps (a gap of a third of an advance stays closed).
    SetCodeParameter(kJapanese, kJapanese);
    OCR_LINE* l = laidOut({syl(42), syl(40, true), syl(41), syl(42, true), syl(40), syl(42)});
    find_max_tabline_space_num(l, kAdvance, 0, l->ori_coord.left);
    EXPECT_EQ(shape(l), "######");
    line_free(l);
}

} // namespace
