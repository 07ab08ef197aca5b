// The importer run as a user runs it: a version 8 library carried into
// dataBase.db with its folders' order, stacks and sound memos; the start-up
// decision over the control file and the helpers (a double stands in for
// them); the user's old folders untouched in every case.
#include "apps/importer/tests/ImportRunSupport.h"

#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/core/DsDatabase.h"
#include "apps/importer/core/HelperRequest.h"
#include "apps/importer/core/ImportReport.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Comments.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/events/AppleEvent.h"
#include "platform/events/Descriptor.h"
#include "platform/events/Send.h"
#include "platform/process/Process.h"
#include "tools/oldlibrary/OldLibrary.h"
#include "tools/testkit/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sqlite3.h>
#include <tuple>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;
using namespace importtest;

namespace {

QJsonObject file(const char* name, const char* kind, const char* sound = nullptr) {
  QJsonObject f{{"name", name}, {"kind", kind}};
  if (sound) f["sound"] = sound;
  return f;
}

// 4 folders two levels deep, 25 files, a 3-file stack showing its third
// file, a 2-file stack, 3 sound memos (two of one name).
QJsonObject proofLibrary() {
  QJsonObject invoices{
      {"name", "Invoices"},
      {"files", QJsonArray{file("i1.pdf", "pdf"), file("i2.jpg", "jpeg"), file("i3.jpg", "jpeg"),
                           file("i4.tif", "tiff"), file("i5.txt", "text"), file("i6.pdf", "pdf")}},
      {"stacks", QJsonArray{QJsonObject{{"members", QJsonArray{"i2.jpg", "i3.jpg", "i4.tif"}}, {"current", 3}}}}};
  QJsonObject office{{"name", "Office"},
                     {"files", QJsonArray{file("o1.jpg", "jpeg", "memo.aiff"), file("o2.tif", "tiff"),
                                          file("o3.pdf", "pdf"), file("o4.txt", "text"), file("o5.jpg", "jpeg"),
                                          file("o6.txt", "text", "call.aiff")}},
                     {"folders", QJsonArray{invoices}}};
  QJsonObject photos{
      {"name", "Photos"},
      {"files", QJsonArray{file("p1.jpg", "jpeg"), file("p2.jpg", "jpeg"), file("p3.jpg", "jpeg"),
                           file("p4.tif", "tiff"), file("p5.jpg", "jpeg"), file("p6.pdf", "pdf")}},
      {"stacks", QJsonArray{QJsonObject{{"members", QJsonArray{"p3.jpg", "p4.tif"}}, {"current", 1}}}}};
  QJsonObject home{{"name", "Home"},
                   {"files", QJsonArray{file("h1.txt", "text"), file("h2.jpg", "jpeg", "memo.aiff"),
                                        file("h3.pdf", "pdf"), file("h4.tif", "tiff"), file("h5.txt", "text"),
                                        file("h6.jpg", "jpeg"), file("h7.pdf", "pdf")}},
                   {"folders", QJsonArray{photos}}};
  return QJsonObject{{"version", 8}, {"root", "OldLibrary"}, {"volumeRecords", true},
                     {"folders", QJsonArray{office, home}}};
}

// A small library of either version.
QJsonObject smallLibrary(int version, const char* root) {
  QJsonObject f{{"name", "Files"}, {"files", QJsonArray{file("a.jpg", "jpeg"), file("b.txt", "text")}}};
  return QJsonObject{{"version", version}, {"root", root}, {"volumeRecords", true}, {"folders", QJsonArray{f}}};
}

std::string folderOf(const suite::test::Sandbox& s, const std::string& rel) {
  return fs::canonical(s.home() + "/" + rel).string();
}

}  // namespace

class ImportRunTest : public importtest::BothMachinesTest {};
IMPORT_TESTS_ON_BOTH_MACHINES(ImportRunTest);

TEST_P(ImportRunTest, VersionEightLibraryBecomesTheLibraryDatabase) {
  const QJsonObject manifest = makeLibrary(proofLibrary());
  const Snapshot ds8Before = snapshot(ds8Folder());
  const Snapshot filesBefore = snapshot(sandbox.home() + "/OldLibrary");
  ASSERT_FALSE(ds8Before.empty());

  ImporterRun run = runImporter(sandbox);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_TRUE(run.alerts.empty()) << (run.messages.empty() ? "" : run.messages[0]);

  const std::vector<Row> rows = readRows(libraryDb());
  int files = 0;
  for (const QJsonValue& f : manifest["files"].toArray())
    if (f["kind"].toString() != "folder") ++files;
  EXPECT_EQ(files, 25);
  EXPECT_EQ(rows.size(), 25u);

  using Order = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(folderOrder(rows, folderOf(sandbox, "OldLibrary/Office")),
            (Order{{"o1.jpg", -1}, {"o2.tif", -1}, {"o3.pdf", -1}, {"o4.txt", -1}, {"o5.jpg", -1}, {"o6.txt", -1}}));
  EXPECT_EQ(folderOrder(rows, folderOf(sandbox, "OldLibrary/Office/Invoices")),
            (Order{{"i1.pdf", -1}, {"i2.jpg", 2}, {"i3.jpg", 2}, {"i4.tif", 2}, {"i5.txt", -1}, {"i6.pdf", -1}}));
  EXPECT_EQ(folderOrder(rows, folderOf(sandbox, "OldLibrary/Home")),
            (Order{{"h1.txt", -1}, {"h2.jpg", -1}, {"h3.pdf", -1}, {"h4.tif", -1}, {"h5.txt", -1}, {"h6.jpg", -1},
                   {"h7.pdf", -1}}));
  EXPECT_EQ(folderOrder(rows, folderOf(sandbox, "OldLibrary/Home/Photos")),
            (Order{{"p1.jpg", -1}, {"p2.jpg", -1}, {"p3.jpg", 0}, {"p4.tif", 0}, {"p5.jpg", -1}, {"p6.pdf", -1}}));

  // Each folder's chain starts at one flagged row (folderOrder also ends
  // each chain at NextID -1, else it names the dangling link).
  for (const char* folder : {"OldLibrary/Office", "OldLibrary/Office/Invoices", "OldLibrary/Home", "OldLibrary/Home/Photos"}) {
    int firsts = 0;
    for (const Row& r : rows) firsts += r.folderPath == folderOf(sandbox, folder) && r.firstInFolder == 1;
    EXPECT_EQ(firsts, 1) << folder;
  }
  // Every path is the file's own, plain and normalised.
  for (const Row& r : rows) {
    EXPECT_EQ(r.filePath, suite::files::normalizePath(r.filePath));
    EXPECT_TRUE(fs::exists(r.filePath)) << r.filePath;
    EXPECT_EQ(r.folderPath, suite::files::parentPath(r.filePath));
  }

  // Sound memos: copied, the second of one name with "_1".
  std::map<std::string, std::string> audio;
  for (const Row& r : rows)
    if (!r.audioName.empty()) audio[suite::files::fileName(r.filePath)] = r.audioName;
  EXPECT_EQ(audio, (std::map<std::string, std::string>{{"o1.jpg", soundsFolder() + "/memo.aiff"},
                                                       {"o6.txt", soundsFolder() + "/call.aiff"},
                                                       {"h2.jpg", soundsFolder() + "/memo_1.aiff"}}));
  for (const auto& [name, path] : audio) EXPECT_TRUE(fs::is_regular_file(path)) << path;

  // The user's old library and files are as they were, dates included.
  EXPECT_TRUE(snapshot(ds8Folder()) == ds8Before);
  const Snapshot filesAfter = snapshot(sandbox.home() + "/OldLibrary");
  ASSERT_EQ(filesAfter.size(), filesBefore.size());
  for (const auto& [path, e] : filesBefore) {
    ASSERT_TRUE(filesAfter.count(path)) << path;
    EXPECT_EQ(filesAfter.at(path).bytes, e.bytes) << path;
    EXPECT_EQ(filesAfter.at(path).mtimeNs, e.mtimeNs) << path;
  }

  // A second run changes neither the library database nor its sounds.
  const Snapshot dbBefore = snapshot(fs::path(libraryDb()).parent_path().string());
  const Snapshot soundsBefore = snapshot(soundsFolder());
  ImporterRun again = runImporter(sandbox);
  ASSERT_EQ(again.result.exitCode, 0);
  EXPECT_TRUE(snapshot(fs::path(libraryDb()).parent_path().string()) == dbBefore);
  EXPECT_TRUE(snapshot(soundsFolder()) == soundsBefore);
  EXPECT_TRUE(snapshot(ds8Folder()) == ds8Before);
}

namespace {

struct StartRow {
  const char* name;
  std::string control;        // the plist's text; "" for no file
  bool userV8 = true;         // a version 8 library of the user's
  bool damageV8 = false;      // ... lacking one of its four files
  int v7 = 0;                 // 2 universal, 1 PowerPC version 7 library
  const char* mode = "serve"; // the helper double
  bool dossimoRuns = false;
  // What follows.
  const char* request = "";   // "ubdb 70", "impd 72" or "" for none
  int rows = 0;               // library rows: 2 the helper's result, 3 the user's version 8
  bool controlKept = false;
  const char* alert = "";
  // The importer's waits for the helper: to serve, to end.
  const char* waits = "20000,20000";
};

// True once no process `pid` is left (a zombie waiting for its parent counts as gone).
bool goneWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(stat >> pidText >> name >> state) || state == "Z") return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string plistWithType(const std::string& value) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + value + "</dict></plist>\n";
}

}  // namespace

