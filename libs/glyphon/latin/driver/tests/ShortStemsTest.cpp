// The t's a worn page took the bars of read as t's again; the l's stay l's.
#include "libs/glyphon/latin/driver/ShortStems.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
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

using ShortStemsTest = ocntest::LetterPassTest;

// A line of boxes: its ascenders rise from row 100, its small letters from
// row 110 (18 rows high) and all stand on row 127; it reads `ts` t's 12
// wide that rise 6 rows over the small letters, and one character read as l
// of the given width, rising `rise` rows over the small letters, its foot
// `drop` rows under the others'. What that character reads as.
uint16_t stemReadAs(int width, int rise, int ts, int drop = 0)
{
    constexpr int kLineTop = 100, kSmallTop = 110, kFoot = 127, kAdvance = 16, kLetterWidth = 12, kTRise = 6;
    const std::string codes = "hedonakers" + std::string(static_cast<size_t>(ts), 't');
    std::vector<OCN_CHAR> chars(codes.size() + 1);
    for (size_t k = 0; k < codes.size(); ++k) {
        OCN_CHAR& c = chars[k];
        const auto left = static_cast<int16_t>(k * kAdvance);
        const char code = codes[k];
        const int top = code == 't' ? kSmallTop - kTRise : std::string("hdk").find(code) != std::string::npos ? kLineTop
                                                                                                           : kSmallTop;
        c.box = c.deskew_box = {left, static_cast<int16_t>(top), static_cast<int16_t>(left + kLetterWidth - 1), kFoot};
        c.codes[0] = static_cast<uint16_t>(code);
    }
    OCN_CHAR& stem = chars.back();
    const auto left = static_cast<int16_t>(codes.size() * kAdvance);
    stem.box = stem.deskew_box = {left, static_cast<int16_t>(kSmallTop - rise + drop),
                                  static_cast<int16_t>(left + width - 1), static_cast<int16_t>(kFoot + drop)};
    stem.codes[0] = 'l';
    stem.codes[1] = 'I';
    for (size_t k = 0; k + 1 < chars.size(); ++k)
        chars[k].next = &chars[k + 1];
    OCN_LINE line{};
    line.box = line.deskew_box = {0, kLineTop, static_cast<int16_t>(left + width), kFoot + 8};
    line.x_height = kFoot - kSmallTop + 1;
    line.baseline = kFoot - kLineTop + 1;
    line.char_list = chars.data();
    ocn::readShortStems(&line);
    if (stem.codes[0] == 't') {
        EXPECT_TRUE(stem.codes[1] == 'l' && stem.codes[2] == 'I') << "the other readings stay behind";
    }
    return stem.codes[0];
}

TEST(ShortStems, AStemAsWideAsTheLinesTsAndAsShortIsAT)
{
    struct Case {
        const char* name;
        int width, rise, ts, drop;
        uint16_t want;
    };
    const Case cases[] = {
        {"a t whose bar wore to stubs, on a line that reads its t's", 12, 6, 2, 0, 't'},
        {"the same a little narrower than the t's", 10, 6, 2, 0, 't'},
        {"a bare stem as short, on a line that reads its t's", 6, 6, 2, 0, 'l'},
        {"a bare stem as short, on a line that reads fewer t's than l's", 6, 6, 0, 0, 't'},
        {"a wide character as high as the ascenders (a capital I)", 12, 10, 2, 0, 'l'},
        {"a wide character four fifths of the way up (a one)", 13, 8, 2, 0, 'l'},
        {"a wide character of the small letters' height", 12, 1, 2, 0, 'l'},
        {"a wide stem below the baseline", 12, 6, 2, 4, 'l'},
        {"one t on the line to measure the width by", 12, 6, 1, 0, 'l'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stemReadAs(c.width, c.rise, c.ts, c.drop), c.want) << c.name;
    ocn::readShortStems(nullptr);
}

// Each t's bar and the curl of its foot are cleared: every ink pixel beside
// its stem (the columns inked down most of its height) goes, as a worn page
// of small serif type loses those thin strokes and keeps the stem.
int clearBars(glyphon::testkit::TextPage& page)
{
    constexpr int kStemShareNum = 3, kStemShareDen = 5;
    int cleared = 0;
    for (auto& g : page.glyphs) {
        if (g.code != U't')
            continue;
        const int h = g.bottom - g.top + 1;
        std::vector<bool> stem;
        for (int x = g.left; x <= g.right; ++x) {
            int ink = 0;
            for (int y = g.top; y <= g.bottom; ++y)
                ink += page.page.get(x, y);
            stem.push_back(ink * kStemShareDen >= h * kStemShareNum);
        }
        bool any = false;
        for (int y = g.top; y <= g.bottom; ++y)
            for (int x = g.left; x <= g.right; ++x)
                if (!stem[static_cast<size_t>(x - g.left)] && page.page.get(x, y)) {
                    page.page.set(x, y, false);
                    any = true;
                }
        cleared += any;
        // the glyph is its stem now
        const auto first = std::find(stem.begin(), stem.end(), true);
        const auto last = std::find(stem.rbegin(), stem.rend(), true);
        if (first != stem.end()) {
            g.right = g.left + static_cast<int>(stem.rend() - last) - 1;
            g.left += static_cast<int>(first - stem.begin());
        }
    }
    return cleared;
}

struct Counts {
    int ts = 0, tsRead = 0, tsAsL = 0, ls = 0, lsRead = 0, lsAsT = 0;
};

Counts readPage(glyphon::testkit::TextPage& page)
{
    Counts n;
    ocntest::readEachGlyph(page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) {
        if (g.code == U't') {
            ++n.ts;
            n.tsRead += got == 't';
            n.tsAsL += got == 'l';
        } else if (g.code == U'l') {
            ++n.ls;
            n.lsRead += got == 'l';
            n.lsAsT += got == 't';
        }
    });
    return n;
}

