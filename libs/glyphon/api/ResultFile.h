// The result-record file: a whole result tree written as the records' stored
// images in nesting order and read back into a new tree.
//
// Stored layout (little-endian; integers and pointer slots 32 bits; a pointer
// slot holds 1 when the link was set, 0 when null, and means nothing on
// reading):
//   RESULTINFOREC (8)
//   per page, following the page links:
//     PAGEINFOREC (92: FSSpec slot of 70 = i16 volume, i32 parent id, length
//       byte + 63 name bytes; 2 padding; u32 width, u32 height; 3 pointer slots)
//     u32 path length + that many bytes: the image's full path (the 63-byte
//       name slot cannot hold every name)
//     picture list head (8), then each IMAGEINFOREC (12) in list order
//     TEXTINFOREC (8), then each TEXTBLOCKREC (24) followed by each of its
//       TEXTLINEREC (20), each followed by its TEXTCHARREC (76)
// The count fields are written as the links count them, so a file always
// describes itself. Reading puts each page, and each page's pictures, at the
// head of its list (so both come back in the opposite order); blocks, lines
// and characters keep their order.
#pragma once

#include "libs/glyphon/api/ResultRecords.h"

#include <cstdint>
#include <string>
#include <vector>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    OCR_RESULT_FILE_OK = 1,
    OCR_RESULT_FILE_CANNOT_OPEN = 0,  // cannot be opened, read or written
    OCR_RESULT_FILE_DAMAGED = -1,     // short, oversized or inconsistent contents
};

// 1, or 0 when the file cannot be written (an existing file is replaced only
// by a complete new one).
int qxWriteResultInfoToFile(FSSpec* file, RESULTINFOREC* result);

// 1 and a new tree in *out (the caller frees it with qxFreeResultInfo);
// 0 when the file cannot be opened; -1 when its contents are damaged. On
// failure *out is null and nothing stays allocated.
int qxReadResultInfoFromFile(FSSpec* file, RESULTINFOREC** out);

#ifdef __cplusplus
}

// The serialisers themselves, for callers that keep the bytes elsewhere.
std::vector<uint8_t> OCR_PackResultInfo(const RESULTINFOREC& result);
int OCR_UnpackResultInfo(const std::vector<uint8_t>& bytes, RESULTINFOREC** out);
#endif
