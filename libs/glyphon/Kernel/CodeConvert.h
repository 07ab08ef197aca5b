// Character-code conversion of the kernel.
//
// The classifiers name a character by a kernel character code (int32):
//   > 0          an entry of the dense index of the recognition code page's
//                double-byte characters (ideographs, kana, symbols);
//   -1 .. -31    punctuation classes, turned into the code page's own
//                double-byte symbols by IndexPatch;
//   -c (c<=255)  the single-byte character c;
//   0            no character.
// National codes are 16-bit: a single byte as itself, a double-byte character
// as lead * 256 + trail.
//
// Code pages by number (the code parameters): 0 Big5, 1 GB2312, 2 Shift_JIS,
// 3 KS C 5601, 4 or 255 single-byte text; the display code page may also be
// 5, Unicode. Unicode conversions name Windows code pages: 932, 936, 949, 950
// (tables read from files in the table folder) and 1250 to 1253 (built in).
//
// State (code parameters, selected Unicode table) is library-wide; the kernel
// is driven by one thread at a time.
#pragma once

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// Code parameters.
extern uint8_t nRecogLanguage; // recognition code page
extern uint8_t nDisplayCode;   // display code page
int SetCodeParameter(int display, int recognition);           // 1; keeps the low bytes
int GetCodeParameter(uint8_t* display, uint8_t* recognition); // 1; null pointers are skipped

// Byte tests under the recognition code page.
int DBCS(uint16_t code);  // 1 for a double-byte code
int CChHigh(uint8_t ch);  // 1 for a lead byte
int PRINTABLECHAR(int ch); // 1 when the low byte is 32 or more

// National code -> index: 0 outside the code page's ranges; a code below 256
// gives -code.
int BIG5_to_index(uint16_t code);
int GB_to_index(uint16_t code);
int SJIS_to_index(uint16_t code);
int KSC_to_index(uint16_t code);

// Index -> national code: 32 (a blank) for 0 and for an index without a
// code; -c (c <= 255) gives the byte c. Every code page patches the index
// first (IndexPatch), so no punctuation class comes out as a control code.
uint16_t Index_to_BIG5(int index);
uint16_t Index_to_GB(int index);
uint16_t Index_to_SJIS(int index);
uint16_t Index_to_KSC(int index);

// Dispatch by the code parameters.
int CodeToIndex(uint16_t code);                 // recognition code -> index
uint16_t IndexToCode(int index);                // index -> recognition code
uint16_t Index_to_code(int index);              // index -> display code (Big5/GB crossed, or Unicode)
uint16_t Index_to_code_with_offset(int index, int k); // GB -> Big5 display picks alternative k
int Code_to_index_for_train(uint16_t code);     // display code -> recognition index
int Code_to_index_for_train_with_offset(uint16_t code, uint8_t* k);
int Code_to_index(uint16_t code);               // recognition code -> display index

// Big5 and GB2312. Unmapped: a Big5 character without GB2312 equivalent reads
// as 0xA1F2, a GB2312 character without Big5 equivalent as 0xA1B7.
enum { OCR_BIG5_UNMAPPED = 0xA1F2, OCR_GB_UNMAPPED = 0xA1B7, OCR_MAX_BIG5_ALTERNATIVES = 8 };
int BIG5_to_GB(uint16_t code, uint16_t* out);    // 0/1; *out = 0xA1F2 when none
uint16_t BIG5_to_GBs(uint16_t code);
// out has room for OCR_MAX_BIG5_ALTERNATIVES codes; returns their number
// (0 when none; out[0] is then 0xA1B7).
int GB_to_BIG5(uint16_t code, uint16_t* out);
uint16_t GB_to_BIG5s(uint16_t code);            // the first alternative
// Copies source to target in the display code page (target has room for
// strlen(source) + 1 bytes). Equal code pages: a copy; GB2312 and Big5 either
// way: each double-byte character converted. Returns the bytes written, or 0
// (target emptied) for any other pair of code pages.
int convert_string_to_display_code(const char* source, char* target);

// Database numbering <-> code numbering.
int IndexPatch(int codePage, int index);
int IndexReversePatch(int codePage, int index);

// Unicode.
int init_code_converter(void);          // raises the use count; 1
int close_code_converter(void);         // lowers it, clears the table folder; the last one releases the table; 1
int set_code_converte_path(const char* folder); // folder text the file names are appended to; 0 for null/empty
// Selects the Unicode table of a Windows code page: 1, or 0 when the code page
// is unknown, its table file is missing or damaged, or no folder is set.
int InitCodeConvert(int codePage);
void TermCodeConvert(void);
uint16_t Conv(uint16_t code);           // national code -> Unicode, 0 when none
uint16_t ReConv(uint16_t unicode);      // Unicode -> national code, 0 when none
// Converts up to n characters of a NUL-ended byte text to 32-bit characters;
// returns their number (a NUL ends and is written), -1 for a null pointer.
int OCR_mbstowcs(uint32_t* wide, const char* bytes, int n);
// Single-byte tables only: up to n wide characters to bytes; 0 with a
// double-byte table, -1 for a null pointer.
int OCR_wcstombs(char* bytes, const uint32_t* wide, int n);
int OCR_MultiByteToWideChar(int codePage, uint32_t flags, const char* bytes, int length, uint32_t* wide);
// wideLength >= 0 bounds the characters read; -1 reads up to a NUL.
int OCR_WideCharToMultiByte(int codePage, uint32_t flags, const uint32_t* wide, int wideLength, char* bytes,
                            int byteSize, const char* defaultChar, int* usedDefault);
// Code page parameter 1 -> 936, 2 -> 932, 3 -> 949, anything else -> 950.
uint16_t CodeToUnicode(uint16_t code, int codePage);
// The national code (high byte first) of a Unicode character, or 0.
uint16_t UnicodeToCode(uint16_t unicode, int codePage);

// Chinese numerals.
int convert_CNumber_to_digit(int index); // numeral ideographs 1..9 -> -49..-57
int be_Chinese_number(int index);        // 1 for the numerals one to nine and ten

#ifdef __cplusplus
}
#endif