TEST_P(ImportRunTest, StartUpChoosesTheImportAndLeavesTheUsersFoldersAlone) {
  const std::string t2 = plistWithType("<key>type</key><integer>2</integer>");
  const std::vector<StartRow> table = {
      {"type 2 runs the universal helper", t2, true, false, 2, "serve", false, "ubdb 70", 2, false, ""},
      {"type 1 runs the PowerPC helper", plistWithType("<key>type</key><integer>1</integer>"), true, false, 1, "serve",
       false, "impd 72", 2, false, ""},
      {"type 0: detection", plistWithType("<key>type</key><integer>0</integer>"), true, false, 2, "serve", false, "", 3,
       true, ""},
      {"negative type: detection", plistWithType("<key>type</key><integer>-3</integer>"), true, false, 0, "serve",
       false, "", 3, true, ""},
      {"no type key: detection", plistWithType("<key>kind</key><integer>2</integer>"), true, false, 0, "serve", false,
       "", 3, true, ""},
      {"type as text: detection", plistWithType("<key>type</key><string>2</string>"), true, false, 2, "serve", false,
       "", 3, true, ""},
      {"type past 16 bits: detection", plistWithType("<key>type</key><integer>65538</integer>"), true, false, 2, "serve",
       false, "", 3, true, ""},
      {"malformed control file: detection", "<plist><dict><key>type", true, false, 0, "serve", false, "", 3, true, ""},
      {"type 9: detection, file deleted", plistWithType("<key>type</key><integer>9</integer>"), true, false, 0, "serve",
       false, "", 3, false, ""},
      {"Dossimo running: nothing", t2, true, false, 2, "serve", true, "", 0, true, "Alert5004"},
      {"version 8 lacking a file: the version 7 road", "", true, true, 2, "serve", false, "ubdb 70", 2, false, ""},
      {"both present: version 8 only", "", true, false, 2, "serve", false, "", 3, false, ""},
      {"hanging helper: alert after the time-out", t2, true, false, 2, "hang", false, "ubdb 70", 0, false, "Alert5007",
       "20000,1500"},
      {"silent helper: alert after the time-out", t2, true, false, 2, "silent", false, "", 0, false, "Alert5006",
       "1500,1500"},
  };
  for (const StartRow& row : table) {
    SCOPED_TRACE(row.name);
    suite::test::Sandbox box;
    const std::string prefix = makeDoublePrefix(box);
    QJsonObject result = smallLibrary(8, "Converted");
    makeLibraryWithConfig(result, box.path("result-config"));
    if (row.userV8) {
      QJsonObject mine = smallLibrary(8, "Mine");
      QJsonArray files = mine["folders"].toArray()[0].toObject()["files"].toArray();
      files.append(file("c.pdf", "pdf"));
      QJsonObject folder = mine["folders"].toArray()[0].toObject();
      folder["files"] = files;
      mine["folders"] = QJsonArray{folder};
      makeLibrary(mine);
      if (row.damageV8) fs::remove(ds8Folder() + "/Ds8DataBase/DsDatabase.ind");
    }
    if (row.v7 == 2) makeLibrary(smallLibrary(7, "Seven"));
    if (row.v7 == 1)
      makeLibrary(smallLibrary(7, "SevenPPC"), prefs() + "/Dossimo Preferences/Ds7DataBase/DsDatabase");
    const std::string control = prefs() + "/importType.plist";
    if (!row.control.empty()) suite::files::writeFileAtomically(control, row.control);
    ASSERT_TRUE(row.control.empty() || fs::exists(control));
    const Snapshot ds8Before = snapshot(ds8Folder());
    const Snapshot controlBefore = snapshot(control);

    std::shared_ptr<suite::events::SignatureLock> dossimo;
    if (row.dossimoRuns) dossimo = suite::process::registerProcess(suite::events::fourCC("Ds9x"), "Dossimo");
    const std::string log = box.path("double.log");
    ImporterRun run = runImporter(box, {{"SUITE_PREFIX", prefix},
                                        {"IMPORTER_DOUBLE_MODE", row.mode},
                                        {"IMPORTER_DOUBLE_LOG", log},
                                        {"IMPORTER_DOUBLE_RESULT", box.path("result-config") + "/Dossimo Preferences/Ds8UBPreferences"},
                                        {"IMPORTDSOLDDATA_HELPER_WAITS", row.waits}});
    if (std::string(row.alert) == "Alert5007") {
      // The helper that outlived its time was ended with the run.
      for (pid_t pid : doublePids(log)) EXPECT_TRUE(goneWithin(pid, std::chrono::seconds(5))) << pid;
    }
    endDoubles(log);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;

    std::string requests;
    {
      std::ifstream in(log);
      for (std::string line; std::getline(in, line);)
        if (line.rfind("pid ", 0) != 0) requests += line.substr(0, 7);
    }
    EXPECT_EQ(requests, row.request);
    EXPECT_EQ(readRows(libraryDb()).size(), static_cast<std::size_t>(row.rows));
    if (row.rows == 2) {
      for (const Row& r : readRows(libraryDb())) EXPECT_NE(r.filePath.find("/Converted/"), std::string::npos);
    }
    if (!row.control.empty()) {
      if (row.controlKept) {
        EXPECT_TRUE(snapshot(control) == controlBefore);
      } else {
        EXPECT_FALSE(fs::exists(control));
      }
    }
    EXPECT_EQ(run.alerts, row.alert[0] ? std::vector<std::string>{row.alert} : std::vector<std::string>{});
    EXPECT_TRUE(snapshot(ds8Folder()) == ds8Before);
    // No work folder is left behind.
    for (const auto& e : fs::directory_iterator(prefs() + "/Dossimo Preferences"))
      EXPECT_EQ(e.path().filename().string().rfind(".ImportDsOldData-work-", 0), std::string::npos) << e.path();
  }
}

TEST_P(ImportRunTest, KilledMidRunLeavesTheUsersVersionEightFolder) {
  const std::string prefix = makeDoublePrefix(sandbox);
  makeLibrary(smallLibrary(8, "Mine"));
  makeLibrary(smallLibrary(7, "Seven"));
  suite::files::writeFileAtomically(prefs() + "/importType.plist", plistWithType("<key>type</key><integer>2</integer>"));
  const Snapshot ds8Before = snapshot(ds8Folder());
  const std::string log = sandbox.path("double.log");

  const pid_t pid = spawnProgram(suite::test::buildDir() + "/bin/ImportDsOldData", {},
                                 {"SUITE_PREFIX=" + prefix, "IMPORTER_DOUBLE_MODE=hang", "IMPORTER_DOUBLE_LOG=" + log,
                                  "QT_QPA_PLATFORM=offscreen"});
  ASSERT_NE(pid, 0);
  // Killed once the helper holds its request.
  bool asked = false;
  for (int i = 0; i < 600 && !asked; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) asked = asked || line.rfind("ubdb", 0) == 0;
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  endDoubles(log);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(snapshot(ds8Folder()) == ds8Before);
  EXPECT_FALSE(fs::exists(libraryDb()));
}

namespace {

std::string reportFile() { return fs::path(libraryDb()).parent_path().string() + "/" + importer::kImportReportName; }

// A run that carried fewer files than the old library holds says so: one
// alert "converted with N items left out" naming them, and the report file
// beside the new library with every item and the counts; a whole run shows
// neither. `rows` are the new library's rows, `described` the files the
// old library holds.
void expectLossesTold(const ImporterRun& run, const std::string& wholeAlert, std::size_t rows, std::size_t described) {
  const auto at = std::find(run.alerts.begin(), run.alerts.end(), "Alert5009");
  const bool told = at != run.alerts.end();
  EXPECT_EQ(told, fs::exists(reportFile()));
  if (rows < described) {
    EXPECT_TRUE(told) << rows << " of " << described << " files and no word";
  }
  if (!told) {
    EXPECT_EQ(run.alerts, wholeAlert.empty() ? std::vector<std::string>{} : std::vector<std::string>{wholeAlert});
    return;
  }
  EXPECT_EQ(std::count(run.alerts.begin(), run.alerts.end(), "Alert5009"), 1);
  const std::string& message = run.messages[static_cast<std::size_t>(at - run.alerts.begin())];
  const importer::ImportReport report = importer::ImportReport::fromText(suite::test::readAll(reportFile()));
  ASSERT_FALSE(report.whole());
  const std::size_t leftOut = report.leftOutItems().size();
  EXPECT_NE(message.find("converted with " + std::to_string(leftOut) + (leftOut == 1 ? " item left out:" : " items left out:")),
            std::string::npos) << message;
  for (std::size_t i = 0; i < report.leftOutItems().size() && i < 12; ++i)
    EXPECT_NE(message.find(report.leftOutItems()[i].item + ": " + report.leftOutItems()[i].reason), std::string::npos)
        << message;
  EXPECT_EQ(report.carriedCount(importer::ImportThing::file), rows);
}

}  // namespace

