#include "libs/feedcore/TWCapability.h"

#include "libs/feedcore/FKSession.h"
#include "libs/feedcore/TWConnection.h"
#include "platform/twain/Manager.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

uint8_t gAutoDetect = 0, gNoPaper = 1, gIsDoAutoCrop = 0;

namespace {

// Releases an answer's container when the request goes out of scope.
struct Answer {
  TW_CAPABILITY cap;
  explicit Answer(TW_UINT16 id, TW_UINT16 conType = TWON_DONTCARE16) : cap{id, conType, nullptr} {}
  ~Answer() { std::free(cap.hContainer); }
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  int16_t get(TW_UINT16 msg = MSG_GET) { return TWMessageDS(DG_CONTROL, DAT_CAPABILITY, msg, &cap); }
};

// A 32-bit item as the number it stands for: a fixed-point value's whole part,
// a signed type's sign kept.
int32_t wholeOf(TW_UINT16 type, TW_UINT32 raw) {
  switch (type) {
    case TWTY_FIX32: {
      TW_FIX32 fix;
      std::memcpy(&fix, &raw, sizeof fix);
      return fix.Whole;
    }
    case TWTY_INT8:
      return static_cast<int8_t>(raw);
    case TWTY_INT16:
      return static_cast<int16_t>(raw);
    case TWTY_UINT8:
      return static_cast<uint8_t>(raw);
    case TWTY_UINT16:
    case TWTY_BOOL:
      return static_cast<uint16_t>(raw);
    default:
      return static_cast<int32_t>(raw);
  }
}

TW_UINT32 itemIn(const uint8_t* at, TW_UINT16 type) {
  switch (TWItemSize(type)) {
    case 1:
      return *at;
    case 2: {
      uint16_t v;
      std::memcpy(&v, at, 2);
      return v;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, at, 4);
      return v;
    }
  }
}

// A FIX32 length in inches as thousandths, truncated toward zero.
int32_t thousandths(TW_UINT32 raw) {
  TW_FIX32 fix;
  std::memcpy(&fix, &raw, sizeof fix);
  return static_cast<int32_t>((static_cast<float>(fix.Whole) + static_cast<float>(fix.Frac) / 65536.0f) * 1000.0f);
}

TW_FIX32 fixOfThousandths(int32_t value) {
  // Lengths beyond what a fixed-point value holds are pinned to its ends.
  const float inches = std::clamp(static_cast<float>(value) / 1000.0f, -32768.0f, 32767.0f);
  const auto scaled = static_cast<int32_t>(inches * 65536.0f + 0.5f);
  return TW_FIX32{static_cast<TW_INT16>(scaled >> 16), static_cast<TW_UINT16>(scaled & 0xFFFF)};
}

TW_UINT32 rawOf(TW_FIX32 fix) {
  TW_UINT32 raw;
  std::memcpy(&raw, &fix, sizeof raw);
  return raw;
}

// Reads a one-value FIX32 length; a failed request leaves `out` alone.
void readLength(TW_UINT16 id, int32_t& out) {
  Answer a(id, TWON_ONEVALUE);
  TW_UINT16 type = 0;
  TW_UINT32 raw = 0;
  if (a.get() == TWRC_SUCCESS && GetOneValue(&a.cap, &type, &raw) == 0 && type == TWTY_FIX32) out = thousandths(raw);
}

