// The suite as a package installs it: `cmake --install` into a DESTDIR with
// the prefix /usr, every program then run from that tree alone (offscreen,
// the sandbox's home), its desktop files checked by the desktop's own tools,
// and the uninstaller's helper run against it.
#include "apps/importer/tests/ImportRunSupport.h"
#include "apps/ocrrunner/tests/ScanRequest.h"
#include "apps/uninstaller/tests/InstalledTreeSupport.h"
#include "apps/uninstaller/helper/RemovalSteps.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "platform/events/Events.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PdfFileLayout.h"
#include "platform/process/Process.h"
#include "tools/testkit/Sandbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using installtest::kInstallTimeout;
// How long the programs have to reach their event loops, and then to quit on
// SIGTERM, under a loaded `ctest -j` and strace.
constexpr auto kStartUp = 10s;
constexpr auto kQuitTimeout = 30s;
constexpr auto kPoll = 50ms;
// How long the recognition helper has to serve, and then to answer with its
// searchable PDF of one page, under a loaded run and strace.
constexpr auto kServeWithin = 30s;
constexpr auto kRecogniseWithin = 180s;

const char* const kPrograms[] = {"Dossimo", "Vistrel", "ocrrunner", "Tessaly", "Trigly", "ImportDsOldData",
                                 "PpcDbImporter", "uninstaller"};
const char* const kLibraries[] = {"libglyphon.so", "libqxexport.so", "libzelcore.so", "libzelaccel.so",
                                  "libfeedcore.so", "libfeedcore_imagefiles.so", "libprint.so",
                                  "libthumbsmith.so", "libQXQuickLook.so"};
const char* const kDesktopIds[] = {"org.docsuite.Dossimo", "org.docsuite.Vistrel", "org.docsuite.Tessaly",
                                   "org.docsuite.Trigly", "org.docsuite.uninstaller"};
const char* const kDatabaseFolders[] = {"dudo", "pccrcomm", "pscr", "pscrcomm", "pjcr", "pjcrcomm",
                                        "pkcr", "pkcrcomm", "pecr", "pecrcomm"};
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// A one-page PDF.
std::string onePagePdf() {
  return suite::pdf::layOutPdfFile({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"},
                                   "%PDF-1.4\n");
}

class InstalledTree : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    dest = sandbox.path("dest");
    prefix = dest + "/usr";
    const std::string failed = installtest::installInto(dest);
    ASSERT_EQ(failed, "");
  }

  // Every file and link below the prefix, relative to it.
  std::set<std::string> files() const {
    std::set<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(prefix, ec), end; !ec && it != end; it.increment(ec))
      if (!it->is_directory(ec) || it->is_symlink(ec)) out.insert(it->path().lexically_relative(prefix).string());
    return out;
  }

  // A program of the installed tree started under strace.
  struct Started {
    std::string program, log, out;
    pid_t pid = -1;
  };

  Started start(const std::string& program, const std::vector<std::string>& args) {
    Started p{program, sandbox.path("trace-" + program), sandbox.path("out-" + program)};
    std::vector<std::string> argvText = {"/usr/bin/strace", "-f", "-qq", "-e", "trace=open,openat,execve",
                                         "-o", p.log, prefix + "/bin/" + program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment of a user's session: the sandbox's home, offscreen,
    // nothing that points into the build or source tree.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      if (!installtest::leadsToTheBuild(*e)) envText.push_back(*e);
    }
    envText.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // From a folder of the sandbox: the test's own working folder is in the source tree.
    posix_spawn_file_actions_addchdir_np(&fa, sandbox.home().c_str());
    posix_spawn_file_actions_addopen(&fa, 1, p.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // A process group of its own: strace and the program both get the signal.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    if (::posix_spawn(&p.pid, argv[0], &fa, &attr, argv.data(), envp.data()) != 0) p.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    return p;
  }

  // Ends a started program with SIGTERM. True when it was still running
  // (it had reached its event loop) and quit on the signal; `trace` gets
  // strace's log.
  static bool stop(const Started& p, std::string& trace, std::string& why) {
    if (p.pid < 0) {
      why = "cannot start strace";
      return false;
    }
    int status = 0;
    const bool running = ::waitpid(p.pid, &status, WNOHANG) == 0;
    bool quit = false;
    if (running) {
      ::kill(-p.pid, SIGTERM);
      for (auto waited = 0ms; waited < kQuitTimeout; waited += kPoll) {
        if (::waitpid(p.pid, &status, WNOHANG) == p.pid) {
          quit = true;
          break;
        }
        std::this_thread::sleep_for(kPoll);
      }
      if (!quit) {
        ::kill(-p.pid, SIGKILL);
        ::waitpid(p.pid, &status, 0);
      }
    }
    trace = suite::test::readAll(p.log);
    const std::string output = suite::test::readAll(p.out);
    if (!running) why = p.program + " ended before its event loop: " + output;
    else if (!quit) why = p.program + " did not quit on SIGTERM: " + output;
    return running && quit;
  }

  std::string dest, prefix;
};

