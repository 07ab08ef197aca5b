// Letters a scan broke in two: read together, they are one letter again;
// real brackets and marks beside small letters stay what they are.
#include "libs/glyphon/latin/driver/BrokenLetters.h"
#include "libs/glyphon/latin/driver/RecognitionDriver.h"
#include "libs/glyphon/latin/engine/EngineInterface.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"

#include <initializer_list>
#include <string>

namespace {

using glyphon::testkit::Font;
using ocntest::codeReadAt;

class BrokenLettersTest : public suite::test::SandboxTest {
protected:
    void SetUp() override { ASSERT_EQ(QX_InitialDUVADSystem(55, sandbox.path("dbs/").c_str()), 1); }
    void TearDown() override { QX_TerminateDUVADSystem(); }
};

TEST(BrokenLetters, SmallLetterReadings)
{
    for (uint16_t c : std::initializer_list<uint16_t>{'a', 'c', 'e', 'm', 'n', 'o', 'r', 's', 't', 'u', 'v', 'w', 'x',
                                                      'z', 'O', 'C', 0xE9})
        EXPECT_TRUE(ocn::smallLetterReading(c)) << c;
    for (uint16_t c :
         std::initializer_list<uint16_t>{0, '(', ')', '<', '>', '\\', 'M', 'H', 'J', 'l', 'i', '1', 'b', ',', 0xD7})
        EXPECT_FALSE(ocn::smallLetterReading(c)) << c;
}

// Every o of a page has its thin top and bottom cut through right of the
// middle of the letter, as a worn photocopy leaves it: two components, a
// "c" and a ")" each of the letter's height. Each reads as its letter
// again; the words' real brackets, commas and full stops stay.
TEST_F(BrokenLettersTest, ALetterBrokenInTwoIsReadAsOne)
{
    std::string text;
    for (int k = 0; k < 3; ++k)
        text += "The cook took a good look (at the moon), so no one knew how poor the wood was. "
                "Rooms for two or four, coats and boots (not shoes) go on the floor. ";
    struct Case {
        Font font;
        const char* name;
    };
    for (const Case& c : {Case{Font::LiberationSerif, "Liberation Serif"}, Case{Font::DejaVuSerif, "DejaVu Serif"}}) {
        glyphon::testkit::TextOptions o;
        o.font = c.font;
        o.pointSize = 10;
        o.width = 2300;
        o.height = 500;
        o.margin = 80;
        auto page = glyphon::testkit::renderText(text, o);
        ASSERT_TRUE(page) << "font not installed (scripts/deps.sh installs it): " << c.name;
        // The cut: two columns right of the letter's middle blanked over its
        // top and bottom quarters of rows, as the wear takes the thin top and
        // bottom of a serif o.
        int cuts = 0;
        for (const auto& g : page->glyphs) {
            if (g.code != U'o')
                continue;
            const int w = g.right - g.left + 1, h = g.bottom - g.top + 1;
            const int x0 = g.left + w / 2, x1 = x0 + 1;
            for (int y = g.top; y <= g.bottom; ++y) {
                if (y >= g.top + h / 4 && y <= g.bottom - h / 4)
                    continue;
                for (int x = x0; x <= x1; ++x)
                    page->page.set(x, y, false);
            }
            ++cuts;
        }
        ASSERT_GT(cuts, 40);
        OCN_PAGE_IMAGE image{static_cast<uint32_t>(page->page.width),
                             static_cast<uint32_t>(page->page.height),
                             static_cast<uint32_t>(page->page.rowBytes),
                             1,
                             300,
                             300,
                             page->page.bits.data()};
        OCN_BLOCK* block = ocn_block_alloc();
        block->box = {0, 0, static_cast<int16_t>(image.width - 1), static_cast<int16_t>(image.height - 1)};
        ASSERT_EQ(OCN_ProcessBlock(0x10000 | 0x100, &image, block, OCN_LANG_ENGLISH), 1);
        int os = 0, osRead = 0;
        std::string misses;
        for (const auto& g : page->glyphs) {
            const uint16_t got = codeReadAt(block, g);
            if (g.code == U'o') {
                ++os;
                osRead += got == 'o';
            } else if (g.code == U'(' || g.code == U')' || g.code == U',' || g.code == U'.') {
                if (got != g.code)
                    misses += " " + std::string(1, static_cast<char>(g.code)) + "->" +
                        std::string(1, got > 32 && got < 127 ? static_cast<char>(got) : '?');
            }
        }
        std::printf("%s: %d of %d broken o read as o\n", c.name, osRead, os);
        EXPECT_GE(osRead * 10, os * 9) << c.name;
        EXPECT_TRUE(misses.empty()) << c.name << ": marks beside the letters misread:" << misses;
        ocn_block_free(block);
    }
}

} // namespace
