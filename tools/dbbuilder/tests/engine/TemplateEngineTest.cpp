// The template engine on sets the builder makes: printable ASCII read by the
// Latin flow in faces held out of every set (DejaVu Sans, Liberation Serif),
// kana read by the kana flows (the multi-expert one with the neural small set)
// in Droid Sans Fallback and HanaMinA, jamo read
// by the greedy flow in UnDotum; and a set built twice is the same bytes.
//
// The figures are printed; the checks are floors that catch a broken engine
// or set. They lie below what the engine is meant to reach (97 % Latin and
// kana, 95 % jamo): with features measured inside the ink box, solid bars
// ("-", "_", "|", ".", "l") are one shape, and a kana or jamo stands only when
// the first expert's 28 features agree with the rest of the vector. The
// sets also hold the orientation detector's ideographs, which the kana and
// jamo subsets take in (a first expert's ideograph the second expert does
// not confirm is a reject), and the detector's distance scale, a quarter of
// the finest, which coarsens every feature.
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/KoreanTable.h"
#include "tools/dbbuilder/TemplateSet.h"
#include "tools/dbbuilder/WorkPage.h"
#include "tools/dbbuilder/tests/KoreanJamoReading.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/LanguageDetection.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

const FontSpec kDejaVuSans{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""};
const FontSpec kLiberationSerif{"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", ""};
const FontSpec kDroid{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", ""};
const FontSpec kHanaMinA{"/usr/share/fonts/truetype/hanazono/HanaMinA.ttf", ""};
const FontSpec kUnDotum{"/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf", ""};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class TemplateEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sandbox_ = std::make_unique<suite::test::Sandbox>(); }
    static void TearDownTestSuite() { sandbox_.reset(); }
    static std::string folderOf(CodePage page) { return sandbox_->path(std::string(codePageName(page)) + "/"); }

    void SetUp() override
    {
        saved_ = mid_class;
        mid_class = middle_.data();
    }
    void TearDown() override { mid_class = saved_; }

    // Builds the set as the default build makes it (every build face, size
    // and stroke), once a program run, and loads it.
    void load(CodePage page)
    {
        folder_ = folderOf(page);
        if (!fs::exists(folder_)) {
            TemplateOptions o;
            o.page = page;
            o.tablesFolder = DBBUILDER_TABLES;
            fs::create_directories(folder_);
            std::vector<std::string> files;
            TemplateReport report;
            std::string error;
            ASSERT_EQ(buildTemplateSet(o, folder_, files, report, error,
                                       [&](const std::string& line) { std::printf("%s: %s\n", codePageName(page), line.c_str()); }),
                      1)
                << codePageName(page) << ": " << error;
        }
        recog_comm_path = folder_.data();
        recog_language = languageOf(page);
        // The engine's start-up sets the code page before the template load.
        SetCodeParameter(recog_language, recog_language);
        ASSERT_EQ(eng_load_database(), 1) << codePageName(page);
    }

    // Renders ch in face at size and decodes it as the readers do.
    bool decode(GlyphRenderer& renderer, char32_t ch, int size, OCR_CHAR& record)
    {
        BinaryGlyph glyph;
        RenderStyle style;
        style.pixels = size;
        if (!renderer.hasGlyph(ch) || !renderer.render(ch, style, glyph) || !WorkPage::fits(glyph))
            return false;
        record = page_.place(glyph);
        record.nType = 4;
        return char_decode(page_.image(), &record, &char_image) == 1;
    }

    static std::unique_ptr<suite::test::Sandbox> sandbox_;
    std::vector<int32_t> middle_ = std::vector<int32_t>(RECOG_MAX_MIDDLE);
    int32_t* saved_ = nullptr;
    std::string folder_;
    WorkPage page_{"template_test"};
};

std::unique_ptr<suite::test::Sandbox> TemplateEngineTest::sandbox_;

