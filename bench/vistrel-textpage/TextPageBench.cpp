// A 30-page recognition result in RTF loaded into the viewer's text page
// (the RTF reader and the editor's document), beside the word processor's
// conversion of the same file, in one run. Goal: the page loads it at least
// 20 times faster than the word processor converts it.
//
//   build/bench/vistrel_textpage_bench [pages]
#include "apps/vistrel/app/textpage/VtOCRViewWidget.h"
#include "apps/vistrel/core/textpage/VtOCRPageController.h"
#include "bench/common/BestTime.h"
#include "platform/files/Files.h"
#include "platform/textdoc/TextDocument.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kDefaultPages = 30;
constexpr int kLinesPerPage = 45;
constexpr int kLoadRuns = 5;
constexpr int kConversionRuns = 2;
constexpr double kGoalRatio = 20;

// Pages as the recognition helper leaves them: paragraphs of words in a few
// fonts and sizes, some bold, italic or coloured, accented and CJK letters.
std::string resultRtf(int pages) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}{\\f1\\froman Times New Roman;}"
      "{\\f2\\fnil\\fcharset128 Gothic;}}{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}\n";
  for (int p = 0; p < pages; ++p) {
    for (int l = 0; l < kLinesPerPage; ++l) {
      rtf += "\\pard\\ql\\f" + std::to_string(l % 2) + "\\fs" + std::to_string(20 + 2 * (l % 3)) + " ";
      rtf += "Page " + std::to_string(p + 1) + " line " + std::to_string(l + 1) + ": the recognised ";
      rtf += "{\\b words} of a {\\i scanned} page with {\\cf2 marks} and caf\\'e9 na\\u239?ve ";
      rtf += "{\\f2 \\u26085?\\u26412?\\u35486?} text that runs to the end of its line.\\par\n";
    }
    rtf += "\\page\n";
  }
  rtf += "}\n";
  return rtf;
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultPages;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  namespace files = suite::files;
  const std::string work = files::makeTemporaryFolder(files::temporaryFolder(), "textpage-bench-");
  const std::string rtf = files::joinPath(work, "result.rtf");
  if (work.empty() || files::writeFileAtomically(rtf, resultRtf(pages)) != noErr) {
    std::fprintf(stderr, "cannot write the result in %s\n", work.c_str());
    return 1;
  }
  VtOCRViewWidget view;
  VtOCRPageController page(&view);
  bool loaded = true;
  const double loadMs = bench::bestMs(kLoadRuns, [&] { loaded &= page.loadTextFile(rtf); });
  const auto blocks = view.document()->blockCount();
  bool converted = true;
  const std::string txt = files::joinPath(work, "result.txt");
  const double convertMs = bench::bestMs(kConversionRuns, [&] {
    suite::textdoc::Error error;
    converted &= suite::textdoc::convertDocument(rtf, txt, &error, "txt");
  });
  files::removeAll(work);
  if (!loaded || !converted) {
    std::fprintf(stderr, "load %s, conversion %s\n", loaded ? "ok" : "FAILED", converted ? "ok" : "FAILED");
    return 1;
  }
  const double ratio = convertMs / loadMs;
  std::printf("%d-page RTF result (%d paragraphs in the page)\n", pages, static_cast<int>(blocks));
  std::printf("  text page load:            %9.1f ms (best of %d)\n", loadMs, kLoadRuns);
  std::printf("  word processor conversion: %9.1f ms (best of %d)\n", convertMs, kConversionRuns);
  std::printf("  ratio %.1fx (goal >= %.0fx): %s\n", ratio, kGoalRatio, ratio >= kGoalRatio ? "met" : "NOT met");
  return 0;
}
