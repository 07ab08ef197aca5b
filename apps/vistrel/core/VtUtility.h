// The viewer's toolbox: a small object made for one or a few operations.
// It saves and converts pictures under the viewer's image type index,
// rewrites multi-page TIFF files, makes thumbnails, records and finds
// recognition results in the viewer database, writes file comments, lists the
// installed recognition languages, names files, checks free space, merges
// files into one PDF and turns text documents into PDF or other text kinds.
// Operations that write files answer 1 for success and -1 for failure.
#pragma once

#include "apps/vistrel/db/VtDBTypes.h"
#include "libs/imagewriter/ImageWriter.h"
#include "platform/imageio/ImageIO.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class VtDBManager;

// A recognition language offered to the user: its localised name and id.
struct VtOCRLanguage {
  std::string LanName;
  int LanID = 0;
  bool operator==(const VtOCRLanguage&) const = default;
};


class VtUtility {
 public:
  using Bitmap = suite::imageio::Bitmap;

  // The database operations go to `vtDBMgr`, the current window's manager.
  explicit VtUtility(VtDBManager* vtDBMgr = nullptr) : vtDBMgr_(vtDBMgr) {}

  // ---- pictures ----
  // Saves one picture in the format of the image type index (0 JPEG, 1 TIFF,
  // 2 PICT, 3 BMP, 4 PNG, 5 PDF, 6 GIF, 7 JPEG 2000, 8 OpenEXR, 9 TGA, 10 SGI,
  // 11 Photoshop, any other JPEG): `image` when given, else `sourceImageRef`.
  int convertAndSaveImage(const Bitmap* image, const Bitmap* sourceImageRef, const std::string& savedPath,
                          int savedType, float dpi) const;
  // Converts the first picture of a file. This one numbers 1 and 6 TIFF, 5
  // GIF, 12 PDF, the rest as above; a dpi with a zero width or height is 150.
  int convertAndSaveImage(const std::string& sourcePath, const std::string& savedPath, int savedType,
                          std::pair<float, float> dpi) const;
  // Rewrites a multi-page TIFF with page `index` replaced by the picture.
  int saveMultiTiffImage(const Bitmap& image, const std::string& savedPath, float dpi, int index) const;
  // Rewrites a multi-page TIFF so that its page i is the file's page
  // newOrder[i]. The new file is written whole beside the old one and takes
  // its place in one step: on failure the old file is as it was.
  int changeMultiTiffOrder(const std::string& path, float dpi, const std::vector<int>& newOrder) const;
  // Rewrites a picture file in its own place, format and storage: page i of
  // the new file is the file's page pages[i].source, or pages[i].picture in
  // its place, each stored with the compression, colour depth, orientation
  // and (JPEG) quality its source page has, so that a lossless page stays
  // pixel for pixel what it was. Written whole beside the file and put in
  // its place in one step. A TIFF's kept pages are copied as they are
  // stored, never decoded. 0 when the file's format is not one kept so
  // (anything but JPEG, TIFF and PNG): nothing is then written.
  struct PageToWrite {
    int source = 0;
    const Bitmap* picture = nullptr;
  };
  int rewritePicturePages(const std::string& path, float dpi, const std::vector<PageToWrite>& pages) const;
  // A JPEG whose new picture is its own turned or mirrored, rewritten so
  // without decoding it (nothing lost, its markers kept): 1 when written;
  // 0 when that cannot be done (another format, another change, a side
  // that is not whole blocks), nothing then written.
  int turnJpegLosslessly(const std::string& path, const Bitmap& turned) const;
  // Writes page `atIndex` of the file as a one-page 200-dpi TIFF under a
  // unique name in the viewer's temporary folder and answers that path (also
  // when the page could not be written: nothing is then at the path).
  std::string imagePage(const std::string& path, int atIndex) const;
  void setQualityValue(float quality);
  suite::imagewriter::SaveOptions saveMetaAndOpts(float dpi) const;

