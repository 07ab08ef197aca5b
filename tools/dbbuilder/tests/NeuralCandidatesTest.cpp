// The neural classifier ranks every class the coarse step offers: a set
// whose cluster sets hold every class offers more than the matching stages'
// 3,000, and the classes past them (the rarer ones, at the later
// positions) are still read by the neural step.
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
#include <vector>

namespace {

using namespace glyphon::dbbuilder;

TEST(NeuralCandidates, ClassesPastTheMatchingStagesLimitAreRanked)
{
    int (*volatile neuralRecogniser)(OCR_PAGE_IMAGE*, OCR_CHAR*) = recognize_chinese_character_by_neural_engine;
    ASSERT_NE(neuralRecogniser, nullptr);
    const std::vector<FontSpec> faces = {{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "Noto Sans CJK TC"},
                                         {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "Noto Serif CJK TC"}};
    ASSERT_EQ(installedFonts(faces).size(), faces.size()) << "run scripts/deps.sh";
    constexpr int kPast = 100;
    suite::test::Sandbox sandbox;
    BuildOptions o;
    o.page = CodePage::Big5;
    o.outFolder = sandbox.path("set");
    o.tablesFolder = DBBUILDER_TABLES;
    o.fonts = faces;
    o.sizes = {32};
    o.variants = false;
    o.neural = true;
    o.classLimit = RECOG_MAX_MIDDLE + kPast;
    // Every rendering goes into all its nearest clusters: each cluster set,
    // and so the coarse step's offer, holds every class.
    o.clusterSpread = RECOG_MAX_CLUSTERS;
    BuildReport report;
    std::string error;
    ASSERT_EQ(buildDatabase(o, report, error), 1) << error;
    ASSERT_EQ(report.classes, o.classLimit);
    ASSERT_EQ(test::startClassifierAlone(o.page, report.classes, o.outFolder, o.outFolder), 1);
    ASSERT_EQ(be_neural_engine_launched(1), 1);

    std::vector<ClassEntry> all;
    ASSERT_TRUE(listClasses(o.page, DBBUILDER_TABLES, all, error)) << error;
    GlyphRenderer renderer;
    ASSERT_TRUE(renderer.open(faces[0], error)) << error;
    WorkPage work("neural_candidates_test");
    int tried = 0, read = 0;
    std::vector<int32_t> offered;
    for (int c = RECOG_MAX_MIDDLE; c < report.classes; ++c) {
        const int32_t code = recog_Cname[c];
        const auto e = std::find_if(all.begin(), all.end(), [&](const ClassEntry& x) { return x.code == code; });
        ASSERT_NE(e, all.end());
        BinaryGlyph g;
        RenderStyle style;
        style.pixels = 32;
        if (!renderer.render(e->unicode, style, g))
            continue;
        OCR_CHAR ch = work.place(g);
        ch.nType = RECOG_TYPE_CHINESE;
        ch.recog_method = 2;
        recognize_one_character(work.image(), &ch, 0);
        ++tried;
        read += ch.Code[0] == code;
        // The matching stages still take the first 3,000 of the offer.
        glyphon::classify::groupingOffers(1, &char_image, offered);
        EXPECT_EQ(static_cast<int>(offered.size()), report.classes);
        int32_t count = 0;
        grouping(1, &char_image, &count);
        EXPECT_EQ(count, RECOG_MAX_MIDDLE);
        EXPECT_EQ(std::count(mid_class, mid_class + count, c), 0);
    }
    close_recognizing_system();
    ASSERT_GT(tried, kPast * 9 / 10);
    // The build face at a build size: every class past the limit reads as itself.
    EXPECT_GE(read, tried - 2) << read << " of " << tried;
}

} // namespace