TEST_F(InstalledTree, HoldsEveryDeliverableAndNothingOfTheTests) {
  const auto all = files();
  for (const char* p : kPrograms) {
    EXPECT_TRUE(all.count(std::string("bin/") + p)) << p;
    EXPECT_EQ(::access((prefix + "/bin/" + p).c_str(), X_OK), 0) << p;
  }
  EXPECT_TRUE(all.count("libexec/docsuite/uninstall-helper"));
  for (const char* l : kLibraries) EXPECT_TRUE(all.count(std::string("lib/") + l)) << l;
  for (const char* d : kDatabaseFolders)
    EXPECT_TRUE(fs::is_directory(prefix + "/share/glyphon/dbase/" + d) &&
                !fs::is_empty(prefix + "/share/glyphon/dbase/" + d))
        << d;
  EXPECT_TRUE(fs::is_directory(prefix + "/share/glyphon/PENG"));
  for (const char* id : kDesktopIds) {
    const std::string name = id;
    EXPECT_TRUE(all.count("share/applications/" + name + ".desktop")) << id;
    EXPECT_TRUE(all.count("share/metainfo/" + name + ".metainfo.xml")) << id;
    EXPECT_TRUE(all.count("share/icons/hicolor/scalable/apps/" + name + ".svg")) << id;
    for (int size : kIconSizes) {
      const std::string s = std::to_string(size);
      EXPECT_TRUE(all.count("share/icons/hicolor/" + s + "x" + s + "/apps/" + name + ".png")) << id << " " << s;
    }
  }
  // Test programs, the windowed programs' test hooks, stand-ins, the SANE
  // test backend and the data builders stay in the build tree.
  const std::regex testOnly(R"((^|/)tests?/|TestHooks|_test_|test_plugin|standin|sanepages|suitepages|hook_stub|)"
                            R"(vds_stub|close_fault|(^|/)(dbbuilder|postdata|postfixture|oldlibrary|formpages)$)");
  for (const std::string& f : all) EXPECT_FALSE(std::regex_search(f, testOnly)) << f;
}

// Neither an RPATH, nor a resource's path, nor a configured file names the
// build tree: the installed tree works wherever it is and whatever became of
// the build.
TEST_F(InstalledTree, CarriesNoPathOfTheBuildTree) {
  const std::string build = SUITE_BUILD_DIR;
  for (const std::string& f : files()) {
    const std::string path = prefix + "/" + f;
    if (fs::is_symlink(path)) {
      EXPECT_EQ(fs::read_symlink(path).string().find(build), std::string::npos) << f;
      continue;
    }
    EXPECT_EQ(suite::test::readAll(path).find(build), std::string::npos) << f << " names the build tree";
  }
}

TEST_F(InstalledTree, EveryProgramRunsToItsEventLoopWithoutTheBuildTree) {
  const std::string pdf = sandbox.write("home/Documents/page.pdf", onePagePdf());
  const std::map<std::string, std::vector<std::string>> args = {{"Vistrel", {pdf}}};
  // All at once, as a session has them: each has a signature and a lock of its own.
  std::vector<Started> started;
  for (const char* program : {"Dossimo", "Vistrel", "ocrrunner", "Tessaly", "Trigly", "uninstaller"})
    started.push_back(start(program, args.count(program) ? args.at(program) : std::vector<std::string>{}));
  std::this_thread::sleep_for(kStartUp);
  for (const Started& p : started) {
    SCOPED_TRACE(p.program);
    std::string trace, why;
    EXPECT_TRUE(stop(p, trace, why)) << why;
    std::istringstream lines(trace);
    int opened = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("open") == std::string::npos && line.find("execve") == std::string::npos) continue;
      ++opened;
      EXPECT_EQ(line.find(SUITE_BUILD_DIR), std::string::npos) << line;
      EXPECT_EQ(line.find(SUITE_SOURCE_DIR), std::string::npos) << line;
    }
    EXPECT_GT(opened, 0) << "strace saw nothing";
    // Its own resources come from the installed tree.
    EXPECT_NE(trace.find(prefix + "/"), std::string::npos);
  }
}

