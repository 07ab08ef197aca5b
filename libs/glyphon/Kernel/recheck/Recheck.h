// Result re-checking: forms of the repairs that the service table does not
// carry (per-sub-block forms, the code classes and the helpers the repairs
// share). The page forms are declared in Kernel/KernelServices.h.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

// --- Candidate and code clean-up ---------------------------------------------
// Kana bounds of the invalid-candidate step, in the patched code form.
extern int32_t StHiraGana;
extern int32_t StKataKana;
extern int32_t EndKana;

int reverse_patch_index_for_AP_per_sblk(OCR_SUBBLOCK* subBlock);
int RemoveInvalidEnglishResultPerSubBlock(OCR_SUBBLOCK* subBlock);
// The character classes of a code (1 digits, 2 small, 4 capital letters,
// 0x10 katakana, 0x20 hiragana, 0x40 ideographs, 0x77 anything) ANDed with mask.
long valid_candidate(long code, long mask);
// A full-width Latin letter or digit of the page's code page becomes its
// single-byte code; 1.
int ConvertToSingleByteEnglish(long* code);

// --- Font face ------------------------------------------------------------------
// The line's face from its own characters (face 1 when none reports one); 1.
int calculate_fone_face_id_per_line(OCR_LINE* line, OCR_PAGE_IMAGE* view);

// --- Merging Latin readings --------------------------------------------------------
// Merges the Latin engine's characters (sorted along the reading axis) into
// the run of run_length characters after `before`; 1.
int compare_recognition_result(OCR_CHAR* before, OCR_CHAR* after, int runLength, int resultCount,
                               OCR_CHAR* results, int reserved, int vertical);
// Gives a character without components one built from its rectangles; 1.
int CreateNewComponent(OCR_CHAR* ch);

// --- Latin case by size ---------------------------------------------------------------
// Capital against small letters by size and position, single against double
// corner brackets, I against l by neighbours, a line-final 'o' against the
// ideographic full stop; 1. language: the code page (0 Big5 .. 3 KSC).
int process_capital_english_per_sblk(OCR_SUBBLOCK* subBlock, char language);
// One capital threshold for a table block's sub-blocks; 0 when its heights
// form no single peak (each sub-block then computes its own).
int calculate_capital_height_per_table_blk(OCR_BLOCK* block);
int calculate_capital_height(OCR_SUBBLOCK* subBlock);
// 1 when c does not count as a Latin character.
int not_a_english_char(OCR_CHAR* c);

// --- Letters, digits and punctuation by context ------------------------------------------
// Letters against digits by the line's context, Latin re-reads by the
// English experts, marks by their height against the neighbours; 1.
int process_alpha_numeric_per_sblk(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock);

// --- Touching ideographs ------------------------------------------------------------------
// Re-cuts a horizontal (vertical) line's touching suspect ideographs; size is
// the typical ideograph width (height), gap the typical gap between them.
// 1 when the line was examined, 0 when it was skipped.
int RecheckConnectedChineseInHorLine(OCR_PAGE_IMAGE* image, OCR_LINE* line, int size, int gap, char language);
int RecheckConnectedChineseInVerLine(OCR_PAGE_IMAGE* image, OCR_LINE* line, int size, int gap, char language);
// 1 when neighbours a and b, spanning more than lo and less than hi and
// differing in extent by 30 % or more, may be two characters cut wrongly.
int HorFitInGeometry(OCR_CHAR* a, OCR_CHAR* b, int lo, int hi, int gapmax);
int VerFitInGeometry(OCR_CHAR* a, OCR_CHAR* b, int lo, int hi, int gapmax);
// The first cut candidate nearest the region's middle, or -1.
int HorGetProperlyCutPoint(const OCR_PROFILE_RESULT* result, const OCR_COORDINATE* region);
int VerGetProperlyCutPoint(const OCR_PROFILE_RESULT* result, const OCR_COORDINATE* region);
// 1 when the cut lies outside the pair's present boundary.
int BeValidCutPoint(int cut, OCR_CHAR* a, OCR_CHAR* b, int direction);
// 2 or 3 when a wide character holds that many ideographs, else 0.
int HorNumberOfCharacters(OCR_CHAR* c, int size, int gap);
// 1 when one of the present characters is suspect.
int GetSuspenseOfLocalArea(OCR_CHAR* prev, OCR_CHAR* c, OCR_CHAR* next);

