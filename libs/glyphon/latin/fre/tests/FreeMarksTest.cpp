// Small marks standing alone, drawn by hand: what each is read as.
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreToolkit.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace fretest;

// Reads one drawn mark and returns its code, with the recogniser's own answer passed back through
// the pointer, which must not be null. The rows must be of equal length, because ByteImage takes
// the width from the first one and indexes the others by it.
uint16_t markOf(const std::vector<std::string>& rows, int* answer)
{
    ByteImage img(rows);
    StatePtr s = stateOf(img.image);
    s->pass_tag = 0x101;
    s->language_mask = OCN_LANG_ENGLISH;
    FRE_coll_feature(s.get());
    FRE_hook_init(s.get());
    // Starts at a value no case expects, so a code of 0 after a refusal shows that the call wrote
    // it and did not just leave the variable alone.
    uint16_t code = 0xFFFF;
    *answer = FRE_upper_special_symbol(s.get(), &code, 0);
    return code;
}

// The accepted shapes are paired with near neighbours that must be refused: twin blobs with a wide
// gap, a second loop beside the first, and a bay open to the side. A refusal means both answer 0
// and code 0.
TEST(FreeMarks, DrawnMarks)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int answer;
        uint16_t code;
    };
    const Case cases[] = {
        {"three-row wide tilde", {"############", "############", "############"}, 1, 126},
        {"twin blobs: diaeresis", {"###..###", "###..###", "###..###"}, 1, 168},
        {"twin blobs too far apart",
         {"####..............####", "####..............####", "####..............####"},
         0,
         0},
        {"one loop: ring", {".####.", "##..##", "#....#", "#....#", "##..##", ".####."}, 1, 176},
        {"two loops: nothing", {"#######", "#..#..#", "#..#..#", "#..#..#", "#..#..#", "#######"}, 0, 0},
        {"side bay: nothing", {"######", "#.....", "#.....", "#.....", "######"}, 0, 0},
    };
    for (const Case& c : cases) {
        int answer = -1;
        const uint16_t code = markOf(c.rows, &answer);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
    }
    // A null state is refused with or without a place for the code. When there is one, it is set
    // to 0, as the starting 7 shows.
    EXPECT_EQ(FRE_upper_special_symbol(nullptr, nullptr, 0), 0);
    uint16_t code = 7;
    EXPECT_EQ(FRE_upper_special_symbol(nullptr, &code, 0), 0);
    EXPECT_EQ(code, 0);
}

// The marks rendered alone at 9 to 14 points in the four faces.
TEST(FreeMarks, RenderedMarks)
{
    using namespace glyphon::testkit;
    // Marks with held false are still rendered, counted and printed, but their share is not
    // asserted.
    const struct {
        const char* text;
        uint16_t code;
        bool held; // false: the rules give the mark's rendering at these sizes another reading
    } marks[] = {{"`", 96, true},      {"\u00B4", 180, true}, {"^", 94, true},  {"\u00A8", 168, true},
                 {"~", 126, false},    {"\u00B0", 176, true}, {"-", 45, false}};
    // Four faces, six sizes and two phases give at most 48 renderings a mark. With all 48 counted,
    // 46 right is 95.8% and passes, while 45 is 93.75% and fails, so two misses are the most a
    // held mark can have.
    for (const auto& mk : marks) {
        int all = 0, right = 0;
        for (LatinFace face : {LatinFace::DejaVuSans, LatinFace::DejaVuSerif, LatinFace::LiberationSans,
                               LatinFace::LiberationSerif})
            for (double pt : {9.0, 10.0, 11.0, 12.0, 13.0, 14.0})
                for (double phase : {0.0, 0.5}) {
                    LineOptions o;
                    o.face = face;
                    o.pointSize = pt;
                    o.phase = phase;
                    auto line = renderLatinLine(mk.text, o);
                    // A line that fails to render ends the whole test here, so the marks after it
                    // are not tried.
                    ASSERT_TRUE(line);
                    // A rendering without glyphs is left out of the total and does not count as a
                    // miss. If none had glyphs, the share would be 0 and a held mark would fail.
                    if (line->glyphs.empty())
                        continue;
                    // The glyph's whole ink box, so the two dots of a
                    // diaeresis stay one image.
                    const LineGlyph& g = line->glyphs[0];
                    std::vector<std::string> rows;
                    // The box edges are inclusive, hence the <= in both loops; each row comes out
                    // right - left + 1 characters long, as markOf needs.
                    for (int y = g.top; y <= g.bottom; ++y) {
                        std::string row;
                        for (int x = g.left; x <= g.right; ++x)
                            row += line->page.get(x, y) ? '#' : '.';
                        rows.push_back(row);
                    }
                    int answer = 0;
                    const uint16_t code = markOf(rows, &answer);
                    ++all;
                    // Only the code decides a hit; the returned answer is not looked at.
                    right += code == mk.code;
                    // Setting the variable to any value, even an empty one, lists each misread
                    // rendering with its size and the code read.
                    if (std::getenv("FREE_MARK_MISSES") && code != mk.code)
                        std::printf("  %s face %d pt %.0f phase %.1f h %zu w %zu read %u\n", mk.text,
                                    static_cast<int>(face), pt, phase, rows.size(), rows[0].size(), code);
                }
        const double share = all ? 100.0 * right / all : 0.0;
        std::printf("%-3s renderings %3d read as %3u: %5.1f%%\n", mk.text, all, mk.code, share);
        if (mk.held) {
            EXPECT_GE(share, 95.0) << mk.text;
        }
    }
}

} // namespace
