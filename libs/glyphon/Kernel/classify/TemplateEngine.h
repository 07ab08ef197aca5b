// The template engine's database: the five files of a code page (feature
// header, class codes, parameters, feature order, templates), its parameters,
// the class subsets from which a flow picks the classes it compares, and the
// two code lists of the parameter file (valid ideographs, city keywords).
// One thread drives it; all state is library-wide.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ENG_MAX_DIM = 192,     // features of a vector
    ENG_MAX_CLASSES = 1023, // classes of a database
    ENG_MAX_BANDS = 7,     // bands of any grid
    ENG_MAX_T_CELLS = 16,  // cells of the contour-direction grid
    ENG_MIN_CLL_HNO = 4,   // column bands the profile family is laid out for
    ENG_CODE_LIST = 256    // entries of ValidKanji and CityKeyword
};

// Loaded database (ENG_T_DIM and hd_eng are the classifier's globals).
extern int32_t Loaded_eng;
extern int32_t recog_Ename[ENG_MAX_CLASSES + 1];
extern float eng_t_var[ENG_MAX_DIM];
extern uint8_t eng_f_no[ENG_MAX_DIM];
// ReorderFeat (1 when eng_f_no is not the identity) is the feature tables'
// global, which the auxiliary feature reads as well.

// Parameters.
extern int32_t SDF_Hno, SDF_Vno, CLL_Hno, CLL_Vno, T_Hno, T_Vno;
extern int32_t UsePBA, ExistExperts;
extern int32_t ExpStart1, ExpNum1, ExpStart2, ExpNum2;
extern int32_t ExpTh1, ExpTh2, ExpTh11, ExpTh12, ExpTh13, ExpTh21, ExpTh22, ExpTh23;

// Code lists of the parameter file.
extern int32_t ValidKanji[ENG_CODE_LIST], ValidKanjiNum;
extern int32_t CityKeyword[ENG_CODE_LIST], CityKeywordNum;

// Class subsets (the arrays are the classifier's, grown here) and the
// interest set of the current recognition (mid_class holds its positions).
extern int32_t KanaNum, HiraganaNum, KatakanaNum, EngInKanaNum, KanaPlusEngNum, ExpandKanaNum;
extern int32_t eng_class_num;

// Features the grids of the current parameters extract.
int eng_feature_count(void);

int get_global_parameter(const char* path, int featureCount, int classCount); // 1, or 0
int set_global_parameter(int featureCount);                                    // 1 for a known count
void get_member_of_variance_dbs(void);
void print_out_Ename_in_BIG5nGB_code(void);
void get_insterested_character_set(int set);
int get_index_of_insterested_character_set(int set, int16_t* codes, int32_t* count);
int get_index_of_city_keyword_set(int16_t* codes, int32_t* count);
int valid_kanji_in_prercg(int code);

// The loader behind init_eng: 1, or -1.
int eng_load_database(void);
int init_eng(void);

// ---- Features ----
// Band boundaries of the current grid (H + 1 column and V + 1 row edges) and
// the extraction position. Kept under the engine's prefix: short plain names
// would clash with other code linked beside the engine.
extern uint8_t eng_hor[8], eng_ver[8];
extern int32_t eng_hor_length, eng_ver_length;
extern int32_t eng_fin;
extern float eng_os[8];
extern uint8_t eng_T_feat_ori[ENG_MAX_DIM]; // extraction order
extern uint8_t eng_T_feat_fin[256];         // template order (compared)

void eng_uniform_segm(int columns, int rows, const OCR_CHAR_IMAGE* image);
float eng_get_cross_cnt(const uint8_t* bits, int firstRow, int lastRow, int rowBytes);
void eng_SDF_cal_feat_by_LUT(const OCR_CHAR_IMAGE* image);
void eng_CLL_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap);
void eng_T_cal_feat(const OCR_CHAR_IMAGE* image, const uint8_t* byteMap);
void reorder_features(void);
// transfer_image, cut_decode and every family that is on, into eng_T_feat_ori
// (the families listed in `families`: 1 crossing counts, 2 profiles,
// 4 contour directions; 4 alone continues the vector of an earlier call).
void eng_extract_features(const OCR_CHAR_IMAGE* image, int families);

// ---- Matching and decisions ----
// Sameness groups: a representative per single-byte character and a group
// number per Shift_JIS code 0..280; the component count a single-byte
// character's image must have (0 unchecked).
extern const uint8_t* const EngGrp;        // 128 entries
extern const int16_t* const KanaGrp;       // 281 entries
extern const int8_t* const ComponentNumber; // 128 entries

int cal_eng_t_error(int cls, int count, int first);
void eng_match(int32_t* count);
void eng_match_by_experts(int32_t* count, int mode);
// thresholds: ExpTh1, ExpTh2, ExpTh11, ExpTh12, ExpTh13, ExpTh21, ExpTh22,
// ExpTh23 in this order; null reads the engine's own.
int RejectByErrorCount(int d1, int d2, int mode, int strict, const int32_t* thresholds);
int be_same_answer(int a, int b);
int need_the_third_expert(int codePage, int a, int b);
int ComponentNumburNotMatch(const OCR_CHAR* ch);
void eng_record_result(OCR_CHAR* ch);
void analysis_error_type_of_small_engine(OCR_CHAR* ch);
int inside_DataBase_of_small_engine(int code);

// The ranking the matches leave (distance, class; class -1 a rejected
// answer), eng_rank_count entries from the first.
extern int32_t eng_rank_count;

