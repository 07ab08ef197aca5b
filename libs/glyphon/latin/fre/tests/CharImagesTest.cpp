// Character images cut from the page, the character type, line metrics from
// a line's characters and the column splitting of a line image.
#include "FreFixture.h"
#include "libs/glyphon/latin/engine/CharImageCopy.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using CharImages = RecogTest;

// The corners are inclusive: rows 10 to 29 make a character 20 rows high. Both boxes start out
// equal, so a test that needs them to differ changes one afterwards. The caller owns the record
// and releases it with ocn_char_free, or with freeChars once it is linked into a list.
OCN_CHAR* charAt(int left, int top, int right, int bottom)
{
    OCN_CHAR* c = ocn_char_alloc();
    c->box = {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
              static_cast<int16_t>(bottom)};
    c->deskew_box = c->box;
    return c;
}

void freeChars(OCN_CHAR* c)
{
    while (c) {
        // The link is read before the record is released, since it lies inside that record. A null
        // list simply skips the loop.
        OCN_CHAR* n = c->next;
        ocn_char_free(c);
        c = n;
    }
}

} // namespace

TEST_F(CharImages, ShortAndTallHeightRungs)
{
    // The heights do not follow one ratio: 44 gives 34 but 45 gives 33, and 49 gives 37 but 50
    // gives 27. These neighbours pin the rungs, so replacing them with a single formula would fail
    // here.
    const std::pair<int, int> shortOf[] = {{21, 16}, {22, 16}, {26, 20}, {27, 20}, {37, 29}, {38, 29},
                                           {44, 34}, {45, 33}, {49, 37}, {50, 27}};
    for (auto [t, x] : shortOf)
        EXPECT_EQ(FRE_get_short_height(t), x) << t;
    // Here too the steps are uneven: from 17 to 18 the tall height grows by three rows (22 to 25),
    // and again from 35 to 36 (48 to 51).
    const std::pair<int, int> tallOf[] = {{17, 22}, {18, 25}, {20, 27}, {21, 29}, {26, 35}, {29, 39},
                                          {30, 42}, {35, 48}, {36, 51}};
    for (auto [x, t] : tallOf)
        EXPECT_EQ(FRE_get_tall_height(x), t) << x;
}

