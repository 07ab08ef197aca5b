// The page recognition driver as the command entry sees it: preparing the
// kernel for a language, recognising one page into the result records, and
// finishing; plus where the recognition databases are.
#pragma once

#include "libs/glyphon/api/ResultRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { OCR_DB_PATH_SIZE = 1024 };

// 1 when the databases are loaded, else 0.
int vzPrepareRecognize(int16_t language);
// Recognises the image into a new result tree (resultInfo). 1 when a result
// was built, else 0.
int vzDoRecognize(FSSpec image, OCR_PROGRESS_PROC progress);
// 1 when a document and a page were freed, else 0.
int vzFinishRecognize(void);

// Fills the database folder and its common folder (each OCR_DB_PATH_SIZE
// bytes) for a database kind (0 Traditional Chinese, 1 Simplified Chinese,
// 2 Japanese, 3 Korean, anything else Latin) and sets MaxDataType. 1 when
// "dbsinfo.ini" and "feature.set" are there; otherwise prints
// "Load DB Failed : <bundle folder>" and answers -1.
int vzget_database_path(char* databaseFolder, char* commonFolder, long kind);
// 1 when folder + name opens for reading, else 0 (also for an empty folder).
int exist_file(const char* folder, const char* name);

// Page data type of the databases last found.
extern int MaxDataType;

#ifdef __cplusplus
}
#endif
