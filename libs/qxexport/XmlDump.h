// The debug dump of an export document as one element tree (one line per
// element, byte strings in their own escape) and its reader.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <cstdint>
#include <cstdio>

// Writers: each writes one element (the list writers every record of the
// list from the given one; an absent list as an empty element).
int32_t EM_DocToFile(EM_Document* doc, std::FILE* file);
int32_t EM_PageToFile(EM_Layout* page, std::FILE* file);
int32_t EM_BlockToFile(EM_BlockItem* block, std::FILE* file);
int32_t EM_TextToFile(EM_Text* text, std::FILE* file);
int32_t EM_TableToFile(EM_Table* table, std::FILE* file);
int32_t EM_CellToFile(EM_Cell* cell, std::FILE* file);
int32_t EM_PhraseToFile(EM_Phrase* phrase, std::FILE* file);
int32_t EM_CharToFile(EM_Char* ch, std::FILE* file);
int32_t EM_ImageToFile(EM_Image* image, std::FILE* file);
int32_t EM_LineToFile(EM_Line* line, std::FILE* file);
int32_t EM_LongToFile(const char* name, int32_t value, std::FILE* file);
// length -1: up to the terminating zero byte.
int32_t EM_RowToFile(const char* name, const void* bytes, int32_t length, std::FILE* file);

// Scanning primitives over a text of `length` characters. KeyFromFile
// answers the offset of `tag` among the direct children (or -1);
// TargetFromFile the offset of the named element's content (or -1), with its
// length and the characters up to the end of the closing tag.
int64_t EM_KeyFromFile(const char* text, int64_t length, const char* tag);
int64_t EM_TargetFromFile(const char* text, int64_t length, const char* name, int64_t* contentLength,
                          int64_t* consumed);
int32_t EM_LongFromFile(const char* text, int64_t length);
int64_t EM_RowFromFile(const char* text, int64_t length, uint8_t* out, int64_t outSize);
