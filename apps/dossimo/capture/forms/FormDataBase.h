// The form database: an array of form records kept as an INI index
// (CategoryDataBase.ini) and one layout file (".frm") per template beside it.
#pragma once

#include "apps/dossimo/capture/forms/FormRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { DC_FORM_CAPACITY = 200 };  // the most forms the database array holds

// Reads the index and each form's layout file into forms[0 .. n); returns n,
// the index's count cut to the capacity (0 when a pointer is missing or the
// count is not positive). An entry whose file cannot be read keeps what it held.
int LoadDataBaseForDocumentCategory(const char* indexPath, DC_FORM* forms, int capacity);
// Writes the count, each form's layout file name and each layout file.
// 1 when everything was written; 0 for a missing pointer, a count of 0 or
// less (nothing written) or a file that could not be written.
int SaveDataBaseForDocumentCategory(const char* indexPath, const DC_FORM* forms, int count);
int GetNumberOfCategoryInDataBase(const char* indexPath);

// One layout file: 1 on success, 0 on failure. A file that fails part way
// leaves the entry with no list that was not read from it.
int BackupLayoutInformationForDocCate(const char* path, const DC_FORM* form);
int RestoreLayoutInformationForDocCate(const char* path, DC_FORM* form);
int SaveLayoutInformation(const char* path, const DC_FORM* form);
int LoadLayoutInformation(const char* path, DC_FORM* form);

// The page's table layout into the form, with its skew; 0 for a missing image or form.
int GetTableInformationOfForm(const uint8_t* image, int rowBytes, int height, int resolution, DC_FORM* form);

void FreeDcTableBuffer(DC_TABLE* table);
void FreeDcContentBuffer(DC_CONTENT* content);
void ResetDcFormBuffer(DC_FORM* form);
// 1 when every list was copied, 0 when memory ran out (the target is then cleared).
int DuplicateDcTableBuffer(const DC_TABLE* source, DC_TABLE* target);

// Cuts the path in place after its last "/" (or its last "\" when it holds no "/").
void GetPathOfFormDbs(char* path);

#ifdef __cplusplus
}
#endif
