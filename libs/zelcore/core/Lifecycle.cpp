// Starting and stopping the library, and the display state.
#include "libs/zelcore/QxMem.h"
#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/core/ScrBase.h"
#include "libs/zelcore/memory/BlockMemory.h"

#include <memory>
#include <new>

namespace zel {
// Starts and stops the library's memory layer and holds the single display state that goes with
// it. Starting clears old temporary files, then brings up memory, then creates the state; stopping
// takes memory down first. This pointer only borrows the object held by the owner below, so both
// are set and cleared together, and it is null while no state exists.
QX_SCR_BASE_TAG* gScrBasePtr = nullptr;
}

namespace {
std::unique_ptr<zel::QX_SCR_BASE_TAG> gScrBaseOwner;  // what gScrBasePtr points at
}

using zel::gScrBasePtr;

QX_API int16_t qxZelInit(FSSpec* folder) {
  // A second start must not sweep the temp files the running library is using.
  if (zel::mem::started()) return QX_MEM_ERR_STARTED;
  qxUtilDelPreTmpFile(folder);
  if (int16_t st = qxMemInit(folder)) return st;
  return qxScrBaseInit(0);
}

QX_API int16_t qxZelTerm(void) {
  // If memory refuses to stop, its error is returned and the display state stays usable.
  if (int16_t st = qxMemTerm()) return st;
  qxScrBaseTerm();
  return QX_OK;
}

QX_API int16_t qxScrBaseInit(int16_t) {
  if (gScrBasePtr) return QX_SCR_ERR_EXISTS;
  try {
    gScrBaseOwner = std::make_unique<zel::QX_SCR_BASE_TAG>();
  } catch (const std::bad_alloc&) {
    return QX_SCR_ERR_NO_MEMORY;
  }
  gScrBasePtr = gScrBaseOwner.get();
  return QX_OK;
}

QX_API void qxScrBaseTerm(void) {
  gScrBaseOwner.reset();
  gScrBasePtr = nullptr;
}

QX_API int16_t qxScrBaseEnableGamma(uint8_t enable, int16_t red, int16_t green, int16_t blue) {
  if (!gScrBasePtr) return QX_SCR_ERR_MISSING;
  gScrBasePtr->gammaEnabled = enable;
  gScrBasePtr->gammaRed = red;
  gScrBasePtr->gammaGreen = green;
  gScrBasePtr->gammaBlue = blue;
  return QX_OK;
}

QX_API int16_t ZEL_MainEntry(void) { return 0; }
QX_API int16_t ZEL_InitFunction(void*) { return 0; }
QX_API void ZEL_TermProcedure(void) {}
