// English pages as scanners deliver them, each read through the engine as a
// program calls it (recognise, read the result tree, finish) beside the
// clean one-bit page of the same face: the held-out prose corpus set at
// 10 pt on A4 at 300 dpi in held-out faces, then
//   grey      8-bit grey, ink 30 on paper 230, Gaussian blur 0.7 px
//   colour    the same in colour (bluish ink, cream paper), JPEG quality 75
//   tilt ±1, ±3   turned that many degrees, read as scanned and after
//                 deskewImage (saved as TIFF, as the scan workflows may ask)
//   turn 90, 180, 270   quarter turns, through deskewImage
//   dpi 150, 200, 400, 600   set at that resolution
//   specks    1 % of the pixels flipped (salt and pepper)
//   24 pt, 36 pt   the corpus in large type
// Prints per face and variant the characters, the character error rate
// (edit distance, every run of white space one blank), its difference from
// the clean page in points, the seconds of the reading (and of deskewImage)
// and their ratio to the clean page's (the clean page is read once untimed
// first, so that the engine's start is in no row).
//
//   glyphon_robust_bench [prefix] [corpus file]
//     (defaults: the build folder, the Latin proofs' prose corpus)
// Then pages no scanner should deliver, each read in a process of its own:
// its answer, the characters read, the seconds and the process's peak memory
// (1x1 and 20,000 x 20,000 pixels, 0 and 10,000 dpi, all black, all white,
// 90 % noise).
//
//   GLYPHON_ROBUST_ONLY=clean,grey,...   runs only the variants named
//                                        ("bad" for the bad pages alone)
//   GLYPHON_ROBUST_KEEP=<folder>         keeps each page's image and reading
//   GLYPHON_ROBUST_REPEAT=<n>            reads each page n times, each time
//                                        right after the clean page, and
//                                        prints the median seconds and the
//                                        median of the paired ratios (on a
//                                        loaded machine the pairs share the
//                                        load of their moment)
//   GLYPHON_ROBUST_PAGE=<file>           prints the text of that page, then
//                                        reads it as many times as REPEAT
//                                        says (for a profiler); through
//                                        deskewImage first when
//                                        GLYPHON_ROBUST_DESKEW is set
//   GLYPHON_ROBUST_SCANS=choose|study|office|prove
//                                        instead, office pages scanned in one
//                                        bit (small serif type, photocopy
//                                        wear, rough edges), then made grey
//                                        (0.5-1.0 px blur, JPEG), set at
//                                        200-600 dpi or resampled to them
//                                        from 300 dpi, tilted through
//                                        deskewImage (grey and colour too)
//                                        and specked, each read
//                                        by the engine and by Tesseract (psm
//                                        3, one thread) side by side: the
//                                        "choose" faces and seeds to set the
//                                        engine's measures on, the "study"
//                                        ones (light old-style faces, thin
//                                        hairlines, small x-height) to choose
//                                        on beside them, the "office" ones
//                                        (the common faces of office
//                                        letters, whose hairlines a
//                                        photocopy loses) to choose on
//                                        too, the "prove" ones to show
//                                        them on. Each picture's
//                                        time is also given over its bitonal
//                                        page's (read just before it) and as
//                                        Tesseract's time over the engine's,
//                                        medians over REPEAT rounds; a row
//                                        with a reading the engine answered
//                                        as failed gives that answer
//   GLYPHON_ROBUST_AS_SCANNED=1          the scan sets' tilted pictures read
//                                        as scanned, as a scan workflow
//                                        without its deskew option reads
//                                        them (Tesseract reads the tilted
//                                        picture either way)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bench/common/PageReading.h"
#include "bench/common/ScanFiles.h"
#include "libs/glyphon/api/Deskew.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/testkit/TextPage.h"

