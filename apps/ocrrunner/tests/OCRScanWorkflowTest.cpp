// The scan workflows through the helper's handlers, on the records stand-in
// engine (or none): the results named into the destination, the answers,
// the files opened, and what becomes of the scans.
#include "apps/ocrrunner/tests/ScanWorkflowFixture.h"

#include "libs/scanhost/ScanJobFolder.h"
#include "platform/files/Files.h"

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace ocrrunner::test;

TEST_F(OCRScanWorkflowTest, ScannedImagesBecomeNumberedResults) {
  struct Case {
    const char* name;
    bool engine;
    const char* code;  // OCRP or OCRS
    int type, mode, onePerScan, scans;
    std::vector<std::string> present;  // in the destination before
    std::string answer;                // code and target of the answer
    std::vector<std::string> results;  // listed, in order
    bool scansKept;  // no result: the scans stay where they are, named as failed
    int firstPages;  // pages of the first result when a PDF, else 0
    bool searchable;
  };
  const Case cases[] = {
      {"images copied", true, "OCRP", 0, 2, 0, 2, {}, "DsSP to Ds9x", {"Doc001.jpg", "Doc002.jpg"}, false, 0, false},
      {"numbered after what exists", true, "OCRP", 0, 2, 0, 2, {"Doc001.jpg"}, "DsSP to Ds9x",
       {"Doc002.jpg", "Doc003.jpg"}, false, 0, false},
      {"one searchable PDF", true, "OCRP", 5, 2, 0, 3, {}, "DsSP to Ds9x", {"Doc001.pdf"}, false, 3, true},
      {"image-only PDFs, one per scan", true, "OCRP", 5, 0, 1, 2, {}, "DsSP to Ds9x", {"Doc001.pdf", "Doc002.pdf"},
       false, 1, false},
      {"RTF to the scanning program", true, "OCRS", 6, 2, 0, 2, {}, "TgTS to TrgL", {"Doc001.rtf", "Doc002.rtf"},
       false, 0, false},
      // No engine: no text documents, so the scans stay and the answer names them as failed.
      {"no engine, text asked", false, "OCRS", 6, 2, 0, 2, {}, "TgTS to TrgL", {}, true, 0, false},
      // No engine: a searchable PDF cannot be made, and one of the images alone would pass
      // for it; the scans stay and the answer names them as failed.
      {"no engine, searchable PDF asked", false, "OCRP", 5, 2, 0, 2, {}, "DsSP to Ds9x", {}, true, 0, false},
      // No text asked: the images alone are what was asked, engine or none.
      {"no engine, image-only PDF asked", false, "OCRP", 5, 0, 0, 2, {}, "DsSP to Ds9x", {"Doc001.pdf"}, false, 2,
       false},
  };
  const std::string engine = ocrrunner::test::installedRecordsEngine(sandbox);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(sandbox.path("out"));
    fs::create_directories(sandbox.path("out"));
    for (const std::string& f : c.present) sandbox.write("out/" + f, "there before");
    answers.clear();
    qx().engine.setPath(c.engine ? engine : "/nonexistent/libglyphon.so");
    std::vector<std::string> scans;
    for (int i = 0; i < c.scans; ++i) scans.push_back(scan("s" + std::to_string(i) + ".jpg"));
    const std::string scanBytes = suite::test::readAll(scans[0]);
    const bool fromMain = std::string(c.code) == "OCRP";
    const AppleEvent event = AppleEvent::make(fromMain ? fourCC("OCRP") : fourCC("OCRS"), fourCC("OCRU"),
                                              scanRequest(scans, sandbox.path("out"), c.type, c.mode, c.onePerScan));
    if (fromMain)
      controller->handleAppleEventFromDsToOCR(event);
    else
      controller->handleAppleEventFromTriglyToOCR(event);
    ASSERT_EQ(answers.size(), 1u);
    if (c.scansKept) {
      EXPECT_EQ(answers[0], c.answer + " " + listed(c.results) + " failed " +
                                suite::events::textList(scans).describe() + " " + Descriptor::int32(-1).describe());
    } else {
      EXPECT_EQ(answers[0], c.answer + " " + listed(c.results));
    }
    for (const std::string& r : c.results) EXPECT_TRUE(fs::exists(out(r))) << r;
    // A scan is deleted once its result exists; else it stays as it was and
    // nothing of it lands in the destination.
    for (const std::string& s : scans) {
      EXPECT_EQ(fs::exists(s), c.scansKept) << s;
      if (c.scansKept) {
        EXPECT_EQ(suite::test::readAll(s), scanBytes) << s;
      }
    }
    if (c.scansKept) {
      EXPECT_EQ(outFiles(), std::vector<std::string>{});
    }
    if (c.firstPages > 0) {
      EXPECT_EQ(pages(out(c.results[0])), c.firstPages);
      EXPECT_EQ(text(out(c.results[0])).find("Café") != std::string::npos, c.searchable);
      EXPECT_EQ(runProgram("/usr/bin/qpdf", {"--check", out(c.results[0])}).exitCode, 0);
    }
  }
}