TEST_P(ImportRunTest, DamagedLibrariesAlertOrExportWhatIsWhole) {
  const std::set<std::string> unreadable = {"cut-main",      "zero-main",     "field-missing",
                                            "field-renamed", "field-retyped", "field-moved"};
  for (const std::string& damage : oldlibrary::DamageOptions()) {
    SCOPED_TRACE(damage);
    suite::test::Sandbox box;
    QJsonObject description = proofLibrary();
    // Annotations and a stamp for the options that spoil them.
    QJsonArray folders = description["folders"].toArray();
    QJsonObject office = folders[0].toObject();
    QJsonArray officeFiles = office["files"].toArray();
    QJsonObject first = officeFiles[0].toObject();
    first["annotations"] = QJsonArray{
        QJsonObject{{"kind", "line"}, {"frame", QJsonArray{1, 2, 30, 40}}, {"points", QJsonArray{1, 2, 3, 4}}},
        QJsonObject{{"kind", "stamp"}, {"stamp", "Seal"}, {"dataSize", 16}}};
    officeFiles[0] = first;
    office["files"] = officeFiles;
    folders[0] = office;
    description["folders"] = folders;
    description["stamps"] = QJsonArray{QJsonObject{{"name", "Seal"}, {"kind", 2}, {"picture", QJsonObject{{"width", 8}, {"height", 8}}}}};
    description["damage"] = QJsonArray{QString::fromStdString(damage)};
    makeLibrary(description);
    const Snapshot ds8Before = snapshot(ds8Folder());
    ImporterRun run = runImporter(box);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_TRUE(snapshot(ds8Folder()) == ds8Before);
    if (damage == "missing-companion") {
      // Three files of four are no database: nothing is found, nothing written.
      EXPECT_TRUE(run.alerts.empty());
      EXPECT_FALSE(fs::exists(libraryDb()));
    } else if (unreadable.count(damage)) {
      EXPECT_EQ(run.alerts, std::vector<std::string>{"Alert5008"});
      EXPECT_FALSE(fs::exists(libraryDb()));
    } else {
      const std::vector<Row> rows = readRows(libraryDb());
      EXPECT_LE(rows.size(), 25u);
      EXPECT_GE(rows.size(), 1u);
      std::set<std::string> paths;
      for (const Row& r : rows) {
        EXPECT_TRUE(fs::exists(r.filePath)) << r.filePath;
        EXPECT_TRUE(paths.insert(r.filePath).second) << "twice: " << r.filePath;
      }
      expectLossesTold(run, "", rows.size(), 25);
    }
    // No half-written library database is left beside it, only the report.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(libraryDb()).parent_path(), ec))
      EXPECT_TRUE(e.path().string() == libraryDb() || e.path().string() == reportFile()) << e.path();
  }
}

TEST_P(ImportRunTest, AVersionSevenLibraryIsConvertedByTheHelperAndImported) {
  makeLibrary(smallLibrary(7, "Seven"));
  const std::string ds7 = prefs() + "/Ds7UB Preferences";
  const Snapshot ds7Before = snapshot(ds7);
  suite::files::writeFileAtomically(prefs() + "/importType.plist", plistWithType("<key>type</key><integer>2</integer>"));
  ImporterRun run = runImporter(sandbox);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.alerts, std::vector<std::string>{"Alert5005"});  // converted, said once the import is done
  const std::vector<Row> rows = readRows(libraryDb());
  ASSERT_EQ(rows.size(), 2u);
  for (const Row& r : rows) EXPECT_NE(r.filePath.find("/Seven/Files/"), std::string::npos) << r.filePath;
  EXPECT_TRUE(snapshot(ds7) == ds7Before);
  EXPECT_FALSE(fs::exists(prefs() + "/importType.plist"));
  for (const auto& e : fs::directory_iterator(prefs() + "/Dossimo Preferences"))
    EXPECT_EQ(e.path().filename().string().rfind(".ImportDsOldData-work-", 0), std::string::npos) << e.path();
  EXPECT_FALSE(fs::exists(ds8Folder()));  // nothing of the helper's lands in the user's version 8 place
}

namespace {

// Starts bin/<program> with `args` as the importer would, and waits until it serves.
pid_t startHelper(const std::string& program, const std::vector<std::string>& args, OSType signature,
                  const std::string& alerts) {
  const pid_t pid = spawnProgram(suite::test::buildDir() + "/bin/" + program, args,
                                 {"QT_QPA_PLATFORM=offscreen", "IMPORTDSOLDDATA_ALERT_SCRIPT=" + alerts});
  if (pid == 0) return 0;
  if (!suite::process::waitUntilServing(signature, std::chrono::seconds(30))) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return 0;
  }
  return pid;
}

bool endsBy(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return false;
}

}  // namespace

TEST_P(ImportRunTest, HelpersTakeOneRequestAndRefuseBadOnes) {
  namespace ev = suite::events;
  const std::string alerts = sandbox.write("helper-alerts", "");
  const std::string work = sandbox.path("work");
  fs::create_directories(work);
  FSSpec missing{};
  FSPathMakeSpec(sandbox.path("nowhere/DsDatabase").c_str(), &missing);
  for (const auto& [program, signature, args] :
       {std::tuple{std::string("ImportDsOldData"), importer::kUBHelperSignature, std::vector<std::string>{"--helper"}},
        std::tuple{std::string("PpcDbImporter"), importer::kPPCHelperSignature, std::vector<std::string>{}}}) {
    SCOPED_TRACE(program);
    // An open-application alone: the helper waits for its request.
    pid_t pid = startHelper(program, args, signature, alerts);
    ASSERT_NE(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(suite::process::isRunning(signature));
    // A version 7 request naming a file that is not there: alert 5002, no
    // converted database, and the helper ends; a second request finds none.
    auto request = ev::AppleEvent::make(importer::kRequestClass, importer::kUBRequestID, signature,
                                        ev::Descriptor::raw(importer::kRequestDataType, importer::MakeUBRequest(missing)));
    request.setParam(importer::kWorkFolderKeyword, ev::Descriptor::path(work));
    EXPECT_EQ(ev::sendEvent(request, ev::kAENoReply), noErr);
    EXPECT_TRUE(endsBy(pid, std::chrono::seconds(30)));
    EXPECT_NE(ev::sendEvent(request, ev::kAENoReply), noErr);
    EXPECT_FALSE(fs::exists(work + "/Ds8DataBase/DsDataBase"));
    // A request shorter than a specification: refused, and the helper ends.
    pid = startHelper(program, args, signature, alerts);
    ASSERT_NE(pid, 0);
    const std::vector<std::uint8_t> shortBytes(20, 1);
    auto bad = ev::AppleEvent::make(importer::kRequestClass, importer::kPPCRequestID, signature,
                                    ev::Descriptor::raw(importer::kRequestDataType, shortBytes));
    ev::sendEvent(bad, ev::kAENoReply);
    EXPECT_TRUE(endsBy(pid, std::chrono::seconds(30)));
  }
  std::ifstream in(alerts + ".log");
  std::vector<std::string> shown;
  for (std::string line; std::getline(in, line);) shown.push_back(line.substr(0, line.find('|')));
  EXPECT_EQ(shown, (std::vector<std::string>{"Alert5002", "Alert5002"}));
}

namespace {

// A version 7 library of three files as the PowerPC program's dump: fields,
// two sound memos of one name, a picture stamp shared by two files, a
// free line; the stamp's picture in the user's stamps to import.
std::string makeDumpLibrary() {
  const QJsonObject stamp{{"kind", "stamp"}, {"stamp", "Pic"}, {"frame", QJsonArray{1, 1, 20, 20}}};
  const QJsonObject line{{"kind", "freehand"}, {"points", QJsonArray{10, 5, 3, -2}}};
  QJsonArray files{
      QJsonObject{{"name", "a.jpg"}, {"kind", "jpeg"}, {"author", "Ann"}, {"keywords", "k1"},
                  {"memo", QString::fromUtf8("古い書類")}, {"sound", "memo.aiff"}, {"annotations", QJsonArray{stamp, line}}},
      QJsonObject{{"name", "b.txt"}, {"kind", "text"}},
      QJsonObject{{"name", "c.txt"}, {"kind", "text"}, {"sound", "memo.aiff"}, {"annotations", QJsonArray{stamp}}}};
  makeDump(QJsonObject{{"version", 7}, {"root", "Seven"},
                       {"folders", QJsonArray{QJsonObject{{"name", "Files"}, {"files", files}}}},
                       {"stamps", QJsonArray{QJsonObject{{"name", "Pic"}, {"kind", 2},
                                                         {"picture", QJsonObject{{"width", 8}, {"height", 8}}}}}}});
  const std::string stamps = ds8Folder() + "/ImportSetting/ImportStamp";
  fs::create_directories(stamps);
  suite::files::writeFileAtomically(stamps + "/Pic", "picture bytes");
  suite::files::writeFileAtomically(stamps + "/Pic.mask", "mask bytes");
  return prefs() + "/Dossimo Preferences/Ds7DataBase/DsDatabase";
}

}  // namespace

TEST_P(ImportRunTest, APowerPCDumpIsImportedByItsHelper) {
  namespace ev = suite::events;
  const std::string dump = makeDumpLibrary();
  const Snapshot dumpBefore = snapshot(fs::path(dump).parent_path().string());
  const Snapshot ds8Before = snapshot(ds8Folder());
  const std::string alerts = sandbox.write("helper-alerts", "");
  const std::string work = sandbox.path("work");
  fs::create_directories(work);
  FSSpec dumpSpec{};
  ASSERT_EQ(FSPathMakeSpec(dump.c_str(), &dumpSpec), noErr);
  // The helper alone, a fresh process that has met none of the user's folders.
  const pid_t pid = startHelper("PpcDbImporter", {}, importer::kPPCHelperSignature, alerts);
  ASSERT_NE(pid, 0);
  auto request = ev::AppleEvent::make(importer::kRequestClass, importer::kPPCRequestID, importer::kPPCHelperSignature,
                                      ev::Descriptor::raw(importer::kRequestDataType, importer::MakePPCRequest(dumpSpec)));
  ASSERT_EQ(importer::MakePPCRequest(dumpSpec).size(), importer::kPPCRequestSize);
  request.setParam(importer::kWorkFolderKeyword, ev::Descriptor::path(work));
  ASSERT_EQ(ev::sendEvent(request, ev::kAENoReply), noErr);
  ASSERT_TRUE(endsBy(pid, std::chrono::seconds(60)));
  // Asked as the importer asks, the helper tells the importer, not the user:
  // its report in the work folder, whole, and no alert of its own.
  EXPECT_EQ(suite::test::readAll(alerts + ".log"), "");
  EXPECT_TRUE(importer::ImportReport::fromText(suite::test::readAll(work + "/" + importer::kImportReportName)).whole());
  EXPECT_TRUE(fs::exists(work + "/" + importer::kImportReportName));
  const std::string converted = work + "/Ds8DataBase/DsDatabase";
  ASSERT_TRUE(fs::exists(converted));
  {
    FSSpec zeltemp{};
    fs::create_directories(sandbox.path("zeltemp"));
    FSPathMakeSpec(sandbox.path("zeltemp").c_str(), &zeltemp);
    ASSERT_EQ(qxZelInit(&zeltemp), 0);
    FSSpec convertedSpec{};
    FSPathMakeSpec(converted.c_str(), &convertedSpec);
    importer::DsDBManager db(convertedSpec);
    ASSERT_TRUE(db.IsOpen());
    auto recordOf = [&](const char* name) {
      FSSpec f{};
      FSPathMakeSpec(folderOf(sandbox, std::string("Seven/Files/") + name).c_str(), &f);
      return db.SearchRecordInObject(f);
    };
    auto text = [&](fbl::REC_ID rec, std::int16_t column) {
      Str255 v{};
      db.GetStringFieldInfoInObject(rec, column, v);
      return importer::Str255Text(v);
    };
    const fbl::REC_ID a = recordOf("a.jpg"), b = recordOf("b.txt"), c = recordOf("c.txt");
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    ASSERT_NE(c, 0);
    EXPECT_EQ(text(a, 20), "Ann");
    EXPECT_EQ(text(a, 21), "k1");
    EXPECT_EQ(text(a, 22), "古い書類");
    // Two memos of one name: the second under a free name.
    std::set<std::string> sounds{text(a, importer::kColAudioName), text(c, importer::kColAudioName)};
    EXPECT_EQ(sounds, (std::set<std::string>{"memo.aiff", "memo1.aiff"}));
    EXPECT_TRUE(fs::exists(work + "/Ds8Data/DsSound/memo1.aiff"));
    auto annosA = db.GetFileAnnotationsInDB(static_cast<std::int32_t>(a));
    auto annosC = db.GetFileAnnotationsInDB(static_cast<std::int32_t>(c));
    ASSERT_TRUE(annosA && annosC);
    ASSERT_EQ(annosA->size(), 2u);
    ASSERT_EQ(annosC->size(), 1u);
    // One stamp for the shared old stamp, its picture and mask copied.
    EXPECT_NE((*annosA)[0].stamp, 0u);
    EXPECT_EQ((*annosA)[0].stamp, (*annosC)[0].stamp);
    EXPECT_TRUE(fs::exists(work + "/Ds8DataBase/DsStampZELInfo/Pic"));
    EXPECT_TRUE(fs::exists(work + "/Ds8DataBase/DsStampZELInfo/Pic.mask"));
    // The free line's points in host order.
    const auto& data = (*annosA)[1].data;
    ASSERT_TRUE(data && data->size() == 8u);
    std::int16_t p[4];
    std::memcpy(p, data->data(), 8);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{5, 10, -2, 3}));
    qxZelTerm();
  }
  EXPECT_TRUE(snapshot(fs::path(dump).parent_path().string()) == dumpBefore);
  EXPECT_TRUE(snapshot(ds8Folder()) == ds8Before);

  // The importer's own run on the same dump: the helper's result exported.
  suite::files::writeFileAtomically(prefs() + "/importType.plist", plistWithType("<key>type</key><integer>1</integer>"));
  ImporterRun run = runImporter(sandbox);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  // The helper converted the dump whole, but the stamp on the text file has
  // no place in the viewer database: one alert, and it says so.
  ASSERT_EQ(run.alerts, (std::vector<std::string>{"Alert5009"}));
  EXPECT_NE(run.messages[0].find("with 1 item left out:"), std::string::npos) << run.messages[0];
  EXPECT_NE(run.messages[0].find("1 annotation of " + folderOf(sandbox, "Seven/Files/c.txt")), std::string::npos)
      << run.messages[0];
  const std::vector<Row> rows = readRows(libraryDb());
  EXPECT_EQ(rows.size(), 3u);
  for (const Row& r : rows) EXPECT_NE(r.filePath.find("/Seven/Files/"), std::string::npos) << r.filePath;
  EXPECT_TRUE(snapshot(fs::path(dump).parent_path().string()) == dumpBefore);
  EXPECT_TRUE(snapshot(ds8Folder()) == ds8Before);
}

