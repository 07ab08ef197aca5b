// Capability negotiation with the open data source: the container routines,
// the readers that fill FKTWAINSetting, the feeder/duplex checks, and the
// correction of the host's wishes into the source's ranges.
#pragma once

#include "libs/feedcore/FeedCore.h"
#include "platform/twain/Twain.h"

#include <cstddef>
#include <cstdint>

// The acquisition's corrected-settings holder.
struct FKACQUIREREC {
  AcquireSetting* settings;
  int16_t xferCount;
};

extern uint8_t gAutoDetect, gNoPaper, gIsDoAutoCrop;

// Container routines: 0, or -1 for a wrong kind or a missing container.
int16_t SetupOneValue(TW_CAPABILITY* cap, TW_UINT16 itemType, TW_UINT32 value);
int16_t GetOneValue(TW_CAPABILITY* cap, TW_UINT16* itemType, TW_UINT32* value);
int16_t DumpOneValue(TW_CAPABILITY* cap, TW_UINT16* itemType, TW_UINT32* value);
int16_t GetRange(TW_CAPABILITY* cap, TW_UINT16* itemType, TW_UINT32* min, TW_UINT32* max, TW_UINT32* step,
                 TW_UINT32* def, TW_UINT32* current);
int16_t DumpRange(TW_CAPABILITY* cap, TW_UINT16* itemType, TW_UINT32* min, TW_UINT32* max, TW_UINT32* step,
                  TW_UINT32* def, TW_UINT32* current);
int16_t GetEnumeration(TW_CAPABILITY* cap, TW_UINT16* itemType, int16_t* count, int16_t* current, int16_t* def,
                       void* buffer, size_t bufferSize);
int16_t DumpEnumeration(TW_CAPABILITY* cap, TW_UINT16* itemType, int16_t* count, int16_t* current, int16_t* def,
                        void* buffer, size_t bufferSize);
// Bytes of one item of a type copied out of an enumeration (0: not copied).
size_t TWItemSize(TW_UINT16 itemType);

int16_t TWSetDSCapability(TW_UINT16 cap, TW_UINT16 value);
int16_t TWSetDSCapabilityBool(TW_UINT16 cap, TW_UINT16 value);
int16_t TWGetDSCapability(TW_UINT16 cap, TW_UINT32 value, uint8_t* found);
int16_t xGetUIControlLable(TW_UINT32* out);
int16_t FKTWIsHaveADFPaper();
int16_t xSetADF(uint8_t on);
int16_t xSetMPF();
int16_t xEnableDuplex();

int16_t TWGetDeviceTWSetting(FKTWAINSetting* setting, const unsigned char* name);
int16_t TWGetCurDSSetting(FKTWAINSetting* setting, const unsigned char* name);
int16_t TWGetADFMaxWH(FKTWAINSetting* setting, const unsigned char* name);
int16_t TWCheckIsDSSupportCaps(CapSupport* list, uint8_t count, const unsigned char* name);
uint8_t TWCheckIsDSSupportADF(const unsigned char* name);
uint8_t TWCheckIsDSSupportDuplex(const unsigned char* name);

int16_t xConvertUserSpaceValueToDriver(int32_t value, int32_t userMin, int32_t userMax, int32_t driverMin,
                                       int32_t driverMax, int16_t current);
int16_t xInitAndCorrectParam(FKTWAINSetting* s, FKACQUIREREC* holder, AcquireSetting* a);
int16_t xSetCapAndExtendedCaps();
