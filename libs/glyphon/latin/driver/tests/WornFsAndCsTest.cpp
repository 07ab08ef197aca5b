// The f's and c's a worn page leaves the recogniser reading as r's read as
// f's and c's again; the page's own r's stay r's.
#include "libs/glyphon/latin/driver/WornFsAndCs.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/EnlargedGreyPage.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

// The engine with the English dictionary beside it, as an installation has
// it: the word decides where the shape's letter makes it one it does not
// know.
class WornFsAndCsTest : public ocntest::WordListPassTest {};

using Shape = std::vector<std::string>;

// Characters of worn 10-point type at 300 dpi as the recogniser cut them
// (small letters 17 rows high), each read as r.
// An f whose hook the wear took: its stem rises six rows over the small
// letters, its bar's stub on the left.
const Shape kWornF = {"....####..", "..########", "..########", ".#########", "#####.....", ".####.....",
                      ".####.....", "#####.....", "#####.....", "#####.....", ".###......", ".###......",
                      ".###......", ".###......", ".###......", ".###......", ".###......", ".###......",
                      ".###......", ".###......", ".###......", "#####.....", "#####....."};
// An f whose hook the wear took whole, as a worn light face leaves it: a
// bare stem as tall as the ascenders, its bar reaching out right of it at
// the small letters' top; and the same stem with only a column of the bar
// left on its right, as an l's stem is.
const Shape kHooklessF = [] {
    Shape s(24, ".####.....");
    s[0] = "..##......";
    for (size_t row : {6u, 7u, 8u})
        s[row] = "#########.";
    s[22] = s[23] = "######....";
    return s;
}();
const Shape kBarStubStem = [] {
    Shape s = kHooklessF;
    for (size_t row : {6u, 7u, 8u})
        s[row] = "######....";
    return s;
}();
// A c whose thin top and foot the wear broke: a thick top end over a
// round left side.
const Shape kWornC = {"....#.........", "....######....", "...########...", ".####...###...", ".###.....#####",
                      "###......#####", "###........###", "###...........", "###...........", "####..........",
                      "###...........", "###...........", "###...........", ".###..........", ".#######......",
                      "..#########...", "..########....", ".....#...#...."};
// A c with the right side and bar of the e before it, which the wear broke
// off that e (the word read "lcrture").
const Shape kCAfterBrokenE = {"###..............######...", "####............##########", ".####........###.....####.",
                              ".#####......###.......###.", "..####.....###.........##.", "...###....####............",
                              "...####...###.............", "...##########.............", "...###...#####............",
                              "...#.....####.............", ".........####.............", ".........####.............",
                              ".........####.............", ".........#####............", "..........#####...........",
                              "..........#####...........", "...........#####..........", "............######........",
                              ".............##########...", "...............#######....", ".....................#...."};
// r's of the same pages: a whole one, one whose arm the wear took, one
// with the left side of the o after it in its box.
const Shape kR = {"..#########...", "##############", ".###########..", "..####...###..", "..###....#....",
                  "..###.........", "..###.........", "..###.........", "..###.........", "..###.........",
                  "..###.........", "..###.........", "..###.........", ".####.........", ".####.........",
                  ".#####........", "#######......."};
const Shape kArmlessR = {".######", "#######", ".######", ".####..", ".###...", ".###...",
                         ".###...", ".###...", ".###...", ".###...", ".###...", ".###...",
                         ".###...", ".###...", "#####..", "######.", "######."};
const Shape kRBeforeO = {".#########...", "##########...", ".############", ".####...#####", ".####......##",
                         ".####.......#", ".####.......#", ".###........#", ".###........#", ".###........#",
                         ".###........#", ".###........#", ".###.........", ".###.........", "#####........",
                         "#####........", "#####........"};

using ocntest::kHookedT;

// An r on a foot serif as long on the right as a t's hook, and reaching
// out left of its stem too.
const Shape kRWideFoot = [] {
    Shape s = kR;
    s[s.size() - 2] = "########......";
    s[s.size() - 1] = "########......";
    return s;
}();

// An l of a sans face read as r (its stem touched by a speck): a bare stem
// as tall as the ascenders.
const Shape kBareStem = [] {
    Shape s(23, ".####..");
    s[1] = ".#####.";
    return s;
}();

Shape withGap(Shape s, size_t row)
{
    s[row] = std::string(s[row].size(), '.');
    return s;
}

