#include "apps/vistrel/core/VtUtility.h"

#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "libs/ocrlanguages/OcrLanguages.h"
#include "platform/files/Comments.h"
#include "platform/files/Files.h"
#include "platform/files/SafeReplace.h"
#include "platform/imageio/JpegTransform.h"
#include "platform/imageio/TiffPages.h"
#include "platform/launch/Applications.h"
#include "platform/launch/Thumbnailers.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/PDFDocuments.h"
#include "platform/textdoc/TextDocument.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <syslog.h>
#include <unistd.h>

namespace files = suite::files;
namespace imageio = suite::imageio;
namespace iw = suite::imagewriter;
namespace ui = suite::ui;

namespace {

constexpr std::array<std::string_view, 7> kTextExtensions = {"rtf", "txt", "rtfd", "htm", "html", "xml", "doc"};
// The text documents a merge lays out ("htm" is not among them: it is merged as a picture would be).
constexpr std::array<std::string_view, 6> kMergeTextExtensions = {"rtf", "txt", "rtfd", "html", "xml", "doc"};
constexpr std::array<std::string_view, 11> kRecognisableExtensions = {"jpeg", "jpg", "tiff", "tif", "pict", "bmp",
                                                                      "png",  "gif", "tga",  "sgi", "psd"};
// The document kinds convertTextToOtherTypeDoc writes, by extension.
constexpr std::array<std::string_view, 7> kTextDocumentKinds = {"rtf", "rtfd", "html", "doc", "xml", "txt",
                                                                "webarchive"};

// The image type index of the save and convert dialogs.
constexpr std::array<std::string_view, 12> kImageTypes = {
    iw::kJPEG, iw::kTIFF, iw::kPICT, iw::kBMP, iw::kPNG, iw::kPDF,
    iw::kGIF,  iw::kJPEG2000, iw::kOpenEXR, iw::kTGA, iw::kSGI, iw::kPhotoshop};
// The file conversion's own numbering: 1 and 6 TIFF, 5 GIF, 12 PDF.
constexpr int kConversionPDF = 12;

constexpr float kDefaultConversionDpi = 150.0f;
constexpr int kImagePageDpi = 200;
constexpr VtSize kTextIconSize{512, 512};
constexpr VtSize kEmptyPDFIconSize{56, 56};
constexpr double kSpaceMargin = 5242880.0;  // 5 MB kept free beyond the files
// The longer side a picture is decoded at to tell whether it can be shown.
constexpr int kCheckedSide = 1024;
constexpr int kDateLength = 10;             // YYYY-MM-DD
constexpr int kTimeLength = 8;              // HH:MM:SS

std::string lowerExtension(const std::string& path) {
  const std::string ext = files::splitExtension(files::fileName(path)).second;
  std::string lowered = ext;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  return lowered;
}

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, const std::string& ext) {
  return std::find(list.begin(), list.end(), ext) != list.end();
}

std::string_view uniformTypeForIndex(int savedType) {
  return savedType >= 0 && savedType < static_cast<int>(kImageTypes.size()) ? kImageTypes[savedType] : iw::kJPEG;
}

std::string_view uniformTypeForConversion(int savedType) {
  switch (savedType) {
    case 1:
    case 6: return iw::kTIFF;
    case 5: return iw::kGIF;
    case kConversionPDF: return iw::kPDF;
    default: return uniformTypeForIndex(savedType);
  }
}

int pixelsOf(double points) { return std::max(1, static_cast<int>(std::lround(points))); }

// The picture scaled (nearest sample) to exactly width by height.
imageio::Bitmap scaledTo(const imageio::Bitmap& in, int width, int height) {
  imageio::Bitmap out{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0)};
  if (in.width < 1 || in.height < 1) return out;
  for (int y = 0; y < height; ++y) {
    const int sy = std::min(in.height - 1, static_cast<int>((y + 0.5) * in.height / height));
    for (int x = 0; x < width; ++x) {
      const int sx = std::min(in.width - 1, static_cast<int>((x + 0.5) * in.width / width));
      out.pixels[std::size_t(y) * width + x] = in.pixels[std::size_t(sy) * in.width + sx];
    }
  }
  return out;
}

