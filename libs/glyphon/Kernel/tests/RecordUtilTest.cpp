/*
 * Covers the helpers that work on finished recognition records: rectangle arithmetic, candidate
 * lists, bounding boxes and counts recomputed from contents, splitting and merging, deep copies,
 * shape tests, and text dumps. Pure calculations run as table tests on local records, while tests
 * that build linked records use the PoolsTest fixture and take them from the pools. Many
 * expectations concern ownership: which record a list hangs on afterwards, and whether the free
 * counts return to where they were. The code parameters, the class II filter, the debug folder and
 * the offered page dump are global, so tests that change them put them back before they end.
 */
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kerneltest::BinaryPage;
using kerneltest::PoolsTest;

// Copies the first n codes whatever nCandidate says, so a test can also see what lies beyond the
// valid candidates. At most 10 may be asked for.
std::vector<int> codes(const OCR_CHAR* c, int n)
{
    return std::vector<int>(c->Code, c->Code + n);
}

std::string readFile(const std::filesystem::path& p)
{
    // Binary mode keeps line ends and multi-byte text unchanged. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TempDir {
public:
    std::filesystem::path path() const { return sandbox_.root(); }

private:
    suite::test::Sandbox sandbox_;
};

// --- Rectangles -------------------------------------------------------------

struct IntersectCase {
    OCR_COORDINATE a, b;
    int result;
    OCR_COORDINATE out;
};

class KernelIntersect : public ::testing::TestWithParam<IntersectCase> {};

TEST_P(KernelIntersect, InsideOrZeros)
{
    const IntersectCase& c = GetParam();
    // The output starts with -1 everywhere, so the zeros expected for a miss prove that the call
    // wrote them.
    OCR_COORDINATE out{-1, -1, -1, -1};
    EXPECT_EQ(OCR_IntersectRect(&out, &c.a, &c.b), c.result);
    EXPECT_EQ(out.left, c.out.left);
    EXPECT_EQ(out.top, c.out.top);
    EXPECT_EQ(out.right, c.out.right);
    EXPECT_EQ(out.bottom, c.out.bottom);
    // The plain overlap test must agree with the intersection, including on rectangles that only
    // share an edge.
    EXPECT_EQ(RectangleOverlap(&c.a, &c.b), c.result);
}

// Sharing an edge is no overlap: 0-10 and 10-20 have the column 10 in common but an intersection
// of width 0.
INSTANTIATE_TEST_SUITE_P(
    Table, KernelIntersect,
    ::testing::Values(IntersectCase{{0, 0, 10, 10}, {10, 0, 20, 10}, 0, {0, 0, 0, 0}},   // touching edges
                      IntersectCase{{0, 0, 10, 10}, {5, 5, 20, 20}, 1, {5, 5, 10, 10}},
                      IntersectCase{{0, 0, 10, 10}, {2, 3, 4, 5}, 1, {2, 3, 4, 5}},
                      IntersectCase{{0, 0, 10, 10}, {0, 10, 10, 20}, 0, {0, 0, 0, 0}},
                      IntersectCase{{0, 0, 10, 10}, {30, 30, 40, 40}, 0, {0, 0, 0, 0}}));

TEST(KernelRect, NullsEmptyAndGrowing)
{
    OCR_COORDINATE r{1, 2, 3, 4};
    EXPECT_EQ(OCR_IntersectRect(nullptr, &r, &r), 0);
    EXPECT_EQ(OCR_IntersectRect(&r, nullptr, &r), 0);
    EXPECT_EQ(ResetCoordinate(nullptr), 1);
    EXPECT_EQ(ResetCoordinate(&r), 1);
    // A reset rectangle is turned inside out, with its left edge far right and its bottom far up,
    // so the first rectangle joined to it replaces all four edges.
    EXPECT_EQ(r.left, 32767);
    EXPECT_EQ(r.bottom, -32767);
    OCR_COORDINATE a{5, 6, 7, 8}, b{1, 7, 9, 7};
    // Joining {5, 6, 7, 8} gives that rectangle itself; {1, 7, 9, 7} then moves only the left and
    // right edges, which makes {1, 6, 9, 8}. A null rectangle adds nothing.
    EXPECT_EQ(update_rectangle(&r, &a), 1);
    find_rectangle_boundary(&r, &b);
    find_rectangle_boundary(&r, nullptr);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.right, 9);
    EXPECT_EQ(r.bottom, 8);
    EXPECT_EQ(update_rectangle(nullptr, &a), 0);
    // The first argument is the inner rectangle, and a rectangle counts as inside itself.
    EXPECT_EQ(InsideRectangle(&a, &r), 1);
    EXPECT_EQ(InsideRectangle(&r, &r), 1);
    EXPECT_EQ(InsideRectangle(&r, &a), 0);
}

struct RelationCase {
    OCR_COORDINATE a, b;
    int relation;
    int result;
    int measure;
};

class KernelRelation : public ::testing::TestWithParam<RelationCase> {};

TEST_P(KernelRelation, ResultAndMeasure)
{
    const RelationCase& c = GetParam();
    // The start value appears in no row, so the call has to write the measure even when the
    // relation does not hold; it is 32767 then.
    int measure = -5;
    EXPECT_EQ(BeExistRelationship(&c.a, &c.b, c.relation, &measure), c.result);
    EXPECT_EQ(measure, c.measure);
}

// For the side relations 1, 2, 4 and 8 the measure is the distance between the facing edges, 30 -
// 20 = 10 in the first row, and the two must also meet along the other axis. Relation 32 measures
// shared area in percent of the union: 5 * 10 = 50 shared out of 100 + 100 - 50 = 150 gives 33.
INSTANTIATE_TEST_SUITE_P(
    Table, KernelRelation,
    ::testing::Values(RelationCase{{30, 0, 40, 10}, {0, 5, 20, 15}, 1, 1, 10},   // a right of b
                      RelationCase{{30, 20, 40, 30}, {0, 5, 20, 15}, 1, 0, 32767}, // rows do not meet
                      RelationCase{{0, 5, 20, 15}, {30, 0, 40, 10}, 2, 1, 10},
                      RelationCase{{0, 0, 10, 10}, {5, 14, 20, 30}, 4, 1, 4},
                      RelationCase{{5, 14, 20, 30}, {0, 0, 10, 10}, 8, 1, 4},
                      RelationCase{{0, 0, 100, 100}, {0, 0, 100, 95}, 16, 1, 0},
                      RelationCase{{0, 0, 100, 100}, {0, 50, 100, 150}, 16, 0, 32767},
                      RelationCase{{1, 2, 3, 4}, {1, 2, 3, 4}, 64, 1, 0},
                      RelationCase{{0, 0, 10, 10}, {5, 0, 15, 10}, 32, 1, 33}, // 50 / 150
                      RelationCase{{0, 0, 10, 10}, {10, 0, 20, 10}, 32, 0, 32767}));

