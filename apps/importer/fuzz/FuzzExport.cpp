// Version 8 "Object" records from the fuzzer's bytes (types, chains of
// files and stack members in any shape, names and sound names of any kind,
// folder ids known and unknown) exported into a scratch dataBase.db. The
// export must end with no fault, write rows only for files that exist, and
// copy sounds only into the library's sound folder.
#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/ImporterUtil.h"
#include "platform/files/Files.h"

#include <sqlite3.h>
#include <cstdio>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// One record takes 8 bytes: r[0] to r[2] give the links, r[3] the type, r[4] the stack index, r[5]
// the name, r[6] the folder choice and r[7] the sound name.
constexpr std::size_t kBytesPerRecord = 8;
constexpr std::size_t kMaxRecords = 40;

// The paths are built from root, so root must stay the first member. The same names get different
// contents in the tree, its sub folder and the sound folder.
struct Scratch {
  std::string root = suite::files::makeTemporaryFolder(suite::files::temporaryFolder(), "fuzz-export");
  std::string files = root + "/tree";
  std::string ds8 = root + "/ds8";
  std::string config = root + "/config";
  Scratch() {
    suite::files::makeFolders(files + "/sub", 0755);
    suite::files::makeFolders(ds8 + "/Ds8Data/DsSound", 0755);
    for (const char* name : {"a.jpg", "b.txt", "写真"}) {
      suite::files::writeFileAtomically(files + "/" + name, std::string("x"));
      suite::files::writeFileAtomically(files + "/sub/" + name, std::string("y"));
      suite::files::writeFileAtomically(ds8 + "/Ds8Data/DsSound/" + name, std::string("s"));
    }
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    importer::SetDs8PreferencesFolder(ds8);
  }
  ~Scratch() {
    if (!root.empty()) suite::files::removeAll(root);
  }
};

// Built on the first input and shared by all later ones, so the tree and the old sounds must
// outlast each run.
Scratch& scratch() {
  static Scratch s;
  return s;
}

void removeDatabase(const std::string& main) {
  ::unlink(main.c_str());
  for (const char* e : fbl::kCompanionEndings) ::unlink((main + e).c_str());
}

// The first three names exist in both tree folders and as sounds, "sub" is a folder, and the rest
// are empty, climb out, hold a slash or match no file made here.
const char* const kNames[] = {"a.jpg", "b.txt", "写真", "sub", "", "..", "a/b", "../../config", "missing.jpg"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scratch& s = scratch();
  const std::string main = s.root + "/DsDatabase";
  const std::string library = s.config + "/dataBase.db";
  // An early return below leaves the database behind, so leftovers are cleared before each input
  // as well as after it.
  removeDatabase(main);
  suite::files::removeAll(s.config);
  FSSpec spec{};
  FSPathMakeSpec(main.c_str(), &spec);
  // Folders the process has met, so their ids resolve; and one it has not.
  FSSpec top{}, sub{};
  FSPathMakeSpec((s.files + "/a.jpg").c_str(), &top);
  FSPathMakeSpec((s.files + "/sub/a.jpg").c_str(), &sub);
  {
    // The inner block ends the manager's life before the rows are checked and the database files
    // are removed.
    importer::DsDBManager manager(spec);
    if (manager.GetOpenStatus() != fbl::errNone) return 0;
    importer::DsObjectTable& t = manager.GetDatabase().objectTable;
    const std::size_t n = std::min(size / kBytesPerRecord, kMaxRecords);
    // Gives 0, the n record numbers, or two numbers past the end; bytes from 250 up turn negative.
    // With n = 5, byte 13 gives 5, byte 7 gives 7, and byte 250 gives 2 - 1000 = -998.
    auto link = [&](std::uint8_t b) { return static_cast<std::int32_t>(b % (n + 3)) - (b >= 250 ? 1000 : 0); };
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t* r = data + i * kBytesPerRecord;
      const char* name = kNames[r[5] % std::size(kNames)];
      const FSSpec& where = (r[6] & 1) ? sub : top;
      t.SetBlank(fbl::forAdd);
      t.fileName.get_Value(fbl::forAdd)->put_String(name);
      t.specName.get_Value(fbl::forAdd)->put_String(name);
      // The length is in bytes, not characters: "写真" counts 6 in UTF-8.
      t.nameLength.get_Value(fbl::forAdd)->put_Long(static_cast<std::int32_t>(std::string(name).size()));
      // Bit 0 of r[6] picks the folder, bit 1 swaps in volume 7 and bit 2 swaps in folder id
      // 12345. A value of 5 keeps the sub folder's volume with the wrong folder id.
      t.objectRefNum.get_Value(fbl::forAdd)->put_Long((r[6] & 2) ? 7 : where.vRefNum);
      t.objectParID.get_Value(fbl::forAdd)->put_Long((r[6] & 4) ? 12345 : where.parID);
      t.nextID.get_Value(fbl::forAdd)->put_Long(link(r[0]));
      t.stackID.get_Value(fbl::forAdd)->put_Long(link(r[1]));
      t.parID.get_Value(fbl::forAdd)->put_Long(link(r[2]));
      t.fileType.get_Value(fbl::forAdd)->put_Long(r[3] % 5);
      // The signed cast lets the index go below zero: byte 255 becomes -1.
      t.stackIndex.get_Value(fbl::forAdd)->put_Long(static_cast<std::int8_t>(r[4]));
      t.audioName.get_Value(fbl::forAdd)->put_String(kNames[r[7] % std::size(kNames)]);
      t.AddRecord();
    }
    t.Flush();
    manager.ImportUBDatabaseToDs9(library);
  }
  // Rows only for files of the tree that exist; the old sounds stay.
  sqlite3* db = nullptr;
  // Opening read-only creates nothing, so an export that wrote no library simply skips the row
  // checks.
  if (sqlite3_open_v2(library.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT FilePath, AudioName FROM Object", -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) {
        const char* path = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const char* audio = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // The null test must come first, since the later tests build a string from path. The slash
        // after the folder name keeps a sibling such as "tree2" from matching.
        if (!path || std::string(path).rfind(s.files + "/", 0) != 0 || !suite::files::isRegularFile(path))
          (std::fprintf(stderr, "BAD row %s | %s\n", path ? path : "(null)", s.files.c_str()), __builtin_trap());
        if (audio && *audio && std::string(audio).rfind(s.config + "/", 0) != 0) __builtin_trap();
      }
    }
    // The statement must be finalized before the close, which would otherwise fail as busy; a null
    // statement is accepted.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  for (const char* name : {"a.jpg", "b.txt", "写真"})
    if (!suite::files::isRegularFile(s.ds8 + "/Ds8Data/DsSound/" + name)) __builtin_trap();
  removeDatabase(main);
  return 0;
}
