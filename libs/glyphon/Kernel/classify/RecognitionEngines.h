// The recognisers and engines of neighbouring modules that the classifier
// calls: the Chinese, Latin, kana, symbol and VAROZ recognisers, the
// character image decoder, and the engines started and stopped with the
// classifier. The classifier reaches them only through this table. Its
// default entries are the engine's own implementations; those of parts above
// the classifier (post-processing's neighbour lists, cutting's joining of two
// characters) are offered by those parts when they are in the program, and
// are null otherwise. Tests put their own table in place.
#pragma once

#include "libs/glyphon/Kernel/KernelRecords.h"
#include "libs/glyphon/Kernel/classify/RecognitionDispatch.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RECOG_ENGINES {
    // Recognisers: each fills the character's candidates.
    int (*recognize_chinese_character)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
    int (*recognize_chinese_character_by_new_Tfeat)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
    int (*recognize_chinese_character_by_neural_engine)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
    int (*recognize_english_character)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int checkerMode, int rotate);
    int (*recognize_pure_english_character)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int rotate);
    int (*process_fuzzy_chinese)(OCR_CHAR* ch, OCR_CHAR_IMAGE* image, int limit);
    int (*symbol_recognition)(OCR_CHAR_IMAGE* image);
    int (*solid_symbol_recognition)(OCR_CHAR_IMAGE* image);
    int (*Recognize_kana)(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int classSet, int method);
    int (*Recognize_kana_by_greedy_method)(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int classSet, int method);
    int (*Recognize_kana_by_multi_experts)(OCR_CHAR_IMAGE* image, OCR_CHAR* ch, int classSet, int method);
    int (*ReadCharImage)(VAROZ_REQUEST* request, int option, VAROZ_ANSWER* answers, int count);
    // Character images.
    int (*char_decode)(const OCR_PAGE_IMAGE* page, const OCR_CHAR* ch, OCR_CHAR_IMAGE* image);
    int (*cch_rotate_image)(int direction, OCR_CHAR_IMAGE* image);
    // Engines started and stopped with the classifier.
    int (*init_eng)(void);
    int (*CreateEngine)(const char* folder, int option);
    int (*FreeEngine)(void);
    int (*load_database_of_neural_engine)(void);
    int (*free_database_of_neural_engine)(void);
    int (*free_training_system)(void);
    // The template engine's Latin reader: fills the character's candidates.
    int (*Mid_English)(OCR_CHAR_IMAGE* image, OCR_CHAR* ch);
    // Questions character cutting asks while it groups components: whether
    // pre-recognition keeps an ideograph code (template engine), and whether
    // a component is a slash stroke (shape rules).
    int (*valid_kanji_in_prercg)(int code);
    int (*BeSlashComponent)(OCR_PAGE_IMAGE* page, seg_component* component);
    // Whether a rejected character is a slash stroke (shape rules).
    int (*BeSlashCharacter)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
    // What result re-checking asks of the classifier: a character's font
    // face bit, its Latin reading by the English experts, and its symbol code.
    int8_t (*get_font_face_ID)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
    int (*recognize_english_by_experts)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int vertical, int mode, int strict);
    int (*recognize_symbol_character)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
    // The suspect re-check's second opinion (the pure T-feature classifier)
    // and the post-processing's neighbour lists (codes that may stand next
    // to a neighbour).
    int (*recognize_chinese_character_by_pure_Tfeat)(OCR_PAGE_IMAGE* page, OCR_CHAR* ch);
    int32_t (*GetRelationFromNeighborhood)(const OCR_CHAR* previous, const OCR_CHAR* next, OCR_CHAR* character,
                                           OCR_PAGE_IMAGE* page, int32_t* count, int16_t** list, int addOwn);
} RECOG_ENGINES;

// The table in use.
const RECOG_ENGINES* recog_engines(void);
// Puts a table in place; null restores the engine's own.
void recog_set_engines(const RECOG_ENGINES* table);
// The engine's own table.
const RECOG_ENGINES* recog_default_engines(void);

// Post-processing offers its neighbour lists (the own table's entry).
typedef int32_t (*RECOG_NEIGHBOUR_RELATION)(const OCR_CHAR* previous, const OCR_CHAR* next, OCR_CHAR* character,
                                            OCR_PAGE_IMAGE* page, int32_t* count, int16_t** list, int addOwn);
void recog_offer_neighbour_relation(RECOG_NEIGHBOUR_RELATION relation);
// Character cutting offers the joining of a character with its successor;
// null until it does.
typedef void (*RECOG_MERGE_NEXT)(OCR_CHAR* ch, int type, int dataType);
void recog_offer_merge_with_next(RECOG_MERGE_NEXT merge);
RECOG_MERGE_NEXT recog_merge_with_next(void);

#ifdef __cplusplus
}
#endif
