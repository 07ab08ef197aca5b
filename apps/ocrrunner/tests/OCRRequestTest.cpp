// The helper's requests handled by its shell and driver on a stand-in engine:
// the answers they send, the documents they leave, the files they open, and
// what they refuse.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/ocrrunnerController.h"
#include "platform/events/Events.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using suite::events::AppleEvent;
using suite::events::Descriptor;
using suite::events::fourCC;

// A file that cannot be opened reads as an empty string. The failure table relies on this: an
// expected trace of "" stands for a page the engine was never run on.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One sent event turned into plain strings, so that a test can compare a whole answer with a
// single literal. An event without a direct object gets the body "none".
struct Answer {
  std::string code;
  std::string body;  // the direct object's one-line form
  std::string target;
};

// Drives the controller inside the test process. Requests go straight into its handler methods,
// and what comes out is caught by hooks: answers, opened files, log lines and the wish to
// terminate each land in a member. The loop turns only in the tests whose work is put off.
class OCRRequestTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    // The sink goes in before the controller is built, so lines logged during its construction are
    // caught too. The call hands back the sink it replaces, which TearDown needs.
    previousSink = ocrrunner::setOCRLogSink([this](std::string_view line) { log.emplace_back(line); });
    // Terminating only sets a flag here, so a quit request can be tested without ending the test
    // process.
    controller = std::make_unique<ocrrunnerController>(loop, [this] { terminated = true; });
    qx().engine.setPath(OCRRUNNER_STANDIN_ENGINE);
    qx().sendAnswer = [this](const AppleEvent& event) {
      const Descriptor* d = event.directObject();
      answers.push_back({suite::events::fourCCString(event.eventClass), d ? d->describe() : "none",
                         suite::events::fourCCString(event.target)});
      // Reporting success makes the controller take the answer as delivered. The test of
      // unsendable answers swaps this hook for one that returns -600.
      return OSErr(noErr);
    };
    qx().openWith = [this](const std::string& path, const std::string& app) {
      opened.push_back(path + " with " + app);
      return true;
    };
  }
  // The sink's lambda holds this fixture, so it must be gone before the fixture is destroyed, or a
  // later log line would write into a dead object.
  void TearDown() override { ocrrunner::setOCRLogSink(previousSink); }

  // Valid only while the controller still has its working object. A completed quit sets that
  // pointer to null, so read what you need from here before asking for one.
  OCRQXController& qx() { return *controller->tempQXController; }
  // A page whose recognition gives `text`.
  std::string page(const std::string& name, const std::string& text = "Hello") {
    const std::string path = sandbox.write("pages/" + name, "image");
    sandbox.write("pages/" + name + ".text", text);
    return path;
  }
  // The commands the engine ran for this page, each followed by a blank. "1:3 2 3 " is command 1
  // with language code 3, then commands 2 and 3. Further runs on the same page append to the
  // trace.
  std::string calls(const std::string& pagePath) { return readAll(pagePath + ".calls"); }
  std::string resultFolder() const {
    return sandbox.path("home/.config/Dossimo Preferences/Ds9/VistrelSetting/OCRResult");
  }
  // Builds the seven items in the order the handler reads them, so their places matter as much as
  // their kinds. `language` is a place in the menu, not the engine's code: place 2 shows up as
  // code 3 in the trace.
  static AppleEvent ocru(bool fromDs, int fileIndex, const std::string& flags, int pageIndex, int language,
                         bool selection, const std::vector<std::string>& paths) {
    Descriptor items = Descriptor::list();
    items.append(Descriptor::boolean(fromDs))
        .append(Descriptor::int32(fileIndex))
        .append(Descriptor::text(flags))
        .append(Descriptor::int32(pageIndex))
        .append(Descriptor::int32(language))
        .append(Descriptor::boolean(selection))
        .append(suite::events::textList(paths));
    return AppleEvent::make(fourCC("OCRU"), fourCC("OCRU"), std::move(items));
  }
  // Matches any part of a line, so tests can name just the telling words. Lines pile up until
  // `log` is cleared, so a loop over cases must clear it or an earlier case could satisfy a later
  // one.
  bool logged(std::string_view line) const {
    for (const auto& l : log)
      if (l.find(line) != std::string::npos) return true;
    return false;
  }

  // Declared before the controller that is built on it. Members are destroyed in reverse order, so
  // the controller goes first.
  suite::events::RunLoop loop;
  std::unique_ptr<ocrrunnerController> controller;
  std::vector<Answer> answers;
  std::vector<std::string> opened;
  std::vector<std::string> log;
  bool terminated = false;
  std::function<void(std::string_view)> previousSink;
};

