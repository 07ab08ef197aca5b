/*
 * Checks that the classifier starts from a control record, refuses bad records and database files,
 * and gives back its memory when closed. The fixture fills the record from a generated database
 * set and registers fake engines, whose results and call counts sit in one global log. A test
 * writes the set, spoils a file, a record field or an engine result, runs start-up, and then
 * compares the return value, the last message and the classifier's globals. Because that state is
 * global, the fixture resets it before a test and closes the system afterwards, while the fake
 * engines are still registered.
 */
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/classify/tests/ClassifyTestData.h"

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace classifytest;

namespace {

// Global because the progress callback is a plain function without a context argument.
std::vector<std::tuple<int, int, int>> calls;
int progressCall(int current, int total, int stage)
{
    calls.emplace_back(current, total, stage);
    return 0;
}

// Works both ways: initEng and create are the results that the fakes return, the other fields
// record what start-up and shutdown asked of them.
struct EngineLog {
    int initEng = 1;
    int create = 1;
    std::string createFolder;
    int createOption = 0;
    int frees = 0;
    int neuralLoads = 0;
    int neuralFrees = 0;
    int trainingFrees = 0;
} engineLog;

int fakeInitEng()
{
    // Leaves a value of its own in ENG_T_DIM, so a test can tell that start-up ran the engine's
    // initialisation.
    ENG_T_DIM = 64;
    return engineLog.initEng;
}
int fakeCreate(const char* folder, int option)
{
    engineLog.createFolder = folder;
    engineLog.createOption = option;
    return engineLog.create;
}
int fakeFree()
{
    ++engineLog.frees;
    return 1;
}
int fakeNeuralLoad()
{
    ++engineLog.neuralLoads;
    return 1;
}
int fakeNeuralFree()
{
    ++engineLog.neuralFrees;
    return 1;
}
int fakeTrainingFree()
{
    ++engineLog.trainingFrees;
    return 1;
}

// Counts the memory banks still allocated, to show leaks after a close. Handle 0 means no bank, so
// the scan starts at 1 and stops before the reserved handle.
int banksInUse()
{
    int n = 0;
    for (int h = 1; h < MEM_BANK_RESERVED_HANDLE; ++h)
        n += AllocatedHandle[h] == 1;
    return n;
}

class ClassifyStartupTest : public DbSetTest {
protected:
    OCR_DBS_CTRL ctrl{};
    RECOG_ENGINES table{};
    int mallocBefore = 0;

    void SetUp() override
    {
        // The base opens the memory banks, makes the folders and generates the set, but writes no
        // database file. A test can therefore change db first and call writeSet() itself.
        DbSetTest::SetUp();
        engineLog = EngineLog{};
        calls.clear();
        ENG_T_DIM = 0;
        table.init_eng = fakeInitEng;
        table.CreateEngine = fakeCreate;
        table.FreeEngine = fakeFree;
        table.load_database_of_neural_engine = fakeNeuralLoad;
        table.free_database_of_neural_engine = fakeNeuralFree;
        table.free_training_system = fakeTrainingFree;
        recog_set_engines(&table);
        // The folder pointers outlive a shutdown, so without this reset a test would see the
        // folders of the one before.
        recog_dbs_path = recog_comm_path = nullptr;
        recog_clear_last_message();
        ctrl.nCodePage = db.language;
        ctrl.nCharSet = db.classes;
        ctrl.nFeatureDim = db.tDim;
        // Two expansion sets and the primary one make the three that db.sets writes.
        ctrl.nExpandDBS = 2;
        ctrl.nRecognitionSpeed = 5;
        ctrl.nGroupNum = 3;
        std::snprintf(ctrl.szRecogPath, sizeof ctrl.szRecogPath, "%s", folder.c_str());
        std::snprintf(ctrl.szCommonPath, sizeof ctrl.szCommonPath, "%s", common.c_str());
        // Taken last, so that only what start-up allocates counts as a difference.
        mallocBefore = tmg_malloc_cnt;
    }
    void TearDown() override
    {
        // Closing comes first because it calls the engines' free functions through the registered
        // table; the base closes the memory banks last.
        close_recognizing_system();
        RegisterRcgPercentCallbackFunc(nullptr);
        recog_set_engines(nullptr);
        DbSetTest::TearDown();
        ENG_T_DIM = 0;
    }
    void writeSet() { db.write(folder, common); }
};

} // namespace

