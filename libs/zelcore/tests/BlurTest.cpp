// Gaussian blur and unsharp mask.
#include "libs/zelcore/enhance/Frame.h"
#include "libs/zelcore/tests/ZelTestSupport.h"

#include <vector>

namespace {

using zeltest::ZelTest;

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. The caller
// must release the image. EXPECT is used because ASSERT needs a function that returns void.
QX_ZEL_TAG* blurGrayImage(int32_t w, int32_t h, uint8_t (*f)(int32_t, int32_t)) {
  QX_ZEL_TAG* img = nullptr;
  EXPECT_EQ(qxZelCreate(&img, QX_MODE_GRAY256, w, h, 72, 72, nullptr), 0);
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) row[x] = f(x, y);
    EXPECT_EQ(qxZelPutHorLine(img, 0, w - 1, y, row.data()), 0);
  }
  return img;
}

// Fits one-byte gray and the four-byte colour modes. The rows are packed without gaps, and the 16
// spare bytes are cut off at the end, so that comparing two results compares pixels and nothing
// else.
std::vector<uint8_t> pixels(QX_ZEL_TAG* img) {
  int32_t bpp = img->mode == QX_MODE_GRAY256 ? 1 : 4;
  std::vector<uint8_t> all(static_cast<size_t>(img->width) * img->height * bpp + 16);
  for (int32_t y = 0; y < img->height; ++y)
    EXPECT_EQ(qxZelGetHorLine(img, 0, img->width - 1, y, &all[static_cast<size_t>(y) * img->width * bpp]), 0);
  all.resize(static_cast<size_t>(img->width) * img->height * bpp);
  return all;
}

class BlurTest : public ZelTest {};

TEST_F(BlurTest, KernelWeights) {
  int k[256] = {};
  ASSERT_EQ(xGetGaussianFilterMatrix(k, 1.0), 7);
  // The return value is the number of weights, and the array is symmetric around its middle. The
  // weights need not add up to 1024: these give 1025 and those for 0.5 give 1023, so a blur has to
  // divide by the actual sum.
  EXPECT_EQ(std::vector<int>(k, k + 7), (std::vector<int>{5, 55, 248, 409, 248, 55, 5}));
  ASSERT_EQ(xGetGaussianFilterMatrix(k, 0.5), 3);
  EXPECT_EQ(std::vector<int>(k, k + 3), (std::vector<int>{109, 805, 109}));
  EXPECT_EQ(xGetGaussianFilterMatrix(k, 0.05), 1);
  // The length is capped for large radii, which keeps it well inside the 256 entries of k.
  EXPECT_LE(xGetGaussianFilterMatrix(k, 500.0), 121);
}

TEST_F(BlurTest, UniformStaysUniformAndEdgesRepeat) {
  QX_ZEL_TAG* flat = blurGrayImage(20, 10, [](int32_t, int32_t) -> uint8_t { return 93; });
  // The largest radius, 30, exceeds both sides of the image, so repeated edge pixels make up much
  // of the sum. A flat image has to stay flat even then.
  for (double r : {0.3, 1.0, 4.0, 30.0}) {
    QX_ZEL_TAG* dst = nullptr;
    ASSERT_EQ(qxQemGaussianBlur(&dst, flat, nullptr, r, nullptr, 0, 0, nullptr), 0);
    for (uint8_t v : pixels(dst)) ASSERT_EQ(v, 93) << r;
    qxZelRelease(dst);
  }
  // A step: the first column sees its own value repeated beyond the edge.
  QX_ZEL_TAG* step = blurGrayImage(10, 3, [](int32_t x, int32_t) -> uint8_t { return x < 5 ? 0 : 200; });
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemGaussianBlur(&dst, step, nullptr, 1.0, nullptr, 0, 0, nullptr), 0);
  auto p = pixels(dst);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[9], 200);
  // Column 4 is the last dark one, so only the three weights to its right meet 200: 308 * 200 /
  // 1025 = 60, with the fraction dropped. All rows are equal, so the vertical pass changes
  // nothing.
  EXPECT_EQ(p[4], (5 * 0 + 55 * 0 + 248 * 0 + 409 * 0 + 248 * 200 + 55 * 200 + 5 * 200) / 1025);
  qxZelRelease(dst);
  qxZelRelease(step);
  qxZelRelease(flat);
}

