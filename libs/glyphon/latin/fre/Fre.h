// Entry points of the structural recogniser: character recognition, the gap
// table and size ladders with their cleaning, character images and line
// metrics. Results: 1 success, 0 not recognised or not found, -1 an input that
// cannot be processed, unless a routine says otherwise.
#pragma once

#include "libs/glyphon/latin/fre/FreState.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- character state and entry ----
int32_t FRE_RecogChar(OCN_CHAR_IMAGE* image, OCN_CHAR* record, uint16_t prev_code,
                      const int16_t* metrics, uint16_t line_top, uint32_t mode);
int32_t FRE_Recognation_Flow(OCN_CHAR_IMAGE* image, OCN_CHAR* record, uint16_t prev_code,
                             const int16_t* metrics, uint16_t line_top, FRE_CHAR_STATE* state,
                             uint32_t pass);
int32_t FRE_RecogMultiChar(OCN_CHAR_IMAGE* image, OCN_CHAR* record, uint16_t prev_code,
                           const int16_t* metrics, uint16_t line_top, int32_t scale);
uint32_t RecogAddChar(OCN_CHAR_IMAGE* image, uint16_t* out_code, uint32_t language_mask);
uint32_t GetCharFeature(OCN_CHAR_IMAGE* image, uint8_t* out, uint32_t* out_length);
// Writes the state's features into an FRE_FEATURE_BYTES buffer.
void FRE_serialise_features(const FRE_CHAR_STATE* state, uint8_t* out);
uint8_t* CharOCRInit(FRE_CHAR_STATE* state);
void CharOCRTerm(FRE_CHAR_STATE* state);
// Zero-filled state from the engine's allocator (null when it fails), and its
// release with every buffer.
FRE_CHAR_STATE* FRE_new_state(void);
void FRE_free_state(FRE_CHAR_STATE* state);
void CopyMultiCharData(const OCN_CHAR_IMAGE* source, OCN_CHAR_IMAGE* dest, int first_col,
                       int last_col);
int SetupColBitmapBuffer(const uint8_t* pixels, uint8_t* out_row, int rows, int row_bytes);

// ---- passes (their work lives with the passes themselves) ----
int32_t FRE_engine(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);
int32_t FRE_Patch_recog(OCN_CHAR_IMAGE* image, FRE_CHAR_STATE* state, const int16_t* metrics);
int32_t FRE_Noise_recog(OCN_CHAR_IMAGE* image, FRE_CHAR_STATE* state, const int16_t* metrics,
                        OCN_CHAR* record);
int32_t FRE_Cut_recog(OCN_CHAR_IMAGE* image, OCN_CHAR* record, uint16_t prev_code,
                      const int16_t* metrics, uint16_t line_top);
int32_t FRE_classify(int32_t m0, int32_t m1, int32_t m2, FRE_CHAR_STATE* state);
// 1 stored, 0 nothing to store, -1 a record could not be had (nothing changed).
int32_t SaveRecogChar(OCN_CHAR_IMAGE* image, FRE_CHAR_STATE* state, OCN_CHAR* record);
int FRE_coll_feature(FRE_CHAR_STATE* state);
int FRE_coll_left(FRE_CHAR_STATE* state, int16_t* left_value);
int FRE_coll_black_part(FRE_CHAR_STATE* state);
int FRE_hook_init(FRE_CHAR_STATE* state);

// ---- gap table, size ladders and cleaning ----
int32_t FRE_bit_to_gap(const OCN_CHAR_IMAGE* image, FRE_CHAR_STATE* state);
void FRE_HW_feature(FRE_CHAR_STATE* state);
int32_t FRE_create_line_gap(FRE_CHAR_STATE* state, int row_bytes, uint16_t* black, int row,
                            int source_row, int source_offset);
int32_t FRE_create_image_gap(FRE_CHAR_STATE* state, int row_bytes, int first_source_row,
                             int source_offset);
uint32_t FRE_restruct_image_gap_tab(FRE_CHAR_STATE* state, int first_row, int last_row);
int32_t bitbyte(const uint8_t* packed, uint8_t* out, int width, int height, int first_bit,
                int row_bytes, int trim);
uint32_t reload_char_img(const OCN_CHAR_IMAGE* image, uint8_t* out, int trim);
uint32_t parameter(FRE_CHAR_STATE* state, int row_bytes, int cut_top, int cut_bottom);
int fill(uint8_t* map, int row_bytes, int row1, int col1, int row2, int col2);
int FRE_fill_gap(int h_level, int v_level, int h_start, int v_start, int flag, int width,
                 int height, uint8_t* map);
