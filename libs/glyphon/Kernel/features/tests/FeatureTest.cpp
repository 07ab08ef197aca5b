// The statistical features: T feature and its distances, boundary cosine,
// image quality, peripheral, gradient cluster, auxiliary and new T features,
// on small images whose values can be followed by hand.
#include "libs/glyphon/Kernel/features/FeatureInternal.h"
#include "libs/glyphon/Kernel/features/tests/FeatureTestUtil.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <cmath>
#include <numeric>

using featuretest::imageFromRows;
using featuretest::prepare;

namespace {

// Identity permutation and unit weights: a raw T value is the normalised sum.
void plainTables(int tDim = 128)
{
    T_DIM = tDim;
    FFT_DIV = tDim == 192 ? 2 : 3;
    recog_pure_T = 0;
    for (int i = 0; i < RECOG_T_DIM_MAX; ++i) {
        tu_f_no[i] = static_cast<uint8_t>(i);
        tu_it_var[i] = 10000;
    }
}

OCR_CHAR_IMAGE blankImage(int w, int h) { return imageFromRows(std::vector<std::string>(h, std::string(w, '.'))); }
OCR_CHAR_IMAGE solidImage(int w, int h) { return imageFromRows(std::vector<std::string>(h, std::string(w, '#'))); }

// A gradient map holding only the given codes, valid for the current character.
void injectGradient(std::initializer_list<std::array<int, 3>> codes) // x, y, code
{
    std::memset(recog_TxTyb, RECOG_GRADIENT_NONE, RECOG_MAP_BYTES);
    for (const auto& c : codes)
        recog_TxTyb[RECOG_MAP_STRIDE * c[1] + c[0]] = static_cast<uint8_t>(c[2]);
    recog_gradient_calculated = 1;
}

int code(int gx, int gy) { return 7 * gx + gy + 24; }

class FeaturesTest : public featuretest::BankTest {
protected:
    void SetUp() override
    {
        BankTest::SetUp();
        plainTables();
    }
};

// ---- T feature ----

struct TEdgeCase {
    const char* name;
    int gx, gy;
    int32_t weight;         // tu_it_var of every raw feature
    int expected[8];        // raw values of cell (0, 0), directions 0..7
};

// Box 16 wide, 24 high: cell (0, 0) covers rows 0..5 (h 6) and columns 0..3
// (w 4); one edge pixel at (1, 1).
TEST_F(FeaturesTest, TFeatureEdgePixelTable)
{
    const TEdgeCase cases[] = {
        {"gx2 gy1 adds 223 to directions 1 and 0", 2, 1, 10000, {223 / 6, 223 / 5, 0, 0, 0, 0, 0, 0}},
        {"gx3 gy1 adds 316 to direction 0 only", 3, 1, 10000, {316 / 6, 0, 0, 0, 0, 0, 0, 0}},
        {"gx0 gy-2 points to direction 6", 0, -2, 10000, {0, 0, 0, 0, 0, 0, 200 / 4, 0}},
        {"gx-1 gy-1 counts for direction 5", -1, -1, 10000, {0, 0, 0, 0, 0, 141 / 5, 0, 0}},
        {"a raw value of 256 is stored as 255", 1, 0, 160000, {255, 0, 0, 0, 0, 0, 0, 0}},
        {"a raw value of 240 stays", 1, 0, 150000, {240, 0, 0, 0, 0, 0, 0, 0}},
    };
    const OCR_CHAR_IMAGE im = blankImage(16, 24);
    for (const TEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < 128; ++k)
            tu_it_var[k] = c.weight;
        injectGradient({{1, 1, code(c.gx, c.gy)}});
        EXPECT_EQ(fin_T_cal_feat(&im, recog_image), 1);
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(T_feat_fin[d], c.expected[d]) << d;
        for (int k = 8; k < 128; ++k)
            ASSERT_EQ(T_feat_fin[k], 0) << k; // cells without edge pixels
    }
}

struct TImageCase {
    const char* name;
    OCR_CHAR_IMAGE image;
    bool allZero;
};

