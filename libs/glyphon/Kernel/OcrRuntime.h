// The kernel's thin runtime: counted zero-filled memory, stdio wrappers,
// little-endian readers for the kernel's data files, messages, small string
// helpers and host queries with fixed answers. Every kernel module reaches
// memory, files and byte order only through here.
//
// State lives in library-wide globals; the kernel is driven by one thread at a
// time.
#pragma once

#include <cstdint>
#include <cstdio>

#ifdef __cplusplus
extern "C" {
#endif

// Library-wide state.
extern int32_t tmg_malloc_cnt; // OCR_malloc blocks not yet returned through OCR_free
extern int32_t tmg_bank_cnt;   // bank creations minus releases (kept by the bank table)
extern int32_t Endian;         // holds 1: the host is little-endian when its first byte is 1
extern int16_t OcrErrNo;       // last error number set by set_OCR_error

// Memory.
void* OCR_malloc(int size);
void OCR_free(void* block);
void* OCR_realloc(void* block, int size);
int get_unfreed_memory_buffer(int* banks, int* blocks);
void report_unfreed_memory_buffer(void);
// Loads the file from offset to its end into a new OCR_malloc buffer; null
// when the file cannot be read or offset is at or past its end.
void* OCR_MemoryMap(const char* path, long offset);
int OCR_FreeMemoryMap(void* buffer);

// Files: direct pass-through to the standard calls of the same name.
FILE* OCR_fopen(const char* path, const char* mode);
int OCR_fclose(FILE* stream);
int OCR_fseek(FILE* stream, long offset, int origin);
long OCR_ftell(FILE* stream);
size_t OCR_fread(void* buffer, size_t size, size_t count, FILE* stream);
size_t OCR_fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
char* OCR_fgets(char* buffer, int size, FILE* stream);

// Little-endian readers: each returns the number of elements actually read
// (fewer than count on a truncated file; elements not read are left as they
// were).
int OCR_fread_int16(int* out, int count, FILE* stream);             // sign-extended
int OCR_fread_uint16(unsigned* out, int count, FILE* stream);       // zero-extended
int OCR_fread_short(short* out, int count, FILE* stream);
int OCR_fread_ushort(unsigned short* out, int count, FILE* stream);
int OCR_fread_long(int32_t* out, int count, FILE* stream);
// Floats whose exponent is 0 read as +-1.1754944e-38, all-ones exponents as
// +-3.4028235e38, so stored zeros and infinities never reach the classifiers.
int OCR_fread_float(float* out, int count, FILE* stream);
int OCR_fread_double(double* out, int count, FILE* stream);
// Writes the low 16 bits of each int, least significant byte first; returns
// the number of elements written.
int OCR_fwrite_int16(const int* in, int count, FILE* stream);
int OCR_BeLittleEndian(void);
// Copies bytes so that the target holds each 16-bit unit high byte first
// (source and target may be the same). An odd last byte is copied unchanged.
void OCR_swab(const void* source, void* target, int byteCount);
uint32_t mem2int(const uint8_t* p);
uint32_t mem2DWORD(const uint8_t* p);
uint16_t mem2WORD(const uint8_t* p);

// Messages: formatted and shown nowhere.
int ErrorMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
int OCR_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int OCR_fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Cuts the next piece (literal text up to and including one conversion) off
// *cursor into piece and sets kind: 1 int, 2 double, 4 pointer, 0 text only.
// 0 when an argument or the cursor's text is null, else 1.
int GetPrintCommandAndDataType(const char** cursor, char* piece, int* kind);

// Strings.
void str_lower(char* s);
int OCR_stricmp(const char* a, const char* b);
char* OCR_strrev(char* s);
char* OCR_itoa(int value, char* buffer, int radix);

// Error number.
void set_OCR_error(int value);
int get_OCR_error(void);

// Host queries with fixed answers that callers rely on.
int CheckFreeDiskSpace(char drive, unsigned long bytes);           // 1
int MMX_Technology_Found(void);                                    // 0
int OCR_GetModuleFileName(void* module, char* path, int size);     // 0, nothing written
void* OCR_GetModuleHandle(const char* name);                       // null
int OCR_GetTempPath(int size, char* path);                         // 0, nothing written
void OCR_GetFileVersion(const char* path, char* version);          // nothing written
uint32_t OCR_GetCurrentTime(void);                                 // 0
int OCR_Timer(int kind, const char* label, int count);             // 1
void TracePageInformation(const void* page, int a, int b);         // nothing
void Display_Image(const void* image, int width, int height);      // nothing

#ifdef __cplusplus
}
#endif
