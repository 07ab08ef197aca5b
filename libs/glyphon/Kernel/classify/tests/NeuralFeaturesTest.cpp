// The neural classifier's two extractors and the raw-feature step that joins
// them: the normalisation paths, the band rules, break closing, contour
// directions, line density, the distance cap, and the box guard.
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/NeuralFeatures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

constexpr int kSide = NEURAL_IMAGE_SIDE;
constexpr int kFrame = NEURAL_FRAME_SIDE;

struct Image {
    std::vector<uint8_t> px = std::vector<uint8_t>(kSide * kSide, 0);
    uint8_t& at(int x, int y) { return px[y * kSide + x]; }
    void fill(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                at(x, y) = 1;
    }
};

std::vector<uint8_t> normalise(const Image& image, int left, int right, int top, int bottom)
{
    l_hpos = left, r_hpos = right, u_vpos = top, d_vpos = bottom;
    std::vector<uint8_t> frame(kFrame * kFrame, 0xEE);
    linear_normal(image.px.data(), frame.data());
    EXPECT_EQ(l_hpos, 0);
    EXPECT_EQ(r_hpos, 89);
    EXPECT_EQ(u_vpos, 0);
    EXPECT_EQ(d_vpos, 89);
    return frame;
}

TEST(NeuralFeatures, LinearNormalisationPaths)
{
    // 80 x 80: a copy pixel for pixel into rows and columns 5..84.
    Image a;
    for (int y = 10; y < 90; ++y)
        for (int x = 20; x < 100; ++x)
            a.at(x, y) = ((x * 7 + y * 3) % 5) == 0;
    auto f = normalise(a, 20, 99, 10, 89);
    for (int y = 0; y < kFrame; ++y)
        for (int x = 0; x < kFrame; ++x) {
            const bool inside = y >= 5 && y < 85 && x >= 5 && x < 85;
            ASSERT_EQ(f[y * kFrame + x], inside ? a.at(x - 5 + 20, y - 5 + 10) : 0) << x << "," << y;
        }

    // 160 x 40: sampled on both axes, every second column dropped.
    Image b;
    for (int x = 0; x < 160; x += 2)
        b.fill(x, 0, x, 39);
    f = normalise(b, 0, 159, 0, 39);
    for (int tx = 0; tx < 80; ++tx)
        EXPECT_EQ(f[(5 + 10) * kFrame + tx + 5], 1) << tx;
    Image c;
    for (int x = 1; x < 160; x += 2)
        c.fill(x, 0, x, 39);
    f = normalise(c, 0, 159, 0, 39);
    EXPECT_EQ(std::accumulate(f.begin(), f.end(), 0), 0);

    // 160 x 160: mapped forward, a black run stays unbroken.
    Image d;
    d.fill(0, 80, 159, 80);
    f = normalise(d, 0, 159, 0, 159);
    for (int tx = 0; tx < 80; ++tx)
        EXPECT_EQ(f[(40 + 5) * kFrame + tx + 5], 1) << tx;
}

