// Searchable PDF pages from an image and the engine's result records.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/OCRPageRecords.h"
#include "apps/ocrrunner/core/OCRQXController.h"
#include "apps/ocrrunner/core/OCRRequestItems.h"
#include "platform/files/Files.h"
#include "libs/glyphon/api/ResultRecords.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDFEdit.h"
#include "platform/textdoc/TextDocument.h"

#include <iconv.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_set>

namespace pdf = suite::pdf;

namespace {

// The writer's text mode of a page that is its image alone.
constexpr int kPictureAlone = 0;

// Far more characters than a page holds: a tree that claims more is damaged.
constexpr std::size_t kMaxChainLength = 1u << 20;

// Latin codes are Windows-1252 bytes, not UTF-8: decoded as UTF-8 an é or ö
// would be lost.
const char* encodingOf(int language) {
  switch (language) {
    case 10: return "CP932";
    case 11: return "CP950";
    case 12: return "GBK";
    case 13: return "CP949";
    default: return "CP1252";
  }
}

// The face whose glyphs the text layer of a page in the language embeds.
const char* fontFamilyOf(int language) {
  switch (language) {
    case 10: return "IPAGothic";
    case 11:
    case 12: return "WenQuanYi Zen Hei";
    case 13: return "NanumGothic";
    default: return "DejaVu Sans";
  }
}

// The character's code bytes as UTF-8; empty when they do not decode.
std::string decodeCode(const TEXTCHARREC& ch, int language) {
  if (ch.kCodeLength != 1 && ch.kCodeLength != 2) return {};
  iconv_t cd = iconv_open("UTF-8", encodingOf(language));
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
  char in[2] = {static_cast<char>(ch.kCode[0]), static_cast<char>(ch.kCode[1])};
  char out[16];
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = ch.kCodeLength, outLeft = sizeof out;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return {};
  std::string s(out, static_cast<std::size_t>(outPtr - out));
  // A control character is no text a reader could find.
  if (s.empty() || (s.size() == 1 && static_cast<unsigned char>(s[0]) < 0x20)) return {};
  return s;
}

// The number of colour components of a baseline or progressive JPEG's
// frame; 0 when the bytes hold no frame header before the scan.
int jpegComponents(const std::string& bytes) {
  std::size_t i = 2;
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xff || static_cast<unsigned char>(bytes[1]) != 0xd8)
    return 0;
  while (i + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) != 0xff) return 0;
    const auto marker = static_cast<unsigned char>(bytes[i + 1]);
    if (marker == 0xff) {
      ++i;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[i + 2])) << 8 |
                               static_cast<unsigned char>(bytes[i + 3]);
    if (length < 2) return 0;
    const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) return i + 9 < bytes.size() ? static_cast<unsigned char>(bytes[i + 9]) : 0;
    if (marker == 0xda || marker == 0xd9) return 0;
    i += 2 + length;
  }
  return 0;
}

std::string readWhole(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

pdf::PixelRect rectOf(const RESULTRECT& r) { return {r.top, r.left, r.bottom, r.right}; }

// Follows a chain through `next`, stopping at a record seen before or after
// kMaxChainLength records. False when the chain had to be cut.
template <typename Rec, typename Next, typename Visit>
bool walkChain(const Rec* head, Next next, Visit visit) {
  std::unordered_set<const Rec*> seen;
  for (const Rec* r = head; r; r = next(r)) {
    if (!seen.insert(r).second || seen.size() > kMaxChainLength) return false;
    visit(*r);
  }
  return true;
}

}  // namespace

namespace ocrrunner {

RecordsRead readPageRecords(const RESULTINFOREC& resultInfo, int language, pdf::SearchablePage& page) {
  bool damaged = false;
  std::size_t undecoded = 0;
  const PAGEINFOREC* first = resultInfo.kPageCount >= 1 ? resultInfo.kPageList : nullptr;
  if (first && first->kTextInfo && first->kTextInfo->kBlockCount >= 1) {
    damaged |= !walkChain(first->kTextInfo->kBlockList, [](auto* b) { return b->kNextBlock; },
                          [&](const TEXTBLOCKREC& block) {
      damaged |= !walkChain(block.kLineList, [](auto* l) { return l->kNextLine; }, [&](const TEXTLINEREC& line) {
        damaged |= !walkChain(line.kCharList, [](auto* c) { return c->kNextChar; }, [&](const TEXTCHARREC& ch) {
          std::string text = decodeCode(ch, language);
          if (text.empty()) {
            ++undecoded;
            return;
          }
          page.chars.push_back({std::move(text), rectOf(ch.kRect)});
        });
      });
    });
  }
  if (first && first->kImageInfo && first->kImageInfo->kImageCount >= 1)
    damaged |= !walkChain(first->kImageInfo->kImageList, [](auto* i) { return i->kNextImage; },
                          [&](const IMAGEINFOREC& pic) { page.pictures.push_back(rectOf(pic.kRect)); });
  return {damaged, undecoded};
}

}  // namespace ocrrunner

