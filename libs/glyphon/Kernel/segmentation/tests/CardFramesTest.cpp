// Business-card frames on scans of light cards (with lines of character
// blobs) laid on a dark background.
#include "WindowRecords.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/layout/Layout.h"
#include "libs/glyphon/testkit/PageComposer.h"

#include <cmath>

namespace segtest {
namespace {

// A dark scan with white cards (the composer's card scan); each card
// carries three lines of blobs.
BitPage scanOf(int width, int height, const std::vector<OCR_COORDINATE>& cards)
{
    PageComposer composer(300, width, height);
    std::vector<PixelRect> rects;
    for (const OCR_COORDINATE& c : cards)
        rects.push_back(PixelRect{c.left, c.top, c.right, c.bottom});
    composer.addCardScan(rects);
    return composer.page().page;
}

class CardFrames : public WindowTest {
protected:
    std::vector<OCR_COORDINATE> cardsOf(BitPage& page)
    {
        BoundPage bound(page, 300);
        OCR_BLOCK* block = block_alloc();
        EXPECT_EQ(seg_image_to_card(&bound.image, &block), 1);
        std::vector<OCR_COORDINATE> v;
        for (const OCR_SUBBLOCK* s = block->lpSubBlock; s; s = s->lpNext) {
            v.push_back(s->ori_coord);
            EXPECT_EQ(get_attribute(OCR_ATTR_DIRECTION, s->attri, nullptr), 1);
            EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, s->attri, nullptr), 1);
        }
        free_seg_data(block);
        return v;
    }
    static void expectNear(const OCR_COORDINATE& got, const OCR_COORDINATE& truth)
    {
        const double w = truth.right - truth.left, h = truth.bottom - truth.top;
        EXPECT_LE(std::abs(got.left - truth.left), 0.02 * w);
        EXPECT_LE(std::abs(got.right - truth.right), 0.02 * w);
        EXPECT_LE(std::abs(got.top - truth.top), 0.02 * h);
        EXPECT_LE(std::abs(got.bottom - truth.bottom), 0.02 * h);
    }
};

TEST_F(CardFrames, CardsInTheGridPlacesInPlaceOrder)
{
    // Places are 799 x 499 cells of a 1600 x 2000 scan; cards in places 6, 0
    // and 3 (drawn in that order), and a narrow card in place 5.
    const std::vector<OCR_COORDINATE> cards{
        {60, 1560, 740, 1940}, {50, 50, 749, 449}, {850, 550, 1550, 950}, {900, 1100, 1100, 1400}};
    BitPage scan = scanOf(1600, 2000, cards);
    const auto found = cardsOf(scan);
    ASSERT_EQ(found.size(), 3u);
    expectNear(found[0], cards[1]);
    expectNear(found[1], cards[2]);
    expectNear(found[2], cards[0]);
}

TEST_F(CardFrames, ScansWithoutCardsOrTooLarge)
{
    struct Case {
        const char* name;
        int width, height;
        std::vector<OCR_COORDINATE> cards;
        size_t expect;
    };
    const Case cases[] = {
        {"all dark", 800, 1000, {}, 0},
        {"8 px wide", 8, 400, {}, 0},
        {"10,000 px wide: read to 8191", 10000, 1200, {{100, 100, 3000, 250}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitPage scan = scanOf(c.width, c.height, c.cards);
        EXPECT_EQ(cardsOf(scan).size(), c.expect);
    }
    // A blank (all white) scan has no dark background to find cards on.
    BitPage white(400, 400);
    EXPECT_EQ(cardsOf(white).size(), 0u);
}

TEST_F(CardFrames, ProfileRunsAndLimits)
{
    BitPage page(64, 16);
    page.fill(8, 2, 15, 5);   // ink in rows 2..5, columns 8..15
    page.fill(40, 9, 47, 12); // and rows 9..12, columns 40..47
    int32_t* starts = static_cast<int32_t*>(OCR_malloc(sizeof(int32_t)));
    int32_t* ends = static_cast<int32_t*>(OCR_malloc(sizeof(int32_t)));
    int32_t n = 0;
    const uint8_t* bits = page.bits.data();
    // Mode 0: the extent of the ink; without ink the range itself.
    ASSERT_EQ(get_card_profile(bits, 64, 0, 63, 0, 15, &starts, &ends, &n, 'h', 0, 0, 0), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(starts[0], 2);
    EXPECT_EQ(ends[0], 13);
    ASSERT_EQ(get_card_profile(bits, 64, 20, 35, 0, 15, &starts, &ends, &n, 'v', 0, 0, 0), 1);
    EXPECT_EQ(starts[0], 20);
    EXPECT_EQ(ends[0], 35);
    // Mode 1: the gaps between runs.
    ASSERT_EQ(get_card_profile(bits, 64, 0, 63, 0, 15, &starts, &ends, &n, 'h', 0, 1, 0), 1);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(starts[0], 6);
    EXPECT_EQ(ends[0], 9);
    // Mode 3 over a one-pixel-thin range: empty, no division by zero.
    ASSERT_EQ(get_card_profile(bits, 64, 10, 10, 0, 15, &starts, &ends, &n, 'v', 0, 3, 1), 1);
    EXPECT_EQ(starts[0], -1);
    EXPECT_EQ(ends[0], -1);
    // Positions past 8191 are not read or written.
    BitPage wide(10000, 4);
    wide.fill(9000, 0, 9999, 3);
    wide.fill(100, 0, 199, 3);
    ASSERT_EQ(get_card_profile(wide.bits.data(), 10000, 0, 9999, 0, 3, &starts, &ends, &n, 'v', 0, 0, 0), 1);
    EXPECT_EQ(starts[0], 100);
    EXPECT_EQ(ends[0], 200);
    OCR_free(starts);
    OCR_free(ends);
}

// The bands of dark background between two rows and two columns of cards
// (each column of the scan less than half white, so the scanned area keeps
// both columns).
TEST_F(CardFrames, DarkBandsBetweenCards)
{
    const std::vector<OCR_COORDINATE> cards{
        {100, 200, 700, 784}, {800, 200, 1400, 784}, {100, 1200, 700, 1784}, {800, 1200, 1400, 1784}};
    BitPage scan = scanOf(1500, 2400, cards);
    OCR_RECT* rects = static_cast<OCR_RECT*>(OCR_malloc(sizeof(OCR_RECT)));
    int16_t count = 0;
    EXPECT_EQ(get_card_frame_rect(scan.bits.data(), 1500, 2400, &rects, &count, 0), 1);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) {
        // Each cell (a gap between dark bands, with the band's first row
        // and column) is narrowed to its ink.
        EXPECT_GE(rects[i].left, cards[static_cast<size_t>(i)].left) << i;
        EXPECT_LE(rects[i].right, cards[static_cast<size_t>(i)].right + 2) << i;
        EXPECT_GE(rects[i].top, cards[static_cast<size_t>(i)].top) << i;
        EXPECT_LE(rects[i].bottom, cards[static_cast<size_t>(i)].bottom + 2) << i;
    }
    OCR_free(rects);
}

} // namespace
} // namespace segtest
