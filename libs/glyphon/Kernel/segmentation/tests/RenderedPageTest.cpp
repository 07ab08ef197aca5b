// Segmentation on rendered pages: the committed fixtures (made by the test
// kit, so these tests do not depend on installed font versions) and, where
// the fonts are installed, freshly rendered pages.
#include "SegmentTestPage.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/segmentation/WordType.h"
#include "tools/testkit/Sandbox.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace segtest {
namespace {

// What the fixtures hold (see DISABLED_RegenerateFixtures).
constexpr int kParagraphWords = 64;
constexpr int kParagraphCapHeight = 33; // 'H' of Liberation Serif 12 pt at 300 dpi

TextOptions paragraphOptions()
{
    TextOptions o;
    o.font = Font::LiberationSerif;
    o.dpi = 300;
    o.pointSize = 12;
    o.width = 1400;
    o.height = 760;
    o.margin = 60;
    return o;
}

TextOptions japaneseOptions()
{
    TextOptions o;
    o.font = Font::WenQuanYiZenHei;
    o.dpi = 300;
    o.pointSize = 12;
    o.vertical = true;
    o.width = 600;
    o.height = 800;
    o.margin = 60;
    return o;
}

class RenderedPage : public SegmentTest {
protected:
    // Labels, classifies and builds words on the whole page, as block analysis
    // does; mode 0 leaves both gaps free.
    OCR_BLOCK* wordsOf(const OCR_PAGE_IMAGE* image, int width, int height, int dpi, int* direction)
    {
        OCR_PAGE_PARAM p = params(dpi, width, height);
        OCR_BLOCK* block = block_alloc();
        EXPECT_FALSE(OCR_ALLOC_FAILED(block));
        OCR_COORDINATE r{0, 0, width - 1, height - 1};
        EXPECT_EQ(prepare_data_to_get_properword(block, image, &r, &p, 0), 0);
        EXPECT_GE(get_proper_word(direction, block), 0);
        return block;
    }
};

TEST_F(RenderedPage, DISABLED_RegenerateFixtures)
{
    auto para = renderText(sampleParagraph(kParagraphWords), paragraphOptions());
    ASSERT_TRUE(para);
    EXPECT_EQ(para->words, kParagraphWords);
    EXPECT_EQ(para->capHeight, kParagraphCapHeight);
    ASSERT_TRUE(writePbm(fixture("paragraph-12pt-300dpi.pbm"), para->page));
    auto jp = renderText(sampleJapanese(120), japaneseOptions());
    ASSERT_TRUE(jp);
    ASSERT_TRUE(writePbm(fixture("vertical-japanese-12pt-300dpi.pbm"), jp->page));
}

TEST_F(RenderedPage, PresentHeightFollowsTheCapHeight)
{
    auto page = readPbm(fixture("paragraph-12pt-300dpi.pbm"));
    ASSERT_TRUE(page);
    BoundPage bound(*page, 300);
    OCR_PAGE_PARAM p = params(300, page->width, page->height);
    OCR_BLOCK* block = block_alloc();
    OCR_COORDINATE r{0, 0, page->width - 1, page->height - 1};
    ASSERT_EQ(GetTextComponentOfImage(&bound.image, &r, &p, block, 1), 1);
    analysis_cpnt(block->lpCpnt[OCR_BLK_CPNT], &block->PageParam);
    const int ph = get_present_high(block->lpCpnt[OCR_BLK_CPNT], &block->PageParam);
    EXPECT_NEAR(ph, kParagraphCapHeight, 0.15 * kParagraphCapHeight) << "analysis " << block->PageParam.present_high;
    free_seg_data(block);
}

TEST_F(RenderedPage, WordsOfAParagraph)
{
    auto page = readPbm(fixture("paragraph-12pt-300dpi.pbm"));
    ASSERT_TRUE(page);
    BoundPage bound(*page, 300);
    page_dir = -1;
    OCR_BLOCK* block = wordsOf(&bound.image, page->width, page->height, 300, &page_dir);
    const int words = countWords(block->lpWord);
    EXPECT_NEAR(words, kParagraphWords, 0.1 * kParagraphWords);
    EXPECT_EQ(get_page_dir_from_segmentation(), 0);
    EXPECT_EQ(block->lpCpnt[OCR_BLK_CPNT], nullptr);
    for (seg_Word* w = block->lpWord; w; w = w->lpNext)
        for (seg_component* c = w->lpCpnt; c; c = c->lpNext)
            EXPECT_EQ(c->lpNext2, c->lpNext);
    cal_linediff(0, block);
    // Baselines 75 pixels apart, letters about 33 high: the gap between lines is 30..50.
    EXPECT_GT(get_line_gap_from_segmentation(), 25);
    EXPECT_LT(get_line_gap_from_segmentation(), 55);
    free_seg_data(block);
}

TEST_F(RenderedPage, VerticalJapaneseGivesVerticalPageDirection)
{
    auto page = readPbm(fixture("vertical-japanese-12pt-300dpi.pbm"));
    ASSERT_TRUE(page);
    BoundPage bound(*page, 300);
    page_dir = -1;
    OCR_BLOCK* block = wordsOf(&bound.image, page->width, page->height, 300, &page_dir);
    EXPECT_EQ(get_page_dir_from_segmentation(), 1);
    free_seg_data(block);
}

TEST_F(RenderedPage, RotatedParagraphReadsItsAngle)
{
    auto page = readPbm(fixture("paragraph-12pt-300dpi.pbm"));
    ASSERT_TRUE(page);
    for (double degrees : {2.0, -2.0, 0.5}) {
        BitPage turned = rotatePage(*page, degrees);
        BoundPage bound(turned, 300);
        OCR_COORDINATE r{0, 0, turned.width - 1, turned.height - 1};
        float angle = 99;
        ASSERT_EQ(CalRegionSkewAngle(bound.info.get(), &r, &angle, 1), 1) << degrees;
        EXPECT_NEAR(angle * 57.296, degrees, 0.2) << degrees;
        angle = 99;
        ASSERT_EQ(CalRegionSkewAngle(bound.info.get(), &r, &angle, 0), 1) << degrees;
        EXPECT_NEAR(angle * 57.296, degrees, 0.2) << "undecided direction " << degrees;
    }
}

TEST_F(RenderedPage, BufferSkewIsReportedInWholeTurnDegrees)
{
    auto page = readPbm(fixture("paragraph-12pt-300dpi.pbm"));
    ASSERT_TRUE(page);
    BitPage turned = rotatePage(*page, -0.5);
    OCR_COORDINATE r{0, 0, turned.width - 1, turned.height};
    float degrees = 0;
    ASSERT_EQ(DCOCR_GetSkewAngle(turned.bits.data(), turned.rowBytes, turned.height, 300, &r, 0, 1, &degrees, 1), 1);
    EXPECT_NEAR(degrees, 359.5, 0.2);
    // The same page with white and black swapped reads only when told to invert.
    std::vector<uint8_t> inverted(turned.bits);
    for (uint8_t& b : inverted)
        b = static_cast<uint8_t>(~b);
    ASSERT_EQ(DCOCR_GetSkewAngle(inverted.data(), turned.rowBytes, turned.height, 300, &r, 1, 1, &degrees, 1), 1);
    EXPECT_NEAR(degrees, 359.5, 0.2);
    EXPECT_EQ(DCOCR_GetSkewAngle(inverted.data(), turned.rowBytes, turned.height, 300, &r, 2, 1, &degrees, 1), -2);
    EXPECT_EQ(DCOCR_GetSkewAngle(nullptr, turned.rowBytes, turned.height, 300, &r, 0, 1, &degrees, 1), -2);
    // A blank buffer has no angle.
    std::vector<uint8_t> blank(turned.bits.size(), 0);
    EXPECT_EQ(DCOCR_GetSkewAngle(blank.data(), turned.rowBytes, turned.height, 300, &r, 0, 1, &degrees, 1), -2);
    EXPECT_EQ(degrees, 0.0f);
}

TEST_F(RenderedPage, ProjectionAgreesOnLevelAndTurnedText)
{
    auto page = readPbm(fixture("paragraph-12pt-300dpi.pbm"));
    ASSERT_TRUE(page);
    for (double degrees : {0.0, 1.5}) {
        BitPage turned = rotatePage(*page, degrees);
        BoundPage bound(turned, 300);
        OCR_COORDINATE r{0, 0, turned.width - 1, turned.height - 1};
        float angle = 99;
        ASSERT_EQ(CalRegionSkewAngleByProjection(bound.info.get(), &r, &angle), 1);
        EXPECT_NEAR(angle * 57.296, degrees, 0.3) << degrees;
    }
}

TEST_F(RenderedPage, DocumentSkewOnTheEnlargedCopy)
{
    auto page = readPbm(fixture("paragraph-12pt-300dpi.pbm"));
    ASSERT_TRUE(page);
    BitPage turned = rotatePage(*page, 2.0);
    BoundPage bound(turned, 300);
    set_attribute(5, bound.info->Attri, 1);
    // A rectangle over the text part of the page, in page coordinates.
    OCR_COORDINATE r{40, 40, turned.width - 41, turned.height - 41};
    float angle = 0;
    ASSERT_EQ(DetectSkewAngleofDocument(bound.info.get(), &r, &angle, 0, 0), 1);
    EXPECT_NEAR(angle * 57.296, 2.0, 0.2);
    // Nothing of the working copy stays behind.
    for (int h = 1; h < MEM_BANK_HANDLES; ++h) {
        if (AllocatedHandle[h] == 1) {
            EXPECT_STRNE(handle_table[h].szName, "Dest_temp");
        }
    }
}

TEST_F(RenderedPage, FreshlyRenderedPagesWhenFontsAreInstalled)
{
    // Whole A4 pages at 300 dpi, with a little noise.
    for (auto [f, degrees] : {std::pair{Font::DejaVuSans, 2.0}, std::pair{Font::LiberationSans, -2.0}}) {
        TextOptions o;
        o.font = f;
        o.rotationDegrees = degrees;
        o.noise = 0.0005;
        auto tp = renderText(sampleParagraph(400, 3), o);
        if (!tp)
            FAIL() << "font not installed (scripts/deps.sh installs it)";
        EXPECT_GT(tp->words, 300);
        BoundPage bound(tp->page, 300);
        OCR_COORDINATE r{0, 0, tp->page.width - 1, tp->page.height - 1};
        float angle = 0;
        ASSERT_EQ(CalRegionSkewAngle(bound.info.get(), &r, &angle, 1), 1);
        EXPECT_NEAR(angle * 57.296, degrees, 0.2);
    }
}

// Korean text, straight and turned, measured from the page's words as block
// analysis measures it before it turns the components: a word is a few
// syllables, whose ink leans across the line from one glyph to the next (a
// vowel stroke at the right, a final consonant below), and Korean words end
// alike (다, 는, 에); a straight page of serif syllables read as turned by most
// of a degree, vertical or horizontal, and every line was then cut across.
TEST_F(RenderedPage, KoreanLinesReadTheirAngle)
{
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "이 문서는 자주 묻는 질문과 답을 모은 것입니다 설치한 프로그램이 없으면 먼저 "
                "패키지를 받아야 합니다 그런 다음 설정을 바꾸고 다시 시작하면 됩니다 "
                "저작권자로부터 허가받은 파생저작물을 복사하고 배포할 수 있다는 점을 "
                "제외하면 소프트웨어재단이 승인한 번역본에 포함되었습니다 ";
    struct Case {
        Font font;
        double points;
        bool vertical;
        std::vector<double> turns;
    };
    // A turned page of small sans syllables breaks into too many words of one
    // or two syllables (which do not vote) for the vote to count; it is
    // measured straight and at half a degree.
    const Case cases[] = {{Font::UnBatang, 10.5, true, {0.0, 1.0, -0.5}},
                          {Font::NanumMyeongjo, 10.5, false, {0.0, 1.0, -0.5}},
                          {Font::NanumGothic, 9, false, {0.0, -0.5}}};
    for (const Case& c : cases)
        for (double degrees : c.turns) {
            SCOPED_TRACE(testing::Message() << fontPath(c.font) << " " << c.points << " pt"
                                            << (c.vertical ? " vertical, " : ", ") << degrees << " degrees");
            TextOptions o;
            o.font = c.font;
            o.pointSize = c.points;
            o.vertical = c.vertical;
            o.rotationDegrees = degrees;
            auto tp = renderText(text, o);
            if (!tp)
                FAIL() << "font not installed (scripts/deps.sh installs it)";
            BoundPage bound(tp->page, 300);
            page_dir = -1;
            OCR_BLOCK* block = wordsOf(&bound.image, tp->page.width, tp->page.height, 300, &page_dir);
            change_for_skew(block->lpWord);
            float beta = 99;
            EXPECT_EQ(word_detect_skew_angle_of_paper(&beta, block->lpWord, &block->PageParam), 100);
            // The same turn as the renderer's (clockwise positive).
            EXPECT_NEAR(beta, degrees, 0.2);
            free_seg_data(block);
        }
}

TEST(TextPageKit, GroundTruthBoxesHoldTheInk)
{
    TextOptions o;
    o.width = 800;
    o.height = 300;
    o.margin = 20;
    auto tp = renderText("Hello page", o);
    if (!tp)
        FAIL() << "font not installed (scripts/deps.sh installs it)";
    EXPECT_EQ(tp->words, 2);
    ASSERT_EQ(tp->glyphs.size(), 9u);
    EXPECT_EQ(tp->glyphs[0].code, U'H');
    EXPECT_EQ(tp->glyphs[0].bottom - tp->glyphs[0].top + 1, tp->capHeight);
    EXPECT_EQ(tp->glyphs[5].word, 1);
    long long inside = 0;
    for (const GlyphBox& b : tp->glyphs)
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                inside += tp->page.get(x, y);
    EXPECT_EQ(inside, tp->page.blackCount());
    // PBM round trip.
    const suite::test::Sandbox sandbox;
    const std::string path = sandbox.path("kit.pbm");
    ASSERT_TRUE(writePbm(path, tp->page));
    auto back = readPbm(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bits, tp->page.bits);
    std::remove(path.c_str());
    EXPECT_FALSE(readPbm(path));
}

} // namespace
} // namespace segtest
