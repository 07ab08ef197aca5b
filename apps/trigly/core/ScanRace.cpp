/*
 * Turns a project's settings file into a ScanRace and back. Reading brings each number into its
 * range and fills in missing texts, so a record just read can be used without further checks. Both
 * ways of writing build their text with scanSettingXml and compare it with the content already
 * stored, so unchanged settings cause no write. The constructor and the direct write first settle
 * the shared SettingsWriter, while the write behind asks it for content still to come.
 */
#include "apps/trigly/core/ScanRace.h"

#include "apps/trigly/core/SettingsWriter.h"
#include "apps/trigly/core/Utility.h"
#include "libs/scanhost/ScanTables.h"
#include "libs/scanhost/SettingsFile.h"
#include "platform/files/Files.h"
#include "platform/plist/Plist.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace plist = suite::plist;
namespace files = suite::files;

namespace {

// Clamps in 64 bits before narrowing, so 5000000000 ends at hi instead of wrapping. A missing key
// counts as 0 and is then clamped like any other value.
int clampedInt(const plist::Dict& d, const char* key, int lo, int hi) {
  return static_cast<int>(std::clamp<std::int64_t>(d.integer(key, 0), lo, hi));
}

// Any nonzero number becomes 1, so a file holding 5 and one holding 1 give records that compare
// equal.
int flagOf(const plist::Dict& d, const char* key) { return d.integer(key, 0) != 0 ? 1 : 0; }

}  // namespace

std::string ScanRace::expandedFolder(const std::string& stored) {
  if (stored == "~") return files::homeFolder();
  if (stored.rfind("~/", 0) == 0) return files::joinPath(files::homeFolder(), stored.substr(2));
  // "Scans" and "~name/Scans" both end here; the constructor answers the empty result with the
  // default folder.
  if (stored.empty() || stored.front() != '/') return {};
  return stored;
}

// The installed copy is found by the last two parts of the path: for
// ".../Invoices/ScanSetting.plist" it is "Projects/Invoices/ScanSetting.plist" in the defaults
// folder.
ScanRace::ScanRace(const std::string& scanSettingFile) {
  // A damaged file is put aside and the project's settings as installed
  // take its place, so it never scans with (and later saves) zeros.
  const std::string installed = files::joinPath(
      files::joinPath(Utility::defaultUtility().defaultsFolder(), "Projects"),
      files::joinPath(files::fileName(files::parentPath(scanSettingFile)), files::fileName(scanSettingFile)));
  // What the program stored last, also when it is still being written.
  SettingsWriter::shared().settle();
  // Without any settings to read, the empty dictionary makes each value below take its default.
  const plist::Dict d = scanhost::readSettingsFile(scanSettingFile, installed).settings.value_or(plist::Dict{});
  // Every index is brought into its table before anything reads a table with it.
  scanType = clampedInt(d, "ScanType", 0, scanhost::kDocumentTypeCount - 1);
  scanMode = clampedInt(d, "ScanMode", 0, scanhost::kColourModeCount - 1);
  scanSizeIndex = clampedInt(d, "ScanSize", 0, scanhost::kSizeMenuLength);
  scanResolution = clampedInt(d, "ScanResolution", 0, scanhost::kResolutionCount - 1);
  autoCropIndex = clampedInt(d, "AutoCropIndex", 0, kAutoCropMax);
  isCustomSize = flagOf(d, "CustomSize");
  customUnit = clampedInt(d, "CustomUnit", 0, 1);
  customHeight = clampedInt(d, "CustomHeight", 0, scanhost::kMaxCustomSide);
  customWidth = clampedInt(d, "CustomWidth", 0, scanhost::kMaxCustomSide);
  isShowNoneUI = flagOf(d, "isNoneUI");
  isFeeder = flagOf(d, "isFeeder");
  isDuplexScan = flagOf(d, "isDuplexScan");
  isDuplexMatchScan = flagOf(d, "isMatchOrientation");
  isDeskew = flagOf(d, "isDeskew");
  isDescreen = flagOf(d, "isDescreen");
  brightness = clampedInt(d, "ScanBrightness", scanhost::kSliderMin, scanhost::kSliderMax);
  contrast = clampedInt(d, "ScanContrast", scanhost::kSliderMin, scanhost::kSliderMax);
  threshold = clampedInt(d, "ScanThreshold", 0, scanhost::kThresholdMax);
  compValue = clampedInt(d, "CompValue", 0, scanhost::kThresholdMax);
  saveFormat = clampedInt(d, "SaveFormat", 0, kSaveFormatMax);
  savePath = expandedFolder(d.string("SavePath"));
  if (savePath.empty()) savePath = files::joinPath(files::documentsFolder(), kDefaultFolderName);
  // Tests for the key and not for an empty text, so a prefix the user has emptied stays empty and
  // only an absent one becomes the default.
  prefixName = d.contains("ScanPrefixName") ? d.string("ScanPrefixName") : kDefaultPrefixName;
  prefixNumber = d.contains("ScanPrefixNumber") ? d.string("ScanPrefixNumber") : kDefaultPrefixNumber;
}

