// The main application's utility object: file kinds by extension, file
// operations with unique names and the undo trash, paths, volumes and system
// folders, and section key files. It keeps no state that these operations
// read; callers make one where they need it.
//
// Paths are absolute POSIX paths. Where an operation takes "no path" (nil),
// the empty string stands for it.
#pragma once

#include "libs/browserplugins/DsImage.h"
#include "platform/files/MacTypes.h"
#include "platform/plist/Plist.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A recognition language offered to the user: its localised name and id.
struct DsOCRLanguage {
  std::string LanName;
  int LanID = 0;
  bool operator==(const DsOCRLanguage&) const = default;
};

// A four-character type code from its text: DsTypeCode("PDF ").
constexpr OSType DsTypeCode(const char (&code)[5]) {
  return (static_cast<OSType>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<OSType>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<OSType>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<OSType>(static_cast<unsigned char>(code[3]));
}

// YES when some element equals `string`.
bool containsString(const std::vector<std::string>& array, std::string_view string);

class DsUtility {
 public:
  DsUtility() = default;

  // How a long operation tells how far it is (done, total) before each file
  // or page; false stops it.
  using StepProgress = std::function<bool(std::size_t done, std::size_t total)>;

  // ---- Image saving quality ------------------------------------------------
  float qualityValue = 0.8f;
  bool isNeedQualityValue = false;
  void setQualityValue(float value);

  // ---- File kinds, by the extension of the name alone ----------------------
  // The type code of the main table; 0 when the extension is unknown or missing.
  OSType getFileTypeByExtension(std::string_view path) const;
  bool isSupportFile(std::string_view path) const;
  bool ISImageFile(std::string_view path) const;
  // The viewer kinds: what the viewer opens, what may be printed and merged.
  bool isSupportForVistrel(std::string_view path) const;
  bool bePrint(std::string_view path) const;
  bool canMerge(std::string_view path) const;
  bool isOfficeFile(std::string_view path) const;
  bool isIWorkFile(std::string_view path) const;
  // key, numbers, pages and rtfd documents, which are folders on disk.
  bool isSupportedPackageFile(std::string_view path) const;
  // 3 for video, 2 for audio, 1 for anything else.
  int getThumbnailTypeIndexForVideoOrAudio(std::string_view path) const;
  // Not empty and every path an image kind.
  bool canSaveToMultiTIFF(const std::vector<std::string>& paths) const;

  // The format filter's shorter table: 0 for no path, 'OTHE' for anything
  // not listed (no extension included).
  OSType getFileTypeByExtensionForTreeFilter(std::string_view path) const;
  // Filter index 1..11 to its type code; four blanks for any other index.
  OSType getFilterType(int index) const;
  // A path's filter index 1..11; 0 for no path.
  int typeIndexOfFile(std::string_view path) const;

  // YES when the entry is not shown as a document: a folder (links
  // followed), a symbolic link (an alias) or a dot-name (invisible).
  bool shouldHiddenInView(std::string_view path) const;
  // The same for an entry a folder listing named with its readdir kind
  // (d_type): only an unknown kind makes it look at the entry.
  bool shouldHiddenInView(std::string_view path, unsigned char listedKind) const;
  // Full paths of a folder's document entries, in the order the file system
  // lists them; empty when the path is not a folder.
  std::vector<std::string> fileterFolder(std::string_view folder) const;
  // Full paths of a folder's subfolders (package documents excluded).
  std::vector<std::string> findFoldersAtPath(std::string_view folder) const;

  // ---- File operations ------------------------------------------------------
  // The path itself when nothing stands there, else the first free
  // "name_N.ext" (N = 1, 2, ...) in the same folder.
  std::string getUniqueName(std::string_view path) const;
  // The same for folders: "name_N", the extension dropped.
  std::string getUniqueFolderName(std::string_view path) const;

  // Single entries. Move, copy and rename never replace an existing target:
  // they fail and both entries stay as they were.
  bool removeObjAtPath(std::string_view path) const;
  bool moveObjAtPath(std::string_view path, std::string_view toPath) const;
  bool copyObjAtPath(std::string_view path, std::string_view toPath) const;
  // On failure shows "NoWritePermissionMsgForAction".
  bool renameObjAtPath(std::string_view path, std::string_view newPath) const;
  // Moves (flag != 1) or copies (flag 1, under a unique name when taken) a
  // file or package document into a folder; the new path, or nothing.
  std::optional<std::string> moveOneFile(std::string_view path, std::string_view toDestFolder, int flag) const;
  // Moves or copies each entry into the folder under its own name; answers
  // the sources that went. Nothing, after the "DiskFreeSpace.NotEnough"
  // alert (shown on the main thread), when the destination lacks room (a
  // move within one volume needs none). A false from `progress` stops
  // before the next entry; each entry is whole where it went or left.
  std::optional<std::vector<std::string>> moveByPathList(const std::vector<std::string>& paths,
                                                         std::string_view toDirPath,
                                                         const StepProgress& progress = {}) const;
  std::optional<std::vector<std::string>> copyByPathList(const std::vector<std::string>& paths,
                                                         std::string_view toDirPath,
                                                         const StepProgress& progress = {}) const;

  // Volumes are file systems (the same device number).
  bool isPathInSameVolume(std::string_view path, std::string_view dstPath) const;
  bool isListInSameVolume(const std::vector<std::string>& paths, std::string_view dstPath) const;

  // Room for the entries (folders counted by their contents) or the folder,
  // plus a 5 MB margin, on the destination's volume.
  static constexpr double kSpaceMargin = 5242880.0;
  bool compareSpaceSize(const std::vector<std::string>& paths, std::string_view withFolder) const;
  bool compareFolderSpaceSize(std::string_view folder, std::string_view withFolder) const;

  // Bytes free for us on the path's volume; 0 for no path.
  float getDiskFreeSize(std::string_view path) const;
  // The entry's own size; 0 when it cannot be read.
  float getFileSize(std::string_view path) const;
  // Data bytes in a folder tree; a volume's total capacity for a volume.
  float getFolderSize(std::string_view path) const;
  std::uint64_t fastFolderSizeAtFSRef(const FSRef& ref) const;
  // "1.50 GB", "1024.00 MB"; nothing for no path.
  std::optional<std::string> getFreeSize(std::string_view path) const;
  // The text of getFreeSize for a number of bytes.
  static std::string formatFreeSize(float bytes);

  bool fileAllWritable(const std::vector<std::string>& paths) const;
  bool folderIsWritable(std::string_view path) const;

  // Empties the undo trash folder into the desktop Trash and makes it again,
  // empty; answers its path. Entries that cannot go to the desktop Trash stay
  // in the folder: nothing is ever deleted for good here.
  std::string DsTrashFolder() const;
  // Sends every entry of the folder to the desktop Trash; true when all went.
  // An entry whose original place was recorded is listed there under it.
  bool moveDsTrashFilesToSystemTrash(std::string_view folder) const;
  // Remembers, beside an entry just moved into the undo trash, where it was.
  void recordUndoTrashOrigin(std::string_view trashedEntry, std::string_view originalPath) const;

  // The system is always of the newest branch here.
  static bool OSIsBiggerThan105() { return true; }
  static bool OSIsBiggerThan106() { return true; }

  // ---- Document previews -----------------------------------------------------
  // How a preview of a document's first page is asked of the desktop's
  // thumbnail service: the browser installs it when it has loaded the
  // thumbnail framework, and removes it (an empty one) when it lets it go.
  using QuickLookThumbnailer = std::function<DsImagePtr(const std::string& path, DsSize size)>;
  // Answers the previous one.
  static QuickLookThumbnailer setQuickLookThumbnailer(QuickLookThumbnailer thumbnailer);
  // A preview of at most the size, or nothing when the service makes none
  // or no service is installed. Any thread.
  DsImagePtr createThumbnailForOSX5(std::string_view path, DsSize withSize) const;

  // ---- Paths, volumes and system folders -------------------------------------
  // The name of the volume holding "/": "/" itself.
  std::string currentVolumesPath() const;
  // The library path of a file reference: its normalised path.
  std::string fullPathFromRef(FSRef ref) const;
  // The system folders below which nothing may be deleted or used as an inbox.
  std::vector<std::string> systemFolderArray() const;
  // The users' folder, the home folder, the root itself, or a path at or
  // below one of the system folders (compared by whole path components).
  bool isSystemDirectory(std::string_view path) const;
  // YES when the entry is the top of a mounted file system, or does not exist.
  bool isSystemDiskDirectory(std::string_view path) const;

  // Working folders in the settings tree, made when missing; nothing when a
  // file stands in the way.
  std::optional<std::string> getTempFolder() const;
  std::optional<std::string> getMergePDFTempFolder() const;
  void removeMergePDFTmpFolder() const;
  // Removes what one job left in a shared work folder (the temporary folder,
  // the merge folder): each of `paths` that lies inside `folder`, and the
  // job's own subfolder of `folder` that holds it. Other jobs' files stay.
  void removeJobFiles(const std::vector<std::string>& paths, std::string_view folder) const;
  std::string DBPath() const;
  std::string DsSoundsPath() const;

  // Every "/" of a name replaced by ":".
  std::string correctFileName(std::string_view name) const;
  // "file:" + the path with blanks written as "%20".
  std::string transferPath(std::string_view path) const;
  // The entry's name as its folder holds it, matched without regard to case.
  std::string displaypathAtPath(std::string_view path) const;
  // Modification and creation dates as "YYYY-MM-DD hh:mm:ss +zzzz" (local
  // time); nothing when no entry is there.
  std::optional<std::string> getModifyDateTimeInFinder(std::string_view path) const;
  std::optional<std::string> getCreateDateTimeInFinder(std::string_view path) const;
  // When the entry was made: its birth time where the file system keeps one,
  // else its modification time (never the inode's change time, which a
  // rename or chmod moves); nothing when no entry is there.
  std::optional<std::time_t> creationTime(std::string_view path) const;
  // Sorts ascending in place.
  void sortSelectionSetByItemIndex(std::vector<int>& indexes) const;
  void refreshNextID(std::string_view, std::string_view) const {}

  // ---- Image conversion and black-and-white copies ----------------------------
  // What is stored with one written image: its resolution and, for the lossy
  // formats, the compression quality 0..1 when one is set.
  struct ImageSaveProperties {
    double dpiWidth = 0;
    double dpiHeight = 0;
    std::optional<float> quality;
  };
  // The resolution as given; the quality only when isNeedQualityValue is set.
  ImageSaveProperties saveMetaAndOpts(DsSize dpi) const;
  // The same resolution both ways and quality 0.0, always.
  ImageSaveProperties saveMetaAndOpts1(float dpi) const;
  // The image type written for a type number: file to file, and image to file.
  static std::string imageTypeForFileConversion(int savedType);
  static std::string imageTypeForImageConversion(int savedType);
  // The first image of the source file written as the type; a resolution
  // with a zero side becomes 150 x 150. 1 on success, -1 on failure (the
  // destination is then left as it was). When the picture was read but could
  // not be written, `writeError` (when given) takes the reason; a source
  // that cannot be read leaves it empty.
  int convertAndSaveImage(std::string_view sourcePath, std::string_view savedPath, int savedType, DsSize dpi,
                          std::string* writeError = nullptr) const;
  // The image (or, without one, sourceImageRef) written with the second
  // table and saveMetaAndOpts1. 1 or -1.
  int convertAndSaveImage(const DsImage* image, const DsImage* sourceImageRef, std::string_view savedPath, int savedType,
                          float dpi) const;
  // An upright thumbnail whose longer side is the larger of the size's
  // sides (never enlarged); nothing when none can be made.
  DsImagePtr createThumbnailAtPath(std::string_view path, DsSize toSize) const;
  // The first image's dots per inch (integer values); 72 for each value that
  // is missing or not above 0, and for a file that cannot be read.
  DsSize fileResolution(std::string_view path) const;
  // The same facts from the file's metadata: 0 for each missing value.
  DsSize fileResolution_old(std::string_view path) const;
  // Mode 1 writes a 1-bit black-and-white TIFF copy of the image (grey or
  // luminance 128 and up is white). 2 when the source is already 1 bit per
  // pixel (nothing written), 1 otherwise; -1 when the source cannot be read
  // or the copy cannot be written.
  int convertImageToGrayOrBWTIFF(std::string_view sourcePath, std::string_view savedPath, int grayOrBW) const;

  // ---- PDF merge and split, multi-page TIFF and text to PDF --------------------
  // Each answers whether it wrote its result; a destination is replaced
  // only by a complete new file.
  // The long ones tell `progress` (StepProgress) how far they are before
  // each file or page; its false stops them: what the run wrote is removed
  // and a destination that stood there before stays as it was.
  // `writeError` as for convertAndSaveImage: the reason when the PDF was
  // made but could not be written.
  bool convertTextFileToPDF(std::string_view source, std::string_view dest, std::string* writeError = nullptr) const;
  // Save types: 0 pdf, 1 rtf, 2 html, 3 doc, 4 xml, 5 txt, 6 rtfd,
  // 7 webarchive (the extension is appended); any other keeps the
  // destination's own extension.
  bool convertTextFile(std::string_view source, std::string_view toDestFile, int toSaveTypeIndex) const;
  // Images and text documents as one PDF (multiPDF 0) or one PDF per file
  // (dest, then getUniqueName of the previous one); other kinds, PDF files
  // included, are skipped. pageSize is not used. On failure `why` (when
  // given) takes the writer's reason, empty when it gave none.
  bool convertFilesToPDF(const std::vector<std::string>& paths, std::string_view dest, int pageSize,
                         int multiPDF, const StepProgress& progress = {}, std::string* why = nullptr) const;
  // The pages of every PDF, in order, into dest; later files that are no
  // PDF are skipped. false, and nothing written, when the first fails
  // (`why` then takes the reason).
  bool mergeAllDocumentsToOnePDF(const std::vector<std::string>& paths, std::string_view destFile,
                                 std::string* why = nullptr) const;
  // Merges a selection of documents of any kind into one PDF. With
  // recognition on in the PDF options the selection goes to the OCR helper
  // and nothing is written here (the recognition panel hook is told).
  // Answers the path written, or nothing.
  std::optional<std::string> mergeSelectedFilesToPDF(std::string_view dest,
                                                     const std::vector<std::string>& selectedFileList,
                                                     const StepProgress& progress = {}) const;
  // Appends the PDF parts into dest, or into getUniqueName(dest) when a file
  // that cannot be replaced stands there; then removes the merge folder.
  std::optional<std::string> mergeFilesToPDF(std::string_view dest, const std::vector<std::string>& withFiles) const;
  // One PDF per page or image: dest, dest_1, dest_2, ... (names written).
  std::vector<std::string> spliteSelectedFileToPDF(std::string_view source, std::string_view destName,
                                                   const StepProgress& progress = {}) const;
  std::vector<std::string> splitMultiTiffToPDF(std::string_view source, std::string_view destName,
                                               const StepProgress& progress = {}) const;
  std::vector<std::string> spliteMultiPDFToPDF(std::string_view source, std::string_view destName,
                                               const StepProgress& progress = {}) const;
  // Removes the files a stopped run wrote; answers false for the caller to pass on.
  bool removeWritten(const std::vector<std::string>& written) const;
  // The number of images in the file (0 when it cannot be read).
  int multiTiffCount(std::string_view path) const;
  // Every image of every file, in order, into one TIFF at 72 x 72. 1 or -1.
  int saveAsMutiTiffImage(const std::vector<std::string>& paths, std::string_view destFilePath) const;
  // Told when a merge goes to the OCR helper (the browser shows its
  // recognition panel with the destination and the selection); folder is the
  // merge's own folder, where the helper delivers its pages.
  using MergeRecognitionHandler = std::function<void(const std::string& dest, const std::vector<std::string>& files,
                                                     const std::string& folder)>;
  static MergeRecognitionHandler setMergeRecognitionHandler(MergeRecognitionHandler handler);

  // ---- Mail hand-off -------------------------------------------------------------
  // A new message in the user's mail program with the files attached in
  // order (none for an empty list). false when the mail hand-off cannot be
  // started.
  bool sendAttachmentToMail(const std::vector<std::string>& paths) const;
  bool sendAttachmentToEntourage(const std::vector<std::string>& paths) const;
  // The hand-off command so far with one attachment argument pair per path.
  std::vector<std::string> mailWithAttach(const std::vector<std::string>& paths,
                                          std::vector<std::string> scpt) const;
  std::vector<std::string> entourageWithAttach(const std::vector<std::string>& paths,
                                               std::vector<std::string> scpt) const;
  // A new private folder for the files of one mail request; they must stay
  // until the mail program has read them, so folders are removed only by
  // removeOldMailAttachmentFolders once older than the age.
  std::optional<std::string> mailAttachmentFolder() const;
  void removeOldMailAttachmentFolders(std::chrono::seconds olderThan) const;
  // Moves the files that wait in the shared temporary folder (which is
  // emptied after a hand-off) into a new attachment folder of this request;
  // answers the paths to attach, in order (others unchanged).
  std::vector<std::string> parkMailAttachments(const std::vector<std::string>& paths) const;
  static constexpr std::chrono::hours kMailAttachmentLifetime{24};
  // Finder comments of the entry.
  void setSpotlightComments(std::string_view path, std::string_view comments) const;
  std::optional<std::string> getSpotlightComments(std::string_view path) const;
  // Applications by identifier (desktop entry id without ".desktop").
  bool isApplicationInstalled(std::string_view bundleIdentifier) const;
  std::string displayNameByBundleIndentifier(std::string_view bundleIdentifier) const;

  // ---- Open With application lists ----------------------------------------------
  // [entries, display names] of the applications that open every file, or
  // an empty array. An entry is the application's path followed by
  // "(version)" when it states one; "-" separates the default application.
  std::vector<std::vector<std::string>> openWithApplications(const std::vector<std::string>& paths) const;
  std::vector<std::string> applicationsPathList(std::string_view path) const;
  std::vector<std::string> addVersion(const std::vector<std::string>& paths) const;
  std::string versionByPath(std::string_view applicationPath) const;
  std::vector<std::string> deleteSameApplication(const std::vector<std::string>& list) const;
  std::vector<std::string> interSectionPath(const std::vector<std::string>& list,
                                            const std::vector<std::string>& with) const;
  std::vector<std::vector<std::string>> interSectionArray(const std::vector<std::vector<std::string>>& lists) const;
  std::vector<std::string> applicationsNameList(const std::vector<std::string>& entries) const;
  // The entries of the resource "ApplicationList.plist" (application
  // identifier to value) whose application is installed.
  suite::plist::Dict openWithApplicationList() const;

  // ---- Section key files ------------------------------------------------------
  // Text of "<Section>" header lines followed by "key=value" lines, ended by
  // CR (LF also read). The value of the key in the first section of that
  // name, when present and not empty.
  std::optional<std::string> readFromFile(std::string_view section, std::string_view keyString,
                                          std::string_view filepath) const;
  std::optional<std::string> MatchKeyStr(std::string_view line, std::string_view KeyStr) const;
  // Sets key=value (no value: an empty one) in the section, adding the entry
  // or the section when missing. The file is written whole and atomically;
  // false, and nothing written, when it cannot be read.
  bool writeToFile(std::string_view section, std::string_view Keystr, std::optional<std::string_view> replaceValue,
                   std::string_view filepath) const;
  bool MatchKeyStrAndReplace(std::string_view line, std::string_view KeyStr) const;
  // ---- Requests to the OCR helper --------------------------------------------
  // Each reads the recognition options from the preferences file at the
  // moment of sending and sends without waiting; a helper that is not
  // running simply gets nothing (the send result is not examined).
  void sendToOCRForSaveAsPDF(const std::vector<std::string>& paths, std::string_view savedPath,
                             bool getSavedArray) const;
  void sendToOCRForMergeToPDF(const std::vector<std::string>& paths, std::string_view savedFolder,
                              bool getSavedArray) const;
  void sendToOCRAndOpen(const std::vector<std::string>& paths, std::string_view ocrResultPath,
                        std::string_view openApp, int lanID) const;

  // ---- OCR language list ----------------------------------------------------------
  // The languages whose recognition data is installed (in id order). The
  // overloads with a folder look there instead of in the engine's data folder.
  std::vector<DsOCRLanguage> ocrLanguageList() const;
  std::vector<DsOCRLanguage> ocrLanguageList(std::string_view dataFolder) const;
  // Position of the id in the offered list; English's position when the id
  // is not offered, the first position when English is not offered either,
  // and -1 when nothing is offered.
  int indexWithLanguageID(int languageID) const;
  int indexWithLanguageID(int languageID, std::string_view dataFolder) const;
  // Id at a position of the offered list; English (2) for a position that
  // the list does not have (an empty list included).
  int LanguageIDWithIndex(int index) const;
  int LanguageIDWithIndex(int index, std::string_view dataFolder) const;
  // Id of the user's first preferred language (exact code match), else 2.
  int currentSystemLanguageID() const;
  // The id to send: the system language's for -1, any other value unchanged.
  int resolvedLanguageID(int languageID) const;
  // Where the recognition data lives (the engine's data folder).
  static std::string ocrDataFolder();

  // ---- Scanner library, desktop picture, running applications -------------------
  std::string getFKLIBPath() const;
  // Opens the scanner library (RTLD_LOCAL) into gFKLib_handle; an alert
  // "Alert_NoOpenFKLib_Err" when it cannot be opened.
  void loadFeedcoreLib() const;
  void releaseFeedcore() const;
  // Makes the picture the desktop picture by running the command of the
  // setting "DesktopPictureCommand" (see DsUtilityRuntime.cpp) as an
  // argument vector. A path that is no existing file does nothing.
  void doWallPaper(std::string_view path) const;
  // The command doWallPaper would run for the path (empty: nothing to run).
  std::vector<std::string> wallPaperCommand(std::string_view path) const;
  // NO when a process registered under exactly this name runs, YES when none does.
  bool isApplicationRun(std::string_view processName) const;
};

// Packs 8-bit samples into bits, most significant first, count / 8 whole
// bytes and a last partial byte for the rest (its unused bits 0). Mode true:
// bits start as 1 and a sample below the threshold clears its bit (every bit
// with threshold 255); mode false: bits start as 0 and a sample above the
// threshold sets its bit (every bit with threshold 0).
extern "C" void DataConvert8to1(unsigned char* dst, const unsigned char* src, int count, int threshold, bool mode);

// The scanner library's handle; NULL while it is not loaded.
extern void* gFKLib_handle;

