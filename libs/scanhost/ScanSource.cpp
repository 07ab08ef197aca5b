/*
 * Lists the library's devices, asks the caller's chooser for one and makes it the default, all
 * within one session. A record and its name are added together, so the position the chooser
 * answers also finds the record.
 */
#include "libs/scanhost/ScanSource.h"
#include "libs/scanhost/ScanSequence.h"
#include "libs/scanhost/ScannerPresence.h"

#include <array>
#include <cstdlib>
#include <memory>

namespace scanhost {

namespace {

// As many sources as the library lists at most.
constexpr std::size_t kMaxSources = 256;

// A counted (length-first) name as text.
std::string countedText(const unsigned char* name) {
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The icon data is freed first, as its pointer lives in the record.
struct FreeRecord {
  void operator()(FKDeviceRecord* r) const {
    std::free(r->iconSuite);
    std::free(r);
  }
};

}  // namespace

std::int16_t selectSource(const FKEntryPoints& fk, const SourceChooser& choose) {
  const std::int16_t status = startSession(fk);
  if (status == kSessionBusy) return status;  // another start holds the library
  if (status != 0) {
    callIf(fk.FKTerminate);
    return status;
  }
  std::array<FKDeviceRecord*, kMaxSources> records{};
  std::int16_t count = 0;
  callOr(fk.FKGetDeviceInfoList, std::int16_t{0}, records.data(), &count);
  // The library's records are ours to free.
  std::vector<std::unique_ptr<FKDeviceRecord, FreeRecord>> owned;
  std::vector<std::string> names;
  // Empty slots are skipped, so positions are those of `names`, not the library's: with slot 1
  // empty, slot 2 becomes position 1.
  for (std::int16_t i = 0; i < count && static_cast<std::size_t>(i) < kMaxSources; ++i) {
    if (!records[static_cast<std::size_t>(i)]) continue;
    owned.emplace_back(records[static_cast<std::size_t>(i)]);
    names.push_back(countedText(owned.back()->productName));
  }
  // Zeroed so that a buffer left unwritten reads as a name of length 0.
  std::array<unsigned char, sizeof(FKDeviceRecord::productName)> current{};
  callOr(fk.FKGetCurrentDevice, std::int16_t{0}, current.data());
  const int chosen = names.empty() || !choose ? -1 : choose(names, countedText(current.data()));
  // Covers -1 for a cancel and any answer beyond the list.
  if (chosen >= 0 && static_cast<std::size_t>(chosen) < names.size())
    callOr(fk.FKSetDefaultDevice, std::int16_t{0}, owned[static_cast<std::size_t>(chosen)]->productName);
  callIf(fk.FKTerminate);
  return names.empty() ? kNoScanner : std::int16_t{0};
}

}  // namespace scanhost
