#include "libs/glyphon/api/PageTurn.h"

#include "libs/glyphon/api/PageLoader.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// by small and large angles both ways (past a quarter too), on pages a few
// pixels wide and tall (a row's last pixels after whole groups, pages
// narrower than a group) and a larger one: the same values as the plain
// turn, corners white.
TEST_F(PageTurn, EveryPixelIsTheWeighedMeanOfItsFourSourcePixels)
{
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1, 1}, {2, 3}, {3, 2}, {5, 7}, {17, 9}, {64, 41}, {203, 117}};
    // Past a quarter turn a turned row's source points climb the page.
    const double angles[] = {0.05, -0.3, 1.7, -4.9, 12.5, -37.0, 90.0, 135.0, -170.0};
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

// A one-bit page of small strokes, as sparse as a page of text (most of it
// bare paper): stems three pixels wide under bars two thick, with a
// hairline one pixel thick above each line of them, the sides of the stems
// rough (a pixel punched out or added, one in five).
std::vector<uint8_t> strokePage(int width, int height)
{
    std::vector<uint8_t> ink(static_cast<size_t>(width) * height, 0);
    auto set = [&](int x, int y, uint8_t v) { ink[static_cast<size_t>(y) * width + x] = v; };
    std::mt19937 random(7);
    for (int top = 40; top + 24 < height; top += 120) {
        for (int x = width / 4; x < 3 * width / 4; ++x)
            set(x, top, 1);
        for (int left = 10; left + 9 < width - 8; left += 32)
            for (int y = top + 4; y < top + 24; ++y)
                for (int x = left; x < left + 9; ++x) {
                    const bool stem = x >= left + 3 && x < left + 6;
                    const bool side = x == left + 3 || x == left + 5, beside = x == left + 2 || x == left + 6;
                    uint8_t v = stem || y < top + 6 ? 1 : 0;
                    if (y >= top + 6 && (side || beside) && random() % 5 == 0)
                        v = side ? 0 : 1;
                    set(x, y, v);
                }
    }
    return ink;
}

// The grey a scanner's optics leave of one-bit ink: a Gaussian of `sigma`
// pixels out to three, paper 255, ink 0.
std::vector<uint8_t> blurredInk(const std::vector<uint8_t>& ink, int width, int height, double sigma)
{
    constexpr int kReach = 3;
    std::vector<double> taps;
    double sum = 0;
    for (int i = -kReach; i <= kReach; ++i)
        sum += taps.emplace_back(std::exp(-i * i / (2 * sigma * sigma)));
    std::vector<uint8_t> grey(ink.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double dark = 0;
            for (int dy = -kReach; dy <= kReach; ++dy)
                for (int dx = -kReach; dx <= kReach; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height && ink[static_cast<size_t>(sy) * width + sx])
                        dark += taps[static_cast<size_t>(dx + kReach)] * taps[static_cast<size_t>(dy + kReach)] /
                                (sum * sum);
                }
            grey[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(std::lround(255 * (1 - std::min(dark, 1.0))));
        }
    return grey;
}

// The ink of a turned one-bit record (black 0 without a palette): 1 a pixel.
std::vector<uint8_t> inkOfBits(QX_ZEL_TAG* image)
{
    std::vector<uint8_t> ink(static_cast<size_t>(image->width) * image->height);
    std::vector<uint8_t> row(static_cast<size_t>(image->width + 7) / 8 + 16);
    for (int y = 0; y < image->height; ++y) {
        ACC_qxZelGetHorLine(image, 0, image->width - 1, y, row.data());
        for (int x = 0; x < image->width; ++x)
            ink[static_cast<size_t>(y) * image->width + x] = (row[static_cast<size_t>(x / 8)] >> (7 - x % 8) & 1) == 0;
    }
    return ink;
}

