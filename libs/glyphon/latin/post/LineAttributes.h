// Attributes settled for whole words and lines (fixed pitch, italic, serif,
// size unit) and, once per page, the bold words.
#pragma once

#include "libs/glyphon/latin/engine/OcnRecords.h"
#include "libs/glyphon/latin/post/WordList.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

int FRE_line_attribute_detect(OCN_LINE* line);
int FRE_line_serif_detect(OCN_LINE* line);
int FRE_block_attribute_detect(OCN_BLOCK* first_block);
int FRE_subblock_attribute_dect(OCN_SUBBLOCK* sub_block);
int FRE_weight_normalize(uint16_t* weight, uint16_t size, uint16_t reference);
int FRE_solidusil_nearbaychar_compare(FRE_WORD* word, OCN_CHAR* ch, OCN_CHAR* neighbour);
int isLowItalicRecg(uint16_t code);

#ifdef __cplusplus
}
#endif
