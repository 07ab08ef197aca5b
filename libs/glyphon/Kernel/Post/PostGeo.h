// Character geometry for the size-based rules: inner and outer sizes, page
// averages filtered by predicates, typical sizes of a sub-block by smoothed
// histogram modes, ratio tests and line rectangles.
#pragma once

#include "libs/glyphon/Kernel/Post/PostList.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { GEO_HISTOGRAM_BINS = 200, GEO_REFERENCE_SIZE = 5 };

typedef int32_t (*GEO_PREDICATE)(const POSTLIST* cursor);
typedef int32_t (*GEO_SIZE_GETTER)(const POSTLIST* cursor, int32_t* width, int32_t* height);
typedef int32_t (*GEO_FILTER)(double widthRatio, double heightRatio, const POSTLIST* cursor);

int32_t GEO_GetInnerSize(const POSTLIST* cursor, int32_t* width, int32_t* height);
int32_t GEO_GetOuterSize(const POSTLIST* cursor, int32_t* width, int32_t* height);
int32_t GEO_propolation(const OCR_CHAR* character, const int32_t* size, double* widthRatio, double* heightRatio);
int32_t GEO_GetAverageSize(const POSTLIST* cursor, GEO_PREDICATE predicate, GEO_SIZE_GETTER getter, double* width,
                           double* height);
int32_t GEO_GetAverageProperSize(const POSTLIST* cursor, GEO_PREDICATE predicate, GEO_FILTER filter,
                                 GEO_SIZE_GETTER getter, double* width, double* height);
void GEO_get_parameter_of_subblock(const OCR_SUBBLOCK* subblock, int32_t* size);
int32_t GEO_get_average_from_histogram(const int32_t* histogram);
int32_t GEO_fit_in_tall(const OCR_CHAR* first, const OCR_CHAR* second, const OCR_CHAR* third, const int32_t* size,
                        int direction);
int32_t GEO_fit_in_size(const OCR_CHAR* later, const OCR_CHAR* earlier, double low, double high,
                        const int32_t* size, int direction);
int32_t GEO_fits_in_size(const OCR_CHAR* character, double low, double high, const int32_t* size, int direction);
int32_t CalcLineRectOneOcrChar(const OCR_CHAR* character, OCR_RECT* rect);
int32_t CalcLineRectOcrChar(const OCR_CHAR* first, OCR_RECT* rect);
// Merges the character with its successor (rectangles united, successor freed).
void GEO_merge_with_next_characters(OCR_CHAR* character, int32_t type, int32_t dataType);
// Moves the characters behind `after` (up to `upTo` when given) to a new line
// linked in behind this one. 0 when no line record can be had, or when after
// or upTo is not where the split needs it.
int32_t PostSplitLine(OCR_LINE* line, OCR_CHAR* after, OCR_CHAR* upTo);
// The page view the classifier gets for re-recognition: bank, row bytes and
// height from the page's image, everything else cleared.
void PreparePageImg(OCR_PAGE_IMAGE* image, const PAGEINFO* page);

#ifdef __cplusplus
}
#endif
