// A SANE backend for tests only: one device, "suitepages:0", with a flatbed
// and a document feeder, in grey or colour, that serves the pictures of a
// folder as scanned pages. The folder is named in suitepages.conf of
// SANE_CONFIG_DIR ("folder <path>"); its pictures go out in name order, each
// once, at their own resolution and size, and then the device has no more
// documents. SANE's loader finds the library through LD_LIBRARY_PATH.
// Two more lines set a run's timing: "pace <ms>" makes each page take that
// long to read, as a real feeder does; "hold <n> <file>" stops halfway
// through the n-th page served, makes <file>.held and goes on once <file>
// exists, so that a test can act while that page is in the scanner.
// A page of 8-bit grey or RGB in a TIFF is read from its file row by row as
// its bytes are asked for, as a scanner sends its lines, so that the backend
// never holds such a page whole (a program's memory is then its own); other
// pictures are decoded whole when their page starts.
#include "platform/imageio/ImageIO.h"

#include <sane/sane.h>
#include <sane/saneopts.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace imageio = suite::imageio;

namespace {

enum Option { kCount, kMode, kResolution, kSource, kTopLeftX, kTopLeftY, kBottomRightX, kBottomRightY, kOptionCount };

// The glass and the feeder take up to a legal page, in millimetres.
constexpr double kMaxWidthMM = 215.9;
constexpr double kMaxHeightMM = 355.6;
constexpr int kDefaultDpi = 300;
constexpr int kMaxDpi = 1200;

const char* const kModes[] = {SANE_VALUE_SCAN_MODE_GRAY, SANE_VALUE_SCAN_MODE_COLOR, nullptr};
const char* const kSources[] = {"Flatbed", "Automatic Document Feeder", nullptr};
const SANE_Range kResolutionRange{1, kMaxDpi, 1};
const SANE_Range kWidthRange{0, SANE_FIX(kMaxWidthMM), 0};
const SANE_Range kHeightRange{0, SANE_FIX(kMaxHeightMM), 0};

struct Timing {
  std::chrono::milliseconds pace{0};
  int holdPage = 0;  // 0: none
  std::string holdFile;
};

struct Device {
  std::vector<std::string> pages;  // still to serve, in order
  std::string mode = SANE_VALUE_SCAN_MODE_COLOR;
  std::string source = kSources[0];
  SANE_Word resolution = kDefaultDpi;
  SANE_Word area[4] = {0, 0, SANE_FIX(kMaxWidthMM), SANE_FIX(kMaxHeightMM)};
  SANE_Option_Descriptor options[kOptionCount]{};
  // The page being read: its bytes (a decoded picture), or its file read
  // row by row (a TIFF page), the row in hand in `row`.
  std::vector<SANE_Byte> data;
  std::size_t total = 0;  // the page's bytes in the mode
  std::size_t readAt = 0;
  std::unique_ptr<TIFF, void (*)(TIFF*)> stream{nullptr, TIFFClose};
  int streamSamples = 0;
  uint32_t nextRow = 0;
  std::vector<SANE_Byte> stored, row;  // a row as stored in the file, and in the mode
  std::size_t rowAt = 0;
  SANE_Parameters parameters{};
  bool scanning = false;
  Timing timing;
  int served = 0;       // pages started in this process
  bool held = false;    // the page in hand has waited already
  std::chrono::steady_clock::time_point pageStart;
};

std::unique_ptr<Device> gDevice;
SANE_Device gDeviceInfo{"suitepages:0", "Suite", "Pages", "flatbed scanner"};
const SANE_Device* gDeviceList[] = {&gDeviceInfo, nullptr};

// The value of the configuration's line "<key> <value>"; empty without one.
std::string configValue(const std::string& key) {
  const char* dir = std::getenv("SANE_CONFIG_DIR");
  std::string path = std::string(dir ? dir : "/etc/sane.d");
  // SANE's list form: folders separated by ':'; the first is ours.
  if (auto colon = path.find(':'); colon != std::string::npos) path.resize(colon);
  std::ifstream in(path + "/suitepages.conf");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

std::string configFolder() { return configValue("folder"); }

// The longest a held page waits for its test.
constexpr std::chrono::seconds kLongestHold{120};

Timing configTiming() {
  Timing t;
  t.pace = std::chrono::milliseconds(std::atol(configValue("pace").c_str()));
  const std::string hold = configValue("hold");
  if (const auto space = hold.find(' '); space != std::string::npos) {
    t.holdPage = std::atoi(hold.substr(0, space).c_str());
    t.holdFile = hold.substr(space + 1);
  }
  return t;
}

void waitForFile(const std::string& file) {
  const auto until = std::chrono::steady_clock::now() + kLongestHold;
  std::error_code ec;
  while (!fs::exists(file, ec) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::vector<std::string> pagesIn(const std::string& folder) {
  std::vector<std::string> pages;
  std::error_code ec;
  if (folder.empty()) return pages;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file(ec) && e.path().filename().string().front() != '.') pages.push_back(e.path().string());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// The resolution the next page is served at.
void lookAhead(Device& d) {
  if (d.pages.empty()) return;
  auto source = imageio::ImageSource::open(d.pages.front());
  if (!source) return;
  auto p = source->properties(0);
  if (p && p->dpiWidth) d.resolution = std::clamp(static_cast<SANE_Word>(*p->dpiWidth + 0.5), 1, kMaxDpi);
}

void describe(Device& d) {
  auto& o = d.options;
  o[kCount] = {SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS, SANE_TYPE_INT, SANE_UNIT_NONE,
               sizeof(SANE_Word), SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_NONE, {nullptr}};
  o[kMode] = {SANE_NAME_SCAN_MODE, SANE_TITLE_SCAN_MODE, SANE_DESC_SCAN_MODE, SANE_TYPE_STRING, SANE_UNIT_NONE, 32,
              SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_STRING_LIST, {nullptr}};
  o[kMode].constraint.string_list = const_cast<const SANE_String_Const*>(kModes);
  o[kResolution] = {SANE_NAME_SCAN_RESOLUTION, SANE_TITLE_SCAN_RESOLUTION, SANE_DESC_SCAN_RESOLUTION, SANE_TYPE_INT,
                    SANE_UNIT_DPI, sizeof(SANE_Word), SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
                    SANE_CONSTRAINT_RANGE, {nullptr}};
  o[kResolution].constraint.range = &kResolutionRange;
  o[kSource] = {SANE_NAME_SCAN_SOURCE, SANE_TITLE_SCAN_SOURCE, SANE_DESC_SCAN_SOURCE, SANE_TYPE_STRING, SANE_UNIT_NONE,
                32, SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_STRING_LIST, {nullptr}};
  o[kSource].constraint.string_list = const_cast<const SANE_String_Const*>(kSources);
  const char* geometry[4][3] = {{SANE_NAME_SCAN_TL_X, SANE_TITLE_SCAN_TL_X, SANE_DESC_SCAN_TL_X},
                                {SANE_NAME_SCAN_TL_Y, SANE_TITLE_SCAN_TL_Y, SANE_DESC_SCAN_TL_Y},
                                {SANE_NAME_SCAN_BR_X, SANE_TITLE_SCAN_BR_X, SANE_DESC_SCAN_BR_X},
                                {SANE_NAME_SCAN_BR_Y, SANE_TITLE_SCAN_BR_Y, SANE_DESC_SCAN_BR_Y}};
  for (int i = 0; i < 4; ++i) {
    o[kTopLeftX + i] = {geometry[i][0], geometry[i][1], geometry[i][2], SANE_TYPE_FIXED, SANE_UNIT_MM,
                        sizeof(SANE_Word), SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_RANGE,
                        {nullptr}};
    o[kTopLeftX + i].constraint.range = i % 2 == 0 ? &kWidthRange : &kHeightRange;
  }
}

bool inList(const char* const* list, const char* value) {
  for (; *list; ++list)
    if (std::strcmp(*list, value) == 0) return true;
  return false;
}

void setShape(Device& d, int width, int height) {
  const bool colour = d.mode == SANE_VALUE_SCAN_MODE_COLOR;
  d.parameters.format = colour ? SANE_FRAME_RGB : SANE_FRAME_GRAY;
  d.parameters.last_frame = SANE_TRUE;
  d.parameters.depth = 8;
  d.parameters.pixels_per_line = width;
  d.parameters.lines = height;
  d.parameters.bytes_per_line = width * (colour ? 3 : 1);
  d.total = static_cast<std::size_t>(d.parameters.bytes_per_line) * static_cast<std::size_t>(height);
}

// The page's shape in the mode, from its file's header alone.
bool probePage(Device& d, const std::string& path) {
  auto source = imageio::ImageSource::open(path);
  auto p = source ? source->properties(0) : std::nullopt;
  if (!p || p->pixelWidth <= 0 || p->pixelHeight <= 0) return false;
  setShape(d, p->pixelWidth, p->pixelHeight);
  return true;
}

// The image library's messages about a page are not the program's: a
// picture that is no TIFF is decoded whole instead.
int quietTiff(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The page opened to be read row by row: an 8-bit grey or RGB TIFF whose
// rows can be read in order; false for any other picture.
bool openStream(Device& d, const std::string& path) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  TIFFOpenOptionsSetErrorHandlerExtR(options, quietTiff, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, quietTiff, nullptr);
  // Read, never mapped: a page file cut while it is read fails its reads
  // (the device's I/O error) instead of faulting the program.
  std::unique_ptr<TIFF, void (*)(TIFF*)> t{TIFFOpenExt(path.c_str(), "rm", options), TIFFClose};
  TIFFOpenOptionsFree(options);
  if (!t) return false;
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 1, planar = PLANARCONFIG_CONTIG, photometric = 0;
  TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(t.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(t.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(t.get(), TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetField(t.get(), TIFFTAG_PHOTOMETRIC, &photometric);
  const bool grey = samples == 1 && photometric == PHOTOMETRIC_MINISBLACK;
  const bool rgb = samples == 3 && photometric == PHOTOMETRIC_RGB;
  if (bits != 8 || planar != PLANARCONFIG_CONTIG || !(grey || rgb) || width == 0 || height == 0 ||
      width > static_cast<uint32_t>(std::numeric_limits<SANE_Int>::max() / 3) ||
      height > static_cast<uint32_t>(std::numeric_limits<SANE_Int>::max()) ||
      static_cast<std::size_t>(TIFFScanlineSize(t.get())) != std::size_t{width} * samples)
    return false;
  setShape(d, static_cast<int>(width), static_cast<int>(height));
  d.data.clear();
  d.streamSamples = samples;
  d.nextRow = 0;
  d.stored.resize(std::size_t{width} * samples);
  d.row.clear();
  d.rowAt = 0;
  d.readAt = 0;
  d.stream = std::move(t);
  return true;
}

// The next row of a streamed page, in the mode; false when it cannot be read.
bool nextRow(Device& d) {
  if (!d.stream || d.nextRow >= static_cast<uint32_t>(d.parameters.lines) ||
      TIFFReadScanline(d.stream.get(), d.stored.data(), d.nextRow, 0) != 1)
    return false;
  ++d.nextRow;
  const bool colour = d.parameters.format == SANE_FRAME_RGB;
  if (colour == (d.streamSamples == 3)) {
    d.row = d.stored;
  } else {
    const auto width = static_cast<std::size_t>(d.parameters.pixels_per_line);
    d.row.resize(static_cast<std::size_t>(d.parameters.bytes_per_line));
    for (std::size_t x = 0; x < width; ++x) {
      if (colour) {
        std::fill_n(&d.row[x * 3], 3, d.stored[x]);
      } else {
        const SANE_Byte* p = &d.stored[x * 3];
        d.row[x] = static_cast<SANE_Byte>((p[0] * 30 + p[1] * 59 + p[2] * 11) / 100);
      }
    }
  }
  d.rowAt = 0;
  return true;
}

// Up to `n` of the page's next bytes into `out`: how many.
std::size_t pageBytes(Device& d, SANE_Byte* out, std::size_t n) {
  if (!d.stream) {
    std::memcpy(out, d.data.data() + d.readAt, n);
    return n;
  }
  std::size_t done = 0;
  while (done < n) {
    if (d.rowAt == d.row.size() && !nextRow(d)) break;
    const std::size_t take = std::min(n - done, d.row.size() - d.rowAt);
    std::memcpy(out + done, d.row.data() + d.rowAt, take);
    d.rowAt += take;
    done += take;
  }
  return done;
}

// The page's pixels in the mode: 8-bit grey or RGB.
bool loadPage(Device& d, const std::string& path) {
  if (openStream(d, path)) return true;
  d.stream.reset();
  auto source = imageio::ImageSource::open(path);
  if (!source) return false;
  auto image = source->image(0);
  if (!image || image->width <= 0 || image->height <= 0) return false;
  const bool colour = d.mode == SANE_VALUE_SCAN_MODE_COLOR;
  setShape(d, image->width, image->height);
  d.data.clear();
  d.data.reserve(static_cast<std::size_t>(d.parameters.bytes_per_line) * static_cast<std::size_t>(image->height));
  for (const std::uint32_t p : image->pixels) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (colour) {
      d.data.push_back(static_cast<SANE_Byte>(r));
      d.data.push_back(static_cast<SANE_Byte>(g));
      d.data.push_back(static_cast<SANE_Byte>(b));
    } else {
      d.data.push_back(static_cast<SANE_Byte>((r * 30 + g * 59 + b * 11) / 100));
    }
  }
  d.readAt = 0;
  if (auto props = source->properties(0); props && props->dpiWidth)
    d.resolution = std::clamp(static_cast<SANE_Word>(*props->dpiWidth + 0.5), 1, kMaxDpi);
  return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) SANE_Status sane_suitepages_init(SANE_Int* version, SANE_Auth_Callback) {
  if (version) *version = SANE_VERSION_CODE(1, 0, 0);
  return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) void sane_suitepages_exit(void) { gDevice.reset(); }

__attribute__((visibility("default"))) SANE_Status sane_suitepages_get_devices(const SANE_Device*** list, SANE_Bool) {
  *list = gDeviceList;
  return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) SANE_Status sane_suitepages_open(SANE_String_Const name, SANE_Handle* handle) {
  if (name && *name && std::strcmp(name, "0") != 0 && std::strcmp(name, gDeviceInfo.name) != 0)
    return SANE_STATUS_INVAL;
  // Each open starts over with the folder's pages not yet served in this process.
  if (!gDevice) {
    gDevice = std::make_unique<Device>();
    gDevice->pages = pagesIn(configFolder());
    gDevice->timing = configTiming();
    describe(*gDevice);
  }
  lookAhead(*gDevice);
  *handle = gDevice.get();
  return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) void sane_suitepages_close(SANE_Handle) {}

__attribute__((visibility("default"))) const SANE_Option_Descriptor* sane_suitepages_get_option_descriptor(SANE_Handle h, SANE_Int n) {
  auto* d = static_cast<Device*>(h);
  if (!d || n < 0 || n >= kOptionCount) return nullptr;
  return &d->options[n];
}

__attribute__((visibility("default"))) SANE_Status sane_suitepages_control_option(SANE_Handle h, SANE_Int n, SANE_Action action,
                                                                                  void* value, SANE_Int* info) {
  auto* d = static_cast<Device*>(h);
  if (info) *info = 0;
  if (!d || n < 0 || n >= kOptionCount || !value) return SANE_STATUS_INVAL;
  if (action == SANE_ACTION_GET_VALUE) {
    switch (n) {
      case kCount: *static_cast<SANE_Word*>(value) = kOptionCount; break;
      case kMode: std::snprintf(static_cast<char*>(value), 32, "%s", d->mode.c_str()); break;
      case kSource: std::snprintf(static_cast<char*>(value), 32, "%s", d->source.c_str()); break;
      case kResolution: *static_cast<SANE_Word*>(value) = d->resolution; break;
      default: *static_cast<SANE_Word*>(value) = d->area[n - kTopLeftX]; break;
    }
    return SANE_STATUS_GOOD;
  }
  if (action != SANE_ACTION_SET_VALUE || n == kCount || d->scanning) return SANE_STATUS_INVAL;
  switch (n) {
    case kMode:
    case kSource: {
      const char* text = static_cast<const char*>(value);
      if (!inList(n == kMode ? kModes : kSources, text)) return SANE_STATUS_INVAL;
      (n == kMode ? d->mode : d->source) = text;
      if (info) *info = SANE_INFO_RELOAD_PARAMS;
      break;
    }
    case kResolution:
      // Pages keep their own resolution whatever is asked.
      if (info) *info = SANE_INFO_INEXACT;
      break;
    default: {
      const SANE_Word v = *static_cast<SANE_Word*>(value);
      const SANE_Range* r = d->options[n].constraint.range;
      d->area[n - kTopLeftX] = std::clamp(v, r->min, r->max);
      if (info && d->area[n - kTopLeftX] != v) *info = SANE_INFO_INEXACT;
      break;
    }
  }
  return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) SANE_Status sane_suitepages_get_parameters(SANE_Handle h, SANE_Parameters* p) {
  auto* d = static_cast<Device*>(h);
  if (!d || !p) return SANE_STATUS_INVAL;
  if (!d->scanning && !d->pages.empty()) {
    // The next page's shape, as far as it can be told before it is read.
    Device probe;
    probe.mode = d->mode;
    if (probePage(probe, d->pages.front())) d->parameters = probe.parameters;
  }
  *p = d->parameters;
  return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) SANE_Status sane_suitepages_start(SANE_Handle h) {
  auto* d = static_cast<Device*>(h);
  if (!d) return SANE_STATUS_INVAL;
  while (!d->pages.empty()) {
    const std::string page = d->pages.front();
    d->pages.erase(d->pages.begin());
    if (loadPage(*d, page)) {
      d->scanning = true;
      ++d->served;
      d->held = false;
      d->pageStart = std::chrono::steady_clock::now();
      return SANE_STATUS_GOOD;
    }
  }
  return SANE_STATUS_NO_DOCS;
}

__attribute__((visibility("default"))) SANE_Status sane_suitepages_read(SANE_Handle h, SANE_Byte* out, SANE_Int max, SANE_Int* length) {
  auto* d = static_cast<Device*>(h);
  if (length) *length = 0;
  if (!d || !out || !length || max < 0) return SANE_STATUS_INVAL;
  if (!d->scanning) return SANE_STATUS_CANCELLED;
  if (d->readAt >= d->total) {
    d->scanning = false;
    d->stream.reset();
    lookAhead(*d);
    return SANE_STATUS_EOF;
  }
  const std::size_t n = std::min(static_cast<std::size_t>(max), d->total - d->readAt);
  if (!d->held && d->served == d->timing.holdPage && d->readAt + n > d->total / 2) {
    d->held = true;
    std::ofstream(d->timing.holdFile + ".held").put('1');
    waitForFile(d->timing.holdFile);
  }
  if (pageBytes(*d, out, n) != n) {
    // The page's file could not be read to its end: a device's I/O error.
    d->scanning = false;
    d->stream.reset();
    return SANE_STATUS_IO_ERROR;
  }
  d->readAt += n;
  if (d->timing.pace.count() > 0) {
    // The page's bytes come at an even rate over its pace.
    const auto due = d->pageStart + d->timing.pace * static_cast<long>(d->readAt) / static_cast<long>(d->total);
    std::this_thread::sleep_until(due);
  }
  *length = static_cast<SANE_Int>(n);
  return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) void sane_suitepages_cancel(SANE_Handle h) {
  if (auto* d = static_cast<Device*>(h)) {
    d->scanning = false;
    d->data.clear();
    d->stream.reset();
    d->readAt = 0;
  }
}

__attribute__((visibility("default"))) SANE_Status sane_suitepages_set_io_mode(SANE_Handle, SANE_Bool nonBlocking) {
  return nonBlocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) SANE_Status sane_suitepages_get_select_fd(SANE_Handle, SANE_Int*) {
  return SANE_STATUS_UNSUPPORTED;
}

}  // extern "C"
