// The stages' rules at their edges: the height-class check, the join's part
// counts and walls, the first rectangles, the merge test, the profile
// split's cut search and votes, the sentinels, the clean-up of stray
// components, and what happens when the character pool runs dry.
#include "CuttingTestPage.h"

#include <cstring>

namespace cuttest {
namespace {

class CuttingStages : public CuttingTest {
protected:
    OCR_CHAR* character(const Box& b, int code = 0)
    {
        OCR_CHAR* c = char_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(c));
        c->coord = c->ori_coord = {b.left, b.top, b.right, b.bottom};
        c->nWidth = b.right - b.left + 1;
        c->nHeight = b.bottom - b.top + 1;
        c->Code[0] = code;
        c->lpCpnt = component(b);
        return c;
    }
    // Takes every free character record but `left`; answers the records held.
    std::vector<OCR_CHAR*> drain(int left)
    {
        std::vector<OCR_CHAR*> held;
        for (OCR_CHAR* c = char_alloc(); !OCR_ALLOC_FAILED(c); c = char_alloc())
            held.push_back(c);
        for (int i = 0; i < left && !held.empty(); ++i) {
            char_free(held.back());
            held.pop_back();
        }
        return held;
    }
    static void release(std::vector<OCR_CHAR*>& held)
    {
        for (OCR_CHAR* c : held)
            char_free(c);
        held.clear();
    }
};

TEST_F(CuttingStages, CheckRejectSettlesHeightClasses)
{
    struct Case {
        int code, width, height, thin, vertical;
        int code2, result;
    };
    // Capital size 20: a 15-px-high glyph measures short, a 30-px one tall.
    const Case cases[] = {
        {-79, 15, 15, 1, 0, -111, 0}, // O short becomes o
        {-79, 20, 30, 1, 0, -48, 0},  // O tall becomes 0
        {-65, 15, 15, 1, 0, -64, 1},  // A expected tall, measured short: reject
        {-49, 20, 10, 0, 0, -45, 1},  // 1, short and wide (ratio 20): a dash
        {-49, 4, 10, 0, 0, -49, 1},   // 1, short and narrow (ratio 4): kept
        {-50, 15, 15, 1, 0, -122, 0}, // 2 short becomes z
        {-89, 20, 30, 1, 0, -89, 0},  // Y tall stays
        {-97, 15, 15, 1, 0, -97, 0},  // a short stays
        {-97, 20, 30, 1, 0, -64, 1},  // a tall: reject
        {-65, 30, 15, 1, 1, -65, 0},  // vertical line: the width is the across extent
        {-64, 15, 15, 0, 0, -64, 1},  // the reject code itself
        {5, 15, 15, 0, 0, 5, 1},      // a double-byte code
        {-200, 15, 15, 0, 0, -200, 1},
    };
    for (const Case& k : cases) {
        OCR_CHAR x{};
        x.coord = {0, 0, k.width - 1, k.height - 1};
        x.Code[0] = k.code;
        EXPECT_EQ(check_reject(&x, k.thin, k.vertical, 20), k.result) << k.code << " " << k.width << "x" << k.height;
        EXPECT_EQ(x.Code[0], k.code2) << k.code << " " << k.width << "x" << k.height;
    }
}

TEST_F(CuttingStages, CheckRejectReadsNarrowSymbolsAsSymbols)
{
    RECOG_ENGINES engines = *recog_default_engines();
    engines.char_decode = [](const OCR_PAGE_IMAGE*, const OCR_CHAR*, OCR_CHAR_IMAGE*) { return 1; };
    engines.symbol_recognition = [](OCR_CHAR_IMAGE*) { return 124; };
    recog_set_engines(&engines);
    struct Case {
        int code, width, height, vertical, code2, type;
    };
    const Case cases[] = {
        {-49, 10, 10, 0, -124, 2}, // ratio 10: read as a symbol
        {-47, 10, 15, 0, -124, 2}, // '/' short on a horizontal line
        {-47, 15, 10, 1, -47, -1}, // not on a vertical line
        {-49, 10, 30, 0, -49, -1}, // tall: no thin rule
    };
    for (const Case& k : cases) {
        OCR_CHAR x{};
        x.nType = -1;
        x.coord = {0, 0, k.width - 1, k.height - 1};
        x.Code[0] = k.code;
        check_reject(&x, 0, k.vertical, 20);
        EXPECT_EQ(x.Code[0], k.code2) << k.code;
        EXPECT_EQ(x.nType, k.type) << k.code;
    }
}

TEST_F(CuttingStages, JoinCountsPiecesAndKeepsTheChain)
{
    struct Case {
        std::vector<int> codes; // first codes of the pieces joined into the first
        int secondCode;         // second code of every piece
        int parts;
    };
    const Case cases[] = {
        {{-65, 100}, 0, 18},      // a letter and an ideograph: 17 + 1
        {{-64, 100}, -65, 18},    // a reject whose second code is a letter counts 17
        {{100, 200, 300}, 0, 3},
        {{-32, -128}, 0, 2},      // a blank and -128 are not Latin pieces
        {std::vector<int>(8, -65), 0, 127}, // eight Latin pieces stop at 127
    };
    for (const Case& k : cases) {
        OCR_LINE* l = line_alloc();
        OCR_CHAR** tail = &l->lpChar;
        for (size_t i = 0; i < k.codes.size(); ++i) {
            OCR_CHAR* c = character({static_cast<int>(10 + 30 * i), 10, static_cast<int>(30 + 30 * i), 40}, k.codes[i]);
            c->Code[1] = k.secondCode;
            *tail = c;
            tail = &c->lpNext;
        }
        OCR_CHAR* first = l->lpChar;
        first->cMark = 32;
        first->cWall = 7;
        while (first->lpNext)
            merge_with_next_characters(first, 1, 119);
        EXPECT_EQ(static_cast<int8_t>(first->part_count), k.parts);
        EXPECT_GT(static_cast<int8_t>(first->part_count), 0);
        int components = 0;
        for (seg_component* c = first->lpCpnt; c; c = c->lpNext)
            ++components;
        EXPECT_EQ(components, static_cast<int>(k.codes.size()));
        EXPECT_EQ(first->ori_coord.right, static_cast<int>(30 + 30 * (k.codes.size() - 1)));
        EXPECT_EQ(first->nWidth, first->coord.right - first->coord.left + 1);
        EXPECT_EQ(first->cMark, 0);
        EXPECT_EQ(first->cWall, 7);
        EXPECT_EQ(first->nType, 1);
        int dataType = 0;
        EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, first->attri, &dataType), 119);
        line_free(l);
        EXPECT_EQ(liveChars(), 0);
    }
    // A neighbour without components adds no extent.
    OCR_CHAR* a = character({10, 10, 30, 40});
    a->lpNext = char_alloc();
    merge_with_next_characters(a, -1, 119);
    EXPECT_EQ(a->lpNext, nullptr);
    EXPECT_EQ(a->coord.right, 30);
    EXPECT_EQ(a->nHeight, 31);
    char_free(a);
    merge_with_next_characters(nullptr, 1, 119);
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(CuttingStages, WallsAroundAJoinedCharacter)
{
    const std::pair<int, int> cases[] = {{-20, 16}, {120, 16}, {5, 21}, {0, 16}, {100, 116}, {-128, 16}};
    for (auto [before, after] : cases) {
        OCR_CHAR c{}, n{};
        c.cWall = static_cast<int8_t>(before);
        n.cWall = static_cast<int8_t>(before);
        c.lpNext = &n;
        create_wall_around_char(&c);
        EXPECT_EQ(c.cWall, after) << before;
        EXPECT_EQ(n.cWall, after) << before;
    }
    OCR_CHAR last{};
    last.cWall = -3;
    create_wall_around_char(&last);
    EXPECT_EQ(last.cWall, 16);
    create_wall_around_char(nullptr);
}

