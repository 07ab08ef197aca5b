// The scan tab's rules over the working copy: type defaults, enabling,
// typed numbers, the custom size dialog and profiles.
#include "apps/trigly/core/SWCapabilityFilter.h"
#include "apps/trigly/core/SWScanSettingController.h"
#include "libs/scanhost/PreviewModel.h"
#include "libs/scanhost/ScanSequence.h"
#include "libs/scanhost/ScanTables.h"
#include "libs/scanhost/ScannerPresence.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plist = suite::plist;

namespace {

// Positions in the resolution table, as scanResolution stores them, not the resolutions
// themselves.
constexpr int kResolution150 = 2, kResolution300 = 4, kResolution400 = 5;
// Custom sides are stored as whole thousandths of an inch: 8.5 in is 8500.
constexpr double kThousandths = 1000;
// What a refused custom size falls back to, in inches.
constexpr double kFallbackWidth = 5, kFallbackHeight = 3;

// Paired by position with values[] in saveScanProfile, so a key added, removed or moved here needs
// the same change there. loadScanProfile reads the same keys by name.
const char* const kProfileKeys[] = {"ScanType", "ScanMode", "ScanSize", "ScanResolution", "AutoCropIndex",
                                    "isNoneUI", "isFeeder", "isDuplexScan", "isMatchOrientation", "isDescreen",
                                    "isDeskew", "ScanBrightness", "ScanContrast", "ScanThreshold"};

// snprintf cuts a huge number to the buffer instead of writing past it.
std::string twoDecimals(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

// Rounds by way of the text, so the number kept is the one the user sees: 8.268 becomes 8.27.
double roundedTwo(double v) { return std::strtod(twoDecimals(v).c_str(), nullptr); }

// A typed number: its leading integer (0 when there is none).
long long typedInteger(const std::string& text) {
  // "12abc" gives 12 and "abc" gives 0. A number too long for long long stops at that type's
  // limit, and the caller's clamp then brings it into range.
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : v;
}

// The message with each "%.2f" replaced by the next number (the text comes
// from the resources and is never used as a format itself).
std::string withNumbers(std::string text, std::initializer_list<double> numbers) {
  // Each search can start at the beginning because the placeholder before it has already been
  // replaced by digits. Numbers left over are dropped, and placeholders left over stay in the
  // text.
  for (double n : numbers) {
    const auto at = text.find("%.2f");
    if (at == std::string::npos) break;
    text.replace(at, 4, twoDecimals(n));
  }
  return text;
}

// Clamps while still 64 bits wide, so a huge value ends at hi instead of wrapping when narrowed to
// int.
int clampInt(std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); }

}  // namespace

void SWSettingTabController::setSizeMenu(const std::optional<scanhost::FKEntryPoints>& fk,
                                         const std::function<void(const std::string&)>& alert) {
  sizeMenu_.clear();
  std::vector<SWScanSize> offered;
  const std::int16_t status = fk ? scanhost::startSession(*fk) : std::int16_t{0};
  if (fk && status != scanhost::kSessionBusy) {
    // A start that fails for another reason than a busy session raises the alert, but the size
    // list is still asked for.
    if (status != 0 && alert) alert("Alert_Scan_Err");
    bool ok = true;
    offered = SWCapabilityFilter::defaultCapFilter().filterScanSizeList(*fk, ok);
    // Ends the session started above; the busy case never gets here, so another holder's session
    // is not ended.
    scanhost::callIf(fk->FKTerminate);
  } else {
    // Without a library, or while another session holds it (the question
    // whether there is a scanner), the sizes are the usual ones and the
    // session that holds the library is left alone.
    offered = SWCapabilityFilter::genaratePredfineScanSizeList();
  }
  for (const SWScanSize& s : offered) sizeMenu_.push_back(s.name);
  // Both the number of offered sizes and the index of the custom entry added next: with 5 sizes
  // they are 0 to 4 and custom is 5. scanSizeChangeActions and customSizeOK rely on this, so the
  // custom entry must stay last.
  offeredSizes_ = static_cast<int>(offered.size());
  sizeMenu_.push_back(suite::ui::localizedString("SizeList.Custom", "Trigly"));
}

