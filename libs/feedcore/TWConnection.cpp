#include "libs/feedcore/TWConnection.h"

#include "libs/feedcore/FeedCore.h"
#include "platform/twain/Manager.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

int16_t Initialized = 0, DSMOpen = 0, DSOpen = 0, DSEnabled = 0;
pTW_IDENTITY AppIdentityAddr = nullptr, DSIdentityAddr = nullptr;
DSMENTRYPROC pDSM_Entry = nullptr;
TWContextRecord* GlobalsAddr = nullptr;
uint8_t gIsADF = 0, gIsMPF = 0;

namespace {

constexpr int16_t kGateRefused = -1;

bool gateOpen() { return Initialized == 1 && DSMOpen == 1 && pDSM_Entry; }

// A manager's identity string as text: its length byte is cut to the field,
// whatever the manager wrote there.
std::string identityText(const TW_STR32& field) { return suite::twain::counted(field); }

void twCopyCounted(unsigned char* out, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

std::string twCountedText(const unsigned char* name) {
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

pTW_IDENTITY newIdentity() { return static_cast<pTW_IDENTITY>(std::calloc(1, sizeof(TW_IDENTITY))); }

// One operation's connection: a fresh context, the manager open, and all of
// it torn down when the operation ends.
class Connection {
 public:
  Connection() {
    context_ = {};
    GlobalsAddr = &context_;
    ok_ = xIntialize() == 0 && TWOpenDSM() == TWRC_SUCCESS;
  }
  ~Connection() {
    xTerminate();
    if (GlobalsAddr == &context_) GlobalsAddr = nullptr;
  }
  bool ok() const { return ok_; }

 private:
  TWContextRecord context_{};
  bool ok_ = false;
};

}  // namespace

int16_t TWSetDSMEntry(DSMENTRYPROC entry) {
  pDSM_Entry = entry;
  return 0;
}

void xSetupAppID(TW_IDENTITY* id) {
  *id = {};
  id->Id = 0;
  id->Version.MajorNum = 1;
  id->Version.MinorNum = 0;
  id->Version.Language = TWLG_ENGLISH;
  id->Version.Country = TWCY_USA;
  suite::twain::setCounted(id->Version.Info, "1.0");
  id->ProtocolMajor = 1;
  id->ProtocolMinor = 9;
  id->SupportedGroups = DG_CONTROL | DG_IMAGE;
  suite::twain::setCounted(id->Manufacturer, "CorvaneInc");
  suite::twain::setCounted(id->ProductFamily, "Velmora");
  suite::twain::setCounted(id->ProductName, "Feedcore");
}

int16_t TWInitialize(const TW_IDENTITY* appIdentity) {
  std::free(AppIdentityAddr);
  std::free(DSIdentityAddr);
  AppIdentityAddr = newIdentity();
  DSIdentityAddr = newIdentity();
  if (AppIdentityAddr && appIdentity) *AppIdentityAddr = *appIdentity;
  Initialized = 1;
  return 0;
}

int16_t xIntialize() {
  TWSetDSMEntry(&DSM_Entry);
  auto app = std::make_unique<TW_IDENTITY>();
  xSetupAppID(app.get());
  TWInitialize(app.get());
  return 0;
}

int16_t TWMessageDSM(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (!gateOpen()) return kGateRefused;
  return static_cast<int16_t>(pDSM_Entry(AppIdentityAddr, nullptr, dg, dat, msg, data));
}

int16_t TWMessageDS(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (!gateOpen() || !DSIdentityAddr) return kGateRefused;
  return static_cast<int16_t>(pDSM_Entry(AppIdentityAddr, DSIdentityAddr, dg, dat, msg, data));
}

int16_t TWOpenDSM() {
  if (Initialized != 1 || !pDSM_Entry) return kGateRefused;
  DSMOpen = 1;
  return static_cast<int16_t>(pDSM_Entry(AppIdentityAddr, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, nullptr));
}

int16_t TWCloseDSM() {
  if (Initialized != 1 || DSMOpen != 1) return kGateRefused;
  TWMessageDSM(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, nullptr);
  DSEnabled = DSMOpen = DSOpen = 0;
  return 0;
}

static bool ensureManagerOpen() { return DSMOpen == 1 || TWOpenDSM() == TWRC_SUCCESS; }

int16_t TWOpenDS() {
  if (!ensureManagerOpen()) return kGateRefused;
  const int16_t rc = TWMessageDSM(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, DSIdentityAddr);
  DSOpen = 1;
  return rc;
}

int16_t TWCloseDS() {
  const int16_t rc = TWMessageDSM(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, DSIdentityAddr);
  DSOpen = DSEnabled = 0;
  return rc;
}

int16_t TWEnableDS(TW_USERINTERFACE* ui) {
  const int16_t rc = TWMessageDS(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, ui);
  if (rc == TWRC_SUCCESS) DSEnabled = 1;
  return rc;
}

int16_t TWDisableDS(TW_USERINTERFACE* ui) {
  const int16_t rc = TWMessageDS(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, ui);
  if (rc == TWRC_SUCCESS) DSEnabled = 0;
  return rc;
}

int16_t TWSelectDS() {
  if (!ensureManagerOpen()) return kGateRefused;
  TW_IDENTITY asked{};
  const int16_t rc = TWMessageDSM(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &asked);
  if (rc == TWRC_SUCCESS && DSIdentityAddr) *DSIdentityAddr = asked;
  return rc;
}

int16_t TWTerminate() {
  if (Initialized != 1) return kGateRefused;
  int16_t rc = 0;
  if (DSEnabled) {
    TW_USERINTERFACE ui{};
    rc = TWDisableDS(&ui);
  }
  if (DSOpen) {
    rc = TWCloseDS();
    DSEnabled = DSOpen = 0;
  }
  if (DSMOpen) rc = TWCloseDSM();
  Initialized = 0;
  std::free(AppIdentityAddr);
  std::free(DSIdentityAddr);
  AppIdentityAddr = DSIdentityAddr = nullptr;
  return rc;
}

int16_t xTerminate() {
  TWTerminate();
  return 0;
}

pTW_IDENTITY TWGetDSIdentity() { return DSIdentityAddr; }

int16_t xSetDesiredDS(const unsigned char* name) {
  if (!DSIdentityAddr) return 1;
  if (!name) {
    *DSIdentityAddr = {};
    return 0;
  }
  const std::string wanted = twCountedText(name);
  TW_IDENTITY scratch{};
  int guard = 0;  // a manager whose list never ends still ends the walk
  for (int16_t rc = TWMessageDSM(DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &scratch); rc == TWRC_SUCCESS && ++guard < 65536;
       rc = TWMessageDSM(DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &scratch)) {
    if (identityText(scratch.ProductName) == wanted) {
      *DSIdentityAddr = scratch;
      return 0;
    }
  }
  return 1;
}

int16_t xGetDefaultDriver(unsigned char* buffer) {
  if (!buffer) return -50;
  TW_IDENTITY id{};
  const int16_t rc = TWMessageDSM(DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &id);
  if (rc == TWRC_SUCCESS) twCopyCounted(buffer, identityText(id.ProductName));
  return rc;
}

int16_t xGetDriverIndex() {
  static constexpr std::array<const char*, 10> kVendors = {"VARDA", "Microteck", "ScanWizard", "ZR",
                                                           "Zerlund-Ravik", "MFL", "Korvath", "PAVON",
                                                           "SILVO", "Copyright"};
  if (!DSIdentityAddr) return 0;
  const std::string maker = identityText(DSIdentityAddr->Manufacturer);
  const size_t start = maker.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  const std::string word = maker.substr(start, maker.find(' ', start) - start);
  for (size_t i = 0; i < kVendors.size(); ++i)
    if (word == kVendors[i]) return static_cast<int16_t>(i + 1);
  return 0;
}

int16_t TWGetDeviceNameList(unsigned char** names, int16_t* count, unsigned char* defaultName) {
  if (!names || !count || !defaultName) return -50;
  *count = 0;
  Connection c;
  if (!c.ok()) return kGateRefused;
  int16_t result = 0;
  TW_IDENTITY scratch{};
  TW_UINT16 msg = MSG_GETFIRST;
  // Bounded: a manager that never ends its list still ends the walk.
  for (int guard = 0; guard < 65536; ++guard, msg = MSG_GETNEXT) {
    const int16_t rc = TWMessageDSM(DG_CONTROL, DAT_IDENTITY, msg, &scratch);
    if (rc == TWRC_ENDOFLIST) break;
    if (rc == TWRC_FAILURE) {
      result = 10005;
      break;
    }
    if (rc != TWRC_SUCCESS) continue;
    if (*count >= 256) break;
    auto* buffer = static_cast<unsigned char*>(std::calloc(256, 1));
    if (!buffer) {
      result = -108;
      break;
    }
    twCopyCounted(buffer, identityText(scratch.ProductName));
    names[(*count)++] = buffer;
  }
  xGetDefaultDriver(defaultName);
  return result;
}

int16_t TWSelectandGetDeviceName(unsigned char* buffer) {
  Connection c;
  if (!c.ok()) return 1;
  TWSelectDS();
  unsigned char name[256] = {0};
  xGetDefaultDriver(name);
  if (buffer) std::memcpy(buffer, name, 256);
  return 0;
}

int16_t TWSetDefaultDevice(const unsigned char* name) {
  Connection c;
  if (!c.ok()) return kGateRefused;
  const int16_t rc = xSetDesiredDS(name);
  if (rc != 0 || !name) return rc;
  // Recorded by the manager, so that the choice outlives the session.
  TWMessageDSM(DG_CONTROL, DAT_IDENTITY, MSG_SET, DSIdentityAddr);
  return 0;
}

void TWSetNoneUIADF(uint8_t flag) { gIsADF = flag; }
void TWSetNoneUIMPF(uint8_t flag) { gIsMPF = flag; }

int16_t TWWithOpenSource(const unsigned char* name, const std::function<int16_t()>& body) {
  unsigned char current[256] = {0};
  if (!name) {
    if (FKTWGetDeviceName(current) != 0) return 10002;
    name = current;
  }
  Connection c;
  if (!c.ok()) return kGateRefused;
  if (xSetDesiredDS(name) != 0) return 1;
  const int16_t rc = TWOpenDS();
  if (rc != TWRC_SUCCESS) return rc;
  return body();
}

void (*gScanFinishUpp)(int32_t) = nullptr;
void (*gTeminateScanUpp)() = nullptr;
TWContextRecord* gAsyncContext = nullptr;

int16_t TWRegisterCallback(TW_MEMREF proc, TW_UINT32 refCon) {
  if (!ensureManagerOpen()) return kGateRefused;
  TW_CALLBACK callback{proc, refCon, 0};
  return TWMessageDSM(DG_CONTROL, DAT_CALLBACK, MSG_REGISTER_CALLBACK, &callback);
}

int16_t DoAbortXfer(TW_UINT16 msg) {
  TW_PENDINGXFERS pending{};
  const int16_t rc = TWMessageDS(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
  if (rc == TWRC_SUCCESS || rc == TWRC_CANCEL) TWMessageDS(DG_CONTROL, DAT_PENDINGXFERS, msg, &pending);
  return static_cast<int16_t>(pending.Count);
}

int16_t xDeviceFault(int16_t rc) {
  if (rc != TWRC_FAILURE) return rc;
  TW_STATUS status{};
  if (TWMessageDS(DG_CONTROL, DAT_STATUS, MSG_GET, &status) != TWRC_SUCCESS) return kFKDeviceError;
  switch (status.ConditionCode) {
    case TWCC_PAPERJAM: return kFKPaperJam;
    case TWCC_INTERLOCK: return kFKCoverOpen;
    case TWCC_DEVICEBUSY: return kFKDeviceBusy;
    case TWCC_CHECKDEVICEONLINE: return kFKDeviceGone;
    case TWCC_LOWMEMORY: return kFKMemFullErr;
    default: return kFKDeviceError;
  }
}

int16_t gEndXferFault = 0;

int16_t DoEndXfer() {
  TW_PENDINGXFERS pending{};
  const int16_t rc = TWMessageDS(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
  if (rc == TWRC_FAILURE) gEndXferFault = xDeviceFault(rc);
  if (rc == TWRC_SUCCESS || rc == TWRC_CANCEL) {
    if (pending.Count != 0) return 1;
    // Without the source's own window the source decides when to stop.
    if (GlobalsAddr && GlobalsAddr->acquisition &&
        static_cast<const AcquireSetting*>(GlobalsAddr->acquisition)->showUI == 0 && GlobalsAddr->imagesLeft != 0)
      GlobalsAddr->imagesLeft = 0;
    return 0;
  }
  if (rc == TWRC_FAILURE) return DoAbortXfer(MSG_ENDXFER) != 0 ? 1 : 0;
  return rc;
}

int16_t DisableAndCloseDS() {
  TW_USERINTERFACE ui{};
  TWDisableDS(&ui);
  return TWCloseDS();
}

int16_t Teminate() {
  xTerminate();
  if (gAsyncContext) {
    std::free(gAsyncContext->acquisition);
    if (GlobalsAddr == gAsyncContext) GlobalsAddr = nullptr;
    std::free(gAsyncContext);
    gAsyncContext = nullptr;
  }
  return 0;
}

extern "C" TW_UINT16 TWAIN_callback(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32, TW_UINT16, TW_UINT16 msg, TW_MEMREF) {
  // Only hands the news on: the work is deferred to the host's run loop.
  if (msg == MSG_XFERREADY && gScanFinishUpp) gScanFinishUpp(0);
  if (msg == MSG_CLOSEDSREQ && gTeminateScanUpp) gTeminateScanUpp();
  return TWRC_SUCCESS;
}