TEST_F(CuttingStages, FirstRectangles)
{
    cch_Max_Pixel_Of_Char = 525;
    cch_language = CCH_GB;
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        int presentHigh;
        std::vector<Box> expected; // characters' page rectangles
    };
    const Case cases[] = {
        {"gap of one pixel starts a new character", {{10, 10, 29, 40}, {31, 10, 50, 40}}, 40,
         {{10, 10, 29, 40}, {31, 10, 50, 40}}},
        {"touching at a column joins", {{10, 10, 29, 40}, {29, 10, 31, 40}}, 40, {{10, 10, 31, 40}}},
        {"ending 2 px beyond joins", {{10, 10, 29, 40}, {20, 10, 31, 40}}, 40, {{10, 10, 31, 40}}},
        {"order kept for equal starts", {{10, 30, 20, 40}, {10, 10, 20, 20}}, 40, {{10, 10, 20, 40}}},
        {"3 px wide and L/5 tall dropped", {{10, 10, 12, 22}, {20, 10, 60, 60}}, 64, {{20, 10, 60, 60}}},
        {"4 px wide stays", {{10, 10, 13, 22}, {20, 10, 60, 60}}, 64, {{10, 10, 13, 22}, {20, 10, 60, 60}}},
        {"unsorted input sorted", {{50, 10, 70, 40}, {10, 10, 30, 40}}, 40, {{10, 10, 30, 40}, {50, 10, 70, 40}}},
    };
    for (const Case& k : cases) {
        OCR_LINE* l = line(k.boxes, OCR_DIR_HORIZONTAL, k.presentHigh);
        ASSERT_EQ(get_char_radical(l), 1) << k.name;
        EXPECT_EQ(l->lpCpnt, nullptr) << k.name;
        const auto got = chars(l);
        ASSERT_EQ(got.size(), k.expected.size()) << k.name;
        for (size_t i = 0; i < got.size(); ++i) {
            const OCR_COORDINATE& r = got[i]->ori_coord;
            EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                      (std::vector<int>{k.expected[i].left, k.expected[i].top, k.expected[i].right, k.expected[i].bottom}))
                << k.name;
            EXPECT_EQ(got[i]->nType, -1);
            EXPECT_EQ(got[i]->nWidth, got[i]->coord.right - got[i]->coord.left + 1);
        }
        line_free(l);
    }
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(CuttingStages, StackedTablePiecesJoinOnlyInTables)
{
    cch_Max_Pixel_Of_Char = 525;
    // A colon's two dots in table text (L = 40: pieces below 16 px, 2 px apart).
    const std::vector<Box> colon = {{10, 10, 14, 14}, {10, 17, 14, 21}, {30, 10, 60, 40}};
    for (int table : {0, 1}) {
        cch_table_exist = table;
        OCR_LINE* l = line(colon, OCR_DIR_HORIZONTAL, 40);
        sort_component(l, OCR_DIR_HORIZONTAL);
        int n = 0;
        for (seg_component* c = l->lpCpnt; c; c = c->lpNext)
            ++n;
        EXPECT_EQ(n, table ? 2 : 3);
        EXPECT_EQ(l->coord.left, 10);
        EXPECT_EQ(l->coord.right, 60);
        line_free(l);
    }
    cch_table_exist = 0;
}