TEST_F(OCRScanWorkflowTest, DeskewedScansAreSavedInTheAskedType) {
  struct Case {
    const char* name;
    bool engine;
    int type;
    std::vector<std::string> results;
  };
  const std::string engine = ocrrunner::test::installedRecordsEngine(sandbox);
  const Case cases[] = {
      {"GIF through a JPEG copy", true, 6, {"Scan1.gif"}},
      {"PNG as the engine writes it", true, 4, {"Scan1.png"}},
      {"no engine: nothing", false, 6, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(sandbox.path("out"));
    fs::create_directories(sandbox.path("out"));
    answers.clear();
    qx().engine.setPath(c.engine ? engine : "/nonexistent/libglyphon.so");
    const std::string image = scan("photo.jpg");
    const std::string before = suite::test::readAll(image);
    controller->handleAppleEventToDeSkew(
        AppleEvent::make(fourCC("SKEW"), fourCC("OCRU"), deskewRequest(sandbox.path("out"), c.type, image)));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "TgTS to Ds9x " + listed(c.results));
    EXPECT_EQ(outFiles(), c.results);
    // The image is the user's, and no JPEG copy stays in the work folder.
    EXPECT_EQ(suite::test::readAll(image), before);
    std::vector<std::string> jpegs;
    for (const auto& e : fs::recursive_directory_iterator(qx().workDirPath))
      if (e.path().filename().string().rfind("ScanToDeskew", 0) == 0) jpegs.push_back(e.path());
    EXPECT_TRUE(jpegs.empty());
    if (c.type == 6 && c.engine) {
      const auto props = suite::imageio::ImageSource::open(out("Scan1.gif"))->properties(0);
      ASSERT_TRUE(props);
      EXPECT_EQ(props->pixelWidth, 120);
    }
  }
}

TEST_F(OCRScanWorkflowTest, SavedScansNeverReplaceAnExistingDocument) {
  struct Case {
    const char* name;
    int type, onePerScan;
    std::vector<std::string> results;
  };
  const Case cases[] = {
      {"one PDF beside Report.pdf", 5, 0, {"Report-1.pdf"}},
      {"a PDF per scan", 5, 1, {"Report-1.pdf", "Report-2.pdf"}},
      {"PNG images", 4, 0, {"Report.png", "Report-1.png"}},
  };
  qx().engine.setPath(ocrrunner::test::installedRecordsEngine(sandbox));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(sandbox.path("out"));
    fs::create_directories(sandbox.path("out"));
    sandbox.write("out/Report.pdf", "the user's report");
    answers.clear();
    const std::vector<std::string> scans = {scan("a.jpg"), scan("b.jpg")};
    Descriptor items = Descriptor::list();
    items.append(suite::events::textList(scans))
        .append(Descriptor::text(sandbox.path("out")))
        .append(Descriptor::text("Report"))
        .append(Descriptor::boolean(false))
        .append(Descriptor::int32(c.type))
        .append(Descriptor::int32(200))
        .append(Descriptor::int32(0))
        .append(Descriptor::int32(c.onePerScan))
        .append(Descriptor::int32(0))
        .append(Descriptor::int32(2));
    controller->handleAppleEventFromDsScanAndSave(AppleEvent::make(fourCC("SPDF"), fourCC("OCRU"), std::move(items)));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "TgTS to Ds9x " + listed(c.results));
    EXPECT_EQ(suite::test::readAll(out("Report.pdf")), "the user's report");
    for (const std::string& s : scans) EXPECT_FALSE(fs::exists(s)) << s;
    if (c.type == 5 && c.onePerScan == 0) {
      EXPECT_EQ(pages(out(c.results[0])), 2);
      EXPECT_NE(text(out(c.results[0])).find("Café"), std::string::npos);
    }
  }
}

