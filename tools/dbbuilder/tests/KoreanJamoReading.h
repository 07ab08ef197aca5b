// Test support: a rendered Korean syllable as the jamo pass meets it on a
// page (its 8-connected pieces as the character's components) and what the
// pass makes of a doubtful reading of it.
#pragma once

#include "tools/dbbuilder/GlyphRenderer.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace glyphon::dbbuilder::test {

// The 8-connected pieces of a rendered glyph as the character's components,
// in the order of their left edges (as a line's components come).
inline std::vector<seg_component> componentsOf(const BinaryGlyph& g)
{
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < g.width && y < g.height &&
               ((g.bits[static_cast<size_t>(y) * g.rowBytes + x / 8] >> (7 - x % 8)) & 1);
    };
    std::vector<int> label(static_cast<size_t>(g.width) * g.height, 0);
    std::vector<seg_component> out;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            if (!ink(x, y) || label[static_cast<size_t>(y) * g.width + x])
                continue;
            seg_component c{};
            c.ox1 = c.ox2 = x;
            c.oy1 = c.oy2 = y;
            std::vector<std::pair<int, int>> stack{{x, y}};
            label[static_cast<size_t>(y) * g.width + x] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                c.ox1 = std::min(c.ox1, px), c.ox2 = std::max(c.ox2, px);
                c.oy1 = std::min(c.oy1, py), c.oy2 = std::max(c.oy2, py);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (ink(px + dx, py + dy) && !label[static_cast<size_t>(py + dy) * g.width + px + dx]) {
                            label[static_cast<size_t>(py + dy) * g.width + px + dx] = 1;
                            stack.emplace_back(px + dx, py + dy);
                        }
            }
            c.x1 = c.ox1, c.x2 = c.ox2, c.y1 = c.oy1, c.y2 = c.oy2;
            out.push_back(c);
        }
    std::stable_sort(out.begin(), out.end(), [](const seg_component& a, const seg_component& b) { return a.ox1 < b.ox1; });
    for (size_t i = 0; i + 1 < out.size(); ++i)
        out[i].lpNext = &out[i + 1];
    return out;
}

// What the pass makes of a doubtful reading `read` of the syllable `drawn`
// rendered at `pixels` in the face (its pieces as the character's components).
inline int rereadRendering(WorkPage& page, const std::string& face, char32_t drawn, int pixels, int read)
{
    GlyphRenderer renderer;
    std::string error;
    EXPECT_TRUE(std::filesystem::is_regular_file(face)) << face << ": run scripts/deps.sh";
    if (!renderer.open(FontSpec{face, ""}, error)) {
        ADD_FAILURE() << error;
        return 0;
    }
    BinaryGlyph g;
    RenderStyle style;
    style.pixels = pixels;
    if (!renderer.render(drawn, style, g)) {
        ADD_FAILURE() << face << " draws no " << static_cast<uint32_t>(drawn);
        return 0;
    }
    OCR_CHAR ch = page.place(g);
    std::vector<seg_component> parts = componentsOf(g);
    ch.lpCpnt = parts.data();
    ch.nCandidate = 10;
    for (int k = 0; k < 10; ++k)
        ch.Code[k] = 2000 + k;
    ch.Code[0] = read;
    set_attribute(KSC_FUZZY_ATTRIBUTE, ch.attri, 1);
    recognize_ksc_similar_character(page.image(), &ch, 1);
    return ch.Code[0];
}

} // namespace glyphon::dbbuilder::test