TEST_F(CuttingStages, DryPoolKeepsCharactersAndComponents)
{
    cch_Max_Pixel_Of_Char = 525;
    std::vector<OCR_CHAR*> held = drain(2);
    OCR_LINE* l = line({{10, 10, 29, 40}, {40, 10, 59, 40}, {70, 10, 89, 40}, {100, 10, 119, 40}, {130, 10, 149, 40}},
                       OCR_DIR_HORIZONTAL, 40);
    EXPECT_EQ(get_char_radical(l), -1);
    ASSERT_EQ(chars(l).size(), 2u);
    EXPECT_EQ(chars(l)[1]->ori_coord.left, 40);
    int left = 0;
    for (seg_component* c = l->lpCpnt; c; c = c->lpNext, ++left)
        EXPECT_EQ(c->lpNext2, c->lpNext);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(l->lpCpnt->x1, 70);
    line_free(l);
    release(held);
    EXPECT_EQ(liveChars(), 0);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CPNT), OCR_PoolBankCount(OCR_POOL_CPNT) * 10000);
}

TEST_F(CuttingStages, NoSentinelStaysWhenTheSecondCannotBeHad)
{
    cch_Max_Pixel_Of_Char = 525;
    cch_Accept_High = 20;
    cch_Min_Pixel = 14;
    for (int spare : {0, 1}) {
        OCR_LINE* l = line({{10, 10, 49, 49}, {60, 10, 99, 49}}, OCR_DIR_HORIZONTAL, 40);
        ASSERT_EQ(get_char_radical(l), 1);
        std::vector<OCR_CHAR*> held = drain(spare);
        AVG_PARA avg{};
        EXPECT_EQ(decide_attribute_of_char(l, &avg, 40), -1);
        ASSERT_EQ(chars(l).size(), 2u);
        EXPECT_EQ(chars(l)[0]->ori_coord.left, 10);
        EXPECT_EQ(chars(l)[0]->nWidth, 40);
        // The record taken for the first sentinel went back.
        EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CHAR), spare);
        release(held);
        line_free(l);
    }
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(CuttingStages, NearestCutPoint)
{
    // Marks at 10 and 20; pitch 30 searches 10 down (inclusive) and up
    // (exclusive); a tie goes up.
    uint8_t marks[40] = {};
    marks[10] = marks[20] = 1;
    struct Case {
        int x, found, position, distance;
    };
    const Case cases[] = {{15, 1, 20, 5}, {14, 1, 10, 4}, {10, 1, 10, 0}, {1, 1, 10, 9}, {0, 0, 0, 0}, {31, 0, 0, 0},
                          {-1, 0, 0, 0},  {32, 0, 0, 0}};
    for (const Case& k : cases) {
        int p = 0, d = 0;
        EXPECT_EQ(FindNearestCutPoint(marks, 32, k.x, 30, &p, &d), k.found) << k.x;
        if (k.found) {
            EXPECT_EQ(p, k.position) << k.x;
            EXPECT_EQ(d, k.distance) << k.x;
        }
    }
}