TEST_F(OCRScanWorkflowTest, OpenedResultsAndOnlyTheRequestsOwnFilesDeleted) {
  struct Case {
    const char* name;
    bool deskew, recognise;
    int type, onePerScan, mode;
    std::vector<std::string> opened;
    int firstPages;
  };
  const Case cases[] = {
      {"one searchable PDF", false, true, 6, 0, 2, {"Letter.pdf"}, 2},
      {"deskewed image PDFs apart", true, false, 6, 1, 0, {"Letter.pdf", "Letter-1.pdf"}, 1},
      // Not recognised, yet a text mode: pages of the images alone.
      {"text mode without recognition", false, false, 6, 0, 2, {"Letter.pdf"}, 2},
  };
  qx().engine.setPath(ocrrunner::test::installedRecordsEngine(sandbox));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(sandbox.path("out"));
    fs::create_directories(sandbox.path("out"));
    opened.clear();
    const std::vector<std::string> images = {scan("a.jpg"), scan("b.jpg")};
    Descriptor items = Descriptor::list();
    items.append(suite::events::textList(images))
        .append(Descriptor::text(sandbox.path("out")))
        .append(Descriptor::text("Letter"))
        .append(Descriptor::text("editor.desktop"))
        .append(Descriptor::boolean(c.deskew))
        .append(Descriptor::boolean(c.recognise))
        .append(Descriptor::int32(0))
        .append(Descriptor::int32(c.type))
        .append(Descriptor::int32(c.onePerScan))
        .append(Descriptor::int32(0))
        .append(Descriptor::int32(c.mode));
    qx().processFileAndOpenWithSpecifiedApp(items);
    std::vector<std::string> expected;
    for (const std::string& o : c.opened) expected.push_back(out(o));
    EXPECT_EQ(opened, expected);
    EXPECT_EQ(outFiles().size(), c.opened.size());
    // The images are the user's; the work folder keeps nothing of this request.
    for (const std::string& i : images) EXPECT_TRUE(fs::exists(i)) << i;
    for (const auto& e : fs::recursive_directory_iterator(qx().workDirPath))
      EXPECT_TRUE(e.is_directory()) << e.path();
    if (c.firstPages > 0) {
      EXPECT_EQ(pages(out(c.opened[0])), c.firstPages);
      EXPECT_EQ(text(out(c.opened[0])).find("Café") != std::string::npos, c.recognise);
    }
  }
}

}  // namespace

namespace {

using namespace ocrrunner::test;

// A run that was killed leaves working files; the next start clears them,
// and only them.
TEST_F(OCRScanWorkflowTest, EachRequestWorksInAFolderOfItsOwnThatGoesWithIt) {
  const std::string work = qx().workDirPath;
  qx().engine.setPath(ocrrunner::test::installedRecordsEngine(sandbox));
  std::vector<std::string> scans;
  for (int i = 0; i < 3; ++i) scans.push_back(scan("j" + std::to_string(i) + ".jpg"));
  std::string during;
  const AppleEvent event =
      AppleEvent::make(fourCC("OCRP"), fourCC("OCRU"), scanRequest(scans, sandbox.path("out"), 5, 2, 0));
  controller->runInJobFolder([&] {
    during = qx().workDirPath;
    sandbox.write(during.substr(sandbox.root().size() + 1) + "/left.tmp", "a working file");
    return controller->handleAppleEventFromDsToOCR(event);
  });
  EXPECT_EQ(suite::files::parentPath(during), work);
  EXPECT_EQ(qx().workDirPath, work);
  EXPECT_FALSE(fs::exists(during));
  EXPECT_TRUE(fs::is_empty(work)) << "no working file of the request is left";
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "DsSP to Ds9x " + listed({"Doc001.pdf"}));
  EXPECT_EQ(pages(out("Doc001.pdf")), 3);
}