// A grey page made from a one-bit page (its strokes blurred 0.5 or 0.7 px,
// as a scanner's grey mode blurs them) is turned as that one-bit page and
// blurred again as it was: the page loader finds the same blur in it and
// takes out the one-bit page turned, pixel for pixel but for one or two in
// a hundred of its ink, where the deblurring settles a staircase's step the
// other way. Interpolated as
// grey, its edges blurred twice, the loader no longer knew it and the
// binarizer cut its hairlines and joined its strokes.
TEST_F(PageTurn, GreyOfAOneBitPageIsTurnedAsThatOneBitPage)
{
    constexpr int kWidth = 400, kHeight = 240, kDpi = 300;
    // At most one pixel in this many of the turned one-bit page's ink differs.
    constexpr size_t kInkPerDifferingPixel = 50;
    const std::vector<uint8_t> ink = strokePage(kWidth, kHeight);
    QX_ZEL_TAG* bits = nullptr;
    ASSERT_EQ(ACC_qxZelCreate(&bits, 1, kWidth, kHeight, kDpi, kDpi, nullptr), 0);
    std::vector<uint8_t> packed(kWidth / 8 + 16);
    for (int y = 0; y < kHeight; ++y) {
        std::fill(packed.begin(), packed.end(), uint8_t{0xFF});
        for (int x = 0; x < kWidth; ++x)
            if (ink[static_cast<size_t>(y) * kWidth + x])
                packed[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
        ACC_qxZelPutHorLine(bits, 0, kWidth - 1, y, packed.data());
    }
    for (const double sigma : {0.5, 0.7})
        for (const double degrees : {0.5, -1.0, 3.0, -4.0}) {
            SCOPED_TRACE(testing::Message() << "blur " << sigma << ", " << degrees << " degrees");
            const std::vector<uint8_t> grey = blurredInk(ink, kWidth, kHeight, sigma);
            QX_ZEL_TAG* image = nullptr;
            ASSERT_EQ(ACC_qxZelCreate(&image, kGreyMode, kWidth, kHeight, kDpi, kDpi, nullptr), 0);
            for (int y = 0; y < kHeight; ++y)
                ACC_qxZelPutHorLine(image, 0, kWidth - 1, y, const_cast<uint8_t*>(grey.data()) + y * kWidth);
            QX_ZEL_TAG* turned = OCR_TurnedBlurredBitImage(image, degrees, size_t{1} << 30);
            ACC_qxZelRelease(image);
            ASSERT_NE(turned, nullptr);
            EXPECT_EQ(turned->mode, kGreyMode) << "the page stays grey";
            QX_ZEL_TAG* turnedBits = OCR_SmoothlyTurnedBitImage(bits, degrees, size_t{1} << 30);
            ASSERT_NE(turnedBits, nullptr);
            ASSERT_EQ(turned->width, turnedBits->width);
            ASSERT_EQ(turned->height, turnedBits->height);
            const int w = turned->width, h = turned->height;
            std::vector<uint8_t> turnedGrey(static_cast<size_t>(w) * h + 16);
            for (int y = 0; y < h; ++y)
                ACC_qxZelGetHorLine(turned, 0, w - 1, y, turnedGrey.data() + static_cast<size_t>(y) * w);
            std::vector<uint8_t> read(static_cast<size_t>(w) * h, 0);
            OCR_BLURRED_ONE_BIT found{};
            ASSERT_EQ(OCR_OneBitOfBlurredGrey(turnedGrey.data(), w, w, h, kDpi, read.data(), &found), 1)
                << "read as a blurred one-bit page";
            EXPECT_NEAR(found.blur, sigma, 0.05);
            const std::vector<uint8_t> want = inkOfBits(turnedBits);
            size_t black = 0, differing = 0;
            for (size_t i = 0; i < want.size(); ++i) {
                black += want[i];
                differing += want[i] != read[i];
            }
            EXPECT_GT(black, ink.size() / 50) << "the strokes are there";
            EXPECT_LE(differing * kInkPerDifferingPixel, black) << differing << " of " << black;
            ACC_qxZelRelease(turned);
            ACC_qxZelRelease(turnedBits);
        }
    ACC_qxZelRelease(bits);
}

} // namespace smooth_turn_test
