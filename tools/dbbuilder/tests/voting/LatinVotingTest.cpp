// The vote of the three Latin readers (the template engine's Latin flow, the
// English checker and the VAROZ reader) on letters and digits in the CJK
// faces held out of every set (HanaMinA on the Big5 set, VL Gothic on the
// Shift_JIS set, UnDotum on the KS C 5601 set), each glyph cut by its ink box
// as cutting frames a character. Its own program: naming the VAROZ reader
// links it in, and start-up then needs the VAROZ files, which every set the
// builder makes carries. The figures are printed; the floors catch a broken
// vote. With TEMPLATE_TEST_CONFUSIONS set, each miss prints the three
// readers' own answers.
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"
#include "libs/glyphon/Kernel/classify/VarozEngine.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/Kernel/classify/EnglishChecker.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

// The readers the vote reaches through weak references; naming them here
// links them in.
int (*volatile varozCreate)(const char*, int) = CreateEngine;
int (*volatile varozRead)(VAROZ_REQUEST*, int, VAROZ_ANSWER*, int) = ReadCharImage;
int (*volatile templateReader)(OCR_CHAR_IMAGE*, OCR_CHAR*, int, int) = Recognize_kana;

TEST(LatinVoting, ThreeReadersOnLettersAndDigitsInCjkFaces)
{
    ASSERT_NE(varozCreate, nullptr);
    ASSERT_NE(varozRead, nullptr);
    ASSERT_NE(templateReader, nullptr);
    const struct {
        CodePage page;
        FontSpec face;
    } sets[] = {
        {CodePage::Big5, {"/usr/share/fonts/truetype/hanazono/HanaMinA.ttf", ""}},
        {CodePage::JIS, {"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", ""}},
        {CodePage::KSC, {"/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf", ""}},
    };
    int allTried = 0, allRight = 0, allSure = 0, allSureWrong = 0;
    for (const auto& s : sets) {
        ASSERT_TRUE(fs::is_regular_file(s.face.path)) << "run scripts/deps.sh";
        suite::test::Sandbox sandbox;
        BuildOptions o;
        o.page = s.page;
        o.outFolder = sandbox.path("set");
        o.commonFolder = sandbox.path("comm");
        o.tablesFolder = DBBUILDER_TABLES;
        o.sizes = {32};
        o.variants = false;
        o.classLimit = 40;
        o.detectorClasses = 20;
        BuildReport report;
        std::string error;
        ASSERT_EQ(buildDatabase(o, report, error), 1) << error;
        OCR_DBS_CTRL ctrl{};
        ctrl.nCodePage = ctrl.nDisplayCodePage = languageOf(s.page);
        ctrl.nCharSet = report.classes;
        ctrl.nFeatureDim = 128;
        ctrl.nRecognitionSpeed = 5;
        ctrl.nGroupNum = 3;
        std::snprintf(ctrl.szRecogPath, sizeof ctrl.szRecogPath, "%s/", o.outFolder.c_str());
        std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s/", o.commonFolder.c_str());
        close_recognizing_system();
        ASSERT_EQ(init_recognizing_system(&ctrl), 1) << codePageName(s.page);

        GlyphRenderer renderer;
        ASSERT_TRUE(renderer.open(s.face, error)) << error;
        WorkPage work("latin_voting");
        int tried = 0, right = 0, sure = 0, sureWrong = 0;
        for (int size : {32, 40, 48})
            for (const char* p = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"; *p; ++p) {
                BinaryGlyph g;
                RenderStyle style;
                style.pixels = size;
                if (!renderer.hasGlyph(static_cast<char32_t>(*p)) || !renderer.render(static_cast<char32_t>(*p), style, g) ||
                    !WorkPage::fits(g))
                    continue;
                OCR_CHAR ch = work.place(g);
                ch.nType = 4;
                int confidence = 0;
                const int answer = recognize_english_by_voting(work.image(), &ch, 0, 1, &confidence);
                const bool ok = answer > 0 && answer < 128 && same_family(answer, *p);
                ++tried;
                right += ok;
                sure += confidence == 32;
                sureWrong += confidence == 32 && answer > 0 && answer < 128 && answer != 64 && !ok;
                if (std::getenv("TEMPLATE_TEST_CONFUSIONS") && !ok) {
                    // Each reader's own answer on the same decoding.
                    OCR_CHAR again = work.place(g);
                    again.nType = 4;
                    if (char_decode(work.image(), &again, &char_image) != 1)
                        continue;
                    OCR_CHAR_IMAGE image = char_image;
                    const int checker = check_English(0, 1, &image);
                    int similarity = 0;
                    const int varoz = VAROZ(&image, &similarity);
                    again.Code[0] = OCR_CODE_REJECT;
                    templateReader(&image, &again, 14, 0);
                    std::printf("  %d px '%c' -> %d (confidence %d): template %d, checker %d, VAROZ %d\n", size, *p,
                                answer, confidence, -again.Code[0], checker, varoz);
                }
            }
        close_recognizing_system();
        std::printf("%s, %s: vote right %d/%d = %.2f %%, confidence 32 on %d, of them wrong %d\n", codePageName(s.page),
                    fs::path(s.face.path).filename().c_str(), right, tried, 100.0 * right / tried, sure, sureWrong);
        allTried += tried, allRight += right, allSure += sure, allSureWrong += sureWrong;
    }
    std::printf("all: vote right %.2f %% of %d, confidence-32 answers wrong %.2f %% of %d\n",
                100.0 * allRight / allTried, allTried, allSure ? 100.0 * allSureWrong / allSure : 0.0, allSure);
    EXPECT_GE(allRight * 100, allTried * 85);
    EXPECT_LE(allSureWrong * 100, allSure);
}

} // namespace
