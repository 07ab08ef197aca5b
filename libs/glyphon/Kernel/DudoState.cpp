/*
 * Gives the kernel's shared state its one definition and its values before start-up: nothing
 * started or loaded, no regions, and null callbacks.
 */
#include "libs/glyphon/Kernel/DudoState.h"

extern "C" {

// 255 lies outside the code pages 0 to 3.
uint8_t nDudoLanguage = 255;

int OmbrinActive = 0;
int bDudoRCGloaded = 0;
int bDudoPOSTloaded = 0;
int bDudoOECRloaded = 0;
int Reload_DBS = 0;
uint8_t nDispLanguage = 255;
OCR_SEG_RECT* seg_rect = nullptr;
int seg_rect_num = 0;

OCR_PERCENT_CALLBACK DudoShowPercent = nullptr;
OCR_PERCENT_CALLBACK DudoShowPercentBackup = nullptr;
DUDO_CODE_CALLBACK DudoUpdateScreen = nullptr;
DUDO_CODE_CALLBACK DudoShowErrMsg = nullptr;
DUDO_RECOG_WINDOW_CALLBACK DudoRecogWindow = nullptr;
OCR_MARK_CALLBACK DudoMarkRectangle = nullptr;
DUDO_SAVE_IMAGE_CALLBACK DudoSaveImageBlock = nullptr;

}  // extern "C"
