// Services the re-checking and page flows call on the kernel's records
// directly: unmarking by the similar-character connection table (then, on
// Japanese pages, the kana trigram rules), phrase tests, and the reading
// order of horizontal title lines of Traditional Chinese pages.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

int unmarkcharacter_by_connection_table(OCR_BLOCK* blocks, signed char codePage, int singlePhrase);
int unmarkcharacter_by_connection_table_per_sblk(OCR_SUBBLOCK* subBlock, signed char codePage, int singlePhrase);
int BeSinglePhrase(const OCR_CHAR* character);
int BeConnectedPhrase(const OCR_CHAR* first, const OCR_CHAR* second);
int BeConnectedPhraseExt(int32_t first, int32_t second);
int process_direction_of_hor_title(OCR_BLOCK* blocks);
// The line's first character after putting the line into the reading order
// that forms more connections; *reversed 1 when it turned the line round.
OCR_CHAR* check_v_h(OCR_CHAR* first, int32_t* reversed);

#ifdef __cplusplus
}
#endif
