// The database builder end to end: a 500-class GB database built from four
// fonts starts the classifier, and the Chinese recogniser reads glyphs of a
// fifth font, at a size the build did not use, with the class it was built
// for. Also: the build is deterministic.
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/features/FeatureTables.h"
#include "libs/glyphon/Kernel/features/Features.h"

#include "tools/dbbuilder/tests/StartClassifier.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

// A held-out face: no database is built from it.
const FontSpec kHeldOut{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "Droid Sans Fallback"};
// Lies between the two build sizes, 28 and 48, so a held-out glyph differs from what the build saw
// in size as well as in face.
constexpr int kHeldOutSize = 40;

std::vector<FontSpec> trainingFonts() { return installedFonts(defaultFonts(CodePage::GB)); }

// Binary mode keeps the bytes as they are on disk, which the byte comparisons need. A file that
// cannot be opened gives an empty string, not an error.
std::string databaseBuilderReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One build serves the whole suite, because building is the slow part: the static members hold its
// folder, report and classes, and each test starts the classifier from that folder through
// start().
class DbBuilderGbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sandbox_ = std::make_unique<suite::test::Sandbox>();
        // Leaving here keeps built_ false and builds nothing; SetUp then fails each test with the
        // message that says which fonts to install.
        if (trainingFonts().size() < 2 || installedFonts({kHeldOut}).empty())
            return;
        BuildOptions o;
        o.page = CodePage::GB;
        o.outFolder = sandbox_->path("gb500");
        o.tablesFolder = DBBUILDER_TABLES;
        o.fonts = trainingFonts();
        // The two sizes stand on either side of kHeldOutSize. The gradient test renders at 28, so
        // changing this list changes what that test proves.
        o.sizes = {28, 48};
        o.variants = false; // plain renderings keep the test fast; the bench builds with all variants
        o.classLimit = 500;
        std::string error;
        built_ = buildDatabase(o, report_, error) == 1;
        EXPECT_TRUE(built_) << error;
        std::vector<ClassEntry> all;
        listClasses(CodePage::GB, DBBUILDER_TABLES, all, error);
        // Takes the same first 500 classes that classLimit leaves in the build. The position in
        // classes_ thus equals the class number in the database, which the gradient test relies on
        // when it uses its loop index as a class. The min() keeps the range valid when the list is
        // shorter or empty.
        classes_.assign(all.begin(), all.begin() + std::min<size_t>(all.size(), 500));
    }
    static void TearDownTestSuite()
    {
        // The classifier's state is global to the process, so it is closed before the folder it
        // was started from goes away.
        close_recognizing_system();
        sandbox_.reset();
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can take the
        // fonts and a finished build for granted. The fonts are checked first, so that a missing
        // font is reported as such and not as a failed build.
        ASSERT_GE(trainingFonts().size(), 2u) << "scripts/deps.sh installs the CJK fonts";
        ASSERT_FALSE(installedFonts({kHeldOut}).empty()) << "scripts/deps.sh installs " << kHeldOut.path;
        ASSERT_TRUE(built_);
    }
    static int start()
    {
        const std::string folder = sandbox_->path("gb500/");
        return test::startClassifierAlone(CodePage::GB, report_.classes, folder, folder);
    }

    static std::unique_ptr<suite::test::Sandbox> sandbox_;
    static bool built_;
    static BuildReport report_;
    static std::vector<ClassEntry> classes_;
};

std::unique_ptr<suite::test::Sandbox> DbBuilderGbTest::sandbox_;
bool DbBuilderGbTest::built_ = false;
BuildReport DbBuilderGbTest::report_;
std::vector<ClassEntry> DbBuilderGbTest::classes_;