TEST(KernelRotate, ZeroAngleKeepsTheBoxAndFortyFiveStaysFinite)
{
    float angle = 0.0f, cs, sn, ca, sa, den;
    EXPECT_EQ(get_sin_cos_parameter(&angle, &cs, &sn, &ca, &sa, &den), 0);
    EXPECT_FLOAT_EQ(cs, 1.0f);
    EXPECT_FLOAT_EQ(den, -1.0f);
    seg_component c{};
    c.ox1 = 10;
    c.ox2 = 29;
    c.oy1 = 40;
    c.oy2 = 49;
    rotate_single_component(&c, cs, sn, ca, sa, den);
    // The box is rebuilt around its centre with whole numbers: (10 + 29) / 2 = 19 and half of the
    // width 20 is 10, so 10-29 becomes 9-29. In the same way 40-49 becomes 39-49 around 44.
    EXPECT_EQ(c.x1, 19 - 10);
    EXPECT_EQ(c.x2, 19 + 10);
    EXPECT_EQ(c.y1, 44 - 5);
    EXPECT_EQ(c.y2, 44 + 5);

    angle = 0.1f;
    // The call changes its input: the angle comes back negated, with cs and sn belonging to the
    // new sign and ca and sa to the old one. Passing the same variable twice would therefore turn
    // the other way.
    get_sin_cos_parameter(&angle, &cs, &sn, &ca, &sa, &den);
    EXPECT_FLOAT_EQ(angle, -0.1f);
    EXPECT_NEAR(sn, std::sin(-0.1f), 1e-6);
    EXPECT_NEAR(sa, std::sin(0.1f), 1e-6);

    // At 45 degrees sine and cosine are equal and the denominator nearly vanishes. Both the exact
    // zero and the computed tiny value are tried, and the box must still have its edges in order.
    angle = static_cast<float>(M_PI / 4);
    get_sin_cos_parameter(&angle, &cs, &sn, &ca, &sa, &den);
    rotate_single_component(&c, cs, sn, ca, sa, 0.0f);
    EXPECT_LE(c.x1, c.x2);
    rotate_single_component(&c, cs, sn, ca, sa, den); // tiny denominator: no overflow
    EXPECT_LE(c.x1, c.x2);
}

// --- Candidate lists --------------------------------------------------------

TEST(KernelCandidates, InsertMovesUpAndDropsPastTheTenth)
{
    int32_t c[10];
    for (int i = 0; i < 10; ++i)
        c[i] = 100 + i;
    // The second and third arguments are the first and last position to fill. Positions 0 to 1
    // take two codes, the rest moves up by two, and 108 and 109 fall off the end; the third code
    // is ignored.
    OCR_InsertCandidate(c, 0, 1, -1, -2, 0);
    EXPECT_EQ(std::vector<int>(c, c + 10), (std::vector<int>{-1, -2, 100, 101, 102, 103, 104, 105, 106, 107}));
    OCR_InsertCandidate(c, 9, 11, 7, 8, 9); // only position 9 exists
    EXPECT_EQ(c[9], 7);
    // Positions 0 to 3 would need four codes, but the call carries three, so the list is left
    // alone.
    OCR_InsertCandidate(c, 0, 3, 1, 1, 1); // four codes: nothing
    EXPECT_EQ(c[0], -1);
}

struct LookAlikeCase {
    int first;
    int count;
    std::vector<int> expected;
    int countAfter;
};

class KernelLookAlike : public ::testing::TestWithParam<LookAlikeCase> {};

TEST_P(KernelLookAlike, Families)
{
    const LookAlikeCase& c = GetParam();
    OCR_CHAR ch{};
    // The codes from 1001 up mark the old candidates, so the expected lists show how far they were
    // moved.
    for (int i = 0; i < 10; ++i)
        ch.Code[i] = 1000 + i;
    ch.Code[0] = c.first;
    ch.nCandidate = c.count;
    OCR_AppendOCRONresult(&ch);
    EXPECT_EQ(codes(&ch, static_cast<int>(c.expected.size())), c.expected);
    EXPECT_EQ(ch.nCandidate, c.countAfter);
}

// Codes that look like the first one are put in behind it and the count grows with them: 'i' goes
// from 2 to 6. It stops at 10, as 'g' shows with 9 + 3. The comma is different: its count ends at
// 3 although it began at 5. Letters without a family, and codes outside the printable range,
// change nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, KernelLookAlike,
    ::testing::Values(LookAlikeCase{-'i', 2, {-'i', -'1', -'r', -'t', -'f', 1001}, 6},
                      LookAlikeCase{-':', 1, {-':', -':', -';', 1001}, 3},
                      LookAlikeCase{-',', 5, {-',', -'.', -',', 1001}, 3},
                      LookAlikeCase{-'I', 2, {-'I', -'l', -'1', -'I', -']', 1001}, 6},
                      LookAlikeCase{-'o', 1, {-'o', -'o', -'0', -'O', 1001}, 4},
                      LookAlikeCase{-'g', 9, {-'g', -'g', -'9', -'8', 1001, 1002, 1003, 1004, 1005, 1006}, 10},
                      LookAlikeCase{-'A', 2, {-'A', 1001}, 2},
                      LookAlikeCase{-200, 2, {-200, 1001}, 2},
                      LookAlikeCase{500, 2, {500, 1001}, 2}));

TEST(KernelCandidates, RuleAndBlankCandidates)
{
    OCR_CHAR c{};
    OCR_RecordHorLineInformation(&c);
    EXPECT_EQ(codes(&c, 3), (std::vector<int>{-7, -7, -9}));
    EXPECT_EQ(c.Distance[2], 2030);
    EXPECT_EQ(c.nCandidate, 3);
    EXPECT_EQ(c.nType, 3);
    // The same record is used for all three calls, so each must replace the count and the
    // candidates of the one before: three, then five, then a single blank.
    OCR_RecordVerLineInformation(&c);
    EXPECT_EQ(codes(&c, 5), (std::vector<int>{-49, -108, -73, -23, -9}));
    EXPECT_EQ(c.Distance[4], 2070);
    EXPECT_EQ(c.nCandidate, 5);
    OCR_RecordSpaceInformation(&c);
    EXPECT_EQ(c.nCandidate, 1);
    EXPECT_EQ(c.Code[0], -32);
    EXPECT_EQ(c.Distance[0], 10000);
}

TEST(KernelCandidates, HongKongCharactersGo)
{
    OCR_CHAR c{};
    int32_t in[] = {13100, 500, 13879, 13880};
    for (int i = 0; i < 4; ++i) {
        c.Code[i] = in[i];
        c.Distance[i] = 10 * i;
    }
    c.nCandidate = 4;
    // The codes 13100 and 13879 are removed and 13880 stays, so the range ends at 13879. The
    // survivors close up and take their distances along: 500 brings 10 and 13880 brings 30.
    OCR_RemoveHongKongCharacter(&c);
    EXPECT_EQ(c.nCandidate, 2);
    EXPECT_EQ(codes(&c, 2), (std::vector<int>{500, 13880}));
    EXPECT_EQ(c.Distance[0], 10);
    EXPECT_EQ(c.Distance[1], 30);
}

TEST(KernelCandidates, ClassIIFilterPrefersAFrequentCandidate)
{
    SetCodeParameter(1, 1); // GB2312
    EXPECT_EQ(OCR_GetLastCodeOfClassI(), 3755);
    const uint16_t code = Index_to_code(4000);
    // The filter list is a string of two-byte codes, high byte first, ended by a zero. Here it
    // holds only the code for index 4000.
    const char list[] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
    OCR_CHAR c{};
    c.nType = OCR_CHAR_TYPE_IDEOGRAPH;
    c.nCandidate = 3;
    c.Code[0] = 4000;
    c.Code[1] = 4100;
    c.Code[2] = 120;
    OCR_RemoveClassIICharacter(&c); // filter not ready
    EXPECT_EQ(c.Code[0], 4000);
    EXPECT_EQ(OCR_InitClassIIFilter(list), 1);
    OCR_RemoveClassIICharacter(&c);
    EXPECT_EQ(codes(&c, 3), (std::vector<int>{120, 4100, 4000}));
    OCR_RemoveClassIICharacter(&c); // 120 is not in the filter
    EXPECT_EQ(c.Code[0], 120);
    OCR_TermClassIIFilter();
    // The swap is undone by hand to show that the same input passes unchanged once the filter is
    // closed.
    c.Code[0] = 4000;
    c.Code[2] = 120;
    OCR_RemoveClassIICharacter(&c);
    EXPECT_EQ(c.Code[0], 4000);
    SetCodeParameter(0, 0);
    EXPECT_EQ(OCR_GetLastCodeOfClassI(), 5401);
}

