#include "apps/vistrel/core/VtSmallWindows.h"

#include "platform/events/Log.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace plist = suite::plist;

namespace {

constexpr const char* kSmallWindowSettingFile = "/VistrelSetting.plist";

// The settings as a dictionary; `ok` tells whether the file could be read.
plist::Dict readSettings(const std::string& file, plist::Status* status = nullptr) {
  plist::Value root;
  const plist::Status s = plist::readFile(file, root);
  if (status) *status = s;
  if (s != plist::Status::ok) return {};
  if (const auto* d = root.get<plist::Dict>()) return *d;
  if (status) *status = plist::Status::malformed;
  return {};
}

}  // namespace

VtTabViewFrame VtTabView::adjustSelfSize(bool pageStripHidden, double winWidth) {
  const double left = pageStripHidden ? kLeftWithoutStrip : kLeftWithStrip;
  return {left, winWidth - left};
}

std::vector<double> VtSplitView::dividerTiles(double bottom, double top, double imageHeight) {
  std::vector<double> tiles;
  if (!(imageHeight > 0) || !std::isfinite(bottom) || !std::isfinite(top)) return tiles;
  for (double y = bottom; y < top; y = std::floor(y + imageHeight)) {
    tiles.push_back(y);
    // A tile shorter than a pixel would never move the floor on.
    if (std::floor(y + imageHeight) <= y) break;
  }
  return tiles;
}

void VtSavePanel::setFieldName(suite::ui::PanelRequest& panel, const std::optional<std::string>& name) {
  if (name) panel.fileName = *name;
}

// ---- the alert ---------------------------------------------------------------------------------

void VtAlertController::shwoAlertWindow(const std::string&, const std::string& textContent) {
  setAlertTextField(textContent);
  const int answer = suite::ui::runAlert(suite::ui::makeAlert(" ", textContent, "OK", "Cancel", "DonotSave"));
  switch (answer) {
    case suite::ui::NSAlertDefaultReturn: alertButtonAction(okButton); break;
    case suite::ui::NSAlertAlternateReturn: alertButtonAction(cancelButton); break;
    case suite::ui::NSAlertOtherReturn: alertButtonAction(donotSaveButton); break;
    default: break;
  }
}

void VtAlertController::alertButtonAction(int button) {
  if (button == okButton || button == cancelButton || button == donotSaveButton) vtButtonType_ = button;
}

// ---- PDF options -------------------------------------------------------------------------------

VtSavePDFOptionController::VtSavePDFOptionController(std::string settingsFolder, std::string dsPreferenceFile)
    : settingFile_(std::move(settingsFolder) + kSmallWindowSettingFile), dsPreferenceFile_(std::move(dsPreferenceFile)) {}

void VtSavePDFOptionController::showPDFOptionDialog() {
  setUIStatus();
  if (runModal) runModal(*this);
}

void VtSavePDFOptionController::setUIStatus() {
  lanArray_ = ocrLanguageList ? ocrLanguageList() : std::vector<VtLanguageRecord>{};
  const plist::Dict settings = readSettings(settingFile_);
  saveDocAsPopButton = 0;
  saveDocAsEnabled = false;
  saveDocSizePopButton = static_cast<int>(settings.integer("saveDocumentSize"));
  ocrOptionPopButton = static_cast<int>(settings.integer("ocrOption"));
  const int stored = static_cast<int>(settings.integer("ocrLanguage"));
  const auto match = std::find_if(lanArray_.begin(), lanArray_.end(), [&](const auto& r) { return r.lanID == stored; });
  ocrLanguagePopButton = match == lanArray_.end() ? 0 : static_cast<int>(match - lanArray_.begin());
  ocrOptionPopButtonChanged(ocrOptionPopButton);
}

void VtSavePDFOptionController::ocrOptionPopButtonChanged(int index) {
  ocrOptionPopButton = index;
  ocrLanguageEnabled = index != 0;
}

