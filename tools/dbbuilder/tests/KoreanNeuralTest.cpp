// Korean look-alike syllables settled by the neural classifier: the first
// code and the next syllables of the candidates, then their hanja, five in
// all, are weighed, and the
// suspect re-check's T re-read replaces a Korean first reading only where the
// neural classifier reads the same.
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/classify/KoreanNeural.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"

#include "tools/dbbuilder/tests/StartClassifier.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

namespace {

using namespace glyphon::dbbuilder;

// The kernel index of a Hangul syllable (its KS X 1001 row and cell).
int kscIndex(char32_t c)
{
    iconv_t cd = iconv_open("EUC-KR", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF), static_cast<char>((c >> 16) & 0xFF), 0};
    char out[4] = {};
    char* ip = in;
    char* op = out;
    size_t il = 4, ol = 4;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || op - out != 2)
        return 0;
    return (static_cast<uint8_t>(out[0]) - 161) * 94 + (static_cast<uint8_t>(out[1]) - 161) + 1;
}

class KoreanNeuralTest : public suite::test::SandboxTest {
protected:
    // Pairs of look-alikes the T classifier mixes up on serif and sans pages.
    struct Pair {
        char32_t drawn, alike;
    };
    // A hanja of like strokes too (디 read 口 in sans faces).
    static constexpr Pair kPairs[] = {{U'면', U'먼'}, {U'재', U'개'}, {U'는', U'논'},
                                      {U'을', U'올'}, {U'엇', U'잇'}, {U'디', U'口'}};
    static constexpr char32_t kOthers[] = {U'울', U'딘', U'던', U'단'};

    void SetUp() override
    {
        faces_ = {{"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", ""},
                  {"/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf", ""}};
        ASSERT_EQ(installedFonts(faces_).size(), faces_.size()) << "run scripts/deps.sh";
        BuildOptions o;
        o.page = CodePage::KSC;
        o.outFolder = sandbox.path("set");
        o.tablesFolder = DBBUILDER_TABLES;
        o.fonts = faces_;
        o.sizes = {40};
        o.variants = false;
        o.neural = true;
        for (const Pair& p : kPairs)
            o.codes.insert(o.codes.end(), {kscIndex(p.drawn), kscIndex(p.alike)});
        for (char32_t c : kOthers)
            o.codes.push_back(kscIndex(c));
        BuildReport report;
        std::string error;
        ASSERT_EQ(buildDatabase(o, report, error), 1) << error;
        ASSERT_EQ(test::startClassifierAlone(o.page, report.classes, o.outFolder, o.outFolder), 1);
        ASSERT_EQ(be_neural_engine_launched(1), 1);
        ASSERT_TRUE(renderer_.open(faces_[0], error)) << error;
    }

    OCR_CHAR drawn(char32_t c, std::vector<int> candidates)
    {
        BinaryGlyph g;
        RenderStyle style;
        style.pixels = 40;
        EXPECT_TRUE(renderer_.render(c, style, g));
        OCR_CHAR ch = page_.place(g);
        ch.nCandidate = static_cast<int>(candidates.size());
        for (size_t k = 0; k < candidates.size(); ++k) {
            ch.Code[k] = candidates[k];
            ch.Distance[k] = 1000 + 10 * static_cast<int>(k);
        }
        return ch;
    }

    std::vector<FontSpec> faces_;
    GlyphRenderer renderer_;
    WorkPage page_{"korean_neural_test"};
};

TEST_F(KoreanNeuralTest, TheNearestOfTheFirstSyllablesGoesInFront)
{
    const int other = kscIndex(kOthers[0]);
    for (const Pair& p : kPairs) {
        const int right = kscIndex(p.drawn), wrong = kscIndex(p.alike);
        ASSERT_GT(right, 0);
        // Second, or third behind a mark a re-check put among the codes.
        for (const std::vector<int>& list : {std::vector<int>{wrong, right, other}, {wrong, -'%', other, right}}) {
            OCR_CHAR ch = drawn(p.drawn, list);
            EXPECT_EQ(settle_korean_by_neural_engine(page_.image(), &ch), 1);
            EXPECT_EQ(ch.Code[0], right);
            EXPECT_EQ(ch.Code[1], wrong); // the first reading stays behind it
        }
        // A right first reading stays.
        OCR_CHAR kept = drawn(p.drawn, {right, wrong, other});
        EXPECT_EQ(settle_korean_by_neural_engine(page_.image(), &kept), 0);
        EXPECT_EQ(kept.Code[0], right);
    }
}

TEST_F(KoreanNeuralTest, TheFirstFiveReadingsAreWeighedSyllablesBeforeHanja)
{
    const int right = kscIndex(kPairs[0].drawn), wrong = kscIndex(kPairs[0].alike);
    const int mouth = kscIndex(kPairs[5].alike);
    std::vector<int> others;
    for (char32_t c : kOthers)
        others.push_back(kscIndex(c));
    // Sixth among syllables: beyond the reach.
    OCR_CHAR far = drawn(kPairs[0].drawn, {wrong, others[0], others[1], others[2], others[3], right});
    EXPECT_EQ(settle_korean_by_neural_engine(page_.image(), &far), 0);
    EXPECT_EQ(far.Code[0], wrong);
    EXPECT_EQ(far.Code[5], right);
    // Fifth syllable behind a hanja: the hanja is passed over for it.
    OCR_CHAR behindHanja = drawn(kPairs[0].drawn, {wrong, mouth, others[0], others[1], others[2], right});
    EXPECT_EQ(settle_korean_by_neural_engine(page_.image(), &behindHanja), 1);
    EXPECT_EQ(behindHanja.Code[0], right);
    EXPECT_EQ(behindHanja.Code[1], wrong);
    EXPECT_EQ(behindHanja.Code[2], mouth);
    // A symbol first: left alone.
    OCR_CHAR symbol = drawn(kPairs[0].drawn, {-'.', right});
    EXPECT_EQ(settle_korean_by_neural_engine(page_.image(), &symbol), 0);
    EXPECT_EQ(symbol.Code[0], -'.');
    EXPECT_EQ(settle_korean_by_neural_engine(page_.image(), nullptr), -2);
}

TEST_F(KoreanNeuralTest, TheSuspectReReadReplacesAKoreanReadingOnlyWhereTheNeuralClassifierAgrees)
{
    for (const Pair& p : kPairs) {
        const int right = kscIndex(p.drawn), wrong = kscIndex(p.alike);
        const OCR_CHAR ch = drawn(p.drawn, {right, wrong});
        EXPECT_TRUE(recheck::rereadMayReplace(page_.image(), &ch, DUDO_CODEPAGE_KSC, right));
        EXPECT_FALSE(recheck::rereadMayReplace(page_.image(), &ch, DUDO_CODEPAGE_KSC, wrong));
        // Other code pages keep the re-read's own rule.
        EXPECT_TRUE(recheck::rereadMayReplace(page_.image(), &ch, DUDO_CODEPAGE_JIS, wrong));
    }
}

} // namespace
