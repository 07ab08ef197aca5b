// Faults met by the helper program itself while it joins ten scans into one
// searchable PDF for the scanning workflow ('OCRP'), as the main program asks:
// the disk running out of room at each page, the helper killed (kill -9) at
// ten moments of the join, and damaged, empty and missing scans. Whatever
// happens, no scan is lost, no partial document is named or left, and the
// requester hears which scans failed. Each case starts a helper of its own
// (seconds per case), so this program is labelled slow.
#include "apps/ocrrunner/tests/ScanWorkflowFixture.h"
#include "platform/process/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace {

using namespace ocrrunner::test;
namespace ev = suite::events;

constexpr OSType kHelper = fourCC("OCRU");
constexpr int kPages = 10;

class OCRProgramFaultsTest : public OCRScanWorkflowTest {
 protected:
  void SetUp() override {
    OCRScanWorkflowTest::SetUp();
    program = installedProgram(sandbox, "prefix", OCRRUNNER_STANDIN_RECORDS);
  }
  void TearDown() override {
    stopHelper();
    OCRScanWorkflowTest::TearDown();
  }

  // Starts the helper; with `fileLimit` above 0 no file it writes can grow
  // past that many bytes (writes beyond fail as on a full disk); with a
  // `closeFailsFor` text, closing a file whose path holds it fails with
  // ENOSPC after the close.
  bool startHelper(rlim_t fileLimit = 0, const std::string& closeFailsFor = {}) {
    helper = ::fork();
    if (helper == 0) {
      if (!closeFailsFor.empty()) {
        ::setenv("LD_PRELOAD", OCRRUNNER_CLOSE_FAULT, 1);
        ::setenv("CLOSE_FAILS_FOR", closeFailsFor.c_str(), 1);
      }
      if (fileLimit > 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileLimit, fileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
      ::execve(program.c_str(), argv, environ);
      ::_exit(127);
    }
    return helper > 0 && suite::process::waitUntilServing(kHelper, std::chrono::seconds(20));
  }
  void stopHelper() {
    if (helper <= 0) return;
    listener.reset();
    ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kHelper, ev::Descriptor::list()));
    if (!suite::process::waitUntilGone(kHelper, std::chrono::seconds(10))) ::kill(helper, SIGKILL);
    ::waitpid(helper, nullptr, 0);
    helper = 0;
  }
  void killHelper() {
    ::kill(helper, SIGKILL);
    ::waitpid(helper, nullptr, 0);
    helper = 0;
    listener.reset();
  }
  // Listens as the main program; each answer described as the fixture does.
  void listen() {
    heard.clear();
    listener = std::make_unique<ev::EventServer>(fourCC("Ds9x"), loop, "Dossimo");
    listener->installHandler(ev::typeWildCard, ev::typeWildCard, [this](const ev::AppleEvent& e, ev::AppleEvent&) {
      const Descriptor* d = e.directObject();
      std::string line = ev::fourCCString(e.eventClass) + " " + (d ? d->describe() : "none");
      if (const Descriptor* failed = e.param(ev::fourCC("fail"))) line += " failed " + failed->describe();
      heard.push_back(line);
      return OSErr(noErr);
    });
    ASSERT_EQ(listener->start(), noErr);
  }
  bool send(const std::vector<std::string>& scans) {
    return ev::sendEvent(ev::AppleEvent::make(fourCC("OCRP"), kHelper, scanRequest(scans, sandbox.path("out"), 5, 2, 0))) ==
           noErr;
  }
  std::string ask(const std::vector<std::string>& scans) {
    heard.clear();
    if (!send(scans)) return "not sent";
    loop.runUntil([&] { return !heard.empty(); }, std::chrono::seconds(60));
    return heard.size() == 1 ? heard[0] : std::to_string(heard.size()) + " answers";
  }
  std::vector<std::string> tenScans(const std::string& prefix) {
    std::vector<std::string> scans;
    for (int i = 0; i < kPages; ++i) scans.push_back(scan(prefix + std::to_string(i) + ".jpg", "Seite" + std::to_string(i)));
    return scans;
  }
  std::vector<std::string> contents(const std::vector<std::string>& files) {
    std::vector<std::string> out;
    for (const std::string& f : files) out.push_back(suite::test::readAll(f));
    return out;
  }
  // What the helper leaves in its work folder and the preferences folder.
  std::vector<std::string> leftovers() {
    std::vector<std::string> found;
    const std::string work = sandbox.path("home/.config/Dossimo Preferences/Ds9/ocrrunnerTempDir");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(work, ec)) found.push_back("work/" + e.path().filename().string());
    for (const auto& e : fs::directory_iterator(fs::path(work).parent_path(), ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("Temp", 0) == 0 && name.ends_with(".pdf")) found.push_back(name);
    }
    return found;
  }
  std::string failedAll(const std::vector<std::string>& scans) { return " failed " + ev::textList(scans).describe(); }

  std::string program;
  pid_t helper = 0;
  std::unique_ptr<ev::EventServer> listener;
  std::vector<std::string> heard;
};

