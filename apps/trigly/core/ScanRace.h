// One project's scan settings: how to scan and where and how to save the
// pages, read from and written to the project's ScanSetting.plist.
#pragma once

#include <string>

class ScanRace {
 public:
  // Ranges the stored values are kept within when a file is read (the
  // shared ones are scanhost's).
  static constexpr int kAutoCropMax = 3;
  static constexpr int kSaveFormatMax = 10;
  // What a file without them reads.
  static constexpr const char* kDefaultFolderName = "My Dossimo";
  static constexpr const char* kDefaultPrefixName = "Scan";
  static constexpr const char* kDefaultPrefixNumber = "001";

  // A record filled from the file; a file that cannot be read gives a record
  // of missing values (0, and the defaults of the three texts).
  explicit ScanRace(const std::string& scanSettingFile);
  ScanRace() = default;

  // Writes the 23 keys, atomically; false when the file cannot be written.
  bool writeScanSettingToFile(const std::string& path) const;
  // The same through the settings writer (SettingsWriter), the main thread
  // not waiting for the disk; a file that holds them already is left alone.
  void storeScanSettingBehind(const std::string& path) const;
  bool isEqualtoScanRace(const ScanRace& other) const;

  int scanType = 0;
  int scanMode = 0;
  int scanSizeIndex = 0;
  int scanResolution = 0;
  int autoCropIndex = 0;
  int isCustomSize = 0;
  int customUnit = 0;
  int customHeight = 0;
  int customWidth = 0;
  int isShowNoneUI = 0;
  int isFeeder = 0;
  int isDuplexScan = 0;
  int isDuplexMatchScan = 0;
  int isDeskew = 0;
  int isDescreen = 0;
  int brightness = 0;
  int contrast = 0;
  int threshold = 0;
  int compValue = 0;
  int saveFormat = 0;
  std::string savePath;
  std::string prefixName;
  std::string prefixNumber;

  // A stored folder as held in memory: "~" and "~/..." written out with the
  // home folder; a relative path or another user's "~name" is no folder of
  // ours and reads as missing ("").
  static std::string expandedFolder(const std::string& stored);
 private:
  // The file's text for the 23 keys.
  std::string scanSettingXml() const;
};