TEST_F(CharImages, CharacterTypeAgainstTheLine)
{
    // x-height 20, tall height 30, baseline row 30 (line top at row 0).
    struct Case {
        // Top plus height is the row just below the character. For "o" that is 10 + 20 = 30, the
        // baseline itself, while "p" reaches 10 + 29 = 39 and so hangs nine rows under it. The
        // mark two rows high gets type 0 although it stands well above the baseline, where the
        // eight-row apostrophe gets type 1.
        const char* what;
        int top, h, type;
    };
    const Case cases[] = {
        {"two rows high", 5, 2, 0},  {"o", 10, 20, 2},      {"H", 0, 30, 5},   {"p", 10, 29, 4},
        {"period", 26, 4, 0},        {"hyphen", 15, 3, 0},  {"apostrophe", 0, 8, 1},
        {"small high up", 0, 16, 7}, {"over-tall", 0, 40, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FRE_char_type(20, 30, 30, c.top, c.h), c.type) << c.what;
}

TEST_F(CharImages, AdjustCropsToInkAndMovesTheRecord)
{
    // The ink covers rows 1 to 2 and columns 2 to 3. The record's box therefore moves from left 10
    // to 12 and from top 20 to 21, and its right and bottom edges become 10 + 3 = 13 and 20 + 2 =
    // 22.
    ByteImage img({"......", "..##..", "..#...", "......"});
    OCN_CHAR rec{};
    rec.box = {10, 20, 15, 23};
    rec.deskew_box = {110, 120, 115, 123};
    OCN_CHAR_IMAGE out{};
    ASSERT_EQ(AdjustCharData(&img.image, &out, &rec), 1u);
    EXPECT_EQ(out.width, 2);
    EXPECT_EQ(out.height, 2);
    EXPECT_EQ(out.bits, 8);
    EXPECT_EQ(out.pixels[0], 1);
    // Index 3 is row 1, column 1 of the crop, which takes its rows to be two bytes long without
    // padding.
    EXPECT_EQ(out.pixels[3], 0);
    EXPECT_EQ(rec.box.left, 12);
    EXPECT_EQ(rec.box.top, 21);
    EXPECT_EQ(rec.box.right, 13);
    EXPECT_EQ(rec.box.bottom, 22);
    EXPECT_EQ(rec.deskew_box.top, 121);
    EXPECT_EQ(rec.deskew_box.bottom, 122);
    EXPECT_EQ(rec.deskew_box.left, 110) << "the original left stays";
    // The crop's pixels belong to the caller, who must release them after a successful call.
    DUVAD_free(out.pixels);

    // An image without ink returns 0 and reports both sides as -1, so there are no pixels to
    // release. The record may be null when nobody needs its boxes moved.
    ByteImage blank({"....", "...."});
    OCN_CHAR_IMAGE none{};
    EXPECT_EQ(AdjustCharData(&blank.image, &none, nullptr), 0u);
    EXPECT_EQ(none.width, -1);
    EXPECT_EQ(none.height, -1);
}

TEST_F(CharImages, AdjustCropsOneBitAndByteImagesAlike)
{
    // Each picture held one bit a pixel (the bits past its width in the last
    // byte set, which are not the image's) and one byte a pixel, its rows
    // padded: both crop to the box of the ink, pixel for pixel.
    const std::vector<std::vector<std::string>> pictures = {
        {"#.........", "..........", "........."},
        {".........#", "...#......", ".........."},
        {"........", "...##...", "........"},
        {"...........#.....", ".......#.........", ".........#......."},
        {"#", "."},
        {"..........#", "#.........."},
        {"...", "...", "..#"},
        // rows longer than the sixteen bytes looked at at once: ink in the
        // first and last of them, across their edges, and past the last
        {std::string(40, '.'), std::string(16, '.') + "#" + std::string(23, '.'), std::string(40, '.')},
        {"#" + std::string(32, '.'), std::string(32, '.') + "#", std::string(15, '.') + "##" + std::string(16, '.')},
        {std::string(47, '.') + "#", std::string(48, '.'), std::string(31, '.') + "#" + std::string(16, '.')},
    };
    for (const auto& rows : pictures) {
        const int W = static_cast<int>(rows[0].size()), H = static_cast<int>(rows.size());
        // The limits start inside out, so the first ink pixel sets all four. This holds only for
        // pictures with some ink, which each one in the list has.
        int top = H, bottom = -1, left = W, right = -1;
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#') {
                    top = std::min(top, r), bottom = std::max(bottom, r);
                    left = std::min(left, c), right = std::max(right, c);
                }
        for (int bits : {1, 8}) {
            const int rowBytes = bits == 1 ? (W + 7) / 8 : W + 5;
            // In byte images the five padding bytes of each row stay at 7. A scan that ran past
            // the width would take them for ink and widen the box.
            std::vector<uint8_t> px(static_cast<size_t>(rowBytes) * H, bits == 1 ? 0 : 7);
            for (int r = 0; r < H; ++r) {
                uint8_t* row = px.data() + static_cast<size_t>(r) * rowBytes;
                for (int c = 0; c < W; ++c) {
                    const bool ink = rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#';
                    // Ink goes in as 255 here but is expected back as 1, so the crop has to
                    // normalise the pixel values as well as cut them out.
                    if (bits == 8)
                        row[c] = ink ? 255 : 0;
                    else if (ink)
                        row[c / 8] = static_cast<uint8_t>(row[c / 8] | (0x80 >> (c % 8)));
                }
                // For a width of 10 the last byte holds two real pixels, and 0xFF >> 2 sets the
                // other six bits. A width divisible by 8 has no spare bits, and row[W / 8] would
                // then be the first byte of the next row, or lie past the buffer on the last one.
                if (bits == 1 && W % 8 != 0)
                    row[W / 8] = static_cast<uint8_t>(row[W / 8] | (0xFF >> (W % 8)));
            }
            OCN_CHAR_IMAGE img{};
            img.bits = static_cast<uint8_t>(bits);
            img.width = static_cast<int16_t>(W);
            img.height = static_cast<int16_t>(H);
            img.row_bytes = static_cast<int16_t>(rowBytes);
            img.pixels = px.data();
            OCN_CHAR_IMAGE out{};
            const std::string of = rows[0] + " at " + std::to_string(bits) + " bits";
            ASSERT_EQ(AdjustCharData(&img, &out, nullptr), 1u) << of;
            ASSERT_EQ(out.width, right - left + 1) << of;
            ASSERT_EQ(out.height, bottom - top + 1) << of;
            // Differences are summed so that a bad crop gives one message per picture rather than
            // one per pixel. The crop is read through its own row_bytes, and top and left lead
            // back to the matching cell of the picture.
            int mismatches = 0;
            for (int r = 0; r < out.height; ++r)
                for (int c = 0; c < out.width; ++c)
                    mismatches += out.pixels[static_cast<size_t>(r) * out.row_bytes + c] !=
                                  (rows[static_cast<size_t>(top + r)][static_cast<size_t>(left + c)] == '#' ? 1 : 0);
            EXPECT_EQ(mismatches, 0) << of;
            DUVAD_free(out.pixels);
        }
    }
}

