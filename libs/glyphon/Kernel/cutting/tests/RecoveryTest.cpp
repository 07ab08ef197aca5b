// Recovery of split ideographs on lines of boxes (stand-in recognisers that
// read nothing as kana): runs of one to five and seven narrow pieces, a run
// at the start and at the end of a line, digits, and quotation marks.
#include "CuttingTestPage.h"

namespace cuttest {
namespace {

// What the stand-in symbol reader answers, and the code the stand-in Latin
// experts give every piece (0: none).
int recoverySymbolAnswer = 44;
// Held as a positive character code and negated when a piece is read: '7' (55) is stored as -55.
// It lives at file scope because the recogniser table takes plain function pointers, and a lambda
// that captures the fixture could not be stored there.
int expertCode = 0;

// Fixture that runs the recovery stages on hand-built lines. The geometry comes from the boxes a
// test lists and the readings from the two file-scope answers, so an expected join or refusal can
// be worked out from the numbers in the case.
class Recovery : public CuttingTest {
protected:
    void SetUp() override
    {
        CuttingTest::SetUp();
        // Works on a copy, so replacing entries leaves the default table as it was. The copy is a
        // member because recog_set_engines is handed its address and the test body runs after
        // SetUp has returned.
        engines_ = *recog_default_engines();
        engines_.char_decode = [](const OCR_PAGE_IMAGE*, const OCR_CHAR*, OCR_CHAR_IMAGE*) { return 1; };
        // Both answers are changed inside the test loops and keep the value of the last case, 'k'
        // or 13 for example, so they are put back before the next test.
        recoverySymbolAnswer = 44;
        expertCode = 0;
        engines_.symbol_recognition = [](OCR_CHAR_IMAGE*) { return recoverySymbolAnswer; };
        engines_.recognize_english_by_experts = [](OCR_PAGE_IMAGE*, OCR_CHAR* ch, int, int, int) {
            ch->Code[0] = expertCode ? -expertCode : OCR_CODE_REJECT;
            return 1;
        };
        engines_.process_fuzzy_chinese = nullptr;
        recog_set_engines(&engines_);
        // Two of the tests end on a Japanese case and leave cch_language at CCH_JIS; a test that
        // sets no language itself relies on this line.
        cch_language = CCH_GB;
        cch_1st_kanji = 1;
        get_parameter_for_fixcut();
    }
    // A horizontal sub-block of one line; pieces narrower than 30 px are
    // Latin-looking (type 4), wider ones ideographs (type 1). Every piece has
    // two black runs a row (no single stroke).
    OCR_SUBBLOCK* subBlockOf(const std::vector<Box>& boxes)
    {
        // The caller owns the result and releases it with subblock_free, which must also release
        // the line and its characters, or the liveChars() checks at the end of the tests fail.
        OCR_SUBBLOCK* s = subblock_alloc();
        s->nKind = OCR_DIR_HORIZONTAL;
        s->nCharSize = 40;
        OCR_LINE* l = line_alloc();
        l->nDirection = OCR_DIR_HORIZONTAL;
        l->nPresentHigh = 40;
        l->coord = l->ori_coord = {0, 0, 400, 39};
        s->lpLine = l;
        // Points at the link to be filled next, so the first piece needs no special case and the
        // list keeps the order of the boxes. Callers must therefore list boxes in reading order.
        OCR_CHAR** tail = &l->lpChar;
        for (const Box& b : boxes) {
            OCR_CHAR* c = char_alloc();
            c->coord = c->ori_coord = {b.left, b.top, b.right, b.bottom};
            // Both edges belong to the box, hence the + 1: 44 to 60 is 17 px wide and becomes type
            // 4, while 0 to 39 is 40 px wide and becomes type 1.
            c->nWidth = b.right - b.left + 1;
            c->nHeight = b.bottom - b.top + 1;
            c->nType = c->nWidth < 30 ? 4 : 1;
            // Pieces start out unread, so any other code found after a run was written by the
            // stage under test.
            c->Code[0] = OCR_CODE_REJECT;
            c->lpCpnt = component(b);
            c->lpCpnt->nRun *= 2;
            *tail = c;
            tail = &c->lpNext;
        }
        return s;
    }
    RECOG_ENGINES engines_{};
};

// Left edges in list order show which pieces were joined: a joined cell keeps the left of its
// first piece and the lefts of the others disappear. Halves at 44 and 63 that become one cell
// leave just 44.
std::vector<int> lefts(const OCR_LINE* l)
{
    std::vector<int> v;
    for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
        v.push_back(c->ori_coord.left);
    return v;
}

// The pieces are cut from cells 40 px wide at a pitch of 44. Halves 44 to 60 and 63 to 83 together
// span 44 to 83, which is 40 px again, and so do the thirds 44 to 55, 58 to 69 and 72 to 83.
// Longer runs test that the pieces are grouped at the right places.
TEST_F(Recovery, MissedRuns)
{
    const Box S{0, 0, 39, 39};
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        std::vector<int> lefts; // of the cells afterwards
        // Left at 0, the experts reject every piece and shape alone decides. With a code set, the
        // same boxes may have to stay apart: '7', 'l' and '0' prevent the join, 'k' does not.
        int digit = 0;          // what the Latin experts read every piece as
    };
    const Case cases[] = {
        {"n = 2, halves between ideographs",
         {S, {44, 0, 60, 39}, {63, 0, 83, 39}, {88, 0, 127, 39}},
         {0, 44, 88}},
        {"n = 2 at the start of a line", {{0, 0, 16, 39}, {19, 0, 39, 39}, {44, 0, 83, 39}}, {0, 44}},
        {"n = 2 ending the line", {S, {44, 0, 60, 39}, {63, 0, 83, 39}}, {0, 44}},
        {"n = 3, thirds", {S, {44, 0, 55, 39}, {58, 0, 69, 39}, {72, 0, 83, 39}, {88, 0, 127, 39}}, {0, 44, 88}},
        {"n = 4, two halved ideographs",
         {S, {44, 0, 60, 39}, {63, 0, 83, 39}, {88, 0, 104, 39}, {107, 0, 127, 39}, {132, 0, 171, 39}},
         {0, 44, 88, 132}},
        {"n = 5, thirds then halves",
         {S, {44, 0, 55, 39}, {58, 0, 69, 39}, {72, 0, 83, 39}, {88, 0, 104, 39}, {107, 0, 127, 39}, {132, 0, 171, 39}},
         {0, 44, 88, 132}},
        {"n = 7, thirds then two halved ideographs",
         {S,
          {44, 0, 55, 39},
          {58, 0, 69, 39},
          {72, 0, 83, 39},
          {88, 0, 104, 39},
          {107, 0, 127, 39},
          {132, 0, 148, 39},
          {151, 0, 171, 39},
          {176, 0, 215, 39}},
         {0, 44, 88, 132, 176}},
        // One narrow piece that fits neither neighbour stays as it is.
        {"n = 1, fits neither", {S, {44, 0, 60, 39}, {64, 0, 103, 39}}, {0, 44, 64}},
        // Digits after an ideograph stay apart, as do letters standing for
        // digits.
        {"n = 2 digits", {S, {44, 0, 60, 39}, {63, 0, 83, 39}, {88, 0, 127, 39}}, {0, 44, 63, 88}, '7'},
        {"n = 2 read as l", {S, {44, 0, 60, 39}, {63, 0, 83, 39}, {88, 0, 127, 39}}, {0, 44, 63, 88}, 'l'},
        {"n = 3 digits", {S, {44, 0, 55, 39}, {58, 0, 69, 39}, {72, 0, 83, 39}, {88, 0, 127, 39}},
         {0, 44, 58, 72, 88}, '0'},
        {"n = 2 read as letters", {S, {44, 0, 60, 39}, {63, 0, 83, 39}, {88, 0, 127, 39}}, {0, 44, 88}, 'k'},
    };
    for (const Case& k : cases) {
        expertCode = k.digit;
        OCR_SUBBLOCK* s = subBlockOf(k.boxes);
        // The averages are filled in by hand, because no earlier stage has measured this
        // sub-block; 40 is the size that a correctly joined cell has.
        s->AvgPara.avg_width = s->AvgPara.avg_height = 40;
        EXPECT_EQ(recover_horizontal_subblock(s), 1);
        EXPECT_EQ(lefts(s->lpLine), k.lefts) << k.name;
        // Pieces still narrower than 30 px, such as digits kept apart, are passed over here.
        // Joined cells must have changed from type 4 to type 1.
        for (const OCR_CHAR* c = s->lpLine->lpChar; c; c = c->lpNext)
            if (c->nWidth >= 30) {
                EXPECT_EQ(c->nType, 1) << k.name;
                EXPECT_GE(c->cWall, 0) << k.name;
            }
        subblock_free(s);
    }
    EXPECT_EQ(liveChars(), 0);
}

// Small marks are placed between two ideographs at 0 to 39 and 80 to 119. With the default symbol
// answer, shape and height decide: 4 px wide gives 39, 9 px wide gives 34, and two narrow marks
// side by side become a single 34. The same narrow mark starting at row 20 of 40 stays a reject.
TEST_F(Recovery, QuotationMarks)
{
    struct Case {
        const char* name;
        std::vector<Box> marks;
        // Codes of the cells left between the two ideographs, so the length matters too: two marks
        // with one expected code means that they were joined.
        std::vector<int> codes;
        // The reader answers with a positive number while the cell carries the negative: an answer
        // of 11 is expected to end as code -11 instead of 39.
        int symbol = 44; // what the symbol reader answers
    };
    const Case cases[] = {
        {"two apostrophes", {{50, 0, 53, 9}, {56, 0, 59, 9}}, {34}},
        {"a narrow one", {{50, 0, 53, 9}}, {39}},
        {"a wide one", {{50, 0, 58, 9}}, {34}},
        {"below the upper third", {{50, 20, 53, 29}}, {-64}},
        // Marks read as the ideographic full stop or an opening corner
        // bracket keep their codes.
        {"read as -1", {{50, 0, 53, 9}}, {-1}, 1},
        {"read as -11", {{50, 0, 53, 9}}, {-11}, 11},
        {"read as -13", {{50, 0, 58, 9}}, {-13}, 13},
    };
    // The marks are read on a page of the line's size.
    cch_bin_img = bind(BitPage(400, 40), 300);
    for (const Case& k : cases) {
        recoverySymbolAnswer = k.symbol;
        std::vector<Box> boxes{{0, 0, 39, 39}};
        boxes.insert(boxes.end(), k.marks.begin(), k.marks.end());
        boxes.push_back({80, 0, 119, 39});
        OCR_SUBBLOCK* s = subBlockOf(boxes);
        s->AvgPara.avg_width = s->AvgPara.avg_height = 40;
        recover_horizontal_subblock(s);
        std::vector<int> codes;
        // Starts at the second cell and stops before the last, which skips the two ideographs.
        // This relies on both of them remaining separate cells.
        for (const OCR_CHAR* c = s->lpLine->lpChar->lpNext; c && c->lpNext; c = c->lpNext)
            codes.push_back(c->Code[0]);
        EXPECT_EQ(codes, k.codes) << k.name;
        subblock_free(s);
    }
    EXPECT_EQ(liveChars(), 0);
}

// Calls the small-part step directly, without the rest of the recovery, to see which neighbour
// takes a small piece, or what type the piece gets when neither does.
TEST_F(Recovery, SmallParts)
{
    struct Case {
        const char* name;
        int dir;
        std::vector<Box> boxes; // previous (or none when empty), the piece, next (optional)
        // Tells whether the first box is the previous character or the piece itself; when false,
        // the step is given a null previous character.
        bool withPrevious;
        int kept;                // index of the cell holding the piece afterwards (-1: still alone)
        int type;                // its type
        size_t cells;
    };
    // In the two cases where both sides fit, the widths of the possible unions decide. With the
    // previous piece at 0 to 5, the union 0 to 11 is 12 px against 10 px for 8 to 17, so the
    // previous side wins. Starting it at 2 makes both unions 10 px, and the tie goes to the next
    // side.
    const Case cases[] = {
        {"a dot beside a short stem joins it as Latin", OCR_DIR_HORIZONTAL,
         {{0, 0, 5, 39}, {8, 0, 12, 5}, {60, 0, 99, 39}}, true, 0, 4, 2},
        {"a far last piece becomes a symbol", OCR_DIR_HORIZONTAL, {{0, 0, 39, 39}, {60, 30, 64, 35}}, true, 1, 2, 2},
        {"both sides fit: the closer to a character wins", OCR_DIR_HORIZONTAL,
         {{0, 0, 5, 39}, {8, 0, 11, 3}, {13, 0, 17, 39}}, true, 0, 4, 2},
        {"both sides fit equally: the next wins", OCR_DIR_HORIZONTAL,
         {{2, 0, 5, 39}, {8, 0, 11, 3}, {13, 0, 17, 39}}, true, 1, 4, 2},
        {"first of a line: only the next side", OCR_DIR_HORIZONTAL, {{8, 0, 11, 3}, {13, 0, 17, 39}}, false, 0, 4, 1},
        {"vertical, a large piece that fits nowhere keeps its type", OCR_DIR_VERTICAL,
         {{0, 0, 39, 39}, {0, 70, 29, 75}}, true, 1, 1, 2},
    };
    for (const Case& k : cases) {
        OCR_SUBBLOCK* s = subBlockOf(k.boxes);
        OCR_LINE* l = s->lpLine;
        l->nDirection = k.dir;
        // The step takes its averages as an argument, so they are built here and the ones in the
        // sub-block stay unused. The direction has to agree with that of the line.
        AVG_PARA avg{};
        avg.avg_width = avg.avg_height = 40;
        avg.avg_gap = avg.gap_before_symbol = avg.gap_after_symbol = 4;
        avg.direction = k.dir;
        OCR_CHAR* prev = k.withPrevious ? l->lpChar : nullptr;
        OCR_CHAR* piece = k.withPrevious ? l->lpChar->lpNext : l->lpChar;
        // Passed by address because a join may remove the piece's own cell. Afterwards the cursor
        // must point at the cell that now holds the piece, from which a caller can continue along
        // the line; piece itself should not be used after the call.
        OCR_CHAR* cursor = piece;
        if (k.dir == OCR_DIR_HORIZONTAL)
            process_horizontal_small_part_of_chinese(prev, &cursor, &avg, 3);
        else
            process_vertical_small_part_of_chinese(prev, &cursor, &avg, 3);
        const auto c = chars(l);
        // An ASSERT, since the checks below index the list and must not run with fewer cells than
        // expected.
        ASSERT_EQ(c.size(), k.cells) << k.name;
        EXPECT_EQ(cursor, c[static_cast<size_t>(k.kept)]) << k.name;
        EXPECT_EQ(c[static_cast<size_t>(k.kept)]->nType, k.type) << k.name;
        subblock_free(s);
    }
    EXPECT_EQ(liveChars(), 0);
}

// A column of nine squares ends with one tall cell made of two components. The cell should be
// split when the components are separated by a gap and neither part is too small, and be left
// whole otherwise.
TEST_F(Recovery, TallCellSplitByShape)
{
    struct Case {
        const char* name;
        int language;
        Box upper, lower; // the two components of the tall cell
        // Nine squares and the tall cell make 10, so 10 means not split and 11 means split.
        size_t cells;     // of the line afterwards
    };
    // The tall cell covers rows 500 to 583, 84 in all. In the first case 40 rows lie above the
    // gap, more than a third (28); in the third case just 20 do, so it stays whole. In the second
    // case rows 540 to 549 belong to both components and no gap exists.
    const Case cases[] = {
        {"two stacked ideographs", CCH_GB, {0, 500, 39, 539}, {0, 544, 39, 583}, 11},
        {"components overlapping along the line", CCH_GB, {0, 500, 39, 549}, {0, 540, 39, 583}, 10},
        {"a gap that leaves less than a third above", CCH_GB, {0, 500, 39, 519}, {0, 524, 39, 583}, 10},
        {"Japanese pages are left alone", CCH_JIS, {0, 500, 39, 539}, {0, 544, 39, 583}, 10},
    };
    for (const Case& k : cases) {
        cch_language = k.language;
        std::vector<Box> boxes;
        for (int i = 0; i < 9; ++i)
            boxes.push_back({0, i * 50, 39, i * 50 + 39});
        OCR_SUBBLOCK* s = subBlockOf(boxes);
        s->nKind = OCR_DIR_VERTICAL;
        set_attribute(OCR_ATTR_DATA_TYPE, s->attri, 71);
        OCR_LINE* l = s->lpLine;
        l->nDirection = OCR_DIR_VERTICAL;
        // The tall cell, read during cutting as one ideograph.
        OCR_CHAR* tall = char_alloc();
        tall->coord = tall->ori_coord = {0, k.upper.top, 39, k.lower.bottom};
        tall->nWidth = 40;
        tall->nHeight = k.lower.bottom - k.upper.top + 1;
        tall->nType = 1;
        // The cell is marked as already read, with a type and a code, so that the checks on the
        // halves can show that the earlier reading was dropped.
        tall->cMark = static_cast<int8_t>(CCH_MARK_READ);
        tall->Code[0] = 1234;
        tall->lpCpnt = component(k.upper);
        tall->lpCpnt->nRun *= 2;
        tall->lpCpnt->lpNext = tall->lpCpnt->lpNext2 = component(k.lower);
        tall->lpCpnt->lpNext->nRun *= 2;
        // The tall cell goes to the end of the list, so after a split its halves are cells 9 and
        // 10.
        OCR_CHAR* last = l->lpChar;
        while (last->lpNext)
            last = last->lpNext;
        last->lpNext = tall;
        recheck_vertical_chinese_by_shape(s);
        const auto c = chars(l);
        EXPECT_EQ(c.size(), k.cells) << k.name;
        if (k.cells == 11) {
            // Both halves are read again by classification, with their own
            // sizes.
            for (const OCR_CHAR* half : {c[9], c[10]}) {
                EXPECT_EQ(half->nType, 4) << k.name;
                EXPECT_EQ(half->cMark, 0) << k.name;
                EXPECT_EQ(half->nHeight, 40) << k.name;
                EXPECT_EQ(half->nWidth, 40) << k.name;
            }
            // The cut follows the component edges: rows 540 to 543, the gap, belong to neither
            // half.
            EXPECT_EQ(c[9]->ori_coord.bottom, 539);
            EXPECT_EQ(c[10]->ori_coord.top, 544);
        }
        subblock_free(s);
    }
    EXPECT_EQ(liveChars(), 0);
}

// The opposite of the tall cell: a cell too flat for an ideograph is joined to a neighbour when
// the two make a square and the choice of neighbour is clear.
TEST_F(Recovery, FlatCellJoinsByShape)
{
    // A column of square ideographs at a pitch of 50 with flat cells in the
    // middle, of the types given (only ideographs are examined).
    struct Case {
        const char* name;
        int language;
        std::vector<Box> middle;
        std::vector<int> types;
        std::vector<int> tops; // of the middle cells afterwards
    };
    // In the first case rows 200 to 217 and 219 to 239 join to 40 rows at a width of 40. In the
    // second, the middle cell makes 39 rows with the one above (201 to 239) and also 39 with the
    // one below (220 to 258), so neither is preferred and all three stay.
    const Case cases[] = {
        {"a flat cell joins the one below that makes a square", CCH_GB, {{0, 200, 39, 217}, {0, 219, 39, 239}},
         {1, 1}, {200}},
        {"a flat cell that would make a square with either neighbour stays", CCH_GB,
         {{0, 201, 39, 219}, {0, 220, 39, 239}, {0, 240, 39, 258}}, {3, 1, 3}, {201, 220, 240}},
        {"Japanese pages are left alone", CCH_JIS, {{0, 200, 39, 217}, {0, 219, 39, 239}}, {1, 1}, {200, 219}},
    };
    for (const Case& k : cases) {
        cch_language = k.language;
        std::vector<Box> boxes;
        // Squares 0 to 3 end at row 189 and the later ones start at row 300, which leaves rows 200
        // to 299 for the middle cells.
        for (int i = 0; i < 4; ++i)
            boxes.push_back({0, i * 50, 39, i * 50 + 39});
        boxes.insert(boxes.end(), k.middle.begin(), k.middle.end());
        for (int i = 6; i < 10; ++i)
            boxes.push_back({0, i * 50, 39, i * 50 + 39});
        OCR_SUBBLOCK* s = subBlockOf(boxes);
        s->nKind = OCR_DIR_VERTICAL;
        s->lpLine->nDirection = OCR_DIR_VERTICAL;
        size_t i = 0;
        // Replaces the types that subBlockOf chose by width. The middle cells start at index 4,
        // after the four leading squares, and take the types of the case; the rest are ideographs.
        for (OCR_CHAR* c = s->lpLine->lpChar; c; c = c->lpNext, ++i)
            c->nType = i >= 4 && i < 4 + k.types.size() ? k.types[i - 4] : 1;
        recheck_vertical_chinese_by_shape(s);
        std::vector<int> tops;
        // Keeps tops from 200 to 299, a range that holds none of the surrounding squares, so a
        // joined pair shows up as one top instead of two.
        for (const OCR_CHAR* c : chars(s->lpLine))
            if (c->ori_coord.top >= 200 && c->ori_coord.top < 300)
                tops.push_back(c->ori_coord.top);
        EXPECT_EQ(tops, k.tops) << k.name;
        subblock_free(s);
    }
    EXPECT_EQ(liveChars(), 0);
}

} // namespace
} // namespace cuttest
