// Speed of the binarizer on a 300-dpi A4 grey page (2480 x 3508), beside
// ImageMagick's global and local adaptive thresholds on the same page when
// ImageMagick is installed (run as a child process writing to its null
// image; its start-up and page reading, measured alone, are taken off).
//
//   glyphon_binarize_bench [repetitions]

#include "libs/glyphon/Kernel/preprocess/Binarizer.h"

#include "libs/glyphon/Kernel/MemBank.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Times two methods of ImgCalculateBinaryImage inside this process, then an external program on
// the same pixels. main makes one grey page, loads it into memory banks and lets each method write
// into one shared output bank, so a method's black pixels have to be counted before the next
// method is timed. The same bytes then go to a temporary PGM file that child processes read. Every
// timing is the fastest of its repetitions, and -1 stands for a failed run.
extern char** environ;

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Paper lit unevenly (235 at the top left down to 175), text lines of
// character-sized strokes in ink 40, and noise of +-6.
std::vector<uint8_t> makePage()
{
    std::vector<uint8_t> page(static_cast<size_t>(kWidth) * kHeight);
    // The fixed seed gives the same noise, and so the same page, on every run, which keeps
    // black-pixel counts comparable between runs.
    uint32_t state = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int v = 235 - (40 * y) / kHeight - (20 * x) / kWidth;
            int line = (y - 200) % 60;
            int col = (x - 200) % 36;
            bool inText = y >= 200 && y < kHeight - 200 && x >= 200 && x < kWidth - 200 && line < 36;
            if (inText && ((col < 4 && line > 2) || (line >= 14 && line < 18 && col < 26) || (col >= 20 && col < 24)))
                v = 40;
            // Unsigned arithmetic wraps by definition. The noise comes from the upper 16 bits
            // because the low bits of such a generator repeat after short periods.
            state = state * 1664525u + 1013904223u;
            v += static_cast<int>((state >> 16) % 13) - 6;
            page[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    }
    return page;
}

// Keeps the grey bytes beside the image record, so the buffer whose address loadPage passes on
// lasts as long as the page does.
struct Page {
    PAGEIMG image{};
    std::vector<uint8_t> raw;
};

// Needs mem_init_bank to have run. Returns false when the grey transfer fails or the output bank's
// handle is not positive.
bool loadPage(Page& page, const std::vector<uint8_t>& grey)
{
    page.raw = grey;
    std::memset(&page.image, 0, sizeof page.image);
    page.image.nImageKind = 4;
    page.image.wWidth = kWidth;
    page.image.wHeight = kHeight;
    // This is the row size of the one-bit output, 310 bytes, not that of the 2480-byte grey row.
    page.image.wWidthByte = (kWidth + 7) / 8;
    page.image.bFiBit = 8;
    page.image.wXReso = page.image.wYReso = 300;
    int raw = 0;
    if (!TransferImageBufferToBank(page.raw.data(), "rawimage", kWidth, kHeight, &raw))
        return false;
    page.image.nRawHandle = raw;
    page.image.nBinHandle = mem_create_bank("binimg", (kWidth + 7) / 8, kHeight);
    return page.image.nBinHandle > 0;
}

void clearBank(Page& page)
{
    for (int y = 0; y < kHeight; ++y)
        std::memset(mem_get_bank(page.image.nBinHandle, y, nullptr, 1), 0, (kWidth + 7) / 8);
}

double timeMethod(Page& page, int method, int repetitions)
{
    // Clearing happens once, outside the clock, and removes the previous method's result.
    // Repetitions after the first start on the bank as the last one left it.
    clearBank(page);
    double best = 1e9;
    for (int i = 0; i < repetitions; ++i) {
        TF_PARAM param{method == BIN_METHOD_HISTOGRAM ? 0 : 1, nullptr, 0, nullptr, 0};
        auto start = Clock::now();
        if (ImgCalculateBinaryImage(&page.image, method, 1, &param) != 1)
            return -1;
        best = std::min(best, secondsSince(start));
    }
    return best;
}

// Counts set bits as black. The width is a multiple of 8, so a row has no padding bits; with
// another width any set padding would be counted too.
long long blackPixels(const Page& page)
{
    long long n = 0;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = static_cast<const uint8_t*>(mem_get_bank(page.image.nBinHandle, y, nullptr, 1));
        for (int i = 0; i < (kWidth + 7) / 8; ++i)
            n += __builtin_popcount(row[i]);
    }
    return n;
}

