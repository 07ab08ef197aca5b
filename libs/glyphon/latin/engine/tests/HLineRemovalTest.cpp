// Rule lines through characters: row codes, the run list, and underlines and
// top rules found or left alone in drawn character images.
#include "libs/glyphon/latin/engine/HLineRemoval.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

struct Img {
    int w, h;
    std::vector<uint8_t> px;
    Img(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
    uint8_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    void rect(int l, int t, int r, int b)
    {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                at(x, y) = 1;
    }
    bool rowClear(int y) const
    {
        for (int x = 0; x < w; ++x)
            if (px[static_cast<size_t>(y) * w + x])
                return false;
        return true;
    }
};

// Stems every 12 columns over rows top..bottom, so every strip holds ink.
void stems(Img& img, int top, int bottom)
{
    for (int x = 4; x + 2 < img.w; x += 12)
        img.rect(x, top, x + 2, bottom);
}

} // namespace

TEST(HLine, RowCodes)
{
    struct Case { std::vector<uint8_t> row; int code; };
    auto alternating = [](int first) {
        std::vector<uint8_t> r(32);
        for (int x = 0; x < 32; ++x)
            r[static_cast<size_t>(x)] = static_cast<uint8_t>(x <= 16 ? (x + first) % 2 : first); // 16 changes
        return r;
    };
    std::vector<uint8_t> lead5(32, 0);
    for (int x = 5; x < 32; ++x)
        lead5[static_cast<size_t>(x)] = 1; // white first, ends black, L = 5
    std::vector<uint8_t> middle(32, 0);
    for (int x = 12; x < 20; ++x)
        middle[static_cast<size_t>(x)] = 1; // L = T = 12, ink 8 > 12: b - 16
    for (const Case& c : {Case{std::vector<uint8_t>(32, 0), 0}, Case{std::vector<uint8_t>(32, 1), 128},
                          Case{alternating(0), 0}, Case{alternating(1), 128}, Case{lead5, 1 + 32},
                          Case{middle, 2 - 16 + 256}})
        EXPECT_EQ(hline::rowCode(c.row.data(), 32), c.code);
}

TEST(HLine, RunListFoldsNoise)
{
    using R = std::vector<std::pair<int, int>>;
    struct Case { std::vector<uint8_t> codes; R runs; };
    for (const Case& c : {
             Case{{5, 0, 0, 0, 128, 128, 0, 0}, R{{0, 4}, {128, 2}, {0, 2}}},        // noise at the top joins the white
             Case{{0, 0, 7, 0, 0}, R{{0, 5}}},                                        // between white: folded away
             Case{{9, 9, 7, 9, 9}, R{{9, 2}, {7, 1}, {9, 2}}},                        // between ink: kept
             Case{{0, 0, 7, 6, 0, 0}, R{{0, 2}, {7, 1}, {6, 1}, {0, 2}}},              // two in a row: kept
             Case{{0, 0, 128, 0, 0}, R{{0, 2}, {128, 1}, {0, 2}}},                    // one black row is no noise
             Case{{0, 0, 3}, R{{0, 3}}},                                              // at the end: to the previous
         }) {
        R got;
        for (auto r : hline::runsOf(c.codes))
            got.emplace_back(r.code, r.length);
        EXPECT_EQ(got, c.runs);
    }
    // Runs longer than 255 rows keep their length.
    auto tall = hline::runsOf(std::vector<uint8_t>(300, 0));
    ASSERT_EQ(tall.size(), 1u);
    EXPECT_EQ(tall[0].length, 300);
}

TEST(HLine, UnderlinesAndTopRules)
{
    struct Case {
        const char* what;
        int w, h;
        void (*draw)(Img&);
        int ud, tp;
    };
    const Case cases[] = {
        {"separated underline", 120, 30, [](Img& m) { stems(m, 5, 22); m.rect(0, 26, 119, 27); }, 1, 0},
        {"separated underline, tall", 120, 300, [](Img& m) { stems(m, 50, 230); m.rect(0, 260, 119, 279); }, 1, 0},
        {"attached underline", 120, 30, [](Img& m) { stems(m, 5, 25); m.rect(0, 26, 119, 27); }, 1, 0},
        {"top rule touching, N = 6", 112, 30, [](Img& m) { stems(m, 2, 25); m.rect(0, 0, 111, 1); }, 0, 0},
        {"top rule touching, wide", 240, 30, [](Img& m) { stems(m, 2, 25); m.rect(0, 0, 239, 1); }, 0, 1},
        {"width 47", 47, 30, [](Img& m) { stems(m, 5, 22); m.rect(0, 26, 46, 27); }, 0, 0},
        {"width 48", 48, 30, [](Img& m) { stems(m, 5, 22); m.rect(0, 26, 47, 27); }, 1, 0},
        {"no line", 120, 30, [](Img& m) { stems(m, 5, 25); }, 0, 0},
    };
    for (const Case& c : cases) {
        Img img(c.w, c.h);
        c.draw(img);
        const Img before = img;
        uint8_t ud = 9, tp = 9;
        find_h_line(img.px.data(), c.h, c.w, c.w, &ud, &tp, 32);
        EXPECT_EQ(ud, c.ud) << c.what;
        EXPECT_EQ(tp, c.tp) << c.what;
        if (!c.ud && !c.tp) {
            EXPECT_EQ(img.px, before.px) << c.what;
            continue;
        }
        // The line is gone over the full width; the stems' middles stay.
        for (int y = 0; y < c.h; ++y) {
            bool full = true;
            for (int x = 0; x < c.w; ++x)
                full = full && before.px[static_cast<size_t>(y) * c.w + x];
            if (full) {
                EXPECT_TRUE(img.rowClear(y)) << c.what << " row " << y;
            }
        }
        EXPECT_EQ(img.at(5, c.h / 2), 1) << c.what;
    }
}

TEST(HLine, AttachedUnderlineRepairsTheFeet)
{
    Img img(120, 30);
    stems(img, 5, 25);
    for (int x = 4; x + 2 < 120; x += 12)
        img.rect(x - 2, 25, x + 4, 25); // feet spread along the line
    img.rect(0, 26, 119, 27);
    uint8_t ud = 0, tp = 0;
    find_h_line(img.px.data(), 30, 120, 120, &ud, &tp, 32);
    ASSERT_EQ(ud, 1);
    for (int y = 26; y < 30; ++y)
        EXPECT_TRUE(img.rowClear(y)) << y;
    // The row above the band keeps only the columns black two rows higher.
    for (int x = 0; x < 120; ++x)
        EXPECT_EQ(img.at(x, 25), img.at(x, 24)) << x;
}

TEST(HLine, BadArgumentsChangeNothing)
{
    Img img(120, 30);
    img.rect(0, 26, 119, 27);
    const auto before = img.px;
    uint8_t ud = 7, tp = 7;
    find_h_line(img.px.data(), 30, 120, 120, &ud, &tp, 0);
    EXPECT_EQ(ud + tp, 0);
    find_h_line(img.px.data(), 30, 120, 100, &ud, &tp, 32); // stride below the width
    find_h_line(nullptr, 30, 120, 120, &ud, &tp, 32);
    find_h_line(img.px.data(), 0, 120, 120, nullptr, nullptr, 32);
    EXPECT_EQ(img.px, before);
}
