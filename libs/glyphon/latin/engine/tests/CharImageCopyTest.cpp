// Character images cut from the page: the plain copy, its smoothed
// enlargement, and the copy of a character's own components.
#include "EngineFixture.h"
#include "libs/glyphon/latin/engine/CharImageCopy.h"

#include <gtest/gtest.h>

using namespace ocntest;

namespace {

using CharImageCopy = EngineTest;

struct CharImage {
    std::vector<uint8_t> pixels;
    OCN_CHAR_IMAGE image{};
    CharImage(OCN_RECT box, int scale, int bits)
    {
        image.box = box;
        image.bits = static_cast<uint8_t>(bits);
        image.width = static_cast<int16_t>(scale * (box.right - box.left + 1));
        image.height = static_cast<int16_t>(scale * (box.bottom - box.top + 1));
        image.row_bytes = static_cast<int16_t>(bits == 8 ? (image.width + 31) / 32 * 32 : (image.width + 7) / 8);
        pixels.assign(static_cast<size_t>(image.row_bytes) * image.height + 32, 0);
        image.pixels = pixels.data();
    }
    int at(int x, int y) const
    {
        const size_t row = static_cast<size_t>(y) * image.row_bytes;
        return image.bits == 8 ? pixels[row + x] : (pixels[row + x / 8] >> (7 - x % 8)) & 1;
    }
};

} // namespace

TEST_F(CharImageCopy, PlainCopyMatchesThePageAtBothDepths)
{
    glyphon::testkit::BitPage page(80, 20);
    for (int x = 3; x < 75; x += 3)
        page.set(x, 5 + x % 7);
    page.fill(20, 2, 30, 4);
    OCN_IMAGE image = imageOf(page, 300);
    const OCN_RECT box{5, 1, 70, 15};
    for (int bits : {1, 8}) {
        CharImage c(box, 1, bits);
        EXPECT_EQ(CopyImageDataToBuffer(&image, &c.image, 0), 1);
        int mismatches = 0;
        for (int y = 0; y < c.image.height; ++y)
            for (int x = 0; x < c.image.width; ++x)
                mismatches += c.at(x, y) != (page.get(box.left + x, box.top + y) ? 1 : 0);
        EXPECT_EQ(mismatches, 0) << bits << " bits";
    }
}

TEST_F(CharImageCopy, BoxesPastThePageCopyPaperThere)
{
    // A page inked everywhere, its rows' padding bits too, 37 pixels across
    // in rows of 5 bytes; a second image of the same rows claims 45 pixels.
    // Whatever part of a box lies above, below, left or right of the page,
    // or past its rows' bytes (never the next row's), is paper in the copy;
    // the rest is the page.
    glyphon::testkit::BitPage page(37, 12);
    std::fill(page.bits.begin(), page.bits.end(), uint8_t{0xFF});
    page.set(0, 0, false);
    page.set(36, 11, false);
    page.set(20, 6, false);
    OCN_IMAGE image = imageOf(page, 300);
    OCN_IMAGE claimsMore = image;
    claimsMore.width = 45;
    // The pixel as the image's own bytes hold it within its bounds.
    auto stored = [](const OCN_IMAGE& from, int x, int y) {
        if (x < 0 || y < 0 || x >= from.width || y >= from.height || x >= from.row_bytes * 8)
            return 0;
        return from.pixels[static_cast<size_t>(y) * from.row_bytes + x / 8] >> (7 - x % 8) & 1;
    };
    struct Case {
        OCN_RECT box;
        const OCN_IMAGE* page;
    };
    for (const Case& k : {Case{{-5, -3, 8, 4}, &image}, Case{{30, 8, 44, 15}, &image}, Case{{-2, 2, 40, 9}, &image},
                          Case{{10, -4, 12, 20}, &image}, Case{{-9, -9, -1, -1}, &image}, Case{{37, 0, 50, 11}, &image},
                          Case{{33, 0, 47, 11}, &claimsMore}, Case{{0, 0, 36, 11}, &image}}) {
        for (int bits : {1, 8}) {
            CharImage c(k.box, 1, bits);
            EXPECT_EQ(CopyImageDataToBuffer(k.page, &c.image, 0), 1);
            int mismatches = 0;
            for (int y = 0; y < c.image.height; ++y)
                for (int x = 0; x < c.image.width; ++x)
                    mismatches += c.at(x, y) != stored(*k.page, k.box.left + x, k.box.top + y);
            EXPECT_EQ(mismatches, 0) << bits << " bits, box " << k.box.left << "," << k.box.top << " "
                                     << k.box.right << "," << k.box.bottom;
        }
    }
}