// The keys must match those the constructor reads. savePath goes out as held in memory, so a file
// that stored "~/Scans" gets the full path at its next write.
std::string ScanRace::scanSettingXml() const {
  plist::Dict d;
  const std::pair<const char*, int> numbers[] = {
      {"ScanType", scanType},         {"ScanMode", scanMode},           {"ScanSize", scanSizeIndex},
      {"ScanResolution", scanResolution}, {"AutoCropIndex", autoCropIndex}, {"CustomSize", isCustomSize},
      {"CustomUnit", customUnit},     {"CustomHeight", customHeight},   {"CustomWidth", customWidth},
      {"isNoneUI", isShowNoneUI},     {"isFeeder", isFeeder},           {"isDuplexScan", isDuplexScan},
      {"isMatchOrientation", isDuplexMatchScan}, {"isDeskew", isDeskew}, {"isDescreen", isDescreen},
      {"ScanBrightness", brightness}, {"ScanContrast", contrast},       {"ScanThreshold", threshold},
      {"CompValue", compValue},       {"SaveFormat", saveFormat}};
  for (const auto& [key, value] : numbers) d.set(key, value);
  d.set("SavePath", savePath);
  d.set("ScanPrefixName", prefixName);
  d.set("ScanPrefixNumber", prefixNumber);
  return plist::toXml(plist::Value(d));
}

bool ScanRace::writeScanSettingToFile(const std::string& path) const {
  // A write behind still to come would land after this one.
  SettingsWriter::shared().settle();
  const std::string xml = scanSettingXml();
  // A file that holds these settings already is left as it is.
  std::string stored;
  // A file that cannot be read counts as different and is written.
  if (files::readFile(path, stored) == noErr && stored == xml) return true;
  return files::writeFileAtomically(path, xml) == noErr;
}

void ScanRace::storeScanSettingBehind(const std::string& path) const {
  // Every run's start stores each project's size position, nearly always
  // the one its file already holds: such a file is left as it is.
  std::string xml = scanSettingXml();
  SettingsWriter& writer = SettingsWriter::shared();
  // Content still to come outranks the disk, which it is about to replace. With A on the disk and
  // B waiting, storing A must queue a write; compared with the disk alone it would be skipped and
  // B would land last.
  std::optional<std::string> stored = writer.coming(path);
  if (!stored) {
    std::string onDisk;
    if (files::readFile(path, onDisk) == noErr) stored = std::move(onDisk);
  }
  // With nothing waiting and no readable file, `stored` is empty and the write goes ahead.
  if (stored && *stored == xml) return;
  writer.write(path, std::move(xml));
}

// The two arrays must list the same members in the same order, since they are compared by
// position; a new setting has to be added to both. isCustomSize is among them, so past that test
// it is equal on both sides and looking at this record's own is enough.
bool ScanRace::isEqualtoScanRace(const ScanRace& o) const {
  const int mine[] = {scanMode,     scanType,     scanSizeIndex, scanResolution, autoCropIndex,
                      isShowNoneUI, isFeeder,     isDuplexScan,  isDuplexMatchScan, isDescreen,
                      isDeskew,     brightness,   contrast,      threshold,      isCustomSize};
  const int theirs[] = {o.scanMode,     o.scanType,   o.scanSizeIndex, o.scanResolution, o.autoCropIndex,
                        o.isShowNoneUI, o.isFeeder,   o.isDuplexScan,  o.isDuplexMatchScan, o.isDescreen,
                        o.isDeskew,     o.brightness, o.contrast,      o.threshold,      o.isCustomSize};
  if (!std::equal(std::begin(mine), std::end(mine), std::begin(theirs))) return false;
  // The custom dimensions count only while the custom size is used.
  if (isCustomSize == 1 &&
      (customHeight != o.customHeight || customWidth != o.customWidth || customUnit != o.customUnit))
    return false;
  return saveFormat == o.saveFormat && compValue == o.compValue && savePath == o.savePath &&
         prefixName == o.prefixName && prefixNumber == o.prefixNumber;
}
