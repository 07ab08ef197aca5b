// Gap table, size ladders and the cleaning of the pixel map.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"

#include <gtest/gtest.h>

#include <random>

using namespace fretest;

namespace {

using GapTable = RecogTest;

// Writes each black run as "#." and drops the last dot when the row must end in ink: two runs give
// "#.#" with endBlack and "#.#." without. A row black at both ends has one white run more than it
// has black runs, because an empty white run is counted at each edge.
std::string alternating(int blackRuns, bool endBlack)
{
    std::string row;
    for (int k = 0; k < blackRuns; ++k)
        row += (k + 1 < blackRuns || !endBlack) ? "#." : "#";
    return row;
}

} // namespace

TEST_F(GapTable, LaddersFloorTheSmallEntriesAndFollowTheirFractions)
{
    // Hand-computed rows: H = 24 walks every entry; 5, 3 and the width of 3
    // show which entries are floored at 1.
    const int16_t h24[FRE_LADDER] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    // Height and width run independently over 1 to 30, so the small sizes where integer division
    // drops to 0 are covered on both axes. The relations tie entries to one another: for H = 24,
    // hl[10] is 24 / 3 + hl[2] = 8 + 3 = 11, the same value as in the hand-computed row.
    for (int H = 1; H <= 30; ++H) {
        for (int W = 1; W <= 30; ++W) {
            // The ladders are computed from the two sizes alone; the rest of the state stays zero
            // and no image stands behind it.
            FRE_CHAR_STATE s{};
            s.height = static_cast<int16_t>(H);
            s.width = static_cast<int16_t>(W);
            FRE_HW_feature(&s);
            const int16_t* hl = s.height_ladder;
            const int16_t* wl = s.width_ladder;
            SCOPED_TRACE(testing::Message() << "H " << H << " W " << W);
            // The floor covers entries 1 to 4 of the height ladder but 1 to 7 of the width ladder.
            // Entry 5 shows the difference: it is 0 for H = 3, the plain quotient 3 / 4, and 1 for
            // W = 3.
            for (int i = 1; i <= 4; ++i)
                EXPECT_GE(hl[i], 1);
            for (int i = 1; i <= 7; ++i)
                EXPECT_GE(wl[i], 1);
            EXPECT_EQ(hl[5], H / 4);
            EXPECT_EQ(hl[7], H / 3);
            EXPECT_EQ(hl[10], H / 3 + hl[2]);
            EXPECT_EQ(hl[16], H / 2 + hl[4]);
            EXPECT_EQ(hl[20], H - hl[2]);
            EXPECT_EQ(hl[22], H - 1);
            EXPECT_EQ(wl[8], wl[7] + 1);
            EXPECT_EQ(wl[19], W / 2 + wl[7]);
            EXPECT_EQ(wl[21], W - wl[1]);
            if (H == 24) {
                for (int i = 0; i < FRE_LADDER; ++i)
                    EXPECT_EQ(hl[i], h24[i]) << "hl[" << i << "]";
            }
            if (H == 5) {
                EXPECT_EQ(hl[1], 1);
                EXPECT_EQ(hl[5], 1);
                EXPECT_EQ(hl[7], 1);
            }
            if (H == 3) {
                EXPECT_EQ(hl[5], 0);
                EXPECT_EQ(hl[7], 1);
            }
            if (W == 3) {
                EXPECT_EQ(wl[5], 1);
            }
        }
    }
}