// Current, min and max of a range or of an enumeration of at most 200 bytes.
void readTriple(TW_UINT16 id, int32_t& current, int32_t& min, int32_t& max) {
  current = min = max = 0;
  Answer a(id, TWON_RANGE);
  if (a.get() != TWRC_SUCCESS || !a.cap.hContainer) return;
  TW_UINT16 type = 0;
  if (a.cap.ConType == TWON_RANGE) {
    TW_UINT32 lo = 0, hi = 0, cur = 0;
    if (GetRange(&a.cap, &type, &lo, &hi, nullptr, nullptr, &cur) != 0) return;
    current = wholeOf(type, cur);
    min = wholeOf(type, lo);
    max = wholeOf(type, hi);
  } else if (a.cap.ConType == TWON_ENUMERATION) {
    uint8_t items[200];
    int16_t count = 0, index = 0;
    if (GetEnumeration(&a.cap, &type, &count, &index, nullptr, items, sizeof items) != 0 || count <= 0) return;
    const size_t size = TWItemSize(type);
    if (size == 0) return;
    const auto at = [&](int16_t i) { return wholeOf(type, itemIn(items + static_cast<size_t>(i) * size, type)); };
    if (index >= 0 && index < count) current = at(index);
    min = at(0);
    max = at(static_cast<int16_t>(count - 1));
  }
}

bool duplexValue(TW_UINT32 v) { return v == 1 || v == 2 || v == 0x20002; }

// Reads everything but duplex; shared by both readers.
void readSetting(FKTWAINSetting* s, bool withDuplex) {
  s->pixelTypes = 0;
  for (TW_UINT32 n = 0; n <= 8; ++n) {
    uint8_t found = 0;
    TWGetDSCapability(ICAP_PIXELTYPE, n, &found);
    if (found) s->pixelTypes |= 1u << n;
  }
  readTriple(ICAP_BRIGHTNESS, s->brightness, s->brightnessMin, s->brightnessMax);
  readTriple(ICAP_CONTRAST, s->contrast, s->contrastMin, s->contrastMax);
  readTriple(ICAP_XRESOLUTION, s->xResolution, s->xResolutionMin, s->xResolutionMax);
  readTriple(ICAP_YRESOLUTION, s->yResolution, s->yResolutionMin, s->yResolutionMax);
  readTriple(ICAP_THRESHOLD, s->threshold, s->thresholdMin, s->thresholdMax);
  if (GlobalsAddr && (GlobalsAddr->vendorIndex == 6 || GlobalsAddr->vendorIndex == 7)) {
    s->brightnessMin = s->contrastMin = -1000;
    s->brightnessMax = s->contrastMax = 1000;
    s->brightness = s->contrast = -1000;
  }
  s->minHeight = s->maxHeight = s->minWidth = s->maxWidth = 0;
  readLength(ICAP_MINIMUMHEIGHT, s->minHeight);
  readLength(ICAP_PHYSICALHEIGHT, s->maxHeight);
  readLength(ICAP_MINIMUMWIDTH, s->minWidth);
  readLength(ICAP_PHYSICALWIDTH, s->maxWidth);
  s->frameTop = s->frameLeft = s->frameBottom = s->frameRight = 0;
  TW_IMAGELAYOUT layout{};
  if (TWMessageDS(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout) == TWRC_SUCCESS) {
    s->frameTop = thousandths(rawOf(layout.Frame.Top));
    s->frameLeft = thousandths(rawOf(layout.Frame.Left));
    s->frameBottom = thousandths(rawOf(layout.Frame.Bottom));
    s->frameRight = thousandths(rawOf(layout.Frame.Right));
  }
  if (s->frameTop == 0 && s->frameLeft == 0 && s->frameBottom == 0 && s->frameRight == 0) {
    s->frameBottom = s->maxHeight;
    s->frameRight = s->maxWidth;
  }
  s->capabilityFlags = 0;
  {
    Answer a(CAP_FEEDERENABLED, TWON_ONEVALUE);
    if (a.get() == TWRC_SUCCESS) s->capabilityFlags |= 0x1;
  }
  {
    Answer a(CAP_FEEDERENABLED, TWON_ONEVALUE);
    if (a.get() == TWRC_SUCCESS) s->capabilityFlags |= 0x200000;
  }
  if (withDuplex) {
    Answer a(CAP_DUPLEX, TWON_ONEVALUE);
    TW_UINT32 v = 0;
    if (a.get() == TWRC_SUCCESS && GetOneValue(&a.cap, nullptr, &v) == 0 && duplexValue(v)) {
      s->capabilityFlags |= 0x1000000;
      if (GlobalsAddr) GlobalsAddr->duplexOffered = 1;
    }
  }
  TW_UINT32 ui = 0;
  if (xGetUIControlLable(&ui) == TWRC_SUCCESS && ui != 0) s->capabilityFlags |= 0x2;
  s->maxMem = 0;
}