// Prefers a project made anew from the path and copies the given entry only when the factory
// returns none. The destination view is switched last because it takes the new curProject_.
void SWSettingTabController::setProject(const SWProject& entry) {
  auto fresh = SWProjectFactory::replaceProject(entry.projectPath);
  curProject_ = fresh ? std::move(fresh) : std::make_unique<SWProject>(entry);
  custom_ = {};
  destination_.switchView(*curProject_);
}

// Works out what can be used from the settings without changing them. The conditions nest: with
// isFeeder 0 and isDuplexScan 1, duplex is off and so is matchOrientation, though the stored 1
// remains. Threshold and brightness/contrast are never enabled together.
SWSettingTabController::Enabling SWSettingTabController::updateUIStatus() const {
  const ScanRace& r = curProject_->scanRace;
  Enabling e;
  const bool own = r.isShowNoneUI == 1;
  e.popups = own;
  e.feeder = own;
  e.duplex = own && r.isFeeder != 0;
  e.matchOrientation = e.duplex && r.isDuplexScan != 0;
  e.brightnessContrast = own && r.scanMode != scanhost::kBlackAndWhiteMode;
  e.threshold = own && r.scanMode == scanhost::kBlackAndWhiteMode;
  return e;
}

void SWSettingTabController::scanTypeChangeActions(int type) {
  ScanRace& r = curProject_->scanRace;
  type = std::clamp(type, 0, scanhost::kDocumentTypeCount - 1);
  // Choosing the current type again must not reset the size, mode and resolution the user has
  // changed since.
  if (type == r.scanType) return;
  r.scanSizeIndex = SWCapabilityFilter::defaultCapFilter().getCurSuiteSize(type);
  switch (type) {
    case 0: case 1: case 5: r.scanMode = scanhost::kColourMode; r.scanResolution = kResolution300; break;
    case 2: case 6: r.scanMode = scanhost::kColourMode; r.scanResolution = kResolution150; break;
    case 3: case 4: r.scanMode = scanhost::kBlackAndWhiteMode; r.scanResolution = kResolution400; break;
    // A type without a case keeps the mode and resolution it finds.
    default: break;
  }
  // Type 5 shares its mode and resolution with 0 and 1 but still turns descreening off.
  r.isDescreen = type == 0 || type == 1 ? 1 : 0;
  r.scanType = type;
}

void SWSettingTabController::scanModeChangeActions(int mode) {
  curProject_->scanRace.scanMode = std::clamp(mode, 0, scanhost::kColourModeCount - 1);
}
void SWSettingTabController::scanResoChangeActions(int index) {
  curProject_->scanRace.scanResolution = scanhost::clampResolutionIndex(index);
}
void SWSettingTabController::autoCropChangeActions(int index) {
  curProject_->scanRace.autoCropIndex = std::clamp(index, 0, kAutoCropMax);
}
// The switches store any nonzero state as 1, since updateUIStatus tests isShowNoneUI against 1 and
// isEqualtoScanRace compares the plain numbers.
void SWSettingTabController::suppressUIChangedActions(int on) { curProject_->scanRace.isShowNoneUI = on ? 1 : 0; }
void SWSettingTabController::docFeederActions(int on) { curProject_->scanRace.isFeeder = on ? 1 : 0; }
void SWSettingTabController::duplexScanActions(int on) { curProject_->scanRace.isDuplexScan = on ? 1 : 0; }
void SWSettingTabController::matchOrientationActions(int on) { curProject_->scanRace.isDuplexMatchScan = on ? 1 : 0; }
void SWSettingTabController::descreenActions(int on) { curProject_->scanRace.isDescreen = on ? 1 : 0; }
void SWSettingTabController::deskewImageActions(int on) { curProject_->scanRace.isDeskew = on ? 1 : 0; }

// Returns the value as stored, which can differ from the text typed: a number beyond the range
// comes back as the nearest limit. An unknown field stores nothing and returns 0.
int SWSettingTabController::controlTextDidChange(const std::string& field, const std::string& text) {
  ScanRace& r = curProject_->scanRace;
  const long long typed = typedInteger(text);
  if (field == "threshold") return r.threshold = clampInt(typed, 0, scanhost::kThresholdMax);
  const int v = clampInt(typed, scanhost::kSliderMin, scanhost::kSliderMax);
  if (field == "brightness") return r.brightness = v;
  if (field == "contrast") return r.contrast = v;
  return 0;
}