// The file's icon from the desktop's icon theme at the size; a transparent
// picture of that size when the theme has none.
imageio::Bitmap fileIcon(const std::string& path, VtSize size) {
  const int width = pixelsOf(size.width), height = pixelsOf(size.height);
  std::vector<std::string> names = suite::launch::contentTypeIconNames(suite::launch::contentTypeOfFile(path));
  names.push_back("text-x-generic");
  names.push_back("application-x-generic");
  const std::string iconFile = suite::launch::themeIconFile(names, std::max(width, height));
  if (!iconFile.empty())
    if (auto source = imageio::ImageSource::open(iconFile))
      if (auto picture = source->image(0)) return scaledTo(*picture, width, height);
  return imageio::Bitmap{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0)};
}

// The ISO form of the local time, "YYYY-MM-DD HH:MM:SS".
std::string localDateAndTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The text form the database keeps dates in: "YYYY-MM-DD HH:MM:SS +0000".
std::string dateText(std::time_t seconds) {
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
  return text;
}

// The file's creation and modification dates (links followed); the creation
// date is the modification date where the file system keeps none.
std::pair<std::string, std::string> fileDates(const std::string& path) {
  struct statx sx{};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return {};
  const std::time_t modified = sx.stx_mtime.tv_sec;
  const std::time_t created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : modified;
  return {dateText(created), dateText(modified)};
}

// Every case of `placeholder` ("%d") in the text replaced by `value`.
std::string replaceIgnoringCase(const std::string& text, char letter, const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && std::tolower(static_cast<unsigned char>(text[i + 1])) == letter) {
      out += value;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The formats rewritten in their own storage.
bool keepsOwnStorage(const std::string& format) {
  return imageio::isJpegFormat(format) || format == "TIFF" || format == "PNG";
}

// How a page read from a file is stored again: its colour depth as the
// file had it (a grey or one-bit page stays so).
imageio::WriteOptions::Colour colourOf(const imageio::ImageProperties& p) {
  if (p.hasAlpha) return imageio::WriteOptions::Colour::asGiven;
  if (p.bitsPerSample == 1) return imageio::WriteOptions::Colour::bilevel;
  return p.grey ? imageio::WriteOptions::Colour::grey : imageio::WriteOptions::Colour::asGiven;
}

// How a page read from a file is encoded again: in its own storage.
void storeAsRead(const imageio::ImageProperties& p, imageio::WriteOptions& write) {
  write.colours.push_back(colourOf(p));
  write.compressions.push_back(p.compression);
  if (write.quality == 0) write.quality = p.quality;
}

// Files removed when the owner goes.
struct Temporaries {
  std::vector<std::string> paths;
  ~Temporaries() {
    std::error_code ignored;
    for (const std::string& p : paths) std::filesystem::remove(p, ignored);
  }
};

// A TIFF's pages rewritten with the kept ones copied as stored, and each
// changed one encoded once, alone, in the storage its page had: 1 written,
// -1 failed; 0 when a kept page cannot be copied so (nothing written: the
// caller then encodes every page).
int rewriteTiffKeepingPages(const imageio::ImageSource& source, const std::string& path, float dpi,
                            const std::vector<VtUtility::PageToWrite>& pages, const std::string& scratchFolder) {
  Temporaries encoded;
  std::vector<imageio::TiffPage> list;
  for (const VtUtility::PageToWrite& page : pages) {
    if (!page.picture) {
      list.push_back({path, page.source});
      continue;
    }
    const auto properties = source.properties(page.source);
    if (!properties) return -1;
    imageio::WriteOptions write;
    write.format = "TIFF";
    storeAsRead(*properties, write);
    write.orientation = properties->orientation;
    if (dpi > 0) write.dpiWidth = write.dpiHeight = dpi;
    files::makeFolders(scratchFolder);
    const std::string encodedPage = files::uniqueName(files::joinPath(scratchFolder, "page.tiff"));
    encoded.paths.push_back(encodedPage);
    if (!imageio::writeImage(encodedPage, *page.picture, write)) return -1;
    list.push_back({encodedPage, 0});
  }
  bool refused = false;
  const bool done = files::replaceFileSafely(path, [&](const std::string& target) {
    imageio::Error error;
    if (imageio::copyTiffPages(target, list, &error)) return true;
    refused = error.code == imageio::ErrorCode::unsupportedFormat;
    return false;
  });
  return done ? 1 : refused ? 0 : -1;
}

}  // namespace

// ---- pictures ----

iw::SaveOptions VtUtility::saveMetaAndOpts(float dpi) const {
  iw::SaveOptions options;
  options.dpiWidth = options.dpiHeight = dpi;
  if (isNeedQualityValue) options.quality = qualityValue;
  return options;
}

void VtUtility::setQualityValue(float quality) {
  qualityValue = quality;
  isNeedQualityValue = true;
}

