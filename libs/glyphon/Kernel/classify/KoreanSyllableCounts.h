// The Hangul syllable counts of a Korean page (see CharacterCounts.h).
#pragma once

#include "libs/glyphon/Kernel/classify/CharacterCounts.h"

#ifdef __cplusplus
extern "C" {
#endif

int Load_KSC_syllable_counts(void);
void release_KSC_syllable_counts(void);

// weighed_distance_by_counts for a Korean page.
int32_t ksc_weighed_distance(int code, int32_t distance);

#ifdef __cplusplus
}
#endif
