#include "libs/glyphon/api/PageTurn.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace smooth_turn_test {

// The turn written out pixel by pixel, as plainly as it can be said: each
// turned pixel's source point in 16-bit fixed point, stepped along its row
// from the row's exact start, and the four source pixels around it weighed
// by the top eight bits of its fraction, rounded to nearest. Points more
// than a pixel off the page are white; the pixels just off it read white.
struct PlainTurn {
    int width = 0, height = 0, bytes = 0;
    std::vector<uint8_t> pixels;
};

constexpr int kGreyMode = 4, kColourMode = 8;

uint8_t whiteOf(int bytes, int channel) { return bytes == 4 && channel == 0 ? 0 : 255; }

PlainTurn plainTurn(const std::vector<uint8_t>& source, int width, int height, int bytes, double degrees)
{
    const double radians = degrees * M_PI / 180.0, c = std::cos(radians), s = std::sin(radians);
    PlainTurn t;
    t.bytes = bytes;
    t.width = static_cast<int>(std::ceil(std::abs(width * c) + std::abs(height * s)));
    t.height = static_cast<int>(std::ceil(std::abs(width * s) + std::abs(height * c)));
    const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
    const double ox = (t.width - 1) / 2.0, oy = (t.height - 1) / 2.0;
    const double u0 = cx - ox * c - oy * s, v0 = cy + ox * s - oy * c;
    auto fixed = [](double p) { return static_cast<int64_t>(std::llround(p * 65536.0)); };
    auto at = [&](int64_t x, int64_t y, int channel) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return whiteOf(bytes, channel);
        return source[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * bytes + channel];
    };
    t.pixels.resize(static_cast<size_t>(t.width) * t.height * bytes);
    for (int y = 0; y < t.height; ++y) {
        int64_t u = fixed(u0 + y * s), v = fixed(v0 + y * c);
        for (int x = 0; x < t.width; ++x, u += fixed(c), v -= fixed(s)) {
            const int64_t px = u >> 16, py = v >> 16;
            const bool off = px < -1 || py < -1 || px >= width || py >= height;
            const int fx = static_cast<int>((u >> 8) & 255), fy = static_cast<int>((v >> 8) & 255);
            for (int b = 0; b < bytes; ++b) {
                const int upper = at(px, py, b) * (256 - fx) + at(px + 1, py, b) * fx;
                const int lower = at(px, py + 1, b) * (256 - fx) + at(px + 1, py + 1, b) * fx;
                t.pixels[(static_cast<size_t>(y) * t.width + x) * bytes + b] =
                    off ? whiteOf(bytes, b) : static_cast<uint8_t>((upper * (256 - fy) + lower * fy + 32768) >> 16);
            }
        }
    }
    return t;
}

class PageTurn : public suite::test::SandboxTest {
protected:
    void SetUp() override { ASSERT_EQ(ACC_qxZelInit(nullptr), 0); }
    void TearDown() override { ACC_qxZelTerm(); }
};

// Every pixel of grey and colour pages of noise, each channel its own, turned
// by small and large angles both ways, on pages a few pixels wide and tall
// (a row's last pixels after whole groups, pages narrower than a group) and
// a larger one: the same values as the plain turn, corners white.
TEST_F(PageTurn, EveryPixelIsTheWeighedMeanOfItsFourSourcePixels)
{
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {2, 3}, {3, 2}, {5, 7}, {17, 9}, {64, 41}, {203, 117}};
    const double angles[] = {0.05, -0.3, 1.7, -4.9, 12.5, -37.0, 90.0};
    std::mt19937 random(20261229);
    std::uniform_int_distribution<int> level(0, 255);
    for (int mode : {kGreyMode, kColourMode})
        for (const Size& size : sizes)
            for (double degrees : angles) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << size.width << " x " << size.height << ", "
                                                << degrees << " degrees");
                const int bytes = mode == kColourMode ? 4 : 1;
                std::vector<uint8_t> source(static_cast<size_t>(size.width) * size.height * bytes);
                for (uint8_t& b : source)
                    b = static_cast<uint8_t>(level(random));
                QX_ZEL_TAG* image = nullptr;
                ASSERT_EQ(ACC_qxZelCreate(&image, mode, size.width, size.height, 300, 300, nullptr), 0);
                for (int y = 0; y < size.height; ++y)
                    ACC_qxZelPutHorLine(image, 0, size.width - 1, y,
                                        source.data() + static_cast<size_t>(y) * size.width * bytes);
                QX_ZEL_TAG* turned = OCR_SmoothlyTurnedImage(image, degrees, size_t{1} << 30);
                ACC_qxZelRelease(image);
                ASSERT_NE(turned, nullptr);
                const PlainTurn plain = plainTurn(source, size.width, size.height, bytes, degrees);
                ASSERT_EQ(turned->width, plain.width);
                ASSERT_EQ(turned->height, plain.height);
                std::vector<uint8_t> row(static_cast<size_t>(plain.width) * bytes + 16);
                int wrong = 0;
                for (int y = 0; y < plain.height; ++y) {
                    ACC_qxZelGetHorLine(turned, 0, plain.width - 1, y, row.data());
                    for (int i = 0; i < plain.width * bytes; ++i) {
                        const uint8_t want = plain.pixels[static_cast<size_t>(y) * plain.width * bytes + i];
                        if (row[static_cast<size_t>(i)] != want && ++wrong <= 3)
                            ADD_FAILURE() << "pixel " << i / bytes << ", " << y << " channel " << i % bytes << ": "
                                          << int{row[static_cast<size_t>(i)]} << " instead of " << int{want};
                    }
                }
                EXPECT_EQ(wrong, 0);
                ACC_qxZelRelease(turned);
            }
}

} // namespace smooth_turn_test
