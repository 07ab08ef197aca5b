// Feeder runs from SANE's test device (its ten pages of the colour pattern,
// 200 x 200 mm) in lineart, grey and colour at 150 and 300 dpi, saved as
// TIFF, by two programs each started once per run:
// - scan-host, which scans through libfeedcore.so as the suite's programs do
//   (FKGetImageList with the feeder);
// - scanimage (--batch), the reference; when it is not installed, SANE read
//   in a process of this bench and written row by row with libtiff (what
//   scanimage does, but without a program's start).
// Each run's wall time and peak resident memory (ru_maxrss) are taken from
// the parent. Per page: the ten-page run's time over its pages (a program's
// start counts once in ten); one page: a run that scans one flatbed page
// (the start counts whole); the marginal page, (ten-page run - one-page
// run) / 9, what a page costs a program that runs on. Ratios are the
// library's time over the reference's; runs alternate, the median is kept.
// Memory, each program's peak above a run of it that opens the device and
// scans nothing, over one page's pixel bytes: all resident memory (which
// counts the pages of shared libraries' code the scan runs first: on a small
// page most of the figure) and, in separate runs sampled from the parent,
// private memory alone.
#include <sane/sane.h>
#include <tiffio.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 21;
constexpr int kMemoryRuns = 3;
constexpr int kPages = 10;  // what the test device's feeder holds
constexpr double kSideMillimetres = 200;
std::string folder;

struct Mode {
  const char* name;
  int16_t feedcoreMode;  // 0 black and white, 1 grey, 2 colour
  const char* saneMode;
  int saneDepth;
  int samples;
  int bits;
};
constexpr Mode kModes[] = {{"lineart", 0, "Gray", 1, 1, 1}, {"grey", 1, "Gray", 8, 1, 8}, {"colour", 2, "Color", 8, 3, 8}};
constexpr int kDpis[] = {150, 300};

struct Outcome {
  double seconds = 0;
  long peakKB = 0;
  long peakPrivateKB = 0;  // sampled runs only
  bool ok = false;
};

// A child's private (anonymous) resident memory: resident less file-backed
// pages, in KB; -1 once it is gone.
long privateKB(pid_t pid) {
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/statm", static_cast<int>(pid));
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[128] = {0};
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  long size = 0, resident = 0, shared = 0;
  if (n <= 0 || std::sscanf(text, "%ld %ld %ld", &size, &resident, &shared) != 3) return -1;
  return (resident - shared) * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `work` in a child process: its wall time and peak memory; with
// `sample`, its private memory is also read every kSamplePeriod (which takes
// a processor: those runs are not timed).
constexpr auto kSamplePeriod = std::chrono::microseconds(200);
Outcome inChild(const std::function<bool()>& work, bool sample = false) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  rusage usage{};
  long peakPrivate = 0;
  while (sample && ::wait4(pid, &status, WNOHANG, &usage) == 0) {
    peakPrivate = std::max(peakPrivate, privateKB(pid));
    std::this_thread::sleep_for(kSamplePeriod);
  }
  if (!sample) ::wait4(pid, &status, 0, &usage);
  Outcome o;
  o.peakPrivateKB = peakPrivate;
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  o.peakKB = usage.ru_maxrss;
  o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return o;
}

// Sets a string option, or a number in the option's own type (integer or
// fixed point).
bool setOption(SANE_Handle h, const char* name, const char* text, double number = 0) {
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    if (!d) return false;
    if (!d->name || std::strcmp(d->name, name) != 0) continue;
    std::vector<char> buffer(static_cast<size_t>(std::max<SANE_Int>(d->size, 64)));
    SANE_Word word = 0;
    if (d->type == SANE_TYPE_STRING) std::snprintf(buffer.data(), buffer.size(), "%s", text);
    else if (d->type == SANE_TYPE_FIXED) word = SANE_FIX(number);
    else word = static_cast<SANE_Word>(number);
    if (d->type != SANE_TYPE_STRING) std::memcpy(buffer.data(), &word, sizeof word);
    SANE_Int info = 0;
    if (sane_control_option(h, i, SANE_ACTION_SET_VALUE, buffer.data(), &info) != SANE_STATUS_GOOD) return false;
    return !(info & SANE_INFO_INEXACT);
  }
}

