// Punctuation by size and place against the line: marks drawn by hand
// against fixed line metrics, the period's tail check, and a rendered line
// of the marks read end to end.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <map>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using Punctuation = RecogTest;

// Line metrics of the cases: x-height 20, tall height 30, baseline row 30.
constexpr int kXh = 20, kTh = 30, kBl = 30;

std::vector<std::string> rowsOf(int h, const std::string& row) { return std::vector<std::string>(h, row); }

// A mark whose left margin follows `margins`, each row black from there to
// the right edge of a w-wide image.
std::vector<std::string> outline(const std::vector<int>& margins, int w)
{
    std::vector<std::string> rows;
    for (int m : margins)
        rows.push_back(std::string(m, '.') + std::string(w - m, '#'));
    return rows;
}

uint16_t read(const std::vector<std::string>& rows, int top, int parts = 1, int defect = 0)
{
    ByteImage img(rows);
    StatePtr s = stateOf(img.image);
    s->black_parts->count = static_cast<int16_t>(parts);
    s->defect_mark = static_cast<int16_t>(defect);
    uint16_t black = 0;
    for (uint8_t p : img.pixels)
        black = static_cast<uint16_t>(black + p);
    uint16_t code = 0;
    const int r = FRE_punc_recog(s.get(), &code, kXh, kTh, kBl, img.image.height, top, img.image.width, black);
    EXPECT_EQ(r, code != 0 ? 1 : 0);
    return code;
}

uint16_t finalCheck(const std::vector<std::string>& rows)
{
    ByteImage img(rows);
    StatePtr s = stateOf(img.image);
    uint16_t code = 0;
    EXPECT_EQ(period_final_check(s.get(), img.image.height, img.image.width, &code), 1);
    return code;
}

} // namespace

TEST_F(Punctuation, MarksBySizeAndPlace)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int top, parts, defect;
        uint16_t want;
    };
    const std::vector<Case> cases = {
        {"a 6 x 6 blob on the baseline is a period", rowsOf(6, "######"), kBl - 6, 1, 0, '.'},
        {"the same blob 3 rows below it still is", rowsOf(6, "######"), kBl - 3, 1, 0, '.'},
        {"6 rows below it, it hangs like a comma", rowsOf(6, "######"), kBl, 1, 0, ','},
        {"two thin strokes above the mean line: double quote", rowsOf(8, "##...##"), 2, 1, 0, '"'},
        {"one thin stroke there: apostrophe", rowsOf(8, "##"), 2, 1, 0, '\''},
        {"a flat stroke half the x-height up: hyphen", rowsOf(3, "##########"), kBl - 11, 1, 0, '-'},
        {"a flat stroke 3 rows under the baseline: underscore", rowsOf(3, "############"), kBl, 1, 0, '_'},
        {"the same stroke ending a row under it: hyphen", rowsOf(3, "############"), kBl - 2, 1, 0, '-'},
        {"a small blob at mid x-height: middle dot", rowsOf(4, "####"), kBl - 12, 1, 0, 0xB7},
        {"a block hanging far below the line: nothing", rowsOf(10, "##########"), kBl + 15, 1, 0, 0},
        {"several parts over 30 x 20: never punctuation", rowsOf(21, std::string(31, '#')), kBl - 21, 2, 0, 0},
        {"a character the engine marked 8", rowsOf(6, "######"), kBl - 6, 1, 8, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.rows, c.top, c.parts, c.defect), c.want) << c.what;
}

TEST_F(Punctuation, PeriodOrCommaByTheLeftOutline)
{
    // narrows, widens to a third of the width, narrows again: a tail
    EXPECT_EQ(finalCheck(outline({2, 1, 0, 0, 0, 1, 3, 3, 2, 0, 0, 0}, 8)), ',');
    // the same widening only to one column
    EXPECT_EQ(finalCheck(outline({2, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0}, 8)), '.');
    // a quarter of the width on a tall mark (3w <= 2h)
    EXPECT_EQ(finalCheck(outline({2, 1, 0, 0, 0, 1, 2, 2, 1, 0, 0, 0}, 8)), ',');
    // wider than tall: a period whatever the outline
    EXPECT_EQ(finalCheck(outline({2, 1, 0, 0, 1, 3}, 8)), '.');
    // An outline still widening at the last of 300 rows ends the walk as a
    // period (a byte-wide row count would wrap and walk forever).
    std::vector<int> margins(300, 1);
    margins[1] = 0;
    EXPECT_EQ(finalCheck(outline(margins, 4)), '.');
}

// "a, b. c's d-e f_g" in four faces at x-heights of about 14, 20 and 28
// pixels and four phases: each mark must come out as itself. Two fall short
// and are printed and marked, not held: at x-height 14 the DejaVu commas are
// 4 x 6 blocks whose left outline has no tail, so the tail check keeps the
// period; the underscore mostly runs under the f and is grouped with it into
// one record, and a one-row underscore is too flat for the engine to read.
TEST_F(Punctuation, RenderedMarksInALine)
{
    const std::u32string marks = U",.'-_";
    const std::u32string rateShort = U",_";
    ReadingScores scores;
    std::map<char32_t, std::map<uint16_t, int>> readings;
    for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                           LatinFace::LiberationSerif})
        for (double pt : {6.3, 9.0, 12.6})
            for (double phase : {0.0, 0.25, 0.5, 0.75}) {
                LineOptions o;
                o.face = face;
                o.pointSize = pt;
                o.phase = phase;
                auto line = renderLatinLine("a, b. c's d-e f_g", o);
                ASSERT_TRUE(line);
                OCN_IMAGE page = lineImage(*line);
                OCN_LINE* rec = buildLineRecord(*line);
                runLineDriver(page, rec);
                scores.add(*line, rec);
                const auto truth = truthOfRecords(*line, rec);
                size_t i = 0;
                for (const OCN_CHAR* c = rec->char_list; c; c = c->next, ++i)
                    if (truth[i].size() == 1 && marks.find(truth[i][0]) != std::u32string::npos)
                        ++readings[truth[i][0]][c->codes[0]];
                ocn_line_free(rec);
            }
    std::printf("%-6s %10s %8s   readings\n", "mark", "rendered", "read");
    for (char32_t ch : marks) {
        std::string seen;
        for (auto [code, n] : readings[ch])
            seen += (code ? std::string(1, static_cast<char>(code)) : std::string("none")) + " x" +
                    std::to_string(n) + "  ";
        const bool held = rateShort.find(ch) == std::u32string::npos;
        std::printf("%-6c %10d %7.1f%%   %s%s\n", static_cast<char>(ch), scores.rendered[ch], 100.0 * scores.rate(ch),
                    seen.c_str(), held ? "" : "(rate short)");
        if (held) {
            EXPECT_GE(scores.rate(ch), 0.95) << static_cast<char>(ch);
        }
    }
}