TEST_F(OCRRequestTest, ViewerRecognitionAnswersOncePerFileInOrder) {
  const std::string a = page("Page.tiff", "first page text");
  const std::string b = page("B.tiff");
  const std::string c = page("C.tiff", "third");
  // The result is named after the image's stem and the page index: Page.tiff with page 2 gives
  // Page-TempOCR2.rtfd.
  const std::string rtfd = resultFolder() + "/Page-TempOCR2.rtfd";

  controller->handleAppleEventFromVistrelToOCR(ocru(false, 5, "NO OCR LIST", 2, 2, false, {a}));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].code, "OCRP");
  EXPECT_EQ(answers[0].target, "vTrL");
  // After the path come the file index 5 and the request's two booleans, from the main application
  // and selection, handed back unchanged.
  EXPECT_EQ(answers[0].body, "[\"" + rtfd + "\", 5, false, false]");
  EXPECT_NE(readAll(rtfd + "/TXT.rtf").find("first page text"), std::string::npos);
  EXPECT_EQ(calls(a), "1:3 2 3 ");

  answers.clear();
  // Each flag belongs to the path at the same place: Y reads a, N skips b, Y reads c, and the last
  // two Y have no path. The answers carry the places 0 and 2 in the list instead of the -1 sent as
  // file index.
  controller->handleAppleEventFromVistrelToOCR(ocru(true, -1, "YNYYY", 0, 4, false, {a, b, c}));
  ASSERT_EQ(answers.size(), 2u);  // the flags run past the list: it stops at its end
  EXPECT_EQ(answers[0].body, "[\"" + resultFolder() + "/Page-TempOCR0.rtfd\", 0, true, false]");
  EXPECT_EQ(answers[1].body, "[\"" + resultFolder() + "/C-TempOCR0.rtfd\", 2, true, false]");
  // Without a trace file the engine was not even started on the skipped page.
  EXPECT_FALSE(fs::exists(b + ".calls"));
  EXPECT_EQ(calls(c), "1:5 2 3 ");
}