TEST_P(ImportRunTest, ADamagedVersionSevenLibraryAlertsOrConvertsWhatIsWhole) {
  // Every damage the tool knows, on a version 7 library converted by the
  // universal helper: an unreadable database is refused with the helper's
  // alert and nothing reaches dataBase.db; a readable one gives only whole,
  // existing, distinct files; the user's folder is never touched and no work
  // folder or half-written library is left behind.
  const std::set<std::string> unreadable = {"cut-main",      "zero-main",     "field-missing",
                                            "field-renamed", "field-retyped", "field-moved"};
  for (const std::string& damage : oldlibrary::DamageOptions()) {
    SCOPED_TRACE(damage);
    suite::test::Sandbox box;
    QJsonObject description = smallLibrary(7, "Seven");
    QJsonArray folders = description["folders"].toArray();
    QJsonObject files = folders[0].toObject();
    QJsonArray list = files["files"].toArray();
    QJsonObject first = list[0].toObject();
    first["author"] = "Ann";
    first["annotations"] = QJsonArray{
        QJsonObject{{"kind", "line"}, {"frame", QJsonArray{1, 2, 30, 40}}, {"points", QJsonArray{1, 2, 3, 4}}},
        QJsonObject{{"kind", "stamp"}, {"stamp", "Seal"}, {"dataSize", 16}}};
    list[0] = first;
    QJsonObject second = list[1].toObject();
    second["memo"] = QString::fromUtf8("メモ");
    list[1] = second;
    files["files"] = list;
    files["stacks"] = QJsonArray{QJsonObject{{"members", QJsonArray{"a.jpg", "b.txt"}}, {"current", 1}}};
    folders[0] = files;
    description["folders"] = folders;
    description["stamps"] =
        QJsonArray{QJsonObject{{"name", "Seal"}, {"kind", 2}, {"picture", QJsonObject{{"width", 8}, {"height", 8}}}}};
    description["damage"] = QJsonArray{QString::fromStdString(damage)};
    makeLibrary(description);
    const std::string ds7 = prefs() + "/Ds7UB Preferences";
    const Snapshot ds7Before = snapshot(ds7);
    suite::files::writeFileAtomically(prefs() + "/importType.plist", plistWithType("<key>type</key><integer>2</integer>"));
    ImporterRun run = runImporter(box);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_TRUE(snapshot(ds7) == ds7Before);
    if (damage == "missing-companion") {
      // Three files of four are no database: nothing to convert, nothing written.
      EXPECT_TRUE(run.alerts.empty());
      EXPECT_TRUE(readRows(libraryDb()).empty());
    } else if (unreadable.count(damage)) {
      EXPECT_EQ(run.alerts, std::vector<std::string>{"Alert5002"});
      EXPECT_TRUE(readRows(libraryDb()).empty());
    } else {
      const std::vector<Row> rows = readRows(libraryDb());
      EXPECT_LE(rows.size(), 2u);
      std::set<std::string> paths;
      for (const Row& r : rows) {
        EXPECT_TRUE(fs::exists(r.filePath)) << r.filePath;
        EXPECT_TRUE(paths.insert(r.filePath).second) << "twice: " << r.filePath;
      }
      // Both files carry something of the user's: both are copied or named.
      expectLossesTold(run, "Alert5005", rows.size(), 2);
    }
    EXPECT_FALSE(fs::exists(ds8Folder()));
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(prefs() + "/Dossimo Preferences", ec))
      EXPECT_EQ(e.path().filename().string().rfind(".ImportDsOldData-work-", 0), std::string::npos) << e.path();
    for (const auto& e : fs::directory_iterator(fs::path(libraryDb()).parent_path(), ec))
      EXPECT_TRUE(e.path().string() == libraryDb() || e.path().string() == reportFile()) << e.path();
  }
}

