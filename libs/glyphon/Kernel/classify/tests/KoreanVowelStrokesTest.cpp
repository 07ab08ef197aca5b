// Korean syllables whose vowel stroke the classifier lost, settled by the
// stroke the image shows: syllables rendered at 12 pt and 200 dpi in the
// faces the Korean measures are chosen on, each given a reading and
// candidates as the classifier leaves them on such pages.
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/KoreanVowelStrokes.h"
#include "libs/glyphon/Kernel/classify/tests/KscTestText.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace tk = glyphon::testkit;

using ksc_test::characters;
using ksc_test::syllableIndex;

// Draws syllables on a page, gives each a reading with candidates behind it, and checks what
// settle_korean_vowel_strokes returns and which syllable it puts first. One test renders the ink
// from fonts, another paints it from boxes, and the last passes null pointers. The fixture
// prepares global state that the tests rely on: the database path, the component table loaded from
// that path, and the memory bank. The path has to be set before the table is loaded, and teardown
// undoes these steps in reverse.
class KoreanVowelStrokes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters, because file names are appended to this folder directly.
        folder_ = suite::test::buildDir() + "/share/glyphon/dbase/pkcr/";
        ASSERT_TRUE(std::filesystem::exists(folder_ + "KSC_CPNT.TBL"))
            << "the build makes the recognition databases (target glyphon_recognition_databases)";
        saved_ = recog_dbs_path;
        // The global points into folder_'s own buffer, so folder_ must stay unchanged until
        // TearDown puts the saved pointer back.
        recog_dbs_path = folder_.data();
        ASSERT_EQ(Load_KSC_component_table(), 1);
        mem_init_bank();
    }
    void TearDown() override
    {
        mem_close_bank();
        release_KSC_component_table();
        recog_dbs_path = saved_;
    }

private:
    std::string folder_;
    char* saved_ = nullptr;
};

constexpr int kDpi = 200;

// Each syllable drawn, read as `read` with the syllables of `behind` behind
// it, is read `expected` after the step.
TEST_F(KoreanVowelStrokes, ASyllableTakesTheVowelItsStrokesShow)
{
    // Each character of `behind` becomes one candidate after `read`. `changed` is the return value
    // expected from the step.
    struct Case {
        const char* name;
        const char* drawn;
        const char* read;
        const char* behind;
        const char* expected;
        int changed;
    };
    // In the first case 진 is followed by six syllables, so 전 stands at index 6 with distance 106.
    // It must move to index 0 and push 진 to index 1. Where the expected syllable is not listed at
    // all, the step has to work it out from the reading and the stroke. The cases with 0 guard
    // against strokes of a consonant being taken for the vowel's.
    const Case cases[] = {
        {"ㅓ's stroke lost, the syllable sixth", "전", "진", "친직신칠질전", "전", 1},
        {"ㅓ's stroke lost, the syllable not among them", "전", "진", "친직", "전", 1},
        {"ㅏ's stroke lost, the syllable not among them", "장", "징", "짐정", "장", 1},
        {"ㅏ's stroke lost, no final", "가", "기", "거", "가", 1},
        {"ㅏ read ㅓ", "사", "서", "사", "사", 1},
        {"ㅛ's second stem lost", "용", "옹", "웅", "용", 1},
        {"ㅛ's second stem lost, no final", "요", "오", "우", "요", 1},
        {"ㅣ as read", "진", "진", "전장", "진", 0},
        {"ㄴ's bar touching ㅣ's stem is no stroke of ㅓ", "니", "니", "너나", "니", 0},
        {"ㅌ's bars touching ㅣ's stem", "팅", "팅", "텅탕", "팅", 0},
        {"ㅈ's leg beside ㅣ", "지", "지", "저자", "지", 0},
        {"ㅏ as read", "장", "장", "징정", "장", 0},
        {"ㅓ as read", "어", "어", "아이", "어", 0},
        {"the foot of ㄹ beside ㅗ's stem is no second stem", "로", "로", "료", "로", 0},
        {"ㅗ as read", "공", "공", "굥", "공", 0},
        {"a stroke the image lacks changes nothing", "진", "전", "진", "전", 0},
    };
    for (tk::Font font : {tk::Font::NanumBarunGothic, tk::Font::UnGraphic}) {
        // One syllable per case, in case order, so that glyph i belongs to cases[i]. The spaces
        // yield no glyph of their own, which the count check below relies on.
        std::string text;
        for (const Case& k : cases)
            text += std::string(k.drawn) + " ";
        tk::TextOptions o;
        o.font = font;
        o.dpi = kDpi;
        o.pointSize = 12;
        o.width = 1600;
        o.height = 200;
        o.margin = 20;
        std::optional<tk::TextPage> page = tk::renderText(text, o);
        ASSERT_TRUE(page) << "font missing (scripts/deps.sh installs it)";
        // If the line wrapped or a glyph were missing, the boxes would be paired with the wrong
        // cases.
        ASSERT_EQ(page->glyphs.size(), std::size(cases)) << "the syllables do not fit one line";
        tk::BoundPage bound(page->page, kDpi);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& k = cases[i];
            SCOPED_TRACE(std::string(font == tk::Font::UnGraphic ? "rounded: " : "sans: ") + k.name);
            const tk::GlyphBox& g = page->glyphs[i];
            OCR_CHAR ch{};
            ch.ori_coord = OCR_COORDINATE{g.left, g.top, g.right, g.bottom};
            ch.nType = 1;
            ch.Code[0] = syllableIndex(k.read);
            int n = 1;
            for (const std::string& c : characters(k.behind))
                ch.Code[n++] = syllableIndex(c);
            ch.nCandidate = n;
            // Distances rise by one per rank from 100, so the reading starts as the nearest
            // candidate.
            for (int j = 0; j < n; ++j)
                ch.Distance[j] = 100 + j;
            EXPECT_EQ(settle_korean_vowel_strokes(&bound.image, &ch), k.changed);
            EXPECT_EQ(ch.Code[0], syllableIndex(k.expected));
            // The reading stays among the candidates, behind the new first.
            if (k.changed) {
                // The old reading moves back by one place and is not dropped, even when the new
                // first syllable had to be added.
                EXPECT_EQ(ch.Code[1], syllableIndex(k.read));
            }
        }
    }
}