// --- Ideographs of separate parts ----------------------------------------------------------
// Merges a horizontal (vertical) line's parts of one ideograph and bars
// beside their body; size is the largest joint extent of a mergeable pair,
// gap the largest gap between its parts. 1.
int RecheckMultiplePartsChineseInHorLine(OCR_PAGE_IMAGE* image, OCR_LINE* line, int size, int gap, char language);
int RecheckMultiplePartsChineseInVerLine(OCR_PAGE_IMAGE* image, OCR_LINE* line, int size, int gap, char language);
// 1 when a and b, spanning less than size with a gap below gap, may be parts
// of one character.
int HorFitInPosition(OCR_CHAR* a, OCR_CHAR* b, int size, int gap);
int VerFitInPosition(OCR_CHAR* a, OCR_CHAR* b, int size, int gap);
// 1 when a and its next character b should become one: mode 1 by walls and
// attributes, mode 2 by a two-part ideograph read over both.
int HorMergeTwoPartChinese(OCR_PAGE_IMAGE* image, OCR_CHAR* a, OCR_CHAR* b, char language, int mode);
int VerMergeTwoPartChinese(OCR_PAGE_IMAGE* image, OCR_CHAR* a, OCR_CHAR* b, char language, int mode);
// 1 for a flat box-like part (the language's 口, 日 or 曰 at least 1.45 times
// as wide as high).
int BeVerIndividualPart(OCR_CHAR* c, char language);
// The wall score between neighbours a and b (16 when either is missing or settled).
int GetLeftWall(OCR_CHAR* a, OCR_CHAR* b);

// --- Suspect characters by geometry and neighbours --------------------------------------------
// Mode bits: 1 small marks, narrow strokes and slashes; 2 merging the parts
// of ideographs; 4 re-cutting touching ones. Vertical sub-blocks also get
// their stacked dots and flat strokes decided, every sub-block its rejects. 1.
int RecheckSuspensiveCharacterByGeometry(OCR_SUBBLOCK* sblk, OCR_PAGE_IMAGE* image, char language, char mode);
// Suspects re-decided by the codes their neighbours allow, look-alikes and
// the pure T-feature classifier. 1.
int RecheckSuspensiveCharacterByNeighborhood(OCR_SUBBLOCK* sblk, OCR_PAGE_IMAGE* image, char language);
// 1 when c is a suspect worth the neighbour check; its look-alike (or 0) in *similar.
int MayBeWrongAnswer(OCR_CHAR* c, int language, int* similar);
// Sets *similar for a listed JIS ideograph; 1.
int GetSimilarCode(int language, int code, int* similar);
// 1 when the codes are equal or (JIS) the small and full forms of one kana.
int BeTheSameCategory(int language, int a, int b);
int be_dot_code(int code);
// 1 for a corner bracket read as 'r', 'L', 'F' or 'J'.
int ChineseQuotationMarkAlike(int code, int language);
// Settles c as the corner bracket code (1), or 0 when code is none.
int UpdateQuotationMarkInformation(OCR_CHAR* c, int code);
int ResetFlagUsedByMarkEnglishLine(OCR_SUBBLOCK* sblk);
int MarkEnglishLine(OCR_SUBBLOCK* sblk);