namespace {

// A version 7 library of 30 files, 20 of them carrying something of the
// user's: authors, keywords and memos in English and Japanese, zooms, sound
// memos (two of one name), annotations of the six kinds on pictures and a
// 3-page TIFF, one picture stamp used by two files.
QJsonObject sevenProofLibrary() {
  const QJsonObject stamp{{"kind", "stamp"}, {"stamp", "Pic"}, {"frame", QJsonArray{1, 1, 20, 20}}, {"style", 2}};
  QJsonArray files;
  for (int i = 0; i < 30; ++i) {
    const QString n = QString("f%1").arg(i, 2, 10, QChar('0'));
    QJsonObject f{{"name", i < 12 ? n + ".jpg" : i == 12 ? n + ".tif" : n + ".txt"}, {"kind", i < 12 ? "jpeg" : i == 12 ? "tiff" : "text"}};
    if (i == 12) f["pages"] = 3;
    // Nothing of the user's unless set below (the tool fills what is not given).
    for (const char* key : {"author", "keywords", "memo"}) f[key] = "";
    f["zoom"] = 1;
    if (i < 4) f["author"] = i % 2 ? QString::fromUtf8("山田 %1").arg(i) : QString("Ann %1").arg(i);
    if (i >= 4 && i < 8) f["keywords"] = i % 2 ? QString::fromUtf8("請求書 %1").arg(i) : QString("invoice %1").arg(i);
    if (i >= 13 && i < 16) f["memo"] = i % 2 ? QString::fromUtf8("古い書類 %1").arg(i) : QString("old paper %1").arg(i);
    if (i >= 16 && i < 18) f["zoom"] = 2;
    if (i == 18 || i == 19) f["sound"] = "memo.aiff";
    if (i == 8) f["sound"] = "call.aiff";
    QJsonArray annos;
    if (i == 0) annos = {QJsonObject{{"kind", "text"}, {"frame", QJsonArray{10, 10, 30, 40}}, {"text", "Hello"}, {"size", 12}}};
    if (i == 1) annos = {QJsonObject{{"kind", "note"}, {"frame", QJsonArray{5, 5, 25, 45}}, {"text", "Note"}}};
    if (i == 9) annos = {QJsonObject{{"kind", "highlighter"}, {"frame", QJsonArray{2, 3, 8, 40}}},
                         QJsonObject{{"kind", "freehand"}, {"points", QJsonArray{5, 10, 6, 12, 7, 14}}, {"size", 2}}};
    if (i == 10) annos = {QJsonObject{{"kind", "line"}, {"frame", QJsonArray{10, 10, 11, 40}}, {"points", QJsonArray{10, 10, 40, 11}}, {"style", 3}, {"size", 3}}, stamp};
    if (i == 11) annos = {stamp};
    if (i == 12) annos = {QJsonObject{{"kind", "freehand"}, {"points", QJsonArray{1, 2, 3, 4}}}};
    if (!annos.isEmpty()) f["annotations"] = annos;
    files.append(f);
  }
  return QJsonObject{{"version", 7}, {"root", "Seven"}, {"volumeRecords", true},
                     {"folders", QJsonArray{QJsonObject{{"name", "Files"}, {"files", files}}}},
                     {"stamps", QJsonArray{QJsonObject{{"name", "Pic"}, {"kind", 2}, {"prefab", false},
                                                       {"picture", QJsonObject{{"width", 8}, {"height", 8}}}}}}};
}

// Every row of the tables of an SQLite file, as text.
std::string dumpTables(const std::string& db) {
  std::string out;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "unreadable";
  sqlite3_stmt* names = nullptr;
  sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &names, nullptr);
  std::vector<std::string> tables;
  while (names && sqlite3_step(names) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
  sqlite3_finalize(names);
  for (const std::string& table : tables) {
    out += table + "\n";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const void* blob = sqlite3_column_blob(st, c);
        out.append(static_cast<const char*>(blob ? blob : ""), static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        out += '|';
      }
      out += '\n';
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return out;
}

// The old programs' seconds since 1904 of a file's modification.
std::uint32_t oldSeconds(const std::string& path) {
  struct stat st{};
  ::stat(path.c_str(), &st);
  constexpr std::int64_t kFrom1904 = 2082844800;
  return static_cast<std::uint32_t>(st.st_mtime + kFrom1904);
}

}  // namespace

TEST_P(ImportRunTest, AVersionSevenLibraryComesThroughBothRoadsAsTheManifestSays) {
  namespace ev = suite::events;
  const QJsonObject description = sevenProofLibrary();
  const QJsonArray described = description["folders"].toArray()[0].toObject()["files"].toArray();
  // What each road converted, file by file, for the two to be compared.
  std::map<std::string, std::string> convertedBy[2];
  for (int road = 0; road < 2; ++road) {
    const bool dump = road == 1;
    SCOPED_TRACE(dump ? "dump" : "universal");
    suite::test::Sandbox box;
    std::string library;
    if (dump) {
      makeDump(description);
      library = prefs() + "/Dossimo Preferences/Ds7DataBase/DsDatabase";
      // The dump's stamp pictures are the user's own, kept for the import.
      const std::string stamps = ds8Folder() + "/ImportSetting/ImportStamp";
      fs::create_directories(stamps);
      suite::files::writeFileAtomically(stamps + "/Pic", "picture bytes");
      suite::files::writeFileAtomically(stamps + "/Pic.mask", "mask bytes");
    } else {
      makeLibrary(description);
      library = prefs() + "/Ds7UB Preferences/Ds7UBDataBase/DsDatabase";
    }
    ASSERT_TRUE(fs::exists(library)) << library;
    const std::string userFolder = dump ? fs::path(library).parent_path().string() : prefs() + "/Ds7UB Preferences";
    const Snapshot userBefore = snapshot(userFolder);
    const Snapshot ds8Before = snapshot(ds8Folder());
    auto pathOf = [&](const QJsonValue& f) { return folderOf(box, "Seven/Files") + "/" + f["name"].toString().toStdString(); };

    // The helper alone on the request, as the importer sends it.
    const std::string alerts = box.write("helper-alerts", "");
    const std::string work = box.path("work");
    fs::create_directories(work);
    FSSpec spec{};
    ASSERT_EQ(FSPathMakeSpec(library.c_str(), &spec), noErr);
    const OSType signature = dump ? importer::kPPCHelperSignature : importer::kUBHelperSignature;
    const pid_t pid = startHelper(dump ? "PpcDbImporter" : "ImportDsOldData", dump ? std::vector<std::string>{}
                                                                                   : std::vector<std::string>{"--helper"},
                                  signature, alerts);
    ASSERT_NE(pid, 0);
    auto request = ev::AppleEvent::make(
        importer::kRequestClass, dump ? importer::kPPCRequestID : importer::kUBRequestID, signature,
        ev::Descriptor::raw(importer::kRequestDataType, dump ? importer::MakePPCRequest(spec) : importer::MakeUBRequest(spec)));
    request.setParam(importer::kWorkFolderKeyword, ev::Descriptor::path(work));
    ASSERT_EQ(ev::sendEvent(request, ev::kAENoReply), noErr);
    ASSERT_TRUE(endsBy(pid, std::chrono::seconds(120)));
    {
      FSSpec zeltemp{};
      fs::create_directories(box.path("zeltemp"));
      FSPathMakeSpec(box.path("zeltemp").c_str(), &zeltemp);
      ASSERT_EQ(qxZelInit(&zeltemp), 0);
      FSSpec convertedSpec{};
      FSPathMakeSpec((work + "/Ds8DataBase/DsDatabase").c_str(), &convertedSpec);
      importer::DsDBManager db(convertedSpec);
      ASSERT_TRUE(db.IsOpen());
      auto text = [&](fbl::REC_ID rec, std::int16_t column) {
        Str255 v{};
        db.GetStringFieldInfoInObject(rec, column, v);
        return QString::fromStdString(importer::Str255Text(v));
      };
      std::set<std::string> sounds;
      std::set<std::uint32_t> stampIDs;
      int carrying = 0;
      for (const QJsonValue& f : described) {
        SCOPED_TRACE(f["name"].toString().toStdString());
        FSSpec fileSpec{};
        FSPathMakeSpec(pathOf(f).c_str(), &fileSpec);
        const QJsonArray annos = f["annotations"].toArray();
        const bool carries = !f["author"].toString().isEmpty() || !f["keywords"].toString().isEmpty() ||
                             !f["memo"].toString().isEmpty() || f["zoom"].toInt() != 1 ||
                             f.toObject().contains("sound") || !annos.isEmpty();
        carrying += carries;
        const fbl::REC_ID rec = db.SearchRecordInObject(fileSpec);
        // The universal helper copies only a file that carries something of
        // the user's; the dump lists every file.
        ASSERT_EQ(rec != 0, carries || dump);
        if (!carries) continue;
        EXPECT_EQ(text(rec, 20), f["author"].toString());
        EXPECT_EQ(text(rec, 21), f["keywords"].toString());
        EXPECT_EQ(text(rec, 22), f["memo"].toString());
        std::int32_t zoom = 0;
        db.GetLongFieldInfoInObject(rec, 25, zoom);
        EXPECT_EQ(zoom, f["zoom"].toInt());
        std::uint32_t modified = 0;
        db.GetULongFieldInfoInObject(rec, 23, modified);
        EXPECT_EQ(modified, oldSeconds(pathOf(f)));
        std::uint8_t hasAnno = 0;
        db.GetBooleanFieldInfoInObject(rec, 26, hasAnno);
        EXPECT_EQ(hasAnno != 0, !annos.isEmpty());
        const QString audio = text(rec, importer::kColAudioName);
        if (f.toObject().contains("sound")) {
          EXPECT_FALSE(audio.isEmpty());
          EXPECT_TRUE(fs::is_regular_file(work + "/Ds8Data/DsSound/" + audio.toStdString())) << audio.toStdString();
          sounds.insert(audio.toStdString());
        } else {
          EXPECT_TRUE(audio.isEmpty());
        }
        auto list = db.GetFileAnnotationsInDB(static_cast<std::int32_t>(rec));
        const std::size_t count = list ? list->size() : 0;
        ASSERT_EQ(count, static_cast<std::size_t>(annos.size()));
        std::string summary = text(rec, 20).toStdString() + "|" + text(rec, 21).toStdString() + "|" +
                              text(rec, 22).toStdString() + "|" + std::to_string(zoom) + "|" + std::to_string(hasAnno);
        for (std::size_t k = 0; k < count; ++k) {
          importer::UBAnnoInfo a = (*list)[k];
          const QJsonObject d = annos[static_cast<int>(k)].toObject();
          const std::map<QString, int> kinds{{"text", 4323}, {"stamp", 4324}, {"highlighter", 4325},
                                             {"freehand", 4326}, {"line", 4327}, {"note", 4328}};
          EXPECT_EQ(a.annoKind, kinds.at(d["kind"].toString()));
          const QJsonArray frame = d["frame"].toArray();
          if (!frame.isEmpty()) {
            EXPECT_EQ((std::vector<int>{a.frameTop, a.frameLeft, a.frameBottom, a.frameRight}),
                      (std::vector<int>{frame[0].toInt(), frame[1].toInt(), frame[2].toInt(), frame[3].toInt()}));
          }
          if (d.contains("size")) {
            EXPECT_EQ(a.size, d["size"].toInt());
          }
          if (d.contains("style")) {
            EXPECT_EQ(a.style, d["style"].toInt());
          }
          if (d.contains("points")) {
            ASSERT_TRUE(a.data.has_value());
            const QJsonArray points = d["points"].toArray();
            ASSERT_EQ(a.data->size(), static_cast<std::size_t>(points.size()) * 2);
            for (int q = 0; q < points.size(); ++q) {
              std::int16_t v = 0;
              std::memcpy(&v, a.data->data() + q * 2, 2);
              EXPECT_EQ(v, points[q ^ 1].toInt()) << "point value " << q;  // (x, y) kept as (v, h)
            }
          }
          if (a.annoKind == 4324) {
            EXPECT_NE(a.stamp, 0u);
            stampIDs.insert(a.stamp);
            a.stamp = 1;  // ids are each road's own
          }
          a.fileRecID = 0;
          summary += "|p" + std::to_string(a.filePage) + "," + std::to_string(a.annoKind) + "," + std::to_string(a.frameTop) + "," + std::to_string(a.frameLeft) +
                     "," + std::to_string(a.frameBottom) + "," + std::to_string(a.frameRight) + "," + std::to_string(a.size) +
                     "," + std::to_string(a.style) + "," + std::to_string(a.stamp) + "," +
                     std::to_string(a.data ? a.data->size() : 0);
        }
        convertedBy[road][f["name"].toString().toStdString()] = summary;
      }
      EXPECT_EQ(carrying, 20);
      EXPECT_EQ(sounds, (std::set<std::string>{"call.aiff", "memo.aiff", "memo1.aiff"}));
      EXPECT_EQ(stampIDs.size(), 1u);  // one stamp record for the shared stamp
      qxZelTerm();
    }
    EXPECT_TRUE(snapshot(userFolder) == userBefore);
    EXPECT_TRUE(snapshot(ds8Folder()) == ds8Before);

    // The importer's own run: both databases as the manifest says.
    const std::string control = prefs() + "/importType.plist";
    const std::string type = dump ? "<key>type</key><integer>1</integer>" : "<key>type</key><integer>2</integer>";
    suite::files::writeFileAtomically(control, plistWithType(type));
    ImporterRun run = runImporter(box);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    EXPECT_EQ(run.alerts, std::vector<std::string>{"Alert5005"}) << run.messages.back();
    const std::vector<Row> rows = readRows(libraryDb());
    EXPECT_EQ(rows.size(), dump ? 30u : 20u);
    std::set<std::string> librarySounds;
    for (const Row& r : rows)
      if (!r.audioName.empty()) {
        librarySounds.insert(r.audioName);
        EXPECT_EQ(fs::path(r.audioName).parent_path().string(), soundsFolder());
        EXPECT_TRUE(fs::is_regular_file(r.audioName)) << r.audioName;
      }
    EXPECT_EQ(librarySounds.size(), 3u);
    const std::string viewer = prefs() + "/Dossimo Preferences/Ds9/VistrelSetting";
    {
      VtDBManager m(viewer, false);
      ASSERT_TRUE(m.available());
      for (const QJsonValue& f : described) {
        SCOPED_TRACE(f["name"].toString().toStdString());
        std::size_t rowsOfFile = 0;
        for (std::int32_t id : m.fileIDsInObjectTable(fs::canonical(pathOf(f)).string()))
          rowsOfFile += m.recordIDListWithFileID(id).size();
        EXPECT_EQ(rowsOfFile, static_cast<std::size_t>(f["annotations"].toArray().size()));
        // Author, keywords and memo, each on a line of the file's comment.
        QStringList comment;
        if (!f["author"].toString().isEmpty()) comment << "Author: " + f["author"].toString();
        if (!f["keywords"].toString().isEmpty()) comment << "Keywords: " + f["keywords"].toString();
        if (!f["memo"].toString().isEmpty()) comment << f["memo"].toString();
        EXPECT_EQ(QString::fromStdString(suite::files::readComment(pathOf(f))), comment.join("\n"));
      }
    }
    EXPECT_TRUE(snapshot(userFolder) == userBefore);
    EXPECT_TRUE(snapshot(ds8Folder()) == ds8Before);

    // A second run changes neither database.
    const std::string libraryBefore = dumpTables(libraryDb());
    const std::string viewerBefore = dumpTables(viewer + "/VtDataBase.db");
    suite::files::writeFileAtomically(control, plistWithType(type));
    ImporterRun again = runImporter(box);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.err;
    EXPECT_EQ(dumpTables(libraryDb()), libraryBefore);
    EXPECT_EQ(dumpTables(viewer + "/VtDataBase.db"), viewerBefore);
    EXPECT_TRUE(snapshot(userFolder) == userBefore);
  }
  // The two roads give the same results.
  EXPECT_EQ(convertedBy[0], convertedBy[1]);
}

namespace {

// A user's library as the users had them: 5 folders three levels
// deep, names with spaces, accents composed and decomposed, Ω, CJK and
// emoji, 2 stacks, 4 sound memos (two pairs of one name), comments, 10
// annotations of all six kinds, 3 stamps (a built-in one, two of the user's).
QJsonObject usersLibrary(int version) {
  const QString composed = QString::fromUtf8("Caf\u00e9"), decomposed = QString::fromUtf8("Cafe\u0301");
  auto f = [](const QString& name, const char* kind) { return QJsonObject{{"name", name}, {"kind", kind}}; };
  auto with = [](QJsonObject o, const char* key, const QJsonValue& v) {
    o[key] = v;
    return o;
  };
  const QJsonArray six{
      QJsonObject{{"kind", "text"}, {"frame", QJsonArray{10, 10, 30, 40}}, {"text", QString::fromUtf8("注記 é Ω 🎉")}},
      QJsonObject{{"kind", "note"}, {"frame", QJsonArray{5, 5, 25, 45}}, {"text", "Note"}},
      QJsonObject{{"kind", "highlighter"}, {"frame", QJsonArray{2, 3, 8, 40}}},
      QJsonObject{{"kind", "freehand"}, {"points", QJsonArray{5, 10, 6, 12, 7, 14}}, {"size", 2}},
      QJsonObject{{"kind", "line"}, {"frame", QJsonArray{10, 10, 11, 40}}, {"points", QJsonArray{10, 10, 40, 11}}},
      QJsonObject{{"kind", "stamp"}, {"stamp", "Seal"}, {"frame", QJsonArray{1, 1, 20, 20}}, {"style", 2}}};
  const QJsonArray four{
      QJsonObject{{"kind", "stamp"}, {"stamp", "StampJ8"}, {"frame", QJsonArray{1, 1, 20, 20}}, {"style", 2}},
      QJsonObject{{"kind", "stamp"}, {"stamp", QString::fromUtf8("Gültig ✓")}, {"frame", QJsonArray{2, 2, 22, 22}}, {"style", 2}},
      QJsonObject{{"kind", "text"}, {"frame", QJsonArray{1, 2, 3, 4}}, {"text", "x"}},
      QJsonObject{{"kind", "freehand"}, {"points", QJsonArray{1, 2, 3, 4}}}};
  QJsonObject deepest{{"name", QString::fromUtf8("年度 報告")},
                      {"files", QJsonArray{f(QString::fromUtf8("報告 1.jpg"), "jpeg"), f(QString::fromUtf8("報告 2.jpg"), "jpeg"),
                                           with(f(QString::fromUtf8("メモ.txt"), "text"), "sound", "memo.aiff")}},
                      {"stacks", QJsonArray{QJsonObject{{"members", QJsonArray{QString::fromUtf8("報告 1.jpg"),
                                                                               QString::fromUtf8("報告 2.jpg")}},
                                                        {"current", 1}}}}};
  QJsonObject office{{"name", QString::fromUtf8("Ωffice")},
                     {"files", QJsonArray{with(f(composed + ".jpg", "jpeg"), "annotations", six),
                                          f(decomposed + ".jpg", "jpeg"),
                                          with(f(QString::fromUtf8("voice é.txt"), "text"), "sound", QString::fromUtf8("voice é.aiff"))}},
                     {"folders", QJsonArray{deepest}}};
  QJsonArray scanFiles;
  for (int i = 1; i <= 4; ++i) scanFiles.append(f(QString("page %1.jpg").arg(i), "jpeg"));
  scanFiles[0] = with(with(scanFiles[0].toObject(), "author", QString::fromUtf8("Zoë")), "memo", QString::fromUtf8("請求書 2009"));
  scanFiles[1] = with(scanFiles[1].toObject(), "sound", QString::fromUtf8("voice é.aiff"));
  scanFiles.append(with(f(QString::fromUtf8("📄 receipt.tif"), "tiff"), "annotations", four));
  QJsonObject scans{{"name", "Scans 2009"}, {"files", scanFiles}, {"folders", QJsonArray{office}},
                    {"stacks", QJsonArray{QJsonObject{{"members", QJsonArray{"page 2.jpg", "page 3.jpg", "page 4.jpg"}},
                                                      {"current", 2}}}}};
  QJsonObject photos{{"name", QString::fromUtf8("Photos 📷")},
                     {"files", QJsonArray{with(f("a b.jpg", "jpeg"), "sound", "memo.aiff"), f(composed + ".txt", "text")}}};
  QJsonObject empty{{"name", "Empty folder"}};
  const QJsonArray stamps{QJsonObject{{"name", "StampJ8"}, {"kind", 2}, {"prefab", true},
                                      {"picture", QJsonObject{{"width", 16}, {"height", 16}}}},
                          QJsonObject{{"name", "Seal"}, {"kind", 2}, {"picture", QJsonObject{{"width", 8}, {"height", 8}}}},
                          QJsonObject{{"name", QString::fromUtf8("Gültig ✓")}, {"kind", 2},
                                      {"picture", QJsonObject{{"width", 10}, {"height", 6}}}}};
  return QJsonObject{{"version", version}, {"root", QString::fromUtf8("Old Library é")}, {"volumeRecords", true},
                     {"folders", QJsonArray{scans, photos, empty}}, {"stamps", stamps}};
}

}  // namespace

// The user's library as a version 8 library, or as the PowerPC program's
// dump with its stamp pictures kept for the import and the control file
// asking for it; answers the dump's path ("" for version 8).
std::string makeUsersLibrary(bool dump) {
  const QJsonObject description = usersLibrary(dump ? 7 : 8);
  if (!dump) {
    makeLibrary(description);
    return {};
  }
  const QJsonObject manifest = makeDump(description);
  const std::string stamps = ds8Folder() + "/ImportSetting/ImportStamp";
  fs::create_directories(stamps);
  for (const char* name : {"Seal", "Gültig ✓", "StampJ8"}) suite::files::writeFileAtomically(stamps + "/" + name, "picture");
  suite::files::writeFileAtomically(prefs() + "/importType.plist", plistWithType("<key>type</key><integer>1</integer>"));
  return manifest["dump"].toString().toStdString();
}

namespace {

// The two roads a user's library comes by.
struct Road {
  const char* name;
  bool dump;  // the PowerPC program's dump, else a version 8 library
};
constexpr Road kRoads[] = {{"version 8", false}, {"PowerPC dump", true}};

// The annotation rows the imported viewer database holds for the file.
std::size_t viewerAnnotationsOf(const std::string& path) {
  VtDBManager m(prefs() + "/Dossimo Preferences/Ds9/VistrelSetting", false);
  EXPECT_TRUE(m.available());
  std::size_t n = 0;
  for (std::int32_t id : m.fileIDsInObjectTable(path)) n += m.recordIDListWithFileID(id).size();
  return n;
}

// Runs the importer on the user's library come by `road`: it ends well,
// says nothing was left out, and makes a row for each of the 13 files;
// the rows.
std::vector<Row> importedWhole(const suite::test::Sandbox& box, const Road& road) {
  ImporterRun run = runImporter(box);
  EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.alerts, road.dump ? std::vector<std::string>{"Alert5005"} : std::vector<std::string>{});
  std::vector<Row> rows = readRows(libraryDb());
  EXPECT_EQ(rows.size(), 13u);
  return rows;
}

}  // namespace

