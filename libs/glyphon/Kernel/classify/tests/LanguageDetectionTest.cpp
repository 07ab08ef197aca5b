// The language-detection engine's loading and the orientation and code-page
// detection of components.
#include "libs/glyphon/Kernel/classify/LanguageDetection.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/classify/tests/TemplateSetFiles.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

using classifytest::TemplateSet;

// A detection set: crossing counts on a 2 x 2 grid for the first expert and
// contour directions on a 2 x 2 grid for the second (4 + 32 features).
TemplateSet detectionSet()
{
    // The grid sizes and the dimension have to agree: 2 x 2 crossing counts give 4 features and 2
    // x 2 cells with 8 directions give 32, together 36. Tests that change one of these numbers
    // alone expect the load to fail.
    TemplateSet s;
    s.dim = 36;
    // Entry i of the order is i, so a vector taken from the engine can be stored as a template
    // record without rearranging it.
    s.order.clear();
    for (int i = 0; i < s.dim; ++i)
        s.order.push_back(static_cast<uint8_t>(i));
    // Classes 0 and 1 are ideographs with positive codes. Classes 2 and 3 are Latin letters,
    // stored as the negated character code: -65 is 'A' and -79 is 'O'.
    s.codes = {500, 501, -65, -79};
    // The bounds are class positions and include both ends: GC covers class 1 and ENG classes 2 to
    // 3. No SC range is given. The second expert's start and width are not written either, since
    // the engine derives them from the first expert's.
    s.ini = {
        {"Feature Dim/feat_dim", "36"}, {"Feature Dim/ExpStart1", "0"},  {"Feature Dim/ExpNum1", "4"},
        {"Class No/Loaded_eng", "4"},   {"Section No/SDF_Hno", "2"},     {"Section No/SDF_Vno", "2"},
        {"Section No/CLL_Hno", "0"},    {"Section No/CLL_Vno", "0"},     {"Section No/T_Hno", "2"},
        {"Section No/T_Vno", "2"},      {"Control Flag/UsePBA", "False"}, {"Control Flag/ExistExperts", "True"},
        {"Range/ENG start", "2"},       {"Range/ENG end", "3"},           {"Range/GC start", "1"},
        {"Range/GC end", "1"},          {"Threshold/ExpTh1", "200"},      {"Threshold/ExpTh2", "1000"},
        {"Threshold/ExpTh11", "200"},   {"Threshold/ExpTh12", "300"},     {"Threshold/ExpTh13", "450"},
        {"Threshold/ExpTh21", "2000"},  {"Threshold/ExpTh22", "1500"},    {"Threshold/ExpTh23", "0"},
    };
    return s;
}

// The detection engine keeps its state in globals, so this fixture clears them after each test.
// Tests load a set through load(), or set the globals by hand where no engine is needed.
class LanguageDetectionTest : public kerneltest::PoolsTest {
protected:
    suite::test::Sandbox sandbox;
    // Initialised from sandbox, which therefore has to be declared before it.
    std::string folder = sandbox.path("comm/");

    void TearDown() override
    {
        // Thresholds, direction tallies and the engine table outlive a test unless they are reset
        // here. The base class is torn down last.
        term_LD_eng();
        std::fill(std::begin(LdInfo), std::end(LdInfo), 0);
        reset_bonus_system_of_RCIFD();
        recog_set_engines(nullptr);
        PoolsTest::TearDown();
    }
    int load(const TemplateSet& set, const char* part, int languageSet)
    {
        // Asking for the set that is already loaded reads no file, so a test that changes the
        // records of a loaded set must call term_LD_eng() before it loads again.
        set.write(sandbox, part);
        return init_LD_eng(languageSet, folder.c_str());
    }
};