int16_t sendOneValue(TW_UINT16 id, TW_UINT16 type, TW_UINT32 value, TW_UINT16 msg = MSG_SET) {
  TW_CAPABILITY cap{id, TWON_ONEVALUE, nullptr};
  if (SetupOneValue(&cap, type, value) != 0) return TWRC_FAILURE;
  const int16_t rc = TWMessageDS(DG_CONTROL, DAT_CAPABILITY, msg, &cap);
  std::free(cap.hContainer);
  return rc;
}

int16_t sendFix(TW_UINT16 id, int32_t whole) {
  return sendOneValue(id, TWTY_FIX32, rawOf(TW_FIX32{static_cast<TW_INT16>(whole), 0}));
}

}  // namespace

size_t TWItemSize(TW_UINT16 type) { return suite::twain::itemSize(type); }

int16_t SetupOneValue(TW_CAPABILITY* cap, TW_UINT16 itemType, TW_UINT32 value) {
  if (!cap) return -1;
  auto* one = static_cast<TW_ONEVALUE*>(std::calloc(1, sizeof(TW_ONEVALUE)));
  if (!one) return -1;
  one->ItemType = itemType;
  one->Item = value;
  cap->ConType = TWON_ONEVALUE;
  cap->hContainer = one;
  return 0;
}

int16_t GetOneValue(TW_CAPABILITY* cap, TW_UINT16* itemType, TW_UINT32* value) {
  if (!cap || cap->ConType != TWON_ONEVALUE || !cap->hContainer) return -1;
  const auto* one = static_cast<const TW_ONEVALUE*>(cap->hContainer);
  if (itemType) *itemType = one->ItemType;
  if (value) *value = one->Item;
  return 0;
}

int16_t DumpOneValue(TW_CAPABILITY* cap, TW_UINT16* itemType, TW_UINT32* value) {
  const int16_t rc = GetOneValue(cap, itemType, value);
  if (rc == 0) {
    std::free(cap->hContainer);
    cap->hContainer = nullptr;
  }
  return rc;
}

int16_t GetRange(TW_CAPABILITY* cap, TW_UINT16* itemType, TW_UINT32* min, TW_UINT32* max, TW_UINT32* step,
                 TW_UINT32* def, TW_UINT32* current) {
  if (!cap || cap->ConType != TWON_RANGE || !cap->hContainer) return -1;
  const auto* r = static_cast<const TW_RANGE*>(cap->hContainer);
  if (itemType) *itemType = r->ItemType;
  if (min) *min = r->MinValue;
  if (max) *max = r->MaxValue;
  if (step) *step = r->StepSize;
  if (def) *def = r->DefaultValue;
  if (current) *current = r->CurrentValue;
  return 0;
}

int16_t DumpRange(TW_CAPABILITY* cap, TW_UINT16* itemType, TW_UINT32* min, TW_UINT32* max, TW_UINT32* step,
                  TW_UINT32* def, TW_UINT32* current) {
  const int16_t rc = GetRange(cap, itemType, min, max, step, def, current);
  if (rc == 0) {
    std::free(cap->hContainer);
    cap->hContainer = nullptr;
  }
  return rc;
}

