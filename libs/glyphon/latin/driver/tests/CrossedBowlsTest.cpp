// The e of a worn enlargement whose bowl the darkening closed, read as an o
// or a c: read as e where its bar crosses the bowl with the mouth open under
// it and the word is then one the dictionary knows.
#include "libs/glyphon/latin/driver/CrossedBowls.h"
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
class CrossedBowlsTest : public ocntest::EnglishPassTest { };

// A round bowl crossed by a bar, its mouth open to the right under it (an
// e), and the same bowl closed all round with no bar (an o).
const std::vector<std::string> kCrossedBowl = {
    ".....######.....", "...##########...", "..####....####..", ".###........###.", ".###........###.",
    "###..........###", "################", "################", "###.............", "###.............",
    "###.............", "###.............", "###.............", "###.............", ".###.........##.",
    ".###........###.", "..####....####..", "...##########...", ".....######.....", "................"};
const std::vector<std::string> kRoundBowl = {
    ".....######.....", "...##########...", "..####....####..", ".###........###.", ".###........###.",
    "###..........###", "###..........###", "###..........###", "###..........###", "###..........###",
    "###..........###", "###..........###", "###..........###", "###..........###", ".###........###.",
    ".###........###.", "..####....####..", "...##########...", ".....######.....", "................"};

// A word of three letters on a line whose x-line is row 112 and baseline
// row 131: two letters outlined and the bowl drawn, each read as given
// (`bowlAt` says which of the three the bowl is).
ocntest::ScannedWord bowlWord(const char* name, const std::vector<std::string>& ink, const std::string& read,
                              size_t bowlAt, const char* truth)
{
    constexpr int kAdvance = 22, kLeft = 20, kWidth = 16;
    const int inkLeft = kLeft + static_cast<int>(bowlAt) * kAdvance;
    ocntest::ScannedWord w{name, &ink, inkLeft, 112, 100, 140, 20, 30, 32, {}, truth};
    for (size_t k = 0; k < read.size(); ++k) {
        const int left = kLeft + static_cast<int>(k) * kAdvance;
        const bool tall = k != bowlAt && std::string("bdhklt").find(read[k]) != std::string::npos;
        w.pieces.push_back({static_cast<uint16_t>(read[k]), left, tall ? 102 : 112, left + kWidth - 1,
                            k == bowlAt ? 130 : 131, false});
    }
    return w;
}

std::string readAs(const ocntest::ScannedWord& w, bool worn = true)
{
    return ocntest::readScannedWord(w, [&](OCN_IMAGE* image, OCN_LINE* line) {
        ocn::WornEnlargementScope scope(worn);
        ocn::readCrossedBowlsAsEs(image, line);
    });
}

TEST_F(CrossedBowlsTest, ACrossedBowlReadAsAnOOrACIsAnEWhereTheWordWantsIt)
{
    const ocntest::ScannedWord words[] = {
        bowlWord("the read tho", kCrossedBowl, "tho", 2, "the"),
        bowlWord("the read thc", kCrossedBowl, "thc", 2, "the"),
        bowlWord("her read hor", kCrossedBowl, "hor", 1, "her"),
        // no bar crosses the bowl
        bowlWord("a round bowl", kRoundBowl, "tho", 2, "tho"),
        // no word with an e there
        bowlWord("qxo", kCrossedBowl, "qxo", 2, "qxo"),
        // only o's and c's are read again
        bowlWord("thu", kCrossedBowl, "thu", 2, "thu"),
    };
    for (const ocntest::ScannedWord& w : words)
        EXPECT_EQ(readAs(w), w.truth) << w.name;
    EXPECT_EQ(readAs(words[0], false), "tho") << "another page";
    ocn::readCrossedBowlsAsEs(nullptr, nullptr);
}

// The e of a "the" as a worn P052 enlargement of the choose page left it
// ('#' ink), read as o: the wear took its bar as well, and no bar crosses
// its bowl.
const std::vector<std::string> kBarlessE = {
    "............###.....", "...........######...", "..####....########..", ".######....########.",
    ".######....########.", ".######.....#######.", ".######......######.", ".######......#######",
    ".#####.......#######", ".#####.......#######", ".#####.......######.", ".#####.......#####..",
    ".######......#####..", ".#######.......#....", ".#######............", ".########...........",
    ".########.....##....", "#################...", ".#################..", "..################..",
    "...###############..", "....#############...", ".....###########...."};

// That word, its t and h outlined and read as given, the e read `bowl`.
ocntest::ScannedWord barlessWord(const char* name, uint16_t bowl, const char* truth)
{
    // (the word's line: its top and bottom rows, x-height, cap height and
    // baseline)
    ocntest::ScannedWord w{name, &kBarlessE, 60, 475, 464, 509, 23, 33, 35, {}, truth};
    w.pieces = {{'t', 23, 471, 36, 498, false}, {'h', 38, 465, 57, 497, false}, {bowl, 60, 475, 79, 497, false}};
    return w;
}

TEST_F(CrossedBowlsTest, ABowlTheWornSetFindsNearestAnEIsAnEWhereTheWordWantsIt)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    EXPECT_EQ(readAs(barlessWord("the read tho", 'o', "the")), "the");
    EXPECT_EQ(readAs(barlessWord("the read thc", 'c', "the")), "the");
    // the worn set finds a round bowl nearest an o
    EXPECT_EQ(readAs(bowlWord("a round bowl", kRoundBowl, "tho", 2, "tho")), "tho");
    EXPECT_EQ(readAs(barlessWord("another page", 'o', "tho"), false), "tho");
}

} // namespace
