// Shape key, side profiles, loops, bays, kern regions and black parts on
// drawn bitmaps.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using ShapeKey = RecogTest;

// The walls are two columns thick and the top and bottom one row, so the hole is h - 2 rows by w -
// 4 columns. w must be at least 4: below that, w - 4 turns into a huge string length and the
// constructor throws.
std::vector<std::string> ring(int h, int w)
{
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        if (r == 0 || r == h - 1)
            rows.push_back(std::string(w, '#'));
        else
            rows.push_back("##" + std::string(w - 4, '.') + "##");
    }
    return rows;
}

// Parts are joined without a blank row, so stacked rings stay one connected glyph: two of ring(7,
// 10) give 14 rows with holes in rows 1 to 5 and 8 to 12. The parts need equal widths to form a
// rectangular bitmap.
std::vector<std::string> stack(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> rows;
    for (auto& p : parts)
        rows.insert(rows.end(), p.begin(), p.end());
    return rows;
}

// Plain copies of the answers, so a test can compare them after the image and the state behind
// them are gone.
struct Features {
    int collected;
    int16_t key, center;
    int loops, deepTop, deepBottom, shallowTop, kerns, defect;
};

Features featuresOf(const std::vector<std::string>& rows)
{
    ByteImage img(rows);
    StatePtr s = stateOf(img.image);
    Features f{};
    // The result is stored and not acted on, because a refused glyph still leaves a key worth
    // checking: five loops give 0 here and a key of -2.
    f.collected = FRE_coll_feature(s.get());
    f.key = s->shape_key;
    FRE_center_key(s.get(), &f.center);
    f.loops = s->loops->count;
    f.deepTop = s->deep_top_bays->count;
    f.deepBottom = s->deep_bottom_bays->count;
    f.shallowTop = s->shallow_top_bays->count;
    f.kerns = s->kern_count;
    f.defect = s->defect_mark;
    return f;
}

} // namespace

