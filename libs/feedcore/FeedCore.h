/* The scanner library's interface, libfeedcore.so. Hosts open the library at
 * run time and look every entry point up by name; every name here has plain C
 * linkage and keeps its spelling. Statuses are 16-bit, 0 for success. */
#ifndef LIBS_FEEDCORE_FEEDCORE_H
#define LIBS_FEEDCORE_FEEDCORE_H

#include <stdint.h>

#include "platform/files/MacTypes.h"
#include "platform/twain/Twain.h"

#ifdef __cplusplus
#define FK_EXTERN_C extern "C"
#else
#define FK_EXTERN_C
#endif
/* Marks an entry point; only names also listed in feedcore.map leave the library. */
#define FK_API FK_EXTERN_C __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Room for saved-file references a host gives FKGetImageList. */
#define FK_MAX_SAVED_FILES 256
/* Most data sources a session lists. */
#define FK_MAX_SOURCES 256

enum {
  kFKNoErr = 0,
  kFKCancel = 3,
  kFKXferDone = 6,
  kFKParamErr = -50,
  kFKMemFullErr = -108,
  kFKSessionNotOpen = 10002,
  kFKManagerFailed = 10005,
  kFKNoSource = 10006,
  kFKSourceNotOpened = 10007,
  kFKNoPaper = 10009,
  kFKCannotHideUI = 10010,
  kFKNoFeeder = 10011,
  kFKNoDuplex = 10014,
  kFKImageTooLarge = 10020,
  /* Device faults; the pages saved before the fault are listed. */
  kFKPaperJam = 10030,
  kFKCoverOpen = 10031,
  kFKDeviceBusy = 10032,
  kFKDeviceError = 10033, /* an I/O or other failure of the device */
  kFKDeviceGone = 10034,  /* the current source is no longer attached */
  kFKAsynchronous = 21000
};

typedef struct AcquireSetting {
  int16_t imageMode;
  int16_t brightness;
  int16_t contrast;
  int16_t threshold;
  int32_t xResolution;
  int32_t yResolution;
  int32_t maxMem;
  int32_t areaTop;
  int32_t areaLeft;
  int32_t areaBottom;
  int32_t areaRight;
  int32_t xferCount;
  int16_t reserved;
  int16_t feederMode;
  int16_t multiPageFeeder;
  int16_t duplex;
  int16_t duplexMatchDirection;
  int16_t showUI;
  uint8_t reserved2[256];
  int16_t vdEasyUI;
  int16_t vdUnSharp;
  int16_t vdDescreen;
  int16_t vdTextEnhance;
  int16_t vdOrientation;
  uint8_t descreen;
  uint8_t autoCrop;
  int32_t brightnessMin;
  int32_t brightnessMax;
  int32_t contrastMin;
  int32_t contrastMax;
  int32_t thresholdMin;
  int32_t thresholdMax;
} AcquireSetting;

/* A data source's icon: an owned value naming the theme's icon; the holder
 * releases it with free(). */
typedef struct FKIconSuite {
  char themeIconName[64];
} FKIconSuite;
typedef FKIconSuite* FKIconHandle;

typedef struct FKTWAINSetting {
  uint32_t reserved;
  int16_t listForm;
  int16_t sourceCount;
  unsigned char** productNames;  /* 256 slots, each a 256-byte counted string */
  FKIconHandle* iconSuites;      /* 256 slots */
  char** sourceFileNames;        /* 256 slots, C strings */
  int16_t defaultIndex;
  int16_t currentIndex;
  uint32_t pixelTypes;
  int32_t brightness, brightnessMin, brightnessMax;
  int32_t contrast, contrastMin, contrastMax;
  int32_t xResolution, xResolutionMin, xResolutionMax;
  int32_t yResolution, yResolutionMin, yResolutionMax;
  int32_t threshold, thresholdMin, thresholdMax;
  int32_t minHeight;
  int32_t maxHeight;
  int32_t minWidth;
  int32_t maxWidth;
  int32_t frameTop, frameLeft, frameBottom, frameRight;
  int32_t xferCount;
  uint32_t capabilityFlags;
  int32_t maxMem;
  int16_t vdEasyUI, vdUnSharp, vdDescreen, vdTextEnhance, vdOrientation;
  int16_t duplexMatchDirection;
  uint8_t descreen;
  uint8_t autoCrop;
} FKTWAINSetting;

/* One capability a host asks about, and whether the source supports it. */
typedef struct CapSupport {
  uint16_t capability;
  uint8_t supported;
} CapSupport;

/* What FKSelectOneDevice and FKGetDeviceInfoList hand out. */
typedef struct FKDeviceRecord {
  unsigned char productName[256];
  FKIconHandle iconSuite; /* owned by the holder */
} FKDeviceRecord;

/* The host object: its two messages, a way to run work later on its main
 * loop, and the context handed back to each. pageSaved, when set, hears of
 * each page as soon as its file is complete and listed, on the thread that
 * runs FKGetImageList, with the run's number of pages so far. */