TEST_F(LanguageDetectionTest, EachSetReadsItsOwnFiles)
{
    // Sets 16 and 5 share the "eng" files, so the set number and not the file name has to be what
    // the engine reports.
    const struct {
        int set;
        const char* part;
    } cases[] = {{1, "big"}, {2, "gb"}, {3, "gc"}, {4, "jis"}, {8, "ksc"}, {16, "eng"}, {5, "eng"}};
    for (const auto& c : cases) {
        // With the folder emptied, just the files of one part exist. A load that looked for
        // another part's files would fail.
        std::filesystem::remove_all(folder);
        EXPECT_EQ(load(detectionSet(), c.part, c.set), 1) << c.set;
        EXPECT_EQ(GetLDLanguageSet(), c.set);
        EXPECT_EQ(bLDEngineActive, 1);
        EXPECT_EQ(LD_T_DIM, 36);
        EXPECT_EQ(Loaded_LDeng, 4);
        // The second expert starts where the first ends, 0 + 4 = 4, and takes the rest of the
        // vector, 36 - 4 = 32.
        EXPECT_EQ(LD_ExpStart2, 4);
        EXPECT_EQ(LD_ExpNum2, 32);
        // This slot holds ExpTh13, which is 450 in the set.
        EXPECT_EQ(LdInfo[4], 450);
        EXPECT_EQ(ENGstart, 2);
        EXPECT_EQ(SCend, 0);
    }
    // Loaded already: no file is read again.
    std::filesystem::remove_all(folder);
    // Set 5 was the last one loaded by the loop, and the folder is gone, so success here proves
    // that the files are not needed.
    EXPECT_EQ(init_LD_eng(5, folder.c_str()), 1);
    EXPECT_EQ(term_LD_eng(), 1);
    EXPECT_EQ(GetLDLanguageSet(), 0);
    EXPECT_EQ(bLDEngineActive, 0);
}

TEST_F(LanguageDetectionTest, BadSetsLeaveTheLoadedOneInPlace)
{
    // The good set is 16 and the bad ones are asked for as 3, so any trace of a failed load would
    // show in the globals checked below.
    ASSERT_EQ(load(detectionSet(), "eng", 16), 1);
    // Each change breaks one rule. With four classes the highest valid position is 3, so a bound
    // of 4 is refused. An expert of 37 features starting at 0 runs past a vector of 36. The SC
    // range may be left out, but a bound that is present has to be a number. A threshold may not
    // be missing while the experts are switched on.
    const struct {
        const char* name;
        std::function<void(TemplateSet&)> change;
    } cases[] = {
        {"more than 192 features", [](TemplateSet& s) { s.dim = 193; s.order.resize(193); }},
        {"1024 classes", [](TemplateSet& s) { s.codes.assign(1024, 500); s.ini["Class No/Loaded_eng"] = "1024"; }},
        {"feat_dim differs", [](TemplateSet& s) { s.ini["Feature Dim/feat_dim"] = "40"; }},
        {"grid gives another count", [](TemplateSet& s) { s.ini["Section No/T_Hno"] = "3"; }},
        {"Loaded_eng differs", [](TemplateSet& s) { s.ini["Class No/Loaded_eng"] = "5"; }},
        {"missing grid key", [](TemplateSet& s) { s.ini.erase("Section No/SDF_Vno"); }},
        {"range bound past the classes", [](TemplateSet& s) { s.ini["Range/GC end"] = "4"; }},
        {"range bound not a number", [](TemplateSet& s) { s.ini["Range/SC start"] = "x"; }},
        {"missing threshold", [](TemplateSet& s) { s.ini.erase("Threshold/ExpTh23"); }},
        {"expert past the vector", [](TemplateSet& s) { s.ini["Feature Dim/ExpNum1"] = "37"; }},
        {"short templates", [](TemplateSet& s) { s.cutTemplates = 1; }},
    };
    for (const auto& c : cases) {
        TemplateSet s = detectionSet();
        s.dim = 36;
        c.change(s);
        s.write(sandbox, "gc");
        // A refused set must leave the dimension, class count, ranges and active flag of the
        // loaded one untouched, so everything has to be checked before a global is overwritten.
        EXPECT_EQ(init_LD_eng(3, folder.c_str()), -1) << c.name;
        EXPECT_EQ(GetLDLanguageSet(), 16) << c.name;
        EXPECT_EQ(bLDEngineActive, 1) << c.name;
        EXPECT_EQ(LD_T_DIM, 36) << c.name;
        EXPECT_EQ(Loaded_LDeng, 4) << c.name;
        EXPECT_EQ(ENGend, 3) << c.name;
    }
    // A folder that does not exist and a null folder fail in the same way, also without disturbing
    // set 16.
    EXPECT_EQ(init_LD_eng(1, sandbox.path("none/").c_str()), -1);
    EXPECT_EQ(init_LD_eng(1, nullptr), -1);
    EXPECT_EQ(GetLDLanguageSet(), 16);
}

