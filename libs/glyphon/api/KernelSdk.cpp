/*
 * Starts, loads and stops the recognition kernel, forwards host callbacks to its subsystems, edits
 * the user-trained set and saves pages or documents as text. A load reads the database description
 * into the caller's OCR_DBS_CTRL, then starts the kernel and its databases or, when Reload_DBS is
 * set, only swaps the databases. The flags bDudoRCGloaded, bDudoPOSTloaded and bDudoOECRloaded
 * record what is open, so that a reload or a close touches only that. Neighbouring subsystems are
 * reached through the service table, whose entries may be null and are tested before use.
 * DUDO_free_database_and_working_buffer closes everything and clears Reload_DBS, so the next load
 * is a full start again.
 */
#include "libs/glyphon/api/KernelSdk.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/IniReader.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/segmentation/Segmentation.h"
#include "libs/glyphon/api/EngineFolders.h"
#include "libs/glyphon/api/RecognitionState.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Looks the table up on every use, so a table put in force by OCR_SetKernelServices takes effect
// at the next call.
const OCR_KERNEL_SERVICES& services() { return *OCR_KernelServices(); }

constexpr const char* kSection = "Database Info";
constexpr int kValueSize = 33;  // values of up to 32 characters
// Room for 128 characters and the terminating zero in one "PartN" value of the candidate list.
constexpr int kPartValueSize = 129;
// A removable-candidate list names characters by two-byte codes; no list can
// hold more of them than there are codes.
constexpr long kMaxCandyCount = 65536;

// Messages of the kernel go through its own (silent) printer.
void report(const char* message) { OCR_printf("%s\n", message); }

// Start-ups of subsystems that are not linked into this program have nothing
// to start; they count as done.
int startOptional(int (*start)()) { return start ? start() : 1; }

// Lets file names be appended to the folder directly: "/db" becomes "/db/", while "/db/" and an
// empty folder stay as they are.
void ensureTrailingSlash(char* folder)
{
    const size_t length = strnlen(folder, OCR_DBS_PATH_SIZE);
    // The slash and the new terminating zero need two bytes, so a path that already fills the
    // array to its last character is left unchanged.
    if (length == 0 || length >= OCR_DBS_PATH_SIZE - 1 || folder[length - 1] == '/')
        return;
    folder[length] = '/';
    folder[length + 1] = '\0';
}

// Segmentation reports with unsigned values; the host callback takes ints.
int segmentationPercent(unsigned done, unsigned total, unsigned phase)
{
    // Reads the backup pointer, which DisableDudoPercentCallbackFunc leaves alone, so segmentation
    // progress still reaches the host while DudoShowPercent is switched off. Without a callback
    // the answer is 1.
    return DudoShowPercentBackup ? DudoShowPercentBackup(static_cast<int>(done), static_cast<int>(total),
                                                         static_cast<int>(phase))
                                 : 1;
}

// Reads values out of one INI file. Nothing is cached: each read goes back to OCR_GetProfileString
// with the stored path.
struct DescriptionReader {
    std::string path;

    std::string read(const char* section, const char* key, const char* fallback, int size = kValueSize) const
    {
        // The zero fill makes the result an empty string when nothing is written. The return below
        // copies up to the first zero.
        std::vector<char> out(static_cast<size_t>(size), '\0');
        OCR_GetProfileString(section, key, fallback, out.data(), size, path.c_str());
        return out.data();
    }
    int number(const char* key, const char* fallback) const;
};