// --- Records from their contents -------------------------------------------

using KernelRecordUpdate = PoolsTest;

TEST_F(KernelRecordUpdate, LineAndSubblockRectanglesFromCharacters)
{
    // The third character lies at negative coordinates. It is counted but does not widen the line,
    // whose left edge stays at 10 and top at 0.
    OCR_LINE* l = makeLine({makeChar(10, 5, 19, 25), makeChar(30, 0, 45, 20), makeChar(-5, -5, -1, -1)});
    EXPECT_EQ(UpdateLineInformation(l), 1);
    EXPECT_EQ(l->nCharCount, 3);
    EXPECT_EQ(l->coord.left, 10);
    EXPECT_EQ(l->coord.top, 0);
    EXPECT_EQ(l->coord.right, 45);
    EXPECT_EQ(l->coord.bottom, 25);
    // Edges are inclusive, so the width is 45 - 30 + 1 = 16.
    EXPECT_EQ(chars(l)[1]->nWidth, 16);

    OCR_SUBBLOCK* s = subblock_alloc();
    s->lpLine = l;
    l->lpNext = makeLine({makeChar(12, 40, 20, 60)});
    EXPECT_EQ(UpdataSubblockInformation(s), 1);
    EXPECT_EQ(s->nLineCount, 2);
    // The sub-block joins both of its lines: the second, at 12-20 by 40-60, extends only the
    // bottom.
    EXPECT_EQ(s->ori_coord.bottom, 60);
    EXPECT_EQ(s->ori_coord.left, 10);

    OCR_LINE* empty = makeLine({});
    empty->coord = OCR_COORDINATE{1, 2, 3, 4};
    UpdateLineInformation(empty);
    // A line without characters does not keep its old rectangle; it is set to zero.
    EXPECT_EQ(empty->coord.right, 0);
    EXPECT_EQ(empty->nCharCount, 0);
    EXPECT_EQ(UpdateLineInformation(nullptr), 0);
    // Freeing the sub-block takes both lines and their characters with it. The empty line was
    // never linked and is freed by itself.
    subblock_free(s);
    line_free(empty);
}

TEST_F(KernelRecordUpdate, CharacterBoundaryFromComponents)
{
    OCR_CHAR* c = makeChar(0, 0, 0, 0);
    // The two component boxes, 10-15 by 20-30 and 12-25 by 18-22, join to 10-25 by 18-30. That
    // gives a width of 16 and a height of 13.
    c->lpCpnt = makeCpnt(10, 20, 15, 30);
    c->lpCpnt->lpNext = makeCpnt(12, 18, 25, 22);
    c->lpCpnt->lpNext->x1 = 100; // working frame differs
    EXPECT_EQ(UpdateBoundaryOfCharacter(c), 1);
    EXPECT_EQ(c->ori_coord.left, 10);
    EXPECT_EQ(c->ori_coord.top, 18);
    EXPECT_EQ(c->ori_coord.right, 25);
    EXPECT_EQ(c->ori_coord.bottom, 30);
    EXPECT_EQ(c->coord.left, 10);
    EXPECT_EQ(c->nWidth, 16);
    EXPECT_EQ(c->nHeight, 13);
    // Null counts as nothing to do and returns 1, whereas UpdateLineInformation answers 0 for
    // null.
    EXPECT_EQ(UpdateBoundaryOfCharacter(nullptr), 1);
    char_free(c);
}

TEST_F(KernelRecordUpdate, SeparateAndAppendLines)
{
    OCR_CHAR* a = makeChar(0, 0, 9, 9, -'a');
    OCR_CHAR* b = makeChar(10, 0, 19, 9, -'b');
    OCR_CHAR* c = makeChar(30, 0, 39, 9, 500);
    OCR_LINE* l = makeLine({a, b, c});
    l->nPresentHigh = 77;
    l->nLineType = 5;
    set_attribute(OCR_ATTR_DIRECTION, l->attri, 1);
    OCR_LINE* after = makeLine({});
    l->lpNext = after;

    // The line is cut before the given character, so cutting at the first would leave an empty
    // line behind and is refused. So is a character that is not in the line.
    EXPECT_EQ(SeparateTwoLine(l, a), 0); // not before the first
    OCR_CHAR stranger{};
    EXPECT_EQ(SeparateTwoLine(l, &stranger), 0);
    EXPECT_EQ(SeparateTwoLine(l, c), 1);
    OCR_LINE* second = l->lpNext;
    ASSERT_NE(second, after);
    // The new line goes directly behind the one that was cut, ahead of its former successor. It
    // inherits height, type and attributes, while count and rectangle are worked out again for
    // both parts.
    EXPECT_EQ(second->lpNext, after);
    EXPECT_EQ(chars(l), (std::vector<OCR_CHAR*>{a, b}));
    EXPECT_EQ(chars(second), (std::vector<OCR_CHAR*>{c}));
    EXPECT_EQ(second->nPresentHigh, 77);
    EXPECT_EQ(second->nLineType, 5);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, second->attri, nullptr), 1);
    EXPECT_EQ(l->nCharCount, 2);
    EXPECT_EQ(second->coord.left, 30);

    // 'b' is printable: a blank goes between the lines.
    EXPECT_EQ(OCR_AppendLine(l, second), 1);
    auto all = chars(l);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2]->Code[0], -32);
    EXPECT_EQ(all[3], c);
    // The characters move and are not copied. The second line stays as an empty record, which is
    // why appending it again adds neither characters nor another blank.
    EXPECT_EQ(second->lpChar, nullptr);
    EXPECT_EQ(second->nCharCount, 0);
    EXPECT_EQ(l->nCharCount, 4);
    EXPECT_EQ(OCR_AppendLine(l, second), 1); // nothing to move
    EXPECT_EQ(chars(l).size(), 4u);

    // Ideographs on both sides: no blank.
    OCR_LINE* x = makeLine({makeChar(0, 0, 9, 9, 100)});
    OCR_LINE* y = makeLine({makeChar(10, 0, 19, 9, 200)});
    OCR_AppendLine(x, y);
    // Negative codes are printable characters and positive ones ideographs; between two ideographs
    // the texts are joined directly.
    EXPECT_EQ(chars(x).size(), 2u);
    EXPECT_EQ(OCR_AppendLine(nullptr, y), 0);
    line_free(x);
    line_free(y);
}

TEST_F(KernelRecordUpdate, AppendStringMakesOneCharacterPerCode)
{
    SetCodeParameter(0, 0);
    OCR_LINE* l = makeLine({makeChar(0, 0, 9, 9)});
    const char text[] = {'A', static_cast<char>(0xA4), 0x40, 'z', static_cast<char>(0xA4), 0}; // lone lead at the end
    EXPECT_EQ(OCR_AppendStringToLineStructure(text, 0, l), 1);
    auto all = chars(l);
    // One character was there already and four are added: 'A', the pair A4 40, 'z', and one for
    // the lone lead byte, which is not dropped. Reading stops at the terminator and does not take
    // it for a second byte.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(l->nCharCount, 5);
    EXPECT_EQ(all[1]->Code[0], Code_to_index_for_train('A'));
    EXPECT_EQ(all[2]->Code[0], Code_to_index_for_train(0xA440));
    EXPECT_GT(all[2]->Code[0], 0);
    EXPECT_EQ(all[3]->Code[0], Code_to_index_for_train('z'));
    line_free(l);
}