// Strokes drawn as the faces no measure is chosen on set them, where a
// consonant's stroke meets the vowel: each drawn syllable keeps its reading.
TEST_F(KoreanVowelStrokes, AConsonantsStrokeMeetingTheVowelIsNoVowelStroke)
{
    // Both corners belong to the box, so {17, 1, 19, 31} is a stem three columns wide and 31 rows
    // high.
    struct Box {
        int left, top, right, bottom;
    };
    struct Case {
        const char* name;
        std::vector<Box> ink; // inclusive, in a 24 x 32 character box
        const char* read;
        const char* behind;
    };
    // In the first case the bar of ㄴ ends at column 16 and the stem starts at column 17, so no
    // white column parts them. In the last case the stem of ㅗ fills columns 10 to 11 and 13 to 14,
    // and the white column 12 makes it look like two. Each entry lists as its candidate the
    // syllable a wrong measure would choose.
    const Case cases[] = {
        {"the bar of ㄴ running into ㅣ's stem",
         {{2, 4, 4, 22}, {2, 20, 16, 22}, {17, 1, 19, 31}}, "니", "너"},
        {"the rounded foot of ㄴ turning up before ㅣ's stem",
         {{2, 4, 3, 13}, {4, 13, 4, 15}, {5, 14, 5, 16}, {6, 16, 6, 18}, {7, 18, 7, 20}, {8, 20, 16, 22},
          {17, 1, 19, 31}},
         "니", "너"},
        {"the foot of ㄹ beside ㅗ's stem over the bar",
         {{4, 1, 19, 2}, {17, 1, 19, 8}, {4, 7, 19, 8}, {4, 7, 6, 14}, {4, 13, 19, 14}, {4, 13, 6, 20},
          {11, 14, 13, 20}, {1, 21, 22, 23}},
         "로", "료"},
        {"a white column splitting ㅗ's stem is no pair of stems",
         {{7, 2, 16, 3}, {7, 2, 8, 12}, {15, 2, 16, 12}, {7, 11, 16, 12}, {10, 13, 11, 20}, {13, 13, 14, 20},
          {1, 21, 22, 23}},
         "오", "요"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The ink is shifted by 8 pixels, which leaves white around the character. Its box then
        // runs from 8 to 31 across and from 8 to 39 down, both ends included, which gives the 24 x
        // 32 size.
        tk::BitPage page(64, 48);
        for (const Box& b : k.ink)
            page.fill(b.left + 8, b.top + 8, b.right + 8, b.bottom + 8);
        tk::BoundPage bound(page, kDpi);
        OCR_CHAR ch{};
        ch.ori_coord = OCR_COORDINATE{8, 8, 8 + 23, 8 + 31};
        ch.nType = 1;
        ch.Code[0] = syllableIndex(k.read);
        ch.Code[1] = syllableIndex(k.behind);
        ch.nCandidate = 2;
        // The return value 0 means that the character was left as it was read.
        EXPECT_EQ(settle_korean_vowel_strokes(&bound.image, &ch), 0);
        EXPECT_EQ(ch.Code[0], syllableIndex(k.read));
    }
}

TEST_F(KoreanVowelStrokes, NoCharacterOrPageIsRefused)
{
    // The step reports a missing page or character as -2, while the two measures answer 0, the
    // value for no stroke found.
    OCR_CHAR ch{};
    OCR_PAGE_IMAGE page{};
    EXPECT_EQ(settle_korean_vowel_strokes(nullptr, &ch), -2);
    EXPECT_EQ(settle_korean_vowel_strokes(&page, nullptr), -2);
    EXPECT_EQ(ksc_measure_side_vowel(nullptr, &ch), 0);
    EXPECT_EQ(ksc_measure_vowel_under(&page, nullptr), 0);
}

} // namespace
