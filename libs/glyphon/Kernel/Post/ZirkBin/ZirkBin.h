// The word dictionary, the compressed-file reader and the character mapping
// of the post-processor: the C entry points.
//
// A word dictionary file is an SZDD-compressed (or plain), scrambled block:
//   "ZIRK_BIN", 6 bytes unread, language id, format, word count N (int32 LE),
//   N records (length L, L word bytes, NUL, tag index, value; L + 10 bytes),
//   tag count T, tag size S, T * S tag bytes, and nothing after.
// The records are in strictly ascending strcmp order; queries are mapped to
// full width before the binary search.
#pragma once

#include <cstdint>

#ifdef __cplusplus
class CDicBuildPtrArrayForOCRFaster;
extern "C" {
#else
typedef struct CDicBuildPtrArrayForOCRFaster CDicBuildPtrArrayForOCRFaster;
#endif

enum { fmtZIRK = 0, fmtBCR = 1 };
enum { ZIRK_PATH_SIZE = 4096 };

// The load record of one dictionary.
typedef struct _TypeDefLoadZirkBinParam {
    char szPath[ZIRK_PATH_SIZE];
    int32_t nLanguage;
    int32_t nFormat;
    CDicBuildPtrArrayForOCRFaster* pDic;
} _TypeDefLoadZirkBinParam;

_TypeDefLoadZirkBinParam* NEW_DefLoadZirkBinParam(void);
void DELETE_DefLoadZirkBinParam(_TypeDefLoadZirkBinParam* record);
void InitZirkBinParam(_TypeDefLoadZirkBinParam* record);

// Loads szMyCommPath + name; null when it cannot be loaded.
_TypeDefLoadZirkBinParam* LoadZirkBin(const char* name);
void FreeZirkBin(_TypeDefLoadZirkBinParam* record);
int _LoadZirkBin(_TypeDefLoadZirkBinParam* record); // 1 or 0
int myLoadZirkBin(_TypeDefLoadZirkBinParam* record); // 1 or 0
void _FreeZirkBin(_TypeDefLoadZirkBinParam* record);
// 1 when the word (code-page bytes, NUL-terminated) is in the dictionary.
int FindZirkBin(_TypeDefLoadZirkBinParam* record, const char* word);
// fmtBCR lookups: 1 found, -1 found with exactly the front-two tag, 0 not.
int FindBcrBin(_TypeDefLoadZirkBinParam* record, const char* word);
int FindBcrBinWithAttribute(_TypeDefLoadZirkBinParam* record, const char* word, int start, const char** outWord,
                            uint32_t* outTag, int32_t* outValue);
int IsFrontTwo(_TypeDefLoadZirkBinParam* record, int index);
int HasFrontTwo(_TypeDefLoadZirkBinParam* record, int index);
int GetCurrentDatabaseLanguage(_TypeDefLoadZirkBinParam* record);
// Copies n little-endian bytes into a host-order value.
void GetFormatedDataFromString(void* dest, const void* source, int n);

// --- Compressed-file reader ----------------------------------------------
enum { LZ_METHOD_NONE = 0, LZ_METHOD_SZDD = 1, LZ_HEADER_SIZE = 14 };
extern const char* SZDD_signature;
extern const uint8_t BitMask[9]; // index 1..8: 1, 2, 4, ..., 128
enum { Window_size = 4096, Window_size_mask = 4095 };
extern int Window_index_begin; // Window_size - 16
int CetCompressMethod(const uint8_t* header);
int LzGetFileInformation(const char* path, uint32_t* size, int* method);
// Fills exactly size bytes; 0 when the file holds fewer (never writes more).
int LZReadData(const char* path, uint8_t* buffer, uint32_t size, int method);
int DumpDebugOutput(const char* folder, const void* data, int length, const char* name);

// --- Character mapping and language settings ------------------------------
enum {
    LCMAP_LOWERCASE = 0x100,
    LCMAP_UPPERCASE = 0x200,
    LCMAP_HALFWIDTH = 0x400000,
    LCMAP_FULLWIDTH = 0x800000,
};
// Language ids: 0 Big5, 1 GB2312, 2 Shift-JIS, 4 KSC; others English.
enum { OCR_LANG_TC = 0, OCR_LANG_SC = 1, OCR_LANG_JPN = 2, OCR_LANG_ENG = 3, OCR_LANG_KSC = 4 };
int OcrSetLanguageID(int id);
int OcrLCMapString(int id, uint32_t flags, const char* source, int length, char* destination, int size);
int AssignRelativeMappingTable(int id, uint32_t conversion);
int GetTradChineseTable(uint32_t conversion);
int GetSimpChineseTable(uint32_t conversion);
int GetJapaneseTable(uint32_t conversion);
int GetKoreanTable(uint32_t conversion);
int GetEnglishTable(uint32_t conversion);
int LCStringConverter(const uint8_t* source, int length, uint8_t* destination, int addNul);
int LCCharacterConverter(const uint8_t* source, int length, uint8_t* destination);
void GetDoubleByteCnt(int* count, const uint16_t* list, uint16_t* minimum, uint16_t* maximum);
void InitOcrLCMapString(void);
void TermOcrLCMapString(void);
// With a record: its dictionary's language (0 without a container);
// without: the application-wide language.
int SetLanguage(_TypeDefLoadZirkBinParam* record, int id);
int ConvertToFullWidth(_TypeDefLoadZirkBinParam* record, uint16_t* ch);
int ConvertToHalfWidth(_TypeDefLoadZirkBinParam* record, uint16_t* ch);
int ConvertToLowerCase(_TypeDefLoadZirkBinParam* record, uint16_t* ch);

#ifdef __cplusplus
}
#endif
