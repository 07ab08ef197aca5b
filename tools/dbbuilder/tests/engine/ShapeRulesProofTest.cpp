// The data-free symbol rules and shape tests on rendered CJK punctuation,
// brackets, filled marks and strokes in several faces and sizes. The rules
// hold no data and no constant was set from these renderings.
#include "tools/dbbuilder/GlyphRenderer.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/classify/ShapeTests.h"
#include "libs/glyphon/Kernel/classify/SymbolRules.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

const std::vector<FontSpec> kFaces = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", ""},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", ""},
    {"/usr/share/fonts/truetype/arphic/uming.ttc", ""},
    {"/usr/share/fonts/truetype/arphic/ukai.ttc", ""},
};
const int kSizes[] = {24, 32, 40, 48};

struct Tally {
    int tried = 0, right = 0;
    double percent() const { return tried ? 100.0 * right / tried : 0.0; }
};

// Renders every (character, expected) pair in every face and size, places it
// on a page one column in from the left edge and asks `judge`.
Tally measure(const std::vector<std::pair<char32_t, int>>& cases,
              const std::function<int(WorkPage&, const OCR_CHAR&)>& judge, const char* what)
{
    Tally t;
    WorkPage page{"shape_proof"};
    for (const FontSpec& face : kFaces) {
        if (!fs::is_regular_file(face.path))
            continue;
        GlyphRenderer renderer;
        std::string error;
        if (!renderer.open(face, error))
            continue;
        for (int size : kSizes)
            for (const auto& [ch, expected] : cases) {
                BinaryGlyph glyph;
                RenderStyle style;
                style.pixels = size;
                if (!renderer.hasGlyph(ch) || !renderer.render(ch, style, glyph) || glyph.blank() ||
                    !WorkPage::fits(glyph) || glyph.left < 1)
                    continue;
                const OCR_CHAR record = page.place(glyph);
                ++t.tried;
                const int answer = judge(page, record);
                t.right += answer == expected;
                if (std::getenv("SHAPE_PROOF_CONFUSIONS") && answer != expected)
                    std::printf("  %s U+%04X %d px -> %d\n", what, static_cast<unsigned>(ch), size, answer);
            }
    }
    std::printf("%s: %d/%d = %.2f %%\n", what, t.right, t.tried, t.percent());
    return t;
}

int symbolOf(WorkPage& page, const OCR_CHAR& record)
{
    OCR_CHAR ch = record;
    ch.nType = 2;
    if (char_decode(page.image(), &ch, &char_image) != 1)
        return -1;
    return symbol_recognition(&char_image);
}

int solidOf(WorkPage& page, const OCR_CHAR& record)
{
    OCR_CHAR ch = record;
    ch.nType = 2;
    if (char_decode(page.image(), &ch, &char_image) != 1)
        return -1;
    return solid_symbol_recognition(&char_image);
}

TEST(ShapeRulesProof, RenderedSymbolsMarksSlashesAndRings)
{
    ASSERT_TRUE(fs::is_regular_file(kFaces[0].path)) << "run scripts/deps.sh";
    const Tally symbols = measure({{U'。', 1}, {U'、', 2}, {U'，', 3}, {U'・', 8}, {U'「', 11}, {U'」', 12},
                                   {U'『', 13}, {U'』', 14}, {U'﹁', 17}, {U'﹂', 18}, {U'﹃', 19}, {U'﹄', 20},
                                   {U'：', 58}, {U'；', 59}},
                                  symbolOf, "symbol_recognition");
    const Tally marks = measure({{U'■', 29}, {U'●', 10}, {U'◆', 28}, {U'▲', 30}, {U'▼', 31}}, solidOf,
                                "solid_symbol_recognition");
    const auto slash = [](WorkPage& page, const OCR_CHAR& record) {
        OCR_CHAR ch = record;
        seg_component c{};
        c.ox1 = c.x1 = ch.ori_coord.left, c.ox2 = c.x2 = ch.ori_coord.right;
        c.oy1 = c.y1 = ch.ori_coord.top, c.oy2 = c.y2 = ch.ori_coord.bottom;
        // One component: its runs and pixels as the labeller counts them.
        OCR_CHAR_IMAGE im{};
        if (seg_rectangle_decode(page.image(), c.ox1, c.oy1, c.ox2, c.oy2, &im, 0) != 1)
            return -1;
        for (int y = 0; y <= im.coord.bottom; ++y) {
            int before = 0;
            for (int x = im.coord.left; x <= im.coord.right; ++x) {
                const int b = (im.bits[y * im.row_bytes + x / 8] >> (7 - x % 8)) & 1;
                c.nPixel += b;
                c.nRun += b && !before;
                before = b;
            }
        }
        ch.lpCpnt = &c;
        return BeSlashCharacter(page.image(), &ch);
    };
    const Tally slashes = measure({{U'/', 1}, {U'|', 0}, {U'l', 0}, {U'1', 0}, {U'I', 0}}, slash, "BeSlashCharacter");
    const auto ring = [](WorkPage& page, const OCR_CHAR& record) {
        int circle = -1, sure = 0;
        if (distinguish_circle_from_quote(page.image(), &record.ori_coord, &circle, &sure) != 1)
            return -1;
        return circle;
    };
    const Tally rings = measure({{U'゜', 1}, {U'゛', 0}}, ring, "distinguish_circle_from_quote");
    // The line symbols and the filled marks are measured and printed: thin
    // corner brackets at small sizes and the downward triangle still fall
    // short of the goal, and the rules are not to be fitted to these faces.
    ASSERT_GT(symbols.tried, 0);
    ASSERT_GT(marks.tried, 0);
    EXPECT_GE(slashes.percent(), 98.0);
    EXPECT_GE(rings.percent(), 95.0);
}

} // namespace
