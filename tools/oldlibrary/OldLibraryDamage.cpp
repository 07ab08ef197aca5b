// Damage options of the maker of old libraries.
#include "tools/oldlibrary/OldLibraryDamage.h"

#include "apps/importer/core/DsDatabase.h"
#include "platform/files/Files.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace oldlibrary {

namespace {

// Turns an option name into one deliberate fault in a library. Options fall in two groups by when
// they can run: ApplyEngineDamage changes record fields through the caller's set callback while
// the database is open, and ApplyFileDamage rewrites bytes, deletes a companion or runs SQL on the
// closed files. Both compare the name against their own branches and return true when none
// matches, so a caller can offer every option to both in turn. False comes with an error text.
const char* kObject = importer::kObjectTableName;
const char* kAnno = importer::kAnnoTableName;

DamageValue number(std::int64_t n) {
  DamageValue v;
  v.number = n;
  return v;
}
DamageValue text(std::u16string t) {
  DamageValue v;
  v.text = std::move(t);
  return v;
}

// Guards the indexing that follows: the record lists may be shorter than an option needs. With one
// file, cyclic-next fails with "cyclic-next needs 2 files".
bool need(const std::vector<fbl::REC_ID>& ids, std::size_t count, const char* what, const std::string& option,
          std::string& error) {
  if (ids.size() >= count) return true;
  error = option + " needs " + std::to_string(count) + " " + what;
  return false;
}

// The record a stack's first member points to.
fbl::REC_ID successor(fbl::I_Database& db, fbl::REC_ID id) {
  // Returns 0 when the table or the record is not found; cyclic-stack takes 0 as "no second
  // member".
  fbl::I_Table* t = db.get_Table(kObject);
  if (!t || !t->GoToRecord(id)) return 0;
  return static_cast<fbl::REC_ID>(t->get_Field("StackID")->get_Value()->get_Long());
}

bool sql(const std::string& library, const std::string& statement, std::string& error) {
  sqlite3* db = nullptr;
  // Without the create flag, a wrong path is an error instead of a new empty database.
  bool ok = sqlite3_open_v2(library.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  // The message belongs to the connection, so it is read before the close; SQLite can hand back a
  // handle even when the open failed.
  if (!ok) error = "cannot change " + library + ": " + (db ? sqlite3_errmsg(db) : "no database");
  sqlite3_close(db);
  return ok;
}

}  // namespace

// A new option needs its name here and a branch in one of the two Apply functions.
const std::vector<std::string>& AllDamageOptions() {
  static const std::vector<std::string> options = {
      "cut-main",      "zero-main",        "missing-companion",   "field-missing",  "field-renamed",
      "field-retyped", "field-moved",      "cyclic-next",         "cyclic-stack",   "own-parent",
      "dangling-parid", "dangling-file-recid", "dangling-stamp", "namelength-300", "strings-past-n",
      "bad-names",     "odd-line-data",    "big-blob"};
  return options;
}

bool IsDamageOption(const std::string& option) {
  const auto& all = AllDamageOptions();
  return std::find(all.begin(), all.end(), option) != all.end();
}

bool ApplyEngineDamage(DamageContext& ctx, const std::string& option, std::string& error) {
  auto set = [&](const char* table, fbl::REC_ID id, const char* field, const DamageValue& v) {
    if (ctx.set(table, id, field, v)) return true;
    error = option + ": cannot change " + field;
    return false;
  };
  if (option == "cyclic-next") {
    if (!need(ctx.files, 2, "files", option, error)) return false;
    return set(kObject, ctx.files[1], "NextID", number(ctx.files[0]));
  }
  if (option == "cyclic-stack") {
    if (!need(ctx.stackFirsts, 1, "stacks", option, error)) return false;
    fbl::REC_ID first = ctx.stackFirsts[0];
    fbl::REC_ID second = successor(ctx.db, first);
    // The second member points back to the first, closing a ring of two; with no second member the
    // first points to itself.
    return set(kObject, second ? second : first, "StackID", number(first));
  }
  if (option == "own-parent") {
    if (!need(ctx.folders, 1, "folders", option, error)) return false;
    return set(kObject, ctx.folders[0], "ParID", number(ctx.folders[0]));
  }
  if (option == "dangling-parid") {
    if (!need(ctx.files, 1, "files", option, error)) return false;
    return set(kObject, ctx.files[0], "ParID", number(kDanglingID));
  }
  if (option == "dangling-file-recid") {
    if (!need(ctx.annotations, 1, "annotations", option, error)) return false;
    return set(kAnno, ctx.annotations[0], "File RecID", number(kDanglingID));
  }
  if (option == "dangling-stamp") {
    if (!need(ctx.annotations, 1, "annotations", option, error)) return false;
    return set(kAnno, ctx.annotations[0], "Stamp", number(kDanglingID));
  }
  if (option == "namelength-300") {
    if (!need(ctx.files, 1, "files", option, error)) return false;
    // Only the stored length changes; FileName keeps its text, so the two disagree.
    return set(kObject, ctx.files[0], "NameLength", number(kOverlongNameLength));
  }
  if (option == "bad-names") {
    // A path separator, the parent folder, an embedded zero and an unpaired surrogate. The
    // explicit length 12 keeps the text after the zero, which a plain literal would lose.
    const std::u16string names[] = {u"a/b.jpg", u"..", std::u16string(u"nul\0name.jpg", 12), u"bad\xD800name.jpg"};
    if (!need(ctx.files, 1, "files", option, error)) return false;
    // The index wraps when there are fewer than four files, and later names replace earlier ones:
    // with two files, the first ends with the zero name and the second with the surrogate name.
    for (std::size_t i = 0; i < std::size(names); ++i)
      if (!set(kObject, ctx.files[i % ctx.files.size()], "FileName", text(names[i]))) return false;
    return true;
  }
  if (option == "odd-line-data" || option == "big-blob") {
    if (!need(ctx.annotations, 1, "annotations", option, error)) return false;
    DamageValue v;
    v.blob.resize(option == "big-blob" ? kBigBlobBytes : kOddLineBytes);
    // A fixed pattern, so each run writes the same bytes: 1, 14, 27 and so on, wrapping at 256.
    for (std::size_t i = 0; i < v.blob.size(); ++i) v.blob[i] = static_cast<std::uint8_t>(i * 13 + 1);
    return set(kAnno, ctx.annotations[0], "Data", v);
  }
  // Also reached by misspelled names, so true does not prove that a record changed; IsDamageOption
  // tells the two apart.
  return true;
}

bool ApplyFileDamage(const std::string& library, int version, const std::string& option, std::string& error) {
  (void)version;
  if (option == "cut-main" || option == "zero-main") {
    std::string bytes;
    if (suite::files::readFile(library, bytes) != noErr) {
      error = "cannot read " + library;
      return false;
    }
    // The cut rounds down, so 4097 bytes leave 2048; zeroing keeps the file's size.
    std::string damaged = option == "cut-main" ? bytes.substr(0, bytes.size() / 2) : std::string(bytes.size(), '\0');
    std::ofstream(library, std::ios::binary | std::ios::trunc) << damaged;
    return true;
  }
  if (option == "missing-companion") {
    // A companion that does not exist is not an error here.
    std::filesystem::remove(library + fbl::kCompanionEndings[2]);
    return true;
  }
  // The layout changes: the open compares the file with the declaration.
  if (option == "field-missing")
    return sql(library,
               "ALTER TABLE \"Object\" DROP COLUMN \"Memo\"; DELETE FROM __schema WHERE tbl = 'Object' AND name = 'Memo';",
               error);
  if (option == "field-renamed")
    return sql(library,
               "ALTER TABLE \"Object\" RENAME COLUMN \"Memo\" TO \"Notes\"; UPDATE __schema SET name = 'Notes' WHERE tbl "
               "= 'Object' AND name = 'Memo';",
               error);
  // Only the declaration in __schema changes; the column and its stored texts stay as they were.
  if (option == "field-retyped")
    return sql(library, "UPDATE __schema SET type = 'long', len = 0 WHERE tbl = 'Object' AND name = 'Memo';", error);
  // Swaps positions 5 and 6, with -1 as a parking place: moving 5 straight to 6 would leave two
  // rows at 6, and the next update would move both.
  if (option == "field-moved")
    return sql(library,
               "UPDATE __schema SET pos = -1 WHERE tbl = 'Object' AND pos = 5; UPDATE __schema SET pos = 5 WHERE tbl = "
               "'Object' AND pos = 6; UPDATE __schema SET pos = 6 WHERE tbl = 'Object' AND pos = -1;",
               error);
  // Plain SQL puts 400 characters in the Memo of the lowest-numbered record whose FileType is not
  // 1. With no such record MIN gives NULL, nothing matches, and the call still succeeds.
  if (option == "strings-past-n")
    return sql(library,
               "UPDATE \"Object\" SET \"Memo\" = '" + std::string(kOverlongText, 'm') +
                   "' WHERE \"__RecID\" = (SELECT MIN(\"__RecID\") FROM \"Object\" WHERE \"FileType\" != 1);",
               error);
  return true;
}

}  // namespace oldlibrary
