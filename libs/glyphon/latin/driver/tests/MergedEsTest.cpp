// The e's of a worn enlargement that only their words tell: a whole e
// merged with the letter before it into one wide character, cut again where
// the two letters make the word; and the left arc of an e read as a short l,
// read as e where only that makes a word.
#include "libs/glyphon/latin/driver/MergedEs.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The engine with the English dictionary beside it, as an installation has
// it.
class MergedEsTest : public ocntest::EnglishPassTest {};

// The word of the line of ocntest::kWornMergedRE: a letter outlined before
// the merged character, each read as given; with `rs`, three r's of the
// line's own width (r's of other words, outlined) after it.
ocntest::ScannedWord mergedWord(const char* name, uint16_t before, uint16_t merged, const char* truth, bool rs = false)
{
    ocntest::ScannedWord w{name,
                           &ocntest::kWornMergedRE,
                           153,
                           223,
                           212,
                           256,
                           22,
                           32,
                           35,
                           {{before, 129, 222, 147, 245, false}, {merged, 153, 223, 186, 245, false}},
                           truth};
    constexpr int kRWidth = 15, kRAdvance = 30;
    for (int k = 0; rs && k < 3; ++k)
        w.pieces.push_back({'r', 200 + k * kRAdvance, 224, 200 + k * kRAdvance + kRWidth - 1, 245, false});
    return w;
}

// The word's readings after the cut, on a worn enlargement or another page.
std::string cutAs(const ocntest::ScannedWord& w, bool worn = true)
{
    return ocntest::readScannedWord(w, [&](OCN_IMAGE* image, OCN_LINE* line) {
        ocn::WornEnlargementScope scope(worn);
        ocn::cutMergedEsOfWords(image, line);
    });
}

TEST_F(MergedEsTest, AWholeEMergedWithTheLetterBeforeIsCutWhereTheWordWantsIt)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    const ocntest::ScannedWord words[] = {
        mergedWord("are read aK", 'a', 'K', "are"),
        // the word is known as read: an m may be an m
        mergedWord("am", 'a', 'm', "am"),
        // no reading of the parts makes a word, nor does the reading: the
        // shapes decide, where the line shows an r's width
        mergedWord("qK", 'q', 'K', "qK"),
        mergedWord("qK among r's", 'q', 'K', "qrerrr", true),
    };
    for (const ocntest::ScannedWord& w : words)
        EXPECT_EQ(cutAs(w), w.truth) << w.name;
    EXPECT_EQ(cutAs(words[0], false), "aK") << "another page";
    ocn::cutMergedEsOfWords(nullptr, nullptr);
}

// A line of letters 14 pixels wide and 16 apart reading `text` under a line
// top at row 100, its x-height `xHeight` rows: ascenders from the line top,
// the others within the x-height, and the l at `shortAt` within the
// x-height too; what it reads as after the arcs' pass on a worn
// enlargement (or on another page).
std::string arcsReadAs(const std::string& text, size_t shortAt, bool worn = true, int xHeight = 20)
{
    constexpr int kLineTop = 100, kAdvance = 16, kLetterWidth = 14, kAscent = 10;
    const int foot = kLineTop + kAscent + xHeight - 1, xLine = foot - xHeight + 1;
    std::vector<OCN_CHAR*> chars;
    for (size_t k = 0; k < text.size(); ++k) {
        OCN_CHAR* c = chars.emplace_back(ocn_char_alloc());
        const bool tall = k != shortAt && std::string("bdhklt").find(text[k]) != std::string::npos;
        const int left = 20 + static_cast<int>(k) * kAdvance;
        c->box = c->deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(tall ? kLineTop : xLine),
                                  static_cast<int16_t>(left + kLetterWidth - 1), static_cast<int16_t>(foot)};
        c->codes[0] = static_cast<uint16_t>(text[k]);
    }
    const int right = 20 + static_cast<int>(text.size()) * kAdvance + 20;
    const ocntest::LinePtr line =
        ocntest::lineOf(chars, {0, kLineTop, static_cast<int16_t>(right), static_cast<int16_t>(foot + 16)}, xHeight,
                        foot - kLineTop + 1);
    {
        ocn::WornEnlargementScope scope(worn);
        ocn::readArcsAsEs(line.get());
    }
    return ocntest::firstReadings(line.get());
}

TEST_F(MergedEsTest, AShortLWithinTheXHeightIsAnEWhereOnlyThatMakesAWord)
{
    constexpr size_t kNone = std::string::npos;
    struct Case {
        const char* name;
        std::string text;
        size_t shortAt;
        std::string want;
    };
    const Case cases[] = {
        {"an arc inside a word", "nlw", 1, "new"},
        {"an arc after an ascender", "hlr", 1, "her"},
        {"a word known with an i there too", "thln", 2, "thln"},
        {"a word known as read", "all", 2, "all"},
        {"a word known with neither", "qxlz", 2, "qxlz"},
        {"an l rising to the ascenders", "nlw", kNone, "nlw"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(arcsReadAs(c.text, c.shortAt), c.want) << c.name;
    EXPECT_EQ(arcsReadAs("nlw", 1, false), "nlw") << "another page";
    EXPECT_EQ(arcsReadAs("nlw", 1, true, 10), "nlw") << "too low a line";
    ocn::readArcsAsEs(nullptr);
}

} // namespace
