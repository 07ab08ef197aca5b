// A t of a worn enlargement whose bar the wear took is its stem and foot,
// read as a capital L ("Lhe", "iLs"); such an L standing on the baseline
// reads as t where the dictionary knows the word with the t and not as read.
#include "libs/glyphon/latin/driver/BareStems.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BarlessTsTest : public ocntest::WordListPassTest {
protected:
    void SetUp() override
    {
        WordListPassTest::SetUp();
        ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    }
    void TearDown() override
    {
        TerminateSpellingChecker();
        WordListPassTest::TearDown();
    }
};

// What a line of boxes reading `text` reads as after the pass, on a worn
// enlargement or another page: letters 14 columns wide, 2 apart, on a line
// of an x-height of `xHeight` rows whose baseline lies 30 rows under its
// top; an L's foot stands `lift` rows over the baseline.
std::string readAs(const std::string& text, int lift = 0, bool worn = true, int xHeight = 20)
{
    constexpr int kBaseline = 30, kWidth = 14, kAdvance = 16, kCapTop = 4;
    std::vector<OCN_CHAR*> chars;
    for (size_t k = 0; k < text.size(); ++k) {
        OCN_CHAR* c = chars.emplace_back(ocn_char_alloc());
        const bool tall = text[k] == 'L' || text[k] == 'h' || text[k] == 't';
        const int left = static_cast<int>(k) * kAdvance, foot = kBaseline - 1 - (text[k] == 'L' ? lift : 0);
        c->box = c->deskew_box = {static_cast<int16_t>(left),
                                  static_cast<int16_t>(tall ? kCapTop : kBaseline - xHeight),
                                  static_cast<int16_t>(left + kWidth - 1), static_cast<int16_t>(foot)};
        c->codes[0] = static_cast<uint16_t>(text[k]);
    }
    const ocntest::LinePtr line = ocntest::lineOf(
        chars, {0, 0, static_cast<int16_t>(text.size() * kAdvance), static_cast<int16_t>(kBaseline + 10)}, xHeight,
        kBaseline);
    ocn::WornEnlargementScope scope(worn);
    ocn::readBarlessTs(line.get());
    return ocntest::firstReadings(line.get());
}

TEST_F(BarlessTsTest, AnLOnTheBaselineIsAtWhereOnlyTheTMakesAWord)
{
    struct Case {
        const char* name;
        std::string text;
        int lift;
        std::string want;
    };
    const Case cases[] = {
        {"at a word's start", "Lhe", 0, "the"},
        {"inside a word", "iLs", 0, "its"},
        {"a word the dictionary knows as read", "Lad", 0, "Lad"},
        {"a word the dictionary knows neither way", "Lqx", 0, "Lqx"},
        {"standing over the baseline", "Lhe", 8, "Lhe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAs(c.text, c.lift), c.want) << c.name;
    EXPECT_EQ(readAs("Lhe", 0, false), "Lhe") << "another page";
    EXPECT_EQ(readAs("Lhe", 0, true, 10), "Lhe") << "too low a line";
    ocn::readBarlessTs(nullptr);
}

} // namespace
