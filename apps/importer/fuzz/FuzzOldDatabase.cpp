// A version 8 library built from the fuzzer's bytes (values and links of
// "Object" records, in any shape: circles, records their own parent, links
// to nothing, names too long), then every lookup and chain walk of the
// manager on every record. They must end, with no fault.
#include "apps/importer/core/DsDBManager.h"
#include "platform/files/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kBytesPerRecord = 8;
constexpr std::size_t kMaxRecords = 48;
constexpr int kObjectColumns = 36;

// A private folder for the scratch library, removed when the run ends.
struct ScratchFolder {
  std::string path = suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "fuzz-olddb");
  ~ScratchFolder() {
    if (!path.empty()) suite::files::removeAll(path);
  }
};

std::string scratchFile() {
  static ScratchFolder folder;
  return folder.path + "/DsDatabase";
}

void removeDatabase(const std::string& main) {
  ::unlink(main.c_str());
  for (const char* e : fbl::kCompanionEndings) ::unlink((main + e).c_str());
}

const char16_t* const kNames[] = {u"a.jpg", u"A.jpg", u"写真", u"Caf\u0065\u0301", u"", u"..", u"a/b", u"\xD800x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string main = scratchFile();
  removeDatabase(main);
  FSSpec spec{};
  FSPathMakeSpec(main.c_str(), &spec);
  {
    importer::DsDBManager manager(spec);
    if (manager.GetOpenStatus() != fbl::errNone) return 0;
    importer::DsObjectTable& t = manager.GetDatabase().objectTable;
    std::size_t n = std::min(size / kBytesPerRecord, kMaxRecords);
    auto link = [&](std::uint8_t b) { return static_cast<std::int32_t>(b % (n + 3)) - (b >= 250 ? 1000 : 0); };
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t* r = data + i * kBytesPerRecord;
      t.SetBlank(fbl::forAdd);
      t.fileName.get_Value(fbl::forAdd)->put_String(kNames[r[6] % std::size(kNames)]);
      t.parID.get_Value(fbl::forAdd)->put_Long(link(r[0]));
      t.nextID.get_Value(fbl::forAdd)->put_Long(link(r[1]));
      t.stackID.get_Value(fbl::forAdd)->put_Long(link(r[2]));
      t.fileType.get_Value(fbl::forAdd)->put_Long(r[3] % 4);
      t.nameLength.get_Value(fbl::forAdd)->put_Long(static_cast<std::int16_t>(r[4] | (r[5] << 8)));
      t.specName.get_Value(fbl::forAdd)->put_String(kNames[r[7] % std::size(kNames)]);
      t.stackIndex.get_Value(fbl::forAdd)->put_Long(r[7] >> 4);
      t.AddRecord();
    }
    t.Flush();
    // Deleting a record the input names leaves links into nothing.
    if (n > 0 && data[0] % 3 == 0) t.DeleteRecord(static_cast<fbl::REC_ID>(1 + data[1] % n));
    for (fbl::REC_ID id = 0; id <= n + 2; ++id) {
      manager.GetEndIDinFolder(id);
      manager.GetLastStackID(id);
      manager.GetFirstStackID(id);
      manager.GetFilesInFolder(id);
      importer::HFSUniStr255 name;
      manager.GetNameFieldInfoInOldObject(id, name);
      if (name.length > importer::kHFSUniStrMax) __builtin_trap();
      for (int column = 1; column <= kObjectColumns; ++column)
        manager.SearchRecordinObjectByField(column, static_cast<std::int32_t>(id));
      manager.SearchRecordInObjectByName(spec, importer::MakeHFSUniStr(kNames[id % std::size(kNames)]));
    }
    manager.SearchRecordInObject(spec);
  }
  removeDatabase(main);
  return 0;
}