TEST_F(CharImages, OverlappingNeighbourIsErasedAtBothScales)
{
    // An L (bar and foot) and, inside its box, a separate blob of the next
    // character.
    glyphon::testkit::BitPage page(64, 48);
    // The bar takes columns 10 to 12 and the foot rows 28 to 29. The blob starts at column 16, so
    // it touches neither, yet it reaches into the L's box as far as column 21.
    page.fill(10, 10, 12, 29);
    page.fill(10, 28, 21, 29);
    page.fill(16, 10, 24, 16);
    OCN_IMAGE image = ocntest::imageOf(page, 300);
    for (int scale : {1, 2}) {
        OCN_CHAR* a = charAt(10, 10, 21, 29);
        a->cpnt_list = ocntest::makeCpnt(10, 10, 21, 29);
        OCN_CHAR* b = charAt(16, 10, 24, 16);
        b->cpnt_list = ocntest::makeCpnt(16, 10, 24, 16);
        a->next = b;
        OCN_LINE line{};
        line.char_list = a;
        // Both characters must be linked into the line before this call, as it marks them by
        // comparing neighbours. The marks are checked before the image is cut.
        DecideCharImageProcessMode(&line);
        EXPECT_EQ(a->overlap, 1);
        EXPECT_EQ(b->overlap, 1);
        OCN_CHAR_IMAGE out{};
        ASSERT_EQ(GetRecogCharData(&image, &out, a, nullptr, scale), 1) << scale;
        // the overlap (columns 16..21, rows 10..16) holds none of b's ink
        int foreign = 0;
        // Relative to the box the overlap begins at column 16 - 10 = 6 and is seven rows high. At
        // scale 2 that becomes columns from 12 on and rows 0 to 13. Pixel values cannot be
        // negative, so a sum of 0 means that every one of them is blank.
        for (int y = 0; y <= 7 * scale - 1; ++y)
            for (int x = 6 * scale; x < out.width; ++x)
                foreign += out.pixels[static_cast<size_t>(y) * out.row_bytes + x];
        EXPECT_EQ(foreign, 0) << "scale " << scale;
        // The L is 20 rows high, and up to two rows may be missing at either scale: at least 18
        // rows at scale 1 and 38 at scale 2.
        EXPECT_GE(out.height, 20 * scale - 2);
        DUVAD_free(out.pixels);
        freeChars(a);
    }
    // off the page, reversed, or an odd scale: refused
    OCN_CHAR* c = charAt(60, 10, 70, 20);
    OCN_CHAR_IMAGE out{};
    EXPECT_EQ(GetRecogCharData(&image, &out, c, nullptr, 1), 0);
    c->box = {20, 20, 10, 30};
    EXPECT_EQ(GetRecogCharData(&image, &out, c, nullptr, 1), 0);
    // The same valid box is refused at scale 3 and accepted at scale 1, so the scale alone causes
    // the refusal. Columns 10 to 12 inclusive then give a width of 3.
    c->box = {10, 10, 12, 29};
    EXPECT_EQ(GetRecogCharData(&image, &out, c, nullptr, 3), 0);
    ASSERT_EQ(GetRecogCharData(&image, &out, c, nullptr, 1), 1);
    EXPECT_EQ(out.width, 3);
    DUVAD_free(out.pixels);
    ocn_char_free(c);
}

