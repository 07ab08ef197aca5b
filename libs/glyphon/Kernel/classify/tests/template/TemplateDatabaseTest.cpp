// The template engine's database: loading of the five files, the checks that
// keep a bad set out, the parameters, the class subsets and the code lists.
// A separate program, since linking the loader changes what start-up needs.
#include "libs/glyphon/Kernel/classify/TemplateEngine.h"

#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"
#include "libs/glyphon/Kernel/classify/tests/TemplateSetFiles.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using classifytest::TemplateSet;

// Indexed by recog_language, so the order must match the file names the loader builds: 0 is "big"
// and 2 is "jis".
const char* const kSuffix[4] = {"big", "gb", "jis", "ksc"};

// The engine keeps its state in globals, so the fixture sets up the bank, the path and the class
// buffer before each test and takes them back afterwards.
class TemplateDatabaseTest : public suite::test::SandboxTest {
protected:
    // Receives the class numbers of a subset through mid_class. It belongs to the fixture, which
    // is why TearDown clears that pointer.
    std::vector<int32_t> middle = std::vector<int32_t>(RECOG_MAX_MIDDLE, -1);

    void SetUp() override
    {
        // The bank must be open before a load, since the templates are kept in it and reached
        // through hd_eng.
        mem_init_bank();
        std::strncpy(comm_path, sandbox.path("comm/").c_str(), sizeof comm_path - 1);
        recog_comm_path = comm_path;
        mid_class = middle.data();
        use(2);
    }
    void TearDown() override
    {
        mem_close_bank();
        // The handle belonged to the bank just closed, and a later test must not take it for a
        // loaded set.
        hd_eng = 0;
        mid_class = nullptr;
        recog_comm_path = nullptr;
        ValidKanjiNum = CityKeywordNum = 0;
    }
    // The file suffix follows recog_language and the code page follows SetCodeParameter, so both
    // change together. Call this before load(), which picks the suffix from the current language.
    void use(int language)
    {
        recog_language = language;
        SetCodeParameter(language, language);
    }
    // Writes the whole set under the names of the current language, then loads it. The result is 1
    // for a good set and -1 for a refused one.
    int load(const TemplateSet& set)
    {
        set.write(sandbox, kSuffix[recog_language]);
        return eng_load_database();
    }
    std::vector<int> subset(int number)
    {
        // The call fills mid_class and leaves the number of entries in eng_class_num; the copy
        // keeps them past the next call.
        get_insterested_character_set(number);
        return std::vector<int>(mid_class, mid_class + eng_class_num);
    }
};

TEST_F(TemplateDatabaseTest, GoodSetLoadsWhole)
{
    TemplateSet set;
    // Two swapped positions are enough to make the order differ from 0, 1, 2 and so on, which is
    // what ReorderFeat reports.
    set.order[3] = 4, set.order[4] = 3;
    ASSERT_EQ(load(set), 1) << recog_last_message();
    EXPECT_EQ(ENG_T_DIM, 32);
    EXPECT_EQ(Loaded_eng, 6);
    EXPECT_EQ(std::vector<int>(recog_Ename, recog_Ename + 6), set.codes);
    // The value 1 + 31 = 32 shows that the float written ahead of the list is not taken as its
    // first element.
    EXPECT_FLOAT_EQ(eng_t_var[31], 32.0f);
    EXPECT_EQ(ReorderFeat, 1);
    EXPECT_EQ(eng_f_no[3], 4);
    EXPECT_EQ(T_Hno * T_Vno, 4);
    EXPECT_EQ(UsePBA, 1);
    EXPECT_EQ(ExistExperts, 1);
    // The second expert has no start or count in the INI values: it begins where the first ends, 0
    // + 28, and takes the remaining 32 - 28 = 4 features.
    EXPECT_EQ(ExpStart2, 28);
    EXPECT_EQ(ExpNum2, 4);
    EXPECT_EQ(ExpTh13, 450);
    ASSERT_GT(hd_eng, 0);
    for (int c = 0; c < 6; ++c) {
        // Records are compared in file order, without the two bytes that precede each one. The
        // swapped feature order is therefore not applied to the stored templates.
        const auto* record = static_cast<const uint8_t*>(mem_get_bank(hd_eng, c, nullptr, 1));
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ(record[i], set.templateByte(c, i)) << c << "," << i;
    }

    set.order = std::vector<uint8_t>(set.order.begin(), set.order.end());
    // Swapping the same two entries again restores the plain order, so ReorderFeat must fall back
    // to 0.
    std::swap(set.order[3], set.order[4]);
    set.ini["Control Flag/UsePBA"] = "true";
    ASSERT_EQ(load(set), 1);
    EXPECT_EQ(ReorderFeat, 0);
    EXPECT_EQ(UsePBA, 0) << "only an upper-case T sets a flag";
}

