/*
 * Drives the scan settings dialog: form_ mirrors the controls, scanSettingDict_ holds the stored
 * settings, and DsScanSizeState keeps the shared current type and size. showScanSettingDialog()
 * loads the dictionary into the form, the change handlers adjust the form and its enabled states,
 * and OKAction() checks the prefix and writes everything back. Sizes in the form and in
 * CurSizeIndex are menu positions, which sizeIndexAt() and positionOf() translate to and from size
 * indexes. cWidth and cHeight are in inches whatever unit is shown.
 */
#include "apps/dossimo/capture/DsScanSettingController.h"

#include "apps/dossimo/capture/DsScanController.h"
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "libs/scanhost/ScanSequence.h"
#include "libs/scanhost/ScannerPresence.h"
#include "libs/scanhost/ScanTables.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plist = suite::plist;

namespace {

constexpr double kThousandths = 1000;
constexpr float kPercent = 100;
constexpr float kLevels = 255;
constexpr int kQualitySteps = 10;
constexpr int kResolution150 = 2, kResolution300 = 4, kResolution400 = 5;

struct TypePreset {
  int mode;
  int resolution;
};
// Per document type: colour mode and resolution index.
constexpr TypePreset kTypePresets[DsScanSettingController::kDocumentTypeCount] = {
    {0, kResolution300}, {0, kResolution300}, {0, kResolution150}, {2, kResolution400},
    {0, kResolution400}, {0, kResolution300}, {0, kResolution150}};
// The size each type wants beyond the language default (-1: the default).
constexpr int kTypeSizes[DsScanSettingController::kDocumentTypeCount] = {-1, -1, 9, -1, scanhost::kLetterSizeIndex,
                                                                          11, -1};

// strtol saturates on overflow and the clamp keeps the cast to int in range: "12ab" gives 12, an
// empty text 0 and "99999999999" 1000000.
int toInt(const std::string& text) {
  // The integer value a text field gives: leading digits, anything else 0.
  return static_cast<int>(std::clamp(std::strtol(text.c_str(), nullptr, 10), -1000000L, 1000000L));
}

// The localized format with each "%.2f" filled in turn.
std::string formatted(const std::string& format, std::initializer_list<double> values) {
  // The translated text is never itself used as a printf format. "%.2f to %.2f" with 1 and 14
  // gives "1.00 to 14.00"; placeholders beyond the values are copied as they stand.
  std::string out;
  auto it = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 4, "%.2f") == 0 && it != values.end()) {
      char b[64];
      std::snprintf(b, sizeof b, "%.2f", *it++);
      out += b;
      i += 3;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

// scanController is kept as a plain pointer and must outlive this object; when it is null, nothing
// is saved.
DsScanSettingController::DsScanSettingController(DsScanController* scanController,
                                                 std::function<std::optional<scanhost::FKEntryPoints>()> library)
    : scanController_(scanController), library_(std::move(library)) {}

std::string DsScanSettingController::twoDecimals(double v) const {
  char b[64];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

// The handlers take this last position to be the custom size. An empty menu gives 0, not -1, so
// clamps with this upper bound stay valid.
int DsScanSettingController::lastSizePosition() const {
  return std::max(0, static_cast<int>(form_.sizeTitles.size()) - 1);
}

void DsScanSettingController::fillSizeMenu() {
  const auto& state = DsScanSizeState::shared();
  form_.sizeTitles.clear();
  for (int k = 0; k < scanhost::kSizeMenuLength; ++k) {
    // Entries marked -1 are left out, so later ones move up: with only index 1 missing, size index
    // 2 sits at menu position 1.
    if (state.SizeMenu[static_cast<std::size_t>(k)] == -1) continue;
    form_.sizeTitles.push_back(suite::ui::localizedString(
        k == scanhost::kCustomSizeIndex ? std::string("SizeList.Custom") : "SizeList." + std::to_string(k + 1)));
  }
}

// Opens a scanner session just long enough for the scan controller to adjust the size popup.
// Without a library the status stays 0, so there is no alert and nothing to terminate. The menu is
// filled last, from whatever SizeMenu holds by then.
void DsScanSettingController::awakeFromNib() {
  curNumberStepperValue = 0;
  const auto fk = library_ ? library_() : std::nullopt;
  const std::int16_t status = fk ? scanhost::startSession(*fk) : std::int16_t{0};
  if (status == 0) {
    if (fk && scanController_) scanController_->AdjustScanPopupSize(false, *fk);
  } else if (status == scanhost::kNoScanner) {
    DsAlert::runOK("Alert_No_Scanner_Err");
  }
  // A session another start holds is not this one's to close.
  if (fk && status != scanhost::kSessionBusy) scanhost::callIf(fk->FKTerminate);
  fillSizeMenu();
}

void DsScanSettingController::showScanSettingDialog() {
  readScanSetting();
  const DsScanPrefs p = DsScanPrefs::fromDict(scanSettingDict_);
  cWidth = static_cast<float>(p.CustomWidth / kThousandths);
  cHeight = static_cast<float>(p.CustomHeight / kThousandths);
  preview_.setPreviewMode(form_.scanMode);
  // Contrast goes in unscaled because the preview converts it. The threshold is turned round: 51
  // gives (255 - 51) / 255 = 0.8, and 0 gives 1.
  preview_.setValues(form_.brightness / kPercent, static_cast<float>(form_.contrast), (kLevels - form_.threshold) / kLevels);
  const auto& state = DsScanSizeState::shared();
  preview_.changePreviewSizeAccordingToPaperSize(state.sizeIndexAt(state.CurSizeIndex), cWidth, cHeight);
}

void DsScanSettingController::readScanSetting() {
  scanSettingDict_ = DsScanPrefs::currentDict();
  const DsScanPrefs p = DsScanPrefs::fromDict(scanSettingDict_);
  const auto& state = DsScanSizeState::shared();
  form_.scanType = p.scanType;
  form_.scanMode = p.scanMode;
  form_.saveType = p.savedType;
  form_.scanResolution = p.scanResolution;
  // Taken from the shared state, not from the stored scanSize, and clamped because the menu may be
  // shorter than the remembered position.
  form_.scanSize = std::clamp(state.CurSizeIndex, 0, lastSizePosition());
  form_.isTWAINUI = p.isTWAINUI;
  form_.isFeeder = p.isFeeder;
  form_.isDuplexScan = p.isDuplexScan;
  form_.isMatchOrientation = p.isMatchOrientation;
  form_.isDescreen = p.isDescreen;
  form_.isSkewImage = p.isSkewImage;
  compValue = p.CompValue;
  // CompValue means something else per format, so only the stored format's control is set: 8 with
  // JPEG gives quality 0.8, while tiffComp keeps what it had.
  if (p.savedType == DsScanPrefs::kTIFF) form_.tiffComp = compValue;
  if (p.savedType == DsScanPrefs::kJPEG) form_.jpegQuality = static_cast<float>(p.CompValue) / kQualitySteps;
  form_.autoCrop = p.AutoCropIndex;
  form_.brightness = p.Brightness;
  form_.contrast = p.Contrast;
  form_.threshold = p.Threshold;
  form_.brightnessField = std::to_string(form_.brightness);
  form_.contrastField = std::to_string(form_.contrast);
  form_.thresholdField = std::to_string(form_.threshold);
  form_.prefix = p.PrefixName;
  form_.prefixNumber = p.PrefixNumber;
  curNumberStepperValue = std::clamp(toInt(p.PrefixNumber), 0, kPrefixNumberMax);
  form_.stepper = curNumberStepperValue;
  form_.destination = p.savedDestination;
  updateUIStatus();
}

// Rewrites the number fields and derives each control's state from the form. Disabling a control
// leaves its value alone: isDuplexScan stays set, and is still saved, when the feeder is switched
// off.
void DsScanSettingController::updateUIStatus() {
  Form& f = form_;
  f.brightnessField = std::to_string(f.brightness);
  f.contrastField = std::to_string(f.contrast);
  f.thresholdField = std::to_string(f.threshold);
  const bool bw = f.scanMode == scanhost::kBlackAndWhiteMode;
  f.menusEnabled = f.feederEnabled = f.isTWAINUI;
  f.duplexEnabled = f.isTWAINUI && f.isFeeder;
  f.matchEnabled = f.isTWAINUI && f.isFeeder && f.isDuplexScan;
  f.brightnessContrastEnabled = f.isTWAINUI && !bw;
  f.thresholdEnabled = f.isTWAINUI && bw;
  f.qualityShown = f.saveType == DsScanPrefs::kJPEG;
  f.tiffShown = f.saveType == DsScanPrefs::kTIFF;
  f.formatPropertyShown = f.saveType == DsScanPrefs::kPDF;
}

void DsScanSettingController::redrawSample() {
  preview_.setPreviewMode(form_.scanMode);
  preview_.setValues(form_.brightness / kPercent, static_cast<float>(form_.contrast), (kLevels - form_.threshold) / kLevels);
  const auto& state = DsScanSizeState::shared();
  preview_.changePreviewSizeAccordingToPaperSize(state.sizeIndexAt(form_.scanSize), cWidth, cHeight);
}

// Puts the type's presets over whatever was chosen and updates the shared state at once, before
// OK. Type 2 gives mode 0, resolution index 2 and size index 9.
void DsScanSettingController::documentTypeChanged() {
  auto& state = DsScanSizeState::shared();
  const int type = std::clamp(form_.scanType, 0, kDocumentTypeCount - 1);
  form_.scanType = type;
  form_.scanMode = kTypePresets[type].mode;
  form_.scanResolution = kTypePresets[type].resolution;
  const int wanted = kTypeSizes[type];
  if (wanted < 0) {
    form_.scanSize = state.defaultPosition();
  } else {
    const int p = state.positionOf(wanted);
    // A negative position means the size is not in the menu; the first entry is selected then.
    form_.scanSize = p < 0 ? 0 : p;
  }
  state.CurTypeIndex = type;
  state.CurSizeIndex = form_.scanSize;
  form_.isDescreen = type <= 1;
  updateUIStatus();
  redrawSample();
}

void DsScanSettingController::setScanMode() {
  updateUIStatus();
  redrawSample();
}

// Picking the custom entry only opens the sheet; CurSizeIndex keeps the former position until the
// sheet is accepted, which lets Cancel go back to it.
void DsScanSettingController::documentSizeChanged() {
  auto& state = DsScanSizeState::shared();
  if (form_.scanSize == lastSizePosition()) {
    isCustomDocumentSize = true;
    const DsScanPrefs p = DsScanPrefs::fromDict(scanSettingDict_);
    cWidth = static_cast<float>(p.CustomWidth / kThousandths);
    cHeight = static_cast<float>(p.CustomHeight / kThousandths);
    if (form_.customUnit == 1) {
      form_.customWidthField = twoDecimals(cWidth * kMillimetresPerInch);
      form_.customHeightField = twoDecimals(cHeight * kMillimetresPerInch);
    } else {
      form_.customWidthField = twoDecimals(cWidth);
      form_.customHeightField = twoDecimals(cHeight);
      // Reads the shown text back so that the size equals what the user sees: 8.268 is shown as
      // 8.27 and then held as 8.27.
      cWidth = std::strtof(form_.customWidthField.c_str(), nullptr);
      cHeight = std::strtof(form_.customHeightField.c_str(), nullptr);
    }
    form_.sheetShown = true;
  } else {
    state.CurSizeIndex = form_.scanSize;
    isCustomDocumentSize = false;
  }
  redrawSample();
}

// Only the text changes with the unit, so switching back and forth adds up no rounding. 8.5 inches
// is shown as 215.90 millimetres.
void DsScanSettingController::documentSizeTypeChanged() {
  const double factor = form_.customUnit == 1 ? kMillimetresPerInch : 1.0;
  form_.customWidthField = twoDecimals(cWidth * factor);
  form_.customHeightField = twoDecimals(cHeight * factor);
}

// Rounds to whole hundredths by the third decimal: 8.268 gives 826, and the digit 8 raises it to
// 827. This also rescues floats just below a hundredth, whose next digit reads 9. Negative values
// are only truncated.
int DsScanSettingController::floatNumberToInt(float value) {
  const int hundredths = static_cast<int>(value * 100);
  const int next = static_cast<int>(value * 1000) % 10;
  return next >= 5 ? hundredths + 1 : hundredths;
}

// OK checks the size against the driver's range, then either commits it to form, shared state and
// dictionary, or puts in the fallback size and leaves the sheet open. The settings file is not
// written here.
void DsScanSettingController::documnetSizeChangedOKOrCancel(bool ok) {
  auto& state = DsScanSizeState::shared();
  if (!ok) {
    scanSettingDict_.set("isCustomDocumentSize", 0);
    form_.scanSize = std::clamp(state.CurSizeIndex, 0, lastSizePosition());
    form_.sheetShown = false;
    return;
  }
  const scanhost::ScanRange r = DsScanController::storedScanRange(state.DriverIndex);
  state.sizeRange = r;
  bool accepted = false;
  if (form_.customUnit == 1) {
    // Inches are rounded to two decimals first, so the size checked is the size kept: 210 mm
    // becomes 8.27 inches, which is compared as 21006 hundredths of a millimetre.
    auto round2 = [](double v) { return static_cast<float>(std::round(v * 100) / 100); };
    cWidth = round2(std::strtod(form_.customWidthField.c_str(), nullptr) / kMillimetresPerInch);
    cHeight = round2(std::strtod(form_.customHeightField.c_str(), nullptr) / kMillimetresPerInch);
    auto mm = [](float thousandths) { return static_cast<float>(thousandths / kThousandths * kMillimetresPerInch); };
    const int w = floatNumberToInt(static_cast<float>(cWidth * kMillimetresPerInch));
    const int h = floatNumberToInt(static_cast<float>(cHeight * kMillimetresPerInch));
    accepted = w >= floatNumberToInt(mm(r.minWidth)) && w <= floatNumberToInt(mm(r.maxWidth)) &&
               h >= floatNumberToInt(mm(r.minHeight)) && h <= floatNumberToInt(mm(r.maxHeight));
  } else {
    // The inch fields are not parsed again; cWidth and cHeight already follow them through
    // controlTextDidChange(). Hundredths times 10 give the range's thousandths, so 8.27 is checked
    // as 8270.
    const int w = floatNumberToInt(cWidth) * 10, h = floatNumberToInt(cHeight) * 10;
    accepted = r.minWidth <= w && w <= r.maxWidth && r.minHeight <= h && h <= r.maxHeight;
  }
  if (accepted) {
    form_.scanSize = lastSizePosition();
    state.CurSizeIndex = form_.scanSize;
    scanSettingDict_.set("isCustomDocumentSize", 1);
    // The cast to float rounds before the truncation to int: 8.2 is held as about 8.1999998, and
    // the product 8199.9998 becomes 8200 as a float but would be cut to 8199 as a double.
    scanSettingDict_.set("CustomWidth", static_cast<int>(static_cast<float>(cWidth * kThousandths)));
    scanSettingDict_.set("CustomHeight", static_cast<int>(static_cast<float>(cHeight * kThousandths)));
    form_.sheetShown = false;
    return;
  }
  cWidth = kFallbackCustomWidth;
  cHeight = kFallbackCustomHeight;
  const bool mm = form_.customUnit == 1;
  const double f = mm ? kMillimetresPerInch / kThousandths : 1 / kThousandths;
  form_.customWidthField = twoDecimals(mm ? cWidth * kMillimetresPerInch : cWidth);
  form_.customHeightField = twoDecimals(mm ? cHeight * kMillimetresPerInch : cHeight);
  // The values go in as least height, greatest height, least width, greatest width, an order each
  // translation has to follow.
  DsAlert::run({"", formatted(suite::ui::localizedString("Alert_Scan_Custom_Size_Err"),
                              {r.minHeight * f, r.maxHeight * f, r.minWidth * f, r.maxWidth * f}),
                {"OK_BUTTON"}});
}

void DsScanSettingController::sliderChanged(int which) {
  if (which == 3) compValue = static_cast<int>(std::lround(form_.jpegQuality * kQualitySteps));
  updateUIStatus();
  redrawSample();
}

void DsScanSettingController::checkBoxActions() { updateUIStatus(); }

void DsScanSettingController::setTWAINOrNONUI() { updateUIStatus(); }

void DsScanSettingController::saveASTypeChanged() {
  if (form_.saveType == DsScanPrefs::kJPEG) {
    form_.jpegQuality = kDefaultJPEGQuality;
    compValue = static_cast<int>(std::lround(kDefaultJPEGQuality * kQualitySteps));
  } else if (form_.saveType == DsScanPrefs::kTIFF) {
    form_.tiffComp = 0;
    compValue = 0;
  }
  updateUIStatus();
}

// Pads to three digits and never shortens: "7" becomes "007", "1234" stays. The size test also
// keeps the unsigned subtraction from wrapping.
std::string DsScanSettingController::changeToDefaultLengthString(const std::string& text) {
  return text.size() < 3 ? std::string(3 - text.size(), '0') + text : text;
}

std::string DsScanSettingController::adjustPrefixNumber(int number) {
  return changeToDefaultLengthString(std::to_string(number));
}

// Fields 0 to 2 go on to the redraw, where updateUIStatus() replaces the typed text with the
// clamped number; the others return early and leave the sample alone.
void DsScanSettingController::controlTextDidChange(int field) {
  switch (field) {
    case 0: form_.brightness = std::clamp(toInt(form_.brightnessField), kBrightnessMin, kBrightnessMax); break;
    case 1: form_.contrast = std::clamp(toInt(form_.contrastField), kContrastMin, kContrastMax); break;
    case 2: form_.threshold = std::clamp(toInt(form_.thresholdField), kThresholdMin, kThresholdMax); break;
    case 3:
      if (form_.prefix.find('/') != std::string::npos) {
        DsAlert::runOK("WrongFileNameAlertMessage2");
        form_.prefix = scanSettingDict_.string("PrefixName");
      }
      return;
    case 4: {
      const int n = std::clamp(toInt(form_.prefixNumber), 0, kPrefixNumberMax);
      form_.prefixNumber = changeToDefaultLengthString(std::to_string(n));
      form_.stepper = curNumberStepperValue = n;
      return;
    }
    case 5:
      cWidth = std::strtof(form_.customWidthField.c_str(), nullptr);
      if (form_.customUnit == 1) cWidth = static_cast<float>(cWidth / kMillimetresPerInch);
      return;
    case 6:
      cHeight = std::strtof(form_.customHeightField.c_str(), nullptr);
      if (form_.customUnit == 1) cHeight = static_cast<float>(cHeight / kMillimetresPerInch);
      return;
    default: return;
  }
  redrawSample();
  updateUIStatus();
}

// Takes only the direction from the stepper and counts from the number in the field: with "041"
// and the stepper going from 41 to 42, the field becomes "042". At 0 and at kPrefixNumberMax the
// number stays put.
void DsScanSettingController::prefixNumberStepperAction() {
  const int moved = form_.stepper;
  // A jump of exactly kStepperWrap is taken as the stepper running round its end, so it is set
  // back to the field's number.
  if (std::abs(moved - curNumberStepperValue) == kStepperWrap) {
    form_.stepper = std::clamp(toInt(form_.prefixNumber), 0, kPrefixNumberMax);
    return;
  }
  int n = std::clamp(toInt(form_.prefixNumber), 0, kPrefixNumberMax);
  if (moved > curNumberStepperValue) n = std::min(n + 1, kPrefixNumberMax);
  else if (moved < curNumberStepperValue) n = std::max(n - 1, 0);
  form_.prefixNumber = adjustPrefixNumber(n);
  form_.stepper = curNumberStepperValue = n;
}

bool DsScanSettingController::OKAction() {
  // A leading dot is tested first, so ".a/b" gets the message for the dot. Either refusal restores
  // the stored prefix and returns before anything is written.
  const char* refusal = !form_.prefix.empty() && form_.prefix.front() == '.' ? "WrongFileNameAlertMessage"
                        : form_.prefix.find('/') != std::string::npos        ? "WrongFileNameAlertMessage2"
                                                                              : nullptr;
  if (refusal) {
    DsAlert::runOK(refusal);
    form_.prefix = scanSettingDict_.string("PrefixName");
    return false;
  }
  writeScanSettings();
  return true;
}

void DsScanSettingController::writeScanSettings() {
  if (!scanController_) return;
  plist::Dict& d = scanSettingDict_;
  d.set("scanType", form_.scanType);
  d.set("scanMode", form_.scanMode);
  auto& state = DsScanSizeState::shared();
  state.CurTypeIndex = form_.scanType;
  state.CurSizeIndex = form_.scanSize;
  scanController_->WriteCurChangeToFile(state.CurTypeIndex, state.CurSizeIndex);
  d.set("scanSize", form_.scanSize);
  d.set("scanResolution", form_.scanResolution);
  d.set("isTWAINUI", form_.isTWAINUI ? 1 : 0);
  d.set("isFeeder", form_.isFeeder ? 1 : 0);
  d.set("isDuplexScan", form_.isDuplexScan ? 1 : 0);
  d.set("isMatchOrientation", form_.isMatchOrientation ? 1 : 0);
  d.set("isDescreen", form_.isDescreen ? 1 : 0);
  // For the other formats CompValue keeps its former number, which the next read clamps to the
  // JPEG range.
  if (form_.saveType == DsScanPrefs::kJPEG) d.set("CompValue", static_cast<int>(std::lround(form_.jpegQuality * kQualitySteps)));
  else if (form_.saveType == DsScanPrefs::kTIFF) d.set("CompValue", form_.tiffComp);
  d.set("AutoCropIndex", form_.autoCrop);
  d.set("isSkewImage", form_.isSkewImage ? 1 : 0);
  d.set("Brightness", form_.brightness);
  d.set("Contrast", form_.contrast);
  d.set("Threshold", form_.threshold);
  d.set("PrefixName", form_.prefix);
  d.set("PrefixNumber", form_.prefixNumber);
  d.set("savedType", form_.saveType);
  d.set("savedDestination", form_.destination);
  // Derived anew from the menu position, so a flag set earlier by the sheet does not outlive a
  // later choice of another size.
  d.set("isCustomDocumentSize", form_.scanSize == lastSizePosition() ? 1 : 0);
  d.set("CustomWidth", static_cast<int>(static_cast<float>(cWidth * kThousandths)));
  d.set("CustomHeight", static_cast<int>(static_cast<float>(cHeight * kThousandths)));
  // Keys that the dialog does not set are written back as they were read.
  plist::writeFile(DsEnvironment::defaultDsEnvironment().dsScanPrefsFile(), plist::Value(d));
}
