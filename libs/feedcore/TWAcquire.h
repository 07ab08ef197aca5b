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
  // The asynchronous acquisition's news from the source.
  void (*scanFinish)(int32_t) = nullptr;
  void (*teminateScan)() = nullptr;
  // Asked before each image and again once it is saved: 0 to go on, else the
  // status that ends the transfer, the pages still in the source left there.
  int16_t (*stopStatus)(bool beforeImage) = nullptr;
};

extern int16_t theFlagIsUI;
extern int32_t gImagesCount;
extern uint8_t gIsDoMatchDirection;

// Acquires from the current source: synchronously (`count` receives the
// images completed), or, for the sources that show their own window and
// signal later, asynchronously (21000, the source left enabled).
int16_t TWAcquire(int32_t* count, FKTWAINSetting* setting, AcquireSetting* wanted, const FKXferCallbacks& callbacks);
// The asynchronous acquisition's transfer of what the source has ready.
int16_t TWDoXferImages(const FKXferCallbacks& callbacks);
int16_t DoXferImages(const FKXferCallbacks& callbacks);
int16_t xTransferImageByMemTypes(uint32_t preferred, const FKXferCallbacks& callbacks);
// Half of what may still be allocated, in bytes (the memory a transfer
// buffer may take).
uint64_t xLargestBlock();
