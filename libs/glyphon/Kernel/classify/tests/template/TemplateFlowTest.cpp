// The template engine's features, matching and flows on hand-made images and
// template banks: band boundaries, run counting across byte borders, byte
// scaling, the reject rules, the sameness rules, the component check, the
// greedy decisions, partly filled rankings and the Latin flow's skipped
// positions.
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// A packed work image drawn by a predicate on (x, y), w x h pixels from bit 0.
OCR_CHAR_IMAGE drawn(int w, int h, const std::function<bool(int, int)>& black)
{
    OCR_CHAR_IMAGE im{};
    im.coord = {0, 0, w - 1, h - 1};
    im.row_bytes = (w - 1) / 8 + 1;
    im.col_bytes = (h - 1) / 8 + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (black(x, y))
                im.bits[y * im.row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return im;
}

// A ring: the shape every flow case below reads.
OCR_CHAR_IMAGE ring()
{
    return drawn(24, 32, [](int x, int y) {
        const int dx = 2 * x - 23, dy = 2 * y - 31;
        const int r = dx * dx * 16 + dy * dy * 9;
        return r < 16 * 23 * 23 && r > 16 * 13 * 13;
    });
}

class TemplateEngineState : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMiddle_ = mid_class;
        mid_class = middle_.data();
        savedLanguage_ = recog_language;
        ASSERT_EQ(set_global_parameter(172), 1);
        ENG_T_DIM = 172;
        std::fill(eng_t_var, eng_t_var + ENG_MAX_DIM, 10.0f);
        for (int i = 0; i < ENG_MAX_DIM; ++i)
            eng_f_no[i] = static_cast<uint8_t>(i);
        ReorderFeat = 0;
        alfa_flag = 0;
    }
    void TearDown() override
    {
        mid_class = savedMiddle_;
        recog_language = savedLanguage_;
        if (hd_eng > 0)
            mem_free_bank(hd_eng);
        hd_eng = 0;
        Loaded_eng = 0;
        ReorderFeat = 0;
    }

    // The features of the image in template order.
    static std::vector<uint8_t> featuresOf(const OCR_CHAR_IMAGE& image)
    {
        eng_extract_features(&image, 7);
        reorder_features();
        return {eng_T_feat_fin, eng_T_feat_fin + ENG_T_DIM};
    }

    // Puts the classes (code, template) in place as a loaded database would.
    void load(const std::vector<std::pair<int, std::vector<uint8_t>>>& classes)
    {
        if (hd_eng > 0)
            mem_free_bank(hd_eng);
        hd_eng = mem_create_bank("erecog", ENG_T_DIM, static_cast<int>(classes.size()));
        ASSERT_GT(hd_eng, 0);
        for (size_t c = 0; c < classes.size(); ++c) {
            recog_Ename[c] = classes[c].first;
            ASSERT_TRUE(mem_store_bank(hd_eng, static_cast<int>(c), classes[c].second.data(), 1));
        }
        Loaded_eng = static_cast<int32_t>(classes.size());
        get_member_of_variance_dbs();
    }

    // A copy of t with delta added to the features first..first+count-1.
    static std::vector<uint8_t> shifted(std::vector<uint8_t> t, int first, int count, int delta)
    {
        for (int i = first; i < first + count; ++i)
            t[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(t[static_cast<size_t>(i)] + delta, 0, 255));
        return t;
    }

    std::vector<int32_t> middle_ = std::vector<int32_t>(RECOG_MAX_MIDDLE);
    int32_t* savedMiddle_ = nullptr;
    int32_t savedLanguage_ = 0;
};

