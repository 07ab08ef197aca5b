#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/KoreanSyllableCounts.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Kernel codes of the syllables the cases weigh and of a hanja of like
// strokes.
constexpr int kDa = 1843, kDi = 1960, kHan = 3621, kHin = 3755, kEul = 2941, kOl = 2855;
constexpr int kHanjaMouth = 4000;
constexpr int kKscPage = 3;

std::string table(const std::map<int, uint32_t>& counts)
{
    std::string bytes(4 * KSC_SYLLABLES, '\0');
    for (const auto& [code, n] : counts)
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<size_t>(4 * (code - KSC_FIRST_SYLLABLE) + b)] = static_cast<char>((n >> (8 * b)) & 0xFF);
    return bytes;
}

class KoreanSyllableCountsTest : public suite::test::SandboxTest {
protected:
    std::string folder;

    void SetUp() override
    {
        release_character_counts();
        folder = sandbox.path("comm/");
        sandbox.write("comm/.keep", "");
        std::strncpy(comm_path, folder.c_str(), sizeof comm_path - 1);
        recog_comm_path = comm_path;
    }
    void TearDown() override
    {
        release_character_counts();
        recog_comm_path = nullptr;
    }
    // The code of a and b whose weighed distance is the shorter.
    static int nearer(int a, int32_t da, int b, int32_t db)
    {
        return ksc_weighed_distance(a, da) <= ksc_weighed_distance(b, db) ? a : b;
    }
};

TEST_F(KoreanSyllableCountsTest, FrequentSyllablesWinCloseCallsAndRareOnesClearOnes)
{
    // Counts of the order the dictionary's words give.
    sandbox.write("comm/" KSC_SYLLABLE_COUNTS_FILE,
                  table({{kDa, 14748}, {kDi, 191}, {kHan, 7667}, {kHin, 79}, {kEul, 874}, {kOl, 324}}));
    ASSERT_EQ(Load_KSC_syllable_counts(), 1);
    struct Case {
        const char* what;
        int a;
        int32_t da;
        int b;
        int32_t db;
        int nearer;
    } cases[] = {
        {"the particle 다 a little farther than 디", kDa, 719, kDi, 650, kDa},
        {"디 clearly nearer than 다", kDi, 300, kDa, 900, kDi},
        {"한 a little farther than 힌", kHan, 480, kHin, 420, kHan},
        {"힌 clearly nearer", kHin, 250, kHan, 600, kHin},
        {"을 a little farther than 올", kEul, 510, kOl, 500, kEul},
        {"a hanja of like strokes a little nearer than 다", kHanjaMouth, 600, kDa, 700, kDa},
        {"a hanja clearly nearer", kHanjaMouth, 200, kDa, 700, kHanjaMouth},
        {"an unseen syllable a little nearer than a frequent one", kDi + 1, 600, kDa, 700, kDa},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearer(c.a, c.da, c.b, c.db), c.nearer) << c.what;
    // A common syllable keeps its distance; nothing overflows.
    EXPECT_EQ(ksc_weighed_distance(kDa, 700), 700);
    EXPECT_EQ(ksc_weighed_distance(kHanjaMouth, INT32_MAX), INT32_MAX);
    EXPECT_EQ(ksc_weighed_distance(kDi, -1), -1);
}

TEST_F(KoreanSyllableCountsTest, WithoutAWholeTableEveryDistanceIsKept)
{
    struct Case {
        const char* what;
        bool write;
        std::string bytes;
    } cases[] = {
        {"no file", false, ""},
        {"empty", true, ""},
        {"one count short", true, table({{kDa, 100}}).substr(4)},
        {"one byte long", true, table({{kDa, 100}}) + '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        release_KSC_syllable_counts();
        std::remove((folder + KSC_SYLLABLE_COUNTS_FILE).c_str());
        if (c.write)
            sandbox.write("comm/" KSC_SYLLABLE_COUNTS_FILE, c.bytes);
        EXPECT_EQ(Load_KSC_syllable_counts(), -1);
        EXPECT_EQ(ksc_weighed_distance(kDi, 650), 650);
        EXPECT_EQ(ksc_weighed_distance(kHanjaMouth, 650), 650);
    }
}

// A Traditional page reads the Big5 counts of its common folder, a Korean
// page the syllable counts, each kept apart: a code is weighed by its own
// code page's counts, and a code page without counts keeps every distance.
TEST_F(KoreanSyllableCountsTest, EachCodePageWeighsByItsOwnCounts)
{
    constexpr int kBig5 = 0, kGb = 1;
    constexpr int kTong = 2307, kTuna = 4714; // 統 and its rare look-alike 鮪
    std::string big5(4 * (BIG5_LAST_COUNTED - BIG5_FIRST_COUNTED + 1), '\0');
    const auto put = [&](int code, uint32_t n) {
        for (int b = 0; b < 4; ++b)
            big5[static_cast<size_t>(4 * (code - BIG5_FIRST_COUNTED) + b)] = static_cast<char>((n >> (8 * b)) & 0xFF);
    };
    put(kTong, 495);
    put(kTuna, 6);
    sandbox.write("comm/" BIG5_CHARACTER_COUNTS_FILE, big5);
    sandbox.write("comm/" KSC_SYLLABLE_COUNTS_FILE, table({{kDa, 14748}, {kDi, 191}}));
    EXPECT_EQ(character_count(kBig5, kTong), 495);
    EXPECT_EQ(character_count(kBig5, kTuna), 6);
    EXPECT_EQ(character_count(kBig5, BIG5_LAST_COUNTED + 1), -1);
    EXPECT_EQ(character_count(kKscPage, kDa), 14748);
    EXPECT_EQ(character_count(kGb, kTong), -1);
    // 統 a little farther than 鮪 still wins; 鮪 clearly nearer wins.
    EXPECT_LT(weighed_distance_by_counts(kBig5, kTong, 520), weighed_distance_by_counts(kBig5, kTuna, 450));
    EXPECT_LT(weighed_distance_by_counts(kBig5, kTuna, 250), weighed_distance_by_counts(kBig5, kTong, 600));
    EXPECT_EQ(weighed_distance_by_counts(kGb, kTong, 650), 650);
    // The Korean counts are the Korean page's alone.
    EXPECT_EQ(ksc_weighed_distance(kDa, 700), weighed_distance_by_counts(kKscPage, kDa, 700));
    release_character_counts();
    std::remove((folder + BIG5_CHARACTER_COUNTS_FILE).c_str());
    EXPECT_EQ(Load_character_counts(kBig5), -1);
    EXPECT_EQ(Load_KSC_syllable_counts(), 1);
}

} // namespace