TEST_F(GapTable, BuildsRowsAndRefusesWhatItCannotHold)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int result;
    };
    // The result is 1 for a table that was built, 0 for an image with too many runs or bands, and
    // -1 for a blank first row. 24 black runs with ink at both ends need 25 white runs and fit; 25
    // black runs need 26 and do not.
    const std::vector<Case> cases = {
        {"24 black runs", {alternating(24, true)}, 1},
        {"25 black runs", {alternating(25, true)}, 0},
        {"blank first row", {"....", "####"}, -1},
        {"four bands", {"#", ".", "#", ".", "#", ".", "#", ".", "#"}, 1},
        {"a fifth band", {"#", ".", "#", ".", "#", ".", "#", ".", "#", ".", "#"}, 0},
        {"band open at the bottom is not counted", {"#", ".", "#", "."}, 1},
    };
    for (const Case& c : cases) {
        ByteImage img(c.rows);
        // 99 is none of the expected results, so a result that was never written cannot pass as a
        // match.
        int r = 99;
        StatePtr s = stateOf(img.image, &r);
        EXPECT_EQ(r, c.result) << c.what;
    }
    {
        ByteImage img({"#", ".", "#", ".", "#", ".", "#", ".", "#"});
        StatePtr s = stateOf(img.image);
        // Slot 0 holds the number of bands, and a pair of first and last row follows for each. The
        // blank rows here are 1, 3, 5 and 7, so slot 1 is the first row of the first band and slot
        // 8 the last row of the fourth.
        EXPECT_EQ(s->blank_bands[0], 4);
        EXPECT_EQ(s->blank_bands[1], 1);
        EXPECT_EQ(s->blank_bands[8], 7);
    }
    {
        ByteImage img({"#", "."});
        StatePtr s = stateOf(img.image);
        // A band is counted when an inked row closes it; this one runs to the bottom, so the count
        // stays 0.
        EXPECT_EQ(s->blank_bands[0], 0);
    }
    // A row black at both ends: (0, 0) first, (W, 0) last.
    ByteImage img({"##..#..##"});
    // The nine columns give the white runs (0, 0), (2, 2), (5, 2) and (9, 0), written as start and
    // length. The two empty runs keep the rule that each black run lies between two white ones.
    StatePtr s = stateOf(img.image);
    const FRE_GAP_ROW& g = s->gap_table[0];
    ASSERT_EQ(g.count, 4);
    EXPECT_EQ(g.runs[0].start, 0);
    EXPECT_EQ(g.runs[0].length, 0);
    EXPECT_EQ(g.runs[1].start, 2);
    EXPECT_EQ(g.runs[1].length, 2);
    EXPECT_EQ(g.runs[3].start, 9);
    EXPECT_EQ(g.runs[3].length, 0);
    EXPECT_EQ(g.runs[4].start, 0); // beyond the count: zero
    EXPECT_EQ(s->black_count, 5u);
}

