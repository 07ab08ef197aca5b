// Rendered pages (a held-out face at 10, 12 and 14 pt, 300 and 200 dpi) read
// by the engine the build makes and saved the way the helper saves a
// recognition result (RTF, and RTFD for the viewer's OCR window): the point
// sizes the RTF gives its text, whether the text flows as paragraphs (no
// positioned frames or table cells), and the share of the engine's
// characters the word processor's text export gives back (edit distance,
// whitespace ignored). A scan named on the command line
// (ocrrunner_rtf_bench <scan> [--keep]) is read and saved the same way
// instead.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/OCRPageRecords.h"
#include "apps/ocrrunner/core/OCRQXController.h"
#include "libs/glyphon/api/ResultRecords.h"
#include "libs/glyphon/testkit/EditDistance.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace tk = glyphon::testkit;

namespace {

std::string folder;

// Rendered size and resolution of each page.
constexpr std::pair<double, int> kPages[] = {{12.0, 300}, {10.0, 300}, {14.0, 300}, {12.0, 200}};

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// Code points of UTF-8 text, whitespace left out.
std::u32string letters(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7f >> n);
    for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3f);
    i += static_cast<std::size_t>(n);
    // Spaces of every width (the word processor writes wide gaps as narrow
    // spaces) and the byte-order mark count as whitespace.
    const bool space = cp == ' ' || cp == '\n' || cp == '\t' || cp == '\r' || cp == '\f' || cp == 0xfeff ||
                       cp == 0xa0 || (cp >= 0x2000 && cp <= 0x200b) || cp == 0x3000;
    if (!space) out += cp;
  }
  return out;
}

double share(const std::u32string& want, const std::u32string& got) {
  return want.empty() ? 0.0 : 100.0 * (1.0 - static_cast<double>(tk::editDistance(want, got)) / want.size());
}

suite::imageio::Bitmap bitmapOf(const tk::BitPage& p) {
  suite::imageio::Bitmap b{p.width, p.height, std::vector<std::uint32_t>(static_cast<std::size_t>(p.width) * p.height)};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      b.pixels[static_cast<std::size_t>(y) * p.width + x] = p.get(x, y) ? 0xff000000u : 0xffffffffu;
  return b;
}

// The word processor's plain-text export of `rtf` (a private profile).
std::string textExport(const std::string& rtf, const std::string& name) {
  const std::string out = folder + "/txt-" + name;
  fs::create_directories(out);
  run("HOME='" + folder + "/home' soffice --headless --norestore --nolockcheck -env:UserInstallation=file://" + folder +
      "/profile --convert-to txt:Text --outdir '" + out + "' '" + rtf + "' >/dev/null 2>&1");
  std::string text;
  suite::files::readFile(out + "/" + fs::path(rtf).stem().string() + ".txt", text);
  return text;
}