TEST_F(FeaturesTest, TFeatureOfWholeImages)
{
    std::vector<std::string> framed(24, std::string(24, '.'));
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 22; ++x)
            framed[y][x] = '#';
    // The gradient map holds codes only strictly inside the box, so a box
    // that is ink to its border shows no edge at all.
    const TImageCase cases[] = {
        {"a box of one row", imageFromRows({"################"}), true},
        {"a blank box", blankImage(20, 20), true},
        {"a solid box", solidImage(20, 20), true},
        {"a solid square inside a white margin", imageFromRows(framed), false},
    };
    for (const TImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.image);
        fin_T_cal_feat(&c.image, recog_image);
        const int sum = std::accumulate(T_feat_fin, T_feat_fin + 128, 0);
        EXPECT_EQ(sum == 0, c.allZero);
    }
    // The framed square: the middle cells see no edge, the corner cells do.
    for (int cell : {5, 6, 9, 10})
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(T_feat_fin[8 * cell + d], 0) << cell;
    EXPECT_GT(std::accumulate(T_feat_fin, T_feat_fin + 8, 0), 0);
}

TEST_F(FeaturesTest, TFeatureIsPermuted)
{
    for (int i = 0; i < 128; ++i)
        tu_f_no[i] = static_cast<uint8_t>(127 - i);
    const OCR_CHAR_IMAGE im = blankImage(16, 24);
    injectGradient({{1, 1, code(3, 1)}});
    fin_T_cal_feat(&im, recog_image);
    EXPECT_EQ(T_feat_fin[127], 316 / 6);
    EXPECT_EQ(T_feat_fin[0], 0);
}

TEST_F(FeaturesTest, FontDetectorTFeatureUsesItsOwnTables)
{
    for (int i = 0; i < 128; ++i) {
        font_tu_f_no[i] = static_cast<uint8_t>(127 - i);
        font_tu_it_var[i] = 5000;
    }
    std::memset(T_feat_fin, 7, sizeof T_feat_fin);
    const OCR_CHAR_IMAGE im = blankImage(16, 24);
    injectGradient({{1, 1, code(3, 1)}});
    EXPECT_EQ(font_T_cal_feat(&im, recog_image), 1);
    EXPECT_EQ(font_T_feat_fin[127], 316 / 6 / 2);
    EXPECT_EQ(T_feat_fin[0], 7); // the classifier's vector is left alone
}

TEST_F(FeaturesTest, SixRowBandsForTheWideDimension)
{
    plainTables(192);
    const OCR_CHAR_IMAGE im = blankImage(16, 30);
    // Rows 0..29: ver = 0, 5, 10, 14, 19, 24, 29.
    injectGradient({{1, 27, code(3, 0)}});
    fin_T_cal_feat(&im, recog_image);
    EXPECT_EQ(T_feat_fin[8 * (4 * 5 + 0)], 300 / 6); // cell row 5 has rows 24..29
}

TEST_F(FeaturesTest, PartialMatchingListsAreRebuiltNotExtended)
{
    struct {
        int dim, mid1, mid2, mid, fin;
    } cases[] = {{128, 48, 0, 48, 80}, {192, 64, 16, 80, 112}};
    for (const auto& c : cases) {
        plainTables(c.dim);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(prepare_partial_matching_mask(), 1);
            EXPECT_EQ(CountMid_I, c.mid1) << c.dim;
            EXPECT_EQ(CountMid_II, c.mid2) << c.dim;
            EXPECT_EQ(CountMid, c.mid) << c.dim;
            EXPECT_EQ(CountFin, c.fin) << c.dim;
        }
        EXPECT_TRUE(std::is_sorted(MaskFin, MaskFin + CountFin));
    }
    plainTables(128);
    prepare_partial_matching_mask();
    EXPECT_EQ(MaskMid_I[0], 1);
    EXPECT_EQ(MaskFin[0], 0);
    EXPECT_EQ(tu_mask[8 * 5], 4);
}

class FeaturesTDistanceTest : public FeaturesTest {
protected:
    int makeSet(const char* name, uint8_t value, int classes = 3)
    {
        const int h = mem_create_bank(name, T_DIM, classes);
        EXPECT_GT(h, 0);
        std::vector<uint8_t> rec(T_DIM, value);
        for (int c = 0; c < classes; ++c)
            mem_store_bank(h, c, rec.data(), 1);
        return h;
    }
    void SetUp() override
    {
        FeaturesTest::SetUp();
        std::memset(T_feat_fin, 0, sizeof T_feat_fin);
        hd_recog_pri = makeSet("recog_p", 10);
        hd_recog_kai = makeSet("recog_k", 5);
        hd_recog_art = makeSet("recog_i", 3);
        hd_recog_yuan = hd_recog_li = 0;
        prepare_partial_matching_mask();
    }
    void TearDown() override
    {
        hd_recog_pri = hd_recog_kai = hd_recog_art = 0;
        FeaturesTest::TearDown();
    }
};

