// Character state and entry: the orders of passes of every mode, the split
// of a wide component at white columns, and the feature buffer's layout.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreTrace.h"

#include <cstring>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using RecogEntry = RecogTest;

const int16_t kMetrics[3] = {20, 30, 30};

std::vector<int> passesOf(OCN_CHAR_IMAGE& image, uint32_t mode, int* result = nullptr)
{
    // The block hangs well below the baseline (row 30), where no punctuation
    // mark lies; the verifiers and the stroke discriminator would read it as
    // a stroke, and the pass order is what is looked at here, so neither
    // table answers any key.
    OCN_CHAR rec{};
    rec.box = {0, 45, static_cast<int16_t>(image.width - 1), static_cast<int16_t>(45 + image.height - 1)};
    rec.deskew_box = rec.box;
    rec.lang_mask = OCN_LANG_ENGLISH;
    fre::PassTrace trace;
    fre::PassTraceScope scope(trace);
    fre::NewLatinTableOff off;
    fre::EarlierLatinTableOff earlierOff;
    const int r = FRE_RecogChar(&image, &rec, 0, kMetrics, 0, mode);
    if (result)
        *result = r;
    EXPECT_EQ(rec.codes[0], 0); // nothing recognised: the record is unchanged
    return trace.passes;
}

std::vector<std::string> manyRuns(int h)
{
    std::string row;
    for (int k = 0; k < 26; ++k)
        row += "#.";
    return std::vector<std::string>(static_cast<size_t>(h), row);
}

} // namespace

TEST_F(RecogEntry, ModesRunTheirPassesInOrder)
{
    struct Case {
        const char* what;
        int h, w;
        uint32_t mode;
        std::vector<int> passes;
    };
    const std::vector<Case> cases = {
        {"mode 1", 10, 10, 1, {1}},
        {"mode 2", 10, 10, 2, {2}},
        {"mode 3", 10, 10, 3, {4}},
        {"mode 4", 10, 10, 4, {32}},
        {"mode 5", 10, 10, 5, {16}},
        {"mode 6", 10, 10, 6, {8}},
        {"mode 0", 10, 10, 0, {}},
        {"mode 9", 10, 10, 9, {}},
        {"10 x 14: no early cut", 10, 14, 7, {1, 32, 2, 16, 8}},
        {"10 x 15: early cut", 10, 15, 7, {1, 8, 32, 2, 16, 8}},
        {"45 x 63: exactly 1.4 in doubles cuts early", 45, 63, 7, {1, 8, 32, 2, 16, 4, 8}},
        {"mode 8, 10 x 14", 10, 14, 8, {32, 2, 16, 8}},
        {"mode 8, 45 x 63", 45, 63, 8, {8, 32, 2, 16, 4, 8}},
        {"mode 7 at height 20", 20, 10, 7, {1, 32, 2, 16, 8}},
        {"mode 7 at height 21", 21, 10, 7, {1, 32, 2, 16, 4, 8}},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(c.h, c.w);
        int r = -1;
        EXPECT_EQ(passesOf(img.image, c.mode, &r), c.passes) << c.what;
        EXPECT_EQ(r, 0) << c.what;
    }
    // a blank band sends modes 7 and 8 to the cut early
    ByteImage banded({"####", "....", "####"});
    EXPECT_EQ(passesOf(banded.image, 8), (std::vector<int>{8, 32, 2, 16, 8}));
    // rows of 26 runs: mode 8 tries the noise, patch and cut passes only
    ByteImage crowded(manyRuns(12));
    EXPECT_EQ(passesOf(crowded.image, 8), (std::vector<int>{16, 2, 8}));
    EXPECT_EQ(passesOf(crowded.image, 1), (std::vector<int>{}));
}