TEST_F(OCRRequestTest, EachFailureGivesOneErrorAndTheCommandsAfterItNeverRun) {
  // One way to fail, with the trace and log lines it must leave. An empty `engine` or `path`
  // selects the normal one, so each row spells out only what differs.
  struct Case {
    const char* what;
    std::string engine;          // empty: the stand-in
    int failingCommand;          // 0: none
    std::string path;            // empty: the page
    std::string expectedCalls;
    std::vector<std::string> lines;
  };
  const std::string longName(300, 'x');
  // The failing command is itself in the trace but its followers are not: a failure in command 2
  // gives "1:3 2 ", with no 3 after it.
  const std::vector<Case> cases = {
      {"engine missing", sandbox.path("none/libglyphon.so"), 0, "", "", {"load glyphon.dylib failed!", "Failed err: "}},
      {"engine no library", sandbox.write("bad/libglyphon.so", "not a library"), 0, "", "",
       {"load glyphon.dylib failed!", "Failed err: "}},
      {"engine without main", OCRRUNNER_STANDIN_NOMAIN, 0, "", "", {"load glyphon.dylib failed!", "Failed err: "}},
      {"command 1", "", 1, "", "1:3 ", {"Input_Recognize process failed !"}},
      {"command 2", "", 2, "", "1:3 2 ", {"SaveFile_Recognize process failed !"}},
      {"command 3", "", 3, "", "1:3 2 3 ", {"Terminate_Recognize process failed !"}},
      {"relative path", "", 0, "pages/P.tif", "", {"not absolute"}},
      {"result path past the engine's field", "", 0, "long", "", {"Result path too long"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.clear();
    log.clear();
    // Set anew for each case, as an earlier row may have left a path that cannot be loaded.
    qx().engine.setPath(c.engine.empty() ? std::string(OCRRUNNER_STANDIN_ENGINE) : c.engine);
    std::string path = page("P.tif");
    // The cases share P.tif. An old trace would be appended to, and an old `.fail` would break a
    // case that expects no failing command.
    fs::remove(path + ".calls");
    fs::remove(path + ".fail");
    if (c.failingCommand) sandbox.write("pages/P.tif.fail", std::to_string(c.failingCommand));
    // 200 letters plus ".tif" make 204, short enough for a usual file system's 255-byte name
    // limit, so the page can be created while its result path is still too long for the engine.
    if (c.path == "long") path = page(longName.substr(0, 200) + ".tif");
    else if (!c.path.empty()) path = c.path;
    controller->handleAppleEventFromVistrelToOCR(ocru(false, 1, "", 0, 2, false, {path}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, "OERR");
    EXPECT_EQ(answers[0].body, "-1");
    if (c.path.empty()) {
      EXPECT_EQ(calls(path), c.expectedCalls);
    }
    for (const auto& line : c.lines) EXPECT_TRUE(logged(line)) << line;
    // Command 3 comes after the one that saves the file, so its failure may leave a document
    // behind. The earlier failures must leave none.
    if (c.failingCommand != 3) {
      EXPECT_FALSE(fs::exists(resultFolder() + "/P-TempOCR0.rtfd"));  // not even half of one
    }
    // Clears what the command 3 case may have left, which the next cases would otherwise find and
    // take for their own.
    fs::remove_all(resultFolder() + "/P-TempOCR0.rtfd");
  }
}

TEST_F(OCRRequestTest, MalformedRequestsReadAsNothingAndStillAnswer) {
  // None of these yields a usable path, so each must end in the error answer. "wrong kinds" puts
  // an unexpected kind at the places, while "paths not text" has proper kinds up to the path list,
  // where a nested list stands in place of a name.
  const std::vector<std::pair<const char*, Descriptor>> cases = {
      {"no direct object", Descriptor()},
      {"empty list", Descriptor::list()},
      {"wrong kinds", Descriptor::list({Descriptor::text("yes"), Descriptor::list(), Descriptor::int32(7),
                                        Descriptor::text("x"), Descriptor::text("99"), Descriptor::int32(5),
                                        Descriptor::int32(3)})},
      {"paths not text", Descriptor::list({Descriptor::boolean(false), Descriptor::int32(0), Descriptor::text(""),
                                           Descriptor::int32(0), Descriptor::int32(99), Descriptor::boolean(false),
                                           Descriptor::list({Descriptor::list({Descriptor::list()})})})},
  };
  for (const auto& [what, items] : cases) {
    SCOPED_TRACE(what);
    answers.clear();
    AppleEvent event = AppleEvent::make(fourCC("OCRU"), fourCC("OCRU"), items);
    // A null descriptor stands for a missing parameter. Taking the key out makes the event really
    // lack its direct object instead of carrying an empty one.
    if (items.isNull()) event.params.remove(suite::events::keyDirectObject);
    controller->handleAppleEventFromVistrelToOCR(event);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, "OERR");
  }
}

TEST_F(OCRRequestTest, LanguagesTurnIntoEngineCodesWithEnglishForTheRest) {
  // Pairs of menu place and engine code. The valid places tried give place plus one, as 12 gives
  // 13. Places outside the menu, -1, 13 and 99, fall back to 3, the code that place 2 gives as
  // well.
  const std::vector<std::pair<int, int>> cases = {{-1, 3}, {0, 1}, {2, 3}, {9, 10}, {12, 13}, {13, 3}, {99, 3}};
  for (const auto& [index, code] : cases) {
    // A page of its own for each language, since a shared one would collect the traces of the
    // earlier runs.
    const std::string p = page("L" + std::to_string(index) + ".tif");
    controller->handleAppleEventFromVistrelToOCR(ocru(false, 0, "", 0, index, false, {p}));
    EXPECT_EQ(calls(p), "1:" + std::to_string(code) + " 2 3 ") << index;
  }
}

// The selection flag is set in each request, so it is the image's location, not the flag, that
// decides about deletion.
TEST_F(OCRRequestTest, SelectionImagesAreDeletedOnlyInsideTheViewersSettings) {
  const std::string settings = "home/.config/Dossimo Preferences/Ds9/VistrelSetting/";
  const std::string inside = sandbox.write(settings + "sel.tif", "image");
  sandbox.write(settings + "sel.tif.text", "selected");
  const std::string outside = page("keep.tif");
  const std::string sneaky = sandbox.path(settings + "../../../../pages/keep.tif");

  controller->handleAppleEventFromVistrelToOCR(ocru(false, 3, "", 0, 2, true, {inside}));
  EXPECT_FALSE(fs::exists(inside));
  controller->handleAppleEventFromVistrelToOCR(ocru(false, 3, "", 0, 2, true, {outside}));
  controller->handleAppleEventFromVistrelToOCR(ocru(false, 3, "", 0, 2, true, {sneaky}));
  EXPECT_TRUE(fs::exists(outside));
  // Refusing to delete does not swallow the answer: three requests, three answers.
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].body, "[\"" + resultFolder() + "/sel-TempOCR0.rtfd\", 3, false, true]");
  EXPECT_TRUE(logged("outside the viewer's settings folder"));
}

