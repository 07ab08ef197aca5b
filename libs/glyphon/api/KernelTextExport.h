// The kernel's own plain-text export: the recognised text of kernel pages
// written straight from their block trees in the kernel's national code page.
// Format 20 is the only format; any other makes every operation answer 0
// without touching the file.
#pragma once

#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdio>

#ifdef __cplusplus
extern "C" {
#endif

enum { OCR_EXPORT_TEXT = 20 };

// lineBreak non-zero ends every text line with a carriage return; zero joins
// the lines of a sub-block into paragraphs.
int ExpSaveCurrentPage(PAGEINFO* page, const char* path, int format, int lineBreak);
int ExpSaveTextFile(PAGEINFO* page, const char* path, int lineBreak);
int ExpSaveDocumentHeader(const char* path, int format);
int ExpSaveDocumentBody(PAGEINFO* page, const char* path, int format, int lineBreak);
int ExpSaveDocumentTail(const char* path, int format);
// Creates or empties the file; 0 when it cannot be opened.
int write_TEXT_head(const char* path);
// Appends one page; 0 when the path is null or the file cannot be opened.
int write_TEXT_body(const char* path, PAGEINFO* page, int lineBreak);
int write_TEXT_tail(const char* path);
int SaveTextSubBlock(OCR_SUBBLOCK* subBlock, FILE* file, int lineBreak);

// Entry points the kernel calls that have nothing to do here; 1.
int Table_Layout(OCR_BLOCK** blocks);
int RegisterExpSaveImgCallbackFunc(DUDO_SAVE_IMAGE_CALLBACK callback);
int Free_RTF_info(void* info);
int Write_RTF_info(void* a, void* b, void* c, void* d);

#ifdef __cplusplus
}
#endif
