// Latin letters and digits in the held-out CJK faces (HanaMinA on
// the Big5 set, VL Gothic on the Shift_JIS set, UnDotum on the KS C 5601
// set), read by the classifier's dispatch as type 4: the template engine's
// Latin flow, then the expert rule with the English checker; the VAROZ reader
// is not linked into this program, so its vote is always "no answer" (a
// stand-in to be replaced by the real reader). Each glyph is cut from the page by its ink box,
// as cutting frames a character. The figure is printed; the floor catches a
// broken chain (the glue refuses boxes under 9 pixels a side, so "i", "l",
// "1", "j" and the like are not read at text sizes).
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"
#include "tools/dbbuilder/tests/StartClassifier.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

TEST(LatinInCjkLines, LettersAndDigitsReadAsType4)
{
    const struct {
        CodePage page;
        FontSpec face;
    } sets[] = {
        {CodePage::Big5, {"/usr/share/fonts/truetype/hanazono/HanaMinA.ttf", ""}},
        {CodePage::JIS, {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", ""}},
        {CodePage::KSC, {"/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf", ""}},
    };
    for (const auto& s : sets) {
        ASSERT_TRUE(fs::is_regular_file(s.face.path)) << "run scripts/deps.sh";
        suite::test::Sandbox sandbox;
        ASSERT_EQ(glyphon::dbbuilder::test::startSmallSet(s.page, sandbox), "");
        std::string error;

        GlyphRenderer renderer;
        ASSERT_TRUE(renderer.open(s.face, error)) << error;
        WorkPage work("latin_lines");
        int tried = 0, right = 0;
        for (int size : {32, 40, 48})
            for (const char* p = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"; *p; ++p) {
                BinaryGlyph g;
                RenderStyle style;
                style.pixels = size;
                if (!renderer.hasGlyph(static_cast<char32_t>(*p)) || !renderer.render(static_cast<char32_t>(*p), style, g))
                    continue;
                OCR_CHAR ch = work.place(g);
                ch.nType = 4;
                ch.Code[0] = OCR_CODE_REJECT;
                recognize_one_character(work.image(), &ch, 0);
                ++tried;
                const int answer = -ch.Code[0];
                right += answer > 0 && answer < 128 && same_family(answer, *p);
                if (std::getenv("TEMPLATE_TEST_CONFUSIONS") && !(answer > 0 && answer < 128 && same_family(answer, *p)))
                    std::printf("  %d px '%c' -> %d\n", size, *p, ch.Code[0]);
            }
        close_recognizing_system();
        const double percent = 100.0 * right / tried;
        std::printf("%s, %s: type 4 %d/%d = %.2f %%\n", codePageName(s.page), fs::path(s.face.path).filename().c_str(),
                    right, tried, percent);
        EXPECT_GE(percent, 75.0) << codePageName(s.page);
    }
}

} // namespace
