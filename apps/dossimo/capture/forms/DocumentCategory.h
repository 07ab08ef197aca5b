// Which known form a page is: the page's table layout against each form of
// the database, upright and (as the orientation mode allows) turned, with a
// confidence from 0 to 100.
#pragma once

#include "apps/dossimo/capture/forms/FormRecords.h"
#include "apps/dossimo/capture/forms/GpsLineMatching.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  DC_ORIENT_UPRIGHT = 1,
  DC_ORIENT_HALF_TURN = 2,
  DC_ORIENT_QUARTER_A = 4,  // (x, y) -> (H - y, x)
  DC_ORIENT_QUARTER_B = 8,  // (x, y) -> (y, W - x)
};

// Four values; the third adds the half turn, the fourth the quarter turns.
typedef struct DC_ENGINE_OPTIONS {
  int32_t values[4];
} DC_ENGINE_OPTIONS;

int InitDocumentCategory(const DC_ENGINE_OPTIONS* options);
int SetDocumentOrientation(int mode);
int TermDocumentCategory(void);

// index -1, confidence 0, orientation 1 first; 0 for a missing pointer or a
// page with neither table nor content, else 1 with the result.
int GetDocumentCategory(const DC_FORM* page, const DC_FORM* forms, int count, int* index, int* confidence,
                        int* orientation);
int GetDocumentCategoryByTable(const DC_TABLE* page, const DC_FORM* forms, int count, int* index, int* confidence,
                               int* orientation);
int GetDocumentCategoryByContent(const DC_CONTENT* page, const DC_FORM* forms, int count, int* index,
                                 int* confidence);
// The best confidence over the orientations the mode allows, and that orientation.
int GetConfidenceLevelBetweenTwoTables(const DC_TABLE* form, const DC_TABLE* page, int* orientation);
int CalculateConfidenceLevelOfTables(const DC_TABLE* form, const DC_TABLE* page);
// Turns a copy of the table by a half (2) or a quarter (4, 8) turn; 0 when memory ran out.
int RotateObjectsInsideTable(const DC_TABLE* source, DC_TABLE* target, int code);
// Similarity 0-100 of all lines of one direction, the page brought onto the form.
int GetSimilarityByNormalLine(const DC_LINE* formLines, int formCount, const DC_LINE* pageLines, int pageCount,
                              int direction, const DC_TRANSFORM* transform);

#ifdef __cplusplus
}
#endif