TEST_F(BlurTest, TinyRadiusCopiesColoursAndSetsByteZero) {
  QX_ZEL_TAG* src = nullptr;
  ASSERT_EQ(qxZelCreate(&src, QX_MODE_ARGB, 4, 3, 72, 72, nullptr), 0);
  uint8_t row[16];
  for (int i = 0; i < 16; ++i) row[i] = static_cast<uint8_t>(i * 9);
  for (int y = 0; y < 3; ++y) ASSERT_EQ(qxZelPutHorLine(src, 0, 3, y, row), 0);
  QX_ZEL_TAG* dst = nullptr;
  // At this radius the kernel has one weight, so no pixel mixes with its neighbours. The colour
  // bytes come through exactly, but byte 0 is set to 255 whatever the source holds, here 0, 36, 72
  // and 108.
  ASSERT_EQ(qxQemGaussianBlur(&dst, src, nullptr, 0.05, nullptr, 0, 0, nullptr), 0);
  auto p = pixels(dst);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], i % 4 == 0 ? 255 : i * 9) << i;
  qxZelRelease(dst);
  qxZelRelease(src);
}

TEST_F(BlurTest, OnePixelWideImageGivesACopy) {
  // The rows differ by 40, so a vertical blur would show. The exact copy means that an image one
  // pixel wide is not blurred in either direction.
  QX_ZEL_TAG* src = blurGrayImage(1, 6, [](int32_t, int32_t y) -> uint8_t { return static_cast<uint8_t>(y * 40); });
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemGaussianBlur(&dst, src, nullptr, 2.0, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(pixels(dst), pixels(src));
  qxZelRelease(dst);
  qxZelRelease(src);
}

TEST_F(BlurTest, MaskSelectingNothingKeepsSource) {
  QX_ZEL_TAG* src = blurGrayImage(9, 9, [](int32_t x, int32_t y) -> uint8_t { return static_cast<uint8_t>(x * y * 3); });
  QX_ZEL_TAG* mask = nullptr;
  ASSERT_EQ(qxZelCreate(&mask, QX_MODE_GRAY256, 9, 9, 72, 72, nullptr), 0);  // all 255
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemGaussianBlur(&dst, src, mask, 1.5, nullptr, 0, 0, nullptr), 0);
  // A new image is white, and 255 in a mask means not selected, so every pixel keeps its source
  // value.
  EXPECT_EQ(pixels(dst), pixels(src));
  qxZelRelease(dst);
  qxZelRelease(mask);
  qxZelRelease(src);
}

TEST_F(BlurTest, SharpeningRules) {
  QX_ZEL_TAG* src = blurGrayImage(12, 12, [](int32_t x, int32_t) -> uint8_t { return x < 6 ? 60 : 180; });
  QX_ZEL_TAG* dst = nullptr;
  ASSERT_EQ(qxQemUnsharpMask(&dst, src, nullptr, 100, 1, 255, nullptr, 0, 0, nullptr), 0);
  // The difference between a pixel and its blurred value cannot exceed 255, so at this threshold
  // nothing is sharpened.
  EXPECT_EQ(pixels(dst), pixels(src));  // threshold 255: unchanged
  QX_ZEL_TAG* blur = nullptr;
  ASSERT_EQ(qxQemGaussianBlur(&blur, src, nullptr, 1.0, nullptr, 0, 0, nullptr), 0);
  // The destination still holds the unsharpened result of the first call, and the comparison below
  // shows that it is replaced.
  ASSERT_EQ(qxQemUnsharpMask(&dst, src, nullptr, 100, 1, 0, nullptr, 0, 0, nullptr), 0);
  auto s = pixels(src), b = pixels(blur), d = pixels(dst);
  // At amount 100 the difference to the blur is added once: s + (s - b), limited to 0..255. At
  // column 5 the blur gives 96, so 60 becomes 120 - 96 = 24; at column 6 it gives 143, so 180
  // becomes 217. The blur must use the same radius as the sharpening.
  for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(d[i], std::clamp(2 * s[i] - b[i], 0, 255)) << i;
  qxZelRelease(blur);
  qxZelRelease(dst);
  qxZelRelease(src);
}