int32_t FRE_white_entry_up_search(FRE_CHAR_STATE* state, int row, int run);
int32_t FRE_white_entry_down_search(FRE_CHAR_STATE* state, int row, int run);
int FRE_eliminate_white_entry(FRE_CHAR_STATE* state, int row, int run, int paint);
int FRE_combine_white_entry(FRE_CHAR_STATE* state, int row, int run);
int32_t FRE_fax_low_quality_convert(FRE_CHAR_STATE* state, int edges_only);
int32_t FRE_eliminate_top_bot_noise(FRE_CHAR_STATE* state);
int32_t FRE_fax_white_noise_eliminate(FRE_CHAR_STATE* state);
int32_t FRE_fax_black_noise_eliminate(FRE_CHAR_STATE* state);
int32_t FRE_check_white_noise_height(FRE_CHAR_STATE* state, int first_col, int last_col, int row,
                                     int* out_row, int* out_run);
int32_t FRE_check_black_noise_height(FRE_CHAR_STATE* state, int first_col, int last_col, int row,
                                     int* out_row, int* out_run, int strict);
int32_t FRE_connected_entry_check(FRE_CHAR_STATE* state, int first_col, int last_col, int row,
                                  int black, int* out_run, int* out_length);

// ---- character images and line metrics ----
// Character parameters: width, height, bottom, top offset, bottom space.
typedef struct FRE_CHAR_PARAM {
    int16_t width, height, bottom, top_offset, bottom_space;
} FRE_CHAR_PARAM;
typedef struct FRE_HT_PAIR {
    int16_t height, bottom;
} FRE_HT_PAIR;
typedef struct FRE_HT_BIN {
    int16_t count, sum, mean;
} FRE_HT_BIN;
enum { FRE_HT_PAIRS = 30, FRE_HT_BINS = 30 };

int32_t GetRecogCharData(const OCN_IMAGE* page, OCN_CHAR_IMAGE* out, OCN_CHAR* record,
                         OCN_CHAR* previous, int32_t scale);
// The out image's pixels come from DUVAD_malloc; the caller frees them.
uint32_t AdjustCharData(const OCN_CHAR_IMAGE* image, OCN_CHAR_IMAGE* out, OCN_CHAR* record);
int EraseSpilthImgData(const OCN_IMAGE* page, OCN_CHAR_IMAGE* image, OCN_CHAR* record,
                       OCN_CHAR* previous);
int ClacRectLapCoord(const OCN_RECT* a, const OCN_RECT* b, OCN_RECT* out, int* valid);
int DecideCharImageProcessMode(OCN_LINE* line);
int32_t FRE_char_type(int x_height, int tall_height, int baseline, int top, int height);
uint32_t LineHeightAnalysis(OCN_LINE* line);
int32_t coll_char_HtBaseLineInfo(FRE_HT_PAIR* pairs, int* wide, OCN_LINE* line);
int32_t Get_a_char_param(int* far_gap, FRE_CHAR_PARAM* p, OCN_LINE* line, OCN_CHAR* ch,
                         OCN_CHAR* previous);
int32_t Calc_Baseline(const FRE_HT_PAIR* pairs, int n, int wide);
// Groups in ascending height; answers the number of groups.
int Coll_height(int* best, FRE_HT_BIN* bins, int* used, FRE_HT_BIN* groups,
                const FRE_HT_PAIR* pairs, int n);
int FRE_pack_buf(int* best, FRE_HT_BIN* groups, FRE_HT_BIN* bins, int bin_count, int distance,
                 int minimum);
int32_t FRE_get_tall_height(int x_height);
int32_t FRE_get_short_height(int tall_height);
int LineHtAdjust(OCN_LINE* line, OCN_CHAR* ch, int* a, int* b);
uint32_t FRE_LowHigh_adjust(uint16_t code, int16_t* x_height, int16_t* tall_height, int height);
int32_t FRE_base_adjust(uint16_t code, int x_height, int tall_height, int16_t* baseline,
                        int height, int top);
int FRE_Ht_Readjust(OCN_LINE* line);

// Column splitting of a one-bit line image. The list holds the entry count,
// then the entries; capacity counts the whole list (count word included).
typedef struct FRE_CUT_CONTEXT {
    uint16_t* list;
    int capacity;
    int read;
} FRE_CUT_CONTEXT;
typedef struct FRE_COL_SEGMENT {
    int16_t first, last, width;
} FRE_COL_SEGMENT;
enum { FRE_CUT_MAX_ENTRIES = 511 };
int Cut_a_Line(const uint8_t* bits, int byte_count, FRE_CUT_CONTEXT* ctx);
int32_t Get_a_char(FRE_CHAR_PARAM* p, FRE_COL_SEGMENT* seg, FRE_CUT_CONTEXT* ctx);
void cal_row_param(FRE_COL_SEGMENT* seg, FRE_CHAR_PARAM* p, uint16_t start, uint16_t end);
// rows: the line image's rows.
void coll_param(FRE_CHAR_PARAM* p, const FRE_COL_SEGMENT* seg, const uint8_t* bits, int row_bytes,
                int rows, int limit);

#ifdef __cplusplus
}
#endif
