// The T feature of rendered ideographs: the same glyph at two sizes stays
// closer to itself than to any other glyph of the table.
#include "libs/glyphon/Kernel/features/tests/FeatureTestUtil.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

using glyphon::testkit::Font;
using glyphon::testkit::GlyphBox;
using glyphon::testkit::TextOptions;

// Renders a fixed row of ideographs at 40 and at 44 pixels, turns each glyph into a 128-byte
// vector and checks that the two vectors of one glyph are closer than those of two different
// glyphs. The vectors pass through global buffers, so tVectors copies each one out before the next
// glyph is decoded. The test fills the global feature order and variance tables before its first
// tVectors call.
constexpr const char* kGlyphs = "永 東 國 語 學 書 電 話 機 會 議 體 驗 點 畫 龍 鳳 飛 馬 魚";
constexpr int kGlyphCount = 20;

class FeaturesRenderedGlyphTest : public featuretest::BankTest {};

// T vectors of every glyph of the table rendered with an em of `pixels`.
std::vector<std::array<uint8_t, 128>> tVectors(int pixels, bool& ok)
{
    TextOptions o;
    o.font = Font::WenQuanYiZenHei;
    o.dpi = 72;
    o.pointSize = pixels;
    o.width = 2400;
    o.height = 200;
    o.margin = 20;
    auto tp = glyphon::testkit::renderText(kGlyphs, o);
    std::vector<std::array<uint8_t, 128>> out;
    // Vectors are later matched by index, so one lost or split glyph would pair the wrong
    // ideographs; any other count gives up here.
    ok = tp && static_cast<int>(tp->glyphs.size()) == kGlyphCount;
    if (!ok)
        return out;
    glyphon::testkit::BoundPage bound(tp->page, 72);
    for (const GlyphBox& g : tp->glyphs) {
        OCR_CHAR ch{};
        ch.ori_coord = OCR_COORDINATE{g.left, g.top, g.right, g.bottom};
        ch.nType = 1; // ideograph: small ones are enlarged with smoothing
        EXPECT_EQ(char_decode(&bound.image, &ch, &char_image), 1);
        // The map is shared by all glyphs, so it is cleared to keep ink of the previous one out of
        // this vector.
        std::memset(recog_image, 0, RECOG_MAP_BYTES);
        cut_decode(&char_image, recog_image);
        fin_T_cal_feat(&char_image, recog_image);
        std::array<uint8_t, 128> v{};
        std::memcpy(v.data(), T_feat_fin, 128);
        out.push_back(v);
    }
    return out;
}

int distance(const std::array<uint8_t, 128>& a, const std::array<uint8_t, 128>& b)
{
    // The bytes are promoted to int before the subtraction, so differences may be negative; the
    // sum is at most 128 * 255 = 32640.
    int d = 0;
    for (int i = 0; i < 128; ++i)
        d += std::abs(a[i] - b[i]);
    return d;
}

TEST_F(FeaturesRenderedGlyphTest, SameGlyphAtTwoSizesIsNearestToItself)
{
    if (glyphon::testkit::fontPath(Font::WenQuanYiZenHei).empty())
        GTEST_SKIP() << "fonts-wqy-zenhei is not installed";
    T_DIM = 128;
    for (int i = 0; i < 128; ++i) {
        tu_f_no[i] = static_cast<uint8_t>(i);
        tu_it_var[i] = 2000;
    }
    bool ok40 = false, ok44 = false;
    const auto at40 = tVectors(40, ok40);
    const auto at44 = tVectors(44, ok44);
    ASSERT_TRUE(ok40 && ok44);
    for (int g = 0; g < kGlyphCount; ++g) {
        const int self = distance(at40[g], at44[g]);
        // The start value lies far above the largest distance of 32640, so the first other glyph
        // always replaces it.
        int nearestOther = 1 << 30, which = -1;
        for (int h = 0; h < kGlyphCount; ++h)
            if (h != g && distance(at40[g], at44[h]) < nearestOther) {
                nearestOther = distance(at40[g], at44[h]);
                which = h;
            }
        // A tie fails too. EXPECT does not stop the loop, so the distances of all glyphs are still
        // printed.
        EXPECT_LT(self, nearestOther) << "glyph " << g << " is nearer to glyph " << which;
        std::printf("glyph %2d: same glyph %5d, nearest other %5d (glyph %d)\n", g, self, nearestOther, which);
    }
}

} // namespace