TEST_P(ImportRunTest, AUsersLibraryArrivesWholeByEitherRoad) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    suite::test::Sandbox box;
    makeUsersLibrary(road.dump);
    const std::string root = folderOf(box, "Old Library é");
    const Snapshot filesBefore = snapshot(root);
    const std::vector<Row> rows = importedWhole(box, road);
    using Order = std::vector<std::pair<std::string, int>>;
    if (!road.dump) {
      // The old order and both stacks with their current index (the dump
      // carries neither: its files come in the order of the disk).
      EXPECT_EQ(folderOrder(rows, root + "/Scans 2009"),
                (Order{{"page 1.jpg", -1}, {"page 2.jpg", 1}, {"page 3.jpg", 1}, {"page 4.jpg", 1}, {"📄 receipt.tif", -1}}));
      EXPECT_EQ(folderOrder(rows, root + "/Scans 2009/Ωffice/年度 報告"),
                (Order{{"報告 1.jpg", 0}, {"報告 2.jpg", 0}, {"メモ.txt", -1}}));
      EXPECT_EQ(folderOrder(rows, root + "/Scans 2009/Ωffice"),
                (Order{{"Caf\u00e9.jpg", -1}, {"Cafe\u0301.jpg", -1}, {"voice é.txt", -1}}));
      EXPECT_EQ(folderOrder(rows, root + "/Photos 📷"), (Order{{"a b.jpg", -1}, {"Caf\u00e9.txt", -1}}));
    }
    // Four memos, two pairs of one name, each copied once.
    std::multiset<std::string> sounds;
    for (const Row& r : rows)
      if (!r.audioName.empty()) {
        EXPECT_TRUE(fs::is_regular_file(r.audioName)) << r.audioName;
        sounds.insert(fs::path(r.audioName).filename().string());
      }
    if (road.dump) {
      EXPECT_EQ(sounds.size(), 4u);
    } else {
      EXPECT_EQ(sounds, (std::multiset<std::string>{"memo.aiff", "memo_1.aiff", "voice é.aiff", "voice é_1.aiff"}));
    }
    // Ten annotations on their two files.
    EXPECT_EQ(viewerAnnotationsOf(root + "/Scans 2009/Ωffice/Caf\u00e9.jpg"), 6u);
    EXPECT_EQ(viewerAnnotationsOf(root + "/Scans 2009/📄 receipt.tif"), 4u);
    EXPECT_EQ(viewerAnnotationsOf(root + "/Scans 2009/Ωffice/Cafe\u0301.jpg"), 0u);
    // The author and memo are the file's comment, which File Info shows.
    EXPECT_EQ(suite::files::readComment(root + "/Scans 2009/page 1.jpg"), "Author: Zoë\n請求書 2009");
    EXPECT_EQ(suite::files::readComment(root + "/Scans 2009/page 2.jpg"), "");
    // The user's files as they were; a second run changes nothing.
    EXPECT_TRUE(snapshot(root) == filesBefore);
    const std::string libraryBefore = dumpTables(libraryDb());
    if (road.dump)
      suite::files::writeFileAtomically(prefs() + "/importType.plist", plistWithType("<key>type</key><integer>1</integer>"));
    ImporterRun again = runImporter(box);
    ASSERT_EQ(again.result.exitCode, 0) << again.result.err;
    EXPECT_EQ(dumpTables(libraryDb()), libraryBefore);
    EXPECT_TRUE(snapshot(root) == filesBefore);
  }
}