TEST_F(KernelRecordUpdate, ComponentShrinksToItsInk)
{
    BinaryPage page(80, 40);
    page.fill(17, 9, 42, 12);
    page.set(70, 30); // outside the component
    seg_component* c = makeCpnt(3, 0, 60, 35);
    // Only ink inside the component counts, so the box shrinks from 3-60 by 0-35 to 17-42 by 9-12,
    // and the pixel at column 70 has no say.
    EXPECT_EQ(RecalculateBoundaryOfComponent(&page.image, c), 1);
    EXPECT_EQ(c->ox1, 17);
    EXPECT_EQ(c->oy1, 9);
    EXPECT_EQ(c->ox2, 42);
    EXPECT_EQ(c->oy2, 12);
    EXPECT_EQ(c->x1, 3); // working rectangle untouched

    seg_component* white = makeCpnt(50, 0, 60, 20);
    // A component without ink keeps its rectangle and the call still succeeds; there is nothing to
    // shrink to.
    EXPECT_EQ(RecalculateBoundaryOfComponent(&page.image, white), 1);
    EXPECT_EQ(white->ox1, 50);
    EXPECT_EQ(white->oy2, 20);

    seg_component* outside = makeCpnt(3, 0, 200, 10); // past the row
    // A rectangle that leaves the page on the right or at the bottom is refused before anything
    // changes, since its pixels would be read from beyond the image.
    EXPECT_EQ(RecalculateBoundaryOfComponent(&page.image, outside), 0);
    EXPECT_EQ(outside->ox2, 200);
    seg_component* below = makeCpnt(3, 30, 20, 90); // past the last row
    EXPECT_EQ(RecalculateBoundaryOfComponent(&page.image, below), 0);
    cpnt_free(c);
    cpnt_free(white);
    cpnt_free(outside);
    cpnt_free(below);
}

TEST_F(KernelRecordUpdate, ComponentsRedistributedAtACut)
{
    BinaryPage page(80, 30);
    page.fill(10, 5, 20, 15); // left half of a joined component
    page.fill(30, 8, 40, 12); // right half
    page.fill(0, 5, 5, 6);
    page.fill(50, 5, 60, 20);
    OCR_CHAR* a = makeChar(0, 0, 0, 0);
    OCR_CHAR* b = makeChar(0, 0, 0, 0);
    seg_component* left = makeCpnt(0, 5, 5, 6);
    // This box spans 10-40 and so crosses the cut at 25, with white between columns 20 and 30.
    seg_component* joined = makeCpnt(10, 5, 40, 15);
    left->lpNext = joined;
    a->lpCpnt = left;
    b->lpCpnt = makeCpnt(50, 5, 60, 20);
    const int freeBefore = OCR_PoolFreeCount(OCR_POOL_CPNT);

    // Components wholly on one side of position 25 go to the character on that side. The one that
    // crosses it is divided: the record itself keeps the left part, a new one takes the right
    // part, and both then shrink to their ink.
    EXPECT_EQ(UpdateBoundaryBetweenCharacters(&page.image, a, b, 25, OCR_DIR_HORIZONTAL), 1);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CPNT), freeBefore - 1); // one split copy
    EXPECT_EQ(a->ori_coord.left, 0);
    EXPECT_EQ(a->ori_coord.right, 20);
    EXPECT_EQ(a->ori_coord.bottom, 15);
    EXPECT_EQ(b->ori_coord.left, 30);
    // The top comes from the component that b had before, 5, because the split copy starts only at
    // row 8.
    EXPECT_EQ(b->ori_coord.top, 5);
    EXPECT_EQ(b->ori_coord.right, 60);
    EXPECT_EQ(b->ori_coord.bottom, 20);
    // Reverse order of the walk: a got left, then joined; b the copy, then its own.
    EXPECT_EQ(a->lpCpnt, joined);
    EXPECT_EQ(joined->lpNext, left);
    EXPECT_EQ(left->lpNext, nullptr);
    EXPECT_EQ(b->lpCpnt->ox1, 50);
    seg_component* copy = b->lpCpnt->lpNext;
    EXPECT_EQ(copy->ox1, 30);
    EXPECT_EQ(copy->oy1, 8);
    EXPECT_EQ(copy->ox2, 40);
    EXPECT_EQ(copy->oy2, 12);
    EXPECT_EQ(copy->x1, 25); // working rectangle cut at the position
    EXPECT_EQ(joined->x2, 25);
    EXPECT_EQ(joined->ox2, 20);
    char_free(a);
    char_free(b);
}

TEST_F(KernelRecordUpdate, WordsSubblocksAndBlocksFromComponents)
{
    OCR_BLOCK* blk = block_alloc();
    set_attribute(OCR_ATTR_TYPE, blk->attri, 1);
    // The start rectangles are impossible values, so the results can only come from the
    // components.
    blk->coord = blk->ori_coord = OCR_COORDINATE{-1, -1, -1, -1};
    OCR_SUBBLOCK* s = subblock_alloc();
    blk->lpSubBlock = s;
    seg_Word* w = word_alloc();
    seg_Word* bare = word_alloc();
    // A word without components has nothing to be measured by. It keeps its 999 and must not widen
    // the sub-block either.
    bare->x1 = 999;
    s->lpWord = w;
    w->lpNext = bare;
    w->lpCpnt = makeCpnt(10, 20, 30, 40);
    w->lpCpnt->lpNext = makeCpnt(5, 25, 12, 50);
    // Boxes are passed upwards: the components give the word 5-30 by 20-50, the words give the
    // sub-block, and the sub-blocks give the block.
    EXPECT_EQ(update_geometric_information_by_component_list(blk), 1);
    EXPECT_EQ(w->x1, 5);
    EXPECT_EQ(w->x2, 30);
    EXPECT_EQ(w->y1, 20);
    EXPECT_EQ(w->oy2, 50);
    EXPECT_EQ(bare->x1, 999);
    EXPECT_EQ(s->coord.left, 5);
    EXPECT_EQ(blk->ori_coord.bottom, 50);

    // A table block keeps its rectangles.
    set_attribute(OCR_ATTR_TYPE, blk->attri, 3);
    // This change would move the word's left edge to 0 if the table block were measured again.
    w->lpCpnt->ox1 = 0;
    update_geometric_information_by_component_list(blk);
    EXPECT_EQ(w->ox1, 5);
    block_free(blk);
}

