// Vendor extras: capability values and custom data records a caller may
// register for the next acquisition to send to the source.
#include "libs/feedcore/FeedCore.h"

#include <cstdlib>
#include <cstring>

namespace {

// Two sets of parallel arrays with room for kMaxEntries each: entry i of the ids belongs with
// entry i of the values or records, and the counts give the used length. The records in customData
// are owned here.
struct TWPlusSetting {
  int16_t capCount;
  uint16_t* capIds;
  uint16_t* capValues;
  int16_t customCount;
  uint16_t* customIds;
  void** customData;
};

TWPlusSetting* pTWPlusSetting = nullptr;
bool gPlusOpen = false;

constexpr int16_t kMaxEntries = 256;
constexpr uint16_t kCustomBase = 0x8000;

#pragma pack(push, 2)
// Two-byte packing drops the tail padding: the fields take 22 bytes, which four-byte alignment
// would round up to 24.
struct AutoExposureRecord {
  uint32_t a;
  int16_t b, c, d, e;
  uint16_t f, g;
  uint32_t reserved;  // always 0
  uint16_t h;
};
#pragma pack(pop)

// Takes ownership of record either way: it is kept until FKTWPlusTerminate, or freed when the list
// is full, so callers must not touch it afterwards. Callers test gPlusOpen first, which ensures
// the lists exist.
int16_t appendCustom(uint16_t kind, void* record) {
  // The lists hold 256 records; a further one is refused rather than written
  // past the end of the arrays.
  if (pTWPlusSetting->customCount >= kMaxEntries) {
    std::free(record);
    return -108;
  }
  const int16_t i = pTWPlusSetting->customCount++;
  // Kind 1 is stored as 0x8001 and kind 2 as 0x8002; FKTWPlusGetCustomDataList takes the base off
  // again.
  pTWPlusSetting->customIds[i] = static_cast<uint16_t>(kCustomBase + kind);
  pTWPlusSetting->customData[i] = record;
  return 0;
}

}  // namespace

extern "C" {

// A repeat call keeps the entries already registered, since the lists are built only while the
// pointer is null.
int16_t FKTWPlusIntialize() {
  if (!pTWPlusSetting) {
    auto* s = static_cast<TWPlusSetting*>(std::calloc(1, sizeof(TWPlusSetting)));
    if (!s) return -108;
    s->capIds = static_cast<uint16_t*>(std::calloc(kMaxEntries, sizeof(uint16_t)));
    s->capValues = static_cast<uint16_t*>(std::calloc(kMaxEntries, sizeof(uint16_t)));
    s->customIds = static_cast<uint16_t*>(std::calloc(kMaxEntries, sizeof(uint16_t)));
    s->customData = static_cast<void**>(std::calloc(kMaxEntries, sizeof(void*)));
    // One failed allocation undoes them all; free accepts the null ones. The global is set only
    // after this test, so it never points at half-built lists.
    if (!s->capIds || !s->capValues || !s->customIds || !s->customData) {
      std::free(s->capIds);
      std::free(s->capValues);
      std::free(s->customIds);
      std::free(s->customData);
      std::free(s);
      return -108;
    }
    pTWPlusSetting = s;
  }
  gPlusOpen = true;
  return 0;
}

void FKTWPlusTerminate() {
  if (pTWPlusSetting) {
    // The records go first, while the array holding their pointers still exists.
    for (int16_t i = 0; i < pTWPlusSetting->customCount; ++i) std::free(pTWPlusSetting->customData[i]);
    std::free(pTWPlusSetting->capIds);
    std::free(pTWPlusSetting->capValues);
    std::free(pTWPlusSetting->customIds);
    std::free(pTWPlusSetting->customData);
    std::free(pTWPlusSetting);
    pTWPlusSetting = nullptr;
  }
  gPlusOpen = false;
}

// Appends without looking for an earlier entry, so a capability added twice is listed twice. Kind
// 1 adds the base to the id, 0x0012 becoming 0x8012; kind 0 stores it as given.
int16_t FKTWPlusAddCapValue(uint16_t capability, uint16_t value, int16_t kind) {
  if (!gPlusOpen || kind < 0 || kind > 1) return -50;
  if (pTWPlusSetting->capCount >= kMaxEntries) return -108;
  const int16_t i = pTWPlusSetting->capCount++;
  pTWPlusSetting->capIds[i] = kind == 1 ? static_cast<uint16_t>(kCustomBase + capability) : capability;
  pTWPlusSetting->capValues[i] = value;
  return 0;
}

int16_t FKTWPlusAddAutoExposure(uint32_t a, int16_t b, int16_t c, int16_t d, int16_t e, uint16_t f, uint16_t g,
                                uint32_t, uint16_t h) {
  if (!gPlusOpen) return -50;
  auto* r = static_cast<AutoExposureRecord*>(std::calloc(1, sizeof(AutoExposureRecord)));
  if (!r) return -50;
  *r = AutoExposureRecord{a, b, c, d, e, f, g, 0, h};
  return appendCustom(1, r);
}

int16_t FKTWPlusAddRGBMatrix(const uint32_t* matrix) {
  if (!gPlusOpen || !matrix) return -50;
  auto* r = static_cast<uint32_t*>(std::calloc(9, sizeof(uint32_t)));
  if (!r) return -108;
  // The nine values are copied, so the caller may reuse its matrix after the call.
  std::memcpy(r, matrix, 9 * sizeof(uint32_t));
  return appendCustom(2, r);
}

// Both arrays need room for the current count, at most 256. Ids of kind 1 come out with the base
// still added.
int16_t FKTWPlusGetCapValueList(uint16_t* ids, uint16_t* values, int16_t* count) {
  if (!ids || !values || !count) return -50;
  if (!gPlusOpen) return 0;
  std::memcpy(ids, pTWPlusSetting->capIds, pTWPlusSetting->capCount * sizeof(uint16_t));
  std::memcpy(values, pTWPlusSetting->capValues, pTWPlusSetting->capCount * sizeof(uint16_t));
  *count = pTWPlusSetting->capCount;
  return 0;
}

// The record pointers are lent, not copied: the caller must not free them, and they dangle after
// FKTWPlusTerminate.
int16_t FKTWPlusGetCustomDataList(uint16_t* kinds, void** records, int16_t* count) {
  if (!kinds || !records || !count) return -50;
  if (!gPlusOpen) return 0;
  for (int16_t i = 0; i < pTWPlusSetting->customCount; ++i) {
    kinds[i] = static_cast<uint16_t>(pTWPlusSetting->customIds[i] - kCustomBase);
    records[i] = pTWPlusSetting->customData[i];
  }
  *count = pTWPlusSetting->customCount;
  return 0;
}

// Hands out the addresses of the live fields, so later additions show through them until
// FKTWPlusTerminate frees the block. A null argument is skipped.
int16_t FKTWPlusGetCapValueAddr(uint16_t*** ids, uint16_t*** values, int16_t** count) {
  if (!gPlusOpen) return -50;
  if (ids) *ids = &pTWPlusSetting->capIds;
  if (values) *values = &pTWPlusSetting->capValues;
  if (count) *count = &pTWPlusSetting->capCount;
  return 0;
}

int16_t FKTWPlusGetCustomDataAddr(uint16_t*** ids, void**** records, int16_t** count) {
  if (!gPlusOpen) return -50;
  if (ids) *ids = &pTWPlusSetting->customIds;
  if (records) *records = &pTWPlusSetting->customData;
  if (count) *count = &pTWPlusSetting->customCount;
  return 0;
}

}  // extern "C"
