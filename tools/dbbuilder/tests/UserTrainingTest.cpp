// User-trained sets on a small builder-made GB database: a glyph of a held-out
// face that the database cannot read is trained, read, kept over a restart
// and removed again; the set's files, limits and refusals.
#include "tools/dbbuilder/DatabaseBuilder.h"
#include "tools/dbbuilder/WorkPage.h"

#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/UserTraining.h"

#include "tools/dbbuilder/tests/StartClassifier.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/resource.h>

namespace {

using namespace glyphon::dbbuilder;
namespace fs = std::filesystem;

const FontSpec kUserTrainingHeldOut{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", ""};
// The build stops at this many classes while classes_ holds the longer list, so an index such as
// kClasses + 40 = 160 names a class without templates.
constexpr int kClasses = 120;

// A file that cannot be opened gives an empty string, so callers that compare contents check first
// that the earlier bytes are not empty.
std::string userTrainingBytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Two sandboxes are in play: the static sandbox_ holds the database, built once for the suite
// because building is slow, and the inherited sandbox holds the trained sets of a single test.
class UserTrainingTest : public suite::test::SandboxTest {
protected:
    static void SetUpTestSuite()
    {
        sandbox_ = std::make_unique<suite::test::Sandbox>();
        BuildOptions o;
        o.page = CodePage::GB;
        o.outFolder = sandbox_->path("dbase/pscr");
        o.tablesFolder = DBBUILDER_TABLES;
        o.sizes = {28, 48};
        o.variants = false;
        o.classLimit = kClasses;
        std::string error;
        // The result is kept so that SetUp can fail each test at once instead of starting the
        // classifier on a partial database.
        built_ = buildDatabase(o, report_, error) == 1;
        EXPECT_TRUE(built_) << error;
        listClasses(CodePage::GB, DBBUILDER_TABLES, classes_, error);
    }
    static void TearDownTestSuite()
    {
        // The classifier is closed before the folder it was started on is deleted with the
        // sandbox.
        close_recognizing_system();
        train_set_folder(nullptr);
        sandbox_.reset();
    }
    void SetUp() override
    {
        ASSERT_TRUE(built_);
        ASSERT_TRUE(fs::is_regular_file(kUserTrainingHeldOut.path)) << "run scripts/deps.sh";
        ASSERT_EQ(start(), 1);
        train_set_folder(sandbox.path("UserTrained/").c_str());
        // The selected set is global and SetOperations leaves it at 3, so set 0 is chosen again
        // for the tests that expect train0.dbs.
        ASSERT_EQ(train_change_dbs(0), 1);
        recog_training = 1;
    }
    // The flag is global too; googletest runs TearDown even after a failed assertion, so it does
    // not leak into the next test.
    void TearDown() override { recog_training = 0; }

    static int start()
    {
        const std::string folder = sandbox_->path("dbase/pscr");
        return test::startClassifierAlone(CodePage::GB, report_.classes, folder, folder);
    }
    // A class the database does not hold, drawn in the held-out face.
    OCR_CHAR glyphOf(const ClassEntry& e)
    {
        GlyphRenderer renderer;
        std::string error;
        EXPECT_TRUE(renderer.open(kUserTrainingHeldOut, error)) << error;
        BinaryGlyph g;
        RenderStyle style;
        // 40 pixels lies between the built sizes 28 and 48, so the glyph matches neither exactly.
        style.pixels = 40;
        EXPECT_TRUE(renderer.render(e.unicode, style, g));
        return page_.place(g);
    }
    // The character is taken by value: the recogniser writes its candidates into the copy, and the
    // caller can train or read the same glyph again.
    int32_t read(OCR_CHAR ch)
    {
        recognize_chinese_character(page_.image(), &ch);
        return ch.Code[0];
    }
    std::string file(int n) const { return sandbox.path("UserTrained/pscr/train" + std::to_string(n) + ".dbs"); }
    std::vector<int32_t> codes()
    {
        std::vector<int32_t> out(256);
        // The limit and the answer count int32_t entries, not bytes, despite the char pointer. A
        // negative answer would become a huge size here and throw.
        out.resize(static_cast<size_t>(train_get_dbs(reinterpret_cast<char*>(out.data()), 256)));
        return out;
    }

    WorkPage page_{"training_test"};
    static std::unique_ptr<suite::test::Sandbox> sandbox_;
    static bool built_;
    static BuildReport report_;
    static std::vector<ClassEntry> classes_;
};

std::unique_ptr<suite::test::Sandbox> UserTrainingTest::sandbox_;
bool UserTrainingTest::built_ = false;
BuildReport UserTrainingTest::report_;
std::vector<ClassEntry> UserTrainingTest::classes_;

TEST_F(UserTrainingTest, TrainedGlyphReadsRightUntilRemoved)
{
    const ClassEntry unknown = classes_[kClasses + 40];
    OCR_CHAR ch = glyphOf(unknown);
    // Without this check a right reading after training would prove nothing.
    ASSERT_NE(read(ch), unknown.code);

    ASSERT_EQ(train_add_char(page_.image(), &ch, static_cast<int16_t>(unknown.code), 1), 1);
    EXPECT_EQ(read(ch), unknown.code);
    EXPECT_TRUE(fs::is_regular_file(file(0)));

    // After a restart the set comes back from its file.
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(read(ch), unknown.code);
    EXPECT_EQ(codes(), std::vector<int32_t>{unknown.code});

    // The argument is the entry's position in the set, not its code. The restart below shows that
    // the removal reached the file as well as memory.
    EXPECT_EQ(train_remove_char(0), 1);
    EXPECT_NE(read(ch), unknown.code);
    ASSERT_EQ(start(), 1);
    EXPECT_NE(read(ch), unknown.code);
    EXPECT_TRUE(codes().empty());
}

TEST_F(UserTrainingTest, FailedSaveKeepsTheOldFileAndTheChange)
{
    OCR_CHAR a = glyphOf(classes_[kClasses + 1]), b = glyphOf(classes_[kClasses + 2]);
    ASSERT_EQ(train_add_char(page_.image(), &a, 9001, 1), 1);
    const std::string before = userTrainingBytesOf(file(0));
    ASSERT_FALSE(before.empty());

    // Writes beyond 64 bytes fail (EFBIG) while the limit holds.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error that the
    // save can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int added = train_add_char(page_.image(), &b, 9002, 1);
    // The limit covers the whole process, so it is lifted before the expectations, whose output
    // may itself go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(added, -1);
    EXPECT_EQ(userTrainingBytesOf(file(0)), before);
    EXPECT_EQ(codes(), (std::vector<int32_t>{9001, 9002})); // still held in memory
    EXPECT_EQ(save_training_system(), 1);
}

TEST_F(UserTrainingTest, SetOperations)
{
    OCR_CHAR ch = glyphOf(classes_[kClasses + 3]);
    // Out-of-range numbers keep the selection; the file carries the digit.
    EXPECT_EQ(train_change_dbs(12), -2);
    EXPECT_EQ(CurrentUserDBS, 0);
    ASSERT_EQ(train_change_dbs(3), 1);
    ASSERT_EQ(train_add_char(page_.image(), &ch, 7001, 1), 1);
    EXPECT_TRUE(fs::is_regular_file(file(3)));
    EXPECT_FALSE(fs::exists(file(0)));

    // The same code twice: one entry.
    ASSERT_EQ(train_add_char(page_.image(), &ch, 7001, 1), 1);
    EXPECT_EQ(codes(), std::vector<int32_t>{7001});
    for (int16_t code : {7002, 7003, 7004, 7005})
        ASSERT_EQ(train_add_char(page_.image(), &ch, code, 1), 1);
    std::vector<int32_t> two(2);
    // Five entries are held, but the answer is the number copied, 2.
    EXPECT_EQ(train_get_dbs(reinterpret_cast<char*>(two.data()), 2), 2);
    EXPECT_EQ(two, (std::vector<int32_t>{7001, 7002}));

    // Removing entry 0 moves the others down.
    ASSERT_EQ(train_remove_char(0), 1);
    EXPECT_EQ(codes(), (std::vector<int32_t>{7002, 7003, 7004, 7005}));
    // Trained entries follow the database's OCR_CHAR_SET classes in the name table, so entry 0
    // sits at this index and now carries the second code.
    EXPECT_EQ(recog_Cname[OCR_CHAR_SET], 7002);
    EXPECT_EQ(train_remove_char(40), 1); // past the end: nothing

    // A full set refuses and writes nothing.
    for (int code = 7100; codes().size() < TRAIN_MAX_ENTRIES; ++code)
        ASSERT_EQ(train_add_char(page_.image(), &ch, static_cast<int16_t>(code), 1), 1);
    const std::string full = userTrainingBytesOf(file(3));
    EXPECT_EQ(train_add_char(page_.image(), &ch, 7999, 1), -2);
    EXPECT_EQ(userTrainingBytesOf(file(3)), full);
    EXPECT_EQ(codes().size(), size_t{TRAIN_MAX_ENTRIES});

    EXPECT_EQ(train_clear_dbs(), 1);
    EXPECT_FALSE(fs::exists(file(3)));
    EXPECT_TRUE(codes().empty());
}

TEST_F(UserTrainingTest, DamagedOrForeignFilesGiveAnEmptySet)
{
    OCR_CHAR ch = glyphOf(classes_[kClasses + 4]);
    ASSERT_EQ(train_add_char(page_.image(), &ch, 5001, 1), 1);
    ASSERT_EQ(train_add_char(page_.image(), &ch, 5002, 1), 1);
    const std::string good = userTrainingBytesOf(file(0));
    // Writes a little-endian 16-bit value into a copy, leaving the good bytes intact: 300 becomes
    // 2C 01, and -1 becomes FF FF.
    auto at16 = [](std::string s, size_t offset, int value) {
        s[offset] = static_cast<char>(value & 0xFF);
        s[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
        return s;
    };
    // Offset of the first cluster's count: header, codes, the three blocks.
    const size_t clusters = 12 + 2 * 2 + 2 * (24 + 128 + static_cast<size_t>(AUX_T_DIM));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"count beyond 255", at16(good, 0, 300)},
        {"negative count", at16(good, 0, -1)},
        {"other class count", at16(good, 2, OCR_CHAR_SET + 1)},
        {"other T dimension", at16(good, 4, 192)},
        {"cut short", good.substr(0, good.size() - 3)},
        {"cluster count beyond the entries", at16(good, clusters, 3)},
        {"negative cluster count", at16(good, clusters, -4)},
        {"header only", good.substr(0, 12)},
    };
    for (const auto& c : cases) {
        sandbox.write("UserTrained/pscr/train0.dbs", c.bytes);
        // Drops the set held in memory, so that codes() has to load the file just written.
        free_training_system();
        EXPECT_TRUE(codes().empty()) << c.what;
    }
    // A class number out of range in a cluster list.
    std::string bad = good;
    // Steps over empty clusters, whose count is 0, to the first filled one; its first class number
    // follows two bytes later. Testing the low byte is enough, as no count here exceeds 2.
    for (size_t at = clusters; at + 3 < bad.size(); at += 2)
        if (bad[at] != 0) {
            // With two entries the highest valid number is OCR_CHAR_SET + 1, so + 7 names none.
            bad = at16(bad, at + 2, OCR_CHAR_SET + 7);
            break;
        }
    sandbox.write("UserTrained/pscr/train0.dbs", bad);
    free_training_system();
    EXPECT_TRUE(codes().empty());

    // The undamaged bytes load again, which shows that the empty sets came from the damage and
    // that a refused file leaves nothing behind to block a good one.
    sandbox.write("UserTrained/pscr/train0.dbs", good);
    free_training_system();
    EXPECT_EQ(codes(), (std::vector<int32_t>{5001, 5002}));
}

} // namespace
