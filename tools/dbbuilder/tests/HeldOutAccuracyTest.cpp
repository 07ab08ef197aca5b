// Accuracy on faces held out of every database: a 300-class subset of each
// CJK code page (its first ideographs; Korean: its first syllables), built as the default build builds (every build face, size and
// stroke variant), reads the held-out sans face Droid Sans Fallback (Korean:
// UnDotum) at 40 px.
// The same sets' neural databases read the same renderings through the
// neural classifier (the method the re-check sets on a character).
// The full sets are measured by bench/glyphon-accuracy.
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include "tools/dbbuilder/tests/StartClassifier.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

const FontSpec kDroid{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", ""};
// Droid Sans Fallback draws no Hangul syllables: Korean is read in UnDotum.
const FontSpec kUnDotum{"/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf", ""};

// One code page per test: each builds its own subset, so a loaded parallel
// run spreads the four builds instead of stacking them in one time-out.
class HeldOutAccuracy : public ::testing::TestWithParam<CodePage> {};

TEST_P(HeldOutAccuracy, ThreeHundredClassSubsetsReadDroidSansFallback)
{
    // The engine table reaches the neural recogniser by a weak reference:
    // naming it links it into this program, as the kernel SDK does.
    int (*volatile neuralRecogniser)(OCR_PAGE_IMAGE*, OCR_CHAR*) = recognize_chinese_character_by_neural_engine;
    ASSERT_NE(neuralRecogniser, nullptr);
    ASSERT_TRUE(fs::is_regular_file(kDroid.path) && fs::is_regular_file(kUnDotum.path)) << "run scripts/deps.sh";
    const CodePage page = GetParam();
    {
        suite::test::Sandbox sandbox;
        BuildOptions o;
        o.page = page;
        o.outFolder = sandbox.path("set");
        o.tablesFolder = DBBUILDER_TABLES;
        o.neural = true;
        // 300 classes from the first ideograph (JIS) or syllable (KSC) on.
        const int first = page == CodePage::JIS ? 281 : page == CodePage::KSC ? 1411 : 1;
        std::vector<ClassEntry> all;
        std::string error;
        ASSERT_TRUE(listClasses(page, DBBUILDER_TABLES, all, error)) << error;
        for (const ClassEntry& e : all)
            if (e.code >= first && o.codes.size() < 300)
                o.codes.push_back(e.code);
        BuildReport report;
        ASSERT_EQ(buildDatabase(o, report, error), 1) << error;

        // With the expansion sets, as the set's description says.
        ASSERT_EQ(test::startClassifierAlone(page, report.classes, o.outFolder, o.outFolder, 2), 1);
        EXPECT_EQ(be_neural_engine_launched(1), 1) << codePageName(page);

        std::vector<int32_t> codes(recog_Cname, recog_Cname + report.classes);
        GlyphRenderer renderer;
        const FontSpec& face = page == CodePage::KSC ? kUnDotum : kDroid;
        ASSERT_TRUE(renderer.open(face, error)) << error;
        WorkPage work("accuracy_test");
        // The small-set recogniser on the same database, in statistics mode.
        const std::string primary = o.outFolder + "/QxNeural.dbs";
        ASSERT_EQ(LoadNeuralDatabase(primary.c_str(), &hSmlNeuralDBS), 1);
        int tried = 0, top1 = 0, top10 = 0, neural = 0, small = 0;
        BinaryGlyph lastGlyph;
        for (const ClassEntry& e : all) {
            if (std::find(codes.begin(), codes.end(), e.code) == codes.end() || !renderer.hasGlyph(e.unicode))
                continue;
            BinaryGlyph g;
            RenderStyle style;
            style.pixels = 40;
            if (!renderer.render(e.unicode, style, g))
                continue;
            lastGlyph = g;
            OCR_CHAR ch = work.place(g);
            recognize_chinese_character(work.image(), &ch);
            ++tried;
            top1 += ch.Code[0] == e.code;
            top10 += amongCandidates(ch, e.code, 10);
            OCR_CHAR viaNeural = work.place(g);
            viaNeural.nType = RECOG_TYPE_CHINESE;
            viaNeural.recog_method = 2;
            recognize_one_character(work.image(), &viaNeural, 0);
            neural += viaNeural.Code[0] == e.code;
            OCR_CHAR viaSmall = work.place(g);
            viaSmall.eval_status = e.code;
            work.image()->mode = RECOG_EVAL_MODE;
            recognize_chinese_character_by_small_set_neural_engine(work.image(), &viaSmall);
            work.image()->mode = 0;
            if (viaSmall.Code[0] == e.code) {
                ++small;
                EXPECT_EQ(viaSmall.eval_status, 0) << e.code;
            }
        }
        // A character 7 pixels high is too small for the neural recogniser;
        // at 8 x 8 it is classified (a corner of the last rendering).
        const struct {
            int height;
            bool rejected;
        } sizes[] = {{7, true}, {8, false}};
        for (const auto& size : sizes) {
            OCR_CHAR part = work.place(lastGlyph);
            part.ori_coord.right = part.ori_coord.left + 8;
            part.ori_coord.bottom = part.ori_coord.top + size.height;
            part.nType = RECOG_TYPE_CHINESE;
            part.recog_method = 2;
            recognize_one_character(work.image(), &part, 0);
            EXPECT_EQ(part.Code[0] == -64 && part.nCandidate == 1, size.rejected) << size.height;
        }
        close_recognizing_system();
        ASSERT_GT(tried, 200) << codePageName(page);
        const double p1 = 100.0 * top1 / tried, p10 = 100.0 * top10 / tried, pn = 100.0 * neural / tried,
                     ps = 100.0 * small / tried;
        std::printf("%s, %d classes, %s 40 px: top-1 %.1f %%, top-10 %.1f %%, neural top-1 %.1f %% (small-set path %.1f %%)\n",
                    codePageName(page), tried, fs::path(face.path).filename().c_str(), p1, p10, pn, ps);
        EXPECT_GE(p1, 97.0) << codePageName(page);
        EXPECT_GE(p10, 99.0) << codePageName(page);
        EXPECT_GE(pn, 97.0) << codePageName(page);
        EXPECT_GE(ps, 97.0) << codePageName(page);
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, HeldOutAccuracy,
                         ::testing::Values(CodePage::GB, CodePage::Big5, CodePage::JIS, CodePage::KSC),
                         [](const ::testing::TestParamInfo<CodePage>& info) { return std::string(codePageName(info.param)); });

} // namespace