TEST_F(FeaturesTDistanceTest, FontSetsAllowedByTheFontBits)
{
    struct {
        uint8_t fontBits;
        int multi;
        int expected;
    } cases[] = {
        {127, 1, 3 * 128}, {0, 1, 10 * 128}, {4, 1, 5 * 128}, {127, 0, 10 * 128},
        {0x0B, 1, 10 * 128}, // bits 0, 1, 3 select no set
        {0x30, 1, 10 * 128}, // l and r are not loaded
    };
    for (const auto& c : cases) {
        recog_InputFontFaceId = c.fontBits;
        EXPECT_EQ(get_distance_of_T(1, 128, 0, c.multi), c.expected) << int(c.fontBits);
    }
    recog_InputFontFaceId = 127;
    EXPECT_EQ(cal_T_error(2, 16, 8, 'p'), 160);
    EXPECT_EQ(get_distance_of_T_by_mask(0, 4, 0), 80 * 10);
    EXPECT_EQ(get_distance_of_T_by_mask(0, 1, 1), 48 * 3);
    EXPECT_EQ(get_distance_of_T_by_mask(0, 2, 1), 0); // empty list
    EXPECT_EQ(get_distance_of_T_by_mask(0, 5, 1), 0);
}

TEST_F(FeaturesTDistanceTest, MissingPrimarySetOrRecord)
{
    EXPECT_EQ(cal_T_error(3, 128, 0, 'p'), RECOG_DISTANCE_NONE); // no record for class 3
    EXPECT_EQ(cal_T_error(0, 128, 0, 'l'), RECOG_DISTANCE_NONE);
    hd_recog_pri = 0;
    recog_InputFontFaceId = 0;
    EXPECT_EQ(get_distance_of_T(0, 128, 0, 1), RECOG_DISTANCE_NONE);
    recog_InputFontFaceId = 4;
    EXPECT_EQ(get_distance_of_T(0, 128, 0, 1), 5 * 128);
}

// ---- Boundary cosine ----

TEST_F(FeaturesTest, CosineBasisTables)
{
    EXPECT_EQ(lin_cos_1[0], 9951);
    EXPECT_EQ(lin_cos_1[1], 9866);
    EXPECT_EQ(lin_cos_1[2], 9738);
    EXPECT_EQ(lin_cos_1[45], -9951);
    EXPECT_EQ(lin_cos_1[46], -9994);
    EXPECT_EQ(lin_cos_1[47], -9994);
    EXPECT_EQ(FORWARD[0x80], 1);
    EXPECT_EQ(FORWARD[0x01], 8);
    EXPECT_EQ(BACKWARD[0x01], 1);
    EXPECT_EQ(BACKWARD[0x80], 8);
    EXPECT_EQ(FORWARD[0], 0);
}

TEST_F(FeaturesTest, CosineSideValuesReachOnlyIntoTheQuarter)
{
    // 40 columns, 20 rows: Q = trunc(39 / 4) = 9.
    std::vector<std::string> rows(20, std::string(40, '.'));
    rows[0][0] = '#';  // ink at the left edge: Q
    rows[1][5] = '#';  // 5 deep: 4
    rows[2][20] = '#'; // deeper than the quarter: 0
    rows[3][39] = '#'; // right edge: right value Q
    const OCR_CHAR_IMAGE im = imageFromRows(rows);
    prepare(im);
    lin_trans_data(4.0, ref_bound, &im, recog_turn);
    EXPECT_EQ(bb[0][0], 9);
    EXPECT_EQ(bb[0][1], 4);
    EXPECT_EQ(bb[0][2], 0);
    EXPECT_EQ(bb[2][3], 9);
    EXPECT_EQ(bb[0][4], 0); // a row without ink
    // Top of column 0: Qv = trunc(19 / 4) = 4, first black row 0.
    EXPECT_EQ(bb[1][0], 4);
    EXPECT_EQ(bb[3][39], 0); // ink at row 3 of column 39 is far from the bottom
    // Sampling: 20 rows spread over 96 samples, divided by the width 39.
    EXPECT_EQ(ref_bound[0][0], 9 * 1000 / 39);
    EXPECT_EQ(ref_bound[0][5], 4 * 1000 / 39); // (5 x 20) / 96 = row 1
}

