// The marking pass of dictionary post-processing: every character of a page
// is marked doubtful, then the unmark rules clear what a dictionary, a table
// or a pattern confirms, and the marks are counted into the page record.
// The full correction interleaves those rules with the change steps.
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/Post/PostList.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Single steps of PostMarkAndChange, for testing.
enum {
    POST_STEP_PATCH = 25601,
    POST_STEP_ADJUST = 25602,
    POST_STEP_SIMILAR = 25603,
    POST_STEP_COMMON_PATTERN = 25604,
    POST_STEP_SYMBOL = 25605,
    POST_STEP_DIC = 25606,
    POST_STEP_TRIGRAM_KATAKANA = 25607,
    POST_STEP_JDIC = 25608,
    POST_STEP_AUXVERB = 25609,
    POST_STEP_CONNECT = 25610,
    POST_STEP_BIG5_DIC = 5634,
    POST_STEP_BIG5_COUNT = 5635,
    POST_STEP_BIG5_NO_COUNT = 5639
};

extern OCR_PERCENT_CALLBACK PostShowPercent;

int32_t PostMark(OCR_BLOCK* first, const char* userDictionary, const char* hiddenDictionary, PAGEINFO* page,
                 int32_t level, int32_t marksKept);
int32_t PostMarkAndChange(OCR_BLOCK* first, const char* userDictionary, const char* hiddenDictionary,
                          PAGEINFO* page, int32_t step, int32_t markAll);
int RegisterPostPercentCallbackFunc(OCR_PERCENT_CALLBACK callback);
void PostMarkAll(PAGEINFO* page);
void PostPatchAll(PAGEINFO* page);
int32_t UnMark_Adjust(POSTLIST* cursor);
int32_t PostCountMark(POSTLIST* cursor, uint16_t* characters, uint16_t* marked);
int32_t PostReMark(OCR_BLOCK* first);
int32_t Init_all_char(POSTLIST* cursor);
// Writes the candidates of every character to the page's image name with
// the extension "cnd"; the close result, or 0 when the file cannot be made.
int32_t GenerateCandi(POSTLIST* cursor, const PAGEINFO* page);

#ifdef __cplusplus
}
#endif
