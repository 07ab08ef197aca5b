// How often each Hangul syllable of KS C 5601 occurs in the words the Korean
// post-processing dictionary is made from ("sylf_ksc.tbl" in the common
// folder: one little-endian 32-bit count per syllable, in code order). A
// syllable's look-alikes differ by one short stroke (다 and 디, 을 and 올), and
// where the image leaves them close the language's own frequencies settle
// them.
#pragma once

#include <cstdint>

#define KSC_SYLLABLE_COUNTS_FILE "sylf_ksc.tbl"

#ifdef __cplusplus
extern "C" {
#endif

// 1 when the counts of the common folder are loaded (read once per folder),
// -1 when the file is missing or not exactly one count per syllable.
int Load_KSC_syllable_counts(void);
void release_KSC_syllable_counts(void);

// A neural distance made longer the rarer the code is on a Korean page: a
// syllable seen often enough keeps its distance, an unseen syllable or a hanja
// gets the most. Without the counts every distance is kept.
int32_t ksc_weighed_distance(int code, int32_t distance);

#ifdef __cplusplus
}
#endif
