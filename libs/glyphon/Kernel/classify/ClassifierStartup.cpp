// Start-up from the database control record, the class table, the order in
// which the feature databases and the neighbouring engines are started, and
// the release of everything in a fixed order.
#include "libs/glyphon/Kernel/classify/ClassifierStartup.h"

#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/ChineseRecognizer.h"
#include "libs/glyphon/Kernel/classify/DatabaseFile.h"
#include "libs/glyphon/Kernel/classify/FeatureDatabase.h"
#include "libs/glyphon/Kernel/classify/KoreanJamo.h"
#include "libs/glyphon/Kernel/classify/CharacterCounts.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

using ocr::featuredb::detail::databasePath;
using ocr::featuredb::detail::DbFile;

namespace {

// Holds the latest message, cut to 511 characters and a terminator.
char lastMessage[512] = {};

const RECOG_ENGINES& engines() { return *recog_engines(); }

void progress(int current, int total, int stage)
{
    if (RcgShowPercent)
        RcgShowPercent(current, total, stage);
}

template <typename T>
void release(T*& buffer)
{
    // Setting the pointer to null makes a second release harmless, so shutdown can follow a
    // partial start-up or an earlier shutdown.
    if (buffer) {
        OCR_free(buffer);
        buffer = nullptr;
    }
}

template <typename T>
bool allocate(T*& buffer, long long bytes)
{
    // The old buffer goes first, so starting again does not leak it, and after a refused size or a
    // failed allocation the pointer is null.
    release(buffer);
    if (bytes < 1 || bytes > 0x7FFFFFFF)
        return false;
    buffer = static_cast<T*>(OCR_malloc(static_cast<int>(bytes)));
    return buffer != nullptr;
}

void freeBank(int32_t& handle)
{
    if (handle > 0)
        mem_free_bank(handle);
    // Zero marks the bank as gone, so a repeated shutdown does not free the handle again.
    handle = 0;
}

void copyFolder(char* target, const char* source)
{
    // At most RECOG_PATH_SIZE - 1 characters are copied over a zeroed buffer, so the folder is
    // terminated even when the source is too long.
    std::memset(target, 0, RECOG_PATH_SIZE);
    std::memcpy(target, source, strnlen(source, RECOG_PATH_SIZE - 1));
}

} // namespace

void recog_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(lastMessage, sizeof lastMessage, format, args);
    va_end(args);
    // The finished text is passed as an argument, so a percent sign inside a file path is not read
    // as a format directive.
    OCR_printf("%s", lastMessage);
}

const char* recog_last_message(void) { return lastMessage; }

void recog_clear_last_message(void) { lastMessage[0] = '\0'; }

int RegisterRcgPercentCallbackFunc(OCR_PERCENT_CALLBACK callback)
{
    // Both pointers are set, so registering a callback also ends an earlier disabling.
    RcgShowPercent = RcgShowPercentBackup = callback;
    return 1;
}

int DisableRcgPercentCallbackFunc(void)
{
    RcgShowPercent = nullptr;
    return 1;
}

int EnableRcgPercentCallbackFunc(void)
{
    RcgShowPercent = RcgShowPercentBackup;
    return 1;
}

// Either target may be null; otherwise it needs room for RECOG_PATH_SIZE bytes. Before the first
// start-up the targets stay untouched although the result is still 1.
int get_path_of_current_database(char* recogFolder, char* commonFolder)
{
    // The folders are shorter than RECOG_PATH_SIZE (start-up cuts them).
    if (recogFolder && recog_dbs_path)
        std::memcpy(recogFolder, recog_dbs_path, strnlen(recog_dbs_path, RECOG_PATH_SIZE - 1) + 1);
    if (commonFolder && recog_comm_path)
        std::memcpy(commonFolder, recog_comm_path, strnlen(recog_comm_path, RECOG_PATH_SIZE - 1) + 1);
    return 1;
}

