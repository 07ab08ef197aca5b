// Searchable PDF pages on rendered 300-dpi A4 scans whose recognition is
// stood in by result-record files made from the rendering (each character's
// box as the engine records it: its own left and right, its line's top and
// bottom).
//
// 1. An English page (with é, ö, å) and a horizontal Japanese page through
//    'OPDF' in text mode 2: the share of characters pdftotext gives back
//    (edit distance, whitespace ignored), whether pdffonts lists embedded
//    subsets with ToUnicode, qpdf --check, the scan back from pdfimages, and
//    a chosen word found inside its box (pdftotext -bbox).
// 2. The same two pages read by the engine itself (the suite's libglyphon.so
//    with the recognition databases the build makes): the share of the
//    engine's characters pdftotext gives back, and, beside it, the engine's
//    own accuracy against what was rendered.
// 3. Fifty one-bit A4 pages: the page writer's rate with the records given,
//    the size of their 'OPDF' merge beside the same pages as Group 4 TIFFs,
//    and the rates of img2pdf and ImageMagick's convert on those TIFFs.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/OCRPageRecords.h"
#include "apps/ocrrunner/core/OCRQXController.h"
#include "libs/glyphon/api/ResultFile.h"
#include "libs/glyphon/api/ResultRecords.h"
#include "libs/glyphon/testkit/EditDistance.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"

#include <iconv.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace tk = glyphon::testkit;

namespace {

std::string folder;

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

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

// A character's code bytes in the page's encoding (empty when none).
std::string encode(char32_t c, const char* encoding) {
  iconv_t cd = iconv_open(encoding, "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[4] = {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16), static_cast<char>(c >> 24)};
  char out[8];
  char* ip = in;
  char* op = out;
  std::size_t il = 4, ol = sizeof out;
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  return ok ? std::string(out, static_cast<std::size_t>(op - out)) : std::string();
}

// The engine's records of a rendered page, kept beside the scan as <scan>.result.
bool writeRecords(const tk::TextPage& page, const std::string& scan, const char* encoding) {
  std::map<int, std::pair<int, int>> lines;  // line: top, bottom
  for (const tk::GlyphBox& g : page.glyphs) {
    auto [it, fresh] = lines.try_emplace(g.line, g.top, g.bottom);
    if (!fresh) it->second = {std::min(it->second.first, g.top), std::max(it->second.second, g.bottom)};
  }
  std::deque<TEXTCHARREC> chars;
  for (const tk::GlyphBox& g : page.glyphs) {
    const std::string code = encode(g.code, encoding);
    if (code.empty() || code.size() > 2) continue;
    TEXTCHARREC& c = chars.emplace_back();
    const auto [top, bottom] = lines[g.line];
    c.kRect = {static_cast<std::int16_t>(top), static_cast<std::int16_t>(g.left), static_cast<std::int16_t>(bottom + 1),
               static_cast<std::int16_t>(g.right + 1)};
    c.kCodeLength = static_cast<std::uint16_t>(code.size());
    c.kCode[0] = static_cast<std::uint8_t>(code[0]);
    if (code.size() == 2) c.kCode[1] = static_cast<std::uint8_t>(code[1]);
    if (chars.size() > 1) chars[chars.size() - 2].kNextChar = &c;
  }
  TEXTLINEREC line{};
  line.kCharList = chars.empty() ? nullptr : &chars.front();
  line.kCharCount = static_cast<std::uint32_t>(chars.size());
  TEXTBLOCKREC block{};
  block.kLineCount = 1;
  block.kLineList = &line;
  block.kTableNo = -1;
  TEXTINFOREC text{};
  text.kBlockCount = 1;
  text.kBlockList = &block;
  IMAGELISTREC pictures{};
  PAGEINFOREC info{};
  info.kImageWidth = static_cast<std::uint32_t>(page.page.width);
  info.kImageHeight = static_cast<std::uint32_t>(page.page.height);
  info.kTextInfo = &text;
  info.kImageInfo = &pictures;
  RESULTINFOREC head{};
  head.kPageCount = 1;
  head.kPageList = &info;
  FSSpec file{};
  std::snprintf(file.path, sizeof file.path, "%s", (scan + ".result").c_str());
  return qxWriteResultInfoToFile(&file, &head) == 1;
}

suite::imageio::Bitmap bitmapOf(const tk::BitPage& p) {
  suite::imageio::Bitmap b{p.width, p.height, std::vector<std::uint32_t>(static_cast<std::size_t>(p.width) * p.height)};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      b.pixels[static_cast<std::size_t>(y) * p.width + x] = p.get(x, y) ? 0xff000000u : 0xffffffffu;
  return b;
}

std::string writeScan(const tk::TextPage& page, const std::string& name) {
  const std::string path = folder + "/" + name;
  suite::imageio::WriteOptions options;
  options.dpiWidth = options.dpiHeight = 300;
  if (!suite::imageio::writeImage(path, bitmapOf(page.page), options)) std::abort();
  return path;
}

bool writeG4Tiff(const tk::BitPage& p, const std::string& path) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (!t) return false;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(p.width));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(p.height));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(p.height));
  TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0);
  TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0);
  TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  bool ok = true;
  for (int y = 0; y < p.height && ok; ++y) {
    std::vector<std::uint8_t> row(p.bits.begin() + static_cast<long>(y) * p.rowBytes,
                                  p.bits.begin() + static_cast<long>(y + 1) * p.rowBytes);
    ok = TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) >= 0;
  }
  TIFFClose(t);
  return ok;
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
    if (cp != ' ' && cp != '\n' && cp != '\t' && cp != '\r' && cp != '\f') out += cp;
  }
  return out;
}