// A side of no extent (one column for the left and right sides, one row for
// the top and bottom) reaches nowhere into its quarter: no division by zero.
TEST_F(FeaturesTest, OnePixelWideOrHighImagesHaveNoCosineReachAcrossTheirSides)
{
    for (int i = 0; i < RECOG_COS_DIM; ++i) {
        recog_icst_vars[i] = 100;
        long_var[i] = 1;
    }
    struct {
        const char* name;
        OCR_CHAR_IMAGE image;
        bool rowSidesZero, columnSidesZero;
    } cases[] = {
        {"one column", imageFromRows(std::vector<std::string>(20, "#")), true, false},
        {"one row", imageFromRows({"####################"}), false, true},
        {"one pixel", imageFromRows({"#"}), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.image);
        COS_cal_feat(&c.image);
        for (int s = 0; s < 4; ++s) {
            const bool zero = (s == 0 || s == 2) ? c.rowSidesZero : c.columnSidesZero;
            int nonZero = 0;
            for (int i = 0; i < 96; ++i)
                nonZero += ref_bound[s][i] != 0;
            if (zero)
                EXPECT_EQ(nonZero, 0) << s;
            else
                EXPECT_EQ(nonZero, 96) << s; // the ink reaches the whole quarter
        }
    }
}

TEST_F(FeaturesTest, QuantisedCoefficientWrapsInOneByte)
{
    for (int i = 0; i < RECOG_COS_DIM; ++i)
        recog_icst_vars[i] = 3871; // 11615120 / 3871 / 10 = 300
    const OCR_CHAR_IMAGE im = blankImage(20, 20);
    prepare(im);
    lin_feat(&im, recog_turn);
    for (int j = 0; j < RECOG_COS_DIM; ++j)
        EXPECT_EQ(recog_ccsft[j], 300 - 256);
}

TEST_F(FeaturesTest, CosineCoefficientsOfAnOutline)
{
    // Ink that reaches the whole quarter from the left in the top half only.
    std::vector<std::string> rows(48, std::string(41, '.'));
    for (int y = 0; y < 24; ++y)
        rows[y][0] = '#';
    const OCR_CHAR_IMAGE im = imageFromRows(rows);
    for (int i = 0; i < RECOG_COS_DIM; ++i)
        long_var[i] = 2;
    prepare(im);
    COS_cal_feat(&im);
    // Q = 10, d = 40: the first 48 samples are 250 each (rows 0..23).
    int64_t sum = 0;
    for (int i = 0; i < 48; ++i)
        sum += 250LL * lin_cos_1[i];
    EXPECT_EQ(recog_csft[0], static_cast<int32_t>(sum / 4800) / 2);
    EXPECT_EQ(recog_csft[3], 0); // second half of the left side
}

TEST_F(FeaturesTest, CosineClassDistanceOverItsRange)
{
    hd_cos = mem_create_bank("cos", 24, 2);
    uint8_t rec[24];
    for (int j = 0; j < 24; ++j)
        rec[j] = static_cast<uint8_t>(j);
    mem_store_bank(hd_cos, 1, rec, 1);
    std::memset(recog_ccsft, 0, sizeof recog_ccsft);
    EXPECT_EQ(cal_fft_error(1, 24, 0), 276);
    EXPECT_EQ(cal_fft_error(1, 16, 0), 120);
    EXPECT_EQ(cal_fft_error(1, 8, 16), 156);
    EXPECT_EQ(cal_fft_error(2, 24, 0), RECOG_DISTANCE_NONE);
    hd_cos = 0;
    EXPECT_EQ(cal_fft_error(1, 24, 0), RECOG_DISTANCE_NONE);
    int32_t mean[24] = {};
    for (int j = 0; j < 24; ++j)
        recog_csft[j] = j;
    EXPECT_EQ(cal_cos_kmean_error(mean), 4324); // sum of squares 0..23
}

// ---- Image quality ----

struct QualityCase {
    const char* name;
    OCR_CHAR_IMAGE image;
    int pureT;
    int expected;
};