TEST_F(OCRScanWorkflowTest, ALetterScanAt300DpiIsALetterPage) {
  // Image-only and searchable pages, one per scan and joined.
  const struct {
    bool engine;
    int mode, onePerScan;
  } cases[] = {{false, 0, 1}, {false, 0, 0}, {true, 2, 0}, {true, 2, 1}};
  const std::string engine = ocrrunner::test::installedRecordsEngine(sandbox);
  suite::imageio::Bitmap letter{2550, 3300, std::vector<std::uint32_t>(2550u * 3300u, 0xffffffffu)};
  suite::imageio::WriteOptions options;
  options.dpiWidth = options.dpiHeight = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.onePerScan));
    fs::remove_all(sandbox.path("out"));
    fs::create_directories(sandbox.path("out"));
    fs::create_directories(sandbox.path("scans"));
    qx().engine.setPath(c.engine ? engine : "/nonexistent/libglyphon.so");
    const std::string path = sandbox.path("scans/letter.jpg");
    ASSERT_TRUE(suite::imageio::writeImage(path, letter, options));
    ASSERT_TRUE(ocrrunner::test::writeResultFor(path, "Letter", 2550, 3300));
    controller->handleAppleEventFromDsToOCR(AppleEvent::make(
        fourCC("OCRP"), fourCC("OCRU"), scanRequest({path}, sandbox.path("out"), 5, c.mode, c.onePerScan)));
    const std::string info = runProgram("/usr/bin/pdfinfo", {out("Doc001.pdf")}).out;
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  }
}

TEST_F(OCRScanWorkflowTest, TheNextStartClearsWhatAKilledRunLeft) {
  const std::string work = qx().workDirPath;
  const std::string ds9 = suite::files::parentPath(work);
  const auto put = [](const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "half";
  };
  put(work + "/tempPDFPath.pdf");
  put(work + "/deskew-abc/page.jpg");
  for (const char* name : {"Temp.pdf", "Temp-1.pdf", "Temp-12.pdf", "Temp-x.pdf", "Template.pdf", "Settings.plist"})
    put(ds9 + "/" + name);
  controller->removeLeftoverWork();
  EXPECT_TRUE(fs::is_directory(work));
  EXPECT_TRUE(fs::is_empty(work));
  std::vector<std::string> kept;
  for (const auto& e : fs::directory_iterator(ds9)) kept.push_back(e.path().filename().string());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"Settings.plist", "Temp-x.pdf", "Template.pdf", "ocrrunnerTempDir"}));
}

}  // namespace

namespace {

using namespace ocrrunner::test;

// A join of scans into one PDF that runs out of room names no document and
// deletes no scan: the answer lists nothing and names every scan as failed.
// Each page of its own still fits; only the joined document does not.
TEST_F(OCRScanWorkflowTest, AJoinThatRunsOutOfRoomKeepsEveryScan) {
  qx().engine.setPath(ocrrunner::test::installedRecordsEngine(sandbox));
  const auto run = [&](const std::vector<std::string>& scans) {
    answers.clear();
    controller->handleAppleEventFromDsToOCR(
        AppleEvent::make(fourCC("OCRP"), fourCC("OCRU"), scanRequest(scans, sandbox.path("out"), 5, 2, 0)));
  };
  std::vector<std::string> scans;
  for (int i = 0; i < 4; ++i) scans.push_back(scan("w" + std::to_string(i) + ".jpg"));
  run(scans);
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_EQ(answers[0], "DsSP to Ds9x " + listed({"Doc001.pdf"}));
  const auto joined = static_cast<rlim_t>(fs::file_size(out("Doc001.pdf")));
  fs::remove(out("Doc001.pdf"));

  scans.clear();
  for (int i = 0; i < 4; ++i) scans.push_back(scan("s" + std::to_string(i) + ".jpg"));
  std::vector<std::string> before;
  for (const std::string& s : scans) before.push_back(suite::test::readAll(s));
  {
    // Files cannot grow past the joined size less one byte: writes beyond
    // fail as on a full disk.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = joined - 1;
    ::setrlimit(RLIMIT_FSIZE, &small);
    run(scans);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "DsSP to Ds9x " + listed({}) + " failed " + suite::events::textList(scans).describe() + " " +
                            Descriptor::int32(-1).describe());
  EXPECT_EQ(outFiles(), std::vector<std::string>{});
  for (std::size_t i = 0; i < scans.size(); ++i) EXPECT_EQ(suite::test::readAll(scans[i]), before[i]) << scans[i];
}

}  // namespace