namespace {

namespace fs = std::filesystem;
using namespace glyphon::testkit;
using namespace bench;
using Clock = std::chrono::steady_clock;

constexpr int16_t kEnglish = 3;
constexpr int kBmpFormat = 1, kJpegFormat = 2;
constexpr int kTiffSavedType = 1;

// The text of the glyphs placed, line by line, one blank between words.
std::u32string truthOf(const TextPage& tp)
{
    std::vector<std::u32string> lines(static_cast<size_t>(std::max(tp.lines, 1)));
    std::vector<int> lastWord(lines.size(), -1);
    for (const GlyphBox& g : tp.glyphs) {
        if (g.line < 0 || g.line >= static_cast<int>(lines.size()))
            continue;
        const auto l = static_cast<size_t>(g.line);
        if (lastWord[l] >= 0 && g.word != lastWord[l])
            lines[l] += U' ';
        lastWord[l] = g.word;
        lines[l] += g.code;
    }
    std::u32string out;
    for (const std::u32string& l : lines)
        if (!l.empty())
            out += (out.empty() ? U"" : U" ") + l;
    return out;
}

// A page to read: its file (made by `write` in the folder), its truth, and
// whether it goes through deskewImage first.
struct Variant {
    std::string name;
    bool deskew = false;
    std::function<std::optional<TextPage>()> render;
    std::function<bool(const TextPage&, const std::string& path)> write;
    std::string extension = ".bmp";
};

std::optional<TextPage> rendered(const std::u32string& corpus, Font font, double points, int dpi)
{
    TextOptions o;
    o.font = font;
    o.pointSize = points;
    o.dpi = dpi;
    return renderText(encodeUtf8(corpus), o);
}

// Quarter turns clockwise.
BitPage turned(const BitPage& page, int quarters)
{
    const bool swap = quarters % 2 == 1;
    BitPage out(swap ? page.height : page.width, swap ? page.width : page.height);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (!page.get(x, y))
                continue;
            if (quarters == 1)
                out.set(page.height - 1 - y, x);
            else if (quarters == 2)
                out.set(page.width - 1 - x, page.height - 1 - y);
            else
                out.set(y, page.width - 1 - x);
        }
    return out;
}

struct Reading {
    std::u32string text;
    std::string deskewed;  // the page deskewImage wrote, when it went through it
    double seconds = 0, deskewSeconds = 0;
    int recognised = -1;
};

