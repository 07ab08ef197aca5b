/*
 * Checks when neighbouring characters are joined into one ideograph: first the single tests for
 * position, wall and flat shape, then the decision for one pair, and last the passes over a whole
 * line. The Chinese classifier is a stub that writes 900 and counts its calls, so a merge shows as
 * a shorter line, a larger box and a re-read. The expected results depend on distance, on the
 * doubtful and split attributes, on the wall scores in cWall and on whether cMark is 16 or 32.
 */
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

namespace {

using rechecktest::EnginePageTest;

int multiPartChineseRereads = 0;
int multiPartChineseCountingReader(OCR_PAGE_IMAGE*, OCR_CHAR* ch)
{
    ++multiPartChineseRereads;
    // No character here is built with the code 900, so finding it in first place proves a re-read.
    ch->Code[0] = 900;
    return 1;
}

class MultiPartChinese : public EnginePageTest {
protected:
    void useEngines(RECOG_ENGINES& engines) override
    {
        engines.recognize_chinese_character = multiPartChineseCountingReader;
    }
    void SetUp() override
    {
        EnginePageTest::SetUp();
        multiPartChineseRereads = 0;
    }
    // An unsettled ideograph with one component over its rectangle.
    static OCR_CHAR* ideograph(int left, int top, int right, int bottom, bool isSuspect, int code = 600, int wall = 16)
    {
        OCR_CHAR* c = makeChar(left, top, right, bottom, code);
        c->nType = 1;
        c->cMark = 16;
        // cWall scores the boundary to the character before this one, and a low or negative value
        // means a weak boundary. The field is an int8_t, so test values have to fit that range.
        c->cWall = static_cast<int8_t>(wall);
        set_attribute(OCR_ATTR_DOUBTFUL, c->attri, isSuspect ? 1 : 0);
        c->lpCpnt = makeCpnt(left, top, right, bottom);
        return c;
    }
};

TEST_F(MultiPartChinese, PositionWallsAndFlatParts)
{
    OCR_CHAR* a = makeChar(0, 0, 9, 19);
    // The last two arguments limit the whole span and the step from one edge to the next. Here the
    // step is 12 - 9 = 3 and the span 0 to 29 is 30 columns; a step of 5 or a span of 40 reaches
    // its limit and fails.
    EXPECT_EQ(HorFitInPosition(a, makeChar(12, 0, 29, 19), 40, 5), 1);
    EXPECT_EQ(HorFitInPosition(a, makeChar(14, 0, 29, 19), 40, 5), 0) << "gap of 5";
    EXPECT_EQ(HorFitInPosition(a, makeChar(12, 0, 39, 19), 40, 5), 0) << "span of 40";
    // The first pair again with rows and columns exchanged: a step of 3 and a span of 30 rows.
    EXPECT_EQ(VerFitInPosition(makeChar(0, 0, 19, 9), makeChar(0, 12, 19, 29), 40, 5), 1);
    EXPECT_EQ(HorFitInPosition(nullptr, a, 40, 5), 0);

    struct Wall {
        const char* what;
        int aMark, bMark, bWall;
        bool haveA;
        // 16 is the answer when b's own wall is not used, either because one of the two is settled
        // (cMark 32) or because there is no character before b.
        int score;
    } const walls[] = {
        {"open pair", 16, 16, -7, true, -7},
        {"a settled", 32, 16, -7, true, 16},
        {"b settled", 16, 32, -7, true, 16},
        {"a missing", 16, 16, -7, false, 16},
    };
    for (const Wall& w : walls) {
        SCOPED_TRACE(w.what);
        OCR_CHAR* x = makeChar(0, 0, 9, 9);
        OCR_CHAR* y = makeChar(10, 0, 19, 9);
        x->cMark = static_cast<int8_t>(w.aMark);
        y->cMark = static_cast<int8_t>(w.bMark);
        y->cWall = static_cast<int8_t>(w.bWall);
        EXPECT_EQ(GetLeftWall(w.haveA ? x : nullptr, y), w.score);
    }

    struct Flat {
        const char* what;
        int width, height, code;
        // 0 is Big5, 1 GB, 2 JIS and 3 KSC. The code and the language have to match: 2309 counts
        // as a flat part on a GB page but not on a KSC page.
        char language;
        int flat;
    } const flats[] = {
        {"flat GB ri", 30, 18, 2309, 1, 1},  {"square GB ri", 20, 20, 2309, 1, 0}, {"flat Big5 yue", 30, 20, 137, 0, 1},
        {"flat JIS kou", 30, 20, 1125, 2, 1}, {"KSC never", 30, 18, 2309, 3, 0},   {"other code", 30, 18, 2310, 1, 0},
        {"no height", 30, 0, 2309, 1, 0},
    };
    for (const Flat& f : flats) {
        SCOPED_TRACE(f.what);
        OCR_CHAR* c = makeChar(0, 0, 9, 9, f.code);
        // The coordinates stay 10 x 10 in each case, so the answer has to come from nWidth and
        // nHeight.
        c->nWidth = f.width;
        c->nHeight = f.height;
        EXPECT_EQ(BeVerIndividualPart(c, f.language), f.flat);
    }
}

TEST_F(MultiPartChinese, MergeByWallsAndAttributes)
{
    struct Case {
        const char* what;
        int aCode, bCode;
        bool aSuspect, bSuspect, split;
        // aWall and afterWall are the outer boundaries, bWall the one between the pair. With 11,
        // -5, 16 the weaker outer wall is 11, and 11 - (-5) = 16 allows the merge; with 10 the
        // difference is 15 and does not. A wall of 0 between two of 16 is also 16 lower, yet the
        // firm-wall case expects no merge.
        int aWall, bWall, afterWall;
        int merge;
    } const cases[] = {
        {"two suspect ideographs", 600, 601, true, true, false, 16, 0, 16, 1},
        {"one suspect only, firm wall", 600, 601, true, false, false, 16, 0, 16, 0},
        {"both split pieces", 600, 601, false, false, true, 16, 0, 16, 1},
        {"'(' first", -'(', 601, true, true, false, 16, 0, 16, 0},
        {"')' second", 600, -')', true, true, false, 16, 0, 16, 0},
        {"weak wall 16 below the weaker neighbour", 600, 601, false, false, false, 11, -5, 16, 1},
        {"weak wall less than 16 below", 600, 601, false, false, false, 10, -5, 16, 0},
        {"the wall after b is the weaker", 600, 601, false, false, false, 16, -5, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* a = ideograph(0, 0, 9, 19, c.aSuspect, c.aCode, c.aWall);
        OCR_CHAR* b = ideograph(11, 0, 19, 19, c.bSuspect, c.bCode, c.bWall);
        OCR_CHAR* after = ideograph(21, 0, 39, 19, false, 602, c.afterWall);
        set_attribute(OCR_ATTR_SPLIT, a->attri, c.split ? 1 : 0);
        set_attribute(OCR_ATTR_SPLIT, b->attri, c.split ? 1 : 0);
        // Called for the links it sets: the decision needs b to be a's next character, as the
        // unlinked pair after the loop shows.
        makeLine({a, b, after});
        EXPECT_EQ(HorMergeTwoPartChinese(nullptr, a, b, 1, 1), c.merge);
    }
    OCR_CHAR* a = ideograph(0, 0, 9, 19, true);
    OCR_CHAR* b = ideograph(11, 0, 19, 19, true);
    EXPECT_EQ(HorMergeTwoPartChinese(nullptr, a, b, 1, 1), 0) << "b is not a's next";
    // The two are linked now, so mode 3 is the only reason left for the 0.
    makeLine({a, b});
    EXPECT_EQ(HorMergeTwoPartChinese(nullptr, a, b, 1, 3), 0) << "unknown mode";
}

TEST_F(MultiPartChinese, LinePassMergesOnlyOneSide)
{
    // c and n are suspect halves: c merges with n, not with the firm p.
    OCR_CHAR* p = ideograph(12, 0, 20, 19, false);
    // Both pairs fit by position: p to c spans columns 12 to 31 and c to n 22 to 45, each with a
    // step of 2, within the limits 40 and 5. The choice therefore rests on the attributes, and p
    // is not doubtful.
    OCR_CHAR* c = ideograph(22, 0, 31, 19, true);
    OCR_CHAR* n = ideograph(33, 0, 45, 19, true);
    OCR_LINE* l = makeLine({p, c, n});
    l->coord = {12, 0, 45, 19};
    EXPECT_EQ(RecheckMultiplePartsChineseInHorLine(nullptr, l, 40, 5, 1), 1);
    ASSERT_EQ(count(l->lpChar), 2);
    // c stays in the line and takes over n's right edge.
    EXPECT_EQ(c->ori_coord.right, 45);
    EXPECT_EQ(c->Code[0], 900) << "read again";
    EXPECT_EQ(multiPartChineseRereads, 1);

    // Every suspect character passes on both sides (split pieces on the
    // left and right ends, suspect halves in the middle): nothing merges.
    multiPartChineseRereads = 0;
    // Each character is 9 wide with a step of 2 to the next, so a pair spans 19 columns and
    // position rules out no neighbour.
    OCR_CHAR* chars[] = {ideograph(0, 0, 8, 19, false), ideograph(10, 0, 18, 19, true), ideograph(20, 0, 28, 19, true),
                         ideograph(30, 0, 38, 19, false)};
    for (int i : {0, 1, 2, 3})
        set_attribute(OCR_ATTR_SPLIT, chars[i]->attri, 1);
    OCR_LINE* both = makeLine({chars[0], chars[1], chars[2], chars[3]});
    both->coord = {0, 0, 38, 19};
    // The pass returns 1 whether it merges or not, so the count of characters is the real check.
    EXPECT_EQ(RecheckMultiplePartsChineseInHorLine(nullptr, both, 40, 5, 1), 1);
    EXPECT_EQ(count(both->lpChar), 4);
    EXPECT_EQ(multiPartChineseRereads, 0);

    OCR_LINE* none = makeLine({ideograph(0, 0, 9, 19, true), ideograph(11, 0, 19, 19, true)});
    EXPECT_EQ(RecheckMultiplePartsChineseInHorLine(nullptr, none, 0, 5, 1), 1);
    EXPECT_EQ(count(none->lpChar), 2) << "size 0 does nothing";
    EXPECT_EQ(RecheckMultiplePartsChineseInVerLine(nullptr, nullptr, 40, 5, 1), 1);
}

TEST_F(MultiPartChinese, FlatRiJoinsTheSuspectAboveItInVerticalLines)
{
    OCR_CHAR* c = ideograph(0, 0, 29, 19, true);
    OCR_CHAR* ri = ideograph(0, 21, 29, 38, false, 2309, 5); // 30 x 18, firm wall
    // Only c is doubtful and the wall is positive, so neither the rule for two doubtful halves nor
    // a weak wall explains the merge; the flat shape of 2309 does.
    OCR_LINE* l = makeLine({c, ri}, OCR_DIR_VERTICAL);
    l->coord = {0, 0, 29, 38};
    EXPECT_EQ(RecheckMultiplePartsChineseInVerLine(nullptr, l, 50, 5, 1), 1);
    ASSERT_EQ(count(l->lpChar), 1);
    EXPECT_EQ(c->ori_coord.bottom, 38);
    // A lower bound only: the test does not fix how often the merged character is read again.
    EXPECT_GE(multiPartChineseRereads, 1);
}

} // namespace

namespace {

TEST_F(MultiPartChinese, BarBesideItsBody)
{
    // A bar 4 x 30 right after an ideograph, the next character far away.
    struct Case {
        const char* what;
        int code;
        // Characters left in the line: 2 after a merge, 3 when the bar stays by itself.
        int count;
    } const cases[] = {
        {"a stroke joins the body before it", -'l', 2},
        {"read as ')' it never joins the one before", -')', 3},
        {"read as ':' it never joins", -':', 3},
        {"read as '(' it may join the one before", -'(', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        multiPartChineseRereads = 0;
        OCR_CHAR* body = ideograph(0, 0, 25, 29, false);
        // Body and bar together cover columns 0 to 30. That is 31 columns, over the size of 30
        // given to the pass, so HorFitInPosition with the same limit would refuse this pair.
        OCR_CHAR* bar = ideograph(27, 0, 30, 29, false, c.code);
        // ideograph() makes type 1, so the type is changed afterwards for the bar.
        bar->nType = 3;
        OCR_LINE* l = makeLine({body, bar, ideograph(200, 0, 229, 29, false)});
        l->coord = {0, 0, 229, 29};
        EXPECT_EQ(RecheckMultiplePartsChineseInHorLine(nullptr, l, 30, 5, 1), 1);
        EXPECT_EQ(count(l->lpChar), c.count);
        // One merge costs exactly one re-read, and a bar left alone costs none.
        EXPECT_EQ(multiPartChineseRereads, c.count == 2 ? 1 : 0);
        if (c.count == 2) {
            EXPECT_EQ(body->ori_coord.right, 30);
        }
    }
}

} // namespace
