// The template recogniser: one isolated Latin character image is described
// by a vector of up to 192 byte features (black-run counts, background
// outlines, stroke directions) and matched by city-block distance against
// one stored template per class, coarse to fine or by two expert halves of
// the vector with rejection rules. The database is five files in one folder.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    PENG_MAX_DIM = 192,
    PENG_MIN_DIM = 28,
    PENG_MAX_CLASSES = 499,
    PENG_CODE_TABLE = 500,
    PENG_COARSE_DIM = 28,      // positions compared for every class
    PENG_MIN_SIDE = 9,         // accepted width and height
    PENG_MAX_SIDE = 201,
    PENG_P_STRIDE = 208,       // byte image row stride
    PENG_T_ROWS = 208,         // transposed image rows
    PENG_T_STRIDE = 26,        // transposed image row bytes
    PENG_REJECT_CODE = 64,
    PENG_NO_DISTANCE = 32767,
    PENG_MAX_CUTS = 8
};

// Loads the database from folder (with its trailing separator), and the set
// of worn small type from its "worn/" subfolder when one loads there: 1, or
// -1 with any earlier database left as it was (nothing of the new one kept).
int PENG_Init_System(int ignored, const char* folder);
// Frees the byte image and the template banks; 0.
int PENG_Term_System(void);
// Puts the set of worn small type (the folder's "worn/" subfolder, loaded
// with it when present) in force for the matching, or the folder's own set
// back (worn 0): 1 when the worn set is now in force, 0 when the folder's own
// set is (it always is after a load).
int PENG_Use_Worn_Set(int worn);
// Recognises one 1-bit image; always 1. *code: the character code, or 64 when
// rejected, outside 9..201 pixels or no database is loaded.
int PENG_Recog_Char(const uint8_t* pixels, int width, int height, int row_bytes, int mode, int expert_mode,
                    int16_t* code);
// The recognition proper: the best class code, or -64 when rejected.
int ocn_recognize_peng(const uint8_t* pixels, int last_x, int last_y, int row_bytes, int turned_row_bytes,
                       int mode, int expert_mode);
// One value of a text parameter file: the number of characters copied (0
// when not found, out then holds the default).
int ocn_OCR_GetProfileString(const char* section, const char* key, const char* def, char* out, int size,
                             const char* file);
// The shape group of a character code 33..126 (look-alikes share one).
int ocn_EngGrp(int character);
// 1 rejects the pair of expert errors.
int ocn_RejectByErrorCount(int e1, int e2, int expert_mode, int offsets);

// Feature steps over the working state (see PengFeatures.cpp).
void ocn_transfer_image(const uint8_t* pixels, int last_x, int last_y, int row_bytes, int turned_row_bytes,
                        uint8_t* turned);
void ocn_cut_decode(const uint8_t* pixels, int last_x, int last_y, int row_bytes, uint8_t* byte_image);
void ocn_eng_uniform_segm(int columns, int rows, int last_x, int last_y);
void ocn_eng_SDF_cal_feat_by_LUT(const uint8_t* pixels, int last_x, int last_y, int row_bytes,
                                 int turned_row_bytes);
void ocn_eng_CLL_cal_feat(int last_x, int last_y, const uint8_t* byte_image);
void ocn_eng_T_cal_feat(int last_x, int last_y, const uint8_t* byte_image);

#ifdef __cplusplus
}

#include <array>
#include <span>
#include <vector>