// Sizes recog_Cname from OCR_CHAR_SET, which must be set before: 13,000 classes need 52,000 bytes
// plus 1,024 for the 256 user codes. The first failure ends the chain, and buffers obtained so far
// stay until free_recog_array.
int init_recog_array(void)
{
    // The byte map and the gradient map are the character-image module's
    // own buffers and always present.
    const bool ok = allocate(recog_Cname, 4LL * OCR_CHAR_SET + 4LL * RECOG_USER_CODES) &&
                    allocate(long_mean, 14400) && allocate(PherMean, 28800) && allocate(TGradMean, 38400) &&
                    allocate(mid_class, 12000) && allocate(err1, 12000) && allocate(code_buf, 12000);
    if (!ok) {
        recog_message("Out of memory.");
        return -1;
    }
    for (int16_t** set : {&KanaSet, &HiraganaSet, &KatakanaSet, &EngInKanaSet, &KanaPlusEngSet, &ExpandKanaSet})
        allocate(*set, 2);
    return 1;
}

int free_recog_array(void)
{
    release(recog_Cname);
    release(long_mean);
    release(PherMean);
    release(TGradMean);
    release(mid_class);
    release(err1);
    release(code_buf);
    for (int16_t** set : {&KanaSet, &HiraganaSet, &KatakanaSet, &EngInKanaSet, &KanaPlusEngSet, &ExpandKanaSet})
        release(*set);
    // The engine table may lack this entry, in which case there is nothing to call.
    if (engines().free_database_of_neural_engine)
        engines().free_database_of_neural_engine();
    return 1;
}

int free_recog_bank(void)
{
    for (int32_t* handle : {&hd_clas_m, &hd_clas_f, &hd_cos, &hd_eng, &hd_aux, &hPherDBS, &hPherDat, &hTGradDat,
                            &hd_recog_pri, &hd_recog_kai, &hd_recog_yuan, &hd_recog_li, &hd_recog_art,
                            &hd_recog_nt_pri, &hd_recog_nt_kai, &hd_recog_nt_yuan, &hd_recog_nt_li,
                            &hd_recog_nt_art, &hd_recog_font})
        freeBank(*handle);
    // The new-T banks were released just above, so the flag announcing them has to fall with them.
    bNTexist = 0;
    return 1;
}

int init_recog(void)
{
    progress(0, 0, RECOG_LOADING_STAGE);
    {
        // The inner block closes the class table before the feature databases are opened.
        DbFile table(databasePath(recog_dbs_path, "word_p.dbs"));
        if (!table.isOpen() || !recog_Cname) {
            recog_message("I/F -> [word.dbs]\n");
            return -1;
        }
        int head[2] = {};
        if (!table.int16s(head, 2)) {
            recog_message("damaged database file [%s]\n", table.path().c_str());
            return -1;
        }
        // The count in the file must equal the configured one, because recog_Cname was allocated
        // for OCR_CHAR_SET classes and a larger table would run into the user codes or past the
        // end.
        if (head[1] != OCR_CHAR_SET) {
            Loaded_class = 0;
            recog_message(" Database doesn't match !!! ");
            return -1;
        }
        // Codes are read into a temporary list first, so a short file leaves recog_Cname and
        // Loaded_class unchanged.
        std::vector<int> codes(static_cast<size_t>(head[1]));
        if (!table.int16s(codes.data(), head[1])) {
            recog_message("damaged database file [%s]\n", table.path().c_str());
            return -1;
        }
        Loaded_class = head[1];
        std::copy(codes.begin(), codes.end(), recog_Cname);
    }
    progress(10, 100, 0);
    if (load_database_of_Cosine_feat() < 0)
        return -1;
    progress(30, 100, 0);
    if (load_database_of_Peripheral_feat() < 0)
        return -1;
    progress(50, 100, 0);
    if (load_database_of_TGradient_feat() < 0)
        return -1;
    progress(60, 100, 0);
    if (load_database_of_new_T_feat() == -1)
        return -1;
    progress(70, 100, 0);
    // The Chinese recogniser's cached class lists are rebuilt after a load.
    ExpandKanaSetLoaded = 0;
    CityKeywordSetLoaded = 0;
    if (load_database_of_T_feat() < 0)
        return -1;
    progress(80, 100, 0);
    // Without a neural engine entry this step is skipped and loading continues.
    if (engines().load_database_of_neural_engine && engines().load_database_of_neural_engine() == -1)
        return -1;
    progress(90, 100, 0);
    if (load_database_of_Aux_feat() < 0)
        return -1;
    progress(99, 100, 0);
    return 1;
}

