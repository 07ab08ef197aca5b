// Acquisition: the source enabled with the corrected settings, its pages
// pulled in memory strips and handed to the data callbacks.
#pragma once

#include "libs/feedcore/FeedCore.h"
#include "platform/twain/Twain.h"

#include <cstdint>

struct FKXferCallbacks {
  void (*tranfImageInfo)(TW_IMAGEMEMXFER* strip);
  void (*createData)(TW_IMAGEINFO info);
  int (*saveData)(TW_IMAGEINFO info);
  void (*createBuffer)(TW_IMAGEINFO info);
};

extern int16_t theFlagIsUI;
extern int32_t gImagesCount;
extern uint8_t gIsDoMatchDirection;

// The synchronous acquisition: `count` receives the images completed.
int16_t TWAcquire(int32_t* count, FKTWAINSetting* setting, AcquireSetting* wanted, const FKXferCallbacks& callbacks);
int16_t DoXferImages(const FKXferCallbacks& callbacks);
int16_t xTransferImageByMemTypes(uint32_t preferred, const FKXferCallbacks& callbacks);
// Half of what may still be allocated, in bytes (the memory a transfer
// buffer may take).
uint64_t xLargestBlock();