// Byte images of any width (the row read 16 pixels at a time and in 64-bit
// words), ink of any byte value, padding bytes past the width full of ink,
// rows of a few long runs and rows of too many: each row's white runs, the
// pixel map, the black count and the blank bands are those of the plain
// rule, pixel by pixel, and a row of too many runs refuses the image.
TEST_F(GapTable, ByteImageRowsHoldTheRunsOfThePlainRule)
{
    // the plain rule's white runs of one row, or none when it needs more
    // than FRE_MAX_RUNS
    auto plainRuns = [](const std::vector<bool>& ink) {
        // The list starts with one run at column 0, so even a blank row has a run. Ink closes the
        // last run and the return to white opens the next: "#..#" gives (0, 0), (1, 2) and (4, 0).
        std::vector<FRE_RUN> runs{{0, 0, 0}};
        const int w = static_cast<int>(ink.size());
        for (int c = 0; c < w; ++c) {
            if (ink[c] && (c == 0 || !ink[c - 1]))
                runs.back().length = static_cast<int16_t>(c - runs.back().start);
            if (!ink[c] && c > 0 && ink[c - 1])
                runs.push_back({static_cast<int16_t>(c), 0, 0});
        }
        // The right edge ends the row in one of two ways: after ink an empty run is added at
        // column w, otherwise the open run is stretched to the edge. ".#." therefore ends with (2,
        // 1).
        if (w > 0 && ink[w - 1])
            runs.push_back({static_cast<int16_t>(w), 0, 0});
        else
            runs.back().length = static_cast<int16_t>(w - runs.back().start);
        // An empty list can stand for a refusal because an accepted row has at least one run.
        if (runs.size() > FRE_MAX_RUNS)
            runs.clear();
        return runs;
    };
    // The fixed seed makes the generator give the same sequence on each run, so a failing width
    // and trial can be reproduced.
    std::mt19937 rng(20261230);
    // Most widths sit on or next to multiples of 16, 32 and 64, where a row read in blocks changes
    // from full blocks to a remainder.
    const int widths[] = {1, 2, 3, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100, 127, 128, 129, 200, 301};
    int refused = 0;
    for (int w : widths) {
        for (int trial = 0; trial < 12; ++trial) {
            const int h = 1 + static_cast<int>(rng() % 9);
            const int stride = w + static_cast<int>(rng() % 20);
            // The 32 bytes after the last row keep a 16-byte read that begins inside that row
            // within the vector.
            std::vector<uint8_t> pixels(static_cast<size_t>(stride) * h + 32, 0);
            std::vector<std::vector<bool>> ink(h, std::vector<bool>(w, false));
            for (int r = 0; r < h; ++r) {
                // The alternating mode reaches the run limit by width: 47 columns hold 24 black
                // runs and need 25 white ones, which fit, while 63 columns hold 32 black runs and
                // are refused.
                const int mode = static_cast<int>(rng() % 4); // 0 paper, 1 long runs, 2 speckled, 3 alternating
                bool on = rng() % 2 == 0;
                int left = 0;
                for (int c = 0; c < w; ++c) {
                    // The counter starts at 0, so the colour flips at column 0 already. A drawn
                    // value n keeps the colour for n further columns, which makes runs of 1 to 12
                    // columns.
                    if (mode == 1 && left-- <= 0) {
                        on = !on;
                        left = static_cast<int>(rng() % 12);
                    }
                    const bool black = mode == 1 ? on : mode == 2 ? rng() % 3 == 0 : mode == 3 ? c % 2 == 0 : false;
                    ink[r][c] = black;
                }
                if (r == 0) // no blank first row: that refusal has its own case
                    ink[0][w / 2] = true;
                for (int c = 0; c < stride; ++c)
                    pixels[static_cast<size_t>(r) * stride + c] =
                        c >= w ? 0xFF : ink[r][c] ? static_cast<uint8_t>(1 + rng() % 255) : 0;
            }
            OCN_CHAR_IMAGE image{};
            image.pixels = pixels.data();
            image.bits = 8;
            image.width = static_cast<int16_t>(w);
            image.height = static_cast<int16_t>(h);
            image.row_bytes = static_cast<int16_t>(stride);
            int result = 99;
            StatePtr s = stateOf(image, &result);
            SCOPED_TRACE(testing::Message() << "width " << w << " trial " << trial);
            uint32_t black = 0;
            std::vector<std::pair<int, int>> bands;
            int open = -1;
            int expected = 1;
            // The expected result is worked out while the rows are compared, and the walk ends at
            // the first refusal. Rows ahead of the refusing one are still checked, though the
            // image as a whole is refused.
            for (int r = 0; r < h && expected == 1; ++r) {
                const std::vector<FRE_RUN> runs = plainRuns(ink[r]);
                if (runs.empty()) {
                    expected = 0;
                    break;
                }
                const FRE_GAP_ROW& g = s->gap_table[r];
                ASSERT_EQ(g.count, static_cast<int>(runs.size())) << "row " << r;
                // The slots past the count are compared too and must be zero, so nothing left over
                // can be taken for a run.
                for (int k = 0; k < FRE_MAX_RUNS; ++k) {
                    const FRE_RUN want = k < g.count ? runs[k] : FRE_RUN{0, 0, 0};
                    EXPECT_EQ(g.runs[k].start, want.start) << "row " << r << " run " << k;
                    EXPECT_EQ(g.runs[k].length, want.length) << "row " << r << " run " << k;
                    EXPECT_EQ(g.runs[k].label, 0) << "row " << r << " run " << k;
                }
                for (int c = 0; c < w; ++c) {
                    EXPECT_EQ(px(s.get(), r, c), ink[r][c] ? 1 : 0) << "row " << r << " column " << c;
                    black += ink[r][c];
                }
                // A row with ink has at least two white runs, so a single run means a blank row.
                const bool blank = runs.size() == 1;
                // The limit is tested when a band opens, not when it closes, so a fifth band
                // refuses the image even if it would reach the bottom.
                if (blank && open < 0) {
                    if (bands.size() >= FRE_MAX_BANDS)
                        expected = 0;
                    open = r;
                } else if (!blank && open >= 0) {
                    bands.emplace_back(open, r - 1);
                    open = -1;
                }
            }
            ASSERT_EQ(result, expected);
            if (expected != 1) {
                // With at most nine rows and ink in row 0, only four separate bands fit, at rows
                // 1, 3, 5 and 7. The refusals counted here therefore come from rows with too many
                // runs.
                ++refused;
                continue;
            }
            EXPECT_EQ(s->black_count, black);
            ASSERT_EQ(s->blank_bands[0], static_cast<int>(bands.size()));
            for (size_t k = 0; k < bands.size(); ++k) {
                EXPECT_EQ(s->blank_bands[1 + 2 * k], bands[k].first) << "band " << k;
                EXPECT_EQ(s->blank_bands[2 + 2 * k], bands[k].second) << "band " << k;
            }
        }
    }
    EXPECT_GT(refused, 0) << "some image needs a 26th run in a row";
}