int16_t GetEnumeration(TW_CAPABILITY* cap, TW_UINT16* itemType, int16_t* count, int16_t* current, int16_t* def,
                       void* buffer, size_t bufferSize) {
  if (!cap || cap->ConType != TWON_ENUMERATION || !cap->hContainer) return -1;
  const auto* e = static_cast<const TW_ENUMERATION*>(cap->hContainer);
  if (itemType) *itemType = e->ItemType;
  if (count) *count = static_cast<int16_t>(e->NumItems);
  if (current) *current = static_cast<int16_t>(e->CurrentIndex);
  if (def) *def = static_cast<int16_t>(e->DefaultIndex);
  if (buffer) {
    // Counted in 64 bits so that a huge item count cannot wrap into "fits";
    // a container claiming more items than its block holds is refused.
    const uint64_t bytes = static_cast<uint64_t>(e->NumItems) * TWItemSize(e->ItemType);
    if (bytes > bufferSize) return -1;
    if (offsetof(TW_ENUMERATION, ItemList) + bytes > malloc_usable_size(cap->hContainer)) return -1;
    std::memcpy(buffer, e->ItemList, static_cast<size_t>(bytes));
  }
  return 0;
}

int16_t DumpEnumeration(TW_CAPABILITY* cap, TW_UINT16* itemType, int16_t* count, int16_t* current, int16_t* def,
                        void* buffer, size_t bufferSize) {
  const int16_t rc = GetEnumeration(cap, itemType, count, current, def, buffer, bufferSize);
  if (rc == 0) {
    std::free(cap->hContainer);
    cap->hContainer = nullptr;
  }
  return rc;
}

int16_t TWSetDSCapability(TW_UINT16 cap, TW_UINT16 value) { return sendOneValue(cap, TWTY_UINT16, value); }

int16_t TWSetDSCapabilityBool(TW_UINT16 cap, TW_UINT16 value) { return sendOneValue(cap, TWTY_BOOL, value); }

int16_t TWGetDSCapability(TW_UINT16 id, TW_UINT32 value, uint8_t* found) {
  uint8_t scratch = 0;
  if (!found) found = &scratch;
  *found = 0;
  Answer a(id, TWON_DONTCARE16);
  const int16_t rc = a.get();
  if (rc != TWRC_SUCCESS) return rc;
  if (a.cap.ConType == TWON_ONEVALUE) {
    TW_UINT32 v = 0;
    if (GetOneValue(&a.cap, nullptr, &v) == 0 && v == value) *found = 1;
    return rc;
  }
  if (a.cap.ConType != TWON_ENUMERATION) return TWRC_INFONOTSUPPORTED;
  TW_UINT16 type = 0;
  int16_t count = 0;
  uint8_t items[32];
  if (GetEnumeration(&a.cap, &type, &count, nullptr, nullptr, nullptr, 0) != 0) return TWRC_INFONOTSUPPORTED;
  if (type != TWTY_INT16 && type != TWTY_UINT16 && type != TWTY_INT8 && type != TWTY_UINT8)
    return TWRC_INFONOTSUPPORTED;
  // Items beyond 32 bytes count as not holding the value.
  if (count <= 0 || GetEnumeration(&a.cap, nullptr, nullptr, nullptr, nullptr, items, sizeof items) != 0) return rc;
  const size_t size = TWItemSize(type);
  for (int16_t i = 0; i < count; ++i) {
    const TW_UINT32 item = itemIn(items + static_cast<size_t>(i) * size, type);
    const bool match = size == 2 ? static_cast<uint16_t>(item) == static_cast<uint16_t>(value)
                                 : static_cast<int8_t>(item) == static_cast<int8_t>(value);
    if (match) *found = 1;
  }
  return rc;
}

int16_t xGetUIControlLable(TW_UINT32* out) {
  if (out) *out = 0;
  Answer a(CAP_UICONTROLLABLE, TWON_ONEVALUE);
  const int16_t rc = a.get();
  if (rc == TWRC_SUCCESS && out) GetOneValue(&a.cap, nullptr, out);
  return rc;
}

