// The order of a database's classes: the script's own letters first, then
// the characters the dictionary sources use most; a build so ordered names
// each reference record's class, and builds the same bytes twice.
#include "tools/dbbuilder/ClassOrder.h"
#include "tools/dbbuilder/DatabaseBuilder.h"

#include "libs/glyphon/Kernel/CodeConvert.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace glyphon::dbbuilder;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int16_t i16At(const std::string& bytes, size_t at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

std::vector<char32_t> unicodesOf(const std::vector<ClassEntry>& classes)
{
    std::vector<char32_t> out;
    for (const ClassEntry& e : classes)
        out.push_back(e.unicode);
    return out;
}

TEST(ClassOrder, LettersFirstThenByCountThenByCode)
{
    struct Case {
        const char* what;
        CodePage page;
        std::vector<ClassEntry> classes;
        std::map<char32_t, long> counts;
        std::vector<char32_t> expected;
    };
    const Case cases[] = {
        {"Hangul before hanja whatever their counts",
         CodePage::KSC,
         {{1411, U'가'}, {1500, U'나'}, {3761, U'伽'}, {7123, U'一'}},
         {{U'一', 900}, {U'나', 5}, {U'가', 1}},
         {U'나', U'가', U'一', U'伽'}},
        {"kana before kanji",
         CodePage::JIS,
         {{112, U'ぁ'}, {200, U'ア'}, {281, U'亜'}, {356, U'一'}},
         {{U'一', 50}, {U'ア', 3}},
         {U'ア', U'ぁ', U'一', U'亜'}},
        {"ideographs by count, equal counts by code",
         CodePage::Big5,
         {{1, U'一'}, {2, U'乙'}, {3, U'丁'}, {4, U'七'}},
         {{U'七', 7}, {U'乙', 2}, {U'丁', 2}},
         {U'七', U'乙', U'丁', U'一'}},
        {"no counts: the index order stays", CodePage::GB, {{1, U'啊'}, {2, U'阿'}}, {}, {U'啊', U'阿'}},
    };
    for (const Case& c : cases) {
        std::vector<ClassEntry> classes = c.classes;
        orderByNeed(c.page, classes, c.counts);
        EXPECT_EQ(unicodesOf(classes), c.expected) << c.what;
    }
}

// The counts come from the dictionary's own sources, read as the
// post-processing builder reads them.
TEST(ClassOrder, CountsComeFromTheDictionarySources)
{
    suite::test::Sandbox sandbox;
    sandbox.write("root/usr/share/rime-data/build/luna_pinyin.table.txt",
                  "# comment\n的\tde\t999\n白的\tbai de\t5\n白\tbai\t3\n");
    sandbox.write("root/usr/share/hunspell/ko.dic", "2\n가나/1\n나라/2\n");
    sandbox.write("root/usr/share/libhangul/hanja/hanja.txt", "# hanja\n가:家:집 가\n");
    std::map<char32_t, long> counts;
    std::string error;
    ASSERT_EQ(dictionaryCounts(CodePage::Big5, sandbox.path("root"), sandbox.path("work"), counts, error), 1) << error;
    EXPECT_EQ(counts[U'的'], 2);
    EXPECT_EQ(counts[U'白'], 2);
    ASSERT_EQ(dictionaryCounts(CodePage::KSC, sandbox.path("root"), sandbox.path("work"), counts, error), 1) << error;
    EXPECT_EQ(counts[U'나'], 2);
    EXPECT_EQ(counts[U'가'], 2);
    EXPECT_EQ(counts[U'家'], 1);
    // A source that is not there is named.
    EXPECT_EQ(dictionaryCounts(CodePage::JIS, sandbox.path("root"), sandbox.path("work"), counts, error), -1);
    EXPECT_NE(error.find("mecab-ipadic"), std::string::npos) << error;
}

// A small Korean build ordered by a dictionary: the class table holds the
// classes in that order, every reference record leads with its class's
// code, and a second build writes the same bytes.
TEST(ClassOrder, AnOrderedBuildNamesItsClassesAndRepeatsItself)
{
    suite::test::Sandbox sandbox;
    sandbox.write("root/usr/share/hunspell/ko.dic", "3\n나나/1\n나라/1\n가/1\n");
    sandbox.write("root/usr/share/libhangul/hanja/hanja.txt", "일:一:한 일\n");
    const int ga = KSC_to_index(0xB0A1), na = KSC_to_index(0xB3AA), ra = KSC_to_index(0xB6F3),
              one = KSC_to_index(0xECE9);
    auto build = [&](const std::string& out) {
        BuildOptions o;
        o.page = CodePage::KSC;
        o.outFolder = sandbox.path(out);
        o.tablesFolder = DBBUILDER_TABLES;
        o.fonts = installedFonts(defaultFonts(CodePage::KSC));
        o.sizes = {32};
        o.variants = false;
        o.peripheral = o.gradient = false;
        o.codes = {ga, na, ra, one};
        o.orderSource = sandbox.path("root");
        BuildReport report;
        std::string error;
        EXPECT_EQ(buildDatabase(o, report, error), 1) << error;
    };
    ASSERT_FALSE(installedFonts(defaultFonts(CodePage::KSC)).empty());
    build("a");
    build("b");
    const std::string table = readFile(sandbox.path("a/word_p.dbs"));
    ASSERT_EQ(table.size(), 4u + 2u * 4u);
    // 나 three times, 가 and 라 once each (the lower code first), the hanja last.
    const std::vector<int> expected = {na, ga, ra, one};
    std::vector<int> read;
    for (size_t at = 4; at < table.size(); at += 2)
        read.push_back(i16At(table, at));
    EXPECT_EQ(read, expected);
    const std::string refs = readFile(sandbox.path("a/recog.dbs"));
    const size_t record = 2 + 128; // the code, then the T reference
    ASSERT_EQ(refs.size() % (4 * record), 0u);
    ASSERT_FALSE(refs.empty());
    for (size_t r = 0; r * record < refs.size(); ++r)
        EXPECT_EQ(i16At(refs, r * record), expected[r % 4]) << "record " << r;
    for (const char* name : {"word_p.dbs", "recog.dbs", "a_recog.dbs", "nt_recog.dbs", "cos.dbs", "clas_f.dbs"})
        EXPECT_EQ(readFile(sandbox.path(std::string("a/") + name)), readFile(sandbox.path(std::string("b/") + name)))
            << name;
}

} // namespace