TEST_F(KernelRecordUpdate, MergeGathersEveryTextLineIntoOneSubblock)
{
    OCR_BLOCK* b1 = block_alloc();
    OCR_BLOCK* b2 = block_alloc();
    b1->lpNext = b2;
    b1->PageParam.entry[5] = 55;
    b1->lpCpnt[0] = makeCpnt(1, 1, 2, 2);
    b1->lpCpnt[3] = makeCpnt(3, 3, 4, 4);
    OCR_SUBBLOCK* h = subblock_alloc();
    h->nKind = OCR_DIR_HORIZONTAL;
    h->coord = h->ori_coord = OCR_COORDINATE{10, 10, 200, 40};
    set_attribute(OCR_ATTR_DATA_TYPE, h->attri, 1);
    OCR_LINE* hl = makeLine({});
    hl->nCharCount = 10;
    h->lpLine = hl;
    OCR_SUBBLOCK* picture = subblock_alloc();
    // Kind 0 is neither of the two text directions, so outside a table this sub-block is left out
    // together with its line. Its size of 900 would show in the merged rectangle.
    picture->nKind = 0;
    picture->coord = picture->ori_coord = OCR_COORDINATE{0, 0, 900, 900};
    picture->lpLine = makeLine({});
    h->lpNext = picture;
    b1->lpSubBlock = h;
    OCR_SUBBLOCK* v = subblock_alloc();
    v->nKind = OCR_DIR_VERTICAL;
    v->coord = v->ori_coord = OCR_COORDINATE{300, 5, 340, 300};
    set_attribute(OCR_ATTR_DATA_TYPE, v->attri, 2);
    OCR_LINE* vl = makeLine({}, OCR_DIR_VERTICAL);
    vl->nCharCount = 5;
    v->lpLine = vl;
    b2->lpSubBlock = v;
    const int blocksFree = OCR_PoolFreeCount(OCR_POOL_BLOCK);

    OCR_BLOCK* page = b1;
    // The list head is passed by address because the old blocks are replaced by a new one; b1 and
    // b2 must not be used afterwards.
    EXPECT_EQ(merge_subblocks(&page), 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->lpNext, nullptr);
    // Two blocks were returned and one was taken, which leaves one more free than before.
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_BLOCK), blocksFree + 1);
    OCR_SUBBLOCK* s = page->lpSubBlock;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->lpNext, nullptr);
    // The direction follows the characters: ten in horizontal lines against five in vertical ones.
    EXPECT_EQ(s->nKind, OCR_DIR_HORIZONTAL);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, s->attri, nullptr), 1);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, s->attri, nullptr), 1);
    // The two parts carry the data types 1 and 2, and the merged record gets 3.
    EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, s->attri, nullptr), 3);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, page->attri, nullptr), 1);
    EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, page->attri, nullptr), 3);
    EXPECT_EQ(s->lpLine, hl);
    EXPECT_EQ(hl->lpNext, vl);
    EXPECT_EQ(vl->lpNext, nullptr);
    // The union of 10-200 by 10-40 and 300-340 by 5-300 is 10-340 by 5-300.
    EXPECT_EQ(s->coord.left, 10);
    EXPECT_EQ(s->coord.right, 340);
    EXPECT_EQ(s->coord.bottom, 300);
    EXPECT_EQ(page->ori_coord.top, 5);
    EXPECT_EQ(page->PageParam.entry[5], 55);
    EXPECT_EQ(s->PageParam.entry[5], 55);
    ASSERT_NE(page->lpCpnt[0], nullptr);
    EXPECT_EQ(page->lpCpnt[0]->ox1, 1);
    EXPECT_EQ(page->lpCpnt[3], nullptr); // the other lists went with the old block
    block_free(page);
}

TEST_F(KernelRecordUpdate, MergeCountsTableLinesBySubblockKindAndEmptyListIsFine)
{
    OCR_BLOCK* nothing = nullptr;
    // An empty page is a success and the head stays null.
    EXPECT_EQ(merge_subblocks(&nothing), 1);
    EXPECT_EQ(nothing, nullptr);

    OCR_BLOCK* table = block_alloc();
    set_attribute(OCR_ATTR_TABLE, table->attri, 1);
    OCR_SUBBLOCK* cellV = subblock_alloc();
    cellV->nKind = 0; // inside a table every sub-block is taken; not 104 counts vertical
    OCR_LINE* l1 = makeLine({});
    l1->nCharCount = 8;
    cellV->lpLine = l1;
    OCR_SUBBLOCK* cellH = subblock_alloc();
    cellH->nKind = OCR_DIR_HORIZONTAL;
    // Each line is given a direction opposite to the kind of its sub-block. The result can then
    // only come from the sub-blocks: 8 characters count as vertical and 3 as horizontal.
    OCR_LINE* l2 = makeLine({}, OCR_DIR_VERTICAL);
    l2->nCharCount = 3;
    cellH->lpLine = l2;
    cellV->lpNext = cellH;
    table->lpSubBlock = cellV;
    OCR_BLOCK* page = table;
    EXPECT_EQ(merge_subblocks(&page), 1);
    EXPECT_EQ(page->lpSubBlock->nKind, OCR_DIR_VERTICAL);
    EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, page->lpSubBlock->attri, nullptr), 2);
    EXPECT_EQ(page->lpSubBlock->lpLine, l1);
    EXPECT_EQ(l1->lpNext, l2);
    block_free(page);
}

TEST_F(KernelRecordUpdate, MergeWithoutRecordsChangesNothing)
{
    OCR_BLOCK* b = block_alloc();
    OCR_SUBBLOCK* s = subblock_alloc();
    s->nKind = OCR_DIR_HORIZONTAL;
    OCR_LINE* l = makeLine({});
    s->lpLine = l;
    b->lpSubBlock = s;
    std::vector<OCR_BLOCK*> hoard;
    // Using up every block makes the merge fail when it asks for its new one.
    for (;;) {
        OCR_BLOCK* x = block_alloc();
        if (OCR_ALLOC_FAILED(x))
            break;
        hoard.push_back(x);
    }
    OCR_BLOCK* page = b;
    const int subblocksFree = OCR_PoolFreeCount(OCR_POOL_SUBBLOCK);
    // Failure is -1, and the list must look untouched: same head, same sub-block, same line. The
    // sub-block pool shows that no record taken on the way was kept.
    EXPECT_EQ(merge_subblocks(&page), -1);
    EXPECT_EQ(page, b);
    EXPECT_EQ(b->lpSubBlock, s);
    EXPECT_EQ(s->lpLine, l);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_SUBBLOCK), subblocksFree);
}

TEST_F(KernelRecordUpdate, WordSpacesGiveFourBlanksInTheExampleGap)
{
    SetCodeParameter(0, 0);
    OCR_CHAR* a = makeChar(0, 0, 19, 19, 100);
    OCR_CHAR* b = makeChar(60, 0, 79, 19, 200);
    a->lpCpnt = makeCpnt(0, 0, 19, 19);
    b->lpCpnt = makeCpnt(60, 0, 79, 19);
    OCR_LINE* l = makeLine({a, b});
    l->nPresentHigh = 30;
    // The line's left edge equals the 20 passed in, so there is no indent and the four blanks come
    // from the gap alone.
    l->ori_coord = OCR_COORDINATE{20, 0, 79, 19};
    // The gap runs from 19 to 60. At the unit of 9 that the next case names, four blanks take 36
    // and fit, while a fifth would need 45.
    EXPECT_EQ(find_max_tabline_space_num(l, 20, 0, 20), 1);
    auto all = chars(l);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0], a);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(all[i]->nType, OCR_CHAR_TYPE_BLANK);
        EXPECT_EQ(all[i]->Code[0], -32);
    }
    EXPECT_EQ(all[5], b);

    // Indent: d = 20 with a unit of 9 gives two leading blanks.
    OCR_CHAR* c = makeChar(0, 0, 19, 19, 100);
    OCR_LINE* indented = makeLine({c});
    indented->nPresentHigh = 30;
    // The left edge at 40 lies 20 behind the 20 passed in, and 20 / 9 gives two whole blanks
    // before the first character.
    indented->ori_coord = OCR_COORDINATE{40, 0, 59, 19};
    find_max_tabline_space_num(indented, 20, 0, 20);
    auto lead = chars(indented);
    ASSERT_EQ(lead.size(), 3u);
    EXPECT_EQ(lead[0]->nType, OCR_CHAR_TYPE_BLANK);
    EXPECT_EQ(lead[2], c);

    // No height or pitch: nothing; a tiny pitch never loops forever.
    OCR_LINE* flat = makeLine({makeChar(0, 0, 9, 9)});
    EXPECT_EQ(find_max_tabline_space_num(flat, 0, 0, 0), 1);
    // Height 1 and pitch 1 leave no usable unit, although the indent of 1000 would otherwise ask
    // for a great many blanks. The line keeps its single character.
    flat->nPresentHigh = 1;
    flat->ori_coord.left = 1000;
    EXPECT_EQ(find_max_tabline_space_num(flat, 1, 0, 0), 1);
    EXPECT_EQ(chars(flat).size(), 1u);
    line_free(l);
    line_free(indented);
    line_free(flat);
}

