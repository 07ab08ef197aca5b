/*
 * Runs one scan at a time for the current project, translating its ScanRace into the scan
 * library's settings and reporting the end through the hooks. With a toMainThread hook the pages
 * are read by background_, otherwise scanWithList reads them itself. A run can end in three ways:
 * by the returned status, by runEnded from the background scan, or by scanFinisthWithRelsut when
 * the library works asynchronously.
 */
#include "apps/trigly/core/DriverManager.h"

#include "libs/scanhost/ScanSequence.h"
#include "libs/scanhost/UniqueName.h"

#include <memory>

namespace {

// The formats the compression value is passed with: JPEG, TIFF, PNG, PICT.
constexpr int kLastCompressedFormat = 3;
// The result of a scan whose size filter failed.
constexpr std::int16_t kFilterFailed = -1;
// The titles of the two alerts that carry one.
constexpr const char* kSpacedTitle = " ";

}  // namespace

DriverManager& DriverManager::defaultDriverManager() {
  static DriverManager manager;
  return manager;
}

// Rebuilds the client and the background scan around the new hooks. Replacing them drops the old
// objects, so this belongs before a scan, not during one.
void DriverManager::setHooks(Hooks hooks) {
  hooks_ = std::move(hooks);
  client_ = std::make_unique<scanhost::ScanClient>(
      hooks_.post, [this](std::vector<std::string> paths, std::int16_t status) { scanFinisthWithRelsut(paths, status); },
      [this] { showAlertMessage(); });
  background_.reset();
  if (hooks_.toMainThread)
    background_ = std::make_unique<scanhost::BackgroundScan>(hooks_.toMainThread, hooks_.progress);
}

void DriverManager::cancelScan() {
  if (background_) background_->cancel();
}

std::string DriverManager::savedImageType(int saveFormat) {
  switch (saveFormat) {
    case 0: return "public.jpeg";
    case 2: return "public.png";
    case 3: return "com.apple.pict";
    case 4: return "com.microsoft.bmp";
    // Takes in format 1 and any unknown value.
    default: return "public.tiff";
  }
}

void DriverManager::selectSource() {
  if (hooks_.bringToFront) hooks_.bringToFront();
  const auto fk = hooks_.library ? hooks_.library() : std::nullopt;
  if (!fk) return;
  const std::int16_t status = scanhost::selectSource(*fk, hooks_.chooseSource);
  // Other statuses pass without an alert.
  if (status == scanhost::kNoScanner && hooks_.alert) hooks_.alert("", "Alert_No_Scanner_Err");
}