int VtUtility::convertAndSaveImage(const Bitmap* image, const Bitmap* sourceImageRef, const std::string& savedPath,
                                   int savedType, float dpi) const {
  const Bitmap* picture = image ? image : sourceImageRef;
  if (!picture) return -1;
  return iw::writePicture(*picture, uniformTypeForIndex(savedType), savedPath, saveMetaAndOpts(dpi)) ? 1 : -1;
}

int VtUtility::convertAndSaveImage(const std::string& sourcePath, const std::string& savedPath, int savedType,
                                   std::pair<float, float> dpi) const {
  if (dpi.first == 0 || dpi.second == 0) dpi = {kDefaultConversionDpi, kDefaultConversionDpi};
  auto source = imageio::ImageSource::open(sourcePath);
  if (!source) return -1;
  auto picture = source->uprightImage(0);
  if (!picture) return -1;
  return iw::writePicture(*picture, uniformTypeForConversion(savedType), savedPath, saveMetaAndOpts(dpi.first)) ? 1
                                                                                                                : -1;
}

int VtUtility::rewritePicturePages(const std::string& path, float dpi, const std::vector<PageToWrite>& pages) const {
  imageio::Error error;
  auto source = imageio::ImageSource::open(path, &error);
  if (!source || pages.empty()) return -1;
  if (!keepsOwnStorage(source->format())) return 0;
  if (source->format() != "TIFF" && pages.size() != 1) return -1;
  if (source->format() == "TIFF")
    if (const int kept = rewriteTiffKeepingPages(*source, path, dpi, pages, vistrelTempFolder()); kept != 0) return kept;
  std::vector<Bitmap> decoded;
  decoded.reserve(pages.size());
  imageio::WriteOptions write;
  write.format = source->format();
  for (const PageToWrite& page : pages) {
    const auto properties = source->properties(page.source, &error);
    if (!properties) return -1;
    if (page.picture) {
      decoded.push_back(*page.picture);
    } else {
      auto pixels = source->image(page.source, &error);
      if (!pixels) return -1;
      decoded.push_back(std::move(*pixels));
    }
    storeAsRead(*properties, write);
    if (decoded.size() == 1) write.orientation = properties->orientation;
  }
  // The resolution is the page's; one the file does not state stays unstated.
  if (dpi > 0) write.dpiWidth = write.dpiHeight = dpi;
  const bool done = files::replaceFileSafely(path, [&](const std::string& target) {
    return imageio::writeImages(target, decoded, write);
  });
  return done ? 1 : -1;
}

int VtUtility::turnJpegLosslessly(const std::string& path, const Bitmap& turned) const {
  auto source = imageio::ImageSource::open(path);
  if (!source || !imageio::isJpegFormat(source->format()) || source->count() != 1) return 0;
  const auto stored = source->image(0);
  if (!stored) return 0;
  const auto op = imageio::dihedralBetween(*stored, turned);
  if (!op || *op == imageio::Dihedral::none) return 0;
  source.reset();
  return files::replaceFileSafely(path, [&](const std::string& target) {
           return imageio::transformJpegLosslessly(path, target, *op);
         })
             ? 1
             : 0;
}

int VtUtility::saveMultiTiffImage(const Bitmap& image, const std::string& savedPath, float dpi, int index) const {
  auto source = imageio::ImageSource::open(savedPath);
  if (!source || index < 0 || index >= source->count()) return -1;
  std::vector<PageToWrite> pages;
  for (int i = 0; i < source->count(); ++i) pages.push_back({i, i == index ? &image : nullptr});
  source.reset();
  return rewritePicturePages(savedPath, dpi, pages) == 1 ? 1 : -1;
}

int VtUtility::changeMultiTiffOrder(const std::string& path, float dpi, const std::vector<int>& newOrder) const {
  auto source = imageio::ImageSource::open(path);
  if (!source || newOrder.size() != static_cast<std::size_t>(source->count())) return -1;
  std::vector<PageToWrite> pages;
  for (int page : newOrder) {
    if (page < 0 || page >= source->count()) return -1;
    pages.push_back({page, nullptr});
  }
  source.reset();
  return rewritePicturePages(path, dpi, pages) == 1 ? 1 : -1;
}

