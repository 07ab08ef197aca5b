// Raised and sunken edges against checksums of known-good results: every
// mode and direction, both depths, with and without a mask, on odd sizes and
// on an image wide and tall enough that the column pass works in more than
// one strip.
#include "libs/zelcore/tests/FilterSupport.h"

#include <cstdint>
#include <vector>

namespace {

using namespace zeltest;

// Adds nothing to the base fixture. The test builds its input from fixed seeds, so the checksums
// depend on the helpers below as much as on the effect itself.
class Edges3DTest : public ZelTest {};

// A linear congruential step in wrapping 32-bit arithmetic that advances the caller's seed and
// returns its upper 16 bits. From seed 1 the state becomes 1103527590 and the result is 16838. Any
// change here alters the images and with them the stored checksums.
uint32_t edgesNextRandom(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 16;
}

// Every mode other than 8-bit gray and 48-bit RGB counts as four bytes, QX_MODE_RGB included. A
// 257-pixel row thus takes 257, 1028 or 1542 bytes.
int bytesOf(int16_t mode) { return mode == QX_MODE_GRAY256 ? 1 : mode == QX_MODE_RGB48 ? 6 : 4; }

Image edgesRandomImage(int16_t mode, int32_t w, int32_t h, uint32_t seed) {
  Image img = makeImage(mode, w, h);
  std::vector<uint8_t> row(static_cast<size_t>(w) * bytesOf(mode));
  for (int32_t y = 0; y < h; ++y) {
    // One draw per byte, of which the cast keeps the low eight bits: 16838 gives 198. The bytes
    // are filled row by row, and that order is part of what the checksums fix.
    for (auto& v : row) v = static_cast<uint8_t>(edgesNextRandom(seed));
    EXPECT_EQ(qxZelPutHorLine(img.get(), 0, w - 1, y, row.data()), 0);
  }
  return img;
}

// An area inside an oval with a few holes; 255 marks outside.
Image areaMask(int32_t w, int32_t h, uint32_t seed) {
  Image img = makeImage(QX_MODE_GRAY256, w, h);
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Measured from pixel centres, so a 1 x 1 mask has distance 0 and counts as inside. In a 9 x
      // 1 mask column 0 lies at -0.444, whose square 0.198 is still below 0.2.
      const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
      // The draw happens only for pixels within the oval, as && skips it elsewhere. Swapping the
      // two conditions would use up more numbers and move the holes.
      const bool inside = dx * dx + dy * dy < 0.2 && edgesNextRandom(seed) % 97 != 0;
      row[x] = inside ? 0 : 255;
    }
    EXPECT_EQ(qxZelPutHorLine(img.get(), 0, w - 1, y, row.data()), 0);
  }
  return img;
}

std::vector<std::vector<uint8_t>> rowsOf(QX_ZEL_TAG* img) {
  std::vector<std::vector<uint8_t>> rows;
  for (int32_t y = 0; y < img->height; ++y) {
    rows.emplace_back(static_cast<size_t>(img->width) * bytesOf(img->mode));
    EXPECT_EQ(qxZelGetHorLine(img, 0, img->width - 1, y, rows.back().data()), 0);
  }
  return rows;
}

uint64_t hashRows(QX_ZEL_TAG* img, uint64_t h) {
  std::vector<uint8_t> row(static_cast<size_t>(img->width) * bytesOf(img->mode));
  for (int32_t y = 0; y < img->height; ++y) {
    EXPECT_EQ(qxZelGetHorLine(img, 0, img->width - 1, y, row.data()), 0);
    // Xor, then multiply, in 64-bit arithmetic that wraps. The result depends on byte order as
    // well as on the values, and the running hash is passed in and returned so that several images
    // can be chained into one.
    for (uint8_t v : row) h = (h ^ v) * 1099511628211ull;
  }
  return h;
}

TEST_F(Edges3DTest, ResultsMatchKnownGoodChecksums) {
  struct Case {
    int32_t w, h;
    int16_t mode;
    uint64_t hash;
  };
  const Case cases[] = {
      {1, 1, QX_MODE_GRAY256, 10337925249889445205ull}, {1, 1, QX_MODE_RGB, 15633208568843788933ull}, {1, 1, QX_MODE_ARGB, 15448317345482481829ull}, {1, 1, QX_MODE_RGB48, 17530535676823784133ull},
      {1, 9, QX_MODE_GRAY256, 2718770360781451777ull}, {1, 9, QX_MODE_RGB, 13515409002397827645ull}, {1, 9, QX_MODE_ARGB, 5060739676642720273ull}, {1, 9, QX_MODE_RGB48, 13862655938813086921ull},
      {9, 1, QX_MODE_GRAY256, 7201607882488699107ull}, {9, 1, QX_MODE_RGB, 7194417947651728473ull}, {9, 1, QX_MODE_ARGB, 5200273500934266169ull}, {9, 1, QX_MODE_RGB48, 2348424257355674225ull},
      {257, 131, QX_MODE_GRAY256, 16851662388715939868ull}, {257, 131, QX_MODE_RGB, 4022851090660558759ull}, {257, 131, QX_MODE_ARGB, 18174837734648340839ull},
      {257, 131, QX_MODE_RGB48, 14229663055390004388ull},
      {300, 1000, QX_MODE_GRAY256, 336587404002253547ull}, {300, 1000, QX_MODE_ARGB, 1789117074658311685ull}, {300, 1000, QX_MODE_RGB48, 11492845293863239533ull},
  };
  for (const Case& c : cases) {
    // 300 x 1000 gives 300000 and counts as big; 257 x 131 gives 33667 and runs in full.
    const bool big = c.w * c.h > 100000;
    Image src = edgesRandomImage(c.mode, c.w, c.h, static_cast<uint32_t>(c.w * 31 + c.h * 7 + c.mode));
    Image mask = areaMask(c.w, c.h, static_cast<uint32_t>(c.w + c.h));
    const std::vector<std::vector<uint8_t>> before = rowsOf(src.get());
    // One hash gathers all the runs of a case: 8 directions x 3 sizes x 2 x 2 = 96 on small
    // images, 8 on the big one. There direction 5, for instance, runs with size 2, raised 1 and
    // the mask. A mismatch names the case but not the combination, and reordering the loops
    // changes the hash.
    uint64_t hash = 14695981039346656037ull;
    for (uint16_t direction = 0; direction < 8; ++direction)
      for (uint16_t size = 0; size < 3; ++size)
        for (uint8_t raised : {0, 1})
          for (bool withMask : {false, true}) {
            // On the big image one depth and one mask choice per direction keep the test quick.
            if (big && (size != direction % 3 || raised != direction % 2 || withMask != ((direction / 2) % 2 == 0)))
              continue;
            QX_ZEL_TAG* dst = nullptr;
            ASSERT_EQ(qxQem3DEffect(&dst, src.get(), withMask ? mask.get() : nullptr, direction, size, raised, nullptr,
                                    0, 0, nullptr),
                      0);
            // Takes ownership at once, so each result is freed before the next run.
            Image owned(dst);
            hash = hashRows(dst, hash);
          }
    // Checked once after all the runs: none of them may have written to the source.
    EXPECT_EQ(rowsOf(src.get()), before);
    EXPECT_EQ(hash, c.hash) << c.w << "x" << c.h << " mode " << c.mode;
  }
}

}  // namespace