bool OCRQXController::saveOneFileToPDF(const std::string& imagePath, const std::string& savedPath,
                                       const RESULTINFOREC& resultInfo) {
  suite::imageio::Error readError;
  auto source = suite::imageio::ImageSource::open(imagePath, &readError);
  std::optional<suite::imageio::Bitmap> image;
  if (source) image = source->image(0, &readError);
  if (!image) {
    ocrrunner::ocrLog("Cannot read the image " + imagePath + ": " + readError.message);
    return false;
  }
  pdf::SearchablePage page;
  page.image.width = image->width;
  page.image.height = image->height;
  page.image.pixels = std::move(image->pixels);
  // The page measures the scan by its resolution; the stored one goes with
  // the image when the image is turned a quarter.
  const auto props = source->properties(0);
  if (props) {
    const bool quarterTurned = props->orientation >= 5 && props->orientation <= 8;
    page.dpiWidth = (quarterTurned ? props->dpiHeight : props->dpiWidth).value_or(0);
    page.dpiHeight = (quarterTurned ? props->dpiWidth : props->dpiHeight).value_or(0);
  }
  // A JPEG goes into the page as it is, never decoded and compressed again,
  // when it stands upright as stored and has grey or colour samples.
  if (suite::imageio::isJpegFormat(source->format())) {
    if (props && props->orientation == 1 && props->pixelWidth == page.image.width &&
        props->pixelHeight == page.image.height) {
      std::string bytes = readWhole(imagePath);
      const int components = jpegComponents(bytes);
      if (components == 1 || components == 3) {
        page.jpegData = std::move(bytes);
        page.jpegComponents = components;
      }
    }
  }
  // 'OPDF' recognises every image, so its text mode 0 draws as mode 1.
  page.textMode = andOrUnder == 2 ? 2 : 1;
  page.sizeOption = originalSize;
  page.fontFamily = fontFamilyOf(currentLanguage);

  const ocrrunner::RecordsRead read = ocrrunner::readPageRecords(resultInfo, currentLanguage, page);
  // A page the engine found no text on (a photo) is its picture, whole and
  // alone: no text layer, and not only the picture blocks of the layout
  // mode, which could leave the page empty.
  if (page.chars.empty()) page.textMode = kPictureAlone;
  if (read.cyclic) ocrrunner::ocrLog("The result records of " + imagePath + " hold a cyclic chain; cut where it repeats");
  const std::size_t undecoded = read.undecoded;

  std::size_t skipped = 0;
  pdf::Error error;
  if (!pdf::writeSearchablePage(savedPath, page, &skipped, &error)) {
    ocrrunner::ocrLog("Save PDF failed! " + error.message);
    return false;
  }
  if (undecoded + skipped > 0)
    ocrrunner::ocrLog("Left out of " + savedPath + ": " + std::to_string(undecoded + skipped) +
                      " characters that do not decode or have no sound box");
  return true;
}

std::string OCRQXController::ocrAndSavePDF(const std::string& imagePath) {
  RESULTINFOREC records{};
  if (!recognizeIntoRecords(imagePath, records)) return {};
  suite::files::makeFolders(workDirPath);
  const std::string pdfPath = uniqueName(workDirPath + "/tempPDFPath.pdf");
  if (!saveOneFileToPDF(imagePath, pdfPath, records)) return {};
  return pdfPath;
}

