// User-trained character databases: ten sets ("train0.dbs" .. "train9.dbs")
// of characters the user taught the engine, which join the fine matching
// while a page's training switch is on. Trained entry i is class
// OCR_CHAR_SET + i; its code is recog_Cname[OCR_CHAR_SET + i].
//
// The files live in the user's training folder, one subfolder per database
// set (named after the recognition folder), never in the installed database
// folder, which is read-only. Without a training folder the sets are empty
// and nothing is saved.
//
// train_change_dbs, train_clear_dbs, train_get_dbs, train_remove_char and
// train_add_char are declared in Kernel/DatabaseControl.h.
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/features/CharImage.h"

#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    TRAIN_MAX_ENTRIES = 255,
    TRAIN_COARSE_DIM = 24,
    TRAIN_MAX_DBS = 9
};

extern uint8_t CurrentUserDBS;   // selected set 0..9
extern int32_t trained_number;   // entries of the loaded set
extern int32_t train_data_loaded;

// The folder under which each database set keeps its training files (ends
// with '/'; empty or null: training off). 1.
int train_set_folder(const char* folder);
// The selected set's file: training folder + set subfolder + "trainN.dbs".
// 1, or -1 (path emptied) without a training folder or when it does not fit.
int get_current_database_name(char* path);
int init_training_system(void);  // 1
int free_training_system(void);  // 1
// 1; -1 when the file cannot be written (the old file stays whole).
int save_training_system(void);
// 1 or -2: the four clusters, the coarse vector and the T vector of a character.
int get_train_information(OCR_PAGE_IMAGE* page, OCR_CHAR* ch, int32_t* clusters, uint8_t* coarse, uint8_t* tFeature,
                          uint8_t* aux, int acceptPoor);
// Appends the trained classes sharing the current character's clusters to the fine-matching list. 1.
int get_extra_training_character(int quality);

#ifdef __cplusplus
}
#endif
