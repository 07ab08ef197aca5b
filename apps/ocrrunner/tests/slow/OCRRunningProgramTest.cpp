// The scan workflows through the helper program itself, as the scanning and
// browsing programs reach it: requests over the bus to a running helper
// installed in a private prefix with the records stand-in as its engine (or
// none), answers collected by listeners under the programs' signatures. The
// Word case goes through the headless word processor (10-20 s).
#include "apps/ocrrunner/tests/ScanWorkflowFixture.h"
#include "platform/process/Process.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace ocrrunner::test;
namespace ev = suite::events;

constexpr OSType kRunningHelper = fourCC("OCRU");

class OCRRunningProgramTest : public OCRScanWorkflowTest {
 protected:
  void TearDown() override {
    stopHelper();
    OCRScanWorkflowTest::TearDown();
  }


  bool startHelper(const std::string& program) {
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&helper, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    return suite::process::waitUntilServing(kRunningHelper, std::chrono::seconds(20));
  }
  void stopHelper() {
    if (helper <= 0) return;
    // Quit waits for clients: the listeners go first.
    listeners.clear();
    ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kRunningHelper, ev::Descriptor::list()));
    suite::process::waitUntilGone(kRunningHelper, std::chrono::seconds(10));
    ::waitpid(helper, nullptr, 0);
    helper = 0;
  }

  // Listens as the program with `signature`, describing each event it gets
  // as the in-process table does ("code to target list").
  void listenAs(OSType signature, const char* name) {
    auto& server = listeners.emplace_back(std::make_unique<ev::EventServer>(signature, loop, name));
    server->installHandler(ev::typeWildCard, ev::typeWildCard, [this](const ev::AppleEvent& e, ev::AppleEvent&) {
      const Descriptor* d = e.directObject();
      std::string line = ev::fourCCString(e.eventClass) + " to " + ev::fourCCString(e.target) + " " +
                         (d ? d->describe() : "none");
      if (const Descriptor* failed = e.param(ev::fourCC("fail"))) line += " failed " + failed->describe();
      received.push_back(line);
      return OSErr(noErr);
    });
    ASSERT_EQ(server->start(), noErr);
  }

  // Sends a request and waits for its one answer. The Word case converts
  // through the word processor, which on a loaded machine can take well
  // over a minute to start twice (the second try with a fresh profile).
  static constexpr std::chrono::seconds kAnswerWait{150};
  std::string ask(OSType code, Descriptor items) {
    received.clear();
    if (ev::sendEvent(ev::AppleEvent::make(code, kRunningHelper, std::move(items))) != noErr) return "not sent";
    loop.runUntil([&] { return !received.empty(); }, kAnswerWait);
    return received.size() == 1 ? received[0] : std::to_string(received.size()) + " answers";
  }

  pid_t helper = 0;
  std::vector<std::unique_ptr<ev::EventServer>> listeners;
  std::vector<std::string> received;
};

TEST_F(OCRRunningProgramTest, TheScanWorkflowsAnswerFromTheRunningHelper) {
  struct Case {
    const char* name;
    OSType code;  // OCRP, OCRS or SKEW
    int type, mode, scans;
    std::vector<std::string> present;  // in the destination before
    std::string answer;                // code and target of the answer
    std::vector<std::string> results;  // listed, in order
    int firstPages;                    // pages of the first result when a PDF, else 0
  };
  const Case withEngine[] = {
      {"images copied", fourCC("OCRP"), 0, 2, 2, {}, "DsSP to Ds9x", {"Doc001.jpg", "Doc002.jpg"}, 0},
      {"numbered after what exists", fourCC("OCRP"), 0, 2, 2, {"Doc001.jpg"}, "DsSP to Ds9x", {"Doc002.jpg", "Doc003.jpg"}, 0},
      {"one three-page searchable PDF", fourCC("OCRP"), 5, 2, 3, {}, "DsSP to Ds9x", {"Doc001.pdf"}, 3},
      {"Word documents to the scanning program", fourCC("OCRS"), 9, 2, 2, {}, "TgTS to TrgL", {"Doc001.doc", "Doc002.doc"}, 0},
      {"deskewed into GIF", fourCC("SKEW"), 6, 0, 1, {}, "TgTS to Ds9x", {"Scan1.gif"}, 0},
  };
  const Case withoutEngine[] = {
      {"no engine: no results, the scans stay", fourCC("OCRS"), 6, 2, 2, {}, "TgTS to TrgL", {}, 0},
  };
  int round = 0;
  for (const auto& [engine, cases] : {std::pair{true, std::span<const Case>(withEngine)},
                                      std::pair{false, std::span<const Case>(withoutEngine)}}) {
    SCOPED_TRACE(engine ? "with the engine" : "without an engine");
    ASSERT_TRUE(startHelper(installedProgram(sandbox, "prefix" + std::to_string(round++), engine ? OCRRUNNER_STANDIN_RECORDS : "")));
    listenAs(fourCC("Ds9x"), "Dossimo");
    listenAs(fourCC("TrgL"), "Trigly");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      fs::remove_all(sandbox.path("out"));
      fs::create_directories(sandbox.path("out"));
      for (const std::string& f : c.present) sandbox.write("out/" + f, "there before");
      std::vector<std::string> scans;
      for (int i = 0; i < c.scans; ++i) scans.push_back(scan("s" + std::to_string(i) + ".jpg"));
      const bool deskew = c.code == fourCC("SKEW");
      const std::string answer = deskew ? ask(c.code, deskewRequest(sandbox.path("out"), c.type, scans[0]))
                                        : ask(c.code, scanRequest(scans, sandbox.path("out"), c.type, c.mode));
      // Scans without a result are named beside the list.
      const std::string failed = !deskew && c.results.empty() ? " failed " + ev::textList(scans).describe() : "";
      EXPECT_EQ(answer, c.answer + " " + listed(c.results) + failed);
      std::vector<std::string> expected = c.results;
      expected.insert(expected.end(), c.present.begin(), c.present.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(outFiles(), expected);
      if (deskew) {
        EXPECT_TRUE(fs::exists(scans[0]));  // the user's image stays
      } else {
        // Deleted once their results exist; without results they stay.
        for (const std::string& s : scans) EXPECT_EQ(fs::exists(s), c.results.empty()) << s;
      }
      if (c.firstPages > 0) {
        EXPECT_EQ(pages(out(c.results[0])), c.firstPages);
        EXPECT_NE(text(out(c.results[0])).find("Café"), std::string::npos);
      }
      if (c.type == 9) {
        for (const std::string& doc : c.results)
          EXPECT_EQ(suite::test::readAll(out(doc)).substr(0, 4), "\xd0\xcf\x11\xe0") << doc;
      }
    }
    stopHelper();
  }
}

}  // namespace
