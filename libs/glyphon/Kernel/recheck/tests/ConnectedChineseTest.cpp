/*
 * Checks how wrongly divided or joined ideographs in a line are cut and read again, first through
 * the geometry and cut-point helpers and then through whole-line calls on drawn pages. The fixture
 * puts a counting function in the place of the Chinese recogniser, so a shared counter shows
 * whether characters were read again. The line calls are judged by their return value, the box
 * edges they leave, the number of characters in the line and, in most of the tests, that counter.
 */
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kerneltest::BinaryPage;
using rechecktest::EnginePageTest;

int rereads = 0;
int countingReader(OCR_PAGE_IMAGE*, OCR_CHAR* ch)
{
    ++rereads;
    // The first call gives 701 and the second 702, so a character read again no longer carries the
    // 600 that suspectChar passes in.
    ch->Code[0] = 700 + rereads;
    return 1;
}

class ConnectedChinese : public EnginePageTest {
protected:
    void useEngines(RECOG_ENGINES& engines) override
    {
        engines.recognize_chinese_character = countingReader;
    }
    void SetUp() override
    {
        EnginePageTest::SetUp();
        rereads = 0;
    }
    // A suspect, unsettled ideograph over [left, right] x [0, 19] with one
    // component per given span.
    static OCR_CHAR* suspectChar(int left, int right, std::vector<std::pair<int, int>> spans = {})
    {
        OCR_CHAR* c = makeChar(left, 0, right, 19, 600);
        c->nType = 1;
        c->cMark = 16;
        set_attribute(OCR_ATTR_DOUBTFUL, c->attri, 1);
        if (spans.empty())
            spans.push_back({left, right});
        seg_component** tail = &c->lpCpnt;
        for (auto [l, r] : spans) {
            *tail = makeCpnt(l, 0, r, 19);
            tail = &(*tail)->lpNext;
        }
        return c;
    }
};

