// Deferred jobs: a whole kernel document packed into one file (the document
// record, and per page its page-information file and its image), to be
// unpacked later into a document's own work folder under fresh page names.
#pragma once

#include "libs/glyphon/api/DocumentStore.h"

#include <cstdio>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    OCR_TAG_JOB = 0xA1,
    OCR_TAG_JOB_PAGE = 0xD2,
    OCR_TAG_JOB_IMAGE = 0xD3,
    OCR_JOB_MAX_PAGES = 2047
};

int SaveDeferJob(const char* job, OCR_DOCUMENT* document, PAGEINFO* page);
int ReadDeferJob(const char* job, OCR_DOCUMENT* document, PAGEINFO* page);
// 1 when the file is not a valid job (or cannot be opened), else 0.
int IncorrectDeferJogFile(const char* job);
int copy_temp_file_to_defer(const char* path, FILE* job);
int get_temp_file_from_defer(const char* path, FILE* job);
long GetFileLength(const char* path);
int copy_file(const char* source, const char* destination);

#ifdef __cplusplus
}
#endif
