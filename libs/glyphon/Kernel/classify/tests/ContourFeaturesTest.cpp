#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace contour_features_test {

using glyphon::classify::templ::FeatureState;

// The contour family written out plainly: in each cell of the grid, every
// pixel inside the character's box with 2 to 6 of its eight neighbours black
// adds the length of its gradient (the 3 x 3 differences across and down) to
// the direction bin of the gradient, pixel by pixel along each row; each
// cell's eight sums over its height, width or their mean, then every value
// over the sum of them all.
std::vector<float> plainContour(const std::vector<uint8_t>& map, const OCR_COORDINATE& box, const uint8_t* hor,
                                int columns, const uint8_t* ver, int rows)
{
    std::array<std::array<int, 7>, 7> bin{};
    std::array<std::array<float, 7>, 7> length{};
    for (int gx = -3; gx <= 3; ++gx)
        for (int gy = -3; gy <= 3; ++gy) {
            const double angle = std::atan2(gy, gx) * 180.0 / std::numbers::pi;
            bin[gx + 3][gy + 3] = static_cast<int>(((std::lround(angle / 45.0) % 8) + 8) % 8);
            length[gx + 3][gy + 3] = static_cast<float>(std::sqrt(gx * gx + gy * gy));
        }
    auto P = [&](int x, int y) { return int{map[static_cast<size_t>(y * RECOG_MAP_STRIDE + x)]}; };
    std::vector<float> kept;
    float total = 0.0f;
    for (int b = 0; b < rows; ++b)
        for (int c = 0; c < columns; ++c) {
            std::array<float, 8> sums{};
            const float h = static_cast<float>(ver[b + 1] - ver[b] + 1);
            const float w = static_cast<float>(hor[c + 1] - hor[c] + 1);
            for (int y = std::max<int>(ver[b], box.top + 1); y <= std::min<int>(ver[b + 1], box.bottom - 1); ++y)
                for (int x = std::max<int>(hor[c], box.left + 1); x <= std::min<int>(hor[c + 1], box.right - 1); ++x) {
                    int neighbours = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            neighbours += (dx || dy) ? P(x + dx, y + dy) : 0;
                    if (neighbours < 2 || neighbours > 6)
                        continue;
                    int gx = 0, gy = 0;
                    for (int d = -1; d <= 1; ++d) {
                        gx += P(x + 1, y + d) - P(x - 1, y + d);
                        gy += P(x + d, y - 1) - P(x + d, y + 1);
                    }
                    if (gx == 0 && gy == 0)
                        continue;
                    sums[static_cast<size_t>(bin[gx + 3][gy + 3])] += length[gx + 3][gy + 3];
                }
            const float diagonal = (h + w) / 2.0f;
            for (int i = 0; i < 8; ++i) {
                const float v = sums[static_cast<size_t>(i)] / (i % 4 == 0 ? h : i % 2 == 0 ? w : diagonal);
                kept.push_back(v);
                total += v;
            }
        }
    if (total < 0.0001f)
        total = 1000000.0f;
    for (float& v : kept)
        v /= total;
    return kept;
}

// Character boxes small and large, at the map's corner and reaching its
// last row and column, over maps of blots with rough edges, all ink, and
// none: the same values, to the last bit, as the plain family.
TEST(ContourFeatures, EachCellSumsTheGradientsOfItsContourPixels)
{
    const OCR_COORDINATE boxes[] = {{0, 0, 2, 2},       {0, 0, 20, 31},   {3, 0, 37, 44},   {1, 0, 198, 120},
                                    {150, 0, 199, 199}, {0, 0, 199, 199}, {170, 0, 199, 60}};
    const int inkShares[] = {0, 35, 60, 100}; // percent, before the blots
    std::mt19937 random(5);
    std::uniform_int_distribution<int> percent(0, 99), place(0, RECOG_MAP_STRIDE - 1), size(2, 30);
    for (const OCR_COORDINATE& box : boxes)
        for (int share : inkShares) {
            SCOPED_TRACE(testing::Message() << "box " << box.left << "," << box.top << " - " << box.right << ","
                                            << box.bottom << ", ink " << share << " %");
            std::vector<uint8_t> map(RECOG_MAP_BYTES);
            for (uint8_t& p : map)
                p = percent(random) < share ? 1 : 0;
            if (share > 0 && share < 100)
                for (int blot = 0; blot < 40; ++blot) {
                    const int x0 = place(random), y0 = place(random), w = size(random), h = size(random);
                    const uint8_t ink = blot % 2 ? 1 : 0;
                    for (int y = y0; y < std::min<int>(y0 + h, RECOG_MAP_ROWS); ++y)
                        for (int x = x0; x < std::min<int>(x0 + w, RECOG_MAP_STRIDE); ++x)
                            map[static_cast<size_t>(y * RECOG_MAP_STRIDE + x)] = ink;
                }
            OCR_CHAR_IMAGE image{};
            image.coord = box;
            std::array<uint8_t, ENG_MAX_BANDS + 1> hor{}, ver{};
            int32_t columns = 0, rows = 0, fin = 0;
            std::array<float, 8> os{};
            std::array<uint8_t, ENG_MAX_DIM> ori{};
            std::array<float, ENG_MAX_DIM> scale{}, raw{};
            scale.fill(1.0f);
            const FeatureState s{hor.data(), ver.data(),   &columns,   &rows,      &fin, os.data(),
                                 ori.data(), scale.data(), raw.data(), map.data(), {}};
            glyphon::classify::templ::uniformSegm(s, 4, 4, &image);
            glyphon::classify::templ::contourFeatures(s, &image, map.data());
            const std::vector<float> want = plainContour(map, box, hor.data(), columns, ver.data(), rows);
            ASSERT_EQ(fin, static_cast<int32_t>(want.size()));
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_EQ(raw[i], want[i]) << "value " << i;
        }
}

} // namespace contour_features_test