TEST_F(TemplateEngineTest, HeldOutLatinIsReadOnEverySet)
{
    for (const FontSpec& f : {kDejaVuSans, kLiberationSerif})
        ASSERT_TRUE(fs::is_regular_file(f.path)) << "run scripts/deps.sh";
    for (CodePage page : {CodePage::Big5, CodePage::GB, CodePage::JIS, CodePage::KSC, CodePage::Latin}) {
        ASSERT_NO_FATAL_FAILURE(load(page));
        for (const FontSpec& face : {kDejaVuSans, kLiberationSerif}) {
            GlyphRenderer renderer;
            std::string error;
            ASSERT_TRUE(renderer.open(face, error)) << error;
            int tried = 0, right = 0;
            for (int size : {20, 24, 28, 32, 36, 40, 44, 48})
                for (int c = 33; c <= 126; ++c) {
                    OCR_CHAR ch{};
                    if (!decode(renderer, static_cast<char32_t>(c), size, ch))
                        continue;
                    Mid_English(&char_image, &ch);
                    ++tried;
                    right += be_same_answer(ch.Code[0], -c);
                    if (std::getenv("TEMPLATE_TEST_CONFUSIONS") && !be_same_answer(ch.Code[0], -c))
                        std::printf("  %d px '%c' -> %d\n", size, c, ch.Code[0]);
                }
            const double p = 100.0 * right / tried;
            std::printf("%s, %s: Mid_English %d/%d = %.2f %%\n", codePageName(page),
                        fs::path(face.path).filename().c_str(), right, tried, p);
            EXPECT_GE(p, 80.0) << codePageName(page) << " " << face.path;
        }
    }
}

TEST_F(TemplateEngineTest, HeldOutKanaAreReadByBothKanaFlows)
{
    for (const FontSpec& f : {kDroid, kHanaMinA})
        ASSERT_TRUE(fs::is_regular_file(f.path)) << "run scripts/deps.sh";
    ASSERT_NO_FATAL_FAILURE(load(CodePage::JIS));
    std::vector<ClassEntry> all;
    std::string error;
    ASSERT_TRUE(listClasses(CodePage::JIS, DBBUILDER_TABLES, all, error)) << error;
    // The multi-expert flow's last expert: the neural classifier's small set,
    // built as the default build makes it. The flow reaches the neural
    // reader by a weak reference; naming it links it in.
    int (*volatile neuralReader)(OCR_CHAR_IMAGE*, OCR_CHAR*) = Recognize_kana_by_neural_engine;
    ASSERT_NE(neuralReader, nullptr);
    {
        BuildOptions o;
        o.page = CodePage::JIS;
        o.tablesFolder = DBBUILDER_TABLES;
        BuildReport report;
        ASSERT_EQ(buildNeuralSmallSet(o, folder_, report, error), 1) << error;
        ASSERT_EQ(InitNeuralEngine(), 1);
        ASSERT_EQ(LoadNeuralDatabase((folder_ + "nn_jis.dbs").c_str(), &hSmlNeuralDBS), 1);
    }
    for (const FontSpec& face : {kDroid, kHanaMinA}) {
        GlyphRenderer renderer;
        ASSERT_TRUE(renderer.open(face, error)) << error;
        struct Flow {
            const char* name;
            int (*run)(OCR_CHAR_IMAGE*, OCR_CHAR*, int, int);
            int mode;
            int tried = 0, right = 0, wrong = 0;
            int agreedRejects = 0, agreedRejectsRight = 0, disagreements = 0; // of the rejects
        } flows[] = {{"Recognize_kana", Recognize_kana, 1},
                     {"greedy", Recognize_kana_by_greedy_method, 4},
                     {"multi-expert", Recognize_kana_by_multi_experts, 5}};
        for (int size : {24, 32, 40, 48})
            for (const ClassEntry& e : all) {
                if (e.code < 112 || e.code > 280)
                    continue;
                OCR_CHAR ch{};
                if (!decode(renderer, e.unicode, size, ch))
                    continue;
                const OCR_CHAR_IMAGE image = char_image;
                for (Flow& flow : flows) {
                    char_image = image;
                    OCR_CHAR r = ch;
                    flow.run(&char_image, &r, 11, flow.mode);
                    ++flow.tried;
                    if (r.Code[0] == OCR_CODE_REJECT) {
                        // Candidates 1 and 2 are the two experts' first
                        // answers: the neural expert is asked only where they
                        // agree and the reject rule refused them.
                        if (flow.mode >= 4 && r.nCandidate > 2 && be_same_answer(r.Code[1], r.Code[2])) {
                            ++flow.agreedRejects;
                            flow.agreedRejectsRight += be_same_answer(r.Code[1], e.code) != 0;
                        } else if (flow.mode >= 4 && r.nCandidate > 2) {
                            ++flow.disagreements;
                        }
                        continue;
                    }
                    (be_same_answer(r.Code[0], e.code) ? flow.right : flow.wrong) += 1;
                    if (std::getenv("TEMPLATE_TEST_CONFUSIONS") && !be_same_answer(r.Code[0], e.code))
                        std::printf("  %s %d px %04X (%d) -> %d\n", flow.name, size, static_cast<unsigned>(e.unicode),
                                    e.code, r.Code[0]);
                }
            }
        for (const Flow& flow : flows) {
            const double right = 100.0 * flow.right / flow.tried, wrong = 100.0 * flow.wrong / flow.tried;
            std::printf("%s, %s: right %.2f %%, wrong accepts %.2f %% of %d", flow.name,
                        fs::path(face.path).filename().c_str(), right, wrong, flow.tried);
            if (flow.mode >= 4)
                std::printf("; rejects: experts disagree %d, agree but refused %d (%d of them right)", flow.disagreements,
                            flow.agreedRejects, flow.agreedRejectsRight);
            std::printf("\n");
            EXPECT_GE(right, 80.0) << flow.name << " " << face.path;
            EXPECT_LE(wrong, 1.0) << flow.name << " " << face.path;
        }
        // The neural expert breaks the greedy flow's ties: it reads at least as many.
        EXPECT_GE(flows[2].right, flows[1].right) << face.path;
    }
    FreeNeuralDatabase(hSmlNeuralDBS);
    hSmlNeuralDBS = -1;
    TermNeuralEngine();
}