// Every damaged or inconsistent set fails with -1 and leaves the engine as
// the last good load left it.
TEST_F(TemplateDatabaseTest, BadSetsAreRefusedWhole)
{
    struct Case {
        const char* what;
        std::function<void(TemplateSet&)> change;
        const char* message; // expected start of the last message, or null
    };
    // Changes the code list and Loaded_eng together, since a mismatch between them is refused by
    // itself and would hide the class limit.
    const auto classes = [](int n) {
        return [n](TemplateSet& s) {
            s.codes.assign(static_cast<size_t>(n), -65);
            s.ini["Class No/Loaded_eng"] = std::to_string(n);
        };
    };
    // Some cases sit right at a limit: ExpTh12 at 450 equals ExpTh13, so equal thresholds are
    // refused too; a start of 5 plus 28 features ends at 33 of 32; an order entry of 32 is one
    // past the last feature, 31.
    const Case cases[] = {
        {"1024 classes", classes(1024), "Not enough room for DBS\n"},
        {"feat_dim differs", [](TemplateSet& s) { s.ini["Feature Dim/feat_dim"] = "33"; }, nullptr},
        {"Loaded_eng differs", [](TemplateSet& s) { s.ini["Class No/Loaded_eng"] = "5"; }, nullptr},
        {"missing key", [](TemplateSet& s) { s.ini.erase("Section No/T_Vno"); }, nullptr},
        {"non-numeric key", [](TemplateSet& s) { s.ini["Feature Dim/ExpNum1"] = "28x"; }, nullptr},
        {"missing threshold", [](TemplateSet& s) { s.ini.erase("Threshold/ExpTh23"); }, nullptr},
        {"thresholds out of order", [](TemplateSet& s) { s.ini["Threshold/ExpTh12"] = "450"; }, "template thresholds"},
        {"grid gives other count", [](TemplateSet& s) { s.ini["Section No/T_Vno"] = "3"; }, "template parameters"},
        {"expert past the vector", [](TemplateSet& s) { s.ini["Feature Dim/ExpStart1"] = "5"; }, "template parameters"},
        {"8 bands", [](TemplateSet& s) {
             s.dim = 16, s.order.resize(16);
             // ExpNum1 goes down with the size, because 28 features would run past a vector of 16
             // and be refused for that instead.
             s.ini["Feature Dim/feat_dim"] = "16", s.ini["Feature Dim/ExpNum1"] = "8";
             s.ini["Section No/T_Hno"] = "0", s.ini["Section No/SDF_Hno"] = "8", s.ini["Section No/SDF_Vno"] = "8";
         }, "template parameters"},
        {"contour grid of 24 cells", [](TemplateSet& s) {
             // 24 cells of 8 directions give exactly 192, so the count agrees and stays within the
             // largest size allowed; what is left to refuse is the grid.
             s.dim = 192, s.order.resize(192);
             s.ini["Feature Dim/feat_dim"] = "192", s.ini["Section No/T_Hno"] = "4", s.ini["Section No/T_Vno"] = "6";
         }, "template parameters"},
        {"profile grid of 3 columns", [](TemplateSet& s) {
             s.dim = 32 + 30, s.order.resize(62);
             s.ini["Feature Dim/feat_dim"] = "62", s.ini["Section No/CLL_Hno"] = "3", s.ini["Section No/CLL_Vno"] = "4";
         }, "template parameters"},
        {"D above 192", [](TemplateSet& s) { s.dim = 200, s.order.resize(200); }, "template features 200"},
        {"feature order past D", [](TemplateSet& s) { s.order[0] = 32; }, "damaged database file"},
        {"templates cut short", [](TemplateSet& s) { s.cutTemplates = 1; }, "damaged database file"},
        {"class code outside the page", [](TemplateSet& s) { s.codes[0] = -300; }, "damaged database file"},
        {"list text over 255 bytes", [](TemplateSet& s) {
             // Three lists of 86 bytes make 258 together, though each one alone is well under 255.
             for (int i = 1; i <= 3; ++i)
                 s.ini["Valid Kanji/ValidSet" + std::to_string(i)] = std::string(86, '\x88');
         }, "bad code list"},
    };
    TemplateSet good;
    ASSERT_EQ(load(good), 1) << recog_last_message();
    // Kept to show that a refused load leaves the same bank in use.
    const int bank = hd_eng;
    for (const Case& c : cases) {
        TemplateSet bad;
        c.change(bad);
        EXPECT_EQ(load(bad), -1) << c.what;
        if (c.message) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(std::string(recog_last_message()).rfind(c.message, 0), 0u) << c.what << ": " << recog_last_message();
        }
        EXPECT_EQ(ENG_T_DIM, 32) << c.what;
        EXPECT_EQ(Loaded_eng, 6) << c.what;
        EXPECT_EQ(hd_eng, bank) << c.what;
        EXPECT_EQ(ExpNum1, 28) << c.what;
    }
    // The largest class count that loads. It comes after the loop because a successful load
    // replaces the set those checks compare with.
    TemplateSet most;
    classes(1023)(most);
    EXPECT_EQ(load(most), 1) << "1023 classes fit";

    std::remove(sandbox.path("comm/rcg_jis.inf").c_str());
    EXPECT_EQ(eng_load_database(), -1);
    EXPECT_EQ(std::string(recog_last_message()), "Can not open [" + sandbox.path("comm/rcg_jis.inf") + "]\n");
    // One past the last suffix. It is set directly and the loader called without load(), which
    // would index kSuffix out of range.
    recog_language = 4;
    EXPECT_EQ(eng_load_database(), -1);
    EXPECT_STREQ(recog_last_message(), "Invalid language ");
}