TEST_F(ConnectedChinese, FitInGeometry)
{
    // Box edges are inclusive, so {0, 0, 23, 19} is 24 wide and the first pair spans 40, inside
    // 36..44. The upper limit itself is outside: touching boxes of 30 and 14 span 44 and are
    // refused.
    struct Case {
        const char* what;
        OCR_COORDINATE a, b;
        int fits;
    } const cases[] = {
        {"widths 24 and 16, touching", {0, 0, 23, 19}, {24, 0, 39, 19}, 1},
        {"equal widths never pair", {0, 0, 19, 19}, {20, 0, 39, 19}, 0},
        {"widths differ by less than 30 %", {0, 0, 21, 19}, {22, 0, 39, 19}, 0},
        {"span at the low bound", {0, 0, 21, 19}, {26, 0, 35, 19}, 0},
        {"span at the high bound", {0, 0, 29, 19}, {30, 0, 43, 19}, 0},
        {"gap not below gapmax", {0, 0, 21, 19}, {24, 0, 39, 19}, 0},
        {"a zero width does not fit", {10, 0, 9, 19}, {0, 0, 39, 19}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* a = makeChar(c.a.left, c.a.top, c.a.right, c.a.bottom);
        OCR_CHAR* b = makeChar(c.b.left, c.b.top, c.b.right, c.b.bottom);
        EXPECT_EQ(HorFitInGeometry(a, b, 36, 44, 2), c.fits);
        // The same pair turned on its side.
        std::swap(a->ori_coord.left, a->ori_coord.top);
        std::swap(a->ori_coord.right, a->ori_coord.bottom);
        std::swap(b->ori_coord.left, b->ori_coord.top);
        std::swap(b->ori_coord.right, b->ori_coord.bottom);
        // Only ori_coord was turned, so the vertical form has to measure that box and not coord:
        // {24, 0, 39, 19} is now {0, 24, 19, 39}.
        EXPECT_EQ(VerFitInGeometry(a, b, 36, 44, 2), c.fits);
    }
    EXPECT_EQ(HorFitInGeometry(nullptr, makeChar(0, 0, 9, 9), 0, 100, 10), 0);
}

TEST_F(ConnectedChinese, CutPointsAndTheirUse)
{
    int16_t pos[] = {14, 26, 22};
    OCR_PROFILE_RESULT result{3, pos, nullptr};
    // Cut positions share the coordinates of the region and are not offsets from its edge: against
    // the middle 20 the distances are 6, 6 and 2, which picks 22.
    const OCR_COORDINATE region{10, 0, 30, 19}; // middle 20
    EXPECT_EQ(HorGetProperlyCutPoint(&result, &region), 22) << "the first of the nearest";
    const OCR_COORDINATE tall{0, 20, 19, 40}; // middle 30
    EXPECT_EQ(VerGetProperlyCutPoint(&result, &tall), 26);
    result.count = 0;
    EXPECT_EQ(HorGetProperlyCutPoint(&result, &region), -1);

    OCR_CHAR* a = makeChar(0, 0, 19, 19);
    OCR_CHAR* b = makeChar(22, 0, 39, 19);
    // A cut is valid strictly inside one of the two boxes, 0..19 or 22..39. The edges 0, 19 and 22
    // fail, and so does 20, which lies in the gap.
    struct Case {
        int cut;
        int valid;
    } const cases[] = {{-1, 0}, {0, 0}, {10, 1}, {19, 0}, {20, 0}, {22, 0}, {30, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        EXPECT_EQ(BeValidCutPoint(c.cut, a, b, OCR_DIR_HORIZONTAL), c.valid);
    }
    // A null neighbour answers 1 even for the cut -1 that was refused above, so it is looked at
    // before the position is.
    EXPECT_EQ(BeValidCutPoint(-1, nullptr, b, OCR_DIR_HORIZONTAL), 1);
    EXPECT_EQ(BeValidCutPoint(10, a, b, OCR_DIR_VERTICAL), 1) << "10 is above a's bottom";
}

TEST_F(ConnectedChinese, CharactersSeenInAWideOne)
{
    struct Case {
        const char* what;
        int width, height, pieces;
        int count;
    } const cases[] = {
        {"two squares", 40, 20, 0, 2},
        {"three squares", 60, 20, 0, 3},
        {"too narrow", 28, 20, 0, 0},
        {"two wide but too tall", 40, 30, 0, 0},
        {"merged from two pieces skips the shape test", 40, 30, 2, 2},
        {"three wide but too tall", 60, 30, 0, 0},
        {"merged from three pieces skips the shape test", 60, 30, 3, 3},
        {"beyond three and a half", 80, 20, 0, 0},
        {"no height", 40, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* ch = makeChar(0, 0, c.width - 1, c.height - 1);
        ch->part_count = static_cast<uint8_t>(c.pieces);
        // With size 20, widths 40 and 60 count as two and three characters, 28 is too little for
        // two, and 80 is four sizes and counts as none. The 40 by 30 box gives 0, yet 2 once
        // part_count is 2.
        EXPECT_EQ(HorNumberOfCharacters(ch, 20, 0), c.count);
    }
}

TEST_F(ConnectedChinese, LinesLeftAlone)
{
    struct Case {
        const char* what;
        int noRecut, size, gap, direction;
    } const cases[] = {
        {"no_recut", 1, 20, 2, OCR_DIR_HORIZONTAL},
        {"size 0", 0, 0, 0, OCR_DIR_HORIZONTAL},
        {"gap half the size", 0, 20, 10, OCR_DIR_HORIZONTAL},
        {"vertical line", 0, 20, 2, OCR_DIR_VERTICAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // WrongBoundaryMovesToTheWhiteGap does re-cut this layout, so an edge still at 23 shows
        // that the line was turned away and not that there was nothing to move.
        BinaryPage page(80, 24);
        page.fill(0, 0, 17, 19);
        page.fill(22, 0, 39, 19);
        OCR_LINE* l = makeLine({suspectChar(0, 23, {{0, 17}, {22, 23}}), suspectChar(24, 39)}, c.direction);
        l->no_recut = c.noRecut;
        EXPECT_EQ(RecheckConnectedChineseInHorLine(&page.image, l, c.size, c.gap, 0), 0);
        EXPECT_EQ(l->lpChar->ori_coord.right, 23);
        EXPECT_EQ(rereads, 0);
    }
    // makeLine builds a horizontal line by default. The vertical call refuses it and gets no image
    // here, so it must not need the image before that check.
    OCR_LINE* h = makeLine({suspectChar(0, 39)});
    EXPECT_EQ(RecheckConnectedChineseInVerLine(nullptr, h, 20, 2, 0), 0);
    EXPECT_EQ(RecheckConnectedChineseInVerLine(nullptr, nullptr, 20, 2, 0), 0);
}

TEST_F(ConnectedChinese, WrongBoundaryMovesToTheWhiteGap)
{
    // Two ideographs of ink 0..17 and 22..39; cutting put the boundary at 23.
    BinaryPage page(80, 24);
    page.fill(0, 0, 17, 19);
    page.fill(22, 0, 39, 19);
    // The boxes are 24 and 16 wide and touch, spanning 40 or twice the size, so they qualify as a
    // pair. The component 22..23 lies past the white columns 18..21 and is ink of the right
    // ideograph.
    OCR_CHAR* a = suspectChar(0, 23, {{0, 17}, {22, 23}});
    OCR_CHAR* b = suspectChar(24, 39);
    OCR_LINE* l = makeLine({a, b});
    EXPECT_EQ(RecheckConnectedChineseInHorLine(&page.image, l, 20, 4, 0), 1);
    // The stray piece of the second ideograph went over to it.
    EXPECT_EQ(a->ori_coord.right, 17);
    EXPECT_EQ(b->ori_coord.left, 22);
    EXPECT_GE(rereads, 2);
    EXPECT_EQ(count(l->lpChar), 2);

    // Equal widths are never re-cut as a pair.
    rereads = 0;
    OCR_LINE* even = makeLine({suspectChar(0, 19), suspectChar(20, 39)});
    BinaryPage blank(80, 24);
    // The return value 1 means that the line was gone through, not that a cut moved: both boxes
    // stay 20 wide and nothing is read.
    EXPECT_EQ(RecheckConnectedChineseInHorLine(&blank.image, even, 20, 4, 0), 1);
    EXPECT_EQ(even->lpChar->ori_coord.right, 19);
    EXPECT_EQ(rereads, 0);
}

} // namespace

namespace {

// A wide character that is not suspect itself, next to a suspect one: the
// suspect-area pass re-cuts the pair its geometry fits, moving the boundary
// to the white gap; with no suspect character around nothing is re-cut.
TEST_F(ConnectedChinese, SuspectAreaRecutsTheFittingPair)
{
    for (const bool suspectNeighbour : {true, false}) {
        SCOPED_TRACE(suspectNeighbour ? "suspect neighbour" : "no suspect around");
        rereads = 0;
        BinaryPage page(80, 24);
        page.fill(0, 0, 17, 19);
        page.fill(22, 0, 39, 19);
        page.fill(50, 0, 69, 19);
        OCR_CHAR* p = suspectChar(0, 15);
        // suspectChar gives the three characters the same marks, so the doubtful attribute of p is
        // the only difference between the two rounds.
        set_attribute(OCR_ATTR_DOUBTFUL, p->attri, suspectNeighbour ? 1 : 0);
        OCR_CHAR* c = suspectChar(16, 39, {{16, 17}, {22, 39}});
        set_attribute(OCR_ATTR_DOUBTFUL, c->attri, 0);
        OCR_CHAR* n = suspectChar(50, 69);
        set_attribute(OCR_ATTR_DOUBTFUL, n->attri, 0);
        OCR_LINE* l = makeLine({p, c, n});
        EXPECT_EQ(RecheckConnectedChineseInHorLine(&page.image, l, 20, 4, 0), 1);
        EXPECT_EQ(p->ori_coord.right, suspectNeighbour ? 17 : 15);
        EXPECT_EQ(c->ori_coord.left, suspectNeighbour ? 22 : 16);
        EXPECT_EQ(rereads > 0, suspectNeighbour);
        EXPECT_EQ(count(l->lpChar), 3);
        line_free(l);
    }
}

TEST_F(ConnectedChinese, TallCharacterOfAVerticalLineIsSplitInTwo)
{
    // Two ideographs stacked at rows 0..17 and 22..39, cut as one.
    struct Case {
        const char* what;
        int bottom;
        int pieces;
    } const cases[] = {{"twice the size: split", 39, 2}, {"one and a half: kept", 29, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BinaryPage page(32, 48);
        page.fill(0, 0, 19, 17);
        page.fill(0, 22, 19, std::min(c.bottom, 39));
        OCR_CHAR* tall = makeChar(0, 0, 19, c.bottom, 600);
        tall->nType = 1;
        tall->lpCpnt = makeCpnt(0, 0, 19, 17);
        tall->lpCpnt->lpNext = makeCpnt(0, 22, 19, c.bottom);
        OCR_LINE* l = makeLine({tall}, OCR_DIR_VERTICAL);
        EXPECT_EQ(RecheckConnectedChineseInVerLine(&page.image, l, 20, 2, 0), 1);
        // ASSERT leaves the test on a wrong count, since the lines below follow lpNext to a second
        // character.
        ASSERT_EQ(count(l->lpChar), c.pieces);
        if (c.pieces == 2) {
            // The cut may fall anywhere in the white rows 18..21, so the limits are loose. The
            // record tall stays as the upper half and the new character follows it.
            EXPECT_LE(tall->ori_coord.bottom, 21);
            EXPECT_GE(l->lpChar->lpNext->ori_coord.top, 18);
        }
    }
}

} // namespace
