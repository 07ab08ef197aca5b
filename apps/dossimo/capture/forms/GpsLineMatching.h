// Comparing the long lines of one direction of two table layouts: the lines
// become sequences ordered by position and linked to the next facing line,
// the sequences are aligned by a weighted edit distance, and the aligned
// pairs give the scale and shift that carry the page onto the form.
#pragma once

#include "apps/dossimo/capture/forms/FormRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  GPS_NO_LINK = -1,
  GPS_AMBIGUOUS = -2,  // links: more than one; matches: a rejected pair
};

typedef struct GPS_LINE_ITEM {
  int16_t position;     // the cross coordinate: mean of the deskewed y (horizontal) or x (vertical)
  int16_t spanLength;   // end - start + 1
  int16_t spanStart, spanMiddle, spanEnd;
  int16_t distance;     // to the next facing line, percent of the span
  int16_t overlap;      // with the next facing line, percent of the span
  int16_t backLink;     // the item facing this one from before
  int16_t forwardLink;  // the next facing item
  int16_t match;        // the matched item of the other sequence
  const DC_LINE* line;
} GPS_LINE_ITEM;

// Carries page coordinates into form coordinates: x' = trunc(x / scaleX) - shiftX.
typedef struct DC_TRANSFORM {
  int16_t reliability;  // 0-100
  int16_t shiftX;
  int16_t shiftY;
  float scaleX;  // page length per form length
  float scaleY;
} DC_TRANSFORM;

// Similarity 0-100 of the two sets of long lines of one direction ('h' or 'v');
// fills *transform when at least one pair is aligned and the axis scale is not 0.
int GetSimilarityByGpsLine(const DC_LINE* formLines, int formCount, const DC_LINE* pageLines, int pageCount,
                           int direction, DC_TRANSFORM* transform);

// Builds, sorts and links the items of one set (items holds count entries).
void PrepareInformationForGpsLineMatching(const DC_LINE* lines, int count, int direction, GPS_LINE_ITEM* items);
// Builds and sorts the items of one set without linking them.
void PrepareGpsLineItems(const DC_LINE* lines, int count, int direction, GPS_LINE_ITEM* items);
// The edit distance in percent; with trace set, the items' matches are filled.
// -1 when memory ran out.
int GetLevenshteinDistanceByGpsLine(GPS_LINE_ITEM* formItems, int n, GPS_LINE_ITEM* pageItems, int m, int trace);
// The transformation from the matched pairs; 0 when none could be estimated.
int GetTransformationMatrixByGpsLine(const GPS_LINE_ITEM* formItems, int n, const GPS_LINE_ITEM* pageItems, int m,
                                     DC_TRANSFORM* transform, int direction);

#ifdef __cplusplus
}
#endif
