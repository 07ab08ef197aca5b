// Stamp and annotation records from the fuzzer's bytes (any kinds, any
// names, data of any length, picture locations of any kind) written through
// CreateOneStampToDB and CreateAnnotation into a scratch library and read
// back: what was stored comes back, and no file is written outside the
// stamp picture folder.
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

struct Scratch {
  std::string root = suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "fuzz-records");
  Scratch() {
    suite::files::makeFolders(root + "/ds8", 0755);
    importer::SetDs8PreferencesFolder(root + "/ds8");
  }
  ~Scratch() {
    if (!root.empty()) suite::files::removeAll(root);
  }
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

void removeDatabase(const std::string& main) {
  ::unlink(main.c_str());
  for (const char* e : fbl::kCompanionEndings) ::unlink((main + e).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scratch& s = scratch();
  const std::string main = s.root + "/DsDatabase";
  removeDatabase(main);
  FSSpec spec{};
  FSPathMakeSpec(main.c_str(), &spec);
  {
    importer::DsDBManager m(spec);
    if (!m.IsOpen()) return 0;
    std::size_t at = 0;
    // Stamps: 352 bytes and a data length byte, then the data.
    importer::DsStampInfo stamp;
    if (size - at >= importer::kStampInfoSize + 1 &&
        importer::ParseStampInfo({data + at, importer::kStampInfoSize}, stamp)) {
      at += importer::kStampInfoSize;
      const std::size_t wanted = data[at++];
      const std::size_t n = std::min(wanted, size - at);
      stamp.stampData = std::vector<std::uint8_t>(data + at, data + at + n);
      at += n;
      const fbl::REC_ID id = m.CreateOneStampToDB(stamp, true);
      importer::DsStampInfo back;
      if (id != 0) {
        if (!m.GetOneStamp(id, &back, true)) __builtin_trap();
        if (back.stampKind != stamp.stampKind || back.stampScale != stamp.stampScale) __builtin_trap();
        if (importer::IsTextStamp(stamp.stampKind) && back.stampData != *stamp.stampData &&
            !(stamp.stampData->empty() && back.stampData && back.stampData->empty()))
          __builtin_trap();
      }
    }
    // Annotations: 52 bytes and a data length byte each, then the data.
    m.BuildDataBase();
    while (size - at >= importer::kAnnoInfoSize + 1) {
      importer::UBAnnoInfo a;
      importer::ParseAnnoInfo({data + at, importer::kAnnoInfoSize}, a);
      at += importer::kAnnoInfoSize;
      const std::size_t wanted = data[at++];
      const std::size_t n = std::min(wanted, size - at);
      if (n > 0) a.data = std::vector<std::uint8_t>(data + at, data + at + n);
      at += n;
      importer::UBAnnoInfo stored = a;
      m.CreateAnnotation(static_cast<std::int32_t>(a.fileRecID), &stored);
      auto list = m.GetFileAnnotationsInDB(static_cast<std::int32_t>(a.fileRecID));
      if (!list || list->empty() || list->back().data != stored.data || list->back().annoKind != a.annoKind)
        __builtin_trap();
    }
    m.UpdateStampTable();
    m.GetAllStampsNameForShow();
  }
  // Nothing beside the scratch folder's own entries.
  for (const char* stray : {"/../fuzz-stray", "/ds8/../../fuzz-stray"})
    if (suite::files::exists(s.root + stray)) __builtin_trap();
  removeDatabase(main);
  return 0;
}
