// The helper program itself: one instance, its answers to a viewer over the
// bus, and the quit request that waits for its clients.
#include "apps/ocrrunner/tests/ResultRecordsFixture.h"
#include "libs/glyphon/api/ResultFile.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "platform/events/Events.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace ev = suite::events;
namespace fs = std::filesystem;
using ev::fourCC;

constexpr OSType kHelper = fourCC("OCRU");

class OCRProgramTest : public suite::test::SandboxTest {
 protected:
  void TearDown() override {
    // Never leave a helper behind, whatever failed.
    if (suite::process::isRunning(kHelper)) {
      ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kHelper, ev::Descriptor::list()));
      suite::process::waitUntilGone(kHelper, std::chrono::seconds(10));
    }
    if (spawned > 0) ::waitpid(spawned, nullptr, 0);
  }
  std::string workFolder() const { return sandbox.path("home/.config/Dossimo Preferences/Ds9/ocrrunnerTempDir"); }

  // Starts `program` and asks it, as the viewer does, to recognise `image`
  // (file index 5, page 2) in the language of the given menu place; returns
  // what reached the viewer within `wait`.
  std::vector<ev::AppleEvent> recognise(const std::string& program, const std::string& image, int language = 2,
                                        std::chrono::seconds wait = std::chrono::seconds(30)) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return {};
    spawned = pid;
    if (!suite::process::waitUntilServing(kHelper, std::chrono::seconds(20))) return {};
    ev::RunLoop loop;
    std::vector<ev::AppleEvent> received;
    ev::EventServer viewer(fourCC("vTrL"), loop, "Vistrel");
    viewer.installHandler(ev::typeWildCard, ev::typeWildCard, [&](const ev::AppleEvent& e, ev::AppleEvent&) {
      received.push_back(e);
      return noErr;
    });
    if (viewer.start() != noErr) return {};
    ev::Descriptor items = ev::Descriptor::list({ev::Descriptor::boolean(false), ev::Descriptor::int32(5),
                                                 ev::Descriptor::text("NO OCR LIST"), ev::Descriptor::int32(2),
                                                 ev::Descriptor::int32(language), ev::Descriptor::boolean(false),
                                                 ev::textList({image})});
    if (ev::sendEvent(ev::AppleEvent::make(kHelper, kHelper, std::move(items))) != noErr) return {};
    loop.runUntil([&] { return !received.empty(); }, wait);
    return received;
  }
  pid_t spawned = 0;
};

TEST_F(OCRProgramTest, OneInstanceAnswersTheViewerAndQuitsOnlyWithoutClients) {
  ASSERT_EQ(suite::process::launchProgram("ocrrunner"), noErr);
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, std::chrono::seconds(20)));
  EXPECT_TRUE(fs::is_directory(workFolder()));

  // A second start ends at once, with success, and leaves the first serving.
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(OCRRUNNER_PROGRAM), nullptr};
  ASSERT_EQ(posix_spawn(&pid, OCRRUNNER_PROGRAM, nullptr, nullptr, argv, environ), 0);
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ev::isServing(kHelper));

  // The viewer: a page that cannot be recognised gives one 'OERR' (-1).
  ev::RunLoop loop;
  std::vector<ev::AppleEvent> received;
  std::optional<ev::EventServer> viewer;
  viewer.emplace(fourCC("vTrL"), loop, "Vistrel");
  viewer->installHandler(ev::typeWildCard, ev::typeWildCard, [&](const ev::AppleEvent& e, ev::AppleEvent&) {
    received.push_back(e);
    return noErr;
  });
  ASSERT_EQ(viewer->start(), noErr);
  ev::Descriptor items = ev::Descriptor::list({ev::Descriptor::boolean(false), ev::Descriptor::int32(5),
                                               ev::Descriptor::text("NO OCR LIST"), ev::Descriptor::int32(2),
                                               ev::Descriptor::int32(2), ev::Descriptor::boolean(false),
                                               ev::textList({sandbox.path("missing/Page.tiff")})});
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(kHelper, kHelper, std::move(items))), noErr);
  EXPECT_TRUE(loop.runUntil([&] { return !received.empty(); }, std::chrono::seconds(20)));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].eventClass, fourCC("OERR"));
  ASSERT_NE(received[0].directObject(), nullptr);
  EXPECT_EQ(received[0].directObject()->asInt32(), -1);

  // Quit while the viewer runs: the helper stays, its folder with it.
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kHelper, ev::Descriptor::list())), noErr);
  EXPECT_FALSE(suite::process::waitUntilGone(kHelper, std::chrono::milliseconds(1500)));
  EXPECT_TRUE(fs::is_directory(workFolder()));

  // Without a client it goes and takes its folder along.
  viewer.reset();
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kHelper, ev::Descriptor::list())), noErr);
  EXPECT_TRUE(suite::process::waitUntilGone(kHelper, std::chrono::seconds(10)));
  EXPECT_FALSE(fs::exists(workFolder()));
}