TEST_F(ClassifyStartupTest, StartsFromTheControlRecordAndClosesEverything)
{
    writeSet();
    RegisterRcgPercentCallbackFunc(progressCall);
    ASSERT_EQ(init_recognizing_system(&ctrl), 1) << recog_last_message();

    EXPECT_EQ(OCR_CHAR_SET, db.classes);
    EXPECT_EQ(Loaded_class, db.classes);
    EXPECT_EQ(T_DIM, 128);
    EXPECT_EQ(FFT_DIV, 3);
    // One bit a class in whole bytes, plus 2: (20 + 7) / 8 = 3, and 3 + 2 = 5.
    EXPECT_EQ(R_GROUP_SIZE, 5);
    EXPECT_EQ(recog_clus_no, 3);
    EXPECT_EQ(recog_language, db.language);
    EXPECT_EQ(std::string(recog_dbs_path), folder);
    EXPECT_EQ(std::string(recog_comm_path), common);
    for (int c = 0; c < db.classes; ++c)
        ASSERT_EQ(recog_Cname[c], db.codes[static_cast<size_t>(c)]);
    EXPECT_GT(hd_recog_yuan, 0);
    EXPECT_EQ(bNTexist, 1);
    EXPECT_EQ(FontFaceIdActive, 1);
    EXPECT_EQ(ENG_T_DIM, 64);
    EXPECT_EQ(engineLog.createFolder, common);
    // 131156 is 0x20054.
    EXPECT_EQ(engineLog.createOption, 131156);
    EXPECT_EQ(engineLog.neuralLoads, 1);
    // The first call reports a total of 0 with stage 18; the others are percentages with stage 0,
    // and the last is 99, not 100.
    const std::vector<std::tuple<int, int, int>> expected = {{0, 0, 18},  {10, 100, 0}, {30, 100, 0},
                                                             {50, 100, 0}, {60, 100, 0}, {70, 100, 0},
                                                             {80, 100, 0}, {90, 100, 0}, {99, 100, 0}};
    EXPECT_EQ(calls, expected);

    char recogFolder[OCR_DBS_PATH_SIZE] = {};
    char commonFolder[OCR_DBS_PATH_SIZE] = {};
    EXPECT_EQ(get_path_of_current_database(recogFolder, commonFolder), 1);
    EXPECT_EQ(std::string(recogFolder), folder);
    EXPECT_EQ(std::string(commonFolder), common);

    EXPECT_EQ(close_recognizing_system(), 0);
    // Handles and the allocation count must both return to where they were, as banks and plain
    // buffers are tracked separately.
    EXPECT_EQ(banksInUse(), 0);
    EXPECT_EQ(tmg_malloc_cnt, mallocBefore);
    EXPECT_EQ(recog_Cname, nullptr);
    EXPECT_EQ(hd_recog_pri, 0);
    EXPECT_EQ(hd_clas_f, 0);
    EXPECT_EQ(bNTexist, 0);
    EXPECT_EQ(engineLog.frees, 1);
    EXPECT_EQ(engineLog.neuralFrees, 1);
    EXPECT_EQ(engineLog.trainingFrees, 1);
    // The folders survive shutdown; a second close is harmless.
    EXPECT_EQ(std::string(recog_dbs_path), folder);
    EXPECT_EQ(close_recognizing_system(), 0);
}

TEST_F(ClassifyStartupTest, ConfigurationDerivedFromTheRecord)
{
    // A dimension of 160 stops start-up right after the derivations, silently.
    ctrl.nFeatureDim = 160;
    struct Case {
        int expand, speed, group, multiMean, midOne, clusters;
    } cases[] = {{2, 3, 0, 1, 1, 1}, {2, 5, 3, 1, 0, 3}, {2, 6, 7, 0, 0, 4}, {0, 3, 2, 0, 0, 2}, {1, 1, 1, 1, 1, 1}};
    // The group number is held within 1 to 4: 0 gives 1 and 7 gives 4. Multiple means need
    // expansion sets and a speed value of 5 or less here, while the single middle stage is on at 3
    // and already off at 5.
    for (const Case& c : cases) {
        ctrl.nExpandDBS = c.expand;
        ctrl.nRecognitionSpeed = c.speed;
        ctrl.nGroupNum = c.group;
        EXPECT_EQ(init_recognizing_system(&ctrl), -1);
        EXPECT_EQ(recog_multi_mean, c.multiMean) << c.expand << "/" << c.speed;
        EXPECT_EQ(recog_multi_mid_one, c.midOne) << c.expand << "/" << c.speed;
        EXPECT_EQ(recog_clus_no, c.clusters) << c.group;
    }
    EXPECT_STREQ(recog_last_message(), "");
    EXPECT_EQ(recog_Cname, nullptr); // nothing was allocated
}

