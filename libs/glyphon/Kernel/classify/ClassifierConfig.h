// Configuration, shared work buffers and memory banks of the character
// classifier. Start-up fills them once per database set and shutdown
// releases them; every recogniser and feature module of the classifier reads
// them. One thread drives the classifier; start-up and shutdown never overlap
// recognition.
#pragma once

//
// The feature settings and tables shared with the feature extractors
// (T_DIM, FFT_DIV, recog_pure_T, recog_multi_mean, the T and new-T bank
// handles, hd_cos, hd_aux, ...) are in features/FeatureTables.h; the byte map
// recog_image and the gradient map recog_TxTyb in features/CharImage.h.
#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/features/CharImage.h"
#include "libs/glyphon/Kernel/features/FeatureTables.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    RECOG_PATH_SIZE = OCR_DBS_PATH_SIZE,
    RECOG_MAX_CHAR_SET = 15000,  // largest class count accepted before the class-set limit
    RECOG_MAX_GROUP_SIZE = 1875, // largest class bit set (with its two leading bytes)
    RECOG_USER_CODES = 256,      // user-trained codes kept behind the classes in recog_Cname
    RECOG_MAX_CLUSTERS = 150,    // rows of long_mean, PherMean and TGradMean
    RECOG_MAX_MIDDLE = 3000      // entries of mid_class, err1 and code_buf
};

// Configuration derived from the database control record.
extern int32_t recog_language;      // 0 Big5, 1 GB, 2 JIS, 3 KSC
extern int32_t OCR_CHAR_SET;        // class count of the database set
extern int32_t recog_expand_DBS;    // expanded reference sets, 0 none
extern int32_t recog_multi_mid_one;
extern int32_t recog_MMX_found;     // always 0
extern char dbs_path[RECOG_PATH_SIZE];  // recognition database folder, ending in '/'
extern char comm_path[RECOG_PATH_SIZE]; // common database folder, ending in '/'
extern char* recog_dbs_path;        // dbs_path, null before the first start-up
extern char* recog_comm_path;       // comm_path, null before the first start-up
extern int32_t recog_clus_no;       // clusters kept per character by grouping, 1..4
extern int32_t R_GROUP_SIZE;        // bytes of a class bit set plus two
extern int32_t Loaded_class;        // class count of the class table
extern int32_t ENG_T_DIM;           // feature dimension of the template engine, 0 until it starts

// Shared work buffers (allocated by start-up, null while closed).
extern int32_t* recog_Cname;                          // code of each class, then RECOG_USER_CODES user codes
extern int32_t (*long_mean)[RECOG_COS_DIM];        // RECOG_MAX_CLUSTERS rows
extern int32_t (*PherMean)[RECOG_PHER_DIM];     // RECOG_MAX_CLUSTERS rows
extern float (*TGradMean)[RECOG_TGRAD_DIM_MAX];    // RECOG_MAX_CLUSTERS rows
extern int32_t* mid_class;                            // RECOG_MAX_MIDDLE class numbers
extern int32_t* err1;                                 // RECOG_MAX_MIDDLE distances
extern int32_t* code_buf;                             // RECOG_MAX_MIDDLE codes
// Two-byte placeholders that the template engine grows into its class lists.
extern int16_t* KanaSet;
extern int16_t* HiraganaSet;
extern int16_t* KatakanaSet;
extern int16_t* EngInKanaSet;
extern int16_t* KanaPlusEngSet;
extern int16_t* ExpandKanaSet;

// Memory banks of the feature databases; above 0 while the bank exists.
// (The T, new-T, cosine-reference and auxiliary handles are in FeatureTables.h.)
extern int32_t hd_clas_m, hd_clas_f, hd_eng, hPherDBS, hPherDat, hTGradDat, hd_recog_font;

// Loading progress: (current, total, stage).
typedef OCR_PERCENT_CALLBACK RCG_PERCENT_CALLBACK;
extern RCG_PERCENT_CALLBACK RcgShowPercent;
extern RCG_PERCENT_CALLBACK RcgShowPercentBackup;

// Splits c records of s bytes into pieces of at most 16,384 bytes: records a
// piece = 16384 div s, full pieces = (c - 1) div that, and the records of the
// last piece (1 .. records a piece). s must be 1..16384.
void rcg_get_buff_para(int recordSize, int recordCount, int* fullPieces, int* recordsPerPiece, int* lastPiece);

#ifdef __cplusplus
}
#endif