TEST_F(BlurTest, PreviewSizeLimitAndChecks) {
  struct Case { int32_t w, h; int16_t status; };
  // 1024 x 768 is the largest size accepted here, and one more column is refused without making a
  // destination.
  for (const Case& c : {Case{1024, 768, 0}, Case{1025, 768, QX_QEM_ERR_NO_IMAGE}}) {
    QX_ZEL_TAG* src = nullptr;
    ASSERT_EQ(qxZelCreate(&src, QX_MODE_RGB, c.w, c.h, 72, 72, nullptr), 0);
    QX_ZEL_TAG* dst = nullptr;
    EXPECT_EQ(qxQemUnsharpMaskForPre(&dst, src, 50, 1, 0), c.status) << c.w;
    EXPECT_EQ(dst != nullptr, c.status == 0);
    qxZelRelease(dst);
    qxZelRelease(src);
  }
  QX_ZEL_TAG* pal = nullptr;
  ASSERT_EQ(qxZelCreate(&pal, QX_MODE_PAL256, 4, 4, 72, 72, nullptr), 0);
  QX_ZEL_TAG* dst = nullptr;
  EXPECT_EQ(qxQemGaussianBlur(&dst, pal, nullptr, 1.0, nullptr, 0, 0, nullptr), QX_QEM_ERR_BAD_MODE);
  EXPECT_EQ(qxQemGaussianBlur(&dst, nullptr, nullptr, 1.0, nullptr, 0, 0, nullptr), QX_QEM_ERR_NO_IMAGE);
  qxZelRelease(pal);
}

// The full-size sharpening (passes through the image's blocks) and the
// preview form (the whole picture in memory) agree to the byte, also where
// the kernel is wider than the image and across many blocks.
TEST_F(BlurTest, FullSizeAndPreviewSharpeningAgree) {
  struct Case {
    int16_t mode;
    int32_t w, h;
    int16_t radius;
  };
  // Every size must also pass the preview limit. 700 x 1100 is higher than 1024 but has 770000
  // pixels, fewer than the 786432 of 1024 x 768, and is accepted.
  const Case cases[] = {{QX_MODE_GRAY256, 37, 23, 1}, {QX_MODE_RGB, 2, 40, 5},  {QX_MODE_ARGB, 40, 2, 2},
                        {QX_MODE_RGB, 3, 3, 9},       {QX_MODE_RGB, 1000, 600, 2}, {QX_MODE_GRAY256, 700, 1100, 3}};
  uint32_t seed = 12345;
  for (const Case& c : cases) {
    // Width and height are packed into one number for the failure message: 37 x 23 shows as
    // 370023.
    SCOPED_TRACE(c.w * 10000 + c.h);
    QX_ZEL_TAG* src = nullptr;
    ASSERT_EQ(qxZelCreate(&src, c.mode, c.w, c.h, 72, 72, nullptr), 0);
    const int32_t bpp = c.mode == QX_MODE_GRAY256 ? 1 : 4;
    std::vector<uint8_t> row(static_cast<size_t>(c.w) * bpp);
    for (int32_t y = 0; y < c.h; ++y) {
      for (auto& b : row) {
        // The unsigned product wraps by design, and the fixed seed gives the same pixels in every
        // run. The byte is taken from the upper bits, as the lowest bits of such a generator
        // repeat after a few steps.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>((seed >> 16) & 0xFF);
      }
      ASSERT_EQ(qxZelPutHorLine(src, 0, c.w - 1, y, row.data()), 0);
    }
    QX_ZEL_TAG* full = nullptr;
    QX_ZEL_TAG* pre = nullptr;
    ASSERT_EQ(qxQemUnsharpMask(&full, src, nullptr, 80, c.radius, 3, nullptr, 0, 0, nullptr), 0);
    ASSERT_EQ(qxQemUnsharpMaskForPre(&pre, src, 80, c.radius, 3), 0);
    // Compared inside EXPECT_TRUE so that a mismatch does not print both pixel arrays, which reach
    // 2.4 million bytes each.
    EXPECT_TRUE(pixels(full) == pixels(pre));
    qxZelRelease(full);
    qxZelRelease(pre);
    qxZelRelease(src);
  }
}

// Lets a report at the start value pass and stops at the first one beyond it, so the blur is ended
// after its work has begun and not before.
int16_t stopSoon(int32_t current, int32_t start, int32_t, void*) { return current > start ? 9 : 0; }

TEST_F(BlurTest, AbortReleasesCreatedDestination) {
  QX_ZEL_TAG* src = blurGrayImage(300, 300, [](int32_t x, int32_t) -> uint8_t { return static_cast<uint8_t>(x); });
  QX_ZEL_TAG* dst = nullptr;
  // The callback's 9 is returned as the status, and the destination made for this call is released
  // and its pointer cleared.
  EXPECT_EQ(qxQemGaussianBlur(&dst, src, nullptr, 1.0, stopSoon, 0, 1000, nullptr), 9);
  EXPECT_EQ(dst, nullptr);
  qxZelRelease(src);
}

}  // namespace
