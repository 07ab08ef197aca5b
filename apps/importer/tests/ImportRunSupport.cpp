/*
 * Sets up old libraries, runs the importer on them and reads back what it left on disk. A test
 * first writes a library or dump from a JSON description, may take a snapshot of the user's
 * folders, then runs the program and compares alerts, rows and a second snapshot. Environment
 * variables and files in the sandbox link these steps, so the sandbox must exist before the path
 * helpers are used. Programs started without waiting are the caller's to end.
 */
#include "apps/importer/tests/ImportRunSupport.h"

#include "platform/files/Files.h"
#include "tools/oldlibrary/OldLibrary.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <spawn.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

extern char** environ;

namespace fs = std::filesystem;

namespace importtest {

namespace {

oldlibrary::Request requestFor(const QJsonObject& description, const std::string& library) {
  oldlibrary::Request request;
  request.descriptionJson = QJsonDocument(description).toJson().toStdString();
  request.library = library;
  request.foreignIds = foreignIds();
  return request;
}
}  // namespace

// A failed write is a non-fatal test failure, so the call still returns; a manifest that is not
// valid JSON comes back as an empty object.
QJsonObject makeLibrary(const QJsonObject& description, const std::string& library) {
  std::string manifest, error;
  EXPECT_TRUE(oldlibrary::MakeLibrary(requestFor(description, library), manifest, error)) << error;
  return QJsonDocument::fromJson(QByteArray::fromStdString(manifest)).object();
}

QJsonObject makeDump(const QJsonObject& description) {
  std::string manifest, error;
  EXPECT_TRUE(oldlibrary::MakeDump(requestFor(description, {}), manifest, error)) << error;
  return QJsonDocument::fromJson(QByteArray::fromStdString(manifest)).object();
}

QJsonObject makeLibraryWithConfig(const QJsonObject& description, const std::string& config) {
  // Copied into a string before the variable is set, because setenv may invalidate the pointer
  // getenv returned.
  const std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  suite::files::makeFolders(config, 0755);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  QJsonObject manifest = makeLibrary(description);
  ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  return manifest;
}

// These paths are worked out on each call and not kept, since one test may go through several
// sandboxes.
std::string prefs() { return suite::files::preferencesFolder(); }
std::string ds8Folder() { return prefs() + "/Dossimo Preferences/Ds8UBPreferences"; }
std::string libraryDb() { return prefs() + "/Dossimo Preferences/Ds9/DsSetting/DataBase/dataBase.db"; }
std::string soundsFolder() { return prefs() + "/Dossimo Preferences/Ds9/DsSetting/Data/Sounds"; }

// A missing root gives an empty map, so a folder absent both before and after compares equal,
// while one created in between shows up as a difference.
Snapshot snapshot(const std::string& root) {
  Snapshot out;
  std::error_code ec;
  if (!fs::exists(root, ec)) return out;
  auto note = [&](const fs::path& p) {
    // lstat describes a symbolic link itself and not its target, so a link is noted with its own
    // time and no bytes.
    struct stat st{};
    if (::lstat(p.c_str(), &st) != 0) return;
    Entry e;
    e.folder = S_ISDIR(st.st_mode);
    e.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (S_ISREG(st.st_mode)) suite::files::readFile(p.string(), e.bytes);
    out[p.string()] = e;
  };
  // The walk below does not yield the root, so it is noted here. This also lets a single file,
  // such as the control file, be given as the root.
  note(root);
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    note(it->path());
  return out;
}

// Both names link to one program, which picks its signature from the name it was started under.
// create_symlink throws when the link exists, so call this once per sandbox.
std::string makeDoublePrefix(const suite::test::Sandbox& sandbox) {
  const std::string prefix = sandbox.path("prefix");
  const std::string build = suite::test::buildDir();
  fs::create_directories(prefix + "/bin");
  const std::string helper = build + "/tests/importer_helper_double";
  fs::create_symlink(helper, prefix + "/bin/ImportDsOldData");
  fs::create_symlink(helper, prefix + "/bin/PpcDbImporter");
  fs::create_symlink(build + "/share", prefix + "/share");
  fs::create_symlink(build + "/lib", prefix + "/lib");
  return prefix;
}

ImporterRun runImporter(const suite::test::Sandbox& sandbox, std::map<std::string, std::string> env,
                std::chrono::milliseconds timeout) {
  const std::string script = sandbox.path("alerts");
  suite::files::writeFileAtomically(script, std::string());
  // The importer may run twice in one sandbox; without this, alerts of the first run could be
  // counted again.
  std::remove((script + ".log").c_str());
  env["IMPORTDSOLDDATA_ALERT_SCRIPT"] = script;
  env["QT_QPA_PLATFORM"] = "offscreen";
  ImporterRun run;
  run.result = suite::test::runProgram(suite::test::buildDir() + "/bin/ImportDsOldData", {}, env, timeout);
  // One alert a line, "<title key>|<message key>"; a message of several
  // lines goes on until the next alert's line.
  std::ifstream in(script + ".log");
  for (std::string line; std::getline(in, line);) {
    const std::size_t bar = line.find('|');
    const bool starts = line.rfind("Alert", 0) == 0 && bar != std::string::npos;
    // The first line opens an entry whatever it looks like, so messages.back() is never called on
    // an empty vector. "Alert5009|a" followed by "b" gives one alert with the message "a\nb".
    if (starts || run.alerts.empty()) {
      run.alerts.push_back(line.substr(0, bar));
      run.messages.push_back(bar == std::string::npos ? std::string() : line.substr(bar + 1));
    } else {
      run.messages.back() += "\n" + line;
    }
  }
  return run;
}

// A database that cannot be opened or queried gives no rows, just as an empty table does; a test
// that cares about the difference must check for the file itself.
std::vector<Row> readRows(const std::string& db) {
  std::vector<Row> rows;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it has to be closed too.
    sqlite3_close(h);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  const char* sql =
      "SELECT RecID, FilePath, FolderPath, CurrentStackIndex, StackID, NextID, FirstIDInFolder, AudioName "
      "FROM Object ORDER BY RecID";
  if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
    auto text = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
      Row r;
      r.recId = sqlite3_column_int(st, 0);
      r.filePath = text(1);
      r.folderPath = text(2);
      r.currentStackIndex = sqlite3_column_int(st, 3);
      r.stackID = sqlite3_column_int(st, 4);
      r.nextID = sqlite3_column_int(st, 5);
      r.firstInFolder = sqlite3_column_int(st, 6);
      r.audioName = text(7);
      rows.push_back(r);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return rows;
}

// Follows the links between rows instead of their order in the table, starting at the folder's
// flagged row. Without such a row the result is empty. The map holds pointers into rows, which
// must stay unchanged meanwhile.
std::vector<std::pair<std::string, int>> folderOrder(const std::vector<Row>& rows, const std::string& folder) {
  std::map<int, const Row*> byId;
  const Row* first = nullptr;
  for (const Row& r : rows)
    if (r.folderPath == folder) {
      byId[r.recId] = &r;
      if (r.firstInFolder == 1) first = &r;
    }
  std::vector<std::pair<std::string, int>> out;
  std::set<int> seen;
  // Each record is entered in seen once, so links that form a circle end the walk instead of
  // looping forever.
  for (const Row* r = first; r && seen.insert(r->recId).second;) {
    if (r->stackID != -1 || r->currentStackIndex != -1) {
      // A stack: its members through StackID, the current index on the first.
      const int current = r->currentStackIndex;
      // For a stack i2, i3, i4 with index 2 on i2, this adds all three names, each with 2. r stays
      // on i2, so the walk goes on from the first member's NextID.
      for (const Row* m = r; m;) {
        out.emplace_back(suite::files::fileName(m->filePath), current);
        auto next = byId.find(m->stackID);
        m = next == byId.end() || m->stackID == -1 || !seen.insert(next->first).second ? nullptr : next->second;
      }
    } else {
      out.emplace_back(suite::files::fileName(r->filePath), -1);
    }
    auto next = byId.find(r->nextID);
    // A link to a record outside this folder adds an entry of its own, so a broken chain cannot
    // pass for one that ended properly at -1.
    if (next == byId.end() && r->nextID != -1) out.emplace_back("dangling NextID " + std::to_string(r->nextID), 0);
    r = next == byId.end() ? nullptr : next->second;
  }
  return out;
}

pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  envText.insert(envText.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  // Pointers are taken only once envText is complete, since growing the vector could move the
  // strings. Both text vectors must live until the spawn call.
  for (std::string& kv : envText) envp.push_back(kv.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno. Callers must check for 0 before
  // using the pid: kill with 0 signals the caller's whole process group.
  return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : 0;
}

std::vector<pid_t> doublePids(const std::string& log) {
  std::vector<pid_t> pids;
  // A log that was never created yields no lines and so no pids.
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("pid ", 0) == 0) pids.push_back(static_cast<pid_t>(std::atol(line.c_str() + 4)));
  return pids;
}

// The importer starts the doubles, so they are not the test's children and cannot be waited for
// here. The result of kill is ignored because a double may already have quit.
void endDoubles(const std::string& log) {
  for (pid_t pid : doublePids(log)) ::kill(pid, SIGKILL);
}

}  // namespace importtest
