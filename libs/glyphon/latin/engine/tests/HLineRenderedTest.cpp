// Rendered underlined words: the rule-line removal erases the underline, and
// the word then comes apart into as many pieces as it has without the line.
#include "libs/glyphon/latin/engine/HLineRemoval.h"
#include "libs/glyphon/testkit/TextPage.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace glyphon::testkit;

// Rows are packed with no padding, so w also serves as the stride when the image goes to
// find_h_line. Ink is stored as 1, which lets the test count black pixels by adding bytes. at()
// checks no bounds; callers do that first.
struct Bytes {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    uint8_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// 8-connected pieces: a label for every black pixel (0 white), and their count.
int label(const Bytes& b, std::vector<int>& id)
{
    id.assign(b.px.size(), 0);
    int n = 0;
    // An explicit stack keeps the fill depth off the call stack.
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            if (!b.at(x, y) || id[static_cast<size_t>(y) * b.w + x])
                continue;
            ++n;
            stack.push_back({x, y});
            // A pixel gets its label before it is expanded, here and for neighbours below, so none
            // is pushed twice.
            id[static_cast<size_t>(y) * b.w + x] = n;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        // The range tests come first because at() and id would otherwise be
                        // indexed outside the image.
                        if (nx < 0 || ny < 0 || nx >= b.w || ny >= b.h || !b.at(nx, ny) ||
                            id[static_cast<size_t>(ny) * b.w + nx])
                            continue;
                        id[static_cast<size_t>(ny) * b.w + nx] = n;
                        stack.push_back({nx, ny});
                    }
            }
        }
    return n;
}

// No piece of the erased image joins two pieces of the word drawn without
// the line: the letters that stood apart stand apart again.
bool lettersApart(const Bytes& plain, const Bytes& erased)
{
    // Both images must have the same size, since one index i addresses the same pixel in p and e.
    std::vector<int> p, e;
    label(plain, p);
    const int n = label(erased, e);
    // Labels start at 1, so slot 0 stays unused and an owner of 0 means that no letter has been
    // met yet.
    std::vector<int> owner(static_cast<size_t>(n) + 1, 0);
    for (size_t i = 0; i < e.size(); ++i) {
        // Pixels black in only one image name no owner. A leftover of the line still counts
        // through its label: if it bridges letters 1 and 2, its piece meets both owners and the
        // result is false. A letter broken into several pieces passes.
        if (!e[i] || !p[i])
            continue;
        int& o = owner[static_cast<size_t>(e[i])];
        if (o && o != p[i])
            return false;
        o = p[i];
    }
    return true;
}

} // namespace

TEST(HLineRendered, UnderlinedWordsComeApart)
{
    const char* words[] = {"typography", "jumping", "quality", "happy", "minimum", "lights", "regular", "syntax",
                           "wagon",      "pepper",  "cloudy",  "hunting", "forgery", "kings",  "yearly",  "bumpy"};
    struct Face { Font font; const char* name; };
    int tried = 0, erased = 0, split = 0;
    for (Face face : {Face{Font::DejaVuSerif, "DejaVu Serif"}, Face{Font::LiberationSans, "Liberation Sans"}}) {
        ASSERT_FALSE(fontPath(face.font).empty()) << "run scripts/deps.sh";
        for (double pt : {10.0, 12.0})
            for (bool touching : {true, false})
                for (const char* word : words) {
                    TextOptions o;
                    o.font = face.font;
                    o.pointSize = pt;
                    o.width = 1200;
                    o.height = 300;
                    o.margin = 20;
                    auto text = renderText(word, o);
                    ASSERT_TRUE(text && !text->glyphs.empty());
                    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
                    for (const GlyphBox& g : text->glyphs) {
                        l = std::min(l, g.left);
                        t = std::min(t, g.top);
                        r = std::max(r, g.right);
                        b = std::max(b, g.bottom);
                    }
                    // Touching, the line covers rows b - 1 to b + 1 and overlaps the word's lowest
                    // two rows; otherwise rows b + 1 to b + 3 stay white between word and line.
                    const int thick = 3, top = touching ? b - 1 : b + 4;
                    // The character image: the word's box with the line, one byte a pixel.
                    Bytes plain, lined;
                    plain.w = lined.w = r - l + 1;
                    // The image ends with the line's last row, so no white row follows the
                    // underline.
                    plain.h = lined.h = top + thick - t;
                    plain.px.assign(static_cast<size_t>(plain.w) * plain.h, 0);
                    for (int y = 0; y < plain.h; ++y)
                        for (int x = 0; x < plain.w; ++x)
                            plain.px[static_cast<size_t>(y) * plain.w + x] = text->page.get(l + x, t + y) ? 1 : 0;
                    lined.px = plain.px;
                    for (int y = top - t; y < plain.h; ++y)
                        std::fill_n(lined.px.begin() + static_cast<ptrdiff_t>(y) * lined.w, lined.w, 1);
                    uint8_t ud = 0, tp = 0;
                    find_h_line(lined.px.data(), lined.h, lined.w, lined.w, &ud, &tp, 32);
                    ++tried;
                    int left = 0;
                    for (int y = top - t; y < lined.h; ++y)
                        for (int x = 0; x < lined.w; ++x)
                            left += lined.at(x, y);
                    // At most 5 % of the line's area may stay black: at width 200 that is 30 of
                    // 600 pixels. Word ink inside those rows, such as descender ends, counts
                    // towards it too.
                    const bool gone = ud == 1 && left * 20 <= thick * lined.w;
                    erased += gone;
                    const bool apart = gone && lettersApart(plain, lined);
                    split += apart;
                    if (!apart)
                        std::printf("%s %.0f pt %s '%s': flag %d, %d line pixels left\n", face.name, pt,
                                    touching ? "touching" : "apart", word, ud, left);
                }
    }
    std::printf("underlined words: %d, line erased %.1f %%, letters apart again %.1f %%\n", tried,
                100.0 * erased / tried, 100.0 * split / tried);
    // With 2 faces, 2 sizes, 2 line positions and 16 words, tried is 128, so at least 122 lines
    // must be erased and 116 words come apart.
    EXPECT_GE(erased * 100, tried * 95);
    EXPECT_GE(split * 100, tried * 90);
}
