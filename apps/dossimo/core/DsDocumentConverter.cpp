#include "apps/dossimo/core/DsDocumentConverter.h"

#include "apps/dossimo/core/DsImageDestination.h"
#include "apps/dossimo/core/DsOCRRequest.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/PDFEdit.h"
#include "platform/textdoc/TextDocument.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace fsx = suite::files;
namespace imageio = suite::imageio;

namespace {

struct Format {
  const char* title;
  const char* extension;
  const char* imageType;  // nullptr: not an image format
};

constexpr Format kFormats[] = {
    {"JPEG", ".jpg", "public.jpeg"},
    {"TIFF", ".tiff", "public.tiff"},
    {"PICT", ".pict", "com.apple.pict"},
    {"BMP", ".bmp", "com.microsoft.bmp"},
    {"PNG", ".png", "public.png"},
    {"PDF", ".pdf", "com.adobe.pdf"},
    {"GIF", ".gif", "com.compuserve.gif"},
    {"JPEG-2000", ".jp2", "public.jpeg-2000"},
    {"OpenEXR", ".exr", "com.ilm.openexr-image"},
    {"TGA", ".tga", "com.truevision.tga-image"},
    {"SGI", ".sgi", "com.sgi.sgi-image"},
    {"PSD", ".psd", "com.adobe.photoshop-image"},
    {"TXT", ".txt", nullptr},
    {"Rich Text Format(RTF)", ".rtf", nullptr},
    {"HTML", ".html", nullptr},
    {"Word Format", ".doc", nullptr},
    {"Word XML Format", ".xml", nullptr},
    {"Rich Text With Graphics Format(RTFD)", ".rtfd", nullptr},
    {"Web Archive", ".webarchive", nullptr},
};
constexpr DsSize kDefaultResolution{150, 150};
constexpr float kSplitQuality = 0.8f;

std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}
std::string extensionOf(std::string_view path) { return fsx::splitExtension(fsx::fileName(path)).second; }

// A PDF page drawn over white at one pixel per point.
std::optional<DsImage> pageImage(const suite::pdf::Document& doc, int index) {
  auto size = doc.pageSize(index);
  if (!size) return std::nullopt;
  const int longer =
      std::clamp(static_cast<int>(std::lround(std::max(size->width, size->height))), 1, suite::pdf::kMaxRenderPixels);
  auto page = doc.renderPage(index, longer);
  if (!page) return std::nullopt;
  return DsImage{page->width, page->height, std::move(page->pixels)};
}

}  // namespace

const std::vector<std::string>& DsDocumentConverter::formatTitles() {
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> t;
    for (const Format& f : kFormats) t.push_back(f.title);
    return t;
  }();
  return titles;
}

DsDocumentConverter::DsDocumentConverter() : allFileFormats(formatTitles()) {}

std::unique_ptr<DsDocumentConverter> DsDocumentConverter::initWithPath(std::string_view path) {
  auto converter = std::make_unique<DsDocumentConverter>();
  const int category = converter->fileCategoryWithPath(path);
  if (category == kNone) return nullptr;
  converter->supportedFormats_ = converter->supportedFormatsWithCategory(category);
  return converter;
}

int DsDocumentConverter::fileCategoryWithPath(std::string_view path) {
  fileCategory_ = kNone;
  if (path.empty()) return fileCategory_;
  const std::string ext = upper(extensionOf(path));
  static const char* const images[] = {"JPEG", "JPG", "TIFF", "TIF", "PICT", "PIC", "PCT", "BMP",
                                       "PNG",  "GIFF", "GIF", "JP2", "EXR",  "TGA", "SGI", "PSD"};
  for (const char* e : images)
    if (ext == e) fileCategory_ = kImage;
  if (ext == "PDF") fileCategory_ = kPDF;
  if (ext == "TXT") fileCategory_ = kPlainText;
  if (ext == "RTF" || ext == "HTML" || ext == "HTM" || ext == "DOC" || ext == "XML") fileCategory_ = kTextDocument;
  if (ext == "RTFD") fileCategory_ = kTextWithGraphics;
  return fileCategory_;
}

std::vector<std::string> DsDocumentConverter::supportedFormatsWithCategory(int category) const {
  std::vector<int> indexes;
  switch (category) {
    case kImage: indexes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}; break;
    case kPDF: indexes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; break;
    case kPlainText: indexes = {5, 12}; break;
    case kTextDocument: indexes = {5, 13, 14, 15, 16}; break;
    case kTextWithGraphics: indexes = {5, 17, 18}; break;
    default: break;
  }
  std::vector<std::string> titles;
  for (int i : indexes) titles.push_back(kFormats[i].title);
  return titles;
}

std::optional<std::string> DsDocumentConverter::transferFileTypeFromMenu(std::string_view title) const {
  if (title == "Multi-TIFF") return ".tiff";
  for (const Format& f : kFormats)
    if (title == f.title) return f.extension;
  return std::nullopt;
}