// The records stand-in as an installed engine beside the suite's libraries.
std::string installEngine() {
  const fs::path built = fs::path(OCRRUNNER_PROGRAM).parent_path().parent_path() / "lib";
  const fs::path lib = fs::path(folder) / "engine/lib";
  fs::create_directories(lib);
  for (const auto& entry : fs::directory_iterator(built))
    if (entry.path().filename() != "libglyphon.so") fs::create_symlink(entry.path(), lib / entry.path().filename());
  fs::copy_file(OCRRUNNER_STANDIN_RECORDS, lib / "libglyphon.so");
  return lib / "libglyphon.so";
}

// 'OPDF' of the scans into dest, text mode 2, the page of the image's size.
void saveAsPDF(OCRQXController& qx, int language, const std::vector<std::string>& scans, const std::string& dest) {
  suite::events::Descriptor items = suite::events::Descriptor::list();
  items.append(suite::events::Descriptor::int32(language))
      .append(suite::events::Descriptor::int32(0))
      .append(suite::events::Descriptor::int32(0))
      .append(suite::events::Descriptor::int32(2))
      .append(suite::events::Descriptor::text(dest))
      .append(suite::events::Descriptor::boolean(false))
      .append(suite::events::textList(scans));
  qx.processFileForSaveAsPDF(items);
}

void proofPage(OCRQXController& qx, const char* name, const tk::TextPage& page, int languageIndex,
               const char* encoding) {
  const std::string scan = writeScan(page, std::string(name) + ".png");
  if (!writeRecords(page, scan, encoding)) std::abort();
  const std::string pdf = folder + "/" + name + ".pdf";
  saveAsPDF(qx, languageIndex, {scan}, pdf);
  std::u32string truth;
  for (const tk::GlyphBox& g : page.glyphs) truth += g.code;
  const std::u32string back = letters(run("pdftotext '" + pdf + "' -"));
  const double rate = truth.empty() ? 0 : 100.0 * (1.0 - static_cast<double>(tk::editDistance(truth, back)) / truth.size());
  const std::string fonts = run("pdffonts '" + pdf + "'");
  const bool embedded = fonts.find("CID TrueType") != std::string::npos && fonts.find("yes yes yes") != std::string::npos;
  const bool sound = std::system(("qpdf --check '" + pdf + "' >/dev/null 2>&1").c_str()) == 0;
  run("pdfimages '" + pdf + "' '" + folder + "/back-" + name + "'");
  std::string pbm;
  suite::files::readFile(folder + "/back-" + name + "-000.pbm", pbm);
  const std::string header = "P4\n" + std::to_string(page.page.width) + " " + std::to_string(page.page.height) + "\n";
  // Row by row, the padding bits of each row's last byte left out.
  const std::size_t rowBytes = (static_cast<std::size_t>(page.page.width) + 7) / 8;
  const auto lastMask = static_cast<std::uint8_t>(page.page.width % 8 ? 0xff00 >> (page.page.width % 8) : 0xff);
  bool same = pbm.size() == header.size() + rowBytes * static_cast<std::size_t>(page.page.height) &&
              pbm.compare(0, header.size(), header) == 0;
  for (int y = 0; same && y < page.page.height; ++y)
    for (std::size_t k = 0; same && k < rowBytes; ++k) {
      const std::uint8_t mask = k + 1 == rowBytes ? lastMask : 0xff;
      same = (static_cast<std::uint8_t>(pbm[header.size() + static_cast<std::size_t>(y) * rowBytes + k]) & mask) ==
             (page.page.bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(page.page.rowBytes) + k] & mask);
    }
  std::printf("%-8s %5zu characters: %.2f%% back from pdftotext; embedded subset with ToUnicode: %s; qpdf --check: %s; "
              "scan back pixel-identical: %s\n",
              name, truth.size(), rate, embedded ? "yes" : "no", sound ? "passes" : "fails", same ? "yes" : "no");
  std::printf("%s\n", fonts.c_str());
}

