// Character-size statistics of a sub-block of ideographic text: typical
// character width, height and pitch, the gaps between characters and around
// symbols, each the strongest peak of a histogram with a confidence mark.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { OCR_SIZE_HISTOGRAM_BINS = 200 };

// The size pass, then the gap pass; answers the gap pass's result. mode is the
// code-page number: 0 and 1 (Big5, GB2312) also recheck split ideographs.
int get_parameter_of_subblock(const OCR_SUBBLOCK* sblk, AVG_PARA* avg, int mode);
// Width, height, pitch with confidences, direction, line thickness, valid.
int get_average_chinese_size_of_subblock(const OCR_SUBBLOCK* sblk, AVG_PARA* avg, int mode);
// Gap, left and right gap around symbols, direction, line flag; 1, or -2 when
// the right-gap histogram has a weak peak.
int get_average_gap_of_subblock(const OCR_SUBBLOCK* sblk, AVG_PARA* avg, int mode);
// Typical height / width in pixels of the recognised ideographs (0 for none).
int get_kanji_height_of_subblock(const OCR_SUBBLOCK* sblk, int codePage);
int get_kanji_width_of_subblock(const OCR_SUBBLOCK* sblk, int codePage);
int like_chinese_char(const OCR_CHAR* ch, int minSize);
int like_kanji_char(const OCR_CHAR* ch, int firstIdeograph, int codePage);

// Peak of a 200-bin histogram: *value = the bin of the largest smoothed count,
// *confidence = 1, 0 or -1 by the share of the counts around it. Answers -2
// when the smoothed peak is below 4, else 1. letter only names the quantity.
int get_average_from_histogram(const int32_t* histogram, int* value, int* confidence, char letter);
// Vote weight of a value against the expected size ref.
int AccumulateValue(int value, int ref);

#ifdef __cplusplus
}
#endif