std::optional<std::string> DsDocumentConverter::transferExtToMenuTitle(std::string_view extView) const {
  const std::string ext = lower(extView);
  static const std::pair<const char*, const char*> table[] = {
      {"jpg", "JPEG"},  {"tiff", "TIFF"},     {"tif", "TIFF"},   {"pict", "PICT"}, {"pic", "PICT"},
      {"bmp", "BMP"},   {"png", "PNG"},       {"pdf", "PDF"},    {"gif", "GIF"},   {"jp2", "JPEG-2000"},
      {"exr", "OpenEXR"}, {"tga", "TGA"},     {"sgi", "SGI"},    {"psd", "PSD"},   {"rtf", "Rich Text Format(RTF)"},
      {"html", "HTML"}, {"htm", "HTML"},      {"doc", "Word Format"}, {"xml", "Word XML Format"}, {"txt", "TXT"},
      {"rtfd", "Rich Text With Graphics Format(RTFD)"}, {"webarchive", "Web Archive"},
  };
  for (const auto& [e, title] : table)
    if (ext == e) return title;
  return std::nullopt;
}

std::string DsDocumentConverter::savedExtensionType(int index) {
  if (index < 0 || index > 11) return "public.jpeg";
  if (index == 0 || index == 7) isNeedQualityValue_ = true;
  return kFormats[index].imageType;
}

DsUtility::ImageSaveProperties DsDocumentConverter::saveMetaAndOpts(DsSize dpi, float quality) const {
  DsUtility::ImageSaveProperties p;
  p.dpiWidth = dpi.width;
  p.dpiHeight = dpi.height;
  if (isNeedQualityValue_) p.quality = quality;
  return p;
}

int DsDocumentConverter::convertFileToSave(const DsConversionRequest& request, std::string_view destPath,
                                           std::string_view savedType, DsSize dpi) {
  const std::string dest(destPath);
  if (request.category != kImage && request.category != kPDF) {
    const bool ok = savedType == "PDF" ? saveDocumentToPDF(request.path, dest) : saveDocumentToOtherType(request.path, dest);
    return ok ? 1 : -1;
  }
  const bool recognise = lower(extensionOf(dest)) == "pdf" && DsOCRRequest::currentOptions().ocrMode > 0;
  if (request.pageIndex >= 0) {
    const bool ok = lower(extensionOf(request.path)) == "pdf"
                        ? savePDFToOtherType(request, dest, savedType, dpi)
                        : saveTiffToOtherType(request, dest, savedType, dpi, recognise);
    return ok ? 1 : -1;
  }
  if (recognise) {
    // The OCR helper writes the file later.
    DsUtility().sendToOCRForSaveAsPDF({request.path}, dest, false);
    return 1;
  }
  auto loaded = DsLoadFirstImage(request.path);
  if (!loaded) return -1;
  return convertAndSaveImage(&loaded->image, dest, savedType, dpi, request.quality);
}

int DsDocumentConverter::convertAndSaveImage(const DsImage* image, std::string_view destPath,
                                             std::string_view savedType, DsSize dpi, float quility) {
  const auto it = std::find(allFileFormats.begin(), allFileFormats.end(), savedType);
  const std::string type =
      savedExtensionType(it == allFileFormats.end() ? -1 : static_cast<int>(it - allFileFormats.begin()));
  if (!image || image->width < 1 || image->height < 1) return -1;
  if (dpi.width == 0 || dpi.height == 0) dpi = kDefaultResolution;
  return DsWriteImagesOfType(std::string(destPath), type, std::span(image, 1), saveMetaAndOpts(dpi, quility)) ? 1 : -1;
}

bool DsDocumentConverter::saveTiffToOtherType(const DsConversionRequest& request, std::string_view destPath,
                                              std::string_view savedType, DsSize dpi, bool isOCR) {
  if (isOCR) {
    DsUtility().sendToOCRForSaveAsPDF({request.path}, destPath, false);
    return true;
  }
  auto source = imageio::ImageSource::open(request.path);
  auto image = source ? source->uprightImage(request.pageIndex) : std::nullopt;
  if (!image) return false;
  const DsImage picture{image->width, image->height, std::move(image->pixels)};
  return convertAndSaveImage(&picture, destPath, savedType, dpi, request.quality) == 1;
}

bool DsDocumentConverter::savePDFToOtherType(const DsConversionRequest& request, std::string_view destPath,
                                             std::string_view savedType, DsSize dpi) {
  const std::string dest(destPath);
  if (savedType == "PDF") return suite::pdf::extractPage(request.path, request.pageIndex, dest);
  auto doc = suite::pdf::Document::open(request.path);
  if (!doc) return false;
  if (savedType == "TXT") {
    auto text = doc->pageText(request.pageIndex);
    return text && fsx::writeFileAtomically(dest, *text) == noErr;
  }
  auto image = pageImage(*doc, request.pageIndex);
  return image && convertAndSaveImage(&*image, dest, savedType, dpi, request.quality) == 1;
}

bool DsDocumentConverter::saveDocumentToPDF(std::string_view source, std::string_view destPath) const {
  return DsUtility().convertTextFileToPDF(source, destPath);
}

bool DsDocumentConverter::saveDocumentToOtherType(std::string_view source, std::string_view destPath) const {
  return suite::textdoc::convertDocument(std::string(source), std::string(destPath));
}