TEST_F(LanguageDetectionTest, RangesAndThresholdsMayBeAbsent)
{
    TemplateSet s = detectionSet();
    for (const char* k : {"GC start", "GC end", "ENG start", "ENG end"})
        s.ini.erase(std::string("Range/") + k);
    s.ini["Control Flag/ExistExperts"] = "true"; // only an upper-case T turns it on
    for (const char* k : {"ExpTh1", "ExpTh2", "ExpTh11", "ExpTh12", "ExpTh13", "ExpTh21", "ExpTh22", "ExpTh23"})
        s.ini.erase(std::string("Threshold/") + k);
    // A marker value. It must survive the load, which shows that absent thresholds are not
    // replaced by zeros when the experts are off.
    LdInfo[4] = 77;
    ASSERT_EQ(load(s, "gc", 3), 1);
    EXPECT_EQ(LD_ExistExperts, 0);
    EXPECT_EQ(LdInfo[4], 77);
    // Every bound 0: class 0 falls into the first range, the common one.
    EXPECT_EQ(GetCodePageByPosition(0), 3);
    // Class 1 lies outside the ranges, which all run from 0 to 0, and so has code page 0. Classes
    // 1 and 2 count as one section because both lie outside, while class 0 is in the first range
    // and differs from them.
    EXPECT_EQ(GetCodePageByPosition(1), 0);
    EXPECT_EQ(be_same_section(1, 2), 1);
    EXPECT_EQ(be_same_section(0, 1), 0);
    EXPECT_EQ(BeMultiLingual(3), 1);
    EXPECT_EQ(BeMultiLingual(1), 0);
}

TEST_F(LanguageDetectionTest, ScoresByKindOfCharacter)
{
    // The engine is not active: the record keeps its first candidate, which
    // alone decides the score.
    const struct {
        // The pairs 280 and 281 under set 4, and 1410 and 1411 under set 8, stand on either side
        // of a boundary: the higher code scores 32 as an ideograph and the lower one 12. Latin
        // letters differ too, with 16 for 'A', 8 for 'E' and 2 for 'O'. Codes 0, -64 and -200
        // score nothing.
        int set, code, score;
    } cases[] = {
        {4, 281, 32}, {4, 280, 12}, {4, 270, 3},   {4, 111, 24},  {4, 100, 1},       {8, 1410, 12},
        {8, 1411, 32}, {1, 1, 32},  {16, -'O', 2}, {16, -'A', 16}, {16, -'E', 8},    {16, -'^', 1},
        {16, -64, 0},  {16, -200, 0}, {16, 0, 0},
    };
    for (const auto& c : cases) {
        // Written directly and not through a load, so the scoring sees a language set while the
        // engine stays inactive. It is put back to 0 after the loop.
        LD_LanguageSet = c.set;
        OCR_CHAR ch{};
        ch.Code[0] = c.code;
        ch.Distance[0] = 5;
        ch.nCandidate = 1;
        int page = -1, distance = -1, unsure = -1;
        EXPECT_EQ(get_score_of_recognition_result(nullptr, &ch, &page, &distance, &unsure), c.score) << c.code;
        EXPECT_EQ(page, 0);
        // A code that scores nothing has its distance raised from 5 to 32767. The reject code -64
        // is left out of this check.
        if (c.score == 0 && c.code != -64) {
            EXPECT_EQ(ch.Distance[0], 32767) << c.code;
        }
    }
    LD_LanguageSet = 0;
}

TEST_F(LanguageDetectionTest, BonusLinksIdeographDirectionsToLatinOnes)
{
    // C and E hold the ideograph and Latin votes for top, right, bottom and left. A direction
    // earns its flag when ideographs read that way and Latin letters read in the next one. The
    // third case wraps round: ideographs to the left link to Latin letters to the top. The votes
    // must also reach a tenth of the total, so 4 votes are enough for 49 components (49 / 10 = 4)
    // but not for 50.
    const struct {
        int C[4], E[4], total;
        int flags[4];
    } cases[] = {
        {{4, 0, 0, 0}, {0, 4, 0, 0}, 8, {1, 0, 0, 0}},
        {{0, 4, 0, 0}, {0, 0, 4, 0}, 8, {0, 1, 0, 0}},
        {{0, 0, 0, 4}, {4, 0, 0, 0}, 8, {0, 0, 0, 1}},
        {{4, 3, 0, 0}, {0, 4, 0, 0}, 11, {0, 0, 0, 0}},  // the next direction reads ideographs too
        {{4, 0, 0, 0}, {0, 4, 0, 0}, 49, {1, 0, 0, 0}},  // 49 / 10 = 4 is not above 4
        {{4, 0, 0, 0}, {0, 4, 0, 0}, 50, {0, 0, 0, 0}},  // too few ideographs on the page
    };
    for (const auto& c : cases) {
        ChineseToTop = c.C[0], ChineseToRight = c.C[1], ChineseToBottom = c.C[2], ChineseToLeft = c.C[3];
        EnglishToTop = c.E[0], EnglishToRight = c.E[1], EnglishToBottom = c.E[2], EnglishToLeft = c.E[3];
        TotalComponent = c.total;
        // Starting at -1 shows that each flag is written, including those that end as 0.
        int f[4] = {-1, -1, -1, -1};
        get_bonus_from_of_RCIFD(&f[0], &f[1], &f[2], &f[3]);
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(f[d], c.flags[d]) << c.total << " direction " << d;
    }
}