// The page read by the engine itself, then through 'OPDF': what pdftotext
// gives back against the engine's own characters.
void realEnginePage(OCRQXController& qx, const char* name, const tk::TextPage& page, int languageIndex) {
  const std::string scan = writeScan(page, std::string("engine-") + name + ".png");
  qx.setCurrentLanguage(languageIndex);
  RESULTINFOREC records{};
  const auto t0 = std::chrono::steady_clock::now();
  if (!qx.recognizeIntoRecords(scan, records)) {
    std::printf("%-8s the engine gave no records\n", name);
    return;
  }
  const double took = seconds(t0);
  suite::pdf::SearchablePage read;
  ocrrunner::readPageRecords(records, qx.currentLanguage, read);
  std::string engineText;
  for (const suite::pdf::PageChar& c : read.chars) engineText += c.text;
  const std::string pdf = folder + "/engine-" + name + ".pdf";
  saveAsPDF(qx, languageIndex, {scan}, pdf);
  const std::u32string engine = letters(engineText);
  const std::u32string back = letters(run("pdftotext '" + pdf + "' -"));
  std::u32string truth;
  for (const tk::GlyphBox& g : page.glyphs) truth += g.code;
  const auto share = [](const std::u32string& want, const std::u32string& got) {
    return want.empty() ? 0.0 : 100.0 * (1.0 - static_cast<double>(tk::editDistance(want, got)) / want.size());
  };
  const bool sound = std::system(("qpdf --check '" + pdf + "' >/dev/null 2>&1").c_str()) == 0;
  std::printf("%-8s engine read %zu characters in %.2f s (%.2f%% of the %zu rendered); pdftotext gives back %.2f%% of "
              "the engine's characters; qpdf --check: %s\n",
              name, engine.size(), took, share(truth, engine), truth.size(), share(engine, back),
              sound ? "passes" : "fails");
}

}  // namespace

