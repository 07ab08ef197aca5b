#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"

// Weak references: null when the module is not linked into the engine.
extern "C" {
int recognize_chinese_character(OCR_PAGE_IMAGE*, OCR_CHAR*) __attribute__((weak));
int recognize_chinese_character_by_new_Tfeat(OCR_PAGE_IMAGE*, OCR_CHAR*) __attribute__((weak));
int recognize_chinese_character_by_neural_engine(OCR_PAGE_IMAGE*, OCR_CHAR*) __attribute__((weak));
int recognize_english_character(OCR_PAGE_IMAGE*, OCR_CHAR*, int, int) __attribute__((weak));
int recognize_pure_english_character(OCR_PAGE_IMAGE*, OCR_CHAR*, int) __attribute__((weak));
int process_fuzzy_chinese(OCR_CHAR*, OCR_CHAR_IMAGE*, int) __attribute__((weak));
int symbol_recognition(OCR_CHAR_IMAGE*) __attribute__((weak));
int solid_symbol_recognition(OCR_CHAR_IMAGE*) __attribute__((weak));
int Recognize_kana(OCR_CHAR_IMAGE*, OCR_CHAR*, int, int) __attribute__((weak));
int Recognize_kana_by_greedy_method(OCR_CHAR_IMAGE*, OCR_CHAR*, int, int) __attribute__((weak));
int Recognize_kana_by_multi_experts(OCR_CHAR_IMAGE*, OCR_CHAR*, int, int) __attribute__((weak));
int ReadCharImage(VAROZ_REQUEST*, int, VAROZ_ANSWER*, int) __attribute__((weak));
int init_eng(void) __attribute__((weak));
int CreateEngine(const char*, int) __attribute__((weak));
int FreeEngine(void) __attribute__((weak));
int load_database_of_neural_engine(void) __attribute__((weak));
void free_database_of_neural_engine(void) __attribute__((weak));
int free_training_system(void) __attribute__((weak));
int Mid_English(OCR_CHAR_IMAGE*, OCR_CHAR*) __attribute__((weak));
int valid_kanji_in_prercg(int) __attribute__((weak));
int BeSlashComponent(OCR_PAGE_IMAGE*, seg_component*) __attribute__((weak));
int BeSlashCharacter(OCR_PAGE_IMAGE*, OCR_CHAR*) __attribute__((weak));
int8_t get_font_face_ID(OCR_PAGE_IMAGE*, OCR_CHAR*) __attribute__((weak));
int recognize_english_by_experts(OCR_PAGE_IMAGE*, OCR_CHAR*, int, int, int) __attribute__((weak));
int recognize_symbol_character(OCR_PAGE_IMAGE*, OCR_CHAR*) __attribute__((weak));
int recognize_chinese_character_by_pure_Tfeat(OCR_PAGE_IMAGE*, OCR_CHAR*) __attribute__((weak));
int32_t GetRelationFromNeighborhood(const OCR_CHAR*, const OCR_CHAR*, OCR_CHAR*, OCR_PAGE_IMAGE*, int32_t*, int16_t**,
                                    int) __attribute__((weak));
}
#pragma weak char_decode
#pragma weak cch_rotate_image

namespace {

const RECOG_ENGINES kOwn = {
    recognize_chinese_character,
    recognize_chinese_character_by_new_Tfeat,
    recognize_chinese_character_by_neural_engine,
    recognize_english_character,
    recognize_pure_english_character,
    process_fuzzy_chinese,
    symbol_recognition,
    solid_symbol_recognition,
    Recognize_kana,
    Recognize_kana_by_greedy_method,
    Recognize_kana_by_multi_experts,
    ReadCharImage,
    char_decode,
    cch_rotate_image,
    init_eng,
    CreateEngine,
    FreeEngine,
    load_database_of_neural_engine,
    free_database_of_neural_engine,
    free_training_system,
    Mid_English,
    valid_kanji_in_prercg,
    BeSlashComponent,
    BeSlashCharacter,
    get_font_face_ID,
    recognize_english_by_experts,
    recognize_symbol_character,
    recognize_chinese_character_by_pure_Tfeat,
    GetRelationFromNeighborhood,
};

const RECOG_ENGINES* current = &kOwn;

} // namespace

const RECOG_ENGINES* recog_engines(void) { return current; }

void recog_set_engines(const RECOG_ENGINES* table) { current = table ? table : &kOwn; }

const RECOG_ENGINES* recog_default_engines(void) { return &kOwn; }
