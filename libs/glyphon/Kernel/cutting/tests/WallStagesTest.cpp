// The wall scores and their removal: interpolation, the gap-pair table, the
// merge veto, saturation, the English-word scores, the removal's first
// wall, size correction and regrouping, and the fix-cut factors by page.
#include "CuttingTestPage.h"

namespace cuttest {
namespace {

// The fixture adds hand-built lines to the base class, so each test states its own boxes and
// walls. A character's cWall is the wall between it and its predecessor, so entry 0 of a wall list
// stands before the whole line.
class WallStages : public CuttingTest {
protected:
    // A line of characters at the given along-line boxes (horizontal), each
    // with one component, walls as given.
    OCR_LINE* lineOf(const std::vector<Box>& boxes, const std::vector<int>& walls, int presentHigh = 40)
    {
        OCR_LINE* l = line_alloc();
        l->nDirection = OCR_DIR_HORIZONTAL;
        l->nPresentHigh = presentHigh;
        // The address of the link to fill next is kept, so characters are appended in box order
        // and the first one needs no special case.
        OCR_CHAR** tail = &l->lpChar;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            OCR_CHAR* c = char_alloc();
            // Box edges are inclusive, which is why the sizes below add 1: left 0 and right 18
            // make a width of 19.
            c->coord = c->ori_coord = {b.left, b.top, b.right, b.bottom};
            c->nWidth = b.right - b.left + 1;
            c->nHeight = b.bottom - b.top + 1;
            c->lpCpnt = component(b);
            // Boxes beyond the end of the wall list get a wall of 0. Values are narrowed to
            // int8_t, so they have to lie in -128..127.
            c->cWall = static_cast<int8_t>(i < walls.size() ? walls[i] : 0);
            c->nType = 1;
            *tail = c;
            tail = &c->lpNext;
        }
        // The caller owns the line and gives it back with line_free; some tests then check that no
        // character is left alive.
        return l;
    }
    // Size averages with both confidences at 1. Pitch, gap and their confidence stay 0, so a test
    // that needs them has to fill them in itself.
    static AVG_PARA averages(int width, int height)
    {
        AVG_PARA a{};
        a.avg_width = width;
        a.avg_height = height;
        a.width_conf = a.height_conf = 1;
        a.line_size = height;
        return a;
    }
};

TEST_F(WallStages, Interpolation)
{
    struct Case {
        int s0, s1, x0, x1, x, r;
    };
    // The expected scores are s0 plus an offset cut toward zero, not rounded. At x = 96 the offset
    // is -4 * 26 / 27 = -3.85, which becomes -3 and gives -7; at x = 249 it is 12 * 124 / 125 =
    // 11.9, which becomes 11 and gives 15.
    const Case cases[] = {{-4, -8, 70, 97, 70, -4}, {-4, -8, 70, 97, 84, -6}, {-4, -8, 70, 97, 96, -7},
                          {0, 4, 115, 125, 120, 2},  {4, 16, 125, 250, 249, 15}, {-8, 0, 102, 115, 108, -5}};
    for (const Case& k : cases)
        EXPECT_EQ(get_wscore(static_cast<int8_t>(k.s0), static_cast<int8_t>(k.s1), k.x0, k.x1, k.x), k.r) << k.x;
}

TEST_F(WallStages, GapPairTable)
{
    // lo 8, hi 12: small 4, middle 10, large 20; 30 is more than twice hi.
    struct Case {
        int g1, g2, s1, s2;
    };
    // The table is not symmetric: a small gap before a large one scores -4, but a small gap after
    // a large one only -2. Beyond twice hi the large side gains another 4, so gaps of 30 and 4
    // give 8 and -2.
    const Case cases[] = {{4, 4, -2, -2},   {4, 10, -2, 2},  {4, 20, -4, 4},  {10, 4, 2, -2}, {10, 10, 0, 0},
                          {10, 20, 2, 4},   {20, 4, 4, -2},  {20, 10, 4, 2},  {20, 20, 4, 4},
                          {30, 4, 4 + 4, -2}, {4, 30, -4, 4 + 4}};
    for (const Case& k : cases) {
        // 99 is no score of the table, so an output that the call leaves unwritten shows up as a
        // failure.
        int8_t s1 = 99, s2 = 99;
        get_score_by_gap(k.g1, k.g2, 8, 12, &s1, &s2);
        EXPECT_EQ(s1, k.s1) << k.g1 << "," << k.g2;
        EXPECT_EQ(s2, k.s2) << k.g1 << "," << k.g2;
    }
    // With both limits 0 there is nothing to compare the gaps with; the scores must still be
    // written, as 0 over the 9.
    int8_t s1 = 9, s2 = 9;
    get_score_by_gap(30, 30, 0, 0, &s1, &s2);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
}

TEST_F(WallStages, MergeVetoes)
{
    struct Case {
        const char* name;
        Box a, b;
        int markA, markB, dir, veto;
    };
    // Both pieces need a high enough mark for the reading veto: 24 with 32 stops the merge, 24
    // with 16 does not. The sparse pair fills 50 of the 1600 pixels of its common box. The last
    // two cases hold the same boxes in opposite order, and only the small piece coming first is
    // vetoed.
    const Case cases[] = {
        {"two halves of a square", {0, 0, 18, 39}, {21, 0, 39, 39}, 0, 0, OCR_DIR_HORIZONTAL, 0},
        {"both read with mark 24", {0, 0, 18, 39}, {21, 0, 39, 39}, 24, 32, OCR_DIR_HORIZONTAL, 1},
        {"one read with mark 24", {0, 0, 18, 39}, {21, 0, 39, 39}, 24, 16, OCR_DIR_HORIZONTAL, 0},
        {"sparse pair", {0, 0, 4, 4}, {35, 35, 39, 39}, 0, 0, OCR_DIR_HORIZONTAL, 1},
        {"small piece upper left", {0, 0, 7, 7}, {5, 5, 39, 39}, 0, 0, OCR_DIR_HORIZONTAL, 1},
        {"small piece lower right", {0, 0, 34, 34}, {32, 32, 39, 39}, 0, 0, OCR_DIR_HORIZONTAL, 1},
        {"small piece upper right, vertical", {0, 5, 34, 39}, {32, 0, 39, 7}, 0, 0, OCR_DIR_VERTICAL, 0},
        {"small piece upper right before, vertical", {32, 0, 39, 7}, {0, 5, 34, 39}, 0, 0, OCR_DIR_VERTICAL, 1},
    };
    for (const Case& k : cases) {
        // Everything but box, size and mark stays zero, so the verdict cannot come from components
        // or codes.
        OCR_CHAR a{}, b{};
        a.coord = {k.a.left, k.a.top, k.a.right, k.a.bottom};
        b.coord = {k.b.left, k.b.top, k.b.right, k.b.bottom};
        a.nWidth = k.a.right - k.a.left + 1;
        a.nHeight = k.a.bottom - k.a.top + 1;
        b.nWidth = k.b.right - k.b.left + 1;
        b.nHeight = k.b.bottom - k.b.top + 1;
        a.cMark = static_cast<int8_t>(k.markA);
        b.cMark = static_cast<int8_t>(k.markB);
        EXPECT_EQ(donot_merge(&a, &b, k.dir), k.veto) << k.name;
    }
    // A missing partner counts as a veto, so the last character of a line can be passed with its
    // null successor.
    OCR_CHAR one{};
    EXPECT_EQ(donot_merge(&one, nullptr, OCR_DIR_HORIZONTAL), 1);
}

TEST_F(WallStages, EnglishWordsAndSaturation)
{
    // Two read capitals: 12 on the wall before the first, 16 between them,
    // 12 after (on a wall of 120, which stops at 127 instead of wrapping to
    // -124); 6 on the walls one further out.
    OCR_LINE* l = lineOf({{0, 0, 39, 39}, {50, 0, 69, 39}, {75, 0, 94, 39}, {110, 0, 149, 39}, {160, 0, 199, 39}},
                         {0, 0, 0, 120, 0});
    OCR_CHAR* a = l->lpChar->lpNext;
    OCR_CHAR* b = a->lpNext;
    // Codes of single-byte letters are stored negated: -65 is 'A', -66 is 'B' and, further down,
    // -97 is 'a'.
    a->Code[0] = -65;
    b->Code[0] = -66;
    a->cMark = b->cMark = 32;
    check_wall_by_english_word(l, nullptr);
    const auto c = chars(l);
    EXPECT_EQ(c[0]->cWall, 6);
    EXPECT_EQ(c[1]->cWall, 12);
    EXPECT_EQ(c[2]->cWall, 16);
    EXPECT_EQ(c[3]->cWall, 127);
    EXPECT_EQ(c[4]->cWall, 6);
    // Not read: 4, 2, 1 on each side.
    OCR_LINE* u = lineOf({{0, 0, 39, 39}, {50, 0, 69, 39}, {110, 0, 149, 39}}, {0, 0, -128});
    u->lpChar->lpNext->Code[0] = -97;
    check_wall_by_english_word(u, nullptr);
    EXPECT_EQ(chars(u)[0]->cWall, 2);
    EXPECT_EQ(chars(u)[1]->cWall, 4);
    EXPECT_EQ(chars(u)[2]->cWall, -124);
    line_free(l);
    line_free(u);
}

TEST_F(WallStages, RemovalMergesAcrossWeakWallsOnly)
{
    // S is 1.1 times the average size. The two halves span 40 px and fit; the pair named too wide
    // spans 70 px and must stay apart although its wall is just as weak.
    AVG_PARA avg = averages(40, 40); // S = 44
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        std::vector<int> walls;
        int t1, t2, t3, t4, regroup;
        size_t cells;
    };
    // The four thresholds are the same in every row, so the outcome depends on boxes and walls
    // alone. With weak neighbours the wall of -20 stays because the -3 on either side is below the
    // -2 needed. The end of the line does not block a merge: the two-character rows have no wall
    // after the second piece.
    const Case cases[] = {
        // The first wall is never removed, however low.
        {"first wall", {{0, 0, 18, 39}, {21, 0, 39, 39}}, {-64, 10}, -10, 5, -14, -2, 0, 2},
        {"two halves", {{0, 0, 18, 39}, {21, 0, 39, 39}}, {16, -20}, -10, 5, -14, -2, 0, 1},
        {"halves, neighbours weak", {{0, 0, 18, 39}, {21, 0, 39, 39}, {50, 0, 89, 39}}, {-3, -20, -3}, -10, 5, -14, -2,
         0, 3},
        {"too wide to merge", {{0, 0, 30, 39}, {33, 0, 69, 39}}, {16, -20}, -10, 5, -14, -2, 0, 2},
        // A wall of -14 needs -2 on its neighbours; at 1.2 S (53 px) the
        // thresholds move up by 2 and it needs 0.
        {"narrow, neighbour -1", {{0, 0, 18, 39}, {21, 0, 39, 39}}, {-1, -14}, -10, 5, -14, -2, 0, 1},
        {"1.2 S, neighbour -1", {{0, 0, 25, 39}, {28, 0, 52, 39}}, {-1, -14}, -10, 5, -14, -2, 0, 2},
        {"1.2 S, neighbour 0", {{0, 0, 25, 39}, {28, 0, 52, 39}}, {0, -14}, -10, 5, -14, -2, 0, 1},
    };
    for (const Case& k : cases) {
        // The removal changes the line, so each case builds a fresh one.
        OCR_LINE* l = lineOf(k.boxes, k.walls);
        remove_wall_inside_character(l, &avg, static_cast<int8_t>(k.t1), static_cast<int8_t>(k.t2),
                                     static_cast<int8_t>(k.t3), static_cast<int8_t>(k.t4), k.regroup, 1);
        EXPECT_EQ(chars(l).size(), k.cells) << k.name;
        line_free(l);
    }
    // A merge takes a character out of the line, where line_free can no longer reach it. A count
    // of 0 shows that the removal released it.
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(WallStages, RegroupUpTo115Percent)
{
    AVG_PARA avg = averages(40, 40); // limit 46
    // Three pieces between strong walls (20): each inner wall of -12 needs
    // 16 on both sides, which the pair merge does not find; the run of all
    // three is taken when it spans at most 115 % of the size.
    for (const auto& [right, cells] : std::vector<std::pair<int, size_t>>{{45, 2}, {46, 4}}) {
        // Edges are inclusive, so right = 45 makes the run 46 px wide, just at the limit, and
        // right = 46 makes it 47 px, which leaves all four characters.
        OCR_LINE* l = lineOf({{0, 0, 12, 39}, {15, 0, 27, 39}, {30, 0, right, 39}, {60, 0, 99, 39}}, {20, -12, -12, 20});
        remove_wall_inside_character(l, &avg, 0, 40, -20, 0, 1, 5);
        EXPECT_EQ(chars(l).size(), cells) << right;
        if (cells == 2) {
            // The merged character must reach to the edge of the third piece, and the wall behind
            // the group, now that of the second character, is strengthened from 20 to 30.
            EXPECT_EQ(chars(l)[0]->ori_coord.right, right);
            EXPECT_EQ(chars(l)[1]->cWall, 30); // 20 and the positive score
        }
        line_free(l);
    }
}

TEST_F(WallStages, FixCutFactorsByPage)
{
    // The page language is a global that get_parameter_for_fixcut reads, so it has to be set
    // before the call.
    cch_language = CCH_GB;
    get_parameter_for_fixcut();
    EXPECT_EQ(uncertainty[47], 1);
    EXPECT_EQ(uncertainty[122], 1);
    EXPECT_DOUBLE_EQ(W2UB, 1.15);
    // The second call runs on the tables left by the first, so entries 47 and 122 also prove that
    // an earlier 1 is taken back to 0.
    cch_language = CCH_JIS;
    get_parameter_for_fixcut();
    for (int c : {47, 50, 76, 90, 122})
        EXPECT_EQ(uncertainty[c], 0) << c;
    EXPECT_EQ(uncertainty[33], 1);
    EXPECT_DOUBLE_EQ(W2UB, 1.1);
    EXPECT_DOUBLE_EQ(W3UB, 1.15);
    // Later tests expect GB. The table and factors still hold the JIS values, so a test that reads
    // them has to call get_parameter_for_fixcut first.
    cch_language = CCH_GB;
}

TEST_F(WallStages, BadInputEndsWithoutHarm)
{
    struct Averages {
        int width, height, pitch, gap, conf;
    };
    // Usual averages, all zero, all negative, and a known size with no pitch or gap: the last
    // three reach divisions and limits that depend on a zero or negative value.
    const Averages averagesCases[] = {{40, 40, 44, 4, 1}, {0, 0, 0, 0, 0}, {-5, -5, -5, -5, -1}, {40, 40, 0, 0, 1}};
    const int codes[] = {-200, 0, 300, 5000, -64, -65};
    for (const Averages& a : averagesCases)
        for (int dir : {OCR_DIR_HORIZONTAL, OCR_DIR_VERTICAL}) {
            // 10,000 characters of 0 and 1 px and of character size, with
            // codes out of every table's range.
            std::vector<Box> boxes;
            std::vector<int> walls;
            for (int i = 0; i < 10000; ++i) {
                const int at = i * 3;
                // Size 0 gives a box whose right edge is one less than its left, so width and
                // height are 0. The 40 px boxes start only 3 px before the next one and overlap
                // many followers.
                const int size = i % 3 == 0 ? 40 : i % 3 == 1 ? 1 : 0;
                boxes.push_back(dir == OCR_DIR_HORIZONTAL ? Box{at, 0, at + size - 1, size - 1}
                                                          : Box{0, at, size - 1, at + size - 1});
                // 37 and 256 have no common factor, so each run of 256 characters meets every wall
                // value from -128 to 127 once.
                walls.push_back((i * 37) % 256 - 128);
            }
            OCR_LINE* l = lineOf(boxes, walls);
            // lineOf always builds a horizontal line, so the direction is set afterwards.
            l->nDirection = dir;
            int i = 0;
            for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext, ++i) {
                c->Code[0] = codes[i % 6];
                c->Code[1] = codes[(i + 1) % 6];
                c->Code[2] = codes[(i + 2) % 6];
                c->nType = i % 4 == 0 ? 2 : i % 4 == 1 ? 11 : 1;
            }
            AVG_PARA avg{};
            avg.avg_width = a.width;
            avg.avg_height = a.height;
            avg.avg_pitch = a.pitch;
            avg.avg_gap = a.gap;
            avg.width_conf = avg.height_conf = avg.pitch_conf = a.conf;
            avg.line_size = a.height;
            // Both languages work on the same line, so the second round starts from the walls and
            // merges that the first one left.
            for (int language : {CCH_GB, CCH_JIS}) {
                cch_language = language;
                EXPECT_EQ(check_wall_by_merged_property(l, &avg), 1);
                EXPECT_EQ(check_wall_by_english_word(l, &avg), 1);
                EXPECT_EQ(check_wall_by_gap_between_char(l, &avg), 1);
                EXPECT_EQ(check_wall_by_pitch_between_char(l, &avg), 1);
                EXPECT_EQ(cch_post(l, &avg), 1);
                EXPECT_EQ(remove_wall_inside_character(l, &avg, 0, 40, -20, 0, 1, 5), 1);
            }
            // However many merges take place, the line must keep at least its first character.
            EXPECT_NE(l->lpChar, nullptr);
            line_free(l);
            EXPECT_EQ(liveChars(), 0);
        }
    cch_language = CCH_GB;
}

} // namespace
} // namespace cuttest