// The disk runs out of room while page 1, 2, ... 10 of the joined document
// is written: no document is named or left, every scan stays byte for byte,
// and the answer names all ten as failed.
TEST_F(OCRProgramFaultsTest, AFullDiskAtEachPageOfATenPageJoinLosesNothing) {
  // The joined document's size after each page, from joins of 1 to 10 pages.
  std::vector<rlim_t> sizeAfter;
  ASSERT_TRUE(startHelper());
  listen();
  for (int n = 1; n <= kPages; ++n) {
    std::vector<std::string> scans = tenScans("size" + std::to_string(n) + "-");
    scans.resize(static_cast<size_t>(n));
    ASSERT_EQ(ask(scans), "DsSP [[\"" + out("Doc001.pdf") + "\"]]") << n;
    sizeAfter.push_back(static_cast<rlim_t>(fs::file_size(out("Doc001.pdf"))));
    fs::remove(out("Doc001.pdf"));
  }
  stopHelper();
  for (int page = 1; page <= kPages; ++page) {
    SCOPED_TRACE("room runs out on page " + std::to_string(page));
    // Room for the pages before this one and half of this one.
    const rlim_t before = page == 1 ? 0 : sizeAfter[static_cast<size_t>(page - 2)];
    const rlim_t limit = before + (sizeAfter[static_cast<size_t>(page - 1)] - before) / 2;
    const std::vector<std::string> scans = tenScans("full" + std::to_string(page) + "-");
    const std::vector<std::string> was = contents(scans);
    ASSERT_TRUE(startHelper(limit));
    listen();
    const std::string answer = ask(scans);
    EXPECT_EQ(answer.substr(0, answer.find(" failed")), "DsSP [[]]");
    EXPECT_NE(answer.find(failedAll(scans)), std::string::npos) << answer;
    EXPECT_EQ(outFiles(), std::vector<std::string>{});
    EXPECT_EQ(contents(scans), was);
    stopHelper();
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(sandbox.path("out"))) hidden.push_back(e.path().filename().string());
    EXPECT_EQ(hidden, std::vector<std::string>{});
  }
}