void VtSavePDFOptionController::okOrCancelButtonAction(bool ok) {
  if (!ok) return;
  const bool haveLanguage = ocrLanguagePopButton >= 0 && ocrLanguagePopButton < static_cast<int>(lanArray_.size());
  const int lanID = haveLanguage ? lanArray_[static_cast<std::size_t>(ocrLanguagePopButton)].lanID : 0;
  plist::Status status{};
  plist::Dict settings = readSettings(settingFile_, &status);
  if (status == plist::Status::ok) {
    settings.set("saveDocumentAs", plist::Value(saveDocAsPopButton));
    settings.set("saveDocumentSize", plist::Value(saveDocSizePopButton));
    settings.set("ocrOption", plist::Value(ocrOptionPopButton));
    if (haveLanguage) settings.set("ocrLanguage", plist::Value(lanID));
    plist::writeFile(settingFile_, plist::Value(settings));
  }
  if (!haveLanguage) return;
  // The main application's whole preferences live in that file: it is made
  // only when missing, and a damaged one is left as it is.
  plist::Dict prefs = readSettings(dsPreferenceFile_, &status);
  if (status == plist::Status::ok || status == plist::Status::missing) {
    prefs.set("ocrLanguage", plist::Value(lanID));
    plist::writeFile(dsPreferenceFile_, plist::Value(prefs));
  } else {
    suite::events::logLine("Vistrel: " + dsPreferenceFile_ + " cannot be read; its \"ocrLanguage\" is left as it was");
  }
}

// ---- annotation saving -------------------------------------------------------------------------

VtSaveAnnotationSettingController::VtSaveAnnotationSettingController(std::string settingsFolder)
    : settingFile_(std::move(settingsFolder) + kSmallWindowSettingFile) {}

void VtSaveAnnotationSettingController::showSaveAnnotationSettingDialog() {
  readSettingsAndUpdateToUI();
  if (runModal) runModal(*this);
}

void VtSaveAnnotationSettingController::readSettingsAndUpdateToUI() {
  const plist::Dict settings = readSettings(settingFile_);
  const plist::Dict* anno = settings.dict("saveAnnoSetting");
  selectedRow = anno ? static_cast<int>(anno->integer(saveAnnoSettingType_ == forImage ? "forImage" : "forPDF")) : 0;
}

void VtSaveAnnotationSettingController::okOrCancelAction(bool ok) {
  if (ok) writeSettings();
}

void VtSaveAnnotationSettingController::writeSettings() {
  plist::Status status{};
  plist::Dict settings = readSettings(settingFile_, &status);
  if (status != plist::Status::ok) return;
  plist::Dict anno;
  if (const plist::Dict* d = settings.dict("saveAnnoSetting")) anno = *d;
  anno.set(saveAnnoSettingType_ == forImage ? "forImage" : "forPDF", plist::Value(selectedRow));
  settings.set("saveAnnoSetting", plist::Value(anno));
  plist::writeFile(settingFile_, plist::Value(settings));
}

// ---- the recognition language ------------------------------------------------------------------

bool vtWriteOCRLanguage(const std::string& file, int language, bool createWhenMissing) {
  plist::Status status{};
  plist::Dict d = readSettings(file, &status);
  if (status != plist::Status::ok && !(status == plist::Status::missing && createWhenMissing)) {
    if (status != plist::Status::missing) suite::events::logLine("Vistrel: " + file + " cannot be read; left as it is");
    return false;
  }
  d.set("ocrLanguage", plist::Value(language));
  if (status == plist::Status::missing) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  }
  return plist::writeFile(file, plist::Value(d)) == noErr;
}

VtSetOCRLanController::VtSetOCRLanController(std::string settingsFolder, std::string dsPreferenceFile)
    : settingFile_(std::move(settingsFolder) + kSmallWindowSettingFile), dsPreferenceFile_(std::move(dsPreferenceFile)) {}

void VtSetOCRLanController::showSetOCRLanDialog() {
  buildOCRLanList();
  if (runModal) runModal(*this);
}

void VtSetOCRLanController::buildOCRLanList() {
  languageList_.clear();
  if (ocrLanguageList) languageList_ = ocrLanguageList();
  languageIndex_ = static_cast<int>(readSettings(settingFile_).integer("ocrLanguage"));
  selectedRow = languageList_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < languageList_.size(); ++i)
    if (languageList_[i].lanID == languageIndex_) {
      selectedRow = static_cast<int>(i);
      break;
    }
}

std::string VtSetOCRLanController::objectValueForTableColumn(const std::string& identifier, int row) const {
  if (row < 0 || row >= numberOfRowsInTableView()) return {};
  const VtLanguageRecord& r = languageList_[static_cast<std::size_t>(row)];
  if (identifier == "LanName") return r.lanName;
  if (identifier == "LanID") return std::to_string(r.lanID);
  return {};
}

void VtSetOCRLanController::setLanOKOrCancel(bool ok) {
  if (!ok || selectedRow < 0 || selectedRow >= numberOfRowsInTableView()) return;
  languageIndex_ = languageList_[static_cast<std::size_t>(selectedRow)].lanID;
  vtWriteOCRLanguage(settingFile_, languageIndex_, false);
  vtWriteOCRLanguage(dsPreferenceFile_, languageIndex_, true);
}