bool writeFrame(SANE_Handle h, SANE_Status started, int dpi, const std::string& file);

bool referencePage(const Mode& m, int dpi, const std::string& file, int wanted = kPages) {
  SANE_Int version = 0;
  if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return false;
  SANE_Handle h = nullptr;
  bool ok = sane_open("test:0", &h) == SANE_STATUS_GOOD;
  ok = ok && setOption(h, "mode", m.saneMode) && setOption(h, "depth", nullptr, m.saneDepth) &&
       setOption(h, "resolution", nullptr, dpi) && setOption(h, "tl-x", nullptr, 0) &&
       setOption(h, "tl-y", nullptr, 0) && setOption(h, "br-x", nullptr, kSideMillimetres) &&
       setOption(h, "br-y", nullptr, kSideMillimetres) &&
       setOption(h, "source", wanted == 1 ? "Flatbed" : "Automatic Document Feeder");
  int pages = 0;
  for (; ok && pages < wanted; ++pages) {
    SANE_Status started = sane_start(h);
    if (started == SANE_STATUS_NO_DOCS) break;
    ok = writeFrame(h, started, dpi, file + std::to_string(pages) + ".tiff");
  }
  if (h) {
    sane_cancel(h);
    sane_close(h);
  }
  sane_exit();
  return ok && pages == wanted;
}

// One started frame read and written with libtiff row by row.
bool writeFrame(SANE_Handle h, SANE_Status started, int dpi, const std::string& file) {
  bool ok = started == SANE_STATUS_GOOD;
  SANE_Parameters p{};
  ok = ok && sane_get_parameters(h, &p) == SANE_STATUS_GOOD && p.lines > 0;
  TIFF* t = ok ? TIFFOpen(file.c_str(), "w") : nullptr;
  if (t) {
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(p.pixels_per_line));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(p.lines));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, p.depth);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, p.format == SANE_FRAME_RGB ? 3 : 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC,
                 p.format == SANE_FRAME_RGB ? PHOTOMETRIC_RGB : p.depth == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<double>(dpi));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<double>(dpi));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    std::vector<uint8_t> row(static_cast<size_t>(p.bytes_per_line));
    size_t filled = 0;
    uint32_t y = 0;
    std::vector<uint8_t> chunk(32768);
    for (;;) {
      SANE_Int n = 0;
      const SANE_Status s = sane_read(h, chunk.data(), static_cast<SANE_Int>(chunk.size()), &n);
      if (s == SANE_STATUS_EOF) break;
      if (s != SANE_STATUS_GOOD) {
        ok = false;
        break;
      }
      for (SANE_Int k = 0; k < n;) {
        const size_t take = std::min(row.size() - filled, static_cast<size_t>(n - k));
        std::memcpy(row.data() + filled, chunk.data() + k, take);
        filled += take;
        k += static_cast<SANE_Int>(take);
        if (filled == row.size()) {
          ok = ok && TIFFWriteScanline(t, row.data(), y++, 0) == 1;
          filled = 0;
        }
      }
    }
    TIFFClose(t);
    ok = ok && y == static_cast<uint32_t>(p.lines);
  }
  return ok && t;
}

// Runs `argv` as a program of its own: its wall time and peak memory.
Outcome program(const std::vector<std::string>& args, bool sample = false) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return inChild([&] {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execvp(argv[0], argv.data());
    return false;
  }, sample);
}