TEST_F(DbBuilderGbTest, WritesTheClassTableTheFeatureFilesAndTheDescription)
{
    EXPECT_EQ(report_.classes, 500);
    // 3000 samples in all, an average of six a class; a single class may have fewer.
    EXPECT_GE(report_.samples, 500 * 6);
    for (const char* name : {"word_p.dbs", "feat_arg.dat", "recog_p.inf", "recog.dbs", "clas.inf", "clas_m.dbs",
                             "clas_f.dbs", "cos.dbs", "cos.var", "clus_t.dbs", "arecog_p.inf", "aux_arg.dat",
                             "a_recog.dbs", "dbsinfo.ini"})
        EXPECT_TRUE(fs::is_regular_file(sandbox_->path(std::string("gb500/") + name))) << name;
    const std::string ini = databaseBuilderReadFile(sandbox_->path("gb500/dbsinfo.ini"));
    EXPECT_NE(ini.find("[Database Info]"), std::string::npos);
    EXPECT_NE(ini.find("CharType=Simplified"), std::string::npos);
    EXPECT_NE(ini.find("CharSet=500"), std::string::npos);
    EXPECT_NE(ini.find("FeatDim=128"), std::string::npos);
    // The class table: unused word, count, the kernel codes in class order.
    const std::string table = databaseBuilderReadFile(sandbox_->path("gb500/word_p.dbs"));
    // Four header bytes and one 16-bit code a class: 4 + 2 * 500 = 1004 bytes.
    ASSERT_EQ(table.size(), 4u + 2u * 500u);
    // The words are little-endian: 500 is 0x01F4, stored as F4 01. Without the uint8_t casts a
    // signed char would turn F4 into -12 and spoil the sum.
    EXPECT_EQ(static_cast<uint8_t>(table[2]) | static_cast<uint8_t>(table[3]) << 8, 500);
    EXPECT_EQ(static_cast<uint8_t>(table[4]) | static_cast<uint8_t>(table[5]) << 8, classes_[0].code);
}

TEST_F(DbBuilderGbTest, HeldOutFontIsReadWithTheRightClass)
{
    ASSERT_EQ(start(), 1);
    GlyphRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(kHeldOut, error)) << error;

    WorkPage page("dbbuilder_test");
    int tried = 0, top1 = 0, top10 = 0;
    std::string misses;
    for (const ClassEntry& e : classes_) {
        BinaryGlyph g;
        RenderStyle style;
        style.pixels = kHeldOutSize;
        // A glyph the face lacks or that does not render is left out of the count and is no miss.
        // The floor on tried below limits this to nine of the 500 classes.
        if (!renderer.hasGlyph(e.unicode) || !renderer.render(e.unicode, style, g))
            continue;
        OCR_CHAR ch = page.place(g);
        recognize_chinese_character(page.image(), &ch);
        ++tried;
        // Code[0] is the recogniser's first answer. Wrong ones are noted as "expected->read" until
        // the text reaches 400 characters, enough to show a pattern in the failure message.
        if (ch.Code[0] == e.code)
            ++top1;
        else if (misses.size() < 400)
            misses += " " + std::to_string(e.code) + "->" + std::to_string(ch.Code[0]);
        top10 += amongCandidates(ch, e.code, 10);
    }
    // Stands before the percentages because it also rules out a division by zero, and keeps a good
    // rate over a handful of glyphs from passing.
    ASSERT_GT(tried, 490);
    const double p1 = 100.0 * top1 / tried, p10 = 100.0 * top10 / tried;
    std::printf("held-out font %s at %d px: %d glyphs, top-1 %.1f %%, top-10 %.1f %% (%d clusters, %.1f classes each)\n",
                kHeldOut.family.c_str(), kHeldOutSize, tried, p1, p10, report_.clusters, report_.averageGroupSize);
    EXPECT_GE(p1, 90.0) << "misses:" << misses;
    EXPECT_GE(p10, 98.0);
}