TEST_F(CharImages, LineMetricsNeedUsableCharactersAndStopAtFarGaps)
{
    OCN_LINE line{};
    line.box = line.deskew_box = {0, 0, 2000, 100};
    // characters 70 rows high give no pairs
    OCN_CHAR* first = charAt(0, 0, 20, 69);
    first->next = charAt(30, 0, 50, 69);
    line.char_list = first;
    line.baseline = 55;
    EXPECT_EQ(LineHeightAnalysis(&line), 0u);
    EXPECT_EQ(line.x_height, 0);
    EXPECT_EQ(line.baseline, 55) << "the old baseline stays";
    freeChars(first);

    // a pair, then a character 150 columns away: collection stops there
    first = charAt(0, 10, 10, 29);
    // The second character ends at column 22 and the third starts at 173, leaving columns 23 to
    // 172 empty. Only the first two are collected. The pair's bottom is 30, one past the last ink
    // row 29, and the baseline below counts the same way.
    first->next = charAt(12, 10, 22, 29);
    first->next->next = charAt(173, 0, 183, 39);
    line.char_list = first;
    FRE_HT_PAIR pairs[FRE_HT_PAIRS]{};
    int wide = 0;
    EXPECT_EQ(coll_char_HtBaseLineInfo(pairs, &wide, &line), 2);
    EXPECT_EQ(pairs[1].height, 20);
    EXPECT_EQ(pairs[1].bottom, 30);
    freeChars(first);

    // x-height letters with a few tall ones
    const int tops[] = {10, 10, 0, 10, 10, 0, 10, 10, 10, 0, 10, 10};
    // The tail points at the link to be filled next, so the first character needs no special case.
    // Three of the twelve start at row 0 and are 30 rows high, the others are 20. Only six columns
    // separate neighbours, so no gap ends the collection early.
    OCN_CHAR* head = nullptr;
    OCN_CHAR** tail = &head;
    for (int i = 0; i < 12; ++i) {
        *tail = charAt(i * 25, tops[i], i * 25 + 18, 29);
        tail = &(*tail)->next;
    }
    line.char_list = head;
    EXPECT_EQ(LineHeightAnalysis(&line), 1u);
    EXPECT_EQ(line.x_height, 20);
    EXPECT_EQ(line.cap_height, 30);
    EXPECT_EQ(line.baseline, 30);
    // a recognised short letter of 22 rows moves the x-height
    head->codes[0] = 'a';
    // Only the deskewed box grows, to rows 8 to 29. The plain box still measures 20 rows, so an
    // x-height of 22 shows that the adjustment reads the deskewed one.
    head->deskew_box.top = 8;
    int a = 0, b = 0;
    LineHtAdjust(&line, head, &a, &b);
    EXPECT_EQ(line.x_height, 22);
    freeChars(head);
}