const std::string kText = [] {
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "The little hotel at the top of the hill still sells tall pots of hot tea, and the kettle sits "
                "on the stove all day; it is that kind of place, where the tables are old and the walls are thick. ";
    return text;
}();

const std::pair<Font, const char*> kFaces[] = {{Font::LiberationSerif, "Liberation Serif"},
                                               {Font::DejaVuSerif, "DejaVu Serif"}};

TEST_F(ShortStemsTest, ATWithoutItsBarIsReadAsT)
{
    for (const auto& [font, name] : kFaces) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        ASSERT_GT(clearBars(*page), 60) << name;
        const Counts n = readPage(*page);
        std::printf("%s: %d of %d barless t read as t, %d as l; %d of %d l as l, %d as t\n", name, n.tsRead, n.ts,
                    n.tsAsL, n.lsRead, n.ls, n.lsAsT);
        EXPECT_LE(n.tsAsL * 10, n.ts) << name;
        EXPECT_EQ(n.lsAsT, 0) << name;
    }
}

// Worn pages of small serif type (worn as an office scan is: thin strokes
// break, close letters touch, rough edges) in a face whose worn t's keep a
// stub of their bar the recogniser takes for an l's serif, on lines that
// read most of their t's: hardly a t reads as an l, and no l, one or
// capital I as a t.
TEST_F(ShortStemsTest, TheWornTsOfAPageThatReadsItsTsReadAsT)
{
    constexpr double kSmallType = 9;
    const std::string text = [] {
        std::string t;
        for (int k = 0; k < 3; ++k)
            t += "In the morning the first boats are back from the bay; the rest of them wait until the tide "
                 "turns. It was built in 1962 with 150 students and a little hall, and I am told that the "
                 "tall light at the top of the cliff still tells the time to all the town. ";
        return t;
    }();
    std::map<char32_t, std::map<uint16_t, int>> read;
    std::map<char32_t, int> count;
    for (unsigned seed : {17u, 33u}) {
        auto o = officePageOptions(Font::C059);
        o.pointSize = kSmallType;
        auto page = glyphon::testkit::renderText(text, o);
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): C059";
        ocntest::wearAsOfficeScan(page->page, seed);
        ASSERT_TRUE(ocntest::readEachGlyph(*page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) {
            ++count[g.code];
            ++read[g.code][got];
        }));
    }
    std::printf("C059 worn: %d of %d t read as t, %d as l; %d of %d l as l, %d as t; 1 as t %d, I as t %d\n",
                read[U't']['t'], count[U't'], read[U't']['l'], read[U'l']['l'], count[U'l'], read[U'l']['t'],
                read[U'1']['t'], read[U'I']['t']);
    EXPECT_LE(read[U't']['l'] * 40, count[U't']);
    EXPECT_EQ(read[U'l']['t'], 0);
    EXPECT_EQ(read[U'1']['t'], 0);
    EXPECT_EQ(read[U'I']['t'], 0);
}

// The engine with the English dictionary beside it, as an installation has
// it: a tall t reads as f only where the word then is one it knows.
class TallStemsTest : public ocntest::WordListPassTest {};

// A line of boxes reading "dark hand " and then `word`: its ascenders rise
// from row 100, its small letters from row 110 (18 rows high), its t's 6
// rows over them, and all stand on row 127; the word's character at `at`
// rises `rise` rows over the small letters, its foot `drop` rows under the
// others'. What the word reads as.
std::string wordReadAs(const std::string& word, size_t at, int rise, int drop = 0)
{
    constexpr int kLineTop = 100, kSmallTop = 110, kFoot = 127, kAdvance = 16, kLetterWidth = 12, kTRise = 6;
    const std::string text = "dark hand " + word;
    const size_t marked = text.size() - word.size() + at;
    std::vector<OCN_CHAR> chars(text.size());
    for (size_t k = 0; k < text.size(); ++k) {
        OCN_CHAR& c = chars[k];
        const auto left = static_cast<int16_t>(k * kAdvance);
        const char code = text[k];
        int top = std::string("bdfhkl").find(code) != std::string::npos ? kLineTop
            : code == 't'                                               ? kSmallTop - kTRise
                                                                        : kSmallTop;
        int foot = kFoot;
        if (k == marked) {
            top = kSmallTop - rise + drop;
            foot += drop;
        }
        c.box = c.deskew_box = {left, static_cast<int16_t>(top), static_cast<int16_t>(left + kLetterWidth - 1),
                                static_cast<int16_t>(foot)};
        c.codes[0] = static_cast<uint16_t>(code);
        if (k + 1 < text.size())
            c.next = &chars[k + 1];
    }
    OCN_LINE line{};
    line.box = line.deskew_box = {0, kLineTop, static_cast<int16_t>(text.size() * kAdvance), kFoot + 8};
    line.x_height = kFoot - kSmallTop + 1;
    line.baseline = kFoot - kLineTop + 1;
    line.char_list = chars.data();
    ocn::readTallStems(&line);
    std::string read;
    for (size_t k = text.size() - word.size(); k < text.size(); ++k)
        read += static_cast<char>(chars[k].codes[0]);
    if (chars[marked].codes[0] == 'f') {
        EXPECT_EQ(chars[marked].codes[1], 't') << "the t stays behind";
    }
    return read;
}