int16_t FKTWIsHaveADFPaper() {
  {
    Answer a(CAP_FEEDERENABLED, TWON_ONEVALUE);
    if (const int16_t rc = a.get(); rc != TWRC_SUCCESS) return rc;
  }
  Answer a(CAP_FEEDERLOADED, TWON_DONTCARE16);
  if (const int16_t rc = a.get(); rc != TWRC_SUCCESS) return rc;
  TW_UINT32 loaded = 0;
  GetOneValue(&a.cap, nullptr, &loaded);
  gNoPaper = static_cast<uint16_t>(loaded) == 0 ? 1 : 0;
  return 0;
}

int16_t xSetADF(uint8_t on) {
  {
    Answer a(CAP_FEEDERENABLED);
    if (const int16_t rc = a.get(); rc != TWRC_SUCCESS) return rc;
  }
  int16_t rc = TWSetDSCapabilityBool(CAP_FEEDERENABLED, on);
  if (rc != TWRC_SUCCESS) return rc;
  if (GlobalsAddr) GlobalsAddr->feederEnabled = on;
  rc = TWSetDSCapabilityBool(CAP_AUTOFEED, on);
  if (rc != TWRC_SUCCESS) return rc;
  if (GlobalsAddr) GlobalsAddr->autoFeed = on;
  return 0;
}

int16_t xSetMPF() { return xSetADF(1); }

int16_t xEnableDuplex() {
  {
    Answer a(CAP_DUPLEXENABLED);
    if (const int16_t rc = a.get(); rc != TWRC_SUCCESS) return rc;
  }
  return TWSetDSCapabilityBool(CAP_DUPLEXENABLED, 1);
}

int16_t TWGetDeviceTWSetting(FKTWAINSetting* setting, const unsigned char*) {
  if (!setting) return -50;
  readSetting(setting, true);
  return 0;
}

int16_t TWGetCurDSSetting(FKTWAINSetting* setting, const unsigned char* name) {
  if (!setting) return -50;
  return TWWithOpenSource(name, [&]() -> int16_t {
    const int16_t vendor = xGetDriverIndex();
    if (GlobalsAddr) GlobalsAddr->vendorIndex = vendor;
    if (vendor == 4 || vendor == 5) return 0;
    readSetting(setting, false);
    return 0;
  });
}

int16_t TWGetADFMaxWH(FKTWAINSetting* setting, const unsigned char*) {
  if (!setting) return -50;
  xSetADF(1);
  readLength(ICAP_PHYSICALHEIGHT, setting->maxHeight);
  readLength(ICAP_PHYSICALWIDTH, setting->maxWidth);
  return 0;
}

uint8_t TWCheckIsDSSupportADF(const unsigned char* name) {
  uint8_t yes = 0;
  TWWithOpenSource(name, [&]() -> int16_t {
    Answer a(CAP_FEEDERENABLED, TWON_ONEVALUE);
    yes = a.get() == TWRC_SUCCESS ? 1 : 0;
    return 0;
  });
  return yes;
}

uint8_t TWCheckIsDSSupportDuplex(const unsigned char* name) {
  uint8_t yes = 0;
  TWWithOpenSource(name, [&]() -> int16_t {
    Answer a(CAP_DUPLEX, TWON_DONTCARE16);
    TW_UINT32 v = 0;
    yes = a.get() == TWRC_SUCCESS && GetOneValue(&a.cap, nullptr, &v) == 0 && duplexValue(v) ? 1 : 0;
    return 0;
  });
  return yes;
}

int16_t TWCheckIsDSSupportCaps(CapSupport* list, uint8_t count, const unsigned char* name) {
  if (!list && count != 0) return -50;
  return TWWithOpenSource(name, [&]() -> int16_t {
    for (uint8_t i = 0; i < count; ++i) {
      CapSupport& entry = list[i];
      Answer a(entry.capability, TWON_DONTCARE16);
      if (a.get() != TWRC_SUCCESS) {
        entry.supported = 0;
        continue;
      }
      switch (a.cap.ConType) {
        case TWON_ONEVALUE: {
          TW_UINT32 v = 0;
          const bool read = GetOneValue(&a.cap, nullptr, &v) == 0;
          entry.supported = entry.capability == CAP_DUPLEX ? (read && (v == 1 || v == 2)) : 1;
          break;
        }
        case TWON_RANGE:
        case TWON_ENUMERATION:
        case TWON_ARRAY:
          entry.supported = 1;
          break;
        default:
          break;
      }
    }
    return 0;
  });
}

