// Printing the selected files through the print plug-in ("print.framework"),
// loaded at the moment of printing and let go afterwards. A missing or
// unloadable plug-in makes printing do nothing; a job that fails is an alert
// with the plug-in's reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

class DsPrintManager {
 public:
  static DsPrintManager& defaultPrintManager();

  // Prints with the default settings and the plug-in's own dialogs.
  void printFiles(const std::vector<std::string>& paths);
  // Prints with the settings stored in the file (defaults without one) and,
  // when `atomically`, stores the settings used back in that file.
  void printFiles(const std::vector<std::string>& paths, const std::optional<std::string>& withSetting,
                  bool atomically);
  // The print command of the window and the palette: prints the files the
  // printer takes; when some are left out, only after the user chose to
  // continue with the others; with none printable, nothing and no question.
  void printAcceptedFiles(const std::vector<std::string>& paths);
  // The settings file the plain printFiles(paths) uses (none: the plug-in's
  // defaults and dialogs). Its "OutputFile" prints into a PDF file.
  void setPrintSettingFile(std::optional<std::string> path) { printSettingFile_ = std::move(path); }
  // The page setup dialog.
  void runLayout();

  // Where the plug-in is looked for (the bundle path "print.framework").
  static std::string frameworkPath();

 private:
  DsPrintManager() = default;
  std::optional<std::string> printSettingFile_;
};
