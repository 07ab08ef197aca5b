// A worn t whose bar the wear took and whose foot the darkening ran into its
// stem, read as a parenthesis ("(he", "i("): it reads as t where it stands
// on the baseline, the worn set finds it nearest a t and the word wants it;
// a parenthesis, which reaches under the baseline, keeps its reading.
#include "libs/glyphon/latin/driver/BareStems.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The engine with the English dictionary beside it, as an installation has
// it.
class CurvedTsTest : public ocntest::EnglishPassTest { };

// The t of a "the" as a worn C059 enlargement of the choose page left it
// ('#' ink), read as '(': its foot stands on the baseline.
const std::vector<std::string> kCurvedT = {
    ".....###.....", "...######....", "..########...", ".########....", ".########....", ".########....",
    "#########....", "##########...", "#########....", ".########....", ".########....", ".########....",
    ".########....", "#########....", "##########...", "#########....", ".########....", ".########....",
    "##########...", "###########..", "############.", ".############", "..###########", "...##########",
    ".....########", ".......#####.", "........###.."};

// The opening parenthesis of "(built" on the same page: its foot reaches
// under the baseline.
const std::vector<std::string> kParenthesis = {
    ".......#....", ".....####...", "....######..", "...#######..", "...######...", "...######...",
    "..#######...", ".########...", ".########...", ".########...", ".########...", ".########...",
    ".########...", ".########...", ".########...", ".########...", ".########...", "#########...",
    "#########...", "#########...", ".########...", "..#########.", "...########.", "...#########",
    "...########.", "....#######.", ".....######.", "......####..", "........#..."};

// The word of the t's line: the mark (read `mark`) and the letters around
// it, each letter outlined, read as `codes` with the mark at `at`.
ocntest::ScannedWord curvedWord(const char* name, const std::string& codes, size_t at, const char* truth)
{
    ocntest::ScannedWord w{name, &kCurvedT, 40, 781, 776, 814, 21, 31, 32, {}, truth};
    int left = 40 - 16 * static_cast<int>(at);
    for (size_t k = 0; k < codes.size(); ++k, left += 16) {
        const auto code = static_cast<uint16_t>(codes[k]);
        w.pieces.push_back(k == at ? ocntest::ScannedWord::Piece{code, 40, 781, 52, 807, false}
                                   : ocntest::ScannedWord::Piece{code, left + 2, 787, left + 15, 806, false});
    }
    return w;
}

// The word's readings after the pass, on a worn enlargement or another page.
std::string readAfter(const ocntest::ScannedWord& w, bool worn = true)
{
    return ocntest::readScannedWord(w, [&](OCN_IMAGE* image, OCN_LINE* line) {
        ocn::WornEnlargementScope scope(worn);
        ocn::readCurvedTs(image, line);
    });
}

TEST_F(CurvedTsTest, AParenthesisStandingOnTheBaselineIsATWhereTheWordWantsIt)
{
    ASSERT_TRUE(ocntest::loadTemplates()) << "the build makes the template database";
    ocntest::TemplatesLoaded templatesLoaded;
    const ocntest::ScannedWord words[] = {
        // known as read too, the mark left off ("he")
        curvedWord("the read (he", "(he", 0, "the"),
        curvedWord("it read i(", "i(", 1, "it"),
        curvedWord("at read a)", "a)", 1, "at"),
        curvedWord("known neither way", "(qx", 0, "(qx"),
        // no letter beside the mark in its word
        curvedWord("a mark before a comma", "),", 0, "),"),
    };
    for (const ocntest::ScannedWord& w : words)
        EXPECT_EQ(readAfter(w), w.truth) << w.name;
    EXPECT_EQ(readAfter(words[0], false), "(he") << "another page";
    const ocntest::ScannedWord parenthesis{
        "(he", &kParenthesis,
        40,    667,
        662,   701,
        21,    29,
        32,    {{'(', 40, 667, 51, 695, false}, {'h', 54, 663, 75, 693, false}, {'e', 77, 673, 95, 693, false}},
        "(he"};
    EXPECT_EQ(readAfter(parenthesis), "(he") << "a parenthesis, its foot under the baseline";
    ocn::readCurvedTs(nullptr, nullptr);
}

} // namespace
