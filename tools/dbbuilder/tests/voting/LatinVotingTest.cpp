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
#include "tools/dbbuilder/tests/StartClassifier.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/LatinInCjk.h"
#include "libs/glyphon/Kernel/classify/VarozEngine.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"
#include "libs/glyphon/Kernel/classify/EnglishChecker.h"
#include "libs/glyphon/Kernel/recheck/TwoReadings.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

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
        ASSERT_EQ(glyphon::dbbuilder::test::startSmallSet(s.page, sandbox), "");
        std::string error;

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

// The lonely-character check of the inline English weighing asks the vote
// about a Latin reading lying on a CJK character that is not settled: a
// voted thin letter ('l') whose box matches no component of the CJK
// reading and that is no clone stays Latin-like, not English; a component
// match or a clone makes it English, and a wide letter ('m') is English.
TEST(LatinVoting, AThinVotedLetterIsOnlyLatinLike)
{
    ASSERT_NE(varozCreate, nullptr);
    const FontSpec face{"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf", ""};
    ASSERT_TRUE(fs::is_regular_file(face.path)) << "run scripts/deps.sh";
    suite::test::Sandbox sandbox;
    ASSERT_EQ(glyphon::dbbuilder::test::startSmallSet(CodePage::JIS, sandbox), "");
    GlyphRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(face, error)) << error;
    WorkPage work("thin_voted_letter");
    const struct {
        char letter;
        uint32_t flags;
        uint32_t english; // WCF_ENGLISH or WCF_LATIN_LIKE expected
    } cases[] = {
        {'l', 0, WCF_LATIN_LIKE},
        {'l', WCF_CPNT_MATCH, WCF_ENGLISH},
        {'l', WCF_CLONE, WCF_ENGLISH},
        {'m', 0, WCF_ENGLISH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " flags " + std::to_string(c.flags));
        BinaryGlyph g;
        RenderStyle style;
        style.pixels = 40;
        ASSERT_TRUE(renderer.render(static_cast<char32_t>(c.letter), style, g));
        OCR_CHAR ch = work.place(g);
        ch.nType = 4;
        WORK_CHAR kernel{}; // an unsettled ideograph under the letter
        kernel.code = 3000;
        kernel.link = 0;
        WORK_CHAR latin{};
        latin.char_ = &ch;
        latin.code = -c.letter;
        latin.ascii = c.letter;
        latin.link = 0;
        latin.flags = c.flags;
        latin.rect[0] = ch.ori_coord.left, latin.rect[1] = ch.ori_coord.top;
        latin.rect[2] = ch.ori_coord.right, latin.rect[3] = ch.ori_coord.bottom;
        WORK_WORD none{};
        ASSERT_EQ(DoubleCheckLonelyCharacter(&latin, 1, &none, 0, &kernel, 1, work.image()), 1);
        ASSERT_TRUE(latin.flags & WCF_VOTED) << "the vote read the letter as itself";
        EXPECT_TRUE(latin.flags & WCF_AGREED);
        EXPECT_EQ(latin.flags & (WCF_ENGLISH | WCF_LATIN_LIKE), c.english);
    }
    close_recognizing_system();
}

} // namespace