float SWSettingTabController::previewBrightness() const {
  // Dividing by 100.0 keeps the fraction: 50 gives 0.5, where an integer division would give 0.
  return static_cast<float>(curProject_->scanRace.brightness / 100.0);
}
float SWSettingTabController::previewContrast() const { return scanhost::previewContrast(curProject_->scanRace.contrast); }
float SWSettingTabController::previewThreshold() const {
  return scanhost::previewThreshold(curProject_->scanRace.threshold);
}

// ---- the custom size ----

void SWSettingTabController::showCustomFields() {
  // cWidth_ and cHeight_ are held in inches whatever the unit, and the two texts are made from
  // them: 8.5 shows as 8.50 in inches or 215.90 in millimetres.
  if (custom_.unit == 1) {
    custom_.width = twoDecimals(cWidth_ * kMillimetresPerInch);
    custom_.height = twoDecimals(cHeight_ * kMillimetresPerInch);
  } else {
    custom_.width = twoDecimals(cWidth_);
    custom_.height = twoDecimals(cHeight_);
  }
}

void SWSettingTabController::scanSizeChangeActions(int index) {
  ScanRace& r = curProject_->scanRace;
  // The custom entry only opens the dialog, filled from the stored size; scanSizeIndex keeps its
  // value until customSizeOK accepts a size.
  if (index == offeredSizes_) {
    cWidth_ = r.customWidth / kThousandths;
    cHeight_ = r.customHeight / kThousandths;
    custom_.unit = r.customUnit == 1 ? 1 : 0;
    // Rounding the inches would shift a size shown in millimetres: a stored 8268 shows as 210.01,
    // but rounded to 8.27 it would show as 210.06.
    if (custom_.unit == 0) {
      cWidth_ = roundedTwo(cWidth_);
      cHeight_ = roundedTwo(cHeight_);
    }
    showCustomFields();
    r.isCustomSize = 1;
    custom_.open = true;
    return;
  }
  // A negative index, such as a menu without a selection may give, becomes the first size.
  r.scanSizeIndex = std::max(index, 0);
  r.isCustomSize = 0;
}

void SWSettingTabController::customUnitChangedActions(int unit) {
  custom_.unit = unit == 1 ? 1 : 0;
  // Remakes the texts from the inches, so the size stays and only its figures change: 10.00
  // becomes 254.00 on going to millimetres.
  showCustomFields();
}

void SWSettingTabController::customFieldTyped(bool width, const std::string& text) {
  (width ? custom_.width : custom_.height) = text;
  // The text stays exactly as typed, while the inches follow it unrounded for a later change of
  // unit. Text that does not begin with a number counts as 0.
  const double v = std::strtod(text.c_str(), nullptr) / (custom_.unit == 1 ? kMillimetresPerInch : 1);
  (width ? cWidth_ : cHeight_) = v;
}

// `range` holds the least and greatest width, then the least and greatest height, in thousandths
// of an inch with the limits included. Any other count of numbers refuses every size.
bool SWSettingTabController::customSizeOK(const std::vector<int>& range, std::string& alertMessage) {
  ScanRace& r = curProject_->scanRace;
  const bool mm = custom_.unit == 1;
  const double scale = mm ? kMillimetresPerInch : 1;
  // Read again from the texts and rounded to hundredths of an inch in either unit: 210 mm is
  // 8.2677 in, kept as 8.27 and stored as 8270.
  cWidth_ = roundedTwo(std::strtod(custom_.width.c_str(), nullptr) / scale);
  cHeight_ = roundedTwo(std::strtod(custom_.height.c_str(), nullptr) / scale);
  const double w = cWidth_ * kThousandths, h = cHeight_ * kThousandths;
  // strtod also accepts "inf" and "nan", so the values are tested for being finite before they are
  // compared and rounded to int.
  const bool fits = range.size() == 4 && std::isfinite(w) && std::isfinite(h) && range[0] <= w && w <= range[1] &&
                    range[2] <= h && h <= range[3];
  if (fits) {
    r.isCustomSize = 1;
    // Rounded, not cut: 7.01 in is 7010, never 7009.
    r.customWidth = static_cast<int>(std::llround(w));
    r.customHeight = static_cast<int>(std::llround(h));
    r.scanSizeIndex = offeredSizes_;
    r.customUnit = custom_.unit;
    custom_.open = false;
    return true;
  }
  // A refusal leaves the dialog open with the fallback size in its fields; the stored customWidth
  // and customHeight are not touched.
  cWidth_ = kFallbackWidth;
  cHeight_ = kFallbackHeight;
  showCustomFields();
  r.isCustomSize = 0;
  // Turns a limit into the unit shown: 8500 becomes 8.5 in or 215.9 mm.
  const double unit = (mm ? kMillimetresPerInch : 1) / kThousandths;
  const auto at = [&](std::size_t i) { return range.size() == 4 ? range[i] * unit : 0.0; };
  // The height limits come before the width limits, so the message's placeholders must stand in
  // that order.
  alertMessage = withNumbers(suite::ui::localizedString("Alert_Scan_Custom_Size_Err", "Trigly"), {at(2), at(3), at(0), at(1)});
  return false;
}