// The noise pass drops a character's smaller pieces and reads the rest from
// its own top; the passes after it read the whole image again, and must read
// it where the character stands. They read it where the kept piece stood: a
// 5 whose stem broke under its bar, taken for an x-height shape from its
// bowl's top, was read j.
TEST_F(RecogEntry, EveryPassReadsTheCharacterFromItsOwnPlace)
{
    std::vector<std::string> rows(40, std::string(16, '#'));
    for (int r = 0; r < 10; ++r)
        rows[r] = r < 6 ? std::string(10, '.') + std::string(6, '#') : std::string(16, '.');
    ByteImage broken(rows);
    OCN_CHAR rec{};
    rec.box = {0, 45, 15, 84};
    rec.deskew_box = rec.box;
    rec.lang_mask = OCN_LANG_ENGLISH;
    fre::PassTrace trace;
    {
        fre::PassTraceScope scope(trace);
        fre::NewLatinTableOff off;
        fre::EarlierLatinTableOff earlierOff;
        FRE_RecogChar(&broken.image, &rec, 0, kMetrics, 0, 8);
    }
    // the band sends it to the cut first
    ASSERT_EQ(trace.passes, (std::vector<int>{8, 32, 2, 16, 4, 8}));
    ASSERT_EQ(trace.tops.size(), trace.passes.size());
    for (size_t i = 1; i < trace.tops.size(); ++i) {
        EXPECT_EQ(trace.tops[i], trace.tops[0]) << "pass " << trace.passes[i];
        EXPECT_EQ(trace.types[i], trace.types[0]) << "pass " << trace.passes[i];
    }
}

TEST_F(RecogEntry, MultiCharKeepsEveryPieceAndPlacesItFromTheComponentBox)
{
    // Three pieces; the last reaches the image's right edge. Each box is then
    // cropped to the piece's ink (its right edge one column in).
    ByteImage img({"###..##...####", "###..##...####", "###..##...####"});
    struct Case {
        int scale;
        std::vector<std::pair<int, int>> boxes; // left, right of each record
    };
    const std::vector<Case> cases = {
        {1, {{100, 102}, {105, 106}, {110, 113}}},
        {2, {{100, 102}, {105, 108}}}, // the two-column piece is ignored at scale 2
    };
    for (const Case& c : cases) {
        OCN_CHAR* rec = ocn_char_alloc();
        rec->box = {100, 50, static_cast<int16_t>(100 + 14 / c.scale - 1), 52};
        rec->deskew_box = rec->box;
        rec->attr = 0x1001;
        OCN_CHAR* after = ocn_char_alloc();
        rec->next = after;
        EXPECT_EQ(FRE_RecogMultiChar(&img.image, rec, 0, kMetrics, 40, c.scale), 1);
        std::vector<std::pair<int, int>> got;
        OCN_CHAR* p = rec;
        for (; p != after && p; p = p->next)
            got.push_back({p->box.left, p->box.right});
        EXPECT_EQ(p, after) << "the old next link follows the last piece";
        EXPECT_EQ(got, c.boxes) << "scale " << c.scale;
        EXPECT_EQ(rec->attr, 0x1001) << "several runs: attribute bits kept";
        for (OCN_CHAR* q = rec; q;) {
            OCN_CHAR* n = q->next;
            ocn_char_free(q);
            q = n;
        }
    }
    // one run: the bits the line driver set are cleared
    ByteImage one({"####", "####"});
    OCN_CHAR* rec = ocn_char_alloc();
    rec->box = {10, 10, 13, 11};
    rec->deskew_box = rec->box;
    rec->attr = 0x1001 | 0x0100;
    EXPECT_EQ(FRE_RecogMultiChar(&one.image, rec, 0, kMetrics, 0, 1), 1);
    EXPECT_EQ(rec->attr, 0x0100);
    EXPECT_EQ(rec->next, nullptr);
    ocn_char_free(rec);
    // refused input: record untouched
    OCN_CHAR keep{};
    keep.box = {1, 2, 3, 4};
    EXPECT_EQ(FRE_RecogMultiChar(&one.image, &keep, 0, kMetrics, 0, 3), 0);
    EXPECT_EQ(keep.box.left, 1);
}