TEST_F(FeaturesTest, ImageQualityFromStrokeThickness)
{
    std::vector<std::string> grid(30, std::string(30, '.'));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (x % 6 == 0 || y % 6 == 0)
                grid[y][x] = '#';
    // A 50 x 50 frame of thickness t: every stripe row holds two runs of t,
    // so each thickness value is 100 t / 50 and sX = sY = 3 x 2t / 50.
    auto frame = [](int t) {
        std::vector<std::string> rows(50, std::string(50, '#'));
        for (int y = t; y < 50 - t; ++y)
            for (int x = t; x < 50 - t; ++x)
                rows[y][x] = '.';
        return imageFromRows(rows);
    };
    const QualityCase cases[] = {
        // t = 10: q = 20 everywhere, outer sums 40, m = (40 + 40 + 20 + 20) / 6 = 20.
        {"frame of 10: heavy", frame(10), 0, 3},
        // t = 9: middle thickness 18 is below 20.
        {"frame of 9: normal", frame(9), 0, 2},
        {"nine rows", solidImage(30, 9), 0, 2},
        {"nine columns", solidImage(9, 30), 0, 2},
        {"solid box: very heavy", solidImage(30, 30), 0, 4},
        {"pure T: always normal", solidImage(30, 30), 1, 2},
        {"blank box", blankImage(30, 30), 0, 2},
        {"thin grid", imageFromRows(grid), 0, 2},
    };
    for (const QualityCase& c : cases) {
        SCOPED_TRACE(c.name);
        recog_pure_T = c.pureT;
        OCR_CHAR ch{};
        prepare(c.image);
        EXPECT_EQ(get_image_quality(&ch, &c.image, recog_turn), c.expected);
    }
    recog_pure_T = 0;
}

TEST_F(FeaturesTest, StrokeCrossingsAndProfile)
{
    const OCR_CHAR_IMAGE im = imageFromRows({"#.#.#...", "........", "##..##..", "#......#"});
    float c = -1;
    Mid_get_cross_cnt_V(im.bits, 0, 3, im.row_bytes, 0, &c);
    EXPECT_FLOAT_EQ(c, 7.0f / 3.0f); // one empty row is not counted
    Mid_get_cross_cnt_V(im.bits, 1, 1, im.row_bytes, 0, &c);
    EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(get_profile(0, 3, im.bits, im.row_bytes), 9);
    EXPECT_FLOAT_EQ(aux_get_cross_cnt(im.bits, 0, 3, im.row_bytes), 7.0f / 4.0f);
    // A run carried across a byte boundary is one run.
    const OCR_CHAR_IMAGE wide = imageFromRows({"......############.."});
    EXPECT_FLOAT_EQ(aux_get_cross_cnt(wide.bits, 0, 0, wide.row_bytes), 1.0f);
}

struct Comp {
    int x1, y1, x2, y2, pixels;
};

struct ComponentCase {
    const char* name;
    int attribute15;
    std::vector<Comp> comps;
    int expected;
};

class FeaturesQualityTest : public featuretest::BankTest {
protected:
    void SetUp() override
    {
        BankTest::SetUp();
        ResetMemoryManagementSystem();
        plainTables();
    }
    void TearDown() override { kerneltest::closeAllPools(); }
};

// Character 100 x 100 (area 10,000; big 1,666; tiny 400; top limit 25,
// bottom limit 74) on a blank, not heavy image.
TEST_F(FeaturesQualityTest, SmallComponentShare)
{
    const Comp body{0, 0, 99, 99, 1000};
    const ComponentCase cases[] = {
        {"attribute 3, three components: skipped", 3, {{0, 0, 9, 9, 50}, {20, 0, 29, 9, 50}, {40, 0, 49, 9, 50}}, 2},
        {"attribute 3, four tiny tall components", 3,
         {{0, 0, 9, 9, 50}, {20, 0, 29, 9, 50}, {40, 0, 49, 9, 50}, {60, 0, 69, 9, 50}}, 1},
        {"attribute 3, four flat components count nothing", 3,
         {body, {0, 0, 29, 4, 50}, {40, 0, 69, 4, 50}, {0, 50, 29, 54, 50}}, 2},
        // r1 = 300 x 100 / 1100 = 27; r2 = 50; d = 11; t = 60 - 19 + 10 + 2 - 40 = 13.
        {"attribute 1, small part in the top quarter counts 3p", 1, {body, {0, 0, 20, 19, 100}}, 1},
        // r1 = 100 x 100 / 1100 = 9 < 13.
        {"attribute 1, the same part in the middle", 1, {body, {0, 40, 20, 59, 100}}, 2},
        // tiny (20 x 20 = 400): weight 2p, r1 = 18.
        {"attribute 1, a tiny part in the middle counts 2p", 1, {body, {0, 40, 19, 59, 100}}, 1},
        {"attribute 1, one component", 1, {{0, 0, 9, 9, 50}}, 2},
        {"attribute 0 never tests components", 0, {{0, 0, 9, 9, 50}, {20, 0, 29, 9, 50}, {40, 0, 49, 9, 50}}, 2},
        {"attribute 2 never tests components", 2, {{0, 0, 9, 9, 50}, {20, 0, 29, 9, 50}, {40, 0, 49, 9, 50}}, 2},
    };
    const OCR_CHAR_IMAGE im = blankImage(30, 30);
    prepare(im);
    for (const ComponentCase& c : cases) {
        SCOPED_TRACE(c.name);
        OCR_CHAR* ch = char_alloc();
        ASSERT_FALSE(OCR_ALLOC_FAILED(ch));
        ch->coord = OCR_COORDINATE{0, 0, 99, 99};
        ch->nWidth = ch->nHeight = 100;
        set_attribute(15, ch->attri, c.attribute15);
        seg_component* tail = nullptr;
        for (const Comp& k : c.comps) {
            seg_component* s = cpnt_alloc();
            ASSERT_FALSE(OCR_ALLOC_FAILED(s));
            s->x1 = k.x1;
            s->y1 = k.y1;
            s->x2 = k.x2;
            s->y2 = k.y2;
            s->nPixel = k.pixels;
            (tail ? tail->lpNext : ch->lpCpnt) = s;
            tail = s;
        }
        EXPECT_EQ(get_image_quality(ch, &im, recog_turn), c.expected);
    }
}