// --- Deep copies -------------------------------------------------------------

using KernelRecordCopy = PoolsTest;

TEST_F(KernelRecordCopy, BlockCopyIsDeepAndIndependent)
{
    OCR_BLOCK* b = block_alloc();
    b->PageParam.entry[3] = 33;
    OCR_SUBBLOCK* s = subblock_alloc();
    s->nKind = OCR_DIR_HORIZONTAL;
    b->lpSubBlock = s;
    OCR_CHAR* c = makeChar(1, 2, 3, 4, 77);
    c->lpCpnt = makeCpnt(1, 2, 3, 4);
    s->lpLine = makeLine({c, makeChar(5, 6, 7, 8, 78)});
    s->lpWord = word_alloc();
    s->lpWord->lpCpnt = makeCpnt(9, 9, 9, 9);
    s->lpWord2 = word_alloc();
    s->lpSmallCpnt = makeCpnt(10, 10, 11, 11);
    s->lpCpnt = makeCpnt(12, 12, 13, 13);
    b->lpWord = word_alloc();
    seg_component* listHead = makeCpnt(20, 20, 21, 21);
    // Both links lead to the same component, so the copy must reproduce that too: its two links
    // have to meet in one new record, not in two.
    listHead->lpNext = listHead->lpNext2 = makeCpnt(22, 22, 23, 23);
    b->lpCpnt[OCR_BLK_HLINE] = listHead;

    OCR_BLOCK* copy = duplicate_block(b);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, b);
    // Only the block itself is copied, with everything below it; the copy does not take over a
    // place in any block list.
    EXPECT_EQ(copy->lpNext, nullptr);
    EXPECT_EQ(copy->PageParam.entry[3], 33);
    OCR_SUBBLOCK* sc = copy->lpSubBlock;
    ASSERT_NE(sc, nullptr);
    EXPECT_NE(sc, s);
    OCR_LINE* lc = sc->lpLine;
    ASSERT_NE(lc, s->lpLine);
    auto cc = chars(lc);
    ASSERT_EQ(cc.size(), 2u);
    EXPECT_NE(cc[0], c);
    EXPECT_EQ(cc[0]->Code[0], 77);
    ASSERT_NE(cc[0]->lpCpnt, nullptr);
    // A copy that shared components with its source would look right here but would free them
    // twice below.
    EXPECT_NE(cc[0]->lpCpnt, c->lpCpnt);
    EXPECT_EQ(cc[0]->lpCpnt->ox2, 3);
    EXPECT_NE(sc->lpWord, s->lpWord);
    EXPECT_EQ(sc->lpWord->lpCpnt->ox1, 9);
    EXPECT_NE(sc->lpWord2, nullptr);
    EXPECT_EQ(sc->lpSmallCpnt->ox1, 10);
    EXPECT_EQ(sc->lpCpnt->ox1, 12);
    seg_component* hc = copy->lpCpnt[OCR_BLK_HLINE];
    ASSERT_NE(hc, listHead);
    EXPECT_EQ(hc->lpNext, hc->lpNext2);
    EXPECT_EQ(hc->lpNext->ox1, 22);
    EXPECT_EQ(hc->lpNext->lpNext, nullptr);

    // The count is taken with both trees alive. Each holds three words, one on the block and two
    // on the sub-block, so freeing both lowers it by six.
    const int wordsOut = word_cnt;
    block_free(b);
    EXPECT_EQ(cc[0]->Code[0], 77); // the copy survives the original
    block_free(copy);
    EXPECT_EQ(word_cnt, wordsOut - 6);
}

TEST_F(KernelRecordCopy, FailedCopyKeepsNothing)
{
    OCR_LINE* l = makeLine({makeChar(0, 0, 1, 1), makeChar(2, 2, 3, 3)});
    OCR_CHAR* second = chars(l)[1];
    // The first character has no components and copies without trouble. The second has two, so the
    // failure comes deep inside the copy.
    second->lpCpnt = makeCpnt(0, 0, 1, 1);
    second->lpCpnt->lpNext = makeCpnt(2, 2, 3, 3);
    // Leave one free component: the second one of the copy fails.
    std::vector<seg_component*> hoard;
    for (;;) {
        seg_component* x = cpnt_alloc();
        if (OCR_ALLOC_FAILED(x))
            break;
        hoard.push_back(x);
    }
    // The one free component is used up by the first of the two, and the next request fails.
    cpnt_free(hoard.back());
    hoard.pop_back();
    const int chars0 = OCR_PoolFreeCount(OCR_POOL_CHAR);
    const int lines0 = OCR_PoolFreeCount(OCR_POOL_LINE);
    const int cpnts0 = OCR_PoolFreeCount(OCR_POOL_CPNT);
    // The answer is null, not the pool's failure value. All records taken so far go back: the
    // line, its characters and the one component.
    EXPECT_EQ(duplicate_line(l), nullptr);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CHAR), chars0);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_LINE), lines0);
    EXPECT_EQ(OCR_PoolFreeCount(OCR_POOL_CPNT), cpnts0);
    EXPECT_EQ(second->lpCpnt->lpNext->ox1, 2);
    EXPECT_EQ(duplicate_cpnt_list(nullptr), nullptr);
    EXPECT_EQ(duplicate_block(nullptr), nullptr);
}

// --- Tests on records --------------------------------------------------------

