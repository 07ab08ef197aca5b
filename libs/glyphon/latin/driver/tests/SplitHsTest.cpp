// The h's a worn page parts into a stem and a leg, read as two letters in
// a word the dictionary does not know, read as one h again; an l beside an
// r, two tall letters, pieces apart and words known as read stay what they
// are, and clean pages read their h's, l's, i's, r's and t's as themselves.
#include "libs/glyphon/latin/driver/SplitHs.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

using Art = std::vector<std::string>;

// Pieces of h's as the engine's character images of worn 300-dpi pages of
// small serif type show them, a row a string ('#' ink).
// A stem with the start of its arch (read as an l) and the leg with the
// arch's end over it (read as a t), the x-height 21.
const Art kStemWithArch = {
    "..#........", "####.......", "####.......", "####.......", "####.......", "####.......",
    ".###.......", ".####......", ".###.......", ".###.......", ".###.......", ".###...####",
    ".##########", ".#######...", ".######....", ".#####.....", ".####......", ".###.......",
    ".###.......", ".###.......", ".###.......", ".###.......", ".###.......", ".###.......",
    ".###.......", ".###.......", ".####......", ".####......", "#####......", "#####......",
};
const Art kLegUnderArch = {
    "####......", "#####.....", ".#####....", "..####....", "..####....", "...####...", "...####...",
    "...#######", "...####...", "...####...", "..#####...", "...####...", "...####...", "...####...",
    "...####...", "...####...", "...####...", "...####...", "....###...",
};
// A bare stem and a leg with a stub of the arch at its top left, three
// pixels apart (read as two l's), the x-height 17.
const Art kBareStem = {
    "####.", "####.", ".###.", ".###.", ".###.", ".###.", ".###.", ".###.", ".####", ".####", ".###.", ".###.",
    ".####", "####.", ".###.", ".###.", ".###.", ".###.", ".###.", ".###.", "####.", "#####", "####.",
};
const Art kLegWithStub = {
    "###....", "####...", ".####..", "..###..", "..###..", "..####.", "..###..", "..###..", "..####.",
    "..###..", "..###..", "..###..", "..###..", ".####..", "..####.", "...####", "..#....",
};
// An r of the x-height 21: its arm reaches right at the x-line over nothing.
const Art kR = {
    "###....#####", "###.########", "#####.....##", "####........", "###.........", "###.........", "###.........",
    "###.........", "###.........", "###.........", "###.........", "###.........", "###.........", "###.........",
    "###.........", "###.........", "###.........", "####........", "######......",
};

// A piece of the line: its art and its top's row under the line's top.
struct Piece {
    const Art* art;
    int top;
};

// A line of type whose small letters stand `xHeight` rows over the
// baseline, row `baseline` under the line's top at row 100. Its letters
// stand 4 pixels apart, each 12 wide with its box's outline as its ink
// (tall ones rising to the line's top), but those in `drawn`, whose ink is
// their art, each `pieceGap` pixels after the one before. Answers the
// line's first readings after the pass.
constexpr int kLineTop = 100, kLetterWidth = 12, kLetterGap = 4;

std::string lineReadAs(const std::string& word, const std::map<size_t, Piece>& drawn, int xHeight, int baseline,
                       int pieceGap)
{
    glyphon::testkit::BitPage bits(600, 200);
    std::vector<OCN_CHAR*> chars(word.size());
    const int foot = kLineTop + baseline - 1;
    int left = 20;
    for (size_t k = 0; k < word.size(); ++k) {
        OCN_CHAR& c = *(chars[k] = ocn_char_alloc());
        const char code = word[k];
        c.codes[0] = static_cast<uint16_t>(code);
        const auto piece = drawn.find(k);
        if (piece != drawn.end()) {
            const Art& a = *piece->second.art;
            const int h = static_cast<int>(a.size()), w = static_cast<int>(a[0].size());
            const int top = kLineTop + piece->second.top;
            if (k > 0 && drawn.count(k - 1))
                left += pieceGap - kLetterGap;
            ocntest::drawArt(bits, a, left, top);
            c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<int16_t>(left + w - 1), static_cast<int16_t>(top + h - 1)};
            left += w + kLetterGap;
            continue;
        }
        const bool tall = std::string("hdlktbT").find(code) != std::string::npos;
        const int top = tall ? kLineTop : foot + 1 - xHeight;
        c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                static_cast<int16_t>(left + kLetterWidth - 1), static_cast<int16_t>(foot)};
        ocntest::drawOutline(bits, c.box);
        left += kLetterWidth + kLetterGap;
    }
    const ocntest::LinePtr line = ocntest::lineOf(
        chars, {0, kLineTop, static_cast<int16_t>(left + 40), static_cast<int16_t>(foot + 12)}, xHeight, baseline);
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    ocn::readSplitHs(&image, line.get());
    std::string read;
    int count = 0;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next, ++count)
        read += static_cast<char>(c->codes[0]);
    EXPECT_EQ(count, line->char_count) << word;
    return read;
}