// ---- Peripheral ----

TEST_F(FeaturesTest, PeripheralBandsAreTruncatedInSingleFloats)
{
    const OCR_CHAR_IMAGE im = blankImage(20, 20);
    int32_t hor[7], ver[7];
    pher_uniform_segm(&im, 6, 6, hor, ver);
    const int expected[7] = {0, 3, 6, 10, 13, 16, 19};
    for (int k = 0; k <= 6; ++k)
        EXPECT_EQ(hor[k], expected[k]) << k;
}

struct PeripheralCase {
    const char* name;
    OCR_CHAR_IMAGE image;
    int32_t expected[48];
};

TEST_F(FeaturesTest, PeripheralFeatureOfSolidAndBlankBoxes)
{
    for (int k = 0; k < 48; ++k)
        ClaFact[k] = 1000;
    // 24 x 24: bands 0, 4, 8, 12, 16, 20, 23; 5 rows each, 4 in the last;
    // every row one run: 1000 per band, shares 5/29 and 4/29.
    const PeripheralCase cases[] = {
        {"solid box",
         solidImage(24, 24),
         {1000, 1000, 1000, 1000, 1000, 1000, 172, 172, 172, 172, 172, 137,
          1000, 1000, 1000, 1000, 1000, 1000, 172, 172, 172, 172, 172, 137}},
        {"blank box", blankImage(21, 21), {}},
    };
    for (const PeripheralCase& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(c.image);
        PHER_cal_feat(&c.image);
        for (int k = 0; k < 48; ++k)
            EXPECT_EQ(PherFeat[k], c.expected[k]) << k;
    }
}

TEST_F(FeaturesTest, PeripheralDepthChangesOfAStep)
{
    for (int k = 0; k < 48; ++k)
        ClaFact[k] = 100;
    // 12 x 12: the left margin is 4 deep in rows 0..5 and 0 below.
    std::vector<std::string> rows(12, std::string(12, '#'));
    for (int y = 0; y < 6; ++y)
        rows[y] = "....########";
    const OCR_CHAR_IMAGE im = imageFromRows(rows);
    prepare(im);
    PHER_cal_feat(&im);
    // 3 x 3 row bands 0..4, 4..8, 8..11; W = 12, n = 4 + 3 + 1 = 8 for the
    // first two bands. The step between rows 5 and 6 gives central
    // differences of -4 at rows 5 and 6, both in band 1: 8 / 8 decrease.
    EXPECT_EQ(PherFeat[24 + 0], 0);
    EXPECT_EQ(PherFeat[24 + 4], 100 * 8 / 8);
    EXPECT_EQ(PherFeat[24 + 5], 0);
    int32_t mean[48];
    std::memcpy(mean, PherFeat, sizeof mean);
    EXPECT_EQ(cal_pher_kmean_error(mean), 0);
    mean[0] += 3;
    mean[47] -= 4;
    EXPECT_EQ(cal_pher_kmean_error(mean), 5);
}

// ---- Gradient cluster ----

