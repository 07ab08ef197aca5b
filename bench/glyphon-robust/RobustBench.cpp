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
//   GLYPHON_ROBUST_PAGE=<file>           reads only that page, as many times
//                                        as REPEAT says (for a profiler)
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
#include <string>
#include <vector>

#include "bench/common/PageReading.h"
#include "libs/glyphon/api/Deskew.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "libs/zelaccel/ZelAccel.h"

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

// A one-bit BMP saying the page's resolution (its header's pixels per metre).
bool writeBmp(const BitPage& page, const std::string& path, int dpi = 300)
{
    std::string bytes = bmpBytes(page);
    const auto perMetre = static_cast<uint32_t>(std::lround(dpi / 0.0254));
    for (size_t at : {size_t{38}, size_t{42}})
        for (int k = 0; k < 4; ++k)
            bytes[at + static_cast<size_t>(k)] = static_cast<char>(perMetre >> (8 * k) & 0xFF);
    std::ofstream(path, std::ios::binary) << bytes;
    return true;
}

// The page as a soft grey or colour scan: ink and paper levels, blurred by a
// Gaussian of sigma 0.7 px, saved in the given format.
bool writeSoft(const BitPage& page, const std::string& path, bool colour, int format)
{
    const int w = page.width, h = page.height;
    std::vector<float> grey(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grey[static_cast<size_t>(y) * w + x] = page.get(x, y) ? 0.0f : 1.0f;
    const double sigma = 0.7;
    const int radius = 2;
    float k[2 * radius + 1];
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += k[i + radius] = static_cast<float>(std::exp(-i * i / (2 * sigma * sigma)));
    for (float& v : k)
        v /= sum;
    std::vector<float> tmp(grey.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0;
            for (int i = -radius; i <= radius; ++i)
                a += k[i + radius] * grey[static_cast<size_t>(y) * w + std::clamp(x + i, 0, w - 1)];
            tmp[static_cast<size_t>(y) * w + x] = a;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0;
            for (int i = -radius; i <= radius; ++i)
                a += k[i + radius] * tmp[static_cast<size_t>(std::clamp(y + i, 0, h - 1)) * w + x];
            grey[static_cast<size_t>(y) * w + x] = a;
        }
    // The engine stops the imaging library after each command: started here
    // for the writing, and stopped again only when started here.
    const bool started = ACC_qxZelInit(nullptr) == 0;
    QX_ZEL_TAG* image = nullptr;
    if (ACC_qxZelCreate(&image, colour ? 8 : 4, w, h, 300, 300, nullptr) != 0 || !image) {
        if (started)
            ACC_qxZelTerm();
        return false;
    }
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4 + 16);
    // Paper and ink of the scan: grey 230 and 30; in colour cream paper and bluish ink.
    const float paper[3] = {236, 230, 214}, ink[3] = {34, 36, 64};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float t = grey[static_cast<size_t>(y) * w + x];
            if (!colour) {
                row[static_cast<size_t>(x)] = static_cast<uint8_t>(std::lround(30 + t * 200));
                continue;
            }
            uint8_t* px = &row[static_cast<size_t>(x) * 4];
            px[0] = 0;
            for (int c = 0; c < 3; ++c)
                px[1 + c] = static_cast<uint8_t>(std::lround(ink[c] + t * (paper[c] - ink[c])));
        }
        ACC_qxZelPutHorLine(image, 0, w - 1, y, row.data());
    }
    FSSpec spec{};
    FSPathMakeSpec(path.c_str(), &spec);
    const int status = ACC_qxSaveFile(&spec, image, format, nullptr, nullptr, 0, 100, nullptr);
    ACC_qxZelRelease(image);
    if (started)
        ACC_qxZelTerm();
    return status == 0;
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
        readPage(page, false);
        std::vector<double> seconds;
        for (int round = 0; round < repeats(); ++round)
            seconds.push_back(readPage(page, false).seconds);
        std::printf("%s: %d readings, median %.3f s, fastest %.3f s\n", page, repeats(), median(seconds),
                    *std::min_element(seconds.begin(), seconds.end()));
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
