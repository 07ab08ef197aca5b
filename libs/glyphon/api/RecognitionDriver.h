// The page recognition driver as the command entry sees it: preparing the
// kernel for a language, recognising one page into the result records, and
// finishing; plus where the recognition databases are.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/api/ResultRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum { OCR_DB_PATH_SIZE = 1024 };

// 1 when the databases are loaded, else 0.
int vzPrepareRecognize(int16_t language);
// Recognises the image into a new result tree (resultInfo). 1 when a result
// was built; OCR_ERR_PAGE_UNREADABLE when the page image cannot be read or is
// refused (no result, the page is taken out of the document again); else 0.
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
// The recognised image's path, written from the recognition context (its
// imagePath, which the page records take their image file from).
extern char OutPath[OCR_PATH_SIZE];

// Recognition switches given to every page.
extern const int UsingFilter;    // Class II filter: 0
extern const int bRecogNewCh;    // user-trained database: 1
extern const int bRecogHKFont;   // Hong Kong font: 0
extern const int bSpellingCheck; // 1
extern const int bInlineEnglish; // 1
extern const int bInlinePostil;  // command[3] bit value 4: 0

// The language of the recognition (mRecognizeLanguage) at the kernel's
// boundaries: document data type (display code page), database kind, page
// data type and Latin-engine language.
typedef struct OCR_LANGUAGE_ROW {
    int dataType;
    long databaseKind;
    int pageDataType;
    int latinLanguage;
} OCR_LANGUAGE_ROW;
OCR_LANGUAGE_ROW OCR_LanguageRow(int language);

// Sets the switches of the current page record (lpPageInfo).
void vzInitialPageInfoCommand(void);
// Latin-engine language of mRecognizeLanguage.
int DsLanguageToPCCMLanguage(void);
// Converts the page's block tree into the page result: text blocks, lines and
// characters, picture regions. 1 when at least one sub-block was converted.
int vzTransferPageInfoIntoResultInfo(PAGEINFO* page, PAGEINFOREC* pageResult);
// Fills a result character's code fields from a kernel character; 1.
int xTransferCharInfo(OCR_CHAR* character, TEXTCHARREC* record);
// Gives the page result one whole-page picture and no text; 1.
int ExpectIntoResultInfo(PAGEINFO* page, PAGEINFOREC* pageResult);
// An alternative preset of the current page's switches and attributes.
void ResetPreference(void);

#ifdef __cplusplus
}
// For 1 to 9 sets language to 3 and returns the Latin-engine code of the
// language; any other value is returned unchanged.
int xLanguageTransfer(int& language);

// The kernel document's life as recognition and the deskew service share it.
struct OCR_DOCUMENT;
// Frees the kernel document (lpDocu) and its page record, if there is a document.
void OCR_ReleaseDocument();
// Replaces the document of an earlier preparation by a new one of the
// language row's data type, whose page record uses the user-trained
// database. null (lpDocu unchanged once freed) when none can be made.
OCR_DOCUMENT* OCR_StartDocument(const OCR_LANGUAGE_ROW& row);
// Finds and loads the recognition databases of kind `kind` for the document
// (its data type is the display code page). Once they are found, their common
// folder is copied into commonFolder (OCR_PATH_SIZE bytes) when not null.
// When loaded, the document keeps both folders and the databases' code page
// (0 to 3, else 0). 1 loaded; 0 not found; -1 found but not loaded.
int OCR_LoadDocumentDatabases(OCR_DOCUMENT* doc, long kind, char* commonFolder);
// Gives the page's attribute record the layout attributes of its selected
// regions: style, columns, direction, face and size of the single region of a
// page without a selection count, or style, columns and direction of each
// selected region in turn.
void OCR_TakeSelectionAttributes(PAGEINFO* page);
#endif
