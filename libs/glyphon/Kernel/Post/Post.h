// The post-processor's data: start-up (PostInit, PostLoad, PostClose), the
// file names of each code page, and the tables that the marking and change
// passes consult (connection tables, hidden and user dictionaries, groups of
// similar characters, single phrases, the kana trigram file).
//
// Code-page index: 0 Big5, 1 GB2312, 2 Shift-JIS, 3 KSC. All files lie in
// the one folder given to PostInit. Loaders answer 1 or -1, lookups 1 or 0;
// an empty or unloaded table finds nothing.
#pragma once

#include "libs/glyphon/Kernel/Post/ZirkBin/ZirkBin.h"

#include <cstdint>
#include <cstdio>

#ifdef __cplusplus
extern "C" {
#endif

enum { POST_PATH_SIZE = 4096, POST_MAX_SIMILAR = 400, POST_MAX_ROW_ENTRIES = 32767, POST_MAX_HIDDEN = 65535 };
// Bits of the kana trigram file: one per triple of the 181 kana classes.
enum { POST_KANA_CLASSES = 181 };

// --- Start-up -----------------------------------------------------------------
void PostInit(const char* folder, int index);
int PostLoad(void);
int PostClose(void);

extern char szMyCommPath[POST_PATH_SIZE];
extern uint16_t nMyRecogLanguage;
extern char szHidDic[POST_PATH_SIZE], szUserDic[POST_PATH_SIZE], szSimDat[POST_PATH_SIZE],
    szSimTbl[POST_PATH_SIZE], szPostTbl[POST_PATH_SIZE], szCnfuTbl[POST_PATH_SIZE], szSingLut[POST_PATH_SIZE],
    szTrig[POST_PATH_SIZE];
extern _TypeDefLoadZirkBinParam* pParamP_All;
extern _TypeDefLoadZirkBinParam *pParamB_All, *pParamB_Ad1, *pParamB_Ad2, *pParamB_Ad3, *pParamB_Ad4,
    *pParamB_Ad5, *pParamB_Ad6, *pParamB_Ad7, *pParamB_Ad12, *pParamB_FHD, *pParamB_FAll, *pParamB_Crct,
    *pParamB_Ycp, *pParamB_PFid, *pParamB_NCrt, *pParamB_DepT, *pParamB_EmlH, *pParamB_HtpH, *pParamB_NumH;

// The rows of the three connection tables of each code page.
extern const int16_t piSimTbl[4];

// --- Connection tables ----------------------------------------------------------
// Row r (character index r + 1) holds entries (offsets[r] - offsets[0]) / 2
// up to (offsets[r+1] - offsets[0]) / 2: ascending 0-based indices.
typedef struct POST_CNCT {
    int16_t nRows;
    uint32_t* pOffsets; // nRows + 1 values
    uint16_t* pEntries;
} POST_CNCT;
extern POST_CNCT Post_PostCnct, Post_SimCnct, Post_CnfuCnct;

int CnctTblLoad(const char* path, POST_CNCT* table);
int CnctTblClose(POST_CNCT* table);
int word_connect(const POST_CNCT* table, int a, int b);
int HasConnect(const POST_CNCT* table, int a);

// --- Hidden and user dictionaries -------------------------------------------------
typedef struct HIDDIC {
    char* pText;
    char** ppEntries;
    uint16_t nCount;
} HIDDIC;
extern HIDDIC MyHiddic;

void HiddenDicInit(HIDDIC* dic);
int LoadHiddenDic(HIDDIC* dic, const char* path, int sort);
int SortHidDic(HIDDIC* dic);
void FreeHiddenDic(HIDDIC* dic);
int Search_Hidden_Dic(const HIDDIC* dic, const char* word);
const char* GetUserDictionary(int index);
const char* SetUserDictionary(const char* path);
const char* GetHiddenDictionary(void);
const char* SetHiddenDictionary(const char* path);

// --- Similar groups ----------------------------------------------------------------
// Each group: kernel character indices ended by -1.
extern int32_t* similar[POST_MAX_SIMILAR];
extern int similar_no;
int SimlarLoad(void);
int SimlarClose(void);

// --- Single phrases ------------------------------------------------------------------
extern int32_t iSingleNumber;
extern uint8_t* SinglePhrase;
int SingInit(void);
int SingLoad(void);
int SingClose(void);
int is_single_phrase(int index);

// --- Kana trigram file --------------------------------------------------------------
extern FILE* fTri;
int TriLoad(void);
int TriClose(void);

#ifdef __cplusplus
}
#endif