std::string VtUtility::imagePage(const std::string& path, int atIndex) const {
  const std::string folder = vistrelTempFolder();
  files::makeFolders(folder);
  const std::string target = files::uniqueName(files::joinPath(folder, files::fileName(path)));
  if (auto source = imageio::ImageSource::open(path)) {
    if (auto page = source->uprightImage(atIndex)) {
      imageio::WriteOptions write;
      write.format = "TIFF";
      write.dpiWidth = write.dpiHeight = kImagePageDpi;
      imageio::writeImage(target, *page, write);
    }
  }
  return target;
}

// ---- thumbnails ----

std::optional<VtUtility::Bitmap> VtUtility::genaratePDFThumbnail(const std::string& path, int pageIndex,
                                                                 VtSize withSize) const {
  const int longSide = pixelsOf(std::max(withSize.width, withSize.height));
  if (fileKind(path) == kVtKindPDF) {
    auto document = suite::pdf::Document::open(path);
    if (!document) return std::nullopt;
    auto page = document->renderPage(pageIndex, std::min(longSide, suite::pdf::kMaxRenderPixels));
    if (!page) return std::nullopt;
    return Bitmap{page->width, page->height, std::move(page->pixels)};
  }
  auto source = imageio::ImageSource::open(path);
  if (!source) return std::nullopt;
  return source->thumbnail(pageIndex, longSide);
}

std::vector<VtUtility::Bitmap> VtUtility::createThumbnailAtPath(const std::string& path, VtSize toSize,
                                                                bool createFirstPage) const {
  const int kind = fileKind(path);
  if (kind == kVtKindText) return {fileIcon(path, kTextIconSize)};
  int count = 0;
  if (kind == kVtKindPDF) {
    auto document = suite::pdf::Document::open(path);
    count = document ? document->pageCount() : 0;
    if (count < 1) return {fileIcon(path, kEmptyPDFIconSize)};
  } else {
    auto source = imageio::ImageSource::open(path);
    if (!source) return {fileIcon(path, toSize)};
    count = source->count();
  }
  if (createFirstPage) count = std::min(count, 1);
  std::vector<Bitmap> thumbnails;
  for (int i = 0; i < count; ++i) {
    auto thumbnail = genaratePDFThumbnail(path, i, toSize);
    thumbnails.push_back(thumbnail ? std::move(*thumbnail) : fileIcon(path, toSize));
  }
  return thumbnails;
}

// ---- recognition results ----

void VtUtility::setOriginalFileAndOCRResultToDB(const std::string& resultPath, const std::string& originalFilePath,
                                                int fileIndex) const {
  if (!vtDBMgr_ || !vtDBMgr_->available()) return;
  vtDBMgr_->beginChanges();
  const std::int32_t fileID = vtDBMgr_->fileIDInObjectTable(originalFilePath, fileIndex);
  if (fileID >= 0) {
    vtDBMgr_->updateObjectTableRecord(fileID, resultPath, std::nullopt, std::nullopt);
  } else {
    const auto [created, modified] = fileDates(originalFilePath);
    vtDBMgr_->addObjectTableRecord(originalFilePath, fileIndex, resultPath, created, modified);
  }
  vtDBMgr_->commitChanges();
}

std::optional<std::string> VtUtility::searchOCRResultForFile(const std::string& path, int fileIndex) const {
  if (!vtDBMgr_ || !vtDBMgr_->available()) return std::nullopt;
  const std::int32_t fileID = vtDBMgr_->fileIDInObjectTable(path, fileIndex);
  if (fileID < 0) return std::nullopt;
  std::string result = vtDBMgr_->fieldOCRResultPath(fileID);
  if (result.empty() || !files::exists(result)) return std::nullopt;
  return result;
}

// ---- comments ----

void VtUtility::setSpotlightComments(const std::string& path, const std::string& comments) const {
  if (const OSErr err = files::writeComment(path, comments); err != noErr)
    syslog(LOG_WARNING, "Vistrel: the comment of %s could not be written (%d)", path.c_str(), err);
}

void VtUtility::writeSelectionOCRResultToSpotlightComments(const std::string& resultPath,
                                                           const std::string& srcPath) const {
  std::string text;
  if (lowerExtension(resultPath) == "txt") {
    if (files::readFile(resultPath, text) != noErr) return;
  } else {
    const std::string work = files::makeTemporaryFolder(files::temporaryFolder(), "vistrel-comment-");
    if (work.empty()) return;
    const std::string plain = files::joinPath(work, "result.txt");
    suite::textdoc::Error error;
    const bool read = suite::textdoc::convertDocument(resultPath, plain, &error, "txt") &&
                      files::readFile(plain, text) == noErr;
    files::removeAll(work);
    if (!read) {
      syslog(LOG_WARNING, "Vistrel: the result %s could not be read: %s", resultPath.c_str(), error.message.c_str());
      return;
    }
  }
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  setSpotlightComments(srcPath, text);
}

