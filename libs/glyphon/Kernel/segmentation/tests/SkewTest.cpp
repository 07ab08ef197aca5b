/*
 * Builds words and loose components with known slants and checks the votes, merges and skew angles
 * that come out of them. The word tests share the global vote counters angle_h and angle_v: one
 * function adds a word's votes, another reads an angle from them, so a test clears the counters it
 * relies on first. A bin is a tenth of a degree with bin 450 at zero, so bin 470 reads as 2.0. The
 * document tests turn whole bitmaps or fit an angle to component centres instead. Records taken
 * from the fixture's pools are handed back before a test ends.
 */
#include "SegmentTestPage.h"

#include "libs/glyphon/Kernel/Attribute.h"

#include <cmath>
#include <cstring>

namespace segtest {
namespace {

using WordSkew = SegmentTest;
using DocumentSkew = SegmentTest;

// The page rectangle (ox, oy) starts equal to the working one, so a test can tell afterwards which
// of the two a function moved.
seg_component* skewCpnt(int x1, int y1, int x2, int y2)
{
    seg_component* c = cpnt_alloc();
    c->x1 = c->ox1 = x1;
    c->y1 = c->oy1 = y1;
    c->x2 = c->ox2 = x2;
    c->y2 = c->oy2 = y2;
    return c;
}

// A horizontal word of n letters along a line at the given angle (degrees).
seg_Word* slantedWord(int x0, int y0, int n, double degrees, int type)
{
    seg_Word* w = word_alloc();
    w->nWordType = type;
    w->nState = 1;
    seg_component* tail = nullptr;
    const double t = std::tan(degrees / 57.296);
    for (int i = 0; i < n; ++i) {
        const int x = x0 + i * 100;
        // The rise is rounded to half pixels and then halved in integers, which drops the odd
        // half. At 1.25 degrees the letter 300 px along rises 6.55, that is 13 halves, and so lies
        // 6 px down.
        const int y = y0 + static_cast<int>(std::lround((x - x0) * t * 2)) / 2;
        seg_component* c = skewCpnt(x, y, x + 29, y + 29);
        (tail ? tail->lpNext : w->lpCpnt) = c;
        tail = c;
        ++w->nCpntCount;
    }
    w->x1 = x0;
    // Letters are 30 px wide at a pitch of 100, and x2 is the last pixel covered, so five letters
    // from 0 end at 429. The word needs at least one letter, since tail is read below.
    w->x2 = x0 + (n - 1) * 100 + 29;
    w->y1 = y0;
    w->y2 = tail->y2;
    return w;
}

TEST_F(WordSkew, OneWordVotesIntoThreeCounters)
{
    std::memset(angle_h, 0, sizeof angle_h);
    std::memset(angle_v, 0, sizeof angle_v);
    seg_Word* w = slantedWord(0, 1000, 40, 1.25, 1);
    int weight = 0;
    EXPECT_EQ(statistics_of_word_skew_angle(w, &weight, nullptr), 3);
    EXPECT_EQ(weight, 3);
    // Bin 462 stands for 1.2 degrees, the tenth below the word's 1.25. Its two neighbours get half
    // as many votes each and balance out, so the angle read back is 1.2.
    EXPECT_EQ(angle_h[461], 3);
    EXPECT_EQ(angle_h[462], 6);
    EXPECT_EQ(angle_h[463], 3);
    float angle = 0;
    EXPECT_EQ(calculate_skew_angle(angle_h, &angle, 3), 0);
    EXPECT_NEAR(angle, 1.2, 1e-4);
    int32_t empty[SEG_ANGLE_BINS] = {};
    angle = 5;
    // Counters without votes give the return value 1 and also overwrite the angle with 0, which is
    // why it is set to 5 beforehand.
    EXPECT_EQ(calculate_skew_angle(empty, &angle, 3), 1);
    EXPECT_EQ(angle, 0.0f);
    // Types that take no part return 1 and vote nothing.
    w->nWordType = 4;
    weight = 0;
    EXPECT_EQ(statistics_of_word_skew_angle(w, &weight, nullptr), 1);
    EXPECT_EQ(weight, 0);
    seg_free_cpnt_list(w->lpCpnt);
    w->lpCpnt = nullptr;
    word_free(w);
}

TEST_F(WordSkew, AnglesAtTheLimitDoNotVote)
{
    for (auto [degrees, votes] : {std::pair{44.0, false}, std::pair{43.9, true}}) {
        std::memset(angle_h, 0, sizeof angle_h);
        seg_Word* w = word_alloc();
        w->nWordType = 1;
        // Two equal components whose centres lie exactly on the slope.
        // Rounded away from 43.95 so that the fit lands on the intended side (44.01 / 43.92).
        const double exact = 1000 * std::tan(degrees / 57.296);
        // For 44.0 the exact rise is 965.7 and dy becomes 966, just over 44 degrees; for 43.9 it
        // is 962.3 and dy becomes 962, just under.
        const int dy = static_cast<int>(degrees >= 44.0 ? std::ceil(exact) : std::floor(exact));
        w->lpCpnt = skewCpnt(0, 0, 9, 9);
        w->lpCpnt->lpNext = skewCpnt(1000, dy, 1009, dy + 9);
        w->nCpntCount = 2;
        int weight = 0;
        statistics_of_word_skew_angle(w, &weight, nullptr);
        long long total = 0;
        for (int32_t v : angle_h)
            total += v;
        EXPECT_EQ(total > 0, votes) << degrees;
        seg_free_cpnt_list(w->lpCpnt);
        w->lpCpnt = nullptr;
        word_free(w);
    }
}

TEST_F(WordSkew, EnoughWeightMustVote)
{
    // used weight 10 is not enough, 11 is; against the total (votes plus 1 per idle word).
    std::memset(angle_h, 0, sizeof angle_h);
    std::memset(angle_v, 0, sizeof angle_v);
    // The 44 votes lie in the bin for 2.0 degrees. The calls below change only the two weights, so
    // acceptance depends on those alone.
    angle_h[470] = 44;
    float angle = 0;
    int letter = 0;
    EXPECT_EQ(get_skew_angle_of_interested_area(10, 10, &angle, &letter), 0);
    EXPECT_EQ(letter, 'x');
    // 11 of 110 is exactly a tenth and is accepted with 100; 11 of 111 falls short and gives 0.
    // The earlier call fails although all of its weight was used, because 10 is too little in
    // itself.
    EXPECT_EQ(get_skew_angle_of_interested_area(11 + 99, 11, &angle, &letter), 100);
    EXPECT_EQ(letter, OCR_DIR_HORIZONTAL);
    EXPECT_NEAR(angle, 2.0, 1e-4);
    EXPECT_EQ(get_skew_angle_of_interested_area(11 + 100, 11, &angle, &letter), 0);
    // A vertical majority gives the negated angle.
    angle_v[470] = 100;
    // The 100 votes in angle_v now outnumber the 44 in angle_h, so the same bin 470 reads as -2.0.
    EXPECT_EQ(get_skew_angle_of_interested_area(20, 20, &angle, &letter), 100);
    EXPECT_EQ(letter, OCR_DIR_VERTICAL);
    EXPECT_NEAR(angle, -2.0, 1e-4);
}

TEST_F(WordSkew, CollinearWordsMergeWithinTheGap)
{
    for (auto [gap, merged] : {std::pair{150, true}, std::pair{151, false}}) {
        seg_Word* a = slantedWord(0, 100, 5, 0, 1);   // ends at 429
        seg_Word* b = slantedWord(429 + gap, 100, 5, 0, 1);
        EXPECT_EQ(WordBeSameLine(a, b, 150, 2, 1), merged ? 1 : 0) << gap;
        EXPECT_EQ(WordBeSameLine(b, a, 150, 2, 1), merged ? 1 : 0) << "order does not matter";
        // Both words are of type 1, so asking for 3 in the last argument refuses even the pair
        // that is close enough.
        EXPECT_EQ(WordBeSameLine(a, b, 150, 2, 3), 0);
        OCR_BLOCK* blk = block_alloc();
        blk->PageParam = params(300);
        blk->lpWord = a;
        a->lpNext = b;
        // No gap is passed here, yet with the parameters for 300 dpi the block pass separates 150
        // from 151 just as the direct call does.
        Check_word_be_coline(blk, 2, &blk->PageParam);
        EXPECT_EQ(countWords(blk->lpWord), merged ? 1 : 2);
        if (merged) {
            EXPECT_EQ(blk->lpWord->nCpntCount, 10);
            EXPECT_EQ(blk->lpWord->nWordType, 1);
        }
        // The words hang on the block by now, merged or not, so they are released through it and
        // must not be freed one by one.
        free_seg_data(blk);
    }
    // A word a line further down does not continue the line.
    seg_Word* a = slantedWord(0, 100, 5, 0, 1);
    // The gap is only 500 - 429 = 71, well within 150, so it is the drop of 10 px that keeps the
    // words apart.
    seg_Word* b = slantedWord(500, 110, 5, 0, 1);
    EXPECT_EQ(WordBeSameLine(a, b, 150, 2, 1), 0);
    OCR_BLOCK* blk = block_alloc();
    blk->lpWord = a;
    a->lpNext = b;
    free_seg_data(blk);
}

TEST_F(WordSkew, DominantClassPrefersTextOnTies)
{
    OCR_BLOCK* blk = block_alloc();
    seg_Word* text = word_alloc();
    text->nWordType = 1;
    // Each word holds one component of the same size, so neither class outweighs the other and the
    // order of preference decides.
    text->lpCpnt = skewCpnt(0, 0, 9, 9);
    seg_Word* small = word_alloc();
    small->nWordType = 13;
    small->lpCpnt = skewCpnt(0, 0, 9, 9);
    blk->lpWord = text;
    text->lpNext = small;
    int dir = 0;
    EXPECT_EQ(AnalysisWordTypeForDeskew(blk, &dir), 1);
    EXPECT_EQ(dir, 1);
    text->nWordType = 14; // large vs small: small (2) before large (4)
    EXPECT_EQ(AnalysisWordTypeForDeskew(blk, &dir), 2);
    EXPECT_EQ(dir, 4);
    free_seg_data(blk);
}

TEST_F(WordSkew, RotatingComponentsShiftsThemIntoThePage)
{
    OCR_BLOCK* blk = block_alloc();
    seg_Word* w = slantedWord(0, 0, 3, 0, 1);
    blk->lpWord = w;
    // A component on another list has to turn and shift together with the word's letters, or the
    // two would no longer fit each other.
    blk->lpCpnt[OCR_BLK_SMALL_CPNT] = skewCpnt(500, 0, 503, 3);
    float angle = 5.0f / 57.296f;
    comp_rotate_component_in_paper(&angle, blk);
    // The rotation dissolves the words: their letters move to the block's component list, where
    // lpNext2 has to follow lpNext.
    EXPECT_EQ(blk->lpWord, nullptr);
    EXPECT_EQ(count(blk->lpCpnt[OCR_BLK_CPNT]), 3);
    int minX = 1 << 30, minY = 1 << 30;
    for (seg_component* c = blk->lpCpnt[OCR_BLK_CPNT]; c; c = c->lpNext) {
        EXPECT_EQ(c->lpNext2, c->lpNext);
        minX = std::min(minX, c->x1);
        minY = std::min(minY, c->y1);
        // The letters began at 0, 100 and 200, so a page rectangle that had been turned as well
        // would no longer give multiples of 100.
        EXPECT_EQ(c->ox1 % 100, 0) << "page rectangles stay";
    }
    EXPECT_GE(minX, 0);
    EXPECT_GE(minY, 0);
    // The shift is no larger than needed: some box touches an edge of the page, and that box may
    // be the one on the small list.
    EXPECT_TRUE(minX == 0 || minY == 0 || blk->lpCpnt[OCR_BLK_SMALL_CPNT]->x1 == 0 ||
                blk->lpCpnt[OCR_BLK_SMALL_CPNT]->y1 == 0);
    free_seg_data(blk);
}

TEST_F(DocumentSkew, RotatingByZeroKeepsEveryBit)
{
    BitPage page(333, 201);
    // The step pairs repeat only after 22311 rounds, the least common multiple of 333 and 201, so
    // these are 4000 different pixels scattered over the page.
    for (int i = 0; i < 4000; ++i)
        page.set((i * 7919) % 333, (i * 104729) % 201);
    const std::vector<uint8_t> before = page.bits;
    BoundPage bound(page, 300);
    EXPECT_EQ(OCR_RotateImage(&bound.info->PageImg, 0.0f), 0);
    EXPECT_EQ(page.bits, before);
    // A half turn and back (two quarter turns each way) restores a centred square.
    BitPage square(101, 101);
    square.fill(30, 40, 60, 50);
    const std::vector<uint8_t> sq = square.bits;
    BoundPage b2(square, 300, "Square");
    OCR_RotateImage(&b2.info->PageImg, 90.0f);
    // Without this check a rotation that did nothing would pass the comparison after the turn
    // back.
    EXPECT_NE(square.bits, sq);
    // Pixel (45, 45) goes to one of these two points, depending on the sense of the turn, and
    // either is accepted.
    EXPECT_TRUE(square.get(45, 55) || square.get(55, 45));
    OCR_RotateImage(&b2.info->PageImg, -90.0f);
    EXPECT_EQ(square.bits, sq);
}

TEST_F(DocumentSkew, ProjectionFoldsIntoPlusMinus45)
{
    // Component centres along a line at -50 degrees (y grows downwards):
    // the narrowest projection folds to 40 degrees.
    for (auto [lineDegrees, expected] : {std::pair{0.0, 0.0}, std::pair{50.0, -40.0}, std::pair{-50.0, 40.0}}) {
        seg_component head{};
        seg_component* tail = &head;
        const double t = std::tan(lineDegrees / 57.296);
        for (int line = 0; line < 5; ++line)
            for (int i = 0; i < 40; ++i) {
                const double x = i * 30.0 + 2000;
                const double y = 2000 + x * t + line * 80 / std::cos(lineDegrees / 57.296);
                seg_component* c = skewCpnt(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 1,
                                        static_cast<int>(y) + 1);
                tail->lpNext = c;
                tail = c;
            }
        float angle = 0;
        ASSERT_EQ(GetSkewAngleByProjection(head.lpNext, &angle), 1);
        // This angle comes in radians, unlike the degrees of calculate_skew_angle.
        EXPECT_NEAR(angle * 57.296, expected, 0.3) << lineDegrees;
        // The head is a local variable and not a pool record, so only the list behind it is freed.
        seg_free_cpnt_list(head.lpNext);
    }
    float untouched = 7;
    // An empty list gives -2 and leaves the caller's angle alone.
    EXPECT_EQ(GetSkewAngleByProjection(nullptr, &untouched), -2);
    EXPECT_EQ(untouched, 7.0f);
}

TEST(DocumentSkewHelpers, SortAndNearValues)
{
    int v[] = {5, -2, 9, 0};
    EXPECT_EQ(sort_pt(4, v), 1);
    EXPECT_EQ(v[0], -2);
    EXPECT_EQ(v[3], 9);
    // The distance is inclusive: 5 and 9 both lie exactly 2 from 7, so 2 finds a value and 1 does
    // not.
    EXPECT_EQ(is_pt_exist(7, v, 4, 2), 1);
    EXPECT_EQ(is_pt_exist(7, v, 4, 1), 0);
    const float w[] = {3, 1, 1, 2};
    // The lowest value stands at positions 1 and 2, and the first one wins.
    EXPECT_EQ(GetMinimumPosition(w, 0, 4), 1);
}

} // namespace
} // namespace segtest