int16_t xConvertUserSpaceValueToDriver(int32_t value, int32_t userMin, int32_t userMax, int32_t driverMin,
                                       int32_t driverMax, int16_t current) {
  const auto uMin = static_cast<int16_t>(userMin), uMax = static_cast<int16_t>(userMax);
  const auto dMin = static_cast<int16_t>(driverMin), dMax = static_cast<int16_t>(driverMax);
  // An empty host range maps nothing: the source keeps its own value.
  if (uMax == uMin) return current;
  const float mapped = static_cast<float>(dMax - dMin) / static_cast<float>(uMax - uMin) *
                           static_cast<float>(static_cast<int16_t>(value) - uMin) +
                       static_cast<float>(dMin);
  const auto result = static_cast<int16_t>(static_cast<int32_t>(mapped));
  return std::clamp<int16_t>(result, std::min(dMin, dMax), std::max(dMin, dMax));
}

int16_t xInitAndCorrectParam(FKTWAINSetting* s, FKACQUIREREC* holder, AcquireSetting* a) {
  if (!s || !holder || !holder->settings || !a) return -50;
  AcquireSetting& c = *holder->settings;
  if (a->imageMode >= 0 && a->imageMode <= 8 && (s->pixelTypes & (1u << a->imageMode)))
    s->pixelTypes |= 1u << (a->imageMode + 16);
  s->brightness = xConvertUserSpaceValueToDriver(a->brightness, a->brightnessMin, a->brightnessMax, s->brightnessMin, s->brightnessMax,
                                                 static_cast<int16_t>(s->brightness));
  s->contrast = xConvertUserSpaceValueToDriver(a->contrast, a->contrastMin, a->contrastMax, s->contrastMin, s->contrastMax,
                                               static_cast<int16_t>(s->contrast));
  s->threshold = xConvertUserSpaceValueToDriver(a->threshold, a->thresholdMin, a->thresholdMax, s->thresholdMin, s->thresholdMax,
                                                static_cast<int16_t>(s->threshold));
  a->xResolution = std::clamp(a->xResolution, s->xResolutionMin, std::max(s->xResolutionMin, s->xResolutionMax));
  s->xResolution = a->xResolution;
  a->yResolution = std::clamp(a->yResolution, s->yResolutionMin, std::max(s->yResolutionMin, s->yResolutionMax));
  s->yResolution = a->yResolution;
  s->maxMem = a->maxMem;
  s->xferCount = a->xferCount;
  if (a->showUI == 0) {
    if (!(s->capabilityFlags & 0x2)) return 10010;
    s->capabilityFlags |= 0x20000;
  }
  if (a->feederMode != 0) {
    if (s->capabilityFlags & 0x1) {
      s->capabilityFlags |= 0x10000;
      gIsADF = 1;
      if (a->feederMode == 2) gAutoDetect = 1;
      TWGetADFMaxWH(s, nullptr);
    } else if (a->feederMode != 2) {
      return 10011;
    }
  }
  if (static_cast<uint32_t>(a->areaBottom) > static_cast<uint32_t>(s->maxHeight)) a->areaBottom = s->maxHeight;
  if (static_cast<uint32_t>(a->areaRight) > static_cast<uint32_t>(s->maxWidth)) a->areaRight = s->maxWidth;
  s->frameTop = a->areaTop;
  s->frameLeft = a->areaLeft;
  s->frameBottom = a->areaBottom;
  s->frameRight = a->areaRight;
  s->vdEasyUI = a->vdEasyUI;
  s->vdUnSharp = a->vdUnSharp;
  s->vdDescreen = a->vdDescreen;
  s->vdTextEnhance = a->vdTextEnhance;
  s->vdOrientation = a->vdOrientation;
  s->descreen = a->descreen;
  s->autoCrop = a->autoCrop;
  s->duplexMatchDirection = a->duplexMatchDirection;
  if (a->multiPageFeeder != 0 && (s->capabilityFlags & 0x200000)) {
    gIsMPF = 1;
    s->capabilityFlags |= 0x400000;
  }
  if (a->duplex != 0) {
    if (!(s->capabilityFlags & 0x1000000)) return 10014;
    s->capabilityFlags |= 0x2000000;
    if (a->feederMode != 0 && GlobalsAddr) GlobalsAddr->duplexOffered = 1;
  }
  holder->xferCount = static_cast<int16_t>(s->xferCount);
  c.imageMode = 2;
  for (int16_t n = 0; n <= 8; ++n)
    if (s->pixelTypes & (1u << (n + 16))) {
      c.imageMode = n;
      break;
    }
  c.brightness = static_cast<int16_t>(s->brightness);
  c.contrast = static_cast<int16_t>(s->contrast);
  c.threshold = static_cast<int16_t>(s->threshold);
  c.xResolution = s->xResolution;
  c.yResolution = s->yResolution;
  c.maxMem = s->maxMem;
  c.areaTop = s->frameTop;
  c.areaLeft = s->frameLeft;
  c.areaBottom = s->frameBottom;
  c.areaRight = s->frameRight;
  c.vdEasyUI = s->vdEasyUI;
  c.vdUnSharp = s->vdUnSharp;
  c.vdDescreen = s->vdDescreen;
  c.vdTextEnhance = s->vdTextEnhance;
  c.vdOrientation = s->vdOrientation;
  c.feederMode = (s->capabilityFlags & 0x10000) ? 1 : 0;
  c.multiPageFeeder = (s->capabilityFlags & 0x400000) ? 1 : 0;
  c.duplex = (s->capabilityFlags & 0x2000000) ? 1 : 0;
  c.showUI = (s->capabilityFlags & 0x20000) ? 0 : 1;
  c.duplexMatchDirection = s->duplexMatchDirection;
  c.descreen = s->descreen;
  c.autoCrop = s->autoCrop;
  if (DSIdentityAddr) {
    const TW_STR32& product = DSIdentityAddr->ProductName;
    const size_t n = std::min<size_t>(product[0], sizeof product - 1);
    c.reserved2[0] = static_cast<uint8_t>(n);
    std::memcpy(c.reserved2 + 1, product + 1, n);
  }
  if (c.autoCrop != 0) gIsDoAutoCrop = 1;
  return 0;
}