TEST_F(TemplateEngineTest, HeldOutJamoAreReadByTheGreedyFlow)
{
    ASSERT_TRUE(fs::is_regular_file(kUnDotum.path)) << "run scripts/deps.sh";
    ASSERT_NO_FATAL_FAILURE(load(CodePage::KSC));
    std::vector<ClassEntry> all;
    for (int k = 0; k <= 50; ++k)
        all.push_back({283 + k, static_cast<char32_t>(0x3131 + k)});
    std::string error;
    GlyphRenderer renderer;
    ASSERT_TRUE(renderer.open(kUnDotum, error)) << error;
    int tried = 0, right = 0;
    for (int size : {24, 32, 40, 48})
        for (const ClassEntry& e : all) {
            if (e.code < 283 || e.code > 333)
                continue;
            OCR_CHAR ch{};
            if (!decode(renderer, e.unicode, size, ch))
                continue;
            Recognize_kana_by_greedy_method(&char_image, &ch, 16, 4);
            ++tried;
            right += ch.Code[0] == e.code;
            if (std::getenv("TEMPLATE_TEST_CONFUSIONS") && ch.Code[0] != e.code)
                std::printf("  %d px %d -> %d (%d %d / %d %d)\n", size, e.code, ch.Code[0], ch.Code[1], ch.Distance[1],
                            ch.Code[2], ch.Distance[2]);
        }
    const double p = 100.0 * right / tried;
    std::printf("jamo, UnDotum: greedy %d/%d = %.2f %%\n", right, tried, p);
    EXPECT_GE(p, 55.0);
}