TEST(KernelRecordTests, BarsAndLines)
{
    OCR_CHAR tall{}, tall2{}, wide{};
    tall.nWidth = 4;
    tall.nHeight = 30;
    tall2.nWidth = 0; // counts as ratio 100
    tall2.nHeight = 30;
    wide.nWidth = 30;
    wide.nHeight = 4;
    EXPECT_EQ(BeBothLongBarsInHorLine(&tall, &tall, 30), 1);
    // The bars must reach nine tenths of the given height: 40 asks for 36.
    EXPECT_EQ(BeBothLongBarsInHorLine(&tall, &tall, 40), 0); // 30 < 36
    // The heights are equal, but 30 / 4 gives a ratio of about 7 and the width of 0 stands for
    // 100. Two bars must be alike in shape to pass.
    EXPECT_EQ(BeBothLongBarsInHorLine(&tall, &tall2, 30), 0);
    EXPECT_EQ(BeBothLongBarsInHorLine(&tall, nullptr, 1), 0);
    EXPECT_EQ(BeBothLongBarsInVerLine(&wide, &wide, 30), 1);

    OCR_CHAR n{}, s{}, m{};
    n.nHeight = 20;
    s.nHeight = 15;
    m.nHeight = 16;
    // A bar is short below 80 percent of its neighbours, and 80 percent of 20 is 16. The limit
    // itself is no longer short.
    EXPECT_EQ(BeShortBarInHorLine(&n, &s, &n), 1);  // 15 < 16
    EXPECT_EQ(BeShortBarInHorLine(&n, &m, &n), 0);  // 16 is 80 %
    EXPECT_EQ(BeShortBarInHorLine(nullptr, &s, &n), 0);
    n.nWidth = 20;
    s.nWidth = 15;
    // The vertical test compares widths and does without a missing neighbour, while the horizontal
    // one refuses null.
    EXPECT_EQ(BeShortBarInVerLine(nullptr, &s, &n), 1);

    OCR_CHAR p{}, c{}, x{};
    p.coord = OCR_COORDINATE{0, 0, 9, 9};
    c.coord = OCR_COORDINATE{14, 0, 15, 9};
    x.coord = OCR_COORDINATE{30, 0, 39, 9};
    p.cMark = 32; // unit 20 / 4 = 5: gap 5 is near
    x.cMark = 0;  // unit 20: gap 15 near
    int nearP = -1, nearN = -1, gb = 0, ga = 0;
    // The gaps are 14 - 9 = 5 and 30 - 15 = 15. A neighbour counts as near when its gap does not
    // exceed its unit, and one near neighbour is enough to end the isolation.
    EXPECT_EQ(BeIsolatedBarInHorLine(&p, &c, &x, 20, 0, &nearP, &nearN, &gb, &ga), 0);
    EXPECT_EQ(nearP, 1);
    EXPECT_EQ(nearN, 1);
    EXPECT_EQ(gb, 5);
    EXPECT_EQ(ga, 15);
    p.cMark = 32;
    x.cMark = 32;
    EXPECT_EQ(BeIsolatedBarInHorLine(&p, &c, &x, 16, 0, &nearP, &nearN, &gb, &ga), 1); // 5 > 4, 15 > 4
    // A missing neighbour cannot be near, so a bar alone in its line is isolated. Without the bar
    // itself the answer is 0.
    EXPECT_EQ(BeIsolatedBarInHorLine(nullptr, &c, nullptr, 16, 0, &nearP, &nearN, nullptr, nullptr), 1);
    EXPECT_EQ(BeIsolatedBarInHorLine(&p, nullptr, &x, 16, 0, nullptr, nullptr, nullptr, nullptr), 0);

    OCR_LINE line{};
    // A line without characters is not English; otherwise empty lines would pass a test in which
    // no character fails.
    EXPECT_EQ(BeEnglishLine(&line), 0);
    OCR_CHAR e1{}, e2{};
    e1.Code[0] = -'a';
    e2.Code[0] = -128;
    e1.lpNext = &e2;
    line.lpChar = &e1;
    // Every code has to lie in the printable range, whose far end is -128: one character at -129
    // spoils the line.
    EXPECT_EQ(BeEnglishLine(&line), 1);
    EXPECT_EQ(GetNumberOfCharactersPerLine(&line), 2);
    EXPECT_EQ(GetNumberOfCharactersPerLine(nullptr), 0);
    e2.Code[0] = -129;
    EXPECT_EQ(BeEnglishLine(&line), 0);
    for (int t : {3, 5, 6, 7, 9})
        EXPECT_EQ((line.nLineType = t, ExistNormalText(&line)), 1);
    line.nLineType = 4;
    EXPECT_EQ(ExistNormalText(&line), 0);
}

TEST(KernelRecordTests, CharactersAndComponents)
{
    OCR_CHAR c{};
    c.nType = OCR_CHAR_TYPE_IDEOGRAPH;
    c.Code[0] = 1000;
    // Mode 2 is narrower than mode 1: it takes the ideograph 1000 but leaves the code 150 alone.
    // Another character type is refused in mode 1 as well.
    EXPECT_EQ(MustRerecognize(&c, 1), 1);
    EXPECT_EQ(MustRerecognize(&c, 2), 1);
    c.Code[0] = 150; // kana
    EXPECT_EQ(MustRerecognize(&c, 2), 0);
    c.nType = 2;
    EXPECT_EQ(MustRerecognize(&c, 1), 0);
    c.Code[0] = 7760;
    // The code alone does not decide. The second argument must fit too, because 7760 means a
    // circled character only under setting 2.
    EXPECT_EQ(BeSurroundedByCircle(&c, 2), 1);
    EXPECT_EQ(BeSurroundedByCircle(&c, 1), 0);
    c.Code[0] = 7800;
    EXPECT_EQ(BeSurroundedByCircle(&c, 2), 0);

    OCR_SUBBLOCK s{};
    set_attribute(OCR_ATTR_DATA_TYPE, s.attri, 7);
    EXPECT_EQ(BePureEnglish(&s), 1);
    set_attribute(OCR_ATTR_DATA_TYPE, s.attri, 8);
    EXPECT_EQ(BePureEnglish(&s), 0);

    seg_component spot{};
    spot.ox1 = 10;
    spot.ox2 = 12;
    spot.oy1 = 5;
    spot.oy2 = 7;
    // The spot covers 10-12 and 5-7, three pixels each way with both ends counted, and the limit
    // itself still qualifies as noise.
    EXPECT_EQ(BeNoiseSpotComponent(&spot, 3), 1);
    EXPECT_EQ(BeNoiseSpotComponent(&spot, 2), 0);

    OCR_PAGE_PARAM param{};
    param.entry[1] = 100;
    param.entry[6] = 40;
    seg_component ring{};
    ring.ox1 = 0;
    ring.ox2 = 99;
    ring.oy1 = 0;
    ring.oy2 = 99;
    // The box is 100 by 100, so 1000 pixels fill 10 percent of it. The cases below vary one value
    // at a time to show which condition turns the answer.
    ring.nPixel = 1000; // density 10
    ring.nRun = 200;    // r 200 < 250
    EXPECT_EQ(BeOutlineComponent(&ring, &param), 1);
    // Above the first limit a second comparison decides. It takes one and a half times entry[6],
    // so 40 gives 60, which is not below 25, while 10 gives 15, which is.
    ring.nRun = 400; // r 400: 60 < 100 * 100 / 400 = 25? no
    EXPECT_EQ(BeOutlineComponent(&ring, &param), 0);
    param.entry[6] = 10; // 15 < 25
    EXPECT_EQ(BeOutlineComponent(&ring, &param), 1);
    ring.nPixel = 2000; // density 20
    EXPECT_EQ(BeOutlineComponent(&ring, &param), 0);
    ring.ox2 = 40;
    ring.oy2 = 40; // smaller than half of 100
    EXPECT_EQ(BeOutlineComponent(&ring, &param), 0);
}

// --- Dumps and page statistics -----------------------------------------------

std::string captured(auto&& write)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    write(f);
    // The buffer address and size are reliable only after the stream is flushed or closed, so the
    // string is built after this. The buffer belongs to the caller and is freed here.
    std::fclose(f);
    std::string s(text, size);
    std::free(text);
    return s;
}

TEST(KernelDump, CoordinateAndCharacterLines)
{
    OCR_COORDINATE ori{1, 22, 333, 4444}, work{-5, 6, 7, 8};
    // Numbers are set four wide, so columns line up up to 9999. The last argument 1 adds the line
    // break and indent in front; with 0 and no name the text starts directly.
    EXPECT_EQ(captured([&](FILE* f) { DumpCoordinateInformation(f, "Char", &ori, &work, 1); }),
              "\n    Char ori_coord: (   1,   22) ( 333, 4444)     coord: (  -5,    6) (   7,    8) ");
    EXPECT_EQ(captured([&](FILE* f) { DumpCoordinateInformation(f, nullptr, &ori, &work, 0); }),
              " ori_coord: (   1,   22) ( 333, 4444)  coord: (  -5,    6) (   7,    8) ");
    EXPECT_EQ(DumpCoordinateInformation(nullptr, "x", &ori, &work, 0), 0);

    SetCodeParameter(1, 1);
    OCR_CHAR c{};
    c.nCandidate = 2;
    c.Code[0] = -'A';
    c.Code[1] = 1; // first GB ideograph, 0xB0A1
    std::string s = captured([&](FILE* f) { DumpCharacterInformation(f, &c, 0); });
    // The line is 20 bytes long: ' A' and the two-byte ideograph take two each, and 16 blanks fill
    // the rest, so lines with fewer candidates still align.
    std::string expected = " A\xB0\xA1" + std::string(16, ' ');
    EXPECT_EQ(s, expected);
    SetCodeParameter(0, 0);
}