int16_t xSetCapAndExtendedCaps() {
  if (!GlobalsAddr || !GlobalsAddr->acquisition) return -50;
  TWContextRecord& g = *GlobalsAddr;
  const AcquireSetting& c = *static_cast<const AcquireSetting*>(g.acquisition);
  TWSetDSCapability(CAP_XFERCOUNT, static_cast<TW_UINT16>(g.imagesLeft));
  TWSetDSCapability(ICAP_UNITS, 0);
  uint8_t listed = 0;
  TWGetDSCapability(CAP_EXTENDEDCAPS, ICAP_XFERMECH, &listed);
  if (listed)
    g.xferMechExtended = 1;
  else
    TWSetDSCapability(ICAP_XFERMECH, 2);
  listed = 0;
  TWGetDSCapability(CAP_EXTENDEDCAPS, ICAP_PIXELFLAVOR, &listed);
  if (listed)
    g.pixelFlavorExtended = 1;
  else
    TWSetDSCapability(ICAP_PIXELFLAVOR, 0);
  g.vendorIndex = xGetDriverIndex();
  bool vendorOn = false;
  {
    Answer a(0x803B, TWON_DONTCARE16);
    TW_UINT32 v = 0;
    vendorOn = a.get(MSG_GETCURRENT) == TWRC_SUCCESS && GetOneValue(&a.cap, nullptr, &v) == 0 &&
               static_cast<uint16_t>(v) == 1;
  }
  if (gIsADF && g.vendorIndex != 6 && g.vendorIndex != 7) {
    const int16_t paper = FKTWIsHaveADFPaper();
    if (paper != 0 || gNoPaper == 0 || vendorOn) {
      xSetADF(1);
    } else {
      xSetADF(0);
      if (!gAutoDetect) return 10009;
    }
  }
  if (c.showUI != 1) {
    bool pixelSet = true;
    if (c.imageMode != -1) {
      pixelSet = TWSetDSCapability(ICAP_PIXELTYPE, static_cast<TW_UINT16>(c.imageMode)) == TWRC_SUCCESS;
      if (pixelSet && c.imageMode >= 1 && c.imageMode <= 3) TWSetDSCapability(ICAP_BITDEPTH, 8);
    }
    if (pixelSet) {
      sendFix(ICAP_XRESOLUTION, c.xResolution);
      sendFix(ICAP_YRESOLUTION, c.yResolution);
      sendFix(ICAP_BRIGHTNESS, c.brightness);
      sendFix(ICAP_CONTRAST, c.contrast);
      sendFix(ICAP_THRESHOLD, c.threshold);
      if (gIsMPF) xSetMPF();
      if (c.areaTop != 0 || c.areaLeft != 0 || c.areaBottom != 0 || c.areaRight != 0) {
        TW_IMAGELAYOUT layout{};
        layout.Frame = {fixOfThousandths(c.areaLeft), fixOfThousandths(c.areaTop), fixOfThousandths(c.areaRight),
                        fixOfThousandths(c.areaBottom)};
        layout.DocumentNumber = layout.PageNumber = layout.FrameNumber = 1;
        TWMessageDS(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout);
        TWSetDSCapabilityBool(0x800A, static_cast<TW_UINT16>(c.vdDescreen));
        TWSetDSCapability(0x8020, 0);
        TWSetDSCapabilityBool(0x800E, static_cast<TW_UINT16>(c.vdUnSharp));
        TWSetDSCapability(0x8024, 1);
        TWSetDSCapability(0x8043, static_cast<TW_UINT16>(c.vdTextEnhance));
        TWSetDSCapability(ICAP_ORIENTATION, static_cast<TW_UINT16>(c.vdOrientation));
      }
    }
  }
  uint16_t ids[256], values[256];
  int16_t pairs = 0;
  if (FKTWPlusGetCapValueList(ids, values, &pairs) == 0) {
    TW_UINT16 type = TWTY_UINT16;
    for (int16_t i = 0; i < std::min<int16_t>(pairs, 256); ++i) {
      Answer a(ids[i], TWON_DONTCARE16);
      if (a.get() != TWRC_SUCCESS || !a.cap.hContainer) continue;
      if (a.cap.ConType == TWON_ONEVALUE || a.cap.ConType == TWON_RANGE || a.cap.ConType == TWON_ENUMERATION ||
          a.cap.ConType == TWON_ARRAY)
        std::memcpy(&type, a.cap.hContainer, sizeof type);  // every container starts with its item type
      sendOneValue(ids[i], type, values[i]);
    }
  }
  uint16_t kinds[256];
  void* records[256];
  int16_t blocks = 0;
  const int16_t status = FKTWPlusGetCustomDataList(kinds, records, &blocks);
  for (int16_t i = 0; status == 0 && i < std::min<int16_t>(blocks, 256); ++i)
    TWMessageDS(DG_CONTROL, kinds[i], MSG_SET, records[i]);
  if (c.showUI == 1 && vendorOn) {
    sendFix(ICAP_YRESOLUTION, 400);
    sendFix(ICAP_XRESOLUTION, 400);
    return FKTWSetImageMode(2);
  }
  return status;
}