// Runs argv without a shell; its output goes to `output` when given.
std::optional<int> run(const std::vector<std::string>& args, const std::string& output = "/dev/null")
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return std::nullopt;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

// The ImageMagick program, preferring Debian's own binary name.
std::optional<std::string> findImageMagick(const std::filesystem::path& folder)
{
    for (const char* name : {"convert-im6.q16", "magick", "convert"}) {
        auto version = folder / "version.txt";
        // Each try truncates version.txt, so the text searched below belongs to this candidate.
        // Exit code 0 alone is not enough, since an unrelated program may also be called convert.
        auto rc = run({name, "-version"}, version.string());
        if (!rc || *rc != 0)
            continue;
        std::ifstream in(version);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("ImageMagick") != std::string::npos)
            return std::string(name);
    }
    return std::nullopt;
}

// The clock covers the child's whole life, from spawn to exit. One failed run discards the earlier
// timings.
double timeProgram(const std::vector<std::string>& args, int repetitions)
{
    double best = 1e9;
    for (int i = 0; i < repetitions; ++i) {
        auto start = Clock::now();
        auto rc = run(args);
        if (!rc || *rc != 0)
            return -1;
        best = std::min(best, secondsSince(start));
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so the timing loops run at least
    // once.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::printf("page: %d x %d grey, 300 dpi; best of %d\n", kWidth, kHeight, repetitions);
    const std::vector<uint8_t> grey = makePage();

    mem_init_bank();
    Page page;
    if (!loadPage(page, grey)) {
        std::fprintf(stderr, "cannot make the page banks\n");
        return 1;
    }
    const double adaptive = timeMethod(page, BIN_METHOD_ADAPTIVE_WEBCAM, repetitions);
    const long long adaptiveBlack = blackPixels(page);
    const double histogramMethod = timeMethod(page, BIN_METHOD_HISTOGRAM, repetitions);
    const long long histogramBlack = blackPixels(page);
    mem_close_bank();
    std::printf("glyphon method 2050 (adaptive):  %8.3f s  (%lld black pixels)\n", adaptive, adaptiveBlack);
    std::printf("glyphon method 256 (histogram):  %8.3f s  (%lld black pixels)\n", histogramMethod, histogramBlack);

    std::error_code ec;
    // The process id keeps benches running at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("glyphon-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder, ec);
    auto magick = findImageMagick(folder);
    if (!magick) {
        std::printf("ImageMagick: not installed, comparison skipped\n");
        std::filesystem::remove_all(folder, ec);
        return 0;
    }
    const std::string in = (folder / "page.pgm").string();
    {
        // The inner scope closes the stream, flushing the page to disk before any child reads it.
        std::ofstream pgm(in, std::ios::binary);
        pgm << "P5\n" << kWidth << " " << kHeight << "\n255\n";
        pgm.write(reinterpret_cast<const char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
    }
    const std::string out = "null:";
    const double copy = timeProgram({*magick, in, out}, repetitions);
    const double global = timeProgram({*magick, in, "-threshold", "50%", out}, repetitions);
    const double local = timeProgram({*magick, in, "-lat", "61x61-5%", out}, repetitions);
    std::filesystem::remove_all(folder, ec);
    if (copy < 0 || global < 0 || local < 0) {
        std::printf("ImageMagick (%s): a run failed, comparison skipped\n", magick->c_str());
        return 0;
    }
    // Timing noise can make the baseline exceed a short run; the floor keeps the divisors below
    // positive. Example: local 1.50 s and copy 0.40 s leave 1.10 s net, so an adaptive time of
    // 0.55 s gives a ratio of 0.50.
    const double globalNet = std::max(global - copy, 1e-6);
    const double localNet = std::max(local - copy, 1e-6);
    std::printf("ImageMagick (%s) start and read alone:  %8.3f s\n", magick->c_str(), copy);
    std::printf("ImageMagick -threshold 50%%:   %8.3f s  (net %.3f s)\n", global, globalNet);
    std::printf("ImageMagick -lat 61x61-5%%:    %8.3f s  (net %.3f s)\n", local, localNet);
    // Below 1 means method 2050 was faster. The goal is only printed: the exit code is 0 whatever
    // the ratio.
    std::printf("ratio method 2050 / -lat (net):       %6.2f  (goal: at most 1)\n", adaptive / localNet);
    std::printf("ratio method 2050 / -lat (whole run): %6.2f\n", adaptive / local);
    std::printf("ratio method 2050 / -threshold (net): %6.2f\n", adaptive / globalNet);
    return 0;
}