TEST_F(TemplateEngineState, BandsRunsAndScaling)
{
    // A box 7 pixels wide in 3 column bands: left, left+2, left+4, left+6.
    OCR_CHAR_IMAGE box = drawn(12, 9, [](int x, int) { return x >= 3 && x <= 9; });
    box.coord.left = 3, box.coord.right = 9;
    eng_uniform_segm(3, 2, &box);
    EXPECT_EQ(eng_hor_length, 3);
    EXPECT_EQ(std::vector<int>(eng_hor, eng_hor + 4), (std::vector<int>{3, 5, 7, 9}));
    EXPECT_EQ(std::vector<int>(eng_ver, eng_ver + 3), (std::vector<int>{0, 4, 8}));

    // Runs continue across byte borders; a blank row counts for one average only.
    const struct {
        std::vector<uint8_t> rows; // rows of two bytes
        float cross, midCross;
    } runs[] = {
        {{0xFF, 0x80}, 1.0f, 1.0f},
        {{0xFF, 0x40}, 2.0f, 2.0f},
        {{0xA0, 0x00, 0x00, 0x00, 0xAA, 0x00}, 2.0f, 3.0f}, // 2, 0 and 4 runs
        {{0x00, 0x00, 0x00, 0x00}, 0.0f, 0.0f},
    };
    for (const auto& r : runs) {
        const int last = static_cast<int>(r.rows.size()) / 2 - 1;
        EXPECT_FLOAT_EQ(eng_get_cross_cnt(r.rows.data(), 0, last, 2), r.cross) << int{r.rows[0]} << " " << int{r.rows[1]};
        float mid = -1;
        Mid_get_cross_cnt_V(r.rows.data(), 0, last, 2, 1, &mid);
        EXPECT_FLOAT_EQ(mid, r.midCross) << int{r.rows[0]} << " " << int{r.rows[1]};
    }

    // One run a row and a column, scaled: 300 -> 255, 255.9 -> 255, 254.5 -> 254.
    const OCR_CHAR_IMAGE solid = drawn(8, 8, [](int, int) { return true; });
    SDF_Hno = 1, SDF_Vno = 1, CLL_Hno = 0, CLL_Vno = 0, T_Hno = 0, T_Vno = 0;
    for (const auto& [scale, byte] : {std::pair{300.0f, 255}, {255.9f, 255}, {254.5f, 254}, {0.5f, 0}}) {
        eng_t_var[0] = eng_t_var[1] = scale;
        eng_extract_features(&solid, 7);
        EXPECT_EQ(eng_fin, 2);
        EXPECT_EQ(eng_T_feat_ori[0], byte) << scale;
        EXPECT_EQ(eng_T_feat_ori[1], byte) << scale;
    }
}

TEST_F(TemplateEngineState, FamiliesFillTheVectorInOrder)
{
    const OCR_CHAR_IMAGE image = ring();
    // With the crossing counts off the profiles start at position 0.
    SDF_Hno = 0, SDF_Vno = 0, CLL_Hno = 4, CLL_Vno = 4, T_Hno = 0, T_Vno = 0;
    eng_extract_features(&image, 7);
    EXPECT_EQ(eng_fin, 32);
    const std::vector<uint8_t> profilesAlone(eng_T_feat_ori, eng_T_feat_ori + 32);
    ASSERT_EQ(set_global_parameter(172), 1);
    eng_extract_features(&image, 7);
    EXPECT_EQ(eng_fin, 172);
    EXPECT_EQ(std::vector<uint8_t>(eng_T_feat_ori + 12, eng_T_feat_ori + 44), profilesAlone);
    // The identity order compares the vector as extracted.
    reorder_features();
    EXPECT_EQ(0, std::memcmp(eng_T_feat_fin, eng_T_feat_ori, 172));
    // The contour family alone continues where the first two stopped.
    const std::vector<uint8_t> all(eng_T_feat_ori, eng_T_feat_ori + 172);
    eng_extract_features(&image, 1 | 2);
    EXPECT_EQ(eng_fin, 44);
    eng_extract_features(&image, 4);
    EXPECT_EQ(std::vector<uint8_t>(eng_T_feat_ori, eng_T_feat_ori + 172), all);
    // A blank image has no contour directions.
    const OCR_CHAR_IMAGE blank = drawn(16, 16, [](int, int) { return false; });
    eng_extract_features(&blank, 7);
    EXPECT_TRUE(std::all_of(eng_T_feat_ori + 44, eng_T_feat_ori + 172, [](uint8_t b) { return b == 0; }));
}