// The engine with the English dictionary beside it, as an installation has
// it: the pass leaves a word the dictionary knows as read.
class SplitHsTest : public ocntest::WordListPassTest {};

// An h parted into a stem over the x-line and a leg within the x-height,
// close together, reads as one h where the dictionary knows the word with
// it and not as read; an l beside an r, a leg that is a tall letter of its
// own, pieces farther apart than the wear parts them, a word known as read
// and one unknown with the h keep their letters.
TEST_F(SplitHsTest, AStemAndALegCloseTogetherAreAnH)
{
    struct Case {
        const char* word;
        std::map<size_t, Piece> drawn;
        int xHeight, baseline, pieceGap;
        const char* read;
    };
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    const Piece archedStem{&kStemWithArch, 1}, archedLeg{&kLegUnderArch, 12};
    const Piece bareStem{&kBareStem, 1}, stubbedLeg{&kLegWithStub, 8};
    const std::vector<Case> cases = {
        {"lteight", {{0, archedStem}, {1, archedLeg}}, 21, 32, 0, "height"},
        {"tlle", {{1, bareStem}, {2, stubbedLeg}}, 17, 25, 3, "the"},
        {"wlrere", {{1, archedStem}, {2, archedLeg}}, 21, 32, 0, "where"},
        {"lreight", {{0, archedStem}, {1, Piece{&kR, 13}}}, 21, 32, 1, "lreight"},
        {"tlle", {{1, bareStem}, {2, Piece{&kBareStem, 1}}}, 17, 25, 3, "tlle"},
        {"tlle", {{1, bareStem}, {2, stubbedLeg}}, 17, 25, 8, "tlle"},
        {"lie", {{0, bareStem}, {1, stubbedLeg}}, 17, 25, 3, "lie"},
        {"ltxq", {{0, archedStem}, {1, archedLeg}}, 21, 32, 0, "ltxq"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineReadAs(c.word, c.drawn, c.xHeight, c.baseline, c.pieceGap), c.read) << c.word;
    ocn::readSplitHs(nullptr, nullptr);
    TerminateSpellingChecker();
}

// Images the build of an h cannot be read from answer no.
TEST(SplitHs, ImagesWithoutTheBuild)
{
    const std::vector<uint8_t> blank(64, 0), few(4, 1);
    EXPECT_FALSE(ocn::showsSplitH(blank, 8, 8, 8, 2, 6));
    EXPECT_FALSE(ocn::showsSplitH(few, 2, 2, 2, 1, 1));
    EXPECT_FALSE(ocn::showsSplitH({}, 0, 0, 0, 0, 0));
    EXPECT_FALSE(ocn::showsSplitH(few, 8, 8, 8, 2, 6)) << "fewer pixels than the rows claim";
    const std::vector<uint8_t> full(64, 1);
    EXPECT_FALSE(ocn::showsSplitH(full, 8, 8, 8, 2, 6)) << "ink over the x-line right of the middle";
    EXPECT_FALSE(ocn::showsSplitH(full, 8, 8, 8, 2, 0)) << "no x-height";
}

// Clean pages of several faces, with words whose l's, i's, r's and t's
// stand beside tall letters and small ones, read every h, l, i, r and t as
// itself.
const std::string kText =
    "The height of the hill lifts the little tilt of the lighthouse; which child built the three walls there? "
    "Her brother left the shed with a lilt, and the thrush hid in the thistle as the heather dried. ";

TEST_F(SplitHsTest, ThePagesOwnLettersStayWhatTheyAre)
{
    for (const auto& [font, name] :
         {std::pair{Font::P052, "P052"}, std::pair{Font::C059, "C059"}, std::pair{Font::Caladea, "Caladea"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"},
          std::pair{Font::URWBookman, "URW Bookman"}, std::pair{Font::LiberationSans, "Liberation Sans"}}) {
        auto clean = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(clean) << "font not installed (scripts/deps.sh installs it): " << name;
        ocntest::Readings read = ocntest::readingsAt(*clean, U"hlirt");
        ocntest::expectEachReadAsItself(read, U"hlirt", name);
    }
}

} // namespace