// ---- languages and the system ----

std::vector<VtOCRLanguage> VtUtility::ocrLanguageList() const {
  return ocrLanguageList(suite::ocrlanguages::dataFolder());
}

std::vector<VtOCRLanguage> VtUtility::ocrLanguageList(const std::string& dataFolder) const {
  std::vector<VtOCRLanguage> list;
  for (const auto* row : suite::ocrlanguages::installedLanguages(dataFolder))
    list.push_back({suite::ui::localizedString(row->viewerName, "Vistrel"), row->id});
  return list;
}

bool VtUtility::isLanuageDBExist(const std::string& relativePath) const {
  return files::exists(suite::ocrlanguages::dataFolder() + relativePath);
}

int VtUtility::currentSystemLanguageID() const { return suite::ocrlanguages::currentSystemLanguageID(); }

std::string VtUtility::currentVolumesPath() const { return files::volumeName("/"); }

std::string VtUtility::absolutelyPath(const std::string& path) const { return path; }

// ---- files and space ----

std::string VtUtility::uniqueName(const std::string& path) const { return files::uniqueName(path); }

int VtUtility::fileKind(const std::string& path) {
  const std::string ext = lowerExtension(path);
  if (ext == "pdf") return kVtKindPDF;
  if (listed(kTextExtensions, ext)) return kVtKindText;
  return kVtKindImage;
}

bool VtUtility::fileIsValide(const std::string& path) const { return whyFileIsRefused(path).empty(); }

std::string VtUtility::whyFileIsRefused(const std::string& path) const {
  const int kind = fileKind(path);
  if (kind == kVtKindText) return {};
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return ui::reasonText(ui::failureReasonForErrno(errno));
  if (::access(path.c_str(), R_OK) != 0) return ui::reasonText(ui::failureReasonForErrno(errno));
  if (S_ISREG(st.st_mode) && st.st_size == 0) return ui::localizedStringOr("FileIsEmptyMsg", "The file is empty.");
  if (kind == kVtKindPDF) {
    suite::pdf::Error error;
    auto document = suite::pdf::Document::open(path, &error);
    if (!document) return ui::localizedStringOr("PDFDamagedMsg", "The PDF document is damaged or cannot be read.");
    if (document->pageCount() < 1) return ui::localizedStringOr("PDFEmptyMsg", "The PDF document has no pages.");
    return {};
  }
  imageio::Error error;
  auto source = imageio::ImageSource::open(path, &error);
  if (source) {
    const auto properties = source->properties(0, &error);
    // Decoded as the window first shows it, at a screen's size: a large
    // photo's full pixels are never needed to tell that it opens.
    const int factor = properties ? std::max(1, std::max(properties->pixelWidth, properties->pixelHeight) / kCheckedSide) : 1;
    if (properties && !source->reducedImage(0, factor, &error) && error.code == imageio::ErrorCode::tooLarge)
      return ui::localizedStringOr("PictureTooLargeMsg", "The picture is too large to open") + " (" +
             std::to_string(properties->pixelWidth) + " \u00D7 " + std::to_string(properties->pixelHeight) + ").";
    if (!error) return {};
  }
  switch (error.code) {
    case imageio::ErrorCode::tooLarge:
      return ui::localizedStringOr("PictureTooLargeMsg", "The picture is too large to open") + ".";
    case imageio::ErrorCode::unsupportedFormat:
      return ui::localizedStringOr("NotAPictureMsg", "The file is not a picture the viewer can show.");
    default: return ui::localizedStringOr("PictureDamagedMsg", "The picture is damaged or cannot be read.");
  }
}

bool VtUtility::whetherTheFileShouldDoOCRProcess(const std::string& path) const {
  return listed(kRecognisableExtensions, lowerExtension(path));
}

float VtUtility::getDiskFreeSize(const std::string& path) const {
  // The file system of the nearest folder that exists on the path.
  std::string folder = path.empty() ? std::string("/") : path;
  while (!files::exists(folder) && folder != "/" && !folder.empty()) folder = files::parentPath(folder);
  struct statvfs vfs{};
  if (::statvfs(folder.c_str(), &vfs) != 0) return 0;
  return static_cast<float>(static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize));
}

float VtUtility::getFileSize(const std::string& path) const {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<float>(st.st_size);
}