// The reset before the search for loops and bays clears the label of every
// run slot of every row of the character, counted or not, and nothing else:
// not the runs' starts and lengths, not the rows' counts, not the rows past
// the character's height.
TEST_F(GapTable, ResetClearsEveryLabelOfTheRowsAndNothingElse)
{
    ByteImage img({"#..#..#", "#.....#", "#######"});
    StatePtr s = stateOf(img.image);
    const int H = s->height;
    ASSERT_EQ(H, 3);
    // every field of the rows set, the labels included, and one row more
    // (the state's table is as tall as the image: its height drops by one)
    s->height = 2;
    for (int r = 0; r < H; ++r) {
        // The values differ by row, slot and field, so a write to the wrong place shows up: row 1,
        // run 3 holds start 1003, length -4 and label 10. No label is 0 before the reset.
        FRE_GAP_ROW& g = s->gap_table[r];
        g.count = static_cast<int16_t>(100 + r);
        for (int k = 0; k < FRE_MAX_RUNS; ++k)
            g.runs[k] = FRE_RUN{static_cast<int16_t>(1000 * r + k), static_cast<int16_t>(-1 - k),
                                static_cast<int16_t>(7 + k)};
    }
    FRE_reset_center_feature(s.get());
    for (int r = 0; r < H; ++r) {
        const FRE_GAP_ROW& g = s->gap_table[r];
        EXPECT_EQ(g.count, 100 + r) << "row " << r;
        for (int k = 0; k < FRE_MAX_RUNS; ++k) {
            EXPECT_EQ(g.runs[k].start, 1000 * r + k) << "row " << r << " run " << k;
            EXPECT_EQ(g.runs[k].length, -1 - k) << "row " << r << " run " << k;
            // Row 2 lies past the lowered height and must keep its labels, which shows that the
            // reset goes by the state's height.
            EXPECT_EQ(g.runs[k].label, r < 2 ? 0 : 7 + k) << "row " << r << " run " << k;
        }
    }
    EXPECT_EQ(s->loops->count, 0);
    EXPECT_EQ(s->kern_regions[0].kind, 0);
}

TEST_F(GapTable, BadImagesAreRefusedWithoutReadingOutside)
{
    ByteImage img = ByteImage::solid(4, 10);
    struct Case {
        const char* what;
        int bits, width, height, stride;
        bool nullPixels;
    };
    // The cases break the image header in one respect each. A one-bit row of 17 pixels needs three
    // bytes, so a stride of 2 is too small, just as 9 is for ten byte pixels.
    const Case cases[] = {
        {"depth 4", 4, 10, 4, 10, false},  {"depth 0", 0, 10, 4, 10, false},
        {"stride too small", 8, 10, 4, 9, false}, {"one-bit stride too small", 1, 17, 4, 2, false},
        {"null pixels", 8, 10, 4, 10, true}, {"width 0", 8, 0, 4, 10, false},
        {"height -1", 8, 10, -1, 10, false},
    };
    for (const Case& c : cases) {
        // The copy shares its pixel pointer with img; only the header fields are changed.
        OCN_CHAR_IMAGE bad = img.image;
        bad.bits = static_cast<uint8_t>(c.bits);
        bad.width = static_cast<int16_t>(c.width);
        bad.height = static_cast<int16_t>(c.height);
        bad.row_bytes = static_cast<int16_t>(c.stride);
        if (c.nullPixels)
            bad.pixels = nullptr;
        // The state is given the size of the intact image and initialised first, so the refusal
        // comes from the bad header and not from an unprepared state.
        StatePtr s(FRE_new_state());
        s->height = 4;
        s->width = 10;
        CharOCRInit(s.get());
        EXPECT_EQ(FRE_bit_to_gap(&bad, s.get()), -1) << c.what;
        OCN_CHAR rec{};
        rec.box = {0, 0, 9, 3};
        const int16_t metrics[3] = {10, 15, 14};
        EXPECT_EQ(FRE_RecogChar(&bad, &rec, 0, metrics, 0, 1), 0) << c.what;
        OCN_CHAR_IMAGE out{};
        EXPECT_EQ(AdjustCharData(&bad, &out, nullptr), 0u) << c.what;
    }
}

TEST_F(GapTable, WhiteHoleInsideAStrokeIsFilledUnlessItReachesTheTop)
{
    // A ring with a one-pixel hole in its lower stroke; the hole meets the
    // enclosed white above it.
    const std::vector<std::string> closed = {
        "##########", "##########", "##......##", "##......##",
        "####.#####", "##########", "##########", "##########"};
    std::vector<std::string> open = closed;
    open[0] = "###....###";
    open[1] = "###....###";
    // The cast is needed because closed is const and open is not: a braced list in a range-for
    // must hold pointers of one type. The address then tells the two cases apart.
    for (const std::vector<std::string>* rows : {&closed, static_cast<const std::vector<std::string>*>(&open)}) {
        ByteImage img(*rows);
        StatePtr s = stateOf(img.image);
        const int r = FRE_fax_white_noise_eliminate(s.get());
        if (rows == &closed) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(px(s.get(), 4, 4), 1);
            // Once the hole is filled, row 4 is solid and keeps only the empty runs at its two
            // edges, so the gap table has followed the pixel map.
            EXPECT_EQ(s->gap_table[4].count, 2);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(px(s.get(), 4, 4), 0);
        }
    }
}

