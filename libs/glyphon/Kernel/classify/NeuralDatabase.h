// The neural classifier's databases: a table of 128 slots, each holding one
// loaded "QXNN" file (a projection of the raw feature vector, per-dimension
// weights and up to 16 prototype sets of the categories), and the projection
// and the weighted nearest-prototype distance that read them.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    NEURAL_DBS_SLOTS = 128,
    NEURAL_MAX_SETS = 16,
    NEURAL_MAX_IN_DIM = 720,
    NEURAL_MAX_OUT_DIM = 800
};

typedef struct NEURAL_DBS_INFO {
    int32_t valid;
    int32_t in_dim;
    int32_t out_dim;
    double** transform; // out_dim rows of in_dim
    float* weight;      // out_dim
    int32_t set_count;
    uint8_t set_label[NEURAL_MAX_SETS];
    int32_t category_count;
    int32_t* category_code;
    float** prototype[NEURAL_MAX_SETS]; // each category_count rows of out_dim
} NEURAL_DBS_INFO;

extern int32_t bNeuralEngineActive;
extern NEURAL_DBS_INFO NeuralDbsInfo[NEURAL_DBS_SLOTS];

int InitNeuralEngine(void);
int TermNeuralEngine(void);
// 1 with *handle on the slot that holds the database, 0 on failure. A handle
// that names a loaded database keeps it until the new one has loaded whole.
int LoadNeuralDatabase(const char* path, int* handle);
int FreeNeuralDatabase(int handle);
int GetAvailableDatabaseInfo(void);
int BeValidDatabase(int handle);
int ResetDatabaseInfo(NEURAL_DBS_INFO* slot);
int BeConsistentNeuralDatabase(int handle, const int32_t* codes, int count);
int GetCategoryInformation(int handle, int* count, int32_t** codes);
int TransformFeaturesForNeuralEngine(const float* raw, float* projected, const NEURAL_DBS_INFO* slot);
double GetDistanceOfNeuralEngine(int category, const float* projected, const NEURAL_DBS_INFO* slot, uint8_t* label);
void RemoveRepeatedCandidates(int32_t* codes, int32_t* distances, int* count);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The kernel's two databases: the primary one ("QxNeural.dbs" in the
// recognition folder, one category per class of the class table) and the
// small set of the code page in the common folder; -1 when not loaded.
extern int32_t hPriNeuralDBS, hSmlNeuralDBS;

// Start-up: both databases are optional (1 whatever they achieved).
int load_database_of_neural_engine(void);
int load_primary_Neural_database(void);
int load_small_set_Neural_database(void); // -1 for a code page outside 0..3
int free_database_of_neural_engine(void); // 1, or -1 when the engine was not started
// 1 asks about the primary database, 2 about the small set.
int be_neural_engine_launched(int which);

// The projected features of the character being recognised.
extern float fin_NN_Feat[NEURAL_MAX_OUT_DIM];
// The 720 raw features of the box {left, top, right, bottom} in a 200 x 200
// byte image: 1, or 0 (raw zeroed) for null pointers or a box that does not
// leave the second extractor its two-pixel border inside the image.
int CalculateFeaturesForNeuralEngine(const uint8_t* image, const int32_t* box, float* raw);
struct OCR_CHAR_IMAGE;
// Raw features of the record's box in the byte image, projected into
// fin_NN_Feat with the database of handle (zeroed when either step fails).
int fin_NN_cal_feat(const struct OCR_CHAR_IMAGE* image, const uint8_t* byteMap, int handle);
// The distance of fin_NN_Feat to a category, truncated; 2147483647 past 2^31
// and for a handle that names no database.
int get_distance_of_NN(int category, int handle);

struct OCR_PAGE_IMAGE;
struct OCR_CHAR;
// The character ranked over the classes the coarse grouping offers, with the
// primary database; a reject when it is not loaded. Always 1.
int recognize_chinese_character_by_neural_engine(struct OCR_PAGE_IMAGE* page, struct OCR_CHAR* ch);
// The same over every category of the small set, statistics mode set up
// from the page image; a reject when the small set is not loaded. Always 1.
int recognize_chinese_character_by_small_set_neural_engine(struct OCR_PAGE_IMAGE* page, struct OCR_CHAR* ch);
// The code of the nearest small-set category (the ranked ones written into
// ch when given), or -64 without an image or a small set.
int Recognize_kana_by_neural_engine(struct OCR_CHAR_IMAGE* image, struct OCR_CHAR* ch);

#ifdef __cplusplus
}
#endif