bool VtUtility::compareSpaceSize(const std::vector<std::string>& paths, const std::string& folder) const {
  float total = 0;
  for (const std::string& path : paths) total += getFileSize(path);
  return getDiskFreeSize(folder) > total + static_cast<float>(kSpaceMargin);
}

// ---- documents ----

int VtUtility::mergeSelectedFilesToPDF(const std::string& destination,
                                       const std::vector<std::string>& selectedFileList) const {
  const std::string folder = vistrelSettingFolder();
  files::makeFolders(folder);
  std::vector<std::string> intermediates;
  for (const std::string& path : selectedFileList) {
    const std::string temporary = files::uniqueName(files::joinPath(folder, "TempMerge.pdf"));
    const std::string ext = lowerExtension(path);
    bool made = false;
    if (ext == "pdf") made = files::copyNoReplace(path, temporary) == noErr;
    else if (listed(kMergeTextExtensions, ext)) made = saveTextDocumentFileToPDF(temporary, path) == 1;
    else made = convertAndSaveImage(path, temporary, kConversionPDF, {kDefaultConversionDpi, kDefaultConversionDpi}) == 1;
    if (made) intermediates.push_back(temporary);
    else if (files::exists(temporary)) files::removeAll(temporary);
  }
  suite::pdf::Error error;
  const bool written = !intermediates.empty() && suite::pdf::mergeFiles(intermediates, destination, nullptr, &error);
  if (!written) syslog(LOG_WARNING, "Split PDF failure!");
  for (const std::string& temporary : intermediates) files::removeAll(temporary);
  return written ? 1 : -1;
}

int VtUtility::saveTextDocumentFileToPDF(const std::string& destination, const std::string& sourceFile) const {
  suite::textdoc::Error error;
  if (suite::textdoc::convertDocument(sourceFile, destination, &error, "pdf")) return 1;
  syslog(LOG_WARNING, "Vistrel: %s could not be laid out as PDF: %s", sourceFile.c_str(), error.message.c_str());
  return -1;
}

int VtUtility::convertTextToOtherTypeDoc(const std::string& destination, const std::string& savedStrings,
                                         int /*fileType*/) const {
  const std::string kind = lowerExtension(destination);
  if (!listed(kTextDocumentKinds, kind)) return -1;
  const auto write = [&](const std::string& target) {
    if (kind == "txt") return files::writeFileAtomically(target, savedStrings) == noErr;
    const std::string work = files::makeTemporaryFolder(files::temporaryFolder(), "vistrel-text-");
    if (work.empty()) return false;
    const std::string plain = files::joinPath(work, "text.txt");
    suite::textdoc::Error error;
    const bool done = files::writeFileAtomically(plain, savedStrings) == noErr &&
                      suite::textdoc::convertDocument(plain, target, &error, kind);
    if (!done) syslog(LOG_WARNING, "Vistrel: %s could not be written: %s", target.c_str(), error.message.c_str());
    files::removeAll(work);
    return done;
  };
  return files::replaceFileSafely(destination, write) ? 1 : -1;
}

// ---- small helpers ----

std::pair<std::string, std::string> vtFileDates(const std::string& path) { return fileDates(path); }

std::string VtUtility::timeAndDateStrings(const std::string& text) const {
  const std::string now = localDateAndTime();
  const std::string date = now.substr(0, kDateLength);
  const std::string time = now.substr(kDateLength + 1, kTimeLength);
  return replaceIgnoringCase(replaceIgnoringCase(text, 'd', date), 't', time);
}

VtRect VtUtility::theCorrectRect(const VtRect& rect) const {
  return VtRect{std::trunc(rect.x), std::trunc(rect.y), std::trunc(rect.width), std::trunc(rect.height)};
}

std::string VtUtility::vistrelSettingFolder() {
  return files::preferencesFolder() + "/Dossimo Preferences/Ds9/VistrelSetting";
}

std::string VtUtility::vistrelTempFolder() { return vistrelSettingFolder() + "/VistrelTempDir"; }

// ---- plain functions ----

std::string getTempFileName(const std::string& path) { return files::temporaryNameFor(path); }

bool exchangeFileContents(const std::string& temporaryPath, const std::string& destinationPath) {
  const bool done = files::replaceFileSafely(destinationPath, [&](const std::string& target) {
    return target == temporaryPath || ::rename(temporaryPath.c_str(), target.c_str()) == 0;
  });
  if (files::exists(temporaryPath)) files::removeAll(temporaryPath);
  return done;
}
