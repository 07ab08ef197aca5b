// How a project delivers its files: open them with an application, show them
// in the file manager, attach them to a new message, or print them. Each
// project holds one action made from its ActionSetting.plist.
#pragma once

#include "platform/plist/Plist.h"

#include <memory>
#include <string>
#include <vector>

class SWAction {
 public:
  virtual ~SWAction() = default;
  virtual int typeID() const = 0;
  // Delivers the files (never called with none). Answers what was
  // delivered: the pages printed for the printer action (0 when none, -1 on
  // failure), 1 or 0 for the others.
  virtual int execute(const std::vector<std::string>& paths) = 0;
  virtual void makeSetting(suite::plist::Dict& d) const = 0;
  // Writes the action's keys, atomically.
  bool saveSettingToFile(const std::string& path) const;
  virtual std::unique_ptr<SWAction> clone() const = 0;
  // Same type and the same settings.
  virtual bool isEqualtoAction(const SWAction& other) const = 0;
};

// Type 0: each file opened with the application of a desktop entry.
class SWAppAction : public SWAction {
 public:
  SWAppAction();
  explicit SWAppAction(const suite::plist::Dict& d);
  int typeID() const override { return 0; }
  int execute(const std::vector<std::string>& paths) override;
  void makeSetting(suite::plist::Dict& d) const override;
  std::unique_ptr<SWAction> clone() const override { return std::make_unique<SWAppAction>(*this); }
  bool isEqualtoAction(const SWAction& other) const override;
  void setSetting(const std::string& actionSettingFile);
  const std::string& appPath() const { return appPath_; }
  void setAppPath(std::string p) { appPath_ = std::move(p); }

 private:
  std::string appPath_;
};

// Type 1: the first file shown in the file manager.
class SWFolderAction : public SWAction {
 public:
  SWFolderAction();
  explicit SWFolderAction(const suite::plist::Dict& d);
  int typeID() const override { return 1; }
  int execute(const std::vector<std::string>& paths) override;
  void makeSetting(suite::plist::Dict& d) const override;
  std::unique_ptr<SWAction> clone() const override { return std::make_unique<SWFolderAction>(*this); }
  bool isEqualtoAction(const SWAction& other) const override;
  void setSetting(const std::string& actionSettingFile);
  const std::string& folderPath() const { return folderPath_; }
  void setFolderPath(std::string p) { folderPath_ = std::move(p); }
  int isOpenFolder() const { return isOpenFolder_; }
  void setOpenFolder(int v) { isOpenFolder_ = v; }

 private:
  std::string folderPath_;
  int isOpenFolder_ = 0;
};

// Type 2: a new message in the desktop's mail program with every file attached.
class SWEmailAction : public SWAction {
 public:
  SWEmailAction();
  explicit SWEmailAction(const suite::plist::Dict& d);
  int typeID() const override { return 2; }
  int execute(const std::vector<std::string>& paths) override;
  void makeSetting(suite::plist::Dict& d) const override;
  std::unique_ptr<SWAction> clone() const override { return std::make_unique<SWEmailAction>(*this); }
  bool isEqualtoAction(const SWAction& other) const override;
  const std::string& appPath() const { return appPath_; }
  void setAppPath(std::string p) { appPath_ = std::move(p); }

 private:
  std::string appPath_;
};

// Type 3: every file printed through the print plug-in with the project's
// PrinterSetting.plist.
class SWPrinterAction : public SWAction {
 public:
  static constexpr const char* kSettingName = "PrinterSetting.plist";
  int typeID() const override { return 3; }
  int execute(const std::vector<std::string>& paths) override;
  void makeSetting(suite::plist::Dict& d) const override;
  std::unique_ptr<SWAction> clone() const override { return std::make_unique<SWPrinterAction>(*this); }
  bool isEqualtoAction(const SWAction& other) const override { return other.typeID() == typeID(); }
  const std::string& printerName() const { return printerName_; }
  void setPrinterName(std::string n) { printerName_ = std::move(n); }
  const std::string& pageSettingPath() const { return pageSettingPath_; }
  void setPageSetting(std::string folder) { pageSettingPath_ = std::move(folder); }

 private:
  std::string printerName_;
  std::string pageSettingPath_;
};

class SWActionFactory {
 public:
  static SWActionFactory& shareActionFactory();
  // The action of the file's "TypeID"; nothing for another type or an unreadable file.
  std::unique_ptr<SWAction> createActionWithFile(const std::string& actionSettingFile) const;
  std::unique_ptr<SWAction> createActionWithType(int type) const;
};

// Whether a path names a desktop entry file (the only kind of program a
// project starts: never a script or an executable).
bool isDesktopEntry(const std::string& path);