// A page with an L-shaped component: it reads differently in each turn.
class ComponentDetectionTest : public LanguageDetectionTest {
protected:
    std::optional<kerneltest::BinaryPage> page;
    seg_component* component = nullptr;

    void SetUp() override
    {
        LanguageDetectionTest::SetUp();
        page.emplace(120, 120);
        // The upright of the L fills columns 20 to 25 and its foot rows 46 to 51. Together they
        // span exactly the component's box.
        page->fill(20, 20, 25, 51);
        page->fill(20, 46, 39, 51);
        component = makeCpnt(20, 20, 39, 51);
    }
    // The vector the engine extracts from the component as it lies.
    std::vector<uint8_t> uprightVector()
    {
        // A set has to be loaded first, because the loaded grids and LD_T_DIM decide what is
        // extracted and how much is copied. The two extract calls fill the global LD_T_feat_fin,
        // so the result is returned as a copy that a later extraction cannot change.
        OCR_CHAR ch{};
        ch.ori_coord = OCR_COORDINATE{component->ox1, component->oy1, component->ox2, component->oy2};
        ch.nType = 1;
        OCR_CHAR_IMAGE image{};
        EXPECT_EQ(char_decode(&page->image, &ch, &image), 1);
        glyphon::classify::ld::extract(&image, 3);
        glyphon::classify::ld::extract(&image, 4);
        return std::vector<uint8_t>(LD_T_feat_fin, LD_T_feat_fin + LD_T_DIM);
    }
    int detect(int scores[4], int& codePage, int& unsure)
    {
        return recognize_component_in_four_direction(&page->image, component, &scores[0], &scores[1], &scores[2],
                                                     &scores[3], &codePage, &unsure);
    }
};

TEST_F(ComponentDetectionTest, AnIdeographReadUprightVotesForTheTop)
{
    // The set is loaded twice. The first load supplies the grids needed to measure the component,
    // and the second brings in the record made from that measurement. Without term_LD_eng()
    // between them the second call would keep the old records.
    TemplateSet s = detectionSet();
    ASSERT_EQ(load(s, "gc", 3), 1);
    s.records[1] = uprightVector(); // class 1: code 501, in the common range
    term_LD_eng();
    ASSERT_EQ(load(s, "gc", 3), 1);
    reset_bonus_system_of_RCIFD();
    int scores[4] = {}, codePage = -1, unsure = -1;
    ASSERT_EQ(detect(scores, codePage, unsure), 1);
    // Read upright, the component equals the record of class 1 exactly. That class has an
    // ideograph code and lies in the GC range, so the vote goes to the top with code page 3.
    EXPECT_EQ(scores[0], 48);
    EXPECT_EQ(codePage, 3);
    EXPECT_EQ(unsure, 0);
    // The page tallies grow by one ideograph and one component, and no Latin direction is counted.
    EXPECT_EQ(ChineseToTop, 1);
    EXPECT_EQ(TotalComponent, 1);
    EXPECT_EQ(EnglishToTop + EnglishToRight + EnglishToBottom + EnglishToLeft, 0);
}