// The installed recognition helper, asked as the main program asks it, reads
// a page into a searchable PDF with the installed engine and databases.
TEST_F(InstalledTree, TheHelperMakesASearchablePdfWithTheInstalledEngineAndDatabases) {
  namespace ev = suite::events;
  constexpr OSType kHelper = ev::fourCC("OCRU");
  constexpr int kPdf = 5, kSearchable = 2, kDpi = 300;
  const std::vector<std::string> words = {"Rivers", "carry", "water", "from", "the", "hills", "to", "the", "sea"};
  std::string sentence;
  for (const std::string& w : words) sentence += (sentence.empty() ? "" : " ") + w;
  glyphon::testkit::TextOptions options;
  options.dpi = kDpi;
  options.pointSize = 14;
  const auto text = glyphon::testkit::renderText(sentence, options);
  ASSERT_TRUE(text.has_value()) << "the page's font is installed by scripts/deps.sh";
  suite::imageio::Bitmap page{text->page.width, text->page.height, {}};
  page.pixels.reserve(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) page.pixels.push_back(text->page.get(x, y) ? 0xff000000u : 0xffffffffu);
  suite::imageio::WriteOptions png;
  png.dpiWidth = png.dpiHeight = kDpi;
  fs::create_directories(sandbox.path("home/scans"));
  fs::create_directories(sandbox.path("home/out"));
  const std::string scan = sandbox.path("home/scans/page.png");
  ASSERT_TRUE(suite::imageio::writeImage(scan, page, png));

  const Started helper = start("ocrrunner", {});
  ASSERT_TRUE(suite::process::waitUntilServing(kHelper, kServeWithin)) << suite::test::readAll(helper.out);
  ev::RunLoop loop;
  std::vector<ev::AppleEvent> answers;
  ev::EventServer mainProgram(ev::fourCC("Ds9x"), loop, "Dossimo");
  mainProgram.installHandler(ev::typeWildCard, ev::typeWildCard, [&](const ev::AppleEvent& e, ev::AppleEvent&) {
    answers.push_back(e);
    return noErr;
  });
  ASSERT_EQ(mainProgram.start(), noErr);
  ASSERT_EQ(ev::sendEvent(ev::AppleEvent::make(ev::fourCC("OCRP"), kHelper,
                                               ocrrunner::test::scanRequest({scan}, sandbox.path("home/out"), kPdf,
                                                                            kSearchable))),
            noErr);
  loop.runUntil([&] { return !answers.empty(); }, kRecogniseWithin);
  std::string trace, why;
  EXPECT_TRUE(stop(helper, trace, why)) << why;
  ASSERT_EQ(answers.size(), 1u) << suite::test::readAll(helper.out);

  const std::string pdf = sandbox.path("home/out/Doc001.pdf");
  const auto found = suite::test::runProgram("/usr/bin/pdftotext", {pdf, "-"});
  ASSERT_EQ(found.exitCode, 0) << found.err;
  for (const std::string& w : words) EXPECT_NE(found.out.find(w), std::string::npos) << w << " in " << found.out;
  // The engine and its databases came from the installed tree, nothing from the build's.
  EXPECT_NE(trace.find(prefix + "/lib/libglyphon.so"), std::string::npos);
  EXPECT_NE(trace.find(prefix + "/share/glyphon/dbase/"), std::string::npos);
  EXPECT_EQ(trace.find(SUITE_BUILD_DIR), std::string::npos);
  EXPECT_EQ(trace.find(SUITE_SOURCE_DIR), std::string::npos);
}

// The installed importer makes the library database of an old library (the
// old programs' files, written by tools/oldlibrary), reading nothing of the
// build or source tree.
TEST_F(InstalledTree, TheImporterImportsAnOldLibrary) {
  const QJsonObject files{{"name", "Files"},
                          {"files", QJsonArray{QJsonObject{{"name", "a.jpg"}, {"kind", "jpeg"}},
                                               QJsonObject{{"name", "b.txt"}, {"kind", "text"}}}}};
  importtest::makeLibrary(QJsonObject{{"version", 8}, {"root", "OldLibrary"}, {"volumeRecords", true},
                                      {"folders", QJsonArray{files}}});
  const std::string log = sandbox.path("trace-importer");
  const auto run = suite::test::runProgram(
      "/usr/bin/strace", {"-f", "-qq", "-e", "trace=open,openat,execve", "-o", log, prefix + "/bin/ImportDsOldData"},
      {{"QT_QPA_PLATFORM", "offscreen"}}, kInstallTimeout);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::vector<std::string> imported;
  for (const importtest::Row& r : importtest::readRows(importtest::libraryDb()))
    imported.push_back(fs::path(r.filePath).filename().string());
  EXPECT_EQ(imported, (std::vector<std::string>{"a.jpg", "b.txt"}));
  const std::string trace = suite::test::readAll(log);
  EXPECT_NE(trace.find(prefix + "/bin/ImportDsOldData"), std::string::npos);
  EXPECT_EQ(trace.find(SUITE_BUILD_DIR), std::string::npos);
  EXPECT_EQ(trace.find(SUITE_SOURCE_DIR), std::string::npos);
}