void OCRQXController::processFileForDsMergeToPDF(const suite::events::Descriptor& request) {
  namespace fs = std::filesystem;
  setCurrentLanguage(ocrrunner::intItem(&request, 1));
  saveOnePDF = ocrrunner::intItem(&request, 2);
  originalSize = ocrrunner::intItem(&request, 3);
  andOrUnder = ocrrunner::intItem(&request, 4);
  const std::string folder = ocrrunner::textItem(&request, 5);
  std::vector<std::string> copies;
  failedItems.clear();
  if (ocrrunner::isUsablePath(folder)) {
    for (const std::string& path : ocrrunner::pathListItem(&request, 7)) {
      if (!ocrrunner::isUsablePath(path)) continue;
      std::string file = path;
      if (isFileShouldDoOCR(path)) {
        file = ocrAndSavePDF(path);
        if (file.empty()) {
          ocrrunner::ocrLog("No searchable PDF of " + path + "; it is left out of the merge");
          failedItems.push_back(path);
          continue;
        }
      }
      // Only copies that exist whole are handed on to be merged.
      const std::string copy = uniqueName(folder + "/" + suite::files::fileName(file));
      std::error_code ec;
      if (!fs::is_regular_file(file, ec) || !fs::copy_file(file, copy, ec)) {
        ocrrunner::ocrLog("Cannot copy " + file + " to " + copy);
        fs::remove(copy, ec);
        failedItems.push_back(path);
        continue;
      }
      copies.push_back(copy);
    }
  }
  sendPDFFileListToDsForMerge(copies);
}

bool OCRQXController::saveDocumentFileToPDF(const std::string& documentPath, const std::string& destPath) {
  suite::textdoc::Error error;
  if (!suite::textdoc::convertDocument(documentPath, destPath, &error, "pdf")) {
    ocrrunner::ocrLog("Cannot print " + documentPath + " into a PDF: " + error.message);
    return false;
  }
  return true;
}

void OCRQXController::processFileForSaveAsPDF(const suite::events::Descriptor& request) {
  namespace fs = std::filesystem;
  setCurrentLanguage(ocrrunner::intItem(&request, 1));
  saveOnePDF = ocrrunner::intItem(&request, 2);
  originalSize = ocrrunner::intItem(&request, 3);
  andOrUnder = ocrrunner::intItem(&request, 4);
  std::string dest = ocrrunner::textItem(&request, 5);
  const bool answer = ocrrunner::boolItem(&request, 6);
  const std::vector<std::string> paths = ocrrunner::pathListItem(&request, 7);
  savedPDFList.clear();
  failedItems.clear();
  if (!ocrrunner::isUsablePath(dest)) {
    if (answer) sendSavedPDFListToDs();
    return;
  }
  std::string base = dest;
  if (saveOnePDF == 0) {
    if (paths.size() == 1) {
      saveOnePDF = 1;
    } else {
      // The per-file PDFs are working files: in the work folder, which a
      // clean quit and the next start clear.
      base = suite::files::joinPath(workDirPath, "Temp.pdf");
      suite::files::makeFolders(workDirPath);
    }
  }
  std::error_code ec;
  std::vector<std::string> sources;  // the input of each of savedPDFList
  for (const std::string& path : paths) {
    if (!ocrrunner::isUsablePath(path)) continue;
    const std::string pdfPath = uniqueName(base);
    bool written = false;
    if (isFileShouldDoOCR(path)) {
      // An image whose recognition fails still becomes a page: the scan alone.
      RESULTINFOREC records{};
      if (!recognizeIntoRecords(path, records)) ocrrunner::ocrLog("No text for " + path + "; its page is the image alone");
      written = saveOneFileToPDF(path, pdfPath, records);
    } else if (const std::string ext = suite::files::splitExtension(suite::files::fileName(path)).second;
               ext == "pdf" || ext == "PDF") {
      written = fs::is_regular_file(path, ec) && fs::copy_file(path, pdfPath, ec);
      if (!written) ocrrunner::ocrLog("Cannot copy " + path + " to " + pdfPath);
    } else {
      written = saveDocumentFileToPDF(path, pdfPath);
    }
    // Only files that exist are listed, appended or answered.
    if (written && fs::is_regular_file(pdfPath, ec)) {
      savedPDFList.push_back(pdfPath);
      sources.push_back(path);
    } else {
      failedItems.push_back(path);
    }
  }
  if (saveOnePDF == 0 && !savedPDFList.empty()) {
    pdf::Error error;
    std::vector<std::size_t> skipped;
    if (pdf::mergeFiles(savedPDFList, dest, &skipped, &error)) {
      for (const std::size_t i : skipped) failedItems.push_back(sources[i]);
      for (const std::string& part : savedPDFList) fs::remove(part, ec);
      savedPDFList = {dest};
    } else {
      // The parts are working files: they go, and the answer names every
      // input as failed (the inputs themselves are never touched here).
      ocrrunner::ocrLog("Save PDF failed! " + error.message);
      for (const std::string& part : savedPDFList) fs::remove(part, ec);
      savedPDFList.clear();
      failedItems.insert(failedItems.end(), sources.begin(), sources.end());
    }
  }
  if (answer) sendSavedPDFListToDs();
}