// A character of the word read as r and drawn as `shape`.
struct Marked {
    size_t at;
    const Shape* shape;
};

// A line of boxes reading "dunk hand seen " and then `word`, whose
// `marked` characters are read as r and drawn as their shapes (each pixel
// `across` times across) standing `drop` rows under the others' foot: its
// ascenders rise from row 100, its small letters from row 107 (17 rows
// high) and all stand on row 123. What the word reads as.
std::string wordWithRsReadAs(const std::string& word, const std::vector<Marked>& marks, int across = 1, int drop = 0,
                             void (*pass)(OCN_IMAGE*, OCN_LINE*) = ocn::readWornFsAndCs)
{
    constexpr int kLineTop = 100, kSmallTop = 107, kFoot = 123, kAdvance = 16, kLetterWidth = 12, kTRise = 4;
    const std::string text = "dunk hand seen " + word;
    const size_t first = text.size() - word.size();
    auto markOf = [&](size_t k) {
        const auto m = std::find_if(marks.begin(), marks.end(), [&](const Marked& m) { return first + m.at == k; });
        return m == marks.end() ? nullptr : m->shape;
    };
    glyphon::testkit::BitPage bits(800, 200);
    std::vector<OCN_CHAR> chars(text.size());
    int left = 20;
    for (size_t k = 0; k < text.size(); ++k) {
        OCN_CHAR& c = chars[k];
        const char code = text[k];
        int top = std::string("bdfhkl").find(code) != std::string::npos ? kLineTop
            : code == 't'                                               ? kSmallTop - kTRise
                                                                        : kSmallTop;
        int foot = kFoot, width = kLetterWidth;
        if (const Shape* marked = markOf(k)) {
            const Shape& shape = *marked;
            width = static_cast<int>(shape.front().size()) * across;
            foot += drop;
            top = foot - static_cast<int>(shape.size()) + 1;
            for (int y = 0; y < static_cast<int>(shape.size()); ++y)
                for (int x = 0; x < width; ++x)
                    if (shape[static_cast<size_t>(y)][static_cast<size_t>(x / across)] == '#')
                        bits.set(left + x, top + y, true);
            c.codes[1] = 'i';
        }
        c.box = c.deskew_box = {static_cast<int16_t>(left), static_cast<int16_t>(top),
                                static_cast<int16_t>(left + width - 1), static_cast<int16_t>(foot)};
        c.codes[0] = markOf(k) ? 'r' : static_cast<uint16_t>(code);
        if (k + 1 < text.size())
            c.next = &chars[k + 1];
        left += width + kAdvance - kLetterWidth;
    }
    OCN_LINE line{};
    line.box = line.deskew_box = {20, kLineTop, static_cast<int16_t>(left), kFoot + 8};
    line.x_height = kFoot - kSmallTop + 1;
    line.baseline = kFoot - kLineTop + 1;
    line.char_list = chars.data();
    OCN_IMAGE image = ocntest::imageOf(bits, 300);
    pass(&image, &line);
    std::string read;
    for (size_t k = first; k < text.size(); ++k)
        read += static_cast<char>(chars[k].codes[0]);
    for (const Marked& m : marks)
        if (const OCN_CHAR& c = chars[first + m.at]; c.codes[0] != 'r') {
            EXPECT_TRUE(c.codes[1] == 'r' && c.codes[2] == 'i') << "the other readings stay";
        }
    return read;
}

// The same with the one character at `at` read as r and drawn as `shape`.
std::string wordReadAs(const std::string& word, size_t at, const Shape& shape, int across = 1, int drop = 0,
                       void (*pass)(OCN_IMAGE*, OCN_LINE*) = ocn::readWornFsAndCs)
{
    return wordWithRsReadAs(word, {{at, &shape}}, across, drop, pass);
}

