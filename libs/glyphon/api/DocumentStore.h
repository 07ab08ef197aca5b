// The kernel's recognition document and its page store: a document record
// naming a work folder and its pages, and per page a page-information file
// (".IFO") holding the page record and its whole block tree. Records go to the
// files through the stored layouts of Kernel/RecordLayout.h, each preceded by
// a one-byte tag.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>
#include <cstdio>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    OCR_DOC_MAX_PAGES = 2048,
    OCR_PAGE_NAME_SIZE = 10,
    OCR_DOCUMENT_SIZE = 32784
};

// Tags written before the records they announce.
enum {
    OCR_TAG_DOCUMENT = 0xA5,
    OCR_TAG_PAGEINFO = 0xB1,
    OCR_TAG_EXTRA = 0xBA,
    OCR_TAG_SELRGN = 0xB4,
    OCR_TAG_SELBLK = 0xB5,
    OCR_TAG_SELBLK_ATTRI = 0xB6,
    OCR_TAG_SEGRGN = 0xB7,
    OCR_TAG_SEGBLK_ATTRI = 0xB8,
    OCR_TAG_BLOCK = 0xC1,
    OCR_TAG_SUBBLOCK = 0xC2,
    OCR_TAG_LINE = 0xC3,
    OCR_TAG_CHAR = 0xC4,
    OCR_TAG_CPNT = 0xC5,
    OCR_TAG_WORD = 0xC6,
    OCR_TAG_WORD_LIST = 0xF1,
    OCR_TAG_WORD_LIST2 = 0xF2,
    OCR_TAG_CPNT_LIST1 = 0xF3,
    OCR_TAG_CPNT_LIST2 = 0xF4,
    OCR_TAG_CPNT_LIST3 = 0xF5,
    OCR_TAG_CPNT_LIST4 = 0xF6,
    OCR_TAG_CPNT_LIST5 = 0xF7,
    OCR_TAG_CPNT_LIST = 0xF8,
    OCR_TAG_CPNT_LIST7 = 0xF9
};

// One recognition job. The record has the same bytes in memory and in a job
// file (32,784 bytes, no padding).
typedef struct OCR_DOCUMENT {
    uint16_t wPageCount;                               // @0
    uint16_t wCurPage;                                 // @2 page held in the PAGEINFO
    uint8_t bStage;                                    // @4 lowest page stage after a reset
    uint8_t bCodePage;                                 // @5 0 Big5, 1 GB, 2 JIS, 3 KSC
    uint8_t bDataType;                                 // @6
    uint8_t reserved7[8];                              // @7
    char szFolder[OCR_PATH_SIZE];                      // @15 work folder, ending with "/"
    char szPath2[OCR_PATH_SIZE];                       // @4111 kept by the caller
    char szPath3[OCR_PATH_SIZE];                       // @8207 kept by the caller
    char szPageName[OCR_DOC_MAX_PAGES][OCR_PAGE_NAME_SIZE]; // @12303 internal page names
    uint8_t spare;                                     // @32783
} OCR_DOCUMENT;

int Create_Document(OCR_DOCUMENT** document, PAGEINFO** page);
int Delete_Document(OCR_DOCUMENT* document, PAGEINFO* page);
int Reset_Document(OCR_DOCUMENT* document, uint8_t stage, PAGEINFO* page);
int Create_Page(OCR_DOCUMENT* document, int index, const char* source, PAGEINFO* page);
int Save_Page(OCR_DOCUMENT* document, int index, PAGEINFO* page);
int Read_Page(OCR_DOCUMENT* document, int index, PAGEINFO* page);
int Reset_Page(OCR_DOCUMENT* document, int index, uint8_t stage, PAGEINFO* page);
int Delete_Page(OCR_DOCUMENT* document, int index);
int Save_PageInfo(OCR_DOCUMENT* document, int index, PAGEINFO* page);
// Reads only the page record; the pointers in the buffer are left null.
int Read_PageInfo(OCR_DOCUMENT* document, int index, PAGEINFO* buffer);
int Backup_PageInfo(const char* path, PAGEINFO* page);
int Restore_PageInfo(const char* path, PAGEINFO* buffer);
int Backup_Page_Information(const char* path, PAGEINFO* page);
int Restore_Page_Information(const char* path, PAGEINFO* page);
int Backup_Page_SizeInformation(const char* path, PAGEINFO* page);

int write_down_word_list(seg_Word* list, FILE* file, int tag);
int write_down_component_list(seg_component* list, FILE* file, int tag);
int save_rec_type(int tag, FILE* file);
// 1 when the next byte is the tag; otherwise the byte is left unread and 0.
int right_rec_type(int tag, FILE* file);

int DiscardPreviousWork(OCR_DOCUMENT* document, PAGEINFO* page);
int Get_Temp_File_Name(char* out, OCR_DOCUMENT* document, int index, const char* extension);
// A new internal page name, "OCR" and five digits, used by no other page of
// the document and by no file in its folder. out holds OCR_PAGE_NAME_SIZE.
int Get_PageInterName(OCR_DOCUMENT* document, char* out);
int Get_Document_Info_Name(OCR_DOCUMENT* document, char* out);
int Exist_Document_Backup(OCR_DOCUMENT* document);
int ResultOfDocumentSaved(OCR_DOCUMENT* document);
int ImageOfDocumentSaved(OCR_DOCUMENT* document);
int RemoveDocumentInfo(OCR_DOCUMENT* document);
int BackupDocumentInfo(OCR_DOCUMENT* document);
int RestoreDocumentInfo(OCR_DOCUMENT* document, int option);

#ifdef __cplusplus
}
#endif