// A library brought over from the old computer, whose disk kept accents
// decomposed, while its records hold them composed: the library's own
// folder and a file of it are decomposed on disk. Everything arrives under
// the names the disk has, by either road, and nothing is said left out.
TEST_P(ImportRunTest, NamesComposedInTheRecordsFindTheirFilesDecomposedOnDisk) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    suite::test::Sandbox box;
    makeUsersLibrary(road.dump);
    const std::string root = box.home() + "/Old Library e\u0301";
    fs::rename(box.home() + "/Old Library \u00e9", root);
    fs::rename(root + "/Photos 📷/Caf\u00e9.txt", root + "/Photos 📷/Cafe\u0301.txt");
    const Snapshot filesBefore = snapshot(root);
    const std::vector<Row> rows = importedWhole(box, road);
    const std::string canonicalRoot = fs::canonical(root).string();
    for (const Row& r : rows) EXPECT_EQ(r.filePath.rfind(canonicalRoot + "/", 0), 0u) << r.filePath;
    std::set<std::string> photos;
    for (const Row& r : rows)
      if (fs::path(r.filePath).parent_path() == canonicalRoot + "/Photos 📷") photos.insert(fs::path(r.filePath).filename());
    EXPECT_EQ(photos, (std::set<std::string>{"a b.jpg", "Cafe\u0301.txt"}));
    EXPECT_EQ(viewerAnnotationsOf(canonicalRoot + "/Scans 2009/Ωffice/Caf\u00e9.jpg"), 6u);
    EXPECT_EQ(viewerAnnotationsOf(canonicalRoot + "/Scans 2009/📄 receipt.tif"), 4u);
    // The files keep the names they have on disk.
    EXPECT_TRUE(snapshot(root) == filesBefore);
  }
}

TEST_P(ImportRunTest, WhatAnImportLeavesOutIsNamedInOneAlertAndTheReport) {
  struct Damage {
    const char* name;
    bool dump;
    bool filesLost;
    std::function<void(const std::string& root, const std::string& dumpFile)> spoil;
    std::vector<std::string> named;  // texts the alert holds
  };
  const std::string receipt = "Scans 2009/📄 receipt.tif";
  auto cutAt = [](double part) {
    return [part](const std::string&, const std::string& dumpFile) {
      fs::resize_file(dumpFile, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(dumpFile)) * part));
    };
  };
  const std::vector<Damage> table = {
      {"a file deleted since, with its annotations", false, true,
       [&](const std::string& root, const std::string&) { fs::remove(root + "/" + receipt); },
       {receipt + ": The file is not where the old library says.", "4 annotations of ", receipt}},
      {"a sound memo deleted since", false, false,
       [](const std::string&, const std::string&) {
         fs::remove(ds8Folder() + "/Ds8Data/DsSound/memo.aiff");
       },
       {"The sound memo \"memo.aiff\" of ", "The sound file is not in the old library's sound folder."}},
      {"the dump cut at a third", true, true, cutAt(1.0 / 3), {"The dump \"DsDatabase\": It ends inside a record"}},
      {"the dump cut at two thirds", true, true, cutAt(2.0 / 3), {"The dump \"DsDatabase\": It ends inside a record"}},
      {"a file of the dump deleted since", true, true,
       [&](const std::string& root, const std::string&) { fs::remove(root + "/" + receipt); },
       {receipt + ": The file is not where the dump says."}},
  };
  for (const Damage& d : table) {
    SCOPED_TRACE(d.name);
    suite::test::Sandbox box;
    const std::string dumpFile = makeUsersLibrary(d.dump);
    const std::string root = folderOf(box, "Old Library é");
    d.spoil(root, dumpFile);
    ImporterRun run = runImporter(box);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const std::vector<Row> rows = readRows(libraryDb());
    if (d.filesLost) {
      EXPECT_LT(rows.size(), 13u);
    } else {
      EXPECT_EQ(rows.size(), 13u);
    }
    expectLossesTold(run, d.dump ? "Alert5005" : "", rows.size(), 13);
    ASSERT_FALSE(run.messages.empty());
    for (const std::string& text : d.named)
      EXPECT_NE(run.messages.back().find(text), std::string::npos) << text << "\n" << run.messages.back();
  }
}

