// A class the Traditional set holds beyond its frequently used ideographs
// (裏, 0xF9D8) is read as itself, and it leaves the set it joins as it was:
// it takes its place by need among the other classes, which keep their
// order; the tables every class shares are the same bytes with it as
// without it, and every other class's glyph is read as before.
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/NeuralSet.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"

#include "tools/dbbuilder/tests/StartClassifier.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

// A face no set is built from.
const FontSpec kAddedHeldOut{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "Droid Sans Fallback"};
constexpr int kAddedHeldOutSize = 40;
// Enough classes for the peripheral clusters (80) and a few cosine and gradient ones.
constexpr size_t kAddedSharedClasses = 120;
constexpr int32_t kInside = 13056; // 裏, Big5 0xF9D8
constexpr char32_t kInsideChar = U'\u88CF';

std::string addedReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DbBuilderAddedClasses, TheTraditionalSetAddsTheInsideIdeographAfterItsOwnClasses)
{
    std::vector<ClassEntry> added, own;
    std::string error;
    ASSERT_TRUE(listAddedClasses(CodePage::Big5, DBBUILDER_TABLES, added, error)) << error;
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].code, kInside);
    EXPECT_EQ(added[0].unicode, kInsideChar);
    // The class list the other sets are built from keeps its 5,401 classes.
    ASSERT_TRUE(listClasses(CodePage::Big5, DBBUILDER_TABLES, own, error)) << error;
    EXPECT_EQ(own.size(), 5401u);
    for (CodePage page : {CodePage::GB, CodePage::JIS, CodePage::KSC, CodePage::Latin}) {
        ASSERT_TRUE(listAddedClasses(page, DBBUILDER_TABLES, added, error)) << error;
        EXPECT_TRUE(added.empty()) << codePageName(page);
    }
}

class DbBuilderAddedClassBuild : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox_ = std::make_unique<suite::test::Sandbox>();
        if (installedFonts(defaultFonts(CodePage::Big5)).size() < 2 || installedFonts({kAddedHeldOut}).empty())
            return;
        std::vector<ClassEntry> own;
        std::string error;
        ASSERT_TRUE(listClasses(CodePage::Big5, DBBUILDER_TABLES, own, error)) << error;
        ASSERT_GE(own.size(), kAddedSharedClasses);
        own.resize(kAddedSharedClasses);
        classes_ = own;
        std::vector<int32_t> codes;
        for (const ClassEntry& e : own)
            codes.push_back(e.code);
        // A dictionary whose words hold the added class more often than any
        // other: it is placed first, not after the others.
        sandbox_->write("root/usr/share/rime-data/build/luna_pinyin.table.txt",
                        "裏\tli\t9\n這裏\tzhe li\t8\n裏面\tli mian\t7\n七\tqi\t7\n");
        for (bool withAdded : {false, true}) {
            BuildOptions o;
            o.page = CodePage::Big5;
            o.outFolder = sandbox_->path(withAdded ? "with" : "without");
            o.tablesFolder = DBBUILDER_TABLES;
            o.sizes = {28, 48}; // with the heavy, light and noisy renderings
            o.codes = codes;
            o.orderSource = sandbox_->path("root");
            if (withAdded)
                o.codes.push_back(kInside);
            BuildReport& report = withAdded ? with_ : without_;
            ASSERT_EQ(buildDatabase(o, report, error), 1) << error;
        }
        built_ = true;
    }
    static void TearDownTestSuite()
    {
        close_recognizing_system();
        sandbox_.reset();
    }
    void SetUp() override
    {
        ASSERT_GE(installedFonts(defaultFonts(CodePage::Big5)).size(), 2u) << "scripts/deps.sh installs the CJK fonts";
        ASSERT_FALSE(installedFonts({kAddedHeldOut}).empty()) << "scripts/deps.sh installs " << kAddedHeldOut.path;
        ASSERT_TRUE(built_);
    }
    // The first candidate of every held-out glyph of the classes, read with the set in folder.
    static std::vector<int32_t> readings(const std::string& folder, int classes, const std::vector<ClassEntry>& glyphs)
    {
        std::vector<int32_t> out;
        if (test::startClassifierAlone(CodePage::Big5, classes, folder, folder) != 1)
            return out;
        GlyphRenderer renderer;
        std::string error;
        if (!renderer.open(kAddedHeldOut, error))
            return out;
        WorkPage page("added_class_test");
        for (const ClassEntry& e : glyphs) {
            BinaryGlyph g;
            RenderStyle style;
            style.pixels = kAddedHeldOutSize;
            if (!renderer.hasGlyph(e.unicode) || !renderer.render(e.unicode, style, g)) {
                out.push_back(0);
                continue;
            }
            OCR_CHAR ch = page.place(g);
            recognize_chinese_character(page.image(), &ch);
            out.push_back(ch.Code[0]);
        }
        close_recognizing_system();
        return out;
    }

    static std::unique_ptr<suite::test::Sandbox> sandbox_;
    static bool built_;
    static BuildReport with_, without_;
    static std::vector<ClassEntry> classes_;
};

