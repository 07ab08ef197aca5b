// The kernel's neighbouring services as the kernel SDK, the Latin-engine glue,
// the recognition driver, the page pipeline and sub-block editing reach them:
// page segmentation, special-layout segmentation, classification, character
// cutting, post-processing, result re-checking, the Latin engine core and the
// page pipeline itself.
//
// Each service is a plain C function declared here (or in
// Kernel/DatabaseControl.h) that its own subsystem implements. Callers never
// call them by name but through the service table below. Its defaults are the
// implementations linked into the program (found by weak reference: a service
// whose subsystem is not linked in is null); a caller treats a null service as
// "not available" (a start-up fails, a notification is skipped). Tests swap
// the table for fakes with OCR_SetKernelServices and restore it with null.
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/KernelRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

// One table entry handed to whole-page Latin recognition: a table block's
// working rectangle and one cell per sub-block (null when it has none).
typedef struct OCR_TABLE_INFO {
    OCR_COORDINATE* lpCell;
    int32_t nCellCount;
    OCR_COORDINATE rect;
} OCR_TABLE_INFO;

// --- Dictionary post-processing ---------------------------------------------
// Names the post-processing files of a code page (0..3) in the common folder.
void PostInit(const char* commonFolder, int codePage);
int PostLoad(void);
int PostClose(void);
int RegisterPostPercentCallbackFunc(OCR_PERCENT_CALLBACK callback);

// --- Result re-checking -------------------------------------------------------
int DisableHongKongFont(OCR_BLOCK* block, int hongKongSwitch);
int remove_Class_II_character(OCR_BLOCK* block, int filterSwitch);
int remove_invalid_candidate(OCR_BLOCK* block);

// --- Latin engine core --------------------------------------------------------
// 0 without a database folder, 2 when already started, 1 when started.
int Init_DUVAD(void);
int Term_DUVAD(void);
// 0 when no folder is given.
int SetDUVADDbsPath(const char* folder);
int DcDuvadRecogEngTableBlock(PAGEINFO* page, OCR_BLOCK* block, int left, int top, int right,
                              int bottom, int language);
int DcDuvadRecogEngSubBlock(PAGEINFO* page, OCR_SUBBLOCK* subBlock, OCR_COORDINATE* region,
                            int language);
int DcDuvadRecogEngLineRegions(PAGEINFO* page, OCR_SUBBLOCK* holder, OCR_SUBBLOCK* target,
                               OCR_COORDINATE* regions, int count, int reserved, int angle,
                               uint8_t unrecognizedCode, int language);
int DcDuvadRecogEngOneRegion(PAGEINFO* page, OCR_COORDINATE* region, int* count,
                             OCR_CHAR** characters, int* done, int angle, int language);
int DcDuvadRecogEngPage(PAGEINFO* page, int language, OCR_TABLE_INFO* tables, int tableCount);
int DcDuvadSegmentEngPage(PAGEINFO* page);
int RegisterDcDuvadPercentCallbackFunc(OCR_PERCENT_CALLBACK callback);
int DisableDcDuvadPercentCallbackFunc(void);
int EnableDcDuvadPercentCallbackFunc(void);

// --- Page segmentation -----------------------------------------------------------
// (Kernel/segmentation/Segmentation.h declares those already built there with
// the same signatures.)
int InitBlockParam(int resolution, int width, int height, OCR_PAGE_PARAM* param);
int CreateBlockHead(int count, const OCR_RECTANGLE* regions, OCR_BLOCK** head, int* hasTable,
                    const OCR_PAGE_PARAM* param);
int seg_image_to_block(OCR_PAGE_IMAGE* page, OCR_BLOCK** head, int cjkPage);
// One edit region per sub-block into *regions / *count unless the first
// block's attribute 20 is 1; 1 on success.
int init_edit_block(OCR_BLOCK* first, OCR_SEG_RECT** regions, int* count);
// Rebuilds the block tree from the edit regions; 1, -1 (failed), -2 (no block).
int end_edit_block(OCR_PAGE_IMAGE* image, OCR_BLOCK** head, OCR_SEG_RECT* regions, int count);
// Cuts a sub-block into lines (*firstLine receives the first); -1 on failure.
int seg_cut_line(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock, OCR_LINE** firstLine);
// Post-processes the cut lines; 1, or -2 for no flags.
int Line_Post(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock, char flags);
seg_component* adjacent(const OCR_PAGE_IMAGE* page, int x1, int y1, int x2, int y2, const OCR_PAGE_PARAM* param,
                        int line_mode, int widen);