TEST_F(WornFsAndCsTest, AnRShapedAsAWornFOrCReadsAsIt)
{
    struct Case {
        const char* name;
        std::string word;
        size_t at;
        const Shape& shape;
        int across, drop;
        std::string want;
    };
    const Shape brokenF = withGap(kWornF, 3);
    const Case cases[] = {
        {"an f whose hook the wear took", "rrom", 0, kWornF, 1, 0, "from"},
        {"an f whose hook the wear took whole, its bar kept", "rrom", 0, kHooklessF, 1, 0, "from"},
        {"the same where both readings are words", "or", 1, kHooklessF, 1, 0, "of"},
        {"a stem with a column of a bar", "or", 1, kBarStubStem, 1, 0, "or"},
        {"the bar's stem below the baseline", "or", 1, kHooklessF, 1, 5, "or"},
        {"the same where both readings are words", "or", 1, kWornF, 1, 0, "of"},
        {"a worn c", "conrert", 3, kWornC, 1, 0, "concert"},
        {"a worn c after a broken e", "lcrture", 2, kCAfterBrokenE, 1, 0, "lccture"},
        {"an r", "or", 1, kR, 1, 0, "or"},
        {"an r whose arm the wear took", "prst", 1, kArmlessR, 1, 0, "prst"},
        {"an r with the o after it in its box", "brooms", 1, kRBeforeO, 1, 0, "brooms"},
        {"the f's shape broken under its top", "or", 1, brokenF, 1, 0, "or"},
        {"an l's bare stem", "walr", 3, kBareStem, 1, 0, "walr"},
        {"the f's shape below the baseline", "or", 1, kWornF, 1, 5, "or"},
        {"the f's shape as wide as a capital", "or", 1, kWornF, 2, 0, "or"},
        {"an f in a word known only with the r", "hare", 2, kWornF, 1, 0, "hare"},
        {"a c in a word known only with the r", "care", 2, kWornC, 1, 0, "care"},
        {"an old-style t", "rhe", 0, kHookedT, 1, 0, "the"},
        {"an old-style t ending a word", "Augusr", 5, kHookedT, 1, 0, "August"},
        {"the t's shape in a word known as read", "rip", 0, kHookedT, 1, 0, "rip"},
        {"the t's shape in a word known with neither", "rhq", 0, kHookedT, 1, 0, "rhq"},
        {"an r's foot serif", "rhe", 0, kR, 1, 0, "rhe"},
        {"an r's foot serif as long as a t's hook", "rhe", 0, kRWideFoot, 1, 0, "rhe"},
        {"a worn c's foot, a c's and not a t's", "rhe", 0, kWornC, 1, 0, "che"},
    };
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : cases)
        EXPECT_EQ(wordReadAs(c.word, c.at, c.shape, c.across, c.drop), c.want) << c.name;
    TerminateSpellingChecker();
    ocn::readWornFsAndCs(nullptr, nullptr);
}

// On a worn page read again at its own scale only the t's and f's read so,
// by the pass after the recogniser and by the pass after the cut of
// touching letters alike (the cut parts the f of a worn "fr" from the r it
// touched); on a worn page read enlarged from a coarse scan, whose
// darkening rounds and lengthens its letters' feet, none; on other pages
// the later pass reads the t's alone.
TEST_F(WornFsAndCsTest, WhichPagesReadTheirRsAsWhatTheirShapesSay)
{
    struct Case {
        const char* name;
        bool worn, ownScale;
        void (*pass)(OCN_IMAGE*, OCN_LINE*);
        std::string t, f;  // "rhe" and "rrom" read as
    };
    const Case cases[] = {
        {"a page as it lies", false, false, ocn::readWornFsAndCs, "the", "from"},
        {"a page as it lies, after the cut", false, false, ocn::readHookedTs, "the", "rrom"},
        {"a worn page read again at its own scale", true, true, ocn::readWornFsAndCs, "the", "from"},
        {"the same, after the cut", true, true, ocn::readHookedTs, "the", "from"},
        {"a worn enlargement", true, false, ocn::readWornFsAndCs, "rhe", "rrom"},
        {"a worn enlargement, after the cut", true, false, ocn::readHookedTs, "rhe", "rrom"},
    };
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ocn::WornEnlargementScope scope(c.worn, c.ownScale);
        EXPECT_EQ(wordReadAs("rhe", 0, kHookedT, 1, 0, c.pass), c.t);
        EXPECT_EQ(wordReadAs("rrom", 0, kWornF, 1, 0, c.pass), c.f);
    }
    TerminateSpellingChecker();
    ocn::readHookedTs(nullptr, nullptr);
}