TEST_F(RecogEntry, HandFilledStateLandsAtTheBufferOffsets)
{
    ByteImage img = ByteImage::solid(4, 4);
    StatePtr s = stateOf(img.image);
    s->shape_key = 0x0101;
    s->black_parts->count = 0x0202;
    s->blank_bands[0] = 0x0303;
    s->kern_regions[0].kind = 0x0404;
    s->loops->count = 0x0505;
    s->deep_top_bays->count = 0x0606;
    s->deep_bottom_bays->count = 0x0707;
    s->shallow_top_bays->count = 0x0808;
    s->shallow_bottom_bays->count = 0x0909;
    s->left_bays->count = 0x0A0A;
    s->right_bays->count = 0x0B0B;
    s->left_jumps[0] = 0x0C0C;
    s->right_jumps[0] = 0x0D0D;
    s->left_profile[0] = 0x0E0E;
    s->right_profile[26] = 0x0F0F;
    s->top_left_col = 0x1010;
    s->inner_foot[0] = 0x1111;
    s->top_foot_left = 0x1212;
    s->right_stroke = 0x1313;
    s->upper_line_run = 0x1414;
    s->diff_sum_top_left = 0x1515;
    s->prone_8 = 0x1616;
    s->wing_row = 0x1717;
    s->single_wing_row_b = 0x1818;
    s->has_cap = 0x19191919;
    s->has_waist = 0x1A1A1A1A;
    s->waist_width = 0x1B1B;
    s->top_hbar = 0x1C1C1C1C;
    s->top_hbar_width = 0x1D1D;
    s->bottom_hbar = 0x1E1E1E1E;
    s->middle_hbar_width = 0x1F1F;
    s->upper_hbar_width = 0x2020;
    s->upper_hbar_last = 0x2121;
    s->top_vbar = 0x22222222;
    s->upper_vbar_right = 0x2323;
    s->mini_corner[0] = 0x7777; // not in the buffer
    std::vector<uint8_t> buf(FRE_FEATURE_BYTES + 16, 0xEE);
    FRE_serialise_features(s.get(), buf.data());
    auto word = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, &buf[at], 2);
        return v;
    };
    const std::pair<size_t, uint16_t> at[] = {
        {0, 0x0101},    {2, 0x0202},    {164, 0x0303},  {182, 0x0404},  {308, 0x0505},  {478, 0x0606},
        {648, 0x0707},  {818, 0x0808},  {988, 0x0909},  {1158, 0x0A0A}, {1328, 0x0B0B}, {1498, 0x0C0C},
        {1532, 0x0D0D}, {1566, 0x0E0E}, {1672, 0x0F0F}, {1674, 0x1010}, {1682, 0x1111}, {1690, 0x1212},
        {1698, 0x1313}, {1708, 0x1414}, {1710, 0x1515}, {1718, 0x1616}, {1726, 0x1717}, {1740, 0x1818},
        {1742, 0x1919}, {1750, 0x1A1A}, {1756, 0x1B1B}, {1758, 0x1C1C}, {1766, 0x1D1D}, {1768, 0x0000},
        {1770, 0x1E1E}, {1786, 0x0000}, {1790, 0x1F1F}, {1798, 0x2020}, {1802, 0x2121}, {1806, 0x2222},
        {1820, 0x2323}, {FRE_FEATURE_BYTES, 0xEEEE}};
    for (auto [offset, value] : at)
        EXPECT_EQ(word(offset), value) << "offset " << offset;
    // black_parts' order slots start empty
    EXPECT_EQ(word(2 + 2 + 8 * 18), 0xFFFF);

    uint32_t length = 0;
    std::vector<uint8_t> out(FRE_FEATURE_BYTES, 0);
    EXPECT_EQ(GetCharFeature(&img.image, out.data(), &length), 1u);
    EXPECT_EQ(length, static_cast<uint32_t>(FRE_FEATURE_BYTES));
    ByteImage blankTop({"....", "####"});
    length = 0;
    EXPECT_EQ(GetCharFeature(&blankTop.image, out.data(), &length), 0u);
    EXPECT_EQ(length, 0u);
    uint16_t code = 99;
    EXPECT_EQ(RecogAddChar(&img.image, &code, OCN_LANG_ENGLISH), 1u);
    EXPECT_EQ(code, 46) << "a small solid square block is read as the full stop";
    EXPECT_EQ(RecogAddChar(&blankTop.image, &code, OCN_LANG_ENGLISH), 0u);
}

TEST_F(RecogEntry, StateBuffersFollowTheImageAndAreAllReleased)
{
    StatePtr s(FRE_new_state());
    EXPECT_EQ(CharOCRInit(s.get()), nullptr) << "no size: nothing allocated";
    s->height = 7;
    s->width = 5;
    ASSERT_NE(CharOCRInit(s.get()), nullptr);
    EXPECT_EQ(s->alloc_height, 7);
    for (int i = 0; i < FRE_MAX_PARTS; ++i)
        EXPECT_EQ(s->black_parts->order[i], 0xFFFF);
    CharOCRTerm(s.get());
    EXPECT_EQ(s->pixel_map, nullptr);
    EXPECT_EQ(s->loops, nullptr);
}
