// The neural classifier's database slots and "QXNN" reader: both row orders,
// the refusals (each checked before anything is read past it), a failed
// reload that keeps the database already loaded, the consistency check, the
// distance's set choice and the removal of repeated candidates.
#include "libs/glyphon/Kernel/classify/NeuralDatabase.h"

#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds "QXNN" databases as byte strings, writes them to sandbox files and loads them into the
// neural engine's slots. The tests change single header fields to provoke refusals, or use the
// small known prototypes to work out distances by hand. Slots, handles and the current feature
// vector are global, so the fixture starts the engine before each test and ends it afterwards.
// Later tests go on to the start-up code that picks the databases and to the recognisers that rank
// characters with them.
void put32(std::string& out, int32_t v)
{
    // The lowest byte comes first, whatever the byte order of the machine running the test.
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

void neuralDatabasePutFloat(std::string& out, float f)
{
    // Copies the bit pattern; a cast would convert the number to an integer instead.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    put32(out, static_cast<int32_t>(u));
}

void putDouble(std::string& out, double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// A database of M multi-prototype and S single-prototype categories in K
// sets; the first value of row r is r + 1, the rest 0.
struct Neural {
    std::string tag = "QXNN", closing = "QXNN";
    // The defaults fit together: C = M + S = 3 categories, and 2 * 2 + 1 = 5 rows.
    int version = 1, C = 3, M = 2, S = 1, K = 2, order = 0, in = 4, out = 2;
    // Setting R changes both the count in the header and the number of rows written, so the file
    // disagrees with M * K + S but not with itself.
    int R = -1; // -1: M * K + S
    // Bytes to drop from the end of the finished file.
    long cut = 0;

    std::string bytes() const
    {
        const int rows = R < 0 ? M * K + S : R;
        std::string b = tag;
        put32(b, version);
        for (int v : {C, M, S, K})
            put32(b, v);
        // One label byte for each set, 'a' for set 0 and 'b' for set 1, with no padding before the
        // next field.
        for (int s = 0; s < K && s < 64; ++s)
            b += static_cast<char>('a' + s);
        for (int v : {order, in, out, rows})
            put32(b, v);
        // Codes are stored per row and not per category. After loading, a category carries the
        // code of its first row.
        for (int r = 0; r < rows; ++r)
            put32(b, 1000 + r);
        // The projection has a single 1 in its first place, so the first output equals the first
        // raw feature and the other output is 0.
        for (int i = 0; i < out * in; ++i)
            putDouble(b, i == 0 ? 1.0 : 0.0);
        // Weights of 1 leave the squared differences as they are.
        for (int i = 0; i < out; ++i)
            neuralDatabasePutFloat(b, 1.0f);
        // The second value of each row is 0.5. Against a projected second output of 0 it adds 0.25
        // to a distance.
        for (int r = 0; r < rows; ++r)
            for (int i = 0; i < out; ++i)
                neuralDatabasePutFloat(b, i == 0 ? static_cast<float>(r + 1) : 0.5f);
        b += closing;
        // Limiting the cut to the file's length keeps the unsigned subtraction from wrapping.
        return b.substr(0, b.size() - static_cast<size_t>(std::min<long>(cut, static_cast<long>(b.size()))));
    }
};

class NeuralDatabaseTest : public suite::test::SandboxTest {
protected:
    void SetUp() override { InitNeuralEngine(); }
    void TearDown() override { TermNeuralEngine(); }
    // Every call writes a new file name, so a reload really reads another file. The handle goes in
    // as well as out: a database it already names is replaced when the load succeeds and kept when
    // it fails.
    int load(const Neural& n, int* handle)
    {
        return LoadNeuralDatabase(sandbox.write("n" + std::to_string(files_++) + ".dbs", n.bytes()).c_str(), handle);
    }
    int files_ = 0;
};

TEST_F(NeuralDatabaseTest, BothRowOrdersGiveTheSamePrototypes)
{
    // Row order 0: rows c0s0 c0s1 c1s0 c1s1 single; order 1: c0s0 c1s0 c0s1 c1s1 single.
    const struct {
        // In order 0 the second category starts at row 2, so its prototypes are 3 and 4 and its
        // code is 1002. In order 1 it starts at row 1, with prototypes 2 and 4 and code 1001. The
        // single category has one row, which shows up as 5 in both sets.
        int order;
        float firsts[2][3]; // prototype[s][c][0]
        int32_t codes[3];
    } cases[] = {{0, {{1, 3, 5}, {2, 4, 5}}, {1000, 1002, 1004}}, {1, {{1, 2, 5}, {3, 4, 5}}, {1000, 1001, 1004}}};
    for (const auto& c : cases) {
        Neural n;
        n.order = c.order;
        int h = -1;
        ASSERT_EQ(load(n, &h), 1) << c.order;
        const NEURAL_DBS_INFO& d = NeuralDbsInfo[h];
        EXPECT_EQ(d.category_count, 3);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.set_label), 2), "ab");
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(d.prototype[s][k][0], c.firsts[s][k]) << c.order << " set " << s << " category " << k;
        EXPECT_EQ(std::vector<int32_t>(d.category_code, d.category_code + 3), std::vector<int32_t>(c.codes, c.codes + 3));
        FreeNeuralDatabase(h);
    }
}