TEST_F(FeaturesTest, GradientClusterFoldsOppositeDirections)
{
    for (int k = 0; k < 64; ++k)
        TGradVari[k] = 1.0f;
    TGradDim = 36;
    // Box 9 x 9: bands 0, 3, 6, 8; cell (0, 0) is 4 x 4.
    const OCR_CHAR_IMAGE im = blankImage(9, 9);
    struct {
        const char* name;
        std::vector<std::array<int, 3>> codes;
        float v0, v1; // values of cell (0, 0), folded directions 0 and 1
    } cases[] = {
        {"no edge pixels", {}, 0, 0},
        {"gx2 gy1 and a unit edge", {{1, 1, code(2, 1)}, {2, 2, code(1, 0)}}, 0.25f / (0.25f + 2.236068f / 4),
         (2.236068f / 4) / (0.25f + 2.236068f / 4)},
        {"gx-2 gy-1 folds into the same value", {{1, 1, code(-2, -1)}, {2, 2, code(-1, 0)}},
         0.25f / (0.25f + 2.236068f / 4), (2.236068f / 4) / (0.25f + 2.236068f / 4)},
        {"directions 0 and 4 only", {{1, 1, code(3, 0)}, {2, 1, code(-3, 0)}}, 1.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(recog_TxTyb, RECOG_GRADIENT_NONE, RECOG_MAP_BYTES);
        for (const auto& g : c.codes)
            recog_TxTyb[RECOG_MAP_STRIDE * g[1] + g[0]] = static_cast<uint8_t>(g[2]);
        recog_gradient_calculated = 1;
        TGrad_cal_feat(&im);
        EXPECT_FLOAT_EQ(TGrad_feat[0], c.v0);
        EXPECT_FLOAT_EQ(TGrad_feat[1], c.v1);
        for (int k = 2; k < 36; ++k)
            ASSERT_EQ(TGrad_feat[k], 0.0f) << k;
        EXPECT_EQ(cal_TGrad_kmean_error(TGrad_feat), 0.0f);
    }
}

// ---- Auxiliary ----

class FeaturesAuxTest : public FeaturesTest {
protected:
    void SetUp() override
    {
        FeaturesTest::SetUp();
        AUX_T_DIM = 32;
        glyphon::features::setAuxLayout(32);
        ReorderFeat = 0;
        for (int k = 0; k < RECOG_AUX_DIM_MAX; ++k)
            aux_t_var[k] = 1.0f;
    }
};

TEST_F(FeaturesAuxTest, CrossingsPerBand)
{
    // 16 x 16: row bands 0..4, 4..8, 8..12, 12..15. Two strokes in rows 0..8.
    std::vector<std::string> rows(16, std::string(16, '.'));
    for (int y = 0; y <= 8; ++y) {
        rows[y][2] = '#';
        rows[y][10] = '#';
    }
    const OCR_CHAR_IMAGE im = imageFromRows(rows);
    prepare(im);
    fin_Aux_cal_feat(&im, recog_image);
    EXPECT_EQ(aux_feat_ori[0], 2);
    EXPECT_EQ(aux_feat_ori[1], 2);
    EXPECT_EQ(aux_feat_ori[3], 0); // all-white rows
    // Column band 0 (columns 0..4) holds the stroke at column 2: one run in 1 of 5 rows.
    EXPECT_EQ(aux_feat_ori[4], 0);
    for (int k = 0; k < RECOG_AUX_DIM_MAX; ++k)
        aux_t_var[k] = 150.0f;
    fin_Aux_cal_feat(&im, recog_image);
    EXPECT_EQ(aux_feat_ori[0], 255); // 300
    EXPECT_EQ(aux_feat_ori[3], 0);
    EXPECT_EQ(aux_feat_ori[4], 30); // 150 x 1 / 5
}

TEST_F(FeaturesAuxTest, BlankBoxMarginsAndPermutation)
{
    // 12 x 12 blank, 3 x 3 contour bands 0, 4, 8, 11: the left depth stops at
    // boundary 1 (4 pixels), the right one runs down to it from the right (7).
    const OCR_CHAR_IMAGE im = blankImage(12, 12);
    prepare(im);
    fin_Aux_cal_feat(&im, recog_image);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(aux_feat_ori[k], 0) << k; // no crossings, constant depths
    // Row band 0: 5 rows, area (5 x 12) / 2 = 30; left 5 x 4 = 20, right 5 x 7 = 35.
    EXPECT_EQ(aux_feat_ori[20], 0);  // 20 / 30
    EXPECT_EQ(aux_feat_ori[21], 1);  // 35 / 30
    ReorderFeat = 1;
    for (int i = 0; i < 32; ++i)
        aux_f_no[i] = static_cast<uint8_t>(31 - i);
    aux_reorder_features();
    EXPECT_EQ(aux_feat_fin[31 - 21], aux_feat_ori[21]);
    ReorderFeat = 0;
}

TEST_F(FeaturesAuxTest, GroupedDistances)
{
    std::memset(aux_feat_fin, 0, sizeof aux_feat_fin);
    uint8_t ref[RECOG_AUX_DIM_MAX] = {};
    ref[0] = 60;
    ref[7] = 40; // S = 100
    ref[20] = 30;
    ref[31] = 30; // P = 60
    ref[10] = 8;  // C = 8
    EXPECT_EQ(get_aux_error(-1, ref, 1), 21); // ((30 + 100) >> 1) / 3
    EXPECT_EQ(get_aux_error(-1, ref, 3), (168 >> 2) / 3);
    EXPECT_EQ(get_aux_error(-1, ref, 4), ((30 + 8) >> 1) / 3);
    EXPECT_EQ(get_aux_error_by_mask(-1, ref, 1), 60 + 8 + 30); // positions 0..3, 8..13, 20..25
    for (int kind : {2, 3, 4})
        EXPECT_EQ(get_aux_error_by_mask(-1, ref, kind), 0);
    hd_aux = 0;
    EXPECT_EQ(get_aux_error(0, nullptr, 1), RECOG_DISTANCE_NONE);
    EXPECT_EQ(get_aux_error_by_mask(0, nullptr, 1), RECOG_DISTANCE_NONE);
}

// ---- New T ----

TEST_F(FeaturesTest, NewTProjectionRoundsAsStored)
{
    // Box 16 x 16: one unit edge in cell (0, 0) (h 4): T_os[0] = 25 / 10.
    const OCR_CHAR_IMAGE im = blankImage(16, 16);
    struct {
        float weight;
        int stored;
    } cases[] = {{-51.0f, 0}, {-51.2f, 0}, {51.0f, 254}, {51.2f, 254}, {0.0f, 127}, {-50.0f, 2}, {100.0f, 254}};
    bNTexist = 1;
    T_DIM_ori = 128;
    T_DIM_redu = static_cast<int>(std::size(cases));
    std::memset(TM, 0, sizeof TM);
    for (int j = 0; j < T_DIM_redu; ++j) {
        TM[j][0] = cases[j].weight;
        NtFactor[j] = 1000;
    }
    injectGradient({{1, 1, code(1, 0)}});
    EXPECT_EQ(fin_new_T_cal_feat(&im, recog_image), 1);
    EXPECT_DOUBLE_EQ(T_os[0], 2.5);
    for (int j = 0; j < T_DIM_redu; ++j)
        EXPECT_EQ(T_feat_fin[j], cases[j].stored) << cases[j].weight;

    // No edges: every byte 127.
    injectGradient({});
    fin_new_T_cal_feat(&im, recog_image);
    for (int j = 0; j < T_DIM_redu; ++j)
        EXPECT_EQ(T_feat_fin[j], 127);

    // Without the new-T databases the vector is left alone.
    bNTexist = 0;
    std::memset(T_feat_fin, 9, sizeof T_feat_fin);
    injectGradient({{1, 1, code(1, 0)}});
    fin_new_T_cal_feat(&im, recog_image);
    EXPECT_EQ(T_feat_fin[0], 9);
    EXPECT_EQ(get_distance_of_new_T(0, T_DIM_redu, 0, 1), RECOG_DISTANCE_NONE);
}

TEST_F(FeaturesTest, NewTDistanceOverFontSets)
{
    bNTexist = 1;
    T_DIM_redu = 8;
    hd_recog_nt_pri = mem_create_bank("ntrcg_p", 8, 2);
    hd_recog_nt_kai = mem_create_bank("ntrcg_k", 8, 2);
    const uint8_t p[8] = {10, 10, 10, 10, 10, 10, 10, 10}, k[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    mem_store_bank(hd_recog_nt_pri, 0, p, 1);
    mem_store_bank(hd_recog_nt_kai, 0, k, 1);
    std::memset(T_feat_fin, 0, sizeof T_feat_fin);
    recog_InputFontFaceId = 4;
    EXPECT_EQ(get_distance_of_new_T(0, 8, 0, 0), 80);
    EXPECT_EQ(get_distance_of_new_T(0, 8, 0, 1), 8);
    recog_InputFontFaceId = 0x70;
    EXPECT_EQ(get_distance_of_new_T(0, 8, 0, 1), 80);
    EXPECT_EQ(cal_new_T_error(5, 8, 0, 'p'), RECOG_DISTANCE_NONE);
    hd_recog_nt_pri = hd_recog_nt_kai = 0;
    bNTexist = 0;
}

} // namespace