  // ---- thumbnails ----
  // A text document gives its icon at 512 by 512; a PDF without pages its
  // icon at 56 by 56; otherwise one thumbnail per page or picture (only the
  // first when asked), upright, fitting the size. A page that cannot be drawn
  // shows as the file's icon at the thumbnail size.
  std::vector<Bitmap> createThumbnailAtPath(const std::string& path, VtSize toSize, bool createFirstPage) const;
  std::optional<Bitmap> genaratePDFThumbnail(const std::string& path, int pageIndex, VtSize withSize) const;

  // ---- recognition results in the viewer database ----
  void setOriginalFileAndOCRResultToDB(const std::string& resultPath, const std::string& originalFilePath,
                                       int fileIndex) const;
  std::optional<std::string> searchOCRResultForFile(const std::string& path, int fileIndex) const;

  // ---- comments ----
  void setSpotlightComments(const std::string& path, const std::string& comments) const;
  void writeSelectionOCRResultToSpotlightComments(const std::string& resultPath, const std::string& srcPath) const;

  // ---- languages and the system ----
  std::vector<VtOCRLanguage> ocrLanguageList() const;
  std::vector<VtOCRLanguage> ocrLanguageList(const std::string& dataFolder) const;
  bool isLanuageDBExist(const std::string& relativePath) const;
  int currentSystemLanguageID() const;
  // The name of the volume that holds "/" ("/"); paths are used as given.
  std::string currentVolumesPath() const;
  std::string absolutelyPath(const std::string& path) const;

  // ---- files and space ----
  std::string uniqueName(const std::string& path) const;
  // Text documents by their extension (any case); a PDF when it opens with
  // a page; any other file only when its first picture decodes.
  bool fileIsValide(const std::string& path) const;
  // Why the viewer cannot show the file, in words for the user (it is gone,
  // empty, too large, damaged, not to be read); empty when it can.
  std::string whyFileIsRefused(const std::string& path) const;
  bool whetherTheFileShouldDoOCRProcess(const std::string& path) const;
  float getDiskFreeSize(const std::string& path) const;
  float getFileSize(const std::string& path) const;
  // More free on the folder's file system than the files' sizes and 5 MB.
  bool compareSpaceSize(const std::vector<std::string>& paths, const std::string& folder) const;
  // 1 PDF, 2 image (every extension not listed elsewhere), 3 text document.
  static int fileKind(const std::string& path);

  // ---- documents ----
  int mergeSelectedFilesToPDF(const std::string& destination, const std::vector<std::string>& selectedFileList) const;
  int saveTextDocumentFileToPDF(const std::string& destination, const std::string& sourceFile) const;
  // The text as a document of the kind the destination's extension names
  // (rtf, rtfd, html, doc, xml, txt); -1 and nothing written for any other
  // extension. An existing destination is replaced safely.
  int convertTextToOtherTypeDoc(const std::string& destination, const std::string& savedStrings, int fileType) const;

  // ---- small helpers ----
  std::string timeAndDateStrings(const std::string& text) const;
  VtRect theCorrectRect(const VtRect& rect) const;

  // The viewer's folders.
  static std::string vistrelSettingFolder();
  static std::string vistrelTempFolder();

  float qualityValue = static_cast<float>(suite::imagewriter::kDefaultQuality);
  bool isNeedQualityValue = false;

 private:
  VtDBManager* vtDBMgr_;
};

// A file's creation and modification dates (links followed) as the viewer
// database keeps them ("YYYY-MM-DD HH:MM:SS +0000"); empty when unreadable.
std::pair<std::string, std::string> vtFileDates(const std::string& path);
// A free hidden name beside the path, for new content that is to replace it.
std::string getTempFileName(const std::string& path);
// Puts the content written at `temporaryPath` in the destination's place in
// one step (the destination's entry and permissions stay); the temporary
// file is gone afterwards. False leaves the destination as it was.
bool exchangeFileContents(const std::string& temporaryPath, const std::string& destinationPath);