// ---- Recognition flows ----
int Mid_English(OCR_CHAR_IMAGE* image, OCR_CHAR* ch);
int Recognize_kana(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int set, int mode);
int Recognize_kana_by_greedy_method(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int set, int mode);
int Recognize_kana_by_multi_experts(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int set, int mode);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace glyphon::classify::templ {
struct Ranked {
    int distance;
    int cls;
};

// One best-N pass through the kernel's k-best list: offers (distance(i),
// class(i)) for i below count and answers the kept entries, best first
// (fewer than n when fewer were offered).
template <typename Distance, typename Class>
std::vector<Ranked> rank(int count, int n, Distance distance, Class cls)
{
    ini_insert();
    for (int i = 0; i < count; ++i)
        insert_sort(distance(i), cls(i), i, n);
    const int kept = end_insert(n);
    std::vector<Ranked> out;
    for (int j = 0; j < kept; ++j) {
        const KBEST_NODE& e = recog_kbest_rank[n - kept + j];
        out.push_back({e.distance, e.cls});
    }
    return out;
}

// The unscaled value of each feature of the last extraction, in extraction
// order (the database builder measures the scale factors on them).
const float* rawFeatures();

// Where an engine built on these features keeps its extraction state: the
// template engine and the language-detection engine each have one, and the
// feature code below serves both.
struct FeatureState {
    uint8_t* hor;          // column band edges (8)
    uint8_t* ver;          // row band edges (8)
    int32_t* horLength;    // column bands
    int32_t* verLength;    // row bands
    int32_t* fin;          // extraction position
    float* os;             // direction sums of one cell (8)
    uint8_t* ori;          // the vector in extraction order (ENG_MAX_DIM)
    const float* scale;    // scale factor of each position
    float* raw;            // unscaled values, or null
    uint8_t* byteMap;      // expanded image (RECOG_MAP_BYTES)
    const int32_t* grid[6]; // SDF H, V; CLL H, V; T H, V
};

void uniformSegm(const FeatureState& s, int columns, int rows, const OCR_CHAR_IMAGE* image);
float crossCount(const uint8_t* bits, int firstRow, int lastRow, int rowBytes);
void sdfFeatures(const FeatureState& s, const OCR_CHAR_IMAGE* image);
void cllFeatures(const FeatureState& s, const uint8_t* byteMap);
void contourFeatures(const FeatureState& s, const OCR_CHAR_IMAGE* image, const uint8_t* byteMap);
// transfer_image, cut_decode into s.byteMap, then the families asked for
// (1 crossing counts, 2 profiles, 4 contour directions; 4 alone continues).
void extractFeatures(const FeatureState& s, const OCR_CHAR_IMAGE* image, int families);

// City-block distance of the vector to the template of class cls in the bank
// (classes records of dim bytes) over features first..first+count-1;
// 32767 when the template cannot be fetched.
int templateDistance(int bank, int classes, int dim, const uint8_t* vector, int cls, int count, int first);
// The city-block distance of two feature vectors over the shorter one's
// length: the sum of their bytes' differences.
int cityBlockDistance(std::span<const uint8_t> a, std::span<const uint8_t> b);

// The four binary files of a data set and what the parameter file is
// checked against, read whole before an engine takes any of it over.
struct TemplateFiles {
    int dim = 0;
    std::array<float, ENG_MAX_DIM> scale{};
    std::array<uint8_t, ENG_MAX_DIM> order{};
    std::vector<int> codes;       // kernel code of each class
    std::vector<uint8_t> records; // per class: 2 skipped bytes, dim template bytes
};
// Reads the files names[0, 1, 3, 4] of the folder (feature header, class
// codes, feature order, templates), asking `parameters` about D and N after
// the class codes (the parameter file is names[2]). 1, or -1 with a message.
int readTemplateFiles(const char* folder, const char* const names[5],
                      const std::function<bool(int dim, int classes)>& parameters, TemplateFiles& out);
// Replaces the bank in handle by one named bankName holding the templates;
// 1, or -1 (handle 0) when the bank cannot be made.
int storeTemplates(const char* bankName, const TemplateFiles& files, int32_t& handle);

// The parameters every engine's parameter file holds.
struct EngineParameters {
    int grid[6] = {}; // SDF H, V; CLL H, V; T H, V
    int usePBA = 0, experts = 0;
    int expStart1 = 0, expNum1 = 0;
    int th[8] = {};   // ExpTh1, ExpTh2, ExpTh11, ExpTh12, ExpTh13, ExpTh21, ExpTh22, ExpTh23
};
// "Feature Dim", "Class No", "Section No" and "Control Flag" checked against
// D and N and against what the work tables hold; false at the first missing
// or mismatching value.
bool readEngineParameters(const char* path, int dim, int classes, EngineParameters& p);
// The eight "Threshold" keys; false at the first missing one.
bool readThresholds(const char* path, int th[8]);

// Parameter-file helpers of the engines' loaders.
// Features the grids extract (a family is off unless both sizes are above 0).
int featureCount(const int grid[6]);
// Whether the work tables can hold the grids.
bool gridFits(const int grid[6]);
// A decimal integer and nothing else; false for a missing or bad value.
bool readNumber(const char* path, const char* section, const char* key, int& out);
// "Control Flag" key: 1 when the value begins with an upper-case T; false when missing.
bool readFlag(const char* path, const char* key, int& out);
} // namespace glyphon::classify::templ
#endif