namespace {

// The old library's main file, where the old programs kept it.
std::string oldMainFile() { return ds8Folder() + "/Ds8DataBase/DsDatabase"; }

// Makes one file's record unreadable while every other stays whole: the
// record gets a memo too long for its page, whose overflow pages then lose
// their chain (each points past the end of the file), as a bad block would
// leave them. Reading the record's fields fails; listing the records does not.
void spoilOneRecord(const std::string& fileName) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(oldMainFile().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE \"Object\" SET \"Memo\" = ?1 WHERE \"FileName\" = ?2;", -1, &st, nullptr), SQLITE_OK);
  constexpr int kMemoPastAPage = 20000;
  const std::string memo(kMemoPastAPage, 'm');
  sqlite3_bind_text(st, 1, memo.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, fileName.c_str(), -1, SQLITE_TRANSIENT);
  ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_changes(db), 1);
  std::vector<long> pages;
  int pageSize = 0;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat WHERE name = 'Object' AND "
                                   "pagetype = 'overflow';",
                               -1, &st, nullptr),
            SQLITE_OK);
  while (sqlite3_step(st) == SQLITE_ROW) {
    pages.push_back(sqlite3_column_int(st, 0));
    pageSize = sqlite3_column_int(st, 1);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  ASSERT_FALSE(pages.empty());
  std::fstream f(oldMainFile(), std::ios::in | std::ios::out | std::ios::binary);
  const char pastTheEnd[4] = {0x0f, 0x0f, 0x0f, 0x0f};
  for (long page : pages) {
    f.seekp((page - 1) * pageSize);
    f.write(pastTheEnd, sizeof pastTheEnd);
  }
  ASSERT_TRUE(f.good());
}

// Another program in the middle of writing the old library: it holds the
// file's write lock for as long as this lives.
class HeldByAnotherProgram {
 public:
  HeldByAnotherProgram() {
    EXPECT_EQ(sqlite3_open(oldMainFile().c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE; UPDATE \"Object\" SET \"Keywords\" = 'being written';", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
  }
  ~HeldByAnotherProgram() {
    sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
  HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

// A writer of the old library killed in the middle of a transaction that
// renamed and removed its files: its journal stays beside the main file
// (hot), and the main file already holds some of the transaction's pages.
void killWriterMidTransaction(const std::string& main = oldMainFile()) {
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(main.c_str(), &db) != SQLITE_OK) ::_exit(1);
    // A cache of a page or two: the changed pages go to the main file
    // before the transaction ends, as a large one's do.
    sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE \"Object\" SET \"FileName\" = 'torn ' || \"FileName\", "
                     "\"Memo\" = zeroblob(5000); DELETE FROM \"Object\" WHERE \"__RecID\" % 2 = 0;",
                 nullptr, nullptr, nullptr);
    ::raise(SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_GT(fs::file_size(main + "-journal"), 0u);
}

}  // namespace

// Damage that reaches one record, or the whole library: one file's record
// unreadable (the rest arrives, that file named as left out), and the old
// library held by a program still writing it, or left by one killed in
// the middle of a transaction (it arrives whole as last committed, or one
// alert names the library and why). The user's files and the old library,
// its journal with it, are never changed.
TEST_P(ImportRunTest, AnUnreadableRecordOrALockedLibraryLosesNothingElse) {
  const std::string page1 = "Scans 2009/page 1.jpg";
  struct Case {
    const char* name;
    std::function<std::shared_ptr<void>()> spoil;  // what it answers lives through the run
    std::size_t rows;                              // the files that arrive
    std::vector<std::string> named;                // texts the alert holds
  };
  const std::vector<Case> table = {
      {"a single unreadable record",
       [] {
         spoilOneRecord("page 1.jpg");
         return std::shared_ptr<void>();
       },
       12, {page1 + ": The record cannot be read."}},
      {"a library another program is writing", [] { return std::static_pointer_cast<void>(std::make_shared<HeldByAnotherProgram>()); },
       13, {}},
      {"a writer killed in the middle of a transaction",
       [] {
         killWriterMidTransaction();
         return std::shared_ptr<void>();
       },
       13, {}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    suite::test::Sandbox box;
    makeUsersLibrary(false);
    const std::string root = folderOf(box, "Old Library é");
    const std::shared_ptr<void> held = c.spoil();
    if (HasFatalFailure()) return;
    const Snapshot filesBefore = snapshot(root);
    const Snapshot oldBefore = snapshot(ds8Folder());
    ImporterRun run = runImporter(box);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const std::vector<Row> rows = readRows(libraryDb());
    EXPECT_EQ(rows.size(), c.rows);
    expectLossesTold(run, "", rows.size(), 13);
    for (const std::string& text : c.named) {
      ASSERT_FALSE(run.messages.empty());
      EXPECT_NE(run.messages.back().find(text), std::string::npos) << text << "\n" << run.messages.back();
    }
    // The annotations of the files that arrived arrive too.
    EXPECT_EQ(viewerAnnotationsOf(root + "/Scans 2009/Ωffice/Caf\u00e9.jpg") +
                  viewerAnnotationsOf(root + "/Scans 2009/📄 receipt.tif"),
              10u);
    EXPECT_TRUE(snapshot(root) == filesBefore);
    EXPECT_TRUE(snapshot(ds8Folder()) == oldBefore);
  }
}

// A version 7 library left by a writer killed in the middle of a
// transaction goes to the helper as its copy rolled back in the run's work
// folder: it is converted as last committed, and the user's library, its
// journal with it, stays byte for byte.
TEST_P(ImportRunTest, AVersionSevenLibraryLeftMidTransactionIsConvertedAsLastCommitted) {
  makeLibrary(smallLibrary(7, "Seven"));
  const std::string ds7 = prefs() + "/Ds7UB Preferences";
  killWriterMidTransaction(ds7 + "/Ds7UBDataBase/DsDatabase");
  if (HasFatalFailure()) return;
  const Snapshot ds7Before = snapshot(ds7);
  suite::files::writeFileAtomically(prefs() + "/importType.plist", plistWithType("<key>type</key><integer>2</integer>"));
  ImporterRun run = runImporter(sandbox);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
  EXPECT_EQ(run.alerts, std::vector<std::string>{"Alert5005"});
  const std::vector<Row> rows = readRows(libraryDb());
  ASSERT_EQ(rows.size(), 2u);
  for (const Row& r : rows) {
    EXPECT_NE(r.filePath.find("/Seven/Files/"), std::string::npos) << r.filePath;
    EXPECT_EQ(r.filePath.find("torn "), std::string::npos) << r.filePath;
  }
  EXPECT_TRUE(snapshot(ds7) == ds7Before);
  EXPECT_TRUE(fs::exists(ds7 + "/Ds7UBDataBase/DsDatabase-journal"));
  for (const auto& e : fs::directory_iterator(prefs() + "/Dossimo Preferences"))
    EXPECT_EQ(e.path().filename().string().rfind(".ImportDsOldData-work-", 0), std::string::npos) << e.path();
}

TEST_P(ImportRunTest, KilledAtAnyMomentARerunEndsCompleteWithEachMemoOnce) {
  // Killed at ten moments spread over a run, each time followed by a run to
  // its end: the library is complete, every memo copied once under its own
  // name, and nothing of the killed runs is left.
  constexpr int kMoments = 10;
  // A whole run's time, measured once in a sandbox of its own.
  std::chrono::milliseconds whole{};
  {
    suite::test::Sandbox box;
    makeUsersLibrary(false);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(runImporter(box).result.exitCode, 0);
    whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  }
  // Moment -1 is a kill just after the memos were copied, as it leaves the
  // folders: two copies in the sounds, half a library in a run's folder and
  // a working copy as older runs kept it.
  for (int moment = -1; moment < kMoments; ++moment) {
    const auto after = whole * std::max(moment, 0) / kMoments;
    SCOPED_TRACE("killed after " + std::to_string(after.count()) + " ms");
    suite::test::Sandbox box;
    makeUsersLibrary(false);
    if (moment < 0) {
      const std::string sounds = ds8Folder() + "/Ds8Data/DsSound/";
      const std::string db = fs::path(libraryDb()).parent_path().string();
      fs::create_directories(soundsFolder());
      fs::create_directories(db + "/.ImportDsOldData-run-99999");
      fs::copy_file(sounds + "memo.aiff", soundsFolder() + "/memo.aiff");
      fs::copy_file(sounds + "voice é.aiff", soundsFolder() + "/voice é_1.aiff");
      suite::files::writeFileAtomically(db + "/.ImportDsOldData-run-99999/dataBase.db", "half");
      suite::files::writeFileAtomically(db + "/dataBase.db.import-12345", "half");
    } else {
      const pid_t pid = spawnProgram(suite::test::buildDir() + "/bin/ImportDsOldData", {},
                                     {"QT_QPA_PLATFORM=offscreen", "IMPORTDSOLDDATA_ALERT_SCRIPT=" + box.write("alerts", "")});
      ASSERT_NE(pid, 0);
      std::this_thread::sleep_for(after);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }

    ImporterRun run = runImporter(box);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.err;
    const std::vector<Row> rows = readRows(libraryDb());
    EXPECT_EQ(rows.size(), 13u);
    std::set<std::string> memos;
    for (const Row& r : rows)
      if (!r.audioName.empty()) memos.insert(fs::path(r.audioName).filename().string());
    const std::set<std::string> own{"memo.aiff", "memo_1.aiff", "voice é.aiff", "voice é_1.aiff"};
    EXPECT_EQ(memos, own);
    std::set<std::string> copied;
    for (const auto& e : fs::directory_iterator(soundsFolder())) copied.insert(e.path().filename().string());
    EXPECT_EQ(copied, own);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(libraryDb()).parent_path(), ec))
      EXPECT_TRUE(e.path().string() == libraryDb() || e.path().string() == reportFile()) << e.path();
    EXPECT_FALSE(fs::exists(reportFile()));
  }
}