TEST_F(ComponentDetectionTest, OnlyLargeEnoughComponentsAreDecoded)
{
    // Static, because a lambda has to be without captures to serve as a plain function pointer,
    // and so cannot capture a local counter.
    static int decodes;
    decodes = 0;
    // A copy of the default table with one entry replaced, so the other engines stay as they are.
    // TearDown takes the table out again.
    RECOG_ENGINES table = *recog_default_engines();
    table.char_decode = [](const OCR_PAGE_IMAGE*, const OCR_CHAR*, OCR_CHAR_IMAGE*) {
        ++decodes;
        // The failure ends the attempt, so a component that is large enough is counted once and
        // not once for each of the four directions.
        return -2;
    };
    recog_set_engines(&table);
    // Sizes are differences of the box corners. The shorter side must reach 8 and the longer one
    // 16: 8 x 16 passes in either direction, while 7 x 16 fails on the short side and 15 x 15 on
    // the long one.
    const struct {
        int w, h, tried;
    } cases[] = {{8, 16, 1}, {16, 8, 1}, {7, 16, 0}, {15, 15, 0}, {8, 15, 0}};
    for (const auto& c : cases) {
        decodes = 0;
        component->ox2 = component->ox1 + c.w;
        component->oy2 = component->oy1 + c.h;
        // The scores start at 9, so the zero sum below shows that they are cleared even when
        // nothing is recognised.
        int scores[4] = {9, 9, 9, 9}, codePage = -1, unsure = -1;
        EXPECT_EQ(detect(scores, codePage, unsure), 0);
        EXPECT_EQ(decodes, c.tried) << c.w << " x " << c.h;
        EXPECT_EQ(scores[0] + scores[1] + scores[2] + scores[3], 0);
        EXPECT_EQ(codePage, 0);
    }
}

TEST_F(ComponentDetectionTest, AnInactiveEngineNeverVotes)
{
    // The component is large enough here, but no set has been loaded. It gets no score and is not
    // added to the page's total either.
    int scores[4] = {}, codePage = -1, unsure = -1;
    EXPECT_EQ(detect(scores, codePage, unsure), 0);
    EXPECT_EQ(scores[0] + scores[1] + scores[2] + scores[3], 0);
    EXPECT_EQ(TotalComponent, 0);
    OCR_CHAR ch{};
    int d = 0;
    EXPECT_EQ(Detect_codepage_by_greedy_method(nullptr, &ch, 4, &codePage, &d, &unsure), -2);
}

TEST_F(ComponentDetectionTest, ABestDistanceAboveExpTh13Rejects)
{
    TemplateSet s = detectionSet();
    ASSERT_EQ(load(s, "big", 1), 1);
    const std::vector<uint8_t> v = uprightVector();
    // Expert 1 reads 4 features; class 0 is 450 and 451 away from the vector.
    for (int gap : {450, 451}) {
        // Moves the first four features away from the vector until their absolute differences add
        // up to the gap. Each value goes towards its farther end, 0 or 255, so the byte cannot
        // wrap. That leaves room for at least 128 per feature, or 512 in all, which is enough for
        // 451. A feature of 0, for instance, takes 255 of a gap of 450 and leaves 195 to the next
        // one.
        std::vector<uint8_t> t = v;
        int left = gap;
        for (int i = 0; i < 4 && left > 0; ++i) {
            const int room = t[static_cast<size_t>(i)] >= 128 ? t[static_cast<size_t>(i)] : 255 - t[static_cast<size_t>(i)];
            const int step = std::min(room, left);
            t[static_cast<size_t>(i)] = static_cast<uint8_t>(t[static_cast<size_t>(i)] >= 128 ? t[static_cast<size_t>(i)] - step : t[static_cast<size_t>(i)] + step);
            left -= step;
        }
        ASSERT_EQ(left, 0);
        // All four classes get the same record, so the best distance equals the gap whichever
        // class is ranked first.
        for (int c = 0; c < 4; ++c)
            s.records[c] = t;
        term_LD_eng();
        ASSERT_EQ(load(s, "big", 1), 1);
        OCR_CHAR ch{};
        OCR_CHAR chRecord{};
        chRecord.ori_coord = OCR_COORDINATE{component->ox1, component->oy1, component->ox2, component->oy2};
        chRecord.nType = 1;
        OCR_CHAR_IMAGE image{};
        ASSERT_EQ(char_decode(&page->image, &chRecord, &image), 1);
        int codePage = -1, distance = -1, unsure = -1;
        ASSERT_EQ(Detect_codepage_by_greedy_method(&image, &ch, 4, &codePage, &distance, &unsure), 1);
        // ExpTh13 is 450 and the limit is inclusive. At 450 the candidates stay, while at 451 they
        // shrink to the single reject code -64, the code page is 0 and `unsure` keeps the value it
        // came in with.
        if (gap == 450) {
            EXPECT_EQ(ch.nCandidate, 9);
            EXPECT_EQ(ch.Distance[1], 450);
        } else {
            EXPECT_EQ(ch.nCandidate, 1);
            EXPECT_EQ(ch.Code[0], -64);
            EXPECT_EQ(codePage, 0);
            EXPECT_EQ(unsure, -1);
        }
    }
}

} // namespace