TEST_F(ClassifyStartupTest, ClassCountLimits)
{
    struct Case {
        int classes;
        // For 14985 classes the group size is (14985 + 7) / 8 + 2 = 1876, one more than the 1875
        // of the largest count that starts. 15001 would break that limit too, but the class count
        // is checked first and gives its own message.
        const char* message;
    } cases[] = {{14985, " << R_GROUP_SET >>  too big !!"}, {15000, " << R_GROUP_SET >>  too big !!"},
                 {15001, " << OCR_CHAR_SET >>  too big !!"}};
    for (const Case& c : cases) {
        recog_clear_last_message();
        ctrl.nCharSet = c.classes;
        EXPECT_EQ(init_recognizing_system(&ctrl), -1) << c.classes;
        EXPECT_STREQ(recog_last_message(), c.message) << c.classes;
    }
    ctrl.nCharSet = db.classes;
    // The dimension is checked before the engine is initialised; otherwise the fake would already
    // have replaced 193 with 64.
    ENG_T_DIM = 193;
    EXPECT_EQ(init_recognizing_system(&ctrl), -1);
    EXPECT_STREQ(recog_last_message(), " << ENG_T_DIM >>  too big !!");
}

TEST_F(ClassifyStartupTest, LargestClassCountStarts)
{
    // The sizes have to be set before generate(), which builds the tables from them. One set and
    // no expansion keep this large database small.
    db.classes = 14984;
    db.sets = 1;
    db.generate();
    writeSet();
    ctrl.nCharSet = db.classes;
    ctrl.nExpandDBS = 0;
    ASSERT_EQ(init_recognizing_system(&ctrl), 1) << recog_last_message();
    EXPECT_EQ(R_GROUP_SIZE, 1875);
    EXPECT_EQ(Loaded_class, 14984);
    EXPECT_EQ(recog_Cname[14983], db.codes.back());
}

TEST_F(ClassifyStartupTest, ClassTableMustMatchAndBeWhole)
{
    writeSet();
    std::vector<int32_t> fewer(db.codes.begin(), db.codes.end() - 1);
    // 19 codes against 20 classes in the record: the file is whole, only its count is wrong.
    ASSERT_EQ(write_class_table((folder + "word_p.dbs").c_str(), fewer), 1);
    EXPECT_EQ(init_recognizing_system(&ctrl), -1);
    EXPECT_STREQ(recog_last_message(), " Database doesn't match !!! ");

    writeSet();
    // The table is a 4-byte head and 2 bytes a code, so 4 + 40 - 1 = 43 bytes cut the last code in
    // half.
    std::filesystem::resize_file(folder + "word_p.dbs", 4 + 2 * static_cast<uintmax_t>(db.classes) - 1);
    EXPECT_EQ(init_recognizing_system(&ctrl), -1);

    std::filesystem::remove(folder + "word_p.dbs");
    EXPECT_EQ(init_recognizing_system(&ctrl), -1);
    EXPECT_STREQ(recog_last_message(), "I/F -> [word.dbs]\n");
}

