// Library-wide session and run state shared by the session, device and
// saving code.
#pragma once

#include "libs/feedcore/FeedCore.h"

#include <cstdint>

extern FKTWAINSetting* gFKTWSettingPtr;
extern AcquireSetting* gInputSettingPtr;
extern bool gSessionOpen;
extern FKScanClient controller;
extern int32_t scanModeType;
extern int32_t gCount;
extern int32_t imgFileNum;
extern int16_t theIndex;
extern FSRef saveFileRefArray[FK_MAX_SAVED_FILES];

// Name lookups of the device list.
int16_t FKUtlFindDriverIndex(const void* const* list, int16_t count, const void* name, int16_t mode);
int16_t FKUtlFindMaxSimilarDriverIndex(const char* const* list, int16_t count, const unsigned char* name);
int16_t FKUtlGetDSFileNameAndIconList(char** fileNames, FKIconHandle* icons, long* count);
int16_t FKUtlCopyIconSuite(FKIconHandle* out, FKIconHandle in);
FKIconHandle FKUtlNewIconSuite();