// The gradient clusters and the auxiliary references load, and they hold
// what they were built from: a build-face rendering of a class finds its
// class in the sets of its nearest gradient clusters, and its auxiliary
// feature lies nearer its own class mean than most others do.
TEST_F(DbBuilderGbTest, GradientClustersAndAuxiliaryReferencesHoldTheirClasses)
{
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(TGrandEnable, 1);
    EXPECT_EQ(TGradClassNum, 500);
    EXPECT_EQ(TGradClusNum, 20); // one cluster per 25 classes, as the cosine feature
    EXPECT_EQ(TGradDim, 36);
    EXPECT_GT(hd_aux, 0);
    EXPECT_EQ(AUX_T_DIM, 32);

    GlyphRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(trainingFonts().front(), error)) << error;
    WorkPage page("dbbuilder_test");
    const int setBytes = R_GROUP_SIZE - 2;
    // The sets hold one bit a class, so 500 classes need (500 + 7) / 8 = 63 bytes; the class index
    // below must stay inside them.
    ASSERT_GE(setBytes, (500 + 7) / 8);
    std::vector<uint8_t> nearSet(static_cast<size_t>(setBytes)), farSet(static_cast<size_t>(setBytes));
    int tried = 0, grouped = 0, auxNear = 0;
    // Every fifth class gives at most 100 glyphs, which keeps the inner loop over all 500 classes
    // affordable.
    for (size_t i = 0; i < classes_.size(); i += 5) {
        BinaryGlyph g;
        RenderStyle style;
        // A build size, in the first build face: this test asks whether the references hold their
        // own classes, not whether they generalise to other fonts.
        style.pixels = 28;
        if (!renderer.hasGlyph(classes_[i].unicode) || !renderer.render(classes_[i].unicode, style, g))
            continue;
        OCR_CHAR ch = page.place(g);
        // The order matters: char_decode fills the global char_image, and the next two calls
        // derive recog_turn and recog_image from it. The auxiliary feature below is computed from
        // char_image and recog_image, so both must belong to this glyph.
        ASSERT_EQ(char_decode(page.image(), &ch, &char_image), 1);
        transfer_image(&char_image, recog_turn);
        cut_decode(&char_image, recog_image);
        const int cls = static_cast<int>(i);
        ++tried;
        // The vectors are reused, so they are cleared for each glyph; a bit left by the last one
        // could otherwise count as a hit.
        std::fill(nearSet.begin(), nearSet.end(), 0);
        std::fill(farSet.begin(), farSet.end(), 0);
        grouping_by_TGrad_feat(&char_image, nearSet.data(), farSet.data(), setBytes, 2, 2);
        // Class bits run from the high bit down: class 10 is in byte 1 under the mask 0x80 >> 2 =
        // 0x20. Only the near set counts; farSet is filled because the call takes both.
        grouped += (nearSet[static_cast<size_t>(cls / 8)] & (0x80 >> (cls % 8))) != 0;
        fin_Aux_cal_feat(&char_image, recog_image);
        // The distance is measured against the feature that fin_Aux_cal_feat has just computed, so
        // that call has to come first for every glyph.
        const int own = get_aux_error_by_mask(cls, nullptr, 1);
        int nearer = 0;
        // Counts the classes strictly nearer than the glyph's own; ties do not count against it.
        // With fewer than 50 nearer, its own class ranks 50th or better of 500.
        for (int other = 0; other < 500; ++other)
            nearer += other != cls && get_aux_error_by_mask(other, nullptr, 1) < own;
        auxNear += nearer < 50; // among the nearest tenth
    }
    ASSERT_GT(tried, 90);
    // Integer arithmetic rounds the floor down: with 91 glyphs tried, 91 * 95 / 100 asks for 86.
    EXPECT_GE(grouped, tried * 95 / 100) << grouped << " of " << tried;
    EXPECT_GE(auxNear, tried * 80 / 100) << auxNear << " of " << tried;
}

TEST_F(DbBuilderGbTest, NewTFeatureReadsTheHeldOutFont)
{
    ASSERT_EQ(start(), 1);
    ASSERT_EQ(bNTexist, 1);
    GlyphRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(kHeldOut, error)) << error;
    WorkPage page("dbbuilder_test");
    int tried = 0, top1 = 0, top10 = 0;
    for (const ClassEntry& e : classes_) {
        BinaryGlyph g;
        RenderStyle style;
        style.pixels = kHeldOutSize;
        if (!renderer.hasGlyph(e.unicode) || !renderer.render(e.unicode, style, g))
            continue;
        OCR_CHAR ch = page.place(g);
        // Calls the new T feature's recogniser directly, so the result rests on that path alone;
        // its floors below are lower than those of the full recogniser, 80 and 95 against 90 and
        // 98.
        recognize_chinese_character_by_new_Tfeat(page.image(), &ch);
        ++tried;
        top1 += ch.Code[0] == e.code;
        top10 += amongCandidates(ch, e.code, 10);
    }
    ASSERT_GT(tried, 490);
    const double p1 = 100.0 * top1 / tried, p10 = 100.0 * top10 / tried;
    std::printf("new T, held-out font at %d px: top-1 %.1f %%, top-10 %.1f %%\n", kHeldOutSize, p1, p10);
    EXPECT_GE(p1, 80.0);
    EXPECT_GE(p10, 95.0);
}