typedef struct FKScanClient {
  void* context;
  void (*scanFinisthWithRelsut)(void* context, FSRef* files, int32_t imageCount, int16_t status);
  void (*showAlertMessage)(void* context);
  void (*runLater)(void* context, double delaySeconds, void (*work)(void* argument), void* argument);
  void (*pageSaved)(void* context, const FSRef* file, int32_t pagesSaved);
} FKScanClient;

/* Run and session */
FK_API void initValue(FKScanClient* host);
FK_API void deallocValue(void);
FK_API int16_t FKIntialize(void);
FK_API void FKTerminate(void);
/* Acquires into `folder` (created when missing) under names from `prefix`
 * (its last three characters the first number) in the image type `typeName`;
 * the saved files' references go to `files` (room for 256) and their number
 * to `count`. 21000: the source shows its own window and the run ends later
 * with the host's scanFinisthWithRelsut message. */
FK_API int16_t FKGetImageList(FSRef* files, const char* folder, int16_t* count, const char* prefix,
                              const char* typeName, int32_t typeIndex, int32_t composition);

/* The transfer callbacks handed to the acquisition, in this order. */
typedef void (*FKTranfImageInfoProc)(TW_IMAGEMEMXFER* strip);
typedef void (*FKCreateDataProc)(TW_IMAGEINFO info);
typedef int (*FKSaveDataProc)(TW_IMAGEINFO info);
typedef uint8_t* (*FKCreateBufferProc)(TW_IMAGEINFO info);
typedef void (*FKScanFinishProc)(int32_t unused);
typedef void (*FKTeminateScanProc)(void);
FK_API void TranfImageInfoCallBack(TW_IMAGEMEMXFER* strip);
FK_API void CreateDataCallBack(TW_IMAGEINFO info);
FK_API int SaveDataCallBack(TW_IMAGEINFO info);
FK_API uint8_t* CreateBufferCallBack(TW_IMAGEINFO info);
FK_API void ScanFinishCallBack(int32_t unused);
FK_API void TeminateScanCallback(void);

/* Device choice */
FK_API int16_t FKSelectOneDevice(FKDeviceRecord* record);
FK_API int16_t FKGetCurrentDevice(unsigned char* name);
FK_API int16_t FKGetDeviceName(unsigned char* name);
FK_API int16_t FKSetCurrentDevice(const unsigned char* name);
FK_API int16_t FKSetDefaultDevice(const unsigned char* name);
FK_API int16_t FKGetDeviceInfoList(FKDeviceRecord** records, int16_t* count);
FK_API int16_t FKGetCurrentDeviceSetting(FKTWAINSetting* setting);
/* Capability checks; a null name asks about the current source. */
FK_API uint8_t FKCheckIsDSSupportDuplex(const unsigned char* name);
FK_API uint8_t FKCheckIsDSSupportADF(const unsigned char* name);
FK_API int16_t FKCheckIsDSSupportCaps(CapSupport* list, uint8_t count, const unsigned char* name);

/* Settings */
FK_API int16_t FKSetImageMode(int16_t mode);
FK_API int16_t FKSetBrightness(int16_t value);
FK_API int16_t FKSetContrast(int16_t value);
FK_API int16_t FKSetThreshold(int16_t value);
FK_API int16_t FKSetBrightnessRange(int32_t min, int32_t max);
FK_API int16_t FKSetContrastRange(int32_t min, int32_t max);
FK_API int16_t FKSetThresholdRange(int32_t min, int32_t max);
FK_API int16_t FKSetXResolution(int32_t dpi);
FK_API int16_t FKSetYResolution(int32_t dpi);
FK_API int16_t FKSetMaxMem(int32_t bytes);
FK_API int16_t FKSetAcquireArea(int32_t top, int32_t left, int32_t bottom, int32_t right);
FK_API int16_t FKSetXferCount(int32_t count);
FK_API int16_t FKSetNoneUI(void);
FK_API int16_t FKSetADF(void);
FK_API int16_t FKSetAutoDectect(void);
FK_API int16_t FKSetMPF(void);
FK_API int16_t FKSetDuplex(uint8_t on);
FK_API int16_t FKVDSetDuplexMatchDirection(int16_t on);
FK_API int16_t FKVDSetEasyUI(int16_t value);
FK_API int16_t FKVDSetORIENTATION(int16_t value);
FK_API int16_t FKVDSetUnSharp(uint8_t value);
FK_API int16_t FKVDSetDescreen(uint8_t value);
FK_API int16_t FKVDSetTXTEnhance(uint8_t value);
FK_API int16_t FKSetDescreen(uint8_t value);
FK_API int16_t FKSetAutoCrop(uint8_t value);