TEST_F(OCRRequestTest, ViewerPageOpenedWithAnApplicationAsRtfOrRtfd) {
  const std::string scan = page("Scan.tif", "scanned words");
  fs::create_directories(resultFolder());
  // An older result under the plain name must be overwritten, not kept or sidestepped with a
  // numbered name.
  sandbox.write("home/.config/Dossimo Preferences/Ds9/VistrelSetting/OCRResult/Scan.rtf", "older");
  // The second item picks the form: 1 writes Scan.rtf, without the page index, and 0 writes a
  // folder with the index in its name, Scan-TempOCR3.rtfd.
  auto vtop = [&](int rtf, int pageIndex) {
    return AppleEvent::make(fourCC("VtOP"), fourCC("OCRU"),
                            Descriptor::list({Descriptor::int32(12), Descriptor::int32(rtf), Descriptor::text(scan),
                                              Descriptor::text("/apps/editor.desktop"),
                                              Descriptor::int32(pageIndex)}));
  };
  controller->handleAppleEventFromVtToOCRAndOpenWithSpecifiedApp(vtop(1, 0));
  EXPECT_NE(readAll(resultFolder() + "/Scan.rtf").find("scanned words"), std::string::npos);
  controller->handleAppleEventFromVtToOCRAndOpenWithSpecifiedApp(vtop(0, 3));
  EXPECT_TRUE(fs::is_directory(resultFolder() + "/Scan-TempOCR3.rtfd"));
  EXPECT_EQ(opened, (std::vector<std::string>{resultFolder() + "/Scan.rtf with /apps/editor.desktop",
                                              resultFolder() + "/Scan-TempOCR3.rtfd with /apps/editor.desktop"}));
  // Two full runs: the second request recognises the page again and does not reuse the first
  // result. Menu place 12 became code 13.
  EXPECT_EQ(calls(scan), "1:13 2 3 1:13 2 3 ");
  // This kind of request ends in opening the document, so nothing goes back to the viewer.
  EXPECT_TRUE(answers.empty());
}

TEST_F(OCRRequestTest, MainApplicationFilesOpenInOrderAndAMissingResultIsNamed) {
  const std::string one = page("one.tif");
  const std::string two = page("two.tif");
  const std::string result = sandbox.path("out/OCRTempFile.rtf");
  fs::create_directories(sandbox.path("out"));
  // Two pages share one result name. The first takes it as it stands and the second gets "-1"
  // before the extension.
  auto dsop = [&] {
    return AppleEvent::make(fourCC("DsOP"), fourCC("OCRU"),
                            Descriptor::list({suite::events::textList({one, two}), Descriptor::text(result),
                                              Descriptor::text("/apps/w.desktop"), Descriptor::int32(2)}));
  };
  controller->handleAppleEventFromDsToOCRAndOpenWithSpecifiedApp(dsop());
  EXPECT_EQ(opened, (std::vector<std::string>{result + " with /apps/w.desktop",
                                              sandbox.path("out/OCRTempFile-1.rtf") + " with /apps/w.desktop"}));
  EXPECT_TRUE(fs::is_directory(sandbox.path("out/OCRTempFile-1.rtf")));  // RTFD whatever the extension

  // Start from an empty folder, or the first round's documents would pass for new results.
  fs::remove_all(sandbox.path("out"));
  fs::create_directories(sandbox.path("out"));
  opened.clear();
  sandbox.write("pages/two.tif.fail", "2");
  controller->handleAppleEventFromDsToOCRAndOpenWithSpecifiedApp(dsop());
  // The failure of the second page does not hold back the first, which is still opened.
  EXPECT_EQ(opened, (std::vector<std::string>{result + " with /apps/w.desktop"}));
  EXPECT_TRUE(logged("OCR result will be opend is not exists ! " + sandbox.path("out/OCRTempFile-1.rtf")));
}

TEST_F(OCRRequestTest, DeskewWorksOnAPrivateCopyAndLeavesTheSourceAlone) {
  // The name has two dots on purpose. Cutting it at the first one would lead to a.jpg, so that
  // neighbour exists and is checked as well.
  const std::string source = sandbox.write("pages/a.b.jpg", "original");
  const std::string sister = sandbox.write("pages/a.jpg", "another file");
  const std::string made = qx().deskewImage(source, 0);
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(readAll(source), "original");
  EXPECT_EQ(readAll(sister), "another file");
  // `rfind` from position 0 finds only a match at the very start, so this tests that the path
  // begins with the work folder.
  EXPECT_EQ(made.rfind(qx().workDirPath + "/", 0), 0u) << made;
  EXPECT_EQ(readAll(made), "originaldeskewed");
  qx().engine.setPath(sandbox.path("none.so"));
  EXPECT_EQ(qx().deskewImage(source, 0), "");
  EXPECT_TRUE(logged("load glyphon.dylib failed!"));
}