// The jamo pass asks the template engine for each jamo of a doubtful
// syllable. A final ㄹ read as ㄹ stands where the syllable was read with ㅁ:
// both are flat on top, and the ㅁ/ㅂ shape votes had made ㅁ of it (들 read
// 듬 stayed 듬). A drawn ㅁ keeps its reading. Build faces at 10.5 and 9 pt.
TEST_F(TemplateEngineTest, JamoPassTakesTheTemplatesRieulForAFinal)
{
    ASSERT_NO_FATAL_FAILURE(load(CodePage::KSC));
    const std::string tables = sandbox_->path("pkcr/");
    fs::create_directories(tables);
    std::string error;
    ASSERT_EQ(writeKoreanComponentTable(DBBUILDER_TABLES, tables + "KSC_CPNT.TBL", error), 1) << error;
    char* saved = recog_dbs_path;
    std::string folder = tables;
    recog_dbs_path = folder.data();
    release_KSC_component_table();
    const std::string gothic = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
    const std::string myeongjo = "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf";
    const struct {
        const std::string& face;
        int pixels;
        char32_t drawn;
        char32_t read;
    } cases[] = {
        {gothic, 44, U'들', U'듬'}, {gothic, 44, U'을', U'음'}, {gothic, 38, U'길', U'김'},
        {gothic, 38, U'일', U'임'}, {myeongjo, 44, U'들', U'듬'}, {gothic, 44, U'듬', U'듬'},
    };
    const auto code = [](char32_t syllable) {
        // Kernel index of a Hangul syllable: its row of the component table.
        const int initial = (static_cast<int>(syllable) - 0xAC00) / 588;
        const int vowel = (static_cast<int>(syllable) - 0xAC00) % 588 / 28;
        const int final = (static_cast<int>(syllable) - 0xAC00) % 28;
        static const int initials[] = {283, 284, 286, 289, 290, 291, 299, 300, 301, 303,
                                       304, 305, 306, 307, 308, 309, 310, 311, 312};
        static const int finals[] = {0,   283, 284, 285, 286, 287, 288, 289, 291, 292, 293, 294, 295, 296,
                                     297, 298, 299, 300, 302, 303, 304, 305, 306, 308, 309, 310, 311, 312};
        for (const auto& row : KSC_COMPONENT_TBL)
            if (row[2] == initials[initial] && row[3] == 313 + vowel && row[4] == finals[final])
                return static_cast<int>(row[0]);
        return 0;
    };
    ASSERT_EQ(Load_KSC_component_table(), 1);
    for (const auto& c : cases) {
        ASSERT_TRUE(fs::is_regular_file(c.face)) << c.face << ": run scripts/deps.sh";
        const int drawn = code(c.drawn), read = code(c.read);
        ASSERT_GT(drawn, 0);
        ASSERT_GT(read, 0);
        EXPECT_EQ(glyphon::dbbuilder::test::rereadRendering(page_, c.face, c.drawn, c.pixels, read), drawn)
            << c.face << " " << c.pixels << " px: drawn " << drawn << ", read " << read;
    }
    release_KSC_component_table();
    recog_dbs_path = saved;
}

TEST_F(TemplateEngineTest, ASetBuiltTwiceIsTheSameBytes)
{
    TemplateOptions o;
    o.page = CodePage::KSC;
    o.tablesFolder = DBBUILDER_TABLES;
    o.sizes = {32};
    o.searchSizes = {40};
    o.variants = false;
    std::string folders[2] = {sandbox_->path("twice-1/"), sandbox_->path("twice-2/")};
    for (const std::string& folder : folders) {
        fs::create_directories(folder);
        std::vector<std::string> files;
        TemplateReport report;
        std::string error;
        ASSERT_EQ(buildTemplateSet(o, folder, files, report, error), 1) << error;
        ASSERT_EQ(files.size(), 5u);
    }
    for (const std::string& name : templateFileNames(CodePage::KSC)) {
        const std::string a = readAll(folders[0] + name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, readAll(folders[1] + name)) << name;
    }
}

TEST_F(TemplateEngineTest, ValidIdeographsAndCityKeywordsLoadWithTheSet)
{
    // A small Big5 set with its common folder: the valid ideographs come
    // from its own classifier, the city keywords from the code page.
    BuildOptions o;
    o.page = CodePage::Big5;
    o.outFolder = sandbox_->path("valid/dudo");
    o.commonFolder = sandbox_->path("valid/pccrcomm");
    o.tablesFolder = DBBUILDER_TABLES;
    o.sizes = {32};
    o.variants = false;
    o.classLimit = 80;
    o.detectorClasses = 20;
    o.checker.sizes = {32};
    o.checker.variants = false;
    o.templates.sizes = {32};
    o.templates.searchSizes = {40};
    o.templates.variants = false;
    BuildReport report;
    std::string error;
    // The build starts and closes the set's classifier, which frees the
    // classifier's arrays: the fixture's interest array is put back after it.
    mid_class = saved_;
    const int built = buildDatabase(o, report, error);
    saved_ = mid_class;
    mid_class = middle_.data();
    ASSERT_EQ(built, 1) << error;
    // Every line fits the kernel's INI reader.
    std::ifstream ini(o.commonFolder + "/info_big.ini", std::ios::binary);
    for (std::string line; std::getline(ini, line);)
        EXPECT_LT(line.size(), 128u) << line;

    folder_ = o.commonFolder + "/";
    recog_comm_path = folder_.data();
    recog_language = 0;
    SetCodeParameter(0, 0);
    ASSERT_EQ(eng_load_database(), 1);
    EXPECT_GT(ValidKanjiNum, 0);
    EXPECT_LE(ValidKanjiNum, 127);
    std::vector<ClassEntry> all;
    ASSERT_TRUE(listClasses(CodePage::Big5, DBBUILDER_TABLES, all, error)) << error;
    for (int i = 0; i < ValidKanjiNum; ++i)
        EXPECT_TRUE(ValidKanji[i] >= 1 && ValidKanji[i] <= all[79].code) << ValidKanji[i];
    // 市 區 縣 省 村 郡 鄉 鎮 路 街 號 (町 is not in Big5).
    EXPECT_EQ(CityKeywordNum, 11);
    for (char32_t u : {U'市', U'號'}) {
        const auto e = std::find_if(all.begin(), all.end(), [&](const ClassEntry& c) { return c.unicode == u; });
        ASSERT_NE(e, all.end());
        EXPECT_NE(std::find(CityKeyword, CityKeyword + CityKeywordNum, e->code), CityKeyword + CityKeywordNum);
    }
}

} // namespace

