/*
 * Keeps a run flag in a property list, and checks, restores and backs up an SQLite file. At start,
 * readFlag has to come before markRunStarted, which overwrites what the last run left.
 * restoreIfDamaged does not read the flag: it decides from the soundness of the two files alone,
 * and the caller decides when to ask.
 */
#include "apps/dossimo/core/DsCrashRecovery.h"

#include "platform/files/Files.h"
#include "platform/plist/Plist.h"

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace plist = suite::plist;
namespace fs = std::filesystem;

DsCrashRecovery::FlagState DsCrashRecovery::readFlag(const std::string& flagFile) {
  plist::Value root;
  if (plist::readFile(flagFile, root) != plist::Status::ok) return FlagState::missing;
  const plist::Dict* dict = root.get<plist::Dict>();
  if (!dict) return FlagState::missing;
  // Only the string "0" means a run in progress (or one that crashed).
  if (const plist::Value* v = dict->find("normallyExit"); v && v->is<std::string>() && *v->get<std::string>() == kRunning)
    return FlagState::running;
  // A dictionary without the key, or with a number 0 in it, also counts as a normal end.
  return FlagState::endedNormally;
}

bool DsCrashRecovery::markRunStarted(const std::string& flagFile) {
  plist::Value root;
  plist::Dict dict;
  if (plist::readFile(flagFile, root) == plist::Status::ok)
    if (const plist::Dict* d = root.get<plist::Dict>()) dict = *d;
  dict.set("normallyExit", kRunning);
  return plist::writeFile(flagFile, plist::Value(std::move(dict))) == noErr;
}

bool DsCrashRecovery::markRunEnded(const std::string& flagFile) {
  plist::Dict dict;
  dict.set("normallyExit", kEndedNormally);
  return plist::writeFile(flagFile, plist::Value(std::move(dict))) == noErr;
}

bool DsCrashRecovery::isDatabaseSound(const std::string& databaseFile) {
  if (!suite::files::isRegularFile(databaseFile)) return false;
  sqlite3* db = nullptr;
  // Write access lets SQLite roll back a hot journal; without the create flag a missing file is
  // not made.
  if (sqlite3_open_v2(databaseFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a connection even when opening fails, and it must still be closed.
    sqlite3_close(db);
    return false;
  }
  // Waits up to five seconds for another program's lock; a check that still cannot run answers
  // false.
  sqlite3_busy_timeout(db, 5000);
  bool ok = false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "pragma integrity_check;", -1, &st, nullptr) == SQLITE_OK) {
    // One row "ok" when sound; a list of problems otherwise.
    if (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      // The second step must find no further row, so "ok" has to be the whole answer.
      ok = text && std::string(reinterpret_cast<const char*>(text)) == "ok" && sqlite3_step(st) == SQLITE_DONE;
    }
  }
  // Finalized first, since sqlite3_close refuses a connection with a live statement.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

bool DsCrashRecovery::copyReplacing(const std::string& from, const std::string& to) {
  if (!suite::files::isRegularFile(from)) return false;
  std::string bytes;
  if (suite::files::readFile(from, bytes) != noErr) return false;
  // writeFileAtomically writes a temporary file beside `to`, syncs it and renames it.
  return suite::files::writeFileAtomically(to, std::string_view(bytes), 0644) == noErr;
}

DsCrashRecovery::Outcome DsCrashRecovery::restoreIfDamaged(const std::string& databaseFile,
                                                           const std::string& backupFile) {
  if (isDatabaseSound(databaseFile)) return Outcome::keptSoundDatabase;
  // Checked before anything is removed, so an unusable backup leaves the live file and its
  // journals alone.
  if (!isDatabaseSound(backupFile)) return Outcome::noUsableBackup;
  // The damaged file's journals would be applied to the restored copy.
  std::error_code ec;
  // Done before the copy: a crash in between then cannot leave the restored file beside the old
  // journals.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(databaseFile + suffix, ec);
  return copyReplacing(backupFile, databaseFile) ? Outcome::restored : Outcome::failed;
}

bool DsCrashRecovery::backupDatabase(const std::string& databaseFile, const std::string& backupFile) {
  if (!suite::files::isDirectory(suite::files::parentPath(backupFile))) return false;
  return copyReplacing(databaseFile, backupFile);
}
