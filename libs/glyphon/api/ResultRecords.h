// The engine's command blocks and result records.
//
// The OCR helper fills the command blocks and reads the result tree in place
// (both live in one process), so these are native structs: the field order
// and names are the records', but pointers have the machine's width and an
// FSSpec carries the image's full path. What goes to a file goes through the
// serialisers of ResultFile.h, which keep the stored layout fixed.
#pragma once

#include "platform/files/MacTypes.h"

#include <cstddef>
#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// A page-image rectangle in pixels, in the order top, left, bottom, right.
typedef struct RESULTRECT {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} RESULTRECT;

// Progress callback of a recognition: (low, high, position).
typedef void (*OCR_PROGRESS_PROC)(int32_t low, int32_t high, int32_t position);

// Command 1's block (filled by the caller).
typedef struct OCR_Input {
    FSSpec* imageSpec;         // the page image file
    int32_t language;          // 1 to 13; the engine uses the low 16 bits
    uint8_t unread[20];        // not read by the engine
    int32_t callerFlag1;       // set to 1 by the helper; not read
    int32_t callerFlag2;       // set to 1 by the helper; not read
    OCR_PROGRESS_PROC progress; // or null
} OCR_Input;

enum { OCR_SAVE_PATH_SIZE = 256 };

// Command 2's block (filled by the caller).
typedef struct OCR_SaveInput {
    char path[OCR_SAVE_PATH_SIZE]; // POSIX path of the document to write, NUL-terminated
    int16_t fileType;              // see qxOCRSaveFile
    uint8_t padding[2];
    int32_t callerFlag1;           // set to 1 by the helper; not read
    uint8_t unread1[4];
    int32_t callerFlag2;           // set to 1 by the helper; not read
    uint8_t unread2[4];
    int32_t callerFlag3;           // set to 1 by the helper; not read
} OCR_SaveInput;

typedef struct TEXTCHARREC {
    RESULTRECT kRect;          // horizontal: line top/bottom, char left/right; vertical: the reverse
    struct TEXTCHARREC* kNextChar;
    uint16_t kVertical;        // 1 for vertical text
    uint16_t reserved14;       // 0
    int16_t kFontSize;         // the line's font size in pixels
    uint16_t kStyle;           // bits 1, 2, 4 of the kernel character's style
    uint16_t kUncertain;       // 1: marked and more than one candidate
    uint16_t kCodeLength;      // 2 double-byte, 1 single-byte
    uint8_t kCode[2];          // double-byte: high, low; single-byte: the byte, 0
    uint8_t reserved26[2];     // 0
    uint32_t reserved28;       // 0
    uint32_t kCandidateCount;  // at most 10
    uint32_t kCandidates[10];  // national codes, best first
} TEXTCHARREC;

typedef struct TEXTLINEREC {
    RESULTRECT kRect;
    struct TEXTLINEREC* kNextLine;
    uint32_t kCharCount;
    TEXTCHARREC* kCharList;    // appended in reading order
} TEXTLINEREC;

typedef struct TEXTBLOCKREC {
    RESULTRECT kRect;          // the sub-block's rectangle
    struct TEXTBLOCKREC* kNextBlock;
    uint32_t kLineCount;
    TEXTLINEREC* kLineList;    // appended in the kernel's order
    int32_t kTableNo;          // 1, 2, ... over the page's table blocks; -1 outside tables
} TEXTBLOCKREC;

typedef struct TEXTINFOREC {
    uint32_t kBlockCount;
    TEXTBLOCKREC* kBlockList;  // appended: kernel block order, then sub-block order
} TEXTINFOREC;

typedef struct IMAGEINFOREC {
    RESULTRECT kRect;          // a picture region
    struct IMAGEINFOREC* kNextImage;
} IMAGEINFOREC;

// The picture list head of a page.
typedef struct IMAGELISTREC {
    uint32_t kImageCount;
    IMAGEINFOREC* kImageList;  // new entries go to the head
} IMAGELISTREC;

typedef struct PAGEINFOREC {
    FSSpec kImageSpec;         // the recognised image file (full path)
    uint32_t kImageWidth;
    uint32_t kImageHeight;
    struct PAGEINFOREC* kNextPage;
    IMAGELISTREC* kImageInfo;
    TEXTINFOREC* kTextInfo;
} PAGEINFOREC;

typedef struct RESULTINFOREC {
    int32_t kPageCount;
    PAGEINFOREC* kPageList;    // a new page goes to the head
} RESULTINFOREC;

// Zero-filled result records; null when memory runs out. Free them with
// OCR_FreeResultRecord, a whole tree with qxFreeResultInfo.
void* OCR_NewResultRecord(size_t size);
void OCR_FreeResultRecord(void* record);

// Frees a whole result tree (null is fine). Always 1.
int qxFreeResultInfo(RESULTINFOREC* result);

// Result records allocated and not yet freed (diagnostics for tests).
long OCR_LiveResultRecords(void);

#ifdef __cplusplus
}

// Typed allocation: OCR_NewResult<PAGEINFOREC>().
template <class Record>
inline Record* OCR_NewResult()
{
    return static_cast<Record*>(OCR_NewResultRecord(sizeof(Record)));
}
#endif
