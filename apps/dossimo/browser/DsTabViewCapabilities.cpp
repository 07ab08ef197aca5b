// The content area's answers to "can this be done with the selection?",
// read by the menu validation and the toolbar. They are worked out from the
// selection caches once per selection change (page counts need the files
// opened), so validating a menu never reads a file again.
#include "apps/dossimo/browser/DsTabViewController.h"

#include "apps/dossimo/core/DsDocumentConverter.h"
#include "apps/dossimo/core/DsStackSoureItem.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::array kPrintableTypes = {
    DsTypeCode("JPEG"), DsTypeCode("TIFF"), DsTypeCode("PICT"), DsTypeCode("BMP "), DsTypeCode("GIFf"),
    DsTypeCode("PNG "), DsTypeCode("TGA "), DsTypeCode("SGI "), DsTypeCode("PSD "), DsTypeCode("EXR "),
    DsTypeCode("JP2 "), DsTypeCode("TEXT"), DsTypeCode("RTFD"), DsTypeCode("RTF "), DsTypeCode("PDF "),
    DsTypeCode("HTML"), DsTypeCode("XML "), DsTypeCode("W8BN")};

// The name's extension after its last dot, in lower case; "" without one.
std::string lowerExtension(const std::string& path) {
  const std::string name = suite::files::fileName(path);
  const std::size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos || dot == 0 ? std::string{} : name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// More than one page, by the document's own count; an unreadable file has none.
bool hasSeveralPages(const std::string& path, bool pdf) {
  if (pdf) {
    auto doc = suite::pdf::Document::open(path);
    return doc && doc->pageCount() > 1;
  }
  auto source = suite::imageio::ImageSource::open(path);
  return source && source->count() > 1;
}

}  // namespace

bool DsTabViewController::isFileLocked(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0;
}

const DsTabViewController::Capabilities& DsTabViewController::capabilities() const {
  if (capabilities_) return *capabilities_;
  Capabilities* c = &capabilities_.emplace();
  const std::vector<std::string>& paths = selectedFileList_;
  DsUtility utility;
  std::size_t images = 0, mergeable = 0;
  for (const std::string& path : paths) {
    const OSType type = utility.getFileTypeByExtension(path);
    const bool printable = std::find(kPrintableTypes.begin(), kPrintableTypes.end(), type) != kPrintableTypes.end();
    c->print = c->print || printable;
    c->saveAsPDF = c->saveAsPDF || (printable && type != DsTypeCode("PDF "));
    if (utility.ISImageFile(path)) ++images;
    if (utility.canMerge(path)) ++mergeable;
    if (c->delete_ && isFileLocked(path)) c->delete_ = false;
  }
  c->ocr = images > 0;
  c->allImages = !paths.empty() && images == paths.size();
  c->merge = paths.size() >= 2 && mergeable > 1;
  c->mergeToMultiTiff = paths.size() > 1 && DsDocumentConverter().canMergeToMultiTIFF(paths);
  if (paths.size() == 1) {
    const std::string ext = lowerExtension(paths.front());
    c->splite = ext == "pdf" && hasSeveralPages(paths.front(), true);
    c->spliteTiff = (ext == "tif" || ext == "tiff") && hasSeveralPages(paths.front(), false);
  }
  if (!selectedItemList_.empty()) {
    DsSourceItemPtr first = selectedItemList_.front();
    if (auto stack = std::dynamic_pointer_cast<DsStackSoureItem>(first)) first = stack->currentItem();
    if (first) {
      auto converter = DsDocumentConverter::initWithPath(first->path());
      c->saveAs = converter && converter->fileCategory() != 0;
    }
  }
  return *capabilities_;
}

bool DsTabViewController::canPrint() const { return capabilities().print; }
bool DsTabViewController::canSaveAsPDF() const { return capabilities().saveAsPDF; }
bool DsTabViewController::canSaveAs() const { return capabilities().saveAs; }
bool DsTabViewController::canSplite() const { return capabilities().splite; }
bool DsTabViewController::canSpliteTiff() const { return capabilities().spliteTiff; }
bool DsTabViewController::canMerge() const { return capabilities().merge; }
bool DsTabViewController::canMergeToMultiTiff() const { return capabilities().mergeToMultiTiff; }
bool DsTabViewController::canOCR() const { return capabilities().ocr; }
bool DsTabViewController::canBetchRename() const { return selectedFileList_.size() > 1; }
bool DsTabViewController::canShowProperties() const { return !selectedFileList_.empty(); }
bool DsTabViewController::canTessaly() const { return capabilities().allImages; }
bool DsTabViewController::canReelix() const { return capabilities().allImages; }
bool DsTabViewController::canFotivo() const { return capabilities().allImages; }
bool DsTabViewController::canWallPaper() const { return selectedFileList_.size() == 1 && capabilities().allImages; }
bool DsTabViewController::canDelete() const { return capabilities().delete_; }

bool DsTabViewController::canSelectAll() const {
  return (thumbnailView_ && thumbnailView_->isFirstResponder()) || (listView_ && listView_->isFirstResponder());
}