std::unique_ptr<suite::test::Sandbox> DbBuilderAddedClassBuild::sandbox_;
bool DbBuilderAddedClassBuild::built_ = false;
BuildReport DbBuilderAddedClassBuild::with_, DbBuilderAddedClassBuild::without_;
std::vector<ClassEntry> DbBuilderAddedClassBuild::classes_;

// The class table's codes, in class order.
std::vector<int32_t> tableCodes(const std::string& table)
{
    std::vector<int32_t> out;
    for (size_t at = 4; at + 1 < table.size(); at += 2)
        out.push_back(static_cast<uint8_t>(table[at]) | static_cast<uint8_t>(table[at + 1]) << 8);
    return out;
}

TEST_F(DbBuilderAddedClassBuild, TakesItsPlaceByNeedAndLeavesTheSharedTablesAsTheyWere)
{
    EXPECT_EQ(without_.classes, static_cast<int>(kAddedSharedClasses));
    EXPECT_EQ(with_.classes, static_cast<int>(kAddedSharedClasses) + 1);
    EXPECT_EQ(with_.clusters, without_.clusters);
    // The class table: the added class first, the others in the same order.
    std::vector<int32_t> with = tableCodes(addedReadWhole(sandbox_->path("with/word_p.dbs")));
    const std::vector<int32_t> without = tableCodes(addedReadWhole(sandbox_->path("without/word_p.dbs")));
    ASSERT_EQ(with.size(), without.size() + 1);
    EXPECT_EQ(with[0], kInside);
    with.erase(with.begin());
    EXPECT_EQ(with, without);
    // Weights, permutations, projections, cluster means and factors.
    for (const char* name : {"feat_arg.dat", "recog_p.inf", "nt_trans.dat", "clas.inf", "clas_m.dbs", "cos.var",
                             "clas_p.dbs", "clas_p.fac", "arecog_p.inf", "aux_arg.dat"}) {
        const std::string a = addedReadWhole(sandbox_->path(std::string("with/") + name));
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == addedReadWhole(sandbox_->path(std::string("without/") + name))) << name << " differs";
    }
}