// The r's of one word hooked as t's are judged together: "rhar" is "that",
// where its first t alone makes "thar", a word the dictionary knows, and
// would leave the second r as it stands. Where they make no word together,
// or the word is known as read, each is judged alone as before; an r on its
// own foot serif stays an r beside them.
TEST_F(WornFsAndCsTest, TheHookedRsOfAWordAreJudgedTogether)
{
    struct Case {
        const char* name;
        std::string word;
        std::vector<Marked> marks;
        void (*pass)(OCN_IMAGE*, OCN_LINE*);
        std::string want;
    };
    const Case cases[] = {
        {"two t's, the first alone a word", "rhar", {{0, &kHookedT}, {3, &kHookedT}}, ocn::readWornFsAndCs, "that"},
        {"the same after the cut", "rhar", {{0, &kHookedT}, {3, &kHookedT}}, ocn::readHookedTs, "that"},
        {"a t and an r", "rhar", {{0, &kHookedT}, {3, &kR}}, ocn::readWornFsAndCs, "thar"},
        {"two hooked, a word only with the first", "rrees", {{0, &kHookedT}, {1, &kHookedT}}, ocn::readWornFsAndCs,
         "trees"},
        {"two hooked in a word known as read", "rear", {{0, &kHookedT}, {3, &kHookedT}}, ocn::readWornFsAndCs,
         "rear"},
    };
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : cases)
        EXPECT_EQ(wordWithRsReadAs(c.word, c.marks, 1, 0, c.pass), c.want) << c.name;
    TerminateSpellingChecker();
}

struct Counts {
    std::map<char32_t, int> glyphs, readRight, readAsR;
    std::map<char32_t, int> rsReadAs;
};

void count(Counts& n, const glyphon::testkit::GlyphBox& g, uint16_t got)
{
    ++n.glyphs[g.code];
    n.readRight[g.code] += got == g.code;
    n.readAsR[g.code] += got == 'r';
    if (g.code == U'r')
        ++n.rsReadAs[got];
}

const std::string kText = [] {
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "Most of the boats came back from the sea before the concert; a lecture on the coast protects "
                "the fishing fleet from the storms, because the harbour of the town faces the cold north. ";
    return text;
}();

// Worn pages of small serif type (worn as an office scan is: thin strokes
// break, close letters touch, rough edges) in faces whose worn f's and c's
// the recogniser reads as r's (18 of 1080 over these pages, 14 of them in
// P052): fewer than one in a hundred does, and no r reads as a c. Clean
// pages of several faces read every f, c and r as itself.
TEST_F(WornFsAndCsTest, TheWornFsAndCsOfAPageReadAsThemselves)
{
    constexpr unsigned kSeeds = 10;
    int fsAndCs = 0, readAsR = 0;
    for (const auto& [font, name] : {std::pair{Font::Caladea, "Caladea"}, std::pair{Font::P052, "P052"}}) {
        Counts worn;
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
            ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
            ocntest::wearAsOfficeScan(page->page, seed);
            ASSERT_TRUE(ocntest::readEachGlyph(
                *page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) { count(worn, g, got); }));
        }
        std::printf("%s worn: f %d of %d read, %d as r; c %d of %d read, %d as r; r %d of %d read, %d as f, %d as c\n",
                    name, worn.readRight[U'f'], worn.glyphs[U'f'], worn.readAsR[U'f'], worn.readRight[U'c'],
                    worn.glyphs[U'c'], worn.readAsR[U'c'], worn.readRight[U'r'], worn.glyphs[U'r'], worn.rsReadAs['f'],
                    worn.rsReadAs['c']);
        fsAndCs += worn.glyphs[U'f'] + worn.glyphs[U'c'];
        readAsR += worn.readAsR[U'f'] + worn.readAsR[U'c'];
        EXPECT_EQ(worn.rsReadAs['c'], 0) << name;
    }
    EXPECT_GT(fsAndCs, 0);
    EXPECT_LE(readAsR * 100, fsAndCs);
    for (const auto& [font, name] :
         {std::pair{Font::Caladea, "Caladea"}, std::pair{Font::C059, "C059"}, std::pair{Font::P052, "P052"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::LiberationSans, "Liberation Sans"},
          std::pair{Font::DejaVuSerif, "DejaVu Serif"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        Counts n;
        ASSERT_TRUE(ocntest::readEachGlyph(
            *page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) { count(n, g, got); }));
        for (const char32_t letter : {U'f', U'c', U'r'}) {
            EXPECT_GT(n.glyphs[letter], 0) << name;
            EXPECT_EQ(n.readRight[letter], n.glyphs[letter]) << name << " " << static_cast<char>(letter);
        }
    }
}

} // namespace