/* Inner layer: the session checks and statuses live here. */
FK_API int16_t FKTWIntialize(void);
FK_API void FKTWTerminate(void);
FK_API int16_t FKTWGetImageList(int16_t* count, FKTranfImageInfoProc tranfImageInfo, FKCreateDataProc createData,
                                FKSaveDataProc saveData, FKCreateBufferProc createBuffer,
                                FKScanFinishProc scanFinish, FKTeminateScanProc teminateScan);
/* The asynchronous acquisition: transfers what the source has ready; closes
 * the source and the manager at the end. */
FK_API int16_t FKTWDoXferImages(FKTranfImageInfoProc tranfImageInfo, FKCreateDataProc createData,
                                FKSaveDataProc saveData, FKCreateBufferProc createBuffer);
FK_API int16_t FKTWTerminateSCAN(void);
FK_API int16_t FKTWSelectOneDevice(FKDeviceRecord* record);
FK_API int16_t FKTWGetCurrentDevice(unsigned char* name);
FK_API int16_t FKTWGetDeviceName(unsigned char* name);
FK_API int16_t FKTWSetCurrentDevice(const unsigned char* name);
FK_API int16_t FKTWSetDefaultDevice(const unsigned char* name);
FK_API int16_t FKTWGetDeviceInfoList(FKDeviceRecord** records, int16_t* count);
FK_API int16_t FKTWGetCurrentDeviceSetting(FKTWAINSetting* setting);
FK_API uint8_t FKTWCheckIsDSSupportDuplex(const unsigned char* name);
FK_API uint8_t FKTWCheckIsDSSupportADF(const unsigned char* name);
FK_API int16_t FKTWCheckIsDSSupportCaps(CapSupport* list, uint8_t count, const unsigned char* name);
/* The feeder's maximum height and width for the named (or current) source. */
FK_API int16_t FKTWGetADFMaxWH(FKTWAINSetting* setting, const unsigned char* name);
FK_API int16_t FKTWSetDeviceNameIndex(const unsigned char* name);
FK_API int16_t FKTWGetDeviceIconSuites(const unsigned char* name, FKIconHandle* icon);
FK_API int16_t FKTWSetImageMode(int16_t mode);
FK_API int16_t FKTWSetBrightness(int16_t value);
FK_API int16_t FKTWSetContrast(int16_t value);
FK_API int16_t FKTWSetThreshold(int16_t value);
FK_API int16_t FKTWSetBrightnessRange(int32_t min, int32_t max);
FK_API int16_t FKTWSetContrastRange(int32_t min, int32_t max);
FK_API int16_t FKTWSetThresholdRange(int32_t min, int32_t max);
FK_API int16_t FKTWSetXResolution(int32_t dpi);
FK_API int16_t FKTWSetYResolution(int32_t dpi);
FK_API int16_t FKTWSetMaxMem(int32_t bytes);
FK_API int16_t FKTWSetAcquireArea(int32_t top, int32_t left, int32_t bottom, int32_t right);
FK_API int16_t FKTWSetXferCount(int32_t count);
FK_API int16_t FKTWSetNoneUI(void);
FK_API int16_t FKTWSetADF(void);
FK_API int16_t FKTWSetAutoDectect(void);
FK_API int16_t FKTWSetMPF(void);
FK_API int16_t FKTWSetDuplex(uint8_t on);
FK_API int16_t FKTWVDSetDuplexMatchDirection(int16_t on);
FK_API int16_t FKTWVDSetEasyUI(int16_t value);
FK_API int16_t FKTWVDSetORIENTATION(int16_t value);
FK_API int16_t FKTWVDSetUnSharp(uint8_t value);
FK_API int16_t FKTWVDSetDescreen(uint8_t value);
FK_API int16_t FKTWVDSetTXTEnhance(uint8_t value);
FK_API int16_t FKTWSetDescreen(uint8_t value);
FK_API int16_t FKTWSetAutoCrop(uint8_t value);
FK_API AcquireSetting* GetInputBuffer(void);

/* Vendor extras */
FK_API int16_t FKTWPlusIntialize(void);
FK_API void FKTWPlusTerminate(void);
FK_API int16_t FKTWPlusAddCapValue(uint16_t capability, uint16_t value, int16_t kind);
FK_API int16_t FKTWPlusAddAutoExposure(uint32_t a, int16_t b, int16_t c, int16_t d, int16_t e, uint16_t f,
                                       uint16_t g, uint32_t unused, uint16_t h);
FK_API int16_t FKTWPlusAddRGBMatrix(const uint32_t* matrix);
FK_API int16_t FKTWPlusGetCapValueList(uint16_t* ids, uint16_t* values, int16_t* count);
FK_API int16_t FKTWPlusGetCustomDataList(uint16_t* kinds, void** records, int16_t* count);
FK_API int16_t FKTWPlusGetCapValueAddr(uint16_t*** ids, uint16_t*** values, int16_t** count);
FK_API int16_t FKTWPlusGetCustomDataAddr(uint16_t*** ids, void**** records, int16_t** count);

#ifdef __cplusplus
}
#endif

#endif
