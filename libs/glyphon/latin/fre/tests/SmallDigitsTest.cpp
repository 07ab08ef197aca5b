// Digits of small lines, read as the engine reads them: a line whose
// x-height is 15 pixels or less has its characters enlarged twice before the
// structural recogniser sees them. Rendered in the faces the databases are
// built from, 10 pt at 200 dpi, four sub-pixel phases.
#include "FreFixture.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <string>
#include <map>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using SmallDigits = RecogTest;

// Small lines are read from images enlarged this many times.
constexpr int kSmallLineScale = 2;
// The engine enlarges the characters of lines no taller than this at x.
constexpr int kSmallLineXHeight = 15;

struct Confusions {
    std::map<char32_t, int> rendered;
    std::map<char32_t, std::map<char32_t, int>> readAs; // rendered -> first code read -> times
};

Confusions readDigits(LatinFace face)
{
    Confusions out;
    for (double phase : {0.0, 0.25, 0.5, 0.75}) {
        LineOptions o;
        o.face = face;
        o.pointSize = 10.0;
        o.dpi = 200;
        o.phase = phase;
        auto line = renderLatinLine("1896 6 1966 66 9 85 58 5858 616 96 69 1985 2016 1669", o);
        EXPECT_TRUE(line) << latinFaceName(face);
        if (!line)
            return out;
        EXPECT_LE(line->xHeight, kSmallLineXHeight) << latinFaceName(face) << ": not a small line";
        OCN_IMAGE page = lineImage(*line, o.dpi);
        OCN_LINE* rec = buildLineRecord(*line);
        runLineDriver(page, rec, kSmallLineScale);
        const auto truth = truthOfRecords(*line, rec);
        size_t k = 0;
        for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++k) {
            if (k >= truth.size() || truth[k].size() != 1)
                continue;
            const char32_t want = truth[k][0];
            ++out.rendered[want];
            ++out.readAs[want][c->codes[0]];
        }
        ocn_line_free(rec);
    }
    return out;
}

} // namespace

TEST_F(SmallDigits, SixNineEightFiveKeepTheirShapesOnBuildFaces)
{
    // A pinhole where a 6's top stroke meets its bowl (one white pixel of the
    // page, a 2 x 2 square once enlarged) made a second loop: the 6 was read
    // as a g, and in numbers as a 9.
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::NimbusSans, LatinFace::FreeSerif, LatinFace::FreeSans}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        const Confusions c = readDigits(face);
        for (char32_t d : {U'6', U'9', U'8', U'5'}) {
            const auto it = c.readAs.find(d);
            ASSERT_NE(it, c.readAs.end()) << latinFaceName(face) << ": no " << static_cast<char>(d) << " rendered";
            for (auto [code, n] : it->second)
                EXPECT_EQ(code, d) << latinFaceName(face) << ": " << static_cast<char>(d) << " read as "
                                   << (code > 32 && code < 127 ? std::string(1, static_cast<char>(code))
                                                               : "code " + std::to_string(code))
                                   << " in " << n << " of " << c.rendered.at(d) << " renderings";
        }
    }
}

// An 8 at 300 dpi whose right side a flipped pixel of scan noise bends keeps
// its two loops but takes the shape key of an ampersand, g or a; no letter
// takes it, and the 8 must (it was read s, a 5 in numbers, with no 8 among
// its candidates).
TEST_F(SmallDigits, EightWithANoiseBentSideIsReadAsEight)
{
    constexpr int16_t kBentEightKey = 1214;
    int bent = 0, eights = 0;
    std::string misses;
    for (LatinFace face : {LatinFace::NimbusRoman, LatinFace::FreeSerif}) {
        if (latinFontPath(face, false, false).empty()) {
            ADD_FAILURE() << latinFaceName(face) << " missing (scripts/deps.sh installs it)";
            continue;
        }
        for (unsigned seed = 1; seed <= 8; ++seed)
            for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                LineOptions o;
                o.face = face;
                o.pointSize = 10.0;
                o.dpi = 300;
                o.phase = phase;
                o.edgeNoise = 0.03;
                o.seed = seed;
                auto line = renderLatinLine("85 88 8 28.9 1898 818 58 838 4,888", o);
                ASSERT_TRUE(line);
                OCN_IMAGE page = lineImage(*line, o.dpi);
                OCN_LINE* rec = buildLineRecord(*line);
                runLineDriver(page, rec);
                const auto truth = truthOfRecords(*line, rec);
                size_t k = 0;
                for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++k) {
                    if (k >= truth.size() || truth[k] != std::vector<char32_t>{U'8'} || c->shape_key != kBentEightKey)
                        continue;
                    ++bent;
                    eights += c->codes[0] == '8';
                    if (c->codes[0] != '8')
                        misses += std::string(" ") + (c->codes[0] > 32 && c->codes[0] < 127
                                                          ? static_cast<char>(c->codes[0]) : '?');
                }
                ocn_line_free(rec);
            }
    }
    // Scan noise bends the sides of about one 8 in twenty this way.
    ASSERT_GT(bent, 10) << "the renderings no longer give bent eights: choose other seeds";
    EXPECT_GE(eights * 10, bent * 9) << eights << " of " << bent << " bent eights read 8; misread as" << misses;
}
