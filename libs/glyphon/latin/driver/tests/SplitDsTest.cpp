// The d's a worn page parts into a c and an i read as d's again; the page's
// own c's and i's stay.
#include "libs/glyphon/latin/driver/SplitDs.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

// The engine with the English dictionary beside it, as an installation has
// it.
class SplitDsTest : public ocntest::WordListPassTest {};

// A line of boxes with an x-height of 20 rows reading "hand " and then
// `word`, its letters 14 pixels wide and 16 apart; the i after the word's c
// at `at` is `stemWidth` pixels wide and stands `gap` pixels after the c
// (negative: overlapping it). What the word reads as after the pass.
std::string wordReadAs(const std::string& word, size_t at, int stemWidth, int gap)
{
    constexpr int kLineTop = 100, kSmallTop = 110, kFoot = 129, kAdvance = 16, kLetterWidth = 14;
    const std::string text = "hand " + word;
    const size_t c = text.size() - word.size() + at;
    // (records of the engine's pools: the pass frees the stem it joins)
    std::vector<OCN_CHAR*> chars(text.size());
    int left = 20;
    for (size_t k = 0; k < text.size(); ++k) {
        OCN_CHAR* ch = chars[k] = ocn_char_alloc();
        int width = kLetterWidth;
        if (k == c + 1) {
            left = chars[c]->box.right + 1 + gap;
            width = stemWidth;
        }
        const int top = std::string("hdi").find(text[k]) != std::string::npos ? kLineTop : kSmallTop;
        ch->box = ch->deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<int16_t>(left + width - 1), static_cast<int16_t>(kFoot)};
        ch->codes[0] = static_cast<uint16_t>(text[k]);
        left += width + kAdvance - kLetterWidth;
    }
    const ocntest::LinePtr line = ocntest::lineOf(chars, {0, kLineTop, static_cast<int16_t>(left + 20), kFoot + 16},
                                                  kFoot - kSmallTop + 1, kFoot - kLineTop + 1);
    ocn::readSplitDs(line.get());
    const std::string read = ocntest::firstReadings(line.get());
    return read.substr(text.size() - word.size());
}

TEST_F(SplitDsTest, ACAndAWideIThatOverlapItAreAD)
{
    struct Case {
        const char* name;
        std::string word;
        size_t at;
        int stemWidth, gap;
        std::string want;
    };
    const Case cases[] = {
        {"a d whose bowl and stem the wear parted", "anci", 2, 12, -4, "and"},
        {"the same inside a word", "Tociay", 2, 13, -5, "Today"},
        {"the same touching", "anci", 2, 12, 0, "and"},
        {"a c and an i a pixel apart", "anci", 2, 12, 1, "anci"},
        {"a c and a narrow i", "anci", 2, 6, -2, "anci"},
        {"a word known as read and not with the d", "social", 2, 12, -4, "social"},
        {"a word unknown either way", "gancix", 3, 12, -4, "gandx"},
    };
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : cases)
        EXPECT_EQ(wordReadAs(c.word, c.at, c.stemWidth, c.gap), c.want) << c.name;
    TerminateSpellingChecker();
    ocn::readSplitDs(nullptr);
}

// What each of the page's c's, d's and i's read as: the codes of the
// characters whose boxes' middles lie in its glyph's box, in line order.
ocntest::Readings readPage(glyphon::testkit::TextPage& page) { return ocntest::readingsWithin(page, U"cdi"); }

const std::string kText = [] {
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "Today the old road down to the pond is closed, and the children ride their bikes beside "
                "the field instead; a decided man said the social club had a cider and candle sale indoors. ";
    return text;
}();

// Worn pages of small serif type (worn as an office scan is) in a face
// whose worn d's the recogniser reads as a c and an i (97 of 756 over these
// pages): fewer than one in 20 does now, and no c or i of the page reads as
// a d. Clean pages in this face and others read every c, d and i.
TEST_F(SplitDsTest, TheWornDsOfAPageReadAsD)
{
    std::map<std::string, int> ds;
    int cis = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(Font::P052));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): P052";
        ocntest::wearAsOfficeScan(page->page, seed);
        auto read = readPage(*page);
        for (const auto& [codes, count] : read[U'd'])
            ds[codes] += count;
        cis += read[U'c']["d"] + read[U'i']["d"];
    }
    const int all = ocntest::total(ds);
    std::printf("P052 worn: %d of %d d read as d, %d as ci; %d c's and i's as d\n", ds["d"], all, ds["ci"], cis);
    EXPECT_LE(ds["ci"] * 20, all);
    EXPECT_EQ(cis, 0);
    for (const auto& [font, name] :
         {std::pair{Font::P052, "P052"}, std::pair{Font::C059, "C059"}, std::pair{Font::Caladea, "Caladea"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"},
          std::pair{Font::LiberationSans, "Liberation Sans"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        auto read = readPage(*page);
        for (const char32_t letter : {U'c', U'd', U'i'}) {
            const std::string itself(1, static_cast<char>(letter));
            const int n = ocntest::total(read[letter]);
            EXPECT_GT(n, 0) << name;
            EXPECT_EQ(read[letter][itself], n) << name << ": " << itself;
        }
    }
}

} // namespace