// The scan read into records and saved as RTF the way the helper saves a
// recognition: the RTF's sizes and flow, and how much of the engine's text
// the word processor gives back (and, given the truth, how much of it the
// engine read).
void readAndSave(OCRQXController& qx, const std::string& scan, const std::string& name, double points,
                 const std::u32string& truth) {
  RESULTINFOREC records{};
  if (!qx.recognizeIntoRecords(scan, records)) {
    std::printf("%-12s the engine gave no records\n", name.c_str());
    return;
  }
  suite::pdf::SearchablePage read;
  ocrrunner::readPageRecords(records, qx.currentLanguage, read);
  std::string engineText;
  for (const suite::pdf::PageChar& c : read.chars) engineText += c.text;

  suite::files::writeFileAtomically(folder + "/" + name + ".engine.txt", engineText);
  // The helper saves a recognition as RTF, and as RTFD (its TXT.rtf) for the
  // viewer's OCR window.
  for (const bool rtfd : {false, true}) {
    const std::string made = qx.ocrImage(scan, rtfd ? 7 : 9);
    const std::string result = rtfd && !made.empty() ? made + "/TXT.rtf" : made;
    const std::string label = name + (rtfd ? " rtfd" : " rtf");
    std::string rtf;
    if (made.empty() || suite::files::readFile(result, rtf) != 0) {
      std::printf("%-16s no RTF\n", label.c_str());
      continue;
    }
    const std::string kept = folder + "/" + name + (rtfd ? "-rtfd" : "") + ".rtf";
    fs::copy_file(result, kept, fs::copy_options::overwrite_existing);
    std::map<int, int> sizes;  // half-points: phrases
    static const std::regex fs("\\\\fs([0-9]+)");
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), fs); it != std::sregex_iterator(); ++it)
      ++sizes[std::stoi((*it)[1])];
    int common = 0, most = 0;
    for (auto [half, n] : sizes)
      if (n > most) most = n, common = half;
    const bool positioned = rtf.find("\\posx") != std::string::npos || rtf.find("\\absw") != std::string::npos;
    const bool cells = rtf.find("\\cell") != std::string::npos;
    const std::u32string engine = letters(engineText);
    const auto t0 = std::chrono::steady_clock::now();
    const std::u32string back = letters(textExport(kept, fs::path(kept).stem().string()));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-16s rendered %5.1f pt; RTF text at %5.1f pt (%d of %zu size words); positioned frames: %s; "
                "table cells: %s; text export (%.0f s) gives back %.2f%% of the engine's %zu characters "
                "(CER %.2f%%); engine read %.2f%% of the rendered\n",
                label.c_str(), points, common / 2.0, most,
                static_cast<std::size_t>(
                    std::distance(std::sregex_iterator(rtf.begin(), rtf.end(), fs), std::sregex_iterator())),
                positioned ? "yes" : "no", cells ? "yes" : "no", took, share(engine, back), engine.size(),
                100.0 - share(engine, back), truth.empty() ? 0.0 : share(truth, engine));
  }
}

void page(OCRQXController& qx, double points, int dpi) {
  tk::TextOptions o;
  o.font = tk::Font::DejaVuSans;
  o.pointSize = points;
  o.dpi = dpi;
  const auto p = tk::renderText(tk::sampleParagraph(260, 11), o);
  if (!p) {
    std::printf("fonts missing\n");
    std::exit(1);
  }
  char name[64];
  std::snprintf(name, sizeof name, "%gpt-%ddpi", points, dpi);
  const std::string scan = folder + "/" + name + ".png";
  suite::imageio::WriteOptions options;
  options.dpiWidth = options.dpiHeight = dpi;
  if (!suite::imageio::writeImage(scan, bitmapOf(p->page), options)) std::exit(1);

  std::u32string truth;
  for (const tk::GlyphBox& g : p->glyphs) truth += g.code;
  readAndSave(qx, scan, name, points, truth);
}

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/ocrrunner-rtf-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  folder = pattern;
  ocrrunner::setOCRLogSink([](std::string_view) {});
  const fs::path prefix = fs::path(OCRRUNNER_PROGRAM).parent_path().parent_path();
  if (!fs::exists(prefix / "share/glyphon/dbase")) {
    std::printf("no recognition databases under %s\n", prefix.c_str());
    return 1;
  }
  ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
  OCRQXController qx;
  qx.engine.setPath((prefix / "lib/libglyphon.so").string());
  qx.workDirPath = folder + "/work";
  qx.setCurrentLanguage(2);
  // A scan named on the command line is read instead of the rendered pages.
  const bool ownScan = argc > 1 && std::strcmp(argv[1], "--keep") != 0;
  if (ownScan)
    readAndSave(qx, argv[1], fs::path(argv[1]).stem().string(), 0, {});
  else
    for (const auto& [points, dpi] : kPages) page(qx, points, dpi);
  // "--keep" keeps the scans, RTF files and text exports for a look.
  if (argc > 1 && std::strcmp(argv[argc - 1], "--keep") == 0) std::printf("files kept in %s\n", folder.c_str());
  else fs::remove_all(folder);
  return 0;
}
