// Library-wide session and run state shared by the session, device and
// saving code.
#pragma once

#include "libs/feedcore/FeedCore.h"

#include <atomic>
#include <cstdint>
#include <mutex>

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

// A run (a synchronous acquisition, or one transfer of an asynchronous one)
// holds this lock while it uses the session; ending the session or the run
// takes it too, so a call from another thread waits for the page in hand
// instead of pulling the session from under it.
std::recursive_mutex& FKRunLock();
// Set by an end asked for while a run goes on: the run stops before its next
// page and answers kFKCancel. Cleared when a run starts.
extern std::atomic<bool> gCancelRequested;