namespace peng {

// The subfolder of the template folder that holds the set of worn small
// type: letters as a worn one-bit scan of 8 to 11 points at 200 dpi shows
// them once enlarged to the recognisers' resolution.
inline constexpr const char* kWornSetFolder = "worn/";

// The worn set in force while alive (where one is loaded), the folder's own
// set again after.
class WornSetScope {
public:
    WornSetScope() : inForce_(PENG_Use_Worn_Set(1) == 1) {}
    ~WornSetScope() { PENG_Use_Worn_Set(0); }
    WornSetScope(const WornSetScope&) = delete;
    WornSetScope& operator=(const WornSetScope&) = delete;
    bool inForce() const { return inForce_; }

private:
    bool inForce_;
};

// Grid sizes of the three feature kinds; a kind is on when both counts of
// its pair are above 0.
struct Grids {
    int sdf_h = 0, sdf_v = 0, cll_h = 0, cll_v = 0, t_h = 0, t_v = 0;
};

// Number of features the kinds of g produce.
int featureCount(const Grids& g);
// Whether g is a grid the extractor can measure within 192 positions.
bool gridsValid(const Grids& g);

// Measures the raw vector of one 1-bit image (9..201 pixels each side) with
// the given grids and raw-position weights; false when the image is outside
// those sizes or the grids are invalid. Used by the recogniser and by the
// database builder, so both see the very same features.
bool measureRaw(const uint8_t* pixels, int width, int height, int row_bytes, const Grids& g,
                std::span<const float, PENG_MAX_DIM> weights, std::array<uint8_t, PENG_MAX_DIM>& raw);

// The eight rejection thresholds in file order: ExpTh1, ExpTh2, ExpTh11,
// ExpTh12, ExpTh13, ExpTh21, ExpTh22, ExpTh23.
using Thresholds = std::array<int, 8>;
// ocn_RejectByErrorCount under the thresholds t: 1 rejects.
int rejectByErrorCount(const Thresholds& t, int e1, int e2, int expert_mode, int offsets);

// What the expert matching of one image decides on before its rejection
// rule, and the plain matching's answer: the database builder searches its
// thresholds on these without loading a database per trial.
struct Evidence {
    int expertCode = 0; // class code of expert 1's best
    int e1 = 0, e2 = 0; // the errors the rejection rule reads
    int offsets = -1;   // 0 the experts agree, 1 the plain matching agrees, -1 rejected on disagreement
    int plainCode = 0;  // class code of the plain matching's best
};
// Against the loaded database, which must have experts; false when the
// image is not read.
bool evidenceOf(const uint8_t* pixels, int width, int height, int row_bytes, int expert_mode, Evidence& out);

// The image's full-vector match against every class, and against the ten
// digit classes alone: what a second opinion restricted to digits weighs.
struct DigitOpinion {
    int bestCode = 0, bestDistance = PENG_NO_DISTANCE;   // over all classes
    int digitCode = 0, digitDistance = PENG_NO_DISTANCE; // over the digit classes
    // each digit's own distance, '0' first (the nearest of its classes)
    std::array<int, 10> digitDistances = filledWith(PENG_NO_DISTANCE);
    // the nearest codes over every class, nearest first, each code once:
    // what a rule weighing a digit against its look-alike letters reads
    struct Ranked {
        int code = 0, distance = PENG_NO_DISTANCE;
    };
    static constexpr size_t kRankedCount = 8;
    std::array<Ranked, kRankedCount> ranked{};
    size_t rankedCount = 0;

    // the distance of one code among the nearest, or PENG_NO_DISTANCE
    int distanceOf(int code) const;

  private:
    static constexpr std::array<int, 10> filledWith(int v)
    {
        std::array<int, 10> a{};
        a.fill(v);
        return a;
    }
};
// Against the loaded database; false when the image is not read or the
// database holds no digit class.
bool digitOpinionOf(const uint8_t* pixels, int width, int height, int row_bytes, DigitOpinion& out);
// The same of the image nearestClassOf (or digitOpinionOf) measured last,
// without measuring it again: a caller that asked for the nearest class
// first and needs the ranking too.
bool digitOpinionOfMeasured(DigitOpinion& out);

// The image's nearest class over the whole vector, as digitOpinionOf finds
// it (the first of equally near classes), without ranking the others: its
// code and distance. False, out left as it was, when the image is not read.
struct NearestClass {
    int code = 0, distance = PENG_NO_DISTANCE;
};
bool nearestClassOf(const uint8_t* pixels, int width, int height, int row_bytes, NearestClass& out);
// The set in force forgets the images it measured: the worn set remembers
// the vector of each image nearestClassOf or digitOpinionOf measured, and
// the ranking or nearest class it gave (the same image measures and ranks
// the same again), from one call of this to the next. A caller calls it where the images it measured before no longer
// come again (a new line's letters).
void forgetMeasures();
// While alive, the classes are summed one block of positions at a time on
// every processor, not two where it can: the sums are the same either way,
// which the tests show by asking for both.
class NarrowSumsScope {
public:
    NarrowSumsScope();
    ~NarrowSumsScope();
    NarrowSumsScope(const NarrowSumsScope&) = delete;
    NarrowSumsScope& operator=(const NarrowSumsScope&) = delete;

private:
    bool before_;
};
// The distance of the nearest class of code to the image nearestClassOf (or
// digitOpinionOf) measured last, when it is below bound; some value at or
// above bound when no class of code comes that near.
int codeDistanceBelow(int code, int bound);

// Working state of the extractor (library-wide, one measurement at a time).
struct FeatureState {
    std::vector<uint8_t> P;                       // PENG_MAX_SIDE rows x PENG_P_STRIDE
    std::vector<uint8_t> gradients;               // each pixel's stroke direction, as P
    std::array<uint8_t, PENG_T_ROWS * PENG_T_STRIDE> T{};
    std::array<uint8_t, PENG_MAX_DIM> ori{};      // Peng_T_feat_ori
    std::array<uint8_t, PENG_MAX_DIM> fin_vec{};  // Peng_T_feat_fin
    std::array<uint8_t, PENG_MAX_CUTS> hor{}, ver{};
    int hor_length = 0, ver_length = 0;
    int fin = 0;                                  // next free raw position
    std::array<float, 8> os{};
    std::array<float, PENG_MAX_DIM> weights{};    // eng_t_var
};
FeatureState& features();

} // namespace peng
#endif