TEST_F(DbBuilderGbTest, SplitCharacterReadsBothHalves)
{
    ASSERT_EQ(start(), 1);
    GlyphRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(kHeldOut, error)) << error;
    const ClassEntry first = classes_[10], second = classes_[200];
    BinaryGlyph a, b;
    RenderStyle style;
    style.pixels = kHeldOutSize;
    ASSERT_TRUE(renderer.render(first.unicode, style, a));
    ASSERT_TRUE(renderer.render(second.unicode, style, b));

    // Both glyphs side by side on one page, 10 pixels apart.
    constexpr int kRowBytes = 32, kRows = 128;
    std::vector<uint8_t> page(kRowBytes * kRows);
    // Moves the second glyph so that its ink starts at a.right + 11. With a.right = 39 and b.left
    // = 4 the offset is 46, the ink starts at column 50, and columns 40 to 49 stay blank.
    const int offset = a.right + 10 - b.left + 1;
    // Copies only the ink bits, ORed in so that the second glyph does not erase the first. Both
    // ink boxes must fit the page of 256 by 128 pixels, so kRowBytes and kRows have to grow with
    // style.pixels.
    auto put = [&](const BinaryGlyph& g, int dx) {
        for (int y = g.top; y <= g.bottom; ++y)
            for (int x = g.left; x <= g.right; ++x)
                if (g.bits[static_cast<size_t>(y) * g.rowBytes + x / 8] & (0x80 >> (x % 8)))
                    page[static_cast<size_t>(y) * kRowBytes + (x + dx) / 8] |= static_cast<uint8_t>(0x80 >> ((x + dx) % 8));
    };
    put(a, 0);
    put(b, offset);
    int handle = -1;
    TransferImageBufferToBank(page.data(), "dbbuilder_split", kRowBytes, kRows, &handle);
    // The image reaches its pixels through the bank handle, so the row bytes and height must be
    // those the buffer was transferred with.
    OCR_PAGE_IMAGE image{};
    image.nBinHandle = handle;
    image.nWidthByte = kRowBytes;
    image.nHeight = kRows;
    image.nResolution = 300;

    // Gives the component the same box in both of its coordinate sets, as nothing has been moved
    // or rescaled here.
    auto component = [](int l, int t, int r, int bt) {
        seg_component* c = cpnt_alloc();
        c->x1 = c->ox1 = l;
        c->x2 = c->ox2 = r;
        c->y1 = c->oy1 = t;
        c->y2 = c->oy2 = bt;
        return c;
    };
    seg_component* left = component(a.left, a.top, a.right, a.bottom);
    seg_component* right = component(b.left + offset, b.top, b.right + offset, b.bottom);
    ASSERT_FALSE(OCR_ALLOC_FAILED(left));
    ASSERT_FALSE(OCR_ALLOC_FAILED(right));
    left->lpNext = left->lpNext2 = right;
    // A second record follows the first, so that the test can see the split insert its new record
    // between them and keep the rest of the list.
    OCR_CHAR* ch = char_alloc();
    OCR_CHAR* after = char_alloc();
    ASSERT_FALSE(OCR_ALLOC_FAILED(ch));
    ASSERT_FALSE(OCR_ALLOC_FAILED(after));
    // The character's box is the union of both glyphs: one record that wrongly spans two
    // characters, which is what the split has to undo.
    ch->ori_coord = OCR_COORDINATE{a.left, std::min(a.top, b.top), b.right + offset, std::max(a.bottom, b.bottom)};
    ch->coord = ch->ori_coord;
    ch->nType = 1;
    ch->lpCpnt = left;
    ch->lpNext = after;
    ch->attri[0] = 119;

    // The cut column, a.right + 5, falls inside the ten blank columns, so neither glyph loses ink.
    // The left half stays in ch and the right half goes into the new record, which takes over
    // nType and attri[0].
    EXPECT_EQ(SplitCharacterIntoTwoPart(&image, ch, a.right + 5, 104), 1);
    OCR_CHAR* made = ch->lpNext;
    ASSERT_NE(made, after);
    EXPECT_EQ(made->lpNext, after);
    EXPECT_EQ(ch->Code[0], first.code);
    EXPECT_EQ(made->Code[0], second.code);
    EXPECT_EQ(made->nType, 1);
    EXPECT_EQ(made->attri[0], 119);
    char_free(made);
    char_free(after);
    char_free(ch);
    mem_free_bank(handle);
}