// --- Small and normal kana by size ---------------------------------------------------------------
// JIS pages: every small/normal kana pair's reading ordered by size; 0 on
// other pages.
int Distinguish_KANA_By_Size(OCR_BLOCK* blocks);
// With use_given and all three 26-entry arrays, their values are the typical
// sizes; otherwise the sub-block's own. 1.
int Distinguish_KANA_By_Size_Per_Sblk(OCR_SUBBLOCK* sblk, int* widths, int* heights, int* sizes, int use_given);
// 1 for a kana whose width, height and size are all below 200.
int Get_Size_Property_of_character(OCR_CHAR* c, int* width, int* height, int* size, int* paired, int* small,
                                   int* normal, int* group);
int kana_get_present_size_per_subblock(OCR_SUBBLOCK* sblk, int* widths, int* heights, int* sizes);
int kana_get_present_size_per_block(OCR_BLOCK* block, int* widths, int* heights, int* sizes);
// The typical value of a 200-bin histogram.
int kana_get_average_from_array(unsigned short* histogram, int base);
int kana_find_local_maximum(unsigned short* histogram, char* peaks);
int kana_modify_slop(int* slopes);

// --- Kana look-alikes (JIS pages) -------------------------------------------------------------
int process_fuzzy_kana_per_sblk(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* sblk);
int process_line_after_kana_per_sblk(OCR_SUBBLOCK* sblk);
int CheckSimilarGanaAndKanaPerSblk(OCR_SUBBLOCK* sblk);
// -1 hiragana, +1 katakana, 0 ambiguous, not a kana or no character.
int GanaOrKana(OCR_CHAR* c);
int re_recognize_KANA_character(OCR_LINE* line, OCR_PAGE_IMAGE* image);
int like_a_kana(long code, OCR_CHAR* before, OCR_CHAR* after);
int may_be_a_kana(OCR_CHAR* c, OCR_CHAR* before, OCR_CHAR* after, OCR_PAGE_IMAGE* image);
int Distinguish_Similar_KANA_Set(OCR_PAGE_IMAGE* image, OCR_CHAR* c, int vertical);
int Distinguish_KANA_By_UR_Corner(OCR_PAGE_IMAGE* image, OCR_CHAR* c);
int Distinguish_Fuzzy_KANA(OCR_CHAR* c);
int DistinctionSimilarKanjiAndKataKana(OCR_SUBBLOCK* sblk);
// 1 when each neighbour is a particle or katakana-like and not both particles.
int BothBeKatakana(OCR_CHAR* before, OCR_CHAR* after, int vertical);

// --- Page fix-ups --------------------------------------------------------------------------------
// 1 when the sub-block's data type allows kana or ideographs and no Latin.
int ChineseOnly(OCR_SUBBLOCK* sblk);
// 1 when more than 20 % of the ideographs (or none at all) are suspect.
int SuspenseRateTooHigh(OCR_BLOCK* blocks);
// Every suspect ideograph re-read by the pure T-feature classifier. 1.
int RecheckSuspensiveCharacterByOthersEngine(OCR_SUBBLOCK* sblk, OCR_PAGE_IMAGE* view, char codepage);
// Look-alike lists of I and T by code page; 1 or 0.
int similar_to_I(int code, int codepage);
int similar_to_T(int code, unsigned char codepage);
// The digit classes of a single-byte code (3 digits and their look-alikes,
// 1 marks found among digits) ANDed with mask.
int valid_digit(int code, char mask);
// A lone Latin letter between non-Latin neighbours; 1 or 0.
int BeLonelyEnglish(OCR_CHAR* prev, OCR_CHAR* ch, OCR_CHAR* next, int vertical);
// JIS: a long bar after kana; 1 or 0.
int BeLongToneAfterKana(OCR_CHAR* prev, OCR_CHAR* ch, int vertical);
// A tall stroke: the vertical-line readings, '!' ':' ';' by its two parts. 1.
int ReRecognizeVerLine(OCR_CHAR* ch);