TEST(NeuralFeatures, FirstExtractorBandsAndStrokeStarts)
{
    std::array<float, NEURAL_FEATURES1> out{};
    std::array<float, 80> aux{};
    const int32_t box[4] = {0, 79, 0, 79};

    // Empty: uniform bands, no strokes, no contour pixels.
    Image empty;
    feature_extraction_exp1(empty.px.data(), box, aux.data(), out.data());
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    for (int i = 80; i < NEURAL_FEATURES1; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(aux[i], out[i]);
    int32_t C[9], R[9];
    moment(std::vector<uint8_t>(kFrame * kFrame, 0).data(), C, R);
    EXPECT_EQ(std::vector<int32_t>(C, C + 9), (std::vector<int32_t>{0, 11, 22, 33, 45, 56, 67, 78, 89}));
    EXPECT_EQ(std::vector<int32_t>(R, R + 9), std::vector<int32_t>(C, C + 9));

    // A bar two pixels wide and 40 long, at frame columns 45 and 46: the
    // columns carry all the mass, so the column bands fall back to equal
    // widths (trimmed to 5..84); column 45 closes band 3 and opens band 4,
    // and each column counts its upper end only.
    Image bar;
    bar.fill(40, 20, 41, 59);
    feature_extraction_exp1(bar.px.data(), box, aux.data(), out.data());
    for (int k = 0; k < 8; ++k) {
        const float density = k == 3 ? 1.0f / 13 : k == 4 ? 2.0f / 12 : 0.0f;
        const float share = k == 3 ? 1.0f / 3 : k == 4 ? 2.0f / 3 : 0.0f;
        EXPECT_FLOAT_EQ(out[16 + k], density) << k;
        EXPECT_FLOAT_EQ(out[24 + k], share) << k;
    }
    float rowShares = 0;
    for (int k = 0; k < 8; ++k)
        rowShares += out[8 + k];
    EXPECT_NEAR(rowShares, 1.0f, 1e-6);

    // A vertical line one pixel wide starts no stroke in any row.
    Image thin;
    thin.fill(40, 20, 40, 59);
    feature_extraction_exp1(thin.px.data(), box, aux.data(), out.data());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
}

TEST(NeuralFeatures, ContourAngleSectors)
{
    const struct {
        int x1, y1, x3, y3, theta, sector;
    } cases[] = {
        {0, 5, 12, 0, 22, 0},    // 22 degrees
        {0, 3, 7, 0, 23, 1},     // 23 degrees
        {0, 5, 0, 0, 90, 2},     // straight up
        {0, 0, 0, 5, 270, 6},    // straight down
        {0, 0, 0, 0, 0, 0},      // no chord
        {5, 0, 0, 0, 180, 4},    // left
        {0, 0, 128, -40, 17, 0}, // halved twice to (32, 10)
        {0, 0, 63, 1, 360, 0},   // 360 falls in sector 0
        {0, 0, -7, -3, 157, 3},  // 180 - 23
    };
    for (const auto& c : cases) {
        EXPECT_EQ(theta_tab_reverse(c.x1, c.y1, c.x3, c.y3), c.theta) << c.x3 << "," << c.y3;
        EXPECT_EQ(segment_direction(c.x1, c.y1, 99, 99, c.x3, c.y3), c.sector) << c.x3 << "," << c.y3;
    }
}

TEST(NeuralFeatures, BreakClosing)
{
    const int32_t box[4] = {0, 20, 0, 20};
    // A one-pixel diagonal stroke gets the pixel above each inner pixel.
    Image diag;
    for (int i = 5; i <= 7; ++i)
        diag.at(i, i) = 1;
    fill_unconnect_point(diag.px.data(), box);
    EXPECT_EQ(diag.at(6, 5), 1);
    // A vertical line one pixel wide: every pixel between the ends gets its
    // right neighbour, the ends stay one pixel wide.
    Image line;
    line.fill(10, 3, 10, 12);
    fill_unconnect_point(line.px.data(), box);
    for (int y = 3; y <= 12; ++y)
        EXPECT_EQ(line.at(11, y), (y > 3 && y < 12) ? 1 : 0) << y;
}

TEST(NeuralFeatures, SecondExtractorEdgeCases)
{
    std::array<float, NEURAL_FEATURES2> out{};
    // An empty square: uniform maps, no structure counts.
    Image empty;
    const int32_t square[4] = {10, 109, 10, 109};
    std::array<int32_t, kSide> mapX{}, mapY{};
    do_nonlinear_yamada(empty.px.data(), square, mapX.data(), mapY.data());
    for (int i = 0; i < 80; ++i) {
        EXPECT_EQ(mapX[i], 10 + static_cast<int>(i * (100.0f / 80) + 0.001)) << i;
        EXPECT_EQ(mapY[i], mapX[i]) << i;
    }
    feature_extraction_exp2(empty.px.data(), square, out.data());
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    for (int i = 192; i < NEURAL_FEATURES2; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;

    // A lone 2 x 2 block has a contour of 5 points: dropped, no directions.
    Image block;
    block.fill(50, 50, 51, 51);
    feature_extraction_exp2(block.px.data(), square, out.data());
    for (int i = 192; i < NEURAL_FEATURES2; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;

    // A flat empty box: every horizontal distance sum is over the cap.
    Image flat;
    const int32_t strip[4] = {10, 159, 10, 14};
    feature_extraction_exp2(flat.px.data(), strip, out.data());
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ(out[64 + 2 * c], 255.0f) << c;

    // A square ring has contours: the structure counters see its inside.
    Image ring;
    ring.fill(30, 30, 89, 89);
    for (int y = 40; y <= 79; ++y)
        for (int x = 40; x <= 79; ++x)
            ring.at(x, y) = 0;
    feature_extraction_exp2(ring.px.data(), square, out.data());
    float counted = 0;
    for (int i = 192; i < NEURAL_FEATURES2; ++i)
        counted += out[i];
    EXPECT_GT(counted, 0.0f);
}

TEST(NeuralFeatures, RawFeatureBoxGuard)
{
    Image image;
    image.fill(60, 60, 70, 90);
    std::vector<float> raw(NEURAL_MAX_IN_DIM, -1.0f);
    const struct {
        int32_t box[4]; // left, top, right, bottom
        int result;
    } cases[] = {
        {{50, 50, 195, 195}, 1}, {{50, 50, 196, 100}, 0}, {{50, 50, 100, 196}, 0},
        {{-1, 50, 100, 100}, 0}, {{50, -1, 100, 100}, 0}, {{100, 50, 99, 100}, 0},
        {{50, 100, 100, 99}, 0}, {{60, 60, 60, 60}, 1},
    };
    for (const auto& c : cases) {
        std::fill(raw.begin(), raw.end(), -1.0f);
        EXPECT_EQ(CalculateFeaturesForNeuralEngine(image.px.data(), c.box, raw.data()), c.result)
            << c.box[0] << "," << c.box[1] << "," << c.box[2] << "," << c.box[3];
        if (c.result == 0)
            for (float v : raw)
                ASSERT_EQ(v, 0.0f);
        else
            for (float v : raw)
                ASSERT_GE(v, 0.0f);
    }
    EXPECT_EQ(CalculateFeaturesForNeuralEngine(nullptr, cases[0].box, raw.data()), 0);
    EXPECT_EQ(CalculateFeaturesForNeuralEngine(image.px.data(), cases[0].box, nullptr), 0);
    EXPECT_EQ(CalculateFeaturesForNeuralEngine(image.px.data(), nullptr, raw.data()), 0);
}

// A busy image past the tracer's 500 contours (a lattice of 1,444 rings,
// each with an outer and an inner contour): the tracer stops at its limit and
// the features stay finite and repeatable.
TEST(NeuralFeatures, BusyImageStopsAtTheTracersContourLimit)
{
    Image rings;
    for (int y = 0; y + 3 <= 190; y += 5)
        for (int x = 0; x + 3 <= 190; x += 5) {
            rings.fill(x, y, x + 3, y + 3);
            rings.at(x + 1, y + 1) = rings.at(x + 2, y + 1) = rings.at(x + 1, y + 2) = rings.at(x + 2, y + 2) = 0;
        }
    const int32_t box[4] = {0, 0, 190, 190};
    std::vector<float> first(NEURAL_MAX_IN_DIM, -1.0f), second(NEURAL_MAX_IN_DIM, -1.0f);
    ASSERT_EQ(CalculateFeaturesForNeuralEngine(rings.px.data(), box, first.data()), 1);
    ASSERT_EQ(CalculateFeaturesForNeuralEngine(rings.px.data(), box, second.data()), 1);
    for (float v : first)
        ASSERT_TRUE(std::isfinite(v) && v >= 0.0f);
    EXPECT_EQ(first, second);
    EXPECT_GT(std::accumulate(first.begin() + NEURAL_FEATURES1, first.end(), 0.0), 0.0);
}

// Fishbones over the largest box the extractor takes: one-pixel spines four
// columns apart hanging from a bar, with one-pixel spurs alternately left
// and right. One contour of about 19,400 points (the box holds 38,416
// pixels; the tracer's point array 40,000) is traced, twice the same.
TEST(NeuralFeatures, FishboneOverTheLargestBoxIsOneLongContour)
{
    Image bones;
    bones.fill(0, 0, 195, 0);
    for (int x = 1; x <= 194; x += 4) {
        bones.fill(x, 1, x, 195);
        for (int y = 2; y <= 195; ++y)
            bones.at(y % 2 ? x - 1 : x + 1, y) = 1;
    }
    const int32_t box[4] = {0, 0, 195, 195};
    std::vector<float> first(NEURAL_MAX_IN_DIM, -1.0f), second(NEURAL_MAX_IN_DIM, -1.0f);
    ASSERT_EQ(CalculateFeaturesForNeuralEngine(bones.px.data(), box, first.data()), 1);
    ASSERT_EQ(CalculateFeaturesForNeuralEngine(bones.px.data(), box, second.data()), 1);
    for (float v : first)
        ASSERT_TRUE(std::isfinite(v) && v >= 0.0f);
    EXPECT_EQ(first, second);
}

} // namespace