TEST_F(TemplateEngineState, RejectRules)
{
    const int32_t th[8] = {200, 1000, 200, 300, 450, 2000, 1500, 0};
    const struct {
        int d1, d2, mode, strict, reject;
    } cases[] = {
        {250, 1750, 4, 0, 0}, {250, 1751, 4, 0, 1}, {100, 2500, 4, 0, 0}, {100, 2501, 4, 0, 1},
        {375, 750, 4, 0, 0},  {375, 751, 4, 0, 1},  {450, 0, 4, 0, 1},    {250, 1751, 2, 1, 1},
        {200, 1000, 3, 0, 0}, {201, 0, 3, 0, 1},    {200, 1001, 3, 0, 1}, {200, 1200, 3, 1, 0},
        {200, 1201, 3, 1, 1}, {451, 0, 1, 0, 1},    {301, 1501, 1, 0, 1}, {301, 1500, 1, 0, 0},
        {201, 2001, 1, 0, 1}, {201, 2200, 1, 1, 0}, {200, 9999, 1, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RejectByErrorCount(c.d1, c.d2, c.mode, c.strict, th), c.reject)
            << c.d1 << ", " << c.d2 << " mode " << c.mode << " strict " << c.strict;
    // A table whose steps do not rise is read without dividing by zero.
    const int32_t flat[8] = {0, 0, 300, 300, 300, 100, 100, 100};
    EXPECT_EQ(RejectByErrorCount(100, 100, 4, 0, flat), 0);
    EXPECT_EQ(RejectByErrorCount(100, 101, 4, 0, flat), 1);
}

TEST_F(TemplateEngineState, SamenessThirdOpinionAndComponents)
{
    const struct {
        int language, a, b, same, third;
    } cases[] = {
        {0, -'O', -'0', 1, 1}, {0, -'l', -'1', 1, 1}, {0, -'I', -'l', 1, 1}, {0, -'a', -'o', 0, 1},
        {0, -'\'', -',', 1, 1}, {0, 150, 151, 0, 0},  {2, 112, 113, 1, 0},  {2, 150, 151, 0, 0},
        {2, 158, 172, 1, 0},   {2, -130, -140, 0, 1}, {0, -130, -140, 0, 0}, {2, 150, -65, 0, 0},
        {2, 3, 279, 1, 0},     {0, 3, 279, 0, 0},
    };
    for (const auto& c : cases) {
        recog_language = c.language;
        EXPECT_EQ(be_same_answer(c.a, c.b), c.same) << c.a << " " << c.b << " on " << c.language;
        EXPECT_EQ(need_the_third_expert(c.language, c.a, c.b), c.third) << c.a << " " << c.b << " on " << c.language;
    }

    const struct {
        int code, components, mismatch;
    } components[] = {{-'i', 1, 1}, {-'i', 2, 0}, {-'j', 1, 1}, {-'%', 1, 0}, {-'%', 3, 0},
                      {-'a', 1, 0}, {-'a', 2, 1}, {150, 1, 0},  {-' ', 2, 0}};
    for (const auto& c : components) {
        seg_component parts[3] = {};
        for (int i = 0; i + 1 < c.components; ++i)
            parts[i].lpNext = &parts[i + 1];
        OCR_CHAR ch{};
        ch.Code[0] = c.code;
        ch.lpCpnt = &parts[0];
        EXPECT_EQ(ComponentNumburNotMatch(&ch), c.mismatch) << c.code << " with " << c.components;
    }
}

TEST_F(TemplateEngineState, GreedyDecisions)
{
    recog_language = 0;
    OCR_CHAR_IMAGE image = ring();
    const std::vector<uint8_t> f = featuresOf(image);
    seg_component one{};
    auto run = [&](int set, int mode) {
        OCR_CHAR ch{};
        ch.lpCpnt = &one;
        char_image = image;
        Recognize_kana_by_greedy_method(&char_image, &ch, set, mode);
        return ch;
    };

    // Agreeing experts that pass: the first expert's code, both distances.
    load({{-'b', shifted(shifted(f, 0, 1, 3), 30, 1, 5)}, {-'d', shifted(f, 0, 172, 40)}});
    OCR_CHAR ch = run(16, 4);
    EXPECT_EQ(ch.Code[0], -'b');
    EXPECT_EQ(ch.Distance[0], 8);
    // Only two classes: the alternating lists hold what they were given.
    ASSERT_EQ(ch.nCandidate, 5);
    EXPECT_EQ((std::vector<int>{ch.Code[1], ch.Code[2], ch.Code[3], ch.Code[4]}),
              (std::vector<int>{-'b', -'b', -'d', -'d'}));

    // A first expert far from everything: one reject.
    load({{-'b', shifted(f, 0, 28, 30)}, {-'d', shifted(f, 0, 28, 40)}});
    ch = run(16, 4);
    EXPECT_EQ(ch.nCandidate, 1);
    EXPECT_EQ(ch.Code[0], -64);
    EXPECT_EQ(ch.Distance[0], 32767);

    // "l" by the first expert, "1" by the second: the same answer, "l" stands.
    load({{-'l', shifted(f, 28, 144, 1)}, {-'1', shifted(f, 0, 28, 1)}});
    ch = run(16, 4);
    EXPECT_EQ(ch.Code[0], -'l');
    EXPECT_EQ(ch.Distance[0], 0);

    // A kana and a Latin letter: no third opinion, a reject; the lists stay.
    load({{150, shifted(f, 28, 144, 3)}, {-'A', shifted(f, 0, 28, 2)}});
    ch = run(16, 4);
    EXPECT_EQ(ch.Code[0], -64);
    ASSERT_EQ(ch.nCandidate, 5);
    EXPECT_EQ((std::vector<int>{ch.Code[1], ch.Code[2], ch.Code[3], ch.Code[4]}), (std::vector<int>{150, -'A', -'A', 150}));

    // "j" needs two components; with one it is replaced by the reject code.
    load({{-'j', f}, {-'d', shifted(f, 0, 172, 40)}});
    ch = run(16, 4);
    EXPECT_EQ(ch.Code[0], -64);
    EXPECT_EQ(ch.Code[1], -'j');

    // With a feature order the greedy method is the kana flow.
    eng_f_no[0] = 1, eng_f_no[1] = 0;
    ReorderFeat = 1;
    OCR_CHAR greedy{}, kana{};
    greedy.lpCpnt = kana.lpCpnt = &one;
    char_image = image;
    Recognize_kana_by_greedy_method(&char_image, &greedy, 16, 4);
    char_image = image;
    Recognize_kana(&char_image, &kana, 16, 4);
    EXPECT_EQ(0, std::memcmp(&greedy, &kana, sizeof greedy));
}

TEST_F(TemplateEngineState, ExpertMatchFallsBackToThePlainMatchExceptInMode4)
{
    recog_language = 2;
    OCR_CHAR_IMAGE image = ring();
    const std::vector<uint8_t> f = featuresOf(image);
    // Expert 1 prefers 150, expert 2 prefers 151; the plain match's best, 149,
    // is the same answer as 150 on a Shift_JIS page.
    load({{150, shifted(f, 28, 144, 3)}, {151, shifted(f, 0, 28, 5)}, {149, shifted(shifted(f, 0, 28, 1), 28, 100, 1)}});
    for (const auto& [mode, code, distance] : {std::tuple{1, 150, 128}, {4, -64, 32767}, {2, 150, 128}}) {
        OCR_CHAR ch{};
        char_image = image;
        Recognize_kana(&char_image, &ch, 11, mode);
        EXPECT_EQ(ch.Code[0], code) << "mode " << mode;
        EXPECT_EQ(ch.Distance[0], distance) << "mode " << mode;
        // Three classes: the answer and three entries of each list at most.
        EXPECT_EQ(ch.nCandidate, 7) << "mode " << mode;
    }
    // The plain match over three classes ranks only those three.
    OCR_CHAR plain{};
    char_image = image;
    Recognize_kana(&char_image, &plain, 11, 0);
    ASSERT_EQ(plain.nCandidate, 3);
    EXPECT_EQ((std::vector<int>{plain.Code[0], plain.Code[1], plain.Code[2]}), (std::vector<int>{149, 151, 150}));
}

TEST_F(TemplateEngineState, LatinFlowSkipsPositions11And63OutsideShiftJis)
{
    OCR_CHAR_IMAGE image = ring();
    const std::vector<uint8_t> f = featuresOf(image);
    std::vector<std::pair<int, std::vector<uint8_t>>> classes;
    for (int c = 0; c < 70; ++c)
        classes.push_back({-(33 + c), shifted(f, 0, 172, 20 + c)});
    classes[11].second = f;
    classes[63].second = f;
    classes[11].first = 150, classes[63].first = 151;
    for (int language : {0, 1, 3, 2}) {
        recog_language = language;
        load(classes);
        OCR_CHAR ch{};
        char_image = image;
        Mid_English(&char_image, &ch);
        ASSERT_EQ(ch.nCandidate, 10);
        const bool proposed = std::any_of(ch.Code, ch.Code + 10, [](int32_t c) { return c == 150 || c == 151; });
        EXPECT_EQ(proposed, language == 2) << "language " << language;
        if (language != 2) {
            EXPECT_EQ(ch.Code[0], -33);
        }
    }
}

} // namespace