// --- Single-column output and word spaces ---------------------------------------------------------
// The peak distance of a 100-bin pitch histogram (1 when empty).
int AP_get_average_from_histogram(int* histogram);
// The grid of the single-column pass; -2 when no sub-block qualifies.
int GetParameterForSCP(OCR_BLOCK* blocks, int* direction, int* dx, int* dy, int* columns, int* rows, int* lines,
                       int min_height, int table);
int SortTextLine(OCR_BLOCK* blocks, int direction, int dx, int dy, int min_height);
// Puts the line into its row in reading order; 0 for a negative row.
int record_current_line(int direction, int row, OCR_LINE* line);
int Create_new_block(OCR_BLOCK** blocks, int direction, int rows, int table_rows, int min_height);


// --- Character attribute decision -------------------------------------------------------------
// The English-versus-Chinese class (0 surely Chinese .. 4 English) of every
// character of a recognised line, written to lang_class. page is handed on to
// the Latin engine for the line's strong spots; the image is not used. 1.
int determine_character_attribute(OCR_LINE* line, PAGEINFO* page, OCR_PAGE_IMAGE* image, int typical, int spread,
                                  AVG_PARA* para);
// 1 when some character is neither a blank (9) nor a Latin-engine entry (10).
int be_chinese_line(OCR_LINE* line);
int get_character_number_per_line(OCR_LINE* line);
// 100 times the characters with a negative first code over all (0 when empty).
int calculate_english_line_probability(OCR_LINE* line);
// 1 for an ideograph or kana of the code page that looks like a Latin letter.
int MayBeAEnglishPattern(long code, unsigned char language);
// Classes P[1..n] from the scores S[1..n]; 1.
int determine_Chinese_English_probability(int n, short* S, short* P);
// 1 when the character's components leave one of its columns uncovered.
int multi_parts_hor(OCR_CHAR* c);

// --- Inline English --------------------------------------------------------------------------------
// One English run of a line: its first and last character and its length.
typedef struct SDK_BOUNDARY {
    OCR_CHAR* first;
    OCR_CHAR* last;
    int32_t count;
} SDK_BOUNDARY;

// Writes every line's error_level from its sub-block's (or table block's)
// typical error; 1.
int calculate_average_error_for_Recore(OCR_BLOCK* blocks);
// The page's typical ideograph error and its spread (5000 and 0 for 31 or
// fewer counted ideographs); 1.
int get_average_error_count(OCR_BLOCK* blocks, int* typical, int* spread);
// (The per-block and per-sub-block forms are in WorkingBuffers.h.)
// The page's lines, as a 16-bit count.
int get_total_line_number(OCR_BLOCK* blocks);
// 0 when the sub-block has lines, is not a Latin-engine sub-block and its
// data type allows Latin; else 1.
int skip_inline_English(OCR_SUBBLOCK* sblk);
int process_hor_inline_English_per_sblk(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* image, int typical,
                                        int spread, int table, int wide);
int process_ver_inline_English_per_sblk(OCR_SUBBLOCK* sblk, PAGEINFO* page, OCR_PAGE_IMAGE* image, int typical,
                                        int spread, int table, int wide);
// 1 when 91 % or more of the sub-block's non-blank characters are of class 3
// or 4; *mark 32 then, else 24; *english_count their number.
int BeEnglishSubBlock(OCR_SUBBLOCK* sblk, int* mark, int* english_count);
// Every character's class from a fresh Latin reading: 0 unread, else 4. 1.
int CompareWithOrigionalResult(OCR_SUBBLOCK* sblk, OCR_LINE* oldLines, int reserved);
// One region and run record per run of class-4 characters that holds more
// than blanks and symbols, in line order. *count holds the room of the two
// arrays on entry (0 or less: room for every run) and the runs found on
// return; a null rectangle array gives 0. 1.
int GetEnglishRegionInSubblock(OCR_SUBBLOCK* sblk, OCR_COORDINATE* rects, SDK_BOUNDARY* runs, int* count);
// Merges the Latin lines of holder (one per region, in region order) into
// the runs of the sub-block's lines. 1.
int CompareEngLineRegions(OCR_SUBBLOCK* holder, OCR_SUBBLOCK* sblk, OCR_COORDINATE* rects, SDK_BOUNDARY* runs,
                          int count, char vertical);