Reading readPage(std::string path, bool deskew)
{
    Reading r;
    if (deskew) {
        FSRef source{}, result{};
        std::snprintf(source.path, sizeof source.path, "%s", path.c_str());
        const auto start = Clock::now();
        if (deskewImage(source, &result, kEnglish, kTiffSavedType) == 0 && result.path[0])
            path = r.deskewed = result.path;
        r.deskewSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    FSSpec spec{};
    FSPathMakeSpec(path.c_str(), &spec);
    OCR_Input input{};
    input.imageSpec = &spec;
    input.language = kEnglish;
    int16_t status = 0;
    const auto start = Clock::now();
    r.recognised = glyphonMain(OCR_CMD_RECOGNIZE, &input, &status);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (r.recognised == 0)
        r.text = readResultTree("MACINTOSH");
    int16_t finished = 0;
    glyphonMain(OCR_CMD_FINISH, nullptr, &finished);
    return r;
}

bool wanted(const std::string& name)
{
    const char* only = std::getenv("GLYPHON_ROBUST_ONLY");
    if (!only)
        return true;
    const std::string list = "," + std::string(only) + ",";
    return name == "clean" || list.find("," + name + ",") != std::string::npos;
}

double rate(size_t edits, size_t chars) { return chars ? 100.0 * static_cast<double>(edits) / chars : 0.0; }

struct Row {
    double cer = 0, seconds = 0;
};

// The scan sets' tilted pictures go to the engine as they are, not through
// deskewImage first.
bool readTiltedAsScanned() { return std::getenv("GLYPHON_ROBUST_AS_SCANNED") != nullptr; }

int repeats()
{
    const char* n = std::getenv("GLYPHON_ROBUST_REPEAT");
    return n ? std::clamp(std::atoi(n), 1, 100) : 1;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void runFace(const char* faceName, Font font, const std::u32string& corpus, const std::string& folder)
{
    auto at = [&](double points, int dpi) { return [=, &corpus] { return rendered(corpus, font, points, dpi); }; };
    auto plain = [](const TextPage& tp, const std::string& p) { return writeBmp(tp.page, p); };
    auto scanned = [](int dpi) {
        return [dpi](const TextPage& tp, const std::string& p) { return writeBmp(tp.page, p, dpi); };
    };
    auto tilt = [](double degrees) {
        return [degrees](const TextPage& tp, const std::string& p) { return writeBmp(rotatePage(tp.page, degrees), p); };
    };
    auto quarter = [](int q) {
        return [q](const TextPage& tp, const std::string& p) { return writeBmp(turned(tp.page, q), p); };
    };
    std::vector<Variant> variants = {
        {"clean", false, at(10, 300), plain},
        {"grey", false, at(10, 300), [](const TextPage& tp, const std::string& p) {
             return writeSoft(tp.page, p, false, kBmpFormat);
         }},
        {"colour", false, at(10, 300),
         [](const TextPage& tp, const std::string& p) { return writeSoft(tp.page, p, true, kJpegFormat); }, ".jpg"},
        {"tilt+1", false, at(10, 300), tilt(1)},
        {"tilt-1", false, at(10, 300), tilt(-1)},
        {"tilt+3", false, at(10, 300), tilt(3)},
        {"tilt-3", false, at(10, 300), tilt(-3)},
        {"deskew+1", true, at(10, 300), tilt(1)},
        {"deskew-1", true, at(10, 300), tilt(-1)},
        {"deskew+3", true, at(10, 300), tilt(3)},
        {"deskew-3", true, at(10, 300), tilt(-3)},
        {"deskew0", true, at(10, 300), plain},
        {"turn90", true, at(10, 300), quarter(1)},
        {"turn180", true, at(10, 300), quarter(2)},
        {"turn270", true, at(10, 300), quarter(3)},
        {"dpi150", false, at(10, 150), scanned(150)},
        {"dpi200", false, at(10, 200), scanned(200)},
        {"dpi400", false, at(10, 400), scanned(400)},
        {"dpi600", false, at(10, 600), scanned(600)},
        {"specks", false, at(10, 300),
         [](const TextPage& tp, const std::string& p) {
             BitPage page = tp.page;
             addNoise(page, 0.01, 17);
             return writeBmp(page, p);
         }},
        {"24pt", false, at(24, 300), plain},
        {"36pt", false, at(36, 300), plain},
    };
    Row clean;
    // The clean page stays for the paired readings of the other pages.
    const std::string cleanFolder = folder + "/clean";
    std::string cleanPath;
    const int rounds = repeats();
    for (const Variant& v : variants) {
        if (!wanted(v.name))
            continue;
        const auto tp = v.render();
        if (!tp) {
            std::printf("%-17s not installed (scripts/deps.sh installs it)\n", faceName);
            return;
        }
        const std::string path = folder + "/" + v.name + v.extension;
        if (!v.write(*tp, path)) {
            std::printf("%-17s %-9s the page could not be written\n", faceName, v.name.c_str());
            continue;
        }
        // The process's first reading also loads the databases: the clean
        // page is read once untimed so that every row is timed warm.
        if (v.name == "clean") {
            readPage(path, v.deskew);
            fs::create_directories(cleanFolder);
            cleanPath = cleanFolder + "/clean" + v.extension;
            fs::copy_file(path, cleanPath, fs::copy_options::overwrite_existing);
        }
        Reading r = readPage(path, v.deskew);
        std::vector<double> seconds{r.seconds}, deskewSeconds{r.deskewSeconds}, ratios;
        if (v.name != "clean" && clean.seconds > 0)
            ratios.push_back((r.seconds + r.deskewSeconds) / clean.seconds);
        for (int round = 1; round < rounds; ++round) {
            const Reading reference = readPage(cleanPath, false);
            const Reading again = readPage(path, v.deskew);
            seconds.push_back(again.seconds);
            deskewSeconds.push_back(again.deskewSeconds);
            if (v.name == "clean")
                ratios.push_back(1.0);
            else if (reference.seconds > 0)
                ratios.push_back((again.seconds + again.deskewSeconds) / reference.seconds);
        }
        r.seconds = median(seconds);
        r.deskewSeconds = median(deskewSeconds);
        const std::u32string truth = oneBlank(truthOf(*tp));
        const size_t edits = editDistance(truth, oneBlank(r.text));
        const Row row{rate(edits, truth.size()), r.seconds + r.deskewSeconds};
        if (v.name == "clean")
            clean = row;
        std::printf("%-17s %-9s %6zu %7.2f %+7.2f %7.2f %6.2f %6.2f%s\n", faceName, v.name.c_str(), truth.size(),
                    row.cer, row.cer - clean.cer, r.seconds, r.deskewSeconds, ratios.empty() ? 1.0 : median(ratios),
                    r.recognised == 0 ? "" : ("  (recognise answered " + std::to_string(r.recognised) + ")").c_str());
        std::fflush(stdout);
        if (const char* keep = std::getenv("GLYPHON_ROBUST_KEEP")) {
            std::string face = faceName;
            std::replace(face.begin(), face.end(), ' ', '-');
            const std::string stem = std::string(keep) + "/" + face + "-" + v.name;
            std::error_code ec;
            fs::copy_file(path, stem + v.extension, fs::copy_options::overwrite_existing, ec);
            if (!r.deskewed.empty())
                fs::copy_file(r.deskewed, stem + "-deskewed" + fs::path(r.deskewed).extension().string(),
                              fs::copy_options::overwrite_existing, ec);
            std::ofstream(stem + ".txt") << encodeUtf8(r.text);
            std::ofstream(stem + "-truth.txt") << encodeUtf8(truth);
        }
        for (const auto& item : fs::directory_iterator(folder))
            if (item.path() != cleanFolder)
                fs::remove(item.path());
    }
    std::error_code ec;
    fs::remove_all(cleanFolder, ec);
}

// Office pages as a scanner delivers them in one bit, then changed the ways
// scanners and users change them, each picture read by the engine and by
// Tesseract side by side. The page is set in small serif type, rendered at
// the scan's resolution, worn like a photocopy (blurred and thresholded:
// thin strokes break, close letters touch) and given rough edges.
struct ScanFace {
    const char* name;
    Font font;
    double points;
    unsigned seed;
};

// Two sets of faces and seeds that no database or proof uses: the measures
// of the engine are chosen on the first and shown on the second.
const ScanFace kChooseFaces[] = {{"C059", Font::C059, 9, 101},
                                 {"P052", Font::P052, 10, 102},
                                 {"Caladea", Font::Caladea, 8, 103}};
const ScanFace kProveFaces[] = {{"Gentium", Font::Gentium, 9, 201},
                                {"Charis SIL", Font::CharisSIL, 8, 202},
                                {"PT Serif", Font::PTSerif, 10, 203},
                                {"Linux Libertine", Font::LinuxLibertine, 9, 204}};
// Light old-style faces (small x-height, thin hairlines) with seeds of their
// own, to choose on beside the first set: the kind whose worn strokes break
// first, which the first set's rounder faces do not show.
// The faces office letters are most often set in, with seeds of their own,
// to choose on beside the others: at these sizes the wear takes their
// hairlines whole (a T's bar, an e's bar, the joins of b and d), which the
// first set's heavier hairlines survive.
const ScanFace kOfficeFaces[] = {{"URW Bookman", Font::URWBookman, 9, 401},
                                 {"Roboto Slab", Font::RobotoSlab, 8, 402},
                                 {"PT Serif Caption", Font::PTSerifCaption, 8, 403},
                                 {"DejaVu Serif", Font::DejaVuSerif, 8, 404},
                                 {"Liberation Serif", Font::LiberationSerif, 9, 405}};
const ScanFace kStudyFaces[] = {{"EB Garamond", Font::EBGaramond, 10, 301},
                                {"Cardo", Font::Cardo, 9, 302},
                                {"Old Standard", Font::OldStandard, 8, 303},
                                {"Goudy Bookletter", Font::GoudyBookletter, 9, 304}};

// Share of pixels flipped on the specked variant.
constexpr double kScanSpecks = 0.003;
// Characters of the corpus on one page: a third of an A4 page of small type,
// enough for every letter, quick enough to read each page twice.
constexpr size_t kScanCorpusChars = 2400;

std::optional<TextPage> scannedPage(const ScanFace& f, const std::u32string& corpus, int dpi)
{
    TextOptions o;
    o.font = f.font;
    o.pointSize = f.points;
    o.dpi = dpi;
    auto tp = renderText(encodeUtf8(corpus.substr(0, kScanCorpusChars)), o);
    if (!tp)
        return tp;
    wearAsOfficeScan(tp->page, f.seed);
    return tp;
}

// Tesseract's reading of the picture (psm 3, one thread) and its seconds;
// nullopt when it is not installed.
std::optional<std::pair<std::u32string, double>> tesseractReading(const std::string& path)
{
    static const bool installed = std::system("command -v tesseract >/dev/null 2>&1") == 0;
    if (!installed)
        return std::nullopt;
    // The path is the bench's own temporary file; quoted all the same.
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command = "OMP_THREAD_LIMIT=1 tesseract " + quoted + " stdout --psm 3 -l eng 2>/dev/null";
    const auto start = Clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    return std::make_pair(decodeUtf8(out), std::chrono::duration<double>(Clock::now() - start).count());
}

struct ScanTotals {
    double engine = 0, tesseract = 0, worstRatio = 0;
    // The slowest picture's time over its bitonal page's, and the least
    // Tesseract's time over the engine's on one picture.
    double slowestRatio = 0, leastSpeedUp = 0;
    int pictures = 0;
    // Pictures with a reading the engine answered as failed: their row's
    // CER is of no text, not of a reading.
    int failed = 0;
};

void runScanFace(const ScanFace& face, const std::u32string& corpus, const std::string& folder, ScanTotals& totals)
{
    auto bitonal = [](int dpi) {
        return [dpi](const TextPage& tp, const std::string& p) { return writeBmp(tp.page, p, dpi); };
    };
    auto grey = [](Softening soft, int format) {
        return [=](const TextPage& tp, const std::string& p) { return writeSoft(tp.page, p, false, format, soft); };
    };
    auto tilt = [](double degrees) {
        return [degrees](const TextPage& tp, const std::string& p) { return writeBmp(rotatePage(tp.page, degrees), p); };
    };
    // Grey made from the one-bit scan: black ink on white paper.
    const Softening fromBitonal{0.7, 0, 255};
    struct ScanVariant {
        Variant v;
        int dpi;
    };
    const std::vector<ScanVariant> variants = {
        {{"bitonal", false, nullptr, bitonal(300)}, 300},
        {{"grey0.5", false, nullptr, grey({0.5, 0, 255}, kBmpFormat)}, 300},
        {{"grey0.7", false, nullptr, grey(fromBitonal, kBmpFormat)}, 300},
        {{"grey1.0", false, nullptr, grey({1.0, 0, 255}, kBmpFormat)}, 300},
        {{"jpeg0.5", false, nullptr, grey({0.5, 0, 255}, kJpegFormat), ".jpg"}, 300},
        {{"jpeg0.7", false, nullptr, grey(fromBitonal, kJpegFormat), ".jpg"}, 300},
        {{"dpi200", false, nullptr, bitonal(200)}, 200},
        {{"dpi400", false, nullptr, bitonal(400)}, 400},
        {{"dpi600", false, nullptr, bitonal(600)}, 600},
        {{"grey400", false, nullptr, grey({0.9, 0, 255, 400}, kBmpFormat)}, 400},
        // The 300-dpi scan resampled to another resolution, its grey kept.
        {{"resample200", false, nullptr, grey({0.5, 0, 255, 200, 200.0 / 300}, kBmpFormat)}, 300},
        {{"resample400", false, nullptr, grey({0.5, 0, 255, 400, 400.0 / 300}, kBmpFormat)}, 300},
        {{"resample600", false, nullptr, grey({0.5, 0, 255, 600, 600.0 / 300}, kBmpFormat)}, 300},
        {{"deskew+0.5", true, nullptr, tilt(0.5)}, 300},
        {{"deskew-1", true, nullptr, tilt(-1)}, 300},
        {{"deskew+3", true, nullptr, tilt(3)}, 300},
        {{"deskew-4", true, nullptr, tilt(-4)}, 300},
        {{"greydesk+5", true, nullptr,
          [=](const TextPage& tp, const std::string& p) {
              return writeSoft(rotatePage(tp.page, 5), p, false, kBmpFormat, fromBitonal);
          }},
         300},
        {{"colourdesk-5", true, nullptr,
          [](const TextPage& tp, const std::string& p) {
              return writeSoft(rotatePage(tp.page, -5), p, true, kJpegFormat);
          },
          ".jpg"},
         300},
        {{"specks", false, nullptr,
          [&face](const TextPage& tp, const std::string& p) {
              BitPage page = tp.page;
              addNoise(page, kScanSpecks, face.seed + 2);
              return writeBmp(page, p);
          }},
         300},
    };
    bool warm = false;
    // The bitonal page stays for the paired readings of the other pages.
    const std::string referenceFolder = folder + "/reference";
    std::string referencePath;
    double referenceSeconds = 0;
    const int rounds = repeats();
    const bool asScanned = readTiltedAsScanned();
    for (const ScanVariant& sv : variants) {
        const Variant& v = sv.v;
        if (!wanted(v.name))
            continue;
        const bool deskew = v.deskew && !asScanned;
        const auto tp = scannedPage(face, corpus, sv.dpi);
        if (!tp) {
            std::printf("%-17s not installed (scripts/deps.sh installs it)\n", face.name);
            return;
        }
        const std::string path = folder + "/" + v.name + v.extension;
        if (!v.write(*tp, path)) {
            std::printf("%-17s %-10s the page could not be written\n", face.name, v.name.c_str());
            continue;
        }
        if (!warm) {
            readPage(path, deskew);
            warm = true;
        }
        const bool reference = v.name == "bitonal";
        if (reference) {
            fs::create_directories(referenceFolder);
            referencePath = referenceFolder + "/bitonal" + v.extension;
            fs::copy_file(path, referencePath, fs::copy_options::overwrite_existing);
        }
        const Reading r = readPage(path, deskew);
        const std::u32string truth = oneBlank(truthOf(*tp));
        const double engineCer = rate(editDistance(truth, oneBlank(r.text)), truth.size());
        const auto tess = tesseractReading(path);
        const double tessCer = tess ? rate(editDistance(truth, oneBlank(tess->first)), truth.size()) : -1;
        // Seconds of the engine (deskew included) and of Tesseract on the
        // picture, each round right after the bitonal page: the ratios pair
        // readings that shared the machine's load of their moment.
        std::vector<double> seconds{r.seconds + r.deskewSeconds}, tessSeconds, ratios, speedUps;
        if (reference)
            referenceSeconds = seconds[0];
        auto pair = [&](double engine, double bitonal, const std::optional<std::pair<std::u32string, double>>& t) {
            if (bitonal > 0)
                ratios.push_back(engine / bitonal);
            if (t && engine > 0) {
                tessSeconds.push_back(t->second);
                speedUps.push_back(t->second / engine);
            }
        };
        pair(seconds[0], referenceSeconds, tess);
        // The first failed answer of the picture's readings (0: none failed).
        int failure = r.recognised;
        for (int round = 1; round < rounds; ++round) {
            const Reading before = referencePath.empty() ? Reading{} : readPage(referencePath, false);
            const Reading again = readPage(path, deskew);
            if (failure == 0)
                failure = again.recognised;
            seconds.push_back(again.seconds + again.deskewSeconds);
            pair(seconds.back(), before.seconds, tesseractReading(path));
        }
        const double ratio = median(ratios), speedUp = median(speedUps);
        std::printf("%-17s %-12s %6zu %7.2f %7.2f %7.2f %7.2f %7.2f %7.1f%s\n", face.name, v.name.c_str(), truth.size(),
                    engineCer, tessCer, median(seconds), tess ? median(tessSeconds) : -1.0, ratio, speedUp,
                    failure == 0 ? "" : ("  (recognise answered " + std::to_string(failure) + ")").c_str());
        if (failure != 0)
            ++totals.failed;
        std::fflush(stdout);
        if (!ratios.empty())
            totals.slowestRatio = std::max(totals.slowestRatio, ratio);
        if (!speedUps.empty())
            totals.leastSpeedUp = totals.leastSpeedUp > 0 ? std::min(totals.leastSpeedUp, speedUp) : speedUp;
        totals.engine += engineCer;
        totals.tesseract += tessCer;
        if (tessCer > 0)
            totals.worstRatio = std::max(totals.worstRatio, engineCer / tessCer);
        ++totals.pictures;
        if (const char* keep = std::getenv("GLYPHON_ROBUST_KEEP")) {
            std::string name = face.name;
            std::replace(name.begin(), name.end(), ' ', '-');
            const std::string stem = std::string(keep) + "/scan-" + name + "-" + v.name;
            std::error_code ec;
            fs::copy_file(path, stem + v.extension, fs::copy_options::overwrite_existing, ec);
            if (!r.deskewed.empty())
                fs::copy_file(r.deskewed, stem + "-deskewed" + fs::path(r.deskewed).extension().string(),
                              fs::copy_options::overwrite_existing, ec);
            std::ofstream(stem + ".txt") << encodeUtf8(r.text);
            if (tess)
                std::ofstream(stem + "-tesseract.txt") << encodeUtf8(tess->first);
            std::ofstream(stem + "-truth.txt") << encodeUtf8(truth);
        }
        for (const auto& item : fs::directory_iterator(folder))
            if (item.path() != referenceFolder)
                fs::remove_all(item.path());
    }
    std::error_code ec;
    fs::remove_all(referenceFolder, ec);
}

// The scan set named by GLYPHON_ROBUST_SCANS ("choose", "study", "office" or "prove"), each
// face in a process of its own; the means over all its pictures at the end.
void runScans(const std::string& set, const std::u32string& corpus, const std::string& folder)
{
    if (readTiltedAsScanned())
        std::printf("tilted pictures read as scanned, without deskewImage\n");
    std::printf("%-17s %-12s %6s %7s %7s %7s %7s %7s %7s\n", "face", "variant", "chars", "CER %", "Tess %", "s read",
                "s Tess", "x bitn", "Tess x");
    const std::span<const ScanFace> faces = set == "prove"    ? std::span<const ScanFace>(kProveFaces)
                                            : set == "study"  ? std::span<const ScanFace>(kStudyFaces)
                                            : set == "office" ? std::span<const ScanFace>(kOfficeFaces)
                                                              : std::span<const ScanFace>(kChooseFaces);
    ScanTotals all;
    for (const ScanFace& face : faces) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeEnds[0]);
            ScanTotals mine;
            runScanFace(face, corpus, folder, mine);
            std::fflush(stdout);
            [[maybe_unused]] const auto written = ::write(pipeEnds[1], &mine, sizeof mine);
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        ScanTotals theirs;
        if (pid > 0 && ::read(pipeEnds[0], &theirs, sizeof theirs) == static_cast<ssize_t>(sizeof theirs)) {
            all.engine += theirs.engine;
            all.tesseract += theirs.tesseract;
            all.worstRatio = std::max(all.worstRatio, theirs.worstRatio);
            all.slowestRatio = std::max(all.slowestRatio, theirs.slowestRatio);
            if (theirs.leastSpeedUp > 0)
                all.leastSpeedUp =
                    all.leastSpeedUp > 0 ? std::min(all.leastSpeedUp, theirs.leastSpeedUp) : theirs.leastSpeedUp;
            all.pictures += theirs.pictures;
            all.failed += theirs.failed;
        }
        ::close(pipeEnds[0]);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
    if (all.pictures > 0)
        std::printf("mean over %d pictures: engine %.2f %%, Tesseract %.2f %%, worst engine / Tesseract %.2f; "
                    "slowest picture %.2f x its bitonal page's time, least Tesseract / engine time %.1f\n",
                    all.pictures, all.engine / all.pictures, all.tesseract / all.pictures, all.worstRatio,
                    all.slowestRatio, all.leastSpeedUp);
    if (all.failed > 0)
        std::printf("%d pictures with a failed reading: their rows are not readings\n", all.failed);
}

// Pages no scanner should deliver: each is written, read in a process of its
// own (so that its peak memory is its own) and reported.
void runBadPages(const std::string& folder)
{
    struct Bad {
        const char* name;
        int width, height, dpi;
        double ink;  // share of black pixels, placed at random (1: all black)
    };
    const Bad pages[] = {
        {"1x1", 1, 1, 300, 0.0},           {"20000x20000", 20000, 20000, 300, 0.0}, {"0 dpi", 2481, 3507, 0, 0.02},
        {"10000 dpi", 2481, 3507, 10000, 0.02}, {"all black", 2481, 3507, 300, 1.0},  {"all white", 2481, 3507, 300, 0.0},
        {"90 % noise", 2481, 3507, 300, 0.9},
    };
    for (const Bad& b : pages) {
        const std::string path = folder + "/bad.bmp";
        {
            BitPage page(b.width, b.height);
            if (b.ink >= 1.0)
                std::fill(page.bits.begin(), page.bits.end(), uint8_t{0xFF});
            else if (b.ink > 0)
                addNoise(page, b.ink, 23);
            writeBmp(page, path, b.dpi);
        }
        std::fflush(stdout);
        const auto start = Clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const Reading r = readPage(path, false);
            std::printf("%-17s %-12s answered %d, %zu characters", "bad page", b.name, r.recognised, r.text.size());
            std::fflush(stdout);
            ::_exit(0);
        }
        int status = 0;
        rusage usage{};
        if (pid > 0)
            ::wait4(pid, &status, 0, &usage);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::printf("%-17s %-12s the process ended abnormally (status %d)", "bad page", b.name, status);
        std::printf(", %.2f s, %ld MB peak\n", seconds, usage.ru_maxrss / 1024);
        fs::remove(path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string prefix = argc > 1 ? argv[1] : DEFAULT_PREFIX;
    const std::string corpusFile = argc > 2 ? argv[2] : CORPUS_FILE;
    const std::u32string corpus = readCorpus(corpusFile);
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus in %s\n", corpusFile.c_str());
        return 1;
    }
    char folder[] = "/tmp/glyphon-robust-XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    ::setenv("SUITE_PREFIX", prefix.c_str(), 1);
    if (const char* page = std::getenv("GLYPHON_ROBUST_PAGE")) {
        // Through deskewImage first when asked, on a copy in the bench's
        // folder (deskewImage writes its page beside the one it is given).
        const bool deskew = std::getenv("GLYPHON_ROBUST_DESKEW") != nullptr;
        std::string path = page;
        if (deskew) {
            path = std::string(folder) + "/" + fs::path(page).filename().string();
            fs::copy_file(page, path, fs::copy_options::overwrite_existing);
        }
        std::printf("%s\n", encodeUtf8(readPage(path, deskew).text).c_str());
        std::vector<double> seconds;
        for (int round = 0; round < repeats(); ++round) {
            const Reading r = readPage(path, deskew);
            seconds.push_back(r.seconds + r.deskewSeconds);
        }
        std::printf("%s: %d readings, median %.3f s, fastest %.3f s\n", page, repeats(), median(seconds),
                    *std::min_element(seconds.begin(), seconds.end()));
        fs::remove_all(folder);
        return 0;
    }
    if (const char* set = std::getenv("GLYPHON_ROBUST_SCANS")) {
        runScans(set, corpus, folder);
        fs::remove_all(folder);
        return 0;
    }
    std::printf("%-17s %-9s %6s %7s %7s %7s %6s %6s\n", "face", "variant", "chars", "CER %", "vs clean", "s read",
                "s desk", "× time");
    const std::pair<const char*, Font> faces[] = {{"DejaVu Serif", Font::DejaVuSerif},
                                                  {"Liberation Sans", Font::LiberationSans}};
    for (const auto& [name, font] : faces) {
        if (const char* only = std::getenv("GLYPHON_ROBUST_ONLY"); only && std::string(only) == "bad")
            break;
        // Each face in its own process: the engine keeps what it loaded for the process.
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid == 0) {
            runFace(name, font, corpus, folder);
            std::fflush(stdout);
            ::_exit(0);
        }
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
    if (wanted("bad"))
        runBadPages(folder);
    fs::remove_all(folder);
    return 0;
}