// The user's Cancel while page N of a ten-page scan is recognised (0: before
// the first): the searchable PDF holds pages 1 to N, each its own words, and
// the pages not begun stay in the job's folder as they were scanned, named
// in the answer as without a result; none is lost or deleted.
TEST_F(OCRScanWorkflowTest, AStopRequestEndsTheRecognitionAfterThePageInHand) {
  constexpr int kScans = 10;
  const char* const kWords[kScans] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo",
                                      "Foxtrot", "Golf", "Hotel", "India", "Juliett"};
  // How long a page may take to reach the engine: a bound against a hang.
  constexpr auto kReachBound = std::chrono::seconds(60);
  qx().engine.setPath(ocrrunner::test::installedRecordsEngine(sandbox));
  fs::create_directories(sandbox.path("jobs"));
  for (const int during : {0, 1, 5, kScans}) {
    SCOPED_TRACE("cancelled during page " + std::to_string(during));
    fs::remove_all(sandbox.path("out"));
    fs::create_directories(sandbox.path("out"));
    answers.clear();
    scanhost::ScanJobFolder job = scanhost::ScanJobFolder::make(sandbox.path("jobs"));
    ASSERT_FALSE(job.empty());
    std::vector<std::string> scans, bytes;
    for (int i = 0; i < kScans; ++i) {
      const std::string made = scan("s" + std::to_string(i) + ".jpg", kWords[i]);
      const std::string page = job.folder() + "/Scan" + std::to_string(100 + i) + ".jpg";
      fs::rename(made, page);
      fs::rename(made + ".result", page + ".result");
      scans.push_back(page);
      bytes.push_back(suite::test::readAll(page));
    }
    const std::string held = during > 0 ? scans[static_cast<std::size_t>(during - 1)] : std::string();
    if (during == 0) ASSERT_TRUE(job.requestStop());
    else sandbox.write(fs::relative(held + ".hold", sandbox.path("")).string(), "");
    const AppleEvent event =
        AppleEvent::make(fourCC("OCRP"), fourCC("OCRU"), scanRequest(scans, sandbox.path("out"), 5));
    std::thread helper([&] { controller->handleAppleEventFromDsToOCR(event); });
    if (during > 0) {
      // The engine holds page N: the user cancels, and the engine goes on.
      const auto until = std::chrono::steady_clock::now() + kReachBound;
      while (!fs::exists(held + ".calls") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const bool reached = fs::exists(held + ".calls");
      EXPECT_TRUE(job.requestStop());
      fs::remove(held + ".hold");
      EXPECT_TRUE(reached);
    }
    helper.join();
    const std::vector<std::string> left(scans.begin() + during, scans.end());
    const std::vector<std::string> results = during > 0 ? std::vector<std::string>{"Doc001.pdf"} : std::vector<std::string>{};
    ASSERT_EQ(answers.size(), 1u);
    if (left.empty())
      EXPECT_EQ(answers[0], "DsSP to Ds9x " + listed(results));
    else
      EXPECT_EQ(answers[0], "DsSP to Ds9x " + listed(results) + " failed " + suite::events::textList(left).describe() +
                                " " + Descriptor::int32(-1).describe());
    EXPECT_EQ(outFiles(), results);
    if (during > 0) {
      EXPECT_EQ(pages(out("Doc001.pdf")), during);
      const std::string found = text(out("Doc001.pdf"));
      for (int i = 0; i < kScans; ++i) EXPECT_EQ(found.find(kWords[i]) != std::string::npos, i < during) << kWords[i];
    }
    for (int i = 0; i < kScans; ++i) {
      const std::string& page = scans[static_cast<std::size_t>(i)];
      EXPECT_EQ(fs::exists(page), i >= during) << page;
      if (i >= during) {
        EXPECT_EQ(suite::test::readAll(page), bytes[static_cast<std::size_t>(i)]) << page;
      }
    }
    job.finish();
  }
}