// --- Several Latin characters in one cell -----------------------------------------------------
// Upright digit and letter groups of a vertical line read again by the Latin
// engine; 1.
int process_multiple_digit_in_VerLine(OCR_LINE* line, PAGEINFO* page, OCR_PAGE_IMAGE* image, int typical,
                                      int spread);
// 1 when the character's tall components leave a gap between them.
int multi_digit_hor(OCR_CHAR* c);
int recognize_multi_digit(PAGEINFO* page, OCR_PAGE_IMAGE* image, OCR_CHAR* before, OCR_CHAR* cell, OCR_CHAR* after,
                          int direction);
// A zeroed pure-English character record from one component; 1 (0 for null).
int prepare_char_buffer(OCR_CHAR* buffer, seg_component* part);
// 1 for the single-byte characters that may share a cell ('(' ')' digits '<'
// '>' letters '[' ']'); 0 for others and outside 0..127.
int ValidComposition(int byte);
// 1 when every result is confident (16 or more) and their heights lie within
// about 10 % of each other; 0 otherwise, also for results without height.
int BeVaildResultForMultiDigit(OCR_CHAR* results, int count);

// --- Neural-engine re-check ------------------------------------------------------------------
int RecheckByNeuralEngine(PAGEINFO* page);
int CheckSuspectedCharactersBySpecificEngine(PAGEINFO* page, OCR_PAGE_IMAGE* image, char method, int general);
int ResetCharacterSuspenseIndex(OCR_BLOCK* blocks);
int UnmarkCharacterByComfirmIndex(OCR_BLOCK* blocks);
// 1 when code forms a known word with the previous or the next character.
int BeConnectedCharacters(int code, OCR_CHAR* prev, OCR_CHAR* next);

#ifdef __cplusplus
}

namespace recheck {

// A character's candidate count within 0..10.
int candidateCount(const OCR_CHAR* ch);
// 1 when the character's suspect attribute (9) is 1.
bool suspect(const OCR_CHAR* c);
// Reads the character again with the Chinese recogniser of the engine table
// (nothing when the table has none).
void rereadChinese(OCR_PAGE_IMAGE* image, OCR_CHAR* c);
// A sub-block's data type (attribute 0), 0 when unreadable.
int dataType(const uint8_t* attri);
// Whether the pure T re-read of a suspect may put code in front of its first
// reading: on a Korean page only where the neural classifier reads code too
// (always when its database is not loaded, and on other pages).
bool rereadMayReplace(OCR_PAGE_IMAGE* image, const OCR_CHAR* c, int language, int code);
// The page as the Latin engine's re-reads see it: resolution and bitmap.
OCR_PAGE_IMAGE latinView(const PAGEINFO* page);
// Reads the cell's page rectangle with the Latin engine and, when that gives
// an even group of digits, puts them between before and after.
void readCellAsDigits(PAGEINFO* page, OCR_CHAR* before, OCR_CHAR* cell, OCR_CHAR* after);
// Calls fn(sub-block) for every sub-block of every block.
template <class Fn>
void forEachSubBlock(OCR_BLOCK* blocks, Fn&& fn)
{
    for (OCR_BLOCK* b = blocks; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext)
            fn(s);
}
// Calls fn(character) for every character of the sub-block's lines.
template <class Fn>
void forEachChar(OCR_SUBBLOCK* s, Fn&& fn)
{
    for (OCR_LINE* l = s ? s->lpLine : nullptr; l; l = l->lpNext)
        for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            fn(c);
}

} // namespace recheck
#endif
