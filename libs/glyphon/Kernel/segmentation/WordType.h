// Word types: a word classified by its measurements alone.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// 1..5 horizontal words by falling width/height ratio, 6..10 vertical words by
// falling height/width ratio, 13 small, 14 large and compact, 15 large and
// elongated, 16 noise or not text. 11 and 12 are never given here.
enum {
    SEG_WT_SMALL = 13,
    SEG_WT_LARGE = 14,
    SEG_WT_LONG = 15,
    SEG_WT_NOISE = 16
};

// reference: a present height; pagePresent: the page parameter present_high;
// mode: always 1.
int GetWdType(const seg_Word* word, int reference, int pagePresent, int mode);

#ifdef __cplusplus
}
#endif
