// File services: file types, numbered names, images to PDF, joining PDFs,
// black and white; and the two libraries loaded at run time.
#include "apps/trigly/core/Utility.h"

#include "libs/scanhost/PreviewModel.h"
#include "libs/scanhost/UniqueName.h"
#include "platform/bundle/Bundle.h"
#include "platform/events/Log.h"
#include "platform/files/Files.h"
#include "platform/pdf/PDFDocuments.h"
#include "platform/pdf/PDFEdit.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace files = suite::files;
namespace imageio = suite::imageio;

namespace {

constexpr std::uint32_t fourCC(const char (&c)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(c[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c[3]));
}

const std::array<std::pair<const char*, std::uint32_t>, 16> kTypesByExtension{{
    {"JPEG", fourCC("JPEG")}, {"JPG", fourCC("JPEG")}, {"TIFF", fourCC("TIFF")}, {"TIF", fourCC("TIFF")},
    {"PICT", fourCC("PICT")}, {"PIC", fourCC("PICT")}, {"PCT", fourCC("PICT")},  {"BMP", fourCC("BMP ")},
    {"PNG", fourCC("PNG ")},  {"HTML", fourCC("HTML")}, {"HTM", fourCC("HTML")}, {"XML", fourCC("XML ")},
    {"RTF", fourCC("RTF ")},  {"RTFD", fourCC("RTFD")}, {"PDF", fourCC("PDF ")}, {"DOC", fourCC("W8BN")},
}};

// The depth a picture must have for black and white.
constexpr int kGreyBits = 8;

// The scanner library's handle, one for the process.
void* gFKLib_handle = nullptr;
// The print plug-in, loaded once and kept.
void* gPrintHandle = nullptr;
SWPrintFramework gPrint;

}  // namespace

// ---- types and names ----

std::uint32_t Utility::getFileTypeByExtension(const std::string& path) {
  const std::string name = files::fileName(path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot + 1 >= name.size()) return 0;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [e, type] : kTypesByExtension)
    if (ext == e) return type;
  return 0;
}

bool Utility::isImageFileType(std::uint32_t type) {
  return type == fourCC("JPEG") || type == fourCC("TIFF") || type == fourCC("PICT") || type == fourCC("BMP ") ||
         type == fourCC("PNG ");
}

std::string Utility::savedImageType(int saveFormat) {
  switch (saveFormat) {
    case 0: return "public.jpeg";
    case 2: return "public.png";
    case 3: return "com.apple.pict";
    case 4: return "com.microsoft.bmp";
    default: return "public.tiff";
  }
}

std::string Utility::getUniqueName(const std::string& path) { return scanhost::uniqueNumberedName(path); }

// ---- PDF ----

int Utility::convertAndSaveImage(const std::string& source, const std::string& dest, const std::string&,
                                 double dpiWidth, double dpiHeight, int* errnoValue) {
  auto image = imageio::ImageSource::open(source);
  if (!image) return -1;
  auto first = image->image(0);
  if (!first || first->width <= 0 || first->height <= 0) return -1;
  if (dpiWidth == 0 || dpiHeight == 0) dpiWidth = dpiHeight = kFallbackDPI;
  suite::pdf::ImagePage page;
  page.image = suite::pdf::Bitmap{first->width, first->height, std::move(first->pixels)};
  page.dpiWidth = dpiWidth;
  page.dpiHeight = dpiHeight;
  suite::pdf::Error error;
  if (suite::pdf::writeImagePages(dest, std::span(&page, 1), &error) && suite::pdf::verifyDocument(dest, 1, &error))
    return 1;
  if (errnoValue && *errnoValue == 0) *errnoValue = error.errnoValue;
  return -1;
}

bool Utility::mergeAllDocumentsToOnePDF(const std::vector<std::string>& paths, const std::string& dest,
                                        int* errnoValue) {
  std::string target = dest;
  if (target == "~" || target.rfind("~/", 0) == 0) target = files::homeFolder() + target.substr(1);
  suite::pdf::Error error;
  std::vector<std::size_t> skipped;
  // Trusted only when it reads back whole with every page it was given.
  if (paths.empty() || !suite::pdf::mergeFiles(paths, target, &skipped, &error) ||
      !suite::pdf::verifyDocument(target, paths.size() - skipped.size(), &error)) {
    suite::events::logLine("Split PDF failure! " + error.message);
    if (errnoValue && *errnoValue == 0) *errnoValue = error.errnoValue;
    return false;
  }
  return true;
}

