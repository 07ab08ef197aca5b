// Loading of the language-detection engine's data set and its features.
// Every file is read and checked in full into a fresh set before any of the
// engine's state changes: a damaged or inconsistent set leaves the engine as
// it was, so a later detection never compares records of another length.
#include "libs/glyphon/Kernel/classify/LanguageDetection.h"

#include "libs/glyphon/Kernel/IniReader.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/classify/DatabaseFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

int32_t LD_LanguageSet = 0;
int32_t bLDEngineActive = 0;
int32_t LD_T_DIM = 0;
int32_t Loaded_LDeng = 0;
int32_t recog_LDname[LD_MAX_CLASSES + 1] = {};
float LD_t_var[LD_MAX_DIM] = {};
uint8_t LD_f_no[LD_MAX_DIM] = {};
int32_t hd_LDeng = 0;
uint8_t LD_T_feat_ori[LD_MAX_DIM] = {};
uint8_t LD_T_feat_fin[LD_MAX_DIM] = {};
int32_t LD_SDF_Hno = 0, LD_SDF_Vno = 0, LD_CLL_Hno = 0, LD_CLL_Vno = 0, LD_T_Hno = 0, LD_T_Vno = 0;
int32_t LD_UsePBA = 0, LD_ExistExperts = 0;
int32_t LD_ExpStart1 = 0, LD_ExpNum1 = 0, LD_ExpStart2 = 0, LD_ExpNum2 = 0;
int32_t LdInfo[8] = {};
int32_t GCstart = 0, GCend = 0, SCstart = 0, SCend = 0, TCstart = 0, TCend = 0, ENGstart = 0, ENGend = 0;

namespace {

using namespace glyphon::classify::templ;
using ocr::featuredb::detail::databasePath;

// The folder given at start, and the expanded work image of the features.
std::string LD_dbs_path;
// Allocated by the first init_LD_eng and kept when another set is loaded. While it is null, before
// any load or after term_LD_eng, the CLL and contour features and extract do nothing.
std::unique_ptr<uint8_t[]> LD_image;

// Band edges, extraction position and direction sums of this engine.
uint8_t LD_hor[8] = {}, LD_ver[8] = {};
int32_t LD_hor_length = 0, LD_ver_length = 0, LD_fin = 0;
float LD_os[8] = {};

// Binds the shared feature code to this engine's own globals. The pointers are fixed once, so a
// reload needs no rebinding: the shared code sees new grid counts and scales through them.
const FeatureState& featureState()
{
    static FeatureState state{LD_hor, LD_ver, &LD_hor_length, &LD_ver_length, &LD_fin, LD_os, LD_T_feat_ori,
                              LD_t_var, nullptr, nullptr,
                              {&LD_SDF_Hno, &LD_SDF_Vno, &LD_CLL_Hno, &LD_CLL_Vno, &LD_T_Hno, &LD_T_Vno}};
    // Refreshed at each call because term_LD_eng frees the work image and a later init may
    // allocate it elsewhere.
    state.byteMap = LD_image.get();
    return state;
}

// Every value of the parameter file, parsed before any of it is taken over.
struct Parameters : EngineParameters {
    int range[8] = {};
};

// A "Range" bound: an absent key is 0; text that is not a number fails.
bool readBound(const char* path, const char* key, int& out)
{
    std::array<char, 64> text{};
    // A missing or empty value counts as bound 0 and is accepted.
    if (OCR_GetProfileString("Range", key, "0", text.data(), static_cast<int>(text.size()), path) <= 0) {
        out = 0;
        return true;
    }
    const char* last = text.data() + std::strlen(text.data());
    auto [end, ec] = std::from_chars(text.data(), last, out);
    // The number must fill the whole text: "12" passes, while "12a" stops at the letter and fails,
    // as does a leading space.
    return ec == std::errc() && end == last;
}

// Fills p alone and leaves the engine's globals untouched, so a failure halfway costs nothing. The
// thresholds are read only when the file says experts exist.
bool parseParameters(const char* path, int dim, int classes, Parameters& p)
{
    if (!readEngineParameters(path, dim, classes, p))
        return false;
    static const char* const kRange[8] = {"GC start", "GC end", "SC start", "SC end",
                                          "TC start", "TC end", "ENG start", "ENG end"};
    // The bounds are class positions, so they must index the loaded classes: with 100 classes 99
    // passes and 100 fails.
    for (int i = 0; i < 8; ++i)
        if (!readBound(path, kRange[i], p.range[i]) || p.range[i] < 0 || p.range[i] >= classes)
            return false;
    return !p.experts || readThresholds(path, p.th);
}

// Takes over values that parseParameters has accepted. It cannot fail, so the globals never hold
// half of a parameter file.
void applyParameters(const Parameters& p, int dim)
{
    int32_t* grid[6] = {&LD_SDF_Hno, &LD_SDF_Vno, &LD_CLL_Hno, &LD_CLL_Vno, &LD_T_Hno, &LD_T_Vno};
    for (int i = 0; i < 6; ++i)
        *grid[i] = p.grid[i];
    LD_UsePBA = p.usePBA;
    LD_ExistExperts = p.experts;
    LD_ExpStart1 = p.expStart1;
    LD_ExpNum1 = p.expNum1;
    // The second expert range is derived, not read: it starts where the first ends and runs to the
    // last feature. With start 10, count 20 and dim 64 it starts at 30 and holds 34 features.
    LD_ExpStart2 = p.expStart1 + p.expNum1;
    LD_ExpNum2 = dim - LD_ExpStart2;
    int32_t* range[8] = {&GCstart, &GCend, &SCstart, &SCend, &TCstart, &TCend, &ENGstart, &ENGend};
    for (int i = 0; i < 8; ++i)
        *range[i] = p.range[i];
    // Without experts LdInfo keeps its former values, so LD_ExistExperts has to be tested before
    // they are used.
    if (p.experts)
        std::copy(std::begin(p.th), std::end(p.th), LdInfo);
}

const char* setName(int set)
{
    switch (set) {
    case 1: return "big";
    case 2: return "gb";
    case 3: return "gc";
    case 4: return "jis";
    case 8: return "ksc";
    default: return "eng";
    }
}

} // namespace