namespace {

// The orientation detector on the Latin set's English files: held-out Latin
// glyphs, read in four turns, sum their scores per turn as a page does.
TEST_F(TemplateEngineTest, HeldOutLatinReadsUprightForTheDetector)
{
    ASSERT_TRUE(fs::is_regular_file(kDejaVuSans.path)) << "run scripts/deps.sh";
    ASSERT_NO_FATAL_FAILURE(load(CodePage::Latin));
    ASSERT_EQ(init_LD_eng(16, folder_.c_str()), 1);
    GlyphRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(kDejaVuSans, error)) << error;
    long long totals[4] = {};
    int tried = 0, voted = 0, withPage = 0, english = 0;
    reset_bonus_system_of_RCIFD();
    for (int size : {40, 48})
        for (int c = 33; c <= 126; ++c) {
            BinaryGlyph glyph;
            RenderStyle style;
            style.pixels = size;
            if (!renderer.hasGlyph(static_cast<char32_t>(c)) || !renderer.render(static_cast<char32_t>(c), style, glyph) ||
                !WorkPage::fits(glyph))
                continue;
            const OCR_CHAR record = page_.place(glyph);
            seg_component component{};
            component.ox1 = component.x1 = record.ori_coord.left;
            component.ox2 = component.x2 = record.ori_coord.right;
            component.oy1 = component.y1 = record.ori_coord.top;
            component.oy2 = component.y2 = record.ori_coord.bottom;
            int s[4] = {}, codePage = 0, unsure = 1;
            ++tried;
            voted += recognize_component_in_four_direction(page_.image(), &component, &s[0], &s[1], &s[2], &s[3],
                                                           &codePage, &unsure);
            for (int d = 0; d < 4; ++d)
                totals[d] += s[d];
            withPage += codePage != 0;
            english += codePage == 16;
        }
    term_LD_eng();
    std::printf("detector on held-out Latin: %d components, %d voted, totals %lld %lld %lld %lld, code page 16 on %d of %d\n",
                tried, voted, totals[0], totals[1], totals[2], totals[3], english, withPage);
    // The set's scale puts good readings below the vote distance of 1000:
    // components vote and name their code page.
    for (int d = 1; d < 4; ++d)
        EXPECT_GT(totals[0], 2 * totals[d]) << d;
    EXPECT_GT(voted, tried / 3);
    EXPECT_EQ(english, withPage);
    EXPECT_GT(withPage, tried / 3);
}