TEST(DbBuilderTest, SameFontsGiveTheSameBytes)
{
    // A 200-class subset of every code page, with its common folder, twice.
    for (CodePage page : {CodePage::GB, CodePage::Big5, CodePage::JIS, CodePage::KSC}) {
        const auto fonts = installedFonts(defaultFonts(page));
        ASSERT_FALSE(fonts.empty()) << "run scripts/deps.sh";
        suite::test::Sandbox sandbox;
        BuildOptions o;
        o.page = page;
        o.tablesFolder = DBBUILDER_TABLES;
        o.fonts = {fonts.front()};
        o.sizes = {32};
        o.variants = false;
        o.classLimit = 200;
        o.peripheral = true;
        o.detectorClasses = 30;
        o.checker.sizes = {32};
        o.checker.variants = false;
        o.templates.sizes = {32};
        o.templates.searchSizes = {40};
        o.templates.variants = false;
        o.varoz.sizes = {32};
        o.varoz.variants = false;
        BuildReport a, b;
        std::string error;
        o.outFolder = sandbox.path("a");
        o.commonFolder = sandbox.path("a/comm");
        ASSERT_EQ(buildDatabase(o, a, error), 1) << error;
        o.outFolder = sandbox.path("b");
        o.commonFolder = sandbox.path("b/comm");
        std::vector<std::string> stages; // each stage's time, in order
        // Set only after the first build, so the stages are those of the second. A line such as
        // "stage write: 1.2 s" is kept as "stage write"; lines without the prefix or the closing "
        // s" are passed over. Dropping the time leaves names that can be compared.
        o.progress = [&](const std::string& line) {
            if (line.rfind("stage ", 0) == 0 && line.size() > 2 && line.compare(line.size() - 2, 2, " s") == 0)
                stages.push_back(line.substr(0, line.find(':')));
        };
        ASSERT_EQ(buildDatabase(o, b, error), 1) << error;
        EXPECT_EQ(stages, (std::vector<std::string>{"stage measure", "stage collect", "stage write", "stage checker",
                                                    "stage templates", "stage VAROZ", "stage font detector"}))
            << codePageName(page);
        // Equal lists come first: the byte comparison below walks the names of the first build
        // only and would not notice an extra file in the second.
        ASSERT_EQ(a.files, b.files);
        for (const char* name : {"nt_trans.dat", "nt_recog.dbs", "clas_p.dbs", "clas_p.dat", "clas_p.fac", "clus_t.dbs",
                                 "arecog_p.inf", "aux_arg.dat", "a_recog.dbs", "feature.set"})
            EXPECT_NE(std::find(a.files.begin(), a.files.end(), name), a.files.end()) << name;
        for (const std::string& name : templateFileNames(page))
            EXPECT_NE(std::find(a.files.begin(), a.files.end(), name), a.files.end()) << name;
        // Both Chinese common folders hold the detector's set of both pages.
        const bool chinese = page == CodePage::GB || page == CodePage::Big5;
        // Compares presence with the page's kind, so the test also fails when a Japanese or Korean
        // build writes these files.
        for (const char* name : {"rcg_gc.inf", "word_gc.dbs", "info_gc.ini", "farg_gc.dat", "rcg_gc.dbs"})
            EXPECT_EQ(std::find(a.files.begin(), a.files.end(), name) != a.files.end(), chinese)
                << codePageName(page) << " " << name;
        for (const std::string& name : a.files) {
            // The report lists bare names, so a name not found in the output folder is looked for
            // in its comm subfolder. The place found under "a" is used for "b" as well.
            const std::string where = fs::exists(sandbox.path("a/" + name)) ? name : "comm/" + name;
            EXPECT_EQ(databaseBuilderReadFile(sandbox.path("a/" + where)),
                      databaseBuilderReadFile(sandbox.path("b/" + where)))
                << codePageName(page) << " " << name;
        }
    }
}

