// Trigly's utility object: the settings-folder tree with the defaults the
// first run installs and the path repair of every start, the scanner library
// and the print plug-in, images to PDF, the recognition languages and small
// services (numbered names, the temporary scan folder, the default mail
// program). Without state of its own; one process-wide instance.
#pragma once

#include "libs/scanhost/FKEntryPoints.h"
#include "platform/imageio/ImageIO.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The print plug-in's entry points (lib/libprint.so), looked up by name.
struct SWPrintFramework {
  using Job = void;
  Job* (*initWithContentsOfFile)(const char*) = nullptr;
  int (*doPrintController)(Job*, const char* const*, int) = nullptr;
  int (*writeDsPrintInfoOfFile)(Job*, const char*) = nullptr;
  int (*doPageSetup)(Job*) = nullptr;
  void (*release)(Job*) = nullptr;
};

// One installed recognition language: its localised name and identifier.
struct SWLanguage {
  std::string LanName;
  int LanID = 0;
  bool operator==(const SWLanguage&) const = default;
};

// One image to put into PDF: its file and resolution.
struct SWPDFEntry {
  std::string filePath;
  double w_dpi = 0;
  double h_dpi = 0;
};

class Utility {
 public:
  // Project action types ("TypeID").
  enum ActionType : int { kAppAction = 0, kFolderAction = 1, kEmailAction = 2, kPrinterAction = 3 };
  // What a program path reads when the desktop has no program for it.
  static constexpr const char* kNoApplication = "None";
  // Content types whose default programs stand for the image viewer and the mail program.
  static constexpr const char* kImageViewerType = "image/jpeg";
  static constexpr const char* kMailType = "message/rfc822";
  // The resolution both sides take when a side has none.
  static constexpr double kFallbackDPI = 150;

  // What the object asks of its surroundings (tests replace them).
  struct Hooks {
    // The desktop's default program for a content type (a desktop entry's path).
    std::function<std::optional<std::string>(const std::string& contentType)> defaultApplication;
    // An alert with an empty title, one message key and "OK_BUTTON".
    std::function<void(const std::string& key)> alert;
    std::function<void()> bringToFront;
    // Where the recognition data lives (the engine's data folder).
    std::string ocrDataFolder;
  };

  static Utility& defaultUtility();
  Utility();
  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  const Hooks& hooks() const { return hooks_; }

  // ---- the settings tree ----
  // A folder of the string table, relative to the Preferences folder ("~" expands).
  std::string folderPathForKey(std::string_view key) const;
  std::string dossimoPreferences() const;
  std::string dsFolderPath() const;
  std::string triglyFolderPath() const;
  std::string editionFolder() const;
  std::string projectsFolder() const;
  std::string scanCapFile() const;
  std::string tempScanFolderPath() const;
  // ~/Documents/My Dossimo: the default save folder of application and e-mail projects.
  static std::string defaultSaveFolder();
  // share/Trigly/<CurrentLanguage>: ScanCap.plist and Projects as installed.
  std::string defaultsFolder() const;

  void checkScanSettingPlistFile();
  void AdjustSettingForfirstRun(const std::string& projectsFolder);
  void resfreshDefaultSetting();
  // The project folders of a Projects folder, names beginning with "." left out, in name order.
  static std::vector<std::string> projectFolders(const std::string& projectsFolder);

  // ---- libraries ----
  bool loadFeedcoreLib();
  void releaseFeedcore();
  // The scanner library's entry points while it is open.
  std::optional<scanhost::FKEntryPoints> feedcore() const;
  bool loadPrinterFramework();
  // Never unloads: answers whether the plug-in is there, loading it when needed.
  bool unloadPrinterFramework();
  // The plug-in's entry points once loaded (nothing before).
  const SWPrintFramework* printFramework() const;

  // ---- programs ----
  // The desktop's default mail program; "" when there is none.
  std::string currentSystemDefaultMail() const;
  // The desktop's default program for JPEG pictures; "" when there is none.
  std::string defaultImageApplication() const;

  // ---- files ----
  // The temporary scan folder, created when missing; "" when it cannot be.
  std::string getTempFolder() const;
  static std::string getUniqueName(const std::string& path);
  // 'JPEG', 'TIFF', 'PICT', 'BMP ', 'PNG ', 'HTML', 'XML ', 'RTF ', 'RTFD', 'PDF ', 'W8BN' or 0.
  static std::uint32_t getFileTypeByExtension(const std::string& path);
  static bool isImageFileType(std::uint32_t type);
  static std::string savedImageType(int saveFormat);

  // The first image of the source as a one-page PDF, read back sound: 1, or
  // -1 on failure (the errno of a failed write in `errnoValue` when it holds 0).
  static int convertAndSaveImage(const std::string& source, const std::string& dest, const std::string& type,
                                 double dpiWidth, double dpiHeight, int* errnoValue = nullptr);
  // The PDFs written, each read back sound with all its pages. Entries whose
  // file is missing or no image are skipped. One PDF for all (multiPDF
  // false): the pages are made in a folder of the conversion's own and
  // joined into `dest`, which is made only when it holds every image. Every
  // existing file that no written PDF holds is named in `failed`. The
  // images are never removed here: that is for whoever knows they are held.
  // The errno of the first failed write goes to `errnoValue`.
  std::vector<std::string> convertFilesToPDF(const std::vector<SWPDFEntry>& entries, const std::string& dest,
                                             int pageSize, bool multiPDF, std::vector<std::string>* failed = nullptr,
                                             int* errnoValue = nullptr);
  // Every page of every PDF that opens, in order, into `dest` ("~" expands),
  // read back sound; false when nothing sound was written.
  static bool mergeAllDocumentsToOnePDF(const std::vector<std::string>& paths, const std::string& dest,
                                        int* errnoValue = nullptr);
  // An 8-bit grey picture cut at the threshold (0..1); nothing for any other picture.
  static std::optional<suite::imageio::Bitmap> convertImageToBW(const std::string& path, float threshold);

  // ---- languages ----
  std::vector<SWLanguage> ocrLanguageList() const;
  int currentSystemLanguageID() const;
  // The LanID of a list position (English for a position the list lacks).
  int LanguageIDWithIndex(int index) const;
  // The position of a LanID in the list; 0 when it is not there.
  int indexWithLanguageID(int languageID) const;
  // Whether the first preferred language is "en-US".
  bool checkLanguage() const;

  // ---- the rest ----
  std::string currentVolumesPath() const;
  std::string loadCurrentDeviceName() const;
  bool saveCurrentDeviceName(const std::string& name) const;
  bool setTriglyToFront() const;

 private:
  void repairProject(const std::string& projectFolder);
  Hooks hooks_;
};