int get_present_high(const seg_component* first, const OCR_PAGE_PARAM* param);
seg_component* cpnt_splite_small(seg_component* head, const OCR_PAGE_PARAM* param);
int cpnt_check_in(seg_component* c, seg_Word* w, int add, int dx, int dy);
int cpnt_adjust_word(const seg_component* c, seg_Word* w);
int cpnt_merge_word(seg_Word* first, int dx, int dy);

// --- Special-layout segmentation ---------------------------------------------
// Text style 1..6, 8 undecided, other values non-text.
int analysis_style_of_window_method(OCR_SUBBLOCK* subBlock, int direction, int threshold);
int analysis_style_of_window(OCR_SUBBLOCK* subBlock, int direction, int threshold);
int Get_Line_Fontsize(OCR_SUBBLOCK* subBlock, int resolution, int sizeLimit);

// --- Character cutting -------------------------------------------------------
int cut_char_of_subblock(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock, int codePageMode);

// --- Character classification ------------------------------------------------
int recognize_one_character(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int vertical);
int be_neural_engine_launched(int which);

// --- Dictionary post-processing (page passes) --------------------------------
int process_direction_of_hor_title(OCR_BLOCK* blocks);
int process_similar_character(OCR_BLOCK* blocks, signed char codePage);
int process_similar_character_per_sblk(OCR_SUBBLOCK* subBlock, signed char codePage);

// --- Result re-checking (page passes) ----------------------------------------
int RecogPageWithNeuralEngine(PAGEINFO* page, int* abort);
int check_similar_character_by_size(PAGEINFO* page, OCR_PAGE_IMAGE* image);
int check_similar_character_by_size_per_sblk(OCR_SUBBLOCK* subBlock, OCR_PAGE_IMAGE* image);
int remove_Class_II_character_per_sblk(OCR_SUBBLOCK* subBlock, int filterSwitch);
int DisableHongKongFont_per_sblk(OCR_SUBBLOCK* subBlock, int hongKongSwitch);
int recheck_pure_english(OCR_PAGE_IMAGE* image, OCR_BLOCK* blocks);
int recheck_pure_english_per_sblk(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock);
int process_fuzzy_kana(OCR_PAGE_IMAGE* image, OCR_BLOCK* blocks);
int process_similar_kana_per_sblk(OCR_PAGE_IMAGE* image, OCR_SUBBLOCK* subBlock);
int process_inline_English_character(PAGEINFO* page);
int recheck_inline_English_by_Latin_engine(PAGEINFO* page, int flag);
int process_error_reading_of_I(OCR_BLOCK* blocks);
int CheckSimilarGanaAndKana(OCR_BLOCK* blocks);
int Distinguish_KANA_By_Size(OCR_BLOCK* blocks);
int recheck_parenthesis(OCR_PAGE_IMAGE* image, OCR_BLOCK* blocks);
int patch_index_for_AP(OCR_BLOCK* blocks);
int reverse_patch_index_for_AP(OCR_BLOCK* blocks);
int patch_index_for_AP_per_sblk(OCR_SUBBLOCK* subBlock);
int SpellingMarkPage(PAGEINFO* page, int level);
int RecheckSuspensiveCharacter(PAGEINFO* page);
int SpellingCheckPage(PAGEINFO* page, int level);
int recog_ksc_similar_char(PAGEINFO* page, OCR_PAGE_IMAGE* image, int flag);
// Every ideograph of a Traditional Chinese page's text settled among its
// look-alikes by the neural classifier and the Traditional words' counts,
// then each line's ideographs read as one Latin letter or digit, or as two
// side by side that are its halves, read again.
int settle_traditional_look_alikes(PAGEINFO* page, OCR_PAGE_IMAGE* image);
int process_capital_and_small_english(OCR_BLOCK* blocks);
int process_alpha_numeric(OCR_PAGE_IMAGE* image, OCR_BLOCK* blocks);
int process_En_in_table(OCR_BLOCK* blocks);
int remove_invalid_candidate_per_sblk(OCR_SUBBLOCK* subBlock);
int calculate_fone_face_id(PAGEINFO* page, OCR_PAGE_IMAGE* image);
int calculate_fone_face_id_per_sblk(OCR_SUBBLOCK* subBlock, OCR_PAGE_IMAGE* image);
int calculate_fone_size(PAGEINFO* page, OCR_PAGE_IMAGE* image);
int RemoveInvalidEnglishResult(PAGEINFO* page);
int ConvertDoubleByteEnglishToSingleByte(OCR_BLOCK* blocks);
// Chinese and Japanese write a colon or semicolon between the characters of
// their own script full width: such a mark read as its single-byte self, its
// neighbours ideographs, kana or marks (or the line's end after one), takes
// the code page's full-width mark. Latin text's marks (12:30, Tel:) keep
// theirs, and Korean, which writes them single-byte, is left alone. Running
// Traditional text writes the comma and the ideographic full stop: a full
// stop dot between two ideographs takes the comma, and on a horizontal line
// a quotation mark reaching well below the middle of the line's ideographs
// (a ring whose thin top and bottom were lost) takes the ideographic full stop.
int WidenMarksOfChineseAndJapanese(OCR_BLOCK* blocks);
int InsertSpaceBetweenCharacters(OCR_BLOCK* blocks);
int InsertSpaceBetweenCharactersPerSblk(OCR_SUBBLOCK* subBlock);
// The spaces by the pitch rule alone, for a pass that takes them out again.
int InsertTemporarySpaceCharactersPerSblk(OCR_SUBBLOCK* subBlock);
int SingleColumnProcess(OCR_BLOCK** blocks, int table, int insertSpace);
// The region the Latin engine reads for a pure-English sub-block; 1, -2 for null arguments.
int GetBoundaryOfEnglishSubBlock(OCR_SUBBLOCK* subBlock, OCR_PAGE_IMAGE* image, int table, int wide,
                                 OCR_COORDINATE* out);