TEST_F(CuttingStages, ShouldBeMerge)
{
    OCR_CHAR prev{}, cur{}, next{};
    struct Case {
        int prevWall, curWall, nextWall;
        bool withNext;
        int a, b, c, d, merge;
    };
    // a = -10, b = 5, c = -14, d = -2: a wall below c needs neighbours of
    // at least d; one from c up to a needs t = (wall - a) * (d - b) / (c - a) + b.
    const Case cases[] = {
        {-20, 5, -20, true, 4, 0, -10, -2, 0}, // wall above a: never
        {0, -15, 0, true, -10, 5, -14, -2, 1},
        {0, -15, -5, true, -10, 5, -14, -2, 0},
        {-1, -15, 0, false, -10, 5, -14, -2, 1},
        {0, -11, 0, true, -10, 5, -14, -2, 0}, // t = 7 / -4 + 5 = 4
        {5, -11, 5, true, -10, 5, -14, -2, 1},
    };
    for (const Case& k : cases) {
        prev.cWall = static_cast<int8_t>(k.prevWall);
        cur.cWall = static_cast<int8_t>(k.curWall);
        next.cWall = static_cast<int8_t>(k.nextWall);
        EXPECT_EQ(should_be_merge(&prev, &cur, k.withNext ? &next : nullptr, static_cast<int8_t>(k.a),
                                  static_cast<int8_t>(k.b), static_cast<int8_t>(k.c), static_cast<int8_t>(k.d)),
                  k.merge)
            << k.prevWall << " " << k.curWall;
    }
}

TEST_F(CuttingStages, StrayComponentsBesideTheBody)
{
    // A sub-block of 40-px squares; one line's second character carries a
    // component attached from the left-overs, beside it to the right.
    BitPage page(600, 200);
    std::vector<Box> row;
    for (int i = 0; i < 8; ++i)
        row.push_back({20 + 50 * i, 20, 59 + 50 * i, 59});
    OCR_SUBBLOCK* s = subBlock(page, {row, row}, OCR_DIR_HORIZONTAL, 71, 40);
    cch_bin_img = bind(std::move(page), 300);
    cch_language = CCH_GB;
    cch_Max_Pixel_Of_Char = 525;
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext)
        get_char_radical(l);
    struct Case {
        int strayLeft, strayRight;
        bool flagged, lineFlag, removed;
    };
    // Body columns 70..109 of the second character.
    const Case cases[] = {
        {105, 114, true, true, false}, // overlaps the body: stays
        {109, 116, true, true, true},  // starts at the body's right edge: goes
        {112, 118, false, true, false}, // not flagged: stays
        {112, 118, true, false, false}, // the line attached nothing: stays
    };
    for (const Case& k : cases) {
        OCR_LINE* l = s->lpLine;
        l->small_attached = k.lineFlag ? 1 : 0;
        OCR_CHAR* c = l->lpChar->lpNext;
        seg_component* stray = component({k.strayLeft, 30, k.strayRight, 40});
        stray->nLineFlag = k.flagged ? 32 : 0;
        stray->lpNext = stray->lpNext2 = c->lpCpnt;
        c->lpCpnt = stray;
        c->coord.right = c->ori_coord.right = std::max(109, k.strayRight);
        c->nWidth = c->coord.right - c->coord.left + 1;
        remove_noise_between_two_lines(s);
        ASSERT_GT(s->AvgPara.avg_width, 0);
        int n = 0;
        for (seg_component* p = c->lpCpnt; p; p = p->lpNext)
            ++n;
        EXPECT_EQ(n, k.removed ? 1 : 2) << k.strayLeft;
        if (k.removed) {
            EXPECT_EQ(c->ori_coord.right, 109);
            EXPECT_EQ(c->nWidth, 40);
        } else {
            // Take it off again for the next row.
            seg_component* p = c->lpCpnt;
            c->lpCpnt = p->lpNext;
            cpnt_free(p);
        }
    }
    subblock_free(s);
    EXPECT_EQ(liveChars(), 0);
}