// A result-record file of one line of text on the page `image`.
void writeResultRecords(const std::string& image, const std::string& line) {
  auto* page = OCR_NewResult<PAGEINFOREC>();
  std::snprintf(page->kImageSpec.path, sizeof page->kImageSpec.path, "%s", image.c_str());
  page->kImageWidth = 1000;
  page->kImageHeight = 400;
  page->kImageInfo = OCR_NewResult<IMAGELISTREC>();
  page->kTextInfo = OCR_NewResult<TEXTINFOREC>();
  auto* block = OCR_NewResult<TEXTBLOCKREC>();
  block->kRect = RESULTRECT{100, 100, 140, 900};
  block->kTableNo = -1;
  auto* text = OCR_NewResult<TEXTLINEREC>();
  text->kRect = block->kRect;
  TEXTCHARREC** tail = &text->kCharList;
  for (std::size_t i = 0; i < line.size(); ++i) {
    auto* ch = OCR_NewResult<TEXTCHARREC>();
    const auto left = static_cast<int16_t>(100 + 20 * i);
    ch->kRect = RESULTRECT{100, left, 140, static_cast<int16_t>(left + 18)};
    ch->kFontSize = 40;
    ch->kCodeLength = 1;
    ch->kCode[0] = static_cast<uint8_t>(line[i]);
    *tail = ch;
    tail = &ch->kNextChar;
    ++text->kCharCount;
  }
  block->kLineList = text;
  block->kLineCount = 1;
  page->kTextInfo->kBlockList = block;
  page->kTextInfo->kBlockCount = 1;
  auto* result = OCR_NewResult<RESULTINFOREC>();
  result->kPageList = page;
  result->kPageCount = 1;
  FSSpec file{};
  std::snprintf(file.path, sizeof file.path, "%s", (image + ".result").c_str());
  EXPECT_EQ(qxWriteResultInfoToFile(&file, result), 1);
  qxFreeResultInfo(result);
}

// The program binds the engine beside its own bin: installed in a private
// prefix with a stand-in as its engine, the page's text reaches the viewer,
// whether the stand-in hands back a text or the engine's writers save a
// result-record file.
TEST_F(OCRProgramTest, ThePageRecognisedByTheEngineBesideTheProgramReachesTheViewer) {
  struct Case {
    const char* engine;
    bool records;
    std::string text;
  };
  const Case cases[] = {{OCRRUNNER_STANDIN_ENGINE, false, "Handed back beside the program"},
                        {OCRRUNNER_STANDIN_RECORDS, true, "Recognised beside the program"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.engine);
    const std::string prefixName = "prefix" + std::to_string(n++);
    const std::string program = ocrrunner::test::installedProgram(sandbox, prefixName, c.engine);
    const std::string image = sandbox.write(prefixName + "/pages/Page.tiff", "page");
    if (c.records)
      writeResultRecords(image, c.text);
    else
      sandbox.write(prefixName + "/pages/Page.tiff.text", c.text);

    const auto received = recognise(program, image);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].eventClass, fourCC("OCRP"));
    const ev::Descriptor* answer = received[0].directObject();
    ASSERT_NE(answer, nullptr);
    const std::string rtfd =
        sandbox.path("home/.config/Dossimo Preferences/Ds9/VistrelSetting/OCRResult/Page-TempOCR2.rtfd");
    ASSERT_NE(answer->item(1), nullptr);
    EXPECT_EQ(answer->item(1)->asText(), rtfd);
    ASSERT_NE(answer->item(2), nullptr);
    EXPECT_EQ(answer->item(2)->asInt32(), 5);
    EXPECT_NE(suite::test::readAll(rtfd + "/TXT.rtf").find(c.text), std::string::npos);
    EXPECT_EQ(suite::test::readAll(image + ".calls"), "1:3 2 3 ");

    // Each case its own helper: this one goes before the next starts.
    ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kHelper, ev::Descriptor::list())), noErr);
    ASSERT_TRUE(suite::process::waitUntilGone(kHelper, std::chrono::seconds(10)));
    ::waitpid(spawned, nullptr, 0);
    spawned = 0;
  }
}

