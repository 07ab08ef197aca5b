#include "libs/feedcore/TWAcquire.h"

#include "libs/feedcore/TWCapability.h"
#include "libs/feedcore/TWConnection.h"
#include "platform/events/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

int16_t theFlagIsUI = 1;
int32_t gImagesCount = 0;
uint8_t gIsDoMatchDirection = 0;

namespace {

constexpr uint32_t kMinBuffer = 0x200000;
constexpr TW_UINT32 kDontCare32 = 0xFFFFFFFF;
// Null events offered to a source that never answers before the loop gives up.
constexpr long kIdlePolls = 1000000;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

bool on803B() {
  TW_CAPABILITY cap{0x803B, TWON_DONTCARE16, nullptr};
  TW_UINT32 v = 0;
  const bool ok = TWMessageDS(DG_CONTROL, DAT_CAPABILITY, MSG_GETCURRENT, &cap) == TWRC_SUCCESS &&
                  GetOneValue(&cap, nullptr, &v) == 0 && static_cast<uint16_t>(v) == 1;
  std::free(cap.hContainer);
  return ok;
}

}  // namespace

uint64_t xLargestBlock() {
  // Read with plain calls: a stream's locale machinery is far more code than
  // the few lines it reads, and every page of it is the scan's memory.
  constexpr uint64_t kUnknown = uint64_t{1} << 32;
  char text[4096];
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kUnknown;
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return kUnknown;
  text[n] = '\0';
  const char* line = std::strstr(text, "MemAvailable:");
  if (!line) return kUnknown;
  char* end = nullptr;
  const unsigned long long kb = std::strtoull(line + std::strlen("MemAvailable:"), &end, 10);
  return end && end != line ? kb * 1024 : kUnknown;
}

int16_t xTransferImageByMemTypes(uint32_t preferred, const FKXferCallbacks& cb) {
  const uint32_t size = preferred == kDontCare32 ? kMinBuffer : std::max(preferred, kMinBuffer);
  std::unique_ptr<uint8_t, FreeDeleter> buffer(static_cast<uint8_t*>(std::malloc(size)));
  if (!buffer) return -108;
  TW_IMAGEINFO info{};
  int16_t rc = TWMessageDS(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info);
  if (cb.createBuffer) cb.createBuffer(info);
  for (;;) {
    TW_IMAGEMEMXFER strip{};
    strip.Compression = 0xFFFF;
    strip.Memory = {TWMF_APPOWNS | TWMF_POINTER, size, buffer.get()};
    rc = TWMessageDS(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &strip);
    if (rc == TWRC_CANCEL || rc == TWRC_FAILURE) return rc;
    // A strip claiming more than the buffer is cut to it.
    strip.BytesWritten = std::min<TW_UINT32>(strip.BytesWritten, size);
    if (strip.BytesWritten != 0 && cb.tranfImageInfo) cb.tranfImageInfo(&strip);
    if (rc == TWRC_XFERDONE) break;
  }
  if (!gIsDoAutoCrop) ++gImagesCount;
  if (cb.createData) cb.createData(info);
  if (cb.saveData) cb.saveData(info);
  return TWRC_XFERDONE;
}

namespace {

int16_t stopStatus(const FKXferCallbacks& cb, bool beforeImage) {
  return cb.stopStatus ? cb.stopStatus(beforeImage) : 0;
}

}  // namespace

int16_t DoXferImages(const FKXferCallbacks& cb) {
  gEndXferFault = 0;
  TW_SETUPMEMXFER setup{};
  int16_t status = TWMessageDS(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup);
  if (status == TWRC_SUCCESS) {
    // Without room for the buffer no page is taken, and the caller is told.
    if (setup.Preferred != kDontCare32 && setup.Preferred > xLargestBlock() / 2) {
      DoAbortXfer(MSG_RESET);
      return -108;
    }
    if (GlobalsAddr && GlobalsAddr->xferMechExtended) TWSetDSCapability(ICAP_XFERMECH, 2);
    if (GlobalsAddr && GlobalsAddr->pixelFlavorExtended) TWSetDSCapability(ICAP_PIXELFLAVOR, 0);
    const bool vendorOn = on803B();
    TW_IMAGEINFO info{};
    if (TWMessageDS(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) == TWRC_SUCCESS &&
        int64_t{info.ImageWidth / 1024} * (info.ImageLength / 1024) * info.SamplesPerPixel >= 1024) {
      DoAbortXfer(MSG_RESET);
      return 10020;
    }
    if (theFlagIsUI == 1 && vendorOn) {
      if (const int16_t stop = stopStatus(cb, true)) {
        status = stop;
      } else {
        const int16_t rc = xTransferImageByMemTypes(setup.Preferred, cb);
        if (const int16_t after = stopStatus(cb, false)) status = after;
        else if (rc == 0 || rc == TWRC_XFERDONE) DoEndXfer();
        else if (rc != TWRC_CANCEL) status = xDeviceFault(rc);
      }
    } else {
      for (int guard = 0; guard < 65536; ++guard) {
        if (const int16_t stop = stopStatus(cb, true)) {
          status = stop;
          break;
        }
        const int16_t rc = xTransferImageByMemTypes(setup.Preferred, cb);
        if (const int16_t after = stopStatus(cb, false)) {
          status = after;
          break;
        }
        if (rc == TWRC_CANCEL) {
          status = TWRC_CANCEL;
        } else if (rc == 0 || rc == TWRC_XFERDONE) {
          status = 0;
        } else {
          // A page that failed part-way is neither counted nor saved.
          status = xDeviceFault(rc);
          break;
        }
        if (DoEndXfer() == 0) {
          // The next page could not be started: the pages before it stay.
          if (gEndXferFault != 0) status = gEndXferFault;
          // Or none was started because the run was asked to end.
          else if (const int16_t stop = stopStatus(cb, false)) status = stop;
          break;
        }
      }
    }
  }
  DoAbortXfer(MSG_RESET);
  return status;
}

