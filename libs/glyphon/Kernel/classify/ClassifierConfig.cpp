// The classifier's module-wide configuration, buffers and bank handles, and
// the paging arithmetic with which the database loaders read their files.
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"

int32_t recog_language = 0;
int32_t OCR_CHAR_SET = 0;
int32_t recog_expand_DBS = 0;
int32_t recog_multi_mid_one = 0;
int32_t recog_MMX_found = 0;
char dbs_path[RECOG_PATH_SIZE] = {};
char comm_path[RECOG_PATH_SIZE] = {};
char* recog_dbs_path = nullptr;
char* recog_comm_path = nullptr;
int32_t recog_clus_no = 0;
int32_t R_GROUP_SIZE = 0;
int32_t Loaded_class = 0;
int32_t ENG_T_DIM = 0;

int32_t* recog_Cname = nullptr;
int32_t (*long_mean)[RECOG_COS_DIM] = nullptr;
int32_t (*PherMean)[RECOG_PHER_DIM] = nullptr;
float (*TGradMean)[RECOG_TGRAD_DIM_MAX] = nullptr;
int32_t* mid_class = nullptr;
int32_t* err1 = nullptr;
int32_t* code_buf = nullptr;
int16_t* KanaSet = nullptr;
int16_t* HiraganaSet = nullptr;
int16_t* KatakanaSet = nullptr;
int16_t* EngInKanaSet = nullptr;
int16_t* KanaPlusEngSet = nullptr;
int16_t* ExpandKanaSet = nullptr;

int32_t hd_clas_m = 0, hd_clas_f = 0, hd_eng = 0, hPherDBS = 0, hPherDat = 0, hTGradDat = 0, hd_recog_font = 0;

// RcgShowPercent is the pointer the loaders call through; the backup keeps the registered callback
// while progress display is switched off.
RCG_PERCENT_CALLBACK RcgShowPercent = nullptr;
RCG_PERCENT_CALLBACK RcgShowPercentBackup = nullptr;

void rcg_get_buff_para(int recordSize, int recordCount, int* fullPieces, int* recordsPerPiece, int* lastPiece)
{
    // A record size of zero or less, or above 16,384, gives zero records a piece, and all three
    // results are then zero.
    int perPiece = recordSize > 0 ? 16384 / recordSize : 0;
    int full = 0;
    int last = 0;
    if (perPiece > 0 && recordCount > 0) {
        // Subtracting one first keeps the last piece from being empty. Records of 100 bytes go 163
        // to a piece, so 326 records give 1 full piece and a last one of 163, while 327 give 2
        // full pieces and a last one of 1.
        full = (recordCount - 1) / perPiece;
        last = recordCount - full * perPiece;
    }
    if (fullPieces)
        *fullPieces = full;
    if (recordsPerPiece)
        *recordsPerPiece = perPiece;
    if (lastPiece)
        *lastPiece = last;
}
