// After an import, the main program started on that home shows the old
// folders' files in the old order, stacks as one item each.
#include "apps/importer/tests/ImportRunSupport.h"

#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Runs the importer on a made-up old library, starts the main program as a child process and asks
// it over events what it displays. The child is given environ, so the variables set in the test
// reach it only because they are set before the spawn. The fixture holds the child's pid from the
// spawn until teardown.
extern char** environ;

namespace ev = suite::events;
namespace fs = std::filesystem;
using namespace importtest;

namespace {

constexpr OSType kDossimo = ev::fourCC("Ds9x");

QJsonObject file(const char* name, const char* kind) { return QJsonObject{{"name", name}, {"kind", kind}}; }

class ImportShownTest : public importtest::BothMachinesTest {
 protected:
  // Runs after a failed ASSERT too, so a child is not left behind. The waitpid after the kill
  // collects the exit status; without it the child would stay as a zombie while this test process
  // lives.
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::unsetenv("DOSSIMO_TEST_HOOKS");
    ::unsetenv("DOSSIMO_ALERT_SCRIPT");
  }
  // Sends the words as one text list and waits for the answer. A send error, a reply without a
  // direct object and a non-text answer all become "", so callers see a failed comparison.
  std::string hook(const std::vector<std::string>& command) {
    ev::AppleEvent reply;
    const OSErr err = ev::sendEvent(ev::AppleEvent::make(ev::fourCC("DsTH"), kDossimo, ev::textList(command)),
                                    ev::kAEWaitReply, 60 * 60, &reply);
    if (err != noErr || !reply.directObject()) return {};
    return reply.directObject()->asText().value_or("");
  }
  std::vector<std::string> shown(const std::string& folder) {
    EXPECT_EQ(hook({"treeclick", folder}), "ran");
    EXPECT_EQ(hook({"idle"}), "idle");
    // An empty reply parses to a null document, whose object is empty: the folder check below then
    // fails and the list stays empty.
    const QJsonObject s = QJsonDocument::fromJson(QByteArray::fromStdString(hook({"state"}))).object();
    // The comparison is by exact text, so the caller must pass the folder's canonical path.
    EXPECT_EQ(s["folder"].toString().toStdString(), folder);
    // Each item by its file's name; a stack as its shown member with its members.
    std::vector<std::string> names;
    for (const auto& value : s["itemMarks"].toArray()) {
      const QJsonObject v = value.toObject();
      std::string name = suite::files::fileName(v["path"].toString().toStdString());
      if (v.contains("stack")) {
        name += " [";
        for (const auto& m : v["stack"].toArray())
          name += " " + suite::files::fileName(m.toObject()["path"].toString().toStdString());
        name += " ]";
      }
      names.push_back(name);
    }
    return names;
  }
  // -1 means no child was started. The test for > 0 in TearDown matters: kill with -1 would signal
  // every process this user may signal.
  pid_t pid_ = -1;
};

}  // namespace

IMPORT_TESTS_ON_BOTH_MACHINES(ImportShownTest);

// The "current" value counts from 1, so 2 picks s2.jpg from s1, s2, s3. Seven files therefore give
// five items.
TEST_P(ImportShownTest, TheMainProgramShowsTheImportedOrderAndStacks) {
  // Names against their old order, so that no sorting could give it.
  QJsonObject folder{{"name", "Imported"},
                     {"files", QJsonArray{file("d.jpg", "jpeg"), file("b.txt", "text"), file("s1.jpg", "jpeg"),
                                          file("s2.jpg", "jpeg"), file("s3.jpg", "jpeg"), file("a.pdf", "pdf"),
                                          file("c.tif", "tiff")}},
                     {"stacks", QJsonArray{QJsonObject{{"members", QJsonArray{"s1.jpg", "s2.jpg", "s3.jpg"}},
                                                       {"current", 2}}}}};
  makeLibrary(QJsonObject{{"version", 8}, {"root", "Desktop/Old"}, {"volumeRecords", true},
                          {"folders", QJsonArray{folder}}});
  ImporterRun run = runImporter(sandbox);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.err;

  ::setenv("DOSSIMO_TEST_HOOKS", "1", 1);
  ::setenv("DOSSIMO_ALERT_SCRIPT", sandbox.write("dossimo-alerts", "").c_str(), 1);
  const std::string program = suite::test::buildDir() + "/bin/Dossimo";
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  ASSERT_EQ(::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ), 0);
  // Events sent before the program serves its signature would find no receiver.
  ASSERT_TRUE(suite::process::waitUntilServing(kDossimo, std::chrono::seconds(60)));
  ASSERT_EQ(hook({"idle"}), "idle");
  // The stack shows as one item, its second member on top.
  EXPECT_EQ(shown(fs::canonical(sandbox.home() + "/Desktop/Old/Imported").string()),
            (std::vector<std::string>{"d.jpg", "b.txt", "s2.jpg [ s1.jpg s2.jpg s3.jpg ]", "a.pdf", "c.tif"}));
}
