// The paper sizes Trigly offers for the current scanner: only the predefined
// sizes that fit its range (the custom size follows them). ScanCap.plist
// keeps per scanner the offered sizes, its range and every project's
// position in the offered list; a new scanner moves the projects to the
// default position.
#pragma once

#include "libs/scanhost/FKEntryPoints.h"
#include "libs/scanhost/ScanTables.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One named paper size, in thousandths of an inch.
struct SWScanSize {
  std::string name;
  float width = 0;
  float height = 0;
};

class SWCapabilityFilter {
 public:
  static constexpr int kMenuLength = scanhost::kPaperSizeCount;
  // The named driver, stored without its length character.
  static constexpr const char* kKorvathName = "Korvath TWAIN";

  // What the filter asks of the program's projects.
  struct Projects {
    std::function<int()> projectCount;
    // The project of the row (and the settings window's working copy) takes
    // the position and stores it in its ScanSetting.plist.
    std::function<void(int row, int position)> setScanSizeIndex;
  };

  static SWCapabilityFilter& defaultCapFilter();

  void setCapFile(std::string path) { capFile_ = std::move(path); }
  const std::string& getSettingFolderPath() const { return capFile_; }
  void setProjects(Projects projects) { projects_ = std::move(projects); }
  // Whether the user's first preferred language is "en-US".
  void setCheckLanguage(std::function<bool()> check) { checkLanguage_ = std::move(check); }

  // What the filter asks the scanner: the current device's name (a length
  // byte, then its characters) and settings, with each question's status.
  struct DeviceAnswer {
    std::int16_t deviceStatus = 0;
    std::array<unsigned char, 256> device{};
    std::int16_t settingStatus = 0;
    FKTWAINSetting setting{};
  };
  // Asks the open library; it touches nothing of the filter, so it may run
  // on the thread that uses the library while the filter stays the main
  // thread's.
  static DeviceAnswer askDevice(const scanhost::FKEntryPoints& fk);

  // The offered sizes (without the custom size); `ok` is false when the
  // device query failed. The scanner library must be open.
  std::vector<SWScanSize> filterScanSizeList(const scanhost::FKEntryPoints& fk, bool& ok);
  // The same over the scanner's answer, asked before.
  std::vector<SWScanSize> filterScanSizeList(const DeviceAnswer& answer, bool& ok);
  // The position of a document type's default size in the offered list.
  int getCurSuiteSize(int type) const;
  // The default position stored for row curRow in every entry; the row's new position.
  int setDefaultProjectSizeIndex();
  void saveCurProjectSizeToCapSetting(int position);
  // A new last row takes the position of row curRow, in every entry.
  void duplicateProjectSizeIndex();
  // Row curRow leaves every entry (its project was deleted).
  void deleteProjectSizeIndex();

  static std::string scanSizeNameByIndex(int index);
  static std::vector<SWScanSize> genaratePredfineScanSizeList();

  const std::vector<int>& sizeArray() const { return sizeArray_; }
  // Minimum width, maximum width, minimum height, maximum height.
  const std::vector<int>& sizeRange() const { return sizeRange_; }
  // The scanner's range as the shared tables hold it.
  scanhost::ScanRange range() const;

  int curDriverIndex = 0;
  int curRow = 0;

 private:
  bool getCurCapabilitySize(const DeviceAnswer& answer, float width[2], float height[2], std::string& name,
                            bool& dsResult);
  bool usLanguage() const { return checkLanguage_ && checkLanguage_(); }
  int projectCount() const { return projects_.projectCount ? std::max(0, projects_.projectCount()) : 0; }

  std::string capFile_;
  Projects projects_;
  std::function<bool()> checkLanguage_;
  std::vector<int> sizeArray_;
  std::vector<int> oldMenu_;
  std::vector<int> sizeRange_{200, 40000, 200, 40000};
  bool changedKorvathSize_ = false;
  bool theDriverConnect_ = false;
};
