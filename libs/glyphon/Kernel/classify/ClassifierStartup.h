// Start-up and shutdown of the character classifier. The entry points the
// kernel SDK calls (init_recognizing_system, close_recognizing_system,
// RegisterRcgPercentCallbackFunc, get_path_of_current_database) are declared
// in Kernel/DatabaseControl.h; the steps they are made of are here.
#pragma once

#include "libs/glyphon/Kernel/DatabaseControl.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { RECOG_LOADING_STAGE = 18 }; // progress stage announcing the classifier's loading

int init_recog_array(void);  // 1, or -1 when a buffer cannot be had
int free_recog_array(void);  // 1
int free_recog_bank(void);   // 1
int init_recog(void);        // 1, or -1: class table and feature databases
int init_VAROZ(void);        // 1 when the VAROZ sub-engine started, else -1
int close_VAROZ(void);       // 1 when it was released, else -1
int DisableRcgPercentCallbackFunc(void);
int EnableRcgPercentCallbackFunc(void);

// The classifier's diagnostic messages go to the kernel's message routine,
// which shows nothing; the last one is kept for diagnosis.
void recog_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* recog_last_message(void);
void recog_clear_last_message(void);

#ifdef __cplusplus
}
#endif
