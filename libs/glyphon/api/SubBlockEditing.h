// Interactive editing of one sub-block of the current page: drawing a new
// region, moving or re-typing one, splitting one along a line, merging
// several, deleting them, re-recognising one, and regrouping a recognised
// page's sub-blocks into one text and one picture block. The sub-block's
// components, words, lines and characters are kept consistent with its new
// outline; cutting and recognition run again for that sub-block only when the
// page has already been recognised (stage 3).
//
// Neighbours (labelling, words, cutting, classification, fix-ups, style
// analysis, the Latin engine) are reached through the kernel service table.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { OCR_SBLK_STATE_CREATED = 1 };

OCR_SUBBLOCK* DoCreateSblk(PAGEINFO* page, const OCR_COORDINATE* coordinate, int stage, const uint8_t* attri,
                           const OCR_PAGE_PARAM* param);
OCR_SUBBLOCK* DoModifySblk(PAGEINFO* page, OCR_SUBBLOCK* subBlock, int stage);
// The first of the two resulting sub-blocks, linked to the second; the
// sub-block itself when the two points are equal.
OCR_SUBBLOCK* DoSplitSblk(PAGEINFO* page, OCR_SUBBLOCK* subBlock, int x1, int y1, int x2, int y2, int stage);
OCR_SUBBLOCK* DoMergeSblk(PAGEINFO* page, OCR_SUBBLOCK* first, const uint8_t* attri, int stage);
int DoDeleteSblk(OCR_SUBBLOCK* subBlock);
int DoSetSblkAttri(OCR_SUBBLOCK* subBlock);
int DoSblkRecognition(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock, int cutLines);
int ResetSblk(OCR_SUBBLOCK* subBlock);
int RestoreSblk(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock);
// mode 1: from the components, 2: from the characters.
int decide_sblk_coord(OCR_SUBBLOCK* subBlock, int mode);
int GetWordByCpnt(seg_component* components, seg_Word** words, const OCR_PAGE_PARAM* param);
// 1, or -2 for an empty page.
int ClassifySblkAfterRecogn(OCR_BLOCK** first);

#ifdef __cplusplus
}
#endif