TEST_F(NeuralDatabaseTest, RefusedFilesLeaveNothingBehind)
{
    // The other fields follow the changed one where needed, so that a single rule is broken. "no
    // sets", for example, also clears M and sets C to 1, which keeps C = M + S true and leaves K =
    // 0 as the reason for the refusal. The cut of 5 bytes removes the closing tag and one byte of
    // the last prototype.
    const struct {
        const char* name;
        std::function<void(Neural&)> change;
    } cases[] = {
        {"version 2", [](Neural& n) { n.version = 2; }},
        {"other tag", [](Neural& n) { n.tag = "QXNM"; }},
        {"C differs from M + S", [](Neural& n) { n.C = 4; }},
        {"R differs from M x K + S", [](Neural& n) { n.R = 4; }},
        {"missing closing tag", [](Neural& n) { n.closing = "XXXX"; }},
        {"no sets", [](Neural& n) { n.K = 0, n.M = 0, n.C = 1; }},
        {"17 sets", [](Neural& n) { n.K = 17; }},
        {"in_dim 721", [](Neural& n) { n.in = 721; }},
        {"out_dim 801", [](Neural& n) { n.out = 801; }},
        {"row order 2", [](Neural& n) { n.order = 2; }},
        {"cut short", [](Neural& n) { n.cut = 5; }},
        {"huge counts", [](Neural& n) { n.M = 0x40000000, n.S = 0, n.C = 0x40000000; }},
    };
    for (const auto& c : cases) {
        Neural n;
        c.change(n);
        int h = -1;
        EXPECT_EQ(load(n, &h), 0) << c.name;
        // The handle must not be touched by a failed load, and no slot may stay occupied.
        EXPECT_EQ(h, -1) << c.name;
        EXPECT_EQ(GetAvailableDatabaseInfo(), 0) << c.name;
    }
    // Tags compare without regard to case.
    Neural lower;
    lower.tag = lower.closing = "qxnn";
    int h = -1;
    EXPECT_EQ(load(lower, &h), 1);
}

TEST_F(NeuralDatabaseTest, AFailedReloadKeepsTheLoadedDatabase)
{
    int h = -1;
    ASSERT_EQ(load(Neural{}, &h), 1);
    const int first = h;
    Neural bad;
    bad.version = 2;
    // The refused file comes in with a valid handle. Both the handle and the database behind it
    // have to survive, and the same holds for a file that does not exist.
    EXPECT_EQ(load(bad, &h), 0);
    EXPECT_EQ(h, first);
    EXPECT_EQ(BeValidDatabase(h), 1);
    EXPECT_EQ(LoadNeuralDatabase(sandbox.path("missing.dbs").c_str(), &h), 0);
    EXPECT_EQ(BeValidDatabase(h), 1);
    // A good reload takes another slot and frees the first.
    ASSERT_EQ(load(Neural{}, &h), 1);
    EXPECT_NE(h, first);
    EXPECT_EQ(BeValidDatabase(first), 0);
    // Handles outside the slots are answered with 0 and not used as an index.
    EXPECT_EQ(BeValidDatabase(-1), 0);
    EXPECT_EQ(BeValidDatabase(128), 0);
    EXPECT_EQ(FreeNeuralDatabase(128), 0);
}