// Returns -1 without a library, kAsynchronousScan when the end will be reported later, else the
// final status.
int DriverManager::scanWithList(std::int16_t imgNum, const ScanRace& r) {
  // Without an earlier setHooks there is no client yet; this builds one from the hooks as they
  // stand.
  if (!client_) setHooks(hooks_);
  auto fk = hooks_.library ? hooks_.library() : std::nullopt;
  // One attempt to load the library, then it is asked for again.
  if (!fk && hooks_.load) {
    hooks_.load();
    fk = hooks_.library ? hooks_.library() : std::nullopt;
  }
  if (!fk) return -1;

  scanhost::ScanSettings s;
  s.noneUI = r.isShowNoneUI == 1;
  s.feeder = r.isFeeder != 0;
  s.duplex = r.isDuplexScan != 0;
  s.matchOrientation = r.isDuplexMatchScan != 0;
  s.scanMode = r.scanMode;
  s.brightness = r.brightness;
  s.contrast = r.contrast;
  s.threshold = r.threshold;
  s.resolutionIndex = r.scanResolution;
  s.descreen = r.isDescreen != 0;
  s.autoCropIndex = r.autoCropIndex;
  s.folder = r.savePath;
  s.name = r.prefixName + r.prefixNumber;
  // A name too short to hold a page number gets the first one: an empty prefix and number leave
  // just the padded 1.
  if (s.name.size() < scanhost::kNumberDigits) s.name += scanhost::paddedNumber(1);
  s.typeIdentifier = savedImageType(r.saveFormat);
  s.typeIndex = r.saveFormat;
  // Format 4, BMP, is passed -1 in place of the stored value.
  s.compression = r.saveFormat <= kLastCompressedFormat ? r.compValue : -1;

  // A failed filter acquires nothing: the last acquisition's pages stay.
  const auto filterFailed = std::make_shared<bool>(false);
  scanhost::ScanHooks hooks;
  hooks.alert = [this](const std::string& key) {
    if (!hooks_.alert) return;
    const bool spaced = key == "Alert_NoSupportDuplex_Err" || key == "Alert_ScanSizeMoreLarge_Err";
    hooks_.alert(spaced ? kSpacedTitle : "", key);
  };
  hooks.causeAlerts = true;
  // A fault from an earlier run must not be taken for one of this run.
  fault_.reset();
  hooks.fault = [this](const scanhost::ScanFault& f) { fault_ = f; };
  // The check may run once this call has returned, the library opened on
  // the reading thread: it holds its own copies of what it reads.
  const auto filter = std::make_shared<std::function<OfferedSizes()>>();
  // Leaves its answer in the shared filter, which checkScanner reads later, possibly on another
  // thread. It must therefore run first.
  hooks.askScanner = [ask = hooks_.askForSizes, fk = *fk, filter] {
    if (ask) *filter = ask(fk);
  };
  hooks.checkScanner = [this, r, filterFailed, filter](scanhost::ScanSettings& settings) -> std::int16_t {
    const OfferedSizes offered = *filter ? (*filter)() : OfferedSizes{true, {}, {}};
    // The flag set here makes the run end with -1 and skips runResult, so scanFileArray_ is not
    // overwritten.
    if (!offered.ok) {
      *filterFailed = true;
      if (hooks_.alert) hooks_.alert("", "Alert_Scan_Err");
      return kFilterFailed;
    }
    // With noneUI off, the area is left unset.
    if (!settings.noneUI) return 0;
    // A custom size wins over the position. With three offered sizes, position 2 takes the last
    // and position 3 falls through to the whole area.
    if (r.isCustomSize == 1) {
      settings.area = scanhost::ScanSettings::Area{r.customHeight, r.customWidth};
    } else if (r.scanSizeIndex >= 0 && static_cast<std::size_t>(r.scanSizeIndex) < offered.sizes.size()) {
      const auto size = offered.sizes[static_cast<std::size_t>(r.scanSizeIndex)];
      settings.area = scanhost::ScanSettings::Area{size.height, size.width};
    } else {
      // A position past the offered sizes without the custom size: the scanner's whole area.
      settings.area = scanhost::ScanSettings::Area{static_cast<std::int32_t>(offered.range.maxHeight),
                                                   static_cast<std::int32_t>(offered.range.maxWidth)};
    }
    return 0;
  };
  // Holds the number asked for until runResult puts the count of scanned pages in its place.
  fileNumber_ = imgNum;
  if (!background_) {
    const scanhost::ScanOutcome out = scanhost::runScan(*fk, client_->host(), s, hooks);
    return *filterFailed ? kFilterFailed : runResult(out);
  }
  scanhost::BackgroundScan::Watch watch;
  watch.finished = [this, filterFailed](const scanhost::ScanOutcome& out) {
    // scanFinisthWithRelsut will report this run, so going on would end it twice.
    if (out.pending()) return;  // the library tells its end itself
    const int result = *filterFailed ? kFilterFailed : runResult(out);
    if (hooks_.runEnded) hooks_.runEnded(result);
  };
  const auto ended = background_->start(*fk, *client_, s, std::move(hooks), std::move(watch));
  // No outcome yet means the scan goes on and watch.finished tells its end.
  if (!ended) return scanhost::kAsynchronousScan;
  return *filterFailed ? kFilterFailed : runResult(*ended);
}

int DriverManager::runResult(const scanhost::ScanOutcome& out) {
  // A pending outcome has no final pages, so the stored ones are left alone.
  if (out.pending()) return out.status;
  fileNumber_ = static_cast<int>(out.paths.size());
  scanFileArray_ = out.paths;
  return out.status;
}

// The library is closed before the project gets its pages. The menu comes last, so a save or
// hand-off begun by the project can still hold it off.
void DriverManager::scanFinisthWithRelsut(const std::vector<std::string>& paths, std::int16_t status) {
  scanFinisthAndTerminate();
  if (hooks_.projectFinished) hooks_.projectFinished(paths, status);
  if (hooks_.setMenuItemStatus) hooks_.setMenuItemStatus(true);
}

void DriverManager::showAlertMessage() {
  if (hooks_.alert) hooks_.alert(kSpacedTitle, "Alert_ScanSizeMoreLarge_Err");
}

void DriverManager::scanFinisthAndTerminate() {
  if (const auto fk = hooks_.library ? hooks_.library() : std::nullopt) scanhost::closeLibrary(*fk);
}