TEST_F(TallStemsTest, ATAsTallAsTheAscendersIsAnFWhereTheWordIsOne)
{
    struct Case {
        const char* name;
        std::string word;
        size_t at;
        int rise, drop;
        std::string want;
    };
    const Case cases[] = {
        {"an f whose hook the wear took", "tarms", 0, 10, 0, "farms"},
        {"the same in a word's end", "clift", 4, 10, 0, "cliff"},
        {"the same before a mark", "itselt,", 5, 11, 0, "itself,"},
        {"a t of a t's height", "tarms", 0, 6, 0, "tarms"},
        {"a tall t in a word known as read", "tills", 0, 10, 0, "tills"},
        {"a tall t in a word unknown with the f too", "Westmere", 3, 10, 0, "Westmere"},
        {"a tall t below the baseline", "tarms", 0, 10, 4, "tarms"},
    };
    // (the recognition opens the dictionary for a page's reading)
    ASSERT_EQ(InitialSpellingChecker(sandbox.path("dbs/").c_str(), OCN_LANG_ENGLISH), 1);
    for (const Case& c : cases)
        EXPECT_EQ(wordReadAs(c.word, c.at, c.rise, c.drop), c.want) << c.name;
    TerminateSpellingChecker();
    ocn::readTallStems(nullptr);
}

// Worn pages of type whose worn f's the recogniser reads as t's (their
// hooks gone, the stubs of their bars left; 76 of 570 over these pages):
// fewer than one in ten does, where the rest of the word reads right, and
// no t reads as an f. Clean pages in this face and others read no t as f.
TEST_F(TallStemsTest, TheWornFsOfAPageReadAsF)
{
    const std::string text = [] {
        std::string t;
        for (int k = 0; k < 3; ++k)
            t += "The farms of the hill are far from the cliffs; the reading room fills after four, and the "
                 "ferry itself leaves for the fort at five. A few of them stayed for the feast of the town. ";
        return t;
    }();
    std::map<char32_t, std::map<uint16_t, int>> read;
    std::map<char32_t, int> count;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        auto page = glyphon::testkit::renderText(text, officePageOptions(Font::P052));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): P052";
        ocntest::wearAsOfficeScan(page->page, seed);
        ASSERT_TRUE(ocntest::readEachGlyph(*page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) {
            ++count[g.code];
            ++read[g.code][got];
        }));
    }
    std::printf("P052 worn: %d of %d f read as f, %d as t; %d of %d t as t, %d as f\n", read[U'f']['f'],
                count[U'f'], read[U'f']['t'], read[U't']['t'], count[U't'], read[U't']['f']);
    EXPECT_LE(read[U'f']['t'] * 10, count[U'f']);
    EXPECT_EQ(read[U't']['f'], 0);
    for (const auto& [font, name] :
         {std::pair{Font::P052, "P052"}, std::pair{Font::C059, "C059"}, std::pair{Font::Caladea, "Caladea"},
          std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"}}) {
        auto page = glyphon::testkit::renderText(text, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        int ts = 0, tsAsF = 0;
        ASSERT_TRUE(ocntest::readEachGlyph(*page, [&](const glyphon::testkit::GlyphBox& g, uint16_t got) {
            ts += g.code == U't';
            tsAsF += g.code == U't' && got == 'f';
        }));
        EXPECT_GT(ts, 0) << name;
        EXPECT_EQ(tsAsF, 0) << name;
    }
}

// The same page whole: every t and l reads as itself.
TEST_F(ShortStemsTest, WholeTsAndLsStay)
{
    for (const auto& [font, name] :
         {std::pair{Font::LiberationSerif, "Liberation Serif"}, std::pair{Font::DejaVuSerif, "DejaVu Serif"},
          std::pair{Font::C059, "C059"}, std::pair{Font::P052, "P052"}, std::pair{Font::Caladea, "Caladea"},
          std::pair{Font::LiberationSans, "Liberation Sans"}}) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const Counts n = readPage(*page);
        EXPECT_EQ(n.tsRead, n.ts) << name;
        EXPECT_EQ(n.lsRead, n.ls) << name;
    }
}

} // namespace
