// A t and an h a worn enlargement joined into one character read as an m:
// cut again into the two where the word wants them.
#include "libs/glyphon/latin/driver/JoinedAscenders.h"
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
class JoinedAscendersTest : public ocntest::EnglishPassTest {};

// The t and the h of a "the" as a worn P052 enlargement of the choose page
// joined them at their feet ('#' ink), read as an m.
const std::vector<std::string> kJoinedTH = {
    "................##.................", "...............####................",
    ".............#######...............", "............########...............",
    "...........##########..............", "...........##########..............",
    "............#########..............", "...###......#########..............",
    "..#####.....#########..............", ".#######.....########..............",
    ".#######.....########..............", ".#######.....########..######......",
    ".#######.....##################....", ".#######.....##################....",
    ".#######.....###################...", "#########....###################...",
    ".#######.....####################..", ".#######.....####################..",
    ".#######.....##########....######..", ".########....##########....######..",
    ".#######.....#########.....######..", ".#######....#########......######..",
    ".#######.....########......######..", ".########....########......#######.",
    ".########....########......#######.", ".########....########......######..",
    ".########....########......######..", ".#########...#########.....######..",
    ".##########.##########.....########", ".#####################.....########",
    "..##########.########......########", "..##########.########.......#######",
    "...#########..#######.......######.", "....########...#####..........###..",
    "........###........................"};

// The word of that line: the joined character read as `joined`, and the
// letters after it outlined, each read as given.
ocntest::ScannedWord joinedWord(const char* name, uint16_t joined, const std::string& after, const char* truth)
{
    ocntest::ScannedWord w{name, &kJoinedTH, 65, 590, 590, 635, 22, 29, 35, {{joined, 65, 590, 99, 624, false}}, truth};
    constexpr int kAdvance = 22, kWidth = 18;
    for (size_t k = 0; k < after.size(); ++k) {
        const int left = 102 + static_cast<int>(k) * kAdvance;
        w.pieces.push_back({static_cast<uint16_t>(after[k]), left, 601, left + kWidth - 1, 624, false});
    }
    return w;
}

// The word's readings after the pass, on a worn enlargement or another page.
std::string cutAs(const ocntest::ScannedWord& w, bool worn = true)
{
    return ocntest::readScannedWord(w, [&](OCN_IMAGE* image, OCN_LINE* line) {
        ocn::WornEnlargementScope scope(worn);
        ocn::cutJoinedAscenders(image, line);
    });
}

TEST_F(JoinedAscendersTest, AnMRisingToTheAscendersIsTwoLettersWhereTheWordWantsThem)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    const ocntest::ScannedWord words[] = {
        joinedWord("this read mis", 'm', "is", "this"),
        // known as read: the parts' nearest letters say a t and an h
        joinedWord("the read me", 'm', "e", "the"),
        // no reading of the parts makes a word
        joinedWord("mq", 'm', "q", "mq"),
        // an o is no m
        joinedWord("oe", 'o', "e", "oe"),
    };
    for (const ocntest::ScannedWord& w : words)
        EXPECT_EQ(cutAs(w), w.truth) << w.name;
    EXPECT_EQ(cutAs(words[0], false), "mis") << "another page";
    ocn::cutJoinedAscenders(nullptr, nullptr);
}

} // namespace