TEST_F(DbBuilderAddedClassBuild, OtherClassesReadAsBeforeAndTheAddedOneAsItself)
{
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::vector<int32_t> before = readings(sandbox_->path("without"), without_.classes, classes_);
    std::vector<ClassEntry> glyphs = classes_;
    glyphs.push_back({kInside, kInsideChar});
    const std::vector<int32_t> after = readings(sandbox_->path("with"), with_.classes, glyphs);
    ASSERT_EQ(before.size(), classes_.size());
    ASSERT_EQ(after.size(), glyphs.size());
    for (size_t i = 0; i < classes_.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "class " << classes_[i].code;
    EXPECT_EQ(after.back(), kInside);
}

// The neural model of shared classes with other classes among them: the
// same projection and weights, and the same prototypes of the shared
// classes, as without them; the others get prototypes of their own.
TEST(NeuralTrainerSharedClasses, ClassesAmongTheSharedOnesLeaveTheirModelAsItWas)
{
    constexpr int kShared = 12, kAdded = 2, kRenderings = 6;
    // The joined model's classes: the added ones at places 3 and 9.
    const std::vector<int> addedAt = {3, 9};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<std::vector<float>> samples; // per class and rendering, with its style
    std::vector<std::pair<int, int>> labels;
    for (int c = 0; c < kShared + kAdded; ++c)
        for (int r = 0; r < kRenderings; ++r) {
            std::vector<float> raw(NEURAL_MAX_IN_DIM);
            for (size_t k = 0; k < raw.size(); ++k)
                raw[k] = value(random) + (k % (kShared + kAdded) == static_cast<size_t>(c) ? 3.0f : 0.0f);
            samples.push_back(std::move(raw));
            labels.push_back({c, r % kNeuralStyles});
        }
    // Sample classes 0..kShared-1 are the shared ones, the rest the added ones.
    std::vector<int> place(kShared + kAdded); // of each sample class in the joined model
    std::vector<bool> shared(kShared + kAdded, true);
    for (int c = 0, next = 0, added = 0; next < kShared + kAdded; ++next)
        if (added < kAdded && next == addedAt[static_cast<size_t>(added)]) {
            place[static_cast<size_t>(kShared + added++)] = next;
            shared[static_cast<size_t>(next)] = false;
        } else
            place[static_cast<size_t>(c++)] = next;
    NeuralTrainer alone(kShared, kShared), joined(kShared + kAdded, kShared, shared);
    for (size_t s = 0; s < samples.size(); ++s) {
        const int c = labels[s].first;
        if (c < kShared)
            alone.add(c, labels[s].second, samples[s].data());
        joined.add(place[static_cast<size_t>(c)], labels[s].second, samples[s].data());
    }
    std::vector<int32_t> aloneCodes, joinedCodes(kShared + kAdded);
    for (int c = 0; c < kShared + kAdded; ++c) {
        if (c < kShared)
            aloneCodes.push_back(100 + c);
        joinedCodes[static_cast<size_t>(place[static_cast<size_t>(c)])] = 100 + c;
    }
    NeuralModel a, b;
    std::string error;
    ASSERT_TRUE(alone.fit(aloneCodes, 8, a, error)) << error;
    ASSERT_TRUE(joined.fit(joinedCodes, 8, b, error)) << error;
    EXPECT_EQ(b.outDim, a.outDim);
    EXPECT_TRUE(b.transform == a.transform);
    EXPECT_TRUE(b.weight == a.weight);
    EXPECT_EQ(b.labels, a.labels);
    // Every class is drawn in every style: one prototype a style and class.
    const size_t styles = a.labels.size(), dim = static_cast<size_t>(a.outDim);
    ASSERT_EQ(a.rowCodes.size(), kShared * styles);
    ASSERT_EQ(b.rowCodes.size(), (kShared + kAdded) * styles);
    auto prototypes = [&](const NeuralModel& m, int32_t code) {
        std::vector<float> out;
        for (size_t r = 0; r < m.rowCodes.size(); ++r)
            if (m.rowCodes[r] == code)
                out.insert(out.end(), m.rows.begin() + static_cast<long>(r * dim),
                           m.rows.begin() + static_cast<long>((r + 1) * dim));
        return out;
    };
    for (int c = 0; c < kShared; ++c)
        EXPECT_TRUE(prototypes(a, 100 + c) == prototypes(b, 100 + c)) << "class " << c;
    for (int c = kShared; c < kShared + kAdded; ++c)
        EXPECT_EQ(prototypes(b, 100 + c).size(), styles * dim) << "class " << c;
}

} // namespace
