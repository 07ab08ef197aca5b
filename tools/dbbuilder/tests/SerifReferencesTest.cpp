// Korean serif syllables against references of their own style: the Korean
// build faces hold no Kai face, so the set that Kai faces fill elsewhere
// takes the serif faces. Syllables whose vowels or initials differ by one
// stroke (지/기, 무/푸, 판/관, 면/먼/던) are built from every build face but
// the serif face Nanum Myeongjo, which is then read at 40 px: measured
// against the primary mean alone (all faces mixed), its thin strokes and
// serifs sat nearer a look-alike's mean than their own.
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"

#include "tools/dbbuilder/tests/StartClassifier.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

const FontSpec kLeftOut{"/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf", ""};

// Syllables made of the initials and vowels that serif faces tell apart by
// one stroke, with no final or with ㄴ or ㅇ.
std::vector<char32_t> lookAlikeSyllables()
{
    const int initials[] = {0, 2, 3, 4, 6, 7, 12, 14, 15, 16, 17}; // ㄱ ㄴ ㄷ ㄸ ㅁ ㅂ ㅈ ㅊ ㅋ ㅌ ㅍ
    const int vowels[] = {0, 1, 4, 5, 8, 13, 18, 20};               // ㅏ ㅐ ㅓ ㅔ ㅗ ㅜ ㅡ ㅣ
    const int finals[] = {0, 4, 21};                                // none, ㄴ, ㅇ
    std::vector<char32_t> out;
    for (int l : initials)
        for (int v : vowels)
            for (int t : finals)
                out.push_back(static_cast<char32_t>(0xAC00 + (l * 21 + v) * 28 + t));
    return out;
}

TEST(SerifReferences, KoreanSerifSyllablesReadALeftOutSerifFace)
{
    ASSERT_TRUE(fs::is_regular_file(kLeftOut.path)) << "run scripts/deps.sh";
    std::vector<ClassEntry> all;
    std::string error;
    ASSERT_TRUE(listClasses(CodePage::KSC, DBBUILDER_TABLES, all, error)) << error;
    const std::vector<char32_t> wanted = lookAlikeSyllables();
    suite::test::Sandbox sandbox;
    BuildOptions o;
    o.page = CodePage::KSC;
    o.outFolder = sandbox.path("set");
    o.tablesFolder = DBBUILDER_TABLES;
    o.neural = false;
    std::vector<ClassEntry> classes;
    for (const ClassEntry& e : all)
        if (std::find(wanted.begin(), wanted.end(), e.unicode) != wanted.end()) {
            o.codes.push_back(e.code);
            classes.push_back(e);
        }
    for (const FontSpec& f : installedFonts(defaultFonts(CodePage::KSC)))
        if (f.path != kLeftOut.path)
            o.fonts.push_back(f);
    ASSERT_GE(o.fonts.size(), 2u) << "run scripts/deps.sh";
    BuildReport report;
    ASSERT_EQ(buildDatabase(o, report, error), 1) << error;
    ASSERT_GT(report.classes, 150);

    ASSERT_EQ(test::startClassifierAlone(CodePage::KSC, report.classes, o.outFolder, o.outFolder, 2), 1);
    GlyphRenderer renderer;
    ASSERT_TRUE(renderer.open(kLeftOut, error)) << error;
    WorkPage work("serif_references_test");
    int tried = 0, top1 = 0;
    for (const ClassEntry& e : classes) {
        BinaryGlyph g;
        RenderStyle style;
        style.pixels = 40;
        if (!renderer.render(e.unicode, style, g) || !WorkPage::fits(g))
            continue;
        OCR_CHAR ch = work.place(g);
        recognize_chinese_character(work.image(), &ch);
        ++tried;
        top1 += ch.Code[0] == e.code;
    }
    close_recognizing_system();
    ASSERT_GT(tried, 150);
    const double p1 = 100.0 * top1 / tried;
    std::printf("%d look-alike syllables of the left-out serif face: top-1 %.1f %%\n", tried, p1);
    // Against the mixed primary mean alone 81.9 %; with the serif set 91.1 %,
    // of clean renderings only 92.3 %.
    EXPECT_GE(p1, 88.0);
}

} // namespace