// scanimage on the same settings: a feeder run, one flatbed page, or (file
// empty) the device opened and set, nothing scanned.
Outcome scanimage(const Mode& m, int dpi, const std::string& file, int pages, bool sample = false) {
  const std::string side = std::to_string(static_cast<int>(kSideMillimetres));
  std::vector<std::string> args{"scanimage", "-d", "test:0", "--source",
                                pages == 1 ? "Flatbed" : "Automatic Document Feeder", "--mode", m.saneMode,
                                "--depth", std::to_string(m.saneDepth), "--resolution", std::to_string(dpi), "-l", "0",
                                "-t", "0", "-x", side, "-y", side};
  if (file.empty()) {
    args.push_back("--dont-scan");
  } else {
    args.insert(args.end(), {std::string("--format=tiff"), "--batch=" + file + "%d.tiff",
                             "--batch-count=" + std::to_string(pages)});
  }
  return program(args, sample);
}

// scan-host: a feeder run or one flatbed page into `folder`, or (folder
// empty) a session that scans nothing.
Outcome host(const Mode& m, int dpi, const std::string& folder, int pages, bool sample = false) {
  std::vector<std::string> args{SCAN_HOST, m.name, std::to_string(dpi), std::to_string(pages)};
  if (!folder.empty()) args.push_back(folder);
  return program(args, sample);
}

bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    if (fs::exists(dirs.substr(at, end - at) + "/" + program)) return true;
    at = end + 1;
  }
  return false;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/feedcore-scan-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  folder = pattern;
  fs::create_directories(folder + "/sane");
  std::ofstream(folder + "/sane/dll.conf") << "test\n";
  std::ofstream(folder + "/sane/test.conf") << "number_of_devices 1\ntest-picture Color pattern\n";
  ::setenv("SANE_CONFIG_DIR", (folder + "/sane").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  ::setenv("HOME", folder.c_str(), 1);
  // "reference <mode> <dpi> [pages]": one run in this process (for a
  // profiler), nothing timed.
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "reference") == 0) {
    const int pages = argc == 5 ? std::atoi(argv[4]) : kPages;
    fs::create_directories(folder + "/one");
    int status = 2;
    for (const Mode& m : kModes)
      if (std::strcmp(m.name, argv[2]) == 0) status = referencePage(m, std::atoi(argv[3]), folder + "/one/page", pages) ? 0 : 1;
    fs::remove_all(folder);
    return status;
  }
  const bool haveScanimage = onPath("scanimage");
  std::printf("feeder runs of %d pages of %g x %g mm (SANE's test pattern), TIFF; seconds, median of %d runs; "
              "reference: %s\n",
              kPages, kSideMillimetres, kSideMillimetres, kRuns,
              haveScanimage ? "scanimage" : "SANE into libtiff in this bench's process (scanimage is not installed)");
  std::printf("%-8s %4s %9s | %8s %8s %6s | %8s %8s %6s | %8s %8s %6s | %7s %7s %7s %7s | %7s %7s\n", "mode", "dpi",
              "pixels MB", "lib/page", "ref/page", "ratio", "lib 1pg", "ref 1pg", "ratio", "lib marg", "ref marg", "ratio",
              "lib MB", "ref MB", "mem/px", "ref", "priv/px", "ref");
  int run = 0;
  for (const Mode& m : kModes)
    for (int dpi : kDpis) {
      std::vector<double> lib, ref, lib1, ref1;
      long libPeak = 0, refPeak = 0, idlePeak = 0;
      bool ok = true;
      for (int i = 0; i < kRuns; ++i) {
        const std::string base = folder + "/run" + std::to_string(run++);
        for (const char* side : {"-library", "-reference"}) fs::create_directories(base + side);
        auto reference = [&](int pages) {
          return haveScanimage ? scanimage(m, dpi, base + "-reference/page", pages)
                               : inChild([&] { return referencePage(m, dpi, base + "-reference/page", pages); });
        };
        // Which program goes first alternates: the one that follows the
        // removal of the last run's files, or the other's writing, pays for
        // it only every other time.
        const bool libraryFirst = i % 2 == 0;
        Outcome l, r, l1, r1;
        const auto both = [&](Outcome& lib, Outcome& ref, int pages) {
          if (libraryFirst) lib = host(m, dpi, base + "-library", pages);
          ref = reference(pages);
          if (!libraryFirst) lib = host(m, dpi, base + "-library", pages);
        };
        both(l, r, kPages);
        const Outcome idle = host(m, dpi, {}, 1);
        for (const char* side : {"-library", "-reference"}) {
          fs::remove_all(base + side);
          fs::create_directories(base + side);
        }
        both(l1, r1, 1);
        ok = ok && l.ok && r.ok && l1.ok && r1.ok && idle.ok;
        lib.push_back(l.seconds);
        ref.push_back(r.seconds);
        lib1.push_back(l1.seconds);
        ref1.push_back(r1.seconds);
        libPeak = std::max(libPeak, l.peakKB);
        refPeak = std::max(refPeak, r.peakKB);
        idlePeak = std::max(idlePeak, idle.peakKB);
        for (const char* side : {"-library", "-reference"}) fs::remove_all(base + side);
      }
      // Memory: runs whose private memory is sampled, each program against
      // itself opening the device and scanning nothing.
      long libPrivate = 0, idlePrivate = 0, refPrivate = 0, refIdlePrivate = 0, refIdlePeak = 0;
      for (int i = 0; haveScanimage && i < kMemoryRuns; ++i) {
        const std::string base = folder + "/memory" + std::to_string(run++);
        for (const char* side : {"-library", "-reference"}) fs::create_directories(base + side);
        const Outcome l = host(m, dpi, base + "-library", kPages, true);
        const Outcome idle = host(m, dpi, {}, 1, true);
        const Outcome r = scanimage(m, dpi, base + "-reference/page", kPages, true);
        const Outcome rIdle = scanimage(m, dpi, {}, kPages, true);
        ok = ok && l.ok && idle.ok && r.ok && rIdle.ok;
        libPrivate = std::max(libPrivate, l.peakPrivateKB);
        idlePrivate = std::max(idlePrivate, idle.peakPrivateKB);
        refPrivate = std::max(refPrivate, r.peakPrivateKB);
        refIdlePrivate = std::max(refIdlePrivate, rIdle.peakPrivateKB);
        refPeak = std::max(refPeak, r.peakKB);
        refIdlePeak = std::max(refIdlePeak, rIdle.peakKB);
        for (const char* side : {"-library", "-reference"}) fs::remove_all(base + side);
      }
      const double side = std::floor(kSideMillimetres / 25.4 * dpi);
      const double pixelMB = side * side * m.samples * m.bits / 8 / 1e6;
      const double libS = median(lib) / kPages, refS = median(ref) / kPages;
      const double lib1S = median(lib1), ref1S = median(ref1);
      const double libM = (median(lib) - lib1S) / (kPages - 1), refM = (median(ref) - ref1S) / (kPages - 1);
      const auto perPixel = [pixelMB](long kb) { return kb / 1024.0 / pixelMB; };
      std::printf("%-8s %4d %9.2f | %8.4f %8.4f %5.2fx | %8.4f %8.4f %5.2fx | %8.4f %8.4f %5.2fx | %7.1f %7.1f %7.2f "
                  "%7.2f | %7.2f %7.2f%s\n",
                  m.name, dpi, pixelMB, libS, refS, libS / refS, lib1S, ref1S, lib1S / ref1S, libM, refM, libM / refM,
                  libPeak / 1024.0, refPeak / 1024.0, perPixel(libPeak - idlePeak), perPixel(refPeak - refIdlePeak),
                  perPixel(libPrivate - idlePrivate), perPixel(refPrivate - refIdlePrivate), ok ? "" : "  (a run failed)");
    }
  std::printf("mem/px: peak resident memory above a run that opens the device and scans nothing (the library: a\n"
              "session; scanimage: --dont-scan), over one page's pixel bytes; it counts the shared libraries' code\n"
              "first run by the scan. priv/px: the same for private (anonymous) memory, read every %lld us.\n",
              static_cast<long long>(kSamplePeriod.count()));
  fs::remove_all(folder);
  return 0;
}