TEST_F(TemplateDatabaseTest, SubsetsByCodePage)
{
    // JIS classes -65, -66, 150, 200, 50, 150; the Big5 set adds a class of code 0.
    struct Case {
        // The expected lists hold class numbers, not codes: under JIS, subset 12 gives classes 2
        // and 5, both of code 150.
        int number;
        std::vector<int> jis, big5;
    };
    const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {11, {2, 3, 5}, {2, 3, 4, 5, 6}},
        {12, {2, 5}, {}},
        {13, {3}, {6}},
        {14, {0, 1}, {0, 1}},
        {15, {0, 1, 2, 3, 5}, all},
        {16, {0, 1, 2, 3, 4, 5}, all},
        {17, {0, 1, 2, 3, 5}, all},
        {0, {0, 1, 2, 3, 5}, all},
    };
    TemplateSet set;
    ASSERT_EQ(load(set), 1);
    for (const Case& c : cases)
        EXPECT_EQ(subset(c.number), c.jis) << "JIS subset " << c.number;

    std::vector<int16_t> codes(8, 0);
    int32_t n = -1;
    // This call gives codes instead of class numbers: classes 2, 3 and 5 have codes 150, 200 and
    // 150.
    get_index_of_insterested_character_set(11, codes.data(), &n);
    EXPECT_EQ(std::vector<int16_t>(codes.begin(), codes.begin() + n), (std::vector<int16_t>{150, 200}))
        << "a code shared by two classes is given once";

    use(0);
    set.codes.push_back(0);
    // Raised along with the code list, or the set would be refused for a differing class count.
    set.ini["Class No/Loaded_eng"] = "7";
    ASSERT_EQ(load(set), 1);
    for (const Case& c : cases)
        EXPECT_EQ(subset(c.number), c.big5) << "Big5 subset " << c.number;
}

TEST_F(TemplateDatabaseTest, CodeListsBelongToTheSetJustLoaded)
{
    use(0);
    TemplateSet set;
    // Big5 A5AB and B0CF, then an odd last byte that is ignored.
    set.ini["Valid Kanji/ValidSet1"] = "\xA5\xAB";
    // ValidSet2 is left out, as is CitySet1 below, so a gap in the numbering must not end the
    // reading of a list.
    set.ini["Valid Kanji/ValidSet3"] = "\xB0\xCF\xA5";
    set.ini["City Kanji/CitySet2"] = "\xA5\xAB";
    ASSERT_EQ(load(set), 1) << recog_last_message();
    // The lists are looked up by index, not by Big5 code, so the expected values go through the
    // same conversion.
    const int first = BIG5_to_index(0xA5AB), second = BIG5_to_index(0xB0CF);
    ASSERT_GT(first, 0);
    EXPECT_EQ(ValidKanjiNum, 2);
    EXPECT_EQ(valid_kanji_in_prercg(first), 1);
    EXPECT_EQ(valid_kanji_in_prercg(second), 1);
    // Looks up an index near the first that is not in the list, stepping over the second should
    // the two be neighbours.
    EXPECT_EQ(valid_kanji_in_prercg(first + 1 == second ? first + 2 : first + 1), 0);
    std::vector<int16_t> codes(4, 0);
    int32_t n = 0;
    get_index_of_city_keyword_set(codes.data(), &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(codes[0], first);

    // Without experts the lists are emptied, not kept from the last set.
    set.ini["Control Flag/ExistExperts"] = "false";
    // With the experts off, a set without these thresholds still loads. The list keys stay in the
    // file, so the empty lists below come from the flag and not from missing text.
    for (const char* key : {"Threshold/ExpTh1", "Threshold/ExpTh2", "Threshold/ExpTh11"})
        set.ini.erase(key);
    ASSERT_EQ(load(set), 1);
    EXPECT_EQ(ExistExperts, 0);
    EXPECT_EQ(valid_kanji_in_prercg(first), 0);
    // n still holds 1 from the earlier call, so the 0 expected next has to be written by this one.
    get_index_of_city_keyword_set(codes.data(), &n);
    EXPECT_EQ(n, 0);
}

TEST(TemplateParameters, BuiltInPresetsGiveTheirFeatureCount)
{
    // The 156 preset names the 172 grids (its count is not what they give),
    // so only the consistent presets are checked against their count.
    for (int dim : {116, 128, 172, 192}) {
        // Stops at a refused preset, since the count below would then describe the parameters set
        // before it.
        ASSERT_EQ(set_global_parameter(dim), 1) << dim;
        EXPECT_EQ(eng_feature_count(), dim);
    }
    EXPECT_EQ(set_global_parameter(156), 1);
    EXPECT_EQ(set_global_parameter(100), 0);
}

} // namespace