TEST_F(ShapeKey, RegionsGiveTheirCenterValuesAndKeys)
{
    const std::vector<std::string> o = {"..######..", ".##....##.", "##......##", "##......##", "##......##",
                                        "##......##", "##......##", "##......##", "##......##", "##......##",
                                        ".##....##.", "..######.."};
    // Twelve rows with a closed top; the white between the legs opens at the bottom, which makes
    // the one deep bottom bay checked at the end.
    std::vector<std::string> n = {"#.#####...", "##.....##."};
    for (int r = 0; r < 10; ++r)
        n.push_back("##......##");
    const auto eight = stack({ring(7, 10), ring(7, 10)});
    // The bay is rows 0 to 3 and the loop rows 5 and 6, with the full row 4 between them. Together
    // they give 31, a value of their own.
    const std::vector<std::string> loopUnderBay = {"##....##", "##....##", "##....##", "##....##",
                                                   "########", "##....##", "##....##", "########"};
    const std::vector<std::string> i = {"###", "###", "...", "...", "###", "###", "###", "###", "###", "###"};
    // Each column holds ink in some row, so no white column parts the strokes, yet the slanted
    // white between them runs from top to bottom. That makes both the center value and the key -1.
    const std::vector<std::string> kerned = {"#....#....", ".#....#...", "..#....#..", "...#....#.",
                                             "....#....#"};
    const auto five = stack({ring(4, 8), ring(4, 8), ring(4, 8), ring(4, 8), ring(4, 8)});
    // Three white pixels in one row are already a loop, while the single pixel of the next glyph
    // is none.
    const std::vector<std::string> oneRowLoop = {"#####", "#...#", "#####"};
    const std::vector<std::string> pinhole = {"#####", "##.##", "#####"};
    // The notch is 2 rows deep in a glyph of 16 rows, which puts it among the shallow bays; it
    // leaves the center value at 0.
    std::vector<std::string> shallow = {"######..######", "######..######"};
    for (int r = 0; r < 14; ++r)
        shallow.push_back(std::string(14, '#'));
    // The white of row 2 leaves the glyph on both sides and is joined through row 1, so one region
    // crosses the whole width and cuts the top off from the rest.
    const std::vector<std::string> throughSides = {"########", "##....##", "...##...", "########",
                                                   "########", "########", "########", "########"};
    struct Case {
        const char* what;
        const std::vector<std::string>& rows;
        int collected;
        // A loop may give any value from 9 to 11, so the check is a range; equal bounds ask for
        // one exact value, and -9 in centerLo switches the check off.
        int centerLo, centerHi;
        int key; // -9: not checked
    };
    const Case cases[] = {
        {"o", o, 1, 9, 11, -9},
        {"n", n, 1, 2, 2, -9},
        {"8", eight, 1, 14, 14, -9},
        {"a loop under a deep top bay", loopUnderBay, 1, 31, 31, -9},
        {"i: a blank band", i, 1, 0, 0, 0},
        {"kerned strokes", kerned, 1, -1, -1, -1},
        {"five loops", five, 0, -9, -9, -2},
        {"one-row loop of three", oneRowLoop, 1, 9, 11, -9},
        {"one-row hole of one", pinhole, 1, 0, 0, -9},
        {"shallow top bay", shallow, 1, 0, 0, -9},
        {"white through both sides", throughSides, 1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        const Features f = featuresOf(c.rows);
        EXPECT_EQ(f.collected, c.collected) << c.what;
        if (c.centerLo != -9) {
            EXPECT_GE(f.center, c.centerLo) << c.what;
            EXPECT_LE(f.center, c.centerHi) << c.what;
        }
        if (c.key != -9) {
            EXPECT_EQ(f.key, c.key) << c.what;
        }
    }
    EXPECT_EQ(featuresOf(oneRowLoop).loops, 1);
    EXPECT_EQ(featuresOf(pinhole).loops, 0);
    EXPECT_EQ(featuresOf(shallow).shallowTop, 1);
    EXPECT_EQ(featuresOf(shallow).deepTop, 0);
    const Features sides = featuresOf(throughSides);
    EXPECT_EQ(sides.kerns, 1);
    EXPECT_EQ(sides.defect, 0) << "exactly two side openings: no defect mark";
    EXPECT_EQ(featuresOf(n).deepBottom, 1);
}

TEST_F(ShapeKey, EightRightSlopeChangesCarryIntoTheThousands)
{
    std::vector<std::string> rows;
    // Nine blocks of three rows, 20 and 10 columns wide in turn, move the right edge at eight
    // borders while the left edge stays straight.
    for (int block = 0; block < 9; ++block)
        for (int r = 0; r < 3; ++r)
            rows.push_back(block % 2 == 0 ? std::string(20, '#') : std::string(10, '#') + std::string(10, '.'));
    ByteImage img(rows);
    StatePtr s = stateOf(img.image);
    ASSERT_EQ(FRE_coll_feature(s.get()), 1);
    // Entry 10 of the profile holds the number of slope changes, not a column.
    EXPECT_EQ(s->right_profile[10], 8);
    int16_t right = 0, left = 0;
    FRE_right_key(s.get(), &right);
    FRE_left_key(s.get(), &left);
    EXPECT_EQ(right, 13);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(s->shape_key, 2300) << "left 1 and right 13: 1000 + 1300";
    // A right value above 9 spills into the place of the left value: 1 * 1000 + 13 * 100 equals 2
    // * 1000 + 3 * 100. Code that splits a key into digits cannot tell the two shapes apart.
    EXPECT_EQ(FRE_cal_key(s.get(), 2, 3, 0), 2300) << "the same key as left 2 with right 3";
}

TEST_F(ShapeKey, BlackPartsAreCountedOrderedAndLimited)
{
    // three parts of areas 4, 1 and 2
    ByteImage three({"##..#..#", "##.....#"});
    StatePtr s = stateOf(three.image);
    ASSERT_EQ(FRE_coll_black_part(s.get()), 1);
    EXPECT_EQ(s->black_parts->count, 3);
    EXPECT_EQ(s->black_parts->parts[0].area, 4);
    // order lists part indexes by rising area, here 1, 2, 4 for parts 1, 2, 0, and 0xFFFF ends the
    // list. The parts themselves stay in the order they were found.
    EXPECT_EQ(s->black_parts->order[0], 1);
    EXPECT_EQ(s->black_parts->order[1], 2);
    EXPECT_EQ(s->black_parts->order[2], 0);
    EXPECT_EQ(s->black_parts->order[3], 0xFFFF);
    // nine specks
    ByteImage nine({"#.#.#.#.#.#.#.#.#"});
    StatePtr t = stateOf(nine.image);
    // Nine parts are refused with 0, so the return value must be checked before the list is used.
    EXPECT_EQ(FRE_coll_black_part(t.get()), 0);
    // a diagonal is one part (eight-connected); a large spiral needs far more
    // than 128 pending runs and stays one part
    ByteImage diagonal({"#...", ".#..", "..#.", "...#"});
    StatePtr d = stateOf(diagonal.image);
    ASSERT_EQ(FRE_coll_black_part(d.get()), 1);
    EXPECT_EQ(d->black_parts->count, 1);
    EXPECT_EQ(d->black_parts->parts[0].area, 4);
    // bars joined by rows of 24 teeth: each bar leaves 23 teeth pending
    std::string teeth;
    // The first tooth has no gap before it, so the row is 24 teeth and 23 gaps, 47 columns, with
    // ink at both ends.
    for (int k = 0; k < 24; ++k)
        teeth += k ? ".#" : "#";
    std::vector<std::string> comb;
    for (int r = 0; r < 40; ++r)
        comb.push_back(r % 2 ? teeth : std::string(teeth.size(), '#'));
    ByteImage tall(comb);
    StatePtr c = stateOf(tall.image);
    ASSERT_EQ(FRE_coll_black_part(c.get()), 1);
    EXPECT_EQ(c->black_parts->count, 1);
    // Twenty full bars of 47 and twenty rows of 24 teeth make 940 + 480 = 1420 pixels. The full
    // area shows that no pending run was dropped, which the part count alone would not.
    EXPECT_EQ(c->black_parts->parts[0].area, 20 * 47 + 20 * 24);
}

TEST_F(ShapeKey, LargeRegionIsExploredWhole)
{
    // A tall loop whose inside alternates open rows and rows of 11 teeth:
    // each open row leaves 11 more runs pending, far beyond 128.
    std::string teeth;
    // The row starts and ends white, giving 12 gaps around 11 teeth in 23 columns, so each tooth
    // row can be entered from the open row above at 12 places.
    for (int k = 0; k < 12; ++k)
        teeth += k ? "#." : ".";
    const std::string open(teeth.size(), '.');
    std::vector<std::string> rows{std::string(teeth.size() + 4, '#')};
    // Odd rows are open and even rows have teeth. The 29 open rows, at 11 runs each, add up to 319
    // pending runs.
    for (int r = 1; r <= 58; ++r)
        rows.push_back("##" + (r % 2 ? open : teeth) + "##");
    rows.push_back(std::string(teeth.size() + 4, '#'));
    ByteImage img(rows);
    StatePtr s = stateOf(img.image);
    int16_t center = 0;
    ASSERT_EQ(FRE_coll_center(s.get(), &center), 1);
    ASSERT_EQ(s->loops->count, 1);
    EXPECT_EQ(s->loops->regions[0].first_row, 1);
    // Row 58 is the last one inside the frame; a search that dropped runs could stop higher up or
    // split the white into several loops.
    EXPECT_EQ(s->loops->regions[0].last_row, 58);
}