TEST_F(CharImages, CutALineKeepsPairsAndTheCallersCapacity)
{
    auto cut = [](const std::vector<uint8_t>& bits, int capacity) {
        // Four marker words follow the capacity handed to the cutter, and any change in them
        // reveals a write past the end of the list.
        std::vector<uint16_t> list(static_cast<size_t>(capacity) + 4, 0xABCD);
        FRE_CUT_CONTEXT ctx{list.data(), capacity, 0};
        Cut_a_Line(bits.data(), static_cast<int>(bits.size()), &ctx);
        // Word 0 holds the count of the words after it, so reading must start at word 1.
        EXPECT_EQ(ctx.read, 1);
        for (int i = capacity; i < capacity + 4; ++i)
            EXPECT_EQ(list[static_cast<size_t>(i)], 0xABCD) << "written past the capacity";
        return std::vector<uint16_t>(list.begin(), list.begin() + 1 + list[0]);
    };
    EXPECT_EQ(cut({0x40}, 256), (std::vector<uint16_t>{1, 0x8008})) << "one column: no entries";
    // 0x60 has ink in columns 1 and 2. The list then holds the count 3, the start 1 with the top
    // bit set, the end 3 (one past the run), and the line's width 8, again with the top bit set,
    // as terminator.
    EXPECT_EQ(cut({0x60}, 256), (std::vector<uint16_t>{3, 0x8001, 3, 0x8008}));
    EXPECT_EQ(cut({0x03, 0xC0}, 256), (std::vector<uint16_t>{3, 0x8006, 10, 0x8010}));
    EXPECT_EQ(cut({0x00, 0x03}, 256), (std::vector<uint16_t>{3, 0x800E, 16, 0x8010})) << "run at the end";
    // 200 runs of three columns into a 256-word list
    std::vector<uint8_t> many(100, 0x77);
    // Each 0x77 byte holds two runs, so a full list would need 1 + 400 + 1 = 402 words. At most
    // 127 pairs fit into 256 (1 + 254 + 1), and the count must stay odd so that no start is left
    // without its end.
    const auto list = cut(many, 256);
    EXPECT_LE(list.size(), 256u);
    EXPECT_EQ(list[0] % 2, 1) << "whole pairs and a terminator";
    EXPECT_TRUE(list.back() & 0x8000);

    // Get_a_char walks the pairs, then ends
    std::vector<uint16_t> words(16, 0);
    FRE_CUT_CONTEXT ctx{words.data(), 16, 0};
    const std::vector<uint8_t> line = {0x60, 0x0F};
    Cut_a_Line(line.data(), 2, &ctx);
    FRE_CHAR_PARAM p{};
    FRE_COL_SEGMENT seg{};
    // The list stores ends one past the run, but the segment's last column is inclusive: the
    // stored 3 comes back as 2, and 16 as 15.
    ASSERT_EQ(Get_a_char(&p, &seg, &ctx), 1);
    EXPECT_EQ(seg.first, 1);
    EXPECT_EQ(seg.last, 2);
    EXPECT_EQ(p.width, 2);
    ASSERT_EQ(Get_a_char(&p, &seg, &ctx), 1);
    EXPECT_EQ(seg.first, 12);
    EXPECT_EQ(seg.last, 15);
    EXPECT_EQ(Get_a_char(&p, &seg, &ctx), -1);

    // coll_param: rows of ink inside the segment's columns
    const std::vector<uint8_t> image = {0x00, 0x00, 0x60, 0x00, 0x20, 0x00, 0x00, 0x01, 0x00, 0x00};
    FRE_CHAR_PARAM q{};
    FRE_COL_SEGMENT s{1, 2, 2};
    q.width = 2;
    // The image has five rows of two bytes. Columns 1 and 2 hold ink in rows 1 and 2 only, which
    // leaves 5 - 1 - 2 = 2 rows below. Counting column 15 in row 3 would make the height 3 and the
    // space 1.
    coll_param(&q, &s, image.data(), 2, 5, 0);
    EXPECT_EQ(q.top_offset, 1);
    EXPECT_EQ(q.height, 2);
    EXPECT_EQ(q.bottom_space, 2) << "the ink of column 15 is outside the segment";
}