// Needs recog_comm_path, which init_recognizing_system sets before calling here.
int init_VAROZ(void)
{
    if (!engines().CreateEngine || !recog_comm_path)
        return -1;
    if (engines().CreateEngine(recog_comm_path, RECOG_VAROZ_OPTION) == 1)
        return 1;
    ErrorMessage("No VAROZ engine: its databases in %s are missing or damaged.", recog_comm_path);
    return -1;
}

int close_VAROZ(void)
{
    if (!engines().FreeEngine)
        return -1;
    return engines().FreeEngine() == 1 ? 1 : -1;
}

// Copies the settings, checks the limits, then allocates, loads and starts the engines. A failure
// returns with whatever was acquired still held; close_recognizing_system releases it.
int init_recognizing_system(OCR_DBS_CTRL* ctrl)
{
    if (!ctrl)
        return -1;
    OCR_CHAR_SET = ctrl->nCharSet;
    T_DIM = ctrl->nFeatureDim;
    recog_language = ctrl->nCodePage;
    recog_pure_T = ctrl->nPureTFeature;
    recog_expand_DBS = ctrl->nExpandDBS;
    recog_MMX_found = 0;
    const int speed = ctrl->nRecognitionSpeed;
    // With expanded sets, speed 4 turns on both flags, speed 5 only recog_multi_mean, and speed 6
    // neither.
    recog_multi_mean = recog_expand_DBS != 0 && speed <= 5 ? 1 : 0;
    recog_multi_mid_one = recog_expand_DBS != 0 && speed < 5 ? 1 : 0;

    copyFolder(dbs_path, ctrl->szRecogPath);
    copyFolder(comm_path, ctrl->szCommonPath);
    recog_dbs_path = dbs_path;
    recog_comm_path = comm_path;

    const int group = ctrl->nGroupNum;
    // The group number is clamped: 0 gives 1, 3 stays 3, and 7 gives 4.
    recog_clus_no = group < 2 ? 1 : group > 3 ? 4 : group;
    // One bit a class, rounded up to bytes, plus two: 13,000 classes take 1,625 + 2 = 1,627 bytes.
    R_GROUP_SIZE = OCR_CHAR_SET > 0 ? (OCR_CHAR_SET + 7) / 8 + 2 : 2;

    if (T_DIM == 192)
        FFT_DIV = 2;
    else if (T_DIM == 128)
        FFT_DIV = 3;
    else
        return -1;

    if (ENG_T_DIM > RECOG_T_DIM_MAX) {
        recog_message(" << ENG_T_DIM >>  too big !!");
        return -1;
    }
    if (OCR_CHAR_SET > RECOG_MAX_CHAR_SET) {
        recog_message(" << OCR_CHAR_SET >>  too big !!");
        return -1;
    }
    // This limit is stricter than the class limit before it: 14,984 classes give exactly 1,875
    // bytes, while 14,985 give 1,876 and are refused.
    if (R_GROUP_SIZE > RECOG_MAX_GROUP_SIZE) {
        recog_message(" << R_GROUP_SET >>  too big !!");
        return -1;
    }
    // Ensures that the matching count read by init_recog is positive when it sizes its code list.
    if (OCR_CHAR_SET < 1)
        return -1;

    // Buffers come first because init_recog copies the class codes into recog_Cname.
    if (init_recog_array() < 0 || init_recog() < 0)
        return -1;
    // The template engine and the VAROZ sub-engine start when the engine
    // holds them.
    if (engines().init_eng && engines().init_eng() < 0)
        return -1;
    // A missing CreateEngine entry is no error here, although init_VAROZ called by itself would
    // answer -1.
    if (engines().CreateEngine && init_VAROZ() < 0)
        return -1;
    init_font_dectctor();
    return 1;
}

// Works after a partial start-up too, since null buffers and zero handles are passed over. The
// result of close_VAROZ does not change the returned 0.
int close_recognizing_system(void)
{
    if (engines().free_training_system)
        engines().free_training_system();
    free_recog_array();
    free_recog_bank();
    release_KSC_component_table();
    release_character_counts();
    if (engines().FreeEngine)
        close_VAROZ();
    return 0;
}