// Class positions are the builder's: a reference file made for one class
// order and a class table of another are refused at start-up, never read as
// other characters. Files whose records carry no codes (zeros) belong to a
// table in ascending code order.
TEST_F(ClassifyStartupTest, ReferencesOfAnotherClassOrderAreRefused)
{
    std::vector<int32_t> ascending;
    for (int c = 0; c < db.classes; ++c)
        ascending.push_back(100 + c);
    // The count and the codes stay the same and only the order differs, so a check of the class
    // count alone would let this table through.
    std::vector<int32_t> swapped = db.codes;
    std::swap(swapped[0], swapped[1]);
    const std::string recog = folder + "recog.dbs", aux = folder + "a_recog.dbs", table = folder + "word_p.dbs";
    const std::string otherT = "recog.dbs was made for another class order than word_p.dbs\n";
    const std::string otherAux = "a_recog.dbs was made for another class order than word_p.dbs\n";
    struct Case {
        const char* what;
        // Applied after the complete set has been written again, so a case differs from a good set
        // only by its own change.
        std::function<void()> change;
        int result;
        std::string message;
    };
    const Case cases[] = {
        {"the set as made", [] {}, 1, ""},
        {"a table with two classes swapped",
         [&] { ASSERT_EQ(write_class_table(table.c_str(), swapped), 1); }, -1, otherT},
        {"an auxiliary file of the swapped order",
         [&] { ASSERT_EQ(write_coded_class_records(aux.c_str(), db.auxRefs, db.auxDim, swapped), 1); }, -1,
         otherAux},
        {"references without codes, table in ascending order",
         [&] {
             // All three files change together: a reference file that still carried the original
             // codes would not match the new table.
             ASSERT_EQ(write_class_table(table.c_str(), ascending), 1);
             ASSERT_EQ(write_class_records(recog.c_str(), db.tRefs, db.tDim, true), 1);
             ASSERT_EQ(write_class_records(aux.c_str(), db.auxRefs, db.auxDim, true), 1);
         },
         1, ""},
        {"references without codes, table in another order",
         [&] { ASSERT_EQ(write_class_records(recog.c_str(), db.tRefs, db.tDim, true), 1); }, -1, otherT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have started the system, which has to be closed before the next
        // start.
        close_recognizing_system();
        recog_clear_last_message();
        writeSet();
        c.change();
        EXPECT_EQ(init_recognizing_system(&ctrl), c.result) << recog_last_message();
        if (c.result < 0) {
            EXPECT_EQ(recog_last_message(), c.message);
        }
    }
}

TEST_F(ClassifyStartupTest, FailuresOfLoadersAndEnginesEndStartUp)
{
    writeSet();
    // By the time this file is found missing, start-up already holds memory, which the close below
    // has to give back.
    std::filesystem::remove(folder + "cos.var");
    EXPECT_EQ(init_recognizing_system(&ctrl), -1);
    EXPECT_STREQ(recog_last_message(), "I/F -> [cos.var]\n");
    close_recognizing_system(); // safe after a start-up that failed half-way
    EXPECT_EQ(banksInUse(), 0);
    EXPECT_EQ(tmg_malloc_cnt, mallocBefore);

    writeSet();
    // An engine that is present but fails ends start-up, unlike an engine that is absent, which is
    // passed over further down.
    engineLog.initEng = -1;
    EXPECT_EQ(init_recognizing_system(&ctrl), -1);
    engineLog.initEng = 1;
    engineLog.create = 0;
    EXPECT_EQ(init_recognizing_system(&ctrl), -1);
    engineLog.create = 1;
    // Starts without a close in between, so a failed start-up must not block the next one.
    ASSERT_EQ(init_recognizing_system(&ctrl), 1);

    // Without the optional engines in the build the classifier still starts.
    close_recognizing_system();
    recog_set_engines(nullptr);
    // Static because TearDown still closes the system with this table registered, after the test
    // body has returned.
    static const RECOG_ENGINES none{};
    recog_set_engines(&none);
    EXPECT_EQ(init_recognizing_system(&ctrl), 1);
    EXPECT_EQ(init_VAROZ(), -1);
    EXPECT_EQ(close_VAROZ(), -1);
}

TEST_F(ClassifyStartupTest, FoldersBeforeAnyStartUpLeaveBuffersAlone)
{
    char a[OCR_DBS_PATH_SIZE] = "untouched";
    char b[OCR_DBS_PATH_SIZE] = "untouched";
    EXPECT_EQ(get_path_of_current_database(a, b), 1);
    EXPECT_STREQ(a, "untouched");
    EXPECT_STREQ(b, "untouched");
    EXPECT_EQ(get_path_of_current_database(nullptr, nullptr), 1);
}

TEST_F(ClassifyStartupTest, ProgressCallbackCanBePausedAndRestored)
{
    writeSet();
    RegisterRcgPercentCallbackFunc(progressCall);
    DisableRcgPercentCallbackFunc();
    // Start-up succeeds in silence: pausing affects the reports only.
    ASSERT_EQ(init_recognizing_system(&ctrl), 1);
    EXPECT_TRUE(calls.empty());
    close_recognizing_system();
    // Brings back the callback registered before the pause, without registering it again.
    EnableRcgPercentCallbackFunc();
    ASSERT_EQ(init_recognizing_system(&ctrl), 1);
    EXPECT_EQ(calls.size(), 9u);
}