std::vector<std::string> Utility::convertFilesToPDF(const std::vector<SWPDFEntry>& entries, const std::string& dest,
                                                    int, bool multiPDF, std::vector<std::string>* failed,
                                                    int* errnoValue) {
  std::vector<std::string> written, failedImages;
  std::vector<const SWPDFEntry*> images;
  for (const SWPDFEntry& e : entries) {
    if (!files::isRegularFile(e.filePath)) continue;
    if (isImageFileType(getFileTypeByExtension(e.filePath))) images.push_back(&e);
    else failedImages.push_back(e.filePath);  // in no PDF
  }

  if (multiPDF) {
    std::string running = dest;
    for (const SWPDFEntry* e : images) {
      running = getUniqueName(running);
      if (running.empty() ||
          convertAndSaveImage(e->filePath, running, "com.adobe.pdf", e->w_dpi, e->h_dpi, errnoValue) != 1) {
        failedImages.push_back(e->filePath);
        continue;
      }
      written.push_back(running);
    }
  } else if (!images.empty()) {
    // The one-page PDFs of this conversion, in a folder of its own that
    // holds nothing else: it goes whole afterwards, the scans never with it.
    const std::string base = getTempFolder();
    const std::string work = base.empty() ? std::string() : files::makeTemporaryFolder(base, "pages-");
    std::vector<std::string> pages;
    std::vector<const SWPDFEntry*> held;  // the image of each page
    if (!work.empty()) {
      const std::string name = files::splitExtension(files::fileName(images.front()->filePath)).first;
      std::string running = files::joinPath(work, name + ".pdf");
      for (const SWPDFEntry* e : images) {
        running = getUniqueName(running);
        // An image that does not convert is left out of the PDF and named.
        if (running.empty() ||
            convertAndSaveImage(e->filePath, running, "com.adobe.pdf", e->w_dpi, e->h_dpi, errnoValue) != 1) {
          failedImages.push_back(e->filePath);
          continue;
        }
        pages.push_back(running);
        held.push_back(e);
      }
    } else {
      for (const SWPDFEntry* e : images) failedImages.push_back(e->filePath);
    }
    // The destination is written whole under a temporary name first.
    const bool joined = !pages.empty() && mergeAllDocumentsToOnePDF(pages, dest, errnoValue);
    if (joined) written.push_back(dest);
    else
      for (const SWPDFEntry* e : held) failedImages.push_back(e->filePath);
    if (!work.empty()) files::removeAll(work);
  }
  if (failed) *failed = std::move(failedImages);
  return written;
}

std::optional<imageio::Bitmap> Utility::convertImageToBW(const std::string& path, float threshold) {
  auto source = imageio::ImageSource::open(path);
  if (!source) return std::nullopt;
  const auto p = source->properties(0);
  // One 8-bit grey sample per pixel and nothing else.
  if (!p || !p->grey || p->hasAlpha || p->bitsPerSample != kGreyBits) return std::nullopt;
  auto image = source->image(0);
  if (!image || image->width <= 0 || image->height <= 0) return std::nullopt;
  return scanhost::blackAndWhite(*image, threshold);
}

// ---- libraries ----

bool Utility::loadFeedcoreLib() {
  if (gFKLib_handle) return true;
  const std::string path = suite::bundle::libraryPath("feedcore");
  gFKLib_handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (gFKLib_handle) return true;
  const char* why = ::dlerror();
  if (hooks_.alert) hooks_.alert("Alert_NoOpenFKLib_Err");
  suite::events::logLine(std::string("Unable to open Feedcore library: ") + (why ? why : "") + "\n");
  return false;
}

void Utility::releaseFeedcore() {
  if (gFKLib_handle) ::dlclose(gFKLib_handle);
  gFKLib_handle = nullptr;
}

std::optional<scanhost::FKEntryPoints> Utility::feedcore() const {
  if (!gFKLib_handle) return std::nullopt;
  return scanhost::lookUpEntryPoints(gFKLib_handle);
}

bool Utility::loadPrinterFramework() {
  if (gPrintHandle) return true;
  const std::string path = suite::bundle::libraryPath("print");
  if (!files::exists(path)) return false;
  // The plug-in brings a window-system toolkit whose exit handlers may still
  // run: it stays mapped for the life of the process.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) return false;
  SWPrintFramework f;
  const auto look = [handle](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(handle, name));
    return fn != nullptr;
  };
  if (!(look(f.initWithContentsOfFile, "DsPrintJob_initWithContentsOfFile") &&
        look(f.doPrintController, "DsPrintJob_doPrintController") &&
        look(f.writeDsPrintInfoOfFile, "DsPrintJob_writeDsPrintInfoOfFile") &&
        look(f.doPageSetup, "DsPrintJob_doPageSetup") && look(f.release, "DsPrintJob_release"))) {
    ::dlclose(handle);
    return false;
  }
  gPrintHandle = handle;
  gPrint = f;
  return true;
}

bool Utility::unloadPrinterFramework() { return loadPrinterFramework(); }

const SWPrintFramework* Utility::printFramework() const { return gPrintHandle ? &gPrint : nullptr; }
