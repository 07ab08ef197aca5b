#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <cmath>
#include <cstring>

using namespace ocntest;

namespace {

using SkewTest = EngineTest;

// A sub-block of `lines` lines of word type `type`, each of `letters` letters
// whose bottoms fall `slope` pixels per pixel to the right; the letter at
// index `descender` (if any) reaches 12 pixels below the others.
OCN_SUBBLOCK* slopedBlock(int lines, int type, double slope, int letters = 20, int descender = -1)
{
    OCN_SUBBLOCK* s = ocn_subblock_alloc();
    s->box = {0, 0, 1200, static_cast<int16_t>(60 * lines + 100)};
    OCN_LINE** tail = &s->line_list;
    for (int l = 0; l < lines; ++l) {
        OCN_LINE* line = ocn_line_alloc();
        line->word_type = static_cast<int16_t>(type);
        line->box = ocn::emptyRect();
        OCN_CHAR** ct = &line->char_list;
        for (int i = 0; i < letters; ++i) {
            int left = 100 + 50 * i;
            int bottom = static_cast<int>(std::lround(100 + 60 * l + slope * left)) + (i == descender ? 12 : 0);
            *ct = ocn_char_alloc();
            (*ct)->box = {static_cast<int16_t>(left), static_cast<int16_t>(bottom - 20), static_cast<int16_t>(left + 19),
                          static_cast<int16_t>(bottom)};
            ocn::unite(line->box, (*ct)->box);
            ct = &(*ct)->next;
        }
        *tail = line;
        tail = &line->next;
    }
    return s;
}

TEST_F(SkewTest, AnglesMeasuredFromLineBottoms)
{
    struct Case {
        const char* name;
        int lines, type;
        double slope;
        int letters, descender;
        float angle; // measured
        float stored; // the block's skew_angle afterwards
    };
    const Case cases[] = {
        {"0.8 degree is stored", 14, 1, std::tan(0.8 / 57.296), 20, -1, 0.8f, 0.8f},
        {"0.3 degree is not stored", 14, 1, std::tan(0.3 / 57.296), 20, -1, 0.3f, 0.0f},
        {"1 degree measures 1, not a tenth below", 14, 1, std::tan(1.0 / 57.296), 20, -1, 1.0f, 1.0f},
        {"2 degrees", 14, 1, std::tan(2.0 / 57.296), 20, -1, 2.0f, 2.0f},
        {"-1.5 degrees", 14, 1, std::tan(-1.5 / 57.296), 20, -1, -1.5f, -1.5f},
        {"bottoms rising 1 in 100 vote at index 444", 14, 1, -0.01, 20, -1, -0.6f, -0.6f},
        {"word type 5 gives nothing", 14, 5, std::tan(3.0 / 57.296), 20, -1, 0.0f, 0.0f},
        {"too few votes", 3, 1, std::tan(3.0 / 57.296), 20, -1, 0.0f, 0.0f},
        // Fewer votes than make a measure sure: taken where the lines drift
        // across the block by one and a half letter heights (here 51 pixels
        // for letters 21 high), left where they drift less (17 pixels).
        {"few votes, lines drifting into each other", 5, 1, std::tan(3.0 / 57.296), 20, -1, 3.0f, 3.0f},
        {"few votes, lines drifting less than a letter", 5, 1, std::tan(1.0 / 57.296), 20, -1, 0.0f, 0.0f},
        {"13 lines drifting into each other", 13, 1, std::tan(3.0 / 57.296), 20, -1, 3.0f, 3.0f},
        // A descender in a short word does not tilt it.
        {"level words with a first-letter descender", 14, 1, 0.0, 5, 0, 0.0f, 0.0f},
        {"level words with a last-letter descender", 14, 1, 0.0, 5, 4, 0.0f, 0.0f},
        {"2-degree words with a descender", 14, 1, std::tan(2.0 / 57.296), 6, 1, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        OCN_SUBBLOCK* s = slopedBlock(c.lines, c.type, c.slope, c.letters, c.descender);
        float angle = 99;
        EXPECT_EQ(detect_skew_angle_of_document(&angle, s->line_list, s->param, 0), 100);
        EXPECT_NEAR(angle, c.angle, 0.051) << c.name;

        OCN_BLOCK* block = ocn_block_alloc();
        block->sblk_list = s;
        EXPECT_EQ(DeskewSblk(0, block), 1);
        EXPECT_NEAR(block->skew_angle, c.stored, 0.051) << c.name;
        if (c.stored == 0.0f)
            for (OCN_LINE* l = s->line_list; l; l = l->next)
                for (OCN_CHAR* ch = l->char_list; ch; ch = ch->next)
                    ASSERT_EQ(std::memcmp(&ch->box, &ch->deskew_box, sizeof ch->box), 0) << c.name;
        else
            // Turned back, every line's letters sit on one row.
            for (OCN_LINE* l = s->line_list; l; l = l->next) {
                int lo = 32767, hi = -32767;
                int i = 0;
                for (OCN_CHAR* ch = l->char_list; ch; ch = ch->next, ++i) {
                    if (i == c.descender)
                        continue;
                    lo = std::min<int>(lo, ch->deskew_box.bottom);
                    hi = std::max<int>(hi, ch->deskew_box.bottom);
                }
                EXPECT_LE(hi - lo, 2) << c.name;
            }
        ocn_block_free(block);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

// A sub-block of `lines` text lines across 1600 pixels, each laid out as
// the layout first finds it, one record a word: ten words of two to five
// letters 24 pixels apart (42 to 114 pixels wide), their bottoms on the text
// line falling `slope` pixels per pixel to the right. The lines start at different fractions of a
// pixel, as printed lines do, so their words round differently.
OCN_SUBBLOCK* wordsBlock(int lines, double slope)
{
    OCN_SUBBLOCK* s = ocn_subblock_alloc();
    s->box = {0, 0, 1800, static_cast<int16_t>(60 * lines + 100)};
    OCN_LINE** tail = &s->line_list;
    for (int l = 0; l < lines; ++l)
        for (int word = 0; word < 10; ++word) {
            OCN_LINE* line = ocn_line_alloc();
            line->word_type = 1;
            line->box = ocn::emptyRect();
            OCN_CHAR** ct = &line->char_list;
            const int letters = 2 + (word + l) % 4;
            for (int i = 0; i < letters; ++i) {
                const int left = 100 + 160 * word + 24 * i + 7 * l;
                const int bottom = static_cast<int>(std::lround(100 + 60.37 * l + slope * left));
                *ct = ocn_char_alloc();
                (*ct)->box = {static_cast<int16_t>(left), static_cast<int16_t>(bottom - 20),
                              static_cast<int16_t>(left + 19), static_cast<int16_t>(bottom)};
                ocn::unite(line->box, (*ct)->box);
                ct = &(*ct)->next;
            }
            *tail = line;
            tail = &line->next;
        }
    return s;
}

// Words too short to see a small tilt each (their bottoms move by about a
// pixel) still measure it together: the page's tilt, not level, and a
// block tilted by less than the levelling's least stays as it lies.
TEST_F(SkewTest, ShortWordsMeasureTheirLinesTiltTogether)
{
    struct Case {
        double degrees;
        float stored; // the block's skew_angle afterwards
    };
    const Case cases[] = {{0.6, 0.6f}, {-0.7, -0.7f}, {0.0, 0.0f}, {0.3, 0.0f}};
    for (const Case& c : cases) {
        OCN_SUBBLOCK* s = wordsBlock(14, std::tan(c.degrees / 57.296));
        float angle = 99;
        EXPECT_EQ(detect_skew_angle_of_document(&angle, s->line_list, s->param, 0), 100);
        if (c.stored != 0.0f) {
            EXPECT_NEAR(angle, c.degrees, 0.15) << c.degrees;
        }
        OCN_BLOCK* block = ocn_block_alloc();
        block->sblk_list = s;
        EXPECT_EQ(DeskewSblk(0, block), 1);
        EXPECT_NEAR(block->skew_angle, c.stored, 0.15) << c.degrees;
        ocn_block_free(block);
    }
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

TEST_F(SkewTest, TurningBoxes)
{
    struct Case {
        OCN_RECT box;
        float degrees;
        OCN_RECT expected;
    };
    const Case cases[] = {
        {{10, 30, 21, 40}, 0.0f, {9, 30, 21, 40}},  // even width: one pixel wider on the left
        {{10, 30, 20, 40}, 0.0f, {10, 30, 20, 40}},
        {{1000, 0, 1019, 19}, 2.0f, {1008 - 9, -26 - 9, 1008 + 9, -26 + 9}}, // upright 19 x 19 about (1008, -26)
    };
    for (const Case& c : cases) {
        OCN_CPNT* k = makeCpnt(c.box.left, c.box.top, c.box.right, c.box.bottom);
        rotate_component_list(c.degrees / 57.296f, k);
        OCN_RECT got = ocn::pageRect(k->deskew_box);
        EXPECT_EQ(got.left, c.expected.left) << c.degrees;
        EXPECT_EQ(got.top, c.expected.top) << c.degrees;
        EXPECT_EQ(got.right, c.expected.right) << c.degrees;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.degrees;
        ocn_cpnt_free(k);
    }
    // At 45 degrees the upright size is undetermined; the box keeps its size.
    OCN_RECT box = {100, 100, 139, 139}, out{};
    float c, s, C, S, D;
    ocn_get_sin_cos_parameter(45.0f / 57.2957795f, &c, &s, &C, &S, &D);
    rotate_coordinate(&box, &out, c, s, C, S, 0.0f);
    EXPECT_EQ(out.right - out.left, 40);
}

TEST_F(SkewTest, NoLineNoAngle)
{
    glyphon::testkit::BitPage page(400, 300);
    OCN_IMAGE image = imageOf(page, 300);
    OCN_BLOCK* block = pageBlock(image);
    EXPECT_EQ(GetDeskewAngle(&image, block), -2);
    EXPECT_EQ(block->skew_angle, 0.0f);
    ocn_block_free(block);

    page.fill(100, 100, 129, 129); // one letter: a line, too few votes for an angle
    block = pageBlock(image);
    EXPECT_EQ(GetDeskewAngle(&image, block), 1);
    EXPECT_EQ(block->skew_angle, 0.0f);
    EXPECT_EQ(block->sblk_list, nullptr);
    ocn_block_free(block);

    image.x_dpi = 74;
    block = ocn_block_alloc();
    block->box = {0, 0, 399, 299};
    EXPECT_EQ(InitialBlockParam(&image.x_dpi, 400, 300, block->param), -1);
    EXPECT_EQ(GetDeskewAngle(&image, block), -2); // parameters all 0: nothing found, nothing broken
    ocn_block_free(block);
    EXPECT_EQ(live(), (Live{0, 0, 0, 0, 0}));
}

} // namespace
