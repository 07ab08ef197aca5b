// The connection to the data source manager: its state flags, the library's
// application identity, the current source's identity, one connection per
// operation.
#pragma once

#include "platform/twain/Twain.h"

#include <cstdint>
#include <functional>

struct TWContextRecord {
  void* acquisition;
  int32_t imagesLeft;
  int32_t xferMechExtended;
  int32_t feederEnabled;
  int32_t pixelFlavorExtended;
  int32_t vendorIndex;
  int32_t autoFeed;
  int32_t duplexOffered;
};

extern int16_t Initialized, DSMOpen, DSOpen, DSEnabled;
extern pTW_IDENTITY AppIdentityAddr, DSIdentityAddr;
extern DSMENTRYPROC pDSM_Entry;
extern TWContextRecord* GlobalsAddr;
extern uint8_t gIsADF, gIsMPF;

int16_t TWSetDSMEntry(DSMENTRYPROC entry);
int16_t TWInitialize(const TW_IDENTITY* appIdentity);
int16_t xIntialize();
void xSetupAppID(TW_IDENTITY* id);
int16_t TWMessageDSM(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
int16_t TWMessageDS(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
int16_t TWOpenDSM();
int16_t TWCloseDSM();
int16_t TWOpenDS();
int16_t TWCloseDS();
int16_t TWEnableDS(TW_USERINTERFACE* ui);
int16_t TWDisableDS(TW_USERINTERFACE* ui);
int16_t TWSelectDS();
int16_t TWTerminate();
int16_t xTerminate();
pTW_IDENTITY TWGetDSIdentity();
int16_t xSetDesiredDS(const unsigned char* name);
int16_t xGetDefaultDriver(unsigned char* buffer);
int16_t xGetDriverIndex();
int16_t TWGetDeviceNameList(unsigned char** names, int16_t* count, unsigned char* defaultName);
int16_t TWSelectandGetDeviceName(unsigned char* buffer);
int16_t TWSetDefaultDevice(const unsigned char* name);
void TWSetNoneUIADF(uint8_t flag);
void TWSetNoneUIMPF(uint8_t flag);

// Runs `body` with the named source (or, for a null name, the session's
// current one) open in a connection of its own; answers the code that stopped
// the connection, else the body's.
int16_t TWWithOpenSource(const unsigned char* name, const std::function<int16_t()>& body);

// Transfers' end and the manager's callback.
int16_t TWRegisterCallback(TW_MEMREF proc, TW_UINT32 refCon);
int16_t DoEndXfer();
// A source's failure (TWRC_FAILURE) as the documented status of its
// condition; any other code as it is.
int16_t xDeviceFault(int16_t rc);
// The documented status of a failure the source reported while ending one
// page and starting the next; 0 when none. Cleared by each transfer run.
extern int16_t gEndXferFault;
int16_t DoAbortXfer(TW_UINT16 msg);
int16_t DisableAndCloseDS();
int16_t Teminate();
extern "C" TW_UINT16 TWAIN_callback(pTW_IDENTITY origin, pTW_IDENTITY dest, TW_UINT32 dg, TW_UINT16 dat,
                                    TW_UINT16 msg, TW_MEMREF data);
// Called from TWAIN_callback; the acquisition stores them.
extern void (*gScanFinishUpp)(int32_t);
extern void (*gTeminateScanUpp)();
// The asynchronous acquisition's context, kept on the heap until Teminate.
extern TWContextRecord* gAsyncContext;