TEST_F(OCRRequestTest, TextResultsOfTheWorkFolderAreNamedFreshAndFailuresGiveNoPath) {
  const std::string p = page("t.tif");
  // The number selects the document form, visible in the extension: 9 gives .rtf and 7 gives
  // .rtfd. A name already taken gets a number, so the second .rtfd becomes "-1" and the first
  // result survives.
  EXPECT_EQ(qx().ocrImage(p, 9), qx().workDirPath + "/tempOCRResult.rtf");
  EXPECT_EQ(qx().ocrImage(p, 7), qx().workDirPath + "/tempOCRResult.rtfd");
  EXPECT_EQ(qx().ocrImage(p, 7), qx().workDirPath + "/tempOCRResult-1.rtfd");
  sandbox.write("pages/t.tif.fail", "2");
  EXPECT_EQ(qx().ocrImage(p, 8), "");
  EXPECT_FALSE(fs::exists(qx().workDirPath + "/tempOCRResult.html"));
}

TEST_F(OCRRequestTest, QuitRemovesTheWorkFolderOnlyWhenNoClientRuns) {
  // Kept as a copy, because `qx()` can no longer be used once the quit has gone through.
  const std::string work = qx().workDirPath;
  // A file inside makes sure that the folder is removed with its content, which a plain removal of
  // an empty folder could not do.
  sandbox.write("home/.config/Dossimo Preferences/Ds9/ocrrunnerTempDir/leftover", "x");
  bool clientRuns = true;
  controller->clientRuns = [&] { return clientRuns; };
  controller->handleAppleEventFromVistrelToQuit(AppleEvent::make(fourCC("OCRQ"), fourCC("OCRU"), Descriptor::list()));
  // Nothing is expected to happen, so the loop has to turn long enough for a delayed quit to show
  // itself. A shorter wait could pass without proving anything.
  loop.runFor(std::chrono::milliseconds(1300));
  EXPECT_FALSE(terminated);
  EXPECT_TRUE(fs::exists(work));

  clientRuns = false;
  controller->handleAppleEventFromVistrelToQuit(AppleEvent::make(fourCC("OCRQ"), fourCC("OCRU"), Descriptor::list()));
  EXPECT_TRUE(loop.runUntil([&] { return terminated; }, std::chrono::seconds(5)));
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(controller->tempQXController, nullptr);
}

TEST_F(OCRRequestTest, OpenRequestsRunOneAfterTheOther) {
  std::vector<std::string> steps;
  // Replaces the real work with steps that can be followed. Items count from 1, so `textAt(1)` is
  // the name in the request.
  controller->openWorkflow = [&](const Descriptor& request) {
    const std::string name = request.textAt(1).value_or("?");
    steps.push_back("start " + name);
    // A nested turn of the loop while the work runs must not start the next one.
    loop.runFor(std::chrono::milliseconds(100));
    steps.push_back("end " + name);
  };
  // Both requests are handed in before the test itself turns the loop. If they overlapped, "start
  // second" would come before "end first".
  for (const char* name : {"first", "second"})
    controller->handleAppleEventFromTriglyToDeskewOCRAndOpenWithSpecifiedApp(
        AppleEvent::make(fourCC("OPEN"), fourCC("OCRU"), Descriptor::list({Descriptor::text(name)})));
  EXPECT_TRUE(loop.runUntil([&] { return steps.size() == 4; }, std::chrono::seconds(5)));
  EXPECT_EQ(steps, (std::vector<std::string>{"start first", "end first", "start second", "end second"}));
}

TEST_F(OCRRequestTest, AnswersThatCannotBeSentAreLoggedAndTheResultsStay) {
  // Sending fails for each answer from here on, while recognition works as usual. The result must
  // stay on disk although nobody was told of it.
  qx().sendAnswer = [](const AppleEvent&) { return OSErr(-600); };
  const std::string p = page("Gone.tif");
  controller->handleAppleEventFromVistrelToOCR(ocru(false, 1, "", 0, 2, false, {p}));
  EXPECT_TRUE(logged("OCR with glyphon lib !"));
  EXPECT_TRUE(logged("Send Apple Event to Vistrel failure !"));
  EXPECT_TRUE(fs::is_directory(resultFolder() + "/Gone-TempOCR0.rtfd"));
  controller->handleAppleEventFromDsToOCR(AppleEvent::make(fourCC("OCRP"), fourCC("OCRU"), Descriptor::list()));
  EXPECT_TRUE(logged("Send Apple Event to Ds do others processes failed !"));
}

}  // namespace