// The disk finds no room only when the joined document is closed (ENOSPC
// from the close, the data written before it): the same as a full disk.
TEST_F(OCRProgramFaultsTest, NoRoomAtTheCloseOfTheJoinedDocumentLosesNothing) {
  const std::vector<std::string> scans = tenScans("close-");
  const std::vector<std::string> was = contents(scans);
  ASSERT_TRUE(startHelper(0, "/.joined-"));
  listen();
  const std::string answer = ask(scans);
  EXPECT_EQ(answer.substr(0, answer.find(" failed")), "DsSP [[]]");
  EXPECT_NE(answer.find(failedAll(scans)), std::string::npos) << answer;
  EXPECT_EQ(outFiles(), std::vector<std::string>{});
  EXPECT_EQ(contents(scans), was);
  stopHelper();
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// kill -9 at ten moments of a ten-page join: the scans all stay, byte for
// byte; the destination holds either nothing or the whole document (killed
// after it was complete); the next start clears what the killed run left.
TEST_F(OCRProgramFaultsTest, AHelperKilledAtTenMomentsOfAJoinLosesNoScanAndLeavesNoPart) {
  // How long one join takes, start to answer.
  ASSERT_TRUE(startHelper());
  listen();
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(ask(tenScans("timed-")), "DsSP [[\"" + out("Doc001.pdf") + "\"]]");
  const auto join = std::chrono::steady_clock::now() - t0;
  fs::remove(out("Doc001.pdf"));
  stopHelper();
  int complete = 0;
  for (int moment = 0; moment < 10; ++moment) {
    SCOPED_TRACE("killed at " + std::to_string(moment) + "/10 of the join");
    const std::vector<std::string> scans = tenScans("kill" + std::to_string(moment) + "-");
    const std::vector<std::string> was = contents(scans);
    ASSERT_TRUE(startHelper());
    listen();
    ASSERT_TRUE(send(scans));
    loop.runFor(std::chrono::duration_cast<std::chrono::milliseconds>(join * (2 * moment + 1) / 20));
    killHelper();
    // Every scan is still there as it was, unless a whole document holds it.
    const std::vector<std::string> names = outFiles();
    if (names.empty()) {
      EXPECT_EQ(contents(scans), was);
    } else {
      ASSERT_EQ(names, std::vector<std::string>{"Doc001.pdf"});
      EXPECT_EQ(pages(out("Doc001.pdf")), kPages);
      EXPECT_EQ(runProgram("/usr/bin/qpdf", {"--check", out("Doc001.pdf")}).exitCode, 0);
      ++complete;
      for (size_t i = 0; i < scans.size(); ++i) {
        if (fs::exists(scans[i])) {
          EXPECT_EQ(suite::test::readAll(scans[i]), was[i]);
        }
      }
      fs::remove(out("Doc001.pdf"));
    }
    // Nothing of the killed run beside the user's files; the next start
    // clears its work (just after it begins to serve).
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(sandbox.path("out"))) hidden.push_back(e.path().filename().string());
    EXPECT_EQ(hidden, std::vector<std::string>{});
    ASSERT_TRUE(startHelper());
    EXPECT_TRUE(loop.runUntil([&] { return leftovers().empty(); }, std::chrono::seconds(10)))
        << ::testing::PrintToString(leftovers());
    stopHelper();
  }
  RecordProperty("killedAfterTheDocumentWasWhole", complete);
}

// Damaged, empty and missing scans in a join: the others make the document,
// the bad ones are named as failed and stay where they were.
TEST_F(OCRProgramFaultsTest, DamagedEmptyAndMissingScansAreNamedAndKept) {
  std::vector<std::string> scans = tenScans("mixed-");
  const std::string damaged = sandbox.write("scans/damaged.jpg", std::string("\xff\xd8\xff\xe0 cut short", 14));
  const std::string empty = sandbox.write("scans/empty.jpg", "");
  const std::string missing = sandbox.path("scans/missing.jpg");
  scans.insert(scans.begin() + 3, damaged);
  scans.insert(scans.begin() + 6, empty);
  scans.push_back(missing);
  ASSERT_TRUE(startHelper());
  listen();
  const std::string answer = ask(scans);
  EXPECT_EQ(answer.substr(0, answer.find(" failed")), "DsSP [[\"" + out("Doc001.pdf") + "\"]]");
  // Missing scans are named first (they are sorted out before the work).
  EXPECT_NE(answer.find(" failed " + ev::textList({missing, damaged, empty}).describe()), std::string::npos) << answer;
  EXPECT_EQ(pages(out("Doc001.pdf")), kPages);
  EXPECT_EQ(suite::test::readAll(damaged), std::string("\xff\xd8\xff\xe0 cut short", 14));
  EXPECT_TRUE(fs::exists(empty));
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