TEST_F(KernelRecordCopy, BlockListDumpAppends)
{
    TempDir dir;
    OCR_BLOCK* b = block_alloc();
    b->lpSubBlock = subblock_alloc();
    b->lpSubBlock->lpLine = makeLine({makeChar(1, 2, 3, 4, -'x')});
    const std::string path = (dir.path() / "dump.txt").string();
    // The dump is written twice on purpose: the file must be extended, not replaced.
    EXPECT_EQ(DumpBlockListInformationToFile(b, path.c_str()), 1);
    EXPECT_EQ(DumpBlockListInformationToFile(b, path.c_str()), 1);
    const std::string text = readFile(path);
    EXPECT_EQ(text.find("\n\n   Block ori_coord:"), 0u);
    EXPECT_NE(text.find("\n\n    Sblk"), std::string::npos);
    EXPECT_NE(text.find("\n\n    Line"), std::string::npos);
    EXPECT_NE(text.find("\n    Char ori_coord: (   1,    2) (   3,    4)     coord: (   1,    2) (   3,    4)  x"),
              std::string::npos);
    // The first 'Block' stands at offset 5, behind two line breaks and three blanks. Searching
    // from 10 skips it and finds only one from the second dump.
    EXPECT_NE(text.find("Block", 10), std::string::npos); // appended twice
    EXPECT_EQ(DumpBlockListInformationToFile(b, (dir.path() / "no/such/dir.txt").c_str()), 0);
    block_free(b);
}

// The front's page dump as the kernel hands it on: nothing without an offer,
// then the offered dump with the page given and its answer.
PAGEINFO* g_dumpedPage = nullptr;
// Stands in for the front's dump. It remembers the page it was given and answers 7, a value the
// kernel would not return by itself here.
int fakePageDump(PAGEINFO* page)
{
    g_dumpedPage = page;
    return 7;
}

TEST(KernelDump, APageIsDumpedThroughTheOfferedDumpOnly)
{
    PAGEINFO page{};
    // Null withdraws an offer. Doing so first gives a known start, and doing it again at the end
    // keeps later tests from calling this function.
    OCR_OfferPageDump(nullptr);
    EXPECT_EQ(OCR_DumpPageForDebugging(&page), 0);
    OCR_OfferPageDump(fakePageDump);
    EXPECT_EQ(OCR_DumpPageForDebugging(&page), 7);
    EXPECT_EQ(g_dumpedPage, &page);
    OCR_OfferPageDump(nullptr);
}

TEST_F(KernelRecordCopy, RecognisedTextGoesToTheDebugFolderOnly)
{
    TempDir dir;
    OCR_BLOCK* b = block_alloc();
    b->lpSubBlock = subblock_alloc();
    OCR_LINE* l1 = makeLine({makeChar(0, 0, 1, 1, -'H'), makeChar(0, 0, 1, 1, -'i')});
    OCR_LINE* l2 = makeLine({makeChar(0, 0, 1, 1, -'a')});
    OCR_LINE* l3 = makeLine({makeChar(0, 0, 1, 1, -'b')});
    // The mark joins the line to the one after it, so 'a' and 'b' end up on one line of the file.
    l2->reversed[1] = 1; // continues on the next line
    l1->lpNext = l2;
    l2->lpNext = l3;
    b->lpSubBlock->lpLine = l1;

    OCR_SetDebugFolder(nullptr);
    EXPECT_STREQ(OCR_GetDebugFolder(), "");
    // Without a folder nothing is written and the answer is 0.
    EXPECT_EQ(WriteRecogntionResult("/pages/scan01.tif", b), 0);

    OCR_SetDebugFolder(dir.path().c_str());
    // Only the last part of the image path is used, with its extension replaced by .txt.
    EXPECT_EQ(WriteRecogntionResult("/pages/scan01.tif", b), 1);
    EXPECT_EQ(readFile(dir.path() / "scan01.txt"), "Hi\nab\n");
    // A Windows-looking name stays a plain file name inside the folder.
    EXPECT_EQ(WriteRecogntionResult("c:\\temp\\x.bmp", b), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "c:\\temp\\x.txt"));
    // The leading '../../' is cut off with the rest of the path, so the file lands in the debug
    // folder; a name without an extension gets .txt added.
    EXPECT_EQ(WriteRecogntionResult("../../escape", b), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "escape.txt"));
    EXPECT_EQ(WriteRecogntionResult(nullptr, b), 0);
    OCR_SetDebugFolder("");
    block_free(b);
}

TEST_F(KernelRecordCopy, RecognisedTextIsCappedAt8191Bytes)
{
    TempDir dir;
    OCR_BLOCK* b = block_alloc();
    b->lpSubBlock = subblock_alloc();
    OCR_LINE* l = makeLine({});
    OCR_CHAR* tail = nullptr;
    for (int i = 0; i < 9000; ++i) {
        OCR_CHAR* c = makeChar(0, 0, 1, 1, -'z');
        (tail ? tail->lpNext : l->lpChar) = c;
        tail = c;
    }
    b->lpSubBlock->lpLine = l;
    // This time the folder ends in a slash, which must be accepted as well.
    OCR_SetDebugFolder((dir.path().string() + "/").c_str());
    // Text beyond the limit is cut off without an error: 9000 characters still return 1.
    EXPECT_EQ(WriteRecogntionResult("page.png", b), 1);
    EXPECT_EQ(readFile(dir.path() / "page.txt").size(), 8191u);
    OCR_SetDebugFolder(nullptr);
    block_free(b);
}

TEST_F(KernelRecordCopy, SizeClassesAgainstTheCommonCharacterSize)
{
    OCR_BLOCK* b = block_alloc();
    b->lpSubBlock = subblock_alloc();
    // The heights come in pairs around each class limit: 81 and 80, 31 and 30, 14 and 13, 6 and 5.
    // With the common size 10 the upper two limits are eight and three times that size.
    const int heights[] = {90, 81, 80, 31, 30, 14, 13, 6, 5};
    const int classes[] = {5, 5, 4, 4, 3, 3, 2, 2, 1};
    OCR_LINE* tail = nullptr;
    std::vector<OCR_LINE*> lines;
    for (int h : heights) {
        OCR_LINE* l = makeLine({makeChar(0, 0, 19, 19), makeChar(30, 0, 49, 19)}); // size 10
        l->nLineType = 5;
        l->nPresentHigh = h;
        (tail ? tail->lpNext : b->lpSubBlock->lpLine) = l;
        tail = l;
        lines.push_back(l);
    }
    // One pass finds the size shared by most characters of the block and then grades each line's
    // height against it, so all lines must be linked before the call.
    EXPECT_EQ(RecordRelativeSizeOfField(b), 1);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(OCR_GetLineSizeClass(lines[i]), classes[i]) << "height " << heights[i];

    // Sizes spread evenly: no peak holds a fifth, every class 0.
    int i = 0;
    for (OCR_LINE* l : lines)
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext, i += 3)
            c->coord = OCR_COORDINATE{0, 0, 2 * i + 1, 1};
    RecordRelativeSizeOfField(b);
    for (OCR_LINE* l : lines)
        EXPECT_EQ(OCR_GetLineSizeClass(l), 0);
    block_free(b);
}

} // namespace