// A number as atoi reads it, held to the int range (an INI value can be any text).
int toInt(const std::string& text)
{
    // Leading digits count and the rest is ignored: "12abc" gives 12, while "abc" and an empty
    // text give 0. Callers that must tell a missing value from 0 therefore test the text for
    // emptiness first.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, a value such as 99999999999 becomes INT_MAX instead of being
    // cut to its low bits.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

int DescriptionReader::number(const char* key, const char* fallback) const
{
    return toInt(read(kSection, key, fallback));
}

bool equalsIgnoringCase(const std::string& a, const char* b) { return OCR_stricmp(a.c_str(), b) == 0; }

// Reads the removable-candidate list (when the filter asks for one) into the
// Class II filter; otherwise clears the filter.
void loadRemovableCandidates(const DescriptionReader& description, int filter)
{
    // Stays 0 when the filter is off, so a disabled filter and an empty or negative CandyCount
    // both end in the clearing branch below.
    long count = 0;
    if (filter > 0)
        count = toInt(description.read("Removable Candidate", "CandyCount", "0"));
    if (count <= 0) {
        OCR_TermClassIIFilter();
        return;
    }
    // Bounds the allocation, since the count comes from a text file: at most 65536 * 2 + 256 =
    // 131328 bytes.
    count = std::min(count, kMaxCandyCount);
    // Two bytes for each code plus 256 spare. A count of 3 gives 262 bytes, of which 261 can hold
    // list data because the last one stays zero.
    const size_t capacity = static_cast<size_t>(count) * 2 + 256;
    std::vector<char> buffer(capacity, '\0');
    size_t used = 0;
    // The list is spread over the keys Part1, Part2 and so on, and is joined in that order. The
    // first missing or empty part ends it, so the numbering must have no gap.
    for (int part = 1;; ++part) {
        const std::string key = "Part" + std::to_string(part);
        const std::string value = description.read("Removable Candidate", key.c_str(), "", kPartValueSize);
        if (value.empty())
            break;
        // Cut at the buffer's size, its terminating zero included.
        const size_t room = capacity - 1 - used;
        // Once the buffer is full the room is 0, so a further part copies nothing and the
        // shortened take ends the loop. The loop thus stops however many parts the file has.
        const size_t take = std::min(room, value.size());
        std::memcpy(buffer.data() + used, value.data(), take);
        used += take;
        if (take < value.size())
            break;
    }
    OCR_InitClassIIFilter(buffer.data());
}

// The user's trained sets live under the engine's Preferences folder: the
// installed database folder is read-only.
void setTrainingFolder()
{
    if (!services().train_set_folder)
        return;
    const FSSpec settings = GetSettingTempFolder();
    // A settings folder "/x" gives "/x/UserTrained/". Without a settings folder the service
    // receives an empty string rather than a path at the file system's root.
    const std::string folder = settings.path[0] ? std::string(settings.path) + "/UserTrained/" : std::string();
    services().train_set_folder(folder.c_str());
}

}  // namespace