TEST_F(CuttingStages, CharacterAttributesOfTheLine)
{
    RECOG_ENGINES engines = *recog_default_engines();
    engines.valid_kanji_in_prercg = [](int code) { return code == 500 ? 1 : 0; };
    recog_set_engines(&engines);
    struct Case {
        int type, code, mark;
        int type2, mark2, dataType;
    };
    const Case cases[] = {
        {0, -64, 0, 4, 0, 7},     {0, -65, 0, 0, 0, 7},      {1, 500, 32, 1, 32, 119}, {1, 501, 32, 1, 16, 119},
        {1, 501, 24, 1, 24, 119}, {2, 0, 0, 2, 0, 7},        {14, 0, 0, 14, 0, 7},     {12, 0, 0, 12, 0, 48},
        {-1, 0, 0, -1, 0, 1},
    };
    for (const Case& k : cases) {
        OCR_LINE l{};
        OCR_CHAR c{};
        set_attribute(OCR_ATTR_DATA_TYPE, c.attri, 1);
        c.nType = k.type;
        c.Code[0] = k.code;
        c.cMark = static_cast<int8_t>(k.mark);
        l.lpChar = &c;
        set_char_attribute_of_line(&l);
        int dataType = 0;
        get_attribute(OCR_ATTR_DATA_TYPE, c.attri, &dataType);
        EXPECT_EQ(c.nType, k.type2) << k.type << " " << k.code;
        EXPECT_EQ(c.cMark, k.mark2) << k.type << " " << k.code;
        EXPECT_EQ(dataType, k.dataType) << k.type << " " << k.code;
    }
}

TEST_F(CuttingStages, VotesOnATurnedPageStayInsideTheArray)
{
    // A long character whose page rectangle is far wider than its working
    // one (as on a turned page): profile cuts past the working extent must
    // not be counted outside the vote array.
    BitPage page(800, 100);
    std::vector<Box> pieces;
    for (int i = 0; i < 12; ++i)
        pieces.push_back({20 + 60 * i, 20, 75 + 60 * i, 70});
    for (const Box& b : pieces)
        page.fill(b.left, b.top, b.right, b.bottom);
    cch_bin_img = bind(std::move(page), 300);
    cch_skew_angle = 0;
    OCR_LINE* l = line_alloc();
    l->nDirection = OCR_DIR_HORIZONTAL;
    l->nPresentHigh = 50;
    OCR_CHAR* c = character({20, 20, 739, 70});
    c->coord = {20, 20, 219, 70}; // 200 px working extent
    c->nWidth = 200;
    c->nHeight = 51;
    l->lpChar = c;
    AVG_PARA avg{};
    avg.avg_width = 56;
    avg.avg_height = 51;
    avg.avg_pitch = 60;
    avg.width_conf = avg.pitch_conf = 1;
    avg.avg_gap = 4;
    avg.line_size = 51;
    EXPECT_EQ(line_split_by_profile(l, &avg), 1);
    for (const OCR_CHAR* p : chars(l)) {
        EXPECT_GE(p->ori_coord.left, 20);
        EXPECT_LE(p->ori_coord.right, 739);
    }
    line_free(l);
    EXPECT_EQ(liveChars(), 0);
}

} // namespace
} // namespace cuttest