TEST(DbBuilderTest, RefusesWhatCannotMakeADatabase)
{
    suite::test::Sandbox sandbox;
    BuildOptions o;
    o.page = CodePage::GB;
    o.outFolder = sandbox.path("x");
    BuildReport r;
    std::string error;
    o.tablesFolder = sandbox.path("no-tables");
    // The cases share one set of options and mend it step by step: each refusal is reached only
    // once the cause of the one before has been removed.
    EXPECT_EQ(buildDatabase(o, r, error), -1);
    EXPECT_NE(error.find("code tables"), std::string::npos);
    o.tablesFolder = DBBUILDER_TABLES;
    o.fonts = {{sandbox.path("missing.ttf"), ""}};
    EXPECT_EQ(buildDatabase(o, r, error), -1);
    EXPECT_NE(error.find("font"), std::string::npos);
    o.fonts = installedFonts(defaultFonts(CodePage::GB));
    if (o.fonts.empty())
        return;
    o.classLimit = 1; // a database needs two classes at least
    EXPECT_EQ(buildDatabase(o, r, error), -1);
    // All three refused builds had this output folder, so the check covers each of them: none left
    // a class table behind.
    EXPECT_FALSE(fs::exists(sandbox.path("x/word_p.dbs")));
}

TEST(DbBuilderTest, LatinSetStartsTheClassifierUnderTheBig5CodePage)
{
    const auto fonts = installedFonts(defaultFonts(CodePage::Latin));
    ASSERT_FALSE(fonts.empty()) << "scripts/deps.sh installs the Latin fonts";
    suite::test::Sandbox sandbox;
    BuildOptions o;
    o.page = CodePage::Latin;
    o.outFolder = sandbox.path("latin");
    o.fonts = fonts;
    o.sizes = {32};
    o.variants = false;
    BuildReport report;
    std::string error;
    ASSERT_EQ(buildDatabase(o, report, error), 1) << error;
    // The printable ASCII characters without the space, 33 to 126: 126 - 33 + 1 = 94.
    EXPECT_EQ(report.classes, 94);
    const std::string ini = databaseBuilderReadFile(sandbox.path("latin/dbsinfo.ini"));
    EXPECT_NE(ini.find("CharType=Traditional"), std::string::npos);
    EXPECT_NE(ini.find("CharSet=94"), std::string::npos);

    EXPECT_EQ(test::startClassifierAlone(CodePage::Latin, 94, o.outFolder, o.outFolder), 1);
    ASSERT_NE(recog_Cname, nullptr);
    // Latin classes carry their ASCII code negated: class 0 is '!' (33) and class 93 is '~' (126).
    EXPECT_EQ(recog_Cname[0], -33);
    EXPECT_EQ(recog_Cname[93], -126);
    // No fixture closes the classifier for this test, so it does so itself, before the sandbox is
    // destroyed at the end of the scope.
    close_recognizing_system();
}

TEST(DbBuilderTest, ClassListsFollowTheKernelIndexOrder)
{
    struct Case {
        CodePage page;
        int firstCode;
        char32_t firstChar;
    };
    const Case cases[] = {{CodePage::GB, 1, U'\u554A'}, {CodePage::Big5, 1, U'\u4E00'}};
    for (const Case& c : cases) {
        std::vector<ClassEntry> list;
        std::string error;
        ASSERT_TRUE(listClasses(c.page, DBBUILDER_TABLES, list, error)) << error;
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front().code, c.firstCode);
        EXPECT_EQ(list.front().unicode, c.firstChar);
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                                   [](const ClassEntry& a, const ClassEntry& b) { return a.code < b.code; }));
    }
    std::vector<ClassEntry> gb;
    std::string error;
    listClasses(CodePage::GB, DBBUILDER_TABLES, gb, error);
    // The number of level 1 characters in GB 2312.
    EXPECT_EQ(gb.size(), 3755u);
    // Japanese: the kana classes come before the kanji, under their kernel codes.
    std::vector<ClassEntry> jis;
    listClasses(CodePage::JIS, DBBUILDER_TABLES, jis, error);
    // Returns 0 for a code that no class has, so a missing class shows up as a failed comparison.
    auto find = [&](int code) {
        for (const ClassEntry& e : jis)
            if (e.code == code)
                return e.unicode;
        return char32_t{0};
    };
    EXPECT_EQ(find(237), U'\u30CB'); // katakana ni
    EXPECT_EQ(find(213), U'\u30B3'); // katakana ko
    EXPECT_EQ(find(2431), U'\u4E8C'); // the ideograph two
}

} // namespace