int16_t TWDoXferImages(const FKXferCallbacks& cb) {
  if (!gAsyncContext) return 1;
  GlobalsAddr = gAsyncContext;
  return DoXferImages(cb);
}

namespace {

struct FreeContext {
  void operator()(TWContextRecord* c) const {
    if (!c) return;
    std::free(c->acquisition);
    std::free(c);
  }
};

}  // namespace

int16_t TWAcquire(int32_t* count, FKTWAINSetting* setting, AcquireSetting* wanted, const FKXferCallbacks& cb) {
  if (!count || !setting || !wanted) return -50;
  theFlagIsUI = 1;
  gImagesCount = 0;
  *count = 0;
  // Context and settings copy come from the C allocator: an asynchronous run
  // hands them to Teminate, which frees them so.
  std::unique_ptr<TWContextRecord, FreeContext> context(static_cast<TWContextRecord*>(std::calloc(1, sizeof(TWContextRecord))));
  if (!context) return -108;
  auto* copy = static_cast<AcquireSetting*>(std::calloc(1, sizeof(AcquireSetting)));
  if (!copy) return -108;
  context->acquisition = copy;
  FKACQUIREREC holder{copy, 0};
  GlobalsAddr = context.get();
  context->imagesLeft = 256;
  int16_t status = 0;
  int16_t transferred = 0;
  const auto finish = [&] {
    xTerminate();
    if (GlobalsAddr == context.get()) GlobalsAddr = nullptr;
    *count = gImagesCount;
    return transferred != 0 ? transferred : status;
  };
  if ((status = xIntialize()) != 0 || (status = TWOpenDSM()) != 0) return finish();
  unsigned char name[256] = {0};
  FKTWGetDeviceName(name);
  if (name[0] != 0 && (status = xSetDesiredDS(name)) != 0) {
    // The session's source is no longer offered: unplugged or switched off.
    suite::events::logLine("feedcore: the scanner " + std::string(reinterpret_cast<const char*>(name + 1), name[0]) +
                           " is no longer attached");
    status = kFKDeviceGone;
    return finish();
  }
  context->vendorIndex = xGetDriverIndex();
  // Two makers' sources show their own window and signal when pages are
  // ready: they are served from the host's run loop.
  const bool async = (context->vendorIndex == 8 || context->vendorIndex == 10) && wanted->showUI == 1;
  if (TWOpenDS() != TWRC_SUCCESS) {
    status = 10007;
    return finish();
  }
  const bool plain = context->vendorIndex == 4 || context->vendorIndex == 5;
  if (plain) {
    holder.xferCount = 1;
    copy->showUI = wanted->showUI;
  } else {
    TWGetDeviceTWSetting(setting, name);
    if ((status = xInitAndCorrectParam(setting, &holder, wanted)) != 0) return finish();
  }
  context->imagesLeft = holder.xferCount;
  TW_USERINTERFACE ui{1, 1, nullptr};
  gIsDoMatchDirection = 0;
  if (!plain) {
    if (context->duplexOffered && context->feederEnabled && copy->duplex) {
      xEnableDuplex();
      if (copy->duplexMatchDirection)
        gIsDoMatchDirection = TWSetDSCapabilityBool(0x801B, 1) == TWRC_SUCCESS ? 0 : 1;
    }
    if ((status = xSetCapAndExtendedCaps()) != 0) return finish();
    TW_UINT32 controllable = 0;
    if (copy->showUI == 0 && xGetUIControlLable(&controllable) == TWRC_SUCCESS && controllable) ui.ShowUI = 0;
  } else {
    ui = {static_cast<TW_BOOL>(copy->showUI), 0, nullptr};
  }
  if (async) {
    gScanFinishUpp = cb.scanFinish;
    gTeminateScanUpp = cb.teminateScan;
    if ((status = TWRegisterCallback(reinterpret_cast<TW_MEMREF>(&TWAIN_callback), 0)) != 0 ||
        (status = TWEnableDS(&ui)) != 0)
      return finish();
    // The source stays enabled; Teminate releases what the run keeps.
    if (gAsyncContext) {
      std::free(gAsyncContext->acquisition);
      std::free(gAsyncContext);
    }
    gAsyncContext = context.release();
    GlobalsAddr = gAsyncContext;
    return 21000;
  }
  if ((status = TWRegisterCallback(nullptr, 0)) != 0) return finish();
  // A device that cannot start its first page (a jam, an open cover, busy)
  // says why through its condition.
  if ((status = xDeviceFault(TWEnableDS(&ui))) != 0) return finish();
  if (copy->showUI == 0) theFlagIsUI = 0;
  // The source is polled with null events; this library hands no host
  // events on.
  for (long idle = 0; idle < kIdlePolls; ++idle) {
    TW_EVENT event{nullptr, MSG_NULL};
    TWMessageDS(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    if (event.TWMessage == MSG_XFERREADY) {
      idle = 0;
      transferred = DoXferImages(cb);
      // A page that could not be kept ends the run, whatever the window.
      if (stopStatus(cb, false) != 0) break;
      const bool feeder = context->feederEnabled && context->autoFeed;
      if (context->imagesLeft > 0) --context->imagesLeft;
      if (context->imagesLeft == 0 || (transferred != 0 && copy->showUI == 0) || feeder) break;
    } else if (event.TWMessage == MSG_CLOSEDSREQ || event.TWMessage == MSG_CLOSEDSOK) {
      status = DisableAndCloseDS();
      break;
    }
  }
  return finish();
}
