// What the importer's run tests share: old libraries written by the tool,
// runs of the program (also beside a helper double), snapshots of folders,
// and the library database read back.
#pragma once

#include "apps/importer/tests/BothMachines.h"
#include "tools/testkit/Sandbox.h"

#include <QJsonObject>

#include <map>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace importtest {

// Writes the described library (its root under $HOME); `library` "" puts
// it where the old programs kept it. Fails the test on error.
QJsonObject makeLibrary(const QJsonObject& description, const std::string& library = {});
// The same with the Preferences folder pointed at `config` for the while.
QJsonObject makeLibraryWithConfig(const QJsonObject& description, const std::string& config);
// The PowerPC program's dump of the described library (as version 7), where
// that program's database lies.
QJsonObject makeDump(const QJsonObject& description);

std::string prefs();
std::string ds8Folder();      // the user's "Ds8UBPreferences"
std::string libraryDb();      // dataBase.db
std::string soundsFolder();   // the library's Sounds

// Every file and folder below `root`: bytes and modification time.
struct Entry {
  std::string bytes;
  long long mtimeNs = 0;
  bool folder = false;
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;
Snapshot snapshot(const std::string& root);

// A prefix whose bin/ holds the helper double under both helper names.
std::string makeDoublePrefix(const suite::test::Sandbox& sandbox);

struct ImporterRun {
  suite::test::RunResult result;
  std::vector<std::string> alerts;    // "Alert5004", ...
  std::vector<std::string> messages;  // each alert's message (key), lines joined by "\n"
};
// Runs bin/ImportDsOldData; `env` is added to the sandbox's.
ImporterRun runImporter(const suite::test::Sandbox& sandbox, std::map<std::string, std::string> env = {},
                std::chrono::milliseconds timeout = std::chrono::seconds(120));

// One row of "Object" in dataBase.db.
struct Row {
  int recId = 0;
  std::string filePath, folderPath, audioName;
  int currentStackIndex = 0, stackID = 0, nextID = 0, firstInFolder = 0;
};
std::vector<Row> readRows(const std::string& db);
// A folder's files in the library's order (stack members where their stack
// stands), each with its stack's current index or -1 outside a stack.
std::vector<std::pair<std::string, int>> folderOrder(const std::vector<Row>& rows, const std::string& folder);

// Starts `program` with `args`, this process's environment and `extraEnv`
// ("NAME=value" each) added, without waiting; its pid, 0 when it did not start.
pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv);

// Pids the double recorded ("pid N" lines of its log), for the test to end.
std::vector<pid_t> doublePids(const std::string& log);
void endDoubles(const std::string& log);

}  // namespace importtest