int LD_get_global_parameter(const char* path, int featureCount_, int classCount)
{
    Parameters p;
    if (!path || !parseParameters(path, featureCount_, classCount, p))
        return 0;
    applyParameters(p, featureCount_);
    return 1;
}

// Works in two stages: read everything into locals, then replace the bank and copy the tables. The
// set already loaded is recognised before the folder is looked at, so a different folder does not
// cause a reload.
int init_LD_eng(int languageSet, const char* folder)
{
    if (languageSet == LD_LanguageSet)
        return 1;
    if (!folder)
        return -1;
    if (!LD_image) {
        LD_image.reset(new (std::nothrow) uint8_t[RECOG_MAP_BYTES]());
        if (!LD_image)
            return -1;
    }
    const std::string part = setName(languageSet);
    const std::string names[5] = {"rcg_" + part + ".inf", "word_" + part + ".dbs", "info_" + part + ".ini",
                                  "farg_" + part + ".dat", "rcg_" + part + ".dbs"};
    const char* const nameTexts[5] = {names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(),
                                      names[4].c_str()};
    Parameters params;
    TemplateFiles files;
    // The parameter file can only be judged against the feature and class counts of the other
    // files, so its parsing is handed over as a callback that takes both.
    const auto parameters = [&](int dim, int classes) {
        return parseParameters(databasePath(folder, nameTexts[2]).c_str(), dim, classes, params);
    };
    if (readTemplateFiles(folder, nameTexts, parameters, files) != 1)
        return -1;

    // Everything read and consistent: the old set gives way.
    if (storeTemplates("lrecog", files, hd_LDeng) != 1) {
        // With the bank no longer usable the set number must go back to 0, or the next request for
        // the same set would return 1 without loading anything.
        LD_LanguageSet = 0;
        bLDEngineActive = 0;
        return -1;
    }
    // No step from here on can fail. The tables are copied first and the set number and active
    // flag are written last.
    const int dim = files.dim, classes = static_cast<int>(files.codes.size());
    LD_dbs_path = folder;
    LD_T_DIM = dim;
    std::copy(files.scale.begin(), files.scale.begin() + dim, LD_t_var);
    Loaded_LDeng = classes;
    std::copy(files.codes.begin(), files.codes.end(), recog_LDname);
    applyParameters(params, dim);
    std::copy(files.order.begin(), files.order.begin() + dim, LD_f_no);
    LD_LanguageSet = languageSet;
    bLDEngineActive = 1;
    return 1;
}

// Can be called again without harm, since the handle is zeroed after the bank is freed. The set
// number 0 makes a later init load its files afresh.
int term_LD_eng(void)
{
    LD_image.reset();
    if (hd_LDeng > 0)
        mem_free_bank(hd_LDeng);
    hd_LDeng = 0;
    LD_LanguageSet = 0;
    bLDEngineActive = 0;
    return 1;
}

int GetLDLanguageSet(void) { return LD_LanguageSet; }

void LD_uniform_segm(int columns, int rows, const OCR_CHAR_IMAGE* image)
{
    uniformSegm(featureState(), columns, rows, image);
}

float LD_get_cross_cnt(const uint8_t* bits, int firstRow, int lastRow, int rowBytes)
{
    return crossCount(bits, firstRow, lastRow, rowBytes);
}

void LD_SDF_cal_feat_by_LUT(const OCR_CHAR_IMAGE* image) { sdfFeatures(featureState(), image); }

// The argument is ignored: the features come from the work image, so that must already hold the
// current character.
void LD_CLL_cal_feat(const OCR_CHAR_IMAGE*)
{
    if (LD_image)
        cllFeatures(featureState(), LD_image.get());
}

void LD_T_cal_feat(const OCR_CHAR_IMAGE* image)
{
    if (LD_image)
        contourFeatures(featureState(), image, LD_image.get());
}

// Compares whatever the last extract left in LD_T_feat_fin, so extract has to run for the
// character first.
int cal_LD_t_error(int cls, int count, int first)
{
    return templateDistance(hd_LDeng, Loaded_LDeng, LD_T_DIM, LD_T_feat_fin, cls, count, first);
}

namespace glyphon::classify::ld {

// Extracts the families asked for (1 | 2 first, then 4 to continue) into
// LD_T_feat_ori and copies the first D features into the compared vector.
bool extract(const OCR_CHAR_IMAGE* image, int families)
{
    if (!LD_image)
        return false;
    extractFeatures(featureState(), image, families);
    // Copied after each stage, so the compared vector also takes in what a later call with family
    // 4 adds. The clamp keeps the copy inside the arrays, and a dimension of 0 copies nothing.
    std::copy(LD_T_feat_ori, LD_T_feat_ori + std::clamp(LD_T_DIM, 0, int{LD_MAX_DIM}), LD_T_feat_fin);
    return true;
}

} // namespace glyphon::classify::ld
