// The library database's safety net: the flag that tells whether the last
// run ended normally, the backup copy taken at each normal quit, and the
// restore of that copy after a run that ended badly.
//
// A restore never replaces a sound database: a database that opens and
// passes SQLite's integrity check holds everything committed up to the
// crash, which is newer than the backup. Copies go to a temporary file in
// the target's folder first and are renamed into place, so a crash in the
// middle never leaves a half-written database or backup.
#pragma once

#include <string>

class DsCrashRecovery {
 public:
  // The values of "normallyExit".
  static constexpr const char* kRunning = "0";
  static constexpr const char* kEndedNormally = "1";

  enum class FlagState { missing, running, endedNormally };
  // What the flag file says (missing also for a file that is no dictionary).
  static FlagState readFlag(const std::string& flagFile);
  // Start of a run: "normallyExit" = "0", other keys of a readable
  // dictionary kept. Atomic. False when it could not be written.
  static bool markRunStarted(const std::string& flagFile);
  // Normal quit: a new dictionary {"normallyExit": "1"}. Atomic.
  static bool markRunEnded(const std::string& flagFile);

  // True when the file opens as an SQLite database (a hot journal left by a
  // crash is rolled back first, as any open does) and passes
  // "pragma integrity_check". A missing file is not sound.
  static bool isDatabaseSound(const std::string& databaseFile);

  // Copies `from` to `to` through a temporary file beside `to` and a rename.
  // False (and `to` untouched) on any failure, or when `from` is no regular file.
  static bool copyReplacing(const std::string& from, const std::string& to);

  enum class Outcome { notNeeded, keptSoundDatabase, restored, noUsableBackup, failed };
  // The recovery after a run that ended badly: replaces the live database
  // by the backup only when the live one is missing or damaged and the
  // backup is a sound database. A restored database loses the journal files
  // of the damaged one (they belong to it, not to the backup).
  static Outcome restoreIfDamaged(const std::string& databaseFile, const std::string& backupFile);

  // The backup at a normal quit (database closed): the live file copied over
  // the old backup. False when the backup folder is missing or the copy failed.
  static bool backupDatabase(const std::string& databaseFile, const std::string& backupFile);
};
