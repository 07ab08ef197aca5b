// Fuzz target: a scripted manager whose source identities come from the
// input drives the session's source listing, both name lookups, and the
// current-source calls.
//
// Input: byte 0 the default source's index, byte 1 the entry at which the
// listing fails (255: never), byte 2 the count of identities (times 2, so
// that more than 256 sources can be asked for), then whole identities; what
// is left after them is the name looked up.
#include "libs/feedcore/FKSession.h"
#include "platform/twain/ScriptedManager.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  auto owned = std::make_unique<suite::twain::ScriptedManager>();
  auto* m = owned.get();
  m->defaultIndex = data[0];
  if (data[1] != 255) m->failListingAt = data[1];
  size_t want = static_cast<size_t>(data[2]) * 2;
  size_t at = 3;
  while (want-- > 0) {
    TW_IDENTITY id{};
    const size_t n = std::min(sizeof id, size - at);
    std::memcpy(&id, data + at, n);
    at += n;
    m->sources.push_back(id);
  }
  unsigned char name[256] = {0};
  const size_t nameLength = std::min<size_t>(size - at, 255);
  name[0] = static_cast<unsigned char>(nameLength);
  std::memcpy(name + 1, data + at, nameLength);
  char cname[256] = {0};
  std::memcpy(cname, data + at, nameLength);

  auto previous = suite::twain::installManager(std::move(owned));
  initValue(nullptr);
  if (FKIntialize() == 0) {
    FKDeviceRecord* records[FK_MAX_SOURCES] = {};
    int16_t count = 0;
    if (FKGetDeviceInfoList(records, &count) == 0)
      for (int16_t i = 0; i < count; ++i) {
        std::free(records[i]->iconSuite);
        std::free(records[i]);
      }
    FKTWAINSetting* s = gFKTWSettingPtr;
    FKUtlFindMaxSimilarDriverIndex(s->sourceFileNames, s->sourceCount, name);
    FKUtlFindDriverIndex(reinterpret_cast<const void* const*>(s->productNames), s->sourceCount, name, 1);
    FKUtlFindDriverIndex(reinterpret_cast<const void* const*>(s->sourceFileNames), s->sourceCount, cname, 0);
    FKSetCurrentDevice(name);
    FKSetDefaultDevice(name);
    unsigned char current[256];
    FKGetCurrentDevice(current);
  }
  FKTerminate();
  deallocValue();
  suite::twain::installManager(std::move(previous));
  return 0;
}