void SWSettingTabController::customSizeCancel() {
  // Takes back the mark set when the dialog was opened; the stored dimensions and scanSizeIndex
  // stay as they are.
  curProject_->scanRace.isCustomSize = 0;
  custom_.open = false;
}

// ---- profiles ----

bool SWSettingTabController::saveScanProfile(const std::string& path) const {
  if (path.empty()) return false;
  std::string target = path;
  // substr(1) keeps the slash, so "~/a" becomes the home folder followed by "/a". A "~name" path
  // is not expanded.
  if (target == "~" || target.rfind("~/", 0) == 0) target = suite::files::homeFolder() + target.substr(1);
  const ScanRace& r = curProject_->scanRace;
  const int values[] = {r.scanType,     r.scanMode,          r.scanSizeIndex, r.scanResolution, r.autoCropIndex,
                        r.isShowNoneUI, r.isFeeder,          r.isDuplexScan,  r.isDuplexMatchScan, r.isDescreen,
                        r.isDeskew,     r.brightness,        r.contrast,      r.threshold};
  plist::Dict d;
  for (std::size_t i = 0; i < std::size(kProfileKeys); ++i) d.set(kProfileKeys[i], values[i]);
  // The extension is added here but not in loadScanProfile, which needs the full file name.
  return plist::writeFile(target + kProfileExtension, plist::Value(d)) == noErr;
}

// Only a missing file returns false and leaves the settings alone. One that exists but holds no
// dictionary returns true, with each profile setting at 0 or the nearest value its range allows.
// The custom size, save folder, format and prefixes are not part of a profile and stay as they
// were.
bool SWSettingTabController::loadScanProfile(const std::string& path) {
  plist::Value v;
  if (plist::readFile(path, v) == plist::Status::missing) return false;
  // Not a dictionary, or keys missing or of another type: 0.
  const plist::Dict empty;
  const plist::Dict& d = v.get<plist::Dict>() ? *v.get<plist::Dict>() : empty;
  const auto n = [&d](const char* key) { return d.integer(key, 0); };
  const auto flag = [&n](const char* key) { return n(key) != 0 ? 1 : 0; };
  ScanRace& r = curProject_->scanRace;
  r.scanType = clampInt(n("ScanType"), 0, scanhost::kDocumentTypeCount - 1);
  r.scanMode = clampInt(n("ScanMode"), 0, scanhost::kColourModeCount - 1);
  r.scanSizeIndex = clampInt(n("ScanSize"), 0, INT32_MAX);
  r.scanResolution = clampInt(n("ScanResolution"), 0, scanhost::kResolutionCount - 1);
  r.autoCropIndex = clampInt(n("AutoCropIndex"), 0, kAutoCropMax);
  r.isShowNoneUI = flag("isNoneUI");
  r.isFeeder = flag("isFeeder");
  r.isDuplexScan = flag("isDuplexScan");
  r.isDuplexMatchScan = flag("isMatchOrientation");
  r.isDescreen = flag("isDescreen");
  r.isDeskew = flag("isDeskew");
  r.brightness = clampInt(n("ScanBrightness"), scanhost::kSliderMin, scanhost::kSliderMax);
  r.contrast = clampInt(n("ScanContrast"), scanhost::kSliderMin, scanhost::kSliderMax);
  r.threshold = clampInt(n("ScanThreshold"), 0, scanhost::kThresholdMax);
  return true;
}