// The text of an RTF the engine wrote: each run's characters (after the
// colour control that opens it, its \\'xx escapes as the bytes they stand
// for), a line break after each line of runs. The words' bytes and the
// blanks between them, as the viewer shows them.
std::string rtfText(const std::string& rtf) {
  const std::string opens = "\\cf2 ";
  std::string out;
  std::istringstream lines(rtf);
  for (std::string line; std::getline(lines, line);) {
    bool any = false;
    for (size_t at = line.find(opens); at != std::string::npos; at = line.find(opens, at + 1)) {
      any = true;
      for (size_t i = at + opens.size(); i < line.size(); ++i) {
        if (line.compare(i, 2, "\\'") == 0 && i + 3 < line.size()) {
          out += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
          i += 3;
        } else if (line[i] == '\\') {
          break;
        } else {
          out += line[i];
        }
      }
    }
    if (any) out += '\n';
  }
  return out;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A Korean page the viewer asks the helper to read, with the engine beside
// it, comes back with a blank between every two words, as Korean is
// written: no word is lost into its neighbour and none is split.
TEST_F(OCRProgramTest, AKoreanPageReadByTheEngineKeepsItsWordSpaces) {
  constexpr int kKorean = 12;  // the language menu's place
  const char* const text = "오늘은 날씨가 좋다. 우리는 공원에 갔고, 친구를 만났다. 그리고 저녁에는 집에 돌아와서, "
                           "책을 읽었다. 내일은 산에 간다";
  glyphon::testkit::TextOptions options;
  options.font = glyphon::testkit::Font::UnGraphic;
  options.width = 2200;
  options.height = 600;
  options.margin = 100;
  const auto page = glyphon::testkit::renderText(text, options);
  ASSERT_TRUE(page.has_value()) << "the page's font is installed by scripts/deps.sh";
  ASSERT_TRUE(fs::is_directory(suite::test::buildDir() + "/share/glyphon/dbase/pkcr"))
      << "the build makes the recognition databases (target glyphon_recognition_databases)";
  const std::string program = ocrrunner::test::installedProgram(sandbox, "prefix", OCRRUNNER_ENGINE);
  const std::string image =
      sandbox.write("prefix/pages/Page.bmp", resulttest::minIsBlackBitmap(page->page, page->page.width));
  // The engine finds the build's databases.
  ::setenv("SUITE_PREFIX", suite::test::buildDir().c_str(), 1);
  const auto received = recognise(program, image, kKorean, std::chrono::seconds(120));
  ::unsetenv("SUITE_PREFIX");
  ASSERT_EQ(received.size(), 1u);
  const std::string rtf = suite::test::readAll(
      sandbox.path("home/.config/Dossimo Preferences/Ds9/VistrelSetting/OCRResult/Page-TempOCR2.rtfd/TXT.rtf"));
  const std::string read = rtfText(rtf);
  EXPECT_EQ(wordsOf(read).size(), wordsOf(text).size()) << read;
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(fourCC("OCRQ"), kHelper, ev::Descriptor::list())), noErr);
  ASSERT_TRUE(suite::process::waitUntilGone(kHelper, std::chrono::seconds(10)));
}

}  // namespace
