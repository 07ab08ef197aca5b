// Stored layout of the kernel records: the explicit serialisers through which
// records go to and from page files. Every integer is a little-endian slot of
// its documented width at its documented offset (see the "@ N" comments in
// KernelRecords.h); pointers take a 32-bit slot holding 1 when the pointer was
// set and 0 when it was null, so a reader can tell whether a list or a next
// record follows; open byte ranges are carried as they are. Unpacking leaves
// every pointer null: the reader re-creates them.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    OCR_BLOCK_STORED_SIZE = 212,
    OCR_SUBBLOCK_STORED_SIZE = 276,
    OCR_LINE_STORED_SIZE = 108,
    OCR_CHAR_STORED_SIZE = 228,
    SEG_COMPONENT_STORED_SIZE = 56,
    SEG_WORD_STORED_SIZE = 60,
    OCR_RECTANGLE_STORED_SIZE = 28,
    PAGEIMG_STORED_SIZE = 44,
    PAGEINFO_STORED_SIZE = 8416,
    OCR_PAGE_PARAM_STORED_SIZE = 128,
    AVG_PARA_STORED_SIZE = 52
};

// Offsets of the stored next links (non-zero exactly when another element of
// the same list follows).
enum {
    OCR_BLOCK_NEXT_AT = 28,
    OCR_SUBBLOCK_NEXT_AT = 32,
    OCR_LINE_NEXT_AT = 32,
    OCR_CHAR_NEXT_AT = 120,
    SEG_COMPONENT_NEXT_AT = 48,
    SEG_WORD_NEXT_AT = 56
};

// out / in hold the record's stored size.
void OCR_PackBlock(const OCR_BLOCK* rec, uint8_t* out);
void OCR_UnpackBlock(const uint8_t* in, OCR_BLOCK* rec);
void OCR_PackSubBlock(const OCR_SUBBLOCK* rec, uint8_t* out);
void OCR_UnpackSubBlock(const uint8_t* in, OCR_SUBBLOCK* rec);
void OCR_PackLine(const OCR_LINE* rec, uint8_t* out);
void OCR_UnpackLine(const uint8_t* in, OCR_LINE* rec);
void OCR_PackChar(const OCR_CHAR* rec, uint8_t* out);
void OCR_UnpackChar(const uint8_t* in, OCR_CHAR* rec);
void OCR_PackComponent(const seg_component* rec, uint8_t* out);
void OCR_UnpackComponent(const uint8_t* in, seg_component* rec);
void OCR_PackWord(const seg_Word* rec, uint8_t* out);
void OCR_UnpackWord(const uint8_t* in, seg_Word* rec);
void OCR_PackRectangle(const OCR_RECTANGLE* rec, uint8_t* out);
void OCR_UnpackRectangle(const uint8_t* in, OCR_RECTANGLE* rec);
void OCR_PackPageInfo(const PAGEINFO* rec, uint8_t* out);
void OCR_UnpackPageInfo(const uint8_t* in, PAGEINFO* rec);

// 1 when the stored pointer slot at offset was set, else 0.
int OCR_StoredLinkSet(const uint8_t* stored, int offset);

#ifdef __cplusplus
}
#endif
