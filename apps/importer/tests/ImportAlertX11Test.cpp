// The importer as a user meets it under a private X server: an old library
// one of whose files has gone since imports the rest, and its one alert
// about what it left out comes up as a real window that a real key closes;
// the program then ends and the report beside the new library names the file.
#include "apps/importer/core/ImportReport.h"
#include "apps/importer/tests/ImportRunSupport.h"
#include "tools/realkeys/RealKeys.h"

#include <QJsonArray>

#include <filesystem>

namespace realkeys {
namespace {

namespace fs = std::filesystem;
using suite::test::windowNamed;

// The alert lists what was left out: taller than a one-line alert.
constexpr int kListedAlertMinHeight = 100;

class ImportAlertKeys : public RealKeysTest {};

TEST_F(ImportAlertKeys, TheLeftOutAlertShowsAndReturnClosesIt) {
  auto file = [](const char* name) { return QJsonObject{{"name", name}, {"kind", "jpeg"}}; };
  importtest::makeLibrary(QJsonObject{
      {"version", 8},
      {"root", QString::fromUtf8("Old Library é")},
      {"volumeRecords", true},
      {"folders", QJsonArray{QJsonObject{{"name", "Scans"}, {"files", QJsonArray{file("kept.jpg"), file("gone.jpg")}}}}}});
  if (HasFatalFailure()) return;
  fs::remove(sandbox.home() + "/Old Library é/Scans/gone.jpg");

  program = session->launch("ImportDsOldData");
  ASSERT_NE(program, 0);
  const std::string alert = session->waitForWindow(windowNamed("^Import$"), 60s);
  ASSERT_FALSE(alert.empty()) << session->errorOutput(program);
  ASSERT_TRUE(session->activate(alert));
  grab("left-out-alert");
  EXPECT_GE(session->geometry(alert).height, kListedAlertMinHeight);
  EXPECT_EQ(rawKeys(), "");
  // The program waits on the alert until it is answered.
  EXPECT_TRUE(session->running(program));
  press("Return");
  EXPECT_EQ(session->waitForExit(program, 30s), 0) << session->errorOutput(program);

  const std::string report = fs::path(importtest::libraryDb()).parent_path().string() + "/" + importer::kImportReportName;
  const importer::ImportReport read = importer::ImportReport::fromText(suite::test::readAll(report));
  ASSERT_EQ(read.leftOutItems().size(), 1u);
  EXPECT_NE(read.leftOutItems().front().item.find("Scans/gone.jpg"), std::string::npos) << read.leftOutItems().front().item;
  EXPECT_EQ(read.leftOutItems().front().reason, "The file is not where the old library says.");
  EXPECT_EQ(read.carriedCount(importer::ImportThing::file), 1u);
}

}  // namespace
}  // namespace realkeys