TEST_F(GapTable, LoneBlackSpeckIsErasedAndStrokesStay)
{
    ByteImage img({"##........", "##........", "##........", "##........", "##....#...",
                   "##........", "##........", "##........", "##........", "##........"});
    StatePtr s = stateOf(img.image);
    EXPECT_EQ(FRE_fax_black_noise_eliminate(s.get()), 1);
    EXPECT_EQ(px(s.get(), 4, 6), 0);
    // Row 4 had three white runs, (0, 0), (2, 4) and (7, 3); without the speck the last two join
    // into (2, 8).
    EXPECT_EQ(s->gap_table[4].count, 2);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(px(s.get(), r, 0), 1);

    ByteImage three({"#..", "#..", "#.."});
    StatePtr t = stateOf(three.image);
    EXPECT_EQ(FRE_fax_low_quality_convert(t.get(), 0), 0); // fewer than 4 rows
}

TEST_F(GapTable, FillDrawsLinesAsSpecified)
{
    struct Case {
        int r1, c1, r2, c2;
        std::vector<std::pair<int, int>> set;
    };
    // Direction matters on a row: going left from column 5 to 2 sets the end point alone, and a
    // line of no length sets nothing, while a column is drawn upwards in full. The slanted line
    // spreads seven columns over three rows, with row = column / 3.
    const std::vector<Case> cases = {
        {2, 5, 2, 2, {{2, 2}}},
        {2, 3, 2, 3, {}},
        {1, 1, 1, 4, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {4, 2, 1, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {0, 0, 2, 6, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> map(8 * 8, 0);
        fill(map.data(), 8, c.r1, c.c1, c.r2, c.c2);
        std::vector<uint8_t> want(8 * 8, 0);
        for (auto [r, col] : c.set)
            want[r * 8 + col] = 1;
        // The whole map is compared, so a pixel set off the line fails as well as a missing one.
        EXPECT_EQ(map, want) << c.r1 << "," << c.c1 << " -> " << c.r2 << "," << c.c2;
    }
}

TEST_F(GapTable, FillGapBridgesAShortBreakInAStroke)
{
    // The break is two columns wide and gets bridged; the second image has five white columns, and
    // its middle one must stay white under the same arguments.
    ByteImage img({"###..###", "###..###", "###..###"});
    StatePtr s = stateOf(img.image);
    FRE_fill_gap(2, 2, 1, 1, 1, s->width, s->height, s->pixel_map);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(px(s.get(), 0, c), 1) << c;
    ByteImage wide({"##.....##"});
    StatePtr w = stateOf(wide.image);
    FRE_fill_gap(2, 2, 1, 1, 1, w->width, w->height, w->pixel_map);
    EXPECT_EQ(px(w.get(), 0, 4), 0);
}

TEST_F(GapTable, RestructAndParameterTrimRows)
{
    ByteImage img({"#.", "..", "##", "##", "##", "..", "#."});
    StatePtr s = stateOf(img.image);
    EXPECT_EQ(FRE_restruct_image_gap_tab(s.get(), 3, 2), 0u);
    // Both row numbers are inclusive: rows 2 to 4 leave a height of 3. Ladder entry 22 is the
    // height less 1, so its value 2 shows that the ladder was rebuilt for the new height.
    EXPECT_EQ(FRE_restruct_image_gap_tab(s.get(), 2, 4), 1u);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(s->top_offset, 2);
    EXPECT_EQ(s->height_ladder[22], 2);
    EXPECT_EQ(px(s.get(), 0, 1), 1);

    // parameter: specks of one or two rows narrower than 3 columns go, a
    // small first block goes with cut top.
    ByteImage p({"#.....", "......", "######", "######", "######", "######", "......", "..#..."});
    // Rows 2 to 5 are the solid block that remains, hence height 4 and top offset 2.
    StatePtr t = stateOf(p.image);
    EXPECT_EQ(parameter(t.get(), t->width, 1, 1), 1u);
    EXPECT_EQ(t->height, 4);
    EXPECT_EQ(t->top_offset, 2);
    ByteImage blank({"#...."}); // narrower than 6: its last rows are no ink
    StatePtr u = stateOf(blank.image);
    parameter(u.get(), u->width, 0, 0);
    EXPECT_EQ(u->height, 0);
    EXPECT_EQ(u->width, 0);
}