// --- Page pipeline -----------------------------------------------------------
// Runs the page's stages up to the command; 0 when the page failed.
int ProcessSinglePage(PAGEINFO* page, int command);
// Takes the page's erased regions into its image.
int UpdateErasedRegion(PAGEINFO* page);
// Segments the page (kernel segmentation); 0 on failure.
int SegmentPage(PAGEINFO* page);

// The service table: one entry per function above and per function of
// Kernel/DatabaseControl.h, under the same name.
#define OCR_KERNEL_SERVICE_LIST(X)                                                             \
    X(int, init_recognizing_system, (OCR_DBS_CTRL*))                                           \
    X(int, close_recognizing_system, (void))                                                   \
    X(int, init_oecr_system, (OCR_DBS_CTRL*))                                                  \
    X(int, close_oecr_system, (void))                                                          \
    X(int, RegisterRcgPercentCallbackFunc, (OCR_PERCENT_CALLBACK))                             \
    X(int, get_path_of_current_database, (char*, char*))                                       \
    X(int, train_change_dbs, (int))                                                            \
    X(int, train_clear_dbs, (void))                                                            \
    X(int, train_get_dbs, (char*, int))                                                        \
    X(int, train_remove_char, (uint16_t))                                                      \
    X(int, train_add_char, (OCR_PAGE_IMAGE*, OCR_CHAR*, int16_t, int16_t))                     \
    X(int, train_set_folder, (const char*))                                                    \
    X(int, init_charing_system, (void))                                                        \
    X(int, close_charing_system, (void))                                                       \
    X(int, RegisterCutMarkCallbackFunc, (OCR_MARK_CALLBACK))                                   \
    X(void, PostInit, (const char*, int))                                                       \
    X(int, PostLoad, (void))                                                                   \
    X(int, PostClose, (void))                                                                  \
    X(int, RegisterPostPercentCallbackFunc, (OCR_PERCENT_CALLBACK))                            \
    X(int, DisableHongKongFont, (OCR_BLOCK*, int))                                             \
    X(int, remove_Class_II_character, (OCR_BLOCK*, int))                                       \
    X(int, remove_invalid_candidate, (OCR_BLOCK*))                                             \
    X(int, Init_DUVAD, (void))                                                                 \
    X(int, Term_DUVAD, (void))                                                                 \
    X(int, SetDUVADDbsPath, (const char*))                                                     \
    X(int, DcDuvadRecogEngTableBlock, (PAGEINFO*, OCR_BLOCK*, int, int, int, int, int))        \
    X(int, DcDuvadRecogEngSubBlock, (PAGEINFO*, OCR_SUBBLOCK*, OCR_COORDINATE*, int))          \
    X(int, DcDuvadRecogEngLineRegions,                                                         \
      (PAGEINFO*, OCR_SUBBLOCK*, OCR_SUBBLOCK*, OCR_COORDINATE*, int, int, int, uint8_t, int)) \
    X(int, DcDuvadRecogEngOneRegion, (PAGEINFO*, OCR_COORDINATE*, int*, OCR_CHAR**, int*, int, int)) \
    X(int, DcDuvadRecogEngPage, (PAGEINFO*, int, OCR_TABLE_INFO*, int))                        \
    X(int, DcDuvadSegmentEngPage, (PAGEINFO*))                                                 \
    X(int, RegisterDcDuvadPercentCallbackFunc, (OCR_PERCENT_CALLBACK))                         \
    X(int, DisableDcDuvadPercentCallbackFunc, (void))                                          \
    X(int, EnableDcDuvadPercentCallbackFunc, (void))                                           \
    X(int, ProcessSinglePage, (PAGEINFO*, int))                                                \
    X(int, UpdateErasedRegion, (PAGEINFO*))                                                    \
    X(int, SegmentPage, (PAGEINFO*))                                                           \
    X(int, InitBlockParam, (int, int, int, OCR_PAGE_PARAM*))                                   \
    X(int, CreateBlockHead, (int, const OCR_RECTANGLE*, OCR_BLOCK**, int*, const OCR_PAGE_PARAM*)) \
    X(int, seg_image_to_block, (OCR_PAGE_IMAGE*, OCR_BLOCK**, int))                            \
    X(int, init_edit_block, (OCR_BLOCK*, OCR_SEG_RECT**, int*))                                \
    X(int, end_edit_block, (OCR_PAGE_IMAGE*, OCR_BLOCK**, OCR_SEG_RECT*, int))                 \
    X(int, seg_cut_line, (OCR_PAGE_IMAGE*, OCR_SUBBLOCK*, OCR_LINE**))                         \
    X(int, Line_Post, (OCR_PAGE_IMAGE*, OCR_SUBBLOCK*, char))                                  \
    X(seg_component*, adjacent,                                                                \
      (const OCR_PAGE_IMAGE*, int, int, int, int, const OCR_PAGE_PARAM*, int, int))            \
    X(int, get_present_high, (const seg_component*, const OCR_PAGE_PARAM*))                    \
    X(seg_component*, cpnt_splite_small, (seg_component*, const OCR_PAGE_PARAM*))              \
    X(int, cpnt_check_in, (seg_component*, seg_Word*, int, int, int))                          \
    X(int, cpnt_adjust_word, (const seg_component*, seg_Word*))                                \
    X(int, cpnt_merge_word, (seg_Word*, int, int))                                             \
    X(int, analysis_style_of_window_method, (OCR_SUBBLOCK*, int, int))                         \
    X(int, analysis_style_of_window, (OCR_SUBBLOCK*, int, int))                                \
    X(int, Get_Line_Fontsize, (OCR_SUBBLOCK*, int, int))                                       \
    X(int, cut_char_of_subblock, (OCR_PAGE_IMAGE*, OCR_SUBBLOCK*, int))                        \
    X(int, recognize_one_character, (OCR_PAGE_IMAGE*, OCR_CHAR*, int))                         \
    X(int, be_neural_engine_launched, (int))                                                   \
    X(int, process_direction_of_hor_title, (OCR_BLOCK*))                                       \
    X(int, process_similar_character, (OCR_BLOCK*, signed char))                               \
    X(int, process_similar_character_per_sblk, (OCR_SUBBLOCK*, signed char))                   \
    X(int, RecogPageWithNeuralEngine, (PAGEINFO*, int*))                                       \
    X(int, check_similar_character_by_size, (PAGEINFO*, OCR_PAGE_IMAGE*))                     \
    X(int, check_similar_character_by_size_per_sblk, (OCR_SUBBLOCK*, OCR_PAGE_IMAGE*))         \
    X(int, remove_Class_II_character_per_sblk, (OCR_SUBBLOCK*, int))                           \
    X(int, DisableHongKongFont_per_sblk, (OCR_SUBBLOCK*, int))                                 \
    X(int, recheck_pure_english, (OCR_PAGE_IMAGE*, OCR_BLOCK*))                                \
    X(int, recheck_pure_english_per_sblk, (OCR_PAGE_IMAGE*, OCR_SUBBLOCK*))                    \
    X(int, process_fuzzy_kana, (OCR_PAGE_IMAGE*, OCR_BLOCK*))                                  \
    X(int, process_similar_kana_per_sblk, (OCR_PAGE_IMAGE*, OCR_SUBBLOCK*))                    \
    X(int, process_inline_English_character, (PAGEINFO*))                                     \
    X(int, recheck_inline_English_by_Latin_engine, (PAGEINFO*, int))                           \
    X(int, process_error_reading_of_I, (OCR_BLOCK*))                                           \
    X(int, CheckSimilarGanaAndKana, (OCR_BLOCK*))                                              \
    X(int, Distinguish_KANA_By_Size, (OCR_BLOCK*))                                             \
    X(int, recheck_parenthesis, (OCR_PAGE_IMAGE*, OCR_BLOCK*))                                 \
    X(int, patch_index_for_AP, (OCR_BLOCK*))                                                   \
    X(int, reverse_patch_index_for_AP, (OCR_BLOCK*))                                           \
    X(int, patch_index_for_AP_per_sblk, (OCR_SUBBLOCK*))                                       \
    X(int, SpellingMarkPage, (PAGEINFO*, int))                                                 \
    X(int, RecheckSuspensiveCharacter, (PAGEINFO*))                                            \
    X(int, SpellingCheckPage, (PAGEINFO*, int))                                                \
    X(int, recog_ksc_similar_char, (PAGEINFO*, OCR_PAGE_IMAGE*, int))                          \
    X(int, settle_traditional_look_alikes, (PAGEINFO*, OCR_PAGE_IMAGE*))                       \
    X(int, process_capital_and_small_english, (OCR_BLOCK*))                                    \
    X(int, process_alpha_numeric, (OCR_PAGE_IMAGE*, OCR_BLOCK*))                               \
    X(int, process_En_in_table, (OCR_BLOCK*))                                                  \
    X(int, remove_invalid_candidate_per_sblk, (OCR_SUBBLOCK*))                                 \
    X(int, calculate_fone_face_id, (PAGEINFO*, OCR_PAGE_IMAGE*))                               \
    X(int, calculate_fone_face_id_per_sblk, (OCR_SUBBLOCK*, OCR_PAGE_IMAGE*))                  \
    X(int, calculate_fone_size, (PAGEINFO*, OCR_PAGE_IMAGE*))                                  \
    X(int, RemoveInvalidEnglishResult, (PAGEINFO*))                                            \
    X(int, ConvertDoubleByteEnglishToSingleByte, (OCR_BLOCK*))                                 \
    X(int, WidenMarksOfChineseAndJapanese, (OCR_BLOCK*))                                       \
    X(int, InsertSpaceBetweenCharacters, (OCR_BLOCK*))                                         \
    X(int, InsertSpaceBetweenCharactersPerSblk, (OCR_SUBBLOCK*))                               \
    X(int, SingleColumnProcess, (OCR_BLOCK**, int, int))                                       \
    X(int, GetBoundaryOfEnglishSubBlock, (OCR_SUBBLOCK*, OCR_PAGE_IMAGE*, int, int, OCR_COORDINATE*))

#define OCR_KERNEL_SERVICE_MEMBER(type, name, args) type(*name) args;
typedef struct OCR_KERNEL_SERVICES {
    OCR_KERNEL_SERVICE_LIST(OCR_KERNEL_SERVICE_MEMBER)
} OCR_KERNEL_SERVICES;
#undef OCR_KERNEL_SERVICE_MEMBER

// The table in force (never null).
const OCR_KERNEL_SERVICES* OCR_KernelServices(void);
// The implementations linked into this program; null entries where a
// subsystem is absent.
OCR_KERNEL_SERVICES OCR_LinkedKernelServices(void);
// Puts a table in force (copied); null puts the linked implementations back.
void OCR_SetKernelServices(const OCR_KERNEL_SERVICES* services);

#ifdef __cplusplus
}
#endif