TEST_F(NeuralDatabaseTest, ConsistencyDistanceAndRepeatedCandidates)
{
    int h = -1;
    ASSERT_EQ(load(Neural{}, &h), 1);
    // The sign of a code is ignored, so -1002 matches 1002. The order is not: the same three codes
    // with the last two swapped are inconsistent, and so is a list of another length.
    const int32_t same[3] = {1000, -1002, 1004}, other[3] = {1000, 1004, 1002};
    EXPECT_EQ(BeConsistentNeuralDatabase(h, same, 3), 1);
    EXPECT_EQ(BeConsistentNeuralDatabase(h, other, 3), 0);
    EXPECT_EQ(BeConsistentNeuralDatabase(h, same, 2), 0);
    EXPECT_EQ(BeConsistentNeuralDatabase(h, nullptr, 3), 0);

    // The projection reads raw[0] into the first output; the single
    // category's one row serves both sets, so set 0 wins the tie.
    const float raw[4] = {5, 9, 9, 9};
    float x[2] = {};
    ASSERT_EQ(TransformFeaturesForNeuralEngine(raw, x, &NeuralDbsInfo[h]), 1);
    EXPECT_FLOAT_EQ(x[0], 5.0f);
    EXPECT_FLOAT_EQ(x[1], 0.0f);
    uint8_t label = 0;
    // The distance is a sum of weighted squared differences: (5 - 5)² for the first value and (0 -
    // 0.5)² for the second.
    EXPECT_DOUBLE_EQ(GetDistanceOfNeuralEngine(2, x, &NeuralDbsInfo[h], &label), 0.0 + 0.25);
    EXPECT_EQ(label, 'a');
    // Category 1: rows 3 (set 0) and 4 (set 1): set 1 is nearer.
    EXPECT_DOUBLE_EQ(GetDistanceOfNeuralEngine(1, x, &NeuralDbsInfo[h], &label), 1.0 + 0.25);
    EXPECT_EQ(label, 'b');
    // Without a vector the result is the largest float, so such a category can never look near.
    // The label pointer may be null.
    EXPECT_FLOAT_EQ(static_cast<float>(GetDistanceOfNeuralEngine(1, nullptr, &NeuralDbsInfo[h], nullptr)),
                    3.4028235e38f);

    // The first occurrence of a code stays with its own distance: 5 keeps 1, 7 keeps 2 and 9 keeps
    // 4. The entries behind the new count are set to 0.
    int32_t codes[10] = {5, 7, 5, 9, 7, 5}, distances[10] = {1, 2, 3, 4, 5, 6};
    int count = 6;
    RemoveRepeatedCandidates(codes, distances, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int32_t>(codes, codes + 6), (std::vector<int32_t>{5, 7, 9, 0, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>(distances, distances + 6), (std::vector<int32_t>{1, 2, 4, 0, 0, 0}));
}

TEST_F(NeuralDatabaseTest, StartUpKeepsOnlyAPrimaryDatabaseThatFitsTheClassTable)
{
    TermNeuralEngine();
    // The start-up code reads its folders, class table and language from globals, so they are
    // saved here and restored at the end for the tests that follow.
    char* savedDbs = recog_dbs_path;
    char* savedComm = recog_comm_path;
    int32_t* savedNames = recog_Cname;
    const int32_t savedLoaded = Loaded_class, savedLanguage = recog_language;
    std::string recog = sandbox.path("recog/"), comm = sandbox.path("comm/");
    // The primary database comes from the recognition folder. The small one comes from the common
    // folder and is chosen by the language, here 2 for the "jis" file.
    sandbox.write("recog/QxNeural.dbs", Neural{}.bytes());
    sandbox.write("comm/nn_jis.dbs", Neural{}.bytes());
    recog_dbs_path = recog.data();
    recog_comm_path = comm.data();
    recog_language = 2;
    // The class table has to list the database's codes in the same order and number, signs aside.
    // A table of two classes or one with swapped codes drops the primary database, while the small
    // one is loaded in each case.
    const struct {
        std::vector<int32_t> classes;
        int primary;
    } cases[] = {{{1000, 1002, -1004}, 1}, {{1000, 1002}, 0}, {{1000, 1004, 1002}, 0}};
    for (const auto& c : cases) {
        std::vector<int32_t> names = c.classes;
        recog_Cname = names.data();
        Loaded_class = static_cast<int32_t>(names.size());
        ASSERT_EQ(load_database_of_neural_engine(), 1);
        EXPECT_EQ(be_neural_engine_launched(1), c.primary) << names.size();
        EXPECT_EQ(be_neural_engine_launched(2), 1);
        // Kind 3 is neither the primary nor the small database and counts as not launched.
        EXPECT_EQ(be_neural_engine_launched(3), 0);
        EXPECT_EQ(free_database_of_neural_engine(), 1);
        EXPECT_EQ(hPriNeuralDBS, -1);
        EXPECT_EQ(hSmlNeuralDBS, -1);
        EXPECT_EQ(be_neural_engine_launched(2), 0);
    }
    // Missing files and a foreign code page leave the engine without them.
    recog_language = 5;
    ASSERT_EQ(load_database_of_neural_engine(), 1);
    EXPECT_EQ(be_neural_engine_launched(2), 0);
    EXPECT_EQ(free_database_of_neural_engine(), 1);
    // A second release finds nothing to free and says so with -1.
    EXPECT_EQ(free_database_of_neural_engine(), -1);
    recog_dbs_path = savedDbs, recog_comm_path = savedComm, recog_Cname = savedNames;
    Loaded_class = savedLoaded, recog_language = savedLanguage;
    // The engine was ended at the start of this test, so it is started again for the fixture's
    // TearDown.
    InitNeuralEngine();
}

} // namespace

namespace {

TEST_F(NeuralDatabaseTest, DistanceOfTheCurrentCharacterIsTruncated)
{
    int h = -1;
    ASSERT_EQ(load(Neural{}, &h), 1);
    // Category 2 is the single prototype (5, 0.5) with weights 1.
    const struct {
        // 3.5916569 squared is about 12.9 and must give 12, where rounding would give 13. An
        // offset of 1e5 squares to 1e10, which does not fit 32 bits and is held at 2147483647.
        float x0;
        int expected;
    } cases[] = {{5.0f + 3.5916569f, 12}, {5.0f, 0}, {5.0f + 1e5f, 2147483647}};
    for (const auto& c : cases) {
        // The function takes no vector; it reads the projected features from this global. The
        // second value equals the prototype's 0.5 and so adds nothing.
        fin_NN_Feat[0] = c.x0;
        fin_NN_Feat[1] = 0.5f;
        EXPECT_EQ(get_distance_of_NN(2, h), c.expected) << c.x0;
    }
    EXPECT_EQ(get_distance_of_NN(3, h), 2147483647); // no such category
    FreeNeuralDatabase(h);
    EXPECT_EQ(get_distance_of_NN(2, h), 2147483647); // a free slot
    EXPECT_EQ(get_distance_of_NN(2, -1), 2147483647);
    EXPECT_EQ(fin_NN_cal_feat(nullptr, nullptr, h), 0);
}

} // namespace

#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"

namespace {

TEST_F(NeuralDatabaseTest, RecognisersWithAndWithoutDatabases)
{
    // No primary database: the character becomes a reject.
    OCR_CHAR ch{};
    // Stale candidates from an earlier reading. The reject has to replace the first code and bring
    // the count down to 1.
    ch.nCandidate = 5;
    ch.Code[0] = 77;
    ch.Code[3] = 88;
    hPriNeuralDBS = -1;
    EXPECT_EQ(recognize_chinese_character_by_neural_engine(nullptr, &ch), 1);
    EXPECT_EQ(ch.Code[0], -64);
    EXPECT_EQ(ch.nCandidate, 1);

    // No image: -64, the character untouched; no small set: the same.
    OCR_CHAR kana{};
    kana.Code[0] = 55;
    kana.nCandidate = 1;
    EXPECT_EQ(Recognize_kana_by_neural_engine(nullptr, &kana), -64);
    static OCR_CHAR_IMAGE blank{};
    blank.coord = {0, 0, 20, 20};
    // The box runs from 0 to 20 with both ends included, which is 21 pixels and needs 3 bytes.
    blank.row_bytes = 20 / 8 + 1;
    blank.col_bytes = 20 / 8 + 1;
    hSmlNeuralDBS = -1;
    EXPECT_EQ(Recognize_kana_by_neural_engine(&blank, &kana), -64);
    EXPECT_EQ(kana.Code[0], 55);
    EXPECT_EQ(kana.nCandidate, 1);

    // Three categories (codes 1000, 1002, 1004; the first raw feature, 0 for
    // a blank image, against prototypes 1 or 2, 3 or 4, and 5): only the three
    // ranked ones are written and counted.
    ASSERT_EQ(load(Neural{}, &hSmlNeuralDBS), 1);
    // Filling every place with 9 tells written entries from old ones: the place after the three
    // ranked candidates must come back as 0.
    for (int k = 0; k < OCR_MAX_CANDIDATES; ++k)
        kana.Code[k] = 9, kana.Distance[k] = 9;
    // The first projected value is 0, so the nearest prototypes 1, 3 and 5 give 1.25, 9.25 and
    // 25.25, truncated to 1, 9 and 25. The return value is the code of the best candidate.
    EXPECT_EQ(Recognize_kana_by_neural_engine(&blank, &kana), 1000);
    EXPECT_EQ(kana.nCandidate, 3);
    EXPECT_EQ(std::vector<int32_t>(kana.Code, kana.Code + 4), (std::vector<int32_t>{1000, 1002, 1004, 0}));
    EXPECT_EQ(std::vector<int32_t>(kana.Distance, kana.Distance + 4), (std::vector<int32_t>{1, 9, 25, 0}));
    // The character may be null when just the best code is wanted.
    EXPECT_EQ(Recognize_kana_by_neural_engine(&blank, nullptr), 1000);
    FreeNeuralDatabase(hSmlNeuralDBS);
    // The global handle is cleared along with its slot, so nothing later takes the freed database
    // for a loaded one.
    hSmlNeuralDBS = -1;
}

} // namespace