// The installed main program opens its library: its database, and the
// library's folder listed with its picture read for the thumbnail, from the
// installed tree alone.
TEST_F(InstalledTree, DossimoShowsItsLibrary) {
  constexpr int kW = 64, kH = 48;
  const std::string library = sandbox.path("home/Documents/My Dossimo");
  fs::create_directories(library);
  const suite::imageio::Bitmap blue{kW, kH, std::vector<std::uint32_t>(std::size_t{kW} * kH, 0xff2040e0u)};
  const std::string photo = library + "/photo.png";
  ASSERT_TRUE(suite::imageio::writeImage(photo, blue));
  const Started dossimo = start("Dossimo", {});
  // The thumbnail is made a moment after the window shows.
  for (auto waited = 0ms; waited < kServeWithin; waited += kPoll) {
    if (suite::test::readAll(dossimo.log).find("\"" + photo + "\"") != std::string::npos) break;
    std::this_thread::sleep_for(kPoll);
  }
  std::string trace, why;
  EXPECT_TRUE(stop(dossimo, trace, why)) << why;
  EXPECT_NE(trace.find(prefix + "/bin/Dossimo"), std::string::npos);
  EXPECT_NE(trace.find("/DsSetting/DataBase/dataBase.db"), std::string::npos) << "the library database was not opened";
  EXPECT_NE(trace.find("\"" + library + "\""), std::string::npos) << "the library folder was not listed";
  EXPECT_NE(trace.find("\"" + photo + "\""), std::string::npos) << "the library's picture was not read";
  for (const std::string& line : installtest::linesNamingTheBuild(trace)) ADD_FAILURE() << line;
}

TEST_F(InstalledTree, DesktopFilesPassTheDesktopsChecksAndVistrelOpensPdf) {
  for (const char* id : kDesktopIds) {
    const std::string name = id;
    const auto entry = suite::test::runProgram("/usr/bin/desktop-file-validate",
                                               {prefix + "/share/applications/" + name + ".desktop"});
    EXPECT_EQ(entry.exitCode, 0) << id << entry.out << entry.err;
    EXPECT_EQ(entry.out.find("error"), std::string::npos) << entry.out;
    const auto meta = suite::test::runProgram(
        "/usr/bin/appstreamcli", {"validate", "--no-net", prefix + "/share/metainfo/" + name + ".metainfo.xml"});
    EXPECT_EQ(meta.exitCode, 0) << id << meta.out << meta.err;
  }
  const std::string applications = prefix + "/share/applications";
  const auto db = suite::test::runProgram("/usr/bin/update-desktop-database", {applications});
  ASSERT_EQ(db.exitCode, 0) << db.err;
  // Only the installed tree's entries, and the sandbox's empty settings.
  const auto query = suite::test::runProgram("/usr/bin/xdg-mime", {"query", "default", "application/pdf"},
                                             {{"XDG_DATA_DIRS", prefix + "/share"}, {"XDG_CURRENT_DESKTOP", ""}});
  EXPECT_EQ(query.out, "org.docsuite.Vistrel.desktop\n") << query.err;
}

TEST_F(InstalledTree, TheUninstallerRemovesAllOfItAndNothingElse) {
  sandbox.write("dest/usr/share/mine.txt", "mine");
  const std::string helper = prefix + "/libexec/docsuite/uninstall-helper";
  for (int s = 0; s <= uninstaller::kLastStep; s += uninstaller::kStepSize) {
    const auto r = suite::test::runProgram(helper, {"--test-root", prefix, std::to_string(s)});
    ASSERT_EQ(r.exitCode, 0) << "step " << s << ": " << r.err;
  }
  EXPECT_EQ(files(), std::set<std::string>{"share/mine.txt"});
  EXPECT_EQ(suite::test::readAll(prefix + "/share/mine.txt"), "mine");
}

}  // namespace