TEST_F(CharImageCopy, WideBoxesCopyEveryPixelOfTheirRows)
{
    // A line's box runs over many hundred pixels: every pixel of rows of a
    // scattered pattern, the box starting and ending anywhere in a byte.
    glyphon::testkit::BitPage page(1203, 3);
    uint32_t seed = 7;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if ((seed = seed * 1103515245u + 12345u) >> 29 < 3)
                page.set(x, y);
    OCN_IMAGE image = imageOf(page, 300);
    for (const OCN_RECT box : {OCN_RECT{3, 0, 1150, 2}, OCN_RECT{-7, 0, 1210, 2}, OCN_RECT{513, 1, 1030, 2},
                               OCN_RECT{511, 0, 1024, 0}}) {
        for (int bits : {1, 8}) {
            CharImage c(box, 1, bits);
            EXPECT_EQ(CopyImageDataToBuffer(&image, &c.image, 0), 1);
            int mismatches = 0;
            for (int y = 0; y < c.image.height; ++y)
                for (int x = 0; x < c.image.width; ++x)
                    mismatches += c.at(x, y) != (page.get(box.left + x, box.top + y) ? 1 : 0);
            EXPECT_EQ(mismatches, 0) << bits << " bits, box from " << box.left << " to " << box.right;
        }
    }
}

TEST_F(CharImageCopy, EnlargementTurnsPixelsIntoBlocksAndFillsStaircaseCorners)
{
    glyphon::testkit::BitPage page(40, 40);
    page.fill(10, 10, 19, 19); // a square
    for (int k = 0; k < 8; ++k) // a staircase
        page.fill(25 + k, 10 + k, 25 + k, 30);
    OCN_IMAGE image = imageOf(page, 300);
    CharImage c({10, 10, 19, 19}, 2, 8);
    CopyImageDataToBuffer(&image, &c.image, 0);
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            black += c.at(x, y);
    EXPECT_GE(black, 400 - 8) << "a square stays a square (corners may be trimmed)";
    EXPECT_EQ(c.at(10, 10), 1);

    CharImage stairs({25, 10, 32, 30}, 2, 8);
    CopyImageDataToBuffer(&image, &stairs.image, 0);
    int staircaseInside = 0;
    for (int k = 1; k < 7; ++k) // the concave corner left of step k gets ink
        staircaseInside += stairs.at(2 * k - 1, 2 * k + 1);
    EXPECT_GT(staircaseInside, 0);

    EXPECT_EQ(CopyImageDataToBuffer(nullptr, &c.image, 0), 0);
}

TEST_F(CharImageCopy, OwnComponentsOnlyAndEveryPixelOfThem)
{
    // a U (joins at its bottom row), an n (forks) and a foreign bar in the box
    glyphon::testkit::BitPage page(64, 32);
    page.fill(10, 5, 11, 20);
    page.fill(18, 5, 19, 20);
    page.fill(10, 20, 19, 21);
    page.fill(30, 5, 39, 6);
    page.fill(30, 5, 31, 20);
    page.fill(38, 5, 39, 20);
    page.fill(14, 2, 60, 3); // foreign
    OCN_IMAGE image = imageOf(page, 300);
    CharImage c({8, 2, 41, 22}, 1, 8);
    OCN_CPNT* u = makeCpnt(10, 5, 19, 21);
    u->next = makeCpnt(30, 5, 39, 20);
    c.image.cpnt_list = u;
    EXPECT_EQ(CopyImageDataByConnectedRunList(&image, &c.image), 1);
    int mismatches = 0;
    for (int y = 0; y < c.image.height; ++y)
        for (int x = 0; x < c.image.width; ++x) {
            const int px = x + 8, py = y + 2;
            const bool own = page.get(px, py) && py >= 5;
            mismatches += c.at(x, y) != (own ? 1 : 0);
        }
    EXPECT_EQ(mismatches, 0);
    ocn::freeCpntList(u);
    c.image.cpnt_list = nullptr;
    EXPECT_EQ(CopyImageDataByConnectedRunList(&image, &c.image), 0);
    OCN_CPNT* none = makeCpnt(50, 10, 55, 12);
    c.image.cpnt_list = none;
    EXPECT_EQ(CopyImageDataByConnectedRunList(&image, &c.image), 0);
    ocn_cpnt_free(none);

    std::vector<uint8_t> bytes = {1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> packed(2, 0);
    EXPECT_EQ(ImgDataByteToBit(bytes.data(), 9, 1, 16, packed.data(), 2), 1);
    EXPECT_EQ(packed[0], 0xA1);
    EXPECT_EQ(packed[1], 0x80);
    EXPECT_EQ(ImgDataByteToBit(nullptr, 9, 1, 16, packed.data(), 2), 0);
}