extern "C" {

int init_dudo_system(OCR_DBS_CTRL*)
{
    if (OmbrinActive)
        return -1;
    // Set before the subsystems start, so a start that fails halfway still counts as active.
    // Another attempt returns -1 until close_dudo_system has cleared the flag.
    OmbrinActive = 1;
    if (mem_init_bank() < 0) {
        report("initial memory bank error");
        return -1;
    }
    if (init_blocking_system() == -1) {
        report("init_blocking_system() error");
        return -1;
    }
    if (init_lining_system() == -1) {
        report("init_lining_system() error");
        return -1;
    }
    if (startOptional(services().init_charing_system) == -1) {
        report("init_charing_system() error");
        return -1;
    }
    // Releases the record of an earlier start before the pointer is replaced. close_dudo_system
    // sets the pointer to null, so the same block is not released twice.
    OCR_free(seg_rect);
    seg_rect = static_cast<OCR_SEG_RECT*>(OCR_malloc(static_cast<int>(sizeof(OCR_SEG_RECT))));
    if (!seg_rect) {
        report("Out of memory.");
        return -1;
    }
    std::memset(seg_rect, 0, sizeof(OCR_SEG_RECT));
    seg_rect_num = 0;
    Init_LatinEngine();
    return 1;
}

int load_database_of_dudo_system(OCR_DBS_CTRL* ctrl, uint8_t codePage, int reload, int load)
{
    // A first load starts the code converter, the kernel and the training folder before the
    // recognizer. A reload finds these running and only exchanges the recognizer.
    if (reload == 0) {
        // The code tables live beside the databases, in the engine's resources folder.
        char bundle[1024];
        AcGetFullBundlePath(bundle);
        // The converter's folder is set before the converter is started, so that it is known when
        // the tables are opened.
        set_code_converte_path(bundle);
        init_code_converter();
        init_dudo_system(ctrl);
        setTrainingFolder();
        if (load) {
            // The recognizer is the one service a load cannot do without: if it is absent or
            // fails, the load ends here with -1, before the dictionary is touched and before the
            // loaded databases are announced.
            if (!services().init_recognizing_system || services().init_recognizing_system(ctrl) == -1)
                return -1;
            bDudoRCGloaded = 1;
        }
    } else {
        if (bDudoRCGloaded) {
            if (services().close_recognizing_system)
                services().close_recognizing_system();
            // Cleared before the new load is tried, so a failed load leaves the recognizer marked
            // as closed and close_dudo_system will not close it a second time.
            bDudoRCGloaded = 0;
        }
        if (load) {
            if (!services().init_recognizing_system || services().init_recognizing_system(ctrl) == -1)
                return -1;
            bDudoRCGloaded = 1;
        }
    }
    // The old dictionary is closed whether or not a new one is wanted, so a call with load 0 ends
    // with neither recognizer nor dictionary open.
    if (bDudoPOSTloaded) {
        if (services().PostClose)
            services().PostClose();
        bDudoPOSTloaded = 0;
    }
    if (load) {
        if (services().PostInit)
            services().PostInit(ctrl->szCommonPath, codePage);
        // Dictionary data that fail to load are closed again and count as
        // absent: with empty tables the dictionary passes would mark every
        // character of every page doubtful and confirm none.
        if (services().PostLoad && services().PostLoad() == -1) {
            if (services().PostClose)
                services().PostClose();
        } else {
            bDudoPOSTloaded = 1;
        }
        // Unlike the recognizer and the dictionary, this subsystem is started once and kept across
        // reloads; its flag is cleared in close_dudo_system.
        if (!bDudoOECRloaded) {
            if (services().init_oecr_system)
                services().init_oecr_system(ctrl);
            bDudoOECRloaded = 1;
        }
        Set_LatinDatabaseInformation(ctrl);
    }
    OCR_RecognitionDatabasesLoaded(codePage);
    return 1;
}

int DUDO_load_database(uint8_t display, OCR_DBS_CTRL* ctrl, int load)
{
    // ctrl is required even for a call that loads nothing.
    if (!ctrl)
        return -2;
    // Without load the description file is not read and ctrl's fields are not filled in. The
    // databases are closed, or the kernel is started without them if this is the first call.
    if (!load) {
        const int result = load_database_of_dudo_system(ctrl, DUDO_SAME_AS_CODEPAGE, Reload_DBS, 0);
        Reload_DBS = 1;
        return result;
    }
    // The paths come from the caller. Forcing a zero into the last byte keeps the string
    // operations below inside the arrays, even for an unterminated path.
    ctrl->szRecogPath[OCR_DBS_PATH_SIZE - 1] = '\0';
    ctrl->szCommonPath[OCR_DBS_PATH_SIZE - 1] = '\0';
    ensureTrailingSlash(ctrl->szRecogPath);
    ensureTrailingSlash(ctrl->szCommonPath);

    // Relies on the trailing slash added above: "/db" leads to "/db/dbsinfo.ini".
    const DescriptionReader description{std::string(ctrl->szRecogPath) + "dbsinfo.ini"};
    ctrl->nGroupNum = description.number("GroupNum", "3");
    const std::string charSet = description.read(kSection, "CharSet", "");
    // CharSet has no default, so a missing or unreadable description shows up here as -2. This and
    // the later -2 returns come before any database is closed or loaded and leave Reload_DBS
    // unchanged, though ctrl may already be partly overwritten.
    if (charSet.empty())
        return -2;
    ctrl->nCharSet = toInt(charSet);
    const std::string charSubSet = description.read(kSection, "CharSubSet", "0");
    if (charSubSet.empty())
        return -2;
    ctrl->nCharSubSet = toInt(charSubSet);
    ctrl->nFeatureDim = description.number("FeatDim", "128");
    ctrl->nExpandDBS = description.number("ExpandDBS", "0");
    ctrl->nFilter = description.number("Filter", "0");
    ctrl->nHongKongFont = description.number("HongKongFont", "0");
    ctrl->nRecognitionSpeed = description.number("RecognitionSpeed", "5");
    // Only the value 1 switches this on; 2 or -1 count as 0.
    ctrl->nPureTFeature = description.number("PureTfeature", "0") == 1 ? 1 : 0;

    const std::string charType = description.read(kSection, "CharType", "Traditional");
    if (equalsIgnoringCase(charType, "Traditional"))
        ctrl->nCodePage = OCR_DBS_TRADITIONAL;
    else if (equalsIgnoringCase(charType, "Simplified"))
        ctrl->nCodePage = OCR_DBS_SIMPLIFIED;
    else if (equalsIgnoringCase(charType, "Japanese"))
        ctrl->nCodePage = OCR_DBS_JAPANESE;
    else if (charType == "Korean")
        ctrl->nCodePage = OCR_DBS_KOREAN;
    else
        return -2;

    const uint8_t codePage = static_cast<uint8_t>(ctrl->nCodePage);
    // The caller may show results in another code page than the one recognized; 255 means the same
    // one. The menu key follows the shown page: 1, 2 and 3 have their own keys, and any other
    // value takes "TraMenuStr".
    const uint8_t shown = display == DUDO_SAME_AS_CODEPAGE ? codePage : display;
    ctrl->nDisplayCodePage = shown;
    OCR_RecognitionDatabasesDescribed(shown, codePage);
    const char* menuKey = shown == 1 ? "SimMenuStr" : shown == 2 ? "SJISMenuStr" : shown == 3 ? "KSCMenuStr"
                                                                                          : "TraMenuStr";
    const std::string menu = description.read(kSection, menuKey, "");
    std::memset(ctrl->szMenuString, 0, sizeof ctrl->szMenuString);
    // Copies at most one byte less than the field, so the last byte keeps the zero written by
    // memset and a long menu text is cut, not run over.
    std::memcpy(ctrl->szMenuString, menu.data(), std::min(menu.size(), sizeof ctrl->szMenuString - 1));

    const int result = load_database_of_dudo_system(ctrl, codePage, Reload_DBS, load);
    // Set whatever the result was, so the next load takes the reload branch and does not start the
    // converter and the kernel again.
    Reload_DBS = 1;
    // Runs after the databases were handled and also when that failed, so the Class II filter
    // matches the description just read. A Filter of 0 clears what an earlier database left.
    loadRemovableCandidates(description, ctrl->nFilter);
    return result;
}

// Goes through all steps even after one fails, so a single error does not leave the other
// subsystems open; the failure is kept in the result. The dictionary is not closed here but in
// DUDO_free_database_and_working_buffer.
int close_dudo_system(void)
{
    int result = 1;
    // Only negative statuses count as errors. The result never returns to 1 once a step has
    // failed.
    auto check = [&result](int status, const char* message) {
        if (status < 0) {
            report(message);
            result = -1;
        }
    };
    check(close_blocking_system(), "close blocking alloc error");
    check(close_lining_system(), "close cut_line alloc error");
    check(startOptional(services().close_charing_system), "close cut_char alloc error");
    if (bDudoOECRloaded) {
        const int status = startOptional(services().close_oecr_system);
        check(status, "close OECR alloc error");
        // The flag survives a failed close, so a later close_dudo_system tries again. An absent
        // service reports 1 and clears it.
        if (status >= 0)
            bDudoOECRloaded = 0;
    }
    if (bDudoRCGloaded) {
        check(startOptional(services().close_recognizing_system), "close recognize alloc error");
        bDudoRCGloaded = 0;
    }
    check(mem_close_bank(), "close memory bank error");
    OCR_free(seg_rect);
    seg_rect = nullptr;
    seg_rect_num = 0;
    // Cleared even after errors, which makes a new init_dudo_system possible.
    OmbrinActive = 0;
    OCR_RecognitionKernelClosed();
    return result;
}

int DUDO_free_database_and_working_buffer(void)
{
    const int result = close_dudo_system();
    close_code_converter();
    if (bDudoPOSTloaded) {
        if (services().PostClose)
            services().PostClose();
        bDudoPOSTloaded = 0;
    }
    // Makes the next load a full start, which is needed because the converter and the kernel are
    // now closed.
    Reload_DBS = 0;
    return result;
}

int SetForeignLanguage(uint8_t language)
{
    OCR_RecognitionLatinLanguageChanged(language);
    return 1;
}

// Keeps the callback twice: DudoShowPercent is the switchable one, the backup is what
// EnableDudoPercentCallbackFunc restores. Null unregisters it everywhere.
int RegisterDudoPercentCallbackFunc(OCR_PERCENT_CALLBACK callback)
{
    DudoShowPercent = DudoShowPercentBackup = callback;
    // Segmentation gets the converting adapter instead of the callback itself. Null is passed on
    // as null, so that segmentation does not call an adapter with nothing behind it.
    RegisterSegPercentCallbackFunc(callback ? segmentationPercent : nullptr);
    if (services().RegisterRcgPercentCallbackFunc)
        services().RegisterRcgPercentCallbackFunc(callback);
    if (services().RegisterPostPercentCallbackFunc)
        services().RegisterPostPercentCallbackFunc(callback);
    RegisterImgPercentCallbackFunc(callback);
    RegisterLatinPercentCallbackFunc(callback);
    return 1;
}

// Affects only calls made through DudoShowPercent; the subsystems' own registrations stay as they
// are.
int DisableDudoPercentCallbackFunc(void)
{
    DudoShowPercent = nullptr;
    return 1;
}

int EnableDudoPercentCallbackFunc(void)
{
    DudoShowPercent = DudoShowPercentBackup;
    return 1;
}

int RegisterDudoMarkCallbackFunc(OCR_MARK_CALLBACK callback)
{
    // Kept here and also handed to the character cutter, when that service is present.
    DudoMarkRectangle = callback;
    if (services().RegisterCutMarkCallbackFunc)
        services().RegisterCutMarkCallbackFunc(callback);
    return 1;
}

int RegisterDudoRcgWinCallbackFunc(DUDO_RECOG_WINDOW_CALLBACK callback)
{
    DudoRecogWindow = callback;
    return 1;
}

int RegisterDudoErrMsgCallbackFunc(DUDO_CODE_CALLBACK callback)
{
    DudoShowErrMsg = callback;
    return 1;
}

int RegisterDudoUpScrCallbackFunc(DUDO_CODE_CALLBACK callback)
{
    DudoUpdateScreen = callback;
    return 1;
}

int RegisterDudoSaveImgCallbackFunc(DUDO_SAVE_IMAGE_CALLBACK callback)
{
    DudoSaveImageBlock = callback;
    RegisterExpSaveImgCallbackFunc(callback);
    return 1;
}

int DUDO_term_FR4(void)
{
    // The session is ended before the engine it runs on.
    Term_LatinEngine_Session();
    Term_LatinEngine();
    return 1;
}

// Gives 1 only when the service exists and itself answers 1; every other answer, and an absent
// service, gives 0.
int ChangeUserDataBase(uint8_t number)
{
    return services().train_change_dbs && services().train_change_dbs(number) == 1 ? 1 : 0;
}

int RemoveUserDataBase(void)
{
    if (services().train_clear_dbs)
        services().train_clear_dbs();
    return 1;
}

// The buffer must have room for 256 bytes, the size told to the service. If the service is absent,
// the buffer is not written and the count is 0.
int GetUserDataBaseInfomation(char* buffer, int* count)
{
    const int value = services().train_get_dbs ? services().train_get_dbs(buffer, 256) : 0;
    if (count)
        *count = value;
    return 1;
}

int RemoveCharacterFromUserDataBase(uint16_t code)
{
    if (services().train_remove_char)
        services().train_remove_char(code);
    return 1;
}

// Trains the character's image under the given code and, only if that succeeds, puts the code at
// the head of its candidates. Each return of 0 leaves the character's candidate list as this
// function found it.
int AddNewCharacterToUserDataBase(PAGEINFO* page, OCR_CHAR* character, uint16_t code, uint16_t flag)
{
    if (!page || OCR_ALLOC_FAILED(character) || !services().train_add_char)
        return 0;
    const int index = Code_to_index_for_train(code);
    if (get_attribute(OCR_ATTR_RELIABLE, character->attri, nullptr) == 1 && character->Code[1] == index)
        return 0;
    // A temporary view of the page's binary image: it carries the page's own handle, so nothing is
    // to be released here.
    OCR_PAGE_IMAGE image;
    std::memset(&image, 0, sizeof image);
    image.nBinHandle = page->PageImg.nBinHandle;
    image.nWidthByte = page->PageImg.wWidthByte;
    image.nHeight = page->PageImg.wHeight;
    // Turns degrees into radians: 90 / 57.296 is about 1.571.
    image.fSkew = page->PageImg.fSkewAngle / 57.296f;
    if (services().train_add_char(&image, character, static_cast<int16_t>(index), static_cast<int16_t>(flag)) != 1)
        return 0;
    // The trained code becomes the first candidate; the last one drops out.
    for (int k = OCR_MAX_CANDIDATES - 1; k > 0; --k) {
        // Runs from the end to the front so that no entry is overwritten before it has moved: A,
        // B, C becomes X, A, B with the new code X.
        character->Code[k] = character->Code[k - 1];
        character->Distance[k] = character->Distance[k - 1];
    }
    character->Code[0] = index;
    // Distance 0 goes with the confirmed code and is moved along with it by later insertions.
    character->Distance[0] = 0;
    // One more candidate, up to the array's size. A negative count is treated as 0 and becomes 1;
    // a full list keeps its count.
    character->nCandidate = std::min(std::max(character->nCandidate, 0) + 1, int{OCR_MAX_CANDIDATES});
    return 1;
}

// Each bit asks for one clean-up, run in a fixed order: 5 (1 + 4) runs the first and the third. A
// bit whose service is absent is skipped, and the result is still 1.
int RemoveUnwantedRecognitionResult(PAGEINFO* page, int bits)
{
    if (!page)
        return 0;
    if ((bits & 1) && services().DisableHongKongFont)
        services().DisableHongKongFont(page->lpBlock, 0);
    if ((bits & 2) && services().remove_Class_II_character)
        services().remove_Class_II_character(page->lpBlock, 1);
    if ((bits & 4) && services().remove_invalid_candidate)
        services().remove_invalid_candidate(page->lpBlock);
    return 1;
}

int DudoOpenGrayImage(const char* path, PAGEIMG* page, TF_COORD* windows, int windowCount, TF_COORD* regions,
                      int regionCount, int clearFlag, int solidFlag)
{
    return ImgOpenGrayImage(path, page, windows, windowCount, regions, regionCount, clearFlag, solidFlag);
}

int DudoCalculateBinaryImage(PAGEIMG* page, int method, int clearFlag, TF_PARAM* param)
{
    return ImgCalculateBinaryImage(page, method, clearFlag, param);
}

// This and the next three entry points ignore their arguments and report success.
int DudoGetFileInfo(void*, void*) { return 1; }
int DudoOpenBinaryImage(void*, void*) { return 1; }
int DudoSaveBinaryImage(void*, void*) { return 1; }
int DudoReadImageData(void*, void*, void*, void*, void*) { return 1; }

int DudoSaveCurrentPage(PAGEINFO* page, const char* path, int format, int lineBreak)
{
    if (!page)
        return 0;
    uint8_t display = 0;
    uint8_t recognition = 0;
    // The current code pages are remembered because the export of a page with data type 7 or lower
    // runs with both set to 255. They must be put back afterwards, as they are shared with other
    // callers.
    GetCodeParameter(&display, &recognition);
    const bool latin = get_attribute(OCR_ATTR_DATA_TYPE, page->Attri, nullptr) <= 7;
    if (latin)
        SetCodeParameter(255, 255);
    const int result = ExpSaveCurrentPage(page, path, format, lineBreak);
    if (latin)
        SetCodeParameter(display, recognition);
    return result;
}

int DudoSaveCurrentDocument(OCR_DOCUMENT* document, const char* path, int format, int lineBreak)
{
    if (!document || !path || !path[0])
        return 0;
    // One working page is reused for all stored pages, so memory use does not grow with the page
    // count.
    PAGEINFO* scratch = nullptr;
    if (Create_PageInfo(&scratch) != 1 || !scratch)
        return 0;
    PAGEINFO header;
    // The code pages are chosen once for the whole document, so the headers are scanned first.
    // Pages of types 3 and 9 give 9, and the export keeps the current code pages; a document
    // without pages counts as 0.
    int highestType = 0;
    for (int i = 0; i < document->wPageCount; ++i) {
        std::memset(&header, 0, sizeof header);
        if (Read_PageInfo(document, i, &header) == 1)
            highestType = std::max(highestType, get_attribute(OCR_ATTR_DATA_TYPE, header.Attri, nullptr));
    }
    uint8_t display = 0;
    uint8_t recognition = 0;
    GetCodeParameter(&display, &recognition);
    const bool latin = highestType <= 7;
    if (latin)
        SetCodeParameter(255, 255);
    if (DudoShowPercent)
        DudoShowPercent(0, 0, DUDO_PHASE_SAVE_DOCUMENT);
    if (ExpSaveDocumentHeader(path, format)) {
        const int count = document->wPageCount;
        for (int i = 0; i < count; ++i) {
            if (DudoShowPercent)
                DudoShowPercent(i, count, 0);
            std::memset(&header, 0, sizeof header);
            // Pages that cannot be read or have not got beyond segmentation are left out, and the
            // export goes on with the next page.
            if (Read_PageInfo(document, i, &header) != 1 || header.bStage <= OCR_STAGE_SEGMENTED)
                continue;
            // The stored page has no image of its own here: its bank is not ours.
            reset_working_space(scratch);
            // The scratch page's own buffers are released before its image record is overwritten
            // by the next line, which would otherwise lose the pointers to them.
            free_working_buffer_in_PageImage(&scratch->PageImg);
            scratch->PageImg = header.PageImg;
            scratch->PageImg.nBinHandle = 0;
            scratch->PageImg.nRawHandle = 0;
            scratch->PageImg.lpWorkBuf = nullptr;
            if (Read_Page(document, i, scratch) != 1)
                continue;
            // Cleared once more after the read, so the export and the next round find no image
            // handle in the scratch page.
            scratch->PageImg.nBinHandle = 0;
            scratch->PageImg.nRawHandle = 0;
            // A page that cannot be written ends the loop but not the function: the scratch page,
            // the tail, the final progress call and the code pages are still taken care of.
            if (!ExpSaveDocumentBody(scratch, path, format, lineBreak))
                break;
        }
    }
    reset_working_space(scratch);
    // The handles are zeroed before the deletion so that Delete_PageInfo meets no image that the
    // scratch page does not own.
    scratch->PageImg.nBinHandle = 0;
    scratch->PageImg.nRawHandle = 0;
    Delete_PageInfo(scratch);
    // Called whether or not the header and the pages were written; its answer is the function's
    // result.
    const int result = ExpSaveDocumentTail(path, format);
    if (DudoShowPercent)
        DudoShowPercent(100, 100, 0);
    if (latin)
        SetCodeParameter(display, recognition);
    return result;
}

}  // extern "C"
