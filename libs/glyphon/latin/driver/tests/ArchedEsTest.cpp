// The h a worn enlargement parted from its arch, the arch merged with the e
// after it into one wide character: the stem read with the arch as an h and
// the rest as an e, where the word wants them.
#include "libs/glyphon/latin/driver/ArchedEs.h"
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
class ArchedEsTest : public ocntest::EnglishPassTest {};

// The h and the e of a "the" as a worn C059 enlargement of the choose page
// left them ('#' ink): the h's stem stands alone, its arch and leg run into
// the e's bowl, one character.
const std::vector<std::string> kArchedE = {
    "..###....................................", ".######..................................",
    "#######..................................", "########.................................",
    "########.................................", "########.................................",
    "########.................................", ".#######.................................",
    "..######....###..........................", "..######.#######.........................",
    "..###############..........#......##.....", "..################.......####....####....",
    "..#################.....######..######...", "..##################...#######...######..",
    "..###################.#######....#######.", "..#######...########...######....#######.",
    "..######....######...##########..#######.", "..######....######...##########..#######.",
    "..######....######.....#########.########", ".#######....######.....########...######.",
    ".#######....######.....########....#####.", ".#######....##################...........",
    "..######....#################............", "..######....##################...........",
    "..######....###################..........", "..######....##########.#########.........",
    "..######....########....########.........", "..######....########.....#######.........",
    "..######....########......######.........", "...####......######........####..........",
    "..............##........................."};

// The word of that line: the letter before the stem outlined, the stem and
// the merged character read as given.
ocntest::ScannedWord archedWord(const char* name, uint16_t first, uint16_t stem, uint16_t merged, const char* truth)
{
    return {name, &kArchedE, 54, 378, 377, 416, 21, 31, 32,
            {{first, 39, 382, 51, 407, false}, {stem, 54, 378, 61, 407, false}, {merged, 63, 386, 94, 408, false}},
            truth};
}

// The word's readings after the pass, on a worn enlargement or another page.
std::string joinedAs(const ocntest::ScannedWord& w, bool worn = true)
{
    return ocntest::readScannedWord(w, [&](OCN_IMAGE* image, OCN_LINE* line) {
        ocn::WornEnlargementScope scope(worn);
        ocn::joinStemsToArchedEs(image, line);
    });
}

TEST_F(ArchedEsTest, AStemBeforeAnArchMergedWithAnEIsAnHWhereTheWordWantsIt)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    const ocntest::ScannedWord words[] = {
        archedWord("the read t1w", 't', '1', 'w', "the"),
        archedWord("the read tle", 't', 'l', 'e', "the"),
        // known as read: the shapes say an h and an e as well
        archedWord("the read tie", 't', 'i', 'e', "the"),
        // no reading of the parts makes a word
        archedWord("q1w", 'q', '1', 'w', "q1w"),
        // the stem is read as no stem
        archedWord("tow", 't', 'o', 'w', "tow"),
    };
    for (const ocntest::ScannedWord& w : words)
        EXPECT_EQ(joinedAs(w), w.truth) << w.name;
    EXPECT_EQ(joinedAs(words[0], false), "t1w") << "another page";
    ocn::joinStemsToArchedEs(nullptr, nullptr);
}

} // namespace