bool DsDocumentConverter::canMergeToMultiTIFF(const std::vector<std::string>& paths) {
  int images = 0;
  for (const std::string& path : paths)
    if (fileCategoryWithPath(path) == kImage && ++images == 2) return true;
  return false;
}

int DsDocumentConverter::mergeToMutiTiffImage(const std::vector<std::string>& paths, std::string_view destPath,
                                              const DsUtility::StepProgress& progress) {
  if (paths.empty()) return -1;
  std::vector<DsImage> pictures;
  for (std::size_t n = 0; n < paths.size(); ++n) {
    // Nothing is written before every file was read: a stop leaves nothing.
    if (progress && !progress(n, paths.size())) return -1;
    const std::string& path = paths[n];
    auto source = imageio::ImageSource::open(path);
    if (!source) return -1;
    for (int i = 0; i < source->count(); ++i) {
      auto image = source->uprightImage(i);
      if (!image) return -1;
      pictures.push_back(DsImage{image->width, image->height, std::move(image->pixels)});
    }
  }
  return DsWriteImagesOfType(std::string(destPath), "public.tiff", pictures,
                             saveMetaAndOpts(DsSize{72, 72}, kSplitQuality))
             ? 1
             : -1;
}

std::string DsDocumentConverter::splitName(const std::string& dest, const std::string& previous, int i) {
  const auto [stem, ext] = fsx::splitExtension(fsx::fileName(dest));
  std::string name = i == 0 ? dest : previous;
  for (int counter = i; fsx::exists(name) && !fsx::isDirectory(name); ++counter)
    name = fsx::joinPath(fsx::parentPath(dest), stem + "_" + std::to_string(counter) + (ext.empty() ? "" : "." + ext));
  return name;
}

std::optional<std::vector<std::string>> DsDocumentConverter::spliteSelectedFileToTIFF(
    std::string_view source, std::string_view destPath, const DsUtility::StepProgress& progress) {
  const std::string ext = lower(extensionOf(source));
  if (ext == "pdf") return splitPDFToTiff(source, destPath, progress);
  if (ext == "tiff" || ext == "tif") return splitMultiTiffToTiff(source, destPath, progress);
  return std::vector<std::string>{};
}

std::optional<std::vector<std::string>> DsDocumentConverter::splitPDFToTiff(std::string_view source,
                                                                            std::string_view destPath,
                                                                            const DsUtility::StepProgress& progress) {
  std::vector<std::string> names;
  auto doc = suite::pdf::Document::open(std::string(source));
  if (!doc) return names;
  const std::string dest(destPath);
  std::string name;
  for (int i = 0; i < doc->pageCount(); ++i) {
    if (progress && !progress(static_cast<std::size_t>(i), static_cast<std::size_t>(doc->pageCount()))) {
      DsUtility().removeWritten(names);
      return std::vector<std::string>{};
    }
    name = splitName(dest, name, i);
    if (auto image = pageImage(*doc, i)) convertAndSaveImage(&*image, name, "TIFF", kDefaultResolution, kSplitQuality);
    names.push_back(name);
  }
  return names;
}

std::optional<std::vector<std::string>> DsDocumentConverter::splitMultiTiffToTiff(
    std::string_view source, std::string_view destPath, const DsUtility::StepProgress& progress) {
  std::vector<std::string> names;
  auto images = imageio::ImageSource::open(std::string(source));
  if (!images || images->count() <= 1) return names;
  const std::string dest(destPath);
  std::string name;
  for (int i = 0; i < images->count(); ++i) {
    if (progress && !progress(static_cast<std::size_t>(i), static_cast<std::size_t>(images->count()))) {
      DsUtility().removeWritten(names);
      return std::vector<std::string>{};
    }
    auto image = images->uprightImage(i);
    if (!image) return std::nullopt;
    name = splitName(dest, name, i);
    const DsImage picture{image->width, image->height, std::move(image->pixels)};
    if (!DsWriteImagesOfType(name, "public.tiff", std::span(&picture, 1),
                             saveMetaAndOpts(kDefaultResolution, kSplitQuality)))
      return std::nullopt;
    names.push_back(name);
  }
  return names;
}

void DsDocumentConverter::determineFilesForMergeToPDF(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    (fileCategoryWithPath(path) > 0 ? canMergeToPDFFileList_ : notCanMergeToPDFFileList_).push_back(path);
}

void DsDocumentConverter::determineFilesForMergeToTiff(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    (fileCategoryWithPath(path) == kImage ? canMergeToTiffFileList_ : notCanMergeToTiffFileList_).push_back(path);
}

std::string DsDocumentConverter::extensionsString(const std::vector<std::string>& paths) const {
  if (paths.size() == 1) return extensionOf(paths.front());
  std::string text;
  for (const std::string& path : paths) {
    const std::string ext = extensionOf(path);
    if (!ext.empty() && text.find(ext) == std::string::npos) text += ext + ",";
  }
  if (!text.empty() && text.back() == ',') text.pop_back();
  return text;
}

std::string DsDocumentConverter::currentVolumesPath() const { return DsUtility().currentVolumesPath(); }
