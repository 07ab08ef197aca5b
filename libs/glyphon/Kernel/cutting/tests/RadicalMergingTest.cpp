// Radical merging with a stand-in recogniser: the radical kinds and their
// walls, the confirmed Big5 merge that the tables never allow, Japanese
// pieces joined by their rules, Korean jamo, the two-part lists, the grades
// of the closing pass.
#include "CuttingTestPage.h"

#include <deque>

namespace cuttest {
namespace {

std::deque<int> kanaCodes;

class RadicalMerging : public CuttingTest {
protected:
    void SetUp() override
    {
        CuttingTest::SetUp();
        engines_ = *recog_default_engines();
        engines_.char_decode = [](const OCR_PAGE_IMAGE*, const OCR_CHAR*, OCR_CHAR_IMAGE*) { return 1; };
        engines_.Recognize_kana_by_greedy_method = [](OCR_CHAR_IMAGE*, OCR_CHAR* ch, int, int) {
            ch->nCandidate = 1;
            ch->Code[0] = kanaCodes.empty() ? -64 : kanaCodes.front();
            if (!kanaCodes.empty())
                kanaCodes.pop_front();
            return 1;
        };
        engines_.process_fuzzy_chinese = nullptr;
        recog_set_engines(&engines_);
        kanaCodes.clear();
        cch_1st_kanji = 1;
    }
    void TearDown() override
    {
        cch_language = CCH_GB;
        CuttingTest::TearDown();
    }
    OCR_LINE* lineOf(const std::vector<Box>& boxes, const std::vector<int>& codes, int dir = OCR_DIR_HORIZONTAL)
    {
        OCR_LINE* l = line_alloc();
        l->nDirection = dir;
        l->nPresentHigh = 40;
        OCR_CHAR** tail = &l->lpChar;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            OCR_CHAR* c = char_alloc();
            c->coord = c->ori_coord = {b.left, b.top, b.right, b.bottom};
            c->nWidth = b.right - b.left + 1;
            c->nHeight = b.bottom - b.top + 1;
            c->lpCpnt = component(b);
            c->Code[0] = codes[i];
            *tail = c;
            tail = &c->lpNext;
        }
        return l;
    }
    RECOG_ENGINES engines_{};
};

TEST_F(RadicalMerging, Big5LeftRadicalWalls)
{
    cch_language = CCH_BIG5;
    // 44 in a narrow box: 10 + 4 + 4 before it, 10 - 10 - 8 after it.
    OCR_LINE* l = lineOf({{0, 0, 19, 39}, {22, 0, 39, 39}}, {44, 1000});
    BIG_process_radical_horizontally(l);
    EXPECT_EQ(chars(l)[0]->cWall, 18);
    EXPECT_EQ(chars(l)[1]->cWall, -8);
    line_free(l);
    // In a wide box only the kind scores: 10 + 4 and 10 - 8.
    l = lineOf({{0, 0, 39, 29}, {42, 0, 79, 39}}, {44, 1000});
    BIG_process_radical_horizontally(l);
    EXPECT_EQ(chars(l)[0]->cWall, 14);
    EXPECT_EQ(chars(l)[1]->cWall, 2);
    line_free(l);
    // 273 then 36: no left-part bit, so no merge; the pair stays listed.
    l = lineOf({{0, 0, 19, 39}, {22, 0, 39, 39}}, {273, 36});
    BIG_process_radical_horizontally(l);
    EXPECT_EQ(chars(l).size(), 2u);
    line_free(l);
    int merged = -1;
    EXPECT_EQ(BIG_Check_Two_Part_Kanji_Horizontally(273, 36, &merged), 1);
    EXPECT_EQ(merged, 1031);
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(RadicalMerging, KindsAndTwoPartLists)
{
    struct Kind {
        int code, dir, big, gb;
    };
    const Kind kinds[] = {
        {-'L', 'h', 16, 16}, {-'/', 'v', 32, 32}, {-'1', 'h', 48, 48}, {-227, 'h', 0, 0}, {-228, 'h', 0, 0},
        {-255, 'v', 0, 0},   {-256, 'h', 0, 0},   {0, 'h', 0, 0},      {44, 'h', 32, 0}, {44, 'v', 1, 0},
        {49, 'v', 2, 0},     {1910, 'h', 0, 32},  {1910, 'v', 0, 1},   {3718, 'v', 0, 2}, {3718, 'h', 0, 16},
    };
    for (const Kind& k : kinds) {
        EXPECT_EQ(BigSplitedRadicalType(k.code, k.dir), k.big) << k.code << " " << k.dir;
        EXPECT_EQ(GbSplitedRadicalType(k.code, k.dir), k.gb) << k.code << " " << k.dir;
    }
    struct Pair {
        int (*check)(int, int, int*);
        int first, second, merged;
    };
    const Pair pairs[] = {
        {BIG_Check_Two_Part_Kanji_Horizontally, 436, 36, 1031}, {BIG_Check_Two_Part_Kanji_Horizontally, 36, 273, 0},
        {BIG_Check_Two_Part_Kanji_Vertically, -65, 39, 339},    {BIG_Check_Two_Part_Kanji_Vertically, 137, 136, 935},
        {GB_Check_Two_Part_Kanji_Horizontally, 3718, 2405, 506}, {GB_Check_Two_Part_Kanji_Vertically, 3411, 2309, 281},
        {GB_Check_Two_Part_Kanji_Vertically, -65, 1468, 987},    {GB_Check_Two_Part_Kanji_Vertically, 1468, -65, 0},
    };
    for (const Pair& p : pairs) {
        int merged = -1;
        EXPECT_EQ(p.check(p.first, p.second, &merged), p.merged != 0) << p.first << " " << p.second;
        EXPECT_EQ(merged, p.merged) << p.first << " " << p.second;
    }
}

TEST_F(RadicalMerging, GradesOfTheReadings)
{
    cch_language = CCH_GB;
    struct Case {
        const char* name;
        Box box;
        int code, wallBefore;
        int type, mark, wall;
    };
    const Case cases[] = {
        // Code 0 counts as not read: type -1, mark 0, the reject code.
        {"code 0", {0, 0, 39, 39}, 0, 0, -1, 0, -3},
        {"ideograph", {0, 0, 39, 39}, 1000, 0, 1, 32, 10},
        // The thin i read from a square box is downgraded, its walls to 4/5.
        {"thin i from a square", {0, 0, 29, 29}, -105, 0, 0, 16, 8},
        // The l is also a radical kind (left or right part): 10 + 4 - 8.
        {"thin l from a square", {0, 0, 29, 29}, -108, 0, 0, 16, 4},
        // A piece smaller than a third of the height: its wall before / 3.
        {"small piece", {0, 0, 9, 9}, -64, -4, -1, 0, -2},
    };
    for (const Case& k : cases) {
        kanaCodes = {k.code, 1000};
        OCR_LINE* l = lineOf({k.box, {50, 0, 89, 39}}, {0, 0});
        l->lpChar->cWall = static_cast<int8_t>(k.wallBefore);
        EXPECT_EQ(process_radical_and_simple_char(l, 16), 1);
        const OCR_CHAR* c = l->lpChar;
        EXPECT_EQ(c->nType, k.type) << k.name;
        EXPECT_EQ(static_cast<uint8_t>(c->cMark), k.mark) << k.name;
        EXPECT_EQ(c->cWall, k.wall) << k.name;
        if (k.type == -1) {
            EXPECT_EQ(c->Code[0], -64) << k.name;
            EXPECT_EQ(c->nCandidate, 1) << k.name;
        }
        line_free(l);
    }
}

TEST_F(RadicalMerging, KoreanJamoPieces)
{
    cch_language = CCH_KSC;
    cch_1st_kanji = 1411;
    RECOG_ENGINES none{};
    none.char_decode = [](const OCR_PAGE_IMAGE*, const OCR_CHAR*, OCR_CHAR_IMAGE*) { return 1; };
    recog_set_engines(&none);
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        std::vector<int> codes;
        size_t cells;
        int first, type;
    };
    const Case cases[] = {
        {"7 beside a tall bar", {{0, 10, 11, 29}, {14, 0, 18, 29}}, {-55, -64}, 1, 1570, 1},
        {"7 beside 313", {{0, 10, 11, 29}, {14, 0, 24, 29}}, {-55, 313}, 1, 1411, 1},
        {"7 beside a wide piece", {{0, 10, 11, 29}, {14, 0, 44, 29}}, {-55, 2000}, 2, -55, 0},
        {"a kind-3 jamo joins the character before it and ends as a reject",
         {{0, 0, 29, 29}, {32, 0, 40, 29}}, {2000, 315}, 1, -64, -1},
    };
    for (const Case& k : cases) {
        OCR_LINE* l = lineOf(k.boxes, k.codes);
        l->nPresentHigh = 30;
        EXPECT_EQ(KSC_process_radical_horizontally(l), 1);
        const auto c = chars(l);
        ASSERT_EQ(c.size(), k.cells) << k.name;
        EXPECT_EQ(c[0]->Code[0], k.first) << k.name;
        EXPECT_EQ(c[0]->nType, k.type) << k.name;
        line_free(l);
    }
    EXPECT_EQ(liveChars(), 0);
}

// Vertical Korean lines: the pieces of a syllable stacked down its cell
// (initial, a vowel below, a final) are joined, going down the column, while
// they span no more than a syllable; the pieces of the next syllable and a
// mark stay apart, whatever the pieces were read as. Boxes of a 10.5 pt sans
// page (line size 37). Before, the line was left alone and the wall stages
// joined 스's ㅡ to 템's upper half.
TEST_F(RadicalMerging, KoreanVerticalPiecesJoinDownTheColumn)
{
    cch_language = CCH_KSC;
    cch_1st_kanji = 1411;
    RECOG_ENGINES none{};
    none.char_decode = [](const OCR_PAGE_IMAGE*, const OCR_CHAR*, OCR_CHAR_IMAGE*) { return 1; };
    recog_set_engines(&none);
    constexpr int te = 3450;   // 톄, the upper half of 템 read alone
    constexpr int ieung = 305; // ㅇ
    constexpr int yo = 325;    // ㅛ
    struct Case {
        const char* name;
        std::vector<Box> boxes; // left, top, right, bottom
        std::vector<int> codes;
        std::vector<std::pair<int, int>> cells; // top and bottom of each cell
    };
    const Case cases[] = {
        {"스템",
         {{1695, 1875, 1732, 1894}, {1695, 1903, 1732, 1905}, {1696, 1916, 1728, 1940}, {1701, 1942, 1728, 1954}},
         {-60, -64, te, -64},
         {{1875, 1905}, {1916, 1954}}},
        {"요 then a whole syllable",
         {{1699, 1743, 1728, 1759}, {1696, 1763, 1732, 1774}, {1693, 1828, 1728, 1866}},
         {ieung, yo, 2000},
         {{1743, 1774}, {1828, 1866}}},
        {"the initial of the next syllable stays with its vowel",
         {{0, 0, 36, 30}, {2, 40, 34, 55}, {0, 62, 36, 64}},
         {2000, -64, -64},
         {{0, 30}, {40, 64}}},
        {"a full stop after a syllable", {{0, 0, 36, 38}, {4, 41, 9, 46}}, {2000, -6}, {{0, 38}, {41, 46}}},
        {"two syllables", {{0, 0, 36, 38}, {0, 44, 36, 82}}, {2000, 2001}, {{0, 38}, {44, 82}}},
        // 용 cut above its final: the upper part reads 요 and the lone final
        // ㅇ reads 으, two syllables that together span only one.
        {"a syllable cut above its final, both parts read as syllables",
         {{0, 0, 36, 24}, {2, 28, 34, 38}},
         {2000, 2001},
         {{0, 38}}},
    };
    for (const Case& k : cases) {
        OCR_LINE* l = lineOf(k.boxes, k.codes, OCR_DIR_VERTICAL);
        l->nPresentHigh = 37;
        EXPECT_EQ(KSC_process_radical_vertically(l), 1);
        const auto c = chars(l);
        ASSERT_EQ(c.size(), k.cells.size()) << k.name;
        for (size_t i = 0; i < c.size(); ++i) {
            EXPECT_EQ(c[i]->coord.top, k.cells[i].first) << k.name << " cell " << i;
            EXPECT_EQ(c[i]->coord.bottom, k.cells[i].second) << k.name << " cell " << i;
        }
        line_free(l);
    }
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(RadicalMerging, JapanesePiecesAndGrades)
{
    cch_language = CCH_JIS;
    cch_1st_kanji = 281;
    engines_.Recognize_kana = [](OCR_CHAR_IMAGE*, OCR_CHAR* ch, int, int) {
        ch->nCandidate = 1;
        ch->Code[0] = kanaCodes.empty() ? -64 : kanaCodes.front();
        if (!kanaCodes.empty())
            kanaCodes.pop_front();
        return 1;
    };
    engines_.recognize_chinese_character = [](OCR_PAGE_IMAGE*, OCR_CHAR* ch) {
        ch->nCandidate = 1;
        ch->Code[0] = 1500;
        return 1;
    };
    recog_set_engines(&engines_);
    constexpr int kNone = 999;
    struct Case {
        const char* name;
        int dir;
        std::vector<Box> boxes;
        std::vector<int> codes;
        std::vector<int> alternatives; // the first character's second to fourth candidates
        std::deque<int> kana;           // answers of the kana recogniser to trial joins
        size_t cells;
        int code, type, mark, wall, nextWall; // of the first cell; kNone: no next cell
    };
    const Box wide = {60, 0, 99, 39};
    const Case cases[] = {
        // Two parts that form a listed ideograph: one cell, both walls + 7.
        {"225 then 234", 'h', {{0, 0, 24, 39}, {27, 0, 49, 39}, wide}, {225, 234, 1000}, {}, {}, 2, 578, 1, 16, 7, 7},
        // 203 has no left-part bit: the flagged pair is never merged here;
        // its right-part bit scores 10 - 8 and 10 + 4.
        {"203 then 204", 'h', {{0, 0, 24, 39}, {27, 0, 49, 39}}, {203, 204}, {}, {}, 2, 203, 11, 32, 2, 14},
        {"reject like 158 170 172", 'h', {{0, 0, 29, 39}, wide}, {-64, 1000}, {158, 170, 172}, {}, 2, -64, 11, 24, 5,
         5},
        {"reject of mixed groups", 'h', {{0, 0, 29, 39}, wide}, {-64, 1000}, {158, 170, 209}, {}, 2, -64, -1, 0, -3,
         -3},
        // Treated as 130 (rule 7); nothing joins, still graded, code kept.
        {"reject read second as 130", 'h', {{0, 0, 29, 39}, wide}, {-64, 1000}, {130, 0, 0}, {}, 2, -64, 11, 32, 10,
         10},
        // The byte / is rule 8: the small piece before it joins as kana.
        {"slash joins a small left part", 'h', {{0, 0, 5, 5}, {8, 0, 29, 39}}, {-64, -47}, {}, {200}, 1, 200, 11, 32,
         0, kNone},
        {"slash whose union is rejected", 'h', {{0, 0, 5, 5}, {8, 0, 29, 39}}, {-64, -47}, {}, {-64}, 2, -64, -1, 0,
         -3, -3},
        // Codes 1 to 49 are scored as unread in a horizontal line.
        {"40 scored as unread", 'h', {{0, 0, 29, 39}, wide}, {40, 1000}, {}, {}, 2, 40, 11, 0, -3, -3},
        {"ideograph", 'h', {{0, 0, 29, 39}, wide}, {300, 1000}, {}, {}, 2, 300, 1, 32, 10, 10},
        // A tall rule-3 code counts as done without a join; a square one not.
        // 31 is a lower part: 10 - 8 and 10 + 4.
        {"tall 31 upright", 'v', {{0, 0, 10, 39}, {0, 60, 39, 99}}, {31, 1000}, {}, {}, 2, 31, 11, 32, 2, 14},
        {"square 31 upright", 'v', {{0, 0, 29, 29}, {0, 60, 39, 99}}, {31, 1000}, {}, {}, 2, -64, -1, 0, -3, -3},
        // A small upper right piece joins and the whole is read again.
        {"upper right piece", 'v', {{22, 0, 28, 5}, {0, 10, 29, 39}}, {2, 122}, {}, {}, 1, 1500, 11, 32, 0, kNone},
        {"ideograph upright", 'v', {{0, 0, 29, 29}, {0, 60, 39, 99}}, {2000, 1000}, {}, {}, 2, 2000, 1, 32, 10, 10},
    };
    for (const Case& k : cases) {
        OCR_LINE* l = lineOf(k.boxes, k.codes, k.dir == 'v' ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL);
        for (size_t i = 0; i < k.alternatives.size(); ++i)
            l->lpChar->Code[i + 1] = k.alternatives[i];
        kanaCodes = k.kana;
        EXPECT_EQ(k.dir == 'v' ? JIS_process_radical_vertically(l) : JIS_process_radical_horizontally(l), 1);
        const auto c = chars(l);
        ASSERT_EQ(c.size(), k.cells) << k.name;
        EXPECT_EQ(c[0]->Code[0], k.code) << k.name;
        EXPECT_EQ(c[0]->nType, k.type) << k.name;
        EXPECT_EQ(static_cast<uint8_t>(c[0]->cMark), k.mark) << k.name;
        EXPECT_EQ(c[0]->cWall, k.wall) << k.name;
        if (k.nextWall != kNone) {
            EXPECT_EQ(c[1]->cWall, k.nextWall) << k.name;
        }
        line_free(l);
    }
    EXPECT_EQ(liveChars(), 0);
    OCR_LINE* empty = line_alloc();
    EXPECT_EQ(JIS_process_radical_horizontally(empty), 1);
    EXPECT_EQ(JIS_process_radical_vertically(empty), 1);
    line_free(empty);
    EXPECT_EQ(JisHorRadType[240], 8);
    EXPECT_EQ(JisVerRadType[277], 7);
    EXPECT_EQ(SimKanaGrp[277], 6);
}

TEST_F(RadicalMerging, TwoPartDispatch)
{
    int merged = 77;
    EXPECT_EQ(Check_Two_Part_Kanji_Vertically(2309, 3411, &merged, 1, CCH_KSC), 0);
    EXPECT_EQ(merged, 77); // not written for a page without a vertical list
    EXPECT_EQ(Check_Two_Part_Kanji_Horizontally(203, 204, &merged, 0, CCH_JIS), 0);
    EXPECT_EQ(Check_Two_Part_Kanji_Horizontally(203, 204, &merged, 1, CCH_JIS), 1);
    EXPECT_EQ(merged, 1284);
    EXPECT_EQ(Check_Two_Part_Kanji_Horizontally(-55, 313, &merged, 0, CCH_KSC), 1);
    EXPECT_EQ(merged, 1411);
    EXPECT_EQ(Check_Two_Part_Kanji_Horizontally(273, 36, &merged, 0, CCH_BIG5), 1);
    EXPECT_EQ(merged, 1031);
    EXPECT_EQ(Check_Two_Part_Kanji_Vertically(-65, 1468, &merged, 0, CCH_GB), 1);
    EXPECT_EQ(merged, 987);
    merged = 77;
    EXPECT_EQ(Check_Two_Part_Kanji_Horizontally(1, 2, &merged, 0, 200), 0);
    EXPECT_EQ(merged, 77);
    // No KSC pair passes the confirmed merge: its first codes are single
    // bytes or 305, outside 0 to 280.
    EXPECT_EQ(KSCSplitedRadicalType(3, 'h'), 32);
    EXPECT_EQ(JisSplitedRadicalType(271, 'v'), 51);
    EXPECT_EQ(JisSplitedRadicalType(539, 'v'), 1);
    EXPECT_EQ(JisSplitedRadicalType(539, 'h'), 32);
    EXPECT_EQ(KscRadTable(305), 1);
    EXPECT_EQ(KscRadTable(320), 3);
    EXPECT_EQ(KscRadTable(321), 0);
}

} // namespace
} // namespace cuttest
