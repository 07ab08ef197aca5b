// The t's a worn page took the bars of read as t's again; the l's stay l's.
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/driver/tests/LetterPages.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using glyphon::testkit::Font;
using ocntest::officePageOptions;

using ShortStemsTest = ocntest::LetterPassTest;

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

// The same page whole: every t and l reads as itself.
TEST_F(ShortStemsTest, WholeTsAndLsStay)
{
    for (const auto& [font, name] : kFaces) {
        auto page = glyphon::testkit::renderText(kText, officePageOptions(font));
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << name;
        const Counts n = readPage(*page);
        EXPECT_EQ(n.tsRead, n.ts) << name;
        EXPECT_EQ(n.lsRead, n.ls) << name;
    }
}

} // namespace