// The set of both Chinese code pages: its "Range" groups give each class its
// code page, and ideographs only one of the pages holds, rendered in faces
// held out of every set, are read for that page.
TEST_F(TemplateEngineTest, BothChinesePagesSetNamesEachPage)
{
    for (const FontSpec& f : {kDroid, kHanaMinA})
        ASSERT_TRUE(fs::is_regular_file(f.path)) << "run scripts/deps.sh";
    const std::string folder = sandbox_->path("gc/");
    fs::create_directories(folder);
    TemplateOptions o;
    o.page = CodePage::GB;
    o.tablesFolder = DBBUILDER_TABLES;
    o.multilingual = true;
    std::vector<std::string> files;
    TemplateReport report;
    std::string error;
    ASSERT_EQ(buildTemplateSet(o, folder, files, report, error,
                               [](const std::string& line) { std::printf("gc: %s\n", line.c_str()); }),
              1)
        << error;
    EXPECT_EQ(files, (std::vector<std::string>{"rcg_gc.inf", "word_gc.dbs", "info_gc.ini", "farg_gc.dat", "rcg_gc.dbs"}));
    recog_language = 1;
    SetCodeParameter(1, 1);
    ASSERT_EQ(init_LD_eng(3, folder.c_str()), 1);
    EXPECT_EQ(BeMultiLingual(GetLDLanguageSet()), 1);
    // Groups in order, touching, the Latin classes last.
    EXPECT_EQ(GCstart, 0);
    EXPECT_EQ(SCstart, GCend + 1);
    EXPECT_EQ(TCstart, SCend + 1);
    EXPECT_EQ(ENGstart, TCend + 1);
    EXPECT_EQ(ENGend, Loaded_LDeng - 1);
    EXPECT_GT(SCend - SCstart, 100);
    EXPECT_GT(TCend - TCstart, 100);
    for (int c = 0; c < Loaded_LDeng; ++c)
        EXPECT_EQ(GetCodePageByPosition(c), c <= GCend ? 3 : c <= SCend ? 2 : c <= TCend ? 1 : 16) << c;
    for (int c = ENGstart; c <= ENGend; ++c)
        EXPECT_LT(recog_LDname[c], -32) << c;

    std::vector<ClassEntry> big5, gb;
    ASSERT_TRUE(listClasses(CodePage::Big5, DBBUILDER_TABLES, big5, error)) << error;
    ASSERT_TRUE(listClasses(CodePage::GB, DBBUILDER_TABLES, gb, error)) << error;
    auto unicodeOf = [](const std::vector<ClassEntry>& all, int code) {
        for (const ClassEntry& e : all)
            if (e.code == code)
                return e.unicode;
        return char32_t{0};
    };
    reset_bonus_system_of_RCIFD();
    for (const FontSpec& face : {kDroid, kHanaMinA}) {
        GlyphRenderer renderer;
        ASSERT_TRUE(renderer.open(face, error)) << error;
        struct Group {
            const char* name;
            int first, last, page;
            const std::vector<ClassEntry>* table;
            int tried = 0, right = 0, both = 0, other = 0;
        } groups[] = {{"GB-only", SCstart, SCend, 2, &gb}, {"Big5-only", TCstart, TCend, 1, &big5}};
        for (Group& g : groups)
            for (int c = g.first; c <= g.last; ++c) {
                const char32_t u = unicodeOf(*g.table, recog_LDname[c]);
                BinaryGlyph glyph;
                RenderStyle style;
                style.pixels = 40;
                if (!u || !renderer.hasGlyph(u) || !renderer.render(u, style, glyph) || !WorkPage::fits(glyph))
                    continue;
                const OCR_CHAR record = page_.place(glyph);
                seg_component component{};
                component.ox1 = component.x1 = record.ori_coord.left;
                component.ox2 = component.x2 = record.ori_coord.right;
                component.oy1 = component.y1 = record.ori_coord.top;
                component.oy2 = component.y2 = record.ori_coord.bottom;
                int s[4] = {}, codePage = 0, unsure = 1;
                recognize_component_in_four_direction(page_.image(), &component, &s[0], &s[1], &s[2], &s[3], &codePage,
                                                      &unsure);
                ++g.tried;
                g.right += codePage == g.page;
                g.both += codePage == 3;
                g.other += codePage != 0 && codePage != 3 && codePage != g.page;
            }
        for (const Group& g : groups) {
            std::printf("gc, %s, %s: %d rendered, own page %d, both pages %d, another page %d\n",
                        fs::path(face.path).filename().c_str(), g.name, g.tried, g.right, g.both, g.other);
            // A page's tally needs its own page well ahead of the other.
            EXPECT_GT(g.tried, 100) << g.name;
            EXPECT_GT(g.right, 3 * g.other) << g.name;
        }
    }
    term_LD_eng();
}

} // namespace