int main() {
  char pattern[] = "/tmp/searchable-pdf-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  folder = pattern;
  ocrrunner::setOCRLogSink([](std::string_view) {});
  OCRQXController qx;
  qx.engine.setPath(installEngine());
  qx.workDirPath = folder + "/work";

  // 1. The proof pages.
  tk::TextOptions latin;
  latin.font = tk::Font::DejaVuSans;
  latin.pointSize = 11;
  std::string english = tk::sampleParagraph(420, 11);
  for (const char* w : {" Café", " smörgåsbord", " år", " öl", " Åsa", " été"}) english.insert(english.find(' ', english.size() / 3), w);
  const auto en = tk::renderText(english, latin);
  tk::TextOptions japanese;
  japanese.font = tk::Font::VLGothic;
  japanese.pointSize = 12;
  const auto ja = tk::renderText(tk::sampleJapanese(1500, 5), japanese);
  if (!en || !ja) {
    std::printf("fonts missing\n");
    return 1;
  }
  proofPage(qx, "english", *en, 2, "CP1252");
  proofPage(qx, "japanese", *ja, 9, "CP932");
  // A chosen word found inside its box: the page of the image's size, fitted in 10-pt margins.
  {
    const tk::GlyphBox* first = nullptr;
    const tk::GlyphBox* last = nullptr;
    for (const tk::GlyphBox& g : en->glyphs)
      if (g.word == 40) (first ? last : first) = &g, last = &g;
    const double scale = (en->page.width - 20.0) / en->page.width;
    const double off = std::min(scale, (en->page.height - 20.0) / en->page.height);
    const double s = off, ox = (en->page.width - s * en->page.width) / 2, oy = (en->page.height - s * en->page.height) / 2;
    std::string word;
    for (const tk::GlyphBox& g : en->glyphs)
      if (g.word == 40 && g.code < 0x80) word += static_cast<char>(g.code);
    const std::string bbox = run("pdftotext -bbox '" + folder + "/english.pdf' -");
    const std::size_t at = bbox.find(">" + word + "</word>");
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (at != std::string::npos) {
      const std::size_t open = bbox.rfind("<word", at);
      std::sscanf(bbox.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin, &xMax, &yMax);
    }
    const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
    const bool inside = first && cx >= ox + s * first->left && cx <= ox + s * (last->right + 1) &&
                        cy >= oy + s * first->top - 20 && cy <= oy + s * (first->bottom + 1) + 20;
    std::printf("word \"%s\": found at %.1f..%.1f x %.1f..%.1f pt, inside its box %.1f..%.1f: %s\n", word.c_str(), xMin, xMax,
                yMin, yMax, first ? ox + s * first->left : 0.0, last ? ox + s * (last->right + 1) : 0.0,
                at != std::string::npos && inside ? "yes" : "no");
  }

  // 2. The same pages read by the engine the build makes.
  {
    const fs::path prefix = fs::path(OCRRUNNER_PROGRAM).parent_path().parent_path();
    if (fs::exists(prefix / "share/glyphon/dbase")) {
      ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
      OCRQXController real;
      real.engine.setPath((prefix / "lib/libglyphon.so").string());
      real.workDirPath = folder + "/work-engine";
      realEnginePage(real, "english", *en, 2);
      realEnginePage(real, "japanese", *ja, 9);
      ::unsetenv("SUITE_PREFIX");
    } else {
      std::printf("no recognition databases under %s: the engine's pages are not read\n", prefix.c_str());
    }
  }

  // 3. Fifty one-bit pages.
  std::vector<tk::TextPage> pages;
  std::vector<std::string> scans, tiffs;
  for (int i = 0; i < 50; ++i) {
    tk::TextOptions o = latin;
    o.pointSize = 10;
    auto p = tk::renderText(tk::sampleParagraph(500, 100 + static_cast<unsigned>(i)), o);
    if (!p) return 1;
    scans.push_back(writeScan(*p, "page" + std::to_string(i) + ".png"));
    writeRecords(*p, scans.back(), "CP1252");
    tiffs.push_back(folder + "/page" + std::to_string(i) + ".tif");
    if (!writeG4Tiff(p->page, tiffs.back())) return 1;
    pages.push_back(std::move(*p));
  }
  // The page writer with the records given.
  std::vector<RESULTINFOREC*> records(pages.size(), nullptr);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    FSSpec file{};
    std::snprintf(file.path, sizeof file.path, "%s", (scans[i] + ".result").c_str());
    if (qxReadResultInfoFromFile(&file, &records[i]) != 1) return 1;
  }
  qx.andOrUnder = 2;
  qx.originalSize = 0;
  qx.currentLanguage = 3;
  auto t0 = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (!qx.saveOneFileToPDF(scans[i], folder + "/single" + std::to_string(i) + ".pdf", *records[i])) return 1;
  const double writer = pages.size() / seconds(t0);
  for (RESULTINFOREC* r : records) qxFreeResultInfo(r);
  // The whole request: recognition stood in, pages written and appended.
  t0 = std::chrono::steady_clock::now();
  saveAsPDF(qx, 2, scans, folder + "/fifty.pdf");
  const double request = pages.size() / seconds(t0);
  std::uintmax_t tiffBytes = 0;
  for (const std::string& t : tiffs) tiffBytes += fs::file_size(t);
  std::string list;
  for (const std::string& t : tiffs) list += " '" + t + "'";
  t0 = std::chrono::steady_clock::now();
  const bool img2pdf = std::system(("img2pdf -o '" + folder + "/img2pdf.pdf'" + list + " 2>/dev/null").c_str()) == 0;
  const double img2pdfRate = pages.size() / seconds(t0);
  // ImageMagick's PDF coder is refused by the system's policy; its
  // encapsulated-PDF coder is the same writer, one file a page, and one run
  // a page (fifty pages at once pass its resource limits).
  t0 = std::chrono::steady_clock::now();
  const bool convert =
      std::system(("for f in" + list + "; do convert \"$f\" \"EPDF:${f%.tif}-convert.pdf\" 2>/dev/null || exit 1; done")
                      .c_str()) == 0;
  const double convertRate = pages.size() / seconds(t0);
  std::printf("50 one-bit A4 pages at 300 dpi: 'OPDF' merge %.2f MB (%d pages), as Group 4 TIFFs %.2f MB\n",
              fs::file_size(folder + "/fifty.pdf") / 1e6, std::atoi(run("qpdf --show-npages '" + folder + "/fifty.pdf'").c_str()),
              tiffBytes / 1e6);
  std::printf("pages per second: page writer (records given) %.1f; whole 'OPDF' request %.1f; img2pdf %.1f%s; "
              "convert (EPDF) %.1f%s\n",
              writer, request, img2pdfRate, img2pdf ? "" : " (failed)", convertRate, convert ? "" : " (failed)");
  std::printf("ratios: page writer / img2pdf %.2f, page writer / convert %.2f (goal: at least convert's rate)\n",
              writer / img2pdfRate, writer / convertRate);
  fs::remove_all(folder);
  return 0;
}
