// The table layout of a black-and-white page: its ruling lines, check boxes,
// frames, long lines and skew, computed from the page's skeleton.
#pragma once

#include "apps/dossimo/capture/forms/FormRecords.h"
#include "apps/dossimo/capture/forms/LineTracking.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Fills the caller-cleared table from packed rows (most significant bit
// first, 1 = ink; the page is 8 x rowBytes pixels wide) at `resolution` dots
// per inch. 0 for a missing image or table, for sides over 32,767 pixels
// (coordinates are 16-bit) or when memory runs out; a page narrower or lower
// than 5 pixels gives an empty table.
int GetTableInformation(const uint8_t* image, int rowBytes, int height, int resolution, DC_TABLE* table);

// Whether a page shows the structure of a form at all, judged cheaply: the
// long-line analysis of a copy reduced to about 75 dots per inch (each
// reduced pixel ink when any pixel it covers is) finds more than
// `minLongLines` long lines in one direction. A photograph's large patches
// of ink cost the full layout a long time and hold no ruling; this tells
// them apart in a small part of it. 1 yes, 0 no (or interrupted, or out of
// memory).
int HasFormStructure(const uint8_t* image, int rowBytes, int height, int resolution, int minLongLines);

// Thinning, tracking, merging, skew and splitting: the two line lists are
// allocated by the callee (OCR_malloc) with one entry per tracked line.
int GetTableLineByThinningAlgorithm(const uint8_t* image, int rowBytes, int height, int resolution,
                                    DC_LINE** horLines, int* horCount, DC_LINE** verLines, int* verCount,
                                    float* skew);

// The page's skew in degrees from the lines of more than `minimum` points.
float Get_Table_Skew_Angle(const TRACK_LINE* lines, int count, int minimum);

// Check boxes of sides at most `limit` long; their sides leave the lists
// (length 0). *boxes is allocated by the callee. 0 when memory ran out.
int ConstructCheckBox(DC_LINE* verLines, int verCount, DC_LINE* horLines, int horCount, int limit,
                      DC_RECTANGLE** boxes, int* boxCount);

// Removes short lines that do not belong to a grid (length 0).
void RemoveInvaildShortLine(DC_LINE* verLines, int verCount, DC_LINE* horLines, int horCount, int limit);

// Frames of sides at least `limit` long; their lines stay. *frames is
// allocated by the callee. 0 when memory ran out.
int CalculateFrameOfFrame(DC_LINE* verLines, int verCount, DC_LINE* horLines, int horCount, int limit,
                          DC_FRAME** frames, int* frameCount);

// The length from which a line of the list counts as long, with base threshold `base`.
int GetSuitableLengthOfTableLineGPS(const DC_LINE* lines, int count, int base);

// Selects the long lines of each direction into the table's own lists.
int GetLongTableLinesForTableGPS(DC_TABLE* table, int base);

#ifdef __cplusplus
}
#endif
